// Modbus RTU on a serial port, and the RTU framing that RTU over TCP shares.

#include "modbus/modbus_p.h"
#include "serial/serialline_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <poll.h>
#include <unistd.h>

namespace tarl {
namespace modbusdetail {

// CRC-16 of Modbus (reflected polynomial 0xA001, start 0xFFFF), returned with
// the byte that goes first on the wire in the high half.
uint16_t crc16(const uint8_t* buffer, int length)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        // Each byte is folded into the low half and shifted out at the bottom; when a one leaves,
        // the polynomial is folded in. A length of zero leaves the start value 0xFFFF.
        crc ^= buffer[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    // For the bytes 01 03 00 00 00 0A the register ends as 0xCDC5 and 0xC5CD is returned. Sender
    // and checker can therefore both handle the result high byte first, though the CRC itself
    // travels low byte first.
    return uint16_t((crc << 8) | (crc >> 8));
}

int rtuSetSlave(modbus_t* ctx, int slave)
{
    // Address 0 is the broadcast and is allowed here. The stored value goes into requests and is
    // also the address rtuCheckIntegrity accepts; a refused one leaves the earlier address in
    // place.
    if (slave >= 0 && slave <= 247) {
        ctx->slave = slave;
        return 0;
    }
    errno = EINVAL;
    return -1;
}

// Writes the six bytes that requests share, words high byte first: slave 17, function 3, address
// 0x6B and quantity 3 give 11 03 00 6B 00 03. Longer requests append their data at the returned
// length, and the CRC is left to rtuSendMsgPre.
int rtuBuildRequestBasis(modbus_t* ctx, int function, int addr, int nb, uint8_t* req)
{
    req[0] = uint8_t(ctx->slave);
    req[1] = uint8_t(function);
    req[2] = uint8_t(addr >> 8);
    req[3] = uint8_t(addr & 0xFF);
    req[4] = uint8_t(nb >> 8);
    req[5] = uint8_t(nb & 0xFF);
    return 6;
}

int rtuBuildResponseBasis(const modbus_sft_t* sft, uint8_t* rsp)
{
    rsp[0] = uint8_t(sft->slave);
    rsp[1] = uint8_t(sft->function);
    return 2;
}

// Takes the CRC off the caller's length, so a request echoed as its own reply does not carry the
// old one along: an 8-byte write request becomes 6 bytes. RTU has no transaction id, hence the 0.
int rtuPrepareResponseTid(const uint8_t*, int* req_length)
{
    *req_length -= 2; // the CRC
    return 0;
}

// Appends the CRC in place, so the buffer needs two free bytes past req_length.
int rtuSendMsgPre(uint8_t* req, int req_length)
{
    const uint16_t crc = crc16(req, req_length);
    req[req_length++] = uint8_t(crc >> 8);
    req[req_length++] = uint8_t(crc & 0xFF);
    return req_length;
}

// Gives msg_length for a good frame, 0 for one addressed to another slave and -1 for a bad CRC.
// The message must hold at least the two CRC bytes. The address is judged first, so a frame for
// someone else is dropped without a CRC check or a flush.
int rtuCheckIntegrity(modbus_t* ctx, uint8_t* msg, int msg_length)
{
    const int slave = msg[0];
    if (slave != ctx->slave && slave != MODBUS_BROADCAST_ADDRESS) {
        if (ctx->debug)
            debugPrint("Request for slave %d ignored (not %d)\n", slave, ctx->slave);
        return 0;
    }
    const uint16_t calculated = crc16(msg, msg_length - 2);
    const uint16_t received = uint16_t((msg[msg_length - 2] << 8) | msg[msg_length - 1]);
    if (calculated == received)
        return msg_length;
    if (ctx->debug)
        debugPrint("ERROR CRC received %0X != CRC calculated %0X\n", received, calculated);
    // What is still in the line belongs to the broken frame; on TCP that is
    // the socket's pending input.
    if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_PROTOCOL)
        ctx->backend->flush(ctx);
    // Set after the flush, which may change errno itself.
    errno = EMBBADCRC;
    return -1;
}

int rtuPreCheckConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int)
{
    // A reply must repeat the address that was asked. A request sent to the broadcast address
    // accepts a reply from any slave.
    if (req[0] != rsp[0] && req[0] != MODBUS_BROADCAST_ADDRESS) {
        if (ctx->debug)
            debugPrint("The responding slave %d isn't the requested slave %d\n", rsp[0], req[0]);
        errno = EMBBADSLAVE;
        return -1;
    }
    return 0;
}

