/*
 * Plays a controller that takes text commands ending in CR over one TCP link and answers in lines.
 * Bytes gather in pending until a CR; handle() runs the command, and send() works that command's
 * scripted fault into the answer before it goes out. During a run positions are not stepped but
 * computed from the start values and the elapsed time, and a single-shot timer ends the run with a
 * line of its own. A halt or a new start in mid-run first turns the computed positions into stored
 * ones.
 */
#include "wylandmaster.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cmath>

namespace wylandsim {

namespace {

// Line time of one character at 9600 baud with start, parity and stop bits (ms).
constexpr double CharacterMs = 11.0 * 1000.0 / 9600.0;
// A command line longer than this is noise; it is dropped.
constexpr int MaxCommandLength = 4096;

// Clamps where hex2 masks: 70000 gives FFFF here. hex2 keeps the low byte, so a caller can pass an
// inverted value such as ~2 and get FD.
QString hex4(int v)
{
    return QStringLiteral("%1").arg(qBound(0, v, 0xFFFF), 4, 16, QLatin1Char('0')).toUpper();
}

QString hex2(int v)
{
    return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString hex8(quint32 v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

int hexDigit(QChar c)
{
    bool ok = false;
    const int v = QString(c).toInt(&ok, 16);
    return ok ? v : -1;
}

} // namespace

WylandMaster::WylandMaster(int zones, QObject* parent) : QObject(parent)
{
    zones = qBound(1, zones, 128);
    raw.fill(2000, zones);
    target = raw;
    const int slaves = slaveCount();
    masterSwitches = slaves - 1;
    for (int k = 0; k < slaves; ++k) {
        const int onSlave = qMin(8, zones - 8 * k);
        // A full slave has 0 in the high digit, a partly filled one its zone count rounded up to
        // even; the low digit is the slave's index. With 20 zones, k = 2 has 4 zones left, so high
        // is 4 and the switches are 0x42.
        const int high = onSlave == 8 ? 0 : 2 * ((onSlave + 1) / 2);
        slaveSwitches << ((high << 4) | k);
        busTimeouts << 0;
        temperatures << 60;
    }
    clock.start();
}

WylandMaster::~WylandMaster()
{
    stop();
}

bool WylandMaster::start(quint16 port)
{
    stop();
    server = new QTcpServer(this);
    connect(server, &QTcpServer::newConnection, this, &WylandMaster::onNewConnection);
    if (!server->listen(QHostAddress::AnyIPv4, port))
        return false;
    listenPort = server->serverPort();
    return true;
}

// Only the network side ends. Positions, script and a run in progress are kept, so a run may
// finish with nobody connected.
void WylandMaster::stop()
{
    if (client)
        client->abort();
    if (server) {
        server->close();
        delete server;
        server = nullptr;
    }
}

// Items are a name or name:text, and handle() uses up one per command: f04:3,none,cut affects the
// first and third and leaves the second alone. The text may hold further colons. An unknown name
// returns false with the earlier items already appended to out.
bool WylandMaster::parseScript(const QString& text, QList<WylandFault>& out)
{
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
        WylandFault f;
        f.text = item.section(QLatin1Char(':'), 1);
        if (name == QLatin1String("none"))
            f.kind = WylandFault::None;
        else if (name == QLatin1String("f01"))
            f.kind = WylandFault::F01;
        else if (name == QLatin1String("f02"))
            f.kind = WylandFault::F02;
        else if (name == QLatin1String("f03"))
            f.kind = WylandFault::F03;
        else if (name == QLatin1String("f04"))
            f.kind = WylandFault::F04;
        else if (name == QLatin1String("w01"))
            f.kind = WylandFault::W01;
        else if (name == QLatin1String("badsum"))
            f.kind = WylandFault::BadChecksum;
        else if (name == QLatin1String("unknown"))
            f.kind = WylandFault::Unknown;
        else if (name == QLatin1String("crlf"))
            f.kind = WylandFault::BareCrLf;
        else if (name == QLatin1String("nolf"))
            f.kind = WylandFault::NoLf;
        else if (name == QLatin1String("noreply"))
            f.kind = WylandFault::NoReply;
        else if (name == QLatin1String("cut"))
            f.kind = WylandFault::Cut;
        else
            return false;
        out << f;
    }
    return true;
}

int WylandMaster::positionOf(int zone) const
{
    if (zone < 0 || zone >= raw.size())
        return 0;
    if (!motorsOn)
        return raw[zone];
    // A target beyond an end stop counts as that stop. At a rate of 1000 steps per second, a zone
    // going from 2000 to 3000 within the stops reads 2500 after half a second. Reading changes
    // nothing, so it may happen at any time.
    const int to = qBound(endStopLow, target[zone], endStopHigh);
    const int from = runFrom.value(zone, raw[zone]);
    const double travelled = rate * runClock.nsecsElapsed() / 1e9;
    if (std::abs(to - from) <= travelled)
        return to;
    return from + (to > from ? 1 : -1) * int(travelled);
}

void WylandMaster::onNewConnection()
{
    while (QTcpSocket* c = server->nextPendingConnection()) {
        ++accepted;
        // The newest client wins. Clearing pending keeps a half-received command of the old client
        // from becoming the start of the new one's first line.
        if (client)
            client->abort();
        client = c;
        pending.clear();
        connect(c, &QTcpSocket::readyRead, this, &WylandMaster::onReadyRead);
        emit clientConnected();
    }
}

void WylandMaster::onReadyRead()
{
    if (!client)
        return;
    const QByteArray bytes = client->readAll();
    bytesExchanged += bytes.size();
    if (paced) {
        // One line: the command's bytes occupy it before any answer can follow.
        const double now = clock.nsecsElapsed() / 1e6;
        // Done before the commands run, because write() starts its answer at lineFreeAt. The two
        // bytes of S and CR take about 2.3 ms, and bytes that arrive while the line is busy queue
        // behind it.
        lineFreeAt = qMax(now, lineFreeAt) + bytes.size() * CharacterMs;
    }
    for (char c : bytes) {
        // Only CR ends a command, so lines ending in CR alone or in CR LF both work.
        if (c == '\n')
            continue;
        if (c != '\r') {
            pending += c;
            if (pending.size() > MaxCommandLength)
                pending.clear();
            continue;
        }
        const QString line = QString::fromLatin1(pending);
        pending.clear();
        if (!line.isEmpty())
            handle(line);
    }
}

void WylandMaster::freezePositions()
{
    if (!motorsOn)
        return;
    // positionOf() computes only while motorsOn is set, so the flag is cleared after this loop.
    // The other way round, a halt would leave the zones at their stored values from before the
    // run.
    for (int z = 0; z < raw.size(); ++z)
        raw[z] = positionOf(z);
    motorMicros += runClock.nsecsElapsed() / 1000;
    motorsOn = false;
    if (runTimer) {
        // Left running, the timer would later put the zones on their targets and report the end of
        // a run that was already halted.
        runTimer->stop();
        runTimer->deleteLater();
        runTimer = nullptr;
    }
}

void WylandMaster::startMotors(const QString& f01)
{
    // A start in mid-run settles the current positions first, and the new run sets out from them.
    freezePositions();
    runFrom = raw;
    runFaults = f01;
    double longest = 0.0;
    for (int z = 0; z < raw.size(); ++z) {
        const int to = qBound(endStopLow, target[z], endStopHigh);
        // A target outside the end stops is reported at the end of the run by slave and place:
        // zone 13 is slave 1, place 5, and adds *15.
        if (to != target[z])
            runFaults += QStringLiteral("*%1%2").arg(z / 8, 1, 16).arg(z % 8).toUpper();
        longest = qMax(longest, std::abs(to - raw[z]) / rate);
    }
    motorsOn = true;
    runClock.start();
    runTimer = new QTimer(this);
    runTimer->setSingleShot(true);
    connect(runTimer, &QTimer::timeout, this, &WylandMaster::finishRun);
    // The run lasts as long as its slowest zone: 1000 steps at a rate of 500 take 2000 ms. With
    // nothing to move the time is 0, but the timer still fires from the event loop, after handle()
    // has sent Mot-EIN.
    runTimer->start(int(std::ceil(longest * 1000.0)));
}

void WylandMaster::finishRun()
{
    for (int z = 0; z < raw.size(); ++z)
        raw[z] = qBound(endStopLow, target[z], endStopHigh);
    motorMicros += runClock.nsecsElapsed() / 1000;
    motorsOn = false;
    if (runTimer) {
        runTimer->deleteLater();
        runTimer = nullptr;
    }
    const QString line =
        runFaults.isEmpty() ? QStringLiteral("Mot-AUS") : QStringLiteral("? F01: Motorueberw.") + runFaults;
    // This line answers no command, so it goes out with an empty fault and uses up no script item;
    // the text of an f01 item is already in runFaults.
    send({line}, WylandFault());
}

// Each entry is a slave digit, a place from 0 to 7 and a hex value offset by 32768: 1587D0 sets
// zone 13 to 0x87D0 - 32768 = 2000. The sum is taken over the values as sent, before the offset
// comes off. A bad entry returns false at once, and the entries before it stay applied.
bool WylandMaster::applyEntries(const QString& body, bool preset, quint32& sum)
{
    sum = 0;
    for (const QString& e : body.split(QLatin1Char(':'))) {
        if (e.size() < 6)
            return false;
        const int s = hexDigit(e.at(0));
        const int p = hexDigit(e.at(1));
        bool ok = false;
        const int v = e.mid(2).toInt(&ok, 16);
        const int z = 8 * s + p;
        if (s < 0 || p < 0 || p > 7 || !ok || z >= raw.size())
            return false;
        sum += quint32(v);
        target[z] = v - 32768;
        // A preset also moves the actual position. During a run that position comes from runFrom,
        // so raw alone would not show the change.
        if (preset) {
            raw[z] = v - 32768;
            if (motorsOn)
                runFrom[z] = raw[z];
        }
    }
    return true;
}

QStringList WylandMaster::dump(const QString& line)
{
    // "MD<c> <start> <end>"
    const QStringList parts = line.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0].size() != 1)
        return {};
    const QChar c = parts[0].at(0).toUpper();
    const QString start = parts[1].toUpper();
    const QString end = parts[2].toUpper();
    // M is no hex digit and gives -1, which keeps the master out of the slave branches below.
    const int slave = hexDigit(c);
    QStringList bytes;
    if (c == QLatin1Char('M') && start == QLatin1String("FF02")) {
        bytes << hex2(slaveCount());
    }
    else if (start == QLatin1String("F000")) {
        if (c == QLatin1Char('M'))
            bytes << hex2(~masterSwitches);
        else if (slave >= 0 && slave < slaveCount())
            bytes << hex2(~slaveSwitches[slave]);
        else
            return {};
    }
    else if (c == QLatin1Char('M') && start == QLatin1String("C080") &&
             end.startsWith(QLatin1String("C08"))) {
        // The last digit of the end address sets how many bytes follow, up to the number of
        // slaves: C080 to C082 asks for three.
        const int last = hexDigit(end.at(3));
        for (int k = 0; k <= last && k < slaveCount(); ++k)
            bytes << hex2(busTimeouts[k]);
    }
    else if (start == QLatin1String("C0F1") && slave >= 0 && slave < slaveCount()) {
        bytes << hex2(temperatures[slave]);
    }
    else {
        return {};
    }
    return {QStringLiteral("%1 %2 %3").arg(start).arg(c).arg(bytes.join(QLatin1Char(' ')))};
}

