#pragma once

#include <limits>

// The frame every E4200 driver plug-in is built on: settings kept as stored publications and
// range-checked at Load, the rack, information and actuator publications, the address table
// (assigned automatically when an entry does not parse, then checked), the poll cycle with its
// rack supervision, the recovery from the I/O bus error and the rewrite of every output when a
// rack returns. A driver adds how setpoints become outputs and inputs become feedbacks.
//
// Threads
//   Everything runs in the plug-in's own thread: Load, Unload, the timer slots and the update
//   slots (their connections are automatic and the publications belong to the plug-in, so
//   requests made from other threads arrive queued). The rack array takes its own locks around
//   each MXIO call; the frame holds no lock of its own.
//
// Publication arrays are stored row by row: element (r, c) at index r * columns + c.

#include "moxadllinfo.h"
#include "moxae4200array.h"
#include "plugininterface.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

class QTimer;

Q_DECLARE_INTERFACE(moxa::MoxaDllInfo, "MoxaDllInfo")

namespace tarl {

class Publication;
class SQLPublication;

// What a driver tells the frame about itself.
struct E4200DriverTraits {
    QString prefix;      // of every description text, e.g. "MOXA E4200 AOAI plugin: "
    int typeDefault = 0; // .System.Type
    QString typeText;
    int zonesDefault = 1;
    QString zonesText;
    bool hasPlanes = true;
    int planesDefault = 0;
    int planesMin = 0;
    int planesMax = 0;
    QString planesText;
    int pollCycleDefault = 5000;
    int pollCycleMin = 0;
    int pollCycleMax = 30000;
    QString pollCycleText = QStringLiteral("poll cycle time [ms]");
    QString pollCycleTrace = QStringLiteral("System: poll cycle time: %1 [ms]");
    QString addressesText;
    // .Link.RackStatus holds the two status words beside each rack's link status (racks x 3);
    // otherwise one link status per rack (1 x racks).
    bool rackStatusWords = true;
    // An array left invalid by an empty address entry still loads (every call on it fails).
    bool invalidArrayLoads = false;
    // The frame's poll timer drives the driver (a driver with its own timing says no).
    bool pollTimer = true;
    // Setpoint changes reach writeZone through the frame's setpoint slot.
    bool setpointSlot = true;
    // Load ends with one pass over the poll caches and the adoption of the outputs as found.
    bool startupPoll = true;
    // A setpoint change no larger than this is no change.
    double setpointThreshold = 1e-6;
    // .Link.TcpPort and .Link.Timeout hold ints instead of unsigned ints (handed on as unsigned).
    bool signedLinkSettings = false;
};

// A driver's meta-object answers a cast by "MoxaDllInfo" with its library information part.
class E4200Frame : public PluginInterface, public moxa::MoxaDllInfo {
    Q_OBJECT
    Q_INTERFACES(moxa::MoxaDllInfo)
public:
    ~E4200Frame() override;

    bool Load() override;
    bool Unload() override;

    // Turns the poll caches into the status and feedback publications (no I/O of its own).
    // False, doing nothing, while the driver is not loaded.
    bool processPolledData();

    // Inspection, from the plug-in's thread.
    moxa::MoxaE4200Array* rackArray() const { return racks.get(); }
    const QVector<moxa::MoxaAddress>& addressTable() const { return addresses; }
    int rackCount() const { return nbrRacks; }
    int zoneCount() const { return nbrZones; }
    int planeCount() const { return nbrPlanes; }
    int pollCycleTime() const { return pollCycle; }
    bool pollTimerActive() const;
    int pollTimerInterval() const;
    quint16 tcpPort() const { return port; }
    quint32 timeout() const { return timeoutMs; }
    const TarnVArray& setpointArray() const { return setpoints; }

    // The one line for a setting's value that is no finite number.
    void traceRefusedSetting(Publication* setting, const QVariant& value, const QString& inForce) const;
    // An empty value (Qt's null of a number type, which is also what a NULL in the database
    // reads back as) holds no number, though Qt reads it as 0, nor does a switch, which Qt reads
    // as 0 or 1: the three below refuse both as they refuse a NaN.
    // A setting's value as a whole number; false when it is no finite number.
    static bool settingValue(const QVariant& value, int& setting);
    // A request of a setting whose slot takes a whole number to its range and writes the result
    // back: what is no whole finite number would stand in the publication, seen by every
    // subscriber and stored, until the slot wrote back the value in force, so it is refused
    // before. Gives the line that says so (empty when taken, then held as the whole number it
    // stands for in an int setting, not as the text or double it came in).
    static QString takeWholeSetting(Publication* setting, QVariant& value);
    // A whole number a setting took, held in the setting's own type (an int or unsigned setting)
    // instead of the text or double it came in: the publication, its subscribers and the stored
    // row see the setting's type until the next Load reads it.
    static void holdWhole(Publication* setting, QVariant& value, qint64 whole);
    // A request of a setting that only the next Load reads (a count, the port, the time-out):
    // what Load would refuse is refused when it comes, stored it would replace the value stored;
    // a number taken is held in the setting's own type. Gives the line that says why not (empty
    // when taken). timeoutMs is the time-out in force, highest the most a time-out setting takes.
    static QString takeLoadOnly(Publication* setting, QVariant& value, bool timeout, quint32 timeoutMs,
                                quint32 highest = std::numeric_limits<quint32>::max());
    // The time-out handed to MXIO: a finite number of ms from 0 to what 32 bits hold, rounded.
    // Anything else leaves ms as it is and gives the line that says so (empty when taken).
    // A setting held as int takes no more than what an int holds (highest).
    static QString takeTimeout(Publication* setting, const QVariant& value, quint32& ms,
                               quint32 highest = std::numeric_limits<quint32>::max());
    // A setpoint as it arrives (update, store or read-back): a finite number, taken to 0..100 %.
    // False for anything else, which the caller refuses, keeping the setpoint in force.
    static bool takeSetpoint(const QVariant& value, double& setpoint);

