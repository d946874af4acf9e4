// The generic half of the Modbus master: contexts, framing of requests,
// assembly of replies and their checks. The back ends supply the wire.

#include "modbus/modbus_p.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

using namespace tarl::modbusdetail;

namespace tarl {
namespace modbusdetail {

void debugPrint(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
}

void initCommon(modbus_t* ctx)
{
    ctx->slave = -1;
    ctx->s = -1;
    ctx->debug = 0;
    ctx->error_recovery = MODBUS_ERROR_RECOVERY_NONE;
    ctx->response_timeout.tv_sec = 0;
    ctx->response_timeout.tv_usec = 500000;
    ctx->byte_timeout.tv_sec = 0;
    ctx->byte_timeout.tv_usec = 500000;
    ctx->indication_timeout.tv_sec = 0;
    ctx->indication_timeout.tv_usec = 0;
    ctx->confirmation_to_ignore = false;
}

int timevalToMs(const struct timeval& tv)
{
    const long long ms = (long long)(tv.tv_sec) * 1000 + (tv.tv_usec + 999) / 1000;
    if (ms <= 0)
        return 0;
    return ms > INT_MAX ? INT_MAX : int(ms);
}

bool copyIp(modbus_tcp_t* tcp, const char* ip)
{
    const size_t length = strlen(ip);
    const size_t field = sizeof tcp->ip;
    memcpy(tcp->ip, ip, length < field ? length : field - 1);
    tcp->ip[length < field ? length : field - 1] = '\0';
    if (length == 0) {
        debugPrint("The IP string is empty\n");
        return false;
    }
    if (length >= field) {
        debugPrint("The IP string has been truncated\n");
        return false;
    }
    return true;
}

} // namespace modbusdetail
} // namespace tarl

namespace {

enum Step { StepFunction, StepMeta, StepData };

void errorPrint(modbus_t* ctx, const char* context)
{
    if (ctx->debug) {
        debugPrint("ERROR %s", modbus_strerror(errno));
        if (context)
            debugPrint(": %s\n", context);
        else
            debugPrint("\n");
    }
}

void sleepResponseTimeout(modbus_t* ctx)
{
    struct timespec request;
    request.tv_sec = ctx->response_timeout.tv_sec;
    request.tv_nsec = ctx->response_timeout.tv_usec * 1000;
    struct timespec remaining;
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

bool timeoutSet(const struct timeval& tv)
{
    return tv.tv_sec > 0 || tv.tv_usec > 0;
}

// Bytes that follow the function code before the length of the data is known.
int metaLengthAfterFunction(int function, modbus_msg_type type)
{
    if (type == MSG_INDICATION) {
        if (function <= MODBUS_FC_WRITE_SINGLE_REGISTER)
            return 4; // address and quantity or value
        if (function == MODBUS_FC_WRITE_MULTIPLE_COILS || function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS)
            return 5; // address, quantity, byte count
        if (function == MODBUS_FC_MASK_WRITE_REGISTER)
            return 6; // address, and mask, or mask
        if (function == MODBUS_FC_WRITE_AND_READ_REGISTERS)
            return 9; // read address and quantity, write address and quantity, byte count
        return 0;     // report slave id and functions without data
    }
    if (function <= MODBUS_FC_READ_INPUT_REGISTERS)
        return 1; // byte count of a read
    if (function == MODBUS_FC_WRITE_SINGLE_COIL || function == MODBUS_FC_WRITE_SINGLE_REGISTER ||
        function == MODBUS_FC_WRITE_MULTIPLE_COILS || function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS)
        return 4; // echoed address and value or quantity
    if (function == MODBUS_FC_MASK_WRITE_REGISTER)
        return 6; // echoed mask write
    return 1;     // exception code, or the byte count of the other reads
}

int dataLengthAfterMeta(const modbus_t* ctx, const uint8_t* msg, modbus_msg_type type)
{
    const int offset = ctx->backend->header_length;
    const int function = msg[offset];
    int length = 0;
    if (type == MSG_INDICATION) {
        if (function == MODBUS_FC_WRITE_MULTIPLE_COILS || function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS)
            length = msg[offset + 5];
        else if (function == MODBUS_FC_WRITE_AND_READ_REGISTERS)
            length = msg[offset + 9];
    }
    else if (function <= MODBUS_FC_READ_INPUT_REGISTERS || function == MODBUS_FC_REPORT_SLAVE_ID ||
             function == MODBUS_FC_WRITE_AND_READ_REGISTERS) {
        length = msg[offset + 1];
    }
    return length + ctx->backend->checksum_length;
}

// Bytes after the function code that a write's reply repeats of its request: address and value
// of a single write, the address of a multiple write (its quantity is checked with the reads'),
// address and both masks of a mask write; 0 for the other functions.
int echoedWriteBytes(int function)
{
    switch (function) {
    case MODBUS_FC_WRITE_SINGLE_COIL:
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
        return 4;
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        return 2;
    case MODBUS_FC_MASK_WRITE_REGISTER:
        return 6;
    default:
        return 0;
    }
}

// Length of the reply a request asks for, or -1 where only the reply's own
// byte count tells (report slave id).
int responseLengthFromRequest(const modbus_t* ctx, const uint8_t* req)
{
    const int offset = ctx->backend->header_length;
    const int nb = (req[offset + 3] << 8) | req[offset + 4];
    int length;
    switch (req[offset]) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        length = 2 + nb / 8 + ((nb % 8) ? 1 : 0);
        break;
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
        length = 2 + 2 * nb;
        break;
    case MODBUS_FC_REPORT_SLAVE_ID:
        return -1;
    case MODBUS_FC_MASK_WRITE_REGISTER:
        length = 7;
        break;
    default:
        length = 5; // function, address, quantity or value
    }
    return offset + length + ctx->backend->checksum_length;
}

} // namespace

