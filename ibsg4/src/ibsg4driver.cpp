/*
 * Runs one InterBus controller board from two timers. With both nodes open, a poll cycle first
 * advances the pending bus command and refreshes status and diagnostics, then, if the bus runs
 * with no command pending, writes held-back outputs and reads the inputs. The reconnect timer acts
 * as a watchdog: running cycles push it back, so it fires and requests a bus start once they
 * cease. Process words are mapped by walking busConfigAct in bus order; busStatus and busCommand
 * decide whether outputs may go out, outputsPending remembers those that could not.
 * startIbsG4Driver comes first, as it creates the timers and opens the nodes.
 */
#include "ibsg4driver.h"

#include "ibsg4mailbox.h"
#include "ibsg4trace_p.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace ibsg4 {

namespace {

// The first start-bus attempt comes this long after the start, whatever the reconnect time.
constexpr int FirstReconnectMs = 2000;
// A failure line that repeats unchanged is written again after this long.
constexpr qint64 RepeatLineMs = 60000;
// Words per line of the output dump and of the parameter lines of a received message.
constexpr int DumpWordsPerLine = 10;
constexpr int CheckWordsPerLine = 8;

QString versionText(const char* head, const T_DDI_VERSION_INFO& info)
{
    // The length is bounded by the field size, so a text that fills its field without a
    // terminating zero is not read past its end.
    auto text = [](const char* field, int size) {
        return QString::fromLatin1(field, int(qstrnlen(field, uint(size))));
    };
    // One call: the board's texts may hold "%1" themselves, which a second arg() would fill.
    return QStringLiteral("%1: %2, %3, %4, %5, %6")
        .arg(QLatin1String(head), text(info.vendor, sizeof info.vendor), text(info.name, sizeof info.name),
             text(info.revision, sizeof info.revision), text(info.dateTime, sizeof info.dateTime),
             QString::number(info.revNumber / 100.0, 'f', 2));
}

// Formats words as hex and joins them perLine at a time: 23 words at 10 per line give lines of 10,
// 10 and 3 words. An empty vector gives no lines. perLine must be positive, or the outer loop
// would not advance.
QStringList wordLines(const QVector<quint16>& words, int perLine, const QString& separator)
{
    QStringList lines;
    for (int i = 0; i < words.size(); i += perLine) {
        QStringList line;
        for (int j = i; j < words.size() && j < i + perLine; ++j)
            line << hexWord(words[j]);
        lines << line.join(separator);
    }
    return lines;
}

} // namespace

bool IbsG4Driver::RepeatGate::pass(const QString& state)
{
    // The deadline of the current moment serves as a monotonic millisecond clock, so setting the
    // system time neither silences a line nor repeats it early.
    const qint64 now = QDeadlineTimer::current().deadline();
    if (state == last && now - lastAt < RepeatLineMs)
        return false;
    // Only a line that passes restarts the minute; suppressed repeats leave lastAt alone, so a
    // failure seen on every cycle still comes through once per interval. After clear() the stored
    // text is empty, and the next failure text differs from it and passes at once.
    last = state;
    lastAt = now;
    return true;
}

// Rows beyond a table's length count as all 0.
int IbsG4Driver::tableValue(const QVarLengthArray<int, 256>& table, int index)
{
    // The 0 for a missing cell reads as IbsClassNone in the class column and as no words in a
    // count column, so the exchange loops skip the rows that a short table lacks. A negative index
    // gives 0 too.
    return index >= 0 && index < table.size() ? table[index] : 0;
}

