#include "cdcontrolinstance.h"

#include "cdcontrol.h"
#include "cdcontrolbinding_p.h"
#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"
#include "cdcontroltrace_p.h"
#include "tarndbthread.h"

#include "algo/profilestatistics.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace cdcontrol {

namespace {

QString bracketed(const QString& name)
{
    return QLatin1Char('<') + name + QLatin1Char('>');
}

// The five first settings: valid range and the replacement for a value outside it.
struct FirstSetting {
    const char* name;
    int minimum;
    int maximum;
    int replacement;
};

} // namespace

CdControlInstance::CdControlInstance(CdControl* plugin, const QString& instanceName)
    : QObject(nullptr), CdControlCalculations(), CdControlAlarms(plugin), plugin(plugin), instanceName(instanceName)
{
    ScannerProfileTimeoutTimer = new QTimer(this);
    ScannerProfileDelayTimer = new QTimer(this);
    SimulationScannerCycleTimer = new QTimer(this);
    ActuatorSystemCycleTimer = new QTimer(this);
    MachineRemainingDelayTimer = new QTimer(this);
    ActuatorLinkHeartBeatTimer = new QTimer(this);
    ScannerLinkHeartBeatTimer = new QTimer(this);

    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::CdControlInstance") << bracketed(instanceName);

    connect(this, &CdControlInstance::signalStart, this, &CdControlInstance::slotStart);
    connect(this, &CdControlInstance::signalStop, this, &CdControlInstance::slotStop);
}

CdControlInstance::~CdControlInstance()
{
    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::~CdControlInstance") << bracketed(instanceName);
    disconnect(this, &CdControlInstance::signalStart, this, &CdControlInstance::slotStart);
    disconnect(this, &CdControlInstance::signalStop, this, &CdControlInstance::slotStop);
    // An instance destroyed without its stop sequence still leaves no publication behind. The
    // statistics go first, as in the stop sequence: they close their open reel into the history
    // publications on their way out.
    delete ScannerProfileStatistics;
    ScannerProfileStatistics = nullptr;
    delete MappedProfileStatistics;
    MappedProfileStatistics = nullptr;
    const QList<CdControlPublication*> owned = OwnedPublications;
    OwnedPublications.clear();
    pub = CdControlPublications();
    qDeleteAll(owned);
}

CdControl* CdControlInstance::GetPlugin()
{
    return plugin;
}

tarl::TarnDBThread* CdControlInstance::GetDBThread()
{
    return databaseThread;
}

QString CdControlInstance::GetInstanceName()
{
    return instanceName;
}

QList<QTimer*> CdControlInstance::timers() const
{
    QList<QTimer*> list;
    for (QTimer* t : {ScannerProfileTimeoutTimer, ScannerProfileDelayTimer, SimulationScannerCycleTimer,
                      ActuatorSystemCycleTimer, MachineRemainingDelayTimer, ActuatorLinkHeartBeatTimer,
                      ScannerLinkHeartBeatTimer})
        if (t)
            list.append(t);
    return list;
}

void CdControlInstance::start()
{
    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::start") << bracketed(instanceName);
    emit signalStart();
}

void CdControlInstance::stop()
{
    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::stop") << bracketed(instanceName);
    emit signalStop();
}

void CdControlInstance::slotStart()
{
    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::slotStart") << bracketed(instanceName);

    CreateFirstSettings();
    CreateLinkPublications();
    AllocateArrays();

    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::slotStart") << "loading setup data..";
    CreateSetupPublications();
    StartUpAlarms(GetInstanceName(), GetDBThread());
    CreateSetupItems();

    Started = true;
    RecalculateModel(0);

    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::slotStart") << "loading actual data..";
    actualDataMade = false;
    CreateActualDataPublications();
    actualDataMade = true;
    RecalculateModel(0);
    // The modes read back with the setup data put zones into local before the actual data had
    // publications to show it in: show what is in force now.
    UpdateChangesActuatorZoneInLocal(ActuatorZoneInLocal, 0, 0);
    UpdateChangesActuatorZoneStatus(ActuatorZoneStatus, 0, 0);
    UpdateChangesImpactZoneStatus(ActuatorZoneStatus, 0, 0);

    InitializeRealActuatorState();
    takeFeedbacksHandedOver();
    CreateStatistics();
    StartTimers();
}

