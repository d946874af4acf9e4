#include "storedsetting.h"

#include <QDebug>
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

} // namespace test
} // namespace tarl
