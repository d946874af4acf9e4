#include "scannercontroller.h"

#include "beamdistalgo.h"
#include "contact.h"
#include "databasefileguard.h"
#include "finiterequestpublication.h"
#include "scannertrace.h"
#include "sqlpublication.h"
#include "staticsubscription.h"
#include "tarnplugin.h"
#include "algo/vmath.h"
#include "bridge/bridgepublication.h"
#include "conversions/finitenumber.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarl {

Q_LOGGING_CATEGORY(lcScannerController, "tarn.scanner.controller")

namespace {

using PA = TarnQSqlDatabase::PropertyAction;
using VA = TarnQSqlDatabase::ValueAction;

enum Kind { Setting, LiveAccepting, LiveRejecting };

// How a default is written: a double, a double setting published as an integer, an int, a bool,
// the text "CRASH", a state text (filled in at creation), several integer zeros, or the
// basis-weight table.
enum DefaultForm { Double, IntValue, Bool, CrashText, StateText, IntZeros, BwTable };

struct PublicationSpec {
    const char* name;
    Kind kind;
    QVariant::Type type;
    int columns;
    int rows;
    DefaultForm form;
    double value; // the default, or the number of zeros
    const char* description;
};

// The publication table, in the order of ScannerController::Pub. The descriptions are the
// system's own texts, slips and trailing blanks included: windows and stored rows rely on them.
const PublicationSpec publicationSpecs[ScannerController::PublicationCount] = {
    {".ScanController.TacResolution", Setting, QVariant::Double, 1, 1, Double, 0.24,
     "ScannerController Tac Resolution"},
    {".ScanController.NbrDataBoxes", Setting, QVariant::Int, 1, 1, IntValue, 512,
     "ScannerController Number Of Databoxes"},
    {".ScanController.ReverseDataBoxes", Setting, QVariant::Bool, 1, 1, Bool, 0,
     "ScannerController 0=forward, 1=reverse Databoxes"},
    {".ScanController.DistanceA", Setting, QVariant::Double, 1, 1, IntValue, 250,
     "ScannerController Distance A, for Databox 1"},
    {".ScanController.DistanceB", Setting, QVariant::Double, 1, 1, IntValue, 2500,
     "ScannerController Distance B, for Databox N"},
    {".ScanController.OffSheetPosition", Setting, QVariant::Double, 1, 1, Double, 200.0,
     "ScannerController Offsheet Position "},
    {".ScanController.StandardizePosition", Setting, QVariant::Double, 1, 1, Double, 220.0,
     "ScannerController STDZ Postion "},
    {".ScanController.StandardizationIntervalMinutes", Setting, QVariant::Int, 1, 1, IntValue, 300,
     "ScannerController Length Of Time Between Standardization"},
    {".ScanController.StandardizationTimeSeconds", Setting, QVariant::Int, 1, 1, IntValue, 15,
     "ScannerController Length Of Standardization"},
    {".ScannerController.PartialProfileCycleTime", Setting, QVariant::Int, 1, 1, IntValue, 500,
     "ScannerController Partial Profile Cycle Time ms"},
    {".ScanController.SampleTimeSeconds", Setting, QVariant::Int, 1, 1, IntValue, 15,
     "ScannerController Length Of Sample"},
    {".ScanController.BackgoundCountTimeSeconds", Setting, QVariant::Int, 1, 1, IntValue, 15,
     "ScannerController Time For Background Count"},
    {".ScanController.DirectionA", Setting, QVariant::Int, 1, 1, IntValue, 1,
     "ScannerController Direction To Begin Limo"},
    {".ScanController.DriveSpeedScanning", Setting, QVariant::Double, 1, 1, Double, 5.0,
     "ScannerController Drive Speed When Scanning "},
    {".ScanController.DriveSpeedCrawl", Setting, QVariant::Double, 1, 1, Double, 2.0,
     "ScannerController Drive Speed When Crawling "},
    {".ScanController.DriveSpeedHigh", Setting, QVariant::Double, 1, 1, Double, 5.0,
     "ScannerController Drive Speed When Going OffSheet "},
    {".ScanController.DriveDeadband", Setting, QVariant::Double, 1, 1, Double, 3.0,
     "ScannerController Deadband Of Crawl Space "},
    {".ScanController.DriveCrawlSpace", Setting, QVariant::Double, 1, 1, IntValue, 2,
     "ScannerController Crawl Space "},
    {".ScanController.DistanceP", Setting, QVariant::Double, 1, 1, IntValue, 50,
     "ScannerController Distance To Preset Switch"},
    {".ScanController.DriveTurnAroundPosition", Setting, QVariant::Double, 1, 1, IntValue, 250,
     "ScannerController Distant End Turn Around Position"},
    {".ScanController.DistantTurnAroundPosition", Setting, QVariant::Double, 1, 1, IntValue, 2500,
     "ScannerController Distant End Turn Around Position"},
    {".ScanController.SinglePointPosition", Setting, QVariant::Double, 1, 1, IntValue, 1,
     "ScannerController Single Point Position"},
    {".ScanController.Position", LiveRejecting, QVariant::Double, 1, 1, Double, 1.0,
     "ScannerController Position "},
    {".ScanController.MajorState", LiveAccepting, QVariant::Int, 1, 1, CrashText, 0,
     "ScannerController State Machine Major State"},
    {".ScanController.MajorStateTarget", LiveAccepting, QVariant::Int, 1, 1, CrashText, 0,
     "ScannerController State Machine Major State Target"},
    {".ScanController.MinorState", LiveAccepting, QVariant::Int, 1, 1, CrashText, 0,
     "ScannerController State Machine Minor State"},
    {".ScanController.MajorStateTXT", LiveAccepting, QVariant::Int, 1, 1, StateText, 0,
     "ScannerController State Machine Major State"},
    {".ScanController.MajorStateTargetTXT", LiveAccepting, QVariant::Int, 1, 1, StateText, 0,
     "ScannerController State Machine Major State Target"},
    {".ScanController.MinorStateTXT", LiveAccepting, QVariant::Int, 1, 1, StateText, 0,
     "ScannerController State Machine Minor State"},
    {".ScanController.CurrentDataBox", LiveRejecting, QVariant::Double, 1, 1, CrashText, 0,
     "ScannerController Position "},
    {".ScanController.ADC.Sample.Mean", LiveRejecting, QVariant::Int, 4, 1, IntZeros, 4,
     "ScannerController Voltage Mean Durring Standardization"},
    {".ScanController.AirScanCalibration", Setting, QVariant::Int, 1, 1, Bool, 0,
     "ScannerController Air Scan In Progress "},
    {".ScanController.SensorVoltageByPass", Setting, QVariant::Int, 1, 1, Bool, 0,
     "ScannerController Voltage Bypass to Sensors Calibrations"},
    {".ScannerController.CorrectedBeckhoff.values", LiveAccepting, QVariant::Double, 6, 1, IntZeros, 7,
     "ScannerController Corrected For Beam Distortion 4 ADC Readings, DATABOXNO, MM, BWSHUTTER "},
    {".ScannerController.BW.Coeff", Setting, QVariant::Double, 4, 40, BwTable, 0,
     "ScannerController BW Coeff"},
    {".ScannerController.IR.MOI.Sample.WaterWeight", Setting, QVariant::Double, 1, 1, Double, 1.8,
     "ScannerController Moisture Dry Weight Sample"},
    {".ScannerController.IR.MOI.Sample.Ratio", Setting, QVariant::Double, 1, 1, Double, 0.92,
     "ScannerController Moisture Sample Ratio"},
    {".ScannerController.IR.MOI.Dry.Sample.Ratio", Setting, QVariant::Double, 1, 1, Double, 0.998,
     "ScannerController Moisture Sample Dry Ratio"},
    {".ScannerController.BW.NowValue", LiveAccepting, QVariant::Double, 1, 1, Double, 0.0,
     "ScannerController BWT Now Value"},
    {".ScannerController.MOI.NowValue", LiveAccepting, QVariant::Double, 1, 1, Double, 0.0,
     "ScannerController Moisture Now Value"},
};

const char* const subscriptionNames[ScannerController::SubscriptionCount] = {
    ".ScanController.MainPowerBtn",     ".ScanController.DistantEndCrashSw",
    ".ScanController.DriveEndCrashSw",  ".ScanController.DistantEndVaneSw",
    ".ScanController.DriveEndVaneSw",   ".ScannerController.Beckhoff.values",
    ".ScanController.OffSheetBtn",      ".ScanController.SampleBtn",
    ".ScanController.OnSheetBtn",       ".ScanController.RefBtn",
    ".ScanController.SinglePointBtn",   ".ScanController.PresetSw",
    ".ScanController.CurrentDirection", ".ScanController.DrivePower",
    ".ScanController.DriveSpeed",       ".ScanController.BWT.ShutterOut",
};

const char* const PublisherTag = "publisher";

// The settings read as numbers or flags when they are used, which refuse a value that is no finite
// number: rows 1 to 22 and the two sensor flags. (The basis-weight table and the moisture settings
// are read by their own slots.)
const ScannerController::Pub settingsOfTheStateMachine[] = {
    ScannerController::TacResolution,
    ScannerController::NbrDataBoxes,
    ScannerController::ReverseDataBoxes,
    ScannerController::DistanceA,
    ScannerController::DistanceB,
    ScannerController::OffSheetPosition,
    ScannerController::StandardizePosition,
    ScannerController::StandardizationIntervalMinutes,
    ScannerController::StandardizationTimeSeconds,
    ScannerController::PartialProfileCycleTime,
    ScannerController::SampleTimeSeconds,
    ScannerController::BackgroundCountTimeSeconds,
    ScannerController::DirectionA,
    ScannerController::DriveSpeedScanning,
    ScannerController::DriveSpeedCrawl,
    ScannerController::DriveSpeedHigh,
    ScannerController::DriveDeadband,
    ScannerController::DriveCrawlSpace,
    ScannerController::DistanceP,
    ScannerController::DriveTurnAroundPosition,
    ScannerController::DistantTurnAroundPosition,
    ScannerController::SinglePointPosition,
    ScannerController::AirScanCalibration,
    ScannerController::SensorVoltageByPass,
    // Not of the state machine, but refused and written back alike: the moisture calibration.
    ScannerController::MoiWaterWeight,
    ScannerController::MoiSampleRatio,
    ScannerController::MoiDrySampleRatio,
};

// The basis-weight table refuses a requested change holding a value that is no finite number:
// taken, it would also drop its row from the table in force.
using BasisWeightTablePublication = FiniteRequestPublication<lcScannerController>;

// The major state, its target and the minor state take another plug-in's or window's request as
// if the controller had written it, a text reading as state 0. An empty value (a client's empty
// entry) is no state, though it would read as 0: CRASH, where a scanning head no longer turns and
// runs on into the end of the beam, or a minor state with no bit, where the on-sheet button seeks
// with a crash switch held. Such a request is refused, with one warning line; the state in force
// stays.
class StatePublication : public SQLPublication {
public:
    using SQLPublication::SQLPublication;

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        for (const QVariant& v : values) {
            if (v.isNull()) {
                qCWarning(lcScannerController()).noquote()
                    << getName() << "at" << index << "is requested empty, which is no state - the request is refused";
                return false;
            }
        }
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }
};