namespace tarl {
namespace modbusdetail {

int sendMsg(modbus_t* ctx, uint8_t* msg, int msg_length)
{
    msg_length = ctx->backend->send_msg_pre(msg, msg_length);
    if (ctx->debug) {
        for (int i = 0; i < msg_length; ++i)
            debugPrint("[%.2X]", msg[i]);
        debugPrint("\n");
    }

    long rc = ctx->backend->send(ctx, msg, msg_length);
    if (rc == -1) {
        errorPrint(ctx, nullptr);
        if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_LINK) {
            // One reconnection and one more try; a line that stays down is
            // the caller's to handle, never a loop without end here.
            const int saved = errno;
            if (errno == EBADF || errno == ECONNRESET || errno == EPIPE) {
                modbus_close(ctx);
                sleepResponseTimeout(ctx);
                if (modbus_connect(ctx) != -1)
                    rc = ctx->backend->send(ctx, msg, msg_length);
            }
            else {
                sleepResponseTimeout(ctx);
                modbus_flush(ctx);
            }
            if (rc == -1)
                errno = saved;
        }
    }
    if (rc > 0 && rc != msg_length) {
        errno = EMBBADDATA;
        return -1;
    }
    return int(rc);
}

// Reads one message: the header and function code first, then what the
// function code says follows, then the data and the checksum. Returns what
// the back end's integrity check makes of it.
int receiveMsg(modbus_t* ctx, uint8_t* msg, modbus_msg_type type)
{
    if (ctx->debug)
        debugPrint(type == MSG_INDICATION ? "Waiting for an indication...\n" : "Waiting for a confirmation...\n");

    const modbus_backend_t* be = ctx->backend;
    Step step = StepFunction;
    int length_to_read = be->header_length + 1;
    int msg_length = 0;

    // A request may be awaited without limit (or the indication time-out);
    // once it has begun, and for a reply from the start, the whole message
    // must come within the response time-out unless a byte time-out is set.
    bool waitingForRequest = type == MSG_INDICATION;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const long long responseUs = ctx->response_timeout.tv_sec * 1000000LL + ctx->response_timeout.tv_usec;
    bool useByteTimeout = false;

    while (length_to_read != 0) {
        struct timeval tv;
        const struct timeval* tvp = &tv;
        if (waitingForRequest) {
            tv = ctx->indication_timeout;
            if (!timeoutSet(tv))
                tvp = nullptr;
        }
        else if (useByteTimeout) {
            tv = ctx->byte_timeout;
        }
        else {
            struct timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            long long left =
                responseUs - ((now.tv_sec - start.tv_sec) * 1000000LL + (now.tv_nsec - start.tv_nsec) / 1000);
            if (left < 0)
                left = 0;
            tv.tv_sec = left / 1000000;
            tv.tv_usec = left % 1000000;
        }
        int rc = be->select(ctx, tvp, length_to_read);
        if (rc == -1) {
            errorPrint(ctx, "select");
            if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_LINK) {
                const int saved = errno;
                if (errno == ETIMEDOUT) {
                    sleepResponseTimeout(ctx);
                    modbus_flush(ctx);
                }
                else if (errno == EBADF) {
                    modbus_close(ctx);
                    modbus_connect(ctx);
                }
                errno = saved;
            }
            return -1;
        }

        errno = 0;
        long n = be->recv(ctx, msg + msg_length, length_to_read);
        if (n == 0) {
            // Nothing though input was signalled: the peer closed, unless the
            // back end ran out of time inside a character.
            if (errno != ETIMEDOUT)
                errno = ECONNRESET;
            n = -1;
        }
        if (n == -1) {
            errorPrint(ctx, "read");
            if ((ctx->error_recovery & MODBUS_ERROR_RECOVERY_LINK) &&
                (errno == ECONNRESET || errno == ECONNREFUSED || errno == EBADF)) {
                const int saved = errno;
                modbus_close(ctx);
                modbus_connect(ctx);
                errno = saved;
            }
            return -1;
        }
        if (waitingForRequest) {
            waitingForRequest = false;
            clock_gettime(CLOCK_MONOTONIC, &start);
        }

        if (ctx->debug) {
            for (long i = 0; i < n; ++i)
                debugPrint("<%.2X>", msg[msg_length + i]);
        }
        msg_length += int(n);
        length_to_read -= int(n);

        if (length_to_read == 0) {
            switch (step) {
            case StepFunction:
                length_to_read = metaLengthAfterFunction(msg[be->header_length], type);
                if (length_to_read != 0) {
                    step = StepMeta;
                    break;
                }
                [[fallthrough]];
            case StepMeta:
                length_to_read = dataLengthAfterMeta(ctx, msg, type);
                if (msg_length + length_to_read > be->max_adu_length) {
                    errno = EMBBADDATA;
                    errorPrint(ctx, "too many data");
                    return -1;
                }
                step = StepData;
                break;
            case StepData:
                break;
            }
        }
        if (length_to_read > 0 && timeoutSet(ctx->byte_timeout))
            useByteTimeout = true;
    }

