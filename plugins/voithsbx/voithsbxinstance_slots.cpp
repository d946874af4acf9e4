// The setting slots of the Voith SBX instance: a request accepted by one of its publications (or
// the stored value at construction) is copied into the fields the driver and the sequencers
// read. The link timing, the slope, the delta gain and the clear mask are checked and written
// back (not into a setting an installer linked to a source, which keeps the source's value), and
// so is the value in force in place of a value a setting refuses; negative sequence delays are
// taken as 0, so a sequencer never stalls.

#include "voithsbxinstance.h"

#include "voithsbx.h"
#include "voithsbxtrace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/finitenumber.h"
#include "publication.h"

#include <QTimer>

#include <climits>
#include <cmath>

namespace tarl {

namespace {

constexpr char Publisher[] = "publisher";

// Driver poll cycle and reconnect interval limits (ms), with the value that replaces one outside.
constexpr int PollCycleMax = 1000;
constexpr int PollCycleFallback = 20;
constexpr int LinkTimeoutMax = 60000;
constexpr int LinkTimeoutFallback = 10000;
// A slope this small would put every position beyond the 16-bit output word.
constexpr double SlopeMinimum = 0.001;
constexpr double SlopeFallback = 327.67;
constexpr double DeltaGainMax = 100.0;
// Bus commands the driver knows: 0 none, 1 stop bus … 5 reset module error.
constexpr int BusCommandMax = 5;

// A stored NULL (a row edited by hand, or NaN as an older store wrote it) arrives as an empty
// value of the publication's type, which Qt reads as 0 and reports converted: a dead band, a
// delay or a poll cycle of nothing. It is no value at all.
bool isValue(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

// NaN and infinities are no value for an output word or a timer: Qt would give the int 0. The
// numeric conversions refuse them and leave the target as it was. A whole-number table takes
// whole numbers only: Qt rounds a fraction, and 2.5 in the address table names another valve.
bool convert(const QVariant& v, int& out)
{
    return isValue(v) && IsNumberKind(v) && ToWholeInt(v, out);
}

bool convert(const QVariant& v, double& out)
{
    return isValue(v) && IsNumberKind(v) && ToFiniteReal(v, out);
}

// Qt reads NaN and every text but "", "0" and "false" as true: "off" would switch a flag on.
bool convert(const QVariant& v, bool& out)
{
    return isValue(v) && ToSwitch(v, out);
}

// Text that Qt reads as an infinity ("1e400", "-inf") or NaN is the same value as the number
// itself: no mask, the one in force stays. Read as text that does not convert, it would give the
// mask 0, which lets every zone value through whatever the box's inputs say.
bool textBeyondAnyNumber(const QVariant& v)
{
    if (v.userType() != QMetaType::QString)
        return false;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return !std::isfinite(d) && (ok || std::isinf(d));
}

// An unsigned whole number, of which the low 16 bits count. Qt rounds a fraction and reads -1 as
// all bits set: 2.7 or -1 would switch on outputs nobody asked for.
bool convert(const QVariant& v, quint16& out)
{
    QVariant word = v;
    if (!isValue(v) || !IsNumberKind(v) || !ConvertWithoutLoss(word, QMetaType::ULongLong))
        return false;
    out = quint16(word.toULongLong() & 0xFFFF);
    return true;
}

bool convert(const QVariant& v, QString& out)
{
    out = v.toString();
    return true;
}

// One line for a request that is no finite number; the value in force stays.
void traceNotFinite(const char* method, const QVariant& value, int element = -1)
{
    const QString what = element < 0 ? QString() : QStringLiteral(" at index %1").arg(element);
    sbxTrace(method) << QStringLiteral("value %1%2 refused: not a finite number, value in force kept")
                            .arg(value.toDouble())
                            .arg(what);
}

template <typename T> TarnVArray arrayOf(const QVarLengthArray<T, 256>& table)
{
    TarnVArray out;
    out.reserve(table.size());
    for (const T& v : table)
        out.append(QVariant::fromValue(v));
    return out;
}

// Copies values into target from index on; values beyond the table are dropped, a value that
// does not convert leaves its element as it was. Returns whether the slot acted; refused tells
// whether any element was left as it was (the first one that is no finite number is traced
// under method).
template <typename T>
bool storeTable(QVarLengthArray<T, 256>& target, const TarnVArray& values, int index, const char* method,
                bool& refused)
{
    refused = false;
    if (index < 0 || values.isEmpty())
        return false;
    bool traced = false;
    for (int k = 0; index + k < target.size() && k < values.size(); ++k) {
        if (convert(values.at(k), target[index + k]))
            continue;
        refused = true;
        if (!traced && HoldsNonFinite(values.at(k))) {
            traced = true;
            traceNotFinite(method, values.at(k), index + k);
        }
    }
    return true;
}

// An element of the module list as the table writes it: hexadecimal text, the ident (column 0)
// in four digits.
QString moduleText(int element, int value)
{
    const int width = element % VoithSbxInstance::ModuleColumns == 0 ? 4 : 0;
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

// Whether a timer runs with that interval already (a stopped one, or an interval of 0, never).
bool runsAt(const QTimer* timer, int interval)
{
    return timer && interval > 0 && timer->isActive() && timer->interval() == interval;
}

// The scalar slots act only on values at index 0.
bool scalarArgument(const TarnVArray& values, int index)
{
    return index == 0 && !values.isEmpty();
}

} // namespace

bool VoithSbxInstance::linkedToASource(Pub id) const
{
    return tarl::linkedToASource(pubs[id]);
}

void VoithSbxInstance::writeBack(Pub id, const QVariant& value)
{
    if (!linkedToASource(id))
        publishScalar(id, value);
}

void VoithSbxInstance::writeBackIfChanged(Pub id, const QVariant& value)
{
    if (!linkedToASource(id))
        updateIfChanged(id, value);
}

template <typename T>
bool VoithSbxInstance::takeTable(Pub id, QVarLengthArray<T, 256>& table, const TarnVArray& values, int index,
                                 const char* method)
{
    bool refused = false;
    if (!storeTable(table, values, index, method, refused))
        return false;
    // The publication holds the refused value, and a stored one would come back at the next
    // load read as some other value (a text as 0, 2.5 as another valve): it shows the table in
    // force again.
    if (refused && !linkedToASource(id))
        publishArray(id, arrayOf(table));
    return true;
}

bool VoithSbxInstance::takeReal(Pub id, const QVariant& value, double& field, const char* method)
{
    if (convert(value, field))
        return true;
    if (HoldsNonFinite(value))
        traceNotFinite(method, value);
    // Stored, a text would come back as 0 at the next load: the value in force is shown again.
    writeBack(id, field);
    return false;
}

bool VoithSbxInstance::takeLinkTiming(const TarnVArray& values, int index, Pub id, int maximum, int fallback,
                                      int& field)
{
    if (index != 0 || values.size() != 1)
        return false;
    if (HoldsNonFinite(values.at(0))) {
        // Neither a timing nor a request for the fallback: the timer runs on as it is.
        traceNotFinite("tarl::VoithSbxInstance::takeLinkTiming", values.at(0));
        writeBack(id, field);
        return false;
    }
    // A number beyond int lies outside the range too (Qt would keep its low bits), and so does a
    // fraction: rounded, 0.4 would be 0, which stops the timer.
    const bool ok = convert(values.at(0), field);
    if (!ok || field < 0 || field > maximum) {
        field = fallback;
        writeBack(id, field);
    }
    return true;
}

void VoithSbxInstance::UpdateLinkPollCycle(TarnVArray values, int index, QVariant)
{
    if (!takeLinkTiming(values, index, LinkPollCycle, PollCycleMax, PollCycleFallback, pollCycle))
        return;
    // A cycle sent again unchanged (a window applying every setting, a source that publishes it
    // over and over) leaves the running timer alone: started again each time, it would put the
    // next poll off for as long as the value keeps coming.
    if (driverStarted && !runsAt(pollTimer, pollCycle))
        setPollCycleTimer(pollCycle);
    sbxTrace("tarl::VoithSbxInstance::UpdateLinkPollCycle") << "poll cycle:" << pollCycle;
}

void VoithSbxInstance::UpdateLinkTimeout(TarnVArray values, int index, QVariant)
{
    if (!takeLinkTiming(values, index, LinkTimeout, LinkTimeoutMax, LinkTimeoutFallback, linkTimeout))
        return;
    // As the poll cycle: a timeout sent again unchanged does not put off the next start of a bus
    // that is down.
    if (driverStarted) {
        // The driver's first start of the bus comes shortly after the load whatever the timeout,
        // as for a timeout read at load; the timeout counts from there. Started again with it, the
        // timer would put that first start off by the whole timeout (a timeout that a linked
        // source delivers right after the load), and a timeout of 0 would leave the bus never
        // started at all.
        if (firstReconnectPending)
            reconnectTime = linkTimeout;
        else if (!runsAt(reconnectTimer, linkTimeout))
            setReconnectTimer(linkTimeout);
        // The driver keeps its time when the timer is stopped, and every cycle of a running bus
        // starts the timer again with it: a timeout of 0 would stop reconnecting only until the
        // next cycle, unlike the same setting read at load. 0 is the time in force from now on.
        if (linkTimeout == 0)
            reconnectTime = 0;
    }
    sbxTrace("tarl::VoithSbxInstance::UpdateLinkTimeout") << "link timeout:" << linkTimeout;
}

void VoithSbxInstance::UpdateSetupAddressTable(TarnVArray values, int index, QVariant)
{
    takeTable(SetupAddressTable, addressTable, values, index, "tarl::VoithSbxInstance::UpdateSetupAddressTable");
}

void VoithSbxInstance::UpdateSetupSimulationMode(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index))
        return;
    const bool wasSimulating = simulationMode;
    if (convert(values.at(0), simulationMode)) {
        // Out of simulation the link is what the bus shows: the driver reports its status only
        // when it changes, and a bus that never ran would leave the simulated connection (and
        // the simulated beam position) standing.
        if (wasSimulating && !simulationMode) {
            connected = busStatus == IbsBusRunning;
            updateIfChanged(LinkConnected, connected);
            beamRetracted = ioDigitalInputs.isEmpty() || !(ioDigitalInputs[0] & 0x8000);
            updateIfChanged(ActBeamRetracted, beamRetracted);
        }
        // Into simulation the link counts as connected, as it does when loaded so: the bus
        // status no longer decides, and a bus that was down would leave the link unconnected for
        // good, neither simulated nor following the bus. (At construction the link is started
        // so after the publications are made.)
        else if (!wasSimulating && simulationMode && driverStarted) {
            connected = true;
            updateIfChanged(LinkConnected, connected);
            beamRetracted = false;
            updateIfChanged(ActBeamRetracted, beamRetracted);
        }
        return;
    }
    if (HoldsNonFinite(values.at(0)))
        traceNotFinite("tarl::VoithSbxInstance::UpdateSetupSimulationMode", values.at(0));
    writeBack(SetupSimulationMode, simulationMode);
}

void VoithSbxInstance::UpdateSetupPositionSlope(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index))
        return;
    takeReal(SetupPositionSlope, values.at(0), positionSlope, "tarl::VoithSbxInstance::UpdateSetupPositionSlope");
    if (std::fabs(positionSlope) < SlopeMinimum) {
        positionSlope = SlopeFallback;
        writeBack(SetupPositionSlope, SlopeFallback);
    }
}

