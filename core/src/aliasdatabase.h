#pragma once

// The alias table of a plug-in file: entry name -> alias, enabled flag, kind and two user
// fields, kept in an SQLite file beside the plug-in and edited by installers.

#include "databasefileguard.h"
#include "tarnglobalsql.h"

#include <QMap>
#include <QSet>
#include <QReadWriteLock>
#include <QSqlRecord>

namespace tarl {

class TARNCORE_EXPORT AliasDataBase : public TarnGlobalSql {
public:
    AliasDataBase(const QString& databaseName, const QString& password, const QString& hostName,
                  const QString& userName, const QString& driverName);
    AliasDataBase(const QSqlDatabase& other);
    virtual ~AliasDataBase();

    void CreateTable(const QString& table);
    void defaultAlias(const QString& table, const QString& realName, bool& enabled, QString& alias,
                      QString& kind, QString& userString, int& userInt);

    // Closes and deletes an alias database and drops its connection from Qt's list, which
    // can only happen once no handle of it is left.
    static void Release(AliasDataBase* database);

private:
    void readTable(const QString& table);
    // The caller's arguments from a stored row, where it holds a value for them.
    void readEntry(const QString& table, const QString& realName, const QSqlRecord& row, bool& enabled,
                   QString& alias, QString& kind, QString& userString, int& userInt);

    // table name -> (real_name -> row)
    QMap<QString, QMap<QString, QSqlRecord>> tables;
    QSet<QString> tablesShort; // tables already reported for lacking columns
    QReadWriteLock cacheLock{QReadWriteLock::Recursive};
    DatabaseFileGuard fileGuard;
};

} // namespace tarl
