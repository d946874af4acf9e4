// Actuator modes, zone status and impact zones; actuator setpoints, feedbacks and stored setpoints.

#include "cdcontrolcalculations.h"
#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/profilestatistics.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace cdcontrol {

namespace {

constexpr int ZoneDisabled = 0x001;
constexpr int ZoneFailure = 0x002;
constexpr int ZonePositioningError = 0x004;
constexpr int ZoneOpenCircuit = 0x400;
constexpr int ZoneShortCircuit = 0x800;

int effectiveMode(int globalMode, const IntArray& zoneModes, int zone)
{
    return std::max(globalMode, zone < zoneModes.size() ? zoneModes[zone] : 0);
}

// A status word as a driver hands it in: a whole number of 32 bits, signed or unsigned. A word
// with its top bit set is beyond int, but its low bits still say which zone is in local mode or
// failing; refused, the zone would keep its old bits and be moved while the driver holds it.
bool statusWord(const QVariant& v, int& word)
{
    if (tarl::ToWholeInt(v, word))
        return true;
    if (v.isNull() || tarl::HoldsSwitch(v))
        return false;
    QVariant unsignedWord = v;
    if (!tarl::ConvertWithoutLoss(unsignedWord, QMetaType::UInt))
        return false;
    word = int(unsignedWord.toUInt() & 0x7FFFFFFFu);
    return true;
}

template <typename Array>
QString firstTen(const Array& a)
{
    QStringList texts;
    for (int i = 0; i < a.size() && i < 10; ++i)
        texts << QString::number(a[i]);
    return texts.join(QLatin1Char(' '));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Modes and zone status

void CdControlCalculations::CheckActuatorGlobalMode()
{
    if (VerboseLevel > 0)
        engineTrace("cdcontrol::CdControlCalculations::CheckActuatorGlobalMode") << "checking actuator global mode";
    FilterDepth = FilterDepthMinimum;
    if (ActuatorGlobalMode != 0) {
        Log(engineText("+++ actuator global mode changed to LOCAL, MANUAL or REMOTE +++"));
        return;
    }
    ControlCounter = FilterDepthMinimum;
    Log(engineText("+++ actuator global mode changed to AUTO +++"));
    if (Started)
        UpdateChangesCdControlCounter(ControlCounter);
}

void CdControlCalculations::CheckActuatorZoneInLocal()
{
    const int n = std::min({NbrZones, int(ActuatorZoneInLocal.size()), int(ActuatorZoneStatus.size())});
    for (int i = 0; i < n; ++i) {
        const bool local = effectiveMode(ActuatorGlobalMode, ActuatorZoneMode, i) == 3;
        ActuatorZoneInLocal[i] = local;
        if (!ActuatorNoRealFeedbacks)
            continue;
        const int old = ActuatorZoneStatus[i];
        const int now = local ? (old | ZoneDisabled) : (old & ~ZoneDisabled);
        ActuatorZoneStatus[i] = now;
        if ((now & ZoneDisabled) && !(old & ZoneDisabled))
            Log(engineZoneText("+++ actuator zone #%1 in local mode +++", i));
        if (!(now & (ZoneDisabled | ZoneFailure)) && (old & (ZoneDisabled | ZoneFailure)))
            Log(engineZoneText("+++ actuator zone #%1 status OK +++", i));
    }
    UpdateChangesActuatorZoneInLocal(ActuatorZoneInLocal, 0, 0);
    UpdateChangesActuatorZoneStatus(ActuatorZoneStatus, 0, 0);
    UpdateChangesImpactZoneStatus(ActuatorZoneStatus, 0, 0);
}

double CdControlCalculations::CalculateAutoZonesPercent()
{
    if (NbrZones <= 0)
        return 0.0;
    int automatic = 0;
    for (int i = 0; i < NbrZones; ++i)
        if (effectiveMode(ActuatorGlobalMode, ActuatorZoneMode, i) == 0)
            ++automatic;
    return double(automatic) / NbrZones * 100.0;
}

bool CdControlCalculations::AllZonesPositioned()
{
    const int n = std::min({NbrZones, int(ActuatorFeedbackArray.size()), int(ActuatorSetpointArray.size())});
    for (int i = 0; i < n; ++i) {
        if (effectiveMode(ActuatorGlobalMode, ActuatorZoneMode, i) != 0)
            continue;
        if (std::fabs(ActuatorFeedbackArray[i] - ActuatorSetpointArray[i]) > 2.0 * ActuatorPositionDeadband)
            return false;
    }
    return true;
}

void CdControlCalculations::CheckActuatorZoneStatus(const TarnVArray& values, int start)
{
    const int n = handledCount(values.size(), std::min(NbrZones, int(ActuatorZoneStatus.size())), start);
    if (n < 1)
        return;
    for (int k = 0; k < n; ++k) {
        const int i = start + k;
        // A status word is a whole number: a fraction such as 1.5 or 0.7 names no bits, and cut
        // to an int it would put a zone into local mode or report a failing one as OK.
        int r = 0;
        if (!statusWord(values[k], r))
            continue;
        const int old = ActuatorZoneStatus[i];
        const int bits = ZoneDisabled | ZoneFailure | ZonePositioningError;
        const int now = (old & ~bits) | (r & bits);
        ActuatorZoneStatus[i] = now;
        if (now == old)
            continue;
        if ((now & ZoneDisabled) && !(old & ZoneDisabled))
            Log(engineZoneText("+++ actuator zone #%1 in local mode +++", i));
        if ((now & ZoneFailure) && !(old & ZoneFailure))
            Log(engineZoneText("+++ actuator zone #%1 communication failure +++", i));
        if (!(now & (ZoneDisabled | ZoneFailure)) && (old & (ZoneDisabled | ZoneFailure)))
            Log(engineZoneText("+++ actuator zone #%1 status OK +++", i));
        if ((now & ZonePositioningError) && !(old & ZonePositioningError))
            Log(engineZoneText("+++ actuator zone #%1 positioning failure +++", i));
    }
    UpdateChangesActuatorZoneStatus(ActuatorZoneStatus, 0, 0);
    UpdateChangesImpactZoneStatus(ActuatorZoneStatus, 0, 0);
    CheckActuatorZoneInLocal();
}

void CdControlCalculations::CheckImpactZoneModes(const TarnVArray& values, int start)
{
    if (VerboseLevel > 0)
        engineTrace("cdcontrol::CdControlCalculations::CheckImpactZoneModes") << "checking impact zone modes..";
    const int size = std::min({NbrZones, int(ImpactZoneModes.size()), int(ActuatorZoneMode.size())});
    const int n = handledCount(values.size(), size, start);
    for (int k = 0; k < n; ++k) {
        const int i = start + k;
        bool d = false;
        if (!inputFlag(values[k], d) || d == ImpactZoneModes[i])
            continue;
        if (d && ActuatorZoneMode[i] == 0)
            ActuatorZoneMode[i] = 2;
        else if (!d && ActuatorZoneMode[i] == 2)
            ActuatorZoneMode[i] = 0;
        ImpactZoneModes[i] = d;
    }
    UpdateChangesActuatorZoneMode(ActuatorZoneMode, 0, 0);
}

namespace {

struct CircuitCheck {
    int bit;
    const char* triggered;
    const char* okAgain;
};

} // namespace

static void checkImpactCircuit(CdControlCalculations& e, BoolArray& flags, const CircuitCheck& c,
                               const TarnVArray& values, int start)
{
    const int size = std::min({e.NbrZones, int(flags.size()), int(e.ActuatorZoneStatus.size())});
    const int n = handledCount(values.size(), size, start);
    if (n < 1)
        return;
    for (int k = 0; k < n; ++k) {
        const int i = start + k;
        bool d = false;
        if (!inputFlag(values[k], d) || d == flags[i])
            continue;
        e.Log(engineZoneText(d ? c.triggered : c.okAgain, i));
        if (d)
            e.ActuatorZoneStatus[i] |= c.bit;
        else
            e.ActuatorZoneStatus[i] &= ~c.bit;
        flags[i] = d;
    }
    e.UpdateChangesActuatorZoneStatus(e.ActuatorZoneStatus, 0, 0);
    e.UpdateChangesImpactZoneStatus(e.ActuatorZoneStatus, 0, 0);
}

void CdControlCalculations::CheckImpactZoneOpenCircuit(const TarnVArray& values, int start)
{
    if (VerboseLevel > 0)
        engineTrace("cdcontrol::CdControlCalculations::CheckImpactZoneOpenCircuit")
            << "checking impact zone open circuit..";
    checkImpactCircuit(*this, ImpactZoneOpenCircuit,
                       {ZoneOpenCircuit, QT_TRANSLATE_NOOP("cdcontrol::CdControl", "+++ actuator zone #%1 open circuit triggered +++"),
                        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "+++ actuator zone #%1 open circuit OK again +++")},
                       values, start);
}

void CdControlCalculations::CheckImpactZoneShortCircuit(const TarnVArray& values, int start)
{
    if (VerboseLevel > 0)
        engineTrace("cdcontrol::CdControlCalculations::CheckImpactZoneShortCircuit")
            << "checking impact zone short circuit..";
    checkImpactCircuit(*this, ImpactZoneShortCircuit,
                       {ZoneShortCircuit, QT_TRANSLATE_NOOP("cdcontrol::CdControl", "+++ actuator zone #%1 short circuit triggered +++"),
                        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "+++ actuator zone #%1 short circuit OK again +++")},
                       values, start);
}

