#pragma once

#include "moxaabstract.h"
#include "moxamodule.h"

namespace moxa {

class MoxaEthernet;

// The CPU of an E4200 rack, always slot 0: reads the firmware and the number of slots when it is
// made, and asks for the module type of each slot.
class TARNMOXAE4200_EXPORT MoxaE4200CPU : private MoxaModule, public MoxaAbstract {
public:
    // Slot numbers travel as one byte: a rack has at most 256 slots, the CPU's included.
    static constexpr int kMaxSlots = 256;

    MoxaE4200CPU(MoxaEthernet* connection, quint16 moduleType, int rack);

    quint16 moduleType() override;
    int nbrChannels() override { return 1; }
    QString description() override;
    QString shortName() override { return QStringLiteral("CPU"); }
    bool isCPU() override { return true; }

    MoxaStatus::MoxaStatusEnum status(int channel);

    // Slots of the rack, slot 0 included; 0 until read.
    int nbrSlots() const { return m_nbrSlots; }
    bool readModuleType(int slot, quint16& type);
    // "firmware revision: a.b.c.d, build date: yyyy-mm-dd"
    QString firmwareInfo() const;
    void setModuleType(quint16 type) { MoxaModule::setModuleType(type); }

    using MoxaAbstract::inUse;
    using MoxaAbstract::isAI;
    using MoxaAbstract::isAO;
    using MoxaAbstract::isAS;
    using MoxaAbstract::isDI;
    using MoxaAbstract::isDO;
    using MoxaAbstract::isOpen;
    using MoxaAbstract::setInUse;

private:
    quint16 m_nbrSlots = 0;
    quint8 m_firmwareRevision[4] = {};
    quint16 m_firmwareDate[2] = {};
};

} // namespace moxa
