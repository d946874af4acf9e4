// Profile acquisition: position and databox from the encoder count, standardization readings,
// basis weight and moisture, the profiles, and the derived values their settings give.

#include "scannercontroller.h"

#include "beamdistalgo.h"
#include "conversions/finitenumber.h"
#include "sqlpublication.h"
#include "staticsubscription.h"
#include "conversions/finitenumber.h"
#include "algo/vmath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarl {

namespace {

const char* const PublisherTag = "publisher";
constexpr int BasisWeightDecimals = 3;
constexpr int MoistureDecimals = 2;

struct ProfileSpec {
    const char* name;
    const char* description;
};

const ProfileSpec partialSpecs[] = {
    {".ScannerController.BW.PartialProfile", "ScannerController BWT Partial Profile"},
    {".ScannerController.MOI.PartialProfile", "ScannerController Moisture Partial Profile"},
};
const ProfileSpec nowSpecs[] = {
    {".ScannerController.BW.NowProfile", "ScannerController BWT Now Profile"},
    {".ScannerController.MOI.NowProfile", "ScannerController Moisture Now Profile"},
};
const char* const adcProfileNames[] = {".ScanController.ADC1.Profile", ".ScanController.ADC2.Profile",
                                       ".ScanController.ADC3.Profile", ".ScanController.ADC4.Profile"};
const char* const AdcProfileDescription = "ScannerController ADC Profile ";

// Adds the count-th reading x to a running sum and gives the mean of the readings so far: the sum
// over the count while the sum is finite. Two readings near the largest double pass it, and the
// mean would be infinite (a ratio of two such means NaN); from there on the mean is carried as a
// weighted mean, which stays within the readings.
double addToMean(double& sum, double mean, double count, double x)
{
    sum += x;
    if (std::isfinite(sum))
        return sum / count;
    return mean * ((count - 1.0) / count) + x / count;
}

} // namespace

