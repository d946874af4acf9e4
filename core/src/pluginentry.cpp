#include "pluginentry.h"

#include "plugininterface.h"
#include "pluginloader.h"
#include "pluginregistry.h"
#include "tarnplugin.h"
#include "tarnsettings.h"
#include "tarntrace.h"

#include <QFileInfo>
#include <QSettings>

namespace tarl {

namespace {
// driver:address:port:user:password:database
constexpr int kServerParts = 6;
constexpr int kServerPasswordPart = 4;
} // namespace

PluginEntry ParsePluginEntry(const QString& entry)
{
    PluginEntry result;
    result.filePath = entry;
    QString rest = entry;
    bool first = true;
    for (;;) {
        const int open = rest.indexOf(QLatin1Char('<'));
        if (open < 0)
            break;
        if (first) {
            result.filePath = rest.left(open);
            first = false;
        }
        const int close = rest.indexOf(QLatin1Char('>'));
        if (close < 0)
            break;
        if (close > open)
            result.groups.append(rest.mid(open + 1, close - open - 1));
        else
            result.groups.append(rest.mid(open + 1));
        rest = rest.mid(close + 1);
    }
    result.instanceName = result.groups.isEmpty() ? QStringLiteral("null") : result.groups.at(0);
    result.databaseName = result.groups.size() >= 2
                              ? result.groups.at(1)
                              : result.instanceName + QLatin1Char('.') + PluginNameFromPath(result.filePath) +
                                    QStringLiteral(".db");
    return result;
}

bool IsServerDatabaseName(const QString& databaseName)
{
    return databaseName.split(QLatin1Char(':')).size() == kServerParts;
}

QString RedactedPluginEntry(const QString& entry)
{
    const PluginEntry parsed = ParsePluginEntry(entry);
    if (parsed.groups.size() < 2 || !IsServerDatabaseName(parsed.groups.at(1)))
        return entry;
    QStringList parts = parsed.groups.at(1).split(QLatin1Char(':'));
    parts[kServerPasswordPart] = QStringLiteral("***");
    QString out = parsed.filePath;
    for (int i = 0; i < parsed.groups.size(); ++i)
        out += QLatin1Char('<') + (i == 1 ? parts.join(QLatin1Char(':')) : parsed.groups.at(i)) +
               QLatin1Char('>');
    return out;
}

PluginLoader* LoadPluginEntry(const QString& entry, QObject* loaderParent, QString* pluginFolder)
{
    const PluginEntry parsed = ParsePluginEntry(entry);
    if (IsServerDatabaseName(parsed.databaseName)) {
        qCWarning(lcTarnCore)
            << "plug-in entry" << RedactedPluginEntry(entry)
            << "names a database server; only SQLite database files are supported, entry skipped";
        return nullptr;
    }
    if (!QFileInfo(parsed.filePath).isReadable())
        return nullptr;
    auto* loader = new PluginLoader(parsed.filePath, loaderParent);
    if (!loader->isLoaded())
        loader->load();
    PluginInterface* plugin = loader->isLoaded() ? loader->pluginInterface() : nullptr;
    if (!plugin) {
        if (!loaderParent)
            delete loader;
        return nullptr;
    }
    plugin->SetLocalPluginFileName(parsed.filePath);
    RegisterPlugin(plugin, parsed.instanceName, parsed.databaseName);
    const QString folder = QFileInfo(parsed.filePath).absolutePath();
    if (pluginFolder)
        *pluginFolder = folder;
    TarnSettings settings(QStringLiteral("PlugPath"));
    settings.scfg()->beginGroup(QStringLiteral("DefaultPath"));
    settings.scfg()->setValue(QStringLiteral("PlugPath"), folder);
    settings.scfg()->endGroup();
    return loader;
}

} // namespace tarl
