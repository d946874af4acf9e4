// The MXIO entry points, served by the rack simulator: no sockets and no waits, one mutex.

#include "mxio.h"
#include "simstate_p.h"

#include <QMutexLocker>

#include <cmath>

using namespace mxiosim;

namespace {

// Builds the key of the per-function call counter. A call that has no address passes an empty
// string, so its key starts with the newline.
QString countKey(const QString& address, const char* function)
{
    return address + QLatin1Char('\n') + QLatin1String(function);
}

// Locks the simulator for one call, reads the simulator file when due, counts the call and
// answers an injected fault for it.
class Call {
public:
    // The members are initialised in the order they are declared, so the mutex is held before the
    // body touches the state. It stays held until the Call goes out of scope, which is why each
    // entry point creates its Call first and the helpers below can use racks and modules without
    // locking.
    explicit Call(const char* function) : s(state()), locker(&s.mutex), name(function)
    {
        s.refreshConfigLocked();
        ++s.totalCalls;
    }

    // An injected code for this call on `address`, or 0.
    int32_t injected(const QString& address)
    {
        // Counted before the faults are searched, so a call that is answered with a fault still
        // shows up in the counts.
        ++s.callCounts[countKey(address, name)];
        for (size_t i = 0; i < s.faults.size(); ++i) {
            Fault& f = s.faults[i];
            // A fault without an address fits this function on every address. The first fitting
            // entry in the list wins, and later ones wait their turn.
            if (f.function != QLatin1String(name) || (!f.address.isEmpty() && f.address != address))
                continue;
            // Copied out because f refers into the list and is no longer valid once the entry is
            // erased. A fault with remaining 2 answers two calls and is erased on the second.
            const int32_t code = f.code;
            if (--f.remaining <= 0)
                s.faults.erase(s.faults.begin() + long(i));
            return code;
        }
        return kOk;
    }

    // Resolves a handle to its rack: 4002 for an unknown handle, 2001 for a rack that is off
    // line or no longer exists, an injected code, else 0 with `rack` set.
    int32_t open(int32_t handle, SimRack*& rack)
    {
        // Stays null on every path that returns a nonzero code, so callers must test the code
        // before using the rack.
        rack = nullptr;
        const auto it = s.handles.constFind(handle);
        if (it == s.handles.constEnd()) {
            // No address is known for this handle, so the call is counted under the empty one and
            // no fault is used up.
            ++s.callCounts[countKey(QString(), name)];
            return kHandleError;
        }
        const QString address = it.value();
        // Taking the handle out of the severed set makes the disconnect a one-time answer: this
        // call reports the dropped socket, and the next one with the same handle gets
        // kHandleError. The call is counted here because this path does not reach injected().
        if (s.severed.remove(handle)) {
            ++s.callCounts[countKey(address, name)];
            s.handles.remove(handle);
            return kSocketDisconnect;
        }
        const int32_t code = injected(address);
        // An injected disconnect kills the handle just as a severed one does. Any other injected
        // code leaves it usable.
        if (code != kOk) {
            if (code == kSocketDisconnect)
                s.handles.remove(handle);
            return code;
        }
        // Looked up afresh on each call, since the handle table holds an address and not a
        // pointer. A rack that is off line keeps its handles, so they work again once it is back
        // on line.
        rack = s.rack(address);
        if (!rack || !rack->online) {
            rack = nullptr;
            return kTimeOut;
        }
        return kOk;
    }

