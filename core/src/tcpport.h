#pragma once

// Ports taken from plug-in entries and settings. A number outside 0-65535 cut to 16 bits would
// be some other port nobody asked for, so the services refuse it and keep their default.

#include "tarncore_global.h"

#include <QString>

class QAbstractSocket;

namespace tarl {

// True when the text is a decimal number (blanks around it and a sign allowed, also one past the
// int range) that is no TCP port. Text that is no number is not such a port: each service decides
// what that means for itself.
TARNCORE_EXPORT bool IsNumberOutsidePortRange(const QString& text);

// The port that an address "host:port" writes after its colon: the decimal number at the start
// of text, blanks before it allowed and anything after it (option texts follow it in some
// entries). Returns 0 when the text starts with no number. A number that is no port to connect
// to (0, or past 65535 however many digits it has) gives 0 too, and *refused then holds it as
// written.
TARNCORE_EXPORT int LeadingPort(const QString& text, QString* refused = nullptr);

// The one line a service logs for a refused port: "<what> <refused> refused (no TCP port), port
// <inForce> in force".
TARNCORE_EXPORT QString PortRefusal(const QString& what, const QString& refused, int inForce);

// Hands what was written to a connected socket in this same turn to the system, waiting at most
// msecs: a socket closed or aborted before its event loop turns again would drop it.
TARNCORE_EXPORT void SendWrittenBytes(QAbstractSocket* socket, int msecs);

} // namespace tarl
