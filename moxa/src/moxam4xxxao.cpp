/*
 * Drives an analog output module either directly or through a cache. writeAO() goes to the rack at
 * once, while cacheAO() only marks values pending until flush() sends them. Reads fill a separate
 * read cache, which dataAIO() serves. The constructor's read also seeds the write cache, so that
 * channels nobody has set yet hold the module's real state.
 */
#include "moxam4xxxao.h"

#include "moxadescriptions_p.h"
#include "moxamoduleio_p.h"
#include "mxio.h"

namespace moxa {

MoxaM4xxxAO::MoxaM4xxxAO(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack,
                         bool readBackPending)
    : MoxaModule(slot, connection, moduleType, rack), m_readBackPending(readBackPending)
{
    moduleio::traceInit("moxa::MoxaM4xxxAO::MoxaM4xxxAO", slot, moduleType, description());
    // The present state of every channel is the starting point of the caches.
    int count = 0;
    double values[kMaxChannels] = {};
    const bool read = readAIO(values, count, 0);
    // Kept clean: the values become known but neither pending nor owned, so a flush does not write
    // them back.
    if (read)
        setWriteCache(values, 0, count, true);
}

quint16 MoxaM4xxxAO::moduleType()
{
    return MoxaModule::moduleType();
}

int MoxaM4xxxAO::nbrChannels()
{
    return MoxaModule::nbrChannels();
}

bool MoxaM4xxxAO::inUse()
{
    return MoxaModule::inUse();
}

bool MoxaM4xxxAO::setInUse(int first, int count, bool inUse)
{
    return MoxaModule::setInUse(first, count, inUse);
}

bool MoxaM4xxxAO::setInUse(quint32 mask, bool inUse)
{
    return MoxaModule::setInUse(mask, inUse);
}

QString MoxaM4xxxAO::description()
{
    return descriptions::analogOutput(MoxaModule::moduleType());
}

QString MoxaM4xxxAO::shortName()
{
    return QStringLiteral("AO%1").arg(MoxaModule::nbrChannels());
}

bool MoxaM4xxxAO::readAIO(double* values, int& count, int first)
{
    return moduleio::readAnalog(*this, values, count, first, &E42_AO_Reads, QStringLiteral("E42_AO_Reads"),
                                m_readBackPending, true);
}

bool MoxaM4xxxAO::dataAIO(double* values, int& count, int first)
{
    return moduleio::dataAnalog(*this, values, count, first);
}

bool MoxaM4xxxAO::writeAO(const double* values, int first, int count)
{
    // A successful write also trims the pending range: with 2..5 pending, writing 0..3 leaves
    // 3..5, the boundary channel going out once more.
    return moduleio::writeAnalog(*this, values, first, count);
}

bool MoxaM4xxxAO::cacheAO(const double* values, int first, int count)
{
    // Refuses values that are not finite. Caching channel 1 and then 4 makes 1..4 pending.
    return setWriteCache(values, first, count, false);
}

bool MoxaM4xxxAO::poll()
{
    return moduleio::pollAnalog(*this, &E42_AO_Reads, QStringLiteral("E42_AO_Reads"), m_readBackPending,
                                true);
}

bool MoxaM4xxxAO::flush()
{
    // Channels in the range that this object never cached or wrote are skipped: with 1..4 pending
    // and only 1 and 4 its own, two calls of one channel each go out. A failed write leaves its
    // channels pending.
    return moduleio::flushAnalog(*this);
}

MoxaStatus::MoxaStatusEnum MoxaM4xxxAO::status(int channel)
{
    if (channel < 0 || channel >= MoxaModule::nbrChannels())
        return MoxaStatus::StatusInvalid;
    if (isOpen(channel))
        return MoxaStatus::StatusOpenLoop;
    return MoxaModule::status();
}

} // namespace moxa
