/*
 * Provides a per-user folder under the temporary folder and fills it with copies of resource
 * files. CopyResourceFolder asks HelpFolder for the place each time, so the folder is created and
 * checked anew before a copy, and a refusal ends as a count of 0.
 */
#include "helpfolder.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHelp, "tarn.shell.help")

namespace tarl {

namespace {

bool isPrivateFolder(const QByteArray& path)
{
    struct stat info = {};
    // lstat looks at the link itself; stat would report the folder it leads to.
    if (::lstat(path.constData(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // A mode of 0755 has the bits 055 for others, so it is narrowed to 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString HelpFolder()
{
    const QString base = QDir::tempPath() + QStringLiteral("/tarn-") + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(base);
    // A folder left by an earlier run is accepted here and judged by the check below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcHelp) << "no help folder: cannot create" << base;
        return QString();
    }
    if (!isPrivateFolder(path)) {
        qCWarning(lcHelp) << "no help folder:" << base << "is a link, not a folder or not owned by this user";
        return QString();
    }
    return base + QStringLiteral("/tarn/");
}

int CopyResourceFolder(const QString& source, const QString& target)
{
    const QString help = HelpFolder();
    if (help.isEmpty())
        return 0;
    const QString targetPath = help + target + QLatin1Char('/');
    if (!QDir().mkpath(targetPath))
        return 0;
    QDir from(source);
    if (!from.exists())
        return 0;
    int copied = 0;
    const QStringList files = from.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        const QString to = targetPath + file;
        QFile::setPermissions(to, QFile::WriteOwner);
        // QFile::copy does not overwrite, so an older copy must go first.
        QFile::remove(to);
        if (!QFile::copy(from.filePath(file), to))
            continue;
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        ++copied;
    }
    return copied;
}

} // namespace tarl
