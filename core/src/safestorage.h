#pragma once

// The locked value store of publications and static subscriptions: the position of a value
// in the array is its index in the publication, so storing at index 10 into an empty store
// leaves elements 0..9 invalid.

#include "tarntypes.h"

#include <QReadWriteLock>

namespace tarl {

class TARNCORE_EXPORT SafeStorage {
public:
    // A store never grows beyond this many elements: a single update (or a request from a
    // peer) with a huge index must not be able to allocate gigabytes. Values that would lie
    // at or beyond the limit are dropped; a write that begins there changes nothing.
    static constexpr int MaxElements = 1 << 20;

    SafeStorage() : storeLock(QReadWriteLock::NonRecursive) {}
    virtual ~SafeStorage()
    {
        QWriteLocker locker(&storeLock);
        values.clear();
    }

    // Writes the values from index on, growing the array when it is shorter; returns the
    // number of elements before the call. A negative index changes nothing.
    int store(int index, const TarnVArray& in)
    {
        QWriteLocker locker(&storeLock);
        const int before = values.size();
        if (index < 0 || index >= MaxElements)
            return before;
        const qint64 wanted = qint64(index) + in.size();
        // An update of the whole array (the common case) shares the caller's values instead of
        // copying them one by one.
        if (index == 0 && in.size() >= values.size() && wanted <= MaxElements) {
            values = in;
            return before;
        }
        const int end = int(qMin<qint64>(wanted, MaxElements));
        if (values.size() < end)
            values.resize(end);
        const int n = qMax(0, end - index);
        for (int i = 0; i < n; ++i)
            values[index + i] = in.at(i);
        return before;
    }

    int store(int index, const QVariant& value)
    {
        QWriteLocker locker(&storeLock);
        const int before = values.size();
        if (index < 0 || index >= MaxElements)
            return before;
        if (values.size() <= index)
            values.resize(index + 1);
        values[index] = value;
        return before;
    }

    // Index and count both 0 hand out the whole array; otherwise at most count values from
    // index on, cut at the end of the array. A negative index hands out nothing.
    int read(int index, int count, TarnVArray& out)
    {
        QReadLocker locker(&storeLock);
        if (index == 0 && count == 0) {
            out = values;
            return out.size();
        }
        if (index < 0) {
            out.clear();
            return 0;
        }
        const qint64 end = qMin<qint64>(qint64(index) + count, values.size());
        const qint64 n = qMin<qint64>(end - index, count);
        if (n <= 0) {
            out.clear();
            return 0;
        }
        out.resize(int(n));
        for (int i = 0; i < n; ++i)
            out[i] = values.at(index + i);
        return int(n);
    }

    int readAll(TarnVArray& out)
    {
        QReadLocker locker(&storeLock);
        out = values;
        return out.size();
    }

    int size()
    {
        QReadLocker locker(&storeLock);
        return values.size();
    }

    void clear()
    {
        QWriteLocker locker(&storeLock);
        values.clear();
    }

private:
    Q_DISABLE_COPY(SafeStorage)
    QReadWriteLock storeLock;
    TarnVArray values;
};

} // namespace tarl
