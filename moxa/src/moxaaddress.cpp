#include "moxaaddress.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <tuple>

namespace moxa {

MoxaAddress::MoxaAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return;
    const int rack = part(parts.at(0));
    m_rack = rack > 0 ? rack - 1 : rack;
    m_slot = part(parts.at(1));
    m_channel = part(parts.at(2));
}

int MoxaAddress::part(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        return value;
    // A number that is no int (a fraction, or one no int holds) names no rack, slot or channel:
    // read as 0 it would be another (the first) one. Text that is no number counts as 0.
    const double number = text.toDouble(&ok);
    if (ok)
        return std::isnan(number) ? 0 : -1;
    // Qt reports a number beyond the doubles (or below the smallest one) as none: it is a number
    // all the same, and names no rack, slot or channel.
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    return decimal.match(text).hasMatch() ? -1 : 0;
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
