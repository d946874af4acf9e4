// Modbus ASCII on a serial port. The generic code works on the binary form
// of a message (':' address function data LRC CR LF); on the line every byte
// from the address through the LRC travels as two hexadecimal digits.

#include "modbus/modbus_p.h"
#include "serial/serialline_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

using namespace tarl::modbusdetail;

namespace {

// Characters the receive side holds between select and recv; the line is
// read one character at a time, so this never fills.
constexpr int kAsciiReceiveBuffer = 512;

// The largest message in binary form: ':', address, the largest PDU (253),
// LRC, CR and LF. A reply of 125 registers takes 257 of these.
constexpr int kAsciiMaxMessage = 1 + 1 + 253 + 1 + 2;

// The serial record stays first because serialFree is handed the whole record and reads it as a
// modbus_serial_t. newContext zeroes the memory, so count starts at 0.
struct modbus_ascii_t {
    modbus_serial_t serial;
    uint8_t buffer[kAsciiReceiveBuffer];
    int count;
};

// Valid only for a context created with asciiBackend; the cast isn't checked.
modbus_ascii_t* record(modbus_t* ctx)
{
    return static_cast<modbus_ascii_t*>(ctx->backend_data);
}

int timeoutMs(const struct timeval& tv)
{
    return tarl::modbusdetail::timevalToMs(tv);
}

// Reads one character within timeoutMs: 1 read, 0 nothing in time (errno
// ETIMEDOUT), -1 an error of the port.
int readChar(modbus_t* ctx, uint8_t* c, int timeoutMs)
{
    const int ready = tarl::serialline::waitReadable(ctx->s, timeoutMs);
    if (ready < 0)
        return -1;
    if (ready == 0) {
        errno = ETIMEDOUT;
        return 0;
    }
    for (;;) {
        const ssize_t n = ::read(ctx->s, c, 1);
        if (n == 1)
            return 1;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        // The port was reported readable, yet read() gave nothing. That happens on a lost line as
        // well as on an idle one, so the line is asked before the result is called a time-out.
        if (tarl::serialline::lineLost(ctx->s)) {
            errno = EIO;
            return -1;
        }
        errno = ETIMEDOUT;
        return 0;
    }
}

// Accepts both letter cases, although asciiSend writes capitals only. Anything that isn't a
// hexadecimal digit gives 255, outside the digit range 0 to 15.
int hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 255;
}

int asciiSetSlave(modbus_t* ctx, int slave)
{
    return rtuSetSlave(ctx, slave);
}

// Address and quantity go out high byte first: addr 0x0102 becomes 0x01, 0x02. The result, 7, is
// the index at which further data or the LRC follows.
int asciiBuildRequestBasis(modbus_t* ctx, int function, int addr, int nb, uint8_t* req)
{
    req[0] = ':';
    req[1] = uint8_t(ctx->slave);
    req[2] = uint8_t(function);
    req[3] = uint8_t(addr >> 8);
    req[4] = uint8_t(addr & 0xFF);
    req[5] = uint8_t(nb >> 8);
    req[6] = uint8_t(nb & 0xFF);
    return 7;
}

int asciiBuildResponseBasis(const modbus_sft_t* sft, uint8_t* rsp)
{
    rsp[0] = ':';
    rsp[1] = uint8_t(sft->slave);
    rsp[2] = uint8_t(sft->function);
    return 3;
}

// ASCII frames carry no transaction id, hence the constant 0.
int asciiPrepareResponseTid(const uint8_t*, int* req_length)
{
    *req_length -= 3; // LRC, CR, LF
    return 0;
}

// Two's complement of the byte sum, so that the bytes and their LRC add up to 0 modulo 256. For 01
// 03 00 00 00 0A the sum is 0x0E and the LRC 0xF2; together they make 0x100.
uint8_t lrc8(const uint8_t* buffer, int length)
{
    uint8_t sum = 0;
    for (int i = 0; i < length; ++i)
        sum = uint8_t(sum + buffer[i]);
    return uint8_t(-sum);
}

