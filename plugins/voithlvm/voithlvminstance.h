#pragma once

// The working object of the Voith LVM link: created by the plug-in's Load, deleted by its
// Unload. It owns the TCP link to the serial-device server, the six timers, every publication
// of the link (settings, set and mode data, actual data, link state) and the per-zone arrays
// of the ring protocol.
//
// Threads: constructed, used and deleted in the plug-in's thread; the socket and the timers
// are its children, so their signals arrive there, and requested changes of its publications
// reach the slots queued into that thread. setpointLock guards setPosition, targetPosition
// and lastTargetPosition.

#include "voithlvmwyland.h"

#include "bridge/bridgepublication.h"
#include "tarntypes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QReadWriteLock>

class QTcpSocket;
class QTimer;

namespace tarl {

class PluginInterface;

// Whether a setting's publication already shows the value in force: an empty element does not,
// although Qt reads it as the 0 or false that may be in force. Left standing it would be stored,
// and the next load would take the setting's default instead of that value.
bool ShowsTheValueInForce(const QVariant& held, const QVariant& value);

// The equality the actual data are published by: a value of another type is another value.
bool sameTypeAndValue(const QVariant& held, const QVariant& value);

class VoithLvmInstance : public QObject, public VoithLvmWyland {
    Q_OBJECT
public:
    // The link retries a connection this often (ms).
    static constexpr int ReconnectPeriodMs = 30000;
    // The heart beat counts once a second and wraps after this value.
    static constexpr int HeartBeatMax = 99;
    // Zones on the rack systems, and on all others.
    static constexpr int MaxRackZones = 500;
    static constexpr int MaxZones = 252;
    // Without a port in ".Link.Settings" the echo service is used.
    static constexpr quint16 DefaultPort = 7;
    // Bytes that may wait at this end for the device server to take them. The link writes one
    // command (at most a few kilobytes) and waits for its reply: this much unsent means the
    // server reads nothing any more.
    static constexpr qint64 MaxUnsentBytes = 256 * 1024;
    // Bits of lvdtRead: the LVDT values of a zone read from its actuator since the load.
    static constexpr int LvdtReadOffset = 0x1;
    static constexpr int LvdtReadSlope = 0x2;
    static constexpr int LvdtReadSetup = 0x4;
    static constexpr int LvdtReadPosition = 0x8;
    static constexpr int LvdtReadAll = 0xF;

    VoithLvmInstance(PluginInterface* plugin, const QString& instanceName);
    ~VoithLvmInstance() override;

    PluginInterface* GetPluginInterface() override { return plugin; }
    TarnDBThread* GetDatabaseThread() override { return nullptr; }
    QString GetPrefix() override { return prefix; }

    // Host and port of a ".Link.Settings" text: "host:port"; without ":" port 7; a port that
    // is no number gives 0.
    static void ParseLinkSettings(const QString& settings, QString& host, quint16& port);

    // Writes all bytes to the link; false (and nothing written) when not connected or empty.
    bool WriteToSocket(const QByteArray& data);
    // The link sends nothing until its next poll (or the end of a Wyland motor run).
    bool waitingForThePoll() const;

    bool CreateSetupPublications(int zones);
    bool CreateActualPublications(int zones);
    void CheckUpdateSetupData();
    void PublishActualData();
    static void FillIntArray(ZoneArray<int>& array, int value);

    // The publication of a relative name (".Set.Position"), null when it does not exist.
    BridgePublication* publication(const QString& relativeName) const { return byName.value(relativeName); }
    const QList<BridgePublication*>& allPublications() const { return publications; }
    // Shortens the reconnect period (tests); restarts the reconnect timer.
    void setReconnectPeriod(int ms);
    const QString& linkSettingsText() const { return linkSettings; }

