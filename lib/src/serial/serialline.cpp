/*
 * Opens a serial line, sets it to raw mode with termios and gives it back as it was. openLine
 * first asks lineRefusal whether the path is a serial line, then locks it, saves its settings and
 * applies those configureTermios builds. The descriptor is non-blocking, so waitReadable and
 * writeAll do their waiting in poll. closeLine takes the settings openLine saved. Failing system
 * calls leave their cause in errno, which is why it is kept across clean-up calls.
 */
#include "serial/serialline_p.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tarl {
namespace serialline {

// The B constants are codes for termios, not rates to calculate with, hence the table. Only an
// exact match counts: 14400 has no row, so the result is false and *speed stays untouched.
bool speedForBaud(int baud, speed_t* speed)
{
    static const struct {
        int baud;
        speed_t speed;
    } table[] = {
        {50, B50},         {75, B75},         {110, B110},         {134, B134},       {150, B150},
        {200, B200},       {300, B300},       {600, B600},         {1200, B1200},     {1800, B1800},
        {2400, B2400},     {4800, B4800},     {9600, B9600},       {19200, B19200},   {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400},   {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000},
    };
    for (const auto& row : table) {
        if (row.baud == baud) {
            *speed = row.speed;
            return true;
        }
    }
    return false;
}

// Edits the settings read from the driver, so flags not named here keep their values. On false the
// structure may be half changed and must not be applied. For 7 data bits, even parity and 1 stop
// bit it sets CS7 and PARENB and clears PARODD and CSTOPB.
bool configureTermios(struct termios* tios, const LineSettings& s)
{
    speed_t speed;
    if (!speedForBaud(s.baud, &speed))
        return false;
    if (cfsetispeed(tios, speed) != 0 || cfsetospeed(tios, speed) != 0)
        return false;

    // Raw 8-bit line: no echo, no signals, no translation of CR/LF, no
    // software flow control unless asked for.
    tios->c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    tios->c_oflag &= ~OPOST;
    tios->c_lflag &= ~(ECHO | ECHONL | ECHOE | ICANON | ISIG | IEXTEN);
    // CLOCAL ignores the modem status lines, so a device that raises no carrier still works; CREAD
    // turns the receiver on.
    tios->c_cflag |= CREAD | CLOCAL;

    // The sizes share one bit field, so the old one has to go first: CS7 set over a remaining CS8
    // would still mean 8 bits.
    tios->c_cflag &= ~CSIZE;
    switch (s.dataBits) {
    case 5:
        tios->c_cflag |= CS5;
        break;
    case 6:
        tios->c_cflag |= CS6;
        break;
    case 7:
        tios->c_cflag |= CS7;
        break;
    case 8:
        tios->c_cflag |= CS8;
        break;
    default:
        return false;
    }

    switch (s.parity) {
    case 'N':
        tios->c_cflag &= ~(PARENB | PARODD);
        tios->c_iflag &= ~INPCK;
        break;
    case 'E':
        tios->c_cflag |= PARENB;
        tios->c_cflag &= ~PARODD;
        // PARMRK is cleared above, so a byte with wrong parity is not marked: it arrives as zero,
        // or is dropped if the line already had IGNPAR set.
        tios->c_iflag |= INPCK;
        break;
    case 'O':
        tios->c_cflag |= PARENB | PARODD;
        tios->c_iflag |= INPCK;
        break;
    default:
        return false;
    }

    if (s.stopBits == 1)
        tios->c_cflag &= ~CSTOPB;
    else if (s.stopBits == 2)
        tios->c_cflag |= CSTOPB;
    else
        return false;

    // Cleared first so that hardware flow control left by an earlier user does not stay on; IXON
    // and IXOFF went above, so Off needs nothing more.
    tios->c_cflag &= ~CRTSCTS;
    switch (s.flow) {
    case Flow::Off:
        break;
    case Flow::Hardware:
        tios->c_cflag |= CRTSCTS;
        break;
    case Flow::XonXoff:
        tios->c_iflag |= IXON | IXOFF;
        break;
    }

    // Reads never block in the kernel; waiting is done with poll().
    tios->c_cc[VMIN] = 0;
    tios->c_cc[VTIME] = 0;
    return true;
}

// Returns the reason in words, or an empty string if the path may be opened. It opens nothing
// itself. stat follows symbolic links, so a link to a port is judged by its target.
std::string lineRefusal(const char* path)
{
    struct stat info;
    if (::stat(path, &info) != 0) {
        // Building the text may change errno, so it is put back for the caller.
        const int e = errno;
        std::string why = std::string(path) + ": " + std::strerror(e);
        errno = e;
        return why;
    }
    if (!S_ISCHR(info.st_mode)) {
        errno = ENOTTY;
        const char* kind = S_ISDIR(info.st_mode)    ? "a folder"
                           : S_ISFIFO(info.st_mode) ? "a named pipe"
                           : S_ISREG(info.st_mode)  ? "a plain file"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "no character device";
        return std::string(path) + " is " + kind + ", no serial line";
    }
    // The kernel files character devices by class; serial ports are of the tty class.
    char classLink[64];
    // Device 4:64 gives /sys/dev/char/4:64/subsystem, a link that ends in a folder named tty for a
    // serial port.
    std::snprintf(classLink, sizeof classLink, "/sys/dev/char/%u:%u/subsystem", major(info.st_rdev),
                  minor(info.st_rdev));
    char resolved[PATH_MAX];
    // If the link cannot be resolved the device passes here, and tcgetattr in openLine still
    // refuses one that is no terminal.
    if (::realpath(classLink, resolved)) {
        const char* slash = std::strrchr(resolved, '/');
        const std::string kind = slash ? slash + 1 : resolved;
        if (kind != "tty") {
            errno = ENOTTY;
            return std::string(path) + " is a " + kind + " device, no serial line";
        }
    }
    return std::string();
}

int openLine(const char* path, int accessFlags, const LineSettings& settings, struct termios* saved,
             bool exclusive)
{
    if (!lineRefusal(path).empty())
        return -1;
    // O_NOCTTY keeps the line from becoming the process's controlling terminal, O_NONBLOCK keeps
    // open from waiting for a carrier before CLOCAL is set, and O_CLOEXEC keeps programs started
    // later from inheriting the descriptor and its lock.
    const int fd = ::open(path, accessFlags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The lock goes with the descriptor: closing it, or the process ending, frees the line.
    if (exclusive && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        // The lock belongs to this one open, so a second exclusive open fails even within the same
        // process. It binds only those who ask for it too.
        errno = EBUSY;
        return -1;
    }
    struct termios tios;
    if (tcgetattr(fd, &tios) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    // Copied before configureTermios changes tios, so closeLine can restore the original.
    if (saved)
        *saved = tios;
    if (!configureTermios(&tios, settings)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (tcsetattr(fd, TCSANOW, &tios) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

void closeLine(int fd, const struct termios* saved)
{
    if (fd < 0)
        return;
    // Restoring needs the descriptor still open, so it comes before close; with a null saved the
    // line keeps its present settings.
    if (saved)
        tcsetattr(fd, TCSANOW, saved);
    ::close(fd);
}

// Returns 1 when a read is worth trying, 0 on time-out and -1 when poll fails. A negative
// timeoutMs waits without limit.
int waitReadable(int fd, int timeoutMs)
{
    struct pollfd p = {fd, POLLIN, 0};
    for (;;) {
        const int rc = ::poll(&p, 1, timeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return -1;
        if (rc == 0)
            return 0;
        if (p.revents & POLLIN)
            return 1;
        // Hang-up or error without data: let the caller's read report it.
        return 1;
    }
}

// Asks for the state without waiting; poll reports hang-up and errors even though only POLLIN is
// requested. Unread data does not make the answer false, so callers ask only once nothing is left
// to read.
bool lineLost(int fd)
{
    struct pollfd p = {fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, 0);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 || (rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)));
}

// The limit applies to each wait for room, not to the whole write. If 40 of 100 bytes are taken
// and the line then stalls, the result is 40 with errno ETIMEDOUT; -1 comes back only if no byte
// was written.
long writeAll(int fd, const char* data, long size, int stallLimitMs)
{
    long done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return done > 0 ? done : -1;
        // The driver has no room at the moment. If poll wakes for an error instead, the next write
        // reports it.
        struct pollfd p = {fd, POLLOUT, 0};
        int rc;
        do {
            rc = ::poll(&p, 1, stallLimitMs);
        } while (rc < 0 && errno == EINTR);
        if (rc <= 0) {
            if (rc == 0)
                errno = ETIMEDOUT;
            return done > 0 ? done : -1;
        }
    }
    return done;
}

} // namespace serialline
} // namespace tarl
