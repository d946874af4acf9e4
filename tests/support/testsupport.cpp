/*
 * Runs the plug-in platform inside a test process, with a temporary folder for its configuration
 * and default databases. The harness registers plug-ins and waits for each Load by queueing work
 * behind it; a probe plug-in of its own, registered first, carries the subscriptions through which
 * values are awaited and updates requested. The recording plug-in notes its lifecycle calls and
 * publication events under a mutex, since the thread that reads them may be another. Two helpers
 * find a free TCP port and read a process's memory use.
 */
#include "testsupport.h"

#include "pluginloader.h"
#include "pluginregistry.h"
#include "subscriberregistry.h"
#include "subscription.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTest>

namespace tarl {
namespace test {

quint16 freePort()
{
    int low = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    // The file's first number is where the kernel starts handing out ports for outgoing
    // connections; staying below it keeps such a connection from taking the chosen port. The floor
    // of 2048 keeps the span positive even when the text does not parse.
    if (range.open(QIODevice::ReadOnly))
        low = qMax(2048, QString::fromLatin1(range.readAll()).split(QRegularExpression(QStringLiteral("\\s+"))).value(0).toInt());
    // The upper half of the ports between 1024 and low: with 32768, first is 16896 and span 15872,
    // so the candidates are 16896 to 32767.
    const int first = 1024 + (low - 1024) / 2;
    const int span = low - first;
    // Tests that run at once look in different places. Not from their process ids: tests started
    // one after the other have ids a few apart, and one would walk onto the ports the other has
    // just been given but whose daemon is not listening yet. Each call starts anywhere.
    // A port given once is not given again by this process: its daemon may not listen yet.
    static QMutex givenLock;
    static QSet<quint16> given;
    QMutexLocker locker(&givenLock);
    int next = int(QRandomGenerator::global()->bounded(span));
    // Visits each candidate at most once, wrapping from the end of the range to its start; 0 is
    // returned when none can be had.
    for (int tries = 0; tries < span; ++tries) {
        const quint16 port = quint16(first + next);
        next = (next + 1) % span;
        if (given.contains(port))
            continue;
        QTcpServer probe;
        // The probe listens only to find out whether the port is free and closes on leaving the
        // scope, so that the caller's daemon can bind it.
        if (probe.listen(QHostAddress::AnyIPv4, port)) {
            given.insert(port);
            return port;
        }
    }
    return 0;
}

// A pid of 0 or less means the calling process. The result is -1 when the status cannot be read or
// has no VmRSS line.
qint64 residentKiB(qint64 pid)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // From "VmRSS:   5120 kB", mid(6) cuts the label, trimmed() the padding, and the first
        // word gives 5120.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

RecordingPlugin::~RecordingPlugin()
{
    // Destroying a QThread that still runs aborts the program, so its thread is ended first. A
    // thread cannot wait for itself, hence the second condition.
    if (isRunning() && QThread::currentThread() != this) {
        quit();
        wait();
    }
}

bool RecordingPlugin::Load()
{
    {
        QMutexLocker locker(&mutex);
        loadedIn = QThread::currentThread();
    }
    record(QStringLiteral("load"));
    // Called with the mutex free, so the hook may itself record lines or read the trace.
    // hasLoaded() turns true only after it has returned.
    if (onLoad)
        onLoad(this);
    QMutexLocker locker(&mutex);
    loadFinished = true;
    return true;
}

bool RecordingPlugin::Unload()
{
    {
        QMutexLocker locker(&mutex);
        unloadedIn = QThread::currentThread();
    }
    record(QStringLiteral("unload"));
    if (onUnload)
        onUnload(this);
    if (endThreadInUnload)
        quit();
    return true;
}

void RecordingPlugin::ReleasePlugin()
{
    {
        QMutexLocker locker(&mutex);
        releasedIn = QThread::currentThread();
    }
    record(QStringLiteral("release"));
}

void RecordingPlugin::UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty,
                                         bool status)
{
    PublicationEvent e;
    e.name = name;
    e.pluginId = pluginId;
    e.entryId = entryId;
    e.status = status;
    e.thread = QThread::currentThread();
    {
        // The event is stored before its trace line, so a test that sees the line finds the event
        // as well.
        QMutexLocker locker(&mutex);
        events.append(e);
    }
    record(QStringLiteral("new %1 %2").arg(name).arg(status ? 1 : 0));
}

void RecordingPlugin::UserNewSubscription(QString name)
{
    record(QStringLiteral("sub ") + name);
}

void RecordingPlugin::InterfaceUnloading(PLUGINID pluginId)
{
    record(QStringLiteral("unloading %1").arg(pluginId));
    PluginInterface::InterfaceUnloading(pluginId);
}

void RecordingPlugin::record(const QString& line)
{
    QMutexLocker locker(&mutex);
    lines.append(line);
}

QStringList RecordingPlugin::trace() const
{
    // The caller gets a copy made under the lock and can go through it while the plug-in records
    // on.
    QMutexLocker locker(&mutex);
    return lines;
}

QList<PublicationEvent> RecordingPlugin::publicationEvents() const
{
    QMutexLocker locker(&mutex);
    return events;
}

QThread* RecordingPlugin::loadThread() const
{
    QMutexLocker locker(&mutex);
    return loadedIn;
}

QThread* RecordingPlugin::unloadThread() const
{
    QMutexLocker locker(&mutex);
    return unloadedIn;
}

QThread* RecordingPlugin::releaseThread() const
{
    QMutexLocker locker(&mutex);
    return releasedIn;
}

bool RecordingPlugin::hasLoaded() const
{
    QMutexLocker locker(&mutex);
    return loadFinished;
}

PlatformHarness::PlatformHarness()
{
    StartUp(this);
    SetConfigurePath(temp.path());
    // The probe is registered like any other plug-in, after the configuration path is set, and its
    // Load has run when the constructor returns.
    probePlugin = new RecordingPlugin;
    probePlugin->SetLocalPluginFileName(QStringLiteral("tarnharness.so"));
    registerPlugin(probePlugin, QStringLiteral("harness"));
}

PlatformHarness::~PlatformHarness()
{
    // Plug-ins are unloaded while their loaders still exist. Objects given to registerPlugin are
    // deleted here, except one whose thread still runs, which is left alone because deleting it
    // would abort the program.
    UnLoadAllPlugins();
    qDeleteAll(loaders);
    for (PluginInterface* p : qAsConst(owned)) {
        if (!p->isRunning())
            delete p;
    }
    ShutDown();
}

QString PlatformHarness::pluginFile(const QString& name)
{
    return QStringLiteral(TARN_TEST_PLUGIN_DIR) + QStringLiteral("/tarn") + name +
           QLatin1String(PluginSuffix);
}

void PlatformHarness::waitUntilLoaded(PluginInterface* plugin)
{
    // slot_begin was queued by RegisterPlugin; anything queued after it runs after Load.
    runIn(plugin, [] {});
}

PLUGINID PlatformHarness::registerPlugin(PluginInterface* plugin, const QString& instance,
                                         const QString& database)
{
    if (plugin->GetLocalPluginFileName() == QLatin1String("Not Set"))
        plugin->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
    // Instance A with local name B gives A.B.db in the temporary folder, so registering the same
    // pair again in one harness uses the same file.
    const QString db = database.isEmpty()
                           ? temp.filePath(instance + QLatin1Char('.') + plugin->GetLocalPluginName() + ".db")
                           : database;
    const PLUGINID id = RegisterPlugin(plugin, instance, db);
    registered.append(id);
    owned.append(plugin);
    waitUntilLoaded(plugin);
    return id;
}

PluginInterface* PlatformHarness::loadPlugin(const QString& file, const QString& instance,
                                             const QString& database)
{
    auto* loader = new PluginLoader(file);
    PluginInterface* plugin = loader->pluginInterface();
    if (!plugin) {
        qWarning() << "harness: cannot load" << file << loader->errorString();
        delete loader;
        return nullptr;
    }
    // The loader is kept until the harness is destroyed. Its plug-in is not added to owned, so the
    // harness does not delete that object itself.
    loaders.append(loader);
    plugin->SetLocalPluginFileName(file);
    const QString db = database.isEmpty()
                           ? temp.filePath(instance + QLatin1Char('.') + plugin->GetLocalPluginName() + ".db")
                           : database;
    registered.append(RegisterPlugin(plugin, instance, db));
    waitUntilLoaded(plugin);
    return plugin;
}

void PlatformHarness::unload(PLUGINID id)
{
    UnLoadPlugin(id);
}

bool PlatformHarness::waitForPublication(const QString& name, int timeoutMs)
{
    // The condition is tested before any waiting, so a timeout of 0 is a single look; otherwise
    // events are handled between looks.
    return QTest::qWaitFor(
        [&] {
            QList<Sper> all;
            probePlugin->getAllPublicationNameInfo(all);
            for (const Sper& s : qAsConst(all))
                if (s.name == name)
                    return true;
            return false;
        },
        timeoutMs);
}

TarnVArray PlatformHarness::waitForValue(const QString& name,
                                         const std::function<bool(const TarnVArray&, int)>& accept,
                                         int timeoutMs, bool* ok)
{
    Subscription subscription(probePlugin, name, 0, 0);
    TarnVArray found;
    bool done = false;
    // Connected before Subscribe so that the first update cannot be missed. With the harness as
    // context the lambda runs in the harness's thread, while qWaitFor handles events there. The
    // first accepted update is kept and later ones are ignored; on a timeout the returned list is
    // empty.
    connect(&subscription, &SubscriberAbstract::UserAllUpdatesSignal, this,
            [&](const QString&, const TarnVArray& values, int index, const QVariant&) {
                if (!done && accept(values, index)) {
                    found = values;
                    done = true;
                }
            });
    subscription.Subscribe(QStringLiteral("harness"));
    const bool result = QTest::qWaitFor([&] { return done; }, timeoutMs);
    if (ok)
        *ok = result;
    return found;
}

bool PlatformHarness::waitForElement(const QString& name, int element, const QVariant& value, int timeoutMs)
{
    bool ok = false;
    waitForValue(
        name,
        [&](const TarnVArray& v, int index) {
            // An update may carry only part of the publication, starting at index. For element 5,
            // an update of four values from index 3 is checked at position 2; one of two values
            // from 3, or one starting at 6, does not reach it and is passed over.
            return element >= index && element - index < v.size() && v.at(element - index) == value;
        },
        timeoutMs, &ok);
    return ok;
}

// Returns false at once when the publication does not exist yet. True means only that the request
// was made, not that the plug-in has handled it; a caller who needs that must wait for it.
bool PlatformHarness::requestUpdate(const QString& name, const TarnVArray& values, int index,
                                    const QVariant& source)
{
    Subscription subscription(probePlugin, name, 0, 0);
    subscription.Subscribe(source.isValid() ? source : QVariant(QStringLiteral("harness")));
    if (!waitForPublication(name, 0))
        return false;
    // The request works on a copy, so the caller's list stays as it was.
    TarnVArray copy = values;
    subscription.RequestUpdate(copy, index);
    return true;
}

} // namespace test
} // namespace tarl
