#pragma once

#include "moxa_global.h"

#include <QString>

namespace moxa {

// A channel address rack:slot:channel, 0-based inside; in text the rack counts from 1. Slot 0 is
// the rack's CPU. Valid when no part is negative.
class TARNMOXAE4200_EXPORT MoxaAddress {
public:
    MoxaAddress() = default;
    MoxaAddress(int rack, int slot, int channel) : m_rack(rack), m_slot(slot), m_channel(channel) {}
    explicit MoxaAddress(const QString& text);

    int rack() const { return m_rack; }
    int slot() const { return m_slot; }
    int channel() const { return m_channel; }
    void setRack(int rack) { m_rack = rack; }
    void setSlot(int slot) { m_slot = slot; }
    void setChannel(int channel) { m_channel = channel; }

    bool isValid() const { return m_rack >= 0 && m_slot >= 0 && m_channel >= 0; }
    bool sameModule(const MoxaAddress& other) const
    {
        return m_rack == other.m_rack && m_slot == other.m_slot;
    }
    void toTriple(int& rack, int& slot, int& channel) const;
    QString toString() const;

    // Ordered by rack, then slot, then channel.
    bool operator<(const MoxaAddress& other) const;
    bool operator==(const MoxaAddress& other) const;
    bool operator!=(const MoxaAddress& other) const { return !(*this == other); }

private:
    // One part of the text form; a number that is no int gives -1.
    static int part(const QString& text);

    int m_rack = -1;
    int m_slot = -1;
    int m_channel = -1;
};

} // namespace moxa
