#pragma once

// Trace lines of a window plug-in: ISO date-time, qualified method, text, in the logging
// category "tarn.gui.<plug-in name>" so that QT_LOGGING_RULES can filter one window.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

#ifndef TARN_GUI_NAME
#error "TARN_GUI_NAME names the window plug-in; tarn_add_gui_plugin defines it"
#endif

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcGui)

inline QDebug guiTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcGui());
    d.noquote() << TraceHead(method);
    return d;
}

} // namespace tarl
