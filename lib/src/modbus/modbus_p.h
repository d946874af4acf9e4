#pragma once

// Internals of the Modbus master: the context, the back-end descriptor the
// generic message code drives, and the operations the back ends share.

#include "modbus/tarnmodbus.h"

#include <sys/time.h>
#include <termios.h>

enum modbus_backend_type {
    MODBUS_BACKEND_RTU = 0,
    MODBUS_BACKEND_RTU_TCP = 1,
    MODBUS_BACKEND_TCP = 2,
    MODBUS_BACKEND_ASCII = 3
};

// Function codes the master sends.
enum { MODBUS_FC_READ_HOLDING_REGISTERS = 0x03, MODBUS_FC_WRITE_MULTIPLE_REGISTERS = 0x10 };

// Largest message any back end handles, in its binary form: the TCP header
// (7) and the largest PDU (253).
constexpr int MODBUS_MAX_MESSAGE_LENGTH = 260;

struct modbus_backend_t {
    unsigned int backend_type;
    int header_length;   // bytes in front of the function code
    int checksum_length; // bytes behind the data
    int max_adu_length;
    int (*set_slave)(modbus_t* ctx, int slave);
    int (*build_request_basis)(modbus_t* ctx, int function, int addr, int nb, uint8_t* req);
    int (*send_msg_pre)(uint8_t* req, int req_length);
    long (*send)(modbus_t* ctx, const uint8_t* req, int req_length);
    long (*recv)(modbus_t* ctx, uint8_t* rsp, int rsp_length);
    int (*check_integrity)(modbus_t* ctx, uint8_t* msg, int msg_length);
    int (*pre_check_confirmation)(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length);
    int (*connect)(modbus_t* ctx);
    void (*close)(modbus_t* ctx);
    int (*flush)(modbus_t* ctx);
    // Waits up to tv for input (tv null: without limit); 0 < result, or -1
    // with errno ETIMEDOUT when nothing came.
    int (*select)(modbus_t* ctx, const struct timeval* tv, int length_to_read);
    void (*free)(modbus_t* ctx);
};

struct _modbus {
    int slave;
    int s; // socket or port descriptor, -1 while closed
    int debug;
    int error_recovery;
    struct timeval response_timeout;
    struct timeval byte_timeout;
    const modbus_backend_t* backend;
    void* backend_data;
};

struct modbus_tcp_t {
    uint16_t t_id;
    int port;
    char ip[16];
};

struct modbus_serial_t {
    char* device;
    int baud;
    uint8_t data_bit;
    uint8_t stop_bit;
    char parity;
    struct termios old_tios;
};

namespace tarl {
namespace modbusdetail {

// Diagnostics of the master go to the standard error stream.
void debugPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void initCommon(modbus_t* ctx);
// Copies an address text into the 16-byte field of a TCP record. Returns
// false (and writes the reason) when it is empty or does not fit.
bool copyIp(modbus_tcp_t* tcp, const char* ip);

uint16_t crc16(const uint8_t* buffer, int length);

// RTU operations, shared with RTU over TCP.
int rtuSetSlave(modbus_t* ctx, int slave);
int rtuBuildRequestBasis(modbus_t* ctx, int function, int addr, int nb, uint8_t* req);
int rtuSendMsgPre(uint8_t* req, int req_length);
int rtuCheckIntegrity(modbus_t* ctx, uint8_t* msg, int msg_length);
int rtuPreCheckConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length);
int serialConnect(modbus_t* ctx, modbus_serial_t* serial);
void serialClose(modbus_t* ctx, modbus_serial_t* serial);
void serialFree(modbus_t* ctx);
int selectFd(modbus_t* ctx, const struct timeval* tv);

// TCP operations, shared with RTU over TCP.
long tcpSend(modbus_t* ctx, const uint8_t* req, int req_length);
long tcpRecv(modbus_t* ctx, uint8_t* rsp, int rsp_length);
int tcpConnect(modbus_t* ctx);
void tcpClose(modbus_t* ctx);
int tcpFlush(modbus_t* ctx);
int tcpSelect(modbus_t* ctx, const struct timeval* tv, int length_to_read);
void tcpFree(modbus_t* ctx);
// A context on a TCP link with the given back end (plain TCP or RTU frames over TCP).
modbus_t* newTcpContext(const char* ip, int port, const modbus_backend_t* backend);

} // namespace modbusdetail
} // namespace tarl
