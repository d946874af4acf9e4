#pragma once

// The stored form of one plug-in to load: the file path, then groups in angle brackets -
// the instance name (default "null") and the database (default instance + "." + plug-in
// name + ".db"); further groups are ignored. Every loader reads entries through here.

#include "tarncore_global.h"

#include <QString>
#include <QStringList>

class QObject;

namespace tarl {

class PluginLoader;

struct TARNCORE_EXPORT PluginEntry {
    QString filePath;
    QStringList groups;
    QString instanceName;
    QString databaseName;
};

TARNCORE_EXPORT PluginEntry ParsePluginEntry(const QString& entry);

// The database group names a database server: driver, address, port, user, password and
// database joined by ":". No server driver exists here, so such entries are refused.
TARNCORE_EXPORT bool IsServerDatabaseName(const QString& databaseName);

// The entry as it may be logged or shown: the password of a server database is masked.
TARNCORE_EXPORT QString RedactedPluginEntry(const QString& entry);

// Reads the entry, loads its file and registers the plug-in; writes the folder of the file
// to settings "PlugPath", group "DefaultPath", key "PlugPath" and to *pluginFolder. Returns
// the loader (owned by loaderParent; without one, by the caller), or null when the entry is
// skipped: an unreadable file, no plug-in in it, or a server database.
TARNCORE_EXPORT PluginLoader* LoadPluginEntry(const QString& entry, QObject* loaderParent,
                                              QString* pluginFolder = nullptr);

} // namespace tarl
