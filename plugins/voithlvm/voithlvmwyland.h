#pragma once

// The Wyland protocol of the Voith LVM link (actuator systems 14 and 15): a master controller
// with slaves of 8 zones each behind the same TCP serial-device server as the LVM ring.
//
// Wire format: every command is one line of Latin-1 text ended by a carriage return alone
// ("S", "H", "CLEAR", "I", "MD<c> <start> <end>", "P<entries>", "I<entries>"); every reply
// is a line ended by CR LF. A zone entry is the slave digit (z / 8), the place digit (z % 8)
// and the raw value plus 32768 as four upper-case hexadecimal digits; entries are separated
// by ":". Replies carry no address and no check: they are told apart by their first
// characters (replyLabels), a line that begins with none of them is identifier 21.
//
// Decoders trust nothing: the line assembly bounds its buffer, the parser never reads beyond
// a line's end and reads unreadable numbers as 0. ByteReceivedFromDevice and
// WylandParseResponse are reachable from bytes without a socket (tests, fuzzing, benchmarks).
//
// Threads: everything runs in the plug-in's thread. ByteReceivedFromDevice holds linkLock
// (recursive) while a line is parsed and the event it raises is served; eventMutex only
// guards the event sequencer against re-entrance from within a step.

#include "voithlvmcommon.h"

#include <QChar>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>
#include <QStringList>

namespace tarl {

class BridgePublication;
class PluginInterface;
class TarnDBThread;
class VoithLvmInstance;

// The memory dump of one address range of the master or a slave.
struct WylandDumpRequest {
    QChar address;
    QString start;
    QString end;
};

// States of the Wyland state machine.
enum WylandState {
    WylandStateWaitForEvent = 0,
    WylandStateWaitForReply,
    WylandStateClearAll,
    WylandStateReadNbrSlaves,
    WylandStateReadDipSwitches,
    WylandStateReadBusTimeouts,
    WylandStateReadTemperature,
    WylandStateReadFeedbacks,
    WylandStatePresetFeedbacks,
    WylandStateWriteSetpoints,
    WylandStateStartPositioning,
    WylandStateMotorsStarted,
    WylandStateMotorsStopped,
    WylandStateStopPositioning,
    WylandStateCalibrationRunCheck,
    WylandStateCalibrationRunStart,
    WylandStateCalibrationRunStarted,
    WylandStateCalibrationRunStopped,
    WylandStateCalibrationClearAll,
    WylandStateCalibrationPresetAtOpen,
    WylandStateCalibrationPresetWait,
    WylandStateCalibrationFeedbacks
};

class VoithLvmWyland : public VoithLvmCommon {
public:
    // Reply identifiers the code names (index into replyLabels).
    enum ReplyId {
        ReplySltest = 0,
        ReplyStat = 1,
        ReplyMotOn = 2,
        ReplyMotOff = 3,
        ReplyF01 = 4,
        ReplyF04 = 5,
        ReplyF03 = 6,
        ReplyF02 = 7,
        ReplyW01 = 8,
        ReplySetChecksum = 9,
        ReplyActChecksum = 10,
        ReplyHalt = 11,
        ReplyActList = 12,
        ReplySetList = 13,
        ReplyF98 = 14,
        ReplyF99 = 15,
        ReplyOk = 16,
        ReplyDipSwitches = 17,
        ReplyNbrSlaves = 18,
        ReplyBusTimeouts = 19,
        ReplyTemperature = 20,
        ReplyUnknown = 21
    };
    // A Wyland master serves 16 slaves of 8 zones.
    static constexpr int MaxSlaves = 16;
    static constexpr int ZonesPerSlave = 8;
    static constexpr int MaxWylandZones = MaxSlaves * ZonesPerSlave;
    // A position list carries at most one value per zone of a full master.
    static constexpr int MaxListValues = 128;
    // A line longer than this without a line feed is no reply; it is dropped.
    static constexpr int MaxLineLength = 1024;
    // At a line feed a shorter buffer is a fragment (a bare CR LF), not a line.
    static constexpr int MinLineLength = 3;
    // The receive time-out while a line is incomplete (ms).
    static constexpr int LineByteTimeoutMs = 1000;
    // Temperature samples averaged per slave.
    static constexpr int TemperatureSamples = 10;

    explicit VoithLvmWyland(VoithLvmInstance* instance);
    ~VoithLvmWyland() override;
    void InitZoneArrays() override;

    virtual PluginInterface* GetPluginInterface() = 0;
    virtual TarnDBThread* GetDatabaseThread() = 0;
    virtual QString GetPrefix() = 0;

    // Sending.
    bool WylandWriteToDevice(const QString& command);
    void WylandSetWaitCondition(int timeout, int first, int second);
    bool WylandStartPositioning();
    bool WylandStopPositioning();
    bool WylandClearAll();
    bool WylandReadFeedbacks();
    bool WylandDumpMemory(const WylandDumpRequest& request);
    bool WylandWriteSetpoints();
    bool WylandPresetFeedbacks(int command);
    void WylandSimulateFeedbacks();