void WylandMaster::handle(const QString& line)
{
    commandLog << line;
    emit commandReceived(line);
    // One script item goes with each command, recognised or not. It is taken after the signal, so
    // a directly connected slot can still queue a fault for this very command.
    const WylandFault fault = script.isEmpty() ? WylandFault() : script.takeFirst();
    // With these faults send() drops or replaces the whole answer, and S and the entry commands
    // then change nothing. H still stops the motors.
    const bool replaced = fault.kind == WylandFault::F02 || fault.kind == WylandFault::F03 ||
                          fault.kind == WylandFault::F04 || fault.kind == WylandFault::W01 ||
                          fault.kind == WylandFault::NoReply;
    const quint32 skew = fault.kind == WylandFault::BadChecksum ? 1 : 0;
    QStringList out;
    if (line == QLatin1String("S")) {
        out << QStringLiteral("Mot-EIN");
        if (!replaced)
            startMotors(fault.kind == WylandFault::F01 ? fault.text : QString());
    }
    else if (line == QLatin1String("H")) {
        freezePositions();
        out << QStringLiteral("Halt");
    }
    else if (line == QLatin1String("CLEAR")) {
        out << QStringLiteral("O.K.");
    }
    else if (line == QLatin1String("I")) {
        QStringList values;
        quint32 sum = 0;
        for (int z = 0; z < raw.size(); ++z) {
            const int v = qBound(0, positionOf(z) + 32768, 0xFFFF);
            // The checksum adds up the values as printed. Two zones at 2000 print 87D0 each and
            // give 00010FA0; the badsum fault makes the sum one too high and leaves the values
            // right.
            sum += quint32(v);
            values << hex4(v);
        }
        out << QStringLiteral("Istpos :") + values.join(QLatin1Char(':'))
            << QStringLiteral("Checksumme Ist :") + hex8(sum + skew);
    }
    else if (line.startsWith(QLatin1Char('I')) || line.startsWith(QLatin1Char('P'))) {
        quint32 sum = 0;
        if (!replaced && !applyEntries(line.mid(1), line.startsWith(QLatin1Char('I')), sum))
            out << QStringLiteral("? F03:");
        else
            out << (line.startsWith(QLatin1Char('I')) ? QStringLiteral("Checksumme Ist :")
                                                      : QStringLiteral("Checksumme Soll:")) +
                       hex8(sum + skew);
    }
    else if (line.startsWith(QLatin1String("MD"))) {
        out = dump(line);
        if (out.isEmpty())
            out << QStringLiteral("? F03:");
    }
    else {
        out << QStringLiteral("? F03:");
    }
    send(out, fault);
}

