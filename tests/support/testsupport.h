#pragma once

// The harness every plug-in and system test uses: start the platform inside a test,
// register a plug-in object (made in-process or loaded from its file) under an instance
// name with its database in a temporary folder, wait until its Load has run in its
// thread, wait for publications and values by name, request updates, unload.

#include "plugininterface.h"
#include "tarntypes.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <type_traits>

namespace tarl {

class PluginLoader;

namespace test {

// A TCP port that nothing on this host listens on, for a program or plug-in a test starts on it.
// It lies below the range the system hands out for ephemeral ports, so that no other test's
// connection or server can take it between this call and the program's listen. Each call gives
// another port; 0 when none is free.
quint16 freePort();

// Runs f in the thread that ctx lives in and waits for it. Only towards plug-in threads,
// never towards the GUI thread.
template <typename F> void runIn(QObject* ctx, F&& f)
{
    if (ctx->thread() == QThread::currentThread())
        f();
    else
        QMetaObject::invokeMethod(ctx, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

// Makes subscriptions in the thread of `subscriber` as fast as its event loop turns, for `ms`:
// `make` (run there) returns a new subscription, the newest `keep` stay and the oldest are
// deleted, mostly while updates for them are still under way. At the end every one left is
// deleted too. Returns how many were made.
template <typename Make> int churnSubscriptions(QObject* subscriber, int keep, int ms, Make make)
{
    using Made = std::remove_pointer_t<decltype(make())>;
    QList<Made*> live;
    QTimer* churnTimer = nullptr;
    int rounds = 0;
    runIn(subscriber, [&] {
        churnTimer = new QTimer;
        QObject::connect(churnTimer, &QTimer::timeout, [&] {
            live.append(make());
            while (live.size() > keep)
                delete live.takeFirst();
            ++rounds;
        });
        churnTimer->start(0);
    });
    QElapsedTimer clock;
    clock.start();
    (void)QTest::qWaitFor([&] { return clock.elapsed() >= ms; }, ms + 5000);
    runIn(subscriber, [&] {
        delete churnTimer;
        qDeleteAll(live);
        live.clear();
    });
    return rounds;
}

// The resident memory of a process in KiB (VmRSS of /proc/<pid>/status), -1 when unknown.
// Without a pid: this test process, which holds the in-process plug-ins.
qint64 residentKiB(qint64 pid = 0);

// Whether a resident memory figure (in KiB) stays within its bound. Under AddressSanitizer
// every allocation is padded and freed memory is held back for a while, so the figure says
// nothing about what the code keeps: there the bound is left to the release build, and the
// sanitizer's own leak check stands in for it.
inline bool residentWithin(qint64 kib, qint64 boundKiB)
{
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(kib)
    Q_UNUSED(boundKiB)
    return true;
#else
    return kib < boundKiB;
#endif
}

struct PublicationEvent {
    QString name;
    PLUGINID pluginId = -1;
    TARNID entryId = -1;
    bool status = false;
    QThread* thread = nullptr;
};

// A plug-in that records what the core does to it, and in which thread.
class RecordingPlugin : public PluginInterface {
    Q_OBJECT
public:
    RecordingPlugin() = default;
    // Stops the thread before this part of the object goes: a plug-in deleted while its
    // thread still runs Load (a test that deletes it rudely) must not reach a half-destroyed
    // object.
    ~RecordingPlugin() override;

    // Run in the plug-in's thread from Load and Unload.
    std::function<void(RecordingPlugin*)> onLoad;
    std::function<void(RecordingPlugin*)> onUnload;
    // Ends its own thread in Unload, so unloading does not take the full 1.5 s.
    bool endThreadInUnload = true;

    bool Load() override;
    bool Unload() override;
    void ReleasePlugin() override;
    QString RequestLocalPluginDesc() override { return QStringLiteral("recording test plug-in"); }
    void UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty property,
                            bool status) override;
    void UserNewSubscription(QString name) override;
    void InterfaceUnloading(PLUGINID pluginId) override;

    // "load", "unload", "release", "new <name> <status>", "sub <name>", "unloading <id>".
    QStringList trace() const;
    QList<PublicationEvent> publicationEvents() const;
    QThread* loadThread() const;
    QThread* unloadThread() const;
    QThread* releaseThread() const;
    bool hasLoaded() const;

private:
    void record(const QString& line);
    mutable QMutex mutex;
    QStringList lines;
    QList<PublicationEvent> events;
    QThread* loadedIn = nullptr;
    // Set once Load has returned, onLoad included: a test waiting for it sees what onLoad did.
    bool loadFinished = false;
    QThread* unloadedIn = nullptr;
    QThread* releasedIn = nullptr;
};

class PlatformHarness : public QObject {
    Q_OBJECT
public:
    // Starts the core (StartUp) and points the settings directory at a temporary folder.
    PlatformHarness();
    // Unloads every registered plug-in (with one shared wait) and shuts the core down.
    ~PlatformHarness() override;

    QString tempPath() const { return temp.path(); }
    // The built test or product plug-in "tarn<name>.so".
    static QString pluginFile(const QString& name);

    // Registers an in-process plug-in object (the harness owns it from now on) and waits
    // until its Load has run in its thread. The database defaults to a file in tempPath().
    PLUGINID registerPlugin(PluginInterface* plugin, const QString& instance,
                            const QString& database = QString());
    // Loads a plug-in file through the plug-in loader and registers it likewise; null on failure.
    PluginInterface* loadPlugin(const QString& file, const QString& instance,
                                const QString& database = QString());
    void unload(PLUGINID id);

    bool waitForPublication(const QString& name, int timeoutMs = 30000);
    // Subscribes to name and waits for an update (publisher status in *status) that
    // satisfies accept; returns the values of that update.
    TarnVArray waitForValue(const QString& name,
                            const std::function<bool(const TarnVArray&, int index)>& accept,
                            int timeoutMs = 30000, bool* ok = nullptr);
    // Waits for an update of name whose values cover element (counted from 0 in the whole
    // array) and hold value there.
    bool waitForElement(const QString& name, int element, const QVariant& value, int timeoutMs = 30000);
    // Asks the publication of that name to take the values at index (queued to its thread).
    bool requestUpdate(const QString& name, const TarnVArray& values, int index,
                       const QVariant& source = QVariant());

    RecordingPlugin* probe() const { return probePlugin; }

private:
    void waitUntilLoaded(PluginInterface* plugin);
    QTemporaryDir temp;
    RecordingPlugin* probePlugin = nullptr;
    QList<PLUGINID> registered;
    QList<PluginInterface*> owned;
    QList<PluginLoader*> loaders;
};

} // namespace test
} // namespace tarl
