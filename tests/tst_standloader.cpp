// The stand-alone loader makes its own core application, so this test runs without one:
// the loader runs in a thread of its own, as in an embedding host.

#include "loaderregister.h"
#include "messagecapture.h"
#include "plugininterface.h"
#include "pluginregistry.h"
#include "publication.h"
#include "sqlpublication.h"
#include "standloader.h"
#include "subscriberregistry.h"
#include "tarnsettings.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace tarl;
using tarl::test::MessageCapture;
using tarl::test::RecordingPlugin;

namespace {
QString pluginFile(const QString& name)
{
    return QStringLiteral(TARN_TEST_PLUGIN_DIR) + "/tarn" + name + ".so";
}

// Bounded polling: there is no event loop in this thread to wait with.
template <typename F> bool waitFor(F condition, int timeoutMs = 30000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Runs a stand-alone loader on the settings folder in a thread of its own, as a host would;
// true when it returned. One that does not is left to run, with what it reads kept alive.
bool standLoaderReturns(const QString& settingsFolder)
{
    const auto returned = std::make_shared<std::atomic<bool>>(false);
    const auto folder = std::make_shared<QByteArray>(settingsFolder.toLocal8Bit());
    std::thread loaderThread([returned, folder] {
        {
            StandLoader loader(0, nullptr, folder->data());
        }
        *returned = true;
    });
    const bool ended = waitFor([&] { return returned->load(); });
    if (ended)
        loaderThread.join();
    else
        loaderThread.detach();
    return ended;
}

void writeSettings(const QString& dir, const QStringList& entries, const QString& defaultPath)
{
    QSettings s(dir + "/PlugPath", QSettings::IniFormat);
    s.clear();
    s.beginWriteArray("SpecialPlugins");
    for (int i = 0; i < entries.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue("plugin", entries.at(i));
    }
    s.endArray();
    if (!defaultPath.isEmpty())
        s.setValue("DefaultPath/PlugPath", defaultPath);
}

// Runs a StandLoader until quit() is called on its application.
struct LoaderThread {
    explicit LoaderThread(const QString& dir) : settingsDir(dir.toLocal8Bit())
    {
        thread = std::thread([this] {
            StandLoader loader(0, nullptr, settingsDir.data());
            constructorReturned = true;
        });
    }
    ~LoaderThread()
    {
        if (thread.joinable())
            quit();
    }
    bool quit()
    {
        if (!waitFor([] { return QCoreApplication::instance() != nullptr; }))
            return false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
        thread.join();
        return constructorReturned;
    }
    QByteArray settingsDir;
    std::thread thread;
    std::atomic<bool> constructorReturned{false};
};
} // namespace

class TestStandLoader : public QObject {
    Q_OBJECT
private slots:
    void registerDefaultsToDaemon()
    {
        QVERIFY(!LoaderRegister::getRegisterVar().isValid());
        QCOMPARE(LoaderRegister::getType(), LoaderRegister::DaemonType);
        LoaderRegister::setGuiType(LoaderRegister::DaemonType);
        QCOMPARE(LoaderRegister::getType(), LoaderRegister::DaemonType);
        LoaderRegister::setRegisterVar(42);
        QCOMPARE(LoaderRegister::getRegisterVar().toInt(), 42);
    }

