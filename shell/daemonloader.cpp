#include "daemonloader.h"

#include "pluginentry.h"
#include "subscriberregistry.h"
#include "tarnsettings.h"

#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcDaemon, "tarn.shell.daemon")

namespace tarl {

DaemonLoader::DaemonLoader(QDir applicationFolder, bool initialSetup, QObject* parent)
    : QObject(parent), plugFolder(QDir::currentPath()), appFolder(applicationFolder)
{
    StartUp(this);
    qCDebug(lcDaemon) << "tarn daemon loader config path:" << plugFolder;
    TarnSettings settings(QStringLiteral("PlugPath"));
    if (initialSetup)
        return;
    const QStringList entries = ReadPluginList(settings.scfg(), QStringLiteral("DaemonPlugins"));
    for (const QString& entry : entries) {
        // A server database in an entry carries a password: never show it.
        qCDebug(lcDaemon) << "tarn daemon loader plugin:" << RedactedPluginEntry(entry);
    }
    for (const QString& entry : entries) {
        // A quit request (SIGTERM while a long list loads) ends the loading here.
        if (LoadingStopRequested()) {
            qCWarning(lcDaemon) << "tarn daemon loader: stop requested, the remaining entries are not loaded";
            break;
        }
        loadFile(entry);
    }
    TarnSettings reread(QStringLiteral("PlugPath"));
    plugFolder = StoredPluginFolder(reread.scfg(), plugFolder);
}

void DaemonLoader::loadFile(QString entry)
{
    LoadPluginEntry(entry, this, &plugFolder);
}

} // namespace tarl
