#pragma once

// How values are stored in a mounted database: every value is bound as its text form, which
// is what the table's TEXT columns hold for it ("true"/"false" for booleans, texts as they
// stand, doubles with 15 significant digits as SQLite itself renders a REAL).

#include "wiretext.h"

#include <QString>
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

// The insert of one row of a value table, its columns named: a table kept from before may hold
// columns beyond the publication's.
inline QString ValueRowInsert(const QString& table, int cols, bool replace)
{
    QString columns = QStringLiteral("row");
    QString marks = QStringLiteral("?");
    for (int c = 1; c <= cols; ++c) {
        columns += QStringLiteral(",c%1").arg(c);
        marks += QLatin1String(",?");
    }
    return QStringLiteral("INSERT %1INTO \"%2\" ( %3 ) VALUES ( %4 )")
        .arg(replace ? QStringLiteral("OR REPLACE ") : QString(), table, columns, marks);
}

} // namespace tarl
