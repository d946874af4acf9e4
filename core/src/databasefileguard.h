#pragma once

// Holds a database file for this process. Two processes (two daemons started on one
// settings folder) must never run on one file: while a database is open, a lock file beside
// it ("<file>.lock", Qt's QLockFile: process id, host and program inside) is taken, and
// another process finds it taken and is refused with the holder's name. A lock left by a
// process that died is recognised as stale and taken over.
//
// A file is known by the one path SQLite opens: relative names, "..", symbolic links (to the
// file or to a folder on the way) and "file:" names all lead to it, so neither the lock file
// nor the hold in this process can be dodged by another spelling. (Hard links and bind
// mounts are not followed: they have no one path to find.)
//
// Within the process, the plug-in database is held exclusively (one plug-in per file); the
// alias database of a plug-in file is shared by the instances of that file.

#include "tarncore_global.h"

#include <QString>

class QSqlDatabase;

namespace tarl {

class TARNCORE_EXPORT DatabaseFileGuard {
public:
    enum Sharing { Exclusive, SharedInProcess };

    DatabaseFileGuard() = default;
    ~DatabaseFileGuard();
    DatabaseFileGuard(const DatabaseFileGuard&) = delete;
    DatabaseFileGuard& operator=(const DatabaseFileGuard&) = delete;

    // Takes the file for this process. False, with the reason in *problem, when another
    // process (or, for Exclusive, another user in this process) holds it, its lock file
    // cannot be made, or the name is empty (SQLite would open a temporary database that is
    // gone with the connection). A file in a folder that does not exist needs no lock: it
    // cannot be opened either. In-memory databases are no files and are not locked.
    bool acquire(const QString& databaseName, Sharing sharing, QString* problem);
    void release();

    // Whether the open connection is a readable SQLite database ("PRAGMA quick_check"):
    // false, with SQLite's reason in *problem, for a file of other bytes or a damaged one.
    static bool CheckDatabase(const QSqlDatabase& database, QString* problem);

    // The file SQLite opens for a database name, in one spelling whatever the name's: absolute,
    // symbolic links followed, a "file:" name read as SQLite reads it. Empty for an in-memory
    // database, and for a name that opens no file at all (with the reason in *problem).
    static QString FilePath(const QString& databaseName, QString* problem = nullptr);

    // The lock file of a database file, beside the file FilePath names.
    static QString LockFileName(const QString& databaseName);

private:
    QString key;
};

} // namespace tarl
