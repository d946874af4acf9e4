#pragma once

// The plug-in object of an operator window. Every window plug-in compiles this class with its
// own form; the symbols stay inside the plug-in (hidden visibility), so several window
// plug-ins load side by side.
//
// Threads
//   The object lives in its own thread (the base constructor moves it there): Load, Unload and
//   setHelpHyperLinkSlot run there. The window, its form, its widget subscriptions and its
//   title timer live in the GUI thread, the thread that created this object. autoConnect is
//   emitted in the plug-in's thread and reaches the form queued. ReleasePlugin runs in the
//   unloading thread, which in GUI mode is the GUI thread.
//
// Windows exist only in GUI mode: with the daemon's loader, or without a QApplication, Load
// and Unload only write their trace lines.

#include "plugininterface.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

namespace tarl {

class GenericGui : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    GenericGui();
    ~GenericGui() override;

    void ReleasePlugin() override;
    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

signals:
    void autoConnect(tarl::PluginInterface* pluginInterface, QString pluginPrefix);

public slots:
    void setHelpHyperLinkSlot(const QString& helpHyperLink);

private:
    // "<plug-in name><<instance name>>", the tail of the Load and Unload lines.
    QString nameAndInstance();

    // Guarded: a window deleted by the application must not leave a dangling entry.
    QMap<int, QPointer<QWidget>> windows;
};

} // namespace tarl
