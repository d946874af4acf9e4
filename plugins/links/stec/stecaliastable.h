#pragma once

// The rows of the alias table "stec_alias" that belong to one router. Instances of the plug-in
// share one alias file, and two routers may announce the same Stec name, so a row is known by
// the router ("<host>:<port>", column "router") together with the Stec name (real_name).
//
// Files written before rows were kept per router hold real_name alone as the key; they are
// moved to the keyed form once, keeping every row with an empty router. Such a row is taken
// over by the first router that announces its name, so a file that served one router keeps
// serving it; a second router then gets rows of its own.
//
// Threads: the plug-in's thread, on the plug-in's alias database connection.

#include <QSqlDatabase>
#include <QString>

namespace tarl {

class StecAliasTable {
public:
    struct Row {
        bool enabled = false;
        QString alias;
        QString kind;
        QString note;
        int userInt = 0;
    };

    // database: the plug-in's alias database (not open: every look-up keeps the defaults).
    StecAliasTable(const QSqlDatabase& database, const QString& table, const QString& router);

    // The row of name for this router; a missing row is added with the defaults in row.
    void lookUp(const QString& name, Row& row);
    bool isKeyedByRouter() const { return keyed; }

private:
    bool hasRouterColumn();
    void addRouterToKey();
    bool select(const QString& name, Row& row);

    QSqlDatabase db;
    QString table;
    QString quotedTable;
    QString router;
    bool keyed = false;
};

} // namespace tarl
