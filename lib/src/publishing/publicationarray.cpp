/*
 * Turns one default value into a publication's starting array and its description. The overloads
 * differ only in how they wrap their default in a QVariant: the InitPublicationArray forms then go
 * through InitPublicationArrayVariant, which writes the description, checks the shape and calls
 * fill, while the FillVArray forms call fill directly. No state is kept between calls; results go
 * into the caller's values and property.
 */
#include "publicationarray.h"

#include <QDebug>

#include <limits>

namespace tarl {

namespace {

// Assigns all elements, not just those resize adds, so nothing the array held before survives:
// five old values filled with n = 3 leave three copies of the new one. A negative n is raised to 0
// and empties the array.
void fill(TarnVArray& values, int n, const QVariant& value)
{
    values.resize(qMax(0, n));
    for (int i = 0; i < values.size(); ++i)
        values[i] = value;
}

} // namespace

void InitPublicationArrayVariant(TarnVArray& values, const QVariant& def, UserDataProperty& property,
                                 const QString& description, int rows, int columns, bool flag, int type)
{
    // The description is written before the shape is checked, so after either early return below
    // it still holds the shape and type as passed, while values keeps its old contents.
    property.columns = columns;
    property.rows = rows;
    property.description = description;
    property.type = QVariant::Type(type);
    property.global = flag;
    // A shape with no rows or no columns holds no elements; so does a negative one, whose
    // product could otherwise come out positive. The product is taken in 64 bits: in int a
    // shape beyond what an array can hold wraps round to some other, smaller count.
    if (rows <= 0 || columns <= 0)
        return;
    const qint64 n = qint64(rows) * columns;
    // 65536 rows of 65537 columns make 4295032832, above the limit of 2147483647, and are refused.
    // The cast to int below therefore only sees counts that fit.
    if (n > std::numeric_limits<int>::max()) {
        qWarning().noquote() << QStringLiteral("tarl::InitPublicationArray: %1 rows of %2 columns are more "
                                               "values than an array holds; the values are left as they are")
                                    .arg(QString::number(rows), QString::number(columns));
        return;
    }
    fill(values, int(n), def);
    // Must follow the fill, since the type is read from the first element. That element exists
    // because both dimensions are at least 1 here. A default of 1.5 gives the type double.
    if (type == 0)
        property.type = QVariant::Type(values.at(0).userType());
}

void InitPublicationArray(TarnVArray& values, const QString& def, UserDataProperty& property,
                          const QString& description, int rows, int columns, bool flag, int type)
{
    InitPublicationArrayVariant(values, QVariant(def), property, description, rows, columns, flag, type);
}

void InitPublicationArray(TarnVArray& values, const char* def, UserDataProperty& property,
                          const QString& description, int rows, int columns, bool flag, int type)
{
    // The bytes are decoded as UTF-8, so the elements are QString values just as in the QString
    // form.
    InitPublicationArrayVariant(values, QVariant(QString::fromUtf8(def)), property, description, rows,
                                columns, flag, type);
}

void InitPublicationArray(TarnVArray& values, double def, UserDataProperty& property,
                          const QString& description, int rows, int columns, bool flag, int type)
{
    InitPublicationArrayVariant(values, QVariant(def), property, description, rows, columns, flag, type);
}

void InitPublicationArray(TarnVArray& values, int def, UserDataProperty& property, const QString& description,
                          int rows, int columns, bool flag, int type)
{
    InitPublicationArrayVariant(values, QVariant(def), property, description, rows, columns, flag, type);
}

void InitPublicationArray(TarnVArray& values, bool def, UserDataProperty& property,
                          const QString& description, int rows, int columns, bool flag, int type)
{
    InitPublicationArrayVariant(values, QVariant(def), property, description, rows, columns, flag, type);
}

void InitPublicationArray(TarnVArray& values, quint64 def, UserDataProperty& property,
                          const QString& description, int rows, int columns, bool flag, int type)
{
    // The cast picks QVariant's unsigned 64-bit constructor, so large counters keep their full
    // range and the type taken from the default is ULongLong.
    InitPublicationArrayVariant(values, QVariant(qulonglong(def)), property, description, rows, columns, flag,
                                type);
}

void InitPublicationArray(TarnVArray& values, const QDateTime& def, UserDataProperty& property,
                          const QString& description, int rows, int columns, bool flag, int type)
{
    InitPublicationArrayVariant(values, QVariant(def), property, description, rows, columns, flag, type);
}

void FillVArray(TarnVArray& values, int n, const QString& value)
{
    fill(values, n, QVariant(value));
}

void FillVArray(TarnVArray& values, int n, const char* value)
{
    // Decoded once as UTF-8, then the same text is copied to each element.
    fill(values, n, QVariant(QString::fromUtf8(value)));
}

void FillVArray(TarnVArray& values, int n, double value)
{
    fill(values, n, QVariant(value));
}

void FillVArray(TarnVArray& values, int n, int value)
{
    fill(values, n, QVariant(value));
}

void FillVArray(TarnVArray& values, int n, bool value)
{
    fill(values, n, QVariant(value));
}

void FillVArray(TarnVArray& values, int n, quint64 value)
{
    fill(values, n, QVariant(qulonglong(value)));
}

void FillVArray(TarnVArray& values, int n, const QDateTime& value)
{
    fill(values, n, QVariant(value));
}

} // namespace tarl
