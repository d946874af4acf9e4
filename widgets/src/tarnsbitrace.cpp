/*
 * Defines the logging category that Qt's filter rules address as tarn.widgets.
 */
#include "tarnsbitrace.h"

Q_LOGGING_CATEGORY(lcTarnWidgets, "tarn.widgets")
