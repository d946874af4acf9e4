/*
 * Writes one row into a setting's value table over a short-lived SQLite connection, and runs the
 * sqlite3 program for free statements. Both setting functions share one routine, whose flag
 * decides whether the table is kept or dropped and made again first. A row is the time of day, the
 * type name and then the values in order.
 */
#include "storedsetting.h"

#include <QDebug>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <atomic>

namespace tarl {
namespace test {

namespace {

bool writeSetting(const QString& file, const QString& relative, const QVariantList& values, const QString& typeName,
                  bool replace)
{
    static std::atomic<int> serial{0};
    // Qt keeps connections by name for the whole process, and adding a name in use replaces the
    // earlier one, so each call numbers its own.
    const QString connection = QStringLiteral("storeSetting%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QString columns;
            // Time and type take the first two marks; two values make it ?,?,?,? with the extra
            // columns I0 and I1.
            QString marks = QStringLiteral("?,?");
            for (int i = 0; i < values.size(); ++i) {
                columns += QStringLiteral(",I%1").arg(i);
                marks += QStringLiteral(",?");
            }
            // Keys are the relative names with their points as underscores.
            const QString table = QLatin1Char('"') +
                                  QString(relative).replace(QLatin1Char('.'), QLatin1Char('_')).replace(
                                      QLatin1Char('"'), QStringLiteral("\"\"")) +
                                  QLatin1Char('"');
            QSqlQuery q(db);
            // Without replace nothing is created, so the INSERT, which names no columns, fails
            // unless the table exists with exactly two columns more than there are values.
            ok = !replace || (q.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table) &&
                              q.exec(QStringLiteral("CREATE TABLE %1(datetime TEXT, datatype TEXT%2)").arg(table, columns)));
            if (ok) {
                q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks));
                q.addBindValue(QTime::currentTime().toString());
                q.addBindValue(typeName);
                for (const QVariant& v : values)
                    q.addBindValue(v);
                ok = q.exec();
            }
            if (!ok)
                qWarning() << "storeSetting" << relative << q.lastError().text();
            db.close();
        }
        else {
            qWarning() << "storeSetting" << file << db.lastError().text();
        }
    }
    // Has to follow the block above: db and the query must be destroyed first, or Qt warns that
    // the connection is still in use.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

bool storeSetting(const QString& file, const QString& relative, const QVariantList& values,
                  const QString& typeName)
{
    return writeSetting(file, relative, values, typeName, false);
}

bool replaceStoredSetting(const QString& file, const QString& relative, const QVariantList& values,
                          const QString& typeName)
{
    return writeSetting(file, relative, values, typeName, true);
}

QByteArray runSqlite3(const QString& database, const QString& statements)
{
    QProcess sqlite;
    sqlite.setProcessChannelMode(QProcess::MergedChannels);
    sqlite.start(QStringLiteral("sqlite3"), {database, statements});
    // False both when the program could not be started and when it still runs after 30 seconds.
    if (!sqlite.waitForFinished(30000))
        return "sqlite3 did not run (Debian package sqlite3): " + sqlite.errorString().toUtf8();
    if (sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0)
        return "sqlite3 failed: " + sqlite.readAll();
    return {};
}

} // namespace test
} // namespace tarl
