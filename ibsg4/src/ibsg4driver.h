#pragma once

// The InterBus G4 master: opens the mailbox and data nodes of one controller board, polls the
// board from a timer, starts the bus again when it stops, runs the five bus commands and exchanges
// the 256-word process image with the bus modules. It knows nothing of actuators: an owner derives
// from it, hands it the module tables and output words, and overrides the seven notifications.
//
// Threads: the driver lives in its owner's thread; both timers and every operation run there, and
// it takes no lock of its own. A bus command is a state machine that advances one step per poll
// cycle, so the thread never waits for the board; its time-outs are counted in poll cycles.

#include "ibsg4_global.h"
#include "ibsg4ibddiwnt.h"

#include <QObject>
#include <QString>
#include <QVarLengthArray>
#include <QVector>

#include <functional>

class QTimer;

namespace ibsg4 {

struct IbsMailboxMessage;

class TARNIBSG4_EXPORT IbsG4Driver : public QObject, public IbsG4IbDdiWnt {
    Q_OBJECT

public:
    enum IbsBusCommandTyp {
        IbsCmdNone = 0,
        IbsCmdStopBus = 1,
        IbsCmdStartBus = 2,
        IbsCmdResetController = 3,
        IbsCmdReadPhysConfig = 4,
        IbsCmdResetModuleError = 5,
    };
    Q_ENUM(IbsBusCommandTyp)

    enum IbsBusStatusTyp {
        IbsBusStopped = 0,
        IbsBusRunning = 1,
    };
    Q_ENUM(IbsBusStatusTyp)

    enum IbsCommandStateTyp {
        IbsStateIdle = 0,                    // no step pending: the command has ended
        IbsStateSendAlarmStop = 1,           // stop bus
        IbsStateWaitAlarmStop = 2,           // stop bus, start bus
        IbsStateSettleAlarmStop = 3,         // stop bus
        IbsStateSendSetValue = 4,            // start bus
        IbsStateWaitSetValue = 5,            // start bus
        IbsStateWaitCreateConfig = 6,        // start bus
        IbsStateWaitStartData = 7,           // start bus
        IbsStateSendResetController = 8,     // reset controller
        IbsStateWaitControllerReady = 9,     // reset controller
        IbsStateSettleReset = 10,            // reset controller
        IbsStateSendReadPhysConfig = 11,     // read physical configuration
        IbsStateWaitPhysConfig = 12,         // start bus, read physical configuration
        IbsStateSendResetModuleError = 13,   // reset module error
        IbsStateWaitResetModuleError = 14,   // start bus, reset module error
        IbsStateWaitConfirmDiagnostics = 15, // start bus, reset module error
    };
    Q_ENUM(IbsCommandStateTyp)

    // Module classes of the module list and the actual configuration.
    enum IbsModuleClass {
        IbsClassNone = 0,
        IbsClassAnalogInput = 1,
        IbsClassAnalogOutput = 2,
        IbsClassDigitalInput = 3,
        IbsClassDigitalOutput = 4,
        IbsClassDigitalInOut = 5,
    };

    // Table shapes: the module list has rows of {ident, class, input words, output words} and only
    // its first ModuleRows rows are searched; the reference has BusRows rows of {module row,
    // enable}; the actual configuration BusRows rows of {module row, class, input address, input
    // words, output address, output words}.
    static constexpr int ModuleRows = 10;
    static constexpr int ModuleColumns = 4;
    static constexpr int BusRows = 20;
    static constexpr int RefColumns = 2;
    static constexpr int ActColumns = 6;
    static constexpr int ImageWords = IBS_PROCESS_IMAGE_BYTES / 2;

    explicit IbsG4Driver(QObject* parent = nullptr);
    // Neither stops the timers nor closes the nodes: the owner calls stopIbsG4Driver first.
    ~IbsG4Driver() override;

    void startIbsG4Driver(int pollCycle, int reconnectTime, QString deviceName);
    void stopIbsG4Driver();
    void setPollCycleTimer(int ms);
    void setReconnectTimer(int ms);
    bool runIbsBusCommand(IbsBusCommandTyp command);

    void updateIbsModuleList(const QVarLengthArray<int, 256>& list);
    void updateIbsModuleNames(const QVarLengthArray<QString, 256>& names);
    void updateIbsBusConfigRef(const QVarLengthArray<int, 256>& ref);
    void updateIbsDigitalOutputs(const QVarLengthArray<quint16, 256>& words);
    void updateIbsAnalogOutputs(const QVarLengthArray<quint16, 256>& words);

    QString ddiVersionInfo();
    QString drvVersionInfo();

public slots:
    void PollCycleTimerTriggered();
    void ReconnectTimerTriggered();

protected:
    // Notifications for the owner; each passes the driver's own field, the bodies here do nothing.
    virtual void updateChangesIbsBusStatus(IbsBusStatusTyp& status);
    virtual void updateChangesIbsBusCommand(IbsBusCommandTyp& command);
    virtual void updateChangesIbsBusDiagnostics(QVarLengthArray<quint16, 256>& diagnostics);
    virtual void updateChangesIbsBusConfigRef(QVarLengthArray<int, 256>& ref);
    virtual void updateChangesIbsBusConfigAct(QVarLengthArray<int, 256>& act);
    virtual void updateChangesIbsDigitalInputs(QVarLengthArray<quint16, 256>& inputs);
    virtual void updateChangesIbsAnalogInputs(QVarLengthArray<quint16, 256>& inputs);

