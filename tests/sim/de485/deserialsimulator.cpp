/*
 * Plays a serial line on the master side of a pseudo-terminal: incoming bytes are gathered into
 * bracketed requests, logged, announced by signal and answered from the actuator map. Each request
 * takes the next scripted action, which may delay, alter or replace the answer. Timers carry the
 * delayed writes, so open() must have succeeded and the event loop must run. Only the babble
 * thread works outside that loop; it writes to the same descriptor and is joined before the
 * descriptor closes.
 */
#include "deserialsimulator.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace desim {

namespace {

// A start bit, eight data bits, a parity bit and a stop bit.
constexpr int BitsPerCharacter = 11;
// Bytes of a request without "]" that the simulator keeps; more is line noise.
constexpr int MaxRequestBytes = 256;

// speed_t holds a platform code rather than a promised rate, so codes are matched by name; an
// unlisted speed gives 0, as an unreadable line does.
int speedValue(speed_t speed)
{
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

} // namespace

DeSerialSimulator::DeSerialSimulator(QObject* parent) : QObject(parent)
{
    clock.start();
}

DeSerialSimulator::~DeSerialSimulator()
{
    // The thread uses master, and destroying a std::thread that is still joinable ends the
    // program, so it is joined before anything else goes.
    stopBabble();
    delete notifier;
    if (heldSlave >= 0)
        ::close(heldSlave);
    if (master >= 0)
        ::close(master);
}

bool DeSerialSimulator::open()
{
    // Non-blocking, so that onReadable() can read until nothing is left without stalling the event
    // loop.
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return false;
    const char* name = ::ptsname(master);
    if (!name)
        return false;
    slave = QString::fromLocal8Bit(name);
    // Held open so that the master never sees the line hang up between two openers, and
    // set raw so that nothing is echoed before the link sets the line up.
    heldSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (heldSlave < 0)
        return false;
    struct termios t;
    if (::tcgetattr(heldSlave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(heldSlave, TCSANOW, &t);
    }
    notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DeSerialSimulator::onReadable);
    return true;
}

void DeSerialSimulator::hangUp()
{
    stopBabble();
    delete notifier;
    notifier = nullptr;
    if (heldSlave >= 0)
        ::close(heldSlave);
    heldSlave = -1;
    if (master >= 0)
        ::close(master);
    // Answers still waiting in timers now write to descriptor -1, which fails and adds nothing to
    // the sent count.
    master = -1;
}

void DeSerialSimulator::addActuators(int first, int last, int position)
{
    for (int zone = first; zone <= last; ++zone) {
        Actuator a;
        // Positions rise by 10 a zone: zones 1 to 3 from 100 start at 100, 110 and 120, each with
        // its target equal to its position.
        a.position = position + 10 * (zone - first);
        a.second = a.position;
        actuators.insert(zone, a);
    }
}

Actuator* DeSerialSimulator::actuator(int zone)
{
    auto it = actuators.find(zone);
    return it == actuators.end() ? nullptr : &it.value();
}

void DeSerialSimulator::script(const QList<Action>& list)
{
    for (const Action& a : list)
        actions.enqueue(a);
}

int DeSerialSimulator::lineBaudRate() const
{
    struct termios t;
    // Terminal settings belong to the device, not to one descriptor, so heldSlave shows what the
    // far end set through its own.
    return heldSlave >= 0 && ::tcgetattr(heldSlave, &t) == 0 ? speedValue(::cfgetospeed(&t)) : 0;
}

int DeSerialSimulator::lineStopBits() const
{
    struct termios t;
    if (heldSlave < 0 || ::tcgetattr(heldSlave, &t) != 0)
        return 0;
    return (t.c_cflag & CSTOPB) ? 2 : 1;
}

int DeSerialSimulator::lineDataBits() const
{
    struct termios t;
    if (heldSlave < 0 || ::tcgetattr(heldSlave, &t) != 0)
        return 0;
    switch (t.c_cflag & CSIZE) {
    case CS7:
        return 7;
    case CS8:
        return 8;
    default:
        return 0;
    }
}

char DeSerialSimulator::lineParity() const
{
    struct termios t;
    if (heldSlave < 0 || ::tcgetattr(heldSlave, &t) != 0 || !(t.c_cflag & PARENB))
        return 'n';
    return (t.c_cflag & PARODD) ? 'o' : 'e';
}

QStringList DeSerialSimulator::requestTexts() const
{
    QStringList out;
    for (const LoggedRequest& r : log)
        out << r.text;
    return out;
}

void DeSerialSimulator::onReadable()
{
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        received += n;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            // A new "[" drops an unfinished request: "[D01:ST[D02:STATUS]" is taken as
            // "[D02:STATUS]".
            if (c == '[')
                buffer.clear();
            if (buffer.isEmpty() && c != '[')
                continue; // noise between requests
            buffer.append(c);
            if (c == ']') {
                const QString request = QString::fromLatin1(buffer);
                buffer.clear();
                log.append({clock.elapsed(), request});
                // Logged before the signal, so that a slot can read requests().last(). A directly
                // connected slot runs before respond(), so an action it adds to an empty queue
                // applies to this very request.
                emit requestReceived(request);
                respond(request);
            }
            else if (buffer.size() > MaxRequestBytes) {
                // Dropped at byte 257; what follows counts as noise until the next "[".
                buffer.clear();
            }
        }
    }
}

