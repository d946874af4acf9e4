#pragma once

// Registration and unloading of plug-in objects: the process-wide table of loaded plug-ins.

#include "tarntypes.h"

#include <QList>

namespace tarl {

class PluginInterface;

// Sets instance and database name, hands out the next PLUGINID (never reused), enters the
// plug-in in the table, introduces it to every registered plug-in and lets it run Load in
// its own thread. Returns without waiting for Load. Returns -1 when a plug-in unloaded the
// newcomer while it was introduced: it has run no Load, and its identifier is gone.
TARNCORE_EXPORT PLUGINID RegisterPlugin(PluginInterface* plugin, QString instanceName, QString databaseName);

// Tells every plug-in, takes the plug-in out of the table, declares its publications invalid,
// releases it in the calling thread, lets it run Unload in its thread and stops the thread
// (30 x 50 ms, then an exit of its event loop and a wait of at most 30 s, after which a
// plug-in that did not stop is logged and left alive). Always true.
TARNCORE_EXPORT bool UnLoadPlugin(PLUGINID pluginId);

// Unloads every registered plug-in, the last registered first, with one shared wait for all
// of their threads. Used at shut-down.
TARNCORE_EXPORT void UnLoadAllPlugins();

TARNCORE_EXPORT bool IsPluginRegistered(PLUGINID pluginId);
TARNCORE_EXPORT QList<PLUGINID> RegisteredPluginIds();
// The registered plug-in of that identifier, or null. Only valid while it stays registered.
TARNCORE_EXPORT PluginInterface* RegisteredPlugin(PLUGINID pluginId);

} // namespace tarl
