/*
 * Reads what the CPU of a rack can tell about it over MXIO. The constructor fetches firmware
 * revision, build date and slot amount in turn under the connection's lock, and the first failure
 * ends it, so the slot count stays 0. The rack then uses that count to ask for each slot's module
 * type.
 */
#include "moxae4200cpu.h"

#include "moxadescriptions_p.h"
#include "moxaethernet.h"
#include "moxamoduleio_p.h"
#include "moxatrace_p.h"
#include "mxio.h"

#include <QWriteLocker>

#include <algorithm>

namespace moxa {

MoxaE4200CPU::MoxaE4200CPU(MoxaEthernet* connection, quint16 moduleType, int rack)
    : MoxaModule(0, connection, moduleType, rack)
{
    if (!connection) {
        MOXA_TRACE("moxa::MoxaE4200CPU::MoxaE4200CPU", QStringLiteral("Invalid Ethernet connection.."));
        return;
    }
    moduleio::traceInit("moxa::MoxaE4200CPU::MoxaE4200CPU", 0, moduleType, description());
    QWriteLocker locker(&connection->lock());
    if (!connection->linkOK())
        return;
    const int32_t handle = connection->linkHandle();
    if (!connection->checkError(E42_ReadFirmwareRevision(handle, m_firmwareRevision),
                                QStringLiteral("E42_ReadFirmwareRevision")))
        return;
    if (!connection->checkError(E42_ReadFirmwareDate(handle, m_firmwareDate),
                                QStringLiteral("E42_ReadFirmwareDate")))
        return;
    quint16 amount = 0;
    // The amount read leaves out the CPU, hence the + 1. It is capped first: 16 gives 17 slots,
    // 300 gives 255 + 1 = 256, the most a one-byte slot number can reach.
    if (connection->checkError(E42_ReadSlotAmount(handle, &amount), QStringLiteral("E42_ReadSlotAmount")))
        m_nbrSlots = quint16(std::min(int(amount), kMaxSlots - 1) + 1);
    else
        m_nbrSlots = 0;
}

quint16 MoxaE4200CPU::moduleType()
{
    // The qualifier matters: a bare moduleType() would call this override again without end.
    return MoxaModule::moduleType();
}

QString MoxaE4200CPU::description()
{
    return descriptions::cpu();
}

MoxaStatus::MoxaStatusEnum MoxaE4200CPU::status(int channel)
{
    if (channel < 0 || channel >= 1)
        return MoxaStatus::StatusInvalid;
    return MoxaModule::status();
}

bool MoxaE4200CPU::readModuleType(int slot, quint16& type)
{
    MoxaEthernet* connection = MoxaModule::connection();
    if (!connection)
        return false;
    QWriteLocker locker(&connection->lock());
    // The range check comes before the cast to uint8_t, which would turn slot 256 into 0. On this
    // path type is left untouched.
    if (!connection->linkOK() || slot < 0 || slot >= kMaxSlots)
        return false;
    return connection->checkError(MXIO_GetModuleType(connection->linkHandle(), uint8_t(slot), &type),
                                  QStringLiteral("MXIO_GetModuleType"));
}

QString MoxaE4200CPU::firmwareInfo() const
{
    const QLatin1Char zero('0');
    // The date words hold their digits in hexadecimal: 0x2015 and 0x0312 print as 2015-03-12.
    return QStringLiteral("firmware revision: %1.%2.%3.%4, build date: %5-%6-%7")
        .arg(m_firmwareRevision[0])
        .arg(m_firmwareRevision[1])
        .arg(m_firmwareRevision[2])
        .arg(m_firmwareRevision[3])
        .arg(m_firmwareDate[1], 4, 16, zero)
        .arg(m_firmwareDate[0] >> 8, 2, 16, zero)
        .arg(m_firmwareDate[0] & 0xFF, 2, 16, zero);
}

} // namespace moxa