// The texts of the states are the controller's own: each names the state its twin holds, and a
// state another plug-in or window writes shows its text through the twin. A text written over
// one of them would show the operator a state the head is not in (SCANNING while it stands
// uncalibrated) until the state next changes; it is refused, with one warning line. Writing the
// text it already holds changes nothing and is taken.
class StateTextPublication : public SQLPublication {
public:
    using SQLPublication::SQLPublication;

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        QVariant held;
        RequestData(held, 0);
        for (const QVariant& v : values) {
            if (index != 0 || values.size() != 1 || v.userType() != QMetaType::QString || v != held) {
                qCWarning(lcScannerController()).noquote()
                    << getName() << "is written by the controller alone: the text" << v.toString()
                    << "is refused, the text of the state in force stays";
                return false;
            }
        }
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }
};

// The now values and the corrected readings are numbers, as the controller makes them: another
// plug-in or a window may write one, but a word, a switch or an empty value would stand there for
// every reader until the next reading, and is refused as a profile cell is.
class ReadingPublication : public SQLPublication {
public:
    using SQLPublication::SQLPublication;

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        return TakeProfileCells(this, values, index) && SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }
};

} // namespace

ScannerController::ScannerController() : PluginInterface(nullptr)
{
    for (int p = 0; p < PublicationCount; ++p) {
        const DefaultForm form = publicationSpecs[p].form;
        settingsInForce[p] = form == Double || form == IntValue ? publicationSpecs[p].value : 0.0;
        flagsInForce[p] = publicationSpecs[p].value != 0.0;
    }
    singleShot = [this](int ms, void (ScannerController::*slot)()) { QTimer::singleShot(ms, this, slot); };
}

