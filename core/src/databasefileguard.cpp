#include "databasefileguard.h"
#include "tarnglobalsql_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>
#include <QVariant>

#include <climits>
#include <map>
#include <memory>

#include <unistd.h>

namespace tarl {

namespace {

struct Holder {
    std::unique_ptr<QLockFile> lock;
    int users = 0;
    bool exclusive = false;
};

QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Absolute file path -> this process's hold on it.
std::map<QString, Holder>& registry()
{
    static std::map<QString, Holder> held;
    return held;
}

// SQLite here is built to read "file:" names as URIs (compile option USE_URI): the same file
// may be named "file:x.db", "file:///abs/x.db?cache=private" or "file:x%2Edb". Returns the
// path SQLite opens, percent-decoded; sets *memory for an in-memory database, and *invalid
// for a URI SQLite refuses itself (a host other than "localhost").
QString pathOfUri(const QString& uri, bool* memory, bool* invalid)
{
    QString rest = uri.mid(5);
    if (rest.startsWith(QLatin1String("//"))) {
        const int slash = rest.indexOf(QLatin1Char('/'), 2);
        const QString authority = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (slash < 0 || (!authority.isEmpty() && authority != QLatin1String("localhost"))) {
            *invalid = true;
            return QString();
        }
        rest = rest.mid(slash);
    }
    const int fragment = rest.indexOf(QLatin1Char('#'));
    if (fragment >= 0)
        rest.truncate(fragment);
    const int queryStart = rest.indexOf(QLatin1Char('?'));
    const QString query = queryStart < 0 ? QString() : rest.mid(queryStart + 1);
    if (queryStart >= 0)
        rest.truncate(queryStart);
    const QString path = QUrl::fromPercentEncoding(rest.toUtf8());
    for (const QString& parameter : query.split(QLatin1Char('&'))) {
        const QString decoded = QUrl::fromPercentEncoding(parameter.toUtf8());
        if (decoded == QLatin1String("mode=memory"))
            *memory = true;
    }
    if (path == QLatin1String(":memory:"))
        *memory = true;
    return path;
}

// SQLite follows a symbolic link to the file, also one whose target is not there yet (the
// open creates the target); a chain longer than this is refused by SQLite as well.
constexpr int kMaxLinkHops = 100;

// The raw target of a symbolic link; empty when the path is no link.
QString linkTarget(const QString& path)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return QString();
    return QFile::decodeName(QByteArray(buffer, int(length)));
}

// The one spelling of a file: absolute, every link followed. ".." is taken as the system
// takes it, after the link before it (a lexical clean-up would name another file).
QString canonicalFilePath(const QString& path)
{
    QString current = path;
    for (int hop = 0;; ++hop) {
        const int slash = current.lastIndexOf(QLatin1Char('/'));
        const QString folder =
            slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : current.left(slash);
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        // A folder that is not there: SQLite cannot open the file either.
        if (realFolder.isEmpty())
            return QDir::cleanPath(QFileInfo(current).absoluteFilePath());
        const QString base = realFolder.endsWith(QLatin1Char('/')) ? realFolder : realFolder + QLatin1Char('/');
        const QString full = base + current.mid(slash + 1);
        const QString target = hop < kMaxLinkHops ? linkTarget(full) : QString();
        if (target.isEmpty())
            return full;
        current = target.startsWith(QLatin1Char('/')) ? target : base + target;
    }
}

QString holderText(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&pid, &host, &program))
        return QStringLiteral("another process");
    QString text = QStringLiteral("process %1").arg(pid);
    if (!program.isEmpty())
        text += QStringLiteral(" (%1)").arg(program);
    if (!host.isEmpty())
        text += QStringLiteral(" on %1").arg(host);
    return text;
}

// A lock file that names this very process was left by an earlier process that had the same
// id (the daemon started again in a container, where it always gets the same id): every file
// this process holds is in the registry, so one found outside it is stale. Qt cannot tell, as
// a process of that id and name is running. Called under the registry's mutex.
bool takeOverOwnIdLock(QLockFile& lock, const QString& path)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (lock.error() != QLockFile::LockFailedError || !lock.getLockInfo(&pid, &host, &program) ||
        pid != QCoreApplication::applicationPid() ||
        (!host.isEmpty() && host != QSysInfo::machineHostName()))
        return false;
    if (!lock.removeStaleLockFile() || !lock.tryLock(0))
        return false;
    qCWarning(lcTarnSql).noquote() << "DatabaseFileGuard: the lock file" << path + QStringLiteral(".lock")
                                   << "was left by an earlier process with this process id; taken over";
    return true;
}

} // namespace

