#include "aliasdatabase.h"
#include "tarnglobalsql_p.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QDebug>

#include <cmath>

namespace tarl {

namespace {
// SQLite knows a table by its name in any case of the ASCII letters (and only of those): a table
// an installer made as "STEC_ALIAS" is the plug-in's "stec_alias", not one to make beside it.
QString tableKey(const QString& table)
{
    QString key = table;
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}
} // namespace

AliasDataBase::AliasDataBase(const QString& databaseName, const QString& password, const QString& hostName,
                             const QString& userName, const QString& driverName)
    : TarnGlobalSql(QSqlDatabase::addDatabase(driverName, UniqueConnectionName(databaseName)))
{
    QWriteLocker locker(&cacheLock);
    setDatabaseName(databaseName);
    setHostName(hostName);
    setUserName(userName);
    setPassword(password);
    // The instances of one plug-in file share the file; another process may not have it.
    QString problem;
    if (!fileGuard.acquire(databaseName, DatabaseFileGuard::SharedInProcess, &problem)) {
        qCWarning(lcTarnSql).noquote() << "AliasDatabase failed" << databaseName << problem;
        return;
    }
    if (!open()) {
        qCWarning(lcTarnSql).noquote() << "AliasDatabase failed" << databaseName << lastError().text();
        fileGuard.release();
        return;
    }
    if (!DatabaseFileGuard::CheckDatabase(*this, &problem)) {
        qCWarning(lcTarnSql).noquote() << "AliasDatabase failed" << databaseName << problem;
        close();
        fileGuard.release();
        return;
    }
    const QStringList existing = QSqlDatabase::tables(QSql::Tables);
    for (const QString& table : existing)
        readTable(table);
}

AliasDataBase::AliasDataBase(const QSqlDatabase& other) : TarnGlobalSql(other) {}

AliasDataBase::~AliasDataBase()
{
    QWriteLocker locker(&cacheLock);
    tables.clear();
    // The owner closes the connection first (Release); only then may another process have it.
    fileGuard.release();
}

void AliasDataBase::Release(AliasDataBase* database)
{
    if (!database)
        return;
    const QString name = database->connectionName();
    database->close();
    delete database;
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
}

// Every row of the table, keyed by its entry name, whatever the columns are: the real_name
// column where the table has one (an installer may have made it in another place than first, and
// the rows are looked up and stored by that name), else the first column.
void AliasDataBase::readTable(const QString& table)
{
    QMap<QString, QSqlRecord> rows;
    QSqlQuery query(*this);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT * FROM ") + QuoteIdentifier(table))) {
        while (query.next()) {
            const QSqlRecord row = query.record();
            const int key = qMax(0, row.indexOf(QStringLiteral("real_name")));
            rows.insert(row.value(key).toString(), row);
        }
    }
    tables.insert(tableKey(table), rows);
}

void AliasDataBase::CreateTable(const QString& table)
{
    QWriteLocker locker(&cacheLock);
    if (tables.contains(tableKey(table)))
        return;
    if (isOpen()) {
        QSqlQuery query(*this);
        query.exec(QStringLiteral("create table ") + QuoteIdentifier(table) +
                   QStringLiteral("(real_name TEXT primary key, enabled INT, alias TEXT, "
                                  "publish_or_subscriber TEXT, user_data_string TEXT, user_data_int INT)"));
    }
    // Entered even when the file did not open, so each look-up just hands the defaults back.
    tables.insert(tableKey(table), {});
}

