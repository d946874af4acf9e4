#pragma once

// The Modbus library the plug-ins call: every function of libmodbus 3.1,
// master and slave side, under the same names and with the same meanings,
// and two back ends of our own beside RTU, TCP and TCP by node and service:
// RTU frames over TCP (modbus_new_rtu_tcp) and Modbus ASCII on a serial port
// (modbus_new_ascii).
//
// This is not libmodbus and must not be mixed with its header in one unit.
// The functions have C++ linkage, so their symbols never collide with the C
// library of the same names should both end up in one process.

#include "tarnlib_global.h"

#include <cstdint>

typedef struct _modbus modbus_t;

#define MODBUS_BROADCAST_ADDRESS 0
#define MODBUS_TCP_SLAVE 0xFF

// Protocol limits: a PDU is at most 253 bytes, so a read reply holds at most
// 2000 bits or 125 registers and a write request 1968 bits or 123 registers.
#define MODBUS_MAX_READ_BITS 2000
#define MODBUS_MAX_WRITE_BITS 1968
#define MODBUS_MAX_READ_REGISTERS 125
#define MODBUS_MAX_WRITE_REGISTERS 123
#define MODBUS_MAX_WR_WRITE_REGISTERS 121
#define MODBUS_MAX_WR_READ_REGISTERS 125
#define MODBUS_MAX_PDU_LENGTH 253
#define MODBUS_MAX_ADU_LENGTH 260
#define MODBUS_RTU_MAX_ADU_LENGTH 256
#define MODBUS_TCP_MAX_ADU_LENGTH 260
#define MODBUS_TCP_DEFAULT_PORT 502

#define MODBUS_RTU_RS232 0
#define MODBUS_RTU_RS485 1
#define MODBUS_RTU_RTS_NONE 0
#define MODBUS_RTU_RTS_UP 1
#define MODBUS_RTU_RTS_DOWN 2

#ifndef ON
#define ON 1
#endif
#ifndef OFF
#define OFF 0
#endif

#define MODBUS_GET_HIGH_BYTE(data) (((data) >> 8) & 0xFF)
#define MODBUS_GET_LOW_BYTE(data) ((data)&0xFF)
#define MODBUS_GET_INT32_FROM_INT16(tab_int16, index) ((tab_int16[(index)] << 16) + tab_int16[(index) + 1])
#define MODBUS_GET_INT16_FROM_INT8(tab_int8, index) ((tab_int8[(index)] << 8) + tab_int8[(index) + 1])
#define MODBUS_SET_INT16_TO_INT8(tab_int8, index, value)                                                     \
    do {                                                                                                     \
        tab_int8[(index)] = (value) >> 8;                                                                    \
        tab_int8[(index) + 1] = (value)&0xFF;                                                                \
    } while (0)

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

// The register file a slave serves: each table starts at its start address.
typedef struct _modbus_mapping_t {
    int nb_bits;
    int start_bits;
    int nb_input_bits;
    int start_input_bits;
    int nb_input_registers;
    int start_input_registers;
    int nb_registers;
    int start_registers;
    uint8_t* tab_bits;
    uint8_t* tab_input_bits;
    uint16_t* tab_input_registers;
    uint16_t* tab_registers;
} modbus_mapping_t;

// Contexts. Each returns null with errno EINVAL for bad arguments.
TARNLIB_EXPORT modbus_t* modbus_new_rtu(const char* device, int baud, char parity, int data_bit,
                                        int stop_bit);
TARNLIB_EXPORT modbus_t* modbus_new_tcp(const char* ip, int port);
TARNLIB_EXPORT modbus_t* modbus_new_tcp_pi(const char* node, const char* service);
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
TARNLIB_EXPORT int modbus_set_socket(modbus_t* ctx, int s);
TARNLIB_EXPORT int modbus_get_socket(modbus_t* ctx);
TARNLIB_EXPORT int modbus_get_header_length(modbus_t* ctx);
TARNLIB_EXPORT int modbus_get_response_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec);
TARNLIB_EXPORT int modbus_set_response_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec);
TARNLIB_EXPORT int modbus_get_byte_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec);
TARNLIB_EXPORT int modbus_set_byte_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec);
// How long a slave waits for a request; 0 s 0 µs waits without limit (the default).
TARNLIB_EXPORT int modbus_get_indication_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec);
TARNLIB_EXPORT int modbus_set_indication_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec);
TARNLIB_EXPORT int modbus_set_debug(modbus_t* ctx, int flag);
TARNLIB_EXPORT const char* modbus_strerror(int errnum);

// Master requests. Each waits for the slave's answer within the context's
// response time-out and returns the number of bits or registers read or
// written (1 for the single writes), or -1 with errno set.
TARNLIB_EXPORT int modbus_read_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest);
TARNLIB_EXPORT int modbus_read_input_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest);
TARNLIB_EXPORT int modbus_read_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest);
TARNLIB_EXPORT int modbus_read_input_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest);
TARNLIB_EXPORT int modbus_write_bit(modbus_t* ctx, int coil_addr, int status);
TARNLIB_EXPORT int modbus_write_register(modbus_t* ctx, int reg_addr, const uint16_t value);
TARNLIB_EXPORT int modbus_write_bits(modbus_t* ctx, int addr, int nb, const uint8_t* data);
TARNLIB_EXPORT int modbus_write_registers(modbus_t* ctx, int addr, int nb, const uint16_t* data);
TARNLIB_EXPORT int modbus_mask_write_register(modbus_t* ctx, int addr, uint16_t and_mask, uint16_t or_mask);
TARNLIB_EXPORT int modbus_write_and_read_registers(modbus_t* ctx, int write_addr, int write_nb,
                                                   const uint16_t* src, int read_addr, int read_nb,
                                                   uint16_t* dest);
