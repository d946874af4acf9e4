#include "decodex.h"

#include "algo/vmath.h"
#include "conversions/finitenumber.h"

#include <QSet>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace de485 {

namespace {

// Raw actuator units from publication units, halves up. False when the result is no whole
// number a frame can carry: beyond 64 bits the conversion would hand out some other number
// (on x86 the most negative one), a full move the other way.
bool toRaw(double value, double offset, double slope, qint64& raw)
{
    const double d = std::floor((value + offset) * slope + 0.5);
    // 2^63 is exact in a double; a qint64 holds -2^63 up to just below 2^63.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return false;
    raw = qint64(d);
    return true;
}

QString section(const QString& entry, int n)
{
    return entry.section(QLatin1Char(':'), n, n);
}

// The text between the key and the answer's first "]"; the key is searched from the colon
// that ends the ID, so an ID can never be mistaken for a key. False without key or end.
bool payloadAfter(const QString& answer, const QString& key, QString& out)
{
    const int open = answer.indexOf(QLatin1Char('['));
    if (open < 0)
        return false;
    const int idEnd = answer.indexOf(QLatin1Char(':'), open + 1);
    if (idEnd < 0)
        return false;
    const int at = answer.indexOf(key, idEnd);
    if (at < 0)
        return false;
    const int from = at + key.size();
    const int end = answer.indexOf(QLatin1Char(']'));
    if (end < from)
        return false;
    out = answer.mid(from, end - from);
    return true;
}

bool isAlnumId(const QString& id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

} // namespace

DECodex::DECodex() = default;

bool DECodex::ValidMappingEntry(const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char(':'));
    if (parts.size() != 2 || !isAlnumId(parts.at(0)) || parts.at(1).size() != 1)
        return false;
    const ushort digit = parts.at(1).at(0).unicode();
    return digit >= '1' && digit <= '0' + MaxLineNumber;
}

QString DECodex::FrameId(const QString& frame)
{
    const int open = frame.indexOf(QLatin1Char('['));
    if (open < 0)
        return QString();
    int end = open + 1;
    while (end < frame.size() && frame.at(end) != QLatin1Char(':') && frame.at(end) != QLatin1Char(']'))
        ++end;
    return frame.mid(open + 1, end - open - 1);
}

double DECodex::slopeAt(int k) const
{
    return k >= 0 && k < slopes.size() ? slopes.at(k) : 1.0;
}

double DECodex::offsetAt(int k) const
{
    return k >= 0 && k < offsets.size() ? offsets.at(k) : 0.0;
}

namespace {

// An empty number (a source that has had no value yet) converts to 0 without a word from Qt:
// sent, it would drive the actuator to 0 or calibrate it with 0. A switch converts to 0 or 1 the
// same way, and is no position, slope or offset either.
bool holdsValue(const QVariant& v)
{
    return v.isValid() && !v.isNull() && v.userType() != QMetaType::Bool;
}

} // namespace

