#include "tcpport.h"

#include <QRegularExpression>

namespace tarl {

bool IsNumberOutsidePortRange(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        return value < 0 || value > 65535;
    // toInt fails past the int range: still a number, and no port either.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return number.match(text).hasMatch();
}

} // namespace tarl
