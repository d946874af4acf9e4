#include "embeddingentry.h"

#include "pluginentry.h"
#include "standloader.h"
#include "tarnsettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

QReadWriteLock StartTarnLock(QReadWriteLock::NonRecursive);
QMutex TarnWorkerLock;
TarnInterface* TarnWorkerInterface = nullptr;

namespace {

Q_LOGGING_CATEGORY(lcTarnEmbedding, "tarn.lib.embedding")

// An exit waits this long for the platform to unload its plug-ins (each may take 1.5 s to
// stop its thread) before the process goes on without it.
constexpr auto PlatformStopTimeout = std::chrono::seconds(60);

// The one platform a process can run: a second core application cannot exist beside it.
struct Platform {
    std::mutex mutex;
    std::condition_variable changed;
    bool startMade = false;
    bool finished = false;
    bool stopRequested = false;
    // The starter waits for TarnStarted; reported once a report has released its lock.
    bool waiting = false;
    bool reportedDuringWait = false;
    std::thread::id threadId;
    // The platform's application, from its construction to the start of its destruction.
    QCoreApplication* application = nullptr;
    std::thread thread;
    std::string directory;
};

// Never destroyed: the exit handler and the platform's thread use it to the very end.
Platform& platform()
{
    static Platform* const instance = new Platform;
    return *instance;
}

// The folder as one plain absolute path, fixed at the start. The list counted here and the
// list the platform loads must come from one store: the settings reader takes a file URL
// for its folder, but the loader would take the same text for a path under the working
// folder and load nothing while the host waits for a report; and a host that changes its
// working folder during the start would make a relative folder name two folders.
// *namesFolder is false for a file URL that names no folder of this host ("file:", or a URL
// of another host): taken as a path it would be another, local folder.
QString platformFolder(const char* given, bool* namesFolder)
{
    *namesFolder = true;
    QString folder = QString::fromLocal8Bit(given ? given : "");
    if (folder.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // "file://localhost/x" is the folder /x, which Qt's own reading makes /localhost/x.
        folder = tarl::LocalPathOfFileUrl(folder);
        if (folder.isEmpty()) {
            *namesFolder = false;
            return folder;
        }
    }
    if (folder.isEmpty())
        return folder;
    return QFileInfo(folder).absoluteFilePath();
}

void postQuit(QCoreApplication* application)
{
    QMetaObject::invokeMethod(
        application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

void forgetApplication()
{
    Platform& p = platform();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.application = nullptr;
}

// Runs in every QCoreApplication constructor; only the platform's own application counts.
void noteApplication()
{
    Platform& p = platform();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (std::this_thread::get_id() != p.threadId || !QCoreApplication::instance())
        return;
    p.application = QCoreApplication::instance();
    qAddPostRoutine(forgetApplication);
    if (p.stopRequested)
        postQuit(p.application);
    p.changed.notify_all();
}

void runPlatform()
{
    Platform& p = platform();
    // The directory text stays unchanged from the start on.
    threadStart(const_cast<char*>(p.directory.c_str()));
    std::lock_guard<std::mutex> lock(p.mutex);
    p.finished = true;
    p.changed.notify_all();
}

// Linux runs the static destructors of the libraries while other threads go on, so the
// platform must not outlive main: its plug-in threads would run on destroyed objects.
void stopPlatformAtExit()
{
    Platform& p = platform();
    std::unique_lock<std::mutex> lock(p.mutex);
    if (!p.thread.joinable())
        return;
    p.stopRequested = true;
    if (p.application)
        postQuit(p.application);
    if (!p.changed.wait_for(lock, PlatformStopTimeout, [&p] { return p.finished; })) {
        qCWarning(lcTarnEmbedding) << "StartTarnThread: the platform did not stop within"
                                   << std::chrono::seconds(PlatformStopTimeout).count()
                                   << "s; the process exits with it running";
        p.thread.detach();
        return;
    }
    lock.unlock();
    p.thread.join();
    // A lock that was waited on keeps its state in Qt's free list, which is gone by the
    // time the lock itself is destroyed: leave it free. No start can follow any more.
    StartTarnLock.tryLockForWrite();
    StartTarnLock.unlock();
}

// The stop at exit, made before any static destructor runs. An exit handler runs only before
// the destructors of the statics made before it was registered; the platform's threads go on
// making statics of their own after the start (in Qt's libraries too: its list of database
// connections is made by the first plug-in that opens one), and those would be destroyed
// while the threads still use them. The objects of a thread's own storage are destroyed at
// its exit before every static one, so on the process's main thread, which returns from main
// into exit, the platform stops first; the exit handler stays for an exit from another thread.
struct PlatformStopAtMainExit {
    ~PlatformStopAtMainExit() { stopPlatformAtExit(); }
};

void stopPlatformBeforeStatics()
{
    if (static_cast<pid_t>(syscall(SYS_gettid)) != getpid())
        return;
    static thread_local PlatformStopAtMainExit stop;
    static_cast<void>(stop);
}

} // namespace

bool StartTarnThread(const char* settingsDirectory)
{
    if (!StartTarnLock.tryLockForWrite())
        return false;
    // From here on the lock stays held whatever the outcome, as after a start.
    Platform& p = platform();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.startMade) {
            qCWarning(lcTarnEmbedding)
                << "StartTarnThread: the platform was started before; a process runs it once";
            return false;
        }
        p.startMade = true;
        if (QCoreApplication::instance()) {
            qCWarning(lcTarnEmbedding) << "StartTarnThread: the process has an application object already;"
                                       << "the platform needs its own";
            return false;
        }
    }
    // A name whose bytes do not read in the locale's encoding (a Latin-1 name under a UTF-8
    // locale) would come back as another, missing folder: its list would not load, and an
    // empty one started in its place would count as up.
    if (settingsDirectory) {
        const QByteArray given(settingsDirectory);
        if (QString::fromLocal8Bit(given).toLocal8Bit() != given) {
            qCWarning(lcTarnEmbedding).noquote()
                << "StartTarnThread: the settings directory" << QString::fromLocal8Bit(given)
                << "does not read as a name in this system's encoding; the platform is not started";
            return false;
        }
    }
    bool namesFolder = true;
    const QString folder = platformFolder(settingsDirectory, &namesFolder);
    if (!namesFolder) {
        qCWarning(lcTarnEmbedding).noquote()
            << "StartTarnThread: the settings directory" << QString::fromLocal8Bit(settingsDirectory)
            << "names no folder of this host; the platform is not started";
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.directory = folder.toLocal8Bit().toStdString();
    }