int serialConnect(modbus_t* ctx, modbus_serial_t* serial)
{
    if (ctx->debug)
        debugPrint("Opening %s at %d bauds (%c, %d, %d)\n", serial->device, serial->baud, serial->parity,
                   serial->data_bit, serial->stop_bit);
    serialline::LineSettings line;
    speed_t speed;
    line.baud = serial->baud;
    // Only the success of the lookup matters here. An unknown rate falls back to 9600 instead of
    // failing the connection, while the record keeps the rate that was asked for.
    if (!serialline::speedForBaud(serial->baud, &speed)) {
        if (ctx->debug)
            debugPrint("WARNING Unknown baud rate %d for %s (B9600 used)\n", serial->baud, serial->device);
        line.baud = 9600;
    }
    // Values outside the range are replaced, not refused: data bits other than 5 to 7 become 8,
    // and stop bits other than 1 become 2.
    line.dataBits = (serial->data_bit >= 5 && serial->data_bit <= 7) ? serial->data_bit : 8;
    line.stopBits = serial->stop_bit == 1 ? 1 : 2;
    line.parity = serial->parity;

    // The own descriptor goes first; otherwise a reconnect would find the line held by this same
    // context. If the open then fails, ctx->s stays at -1.
    if (ctx->s != -1)
        serialClose(ctx, serial);
    // A line is one link's: opened beside another, this context would set its speed and parity
    // under the other's frames and read the other's answers. A held line is refused (EBUSY)
    // before its settings are touched.
    const int fd = serialline::openLine(serial->device, O_RDWR, line, &serial->old_tios, true);
    if (fd < 0) {
        if (ctx->debug)
            debugPrint("ERROR Can't open the device %s (%s)\n", serial->device, strerror(errno));
        return -1;
    }
    ctx->s = fd;
    return 0;
}

void serialClose(modbus_t* ctx, modbus_serial_t* serial)
{
    // -1 marks a closed line, so closing twice does nothing the second time.
    if (ctx->s != -1) {
        serialline::closeLine(ctx->s, &serial->old_tios);
        ctx->s = -1;
    }
}

void serialFree(modbus_t* ctx)
{
    auto* serial = static_cast<modbus_serial_t*>(ctx->backend_data);
    if (serial) {
        // The line is closed before the record is freed, because closeLine still needs old_tios
        // from it.
        if (ctx->s != -1)
            serialClose(ctx, serial);
        free(serial->device);
    }
    free(ctx->backend_data);
    free(ctx);
}

// Waits until the descriptor has something to report; a null tv waits without limit. A hang-up
// also counts as ready, and the read that follows then meets the end of the input.
int selectFd(modbus_t* ctx, const struct timeval* tv)
{
    if (ctx->s < 0) {
        errno = EBADF;
        return -1;
    }
    const int ms = tv ? timevalToMs(*tv) : -1;
    struct pollfd p = {ctx->s, POLLIN, 0};
    for (;;) {
        const int rc = ::poll(&p, 1, ms);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return -1;
        if (rc == 0) {
            // poll leaves errno alone when time runs out, so the reason is set here.
            errno = ETIMEDOUT;
            return -1;
        }
        // poll reports a descriptor that is not open through revents with a positive count, not as
        // an error of its own.
        if (p.revents & POLLNVAL) {
            errno = EBADF;
            return -1;
        }
        return rc;
    }
}

int serialDropInput(modbus_t* ctx)
{
    // Only unread input is discarded; output still queued goes out, unlike in rtuFlush, which
    // drops both.
    return tcflush(ctx->s, TCIFLUSH);
}

} // namespace modbusdetail
} // namespace tarl

using namespace tarl::modbusdetail;

