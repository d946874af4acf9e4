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
