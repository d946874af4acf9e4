#include "moxamodule.h"

#include "moxatrace_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace moxa {

namespace {

// Ones in the low `count` bits, without shifting by the word's width.
quint32 lowOnes(int count)
{
    if (count <= 0)
        return 0;
    if (count >= 32)
        return 0xFFFFFFFFu;
    return 0xFFFFFFFFu >> (32 - count);
}

quint32 shiftedLeft(quint32 bits, int by)
{
    return by < 0 || by >= 32 ? 0 : bits << by;
}

quint32 shiftedRight(quint32 bits, int by)
{
    return by < 0 || by >= 32 ? 0 : bits >> by;
}

} // namespace

bool MoxaModule::allFinite(const double* values, int count)
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

MoxaModule::MoxaModule(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack)
    : MoxaAddress(rack, slot, nbrChannels(moduleType)), m_connection(connection), m_moduleType(moduleType)
{
}

int MoxaModule::nbrChannels(quint16 moduleType)
{
    switch (moduleType) {
    case 0x4010:
    case 0x4020:
    case 0x4021:
    case 0x4200:
        return 1;
    default:
        break;
    }
    const int digit = (moduleType >> 8) & 0xF;
    if (digit == 6)
        return 16;
    if (digit == 3)
        return 32;
    return digit;
}

bool MoxaModule::isCPU() const
{
    return m_moduleType == 0x4010 || m_moduleType == 0x4020 || m_moduleType == 0x4021 ||
           m_moduleType == 0x4200;
}

bool MoxaModule::inUse(int& count, int& first) const
{
    if (m_lastInUse < m_firstInUse)
        return false;
    count = m_lastInUse - m_firstInUse + 1;
    first = m_firstInUse;
    return true;
}

quint32 MoxaModule::bitMask(int count, int first) const
{
    if (count == 0)
        count = nbrChannels();
    return shiftedLeft(lowOnes(count), first);
}

bool MoxaModule::setInUse(int first, int count, bool inUse)
{
    // Channels beyond the module would shift out of the mask and mark nothing, reported as done.
    if (!normalise(first, count))
        return false;
    return setInUse(bitMask(count, first), inUse);
}

bool MoxaModule::setInUse(quint32 mask, bool inUse)
{
    const int channels = std::min(nbrChannels(), int(kMaxChannels));
    if (mask & ~lowOnes(channels))
        return false;
    if (inUse)
        m_inUseMask |= mask;
    else
        m_inUseMask &= ~mask;
    // One range from the lowest to the highest channel in use: a poll reads it in one call, and
    // channels after a gap are not left out.
    m_firstInUse = channels;
    m_lastInUse = channels - 1;
    for (int c = 0; c < channels; ++c) {
        if (m_inUseMask & (1u << c)) {
            m_firstInUse = c;
            break;
        }
    }
    if (m_inUseMask == 0) {
        m_lastInUse = m_firstInUse - 1;
    }
    else {
        for (int c = channels - 1; c >= 0; --c) {
            if (m_inUseMask & (1u << c)) {
                m_lastInUse = c;
                break;
            }
        }
    }
    MOXA_TRACE("moxa::MoxaModule::setInUse", QStringLiteral("Channels in use: %1, first: %2, last: %3")
                                                 .arg(m_inUseMask, channels, 2, QLatin1Char('0'))
                                                 .arg(m_firstInUse)
                                                 .arg(m_lastInUse));
    return true;
}

bool MoxaModule::normalise(int first, int& count) const
{
    if (count == 0)
        count = nbrChannels();
    // Compared without adding: a first channel near the end of the int range would wrap the sum
    // below the channel count and reach memory beyond the caches.
    const int channels = std::min(nbrChannels(), int(kMaxChannels));
    return first >= 0 && count >= 0 && count <= channels && first <= channels - count;
}

bool MoxaModule::setWriteCache(quint32 bits, int first, int count, bool keepClean)
{
    if (!normalise(first, count))
        return false;
    if (count == 0)
        return true;
    const quint32 mask = shiftedLeft(lowOnes(count), first);
    m_writeBits = (m_writeBits & ~mask) | (shiftedLeft(bits, first) & mask);
    m_writeKnown |= mask;
    if (!keepClean) {
        m_writeOwned |= mask;
        m_dirtyFirst = std::min(m_dirtyFirst, first);
        m_dirtyLast = std::max(m_dirtyLast, first + count - 1);
    }
    return true;
}

bool MoxaModule::setWriteCache(const double* values, int first, int count, bool keepClean)
{
    if (!values || !normalise(first, count))
        return false;
    if (count == 0)
        return true;
    // The rack refuses an output that is no number; left pending, it would fail every later flush
    // of the module and hold back the good outputs written with it.
    if (!keepClean && !allFinite(values, count))
        return false;
    std::copy(values, values + count, m_writeValues + first);
    m_writeKnown |= shiftedLeft(lowOnes(count), first);
    if (!keepClean) {
        m_writeOwned |= shiftedLeft(lowOnes(count), first);
        m_dirtyFirst = std::min(m_dirtyFirst, first);
        m_dirtyLast = std::max(m_dirtyLast, first + count - 1);
    }
    return true;
}