void WylandMaster::send(const QStringList& lines, const WylandFault& fault)
{
    QStringList out = lines;
    switch (fault.kind) {
    case WylandFault::NoReply:
        return;
    case WylandFault::F02:
        out = QStringList{QStringLiteral("? F02: Speicherverlust - Istpositionen")};
        break;
    case WylandFault::F03:
        out = QStringList{QStringLiteral("? F03:")};
        break;
    case WylandFault::F04:
        out = QStringList{QStringLiteral("? F04: Slave defekt") + fault.text};
        break;
    case WylandFault::W01:
        out = QStringList{QStringLiteral("? W01: Vorsicht, Batterie geht zur Neige")};
        break;
    case WylandFault::Unknown:
        out.prepend(QStringLiteral("Unbekannt 4711"));
        break;
    case WylandFault::BareCrLf:
        out.prepend(QString());
        break;
    // The other kinds are handled elsewhere: f01 and badsum in handle(), the line end and the cut
    // below.
    default:
        break;
    }
    const QByteArray end = fault.kind == WylandFault::NoLf ? QByteArray("\r") : QByteArray("\r\n");
    QByteArray bytes;
    for (const QString& l : out) {
        replyLog << l;
        bytes += l.toLatin1() + end;
    }
    if (fault.kind == WylandFault::Cut && client) {
        // The line breaks off mid-answer: what was sent arrives, then the connection ends.
        QTcpSocket* c = client;
        // Half is rounded down: of the six bytes of Halt with CR LF, three go out. A cut answer is
        // not paced.
        bytesExchanged += bytes.size() / 2;
        c->write(bytes.left(bytes.size() / 2));
        c->disconnectFromHost();
        return;
    }
    write(bytes);
}

void WylandMaster::write(const QByteArray& bytes)
{
    if (!client || bytes.isEmpty())
        return;
    bytesExchanged += bytes.size();
    if (!paced) {
        client->write(bytes);
        return;
    }
    const double now = clock.nsecsElapsed() / 1e6;
    const double start = qMax(now, lineFreeAt);
    lineFreeAt = start + bytes.size() * CharacterMs;
    QPointer<QTcpSocket> to = client;
    // The answer is written in one piece when its last character would have left the line, about
    // 6.9 ms for six bytes on a free line. The guarded pointer ties it to the client that was
    // connected when it was queued; if that socket is gone, the answer is dropped and does not
    // reach a newer client.
    QTimer::singleShot(int(lineFreeAt - now + 0.5), Qt::PreciseTimer, this, [to, bytes] {
        if (to)
            to->write(bytes);
    });
}

} // namespace wylandsim
