#pragma once

// The connection of a plug-in database: the publication table "TarnPublications" (one row
// per stored publication) and one value table per stored publication.

#include "tarnglobalsql.h"
#include "tarntypes.h"

#include <QHash>
#include <QMap>
#include <QSqlRecord>
#include <QStringList>

namespace tarl {

class TARNCORE_EXPORT TarnQSqlDatabase : public TarnGlobalSql {
public:
    enum PropertyAction { PropertyWrite = 0, PropertyRead = 1, PropertyReadKeepSize = 2 };
    enum ValueAction { ValueWrite = 0, ValueRead = 1, ValueDrop = 3 };

    // SQLite refuses tables of more than 2000 columns; two of them hold the time and the type.
    static constexpr int MaxValueColumns = 2000 - 2;

    TarnQSqlDatabase();
    TarnQSqlDatabase(const QSqlDatabase& other);
    TarnQSqlDatabase(const TarnQSqlDatabase& other);
    TarnQSqlDatabase& operator=(const TarnQSqlDatabase& other);
    ~TarnQSqlDatabase();

    bool CreatePublicationTable(QString table);

    QString DefaultDatabaseRecord(QString name, int& track, UserDataProperty& property, TarnVArray& values,
                                  QString& link, int& subIndex, int& subCount, PropertyAction propertyAction,
                                  ValueAction valueAction);

    // The row key and value table name of a publication name: every "." becomes "_".
    static QString KeyOf(const QString& name);

    bool hasTable(const QString& table) const;
    // Whether a key names the table of publication rows, in any case of its letters, as SQLite
    // reads table names: such a key has no value table of its own.
    bool isPublicationTable(const QString& key) const;
    // The column names of a table in their order; empty when there is no such table.
    QStringList columnsOf(const QString& table) const;
    // Appends the row of n values, of the type named datatype, to the value table of a key: the
    // caller's values, 0 where it gave fewer. The name is the publication's, for the log.
    void insertValueRow(const QString& name, const QString& key, int n, QVariant::Type datatype,
                        const TarnVArray& values);

private:
    QSqlRecord getKey(const QString& key) const;
    void writeRow(const QString& key, const QString& alias, const UserDataProperty& property, int track,
                  const QString& link, int subIndex, int subCount);
    // Whether the value table of a key holds a row.
    bool hasValueRow(const QString& key) const;

    QString publicationTable;
    QMap<QString, QSqlRecord> rowCache;
    // The name that first used each key while this connection is open, by the key with the case
    // of its letters folded: names that differ only in "." and "_" share a key, and so a row and
    // a value table; keys that differ only in case share a value table, as SQLite reads them.
    QHash<QString, QString> keyNames;
};

} // namespace tarl
