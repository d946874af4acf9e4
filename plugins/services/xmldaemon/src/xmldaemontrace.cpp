/*
 * Defines the logging category that refused updates are reported under.
 */
#include "xmldaemontrace_p.h"

namespace tarl {
// Filter rules match this string, not the identifier.
Q_LOGGING_CATEGORY(lcXmlDaemon, "tarn.xmldaemon")
}
