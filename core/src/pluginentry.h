#pragma once

// The stored form of one plug-in to load: the file path, then groups in angle brackets -
// the instance name (default "null") and the database (default instance + "." + plug-in
// name + ".db"); further groups are ignored. Every loader reads entries through here and
// applies one rule to them:
//   - every "<" of the entry has its ">";
//   - the instance name is not empty, at most MaxInstanceNameLength characters, holds no
//     "/", "\", "<", ">" or control character and is not "." or "..": it becomes part of
//     database file names and publication names. ":" and blanks are allowed, since links
//     name their peer in it;
//   - the instance name is unique among the registered plug-ins of one file name: a window
//     or a companion plug-in runs under the instance name of the driver it serves, but one
//     plug-in twice under one name would publish every name twice;
//   - the database is an SQLite file, not a server, and its name is not empty and holds no NUL.
// A refused entry is logged at warning level with the reason; the good entries still load.

#include "tarncore_global.h"
#include "tarntypes.h"

#include <QString>
#include <QStringList>

class QObject;
class QSettings;

namespace tarl {

class PluginInterface;
class PluginLoader;

// Longest instance name: it is one component of a database file name, and file systems
// take at most 255 bytes there.
constexpr int MaxInstanceNameLength = 255;

struct TARNCORE_EXPORT PluginEntry {
    QString filePath;
    QStringList groups;
    QString instanceName;
    QString databaseName;
    // False when a "<" has no ">" after it; the group begun there is not in groups.
    bool complete = true;
};

TARNCORE_EXPORT PluginEntry ParsePluginEntry(const QString& entry);

// Why the name cannot be an instance name, or an empty text when it can. Uniqueness is not
// part of this check (IsInstanceNameRegistered).
TARNCORE_EXPORT QString InstanceNameProblem(const QString& name);

// Whether a registered plug-in of this process with that plug-in name (the file's base name
// without "tarn") has that instance name.
TARNCORE_EXPORT bool IsInstanceNameRegistered(const QString& name, const QString& pluginName);

// The refusal text for an instance name that IsInstanceNameRegistered finds taken.
TARNCORE_EXPORT QString InstanceNameTakenProblem(const QString& name, const QString& pluginName);

// Why the entry cannot be loaded as it stands (an unclosed group, a bad instance name, a
// server database), or an empty text. The file itself is not looked at.
TARNCORE_EXPORT QString PluginEntryProblem(const PluginEntry& entry);

// Registers the plug-in under the entry's instance and database name unless another
// registered plug-in of the same plug-in name has that instance name; the check and the registration happen under
// the table lock, so two loaders cannot both take one name. Returns the PLUGINID, or -1
// with the reason in *problem.
TARNCORE_EXPORT PLUGINID RegisterPluginEntry(PluginInterface* plugin, const PluginEntry& entry,
                                             QString* problem = nullptr);

// The database group names a database server: driver, address, port, user, password and
// database joined by ":". No server driver exists here, so such entries are refused.
TARNCORE_EXPORT bool IsServerDatabaseName(const QString& databaseName);

// The entry as it may be logged or shown: the password of a server database is masked.
TARNCORE_EXPORT QString RedactedPluginEntry(const QString& entry);

// The entries of a stored list (a settings array of key "plugin"), in index order. Only
// elements that are there count: the array's "size" is an upper bound, never a loop count
// of its own, so a hand-edited size does not produce empty entries.
TARNCORE_EXPORT QStringList ReadPluginList(QSettings* settings, const QString& array);

// The folder kept in group "DefaultPath", key "PlugPath" of the settings, or inForce when
// none is kept or when it does not read as one text (a hand-typed "," outside quotes makes a
// list of texts, whose spacing cannot be told again); the latter is logged at warning level.
TARNCORE_EXPORT QString StoredPluginFolder(QSettings* settings, const QString& inForce);

// Reads the entry, loads its file and registers the plug-in; writes the folder of the file
// to settings "PlugPath", group "DefaultPath", key "PlugPath" and to *pluginFolder. Returns
// the loader (owned by loaderParent; without one, by the caller), or null when the entry is
// refused or its file does not load; the reason is logged at warning level.
TARNCORE_EXPORT PluginLoader* LoadPluginEntry(const QString& entry, QObject* loaderParent,
                                              QString* pluginFolder = nullptr);

// A request to end the process: loaders stop at the next entry. Safe to call from a
// signal handler (it only sets a lock-free flag).
TARNCORE_EXPORT void RequestLoadingStop();
TARNCORE_EXPORT bool LoadingStopRequested();
// Takes a stop request back (a process that goes on loading after all, such as a test).
TARNCORE_EXPORT void ClearLoadingStop();

} // namespace tarl