void VoithSbxInstance::UpdateSetupPositionOffset(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        takeReal(SetupPositionOffset, values.at(0), positionOffset, "tarl::VoithSbxInstance::UpdateSetupPositionOffset");
}

void VoithSbxInstance::UpdateSetupPositionMinimum(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        takeReal(SetupPositionMinimum, values.at(0), positionMinimum, "tarl::VoithSbxInstance::UpdateSetupPositionMinimum");
}

void VoithSbxInstance::UpdateSetupPositionMaximum(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        takeReal(SetupPositionMaximum, values.at(0), positionMaximum, "tarl::VoithSbxInstance::UpdateSetupPositionMaximum");
}

void VoithSbxInstance::UpdateSetupPositionDeadBand(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        takeReal(SetupPositionDeadBand, values.at(0), positionDeadBand, "tarl::VoithSbxInstance::UpdateSetupPositionDeadBand");
}

void VoithSbxInstance::UpdateSetupPositionDeltaGain(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index))
        return;
    double gain = 0.0;
    if (HoldsNonFinite(values.at(0)))
        traceNotFinite("tarl::VoithSbxInstance::UpdateSetupPositionDeltaGain", values.at(0));
    if (convert(values.at(0), gain) && gain >= 0.0 && gain <= DeltaGainMax)
        positionDeltaGain = gain;
    else if (positionDeltaGain < 0.0 || positionDeltaGain > DeltaGainMax)
        positionDeltaGain = 0.0;
    writeBackIfChanged(SetupPositionDeltaGain, positionDeltaGain);
}

