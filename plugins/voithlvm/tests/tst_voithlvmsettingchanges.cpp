// Setting changes of the Voith LVM link requested by another plug-in: for each slot the guard,
// the conversion, the range check and what is written back into the publication (and with
// which update source).

#include "ringtestutil.h"
#include "voithlvmtestutil.h"

#include "fakepublisher.h"
#include "linkedrow.h"

#include <QMutex>

#include <limits>

using namespace lvmtest;
using tarl::test::PlatformHarness;

namespace {

// The state of the instance a row looks at, rendered as text.
QString memberOf(VoithLvmInstance* lvm, const QString& key)
{
    if (key == "positionSlope")
        return render(lvm->positionSlope);
    if (key == "positionMinimum")
        return render(lvm->positionMinimum);
    if (key == "positionMaximum")
        return render(lvm->positionMaximum);
    if (key == "positionDeadBand")
        return render(lvm->positionDeadBand);
    if (key == "positionDeltaMax")
        return render(lvm->positionDeltaMax);
    if (key == "positionNbrRetries")
        return render(lvm->positionNbrRetries);
    if (key == "commonLvdtSlope")
        return render(lvm->commonLvdtSlope);
    if (key == "simulationMode")
        return render(lvm->simulationMode);
    if (key == "operationMode")
        return render(lvm->operationMode);
    if (key == "currentSenseCycles")
        return render(lvm->currentSenseCycles);
    if (key == "heatingUpTime")
        return render(lvm->heatingUpTime);
    if (key == "timeConstant")
        return render(lvm->timeConstant);
    if (key == "supplyFrequency")
        return QStringLiteral("%1/%2").arg(lvm->supplyFrequency).arg(renderArray(lvm->setSpeed));
    if (key == "actuatorSystem")
        return render(lvm->actuatorSystem);
    if (key == "nbrZones")
        return render(lvm->nbrZones);
    if (key == "pollCycle")
        return render(lvm->pollCycle);
    if (key == "linkTimeout")
        return render(lvm->linkTimeout);
    if (key == "addressTable")
        return renderArray(lvm->addressTable) + QLatin1Char('/') + renderArray(lvm->zoneOfAddress);
    if (key == "setPosition")
        return renderArray(lvm->setPosition);
    if (key == "setCommand")
        return renderArray(lvm->setCommand);
    if (key == "sequencer" || key == "sequencer before the first poll")
        return QStringLiteral("step %1 cursor %2 calibration %3 mode %4")
            .arg(lvm->sequencerStep)
            .arg(lvm->zoneCursor)
            .arg(lvm->calibrationStep)
            .arg(lvm->ballValveCalibrationMode);
    if (key == "setSpeed")
        return renderArray(lvm->setSpeed);
    if (key == "setInitSpeed")
        return renderArray(lvm->setInitSpeed);
    if (key == "setMotorCurrent")
        return renderArray(lvm->setMotorCurrent);
    if (key == "setLaggingMax")
        return renderArray(lvm->setLaggingMax);
    if (key == "setTemperatureLimit")
        return renderArray(lvm->setTemperatureLimit);
    if (key == "modeActuatorDisable")
        return renderArray(lvm->modeActuatorDisable);
    if (key == "setTriggerDelay")
        return renderArray(lvm->setTriggerDelay);
    if (key == "actStatus")
        return renderArray(lvm->actStatus);
    if (key == "positionOffset")
        return render(lvm->positionOffset);
    if (key == "positionStepMax")
        return render(lvm->positionStepMax);
    if (key == "highTempHysteresis")
        return render(lvm->highTempHysteresis);
    if (key == "flags")
        return QStringList{render(lvm->lrcBlockCheck),       render(lvm->disableWritePosition),
                           render(lvm->distanceCheckActive), render(lvm->bendingCheckActive),
                           render(lvm->actuatorAutoEnable),  render(lvm->absoluteMeasurement),
                           render(lvm->eStopEnable)}
            .join(QLatin1Char(','));
    if (key == "setWritePosition")
        return renderArray(lvm->setWritePosition);
    if (key == "setUseEncoder")
        return renderArray(lvm->setUseEncoder);
    if (key == "setLvdtModeEnable")
        return renderArray(lvm->setLvdtModeEnable);
    if (key == "setDifferenceMax")
        return renderArray(lvm->setDifferenceMax);
    if (key == "setRotationRange")
        return renderArray(lvm->setRotationRange);
    return QStringLiteral("?") + key;
}

} // namespace

class TestVoithLvmSettingChanges : public QObject {
    Q_OBJECT
private slots:
    void requestedChanges_data();
    void requestedChanges();
    void storedEmptyValues_data();
    void storedEmptyValues();
    void emptyRequestOverAZeroInForce_data();
    void emptyRequestOverAZeroInForce();
    void firmwareFileName();
    void refusalLines_data();
    void refusalLines();
    void guards();
    void refusedCommandLeavesTheRunAlone_data();
    void refusedCommandLeavesTheRunAlone();
    void powerCyclesAcrossReloads();
    void zoneSettingsAcrossZoneCountChange_data();
    void zoneSettingsAcrossZoneCountChange();
    void zoneCountAcrossSystemChange_data();
    void zoneCountAcrossSystemChange();
    void linkedSettingLeftToItsSource_data();
    void linkedSettingLeftToItsSource();
    void linkedSettingWithoutItsSource_data();
    void linkedSettingWithoutItsSource();
};

