/*
 * Keeps the in-memory publications of a test engine and delivers their changes. The three publish
 * functions share one order: update published, append the Call, then run the route. A route may
 * call the engine again and re-enter these functions, so in calls a nested call stands after the
 * one that caused it, and a route already finds the new values in publication().
 */
#include "recordingcalculations.h"

#include <cmath>

void RecordingCalculations::start(int zones, int databoxes)
{
    NbrZones = zones;
    NbrDataboxes = databoxes;
    // The values the plug-in's setup publications start with.
    BumpTestZoneLow = 2;
    BumpTestZoneHigh = zones - 1;
    BumpTestDataboxLow = 1.0;
    BumpTestDataboxHigh = databoxes;
    // Rounded to three decimals by scaling, adding a half and taking the floor. For 4 zones, 100
    // databoxes and an actuator width of 100 it is 1 * 100 / 99 * 0.97 = 0.9798, stored as 0.98.
    // The divisor is databoxes - 1, so start() needs at least two databoxes.
    DataboxPhysicalWidth =
        std::floor((BumpTestZoneHigh - BumpTestZoneLow) * ActuatorPhysicalWidth /
                       (BumpTestDataboxHigh - BumpTestDataboxLow) * 0.97 * 1000 + 0.5) / 1000;
    // The counts must be set before this, since the arrays are sized from them.
    AllocateArrays();
    Started = true;
}

int RecordingCalculations::callCount(const QString& hook) const
{
    int n = 0;
    for (const Call& c : calls)
        if (c.hook == hook)
            ++n;
    return n;
}

const RecordingCalculations::Call* RecordingCalculations::lastCall(const QString& hook) const
{
    for (int i = calls.size() - 1; i >= 0; --i)
        if (calls[i].hook == hook)
            return &calls[i];
    return nullptr;
}

QStringList RecordingCalculations::hookSequence() const
{
    QStringList names;
    for (const Call& c : calls)
        names.append(c.hook);
    return names;
}

QVector<double> RecordingCalculations::toDoubles(const QVariantList& values)
{
    QVector<double> out;
    for (const QVariant& v : values)
        out.append(v.toDouble());
    return out;
}

void RecordingCalculations::Log(const QString& text)
{
    logLines.append(text);
    calls.append(Call{QStringLiteral("Log"), {text}, 0, 0, 0});
}

bool RecordingCalculations::StartMachineRemainingDelay()
{
    calls.append(Call{QStringLiteral("StartMachineRemainingDelay"), {}, 0, 0, 0});
    return remainingDelayStarts;
}

int RecordingCalculations::publishArray(const char* hookName, const QVariantList& values, int index, int count)
{
    const QString hook = QString::fromLatin1(hookName);
    QVariantList& current = published[hook];
    // As the plug-in's publishing helpers: index and count 0 mean the whole array from 0; only
    // the stretch from the first to the last differing element is published.
    int first = -1;
    int last = -1;
    // An element beyond the current size counts as changed, so a first publication goes out whole,
    // even when it is all zeros.
    for (int i = 0; i < values.size(); ++i) {
        const int at = index + i;
        if (at >= current.size() || current[at] != values[i]) {
            if (first < 0)
                first = at;
            last = at;
        }
    }
    int written = 0;
    QVariantList update;
    if (first >= 0) {
        // Grown with empty values when the update starts beyond the end: two values at index 5 of
        // an empty publication leave positions 0 to 4 invalid.
        while (current.size() <= last)
            current.append(QVariant());
        // Unchanged elements inside the stretch go out too: [1, 2, 3, 4] becoming [1, 9, 3, 8]
        // publishes [9, 3, 8] from index 1.
        for (int at = first; at <= last; ++at) {
            current[at] = values[at - index];
            update.append(values[at - index]);
        }
        written = last - first + 1;
    }
    calls.append(Call{hook, values, index, count, written});
    if (written > 0)
        route(hook, update, first);
    return written;
}

int RecordingCalculations::publishScalar(const char* hookName, const QVariant& value)
{
    const QString hook = QString::fromLatin1(hookName);
    QVariantList& current = published[hook];
    // The empty list of a first call counts as a change, so a starting value of 0 is published as
    // well.
    const bool changed = current.isEmpty() || current.first() != value;
    if (changed)
        current = QVariantList{value};
    calls.append(Call{hook, {value}, 0, 1, changed ? 1 : 0});
    if (changed)
        route(hook, {value}, 0);
    return changed ? 1 : 0;
}

int RecordingCalculations::publishHistory(const char* hookName, const cdcontrol::TarnVArray& values, int index,
                                          int count)
{
    const QString hook = QString::fromLatin1(hookName);
    QVariantList received;
    for (const QVariant& v : values)
        received.append(v);
    // A refused row is recorded with 0 published and leaves the publication as it was.
    if (index < 0 || count < 0) {
        calls.append(Call{hook, received, index, count, 0});
        return 0;
    }
    // A history publishes its whole row every time: zeros of the row's type, the values from index on.
    const bool perDatabox = hook == QLatin1String("UpdateChangesScannerProfileHistory");
    const bool integer = hook == QLatin1String("UpdateChangesActuatorStatusHistory") ||
                         hook == QLatin1String("UpdateChangesActuatorModeHistory");
    const int n = perDatabox ? NbrDataboxes : NbrZones;
    QVariantList row;
    for (int i = 0; i < n; ++i)
        row.append(integer ? QVariant(0) : QVariant(0.0));
    // With 4 zones, values [7, 8] at index 1 give the row [0, 7, 8, 0]; values past the end of the
    // row are dropped.
    for (int i = index; i < n && i - index < received.size(); ++i)
        row[i] = received[i - index];
    published[hook] = row;
    calls.append(Call{hook, received, index, count, n});
    route(hook, row, 0);
    return n;
}

void RecordingCalculations::route(const QString& hook, const QVariantList& values, int index)
{
    const auto it = routes.constFind(hook);
    if (it == routes.constEnd())
        return;
    cdcontrol::TarnVArray update;
    for (const QVariant& v : values)
        update.append(v);
    const Route target = it.value(); // the route may change the table
    target(update, index);
}