// Returns the byte count of the reply; at most max_dest bytes are copied.
TARNLIB_EXPORT int modbus_report_slave_id(modbus_t* ctx, int max_dest, uint8_t* dest);

// A request given as slave address, function code and data; the back end
// adds its header and checksum. The reply is read with
// modbus_receive_confirmation into a buffer of MODBUS_MAX_ADU_LENGTH bytes.
TARNLIB_EXPORT int modbus_send_raw_request(modbus_t* ctx, const uint8_t* raw_req, int raw_req_length);
TARNLIB_EXPORT int modbus_receive_confirmation(modbus_t* ctx, uint8_t* rsp);

// Slave side. modbus_receive reads one request into a buffer of
// MODBUS_MAX_ADU_LENGTH bytes and returns its length, 0 for a request to
// another slave (ignored), or -1. modbus_reply answers it from the mapping.
TARNLIB_EXPORT modbus_mapping_t* modbus_mapping_new_start_address(
    unsigned int start_bits, unsigned int nb_bits, unsigned int start_input_bits, unsigned int nb_input_bits,
    unsigned int start_registers, unsigned int nb_registers, unsigned int start_input_registers,
    unsigned int nb_input_registers);
TARNLIB_EXPORT modbus_mapping_t* modbus_mapping_new(int nb_bits, int nb_input_bits, int nb_registers,
                                                    int nb_input_registers);
TARNLIB_EXPORT void modbus_mapping_free(modbus_mapping_t* mb_mapping);
TARNLIB_EXPORT int modbus_receive(modbus_t* ctx, uint8_t* req);
TARNLIB_EXPORT int modbus_reply(modbus_t* ctx, const uint8_t* req, int req_length,
                                modbus_mapping_t* mb_mapping);
TARNLIB_EXPORT int modbus_reply_exception(modbus_t* ctx, const uint8_t* req, unsigned int exception_code);

// TCP slave: a listening socket on the context's address (or node and
// service), and the accepted connection made the context's socket.
TARNLIB_EXPORT int modbus_tcp_listen(modbus_t* ctx, int nb_connection);
TARNLIB_EXPORT int modbus_tcp_accept(modbus_t* ctx, int* s);
TARNLIB_EXPORT int modbus_tcp_pi_listen(modbus_t* ctx, int nb_connection);
TARNLIB_EXPORT int modbus_tcp_pi_accept(modbus_t* ctx, int* s);

// Serial line settings of an RTU context.
TARNLIB_EXPORT int modbus_rtu_set_serial_mode(modbus_t* ctx, int mode);
TARNLIB_EXPORT int modbus_rtu_get_serial_mode(modbus_t* ctx);
TARNLIB_EXPORT int modbus_rtu_set_rts(modbus_t* ctx, int mode);
TARNLIB_EXPORT int modbus_rtu_get_rts(modbus_t* ctx);
TARNLIB_EXPORT int modbus_rtu_set_custom_rts(modbus_t* ctx, void (*set_rts)(modbus_t* ctx, int on));
TARNLIB_EXPORT int modbus_rtu_set_rts_delay(modbus_t* ctx, int us);
TARNLIB_EXPORT int modbus_rtu_get_rts_delay(modbus_t* ctx);

// Bits packed in bytes and floats in two registers.
TARNLIB_EXPORT void modbus_set_bits_from_byte(uint8_t* dest, int idx, const uint8_t value);
TARNLIB_EXPORT void modbus_set_bits_from_bytes(uint8_t* dest, int idx, unsigned int nb_bits,
                                               const uint8_t* tab_byte);
TARNLIB_EXPORT uint8_t modbus_get_byte_from_bits(const uint8_t* src, int idx, unsigned int nb_bits);
TARNLIB_EXPORT float modbus_get_float(const uint16_t* src);
TARNLIB_EXPORT float modbus_get_float_abcd(const uint16_t* src);
TARNLIB_EXPORT float modbus_get_float_dcba(const uint16_t* src);
TARNLIB_EXPORT float modbus_get_float_badc(const uint16_t* src);
TARNLIB_EXPORT float modbus_get_float_cdab(const uint16_t* src);
TARNLIB_EXPORT void modbus_set_float(float f, uint16_t* dest);
TARNLIB_EXPORT void modbus_set_float_abcd(float f, uint16_t* dest);
TARNLIB_EXPORT void modbus_set_float_dcba(float f, uint16_t* dest);
TARNLIB_EXPORT void modbus_set_float_badc(float f, uint16_t* dest);
TARNLIB_EXPORT void modbus_set_float_cdab(float f, uint16_t* dest);
