#pragma once

// Internals of the Modbus master: the context, the back-end descriptor the
// generic message code drives, and the operations the back ends share.

#include "modbus/tarnmodbus.h"

class QByteArray;

#include <cerrno>
#include <cstdlib>
#include <sys/time.h>
#include <termios.h>

enum modbus_backend_type {
    MODBUS_BACKEND_RTU = 0,
    MODBUS_BACKEND_RTU_TCP = 1,
    MODBUS_BACKEND_TCP = 2,
    MODBUS_BACKEND_ASCII = 3
};

enum {
    MODBUS_FC_READ_COILS = 0x01,
    MODBUS_FC_READ_DISCRETE_INPUTS = 0x02,
    MODBUS_FC_READ_HOLDING_REGISTERS = 0x03,
    MODBUS_FC_READ_INPUT_REGISTERS = 0x04,
    MODBUS_FC_WRITE_SINGLE_COIL = 0x05,
    MODBUS_FC_WRITE_SINGLE_REGISTER = 0x06,
    MODBUS_FC_WRITE_MULTIPLE_COILS = 0x0F,
    MODBUS_FC_WRITE_MULTIPLE_REGISTERS = 0x10,
    MODBUS_FC_REPORT_SLAVE_ID = 0x11,
    MODBUS_FC_MASK_WRITE_REGISTER = 0x16,
    MODBUS_FC_WRITE_AND_READ_REGISTERS = 0x17
};

// A request (indication, slave side) or a reply (confirmation, master side).
enum modbus_msg_type { MSG_INDICATION, MSG_CONFIRMATION };

// What a reply repeats of its request.
struct modbus_sft_t {
    int slave;
    int function;
    int t_id;
};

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
    int (*build_response_basis)(const modbus_sft_t* sft, uint8_t* rsp);
    // Cuts the checksum off a received request and returns its transaction id.
    int (*prepare_response_tid)(const uint8_t* req, int* req_length);
    int (*send_msg_pre)(uint8_t* req, int req_length);
    long (*send)(modbus_t* ctx, const uint8_t* req, int req_length);
    int (*receive)(modbus_t* ctx, uint8_t* req); // one request, slave side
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
    // The slave ignored a request to another slave on a shared line; that
    // slave's reply comes next and is not a request.
    bool confirmation_to_ignore;
    struct timeval response_timeout;
    struct timeval byte_timeout;
    struct timeval indication_timeout;
    const modbus_backend_t* backend;
    void* backend_data;
};

struct modbus_tcp_t {
    uint16_t t_id;
    int port;
    char ip[16];
};

// TCP by node and service: names resolved at connect, IPv4 or IPv6. Its
// transaction id leads the record as in the TCP record, so the framing
// code serves both.
constexpr int kTcpPiNodeLength = 1025;   // NI_MAXHOST
constexpr int kTcpPiServiceLength = 32;  // a port number or a service name

struct modbus_tcp_pi_t {
    uint16_t t_id;
    char node[kTcpPiNodeLength];
    char service[kTcpPiServiceLength];
};

struct modbus_serial_t {
    char* device;
    int baud;
    uint8_t data_bit;
    uint8_t stop_bit;
    char parity;
    struct termios old_tios;
    int serial_mode;
    int rts;
    int rts_delay;
    void (*set_rts)(modbus_t* ctx, int on);
};

