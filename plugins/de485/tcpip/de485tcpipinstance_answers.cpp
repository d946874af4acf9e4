// The answer sequencer of the DE TCP/IP working object: the evaluation of a completed request
// list by its kind, the actuator publications it creates and updates, and the choice of the
// next list. Each completed list chains at most one more; a sequence ends when a list has no
// follow-up, and the next poll starts a new one.
//
// Operators and other plug-ins command the actuators only through the publications made
// here: they accept requested updates on their own, and the sequencer reads them at every
// STATUS answer.

#include "de485tcpipinstance.h"

#include "de485tcpip.h"
#include "de485trace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/conversions.h"
#include "conversions/finitenumber.h"
#include "publication.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace de485 {

namespace {

const QString Publisher = QStringLiteral("publisher");
const QString AutoPublisher = QStringLiteral("DE485TCP: auto publisher");

// Zone status bits.
constexpr int ZoneDisabled = 1;
constexpr int ZoneFailed = 2;
constexpr int ZonePosError = 4;
// Zone selection code that selects every zone of the bank.
constexpr int AllZonesOfBank = 999;

const char* kindName(int userKey)
{
    switch (userKey) {
    case KC_DE_STATUS:
        return "KC_DE_STATUS";
    case KC_DE_SETPOINTS:
        return "KC_DE_SETPOINTS";
    case KC_DE_VOLTS_ON_OFF:
        return "KC_DE_VOLTS_ON_OFF";
    case KC_DE_CALIBRATE_EDGE:
        return "KC_DE_CALIBRATE_EDGE";
    case KC_DE_GET_LIMITS:
        return "KC_DE_GET_LIMITS";
    case KC_DE_GET_VERSION:
        return "KC_DE_GET_VERSION";
    case KC_DE_GET_SLOPE_OFFSET:
        return "KC_DE_GET_SLOPE_OFFSET";
    case KC_DE_SET_SLOPE_OFFSET:
        return "KC_DE_SET_SLOPE_OFFSET";
    case KC_DE_GET_ADC_OFFSET:
        return "KC_DE_GET_ADC_OFFSET";
    case KC_DE_GET_ADC_READING:
        return "KC_DE_GET_ADC_READING";
    default:
        return nullptr;
    }
}

TarnVArray repeated(const QVariant& value, int count)
{
    TarnVArray out;
    out.resize(qMax(0, count));
    for (int i = 0; i < out.size(); ++i)
        out[i] = value;
    return out;
}

// A value taken as a switch (a flag, a lockout) as it is judged when it is taken: a finite number
// is on unless 0. Qt would round 0.4 to 0 and read it as off.
bool switchedOn(const QVariant& value)
{
    bool on = false;
    return tarl::ToSwitch(value, on) && on;
}

// The value at index 0 of a flag publication; a missing publication reads as false.
bool flagOf(Publication* publication)
{
    QVariant value;
    return publication && publication->RequestData(value, 0) == 1 && switchedOn(value);
}

// A selection as the operator's whole number; a fraction, NaN, an infinity or a number beyond
// int names nothing (Qt would round it, make it 0 or keep its low bits: some other zone or bank).
bool selectionOf(Publication* publication, int& number, bool& aNumber)
{
    QVariant value;
    aNumber = false;
    if (!publication || publication->RequestData(value, 0) != 1)
        return false;
    // A switch names nothing either: Qt reads on as 1, the first zone or bank.
    if (value.userType() == QMetaType::Bool) {
        aNumber = true;
        return false;
    }
    value.toDouble(&aNumber);
    // Qt reads a number written beyond a double ("1e400") as no number at all: taken so, it
    // would leave bank 1 selected in place of the bank that does not exist.
    static const QRegularExpression numberText(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!aNumber && value.userType() == QMetaType::QString)
        aNumber = numberText.match(value.toString()).hasMatch();
    return tarl::ToWholeInt(value, number);
}

// Whether a value written into the setpoints may stand as one. A zone without a value yet
// holds none (invalid); everything else must be a finite number. An empty number (a source
// that has not yet had a value) reads as 0 through Qt and would drive the zone to 0, and a
// text that is no number would stand in the publication as the setpoint while the zone
// stays where it is. A switch Qt reads as 0 or 1: it would drive the zone to an end.
bool setpointTakes(const QVariant& value)
{
    if (!value.isValid())
        return true;
    double d = 0.0;
    return !value.isNull() && tarl::ToFiniteReal(value, d);
}

// Whether a value written into the service modes may stand as a zone's lockout: only a switch.
// Every zone starts locked out, so none is without a value of its own. NaN, an empty text, an
// empty number and an element the writer never set read as false to Qt and would release the
// lockout, a text such as "off" as true.
bool lockoutTakes(const QVariant& value)
{
    bool locked = false;
    return !value.isNull() && tarl::ToSwitch(value, locked);
}

TarnVArray read(Publication* publication, int count)
{
    TarnVArray values;
    if (publication)
        publication->RequestData(values, 0, count);
    return values;
}

tarl::UserDataProperty single(const QString& text, const QVariant& first)
{
    return tarl::UserDataProperty(text, 1, 1, first.type(), true);
}

QString answerText(const QVariant& answer)
{
    return answer.toString();
}

} // namespace

