#pragma once

// A serial line that takes no more bytes, for tests of code that must not stay stuck writing to
// one: a pseudo-terminal whose other side reads nothing, filled until the kernel refuses more.
// Also tells whether a thread of this process is waiting in poll(), as a write waits for room.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace tarl {
namespace test {

struct FullTerminal {
    FullTerminal() = default;
    FullTerminal(const FullTerminal&) = delete;
    FullTerminal& operator=(const FullTerminal&) = delete;
    ~FullTerminal()
    {
        if (filler >= 0)
            ::close(filler);
        if (master >= 0)
            ::close(master);
    }

    bool fill()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        path = QString::fromLocal8Bit(::ptsname(master));
        // Kept open, so that what it wrote stays on the line.
        filler = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        struct termios raw;
        if (filler < 0 || ::tcgetattr(filler, &raw) != 0)
            return false;
        ::cfmakeraw(&raw);
        if (::tcsetattr(filler, TCSANOW, &raw) != 0)
            return false;
        // The terminal frees some room a moment after it first refuses bytes: full is when it
        // has given none for a second.
        const QByteArray chunk(256, 'x');
        for (int total = 0; total < (1 << 22);) {
            const ssize_t n = ::write(filler, chunk.constData(), size_t(chunk.size()));
            if (n > 0) {
                total += int(n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return false;
            struct pollfd room = {filler, POLLOUT, 0};
            if (::poll(&room, 1, 1000) == 0)
                return true;
        }
        return false;
    }

    int master = -1;
    int filler = -1;
    QString path;
};

// The id of the calling thread, as the kernel names it under /proc/self/task.
inline long currentThreadId()
{
    return long(::syscall(SYS_gettid));
}

// Whether this kernel shows the system call a thread is in; some sandboxes hide it.
inline bool threadCallsVisible()
{
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(currentThreadId()));
    return f.open(QIODevice::ReadOnly) && !f.readAll().trimmed().isEmpty();
}

// Whether thread tid of this process is waiting in poll(), as a write waits for room on a port.
inline bool waitingInPoll(long tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const long call = QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0).toLong();
#ifdef SYS_poll
    if (call == SYS_poll)
        return true;
#endif
    return call == SYS_ppoll;
}

} // namespace test
} // namespace tarl