QVariant DECodex::frameFor(Command command, int k, const Inputs& inputs)
{
    const QString& entry = mapping.at(k);
    if (entry.isEmpty())
        return QVariant();
    const QString id = section(entry, 0);
    const QString line = section(entry, 1);
    auto fill = [&](const char* format) { return QString::fromLatin1(format).arg(line, id); };
    auto simRandom = [] { return std::rand(); };

    switch (command) {
    case Command::Status:
        if (simulation) {
            const double position = simPositions && k < simPositions->size() ? simPositions->at(k) : 0.0;
            qint64 p = 0;
            // The second number lies up to 10 away from the first.
            if (!toRaw(position, offsetAt(k), slopeAt(k), p) || p <= std::numeric_limits<qint64>::min() + 10 ||
                p >= std::numeric_limits<qint64>::max() - 10)
                return QVariant();
            return fill("%1>[%2:POSITION:%3:%4]").arg(p).arg(p + simRandom() % 20 - 10);
        }
        return fill("%1>[%2:STATUS]");
    case Command::SetPoint: {
        const TarnVArray& setpoints = *inputs.first;
        if (k >= setpoints.size() || !holdsValue(setpoints.at(k)))
            return QVariant();
        bool ok = false;
        const double setpoint = setpoints.at(k).toDouble(&ok);
        if (!ok || !std::isfinite(setpoint))
            return QVariant();
        qint64 raw = 0;
        if (simulation) {
            const double whole = std::floor(setpoint + 0.5);
            // The simulated actuator takes no position its status answer could not report.
            if (!toRaw(whole, offsetAt(k), slopeAt(k), raw))
                return QVariant();
            if (simPositions && k < simPositions->size())
                (*simPositions)[k] = whole;
            return fill("%1>[%2:ACK]");
        }
        if (!toRaw(setpoint, offsetAt(k), slopeAt(k), raw))
            return QVariant();
        return fill("%1>[%2:SET POINT:%3]").arg(raw, 3, 10, QLatin1Char('0'));
    }
    case Command::Volt:
        // No simulated answer: the request itself comes back from the echo service.
        return fill("%1>[%2:VOLT:%3]").arg(QLatin1String(inputs.on ? "ON" : "OFF"));
    case Command::Edge:
        return fill("%1>[%2:EDGE]");
    case Command::GetLimits:
        if (simulation)
            return fill("%1>[%2:%3:%4]").arg(simRandom() % 11 + 5).arg(simRandom() % 11 + 85);
        return fill("%1>[%2:GETLIMITS]");
    case Command::GetSlope:
        if (simulation)
            return fill("%1>[%2:POSITION:%3:%4]").arg(simRandom() % 500 + 8900).arg(simRandom() % 500 - 4300);
        return fill("%1>[%2:GETSLOPE]");
    case Command::SetSlope: {
        const TarnVArray& slopesIn = *inputs.first;
        const TarnVArray& offsetsIn = *inputs.second;
        if (k >= slopesIn.size() || k >= offsetsIn.size() || !holdsValue(slopesIn.at(k)) ||
            !holdsValue(offsetsIn.at(k)))
            return QVariant();
        // NaN would otherwise go out as 0, and a fraction rounded: a calibration nobody entered.
        int slope = 0;
        int offset = 0;
        if (!tarl::ToWholeInt(slopesIn.at(k), slope) || !tarl::ToWholeInt(offsetsIn.at(k), offset))
            return QVariant();
        return fill("%1>[%2:SETSLOPE:%3:%4]").arg(slope).arg(offset);
    }
    case Command::GetAdcOffset:
    case Command::SetAdcOffset:
        if (simulation)
            return fill("%1>[%2:ADO:%3]").arg(simRandom() % 200 - 100);
        return command == Command::GetAdcOffset ? fill("%1>[%2:GETADCOFS]") : fill("%1>[%2:SETADCOFS]");
    case Command::SetManualAdcOffset: {
        const TarnVArray& adc = *inputs.first;
        if (k >= adc.size() || !holdsValue(adc.at(k)))
            return QVariant();
        int value = 0;
        if (!tarl::ToWholeInt(adc.at(k), value))
            return QVariant();
        return fill("%1>[%2:SETADCOFSMAN:%3]").arg(value);
    }
    case Command::AdcReading:
        if (simulation)
            return fill("%1>[%2:ADC:%3]").arg(simRandom() % 8192);
        return fill("%1>[%2:ADC]");
    case Command::Version:
        if (simulation)
            return fill("%1>[%2:1.99]");
        return fill("%1>[%2:VERSION]");
    }
    return QVariant();
}

TarnVArray DECodex::build(Command command, int first, int count, const Inputs& inputs)
{
    TarnVArray result;
    result.resize(qMax(0, count));
    for (int i = 0; i < result.size(); ++i)
        result[i] = QVariant();
    const qint64 end = qMin<qint64>(mapping.size(), qint64(first) + qMax(0, count));
    for (int k = qMax(first, 0); k < end; ++k)
        result[k - first] = frameFor(command, k, inputs);
    return result;
}

