/*
 * Drives a set of MOXA ioLogik E4200 racks without assuming what is wired to them: each rack slot
 * becomes one publication. Load settles the settings, builds the rack array and the slot
 * publications from it, and starts the poll timer once every link is up. Each timer tick then
 * checks the links, writes cached output requests, polls the inputs and publishes what changed.
 * The slot publications hold a raw pointer to the rack array, so Unload writes what is still
 * cached and detaches them before it frees the array. rackStatus, three elements per rack, is
 * shared by the link check and the CPU slot publications.
 */
#include "e4200generic.h"

#include "e4200loadonlysetting.h"
#include "sqlpublication.h"

#include "algo/vmath.h"
#include "conversions/finitenumber.h"
#include "e4200valuetext.h"
#include "tarntrace.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tarl {

Q_LOGGING_CATEGORY(lcE4200Generic, "tarn.e4200generic")

namespace {

const QString Publisher = QStringLiteral("publisher");
const QString Prefix = QStringLiteral("MOXA E4200 Generic plugin: ");
// The oldest MXIO library whose calls the access layer relies on (2.5.0.0).
constexpr int MinimumDllVersion = 0x2500;
// The value of status word 1 at which CheckLinkRackStatus clears the rack's safe state and
// restarts its I/O.
constexpr int BusErrorWord = 3;
// A module has at most 32 channels (one bit each in a word).
constexpr int MaxChannels = 32;
// The rack status per rack: link status and the two status words.
constexpr int StatusColumns = 3;
// Publish every run of changed elements on its own.
constexpr int RunsMode = 3;
const QString DefaultRackAddress = QStringLiteral("192.168.127.254");
const QString DefaultNetworkPattern = QStringLiteral("192.168.127.%1");
// Added to the zero-based rack index for every rack but the first, so the second rack defaults to
// host number 101 and the third to 102.
constexpr int DefaultHostBase = 100;

} // namespace

E4200Generic::E4200Generic() : PluginInterface(nullptr) {}

E4200Generic::~E4200Generic()
{
    // Publications are kept in this list until here; Unload only detaches them from the racks. The
    // body runs before the members are destroyed, so the publications go while a rack array that
    // was never unloaded still exists.
    qDeleteAll(created);
}

QString E4200Generic::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::E4200Generic", "MOXA ioLogik E4200 Generic actuator interface");
}

void E4200Generic::trace(const char* method, const QString& text) const
{
    if (!lcE4200Generic().isInfoEnabled())
        return;
    // Held in a named variable because the logger keeps only the pointer to the text. The message
    // is logged under the method name passed in, not under trace itself.
    const QByteArray qualified = QByteArray("tarl::E4200Generic::") + method;
    QMessageLogger(nullptr, 0, qualified.constData()).info(lcE4200Generic).noquote()
        << TraceHead(qualified.constData()) << text;
}

// Creates a publication and enters it in the list that owns it. With kept set, values is also an
// output: a stored value is read back into it, so callers must use its contents after the call and
// not the defaults they put in. The type of the first element becomes the type of the publication,
// so a default has to be given in the type wanted.
SQLPublication* E4200Generic::publish(const QString& name, const QString& description, int rows, int columns,
                                      TarnVArray& values, bool kept, TarnQSqlDatabase::PropertyAction action)
{
    const QVariant::Type type = values.isEmpty() ? QVariant::Invalid : QVariant::Type(values[0].userType());
    // UserDataProperty takes columns before rows, the reverse of this method's own parameters.
    const UserDataProperty property(Prefix + description, columns, rows, type, true);
    SQLPublication* p = nullptr;
    if (kept) {
        // Read back at the next Load and shown as held: only a value of its own type is kept.
        auto* typed = new E4200LoadOnlySetting(this, [this](Publication* publication, QVariant& value) {
            const QString why = E4200Frame::takeInOwnType(publication, value);
            if (!why.isEmpty())
                trace("RequestUpdate", why);
            return why;
        });
        typed->SQLPublish(name, property, values, true, true, GetPluginInstanceName(), action,
                          TarnQSqlDatabase::ValueRead);
        p = typed;
    }
    else {
        // What is not kept is what the driver reads from its racks (rack status, information):
        // only the driver writes it.
        p = new SQLPublication(this, name, property, values, false, false, GetPluginInstanceName(), action,
                               TarnQSqlDatabase::ValueDrop);
    }
    // Each of these holds one setting, or one element per rack or slot: a requested change
    // reaching past the end is taken for the elements held and no further. Grown, the poll cycle
    // slot would take the element past the end for the cycle time, and the next start would read
    // addresses and counts of racks that are not there.
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    created.append(p);
    return p;
}

