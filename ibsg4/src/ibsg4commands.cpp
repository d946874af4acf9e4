// The five bus commands of the driver: small state machines of mailbox requests and expected
// confirmations, advanced one step per poll cycle by checkIbsBusCommands().

#include "ibsg4driver.h"

#include "ibsg4mailbox.h"
#include "ibsg4trace_p.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace ibsg4 {

namespace {

// Time-outs and settle times, counted in poll cycles of the driver (integer division).
constexpr int ConfirmationTimeoutMs = 3000;
// Counted from the alarm stop confirmation; the stop command reports success only after it.
constexpr int AlarmStopSettleMs = 2000;
// Limit for the ready bit to appear in the diagnostic status after a cold start.
constexpr int ControllerReadyTimeoutMs = 10000;
// Counted from the first ready status, not from the reset request.
constexpr int ResetSettleMs = 5000;

} // namespace

// Takes one command at a time and runs its first step at once, which sends the request and moves
// to a waiting state. True means the command is under way, not that the board has answered; the
// later steps come from the poll cycle.
bool IbsG4Driver::runIbsBusCommand(IbsBusCommandTyp command)
{
    static const char method[] = "ibsg4::IbsG4Driver::runIbsBusCommand";
    if (busCommand != IbsCmdNone || !bothNodesOpen()) {
        IBS_TRACE(method, QStringLiteral("unable to run requested command: %1").arg(int(busCommand)));
        return false;
    }
    if (command < IbsCmdStopBus || command > IbsCmdResetModuleError) {
        IBS_TRACE(method, QStringLiteral("unable to run requested command: %1").arg(int(command)));
        return false;
    }
    // Set before the notification, so a command requested from inside it finds this one running
    // and is refused.
    busCommand = command;
    if (busCommand != notifiedCommand) {
        notifiedCommand = busCommand;
        updateChangesIbsBusCommand(busCommand);
    }
    switch (command) {
    case IbsCmdStopBus:
        return stopBusCommand(IbsStateSendAlarmStop);
    case IbsCmdStartBus:
        return startBusCommand(IbsStateSendSetValue);
    case IbsCmdResetController:
        return resetControllerCommand(IbsStateSendResetController);
    case IbsCmdReadPhysConfig:
        return readPhysConfigCommand(IbsStateSendReadPhysConfig);
    case IbsCmdResetModuleError:
        return resetModuleError(IbsStateSendResetModuleError);
    case IbsCmdNone:
        break;
    }
    return false;
}

// The length handed to sendCommand is the number of words, not of bytes: a message of a code and a
// zero parameter count goes out as 2, though it fills 4 bytes.
ulong IbsG4Driver::send(const IbsMailboxMessage& message)
{
    QByteArray bytes = mailbox::encode(message.words);
    return sendCommand(reinterpret_cast<uchar*>(bytes.data()), ushort(message.words.size()), message.name);
}

// Clearing the counter with every change of state gives each wait its full time; otherwise cycles
// spent on one confirmation would shorten the next wait.
void IbsG4Driver::enterState(IbsCommandStateTyp state)
{
    commandState = state;
    cycleCount = 0;
}

// Returns false, the steps' sign that no command is running, so a step can end with "return
// endCommand()". notifiedCommand is left as it is.
bool IbsG4Driver::endCommand()
{
    commandState = IbsStateIdle;
    busCommand = IbsCmdNone;
    return false;
}

// Rounds down: 3000 ms at a 700 ms poll cycle gives 4 cycles, and a cycle longer than the time
// gives 0, so such a wait ends on its first count.
int IbsG4Driver::cyclesFor(int ms) const
{
    // A poll cycle below 1 stops polling; a command pumped by hand then counts 1 ms cycles.
    return ms / std::max(pollCycle, 1);
}