void ScannerController::slot_newtac(const TarnVArray& values, int, const QVariant&)
{
    if (!pubs[Position] || !subs[BeckhoffValues])
        return;
    // An update without values is the I/O publication going away: the array still held is the
    // last reading, already taken; counted again it would weigh twice in the standardization and
    // sample means.
    if (values.isEmpty() && sender() == subs[BeckhoffValues])
        return;
    // A new distance to the preset switch places the head again, but brings no new reading.
    const bool newReading = sender() != pubs[DistanceP];
    const TarnVArray input = readInput();
    auto element = [&input](int i) { return i < input.size() ? input.at(i) : QVariant(); };

    // NaN or an infinity in the count is no place of the head: it would be placed at no position
    // (or at the last databox). Nor is a text, or an element the held array does not reach, or
    // an empty real (the start image of an I/O publication, before anything was read), which
    // would read as 0: the head at position 0. The array is skipped whole, and said once.
    const auto reading = [&element](int i) {
        const QVariant v = element(i);
        double d = 0.0;
        return !v.isNull() && ToFiniteReal(v, d);
    };
    if (!reading(CorrectedTac)) {
        if (!damagedInputSaid)
            qCWarning(lcScannerController()).noquote()
                << GetPluginInstanceName() + QLatin1String(subscriptionName(BeckhoffValues))
                << "holds a count that is no finite number: the input is skipped";
        damagedInputSaid = true;
        return;
    }
    // Such a voltage would spoil the standardization or sample means for the rest of their run,
    // and the shutter bit likewise: Qt reads NaN and any text but "0" and "false" as open (an
    // array that does not reach it reads as closed). Nothing is measured from such an array; but
    // the count is good, and the head is placed and followed by it all the same: held at its last
    // place, it would run on past its turn-around to the crash switch.
    QVariant shutter = element(ShutterIn);
    const bool shutterKnown = !shutter.isValid() || ConvertWithoutLoss(shutter, QMetaType::Bool);
    const bool measurable =
        reading(Adc1) && reading(Adc2) && reading(Adc3) && reading(Adc4) && shutterKnown;
    if (!measurable) {
        if (!damagedInputSaid)
            qCWarning(lcScannerController()).noquote()
                << GetPluginInstanceName() + QLatin1String(subscriptionName(BeckhoffValues))
                << "holds a voltage or shutter bit that is no finite number: nothing is measured from it";
        damagedInputSaid = true;
    }
    else {
        damagedInputSaid = false;
    }

    const double t = element(CorrectedTac).toDouble();
    const double resolution = setting(TacResolution);
    double position = resolution * t;
    if (!notCalibrated) {
        // The offset was taken with the resolution of the calibration: kept under another one, it
        // would move every position by the change times the whole count (hundreds of mm for a
        // count far from zero), and the head would turn and be read far from where it is. The
        // preset switch stays at its distance; the resolution scales the way from there.
        if (resolution != calibrationResolution) {
            tacOffset = calibrationDistance - resolution * calibrationCount;
            calibrationResolution = resolution;
        }
        position += tacOffset;
    }
    // A resolution that is finite yet so large that the count times it passes the largest double
    // gives an infinite position (NaN once calibrated): no place for a databox, a target or a
    // turn. The input is skipped as a damaged one is.
    if (!std::isfinite(position)) {
        if (!positionBeyondSaid)
            qCWarning(lcScannerController()).noquote()
                << QString::fromLatin1(publicationName(TacResolution)) << setting(TacResolution)
                << "times the count" << t << "is no finite position: the input is skipped";
        positionBeyondSaid = true;
        return;
    }
    positionBeyondSaid = false;
    publishIfChanged(Position, QVariant(position));

    // Rounded before the bounds are tested: the line puts databox 1 at distance A only up to the
    // last bits of a double, and the first databox must not read as outside.
    double databox = algo::vmath::Round(databoxSlope * position + databoxIntercept, PublishDecimals);
    const double n = databoxCount();
    if (databox < 1.0)
        databox = 0.0;
    else if (databox > n)
        databox = n;
    publishIfChanged(CurrentDataBox, QVariant(databox));

    // A profile's cells are placed by one line from the count to the databox: after a change of
    // it the readings of a pass would land on another stretch of the profile, or turn it round.
    const double placement[4] = {setting(TacResolution), notCalibrated ? 0.0 : tacOffset, databoxSlope,
                                 databoxIntercept};
    if (placementKnown && !std::equal(placement, placement + 4, placementInForce)) {
        for (SmartProfile* p : {bwNowProfile, moiNowProfile, adcProfiles[0], adcProfiles[1], adcProfiles[2],
                                adcProfiles[3]})
            if (p)
                p->endPassOfTheLineBefore();
    }
    std::copy(placement, placement + 4, placementInForce);
    placementKnown = true;

    trackTarget();
    if (!newReading)
        return;
    if (!measurable) {
        // The readings stop here and resume wherever the head then is: the profiles are told, so
        // that the stretch between is not made up from the readings at either end.
        if (feedingAdcProfiles)
            for (SmartProfile* p : adcProfiles)
                if (p)
                    p->interruptPass();
        if (feedingNowProfiles)
            for (SmartProfile* p : {bwNowProfile, moiNowProfile})
                if (p)
                    p->interruptPass();
        feedingAdcProfiles = feedingNowProfiles = false;
        return;
    }

    // The ADC profiles read only while the bypass is on: readings that resume after it was off
    // for a while are no way on from the last ones, and the stretch between them was never read.
    const bool feedingAdc = isSet(SensorVoltageByPass);
    if (feedingAdcProfiles && !feedingAdc) {
        for (SmartProfile* p : adcProfiles)
            if (p)
                p->interruptPass();
    }
    feedingAdcProfiles = feedingAdc;
    if (feedingAdc) {
        TarnVArray readings;
        for (int i = Adc1; i <= Adc4; ++i)
            readings.append(element(i));
        if (beamDist)
            beamDist->correctReadings(readings, position);
        else
            for (QVariant& r : readings)
                r = QVariant(r.toDouble());
        if (pubs[CorrectedBeckhoffValues]) {
            TarnVArray corrected = readings;
            corrected.append(QVariant(databox));
            corrected.append(QVariant(position));
            corrected.append(element(ShutterIn));
            pubs[CorrectedBeckhoffValues]->Update(corrected, 0, QVariant(QString::fromLatin1(PublisherTag)));
        }
        for (int i = 0; i < 4; ++i)
            if (adcProfiles[i])
                adcProfiles[i]->insertReading(readings.at(i).toDouble(), 0);
        if (major() == Sample && pubs[AdcSampleMean]) {
            sampleCount += 1.0;
            for (int i = 0; i < 4; ++i)
                sampleMeans[i] = addToMean(sampleSums[i], sampleMeans[i], sampleCount, readings.at(i).toDouble());
        }
    }

    const int state = major();
    // Readings that stop in the middle of a pass (the head sent to standardize, the shutter
    // closed) resume wherever the head then is: the profiles are told, so that the jump is not
    // taken for the way the head moves on.
    const bool feeding = shutter.toBool() && (state == Scanning || state == SinglePoint || state == Sample) &&
                         !isSet(AirScanCalibration);
    if (feedingNowProfiles && !feeding) {
        if (bwNowProfile)
            bwNowProfile->interruptPass();
        if (moiNowProfile)
            moiNowProfile->interruptPass();
    }
    feedingNowProfiles = feeding;

    if (!shutter.toBool())
        return;
    if (state == Stdz) {
        for (int i = 0; i < 3; ++i) {
            stdzCount[i] += 1.0;
            stdzMean[i] = addToMean(stdzSum[i], stdzMean[i], stdzCount[i], element(i).toDouble());
        }
        stdzRatio = stdzMean[2] != 0.0 ? stdzMean[1] / stdzMean[2] : 0.0;
        stdzReference = stdzMean[0];
        if (beamDist) {
            TarnVArray readings;
            for (int i = Adc1; i <= Adc4; ++i)
                readings.append(element(i));
            beamDist->setAirReference(readings, position);
        }
    }
    else if (state == Scanning || state == SinglePoint || state == Sample) {
        if (isSet(AirScanCalibration)) {
            if (beamDist) {
                TarnVArray readings;
                for (int i = Adc1; i <= Adc4; ++i)
                    readings.append(element(i));
                beamDist->addAirReadings(readings, position);
            }
        }
        else {
            computeBasisWeight();
            computeMoisture();
        }
    }
}

