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
    QStringList entries;
    const int size = settings.scfg()->beginReadArray(QStringLiteral("DaemonPlugins"));
    for (int i = 0; i < size; ++i) {
        settings.scfg()->setArrayIndex(i);
        const QString entry = settings.scfg()->value(QStringLiteral("plugin")).toString();
        entries.append(entry);
        // A server database in an entry carries a password: never show it.
        qCDebug(lcDaemon) << "tarn daemon loader plugin:" << RedactedPluginEntry(entry);
    }
    settings.scfg()->endArray();
    for (const QString& entry : qAsConst(entries))
        loadFile(entry);
    TarnSettings reread(QStringLiteral("PlugPath"));
    reread.scfg()->beginGroup(QStringLiteral("DefaultPath"));
    plugFolder = reread.scfg()->value(QStringLiteral("PlugPath"), plugFolder).toString();
    reread.scfg()->endGroup();
}

void DaemonLoader::loadFile(QString entry)
{
    LoadPluginEntry(entry, this, &plugFolder);
}

} // namespace tarl
