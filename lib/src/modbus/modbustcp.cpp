// Modbus TCP, and the socket operations that RTU over TCP shares.

#include "modbus/modbus_p.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int timeoutMs(const struct timeval& tv)
{
    return tarl::modbusdetail::timevalToMs(tv);
}

} // namespace

namespace tarl {
namespace modbusdetail {

// Writes the whole request, however many calls that takes. If send() takes 5 bytes of 12, done
// becomes 5 and the next call offers the 7 bytes from req + 5. Returns req_length, or -1 with
// errno set, in which case part of the frame may already have gone out.
long tcpSend(modbus_t* ctx, const uint8_t* req, int req_length)
{
    if (ctx->s < 0) {
        errno = EBADF;
        return -1;
    }
    long done = 0;
    while (done < req_length) {
        // MSG_NOSIGNAL makes a connection closed by the peer show up as EPIPE here instead of
        // raising SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(ctx->s, req + done, size_t(req_length - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        // The socket buffer is full, so wait until it can take more. Each wait gets the full
        // response time-out. If poll() wakes because of a socket error, the next send() reports
        // that error.
        struct pollfd p = {ctx->s, POLLOUT, 0};
        int rc;
        do {
            rc = ::poll(&p, 1, timeoutMs(ctx->response_timeout));
        } while (rc < 0 && errno == EINTR);
        if (rc <= 0) {
            if (rc == 0)
                errno = ETIMEDOUT;
            return -1;
        }
    }
    return done;
}

// Makes one read and returns what it got, which may be less than rsp_length, so the caller has to
// collect a frame piece by piece. Zero means either that nothing was there to read, with errno set
// to ETIMEDOUT, or that the peer has closed its side.
long tcpRecv(modbus_t* ctx, uint8_t* rsp, int rsp_length)
{
    for (;;) {
        const ssize_t n = ::recv(ctx->s, rsp, size_t(rsp_length), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            errno = ETIMEDOUT;
            return 0;
        }
        return long(n);
    }
}

bool connectedToItself(int s)
{
    struct sockaddr_storage local;
    struct sockaddr_storage peer;
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    memset(&local, 0, sizeof local);
    memset(&peer, 0, sizeof peer);
    // When either address can't be read, the connection counts as an ordinary one and is kept.
    if (getsockname(s, reinterpret_cast<struct sockaddr*>(&local), &localLength) != 0 ||
        getpeername(s, reinterpret_cast<struct sockaddr*>(&peer), &peerLength) != 0 ||
        local.ss_family != peer.ss_family)
        return false;
    if (local.ss_family == AF_INET) {
        const auto* l = reinterpret_cast<const struct sockaddr_in*>(&local);
        const auto* p = reinterpret_cast<const struct sockaddr_in*>(&peer);
        return l->sin_port == p->sin_port && l->sin_addr.s_addr == p->sin_addr.s_addr;
    }
    if (local.ss_family == AF_INET6) {
        const auto* l = reinterpret_cast<const struct sockaddr_in6*>(&local);
        const auto* p = reinterpret_cast<const struct sockaddr_in6*>(&peer);
        return l->sin6_port == p->sin6_port && memcmp(&l->sin6_addr, &p->sin6_addr, sizeof l->sin6_addr) == 0;
    }
    return false;
}

void closeConnectionToItself(int s)
{
    // Reset rather than closed: a closed connection keeps its port in TIME_WAIT, away from the
    // peer that should listen there.
    const struct linger reset = {1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(s);
}

// Opens a non-blocking socket, waits for the connection and stores the socket in the context only
// once it is usable. After any failure ctx->s is -1 and errno tells the reason.
int tcpConnect(modbus_t* ctx)
{
    auto* tcp = static_cast<modbus_tcp_t*>(ctx->backend_data);
    if (ctx->debug)
        debugPrint("Connecting to %s:%d\n", tcp->ip, tcp->port);
    // A context holds one connection, so connecting again drops the old one first, even if the new
    // attempt then fails.
    if (ctx->s != -1)
        tcpClose(ctx);

    struct sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(tcp->port));
    // The range check has to look at the int, because the cast above wraps: port 70000 would
    // otherwise turn into 4464.
    if (tcp->port < 0 || tcp->port > 0xFFFF || inet_aton(tcp->ip, &addr.sin_addr) == 0) {
        if (ctx->debug)
            debugPrint("ERROR Invalid address %s:%d\n", tcp->ip, tcp->port);
        errno = EINVAL;
        return -1;
    }

    // Non-blocking, so that connect() returns at once with EINPROGRESS and the wait can be limited
    // by poll().
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    // Sends small frames at once instead of letting Nagle's algorithm hold them back until earlier
    // data is acknowledged.
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    // The connection attempt is bounded by the response time-out, like every
    // other wait of the master.
    int rc = ::connect(s, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        struct pollfd p = {s, POLLOUT, 0};
        do {
            rc = ::poll(&p, 1, timeoutMs(ctx->response_timeout));
        } while (rc < 0 && errno == EINTR);
        if (rc == 0) {
            ::close(s);
            errno = ETIMEDOUT;
            return -1;
        }
        // A socket becomes writable when the attempt ends, whether it succeeded or failed.
        // SO_ERROR holds the real result, 0 for success or a code such as ECONNREFUSED.
        int err = 0;
        socklen_t len = sizeof err;
        if (rc < 0 || getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            // When err is still 0, poll() or getsockopt() itself failed and errno already holds
            // the reason.
            if (err != 0)
                errno = err;
            // close() may change errno, so the reason is kept across it.
            const int saved = errno;
            ::close(s);
            errno = saved;
            return -1;
        }
    }
    else if (rc != 0) {
        const int saved = errno;
        ::close(s);
        errno = saved;
        return -1;
    }
    // Nobody listens there: what a refused connection reports.
    if (connectedToItself(s)) {
        closeConnectionToItself(s);
        if (ctx->debug)
            debugPrint("The connection to %s:%d reached this socket itself\n", tcp->ip, tcp->port);
        errno = ECONNREFUSED;
        return -1;
    }
    ctx->s = s;
    return 0;
}

// Can be called repeatedly: setting the socket to -1 turns a second call into a no-op and keeps a
// reused descriptor number from being closed by mistake.
void tcpClose(modbus_t* ctx)
{
    if (ctx->s != -1) {
        ::shutdown(ctx->s, SHUT_RDWR);
        ::close(ctx->s);
        ctx->s = -1;
    }
}

int tcpFlush(modbus_t* ctx)
{
    if (ctx->s < 0) {
        errno = EBADF;
        return -1;
    }
    return tcpDropInput(ctx);
}

// Returns the number of bytes discarded, 0 when nothing was waiting, or -1 when the socket can't
// be queried. The count is taken once at the start, and bytes that arrive later stay queued unless
// they are part of it.
int tcpDropInput(modbus_t* ctx)
{
    // Only what is there now: a peer that keeps sending must not hold the master here.
    int pending = 0;
    if (ioctl(ctx->s, FIONREAD, &pending) != 0)
        return -1;
    int dropped = 0;
    uint8_t buf[MODBUS_MAX_MESSAGE_LENGTH];
    while (dropped < pending) {
        // The request is capped at what remains of the first count, so newer data isn't swallowed.
        // MSG_DONTWAIT is needed because accepted sockets are blocking.
        const ssize_t n = ::recv(ctx->s, buf, size_t(std::min(int(sizeof buf), pending - dropped)), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        dropped += int(n);
    }
    return dropped;
}

int tcpSelect(modbus_t* ctx, const struct timeval* tv, int)
{
    return selectFd(ctx, tv);
}

// The backend data goes before the context, since the pointer to it is read from the context.
void tcpFree(modbus_t* ctx)
{
    if (ctx->s != -1)
        tcpClose(ctx);
    free(ctx->backend_data);
    free(ctx);
}

// Creates an unconnected context that owns its backend data; tcpFree releases both. A null ip is
// stored as "0". The port is stored as given, and its range is checked only when connecting or
// listening.
modbus_t* newTcpContext(const char* ip, int port, const modbus_backend_t* backend)
{
    modbus_tcp_t* tcp = nullptr;
    // newContext also points tcp at the backend record, which is filled in below.
    modbus_t* ctx = newContext(backend, tcp);
    if (!ctx)
        return nullptr;
    ctx->slave = MODBUS_TCP_SLAVE;
    if (ip) {
        if (!copyIp(tcp, ip)) {
            free(tcp);
            free(ctx);
            errno = EINVAL;
            return nullptr;
        }
    }
    else {
        tcp->ip[0] = '0';
    }
    tcp->port = port;
    tcp->t_id = 0;
    return ctx;
}

} // namespace modbusdetail
} // namespace tarl

using namespace tarl::modbusdetail;

namespace {

// Accepts 0 to 247 and the special MODBUS_TCP_SLAVE. For other values the current slave stays as
// it was.
int tcpSetSlave(modbus_t* ctx, int slave)
{
    if ((slave >= 0 && slave <= 247) || slave == MODBUS_TCP_SLAVE) {
        ctx->slave = slave;
        return 0;
    }
    errno = EINVAL;
    return -1;
}

// MBAP header: transaction id, protocol id 0, length (filled in before
// sending), unit id.
int tcpBuildRequestBasis(modbus_t* ctx, int function, int addr, int nb, uint8_t* req)
{
    // Both TCP records lead with the transaction id.
    uint16_t& t_id = *static_cast<uint16_t*>(ctx->backend_data);
    // Raised before use, so the first request of a new TCP context carries 1, sent as bytes 0 and
    // 1. After 65535 the id wraps to 0.
    t_id = uint16_t(t_id + 1);
    req[0] = uint8_t(t_id >> 8);
    req[1] = uint8_t(t_id & 0xFF);
    req[2] = 0;
    req[3] = 0;
    req[4] = 0;
    req[5] = 0;
    req[6] = uint8_t(ctx->slave);
    req[7] = uint8_t(function);
    req[8] = uint8_t(addr >> 8);
    req[9] = uint8_t(addr & 0xFF);
    req[10] = uint8_t(nb >> 8);
    req[11] = uint8_t(nb & 0xFF);
    return 12;
}

// Copies the request's transaction id and unit id into the answer, so that the master can match it
// to its request.
int tcpBuildResponseBasis(const modbus_sft_t* sft, uint8_t* rsp)
{
    rsp[0] = uint8_t(sft->t_id >> 8);
    rsp[1] = uint8_t(sft->t_id & 0xFF);
    rsp[2] = 0;
    rsp[3] = 0;
    rsp[4] = 0; // length, filled in before sending
    rsp[5] = 0;
    rsp[6] = uint8_t(sft->slave);
    rsp[7] = uint8_t(sft->function);
    return 8;
}

// Joins the two id bytes, high byte first: 0x12 and 0x34 give 0x1234.
int tcpPrepareResponseTid(const uint8_t* req, int*)
{
    return (req[0] << 8) + req[1];
}

// Must run once the frame is complete. The length field counts what follows it, so the first 6
// bytes are left out: a 12-byte request stores 6, as bytes 0 and 6.
int tcpSendMsgPre(uint8_t* req, int req_length)
{
    const int mbap_length = req_length - 6;
    req[4] = uint8_t(mbap_length >> 8);
    req[5] = uint8_t(mbap_length & 0xFF);
    return req_length;
}

// Modbus TCP frames carry no checksum of their own, since TCP already covers the data, so the
// length passes through unchanged.
int tcpCheckIntegrity(modbus_t*, uint8_t*, int msg_length)
{
    return msg_length;
}

// Rejects an answer whose transaction id differs from the request's, such as a late reply to an
// earlier request that timed out, and one whose protocol id isn't 0.
int tcpPreCheckConfirmation(modbus_t* ctx, const uint8_t* req, const uint8_t* rsp, int)
{
    if (req[0] != rsp[0] || req[1] != rsp[1]) {
        if (ctx->debug)
            debugPrint("Invalid transaction ID received 0x%X (not 0x%X)\n", (rsp[0] << 8) + rsp[1],
                       (req[0] << 8) + req[1]);
        errno = EMBBADDATA;
        return -1;
    }
    if (rsp[2] != 0 || rsp[3] != 0) {
        if (ctx->debug)
            debugPrint("Invalid protocol ID received 0x%X (not 0x0)\n", (rsp[2] << 8) + rsp[3]);
        errno = EMBBADDATA;
        return -1;
    }
    return 0;
}

// Filled by position, so the entries must stay in the order in which modbus_backend_t declares its
// members.
const modbus_backend_t tcpBackend = {
    MODBUS_BACKEND_TCP,
    7,
    0,
    260,
    tcpSetSlave,
    tcpBuildRequestBasis,
    tcpBuildResponseBasis,
    tcpPrepareResponseTid,
    tcpSendMsgPre,
    tcpSend,
    tcpReceive,
    tcpRecv,
    tcpCheckIntegrity,
    tcpPreCheckConfirmation,
    tcpConnect,
    tcpClose,
    tcpFlush,
    tcpSelect,
    tcpFree,
};

// Differs from tcpBackend only in the connect function. It has to stay a separate object, because
// isTcpPi recognises a context by this table's address.
const modbus_backend_t tcpPiBackend = {
    MODBUS_BACKEND_TCP,
    7,
    0,
    260,
    tcpSetSlave,
    tcpBuildRequestBasis,
    tcpBuildResponseBasis,
    tcpPrepareResponseTid,
    tcpSendMsgPre,
    tcpSend,
    tcpReceive,
    tcpRecv,
    tcpCheckIntegrity,
    tcpPreCheckConfirmation,
    tcpPiConnect,
    tcpClose,
    tcpFlush,
    tcpSelect,
    tcpFree,
};

} // namespace

namespace tarl {
namespace modbusdetail {

// Both tables share the same backend type, so only the address tells them apart. A null context
// gives false.
bool isTcpPi(const modbus_t* ctx)
{
    return ctx && ctx->backend == &tcpPiBackend;
}

} // namespace modbusdetail
} // namespace tarl

modbus_t* modbus_new_tcp(const char* ip, int port)
{
    return newTcpContext(ip, port, &tcpBackend);
}

modbus_t* modbus_new_tcp_pi(const char* node, const char* service)
{
    return newTcpPiContext(node, service, &tcpPiBackend);
}

namespace {

bool tcpBackend_(const modbus_t* ctx)
{
    return ctx && ctx->backend->backend_type != MODBUS_BACKEND_RTU &&
           ctx->backend->backend_type != MODBUS_BACKEND_ASCII;
}

} // namespace

namespace tarl {
namespace modbusdetail {

// Waits for a client on the listening socket *s and makes it the context's connection. The
// returned descriptor is the one the context now holds, so tcpClose will close it.
int acceptOn(modbus_t* ctx, int* s)
{
    if (!ctx || !s) {
        errno = EINVAL;
        return -1;
    }
    struct sockaddr_storage addr;
    socklen_t length = sizeof addr;
    int fd;
    do {
        fd = ::accept4(*s, reinterpret_cast<struct sockaddr*>(&addr), &length, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // The earlier client is dropped only after a new one has been accepted; a failed accept leaves
    // it connected.
    if (ctx->s != -1)
        ::close(ctx->s);
    ctx->s = fd;
    if (ctx->debug) {
        char host[64] = "?";
        if (addr.ss_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<struct sockaddr_in*>(&addr)->sin_addr, host, sizeof host);
        else if (addr.ss_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<struct sockaddr_in6*>(&addr)->sin6_addr, host, sizeof host);
        debugPrint("The client connection from %s is accepted\n", host);
    }
    return fd;
}

} // namespace modbusdetail
} // namespace tarl

// Listens on the context's address ("0" for every address) and port; the
// listening socket is the caller's to close.
int modbus_tcp_listen(modbus_t* ctx, int nb_connection)
{
    // A context made by node and service is refused because its backend data is a different
    // record, which the cast below would misread.
    if (!tcpBackend_(ctx) || isTcpPi(ctx)) {
        errno = EINVAL;
        return -1;
    }
    auto* tcp = static_cast<modbus_tcp_t*>(ctx->backend_data);
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(tcp->port));
    if (tcp->port < 0 || tcp->port > 0xFFFF) {
        errno = EINVAL;
        return -1;
    }
    if (strcmp(tcp->ip, "0") == 0 || tcp->ip[0] == '\0') {
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    else if (inet_aton(tcp->ip, &addr.sin_addr) == 0) {
        errno = EINVAL;
        return -1;
    }
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    const int one = 1;
    // Lets a restarted server bind its port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(s, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, nb_connection) != 0) {
        const int saved = errno;
        ::close(s);
        errno = saved;
        return -1;
    }
    return s;
}

// Takes contexts of either TCP kind, since acceptOn never looks at the backend data.
int modbus_tcp_accept(modbus_t* ctx, int* s)
{
    if (!tcpBackend_(ctx)) {
        errno = EINVAL;
        return -1;
    }
    return acceptOn(ctx, s);
}