    // Setup values mirrored from their publications.
    double positionMinimum = 0.0;
    double positionMaximum = 100.0;
    QString firmwareFileName = QStringLiteral("firmware.bin");
    bool lrcBlockCheck = false;
    bool disableWritePosition = false;
    bool distanceCheckActive = false;
    bool bendingCheckActive = false;
    bool absoluteMeasurement = false;
    double commonLvdtSlope = 1.56;
    double positionStepMax = 3.0;
    bool eStopEnable = false;
    double highTempHysteresis = 0.1;
    int operationMode = 1;
    int currentSenseCycles = 10;
    int supplyFrequency = 50;
    int heatingUpTime = 10;
    int timeConstant = 600;

    // Sequencer state that the setting slots restart.
    int sequencerStep = 0;
    // Steps the command sequencer has run since the start (traces, benchmarks).
    qint64 sequencerCalls = 0;
    int zoneCursor = 0;
    int lastAddressedZone = 0;
    int infoCursor = 0;
    int configurationStep = 1;
    int calibrationStep = 1;
    int firmwareStep = 1;
    int configurationZone = 0;
    int configurationCursor = 0;
    int rackCursor = 0;
    int countFrom = 0;
    int countTo = 0;
    int downloadAddress = 0x8000;
    QByteArray firmwareData;
    QElapsedTimer downloadPace;
    // Runs from the first bytes sent after the last byte received: the silence of a line that
    // owes the link nothing (between polls longer than the link time-out, during a motor run)
    // is no failure of the ring or the master.
    QElapsedTimer unansweredSince;
    // Line time (ms) of the download frame last sent, and the bytes of the last frame sent.
    qint64 downloadFrameMs = 0;
    int lastFrameBytes = 0;
    // The firmware is downloaded only after the operator named a file in this load; the
    // request stands through downloads cut off by a silent ring, up to a few attempts.
    bool firmwareRequested = false;
    int firmwareAttempts = 0;
    // The firmware step follows a configuration of the ring (not an operator's request between
    // two polls): whatever comes of it, every actuator is set up again afterwards.
    bool firmwareAfterConfiguration = false;
    // From the switch into the actuators' loader (EPROM program, time-out off) until the RAM
    // program runs and the time-out is on again. A download started again there (another file
    // named, a silent ring) must end with a program running: a file refused then leaves the
    // download of the firmware already read to be made again, never the actuators in the loader.
    bool downloadUnderWay = false;
    // Set while a setting's slot takes the stored value at the setting's creation: that value
    // is no request of this load (it confirms no setpoint and arms no download).
    bool creatingSetting = false;
    int initDirection = 0;
    int presentConfiguredCount = 0;
    int presentTotalCount = 0;
    bool invalidData = false;
    LockedFlag frameOpen{false};
    // When set, every command frame handed to the link is also appended here (tests, traces).
    QList<QByteArray>* frameTap = nullptr;
    QList<int> infoCommands;
    QList<int> configCommands;
    int ballValveCalibrationValue = 0;
    int ballValveCalibrationMode = 0;
    LockedFlag pollDue{false};