    State& s;
    QMutexLocker locker;
    const char* name;
};

// The module in an I/O slot with its kind checked, and the channel range checked.
int32_t ioModule(SimRack* rack, uint8_t slot, uint8_t first, uint8_t count, std::initializer_list<Kind> kinds,
                 int32_t wrongKind, SimModule*& module)
{
    // Set only when slot, kind and range have all passed, in that order; a wrong slot is therefore
    // reported ahead of a wrong kind.
    module = nullptr;
    // Slot 0 is the CPU and has no channels, so I/O slots start at 1.
    if (slot < 1 || slot >= rack->modules.size())
        return kSlotOutOfRange;
    SimModule& m = rack->modules[slot];
    bool fits = false;
    for (Kind k : kinds)
        fits = fits || kindOf(m.type) == k;
    if (!fits)
        return wrongKind;
    // Added as int so that the sum cannot wrap at 8 bits: first 250 with count 10 gives 260 and is
    // refused, not 4.
    if (count == 0 || int(first) + int(count) > channelsOf(m.type))
        return kChannelOutOfRange;
    module = &m;
    return kOk;
}

// A mask of the lowest count bits, for example 0xF for 4. The case of 32 is separate because
// shifting a 32-bit value by 32 is undefined.
uint32_t maskOf(int count)
{
    return count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1u);
}

// Shifts the wanted channels down so that bit 0 of the answer is channel first: with stored bits
// 0xB0, first 4 and count 3 the result is 0xB & 0x7 = 3. A null buffer is reported only after the
// handle, slot and range checks.
int32_t readBits(const char* function, int32_t handle, uint8_t slot, uint8_t first, uint8_t count,
                 uint32_t* bits, bool outputs)
{
    Call call(function);
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    SimModule* m = nullptr;
    if (int32_t code = ioModule(rack, slot, first, count, {outputs ? Kind::DO : Kind::DI}, kCoilTypeError, m))
        return code;
    if (!bits)
        return kIllegalDataValue;
    *bits = ((outputs ? m->outBits : m->inBits) >> first) & maskOf(count);
    return kOk;
}

int32_t readValues(const char* function, int32_t handle, uint8_t slot, uint8_t first, uint8_t count,
                   double* values, Kind kind)
{
    Call call(function);
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    SimModule* m = nullptr;
    if (int32_t code = ioModule(rack, slot, first, count, {kind}, kRegisterTypeError, m))
        return code;
    if (!values)
        return kIllegalDataValue;
    // Only AO reads back what was written; AI, RTD and TC share the input array.
    const double* source = kind == Kind::AO ? m->outValues : m->inValues;
    std::copy(source + first, source + first + count, values);
    return kOk;
}

// The common start of a write log line, ending in a space so that the caller can append the
// values. A write to 8 channels of slot 3 begins like "12.500 <address> 3 DO 0 8 ".
QString logHead(State& s, const SimRack* rack, uint8_t slot, const char* kind, uint8_t first, uint8_t count)
{
    return QString::number(s.nowMs(), 'f', 3) + QLatin1Char(' ') + rack->address + QLatin1Char(' ') +
           QString::number(slot) + QLatin1Char(' ') + QLatin1String(kind) + QLatin1Char(' ') +
           QString::number(first) + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ');
}

// Lets the write calls skip building the text when nobody wants it.
bool logging(const State& s)
{
    return s.recordWrites || !s.writeLogPath.isEmpty();
}

// Services that only have to reach the rack.
int32_t rackService(const char* function, int32_t handle)
{
    Call call(function);
    SimRack* rack = nullptr;
    return call.open(handle, rack);
}

} // namespace

