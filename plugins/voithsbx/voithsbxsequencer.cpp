#include "voithsbxsequencer.h"

#include "voithsbxinstance.h"

#include "algo/vmath.h"

#include <QTimer>

#include <cmath>
#include <limits>

namespace tarl {

namespace {

// Status codes and bits of a zone, as the zone check sets them.
constexpr int StatusNotServed = 0;
constexpr int StatusMoving = 1;
constexpr int StatusInPosition = 2;
constexpr int StatusNoValue = VoithSbxSequencer::StatusNoValue;
constexpr int BitNotServed = 0x2;
constexpr int BitMoving = 0x10;
constexpr int BitNoValue = VoithSbxSequencer::BitNoValue;
// Bits of a digital output word.
constexpr int WordBits = 16;

// Whole numbers beyond this have no low 16 bits worth the name (and no 64-bit integer holds them).
constexpr double WordSourceLimit = 9.0e15;

quint16 toWord(double value)
{
    // Taken as a 16-bit word: the low 16 bits of the whole number. A value that is no number or
    // lies beyond any integer (a setpoint of 1e300, a slope of NaN) gives no value at all, and so
    // does one below 0: its low bits lie at the top of the word, so a setpoint of -1 % (or a park
    // position below 0 %) would set the converter near full pressure.
    if (!std::isfinite(value) || value < 0.0 || std::fabs(value) > WordSourceLimit)
        return VoithSbxSequencer::NoValue;
    return quint16(qint64(value) & 0xFFFF);
}

} // namespace

VoithSbxSequencer::VoithSbxSequencer(VoithSbxInstance* owner, int converter)
    : QObject(nullptr), instance(owner), converterNumber(converter)
{
    const auto& table = instance->addressTable;
    const int columns = VoithSbxCommon::AddressColumns;
    for (int z = 0; z < instance->nbrZones && (z + 1) * columns <= table.size(); ++z)
        if (table[z * columns] == converter)
            zoneList.append(z);
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &VoithSbxSequencer::SequencerTimerTriggered);
    timer->start(IdleMs);
}

VoithSbxSequencer::~VoithSbxSequencer()
{
    timer->stop();
    timer->disconnect(this);
    delete timer;
}

int VoithSbxSequencer::lastDelay() const
{
    return timer->interval();
}

void VoithSbxSequencer::startTimer(int ms)
{
    // The delays are taken as 0 when negative already; the sum with the delta-gain time is checked
    // here as well, so the sequence always goes on.
    timer->start(ms < 0 ? 0 : ms);
}

int VoithSbxSequencer::servedZone() const
{
    return servedPosition >= 0 && servedPosition < zoneList.size() ? zoneList[servedPosition] : -1;
}

quint16 VoithSbxSequencer::zoneValue(int p) const
{
    if (p < 0 || p >= zoneList.size())
        return NoValue;
    const int z = zoneList[p];
    if (z >= instance->setPosition.size())
        return NoValue;
    QReadLocker lock(&instance->setpointLock);
    return toWord(algo::vmath::Round(instance->positionSlope * instance->setPosition[z] + instance->positionOffset, 0));
}

quint16 VoithSbxSequencer::parkValue() const
{
    return toWord(algo::vmath::Round(instance->positionMinimum * instance->positionSlope + instance->positionOffset, 0));
}

double VoithSbxSequencer::positionOf(quint16 value) const
{
    return algo::vmath::Round((value - instance->positionOffset) / instance->positionSlope, 2);
}

void VoithSbxSequencer::setAnalog(quint16 value)
{
    analog = value;
    if (hasAnalogWord())
        instance->ioAnalogOutputs[converterNumber] = value;
}

bool VoithSbxSequencer::hasAnalogWord() const
{
    return converterNumber >= 0 && converterNumber < instance->ioAnalogOutputs.size();
}

void VoithSbxSequencer::setValve(int zone, bool open)
{
    const auto& table = instance->addressTable;
    const int columns = VoithSbxCommon::AddressColumns;
    if (zone < 0 || (zone + 1) * columns > table.size())
        return;
    const int word = table[zone * columns + 1];
    // A channel of 16 or more lies past the word, 32 and beyond as well: taken modulo 32 (as a
    // shift of the word would), channel 33 would open channel 1, another zone's valve.
    const int bit = table[zone * columns + 2];
    if (word < 0 || word >= instance->ioDigitalOutputs.size() || bit < 0 || bit >= WordBits)
        return;
    const quint16 mask = quint16(1u << bit);
    if (open) {
        instance->ioDigitalOutputs[word] |= mask;
        openWord = word;
        openMask = mask;
    }
    else {
        instance->ioDigitalOutputs[word] &= quint16(~mask);
    }
}