    // Per-zone arrays of the ring protocol.
    ZoneArray<bool> zoneResponding;
    ZoneArray<bool> zoneRespondingPrev;
    ZoneArray<bool> zonePresent;
    ZoneArray<bool> zoneRebooted;
    ZoneArray<bool> zoneInitRequired;
    ZoneArray<bool> zoneDownloadOk;
    ZoneArray<int> positioningState;
    ZoneArray<bool> writePositionDone;
    ZoneArray<bool> initPending;
    ZoneArray<int> initMissingCount;
    ZoneArray<bool> modeDisableApplied;
    // An enable whose status reset could not go out yet (the zone was missing from the ring).
    ZoneArray<bool> modeEnableWaiting;
    ZoneArray<double> targetPosition;
    ZoneArray<double> lastTargetPosition;
    // The operator's command of the zone that the command check of this poll sent (-1 none).
    ZoneArray<int> commandTaken;
    // The setpoint was written by an operator or taken from the actuator in this load.
    ZoneArray<bool> setpointConfirmed;
    // The filtered position of a Therm zone starts from the zone's first position reading.
    ZoneArray<bool> thermModelSeeded;
    // The zone's position has been read since the load: .Act.RawPosition is the actuator's.
    ZoneArray<bool> positionRead;
    // The zone was set up while it ran: the stop left it beyond the position last read, so its
    // setpoint follows the next position it reports.
    ZoneArray<bool> setpointFromNextRead;
    // The LVDT values a setup written into the actuator is made of (LvdtRead* bits).
    ZoneArray<int> lvdtRead;
    ZoneArray<double> setLaggingMax;
    ZoneArray<bool> setUseEncoder;
    ZoneArray<bool> sentUseEncoder;
    ZoneArray<int> setSpeed;
    ZoneArray<int> setInitSpeed;
    ZoneArray<double> setMotorCurrent;
    ZoneArray<double> sentMotorCurrent;
    // Whether the zone has replied to the motor current last sent to it. No reply reports the
    // current back, so one whose frame got no reply (a ring silent for a moment, a reply lost)
    // may never have reached the actuator: it is sent again until the zone replies to it.
    ZoneArray<bool> motorCurrentAnswered;
    ZoneArray<double> setTemperatureLimit;
    ZoneArray<int> setSerialNumber;
    ZoneArray<bool> setLvdtModeEnable;
    ZoneArray<double> setDifferenceMax;
    ZoneArray<int> setRotationRange;
    ZoneArray<int> setTriggerDelay;
    ZoneArray<int> actStatusBits;
    ZoneArray<int> actInitStatus;
    ZoneArray<double> actLaggingMax;
    ZoneArray<bool> actEncoderUsed;
    ZoneArray<int> actSpeed;
    ZoneArray<double> actCurrentPhase1;
    ZoneArray<double> actCurrentPhase2;
    ZoneArray<double> actVoltage;
    ZoneArray<QString> actVersionROM;
    ZoneArray<QString> actVersionRAM;
    ZoneArray<QString> actTimeCode;
    ZoneArray<int> actSerialNumber;
    ZoneArray<double> actPositionOffsLow;
    ZoneArray<double> actPositionOffsHigh;
    ZoneArray<double> actPositionOffsBlock;
    ZoneArray<double> actTemperatureLimit;
    ZoneArray<double> actADConverterSlope;
    ZoneArray<double> actADConverterOffset;
    ZoneArray<int> actActuatorNumber;
    ZoneArray<double> actLvdtPosition;
    ZoneArray<double> actLvdtRawPosition;
    ZoneArray<double> actLvdtOffset;
    ZoneArray<double> actLvdtSlope;
    ZoneArray<double> actLvdtSetup;
    ZoneArray<int> actRotationRange;
    ZoneArray<int> actTriggerDelay;
    ZoneArray<double> actWaveRatio;
    ZoneArray<int> actSupplyFrequency;
    ZoneArray<int> actMasterStatus;
    ZoneArray<QString> actMasterVersion;
    ZoneArray<int> actMasterSerialNbr;
    ZoneArray<QString> actMasterRackType;
    int actOperationMode = 0;
    int actCurrentSenseCycles = 0;
    int actHeatingUpTime = 0;
    bool actBreakerTripped = false;
    bool actBeamRetracted = false;
    QReadWriteLock setpointLock;

    void InitZoneArrays() override;

    // Ring frames: the complete frame of a command (0 to 110) to a zone or an address; empty
    // for any other command.
    QByteArray BuildCommandFrame(int command, int index);
    void SendCommandFrame(int command, int index);
    // The gate every command passes: false when the frame was held back.
    virtual bool ExecuteCommand(int command, int index);
    unsigned char BlockCheckStep(unsigned char value) const;
    // The block check of a run of bytes.
    unsigned char BlockCheck(const QByteArray& bytes) const;
    // Receives the bytes of the link one by one (ReadyReadSlot, tests and the fuzz target).
    virtual void ByteReceivedFromDevice(char byte);
    void BytesReceived(const QByteArray& bytes);
    bool ParseResponse(const QString& frame);
    bool CheckPollValidity(const char* data, int length, int expectedLength);
    bool CheckDataValidity(int zone, const char* data, int length, int expectedLength);
    // The speed (or power cycles) a speed reply's field stands for.
    int speedOf(long field) const;