    // A value requested for a kept publication that holds no setting Load checks (the system type,
    // the rack addresses, the address table, the zone flags): converted to the publication's type
    // where that loses nothing. Empty when taken; otherwise the line that says why not.
    static QString takeInOwnType(Publication* publication, QVariant& value);

    // The setpoint range in force: requests outside take the nearer bound.
    static constexpr double SetpointMin = 0.0;
    static constexpr double SetpointMax = 100.0;
    // Poll cycles shorter than this would starve the plug-in thread.
    static constexpr int PollCycleLimit = 10;
    static constexpr int PollCycleMax = 30000;
    static constexpr int RacksMax = 10;

public slots:
    virtual void timeoutPollCycleTimer();
    void PollCycleTimeUpdated(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                              int count, const QVariant& userData);
    void ActuatorSetpointsUpdated(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                                  int count, const QVariant& userData);

protected:
    E4200Frame(const E4200DriverTraits& traits, const QLoggingCategory& category);

    // A trace line "<date-time> <driver class>::<method> <text>" in the driver's category.
    void trace(const char* method, const QString& text) const;

    // Creates a publication of the driver under its instance name. Kept ones are tracked, take
    // their stored values (value action 1) and accept requests; the others start from the
    // defaults and are the driver's alone to write.
    // The description gets the driver's prefix unless told otherwise.
    SQLPublication* publish(const QString& name, const QString& description, int rows, int columns,
                            TarnVArray& defaults, bool kept, int propertyAction, bool prefixed = true,
                            bool fromDefaults = false);
    // A setting that only the next Load reads: a requested value that Load would refuse is
    // refused when it is requested, so that the value stored stays for that Load. A setting that
    // a slot watches (Watched) is one too until the slots are connected, as after a failed Load;
    // once they are, its slot refuses such a value and writes back the one in force.
    enum class LoadOnly { WholeNumber, Timeout, Watched };
    // One value unless told otherwise (a row of columns values, one per zone, each held alike).
    SQLPublication* publishLoadOnly(const QString& name, const QString& description, TarnVArray& defaults,
                                    LoadOnly kind, bool prefixed = true, int columns = 1);
    // .Actuator.Setpoints (1 x zones, kept): until the slots are connected (after a failed Load),
    // and always when no setpoint slot watches them, a value that is no finite number is refused
    // when requested, as the next Load would.
    SQLPublication* publishSetpoints(const QString& description, int zones, TarnVArray& defaults);
    // Range check of a setting (first element as int); a corrected value is written back. A value
    // that is no finite number is refused: inForce stays, is written back, and the refusal traced.
    int checkSetting(Publication* setting, TarnVArray& values, int low, int high, int inForce);
    // The one line for the setpoints one update (or one Load) refused; zones count from 0.
    void traceRefusedSetpoints(const char* method, const QList<int>& zones) const;
    // The setpoint array from the values stored for it: a stored value that is no finite number
    // gives the zone's default. True when the array differs from what was stored.
    bool takeStoredSetpoints(const TarnVArray& stored, const TarnVArray& defaults);
    static void publishWhole(Publication* publication, TarnVArray& values);

    // Hooks, in the order Load calls them.
    virtual QString planesTrace() const;
    virtual void loadExtraSettings() {}
    // Everything between .Link.RackStatus and the rack array, ending with .Actuator.ZoneDisable.
    virtual void createActuatorPublications() = 0;
    virtual void beforeRackArray() {}
    // After the information publications, before the address table.
    virtual void beforeAddressTable() {}
    virtual int addressRows() const { return nbrZones; }
    virtual int addressColumns() const = 0;
    // How many entries (from the first) are checked and used.
    virtual int addressesUsed() const { return addressRows() * addressColumns(); }
    // Fills the entries (row by row) from the racks' modules.
    virtual void assignAddresses(TarnVArray& entries) = 0;
    virtual bool addressKindOK(int column, int rack, int slot) = 0;
    // A trace line written before the entries are checked (none when empty).
    virtual QString addressCheckHeading() const { return QString(); }
    virtual QString validAddressTrace(int row, int column, const QString& address) const = 0;
    virtual QString invalidAddressTrace(int row, const QString& address) const;
    virtual QString usedAddressTrace(int row, const QString& address) const;
    virtual void startupOutputs() {}
    virtual void processZones() = 0;
    // Publishes the driver's status and feedback publications after .Link.RackStatus.
    virtual void publishZones() = 0;
    // Setpoints from the outputs as found (the frame publishes them afterwards).
    virtual void adoptOutputs() = 0;
    // After the poll timer was started at the end of a successful Load.
    virtual void started() {}
    // Caches one zone's output from the setpoint array; rewrite tells the return of a rack.
    virtual void writeZone(int zone, bool rewrite) = 0;
    virtual void unloadExtras() {}

