/*
 * Builds the picture of one rack and passes slot calls on to the module objects. The base class
 * connects first; the constructor then makes the CPU object, asks it for each slot's type and
 * fills m_slots with a module of the matching class. Slot calls go through module(), which checks
 * the slot number, so a bad slot yields a failure value instead of a bad access. The whole-rack
 * calls walk m_slots up to m_slotCount themselves. A scan that breaks off leaves m_slotCount at 0,
 * which makes module() refuse every slot.
 */
#include "moxae4200rack.h"

#include "moxae4200cpu.h"
#include "moxam1xxxdi.h"
#include "moxam2xxxdo.h"
#include "moxam3xxxai.h"
#include "moxam4xxxao.h"
#include "moxam6xxxas.h"
#include "moxatrace_p.h"
#include "moxaunknown.h"

#include <algorithm>

namespace moxa {

MoxaE4200Rack::MoxaE4200Rack(const QString& ipAddress, quint32 timeout, quint16 tcpPort, bool readBackPending,
                             int rackIndex)
    : MoxaEthernet(ipAddress, timeout, tcpPort), m_rackIndex(rackIndex)
{
    // Without a link m_cpu stays null and the slot count 0, a state the methods below must cope
    // with.
    if (!linkOK())
        return;
    // The type given here is provisional: the scan replaces it with the one the rack reports for
    // the CPU's slot.
    m_cpu = new MoxaE4200CPU(this, 0x4200, -1);
    // The CPU's constructor cannot return a failure, so the return code of its last MXIO call is
    // looked at here.
    if (returnCode() != 0) {
        dropUnscanned(0);
        return;
    }
    // The count never exceeds the array, so the loops up to m_slotCount can index m_slots
    // unchecked. A count of 17 scans slots 0 to 16.
    m_slotCount = std::min(m_cpu->nbrSlots(), int(m_slots.size()));
    for (int slot = 0; slot < m_slotCount; ++slot) {
        quint16 type = 0;
        if (!m_cpu->readModuleType(slot, type)) {
            dropUnscanned(slot);
            return;
        }
        // The rack's own private MoxaModule base serves as a classifier: it is given the type just
        // read, and the isXX() questions below are about that type. The qualifier is needed
        // because the rack's methods of the same names take a slot.
        MoxaModule::setModuleType(type);
        const quint8 s = quint8(slot);
        // A module whose first read fails is still made: its status tells, and every poll reads
        // it again. Ending the scan there would lose the slots after it for the rack's whole life.
        if (MoxaModule::isCPU()) {
            // No second CPU object is made. The slot shares m_cpu, which is why the clean-up loops
            // must skip that pointer when they delete.
            m_cpu->setModuleType(type);
            m_slots[size_t(slot)] = m_cpu;
        }
        else if (MoxaModule::isDI()) {
            m_slots[size_t(slot)] = new MoxaM1xxxDI(s, this, type, m_rackIndex);
        }
        else if (MoxaModule::isDO()) {
            m_slots[size_t(slot)] = new MoxaM2xxxDO(s, this, type, m_rackIndex, readBackPending);
        }
        else if (MoxaModule::isAI()) {
            m_slots[size_t(slot)] = new MoxaM3xxxAI(s, this, type, m_rackIndex);
        }
        else if (MoxaModule::isAO()) {
            m_slots[size_t(slot)] = new MoxaM4xxxAO(s, this, type, m_rackIndex, readBackPending);
        }
        else if (MoxaModule::isAS()) {
            m_slots[size_t(slot)] = new MoxaM6xxxAS(s, this, type, m_rackIndex);
        }
        else {
            m_slots[size_t(slot)] = new MoxaUnknown(s, this, type, m_rackIndex);
        }
    }
}

void MoxaE4200Rack::dropUnscanned(int slot)
{
    // Slots are scanned only here. A rack that would keep its link with some slots unknown would
    // pass every check of a driver's start and then report the channels of the missing slots as
    // invalid addresses until the driver is loaded again; without link and slots it is refused at
    // the start like a rack that cannot be reached.
    MOXA_TRACE("moxa::MoxaE4200Rack::MoxaE4200Rack",
               QStringLiteral("*** scan of rack %1 failed at slot #%2: no slot kept, link dropped ***")
                   .arg(ipAddress())
                   .arg(slot));
    for (MoxaAbstract*& m : m_slots) {
        // The CPU object outlives a failed scan: m_cpu keeps pointing to it, firmwareInfo() can
        // still use it, and the destructor deletes it. Slots not reached hold null, which delete
        // accepts.
        if (m != m_cpu)
            delete m;
        m = nullptr;
    }
    m_slotCount = 0;
    // Comes after the modules are gone and leaves the status at StatusDisconnect, whether or not
    // the library call succeeds.
    disconnect();
}

// The modules are deleted here, before the MoxaEthernet base is destroyed, so the connection they
// were given still exists while they go.
MoxaE4200Rack::~MoxaE4200Rack()
{
    // The CPU may sit in a slot (or in none): it is deleted once, after the modules.
    for (MoxaAbstract*& m : m_slots) {
        if (m != m_cpu)
            delete m;
        m = nullptr;
    }
    delete m_cpu;
    m_cpu = nullptr;
    m_slotCount = 0;
}

MoxaAbstract* MoxaE4200Rack::module(int slot, bool cpuAllowed) const
{
    // With 5 slots, 0 to 4 pass when the CPU is allowed and 1 to 4 when it is not. Callers must
    // still test the result for null.
    if (slot < (cpuAllowed ? 0 : 1) || slot >= m_slotCount)
        return nullptr;
    return m_slots[size_t(slot)];
}

int MoxaE4200Rack::nbrSlots() const
{
    return m_slotCount;
}

QString MoxaE4200Rack::firmwareInfo() const
{
    // m_cpu is null when the link failed at construction. After a failed scan it is set, and a
    // revision or date that was not read may show as zeros.
    return m_cpu ? m_cpu->firmwareInfo() : QStringLiteral("*** invalid rack, no firmware info available ***");
}

MoxaStatus::MoxaStatusEnum MoxaE4200Rack::status(int slot, int channel)
{
    MoxaAbstract* m = module(slot, true);
    if (!m)
        return StatusInvalid;
    // The connection is judged before the channel: on a disconnected rack a channel out of range
    // yields StatusDisconnect, not StatusInvalid.
    if (status() != StatusOK)
        return status();
    return channel >= 0 && channel < m->nbrChannels() ? StatusOK : StatusInvalid;
}

quint16 MoxaE4200Rack::moduleType(int slot)
{
    MoxaAbstract* m = module(slot, true);
    return m ? m->moduleType() : 0;
}

int MoxaE4200Rack::nbrChannels(int slot)
{
    MoxaAbstract* m = module(slot, true);
    return m ? m->nbrChannels() : 0;
}

QString MoxaE4200Rack::description(int slot)
{
    MoxaAbstract* m = module(slot, true);
    if (!m)
        return QStringLiteral("*** invalid slot, no module type description available ***");
    // The type is shown as four hexadecimal digits, padded with zeros: 0x42 appears as 0042.
    return QStringLiteral("slot #%1: module type: %2 ==> %3")
        .arg(slot)
        .arg(m->moduleType(), 4, 16, QLatin1Char('0'))
        .arg(m->description());
}

QString MoxaE4200Rack::shortName(int slot)
{
    MoxaAbstract* m = module(slot, true);
    return m ? m->shortName() : QStringLiteral("???");
}

bool MoxaE4200Rack::isCPU(int slot)
{
    MoxaAbstract* m = module(slot, true);
    return m && m->isCPU();
}

bool MoxaE4200Rack::inUse()
{
    for (int slot = 0; slot < m_slotCount; ++slot)
        if (m_slots[size_t(slot)] && m_slots[size_t(slot)]->inUse())
            return true;
    return false;
}

bool MoxaE4200Rack::inUse(int slot)
{
    MoxaAbstract* m = module(slot, true);
    return m && m->inUse();
}

bool MoxaE4200Rack::setInUse(bool inUse)
{
    bool ok = true;
    // A refusal does not stop the loop, so false can mean that some slots were marked and others
    // not. With no slots, nothing is marked and the result is true.
    for (int slot = 0; slot < m_slotCount; ++slot) {
        MoxaAbstract* m = m_slots[size_t(slot)];
        if (!m || !m->setInUse(0, m->nbrChannels(), inUse))
            ok = false;
    }
    return ok;
}

bool MoxaE4200Rack::setInUse(int slot, quint32 mask, bool inUse)
{
    MoxaAbstract* m = module(slot, true);
    return m && m->setInUse(mask, inUse);
}

bool MoxaE4200Rack::setInUse(int slot, int first, int count, bool inUse)
{
    MoxaAbstract* m = module(slot, true);
    return m && m->setInUse(first, count, inUse);
}

bool MoxaE4200Rack::isDI(int slot)
{
    // Slot 0 is refused here, so the answer is false for it without asking the CPU object.
    MoxaAbstract* m = module(slot, false);
    return m && m->isDI();
}

bool MoxaE4200Rack::isDO(int slot)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->isDO();
}

