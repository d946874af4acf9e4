// Modbus TCP by node and service: the host and port are names resolved when
// the link is made, so an IPv6 address or a service name serves as well.

#include "modbus/modbus_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarl::modbusdetail;

namespace {

// Copies a name into a fixed field; false when it is empty or does not fit.
bool copyName(char* field, size_t size, const char* text, const char* what)
{
    const size_t length = strlen(text);
    if (length == 0) {
        debugPrint("The %s string is empty\n", what);
        return false;
    }
    // Equal length is refused too, because the terminating zero needs a place: a field of 32 bytes
    // holds at most 31 characters. Nothing is copied in that case.
    if (length >= size) {
        debugPrint("The %s string has been truncated\n", what);
        return false;
    }
    memcpy(field, text, length + 1);
    return true;
}

int timeoutMs(const struct timeval& tv)
{
    return tarl::modbusdetail::timevalToMs(tv);
}

// Connects one resolved address, bounded by the response time-out.
int connectOne(modbus_t* ctx, const struct addrinfo* ai)
{
    // Family, type and protocol come from the resolved entry, so the same code serves IPv4 and
    // IPv6.
    const int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (s < 0)
        return -1;
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int rc = ::connect(s, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
        struct pollfd p = {s, POLLOUT, 0};
        do {
            rc = ::poll(&p, 1, timeoutMs(ctx->response_timeout));
        } while (rc < 0 && errno == EINTR);
        // Gathers the possible failures in one value: the time-out, a failed poll() or
        // getsockopt(), and the result of the connection attempt itself, which SO_ERROR delivers.
        int err = 0;
        socklen_t len = sizeof err;
        if (rc == 0)
            err = ETIMEDOUT;
        else if (rc < 0 || getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err != 0) {
            ::close(s);
            // Set after close(), which could otherwise overwrite it.
            errno = err;
            return -1;
        }
    }
    else if (rc != 0) {
        const int saved = errno;
        ::close(s);
        errno = saved;
        return -1;
    }
    // The socket isn't stored in the context yet; the caller must keep or close it.
    return s;
}

// Looks the context's node and service up with the given flags; -1 with errno
// ECONNREFUSED when that fails.
int resolve(modbus_t* ctx, int flags, struct addrinfo** list)
{
    auto* pi = static_cast<modbus_tcp_pi_t*>(ctx->backend_data);
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    // Asks for IPv4 and IPv6 addresses alike. Naming the socket type keeps an address from being
    // listed once for each type.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    *list = nullptr;
    const int rc = getaddrinfo(pi->node, pi->service, &hints, list);
    if (rc != 0) {
        // getaddrinfo returns codes of its own that aren't errno values, so they are only printed,
        // and callers see one fixed errno.
        if (ctx->debug)
            debugPrint("Error returned by getaddrinfo: %s\n", gai_strerror(rc));
        errno = ECONNREFUSED;
        return -1;
    }
    // On success the list belongs to the caller, who must release it with freeaddrinfo.
    return 0;
}

} // namespace

namespace tarl {
namespace modbusdetail {

// Stores the names without resolving them, so an unknown host shows up only when connecting or
// listening. An empty or overlong name frees both records and gives null with EINVAL.
modbus_t* newTcpPiContext(const char* node, const char* service, const modbus_backend_t* backend)
{
    modbus_tcp_pi_t* pi = nullptr;
    modbus_t* ctx = newContext(backend, pi);
    if (!ctx)
        return nullptr;
    ctx->slave = MODBUS_TCP_SLAVE;
    // A null node listens on every address; a null service is the Modbus port.
    const bool ok = (node ? copyName(pi->node, sizeof pi->node, node, "node")
                          : copyName(pi->node, sizeof pi->node, "::", "node")) &&
                    (service ? copyName(pi->service, sizeof pi->service, service, "service")
                             : copyName(pi->service, sizeof pi->service, "502", "service"));
    if (!ok) {
        free(pi);
        free(ctx);
        errno = EINVAL;
        return nullptr;
    }
    return ctx;
}

int tcpPiConnect(modbus_t* ctx)
{
    auto* pi = static_cast<modbus_tcp_pi_t*>(ctx->backend_data);
    if (ctx->debug)
        debugPrint("Connecting to [%s]:%s\n", pi->node, pi->service);
    if (ctx->s != -1)
        tcpClose(ctx);
    struct addrinfo* list = nullptr;
    if (resolve(ctx, AI_ADDRCONFIG, &list) != 0)
        return -1;
    int s = -1;
    for (const struct addrinfo* ai = list; ai && s < 0; ai = ai->ai_next) {
        s = connectOne(ctx, ai);
        // Nobody listens there: what a refused connection reports.
        if (s >= 0 && connectedToItself(s)) {
            closeConnectionToItself(s);
            // Back to -1, so that the loop goes on to the next address.
            s = -1;
            if (ctx->debug)
                debugPrint("The connection to %s:%s reached this socket itself\n", pi->node, pi->service);
            errno = ECONNREFUSED;
        }
    }
    // Holds the error of the last address tried, saved because freeing the list may change errno.
    const int saved = errno;
    freeaddrinfo(list);
    if (s < 0) {
        errno = saved;
        return -1;
    }
    ctx->s = s;
    return 0;
}

} // namespace modbusdetail
} // namespace tarl

// Listens on the first resolved address that can be bound, not on all of them. The returned socket
// is the caller's to close and isn't stored in the context.
int modbus_tcp_pi_listen(modbus_t* ctx, int nb_connection)
{
    if (!isTcpPi(ctx)) {
        errno = EINVAL;
        return -1;
    }
    struct addrinfo* list = nullptr;
    if (resolve(ctx, AI_PASSIVE | AI_ADDRCONFIG, &list) != 0)
        return -1;
    int s = -1;
    // Reported as it stands only if the loop finds no address to try; each failure replaces it
    // with its own error.
    int saved = ECONNREFUSED;
    for (const struct addrinfo* ai = list; ai && s < 0; ai = ai->ai_next) {
        s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (s < 0) {
            saved = errno;
            continue;
        }
        const int one = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(s, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(s, nb_connection) != 0) {
            saved = errno;
            ::close(s);
            // Marks the closed socket as gone; otherwise the loop would stop and return a dead
            // descriptor.
            s = -1;
        }
    }
    freeaddrinfo(list);
    if (s < 0)
        errno = saved;
    return s;
}

// Stricter than modbus_tcp_accept: only contexts made by node and service are taken.
int modbus_tcp_pi_accept(modbus_t* ctx, int* s)
{
    if (!isTcpPi(ctx)) {
        errno = EINVAL;
        return -1;
    }
    return acceptOn(ctx, s);
}
