#pragma once

// The thermal driver's logging category, shared by the driver, its phases and zones.

#include <QLoggingCategory>

namespace tarl {
Q_DECLARE_LOGGING_CATEGORY(lcE4200Therm)
}
