// The link of the Modbus steam-box instance: opening and releasing the master context, the heart
// beat and the poll cycle over every slave board.

#include "tmodbusinstance.h"

#include "tmodbustrace_p.h"

#include "modbus/tarnmodbus.h"

#include <QFile>

#include <cerrno>

namespace tarl {

namespace {

// A serial link text has five comma-separated parts: device, baud rate, parity, data and stop bits.
constexpr int SerialLinkParts = 5;
// The usual service port of serial-device servers.
constexpr int DefaultRtuTcpPort = 4001;
// A block is tried this often, back to back, before the link is given up.
constexpr int TriesPerBlock = 3;
// After a try that timed out, the line counts as quiet again once it has stayed silent for this
// many response time-outs. The tries go out back to back, so late answers come one response
// time-out apart: a window of one would end just as the next of them comes.
constexpr int QuietResponseTimeouts = 2;

} // namespace

void TModBusInstance::ReconnectTimerTriggered()
{
    if (simulationMode)
        return;
    if (linkUp && modbusContext)
        return;
    // A context left from a link that never came up is closed before a new one is made.
    if (modbusContext)
        ReleaseModBus();

    const char* method = "tarl::TModBusInstance::ReconnectTimerTriggered";
    // The master takes the device or host as a C string: a NUL in it would end the name there
    // and open the line or host named by what comes before. Such a text makes no context.
    const bool nameWhole = !linkSettings.contains(QChar(0));
    const QStringList parts = linkSettings.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() == SerialLinkParts) {
        mbTrace(method) << "setting up serial ModBus RTU link to:" << linkSettings;
        const QString parityText = parts.at(2);
        const QChar parityChar = parityText.isEmpty() ? QChar() : parityText.at(0);
        const char parity = parityChar.unicode() > 0xFF ? char(0) : parityChar.toLatin1();
        // Baud rate, data and stop bits are whole decimal numbers. A part that is not one makes no
        // context: read as 0 it would open the line with the master's fallback framing instead.
        bool baudOk = false, dataOk = false, stopOk = false;
        const int baud = parts.at(1).toInt(&baudOk);
        const int dataBits = parts.at(3).toInt(&dataOk);
        const int stopBits = parts.at(4).toInt(&stopOk);
        // The device is a file name: in Latin-1 a name beyond ASCII would be no name on this
        // system, or, with "?" for what Latin-1 lacks, the name of another line.
        if (nameWhole && baudOk && dataOk && stopOk)
            modbusContext =
                modbus_new_rtu(QFile::encodeName(parts.at(0)).constData(), baud, parity, dataBits, stopBits);
    }
    else {
        const QStringList hostPort = linkSettings.split(QLatin1Char(':'));
        const QString host = hostPort.value(0);
        const int port = hostPort.size() > 1 ? hostPort.at(1).toInt() : DefaultRtuTcpPort;
        mbTrace(method) << "setting up ModBus RTU TCP link to:" << linkSettings;
        if (nameWhole)
            modbusContext = modbus_new_rtu_tcp(host.toLatin1().constData(), port);
    }

    if (modbus_connect(modbusContext) == -1) {
        mbTrace(method) << "setting up ModBus link failed: could not connect to device!";
        ReleaseModBus();
        // A context that could not be made leaves nothing to release, yet the link is down all the
        // same: simulation mode, switched off since, may still show it up.
        if (linkUp) {
            linkUp = false;
            publishScalar(LinkConnected, false);
        }
        return;
    }
    linkUp = true;
    publishScalar(LinkConnected, true);
}

void TModBusInstance::ReleaseModBus()
{
    if (!modbusContext)
        return;
    mbTrace("tarl::TModBusInstance::ReleaseModBus") << "releasing ModBus link to:" << linkSettings;
    linkUp = false;
    publishScalar(LinkConnected, false);
    modbus_t* ctx = modbusContext;
    modbusContext = nullptr;
    modbus_close(ctx);
    modbus_free(ctx);
}

void TModBusInstance::LinkHeartBeatTriggered()
{
    if (!linkUp)
        return;
    ++heartBeat;
    if (heartBeat > 99)
        heartBeat = 0;
    publishScalar(LinkHeartBeat, heartBeat);
}

