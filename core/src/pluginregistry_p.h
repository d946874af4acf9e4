#pragma once

// The plug-in table itself, for the core's own classes. Lock order: see plugininterface.h.

#include "tarntypes.h"

#include <QMap>
#include <QReadWriteLock>

namespace tarl {

class PluginInterface;

namespace detail {

// Recursive; every user takes it for writing.
QReadWriteLock& pluginTableLock();
// Guarded by pluginTableLock; ascending PLUGINID is registration order.
QMap<PLUGINID, PluginInterface*>& pluginTable();

// The end of a plug-in thread's event loop, told by the thread itself (PluginInterface::run).
// A plug-in's Unload withdraws its publications, and each withdrawal posts a notice to the
// other plug-ins; Qt 5 may wake the event dispatcher of a thread that is deleting it at that
// moment. So while UnLoadAllPlugins ends several plug-ins at once, a thread whose loop has
// returned waits here until every other one of them has left its loop as well.
void eventLoopStarts(PluginInterface* plugin);
void eventLoopEnded(PluginInterface* plugin);
// The plug-in object goes: its thread waits no longer, and it is no longer waited for nor
// remembered.
void forgetEventLoop(PluginInterface* plugin);

// Holds the table lock over a registration (RegisterPlugin takes it again inside). A plug-in
// that unloads another while it is introduced to the newcomer cannot have that one's thread
// waited for under the lock (its Unload needs the lock); it is waited for once this is gone.
class RegistrationLock {
public:
    RegistrationLock();
    ~RegistrationLock();
    RegistrationLock(const RegistrationLock&) = delete;
    RegistrationLock& operator=(const RegistrationLock&) = delete;
};

} // namespace detail
} // namespace tarl