IbsG4Driver::IbsG4Driver(QObject* parent) : QObject(parent)
{
    // Zeroed so that the version texts come out empty, not as random memory, when they are asked
    // for before the board has supplied them.
    std::memset(&ddiInfo, 0, sizeof ddiInfo);
    std::memset(&drvInfo, 0, sizeof drvInfo);
    busDiagnostics.resize(4);
    std::fill(busDiagnostics.begin(), busDiagnostics.end(), quint16(0));
    moduleList.resize(ModuleRows * ModuleColumns);
    std::fill(moduleList.begin(), moduleList.end(), 0);
    moduleNames.resize(ModuleRows);
    busConfigRef.resize(BusRows * RefColumns);
    std::fill(busConfigRef.begin(), busConfigRef.end(), 0);
    // All rows start with class IbsClassNone, so no process word is mapped until an actual
    // configuration replaces them.
    busConfigAct.resize(BusRows * ActColumns);
    std::fill(busConfigAct.begin(), busConfigAct.end(), 0);
    IBS_TRACE("ibsg4::IbsG4Driver::IbsG4Driver", QStringLiteral("constructing class.."));
}

IbsG4Driver::~IbsG4Driver()
{
    IBS_TRACE("ibsg4::IbsG4Driver::~IbsG4Driver", QStringLiteral("destructing class.."));
}

void IbsG4Driver::startIbsG4Driver(int pollCycle_, int reconnectTime_, QString deviceName_)
{
    static const char method[] = "ibsg4::IbsG4Driver::startIbsG4Driver";
    IBS_TRACE(method,
              QStringLiteral("loading IBS G4 driver, poll cycle time: %1 reconnect time: %2 device name: %3")
                  .arg(pollCycle_)
                  .arg(reconnectTime_)
                  .arg(deviceName_));
    pollCycle = pollCycle_;
    reconnectTime = reconnectTime_;
    deviceName = deviceName_;

    // Gives the owner the initial state, since later notifications come only on changes. The
    // constructor could not do this: a virtual call made there would not reach the override of a
    // derived class.
    updateChangesIbsBusStatus(busStatus);
    updateChangesIbsBusCommand(busCommand);
    updateChangesIbsBusDiagnostics(busDiagnostics);

    reconnectTimer = new QTimer(this);
    // Single shot, so every further attempt depends on being armed again, by a running poll cycle
    // or by the timeout handler itself.
    reconnectTimer->setSingleShot(true);
    connect(reconnectTimer, &QTimer::timeout, this, &IbsG4Driver::ReconnectTimerTriggered);
    reconnectTimer->start(FirstReconnectMs);

    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &IbsG4Driver::PollCycleTimerTriggered);
    // A poll cycle below 1 leaves the timer created but stopped; setPollCycleTimer can start it
    // later. An interval of 0 would fire on every pass of the event loop.
    if (pollCycle >= 1)
        pollTimer->start(pollCycle);

    // The library entry points are function pointers and may be null. Returning here leaves both
    // node handles at 0, which makes the two timer handlers leave the board alone.
    if (!DDI_DevOpenNode || !DDI_GetInfo)
        return;
    // The library takes a zero-terminated Latin-1 name: a NUL would cut the suffix off (both
    // nodes opened under one name, the mailbox taken for the data node) and a character beyond
    // Latin-1 would become "?", naming another device.
    const bool nameFits = std::none_of(deviceName.cbegin(), deviceName.cend(),
                                       [](QChar c) { return c.isNull() || c.unicode() > 0xFF; });
    if (!nameFits)
        IBS_TRACE(method,
                  QStringLiteral("device name holds a character the board library cannot take, no node "
                                 "opened.."));
    const QByteArray mailboxName = (deviceName + QLatin1String("_M")).toLatin1();
    int handle = 0;
    // A handle of 0 counts as a failure even when the call reports success, because 0 is the mark
    // of a closed node throughout the class.
    if (nameFits && DDI_DevOpenNode(mailboxName.constData(), DDI_RW, &handle) == ERR_OK && handle != 0)
        mailboxNode = handle;
    else
        IBS_TRACE(method, QStringLiteral("failed to open IBS DDI node mailbox interface.."));
    const QByteArray dataName = (deviceName + QLatin1String("_D")).toLatin1();
    // Cleared so that the mailbox handle still held here cannot pass the test below as the data
    // node.
    handle = 0;
    if (nameFits && DDI_DevOpenNode(dataName.constData(), DDI_RW, &handle) == ERR_OK && handle != 0)
        dataNode = handle;
    else
        IBS_TRACE(method, QStringLiteral("failed to open IBS DDI node data transfer interface.."));

    if (DDI_GetInfo(mailboxNode, DDI_INFO_DDI, &ddiInfo) != ERR_OK)
        IBS_TRACE(method, QStringLiteral("failed to get IBS DDI version info.."));
    else
        IBS_TRACE(method, QStringLiteral("got IBS DDI version info: ") + ddiVersionInfo());
    if (DDI_GetInfo(mailboxNode, DDI_INFO_DRV, &drvInfo) != ERR_OK)
        IBS_TRACE(method, QStringLiteral("failed to get IBS driver version info.."));
    else
        IBS_TRACE(method, QStringLiteral("got IBS driver version info: ") + drvVersionInfo());
}