void CdControlInstance::slotStop()
{
    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::slotStop") << bracketed(instanceName);

    const struct {
        QTimer** timer;
        void (CdControlInstance::*slot)();
    } timerSlots[] = {
        {&ScannerProfileTimeoutTimer, &CdControlInstance::ScannerProfileTimeoutTriggered},
        {&ScannerProfileDelayTimer, &CdControlInstance::ScannerProfileDelayTriggered},
        {&SimulationScannerCycleTimer, &CdControlInstance::SimulationScannerCycleTimerTriggered},
        {&ActuatorSystemCycleTimer, &CdControlInstance::ActuatorSystemCycleTimerTriggered},
        {&MachineRemainingDelayTimer, &CdControlInstance::MachineRemainingDelayTimerTriggered},
        {&ActuatorLinkHeartBeatTimer, &CdControlInstance::ActuatorLinkHeartBeatTimerTriggered},
        {&ScannerLinkHeartBeatTimer, &CdControlInstance::ScannerLinkHeartBeatTimerTriggered},
    };
    for (const auto& t : timerSlots) {
        if (!*t.timer)
            continue;
        disconnect(*t.timer, &QTimer::timeout, this, t.slot);
        delete *t.timer;
        *t.timer = nullptr;
    }

    delete ScannerProfileStatistics;
    ScannerProfileStatistics = nullptr;
    delete MappedProfileStatistics;
    MappedProfileStatistics = nullptr;

    ShutDownAlarms();

    // The pointers go first, so a hook running during the deletions finds nothing to write.
    const QList<CdControlPublication*> owned = OwnedPublications;
    OwnedPublications.clear();
    pub = CdControlPublications();
    qDeleteAll(owned);
}

CdControlPublication* CdControlInstance::createPublication(const QString& name, const tarl::UserDataProperty& property,
                                                           TarnVArray& values, bool autoUpdate, Storage storage)
{
    bool track = true;
    auto propertyAction = tarl::TarnQSqlDatabase::PropertyReadKeepSize;
    auto valueAction = tarl::TarnQSqlDatabase::ValueRead;
    switch (storage) {
    case Storage::Kept:
        propertyAction = tarl::TarnQSqlDatabase::PropertyRead;
        break;
    case Storage::KeptShapeGiven:
    case Storage::KeptTable:
        break;
    case Storage::NotKeptTracked:
        valueAction = tarl::TarnQSqlDatabase::ValueDrop;
        break;
    case Storage::NotKept:
        valueAction = tarl::TarnQSqlDatabase::ValueDrop;
        track = false;
        break;
    }
    const bool otherShape = valueAction == tarl::TarnQSqlDatabase::ValueRead &&
                            propertyAction == tarl::TarnQSqlDatabase::PropertyReadKeepSize &&
                            storedInAnotherShape(name, property, values);
    auto* publication = new CdControlPublication(plugin, GetDBThread(), name, property, values, autoUpdate, track,
                                                 GetInstanceName(), propertyAction, valueAction, nullptr);
    publication->setStoredInAnotherShape(otherShape);
    OwnedPublications.append(publication);
    return publication;
}

// The shape the store holds a publication in, read as the publication reads its row, before the
// publication is made and rewrites the row in the shape given. Reading it the same way leaves the
// store as the publication would: a value table of another size is dropped either way.
bool CdControlInstance::storedInAnotherShape(const QString& name, const tarl::UserDataProperty& property,
                                             const TarnVArray& values)
{
    tarl::TarnDBThread* database = plugin ? plugin->getSetupData() : nullptr;
    // A size no value table holds is not stored at all, in any shape.
    if (!database || !database->isDatabaseOpen() ||
        qint64(property.columns) * property.rows > tarl::TarnQSqlDatabase::MaxValueColumns)
        return false;
    tarl::UserDataProperty stored = property;
    TarnVArray read = values;
    int track = 0;
    QString link;
    int subIndex = 0;
    int subCount = 0;
    database->DefaultDatabaseRecord(name, track, stored, read, link, subIndex, subCount,
                                    tarl::TarnQSqlDatabase::PropertyRead, tarl::TarnQSqlDatabase::ValueRead);
    return stored.columns != property.columns || stored.rows != property.rows;
}

