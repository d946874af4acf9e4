// The ring frame of the LVM link, both ways.
//
// Command frame: STX, address (2 hex digits, 3 on rack systems), command character, data
// padded with blanks to the command's width, ':', two hex digits of the block check over
// STX..':', then 2 + trailer ETX bytes. A reply has the same layout up to the check digits;
// its ETX bytes are not part of the assembled frame. In simulation mode the link sends the
// reply form of each command (reply character, simulated data), so an echo service answers.
//
// Nothing from the line is trusted: the receive buffer is capped, an STX always starts a frame
// afresh (so the receiver finds the next reply after noise), the check must match and every
// field is checked again by the reply parser before use.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "algo/vmath.h"
#include "bridge/bridgepublication.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace tarl {

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
// A reply shorter than this cannot hold address, character, ':' and check digits of a real
// reply; such frames are dropped without a line.
constexpr int MinReplyFrame = 15;
// The longest reply is 71 characters (63 data on a rack system); anything past this is noise.
constexpr int MaxReceiveBuffer = 128;
// Time allowed between two bytes of one frame (ms).
constexpr int InterByteTimeoutMs = 500;
// A position goes out as a 24-bit two's-complement number of steps.
constexpr qint64 PositionFieldMin = -0x800000;
constexpr qint64 PositionFieldMax = 0x7FFFFF;

// Rounds to the nearest integer and clamps to [low, high] before converting, so a value
// outside the field (or not a number) never reaches an integer conversion unbounded.
qint64 fieldInt(double v, qint64 low, qint64 high)
{
    if (std::isnan(v))
        return 0;
    const double r = std::floor(v + 0.5);
    if (r <= double(low))
        return low;
    if (r >= double(high))
        return high;
    return qint64(r);
}

QByteArray hexField(qint64 v, int digits)
{
    return QByteArray::number(qulonglong(v), 16).toUpper().rightJustified(digits, '0');
}

QByteArray hexAny(qint64 v)
{
    return QByteArray::number(qulonglong(v), 16).toUpper();
}

// Commands that are sent to a zone even while it does not answer: the ones that bring an
// actuator back (status, reset, address, serial numbers, download check).
bool allowedWhileSilent(int command)
{
    switch (command) {
    case ReadActuatorPosition:
    case WriteActuatorPosition:
    case CountAllActuators:
    case SetNumberOfBytes:
    case ReadActuatorStatus:
    case ResetActuatorStatus:
    case ResetActuatorTimeout:
    case ResetActuatorIdToZero:
    case VerifyDownLoad:
    case ReadSerialNumber:
    case ReadLvdtOffset:
    case ReadLvdtSlope:
    case ReadLvdtSetup:
    case ReadSerialNoLoWord:
    case ReadSerialNoHighWord:
    case ReadMasterSerialNoLoWord:
    case ReadMasterSerialNoHighWord:
        return true;
    default:
        return false;
    }
}

// A standard normal number from the C library's generator.
double normalRandom()
{
    const double u1 = std::rand() % 32768 / 32768.0;
    const double u2 = std::rand() % 32768 / 32768.0;
    return std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(2.0 * M_PI * u2);
}

} // namespace

unsigned char VoithLvmInstance::BlockCheckStep(unsigned char value) const
{
    if (lrcBlockCheck)
        return value;
    unsigned char x = value;
    for (int i = 0; i < 8; ++i)
        x = (x & 1) ? (x >> 1) ^ 0xE0 : x >> 1;
    return x;
}

unsigned char VoithLvmInstance::BlockCheck(const QByteArray& bytes) const
{
    unsigned char v = 0;
    for (char c : bytes)
        v = BlockCheckStep(v ^ static_cast<unsigned char>(c));
    return v;
}

qint64 VoithLvmInstance::LaggingSteps(double limit) const
{
    return fieldInt(std::fabs(positionSlope) * limit, 0, 0x7FFFFFFF);
}

QByteArray VoithLvmInstance::positionField(int zone, double p) const
{
    Q_UNUSED(zone)
    double limited = p;
    if (positionMinimum < positionMaximum)
        limited = qBound(positionMinimum, p, positionMaximum);
    const qint64 steps =
        fieldInt((limited + positionOffset) * positionSlope, PositionFieldMin, PositionFieldMax);
    return hexField(steps & 0xFFFFFF, 6);
}