void TestVoithLvmSettingChanges::requestedChanges_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("prelude");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("memberValue");
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("sources");

    const QVariantMap lvm3;
    const QVariantMap ballValves{{".Setup.ActuatorSystem", 5}};
    const QVariantMap therm{{".Setup.ActuatorSystem", 10}};
    const QVariantMap spray{{".Setup.ActuatorSystem", 9}};
    const QVariantMap wyland{{".Setup.ActuatorSystem", 14}};
    const QVariantMap absolute{{".Setup.AbsoluteMeasurement", true}};
    const QString tens = QStringLiteral("10,10,10,10,10,10,10,10,10,10");

    // Link settings.
    QTest::newRow("poll cycle 499 becomes 5000")
        << lvm3 << ".Link.PollCycle" << QVariantList{} << QVariantList{499} << 0 << "pollCycle"
        << "5000"
        << "5000"
        << "harness,publisher";
    QTest::newRow("poll cycle 30001 becomes 5000")
        << lvm3 << ".Link.PollCycle" << QVariantList{} << QVariantList{30001} << 0 << "pollCycle"
        << "5000"
        << "5000"
        << "harness,publisher";
    QTest::newRow("poll cycle 500 is kept")
        << lvm3 << ".Link.PollCycle" << QVariantList{} << QVariantList{500} << 0 << "pollCycle"
        << "500"
        << "500"
        << "harness";
    // A setting holds one value: a change past it is refused, nothing is added.
    QTest::newRow("poll cycle at index 1 is refused")
        << lvm3 << ".Link.PollCycle" << QVariantList{} << QVariantList{700} << 1 << "pollCycle"
        << "5000"
        << "5000"
        << "refused";
    QTest::newRow("link timeout 60001 becomes 10000")
        << lvm3 << ".Link.Timeout" << QVariantList{} << QVariantList{60001} << 0 << "linkTimeout"
        << "10000"
        << "10000"
        << "harness,publisher";
    // Taken as a whole number of ms, and that number is what the publication then holds.
    QTest::newRow("poll cycle 1000.7 is written back as 1001")
        << lvm3 << ".Link.PollCycle" << QVariantList{} << QVariantList{1000.7} << 0 << "pollCycle"
        << "1001"
        << "1001"
        << "harness,publisher";
    QTest::newRow("link timeout given as a text is written back as a number")
        << lvm3 << ".Link.Timeout" << QVariantList{} << QVariantList{QStringLiteral("2500")} << 0
        << "linkTimeout"
        << "2500"
        << "2500"
        << "harness,publisher";
    // An empty value names no period: the one in force stays, and the publication shows it again.
    QTest::newRow("poll cycle given an empty value keeps the cycle in force")
        << lvm3 << ".Link.PollCycle" << QVariantList{700} << QVariantList{QVariant()} << 0 << "pollCycle"
        << "700"
        << "700"
        << "harness,publisher";
    QTest::newRow("link timeout given an empty int keeps the timeout in force")
        << lvm3 << ".Link.Timeout" << QVariantList{2500} << QVariantList{QVariant(QVariant::Int)} << 0
        << "linkTimeout"
        << "2500"
        << "2500"
        << "harness,publisher";
    // Cut to int it would be 2000.
    QTest::newRow("link timeout beyond int becomes 10000")
        << lvm3 << ".Link.Timeout" << QVariantList{} << QVariantList{4294969296.0} << 0 << "linkTimeout"
        << "10000"
        << "10000"
        << "harness,publisher";

    // Taken at the next load only: what that load would refuse is refused now, and the value it
    // is to take is written back (stored, the refused one would start it as system 3 or 10 zones).
    QTest::newRow("actuator system 16 is refused")
        << therm << ".Setup.ActuatorSystem" << QVariantList{} << QVariantList{16} << 0 << "actuatorSystem"
        << "10"
        << "10"
        << "harness,voithlvm";
    QTest::newRow("actuator system 9.6 is refused")
        << therm << ".Setup.ActuatorSystem" << QVariantList{} << QVariantList{9.6} << 0 << "actuatorSystem"
        << "10"
        << "10"
        << "harness,voithlvm";
    // Qt reads a switch as 1: system 1, a single zone.
    QTest::newRow("actuator system given as a switch is refused")
        << therm << ".Setup.ActuatorSystem" << QVariantList{} << QVariantList{true} << 0 << "actuatorSystem"
        << "10"
        << "10"
        << "harness,voithlvm";
    QTest::newRow("zones given as a switch are refused")
        << lvm3 << ".Setup.NbrZones" << QVariantList{} << QVariantList{true} << 0 << "nbrZones"
        << "10"
        << "10"
        << "harness,voithlvm";
    QTest::newRow("actuator system 12 waits for the next load")
        << therm << ".Setup.ActuatorSystem" << QVariantList{} << QVariantList{12} << 0 << "actuatorSystem"
        << "10"
        << "12"
        << "harness";
    QTest::newRow("253 zones on system 3 are refused")
        << lvm3 << ".Setup.NbrZones" << QVariantList{} << QVariantList{253} << 0 << "nbrZones"
        << "10"
        << "10"
        << "harness,voithlvm";
    QTest::newRow("501 zones on a rack system are refused")
        << spray << ".Setup.NbrZones" << QVariantList{} << QVariantList{501} << 0 << "nbrZones"
        << "10"
        << "10"
        << "harness,voithlvm";
    // The zone count waiting for the next load is checked against the system that load is to
    // take: 300 zones fit a rack system only, and system 3 would start with 10 of them.
    QTest::newRow("system 3 under 300 rack zones is refused")
        << QVariantMap{{".Setup.ActuatorSystem", 9}, {".Setup.NbrZones", 300}} << ".Setup.ActuatorSystem"
        << QVariantList{} << QVariantList{3} << 0 << "actuatorSystem"
        << "9"
        << "9"
        << "harness,voithlvm";
    QTest::newRow("Wyland system under 253 rack zones is refused")
        << QVariantMap{{".Setup.ActuatorSystem", 12}, {".Setup.NbrZones", 253}} << ".Setup.ActuatorSystem"
        << QVariantList{} << QVariantList{14} << 0 << "actuatorSystem"
        << "12"
        << "12"
        << "harness,voithlvm";
    QTest::newRow("system 3 under 252 rack zones waits for the next load")
        << QVariantMap{{".Setup.ActuatorSystem", 9}, {".Setup.NbrZones", 252}} << ".Setup.ActuatorSystem"
        << QVariantList{} << QVariantList{3} << 0 << "actuatorSystem"
        << "9"
        << "3"
        << "harness";
    // A request of more values than the setting holds leaves its first one stored for the next
    // load: that one is checked, and what the next load takes is what later checks go by.
    QTest::newRow("two zone counts at once: the first beyond the rack maximum is refused")
        << spray << ".Setup.NbrZones" << QVariantList{} << QVariantList{600, 5} << 0 << "nbrZones"
        << "10"
        << "10"
        << "harness,voithlvm";
    QTest::newRow("two systems at once: the first out of range is refused")
        << spray << ".Setup.ActuatorSystem" << QVariantList{} << QVariantList{16, 3} << 0 << "actuatorSystem"
        << "9"
        << "9"
        << "harness,voithlvm";
    QTest::newRow("two systems at once: system 3 under 300 rack zones is refused")
        << QVariantMap{{".Setup.ActuatorSystem", 9}, {".Setup.NbrZones", 300}} << ".Setup.ActuatorSystem"
        << QVariantList{} << QVariantList{3, 12} << 0 << "actuatorSystem"
        << "9"
        << "9"
        << "harness,voithlvm";
    QTest::newRow("two zone counts at once: the first is taken")
        << spray << ".Setup.NbrZones" << QVariantList{} << QVariantList{300, 5} << 0 << "nbrZones"
        << "10"
        << "300"
        << "harness";
    QTest::newRow("zones as a text are refused")
        << lvm3 << ".Setup.NbrZones" << QVariantList{} << QVariantList{QStringLiteral("abc")} << 0 << "nbrZones"
        << "10"
        << "10"
        << "harness,voithlvm";

    // Single values.
    QTest::newRow("slope 0.0005 is reset to 100")
        << lvm3 << ".Setup.PositionSlope" << QVariantList{} << QVariantList{0.0005} << 0 << "positionSlope"
        << "100"
        << "100"
        << "harness,publisher";
    QTest::newRow("slope -0.002 is taken")
        << lvm3 << ".Setup.PositionSlope" << QVariantList{} << QVariantList{-0.002} << 0 << "positionSlope"
        << "-0.002"
        << "-0.002"
        << "harness";
    QTest::newRow("slope that is no number keeps the slope in force")
        << lvm3 << ".Setup.PositionSlope" << QVariantList{80.0} << QVariantList{QStringLiteral("abc")} << 0
        << "positionSlope"
        << "80"
        << "80"
        << "harness,voithlvm";
    // Qt reads a switch as 1: a slope, offset or count of retries nobody gave.
    QTest::newRow("slope given as a switch keeps the slope in force")
        << lvm3 << ".Setup.PositionSlope" << QVariantList{80.0} << QVariantList{true} << 0 << "positionSlope"
        << "80"
        << "80"
        << "harness,voithlvm";
    QTest::newRow("offset given as a switch keeps the value")
        << lvm3 << ".Setup.PositionOffset" << QVariantList{} << QVariantList{true} << 0 << "positionOffset"
        << "20"
        << "20"
        << "harness,voithlvm";
    QTest::newRow("retries given as a switch are refused")
        << lvm3 << ".Setup.PositionNbrRetries" << QVariantList{} << QVariantList{true} << 0 << "positionNbrRetries"
        << "5"
        << "5"
        << "harness,voithlvm";
    QTest::newRow("single value at index 1 is refused")
        << lvm3 << ".Setup.PositionSlope" << QVariantList{} << QVariantList{0.0005} << 1 << "positionSlope"
        << "100"
        << "100"
        << "refused";
    QTest::newRow("minimum not below maximum is refused")
        << lvm3 << ".Setup.PositionMinimum" << QVariantList{} << QVariantList{100.0} << 0 << "positionMinimum"
        << "0"
        << "0"
        << "harness,voithlvm";
    QTest::newRow("minimum below maximum is taken")
        << lvm3 << ".Setup.PositionMinimum" << QVariantList{} << QVariantList{50.0} << 0 << "positionMinimum"
        << "50"
        << "50"
        << "harness";
    QTest::newRow("maximum not above minimum is refused")
        << lvm3 << ".Setup.PositionMaximum" << QVariantList{} << QVariantList{-1.0} << 0 << "positionMaximum"
        << "100"
        << "100"
        << "harness,voithlvm";
    QTest::newRow("dead band 0 is refused")
        << lvm3 << ".Setup.PositionDeadBand" << QVariantList{} << QVariantList{0.0} << 0 << "positionDeadBand"
        << "0.1"
        << "0.1"
        << "harness,voithlvm";
    // Qt reads a switch as 1: a dead band of 1 %, a time constant of 1 s, a write position of 1 %
    // and the trigger delay of 60 degrees, none of them asked for.
    QTest::newRow("dead band given as a switch is refused")
        << lvm3 << ".Setup.PositionDeadBand" << QVariantList{} << QVariantList{true} << 0 << "positionDeadBand"
        << "0.1"
        << "0.1"
        << "harness,voithlvm";
    QTest::newRow("time constant given as a switch keeps 600")
        << therm << ".Setup.TimeConstant" << QVariantList{} << QVariantList{true} << 0 << "timeConstant"
        << "600"
        << "600"
        << "harness,voithlvm";
    QTest::newRow("write position given as a switch is refused")
        << lvm3 << ".Set.WritePosition" << QVariantList{} << QVariantList{12.5, true} << 1 << "setWritePosition"
        << "0,12.5,0,0,0,0,0,0,0,0"
        << "0,12.5,0,0,0,0,0,0,0,0"
        << "harness,voithlvm";
    QTest::newRow("delta max -1 is refused") << lvm3 << ".Setup.PositionDeltaMax" << QVariantList{}
                                             << QVariantList{-1.0} << 0 << "positionDeltaMax"
                                             << "10"
                                             << "10"
                                             << "harness,voithlvm";
    QTest::newRow("negative retries are refused") << lvm3 << ".Setup.PositionNbrRetries" << QVariantList{}
                                                  << QVariantList{-1} << 0 << "positionNbrRetries"
                                                  << "5"
                                                  << "5"
                                                  << "harness,voithlvm";
    QTest::newRow("retries 0.4 are refused, not taken as no limit")
        << lvm3 << ".Setup.PositionNbrRetries" << QVariantList{} << QVariantList{0.4} << 0 << "positionNbrRetries"
        << "5"
        << "5"
        << "harness,voithlvm";
    QTest::newRow("retries 0 are taken") << lvm3 << ".Setup.PositionNbrRetries" << QVariantList{}
                                         << QVariantList{0} << 0 << "positionNbrRetries"
                                         << "0"
                                         << "0"
                                         << "harness";
    QTest::newRow("common LVDT slope 0 is refused") << absolute << ".Setup.CommonLvdtSlope" << QVariantList{}
                                                    << QVariantList{0.0} << 0 << "commonLvdtSlope"
                                                    << "1.56"
                                                    << "1.56"
                                                    << "harness,voithlvm";
    QTest::newRow("simulation mode off")
        << lvm3 << ".Setup.SimulationMode" << QVariantList{} << QVariantList{false} << 0 << "simulationMode"
        << "false"
        << "false"
        << "harness";
    QTest::newRow("operation mode 3 while 2 is in use")
        << spray << ".Setup.OperationMode" << QVariantList{2} << QVariantList{3} << 0 << "operationMode"
        << "2"
        << "2"
        << "harness,voithlvm";
    QTest::newRow("operation mode 1.6 keeps mode 1 in use")
        << spray << ".Setup.OperationMode" << QVariantList{} << QVariantList{1.6} << 0 << "operationMode"
        << "1"
        << "1"
        << "harness,voithlvm";
    QTest::newRow("current sense cycles 101 keeps 10")
        << spray << ".Setup.CurrentSenseCycles" << QVariantList{} << QVariantList{101} << 0
        << "currentSenseCycles"
        << "10"
        << "10"
        << "harness,voithlvm";
    QTest::newRow("heating-up time 0 is taken")
        << therm << ".Setup.HeatingUpTime" << QVariantList{} << QVariantList{0} << 0 << "heatingUpTime"
        << "0"
        << "0"
        << "harness";
    QTest::newRow("time constant 3601 keeps 600")
        << therm << ".Setup.TimeConstant" << QVariantList{} << QVariantList{3601} << 0 << "timeConstant"
        << "600"
        << "600"
        << "harness,voithlvm";
    QTest::newRow("supply frequency 60 gives 240 cycles")
        << therm << ".Setup.SupplyFrequency" << QVariantList{} << QVariantList{60} << 0 << "supplyFrequency"
        << "60/240"
        << "60"
        << "harness";
    QTest::newRow("supply frequency 55 falls back to 50 and 250 cycles")
        << therm << ".Setup.SupplyFrequency" << QVariantList{60} << QVariantList{55} << 0 << "supplyFrequency"
        << "50/250"
        << "50"
        << "harness,voithlvm";
    QTest::newRow("power cycles 40 become 250")
        << therm << ".Setup.NbrPowerCycles" << QVariantList{} << QVariantList{40} << 0 << "setSpeed"
        << "250"
        << "40"
        << "harness";

    QTest::newRow("offset taken") << lvm3 << ".Setup.PositionOffset" << QVariantList{} << QVariantList{-5.5}
                                  << 0 << "positionOffset"
                                  << "-5.5"
                                  << "-5.5"
                                  << "harness";
    QTest::newRow("offset that is no number keeps the value")
        << lvm3 << ".Setup.PositionOffset" << QVariantList{} << QVariantList{QStringLiteral("abc")} << 0
        << "positionOffset"
        << "20"
        << "20"
        << "harness,voithlvm";
    QTest::newRow("step max taken") << lvm3 << ".Setup.PositionStepMax" << QVariantList{} << QVariantList{4.5}
                                    << 0 << "positionStepMax"
                                    << "4.5"
                                    << "4.5"
                                    << "harness";
    QTest::newRow("hysteresis taken") << lvm3 << ".Setup.HighTempHysteresis" << QVariantList{}
                                      << QVariantList{0.5} << 0 << "highTempHysteresis"
                                      << "0.5"
                                      << "0.5"
                                      << "harness";
    // The flags in order: LRC, no write position, distance, bending, auto enable, absolute, E-stop.
    QTest::newRow("LRC block check on")
        << lvm3 << ".Setup.LrcBlockCheck" << QVariantList{} << QVariantList{true} << 0 << "flags"
        << "true,false,false,false,true,false,false"
        << "true"
        << "harness";
    QTest::newRow("write position disabled")
        << lvm3 << ".Setup.DisableWritePosition" << QVariantList{} << QVariantList{true} << 0 << "flags"
        << "false,true,false,false,true,false,false"
        << "true"
        << "harness";
    QTest::newRow("distance check on")
        << lvm3 << ".Setup.DistanceCheckActive" << QVariantList{} << QVariantList{true} << 0 << "flags"
        << "false,false,true,false,true,false,false"
        << "true"
        << "harness";
    QTest::newRow("bending check on")
        << lvm3 << ".Setup.BendingCheckActive" << QVariantList{} << QVariantList{true} << 0 << "flags"
        << "false,false,false,true,true,false,false"
        << "true"
        << "harness";
    QTest::newRow("auto enable off") << lvm3 << ".Setup.ActuatorAutoEnable" << QVariantList{}
                                     << QVariantList{false} << 0 << "flags"
                                     << "false,false,false,false,false,false,false"
                                     << "false"
                                     << "harness";
    QTest::newRow("absolute measurement on (next load adds its publications)")
        << lvm3 << ".Setup.AbsoluteMeasurement" << QVariantList{} << QVariantList{true} << 0 << "flags"
        << "false,false,false,false,true,true,false"
        << "true"
        << "harness";
    // NaN would read as false and switch the E-stop off.
    QTest::newRow("E-stop not a number keeps it on")
        << lvm3 << ".Setup.EStopEnable" << QVariantList{true} << QVariantList{qQNaN()} << 0 << "flags"
        << "false,false,false,false,true,false,true"
        << "true"
        << "harness,voithlvm";
    // Qt reads every text but "0" and "false" as true.
    QTest::newRow("E-stop \"off\" is refused")
        << lvm3 << ".Setup.EStopEnable" << QVariantList{} << QVariantList{QStringLiteral("off")} << 0 << "flags"
        << "false,false,false,false,true,false,false"
        << "false"
        << "harness,voithlvm";
    QTest::newRow("simulation mode \"false\" as text is taken")
        << lvm3 << ".Setup.SimulationMode" << QVariantList{} << QVariantList{QStringLiteral("false")} << 0
        << "simulationMode" << "false" << "false" << "harness";
    QTest::newRow("E-stop on") << lvm3 << ".Setup.EStopEnable" << QVariantList{} << QVariantList{1} << 0
                               << "flags"
                               << "false,false,false,false,true,false,true"
                               << "1"
                               << "harness";

    // Per-zone values.
    QTest::newRow("write position") << lvm3 << ".Set.WritePosition" << QVariantList{}
                                    << QVariantList{12.5, "x"} << 1 << "setWritePosition"
                                    << "0,12.5,0,0,0,0,0,0,0,0"
                                    << "0,12.5,0,0,0,0,0,0,0,0"
                                    << "harness,voithlvm";
    QTest::newRow("use encoder off for zone 10")
        << lvm3 << ".Set.UseEncoder" << QVariantList{} << QVariantList{false} << 9 << "setUseEncoder"
        << "true,true,true,true,true,true,true,true,true,false"
        << "true,true,true,true,true,true,true,true,true,false"
        << "harness";
    QTest::newRow("LVDT mode off for zone 1") << absolute << ".Set.LvdtModeEnable" << QVariantList{}
                                              << QVariantList{false} << 0 << "setLvdtModeEnable"
                                              << "false,true,true,true,true,true,true,true,true,true"
                                              << "false,true,true,true,true,true,true,true,true,true"
                                              << "harness";
    QTest::newRow("difference max") << absolute << ".Set.DifferenceMax" << QVariantList{}
                                    << QVariantList{2.5, 3.5} << 8 << "setDifferenceMax"
                                    << "1,1,1,1,1,1,1,1,2.5,3.5"
                                    << "1,1,1,1,1,1,1,1,2.5,3.5"
                                    << "harness";
    QTest::newRow("rotation range on system 5") << ballValves << ".Set.RotationRange" << QVariantList{}
                                                << QVariantList{90, 180} << 0 << "setRotationRange"
                                                << "90,180,0,0,0,0,0,0,0,0"
                                                << "90,180,0,0,0,0,0,0,0,0"
                                                << "harness";
    // The range picks the rotation command: rounded, 89.6 would ask for the 90 degrees.
    QTest::newRow("rotation range that is no whole number is refused")
        << ballValves << ".Set.RotationRange" << QVariantList{} << QVariantList{89.6} << 0 << "setRotationRange"
        << "0,0,0,0,0,0,0,0,0,0"
        << "0,0,0,0,0,0,0,0,0,0"
        << "harness,voithlvm";
    QTest::newRow("address 0 is refused")
        << lvm3 << ".Setup.AddressTable" << QVariantList{} << QVariantList{0} << 0 << "addressTable"
        << "1,2,3,4,5,6,7,8,9,10/1,2,3,4,5,6,7,8,9,10"
        << "1,2,3,4,5,6,7,8,9,10"
        << "harness,voithlvm";
    QTest::newRow("address above the zone count is refused")
        << lvm3 << ".Setup.AddressTable" << QVariantList{} << QVariantList{11} << 3 << "addressTable"
        << "1,2,3,4,5,6,7,8,9,10/1,2,3,4,5,6,7,8,9,10"
        << "1,2,3,4,5,6,7,8,9,10"
        << "harness,voithlvm";
    QTest::newRow("address of another zone is refused")
        << lvm3 << ".Setup.AddressTable" << QVariantList{} << QVariantList{2} << 0 << "addressTable"
        << "1,2,3,4,5,6,7,8,9,10/1,2,3,4,5,6,7,8,9,10"
        << "1,2,3,4,5,6,7,8,9,10"
        << "harness,voithlvm";
    QTest::newRow("two addresses swapped in one request")
        << lvm3 << ".Setup.AddressTable" << QVariantList{} << QVariantList{2, 1} << 0 << "addressTable"
        << "2,1,3,4,5,6,7,8,9,10/2,1,3,4,5,6,7,8,9,10"
        << "2,1,3,4,5,6,7,8,9,10"
        << "harness";
    // Cut to int the first would be 2: the swap would be taken.
    QTest::newRow("address beyond int is refused")
        << lvm3 << ".Setup.AddressTable" << QVariantList{} << QVariantList{QStringLiteral("4294967298"), 1} << 0
        << "addressTable"
        << "1,2,3,4,5,6,7,8,9,10/1,2,3,4,5,6,7,8,9,10"
        << "1,2,3,4,5,6,7,8,9,10"
        << "harness,voithlvm";
    // Rounded, the first would be 2: the swap would be taken.
    QTest::newRow("address that is no whole number is refused")
        << lvm3 << ".Setup.AddressTable" << QVariantList{} << QVariantList{1.6, 1} << 0 << "addressTable"
        << "1,2,3,4,5,6,7,8,9,10/1,2,3,4,5,6,7,8,9,10"
        << "1,2,3,4,5,6,7,8,9,10"
        << "harness,voithlvm";
    // Read by Qt as 1, the second would complete the swap.
    QTest::newRow("address given as a switch is refused")
        << lvm3 << ".Setup.AddressTable" << QVariantList{} << QVariantList{2, true} << 0 << "addressTable"
        << "1,2,3,4,5,6,7,8,9,10/1,2,3,4,5,6,7,8,9,10"
        << "1,2,3,4,5,6,7,8,9,10"
        << "harness,voithlvm";
    QTest::newRow("set position from index 8 with 5 values")
        << QVariantMap{{".Setup.SimulationMode", false}} << ".Set.Position" << QVariantList{}
        << QVariantList{1.0, 2.0, 3.0, 4.0, 5.0} << 8 << "setPosition"
        << "0,0,0,0,0,0,0,0,1,2"
        << "0,0,0,0,0,0,0,0,1,2"
        << "harness";
    QTest::newRow("set position that is no number keeps the setpoint")
        << QVariantMap{{".Setup.SimulationMode", false}} << ".Set.Position" << QVariantList{}
        << QVariantList{QStringLiteral("abc"), 2.0} << 0 << "setPosition"
        << "0,2,0,0,0,0,0,0,0,0"
        << "0,2,0,0,0,0,0,0,0,0"
        << "harness,voithlvm";
    // Qt reads a switch as 1: a setpoint of 1 % nobody gave.
    QTest::newRow("set position given as a switch keeps the setpoint")
        << QVariantMap{{".Setup.SimulationMode", false}} << ".Set.Position" << QVariantList{}
        << QVariantList{true, 2.0} << 0 << "setPosition"
        << "0,2,0,0,0,0,0,0,0,0"
        << "0,2,0,0,0,0,0,0,0,0"
        << "harness,voithlvm";
    QTest::newRow("lagging max that is no number keeps the limit")
        << lvm3 << ".Set.LaggingMax" << QVariantList{} << QVariantList{QStringLiteral("abc")} << 0
        << "setLaggingMax"
        << "0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1"
        << "0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1"
        << "harness,voithlvm";
    QTest::newRow("set speed rounded and limited")
        << lvm3 << ".Set.Speed" << QVariantList{} << QVariantList{250.0, 149.9, 520.0, 560.0, -250.0} << 0
        << "setSpeed"
        << "300,100,500,200,200,200,200,200,200,200"
        << "250,149.9,520,560,-250,200,200,200,200,200"
        << "harness";
    QTest::newRow("set speed beyond int becomes the default")
        << lvm3 << ".Set.Speed" << QVariantList{} << QVariantList{300.0, 1e300, -1e300, 2147483700.0, 4e9} << 0
        << "setSpeed"
        << "300,200,200,200,200,200,200,200,200,200"
        << "300,1e+300,-1e+300,2147483700,4000000000,200,200,200,200,200"
        << "harness";
    QTest::newRow("calibration speed beyond int becomes the default")
        << lvm3 << ".Set.InitSpeed" << QVariantList{} << QVariantList{400.0, 1e300, -3e9} << 0 << "setInitSpeed"
        << "400,200,200,200,200,200,200,200,200,200"
        << "400,1e+300,-3000000000,200,200,200,200,200,200,200"
        << "harness";
    QTest::newRow("calibration speed rounded and limited")
        << lvm3 << ".Set.InitSpeed" << QVariantList{} << QVariantList{250.0, 40.0, QStringLiteral("fast")}
        << 0 << "setInitSpeed"
        << "300,200,200,200,200,200,200,200,200,200"
        << "250,40,200,200,200,200,200,200,200,200"
        << "harness,voithlvm";
    // A value that is no number would be stored and give the default at the next load instead of
    // the value in force: the publication shows the value in force again for that zone.
    QTest::newRow("set speed that is no number keeps the speed")
        << lvm3 << ".Set.Speed" << QVariantList{400.0, 300.0} << QVariantList{QStringLiteral("fast"), 250.0} << 0
        << "setSpeed"
        << "400,300,200,200,200,200,200,200,200,200"
        << "400,250,200,200,200,200,200,200,200,200"
        << "harness,voithlvm";
    QTest::newRow("calibration speed without a value keeps the speed")
        << lvm3 << ".Set.InitSpeed" << QVariantList{400.0} << QVariantList{QVariant()} << 0 << "setInitSpeed"
        << "400,200,200,200,200,200,200,200,200,200"
        << "400,200,200,200,200,200,200,200,200,200"
        << "harness,voithlvm";
    QTest::newRow("motor current that is no number keeps the current")
        << lvm3 << ".Set.MotorCurrent" << QVariantList{100.0, 50.0} << QVariantList{QStringLiteral("half")} << 1
        << "setMotorCurrent"
        << "100,50,100,100,100,100,100,100,100,100"
        << "100,50,100,100,100,100,100,100,100,100"
        << "harness,voithlvm";
    QTest::newRow("power cycles that are no number keep the cycles")
        << therm << ".Setup.NbrPowerCycles" << QVariantList{100} << QVariantList{QStringLiteral("many")} << 0
        << "setSpeed" << "100" << "100" << "harness,voithlvm";
    // Qt reads a switch as 1 and calls that converted: below every speed and current, so the
    // default would replace the value in force although no speed or current was given.
    QTest::newRow("set speed given as a switch keeps the speed")
        << lvm3 << ".Set.Speed" << QVariantList{400.0, 300.0} << QVariantList{true, 250.0} << 0 << "setSpeed"
        << "400,300,200,200,200,200,200,200,200,200"
        << "400,250,200,200,200,200,200,200,200,200"
        << "harness,voithlvm";
    QTest::newRow("calibration speed given as a switch keeps the speed")
        << lvm3 << ".Set.InitSpeed" << QVariantList{400.0} << QVariantList{false} << 0 << "setInitSpeed"
        << "400,200,200,200,200,200,200,200,200,200"
        << "400,200,200,200,200,200,200,200,200,200"
        << "harness,voithlvm";
    QTest::newRow("motor current given as a switch keeps the current")
        << lvm3 << ".Set.MotorCurrent" << QVariantList{100.0, 50.0} << QVariantList{true} << 1
        << "setMotorCurrent"
        << "100,50,100,100,100,100,100,100,100,100"
        << "100,50,100,100,100,100,100,100,100,100"
        << "harness,voithlvm";
    QTest::newRow("power cycles given as a switch keep the cycles")
        << therm << ".Setup.NbrPowerCycles" << QVariantList{100} << QVariantList{true} << 0 << "setSpeed"
        << "100" << "100" << "harness,voithlvm";
    QTest::newRow("motor current outside 10 to 100 becomes 100")
        << lvm3 << ".Set.MotorCurrent" << QVariantList{} << QVariantList{5.0, 50.0, 101.0} << 0
        << "setMotorCurrent"
        << "100,50,100,100,100,100,100,100,100,100"
        << "5,50,101,100,100,100,100,100,100,100"
        << "harness";
    QTest::newRow("negative lagging max is refused")
        << lvm3 << ".Set.LaggingMax" << QVariantList{} << QVariantList{0.5, -0.1} << 0 << "setLaggingMax"
        << "0.5,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1"
        << "0.5,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1"
        << "harness,voithlvm";
    QTest::newRow("temperature limit 0 is refused") << lvm3 << ".Set.TemperatureLimit" << QVariantList{}
                                                    << QVariantList{0.0} << 4 << "setTemperatureLimit"
                                                    << "55,55,55,55,55,55,55,55,55,55"
                                                    << "55,55,55,55,55,55,55,55,55,55"
                                                    << "harness,voithlvm";
    QTest::newRow("disable mode of zone 3") << lvm3 << ".Mode.ActuatorDisable" << QVariantList{}
                                            << QVariantList{true} << 2 << "modeActuatorDisable"
                                            << "false,false,true,false,false,false,false,false,false,false"
                                            << "false,false,true,false,false,false,false,false,false,false"
                                            << "harness";
    // NaN would read as false: the zone would be enabled and could be moved.
    QTest::newRow("disable mode of zone 3 not a number keeps it disabled")
        << lvm3 << ".Mode.ActuatorDisable" << QVariantList{false, false, true} << QVariantList{qQNaN()} << 2
        << "modeActuatorDisable"
        << "false,false,true,false,false,false,false,false,false,false"
        << "false,false,true,false,false,false,false,false,false,false"
        << "harness,voithlvm";
    QTest::newRow("disable mode of zone 3 \"no\" leaves it enabled")
        << lvm3 << ".Mode.ActuatorDisable" << QVariantList{} << QVariantList{QStringLiteral("no")} << 2
        << "modeActuatorDisable"
        << "false,false,false,false,false,false,false,false,false,false"
        << "false,false,false,false,false,false,false,false,false,false"
        << "harness,voithlvm";
    // Left standing, the text would be read at the next load as no value and the zone enabled.
    QTest::newRow("disable mode of zone 3 \"no\" keeps it disabled")
        << lvm3 << ".Mode.ActuatorDisable" << QVariantList{false, false, true} << QVariantList{QStringLiteral("no")}
        << 2 << "modeActuatorDisable"
        << "false,false,true,false,false,false,false,false,false,false"
        << "false,false,true,false,false,false,false,false,false,false"
        << "harness,voithlvm";
    // An empty value of the setting's own type (a peer's empty element, an element its writer
    // never filled) reads as 0 or off in Qt: no value was given, the value in force stays.
    const QVariant noDouble(QVariant::Double);
    const QVariant noBool(QVariant::Bool);
    const QVariant noInt(QVariant::Int);
    QTest::newRow("empty setpoint keeps the setpoint")
        << QVariantMap{{".Setup.SimulationMode", false}} << ".Set.Position" << QVariantList{40.0, 60.0}
        << QVariantList{noDouble} << 1 << "setPosition"
        << "40,60,0,0,0,0,0,0,0,0"
        << "40,60,0,0,0,0,0,0,0,0"
        << "harness,voithlvm";
    QTest::newRow("empty disable mode keeps zone 3 disabled")
        << lvm3 << ".Mode.ActuatorDisable" << QVariantList{false, false, true} << QVariantList{noBool} << 2
        << "modeActuatorDisable"
        << "false,false,true,false,false,false,false,false,false,false"
        << "false,false,true,false,false,false,false,false,false,false"
        << "harness,voithlvm";
    QTest::newRow("empty E-stop keeps it on")
        << lvm3 << ".Setup.EStopEnable" << QVariantList{true} << QVariantList{noBool} << 0 << "flags"
        << "false,false,false,false,true,false,true"
        << "true"
        << "harness,voithlvm";
    QTest::newRow("empty slope keeps the slope in force")
        << lvm3 << ".Setup.PositionSlope" << QVariantList{80.0} << QVariantList{noDouble} << 0 << "positionSlope"
        << "80"
        << "80"
        << "harness,voithlvm";
    QTest::newRow("empty offset keeps the offset")
        << lvm3 << ".Setup.PositionOffset" << QVariantList{-5.5} << QVariantList{noDouble} << 0 << "positionOffset"
        << "-5.5"
        << "-5.5"
        << "harness,voithlvm";
    QTest::newRow("empty retries keep the retries")
        << lvm3 << ".Setup.PositionNbrRetries" << QVariantList{3} << QVariantList{noInt} << 0
        << "positionNbrRetries"
        << "3"
        << "3"
        << "harness,voithlvm";
    QTest::newRow("empty current sense cycles keep the cycles")
        << spray << ".Setup.CurrentSenseCycles" << QVariantList{20} << QVariantList{noInt} << 0
        << "currentSenseCycles"
        << "20"
        << "20"
        << "harness,voithlvm";
    QTest::newRow("empty lagging max keeps the limit")
        << lvm3 << ".Set.LaggingMax" << QVariantList{0.5} << QVariantList{noDouble} << 0 << "setLaggingMax"
        << "0.5,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1"
        << "0.5,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1"
        << "harness,voithlvm";
    QTest::newRow("empty speed keeps the speed")
        << lvm3 << ".Set.Speed" << QVariantList{400.0} << QVariantList{noDouble} << 0 << "setSpeed"
        << "400,200,200,200,200,200,200,200,200,200"
        << "400,200,200,200,200,200,200,200,200,200"
        << "harness,voithlvm";
    QTest::newRow("empty command keeps the initialization")
        << lvm3 << ".Set.Command" << QVariantList{10, 10, 10, 7} << QVariantList{noInt} << 3 << "setCommand"
        << "10,10,10,7,10,10,10,10,10,10"
        << "10,10,10,7,10,10,10,10,10,10"
        << "harness,voithlvm";
    QTest::newRow("trigger delay") << therm << ".Set.TriggerDelay" << QVariantList{} << QVariantList{2, 2}
                                   << 0 << "setTriggerDelay"
                                   << "2,2,0,0,1,1,1,1,2,2"
                                   << "2,2,0,0,1,1,1,1,2,2"
                                   << "harness";
    // 0, 1 and 2 select 0, 60 and 120 degrees: rounded, 0.6 would select 60.
    QTest::newRow("trigger delay that is no whole number is refused")
        << therm << ".Set.TriggerDelay" << QVariantList{} << QVariantList{0.6} << 0 << "setTriggerDelay"
        << "0,0,0,0,1,1,1,1,2,2"
        << "0,0,0,0,1,1,1,1,2,2"
        << "harness,voithlvm";
    // A switch Qt reads as 1: 60 degrees.
    QTest::newRow("trigger delay given as a switch is refused")
        << therm << ".Set.TriggerDelay" << QVariantList{} << QVariantList{true} << 0 << "setTriggerDelay"
        << "0,0,0,0,1,1,1,1,2,2"
        << "0,0,0,0,1,1,1,1,2,2"
        << "harness,voithlvm";

    // Commands.
    QTest::newRow("initialize zone 4 on system 3")
        << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{7} << 3 << "sequencer"
        << "step 6 cursor 1 calibration 1 mode 0"
        << "10,10,10,7,10,10,10,10,10,10"
        << "harness";
    QTest::newRow("initialize zone 4 on system 5")
        << ballValves << ".Set.Command" << QVariantList{} << QVariantList{7} << 3 << "sequencer"
        << "step 6 cursor 1 calibration 0 mode 2"
        << "10,10,10,7,10,10,10,10,10,10"
        << "harness";
    // The ring is still being brought up: the first poll carries the command out.
    QTest::newRow("initialize zone 4 before the first poll")
        << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{7} << 3 << "sequencer before the first poll"
        << "step 0 cursor 0 calibration 1 mode 0"
        << "10,10,10,7,10,10,10,10,10,10"
        << "harness";
    QTest::newRow("operator command 25 is taken")
        << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{25} << 1 << "setCommand"
        << "10,25,10,10,10,10,10,10,10,10"
        << "10,25,10,10,10,10,10,10,10,10"
        << "harness";
    QTest::newRow("sequencer command 43 is refused")
        << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{43} << 1 << "setCommand" << tens << tens
        << "harness,voithlvm";
    QTest::newRow("EEPROM write 52 is refused")
        << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{52} << 0 << "setCommand" << tens << tens
        << "harness,voithlvm";
    QTest::newRow("command 111 is refused") << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{111}
                                            << 0 << "setCommand" << tens << tens << "harness,voithlvm";
    // Cut to int it would be 7, the initialization.
    QTest::newRow("command text beyond int is refused")
        << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{QStringLiteral("4294967303")} << 3
        << "setCommand" << tens << tens << "harness,voithlvm";
    // Rounded by Qt it would be 7, the initialization that drives the actuators to their end.
    QTest::newRow("command 6.6 is refused")
        << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{6.6} << 3 << "sequencer"
        << "step 12 cursor 0 calibration 1 mode 0" << tens << "harness,voithlvm";
    // Qt reads a switch as 1, the positioning.
    QTest::newRow("command given as a switch is refused")
        << lvm3 << ".Set.Command" << QVariantList{} << QVariantList{true} << 1 << "setCommand" << tens << tens
        << "harness,voithlvm";
    QTest::newRow("Wyland command 48 is taken")
        << wyland << ".Set.Command" << QVariantList{} << QVariantList{48} << 0 << "setCommand"
        << "48,0,0,0,0,0,0,0,0,0"
        << "48,0,0,0,0,0,0,0,0,0"
        << "harness";
    QTest::newRow("LVM command 72 is refused on Wyland")
        << wyland << ".Set.Command" << QVariantList{} << QVariantList{72} << 0 << "setCommand"
        << "0,0,0,0,0,0,0,0,0,0"
        << "0,0,0,0,0,0,0,0,0,0"
        << "harness,voithlvm";

    // Zone status from outside.
    QTest::newRow("status 12 into zone 4")
        << lvm3 << ".Act.Status" << QVariantList{} << QVariantList{12} << 3 << "actStatus"
        << "2,2,2,12,2,2,2,2,2,2"
        << "2,2,2,12,2,2,2,2,2,2"
        << "harness";
    QTest::newRow("status 24 is refused")
        << lvm3 << ".Act.Status" << QVariantList{} << QVariantList{24} << 3 << "actStatus"
        << "2,2,2,2,2,2,2,2,2,2"
        << "2,2,2,2,2,2,2,2,2,2"
        << "harness,voithlvm";
    // Qt would read NaN as 0, the watchdog status, and 2^32 + 3 as 3.
    QTest::newRow("status NaN is refused")
        << lvm3 << ".Act.Status" << QVariantList{} << QVariantList{std::numeric_limits<double>::quiet_NaN()} << 3
        << "actStatus"
        << "2,2,2,2,2,2,2,2,2,2"
        << "2,2,2,2,2,2,2,2,2,2"
        << "harness,voithlvm";
    // An empty code (a peer's empty element) would read as 0 as well.
    QTest::newRow("empty status is refused")
        << lvm3 << ".Act.Status" << QVariantList{} << QVariantList{QVariant(QVariant::Int)} << 3 << "actStatus"
        << "2,2,2,2,2,2,2,2,2,2"
        << "2,2,2,2,2,2,2,2,2,2"
        << "harness,voithlvm";
    QTest::newRow("status beyond int is refused")
        << lvm3 << ".Act.Status" << QVariantList{} << QVariantList{4294967299.0} << 3 << "actStatus"
        << "2,2,2,2,2,2,2,2,2,2"
        << "2,2,2,2,2,2,2,2,2,2"
        << "harness,voithlvm";
    // Rounded by Qt it would be 3, the positioning error that disables the zone.
    QTest::newRow("status 2.6 is refused")
        << lvm3 << ".Act.Status" << QVariantList{} << QVariantList{2.6} << 3 << "actStatus"
        << "2,2,2,2,2,2,2,2,2,2"
        << "2,2,2,2,2,2,2,2,2,2"
        << "harness,voithlvm";
    // The publication keeps one status per zone: nothing is added past the last zone.
    QTest::newRow("status beyond the zones is ignored")
        << lvm3 << ".Act.Status" << QVariantList{} << QVariantList{1, 1, 1, 1, 1} << 8 << "actStatus"
        << "2,2,2,2,2,2,2,2,1,1"
        << "2,2,2,2,2,2,2,2,1,1"
        << "harness";
    // Nothing is added past the last zone, and the master's count is shown again at once.
    QTest::newRow("Wyland bus timeouts beyond the zones")
        << wyland << ".Act.BusTimeouts" << QVariantList{} << QVariantList{5, 5, 5} << 9 << "actStatus"
        << "2,2,2,2,2,2,2,2,2,2"
        << "0,0,0,0,0,0,0,0,0,0"
        << "harness,voithlvm";
}

