/*
 * Plays the meter's end of a serial line from the Qt event loop, which has to run for anything to
 * be answered. A socket notifier on the open descriptor leads to onReadable, which gathers bytes
 * and cuts them into lines, and handle turns each line into an answer, a fault or a change of
 * tracking. A timer streams distance words on its own while tracking is on. All answers leave
 * through send, and a negative descriptor means the line is closed.
 */
#include "distosimulator.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A command line longer than this is noise; the meter's commands are a few bytes.
constexpr int MaxCommandLength = 64;
constexpr int LongLineBytes = 300;
// The distance grows by this much with every tracking reading, so readings differ.
constexpr double TrackingStep = 0.001;

} // namespace

DistoSimulator::DistoSimulator(QObject* parent) : QObject(parent)
{
    tracker.setInterval(20);
    // The distance grows before it is sent, so from 1.2345 the first tracked word is
    // 31..00+00012355. The growth stays after tracking stops, and a later "G" answers with the
    // last value reached.
    connect(&tracker, &QTimer::timeout, this, [this] {
        distance += TrackingStep;
        send(word(31, std::llround(distance * 10000)));
    });
}

DistoSimulator::~DistoSimulator()
{
    close();
}

// Raw mode turns off echo, line buffering and CR/LF translation. With echo left on, the pty would
// hand the meter's own answers back to it as commands.
void DistoSimulator::setRaw(int descriptor)
{
    termios t;
    if (tcgetattr(descriptor, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(descriptor, TCSANOW, &t);
    }
}

bool DistoSimulator::openPty()
{
    close();
    fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    if (grantpt(fd) != 0 || unlockpt(fd) != 0) {
        close();
        return false;
    }
    path = QString::fromLocal8Bit(ptsname(fd));
    // Holding the slave open keeps the master from reading a hang-up while the link has it closed.
    keepSlave = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (keepSlave >= 0)
        setRaw(keepSlave);
    // onReadable reads until nothing is left, so a blocking descriptor would hang the event loop
    // there.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DistoSimulator::onReadable);
    return true;
}

bool DistoSimulator::openDevice(const QString& device)
{
    close();
    fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    setRaw(fd);
    path = device;
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DistoSimulator::onReadable);
    return true;
}

// May be called with nothing open. The notifier goes before the descriptor it watches, and
// clearing input keeps half a command from running into the next line opened. Faults, set answers
// and errors survive.
void DistoSimulator::close()
{
    tracker.stop();
    delete notifier;
    notifier = nullptr;
    if (fd >= 0)
        ::close(fd);
    if (keepSlave >= 0)
        ::close(keepSlave);
    fd = keepSlave = -1;
    input.clear();
}

// word(40, -55) gives "40..00-00000055" and CR LF. Eight digits is a minimum width: a larger
// number makes the word longer.
QByteArray DistoSimulator::word(int index, qint64 number)
{
    return QStringLiteral("%1..00%2%3\r\n")
        .arg(index, 2, 10, QLatin1Char('0'))
        .arg(number < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(qAbs(number), 8, 10, QLatin1Char('0'))
        .toLatin1();
}

void DistoSimulator::send(const QByteArray& bytes)
{
    if (fd < 0)
        return;
    // One attempt without a retry: what a full line does not take is dropped, so a link that stops
    // reading cannot block the meter.
    const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    Q_UNUSED(n)
}

void DistoSimulator::sendUnsolicited(const QByteArray& bytes)
{
    send(bytes);
}

void DistoSimulator::onReadable()
{
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            input.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The other side is gone (socat ended); stop watching a dead line.
            if (notifier)
                notifier->setEnabled(false);
        }
        break;
    }
    int end;
    while ((end = input.indexOf('\n')) >= 0) {
        const QString command = QString::fromLatin1(input.left(end)).trimmed();
        input.remove(0, end + 1);
        handle(command);
        // A command can close the line, and there is then nothing left to answer on.
        if (fd < 0)
            return;
    }
    // Only an unfinished line is measured here, since complete ones were taken out above.
    if (input.size() > MaxCommandLength)
        input.clear();
}

// The order of the checks matters. A lost stop is neither recorded nor signalled, and it and the
// closing fault act once, while silence and the long line last until changed. A "c" stops tracking
// even when the meter stays silent.
void DistoSimulator::handle(const QString& command)
{
    if (fault == StopLost && command == QLatin1String("c")) {
        fault = NoFault;
        return;
    }
    commands << command;
    emit commandReceived(command);
    if (fault == CloseOnCommand) {
        fault = NoFault;
        close();
        return;
    }
    if (command == QLatin1String("c"))
        tracker.stop();
    if (fault == Silent)
        return;
    if (fault == LongLine) {
        send(QByteArray(LongLineBytes, 'x'));
        return;
    }
    // Set answers win over set errors, and both replace the normal action, so an "H" given an
    // error does not start tracking.
    if (answers.contains(command)) {
        send(answers.value(command));
        return;
    }
    if (errors.contains(command)) {
        send(QStringLiteral("@E%1\r\n").arg(errors.value(command), 3, 10, QLatin1Char('0')).toLatin1());
        return;
    }
    // Versions and date are packed in decimal: software 2, 1, 5 becomes 20105 and 15 March 2011
    // becomes 20110315. "H" and "k" send nothing at once; the first word follows one timer
    // interval later.
    if (command == QLatin1String("c") || command == QLatin1String("a") || command == QLatin1String("b") ||
        command == QLatin1String("p") || command == QLatin1String("o"))
        send("?\r\n");
    else if (command == QLatin1String("G"))
        send(word(31, std::llround(distance * 10000)));
    else if (command == QLatin1String("H") || command == QLatin1String("k"))
        tracker.start();
    else if (command == QLatin1String("t"))
        send(word(40, std::llround(temperature * 10)));
    else if (command == QLatin1String("N00N"))
        send(word(12, serial));
    else if (command == QLatin1String("N01N"))
        send(word(13, software[0] * 10000 + software[1] * 100 + software[2]));
    else if (command == QLatin1String("N02N"))
        send(word(14, hardware[0] * 100 + hardware[1]));
    else if (command == QLatin1String("N03N"))
        send(word(15, produced.year() * 10000 + produced.month() * 100 + produced.day()));
    else
        send("@E203\r\n");
}
