#pragma once

// How values are stored in a mounted database: every value is bound as its text form, which
// is what the table's TEXT columns hold for it ("true"/"false" for booleans, texts as they
// stand, doubles with 15 significant digits as SQLite itself renders a REAL).

#include "conversions/finitenumber.h"
#include "wiretext.h"

#include <QString>
#include <QVariant>

#include <cmath>

namespace tarl {

inline QVariant SqlText(const QVariant& value)
{
    // An empty element (what the file held was no value of its type) stays empty text: written
    // as its number, 0, it would come back from the file as a value nobody gave.
    if (value.isNull() && value.isValid() && value.userType() != QMetaType::QString)
        return QVariant(QString(QLatin1String("")));
    QString text = WireText(value);
    // Fifteen digits round the largest doubles (and floats) up past the largest one: read back,
    // they would be no number at all. Those few are written with the seventeen digits that give
    // them back.
    if (value.userType() == QMetaType::Double && std::isfinite(value.toDouble())) {
        bool ok = false;
        const double back = text.toDouble(&ok);
        if (!ok || !std::isfinite(back))
            text = QString::number(value.toDouble(), 'g', 17);
    }
    else if (value.userType() == QMetaType::Float && std::isfinite(value.toFloat())) {
        bool ok = false;
        const float back = text.toFloat(&ok);
        if (!ok || !std::isfinite(back))
            text = QString::number(double(value.toFloat()), 'g', 17);
    }
    return QVariant(text);
}

// A stored value in the element type; one that is no value of it is empty, as Qt leaves a text
// that is no number. A switch is read as this plug-in writes it (true, false, 1 or 0): Qt takes
// every other text but "" for true, so a flag kept as "off" or "no" would come up on.
inline QVariant Converted(const QVariant& value, QVariant::Type type)
{
    if (type == QVariant::Invalid)
        return QVariant();
    QVariant v = value;
    // An empty text is no switch either (as it is no number): it is what an empty element is
    // written as.
    if (type == QVariant::Bool && v.userType() == QMetaType::QString &&
        (v.toString().trimmed().isEmpty() || !ConvertWithoutLoss(v, QMetaType::Bool)))
        return QVariant(type);
    // Qt leaves what it read in a value it could not convert: a text beyond a double would be
    // an empty value that reads as an infinity.
    if (!v.convert(int(type)))
        return QVariant(type);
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