    // Command checks of one zone.
    void CheckCommandExecution(int zone, int* lastZone);
    void CheckActuatorPositioning(int zone);
    void CheckSetupDataChanges(int zone, int* lastZone);
    int ReadActuatorInfo(int zone);
    int ReadActuatorConfiguration(int zone);
    int CheckCommunicationChange(int zone);
    int CheckActuatorAlarms(int zone);
    // LVDT mode of the zone (index) with an LVDT position worked out from values read from its
    // actuator; before they are read there is no LVDT position to compare with.
    bool lvdtPositionKnown(int index) const;
    void MarkActuatorNoResponse(int zone);
    void DisableAllActuators();

    // Sequencers: one step per call, the next step returned.
    int ConfigurationSequencer(int step);
    int DownLoadFirmwareToRAM(int step);
    void VoithLvmCommandSequencer();
    void SetWaitCondition(int timeout, char command, int actuator);
    void WaitForQuietRing(int timeout, char command);
    // Ball-valve calibration (system 5): not started by the command sequencer.
    bool BallValveCalibrationSequencer(int modeCommand, int mode);
    void ExecuteSetCommand(int command, int zone, int data, int mode);
    void LoadPositionSetpoints();
    int handOverCount = 0;
    int retryCount = 0;
    static void FillBoolArray(ZoneArray<bool>& array, bool value);
    static void FillStringArray(ZoneArray<QString>& array, const QString& text);

public slots:
    void ReconnectTimerTriggered();
    void ConnectedSlot();
    void DisconnectedSlot();
    void ReadyReadSlot();
    void ReceiveTimeoutTriggered();
    void ResponseWaitTriggered();
    void FastPollingTriggered();
    void LinkHeartBeatTriggered();
    void LinkPollCycleTriggered();
    void UpdateLinkPollCycle(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateLinkTimeout(tarl::TarnVArray values, int index = 0, QVariant userData = QString());

    void UpdateSetupAddressTable(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupPositionSlope(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupPositionOffset(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupPositionMinimum(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupPositionMaximum(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupPositionDeadBand(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupPositionDeltaMax(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupPositionNbrRetries(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupSimulationMode(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupFirmwareFileName(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupLrcBlockCheck(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupCommonLvdtSlope(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupDisableWritePosition(tarl::TarnVArray values, int index = 0,
                                         QVariant userData = QString());
    void UpdateSetupDistanceCheckActive(tarl::TarnVArray values, int index = 0,
                                        QVariant userData = QString());
    void UpdateSetupBendingCheckActive(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupActuatorAutoEnable(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupAbsoluteMeasurement(tarl::TarnVArray values, int index = 0,
                                        QVariant userData = QString());
    void UpdateSetupPositionStepMax(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupEStopEnable(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupHighTempHysteresis(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupOperationMode(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupCurrentSenseCycles(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupSupplyFrequency(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupHeatingUpTime(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetupTimeConstant(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateActuatorModeDisable(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetPosition(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetWritePosition(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetCommand(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetSpeedOrCycles(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetCalibrationSpeed(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetLaggingMax(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetUseEncoder(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetMotorCurrent(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetTemperatureLimit(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetLvdtModeEnable(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetDifferenceMax(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetRotationRange(tarl::TarnVArray values, int index = 0, QVariant userData = QString());
    void UpdateSetTriggerDelay(tarl::TarnVArray values, int index = 0, QVariant userData = QString());

    void UpdateActStatus(tarl::TarnVArray values, int index = 0, QVariant userData = QString());

private:
    // The Wyland side reaches the link, the publications and the setpoint lock directly.
    friend class VoithLvmWyland;

    using Slot = void (VoithLvmInstance::*)(TarnVArray, int, QVariant);

    // Creates a stored publication (one row, columns columns of the default) and remembers it.
    // It takes requested changes only within the elements it holds.
    BridgePublication* createPublication(const QString& name, const TarnVArray& defaults, const QString& text,
                                         bool autoUpdate, bool track, int propertyAction, int valueAction);
    BridgePublication* createSetting(const QString& name, TarnVArray defaults, const QString& text,
                                     bool perZone, Slot slot);
    // Actual data: one element per zone (rack, slave or single value); a requested change
    // never adds elements.
    BridgePublication* createActual(const QString& name, const TarnVArray& initial, const QString& text);
    void createLinkPublications();
    void createStatusPublications();
    void checkNextLoadSetting(const QString& name, const TarnVArray& values, int index);
    void checkNextLinkSettings(const TarnVArray& values, int index);
    void startLink();
    void simulatedSetpoints(TarnVArray& values) const;
    // The zone range [from, to) of a per-zone update, empty when the guard fails.
    bool zoneRange(const TarnVArray& values, int index, int limit, int& from, int& to) const;
    bool singleGuard(const TarnVArray& values, int index) const;
    void writeBackSingle(const QString& name, const QVariant& value);
    template <typename T> void writeBack(const QString& name, const ZoneArray<T>& array);
    // Publishes the array's changes; with `only` set, only when it is the publication named so.
    template <typename T>
    void publishArray(const QString& name, const ZoneArray<T>& array, const QString& only = QString());
    template <typename T> void publishSingle(const QString& name, const T& value, const QString& only);
    // The actual data published at the end of a polling cycle; with `only` set, that one alone.
    void publishActualArrays(const QString& only);
    // Shows what the link holds again in an actual-data publication another plug-in wrote into.
    void restateActual(const QString& name);
    void rebuildZoneOfAddress();
    void takeStoredAddressTable(const TarnVArray& values);
    void checkStoredPositionRange(double minimumDefault, double maximumDefault);
    void positionScaleChanged();
    // Takes the simulation switch; UpdateSetupSimulationMode acts on its change.
    void takeSimulationMode(TarnVArray values, int index, QVariant userData);
    // A lagging limit [%] as the whole steps SetLaggingMax carries.
    qint64 LaggingSteps(double limit) const;
    bool commandAllowed(int command) const;
    QByteArray dataField(int command, int index, bool simulation);
    QByteArray positionField(int zone, double p) const;
    bool zoneInRange(int z) const { return z >= 1 && z <= nbrZones; }
    int sendAll(const QList<int>& commands, int z);
    // The zone an address is assigned to, 0 when none.
    int zoneOf(int address) const
    {
        return (address >= 1 && address <= nbrZones && address <= zoneOfAddress.size()) ? zoneOfAddress[address - 1]
                                                                                           : 0;
    }
    void frameComplete();
    void parsePresence(const QByteArray& x);
    void parseMasterStatus(const QByteArray& x);
    void parseRackMaster(int z, const QByteArray& x);
    void parseTimeout(const QByteArray& x);
    void parseLvdt(int z, const QByteArray& x);
    void parseK(int z, const QByteArray& x);
    void parsePosition(int z, const QByteArray& x);
    void parseStatus(int z, const QByteArray& x);
    void publishInitStatus();
    int configurationStep7();
    int firstPresentZone(int from) const;

    PluginInterface* plugin;
    QString prefix;
    QString linkSettings;
    // The link settings the next load is to take (requested since this one).
    QString nextLinkSettings;
    // The actuator system and zone count the next load is to take (requested since this one).
    int nextActuatorSystem = LVM47ModuleJet;
    int nextNbrZones = 10;
    QTcpSocket* socket = nullptr;
    QTimer* reconnectTimer = nullptr;
    QTimer* pollTimer = nullptr;
    QTimer* fastPollingTimer = nullptr;
    QTimer* heartBeatTimer = nullptr;
    QList<BridgePublication*> publications;
    QHash<QString, BridgePublication*> byName;
};

} // namespace tarl