    // A list that is a pipe would block the read below, and the loader's in the platform's
    // thread, for good: the host would never get its answer. A device is no list either.
    if (!folder.isEmpty()) {
        const QFileInfo list(QDir(folder).filePath(QStringLiteral("PlugPath")));
        if (list.exists() && !list.isFile() && !list.isDir()) {
            qCWarning(lcTarnEmbedding).noquote() << "StartTarnThread: the plug-in list" << list.absoluteFilePath()
                                                 << "is no file; the platform is not started";
            return false;
        }
    }

    tarl::SetConfigurePath(folder);
    // Counted as the platform's loader reads the list: Qt's own count reads a hand-edited
    // "size" beyond int as 0, which would take a list that loads for an empty one, and so
    // neither wait for its report nor need one.
    int entries = 0;
    {
        tarl::TarnSettings settings(QStringLiteral("PlugPath"));
        entries = tarl::ReadPluginList(settings.scfg(), QStringLiteral("SpecialPlugins")).size();
    }

    try {
        std::lock_guard<std::mutex> lock(p.mutex);
        // Waiting from before the platform exists: it may report before the wait below begins.
        p.waiting = true;
        p.thread = std::thread(runPlatform);
    }
    catch (const std::system_error& e) {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.waiting = false;
        qCWarning(lcTarnEmbedding) << "StartTarnThread: no thread for the platform:" << e.what();
        return false;
    }

    // The lock is already ours: this returns once TarnStarted has released it (and we have
    // it again), or at the time-out.
    const int waitMs = entries > 0 ? TarnStartTimeoutMs : TarnStartTimeoutEmptyListMs;
    bool reported = StartTarnLock.tryLockForWrite(waitMs);

    bool started = false;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.waiting = false;
        reported = reported || p.reportedDuringWait;
        // Nothing in an empty list reports the start: there the running platform is enough.
        started = !p.finished && (reported || (entries == 0 && p.application));
    }
    // Registered only now, so that it runs before the static destructors of the plug-in
    // libraries loaded during the wait.
    std::atexit(stopPlatformAtExit);
    stopPlatformBeforeStatics();
    if (!started)
        qCWarning(lcTarnEmbedding) << "StartTarnThread: the platform was not up after" << waitMs << "ms";
    return started;
}

