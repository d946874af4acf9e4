#pragma once

// Logging of the core's persistence classes (plug-in database, alias database).

#include <QLoggingCategory>

class QSqlRecord;
class QString;
class QVariant;

namespace tarl {
Q_DECLARE_LOGGING_CATEGORY(lcTarnSql)

// The int in a column of a stored row; fallback, and a line naming the reader, when the stored
// number lies beyond int.
int StoredInt(const QSqlRecord& row, const QString& column, const QString& name, int fallback,
              const char* reader = "TarnQSqlDatabase");

// A value as it is bound into a value table. SQLite keeps no NaN: bound as a number it becomes
// NULL, which the next load reads as 0, a value that passes for a reading. In a table of reals
// (realTable: its datatype is double or float) a NaN is bound as the text "nan", which reads back
// as NaN; elsewhere (a NaN handed to a switch) NULL stays, which reads as off. An integer of one
// byte is bound as that integer, not as the character Qt's driver would make of it.
QVariant StorableValue(const QVariant& value, bool realTable);
// Whether a value table of this datatype holds reals.
bool IsRealType(int type);
} // namespace tarl
