// Actuator movement model and adaptive gain.

#include "cdcontrolcalculations.h"
#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/vmath.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace cdcontrol {

namespace {

constexpr int ZoneDisabled = 0x001;

// Whether a zone's new modelled position is to be published. Each cycle starts from the published
// positions, so a step within the deadband that is never published would be taken again and
// again: the lag would stop 1 / a deadbands short of the real feedback (a slow lag would never
// move at all), and a simulated actuator slower than the deadband per cycle would stand still.
// Such a step is published while the zone is more than the deadband away from its target; within
// the deadband of its target a zone is settled and causes no traffic.
bool stillMoving(double from, double to, double target, double deadband)
{
    if (std::fabs(to - from) > deadband)
        return true;
    return to != from && std::fabs(target - from) > deadband;
}

// The position a share a (0 .. 1) of the way from `from` to `to`. Two positions of a range
// wider than half the largest double lie further apart than a double holds: their difference
// is infinite, and a lag taken from it would jump to the end of the range.
double lagged(double from, double to, double a)
{
    const double d = to - from;
    if (std::isfinite(d))
        return from + a * d;
    return (1.0 - a) * from + a * to;
}

// The command that reaches `setpoint` from `position` in a share f of the time: the setpoint
// itself for f = 1, else beyond it by (1 / f - 1) times the distance. Formed from half the
// distance when the distance overflows; a result beyond the largest double lies beyond every
// range and is limited by the caller in the direction of the setpoint.
double commanded(double position, double setpoint, double f)
{
    const double d = setpoint - position;
    if (std::isfinite(d))
        return position + d / f;
    if (f == 1.0)
        return setpoint;
    return setpoint + (setpoint * 0.5 - position * 0.5) * (2.0 * (1.0 / f - 1.0));
}

// The distance between two positions of the actuator's step grid; 0 when there is no grid (fewer
// than 2 steps, or a collapsed or broken range).
double gridStep(double minimum, double maximum, int steps)
{
    if (steps < 2)
        return 0.0;
    const double step = (maximum - minimum) / (steps - 1);
    return std::isfinite(step) && step > 0.0 ? step : 0.0;
}

} // namespace

void CdControlCalculations::QuantizeToSteps(DoubleArray& values)
{
    const double step = gridStep(ActuatorPositionMinimum, ActuatorPositionMaximum, ActuatorStepsForFullRange);
    if (!(step > 0.0))
        return;
    double highest = std::floor(ActuatorPositionMaximum / step) * step;
    double lowest = std::ceil(ActuatorPositionMinimum / step) * step;
    // A range end that is itself a multiple of the step can come out of that product a rounding
    // beyond it (0 .. 243 in 100 steps gives 243.00000000000003): a real setpoint there is out
    // of range and refused, and with it the whole update of every zone.
    highest = std::min(highest, ActuatorPositionMaximum);
    lowest = std::max(lowest, ActuatorPositionMinimum);
    for (double& x : values) {
        x = std::floor((x + step / 2.0) / step) * step;
        // The grid is anchored at 0, not at the range: the multiple nearest to a range end can
        // lie beyond it, and a real setpoint there would send the actuator past its range.
        if (x > ActuatorPositionMaximum)
            x = highest;
        else if (x < ActuatorPositionMinimum)
            x = lowest;
    }
}