QByteArray VoithLvmInstance::dataField(int command, int index, bool sim)
{
    const bool inRange = zoneInRange(index);
    const int i = index - 1;
    const bool broadcast = IsBroadcastAddress(index);
    auto at = [](const auto& array, int k) { return (k >= 0 && k < array.size()) ? array[k] : array.value(0); };

    switch (command) {
    case GoToPosition:
    case GoRelative:
        return inRange ? positionField(index, targetPosition[i]) : QByteArray();
    case SetLaggingMax:
        return inRange ? hexAny(LaggingSteps(setLaggingMax[i])) : QByteArray();
    case ReadLaggingMax:
        return sim ? dataField(SetLaggingMax, index, false) : QByteArray("?");
    case SetEncoderMode:
        return inRange ? hexAny(setUseEncoder[i] ? 1 : 0) : QByteArray();
    case ReadEncoderMode:
        return sim ? dataField(SetEncoderMode, index, false) : QByteArray("?");
    case InitializeActuator: {
        const QByteArray d = (actuatorSystem == LVM47Steambox || initDirection == 2) ? "+" : "-";
        initDirection = 0;
        if (inRange)
            actStatus[i] = ActuatorStatusInit;
        return d;
    }
    case ReadActuatorPosition:
        return sim ? dataField(GoToPosition, index, false) : QByteArray("?");
    case SetActuatorSpeed: {
        if (!inRange && !(IsRackSystem() && broadcast))
            return QByteArray();
        if (setSpeed.isEmpty())
            return QByteArray();
        if (IsThermIrSystem())
            return hexField(fieldInt(setSpeed[0], 0, 0xFFF), 3);
        if (IsRackSystem())
            return hexField(fieldInt(at(setSpeed, inRange ? i : 0), 0, 0xFFFFFF), 6);
        const int speed = actStatus[i] == ActuatorStatusInit ? at(setInitSpeed, i) : at(setSpeed, i);
        return hexAny(fieldInt(0.01 * speed, 0, 0x7FFFFFFF));
    }
    case ReadActuatorSpeed:
        return sim ? dataField(SetActuatorSpeed, index, false) : QByteArray("?");
    case WriteActuatorPosition: {
        if (!inRange)
            return QByteArray();
        double p = setWritePosition[i];
        if (positionMinimum < positionMaximum)
            p = qBound(positionMinimum, p, positionMaximum);
        if (sim) {
            QWriteLocker locker(&setpointLock);
            setPosition[i] = p;
            lastTargetPosition[i] = p;
            targetPosition[i] = p;
        }
        return positionField(index, p);
    }
    case CountAllActuators: {
        const int mask = IsRackSystem() ? 0xFFF : 0xFF;
        const int digits = IsRackSystem() ? 3 : 2;
        int from = countFrom;
        if (sim)
            from = IsRackSystem() ? (nbrZones + zonesPerRack - 1) / zonesPerRack * zonesPerRack : nbrZones;
        return hexField(from & mask, digits) + hexField(countTo & mask, digits);
    }
    case DownLoadFirmware: {
        QByteArray d = hexField(downloadAddress & 0xFFFF, 4);
        const int base = downloadAddress - 0x8000;
        for (int k = 0; k < 16; ++k) {
            const int pos = base + k;
            const unsigned char b =
                (pos >= 0 && pos < firmwareData.size()) ? static_cast<unsigned char>(firmwareData[pos]) : 0;
            d += hexField(b, 2);
        }
        return d;
    }
    case SetNumberOfBytes:
        return hexField(downloadAddress & 0xFFFF, 4) + hexField(firmwareData.size() & 0xFFFF, 4);
    case ReadActuatorStatus: {
        if (!sim)
            return QByteArray("?");
        if (!inRange)
            return QByteArray();
        int word = 0;
        if (IsThermIrSystem())
            word = 0x20 | (operationMode == 2 ? 0x04 : 0) | (operationMode == 1 ? 0x08 : 0);
        else
            word = 0x04 | (setUseEncoder[i] ? 0x08 : 0);
        return hexField(word, 8);
    }
    case ResetActuatorStatus:
    case ResetActuatorTimeout:
    case ResetMasterError:
        return QByteArray("R");
    case ReadActuatorVoltage: {
        if (!sim)
            return QByteArray("?");
        const double v = 24.0 + normalRandom();
        if (IsRackSystem())
            return hexField(fieldInt(v / 0.001, 0, 0xFFFFFF), 6);
        return hexField(fieldInt(v / 0.0321, 0, 0xFFF), 3) + "0000";
    }
    case ReadActuatorTemperature: {
        if (!sim)
            return QByteArray("?");
        const double t = 40.0 + 4.0 * normalRandom();
        if (IsRackSystem())
            return hexField(fieldInt(10.0 * t, 0, 0xFFFFFF), 6);
        return hexField(fieldInt(10.0 * t, 0, 0xFFF), 3) + "0000";
    }
    case ReadMotorCurrents:
        if (!sim)
            return QByteArray("?");
        return hexField(fieldInt((0.01 * index + 1.0) / 0.00325, 0, 0xFFF), 3) +
               hexField(fieldInt((0.01 * index + 2.0) / 0.00325, 0, 0xFFF), 3);
    case SetMotorCurrent:
        return inRange ? hexAny(fieldInt(setMotorCurrent[i] * 2.55, 0, 0x7FFFFFFF)) : QByteArray();
    case ReadVersionInfo:
        if (!sim)
            return QByteArray("?");
        return IsRackSystem() ? QByteArray("321") : QByteArray("01230456");
    case SetActuatorTimeout:
        return QByteArray("??");
    case EnableActuatorTimeout:
        return QByteArray("ON");
    case DisableActuatorTimeout:
        return QByteArray("OFF");
    case DeactivateManualMode:
        return QByteArray("M0");
    case ActivateManualMode:
        return QByteArray("M1");
    case DeactivateBlockMode:
        return QByteArray("B0");
    case ActivateBlockMode:
        return QByteArray("B1");
    case ResetActuatorIdToZero:
        return QByteArray("NULL");
    case ActivateEPROMProgram:
        return QByteArray("PEPROM");
    case ActivateRAMProgram:
        return QByteArray("PRAM");
    case DisableWritingEEPROM:
        return QByteArray("D");
    case EnableWritingEEPROM:
        return QByteArray("E");
    case VerifyDownLoad:
        return (sim && inRange) ? QByteArray("L OK") : QByteArray("L");
    case ReadSerialNumber:
    case ReadPositionOffsPlus:
    case ReadPositionOffsMinus:
    case ReadAdConverterOffset:
    case ReadAdConverterSlope:
    case ReadTemperatureMax:
    case ReadActuatorNumber:
    case ReadPositionOffsBlock: {
        QByteArray d = "R0" + QByteArray::number(command - ReadSerialNumber + 1);
        if (sim && inRange) {
            static const int add[] = {25600, 11200, 200, 0, 0, 0, 0, 13200};
            int v = index + add[command - ReadSerialNumber];
            if (command == ReadAdConverterOffset)
                v = -index;
            else if (command == ReadTemperatureMax)
                v = 243;
            d += hexField(v & 0xFFFF, 4);
        }
        return d;
    }
    case ReadTimeCode: {
        if (!sim)
            return QByteArray("T");
        const QDateTime now = QDateTime::currentDateTime();
        return "T" + now.toString(QStringLiteral("yyMMdd")).toLatin1() + char('A' + now.time().hour());
    }
    case ReadLvdtPosition:
    case BallValveRequestInfo:
        return QByteArray("?");
    case ReadLvdtOffset:
        return QByteArray("R09");
    case ReadLvdtSlope:
        return QByteArray("R0A");
    case ReadLvdtSetup:
        return QByteArray("R0D");
    case WriteLvdtSetup: {
        if (!inRange || std::fabs(commonLvdtSlope) <= 1e-9)
            return QByteArray();
        const double p = targetPosition[i];
        const double l = actLvdtPosition[i];
        const double v = (p + positionOffset) * positionSlope / commonLvdtSlope -
                         (l + positionOffset) * positionSlope / commonLvdtSlope + actLvdtSetup[i];
        // Both terms past the largest double leave no number: nothing is written into the setup.
        if (std::isnan(v))
            return QByteArray();
        return "W0D" + hexField(fieldInt(v, -0x8000, 0xFFFF) & 0xFFFF, 4) + " ";
    }
    case SetBallValveModeMinus:
        return QByteArray("SMINUS");
    case SetBallValveModePlus:
        return QByteArray("SPLUS");
    case SetBallValveFree:
        return QByteArray("SFREE");
    case ReadMasterConfig:
        if (!sim)
            return QByteArray("T?");
        switch (actuatorSystem) {
        case VAM_SprayActuators: return QByteArray("TP");
        case VAM_ThermActuators: return QByteArray("TT");
        case VAM_IRActautors: return QByteArray("TI");
        case VAM_LCD1Actuators:
        case VAM_LCD2Actuators: return QByteArray("TL");
        default: return QByteArray("T?");
        }
    case ReadMasterVersion:
        return sim ? QByteArray("V432") : QByteArray("V?");
    case ReadOperationMode:
        return sim ? "N" + hexAny(operationMode & 0xF) : QByteArray("N?");
    case WriteOperationMode:
        return "N" + hexAny(operationMode & 0xF);
    case ReadCycleValue:
        return sim ? "Z" + hexField(currentSenseCycles & 0xFFFFFF, 6) : QByteArray("Z?");
    case PollingCycleValue:
        return "Z" + hexField(currentSenseCycles & 0xFFFFFF, 6);
    case ResetRackSlaves:
        return QByteArray("CR");
    case ReadSerialNoLoWord:
    case ReadSerialNoHighWord: {
        QByteArray d = command == ReadSerialNoLoWord ? "R10" : "R11";
        if (sim && inRange)
            d += hexField(
                command == ReadSerialNoLoWord ? ((index - 6680) & 0xFFFF) : ((index + 321000) >> 16), 4);
        return d;
    }
    case ReadWaveRatio: {
        if (!sim)
            return QByteArray("?");
        if (!inRange)
            return QByteArray();
        const double v = double(actSpeed[i]) * actRawPosition[i] / 200.0;
        return "00_" + hexField(fieldInt(std::trunc(v), 0, 0xFF), 2);
    }
    case WriteHeatingTime:
        if (inRange)
            return hexField(heatingUpTime & 0xFFFFFF, 6);
        return broadcast ? hexField(heatingUpTime & 0xFF, 2) : QByteArray();
    case ReadHeatingTime:
        return sim ? dataField(WriteHeatingTime, index, false) : QByteArray("?");
    case WriteTriggerDelay:
        // The delay in full, as the unsigned int it is on the line: cut to a digit, 16 or 17 would
        // reach the actuator as another delay than the one set. Any int fits the data field.
        if (inRange)
            return hexAny(quint32(at(setTriggerDelay, i)));
        return broadcast ? hexAny(quint32(setTriggerDelay.value(0))) : QByteArray();
    case ReadTriggerDelay:
        return sim ? dataField(WriteTriggerDelay, index, false) : QByteArray("?");
    case WriteSupplyFrequenz:
        return (inRange || broadcast) ? hexField(supplyFrequency & 0xFFFF, 4) : QByteArray();
    case ReadSupplyFrequenz:
        return sim ? dataField(WriteSupplyFrequenz, index, false) : QByteArray("?");
    case ReadMasterSerialNoLoWord:
    case ReadMasterSerialNoHighWord: {
        QByteArray d = command == ReadMasterSerialNoLoWord ? "R13" : "R14";
        if (sim && index >= 0xF00 && index < 0xF00 + nbrRacks)
            d += hexField(command == ReadMasterSerialNoLoWord ? ((index - 30591) & 0xFFFF)
                                                              : ((index + 428161) >> 16),
                          4);
        return d;
    }
    default:
        return QByteArray();
    }
}