namespace {

int responseTimeoutMs(const modbus_t* ctx)
{
    return timevalToMs(ctx->response_timeout);
}

void sleepUs(int us)
{
    // The nanosecond part must stay below one second: 1500000 us becomes 1 s and 500000000 ns.
    struct timespec request = {us / 1000000, (us % 1000000) * 1000L};
    struct timespec remaining;
    // A signal ends the sleep early and leaves the rest in remaining, so the loop sleeps on for
    // just that rest.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

void ioctlRts(modbus_t* ctx, int on)
{
    int flags = 0;
    // The modem lines are read, one bit is changed and all are written back, so DTR and the others
    // keep their state. If they cannot be read, nothing is changed.
    if (ioctl(ctx->s, TIOCMGET, &flags) != 0)
        return;
    if (on)
        flags |= TIOCM_RTS;
    else
        flags &= ~TIOCM_RTS;
    ioctl(ctx->s, TIOCMSET, &flags);
}

long rtuSend(modbus_t* ctx, const uint8_t* req, int req_length)
{
    if (ctx->s < 0) {
        errno = EBADF;
        return -1;
    }
    auto* serial = static_cast<modbus_serial_t*>(ctx->backend_data);
    if (serial->rts == MODBUS_RTU_RTS_NONE)
        return tarl::serialline::writeAll(ctx->s, reinterpret_cast<const char*>(req), req_length,
                                          responseTimeoutMs(ctx));
    // A half-duplex driver is switched to send around the frame, and back
    // once the last character has left the line.
    serial->set_rts(ctx, serial->rts == MODBUS_RTU_RTS_UP);
    sleepUs(serial->rts_delay);
    const long rc = tarl::serialline::writeAll(ctx->s, reinterpret_cast<const char*>(req), req_length,
                                               responseTimeoutMs(ctx));
    // The write only queues the bytes. Without waiting here for them to leave, RTS would switch
    // while the frame is still going out and cut off its end.
    tcdrain(ctx->s);
    sleepUs(serial->rts_delay);
    // Runs whatever the write returned, so a failed one does not leave the driver holding the
    // line. With RTS up the calls are 1 before the frame and 0 after; with RTS down, 0 and then 1.
    serial->set_rts(ctx, serial->rts != MODBUS_RTU_RTS_UP);
    return rc;
}

long rtuRecv(modbus_t* ctx, uint8_t* rsp, int rsp_length)
{
    for (;;) {
        const ssize_t n = ::read(ctx->s, rsp, size_t(rsp_length));
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing to read on a non-blocking descriptor comes back as 0 with ETIMEDOUT; a closed
        // line also gives 0 but leaves errno as it was.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            errno = ETIMEDOUT;
            return 0;
        }
        return long(n);
    }
}

int rtuFlush(modbus_t* ctx)
{
    return tcflush(ctx->s, TCIOFLUSH);
}

int rtuConnect(modbus_t* ctx)
{
    return serialConnect(ctx, static_cast<modbus_serial_t*>(ctx->backend_data));
}

void rtuClose(modbus_t* ctx)
{
    serialClose(ctx, static_cast<modbus_serial_t*>(ctx->backend_data));
}

int rtuSelect(modbus_t* ctx, const struct timeval* tv, int)
{
    return selectFd(ctx, tv);
}

// The entries are matched by position, so their order must follow modbus_backend_t. The numbers
// are the header length (the address byte), the checksum length (the CRC) and the longest RTU
// frame.
const modbus_backend_t rtuBackend = {
    MODBUS_BACKEND_RTU,
    1,
    2,
    256,
    rtuSetSlave,
    rtuBuildRequestBasis,
    rtuBuildResponseBasis,
    rtuPrepareResponseTid,
    rtuSendMsgPre,
    rtuSend,
    serialReceive,
    rtuRecv,
    rtuCheckIntegrity,
    rtuPreCheckConfirmation,
    rtuConnect,
    rtuClose,
    rtuFlush,
    rtuSelect,
    serialFree,
};

} // namespace

