/*
 * Joins the MoxaModule state to the MoxaAbstract interface for analog inputs. The using lines
 * choose the interface's version of names both bases declare, which would otherwise be ambiguous
 * to callers.
 */
#pragma once

#include "moxaabstract.h"
#include "moxamodule.h"

namespace moxa {

class MoxaEthernet;

// Analog input module (M3xxx).
class TARNMOXAE4200_EXPORT MoxaM3xxxAI : private MoxaModule, public MoxaAbstract {
public:
    MoxaM3xxxAI(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack);

    quint16 moduleType() override;
    int nbrChannels() override;
    bool inUse() override;
    bool setInUse(int first, int count, bool inUse) override;
    bool setInUse(quint32 mask, bool inUse) override;
    QString description() override;
    QString shortName() override;
    bool isAI() override { return true; }
    bool isOpen(int channel) override;
    // First 0 with count 0 reads the whole module, and count comes back as its number of channels;
    // values needs room for them.
    bool readAIO(double* values, int& count, int first) override;
    bool dataAIO(double* values, int& count, int first) override;
    bool poll() override;

    MoxaStatus::MoxaStatusEnum status(int channel);

    using MoxaAbstract::isAO;
    using MoxaAbstract::isAS;
    using MoxaAbstract::isCPU;
    using MoxaAbstract::isDI;
    using MoxaAbstract::isDO;
};

} // namespace moxa