void TestVoithLvmSettingChanges::requestedChanges()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, setting);
    QFETCH(QVariantList, prelude);
    QFETCH(QVariantList, values);
    QFETCH(int, index);
    QFETCH(QString, member);
    QFETCH(QString, memberValue);
    QFETCH(QString, published);
    QFETCH(QString, sources);

    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/s.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin =
        loadWithStored(h, QStringLiteral("S"), db,
                       stored.isEmpty() ? QList<QVariantMap>{} : QList<QVariantMap>{stored}, &id);
    const QString full = QStringLiteral("S.VoithLVM") + setting;
    tarl::BridgePublication* p = nullptr;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { p = lvm->publication(setting); });
    QVERIFY2(p, qPrintable(setting));

    auto request = [&](const QVariantList& list, int at) {
        TarnVArray v;
        for (const QVariant& x : list)
            v.append(x);
        QVERIFY(h.requestUpdate(full, v, at));
    };
    QMutex mutex;
    QStringList seen;
    auto c = connect(
        p, &tarl::Publication::NotifyUpdateSignal, this,
        [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray&, int, int, const QVariant& source) {
            QMutexLocker locker(&mutex);
            seen << source.toString();
        },
        Qt::DirectConnection);
    auto refused = connect(
        p, &tarl::Publication::RequestedUpdateRejected, this,
        [&](const TarnVArray&, int, const QVariant&) {
            QMutexLocker locker(&mutex);
            seen << QStringLiteral("refused");
        },
        Qt::DirectConnection);
    if (!prelude.isEmpty()) {
        request(prelude, 0);
        QTRY_VERIFY_WITH_TIMEOUT((QMutexLocker(&mutex), !seen.isEmpty()), 30000);
        tarl::test::runIn(plugin, [] {});
        QMutexLocker locker(&mutex);
        seen.clear();
    }
    // A command row looks at the sequencer in the middle of a poll; no ring answers here, so it
    // stays where it is put.
    if (member == QLatin1String("sequencer"))
        withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->sequencerStep = 12; });
    request(values, index);
    QTRY_VERIFY_WITH_TIMEOUT((QMutexLocker(&mutex), !seen.isEmpty()), 30000);
    tarl::test::runIn(plugin, [] {});
    tarl::test::runIn(plugin, [] {});
    disconnect(c);
    disconnect(refused);

    QString state;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { state = memberOf(lvm, member); });
    QCOMPARE(state, memberValue);
    QCOMPARE(valuesOf(plugin, setting), published);
    QMutexLocker locker(&mutex);
    QCOMPARE(seen.join(QLatin1Char(',')), sources);
    locker.unlock();
    h.unload(id);
}

