#pragma once

// The generic E4200 I/O publisher: every slot of every rack of its array is one publication (the
// rack status for the CPU, the bit word of a digital module, the channel values of an analog
// one), refreshed at every poll cycle with only what changed. Requests to change a DO or AO slot
// publication reach the outputs at the next cycle's flush.
//
// Threads: Load, Unload, both slots and the slot publications' request handling run in the
// plug-in's own thread; the output caches are written and flushed there, so no lock is needed.

#include "e4200frame.h"
#include "e4200publication.h"

namespace tarl {

class E4200Generic : public PluginInterface, public moxa::MoxaDllInfo {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface moxa::MoxaDllInfo)
public:
    E4200Generic();
    ~E4200Generic() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    void CheckLinkRackStatus();
    bool PublishModule(E4200Publication* publication, int rack, int slot);
    void PublishAllModules();

    // Inspection, from the plug-in's thread.
    E4200Publication* slotPublication(int rack, int slot) const;
    int maxSlotCount() const { return maxSlots; }
    bool pollTimerActive() const;
    int pollTimerInterval() const;

    static constexpr int PollCycleLimit = 10;
    static constexpr int PollCycleMax = 30000;
    static constexpr int RacksMax = 10;

public slots:
    void PollCycleTimerTriggered();
    void PollCycleTimeUpdated(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                              int count, const QVariant& userData);

private:
    void trace(const char* method, const QString& text) const;
    SQLPublication* publish(const QString& name, const QString& description, int rows, int columns,
                            TarnVArray& values, bool kept, TarnQSqlDatabase::PropertyAction action);
    // A setting of one value read only at Load (the poll cycle time too until its slot is
    // connected, as after a failed Load): a requested value that Load would refuse is refused when
    // it comes, so that the value stored stays for that Load.
    enum class LoadOnly { WholeNumber, Timeout, Watched };
    SQLPublication* publishLoadOnly(const QString& name, const QString& description, TarnVArray& values,
                                    LoadOnly kind);
    int checkSetting(Publication* setting, TarnVArray& values, int low, int high, int inForce);
    void traceRefusedSetting(Publication* setting, const QVariant& value, const QString& inForce) const;
    void createSlotPublications();
    void startTimer(const char* method);
    // Writes what is pending to every rack, linking a rack that is out once more.
    void flushAtUnload();

    int nbrRacks = 1;
    int maxSlots = 1;
    quint32 port = 502;
    quint32 timeoutMs = 5000;
    int pollInterval = 5000;
    std::unique_ptr<moxa::MoxaE4200Array> racks;
    QTimer* pollTimer = nullptr;
    TarnVArray rackStatus;
    Publication* pollCyclePub = nullptr;
    Publication* rackStatusPub = nullptr;
    QVector<E4200Publication*> slotPubs;
    QList<QObject*> created;
    bool slotConnected = false;
    // An output asked for has not been written yet: a flush of every rack has failed since.
    bool requestsUnwritten = false;
};

} // namespace tarl
