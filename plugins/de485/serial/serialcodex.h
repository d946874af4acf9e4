#pragma once

// The serial DE link's dialect of the DE actuator protocol (one RS485 line, dilution only).
//
//   request  "[D" n ":" COMMAND { ":" argument } "]"   n the zone from 1, at least two digits
//   answer   "[D" n ":" payload "]"
//
// There is no mapping, no routing prefix and no scaling: the zone is the actuator's address.
// Answers are attributed by the number they carry, not by their place in the list; an answer
// naming a zone outside the list is dropped. Everything here takes plain texts, so that tests
// and fuzzers reach it without a port.

#include "tarntypes.h"

#include <QString>
#include <QVariant>

namespace de485 {

using tarl::TarnVArray;

// A setpoint element of this value gets no frame.
constexpr int NoSetpointFrame = -1;

class DESerialCodex {
public:
    // Lists for zones first + 1 .. first + count, one element per zone.
    static TarnVArray BuildStatusFrames(int first, int count);
    // Element i for zone first + i + 1; empty for an element that reads as -1 or as no number.
    static TarnVArray BuildSetpointFrames(const TarnVArray& values, int first);
    static TarnVArray BuildVoltFrames(int first, int count, bool on);
    static TarnVArray BuildEdgeFrames(int first, int count);
    static TarnVArray BuildGetLimitsFrames(int first, int count);
    static TarnVArray BuildVersionFrames(int first, int count);

    // The zone an answer names, from 1; 0 for none.
    static int ParseZoneNumber(const QString& answer);
    // One element per answer element, at the element of the zone the answer names.
    static TarnVArray ParseFeedbacks(const TarnVArray& answers);
    static TarnVArray ParseAcks(const TarnVArray& answers);
    static TarnVArray ParseLimits(TarnVArray& lower, TarnVArray& upper, const TarnVArray& answers);
    static TarnVArray ParseVersions(const TarnVArray& answers);
};

} // namespace de485