// A stored NULL (an installer's edit, an older store's NaN) is read back as an empty value of the
// setting's type: the link starts with its default there, and the publication shows and keeps it.
void TestVoithLvmSettingChanges::storedEmptyValues_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("memberValue");

    const QVariant noDouble(QVariant::Double);
    const QVariant noBool(QVariant::Bool);
    const QVariant noInt(QVariant::Int);
    QTest::newRow("offset") << QVariantMap{{".Setup.PositionOffset", noDouble}} << ".Setup.PositionOffset"
                            << "positionOffset"
                            << "20";
    QTest::newRow("auto enable") << QVariantMap{{".Setup.ActuatorAutoEnable", noBool}}
                                 << ".Setup.ActuatorAutoEnable" << "flags"
                                 << "false,false,false,false,true,false,false";
    QTest::newRow("current sense cycles")
        << QVariantMap{{".Setup.ActuatorSystem", 9}, {".Setup.CurrentSenseCycles", noInt}}
        << ".Setup.CurrentSenseCycles" << "currentSenseCycles"
        << "10";
    QTest::newRow("supply frequency")
        << QVariantMap{{".Setup.ActuatorSystem", 10}, {".Setup.SupplyFrequency", noInt}}
        << ".Setup.SupplyFrequency" << "supplyFrequency"
        << "50/250";
    QTest::newRow("use encoder of zone 2")
        << QVariantMap{{".Set.UseEncoder", QVariantList{false, noBool, false, false, false, false, false, false,
                                                        false, false}}}
        << ".Set.UseEncoder" << "setUseEncoder"
        << "false,true,false,false,false,false,false,false,false,false";
    QTest::newRow("lagging max of zone 1")
        << QVariantMap{{".Set.LaggingMax", QVariantList{noDouble, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3}}}
        << ".Set.LaggingMax" << "setLaggingMax"
        << "0.1,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3";
}