// Publishes a single stored setting whose requests are checked before they are accepted. The check
// runs at each later request, so it sees slotConnected and timeoutMs as they are then, not as they
// were when the setting was published.
SQLPublication* E4200Generic::publishLoadOnly(const QString& name, const QString& description, TarnVArray& values,
                                              LoadOnly kind)
{
    auto refusal = [this, kind](Publication* setting, QVariant& value) {
        QString why;
        // While the plugin runs, a change of a watched setting reaches PollCycleTimeUpdated, which
        // clamps it and writes the result back, so here it need only be a whole number. Before
        // Load succeeds and after Unload no slot would do that, and the stricter check for
        // load-only values applies.
        if (kind == LoadOnly::Watched && slotConnected) {
            why = E4200Frame::takeWholeSetting(setting, value);
            if (!why.isEmpty())
                trace("RequestUpdate", why);
            return why;
        }
        why = E4200Frame::takeLoadOnly(setting, value, kind == LoadOnly::Timeout, timeoutMs);
        if (!why.isEmpty())
            trace("RequestUpdate", why);
        return why;
    };
    const QVariant::Type type = values.isEmpty() ? QVariant::Invalid : QVariant::Type(values[0].userType());
    const UserDataProperty property(Prefix + description, 1, 1, type, true);
    auto* p = new E4200LoadOnlySetting(this, refusal);
    p->SQLPublish(name, property, values, true, true, GetPluginInstanceName(), TarnQSqlDatabase::PropertyRead,
                  TarnQSqlDatabase::ValueRead);
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    created.append(p);
    return p;
}

void E4200Generic::traceRefusedSetting(Publication* setting, const QVariant& value,
                                       const QString& inForce) const
{
    trace("checkSetting",
          QStringLiteral("*** %1: %2 is no whole finite number, refused: %3 stays in force ***")
              .arg(setting->getName(), E4200ValueText(value), inForce));
}

// Returns the setting as an int within low..high and makes the publication agree with it. With low
// 1, a stored 0 gives 1, which differs from what was read and is written back. A value that cannot
// be read as a whole number falls back to inForce, itself clamped, and an empty array gives low.
int E4200Generic::checkSetting(Publication* setting, TarnVArray& values, int low, int high, int inForce)
{
    int read = low;
    if (!values.isEmpty() && !E4200Frame::settingValue(values[0], read)) {
        traceRefusedSetting(setting, values[0], QString::number(inForce));
        read = inForce;
        // An empty variant is not of type Int, so the test below writes the value in force over
        // the refused one even though result equals read.
        values[0] = QVariant();
    }
    const int result = std::clamp(read, low, high);
    // A number held in another type (a text "250", a double 1.0) goes back as the int it stands for.
    if (values.isEmpty() || result != read || values[0].userType() != QMetaType::Int) {
        values.resize(1);
        values[0] = result;
        setting->Update(values, 0, Publisher);
    }
    return result;
}

E4200Publication* E4200Generic::slotPublication(int rack, int slot) const
{
    // The table is stored rack by rack: with maxSlots 4, rack 1 slot 2 is element 6. The test of
    // slot against maxSlots keeps a slot number that is too high from landing in the next rack's
    // row. The result is null for a slot the rack does not have, so callers must expect that.
    const int i = rack * maxSlots + slot;
    return rack >= 0 && slot >= 0 && slot < maxSlots && i < slotPubs.size() ? slotPubs[i] : nullptr;
}

