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

} // namespace detail
} // namespace tarl
