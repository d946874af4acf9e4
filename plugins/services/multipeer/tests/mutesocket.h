#pragma once

// A peer of our own that never reads: nothing the daemon sends is taken off the wire, and its small
// receive window makes what the daemon sends pile up on the daemon's side rather than in the kernel.

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace peertest {

class MuteSocket {
public:
    explicit MuteSocket(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A small window: what the daemon sends piles up on its side, not in the kernel.
        int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~MuteSocket() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Writes everything unless the daemon closed the connection; false then.
    bool write(const QByteArray& bytes)
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    bool connected = false;

private:
    int fd = -1;
};

} // namespace peertest