    if (ctx->debug)
        debugPrint("\n");
    return be->check_integrity(ctx, msg, msg_length);
}

void protocolRecovery(modbus_t* ctx)
{
    if (ctx->error_recovery & MODBUS_ERROR_RECOVERY_PROTOCOL) {
        sleepResponseTimeout(ctx);
        modbus_flush(ctx);
    }
}

// Checks a confirmation against its request; the quantity it confirms (bytes
// of bits read, registers, or 1 for a single write), or -1 with errno set.
int checkConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int rsp_length)
{
    const modbus_backend_t* be = ctx->backend;
    if (be->pre_check_confirmation && be->pre_check_confirmation(ctx, req, rsp, rsp_length) == -1) {
        protocolRecovery(ctx);
        return -1;
    }

    const int offset = be->header_length;
    const int function = rsp[offset];
    const int expected = responseLengthFromRequest(ctx, req);

    if (function >= 0x80) {
        if (rsp_length == offset + 2 + be->checksum_length && req[offset] == (function - 0x80)) {
            const int code = rsp[offset + 1];
            errno = (code > 0 && code < MODBUS_EXCEPTION_MAX) ? MODBUS_ENOBASE + code : EMBBADEXC;
        }
        else {
            errno = EMBBADEXC;
        }
        errorPrint(ctx, nullptr);
        return -1;
    }

    if (expected != -1 && rsp_length != expected) {
        if (ctx->debug)
            debugPrint("Message length not corresponding to the computed length (%d != %d)\n", rsp_length,
                       expected);
        protocolRecovery(ctx);
        errno = EMBBADDATA;
        return -1;
    }
    if (function != req[offset]) {
        if (ctx->debug)
            debugPrint("Received function not corresponding to the request (0x%X != 0x%X)\n", function,
                       req[offset]);
        protocolRecovery(ctx);
        errno = EMBBADDATA;
        return -1;
    }

    // A write is confirmed by the echo of what it wrote. A reply echoing another address (or
    // another value) confirms another write, a late one of the same size, not this one: without
    // a transaction id (RTU, ASCII) nothing else tells them apart.
    const int echoed = echoedWriteBytes(function);
    if (echoed > 0 && memcmp(rsp + offset + 1, req + offset + 1, size_t(echoed)) != 0) {
        if (ctx->debug)
            debugPrint("Write confirmation echoing another request\n");
        protocolRecovery(ctx);
        errno = EMBBADDATA;
        return -1;
    }

    const int req_quantity = (req[offset + 3] << 8) + req[offset + 4];
    int req_nb;
    int rsp_nb;
    switch (function) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        req_nb = req_quantity / 8 + ((req_quantity % 8) ? 1 : 0);
        rsp_nb = rsp[offset + 1];
        break;
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
        req_nb = req_quantity;
        rsp_nb = rsp[offset + 1] / 2;
        break;
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        req_nb = req_quantity;
        rsp_nb = (rsp[offset + 3] << 8) | rsp[offset + 4];
        break;
    case MODBUS_FC_REPORT_SLAVE_ID:
        // The byte count must fit in what was received.
        req_nb = rsp_nb = rsp[offset + 1];
        if (offset + 2 + rsp_nb + be->checksum_length != rsp_length) {
            errno = EMBBADDATA;
            return -1;
        }
        break;
    default:
        req_nb = rsp_nb = 1;
    }
    if (req_nb != rsp_nb) {
        if (ctx->debug)
            debugPrint("Quantity not corresponding to the request (%d != %d)\n", rsp_nb, req_nb);
        protocolRecovery(ctx);
        errno = EMBBADDATA;
        return -1;
    }
    return rsp_nb;
}

