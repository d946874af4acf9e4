#pragma once

// The contexts the Modbus fuzz entries read through: one per back end, never connected, for
// slave 1. The first input byte chooses the back end.

#include "modbus/tarnmodbus.h"

#include <cstdint>

namespace modbusfuzz {

enum Backend { RtuOverTcp, Tcp, Ascii, Rtu, BackendCount };

inline modbus_t* newContext(uint8_t selector)
{
    modbus_t* ctx = nullptr;
    switch (selector % BackendCount) {
    case RtuOverTcp:
        ctx = modbus_new_rtu_tcp("127.0.0.1", 502);
        break;
    case Tcp:
        ctx = modbus_new_tcp("127.0.0.1", 502);
        break;
    case Ascii:
        ctx = modbus_new_ascii("/dev/null", 9600, 'E', 7, 1);
        break;
    default:
        ctx = modbus_new_rtu("/dev/null", 9600, 'E', 8, 1);
        break;
    }
    if (ctx)
        modbus_set_slave(ctx, 1);
    return ctx;
}

} // namespace modbusfuzz
