#pragma once

// Shared by the DE link tests: writing stored setting values into a link's database between
// two loads, and reading publications through the harness.

#include "storedsetting.h"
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

// A port of loopback that no test listens on: a line pointed there is refused at once and
// tries again, and reaches nothing outside this machine.
inline QString closedLoopbackLine()
{
    return QStringLiteral("127.0.0.1:1");
}

using tarl::test::replaceStoredSetting;

// Replaces the stored line addresses of the TCP/IP link (".Link.Settings", one per line): the
// next load of that many lines takes them instead of the serial-device servers' default address.
inline bool storeLineAddresses(const QString& file, const QStringList& addresses)
{
    QVariantList values;
    for (const QString& a : addresses)
        values << a;
    return replaceStoredSetting(file, QStringLiteral(".Link.Settings"), values, QStringLiteral("QString"));
}

// Whether the database already holds a value table for the setting.
inline bool holdsSetting(const QString& file, const QString& relative)
{
    const QString connection = QStringLiteral("de485holds%1").arg(quintptr(&file));
    bool held = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            held = db.tables().contains(tableOf(relative));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return held;
}

// Whether the database already holds stored line addresses.
inline bool holdsLineAddresses(const QString& file)
{
    return holdsSetting(file, QStringLiteral(".Link.Settings"));
}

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