tarl::UserDataProperty DE485TcpIpInstance::perZone(const QString& text, QVariant::Type type) const
{
    return tarl::UserDataProperty(text, nbrZones, nbrBanks, type, true);
}

void DE485TcpIpInstance::createOrUpdate(Publication*& publication, const QString& relativeName,
                                        const tarl::UserDataProperty& property, TarnVArray& values,
                                        Writers writers)
{
    if (publication) {
        publication->Update(values, 0, AutoPublisher);
        return;
    }
    publication = new Publication(plugin, nullptr);
    // An actuator publication takes requested changes only within its zones, or its one value: an
    // element past them would stand for no actuator, yet every window bound to it would show it. A
    // change that runs past the end is taken for the elements it names inside.
    publication->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    // What the actuators told (their number, feedbacks, status, versions, edges, ADC readings) is
    // the link's to write. Taken from outside, a silent zone's feedback would be published again
    // as its own at every poll until the zone fails, and the number, the versions and the edges
    // would stand until the number of answering zones changes.
    if (!publication->Publish(writers == Writers::Anyone, FullPublicationName(relativeName), property, values))
        return; // kept: later updates go to it as to a published one
    answerPublications.append(publication);
    if (writers == Writers::LinkAlone)
        answerRefusedWrites(publication);
    if (verboseLevel >= 1)
        // One arg call throughout: a "%2" in the instance name or in a requested text must not
        // take the place of what follows it.
        deTrace(logHeader) << QStringLiteral("initial update of '%1' %2")
                                  .arg(publication->getName(),
                                       QString::fromLatin1(
                                           tarl::Conversions::TarnVArray2Local8(values, 0, verboseLevel, 1, 3)));
}

void DE485TcpIpInstance::answerRefusedWrites(Publication* publication)
{
    // A refused change leaves the store as it was, and so no update reaches the writer: a window
    // field the operator typed into would go on showing their entry as what the link holds. The
    // elements it named are published again where the entry differs from them.
    // Guarded: a refusal that reached this thread queued may arrive after the unload deleted it.
    const QPointer<Publication> own(publication);
    connect(publication, &Publication::RequestedUpdateRejected, this,
            [own](const TarnVArray& asked, int index, const QVariant&) {
                TarnVArray held;
                if (!own || index < 0 || asked.isEmpty() || own->RequestData(held, index, asked.size()) <= 0)
                    return;
                for (int i = 0; i < held.size(); ++i) {
                    if (asked.at(i) != held.at(i)) {
                        own->Update(held, index, AutoPublisher);
                        return;
                    }
                }
            });
}

bool DE485TcpIpInstance::commandFlag(Publication* flag)
{
    QVariant value;
    bool on = false;
    if (flag && flag->RequestData(value, 0) == 1 && !tarl::ToSwitch(value, on)) {
        // No command is started by a value that is no switch: it is reset like a command taken.
        deTrace(logHeader) << QStringLiteral("%1 %2 refused: not true or false")
                                  .arg(flag->getName(), value.toString());
        flag->Update(QVariant(false), 0, AutoPublisher);
        return false;
    }
    return flagOf(flag);
}

void DE485TcpIpInstance::dispatchNext(int userKey, const TarnVArray& frames)
{
    if (userKey == KC_DE_GET_VERSION)
        chainOwed = false;
    else if (userKey == KC_DE_VOLTS_ON_OFF)
        voltsOwed = false;
    sequenceRunning = false;
    DispatchLinkFrames(userKey, frames);
}

