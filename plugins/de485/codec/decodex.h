#pragma once

// The DE actuator protocol: ASCII request and answer frames on an RS485 line.
//
// Wire format (Latin-1, no terminator, no check sum):
//   request  "[" ID ":" COMMAND { ":" argument } "]"    e.g. [D01:STATUS], [D01:SET POINT:005]
//   answer   "[" ID ":" payload "]"                     e.g. [D01:POSITION:1234:1230]
// One request is outstanding per line; the end of an answer is its first "]".
//
// Inside the link every frame carries a routing prefix that never reaches a line: the line
// number (one digit, 1 to 9) and ">", as in 1>[D01:STATUS]. Answers travel back with the
// number of the line they came from in front, so an answer is attributed to a zone by its
// ID and by its line.
//
// A zone's mapping entry is "ID:line" (D01:1). IDs are letters and digits only, and the line
// is one digit 1 to 9; anything else counts as no actuator, so that no text taken from the
// settings can change the frame grammar or the routing.
//
// The codec trusts nothing it is given: answers may be cut, misrouted or garbage, and arrays
// may be shorter than the mapping. A value it cannot derive is left as an invalid QVariant.

#include "tarntypes.h"

#include <QString>
#include <QVarLengthArray>
#include <QVariant>

#include <functional>

namespace de485 {

using tarl::TarnStringArray;
using tarl::TarnVArray;
using DoubleArray = QVarLengthArray<double, 256>;

// Bounds of the scaling settings the codec accepts.
constexpr double MaxScalingSlope = 100.0;
constexpr double MaxScalingOffset = 10000.0;
// Smallest slope magnitude an answer is divided by.
constexpr double MinDivisibleSlope = 0.001;
// Volts per ADC count: 5 V over 8192 counts.
constexpr double VoltsPerAdcCount = 0.0006103515625;
// Lines are numbered by a single digit, so the routing prefix is always two characters.
constexpr int MaxLineNumber = 9;

class DECodex {
public:
    DECodex();

    // Request builders: count elements, element i for zone first + i; zones without a valid
    // mapping entry or without their input stay invalid.
    TarnVArray BuildStatusFrames(int first, int count);
    TarnVArray BuildSetpointFrames(const TarnVArray& setpoints, int first, int count);
    TarnVArray BuildVoltFrames(int first, int count, bool on);
    TarnVArray BuildEdgeFrames(int first, int count);
    TarnVArray BuildGetLimitsFrames(int first, int count);
    TarnVArray BuildGetSlopeFrames(int first, int count);
    TarnVArray BuildSetSlopeFrames(int first, int count, const TarnVArray& positionSlopes,
                                   const TarnVArray& positionOffsets);
    TarnVArray BuildGetAdcOffsetFrames(int first, int count);
    TarnVArray BuildSetAdcOffsetFrames(int first, int count);
    TarnVArray BuildSetManualAdcOffsetFrames(int first, int count, const TarnVArray& adcOffsets);
    TarnVArray BuildAdcReadingFrames(int first, int count);
    TarnVArray BuildVersionFrames(int first, int count);

    // Evaluators: answers of one list (with their line prefix, invalid for a time-out) to one
    // element per mapping entry.
    TarnVArray EvaluateStatus(const TarnVArray& answers);
    TarnVArray EvaluateAcks(const TarnVArray& answers);
    TarnVArray EvaluateLimits(TarnVArray& lower, TarnVArray& upper, const TarnVArray& answers);
    TarnVArray EvaluateSlopeOffset(TarnVArray& positionSlopes, TarnVArray& positionOffsets,
                                   const TarnVArray& answers);
    TarnVArray EvaluateAdcOffsets(TarnVArray& adcOffsets, const TarnVArray& answers);
    TarnVArray EvaluateAdcReadings(const TarnVArray& answers);
    TarnVArray EvaluateVersions(const TarnVArray& answers);

    // Whether the prefixed answer is that of zone (0-based): same ID, and back on the line
    // the zone's requests go to.
    bool AnswerMatchesZone(const QString& answer, int zone) const;
    // The zone of an answer counted from 1, 0 for none; hint is tried first.
    int ParseDeAnswer(const QVariant& answer, int hint) const;

    static void FillBoolValues(TarnVArray& values, bool value);

    // Settings. Elements at or beyond zoneLimit() are ignored; the setters never grow an
    // array past it. SetMapping returns the indexes of the entries it refused: malformed, or
    // naming the actuator of another zone.
    QVarLengthArray<int, 16> SetMapping(const TarnVArray& varray, int index);
    // Both return the indices of the elements that were no finite number and left unchanged.
    QVarLengthArray<int, 16> SetScalingSlopes(const TarnVArray& varray, int index);
    QVarLengthArray<int, 16> SetScalingOffsets(const TarnVArray& varray, int index);

    // The number of zones the settings cover (banks x zones); set before the setters run.
    void SetZoneLimit(int zones) { zoneLimit = qMax(0, zones); }
    void SetLinkCount(int count) { linkCount = count; }
    void SetSimulation(bool on, DoubleArray* positions)
    {
        simulation = on;
        simPositions = positions;
    }

    // Read access for the owner's traces and for tests.
    const TarnStringArray& Mapping() const { return mapping; }
    const DoubleArray& Slopes() const { return slopes; }
    const DoubleArray& Offsets() const { return offsets; }
    int LinkCount() const { return linkCount; }
    bool Simulation() const { return simulation; }

    // A mapping entry as the link accepts it: "ID:n", ID of letters and digits, n in 1..9.
    static bool ValidMappingEntry(const QString& entry);
    // The ID of a frame or answer: the text between its first "[" and the next ":" (or "]").
    static QString FrameId(const QString& frame);
    // The actuator a mapping entry names, its ID on its line; empty for an entry that names none.
    QString ActuatorKey(const QString& entry) const;

protected:
    TarnStringArray mapping;
    int linkCount = 1;
    DoubleArray slopes;
    DoubleArray offsets;
    bool simulation = false;
    DoubleArray* simPositions = nullptr;

private:
    enum class Command {
        Status,
        SetPoint,
        Volt,
        Edge,
        GetLimits,
        GetSlope,
        SetSlope,
        GetAdcOffset,
        SetAdcOffset,
        SetManualAdcOffset,
        AdcReading,
        Version
    };
    struct Inputs {
        const TarnVArray* first = nullptr;
        const TarnVArray* second = nullptr;
        bool on = false;
    };
    TarnVArray build(Command command, int first, int count, const Inputs& inputs);
    // The request (or simulated answer) of zone k, or an invalid variant.
    QVariant frameFor(Command command, int k, const Inputs& inputs);
    double slopeAt(int k) const;
    double offsetAt(int k) const;
    // The zone (0-based) of answer i, or -1.
    int zoneOf(const QVariant& answer, int i) const;
    // Calls take for every answer that names a zone of the mapping and carries a payload after key.
    void eachPayload(const TarnVArray& answers, const QString& key,
                     const std::function<void(int zone, const QString& payload)>& take) const;
    // Answers "<key>a:b" into first (a) and second (b); a zone whose b was read counts in the result.
    TarnVArray evaluatePairs(TarnVArray& first, TarnVArray& second, const TarnVArray& answers,
                             const QString& key) const;

    // Nine banks of 255 zones, the largest system the settings allow.
    int zoneLimit = 9 * 255;
};

} // namespace de485
