/*
 * Plays a ring of actuators behind a TCP server. Received bytes pass through the codec into
 * frames, handle() logs each frame and picks the path, act() changes one actuator and produces its
 * answer data, and reply() applies the armed faults before write() sends. Actuators move only when
 * they are polled, because position and status reads advance them. One client is served at a time,
 * and the ring state outlives connections and restarts.
 */
#include "lvmring.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace lvmsim {

namespace {

// Line time of one character at 9600 baud with start, parity and stop bits (ms).
constexpr double CharacterMs = 11.0 * 1000.0 / 9600.0;
// Bits of an actuator's status word, which 'S' returns as eight hex digits.
constexpr quint32 Watch = 0x02;
constexpr quint32 Run = 0x10;
constexpr quint32 Init = 0x20;
constexpr quint32 PosErr = 0x80;
constexpr quint32 EStop = 0x800000;
// The firmware window of an actuator starts here.
constexpr int FirmwareBase = 0x8000;

// The digit count is a minimum: 748 with 3 digits gives "2EC", but a longer number is not cut. A
// negative value would become 16 digits, so callers mask it first.
QByteArray hex(qint64 v, int digits)
{
    return QByteArray::number(qulonglong(v), 16).toUpper().rightJustified(digits, '0');
}

// Missing, blank or malformed digits give 0, so a caller cannot tell them from a real zero.
int hexOf(const QByteArray& d, int from, int len)
{
    bool ok = false;
    const int v = d.mid(from, len).trimmed().toInt(&ok, 16);
    return ok ? v : 0;
}

// Reads the low 24 bits as two's complement: 0xFFFFFF becomes -1 and 0x800000 becomes -8388608.
int signed24(int v)
{
    v &= 0xFFFFFF;
    return v > 0x7FFFFF ? v - 0x1000000 : v;
}

// One call is one polling step, not a span of time: an actuator nobody reads stays where it is,
// with Run still set.
void advance(SimActuator& a)
{
    // Covers a move or initialisation ordered to the position already held; its bits would
    // otherwise stay set for good.
    if (a.position == a.target) {
        a.status &= ~(Run | Init);
        return;
    }
    // The clamp works in both directions, and a remainder smaller than one step is taken whole, so
    // the target is never overshot.
    const int step = qBound(-LvmRing::StepsPerRead, a.target - a.position, LvmRing::StepsPerRead);
    a.position += step;
    if (a.position == a.target)
        a.status &= ~(Run | Init);
    else
        a.status |= Run;
}

} // namespace

LvmRing::LvmRing(int n, bool rack, bool lrc, QObject* parent) : QObject(parent), codec(rack, lrc)
{
    for (int i = 0; i < n; ++i) {
        SimActuator a;
        a.address = i + 1;
        a.serial = 0x1000 + i + 1;
        a.position = a.target = 7000; // 50 % with slope 100 and offset 20
        ring << a;
    }
    // lineFreeAt is measured on this clock, so it has to run before any paced traffic.
    clock.start();
}

LvmRing::~LvmRing()
{
    stop();
}

// Port 0 means the port used last. A running server and its client are dropped first; false means
// that listening failed and no server exists.
bool LvmRing::start(quint16 port)
{
    stop();
    server = new QTcpServer(this);
    connect(server, &QTcpServer::newConnection, this, &LvmRing::onNewConnection);
    if (!server->listen(QHostAddress::AnyIPv4, port ? port : listenPort)) {
        delete server;
        server = nullptr;
        return false;
    }
    // Keeps the port really bound, which matters when the system chose it, so that restart() comes
    // back where clients expect it.
    listenPort = server->serverPort();
    return true;
}

// May be called repeatedly, since both pointers are cleared. Addresses, positions and logs are
// left alone.
void LvmRing::stop()
{
    if (client) {
        client->abort();
        client->deleteLater();
    }
    client = nullptr;
    if (server) {
        server->close();
        delete server;
        server = nullptr;
    }
}