    static double clampSetpoint(double value);
    static double round3(double value);
    // Setpoint text in the general format with six significant digits.
    static QString number6(double value);

    bool rackLinked(int rack);
    // Status of a zone's channel that could not be read from the cache.
    int unreadStatus(const moxa::MoxaAddress& address);
    // Forgets a publication (deleted now) so the destructor leaves it alone.
    void deletePublication(Publication*& publication);
    // The last flush of Unload, which switches outputs off: a rack that lost its link (one call
    // that timed out is enough) is connected once more first, as the poll flush passes it over.
    void flushAtUnload();
    // Slots of a rack whose outputs the last flush writes before the rest (none by default).
    virtual QVector<int> slotsWrittenFirst(int rack) const;
    // A flush of the outputs the driver cached while running. What a rack out of reach could not
    // take stays cached; Unload still writes it (flushAtUnload) instead of dropping it.
    void flushOutputs();
    // Connects a rack that lost its link again and writes every output once more (writeZone with
    // rewrite) once a rack that returned or had an I/O bus error runs its I/O again; it takes
    // status word 1 from the rack status row read before.
    void superviseRacks();
    // Writes, to every rack that runs, what a failed flush left cached for it.
    void writeOwedOutputs();

    E4200DriverTraits traits;
    const QLoggingCategory& category;

    int nbrRacks = 1;
    int nbrZones = 1;
    int nbrPlanes = 0;
    quint16 port = 502;
    quint32 timeoutMs = 5000;
    int pollCycle = 5000;
    QTimer* pollTimer = nullptr;
    std::unique_ptr<moxa::MoxaE4200Array> racks;

    TarnVArray rackStatus;
    TarnVArray setpoints;
    TarnVArray setpointsStatus;
    TarnVArray feedbacks;
    TarnVArray ipAddresses;
    QVector<moxa::MoxaAddress> addresses;
    QVector<int> previousRackStatus;

    // Polls the racks one by one, as the array would poll them (a rack not in order is passed
    // over), and notes which were read in full; true when all were.
    bool pollRacks();
    // Whether the caches of a rack hold this tick's reading: a module's failed read leaves the
    // rack in order when a later read of it goes through, and its caches then hold what an
    // earlier tick read. True before the first tick, when Load's pass takes the caches as the
    // rack scan left them.
    bool rackRead(int rack) const { return readRacks.isEmpty() || readRacks.value(rack); }

    Publication* pollCyclePub = nullptr;
    Publication* rackStatusPub = nullptr;
    Publication* setpointsPub = nullptr;
    Publication* setpointsStatusPub = nullptr;
    Publication* feedbacksPub = nullptr;
    Publication* zoneDisablePub = nullptr;
    Publication* addressesPub = nullptr;

private:
    // The port or time-out is held as an int where the driver's rows hold ints, unless the row
    // was stored as unsigned (kept so, for its values to agree with the type it names).
    bool heldAsInt(Publication* setting) const;
    void createSettings();
    void createInformation();
    void createAddressTable();
    // The rows and columns the plug-in database holds for a publication (relative name); false
    // when it holds none or cannot be read.
    bool storedShape(const QString& name, int& rows, int& columns) const;
    void startPollTimer();
    bool checkRacks();
    void rewriteOutputs();

    QList<Publication*> created;
    bool slotsConnected = false;
    // Per rack, whether the last tick's poll read it in full; empty until the first tick.
    QVector<bool> readRacks;
    bool databaseOpen = false;
    // Some output cached while running has not reached its rack yet.
    bool outputsUnwritten = false;
    // Per rack, set by a cycle: the rack is back from a bus error, a loss of link or a restart,
    // and the rewrite of its outputs from the setpoints has not been made yet.
    QVector<bool> rewriteOwed;
    // At Unload: the rewrite owed to a rack, made once when its I/O runs.
    void rewriteOwedAtUnload();
};

} // namespace tarl

// The entry of a driver's plug-in library: a new object at every call; the newest is kept in a
// guarded pointer that clears itself when that object is destroyed.
#define E4200_PLUGIN_FACTORY(ClassName)                                                                      \
    extern "C" Q_DECL_EXPORT tarl::PluginInterface* tarn_create_plugin()                                     \
    {                                                                                                        \
        static QPointer<ClassName> latest;                                                                   \
        latest = new ClassName();                                                                            \
        return latest.data();                                                                                \
    }
