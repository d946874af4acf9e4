#pragma once

// Logging of the widget library: one category, so QT_LOGGING_RULES can filter it.

#include "tarnsbi_global.h"

#include <QLoggingCategory>

TARNSBI_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcTarnWidgets)