void LvmRing::restart()
{
    stop();
    start(listenPort);
}

// Address 0 marks an actuator without an address, so it is never found here. The pointer leads
// into the ring itself, and callers change the actuator in place; it is null when nothing matches.
SimActuator* LvmRing::byAddress(int address)
{
    for (SimActuator& a : ring)
        if (a.present && a.address == address && address != 0)
            return &a;
    return nullptr;
}

// The bit stays until the client sends 'S' with data "R", which also clears the position error and
// emergency stop bits.
void LvmRing::setWatchdog(int address)
{
    if (SimActuator* a = byAddress(address))
        a->status |= Watch;
}

void LvmRing::setEStop(int address, bool on)
{
    if (SimActuator* a = byAddress(address))
        a->status = on ? a->status | EStop : a->status & ~EStop;
}

void LvmRing::setPositionError(int address, bool on)
{
    if (SimActuator* a = byAddress(address))
        a->status = on ? a->status | PosErr : a->status & ~PosErr;
}

// Only the serial number changes; the address stays, so the client can notice the exchange only by
// reading the serial.
void LvmRing::exchangeActuator(int address, int newSerial)
{
    if (SimActuator* a = byAddress(address))
        a->serial = newSerial;
}

// Sent unasked and straight through write(), so it uses up none of the armed reply faults and does
// not enter replyLog.
void LvmRing::sendTimeoutReport(int address)
{
    const QByteArray data = hex(address, codec.addressDigits()).leftJustified(8, ' ');
    write(codec.build(address, 'T', data));
}

void LvmRing::onNewConnection()
{
    while (QTcpSocket* c = server->nextPendingConnection()) {
        ++accepted;
        // The newest connection wins; the older one is cut off at once.
        if (client)
            client->abort();
        client = c;
        connect(c, &QTcpSocket::readyRead, this, &LvmRing::onReadyRead);
        emit clientConnected();
    }
}

void LvmRing::onReadyRead()
{
    if (!client)
        return;
    const QByteArray bytes = client->readAll();
    bytesIn += bytes;
    bytesExchanged += bytes.size();
    if (paced) {
        // One line: the command's bytes occupy it before any answer can follow.
        const double now = double(clock.elapsed());
        // Starts from the later of now and the end of earlier traffic. Ten bytes on an idle line
        // occupy it for about 11.5 ms.
        lineFreeAt = qMax(now, lineFreeAt) + bytes.size() * CharacterMs;
    }
    // The raw bytes go back before decoding, so no frame is logged or carried out in this mode.
    if (echo) {
        write(bytes);
        return;
    }
    for (const RingFrame& f : codec.feed(bytes))
        handle(f);
}

// Each character carries four addresses, lowest bit first, on top of '@' (0x40). Addresses 1 to 5
// give 'O' (0x4F) and then 'A' (0x41). The 63 characters reach address 252; higher ones are left
// out.
QByteArray LvmRing::presenceBits() const
{
    QByteArray bits(63, '@');
    for (const SimActuator& a : ring) {
        if (!a.present || a.address < 1)
            continue;
        const int pos = a.address - 1;
        if (pos / 4 < bits.size())
            bits[pos / 4] = char(bits[pos / 4] | (1 << (pos % 4)));
    }
    return bits;
}

