#pragma once

// The Modbus master the plug-ins call: the client functions of libmodbus 3.1
// under the same names and with the same meanings, and two back ends of our
// own beside RTU and TCP: RTU frames over TCP (modbus_new_rtu_tcp) and Modbus
// ASCII on a serial port (modbus_new_ascii).
//
// This is not libmodbus and must not be mixed with its header in one unit.
// The functions have C++ linkage, so their symbols never collide with the C
// library of the same names should both end up in one process.

#include "tarnlib_global.h"

#include <cstdint>

typedef struct _modbus modbus_t;

#define MODBUS_BROADCAST_ADDRESS 0
#define MODBUS_TCP_SLAVE 0xFF

#define MODBUS_MAX_READ_REGISTERS 125
#define MODBUS_MAX_WRITE_REGISTERS 123

#define MODBUS_ERROR_RECOVERY_NONE 0
#define MODBUS_ERROR_RECOVERY_LINK (1 << 1)
#define MODBUS_ERROR_RECOVERY_PROTOCOL (1 << 2)

// Modbus exception codes a slave may answer with.
#define MODBUS_EXCEPTION_ILLEGAL_FUNCTION 0x01
#define MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS 0x02
#define MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE 0x03
#define MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE 0x04
#define MODBUS_EXCEPTION_ACKNOWLEDGE 0x05
#define MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY 0x06
#define MODBUS_EXCEPTION_NEGATIVE_ACKNOWLEDGE 0x07
#define MODBUS_EXCEPTION_MEMORY_PARITY 0x08
#define MODBUS_EXCEPTION_NOT_DEFINED 0x09
#define MODBUS_EXCEPTION_GATEWAY_PATH 0x0A
#define MODBUS_EXCEPTION_GATEWAY_TARGET 0x0B
#define MODBUS_EXCEPTION_MAX 0x0C

// errno values beyond the system's, the same numbers as libmodbus uses.
#define MODBUS_ENOBASE 112345678
#define EMBXILFUN (MODBUS_ENOBASE + MODBUS_EXCEPTION_ILLEGAL_FUNCTION)
#define EMBXILADD (MODBUS_ENOBASE + MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS)
#define EMBXILVAL (MODBUS_ENOBASE + MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE)
#define EMBXSFAIL (MODBUS_ENOBASE + MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE)
#define EMBXACK (MODBUS_ENOBASE + MODBUS_EXCEPTION_ACKNOWLEDGE)
#define EMBXSBUSY (MODBUS_ENOBASE + MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY)
#define EMBXNACK (MODBUS_ENOBASE + MODBUS_EXCEPTION_NEGATIVE_ACKNOWLEDGE)
#define EMBXMEMPAR (MODBUS_ENOBASE + MODBUS_EXCEPTION_MEMORY_PARITY)
#define EMBXGPATH (MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_PATH)
#define EMBXGTAR (MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET)
#define EMBBADCRC (EMBXGTAR + 1)
#define EMBBADDATA (EMBXGTAR + 2)
#define EMBBADEXC (EMBXGTAR + 3)
#define EMBUNKEXC (EMBXGTAR + 4)
#define EMBMDATA (EMBXGTAR + 5)
#define EMBBADSLAVE (EMBXGTAR + 6)

// Contexts. Each returns null with errno EINVAL for bad arguments.
TARNLIB_EXPORT modbus_t* modbus_new_rtu(const char* device, int baud, char parity, int data_bit,
                                        int stop_bit);
TARNLIB_EXPORT modbus_t* modbus_new_tcp(const char* ip, int port);
TARNLIB_EXPORT modbus_t* modbus_new_rtu_tcp(const char* ip, int port);
TARNLIB_EXPORT modbus_t* modbus_new_ascii(const char* device, int baud, char parity, int data_bit,
                                          int stop_bit);
TARNLIB_EXPORT int modbus_ascii_set_serial_mode(modbus_t* ctx, int mode);

TARNLIB_EXPORT int modbus_connect(modbus_t* ctx);
TARNLIB_EXPORT void modbus_close(modbus_t* ctx);
TARNLIB_EXPORT void modbus_free(modbus_t* ctx);
TARNLIB_EXPORT int modbus_flush(modbus_t* ctx);

TARNLIB_EXPORT int modbus_set_slave(modbus_t* ctx, int slave);
TARNLIB_EXPORT int modbus_get_slave(modbus_t* ctx);
TARNLIB_EXPORT int modbus_set_error_recovery(modbus_t* ctx, int error_recovery);
TARNLIB_EXPORT int modbus_get_socket(modbus_t* ctx);
TARNLIB_EXPORT int modbus_get_response_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec);
TARNLIB_EXPORT int modbus_set_response_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec);
TARNLIB_EXPORT int modbus_get_byte_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec);
TARNLIB_EXPORT int modbus_set_byte_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec);
TARNLIB_EXPORT int modbus_set_debug(modbus_t* ctx, int flag);
TARNLIB_EXPORT const char* modbus_strerror(int errnum);

// Function 3 and function 16. Both wait for the slave's answer within the
// context's response time-out and return the number of registers, or -1
// with errno set.
TARNLIB_EXPORT int modbus_read_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest);
TARNLIB_EXPORT int modbus_write_registers(modbus_t* ctx, int addr, int nb, const uint16_t* data);