void ScannerController::readingSkipped(SmartProfile* profile)
{
    // A reading that gives no value (a ratio of 0, no standardization yet, a table that weighs
    // nothing there) leaves a gap in the pass: the profile is told, so that the databoxes the head
    // crosses until the next value are left empty, not filled with values made up from the ones
    // at either end.
    if (profile)
        profile->interruptPass();
}

void ScannerController::clearStandardization()
{
    for (int i = 0; i < 3; ++i)
        stdzCount[i] = stdzSum[i] = stdzMean[i] = 0.0;
    stdzReference = 0.0;
    stdzRatio = 0.0;
}

void ScannerController::computeBasisWeight()
{
    const double position = setting(Position);
    QVariant v = readHeld(BeckhoffValues, Adc1);
    if (beamDist)
        beamDist->correctReading(v, 0, position);
    double w = 0.0;
    if (stdzReference == 0.0 || !bwTable.weight(v.toDouble() / stdzReference, &w)) {
        readingSkipped(bwNowProfile);
        return;
    }
    lastBasisWeight = QVariant(algo::vmath::Round(w, BasisWeightDecimals));
    publishIfChanged(BwNowValue, lastBasisWeight);
    if (bwNowProfile)
        bwNowProfile->insertReading(w, partialCycleMs());
}

void ScannerController::computeMoisture()
{
    const double bw = lastBasisWeight.toDouble();
    if (bw == 0.0) {
        readingSkipped(moiNowProfile);
        return;
    }
    const double position = setting(Position);
    QVariant u = readHeld(BeckhoffValues, Adc2);
    QVariant v = readHeld(BeckhoffValues, Adc3);
    if (beamDist) {
        beamDist->correctReading(u, 1, position);
        beamDist->correctReading(v, 2, position);
    }
    const double r = v.toDouble() == 0.0 ? 0.0 : u.toDouble() / v.toDouble();
    const double q = r == 0.0 ? 0.0 : stdzRatio / r;
    double m = 0.0;
    if (q == 0.0 || !moisture.moisture(bw, q, &m)) {
        readingSkipped(moiNowProfile);
        return;
    }
    if (moiNowProfile)
        moiNowProfile->insertReading(m, partialCycleMs());
    lastMoisture = QVariant(algo::vmath::Round(m, MoistureDecimals));
    publishIfChanged(MoiNowValue, lastMoisture);
}

int ScannerController::databoxCount() const
{
    // The line, the databox bounds and the profiles use one count: with a line longer than the
    // profiles, the databoxes beyond the profiles' last would take readings no profile keeps.
    const QVariant held = readValue(NbrDataBoxes);
    double d = 0.0;
    // An empty value (a stored row holding NULL) reads as 0 in Qt: no count either.
    if (!held.isNull() && IsNumberKind(held) && ToFiniteReal(held, d)) {
        settingsInForce[NbrDataBoxes] = std::round(qBound(0.0, d, double(MaxDataboxes)));
        settingRefused[NbrDataBoxes] = false;
    }
    else if (!settingRefused[NbrDataBoxes]) {
        settingRefused[NbrDataBoxes] = true;
        qCWarning(lcScannerController()).noquote()
            << QString::fromLatin1(publicationName(NbrDataBoxes)) << "is no finite number:" << held.toString()
            << "- keeps" << settingsInForce[NbrDataBoxes];
    }
    return int(settingsInForce[NbrDataBoxes]);
}

