/*
 * Owns the rack objects of one driver and forwards each operation to the rack it names. Rack and
 * slot calls go through rack(), which gives null for a bad index or an invalid array; the caller
 * then gets false, 0 or a placeholder text instead of a crash. The address forms unpack a
 * MoxaAddress and call the same rack methods. The whole-array forms visit the racks in index order
 * and combine the results, going on past a rack that fails. The constructor settles whether the
 * array is valid, and nothing here changes that later.
 */
#include "moxae4200array.h"

#include "moxae4200rack.h"
#include "moxatrace_p.h"

namespace moxa {

// An array without racks still counts as valid: its whole-array flush and poll return true, while
// any call that names a rack fails.
MoxaE4200Array::MoxaE4200Array() = default;

// The vector starts with one null per entry, so a rack's index equals its list position even when
// an earlier entry is skipped. A bad entry does not stop the loop: with "a", "", "c" racks 0 and 2
// are built, but the array is invalid and rack() hands out neither.
MoxaE4200Array::MoxaE4200Array(const QStringList& ipAddresses, quint32 timeout, quint16 tcpPort,
                               bool readBackPending)
    : m_racks(ipAddresses.size(), nullptr)
{
    for (int i = 0; i < ipAddresses.size(); ++i) {
        const QString& address = ipAddresses.at(i);
        // Checked before the search for repeats, so two empty entries are not traced as one rack
        // listed twice.
        if (address.isEmpty()) {
            m_valid = false;
            continue;
        }
        // One rack listed twice would be two connections, each with its own cache of the same
        // outputs: every flush would write its stale view of the channels the other one set.
        const int first = firstEntryOf(ipAddresses, i);
        if (first < i) {
            m_valid = false;
            MOXA_TRACE("moxa::MoxaE4200Array::MoxaE4200Array",
                       QStringLiteral("*** E4200 rack #%1 repeats the address of rack #%2 (%3): the rack array "
                                      "is invalid ***")
                           .arg(i + 1)
                           .arg(first + 1)
                           .arg(address));
            continue;
        }
        m_racks[i] = new MoxaE4200Rack(address, timeout, tcpPort, readBackPending, i);
    }
}

// Compares entry `index` with those before it only, so the first of several equal entries is
// accepted and the later ones are the repeats. "Rack1 " and "rack1" name the same rack, since
// outer blanks and case are ignored.
int MoxaE4200Array::firstEntryOf(const QStringList& ipAddresses, int index)
{
    // Host names are the same in any letters; addresses are compared as written.
    const QString name = ipAddresses.at(index).trimmed();
    for (int i = 0; i < index; ++i)
        if (ipAddresses.at(i).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return index;
}

MoxaE4200Array::~MoxaE4200Array()
{
    // Iterates by reference so that the null is stored in the vector itself. Deleting the null of
    // a skipped entry does nothing.
    for (MoxaE4200Rack*& r : m_racks) {
        delete r;
        r = nullptr;
    }
    m_racks.clear();
}

// The one gate to the racks. The validity test comes first, so a single bad entry in the address
// list makes every index give null, also those whose rack was built. The array keeps ownership of
// the returned rack.
MoxaE4200Rack* MoxaE4200Array::rack(int index) const
{
    if (!m_valid || index < 0 || index >= m_racks.size())
        return nullptr;
    return m_racks.at(index);
}

// isValid() covers all three parts, so an address with a negative slot or channel is turned away
// here too. The forms taking plain numbers leave slot and channel to the rack.
MoxaE4200Rack* MoxaE4200Array::rack(const MoxaAddress& address) const
{
    return address.isValid() ? rack(address.rack()) : nullptr;
}

bool MoxaE4200Array::connect(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->connect();
}

bool MoxaE4200Array::disconnect(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->disconnect();
}

// On an invalid rack `state` is left as it was, so the caller must look at the result before using
// it.
bool MoxaE4200Array::checkConnection(int r, unsigned long timeout, quint8& state)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->checkConnection(timeout, state);
}

bool MoxaE4200Array::linkOK(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->linkOK();
}

MoxaStatus::MoxaStatusEnum MoxaE4200Array::status(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k ? k->status() : MoxaStatus::StatusInvalid;
}

bool MoxaE4200Array::readStatus(int r, quint16& word1, quint16& word2)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->readStatus(word1, word2);
}

bool MoxaE4200Array::clearStatus(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->clearStatus();
}

bool MoxaE4200Array::clearSafeStatus(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->clearSafeStatus();
}

bool MoxaE4200Array::restart(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->restart();
}

bool MoxaE4200Array::reset(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->reset();
}

QString MoxaE4200Array::connectionInfo(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k ? k->connectionInfo() : QStringLiteral("*** invalid rack, no connection info available ***");
}