// Makes one attempt to fetch a message per call and does not block. A message with another code or
// a negative result is dropped and counts as a waiting cycle, so a refusal ends as a time-out
// rather than at once. Pass devices only when waiting for the physical configuration; it is
// written only on Confirmed.
IbsG4Driver::WaitResult IbsG4Driver::awaitConfirmation(quint16 expected, QVector<quint16>* devices)
{
    uchar buffer[IBS_MAILBOX_BYTES];
    T_DDI_MXI_ACCESS access;
    ulong result = 0;
    ushort code = 0;
    const ulong length = getMessage(access, buffer, sizeof buffer, result, code);
    if (length > 0 && code == expected && mailbox::isPositiveConfirmation(buffer, length, expected)) {
        if (!devices)
            return Confirmed;
        // An answer cut short would give the devices that happened to arrive as the whole bus
        // (read physical configuration stores them as the reference): it is no confirmation.
        if (mailbox::physicalConfigurationComplete(buffer, length)) {
            *devices = mailbox::physicalConfigurationDevices(buffer, length);
            return Confirmed;
        }
        IBS_TRACE("ibsg4::IbsG4Driver::awaitConfirmation",
                  QStringLiteral("physical configuration of %1 bytes does not hold the devices its "
                                 "parameter count %2 announces, not taken..")
                      .arg(length)
                      .arg(mailbox::word(buffer, length, 1)));
    }
    ++cycleCount;
    // With a 100 ms poll cycle the limit is 30: calls 1 to 30 without a confirmation answer
    // Waiting, the 31st TimedOut.
    return cycleCount > cyclesFor(ConfirmationTimeoutMs) ? TimedOut : Waiting;
}

// Counts one cycle per call and turns true once the time is exceeded: 2000 ms at 100 ms per cycle
// is over on the 21st call.
bool IbsG4Driver::settle(int ms)
{
    ++cycleCount;
    return cycleCount > cyclesFor(ms);
}

// The result of send is not looked at: when a confirmation is awaited next, a request that did not
// go out shows up as its time-out.
bool IbsG4Driver::requestStep(const char* method, const char* text, const IbsMailboxMessage& request,
                              IbsCommandStateTyp next)
{
    IBS_TRACE(method, QLatin1String(text));
    send(request);
    enterState(next);
    return true;
}

// Keeps the command alive until the time has passed, then traces the text and ends it. The
// controller reset also uses it as a time-out, so the text passed in decides whether the end reads
// as success or failure.
bool IbsG4Driver::settleStep(const char* method, int ms, const char* success)
{
    if (!settle(ms))
        return true;
    IBS_TRACE(method, QLatin1String(success));
    return endCommand();
}

// Ending the command here matters: with busCommand still set, runIbsBusCommand would refuse every
// later request.
bool IbsG4Driver::unknownState(const char* method, IbsCommandStateTyp state)
{
    IBS_TRACE(method, QStringLiteral("invalid or unknown command state: %1").arg(int(state)));
    return endCommand();
}

// Returns the row of the module table whose first column equals the low 12 bits of the device
// word, or -1. The top four bits are ignored, so 0x1103 and 0x0103 find the same row; with
// duplicate rows the first wins.
int IbsG4Driver::findModule(const char* method, quint16 device) const
{
    const int ident = device & 0x0FFF;
    for (int row = 0; row < ModuleRows; ++row) {
        // A row cut short by the owner's table counts as absent.
        const int at = row * ModuleColumns;
        if (at + ModuleColumns <= moduleList.size() && moduleList[at] == ident)
            return row;
    }
    IBS_TRACE(method, QStringLiteral("unknown IBS module type %1 in physical configuration..").arg(hexWord(device)));
    return -1;
}

// Shared by bus start and reference reading. The callback runs once, on a complete answer, and its
// return value becomes the step's: it must either enter a next state or end the command.
bool IbsG4Driver::physConfigStep(const char* method,
                                 const std::function<bool(const QVector<quint16>&)>& confirmed)
{
    QVector<quint16> devices;
    switch (awaitConfirmation(mailbox::PhysicalConfigurationConfirmation, &devices)) {
    case Confirmed:
        IBS_TRACE(method, QStringLiteral("success read physical configuration command.."));
        return confirmed(devices);
    case TimedOut:
        IBS_TRACE(method, QStringLiteral("timeout read physical configuration command.."));
        return endCommand();
    case Waiting:
        break;
    }
    return true;
}