bool E4200Generic::pollTimerActive() const
{
    return pollTimer && pollTimer->isActive();
}

int E4200Generic::pollTimerInterval() const
{
    return pollTimer ? pollTimer->interval() : -1;
}

// The order matters: the number of racks sizes the address and status tables, and the addresses,
// port and timeout must be settled before the rack array is built from them. A return of false can
// leave publications, the timer and the rack array behind; the timer is not running then, and
// Unload clears up.
bool E4200Generic::Load()
{
    trace("Load", QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>'));
    if (dllVersion() < MinimumDllVersion) {
        trace("Load", QStringLiteral("Insufficient MOXA dll version.."));
        return false;
    }
    // A refused database leaves the publisher running on its defaults, storing nothing.
    if (!CreateDatabaseFile(GetPluginDatabaseName()))
        trace("Load", QStringLiteral("*** database %1 cannot be opened, running without a database: settings "
                                     "are not stored ***")
                          .arg(GetPluginDatabaseName()));

    TarnVArray v;
    v << 6;
    publish(QStringLiteral(".System.Type"),
            QStringLiteral("actuator system type, this is generic MOXA ioLogik E4200 publisher plugin"), 1, 1,
            v, true, TarnQSqlDatabase::PropertyRead);
    trace("Load", QStringLiteral("System: actuator type: %1").arg(v.value(0).toString()));
    v.clear();
    v << nbrRacks;
    Publication* p = publishLoadOnly(QStringLiteral(".System.NbrRacks"),
                                     QStringLiteral("number of MOXA ioLogik E4200 racks"), v, LoadOnly::WholeNumber);
    // Settled before anything else is sized: the addresses, rackStatus, the information tables and
    // every rack loop below run on this number.
    nbrRacks = checkSetting(p, v, 1, RacksMax, nbrRacks);
    trace("Load", QStringLiteral("System: number of racks: %1").arg(nbrRacks));
    v.clear();
    v << pollInterval;
    pollCyclePub = publishLoadOnly(QStringLiteral(".System.PollCycleTime"), QStringLiteral("poll cycle time [ms]"),
                                   v, LoadOnly::Watched);
    pollInterval = checkSetting(pollCyclePub, v, 0, PollCycleMax, pollInterval);
    trace("Load", QStringLiteral("System: poll cycle time: %1 [ms]").arg(pollInterval));

    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &E4200Generic::PollCycleTimerTriggered);

    v.clear();
    for (int r = 0; r < nbrRacks; ++r)
        v << (r == 0 ? DefaultRackAddress : DefaultNetworkPattern.arg(DefaultHostBase + r));
    publish(QStringLiteral(".Link.IpAddresses"), QStringLiteral("IP address(es)"), 1, nbrRacks, v, true,
            TarnQSqlDatabase::PropertyReadKeepSize);
    QStringList ips;
    for (int r = 0; r < nbrRacks; ++r) {
        // The array built from this list needs one entry per rack, so an address absent from the
        // stored row becomes an empty text instead of shifting or shortening the list.
        ips << (r < v.size() ? v[r].toString() : QString());
        trace("Load", QStringLiteral("Rack #%1: IP address: %2").arg(r + 1).arg(ips.last()));
    }
    // The port is one 16-bit number: anything else is taken to the nearer end and written back.
    v.clear();
    v << port;
    p = publishLoadOnly(QStringLiteral(".Link.TcpPort"), QStringLiteral("TCP port"), v, LoadOnly::WholeNumber);
    int readPort = v.isEmpty() ? 0 : int(port);
    const bool finitePort = v.isEmpty() || E4200Frame::settingValue(v[0], readPort);
    if (!finitePort)
        traceRefusedSetting(p, v[0], QString::number(port));
    port = uint(std::clamp(readPort, 1, 65535));
    // Written back whenever the stored value is not exactly the port in use. A stored 70000 is
    // clamped to 65535 and replaced, an empty row becomes 1, and a number of another type is
    // stored again as an unsigned one.
    if (v.isEmpty() || !finitePort || int(port) != readPort || v[0].userType() != QMetaType::UInt) {
        v.resize(1);
        v[0] = port;
        p->Update(v, 0, Publisher);
    }
    trace("Load", QStringLiteral("TCP port: %1").arg(port));
    v.clear();
    v << timeoutMs;
    p = publishLoadOnly(QStringLiteral(".Link.Timeout"), QStringLiteral("timeout [ms]"), v, LoadOnly::Timeout);
    const QString refusal = v.isEmpty() ? QString() : E4200Frame::takeTimeout(p, v[0], timeoutMs);
    // Corrects the publication after a refused value or one of another type. An empty row is left
    // as it is, and the timeout in force is used.
    if (!refusal.isEmpty() || (!v.isEmpty() && v[0].userType() != QMetaType::UInt)) {
        if (!refusal.isEmpty())
            trace("checkSetting", refusal);
        v[0] = timeoutMs;
        p->Update(v, 0, Publisher);
    }
    trace("Load", QStringLiteral("TCP timeout: %1 [ms]").arg(timeoutMs));

    rackStatus.clear();
    // Every rack starts as disconnected with both status words 0, until CheckLinkRackStatus fills
    // in its three elements.
    for (int r = 0; r < nbrRacks; ++r)
        rackStatus << int(moxa::MoxaStatus::StatusDisconnect) << 0 << 0;
    rackStatusPub = publish(QStringLiteral(".Link.RackStatus"), QStringLiteral("rack link status"), nbrRacks,
                            StatusColumns, rackStatus, false, TarnQSqlDatabase::PropertyReadKeepSize);

    racks = std::make_unique<moxa::MoxaE4200Array>(ips, timeoutMs, quint16(port), false);

    const bool valid = racks->isValid();
    TarnVArray slotCounts;
    // Starts at 1 because a rack that reports no slots is still given a slot 0 by
    // createSlotPublications and PublishAllModules, and that slot needs a place in the table.
    maxSlots = 1;
    for (int r = 0; r < nbrRacks; ++r) {
        const int n = valid ? racks->nbrSlots(r) : 0;
        slotCounts << n;
        maxSlots = std::max(maxSlots, n);
        if (n > 0)
            trace("Load", QStringLiteral("Rack #%1: number of slots: %2").arg(r + 1).arg(n));
        else
            trace("Load",
                  QStringLiteral("Rack #%1: *** no valid slots available on this rack ***").arg(r + 1));
    }
    publish(QStringLiteral(".Info.NbrSlots"), QStringLiteral("number of slots per MOXA ioLogik E4200 rack"),
            1, nbrRacks, slotCounts, false, TarnQSqlDatabase::PropertyReadKeepSize);
    TarnVArray system;
    // One element for the library, then two per rack, connection and firmware: 5 elements for 2
    // racks. An array that is not valid still fills its places with empty texts, so the size
    // matches the property published below.
    system << dllInfo();
    for (int r = 0; r < nbrRacks; ++r) {
        system << (valid ? QStringLiteral("Rack #%1: %2").arg(r + 1).arg(racks->connectionInfo(r))
                         : QString());
        system << (valid ? QStringLiteral("Rack #%1: %2").arg(r + 1).arg(racks->firmwareInfo(r)) : QString());
    }
    publish(QStringLiteral(".Info.System"), QStringLiteral("System information"), 1, 1 + 2 * nbrRacks, system,
            false, TarnQSqlDatabase::PropertyReadKeepSize);
    TarnVArray modules;
    for (int r = 0; r < nbrRacks; ++r) {
        const int shown = valid ? std::max(racks->nbrSlots(r), 1) : 0;
        // Each rack fills a full row of maxSlots, with empty texts after its last slot; otherwise
        // the next rack's modules would move up into this row.
        for (int s = 0; s < maxSlots; ++s)
            modules << (s < shown ? QStringLiteral("Rack #%1: %2").arg(r + 1).arg(racks->description(r, s))
                                  : QString());
    }
    publish(QStringLiteral(".Info.Modules"), QStringLiteral("Module information"), nbrRacks, maxSlots,
            modules, false, TarnQSqlDatabase::PropertyReadKeepSize);

    if (valid)
        createSlotPublications();

    trace("Load", QStringLiteral("Checking all MOXA ioLogik E4200 racks.."));
    for (int r = 0; r < nbrRacks; ++r) {
        if (!racks->linkOK(r)) {
            trace("Load", QStringLiteral(
                              "*** communication to at least one rack failed, so no further operations ***"));
            // One rack without a link fails the whole Load. slotConnected stays false, which later
            // tells Unload that no cycle ever ran.
            return false;
        }
    }
    // Shows the values already read by the poll in createSlotPublications, so clients need not
    // wait for the first timer tick. The slot is connected only after this, when every setting has
    // been corrected, so corrections made during Load do not call it.
    PublishAllModules();
    connect(pollCyclePub, &Publication::NotifyUpdatePluginsSignal, this, &E4200Generic::PollCycleTimeUpdated);
    slotConnected = true;
    startTimer("Load");
    return true;
}