void CdControlInstance::bind(CdControlPublication* publication, const Binding& binding, TarnVArray& values,
                             bool firstCall, bool single)
{
    const QVariant initial(QStringLiteral(""));
    // The first call hands on what the publication holds once made: a publication linked to a
    // source has taken the source's values while it was made, before its binding was connected,
    // and the engine must start from those, not from the stored ones the publication no longer
    // shows.
    if (firstCall) {
        TarnVArray held;
        const int count = publication->getCount();
        if (count > 0 && publication->RequestData(held, 0, count) == count)
            values = held;
        // A single setting whose stored row declares more elements (reshaped by another tool) is
        // still one value, the first: otherwise its binding would not take it, and the value shown
        // would not be the one in force.
        if (single && values.size() > 1)
            values.resize(1);
    }
    // A table of finite numbers may come back from its store with elements that are none (written
    // by another tool, or before such writes were refused). The engine does not take them, so they
    // are shown as 0 before the binding is joined; otherwise selecting their row would keep the
    // values of the row selected before, while the publication showed something else.
    if (firstCall && publication->takesFiniteNumbersOnly()) {
        int replaced = 0;
        for (QVariant& v : values) {
            double number = 0.0;
            if (binding::holdsNoValue(v) || !tarl::ToFiniteReal(v, number)) {
                v = QVariant(0.0);
                ++replaced;
            }
        }
        if (replaced > 0) {
            cdTrace("cdcontrol::CdControlInstance::bind")
                << publication->getName() << "held" << replaced
                << "stored elements that are no finite number, shown as 0";
            UpdateArray(publication, values, 0, 0, binding::ownSource(), PublishChangedSpan);
        }
    }
    if (binding.requested) {
        connect(publication, &tarl::Publication::RequestedUpdateCompleted, this, binding.requested);
        if (firstCall)
            (this->*binding.requested)(values, 0, initial);
    } else if (binding.notified) {
        connect(publication, &tarl::Publication::NotifyUpdatePluginsSignal, this, binding.notified);
        if (firstCall)
            (this->*binding.notified)(0, 0, values, 0, values.size(), initial);
    }
}

CdControlPublication* CdControlInstance::makeRow(CdControlPublication*& member, const char* name, int columns,
                                                 int rows, const QVariant& def, const QString& description,
                                                 Storage storage, Binding binding, bool firstCall, const Filler& fill)
{
    TarnVArray values;
    tarl::UserDataProperty property;
    InitPublicationArrayVariant(values, def, property, description, rows, columns, true, 0);
    if (fill)
        fill(values);
    member = createPublication(QString::fromLatin1(name), property, values, true, storage);
    // A single value has no second element for a request to reach. A row of zones, databoxes or
    // table entries keeps its shape: the engine handles only the elements inside it, so those are
    // taken and the rest dropped; a publication whose binding takes an update only wholly inside
    // says so after it is made.
    member->setRequestsPastTheEnd(columns == 1 && rows == 1 ? CdControlPublication::PastTheEnd::Refuse
                                                            : CdControlPublication::PastTheEnd::KeepInside);
    member->setSingleValue(columns == 1 && rows == 1);
    if (storage == Storage::KeptTable)
        member->setRequestsOfFiniteNumbersOnly(true);
    if (!binding.requested && !binding.notified)
        member->setRequestsInItsOwnTypeOnly(true);
    bind(member, binding, values, firstCall, columns == 1 && rows == 1);
    return member;
}

