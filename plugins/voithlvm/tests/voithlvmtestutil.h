#pragma once

// Shared by the Voith LVM link tests: starting the link in-process through the harness with
// stored settings written into its database between loads, and reading its state.

#include "voithlvm.h"
#include "voithlvminstance.h"

#include "bridge/bridgepublication.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace lvmtest {

using tarl::TarnVArray;
using tarl::VoithLvm;
using tarl::VoithLvmInstance;

// The value table of a setting is named after its relative name with "_" for ".".
inline QString tableOf(const QString& relative)
{
    return QString(relative).replace(QLatin1Char('.'), QLatin1Char('_'));
}

inline QString typeNameOf(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Bool:
        return QStringLiteral("bool");
    case QMetaType::Double:
        return QStringLiteral("double");
    case QMetaType::QString:
        return QStringLiteral("QString");
    default:
        return QStringLiteral("int");
    }
}

// One connection to a plug-in database while the plug-in is not loaded.
class StoredSettings {
public:
    explicit StoredSettings(const QString& file) : name(QStringLiteral("lvmtest%1").arg(quintptr(this)))
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
    }
    ~StoredSettings()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Appends a row of values (the last row is the value in force).
    bool store(const QString& relative, const QVariantList& values)
    {
        QString marks = QStringLiteral("?,?");
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(",?");
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(tableOf(relative), marks));
        q.addBindValue(QStringLiteral("00:00:00"));
        q.addBindValue(typeNameOf(values.value(0)));
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning() << "store" << relative << q.lastError().text();
        return q.isActive();
    }
    // Forgets every stored publication but those named, as if the link had never stored them.
    void keepOnly(const QStringList& relatives)
    {
        QStringList keys;
        for (const QString& r : relatives)
            keys << tableOf(r);
        QSqlQuery q(db);
        QStringList tables;
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
        while (q.next())
            tables << q.value(0).toString();
        for (const QString& t : tables) {
            if (t == QLatin1String("TarnPublications") || keys.contains(t))
                continue;
            QSqlQuery drop(db);
            drop.exec(QStringLiteral("DROP TABLE \"%1\"").arg(t));
            QSqlQuery row(db);
            row.prepare(QStringLiteral("DELETE FROM TarnPublications WHERE rkey = ?"));
            row.addBindValue(t);
            row.exec();
        }
    }
    QVariantList last(const QString& relative)
    {
        QSqlQuery q(db);
        QVariantList out;
        if (!q.exec(
                QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid DESC LIMIT 1").arg(tableOf(relative))) ||
            !q.next())
            return out;
        for (int i = 2; i < q.record().count(); ++i)
            out << q.value(i);
        return out;
    }

private:
    QString name;
    QSqlDatabase db;
};

// Loads the link in-process; the plug-in object belongs to the harness.
inline VoithLvm* loadLink(tarl::test::PlatformHarness& harness, const QString& instance,
                          const QString& database, tarl::PLUGINID* id = nullptr)
{
    auto* plugin = new VoithLvm;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnvoithlvm.so"));
    const tarl::PLUGINID pid = harness.registerPlugin(plugin, instance, database);
    if (id)
        *id = pid;
    return plugin;
}

// Loads and unloads the link once per round of stored values (so their tables exist), writes
// the round into the database, and finally loads it for the test.
inline VoithLvm* loadWithStored(tarl::test::PlatformHarness& harness, const QString& instance,
                                const QString& database, const QList<QVariantMap>& rounds,
                                tarl::PLUGINID* id = nullptr)
{
    QStringList kept;
    for (const QVariantMap& round : rounds) {
        tarl::PLUGINID pid = -1;
        loadLink(harness, instance, database, &pid);
        harness.unload(pid);
        StoredSettings stored(database);
        kept << round.keys();
        stored.keepOnly(kept);
        for (auto it = round.begin(); it != round.end(); ++it) {
            const QVariantList values =
                it.value().type() == QVariant::List ? it.value().toList() : QVariantList{it.value()};
            stored.store(it.key(), values);
        }
    }
    return loadLink(harness, instance, database, id);
}

// Runs f with the working object in the plug-in's thread.
template <typename F> void withInstance(VoithLvm* plugin, F&& f)
{
    tarl::test::runIn(plugin, [&] { f(plugin->instance()); });
}

inline QString render(const QVariant& v)
{
    if (v.userType() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 12);
    return v.toString();
}

inline QString render(const TarnVArray& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts << render(v);
    return parts.join(QLatin1Char(','));
}

template <typename Array> QString renderArray(const Array& values)
{
    QStringList parts;
    for (const auto& v : values)
        parts << render(QVariant(v));
    return parts.join(QLatin1Char(','));
}

// The values a publication of the instance holds now ("-" when it does not exist).
inline QString valuesOf(VoithLvm* plugin, const QString& relative)
{
    QString out = QStringLiteral("-");
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        if (tarl::BridgePublication* p = lvm->publication(relative)) {
            TarnVArray v;
            p->RequestData(v, 0, 0);
            out = render(v);
        }
    });
    return out;
}

// The relative name of a full publication name of the instance.
inline QString relativeOf(VoithLvmInstance* lvm, const QString& full)
{
    return full.mid(lvm->GetPrefix().size());
}

} // namespace lvmtest