bool MoxaE4200Rack::isAI(int slot)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->isAI();
}

bool MoxaE4200Rack::isAO(int slot)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->isAO();
}

bool MoxaE4200Rack::isAS(int slot)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->isAS();
}

bool MoxaE4200Rack::isOpen(int slot, int channel)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->isOpen(channel);
}

bool MoxaE4200Rack::readDIO(int slot, quint32& bits, int& count, int first)
{
    MoxaAbstract* m = module(slot, false);
    // Asks the module itself, whereas dataDIO() answers from what the module object already holds.
    // The count is passed by reference and can come back changed.
    return m && m->readDIO(bits, count, first);
}

bool MoxaE4200Rack::dataDIO(int slot, quint32& bits, int& count, int first)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->dataDIO(bits, count, first);
}

bool MoxaE4200Rack::writeDO(int slot, quint32 bits, int first, int count)
{
    MoxaAbstract* m = module(slot, false);
    // The module takes bits and first by reference, but these are the rack's own copies: a change
    // made to them does not reach the caller.
    return m && m->writeDO(bits, first, count);
}

bool MoxaE4200Rack::cacheDO(int slot, quint32 bits, int first, int count)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->cacheDO(bits, first, count);
}

bool MoxaE4200Rack::readAIO(int slot, double* values, int& count, int first)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->readAIO(values, count, first);
}

