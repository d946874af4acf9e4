#pragma once

// The common pattern of the CD control's setting bindings: take the one value of an update,
// convert and range-check it, keep the engine field or reset it when the value is refused, and
// write the value in force back to the publication so that no window shows a value that is not
// in force (a setting linked to another plug-in's publication is left to that source). Non-finite numbers are always refused: NaN passes every comparison with a limit and
// would otherwise travel down the chain to the actuators.

#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"
#include "cdcontroltrace_p.h"

#include "conversions/finitenumber.h"
#include "tarntypes.h"

#include <QString>
#include <QTimer>
#include <QVariant>

#include <cmath>
#include <limits>

namespace cdcontrol {

class CdControlInstance;

namespace binding {

// Highest row and row width of the three grade model tables (general, response, mapping).
struct ModelShape {
    int lastRow;
    int width;
};
constexpr ModelShape ModelShapes[3] = {{239, 2}, {159, 3}, {79, 6}};

// Stores value into column of the active row of model 0, 1 or 2 and republishes the table,
// when the model's publications exist and its index names a row the table has.
void copyToModelRow(CdControlInstance& self, int model, int column, double value);

// The gain reference is a profile level: a new relative gain takes the filtered profile's average
// as the reference, and a profile passes with levels from just above 0 (its minimum may be set
// below 1) upward without a ceiling (a filtered profile written by another plug-in is not held to
// the scanner's maximum). Narrower limits would refuse the level the control just took and
// throw the reference back to its default, with a gain many times too strong or too weak.
constexpr double GainReferenceMinimum = std::numeric_limits<double>::min();
constexpr double GainReferenceMaximum = std::numeric_limits<double>::max();

// Scans a reel of the 2-D statistics holds at most.
constexpr int ReelScanCapacity = 400;

// The reel maximum handed to the 2-D statistics. They read a maximum of 0 as their capacity
// (from the next reel on), but would first limit the minimum to it: then reels shorter than the
// minimum shown would enter the history. A maximum of 0 is therefore handed on as the capacity.
inline int reelScansMaximum(int maximum)
{
    return maximum > 0 ? maximum : ReelScanCapacity;
}

// The update source of the plug-in's own write-backs: null, replaced by the plug-in's name.
inline QVariant ownSource()
{
    return QVariant(QString());
}

// An input that an installer linked to another plug-in's publication follows that source: what
// the CD control writes into it goes on to the source, over the machine's own value. Such an
// input is never written back; a value it does not take stays as its source holds it. The same
// holds for a setting so linked (a web length or a gain from the mill's system). A link whose
// source has not answered takes nothing on: such a setting shows the value in force, as an
// unlinked one does, so that a refused value is not read at the next load.
inline bool followsItsSource(CdControlPublication* publication)
{
    return publication && publication->followsASource();
}

// Shows the value in force in a setting's publication, unless the setting follows its source.
template <typename T> inline void showInForce(CdControlPublication* publication, const T& value)
{
    if (!followsItsSource(publication))
        UpdateIfChanged(publication, value, ownSource());
}

// A plant state the CD control concludes itself (a sheet break from scans that stop or come
// again) is shown in its publication. One that follows the mill's own indication keeps what the
// mill reports: the conclusion is the control's view only, and written there it would go on into
// the mill's publication. True when the conclusion changed what is shown (or, so linked, the view).
inline bool concludeState(CdControlPublication* publication, bool& field, bool value)
{
    const bool changed = field != value;
    field = value;
    if (followsItsSource(publication))
        return changed;
    return UpdateIfChanged(publication, value, ownSource());
}

// A short-form binding acts on exactly one value at index 0.
inline bool singleValue(const TarnVArray& values, int index)
{
    return index == 0 && values.size() == 1;
}

// A long-form binding acts on an update of count 1 at index 0.
inline bool singleValue(const TarnVArray& values, int index, int count)
{
    return index == 0 && count == 1 && !values.isEmpty();
}

// Array bindings: the update lies inside an array of `size` elements.
inline bool insideArray(const TarnVArray& values, int index, int size)
{
    // In 64 bits: an index near the largest int would wrap the end round to a negative number.
    return index >= 0 && !values.isEmpty() && qint64(index) + values.size() <= size;
}

enum class Conversion { Tested, Untested };

// A variant that holds no value: what a stored number that was no number comes back as (Qt
// leaves a failed conversion as a null of the wanted type, which reads as 0). It is refused
// however the setting converts, so the value in force stays instead of becoming 0.
inline bool holdsNoValue(const QVariant& v)
{
    return v.isNull() && v.userType() != QMetaType::QString;
}

// A finite real. Untested: a value that does not convert counts as 0. A text beyond a double
// ("1e400") is no such value: Qt reports no number for it but reads it as an infinity, a number
// out of every range, which taken as 0 would switch a gain off.
inline bool toReal(const QVariant& v, double& out, Conversion conversion = Conversion::Tested)
{
    if (holdsNoValue(v))
        return false;
    if (tarl::ToFiniteReal(v, out))
        return true;
    bool ok = false;
    const double read = v.toDouble(&ok);
    if (ok || conversion == Conversion::Tested || std::isinf(read))
        return false;
    out = 0.0;
    return true;
}

// An integer in the range of int. Non-finite reals and those beyond int are refused, and so is
// a fraction where the conversion is tested: Qt would round it onto another mode, zone or row
// (a global mode of 2.7 would be local mode 3) and report success. Untested, a fraction is taken
// as Qt converts it.
inline bool toInt(const QVariant& v, int& out, Conversion conversion = Conversion::Tested)
{
    if (holdsNoValue(v))
        return false;
    if (conversion == Conversion::Tested && tarl::HoldsReal(v))
        return tarl::ToWholeInt(v, out);
    if (tarl::ToFiniteInt(v, out))
        return true;
    if (tarl::HoldsReal(v) || conversion == Conversion::Tested)
        return false;
    out = 0;
    return true;
}

// A switch. Qt reads NaN as false, an infinity as true and any text but "", "0" and "false" as
// true ("off" too), each without a word: only a bool, a finite number or the text true, false, 1
// or 0 switches anything, in either direction. A switch that holds no value (stored as NULL)
// reads as off without a word too; it switches nothing either.
inline bool toSwitch(const QVariant& v, bool& out)
{
    if (holdsNoValue(v))
        return false;
    return tarl::ToSwitch(v, out);
}

inline bool convert(const QVariant& v, double& out, Conversion conversion)
{
    return toReal(v, out, conversion);
}

inline bool convert(const QVariant& v, int& out, Conversion conversion)
{
    return toInt(v, out, conversion);
}

// A refused value that is no finite number is said once, in the trace: the value in force stays.
inline void traceNotFinite(CdControlPublication* publication, const QVariant& value)
{
    if (!publication || !tarl::HoldsNonFinite(value))
        return;
    cdTrace("cdcontrol::CdControlInstance")
        << QStringLiteral("%1: %2 is no finite number, refused: the value in force stays")
               .arg(publication->getName(), QString::number(value.toDouble()));
}

// The limits of a setting are of its field's type: a limit written as 1 for a real field is 1.0.
template <typename T> struct Exactly {
    using type = T;
};

inline bool noFurtherCondition(double)
{
    return true;
}

// Steps 2 to 4 of the pattern: the value is taken when it converts, lies in [low, high] and meets
// the setting's further condition (one that depends on another setting); otherwise the field
// stays when it is in range and falls back to reset when it is not. Returns whether it was taken.
template <typename T, typename Condition = bool (*)(double)>
bool takeInRange(const QVariant& value, T& field, typename Exactly<T>::type low,
                 typename Exactly<T>::type high, typename Exactly<T>::type reset,
                 Condition further = noFurtherCondition, Conversion conversion = Conversion::Tested)
{
    T v{};
    const bool accepted = convert(value, v, conversion) && v >= low && v <= high && further(v);
    if (accepted)
        field = v;
    else if (!(field >= low && field <= high))
        field = reset;
    return accepted;
}

// Steps 2 to 5 of the pattern for a real setting. Returns whether the new value was taken.
inline bool applyReal(CdControlPublication* publication, const QVariant& value, double& field, double low,
                      double high, double reset, Conversion conversion = Conversion::Tested,
                      bool writeBack = true)
{
    const bool accepted = takeInRange(value, field, low, high, reset, noFurtherCondition, conversion);
    if (!accepted)
        traceNotFinite(publication, value);
    if (writeBack)
        showInForce(publication, field);
    return accepted;
}

inline bool applyInt(CdControlPublication* publication, const QVariant& value, int& field, int low, int high,
                     int reset, Conversion conversion = Conversion::Tested, bool writeBack = true)
{
    const bool accepted = takeInRange(value, field, low, high, reset, noFurtherCondition, conversion);
    if (!accepted)
        traceNotFinite(publication, value);
    if (writeBack)
        showInForce(publication, field);
    return accepted;
}

// An input from the plant has no value to fall back to: a finite real in [low, high] is taken, any
// other leaves the field as it was. Either way the publication shows the value in force as a real:
// one taken from a text or a whole number ("500", 12) is held in the publication's own type.
// A linked input is left to its source. Returns whether the value was taken.
inline bool takeInput(CdControlPublication* publication, const QVariant& value, double& field,
                      double low = -std::numeric_limits<double>::infinity(),
                      double high = std::numeric_limits<double>::infinity())
{
    double v = 0.0;
    const bool taken = toReal(value, v) && v >= low && v <= high;
    if (taken)
        field = v;
    else
        traceNotFinite(publication, value);
    if (!followsItsSource(publication))
        UpdateIfChanged(publication, field, ownSource());
    return taken;
}

// A whole number held by the engine as a double, published as a double.
inline bool applyWhole(CdControlPublication* publication, const QVariant& value, double& field, int low,
                       int high, int reset)
{
    int v = 0;
    const bool accepted = toInt(value, v) && v >= low && v <= high;
    if (accepted)
        field = double(v);
    else if (!(field >= low && field <= high))
        field = double(reset);
    if (!accepted)
        traceNotFinite(publication, value);
    showInForce(publication, field);
    return accepted;
}

// A switch setting. A real that is no finite number switches nothing (Qt would read an infinity
// as true and NaN as false); the publication then shows the switch in force again. One taken
// from a number or a text (2, "true") is held in the publication as the switch it is.
inline void applyBool(CdControlPublication* publication, const QVariant& value, bool& field)
{
    bool v = false;
    if (toSwitch(value, v))
        field = v;
    else
        traceNotFinite(publication, value);
    showInForce(publication, field);
}

// A command linked to another plug-in's publication (a button of the mill's system) acts on what
// its source does. The state the source holds, handed over again when the source comes back (its
// plug-in loaded again, its link back), is no press: acted on, a button left pressed would load
// the stored setpoints over those in force, save over a kept set or clear a table each time its
// source returned. The control's own start takes that state in without acting, too.
inline bool heldCommandHandedOver(CdControlPublication* publication)
{
    return publication && publication->handingOverHeldState();
}

// A trigger setting fires on true; a real that is no finite number is no true.
inline bool triggered(CdControlPublication* publication, const QVariant& value)
{
    if (heldCommandHandedOver(publication))
        return false;
    bool v = false;
    if (!toSwitch(value, v)) {
        traceNotFinite(publication, value);
        return false;
    }
    return v;
}

// The period of a timer set in seconds. A timer of 0 ms would fire at every turn of the event
// loop, and a setting below a millisecond truncates to that: it runs every millisecond instead.
inline int periodMs(double seconds)
{
    return qMax(1, int(seconds * 1000.0));
}

// A timer whose period is a setting: started with the period, stopped when it is 0. Written again
// with the period it runs at, it runs on: a source that writes the setting at every poll would
// otherwise restart it each time, and it would never expire.
inline void runAtPeriod(QTimer* timer, double seconds)
{
    if (!timer)
        return;
    if (!(seconds > 0.000001)) {
        timer->stop();
        return;
    }
    const int ms = periodMs(seconds);
    if (!timer->isActive() || timer->interval() != ms)
        timer->start(ms);
}

} // namespace binding
} // namespace cdcontrol