QByteArray VoithLvmInstance::BuildCommandFrame(int command, int index)
{
    if (command < 0 || command >= NbrCommands) {
        lvmTrace("tarl::VoithLvmInstance::BuildCommandFrame")
            << QStringLiteral("command %1 refused: no such command").arg(command);
        return QByteArray();
    }
    const bool sim = simulationMode;
    const bool rack = IsRackSystem();
    int address = index;
    if (command == ReadMasterStatus)
        address = AllActuatorsAddress();
    else if (zoneInRange(index) && index - 1 < addressTable.size())
        address = addressTable[index - 1];

    QByteArray frame;
    frame.reserve(128);
    frame += STX;
    frame += hexField(address & (rack ? 0xFFF : 0xFF), rack ? 3 : 2);
    const bool rackBroadcastWrite = index >= 0xF00 && index <= 0xFFF &&
                                    (command == SetActuatorSpeed || command == ReadActuatorSpeed ||
                                     (command >= WriteHeatingTime && command <= ReadSupplyFrequenz));
    frame += (rackBroadcastWrite || !sim) ? commandChars[command] : replyChars[command];

    const int width = dataWidths[command];
    if (command == RequestActuatorErrors || command == RequestMotorsRunning ||
        command == QueryActuatorsPresent) {
        QByteArray bits(width, '@');
        presentConfiguredCount = 0;
        presentTotalCount = 0;
        if (sim) {
            const bool fourPerBit = actuatorSystem >= VAM_SprayActuators && actuatorSystem <= VAM_IRActautors;
            for (int a = 1; a <= nbrZones; ++a) {
                const int z = zoneOf(a);
                if (!zoneInRange(z))
                    continue;
                const int pos = fourPerBit ? (z - 1) / 4 : z - 1;
                if (pos / 4 < width)
                    bits[pos / 4] = char(bits[pos / 4] | (1 << (pos % 4)));
            }
        }
        frame += bits;
    }
    else if (command == ReadMasterStatus) {
        QByteArray bits(width, '@');
        if (sim)
            for (int r = 0; r < nbrRacks && r < width; ++r)
                bits[r] = char(bits[r] | 0x0D);
        frame += bits;
    }
    else {
        QByteArray data = dataField(command, index, sim);
        if (data.size() < width)
            data += QByteArray(width - data.size(), ' ');
        frame += data;
    }
    frame += ':';
    frame += hexField(BlockCheck(frame), 2);
    frame += QByteArray(2 + trailerLengths[command], ETX);
    return frame;
}

