#pragma once

// The water-spray driver: every zone has a number of nozzles, each switched by one digital
// output; a zone's setpoint becomes a step number whose bits switch its nozzles (nozzle 1 the
// lowest bit). The outputs read back are the feedbacks. A slow cycle can pulse the nozzles one
// after the other.

#include "e4200frame.h"

namespace tarl {

class E4200Aqua : public E4200Frame {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    E4200Aqua();
    ~E4200Aqua() override;

    QString RequestLocalPluginDesc() override;

    // 2^nozzles: the nozzles of a zone switched as the bits of a binary step number.
    int stepCount() const { return 1 << nbrPlanes; }
    int slowCycleTime() const { return slowCycle; }
    bool slowTimerActive() const;
    int slowTimerInterval() const;

    // The step of a setpoint in % for the given number of steps, and the % of a step.
    static int stepOf(double setpoint, int steps);
    static double percentOfStep(quint32 bits, int steps);

    static constexpr int SlowCycleMax = 60000;

public slots:
    void timeoutSlowCycleTimer();
    void SlowCycleTimeUpdated(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                              int count, const QVariant& userData);

protected:
    QString planesTrace() const override;
    void loadExtraSettings() override;
    void createActuatorPublications() override;
    void beforeRackArray() override;
    int addressColumns() const override { return nbrPlanes; }
    void assignAddresses(TarnVArray& entries) override;
    bool addressKindOK(int column, int rack, int slot) override;
    QString validAddressTrace(int row, int column, const QString& address) const override;
    QString addressCheckHeading() const override;
    void startupOutputs() override;
    void processZones() override;
    void publishZones() override;
    void adoptOutputs() override;
    void started() override;
    void writeZone(int zone, bool rewrite) override;
    void unloadExtras() override;

private:
    QString binary(int pattern) const;
    QString firstNozzle(int zone) const;
    void cacheNozzles(int zone, int pattern);
    void startSlowTimer(const char* method);
    void writeSetpointPatterns();

    int slowCycle = 0;
    int walkingNozzle = 0;
    QTimer* slowTimer = nullptr;
    Publication* slowCyclePub = nullptr;
    bool slowSlotConnected = false;
    // The slow cycle's pattern, not the setpoints', has been put on the nozzles since they were
    // last written from the setpoints as a whole.
    bool slowPatternShown = false;
};

} // namespace tarl