// The colon at index 0 is left out of the LRC. The buffer of req needs room for three bytes beyond
// req_length.
int asciiSendMsgPre(uint8_t* req, int req_length)
{
    const uint8_t lrc = lrc8(req + 1, req_length - 1);
    req[req_length++] = lrc;
    req[req_length++] = '\r';
    req[req_length++] = '\n';
    return req_length;
}

// Expects the finished message from asciiSendMsgPre: the first byte and the last two are sent as
// they are, all between them as digit pairs, high digit first.
long asciiSend(modbus_t* ctx, const uint8_t* req, int req_length)
{
    if (ctx->s < 0) {
        errno = EBADF;
        return -1;
    }
    static const char digits[] = "0123456789ABCDEF";
    char text[2 * MODBUS_MAX_MESSAGE_LENGTH + 3];
    int n = 0;
    text[n++] = char(req[0]);
    for (int i = 1; i < req_length - 2; ++i) {
        text[n++] = digits[req[i] >> 4];
        text[n++] = digits[req[i] & 0x0F];
    }
    text[n++] = char(req[req_length - 2]);
    text[n++] = char(req[req_length - 1]);
    const long written = tarl::serialline::writeAll(ctx->s, text, n, timeoutMs(ctx->response_timeout));
    if (written < 0)
        return -1;
    // Turns the character count back into the binary length that the generic code compares with. A
    // 10-byte read request goes out as 1 + 2 * 7 + 2 = 17 characters, and (17 - 3) / 2 + 3 = 10.
    return (written - 3) / 2 + 3;
}

// Reads a character only when none is held, and keeps it for asciiRecv. The requested length is
// ignored, since the line is taken one character at a time.
int asciiSelect(modbus_t* ctx, const struct timeval* tv, int)
{
    modbus_ascii_t* a = record(ctx);
    if (a->count > 0)
        return a->count;
    if (ctx->s < 0) {
        errno = EBADF;
        return -1;
    }
    uint8_t c;
    const int rc = readChar(ctx, &c, tv ? timeoutMs(*tv) : -1);
    if (rc <= 0)
        return -1;
    a->buffer[a->count++] = c;
    return a->count;
}

// Delivers at most one binary byte per call, whatever length is asked for. Colon, CR and LF stand
// for themselves; any other character is the high digit of a pair.
long asciiRecv(modbus_t* ctx, uint8_t* rsp, int)
{
    modbus_ascii_t* a = record(ctx);
    if (a->count == 0)
        return 0;
    const uint8_t c = a->buffer[0];
    memmove(a->buffer, a->buffer + 1, size_t(--a->count));
    if (c == ':' || c == '\r' || c == '\n') {
        rsp[0] = c;
        return 1;
    }
    // The low digit is waited for with the byte time-out; when that is off
    // (0 s 0 µs), with the response time-out.
    const struct timeval& tv = (ctx->byte_timeout.tv_sec > 0 || ctx->byte_timeout.tv_usec > 0)
                                   ? ctx->byte_timeout
                                   : ctx->response_timeout;
    uint8_t low;
    // Reading straight from the port keeps the order, because asciiSelect adds a character only to
    // an empty buffer and that one has just been taken out.
    if (readChar(ctx, &low, timeoutMs(tv)) != 1)
        return 0;
    // The characters 'A' and '3' give 0xA0 | 0x03 = 0xA3.
    rsp[0] = uint8_t((hexValue(c) << 4) | hexValue(low));
    return 1;
}

} // namespace

namespace tarl {
namespace modbusdetail {

// Both places must be emptied: a character left in the buffer would be taken as the start of the
// next message.
int asciiDropInput(modbus_t* ctx)
{
    record(ctx)->count = 0;
    return serialDropInput(ctx);
}

} // namespace modbusdetail
} // namespace tarl