void IbsG4Driver::stopIbsG4Driver()
{
    static const char method[] = "ibsg4::IbsG4Driver::stopIbsG4Driver";
    IBS_TRACE(method, QStringLiteral("unloading IBS G4 driver.."));
    // The timers go first, so neither can start a cycle or a new bus start while the nodes are
    // being closed. Deleting a null pointer does nothing, which allows a stop without a start.
    delete pollTimer;
    pollTimer = nullptr;
    delete reconnectTimer;
    reconnectTimer = nullptr;
    // The stop request needs the mailbox node, so it has to precede the closing. The poll timer
    // that would collect its confirmation is already gone, and the nodes close without one.
    if (bothNodesOpen())
        send(mailbox::alarmStopBus());
    if (DDI_DevCloseNode && mailboxNode != 0) {
        if (DDI_DevCloseNode(mailboxNode) != ERR_OK)
            IBS_TRACE(method, QStringLiteral("failed to close IBS DDI node mailbox interface.."));
        // Cleared even when closing failed: from here on the node counts as closed, and a second
        // stop does not close the same handle again.
        mailboxNode = 0;
    }
    if (DDI_DevCloseNode && dataNode != 0) {
        if (DDI_DevCloseNode(dataNode) != ERR_OK)
            IBS_TRACE(method, QStringLiteral("failed to close IBS DDI node data transfer interface.."));
        dataNode = 0;
    }
}

// A new time is the one in force from now on: the poll cycle is also the unit of every command
// time-out, and the reconnect timer is started again with the reconnect time on every running
// cycle. Stopping a timer keeps its time.
void IbsG4Driver::setPollCycleTimer(int ms)
{
    // The timers exist only between start and stop. Outside that span the new time is dropped, not
    // stored, and startIbsG4Driver brings its own value.
    if (!pollTimer)
        return;
    if (ms > 0) {
        pollCycle = ms;
        pollTimer->start(ms);
    }
    else {
        pollTimer->stop();
    }
}

void IbsG4Driver::setReconnectTimer(int ms)
{
    if (!reconnectTimer)
        return;
    if (ms > 0) {
        reconnectTime = ms;
        // Starting a timer that is already running restarts its full interval. The poll cycle
        // relies on this to push the reconnect attempt back.
        reconnectTimer->start(ms);
    }
    else {
        reconnectTimer->stop();
    }
}

void IbsG4Driver::updateIbsModuleList(const QVarLengthArray<int, 256>& list)
{
    // Only stored. Input and output exchange work from busConfigAct, so a new list by itself moves
    // no word of the process image.
    moduleList = list;
}

void IbsG4Driver::updateIbsModuleNames(const QVarLengthArray<QString, 256>& names)
{
    moduleNames = names;
}

void IbsG4Driver::updateIbsBusConfigRef(const QVarLengthArray<int, 256>& ref)
{
    busConfigRef = ref;
}

void IbsG4Driver::updateIbsDigitalOutputs(const QVarLengthArray<quint16, 256>& words)
{
    digitalOutputs = words;
    // The board takes the image as a whole, so the last analog words go out again along with the
    // new digital ones. Passing only the changed kind would set the other to 0.
    writeOutputData(digitalOutputs, analogOutputs);
}

void IbsG4Driver::updateIbsAnalogOutputs(const QVarLengthArray<quint16, 256>& words)
{
    analogOutputs = words;
    writeOutputData(digitalOutputs, analogOutputs);
}