// Makes one publication per slot, its name and shape chosen by the kind of module: three status
// columns for a CPU, one word for digital I/O, one double per channel for the rest. It needs
// maxSlots and a valid rack array, and PublishModule relies on the column counts set here.
void E4200Generic::createSlotPublications()
{
    slotPubs = QVector<E4200Publication*>(nbrRacks * maxSlots, nullptr);
    racks->setInUse(true); // the CPUs refuse; every I/O channel is polled all the same
    racks->poll();
    for (int r = 0; r < nbrRacks; ++r) {
        const int slotCount = std::max(racks->nbrSlots(r), 1);
        for (int s = 0; s < slotCount; ++s) {
            QString kind;
            int columns = 0;
            QVariant::Type type = QVariant::Double;
            if (racks->isCPU(r, s)) {
                kind = QStringLiteral("status");
                columns = StatusColumns;
                type = QVariant::UInt;
            }
            else if (racks->isDI(r, s) || racks->isDO(r, s)) {
                kind = QStringLiteral("word");
                columns = 1;
                type = QVariant::UInt;
            }
            else {
                kind = QStringLiteral("double");
                // The upper bound matches the fixed buffer that PublishModule reads analog
                // channels into: a count of 40 would give 32 columns, a negative one none.
                columns = std::min(std::max(racks->nbrChannels(r, s), 0), MaxChannels);
            }
            // One call: an instance name holding "%1" would otherwise take the rack number.
            const QString name = QStringLiteral("%1.rack%2.slot%3.%4.")
                                     .arg(GetPluginInstanceName(), QString::number(r + 1), QString::number(s),
                                          racks->shortName(r, s)) +
                                 kind;
            const UserDataProperty property(
                QStringLiteral("Rack #%1: %2").arg(r + 1).arg(racks->description(r, s)), columns, 1, type,
                false);
            TarnVArray nulls(columns);
            auto* pub = new E4200Publication(this, name, property, nulls, racks.get(), r, s);
            // Marks that a request waits in the cache. A complete flush in a poll cycle clears the
            // mark, and Unload uses it to decide whether unreachable racks deserve a new link.
            pub->setCachedNotice([this] { requestsUnwritten = true; });
            created.append(pub);
            slotPubs[r * maxSlots + s] = pub;
        }
    }
}