DatabaseFileGuard::~DatabaseFileGuard()
{
    release();
}

QString DatabaseFileGuard::FilePath(const QString& databaseName, QString* problem)
{
    auto fail = [problem](const QString& reason) {
        if (problem)
            *problem = reason;
        return QString();
    };
    // SQLite opens a private temporary database for an empty name: whatever the plug-in
    // stored would be gone with the connection, without a word.
    if (databaseName.isEmpty())
        return fail(QStringLiteral("the database name is empty"));
    if (databaseName == QLatin1String(":memory:"))
        return QString();
    QString path = databaseName;
    if (databaseName.startsWith(QLatin1String("file:"))) {
        bool memory = false;
        bool invalid = false;
        path = pathOfUri(databaseName, &memory, &invalid);
        if (invalid)
            return fail(QStringLiteral("the database name is a \"file:\" name with a host other than localhost"));
        if (memory)
            return QString();
        if (path.isEmpty())
            return fail(QStringLiteral("the database name is a \"file:\" name without a file"));
    }
    return canonicalFilePath(path);
}

QString DatabaseFileGuard::LockFileName(const QString& databaseName)
{
    const QString path = FilePath(databaseName);
    return path.isEmpty() ? QString() : path + QStringLiteral(".lock");
}

bool DatabaseFileGuard::acquire(const QString& databaseName, Sharing sharing, QString* problem)
{
    release();
    QString refusal;
    const QString path = FilePath(databaseName, &refusal);
    if (path.isEmpty()) {
        // An in-memory database is no file to hold.
        if (refusal.isEmpty())
            return true;
        if (problem)
            *problem = refusal;
        return false;
    }
    if (!QFileInfo(path).absoluteDir().exists())
        return true;
    // SQLite "opens" a device such as /dev/null as an empty database whose every write fails:
    // the plug-in would run as if its settings were stored.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        if (problem)
            *problem = QStringLiteral("it is not a regular file");
        return false;
    }

    QMutexLocker locker(&registryMutex());
    auto& held = registry();
    auto found = held.find(path);
    if (found != held.end()) {
        if (sharing == Exclusive || found->second.exclusive) {
            if (problem)
                *problem = QStringLiteral("it is already open in this process");
            return false;
        }
        ++found->second.users;
        key = path;
        return true;
    }
    // Only a regular file can be a lock file of this or another holder. QLockFile reads a lock
    // it finds to learn whether its holder still runs: a pipe there would block that read (and
    // the plug-in's Load) for good, a device would feed it without end.
    const QFileInfo lockInfo(LockFileName(path));
    if (lockInfo.exists() && !lockInfo.isFile()) {
        if (problem)
            *problem = QStringLiteral("its lock file %1 is not a regular file").arg(lockInfo.filePath());
        return false;
    }
    auto lock = std::make_unique<QLockFile>(LockFileName(path));
    // No age limit: a lock is stale only when its process is gone, however long it has run.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) && !takeOverOwnIdLock(*lock, path)) {
        if (problem) {
            if (lock->error() == QLockFile::LockFailedError)
                *problem = QStringLiteral("it is in use by %1 (lock file %2)")
                               .arg(holderText(*lock), LockFileName(path));
            else
                *problem = QStringLiteral("its lock file %1 cannot be made").arg(LockFileName(path));
        }
        return false;
    }
    Holder holder;
    holder.lock = std::move(lock);
    holder.users = 1;
    holder.exclusive = sharing == Exclusive;
    held.emplace(path, std::move(holder));
    key = path;
    return true;
}

void DatabaseFileGuard::release()
{
    if (key.isEmpty())
        return;
    QMutexLocker locker(&registryMutex());
    auto& held = registry();
    auto found = held.find(key);
    if (found != held.end() && --found->second.users <= 0)
        held.erase(found); // unlocks and removes the lock file
    key.clear();
}

bool DatabaseFileGuard::CheckDatabase(const QSqlDatabase& database, QString* problem)
{
    QSqlQuery check(database);
    check.setForwardOnly(true);
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        if (problem)
            *problem = QStringLiteral("it is not a readable SQLite database (%1)").arg(check.lastError().text());
        return false;
    }
    // A sound file answers one row "ok"; a damaged one lists what is wrong.
    QStringList findings;
    while (check.next())
        findings << check.value(0).toString();
    if (findings != QStringList{QStringLiteral("ok")}) {
        if (problem)
            *problem = QStringLiteral("it is a damaged SQLite database (%1)").arg(findings.join(QStringLiteral("; ")));
        return false;
    }
    return true;
}

} // namespace tarl
