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

bool storeSetting(const QString& file, const QString& relative, const QVariantList& values,
                  const QString& typeName)
{
    static std::atomic<int> serial{0};
    const QString connection = QStringLiteral("storeSetting%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QString marks = QStringLiteral("?,?");
            for (int i = 0; i < values.size(); ++i)
                marks += QStringLiteral(",?");
            // Keys are the relative names with their points as underscores.
            const QString table = QString(relative).replace(QLatin1Char('.'), QLatin1Char('_'));
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks));
            q.addBindValue(QTime::currentTime().toString());
            q.addBindValue(typeName);
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
            if (!ok)
                qWarning() << "storeSetting" << relative << q.lastError().text();
            db.close();
        }
        else {
            qWarning() << "storeSetting" << file << db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QByteArray runSqlite3(const QString& database, const QString& statements)
{
    QProcess sqlite;
    sqlite.setProcessChannelMode(QProcess::MergedChannels);
    sqlite.start(QStringLiteral("sqlite3"), {database, statements});
    if (!sqlite.waitForFinished(30000))
        return "sqlite3 did not run (Debian package sqlite3): " + sqlite.errorString().toUtf8();
    if (sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0)
        return "sqlite3 failed: " + sqlite.readAll();
    return {};
}

} // namespace test
} // namespace tarl
