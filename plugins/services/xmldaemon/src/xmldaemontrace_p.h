#pragma once

// The logging category of the XML daemon, so QT_LOGGING_RULES can filter its lines.

#include <QLoggingCategory>

namespace tarl {
Q_DECLARE_LOGGING_CATEGORY(lcXmlDaemon)
}
