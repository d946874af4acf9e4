// The decoders fed from bytes: the bytes wait in one end of a local stream pair whose other end
// stands in for the context's port or socket, then that end closes, so the back end's own
// select, recv and character reads run unchanged and meet the end of the input as a closed line.

#include "modbus/modbus_p.h"

#include <QByteArray>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Puts the context on a line that delivers bytes and then closes, for one read; the context's
// descriptor and recovery come back when it ends.
class FedLine
{
public:
    FedLine(modbus_t* ctx, const QByteArray& bytes)
        : m_ctx(ctx)
        , m_savedSocket(ctx->s)
        , m_savedRecovery(ctx->error_recovery)
    {
        if (bytes.size() > tarl::modbusdetail::kMaxFedBytes) {
            m_errno = EMSGSIZE;
            return;
        }
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            m_errno = errno;
            return;
        }
        const char* data = bytes.constData();
        long left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::send(pair[1], data, size_t(left), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_errno = n < 0 ? errno : EMSGSIZE;
                ::close(pair[0]);
                ::close(pair[1]);
                return;
            }
            data += n;
            left -= n;
        }
        // Written bytes stay readable after the writer closes; then the reader sees the end.
        ::close(pair[1]);
        m_fd = pair[0];
        ctx->s = m_fd;
        ctx->error_recovery = MODBUS_ERROR_RECOVERY_NONE;
    }
    ~FedLine()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_ctx->s = m_savedSocket;
        m_ctx->error_recovery = m_savedRecovery;
    }
    FedLine(const FedLine&) = delete;
    FedLine& operator=(const FedLine&) = delete;

    // True when the line is ready; otherwise errno is set.
    bool ready() const
    {
        if (m_fd < 0)
            errno = m_errno;
        return m_fd >= 0;
    }

private:
    modbus_t* m_ctx;
    int m_savedSocket;
    int m_savedRecovery;
    int m_fd = -1;
    int m_errno = EINVAL;
};

} // namespace

namespace tarl {
namespace modbusdetail {

int confirmationFromBytes(modbus_t* ctx, const uint8_t* req, const QByteArray& bytes, uint8_t* rsp)
{
    if (!ctx || !req || !rsp) {
        errno = EINVAL;
        return -1;
    }
    FedLine line(ctx, bytes);
    if (!line.ready())
        return -1;
    return receiveConfirmation(ctx, req, rsp);
}

int indicationFromBytes(modbus_t* ctx, const QByteArray& bytes, uint8_t* req)
{
    if (!ctx || !req) {
        errno = EINVAL;
        return -1;
    }
    FedLine line(ctx, bytes);
    if (!line.ready())
        return -1;
    return modbus_receive(ctx, req);
}

} // namespace modbusdetail
} // namespace tarl
