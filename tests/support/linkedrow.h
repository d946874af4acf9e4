#pragma once

// Links a publication of a plug-in database to a source publication, as an installer does: the
// row's subscriber column names the source, the window is the source's first element.

#include "fakepublisher.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace tarl {
namespace test {

// Links the publication alias of the database at path to source, a window of count elements
// from its first (0: all of them); false when no single row was changed.
inline bool linkRow(const QString& path, const QString& alias, const QString& source, int count = 1)
{
    bool linked = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("installer"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral(
                "UPDATE TarnPublications SET subscriber = ?, subindex = 0, subcount = ? WHERE alias = ?"));
            query.addBindValue(source);
            query.addBindValue(count);
            query.addBindValue(alias);
            linked = query.exec() && query.numRowsAffected() == 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("installer"));
    return linked;
}

// The source such a row is linked to: a plug-in registered as name that publishes ".Value", one
// value of type holding value. Its id goes to *id.
inline FakePublisher* startLinkSource(PlatformHarness& harness, const QString& name, int type,
                                      const QVariant& value, PLUGINID* id)
{
    FakeEntry entry;
    entry.name = QStringLiteral(".Value");
    entry.type = QVariant::Type(type);
    entry.values = {value};
    auto* source = new FakePublisher({entry});
    source->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    *id = harness.registerPlugin(source, name);
    return source;
}

// Once the linked plug-in has handled what it was sent: what it wrote back into the source, or
// the source no longer holding holds; empty when the source was left alone.
inline QString writtenIntoSource(QObject* linked, FakePublisher* source, const QVariant& holds)
{
    runIn(linked, [] {});
    source->settle(30000);
    const QList<FakeRequest> requests = source->requests();
    if (!requests.isEmpty())
        return QStringLiteral("%1 written back into its source")
            .arg(requests.first().values.value(0).toString());
    const QString stored = source->stored(QStringLiteral(".Value")).value(0).toString();
    if (stored != holds.toString())
        return QStringLiteral("the source holds %1, not %2").arg(stored, holds.toString());
    return QString();
}

} // namespace test
} // namespace tarl
