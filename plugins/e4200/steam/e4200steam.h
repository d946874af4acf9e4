#pragma once

// The steam-box driver: zones grouped into valve banks, each bank one DO per valve and one I/P
// converter on an AO channel that gives the pressure to whichever valve is open. Every poll tick
// moves each bank on to its next valve: close, break delay, set the I/P outputs, make delay,
// open, make delay, publish. So an I/P output never changes while a valve of its bank is open.
//
// Threads: as the frame. The tick's delays are single-shot timers in the plug-in's thread (the
// thread never sleeps): requested updates and Unload are served between the steps of a tick, a
// tick never starts while the previous one runs, and Unload ends a running tick with every valve
// closed.

#include "e4200frame.h"

namespace tarl {

class E4200Steam : public E4200Frame {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    E4200Steam();
    ~E4200Steam() override;

    QString RequestLocalPluginDesc() override;

    int bankCount() const { return banks; }
    int valvePosition() const { return valve; }
    bool tickRunning() const { return stage != Idle; }
    // The delay before the next step of a running tick (-1 when none is due), and that step run
    // at once (tests drive the tick with a fake clock this way).
    int pendingDelay() const;
    void runPendingStep();
    // Steps wait for runPendingStep instead of their timer (tests with a fake clock).
    void holdSteps(bool held) { stepsHeld = held; }

    // Both delays are held to this range at every tick.
    static constexpr int DelayMin = 10;
    static constexpr int DelayMax = 500;
    static constexpr int ValvesMax = 32;

    // The I/P current of a setpoint in %, and back; both to three decimals, not limited.
    static double milliampsOf(double percent);
    static double percentOf(double milliamps);

public slots:
    void timeoutPollCycleTimer() override;

protected:
    QString planesTrace() const override;
    void loadExtraSettings() override;
    void createActuatorPublications() override;
    void beforeRackArray() override;
    int addressRows() const override { return banks; }
    int addressColumns() const override { return nbrPlanes + 1; }
    int addressesUsed() const override { return banks + nbrZones; }
    void assignAddresses(TarnVArray& entries) override;
    bool addressKindOK(int column, int rack, int slot) override;
    QString addressCheckHeading() const override;
    QString validAddressTrace(int row, int column, const QString& address) const override;
    QString invalidAddressTrace(int row, const QString& address) const override;
    QString usedAddressTrace(int row, const QString& address) const override;
    void startupOutputs() override;
    void processZones() override {}
    void publishZones() override {}
    void adoptOutputs() override {}
    void started() override;
    void writeZone(int, bool) override {}
    void unloadExtras() override;

private:
    enum Stage { Idle, SetOutputs, OpenValves, Publish };

    int doEntry(int zone) const;
    int aoEntry(int bank) const { return bank * (nbrPlanes + 1); }
    void cacheValve(int entry, bool open);
    // Whether what was cached for the module of an address has reached its rack.
    bool reached(const moxa::MoxaAddress& address);
    // Every valve of the bank written closed.
    bool bankClosed(int bank);
    void closeValvesOf(int rack);
    // The valves' modules, which the last flush closes before any I/P output goes.
    QVector<int> slotsWrittenFirst(int rack) const override;
    // The delay setting in force, read every cycle; inForce stays when the value is no number.
    int readDelay(Publication* setting, const QString& traceText, int inForce);
    void readSetpoints();
    void schedule(Stage next, int ms);
    void closeValves();
    void setOutputs();
    void openValves();
    void publishTick();
    void supervise();

    int banks = 2;
    int valve = 0;
    int makeDelay = 200;
    int breakDelay = 200;
    Stage stage = Idle;
    int pending = -1;
    bool stepsHeld = false;
    // The poll timer fired while a tick ran: the next tick starts as soon as this one has ended.
    bool tickOwed = false;
    QTimer* stepTimer = nullptr;
    // Banks whose valve stays shut this tick: the valve before did not close, or the I/P output
    // did not take the zone's setpoint. Its zone was not served, so its read-back is no feedback.
    QVector<bool> leftOut;
    Publication* breakPub = nullptr;
    Publication* makePub = nullptr;
};

} // namespace tarl