ScannerController::~ScannerController()
{
    deleteAll();
}

QString ScannerController::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::ScannerController", "Indev ScannerController");
}

const char* ScannerController::publicationName(Pub pub)
{
    return pub >= 0 && pub < PublicationCount ? publicationSpecs[pub].name : "";
}

const char* ScannerController::subscriptionName(Sub sub)
{
    return sub >= 0 && sub < SubscriptionCount ? subscriptionNames[sub] : "";
}

QString ScannerController::majorStateText(const QVariant& value)
{
    static const char* const texts[] = {
        "CRASH",    "DUMB", "SMART",     "SMART", "OFFSHEET", "STDZ GOING SCAN", "STDZ GOING OFFSHEET",
        "SCANNING", "STDZ", "SINGLE PT", "SAMPLE"};
    const int v = value.toInt();
    return QString::fromLatin1(v >= 0 && v <= 10 ? texts[v] : "Befuddled");
}

int ScannerController::stateNumber(const QVariant& value)
{
    // A text reads as before: the creation text "CRASH" is state 0. A number that is not a whole
    // number in int matches no state, as variant equality with any of them would say.
    if (value.userType() == QMetaType::QString)
        return value.toInt();
    QVariant v = value;
    if (!ConvertWithoutLoss(v, QMetaType::Int))
        return NoState;
    return v.toInt();
}

