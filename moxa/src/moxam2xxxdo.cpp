/*
 * Serves the channels of one digital output module, with a read side and a write side. Reads and
 * polls work as for inputs, except that values waiting to be written can be laid over the result.
 * cacheDO() stores values in the write cache and flush() sends what is pending there, while
 * writeDO() handles the write in one call.
 */
#include "moxam2xxxdo.h"

#include "moxadescriptions_p.h"
#include "moxamoduleio_p.h"
#include "mxio.h"

namespace moxa {

MoxaM2xxxDO::MoxaM2xxxDO(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack,
                         bool readBackPending)
    : MoxaModule(slot, connection, moduleType, rack), m_readBackPending(readBackPending)
{
    moduleio::traceInit("moxa::MoxaM2xxxDO::MoxaM2xxxDO", slot, moduleType, description());
    // The present state of every channel is the starting point of the caches.
    int count = 0;
    quint32 bits = 0;
    // The read already depends on m_readBackPending, which the initialiser list has set by now.
    const bool read = readDIO(bits, count, 0);
    // Seeds the write cache with the states just read, and only after a good read: otherwise bits
    // that never came from the module would stand as its outputs. The count is the one the read
    // filled in. The last argument is true here and false in cacheDO(), where the values come from
    // the caller.
    if (read)
        setWriteCache(bits, 0, count, true);
}

quint16 MoxaM2xxxDO::moduleType()
{
    return MoxaModule::moduleType();
}

int MoxaM2xxxDO::nbrChannels()
{
    return MoxaModule::nbrChannels();
}

bool MoxaM2xxxDO::inUse()
{
    return MoxaModule::inUse();
}

bool MoxaM2xxxDO::setInUse(int first, int count, bool inUse)
{
    return MoxaModule::setInUse(first, count, inUse);
}

bool MoxaM2xxxDO::setInUse(quint32 mask, bool inUse)
{
    return MoxaModule::setInUse(mask, inUse);
}

QString MoxaM2xxxDO::description()
{
    return descriptions::digitalOutput(MoxaModule::moduleType());
}

QString MoxaM2xxxDO::shortName()
{
    return QStringLiteral("DO%1").arg(MoxaModule::nbrChannels());
}

bool MoxaM2xxxDO::readDIO(quint32& bits, int& count, int first)
{
    return moduleio::readDigital(*this, bits, count, first, &E42_DO_Reads, QStringLiteral("E42_DO_Reads"),
                                 m_readBackPending);
}

bool MoxaM2xxxDO::dataDIO(quint32& bits, int& count, int first)
{
    return moduleio::dataDigital(*this, bits, count, first);
}

bool MoxaM2xxxDO::writeDO(quint32& bits, int& first, int count)
{
    return moduleio::writeDigital(*this, bits, first, count);
}

bool MoxaM2xxxDO::cacheDO(quint32& bits, int& first, int count)
{
    // Nothing is sent here; the new values wait for flush().
    return setWriteCache(bits, first, count, false);
}

bool MoxaM2xxxDO::poll()
{
    return moduleio::pollDigital(*this, &E42_DO_Reads, QStringLiteral("E42_DO_Reads"), m_readBackPending);
}

bool MoxaM2xxxDO::flush()
{
    return moduleio::flushDigital(*this);
}

MoxaStatus::MoxaStatusEnum MoxaM2xxxDO::status(int channel)
{
    if (channel < 0 || channel >= MoxaModule::nbrChannels())
        return MoxaStatus::StatusInvalid;
    return MoxaModule::status();
}

} // namespace moxa