    void loadsSpecialPlugins()
    {
        QTemporaryDir dir;
        writeSettings(dir.path(),
                      {pluginFile("testpublisher") + "<special><" + dir.filePath("special.db") + ">",
                       "/nonexistent/tarnx.so<x>"},
                      QString());
        PluginPath.clear();
        LoaderThread run(dir.path());
        QVERIFY(waitFor([] { return RegisteredPluginIds().size() == 1; }));
        PluginInterface* p = RegisteredPlugin(RegisteredPluginIds().at(0));
        QCOMPARE(p->GetPluginInstanceName(), QString("special"));
        const QPointer<PluginInterface> loaded(p);
        QVERIFY(waitFor([&] {
            QList<Sper> list;
            p->getPublicationNameInfo(list);
            return std::any_of(list.begin(), list.end(),
                               [](const Sper& s) { return s.name == "special.Counter"; });
        }));
        QVERIFY(waitFor([] { return !PluginPath.isEmpty(); }));
        QCOMPARE(PluginPath, QFileInfo(pluginFile("testpublisher")).absolutePath());
        QVERIFY(run.quit());
        // Every plug-in it loaded has stopped and its object is gone; the registry went with
        // its application.
        QVERIFY(RegisteredPluginIds().isEmpty());
        QVERIFY(loaded.isNull());
        QVERIFY(subcriber_registry.isNull());
        QSettings s(dir.path() + "/PlugPath", QSettings::IniFormat);
        QCOMPARE(s.value("DefaultPath/PlugPath").toString(), PluginPath);
    }

    // The special list follows the same entry rule as the daemon's and the window's lists.
    void refusedEntriesAreSkipped()
    {
        QTemporaryDir dir;
        const QString pub = pluginFile("testpublisher");
        // Cut at its NUL, as 8-bit text, it would load under the default database.
        const QString cut = pub + "<cut>" + QChar(0) + "<" + dir.filePath("cut.db") + ">";
        writeSettings(dir.path(),
                      {cut, pub + "<../escape>", pub + "<>", pub + "<good><" + dir.filePath("good.db") + ">",
                       pub + "<good><" + dir.filePath("again.db") + ">", pub + "<unclosed", pub + "<.>",
                       // Loaded, it would end the host process in its Load.
                       pluginFile("unresolved") + "<u><" + dir.filePath("u.db") + ">"},
                      QString());
        LoaderThread run(dir.path());
        QVERIFY(waitFor([] { return RegisteredPluginIds().size() == 1; }));
        QVERIFY(waitFor([] { return !PluginPath.isEmpty(); }));
        QCOMPARE(RegisteredPluginIds().size(), 1);
        QCOMPARE(RegisteredPlugin(RegisteredPluginIds().at(0))->GetPluginInstanceName(), QString("good"));
        QVERIFY(run.quit());
        QVERIFY(!QFile::exists(dir.filePath("again.db")));
        QVERIFY(!QFile::exists("cut.testpublisher.db"));
        QVERIFY(!QFile::exists(QFileInfo(pub).absolutePath() + "/../escape.testpublisher.db"));
    }

    void missingFileLoadsNothingAndStillRuns()
    {
        QTemporaryDir dir;
        writeSettings(dir.path(), {"/nonexistent/tarnx.so<x>"}, "/stored/folder");
        PluginPath.clear();
        LoaderThread run(dir.path());
        QVERIFY(waitFor([] { return QCoreApplication::instance() != nullptr && !PluginPath.isEmpty(); }));
        QCOMPARE(PluginPath, QString("/stored/folder"));
        QVERIFY(RegisteredPluginIds().isEmpty());
        QVERIFY(run.quit());
        QSettings s(dir.path() + "/PlugPath", QSettings::IniFormat);
        QCOMPARE(s.value("DefaultPath/PlugPath").toString(), QString("/stored/folder"));
    }