void LvmRing::handle(const RingFrame& f)
{
    ++framesReceived;
    const QString line = QStringLiteral("%1 %2 %3")
                             .arg(f.address, codec.addressDigits(), 16, QLatin1Char('0'))
                             .arg(QChar::fromLatin1(char(f.character)))
                             .arg(QString::fromLatin1(f.data))
                             .toUpper();
    // Logged before the check below, so damaged frames and those met with silence still show up in
    // the log.
    frameLog << (f.checkOk ? line : line + QStringLiteral(" bad check"));
    emit frameReceived(frameLog.last());
    if (!f.checkOk || silent)
        return;
    // Broadcast addresses are 0xF00 to 0xFFF on a rack ring, and 0xFF alone otherwise.
    const int all = codec.rack ? 0xFFF : 0xFF;
    const int rackBase = codec.rack ? 0xF00 : 0xFF;
    const bool broadcast = f.address >= rackBase && f.address <= all;
    const unsigned char c = f.character;
    // An answer has the length of the command's data; reply() pads or cuts to it.
    const int width = f.data.size();

    if (c == '#' || c == '!' || c == '$') {
        if (broadcast)
            reply(f.address, c, c == '#' ? presenceBits() : QByteArray(63, '@'), width, false, c);
        return;
    }
    if (c == '%') {
        reply(f.address, c, QByteArray(63, '@'), width, false, c);
        return;
    }
    // Numbers the actuators that have no address, in ring order, starting after the first value
    // and ending at the second. With 2 and 4 and three unaddressed actuators, two get 3 and 4 and
    // the third stays at 0. The answer counts those present, then those addressed.
    if (c == 'C') {
        const int digits = codec.addressDigits();
        const int from = hexOf(f.data, 0, digits);
        const int to = hexOf(f.data, digits, digits);
        int next = from + 1;
        for (SimActuator& a : ring)
            if (a.present && a.address == 0 && next <= to)
                a.address = next++;
        int total = 0, addressed = 0;
        for (const SimActuator& a : ring) {
            total += a.present ? 1 : 0;
            addressed += (a.present && a.address > 0) ? 1 : 0;
        }
        reply(f.address, 'C', hex(total, digits) + hex(addressed, digits), width, false, c);
        return;
    }
    if (c == 'L') {
        // Download blocks go to every actuator; like every frame, the block comes back once
        // from the ring (as 'L', with its own data).
        const int at = hexOf(f.data, 0, 4) - FirmwareBase;
        // The data is a four-digit address and 16 bytes of two digits each: 8010 fills offsets 16
        // to 31. A block outside the window is not stored but still comes back.
        if (at >= 0 && at <= 0x7000) {
            QByteArray block;
            for (int k = 0; k < 16; ++k)
                block += char(hexOf(f.data, 4 + 2 * k, 2));
            for (SimActuator& a : ring) {
                // Only ever grows the image, so a block for a lower offset does not cut off what
                // is already stored higher up.
                if (a.firmware.size() < at + 16)
                    a.firmware.resize(at + 16);
                a.firmware.replace(at, 16, block);
            }
        }
        reply(f.address, 'L', f.data, width, false, c);
        return;
    }

    // Each present actuator acts on the original data, and the single answer carries the result of
    // the last one. With none present, the command's data returns unchanged.
    if (broadcast) {
        int replyChar = c;
        QByteArray data = f.data;
        for (SimActuator& a : ring)
            if (a.present)
                data = act(a, c, f.data, true, replyChar);
        // On a rack ring the speed, heating time, trigger delay and supply frequency sent to a
        // rack broadcast address answer with the command's own character.
        const bool rackSetting = c == 'G' || c == 0xDC || c == 0xC4 || c == 0xD6;
        if (codec.rack && rackSetting)
            replyChar = c;
        reply(f.address, static_cast<unsigned char>(replyChar), data, width, false, c);
        return;
    }
    SimActuator* a = byAddress(f.address);
    // Nobody owns this address, so the client gets no answer and has to time out.
    if (!a)
        return;
    int replyChar = c;
    const QByteArray data = act(*a, c, f.data, false, replyChar);
    // act() sets a negative character when the actuator is to stay mute.
    if (replyChar < 0)
        return;
    reply(f.address, static_cast<unsigned char>(replyChar), data, width, true, c);
}