TarnVArray DECodex::BuildStatusFrames(int first, int count)
{
    return build(Command::Status, first, count, Inputs());
}

TarnVArray DECodex::BuildSetpointFrames(const TarnVArray& setpoints, int first, int count)
{
    Inputs in;
    in.first = &setpoints;
    return build(Command::SetPoint, first, count, in);
}

TarnVArray DECodex::BuildVoltFrames(int first, int count, bool on)
{
    Inputs in;
    in.on = on;
    return build(Command::Volt, first, count, in);
}

TarnVArray DECodex::BuildEdgeFrames(int first, int count)
{
    return build(Command::Edge, first, count, Inputs());
}

TarnVArray DECodex::BuildGetLimitsFrames(int first, int count)
{
    return build(Command::GetLimits, first, count, Inputs());
}

TarnVArray DECodex::BuildGetSlopeFrames(int first, int count)
{
    return build(Command::GetSlope, first, count, Inputs());
}

TarnVArray DECodex::BuildSetSlopeFrames(int first, int count, const TarnVArray& positionSlopes,
                                        const TarnVArray& positionOffsets)
{
    Inputs in;
    in.first = &positionSlopes;
    in.second = &positionOffsets;
    return build(Command::SetSlope, first, count, in);
}

TarnVArray DECodex::BuildGetAdcOffsetFrames(int first, int count)
{
    return build(Command::GetAdcOffset, first, count, Inputs());
}

TarnVArray DECodex::BuildSetAdcOffsetFrames(int first, int count)
{
    return build(Command::SetAdcOffset, first, count, Inputs());
}

TarnVArray DECodex::BuildSetManualAdcOffsetFrames(int first, int count, const TarnVArray& adcOffsets)
{
    Inputs in;
    in.first = &adcOffsets;
    return build(Command::SetManualAdcOffset, first, count, in);
}

TarnVArray DECodex::BuildAdcReadingFrames(int first, int count)
{
    return build(Command::AdcReading, first, count, Inputs());
}

TarnVArray DECodex::BuildVersionFrames(int first, int count)
{
    return build(Command::Version, first, count, Inputs());
}

bool DECodex::AnswerMatchesZone(const QString& answer, int zone) const
{
    if (zone < 0 || zone >= mapping.size() || mapping.at(zone).isEmpty())
        return false;
    const QString& entry = mapping.at(zone);
    // The ID must be the answer's whole ID: "D1" is not the actuator that answers "[D10:...]".
    const int gt = answer.indexOf(QLatin1Char('>'));
    if (gt < 0 || gt + 1 >= answer.size() || answer.at(gt + 1) != QLatin1Char('['))
        return false;
    if (FrameId(answer.mid(gt + 1)) != section(entry, 0))
        return false;
    bool okLine = false;
    bool okEntry = false;
    const int n = answer.left(gt).toInt(&okLine, 10);
    const int m = section(entry, 1).toInt(&okEntry, 10);
    if (!okLine || !okEntry)
        return false;
    return n == qMin(linkCount, m);
}

int DECodex::ParseDeAnswer(const QVariant& answer, int hint) const
{
    const QString text = answer.toString();
    if (hint < 0 || hint >= mapping.size() || text.isEmpty())
        return 0;
    if (AnswerMatchesZone(text, hint))
        return hint + 1;
    for (int zone = 0; zone < mapping.size(); ++zone)
        if (AnswerMatchesZone(text, zone))
            return zone + 1;
    return 0;
}

int DECodex::zoneOf(const QVariant& answer, int i) const
{
    if (!answer.isValid())
        return -1;
    const int zone = ParseDeAnswer(answer, i) - 1;
    return zone >= 0 && zone < mapping.size() ? zone : -1;
}

void DECodex::FillBoolValues(TarnVArray& values, bool value)
{
    for (int i = 0; i < values.size(); ++i)
        values[i] = QVariant(value);
}