// Only builds the context; the port is not opened until connect.
modbus_t* modbus_new_rtu(const char* device, int baud, char parity, int data_bit, int stop_bit)
{
    if (!device || *device == '\0') {
        debugPrint("The device string is empty\n");
        errno = EINVAL;
        return nullptr;
    }
    if (baud == 0) {
        debugPrint("The baud rate value must not be zero\n");
        errno = EINVAL;
        return nullptr;
    }
    if (parity != 'N' && parity != 'E' && parity != 'O') {
        errno = EINVAL;
        return nullptr;
    }
    char* copy = strdup(device);
    modbus_serial_t* serial = nullptr;
    // The context is tried only when the string was copied, so one check covers both failures, and
    // freeing a null copy is harmless.
    modbus_t* ctx = copy ? newContext(&rtuBackend, serial) : nullptr;
    if (!ctx) {
        free(copy);
        errno = ENOMEM;
        return nullptr;
    }
    serial->device = copy;
    serial->baud = baud;
    serial->parity = parity;
    serial->data_bit = uint8_t(data_bit);
    serial->stop_bit = uint8_t(stop_bit);
    serial->serial_mode = MODBUS_RTU_RS232;
    serial->rts = MODBUS_RTU_RTS_NONE;
    serial->set_rts = ioctlRts;
    // The driver switches after one character time (start, data, parity, stop bits).
    const int bits = 1 + data_bit + (parity == 'N' ? 0 : 1) + stop_bit;
    // At 9600 baud with 8 data bits, no parity and 1 stop bit this is 10 bits, or 1041 us; with
    // parity 11 bits, or 1145 us.
    serial->rts_delay = baud > 0 ? int(1000000LL * bits / baud) : 0;
    return ctx;
}

namespace {

// Guards the functions below: backend_data may be read as a serial record only when the back end
// is RTU itself. RTU over TCP is refused too.
modbus_serial_t* rtuRecord(modbus_t* ctx)
{
    if (!ctx || ctx->backend->backend_type != MODBUS_BACKEND_RTU) {
        errno = EINVAL;
        return nullptr;
    }
    return static_cast<modbus_serial_t*>(ctx->backend_data);
}

} // namespace

int modbus_rtu_set_serial_mode(modbus_t* ctx, int mode)
{
    modbus_serial_t* serial = rtuRecord(ctx);
    if (!serial)
        return -1;
    if (mode != MODBUS_RTU_RS232 && mode != MODBUS_RTU_RS485) {
        errno = EINVAL;
        return -1;
    }
    if (mode == serial->serial_mode)
        return 0;
    // The line driver's mode is a setting of the port itself.
    struct serial_rs485 rs485;
    memset(&rs485, 0, sizeof rs485);
    if (mode == MODBUS_RTU_RS485)
        rs485.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    // Needs an open port. On failure the recorded mode stays as it was, in step with the port.
    if (ioctl(ctx->s, TIOCSRS485, &rs485) < 0)
        return -1;
    serial->serial_mode = mode;
    return 0;
}

int modbus_rtu_get_serial_mode(modbus_t* ctx)
{
    modbus_serial_t* serial = rtuRecord(ctx);
    return serial ? serial->serial_mode : -1;
}

int modbus_rtu_set_rts(modbus_t* ctx, int mode)
{
    modbus_serial_t* serial = rtuRecord(ctx);
    if (!serial)
        return -1;
    if (mode != MODBUS_RTU_RTS_NONE && mode != MODBUS_RTU_RTS_UP && mode != MODBUS_RTU_RTS_DOWN) {
        errno = EINVAL;
        return -1;
    }
    // Kept even while the port is closed, since rtuSend looks at it for each frame.
    serial->rts = mode;
    if (mode != MODBUS_RTU_RTS_NONE && ctx->s != -1)
        serial->set_rts(ctx, mode != MODBUS_RTU_RTS_UP); // receiving until a frame goes out
    return 0;
}

int modbus_rtu_get_rts(modbus_t* ctx)
{
    modbus_serial_t* serial = rtuRecord(ctx);
    return serial ? serial->rts : -1;
}

int modbus_rtu_set_custom_rts(modbus_t* ctx, void (*set_rts)(modbus_t* ctx, int on))
{
    modbus_serial_t* serial = rtuRecord(ctx);
    if (!serial)
        return -1;
    // Null brings the default back, so rtuSend can call set_rts without a check.
    serial->set_rts = set_rts ? set_rts : ioctlRts;
    return 0;
}

int modbus_rtu_set_rts_delay(modbus_t* ctx, int us)
{
    modbus_serial_t* serial = rtuRecord(ctx);
    if (!serial)
        return -1;
    if (us < 0) {
        errno = EINVAL;
        return -1;
    }
    // Replaces the character time worked out in modbus_new_rtu; 0 removes both waits around a
    // frame.
    serial->rts_delay = us;
    return 0;
}

// Negative delays are refused when set, so -1 can only mean a wrong context.
int modbus_rtu_get_rts_delay(modbus_t* ctx)
{
    modbus_serial_t* serial = rtuRecord(ctx);
    return serial ? serial->rts_delay : -1;
}
