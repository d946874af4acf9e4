/*
 * Declares the digital output module, which adds writing to what the input module offers. Outputs
 * can be written at once with writeDO(), or collected with cacheDO() and sent together by flush().
 * The private MoxaModule base holds the caches both ways use.
 */
#pragma once

#include "moxaabstract.h"
#include "moxamodule.h"

namespace moxa {

class MoxaEthernet;

// Digital output module (M2xxx). With read-back of pending outputs, a read shows the values
// waiting to be written over those the module reports.
class TARNMOXAE4200_EXPORT MoxaM2xxxDO : private MoxaModule, public MoxaAbstract {
public:
    MoxaM2xxxDO(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack, bool readBackPending);

    quint16 moduleType() override;
    int nbrChannels() override;
    bool inUse() override;
    bool setInUse(int first, int count, bool inUse) override;
    bool setInUse(quint32 mask, bool inUse) override;
    QString description() override;
    QString shortName() override;
    bool isDO() override { return true; }
    bool readDIO(quint32& bits, int& count, int first) override;
    bool dataDIO(quint32& bits, int& count, int first) override;
    // Both bits and first are references, so callers must pass variables and not count on them
    // being unchanged.
    bool writeDO(quint32& bits, int& first, int count) override;
    bool cacheDO(quint32& bits, int& first, int count) override;
    bool poll() override;
    bool flush() override;

    MoxaStatus::MoxaStatusEnum status(int channel);
    bool readBackPending() const { return m_readBackPending; }

    using MoxaAbstract::isAI;
    using MoxaAbstract::isAO;
    using MoxaAbstract::isAS;
    using MoxaAbstract::isCPU;
    using MoxaAbstract::isDI;
    using MoxaAbstract::isOpen;

private:
    // Set once at construction, then used by each readDIO() and poll(). dataDIO() does not pass it
    // on.
    bool m_readBackPending;
};

} // namespace moxa
