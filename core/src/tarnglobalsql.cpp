/*
 * Decides how names are written into SQL statements and makes connection names distinct within the
 * process. QuoteIdentifier relies on IsPlainIdentifier, which checks the characters first and the
 * keyword set last, and quotes what fails. The only state kept between calls is two function-local
 * statics, the keyword set and the connection counter, so no set-up call is needed.
 */
#include "tarnglobalsql.h"

#include <QAtomicInteger>
#include <QSet>

namespace tarl {

TarnGlobalSql::TarnGlobalSql() = default;
// Copies the handle, not the connection: copies of a QSqlDatabase refer to the same connection, so
// closing it through one closes it for the others.
TarnGlobalSql::TarnGlobalSql(const QSqlDatabase& other) : QSqlDatabase(other) {}
TarnGlobalSql::TarnGlobalSql(const TarnGlobalSql& other) = default;
TarnGlobalSql& TarnGlobalSql::operator=(const TarnGlobalSql& other) = default;
TarnGlobalSql::~TarnGlobalSql() = default;

QString TarnGlobalSql::AddQuotes(QString text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

namespace {
// SQLite's keywords: an unquoted table named like one of them makes its create statement
// fail, so such keys are quoted like any other unusual name.
const QSet<QString>& sqliteKeywords()
{
    // Filled once, on the first call; C++ makes that initialisation thread-safe, and later calls
    // only read. Entries must be upper case, since the lookup folds names to upper case.
    static const QSet<QString> words = [] {
        const char* list[] = {
            "ABORT", "ACTION", "ADD", "AFTER", "ALL", "ALTER", "ALWAYS", "ANALYZE", "AND", "AS", "ASC",
            "ATTACH", "AUTOINCREMENT", "BEFORE", "BEGIN", "BETWEEN", "BY", "CASCADE", "CASE", "CAST",
            "CHECK", "COLLATE", "COLUMN", "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS",
            "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATABASE", "DEFAULT",
            "DEFERRABLE", "DEFERRED", "DELETE", "DESC", "DETACH", "DISTINCT", "DO", "DROP", "EACH",
            "ELSE", "END", "ESCAPE", "EXCEPT", "EXCLUDE", "EXCLUSIVE", "EXISTS", "EXPLAIN", "FAIL",
            "FILTER", "FIRST", "FOLLOWING", "FOR", "FOREIGN", "FROM", "FULL", "GENERATED", "GLOB",
            "GROUP", "GROUPS", "HAVING", "IF", "IGNORE", "IMMEDIATE", "IN", "INDEX", "INDEXED",
            "INITIALLY", "INNER", "INSERT", "INSTEAD", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN",
            "KEY", "LAST", "LEFT", "LIKE", "LIMIT", "MATCH", "MATERIALIZED", "NATURAL", "NO", "NOT",
            "NOTHING", "NOTNULL", "NULL", "NULLS", "OF", "OFFSET", "ON", "OR", "ORDER", "OTHERS",
            "OUTER", "OVER", "PARTITION", "PLAN", "PRAGMA", "PRECEDING", "PRIMARY", "QUERY", "RAISE",
            "RANGE", "RECURSIVE", "REFERENCES", "REGEXP", "REINDEX", "RELEASE", "RENAME", "REPLACE",
            "RESTRICT", "RETURNING", "RIGHT", "ROLLBACK", "ROW", "ROWS", "SAVEPOINT", "SELECT", "SET",
            "TABLE", "TEMP", "TEMPORARY", "THEN", "TIES", "TO", "TRANSACTION", "TRIGGER", "UNBOUNDED",
            "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW", "VIRTUAL", "WHEN",
            "WHERE", "WINDOW", "WITH", "WITHOUT"};
        QSet<QString> s;
        for (const char* w : list)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}
} // namespace

bool TarnGlobalSql::IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        // Compared by code unit against ASCII ranges, so "é" is not plain and gets quoted. A digit
        // passes only after the first place: "axis2" is plain, "2axis" is not.
        const ushort c = name.at(i).unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return !sqliteKeywords().contains(name.toUpper());
}

QString TarnGlobalSql::QuoteIdentifier(const QString& name)
{
    if (IsPlainIdentifier(name))
        return name;
    QString quoted = name;
    // Doubled before the outer quotes are added, which must stay single: a"b becomes "a""b". An
    // empty name ends up as a pair of quotes.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TarnGlobalSql::UniqueConnectionName(const QString& base)
{
    static QAtomicInteger<quint64> counter(0);
    // The atomic increment gives concurrent callers different numbers. All bases share the
    // counter: "a" then "b" give "a#1" and "b#2".
    return base + QLatin1Char('#') + QString::number(++counter);
}

} // namespace tarl

#include "tarnglobalsql_p.h"

namespace tarl {
// The one definition of the category declared in tarnglobalsql_p.h; logging filter rules match
// this string.
Q_LOGGING_CATEGORY(lcTarnSql, "tarn.core.sql")
} // namespace tarl
