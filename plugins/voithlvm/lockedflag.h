#pragma once

// A flag handed between the poll timer, the receive path and the command sequencer of the
// LVM link: written under its write lock, read under its read lock.

#include <QReadWriteLock>

namespace tarl {

class LockedFlag {
public:
    explicit LockedFlag(bool start = false, QReadWriteLock::RecursionMode mode = QReadWriteLock::NonRecursive)
        : value(start), lock(mode)
    {
    }

    void Set(bool on)
    {
        QWriteLocker locker(&lock);
        value = on;
    }
    bool Get() const
    {
        QReadLocker locker(&lock);
        return value;
    }

private:
    bool value;
    mutable QReadWriteLock lock;
};

} // namespace tarl