namespace tarl {
namespace modbusdetail {

// Diagnostics of the master go to the standard error stream.
void debugPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A time-out in whole milliseconds for poll(), rounded up. The interface takes up to
// 2^32 - 1 seconds; what poll() cannot hold waits as long as it can (about 24 days), never
// a wrapped, shorter or endless wait.
int timevalToMs(const struct timeval& tv);

void initCommon(modbus_t* ctx);

// A new context of the back end with its zeroed record, data; null (errno ENOMEM) when either
// cannot be had. The record is freed with the context by the back end's free.
template <typename Record> modbus_t* newContext(const modbus_backend_t* backend, Record*& data)
{
    auto* ctx = static_cast<modbus_t*>(calloc(1, sizeof(modbus_t)));
    data = static_cast<Record*>(calloc(1, sizeof(Record)));
    if (!ctx || !data) {
        free(ctx);
        free(data);
        data = nullptr;
        errno = ENOMEM;
        return nullptr;
    }
    initCommon(ctx);
    ctx->backend = backend;
    ctx->backend_data = data;
    return ctx;
}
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
int rtuBuildResponseBasis(const modbus_sft_t* sft, uint8_t* rsp);
int rtuPrepareResponseTid(const uint8_t* req, int* req_length);
// Slave-side receive of the serial back ends: drops the reply that follows
// an ignored request.
int serialReceive(modbus_t* ctx, uint8_t* req);
int serialConnect(modbus_t* ctx, modbus_serial_t* serial);
// Drops what the serial port has received and not yet been read; 0, or -1 with errno set.
int serialDropInput(modbus_t* ctx);
// The same for ASCII, whose back end also holds characters of its own.
int asciiDropInput(modbus_t* ctx);
void serialClose(modbus_t* ctx, modbus_serial_t* serial);
void serialFree(modbus_t* ctx);
int selectFd(modbus_t* ctx, const struct timeval* tv);

// One whole message read and checked by the back end: its length, 0 when
// the back end ignored it, or -1 with errno set.
int receiveMsg(modbus_t* ctx, uint8_t* msg, modbus_msg_type type);
// Adds the checksum and sends; the length sent, or -1 with errno set.
int sendMsg(modbus_t* ctx, uint8_t* msg, int msg_length);
int checkConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length);
// Reads the confirmation of the sent request req into rsp and checks it: the checked quantity, or -1.
int receiveConfirmation(modbus_t* ctx, const uint8_t* req, uint8_t* rsp);

// The decoders fed from bytes instead of a line, so that tests and fuzzers reach them without a
// peer: bytes are what the line delivers before it closes, read by the context's own back end
// (RTU, RTU over TCP, TCP or ASCII) exactly as from its port or socket. The context need not be
// connected; its descriptor is left as it was. Recovery acts on a line, so it is off while the
// bytes are read. Larger inputs than kMaxFedBytes are refused (-1, errno EMSGSIZE).
constexpr int kMaxFedBytes = 64 * 1024; // far beyond any message; bounds what is buffered for the read

// The reply to the request req (built by the back end, as sent) read from bytes and checked
// against it into rsp (MODBUS_MAX_ADU_LENGTH bytes): the quantity it confirms, or -1.
TARNLIB_EXPORT int confirmationFromBytes(modbus_t* ctx, const uint8_t* req, const QByteArray& bytes, uint8_t* rsp);
// One request read from bytes as modbus_receive reads it into req (MODBUS_MAX_ADU_LENGTH bytes):
// its length, 0 when it was for another slave (or the reply that follows one), or -1.
TARNLIB_EXPORT int indicationFromBytes(modbus_t* ctx, const QByteArray& bytes, uint8_t* req);

// TCP operations, shared with RTU over TCP.
int tcpReceive(modbus_t* ctx, uint8_t* req);
long tcpSend(modbus_t* ctx, const uint8_t* req, int req_length);
long tcpRecv(modbus_t* ctx, uint8_t* rsp, int rsp_length);
int tcpConnect(modbus_t* ctx);
// True when the connected socket s has itself as its peer. A connection to a port of this host
// on which nothing listens can be given that port as its own (simultaneous open): it then reads
// back what it sends, and a write's echo would confirm it with no device there.
bool connectedToItself(int s);
// Ends such a connection so that its port is free at once.
void closeConnectionToItself(int s);
void tcpClose(modbus_t* ctx);
int tcpFlush(modbus_t* ctx);
// Drops the input received so far and not yet read; the bytes dropped, or -1.
int tcpDropInput(modbus_t* ctx);
int tcpSelect(modbus_t* ctx, const struct timeval* tv, int length_to_read);
void tcpFree(modbus_t* ctx);
// Accepts a connection on the listening socket *s and makes it the context's socket.
int acceptOn(modbus_t* ctx, int* s);
int tcpPiConnect(modbus_t* ctx);
modbus_t* newTcpPiContext(const char* node, const char* service, const modbus_backend_t* backend);
bool isTcpPi(const modbus_t* ctx);
// A context on a TCP link with the given back end (plain TCP or RTU frames over TCP).
modbus_t* newTcpContext(const char* ip, int port, const modbus_backend_t* backend);

} // namespace modbusdetail
} // namespace tarl
