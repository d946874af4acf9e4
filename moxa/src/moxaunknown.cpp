/*
 * Answers queries from the type and channel count held by MoxaModule; the description is looked up
 * by type.
 */
#include "moxaunknown.h"

#include "moxadescriptions_p.h"
#include "moxamoduleio_p.h"

namespace moxa {

MoxaUnknown::MoxaUnknown(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack)
    : MoxaModule(slot, connection, moduleType, rack)
{
    // Inside the constructor, description() resolves to this class's version, which needs only the
    // base, already built by then.
    moduleio::traceInit("moxa::MoxaUnknown::MoxaUnknown", slot, moduleType, description());
}

quint16 MoxaUnknown::moduleType()
{
    return MoxaModule::moduleType();
}

int MoxaUnknown::nbrChannels()
{
    return MoxaModule::nbrChannels();
}

QString MoxaUnknown::description()
{
    return descriptions::other(MoxaModule::moduleType());
}

QString MoxaUnknown::shortName()
{
    return QStringLiteral("???%1").arg(MoxaModule::nbrChannels());
}

MoxaStatus::MoxaStatusEnum MoxaUnknown::status(int channel)
{
    // With 0 channels even channel 0 is invalid; a channel in range shares the module's status.
    if (channel < 0 || channel >= MoxaModule::nbrChannels())
        return MoxaStatus::StatusInvalid;
    return MoxaModule::status();
}

} // namespace moxa