void TestVoithLvmSettingChanges::storedEmptyValues()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, setting);
    QFETCH(QString, member);
    QFETCH(QString, memberValue);

    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/s.voithlvm.db");
    tarl::PLUGINID id = -1;
    // The system first, so that the setting exists when its row is stored.
    QList<QVariantMap> rounds;
    if (stored.contains(QStringLiteral(".Setup.ActuatorSystem")))
        rounds << QVariantMap{{QStringLiteral(".Setup.ActuatorSystem"), stored.value(".Setup.ActuatorSystem")}};
    rounds << stored;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("S"), db, rounds, &id);

    QString state;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { state = memberOf(lvm, member); });
    QCOMPARE(state, memberValue);
    // The publication holds the value in force, never the empty one it was stored with.
    const QString published = valuesOf(plugin, setting);
    QVERIFY2(!published.split(QLatin1Char(',')).contains(QString()), qPrintable(published));
    h.unload(id);

    // And that is what the next load finds.
    StoredSettings after(db);
    for (const QVariant& v : after.last(setting))
        QVERIFY2(!v.isNull(), qPrintable(setting));
}

// An empty request over a value in force that Qt reads as the same (0, 0.0, false): the
// publication shows the value in force again, so that the store keeps it and the next load
// runs with it rather than the setting's default.
void TestVoithLvmSettingChanges::emptyRequestOverAZeroInForce_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("inForce");
    QTest::addColumn<QVariant>("empty");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("memberValue");

    const QVariantMap lvm3{{".Setup.ActuatorSystem", 3}};
    QTest::newRow("offset 0") << lvm3 << ".Setup.PositionOffset" << QVariantList{0.0} << QVariant(QVariant::Double)
                              << 0 << "positionOffset"
                              << "0";
    QTest::newRow("auto enable off") << lvm3 << ".Setup.ActuatorAutoEnable" << QVariantList{false}
                                     << QVariant(QVariant::Bool) << 0 << "flags"
                                     << "false,false,false,false,false,false,false";
    QTest::newRow("current sense cycles 0")
        << QVariantMap{{".Setup.ActuatorSystem", 9}} << ".Setup.CurrentSenseCycles" << QVariantList{0}
        << QVariant(QVariant::Int) << 0 << "currentSenseCycles"
        << "0";
    // Read as 0 that is a frequency other than 50 and 60, which gives 50 and the power cycles of
    // 50 Hz on a 60 Hz supply, though no frequency was given.
    QTest::newRow("supply frequency 60")
        << QVariantMap{{".Setup.ActuatorSystem", 10}} << ".Setup.SupplyFrequency" << QVariantList{60}
        << QVariant(QVariant::Int) << 0 << "supplyFrequency"
        << "60/240";
    QTest::newRow("encoder of zone 2 not used")
        << lvm3 << ".Set.UseEncoder" << QVariantList{true, false} << QVariant(QVariant::Bool) << 1
        << "setUseEncoder"
        << "true,false,true,true,true,true,true,true,true,true";
    // Settings whose value in force is never 0: an empty request there must not be stored either.
    QTest::newRow("poll cycle 700") << lvm3 << ".Link.PollCycle" << QVariantList{700} << QVariant(QVariant::Int)
                                    << 0 << "pollCycle"
                                    << "700";
    QTest::newRow("link timeout 2500") << lvm3 << ".Link.Timeout" << QVariantList{2500} << QVariant() << 0
                                       << "linkTimeout"
                                       << "2500";
    QTest::newRow("actuator system 1")
        << QVariantMap{{".Setup.ActuatorSystem", 1}} << ".Setup.ActuatorSystem" << QVariantList{1}
        << QVariant(QVariant::Int) << 0 << "actuatorSystem"
        << "1";
    QTest::newRow("zone count 12") << QVariantMap{{".Setup.NbrZones", 12}} << ".Setup.NbrZones" << QVariantList{12}
                                   << QVariant() << 0 << "nbrZones"
                                   << "12";
}