void TModBusInstance::LinkPollCycleTriggered()
{
    const char* method = "tarl::TModBusInstance::LinkPollCycleTriggered";
    if (!linkUp)
        return;
    if (modbusContext)
        mbTrace(method) << "ModBus polling cycle started..";

    using namespace tmodbusmap;
    for (int s = 1; s <= slaveCount && modbusContext; ++s) {
        if (modbus_set_slave(modbusContext, s) == -1) {
            ReleaseModBus();
            logFailure(QStringLiteral("ModBus failed to set slave ID: %1").arg(s));
            continue;
        }
        const Block writes[] = {WriteBlock1, WriteBlock2, WriteBlock3};
        const Block reads[] = {ReadBlock1, ReadBlock2, ReadBlock3};
        if (setpointsTakenOver)
            for (Block b : writes) {
                if (exchange(b, s) != Exchange::Done)
                    break;
                // A command the board has taken is done, even when the cycle is cut short later
                // and publishes nothing: made again, the link would send it a second time (a
                // calibration started anew, a drift zeroed twice). Its publication shows 0 with
                // the next complete cycle.
                clearSentOneShots(b, *this, s);
            }
        for (Block b : reads)
            if (exchange(b, s) != Exchange::Done)
                break;
    }

    if (!linkUp || !modbusContext)
        return;
    publishCycleResults();
    mbTrace(method) << "ModBus polling cycle finished..";
}

TModBusInstance::Exchange TModBusInstance::exchange(tmodbusmap::Block block, int slave)
{
    using namespace tmodbusmap;
    const BlockSpan span = tmodbusmap::span(block, groupSize);
    const bool write = isWrite(block);
    registers.fill(0);
    // A block longer than the buffer cannot be built; the master refuses it like any request
    // beyond what one message carries.
    const bool fits = span.count <= RegisterBufferSize;
    if (write && fits) {
        QReadLocker lock(&setPositionLock);
        fillWriteBlock(block, *this, slave, registers.data());
    }

    // Tries that got no answer in time: the slave may still answer them. RTU frames carry no
    // transaction id, so such an answer, come after the next request went out, would pass for the
    // answer to it; the read blocks 1 and 2 even have the same length.
    int unanswered = 0;
    for (int tries = 0;;) {
        if (!linkUp || !modbusContext)
            return Exchange::Skipped;
        if (++tries > TriesPerBlock)
            break;
        if (!fits)
            continue;
        const int rc = write
                           ? modbus_write_registers(modbusContext, span.address, span.count, registers.data())
                           : modbus_read_registers(modbusContext, span.address, span.count, registers.data());
        if (rc != -1) {
            if (!write)
                storeReadBlock(block, *this, slave, registers.data());
            if (unanswered > 0)
                dropLateAnswers(unanswered);
            return Exchange::Done;
        }
        if (errno == ETIMEDOUT)
            ++unanswered;
    }
    ReleaseModBus();
    logFailure(QStringLiteral("%1 %2").arg(QString::fromLatin1(failureText(block))).arg(slave));
    return Exchange::GaveUp;
}

void TModBusInstance::dropLateAnswers(int owed)
{
    uint32_t sec = 0, usec = 0;
    if (modbus_get_response_timeout(modbusContext, &sec, &usec) == -1)
        return;
    const uint64_t quietUs = (uint64_t(sec) * 1000000u + usec) * QuietResponseTimeouts;
    modbus_set_response_timeout(modbusContext, uint32_t(quietUs / 1000000u), uint32_t(quietUs % 1000000u));
    uint8_t late[MODBUS_MAX_ADU_LENGTH];
    int dropped = 0;
    for (int k = 0; k < owed; ++k) {
        if (modbus_receive_confirmation(modbusContext, late) == -1 && errno == ETIMEDOUT)
            break;
        ++dropped;
    }
    modbus_set_response_timeout(modbusContext, sec, usec);
    // Bytes of an answer cut short, or come after the last wait, are no answer to what follows.
    modbus_flush(modbusContext);
    if (dropped > 0)
        mbTrace("tarl::TModBusInstance::dropLateAnswers") << "late answers dropped:" << dropped;
}

} // namespace tarl
