#pragma once

// The harness of window plug-in tests, on top of PlatformHarness: needs a QApplication
// (tests run with QT_QPA_PLATFORM=offscreen), marks the process as GUI mode, and loads window
// plug-ins from their files as the shell's plug-in manager does. Like the manager it answers
// an unload request at once in the GUI thread (unload, then delete the plug-in object) and
// ignores one for a plug-in it no longer lists; it records every request and help link.

#include "testsupport.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

namespace tarl {

class PluginLoader;

namespace test {

class FakePublisher;

class GuiHarness : public QObject {
    Q_OBJECT
public:
    GuiHarness();
    ~GuiHarness() override;

    PlatformHarness& platform() { return *base; }

    // Loads "<build>/plugins/tarn<name>.so" under the instance name and waits until its Load
    // has run; null on failure.
    PluginInterface* loadWindowPlugin(const QString& name, const QString& instance);
    // The two halves of loadWindowPlugin: the plug-in object (its window already shown) and
    // its registration, so a test can look at the window in between.
    PluginInterface* createWindowPlugin(const QString& name);
    PLUGINID registerWindowPlugin(PluginInterface* plugin, const QString& instance);
    // The window the plug-in made when it was created (null if none or already deleted).
    QWidget* window(PluginInterface* plugin) const;
    // Waits until the window's auto-connect widget has taken the instance name as its prefix.
    bool waitBound(QWidget* window, int timeoutMs = 30000);
    // Loads the window plug-in and waits until its window is bound; null on failure.
    QWidget* openWindow(const QString& name, const QString& instance);

    // A fake publisher registered under the instance name, publishing its table.
    FakePublisher* startFakePublisher(const QString& instance, const QList<struct FakeEntry>& table);

    // Unloads the plug-in as the manager's unload command does (no close event).
    void unloadFromManager(PluginInterface* plugin);
    // The plug-in's window goes: closed by the operator, or unloaded by the manager at shut-down.
    // True when the window has been deleted.
    bool windowGoes(PluginInterface* plugin, QWidget* window, bool byTheManager);
    bool isLoaded(PluginInterface* plugin) const;

    // Unload requests received, by plug-in identifier, and the help links shown.
    QList<PLUGINID> unloadRequests() const { return requested; }
    QStringList helpLinks() const { return links; }

    // As the shell does on a language change: default locale, translators of every
    // ":/translations/<prefix>_<language>.qm" installed, then every window retranslated.
    void changeLanguage(const QString& language);

    // Deletes the windows that wait for their deferred deletion.
    static void flushDeferredDeletes();

private:
    void answerUnload(PLUGINID id);
    void unloadEntry(PLUGINID id);

    QMap<PluginInterface*, PluginLoader*> created;
    struct Entry {
        PluginLoader* loader = nullptr;
        PluginInterface* plugin = nullptr;
        QPointer<QWidget> window;
    };
    PlatformHarness* base = nullptr;
    QMap<PLUGINID, Entry> entries;
    QMap<PluginInterface*, QPointer<QWidget>> windows;
    QList<PLUGINID> requested;
    QStringList links;
    QList<QObject*> translators;
};

} // namespace test
} // namespace tarl