// An interval below PollCycleLimit is a valid setting that means no polling, so the timer is left
// untouched. Callers must have it stopped already, or it would go on with its old interval.
void E4200Generic::startTimer(const char* method)
{
    if (pollInterval >= PollCycleLimit) {
        pollTimer->start(pollInterval);
        return;
    }
    trace(method,
          QStringLiteral("*** poll cycle timer stopped as interval of %1 ms is below limit of %2 ms ***")
              .arg(pollInterval)
              .arg(PollCycleLimit));
}

// Links are checked first so that a rack connected again can take part in this cycle, and outputs
// are flushed before the poll so that the values read come after the write. If the flush fails,
// the poll is skipped and requestsUnwritten stays set for the next cycle. In either failure only
// slot 0 of each rack is published, since the other slots have no complete new reading.
void E4200Generic::PollCycleTimerTriggered()
{
    if (!racks)
        return;
    trace("PollCycleTimerTriggered",
          QStringLiteral("Poll cycle timer [%1ms] triggered..").arg(pollTimerInterval()));
    CheckLinkRackStatus();
    const bool flushed = racks->flush();
    if (flushed)
        requestsUnwritten = false;
    if (flushed && racks->poll()) {
        trace("PollCycleTimerTriggered", QStringLiteral("Flushing & polling MOXA I/O completed.."));
        PublishAllModules();
        return;
    }
    for (int r = 0; r < nbrRacks; ++r)
        PublishModule(slotPublication(r, 0), r, 0);
}

