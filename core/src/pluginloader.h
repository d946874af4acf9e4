#pragma once

// Opens one plug-in library and makes the plug-in object of one entry through the
// library's factory (never Qt's shared root instance). The loader owns the object and
// deletes it only once its thread has stopped.

#include "tarncore_global.h"

#include <QPluginLoader>

namespace tarl {

class PluginInterface;

class TARNCORE_EXPORT PluginLoader : public QPluginLoader {
    Q_OBJECT
public:
    explicit PluginLoader(const QString& fileName = QString(), QObject* parent = nullptr);
    // Unloads the plug-in if it is still registered and deletes it once its thread has
    // stopped; a plug-in that does not stop is logged and left alive. The library stays loaded.
    ~PluginLoader() override;

    // The plug-in object of this loader, made on the first call; null when the library
    // cannot be loaded, does not declare the interface "TarnPlugin.PluginInterface/1.0"
    // in its metadata or exports no factory.
    PluginInterface* pluginInterface();
    // Why pluginInterface() gave null (Qt's reason when the library did not load).
    QString interfaceError() const { return problem; }

    static QString PluginNameFromFilename(const QString& fileName);
    static QString FilenameFromPluginName(const QString& pluginName);

private:
    PluginInterface* object = nullptr;
    QString problem;
};

} // namespace tarl