extern "C" {

int32_t MXIO_GetDllVersion(void)
{
    Call call("MXIO_GetDllVersion");
    // Called for its count and to use up a matching fault. The code is dropped because the return
    // value here is the version, not a status.
    call.injected(QString());
    return call.s.version;
}

uint32_t MXIO_GetDllBuildDate(void)
{
    Call call("MXIO_GetDllBuildDate");
    call.injected(QString());
    return call.s.buildDate;
}

int32_t MXEIO_Init(void)
{
    Call call("MXEIO_Init");
    // An injected failure returns before the count goes up, so a failed Init needs no matching
    // Exit.
    if (int32_t code = call.injected(QString()))
        return code;
    ++call.s.initCount;
    return kOk;
}

int32_t MXEIO_Exit(void)
{
    Call call("MXEIO_Exit");
    call.injected(QString());
    // Never drops below zero, so a surplus Exit cannot cancel a later Init.
    if (call.s.initCount > 0)
        --call.s.initCount;
    return kOk;
}

int32_t MXEIO_Connect(const char* address, uint16_t /*port*/, uint32_t /*timeoutMs*/, int32_t* handle)
{
    Call call("MXEIO_Connect");
    if (!address || !handle) {
        call.injected(QString());
        return kIllegalDataValue;
    }
    const QString text = QString::fromLatin1(address);
    // The order decides the answer: an injected fault comes first, then the missing Init, then a
    // rack that is unknown or off line.
    if (int32_t code = call.injected(text))
        return code;
    if (call.s.initCount <= 0)
        return kInitSocketsFail;
    const SimRack* rack = call.s.rack(text);
    if (!rack || !rack->online)
        return kTimeOut;
    // Handles count up from 1 and wrap, skipping those still held.
    int32_t h = call.s.nextHandle;
    // INT32_MAX is followed by 1 instead of being incremented, which would overflow. If 1 is still
    // held, the search goes on to 2.
    while (h <= 0 || call.s.handles.contains(h))
        h = (h <= 0 || h == INT32_MAX) ? 1 : h + 1;
    call.s.nextHandle = h == INT32_MAX ? 1 : h + 1;
    call.s.handles.insert(h, text);
    *handle = h;
    return kOk;
}

int32_t MXEIO_Disconnect(int32_t handle)
{
    Call call("MXEIO_Disconnect");
    // Does not go through open(), which would fail for a severed handle or a rack that is off line
    // and leave nothing to close.
    const auto it = call.s.handles.constFind(handle);
    if (it == call.s.handles.constEnd()) {
        call.injected(QString());
        return kHandleError;
    }
    // Closing a socket is local: the handle is released whatever the rack does.
    const int32_t code = call.injected(it.value());
    call.s.handles.remove(handle);
    // Handle numbers are reused after a wrap, so a mark left behind would cut a later connection
    // that gets the same number.
    call.s.severed.remove(handle);
    return code;
}

int32_t MXEIO_CheckConnection(int32_t handle, uint32_t /*timeoutMs*/, uint8_t* stateByte)
{
    Call call("MXEIO_CheckConnection");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    if (!stateByte)
        return kIllegalDataValue;
    *stateByte = 0;
    return kOk;
}

int32_t MXIO_GetModuleType(int32_t handle, uint8_t slot, uint16_t* type)
{
    Call call("MXIO_GetModuleType");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    // Slot 0 is allowed here, unlike in ioModule(), so the type of the CPU can be read too.
    if (slot >= rack->modules.size())
        return kSlotOutOfRange;
    if (!type)
        return kIllegalDataValue;
    *type = rack->modules[slot].type;
    return kOk;
}

int32_t E42_ReadFirmwareRevision(int32_t handle, uint8_t revision[4])
{
    Call call("E42_ReadFirmwareRevision");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    if (!revision)
        return kIllegalDataValue;
    std::copy(rack->firmware, rack->firmware + 4, revision);
    return kOk;
}

int32_t E42_ReadFirmwareDate(int32_t handle, uint16_t date[2])
{
    Call call("E42_ReadFirmwareDate");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    if (!date)
        return kIllegalDataValue;
    date[0] = rack->firmwareDate[0];
    date[1] = rack->firmwareDate[1];
    return kOk;
}

int32_t E42_ReadSlotAmount(int32_t handle, uint16_t* amount)
{
    Call call("E42_ReadSlotAmount");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    // The module list includes the CPU at index 0, hence the minus one: 9 entries answer 8.
    if (!amount)
        return kIllegalDataValue;
    *amount = uint16_t(rack->modules.size() - 1);
    return kOk;
}

int32_t E42_ReadStatus(int32_t handle, uint16_t* status1, uint16_t* status2)
{
    Call call("E42_ReadStatus");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    // Both pointers are checked before either is written, so a failed call leaves no half-filled
    // result.
    if (!status1 || !status2)
        return kIllegalDataValue;
    *status1 = rack->status1;
    *status2 = rack->status2;
    return kOk;
}

int32_t E42_ClearStatus(int32_t handle)
{
    // Leaves the status words as they are; the call only reports whether the rack can be reached.
    return rackService("E42_ClearStatus", handle);
}

int32_t E42_ClearSafeStatus(int32_t handle)
{
    return rackService("E42_ClearSafeStatus", handle);
}

int32_t MXIO_Restart(int32_t handle)
{
    Call call("MXIO_Restart");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    // A restart brings the I/O bus back out of its error.
    if (rack->status1 == 3)
        rack->status1 = 1;
    return kOk;
}

int32_t MXIO_Reset(int32_t handle)
{
    return rackService("MXIO_Reset", handle);
}

int32_t E42_DI_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, uint32_t* bits)
{
    return readBits("E42_DI_Reads", handle, slot, first, count, bits, false);
}

