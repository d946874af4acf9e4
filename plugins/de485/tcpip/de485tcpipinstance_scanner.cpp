// The scanner side of the DE TCP/IP working object (system type 3): profiles from the scanner
// interface boards turned into profile values through the correlation curve, and the curve's
// fit to the calibration points of the settings.

#include "de485tcpipinstance.h"

#include "de485tcpip.h"
#include "de485trace_p.h"
#include "scannerframe.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/conversions.h"
#include "conversions/finitenumber.h"
#include "publication.h"

#include <cmath>

namespace de485 {

namespace {

const QString Publisher = QStringLiteral("publisher");
const QString AutoPublisher = QStringLiteral("DE485TCP: auto publisher");

// Bounds of the calibration points a request may set.
constexpr int MinCalibrationRaw = 300;
constexpr int MaxCalibrationRaw = 30000;
constexpr double MinCalibrationProfile = 10.0;
constexpr double MaxCalibrationProfile = 1000.0;

} // namespace

bool IsCalibrationSensorValue(const QVariant& value, int& raw)
{
    // A number beyond int is no point either: Qt would keep its low bits, which may well land in
    // range. A fraction names no raw value the board sends, and Qt would round it.
    return tarl::ToWholeInt(value, raw) && raw >= MinCalibrationRaw && raw <= MaxCalibrationRaw;
}

bool IsCalibrationProfileValue(const QVariant& value, double& profile)
{
    bool ok = false;
    profile = value.toDouble(&ok);
    return ok && profile >= MinCalibrationProfile && profile <= MaxCalibrationProfile;
}

bool IsCalibrationSensorValue(const QVariant& value)
{
    int raw = 0;
    return IsCalibrationSensorValue(value, raw);
}

bool IsCalibrationProfileValue(const QVariant& value)
{
    double profile = 0.0;
    return IsCalibrationProfileValue(value, profile);
}

void DE485TcpIpInstance::publishScanner(Publication*& publication, const QString& relativeName,
                                        const tarl::UserDataProperty& property, TarnVArray& values, bool single,
                                        bool traceUpdates, bool takesRequests)
{
    const QString valuesText =
        single ? values.value(0).toString()
               : QString::fromLatin1(tarl::Conversions::TarnVArray2Local8(values, 0, verboseLevel, 1, 3));
    if (publication) {
        publication->Update(values, 0, AutoPublisher);
        if (traceUpdates && verboseLevel >= 3)
            deTrace(logHeader) << (single ? QStringLiteral("updating '%1': %2") : QStringLiteral("updating '%1' %2"))
                                          .arg(publication->getName(), valuesText);
        return;
    }
    publication = new Publication(plugin, nullptr);
    // Requested changes, where one is taken, stay within the databoxes, the average or the three
    // parameters: an element past them stands for nothing, yet every reader would see it.
    publication->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    if (!publication->Publish(takesRequests, FullPublicationName(relativeName), property, values))
        return;
    answerPublications.append(publication);
    if (!takesRequests)
        answerRefusedWrites(publication);
    if (verboseLevel >= 1)
        deTrace(logHeader) << (single ? QStringLiteral("initial update of '%1': %2")
                                      : QStringLiteral("initial update of '%1' %2"))
                                      .arg(publication->getName(), valuesText);
}

void DE485TcpIpInstance::SlotScannerProfile(int linkID, TarnVArray scannerProfile)
{
    if (verboseLevel >= 2)
        deTrace(logHeader) << QStringLiteral("linkID: %1, profile size: %2").arg(linkID + 1).arg(scannerProfile.size());
    TarnVArray profile;
    qint64 sum = 0;
    qint64 count = 0;
    for (const QVariant& element : scannerProfile) {
        bool ok = false;
        const int raw = element.toInt(&ok);
        if (ok && raw > 0) {
            sum += raw;
            ++count;
            profile.append(correlate(raw, parameterA, parameterB, parameterC));
        }
        else {
            profile.append(0.0);
        }
    }
    const int average = count > 0 ? int((sum + count / 2) / count) : 0;
    TarnVArray averageValues{average};
    // The profiles are what the board measured, and the link alone states them: a value taken from
    // outside would be read as measured by every plug-in that follows the profile until the board's
    // next frame, or for good once the board has stopped sending.
    publishScanner(scannerProfilePublication, QStringLiteral(".Scanner.Profile"),
                   tarl::UserDataProperty(QStringLiteral("DE485TCP plugin: scanner profile from DE scanner interface"),
                                          nbrZones, nbrBanks, QVariant::Double, true),
                   profile, false, true, false);
    publishScanner(scannerRawProfilePublication, QStringLiteral(".Scanner.RawProfile"),
                   tarl::UserDataProperty(QStringLiteral("DE485TCP plugin: scanner raw profile from DE scanner interface"),
                                          nbrZones, nbrBanks, QVariant::Int, true),
                   scannerProfile, false, true, false);
    publishScanner(scannerRawAveragePublication, QStringLiteral(".Scanner.RawAverage"),
                   tarl::UserDataProperty(
                       QStringLiteral("DE485TCP plugin: scanner raw profile average from DE scanner interface"), 1, 1,
                       QVariant::Int, true),
                   averageValues, true, true, false);
    if (heartBeatSetting)
        heartBeatSetting->Update(QVariant(++heartbeat), 0, Publisher);
}

void DE485TcpIpInstance::UpdateCorrelationSensorValue(TarnVArray varray, int index, QVariant)
{
    if (verboseLevel >= 1)
        deTrace(logHeader) << QStringLiteral("update request to '%1' %2")
                                  .arg(FullPublicationName(QStringLiteral(".Correlation.SensorValue")),
                                       QString::fromLatin1(
                                           tarl::Conversions::TarnVArray2Local8(varray, index, verboseLevel, 1, 3)));
    if (index < 0 || qint64(index) + varray.size() > 3) {
        showCalibrationInForce(sensorValueSetting, TarnVArray{sensorValues[0], sensorValues[1], sensorValues[2]});
        return;
    }
    bool skipped = false;
    bool retyped = false;
    for (int i = 0; i < varray.size(); ++i) {
        int value = 0;
        if (IsCalibrationSensorValue(varray.at(i), value)) {
            sensorValues[index + i] = value;
            // Taken from a text or a real, the point would stand in the setting, and be stored,
            // in that type: it is shown as the int the link took.
            retyped = retyped || varray.at(i).userType() != QMetaType::Int;
        }
        else {
            skipped = true;
        }
    }
    // A skipped point left standing in the setting would be stored, and the next start would find
    // no point there: another curve, or none.
    if (skipped || retyped)
        showCalibrationInForce(sensorValueSetting, TarnVArray{sensorValues[0], sensorValues[1], sensorValues[2]});
    FitCorrelationParameters();
}

void DE485TcpIpInstance::UpdateCorrelationProfileValue(TarnVArray varray, int index, QVariant)
{
    if (verboseLevel >= 1)
        deTrace(logHeader) << QStringLiteral("update request to '%1' %2")
                                  .arg(FullPublicationName(QStringLiteral(".Correlation.ProfileValue")),
                                       QString::fromLatin1(
                                           tarl::Conversions::TarnVArray2Local8(varray, index, verboseLevel, 1, 3)));
    if (index < 0 || qint64(index) + varray.size() > 3) {
        showCalibrationInForce(profileValueSetting,
                               TarnVArray{profileValues[0], profileValues[1], profileValues[2]});
        return;
    }
    bool skipped = false;
    bool retyped = false;
    for (int i = 0; i < varray.size(); ++i) {
        double value = 0.0;
        if (IsCalibrationProfileValue(varray.at(i), value)) {
            profileValues[index + i] = value;
            retyped = retyped || varray.at(i).userType() != QMetaType::Double;
        }
        else {
            skipped = true;
        }
    }
    if (skipped || retyped)
        showCalibrationInForce(profileValueSetting,
                               TarnVArray{profileValues[0], profileValues[1], profileValues[2]});
    FitCorrelationParameters();
}

void DE485TcpIpInstance::showCalibrationInForce(BridgePublication* setting, TarnVArray inForce)
{
    // The setting took the request as it came; what the link did not take would be stored and read
    // back as points at the next start. A setting that follows a source another plug-in holds is
    // left to it (see linkedToASource): the points written back would be sent on to it, over the
    // values the source holds.
    if (setting && !tarl::linkedToASource(setting))
        setting->Update(inForce, 0, Publisher);
}

void DE485TcpIpInstance::FitCorrelationParameters()
{
    if (verboseLevel >= 1) {
        deTrace(logHeader) << QStringLiteral("correlation sensor values: %1, %2, %3")
                                  .arg(sensorValues[0])
                                  .arg(sensorValues[1])
                                  .arg(sensorValues[2]);
        deTrace(logHeader) << QStringLiteral("correlation profile values: %1, %2, %3")
                                  .arg(profileValues[0])
                                  .arg(profileValues[1])
                                  .arg(profileValues[2]);
    }
    // A point the link has not taken yet still holds the 0 it starts with, which is no calibration
    // point: a curve through it (a raw value of 0, a profile value of 0.0) would be far off. Every
    // point taken lies within the bounds of a request.
    for (int i = 0; i < 3; ++i) {
        if (sensorValues[i] < MinCalibrationRaw || sensorValues[i] > MaxCalibrationRaw ||
            !(profileValues[i] >= MinCalibrationProfile && profileValues[i] <= MaxCalibrationProfile))
            return;
    }
    const int s0 = sensorValues[0], s1 = sensorValues[1], s2 = sensorValues[2];
    const double p0 = profileValues[0], p1 = profileValues[1], p2 = profileValues[2];
    const bool ordered = s0 > s1 && s1 > s2 && p1 >= p0 + 1 && p2 >= p1 + 1;
    if (!fitCorrelation(sensorValues, profileValues, parameterA, parameterB, parameterC)) {
        // Ordered points that still give no curve lie on one line: worth telling the operator.
        if (ordered && verboseLevel >= 1)
            deTrace(logHeader) << QStringLiteral("correlation points give no curve, parameters kept");
        return;
    }
    if (verboseLevel >= 1)
        deTrace(logHeader) << QStringLiteral("correlation parameters A: %1, B: %2, C: %3")
                                  .arg(parameterA, 0, 'g', 15)
                                  .arg(parameterB, 0, 'g', 15)
                                  .arg(parameterC, 0, 'g', 15);
    // Only the link fits the curve: a value written from outside would be shown as the curve in
    // force until the next calibration change, while the profiles are converted with this one.
    TarnVArray parameters{parameterA, parameterB, parameterC};
    publishScanner(correlationParametersPublication, QStringLiteral(".Correlation.Parameters"),
                   tarl::UserDataProperty(QStringLiteral("DE485TCP plugin: scanner correlation parameters A, B & C"),
                                          1, 3, QVariant::Double, true),
                   parameters, false, false, false);
}

} // namespace de485