void VoithSbxInstance::UpdateSetupPositionClearMask(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index))
        return;
    quint16 mask = 0;
    if (HoldsNonFinite(values.at(0)) || textBeyondAnyNumber(values.at(0))) {
        traceNotFinite("tarl::VoithSbxInstance::UpdateSetupPositionClearMask", values.at(0));
        mask = positionClearMask;
    }
    else if (!convert(values.at(0), mask)) {
        mask = 0;
    }
    positionClearMask = mask;
    writeBackIfChanged(SetupPositionClearMask, QVariant::fromValue(positionClearMask));
}

// A negative delay cannot start a timer and would stop the sequencer for good: it is taken as 0.
// A delay is a whole number of milliseconds, as its text form "100.6" already is refused: Qt
// would round the number 0.4 to no delay at all, while the publication went on showing 0.4.
void VoithSbxInstance::takeDelay(Pub id, const TarnVArray& values, int index, int& delay, const char* method)
{
    if (!scalarArgument(values, index))
        return;
    int ms = 0;
    if (!convert(values.at(0), ms)) {
        if (HoldsNonFinite(values.at(0)))
            traceNotFinite(method, values.at(0));
        writeBack(id, delay);
        return;
    }
    if (ms < 0) {
        sbxTrace(method) << "negative delay" << ms << "ms taken as 0 ms";
        ms = 0;
    }
    delay = ms;
}

