#pragma once

// How values are stored in a mounted database: every value is bound as its text form, which
// is what the table's TEXT columns hold for it ("true"/"false" for booleans, texts as they
// stand, doubles with 15 significant digits as SQLite itself renders a REAL).

#include "wiretext.h"

#include <QVariant>

namespace tarl {

inline QVariant SqlText(const QVariant& value)
{
    return QVariant(WireText(value));
}

inline QVariant Converted(const QVariant& value, QVariant::Type type)
{
    if (type == QVariant::Invalid)
        return QVariant();
    QVariant v = value;
    v.convert(int(type));
    return v;
}

} // namespace tarl
