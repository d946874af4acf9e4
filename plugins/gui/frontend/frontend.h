#pragma once

// The publication explorer plug-in. It binds to no instance prefix: it learns every local
// publication through UserNewPublication and every remote one through UserRemotePublication
// and hands both to its window as signals.
//
// Threads
//   The object lives in its own thread (the base constructor moves it there): Load, Unload
//   and the later publication reports run there. The replay of existing publications is
//   posted into that thread as well. The window, its subscriptions and its plot and table
//   windows live in the GUI thread, the thread that created this object; the two signals
//   reach the window queued. ReleasePlugin runs in the unloading (GUI) thread.
//
// A window exists only in GUI mode with a widget application; otherwise Load and Unload only
// write their trace lines and the reports are dropped.

#include "plugininterface.h"

#include <QPointer>

namespace tarl {

class FrontEndWidget;

class FrontEnd : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    FrontEnd();
    ~FrontEnd() override;

    void ReleasePlugin() override;
    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;
    void UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty property,
                            bool status) override;
    void UserRemotePublication(QString src, QString name, UserDataProperty property, bool status) override;

signals:
    void signal_UserNewPublication(QString name, tarl::PLUGINID pluginId, tarl::TARNID entryId,
                                   tarl::UserDataProperty property, tarl::TarnVArray data, bool status);
    void signal_UserNewRemotePublication(QString src, QString name, tarl::UserDataProperty property,
                                         bool status);

private:
    // "<plug-in name><<instance name>>", the tail of the Load and Unload lines.
    QString nameAndInstance();
    // Read from the plug-in's thread while the GUI thread may release the window: the
    // reports only ask whether there is one.
    bool hasWindow() const { return windowShown.loadAcquire() != 0; }

    // Guarded: the window may go with the application before the plug-in is unloaded.
    QPointer<FrontEndWidget> window;
    QAtomicInt windowShown;
};

} // namespace tarl
