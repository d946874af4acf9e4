/*
 * Declares the digital input module as the rack sees it, through MoxaAbstract. MoxaModule is a
 * private base that supplies the state. Both bases have kind queries of the same names, so the
 * using lines pick those of MoxaAbstract, which would otherwise be ambiguous.
 */
#pragma once

#include "moxaabstract.h"
#include "moxamodule.h"

namespace moxa {

class MoxaEthernet;

// Digital input module (M1xxx).
class TARNMOXAE4200_EXPORT MoxaM1xxxDI : private MoxaModule, public MoxaAbstract {
public:
    MoxaM1xxxDI(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack);

    quint16 moduleType() override;
    int nbrChannels() override;
    bool inUse() override;
    bool setInUse(int first, int count, bool inUse) override;
    bool setInUse(quint32 mask, bool inUse) override;
    QString description() override;
    QString shortName() override;
    // Fixed by the class: the rack picks this class after checking the type.
    bool isDI() override { return true; }
    bool readDIO(quint32& bits, int& count, int first) override;
    bool dataDIO(quint32& bits, int& count, int first) override;
    bool poll() override;

    MoxaStatus::MoxaStatusEnum status(int channel);

    using MoxaAbstract::isAI;
    using MoxaAbstract::isAO;
    using MoxaAbstract::isAS;
    using MoxaAbstract::isCPU;
    using MoxaAbstract::isDO;
    using MoxaAbstract::isOpen;
};

} // namespace moxa
