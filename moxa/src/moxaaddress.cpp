#include "moxaaddress.h"

#include <QStringList>

#include <tuple>

namespace moxa {

MoxaAddress::MoxaAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return;
    // A part that is no number counts as 0.
    const int rack = parts.at(0).toInt(nullptr, 10);
    m_rack = rack > 0 ? rack - 1 : rack;
    m_slot = parts.at(1).toInt(nullptr, 10);
    m_channel = parts.at(2).toInt(nullptr, 10);
}

void MoxaAddress::toTriple(int& rack, int& slot, int& channel) const
{
    rack = m_rack;
    slot = m_slot;
    channel = m_channel;
}

QString MoxaAddress::toString() const
{
    return QStringLiteral("%1:%2:%3").arg(m_rack >= 0 ? m_rack + 1 : m_rack).arg(m_slot).arg(m_channel);
}

bool MoxaAddress::operator<(const MoxaAddress& other) const
{
    return std::tie(m_rack, m_slot, m_channel) < std::tie(other.m_rack, other.m_slot, other.m_channel);
}

bool MoxaAddress::operator==(const MoxaAddress& other) const
{
    return m_rack == other.m_rack && m_slot == other.m_slot && m_channel == other.m_channel;
}

} // namespace moxa