void CdControlInstance::CreateFirstSettings()
{
    const FirstSetting ranges[] = {
        {".NbrZones", 2, 480, 10},
        {".NbrDataboxes", 10, 5000, 100},
        {".NbrGradeEntries", 1, 480, 1},
        {".CdControl.ActuatorType", 0, 7, 4},
        {".CdControl.ControlMode", 0, 2, 0},
    };
    int* const engineValues[] = {&NbrZones, &NbrDataboxes, &NbrGradeEntries, &CdControlActuatorType,
                                 &CdControlControlMode};
    CdControlPublication** const members[] = {&pub.NbrZones, &pub.NbrDataboxes, &pub.NbrGradeEntries,
                                              &pub.CdControlActuatorType, &pub.CdControlControlMode};
    const QString descriptions[] = {
        tr("CD control setup data: number of actuator zones"),
        tr("CD control setup data: number of databoxes from QCS"),
        tr("CD control setup data: number of grade entries of grade table(s), default = 1"),
        tr("CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 "
           "moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, "
           "6 caliper induction heating, 7 caliper air blow box"),
        tr("CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 "
           "dynamic CD control"),
    };

    for (int i = 0; i < 5; ++i) {
        CdControlPublication* publication =
            makeRow(*members[i], ranges[i].name, 1, 1, *engineValues[i], descriptions[i], Storage::Kept);
        publication->setRequestsOfWholeNumbersOnly(true);
        QVariant held;
        publication->RequestData(held, 0);
        int value = 0;
        // A stored text that was no number comes back as a null, which would read as 0; a stored
        // fraction names no count, type or mode, and Qt would round it onto a neighbour.
        const bool ok = binding::toInt(held, value);
        const bool corrected = !ok || value < ranges[i].minimum || value > ranges[i].maximum;
        if (corrected)
            value = ranges[i].replacement;
        *engineValues[i] = value;
        // A count an installer linked to another plug-in's publication is that source's: the
        // replacement in force is not written on into it, over the source's own value.
        if (!corrected || publication->followsASource())
            continue;
        if (i < 3) {
            TarnVArray fixed;
            fixed.append(QVariant(value));
            UpdateArray(publication, fixed, 0, 0, QVariant(QString()), PublishChangedSpan);
        } else {
            UpdateIfChanged(publication, value, QVariant(QString()));
        }
    }
}