void TestVoithLvmSettingChanges::emptyRequestOverAZeroInForce()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, setting);
    QFETCH(QVariantList, inForce);
    QFETCH(QVariant, empty);
    QFETCH(int, index);
    QFETCH(QString, member);
    QFETCH(QString, memberValue);

    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/z.voithlvm.db");
    const QString full = QStringLiteral("Z.VoithLVM") + setting;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("Z"), db, {stored}, &id);
    QVERIFY(h.requestUpdate(full, TarnVArray(inForce.begin(), inForce.end()), 0));
    QTRY_COMPARE_WITH_TIMEOUT(
        [&] {
            QString state;
            withInstance(plugin, [&](VoithLvmInstance* lvm) { state = memberOf(lvm, member); });
            return state;
        }(),
        memberValue, 30000);

    // The empty request is carried out once the marker requested after it has reached the link.
    QVERIFY(h.requestUpdate(full, TarnVArray{empty}, index));
    QVERIFY(h.requestUpdate(QStringLiteral("Z.VoithLVM.Setup.PositionDeltaMax"), TarnVArray{7.5}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool marked = false;
            withInstance(plugin, [&](VoithLvmInstance* lvm) { marked = lvm->positionDeltaMax == 7.5; });
            return marked;
        }(),
        30000);
    tarl::test::runIn(plugin, [] {});
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        QCOMPARE(memberOf(lvm, member), memberValue);
        TarnVArray shown;
        lvm->publication(setting)->RequestData(shown, 0, 0);
        for (const QVariant& v : shown)
            QVERIFY2(!v.isNull(), qPrintable(render(shown)));
    });
    h.unload(id);

    plugin = loadLink(h, QStringLiteral("Z"), db, &id);
    QVERIFY(plugin);
    withInstance(plugin, [&](VoithLvmInstance* lvm) { QCOMPARE(memberOf(lvm, member), memberValue); });
    h.unload(id);
}

void TestVoithLvmSettingChanges::refusalLines_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("line");

    QTest::newRow("address") << QVariantMap() << ".Setup.AddressTable" << QVariantList{QStringLiteral("%3")} << 3
                             << "address %3 of actuator #4 refused: not a whole number from 1 to 10";
    QTest::newRow("command") << QVariantMap() << ".Set.Command" << QVariantList{QStringLiteral("%2")} << 3
                             << "command %2 for actuator #4 refused: not an operator command";
    QTest::newRow("zone count") << QVariantMap() << ".Setup.NbrZones" << QVariantList{QStringLiteral("%1")} << 0
                                << "Voith LVM actuator: .Setup.NbrZones %1 refused, 10 is taken at the next load";
    QVariantList addresses{QStringLiteral("%2")};
    for (int z = 2; z <= 10; ++z)
        addresses << z;
    QTest::newRow("stored address") << QVariantMap{{QStringLiteral(".Setup.AddressTable"), addresses}} << QString()
                                    << QVariantList{} << 0
                                    << "stored address %2 of actuator #1 refused, default address 1 used";
}

// A refused value is named as it was written, also when it holds a place marker.
void TestVoithLvmSettingChanges::refusalLines()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, setting);
    QFETCH(QVariantList, values);
    QFETCH(int, index);
    QFETCH(QString, line);

    PlatformHarness h;
    TraceCapture traces;
    TraceCapture::clear();
    tarl::PLUGINID id = -1;
    loadWithStored(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"),
                   stored.isEmpty() ? QList<QVariantMap>{} : QList<QVariantMap>{stored}, &id);
    if (!setting.isEmpty())
        QVERIFY(h.requestUpdate(QStringLiteral("R.VoithLVM") + setting, TarnVArray(values.begin(), values.end()),
                                index));
    const QString said = line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("refused")).filter(said).isEmpty(), 30000);
    const QStringList lines = TraceCapture::with(QStringLiteral("refused")).filter(said);
    QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
    h.unload(id);
}

