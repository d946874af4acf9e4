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

    TarnVArray setpointsRaw;
    TarnVArray feedbacksRaw;
    TarnVArray feedbacksStatus;
    Publication* setpointsRawPub = nullptr;
    Publication* feedbacksRawPub = nullptr;
    Publication* feedbacksStatusPub = nullptr;
};

} // namespace tarl