int receiveConfirmation(modbus_t* ctx, const uint8_t* req, uint8_t* rsp)
{
    const int rc = receiveMsg(ctx, rsp, MSG_CONFIRMATION);
    if (rc == -1)
        return -1;
    return checkConfirmation(ctx, req, rsp, rc);
}

} // namespace modbusdetail
} // namespace tarl

namespace {

bool validTimeout(uint32_t to_usec)
{
    return to_usec <= 999999;
}

// The three time-outs of a context (response, byte, indication) are read and set alike.
int getTimeout(modbus_t* ctx, struct timeval modbus_t::*field, uint32_t* to_sec, uint32_t* to_usec)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    if (to_sec)
        *to_sec = uint32_t((ctx->*field).tv_sec);
    if (to_usec)
        *to_usec = uint32_t((ctx->*field).tv_usec);
    return 0;
}

int setTimeout(modbus_t* ctx, struct timeval modbus_t::*field, uint32_t to_sec, uint32_t to_usec,
               bool zeroAllowed)
{
    if (!ctx || (!zeroAllowed && to_sec == 0 && to_usec == 0) || !validTimeout(to_usec)) {
        errno = EINVAL;
        return -1;
    }
    (ctx->*field).tv_sec = to_sec;
    (ctx->*field).tv_usec = to_usec;
    return 0;
}

} // namespace