QString IbsG4Driver::ddiVersionInfo()
{
    return versionText("DDI", ddiInfo);
}

QString IbsG4Driver::drvVersionInfo()
{
    return versionText("DRV", drvInfo);
}

void IbsG4Driver::PollCycleTimerTriggered()
{
    if (!bothNodesOpen())
        return;
    // This has to run before the test below: it updates busStatus and may end a command, so the
    // exchange is decided on the state of this cycle, not of the previous one.
    checkIbsBusCommands();
    if (busStatus == IbsBusRunning && busCommand == IbsCmdNone) {
        // With a 20 ms cycle and a 10000 ms reconnect time, the next attempt stays 10000 ms away
        // while the bus runs and comes that long after the last running cycle. The first attempt
        // must not be pushed back, or a bus already running at start would postpone it for good.
        // Without an actual configuration the timer is also left to expire.
        if (!firstReconnectPending && reconnectTimer && actualBuilt)
            setReconnectTimer(reconnectTime);
        if (outputsPending) {
            // Cleared before the call because writeOutputData sets it again when the board refuses
            // the words; clearing it afterwards would lose that retry.
            outputsPending = false;
            writeOutputData(digitalOutputs, analogOutputs);
        }
        readInputData();
    }
}

void IbsG4Driver::ReconnectTimerTriggered()
{
    static const char method[] = "ibsg4::IbsG4Driver::ReconnectTimerTriggered";
    IBS_TRACE(method, QStringLiteral("reconnection timer triggered.."));
    // Kept in a local because the member is cleared at once, which lets running cycles push the
    // timer back from now on, while the test below still needs the old value.
    const bool firstAttempt = firstReconnectPending;
    firstReconnectPending = false;
    // Armed before the attempt, so a start that is refused or fails is followed by another. With a
    // reconnect time of 0 or less this call stops the timer instead, and no further attempt comes
    // from here.
    setReconnectTimer(reconnectTime);
    // The timer starts a bus that stopped. With a reconnect time at or below the poll cycle it can
    // fire between two cycles of a running bus, before a cycle pushed it back: starting that bus
    // again would stop it first and drop its outputs. The first attempt always runs, since it
    // builds the actual configuration, also for a bus the board kept running; so do the later
    // ones until a start has built it.
    if (!firstAttempt && busStatus == IbsBusRunning && actualBuilt)
        return;
    if (bothNodesOpen() && !runIbsBusCommand(IbsCmdStartBus))
        IBS_TRACE(method, QStringLiteral("unable to run start bus command.."));
}

