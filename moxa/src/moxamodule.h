#pragma once

#include "moxaaddress.h"
#include "moxastatus.h"

namespace moxa {

class MoxaEthernet;

// What every module class shares: its place (rack, slot, and its channel count in the place of
// the channel), the rack's connection, its type, and the caches a driver exchanges values with.
// The poll reads the in-use range into the read caches, the flush writes the pending range of
// the write caches; each is one contiguous channel range, so one MXIO call per module.
class TARNMOXAE4200_EXPORT MoxaModule : public MoxaAddress {
public:
    // Room for the largest module.
    static constexpr int kMaxChannels = 32;

    MoxaModule() = default;
    MoxaModule(quint8 slot, MoxaEthernet* connection, quint16 moduleType, int rack);

    MoxaEthernet* connection() const { return m_connection; }
    quint16 moduleType() const { return m_moduleType; }
    void setModuleType(quint16 type) { m_moduleType = type; }
    MoxaStatus::MoxaStatusEnum status() const { return m_status; }
    void setStatus(MoxaStatus::MoxaStatusEnum status) { m_status = status; }

    int nbrChannels() const { return nbrChannels(m_moduleType); }
    // The second nibble gives the channels: 6 stands for 16, 3 for 32. A CPU reports 1.
    static int nbrChannels(quint16 moduleType);

    bool inUse() const { return m_inUseMask != 0; }
    bool inUse(int& count, int& first) const;
    quint32 inUseMask() const { return m_inUseMask; }
    int firstInUse() const { return m_firstInUse; }
    int lastInUse() const { return m_lastInUse; }
    // Marks or clears channels; the in-use range then spans the lowest to the highest channel
    // in use. Refuses a mask with bits beyond the module's channels.
    bool setInUse(quint32 mask, bool inUse);
    bool setInUse(int first, int count, bool inUse);
    // `count` channels from `first`; 0 is the whole module.
    quint32 bitMask(int count, int first) const;

    bool isCPU() const;
    bool isDI() const { return (m_moduleType & 0xF000) == 0x1000; }
    bool isDO() const { return (m_moduleType & 0xF000) == 0x2000; }
    bool isAI() const { return (m_moduleType & 0xF000) == 0x3000; }
    bool isAO() const { return (m_moduleType & 0xF000) == 0x4000 && !isCPU(); }
    bool isAS() const { return (m_moduleType & 0xF000) == 0x6000; }
    bool isRTD() const { return (m_moduleType & 0xF0FF) == 0x6000; }
    bool isTC() const { return (m_moduleType & 0xF0FF) == 0x6001; }

    int dirtyFirst() const { return m_dirtyFirst; }
    int dirtyLast() const { return m_dirtyLast; }

    // Write caches: the channels first..first+count-1 (count 0: the whole module) take the
    // values; unless keepClean, the pending range grows to cover them.
    bool setWriteCache(quint32 bits, int first, int count, bool keepClean);
    bool setWriteCache(const double* values, int first, int count, bool keepClean);
    // Every one of count values is a finite number.
    static bool allFinite(const double* values, int count);
    // The pending range and its values; false when nothing is pending.
    bool writeCache(quint32& bits, int& first, int& count) const;
    bool writeCache(double* values, int& first, int& count) const;
    // Bit i set: channel i of the write caches holds what the output is, or is to be: read from
    // the module, cached by a driver or written.
    quint32 writeKnown() const { return m_writeKnown; }
    // Bit i set: this object has cached or written channel i itself. A channel only read may be
    // another party's output (a second array on the same rack): what was read of it is not fresh
    // enough to be written back.
    quint32 writeOwned() const { return m_writeOwned; }
    // After a read of an output module: channels of first..first+count-1 whose write cache holds
    // nothing known take the state read, so a flush over them keeps it.
    void adoptReadOutputs(int first, int count);
    // first..first+count-1 has been written without its values changing: nothing of it is pending.
    void clearPending(int first, int count) { shrinkPending(first, count); }
    // After a direct write of first..first+count-1: stores the values and shrinks the pending
    // range by what the write covered.
    bool updateWriteCache(quint32 bits, int first, int count);
    bool updateWriteCache(const double* values, int first, int count);

    // Read caches (note: count before first).
    bool setReadCache(quint32 bits, int count, int first);
    bool setReadCache(const double* values, int count, int first);
    bool readCache(quint32& bits, int count, int first) const;
    bool readCache(double* values, int count, int first) const;
    // The channels first..first+count-1 hold what the rack was asked for, as a read would have
    // left them (a read that makes no MXIO call).
    void markRead(int first, int count);

    // An analog input whose polled value carries 0x8000 in its low 16 bits, or is no finite
    // number, is open; so is any channel the module does not have.
    bool isOpen(int channel) const;

protected:
    // The channels first..first+count-1 exist (count 0 standing for the whole module from 0).
    bool normalise(int first, int& count) const;
    // Every channel of first..first+count-1 (count normalised) has been read at least once.
    bool wasRead(int first, int count) const;
    void shrinkPending(int first, int count);

    MoxaEthernet* m_connection = nullptr;
    quint16 m_moduleType = 0;
    MoxaStatus::MoxaStatusEnum m_status = MoxaStatus::StatusOK;
    quint32 m_inUseMask = 0;
    int m_firstInUse = kMaxChannels;
    int m_lastInUse = -1;
    int m_dirtyFirst = kMaxChannels;
    int m_dirtyLast = -1;
    quint32 m_writeBits = 0;
    quint32 m_writeKnown = 0;
    quint32 m_writeOwned = 0;
    quint32 m_readBits = 0;
    // Bit i set: channel i of the read caches holds a read, not the zero the caches start from.
    quint32 m_readMask = 0;
    double m_writeValues[kMaxChannels] = {};
    double m_readValues[kMaxChannels] = {};
};

} // namespace moxa
