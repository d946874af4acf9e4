#pragma once

// The working object of the Modbus steam-box link: it owns the Modbus master context, the
// sixty publications, the thirty setting slots and three timers (reconnect, heart beat, poll).
//
// Threads: made and deleted by the plug-in in its own thread; its timers, slots and every
// Modbus call run there. A Modbus call blocks that thread until the slave answers or the
// master's response time-out passes, so a silent board costs at most one block's three tries
// before the link is released and the thread is free again. The only lock, setPositionLock,
// guards the setpoint table while a request stores it; it is taken after no other lock.

#include "tmodbuscommon.h"
#include "tmodbusregistermap.h"

#include "tarntypes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>

typedef struct _modbus modbus_t;

class QTimer;

namespace tarl {

class BridgePublication;
class Publication;
class TModBus;

class TModBusInstance : public QObject, public TModBusCommon {
    Q_OBJECT
public:
    // The publications, in creation order.
    enum Pub {
        LinkSettings,
        LinkPollCycle,
        LinkTimeout,
        SetupActuatorSystem,
        SetupNbrZones,
        SetupGroupSize,
        SetupAddressTable,
        SetupSimulationMode,
        SetupPositionSlope,
        SetupPositionOffset,
        SetupPositionMinimum,
        SetupPositionMaximum,
        SetupPositionDeadBand,
        SetPosition,
        SetCommand,
        SetResetFaults,
        SetZeroDrift,
        SetAutoResetEnable,
        SetAutoResetManual,
        SetExtraPulsesFaultLimit,
        SetOpenOrCloseStopLimit,
        SetDriftAlarmLimit,
        SetOpenAlarmLimit,
        SetStartCalibration,
        SetStopCalibration,
        SetPulseControlEnable,
        SetHysteresis,
        SetMotorSpeed,
        SetPulsesFullStroke,
        SetBeamPosition,
        SetParameter16,
        SetParameter17,
        SetParameter18,
        SetupItems,
        LinkConnected,
        LinkHeartBeat,
        AlarmData,
        ActPosition,
        ActStatus,
        ActStatusBits,
        ActAvailability,
        ActDoesNotCalibrate,
        ActCloseStopFault,
        ActExtraPulsesFault,
        ActOpenStopFault,
        ActGeneralFault,
        ActCalibrationOn,
        ActEceCommStatus,
        ActDriftAlarm,
        ActNotCalibrated,
        ActDrifting,
        ActDriftingMin,
        ActDriftingMax,
        ActOpenLimit,
        ActOpenLimitMin,
        ActOpenLimitMax,
        ActDriftInAutoReset,
        ActTemperature,
        ActVoltage,
        ActVoltageMin,
        PubCount
    };

    // The settings and tables are settled from the plug-in's database, the publications made,
    // the slots connected, the timers started and the link opened, in this order.
    TModBusInstance(TModBus* plugin, const QString& instanceName);
    ~TModBusInstance() override;

    virtual TModBus* GetOwnerPlugin();
    virtual int GetSpareState();
    virtual QString GetPublicationPrefix();
    virtual modbus_t* GetModbusContext();

    // Closes and frees the context, publishing the link as down; nothing without a context.
    void ReleaseModBus();

    Publication* publication(Pub id) const;
    const QList<Publication*>& publications() const { return publicationList; }
    // The suffix of a publication (".Link.Settings", …).
    static const char* suffix(Pub id);

    // Intervals of the running timers in ms, -1 for a stopped one (for tests and diagnostics).
    int pollInterval() const;
    int reconnectInterval() const;
    // Time left (ms) until the running timer fires, -1 for a stopped one.
    int pollRemaining() const;
    int reconnectRemaining() const;
    bool takenOver() const { return setpointsTakenOver; }

    // The monotonic clock (ms) that spaces repeated failure lines; tests replace it.
    using Clock = qint64 (*)();
    static void setClock(Clock clock);

public slots:
    void ReconnectTimerTriggered();
    void LinkHeartBeatTriggered();
    void LinkPollCycleTriggered();

