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

// What a value table holds, by its datatype: reals (double or float) or switches (bool).
struct ValueTableKind {
    bool reals = false;
    bool switches = false;
};
// A value as it is bound into a value table. SQLite keeps no NaN: bound as a number it becomes
// NULL, which the next load reads as 0, a value that passes for a reading or a setting. A NaN is
// therefore bound as the text "nan": a table of reals reads it back as NaN, one of integers as no
// number of its type, which keeps the plug-in's given value. Only a NaN handed to a switch stays
// NULL, which reads as off. An integer of one byte is bound as that integer, not as the character
// Qt's driver would make of it.
QVariant StorableValue(const QVariant& value, ValueTableKind table);
// Whether a value table of this datatype holds reals.
bool IsRealType(int type);
} // namespace tarl