void E4200Generic::CheckLinkRackStatus()
{
    for (int r = 0; r < nbrRacks; ++r) {
        int s = int(racks->status(r));
        // The status is recorded before it may be replaced below, so clients see what the array
        // reports while the switch to reconnecting stays internal.
        rackStatus[3 * r] = s;
        // A rack whose connect failed with a code that leaves its status OK has no link all the
        // same: it is connected again like a disconnected one.
        if (s == moxa::MoxaStatus::StatusOK && !racks->linkOK(r))
            s = moxa::MoxaStatus::StatusDisconnect;
        // A timed-out rack is only disconnected in this cycle; connecting is left to a later cycle
        // that finds it disconnected.
        if (s == moxa::MoxaStatus::StatusTimeOut) {
            racks->disconnect(r);
        }
        else if (s == moxa::MoxaStatus::StatusDisconnect) {
            racks->connect(r);
        }
        else if (s == moxa::MoxaStatus::StatusOK) {
            quint16 word1 = 0;
            quint16 word2 = 0;
            // If the read fails, the two words keep their last values. After a bus error, word 1
            // is still published as 3 in this cycle, because it was read before the restart; a
            // later read replaces it.
            if (racks->readStatus(r, word1, word2)) {
                rackStatus[3 * r + 1] = int(word1);
                rackStatus[3 * r + 2] = int(word2);
                if (word1 == BusErrorWord) {
                    trace("CheckLinkRackStatus",
                          QStringLiteral(
                              "I/O bus error #3 at E4200 rack #%1, clearing safe state and restarting I/O")
                              .arg(r + 1));
                    racks->clearSafeStatus(r);
                    racks->restart(r);
                }
            }
        }
    }
    rackStatusPub->Update(rackStatus, 0, Publisher);
}

// Collects the current values of one slot and publishes those that changed. The values start out
// null and stay null where a read fails, so a lost module shows as empty instead of keeping old
// numbers.
bool E4200Generic::PublishModule(E4200Publication* publication, int r, int s)
{
    if (!racks || !racks->isValid() || !publication)
        return true;
    const int columns = publication->getDataProperty().columns;
    TarnVArray values(columns);
    if (racks->isCPU(r, s)) {
        // A CPU slot repeats its rack's three elements of rackStatus, for rack index 1 the
        // elements 3 to 5, so CheckLinkRackStatus must run first for them to be current.
        for (int i = 0; i < columns && i < StatusColumns; ++i)
            values[i] = uint(rackStatus[3 * r + i].toInt());
    }
    else if (racks->isDI(r, s) || racks->isDO(r, s)) {
        quint32 bits = 0;
        int count = racks->nbrChannels(r, s);
        if (columns > 0 && racks->dataDIO(r, s, bits, count, 0))
            values[0] = uint(bits);
    }
    else if (columns > 0) {
        double read[MaxChannels] = {};
        // Goes in as the number of channels wanted and is read again after the call, so the loop
        // stops at the smaller of it and the column count. A reading of 12.3456 is published as
        // 12.346.
        int count = columns;
        if (racks->dataAIO(r, s, read, count, 0)) {
            for (int i = 0; i < columns && i < count; ++i)
                values[i] = algo::vmath::Round(read[i], 3); // half up, three decimals
        }
    }
    publication->PublishChangedRuns(
        values, 0, 0, QStringLiteral("e4200generic<") + GetPluginInstanceName() + QLatin1Char('>'), RunsMode);
    return true;
}

