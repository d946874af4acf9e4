#include "globalp.h"

#include "algo/finitevalue.h"
#include "conversions/finitenumber.h"
#include "conversions/fittingrequest.h"
#include "publication.h"
#include "sqlpublication.h"
#include "staticsubscription.h"
#include "subscription.h"
#include "tarnplugin.h"
#include "tarntrace.h"

#include <QLoggingCategory>
#include <QTimer>

#include <limits>

namespace tarl {

namespace {

Q_LOGGING_CATEGORY(lcGlobal, "tarn.global")

const QString kPublisher = QStringLiteral("publisher");
const QString kTag = QStringLiteral("GlobalP");
// The first control status value that marks a running control; 0 lets the feedbacks move.
constexpr int kControlRunning = 8192;
// Feedbacks move by at most this much a tick and stay within 0 ... kFeedbackMax.
constexpr int kFeedbackStep = 5;
constexpr double kFeedbackMax = 100.0;

QDebug trace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcGlobal());
    d.noquote() << TraceHead(method);
    return d;
}

// Every publication here shares one description; only the shape differs.
UserDataProperty shared(int columns, int rows)
{
    return UserDataProperty(QStringLiteral("OPC Tester from Global"), columns, rows, QVariant::Bool, true);
}

TarnVArray texts(std::initializer_list<const char*> list)
{
    TarnVArray a;
    for (const char* t : list)
        a.append(QString::fromLatin1(t));
    return a;
}

// The element at index 0 of an update of values from index on, or nothing.
TarnVArray firstElement(const TarnVArray& values, int index)
{
    TarnVArray first;
    if (index <= 0 && qint64(values.size()) > -qint64(index))
        first.append(values.at(-index));
    return first;
}

// The mode switch takes only what is a switch, and only its one element: "abc" would be stored
// and read back as true at the next load, an empty value as false, and a request past its end
// would grow it.
class SwitchPublication : public SQLPublication {
public:
    using SQLPublication::SQLPublication;
    int RequestUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        TarnVArray switches;
        for (const QVariant& v : values) {
            bool on = false;
            if (v.isNull() || !ToSwitch(v, on)) {
                qCWarning(lcGlobal).noquote()
                    << TraceHead("tarl::GlobalP::OpcTestOn")
                    << QStringLiteral("%1 refused: %2 is no switch").arg(getName(), v.toString());
                emit RequestedUpdateRejected(values, index, userData);
                return 0;
            }
            switches.append(on);
        }
        return SQLPublication::RequestUpdate(switches, index, userData);
    }
};

// A test publication holds its one number: a text or a fraction would be shown as its number, and
// a change past its one element would grow it beyond what its description says it holds.
class NumberPublication : public Publication {
public:
    using Publication::Publication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        QString why;
        if (!RequestFitsPublication(values, index, getCount(), int(getDataProperty().type), why)) {
            qCWarning(lcGlobal).noquote() << TraceHead("tarl::GlobalP::RequestUpdate")
                                          << QStringLiteral("%1 refuses the change: %2").arg(getName(), why);
            return false;
        }
        return Publication::UserRequestAutoUpdate(values, index, userData);
    }
};

} // namespace

GlobalP::GlobalP() = default;
GlobalP::~GlobalP() = default;

QString GlobalP::RequestLocalPluginDesc()
{
    return tr("General Global Publisher");
}

TarnVArray GlobalP::horseValues(int n) const
{
    TarnVArray values(n);
    for (int j = 0; j < n; ++j)
        // In doubles: 100 times the round leaves int after some fifty days of ticks.
        values[j] = 10.0 * (n - 1) + j + 11 + 100.0 * fatHorseRound;
    return values;
}

bool GlobalP::Load()
{
    const QString prefix = GetPluginInstanceName();
    trace("tarl::GlobalP::Load") << GetLocalPluginName() + "<" + prefix + ">";
    if (!CreateDatabaseFile(GetPluginDatabaseName()))
        return true;

    TarnVArray flag;
    flag.append(opcTest);
    opcTestOn = new SwitchPublication(this, QStringLiteral(".OpcTestOn"), shared(1, 1), flag, true, true, prefix,
                                      TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead, this);
    opcTestOn->setRequestsPastTheEnd(Publication::PastTheEnd::Refuse);
    // The mode is a switch: a stored text such as "abc" (which Qt reads as true) or NaN decides
    // nothing. Such a row keeps the plain mode, and the flag in force is written back so that the
    // next load reads what this one did.
    const QVariant stored = flag.value(0);
    bool on = false;
    if (ToSwitch(stored, on)) {
        opcTest = on;
    } else {
        qCWarning(lcGlobal).noquote() << TraceHead("tarl::GlobalP::Load")
                                      << QStringLiteral("stored %1 %2 is no switch; the plain mode is kept")
                                             .arg(prefix + QStringLiteral(".OpcTestOn"), stored.toString());
        opcTest = false;
        opcTestOn->Update(QVariant(opcTest), 0, QVariant(kPublisher));
    }

    if (opcTest)
        makeOpcTestMode(prefix);
    else
        makePlainMode(prefix);
    return true;
}