void VoithLvmInstance::SendCommandFrame(int command, int index)
{
    const QByteArray frame = BuildCommandFrame(command, index);
    if (frame.isEmpty())
        return;
    lastFrameBytes = frame.size();
    if (frameTap)
        frameTap->append(frame);
    WriteToSocket(frame);
}

bool VoithLvmInstance::ExecuteCommand(int command, int index)
{
    QMutexLocker locker(&commandMutex);
    if (zoneInRange(index)) {
        const int i = index - 1;
        const bool present = i < zonePresent.size() && zonePresent[i];
        const bool responding = i < zoneResponding.size() && zoneResponding[i];
        if (!present || (!responding && !allowedWhileSilent(command))) {
            lvmTrace("tarl::VoithLvmInstance::ExecuteCommand")
                << QStringLiteral("inserting additional query command to all actuators for command %1 to "
                                  "actuator #%2")
                       .arg(command)
                       .arg(index);
            SendCommandFrame(QueryActuatorsPresent, AllActuatorsAddress());
            SetWaitCondition(linkTimeout, replyChars[QueryActuatorsPresent], -1);
            return false;
        }
        if ((command == MeasureMotorCurrents || command == ReadMotorCurrents) &&
            i < positioningState.size() && positioningState[i] != 0)
            return false;
    }
    SendCommandFrame(command, index);
    return command >= 0 && command < NbrCommands;
}

