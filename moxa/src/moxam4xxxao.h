/*
 * Joins the MoxaModule state to the MoxaAbstract interface for analog outputs, adding direct
 * writes, cached writes and the flush that sends them. The using lines settle which base answers
 * for names that both declare.
 */
#pragma once

#include "moxaabstract.h"
#include "moxamodule.h"

namespace moxa {

class MoxaEthernet;

// Analog output module (M4xxx). With read-back of pending outputs, a read shows the values
// waiting to be written over those the module reports.
class TARNMOXAE4200_EXPORT MoxaM4xxxAO : private MoxaModule, public MoxaAbstract {
public:
    MoxaM4xxxAO(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack, bool readBackPending);

    quint16 moduleType() override;
    int nbrChannels() override;
    bool inUse() override;
    bool setInUse(int first, int count, bool inUse) override;
    bool setInUse(quint32 mask, bool inUse) override;
    QString description() override;
    QString shortName() override;
    bool isAO() override { return true; }
    // Hides the base test, under which an output value such as -32768, with 0x8000 in its low 16
    // bits, would count as an open wire.
    bool isOpen(int channel) override
    {
        (void)channel;
        return false;
    }
    bool readAIO(double* values, int& count, int first) override;
    bool dataAIO(double* values, int& count, int first) override;
    bool writeAO(const double* values, int first, int count) override;
    // Makes no call to the rack; the values wait for flush().
    bool cacheAO(const double* values, int first, int count) override;
    bool poll() override;
    bool flush() override;

    MoxaStatus::MoxaStatusEnum status(int channel);
    bool readBackPending() const { return m_readBackPending; }

    using MoxaAbstract::isAI;
    using MoxaAbstract::isAS;
    using MoxaAbstract::isCPU;
    using MoxaAbstract::isDI;
    using MoxaAbstract::isDO;

private:
    // Set once at construction and handed to readAIO() and poll(): when true, known pending values
    // are laid over the read cache after the read.
    bool m_readBackPending;
};

} // namespace moxa
