#include "moxamoduleio_p.h"

#include "moxaethernet.h"
#include "moxatrace_p.h"
#include "mxio.h"

#include <QWriteLocker>

#include <algorithm>
#include <cmath>

namespace moxa {
namespace moduleio {

namespace {

// First channel and count travel to MXIO as one byte each.
bool fitsByte(int value)
{
    return value >= 0 && value <= 255;
}

// A range beyond the module's channels is refused before any call, without a trace line.
bool inModule(const MoxaModule& m, int first, int count)
{
    return fitsByte(first) && fitsByte(count) &&
           first + count <= std::min(m.nbrChannels(), int(MoxaModule::kMaxChannels)) && m.slot() >= 0 &&
           m.slot() <= 255;
}

// Channel i of the pending range (from first) holds a state known to be the output's. A channel
// between pending ones that was never read nor cached holds a 0 nobody asked for: neither
// written nor shown as the output's state.
bool knownOutput(const MoxaModule& m, int first, int i)
{
    const int c = first + i;
    return c >= 0 && c < MoxaModule::kMaxChannels && (m.writeKnown() & (1u << c)) != 0;
}

// Channel i of the pending range may be written by a flush: its state is known and is this
// object's own. One that was only read belongs to nobody here, or to another array on the same
// rack (another driver's heater or actuator): written with what an earlier poll read, it would
// be put back to that old state behind its owner's back. It is left as the rack holds it.
bool ownOutput(const MoxaModule& m, int first, int i)
{
    const int c = first + i;
    return knownOutput(m, first, i) && (m.writeOwned() & (1u << c)) != 0;
}

bool linked(MoxaModule& m)
{
    if (m.connection() && m.connection()->linkOK())
        return true;
    m.setStatus(MoxaStatus::StatusDisconnect);
    return false;
}

} // namespace

bool readDigital(MoxaModule& m, quint32& bits, int& count, int first, DigitalRead read, const QString& name,
                 bool readBackPending)
{
    MoxaEthernet* connection = m.connection();
    if (!connection) {
        m.setStatus(MoxaStatus::StatusDisconnect);
        return false;
    }
    QWriteLocker locker(&connection->lock());
    if (!linked(m))
        return false;
    if (first == 0 && count == 0)
        count = m.nbrChannels();
    if (!inModule(m, first, count))
        return false;
    // No channels to read (a module type without any): MXIO refuses a read of none, and that
    // refusal would end the rack's slot scan at this module.
    if (count == 0)
        return true;
    uint32_t raw = 0;
    const int32_t code =
        read(connection->linkHandle(), uint8_t(m.slot()), uint8_t(first), uint8_t(count), &raw);
    m.setStatus(connection->checkStatus(code));
    connection->checkError(name);
    const bool ok = code == 0 && m.setReadCache(quint32(raw), count, first);
    if (code == 0)
        bits = raw;
    if (ok && m.isDO())
        m.adoptReadOutputs(first, count);
    if (readBackPending) {
        quint32 pending = 0;
        int pendingFirst = 0;
        int pendingCount = 0;
        if (m.writeCache(pending, pendingFirst, pendingCount))
            for (int i = 0; i < pendingCount; ++i)
                if (knownOutput(m, pendingFirst, i))
                    m.setReadCache(pending >> i, 1, pendingFirst + i);
    }
    return ok;
}

bool readAnalog(MoxaModule& m, double* values, int& count, int first, AnalogRead read, const QString& name,
                bool readBackPending, bool setsTimeOut)
{
    MoxaEthernet* connection = m.connection();
    if (!connection) {
        m.setStatus(MoxaStatus::StatusDisconnect);
        return false;
    }
    QWriteLocker locker(&connection->lock());
    if (!linked(m))
        return false;
    if (first == 0 && count == 0)
        count = m.nbrChannels();
    if (!values || !inModule(m, first, count))
        return false;
    // As for digital reads: nothing to read is no failure.
    if (count == 0)
        return true;
    int32_t code = 0;
    if (read)
        code = read(connection->linkHandle(), uint8_t(m.slot()), uint8_t(first), uint8_t(count), values);
    const MoxaStatus::MoxaStatusEnum status = connection->checkStatus(code);
    if (setsTimeOut)
        m.setStatus(status);
    connection->checkError(name);
    // Nothing filled the buffer when no call was made: the cache keeps what it held.
    const bool ok = code == 0 && (!read || m.setReadCache(values, count, first));
    if (ok && !read)
        m.markRead(first, count);
    if (ok && read && m.isAO())
        m.adoptReadOutputs(first, count);
    if (readBackPending) {
        double pending[MoxaModule::kMaxChannels];
        int pendingFirst = 0;
        int pendingCount = 0;
        if (m.writeCache(pending, pendingFirst, pendingCount))
            for (int i = 0; i < pendingCount; ++i)
                if (knownOutput(m, pendingFirst, i))
                    m.setReadCache(pending + i, 1, pendingFirst + i);
    }
    return ok;
}

bool writeDigital(MoxaModule& m, quint32 bits, int first, int count)
{
    MOXA_TRACE("moxa::MoxaM2xxxDO::writeDO",
               QStringLiteral("Writing %1 digital channels at slot #%2 starting with channel #%3")
                   .arg(count)
                   .arg(m.slot())
                   .arg(first));
    MoxaEthernet* connection = m.connection();
    if (!connection) {
        m.setStatus(MoxaStatus::StatusDisconnect);
        return false;
    }
    QWriteLocker locker(&connection->lock());
    if (!linked(m))
        return false;
    if (!inModule(m, first, count))
        return false;
    const int32_t code = E42_DO_Writes(connection->linkHandle(), uint8_t(m.slot()), uint8_t(first),
                                       uint8_t(count), uint32_t(bits));
    m.setStatus(connection->checkStatus(code));
    connection->checkError(QStringLiteral("E42_DO_Writes"));
    return code == 0 && m.updateWriteCache(bits, first, count);
}

bool writeAnalog(MoxaModule& m, const double* values, int first, int count)
{
    MOXA_TRACE("moxa::MoxaM4xxxAO::writeAO",
               QStringLiteral("Writing %1 analog channels at slot #%2 starting with channel #%3")
                   .arg(count)
                   .arg(m.slot())
                   .arg(first));
    MoxaEthernet* connection = m.connection();
    if (!connection) {
        m.setStatus(MoxaStatus::StatusDisconnect);
        return false;
    }
    QWriteLocker locker(&connection->lock());
    if (!linked(m))
        return false;
    if (!values || !inModule(m, first, count) || !MoxaModule::allFinite(values, count))
        return false;
    const int32_t code =
        E42_AO_Writes(connection->linkHandle(), uint8_t(m.slot()), uint8_t(first), uint8_t(count), values);
    m.setStatus(connection->checkStatus(code));
    connection->checkError(QStringLiteral("E42_AO_Writes"));
    return code == 0 && m.updateWriteCache(values, first, count);
}

bool dataDigital(MoxaModule& m, quint32& bits, int& count, int first)
{
    if (first == 0 && count == 0)
        count = m.nbrChannels();
    if (!m.connection() || !m.connection()->linkOK())
        return false;
    return m.readCache(bits, count, first);
}

bool dataAnalog(MoxaModule& m, double* values, int& count, int first)
{
    if (first == 0 && count == 0)
        count = m.nbrChannels();
    if (!m.connection() || !m.connection()->linkOK())
        return false;
    return m.readCache(values, count, first);
}

bool pollDigital(MoxaModule& m, DigitalRead read, const QString& name, bool readBackPending)
{
    int count = 0;
    int first = 0;
    if (!m.inUse(count, first))
        return true;
    quint32 bits = 0;
    return readDigital(m, bits, count, first, read, name, readBackPending);
}

bool pollAnalog(MoxaModule& m, AnalogRead read, const QString& name, bool readBackPending, bool setsTimeOut)
{
    int count = 0;
    int first = 0;
    if (!m.inUse(count, first))
        return true;
    double values[MoxaModule::kMaxChannels] = {};
    return readAnalog(m, values, count, first, read, name, readBackPending, setsTimeOut);
}

bool flushDigital(MoxaModule& m)
{
    quint32 bits = 0;
    int first = 0;
    int count = 0;
    if (!m.writeCache(bits, first, count))
        return true;
    bool allOwn = true;
    for (int i = 0; i < count && allOwn; ++i)
        allOwn = ownOutput(m, first, i);
    if (allOwn)
        return writeDigital(m, bits, first, count);
    // A channel between pending ones that was never read nor cached (the module's first read
    // failed) holds a 0 nobody asked for: written, it would switch that output off. One only read
    // holds a state that may be old by now. The runs around such channels are written one call
    // each and those channels are left as they are.
    bool ok = true;
    for (int i = 0; i < count;) {
        if (!ownOutput(m, first, i)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < count && ownOutput(m, first, end))
            ++end;
        ok = writeDigital(m, bits >> i, first + i, end - i) && ok;
        i = end;
    }
    if (ok)
        m.clearPending(first, count);
    return ok;
}

bool flushAnalog(MoxaModule& m)
{
    double values[MoxaModule::kMaxChannels];
    int first = 0;
    int count = 0;
    if (!m.writeCache(values, first, count))
        return true;
    // A channel between pending ones can still hold a read-back that was no number (a driver
    // cannot cache one), or nothing known at all (the module's first read failed: a 0 nobody
    // asked for). The rack refuses a write with no number whole, so the pending outputs would
    // never go out; a 0 would drive that output to the bottom of its range. The runs around such
    // channels are written one call each and those channels are left as they are.
    const auto writable = [&](int i) { return std::isfinite(values[i]) && ownOutput(m, first, i); };
    bool allWritable = true;
    for (int i = 0; i < count && allWritable; ++i)
        allWritable = writable(i);
    if (allWritable)
        return writeAnalog(m, values, first, count);
    bool ok = true;
    for (int i = 0; i < count;) {
        if (!writable(i)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < count && writable(end))
            ++end;
        ok = writeAnalog(m, values + i, first + i, end - i) && ok;
        i = end;
    }
    // Every run written: nothing of the range is pending any more.
    if (ok)
        m.clearPending(first, count);
    return ok;
}

void traceInit(const char* method, int slot, quint16 type, const QString& description)
{
    MOXA_TRACE(method, QStringLiteral("Initializing slot #%1: module type: %2 ==> %3")
                           .arg(slot)
                           .arg(type, 4, 16, QLatin1Char('0'))
                           .arg(description));
}

} // namespace moduleio
} // namespace moxa