int ScannerController::minorBits(const QVariant& value)
{
    // As a state number: a text reads as before, and a number that is not a whole number in int
    // holds no bit, where its rounded low bits would claim a crash or the preset switch.
    if (value.userType() == QMetaType::QString)
        return value.toInt();
    QVariant v = value;
    if (!ConvertWithoutLoss(v, QMetaType::Int))
        return 0;
    return v.toInt();
}

QString ScannerController::minorStateText(const QVariant& value)
{
    static const char* const texts[] = {"HARDWARE OK", "HARDWARE DISABLED", "PRESET SWITCH",
                                        "DRIVE VANE SWITCH", "DISTANT VANE SWITCH"};
    const int v = value.toInt();
    return QString::fromLatin1(v >= 0 && v <= 4 ? texts[v] : "Befuddled");
}

void ScannerController::createPublication(Pub pub, const QString& instance)
{
    const PublicationSpec& spec = publicationSpecs[pub];
    TarnVArray values;
    switch (spec.form) {
    case Double:
        values.append(QVariant(spec.value));
        break;
    case IntValue:
        values.append(QVariant(int(spec.value)));
        break;
    case Bool:
        values.append(QVariant(spec.value != 0.0));
        break;
    case CrashText:
        values.append(QVariant(QStringLiteral("CRASH")));
        break;
    case StateText: {
        // The text of the state its twin holds, read as a number.
        const Pub twin = Pub(pub - (MajorStateTXT - MajorStatePub));
        values.append(QVariant(majorStateText(readValue(twin))));
        break;
    }
    case IntZeros:
        for (int i = 0; i < int(spec.value); ++i)
            values.append(QVariant(0));
        break;
    case BwTable:
        for (const QVariant& v : BasisWeightTable::defaultValues())
            values.append(v);
        break;
    }
    const UserDataProperty property(QString::fromLatin1(spec.description), spec.columns, spec.rows, spec.type,
                                    true);
    // A setting, state, reading or the basis-weight table takes a requested change only within
    // the values and rows it was made with.
    SQLPublication* p = nullptr;
    if (pub == BwCoeff)
        p = new BasisWeightTablePublication(this);
    else if (pub == MajorStatePub || pub == MajorStateTarget || pub == MinorState)
        p = new StatePublication(this);
    else if (pub == MajorStateTXT || pub == MajorStateTargetTXT || pub == MinorStateTXT)
        p = new StateTextPublication(this);
    else if (pub == BwNowValue || pub == MoiNowValue || pub == CorrectedBeckhoffValues)
        p = new ReadingPublication(this);
    else
        p = new SQLPublication(this);
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    if (spec.kind == Setting)
        p->SQLPublish(QString::fromLatin1(spec.name), property, values, true, true, instance,
                      PA::PropertyRead, VA::ValueRead);
    else
        p->SQLPublish(QString::fromLatin1(spec.name), property, values, spec.kind == LiveAccepting, false,
                      instance, PA::PropertyWrite, VA::ValueDrop);
    pubs[pub] = p;
}

void ScannerController::createSubscription(Sub sub, const QString& instance)
{
    const int count = sub == BeckhoffValues ? 0 : 1;
    auto* s = new StaticSubscription(this, instance + QLatin1String(subscriptionNames[sub]), 0, count);
    if (sub == BeckhoffValues) {
        // Before any slot that reads the array is connected.
        inputReach = new PublicationReach(s, InputCount);
    }
    s->Subscribe(QStringLiteral("NULL"));
    subs[sub] = s;
}