namespace {

// Unlike asciiDropInput, this also discards output not yet sent.
int asciiFlush(modbus_t* ctx)
{
    record(ctx)->count = 0;
    if (ctx->s < 0)
        return 1;
    return tcflush(ctx->s, TCIOFLUSH) == 0 ? 0 : 1;
}

// Returns the length of a good message, 0 for one to ignore, or -1 on a wrong LRC. The address is
// compared before the LRC, so a damaged message to another slave is ignored without an error.
int asciiCheckIntegrity(modbus_t* ctx, uint8_t* msg, int msg_length)
{
    if (msg[0] != ':') {
        if (ctx->debug)
            debugPrint("No leading colon\n");
        return 0;
    }
    const int slave = msg[1];
    if (slave != ctx->slave && slave != MODBUS_BROADCAST_ADDRESS) {
        if (ctx->debug)
            debugPrint("Request for slave %d ignored (not %d)\n", slave, ctx->slave);
        return 0;
    }
    // Address through LRC sum to 0.
    uint8_t sum = 0;
    for (int i = 1; i < msg_length - 2; ++i)
        sum = uint8_t(sum + msg[i]);
    if (sum == 0)
        return msg_length;
    if (ctx->debug)
        debugPrint("ERROR lcr received %0X != 0\n", unsigned(uint8_t(-sum)));
    if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_PROTOCOL)
        asciiFlush(ctx);
    // Set after the flush, since a failing tcflush would overwrite errno.
    errno = EMBBADCRC;
    return -1;
}

// The address is at index 1, behind the colon. A broadcast request has no single slave to compare
// with, so any address passes.
int asciiPreCheckConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int)
{
    if (req[1] != rsp[1] && req[1] != MODBUS_BROADCAST_ADDRESS) {
        if (ctx->debug)
            debugPrint("The responding slave %d isn't the requested slave %d\n", rsp[1], req[1]);
        errno = EMBBADSLAVE;
        return -1;
    }
    return 0;
}

// A character left from an earlier connection would make asciiSelect report input without looking
// at the new port.
int asciiConnect(modbus_t* ctx)
{
    record(ctx)->count = 0;
    return serialConnect(ctx, &record(ctx)->serial);
}

void asciiClose(modbus_t* ctx)
{
    serialClose(ctx, &record(ctx)->serial);
}

// Filled by position, so the order must follow modbus_backend_t. The header is colon and address
// (2), the checksum LRC, CR and LF (3).
const modbus_backend_t asciiBackend = {
    MODBUS_BACKEND_ASCII,
    2,
    3,
    kAsciiMaxMessage,
    asciiSetSlave,
    asciiBuildRequestBasis,
    asciiBuildResponseBasis,
    asciiPrepareResponseTid,
    asciiSendMsgPre,
    asciiSend,
    serialReceive,
    asciiRecv,
    asciiCheckIntegrity,
    asciiPreCheckConfirmation,
    asciiConnect,
    asciiClose,
    asciiFlush,
    asciiSelect,
    serialFree, // the serial record leads the ASCII record
};

static_assert(offsetof(modbus_ascii_t, serial) == 0, "serialFree takes the ASCII record for a serial one");

} // namespace

modbus_t* modbus_new_ascii(const char* device, int baud, char parity, int data_bit, int stop_bit)
{
    if (!device || *device == '\0') {
        debugPrint("The device string is empty\n");
        errno = EINVAL;
        return nullptr;
    }
    const unsigned char p = static_cast<unsigned char>(parity);
    if (p != 'N' && p != 'E' && p != 'O') {
        errno = EINVAL;
        return nullptr;
    }
    // The device name is copied, so the caller's string need not outlive the call. When the
    // context can't be had, the copy is still owned here and is freed; free accepts null if strdup
    // was what failed.
    char* copy = strdup(device);
    modbus_ascii_t* a = nullptr;
    modbus_t* ctx = copy ? newContext(&asciiBackend, a) : nullptr;
    if (!ctx) {
        free(copy);
        errno = ENOMEM;
        return nullptr;
    }
    a->serial.device = copy;
    a->serial.baud = baud;
    a->serial.parity = char(p);
    a->serial.data_bit = uint8_t(data_bit);
    a->serial.stop_bit = uint8_t(stop_bit);
    return ctx;
}

// Never succeeds: EINVAL for a null context or another back end, ENOTSUP for an ASCII one,
// whatever the mode.
int modbus_ascii_set_serial_mode(modbus_t* ctx, int)
{
    if (!ctx || ctx->backend->backend_type != MODBUS_BACKEND_ASCII) {
        errno = EINVAL;
        return -1;
    }
    if (ctx->debug)
        debugPrint("This function isn't supported on your platform\n");
    errno = ENOTSUP;
    return -1;
}
