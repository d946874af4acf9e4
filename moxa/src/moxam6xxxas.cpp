/*
 * Serves temperature input modules, RTD or thermocouple, through one class. The module type picks
 * the MXIO read function at each readAIO() or poll(), and the shared analog code makes the call
 * and fills the read cache. dataAIO() and isOpen() then work from that cache without asking the
 * rack.
 */
#include "moxam6xxxas.h"

#include "moxadescriptions_p.h"
#include "moxamoduleio_p.h"
#include "mxio.h"

namespace moxa {

MoxaM6xxxAS::MoxaM6xxxAS(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack)
    : MoxaModule(slot, connection, moduleType, rack)
{
    moduleio::traceInit("moxa::MoxaM6xxxAS::MoxaM6xxxAS", slot, moduleType, description());
    // The present state of every channel is the starting point of the caches.
    int count = 0;
    double values[kMaxChannels] = {};
    readAIO(values, count, 0);
}

quint16 MoxaM6xxxAS::moduleType()
{
    return MoxaModule::moduleType();
}

int MoxaM6xxxAS::nbrChannels()
{
    return MoxaModule::nbrChannels();
}

bool MoxaM6xxxAS::inUse()
{
    return MoxaModule::inUse();
}

bool MoxaM6xxxAS::setInUse(int first, int count, bool inUse)
{
    return MoxaModule::setInUse(first, count, inUse);
}

bool MoxaM6xxxAS::setInUse(quint32 mask, bool inUse)
{
    return MoxaModule::setInUse(mask, inUse);
}

QString MoxaM6xxxAS::description()
{
    return descriptions::specialInput(MoxaModule::moduleType());
}

QString MoxaM6xxxAS::shortName()
{
    // The second nibble of the type gives the number, 6 standing for 16: 0x6200 yields AS2 and
    // 0x6600 yields AS16.
    return QStringLiteral("AS%1").arg(MoxaModule::nbrChannels());
}

namespace {

AnalogRead readerOf(bool rtd, bool tc)
{
    // The tests ignore the channel nibble and cannot both hold: 0x6200 masks to 0x6000 for RTD,
    // 0x6201 to 0x6001 for thermocouples.
    if (rtd)
        return &E42_RTD_Reads;
    if (tc)
        return &E42_TC_Reads;
    // With a null reader, readAnalog() makes no MXIO call, marks the channels as read and leaves
    // the cached values as they were.
    return nullptr;
}

QString readName(bool rtd)
{
    return rtd ? QStringLiteral("E42_RTD_Reads") : QStringLiteral("E42_TC_Reads");
}

} // namespace

bool MoxaM6xxxAS::isOpen(int channel)
{
    return MoxaModule::isOpen(channel);
}

bool MoxaM6xxxAS::readAIO(double* values, int& count, int first)
{
    // The last argument keeps the read's result code out of the module status, unlike the plain
    // analog inputs and outputs.
    return moduleio::readAnalog(*this, values, count, first, readerOf(isRTD(), isTC()), readName(isRTD()),
                                false, false);
}

bool MoxaM6xxxAS::dataAIO(double* values, int& count, int first)
{
    return moduleio::dataAnalog(*this, values, count, first);
}

bool MoxaM6xxxAS::poll()
{
    return moduleio::pollAnalog(*this, readerOf(isRTD(), isTC()), readName(isRTD()), false, false);
}

MoxaStatus::MoxaStatusEnum MoxaM6xxxAS::status(int channel)
{
    // The range test must come first, since isOpen() is also true for channels the module does not
    // have.
    if (channel < 0 || channel >= MoxaModule::nbrChannels())
        return MoxaStatus::StatusInvalid;
    if (isOpen(channel))
        return MoxaStatus::StatusOpenLoop;
    return MoxaModule::status();
}

} // namespace moxa
