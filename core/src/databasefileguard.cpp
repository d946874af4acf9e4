#include "databasefileguard.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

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

bool isFileName(const QString& databaseName)
{
    return !databaseName.isEmpty() && databaseName != QLatin1String(":memory:") &&
           !databaseName.startsWith(QLatin1String("file:"));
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

} // namespace

DatabaseFileGuard::~DatabaseFileGuard()
{
    release();
}

QString DatabaseFileGuard::LockFileName(const QString& databaseName)
{
    return QFileInfo(databaseName).absoluteFilePath() + QStringLiteral(".lock");
}

bool DatabaseFileGuard::acquire(const QString& databaseName, Sharing sharing, QString* problem)
{
    release();
    if (!isFileName(databaseName))
        return true;
    const QFileInfo file(databaseName);
    if (!file.absoluteDir().exists())
        return true;
    const QString path = QDir::cleanPath(file.absoluteFilePath());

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
    auto lock = std::make_unique<QLockFile>(LockFileName(path));
    // No age limit: a lock is stale only when its process is gone, however long it has run.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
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
