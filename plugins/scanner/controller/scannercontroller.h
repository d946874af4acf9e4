#pragma once

// The controller of an Indev scanning gauge. It never touches the hardware: the I/O plug-in loaded
// under the same instance name publishes the contacts, the detector voltages and the encoder
// count, and the controller commands drive speed, drive power, direction and the basis-weight
// shutter by requested updates of that plug-in's publications, sent only when the requested value
// differs from the one held. It runs the scan state machine (scannercontroller_states.cpp), turns
// positions into databoxes and readings into profiles (scannercontroller_profiles.cpp), and keeps
// its settings as stored publications of its own database.
//
// The states live only in their publications: every decision reads them, so a state that another
// plug-in or a window requests takes effect as if the controller had written it.
//
// Threads: everything runs in the plug-in's own thread: Load, Unload, the slots, the 1 s timer and
// the single-shot timers. The subscriptions deliver the I/O plug-in's updates queued into it; the
// settings' signals come from publications that belong to it. No lock of its own: held values are
// read under the subscriptions' and publications' own locks.

#include "basisweighttable.h"
#include "moistureconstants.h"
#include "time/monotonicclock.h"
#include "plugininterface.h"
#include "publicationreach.h"
#include "smartprofile.h"

#include <QPointer>
#include <QLoggingCategory>

#include <functional>

class QTimer;

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcScannerController)

class BeamDistAlgo;
class SQLPublication;
class StaticSubscription;

class ScannerController : public PluginInterface, public CurrentDataboxSource {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    enum MajorState {
        Crash = 0,
        Dumb = 1,
        Smart = 2,
        OffSheet = 4,
        StdzGoingScan = 5,
        StdzGoingOffSheet = 6,
        Scanning = 7,
        Stdz = 8,
        SinglePoint = 9,
        Sample = 10,
        // What a held state that is no whole number reads as: none of the states above.
        NoState = -1
    };
    enum MinorBit { HardwareDisabled = 1, PresetActive = 2 };

    // The publications, in the order Load creates them.
    enum Pub {
        TacResolution,
        NbrDataBoxes,
        ReverseDataBoxes,
        DistanceA,
        DistanceB,
        OffSheetPosition,
        StandardizePosition,
        StandardizationIntervalMinutes,
        StandardizationTimeSeconds,
        PartialProfileCycleTime,
        SampleTimeSeconds,
        BackgroundCountTimeSeconds,
        DirectionA,
        DriveSpeedScanning,
        DriveSpeedCrawl,
        DriveSpeedHigh,
        DriveDeadband,
        DriveCrawlSpace,
        DistanceP,
        DriveTurnAroundPosition,
        DistantTurnAroundPosition,
        SinglePointPosition,
        Position,
        MajorStatePub,
        MajorStateTarget,
        MinorState,
        MajorStateTXT,
        MajorStateTargetTXT,
        MinorStateTXT,
        CurrentDataBox,
        AdcSampleMean,
        AirScanCalibration,
        SensorVoltageByPass,
        CorrectedBeckhoffValues,
        BwCoeff,
        MoiWaterWeight,
        MoiSampleRatio,
        MoiDrySampleRatio,
        BwNowValue,
        MoiNowValue,
        PublicationCount
    };
    // The subscriptions (all publications of the I/O plug-in), in the order Load creates them.
    enum Sub {
        MainPowerBtn,
        DistantEndCrashSw,
        DriveEndCrashSw,
        DistantEndVaneSw,
        DriveEndVaneSw,
        BeckhoffValues,
        OffSheetBtn,
        SampleBtn,
        OnSheetBtn,
        RefBtn,
        SinglePointBtn,
        PresetSw,
        CurrentDirection,
        DrivePower,
        DriveSpeed,
        ShutterOut,
        SubscriptionCount
    };
    // The elements of the I/O plug-in's input array.
    enum Input { Adc1, Adc2, Adc3, Adc4, RawTac, CorrectedTac, ShutterIn, InputCount };
    // Published doubles are rounded to this many decimals first.
    static constexpr int PublishDecimals = 6;
    // A databox count above this is taken as this: no beam has more, and each profile holds one
    // value per databox.
    static constexpr int MaxDataboxes = 10000;

    ScannerController();
    ~ScannerController() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;
    double currentDatabox() override;

    static QString majorStateText(const QVariant& value);
    static QString minorStateText(const QVariant& value);
    static int stateNumber(const QVariant& value);
    static int minorBits(const QVariant& value);
    static const char* publicationName(Pub pub);
    static const char* subscriptionName(Sub sub);

    // The single-shot timers go through this; tests replace it to run the slot when they like.
    using SingleShot = std::function<void(int milliseconds, void (ScannerController::*slot)())>;
    void setSingleShot(SingleShot hook) { singleShot = std::move(hook); }