int32_t E42_DO_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, uint32_t* bits)
{
    return readBits("E42_DO_Reads", handle, slot, first, count, bits, true);
}

// Changes only the addressed channels. With outBits 0x0F, first 4, count 2 and bits 0xFF, the mask
// is 3, bits becomes 3 and the result is 0x3F.
int32_t E42_DO_Writes(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, uint32_t bits)
{
    Call call("E42_DO_Writes");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    SimModule* m = nullptr;
    if (int32_t code = ioModule(rack, slot, first, count, {Kind::DO}, kCoilTypeError, m))
        return code;
    const uint32_t mask = maskOf(count);
    bits &= mask;
    m->outBits = (m->outBits & ~(mask << first)) | (bits << first);
    // Logs the masked bits in decimal, counted from channel first and not from channel 0.
    if (logging(call.s))
        call.s.logWriteLocked(logHead(call.s, rack, slot, "DO", first, count) + QString::number(bits));
    return kOk;
}

int32_t E42_AI_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, double* values)
{
    return readValues("E42_AI_Reads", handle, slot, first, count, values, Kind::AI);
}

int32_t E42_AO_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, double* values)
{
    return readValues("E42_AO_Reads", handle, slot, first, count, values, Kind::AO);
}

int32_t E42_RTD_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, double* values)
{
    return readValues("E42_RTD_Reads", handle, slot, first, count, values, Kind::RTD);
}

int32_t E42_TC_Reads(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, double* values)
{
    return readValues("E42_TC_Reads", handle, slot, first, count, values, Kind::TC);
}

int32_t E42_AO_Writes(int32_t handle, uint8_t slot, uint8_t first, uint8_t count, const double* values)
{
    Call call("E42_AO_Writes");
    SimRack* rack = nullptr;
    if (int32_t code = call.open(handle, rack))
        return code;
    SimModule* m = nullptr;
    if (int32_t code = ioModule(rack, slot, first, count, {Kind::AO}, kRegisterTypeError, m))
        return code;
    if (!values)
        return kIllegalDataValue;
    // All values are checked before any is stored, so a NaN or infinity in the last channel leaves
    // every output unchanged.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return kOutputValueOutOfRange;
    std::copy(values, values + count, m->outValues + first);
    if (logging(call.s)) {
        // The values are joined with commas and no spaces, so they stay one field of the log line:
        // 1.5 and 2 become "1.5,2".
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i)
                text += QLatin1Char(',');
            text += QString::number(values[i], 'g', 15);
        }
        call.s.logWriteLocked(logHead(call.s, rack, slot, "AO", first, count) + text);
    }
    return kOk;
}

} // extern "C"
