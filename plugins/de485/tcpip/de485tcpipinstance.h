#pragma once

// The working object of the DE TCP/IP link: every setting of the link as a stored
// publication, the line transceivers, the poll timer and the per-zone and per-line state. It
// speaks the DE protocol through its DECodex base.
//
// A poll builds the STATUS request of every mapped zone, splits the list by line and hands
// each line its share; the answers come back through SlotActuatorsAnswer. One sequence runs
// at a time. A sequence ends when every frame a line accepted has been answered or has timed
// out; a watchdog ends one that can no longer end that way, and a line going down abandons it.
//
// Threads: everything here (the timers, the transceivers, every slot and the publications'
// accepted changes) runs in the plug-in's thread; no locks.

#include "decodex.h"

#include <QObject>
#include <QPointer>
#include <QVarLengthArray>

class QTimer;

namespace tarl {
class BridgePublication;
class Publication;
} // namespace tarl

namespace de485 {

class DE485TcpIp;
class ScannerInterface;
class TransCeiver2;

using tarl::BridgePublication;
using tarl::Publication;

// List kinds that travel with a request list through the lines and back.
enum ListKind {
    KC_DE_STATUS = 1,
    KC_DE_SETPOINTS = 2,
    KC_DE_VOLTS_ON_OFF = 3,
    KC_DE_CALIBRATE_EDGE = 4,
    KC_DE_GET_LIMITS = 5,
    KC_DE_GET_VERSION = 6,
    KC_DE_GET_SLOPE_OFFSET = 7,
    KC_DE_SET_SLOPE_OFFSET = 8,
    KC_DE_GET_ADC_OFFSET = 9,
    KC_DE_GET_ADC_READING = 12
};

// Retry period of a line and the value of its socket time-outs.
constexpr int LineReconnectPeriodMs = 5000;
// Time a line waits for the answer of one frame.
constexpr int FrameSendTimeoutMs = 1000;
// Grace on top of the frames' time-outs before a sequence is given up.
constexpr int SequenceGraceMs = 1000;
// First poll after construction or after a line came up.
constexpr int FirstPollDelayMs = 1000;
// Bounds of the poll cycle setting (ms).
constexpr int MinPollCycleMs = 500;
constexpr int MaxPollCycleMs = 60000;
constexpr int MaxLinks = 8;
constexpr int MaxBanks = 9;
constexpr int MaxZonesPerBank = 255;

// Whether a value is a calibration point a request may set: a raw sensor value, or the profile
// value shown for it.
bool IsCalibrationSensorValue(const QVariant& value, int& raw);
bool IsCalibrationProfileValue(const QVariant& value, double& profile);
bool IsCalibrationSensorValue(const QVariant& value);
bool IsCalibrationProfileValue(const QVariant& value);

class DE485TcpIpInstance : public QObject, public DECodex {
    Q_OBJECT
public:
    DE485TcpIpInstance(DE485TcpIp* plugin, const QString& instanceName);
    ~DE485TcpIpInstance() override;

    virtual DE485TcpIp* GetPlugin();
    virtual QString GetPrefix();
    virtual int GetVerboseLevel();
    virtual QByteArray GetLogHeader();

    QString FullPublicationName(const QString& relativeName) const;
    int UpdateIfChanged(BridgePublication* publication, int value, QVariant updater);
    static void FillNullValues(TarnVArray& values, int count, int type);
    // The line addresses a load with no stored ones takes: the ports of a serial-device server
    // at the address it answers on out of the box, one a line from its first port.
    static TarnVArray DefaultLinkSettings(int count);

    bool DispatchLinkFrames(int userKey, const TarnVArray& frames);
    TarnVArray SplitFramesByLink(int link, const TarnVArray& frames) const;
    void ProcessActuatorsAnswer(int userKey, TarnVArray& answers);

