// Replies of the LVM ring: one frame whose block check was good is turned into updates of the
// per-zone data. Every field is checked (width, characters) before it is read, and every zone
// or rack index is checked against the arrays it indexes.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "algo/vmath.h"
#include "bridge/bridgepublication.h"

#include <cmath>
#include <cstdlib>

namespace tarl {

namespace {

// Tolerances below which a new reading does not replace the stored one (noise of the ADCs).
constexpr double VoltageThreshold = 0.3;
constexpr double TemperatureThreshold = 0.3;
constexpr double CurrentThreshold = 0.03;
constexpr double LvdtRawThreshold = 0.05;
// Motor current scale (A per digit) and the plausible range of a phase current (A).
constexpr double CurrentScale = 0.00325;
constexpr double CurrentMax = 5.0;
// Status reads without the INIT bit before a rack actuator counts as missing its init.
constexpr int InitMissingLimit = 50;
constexpr double SlopeEpsilon = 1e-6;
// Characters of the time code that a 'k' reply carries after its 'T'.
constexpr int TimeCodeLength = 7;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads the fields of one format one after the other, as sscanf does: each number starts where
// the one before it stopped (its blanks skipped), so a short or blank-led field does not shift
// the next one onto the wrong characters. After a field that does not read, none does.
class Fields {
public:
    Fields(const QByteArray& x, int at) : x(x), at(at) {}
    bool hex(int digits, long& value) { return read(digits, 16, value); }
    bool dec(int digits, long& value) { return read(digits, 10, value); }
    // A literal character of the format: matched where the last field stopped.
    bool literal(char c)
    {
        ok = ok && at < x.size() && x[at] == c;
        if (ok)
            ++at;
        return ok;
    }

private:
    bool read(int digits, int base, long& value)
    {
        if (!ok)
            return false;
        while (at < x.size() && (x[at] == ' ' || x[at] == '\t'))
            ++at;
        long v = 0;
        int n = 0;
        while (at < x.size() && n < digits) {
            const int d = base == 16 ? hexDigit(x[at]) : (x[at] >= '0' && x[at] <= '9' ? x[at] - '0' : -1);
            if (d < 0)
                break;
            v = v * base + d;
            ++at;
            ++n;
        }
        ok = n > 0;
        if (ok)
            value = v;
        return ok;
    }
    const QByteArray& x;
    int at;
    bool ok = true;
};

// Reads like sscanf's "%<digits>X" from position pos: blanks skipped, at most digits digits.
bool scanHex(const QByteArray& x, int pos, int digits, long& value)
{
    return Fields(x, pos).hex(digits, value);
}

// The same for "%<digits>d" with no sign.
bool scanDec(const QByteArray& x, int pos, int digits, long& value)
{
    return Fields(x, pos).dec(digits, value);
}

// The hexadecimal number at the start of a field, as strtoul reads it (0 when none).
unsigned long hexOf(const QByteArray& x)
{
    const QByteArray copy = x; // NUL-terminated
    return std::strtoul(copy.constData(), nullptr, 16);
}

// The same for a field whose value is an int: one beyond the largest int reads as the largest,
// as strtol gives it, not as its low bits (0x80000064 would otherwise read as 100).
long hexIntOf(const QByteArray& x)
{
    return long(qMin<unsigned long>(hexOf(x), 0x7FFFFFFFUL));
}

double R(double v, int decimals)
{
    return algo::vmath::Round(v, decimals);
}

template <typename T> void setAt(ZoneArray<T>& a, int i, const T& v)
{
    if (i >= 0 && i < a.size())
        a[i] = v;
}

} // namespace

// The speed field in the unit the link writes it: rack actuators take the speed in Hz (the
// therm/IR ones their power cycles), the others in hundreds of Hz. Read in another unit than
// written, a rack speed would show a hundred times what was set and never equal it, and the
// speed would be written to the whole ring again at every poll.
int VoithLvmInstance::speedOf(long field) const
{
    if (IsRackSystem())
        return int(field);
    return int(qMin(field / 0.01, 2147483647.0));
}

bool VoithLvmInstance::CheckPollValidity(const char* data, int length, int expectedLength)
{
    bool valid = length == expectedLength && length >= 0;
    for (int i = 0; valid && i < length; ++i)
        valid = data[i] >= '@' && data[i] <= 'O';
    invalidData = !valid;
    if (!valid)
        lvmTrace("tarl::VoithLvmInstance::CheckPollValidity")
            << "\"########## invalid polling data:\"" << QString::fromLatin1(data, qMax(0, length));
    return valid;
}

bool VoithLvmInstance::CheckDataValidity(int zone, const char* data, int length, int expectedLength)
{
    bool valid = length == expectedLength && length >= 0;
    if (valid) {
        int i = 0;
        while (i < length && data[i] == ' ')
            ++i;
        while (i < length && (hexDigit(data[i]) >= 0 || data[i] == '_'))
            ++i;
        while (i < length && data[i] == ' ')
            ++i;
        if (i < length) {
            valid = false;
            if (zoneInRange(zone))
                setAt(actStatus, zone - 1, int(ActuatorStatusBlockCheck));
        }
    }
    invalidData = !valid;
    if (!valid)
        lvmTrace("tarl::VoithLvmInstance::CheckDataValidity")
            << "\"########## received invalid data:\"" << QString::fromLatin1(data, qMax(0, length));
    return valid;
}

bool VoithLvmInstance::ParseResponse(const QString& frame)
{
    // Each reply is judged by its own checks. Left as an earlier reply set it, the flag would
    // turn away a reply that carries nothing to check (the "R" of a time-out reset) for the
    // broken one before it, and a configuration that waits for that reply would never start.
    invalidData = false;
    const QByteArray f = frame.toLatin1();
    const bool rack = IsRackSystem();
    const int digits = rack ? 3 : 2;
    const int length = f.size() - digits - 5;
    if (length < 0 || f.size() < digits + 5) {
        invalidData = true;
        return false;
    }
    bool ok = false;
    const int address = f.mid(1, digits).toInt(&ok, 16);
    if (!ok) {
        lvmTrace("tarl::VoithLvmInstance::ParseResponse") << "########## invalid address in reply:" << frame;
        invalidData = true;
        return false;
    }
    int z = address;
    if (address >= 1 && address <= nbrZones)
        z = zoneOf(address);
    const char c = f[digits + 1];
    const QByteArray x = f.mid(digits + 2, length);
    replyZone = z;
    replyChar = c;
    const bool in = zoneInRange(z);
    const int i = z - 1;
    auto check = [&](int command) { return CheckDataValidity(z, x.constData(), x.size(), dataWidths[command]); };

    switch (static_cast<unsigned char>(c)) {
    case '#':
        if (CheckPollValidity(x.constData(), x.size(), dataWidths[QueryActuatorsPresent]))
            parsePresence(x);
        break;
    case '%':
        if (IsBroadcastAddress(z) && CheckPollValidity(x.constData(), x.size(), dataWidths[ReadMasterStatus]))
            parseMasterStatus(x);
        break;
    case 'C':
        if (check(18)) {
            long total = 0, present = 0;
            Fields fields(x, 0);
            fields.hex(digits, total);
            fields.hex(digits, present);
            lvmTrace("tarl::VoithLvmInstance::ParseResponse")
                << QStringLiteral("total number of actuators: #%1, actuators present: %2").arg(total).arg(present);
        }
        break;
    case 'G':
        if (address >= 0xF00 && address <= 0xFFF && check(12)) {
            const int speed = speedOf(hexIntOf(x));
            for (int k = 0; k < nbrZones && k < actSpeed.size(); ++k)
                actSpeed[k] = speed;
        }
        break;
    case 'M':
    case 'm':
        // A field shorter than the two characters the check skips fails it (its length is
        // below the width) rather than passing unchecked as a good reply.
        if ((in || IsBroadcastAddress(z)) &&
            CheckDataValidity(z, x.mid(2).constData(), x.size() - 2, dataWidths[ReadMasterConfig] - 2))
            parseRackMaster(z, x);
        break;
    case 'T':
        parseTimeout(x);
        break;
    case 'b':
        if (in && check(72) && !x.isEmpty() && (x[0] & 0xC0) != 0x40 && (x[0] & 0xC0) != 0x80)
            parseLvdt(z, x);
        break;
    case 'd':
        if (in && check(4) && std::fabs(positionSlope) > SlopeEpsilon)
            setAt(actLaggingMax, i, double(hexOf(x) & 0xFFFFFFFF) / std::fabs(positionSlope));
        break;
    case 'e':
        if (in && check(6))
            setAt(actEncoderUsed, i, hexOf(x) != 0);
        break;
    case 'y':
        // The zone has the motor current: see motorCurrentAnswered.
        if (in)
            setAt(motorCurrentAnswered, i, true);
        break;
    case 'g':
        if (in && check(12))
            setAt(actSpeed, i, speedOf(hexIntOf(x)));
        break;
    case 'j':
        if (!x.startsWith(' ') && !x.startsWith("FFFFFF") && in && check(31)) {
            long c1 = 0, c2 = 0;
            Fields fields(x, 0);
            if (fields.hex(3, c1) && fields.hex(3, c2)) {
                const double a1 = c1 * CurrentScale, a2 = c2 * CurrentScale;
                if (a1 >= 0 && a1 <= CurrentMax && i < actCurrentPhase1.size() &&
                    std::fabs(a1 - actCurrentPhase1[i]) >= CurrentThreshold)
                    actCurrentPhase1[i] = R(a1, 2);
                if (a2 >= 0 && a2 <= CurrentMax && i < actCurrentPhase2.size() &&
                    std::fabs(a2 - actCurrentPhase2[i]) >= CurrentThreshold)
                    actCurrentPhase2[i] = R(a2, 2);
            }
        }
        break;
    case 'k':
        if (x.startsWith('R') || x.startsWith('L') || x.startsWith('T'))
            parseK(z, x);
        break;
    case 'o':
        if (in && check(101)) {
            long a = 0, b = 0;
            Fields fields(x, 0);
            const bool counted = fields.hex(2, a) && fields.literal('_') && fields.hex(2, b);
            const int cycles = actSpeed.value(i);
            // A reply cut before its count carries no ratio: the one in force stays rather than 0.
            if (cycles <= 49)
                setAt(actWaveRatio, i, -1.0);
            else if (counted)
                setAt(actWaveRatio, i, R(b * 200.0 / cycles, 1));
        }
        break;
    case 'p':
        if (in && check(10))
            parsePosition(z, x);
        break;
    case 'q':
        if (in && check(82) && !x.isEmpty() && (x[0] & 0xC0) != 0x40 && (x[0] & 0xC0) != 0x80) {
            long v = 0;
            if (scanHex(x, 2, 2, v))
                setAt(actRotationRange, i, int(v));
        }
        break;
    case 's':
        if (!x.startsWith('R') && in && check(26))
            parseStatus(z, x);
        break;
    case 'u':
        if (in && check(28) && i < actVoltage.size()) {
            long v = 0;
            if (rack) {
                if (scanHex(x, 0, 6, v))
                    actVoltage[i] = v * 0.001;
            } else if (scanHex(x, 0, 3, v)) {
                const double volts = v * 0.0321;
                if (std::fabs(volts - actVoltage[i]) >= VoltageThreshold)
                    actVoltage[i] = R(volts, 1);
            }
        }
        break;
    case 'v':
        if (in && check(33)) {
            long a = 0, b = 0;
            if (rack) {
                if (scanDec(x, 0, 3, a))
                    setAt(actVersionROM, i, QString::number(double(a), 'f', 2));
            } else if (Fields fields(x, 0); fields.dec(4, a) && fields.dec(4, b)) {
                setAt(actVersionROM, i, QString::number(0.01 * a, 'f', 2));
                setAt(actVersionRAM, i, QString::number(0.01 * b, 'f', 2));
            }
        }
        break;
    case 'z':
        if (in && check(29) && i < actTemperature.size()) {
            long v = 0, w = 0;
            if (rack) {
                if (scanHex(x, 0, 6, v))
                    actTemperature[i] = v * 0.1;
            } else if (Fields fields(x, 0); fields.hex(3, v) && fields.hex(2, w)) {
                // Both values make the reading; a reply cut after the first is none.
                const double t = double(qint16(v + w));
                const double T = 0.0004259272 * t * t - 2.473528e-7 * t * t * t - 0.332013 * t + 128.5682;
                if (std::fabs(T - actTemperature[i]) >= TemperatureThreshold)
                    actTemperature[i] = R(T, 1);
            }
        }
        break;
    case 0xC4:
        if (IsBroadcastAddress(z) && check(105) && IsThermIrSystem()) {
            const int v = qint16(hexOf(x) & 0xFFFF);
            for (int k = 0; k < nbrZones && k < actTriggerDelay.size(); ++k)
                if (setTriggerDelay.value(k) != v)
                    actTriggerDelay[k] = v;
        }
        break;
    case 0xE4:
        // The field carries the int as the link writes it (a delay below zero as FFFFFFFF):
        // read back as that int, not cut to another value.
        if (in && check(105) && IsThermIrSystem())
            setAt(actTriggerDelay, i, int(quint32(hexOf(x))));
        break;
    case 0xDC:
        if (IsBroadcastAddress(z) && check(103))
            actHeatingUpTime = int(hexIntOf(x));
        break;
    case 0xFC:
        if (in && check(103))
            actHeatingUpTime = int(hexIntOf(x.mid(4)));
        break;
    case 0xD6:
    case 0xF6:
        if ((in || IsBroadcastAddress(z)) && check(107)) {
            long a = 0, b = 0;
            Fields fields(x, 0);
            fields.hex(4, a);
            fields.hex(4, b);
            const int f = b != 0 ? int(200000 / b) : int(a);
            if (in) {
                setAt(actSupplyFrequency, i, f);
            } else if (z == AllActuatorsAddress()) {
                for (int k = 0; k < nbrZones && k < actSupplyFrequency.size(); ++k)
                    actSupplyFrequency[k] = f;
            } else {
                const int r = z - RackBroadcastBase();
                if (r >= 0 && r < nbrRacks)
                    for (int k = r * zonesPerRack; k < (r + 1) * zonesPerRack && k < nbrZones; ++k)
                        setAt(actSupplyFrequency, k, f);
            }
        }
        break;
    default:
        if (c >= 'A' && c <= 'Z' && c != 'C' && c != 'L' && c != 'X') {
            MarkActuatorNoResponse(z);
            invalidData = false;
        }
        break;
    }
    return !invalidData;
}

void VoithLvmInstance::parsePresence(const QByteArray& x)
{
    FillBoolArray(zonePresent, false);
    presentConfiguredCount = 0;
    presentTotalCount = 0;
    const int positions = IsRackSystem() ? MaxRackZones : MaxZones;
    const bool fourPerBit = actuatorSystem >= VAM_SprayActuators && actuatorSystem <= VAM_IRActautors;
    for (int j = 0; j < positions; ++j) {
        const int k = fourPerBit ? j / 4 : j;
        // Positions beyond the data characters read as absent.
        const bool bit = k / 4 < x.size() && ((x[k / 4] >> (k % 4)) & 1);
        if (j < nbrZones) {
            const int z = zoneOf(j + 1);
            if (zoneInRange(z)) {
                setAt(zonePresent, z - 1, bit);
                if (bit) {
                    ++presentConfiguredCount;
                    ++presentTotalCount;
                } else {
                    // A configured actuator missing from the ring is not shown as OK.
                    MarkActuatorNoResponse(z);
                }
            }
        } else {
            setAt(zonePresent, j, bit);
            if (bit)
                ++presentTotalCount;
        }
    }
    if (presentConfiguredCount < nbrZones && presentConfiguredCount < presentTotalCount)
        configurationStep = 1;
}

void VoithLvmInstance::parseMasterStatus(const QByteArray& x)
{
    bool retracted = false, tripped = false;
    for (int r = 0; r < nbrRacks && r < actMasterStatus.size() && r < x.size(); ++r) {
        const char ch = x[r];
        actMasterStatus[r] = ch == '@' ? 0 : ch - 64;
        if (ch != '@') {
            retracted |= !(ch & 0x01);
            tripped |= !(ch & 0x04);
        }
    }
    actBeamRetracted = retracted;
    actBreakerTripped = tripped;
}

void VoithLvmInstance::parseRackMaster(int z, const QByteArray& x)
{
    const char kind = x.isEmpty() ? 0 : x[0];
    long v = 0;
    if (kind == 'N') {
        if (scanHex(x, 1, 1, v)) {
            if (v == operationMode)
                actOperationMode = int(v);
            else
                ExecuteCommand(WriteOperationMode, AllActuatorsAddress());
        }
        return;
    }
    if (kind == 'Z') {
        if (scanHex(x, 1, 6, v)) {
            if (v == currentSenseCycles)
                actCurrentSenseCycles = int(v);
            else
                ExecuteCommand(PollingCycleValue, AllActuatorsAddress());
        }
        return;
    }
    if (kind != 'T' && kind != 'V')
        return;
    QString text;
    if (kind == 'T') {
        text = QString::fromLatin1(x.mid(1, 2));
    } else {
        if (!scanDec(x, 1, 3, v))
            return;
        text = QString::number(double(v), 'f', 2);
    }
    ZoneArray<QString>& target = kind == 'T' ? actMasterRackType : actMasterVersion;
    if (z == AllActuatorsAddress()) {
        for (int r = 0; r < nbrRacks && r < target.size(); ++r)
            target[r] = text;
    } else if (zoneInRange(z) && zonesPerRack >= 1) {
        setAt(target, (z - 1) / zonesPerRack, text);
    } else if (IsBroadcastAddress(z)) {
        const int r = z - RackBroadcastBase();
        if (r < nbrRacks)
            setAt(target, r, text);
    }
}

void VoithLvmInstance::parseTimeout(const QByteArray& x)
{
    const int digits = IsRackSystem() ? 3 : 2;
    bool report = x.size() >= digits;
    for (int k = 0; report && k < digits; ++k)
        report = hexDigit(x[k]) >= 0;
    if (report && CheckDataValidity(replyZone, x.constData(), x.size(), dataWidths[ReadActuatorTimeout])) {
        long a = 0;
        scanHex(x, 0, digits, a);
        int z = int(a);
        if (a >= 1 && a <= nbrZones)
            z = zoneOf(int(a));
        if (zoneInRange(z) && z - 1 < actStatusBits.size() && !(actStatusBits[z - 1] & VOITHLVM_B_TIMEOUT)) {
            actStatusBits[z - 1] |= VOITHLVM_B_TIMEOUT;
            actStatus[z - 1] = ActuatorStatusWatchdog;
            if (BridgePublication* p = publication(QStringLiteral(".Act.StatusBits")))
                p->UpdateChanges(actStatusBits, 0, 0, QVariant(QString()), 2);
            if (BridgePublication* p = publication(QStringLiteral(".Act.Status")))
                p->UpdateChanges(actStatus, 0, 0, QVariant(QString()), 2);
        }
        lvmTrace("tarl::VoithLvmInstance::ParseResponse")
            << QStringLiteral("*** received timeout from actuator #%1..").arg(a);
        DisableAllActuators();
        replyReceived = false;
        ExecuteCommand(SetActuatorTimeout, AllActuatorsAddress());
        return;
    }
    if (x.startsWith("??      "))
        ExecuteCommand(ResetActuatorTimeout, AllActuatorsAddress());
}

void VoithLvmInstance::parseLvdt(int z, const QByteArray& x)
{
    const int i = z - 1;
    long rawValue = 0;
    if (!scanHex(x, 0, 4, rawValue) || std::fabs(positionSlope) <= SlopeEpsilon || i >= actLvdtPosition.size())
        return;
    const double s = positionSlope, o = positionOffset, c = commonLvdtSlope;
    const double d = double(qint16(rawValue)) - actLvdtOffset[i];
    const double p = d * (actLvdtSlope[i] / 32767.0 + 1.0) * c / s;
    const double q = p - 100.0;
    const double position = actLvdtSetup[i] * c / s - o + p + 190.0 * std::tanh(0.00046 * q) - 0.078 * q;
    // Slopes near the largest double scale a reading past it; that is no position, and the
    // reading in force stays rather than an infinity for the display and the LVDT setup.
    if (std::isfinite(position) && std::fabs(position - actLvdtPosition[i]) >= positionDeadBand / 2.0)
        actLvdtPosition[i] = position;
    if (std::isfinite(position))
        setAt(lvdtRead, i, lvdtRead.value(i) | LvdtReadPosition);
    const double raw = c * d / s;
    if (std::isfinite(raw) && std::fabs(raw - actLvdtRawPosition[i]) >= LvdtRawThreshold)
        actLvdtRawPosition[i] = raw;
}

void VoithLvmInstance::parseK(int z, const QByteArray& x)
{
    const bool in = zoneInRange(z);
    const int i = z - 1;
    const double s = std::fabs(positionSlope);
    if (x[0] == 'L') {
        if (in)
            setAt(zoneDownloadOk, i, x.mid(1, 3) == " OK");
        return;
    }
    if (x[0] == 'T') {
        // A reply cut short carries part of a code, which would be shown as the whole one.
        if (in && x.size() >= 1 + TimeCodeLength)
            setAt(actTimeCode, i, QString::fromLatin1(x.mid(1, TimeCodeLength)));
        return;
    }
    if (!CheckDataValidity(z, x.constData() + 1, x.size() - 1, dataWidths[ReadSerialNumber] - 1))
        return;
    long code = 0, raw = 0;
    Fields fields(x, 1);
    if (!fields.hex(2, code) || !fields.hex(4, raw))
        return;
    const int v = int(raw);
    const int sv = qint16(raw);
    if (code >= 1 && code <= 13 && !in)
        return;
    switch (code) {
    case 1:
    case 16:
        if (in)
            setAt(actSerialNumber, i, v);
        break;
    case 17:
        if (in)
            setAt(actSerialNumber, i, int(uint(actSerialNumber.value(i)) | (uint(v) << 16)));
        break;
    case 2:
        if (s > SlopeEpsilon)
            setAt(actPositionOffsHigh, i, sv / s);
        break;
    case 3:
        if (s > SlopeEpsilon)
            setAt(actPositionOffsLow, i, sv / s);
        break;
    case 8:
        if (s > SlopeEpsilon)
            setAt(actPositionOffsBlock, i, sv / s);
        break;
    case 4:
        setAt(actADConverterOffset, i, double(qint8(v & 0xFF)));
        break;
    case 5:
        setAt(actADConverterSlope, i, double(qint8(v & 0xFF)));
        break;
    case 6:
        setAt(actTemperatureLimit, i, R(v / 4.41818, 1));
        break;
    case 7:
        setAt(actActuatorNumber, i, sv);
        break;
    case 9:
        setAt(actLvdtOffset, i, double(sv));
        setAt(lvdtRead, i, lvdtRead.value(i) | LvdtReadOffset);
        break;
    case 10:
        setAt(actLvdtSlope, i, sv == 0 ? 2850.0 : double(sv));
        setAt(lvdtRead, i, lvdtRead.value(i) | LvdtReadSlope);
        break;
    case 13:
        setAt(actLvdtSetup, i, double(sv));
        setAt(lvdtRead, i, lvdtRead.value(i) | LvdtReadSetup);
        break;
    case 19:
    case 20: {
        const int r = z - RackBroadcastBase();
        if (!in && IsBroadcastAddress(z) && r >= 0 && r < nbrRacks && r < actMasterSerialNbr.size()) {
            if (code == 19)
                actMasterSerialNbr[r] = v;
            else
                actMasterSerialNbr[r] = int(uint(actMasterSerialNbr[r]) | (uint(v) << 16));
        }
        break;
    }
    default:
        break;
    }
}

void VoithLvmInstance::parsePosition(int z, const QByteArray& x)
{
    const int i = z - 1;
    if (i >= actStatus.size())
        return;
    const int status = actStatus[i];
    if (status == 0 || status == 9 || status == 10 || status == 11)
        actStatus[i] = ActuatorStatusOK;
    if (x.isEmpty() || hexDigit(x[0]) < 0)
        return;
    long v = long(hexOf(x) & 0xFFFFFF);
    if (v > 0x7FFFFF)
        v -= 0x1000000;
    if (std::fabs(positionSlope) > SlopeEpsilon) {
        actRawPosition[i] = R(v / positionSlope - positionOffset, 3);
        setAt(positionRead, i, true);
        if (setpointFromNextRead.value(i)) {
            setpointFromNextRead[i] = false;
            QWriteLocker locker(&setpointLock);
            lvmTrace("tarl::VoithLvmInstance::ParseResponse")
                << QStringLiteral("overwriting setpoint %1 with encoder position %2 for stopped actuator #%3..")
                       .arg(setPosition.value(i))
                       .arg(actRawPosition[i])
                       .arg(z);
            setAt(setPosition, i, actRawPosition[i]);
            setAt(targetPosition, i, actRawPosition[i]);
            setAt(lastTargetPosition, i, actRawPosition[i]);
        }
        // A filter started from the zeros of a zone never read would boost an unchanged
        // setpoint to a limit: the Therm model starts where the zone stands.
        if (i < thermModelSeeded.size() && !thermModelSeeded[i]) {
            thermModelSeeded[i] = true;
            if (actuatorSystem == VAM_ThermActuators && i < actPosition.size())
                actPosition[i] = actRawPosition[i];
        }
    }
}

void VoithLvmInstance::parseStatus(int z, const QByteArray& x)
{
    const int i = z - 1;
    if (i >= actStatus.size() || i >= actStatusBits.size() || i >= zoneResponding.size())
        return;
    const char* method = "tarl::VoithLvmInstance::ParseResponse";
    zoneResponding[i] = true;
    if (!zoneRespondingPrev[i])
        lvmTrace(method) << QStringLiteral("communication OK for actuator #%1..").arg(z);
    const quint32 v = quint32(hexOf(x));
    quint32 word = 0;
    if (!IsRackSystem()) {
        word = v ^ VOITHLVM_B_ENCODER;
    } else {
        word = v & 0x03;
        if ((v & 0x04) && actOperationMode != 2)
            word |= 0x10000000;
        if ((v & 0x08) && actOperationMode != 1)
            word |= 0x20000000;
        static const quint32 map[][2] = {{0x10, 0x10},       {0x40, 0x400},      {0x80, 0x4000},
                                         {0x100, 0x8000},    {0x200, 0x10000},   {0x400, 0x20000},
                                         {0x800, 0x40000},   {0x1000, 0x80000},  {0x2000, 0x100000},
                                         {0x4000, 0x1000000}, {0x8000, 0x2000000}};
        for (const auto& m : map)
            if (v & m[0])
                word |= m[1];
        if (v & 0x20)
            initMissingCount[i] = 0;
        else if (initMissingCount[i] < InitMissingLimit)
            ++initMissingCount[i];
        if (initMissingCount[i] >= InitMissingLimit)
            word |= 0x8000000;
    }
    if ((actStatusBits[i] & VOITHLVM_B_INIT) && !(word & VOITHLVM_B_INIT))
        lastTargetPosition[i] = actRawPosition[i];
    actStatusBits[i] = int(word);
    lvmTrace(method) << QStringLiteral("status bits of actuator #%1: %2").arg(z).arg(word, 8, 16, QLatin1Char('0'));

    int status = ActuatorStatusOK;
    const bool lvdtDiff = lvdtPositionKnown(i) &&
                          std::fabs(actRawPosition[i] - actLvdtPosition.value(i)) >= setDifferenceMax.value(i);
    if (word & VOITHLVM_B_WATCH) {
        status = ActuatorStatusWatchdog;
        zoneRebooted[i] = true;
        zoneRespondingPrev[i] = false;
        if (configurationStep == 0)
            configurationStep = 1;
    } else if (lvdtDiff) {
        status = ActuatorStatusPositionDifference;
    } else if (word & (VOITHLVM_B_POSERR | VOITHLVM_B_LIMIT)) {
        status = ActuatorStatusError;
    } else if (word & (VOITHLVM_B_MANUAL | VOITHLVM_B_MANERR)) {
        status = ActuatorStatusManual;
        if ((word & VOITHLVM_B_MANERR) && positioningState[i] == 0) {
            positioningState[i] = 3;
            lvmTrace(method) << QStringLiteral("*** actuator positioning manual for #%1..").arg(z);
        }
    } else if (word & VOITHLVM_B_INIT) {
        status = ActuatorStatusInit;
    } else if (word & VOITHLVM_B_ESTOP) {
        // An E-stop stays visible until the operator resets the zone himself.
        status = ActuatorStatusEStop;
    } else if (word & VOITHLVM_B_RUN) {
        status = ActuatorStatusRunning;
    } else if (word & VOITHLVM_B_ENCODER) {
        status = ActuatorStatusNoEncoder;
    }
    actStatus[i] = status;

    if (status == ActuatorStatusRunning || status == ActuatorStatusInit) {
        if (positioningState[i] == 1)
            lvmTrace(method) << QStringLiteral("*** positioning running for actuator #%1..").arg(z);
        positioningState[i] = 2;
    } else if (positioningState[i] == 2 ||
               (positioningState[i] == 1 && std::fabs(actPosition[i] - targetPosition[i]) <= positionDeadBand)) {
        positioningState[i] = 0;
        lvmTrace(method) << QStringLiteral("*** positioning stopped for actuator #%1..").arg(z);
    }
    if (status == ActuatorStatusNAK || status == ActuatorStatusWatchdog)
        CheckActuatorAlarms(z);
    if ((actStatus[i] == ActuatorStatusOK || actStatus[i] == ActuatorStatusNoEncoder) &&
        setTemperatureLimit.value(i) - highTempHysteresis < actTemperature[i])
        actStatus[i] = ActuatorStatusHighTemperature;
}

} // namespace tarl
