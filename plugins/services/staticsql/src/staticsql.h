#pragma once

// The static SQL publisher: mounts an SQLite file, publishes the rows of its
// "TarnPublications" table and writes every later change of kept rows back into it. A row
// with an alias is linked both ways to the publication of that name.
//
// Threads: the plug-in object is made in the GUI thread, which therefore owns the selection
// dialog (GUI mode only); Load, Unload, the mount, the write-back and the alias slots run in
// the plug-in's thread under one recursive mutex. The dialog's file choice reaches the
// plug-in queued. The SQL connection is used in the plug-in's thread only.
//
// Every value reaches SQL as a bound parameter; value table names come from row names and
// are used only when they are plain identifiers.

#include "plugininterface.h"
#include "staticentry.h"

#include <QHash>
#include <QMap>
#include <QRecursiveMutex>
#include <QSqlDatabase>

#include <memory>

namespace tarl {

class DatabaseFileGuard;
class SQLSelectionDialog;

class StaticSql : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    // One publication of more elements is no row of a kept table of values but a mistake;
    // such a row is skipped.
    static constexpr qint64 MaxElements = 1000000;
    // A mount publishes no more rows than this, and its publications hold no more elements
    // together: a file of a million rows must not take the daemon's memory.
    static constexpr int MaxRows = 10000;
    static constexpr qint64 MaxMountElements = 4000000;
    static constexpr const char* AliasTag = "staticsql-internal-alias";

    StaticSql();
    ~StaticSql() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    int EvaluateDimension(QVariant cols);
    int GlobalMode() const { return globalMode; }
    SQLSelectionDialog* Dialog() const { return dialog; }
    // The table of values of a stored row name, empty when the name gives no plain identifier.
    static QString ValueTableName(const QString& rowName);

signals:
    void showDialog();

public slots:
    void NewDatabase(QString dbName);
    void ConfigNotifyUpdatePluginsSlot(PLUGINID pluginId, TARNID entryId, const TarnVArray& data, int index,
                                       int count, const QVariant& userData);
    void AliasNotifyUpdatePluginsSlot(PLUGINID pluginId, TARNID entryId, const TarnVArray& data, int index,
                                      int count, const QVariant& userData);
    void AliasUserUpdateWithNameSlot(const QString& publicationName, const TarnVArray& array, int index,
                                     int publisherStatus, const QVariant& updateSource);

private:
    struct Row;
    // What the file's publication table is: Current and Older are mounted, Missing (a file
    // without any table) gets the table, Refused leaves the file untouched.
    enum Layout { Current, Older, Missing, Refused };
    Layout tableLayout(QSqlDatabase& db, const QString& dbName);
    void createTable(const QString& dbName);
    void convertOlderTable(const QString& dbName, const QList<Row>& rows);
    // False when the row is skipped.
    bool publishRow(const Row& row, const QString& sourceTag);
    bool checkValueTable(const QString& table, int cols, int rows, int config, const QVariant& fill);
    void readValueTable(const QString& table, int cols, int rows, const QVariant& fill, QVariant::Type type,
                        TarnVArray& values);
    void withdraw(const QString& rowName);
    // Whether the value table of an array row may be used by it: not one of the file's own
    // tables, nor one that another row's values are kept in. Says why not.
    bool valueTableFree(const QString& table, const QString& rowName);
    // The publication name of a stored row name, and the entry published under it (null when
    // none). The row is found through the plug-in's own directory of publications: keeping a
    // second map of names here would cost every row another node and name copy.
    QString publicationNameOf(const QString& rowName) const;
    const StaticEntry* entryOf(const QString& rowName);
    QString connectionName();

    QString prefix;
    QString databaseName;
    QSqlDatabase database;
    // The file the connection holds: rows published from an earlier one are not written here.
    QString connectedFile;
    // The mounted file, held for this instance: a second mount of it, by another instance or
    // another daemon under any spelling, would keep values of its own and write over this one's.
    std::unique_ptr<DatabaseFileGuard> mountGuard;
    int globalMode = 1;
    // Every published row, by its publication's entry identifier.
    QMap<TARNID, StaticEntry> entriesById;
    // Several rows may follow one publication, each through a link of its own.
    QMultiMap<QString, StaticEntry> entriesByAlias;
    // The value tables in use, by their name as SQLite compares it (ASCII letters in either case),
    // with the row whose values each holds.
    QHash<QString, QString> valueTables;
    QRecursiveMutex mutex;
    SQLSelectionDialog* dialog = nullptr;
    // Set by Unload: a file chosen in the dialog just before may still reach NewDatabase, queued,
    // while the thread runs on for the unload; it is not mounted.
    bool unloaded = false;
};

} // namespace tarl
