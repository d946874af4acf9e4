#pragma once

// The connection base of the plug-in database and the alias database, with the
// helpers that keep outside text out of SQL statements.

#include "tarncore_global.h"

#include <QSqlDatabase>
#include <QString>

namespace tarl {

class TARNCORE_EXPORT TarnGlobalSql : public QSqlDatabase {
public:
    TarnGlobalSql();
    TarnGlobalSql(const QSqlDatabase& other);
    TarnGlobalSql(const TarnGlobalSql& other);
    TarnGlobalSql& operator=(const TarnGlobalSql& other);
    ~TarnGlobalSql();

    // The text between two double quotes, nothing inside escaped. Kept for callers that
    // build display text; statements bind their values instead.
    static QString AddQuotes(QString text);

    // A table or column name ready to be written into a statement: a plain identifier that
    // is not an SQL keyword stays as it is, anything else is put in double quotes with
    // inner double quotes doubled.
    static QString QuoteIdentifier(const QString& name);
    static bool IsPlainIdentifier(const QString& name);

    // A connection name that no other connection of the process uses, so two plug-in
    // instances opening the same file never replace each other's connection.
    static QString UniqueConnectionName(const QString& base);
};

} // namespace tarl
