#pragma once

// Shared by the S7 link tests: the link in-process through the harness, stored settings
// written into its database between two loads, and small helpers.

#include "s7tcp.h"
#include "s7tcplink.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace s7test {

using tarl::TarnVArray;

// Appends a row of values to a setting's value table (the last row is the value in force).
inline bool storeSetting(const QString& file, const QString& relative, const QVariantList& values,
                         const QString& typeName)
{
    const QString name = QStringLiteral("s7test%1").arg(quintptr(&file));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QString marks = QStringLiteral("?,?");
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(",?");
        QSqlQuery q(db);
        const QString table = QString(relative).replace(QLatin1Char('.'), QLatin1Char('_'));
        q.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks));
        q.addBindValue(QStringLiteral("00:00:00"));
        q.addBindValue(typeName);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
        if (!ok)
            qWarning() << "store" << relative << q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

inline tarl::S7Tcp* startS7(tarl::test::PlatformHarness& harness, const QString& instance,
                            const QString& database, tarl::PLUGINID* id = nullptr)
{
    auto* plugin = new tarl::S7Tcp;
    plugin->SetLocalPluginFileName(QStringLiteral("tarns7tcp.so"));
    const tarl::PLUGINID pid = harness.registerPlugin(plugin, instance, database);
    if (id)
        *id = pid;
    return plugin;
}

template <typename F> void withLink(tarl::S7Tcp* plugin, int index, F&& f)
{
    tarl::test::runIn(plugin, [&] { f(plugin->linkList().value(index, nullptr)); });
}

inline TarnVArray valuesOf(tarl::test::PlatformHarness& harness, const QString& name)
{
    bool ok = false;
    return harness.waitForValue(
        name, [](const TarnVArray&, int) { return true; }, 3000, &ok);
}

inline TarnVArray one(const QVariant& v)
{
    TarnVArray out;
    out.append(v);
    return out;
}

inline TarnVArray row(const QStringList& cells)
{
    TarnVArray out;
    for (const QString& c : cells)
        out.append(c);
    return out;
}

} // namespace s7test