    // Receiving: line assembly, byte by byte; the parser of one assembled line.
    void ByteReceivedFromDevice(char byte);
    bool WylandParseResponse(const QString& line);
    void WylandZonesIdle(bool publish);
    static QList<int> SplitDumpBytes(const QString& line);
    // The identifier of a line: the first label it begins with, else 21.
    int ReplyIdOf(const QString& line) const;

    // Events and the state machine.
    void WylandEventSequencer(int event);
    void WylandSequencerStep(int event);
    void WylandStateMachine();
    int WylandCommandCheck(int filter);
    int WylandCalibrationCheck();
    void CreateWylandPublications(int zones);

    // The zone entry of a "P" or "I" command, and the raw value of a position on the wire.
    QString ZoneEntry(int zone, quint32 raw) const;
    quint32 WireRaw(double position) const;
    // Whether a position has a raw value of its own on the wire (WireRaw bounds the others).
    bool WireRawFits(double position) const;
    bool StepResolved(double position) const;
    // Whether a move may start from the positions held: read and confirmed from the actuators,
    // or any in simulation mode.
    bool PositionsToMoveFrom() const { return simulationMode || (positionsConfirmed && !positionsSimulated); }
    static QString StateName(int state);

    VoithLvmInstance* owner;
    int slaveCount = 2;
    int slaveIndex = 0;
    int startRetries = 0;
    int simulationPollCycle = 5000;
    bool firstFeedbacks = true;
    // The positions in actPosition are those of a position list whose check sum matched. Until
    // the first such list, and from a list on until its check sum matches, they are not: a move
    // worked out from them would send the actuators to a target nobody asked for. A connection
    // made or lost unconfirms them too: the actuators may have been moved meanwhile.
    bool positionsConfirmed = false;
    // The positions held were confirmed or moved while simulating: no actuator stands there once
    // the simulation is off, until a position list read from the actuators confirms theirs.
    bool positionsSimulated = false;
    // A position list was read and its check sum line is still to come (a preset's check sum
    // line confirms the preset zones only).
    bool positionListPending = false;
    // The zones of a position preset whose check sum line is still to come, with the setpoint
    // and position each held before it. The master may refuse the preset ("? F03:") or not answer
    // it; its actuators then still stand where they stood, and the preset position left as the
    // setpoint would have the next run drive them there.
    struct PresetZone {
        int zone;
        double preset;
        double setBefore;
        double actBefore;
        double rawBefore;
    };
    QVector<PresetZone> presetUnconfirmed;
    void presetAnswered(bool taken);
    // A calibration run found no confirmed positions and has read them once for itself.
    bool calibrationPositionsRead = false;
    int nakCounter = 0;
    int infoCountdown = 0;
    int pendingEvents = 0;
    int state = WylandStateWaitForEvent;
    QMutex eventMutex;
    QList<int> eventQueue;
    QString slaveChars;
    QStringList replyLabels;
    int temperatureSamples[MaxSlaves][TemperatureSamples];
    int temperatureSampleIndex[MaxSlaves];
    ZoneArray<int> activeCommand;
    ZoneArray<double> moveTarget;
    ZoneArray<double> simCalibrationEnd;
    // Zones the link itself disabled (an "O.K." with auto enable re-enables only these).
    ZoneArray<bool> linkDisabled;
    // Zones given a readable position by the position list read last, and by the last one whose
    // check sum matched. A list may be shorter than the zone count (a master with fewer slaves):
    // the zones it leaves out hold no position of an actuator to start a move from.
    ZoneArray<bool> positionListed;
    ZoneArray<bool> positionKnown;
    // The positions as last published. Those read since and not confirmed by a check sum are
    // not shown; a write from outside into the positions is undone with these.
    ZoneArray<double> shownPosition;
    ZoneArray<double> shownRawPosition;
    quint32 setpointChecksum = 0;
    quint32 feedbackChecksum = 0;
    int actNbrSlaves = 0;
    int actMasterSwitches = 0;
    ZoneArray<int> actSlaveSwitches;
    ZoneArray<int> actBusTimeouts;
    BridgePublication* pubNbrSlaves = nullptr;
    BridgePublication* pubMasterSwitches = nullptr;
    BridgePublication* pubSlaveSwitches = nullptr;
    BridgePublication* pubBusTimeouts = nullptr;
    // When above 0, every reply wait is cut to this many ms (tests run the waits fast).
    int waitTimeoutCap = 0;
    // Lines dropped for their length (tests).
    int overlongLines = 0;
    // When set, every line handed to the link is also appended here and counts as written
    // (tests, fuzzing and benchmarks without a socket).
    QList<QByteArray>* lineTap = nullptr;

    // After an over-long line the rest of it up to the next line feed is dropped too; a
    // receive time-out ends that.
    bool skipToLineFeed = false;

private:
    void disableWhenAutomatic(int zone);
    void publishChanges(const QString& name);
    void publishGeneralAlarm();
    void restateSlaveData(BridgePublication* p);
    void resetSequencer();
    void endCalibrationRun();
    void logHexDump(int id, const QString& line);
    bool sendOrEcho(const QString& command, const QString& echo, const char* method);
};

} // namespace tarl