int modbus_connect(modbus_t* ctx)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    return ctx->backend->connect(ctx);
}

void modbus_close(modbus_t* ctx)
{
    if (ctx)
        ctx->backend->close(ctx);
}

void modbus_free(modbus_t* ctx)
{
    if (ctx)
        ctx->backend->free(ctx);
}

int modbus_flush(modbus_t* ctx)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    const int rc = ctx->backend->flush(ctx);
    if (rc != -1 && ctx->debug)
        debugPrint("Bytes flushed (%d)\n", rc);
    return rc;
}

int modbus_set_slave(modbus_t* ctx, int slave)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    return ctx->backend->set_slave(ctx, slave);
}

int modbus_get_slave(modbus_t* ctx)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    return ctx->slave;
}

int modbus_set_error_recovery(modbus_t* ctx, int error_recovery)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    ctx->error_recovery = error_recovery & (MODBUS_ERROR_RECOVERY_LINK | MODBUS_ERROR_RECOVERY_PROTOCOL);
    return 0;
}

int modbus_set_socket(modbus_t* ctx, int s)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    ctx->s = s;
    return 0;
}

int modbus_get_header_length(modbus_t* ctx)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    return ctx->backend->header_length;
}

int modbus_get_indication_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec)
{
    return getTimeout(ctx, &modbus_t::indication_timeout, to_sec, to_usec);
}

int modbus_set_indication_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec)
{
    return setTimeout(ctx, &modbus_t::indication_timeout, to_sec, to_usec, true);
}

int modbus_get_socket(modbus_t* ctx)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    return ctx->s;
}

int modbus_get_response_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec)
{
    return getTimeout(ctx, &modbus_t::response_timeout, to_sec, to_usec);
}

int modbus_set_response_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec)
{
    return setTimeout(ctx, &modbus_t::response_timeout, to_sec, to_usec, false);
}

int modbus_get_byte_timeout(modbus_t* ctx, uint32_t* to_sec, uint32_t* to_usec)
{
    return getTimeout(ctx, &modbus_t::byte_timeout, to_sec, to_usec);
}

// 0 s 0 µs turns the byte time-out off: the whole reply must then come within
// the response time-out.
int modbus_set_byte_timeout(modbus_t* ctx, uint32_t to_sec, uint32_t to_usec)
{
    return setTimeout(ctx, &modbus_t::byte_timeout, to_sec, to_usec, true);
}

int modbus_set_debug(modbus_t* ctx, int flag)
{
    if (!ctx) {
        errno = EINVAL;
        return -1;
    }
    ctx->debug = flag;
    return 0;
}

const char* modbus_strerror(int errnum)
{
    switch (errnum) {
    case EMBXILFUN:
        return "Illegal function";
    case EMBXILADD:
        return "Illegal data address";
    case EMBXILVAL:
        return "Illegal data value";
    case EMBXSFAIL:
        return "Slave device or server failure";
    case EMBXACK:
        return "Acknowledge";
    case EMBXSBUSY:
        return "Slave device or server is busy";
    case EMBXNACK:
        return "Negative acknowledge";
    case EMBXMEMPAR:
        return "Memory parity error";
    case EMBXGPATH:
        return "Gateway path unavailable";
    case EMBXGTAR:
        return "Target device failed to respond";
    case EMBBADCRC:
        return "Invalid CRC";
    case EMBBADDATA:
        return "Invalid data";
    case EMBBADEXC:
        return "Invalid exception code";
    case EMBMDATA:
        return "Too many data";
    case EMBBADSLAVE:
        return "Response not from requested slave";
    default:
        return strerror(errnum);
    }
}