// Handles one link of a request chain: on the expected confirmation it sends the next request, if
// there is one, and changes state. Both a confirmed last step and a time-out end the command, so a
// caller that must tell them apart needs the returned result.
IbsG4Driver::WaitResult IbsG4Driver::confirmStep(const char* method, quint16 expected, const char* confirmed,
                                                 const IbsMailboxMessage* request, IbsCommandStateTyp next,
                                                 const char* timeout)
{
    const WaitResult result = awaitConfirmation(expected);
    if (result == Confirmed) {
        IBS_TRACE(method, QLatin1String(confirmed));
        if (request)
            send(*request);
        // IbsStateIdle as the next state marks the last link of the chain.
        if (next == IbsStateIdle)
            endCommand();
        else
            enterState(next);
    }
    else if (result == TimedOut) {
        IBS_TRACE(method, QLatin1String(timeout));
        endCommand();
    }
    return result;
}

bool IbsG4Driver::stopBusCommand(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::stopBusCommand";
    switch (state) {
    case IbsStateSendAlarmStop:
        return requestStep(method, "send alarm stop bus command..", mailbox::alarmStopBus(),
                           IbsStateWaitAlarmStop);
    case IbsStateWaitAlarmStop:
        confirmStep(method, mailbox::AlarmStopConfirmation, "reply alarm stop bus command..", nullptr,
                    IbsStateSettleAlarmStop, "timeout alarm stop bus command..");
        // A time-out has already cleared busCommand inside confirmStep, so this reports the
        // command as over.
        return busCommand != IbsCmdNone;
    case IbsStateSettleAlarmStop:
        return settleStep(method, AlarmStopSettleMs, "success alarm stop bus command..");
    default:
        break;
    }
    return unknownState(method, state);
}

// Seven requests in a fixed chain, each sent only after the one before it was confirmed; a
// time-out at any link ends the command. Data transfer is requested last, once the devices found
// have been matched against the reference.
bool IbsG4Driver::startBusCommand(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::startBusCommand";
    switch (state) {
    case IbsStateSendSetValue:
        return requestStep(method, "send set value request command..", mailbox::setValueRequest(),
                           IbsStateWaitSetValue);
    case IbsStateWaitSetValue:
        confirmStep(method, mailbox::SetValueConfirmation, "send alarm stop bus command..",
                    &mailbox::alarmStopBus(), IbsStateWaitAlarmStop, "timeout set value request command..");
        break;
    // The stop command uses this state too, but here the confirmation leads straight to the next
    // request, without the settle time.
    case IbsStateWaitAlarmStop:
        confirmStep(method, mailbox::AlarmStopConfirmation, "send create configuration command..",
                    &mailbox::createConfiguration(), IbsStateWaitCreateConfig,
                    "timeout alarm stop bus command..");
        break;
    case IbsStateWaitCreateConfig:
        confirmStep(method, mailbox::CreateConfigurationConfirmation, "send reset module error all command..",
                    &mailbox::resetModuleErrorAll(), IbsStateWaitResetModuleError,
                    "timeout create configuration command..");
        break;
    case IbsStateWaitResetModuleError:
        confirmStep(method, mailbox::ResetModuleErrorConfirmation, "send confirm diagnostics command..",
                    &mailbox::confirmDiagnostics(), IbsStateWaitConfirmDiagnostics,
                    "timeout reset module error all command..");
        break;
    case IbsStateWaitConfirmDiagnostics:
        confirmStep(method, mailbox::ConfirmDiagnosticsConfirmation,
                    "send read physical configuration command..", &mailbox::readPhysicalConfiguration(),
                    IbsStateWaitPhysConfig, "timeout confirm diagnostics command..");
        break;
    case IbsStateWaitPhysConfig:
        return physConfigStep(method, [this](const QVector<quint16>& devices) {
            // With too few modules the command ends here and data transfer is not requested.
            if (!buildActualConfiguration(devices))
                return endCommand();
            actualBuilt = true;
            updateChangesIbsBusConfigAct(busConfigAct);
            return requestStep(method, "send start data transfer command..",
                               mailbox::startDataTransfer(), IbsStateWaitStartData);
        });
    case IbsStateWaitStartData:
        // Only a positive confirmation may set outputsPending. busCommand cannot tell, as
        // confirmStep has cleared it on success and on time-out alike.
        if (confirmStep(method, mailbox::StartDataTransferConfirmation, "success start bus command..",
                        nullptr, IbsStateIdle, "timeout start data transfer command..") == Confirmed)
            outputsPending = true;
        break;
    default:
        return endCommand();
    }
    return busCommand != IbsCmdNone;
}

