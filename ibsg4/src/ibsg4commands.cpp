// The five bus commands of the driver: small state machines of mailbox requests and expected
// confirmations, advanced one step per poll cycle by checkIbsBusCommands().

#include "ibsg4driver.h"

#include "ibsg4mailbox.h"
#include "ibsg4trace_p.h"

#include <algorithm>
#include <cstring>

namespace ibsg4 {

namespace {

// Time-outs and settle times, counted in poll cycles of the driver (integer division).
constexpr int ConfirmationTimeoutMs = 3000;
constexpr int AlarmStopSettleMs = 2000;
constexpr int ControllerReadyTimeoutMs = 10000;
constexpr int ResetSettleMs = 5000;

} // namespace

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

ulong IbsG4Driver::send(const IbsMailboxMessage& message)
{
    QByteArray bytes = mailbox::encode(message.words);
    return sendCommand(reinterpret_cast<uchar*>(bytes.data()), ushort(message.words.size()), message.name);
}

void IbsG4Driver::enterState(IbsCommandStateTyp state)
{
    commandState = state;
    cycleCount = 0;
}

bool IbsG4Driver::endCommand()
{
    commandState = IbsStateIdle;
    busCommand = IbsCmdNone;
    return false;
}

int IbsG4Driver::cyclesFor(int ms) const
{
    // A poll cycle below 1 stops polling; a command pumped by hand then counts 1 ms cycles.
    return ms / std::max(pollCycle, 1);
}

IbsG4Driver::WaitResult IbsG4Driver::awaitConfirmation(quint16 expected, QVector<quint16>* devices)
{
    uchar buffer[IBS_MAILBOX_BYTES];
    T_DDI_MXI_ACCESS access;
    ulong result = 0;
    ushort code = 0;
    const ulong length = getMessage(access, buffer, sizeof buffer, result, code);
    if (length > 0 && code == expected && mailbox::isPositiveConfirmation(buffer, length, expected)) {
        if (devices)
            *devices = mailbox::physicalConfigurationDevices(buffer, length);
        return Confirmed;
    }
    ++cycleCount;
    return cycleCount > cyclesFor(ConfirmationTimeoutMs) ? TimedOut : Waiting;
}

bool IbsG4Driver::settle(int ms)
{
    ++cycleCount;
    return cycleCount > cyclesFor(ms);
}

int IbsG4Driver::findModule(quint16 device) const
{
    const int ident = device & 0x0FFF;
    for (int row = 0; row < ModuleRows; ++row) {
        const int at = row * ModuleColumns;
        if (at < moduleList.size() && moduleList[at] == ident)
            return row;
    }
    return -1;
}

bool IbsG4Driver::stopBusCommand(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::stopBusCommand";
    switch (state) {
    case IbsStateSendAlarmStop:
        IBS_TRACE(method, QStringLiteral("send alarm stop bus command.."));
        send(mailbox::alarmStopBus());
        enterState(IbsStateWaitAlarmStop);
        return true;
    case IbsStateWaitAlarmStop:
        switch (awaitConfirmation(mailbox::AlarmStopConfirmation)) {
        case Confirmed:
            IBS_TRACE(method, QStringLiteral("reply alarm stop bus command.."));
            enterState(IbsStateSettleAlarmStop);
            return true;
        case TimedOut:
            IBS_TRACE(method, QStringLiteral("timeout alarm stop bus command.."));
            return endCommand();
        case Waiting:
            return true;
        }
        break;
    case IbsStateSettleAlarmStop:
        if (!settle(AlarmStopSettleMs))
            return true;
        IBS_TRACE(method, QStringLiteral("success alarm stop bus command.."));
        return endCommand();
    default:
        break;
    }
    IBS_TRACE(method, QStringLiteral("invalid or unknown command state: %1").arg(int(state)));
    return endCommand();
}

bool IbsG4Driver::startBusCommand(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::startBusCommand";
    // One waiting step: on the positive confirmation log `next` and send `request`, on time-out
    // log `timeout` and end.
    auto step = [&](quint16 expected, const char* timeout, const char* next, const IbsMailboxMessage& request,
                    IbsCommandStateTyp nextState) {
        switch (awaitConfirmation(expected)) {
        case Confirmed:
            IBS_TRACE(method, QLatin1String(next));
            send(request);
            enterState(nextState);
            return true;
        case TimedOut:
            IBS_TRACE(method, QLatin1String(timeout));
            return endCommand();
        case Waiting:
            break;
        }
        return true;
    };

    switch (state) {
    case IbsStateSendSetValue:
        IBS_TRACE(method, QStringLiteral("send set value request command.."));
        send(mailbox::setValueRequest());
        enterState(IbsStateWaitSetValue);
        return true;
    case IbsStateWaitSetValue:
        return step(mailbox::SetValueConfirmation, "timeout set value request command..",
                    "send alarm stop bus command..", mailbox::alarmStopBus(), IbsStateWaitAlarmStop);
    case IbsStateWaitAlarmStop:
        return step(mailbox::AlarmStopConfirmation, "timeout alarm stop bus command..",
                    "send create configuration command..", mailbox::createConfiguration(), IbsStateWaitCreateConfig);
    case IbsStateWaitCreateConfig:
        return step(mailbox::CreateConfigurationConfirmation, "timeout create configuration command..",
                    "send reset module error all command..", mailbox::resetModuleErrorAll(),
                    IbsStateWaitResetModuleError);
    case IbsStateWaitResetModuleError:
        return step(mailbox::ResetModuleErrorConfirmation, "timeout reset module error all command..",
                    "send confirm diagnostics command..", mailbox::confirmDiagnostics(),
                    IbsStateWaitConfirmDiagnostics);
    case IbsStateWaitConfirmDiagnostics:
        return step(mailbox::ConfirmDiagnosticsConfirmation, "timeout confirm diagnostics command..",
                    "send read physical configuration command..", mailbox::readPhysicalConfiguration(),
                    IbsStateWaitPhysConfig);
    case IbsStateWaitPhysConfig: {
        QVector<quint16> devices;
        switch (awaitConfirmation(mailbox::PhysicalConfigurationConfirmation, &devices)) {
        case Confirmed:
            IBS_TRACE(method, QStringLiteral("success read physical configuration command.."));
            if (!buildActualConfiguration(devices))
                return endCommand();
            updateChangesIbsBusConfigAct(busConfigAct);
            IBS_TRACE(method, QStringLiteral("send start data transfer command.."));
            send(mailbox::startDataTransfer());
            enterState(IbsStateWaitStartData);
            return true;
        case TimedOut:
            IBS_TRACE(method, QStringLiteral("timeout read physical configuration command.."));
            return endCommand();
        case Waiting:
            return true;
        }
        break;
    }
    case IbsStateWaitStartData:
        switch (awaitConfirmation(mailbox::StartDataTransferConfirmation)) {
        case Confirmed:
            IBS_TRACE(method, QStringLiteral("success start bus command.."));
            outputsPending = true;
            return endCommand();
        case TimedOut:
            IBS_TRACE(method, QStringLiteral("timeout start data transfer command.."));
            return endCommand();
        case Waiting:
            return true;
        }
        break;
    default:
        break;
    }
    return endCommand();
}

bool IbsG4Driver::buildActualConfiguration(const QVector<quint16>& devices)
{
    static const char method[] = "ibsg4::IbsG4Driver::startBusCommand";
    int expected = 0;
    for (int row = 0; row < BusRows; ++row)
        if (tableValue(busConfigRef, row * RefColumns + 1) != 0)
            ++expected;

    busConfigAct.resize(BusRows * ActColumns);
    for (int row = 0; row < BusRows; ++row) {
        int* r = busConfigAct.data() + row * ActColumns;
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
    for (quint16 device : devices) {
        const int module = findModule(device);
        if (module < 0) {
            IBS_TRACE(method, QStringLiteral("unknown IBS module type %1 in physical configuration..").arg(hexWord(device)));
            continue;
        }
        while (next < BusRows && tableValue(busConfigRef, next * RefColumns + 1) == 0)
            ++next;
        if (next >= BusRows) {
            IBS_TRACE(method, QStringLiteral("too many Interbus-S modules available on bus.."));
            continue;
        }
        if (tableValue(busConfigRef, next * RefColumns) != module)
            IBS_TRACE(method, QStringLiteral("different IBS module types between reference and actual.."));
        const int in = moduleList[module * ModuleColumns + 2];
        const int out = moduleList[module * ModuleColumns + 3];
        int* r = busConfigAct.data() + next * ActColumns;
        r[0] = module;
        r[1] = moduleList[module * ModuleColumns + 1];
        r[2] = in > 0 ? inputWords : -1;
        r[3] = in;
        r[4] = out > 0 ? outputWords : -1;
        r[5] = out;
        if (in > 0)
            inputWords += in;
        if (out > 0)
            outputWords += out;
        ++next;
    }
    if (next < expected) {
        IBS_TRACE(method, QStringLiteral("not enough Interbus-S modules available on bus.."));
        return false;
    }
    return true;
}

bool IbsG4Driver::resetControllerCommand(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::resetControllerCommand";
    switch (state) {
    case IbsStateSendResetController:
        IBS_TRACE(method, QStringLiteral("send reset controller (cold start) command.."));
        send(mailbox::resetControllerColdStart());
        enterState(IbsStateWaitControllerReady);
        return true;
    case IbsStateWaitControllerReady: {
        if (!GetIBSDiagnostic)
            return true;
        T_IBS_DIAG diag{0, 0};
        if (GetIBSDiagnostic(mailboxNode, &diag) == ERR_OK && (diag.state_reg & IBS_DIAG_READY)) {
            IBS_TRACE(method, QStringLiteral("delay reset controller (cold start) command.."));
            std::fill(busConfigAct.begin(), busConfigAct.end(), 0);
            enterState(IbsStateSettleReset);
            return true;
        }
        if (!settle(ControllerReadyTimeoutMs))
            return true;
        IBS_TRACE(method, QStringLiteral("timeout reset controller (cold start) command.."));
        return endCommand();
    }
    case IbsStateSettleReset:
        if (!settle(ResetSettleMs))
            return true;
        IBS_TRACE(method, QStringLiteral("success reset controller (cold start) command.."));
        return endCommand();
    default:
        break;
    }
    IBS_TRACE(method, QStringLiteral("invalid or unknown command state: %1").arg(int(state)));
    return endCommand();
}

bool IbsG4Driver::readPhysConfigCommand(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::readPhysConfigCommand";
    switch (state) {
    case IbsStateSendReadPhysConfig:
        IBS_TRACE(method, QStringLiteral("send read physical configuration command.."));
        send(mailbox::readPhysicalConfiguration());
        enterState(IbsStateWaitPhysConfig);
        return true;
    case IbsStateWaitPhysConfig: {
        QVector<quint16> devices;
        switch (awaitConfirmation(mailbox::PhysicalConfigurationConfirmation, &devices)) {
        case Confirmed: {
            IBS_TRACE(method, QStringLiteral("success read physical configuration command.."));
            if (busConfigRef.size() < BusRows * RefColumns)
                busConfigRef.resize(BusRows * RefColumns);
            std::fill(busConfigRef.begin(), busConfigRef.end(), 0);
            const int n = std::min(int(devices.size()), int(BusRows));
            for (int i = 0; i < n; ++i) {
                const int module = findModule(devices[i]);
                if (module < 0) {
                    IBS_TRACE(method, QStringLiteral("unknown IBS module type %1 in physical configuration..")
                                          .arg(hexWord(devices[i])));
                    continue;
                }
                busConfigRef[i * RefColumns] = module;
                busConfigRef[i * RefColumns + 1] = 1;
            }
            updateChangesIbsBusConfigRef(busConfigRef);
            return endCommand();
        }
        case TimedOut:
            IBS_TRACE(method, QStringLiteral("timeout read physical configuration command.."));
            return endCommand();
        case Waiting:
            return true;
        }
        break;
    }
    default:
        break;
    }
    IBS_TRACE(method, QStringLiteral("invalid or unknown command state: %1").arg(int(state)));
    return endCommand();
}

bool IbsG4Driver::resetModuleError(IbsCommandStateTyp state)
{
    static const char method[] = "ibsg4::IbsG4Driver::resetModuleError";
    switch (state) {
    case IbsStateSendResetModuleError:
        IBS_TRACE(method, QStringLiteral("send reset module error all command.."));
        send(mailbox::resetModuleErrorAll());
        enterState(IbsStateWaitResetModuleError);
        return true;
    case IbsStateWaitResetModuleError:
        switch (awaitConfirmation(mailbox::ResetModuleErrorConfirmation)) {
        case Confirmed:
            IBS_TRACE(method, QStringLiteral("send confirm diagnostics command.."));
            send(mailbox::confirmDiagnostics());
            enterState(IbsStateWaitConfirmDiagnostics);
            return true;
        case TimedOut:
            IBS_TRACE(method, QStringLiteral("timeout reset module error all command.."));
            return endCommand();
        case Waiting:
            return true;
        }
        break;
    case IbsStateWaitConfirmDiagnostics:
        switch (awaitConfirmation(mailbox::ConfirmDiagnosticsConfirmation)) {
        case Confirmed:
            IBS_TRACE(method, QStringLiteral("success reset module error all command.."));
            return endCommand();
        case TimedOut:
            IBS_TRACE(method, QStringLiteral("timeout confirm diagnostics command.."));
            return endCommand();
        case Waiting:
            return true;
        }
        break;
    default:
        break;
    }
    return endCommand();
}

} // namespace ibsg4