namespace {

TarnVArray invalidArray(int n)
{
    TarnVArray out;
    out.resize(qMax(0, n));
    for (int i = 0; i < out.size(); ++i)
        out[i] = QVariant();
    return out;
}

// Exactly two integer fields "a:b"; false otherwise. A first field that converts is
// reported in firstOk even when the second does not.
void twoIntFields(const QString& between, bool& fieldsOk, int& a, bool& aOk, int& b, bool& bOk)
{
    const QStringList fields = between.split(QLatin1Char(':'));
    fieldsOk = fields.size() == 2;
    aOk = bOk = false;
    if (!fieldsOk)
        return;
    a = fields.at(0).toInt(&aOk, 10);
    if (aOk)
        b = fields.at(1).toInt(&bOk, 10);
}

} // namespace

void DECodex::eachPayload(const TarnVArray& answers, const QString& key,
                          const std::function<void(int zone, const QString& payload)>& take) const
{
    for (int i = 0; i < answers.size(); ++i) {
        const int zone = zoneOf(answers.at(i), i);
        QString between;
        if (zone >= 0 && payloadAfter(answers.at(i).toString(), key, between))
            take(zone, between);
    }
}

TarnVArray DECodex::evaluatePairs(TarnVArray& first, TarnVArray& second, const TarnVArray& answers,
                                  const QString& key) const
{
    first = invalidArray(mapping.size());
    second = invalidArray(mapping.size());
    TarnVArray result = invalidArray(mapping.size());
    eachPayload(answers, key, [&](int zone, const QString& between) {
        bool fieldsOk, aOk, bOk;
        int a = 0, b = 0;
        twoIntFields(between, fieldsOk, a, aOk, b, bOk);
        if (!fieldsOk || !aOk)
            return;
        first[zone] = a;
        if (bOk) {
            second[zone] = b;
            result[zone] = true;
        }
    });
    return result;
}

TarnVArray DECodex::EvaluateStatus(const TarnVArray& answers)
{
    TarnVArray result = invalidArray(mapping.size());
    eachPayload(answers, QStringLiteral("N:"), [&](int zone, const QString& between) {
        const double slope = slopeAt(zone);
        if (std::fabs(slope) < MinDivisibleSlope)
            return;
        bool ok = false;
        const double raw = between.section(QLatin1Char(':'), 0, 0).toDouble(&ok);
        if (!ok || !std::isfinite(raw))
            return;
        // A raw count near the largest real divided by a small slope leaves the reals.
        const double position = std::floor(raw / slope - offsetAt(zone) + 0.5);
        if (!std::isfinite(position))
            return;
        result[zone] = position;
    });
    return result;
}

TarnVArray DECodex::EvaluateAcks(const TarnVArray& answers)
{
    TarnVArray result = invalidArray(mapping.size());
    FillBoolValues(result, false);
    for (int i = 0; i < answers.size(); ++i) {
        const int zone = zoneOf(answers.at(i), i);
        if (zone >= 0 && answers.at(i).toString().contains(QLatin1String("ACK")))
            result[zone] = true;
    }
    return result;
}

TarnVArray DECodex::EvaluateLimits(TarnVArray& lower, TarnVArray& upper, const TarnVArray& answers)
{
    return evaluatePairs(lower, upper, answers, QStringLiteral(":"));
}

TarnVArray DECodex::EvaluateSlopeOffset(TarnVArray& positionSlopes, TarnVArray& positionOffsets,
                                        const TarnVArray& answers)
{
    return evaluatePairs(positionSlopes, positionOffsets, answers, QStringLiteral("N:"));
}