void GlobalP::makePlainMode(const QString& prefix)
{
    plainPub = new Publication(this, prefix + QStringLiteral(".global.plain.pub"), shared(1, 1), this);
    // Its description says one element; a change past it would grow it.
    plainPub->setRequestsPastTheEnd(Publication::PastTheEnd::Refuse);
    plainPub->Update(QVariant(22.0), 0, QVariant(kPublisher));

    auto* stupid = new SQLPublication(this, this);
    TarnVArray daaa = texts({"Daaa"});
    stupid->SQLPublish(QStringLiteral(".Stupid.Horse"), shared(1, 1), daaa, true, true, prefix,
                       TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
    // Its value table holds its one value: a change reaching past it would be shown until the next
    // load and then be gone.
    stupid->setRequestsPastTheEnd(Publication::PastTheEnd::Refuse);
    namedHorses << stupid;
    TarnVArray pretty = texts({"Hey Baby Do you want to dance",
                               "I am pretty Smart, but you can teach me in my SQL table"});
    namedHorses << new SQLPublication(this, QStringLiteral(".Pretty.Horse"), shared(2, 1), pretty, true, false,
                                      prefix, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead, this);
    TarnVArray bad = texts({"Let's Boogie Down Tonight",
                            "SlimLine Publications do not need SQL, they can make their own mind up.."});
    namedHorses << new SQLPublication(this, QStringLiteral(".Bad.Horse"), shared(1, 2), bad, true, false, prefix,
                                      TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead, this);
    // As the stupid horse: the two texts of each are what its table keeps.
    for (SQLPublication* horse : qAsConst(namedHorses))
        horse->setRequestsPastTheEnd(Publication::PastTheEnd::Refuse);

    for (int n = 1; n <= HorseCount; ++n) {
        TarnVArray values = horseValues(n);
        fatHorses << new SQLPublication(this, QStringLiteral(".Fat.Horse.%1").arg(n), shared(n, 1), values, false,
                                        false, prefix, TarnQSqlDatabase::PropertyReadKeepSize,
                                        TarnQSqlDatabase::ValueRead, this);
    }
    horseTimer = new QTimer(this);
    connect(horseTimer, &QTimer::timeout, this, &GlobalP::FatHorseTimeout);
    horseTimer->start(horseIntervalMs);
}

void GlobalP::makeOpcTestMode(const QString& prefix)
{
    heartbeat = new Subscription(this, prefix + QStringLiteral(".Heartbeat"), 0, 1, this);
    watchdog = new Subscription(this, prefix + QStringLiteral(".Watchdog"), 0, 1, this);
    controlStatus = new Subscription(this, prefix + QStringLiteral(".ControlStatus"), 0, 3, this);
    feedbacks = new StaticSubscription(this, prefix + QStringLiteral(".Feedbacks"), 0, 0, this);
    setpoints = new Subscription(this, prefix + QStringLiteral(".Setpoints"), 0, 0, this);
    connect(heartbeat, &SubscriberAbstract::UserUpdateSignal, this, &GlobalP::OpcHeartbeatUserUpdateSlot);
    connect(watchdog, &SubscriberAbstract::UserUpdateSignal, this,
            [this](const TarnVArray& values, int index, const QVariant&) {
                // The watchdog is the publication's first element; an update may bring others.
                watchdogKnown = index == 0 && !values.isEmpty();
                watchdogHeld = firstElement(values, index);
            });
    // The feedbacks kept are those of the publication now there: one made again with fewer values
    // would otherwise be handed the old one's tail, and grow by it.
    connect(feedbacks, &SubscriberAbstract::UserUpdateWithNameSignal, this,
            [this](const QString&, const TarnVArray&, int, int publisherStatus, const QVariant&) {
                if (publisherStatus == -1)
                    feedbacks->clear();
            });
    for (Subscription* s : {heartbeat, watchdog, controlStatus, static_cast<Subscription*>(feedbacks), setpoints})
        s->Subscribe(QVariant(kTag));

    testTimer = new QTimer(this);
    connect(testTimer, &QTimer::timeout, this, &GlobalP::OpcTestTimeout);
    testTimer->start(testIntervalMs);

    const UserDataProperty own(QStringLiteral("publication test"), 1, 1, QVariant::Int, true);
    for (int nn = 0; nn < PubTestCount; ++nn) {
        auto* p = new NumberPublication(this, prefix + QStringLiteral(".pubtest.%1").arg(nn, 2, 10, QLatin1Char('0')),
                                        own, this);
        p->setRequestsPastTheEnd(Publication::PastTheEnd::Refuse);
        p->Update(QVariant(nn), 0, QVariant(QStringLiteral("global publication test")));
        pubTests << p;
    }
}

void GlobalP::FatHorseTimeout()
{
    ++fatHorseRound;
    for (int i = 0; i < fatHorses.size(); ++i) {
        TarnVArray values = horseValues(i + 1);
        fatHorses[i]->Update(values, 0, QVariant(kPublisher));
    }
}

void GlobalP::OpcTestTimeout()
{
    if (!controlStatus || !feedbacks)
        return;
    const int running = (random() % 2 == 1) ? kControlRunning : 0;
    TarnVArray status(3);
    status[0] = running;
    status[1] = 0;
    status[2] = 0;
    // Handed over within the shape the other party's publication declares and in its type: past
    // it the status would grow that publication, and whole numbers would sit among its reals.
    const UserDataProperty statusShape = controlStatus->getDataProperty();
    const qint64 declared = qint64(qMax(0, statusShape.columns)) * qMax(0, statusShape.rows);
    if (declared > 0 && declared < status.size()) {
        if (!statusCut)
            qCWarning(lcGlobal).noquote()
                << TraceHead("tarl::GlobalP::OpcTestTimeout")
                << QStringLiteral("%1 declares %2 element(s): the control status is cut to them")
                       .arg(controlStatus->getName())
                       .arg(declared);
        statusCut = true;
        status.resize(int(declared));
    }
    else {
        statusCut = false;
    }
    const int statusType = int(statusShape.type);
    if (IsNumberType(statusType)) {
        for (QVariant& v : status)
            ConvertWithoutLoss(v, statusType);
    }
    controlStatus->RequestUpdate(status, 0);
    if (running != 0)
        return;
    TarnVArray values;
    if (feedbacks->readAll(values) <= 0)
        return;
    // A moved feedback is a real, or a value of the type its publication declares when that is
    // another kind of number: a whole 52.0 kept in a publication of integers would change its type.
    const int feedbackType = int(feedbacks->getDataProperty().type);
    const bool ownNumbers = IsNumberType(feedbackType) && feedbackType != QMetaType::Double;
    for (QVariant& v : values) {
        const int step = int(random() % (2 * kFeedbackStep + 1)) - kFeedbackStep;
        // A feedback that is no finite number stays as it is: bounding would make it a made-up 100,
        // and a text would read as 0. So does an empty one (an element the other party never
        // wrote), which Qt reads as 0 as well, and a switch, which it reads as 1 or 0.
        double d = 0.0;
        if (!v.isNull() && IsNumberKind(v) && ToFiniteReal(v, d)) {
            QVariant moved = qBound(0.0, d + step, kFeedbackMax);
            if (!ownNumbers || ConvertWithoutLoss(moved, feedbackType))
                v = moved;
        }
    }
    feedbacks->RequestUpdate(values, 0);
}

namespace {

bool isNumber(const QVariant& v)
{
    qlonglong low = 0;
    qulonglong high = 0;
    return HoldsReal(v) || v.userType() == QMetaType::Bool || IntegerTypeRange(v.userType(), low, high);
}

// Whether the beat is what the watchdog holds. The two may be items of different types on the
// other side: 17.0 handed back into a heartbeat of doubles is the 17 a watchdog of whole numbers
// holds.
bool sameValue(const QVariant& held, const QVariant& beat)
{
    // An element never written (Qt calls an empty number equal to 0) is not the beat 0: a
    // counter starting at 0 would never reach a watchdog that holds nothing yet.
    if (held.isNull() != beat.isNull())
        return false;
    if (held.userType() == beat.userType()) {
        const bool bothNaN = HoldsReal(held) && qIsNaN(held.toDouble()) && qIsNaN(beat.toDouble());
        return bothNaN || held == beat;
    }
    if (!isNumber(held) || !isNumber(beat))
        return false;
    QVariant asHeld = beat;
    return ConvertWithoutLoss(asHeld, held.userType()) && asHeld == held;
}

bool sameValues(const TarnVArray& held, const TarnVArray& beat)
{
    if (held.size() != beat.size())
        return false;
    for (int i = 0; i < held.size(); ++i) {
        if (!sameValue(held.at(i), beat.at(i)))
            return false;
    }
    return true;
}

} // namespace

void GlobalP::OpcHeartbeatUserUpdateSlot(TarnVArray values, int index, QVariant)
{
    if (!watchdog)
        return;
    // The heartbeat is the first element of its publication: the other values an update of that
    // publication brings would grow the watchdog or overwrite what it holds past its first element.
    TarnVArray array = firstElement(values, index);
    // An empty beat (an item the party has not read yet) is no beat: echoed, it would write an
    // empty value into the watchdog.
    if (array.isEmpty() || array.at(0).isNull())
        return;
    // Handed on in the watchdog's own type, as every forwarder does, or not at all: the other
    // party would keep a text, a switch or a fraction in its numbers as it came. NaN is no beat
    // either: it never equals the one before, so a watchdog would read it as alive for ever.
    QString why;
    const int type = int(watchdog->getInitialType());
    if (!IsFiniteValue(array.at(0)))
        why = QStringLiteral("%1 is no number").arg(array.at(0).toString());
    if (!why.isEmpty() || !RequestFitsPublication(array, 0, std::numeric_limits<qint64>::max(), type, why)) {
        // Once for a run of such beats: a party that sends them sends them every cycle.
        if (!beatRefused)
            qCWarning(lcGlobal).noquote()
                << TraceHead("tarl::GlobalP::OpcHeartbeatUserUpdateSlot")
                << QStringLiteral("heartbeat not echoed into %1: %2").arg(watchdog->getName(), why);
        beatRefused = true;
        return;
    }
    beatRefused = false;
    // A party may hand the watchdog back into the heartbeat: a beat the watchdog already holds
    // changes nothing there, and echoing it would keep the two going round for ever. What the
    // watchdog last showed is not yet what it will hold while an echo is on its way: a beat equal
    // to that older value, after others, is the last one and is echoed.
    if (watchdogKnown && sameValues(watchdogHeld, array) && (!echoed || sameValues(lastEcho, array)))
        return;
    watchdog->RequestUpdate(array, 0);
    lastEcho = array;
    echoed = true;
}

// Runs in the unloading thread: what is kept here is looked at in this plug-in's own.
void GlobalP::InterfaceUnloading(PLUGINID pluginId)
{
    QMetaObject::invokeMethod(
        this, [this, pluginId] { forgetWhatCameFrom(pluginId); }, Qt::QueuedConnection);
    PluginInterface::InterfaceUnloading(pluginId);
}

// A party that unloads takes its publications along without a word to their subscribers. What
// its watchdog last held is then no longer held anywhere: kept, it would pass for what the
// watchdog made again holds, and the first beat that equals it would never reach that one. The
// feedbacks kept would likewise be moved into the next party's publication.
void GlobalP::forgetWhatCameFrom(PLUGINID pluginId)
{
    if (watchdog && watchdog->getPublisherId() == pluginId) {
        watchdogKnown = false;
        watchdogHeld.clear();
        echoed = false;
        lastEcho.clear();
    }
    if (feedbacks && feedbacks->getPublisherId() == pluginId)
        feedbacks->clear();
}

bool GlobalP::Unload()
{
    delete plainPub;
    plainPub = nullptr;
    trace("tarl::GlobalP::Unload") << GetLocalPluginName() + "<" + GetPluginInstanceName() + ">";
    if (opcTest) {
        if (heartbeat)
            disconnect(heartbeat, nullptr, this, nullptr);
        delete testTimer;
        testTimer = nullptr;
        delete heartbeat;
        delete watchdog;
        delete controlStatus;
        delete feedbacks;
        delete setpoints;
        heartbeat = watchdog = controlStatus = setpoints = nullptr;
        feedbacks = nullptr;
    } else {
        delete horseTimer;
        horseTimer = nullptr;
        qDeleteAll(fatHorses);
        fatHorses.clear();
    }
    // The rest goes here too rather than waiting for the object's end.
    qDeleteAll(pubTests);
    pubTests.clear();
    qDeleteAll(namedHorses);
    namedHorses.clear();
    delete opcTestOn;
    opcTestOn = nullptr;
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::GlobalP)