// What one actuator does with a command, and the data of its reply.
QByteArray LvmRing::act(SimActuator& a, unsigned char c, const QByteArray& data, bool broadcast, int& replyChar)
{
    // Data may arrive padded with blanks, so text commands compare the trimmed form, while numbers
    // are read from fixed columns of the untrimmed data.
    const QByteArray d = data.trimmed();
    const bool read = d == "?";
    // Most commands are answered in lower case, 0x20 higher: 'A' gives 'a' and 0xDC gives 0xFC. C,
    // L, T and X keep their character.
    replyChar = (c >= 'A' && c <= 'Z' && c != 'C' && c != 'L' && c != 'T' && c != 'X') ? c + 0x20
                : (c >= 0xC0 && c <= 0xDF)                                          ? c + 0x20
                                                                                     : c;
    switch (c) {
    case 'A':
        // Sets the goal only; the movement happens in later 'P' and 'S' reads.
        a.target = signed24(hexOf(data, 0, 6));
        if (a.target != a.position)
            a.status |= Run;
        return data;
    case 'D':
        if (read)
            return QByteArray::number(a.lagging, 16).toUpper();
        a.lagging = hexOf(data, 0, 8);
        return data;
    case 'E':
        if (read)
            return QByteArray::number(a.encoder, 16).toUpper();
        a.encoder = hexOf(data, 0, 8);
        a.status = a.encoder ? a.status | 0x08 : a.status & ~0x08u;
        return data;
    // Drives towards zero. Both bits stay set until a read finds the actuator there.
    case 'I':
        a.status |= Init | Run;
        a.target = 0;
        return data;
    case 'P':
        advance(a);
        // Broadcasts are exempt because their path in handle() does not test for a negative
        // character.
        if (!broadcast && a.positionUnreadable) {
            replyChar = -1;
            return QByteArray();
        }
        return hex(a.position & 0xFFFFFF, 6);
    case 'G':
        if (read)
            return QByteArray::number(a.speed, 16).toUpper();
        a.speed = hexOf(data, 0, 8);
        return data;
    case 'W':
        // Redefines the present position without movement, since the target is set along with it.
        a.position = a.target = signed24(hexOf(data, 0, 6));
        return data;
    case 'H':
        // Pulling the target back to the position is what stops the drive; clearing Run alone
        // would let the next read move it on.
        a.target = a.position;
        a.status &= ~Run;
        return data;
    case 'N':
        // From here a verification with 'K' and "L" answers "L NO" until new blocks arrive.
        a.firmware.clear();
        return data;
    case 'S':
        if (d == "R") {
            a.status &= ~(Watch | PosErr | EStop);
            return data;
        }
        advance(a);
        return hex(a.status, 8);
    case 'U':
        return codec.rack ? hex(24000, 6) : hex(748, 3) + "0000";
    case 'Z':
        return codec.rack ? hex(400, 6) : hex(480, 3) + "0000";
    case 'J':
        return hex(0x134, 3) + hex(0x267, 3);
    case 'V':
        return codec.rack ? QByteArray("321") : QByteArray("01230456");
    case 'T':
        return QByteArray("R");
    // An actuator that loses its address no longer answers single commands until 'C' numbers it
    // again.
    case 'X':
        if (d == "NULL")
            a.address = 0;
        return data;
    case 'B':
        return hex(a.lvdt, 4);
    case 'Q':
        return QByteArray("0050");
    case 'O':
        return QByteArray("00_00");
    case 'M':
        if (d == "V?")
            return "V432";
        if (d == "N?")
            return "N1";
        if (d == "Z?")
            return "Z00000A";
        if (d == "T?")
            return "TP";
        return data;
    case 'K': {
        if (d.startsWith('L')) {
            const bool ok = !downloadsUnverified && !a.firmware.isEmpty();
            return ok ? QByteArray("L OK") : QByteArray("L NO");
        }
        if (d.startsWith('T') && d.size() == 1)
            return "T" + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd")).toLatin1() + "A";
        // The answer repeats the request and adds four hex digits: "R01" with serial 0x1001 gives
        // "R011001". Serials are split into 16-bit halves, the upper one under code 0x11.
        if (d.startsWith('R') && d.size() == 3) {
            const int code = hexOf(d, 1, 2);
            if (!broadcast && a.serialUnreadable && (code == 0x01 || code == 0x10 || code == 0x11)) {
                replyChar = -1;
                return QByteArray();
            }
            if (!broadcast && a.lvdtUnreadable && (code == 0x09 || code == 0x0A || code == 0x0D)) {
                replyChar = -1;
                return QByteArray();
            }
            int v = 0;
            switch (code) {
            case 0x01: v = a.serial & 0xFFFF; break;
            case 0x07: v = a.address; break;
            case 0x06: v = 243; break;
            case 0x0A: v = 2850; break;
            case 0x0D: v = a.lvdtSetup; break;
            case 0x10: v = a.serial & 0xFFFF; break;
            case 0x11: v = (a.serial >> 16) & 0xFFFF; break;
            default: v = 0; break;
            }
            return d + hex(v, 4);
        }
        if (d.startsWith("W0D") && d.size() == 7) {
            // Stored so that a later "R0D" reads back the same value.
            a.lvdtSetup = hexOf(d, 3, 4);
            return data;
        }
        return data;
    }
    default:
        Q_UNUSED(broadcast)
        return data;
    }
}