    // State for the owner's tests and traces.
    int systemTypeValue() const { return systemType; }
    int banks() const { return nbrBanks; }
    int zonesPerBank() const { return nbrZones; }
    int links() const { return nbrLinks; }
    int heartbeatValue() const { return heartbeat; }
    bool isSequenceRunning() const { return sequenceRunning; }
    int expectedCompletionCount() const { return expectedCompletions; }
    bool isSimulationEnabled() const { return simulationEnabled; }
    bool displaysInVolts() const { return displayInVolts; }
    double deadbandValue() const { return deadband; }
    double deltaMaxValue() const { return deltaMax; }
    int retriesMaxValue() const { return retriesMax; }
    int timeoutsMaxValue() const { return timeoutsMax; }
    bool joinsBanks() const { return joinBanksToOne; }
    bool minimalProtocol() const { return minimalProtocolOnly; }
    int pollInterval() const;
    TransCeiver2* transceiver(int link) const;
    ScannerInterface* scanner(int link) const;
    double correlationA() const { return parameterA; }
    double correlationB() const { return parameterB; }
    double correlationC() const { return parameterC; }
    int calibrationSensorValue(int i) const { return i >= 0 && i < 3 ? sensorValues[i] : 0; }
    double calibrationProfileValue(int i) const { return i >= 0 && i < 3 ? profileValues[i] : 0.0; }
    const DoubleArray& simulatedPositionsArray() const { return simulatedPositions; }

signals:
    void SignalTimeoutConnect();

public slots:
    void SlotLinkConnected(int linkID, bool connected);
    void SlotPollCycleTriggered();
    void SlotActuatorsAnswer(int linkID, int userKey, int completionIndex, QVariant actuatorReturn);
    void UpdateVerboseLevel(TarnVArray varray, int index = 0, QVariant userData = QString());
    void UpdateActuatorMapping(TarnVArray varray, int index = 0, QVariant userData = QString());
    void UpdateActuatorScalingSlopes(TarnVArray varray, int index = 0, QVariant userData = QString());
    void UpdateActuatorScalingOffsets(TarnVArray varray, int index = 0, QVariant userData = QString());
    void SlotScannerProfile(int linkID, TarnVArray scannerProfile);
    void UpdateCorrelationSensorValue(TarnVArray varray, int index = 0, QVariant userData = QString());
    void UpdateCorrelationProfileValue(TarnVArray varray, int index = 0, QVariant userData = QString());

private slots:
    void sequenceWatchdogExpired();

private:
    // Construction steps.
    BridgePublication* makeSetting(const QString& relativeName, TarnVArray& values,
                                   const tarl::UserDataProperty& property, int storage);
    void createSettings();
    void sizeZoneArrays();
    void sizeLinkArrays();
    void generateMapping(TarnVArray& mapping);
    void createLines(const TarnVArray& linkSettings);
    void traceSetting(int level, const QString& text);
    void traceZones(const char* what, const TarnVArray& values, bool numbersOnly);
    void connectChange(BridgePublication* publication,
                       void (DE485TcpIpInstance::*slot)(TarnVArray, int, QVariant));
    int writeBack(BridgePublication* publication, const QVariant& value);
    void takeLinkedValues(BridgePublication* publication, TarnVArray& values);
    // Ends the running sequence: heart beat, then the evaluation of its answers.
    void completeSequence();
    void abandonSequence();

    // The answer sequencer's steps, one per list kind.
    void processStatus(TarnVArray& collected);
    void controlZones(const TarnVArray& positions, int valid);
    void processSetpointAcks(const TarnVArray& collected);
    void processLimits(const TarnVArray& collected);
    void processVersions(const TarnVArray& collected);
    void processSlopeOffset(const TarnVArray& collected);
    void processAdcOffsets(const TarnVArray& collected);
    // Puts the offset in force in place of each element from first for count zones that is no
    // whole number; true when one was replaced.
    bool keepAdcOffsetsInForce(TarnVArray& offsets, int first, int count);
    void processAdcReadings(const TarnVArray& collected);
    void createFirstGroup(const TarnVArray& positions);
    // The operator's bank and zone selection as a zone range: its first zone, or -1 for none.
    int selectedZones(int& bank, int& count);
    // Puts back, in values read back from the actuators, the entries of the selected zones that a
    // command still waiting for its turn (its flag set) will send.
    void keepEntriesForWaitingCommand(Publication* flag, TarnVArray& readBack, Publication* entries,
                                      const char* what);
    // The command flag's value; one that is no finite number is refused and reset to false.
    bool commandFlag(Publication* flag);
    // The next list of a sequence; the dispatcher's verdict is not needed here.
    void dispatchNext(int userKey, const TarnVArray& frames);
    // Who may write into an actuator publication besides the sequencer.
    enum class Writers { Anyone, LinkAlone };
    // Creates the publication the first time, updates it afterwards.
    void createOrUpdate(Publication*& publication, const QString& relativeName,
                        const tarl::UserDataProperty& property, TarnVArray& values,
                        Writers writers = Writers::Anyone);
    tarl::UserDataProperty perZone(const QString& text, QVariant::Type type) const;
    // Answers a refused outside write with the values the publication holds where they differ.
    void answerRefusedWrites(Publication* publication);
    // Fits the correlation curve to the calibration points and publishes its parameters.
    void FitCorrelationParameters();
    // Writes the calibration points in force back into their setting.
    void showCalibrationInForce(BridgePublication* setting, TarnVArray inForce);
    // Writes the slopes or offsets in force back where a change was refused.
    void showScalingInForce(BridgePublication* setting, const QVarLengthArray<int, 16>& refused,
                            const DoubleArray& inForce);
    // Publishes one of the scanner's publications: created the first time, updated afterwards.
    void publishScanner(Publication*& publication, const QString& relativeName,
                        const tarl::UserDataProperty& property, TarnVArray& values, bool single, bool traceUpdates,
                        bool takesRequests = true);
    void traceZoneValues(const TarnVArray& collected, int size, const QString& what,
                         const TarnVArray& first, const QString& secondWhat = QString(),
                         const TarnVArray& second = TarnVArray());