QByteArray DeSerialSimulator::answerFor(const QString& request)
{
    if (!request.startsWith(QLatin1String("[D")) || !request.endsWith(QLatin1Char(']')))
        return QByteArray();
    const QStringList fields = request.mid(1, request.size() - 2).split(QLatin1Char(':'));
    if (fields.size() < 2)
        return QByteArray();
    bool ok = false;
    const int zone = fields.at(0).mid(1).toInt(&ok, 10);
    Actuator* a = ok ? actuator(zone) : nullptr;
    if (!a || a->silent)
        return QByteArray();
    // The ID goes back as it was written: zone 7 asked as D007 is answered as D007.
    const QString id = fields.at(0);
    auto reply = [&](const QString& payload) {
        return (QLatin1Char('[') + id + QLatin1Char(':') + payload + QLatin1Char(']')).toLatin1();
    };
    const QString command = fields.at(1);
    if (command == QLatin1String("STATUS"))
        return reply(twoFields ? QStringLiteral("POSITION:%1:%2").arg(a->position).arg(a->second)
                               : QStringLiteral("POSITION:%1").arg(a->position));
    if (command == QLatin1String("SET POINT")) {
        const int v = fields.value(2).toInt(&ok, 10);
        if (!ok)
            return QByteArray();
        a->second = v;
        // A stuck actuator takes the target but stays put: set to 150 from 100, its two-field
        // STATUS reads POSITION:100:150.
        if (!a->stuck)
            a->position = v;
        return reply(QStringLiteral("ACK"));
    }
    if (command == QLatin1String("VOLT") || command == QLatin1String("EDGE"))
        return reply(QStringLiteral("ACK"));
    if (command == QLatin1String("GETLIMITS"))
        return reply(QStringLiteral("+%1:+%2").arg(a->lower).arg(a->upper));
    if (command == QLatin1String("VERSION"))
        return reply(a->version);
    return QByteArray();
}

void DeSerialSimulator::respond(const QString& request)
{
    const Action action = actions.isEmpty() ? Action() : actions.dequeue();
    // Worked out before the action is looked at, so a SET POINT takes effect even when its answer
    // is then suppressed or replaced.
    QByteArray answer = answerFor(request);
    // A line that babbles falls silent once the next request comes.
    stopBabble();
    if (action.kind == Action::Babble) {
        // Set before the thread starts, or its loop could end at once.
        babbling = true;
        const QByteArray bytes = action.bytes;
        const int gap = qMax(0, action.delayMs);
        babbler = std::thread([this, bytes, gap] {
            while (babbling) {
                // Not counted in bytesOut(): that count belongs to the simulator's thread.
                (void)::write(master, bytes.constData(), size_t(bytes.size()));
                if (gap > 0) {
                    // stopBabble() waits for this sleep to end, so a long gap holds up the next
                    // request as long.
                    std::this_thread::sleep_for(std::chrono::milliseconds(gap));
                    continue;
                }
                // A flood: written again as soon as the line takes more, checking now and then
                // whether the babbling is over.
                struct pollfd room = {master, POLLOUT, 0};
                (void)::poll(&room, 1, 10);
            }
        });
        return;
    }
    if (action.kind == Action::Silent || action.kind == Action::Close)
        return;
    if (action.kind == Action::JunkNoEnd) {
        writeLater(action.bytes, action.delayMs);
        return;
    }
    if (answer.isEmpty())
        return;
    if (action.kind == Action::OtherId)
        answer = '[' + action.bytes + answer.mid(answer.indexOf(':'));
    if (action.kind == Action::Noise && action.delayMs > 0) {
        // Noise on the line at once, the answer itself delayMs later.
        writeNow(action.bytes);
        writeLater(answer, action.delayMs);
        return;
    }
    if (action.kind == Action::Noise)
        answer = action.bytes + answer;
    if (action.kind == Action::Append)
        answer += action.bytes;
    // Time on the line for request and answer together, rounded up to a whole ms: 12 + 18
    // characters at 9600 baud are 330000 / 9600 = 34.4, so 35. A baud rate of 0 means no pacing.
    const qint64 pacing =
        baudRate > 0 ? ((request.size() + answer.size()) * BitsPerCharacter * 1000 + baudRate - 1) / baudRate : 0;
    if (action.kind == Action::Pieces) {
        const int gap = qMax(1, action.delayMs);
        // With delayMs 2 and no pacing, the bytes are due 1, 3, 5 ms from now and so on; the gap
        // of at least 1 gives each byte its own time.
        for (int i = 0; i < answer.size(); ++i)
            writeLater(answer.mid(i, 1), pacing + qint64(i) * gap + 1);
        return;
    }
    writeLater(answer, (action.kind == Action::Late ? action.delayMs : 0) + pacing);
}

void DeSerialSimulator::stopBabble()
{
    babbling = false;
    if (babbler.joinable())
        babbler.join();
}

void DeSerialSimulator::writeLater(const QByteArray& bytes, qint64 delayMs)
{
    if (delayMs <= 0) {
        writeNow(bytes);
        return;
    }
    // Tied to this object, so a write still pending is dropped when the simulator is destroyed.
    QTimer::singleShot(int(delayMs), Qt::PreciseTimer, this, [this, bytes] { writeNow(bytes); });
}

void DeSerialSimulator::writeNow(const QByteArray& bytes)
{
    const ssize_t n = ::write(master, bytes.constData(), size_t(bytes.size()));
    if (n > 0)
        sent += n;
}

} // namespace desim
