#pragma once

// The daemon's loader: starts the core and loads the "DaemonPlugins" list, without a window.
// It answers no plug-in's request to be unloaded.

#include <QDir>
#include <QObject>

namespace tarl {

class DaemonLoader : public QObject {
    Q_OBJECT
public:
    DaemonLoader(QDir applicationFolder, bool initialSetup, QObject* parent = nullptr);

    void loadFile(QString entry);
    QString pluginFolder() const { return plugFolder; }

private:
    QString plugFolder;
    QDir appFolder;
};

} // namespace tarl
