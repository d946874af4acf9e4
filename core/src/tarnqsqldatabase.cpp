#include "tarnqsqldatabase.h"
#include "tarnglobalsql_p.h"
// Header-only and free of the library's other parts: the checks every caller of a stored value shares.
#include "../../lib/src/conversions/finitenumber.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QDebug>

#include <cmath>
#include <limits>

namespace tarl {

namespace {

// A number that an integer type cannot hold: Qt's conversion would cut it to its low bits (the
// int read from 4294967297 is 1) or make 0 of an infinity, and call that success. Fractions and
// words are judged apart. Likewise a finite number beyond a float, which Qt would make an infinity.
bool BeyondItsType(const QVariant& v, int type)
{
    qlonglong low = 0;
    qulonglong high = 0;
    const bool integer = IntegerTypeRange(type, low, high);
    if (integer || IsRealType(type)) {
        // A text of a number beyond even a double ("1e400"): Qt reads an infinity, says it could
        // not, and leaves an empty value that reads as 0.
        bool number = false;
        if (v.userType() == QMetaType::QString && std::isinf(v.toDouble(&number)) && !number)
            return true;
    }
    if (type == QMetaType::Float) {
        bool number = false;
        const double d = v.toDouble(&number);
        QVariant f = v;
        return number && std::isfinite(d) && !ConvertWithoutLoss(f, type);
    }
    if (!integer)
        return false;
    QVariant whole = v;
    if (HoldsReal(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return true;
        whole = QVariant(std::round(d));
    }
    bool number = false;
    whole.toDouble(&number);
    return number && !ConvertWithoutLoss(whole, type);
}

// A stored value that is no switch: Qt reads every text but "", "0" and "false" as on, so an
// installer's "off" would switch a thing on. NULL (what a NaN handed to a switch is stored as)
// still reads as off.
bool NoSwitch(const QVariant& v, int type)
{
    bool on = false;
    return type == QMetaType::Bool && !v.isNull() && !ToSwitch(v, on);
}

// A stored value of a number table that is no number of its type, though Qt converts it without
// a word: a fraction in an integer table (a mode or count stored as 2.5 would come back as 3, one
// the operator never chose) and a text that is no number at all ("", "auto"), which Qt turns into
// an empty value read as 0 everywhere. Gives why, or an empty text. NULL stays empty as stored.
QString NoNumberOfItsType(const QVariant& v, int type)
{
    if (v.isNull())
        return QString();
    qlonglong low = 0;
    qulonglong high = 0;
    const bool integer = IntegerTypeRange(type, low, high);
    if (!integer && !IsRealType(type))
        return QString();
    if (v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray) {
        bool number = false;
        const double d = v.toString().toDouble(&number);
        // A text beyond a double reads as an infinity and is no number for Qt: not a word.
        if (!number && !std::isinf(d))
            return QStringLiteral("is no number");
        if (integer && number && std::isfinite(d) && d != std::floor(d))
            return QStringLiteral("is no whole number");
        return QString();
    }
    if (integer && HoldsReal(v)) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d != std::floor(d))
            return QStringLiteral("is no whole number");
    }
    return QString();
}

// A whole number an installer stored as the text of a real ("5.0", "1e3") in an integer table:
// Qt reads a whole number only from digits, and the value would be taken for one beyond its
// type. It is judged as the real it spells; digits alone stay text, exact past 2^53.
QVariant WholeRealOfText(const QVariant& v, int type)
{
    qlonglong low = 0;
    qulonglong high = 0;
    if (!IntegerTypeRange(type, low, high) || v.userType() != QMetaType::QString)
        return v;
    const QString text = v.toString().trimmed();
    bool ok = false;
    text.toLongLong(&ok);
    if (!ok)
        text.toULongLong(&ok);
    if (ok)
        return v;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d))
        return v;
    return QVariant(d);
}

} // namespace

// A whole number of a stored row; one an int cannot hold (only an installer's edit makes one)
// gives fallback, with a line, instead of its low bits.
int StoredInt(const QSqlRecord& row, const QString& column, const QString& name, int fallback, const char* reader)
{
    const QVariant stored = row.value(column);
    if (!BeyondItsType(stored, QMetaType::Int))
        return stored.toInt();
    qCWarning(lcTarnSql).noquote() << reader << "reads the" << column << "of" << name << "as" << fallback
                                   << ": the stored" << stored.toString() << "lies beyond int";
    return fallback;
}