// Hands the pending command its current state, then reports command, status and diagnostics to the
// owner, in that order and only when they changed. It must be called once per poll cycle, since
// the command time-outs are counted in those cycles.
void IbsG4Driver::checkIbsBusCommands()
{
    static const char method[] = "ibsg4::IbsG4Driver::checkIbsBusCommands";
    switch (busCommand) {
    case IbsCmdStopBus:
        stopBusCommand(commandState);
        break;
    case IbsCmdStartBus:
        startBusCommand(commandState);
        break;
    case IbsCmdResetController:
        resetControllerCommand(commandState);
        break;
    case IbsCmdReadPhysConfig:
        readPhysConfigCommand(commandState);
        break;
    case IbsCmdResetModuleError:
        resetModuleError(commandState);
        break;
    case IbsCmdNone:
        // With no command pending nobody else collects messages, so at most one is taken per cycle
        // and only traced. While a command runs this branch is not entered, so it cannot take away
        // the confirmation the command waits for.
        if (DDI_MXI_RcvMessage) {
            uchar buffer[IBS_MAILBOX_BYTES];
            std::memset(buffer, 0, sizeof buffer);
            T_DDI_MXI_ACCESS access{0, quint16(sizeof buffer), 0, buffer};
            const uint32_t result =
                mailboxNode != 0 ? DDI_MXI_RcvMessage(mailboxNode, &access) : ERR_NO_MESSAGE;
            if (result == ERR_OK) {
                const ulong length = std::min<ulong>(access.msgLength, sizeof buffer);
                IBS_TRACE(method, QStringLiteral("receive message OK, message code: %1, message length: %2")
                                      .arg(hexWord(mailbox::word(buffer, length, 0)))
                                      .arg(access.msgLength));
                // The first 2 bytes hold the message code; only a longer message has a parameter
                // count and parameters to show.
                if (length > 2) {
                    IBS_TRACE(method,
                              QStringLiteral("parameter count: %1").arg(mailbox::word(buffer, length, 1)));
                    const QStringList lines = wordLines(mailbox::parameters(buffer, length),
                                                        CheckWordsPerLine, QStringLiteral(","));
                    for (const QString& line : lines)
                        IBS_TRACE(method, QStringLiteral("parameter: ") + line + QLatin1Char(','));
                }
            }
        }
        break;
    }

    // The comparison is with the last value announced, so a change is reported once wherever it
    // was made. A command that begins and ends between two checks goes unreported. The owner
    // receives a reference to notifiedCommand, so writing to it does not alter the command being
    // run.
    if (busCommand != notifiedCommand) {
        notifiedCommand = busCommand;
        updateChangesIbsBusCommand(notifiedCommand);
    }

    if (!GetIBSDiagnostic)
        return;
    T_IBS_DIAG diag{0, 0};
    const uint32_t diagResult = GetIBSDiagnostic(mailboxNode, &diag);
    if (diagResult != ERR_OK) {
        const QString text = QStringLiteral("error reading IBS diagnostics, result: %1").arg(hexWord(diagResult));
        if (diagGate.pass(text))
            IBS_TRACE(method, text);
        // A board that does not answer shows no running bus: kept as running, the bus would
        // count as running for good while nothing reaches it, and the reconnect timer, pushed
        // back on every running cycle, would never start it again.
        if (busStatus != IbsBusStopped) {
            busStatus = IbsBusStopped;
            updateChangesIbsBusStatus(busStatus);
        }
        return;
    }
    // A good reading ends the failure, so the next one is traced at once, even with the same text
    // and within the minute.
    diagGate.clear();
    QVarLengthArray<quint16, 256> words(4);
    std::fill(words.begin(), words.end(), quint16(0));
    words[0] = diag.state_reg;
    // The parameter register is read according to the kind of fault. For a peripheral or bus fault
    // it is split into bytes: 0x0203 gives words[1] = 2 and words[2] = 3. For a user or controller
    // fault it goes whole into words[3]. If bits of both groups are set, the first group wins.
    // With none of them set the three words stay 0, so a leftover parameter causes no
    // notification.
    if (diag.state_reg & (IBS_DIAG_PERIPHERAL_FAULT | IBS_DIAG_BUS_FAULT)) {
        words[1] = diag.diag_para_reg >> 8;
        words[2] = diag.diag_para_reg & 0xFF;
    }
    else if (diag.state_reg & (IBS_DIAG_USER_FAULT | IBS_DIAG_CONTROLLER_FAULT)) {
        words[3] = diag.diag_para_reg;
    }
    const IbsBusStatusTyp status = (diag.state_reg & IBS_DIAG_RUNNING) ? IbsBusRunning : IbsBusStopped;
    if (status != busStatus) {
        busStatus = status;
        updateChangesIbsBusStatus(busStatus);
    }
    if (words != busDiagnostics) {
        busDiagnostics = words;
        updateChangesIbsBusDiagnostics(busDiagnostics);
    }
}

