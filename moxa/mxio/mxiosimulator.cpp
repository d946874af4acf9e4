/*
 * Lets tests and tools in the same process set up racks, change their inputs, outputs and status
 * words, plant faults and read back what was written or called. Each method takes the mutex of the
 * one shared State through Locked, then finds its rack or module and reads or changes it in place.
 * Version, build date and write log path hold only until a simulator file is next applied, which
 * sets all three anew.
 */
#include "mxiosimulator.h"
#include "simstate_p.h"

#include <QMutexLocker>

namespace mxiosim {

namespace {

// The mutex is not recursive, so a method holding a Locked must not call another Simulator method:
// the thread would wait for itself. The reference comes before the locker because members are
// initialised in that order and the locker needs s.mutex.
struct Locked {
    Locked() : s(state()), locker(&s.mutex) {}
    State& s;
    QMutexLocker locker;
};

// Slot 0 is refused because it holds the CPU; with two I/O modules, slots 1 and 2 pass and 3 does
// not. A module of a kind not listed gives nullptr just as a missing one does. The pointer leads
// into the rack's vector, so use it only under the same lock.
SimModule* moduleOf(State& s, const QString& address, int slot, std::initializer_list<Kind> kinds)
{
    SimRack* rack = s.rack(address);
    if (!rack || slot < 1 || slot >= int(rack->modules.size()))
        return nullptr;
    SimModule& m = rack->modules[size_t(slot)];
    for (Kind k : kinds)
        if (kindOf(m.type) == k)
            return &m;
    return nullptr;
}

// The count is checked before the target is touched, so a refused list leaves the old values
// standing. Type 0x3402 has 4 channels: five values are refused, while two fill channels 0 and 1
// and set the rest to 0.0.
bool copyValues(const QVector<double>& values, double* target, uint16_t type)
{
    if (values.size() > channelsOf(type))
        return false;
    std::fill(target, target + kMaxChannels, 0.0);
    std::copy(values.cbegin(), values.cend(), target);
    return true;
}

} // namespace

void Simulator::reset()
{
    Locked l;
    l.s.resetLocked();
}

bool Simulator::setConfigFile(const QString& path)
{
    Locked l;
    // Without this the first refresh would still consult TARN_MXIO_SIM and could load that file
    // over this one.
    l.s.envConsulted = true;
    return l.s.loadConfigLocked(path);
}

void Simulator::addRack(const QString& address, const QVector<uint16_t>& slotTypes)
{
    Locked l;
    SimRack rack;
    rack.address = address;
    SimModule cpu;
    cpu.type = 0x4200;
    rack.modules.push_back(cpu);
    for (int i = 0; i < slotTypes.size() && i < kMaxIoSlots; ++i) {
        SimModule m;
        m.type = slotTypes.at(i);
        rack.modules.push_back(m);
    }
    if (SimRack* old = l.s.rack(address))
        *old = rack;
    else
        l.s.racks.push_back(rack);
    // A rack added where one was (or had gone) has started afresh: the connections made to the
    // one before end, as their sockets would, instead of carrying on as if nothing happened.
    for (auto it = l.s.handles.cbegin(); it != l.s.handles.cend(); ++it)
        if (it.value() == address)
            l.s.severed.insert(it.key());
}

bool Simulator::removeRack(const QString& address)
{
    Locked l;
    for (auto it = l.s.racks.begin(); it != l.s.racks.end(); ++it) {
        if (it->address == address) {
            // Handles to the rack stay in the table, where addRack finds them by address and
            // severs them if the rack comes back.
            l.s.racks.erase(it);
            return true;
        }
    }
    return false;
}

bool Simulator::setOnline(const QString& address, bool online)
{
    Locked l;
    SimRack* rack = l.s.rack(address);
    if (rack)
        rack->online = online;
    return rack;
}

bool Simulator::setStatusWords(const QString& address, uint16_t word1, uint16_t word2)
{
    Locked l;
    SimRack* rack = l.s.rack(address);
    if (!rack)
        return false;
    rack->status1 = word1;
    rack->status2 = word2;
    return true;
}

bool Simulator::statusWords(const QString& address, uint16_t& word1, uint16_t& word2)
{
    Locked l;
    const SimRack* rack = l.s.rack(address);
    if (!rack)
        return false;
    word1 = rack->status1;
    word2 = rack->status2;
    return true;
}

bool Simulator::setFirmware(const QString& address, const uint8_t revision[4], uint16_t yearDigits,
                            uint16_t monthDayDigits)
{
    Locked l;
    SimRack* rack = l.s.rack(address);
    if (!rack)
        return false;
    std::copy(revision, revision + 4, rack->firmware);
    // Date digits are kept as hexadecimal digits: 15 June 2010 is 0x2010 in element 1 and 0x0615
    // in element 0.
    rack->firmwareDate[1] = yearDigits;
    rack->firmwareDate[0] = monthDayDigits;
    return true;
}

bool Simulator::setDigitalInputs(const QString& address, int slot, uint32_t bits)
{
    Locked l;
    SimModule* m = moduleOf(l.s, address, slot, {Kind::DI});
    if (m)
        m->inBits = bits;
    return m;
}

bool Simulator::setAnalogInputs(const QString& address, int slot, const QVector<double>& values)
{
    Locked l;
    SimModule* m = moduleOf(l.s, address, slot, {Kind::AI, Kind::RTD, Kind::TC});
    return m && copyValues(values, m->inValues, m->type);
}

bool Simulator::setDigitalOutputs(const QString& address, int slot, uint32_t bits)
{
    Locked l;
    SimModule* m = moduleOf(l.s, address, slot, {Kind::DO});
    if (m)
        m->outBits = bits;
    return m;
}

bool Simulator::setAnalogOutputs(const QString& address, int slot, const QVector<double>& values)
{
    Locked l;
    SimModule* m = moduleOf(l.s, address, slot, {Kind::AO});
    return m && copyValues(values, m->outValues, m->type);
}

uint32_t Simulator::digitalOutputs(const QString& address, int slot)
{
    Locked l;
    const SimModule* m = moduleOf(l.s, address, slot, {Kind::DO});
    return m ? m->outBits : 0;
}

QVector<double> Simulator::analogOutputs(const QString& address, int slot)
{
    Locked l;
    const SimModule* m = moduleOf(l.s, address, slot, {Kind::AO});
    QVector<double> values;
    if (m)
        for (int i = 0; i < channelsOf(m->type); ++i)
            values.append(m->outValues[i]);
    return values;
}

void Simulator::failNext(const QString& address, const QString& function, int32_t code, int count)
{
    Locked l;
    if (count > 0)
        l.s.faults.push_back(Fault{address, function, code, count});
}

void Simulator::setVersion(int32_t version)
{
    Locked l;
    l.s.version = version;
}

void Simulator::setBuildDate(uint32_t buildDate)
{
    Locked l;
    l.s.buildDate = buildDate;
}

void Simulator::setClock(std::function<double()> msSinceLoad)
{
    Locked l;
    // nowMs runs this function while the mutex is held, so it must not call back into Simulator.
    l.s.clock = std::move(msSinceLoad);
}

void Simulator::setWriteLogFile(const QString& path)
{
    Locked l;
    // Only the path changes here; logWriteLocked notices the difference at the next write and then
    // closes the old file.
    l.s.writeLogPath = path;
}

void Simulator::setRecordWrites(bool on)
{
    Locked l;
    l.s.recordWrites = on;
}

QStringList Simulator::writeLog()
{
    Locked l;
    return l.s.recorded;
}

void Simulator::clearWriteLog()
{
    Locked l;
    l.s.recorded.clear();
}

quint64 Simulator::calls(const QString& address, const QString& function)
{
    Locked l;
    if (address.isEmpty() && function.isEmpty())
        return l.s.totalCalls;
    quint64 sum = 0;
    for (auto it = l.s.callCounts.cbegin(); it != l.s.callCounts.cend(); ++it) {
        // Keys read "address\nfunction", so the text before the first newline is the rack and the
        // rest the function. An empty filter matches every key on its side.
        const int cut = it.key().indexOf(QLatin1Char('\n'));
        const QString a = it.key().left(cut);
        const QString f = it.key().mid(cut + 1);
        if ((address.isEmpty() || a == address) && (function.isEmpty() || f == function))
            sum += it.value();
    }
    return sum;
}

void Simulator::clearCalls()
{
    Locked l;
    l.s.callCounts.clear();
    l.s.totalCalls = 0;
}

int Simulator::initCount()
{
    Locked l;
    return l.s.initCount;
}

int Simulator::openHandles()
{
    Locked l;
    return l.s.handles.size();
}

} // namespace mxiosim
