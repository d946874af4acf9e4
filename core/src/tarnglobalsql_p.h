#pragma once

// Logging of the core's persistence classes (plug-in database, alias database).

#include <QLoggingCategory>

class QSqlRecord;
class QString;

namespace tarl {
Q_DECLARE_LOGGING_CATEGORY(lcTarnSql)

// The int in a column of a stored row; fallback, and a line naming the reader, when the stored
// number lies beyond int.
int StoredInt(const QSqlRecord& row, const QString& column, const QString& name, int fallback,
              const char* reader = "TarnQSqlDatabase");
} // namespace tarl