// Returns 0 on success, otherwise the board's result, or ERR_IBS_NOT_SEND when the send function
// is missing or the mailbox is closed. Success means only that the board took the message; its
// confirmation arrives later through the mailbox. The message must hold at least its 2-byte code,
// which is read for the trace.
ulong IbsG4Driver::sendCommand(uchar* message, ushort words, const char* name)
{
    static const char method[] = "ibsg4::IbsG4Driver::sendCommand";
    const QString name_ = QLatin1String(name);
    const QString code = QStringLiteral("0x%1%2")
                             .arg(message[0], 2, 16, QLatin1Char('0'))
                             .arg(message[1], 2, 16, QLatin1Char('0'));
    ulong result = ERR_IBS_NOT_SEND;
    if (DDI_MXI_SndMessage && mailboxNode != 0) {
        // The length is passed in bytes: a message of 3 words gives 6.
        T_DDI_MXI_ACCESS access{0, quint16(words * 2), 0, message};
        result = DDI_MXI_SndMessage(mailboxNode, &access);
    }
    if (result == ERR_OK) {
        IBS_TRACE(method, QStringLiteral("sending command \"%1\" OK, code: %2").arg(name_, code));
        return 0;
    }
    IBS_TRACE(method, QStringLiteral("error sending command \"%1\", code: %2, result: %3")
                          .arg(name_, code, hexWord(quint32(result))));
    return result;
}

// Fetches at most one message without waiting. A return of 0 covers both an empty mailbox and a
// failed receive; result tells them apart. code is written only when result is ERR_OK, so a caller
// must not rely on it otherwise.
ulong IbsG4Driver::getMessage(T_DDI_MXI_ACCESS& access, uchar* buffer, uint size, ulong& result, ushort& code)
{
    static const char method[] = "ibsg4::IbsG4Driver::getMessage";
    std::memset(buffer, 0, size);
    // The length field has 16 bits. Without the limit a buffer of 65536 bytes would be announced
    // as 0 bytes.
    access = T_DDI_MXI_ACCESS{0, quint16(std::min<uint>(size, 0xFFFF)), 0, buffer};
    result =
        (DDI_MXI_RcvMessage && mailboxNode != 0) ? DDI_MXI_RcvMessage(mailboxNode, &access) : ERR_NO_MESSAGE;
    if (result == ERR_NO_MESSAGE) {
        // An empty mailbox is a normal answer and ends a run of receive failures.
        receiveGate.clear();
        return 0;
    }
    if (result != ERR_OK) {
        const QString text =
            QStringLiteral("error receiving message, result: %1").arg(hexWord(quint32(result)));
        if (receiveGate.pass(text))
            IBS_TRACE(method, text);
        return 0;
    }
    receiveGate.clear();
    // The board's length is outside input: never beyond the buffer it was given.
    const ulong length = std::min<ulong>(access.msgLength, size);
    code = mailbox::word(buffer, length, 0);
    // A set-value confirmation is left out of the trace but still returned to the caller like any
    // other message.
    if (code != mailbox::SetValueConfirmation) {
        IBS_TRACE(method, QStringLiteral("receive message OK, message code: %1, message length: %2")
                              .arg(hexWord(code))
                              .arg(length));
        if (length > 2) {
            IBS_TRACE(method, QStringLiteral("parameter count: %1").arg(mailbox::word(buffer, length, 1)));
            const QStringList lines =
                wordLines(mailbox::parameters(buffer, length), DumpWordsPerLine, QStringLiteral(", "));
            for (const QString& line : lines)
                IBS_TRACE(method, QStringLiteral("parameter: ") + line);
        }
    }
    return length;
}

