/*
 * Turns a typed port into a 16-bit number in three layers: parsePort decides, readPort adds the
 * error line, and readListenPort first lets the word "any" through as 0. A refusal leaves *port as
 * it was.
 */
#include "simport.h"

#include <cstdio>
#include <cstring>

namespace simcommon {

namespace {

constexpr unsigned long MaxPort = 65535;

} // namespace

bool parsePort(const char* text, std::uint16_t* port)
{
    if (!text || !*text)
        return false;
    // Wider than a port, so that 65536 is seen as too large instead of wrapping to 0.
    unsigned long value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + unsigned(*c - '0');
        // Stops before a long run of digits can overflow.
        if (value > MaxPort)
            return false;
    }
    if (value == 0)
        return false;
    *port = std::uint16_t(value);
    return true;
}

bool readPort(const char* program, const char* text, std::uint16_t* port)
{
    if (parsePort(text, port))
        return true;
    std::fprintf(stderr, "%s: bad port \"%s\": a TCP port is a number from 1 to 65535\n", program,
                 text ? text : "");
    return false;
}

bool readListenPort(const char* program, const char* text, std::uint16_t* port)
{
    if (text && std::strcmp(text, "any") == 0) {
        *port = 0;
        return true;
    }
    return readPort(program, text, port);
}

} // namespace simcommon