void AliasDataBase::defaultAlias(const QString& table, const QString& realName, bool& enabled, QString& alias,
                                 QString& kind, QString& userString, int& userInt)
{
    QWriteLocker locker(&cacheLock);
    if (!tables.contains(tableKey(table)))
        CreateTable(table);
    auto found = tables.find(tableKey(table));
    if (found == tables.end()) {
        qCWarning(lcTarnSql) << "AliasDatabase Corrupt";
        return;
    }
    auto cached = found->constFind(realName);
    if (cached != found->constEnd()) {
        readEntry(table, realName, *cached, enabled, alias, kind, userString, userInt);
        return;
    }
    if (!isOpen())
        return; // the failed open has been logged; the caller keeps its defaults
    QSqlQuery insert(*this);
    insert.prepare(QStringLiteral("INSERT INTO ") + QuoteIdentifier(table) +
                   QStringLiteral(" (real_name, enabled, alias, publish_or_subscriber, user_data_string, "
                                  "user_data_int) VALUES (?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(realName);
    insert.addBindValue(enabled ? 1 : 0);
    insert.addBindValue(alias);
    insert.addBindValue(kind);
    insert.addBindValue(userString);
    insert.addBindValue(userInt);
    if (!insert.exec()) {
        // Another instance of the plug-in file, on the same file, stored the entry after this
        // one read the table: the entry is the stored one, here as there and at the next start.
        QSqlQuery stored(*this);
        stored.setForwardOnly(true);
        stored.prepare(QStringLiteral("SELECT * FROM ") + QuoteIdentifier(table) +
                       QStringLiteral(" WHERE real_name = ?"));
        stored.addBindValue(realName);
        if (stored.exec() && stored.next()) {
            const QSqlRecord row = stored.record();
            found->insert(realName, row);
            readEntry(table, realName, row, enabled, alias, kind, userString, userInt);
            return;
        }
        qCWarning(lcTarnSql).noquote() << "AliasDatabase could not store" << realName << "in" << table << ":"
                                       << insert.lastError().text();
        return;
    }
    // The cached row is made from what was just stored, not from the driver's description of the
    // table: the driver reads a table name with a dot as schema.table and takes one in quotes or
    // brackets as quoted already, and then describes no columns at all.
    QSqlRecord stored;
    auto append = [&stored](const char* column, const QVariant& value) {
        QSqlField field(QLatin1String(column), QVariant::Type(value.userType()));
        field.setValue(value);
        stored.append(field);
    };
    append("real_name", realName);
    append("enabled", enabled ? 1 : 0);
    append("alias", alias);
    append("publish_or_subscriber", kind);
    append("user_data_string", userString);
    append("user_data_int", userInt);
    found->insert(realName, stored);
}

void AliasDataBase::readEntry(const QString& table, const QString& realName, const QSqlRecord& entry,
                              bool& enabled, QString& alias, QString& kind, QString& userString, int& userInt)
{
    const QSqlRecord* row = &entry;
    {
        // A table an installer made without one of the columns has nothing to say there: the
        // caller's value stands (an empty alias would name nothing).
        QStringList missing;
        auto has = [&](const char* column) {
            if (row->indexOf(QLatin1String(column)) >= 0)
                return true;
            missing << QLatin1String(column);
            return false;
        };
        // A cell an installer left empty (NULL) holds nothing either: read as text it would
        // give an empty alias, which names nothing, and as a number 0.
        auto stored = [&](const char* column) {
            return has(column) && !row->isNull(QLatin1String(column));
        };
        // Any number but 0 enables: a fraction (0.4) is not cut to 0 first. A text that is no
        // number ("yes", "true") says neither: SQLite keeps it as text even in an INT column,
        // and Qt would read it as 0. Nor does a NaN (the text "nan", which Qt reads as one) or
        // an infinity. An empty cell (NULL) holds nothing, as in the other columns: read as 0 it
        // would switch off an entry the installer never disabled.
        if (stored("enabled")) {
            const QVariant flag = row->value(QStringLiteral("enabled"));
            bool number = true;
            const double value =
                flag.userType() == QMetaType::QString ? flag.toString().toDouble(&number) : flag.toDouble();
            if (number && qIsFinite(value))
                enabled = value != 0.0;
            else
                qCWarning(lcTarnSql).noquote() << "AliasDatabase reads the enabled of" << realName << "as"
                                               << enabled << ": the stored" << flag.toString() << "is no number";
        }
        if (stored("alias"))
            alias = row->value(QStringLiteral("alias")).toString();
        if (stored("publish_or_subscriber"))
            kind = row->value(QStringLiteral("publish_or_subscriber")).toString();
        if (stored("user_data_string"))
            userString = row->value(QStringLiteral("user_data_string")).toString();
        if (stored("user_data_int")) {
            // A text that is no number (SQLite keeps it as text even in an INT column) says
            // nothing about the number: Qt would read it as 0.
            const QVariant stored = row->value(QStringLiteral("user_data_int"));
            bool number = true;
            const double value = stored.userType() == QMetaType::QString ? stored.toString().toDouble(&number)
                                                                          : stored.toDouble();
            // A fraction (SQLite keeps 2.5 as a real even in an INT column) is no user number
            // either: rounded, it would pass for one nobody wrote.
            const bool fraction = number && qIsFinite(value) && value != std::floor(value);
            if (number && !fraction)
                userInt = StoredInt(*row, QStringLiteral("user_data_int"), realName, userInt, "AliasDatabase");
            else
                qCWarning(lcTarnSql).noquote() << "AliasDatabase reads the user_data_int of" << realName << "as"
                                               << userInt << ": the stored" << stored.toString()
                                               << (fraction ? "is no whole number" : "is no number");
        }
        if (!missing.isEmpty() && !tablesShort.contains(tableKey(table))) {
            tablesShort.insert(tableKey(table));
            qCWarning(lcTarnSql).noquote() << "AliasDatabase table" << table << "has no" << missing.join(", ")
                                           << "; the plug-in's own values stand there";
        }
    }
}

} // namespace tarl