// Places the devices found, in bus order, on the rows the reference expects and gives each module
// its start word in the input and output images. Returns false when fewer known modules were
// placed than expected; surplus or differing modules are only traced.
bool IbsG4Driver::buildActualConfiguration(const QVector<quint16>& devices)
{
    static const char method[] = "ibsg4::IbsG4Driver::startBusCommand";
    // A nonzero second column in the reference marks a row where a module is expected.
    int expected = 0;
    for (int row = 0; row < BusRows; ++row)
        if (tableValue(busConfigRef, row * RefColumns + 1) != 0)
            ++expected;

    // Cleared before the table is rewritten, so it stays false if the match fails; the caller sets
    // it on success.
    actualBuilt = false;
    busConfigAct.resize(BusRows * ActColumns);
    for (int row = 0; row < BusRows; ++row) {
        int* r = busConfigAct.data() + row * ActColumns;
        // Empty row: -1 stands for no module and no start word, since 0 is a valid module row and
        // a valid word address.
        r[0] = -1;
        r[1] = 0;
        r[2] = -1;
        r[3] = 0;
        r[4] = -1;
        r[5] = 0;
    }
    inputWords = 0;
    outputWords = 0;

    int next = 0;
    // The modules found count, not the row reached: rows of the reference where no module is
    // expected (an unknown device's place when the reference was read) are passed over, and
    // counted as found they would start a bus that lacks an expected module.
    int placed = 0;
    // If the module table holds the word counts of the simulator's default bus, 0x0008 gets no
    // address, 0x0103 input 0 and output 0, 0x0101 output 1 and 0x047D outputs 2 to 5, leaving
    // inputWords at 1 and outputWords at 6.
    for (quint16 device : devices) {
        const int module = findModule(method, device);
        // An unknown device uses up no row, so the next known one takes the next expected row.
        if (module < 0)
            continue;
        // With expected flags 1, 0, 1 the second known device lands on row 2.
        while (next < BusRows && tableValue(busConfigRef, next * RefColumns + 1) == 0)
            ++next;
        if (next >= BusRows) {
            IBS_TRACE(method, QStringLiteral("too many Interbus-S modules available on bus.."));
            continue;
        }
        if (tableValue(busConfigRef, next * RefColumns) != module)
            IBS_TRACE(method, QStringLiteral("different IBS module types between reference and actual.."));
        const int in = tableValue(moduleList, module * ModuleColumns + 2);
        const int out = tableValue(moduleList, module * ModuleColumns + 3);
        int* r = busConfigAct.data() + next * ActColumns;
        r[0] = module;
        r[1] = tableValue(moduleList, module * ModuleColumns + 1);
        // The start word is the running total before this module's own words are added below.
        r[2] = in > 0 ? inputWords : -1;
        r[3] = in;
        r[4] = out > 0 ? outputWords : -1;
        r[5] = out;
        // The counts come from the owner's table: past the image the sums only need to stay past
        // it, and no row address may wrap round to a small number.
        if (in > 0)
            inputWords = int(std::min<qint64>(qint64(inputWords) + in, std::numeric_limits<int>::max()));
        if (out > 0)
            outputWords = int(std::min<qint64>(qint64(outputWords) + out, std::numeric_limits<int>::max()));
        ++next;
        ++placed;
    }
    // With flags 1, 0, 1 and a single known device, placed is 1 and expected 2, so the start is
    // given up.
    if (placed < expected) {
        IBS_TRACE(method, QStringLiteral("not enough Interbus-S modules available on bus.."));
        return false;
    }
    return true;
}