// Reads the whole input image and sorts its words into one analog and one digital list by walking
// the actual configuration. The lists are packed in bus order without gaps: after an analog module
// of 2 words, the next analog module starts at index 2. A skipped row therefore moves the words of
// later modules forward. On failure the previous inputs stay in place and the owner is not
// notified.
ulong IbsG4Driver::readInputData()
{
    static const char method[] = "ibsg4::IbsG4Driver::readInputData";
    if (!DDI_DTI_ReadData || dataNode == 0) {
        const QString text = QStringLiteral("invalid read data function or invalid data interface handle..");
        if (readGate.pass(text))
            IBS_TRACE(method, text);
        return ERR_IBS_NO_DATA_NODE;
    }
    uchar buffer[IBS_PROCESS_IMAGE_BYTES];
    std::memset(buffer, 0, sizeof buffer);
    T_DDI_DTI_ACCESS access{IBS_PROCESS_IMAGE_BYTES, 0, 0, buffer};
    const uint32_t result = DDI_DTI_ReadData(dataNode, &access);
    if (result != ERR_OK) {
        const QString text = QStringLiteral("error reading input data, result: %1").arg(hexWord(result));
        if (readGate.pass(text))
            IBS_TRACE(method, text);
        return result;
    }
    readGate.clear();
    // Limits the rows to the image even if inputWords is larger. While inputWords is still 0 no
    // row fits, and both lists come out empty.
    const int words = std::min(inputWords, int(ImageWords));
    // The image carries the high byte first: bytes 0x12 0x34 become 0x1234, whatever the byte
    // order of the machine.
    auto image = [&](int i) { return quint16((buffer[2 * i] << 8) | buffer[2 * i + 1]); };

    QVarLengthArray<quint16, 256> analog;
    QVarLengthArray<quint16, 256> digital;
    for (int row = 0; row < BusRows; ++row) {
        const int cls = tableValue(busConfigAct, row * ActColumns + 1);
        const int address = tableValue(busConfigAct, row * ActColumns + 2);
        const int count = tableValue(busConfigAct, row * ActColumns + 3);
        // A row must fit entirely: with 16 words, address 14 and count 2 pass, count 3 does not.
        // The sum is made in 64 bits because a large address plus the count could overflow an int
        // and slip past the limit.
        if (cls == IbsClassNone || count <= 0 || address < 0 || qint64(address) + count > words)
            continue;
        QVarLengthArray<quint16, 256>* target = nullptr;
        if (cls == IbsClassAnalogInput)
            target = &analog;
        else if (cls == IbsClassDigitalInput || cls == IbsClassDigitalInOut)
            target = &digital;
        // Modules that only have outputs contribute no input words.
        if (!target)
            continue;
        for (int i = 0; i < count; ++i)
            target->append(image(address + i));
    }
    if (analog != analogInputs) {
        analogInputs = analog;
        updateChangesIbsAnalogInputs(analogInputs);
    }
    if (digital != digitalInputs) {
        digitalInputs = digital;
        updateChangesIbsDigitalInputs(digitalInputs);
    }
    return 0;
}