void E4200Generic::PublishAllModules()
{
    if (!racks || !racks->isValid())
        return;
    for (int r = 0; r < nbrRacks; ++r) {
        const int slotCount = std::max(racks->nbrSlots(r), 1);
        for (int s = 0; s < slotCount; ++s)
            PublishModule(slotPublication(r, s), r, s);
    }
}

void E4200Generic::PollCycleTimeUpdated(PLUGINID, TARNID, const TarnVArray& values, int, int, const QVariant&)
{
    if (!pollTimer || values.isEmpty())
        return;
    // Stopped before the check so that a new interval below the limit leaves polling off. If the
    // corrected value comes back through this slot, it is already an int within range, so
    // checkSetting writes nothing and the exchange ends there.
    pollTimer->stop();
    TarnVArray checked;
    checked << values[0];
    pollInterval = checkSetting(pollCyclePub, checked, 0, PollCycleMax, pollInterval);
    startTimer("PollCycleTimeUpdated");
}

void E4200Generic::flushAtUnload()
{
    requestsUnwritten = false;
    // The array's flush leaves out a rack whose last call timed out or whose link a cycle has
    // dropped: what was asked for it would be gone with the caches, the rack holding its old
    // outputs for good. Such a rack gets one new link and one more write.
    for (int r = 0; r < nbrRacks; ++r) {
        // A rack that cannot be reached is traced and the loop goes on, so it does not cost the
        // other racks their last write.
        if (!racks->flushRelinking(r))
            trace("Unload",
                  QStringLiteral("*** rack #%1 cannot be reached: it keeps the outputs it holds ***").arg(r + 1));
    }
}

bool E4200Generic::Unload()
{
    trace("Unload", QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>'));
    // Remembered before slotConnected is cleared below: it is the sign that Load succeeded and
    // cycles could run, and it decides whether outputs are written at all.
    const bool ran = slotConnected;
    if (slotConnected) {
        // Disconnected before the timer is deleted, so no change of the cycle time arrives while
        // the plugin is being taken down.
        disconnect(pollCyclePub, &Publication::NotifyUpdatePluginsSignal, this,
                   &E4200Generic::PollCycleTimeUpdated);
        slotConnected = false;
    }
    if (pollTimer) {
        pollTimer->stop();
        delete pollTimer;
        pollTimer = nullptr;
    }
    // Outputs asked for since the last cycle would go with the caches: they are written now, to
    // every rack that still answers. After a failed Load no cycle ever wrote a request (each was
    // rejected and stays so): none is written now either, long after it was asked for.
    if (ran && racks && racks->isValid()) {
        if (requestsUnwritten)
            flushAtUnload();
        else
            racks->flush();
    }
    // The slot publications live on until the destructor but point into the rack array, so each
    // must let go of it before the reset below frees it.
    for (E4200Publication* publication : qAsConst(slotPubs))
        if (publication)
            publication->releaseRacks();
    // From here on the null pointer makes a cycle or a publishing call return at once.
    racks.reset();
    return true;
}

} // namespace tarl

E4200_PLUGIN_FACTORY(tarl::E4200Generic)
