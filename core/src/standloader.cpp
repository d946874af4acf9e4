#include "standloader.h"

#include "pluginentry.h"
#include "pluginloader.h"
#include "pluginregistry.h"
#include "subscriberregistry.h"
#include "tarnsettings.h"
#include "tarntrace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

QString PluginPath;

namespace {

// A host may change its working folder while the platform runs; the settings that plug-ins
// open later must still be those of the folder it was started on.
QString settingsFolder(const char* settingsDirectory)
{
    QString given = QString::fromLocal8Bit(settingsDirectory);
    if (given.isEmpty())
        return given;
    // A folder handed over as a file URL is that folder: taken as a path it would be a folder
    // "file:" in the working directory. One that names no folder of this host is passed on as
    // it is, for the settings to refuse it.
    if (given.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString folder = tarl::LocalPathOfFileUrl(given);
        if (folder.isEmpty())
            return given;
        given = folder;
    }
    const QFileInfo folder(given);
    if (!folder.isDir())
        qCWarning(lcTarnCore).noquote()
            << "StandLoader: settings folder" << folder.absoluteFilePath() << "does not exist; its lists are empty";
    return folder.absoluteFilePath();
}

} // namespace

StandLoader::StandLoader(int argc, char** argv, char* settingsDirectory)
{
    // A second application object would take the host's place as the process's one, and its
    // loop, run in this thread, would be quit by nobody: the host's quit reaches whichever
    // object is current, and the host's own goes on without it once this one is destroyed.
    if (QCoreApplication::instance()) {
        qCWarning(lcTarnCore) << "StandLoader: the process has an application object already;"
                              << "the platform needs its own and is not started";
        refused = true;
        return;
    }
    int appArgc = argc;
    QCoreApplication app(appArgc, argv);
    tarl::SetConfigurePath(settingsFolder(settingsDirectory));
    auto* settings = new tarl::TarnSettings(QStringLiteral("PlugPath"));
    tarl::StartUp(&app);
    QStringList entries = tarl::ReadPluginList(settings->scfg(), QStringLiteral("SpecialPlugins"));
    QList<tarl::PluginLoader*> loaders;
    for (const QString& entry : qAsConst(entries)) {
        if (tarl::LoadingStopRequested())
            break;
        // An entry goes on as 8-bit text, which ends at a NUL (an INI file reads "\0" as one, as in
        // a Windows path "D:\0data" typed without quotes): cut there, it could still load, under
        // the default database instead of the one it names.
        if (entry.contains(QChar(0))) {
            qCWarning(lcTarnCore).noquote()
                << "plug-in entry" << tarl::RedactedPluginEntry(entry).replace(QChar(0), QLatin1String("\\0"))
                << "refused: it holds a NUL character";
            continue;
        }
        // Likewise a character the locale's 8-bit text cannot carry comes out as another one:
        // the plug-in would run under an instance name, or on a database file, nobody gave.
        const QByteArray eightBit = entry.toLocal8Bit();
        if (QString::fromLocal8Bit(eightBit) != entry) {
            qCWarning(lcTarnCore).noquote()
                << "plug-in entry" << tarl::RedactedPluginEntry(entry)
                << "refused: the 8-bit text of this system's locale cannot carry all of its characters";
            continue;
        }
        if (tarl::PluginLoader* loader = loadFile(eightBit.constData()))
            loaders.append(loader);
    }
    // Re-read: loadFile writes the folder through its own settings object.
    delete settings;
    settings = new tarl::TarnSettings(QStringLiteral("PlugPath"));
    // A folder typed by hand with a "," outside quotes would empty the folder in force.
    PluginPath = tarl::StoredPluginFolder(settings->scfg(), PluginPath);
    app.exec();
    // Every plug-in stops before the application (and with it the registry) goes.
    tarl::UnLoadAllPlugins();
    // Their threads have stopped: the loaders delete the plug-in objects while the
    // application still exists.
    qDeleteAll(loaders);
    entries.clear();
    delete settings;
}

StandLoader::~StandLoader()
{
    if (!refused)
        tarl::ShutDown();
}

tarl::PluginLoader* StandLoader::loadFile(const char* entry)
{
    QString folder;
    tarl::PluginLoader* loader = tarl::LoadPluginEntry(QString::fromLocal8Bit(entry), nullptr, &folder);
    if (loader)
        PluginPath = folder;
    return loader;
}