    // The start state from the switches (run by Load; also callable once the switches are held).
    void startUp();

    // Shared operations: each does nothing (or returns an invalid/false value) for a missing
    // publication or subscription.
    QVariant readValue(Pub pub, int index = 0) const;
    void publishIfChanged(Pub pub, QVariant value, int index = 0);
    QVariant readHeld(Sub sub, int index = 0) const;
    // The input array as the I/O publication now holds it (empty without the subscription).
    TarnVArray readInput() const;
    void requestHeld(Sub sub, QVariant value, int index = 0);

    // State for tests, read in the plug-in's thread.
    bool isNotCalibrated() const { return notCalibrated; }
    double tacOffsetMm() const { return tacOffset; }
    double targetPositionMm() const { return targetPosition; }
    double slope() const { return databoxSlope; }
    double intercept() const { return databoxIntercept; }
    double standardizationReference() const { return stdzReference; }
    double standardizationRatio() const { return stdzRatio; }
    void setStandardization(double reference, double ratio)
    {
        stdzReference = reference;
        stdzRatio = ratio;
    }
    double samples() const { return sampleCount; }
    const BasisWeightTable& basisWeightTable() const { return bwTable; }
    const MoistureConstants& moistureConstants() const { return moisture; }
    BeamDistAlgo* beamDistortion() const { return beamDist; }
    SmartProfile* bwProfile() const { return bwNowProfile; }
    SmartProfile* moiProfile() const { return moiNowProfile; }
    SmartProfile* adcProfile(int n) const { return n >= 0 && n < 4 ? adcProfiles[n] : nullptr; }
    SQLPublication* publication(Pub pub) const { return pubs[pub]; }
    StaticSubscription* subscription(Sub sub) const { return subs[sub]; }
    bool timerRunning() const;
    const Stopwatch& standardizeStopwatch() const { return standardizeClock; }

public slots:
    void slot_distant_crash(const TarnVArray& values, int index, const QVariant& userData);
    void slot_distant_vane(const TarnVArray& values, int index, const QVariant& userData);
    void slot_drive_crash(const TarnVArray& values, int index, const QVariant& userData);
    void slot_drive_vane(const TarnVArray& values, int index, const QVariant& userData);
    void slot_main_power(const TarnVArray& values, int index, const QVariant& userData);
    void slot_newtac(const TarnVArray& values, int index, const QVariant& userData);
    void slot_offsheet(const TarnVArray& values, int index, const QVariant& userData);
    void slot_preset(const TarnVArray& values, int index, const QVariant& userData);
    void slot_reference(const TarnVArray& values, int index, const QVariant& userData);
    void slot_sampleover();
    void slot_sample(const TarnVArray& values, int index, const QVariant& userData);
    void slot_scan(const TarnVArray& values, int index, const QVariant& userData);
    void slot_singlepoint(const TarnVArray& values, int index, const QVariant& userData);
    void slot_stdzover();
    void slot_timeout();
    void slot_major_state_change(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                                 int count, const QVariant& userData);
    void slot_minor_state_change(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                                 int count, const QVariant& userData);
    void slot_NbrDbxChanged(const TarnVArray& values, int index, const QVariant& userData);
    void slot_computerSlopeIntercept(const TarnVArray& values, int index, const QVariant& userData);
    void slot_coeff_change(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index, int count,
                           const QVariant& userData);
    void slot_moist_coeff_change(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                                 int count, const QVariant& userData);
    void slot_airscanflag(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index, int count,
                          const QVariant& userData);

private:
    // Load's parts.
    void createPublication(Pub pub, const QString& instance);
    void createSubscription(Sub sub, const QString& instance);
    void connectAll();
    void deleteAll();
    void deleteProfiles();

    // Readers of settings and held contacts. A setting that is no finite number is refused: the
    // value in force before it (at first the default) stays, so it never becomes a drive command,
    // a target or a position.
    double setting(Pub pub) const;
    // A setting (or flag) that holds no finite number is refused: the value in force goes back to
    // its publication, so that the windows show what acts and the next start finds it stored.
    // Run for every setting at Load (which also takes the stored values as those in force) and
    // after every requested change of one.
    void keepSettingInForce(Pub pub);
    // The number of databoxes in force, a whole number from 0 to MaxDataboxes. A value that is no
    // number is refused like a non-finite setting.
    int databoxCount() const;
    int partialCycleMs() const;
    bool isSet(Pub pub) const;
    bool isHeldOn(Sub sub) const;
    // Either crash switch on, or holding an empty value (a client's empty entry, an element the
    // I/O plug-in never wrote): a switch not known to be clear holds the hardware disabled.
    bool crashSwitchActive() const;
    // The held states compared as values: another plug-in may have written 6.6 or 2^32 + 7, which
    // are no SCANNING, though Qt's toInt makes 7 of both.
    int major() const { return stateNumber(readValue(MajorStatePub)); }
    int target() const { return stateNumber(readValue(MajorStateTarget)); }
    int minor() const { return minorBits(readValue(MinorState)); }

