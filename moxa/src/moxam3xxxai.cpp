/*
 * Serves an analog input module through the abstract module interface, with its state held in the
 * MoxaModule base. readAIO() and poll() ask the rack and fill the read cache; dataAIO() and
 * isOpen() answer from that cache and are as old as the last read. The constructor makes the first
 * read itself and ignores its result: if it fails, dataAIO() returns false until a later read
 * succeeds.
 */
#include "moxam3xxxai.h"

#include "moxadescriptions_p.h"
#include "moxamoduleio_p.h"
#include "mxio.h"

namespace moxa {

MoxaM3xxxAI::MoxaM3xxxAI(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack)
    : MoxaModule(slot, connection, moduleType, rack)
{
    moduleio::traceInit("moxa::MoxaM3xxxAI::MoxaM3xxxAI", slot, moduleType, description());
    // The present state of every channel is the starting point of the caches.
    int count = 0;
    double values[kMaxChannels] = {};
    readAIO(values, count, 0);
}

quint16 MoxaM3xxxAI::moduleType()
{
    // The qualifier is needed: a plain moduleType() would find this override and recurse without
    // end.
    return MoxaModule::moduleType();
}

int MoxaM3xxxAI::nbrChannels()
{
    return MoxaModule::nbrChannels();
}

bool MoxaM3xxxAI::inUse()
{
    return MoxaModule::inUse();
}

bool MoxaM3xxxAI::setInUse(int first, int count, bool inUse)
{
    return MoxaModule::setInUse(first, count, inUse);
}

bool MoxaM3xxxAI::setInUse(quint32 mask, bool inUse)
{
    return MoxaModule::setInUse(mask, inUse);
}

QString MoxaM3xxxAI::description()
{
    return descriptions::analogInput(MoxaModule::moduleType());
}

QString MoxaM3xxxAI::shortName()
{
    return QStringLiteral("AI%1").arg(MoxaModule::nbrChannels());
}

bool MoxaM3xxxAI::isOpen(int channel)
{
    return MoxaModule::isOpen(channel);
}

bool MoxaM3xxxAI::readAIO(double* values, int& count, int first)
{
    return moduleio::readAnalog(*this, values, count, first, &E42_AI_Reads, QStringLiteral("E42_AI_Reads"),
                                false, true);
}

bool MoxaM3xxxAI::dataAIO(double* values, int& count, int first)
{
    return moduleio::dataAnalog(*this, values, count, first);
}

bool MoxaM3xxxAI::poll()
{
    // With channels 2 and 5 in use, one call reads 4 channels from 2; with none in use it returns
    // true without a call.
    return moduleio::pollAnalog(*this, &E42_AI_Reads, QStringLiteral("E42_AI_Reads"), false, true);
}

MoxaStatus::MoxaStatusEnum MoxaM3xxxAI::status(int channel)
{
    // Tested before isOpen(), which answers true for a channel the module lacks and would turn
    // StatusInvalid into StatusOpenLoop.
    if (channel < 0 || channel >= MoxaModule::nbrChannels())
        return MoxaStatus::StatusInvalid;
    if (isOpen(channel))
        return MoxaStatus::StatusOpenLoop;
    return MoxaModule::status();
}

} // namespace moxa
