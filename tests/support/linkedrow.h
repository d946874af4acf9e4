#pragma once

// Links a publication of a plug-in database to a source publication, as an installer does: the
// row's subscriber column names the source, the window is the source's first element.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace tarl {
namespace test {

// Links the publication alias of the database at path to source; false when no single row
// was changed.
inline bool linkRow(const QString& path, const QString& alias, const QString& source)
{
    bool linked = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("installer"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral(
                "UPDATE TarnPublications SET subscriber = ?, subindex = 0, subcount = 1 WHERE alias = ?"));
            query.addBindValue(source);
            query.addBindValue(alias);
            linked = query.exec() && query.numRowsAffected() == 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("installer"));
    return linked;
}

} // namespace test
} // namespace tarl
