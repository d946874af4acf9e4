#pragma once

#include "moxaaddress.h"
#include "moxastatus.h"

#include <QStringList>
#include <QVector>

namespace moxa {

class MoxaE4200Rack;

// The racks of one driver, one per entry of its address list (rack index = position). Building
// it connects every rack and scans its slots, one after the other. A driver exchanges values
// with the module caches (cacheDO/cacheAO, dataDIO/dataAIO) and moves them with one flush and
// one poll per cycle. An empty entry makes the whole array invalid: every operation then fails.
//
// Owned and used by one plug-in thread; the array itself takes no lock.
class TARNMOXAE4200_EXPORT MoxaE4200Array {
public:
    MoxaE4200Array();
    MoxaE4200Array(const QStringList& ipAddresses, quint32 timeout, quint16 tcpPort, bool readBackPending);
    virtual ~MoxaE4200Array();
    // The racks are owned: copies would share them.
    MoxaE4200Array(const MoxaE4200Array&) = delete;
    MoxaE4200Array& operator=(const MoxaE4200Array&) = delete;

    bool isValid() const { return m_valid; }
    int nbrRacks() const { return m_racks.size(); }

    // Rack operations.
    bool connect(int rack);
    bool disconnect(int rack);
    bool checkConnection(int rack, unsigned long timeout, quint8& state);
    bool linkOK(int rack);
    MoxaStatus::MoxaStatusEnum status(int rack);
    bool readStatus(int rack, quint16& word1, quint16& word2);
    bool clearStatus(int rack);
    bool clearSafeStatus(int rack);
    bool restart(int rack);
    bool reset(int rack);
    QString connectionInfo(int rack);
    QString firmwareInfo(int rack);
    int nbrSlots(int rack);
    bool inUse(int rack);
    bool setInUse(int rack, bool inUse);
    bool flush(int rack);
    // The last write of a rack's outputs, as at an unload: a rack that is out, or whose write
    // fails, gets one new link and one more write. The slots named first are written before the
    // rest of the rack. False when the outputs could not be written.
    bool flushRelinking(int rack, const QVector<int>& firstSlots = {});
    bool poll(int rack);

    // Slot operations.
    quint16 moduleType(int rack, int slot);
    int nbrChannels(int rack, int slot);
    QString description(int rack, int slot);
    QString shortName(int rack, int slot);
    bool isCPU(int rack, int slot);
    bool inUse(int rack, int slot);
    bool setInUse(int rack, int slot, quint32 mask, bool inUse);
    bool setInUse(int rack, int slot, int first, int count, bool inUse);
    bool isDI(int rack, int slot);
    bool isDO(int rack, int slot);
    bool isAI(int rack, int slot);
    bool isAO(int rack, int slot);
    bool isAS(int rack, int slot);
    bool isOpen(int rack, int slot, int channel);
    bool readDIO(int rack, int slot, quint32& bits, int& count, int first);
    bool dataDIO(int rack, int slot, quint32& bits, int& count, int first);
    bool writeDO(int rack, int slot, quint32 bits, int first, int count);
    bool cacheDO(int rack, int slot, quint32 bits, int first, int count);
    bool readAIO(int rack, int slot, double* values, int& count, int first);
    bool dataAIO(int rack, int slot, double* values, int& count, int first);
    bool writeAO(int rack, int slot, const double* values, int first, int count);
    bool cacheAO(int rack, int slot, const double* values, int first, int count);
    bool flush(int rack, int slot);
    bool poll(int rack, int slot);

    // Address forms: the address's channel is the first channel.
    MoxaStatus::MoxaStatusEnum status(const MoxaAddress& address);
    bool setInUse(const MoxaAddress& address, int count, bool inUse);
    bool isOpen(const MoxaAddress& address);
    bool readDIO(const MoxaAddress& address, quint32& bits, int count);
    bool dataDIO(const MoxaAddress& address, quint32& bits, int count);
    bool writeDO(const MoxaAddress& address, quint32 bits, int count);
    bool cacheDO(const MoxaAddress& address, quint32 bits, int count);
    bool readAIO(const MoxaAddress& address, double* values, int count);
    bool dataAIO(const MoxaAddress& address, double* values, int count);
    bool writeAO(const MoxaAddress& address, const double* values, int count);
    bool cacheAO(const MoxaAddress& address, const double* values, int count);

    // Whole array: every rack whose status is OK; false when any rack is skipped or fails.
    bool flush();
    bool poll();
    bool inUse();
    bool setInUse(bool inUse);

private:
    MoxaE4200Rack* rack(int index) const;
    MoxaE4200Rack* rack(const MoxaAddress& address) const;
    // The position of the first entry naming the same rack as entry `index` (`index` itself when
    // none before does).
    static int firstEntryOf(const QStringList& ipAddresses, int index);

    bool m_valid = true;
    QVector<MoxaE4200Rack*> m_racks;
};

} // namespace moxa
