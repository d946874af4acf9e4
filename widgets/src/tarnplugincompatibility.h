#pragma once

// One hidden, process-wide parent widget for widgets that plug-ins make without a window of
// their own. The shell creates it under its main window in GUI mode and releases it before
// the main window goes away; a daemon never has one.

#include "tarnsbi_global.h"

class QWidget;

// Null until CreateWidgetPluginCompatibility, and again after CloseWidgetPluginCompatibility.
extern TARNSBI_EXPORT QWidget* TarnPluginCompatibility;

// Makes the widget with that parent unless one exists already (the parent is then ignored).
TARNSBI_EXPORT void CreateWidgetPluginCompatibility(QWidget* parent);

// Deletes the widget, if any. Call before its parent is destroyed; a parent destroyed first
// takes the widget with it, and the global becomes null then.
TARNSBI_EXPORT void CloseWidgetPluginCompatibility();