bool IsRealType(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

QVariant StorableValue(const QVariant& value, ValueTableKind table)
{
    if (!table.switches && IsRealType(value.userType()) && std::isnan(value.toDouble()))
        return QVariant(QStringLiteral("nan"));
    // Qt's driver binds an integer of one byte as the character of that code, which comes back as
    // no number (200 as "È") or as another one (53 as "5", read as 5): it is stored as the integer
    // it is, as every other integer is.
    const int type = value.userType();
    if (!value.isNull() && (type == QMetaType::Char || type == QMetaType::SChar || type == QMetaType::UChar))
        return QVariant(value.toLongLong());
    return value;
}

namespace {
// Converts a stored value to the type it is read in; false when Qt cannot, which leaves no value
// of it at all. A character is stored as its text, of one character, which Qt does not read as one.
bool ConvertStored(QVariant& v, int type)
{
    if (type == QMetaType::QChar && v.userType() == QMetaType::QString) {
        const QString text = v.toString();
        if (text.size() != 1)
            return false;
        v = QVariant(text.at(0));
        return true;
    }
    return v.convert(type) && v.userType() == type;
}

// The element type the values give: that of the first. A first value never written (an invalid
// QVariant) has none; taken, it would type the publication as nothing, store its values without
// a datatype and publish them as text at the next start. The given type stands then.
QVariant::Type TypeOfValues(const TarnVArray& values, QVariant::Type given)
{
    if (values.isEmpty() || !values.at(0).isValid())
        return given;
    return values.at(0).type();
}

// A stored number of a row that is no whole number: a fraction (SQLite keeps 2.5 as a real even
// in an INT column) or a word, which Qt would round or read as 0. Only an installer's edit makes
// one; rounded, 1.5 would link a bridge to another source element or give another shape.
bool NoWholeNumber(const QVariant& stored)
{
    if (stored.isNull())
        return false;
    bool number = false;
    const double d = stored.userType() == QMetaType::QString ? stored.toString().toDouble(&number)
                                                              : stored.toDouble(&number);
    if (!number)
        return !std::isinf(d);
    return std::isfinite(d) && d != std::floor(d);
}

// A source index or count of a stored row: fallback, with a line, for one that is no whole number.
int StoredWhole(const QSqlRecord& row, const QString& column, const QString& name, int fallback)
{
    const QVariant stored = row.value(column);
    if (!NoWholeNumber(stored))
        return StoredInt(row, column, name, fallback);
    qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase reads the" << column << "of" << name << "as" << fallback
                                   << ": the stored" << stored.toString() << "is no whole number";
    return fallback;
}

// A flag of a stored row (global, autotrack): on when not 0. Its INT column keeps a word an
// installer typed as text, which Qt reads as 0: true and false are switches as everywhere;
// another word ("yes", "on") is none, and the given flag stands, with a line. A fraction is
// not 0 either, though Qt would round it to 0. NULL stays off.
int StoredFlag(const QSqlRecord& row, const QString& column, const QString& name, int given)
{
    const QVariant stored = row.value(column);
    if (!stored.isNull() && stored.userType() == QMetaType::QString) {
        bool on = false;
        if (ToSwitch(stored, on))
            return on ? 1 : 0;
        bool number = false;
        const double d = stored.toDouble(&number);
        if (!number && !std::isinf(d)) {
            qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase reads the" << column << "of" << name << "as"
                                           << (given != 0 ? "on" : "off") << ": the stored" << stored.toString()
                                           << "is no switch";
            return given;
        }
    }
    if (HoldsReal(stored) && std::isfinite(stored.toDouble()))
        return stored.toDouble() != 0.0 ? 1 : 0;
    // A number beyond int is on, whatever its low bits.
    return StoredInt(row, column, name, 1);
}

// A number of columns or rows of a stored row. A negative one (only an installer's edit makes
// one) is no size: two of them would multiply into a positive number of values. Neither is
// NULL (a row written by hand without its size) nor a word, which Qt reads as 0: the
// publication would be described as holding nothing while it holds values. For no size the
// fallback stands, and *taken is false.
int StoredCount(const QSqlRecord& row, const QString& column, const QString& name, int fallback, bool* taken)
{
    *taken = false;
    const QVariant value = row.value(column);
    bool number = !value.isNull();
    if (number && value.userType() == QMetaType::QString)
        value.toString().toDouble(&number);
    if (number && NoWholeNumber(value))
        number = false;
    if (!number) {
        qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase reads the" << column << "of" << name << "as"
                                       << fallback << ": the stored"
                                       << (value.isNull() ? QStringLiteral("NULL") : value.toString())
                                       << "is no size";
        return fallback;
    }
    if (BeyondItsType(value, QMetaType::Int))
        return StoredInt(row, column, name, fallback);
    const int stored = StoredInt(row, column, name, fallback);
    if (stored >= 0) {
        *taken = true;
        return stored;
    }
    qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase reads the" << column << "of" << name << "as" << fallback
                                   << ": the stored" << stored << "is no size";
    return fallback;
}
} // namespace

TarnQSqlDatabase::TarnQSqlDatabase() = default;
TarnQSqlDatabase::TarnQSqlDatabase(const QSqlDatabase& other) : TarnGlobalSql(other) {}
TarnQSqlDatabase::TarnQSqlDatabase(const TarnQSqlDatabase& other) = default;
TarnQSqlDatabase& TarnQSqlDatabase::operator=(const TarnQSqlDatabase& other) = default;
TarnQSqlDatabase::~TarnQSqlDatabase() = default;

QString TarnQSqlDatabase::KeyOf(const QString& name)
{
    QString key = name;
    key.replace(QLatin1Char('.'), QLatin1Char('_'));
    return key;
}

bool TarnQSqlDatabase::hasTable(const QString& table) const
{
    if (!isOpen())
        return false;
    QSqlQuery query(*this);
    // SQLite knows a table by its name in any case of the ASCII letters, as NOCASE compares: a key
    // that differs from a stored table's name only in case is that table, which can be neither
    // made beside it nor passed over.
    query.prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    query.addBindValue(table);
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

namespace {
// A table name as SQLite compares it: the case of the ASCII letters folded, no other.
QString FoldedTableName(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}
} // namespace

bool TarnQSqlDatabase::isPublicationTable(const QString& key) const
{
    return !publicationTable.isEmpty() && FoldedTableName(key) == FoldedTableName(publicationTable);
}

QStringList TarnQSqlDatabase::columnsOf(const QString& table) const
{
    QStringList columns;
    if (!isOpen())
        return columns;
    QSqlQuery query(*this);
    if (query.exec(QStringLiteral("PRAGMA table_info(") + QuoteIdentifier(table) + QLatin1Char(')'))) {
        while (query.next())
            columns << query.value(1).toString();
    }
    return columns;
}

bool TarnQSqlDatabase::CreatePublicationTable(QString table)
{
    publicationTable = table;
    const QString quoted = QuoteIdentifier(table);
    QSqlQuery query(*this);
    if (!hasTable(table)) {
        query.exec(QStringLiteral("create table ") + quoted +
                   QStringLiteral("(rkey TEXT primary key, alias TEXT,  desc TEXT, columns INT, rows INT, global "
                                  "INT, autotrack INT, subscriber TEXT, subindex INT, subcount INT)"));
        return true;
    }
    rowCache.clear();
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT * FROM ") + quoted)) {
        while (query.next()) {
            const QSqlRecord row = query.record();
            rowCache.insert(row.value(0).toString(), row);
        }
    }
    return true;
}

QSqlRecord TarnQSqlDatabase::getKey(const QString& key) const
{
    return rowCache.value(key);
}

namespace {
bool isNoLink(const QString& link)
{
    return link.isEmpty() || link.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}
} // namespace

void TarnQSqlDatabase::writeRow(const QString& key, const QString& alias, const UserDataProperty& property,
                                int track, const QString& link, int subIndex, int subCount)
{
    if (!isOpen())
        return;
    QSqlQuery query(*this);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO ") + QuoteIdentifier(publicationTable) +
                  QStringLiteral("(rkey, alias,  desc, columns, rows, global, autotrack, subscriber, subindex, "
                                 "subcount)\tVALUES (?,?,?,?,?,?,?,?,?,?)"));
    query.addBindValue(key);
    query.addBindValue(alias);
    query.addBindValue(property.description);
    query.addBindValue(property.columns);
    query.addBindValue(property.rows);
    query.addBindValue(property.global ? 1 : 0);
    query.addBindValue(track);
    query.addBindValue(isNoLink(link) ? QVariant(QVariant::String) : QVariant(link));
    query.addBindValue(subIndex);
    query.addBindValue(subCount);
    if (!query.exec()) {
        qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase could not store the row of" << key << ":"
                                       << query.lastError().text();
        return;
    }
    // A row the file held at opening is compared again when the publication is made again while
    // the plug-in runs (in another size, and back): compared with the row as it was at opening,
    // a size equal to that one would leave the size written since in the file, which no longer
    // matches the value table, and the next start that reads the size would drop the values.
    const auto cached = rowCache.find(key);
    if (cached == rowCache.end())
        return;
    QSqlRecord& row = cached.value();
    row.setValue(QStringLiteral("alias"), alias);
    row.setValue(QStringLiteral("desc"), property.description);
    row.setValue(QStringLiteral("columns"), property.columns);
    row.setValue(QStringLiteral("rows"), property.rows);
    row.setValue(QStringLiteral("global"), property.global ? 1 : 0);
    row.setValue(QStringLiteral("autotrack"), track);
    row.setValue(QStringLiteral("subscriber"), isNoLink(link) ? QVariant(QVariant::String) : QVariant(link));
    row.setValue(QStringLiteral("subindex"), subIndex);
    row.setValue(QStringLiteral("subcount"), subCount);
}

