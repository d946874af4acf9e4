/*
 * Writes a TarnPublications table into an SQLite file and runs queries on such files. makeDb and
 * select both go through withDb, which opens the file, hands the connection to a callback and
 * closes it again. The connection has one fixed name, so withDb must not be called from inside its
 * own callback.
 */
#pragma once

// Builds mounted database files for the tests and reads them back, over a connection of the
// test's own.

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace fixture {

// Tests fill this by position, so the order of the fields matters: {".Value", "", "v", "int", "3",
// "1", "1", 0, 1} sets config to 1.
struct DbRow {
    QString name, alias, desc, type, data, cols, rows;
    int global = 0;
    int config = 0;
};

inline void withDb(const QString& path, const std::function<void(QSqlDatabase&)>& f)
{
    const QString connection = QStringLiteral("fixture");
    {
        // The handle lives in an inner block because removeDatabase expects no QSqlDatabase or
        // query on the connection to remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.open();
        f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

inline bool exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    const bool ok = q.exec();
    // A failure is logged and returned, but does not stop the caller.
    if (!ok)
        qWarning() << sql << q.lastError().text();
    return ok;
}

inline void makeDb(const QString& path, const QList<DbRow>& rows, bool older = false)
{
    withDb(path, [&](QSqlDatabase& db) {
        // The older layout has no alias column and puts datetime last, so r.alias is dropped. The
        // inserts name no columns, so their values must follow the order of the matching CREATE
        // TABLE, with '' standing at datetime.
        if (older)
            exec(db, "CREATE TABLE TarnPublications ( name TEXT, desc TEXT, type TEXT, data TEXT, cols TEXT, "
                     "rows TEXT, "
                     "global INTEGER, config INTEGER, datetime TEXT )");
        else
            exec(db, "CREATE TABLE TarnPublications ( name TEXT, alias TEXT, desc TEXT, type TEXT, data "
                     "TEXT, datetime TEXT, "
                     "cols TEXT, rows TEXT, global INTEGER, config INTEGER )");
        for (const DbRow& r : rows) {
            if (older)
                exec(db, "INSERT INTO TarnPublications VALUES (?,?,?,?,?,?,?,?,'')",
                     {r.name, r.desc, r.type, r.data, r.cols, r.rows, r.global, r.config});
            else
                exec(db, "INSERT INTO TarnPublications VALUES (?,?,?,?,?,'',?,?,?,?)",
                     {r.name, r.alias, r.desc, r.type, r.data, r.cols, r.rows, r.global, r.config});
        }
    });
}

// Every row of a query, its cells joined by "|".
inline QStringList select(const QString& path, const QString& sql)
{
    QStringList out;
    withDb(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            // A failed query yields one "error: " entry, which a test can tell from an empty
            // result.
            out << QStringLiteral("error: ") + q.lastError().text();
            return;
        }
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
    });
    return out;
}

} // namespace fixture
