#pragma once

// A requested change for a publication that stands for something kept elsewhere (a PLC item, a
// row of a file): it is taken only as that store keeps it. Past the held elements it would reach
// other data or grow the publication; a value of another type would be kept converted (a text as
// 0, a fraction rounded) while the publication showed it as it came.

#include "conversions/finitenumber.h"

#include <QMetaType>
#include <QString>

namespace tarl {

// Whether values at index fit a publication of held elements of type (QMetaType::UnknownType:
// any type). When they do, values hold them converted to the type; when not, they are untouched
// and why says what does not fit. A switch or a date fits no type of numbers.
template <typename Values>
bool RequestFitsPublication(Values& values, int index, qint64 held, int type, QString& why)
{
    if (index < 0 || qint64(index) + values.size() > held) {
        why = QStringLiteral("%1 value(s) at index %2 lie beyond its %3 element(s)")
                  .arg(values.size())
                  .arg(index)
                  .arg(held);
        return false;
    }
    const bool number = IsNumberType(type);
    Values typed = values;
    for (QVariant& v : typed) {
        // Qt reads a switch (or a date) as a number and calls that a conversion: the store would
        // keep a 1 nobody wrote.
        if (number && !IsNumberKind(v)) {
            why = QStringLiteral("%1 is no number").arg(v.toString());
            return false;
        }
        if (type != QMetaType::UnknownType && !ConvertWithoutLoss(v, type)) {
            why = QStringLiteral("%1 is no value of type %2").arg(v.toString(), QLatin1String(QMetaType::typeName(type)));
            return false;
        }
    }
    values = typed;
    return true;
}

} // namespace tarl
