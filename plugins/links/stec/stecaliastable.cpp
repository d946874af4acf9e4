#include "stecaliastable.h"

#include "stectrace_p.h"

#include "conversions/finitenumber.h"
#include "tarnglobalsql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace tarl {

namespace {

const char RouterColumn[] = "router";
const char Columns[] = "real_name, enabled, alias, publish_or_subscriber, user_data_string, user_data_int";

} // namespace

StecAliasTable::StecAliasTable(const QSqlDatabase& database, const QString& tableName, const QString& routerKey)
    : db(database), table(tableName), quotedTable(TarnGlobalSql::QuoteIdentifier(tableName)), router(routerKey)
{
    if (!db.isOpen())
        return;
    if (!hasRouterColumn())
        addRouterToKey();
    keyed = hasRouterColumn();
    if (!keyed)
        stecWarning("tarl::StecAliasTable")
            << QStringLiteral("%1 in %2 is still keyed by the Stec name alone; routers share its rows")
                   .arg(table, db.databaseName());
}

bool StecAliasTable::hasRouterColumn()
{
    return db.record(table).contains(QLatin1String(RouterColumn));
}

// SQLite cannot change a primary key in place: the rows go to a new table of the keyed form,
// which then takes the old one's name, all in one transaction so no row is lost on failure.
// Another instance may be doing the same on its own connection: the write lock is taken first
// and the column looked for again under it.
void StecAliasTable::addRouterToKey()
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        stecWarning("tarl::StecAliasTable") << table << q.lastError().text();
        return;
    }
    if (hasRouterColumn()) {
        q.exec(QStringLiteral("COMMIT"));
        return;
    }
    const QString keyedTable = TarnGlobalSql::QuoteIdentifier(table + QStringLiteral("_by_router"));
    const QStringList steps{
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(keyedTable),
        QStringLiteral("CREATE TABLE %1 (real_name TEXT, enabled INT, alias TEXT, publish_or_subscriber TEXT, "
                       "user_data_string TEXT, user_data_int INT, router TEXT NOT NULL DEFAULT '', "
                       "PRIMARY KEY (router, real_name))")
            .arg(keyedTable),
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(keyedTable, QLatin1String(Columns), quotedTable),
        QStringLiteral("DROP TABLE %1").arg(quotedTable),
        QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(keyedTable, quotedTable),
    };
    for (const QString& step : steps) {
        if (!q.exec(step)) {
            stecWarning("tarl::StecAliasTable") << QStringLiteral("could not key %1 by router: %2")
                                                      .arg(table, q.lastError().text());
            q.exec(QStringLiteral("ROLLBACK"));
            return;
        }
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        stecWarning("tarl::StecAliasTable") << table << q.lastError().text();
        q.exec(QStringLiteral("ROLLBACK"));
        return;
    }
    stecTrace("tarl::StecAliasTable") << QStringLiteral("%1 in %2 is now keyed by router and Stec name")
                                             .arg(table, db.databaseName());
}

bool StecAliasTable::select(const QString& name, Row& row)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT enabled, alias, publish_or_subscriber, user_data_string, user_data_int FROM ") +
              quotedTable + (keyed ? QStringLiteral(" WHERE router = ? AND real_name = ?")
                                   : QStringLiteral(" WHERE real_name = ?")));
    if (keyed)
        q.addBindValue(router);
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return false;
    // Any number but 0 enables; as a whole number 2^32 would be cut to 0 first. A tool that
    // edits the table may store the switch as the text true or false, which reads as 0. What is
    // no finite number (NaN, an infinity, a text beyond a double) is no switch: the row stays off.
    bool on = false;
    if (!ToSwitch(q.value(0), on)) {
        bool number = false;
        const double d = q.value(0).toString().trimmed().toDouble(&number);
        on = number && std::isfinite(d) && d != 0.0;
    }
    row.enabled = on;
    row.alias = q.value(1).toString();
    row.kind = q.value(2).toString();
    row.note = q.value(3).toString();
    // A number beyond int or a fraction keeps the row's default: its low bits (4294967297 reads
    // as 1) or the nearest whole number (0.6 reads as 1) would make the publication global.
    int userInt = 0;
    if (q.value(4).isNull() || ToWholeInt(q.value(4), userInt))
        row.userInt = q.value(4).isNull() ? 0 : userInt;
    else
        stecWarning("tarl::StecAliasTable")
            << QStringLiteral("user_data_int %1 of %2 is no whole number within int; %3 is used")
                   .arg(q.value(4).toString(), name, QString::number(row.userInt));
    return true;
}

void StecAliasTable::lookUp(const QString& name, Row& row)
{
    if (!db.isOpen())
        return; // the failed open has been logged; the defaults stand
    if (select(name, row))
        return;
    if (keyed) {
        QSqlQuery claim(db);
        claim.prepare(QStringLiteral("UPDATE ") + quotedTable +
                      QStringLiteral(" SET router = ? WHERE router = '' AND real_name = ?"));
        claim.addBindValue(router);
        claim.addBindValue(name);
        if (claim.exec() && claim.numRowsAffected() > 0 && select(name, row))
            return;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO ") + quotedTable + QStringLiteral(" (") + QLatin1String(Columns) +
                   (keyed ? QStringLiteral(", router) VALUES (?, ?, ?, ?, ?, ?, ?)")
                          : QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?)")));
    insert.addBindValue(name);
    insert.addBindValue(row.enabled ? 1 : 0);
    insert.addBindValue(row.alias);
    insert.addBindValue(row.kind);
    insert.addBindValue(row.note);
    insert.addBindValue(row.userInt);
    if (keyed)
        insert.addBindValue(router);
    if (!insert.exec())
        stecWarning("tarl::StecAliasTable")
            << QStringLiteral("could not store %1 in %2: %3").arg(name, table, insert.lastError().text());
}

} // namespace tarl
