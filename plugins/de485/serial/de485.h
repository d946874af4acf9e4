#pragma once

// The serial DE link: the dilution actuators of one RS485 line on a serial port of this
// computer. Four stored settings; a transceiver thread that owns the port; a poll once a
// second. Discovery polls zones 1 to 99 until some answer; from then on only the zones found
// are polled, their feedbacks, versions and edges are published, and the setpoints, lockouts,
// edge calibrations and display changes that operators write into the publications are sent.
//
// Threads: the plug-in's slots, timer and publications run in the plug-in's thread; the
// exchange of a list runs in the transceiver's thread. A list goes there queued
// (SignalSendOutputs) and its answers come back queued (SlotAnswersWith), so this thread never
// waits for the line; busy keeps one list with the transceiver at a time.

#include "plugininterface.h"
#include "tarntypes.h"

#include <QVector>

class QTimer;

namespace tarl {
class Publication;
class SQLPublication;
} // namespace tarl

namespace de485 {

class TransCeiver;
using tarl::Publication;
using tarl::SQLPublication;
using tarl::TarnVArray;

// Zones polled while no actuator has answered yet.
constexpr int DiscoveryZones = 99;
// Largest step towards a setpoint in one poll, in actuator units.
constexpr int MaxSetpointStep = 1000;
constexpr int SerialPollMs = 1000;
// The read time-out handed to the port.
constexpr int PortReadTimeoutMs = 500;
// The delay argument of a list; the exchange does not depend on it.
constexpr int ListDelayMs = 600;

enum SerialListKind {
    SERIAL_STATUS = 1,
    SERIAL_SETPOINTS = 2,
    SERIAL_VOLTS_ON_OFF = 3,
    SERIAL_CALIBRATE_EDGE = 4,
    SERIAL_GET_LIMITS = 5,
    SERIAL_GET_VERSION = 6
};

class DE485 : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    DE485();
    ~DE485() override;

    QString RequestLocalPluginDesc() override;
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;

    int zoneCount() const { return nbrZones; }
    TransCeiver* transceiverThread() const { return transceiver; }

signals:
    void SignalSendOutputs(int userKey, int msDelay, TarnVArray transmitStrings);

public slots:
    void SlotAnswersWith(int userKey, TarnVArray receiveStrings);
    void SlotTimeOut();

private:
    bool SendRequest(int userKey, const TarnVArray& frames);
    SQLPublication* makeSetting(const char* name, const QVariant& def, const char* text);
    Publication* makePublication(const char* name, const QVariant::Type type, int columns, const char* text,
                                 TarnVArray values, const QString& source, bool operatorInput);
    void handleStatus(const TarnVArray& answers);
    QVariant settingValue(SQLPublication* setting) const;
    void stopTransceiver();

    TransCeiver* transceiver = nullptr;
    QTimer* pollTimer = nullptr;
    SQLPublication* systemTypeSetting = nullptr;
    SQLPublication* deviceSetting = nullptr;
    SQLPublication* linkSettingsSetting = nullptr;
    SQLPublication* displayInVoltsSetting = nullptr;
    Publication* nbrZonesPublication = nullptr;
    Publication* versionsPublication = nullptr;
    Publication* feedbacksPublication = nullptr;
    Publication* setpointsPublication = nullptr;
    Publication* lowerEdgesPublication = nullptr;
    Publication* upperEdgesPublication = nullptr;
    Publication* zoneSelectionPublication = nullptr;
    Publication* startCalibrationPublication = nullptr;
    Publication* serviceModeLockoutPublication = nullptr;
    int nbrZones = -1;
    // The last setpoint of every zone that was a number: what a refused one leaves in force.
    TarnVArray setpointsInForce;
    // Every zone's last service-mode lockout that was no NaN or infinity.
    QVector<bool> lockoutsInForce;
    bool calibrationRequested = false;
    bool displayInVolts = false;
    bool busy = false;
};

} // namespace de485
