#pragma once

// Trace lines of the access library: "<ISO date-time> <ibsg4::Class::method> <text>", in the
// logging category "tarn.ibsg4" so QT_LOGGING_RULES can filter them. The text is only built when
// the category is on.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcIbsG4)

namespace ibsg4 {

void writeTrace(const char* method, const QString& text);

// "0x" and `value` in at least `digits` lower-case hexadecimal digits, zero-filled.
QString hexWord(quint32 value, int digits = 4);

} // namespace ibsg4

#define IBS_TRACE(method, text)                                                                              \
    do {                                                                                                     \
        if (lcIbsG4().isDebugEnabled())                                                                      \
            ibsg4::writeTrace(method, text);                                                                 \
    } while (false)
