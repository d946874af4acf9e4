// The scan state machine: where the head goes and what drive, direction and shutter do.

#include "scannercontroller.h"
#include "contact.h"

#include "conversions/finitenumber.h"
#include "staticsubscription.h"
#include "scannertrace.h"

#include <cmath>
#include <limits>

namespace tarl {

namespace {

bool opensShutter(int state)
{
    return state == ScannerController::Scanning || state == ScannerController::Stdz ||
           state == ScannerController::SinglePoint;
}

} // namespace

void ScannerController::setMajorState(int v)
{
    publishIfChanged(MajorStatePub, QVariant(v));
    publishIfChanged(MajorStateTXT, QVariant(majorStateText(QVariant(v))));
    requestHeld(ShutterOut, opensShutter(v));
    // Scanning entered before any standardization ended: the interval counts from here, so the
    // first standardization neither comes at once nor never.
    if (v == Scanning && pubs[MajorStatePub] && !standardizeClock.isValid())
        standardizeClock.start();
}

void ScannerController::setMajorStateTarget(int v)
{
    publishIfChanged(MajorStateTarget, QVariant(v));
    publishIfChanged(MajorStateTargetTXT, QVariant(majorStateText(QVariant(v))));
}

void ScannerController::setMinorState(int v)
{
    publishIfChanged(MinorState, QVariant(v));
    publishIfChanged(MinorStateTXT, QVariant(minorStateText(QVariant(v))));
}

void ScannerController::requestDirection(bool towardsDistantEnd)
{
    const bool a = isSet(DirectionA);
    requestHeld(CurrentDirection, towardsDistantEnd ? a : !a);
}

void ScannerController::seekDirection()
{
    if (isHeldOn(DistantEndVaneSw))
        requestDirection(false);
    else if (isHeldOn(DriveEndVaneSw))
        requestDirection(true);
    else
        requestDirection(false);
}

void ScannerController::setTargetPosition(double t)
{
    targetPosition = t;
    requestDirection(setting(Position) < t);
}

void ScannerController::selectDriveSpeed()
{
    const double band = setting(DriveCrawlSpace);
    const double p = setting(Position);
    if (targetPosition - band <= p && p <= targetPosition + band)
        requestDriveSpeed(setting(DriveSpeedCrawl));
    else
        requestDriveSpeed(setting(DriveSpeedScanning));
}

bool ScannerController::targetReached()
{
    const double d = setting(DriveDeadband);
    const double p = setting(Position);
    if (targetPosition - d <= p && p <= targetPosition + d)
        return true;
    const double distance = std::fabs(p - targetPosition);
    if (distance > lastTargetDistance)
        reAim();
    lastTargetDistance = distance;
    return false;
}

void ScannerController::reAim()
{
    const int t = target();
    if (t == Dumb || t == OffSheet || t == Scanning)
        return;
    setTargetPosition(targetPosition);
    selectDriveSpeed();
}

void ScannerController::trackTarget()
{
    if (!pubs[MajorStatePub])
        return;
    const int m = major();
    const int t = target();
    if (m == t) {
        if (m == Scanning) {
            const double p = setting(Position);
            if (p <= setting(DriveTurnAroundPosition))
                setTargetPosition(setting(DistantTurnAroundPosition));
            else if (p >= setting(DistantTurnAroundPosition))
                setTargetPosition(setting(DriveTurnAroundPosition));
        }
        return;
    }
    if (m == Crash || m == Dumb)
        return;
    if (t != OffSheet && t != StdzGoingScan && t != StdzGoingOffSheet && t != Stdz && t != SinglePoint)
        return;
    if (!targetReached()) {
        selectDriveSpeed();
        return;
    }
    drivePower(false);
    if (t == OffSheet || t == Stdz) {
        setMajorState(t);
    }
    else if (t == StdzGoingScan || t == StdzGoingOffSheet) {
        if (m != Stdz) {
            setMajorState(Stdz);
            startSingleShot(setting(StandardizationTimeSeconds),
                            &ScannerController::slot_stdzover);
        }
    }
    else {
        setMajorState(SinglePoint);
    }
    selectDriveSpeed();
}

void ScannerController::goOffSheet()
{
    const int m = major();
    if (!pubs[MajorStatePub] || m == Crash || m == Dumb)
        return;
    setTargetPosition(setting(OffSheetPosition));
    if (targetReached()) {
        setMajorState(OffSheet);
        setMajorStateTarget(OffSheet);
        drivePower(false);
        requestDirection(true);
    }
    else {
        setMajorState(Smart);
        setMajorStateTarget(OffSheet);
        drivePower(true);
        trackTarget();
    }
}

void ScannerController::startStandardize()
{
    clearStandardization();
    const int m = major();
    if (!pubs[MajorStatePub] || m == Crash || m == Dumb || m == Sample)
        return;
    if (m == Scanning) {
        setMajorStateTarget(StdzGoingScan);
        setMajorState(Smart);
    }
    else if (m == OffSheet) {
        setMajorStateTarget(StdzGoingOffSheet);
        setMajorState(Smart);
    }
    targetPosition = setting(StandardizePosition);
    if (targetReached()) {
        drivePower(false);
        trackTarget();
    }
    else {
        setTargetPosition(targetPosition);
        selectDriveSpeed();
        drivePower(true);
    }
}

void ScannerController::startScan()
{
    if (!pubs[MajorStatePub])
        return;
    switch (major()) {
    case Crash:
    case Dumb:
    case Scanning:
    case Sample:
        return;
    case SinglePoint:
        setTargetPosition(setting(DriveTurnAroundPosition));
        requestDriveSpeed(setting(DriveSpeedScanning));
        drivePower(true);
        setMajorState(Scanning);
        setMajorStateTarget(Scanning);
        return;
    default:
        setMajorStateTarget(StdzGoingScan);
        setMajorState(Smart);
        startStandardize();
    }
}

void ScannerController::goSinglePoint()
{
    const int m = major();
    if (m != OffSheet && m != Scanning && m != SinglePoint)
        return;
    if (databoxSlope == 0.0)
        return;
    const double s = setting(SinglePointPosition);
    if (!(s >= 0.0001 && s <= databoxCount() + 0.999999))
        return;
    const double t = (s - databoxIntercept) / databoxSlope;
    // A line of distances near the largest double puts a databox past it: a target at infinity
    // would run the head into the end of the beam. It stays where it is.
    if (!std::isfinite(t)) {
        qCWarning(lcScannerController()).noquote()
            << QString::fromLatin1(publicationName(SinglePointPosition)) << s
            << "lies at no finite position on the databox line: the head stays";
        return;
    }
    setMajorStateTarget(SinglePoint);
    setMajorState(Smart);
    targetPosition = t;
    if (targetReached()) {
        drivePower(false);
        setMajorState(SinglePoint);
    }
    else {
        setTargetPosition(t);
        selectDriveSpeed();
        drivePower(true);
    }
}

void ScannerController::startSample()
{
    if (!isHeldOn(SampleBtn) || major() != OffSheet || target() != OffSheet)
        return;
    setMajorStateTarget(Sample);
    setMajorState(Sample);
    requestHeld(ShutterOut, true);
    sampleCount = 0.0;
    for (double& s : sampleSums)
        s = 0.0;
    for (double& m : sampleMeans)
        m = 0.0;
    startSingleShot(setting(SampleTimeSeconds), &ScannerController::slot_sampleover);
}

bool ScannerController::calibrate()
{
    // An offset taken from a count that is no number would make every later position NaN, and the
    // head would run on with no position to arrive at; it stays uncalibrated instead, so it turns
    // when it leaves the switch and crosses it again. So it does for a text, or an input array
    // that ends before the count: either would read as the count 0, and every later position
    // would be off by the distance the head had travelled from it.
    const TarnVArray input = readInput();
    double t = 0.0;
    // Nor does an element the I/O plug-in has not filled yet (its first image still to come):
    // read as 0, it gives an offset as far off as the head stands from the count's zero.
    if (input.size() <= CorrectedTac || input.at(CorrectedTac).isNull() ||
        !ToFiniteReal(input.at(CorrectedTac), t)) {
        if (!damagedCalibrationSaid)
            qCWarning(lcScannerController()).noquote()
                << GetPluginInstanceName() + QLatin1String(subscriptionName(BeckhoffValues))
                << "holds no count that is a finite number on the preset switch: the head is not calibrated";
        damagedCalibrationSaid = true;
        return false;
    }
    const double resolution = setting(TacResolution);
    // Likewise a count that a finite but huge resolution carries past the largest double: its
    // offset would be infinite, and every position after it NaN.
    const double offset = setting(DistanceP) - resolution * t;
    if (!std::isfinite(offset)) {
        if (!damagedCalibrationSaid)
            qCWarning(lcScannerController()).noquote()
                << QString::fromLatin1(publicationName(TacResolution)) << resolution << "times the count" << t
                << "on the preset switch is no finite position: the head is not calibrated";
        damagedCalibrationSaid = true;
        return false;
    }
    damagedCalibrationSaid = false;
    tacOffset = offset;
    calibrationCount = t;
    calibrationDistance = setting(DistanceP);
    calibrationResolution = resolution;
    publishIfChanged(Position, QVariant(resolution * t + tacOffset));
    return true;
}

void ScannerController::startUp()
{
    // A start finds the head without a target: uncalibrated, or calibrated on the preset switch
    // with nothing started. A drive left powered by an earlier run (the controller reloaded while
    // it scanned) would carry the head on with no turn-around, into the end of the beam.
    drivePower(false);
    if (crashSwitchActive()) {
        setMinorState(minor() | HardwareDisabled);
        setMajorState(Crash);
    }
    else {
        setMinorState(minor() & ~HardwareDisabled);
        if (isHeldOn(MainPowerBtn))
            setMajorState(Dumb);
    }
    setMajorStateTarget(StdzGoingOffSheet);
    if (isHeldOn(PresetSw) && !(minor() & PresetActive) && calibrate()) {
        if (notCalibrated)
            setMajorState(Smart);
        notCalibrated = false;
    }
}

void ScannerController::crashSwitch(bool driveEnd)
{
    drivePower(false);
    // Away from the end whose switch fired.
    requestDirection(driveEnd);
    if (crashSwitchActive()) {
        setMinorState(minor() | HardwareDisabled);
        setMajorState(Crash);
    }
    else {
        setMinorState(minor() & ~HardwareDisabled);
        if (isHeldOn(MainPowerBtn))
            setMajorState(Dumb);
    }
}

void ScannerController::slot_main_power(const TarnVArray&, int, const QVariant&)
{
    drivePower(false);
    if (isHeldOn(MainPowerBtn)) {
        setMajorState(Dumb);
        setMajorStateTarget(StdzGoingOffSheet);
    }
    else {
        setMajorState(Crash);
    }
    notCalibrated = true;
    scannerTrace(lcScannerController(), "tarl::ScannerController::slot_main_power")
        << "MajorState" << readValue(MajorStatePub);
}

void ScannerController::slot_drive_crash(const TarnVArray&, int, const QVariant&)
{
    crashSwitch(true);
}

void ScannerController::slot_distant_crash(const TarnVArray&, int, const QVariant&)
{
    crashSwitch(false);
}

void ScannerController::slot_drive_vane(const TarnVArray&, int, const QVariant&)
{
    requestDirection(true);
}

void ScannerController::slot_distant_vane(const TarnVArray&, int, const QVariant&)
{
    requestDirection(false);
}

void ScannerController::slot_preset(const TarnVArray&, int, const QVariant&)
{
    // An empty value (a client's empty entry) says neither on nor off. Read as off, it would end
    // the crossing under way: the I/O plug-in's next image says on again, and that would re-zero
    // the position wherever on the switch the head then stands, or turn an uncalibrated head
    // round in the middle of the switch.
    if (subs[PresetSw] && readHeld(PresetSw).isNull()) {
        qCWarning(lcScannerController()).noquote()
            << GetPluginInstanceName() + QLatin1String(subscriptionName(PresetSw))
            << "holds an empty value: the preset switch keeps its state";
        return;
    }
    const int before = minor();
    // An empty direction (a client's empty entry, until the I/O plug-in puts the one in force back)
    // says neither way. Read as false it would re-zero the position at the edge of the switch that
    // the head crosses in the other direction, or turn an uncalibrated head the way it goes.
    const QVariant heading = readHeld(CurrentDirection);
    const bool headingKnown = !heading.isNull();
    if (!headingKnown && (isHeldOn(PresetSw) || ((before & PresetActive) && notCalibrated)))
        qCWarning(lcScannerController()).noquote()
            << GetPluginInstanceName() + QLatin1String(subscriptionName(CurrentDirection))
            << "holds an empty value on the preset switch: the head is neither calibrated nor turned";
    if (isHeldOn(PresetSw)) {
        const bool direction = ContactIsOn(heading);
        if (headingKnown && direction != isSet(DirectionA) && !(before & PresetActive) && calibrate()) {
            if (notCalibrated) {
                setMajorState(Smart);
                if (target() == OffSheet)
                    goOffSheet();
                else
                    startScan();
            }
            notCalibrated = false;
        }
        setMinorState(before | PresetActive);
    }
    else {
        setMinorState(before & ~PresetActive);
        // Crossed the wrong way while uncalibrated: turn back to cross it again.
        if ((before & PresetActive) && notCalibrated && headingKnown)
            requestHeld(CurrentDirection, !ContactIsOn(heading));
    }
}

void ScannerController::slot_offsheet(const TarnVArray&, int, const QVariant&)
{
    if (!isHeldOn(OffSheetBtn) || !pubs[MajorStatePub] || major() == Crash)
        return;
    setMajorStateTarget(OffSheet);
    // As for the on-sheet button: no seeking while a crash switch holds the hardware disabled
    // (main power came back with the head on it). Seeking goes by the vane switches alone and
    // would run the head into the drive-end switch.
    if (major() == Dumb && !(minor() & HardwareDisabled)) {
        seekDirection();
        drivePower(true);
    }
    else {
        goOffSheet();
    }
}

void ScannerController::slot_scan(const TarnVArray&, int, const QVariant&)
{
    const int m = major();
    if (!pubs[MajorStatePub] || m == Scanning || !isHeldOn(OnSheetBtn) || m == Crash)
        return;
    if (m == Dumb && !(minor() & HardwareDisabled)) {
        seekDirection();
        setMajorStateTarget(StdzGoingScan);
        drivePower(true);
    }
    else {
        startScan();
    }
}

void ScannerController::slot_reference(const TarnVArray&, int, const QVariant&)
{
    startStandardize();
}

void ScannerController::slot_sample(const TarnVArray&, int, const QVariant&)
{
    startSample();
}

void ScannerController::slot_singlepoint(const TarnVArray&, int, const QVariant&)
{
    if (isHeldOn(SinglePointBtn))
        goSinglePoint();
}

void ScannerController::slot_timeout()
{
    if (!pubs[MajorStatePub] || major() != Scanning || target() != Scanning || !standardizeClock.isValid())
        return;
    // Whole seconds against the interval read as a whole number. NaN and infinities keep the
    // interval in force, and one beyond int is that long, not its low bits.
    const double interval = setting(StandardizationIntervalMinutes);
    const double limit = std::fabs(interval) < double(std::numeric_limits<int>::max()) ? double(qRound(interval))
                                                                                        : interval;
    if (double(standardizeClock.elapsed() / 1000) >= limit)
        startStandardize();
}

void ScannerController::slot_stdzover()
{
    // A crash switch or the loss of main power ended the standardization: nothing moves on its
    // own in CRASH, so its time running out neither powers the drive nor opens the shutter. Nor
    // in DUMB, where a cleared crash switch leaves the controller: there every move waits for the
    // operator and a main-power update, and the head would set off scanning by itself.
    const int m = major();
    const int t = m == Crash || m == Dumb ? NoState : target();
    if (pubs[MajorStatePub] && t == StdzGoingOffSheet) {
        goOffSheet();
    }
    else if (pubs[MajorStatePub] && t == StdzGoingScan) {
        setTargetPosition(setting(DriveTurnAroundPosition));
        requestDriveSpeed(setting(DriveSpeedScanning));
        drivePower(true);
        setMajorState(Scanning);
        setMajorStateTarget(Scanning);
    }
    standardizeClock.restart();
}

void ScannerController::slot_sampleover()
{
    if (!pubs[MajorStatePub] || major() != Sample || target() != Sample)
        return;
    if (sampleCount > 0 && pubs[AdcSampleMean]) {
        TarnVArray means;
        for (double m : sampleMeans)
            means.append(QVariant(m));
        pubs[AdcSampleMean]->Update(means, 0, QVariant(QStringLiteral("publisher")));
    }
    sampleCount = 0.0;
    for (double& s : sampleSums)
        s = 0.0;
    for (double& m : sampleMeans)
        m = 0.0;
    requestHeld(ShutterOut, false);
    goOffSheet();
}

// A state written by another plug-in or window takes effect as if the controller had written
// it; so does its text, which windows show: left as it was, it would name the state before.
// The text is that of the state acted on (a fraction is none, though Qt rounds it to one).
void ScannerController::slot_major_state_change(PLUGINID, TARNID, const TarnVArray&, int, int,
                                                const QVariant&)
{
    publishIfChanged(MajorStateTXT, QVariant(majorStateText(QVariant(major()))));
    publishIfChanged(MajorStateTargetTXT, QVariant(majorStateText(QVariant(target()))));
    // Scanning written before any standardization ended starts the interval as the controller's
    // own entry into it does: unstarted, the clock would keep the head from ever standardizing.
    if (major() == Scanning && !standardizeClock.isValid())
        standardizeClock.start();
}

void ScannerController::slot_minor_state_change(PLUGINID, TARNID, const TarnVArray&, int, int,
                                                const QVariant&)
{
    publishIfChanged(MinorStateTXT, QVariant(minorStateText(QVariant(minor()))));
}

} // namespace tarl