void VoithSbxInstance::UpdateSetupSolenoidValveOpenDelay(TarnVArray values, int index, QVariant)
{
    takeDelay(SetupSolenoidValveOpenDelay, values, index, solenoidValveOpenDelay, "tarl::VoithSbxInstance::UpdateSetupSolenoidValveOpenDelay");
}

void VoithSbxInstance::UpdateSetupSolenoidValveCloseDelay(TarnVArray values, int index, QVariant)
{
    takeDelay(SetupSolenoidValveCloseDelay, values, index, solenoidValveCloseDelay,
              "tarl::VoithSbxInstance::UpdateSetupSolenoidValveCloseDelay");
}

void VoithSbxInstance::UpdateSetupIPConverterSettleDelay(TarnVArray values, int index, QVariant)
{
    takeDelay(SetupIPConverterSettleDelay, values, index, ipConverterSettleDelay, "tarl::VoithSbxInstance::UpdateSetupIPConverterSettleDelay");
}

void VoithSbxInstance::UpdateSetupSteamValveSettleDelay(TarnVArray values, int index, QVariant)
{
    // A real number cut to whole milliseconds.
    const char* method = "tarl::VoithSbxInstance::UpdateSetupSteamValveSettleDelay";
    if (!scalarArgument(values, index))
        return;
    double ms = 0.0;
    if (!convert(values.at(0), ms)) {
        if (HoldsNonFinite(values.at(0)))
            traceNotFinite(method, values.at(0));
        writeBack(SetupSteamValveSettleDelay, steamValveSettleDelay);
        return;
    }
    const int cut = int(std::trunc(qBound(double(INT_MIN), ms, double(INT_MAX))));
    takeDelay(SetupSteamValveSettleDelay, TarnVArray{cut}, 0, steamValveSettleDelay, method);
    // The setting holds whole milliseconds: a fraction, or a number beyond them, is not stored as
    // it came, and the next load would take the stored delay before it (the default at first)
    // while this one ran. The delay in force is shown and stored in its place.
    if (double(cut) != ms)
        writeBack(SetupSteamValveSettleDelay, steamValveSettleDelay);
}

void VoithSbxInstance::UpdateActuatorModeDisable(TarnVArray values, int index, QVariant)
{
    takeTable(ModeActuatorDisable, actuatorDisable, values, index, "tarl::VoithSbxInstance::UpdateActuatorModeDisable");
}

void VoithSbxInstance::UpdateSetPosition(TarnVArray values, int index, QVariant)
{
    QWriteLocker lock(&setpointLock);
    takeTable(SetPosition, setPosition, values, index, "tarl::VoithSbxInstance::UpdateSetPosition");
}

void VoithSbxInstance::UpdateSetCommand(TarnVArray values, int index, QVariant)
{
    takeTable(SetCommand, setCommand, values, index, "tarl::VoithSbxInstance::UpdateSetCommand");
}

void VoithSbxInstance::UpdateActStatus(TarnVArray values, int index, QVariant)
{
    if (index < 0)
        return;
    bool replaced = false;
    for (int k = 0; index + k < actStatus.size() && k < values.size(); ++k) {
        // A number beyond int or a fraction does not convert either: Qt would keep its low bits
        // or round it, some other code.
        int v = 0;
        const bool taken = convert(values.at(k), v);
        actStatus[index + k] = taken ? v : 0;
        replaced = replaced || !taken;
    }
    // The publication shows the 0 stored for a value that is no status, not the value itself:
    // windows and other plug-ins would read a status the link does not hold.
    if (replaced && !linkedToASource(ActStatus))
        publishArray(ActStatus, arrayOf(actStatus));
}

