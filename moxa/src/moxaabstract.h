#pragma once

#include "moxastatus.h"

#include <QString>

namespace moxa {

// The interface of every module class of a rack slot. An operation a module does not support
// keeps the body given here and fails (or, for poll and flush, succeeds without I/O).
class TARNMOXAE4200_EXPORT MoxaAbstract {
public:
    virtual ~MoxaAbstract() = default;

    virtual quint16 moduleType() { return 0; }
    virtual int nbrChannels() { return 0; }
    virtual bool inUse() { return false; }
    virtual bool setInUse(int /*first*/, int /*count*/, bool /*inUse*/) { return false; }
    virtual bool setInUse(quint32 /*mask*/, bool /*inUse*/) { return false; }
    virtual QString description() { return QString(); }
    virtual QString shortName() { return QString(); }
    virtual bool isCPU() { return false; }
    virtual bool isDI() { return false; }
    virtual bool isDO() { return false; }
    virtual bool readDIO(quint32& /*bits*/, int& /*count*/, int /*first*/) { return false; }
    virtual bool dataDIO(quint32& /*bits*/, int& /*count*/, int /*first*/) { return false; }
    virtual bool writeDO(quint32& /*bits*/, int& /*first*/, int /*count*/) { return false; }
    virtual bool cacheDO(quint32& /*bits*/, int& /*first*/, int /*count*/) { return false; }
    virtual bool isAI() { return false; }
    virtual bool isAO() { return false; }
    virtual bool isAS() { return false; }
    virtual bool isOpen(int /*channel*/) { return true; }
    virtual bool readAIO(double* /*values*/, int& /*count*/, int /*first*/) { return false; }
    virtual bool dataAIO(double* /*values*/, int& /*count*/, int /*first*/) { return false; }
    virtual bool writeAO(const double* /*values*/, int /*first*/, int /*count*/) { return false; }
    virtual bool cacheAO(const double* /*values*/, int /*first*/, int /*count*/) { return false; }
    virtual bool poll() { return true; }
    virtual bool flush() { return true; }

    MoxaStatus::MoxaStatusEnum status(int channel)
    {
        return channel >= 0 && channel < nbrChannels() ? MoxaStatus::StatusOK : MoxaStatus::StatusInvalid;
    }
};

} // namespace moxa