bool ScannerController::Load()
{
    const QString database = GetPluginDatabaseName();
    const QString instance = GetPluginInstanceName();
    scannerTrace(lcScannerController(), "tarl::ScannerController::Load")
        << "tarl::ScannerController" << bracketedName(instance);
    notCalibrated = true;
    tacOffset = 0.0;
    targetPosition = 0.0;

    if (CreateDatabaseFile(database)) {
        // Beside the database file the core opened, whatever the working folder is later. A
        // "file:" name is a URI: its file is the one the core opened, not a file of that name;
        // a link to the database leads to it, so one database has one calibration however its
        // name is spelt, as it has one lock file.
        // A database in memory has no file to keep the calibration beside: its name would make one
        // in the working folder, shared by every such controller. Its ratios live in memory.
        const QString path = DatabaseFileGuard::FilePath(database);
        if (path.isEmpty())
            scannerTrace(lcScannerController(), "tarl::ScannerController::Load")
                << "the database" << database << "is no file: the air-profile ratios are kept in memory only";
        beamDist = new BeamDistAlgo(
            instance,
            path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath() + QStringLiteral(".airprofile"),
            this);
        for (int p = TacResolution; p <= SinglePointPosition; ++p)
            createPublication(Pub(p), instance);
        for (int s = MainPowerBtn; s <= PresetSw; ++s)
            createSubscription(Sub(s), instance);
        createPublication(Position, instance);
        for (int s = CurrentDirection; s <= DriveSpeed; ++s)
            createSubscription(Sub(s), instance);
        for (int p = MajorStatePub; p <= AdcSampleMean; ++p)
            createPublication(Pub(p), instance);
        createPublication(AirScanCalibration, instance);
        connect(pubs[AirScanCalibration], &Publication::NotifyUpdateSignal, this,
                &ScannerController::slot_airscanflag);
        createPublication(SensorVoltageByPass, instance);
        createPublication(CorrectedBeckhoffValues, instance);
        createPublication(BwCoeff, instance);
        connect(pubs[BwCoeff], &Publication::NotifyUpdatePluginsSignal, this,
                &ScannerController::slot_coeff_change);
        loadBasisWeightTable();
        for (int p = MoiWaterWeight; p <= MoiDrySampleRatio; ++p)
            createPublication(Pub(p), instance);
        createSubscription(ShutterOut, instance);
        createPublication(BwNowValue, instance);
        createPublication(MoiNowValue, instance);
        connectAll();
        for (Pub p : settingsOfTheStateMachine) {
            keepSettingInForce(p);
            connect(pubs[p], &Publication::RequestedUpdateCompleted, this, [this, p] { keepSettingInForce(p); });
        }
        const QVariant init(QStringLiteral("Dummy Init"));
        slot_computerSlopeIntercept(TarnVArray(), 0, init);
        slot_NbrDbxChanged(TarnVArray(), 0, init);
        requestHeld(ShutterOut, false);
    }
    startUp();
    slot_timeout();
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ScannerController::slot_timeout);
    timer->setInterval(1000);
    timer->start();
    return true;
}

