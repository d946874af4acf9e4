#include "spclink.h"

#include "mxtrace_p.h"

#include "algo/finitevalue.h"
#include "algo/vmath.h"
#include "publication.h"

#include <cmath>

namespace tarl {

namespace {

const char Publisher[] = "publisher";

// Sub-functions of function 3 that carry engineering-unit profiles (04, 0C, 12 in the message).
bool isEngineeringUnits(int subFunction)
{
    return subFunction == 4 || subFunction == 12 || subFunction == 18;
}

// Zone fields of 4 hexadecimal digits each. Read by the field rule, any other character
// gives a digit outside 0 to 15 (a space -16, "G" 23): the zone would get a value below 0.00
// or beyond 655.35, which no field can carry, and it would go to the actuators as a setpoint.
bool hexDigitsOnly(const QByteArray& data, int characters)
{
    for (int i = 0; i < characters; ++i) {
        const char c = data.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// The value of a supervisory write: frame positions 10 to 13, less the STX.
constexpr int SupervisoryValueAt = 9;
constexpr int SupervisoryValueDigits = 4;

// A publication that never got a value holds only a placeholder, which is no value.
TarnVArray valuesOf(Publication* p)
{
    TarnVArray v;
    if (!p)
        return v;
    p->RequestData(v, 0, 0);
    if (Publication::IsPlaceholder(v))
        v.clear();
    return v;
}

} // namespace

SPCLink::SPCLink(PluginInterface* plugin, const QString& prefix, const QStringList& arguments,
                 QObject* parent)
    : SCLBASE(plugin, prefix, arguments, parent)
{
}

Publication* SPCLink::makePublication(const char* suffix, bool takesRequests)
{
    return new Publication(takesRequests, owner(), publicationPrefix() + QLatin1String(suffix), UserDataProperty(),
                           this);
}

void SPCLink::Run()
{
    mxTrace("tarl::SPCLink::Run") << "running, parameters:" << argumentList();
    // A restart keeps the publications and what they hold.
    if (argumentList().contains(QStringLiteral("--publish")) && !heartBeat) {
        mxTrace("tarl::SPCLink::Run") << "publishing link data..";
        onOffSheet = makePublication(".ActuatorTotalOnOffSheet");
        zoneAutoManual = makePublication(".ActuatorZoneAutoManualArray");
        errorStatus = makePublication(".ActuatorErrorStatusArray");
        setpoints = makePublication(".ActuatorSetpointArray");
        engineeringUnits = makePublication(".EngineeringUnitArray");
        supervisory = makePublication(".ActuatorTotalSupervisory");
        // The count of accepted frames is the link's own word on being alive: nobody else writes it.
        heartBeat = makePublication(".QCS.Link.HeartBeat", false);
    }
    SCLBASE::Run();
}

void SPCLink::write(Publication* p, TarnVArray& values, int index)
{
    if (!p || values.isEmpty())
        return;
    TarnVArray held;
    p->RequestData(held, 0, 0);
    const bool placeholder = Publication::IsPlaceholder(held);
    // No value of the placeholder may stay in front of the first real ones, nor a zone without a
    // value between those held and those written: a read over it would never be answered. Such
    // zones read as 0 of the written type.
    const int from = placeholder ? 0 : held.size();
    if (index > from) {
        TarnVArray padded;
        for (int i = from; i < index; ++i)
            padded.append(QVariant(values.at(0).type()));
        padded.append(values.constData(), values.size());
        values = padded;
        index = from;
    }
    const int needed = index + values.size();
    if (placeholder || held.size() < needed) {
        UserDataProperty property = p->getDataProperty();
        property.columns = needed;
        property.rows = 1;
        property.type = values.at(0).type();
        p->setDataProperty(property);
        // Announced again under its own name, so subscribers learn the new size.
        p->Rename(p->getName());
    }
    p->Update(values, index, QVariant(QString::fromLatin1(Publisher)));
}

bool SPCLink::flagsFinite()
{
    // NaN reads as true: the host would be told the sheet is on, or the link supervisory,
    // on a value that says neither. Rather than a made-up flag it gets no answer and asks again.
    bool finite = true;
    for (Publication* p : {onOffSheet, supervisory}) {
        const TarnVArray v = valuesOf(p);
        // A first value that is missing counts as false, as does an empty one of a type (a
        // request of nothing): it says no more than a missing one, and the host is answered.
        if (v.isEmpty() || !v.at(0).isValid() || v.at(0).isNull())
            continue;
        const QString what = p->getName();
        bool flag = false;
        if (ToSwitch(v.at(0), flag)) {
            refusals.accepted(what);
            continue;
        }
        finite = false;
        // Qt reads every text but "", "0" and "false" as true: "off" would tell the host "on".
        if (refusals.refuse(what))
            mxWarning("tarl::SPCLink::StatusRequest")
                << what
                << (IsFiniteValue(v.at(0)) ? "not sent to the host: its first value is no truth value"
                                           : "not sent to the host: its first value is not a finite number");
    }
    return finite;
}

bool SPCLink::firstTruth(Publication* p) const
{
    const TarnVArray v = valuesOf(p);
    bool flag = false;
    return !v.isEmpty() && ToSwitch(v.at(0), flag) && flag;
}

void SPCLink::MessageCounted(int count)
{
    TarnVArray v{count};
    write(heartBeat, v, 0);
}

void SPCLink::ErrorReply(int subject, int destination, int source, int code)
{
    SlotWriteBytes(replyHeader(1, subject, destination, source, '1') + mx::hex(code, 2));
}

void SPCLink::unsupported(int subFunction, int destination, int source)
{
    if (isNewStyle())
        ErrorReply(subFunction, destination, source, 2);
    else
        ErrorReply(subFunction, 0, 0, 2);
}

void SPCLink::ignored(const QString& why)
{
    mxTrace("tarl::SPCLink::ArrayWrite") << QStringLiteral("write ignored: %1").arg(why);
}

void SPCLink::StatusRequest(int subFunction, int destination, int source)
{
    if (subFunction != 0) {
        ErrorReply(subFunction, destination, source, 2);
        return;
    }
    if (!flagsFinite())
        return;
    QByteArray text(1, mx::STX);
    text += "00000000100";
    text += firstTruth(onOffSheet) ? '1' : '0';
    text += firstTruth(supervisory) ? '1' : '0';
    SlotWriteBytes(text);
}

void SPCLink::SupervisoryWrite(int subFunction, int destination, int source, int value)
{
    if (subFunction != 0) {
        unsupported(subFunction, destination, source);
        return;
    }
    // The value field reads as 0 where it is missing or cut short, and a space as a digit of -16
    // ("001 " is 0 too): such a message would switch the link to supervisory on a value the host
    // never sent. It is ignored, as a write that does not fit.
    const QByteArray text = messageText();
    if (text.size() < SupervisoryValueAt + SupervisoryValueDigits ||
        !hexDigitsOnly(text.mid(SupervisoryValueAt, SupervisoryValueDigits), SupervisoryValueDigits)) {
        mxTrace("tarl::SPCLink::SupervisoryWrite")
            << QStringLiteral("write ignored: %1 holds no value of 4 hexadecimal digits")
                   .arg(QString::fromLatin1(text.mid(SupervisoryValueAt)));
        return;
    }
    TarnVArray v{QVariant(value == 0)};
    write(supervisory, v, 0);
}

void SPCLink::StatusBitsRequest(int subFunction, int destination, int source)
{
    if (subFunction != 0) {
        unsupported(subFunction, destination, source);
        return;
    }
    if (!flagsFinite())
        return;
    const int bits = (firstTruth(onOffSheet) ? 1 : 0) | (firstTruth(supervisory) ? 2 : 0);
    SlotWriteBytes(replyHeader(5, 0, destination, source, '1') + mx::hex(bits, 4));
}

void SPCLink::fillRing(TarnVArray& work, const QByteArray& data, int zones, int ringColumn, bool isShort)
{
    for (int i = 0; i < zones; ++i) {
        const double v = algo::vmath::Round(mx::hexField(data, 4 * i, 4) / 100.0, 2);
        if (isShort) {
            for (int c = 0; c < RingCells; ++c)
                work[RingCells * i + c] = v;
        }
        else {
            work[RingCells * i + ringColumn] = v;
        }
    }
    smooth(work);
}

void SPCLink::smooth(TarnVArray& work)
{
    for (int i = 1; i + 1 < work.size(); ++i) {
        const double t = work.at(i).toDouble();
        const double w = work.at(i - 1).toDouble();
        const double o = work.at(i + 1).toDouble();
        // Neighbours may come from other plug-ins: halved before adding, the mean of two huge
        // cells stays finite, and a zero beside an infinity is left as written, not made inf or NaN.
        if (std::fabs(t) < ZeroBand && std::fabs(w) >= ZeroBand && std::fabs(o) >= ZeroBand) {
            if (std::isfinite(w) && std::isfinite(o))
                work[i] = w * 0.5 + o * 0.5;
        }
        else if (std::fabs(t) >= ZeroBand && std::fabs(w) < ZeroBand && std::fabs(o) < ZeroBand)
            work[i] = 0.0;
    }
}

void SPCLink::ArrayWrite(int subFunction, int destination, int, QByteArray data, int start, int end)
{
    const int zones = end - start + 1;
    if (zones >= MaxZones) {
        ignored(QStringLiteral("%1 zones").arg(zones));
        return;
    }
    if (zones < 1 || start < 1) {
        ignored(QStringLiteral("start %1, end %2").arg(start).arg(end));
        return;
    }
    if (data.size() < 4 * zones) {
        ignored(QStringLiteral("%1 data characters for %2 zones").arg(data.size()).arg(zones));
        return;
    }
    if (!hexDigitsOnly(data, 4 * zones)) {
        ignored(QStringLiteral("data %1 hold a character that is no hexadecimal digit")
                    .arg(QString::fromLatin1(data.left(4 * zones))));
        return;
    }
    const int index = start - 1;
    if (isEngineeringUnits(subFunction) && engineeringUnits) {
        const int cells = RingCells * zones;
        // Each zone holds its ring of cells: a write from a later zone starts at that zone's
        // first cell, not at the cell numbered like the zone, which belongs to the first zones.
        const int first = RingCells * index;
        TarnVArray held = valuesOf(engineeringUnits);
        const bool isShort = held.size() < first + cells;
        if (isShort)
            column = 0;
        // The ring is read where it is written back, so a write never shifts other zones' cells.
        TarnVArray work;
        work.resize(cells);
        for (int c = 0; c < cells && first + c < held.size(); ++c)
            work[c] = held.at(first + c);
        if (data.left(4 * zones).count('0') == 4 * zones) {
            column = 0;
            return;
        }
        fillRing(work, data, zones, column, isShort);
        write(engineeringUnits, work, first);
        if (++column >= RingCells)
            column = 0;
        return;
    }
    if ((subFunction == 1 || subFunction == 2) && setpoints) {
        TarnVArray values;
        for (int i = 0; i < zones; ++i) {
            const double v = mx::hexField(data, 4 * i, 4) / 100.0;
            if (destination == 2)
                values.append(algo::vmath::Round(v, 2));
            else
                values.append(int(algo::vmath::Round(v, 0)) & 0xFF);
        }
        write(setpoints, values, index);
    }
}

int SPCLink::replyField(double value)
{
    if (!(value > 0)) // negative and not-a-number alike
        return 0;
    if (value >= 65535.0)
        return 0xFFFF;
    return int(std::trunc(value));
}

void SPCLink::ArrayRead(int subFunction, int destination, int source, int start, int end)
{
    const int zones = end - start + 1;
    if (zones >= MaxZones || zones < 1 || start < 0 || (subFunction != 0 && subFunction != 1)) {
        unsupported(subFunction, destination, source);
        return;
    }
    Publication* p = subFunction == 1 ? setpoints : zoneAutoManual;
    if (!p)
        return;
    const TarnVArray values = valuesOf(p);
    // A value that is not a finite number (NaN, an infinity, a text) has no field that tells
    // it: rather than a made-up 0 or FFFF the host gets no answer and asks again. A zone nobody
    // has given a value yet (another plug-in wrote zones past it) reads as 0, as the zones in
    // front of the host's first write do: the host would otherwise never be answered.
    const QString what = p->getName();
    bool numbers = true;
    for (int i = start; i <= end && i < values.size(); ++i) {
        double unused = 0.0;
        numbers = numbers && (values.at(i).isNull() || ToFiniteReal(values.at(i), unused));
    }
    if (!numbers) {
        if (refusals.refuse(what))
            mxWarning("tarl::SPCLink::ArrayRead")
                << what << "not sent to the host: a value is not a finite number";
        return;
    }
    refusals.accepted(what);
    const double scale = subFunction == 1 ? 100.0 : 1.0;
    // The digit carries the destination; one hex digit holds only its low four bits.
    const int digit = isNewStyle() ? destination : 0;
    QByteArray reply = replyHeader(6, subFunction, destination, source, mx::hex(digit, 1).at(0));
    for (int i = start; i <= end && i < values.size(); ++i)
        reply += mx::hex(replyField(values.at(i).toDouble() * scale), 4);
    SlotWriteBytes(reply);
}

} // namespace tarl