void DE485TcpIpInstance::traceZoneValues(const TarnVArray& collected, int size, const QString& what,
                                         const TarnVArray& first, const QString& secondWhat,
                                         const TarnVArray& second)
{
    if (verboseLevel < 3)
        return;
    for (const QVariant& answer : collected) {
        const int zone = ParseDeAnswer(answer, 0) - 1;
        if (zone < 0 || zone >= size)
            continue;
        QString text = answerText(answer) + QLatin1Char(' ') +
                       QStringLiteral("%1[%2]:%3").arg(what).arg(zone + 1).arg(first.value(zone).toString());
        if (!secondWhat.isEmpty())
            text += QLatin1Char(' ') +
                    QStringLiteral("%1[%2]:%3").arg(secondWhat).arg(zone + 1).arg(second.value(zone).toString());
        deTrace(logHeader) << text;
    }
}

void DE485TcpIpInstance::ProcessActuatorsAnswer(int userKey, TarnVArray& collected)
{
    const char* name = kindName(userKey);
    if (!name) {
        if (verboseLevel >= 1)
            deTrace(logHeader) << QStringLiteral("received KC_DE_UNKNOWN message, user key: %1").arg(userKey);
        return;
    }
    if (verboseLevel >= 2)
        deTrace(logHeader) << QStringLiteral("received %1 message").arg(QLatin1String(name));
    switch (userKey) {
    case KC_DE_STATUS:
        processStatus(collected);
        break;
    case KC_DE_SETPOINTS:
        processSetpointAcks(collected);
        break;
    case KC_DE_GET_LIMITS:
        processLimits(collected);
        break;
    case KC_DE_GET_VERSION:
        processVersions(collected);
        break;
    case KC_DE_GET_SLOPE_OFFSET:
        processSlopeOffset(collected);
        break;
    case KC_DE_SET_SLOPE_OFFSET:
        EvaluateAcks(collected);
        dispatchNext(KC_DE_GET_SLOPE_OFFSET, BuildGetSlopeFrames(0, nbrBanks * nbrZones));
        break;
    case KC_DE_GET_ADC_OFFSET:
        processAdcOffsets(collected);
        break;
    case KC_DE_GET_ADC_READING:
        processAdcReadings(collected);
        break;
    default: // display in volts, edge calibration: nothing to evaluate
        break;
    }
}

int DE485TcpIpInstance::selectedZones(int& bank, int& count)
{
    bank = 1;
    count = 1;
    bool aNumber = false;
    if (nbrBanks > 1) {
        int b = 0;
        if (selectionOf(bankSelectionPublication, b, aNumber))
            bank = b;
        else if (aNumber)
            bank = 0; // a number that names no bank
    }
    int z = 0;
    if (!selectionOf(zoneSelectionPublication, z, aNumber))
        z = 0;
    if (z > 0 && bank >= 1 && bank <= nbrBanks) {
        if (z <= nbrZones)
            return (bank - 1) * nbrZones + z - 1;
        if (z == AllZonesOfBank) {
            count = nbrZones;
            return (bank - 1) * nbrZones;
        }
    }
    return -1;
}

void DE485TcpIpInstance::keepEntriesForWaitingCommand(Publication* flag, TarnVArray& readBack,
                                                      Publication* entries, const char* what)
{
    // A command still waiting (a changed zone count or a line coming back ran the start-up chain
    // first) sends what the publication holds for its zones when it is taken: read back over
    // them now, the operator's entries would be lost and the command would send the actuators
    // their own values. The read-back that follows the command shows them afterwards.
    if (!entries || !flagOf(flag))
        return;
    int bank = 1;
    int count = 1;
    const int start = selectedZones(bank, count);
    if (start < 0)
        return;
    const TarnVArray held = read(entries, start + count);
    for (int k = start; k < start + count && k < readBack.size() && k < held.size(); ++k)
        readBack[k] = held.at(k);
    if (verboseLevel >= 1)
        deTrace(logHeader) << QStringLiteral("%1 read back, entries of bank: %2, zone: %3, count: %4 kept for the waiting command")
                                  .arg(QLatin1String(what))
                                  .arg(bank)
                                  .arg(start + 1)
                                  .arg(count);
}