void ScannerController::connectAll()
{
    for (int p = MoiWaterWeight; p <= MoiDrySampleRatio; ++p)
        connect(pubs[p], &Publication::NotifyUpdatePluginsSignal, this,
                &ScannerController::slot_moist_coeff_change);
    computeMoistureConstants();
    connect(pubs[MinorState], &Publication::NotifyUpdatePluginsSignal, this,
            &ScannerController::slot_minor_state_change);
    connect(pubs[MajorStatePub], &Publication::NotifyUpdatePluginsSignal, this,
            &ScannerController::slot_major_state_change);
    connect(pubs[MajorStateTarget], &Publication::NotifyUpdatePluginsSignal, this,
            &ScannerController::slot_major_state_change);
    using Slot = void (ScannerController::*)(const TarnVArray&, int, const QVariant&);
    const struct {
        Sub sub;
        Slot slot;
    } inputs[] = {
        {MainPowerBtn, &ScannerController::slot_main_power},
        {DriveEndCrashSw, &ScannerController::slot_drive_crash},
        {DistantEndCrashSw, &ScannerController::slot_distant_crash},
        {BeckhoffValues, &ScannerController::slot_newtac},
        {PresetSw, &ScannerController::slot_preset},
        {DistantEndVaneSw, &ScannerController::slot_distant_vane},
        {DriveEndVaneSw, &ScannerController::slot_drive_vane},
        {OffSheetBtn, &ScannerController::slot_offsheet},
        {OnSheetBtn, &ScannerController::slot_scan},
        {RefBtn, &ScannerController::slot_reference},
        {SampleBtn, &ScannerController::slot_sample},
        {SinglePointBtn, &ScannerController::slot_singlepoint},
    };
    for (const auto& in : inputs)
        connect(subs[in.sub], &SubscriberAbstract::UserUpdateSignal, this, in.slot);
    // Requests come back as updates in the order they were made. An update that answers the
    // oldest request still out takes it off; any other (the first values after joining, the
    // publication going away, a value the I/O plug-in put back or another writer's) is what the
    // command holds now, and the requests still out are void.
    for (Sub command : {CurrentDirection, DrivePower, DriveSpeed, ShutterOut})
        connect(subs[command], &SubscriberAbstract::UserUpdateWithNameSignal, this,
                [this, command](const QString&, const TarnVArray& values, int index, int publisherStatus,
                                const QVariant&) {
                    QList<QVariant>& requested = requestsInFlight[command];
                    // A command publication made again (the I/O plug-in reloaded) comes back with
                    // what it restored, not with what the controller decided meanwhile: a stop
                    // requested while it was away went nowhere, and a drive it brings back
                    // powered would carry a head without a target into the end of the beam.
                    if (publisherStatus == 1 && index == 0 && values.size() == 1) {
                        requested.clear();
                        const QVariant decided = commandsDecided[command];
                        if (decided.isValid())
                            requestHeld(command, decided);
                        return;
                    }
                    if (publisherStatus == 0 && index == 0 && values.size() == 1 && !requested.isEmpty() &&
                        requested.first() == values.at(0))
                        requested.removeFirst();
                    else
                        requested.clear();
                });
    connect(pubs[ReverseDataBoxes], &Publication::RequestedUpdateCompleted, this,
            &ScannerController::slot_computerSlopeIntercept);
    connect(pubs[NbrDataBoxes], &Publication::RequestedUpdateCompleted, this,
            &ScannerController::slot_computerSlopeIntercept);
    connect(pubs[NbrDataBoxes], &Publication::RequestedUpdateCompleted, this,
            &ScannerController::slot_NbrDbxChanged);
    connect(pubs[DistanceA], &Publication::RequestedUpdateCompleted, this,
            &ScannerController::slot_computerSlopeIntercept);
    connect(pubs[DistanceB], &Publication::RequestedUpdateCompleted, this,
            &ScannerController::slot_computerSlopeIntercept);
    connect(pubs[DistanceP], &Publication::RequestedUpdateCompleted, this, &ScannerController::slot_newtac);
}

