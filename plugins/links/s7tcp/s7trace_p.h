#pragma once

// Trace lines of the S7 FETCH/WRITE link: ISO date-time, qualified method, text, in the
// logging category "tarn.s7tcp" so QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcS7Tcp)

inline QDebug s7Trace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).debug(lcS7Tcp());
    // The head (a formatted time) is only made for lines that go out: a busy item traces
    // every telegram.
    if (lcS7Tcp().isDebugEnabled())
        d.noquote() << tarl::TraceHead(method);
    return d;
}

inline QDebug s7Warning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcS7Tcp());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

// A trace line whose arguments are only formatted when the line goes out: the telegram
// paths run for every value sent.
#define S7TRACE(method)                                                                                      \
    if (!lcS7Tcp().isDebugEnabled()) {                                                                       \
    }                                                                                                        \
    else                                                                                                     \
        s7Trace(method)