void DE485TcpIpInstance::processStatus(TarnVArray& collected)
{
    const int n = nbrBanks * nbrZones;
    const TarnVArray positions = EvaluateStatus(collected);
    const int p = positions.size();
    // Only answers that name a zone count: line noise must not look like a changed system.
    int valid = 0;
    for (int i = 0; i < collected.size(); ++i)
        if (collected.at(i).isValid() && ParseDeAnswer(collected.at(i), i) > 0)
            ++valid;
    traceZoneValues(collected, p, QStringLiteral("status"), positions);

    if (valid == 0) {
        if (zoneStatusPublication) {
            if (verboseLevel >= 1)
                deTrace(logHeader) << QStringLiteral("no actuator communication at all, setting status to failed..");
            TarnVArray failed = repeated(ZoneFailed, n);
            zoneStatusPublication->Update(failed, 0, AutoPublisher);
        }
        return;
    }
    if (detectedZones == -1) {
        detectedZones = valid;
        if (verboseLevel >= 1)
            deTrace(logHeader) << QStringLiteral("number of valid zones detected: %1").arg(detectedZones);
        createFirstGroup(positions);
        if (!minimalProtocolOnly)
            dispatchNext(KC_DE_GET_VERSION, BuildVersionFrames(0, n));
        return;
    }

    // The operator's selection: a zone range, or none (start -1).
    int bank = 1;
    int count = 1;
    const int start = selectedZones(bank, count);
    const bool startCalibration = commandFlag(startCalibrationPublication);
    const bool setSlopeOffset = commandFlag(setSlopeOffsetPublication);
    const bool setManualAdcOffset = commandFlag(setManualAdcOffsetPublication);
    bool voltsWanted = false;
    if (displayInVoltsSetting) {
        QVariant value;
        // An empty number (a source that has had no value yet) is no switch either: Qt reads it
        // as off, and every display would go back to position units.
        if (displayInVoltsSetting->RequestData(value, 0) == 1 &&
            (value.isNull() || !tarl::ToSwitch(value, voltsWanted))) {
            // A value that is no switch leaves the displays as they are, and is shown so.
            deTrace(logHeader) << QStringLiteral("%1 %2 refused: not true or false, %3 kept")
                                      .arg(displayInVoltsSetting->getName(), value.toString(),
                                           displayInVolts ? QStringLiteral("true") : QStringLiteral("false"));
            // A switch linked to another plug-in's publication is left to that source: the value
            // written back would be sent on to it, over the value the source holds.
            if (!tarl::linkedToASource(displayInVoltsSetting))
                displayInVoltsSetting->Update(QVariant(displayInVolts), 0, Publisher);
            voltsWanted = displayInVolts;
        }
    }

    if (valid != detectedZones) {
        detectedZones = valid;
        if (nbrZonesPublication)
            nbrZonesPublication->Update(QVariant(valid), 0, AutoPublisher);
        if (!minimalProtocolOnly)
            dispatchNext(KC_DE_GET_VERSION, BuildVersionFrames(0, n));
        return;
    }
    if (chainOwed && !minimalProtocolOnly) {
        if (verboseLevel >= 1)
            deTrace(logHeader) << QStringLiteral("start-up chain cut short, asking again");
        dispatchNext(KC_DE_GET_VERSION, BuildVersionFrames(0, n));
        return;
    }

    auto resetSelection = [this](Publication* flag) {
        zoneSelectionPublication->Update(QVariant(0), 0, Publisher);
        bankSelectionPublication->Update(QVariant(0), 0, Publisher);
        flag->Update(QVariant(false), 0, AutoPublisher);
    };
    const bool selectionExists = zoneSelectionPublication && bankSelectionPublication;

    if (startCalibration && selectionExists && startCalibrationPublication) {
        resetSelection(startCalibrationPublication);
        if (start >= 0) {
            if (systemType == 0) {
                if (verboseLevel >= 1)
                    deTrace(logHeader) << QStringLiteral("calibrating dilution edges of bank: %1, zone: %2, count: %3")
                                              .arg(bank)
                                              .arg(start + 1)
                                              .arg(count);
                dispatchNext(KC_DE_CALIBRATE_EDGE, BuildEdgeFrames(start, count));
            }
            else {
                if (verboseLevel >= 1)
                    deTrace(logHeader) << QStringLiteral("setting auto ADC offset of bank: %1, zone: %2, count: %3")
                                              .arg(bank)
                                              .arg(start + 1)
                                              .arg(count);
                dispatchNext(KC_DE_GET_ADC_OFFSET, BuildSetAdcOffsetFrames(start, count));
            }
        }
        return;
    }
    if (systemType == 1 && setSlopeOffset && selectionExists && setSlopeOffsetPublication) {
        resetSelection(setSlopeOffsetPublication);
        if (start >= 0 && positionSlopePublication && positionOffsetPublication) {
            if (verboseLevel >= 1)
                deTrace(logHeader) << QStringLiteral("setting ADC slope & offset of bank: %1, zone: %2, count: %3")
                                          .arg(bank)
                                          .arg(start + 1)
                                          .arg(count);
            const TarnVArray slopes = read(positionSlopePublication, n);
            const TarnVArray offsets = read(positionOffsetPublication, n);
            dispatchNext(KC_DE_SET_SLOPE_OFFSET, BuildSetSlopeFrames(start, count, slopes, offsets));
        }
        return;
    }
    if (systemType == 1 && setManualAdcOffset && selectionExists && setManualAdcOffsetPublication) {
        resetSelection(setManualAdcOffsetPublication);
        if (start >= 0 && adcOffsetPublication) {
            if (verboseLevel >= 1)
                deTrace(logHeader) << QStringLiteral("setting manual ADC offset of bank: %1, zone: %2, count: %3")
                                          .arg(bank)
                                          .arg(start + 1)
                                          .arg(count);
            const TarnVArray offsets = read(adcOffsetPublication, n);
            // An offset that is no whole number goes to no actuator (the codec leaves its frame
            // out). Left standing, it would be shown as the zone's offset from then on: the
            // evaluation that follows keeps what is published for zones that do not answer.
            TarnVArray shown = offsets;
            if (keepAdcOffsetsInForce(shown, start, count))
                adcOffsetPublication->Update(shown, 0, AutoPublisher);
            dispatchNext(KC_DE_GET_ADC_OFFSET, BuildSetManualAdcOffsetFrames(start, count, offsets));
        }
        return;
    }
    if (!minimalProtocolOnly && (voltsWanted != displayInVolts || voltsOwed)) {
        displayInVolts = voltsWanted;
        if (verboseLevel >= 1)
            deTrace(logHeader) << QStringLiteral("setting all actuator displays in volts to:")
                               << (displayInVolts ? "true" : "false");
        dispatchNext(KC_DE_VOLTS_ON_OFF, BuildVoltFrames(0, n, displayInVolts));
        return;
    }
    if (feedbacksPublication && setpointsPublication && zoneStatusPublication)
        controlZones(positions, valid);
}