int ScannerController::partialCycleMs() const
{
    // Qt's toInt cuts a number beyond int to its low bits (3e9 ms would become 100 ms) and makes
    // NaN 0; a time too long for an int waits as long as one can, NaN keeps the time in force.
    const double ms = std::round(setting(PartialProfileCycleTime));
    return int(qBound(0.0, ms, double(std::numeric_limits<int>::max())));
}

void ScannerController::slot_computerSlopeIntercept(const TarnVArray&, int, const QVariant&)
{
    const double n = databoxCount();
    const double span = std::fabs(n - 1.0);
    const double a = setting(DistanceA);
    const double b = setting(DistanceB);
    const double d = b - a;
    if (d == 0.0) {
        databoxSlope = 1.0;
        databoxIntercept = 0.0;
        return;
    }
    double slope = span / d;
    double intercept = 0.0;
    if (isSet(ReverseDataBoxes)) {
        slope = -slope;
        intercept = 1.0 - slope * b;
    }
    else {
        intercept = n - slope * b;
    }
    // Distances a hair apart (1e-307) make the slope pass the largest double, and every databox
    // of that line NaN; distances so far apart that their difference passes it make the line
    // flat, every position the last databox. Either way the line in force stays.
    if (!std::isfinite(d) || !std::isfinite(slope) || !std::isfinite(intercept)) {
        if (!databoxLineSaid)
            qCWarning(lcScannerController()).noquote()
                << "distances A" << a << "and B" << b << "for" << n
                << "databoxes give no databox line: the line in force stays";
        databoxLineSaid = true;
        return;
    }
    databoxLineSaid = false;
    databoxSlope = slope;
    databoxIntercept = intercept;
}

void ScannerController::slot_NbrDbxChanged(const TarnVArray&, int, const QVariant&)
{
    if (!pubs[NbrDataBoxes]) {
        deleteProfiles();
        return;
    }
    const int n = databoxCount();
    // A count that is no number changes nothing: the profiles keep their size and readings.
    if (settingRefused[NbrDataBoxes] && bwNowProfile)
        return;
    // A count beyond what a profile holds, below 0 or with a fraction is shown as the count in
    // force.
    double held = 0.0;
    const QVariant count = readValue(NbrDataBoxes);
    if (!count.isNull() && ToFiniteReal(count, held) && held != n)
        publishIfChanged(NbrDataBoxes, QVariant(n));
    // Nor does the count the profiles already have (a window writing back what it shows): made
    // anew, they would lose the scan under way.
    if (bwNowProfile && n == profileDataboxes)
        return;
    deleteProfiles();
    profileDataboxes = n;
    const QString instance = GetPluginInstanceName();
    auto publish = [&](SQLPublication* p, const char* name, const char* description) {
        TarnVArray zeros;
        zeros.resize(n);
        for (QVariant& z : zeros)
            z = QVariant(0.0);
        const UserDataProperty property(QString::fromLatin1(description), n, 1, QVariant::Double, true);
        p->SQLPublish(QString::fromLatin1(name), property, zeros, true, false, instance,
                      TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueDrop);
    };
    bwPartialProfile = new PartialProfile(this);
    publish(bwPartialProfile, partialSpecs[0].name, partialSpecs[0].description);
    moiPartialProfile = new PartialProfile(this);
    publish(moiPartialProfile, partialSpecs[1].name, partialSpecs[1].description);
    bwNowProfile = new SmartProfile(bwPartialProfile, n, this);
    publish(bwNowProfile, nowSpecs[0].name, nowSpecs[0].description);
    moiNowProfile = new SmartProfile(moiPartialProfile, n, this);
    publish(moiNowProfile, nowSpecs[1].name, nowSpecs[1].description);
    for (int i = 0; i < 4; ++i) {
        adcProfiles[i] = new SmartProfile(nullptr, n, this);
        publish(adcProfiles[i], adcProfileNames[i], AdcProfileDescription);
    }
}

void ScannerController::slot_coeff_change(PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant&)
{
    loadBasisWeightTable();
}

void ScannerController::slot_moist_coeff_change(PLUGINID, TARNID, const TarnVArray&, int, int,
                                                const QVariant&)
{
    computeMoistureConstants();
}

void ScannerController::slot_airscanflag(PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant&)
{
    if (!isSet(AirScanCalibration) && beamDist)
        beamDist->endAirScan();
}

void ScannerController::loadBasisWeightTable()
{
    TarnVArray values;
    if (pubs[BwCoeff])
        pubs[BwCoeff]->RequestData(values, 0, 0);
    bwTable.load(BasisWeightTable::rowsFrom(values.constData(), values.size()));
}

void ScannerController::computeMoistureConstants()
{
    moisture.compute(setting(MoiDrySampleRatio), setting(MoiWaterWeight), setting(MoiSampleRatio));
}

} // namespace tarl
