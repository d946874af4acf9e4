#include "tarntypes.h"

#include <QDebug>
#include <QMutex>
#include <QSet>

#include <limits>

namespace tarl {

namespace {
constexpr qint64 kLargestEntryId = std::numeric_limits<TARNID>::max();

struct EntryIds {
    QMutex mutex;
    // Counts every identifier tried, so it never wraps; past kLargestEntryId it goes round the
    // identifiers again.
    qint64 next = 1;
    // The identifiers handed out and not given back.
    QSet<TARNID> held;
    bool roundSaid = false;
};

EntryIds& entryIds()
{
    // Never destroyed: publications may go after this library's statics at exit.
    static EntryIds* ids = new EntryIds;
    return *ids;
}
} // namespace

TARNID GetEntryId()
{
    EntryIds& ids = entryIds();
    QMutexLocker locker(&ids.mutex);
    for (;;) {
        const qint64 n = ids.next++;
        const TARNID id = TARNID(n <= kLargestEntryId ? n : (n - 1) % kLargestEntryId + 1);
        if (ids.held.contains(id))
            continue;
        if (n > kLargestEntryId && !ids.roundSaid) {
            ids.roundSaid = true;
            qWarning() << "tarl::GetEntryId: every entry identifier has been handed out; those no"
                       << "publication holds are handed out again";
        }
        ids.held.insert(id);
        return id;
    }
}

void ReleaseEntryId(TARNID id)
{
    EntryIds& ids = entryIds();
    QMutexLocker locker(&ids.mutex);
    ids.held.remove(id);
}

namespace detail {
void SetEntryIdCounter(qint64 next)
{
    EntryIds& ids = entryIds();
    QMutexLocker locker(&ids.mutex);
    ids.next = qMax<qint64>(1, next);
}
} // namespace detail

void RegisterTarnMetaTypes()
{
    // Typedef spellings first, so that "PLUGINID" and "TARNID" name the int type.
    qRegisterMetaType<PLUGINID>("PLUGINID");
    qRegisterMetaType<TARNID>("TARNID");
    qRegisterMetaType<PLUGINID>("tarl::PLUGINID");
    qRegisterMetaType<TARNID>("tarl::TARNID");
    qRegisterMetaType<TarnVArray>("TarnVArray");
    qRegisterMetaType<TarnVArray>("tarl::TarnVArray");
    qRegisterMetaType<TarnStringArray>("TarnStringArray");
    qRegisterMetaType<TarnStringArray>("tarl::TarnStringArray");
    qRegisterMetaType<UserDataProperty>("UserDataProperty");
    qRegisterMetaType<UserDataProperty>("tarl::UserDataProperty");
    qRegisterMetaType<bool>("bool");
    qRegisterMetaType<QVariant>("QVariant");
}

namespace {
// Library initialiser: the types are known before the first plug-in object exists.
struct MetaTypeInit {
    MetaTypeInit() { RegisterTarnMetaTypes(); }
} metaTypeInit;
} // namespace

} // namespace tarl