QString MoxaE4200Array::firmwareInfo(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k ? k->firmwareInfo() : QStringLiteral("*** invalid rack, no firmware info available ***");
}

// With 0 for an invalid rack, a loop over its slots simply does not run.
int MoxaE4200Array::nbrSlots(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k ? k->nbrSlots() : 0;
}

bool MoxaE4200Array::inUse(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->inUse();
}

bool MoxaE4200Array::setInUse(int r, bool inUse)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->setInUse(inUse);
}

// Writes only when the rack's status is OK; otherwise it fails without trying. The form that takes
// a slot has no such check.
bool MoxaE4200Array::flush(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->status() == MoxaStatus::StatusOK && k->flush();
}

// Makes at most two rounds and stops after the first that writes everything. A healthy rack is
// written at once without a new link; a failed connect ends the loop with false. An invalid rack
// ends that way too, since its status is StatusInvalid and connect() returns false.
bool MoxaE4200Array::flushRelinking(int r, const QVector<int>& firstSlots)
{
    bool written = false;
    bool reached = true;
    for (int attempt = 0; attempt < 2 && reached && !written; ++attempt) {
        // The second round always renews the link, even if status and link look good, because the
        // write over the existing one has just failed.
        if (attempt > 0 || status(r) != MoxaStatus::StatusOK || !linkOK(r)) {
            if (linkOK(r))
                disconnect(r);
            reached = connect(r);
        }
        if (!reached)
            break;
        // The rest goes only after the first slots took their outputs.
        written = true;
        // flush() stands left of && so that every named slot is tried even after one has failed.
        // In the other order the first failure would skip the remaining slots.
        for (int slot : firstSlots)
            written = flush(r, slot) && written;
        // The rack's flush runs only if all the slots above succeeded. With no slots named,
        // `written` is still true and the whole rack is written directly.
        written = written && flush(r);
    }
    return written;
}

bool MoxaE4200Array::poll(int r)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->status() == MoxaStatus::StatusOK && k->poll();
}

quint16 MoxaE4200Array::moduleType(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k ? k->moduleType(slot) : 0;
}

int MoxaE4200Array::nbrChannels(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k ? k->nbrChannels(slot) : 0;
}

QString MoxaE4200Array::description(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k ? k->description(slot)
             : QStringLiteral("*** invalid rack, no module type description available ***");
}

QString MoxaE4200Array::shortName(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k ? k->shortName(slot) : QStringLiteral("???");
}

bool MoxaE4200Array::isCPU(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->isCPU(slot);
}

bool MoxaE4200Array::inUse(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->inUse(slot);
}

bool MoxaE4200Array::setInUse(int r, int slot, quint32 mask, bool inUse)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->setInUse(slot, mask, inUse);
}

bool MoxaE4200Array::setInUse(int r, int slot, int first, int count, bool inUse)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->setInUse(slot, first, count, inUse);
}

bool MoxaE4200Array::isDI(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->isDI(slot);
}

bool MoxaE4200Array::isDO(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->isDO(slot);
}

bool MoxaE4200Array::isAI(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->isAI(slot);
}

bool MoxaE4200Array::isAO(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->isAO(slot);
}

bool MoxaE4200Array::isAS(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->isAS(slot);
}

bool MoxaE4200Array::isOpen(int r, int slot, int channel)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->isOpen(slot, channel);
}

// `count` is passed on by reference, so a change the rack makes to it reaches the caller. On an
// invalid rack neither `bits` nor `count` is touched.
bool MoxaE4200Array::readDIO(int r, int slot, quint32& bits, int& count, int first)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->readDIO(slot, bits, count, first);
}

bool MoxaE4200Array::dataDIO(int r, int slot, quint32& bits, int& count, int first)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->dataDIO(slot, bits, count, first);
}

// `bits` is a copy, so whatever the rack does to it stays here. Writes take first before count,
// reads count before first; both are int, so the compiler will not notice a swap.
bool MoxaE4200Array::writeDO(int r, int slot, quint32 bits, int first, int count)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->writeDO(slot, bits, first, count);
}

bool MoxaE4200Array::cacheDO(int r, int slot, quint32 bits, int first, int count)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->cacheDO(slot, bits, first, count);
}

bool MoxaE4200Array::readAIO(int r, int slot, double* values, int& count, int first)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->readAIO(slot, values, count, first);
}

bool MoxaE4200Array::dataAIO(int r, int slot, double* values, int& count, int first)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->dataAIO(slot, values, count, first);
}

bool MoxaE4200Array::writeAO(int r, int slot, const double* values, int first, int count)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->writeAO(slot, values, first, count);
}

bool MoxaE4200Array::cacheAO(int r, int slot, const double* values, int first, int count)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->cacheAO(slot, values, first, count);
}

