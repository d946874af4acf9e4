#pragma once

// Reading a TCP port from a simulator program's command line.
//
// A port is typed as decimal digits and lies in 1 to 65535. Anything else (a sign, a letter, 0, a
// number past 65535) is refused with one line on standard error that names the program and the text
// as typed, and the program ends with BadUsageExit before it opens anything: a value cut to 16 bits
// or read as 0 would otherwise start it on a port nobody asked for.

#include <cstdint>

namespace simcommon {

// Exit code of a program started with a bad argument.
constexpr int BadUsageExit = 2;

// The port the text names, or false (and *port untouched) when it names none.
bool parsePort(const char* text, std::uint16_t* port);

// parsePort, writing "<program>: bad port "<text>": ..." to standard error when it fails.
bool readPort(const char* program, const char* text, std::uint16_t* port);

// readPort for a program that can also listen on a free port of the system's choice: "any" gives
// *port 0, and the program prints the port it got.
bool readListenPort(const char* program, const char* text, std::uint16_t* port);

} // namespace simcommon
