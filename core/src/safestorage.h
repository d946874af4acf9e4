#pragma once

// The locked value store of publications and static subscriptions: the position of a value
// in the array is its index in the publication, so storing at index 10 into an empty store
// leaves elements 0..9 invalid.
//
// Values come in and go out as TarnVArray, but are kept in a vector sized to what is
// stored: a TarnVArray holds 256 values inline (4 KiB) however few it holds, and a mounted
// table of single values keeps one store per row.

#include "tarntypes.h"

#include <QReadWriteLock>
#include <QVector>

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
        const int end = int(qMin<qint64>(qint64(index) + in.size(), MaxElements));
        growTo(end);
        const int n = qMax(0, end - index);
        QVariant* out = values.data() + index;
        for (int i = 0; i < n; ++i)
            out[i] = in.at(i);
        return before;
    }

    int store(int index, const QVariant& value)
    {
        QWriteLocker locker(&storeLock);
        const int before = values.size();
        if (index < 0 || index >= MaxElements)
            return before;
        growTo(index + 1);
        values[index] = value;
        return before;
    }

    // Replaces element 0 with value when test(element 0) holds, in one step with the test: a
    // value another thread stores there meanwhile is never replaced by what was meant for the
    // element it found. Returns whether it replaced.
    template <typename Test> bool replaceFirstIf(Test test, const QVariant& value)
    {
        QWriteLocker locker(&storeLock);
        if (values.isEmpty() || !test(values.at(0)))
            return false;
        values[0] = value;
        return true;
    }

    // Index and count both 0 hand out the whole array; otherwise at most count values from
    // index on, cut at the end of the array. A negative index hands out nothing.
    int read(int index, int count, TarnVArray& out)
    {
        QReadLocker locker(&storeLock);
        if (index == 0 && count == 0)
            return copyOut(0, values.size(), out);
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
        return copyOut(index, int(n), out);
    }

    int readAll(TarnVArray& out)
    {
        QReadLocker locker(&storeLock);
        return copyOut(0, values.size(), out);
    }

    int size()
    {
        QReadLocker locker(&storeLock);
        return values.size();
    }

    void clear()
    {
        QWriteLocker locker(&storeLock);
        // Gives the memory back (QVector::clear keeps its capacity).
        values = QVector<QVariant>();
    }

private:
    Q_DISABLE_COPY(SafeStorage)

    // Under the write lock. Grows to exactly size elements (new ones invalid): a store is
    // mostly written whole at one size, so room for growth would only be kept unused.
    void growTo(int size)
    {
        if (values.size() >= size)
            return;
        if (values.capacity() < size)
            values.reserve(size);
        values.resize(size);
    }

    // Under the read lock.
    int copyOut(int index, int n, TarnVArray& out) const
    {
        out.resize(n);
        const QVariant* in = values.constData() + index;
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
        return n;
    }

    QReadWriteLock storeLock;
    QVector<QVariant> values;
};

} // namespace tarl
