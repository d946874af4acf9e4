#include "pluginloader.h"

#include "pluginregistry.h"
#include "tarnplugin.h"
#include "tarntrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>

namespace tarl {

namespace {
// A plug-in object that was never registered only runs an idle event loop; this is ample.
constexpr int kIdleStopMs = 5000;

// A plug-in entry names its file as the user gave it, a relative path from the current
// folder. Qt would look a relative name up in its own library paths instead (its plug-in
// folder first), refusing a file that lies in the current folder and possibly opening a
// file of the same name elsewhere.
QString fromCurrentFolder(const QString& fileName)
{
    if (fileName.isEmpty() || QDir::isAbsolutePath(fileName))
        return fileName;
    return QFileInfo(fileName).absoluteFilePath();
}
} // namespace

PluginLoader::PluginLoader(const QString& fileName, QObject* parent)
    : QPluginLoader(fromCurrentFolder(fileName), parent)
{
    // Every symbol is bound when the file is opened: a plug-in built against another release
    // of the core is refused with the name it lacks, instead of loading and ending the whole
    // process the first time its thread calls that name.
    setLoadHints(loadHints() | QLibrary::ResolveAllSymbolsHint);
}

PluginLoader::~PluginLoader()
{
    if (!object)
        return;
    const PLUGINID id = object->GetLocalPluginId();
    if (id > 0 && IsPluginRegistered(id))
        UnLoadPlugin(id);
    if (object->isRunning()) {
        object->quit();
        if (!object->wait(kIdleStopMs)) {
            qCWarning(lcTarnCore) << "tarl::PluginLoader"
                                  << "plug-in" << fileName() << "still runs; its object is left alive";
            return;
        }
    }
    delete object;
}

PluginInterface* PluginLoader::pluginInterface()
{
    if (object)
        return object;
    if (!isLoaded() && !load()) {
        problem = QStringLiteral("cannot load the plug-in file: %1").arg(errorString());
        return nullptr;
    }
    const QString iid = metaData().value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(PluginIID)) {
        problem = QStringLiteral("%1 is not a Tarn plug-in (its interface is \"%2\", not \"%3\")")
                      .arg(fileName(), iid, QLatin1String(PluginIID));
        qCDebug(lcTarnCore).noquote() << "tarl::PluginLoader" << problem;
        return nullptr;
    }
    // The library is loaded already; this only looks the factory up in it.
    QLibrary library(fileName());
    auto factory = reinterpret_cast<PluginFactory>(library.resolve(PluginFactorySymbol));
    if (!factory) {
        problem = QStringLiteral("%1 exports no %2").arg(fileName(), QLatin1String(PluginFactorySymbol));
        qCDebug(lcTarnCore).noquote() << "tarl::PluginLoader" << problem;
        return nullptr;
    }
    object = factory();
    return object;
}

QString PluginLoader::PluginNameFromFilename(const QString& fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

QString PluginLoader::FilenameFromPluginName(const QString& pluginName)
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("plugins/") + pluginName + QLatin1String(PluginSuffix);
}

QString PluginNameFromPath(const QString& path)
{
    QString name = QFileInfo(path).completeBaseName();
    if (name.startsWith(QLatin1String("tarn")))
        name.remove(0, 4);
    return name;
}

} // namespace tarl