    // The stored folder as a hand edit leaves it: one that reads as a list of texts (a ","
    // outside quotes) is said and leaves the folder in force, never an empty one.
    void storedFolderAsTyped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("pluginPath");
        QTest::addColumn<int>("lines");
        QTest::newRow("plain") << QByteArray("PlugPath=/stored/folder") << "/stored/folder" << 0;
        QTest::newRow("comma within quotes") << QByteArray("PlugPath=\"/stored/a, b\"") << "/stored/a, b" << 0;
        QTest::newRow("comma outside quotes") << QByteArray("PlugPath=/stored/a, b") << "/in/force" << 1;
        QTest::newRow("none stored") << QByteArray() << "/in/force" << 0;
    }
    void storedFolderAsTyped()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, pluginPath);
        QFETCH(int, lines);
        QTemporaryDir dir;
        QFile file(dir.filePath("PlugPath"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[SpecialPlugins]\nsize=0\n[DefaultPath]\n" + line + "\n");
        file.close();
        MessageCapture capture("tarn.core");
        PluginPath = "/in/force";
        LoaderThread run(dir.path());
        QVERIFY(run.quit());
        QCOMPARE(PluginPath, pluginPath);
        QCOMPARE(capture.containing("DefaultPath/PlugPath").size(), lines);
    }

    // A folder given relative to the host's working folder stays the one meant after the host
    // has moved elsewhere; one that is no folder is said.
    void settingsFolderAsGiven()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("given"));
        writeSettings(dir.filePath("given"), {"/nonexistent/tarnx.so<x>"}, "/stored/folder");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        {
            MessageCapture capture("tarn.core");
            PluginPath.clear();
            LoaderThread run("given");
            QVERIFY(waitFor([] { return !PluginPath.isEmpty(); }));
            QVERIFY(QDir::setCurrent(QDir::tempPath()));
            TarnSettings settings("PlugPath");
            QCOMPARE(settings.scfg()->value("DefaultPath/PlugPath").toString(), QString("/stored/folder"));
            QVERIFY(run.quit());
            QVERIFY(capture.containing("does not exist").isEmpty());
        }
        {
            MessageCapture capture("tarn.core");
            LoaderThread run(dir.filePath("missing"));
            QVERIFY(run.quit());
            QCOMPARE(capture.containing(dir.filePath("missing") + " does not exist").size(), 1);
        }
        QVERIFY(QDir::setCurrent(before));
    }

    // A folder handed over as a file URL is that folder, not a folder "file:" in the working
    // directory; one that names no folder of this host is refused with one line and nothing
    // is made in its place.
    void settingsFolderAsFileUrl_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("local");
        QTest::newRow("file URL") << "file://" << true;
        QTest::newRow("file URL of localhost") << "file://localhost" << true;
        QTest::newRow("file URL of LOCALHOST") << "FILE://LOCALHOST" << true;
        QTest::newRow("file URL of another host") << "file://otherhost" << false;
    }
    void settingsFolderAsFileUrl()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, local);
        QTemporaryDir dir;
        QTemporaryDir work;
        QVERIFY(QDir(dir.path()).mkdir("given"));
        const QString folder = dir.filePath("given");
        writeSettings(folder, {"/nonexistent/tarnx.so<x>"}, "/stored/folder");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        {
            MessageCapture capture("tarn.core");
            PluginPath.clear();
            LoaderThread run(prefix + folder);
            if (local)
                QVERIFY(waitFor([] { return !PluginPath.isEmpty(); }));
            QVERIFY(run.quit());
            // The list and the folder stored there are read only from the folder meant.
            QCOMPARE(PluginPath, local ? QString("/stored/folder") : QString());
            QVERIFY(capture.containing("does not exist").isEmpty());
            QCOMPARE(capture.containing("names no folder of this host").size(), local ? 0 : 1);
        }
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
    }

    // An embedding host that stops the platform and starts it again on the same settings: a
    // setting changed just before the stop is what the plug-in reads at the next start, and the
    // database of the first run is free again for the same entry.
    void restartReadsWhatTheLastRunStored()
    {
        QTemporaryDir dir;
        writeSettings(dir.path(), {pluginFile("testpublisher") + "<kept><" + dir.filePath("kept.db") + ">"},
                      QString());
        auto settingOf = [](double* value) {
            const QList<PLUGINID> ids = RegisteredPluginIds();
            if (ids.size() != 1)
                return false;
            PluginInterface* p = RegisteredPlugin(ids.at(0));
            PLUGINID pid = -1;
            TARNID eid = -1;
            UserDataProperty property;
            if (!p || !p->getPublicationInfo(QStringLiteral("kept.Setting"), pid, eid, property))
                return false;
            Publication* pub = p->getAndLockPublication(eid);
            if (!pub)
                return false;
            QVariant v;
            pub->RequestData(v, 0);
            pub->unlock();
            *value = v.toDouble();
            return true;
        };
        double value = 0;
        {
            LoaderThread run(dir.path());
            QVERIFY(waitFor([&] { return settingOf(&value); }));
            QCOMPARE(value, 1.5); // nothing stored yet: the plug-in's default
            PluginInterface* p = RegisteredPlugin(RegisteredPluginIds().at(0));
            PLUGINID pid = -1;
            TARNID eid = -1;
            UserDataProperty property;
            QVERIFY(p->getPublicationInfo(QStringLiteral("kept.Setting"), pid, eid, property));
            Publication* pub = p->getAndLockPublication(eid);
            QVERIFY(pub);
            pub->Update(QVariant(7.25), 0, QVariant());
            pub->unlock();
            QVERIFY(run.quit());
        }
        QVERIFY(RegisteredPluginIds().isEmpty());
        {
            MessageCapture capture("tarn.testpublisher");
            LoaderThread run(dir.path());
            QVERIFY(waitFor([&] { return settingOf(&value); }));
            QCOMPARE(value, 7.25);
            QVERIFY(run.quit());
            QVERIFY(capture.containing("keeps nothing").isEmpty());
        }
    }

    // The platform ends while its plug-ins are in the middle of an exchange (a publisher
    // counting every millisecond, a subscriber taking each count), and starts again on the same
    // stored settings: every run loads both, delivers, and ends with every plug-in unloaded and
    // the registry gone, whichever of the two was listed first.
    void endsAndStartsAgainDuringAnExchange_data()
    {
        QTest::addColumn<bool>("subscriberFirst");
        QTest::newRow("publisher listed first") << false;
        QTest::newRow("subscriber listed first") << true;
    }
    void endsAndStartsAgainDuringAnExchange()
    {
        QFETCH(bool, subscriberFirst);
        QTemporaryDir dir;
        const QString publisher = pluginFile("testpublisher") + "<busy><" + dir.filePath("busy.db") + ">";
        const QString subscriber = pluginFile("testsubscriber") + "<taker><" + dir.filePath("taker.db") + ">";
        writeSettings(dir.path(), subscriberFirst ? QStringList{subscriber, publisher} : QStringList{publisher, subscriber},
                      QString());
        {
            QSettings plugins(dir.filePath("TarnPlugins"), QSettings::IniFormat);
            plugins.setValue("testpublisher/busy/interval", 1);
            plugins.setValue("testsubscriber/taker/name", "busy.Counter");
        }
        for (int run = 0; run < 3; ++run) {
            MessageCapture capture("tarn.testsubscriber");
            LoaderThread loader(dir.path());
            // Deliveries go on after the first: the exchange is running when the platform ends.
            QVERIFY(waitFor([&] { return capture.containing("received busy.Counter").size() >= 5; }));
            QCOMPARE(RegisteredPluginIds().size(), 2);
            QVERIFY(loader.quit());
            QVERIFY(RegisteredPluginIds().isEmpty());
            QVERIFY(subcriber_registry.isNull());
        }
    }

    // An entry goes on to the loader as 8-bit text of the system's locale. On a host whose
    // locale cannot carry a character of it, that character would come out as another one: the
    // plug-in would run under an instance name nobody gave, on a database file nobody named.
    // Such an entry is refused with a line; one that the locale carries loads as written.
    void entryBeyondTheLocaleIsRefused_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("loadedAs");
        QTest::newRow("instance name") << QString::fromUtf8("<m\u21921><@/m.db>") << QString();
        QTest::newRow("database name") << QString::fromUtf8("<d1><@/d\u2192.db>") << QString();
        QTest::newRow("plug-in file") << QString::fromUtf8("\u2192<f1><@/f.db>") << QString();
        QTest::newRow("carried by the locale") << QString::fromUtf8("<\u00f81><@/\u00f8.db>")
                                               << QString::fromUtf8("\u00f81");
    }
    void entryBeyondTheLocaleIsRefused()
    {
        QFETCH(QString, groups);
        QFETCH(QString, loadedAs);
        QTemporaryDir dir;
        QString entry = pluginFile("testpublisher") + QString(groups).replace("@", dir.path());
        writeSettings(dir.path(), {entry}, "/stored/folder");
        // A host in a Latin-1 locale.
        struct LocaleCodec {
            QTextCodec* const before = QTextCodec::codecForLocale();
            LocaleCodec() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1")); }
            ~LocaleCodec() { QTextCodec::setCodecForLocale(before); }
        };
        MessageCapture capture("tarn.core");
        auto codec = std::make_unique<LocaleCodec>();
        PluginPath.clear();
        {
            LoaderThread run(dir.path());
            QVERIFY(waitFor([] { return !PluginPath.isEmpty(); }));
            if (!loadedAs.isEmpty()) {
                QCOMPARE(RegisteredPluginIds().size(), 1);
                QCOMPARE(RegisteredPlugin(RegisteredPluginIds().at(0))->GetPluginInstanceName(), loadedAs);
            }
            else {
                QVERIFY(RegisteredPluginIds().isEmpty());
            }
            QVERIFY(run.quit());
        }
        codec.reset();
        QCOMPARE(capture.containing("cannot carry").size(), loadedAs.isEmpty() ? 1 : 0);
        // Nothing was stored under a name that stands for another.
        QCOMPARE(QDir(dir.path()).entryList({"*.db"}).size(), loadedAs.isEmpty() ? 0 : 1);
    }

    // An embedding host that stops the platform while a plug-in is still in its Load: the Load
    // runs to its end, the Unload comes after it, and what the plug-in set in the meantime is
    // stored and read at the next start.
    void stoppedWhileAPluginLoads()
    {
        QTemporaryDir dir;
        writeSettings(dir.path(), {}, QString());
        const QString database = dir.filePath("slow.db");
        double startedWith = 0;
        for (int run = 0; run < 2; ++run) {
            LoaderThread platform(dir.path());
            QVERIFY(waitFor([] { return QCoreApplication::instance() != nullptr && subcriber_registry; }));
            QSemaphore stopping;
            QObject::connect(
                QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                [&stopping] { stopping.release(); }, Qt::DirectConnection);
            std::atomic<bool> heldUntilTheStop{false};
            auto plugin = std::make_unique<RecordingPlugin>();
            plugin->SetLocalPluginFileName(dir.filePath("tarnslow.so"));
            plugin->onLoad = [&, run](RecordingPlugin* self) {
                self->CreateDatabaseFile(database);
                TarnVArray values;
                values.append(1.5);
                auto* setting = new SQLPublication(
                    self, ".Setting", UserDataProperty("setting", 1, 1, QVariant::Double), values, true, true,
                    "slow", TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead, self);
                startedWith = values.value(0).toDouble();
                if (run == 0) {
                    heldUntilTheStop = stopping.tryAcquire(1, 30000);
                    setting->Update(QVariant(7.25), 0, QVariant(QStringLiteral("load")));
                }
            };
            QVERIFY(RegisterPlugin(plugin.get(), "slow", database) > 0);
            QVERIFY(waitFor([&] { return plugin->trace().contains("load"); }));
            QVERIFY(platform.quit());
            QVERIFY(RegisteredPluginIds().isEmpty());
            if (run == 0) {
                QVERIFY(heldUntilTheStop);
                QCOMPARE(startedWith, 1.5);
            }
            else {
                QCOMPARE(startedWith, 7.25);
            }
            const QStringList trace = plugin->trace();
            QVERIFY(trace.contains("unload"));
            QVERIFY(trace.indexOf("load") < trace.indexOf("unload"));
            QCOMPARE(plugin->unloadThread(), plugin->loadThread());
        }
    }

    // The special list rewritten by another writer (the window of another process saving it)
    // while the platform runs and between runs: a run keeps what it loaded, the next run loads
    // the list as it then stands, and the folder kept is always that of the last file loaded,
    // or the stored one when a run loads nothing.
    void listRewrittenWhileRunningAndBetweenRuns()
    {
        QTemporaryDir dir;
        QTemporaryDir otherFolder;
        const QString copied = otherFolder.filePath("tarntestpublisher.so");
        QVERIFY(QFile::copy(pluginFile("testpublisher"), copied));
        const QString builtFolder = QFileInfo(pluginFile("testpublisher")).absolutePath();
        const QString missing = dir.filePath("gone/tarnx.so") + "<x>";
        const auto instances = [] {
            QStringList names;
            for (PLUGINID id : RegisteredPluginIds())
                names << RegisteredPlugin(id)->GetPluginInstanceName();
            names.sort();
            return names;
        };
        const auto storedFolder = [&dir] {
            QSettings s(dir.path() + "/PlugPath", QSettings::IniFormat);
            return s.value("DefaultPath/PlugPath").toString();
        };
        PluginPath.clear();
        writeSettings(dir.path(), {pluginFile("testpublisher") + "<a><" + dir.filePath("a.db") + ">"}, QString());
        {
            LoaderThread run(dir.path());
            QVERIFY(waitFor([&] { return instances() == QStringList{"a"}; }));
            writeSettings(dir.path(),
                          {pluginFile("testsubscriber") + "<c><" + dir.filePath("c.db") + ">", missing,
                           copied + "<b><" + dir.filePath("b.db") + ">"},
                          builtFolder);
            QVERIFY(run.quit());
        }
        QCOMPARE(PluginPath, builtFolder);
        {
            LoaderThread run(dir.path());
            QVERIFY(waitFor([&] { return instances() == (QStringList{"b", "c"}); }));
            QVERIFY(run.quit());
        }
        QVERIFY(RegisteredPluginIds().isEmpty());
        QCOMPARE(PluginPath, otherFolder.path());
        QCOMPARE(storedFolder(), otherFolder.path());
        // A run that loads nothing takes the stored folder, whatever the last run held.
        writeSettings(dir.path(), {missing}, builtFolder);
        {
            LoaderThread run(dir.path());
            QVERIFY(waitFor([] { return subcriber_registry; }));
            QVERIFY(run.quit());
        }
        QVERIFY(RegisteredPluginIds().isEmpty());
        QCOMPARE(PluginPath, builtFolder);
        QCOMPARE(storedFolder(), builtFolder);
        QVERIFY(!QFile::exists(dir.filePath("x.tarnx.db")));
    }

    // The embedding host's list may name the plug-ins that make windows: under this loader the
    // process has no GUI type, and each of them loads, runs without a window and unloads at the
    // stop (a widget made here would end the host process).
    void windowPluginsRunWithoutWindows()
    {
        QTemporaryDir dir;
        QStringList entries;
        for (const QString name : {"frontend", "genericgui", "leicadistogui", "de485gui", "e4200gui", "cdoperationgui",
                                   "cdtuninggui", "scannersim"})
            entries << pluginFile(name) + "<w" + name + "><" + dir.filePath("w" + name + ".db") + ">";
        writeSettings(dir.path(), entries, QString());
        QCOMPARE(LoaderRegister::getType(), LoaderRegister::DaemonType);
        LoaderThread run(dir.path());
        QVERIFY(waitFor([&] { return RegisteredPluginIds().size() == entries.size(); }));
        QVERIFY(run.quit());
        QVERIFY(RegisteredPluginIds().isEmpty());
        QVERIFY(subcriber_registry.isNull());
    }

    void emptyListKeepsPluginPathEmpty()
    {
        QTemporaryDir dir;
        writeSettings(dir.path(), {}, QString());
        PluginPath.clear();
        LoaderThread run(dir.path());
        QVERIFY(run.quit());
        QVERIFY(PluginPath.isEmpty());
    }

    // A host with an application object of its own, running the loader in a thread of its own:
    // Qt keeps one application per process, and a second one would take the host's place and
    // run a loop that nothing quits. The loader says so and returns at once; the host's
    // application, and the platform the host started on it, stay as they were.
    void refusedBesideTheHostsOwnApplication()
    {
        QTemporaryDir dir;
        writeSettings(dir.path(), {pluginFile("testpublisher") + "<beside><" + dir.filePath("beside.db") + ">"},
                      "/stored/folder");
        PluginPath.clear();
        int argc = 1;
        char name[] = "host";
        char* argv[] = {name, nullptr};
        auto host = std::make_unique<QCoreApplication>(argc, argv);
        StartUp(host.get());
        const QPointer<SubscriberRegistryClass> hostRegistry = subcriber_registry;
        QVERIFY(!hostRegistry.isNull());
        MessageCapture capture("tarn.core");
        QVERIFY(standLoaderReturns(dir.path()));
        QCOMPARE(QCoreApplication::instance(), host.get());
        QVERIFY(RegisteredPluginIds().isEmpty());
        QCOMPARE(PluginPath, QString());
        QVERIFY(!hostRegistry.isNull());
        QCOMPARE(subcriber_registry.data(), hostRegistry.data());
        QCOMPARE(capture.containing("has an application object already").size(), 1);
        // The host's own loop still runs and quits.
        QTimer::singleShot(0, host.get(), [] { QCoreApplication::quit(); });
        QCOMPARE(host->exec(), 0);
        ShutDown();
        host.reset();
    }

    // The same for a second stand-alone loader started while a first runs: the first keeps its
    // plug-ins and its registry, and still ends when told to.
    void secondLoaderBesideARunningOne()
    {
        QTemporaryDir dir;
        writeSettings(dir.path(), {pluginFile("testpublisher") + "<first><" + dir.filePath("first.db") + ">"},
                      QString());
        LoaderThread first(dir.path());
        QVERIFY(waitFor([] { return RegisteredPluginIds().size() == 1; }));
        QVERIFY(waitFor([] { return !subcriber_registry.isNull(); }));
        const QPointer<SubscriberRegistryClass> firstRegistry = subcriber_registry;
        {
            MessageCapture capture("tarn.core");
            QTemporaryDir other;
            writeSettings(other.path(),
                          {pluginFile("testpublisher") + "<second><" + other.filePath("second.db") + ">"}, QString());
            QVERIFY(standLoaderReturns(other.path()));
            QCOMPARE(capture.containing("has an application object already").size(), 1);
        }
        QCOMPARE(RegisteredPluginIds().size(), 1);
        QCOMPARE(RegisteredPlugin(RegisteredPluginIds().at(0))->GetPluginInstanceName(), QString("first"));
        QVERIFY(!firstRegistry.isNull());
        QCOMPARE(subcriber_registry.data(), firstRegistry.data());
        QVERIFY(first.quit());
        QVERIFY(RegisteredPluginIds().isEmpty());
    }

    // Last: the GUI type, once set, is the process's for good, whichever thread asks to take it
    // back, and a stand-alone run that follows does not take it back either.
    void guiTypeIsNeverTakenBack()
    {
        LoaderRegister::setGuiType(LoaderRegister::GuiType);
        QCOMPARE(LoaderRegister::getType(), LoaderRegister::GuiType);
        std::thread other([] { LoaderRegister::setGuiType(LoaderRegister::DaemonType); });
        other.join();
        LoaderRegister::setGuiType(LoaderRegister::Type(0));
        QCOMPARE(LoaderRegister::getType(), LoaderRegister::GuiType);
        QTemporaryDir dir;
        writeSettings(dir.path(), {}, QString());
        LoaderThread run(dir.path());
        QVERIFY(run.quit());
        QCOMPARE(LoaderRegister::getType(), LoaderRegister::GuiType);
    }
};

int main(int argc, char** argv)
{
    TestStandLoader test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_standloader.moc"
