#pragma once

// A value that carries its own recursive reader/writer lock. It is only ever handed out
// as a copy, so no caller can read it outside the lock.

#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

namespace tarl {

template <typename T> class DRWLock {
public:
    DRWLock() : rwLock(QReadWriteLock::Recursive), value() {}
    explicit DRWLock(const T& initial) : rwLock(QReadWriteLock::Recursive), value(initial) {}

    T get() const
    {
        QReadLocker locker(&rwLock);
        return value;
    }

    T set(const T& newValue)
    {
        QWriteLocker locker(&rwLock);
        value = newValue;
        return newValue;
    }

private:
    Q_DISABLE_COPY(DRWLock)
    mutable QReadWriteLock rwLock;
    T value;
};

} // namespace tarl