TarnVArray DECodex::EvaluateAdcOffsets(TarnVArray& adcOffsets, const TarnVArray& answers)
{
    const int kept = adcOffsets.size();
    adcOffsets.resize(mapping.size());
    for (int i = kept; i < adcOffsets.size(); ++i)
        adcOffsets[i] = QVariant();
    TarnVArray result = invalidArray(mapping.size());
    eachPayload(answers, QStringLiteral("ADO:"), [&](int zone, const QString& between) {
        bool ok = false;
        const int value = between.toInt(&ok, 10);
        if (!ok)
            return;
        adcOffsets[zone] = value;
        result[zone] = true;
    });
    return result;
}

TarnVArray DECodex::EvaluateAdcReadings(const TarnVArray& answers)
{
    TarnVArray result = invalidArray(mapping.size());
    eachPayload(answers, QStringLiteral("ADC:"), [&](int zone, const QString& between) {
        bool ok = false;
        const double counts = between.toDouble(&ok);
        if (!ok || !std::isfinite(counts))
            return;
        result[zone] = tarl::algo::vmath::Round(counts * VoltsPerAdcCount, 3);
    });
    return result;
}

TarnVArray DECodex::EvaluateVersions(const TarnVArray& answers)
{
    TarnVArray result = invalidArray(mapping.size());
    eachPayload(answers, QStringLiteral(":"), [&](int zone, const QString& between) {
        result[zone] = between;
    });
    return result;
}

QVarLengthArray<int, 16> DECodex::SetMapping(const TarnVArray& varray, int index)
{
    QVarLengthArray<int, 16> refused;
    if (index < 0)
        return refused;
    const int end = qMin(zoneLimit, index + varray.size());
    if (mapping.size() < end)
        mapping.resize(end);
    // Two zones on one actuator (one ID on one line) would drive it with both setpoints in
    // turn, each zone showing the position the other asked for. Zones not written keep theirs, and of the zones written
    // the first keeps it.
    QSet<QString> held;
    for (int j = 0; j < mapping.size(); ++j)
        if (j < index || j >= end)
            held.insert(ActuatorKey(mapping.at(j)));
    held.remove(QString());
    for (int k = index; k < end; ++k) {
        const QString text = varray.at(k - index).toString();
        const QString key = ActuatorKey(text);
        if (text.isEmpty() || (!key.isEmpty() && !held.contains(key))) {
            mapping[k] = text;
            if (!key.isEmpty())
                held.insert(key);
        }
        else {
            mapping[k] = QString();
            refused.append(k);
        }
    }
    return refused;
}

QString DECodex::ActuatorKey(const QString& entry) const
{
    // The line as written: a line above the link count reaches the last line only until the
    // links are raised at a later start, and such an entry stays a mapping of its own.
    return ValidMappingEntry(entry) ? entry : QString();
}

namespace {

QVarLengthArray<int, 16> setClamped(DoubleArray& target, const TarnVArray& varray, int index, int limit, double bound,
                double fresh)
{
    QVarLengthArray<int, 16> refused;
    if (index < 0)
        return refused;
    const int end = qMin(limit, index + varray.size());
    const int had = target.size();
    if (had < end) {
        target.resize(end);
        for (int k = had; k < end; ++k)
            target[k] = fresh;
    }
    for (int k = index; k < end; ++k) {
        // NaN or an infinity is no scaling: clamped, an infinite slope would become the
        // steepest one and scale every setpoint by it. An empty number (a NULL read back from
        // the store) Qt reads as 0, a slope that flattens every setpoint. The value in force stays.
        double d = 0.0;
        if (holdsValue(varray.at(k - index)) && tarl::ToFiniteReal(varray.at(k - index), d))
            target[k] = qBound(-bound, d, bound);
        else
            refused.append(k);
    }
    return refused;
}

} // namespace

QVarLengthArray<int, 16> DECodex::SetScalingSlopes(const TarnVArray& varray, int index)
{
    return setClamped(slopes, varray, index, zoneLimit, MaxScalingSlope, 1.0);
}

QVarLengthArray<int, 16> DECodex::SetScalingOffsets(const TarnVArray& varray, int index)
{
    return setClamped(offsets, varray, index, zoneLimit, MaxScalingOffset, 0.0);
}

} // namespace de485