bool MoxaE4200Rack::dataAIO(int slot, double* values, int& count, int first)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->dataAIO(values, count, first);
}

bool MoxaE4200Rack::writeAO(int slot, const double* values, int first, int count)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->writeAO(values, first, count);
}

bool MoxaE4200Rack::cacheAO(int slot, const double* values, int first, int count)
{
    MoxaAbstract* m = module(slot, false);
    return m && m->cacheAO(values, first, count);
}

bool MoxaE4200Rack::flush()
{
    if (!linkOK())
        return false;
    bool ok = true;
    // Starts at 1 because the CPU has no outputs to write. A module that fails is traced and the
    // next one is still tried, so one bad module does not hold back the outputs of the others.
    for (int slot = 1; slot < m_slotCount; ++slot) {
        MoxaAbstract* m = m_slots[size_t(slot)];
        if (m && !m->flush()) {
            ok = false;
            MOXA_TRACE("moxa::MoxaE4200Rack::flush",
                       QStringLiteral("*** failed to flush cache of %1 ***").arg(description(slot)));
        }
    }
    return ok;
}

bool MoxaE4200Rack::poll()
{
    // Tests the link, not the status. A time-out changes the status but keeps the handle, so a
    // later poll of the whole rack still reaches the modules.
    if (!linkOK())
        return false;
    bool ok = true;
    for (int slot = 1; slot < m_slotCount; ++slot) {
        MoxaAbstract* m = m_slots[size_t(slot)];
        if (m && !m->poll()) {
            ok = false;
            MOXA_TRACE("moxa::MoxaE4200Rack::poll",
                       QStringLiteral("*** failed to poll %1 ***").arg(description(slot)));
        }
    }
    return ok;
}

bool MoxaE4200Rack::flush(int slot)
{
    MoxaAbstract* m = module(slot, false);
    // Stricter than flush() for the whole rack: after a time-out the link handle is still valid,
    // yet the status is not StatusOK and the call is refused.
    return m && status() == StatusOK && m->flush();
}

bool MoxaE4200Rack::poll(int slot)
{
    MoxaAbstract* m = module(slot, false);
    // The same status test as in flush(slot). The null test must come first, as it guards the call
    // at the end.
    return m && status() == StatusOK && m->poll();
}

} // namespace moxa