void CdControlCalculations::CheckImpactSetpoints(const TarnVArray& values, int start)
{
    if (VerboseLevel > 0)
        engineTrace("cdcontrol::CdControlCalculations::CheckImpactSetpoints") << "checking impact setpoints..";
    if (!Started)
        return;
    const int size = std::min({NbrZones, int(ActuatorSetpointArray.size()), int(ImpactZoneModes.size())});
    const int n = handledCount(values.size(), size, start);
    if (n < 1)
        return;
    DoubleArray setpoints = ActuatorSetpointArray;
    for (int k = 0; k < n; ++k) {
        const int i = start + k;
        double v = 0.0;
        if (!ImpactZoneModes[i] || !inputDouble(values[k], v))
            continue;
        // Published as the setpoint check will take it: inside the actuator range.
        v = qBound(ActuatorPositionMinimum, v, ActuatorPositionMaximum);
        setpoints[i] = v;
        if (VerboseLevel > 0)
            engineTrace("cdcontrol::CdControlCalculations::CheckImpactSetpoints")
                << QStringLiteral("new Impact setpoint for zone %1: %2").arg(i + 1).arg(v);
    }
    UpdateChangesActuatorSetpointArray(setpoints, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Setpoints and feedbacks

namespace {

// The zones over which setpoint and feedback statistics are taken: the valid mapped profile
// when off-sheet zones are driven to their minimum, else all of them.
void statisticsWindow(const CdControlCalculations& e, int& first, int& last)
{
    first = 0;
    last = 0;
    if (e.MappedProfileStats.size() >= 2 && e.ActuatorOffsheetZonesMode == 0) {
        first = int(e.MappedProfileStats[0]);
        last = int(e.MappedProfileStats[1]);
    }
}

} // namespace

void CdControlCalculations::CheckActuatorSetpointArray(const TarnVArray& values, int start)
{
    if (!Started)
        return;
    static const char* method = "cdcontrol::CdControlCalculations::CheckActuatorSetpointArray";
    if (VerboseLevel > 0)
        engineTrace(method) << "checking actuator setpoints..";
    const int n = handledCount(values.size(), std::min(NbrZones, int(ActuatorSetpointArray.size())), start);
    if (n < 1)
        return;
    for (int k = 0; k < n; ++k) {
        double v = 0.0;
        if (inputDoubleOrZero(values[k], v))
            ActuatorSetpointArray[start + k] = qBound(ActuatorPositionMinimum, v, ActuatorPositionMaximum);
    }
    if (VerboseLevel >= 2)
        engineTrace(method) << firstTen(ActuatorSetpointArray);

    if ((ActuatorGlobalMode == 1 || ActuatorGlobalMode == 2) && ControlCounter <= 0 && StartMachineRemainingDelay()) {
        if (VerboseLevel > 0)
            engineTrace(method) << "tracking actuator setpoints..";
        ControlCounter = FilterDepth;
        ControlActionPending = true;
        UpdateChangesCdControlCounter(ControlCounter);
        FeedbackReference = ActuatorFeedbackArray;
        FeedbackReferenceStats = ActuatorFeedbackStats;
    }

    int first = 0, last = 0;
    statisticsWindow(*this, first, last);
    tarl::ProfileStatistics::CalculateProfileStatistics(ActuatorSetpointArray, ActuatorSetpointStats,
                                                        ActuatorPositionMaximum - ActuatorPositionMinimum, 0, first,
                                                        last);
    UpdateChangesActuatorSetpointStats(ActuatorSetpointStats, 0, 0);
    UpdateRealSetpointsFromBending();
}

void CdControlCalculations::CheckActuatorSetpointRealArray(const TarnVArray& values, int start)
{
    if (!Started)
        return;
    static const char* method = "cdcontrol::CdControlCalculations::CheckActuatorSetpointRealArray";
    const int n = handledCount(values.size(), std::min(NbrZones, int(ActuatorSetpointRealArray.size())), start);
    if (VerboseLevel > 0)
        engineTrace(method) << "checking actuator real setpoints..  index:" << start << "size:" << n;
    if (n < 1)
        return;
    int valid = 0;
    for (int k = 0; k < n; ++k) {
        double v = 0.0;
        if (inputDouble(values[k], v) && v >= ActuatorPositionMinimum && v <= ActuatorPositionMaximum) {
            ActuatorSetpointRealArray[start + k] = v;
            ++valid;
        }
    }
    if (VerboseLevel >= 2)
        engineTrace(method) << "data[0..9]:" << firstTen(ActuatorSetpointRealArray);
    if (valid < n) {
        if (VerboseLevel > 0)
            engineTrace(method) << "received invalid actuator real setpoints..";
        return;
    }
    tarl::ProfileStatistics::CalculateProfileStatistics(ActuatorSetpointRealArray, ActuatorSetpointRealStats,
                                                        ActuatorPositionMaximum - ActuatorPositionMinimum, 0, 0, 0);
    UpdateChangesActuatorSetpointRealStats(ActuatorSetpointRealStats, 0, 0);
    if (ActuatorNoRealFeedbacks && ActuatorMovementModelled()) {
        // Simulated slow actuators reach their commanded position at once; the movement model
        // lags the feedbacks behind them. Without the model (no cycle time) the real feedbacks
        // are the feedbacks, from which the next stepped command is formed at once: simulated
        // here, each command would move the actuators and call for the next inside its own
        // update, one step per nesting level, until the stack ran out.
        DoubleArray simulated(NbrZones);
        for (int i = 0; i < NbrZones; ++i)
            simulated[i] = ActuatorSystemRetracted ? ActuatorPositionMinimum
                                                   : (i < ActuatorSetpointRealArray.size() ? ActuatorSetpointRealArray[i] : 0.0);
        UpdateChangesActuatorFeedbackRealArray(simulated, 0, 0);
    }
}

void CdControlCalculations::CheckActuatorFeedbackArray(const TarnVArray& values, int start)
{
    if (!Started)
        return;
    const int n = handledCount(values.size(), std::min(NbrZones, int(ActuatorFeedbackArray.size())), start);
    if (VerboseLevel > 0)
        engineTrace("cdcontrol::CdControlCalculations::CheckActuatorFeedbackArray")
            << "checking actuator feedbacks update..  index:" << start << "size:" << n;
    if (n < 1)
        return;
    for (int k = 0; k < n; ++k) {
        // A feedback that is no finite number is refused, not read as position 0.
        double v = 0.0;
        if (inputDouble(values[k], v)) {
            // An update of the feedbacks reaches from the first to the last zone that changed and
            // carries the zones between as they are held: a zone still at the zero of nothing read
            // has not reported by that. A position put there is known; one reported by its
            // actuator is marked known where the real feedbacks are taken.
            if (start + k < ActuatorFeedbackRead.size() && v != ActuatorFeedbackArray[start + k])
                ActuatorFeedbackRead[start + k] = true;
            ActuatorFeedbackArray[start + k] = v;
        }
    }
    const int middle = NbrZones / 2;
    if (middle < InitialFeedback.size() && std::fabs(InitialFeedback[middle]) < 1e-6)
        InitialFeedback = ActuatorFeedbackArray;

    int first = 0, last = 0;
    statisticsWindow(*this, first, last);
    tarl::ProfileStatistics::CalculateProfileStatistics(ActuatorFeedbackArray, ActuatorFeedbackStats,
                                                        ActuatorPositionMaximum - ActuatorPositionMinimum, 0, first,
                                                        last);
    UpdateChangesActuatorFeedbackStats(ActuatorFeedbackStats, 0, 0);
    UpdateRealSetpointsFromBending();
}

void CdControlCalculations::UpdateRealSetpointsFromBending()
{
    if (!(std::fabs(ActuatorSystemCycleTime) <= 1e-6 || ActuatorTimeConstant <= 100.0))
        return;
    // A zone whose position has not come in yet (after a restart the setpoints are restored before
    // the actuators have reported) holds the zero it was made with, no position: stepped from
    // there, or bent around it, the zone would be commanded far from where it stands. Such a zone
    // keeps its command in force, and the lip is taken to stand where it was last commanded.
    DoubleArray positions = ActuatorFeedbackArray;
    DoubleArray limited = ActuatorSetpointArray;
    const auto unknown = [this](int z) {
        return z < ActuatorSetpointRealArray.size() && !(z < ActuatorFeedbackRead.size() && ActuatorFeedbackRead[z]);
    };
    // A zone in local is moved on the machine, and its command follows it (the real-feedback
    // check puts it where the zone is reported). Commanded elsewhere here, the zone would be sent
    // back and forth: away from where it stands whenever its reading changes, to where it stands
    // whenever a reading comes in unchanged. The lip is bent around it where it stands.
    const auto inLocal = [this](int z) {
        return z < ActuatorSetpointRealArray.size() && z < ActuatorZoneStatus.size()
               && (ActuatorZoneStatus[z] & ZoneDisabled);
    };
    for (int z = 0; z < positions.size() && z < limited.size(); ++z) {
        if (unknown(z))
            positions[z] = limited[z] = ActuatorSetpointRealArray[z];
        else if (inLocal(z))
            limited[z] = positions[z];
    }
    if (!LimitSliceLipBending(positions, limited, ActuatorBendingMaximum, ActuatorSteppingMaximum,
                              ActuatorPositionDeadband, 2))
        return;
    QuantizeToSteps(limited);
    // The limited move steps from the feedbacks, which are taken as they come: from a feedback
    // beyond the actuator range it would command a position beyond it too.
    for (double& x : limited)
        x = qBound(ActuatorPositionMinimum, x, ActuatorPositionMaximum);
    for (int z = 0; z < limited.size(); ++z)
        if (unknown(z) || inLocal(z))
            limited[z] = ActuatorSetpointRealArray[z];
    UpdateChangesActuatorSetpointRealArray(limited, 0, 0);
}

void CdControlCalculations::CheckActuatorFeedbackRealArray(const TarnVArray& values, int start)
{
    if (!Started)
        return;
    static const char* method = "cdcontrol::CdControlCalculations::CheckActuatorFeedbackRealArray";
    const int size = std::min({NbrZones, int(ActuatorFeedbackRealArray.size()), int(ActuatorSetpointArray.size()),
                               int(ActuatorSetpointRealArray.size()), int(ActuatorZoneStatus.size())});
    const int n = handledCount(values.size(), size, start);
    if (VerboseLevel > 0)
        engineTrace(method) << "checking actuator real feedbacks update..  index:" << start << "size:" << n;
    int valid = 0;
    QVarLengthArray<int, 256> taken;
    QVarLengthArray<int, 256> firstReported;
    if (n >= 1) {
        if (!SetpointsInitialised && VerboseLevel > 0)
            engineTrace(method) << "initializing actuator setpoint arrays with actuator real feedbacks..";
        for (int k = 0; k < n; ++k) {
            const int i = start + k;
            double v = 0.0;
            if (!inputDouble(values[k], v) || v < ActuatorPositionMinimum || v > ActuatorPositionMaximum)
                continue;
            ++valid;
            ActuatorFeedbackRealArray[i] = v;
            taken.append(i);
            const bool firstOfZone = i < ActuatorFeedbackRealRead.size() && !ActuatorFeedbackRealRead[i];
            if (firstOfZone) {
                ActuatorFeedbackRealRead[i] = true;
                firstReported.append(i);
            }
            // The setpoints start where real actuators stand, zone by zone: a zone missing from the
            // first report (cut short, or its position refused) would otherwise be commanded from
            // where it stands to a setpoint nobody gave it (0 on a first start) when it reports.
            // Simulated actuators report the positions they are moving through.
            const bool firstOfRealZone = firstOfZone && !ActuatorNoRealFeedbacks;
            if (!SetpointsInitialised || firstOfRealZone || (ActuatorZoneStatus[i] & ZoneDisabled)) {
                ActuatorSetpointArray[i] = v;
                ActuatorSetpointRealArray[i] = v;
            }
        }
        if (valid < n && VerboseLevel > 0)
            engineTrace(method) << "received invalid actuator real feedbacks..  invalid:" << (n - valid);
        if (VerboseLevel >= 2)
            engineTrace(method) << "data[0..9]:" << firstTen(ActuatorFeedbackRealArray);
    }
    if (valid > 0) {
        QuantizeToSteps(ActuatorFeedbackRealArray);
        tarl::ProfileStatistics::CalculateProfileStatistics(ActuatorFeedbackRealArray, ActuatorFeedbackRealStats,
                                                            ActuatorPositionMaximum - ActuatorPositionMinimum, 0, 0, 0);
        UpdateChangesActuatorFeedbackRealStats(ActuatorFeedbackRealStats, 0, 0);
        // The first positions real actuators report are where they have stood, long enough for
        // a slow response to have settled there: the lagged feedbacks start from them. Lagging
        // up from the zeros of nothing read, the control would take a settled machine for one
        // moving by the whole position for many minutes, and acceleration would command every
        // zone towards the end of its range to catch up with it.
        // This holds for each zone on its own: a first report that covers some zones only (cut
        // short, or with positions refused) leaves the others to report later, and each of those
        // starts from its own first position, not from the zero it lagged from meanwhile.
        if (std::fabs(ActuatorSystemCycleTime) <= 1e-6 || ActuatorTimeConstant <= 100.0) {
            ActuatorFeedbackStats = ActuatorFeedbackRealStats;
            // A reported position is known even where it equals the feedback held, so that no
            // update of the feedbacks follows for it.
            for (int i : taken)
                if (i < ActuatorFeedbackRead.size())
                    ActuatorFeedbackRead[i] = true;
            UpdateChangesActuatorFeedbackArray(ActuatorFeedbackRealArray, 0, 0);
            UpdateChangesImpactFeedbacks(ActuatorFeedbackRealArray, 0, 0);
        } else if (!ActuatorNoRealFeedbacks && !firstReported.isEmpty()) {
            DoubleArray feedback = ActuatorFeedbackArray;
            for (int i : firstReported) {
                if (i < feedback.size())
                    feedback[i] = ActuatorFeedbackRealArray[i];
                if (i < ActuatorFeedbackRead.size())
                    ActuatorFeedbackRead[i] = true;
            }
            UpdateChangesActuatorFeedbackArray(feedback, 0, 0);
            UpdateChangesImpactFeedbacks(feedback, 0, 0);
        }
        UpdateChangesActuatorSetpointArray(ActuatorSetpointArray, 0, 0);
        UpdateChangesActuatorSetpointRealArray(ActuatorSetpointRealArray, 0, 0);
        UpdateChangesImpactSetpoints(ActuatorSetpointArray, 0, 0);
        SetpointsInitialised = true;
    }
    CheckActuatorZoneInLocal();
}

// ---------------------------------------------------------------------------------------------
// Stored setpoints

void CdControlCalculations::CheckActuatorStoredSetpointArray(const TarnVArray& values, int start)
{
    const int zones = NbrZones;
    const int set = ActuatorStoredSetpointIndex;
    const int count = values.size();
    if (zones <= 0 || set < 0 || ActuatorStoredSetpointArray.size() < zones)
        return;
    const qint64 setBegin = qint64(set) * zones;
    const qint64 setEnd = setBegin + zones;
    if (!(start < setEnd && qint64(start) + count > setBegin))
        return;
    const qint64 from = std::max<qint64>(start, setBegin);
    const qint64 to = std::min<qint64>(qint64(start) + count, setEnd);
    for (qint64 p = from; p < to; ++p) {
        double v = 0.0;
        if (inputDouble(values[int(p - start)], v))
            ActuatorStoredSetpointArray[int(p - setBegin)] = v;
    }
    tarl::ProfileStatistics::CalculateProfileStatistics(ActuatorStoredSetpointArray, ActuatorStoredSetpointStats, 0.0,
                                                        0, 0, 0);
    UpdateChangesActuatorStoredSetpointStats(ActuatorStoredSetpointStats, 0, 0);
}

void CdControlCalculations::SaveStoredSetpoints()
{
    UpdateChangesActuatorStoredSetpointArray(ActuatorSetpointArray, 0, 0);
}

void CdControlCalculations::LoadStoredSetpoints()
{
    const int n = std::min({NbrZones, int(ActuatorSetpointArray.size()), int(ActuatorStoredSetpointArray.size())});
    const int g = ActuatorGlobalMode;
    for (int i = 0; i < n; ++i) {
        const int z = i < ActuatorZoneMode.size() ? ActuatorZoneMode[i] : 0;
        // Loaded when the zone is manual through exactly one of the two modes.
        const bool load = (g == 2 && (z == 0 || z == 1)) || ((g == 0 || g == 1) && z == 2);
        // A stored row holds whatever was written into it; loaded, it is a setpoint like any other
        // and stays inside the actuator range.
        if (load)
            ActuatorSetpointArray[i] =
                qBound(ActuatorPositionMinimum, ActuatorStoredSetpointArray[i], ActuatorPositionMaximum);
    }
    UpdateChangesActuatorSetpointArray(ActuatorSetpointArray, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Position limits

bool CdControlCalculations::SetActuatorPositionRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum))
        return false;
    ActuatorPositionMinimum = minimum;
    ActuatorPositionMaximum = maximum;
    // The CD control range follows into the new actuator range; one left outside it altogether
    // becomes the actuator range.
    double cdMinimum = std::max(CdControlPositionMinimum, minimum);
    double cdMaximum = std::min(CdControlPositionMaximum, maximum);
    if (!(cdMaximum > cdMinimum)) {
        cdMinimum = minimum;
        cdMaximum = maximum;
    }
    CdControlPositionMinimum = cdMinimum;
    CdControlPositionMaximum = cdMaximum;
    CdControlPositionAverage = qBound(cdMinimum, CdControlPositionAverage, cdMaximum);
    // A setpoint is never held where no actuator may go: left there, it would be shown, counted
    // in the statistics and stepped from by the integrating control until the next start clamped
    // it. Before the start the restored setpoints pass the setpoint check later anyway.
    if (Started) {
        const int n = std::min(NbrZones, int(ActuatorSetpointArray.size()));
        TarnVArray held;
        bool outside = false;
        for (int i = 0; i < n; ++i) {
            const double v = ActuatorSetpointArray[i];
            outside = outside || v < minimum || v > maximum;
            held.append(QVariant(v));
        }
        if (outside) {
            CheckActuatorSetpointArray(held, 0);
            UpdateChangesActuatorSetpointArray(ActuatorSetpointArray, 0, 0);
        }
    }
    return true;
}

bool CdControlCalculations::SetCdControlPositionRange(double minimum, double average, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(average) || !std::isfinite(maximum) || !(maximum > minimum)
        || minimum < ActuatorPositionMinimum || maximum > ActuatorPositionMaximum || average < minimum
        || average > maximum)
        return false;
    CdControlPositionMinimum = minimum;
    CdControlPositionAverage = average;
    CdControlPositionMaximum = maximum;
    return true;
}

} // namespace cdcontrol