void TestVoithLvmSettingChanges::firmwareFileName()
{
    PlatformHarness h;
    VoithLvm* plugin = loadLink(h, QStringLiteral("F"), h.tempPath() + QStringLiteral("/f.voithlvm.db"));
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->firmwareStep = 5; });
    auto settle = [&] {
        tarl::test::runIn(plugin, [] {});
        tarl::test::runIn(plugin, [] {});
    };
    auto step = [&] {
        int s = 0;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { s = lvm->firmwareStep; });
        return s;
    };
    QVERIFY(h.requestUpdate(QStringLiteral("F.VoithLVM.Setup.FirmwareFileName"),
                            TarnVArray{QStringLiteral("firmware.bin")}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.FirmwareFileName"), QStringLiteral("firmware.bin"),
                              30000);
    settle();
    QCOMPARE(step(), 5);
    QVERIFY(h.requestUpdate(QStringLiteral("F.VoithLVM.Setup.FirmwareFileName"),
                            TarnVArray{QStringLiteral("v2.bin")}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(step(), 1, 30000);
    withInstance(plugin,
                 [](VoithLvmInstance* lvm) { QCOMPARE(lvm->firmwareFileName, QStringLiteral("v2.bin")); });
}

void TestVoithLvmSettingChanges::guards()
{
    // Called directly: a single value only at index 0 with a value, a zone array from index 0 on
    // with a value; anything else changes nothing.
    PlatformHarness h;
    VoithLvm* plugin = loadLink(h, QStringLiteral("G"), h.tempPath() + QStringLiteral("/g.voithlvm.db"));
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        lvm->UpdateSetupPositionSlope(TarnVArray{5.0}, 1);
        lvm->UpdateSetupPositionSlope(TarnVArray{}, 0);
        lvm->UpdateSetupOperationMode(TarnVArray{2}, -1);
        lvm->UpdateSetPosition(TarnVArray{5.0}, -1);
        lvm->UpdateSetPosition(TarnVArray{}, 0);
        lvm->UpdateSetCommand(TarnVArray{7}, -1);
        lvm->UpdateSetPosition(TarnVArray{5.0}, 10);
        lvm->UpdateActStatus(TarnVArray{3}, -1);
        lvm->UpdateLinkPollCycle(TarnVArray{700}, -1);
        QCOMPARE(lvm->positionSlope, 100.0);
        QCOMPARE(lvm->operationMode, 1);
        QCOMPARE(lvm->sequencerStep, 0);
        QCOMPARE(lvm->setCommand[0], 10);
        QCOMPARE(lvm->actStatus[0], 2);
        QCOMPARE(lvm->pollCycle, 5000);
        // The shorter forms are the full one with index 0.
        lvm->UpdateSetupPositionSlope(TarnVArray{50.0});
        QCOMPARE(lvm->positionSlope, 50.0);
    });
}

void TestVoithLvmSettingChanges::refusedCommandLeavesTheRunAlone_data()
{
    QTest::addColumn<QVariant>("refused");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("empty value") << QVariant(QVariant::Int);
    QTest::newRow("fraction") << QVariant(6.6);
    QTest::newRow("sequencer command") << QVariant(43);
}

// An initialization stays in ".Set.Command" while the configuration run it started goes on. A
// request for that zone that is refused gave no command: the run is not started over.
void TestVoithLvmSettingChanges::refusedCommandLeavesTheRunAlone()
{
    QFETCH(QVariant, refused);
    PlatformHarness h;
    VoithLvm* plugin = loadLink(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"));
    // In the middle of a poll (no ring answers here, so the sequencer stays there).
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->sequencerStep = 12; });
    QVERIFY(h.requestUpdate(QStringLiteral("R.VoithLVM.Set.Command"), TarnVArray{7}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Command").section(QLatin1Char(','), 3, 3), QStringLiteral("7"),
                              30000);
    tarl::test::runIn(plugin, [] {});
    // The run has gone on past its start.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->sequencerStep, 6);
        lvm->sequencerStep = 8;
        lvm->zoneCursor = 4;
    });
    QVERIFY(h.requestUpdate(QStringLiteral("R.VoithLVM.Set.Command"), TarnVArray{refused}, 3));
    // A command taken after the refused request was carried out.
    QVERIFY(h.requestUpdate(QStringLiteral("R.VoithLVM.Set.Command"), TarnVArray{25}, 5));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Command").section(QLatin1Char(','), 5, 5), QStringLiteral("25"),
                              30000);
    tarl::test::runIn(plugin, [] {});
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->sequencerStep, 8);
        QCOMPARE(lvm->zoneCursor, 4);
    });
}

// The supply frequency and the power cycles an operator chose under it are read back as chosen
// at every load, although the cycles are read first; a change of the frequency while running
// still gives every zone that frequency's cycles.
void TestVoithLvmSettingChanges::powerCyclesAcrossReloads()
{
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/c.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("C"), db, {{{".Setup.ActuatorSystem", 10}}}, &id);
    auto inForce = [&] {
        QString state;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { state = memberOf(lvm, QStringLiteral("supplyFrequency")); });
        return state;
    };
    QCOMPARE(inForce(), QStringLiteral("50/250"));
    QVERIFY(h.requestUpdate(QStringLiteral("C.VoithLVM.Setup.SupplyFrequency"), TarnVArray{60}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.NbrPowerCycles"), QStringLiteral("240"), 30000);
    QVERIFY(h.requestUpdate(QStringLiteral("C.VoithLVM.Setup.NbrPowerCycles"), TarnVArray{100}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(inForce(), QStringLiteral("60/100"), 30000);

    for (int load = 0; load < 2; ++load) {
        h.unload(id);
        plugin = loadLink(h, QStringLiteral("C"), db, &id);
        QCOMPARE(inForce(), QStringLiteral("60/100"));
        QCOMPARE(valuesOf(plugin, ".Setup.NbrPowerCycles"), QStringLiteral("100"));
        QCOMPARE(valuesOf(plugin, ".Setup.SupplyFrequency"), QStringLiteral("60"));
    }

    QVERIFY(h.requestUpdate(QStringLiteral("C.VoithLVM.Setup.SupplyFrequency"), TarnVArray{50}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.NbrPowerCycles"), QStringLiteral("250"), 30000);
    QCOMPARE(inForce(), QStringLiteral("50/250"));
    h.unload(id);
    plugin = loadLink(h, QStringLiteral("C"), db, &id);
    QCOMPARE(inForce(), QStringLiteral("50/250"));
    h.unload(id);
}

// A zone count taken for a rack system, then a change to a system that cannot serve that many
// zones: the next load would have fallen back to 10 zones without a word. The system change is
// refused until the count fits, and what is stored is what the next loads take.
void TestVoithLvmSettingChanges::zoneCountAcrossSystemChange_data()
{
    QTest::addColumn<QVariantList>("zones");
    QTest::newRow("one count") << QVariantList{300};
    // The setting keeps the first of the two.
    QTest::newRow("two counts at once") << QVariantList{300, 5};
}

void TestVoithLvmSettingChanges::zoneCountAcrossSystemChange()
{
    QFETCH(QVariantList, zones);
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/z.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("Z"), db, {{{".Setup.ActuatorSystem", 9}}}, &id);
    auto inForce = [&] {
        QString state;
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            state = memberOf(lvm, QStringLiteral("actuatorSystem")) + QLatin1Char('/') +
                    memberOf(lvm, QStringLiteral("nbrZones"));
        });
        return state;
    };
    auto stated = [&] {
        return valuesOf(plugin, ".Setup.ActuatorSystem") + QLatin1Char('/') + valuesOf(plugin, ".Setup.NbrZones");
    };
    QCOMPARE(inForce(), QStringLiteral("9/10"));
    {
        TarnVArray v;
        for (const QVariant& x : zones)
            v.append(x);
        QVERIFY(h.requestUpdate(QStringLiteral("Z.VoithLVM.Setup.NbrZones"), v, 0));
    }
    QTRY_COMPARE_WITH_TIMEOUT(stated(), QStringLiteral("9/300"), 30000);
    {
        tarl::BridgePublication* system = nullptr;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { system = lvm->publication(".Setup.ActuatorSystem"); });
        QVERIFY(system);
        QMutex mutex;
        QStringList seen;
        auto c = connect(
            system, &tarl::Publication::NotifyUpdateSignal, this,
            [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray&, int, int, const QVariant& source) {
                QMutexLocker locker(&mutex);
                seen << source.toString();
            },
            Qt::DirectConnection);
        QVERIFY(h.requestUpdate(QStringLiteral("Z.VoithLVM.Setup.ActuatorSystem"), TarnVArray{3}, 0));
        // The request shows for a moment before the refusal writes the system back.
        QTRY_VERIFY_WITH_TIMEOUT((QMutexLocker(&mutex), seen.contains(QStringLiteral("voithlvm"))), 30000);
        disconnect(c);
    }
    tarl::test::runIn(plugin, [] {});
    QCOMPARE(stated(), QStringLiteral("9/300"));

    h.unload(id);
    plugin = loadLink(h, QStringLiteral("Z"), db, &id);
    QCOMPARE(inForce(), QStringLiteral("9/300"));
    QCOMPARE(stated(), QStringLiteral("9/300"));

    // With the count cut to what system 3 serves first, the change is taken.
    QVERIFY(h.requestUpdate(QStringLiteral("Z.VoithLVM.Setup.NbrZones"), TarnVArray{200}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(stated(), QStringLiteral("9/200"), 30000);
    QVERIFY(h.requestUpdate(QStringLiteral("Z.VoithLVM.Setup.ActuatorSystem"), TarnVArray{3}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(stated(), QStringLiteral("3/200"), 30000);
    tarl::test::runIn(plugin, [] {});
    QCOMPARE(stated(), QStringLiteral("3/200"));
    h.unload(id);
    plugin = loadLink(h, QStringLiteral("Z"), db, &id);
    QCOMPARE(inForce(), QStringLiteral("3/200"));
    QCOMPARE(stated(), QStringLiteral("3/200"));
    h.unload(id);
}

void TestVoithLvmSettingChanges::linkedSettingLeftToItsSource_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("accepted");
    QTest::addColumn<QVariant>("refused");

    QTest::newRow("single setting") << QVariantMap() << ".Setup.PositionDeadBand" << int(QVariant::Double) << QVariant(2.5)
                                    << QVariant(-1.0);
    QTest::newRow("whole-number setting") << QVariantMap{{".Setup.ActuatorSystem", 10}} << ".Setup.HeatingUpTime" << int(QVariant::Int) << QVariant(20)
                                          << QVariant(101);
    QTest::newRow("position slope reset") << QVariantMap() << ".Setup.PositionSlope" << int(QVariant::Double) << QVariant(80.0)
                                          << QVariant(0.0);
    QTest::newRow("per-zone setting") << QVariantMap() << ".Set.LaggingMax" << int(QVariant::Double) << QVariant(3.0)
                                      << QVariant(-2.0);
    QTest::newRow("poll cycle") << QVariantMap() << ".Link.PollCycle" << int(QVariant::Int) << QVariant(600)
                                << QVariant(100);
    QTest::newRow("link time-out") << QVariantMap() << ".Link.Timeout" << int(QVariant::Int) << QVariant(2000)
                                   << QVariant(999);
    QTest::newRow("actuator system") << QVariantMap{{".Setup.ActuatorSystem", 10}} << ".Setup.ActuatorSystem"
                                     << int(QVariant::Int) << QVariant(10) << QVariant(16);
}

// A setting that an installer linked to another plug-in's publication follows that source. A
// value the link refuses is left there: writing the value in force back would send it on to the
// source, over the value the source holds.
void TestVoithLvmSettingChanges::linkedSettingLeftToItsSource()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, setting);
    QFETCH(int, sourceType);
    QFETCH(QVariant, accepted);
    QFETCH(QVariant, refused);

    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/l.voithlvm.db");
    tarl::PLUGINID id = -1;
    loadWithStored(h, QStringLiteral("L"), db, stored.isEmpty() ? QList<QVariantMap>{} : QList<QVariantMap>{stored},
                   &id);
    h.unload(id);
    QVERIFY(tarl::test::linkRow(db, setting, QStringLiteral("machine.Value")));

    tarl::PLUGINID machineId = -1;
    auto* machine =
        tarl::test::startLinkSource(h, QStringLiteral("machine"), sourceType, accepted, &machineId);
    VoithLvm* plugin = loadLink(h, QStringLiteral("L"), db, &id);
    const QString first = accepted.toString();
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, setting).section(QLatin1Char(','), 0, 0), first, 30000);

    machine->publishValues(QStringLiteral(".Value"), {refused});
    // The source's value stands in the linked setting as the source holds it.
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, setting).section(QLatin1Char(','), 0, 0), refused.toString(),
                              30000);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, refused);
    QVERIFY2(written.isEmpty(), qPrintable(written));

    h.unload(id);
    h.unload(machineId);
}

