#include "pluginregistry.h"

#include "plugininterface.h"
#include "pluginregistry_p.h"
#include "tarntrace.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>

namespace tarl {

namespace {

// The unload phase: up to this many waits of kStopStepMs for a plug-in to end its thread
// itself before its event loop is told to exit (once its slot_end has run).
constexpr int kStopSteps = 30;
constexpr int kStopStepMs = 50;
// After the exit, how long a plug-in may still take (a long Unload) before it is logged
// and left alive rather than waited for forever.
constexpr int kFinalWaitMs = 30000;

PLUGINID nextPluginId = 1;

// A plug-in may unload itself (or another) from its InterfaceUnloading, which runs in this
// thread with the table lock held. Its thread cannot be waited for there: its Unload withdraws
// its publications, which takes the table lock, and would wait for this thread in turn until
// the final wait gave up. Such an unload has its phase and the exit of its loop at once, and the
// unload it was called from waits for its thread once the lock is released.
// A plug-in told of its own going may ask for it again, and two that follow each other ask for
// each other: an identifier whose going is being announced is left to that unload, which would
// otherwise be announced again and again without end.
thread_local QList<PLUGINID> announcedUnloads;
thread_local QList<PluginInterface*> stopsAfterAnnouncing;
// Likewise a plug-in may unload another (or the newcomer) while it is introduced to a newcomer,
// with the table lock held by the registration: how many introductions run in this thread.
thread_local int introductionsRunning = 0;

// The plug-ins that UnLoadAllPlugins ends together, and which of them still run their loop.
struct EndingTogether {
    QMutex lock;
    QWaitCondition changed;
    bool active = false;
    QSet<PluginInterface*> members;
    QSet<PluginInterface*> inLoop;
    // Threads whose loop has returned and which have not started again.
    QSet<PluginInterface*> loopEnded;
    // Members whose Unload has returned (their loop may go on until it is told to exit).
    QSet<PluginInterface*> unloaded;
};

EndingTogether& endingTogether()
{
    static EndingTogether state;
    return state;
}

bool eventLoopHasEnded(PluginInterface* plugin)
{
    EndingTogether& e = endingTogether();
    QMutexLocker locker(&e.lock);
    return e.loopEnded.contains(plugin);
}

// Every plug-in registered now whose loop runs, the caller's own thread left out: it cannot
// leave its loop while it waits here.
void beginEndingTogether(const QList<PLUGINID>& ids)
{
    QThread* const current = QThread::currentThread();
    QList<PluginInterface*> plugins;
    {
        QWriteLocker locker(&detail::pluginTableLock());
        for (PLUGINID id : ids) {
            if (PluginInterface* p = detail::pluginTable().value(id, nullptr))
                plugins.append(p);
        }
    }
    EndingTogether& e = endingTogether();
    QMutexLocker locker(&e.lock);
    e.active = true;
    for (PluginInterface* p : qAsConst(plugins)) {
        if (p == current || !p->isRunning() || e.loopEnded.contains(p))
            continue;
        e.members.insert(p);
        e.inLoop.insert(p);
    }
}

// Waits until the plug-in's Unload has returned, or its loop has ended (a plug-in that stops its
// own thread in Unload), or the deadline has passed. What the plug-in requests of the others in
// its Unload (a drive brought to rest, a last setpoint) is then on its way to them before they
// are ended themselves, and is taken before their own Unload: nothing written at unload is lost.
void waitUnloadReturned(PluginInterface* plugin, QDeadlineTimer deadline)
{
    EndingTogether& e = endingTogether();
    {
        QMutexLocker locker(&e.lock);
        if (!e.members.contains(plugin))
            return;
    }
    // Queued behind slot_end, in the plug-in's thread.
    QMetaObject::invokeMethod(
        plugin,
        [plugin] {
            EndingTogether& e = endingTogether();
            QMutexLocker locker(&e.lock);
            if (e.active && e.members.contains(plugin)) {
                e.unloaded.insert(plugin);
                e.changed.wakeAll();
            }
        },
        Qt::QueuedConnection);
    QMutexLocker locker(&e.lock);
    while (e.active && e.members.contains(plugin) && !e.unloaded.contains(plugin) &&
           !e.loopEnded.contains(plugin)) {
        if (!e.changed.wait(&e.lock, deadline))
            break;
    }
}

// Waits until no plug-in ended together is in its loop any more (or the deadline has passed,
// for one whose Unload does not return), then lets their threads end.
void finishEndingTogether(QDeadlineTimer deadline)
{
    EndingTogether& e = endingTogether();
    QMutexLocker locker(&e.lock);
    while (!e.inLoop.isEmpty()) {
        if (!e.changed.wait(&e.lock, deadline))
            break;
    }
    e.active = false;
    e.members.clear();
    e.inLoop.clear();
    e.unloaded.clear();
    e.changed.wakeAll();
}

// Whether this thread holds the table lock for calls into the plug-ins.
bool announcing()
{
    return !announcedUnloads.isEmpty() || introductionsRunning > 0;
}

// Detaches the plug-in from the table and starts its end; the caller then stops its thread.
PluginInterface* takeAndEnd(PLUGINID id)
{
    PluginInterface* plugin = nullptr;
    if (announcedUnloads.contains(id))
        return nullptr;
    {
        QWriteLocker locker(&detail::pluginTableLock());
        const auto plugins = detail::pluginTable().values();
        announcedUnloads.append(id);
        for (PluginInterface* p : plugins)
            p->InterfaceUnloading(id);
        announcedUnloads.removeLast();
        plugin = detail::pluginTable().take(id);
        // What the others announce from now on is no longer for the plug-in that goes; its own
        // announcements (its publications going invalid at the end) still reach them.
        if (plugin) {
            for (PluginInterface* p : detail::pluginTable())
                p->StopNotifying(plugin);
        }
    }
    if (plugin)
        plugin->End();
    return plugin;
}

// The phase in which a plug-in may end its thread itself, then the exit of its loop.
void askToStop(const QList<PluginInterface*>& plugins)
{
    // A plug-in that unloads itself from its own thread cannot be waited for there: its
    // slot_end and the exit queued behind it run once the call it is in has returned.
    QThread* const current = QThread::currentThread();
    for (int step = 0; step < kStopSteps; ++step) {
        PluginInterface* running = nullptr;
        for (PluginInterface* p : plugins) {
            if (p != current && p->isRunning() && !eventLoopHasEnded(p)) {
                running = p;
                break;
            }
        }
        if (!running)
            break;
        running->wait(kStopStepMs);
    }
    // The exit is queued behind slot_end: a plug-in whose Load still runs (a shut-down right
    // after loading, on a busy machine) has not started slot_end yet, and an exit now would end
    // its loop with Unload never run, leaving its working objects to be torn down later from
    // another thread. Queued, it ends the loop as soon as slot_end has returned. A thread that
    // has ended already gets none: the request would wait in its queue for a later start.
    for (PluginInterface* p : plugins) {
        if (p->isRunning() && !eventLoopHasEnded(p))
            QMetaObject::invokeMethod(p, &QThread::quit, Qt::QueuedConnection);
    }
}

void waitStopped(const QList<PluginInterface*>& plugins)
{
    QThread* const current = QThread::currentThread();
    // wait() returns before the system thread has run its thread-local destructors; a program
    // that exits meanwhile keeps Qt's record of that thread allocated (threadend.h).
    QDeadlineTimer deadline(kFinalWaitMs);
    for (PluginInterface* p : plugins) {
        if (p == current)
            continue;
        if (!p->wait(deadline) || !p->waitForThreadEnd(deadline))
            qCWarning(lcTarnCore) << "tarl::UnLoadPlugin"
                                  << "plug-in" << p->GetLocalPluginName() << p->GetPluginInstanceName()
                                  << "did not stop within" << kFinalWaitMs << "ms; it is left running";
    }
}

void stopThreads(const QList<PluginInterface*>& plugins)
{
    askToStop(plugins);
    waitStopped(plugins);
}

// The plug-ins ended from inside announcements of this thread, once no announcement runs here.
QList<PluginInterface*> takeStopsAfterAnnouncing()
{
    if (announcing())
        return {};
    QList<PluginInterface*> stops;
    stops.swap(stopsAfterAnnouncing);
    return stops;
}

void waitStoppedAfterAnnouncing()
{
    const QList<PluginInterface*> later = takeStopsAfterAnnouncing();
    if (!later.isEmpty())
        waitStopped(later);
}

} // namespace

namespace detail {

void eventLoopStarts(PluginInterface* plugin)
{
    EndingTogether& e = endingTogether();
    QMutexLocker locker(&e.lock);
    e.loopEnded.remove(plugin);
}

void eventLoopEnded(PluginInterface* plugin)
{
    EndingTogether& e = endingTogether();
    QMutexLocker locker(&e.lock);
    e.loopEnded.insert(plugin);
    // Also heard by an unloader waiting for the plug-in's Unload to return.
    e.changed.wakeAll();
    e.inLoop.remove(plugin);
    while (e.active && e.members.contains(plugin) && !e.inLoop.isEmpty())
        e.changed.wait(&e.lock);
}

void forgetEventLoop(PluginInterface* plugin)
{
    EndingTogether& e = endingTogether();
    QMutexLocker locker(&e.lock);
    e.loopEnded.remove(plugin);
    e.members.remove(plugin);
    e.unloaded.remove(plugin);
    if (e.inLoop.remove(plugin))
        e.changed.wakeAll();
}

QReadWriteLock& pluginTableLock()
{
    static QReadWriteLock lock(QReadWriteLock::Recursive);
    return lock;
}

QMap<PLUGINID, PluginInterface*>& pluginTable()
{
    static QMap<PLUGINID, PluginInterface*> table;
    return table;
}

RegistrationLock::RegistrationLock()
{
    pluginTableLock().lockForWrite();
    ++introductionsRunning;
}

RegistrationLock::~RegistrationLock()
{
    --introductionsRunning;
    pluginTableLock().unlock();
    waitStoppedAfterAnnouncing();
}

} // namespace detail

PLUGINID RegisterPlugin(PluginInterface* plugin, QString instanceName, QString databaseName)
{
    PLUGINID id;
    {
        QWriteLocker locker(&detail::pluginTableLock());
        // Registered again, the object would stand in the table under two identifiers (the old
        // one left behind when it goes), be introduced to every plug-in a second time and so hear
        // each announcement twice, and load twice.
        const PLUGINID held = detail::pluginTable().key(plugin, -1);
        if (held != -1) {
            qCWarning(lcTarnCore).noquote() << "tarl::RegisterPlugin:" << plugin->GetPluginInstanceName()
                                            << "is already registered as plug-in" << held << "; kept as it is";
            return held;
        }
        plugin->SetPluginInstanceName(instanceName);
        plugin->SetPluginDatabase(databaseName);
        id = nextPluginId++;
        plugin->SetLocalPluginId(id);
        detail::pluginTable().insert(id, plugin);
    }
    bool stillRegistered;
    {
        detail::RegistrationLock locker;
        const auto plugins = detail::pluginTable().values();
        for (PluginInterface* p : plugins) {
            // A plug-in may unload another, or the newcomer, while it is introduced: one that
            // has gone is joined to nothing any more, and a newcomer sent away to nothing more.
            if (!detail::pluginTable().contains(id))
                break;
            if (detail::pluginTable().value(p->GetLocalPluginId()) == p)
                p->RemotePluginLoaded(plugin);
        }
        stillRegistered = detail::pluginTable().contains(id);
    }
    // A newcomer unloaded while it was introduced has had its Unload; it does not load after it,
    // and its caller must not take it for registered: the identifier names nothing any more.
    if (!stillRegistered)
        return -1;
    plugin->Begin();
    return id;
}

bool UnLoadPlugin(PLUGINID pluginId)
{
    PluginInterface* plugin = takeAndEnd(pluginId);
    if (plugin && announcing()) {
        askToStop({plugin});
        stopsAfterAnnouncing.append(plugin);
        return true;
    }
    if (plugin)
        stopThreads({plugin});
    waitStoppedAfterAnnouncing();
    return true;
}

void UnLoadAllPlugins()
{
    QList<PLUGINID> ids = RegisteredPluginIds();
    // Their threads end only once none of them runs its Unload any more: see eventLoopEnded.
    beginEndingTogether(ids);
    // Last registered first, each one's Unload over before the next is ended; their threads are
    // then stopped together, sharing one wait.
    const QDeadlineTimer deadline(kFinalWaitMs);
    QList<PluginInterface*> ended;
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        if (PluginInterface* p = takeAndEnd(*it)) {
            ended.append(p);
            waitUnloadReturned(p, deadline);
        }
    }
    if (!ended.isEmpty())
        askToStop(ended);
    finishEndingTogether(deadline);
    if (!ended.isEmpty())
        waitStopped(ended);
    waitStoppedAfterAnnouncing();
}

bool IsPluginRegistered(PLUGINID pluginId)
{
    QWriteLocker locker(&detail::pluginTableLock());
    return detail::pluginTable().contains(pluginId);
}

QList<PLUGINID> RegisteredPluginIds()
{
    QWriteLocker locker(&detail::pluginTableLock());
    return detail::pluginTable().keys();
}

PluginInterface* RegisteredPlugin(PLUGINID pluginId)
{
    QWriteLocker locker(&detail::pluginTableLock());
    return detail::pluginTable().value(pluginId, nullptr);
}

} // namespace tarl