void VoithLvmInstance::BytesReceived(const QByteArray& bytes)
{
    for (char c : bytes)
        ByteReceivedFromDevice(c);
}

void VoithLvmInstance::ByteReceivedFromDevice(char byte)
{
    unansweredSince.invalidate();
    if (IsWylandSystem()) {
        VoithLvmWyland::ByteReceivedFromDevice(byte);
        return;
    }
    QString complete;
    {
        QWriteLocker locker(&linkLock);
        if (byte == STX) {
            // No reply carries STX but at its start, so an STX inside an open frame means the
            // frame was cut off (noise, a lost byte): the new one is taken, the old dropped.
            if (frameOpen.Get() && !receiveBuffer.isEmpty())
                lvmTrace("tarl::VoithLvmInstance::ByteReceivedFromDevice")
                    << "########## frame cut off by a new start dropped:" << receiveBuffer << "from" << linkSettings;
            frameOpen.Set(true);
            receiveBuffer.clear();
        }
        if (frameOpen.Get()) {
            receiveBuffer += QChar::fromLatin1(byte);
            const int n = receiveBuffer.size();
            if (n >= 4 && receiveBuffer.at(n - 3) == QLatin1Char(':')) {
                if (n >= MinReplyFrame)
                    complete = receiveBuffer;
                receiveBuffer.clear();
                frameOpen.Set(false);
            } else if (n > MaxReceiveBuffer) {
                lvmTrace("tarl::VoithLvmInstance::ByteReceivedFromDevice")
                    << QStringLiteral("########## frame longer than %1 bytes dropped from").arg(MaxReceiveBuffer)
                    << linkSettings;
                receiveBuffer.clear();
                frameOpen.Set(false);
            }
        } else if (byte != ETX) {
            lvmTrace("tarl::VoithLvmInstance::ByteReceivedFromDevice")
                << "########## new byte received out of sequence:"
                << QStringLiteral("'%1'").arg(QChar::fromLatin1(byte));
        }
    }
    // The reply is handled outside the lock: it publishes, and nothing is emitted under a lock.
    if (!complete.isEmpty()) {
        const QByteArray bytes = complete.toLatin1();
        const int n = bytes.size();
        const unsigned char v = BlockCheck(bytes.left(n - 2));
        // Two hexadecimal digits exactly: Qt's number reading would also take a blank or a sign
        // in place of the first, and a garbled frame would then pass whenever its check is small.
        const QByteArray digits = bytes.mid(n - 2);
        bool ok = std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(uchar(c)); });
        const uint r = ok ? digits.toUInt(&ok, 16) : 0u;
        if (!ok || v != (r & 0xFF)) {
            lvmTrace("tarl::VoithLvmInstance::ByteReceivedFromDevice")
                << QStringLiteral("########## invalid block check (%1/%2):")
                       .arg(uint(v), 2, 16, QLatin1Char('0'))
                       .arg(ok ? r & 0xFF : 0u, 2, 16, QLatin1Char('0'))
                << complete;
        } else if (ParseResponse(complete)) {
            QWriteLocker locker(&linkLock);
            if ((waitActuator == -1 || waitActuator == replyZone) && (waitCommand == 0 || waitCommand == replyChar)) {
                if (responseWaitTimer)
                    responseWaitTimer->stop();
                responsesPending.Set(true);
                sequencerEnabled.Set(true);
                replyReceived = true;
            }
        }
    }
    if (receiveTimer)
        receiveTimer->start(frameOpen.Get() && configurationStep != 6 ? InterByteTimeoutMs : linkTimeout);
}

