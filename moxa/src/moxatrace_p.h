#pragma once

// Trace lines of the access layer: "<ISO date-time> <moxa::Class::method> <text>", in the
// logging category "tarn.moxa" so QT_LOGGING_RULES can filter them. The text is only built when
// the category is on.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcMoxa)

namespace moxa {

void writeTrace(const char* method, const QString& text);

} // namespace moxa

#define MOXA_TRACE(method, text)                                                                             \
    do {                                                                                                     \
        if (lcMoxa().isDebugEnabled())                                                                       \
            moxa::writeTrace(method, text);                                                                  \
    } while (false)
