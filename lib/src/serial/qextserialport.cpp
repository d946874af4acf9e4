#include "serial/qextserialport.h"

#include "serial/serialline_p.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long a write may find the line not taking a single byte before it
// gives up, when the port has no time-out of its own.
constexpr int kDefaultWriteStallMs = 2000;

tarl::serialline::LineSettings lineSettings(const PortSettings& s)
{
    tarl::serialline::LineSettings l;
    l.baud = int(s.BaudRate);
    l.dataBits = int(s.DataBits);
    switch (s.Parity) {
    case PAR_NONE:
        l.parity = 'N';
        break;
    case PAR_ODD:
        l.parity = 'O';
        break;
    case PAR_EVEN:
        l.parity = 'E';
        break;
    }
    l.stopBits = s.StopBits == STOP_2 ? 2 : 1;
    switch (s.FlowControl) {
    case FLOW_OFF:
        l.flow = tarl::serialline::Flow::Off;
        break;
    case FLOW_HARDWARE:
        l.flow = tarl::serialline::Flow::Hardware;
        break;
    case FLOW_XONXOFF:
        l.flow = tarl::serialline::Flow::XonXoff;
        break;
    }
    return l;
}

QString devicePath(const QString& name)
{
    return name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

} // namespace

QextSerialPort::QextSerialPort(const QString& name, const PortSettings& settings, QueryMode mode,
                               QObject* parent)
    : QIODevice(parent), m_name(name), m_settings(settings), m_mode(mode), m_saved(new struct termios)
{
}

QextSerialPort::~QextSerialPort()
{
    if (isOpen())
        close();
}

bool QextSerialPort::open(OpenMode mode)
{
    if (isOpen())
        return false;
    int access;
    if ((mode & ReadWrite) == ReadWrite)
        access = O_RDWR;
    else if (mode & ReadOnly)
        access = O_RDONLY;
    else if (mode & WriteOnly)
        access = O_WRONLY;
    else
        return false;

    const QByteArray path = QFile::encodeName(devicePath(m_name));
    // A serial port is one owner's: a second port object on the same line (another link, another
    // process) would read the first one's answers and write between its frames.
    const std::string refusal = tarl::serialline::lineRefusal(path.constData());
    if (!refusal.empty()) {
        setErrorString(QString::fromLocal8Bit(refusal.c_str()));
        return false;
    }
    m_fd = tarl::serialline::openLine(path.constData(), access, lineSettings(m_settings), m_saved.get(), true);
    if (m_fd < 0) {
        setErrorString(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Unbuffered: bytesAvailable() and read() must see the driver's queue,
    // not a copy that QIODevice read ahead.
    QIODevice::open(mode | Unbuffered);
    return true;
}

void QextSerialPort::close()
{
    if (!isOpen())
        return;
    QIODevice::close();
    tarl::serialline::closeLine(m_fd, m_saved.get());
    m_fd = -1;
}

qint64 QextSerialPort::bytesAvailable() const
{
    if (m_fd < 0)
        return -1;
    int n = 0;
    if (ioctl(m_fd, FIONREAD, &n) != 0)
        return -1;
    if (n == 0 && tarl::serialline::lineLost(m_fd))
        return -1;
    return qint64(n) + QIODevice::bytesAvailable();
}

void QextSerialPort::setModemLine(int line, bool set)
{
    if (m_fd < 0)
        return;
    // Lines without modem control (pseudo-terminals) refuse this; nothing
    // depends on it there.
    ioctl(m_fd, set ? TIOCMBIS : TIOCMBIC, &line);
}

void QextSerialPort::setDtr(bool set)
{
    setModemLine(TIOCM_DTR, set);
}

void QextSerialPort::setRts(bool set)
{
    setModemLine(TIOCM_RTS, set);
}

void QextSerialPort::setTimeout(long millisec)
{
    m_settings.Timeout_Millisec = millisec;
}

qint64 QextSerialPort::readData(char* data, qint64 maxSize)
{
    if (m_fd < 0)
        return -1;
    if (maxSize <= 0)
        return 0;
    if (m_mode == Polling && m_settings.Timeout_Millisec > 0) {
        const int rc =
            tarl::serialline::waitReadable(m_fd, int(qMin<long>(m_settings.Timeout_Millisec, INT_MAX)));
        if (rc < 0)
            return -1;
        if (rc == 0)
            return 0;
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size_t(maxSize));
        if (n > 0)
            return n;
        if (n == 0) {
            // A raw line reads 0 both when it is empty and when it has hung up.
            if (!tarl::serialline::lineLost(m_fd))
                return 0;
            setErrorString(QStringLiteral("serial line hung up"));
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        setErrorString(QString::fromLocal8Bit(strerror(errno)));
        return -1;
    }
}

qint64 QextSerialPort::writeData(const char* data, qint64 maxSize)
{
    if (m_fd < 0)
        return -1;
    const int stall = m_settings.Timeout_Millisec > 0 ? int(qMin<long>(m_settings.Timeout_Millisec, INT_MAX))
                                                      : kDefaultWriteStallMs;
    const long n = tarl::serialline::writeAll(m_fd, data, long(maxSize), stall);
    if (n < 0)
        setErrorString(QString::fromLocal8Bit(strerror(errno)));
    return n;
}