void DE485TcpIpInstance::controlZones(const TarnVArray& positions, int valid)
{
    const int n = nbrBanks * nbrZones;
    const int p = qMin(int(positions.size()), n);
    TarnVArray status = repeated(0, n);
    TarnVArray feedbacks = read(feedbacksPublication, n);
    if (feedbacks.size() < n) {
        const int had = feedbacks.size();
        feedbacks.resize(n);
        for (int k = had; k < n; ++k)
            feedbacks[k] = QVariant();
    }

    for (int k = 0; k < p; ++k) {
        if (positions.at(k).isValid()) {
            statusTimeouts[k] = 0;
            feedbacks[k] = positions.at(k);
            continue;
        }
        if (statusTimeouts[k] < timeoutsMax) {
            ++statusTimeouts[k];
            continue;
        }
        feedbacks[k] = QVariant();
        status[k] = ZoneFailed;
        setpointRetries[k] = 0;
        if (systemType == 1) {
            // A slice-lip zone bends the lip with its neighbours: they must not move alone.
            for (int j : {k - 1, k + 1}) {
                if (j < 0 || j >= n)
                    continue;
                bool ok = false;
                const int st = status.at(j).toInt(&ok);
                if (ok && !(st & ZoneFailed))
                    status[j] = st | ZoneDisabled;
            }
        }
    }
    feedbacksPublication->Update(feedbacks, 0, AutoPublisher);

    TarnVArray setpoints;
    TarnVArray service;
    if (joinBanksToOne && nbrBanks > 1) {
        const TarnVArray bankSetpoints = read(setpointsPublication, nbrZones);
        const TarnVArray bankService = read(serviceModePublication, nbrZones);
        // A bank-1 value refused below is not handed on: the other banks take the one in force,
        // and no reader of theirs is shown the refused one in between.
        TarnVArray copiedSetpoints;
        TarnVArray copiedService;
        for (int b = 1; b < nbrBanks; ++b)
            for (int z = 0; z < nbrZones; ++z) {
                const QVariant setpoint = bankSetpoints.value(z);
                copiedSetpoints.append(setpointTakes(setpoint) ? setpoint : setpointsInForce.value(z));
                const QVariant lockout = bankService.value(z);
                copiedService.append(lockoutTakes(lockout) ? lockout : lockoutsInForce.value(z, true));
            }
        setpointsPublication->Update(copiedSetpoints, nbrZones, AutoPublisher);
        if (serviceModePublication)
            serviceModePublication->Update(copiedService, nbrZones, AutoPublisher);
        for (int z = 0; z < nbrZones; ++z) {
            setpoints.append(bankSetpoints.value(z));
            service.append(bankService.value(z));
        }
        setpoints.append(copiedSetpoints.constData(), copiedSetpoints.size());
        service.append(copiedService.constData(), copiedService.size());
    }
    else {
        setpoints = read(setpointsPublication, n);
        service = read(serviceModePublication, n);
    }

    TarnVArray moves = repeated(QVariant(), n);
    bool movesNeeded = false;
    bool followed = false;
    bool lockoutRefused = false;
    for (int k = 0; k < p; ++k) {
        if (!lockoutTakes(service.value(k))) {
            // A value that is no switch leaves the lockout in force.
            deTrace(logHeader) << QStringLiteral("service mode %1 of zone %2 refused: not a switch, %3 kept")
                                      .arg(service.value(k).toString(), QString::number(k + 1),
                                           switchedOn(lockoutsInForce.value(k, true)) ? QStringLiteral("true")
                                                                                   : QStringLiteral("false"));
            service[k] = lockoutsInForce.value(k, true);
            lockoutRefused = true;
        }
        else if (k < lockoutsInForce.size()) {
            lockoutsInForce[k] = service.value(k);
        }
        if (!setpointTakes(setpoints.value(k))) {
            // NaN or an infinity, an empty number or a text written as a setpoint: the setpoint
            // in force stays and is shown again (none yet: the zone is not moved).
            deTrace(logHeader) << QStringLiteral("setpoint %1 of zone %2 refused: not a finite number, %3 kept")
                                      .arg(setpoints.value(k).toString(), QString::number(k + 1),
                                           setpointsInForce.value(k).toString());
            setpoints[k] = setpointsInForce.value(k);
            followed = true;
        }
        else if (k < setpointsInForce.size()) {
            setpointsInForce[k] = setpoints.value(k);
        }
        bool spOk = false, fbOk = false, stOk = false;
        const double sp = setpoints.value(k).toDouble(&spOk);
        const double fb = feedbacks.value(k).toDouble(&fbOk);
        int st = status.value(k).toInt(&stOk);
        spOk = spOk && std::isfinite(sp);
        fbOk = fbOk && feedbacks.value(k).isValid() && std::isfinite(fb);
        if (spOk && std::fabs(sp - lastSetpoints[k]) >= deadband) {
            lastSetpoints[k] = sp;
            setpointRetries[k] = 0;
        }
        // The service mode locks the zone out in this very run: it is neither moved nor
        // held to a setpoint it cannot reach.
        if (switchedOn(service.value(k)) && stOk && !(st & ZoneFailed)) {
            st |= ZoneDisabled;
            status[k] = st;
        }
        const bool answered = positions.at(k).isValid();
        if (answered && spOk && fbOk && stOk && !(st & (ZoneDisabled | ZoneFailed)) &&
            statusTimeouts[k] < timeoutsMax && setpointRetries[k] <= retriesMax) {
            const double d = sp - fb;
            if (std::fabs(d) >= deadband) {
                ++setpointRetries[k];
                if (setpointRetries[k] <= retriesMax) {
                    moves[k] = fb + qBound(-deltaMax, d, deltaMax);
                    movesNeeded = true;
                }
            }
        }
        if (stOk) {
            if (st & ZoneDisabled) {
                if (answered && spOk && fbOk && std::fabs(sp - fb) > 2 * deadband) {
                    setpoints[k] = feedbacks.at(k);
                    // The followed setpoint is the one in force from now on: a value refused
                    // before the next answer must bring back this one, not the one it replaced.
                    if (k < setpointsInForce.size())
                        setpointsInForce[k] = setpoints.at(k);
                    followed = true;
                }
            }
            else if (setpointRetries[k] > retriesMax) {
                status[k] = st | ZonePosError;
            }
        }
    }
    zoneStatusPublication->Update(status, 0, AutoPublisher);
    if (followed)
        setpointsPublication->Update(setpoints, 0, AutoPublisher);
    if (lockoutRefused && serviceModePublication)
        serviceModePublication->Update(service, 0, AutoPublisher);

    if (movesNeeded)
        dispatchNext(KC_DE_SETPOINTS, BuildSetpointFrames(moves, 0, n));
    else if (valid >= p)
        dispatchNext(KC_DE_GET_ADC_READING, BuildAdcReadingFrames(0, n));
}

