#pragma once

// The global test publisher: fills the name space of its instance with test publications of every
// kind the core offers (stored ones with one or more rows and columns, plain ones, ones that change on
// a timer), or, in its OPC test mode, works against five publications of its prefix that another
// party provides. A developer's tool, not for plant use.
//
// Threads: everything here is made, changed and deleted in the plug-in's own thread.

#include "plugininterface.h"

#include <QList>

#include <random>

class QTimer;

namespace tarl {

class Publication;
class SQLPublication;
class StaticSubscription;
class Subscription;

class GlobalP : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int HorseCount = 9;
    static constexpr int PubTestCount = 100;

    GlobalP();
    ~GlobalP() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;
    void InterfaceUnloading(PLUGINID pluginId) override;

    // Timer periods; tests shorten them before the plug-in is registered.
    int horseIntervalMs = 200;
    int testIntervalMs = 900;

    bool opcTestMode() const { return opcTest; }
    qint64 horseRound() const { return fatHorseRound; }
    // Tests start the count far on rather than tick for weeks.
    void setHorseRound(qint64 round) { fatHorseRound = round; }

public slots:
    void FatHorseTimeout();
    void OpcTestTimeout();
    void OpcHeartbeatUserUpdateSlot(TarnVArray values, int index, QVariant updateSource);

private:
    void makePlainMode(const QString& prefix);
    void makeOpcTestMode(const QString& prefix);
    TarnVArray horseValues(int n) const;
    void forgetWhatCameFrom(PLUGINID pluginId);

    // Wider than an int: a publisher left running for years must not count on into negative rounds.
    qint64 fatHorseRound = 0;
    bool opcTest = false;
    // What the watchdog holds, as its subscription last delivered it.
    TarnVArray watchdogHeld;
    bool watchdogKnown = false;
    // The beat last handed to the watchdog.
    TarnVArray lastEcho;
    bool echoed = false;
    // The last beat was not echoed (no value of the watchdog's type); said once for a run of them.
    bool beatRefused = false;
    // Whether the control status was last cut to the shape its publication declares (said once).
    bool statusCut = false;
    // The timer slots draw from this generator, seeded with 0 like the standard one at start.
    std::mt19937 random{0};

    SQLPublication* opcTestOn = nullptr;
    Publication* plainPub = nullptr;
    QList<SQLPublication*> namedHorses;
    QList<SQLPublication*> fatHorses;
    QTimer* horseTimer = nullptr;
    QList<Publication*> pubTests;

    QTimer* testTimer = nullptr;
    Subscription* heartbeat = nullptr;
    Subscription* watchdog = nullptr;
    Subscription* controlStatus = nullptr;
    StaticSubscription* feedbacks = nullptr;
    Subscription* setpoints = nullptr;
};

} // namespace tarl