ulong IbsG4Driver::writeOutputData(const QVarLengthArray<quint16, 256>& digital,
                                   const QVarLengthArray<quint16, 256>& analog)
{
    static const char method[] = "ibsg4::IbsG4Driver::writeOutputData";
    // A command may be stopping the bus or rebuilding the configuration that maps the words, so
    // nothing is written while one is pending, even if the bus still shows as running.
    if (busStatus != IbsBusRunning || busCommand != IbsCmdNone) {
        const QString text = QStringLiteral("bus isn't running or command in progress..");
        if (DDI_DTI_WriteData && dataNode != 0 && writeGate.pass(text))
            IBS_TRACE(method, text);
        // The words are kept: the first cycle that finds the bus running with no command writes
        // them, also when a command on a running bus held them back.
        outputsPending = true;
        return ERR_IBS_NOT_RUNNING;
    }
    const int words = std::min(outputWords, int(ImageWords));
    // Starts at 0, so words that no module claims, and modules the owner's lists do not reach, are
    // written as 0.
    quint16 image[ImageWords] = {};
    int nextAnalog = 0;
    int nextDigital = 0;
    // Takes the owner's words in bus order, each kind with its own running index, as readInputData
    // packs the inputs. A skipped row consumes no words, so the next module of that kind gets
    // them.
    for (int row = 0; row < BusRows; ++row) {
        const int cls = tableValue(busConfigAct, row * ActColumns + 1);
        const int address = tableValue(busConfigAct, row * ActColumns + 4);
        const int count = tableValue(busConfigAct, row * ActColumns + 5);
        if (cls == IbsClassNone || count <= 0 || address < 0 || qint64(address) + count > words)
            continue;
        if (cls == IbsClassAnalogOutput) {
            for (int i = 0; i < count; ++i)
                image[address + i] = nextAnalog < analog.size() ? analog[nextAnalog++] : 0;
        }
        else if (cls == IbsClassDigitalOutput || cls == IbsClassDigitalInOut) {
            // A one-word module takes its digital word unchanged, without the two-bit shift used
            // for larger modules.
            if (count == 1) {
                if (nextDigital < digital.size())
                    image[address] = digital[nextDigital++];
            }
            else if (nextDigital + 1 < digital.size()) {
                // Two digital words make one 32-bit value (the second word the high half), shifted
                // left by two bits; the module's last word takes its lowest 16 bits.
                const quint64 v =
                    quint64(quint32(digital[nextDigital]) | (quint32(digital[nextDigital + 1]) << 16)) << 2;
                // A larger module uses up exactly two digital words whatever its count. If only
                // one is left, the module stays at 0 and that word remains for a later one-word
                // module.
                nextDigital += 2;
                // Example with 3 words: 0x0001 and 0x8000 make 0x80000001, shifted 0x200000004, so
                // the module's words become 0x0002, 0x0000, 0x0004. With 2 words the top two bits
                // are lost. The limit of 4 keeps the shift below 64 bits, beyond which it is
                // undefined; further words are 0.
                for (int k = 0; k < count; ++k)
                    image[address + count - 1 - k] = k < 4 ? quint16(v >> (16 * k)) : 0;
            }
        }
    }

    uchar buffer[IBS_PROCESS_IMAGE_BYTES];
    std::memset(buffer, 0, sizeof buffer);
    QVector<quint16> dump;
    dump.reserve(words);
    for (int i = 0; i < words; ++i) {
        buffer[2 * i] = uchar(image[i] >> 8);
        buffer[2 * i + 1] = uchar(image[i] & 0xFF);
        dump.append(image[i]);
    }
    // Checked once for the whole dump, so the lines are not formatted on every write when debug
    // output is off.
    if (lcIbsG4().isDebugEnabled()) {
        const QStringList lines = wordLines(dump, DumpWordsPerLine, QStringLiteral(", "));
        for (const QString& line : lines)
            writeTrace(method, QStringLiteral("output dump: ") + line);
    }

    if (!DDI_DTI_WriteData || dataNode == 0) {
        const QString text = QStringLiteral("invalid write data function or invalid data interface handle..");
        if (writeGate.pass(text))
            IBS_TRACE(method, text);
        return ERR_IBS_NO_DATA_NODE;
    }
    // The full image is written whatever outputWords says; the bytes beyond it are still 0 from
    // the memset.
    T_DDI_DTI_ACCESS access{IBS_PROCESS_IMAGE_BYTES, 0, 0, buffer};
    const uint32_t result = DDI_DTI_WriteData(dataNode, &access);
    if (result != ERR_OK) {
        const QString text = QStringLiteral("error writing output data, result: %1").arg(hexWord(result));
        if (writeGate.pass(text))
            IBS_TRACE(method, text);
        // The words the board refused are still the ones in force: the next cycle with the bus
        // running writes them again.
        outputsPending = true;
    }
    else {
        writeGate.clear();
        // The image just written carried all current digital and analog words, so nothing held
        // back remains.
        outputsPending = false;
    }
    return result;
}

// Empty defaults, so an owner overrides only what it needs. In the poll path they are called
// directly, after the field has its new value, so a slow override delays the rest of that cycle.
void IbsG4Driver::updateChangesIbsBusStatus(IbsBusStatusTyp&) {}
void IbsG4Driver::updateChangesIbsBusCommand(IbsBusCommandTyp&) {}
void IbsG4Driver::updateChangesIbsBusDiagnostics(QVarLengthArray<quint16, 256>&) {}
void IbsG4Driver::updateChangesIbsBusConfigRef(QVarLengthArray<int, 256>&) {}
void IbsG4Driver::updateChangesIbsBusConfigAct(QVarLengthArray<int, 256>&) {}
void IbsG4Driver::updateChangesIbsDigitalInputs(QVarLengthArray<quint16, 256>&) {}
void IbsG4Driver::updateChangesIbsAnalogInputs(QVarLengthArray<quint16, 256>&) {}

} // namespace ibsg4
