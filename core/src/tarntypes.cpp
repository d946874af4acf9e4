#include "tarntypes.h"

#include <QMutex>

namespace tarl {

TARNID GetEntryId()
{
    static QMutex mutex;
    static TARNID counter = 1;
    QMutexLocker locker(&mutex);
    return counter++;
}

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