bool VoithSbxSequencer::zoneCheck(quint16 value)
{
    auto& status = instance->actStatus;
    auto& bits = instance->actStatusBits;
    const int z = servedZone();
    if (z < 0 || z >= status.size() || z >= bits.size()) {
        for (int other : qAsConst(zoneList)) {
            if (other < status.size() && other < bits.size()) {
                status[other] = StatusNoValue;
                bits[other] |= BitNoValue;
            }
        }
        return false;
    }
    if (value == NoValue) {
        status[z] = StatusNoValue;
        bits[z] |= BitNoValue;
    }
    else if (value == NotServed) {
        status[z] = StatusNotServed;
        bits[z] |= BitNotServed;
    }
    else if (z < instance->actPosition.size() &&
             std::fabs(positionOf(value) - instance->actPosition[z]) > instance->positionDeadBand) {
        status[z] = StatusMoving;
        bits[z] |= BitMoving;
    }
    else {
        status[z] = StatusInPosition;
        bits[z] = 0;
    }
    return true;
}

void VoithSbxSequencer::SyncSequencer()
{
    if (stepState == 2)
        startTimer(instance->ipConverterSettleDelay);
}

void VoithSbxSequencer::SequencerTimerTriggered()
{
    if (!instance->connected) {
        stepState = 0;
        servedPosition = -1;
    }
    const int z = servedZone();
    switch (stepState) {
    case 1: {
        startTimer(instance->ipConverterSettleDelay);
        const quint16 inputs = instance->ioDigitalInputs.isEmpty() ? 0 : instance->ioDigitalInputs[0];
        const quint16 mask = instance->positionClearMask;
        const quint16 value = (inputs & mask) == mask ? zoneValue(servedPosition) : parkValue();
        analog = value;
        if (value != NoValue) {
            setAnalog(value);
            instance->WriteAnalogOutputs(converterNumber);
        }
        else {
            // Nothing to write, yet the turn is this converter's all the same: waiting for it
            // would leave the words the others set unpublished for as long as the zone has no value.
            instance->PassAnalogTurn(converterNumber);
        }
        // A converter without an analog output word sets no pressure at all: its zone gets no
        // value, as above, and is marked so.
        if (!hasAnalogWord())
            analog = NoValue;
        if (zoneCheck(analog))
            instance->PublishZoneStatus(converterNumber);
        stepState = 2;
        break;
    }
    case 2:
        startTimer(instance->solenoidValveOpenDelay);
        // A zone whose value no 16-bit word holds got no analog output: the converter still
        // holds the previous zone's pressure, which must not reach this zone.
        if (analog != NoValue)
            setValve(z, true);
        if (z >= 0)
            instance->WriteDigitalOutputs(converterNumber);
        stepState = 3;
        break;
    case 3: {
        double extra = 0.0;
        // A zone left without a value is not moving: the marker word is no position.
        if (analog != NoValue && z >= 0 && z < instance->actPosition.size())
            extra = algo::vmath::Round(std::fabs(positionOf(analog) - instance->actPosition[z]) *
                                           instance->positionDeltaGain,
                                       0);
        // A tiny slope makes positions (and so the extra time) huge: the sum is kept inside an int.
        const double settle = instance->steamValveSettleDelay + (std::isfinite(extra) ? extra : 0.0);
        startTimer(int(qMin(settle, double(std::numeric_limits<int>::max()))));
        stepState = 4;
        break;
    }
    case 4:
        startTimer(instance->solenoidValveCloseDelay);
        finish(true);
        break;
    default: {
        startTimer(IdleMs);
        // A park value that is no 16-bit word (a minimum or offset beyond any integer) is the
        // marker of no value, not a pressure: the converter keeps its output, as in state 1.
        const quint16 park = parkValue();
        analog = park;
        if (park != NoValue) {
            setAnalog(park);
            instance->WriteAnalogOutputs(converterNumber);
        }
        else {
            instance->PassAnalogTurn(converterNumber);
        }
        finish(false);
        break;
    }
    }
}

void VoithSbxSequencer::finish(bool served)
{
    // The valve opened for this zone is closed even when its address row was changed meanwhile
    // (the row now names another channel, which alone would be closed).
    if (openWord >= 0 && openWord < instance->ioDigitalOutputs.size())
        instance->ioDigitalOutputs[openWord] &= quint16(~openMask);
    openWord = -1;
    for (int zone : qAsConst(zoneList))
        setValve(zone, false);
    if (!zoneList.isEmpty())
        instance->WriteDigitalOutputs(converterNumber);
    const int z = servedZone();
    if (z >= 0 && z < instance->actPosition.size()) {
        // Without a value the zone was not served: its feedback stays what it was served with
        // last (the marker word read as a position would be some 200 %).
        if (analog != NoValue)
            instance->actPosition[z] = positionOf(analog);
        instance->PublishPositions(converterNumber);
    }
    if (zoneCheck(served ? analog : NotServed))
        instance->PublishZoneStatus(converterNumber);
    servedPosition = servedPosition + 1 >= zoneList.size() ? 0 : servedPosition + 1;
    stepState = 1;
}

} // namespace tarl