    // The state machine (scannercontroller_states.cpp).
    void setMajorState(int v);
    void setMajorStateTarget(int v);
    void setMinorState(int v);
    void requestDirection(bool towardsDistantEnd);
    void drivePower(bool on) { requestHeld(DrivePower, on); }
    void requestDriveSpeed(double v) { requestHeld(DriveSpeed, v); }
    void seekDirection();
    void setTargetPosition(double t);
    void selectDriveSpeed();
    bool targetReached();
    void reAim();
    void trackTarget();
    void goOffSheet();
    void startStandardize();
    void startScan();
    void goSinglePoint();
    void startSample();
    bool calibrate();
    void crashSwitch(bool driveEnd);
    void startSingleShot(double seconds, void (ScannerController::*slot)());

    // Profile acquisition (scannercontroller_profiles.cpp).
    void computeBasisWeight();
    void computeMoisture();
    void readingSkipped(SmartProfile* profile);
    void loadBasisWeightTable();
    void computeMoistureConstants();
    void clearStandardization();

    SQLPublication* pubs[PublicationCount] = {};
    StaticSubscription* subs[SubscriptionCount] = {};
    // The values of a command requested and not yet answered by an update of it, oldest first.
    QList<QVariant> requestsInFlight[SubscriptionCount];
    static constexpr int MaxRequestsInFlight = 64;
    // The value last decided for each command (requested, or found held already); invalid
    // until the controller has decided one.
    QVariant commandsDecided[SubscriptionCount];
    BeamDistAlgo* beamDist = nullptr;
    SQLPublication* bwPartialProfile = nullptr;
    SQLPublication* moiPartialProfile = nullptr;
    SmartProfile* bwNowProfile = nullptr;
    int profileDataboxes = -1; // the databoxes the profiles were made with
    SmartProfile* moiNowProfile = nullptr;
    SmartProfile* adcProfiles[4] = {};
    QTimer* timer = nullptr;
    SingleShot singleShot;

    Stopwatch standardizeClock;
    bool notCalibrated = true;
    double tacOffset = 0.0;
    // Where the head was calibrated: the count on the preset switch, the distance it stands for,
    // and the resolution the offset was taken with. A resolution corrected later places the head
    // from that point, so that the switch stays at its distance.
    double calibrationCount = 0.0;
    double calibrationDistance = 0.0;
    double calibrationResolution = 0.0;
    double targetPosition = 0.0;
    double lastTargetDistance = 0.0;
    double databoxSlope = 1.0;
    double databoxIntercept = 0.0;

    double sampleCount = 0.0;
    double sampleSums[4] = {};
    double sampleMeans[4] = {};
    double stdzCount[3] = {};
    double stdzSum[3] = {};
    double stdzMean[3] = {};
    double stdzReference = 0.0;
    double stdzRatio = 0.0;
    mutable double settingsInForce[PublicationCount] = {};
    mutable bool settingRefused[PublicationCount] = {};
    // The on or off last read from each flag, kept when it holds a NaN or an infinity.
    mutable bool flagsInForce[PublicationCount] = {};
    // How many elements of the input array the I/O publication followed now has delivered: a
    // subscription keeps the elements of the one it followed before behind them.
    QPointer<PublicationReach> inputReach;
    // An input array that held NaN or an infinity has been said (until a good one arrives).
    bool damagedInputSaid = false;
    // Whether the last input fed the basis-weight and moisture profiles (see slot_newtac).
    bool feedingNowProfiles = false;
    // The ADC profiles took the last reading (the sensor voltage bypass was on).
    bool feedingAdcProfiles = false;
    // Likewise a count that is no number on the preset switch (until a calibration succeeds).
    bool damagedCalibrationSaid = false;
    // A count that the tac resolution makes no finite position has been said (until one does).
    bool positionBeyondSaid = false;
    // Distances that give no finite databox line have been said (until a line is taken).
    bool databoxLineSaid = false;
    // What placed the last input on its databox: the tac resolution, the offset added to it and
    // the databox line (see slot_newtac).
    double placementInForce[4] = {};
    bool placementKnown = false;
    BasisWeightTable bwTable;
    MoistureConstants moisture;
    QVariant lastBasisWeight;
    QVariant lastMoisture;
};

} // namespace tarl
