// The Wyland side of the link: its members, the command lines it sends (or, in simulation
// mode, the replies an echo service hands back for them), the wait for a reply and the
// assembly of reply lines from the bytes of the link.

#include "voithlvmwyland.h"

#include "voithlvminstance.h"
#include "voithlvmtrace_p.h"

#include "algo/vmath.h"
#include "bridge/bridgepublication.h"

#include <QReadLocker>
#include <QTimer>
#include <QWriteLocker>

#include <cstdlib>
#include <cstring>

namespace tarl {

namespace {

// Only the low byte survives, always as two digits: 3 gives "03", 256 gives "00".
QString hex2(int v)
{
    return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// The order of replyLabels is the numbering of ReplyId, so a label inserted or moved shifts the
// meaning of the replies after it. In slaveChars the master's M comes first, which puts slave k at
// index k + 1.
VoithLvmWyland::VoithLvmWyland(VoithLvmInstance* instance)
    : owner(instance), slaveChars(QStringLiteral("M0123456789ABCDEF")),
      replyLabels{QStringLiteral("Sltest:"),
                  QStringLiteral("Stat. :"),
                  QStringLiteral("Mot-EIN"),
                  QStringLiteral("Mot-AUS"),
                  QStringLiteral("? F01: Motorueberw."),
                  QStringLiteral("? F04: Slave defekt"),
                  QStringLiteral("? F03:"),
                  QStringLiteral("? F02: Speicherverlust - Istpositionen"),
                  QStringLiteral("? W01: Vorsicht, Batterie geht zur Neige"),
                  QStringLiteral("Checksumme Soll:"),
                  QStringLiteral("Checksumme Ist :"),
                  QStringLiteral("Halt"),
                  QStringLiteral("Istpos :"),
                  QStringLiteral("Sollpos:"),
                  QStringLiteral("F98"),
                  QStringLiteral("F99"),
                  QStringLiteral("O.K."),
                  QStringLiteral("F000"),
                  QStringLiteral("FF02"),
                  QStringLiteral("C080"),
                  QStringLiteral("C0F1"),
                  QStringLiteral("###")}
{
    // Both are plain int arrays without initialisers, so their contents are indeterminate until
    // cleared here.
    std::memset(temperatureSamples, 0, sizeof(temperatureSamples));
    std::memset(temperatureSampleIndex, 0, sizeof(temperatureSampleIndex));
}

VoithLvmWyland::~VoithLvmWyland() = default;

void VoithLvmWyland::InitZoneArrays()
{
    const int z = nbrZones;
    // Rounds up, so a partly filled slave counts: 20 zones give 19 / 8 + 1 = 3 slaves. Without
    // zones the count is still 1.
    slaveCount = z > 0 ? (z - 1) / ZonesPerSlave + 1 : 1;
    // Setpoints and commands start empty for every system; the stored settings fill them next.
    FillZoneArray(setPosition, z, 0.0);
    FillZoneArray(setWritePosition, z, 0.0);
    FillZoneArray(moveTarget, z, 0.0);
    FillZoneArray(setCommand, z, int(InvalidCommand));
    FillZoneArray(actSlaveSwitches, z, 0);
    FillZoneArray(actBusTimeouts, z, 0);
    FillZoneArray(activeCommand, z, 0);
    FillZoneArray(linkDisabled, z, false);
    FillZoneArray(positionListed, z, false);
    FillZoneArray(positionKnown, z, false);
    // Each zone gets its own simulated end value from 90 to 109; a negative zone count leaves the
    // array empty.
    simCalibrationEnd.resize(qMax(0, z));
    for (int i = 0; i < simCalibrationEnd.size(); ++i)
        simCalibrationEnd[i] = 90 + std::rand() % 20;
}

// Matches at the start of the line only, and the first hit in label order wins. The loop stops
// before the last label, "###", so that one is never compared and only stands for the unknown
// identifier.
int VoithLvmWyland::ReplyIdOf(const QString& line) const
{
    for (int id = 0; id < ReplyUnknown; ++id)
        if (line.startsWith(replyLabels.at(id)))
            return id;
    return ReplyUnknown;
}

// Scales, rounds to a whole number and shifts by 32768 so that negative values fit an unsigned
// field: a scaled 100 becomes 32868, hexadecimal 8064. The bound is applied while the value is
// still a double, because converting a negative double to quint32 is undefined.
quint32 VoithLvmWyland::WireRaw(double position) const
{
    const double raw = algo::vmath::Round((position + positionOffset) * positionSlope, 0) + 32768.0;
    // Every entry keeps its four digits: the wire range is 0 to 0xFFFF.
    return quint32(qBound(0.0, raw, 65535.0));
}

// Must use the same formula as WireRaw, without the bound. A scaled 32767 gives 65535 and fits;
// 32768 gives 65536 and does not, and WireRaw would send it as 65535.
bool VoithLvmWyland::WireRawFits(double position) const
{
    const double raw = algo::vmath::Round((position + positionOffset) * positionSlope, 0) + 32768.0;
    return raw >= 0.0 && raw <= 65535.0;
}

// Zone 19 with raw value 32868 gives "238064": slave 2, place 3, then 8064. The entry keeps its
// six characters only for zones below 128 and raw values up to 0xFFFF, since the field widths are
// minimums and cut nothing off.
QString VoithLvmWyland::ZoneEntry(int zone, quint32 raw) const
{
    return QStringLiteral("%1%2%3")
        .arg(zone / ZonesPerSlave, 1, 16)
        .arg(zone % ZonesPerSlave)
        .arg(raw, 4, 16, QLatin1Char('0'))
        .toUpper();
}

bool VoithLvmWyland::WylandWriteToDevice(const QString& command)
{
    const QByteArray bytes = command.toLatin1();
    bool written = owner->WriteToSocket(bytes);
    // With a tap set the line counts as written whatever the socket answered.
    if (lineTap) {
        lineTap->append(bytes);
        written = true;
    }
    // In simulation mode the text here is the echo, not a command, and sendOrEcho has already
    // traced the real command.
    if (written && !simulationMode)
        lvmTrace("tarl::VoithLvmWyland::WylandWriteToDevice") << "sending command:" << command.trimmed();
    return written;
}

// In simulation mode the expected reply goes out instead of the command; the echo service returns
// it, and it arrives through ByteReceivedFromDevice like a real one. A true result means only that
// the line was written, not that it was answered.
bool VoithLvmWyland::sendOrEcho(const QString& command, const QString& echo, const char* method)
{
    if (!simulationMode)
        return WylandWriteToDevice(command);
    lvmTrace(method) << "sending command:" << command.trimmed();
    return WylandWriteToDevice(echo);
}

// Sets which reply identifiers end the wait; ReplyUnknown for both lets any line end it. A timeout
// of 0 means no wait: the sequencer stays enabled and the timer is stopped. The cap cannot turn a
// wait into 0, as it applies only when above 0.
void VoithLvmWyland::WylandSetWaitCondition(int timeout, int first, int second)
{
    if (waitTimeoutCap > 0 && timeout > waitTimeoutCap)
        timeout = waitTimeoutCap;
    QWriteLocker locker(&linkLock);
    waitCommand = char(first);
    waitCommand2 = char(second);
    responsesPending.Set(true);
    if (timeout != 0) {
        // Holds the sequencer back until ByteReceivedFromDevice sees an awaited reply and enables
        // it again.
        sequencerEnabled.Set(false);
        if (responseWaitTimer)
            responseWaitTimer->start(timeout);
    }
    else {
        sequencerEnabled.Set(true);
        if (responseWaitTimer)
            responseWaitTimer->stop();
    }
}

bool VoithLvmWyland::WylandStartPositioning()
{
    const char* method = "tarl::VoithLvmWyland::WylandStartPositioning";
    lvmTrace(method) << "start positioning started..";
    if (!sendOrEcho(QStringLiteral("S\r"), QStringLiteral("Mot-EIN\r\n"), method)) {
        lvmTrace(method) << "start positioning failed..";
        return false;
    }
    return true;
}

bool VoithLvmWyland::WylandStopPositioning()
{
    const char* method = "tarl::VoithLvmWyland::WylandStopPositioning";
    lvmTrace(method) << "stop positioning started..";
    if (!sendOrEcho(QStringLiteral("H\r"), QStringLiteral("Halt\r\n"), method)) {
        lvmTrace(method) << "stop positioning failed..";
        return false;
    }
    // Running zones return to OK once the command is written, without waiting for the "Halt"
    // reply; after a failed write they keep their status.
    actuatorsReady = true;
    for (int z = 0; z < actStatus.size(); ++z)
        if (actStatus[z] == ActuatorStatusRunning)
            actStatus[z] = ActuatorStatusOK;
    return true;
}

bool VoithLvmWyland::WylandClearAll()
{
    const char* method = "tarl::VoithLvmWyland::WylandClearAll";
    lvmTrace(method) << "CLEAR command started..";
    // Cleared and published before the command goes out, so these three bits drop whether or not
    // the write succeeds. The other bits of the word stay.
    alarmData[0] &= ~(0x2000 | 0x4000 | 0x400);
    publishGeneralAlarm();
    if (!sendOrEcho(QStringLiteral("CLEAR\r"), QStringLiteral("O.K.\r\n"), method)) {
        lvmTrace(method) << "CLEAR command failed..";
        return false;
    }
    return true;
}

bool VoithLvmWyland::WylandReadFeedbacks()
{
    const char* method = "tarl::VoithLvmWyland::WylandReadFeedbacks";
    lvmTrace(method) << "reading feedbacks started..";
    QString echo;
    if (simulationMode) {
        QStringList values;
        for (int z = 0; z < nbrZones && z < actPosition.size(); ++z)
            values << QStringLiteral("%1").arg(WireRaw(actPosition[z]), 4, 16, QLatin1Char('0')).toUpper();
        echo = QStringLiteral("Istpos :") + values.join(QLatin1Char(':')) + QStringLiteral("\r\n");
    }
    if (!sendOrEcho(QStringLiteral("I\r"), echo, method)) {
        lvmTrace(method) << "read feedbacks failed..";
        return false;
    }
    // Cleared only after a successful write, so a failed read leaves its event bit pending.
    pendingEvents &= ~(1 << 3);
    return true;
}

// A dump reply begins with the start address, and ReplyIdOf recognises it by that. The simulated
// reply keeps the layout SplitDumpBytes relies on: four address characters, a space, the device
// character, a space, then the bytes from index 7.
bool VoithLvmWyland::WylandDumpMemory(const WylandDumpRequest& request)
{
    const char* method = "tarl::VoithLvmWyland::WylandDumpMemory";
    lvmTrace(method) << "memory dump started..";
    const QString command =
        QStringLiteral("MD%1 %2 %3\r").arg(request.address).arg(request.start, request.end).toUpper();
    QString echo;
    if (simulationMode) {
        const QString start = request.start.toUpper();
        QString value;
        if (start == QLatin1String("FF02")) {
            value = hex2(slaveCount);
        }
        else if (start == QLatin1String("C0F1")) {
            value = hex2(60 + std::rand() % 20);
        }
        else if (start == QLatin1String("C080")) {
            for (int s = 0; s < slaveCount; ++s)
                value += hex2(std::rand() % 100) + QLatin1Char(' ');
        }
        else if (start == QLatin1String("F000")) {
            if (request.address == slaveChars.at(0)) {
                value = hex2(256 - slaveCount);
            }
            else {
                // Slave "2" sits at index 3 of slaveChars, so k is 2.
                const int k = slaveChars.indexOf(request.address.toUpper()) - 1;
                int first = 15;
                // Only a partly filled last slave lowers the first digit, by 2 for each started
                // pair of zones. With 20 zones the last slave has 4, giving 15 - 4 = 11; with k =
                // 2 the second digit is 13, so the value is "BD".
                if (k == slaveCount - 1 && nbrZones % ZonesPerSlave != 0)
                    first = 15 - 2 * (((nbrZones % ZonesPerSlave) + 1) / 2);
                value = QStringLiteral("%1%2").arg(first, 1, 16).arg(qBound(0, 15 - k, 15), 1, 16);
            }
        }
        echo = QStringLiteral("%1 %2 %3\r\n").arg(start).arg(request.address).arg(value).toUpper();
    }
    if (!sendOrEcho(command, echo, method)) {
        lvmTrace(method) << "memory dump failed..";
        return false;
    }
    return true;
}

// The result has 32 entries whatever the line holds, so a missing byte cannot be told from a real
// 0. "FF02 M 03" gives 3 followed by 31 zeros.
QList<int> VoithLvmWyland::SplitDumpBytes(const QString& line)
{
    QList<int> bytes;
    for (int i = 0; i < 32; ++i)
        bytes << 0;
    auto hexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    };
    int pos = 7;
    for (int k = 0; k < 32 && pos + 1 < line.size(); ++k) {
        // Checked by hand because toInt would also accept a sign, as in "-5". The first pair that
        // is not hexadecimal, such as one starting with the carriage return, ends the list.
        if (!hexDigit(line.at(pos)) || !hexDigit(line.at(pos + 1)))
            break;
        bytes[k] = line.mid(pos, 2).toInt(nullptr, 16);
        pos += 2;
        while (pos < line.size() && line.at(pos) == QLatin1Char(' '))
            ++pos;
    }
    return bytes;
}

// Collects bytes up to a line feed, parses the line and, if it was awaited, raises event 4. The
// receive timer restarts with every byte: LineByteTimeoutMs inside a line, linkTimeout once a line
// feed has ended it.
void VoithLvmWyland::ByteReceivedFromDevice(char byte)
{
    const char* method = "tarl::VoithLvmWyland::ByteReceivedFromDevice";
    QWriteLocker locker(&linkLock);
    if (skipToLineFeed) {
        skipToLineFeed = byte != '\n';
        if (receiveTimer)
            receiveTimer->start(skipToLineFeed ? LineByteTimeoutMs : linkTimeout);
        return;
    }
    if (byte != '\n') {
        receiveBuffer += QChar::fromLatin1(byte);
        // The carriage return counts towards the length. Without skipToLineFeed the tail of a
        // dropped line would be taken for a reply of its own.
        if (receiveBuffer.size() > MaxLineLength) {
            lvmTrace(method) << QStringLiteral(
                                    "########## line longer than %1 bytes without line feed dropped")
                                    .arg(MaxLineLength);
            receiveBuffer.clear();
            skipToLineFeed = true;
            ++overlongLines;
        }
        if (receiveTimer)
            receiveTimer->start(LineByteTimeoutMs);
        return;
    }
    // The carriage return counts here too: "AB" with its carriage return is parsed, "A" is not.
    if (receiveBuffer.size() < MinLineLength) {
        // A bare CR LF (or a stray fragment before it) would otherwise prefix the next line.
        receiveBuffer.clear();
        if (receiveTimer)
            receiveTimer->start(linkTimeout);
        return;
    }
    const QString line = receiveBuffer;
    receiveBuffer.clear();
    lvmTrace(method) << "reply received:" << line.trimmed();
    WylandParseResponse(line);
    const int id = int(replyChar);
    // A line that was not awaited is still parsed, but leaves the response timer running, so it
    // does not extend the wait.
    const bool ends = (waitCommand == ReplyUnknown && waitCommand2 == ReplyUnknown) || id == waitCommand ||
                      id == waitCommand2;
    if (receiveTimer)
        receiveTimer->start(linkTimeout);
    if (ends) {
        // The old wait is closed before the event is raised. A step served by it may call
        // WylandSetWaitCondition, and stopping the timer or enabling the sequencer afterwards
        // would cancel that new wait.
        if (responseWaitTimer)
            responseWaitTimer->stop();
        responsesPending.Set(true);
        sequencerEnabled.Set(true);
        WylandEventSequencer(4);
    }
}

} // namespace tarl