    void UpdateLinkPollCycle(TarnVArray values, int index, QVariant source);
    void UpdateLinkPollCycle(TarnVArray values, int index) { UpdateLinkPollCycle(values, index, QString()); }
    void UpdateLinkPollCycle(TarnVArray values) { UpdateLinkPollCycle(values, 0, QString()); }
    void UpdateLinkTimeout(TarnVArray values, int index, QVariant source);
    void UpdateLinkTimeout(TarnVArray values, int index) { UpdateLinkTimeout(values, index, QString()); }
    void UpdateLinkTimeout(TarnVArray values) { UpdateLinkTimeout(values, 0, QString()); }
    void UpdateSetupAddressTable(TarnVArray values, int index, QVariant source);
    void UpdateSetupAddressTable(TarnVArray values, int index)
    {
        UpdateSetupAddressTable(values, index, QString());
    }
    void UpdateSetupAddressTable(TarnVArray values) { UpdateSetupAddressTable(values, 0, QString()); }
    void UpdateSetupSimulationMode(TarnVArray values, int index, QVariant source);
    void UpdateSetupSimulationMode(TarnVArray values, int index)
    {
        UpdateSetupSimulationMode(values, index, QString());
    }
    void UpdateSetupSimulationMode(TarnVArray values) { UpdateSetupSimulationMode(values, 0, QString()); }
    void UpdateSetupPositionSlope(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionSlope(TarnVArray values, int index)
    {
        UpdateSetupPositionSlope(values, index, QString());
    }
    void UpdateSetupPositionSlope(TarnVArray values) { UpdateSetupPositionSlope(values, 0, QString()); }
    void UpdateSetupPositionOffset(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionOffset(TarnVArray values, int index)
    {
        UpdateSetupPositionOffset(values, index, QString());
    }
    void UpdateSetupPositionOffset(TarnVArray values) { UpdateSetupPositionOffset(values, 0, QString()); }
    void UpdateSetupPositionMinimum(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionMinimum(TarnVArray values, int index)
    {
        UpdateSetupPositionMinimum(values, index, QString());
    }
    void UpdateSetupPositionMinimum(TarnVArray values) { UpdateSetupPositionMinimum(values, 0, QString()); }
    void UpdateSetupPositionMaximum(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionMaximum(TarnVArray values, int index)
    {
        UpdateSetupPositionMaximum(values, index, QString());
    }
    void UpdateSetupPositionMaximum(TarnVArray values) { UpdateSetupPositionMaximum(values, 0, QString()); }
    void UpdateSetupPositionDeadBand(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionDeadBand(TarnVArray values, int index)
    {
        UpdateSetupPositionDeadBand(values, index, QString());
    }
    void UpdateSetupPositionDeadBand(TarnVArray values) { UpdateSetupPositionDeadBand(values, 0, QString()); }
    void UpdateSetPosition(TarnVArray values, int index, QVariant source);
    void UpdateSetPosition(TarnVArray values, int index) { UpdateSetPosition(values, index, QString()); }
    void UpdateSetPosition(TarnVArray values) { UpdateSetPosition(values, 0, QString()); }
    void UpdateSetCommand(TarnVArray values, int index, QVariant source);
    void UpdateSetCommand(TarnVArray values, int index) { UpdateSetCommand(values, index, QString()); }
    void UpdateSetCommand(TarnVArray values) { UpdateSetCommand(values, 0, QString()); }
    void UpdateSetResetFaults(TarnVArray values, int index, QVariant source);
    void UpdateSetResetFaults(TarnVArray values, int index)
    {
        UpdateSetResetFaults(values, index, QString());
    }
    void UpdateSetResetFaults(TarnVArray values) { UpdateSetResetFaults(values, 0, QString()); }
    void UpdateSetZeroDrift(TarnVArray values, int index, QVariant source);
    void UpdateSetZeroDrift(TarnVArray values, int index) { UpdateSetZeroDrift(values, index, QString()); }
    void UpdateSetZeroDrift(TarnVArray values) { UpdateSetZeroDrift(values, 0, QString()); }
    void UpdateSetAutoResetEnable(TarnVArray values, int index, QVariant source);
    void UpdateSetAutoResetEnable(TarnVArray values, int index)
    {
        UpdateSetAutoResetEnable(values, index, QString());
    }
    void UpdateSetAutoResetEnable(TarnVArray values) { UpdateSetAutoResetEnable(values, 0, QString()); }
    void UpdateSetAutoResetManual(TarnVArray values, int index, QVariant source);
    void UpdateSetAutoResetManual(TarnVArray values, int index)
    {
        UpdateSetAutoResetManual(values, index, QString());
    }
    void UpdateSetAutoResetManual(TarnVArray values) { UpdateSetAutoResetManual(values, 0, QString()); }
    void UpdateSetExtraPulsesFaultLimit(TarnVArray values, int index, QVariant source);
    void UpdateSetExtraPulsesFaultLimit(TarnVArray values, int index)
    {
        UpdateSetExtraPulsesFaultLimit(values, index, QString());
    }
    void UpdateSetExtraPulsesFaultLimit(TarnVArray values)
    {
        UpdateSetExtraPulsesFaultLimit(values, 0, QString());
    }
    void UpdateSetOpenOrCloseStopLimit(TarnVArray values, int index, QVariant source);
    void UpdateSetOpenOrCloseStopLimit(TarnVArray values, int index)
    {
        UpdateSetOpenOrCloseStopLimit(values, index, QString());
    }
    void UpdateSetOpenOrCloseStopLimit(TarnVArray values)
    {
        UpdateSetOpenOrCloseStopLimit(values, 0, QString());
    }
    void UpdateSetDriftAlarmLimit(TarnVArray values, int index, QVariant source);
    void UpdateSetDriftAlarmLimit(TarnVArray values, int index)
    {
        UpdateSetDriftAlarmLimit(values, index, QString());
    }
    void UpdateSetDriftAlarmLimit(TarnVArray values) { UpdateSetDriftAlarmLimit(values, 0, QString()); }
    void UpdateSetOpenAlarmLimit(TarnVArray values, int index, QVariant source);
    void UpdateSetOpenAlarmLimit(TarnVArray values, int index)
    {
        UpdateSetOpenAlarmLimit(values, index, QString());
    }
    void UpdateSetOpenAlarmLimit(TarnVArray values) { UpdateSetOpenAlarmLimit(values, 0, QString()); }
    void UpdateSetStartCalibration(TarnVArray values, int index, QVariant source);
    void UpdateSetStartCalibration(TarnVArray values, int index)
    {
        UpdateSetStartCalibration(values, index, QString());
    }
    void UpdateSetStartCalibration(TarnVArray values) { UpdateSetStartCalibration(values, 0, QString()); }
    void UpdateSetStopCalibration(TarnVArray values, int index, QVariant source);
    void UpdateSetStopCalibration(TarnVArray values, int index)
    {
        UpdateSetStopCalibration(values, index, QString());
    }
    void UpdateSetStopCalibration(TarnVArray values) { UpdateSetStopCalibration(values, 0, QString()); }
    void UpdateSetPulseControlEnable(TarnVArray values, int index, QVariant source);
    void UpdateSetPulseControlEnable(TarnVArray values, int index)
    {
        UpdateSetPulseControlEnable(values, index, QString());
    }
    void UpdateSetPulseControlEnable(TarnVArray values) { UpdateSetPulseControlEnable(values, 0, QString()); }
    void UpdateSetHysteresis(TarnVArray values, int index, QVariant source);
    void UpdateSetHysteresis(TarnVArray values, int index) { UpdateSetHysteresis(values, index, QString()); }
    void UpdateSetHysteresis(TarnVArray values) { UpdateSetHysteresis(values, 0, QString()); }
    void UpdateSetMotorSpeed(TarnVArray values, int index, QVariant source);
    void UpdateSetMotorSpeed(TarnVArray values, int index) { UpdateSetMotorSpeed(values, index, QString()); }
    void UpdateSetMotorSpeed(TarnVArray values) { UpdateSetMotorSpeed(values, 0, QString()); }
    void UpdateSetPulsesFullStroke(TarnVArray values, int index, QVariant source);
    void UpdateSetPulsesFullStroke(TarnVArray values, int index)
    {
        UpdateSetPulsesFullStroke(values, index, QString());
    }
    void UpdateSetPulsesFullStroke(TarnVArray values) { UpdateSetPulsesFullStroke(values, 0, QString()); }
    void UpdateSetBeamPosition(TarnVArray values, int index, QVariant source);
    void UpdateSetBeamPosition(TarnVArray values, int index)
    {
        UpdateSetBeamPosition(values, index, QString());
    }
    void UpdateSetBeamPosition(TarnVArray values) { UpdateSetBeamPosition(values, 0, QString()); }
    void UpdateSetParameter16(TarnVArray values, int index, QVariant source);
    void UpdateSetParameter16(TarnVArray values, int index)
    {
        UpdateSetParameter16(values, index, QString());
    }
    void UpdateSetParameter16(TarnVArray values) { UpdateSetParameter16(values, 0, QString()); }
    void UpdateSetParameter17(TarnVArray values, int index, QVariant source);
    void UpdateSetParameter17(TarnVArray values, int index)
    {
        UpdateSetParameter17(values, index, QString());
    }
    void UpdateSetParameter17(TarnVArray values) { UpdateSetParameter17(values, 0, QString()); }
    void UpdateSetParameter18(TarnVArray values, int index, QVariant source);
    void UpdateSetParameter18(TarnVArray values, int index)
    {
        UpdateSetParameter18(values, index, QString());
    }
    void UpdateSetParameter18(TarnVArray values) { UpdateSetParameter18(values, 0, QString()); }
    void UpdateActualStatus(TarnVArray values, int index, QVariant source);
    void UpdateActualStatus(TarnVArray values, int index) { UpdateActualStatus(values, index, QString()); }
    void UpdateActualStatus(TarnVArray values) { UpdateActualStatus(values, 0, QString()); }

private:
    using SettingSlot = void (TModBusInstance::*)(TarnVArray, int, QVariant);
    // LinkState: run-time values that only the link states (its line status and heart beat);
    // Reading: what the boards report. The actuator status is no reading: others set it.
    enum class Kind { Scalar, Table, RunTime, LinkState, Reading, Command, List };
    enum class Exchange { Done, Skipped, GaveUp };

    // Construction steps.
    QString lookUpPrefixWord(const QString& instanceName) const;
    BridgePublication* create(Pub id, Kind kind, TarnVArray& values, int columns, int rows,
                              const char* description);
    BridgePublication* createScalar(Pub id, const QVariant& value, const char* description);
    template <typename T>
    BridgePublication* createTable(Pub id, Kind kind, const QVarLengthArray<T, 256>& table, int columns,
                                   int rows, const char* description);
    void connectSlot(Pub id, SettingSlot slot, bool callNow);
    void createSetupAndSetPublications();
    void createActualPublications();
    double simulatedSetpoint() const;
    int settleRange(Pub id, int value, int low, int high, int fallback);
    // The settings read only here take a requested change for the next load. A request of no
    // value, or of a value of another kind (a number for the link text, a fraction or a word for
    // a count), is none: stored, it would read as no link, or as a zone count out of range whose
    // default drops every stored per-zone table at the next load. The value that stood (the one
    // in force, or a change taken since) is shown again instead.
    void keepForTheNextLoad(Pub id);

    // Publishing.
    void publishScalar(Pub id, const QVariant& value);
    // A publication an installer linked to another plug-in's publication follows that source:
    // what the link writes into it goes on to the source. The value in force is therefore not
    // written back into it after a refused or replaced value; the source keeps its own. A link
    // whose source has not answered (not loaded, or one of this plug-in's own publications, which
    // the link does not follow) takes nothing on: the publication then shows the value in force,
    // as an unlinked one does, so that a refused value is not read at the next load.
    bool followsItsSource(Pub id) const;
    // The stored link text in force at construction; the default where the row holds no text.
    QString storedLinkText();
    // Requests of the alarm table take whole numbers only.
    void keepAlarmDataWhole();
    void showInForce(Pub id, const QVariant& value);
    // Change-only publishing through the bridge (the plug-in's name as source, numbers equal by
    // value); nothing while the publication does not exist.
    template <typename T> int updateChanges(Pub id, const T& value);
    template <typename T> int updateChanges(Pub id, const QVarLengthArray<T, 256>& table);
    void publishCycleResults();
    // A setting's request: false, and the field as it was, when the value does not convert;
    // one that is no finite number is also traced and the value in force published again.
    bool takeReal(Pub id, const QVariant& value, double& field, const char* method);
    bool takeTiming(Pub id, const QVariant& value, int& field, const char* method);
    // Whether a setpoint scaled by slope and offset is a number the register can carry (its low
    // 16 bits); one that overflows to an infinity would go out as 0.
    static bool setpointCarried(double position, double slope, double offset);
    bool setpointsCarried(double slope, double offset) const;
    // A slope or offset with which a setpoint in force would not be carried is refused.
    void keepSetpointsCarried(Pub id, const QVariant& requested, double& field, double held, const char* method);

    // One block of one slave: cleared, filled and tried at most three times.
    Exchange exchange(tmodbusmap::Block block, int slave);
    // Waits for the answers still owed to tries that timed out and drops them, until all have
    // come or the line stays quiet, so that none is read as the answer to the next request.
    void dropLateAnswers(int owed);
    void logFailure(const QString& text);

    TModBus* plugin;
    QString prefix;
    QString linkSettings;
    // What the settings read only at construction hold for the next load.
    QHash<int, QVariant> nextLoad;
    modbus_t* modbusContext = nullptr;
    bool setpointsTakenOver = false;
    int spareState = 0;
    QTimer* reconnectTimer = nullptr;
    QTimer* heartBeatTimer = nullptr;
    QTimer* pollTimer = nullptr;
    QReadWriteLock setPositionLock{QReadWriteLock::Recursive};
    std::array<BridgePublication*, PubCount> pubs{};
    QList<Publication*> publicationList;
    std::array<uint16_t, tmodbusmap::RegisterBufferSize> registers{};
    // A group too large for one request per block: every cycle fails, so its failure line is
    // repeated only after a quiet minute.
    bool groupTooLarge = false;
    qint64 lastFailureLogMs = -1;
};

} // namespace tarl