void CdControlCalculations::CalculateActuatorSystemCycle()
{
    if (!Started || NbrZones <= 0)
        return;
    const int n = NbrZones;
    if (ActuatorFeedbackArray.size() < n || ActuatorFeedbackRealArray.size() < n || ActuatorSetpointArray.size() < n
        || ActuatorSetpointRealArray.size() < n)
        return;

    const double T = ActuatorTimeConstant;
    const double D = ActuatorPositionDeadband;
    const auto clamp = [this](double x) { return qBound(ActuatorPositionMinimum, x, ActuatorPositionMaximum); };

    if (ActuatorNoRealFeedbacks && !SetpointsInitialised) {
        // Simulated actuators have no position until one is published: after a start their
        // feedbacks are the zeros of nothing read, and the first simulated position comes back
        // as the first reading, which the setpoints are set to. Moved from 0 (a step at constant
        // speed, a command beyond the setpoint formed from the whole distance), the stored
        // setpoints and the real setpoints sent out would become a step away from 0 or the end
        // of the range. They stand settled where their setpoints put them, as real actuators
        // report where they stand (slow ones at the lower end while the system is retracted, as
        // the movement model puts them).
        const bool lag = T > 100.0;
        DoubleArray at(n);
        bool realChanged = false;
        bool feedbackChanged = false;
        for (int i = 0; i < n; ++i) {
            at[i] = lag && ActuatorSystemRetracted ? ActuatorPositionMinimum : clamp(ActuatorSetpointArray[i]);
            realChanged = realChanged || at[i] != ActuatorFeedbackRealArray[i];
            feedbackChanged = feedbackChanged || at[i] != ActuatorFeedbackArray[i];
        }
        // Simulated actuators stand where they are put: their positions are known from here on,
        // also where nothing is published because they stand at the zeros held.
        for (bool& read : ActuatorFeedbackRead)
            read = true;
        if (realChanged)
            UpdateChangesActuatorFeedbackRealArray(at, 0, 0);
        // Without the lag the real feedbacks are the feedbacks, published with them.
        if (lag && feedbackChanged) {
            UpdateChangesActuatorFeedbackArray(at, 0, 0);
            UpdateChangesImpactFeedbacks(at, 0, 0);
        }
        SetpointsInitialised = true;
    } else if (T > 100.0) {
        // Simulated slow actuators stand at their commands, taken over as each command comes in.
        // One that was simulated otherwise until now (the fast actuators' constant speed, the
        // driver's last real feedback, no model without a cycle time, not yet retracted) would
        // stay where it was: a settled command is not sent again, and the feedbacks would lag
        // towards a position the actuator never left, far from its command, for good.
        if (ActuatorNoRealFeedbacks) {
            DoubleArray simulated(n);
            bool away = false;
            for (int i = 0; i < n; ++i) {
                simulated[i] = ActuatorSystemRetracted ? ActuatorPositionMinimum : ActuatorSetpointRealArray[i];
                if (std::fabs(simulated[i] - ActuatorFeedbackRealArray[i]) > D)
                    away = true;
            }
            if (away)
                UpdateChangesActuatorFeedbackRealArray(simulated, 0, 0);
        }
        const double a = qBound(1e-6, 1.0 - std::exp(-std::max(ActuatorSystemCycleTime, 1.0) / T), 1.0);
        // A real actuator that has not yet reported where it stands has a feedback of nothing
        // read: a command beyond the setpoint, formed from that distance, would send the zone
        // towards the end of its range before its first real feedback came in. Zone by zone:
        // a first report may cover some zones only.
        const auto positionRead = [this](int zone) {
            return ActuatorNoRealFeedbacks || (zone < ActuatorFeedbackRealRead.size() && ActuatorFeedbackRealRead[zone]);
        };
        const double f = ActuatorAccelerationMode ? a : 1.0;
        // The position an actuator comes to stand at for its setpoint is the nearest step of its
        // grid. Aimed at a setpoint between two steps, which it never reaches, a zone settled
        // there would drift out of the deadband of the setpoint and be commanded beyond it again,
        // away and back, for as long as the setpoint stays.
        DoubleArray aim(n);
        for (int i = 0; i < n; ++i)
            aim[i] = ActuatorSetpointArray[i];
        QuantizeToSteps(aim);
        DoubleArray feedback(n);
        DoubleArray command(n);
        for (int i = 0; i < n; ++i) {
            const double F = ActuatorFeedbackArray[i];
            const double S = aim[i];
            // The setpoint of a disabled (local) zone follows its actuator. Commanded beyond it,
            // a simulated actuator would be there at once, the setpoint would follow, and the
            // next command would lie beyond that again: the zone would run to the end of its
            // range within a cycle or two. It is not controlled, so it is not accelerated.
            const bool disabled = i < ActuatorZoneStatus.size() && (ActuatorZoneStatus[i] & ZoneDisabled);
            feedback[i] = clamp(lagged(F, ActuatorFeedbackRealArray[i], a));
            const double divisor = disabled || !positionRead(i) ? 1.0 : f;
            command[i] = std::fabs(feedback[i] - S) <= D ? S : clamp(commanded(feedback[i], S, divisor));
        }
        QuantizeToSteps(command);
        bool commandsChanged = false;
        bool feedbacksChanged = false;
        for (int i = 0; i < n; ++i) {
            if (std::fabs(command[i] - ActuatorSetpointRealArray[i]) > D)
                commandsChanged = true;
            if (stillMoving(ActuatorFeedbackArray[i], feedback[i], ActuatorFeedbackRealArray[i], D))
                feedbacksChanged = true;
        }
        if (commandsChanged)
            UpdateChangesActuatorSetpointRealArray(command, 0, 0);
        if (feedbacksChanged) {
            UpdateChangesActuatorFeedbackArray(feedback, 0, 0);
            UpdateChangesImpactFeedbacks(feedback, 0, 0);
        }
    } else if (ActuatorNoRealFeedbacks) {
        const double v = ActuatorSystemCycleTime * T;
        const double step = gridStep(ActuatorPositionMinimum, ActuatorPositionMaximum, ActuatorStepsForFullRange);
        DoubleArray real(n);
        DoubleArray reached(n);
        bool changed = false;
        for (int i = 0; i < n; ++i) {
            const double R = ActuatorFeedbackRealArray[i];
            const double SR = ActuatorSetpointRealArray[i];
            if (std::fabs(R - SR) <= v)
                real[i] = SR;
            else
                real[i] = SR > R ? R + v : R - v;
            // A simulated actuator moves within its range. One left outside it by a narrowed
            // range would otherwise step to a position the real-feedback check refuses, and be
            // sent that step again every cycle without ever moving.
            real[i] = clamp(real[i]);
        }
        // The real feedbacks are taken back on the step grid. A move of less than half a step
        // (or of half a step downwards, halves rounding up) would come back as the position the
        // actuator stood at, and it would stand there for good, short of its command: one that
        // moves at all moves at least one step of its grid, and no further than its command.
        for (int i = 0; i < n; ++i)
            reached[i] = real[i];
        QuantizeToSteps(reached);
        DoubleArray standing = ActuatorFeedbackRealArray;
        QuantizeToSteps(standing);
        for (int i = 0; i < n; ++i) {
            const double R = ActuatorFeedbackRealArray[i];
            const double SR = ActuatorSetpointRealArray[i];
            if (step > 0.0 && v > 0.0 && real[i] != SR && reached[i] == standing[i])
                real[i] = clamp(SR > R ? std::min(R + step, SR) : std::max(R - step, SR));
            if (stillMoving(R, real[i], SR, D))
                changed = true;
        }
        if (changed)
            UpdateChangesActuatorFeedbackRealArray(real, 0, 0);
    }

    CheckActuatorZoneInLocal();
    if (VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::CalculateActuatorSystemCycle") << "actuator update..";
}

bool CdControlCalculations::ActuatorMovementModelled() const
{
    return !(std::fabs(ActuatorSystemCycleTime) <= 1e-6 || ActuatorTimeConstant <= 100.0);
}

// While modelled, the feedbacks lag behind the real feedbacks and the real setpoints are the
// model's commands (beyond the setpoint with acceleration). Without the model nothing else
// brings them back: a settled actuator reports no new feedback, and the real setpoints are only
// derived again at the next setpoint change. Until then the control would work from lagged
// positions and the actuators would be held at an old or overshooting command.
void CdControlCalculations::LeaveActuatorMovementModel()
{
    if (!Started || NbrZones <= 0 || ActuatorMovementModelled())
        return;
    if (ActuatorFeedbackRealArray.size() < NbrZones)
        return;
    DoubleArray real = ActuatorFeedbackRealArray;
    real.resize(NbrZones);
    UpdateChangesActuatorFeedbackArray(real, 0, 0);
    UpdateChangesImpactFeedbacks(real, 0, 0);
    UpdateRealSetpointsFromBending();
}

void CdControlCalculations::CalculateCdControlAdaptiveGain(bool takeReference)
{
    static const char* method = "cdcontrol::CdControlCalculations::CalculateCdControlAdaptiveGain";
    if (FilteredProfileStats.size() > 3) {
        const double avg = FilteredProfileStats[3];
        // A relative gain of 0 is the operator stopping the control action: it gives a gain of 0,
        // which the controller, the correlation and the simulation each take without dividing.
        // A level of 0 (allowed when the minimum is 0) is nothing to divide by, nor a reference:
        // one of 0 would give a gain of 0 at every level after it.
        if (std::isfinite(avg) && avg > 0.0 && avg >= ScannerProfileMinimum) {
            if (takeReference) {
                ActuatorGainReference = avg;
                UpdateChangesActuatorGainReference(ActuatorGainReference);
            }
            double ratio = ActuatorGainReference * ActuatorRelativeGain / avg;
            // A reference near the largest double overflows the product, though the gain is not
            // beyond a double: the level taken as the reference gives the relative gain itself.
            if (!std::isfinite(ratio))
                ratio = ActuatorGainReference / avg * ActuatorRelativeGain;
            const double gain = tarl::algo::vmath::Round(ratio, 2);
            if (std::isfinite(gain))
                AdaptiveGain = gain;
            if (VerboseLevel > 0)
                engineTrace(method) << "relative gain:" << ActuatorRelativeGain << "* gain reference:"
                                    << ActuatorGainReference << "/ filtered average" << avg;
        }
    }
    if (Started)
        UpdateChangesCdControlAdaptiveGain(AdaptiveGain);
}

} // namespace cdcontrol
