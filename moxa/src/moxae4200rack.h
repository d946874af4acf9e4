#pragma once

#include "moxaethernet.h"
#include "moxamodule.h"

#include <array>

namespace moxa {

class MoxaAbstract;
class MoxaE4200CPU;

// One ioLogik E4200 rack: its connection, its CPU and a module object per slot, found by
// scanning the slots when the rack is made (and only then). Owned and used by one plug-in
// thread; the connection's lock serialises the MXIO calls. A rack whose CPU or module types
// cannot all be read is left without slots and without link, as one that was never reached.
//
// Slot operations answer their failure value for a slot outside the rack or an empty slot; the
// kind and channel operations refuse slot 0 (the CPU).
class TARNMOXAE4200_EXPORT MoxaE4200Rack : public MoxaEthernet, private MoxaModule {
public:
    MoxaE4200Rack(const QString& ipAddress, quint32 timeout, quint16 tcpPort, bool readBackPending,
                  int rackIndex);
    ~MoxaE4200Rack() override;

    int rackIndex() const { return m_rackIndex; }
    MoxaE4200CPU* cpu() const { return m_cpu; }

    int nbrSlots() const;
    QString firmwareInfo() const;

    using MoxaEthernet::status;
    MoxaStatusEnum status(int slot, int channel);

    quint16 moduleType(int slot);
    int nbrChannels(int slot);
    // "slot #<slot>: module type: <type> ==> <description>"
    QString description(int slot);
    QString shortName(int slot);
    bool isCPU(int slot);

    bool inUse();
    bool inUse(int slot);
    // Marks every channel of every slot; false when a slot is empty or refuses (the CPU does).
    bool setInUse(bool inUse);
    bool setInUse(int slot, quint32 mask, bool inUse);
    bool setInUse(int slot, int first, int count, bool inUse);

    bool isDI(int slot);
    bool isDO(int slot);
    bool isAI(int slot);
    bool isAO(int slot);
    bool isAS(int slot);
    bool isOpen(int slot, int channel);

    bool readDIO(int slot, quint32& bits, int& count, int first);
    bool dataDIO(int slot, quint32& bits, int& count, int first);
    bool writeDO(int slot, quint32 bits, int first, int count);
    bool cacheDO(int slot, quint32 bits, int first, int count);
    bool readAIO(int slot, double* values, int& count, int first);
    bool dataAIO(int slot, double* values, int& count, int first);
    bool writeAO(int slot, const double* values, int first, int count);
    bool cacheAO(int slot, const double* values, int first, int count);

    // Every module: one MXIO write per module with pending outputs, one read per module with
    // channels in use. False without a link or when a module fails; every slot is visited.
    bool flush();
    bool poll();
    // One module, only while the connection status is OK.
    bool flush(int slot);
    bool poll(int slot);

private:
    MoxaAbstract* module(int slot, bool cpuAllowed) const;
    // Ends a scan that could not learn every slot's module: no slot kept, link dropped.
    void dropUnscanned(int slot);

    MoxaE4200CPU* m_cpu = nullptr;
    std::array<MoxaAbstract*, 256> m_slots{};
    int m_slotCount = 0;
    int m_rackIndex;
};

} // namespace moxa