// This command waits for no mailbox confirmation: it polls the diagnostic status until the
// controller reports ready, then lets it settle.
bool IbsG4Driver::resetControllerCommand(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::resetControllerCommand";
    switch (state) {
    case IbsStateSendResetController:
        return requestStep(method, "send reset controller (cold start) command..",
                           mailbox::resetControllerColdStart(), IbsStateWaitControllerReady);
    case IbsStateWaitControllerReady: {
        if (!GetIBSDiagnostic)
            return true;
        T_IBS_DIAG diag{0, 0};
        // A failed diagnostic read counts as not ready, whatever the record holds.
        if (GetIBSDiagnostic(mailboxNode, &diag) == ERR_OK && (diag.state_reg & IBS_DIAG_READY)) {
            IBS_TRACE(method, QStringLiteral("delay reset controller (cold start) command.."));
            // The configuration from the last start is dropped once the controller is back; the
            // table keeps its size.
            std::fill(busConfigAct.begin(), busConfigAct.end(), 0);
            actualBuilt = false;
            enterState(IbsStateSettleReset);
            return true;
        }
        // Used here as the time limit: at 100 ms per cycle the 101st call without a ready status
        // ends the command.
        return settleStep(method, ControllerReadyTimeoutMs,
                          "timeout reset controller (cold start) command..");
    }
    case IbsStateSettleReset:
        return settleStep(method, ResetSettleMs, "success reset controller (cold start) command..");
    default:
        break;
    }
    return unknownState(method, state);
}

// Stores the devices now on the bus as the reference that a later bus start is compared with. The
// old reference stays untouched until a complete answer has arrived.
bool IbsG4Driver::readPhysConfigCommand(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::readPhysConfigCommand";
    switch (state) {
    case IbsStateSendReadPhysConfig:
        return requestStep(method, "send read physical configuration command..",
                           mailbox::readPhysicalConfiguration(), IbsStateWaitPhysConfig);
    case IbsStateWaitPhysConfig:
        return physConfigStep(method, [this](const QVector<quint16>& devices) {
            if (busConfigRef.size() < BusRows * RefColumns)
                busConfigRef.resize(BusRows * RefColumns);
            // Clears every row, including any beyond BusRows, so nothing from an earlier, longer
            // bus stays marked as expected.
            std::fill(busConfigRef.begin(), busConfigRef.end(), 0);
            // Devices beyond the last row are left out of the reference.
            const int n = std::min(int(devices.size()), int(BusRows));
            for (int i = 0; i < n; ++i) {
                const int module = findModule(method, devices[i]);
                // An unknown device keeps its place as an unmarked row: known, unknown, known
                // marks rows 0 and 2. The match at bus start passes over row 1.
                if (module < 0)
                    continue;
                busConfigRef[i * RefColumns] = module;
                busConfigRef[i * RefColumns + 1] = 1;
            }
            // The command still counts as running during this notification, so a bus command
            // requested from it is refused.
            updateChangesIbsBusConfigRef(busConfigRef);
            return endCommand();
        });
    default:
        break;
    }
    return unknownState(method, state);
}

// Sends the same two requests as the middle of the bus start, but ends after the diagnostics
// confirmation.
bool IbsG4Driver::resetModuleError(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::resetModuleError";
    switch (state) {
    case IbsStateSendResetModuleError:
        return requestStep(method, "send reset module error all command..", mailbox::resetModuleErrorAll(),
                           IbsStateWaitResetModuleError);
    case IbsStateWaitResetModuleError:
        confirmStep(method, mailbox::ResetModuleErrorConfirmation, "send confirm diagnostics command..",
                    &mailbox::confirmDiagnostics(), IbsStateWaitConfirmDiagnostics,
                    "timeout reset module error all command..");
        break;
    case IbsStateWaitConfirmDiagnostics:
        // No further request and an idle next state: this confirmation completes the command.
        confirmStep(method, mailbox::ConfirmDiagnosticsConfirmation,
                    "success reset module error all command..", nullptr, IbsStateIdle,
                    "timeout confirm diagnostics command..");
        break;
    default:
        return endCommand();
    }
    return busCommand != IbsCmdNone;
}

} // namespace ibsg4