void DE485TcpIpInstance::createFirstGroup(const TarnVArray& positions)
{
    const int n = nbrBanks * nbrZones;
    auto one = [this](Publication*& publication, const char* name, const QVariant& value, const char* text,
                      Writers writers = Writers::Anyone) {
        if (publication)
            return;
        TarnVArray values{value};
        createOrUpdate(publication, QLatin1String(name), single(QLatin1String(text), value), values, writers);
    };
    one(nbrZonesPublication, ".Actuator.NbrZones", detectedZones,
        "DE485TCP plugin: auto determined number of DE actuator zones", Writers::LinkAlone);
    one(bankSelectionPublication, ".Actuator.BankSelection", 0,
        "DE485TCP plugin: bank selection for further operations like calibration or zeroing");
    one(zoneSelectionPublication, ".Actuator.ZoneSelection", 0,
        "DE485TCP plugin: zone selection for further operations like calibration or zeroing, special zone "
        "code '999' in order to select all zones at once");
    one(startCalibrationPublication, ".Actuator.StartCalibration", false,
        "DE485TCP plugin: start calibration of actuator edges (dilution) or auto-zeroing of ADC offsets "
        "(slice lip)");
    if (systemType == 1) {
        one(setSlopeOffsetPublication, ".Actuator.SetSlopeOffset", false,
            "DE485TCP plugin: set slope and offset of actuator");
        one(setManualAdcOffsetPublication, ".Actuator.SetManualADCOffset", false,
            "DE485TCP plugin: set manual ADC offset of actuator");
    }
    TarnVArray values = positions;
    if (!feedbacksPublication)
        createOrUpdate(feedbacksPublication, QStringLiteral(".Actuator.Feedbacks"),
                       perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator feedbacks"),
                               QVariant::Double),
                       values, Writers::LinkAlone);
    values = positions;
    if (!setpointsPublication)
        createOrUpdate(setpointsPublication, QStringLiteral(".Actuator.Setpoints"),
                       perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator setpoints"),
                               QVariant::Double),
                       values);
    setpointsInForce = read(setpointsPublication, n);
    setpointsInForce.resize(n);
    values = repeated(true, n);
    lockoutsInForce = values;
    if (!serviceModePublication)
        createOrUpdate(
            serviceModePublication, QStringLiteral(".Actuator.ServiceMode"),
            perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator service mode lockout"),
                    QVariant::Bool),
            values);
    values = repeated(ZoneFailed, n);
    if (!zoneStatusPublication)
        createOrUpdate(zoneStatusPublication, QStringLiteral(".Actuator.ZoneStatus"),
                       perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator zone status status, 0 "
                                              "= OK, 1 = DISABLED, 2 = FAILED, 4 = POSERROR"),
                               QVariant::Int),
                       values, Writers::LinkAlone);
}

