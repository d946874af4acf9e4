#pragma once

#include "moxaabstract.h"
#include "moxamodule.h"

namespace moxa {

class MoxaEthernet;

// A passive or unknown module (power supplies, distributors): described, never read or written.
class TARNMOXAE4200_EXPORT MoxaUnknown : private MoxaModule, public MoxaAbstract {
public:
    MoxaUnknown(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack);

    quint16 moduleType() override;
    int nbrChannels() override;
    QString description() override;
    QString shortName() override;

    MoxaStatus::MoxaStatusEnum status(int channel);

    using MoxaAbstract::inUse;
    using MoxaAbstract::isAI;
    using MoxaAbstract::isAO;
    using MoxaAbstract::isAS;
    using MoxaAbstract::isCPU;
    using MoxaAbstract::isDI;
    using MoxaAbstract::isDO;
    using MoxaAbstract::isOpen;
    using MoxaAbstract::setInUse;
};

} // namespace moxa