bool TarnQSqlDatabase::hasValueRow(const QString& key) const
{
    QSqlQuery query(*this);
    query.setForwardOnly(true);
    return query.exec(QStringLiteral("SELECT 1 FROM ") + QuoteIdentifier(key) + QStringLiteral(" LIMIT 1")) &&
           query.next();
}

void TarnQSqlDatabase::insertValueRow(const QString& name, const QString& key, int n, QVariant::Type datatype,
                                      const TarnVArray& values)
{
    QString marks = QStringLiteral("?,?");
    for (int k = 0; k < n; ++k)
        marks += QStringLiteral(",?");
    ValueTableKind table;
    table.reals = IsRealType(int(datatype));
    table.switches = datatype == QVariant::Bool;
    QSqlQuery insert(*this);
    insert.prepare(QStringLiteral("INSERT INTO ") + QuoteIdentifier(key) + QStringLiteral(" VALUES (") + marks +
                   QLatin1Char(')'));
    insert.addBindValue(QTime::currentTime().toString());
    insert.addBindValue(QString::fromLatin1(QVariant::typeToName(datatype)));
    for (int k = 0; k < n; ++k)
        insert.addBindValue(k < values.size() ? StorableValue(values.at(k), table) : QVariant(0));
    if (!insert.exec())
        qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase could not store the values of" << name << ":"
                                       << insert.lastError().text();
}