// Each fault counter is the number of coming answers to spoil, and several can hit the same
// answer. Data faults are applied before the frame is built, while cutting and junk act on the
// finished frame.
void LvmRing::reply(int address, unsigned char c, QByteArray data, int width, bool zoneReply, unsigned char commandChar)
{
    if (data.size() < width)
        data += QByteArray(width - data.size(), ' ');
    data.truncate(width);
    if (zoneReply && upperCaseReplies > 0) {
        --upperCaseReplies;
        c = commandChar;
    }
    if (garbageReplies > 0 && width >= 2) {
        --garbageReplies;
        data.replace(width - 2, 2, " X");
    }
    if (wrongWidthReplies > 0 && width > 0) {
        --wrongWidthReplies;
        data.chop(1);
    }
    bool bad = false;
    if (badCheckReplies > 0) {
        --badCheckReplies;
        bad = true;
    }
    QByteArray frame = codec.build(address, c, data, 2, bad);
    if (cutReplies > 0) {
        --cutReplies;
        frame.truncate(frame.size() / 2);
    }
    if (junkBetweenFrames)
        frame.prepend("zz");
    replyLog << QString::fromLatin1(frame.mid(1, frame.size() - 3 - 2 - 1));
    if (droppedReplies > 0 && client) {
        // The device server goes away mid-answer: what it sent arrives, then the connection ends.
        // It keeps listening, so the link can connect again.
        --droppedReplies;
        const QByteArray half = frame.left(frame.size() / 2);
        bytesExchanged += half.size();
        QTcpSocket* c = client;
        // Released first, so that later writes find no client and a new connection does not abort
        // this one while its half frame is still going out.
        client = nullptr;
        c->write(half);
        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        c->disconnectFromHost();
        return;
    }
    write(frame);
}

void LvmRing::write(const QByteArray& bytes)
{
    if (!client)
        return;
    bytesExchanged += bytes.size();
    if (!paced) {
        client->write(bytes);
        return;
    }
    const double now = double(clock.elapsed());
    // Answers queue behind whatever occupies the line. Twenty bytes on a free line are delivered
    // together after 23 ms, when their last character would have arrived.
    const double start = qMax(now, lineFreeAt);
    lineFreeAt = start + bytes.size() * CharacterMs;
    // The client may vanish or be replaced during the delay; the bytes then go nowhere instead of
    // reaching the new connection.
    QPointer<QTcpSocket> target = client;
    QTimer::singleShot(int(lineFreeAt - now + 0.5), this, [target, bytes] {
        if (target)
            target->write(bytes);
    });
}

} // namespace lvmsim
