#pragma once

// Logging of the core's persistence classes (plug-in database, alias database).

#include <QLoggingCategory>

namespace tarl {
Q_DECLARE_LOGGING_CATEGORY(lcTarnSql)
} // namespace tarl
