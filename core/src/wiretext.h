#pragma once

// The text of a value on the text wires and in text files (telnet update lines, XML values,
// grade files): what clients and files written against the older releases parse. Qt 5 writes a double as its shortest
// round-trip text ("0.30000000000000004"); those releases wrote 15 significant digits.

#include <QString>
#include <QVariant>

namespace tarl {

inline QString WireText(const QVariant& value)
{
    // An empty element (never written, a NULL kept by a store) holds no number: spelled as its
    // type's 0 or false, a client or a file would take a value nobody gave.
    if (value.isNull())
        return QString();
    switch (int(value.userType())) {
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Float:
        return QString::number(double(value.toFloat()), 'g', 15);
    default:
        return value.toString();
    }
}

} // namespace tarl