bool ScannerController::Unload()
{
    scannerTrace(lcScannerController(), "tarl::ScannerController::Unload")
        << "tarl::ScannerController" << bracketedName(GetPluginInstanceName());
    delete timer;
    timer = nullptr;
    // Unloaded, the controller no longer turns the head at the ends of its pass nor stops it on
    // arrival: a drive left powered would carry the head into the end of the beam, the shutter
    // left open would go on exposing whatever lies under it. Both go to rest, as in CRASH; the
    // requests leave before the subscriptions go.
    drivePower(false);
    requestHeld(ShutterOut, false);
    // Deleted here, in the thread they live in; the slots find them gone and do nothing.
    deleteAll();
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

void ScannerController::deleteProfiles()
{
    delete bwNowProfile;
    delete moiNowProfile;
    bwNowProfile = moiNowProfile = nullptr;
    for (SmartProfile*& p : adcProfiles) {
        delete p;
        p = nullptr;
    }
    delete bwPartialProfile;
    delete moiPartialProfile;
    bwPartialProfile = moiPartialProfile = nullptr;
}

void ScannerController::deleteAll()
{
    deleteProfiles();
    for (StaticSubscription*& s : subs) {
        delete s;
        s = nullptr;
    }
    for (QList<QVariant>& requested : requestsInFlight)
        requested.clear();
    for (QVariant& decided : commandsDecided)
        decided = QVariant();
    for (SQLPublication*& p : pubs) {
        // A publication announces its end to its watchers; this object is not to read it then.
        if (p)
            disconnect(p, nullptr, this, nullptr);
        delete p;
        p = nullptr;
    }
    delete beamDist;
    beamDist = nullptr;
}

bool ScannerController::timerRunning() const
{
    return timer && timer->isActive();
}

QVariant ScannerController::readValue(Pub pub, int index) const
{
    QVariant v;
    if (pubs[pub])
        pubs[pub]->RequestData(v, index);
    return v;
}

void ScannerController::publishIfChanged(Pub pub, QVariant value, int index)
{
    if (!pubs[pub])
        return;
    if (value.userType() == QMetaType::Double)
        value = QVariant(algo::vmath::Round(value.toDouble(), PublishDecimals));
    // An empty value (a client's write into a reading) is no reading, though Qt calls it equal
    // to 0: a reading of 0 over it would never be published, and the value stays blank.
    if (!VariantEqual(readValue(pub, index), value))
        pubs[pub]->Update(value, index, QVariant(QString::fromLatin1(PublisherTag)));
}

QVariant ScannerController::readHeld(Sub sub, int index) const
{
    TarnVArray one;
    if (!subs[sub] || index < 0 || subs[sub]->read(index, 1, one) == 0)
        return QVariant(false);
    return one.at(0);
}

TarnVArray ScannerController::readInput() const
{
    TarnVArray input;
    if (!subs[BeckhoffValues])
        return input;
    subs[BeckhoffValues]->read(0, InputCount, input);
    // A subscription keeps what the publication it followed last held. One that replaced it with
    // fewer elements (another I/O plug-in under the same name) leaves the old count and voltages
    // behind its own: they are no readings of the head now.
    const int reach = inputReach ? inputReach->values() : 0;
    if (reach < input.size())
        input.resize(reach);
    return input;
}

void ScannerController::requestHeld(Sub sub, QVariant value, int index)
{
    if (!subs[sub])
        return;
    if (value.userType() == QMetaType::Double)
        value = QVariant(algo::vmath::Round(value.toDouble(), PublishDecimals));
    // The held value changes only when the I/O plug-in's update comes back. Until then the last
    // request sent is what the command becomes: compared with the held value alone, a second
    // request that returns to it (the shutter closed by SMART and opened again by STDZ or SINGLE
    // PT within one event) would not be sent, and the command would end as the first one left it.
    // So would a decision taken between the answers of two such requests.
    commandsDecided[sub] = value;
    QList<QVariant>& requested = requestsInFlight[sub];
    const QVariant reference = requested.isEmpty() ? readHeld(sub, index) : requested.last();
    // An empty command held is none, though Qt calls it equal to 0 or off of its type: a stop of
    // the drive or a closing of the shutter compared with it would never be sent.
    if (reference.isNull() || reference != value) {
        TarnVArray one;
        one.append(value);
        subs[sub]->RequestUpdate(one, 0);
        requested.append(value);
        // Requests to an I/O plug-in that is not there get no answer; past this many the oldest is
        // let go, and the next update then stands for the command.
        if (requested.size() > MaxRequestsInFlight)
            requested.removeFirst();
    }
}

namespace {

// The times and counts made as whole numbers: the database keeps them as ints, so a fraction or a
// number beyond int would come back at the next start as another value (14.6 s in force as 14 s
// comes back as 15 s, 3e9 ms as the default). (The databox count is rounded to the count in
// force and written back; direction A is a switch.)
bool takesWholeNumbers(ScannerController::Pub pub)
{
    const PublicationSpec& spec = publicationSpecs[pub];
    return spec.kind == Setting && spec.type == QVariant::Int && spec.form == IntValue &&
           pub != ScannerController::NbrDataBoxes && pub != ScannerController::DirectionA;
}

// The value a setting holds as the number it is read as; false when it is none. An empty value
// (a stored row holding NULL) is none either, though Qt reads it as 0.
bool settingValue(ScannerController::Pub pub, const QVariant& held, double& out)
{
    // A switch is no setting of these either, though Qt reads on as 1: a check box written into
    // the scanning speed would drive the head at 1 V, into the resolution put it at its count.
    if (held.isNull() || !IsNumberKind(held))
        return false;
    if (!takesWholeNumbers(pub))
        return ToFiniteReal(held, out);
    int whole = 0;
    if (!ToWholeInt(held, whole))
        return false;
    out = whole;
    return true;
}

// A flag as on or off; false when it is neither. Direction A is kept as an int: a fraction
// there would come back at the next start as its rounded value, 0.3 (on) as 0 (off). An empty
// value is neither: Qt reads an empty switch as off, which would turn every move of the head
// around or end an air scan and save it half done, while the NULL stored for it comes back at
// the next start as the default.
bool switchValue(ScannerController::Pub pub, const QVariant& held, bool& out)
{
    if (held.isNull())
        return false;
    int whole = 0;
    if (pub == ScannerController::DirectionA && HoldsReal(held) && !ToWholeInt(held, whole))
        return false;
    return ToSwitch(held, out);
}

} // namespace

double ScannerController::setting(Pub pub) const
{
    // Qt reads a text that is no number ("abc", "1,5") as 0: a tac resolution or a distance of 0
    // would put the head at 0 mm, or the databox line anywhere. Such a value is refused like NaN.
    const QVariant held = readValue(pub);
    double v = 0.0;
    if (settingValue(pub, held, v)) {
        settingsInForce[pub] = v;
        settingRefused[pub] = false;
        return v;
    }
    if (!settingRefused[pub]) {
        settingRefused[pub] = true;
        qCWarning(lcScannerController()).noquote()
            << QString::fromLatin1(publicationSpecs[pub].name)
            << (takesWholeNumbers(pub) ? "is no whole number within int:" : "is no finite number:")
            << held.toString() << "- keeps" << settingsInForce[pub];
    }
    return settingsInForce[pub];
}

void ScannerController::keepSettingInForce(Pub pub)
{
    if (!pubs[pub])
        return;
    const PublicationSpec& spec = publicationSpecs[pub];
    const QVariant held = readValue(pub);
    QVariant inForce;
    if (pub == NbrDataBoxes) {
        // The count refuses a text as well (databoxCount).
        const int n = databoxCount();
        double d = 0.0;
        if (!held.isNull() && IsNumberKind(held) && ToFiniteReal(held, d))
            return;
        inForce = QVariant(n);
    }
    else if (spec.form == Bool || pub == DirectionA) {
        const bool on = isSet(pub);
        bool flag = false;
        if (switchValue(pub, held, flag))
            return;
        inForce = spec.form == Bool ? QVariant(on) : QVariant(int(on));
    }
    else {
        const double v = setting(pub);
        double d = 0.0;
        if (settingValue(pub, held, d))
            return;
        // In the type it was made with where it is a whole number of that type.
        const bool whole = spec.form == IntValue && v == std::trunc(v) &&
                           std::fabs(v) <= double(std::numeric_limits<int>::max());
        inForce = whole ? QVariant(int(v)) : QVariant(v);
    }
    // As it is in force, not rounded as a reading is: a calibration ratio or a resolution cut to
    // six decimals would be stored as another one. Qt calls an empty value equal to 0 or off of
    // its type: left standing over a 0 in force, it would be stored as NULL and the next start
    // would take the default.
    if (held.isNull() || held != inForce)
        pubs[pub]->Update(inForce, 0, QVariant(QString::fromLatin1(PublisherTag)));
}

bool ScannerController::isSet(Pub pub) const
{
    // Qt reads the infinities as true (and NaN as false): a damaged flag would reverse the
    // databoxes or start an air scan whose ratios, taken over the sheet, end up in the
    // calibration file, or end one and save it half done. The flag in force stays.
    // Nor is a text other than true, false, 1 or 0 ("on", "yes") read as off: it would end an air
    // scan and save it half done.
    const QVariant v = readValue(pub);
    bool on = false;
    if (!switchValue(pub, v, on)) {
        if (!settingRefused[pub]) {
            settingRefused[pub] = true;
            qCWarning(lcScannerController()).noquote()
                << QString::fromLatin1(publicationSpecs[pub].name) << "is no on or off:" << v.toString() << "- keeps"
                << flagsInForce[pub];
        }
        return flagsInForce[pub];
    }
    settingRefused[pub] = false;
    flagsInForce[pub] = on;
    return flagsInForce[pub];
}

bool ScannerController::isHeldOn(Sub sub) const
{
    return ContactIsOn(readHeld(sub));
}

bool ScannerController::crashSwitchActive() const
{
    // Qt reads an empty contact as off: the crash would count as cleared, and the next button
    // would drive a head that may still stand on the switch.
    for (Sub sub : {DistantEndCrashSw, DriveEndCrashSw}) {
        const QVariant held = readHeld(sub);
        if (held.isNull() || ContactIsOn(held))
            return true;
    }
    return false;
}

double ScannerController::currentDatabox()
{
    return readValue(CurrentDataBox).toDouble();
}

void ScannerController::startSingleShot(double seconds, void (ScannerController::*slot)())
{
    // Whole seconds; a time longer than a timer holds waits as long as one can, never no time.
    const double milliseconds = std::trunc(seconds) * 1000.0;
    if (singleShot)
        singleShot(int(qBound(0.0, milliseconds, double(std::numeric_limits<int>::max()))), slot);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::ScannerController)