QString TarnQSqlDatabase::DefaultDatabaseRecord(QString name, int& track, UserDataProperty& property,
                                                TarnVArray& values, QString& link, int& subIndex, int& subCount,
                                                PropertyAction propertyAction, ValueAction valueAction)
{
    const QString key = KeyOf(name);
    QString alias = name;
    // Keys that differ only in the case of their letters name one value table as well.
    const QString keyName = keyNames.value(FoldedTableName(key));
    if (!keyName.isNull() && keyName != name) {
        qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase does not store" << name << ": its key" << key
                                       << "is that of" << keyName << "; it is published unstored and untracked";
        track = 0;
        if (valueAction != ValueDrop)
            property.type = TypeOfValues(values, property.type);
        return alias;
    }
    if (isPublicationTable(key)) {
        // Its value table would be the table of rows: storing the values would drop every row.
        qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase does not store" << name
                                       << ": its key names the table of publication rows; it is published unstored"
                                       << "and untracked";
        track = 0;
        if (valueAction != ValueDrop)
            property.type = TypeOfValues(values, property.type);
        return alias;
    }
    keyNames.insert(FoldedTableName(key), name);

    // Row part.
    const QSqlRecord row = getKey(key);
    const bool found = !row.isEmpty();
    if (found) {
        link = row.value(QStringLiteral("subscriber")).toString();
        // A source index that names no element leaves a bridge unlinked; a count of 0 is the default.
        subIndex = StoredWhole(row, QStringLiteral("subindex"), name, -1);
        subCount = StoredWhole(row, QStringLiteral("subcount"), name, 0);
    }
    bool writeIt = true;
    if (found && (propertyAction == PropertyRead || propertyAction == PropertyReadKeepSize)) {
        const QString storedAlias = row.value(QStringLiteral("alias")).toString();
        // A blank alias would publish the value under no name at all, out of reach of everything
        // bound to it by name: the name stands in.
        if (storedAlias.trimmed().isEmpty())
            qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase: the stored alias of" << name
                                           << "is blank; it is published under its name";
        else
            alias = storedAlias;
        property.description = row.value(QStringLiteral("desc")).toString();
        property.global = StoredFlag(row, QStringLiteral("global"), name, property.global ? 1 : 0) != 0;
        track = StoredFlag(row, QStringLiteral("autotrack"), name, track);
        bool columnsTaken = false;
        bool rowsTaken = false;
        int storedColumns = StoredCount(row, QStringLiteral("columns"), name, property.columns, &columnsTaken);
        int storedRows = StoredCount(row, QStringLiteral("rows"), name, property.rows, &rowsTaken);
        if (propertyAction == PropertyRead) {
            if (qint64(storedColumns) * storedRows > MaxValueColumns &&
                qint64(property.columns) * property.rows <= MaxValueColumns) {
                // A size no value table holds (a mistyped row) is no size either: taken, it would
                // leave every value unstored, each change lost at the next start.
                qCWarning(lcTarnSql).noquote()
                    << "TarnQSqlDatabase reads the size of" << name << "as" << property.columns << "x"
                    << property.rows << ": the stored" << storedColumns << "x" << storedRows
                    << "is more than a value table holds";
                storedColumns = property.columns;
                storedRows = property.rows;
            }
            property.columns = storedColumns;
            property.rows = storedRows;
            writeIt = false;
        } else {
            // A row without a size is written with the caller's, as one of another size is.
            writeIt = property.columns != storedColumns || property.rows != storedRows || !columnsTaken ||
                      !rowsTaken;
        }
    }
    if (writeIt)
        writeRow(key, alias, property, track, link, subIndex, subCount);

    // Value part.
    if (!isOpen()) {
        // Nothing can be stored; the caller publishes what it gave.
        if (valueAction != ValueDrop)
            property.type = TypeOfValues(values, property.type);
        return alias;
    }
    const QString table = QuoteIdentifier(key);
    QSqlQuery query(*this);
    bool exists = hasTable(key);
    if ((valueAction == ValueWrite || valueAction == ValueDrop) && exists) {
        query.exec(QStringLiteral("drop table ") + table);
        exists = hasTable(key);
    }
    if (valueAction == ValueDrop)
        return alias;

    qint64 n = qint64(property.columns) * qint64(property.rows);
    if (!values.isEmpty()) {
        property.type = TypeOfValues(values, property.type);
        n = qMax<qint64>(n, values.size());
    }
    if (n > MaxValueColumns) {
        // Refused before the stored table is touched: a size no table can hold (a mistyped
        // row) must not cost the values stored under the size in force before.
        qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase refuses to store" << name << "with" << n
                                       << "values: a value table holds at most" << MaxValueColumns;
        return alias;
    }
    if (exists) {
        const qint64 stored = columnsOf(key).size() - 2;
        if (stored != n) {
            // The stored values are lost with the table: an installer must be able to see why.
            qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase drops the value table" << key << "of" << name
                                           << ": its size changed from" << stored << "to" << n
                                           << "values; the stored values are lost";
            query.exec(QStringLiteral("drop table ") + table);
            exists = hasTable(key);
        }
    }
    // The type named in a new value row: that of the first value.
    const QVariant::Type firstType = TypeOfValues(values, property.type);
    if (n > 0 && !exists) {
        QString create = QStringLiteral("create table ") + table + QStringLiteral("(datetime TEXT, datatype TEXT");
        for (int k = 0; k < n; ++k)
            create += QStringLiteral(",I") + QString::number(k);
        create += QLatin1Char(')');
        if (query.exec(create)) {
            insertValueRow(name, key, int(n), firstType, values);
            exists = true;
        } else {
            qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase could not create the value table of" << name
                                           << ":" << query.lastError().text();
        }
    } else if (n > 0 && exists && !hasValueRow(key)) {
        // A table emptied by hand (an installer's DELETE) holds no row for tracked updates to
        // change: each of them would change nothing and every value given from now on would be
        // lost at the next start. The row is made again from the caller's values.
        qCWarning(lcTarnSql).noquote() << "TarnQSqlDatabase finds no row in the value table" << key << "of" << name
                                       << "; it is stored again from the given values";
        insertValueRow(name, key, int(n), firstType, values);
    }
    if (!exists)
        return alias;

    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid DESC LIMIT 1")) ||
        !query.next())
        return alias;
    const QSqlRecord last = query.record();
    if (last.count() < 2)
        return alias;
    auto known = [](QVariant::Type t) { return t != QVariant::Invalid && t != QVariant::UserType; };
    // Whether every stored value converts to a value of the type: Qt also knows types ("void",
    // "QVariantMap") that a number never becomes, and converting to them leaves nothing to publish.
    auto holdsValuesOf = [&last](QVariant::Type t) {
        for (int k = 2; k < last.count(); ++k) {
            QVariant v = last.value(k);
            if (v.isNull())
                continue;
            // Qt gives the variant the type even when its value does not convert (a word as an
            // int 0): only the answer tells.
            if (!ConvertStored(v, int(t)))
                return false;
        }
        return true;
    };
    const QString datatype = last.value(1).toString();
    QVariant::Type type = QVariant::nameToType(datatype.toLatin1().constData());
    if ((!known(type) || !holdsValuesOf(type)) && known(property.type)) {
        // A type name Qt does not know (a hand-edited row: "real", "Double", none at all) would
        // publish the values in whatever type SQLite hands them out, text as text: they are read
        // in the type the publication is given instead.
        const QString shown = last.isNull(1) ? QStringLiteral("NULL") : QLatin1Char('"') + datatype + QLatin1Char('"');
        qCWarning(lcTarnSql).noquote()
            << "TarnQSqlDatabase reads the values of" << name << "as" << QVariant::typeToName(property.type)
            << ": the stored datatype" << shown
            << (known(type) ? "names no type its values convert to" : "names no type");
        type = property.type;
    }
    // With no type known at all, the values are kept as stored rather than blanked.
    const bool convert = known(type);
    if (convert)
        property.type = type;
    const TarnVArray given = values;
    values.resize(last.count() - 2);
    for (int k = 0; k < values.size(); ++k) {
        QVariant v = last.value(k + 2);
        if (convert) {
            v = WholeRealOfText(v, int(type));
            const QString noNumber = NoNumberOfItsType(v, type);
            const bool beyond = noNumber.isEmpty() && BeyondItsType(v, type);
            if (beyond || !noNumber.isEmpty() || NoSwitch(v, type)) {
                // The caller's value stands in, as for a value that was never stored.
                QVariant kept = k < given.size() ? given.at(k) : QVariant(0);
                if (!ConvertWithoutLoss(kept, type))
                    kept = QVariant(0);
                const QString why = !noNumber.isEmpty() ? noNumber
                                    : beyond ? QStringLiteral("lies beyond its type ") + QVariant::typeToName(type)
                                             : QStringLiteral("is no switch");
                qCWarning(lcTarnSql).noquote()
                    << "TarnQSqlDatabase keeps the given value" << kept.toString() << "of" << name << "value"
                    << k + 1 << ": the stored" << v.toString() << why;
                v = kept;
            }
            if (int(type) == QMetaType::Bool && !v.isNull()) {
                // Qt would round a fraction first: 0.4 is on, as for every other reader of a switch.
                bool on = false;
                ToSwitch(v, on);
                v = QVariant(on);
            }
            const QVariant read = v;
            if (!ConvertStored(v, int(type)) && !read.isNull()) {
                // Converted regardless, it would publish no value at all in place of the one given
                // (a list, which the table holds only as an empty text; a time that is none).
                QVariant kept = k < given.size() ? given.at(k) : QVariant();
                if (!ConvertStored(kept, int(type)))
                    kept = QVariant(type);
                qCWarning(lcTarnSql).noquote()
                    << "TarnQSqlDatabase keeps the given value" << kept.toString() << "of" << name << "value" << k + 1
                    << ": the stored" << read.toString() << "does not convert to" << QVariant::typeToName(type);
                v = kept;
            }
        }
        values[k] = v;
    }
    if (!convert)
        property.type = TypeOfValues(values, property.type);
    return alias;
}

} // namespace tarl