void DE485TcpIpInstance::processSetpointAcks(const TarnVArray& collected)
{
    const TarnVArray acks = EvaluateAcks(collected);
    if (verboseLevel < 3)
        return;
    const int end = qMin(collected.size(), acks.size());
    for (int i = 0; i < end; ++i) {
        const int zone = ParseDeAnswer(collected.at(i), 0) - 1;
        if (zone >= 0 && zone < acks.size())
            deTrace(logHeader) << answerText(collected.at(i))
                               << QStringLiteral("setpoints[%1]:%2").arg(zone + 1).arg(acks.at(zone).toString());
    }
}

void DE485TcpIpInstance::processLimits(const TarnVArray& collected)
{
    TarnVArray lower, upper;
    EvaluateLimits(lower, upper, collected);
    createOrUpdate(lowerEdgesPublication, QStringLiteral(".Actuator.LowerEdges"),
                   perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator lower edges"), QVariant::Int),
                   lower, Writers::LinkAlone);
    createOrUpdate(upperEdgesPublication, QStringLiteral(".Actuator.UpperEdges"),
                   perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator upper edges"), QVariant::Int),
                   upper, Writers::LinkAlone);
    dispatchNext(KC_DE_VOLTS_ON_OFF, BuildVoltFrames(0, nbrBanks * nbrZones, displayInVolts));
}

void DE485TcpIpInstance::processVersions(const TarnVArray& collected)
{
    TarnVArray versions = EvaluateVersions(collected);
    createOrUpdate(versionsPublication, QStringLiteral(".Actuator.Versions"),
                   perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator versions"), QVariant::String),
                   versions, Writers::LinkAlone);
    const int n = nbrBanks * nbrZones;
    if (systemType == 0)
        dispatchNext(KC_DE_GET_LIMITS, BuildGetLimitsFrames(0, n));
    else
        dispatchNext(KC_DE_GET_SLOPE_OFFSET, BuildGetSlopeFrames(0, n));
}