void VoithSbxInstance::UpdateIbsBusCommand(TarnVArray values, int index, QVariant)
{
    if (index != 0 || values.size() != 1)
        return;
    // Only a whole number names a command: rounded, 2.7 would cold-start the controller.
    QVariant asked = values.at(0);
    const bool whole = IsNumberKind(asked) && ConvertWithoutLoss(asked, QMetaType::Int);
    const int command = whole ? asked.toInt() : -1;
    if (!whole || command < 0 || command > BusCommandMax) {
        if (HoldsNonFinite(values.at(0)))
            traceNotFinite("tarl::VoithSbxInstance::UpdateIbsBusCommand", values.at(0));
        // Ignored, yet the request left it in the publication, where it would read as a command
        // under way: the command that really runs is shown again.
        updateIfChanged(IbsBusCommand, int(busCommand));
        return;
    }
    if (!runIbsBusCommand(IbsBusCommandTyp(command))) {
        sbxTrace("tarl::VoithSbxInstance::UpdateIbsBusCommand") << "failed to run Interbus-S command:" << command;
        // The request left the refused number in the publication; it shows the command that
        // really runs again, so nobody waits for a command that never started.
        updateIfChanged(IbsBusCommand, int(busCommand));
    }
}

void VoithSbxInstance::UpdateIbsDigitalOutputs(TarnVArray values, int index, QVariant)
{
    if (takeTable(IbsDigitalOutputs, ioDigitalOutputs, values, index, "tarl::VoithSbxInstance::UpdateIbsDigitalOutputs"))
        updateIbsDigitalOutputs(ioDigitalOutputs);
}

void VoithSbxInstance::UpdateIbsModuleList(TarnVArray values, int index, QVariant)
{
    if (index < 0 || values.isEmpty())
        return;
    // Every column is hexadecimal text, the class and word counts included.
    for (int k = 0; index + k < ioModuleList.size() && k < values.size(); ++k) {
        bool ok = false;
        const int v = values.at(k).toString().trimmed().toInt(&ok, 16);
        if (ok) {
            ioModuleList[index + k] = v;
        }
        else if (!linkedToASource(IbsModuleList)) {
            // Kept, the refused text would leave the element at its default from the next load
            // on: the value in force is shown again, in the table's own notation.
            if (Publication* p = publication(IbsModuleList))
                p->Update(moduleText(index + k, ioModuleList[index + k]), index + k, plugin->GetLocalPluginName());
        }
    }
    updateIbsModuleList(ioModuleList);
}

void VoithSbxInstance::UpdateIbsModuleNames(TarnVArray values, int index, QVariant)
{
    bool refused = false;
    if (storeTable(ioModuleNames, values, index, "tarl::VoithSbxInstance::UpdateIbsModuleNames", refused))
        updateIbsModuleNames(ioModuleNames);
}

void VoithSbxInstance::UpdateIbsBusConfigRef(TarnVArray values, int index, QVariant)
{
    if (takeTable(IbsBusConfigRef, ioBusConfigRef, values, index, "tarl::VoithSbxInstance::UpdateIbsBusConfigRef"))
        updateIbsBusConfigRef(ioBusConfigRef);
}

void VoithSbxInstance::keepAlarmDataWhole()
{
    BridgePublication* p = pubs[AlarmData];
    if (!p)
        return;
    // A text, a fraction, NaN or a switch would stand as an alarm that was never raised (or hide
    // one) for every reader: such an element keeps the alarm in force, shown again.
    connect(p, &Publication::RequestedUpdateCompleted, this,
            [this](const TarnVArray& values, int index, const QVariant&) {
                const char* method = "tarl::VoithSbxInstance::keepAlarmDataWhole";
                if (index < 0)
                    return;
                int refused = -1;
                for (int k = 0; index + k < alarmData.size() && k < values.size(); ++k)
                    if (!convert(values.at(k), alarmData[index + k]) && refused < 0)
                        refused = index + k;
                if (refused < 0)
                    return;
                // In one call: a text may hold "%1".
                sbxTrace(method) << QStringLiteral("alarm %1: %2 refused, not a whole number, alarm in force kept")
                                        .arg(QString::number(refused), values.at(refused - index).toString());
                if (!linkedToASource(AlarmData))
                    publishArray(AlarmData, arrayOf(alarmData));
            });
}

} // namespace tarl