    DE485TcpIp* plugin = nullptr;
    QString prefix;
    int verboseLevel = 1;
    QByteArray logHeader;
    QVarLengthArray<TransCeiver2*, MaxLinks> transceivers;
    QVarLengthArray<ScannerInterface*, MaxLinks> scanners;
    TarnVArray answers;
    int expectedCompletions = 0;
    QTimer* pollTimer = nullptr;
    QTimer* sequenceWatchdog = nullptr;

    BridgePublication* verboseLevelSetting = nullptr;
    BridgePublication* systemTypeSetting = nullptr;
    BridgePublication* nbrBanksSetting = nullptr;
    BridgePublication* nbrZonesSetting = nullptr;
    BridgePublication* pollCycleSetting = nullptr;
    BridgePublication* displayInVoltsSetting = nullptr;
    BridgePublication* deadbandSetting = nullptr;
    BridgePublication* deltaMaxSetting = nullptr;
    BridgePublication* retriesMaxSetting = nullptr;
    BridgePublication* timeoutsMaxSetting = nullptr;
    BridgePublication* simulationSetting = nullptr;
    BridgePublication* joinBanksSetting = nullptr;
    BridgePublication* minimalProtocolSetting = nullptr;
    BridgePublication* nbrLinksSetting = nullptr;
    BridgePublication* heartBeatSetting = nullptr;
    BridgePublication* mappingSetting = nullptr;
    BridgePublication* slopesSetting = nullptr;
    BridgePublication* offsetsSetting = nullptr;
    BridgePublication* sensorValueSetting = nullptr;
    BridgePublication* profileValueSetting = nullptr;
    BridgePublication* linkConnectedSetting = nullptr;
    BridgePublication* linkSettingsSetting = nullptr;

    // Made by the answer sequencer when the actuators first answer, each the first time it
    // has a value; null until then.
    Publication* nbrZonesPublication = nullptr;
    Publication* bankSelectionPublication = nullptr;
    Publication* zoneSelectionPublication = nullptr;
    Publication* startCalibrationPublication = nullptr;
    Publication* setSlopeOffsetPublication = nullptr;
    Publication* setManualAdcOffsetPublication = nullptr;
    Publication* feedbacksPublication = nullptr;
    Publication* setpointsPublication = nullptr;
    Publication* serviceModePublication = nullptr;
    Publication* zoneStatusPublication = nullptr;
    Publication* versionsPublication = nullptr;
    Publication* lowerEdgesPublication = nullptr;
    Publication* upperEdgesPublication = nullptr;
    Publication* positionSlopePublication = nullptr;
    Publication* positionOffsetPublication = nullptr;
    Publication* adcOffsetPublication = nullptr;
    Publication* adcReadingPublication = nullptr;
    // Made by the scanner interface boards' profiles and by the correlation fit.
    Publication* scannerProfilePublication = nullptr;
    Publication* scannerRawProfilePublication = nullptr;
    Publication* scannerRawAveragePublication = nullptr;
    Publication* correlationParametersPublication = nullptr;
    QList<Publication*> answerPublications;
    QList<BridgePublication*> settingPublications;

    int systemType = 1;
    int nbrBanks = 1;
    int nbrZones = 10;
    bool displayInVolts = false;
    int detectedZones = -1;
    int nbrLinks = 1;
    double deadband = 2.0;
    double deltaMax = 1000.0;
    int retriesMax = 10;
    int timeoutsMax = 10;
    bool simulationEnabled = false;
    bool joinBanksToOne = false;
    bool minimalProtocolOnly = false;
    int sensorValues[3] = {0, 0, 0};
    double profileValues[3] = {0.0, 0.0, 0.0};
    double parameterA = 207793.0;
    double parameterB = 5707.13;
    double parameterC = 269.26;

    bool sequenceRunning = false;
    int sequenceKey = 0;
    // A list of the start-up chain, or one that switched the displays, cut short by a line going
    // down or coming up: nothing else would ask for it again while the number of zones stays.
    bool chainOwed = false;
    bool voltsOwed = false;
    QVarLengthArray<int, MaxLinks> linkCompletions;
    // Reports of the running sequence when its watchdog last ran out (-1 before that): a line
    // still working on its list then is waited for as long as it keeps reporting.
    int watchdogCompletions = -1;
    QVarLengthArray<int, MaxLinks> linkFrames;
    int heartbeat = 0;
    // The last poll cycle taken from the setting (its default before any): a cycle that is no
    // whole number within int keeps it, also after a line coming up has shortened the timer.
    int pollCycleInForce = 5000;
    bool pollCycleRefusalSaid = false;
    QVarLengthArray<bool, MaxLinks> linkAnswered;
    QVarLengthArray<bool, MaxLinks> linkConnected;
    QVarLengthArray<int, 256> statusTimeouts;
    QVarLengthArray<int, 256> setpointRetries;
    DoubleArray lastSetpoints;
    // Every zone's last setpoint that was a number: what a refused one leaves in force.
    TarnVArray setpointsInForce;
    // Every zone's last service-mode lockout that was no NaN or infinity.
    TarnVArray lockoutsInForce;
    // Every zone's last ADC offset that was a whole number (none yet: invalid).
    TarnVArray adcOffsetsInForce;
    DoubleArray simulatedPositions;
};

} // namespace de485