// Passes the call on whatever the rack's status is; only the forms for a whole rack or the whole
// array test it first.
bool MoxaE4200Array::flush(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->flush(slot);
}

bool MoxaE4200Array::poll(int r, int slot)
{
    MoxaE4200Rack* k = rack(r);
    return k && k->poll(slot);
}

// Gives the status of one channel, whereas the form taking an index gives that of the rack.
MoxaStatus::MoxaStatusEnum MoxaE4200Array::status(const MoxaAddress& a)
{
    MoxaE4200Rack* k = rack(a);
    return k ? k->status(a.slot(), a.channel()) : MoxaStatus::StatusInvalid;
}

bool MoxaE4200Array::setInUse(const MoxaAddress& a, int count, bool inUse)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->setInUse(a.slot(), a.channel(), count, inUse);
}

bool MoxaE4200Array::isOpen(const MoxaAddress& a)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->isOpen(a.slot(), a.channel());
}

// `count` is a copy here, so a change the rack makes to it is lost. A caller who needs it must use
// the form with rack and slot.
bool MoxaE4200Array::readDIO(const MoxaAddress& a, quint32& bits, int count)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->readDIO(a.slot(), bits, count, a.channel());
}

bool MoxaE4200Array::dataDIO(const MoxaAddress& a, quint32& bits, int count)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->dataDIO(a.slot(), bits, count, a.channel());
}

bool MoxaE4200Array::writeDO(const MoxaAddress& a, quint32 bits, int count)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->writeDO(a.slot(), bits, a.channel(), count);
}

bool MoxaE4200Array::cacheDO(const MoxaAddress& a, quint32 bits, int count)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->cacheDO(a.slot(), bits, a.channel(), count);
}

bool MoxaE4200Array::readAIO(const MoxaAddress& a, double* values, int count)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->readAIO(a.slot(), values, count, a.channel());
}

bool MoxaE4200Array::dataAIO(const MoxaAddress& a, double* values, int count)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->dataAIO(a.slot(), values, count, a.channel());
}

bool MoxaE4200Array::writeAO(const MoxaAddress& a, const double* values, int count)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->writeAO(a.slot(), values, a.channel(), count);
}

bool MoxaE4200Array::cacheAO(const MoxaAddress& a, const double* values, int count)
{
    MoxaE4200Rack* k = rack(a);
    return k && k->cacheAO(a.slot(), values, a.channel(), count);
}

// One rack that is down does not keep the others from being written: its failure is noted in `ok`
// and the loop goes on. In an invalid array rack(i) is null for every entry, so nothing is written
// and the result is false.
bool MoxaE4200Array::flush()
{
    bool ok = true;
    for (int i = 0; i < m_racks.size(); ++i) {
        MoxaE4200Rack* k = rack(i);
        if (!k || k->status() != MoxaStatus::StatusOK) {
            ok = false;
            continue;
        }
        if (!k->flush()) {
            ok = false;
            // A rack whose failure cost it its status has had its MXIO failure traced already.
            if (k->status() == MoxaStatus::StatusOK)
                MOXA_TRACE("moxa::MoxaE4200Array::flush",
                           QStringLiteral("*** failed to flush rack #%1 ***").arg(i + 1));
        }
    }
    return ok;
}

// Works like flush(): racks that are not OK are skipped without being polled, yet make the result
// false. With three racks and the second down, the first and third are still polled.
bool MoxaE4200Array::poll()
{
    bool ok = true;
    for (int i = 0; i < m_racks.size(); ++i) {
        MoxaE4200Rack* k = rack(i);
        if (!k || k->status() != MoxaStatus::StatusOK) {
            ok = false;
            continue;
        }
        if (!k->poll()) {
            ok = false;
            // As in flush(), traces only if the status is still OK, so that one failure is not
            // reported twice.
            if (k->status() == MoxaStatus::StatusOK)
                MOXA_TRACE("moxa::MoxaE4200Array::poll",
                           QStringLiteral("*** failed to poll rack #%1 ***").arg(i + 1));
        }
    }
    return ok;
}

// Stops at the first rack in use. An invalid array gives false.
bool MoxaE4200Array::inUse()
{
    for (int i = 0; i < m_racks.size(); ++i) {
        MoxaE4200Rack* k = rack(i);
        if (k && k->inUse())
            return true;
    }
    return false;
}

bool MoxaE4200Array::setInUse(bool inUse)
{
    // Starts from m_valid because the loop skips null racks silently; starting from true would
    // report success for an invalid array. The rack's status plays no part, so racks that are down
    // are marked as well.
    bool ok = m_valid;
    for (int i = 0; i < m_racks.size(); ++i) {
        MoxaE4200Rack* k = rack(i);
        if (k && !k->setInUse(inUse))
            ok = false;
    }
    return ok;
}

} // namespace moxa