bool VoithLvmInstance::waitingForThePoll() const
{
    if (IsWylandSystem())
        return state == WylandStateWaitForEvent || state == WylandStateMotorsStopped ||
               state == WylandStateCalibrationRunStopped;
    return sequencerStep == 6;
}

void VoithLvmInstance::ReceiveTimeoutTriggered()
{
    // The ring and the master answer what they are sent: a connected line that owes nothing
    // while the link waits for its next poll (or, on the Wyland side, for the end of a motor
    // run) is quiet, not silent. Taken for a silent line, a poll cycle longer than the link
    // time-out would have the ring configured again and every actuator taken out of service
    // (or the Wyland sequencer reset, with the operator's commands) between two polls. What is
    // owed counts from when it was sent; a frame or line cut off, and silence in the middle of
    // a sequence, time out as ever.
    if (linkConnected && !frameOpen.Get() && receiveBuffer.isEmpty() && !skipToLineFeed) {
        qint64 left = 0;
        if (unansweredSince.isValid())
            left = linkTimeout - unansweredSince.elapsed();
        else if (waitingForThePoll())
            left = linkTimeout;
        if (left > 0) {
            if (receiveTimer)
                receiveTimer->start(int(qMin<qint64>(left, linkTimeout)));
            return;
        }
    }
    {
        QWriteLocker locker(&linkLock);
        if (linkConnected)
            lvmTrace("tarl::VoithLvmInstance::ReceiveTimeoutTriggered") << "*** receive timeout occurred ***";
        if (!IsWylandSystem()) {
            // While step 0 waits for a quiet ring, the silence reported here is what it waits
            // for: with a time-out as short as the quiet wait the recovery would otherwise
            // restart that wait for ever.
            if (sequencerStep != 0)
                sequencerStep = 1;
            configurationStep = 1;
            calibrationStep = 1;
            firmwareStep = 1;
            zoneCursor = 1;
            configurationCursor = 0;
            DisableAllActuators();
        }
        replyReceived = false;
        alarmData[0] |= 0x10;
        waitActuator = -1;
        waitCommand = 0;
        frameOpen.Set(false);
        skipToLineFeed = false;
        if (!receiveBuffer.isEmpty()) {
            receiveBuffer.clear();
            alarmData[0] |= 0x20;
        }
    }
    // Others may write the alarm word and the zone status as they may the other actual data: a
    // value they wrote in another type ("16" for 16) is replaced by the link's own, as there.
    if (BridgePublication* p = publication(QStringLiteral(".AlarmData")))
        p->UpdateChanges(alarmData, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
    if (BridgePublication* p = publication(QStringLiteral(".Act.Status")))
        p->UpdateChanges(actStatus, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
    if (receiveTimer)
        receiveTimer->start(linkTimeout);
    if (IsWylandSystem())
        WylandEventSequencer(5);
}

} // namespace tarl
