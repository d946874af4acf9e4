/*
 * Serves the channels of one digital input module. The methods join two bases: the rack calls them
 * through MoxaAbstract, and they forward to MoxaModule, which holds the state, or to the moduleio
 * helpers, which work on that state. The constructor and readDIO() ask the module, poll()
 * refreshes the caches, and dataDIO() answers from them.
 */
#include "moxam1xxxdi.h"

#include "moxadescriptions_p.h"
#include "moxamoduleio_p.h"
#include "mxio.h"

namespace moxa {

MoxaM1xxxDI::MoxaM1xxxDI(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack)
    : MoxaModule(slot, connection, moduleType, rack)
{
    moduleio::traceInit("moxa::MoxaM1xxxDI::MoxaM1xxxDI", slot, moduleType, description());
    // The present state of every channel is the starting point of the caches.
    int count = 0;
    quint32 bits = 0;
    // The result is not used: the read is made for what it leaves in the caches, and a failure
    // does not stop the construction.
    readDIO(bits, count, 0);
}

quint16 MoxaM1xxxDI::moduleType()
{
    return MoxaModule::moduleType();
}

int MoxaM1xxxDI::nbrChannels()
{
    return MoxaModule::nbrChannels();
}

bool MoxaM1xxxDI::inUse()
{
    return MoxaModule::inUse();
}

bool MoxaM1xxxDI::setInUse(int first, int count, bool inUse)
{
    return MoxaModule::setInUse(first, count, inUse);
}

bool MoxaM1xxxDI::setInUse(quint32 mask, bool inUse)
{
    return MoxaModule::setInUse(mask, inUse);
}

QString MoxaM1xxxDI::description()
{
    return descriptions::digitalInput(MoxaModule::moduleType());
}

QString MoxaM1xxxDI::shortName()
{
    // A module with 16 channels is called DI16.
    return QStringLiteral("DI%1").arg(MoxaModule::nbrChannels());
}

bool MoxaM1xxxDI::readDIO(quint32& bits, int& count, int first)
{
    // The last argument is false because inputs have no pending writes to lay over the values
    // read.
    return moduleio::readDigital(*this, bits, count, first, &E42_DI_Reads, QStringLiteral("E42_DI_Reads"),
                                 false);
}

bool MoxaM1xxxDI::dataDIO(quint32& bits, int& count, int first)
{
    // No MXIO function is handed over, unlike in readDIO().
    return moduleio::dataDigital(*this, bits, count, first);
}

bool MoxaM1xxxDI::poll()
{
    return moduleio::pollDigital(*this, &E42_DI_Reads, QStringLiteral("E42_DI_Reads"), false);
}

MoxaStatus::MoxaStatusEnum MoxaM1xxxDI::status(int channel)
{
    if (channel < 0 || channel >= MoxaModule::nbrChannels())
        return MoxaStatus::StatusInvalid;
    return MoxaModule::status();
}

} // namespace moxa
