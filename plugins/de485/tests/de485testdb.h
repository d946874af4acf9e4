#pragma once

// Shared by the DE link tests: writing stored setting values into a link's database between
// two loads, and reading publications through the harness.

#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace de485test {

using tarl::TarnVArray;

inline QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The value table of a setting is named after its relative name with "_" for ".".
inline QString tableOf(const QString& relative)
{
    return QString(relative).replace(QLatin1Char('.'), QLatin1Char('_'));
}

// One connection to a plug-in database while the plug-in is not loaded.
class StoredSettings {
public:
    explicit StoredSettings(const QString& file) : name(QStringLiteral("de485test%1").arg(quintptr(this)))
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
    bool store(const QString& relative, const QVariantList& values, const QString& typeName)
    {
        QString marks = QStringLiteral("?,?");
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(",?");
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ") + quoted(tableOf(relative)) + QStringLiteral(" VALUES (") +
                  marks + QLatin1Char(')'));
        q.addBindValue(QStringLiteral("00:00:00"));
        q.addBindValue(typeName);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning() << "store" << relative << q.lastError().text();
        return q.isActive();
    }
    QVariantList last(const QString& relative)
    {
        QSqlQuery q(db);
        QVariantList out;
        if (!q.exec(QStringLiteral("SELECT * FROM ") + quoted(tableOf(relative)) +
                    QStringLiteral(" ORDER BY rowid DESC LIMIT 1")) ||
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

// The values a publication holds now.
inline TarnVArray valuesOf(tarl::test::PlatformHarness& harness, const QString& name)
{
    bool ok = false;
    return harness.waitForValue(
        name, [](const TarnVArray&, int) { return true; }, 30000, &ok);
}

inline QVariantList toList(const TarnVArray& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out << v;
    return out;
}

inline QStringList toStrings(const TarnVArray& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

} // namespace de485test