    QTimer* reconnectTimer = nullptr;
    int reconnectTime = 10000;
    bool firstReconnectPending = true;
    QTimer* pollTimer = nullptr;
    int pollCycle = 20;
    QString deviceName = QStringLiteral("IBB1N1");
    T_DDI_VERSION_INFO ddiInfo;
    T_DDI_VERSION_INFO drvInfo;
    int mailboxNode = 0;
    int dataNode = 0;
    IbsBusStatusTyp busStatus = IbsBusStopped;
    QVarLengthArray<quint16, 256> busDiagnostics;
    IbsBusCommandTyp busCommand = IbsCmdNone;
    IbsBusCommandTyp notifiedCommand = IbsCmdNone;
    IbsCommandStateTyp commandState = IbsStateIdle;
    int cycleCount = 0;
    QVarLengthArray<int, 256> moduleList;
    QVarLengthArray<QString, 256> moduleNames;
    QVarLengthArray<int, 256> busConfigRef;
    QVarLengthArray<int, 256> busConfigAct;
    QVarLengthArray<quint16, 256> digitalInputs;
    QVarLengthArray<quint16, 256> analogInputs;
    QVarLengthArray<quint16, 256> digitalOutputs;
    QVarLengthArray<quint16, 256> analogOutputs;
    int inputWords = 0;
    int outputWords = 0;

private:
    ulong sendCommand(uchar* message, ushort words, const char* name);
    ulong getMessage(T_DDI_MXI_ACCESS& access, uchar* buffer, uint size, ulong& result, ushort& code);
    ulong readInputData();
    ulong writeOutputData(const QVarLengthArray<quint16, 256>& digital,
                          const QVarLengthArray<quint16, 256>& analog);
    void checkIbsBusCommands();

    bool stopBusCommand(IbsCommandStateTyp state);
    bool startBusCommand(IbsCommandStateTyp state);
    bool resetControllerCommand(IbsCommandStateTyp state);
    bool readPhysConfigCommand(IbsCommandStateTyp state);
    bool resetModuleError(IbsCommandStateTyp state);

    // Helpers of the command steps.
    bool bothNodesOpen() const { return mailboxNode != 0 && dataNode != 0; }
    ulong send(const IbsMailboxMessage& message);
    void enterState(IbsCommandStateTyp state);
    bool endCommand();
    int cyclesFor(int ms) const;
    enum WaitResult { Waiting, Confirmed, TimedOut };
    WaitResult awaitConfirmation(quint16 expected, QVector<quint16>* devices = nullptr);
    // One waiting step: on the positive confirmation log `confirmed`, send `request` (if any) and
    // go to `next` (ending the command at IbsStateIdle); on time-out log `timeout` and end.
    WaitResult confirmStep(const char* method, quint16 expected, const char* confirmed,
                           const IbsMailboxMessage* request, IbsCommandStateTyp next, const char* timeout);
    bool settle(int ms);
    // The plain steps: log and send a request and wait in `next`; count the settle time and end
    // with `success`; end a command found in a state it does not have.
    bool requestStep(const char* method, const char* text, const IbsMailboxMessage& request,
                     IbsCommandStateTyp next);
    bool settleStep(const char* method, int ms, const char* success);
    bool unknownState(const char* method, IbsCommandStateTyp state);
    // The step that waits for the physical configuration: on it, log and hand the devices to
    // `confirmed`, whose result it returns; on time-out log and end.
    bool physConfigStep(const char* method, const std::function<bool(const QVector<quint16>&)>& confirmed);
    bool buildActualConfiguration(const QVector<quint16>& devices);
    // The row of the module table that describes device; -1 (and a trace line) for an unknown type.
    int findModule(const char* method, quint16 device) const;
    static int tableValue(const QVarLengthArray<int, 256>& table, int index);

    // Failure lines of the poll path (mailbox receive, input read, output write, diagnostics) are written when
    // the failure first appears or changes, and then at most once a minute while it lasts.
    class RepeatGate {
    public:
        bool pass(const QString& state);
        void clear() { last.clear(); }

    private:
        QString last;
        qint64 lastAt = 0;
    };
    RepeatGate receiveGate;
    RepeatGate readGate;
    RepeatGate writeGate;
    RepeatGate diagGate;

    // Set when start bus succeeds or a write was held back (bus stopped, command running): the
    // output image is written on the first poll cycle that finds the bus running with no command,
    // so the outputs do not wait for the owner's next change.
    bool outputsPending = false;

    // Set when start bus has built the actual configuration, cleared while none is in force (a
    // start under way, a cold start). A bus found running without it (the board kept it running
    // from before the driver started, and the first start failed) maps no module: it is not left
    // alone as a running bus, the reconnect timer starts it again.
    bool actualBuilt = false;
};

} // namespace ibsg4