void DE485TcpIpInstance::processSlopeOffset(const TarnVArray& collected)
{
    TarnVArray slopes, offsets;
    EvaluateSlopeOffset(slopes, offsets, collected);
    traceZoneValues(collected, qMin(slopes.size(), offsets.size()), QStringLiteral("slope"), slopes,
                    QStringLiteral("offset"), offsets);
    keepEntriesForWaitingCommand(setSlopeOffsetPublication, slopes, positionSlopePublication, "slopes");
    keepEntriesForWaitingCommand(setSlopeOffsetPublication, offsets, positionOffsetPublication, "offsets");
    createOrUpdate(positionSlopePublication, QStringLiteral(".Actuator.Position.Slope"),
                   perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator position slope, will be "
                                          "used for calibration"),
                           QVariant::Int),
                   slopes);
    createOrUpdate(positionOffsetPublication, QStringLiteral(".Actuator.Position.Offset"),
                   perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator position offset, will be "
                                          "used for calibration"),
                           QVariant::Int),
                   offsets);
    dispatchNext(KC_DE_GET_ADC_OFFSET, BuildGetAdcOffsetFrames(0, nbrBanks * nbrZones));
}

void DE485TcpIpInstance::processAdcOffsets(const TarnVArray& collected)
{
    const int n = nbrBanks * nbrZones;
    TarnVArray adc;
    FillNullValues(adc, n, QVariant::Invalid);
    if (adcOffsetPublication) {
        TarnVArray held = read(adcOffsetPublication, n);
        for (int k = 0; k < held.size() && k < n; ++k)
            adc[k] = held.at(k);
    }
    EvaluateAdcOffsets(adc, collected);
    keepEntriesForWaitingCommand(setManualAdcOffsetPublication, adc, adcOffsetPublication, "ADC offsets");
    // What the link publishes as the actuators' offsets is a whole number or nothing: a NaN or
    // a text written from outside for a zone that did not answer is not handed on as its own.
    keepAdcOffsetsInForce(adc, 0, adc.size());
    traceZoneValues(collected, adc.size(), QStringLiteral("ADC-offset"), adc);
    createOrUpdate(adcOffsetPublication, QStringLiteral(".Actuator.ADCOffset"),
                   perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator ADC offset, will be used "
                                          "for calibration"),
                           QVariant::Int),
                   adc);
    dispatchNext(KC_DE_STATUS, BuildStatusFrames(0, n));
}

bool DE485TcpIpInstance::keepAdcOffsetsInForce(TarnVArray& offsets, int first, int count)
{
    bool replaced = false;
    const int end = qMin(int(offsets.size()), first + count);
    if (adcOffsetsInForce.size() < end) {
        const int had = adcOffsetsInForce.size();
        adcOffsetsInForce.resize(end);
        for (int k = had; k < end; ++k)
            adcOffsetsInForce[k] = QVariant();
    }
    for (int k = qMax(0, first); k < end; ++k) {
        const QVariant& value = offsets.at(k);
        int whole = 0;
        if (value.isValid() && !value.isNull() && value.userType() != QMetaType::Bool &&
            tarl::ToWholeInt(value, whole)) {
            adcOffsetsInForce[k] = whole;
            continue;
        }
        if (!value.isValid() && !adcOffsetsInForce.at(k).isValid())
            continue; // no offset yet, none asked for
        deTrace(logHeader) << QStringLiteral("ADC offset %1 of zone %2 refused: not a whole number, %3 kept")
                                  .arg(value.toString(), QString::number(k + 1),
                                       adcOffsetsInForce.at(k).toString());
        offsets[k] = adcOffsetsInForce.at(k);
        replaced = true;
    }
    return replaced;
}

void DE485TcpIpInstance::processAdcReadings(const TarnVArray& collected)
{
    TarnVArray readings = EvaluateAdcReadings(collected);
    traceZoneValues(collected, readings.size(), QStringLiteral("ADC-readings"), readings);
    createOrUpdate(adcReadingPublication, QStringLiteral(".Actuator.ADCReading"),
                   perZone(QStringLiteral("DE485TCP plugin: auto determined DE actuator ADC reading, this is for "
                                          "information only and will only be active if display in volts is being "
                                          "enabled"),
                           QVariant::Double),
                   readings, Writers::LinkAlone);
}

} // namespace de485
