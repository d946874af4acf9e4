#include "gradefolder.h"

#include "databasefileguard.h"
#include "tarnsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace tarl {

namespace {

const QStringList& endings(GradeFolder::Kind kind)
{
    static const QStringList templates = {QStringLiteral(".templ"), QStringLiteral(".tmpl"),
                                          QStringLiteral(".txt")};
    static const QStringList grades = {QStringLiteral(".gdr"), QStringLiteral(".grade")};
    return kind == GradeFolder::Template ? templates : grades;
}

bool inside(const QString& canonical, const QString& canonicalFolder)
{
    return canonical.startsWith(canonicalFolder + QLatin1Char('/'));
}

// The database file the core opened for a name. A "file:" name is a URI, read as SQLite reads it:
// taken as a path it would name a folder "file:" below the working folder.
QString databasePath(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("gdr.db");
    if (name.startsWith(QLatin1String("file:"))) {
        const QString path = DatabaseFileGuard::FilePath(name);
        if (!path.isEmpty())
            return path;
    }
    return name;
}

} // namespace

GradeFolder::GradeFolder(const QString& databaseFile)
    : folder(QFileInfo(databasePath(databaseFile)).absolutePath() + QStringLiteral("/grades"))
{
}

bool GradeFolder::ensureExists() const
{
    return QDir().mkpath(folder);
}

QString GradeFolder::resolve(const QString& given, Kind kind, Access access, QString* reason) const
{
    QString name = given;
    auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return QString();
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("no file name"));
    // A file URL (a desktop's copy of a path, a peer's link) names the file at its path. Taken as
    // a name it was a folder "file:" below the grade folder, where no grade ever is.
    if (given.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        name = LocalPathOfFileUrl(given);
        if (name.isEmpty())
            return refuse(QStringLiteral("the URL names no file of this host"));
    }
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return refuse(QStringLiteral("the name holds a control character"));
    }
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (parts.contains(QStringLiteral("..")))
        return refuse(QStringLiteral("names with \"..\" are not taken"));
    bool ending = false;
    for (const QString& e : endings(kind))
        ending = ending || name.endsWith(e, Qt::CaseInsensitive);
    if (!ending)
        return refuse(QStringLiteral("the name must end in ") + endings(kind).join(QStringLiteral(", ")));
    if (!ensureExists())
        return refuse(QStringLiteral("the folder %1 cannot be made").arg(folder));
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString path =
        QDir::cleanPath(QDir::isAbsolutePath(name) ? name : folder + QLatin1Char('/') + name);
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !inside(canonical, canonicalFolder))
            return refuse(QStringLiteral("the file lies outside %1").arg(folder));
        if (info.isDir())
            return refuse(QStringLiteral("a folder, not a file"));
        // A pipe blocks the plug-in thread in open() until some writer comes, and a device reads
        // without end. A grade saved is written beside and renamed over whatever the name held.
        if (access == Read && !info.isFile())
            return refuse(QStringLiteral("a pipe or device, not a file"));
        return canonical;
    }
    if (access == Read)
        return refuse(QStringLiteral("no such file"));
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty() || (parent != canonicalFolder && !inside(parent, canonicalFolder)))
        return refuse(QStringLiteral("the file lies outside %1").arg(folder));
    return parent + QLatin1Char('/') + info.fileName();
}

} // namespace tarl