void CdControlInstance::CreateLinkPublications()
{
    makeRow(pub.ActuatorLinkHeartBeat, ".Actuator.Link.HeartBeat", 1, 1, -1,
            tr("CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments "
               "every actuator polling there is at least some valid communication on all appropriate actuator "
               "links"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorLinkHeartBeat);
    makeRow(pub.ActuatorLinkStatusOK, ".Actuator.Link.StatusOK", 1, 1, false,
            tr("CD control actual data: actuator link status OK telling there is at least some valid "
               "communication on all appropriate scanner links"),
            Storage::NotKept);
    makeRow(pub.ScannerLinkHeartBeat, ".Scanner.Link.HeartBeat", 1, 1, -1,
            tr("CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments "
               "every actuator polling there is at least some valid communication on all appropriate scanner "
               "links"),
            Storage::NotKept, &CdControlInstance::UpdateScannerLinkHeartBeat);
    makeRow(pub.ScannerLinkStatusOK, ".Scanner.Link.StatusOK", 1, 1, false,
            tr("CD control actual data: scanner link status OK telling there is at least some valid "
               "communication on all appropriate scanner links"),
            Storage::NotKept);
    pub.ActuatorLinkStatusOK->setStatedByTheControlOnly(true);
    pub.ScannerLinkStatusOK->setStatedByTheControlOnly(true);
    // A beat is a counter: one that is no whole number (a text, NaN, a fraction) feeds no
    // watchdog, and left standing it would be what the simulated link counts on from.
    pub.ActuatorLinkHeartBeat->setRequestsInItsOwnTypeOnly(true);
    pub.ScannerLinkHeartBeat->setRequestsInItsOwnTypeOnly(true);
}

void CdControlInstance::CreateSetupItems()
{
    // Every publication made so far, in creation order; the list does not name itself.
    TarnVArray names;
    for (CdControlPublication* p : qAsConst(OwnedPublications))
        names.append(QVariant(p->getName()));
    tarl::UserDataProperty property;
    TarnVArray shape;
    InitPublicationArray(shape, QString(), property, tr("CD control setup data: setup items required for this plugin"),
                         1, names.size(), true, 0);
    TarnVArray items = names;
    // Not writable from outside: the list says what this instance is made of.
    pub.SetupItems = new CdControlPublication(plugin, GetDBThread(), QStringLiteral(".SetupItems"), property, items,
                                              false, true, GetInstanceName(),
                                              tarl::TarnQSqlDatabase::PropertyReadKeepSize,
                                              tarl::TarnQSqlDatabase::ValueDrop);
    OwnedPublications.append(pub.SetupItems);
    pub.SetupItems->Update(names, 0, QVariant(QStringLiteral("publisher")));
}

void CdControlInstance::InitializeRealActuatorState()
{
    if (!pub.ActuatorFeedbackRealArray || !pub.ActuatorZoneStatusReal)
        return;
    TarnVArray feedbacks;
    pub.ActuatorFeedbackRealArray->RequestData(feedbacks, 0, NbrZones);
    const bool anyFeedback =
        std::any_of(feedbacks.cbegin(), feedbacks.cend(), [](const QVariant& v) { return std::fabs(v.toDouble()) >= 1e-6; });
    // Zeros a linked driver handed over are positions it reports (actuators standing at 0), not
    // the zeros of nothing stored. They came in before the binding listened, and a driver that
    // publishes on change sends them no more: left aside, no zone would count as reported, and
    // no real setpoint would ever be formed for actuators that then never move.
    if (!anyFeedback && !pub.ActuatorFeedbackRealArray->holdsWhatItsSourceHandedOver()) {
        takeZoneStatusHandedOver();
        return;
    }
    if (VerboseLevel >= 1)
        cdTrace("cdcontrol::CdControlInstance::slotStart")
            << "initializing real actuator zone status, feedbacks and setpoints..";
    CheckActuatorFeedbackRealArray(feedbacks, 0);
    TarnVArray status;
    pub.ActuatorZoneStatusReal->RequestData(status, 0, NbrZones);
    CheckActuatorZoneStatus(status, 0);
}

// A zone status linked alone to its driver's publication: the driver, loaded first, handed its
// status words over while the publication was made, before its binding listened, and one that
// publishes on change sends them no more. With no real feedback in yet they would otherwise wait
// for the next change, and a zone the driver holds in local would be moved by the control meanwhile.
void CdControlInstance::takeZoneStatusHandedOver()
{
    CdControlPublication* status = pub.ActuatorZoneStatusReal;
    if (!status || !status->holdsWhatItsSourceHandedOver())
        return;
    TarnVArray words;
    status->RequestData(words, 0, NbrZones);
    CheckActuatorZoneStatus(words, 0);
}

// Feedbacks an installer linked to their driver's publication: a driver already loaded hands its
// positions over while the publication is made, before its binding listens, and one that
// publishes on change sends them no more. Left aside, the engine would work from the zeros it
// made the feedbacks with while the publication showed the driver's positions, and no zone would
// count as reported, so no real setpoint would be formed until an actuator moved by itself.
void CdControlInstance::takeFeedbacksHandedOver()
{
    CdControlPublication* feedbacks = pub.ActuatorFeedbackArray;
    if (!feedbacks || !feedbacks->holdsWhatItsSourceHandedOver())
        return;
    TarnVArray positions;
    feedbacks->RequestData(positions, 0, NbrZones);
    // Each position handed over is a report, also where it equals the zero held.
    for (int i = 0; i < positions.size() && i < ActuatorFeedbackRead.size(); ++i) {
        double v = 0.0;
        if (!positions.at(i).isNull() && tarl::ToFiniteReal(positions.at(i), v))
            ActuatorFeedbackRead[i] = true;
    }
    CheckActuatorFeedbackArray(positions, 0);
}

void CdControlInstance::CreateStatistics()
{
    ScannerProfileStatistics =
        new tarl::ProfileStatistics(NbrDataboxes, binding::ReelScanCapacity, qint64(MachineReelNumber));
    ScannerProfileStatistics->setProfileCountMax(binding::reelScansMaximum(MachineReelMaxScans));
    ScannerProfileStatistics->setProfileCountMin(MachineReelMinScans);
    connect(ScannerProfileStatistics, QOverload<quint64>::of(&tarl::ProfileStatistics::reelNumber), this,
            &CdControlInstance::UpdateReelNumber2DStatistics);
    connect(ScannerProfileStatistics, &tarl::ProfileStatistics::UpdateScanGeneral2DStatistics, this,
            &CdControlInstance::UpdateScannerProfileScan2DStatistics);
    connect(ScannerProfileStatistics, &tarl::ProfileStatistics::UpdateReelGeneral2DStatistics, this,
            &CdControlInstance::UpdateScannerProfileReel2DStatistics);

    MappedProfileStatistics =
        new tarl::ProfileStatistics(NbrZones, binding::ReelScanCapacity, qint64(MachineReelNumber));
    MappedProfileStatistics->setProfileCountMax(binding::reelScansMaximum(MachineReelMaxScans));
    MappedProfileStatistics->setProfileCountMin(MachineReelMinScans);
    connect(MappedProfileStatistics, &tarl::ProfileStatistics::UpdateScanGeneral2DStatistics, this,
            &CdControlInstance::UpdateMappedProfileScan2DStatistics);
    connect(MappedProfileStatistics, &tarl::ProfileStatistics::UpdateReelGeneral2DStatistics, this,
            &CdControlInstance::UpdateMappedProfileReel2DStatistics);

    // The rows of the statistics are reals. No binding reads a request into them: a text, an
    // empty value or NaN would stand in a reel's row as it came, be stored so and come back as 0
    // at the next start, and go on down the history with every reel closed.
    for (CdControlPublication* rows : {pub.ScannerProfileStats2D, pub.ScannerProfileHistory2D,
                                       pub.MappedProfileStats2D, pub.MappedProfileHistory2D})
        if (rows)
            rows->setRequestsOfFiniteNumbersOnly(true);
    // A history row is the record of a reel that is closed: no later scan states it again. A
    // value written into it from outside would be stored as that reel's and go down the history
    // with every reel closed after it.
    for (CdControlPublication* history : {pub.ScannerProfileHistory2D, pub.MappedProfileHistory2D})
        if (history)
            history->setStatedByTheControlOnly(true);
}

void CdControlInstance::StartTimers()
{
    connect(ScannerProfileTimeoutTimer, &QTimer::timeout, this, &CdControlInstance::ScannerProfileTimeoutTriggered);
    if (ScannerProfileTimeout > 1e-6)
        ScannerProfileTimeoutTimer->start(binding::periodMs(ScannerProfileTimeout));

    connect(ScannerProfileDelayTimer, &QTimer::timeout, this, &CdControlInstance::ScannerProfileDelayTriggered);
    ScannerProfileDelayTimer->setSingleShot(true);
    ScannerProfileDelayTimer->setInterval(5000);

    connect(SimulationScannerCycleTimer, &QTimer::timeout, this,
            &CdControlInstance::SimulationScannerCycleTimerTriggered);
    if (SimulationScannerCycleTime > 1e-6) {
        SimulationScannerCycleTimer->start(binding::periodMs(SimulationScannerCycleTime));
        // A heart beat linked to a real actuator link brings the link's counter in while the
        // publications are made: random simulated setpoints would then be sent to real actuators
        // at every start, over the setpoints kept for them. The simulation stands aside as it
        // does at its ticks and when it is initialised by hand. Its plant is still built, so that
        // scans simulated once the link has gone answer the actuators.
        if (realActuatorLink()) {
            simulationStandingAside = true;
            Log(tr("^^^ CD control simulation stands aside, a real actuator link is alive ^^^"));
            CalculateSimulationMatrix();
        } else {
            primeSimulationGain();
            InitializeSimulation();
        }
    }

    connect(ActuatorSystemCycleTimer, &QTimer::timeout, this, &CdControlInstance::ActuatorSystemCycleTimerTriggered);
    if (ActuatorSystemCycleTime > 1e-6)
        ActuatorSystemCycleTimer->start(binding::periodMs(ActuatorSystemCycleTime));

    connect(MachineRemainingDelayTimer, &QTimer::timeout, this,
            &CdControlInstance::MachineRemainingDelayTimerTriggered);

    connect(ActuatorLinkHeartBeatTimer, &QTimer::timeout, this,
            &CdControlInstance::ActuatorLinkHeartBeatTimerTriggered);
    ActuatorLinkHeartBeatTimer->setSingleShot(true);
    ActuatorLinkHeartBeatTimer->start(actuatorLinkWatchdogMs);

    connect(ScannerLinkHeartBeatTimer, &QTimer::timeout, this, &CdControlInstance::ScannerLinkHeartBeatTimerTriggered);
    ScannerLinkHeartBeatTimer->setSingleShot(true);
    // Without a scanner profile time-out there is no watchdog (one of 0 ms would time out at
    // every turn of the event loop).
    if (ScannerProfileTimeout > 1e-6)
        watchScannerLink(binding::periodMs(ScannerProfileTimeout));
}

void CdControlInstance::Log(const QString& text)
{
    CdControlAlarms::Log(text);
}

} // namespace cdcontrol