bool MoxaModule::writeCache(quint32& bits, int& first, int& count) const
{
    if (m_dirtyLast < m_dirtyFirst)
        return false;
    first = m_dirtyFirst;
    count = m_dirtyLast - m_dirtyFirst + 1;
    bits = shiftedRight(m_writeBits, first) & lowOnes(count);
    return true;
}

bool MoxaModule::writeCache(double* values, int& first, int& count) const
{
    if (m_dirtyLast < m_dirtyFirst || !values)
        return false;
    first = m_dirtyFirst;
    count = m_dirtyLast - m_dirtyFirst + 1;
    std::copy(m_writeValues + first, m_writeValues + first + count, values);
    return true;
}

void MoxaModule::shrinkPending(int first, int count)
{
    if (m_dirtyLast < m_dirtyFirst || count <= 0)
        return;
    const int last = first + count - 1;
    if (first <= m_dirtyFirst && last >= m_dirtyLast) {
        m_dirtyFirst = kMaxChannels;
        m_dirtyLast = -1;
    }
    else if (first <= m_dirtyFirst && last >= m_dirtyFirst) {
        // The boundary channel stays pending and is written once more by the next flush.
        m_dirtyFirst = std::max(m_dirtyFirst, last);
    }
    else if (first > m_dirtyFirst && first <= m_dirtyLast && last >= m_dirtyLast) {
        m_dirtyLast = std::min(m_dirtyLast, first);
    }
}

void MoxaModule::adoptReadOutputs(int first, int count)
{
    if (!normalise(first, count))
        return;
    const quint32 unknown = shiftedLeft(lowOnes(count), first) & m_readMask & ~m_writeKnown;
    if (unknown == 0)
        return;
    m_writeBits = (m_writeBits & ~unknown) | (m_readBits & unknown);
    for (int c = 0; c < kMaxChannels; ++c) {
        if (unknown & (1u << c))
            m_writeValues[c] = m_readValues[c];
    }
    m_writeKnown |= unknown;
}

bool MoxaModule::updateWriteCache(quint32 bits, int first, int count)
{
    if (!setWriteCache(bits, first, count, true))
        return false;
    m_writeOwned |= shiftedLeft(lowOnes(count == 0 ? nbrChannels() : count), first);
    shrinkPending(first, count == 0 ? nbrChannels() : count);
    return true;
}

bool MoxaModule::updateWriteCache(const double* values, int first, int count)
{
    if (!setWriteCache(values, first, count, true))
        return false;
    m_writeOwned |= shiftedLeft(lowOnes(count == 0 ? nbrChannels() : count), first);
    shrinkPending(first, count == 0 ? nbrChannels() : count);
    return true;
}

bool MoxaModule::setReadCache(quint32 bits, int count, int first)
{
    if (!normalise(first, count))
        return false;
    const quint32 mask = shiftedLeft(lowOnes(count), first);
    m_readBits = (m_readBits & ~mask) | (shiftedLeft(bits, first) & mask);
    m_readMask |= mask;
    return true;
}

bool MoxaModule::setReadCache(const double* values, int count, int first)
{
    if (!values || !normalise(first, count))
        return false;
    std::copy(values, values + count, m_readValues + first);
    m_readMask |= shiftedLeft(lowOnes(count), first);
    return true;
}

void MoxaModule::markRead(int first, int count)
{
    if (normalise(first, count))
        m_readMask |= shiftedLeft(lowOnes(count), first);
}

bool MoxaModule::wasRead(int first, int count) const
{
    // A module whose every read failed (one that timed out while its rack was scanned) has
    // nothing in its caches: their zeros would pass for outputs switched off, or inputs at 0.
    const quint32 mask = shiftedLeft(lowOnes(count), first);
    return (m_readMask & mask) == mask;
}

bool MoxaModule::readCache(quint32& bits, int count, int first) const
{
    if (!normalise(first, count) || !wasRead(first, count))
        return false;
    bits = shiftedRight(m_readBits, first) & lowOnes(count);
    return true;
}

bool MoxaModule::readCache(double* values, int count, int first) const
{
    if (!values || !normalise(first, count) || !wasRead(first, count))
        return false;
    std::copy(m_readValues + first, m_readValues + first + count, values);
    return true;
}

bool MoxaModule::isOpen(int channel) const
{
    if (channel < 0 || channel >= std::min(nbrChannels(), int(kMaxChannels)))
        return true;
    const double value = m_readValues[channel];
    // A reading that is no number carries no signal, as an open input does; reported as a value
    // it would reach a control loop with the status of a good one.
    if (!std::isfinite(value))
        return true;
    // Truncated to an integer; finite values no integer can hold are no open-wire marker.
    if (value >= 2147483648.0 || value <= -2147483649.0)
        return false;
    return (static_cast<qint32>(value) & 0xFFFF) == 0x8000;
}

} // namespace moxa
