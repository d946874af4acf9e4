#pragma once

// A value that carries its own reader/writer lock. It is only ever handed out as a copy, so
// no caller can read it outside the lock.
//
// The lock is held only while get or set copies the value, and no copy of the types kept
// here calls back into the object that holds it, so a thread never takes it twice: it is not
// recursive. That matters for memory, too: a recursive QReadWriteLock allocates its
// bookkeeping (two wait conditions and a table of readers) with every lock, several hundred
// bytes, where a plain one is a single pointer until threads actually contend for it.

#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

namespace tarl {

template <typename T> class DRWLock {
public:
    DRWLock() : rwLock(QReadWriteLock::NonRecursive), value() {}
    explicit DRWLock(const T& initial) : rwLock(QReadWriteLock::NonRecursive), value(initial) {}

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