void TestVoithLvmSettingChanges::linkedSettingWithoutItsSource_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("refused");
    QTest::addColumn<QString>("inForce");

    const QString absent = QStringLiteral("absent.Value");
    QTest::newRow("single setting") << QVariantMap() << absent << ".Setup.PositionDeadBand" << QVariant(-1.0)
                                    << "0.1";
    const QVariantMap therm{{".Setup.ActuatorSystem", 10}};
    QTest::newRow("mode setting") << therm << absent << ".Setup.OperationMode" << QVariant(3) << "1";
    QTest::newRow("supply frequency") << therm << absent << ".Setup.SupplyFrequency" << QVariant(55) << "50";
    QTest::newRow("actuator system") << therm << absent << ".Setup.ActuatorSystem" << QVariant(16) << "10";
    // A number is no address and port (the decimal form of the loopback address here).
    QTest::newRow("link settings") << QVariantMap() << absent << ".Link.Settings" << QVariant(2130706433)
                                   << "127.0.0.1:7";
    QTest::newRow("position slope reset") << QVariantMap() << absent << ".Setup.PositionSlope" << QVariant(0.0)
                                          << "100";
    QTest::newRow("per-zone setting") << QVariantMap() << absent << ".Set.LaggingMax" << QVariant(-2.0)
                                      << QStringLiteral("0.1,").repeated(9) + QStringLiteral("0.1");
    // The link names the plug-in's own publication, which the link itself does not follow.
    QTest::newRow("linked to itself") << QVariantMap() << "L2.VoithLVM.Setup.PositionDeadBand"
                                      << ".Setup.PositionDeadBand" << QVariant(-1.0) << "0.1";
}

// A setting linked to a source that is not there (or to a publication of the link itself) sends
// nothing on to a source: a refused value must not stand in it, where the next load would read
// it, but show the value in force again.
void TestVoithLvmSettingChanges::linkedSettingWithoutItsSource()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, link);
    QFETCH(QString, setting);
    QFETCH(QVariant, refused);
    QFETCH(QString, inForce);

    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/l2.voithlvm.db");
    tarl::PLUGINID id = -1;
    loadWithStored(h, QStringLiteral("L2"), db, stored.isEmpty() ? QList<QVariantMap>{} : QList<QVariantMap>{stored},
                   &id);
    h.unload(id);
    QVERIFY(tarl::test::linkRow(db, setting, link));
    VoithLvm* plugin = loadLink(h, QStringLiteral("L2"), db, &id);

    tarl::BridgePublication* p = nullptr;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { p = lvm->publication(setting); });
    QVERIFY(p);
    QSignalSpy completed(p, &tarl::Publication::RequestedUpdateCompleted);
    TarnVArray request;
    for (int i = 0; i < (setting.startsWith(QLatin1String(".Set.")) ? 10 : 1); ++i)
        request.append(refused);
    QVERIFY(h.requestUpdate(QStringLiteral("L2.VoithLVM") + setting, request, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty(), 30000);
    // The slot runs in the plug-in's thread after the request was taken.
    tarl::test::runIn(plugin, [] {});
    tarl::test::runIn(plugin, [] {});
    QCOMPARE(valuesOf(plugin, setting), inForce);
    h.unload(id);
}

void TestVoithLvmSettingChanges::zoneSettingsAcrossZoneCountChange_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("4 zones grow to 8") << 4 << 8;
    QTest::newRow("8 zones shrink to 4") << 8 << 4;
}

// Per-zone settings stored under one zone count, the link loaded again with another: every
// per-zone setting then has the new count of elements, and what the link runs with is what its
// publications show (no element left over from the stored shape, none missing).
void TestVoithLvmSettingChanges::zoneSettingsAcrossZoneCountChange()
{
    QFETCH(int, before);
    QFETCH(int, after);
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/c.voithlvm.db");
    auto filled = [](int n, const QVariant& v) {
        QVariantList out;
        for (int i = 0; i < n; ++i)
            out << v;
        return out;
    };
    QVariantList reversed;
    for (int i = before; i >= 1; --i)
        reversed << i;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("C"), db,
                                      {{{".Setup.NbrZones", before}},
                                       {{".Setup.SimulationMode", false},
                                        {".Setup.AddressTable", reversed},
                                        {".Set.Speed", filled(before, 300)},
                                        {".Set.InitSpeed", filled(before, 400)},
                                        {".Set.MotorCurrent", filled(before, 50.0)},
                                        {".Set.LaggingMax", filled(before, 0.5)},
                                        {".Set.TemperatureLimit", filled(before, 40.0)},
                                        {".Set.UseEncoder", filled(before, false)},
                                        {".Set.Position", filled(before, 33.0)},
                                        {".Mode.ActuatorDisable", filled(before, true)}}},
                                      &id);
    QCOMPARE(valuesOf(plugin, ".Set.Speed"), renderArray(QVector<int>(before, 300)));
    QCOMPARE(valuesOf(plugin, ".Setup.AddressTable"), render(TarnVArray(reversed.begin(), reversed.end())));
    h.unload(id);
    {
        StoredSettings stored(db);
        QVERIFY(stored.store(QStringLiteral(".Setup.NbrZones"), {after}));
    }
    plugin = loadLink(h, QStringLiteral("C"), db, &id);
    const QStringList names{".Setup.AddressTable", ".Set.Speed",           ".Set.InitSpeed",
                            ".Set.MotorCurrent",   ".Set.LaggingMax",      ".Set.TemperatureLimit",
                            ".Set.UseEncoder",     ".Set.Position",        ".Mode.ActuatorDisable",
                            ".Set.Command"};
    QMap<QString, QString> held;
    for (const QString& name : names)
        held[name] = valuesOf(plugin, name);
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->nbrZones, after);
        const QMap<QString, QString> inForce{{".Setup.AddressTable", renderArray(lvm->addressTable)},
                                             {".Set.Speed", renderArray(lvm->setSpeed)},
                                             {".Set.InitSpeed", renderArray(lvm->setInitSpeed)},
                                             {".Set.MotorCurrent", renderArray(lvm->setMotorCurrent)},
                                             {".Set.LaggingMax", renderArray(lvm->setLaggingMax)},
                                             {".Set.TemperatureLimit", renderArray(lvm->setTemperatureLimit)},
                                             {".Set.UseEncoder", renderArray(lvm->setUseEncoder)},
                                             {".Set.Position", renderArray(lvm->setPosition)},
                                             {".Mode.ActuatorDisable", renderArray(lvm->modeActuatorDisable)},
                                             {".Set.Command", renderArray(lvm->setCommand)}};
        for (const QString& name : names) {
            QCOMPARE(held[name].split(QLatin1Char(',')).size(), after);
            QCOMPARE(inForce[name], held[name]);
        }
        // Every address is some zone's, and the inverse table names it.
        for (int k = 0; k < after; ++k) {
            const int a = lvm->addressTable[k];
            QVERIFY(a >= 1 && a <= after);
            QCOMPARE(lvm->zoneOfAddress[a - 1], k + 1);
        }
    });
    h.unload(id);
}

QTEST_MAIN(TestVoithLvmSettingChanges)
#include "tst_voithlvmsettingchanges.moc"
