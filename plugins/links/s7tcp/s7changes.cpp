#include "s7changes_p.h"

#include "s7trace_p.h"

#include "plugininterface.h"

namespace tarl {

namespace {

bool same(const QVariant& a, const QVariant& b)
{
    if (a.type() == b.type())
        return a == b;
    // A stored value may come back as another type of the same value (text from the
    // database, a number from the code).
    return a.isValid() && b.isValid() && a.toString() == b.toString();
}

int publishRun(Publication* publication, const TarnVArray& values, int first, int last,
               const QVariant& source)
{
    TarnVArray run;
    for (int k = first; k <= last; ++k)
        run.append(values.at(k));
    S7TRACE("tarl::BridgePublication::UpdateChanges")
        << QStringLiteral("updating '%1' from index %2 for size %3")
               .arg(publication->getName())
               .arg(first)
               .arg(run.size());
    publication->Update(run, first, source);
    return run.size();
}

} // namespace

int S7UpdateChanges(Publication* publication, const TarnVArray& values, int index, QVariant source, int mode)
{
    if (!publication || index < 0)
        return 0;
    const int count = qMin(int(values.size()), publication->getCount() - index);
    if (count <= 0)
        return 0;
    TarnVArray stored;
    publication->RequestData(stored, index, count);
    // Indices of the publication, so the runs are published where they lie.
    TarnVArray shifted;
    shifted.resize(index + count);
    QVector<bool> changed(count, false);
    for (int k = 0; k < count; ++k) {
        shifted[index + k] = values.at(k);
        changed[k] = k >= stored.size() || !same(stored.at(k), values.at(k));
    }
    if (source.isNull() && publication->getInterface() && changed.contains(true))
        source = publication->getInterface()->GetLocalPluginName();
    int total = 0;
    if (mode == 3) {
        for (int k = 0; k < count; ++k) {
            if (!changed[k])
                continue;
            int end = k;
            while (end + 1 < count && changed[end + 1])
                ++end;
            total += publishRun(publication, shifted, index + k, index + end, source);
            k = end;
        }
        return total;
    }
    int first = -1;
    int last = -1;
    for (int k = 0; k < count; ++k) {
        if (changed[k]) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    return first < 0 ? 0 : publishRun(publication, shifted, index + first, index + last, source);
}

int S7UpdateChanges(Publication* publication, const QVariant& value, QVariant source)
{
    TarnVArray values;
    values.append(value);
    return S7UpdateChanges(publication, values, 0, source, 2);
}

} // namespace tarl
