#include "tarnsettings.h"

#include "tarntrace.h"

#include <QFile>
#include <QLibraryInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>

namespace tarl {

namespace {
// A settings file that Qt cannot read whole (a line broken by hand, no permission to read)
// would look empty or half empty without a word. It is opened many times a run; one line
// per file is enough.
void reportUnreadable(const QSettings& settings)
{
    if (settings.status() == QSettings::NoError)
        return;
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker locker(&mutex);
    if (reported.contains(settings.fileName()))
        return;
    reported.insert(settings.fileName());
    if (settings.status() == QSettings::FormatError)
        qCWarning(lcTarnCore).noquote() << "tarl::TarnSettings:" << settings.fileName()
                                        << "holds lines that are no settings; only what Qt could read is used";
    else
        qCWarning(lcTarnCore).noquote() << "tarl::TarnSettings:" << settings.fileName() << "cannot be read";
}
// A pipe blocks the open until another process writes to it, and a device such as /dev/zero
// never ends: a settings file of either kind would hang the program at start (where no quit
// request is heard) or fill its memory. Folders and missing files are Qt's to report.
bool isSpecialFile(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Qt writes a settings file only once it holds the lock file beside it, and waits for one held
// elsewhere until it may clear it as stale. One it can neither take nor clear (a folder, a pipe,
// a device, a link to nothing) would hold every write, and the program with it, for good; a
// pipe would even block the reading of it.
bool isStuckLock(const QString& path)
{
    const QByteArray lock = QFile::encodeName(path + QStringLiteral(".lock"));
    struct stat info = {};
    if (::lstat(lock.constData(), &info) != 0)
        return false;
    if (::stat(lock.constData(), &info) != 0)
        return true;
    return !S_ISREG(info.st_mode);
}

// A file URL of the root folder, whose one trailing "/" is its whole path.
bool isRootUrl(const QString& text)
{
    return text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && LocalPathOfFileUrl(text) == QLatin1String("/");
}

// Settings of a refused place are kept below this name, which can never exist and under which
// no folder can be made (it lies below a device, which is no folder): Qt neither reads nor
// writes anything for them, and what is set stays in the settings object only.
const char kNeverMade[] = "/dev/null/refused";

// Each refused place is said once per process, however often settings of it are opened.
void reportOnce(const QString& place, const QString& why)
{
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker locker(&mutex);
    if (reported.contains(place + QLatin1Char('\n') + why))
        return;
    reported.insert(place + QLatin1Char('\n') + why);
    qCWarning(lcTarnCore).noquote() << "tarl::TarnSettings:" << place << why;
}

void reportRefusedFolder(const QString& folder)
{
    reportOnce(QStringLiteral("the settings folder ") + folder,
               QStringLiteral("names no folder of this host; nothing is read from it or written to it"));
}

void reportStuckLock(const QString& path)
{
    reportOnce(path + QStringLiteral(".lock"),
               QStringLiteral("is not a lock file that can be taken or cleared; what the settings hold is read, "
                              "nothing changed is written"));
}

void reportSpecial(const QString& path)
{
    reportOnce(path, QStringLiteral("is not a regular file (a pipe or a device); nothing is read from it or "
                                    "written to it"));
}
} // namespace

// A file URL names a folder of this host when it has no host or "localhost": Qt turns
// "file://localhost/x" into "//localhost/x", which on this system is the folder /localhost/x,
// and a URL of another host into such a folder as well. One that names no folder at all
// ("file:") would otherwise stay a folder "file:" in the working directory. Empty when the URL
// names no folder of this host.
QString LocalPathOfFileUrl(const QString& text)
{
    const QUrl url(text);
    if (!url.isValid() || !url.isLocalFile())
        return QString();
    const QString host = url.host();
    if (host.isEmpty())
        return url.toLocalFile();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return url.path(QUrl::FullyDecoded);
    return QString();
}

DRWLock<QString> ConfigureSettingPath;

void SetConfigurePath(const QString& path)
{
    QString value = path;
    const int slash = value.lastIndexOf(QLatin1Char('/'));
    // "/" is the root folder, not "no folder": emptied, it would send every settings name
    // (and an initial setup's empty plug-in lists) to the per-user store instead.
    // Likewise the root folder as a file URL ("file:///"): without its slash it names none.
    if (slash >= 0 && slash == value.size() - 1 && value.size() > 1 && !isRootUrl(value))
        value.chop(1);
    ConfigureSettingPath.set(value);
    qCDebug(lcTarnCore) << "tarl::SetConfigurePath"
                        << "tarn config settings path:" << ConfigureSettingPath.get();
}

TarnSettings::TarnSettings(const QString& name, QObject* parent) : parentObject(parent), settingsName(name)
{
    // The settings object is this object's alone and gets no Qt parent: a parent that went
    // first would delete it, and this destructor would delete it again.
    // No name names no settings: in the native store it would be the organisation's own file,
    // which every settings name reads beneath its own, and in the settings folder the folder.
    QString dir = ConfigureSettingPath.get();
    // A NUL names no file either: the system would read the path only up to it, and Qt writes
    // the settings to that shorter name, another file.
    const bool nul = settingsName.contains(QChar::Null) || dir.contains(QChar::Null);
    if (settingsName.isEmpty() || nul) {
        if (nul) {
            QString where = dir + QLatin1Char('/') + settingsName;
            where.replace(QChar::Null, QLatin1String("\\0"));
            reportOnce(QStringLiteral("the settings ") + where,
                       QStringLiteral("name no file (a NUL character in the name); nothing is read or written"));
        } else {
            reportOnce(QStringLiteral("an empty settings name"),
                       QStringLiteral("names no settings; nothing is read or written"));
        }
        refused = true;
        settings = std::make_unique<QSettings>(QString::fromLatin1(kNeverMade) + QStringLiteral("/no name"),
                                               QSettings::IniFormat);
        settings->setIniCodec("UTF-8");
        return;
    }
    // A folder handed over as a file URL (a desktop's copy of a path) is that folder; taken as a
    // path it would be a folder "file:" in whatever the working directory is. A URL that names
    // no folder of this host is refused rather than read as some other folder.
    if (dir.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString folder = LocalPathOfFileUrl(dir);
        if (folder.isEmpty()) {
            reportRefusedFolder(dir);
            refused = true;
            settings = std::make_unique<QSettings>(QString::fromLatin1(kNeverMade), QSettings::IniFormat);
            settings->setIniCodec("UTF-8");
            return;
        }
        dir = folder;
    }
    // The files Qt reads: the one INI file in the settings folder, or the native store's file
    // of this name and its fallbacks (the organisation's file, then the system's two).
    QString file;
    QStringList read;
    if (dir.isEmpty()) {
        const QString user =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tarnwerk");
        const QString system = QLibraryInfo::location(QLibraryInfo::SettingsPath) + QStringLiteral("/Tarnwerk");
        file = user + QLatin1Char('/') + settingsName + QStringLiteral(".conf");
        read = QStringList{file, user + QStringLiteral(".conf"),
                           system + QLatin1Char('/') + settingsName + QStringLiteral(".conf"),
                           system + QStringLiteral(".conf")};
    }
    else {
        file = dir.endsWith(QLatin1Char('/')) ? dir + settingsName : dir + QLatin1Char('/') + settingsName;
        read = QStringList{file};
    }
    const auto special = std::find_if(read.cbegin(), read.cend(), isSpecialFile);
    refused = special != read.cend();
    if (refused) {
        reportSpecial(*special);
        // A name below the refused file can never exist (no folder can be made where that file
        // is): Qt neither reads it nor makes it, and what is set stays in this object only.
        settings = std::make_unique<QSettings>(*special + QStringLiteral("/refused"), QSettings::IniFormat);
    }
    else if (isStuckLock(file)) {
        reportStuckLock(file);
        refused = true;
        // Read as ever, then held below a name that can never exist (one per file, so that the
        // settings of two names do not mix): what is set there stays in this object.
        const auto reader = dir.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Tarnwerk"), settingsName)
                                          : std::make_unique<QSettings>(file, QSettings::IniFormat);
        reader->setIniCodec("UTF-8");
        reportUnreadable(*reader);
        settings = std::make_unique<QSettings>(QString::fromLatin1(kNeverMade) + file, QSettings::IniFormat);
        settings->setIniCodec("UTF-8");
        const QStringList keys = reader->allKeys();
        for (const QString& key : keys)
            settings->setValue(key, reader->value(key));
        return;
    }
    else if (dir.isEmpty()) {
        settings = std::make_unique<QSettings>(QStringLiteral("Tarnwerk"), settingsName);
    }
    else {
        settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    // Lists are typed by hand and hold paths with any letters: the file is UTF-8, not Qt 5's
    // default Latin-1 (the per-user store on this system is an INI file as well).
    settings->setIniCodec("UTF-8");
    reportUnreadable(*settings);
}

TarnSettings::~TarnSettings()
{
    // Written back here; Qt would only note a failed write in a status nobody reads any more.
    // A status already in error was said when the file was read.
    // A refused file was said when it was opened.
    const bool readWell = settings->status() == QSettings::NoError && !refused;
    settings->sync();
    // Qt re-reads the file before writing it and reports a format error for a byte-order mark
    // it read well the first time; only an access error means the write was lost.
    if (readWell && settings->status() == QSettings::AccessError)
        qCWarning(lcTarnCore).noquote() << "tarl::TarnSettings:" << settings->fileName()
                                        << "could not be written; the settings changed are lost";
}

} // namespace tarl