void TarnStarted()
{
    Platform& p = platform();
    std::lock_guard<std::mutex> lock(p.mutex);
    // While the starter waits, the first report ends the wait and later ones leave it be: a
    // second report before the starter has woken would take the lock it waits for, and a
    // platform reported up would be waited for until the time-out and counted as failed.
    if (p.waiting) {
        if (p.reportedDuringWait)
            return;
        p.reportedDuringWait = true;
    }
    // Failing to take it means the starter holds it: releasing it ends the starter's wait.
    if (!StartTarnLock.tryLockForWrite())
        StartTarnLock.unlock();
}

void RegisterTarnWorker(TarnInterface* worker)
{
    QMutexLocker locker(&TarnWorkerLock);
    TarnWorkerInterface = worker;
}

TarnInterface* RequestTarnWorker()
{
    QMutexLocker locker(&TarnWorkerLock);
    return TarnWorkerInterface;
}

void UnRegisterTarnWorker()
{
    QMutexLocker locker(&TarnWorkerLock);
    TarnWorkerInterface = nullptr;
}

unsigned long threadStart(void* settingsDirectory)
{
    // A host may run this itself, on a thread of newThread or its own. A second core
    // application beside the running one (or beside the host's own) would become the
    // process's application object in its place: the platform would no longer be the one
    // that quits or that a stop at exit reaches. So one platform at a time, and none beside
    // an application the process already has.
    static std::atomic<bool> running{false};
    if (running.exchange(true)) {
        qCWarning(lcTarnEmbedding) << "threadStart: a platform runs in this process already; no second one is started";
        return 0;
    }
    if (QCoreApplication::instance()) {
        qCWarning(lcTarnEmbedding) << "threadStart: the process has an application object already;"
                                   << "the platform needs its own";
        running = false;
        return 0;
    }
    QByteArray directory(static_cast<const char*>(settingsDirectory));
    Platform& p = platform();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.threadId = std::this_thread::get_id();
    }
    static std::once_flag noted;
    std::call_once(noted, [] { qAddPreRoutine(noteApplication); });
    {
        StandLoader loader(0, nullptr, directory.data());
    }
    running = false;
    return 0;
}

namespace {

// Windows thread priorities are relative to the process; nice values are too, five per level.
int niceOffset(int windowsPriority)
{
    if (windowsPriority <= -15)
        return 39; // idle: the weakest there is
    if (windowsPriority >= 15)
        return -39; // time-critical: the strongest there is
    return -5 * std::clamp(windowsPriority, -2, 2);
}

struct ThreadLaunch {
    TarnThreadFunction function;
    void* argument;
    int priority;
    std::mutex mutex;
    std::condition_variable ready;
    bool started = false;
    unsigned long threadId = 0;
};

void applyPriority(pid_t tid, int windowsPriority)
{
    errno = 0;
    const int inherited = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (inherited == -1 && errno != 0)
        return;
    const int target = std::clamp(inherited + niceOffset(windowsPriority), -20, 19);
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), target) != 0)
        qCWarning(lcTarnEmbedding) << "newThread: thread priority" << windowsPriority
                                   << "not taken:" << std::strerror(errno);
}

void* launchThread(void* raw)
{
    auto* launch = static_cast<ThreadLaunch*>(raw);
    const TarnThreadFunction function = launch->function;
    void* const argument = launch->argument;
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    if (launch->priority != 0)
        applyPriority(tid, launch->priority);
    {
        std::lock_guard<std::mutex> lock(launch->mutex);
        launch->threadId = static_cast<unsigned long>(tid);
        launch->started = true;
        launch->ready.notify_one();
    }
    // The launch record belongs to the creator, which may have gone on already.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(function(argument)));
}

} // namespace

TarnThreadHandle newThread(TarnThreadFunction function, void* argument, int priority, unsigned long* threadId)
{
    // A thread without a function would end the whole host process at its first step.
    if (!function) {
        qCWarning(lcTarnEmbedding) << "newThread: no start function; no thread made";
        if (threadId)
            *threadId = 0;
        return TarnThreadHandle{};
    }
    ThreadLaunch launch{function, argument, priority, {}, {}, false, 0};
    pthread_t thread{};
    const int error = pthread_create(&thread, nullptr, launchThread, &launch);
    if (error != 0) {
        qCWarning(lcTarnEmbedding) << "newThread: no thread:" << std::strerror(error);
        if (threadId)
            *threadId = 0;
        return TarnThreadHandle{};
    }
    std::unique_lock<std::mutex> lock(launch.mutex);
    launch.ready.wait(lock, [&launch] { return launch.started; });
    if (threadId)
        *threadId = launch.threadId;
    return thread;
}
