#pragma once

// The analog driver: one analog output per zone takes the zone's setpoint on the 4 to 20 mA
// scale, up to three analog inputs per zone (one per actuator plane) give its feedbacks.

#include "e4200frame.h"

namespace tarl {

class E4200AOAI : public E4200Frame {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    E4200AOAI();
    ~E4200AOAI() override;

    QString RequestLocalPluginDesc() override;

    // The 4 to 20 scale: output of a setpoint in %, and % of an analog value.
    static double outputOf(double setpoint);
    static double percentOf(double value);

public slots:
    // The racks are polled one by one, to know which of them were read in full in this tick.
    void timeoutPollCycleTimer() override;

protected:
    QString planesTrace() const override;
    void createActuatorPublications() override;
    int addressColumns() const override { return nbrPlanes + 1; }
    void assignAddresses(TarnVArray& entries) override;
    bool addressKindOK(int column, int rack, int slot) override;
    QString validAddressTrace(int row, int column, const QString& address) const override;
    void processZones() override;
    void publishZones() override;
    void adoptOutputs() override;
    void writeZone(int zone, bool rewrite) override;
    void unloadExtras() override;

private:
    int feedbackRows() const { return std::max(nbrPlanes, 1); }
    // The caches of a rack are this tick's reading only when its poll went through in full.
    bool rackRead(int rack) const { return readRacks.isEmpty() || readRacks.value(rack); }
    void superviseRacks();

    TarnVArray setpointsRaw;
    TarnVArray feedbacksRaw;
    TarnVArray feedbacksStatus;
    // Per rack, whether this tick's poll read it in full (empty before the first tick: Load's
    // pass takes the caches as the rack scan left them).
    QVector<bool> readRacks;
    Publication* setpointsRawPub = nullptr;
    Publication* feedbacksRawPub = nullptr;
    Publication* feedbacksStatusPub = nullptr;
};

} // namespace tarl
