#include "pluginentry.h"
#include "plugininterface.h"
#include "pluginloader.h"
#include "pluginregistry.h"
#include "subscriberregistry.h"
#include "staticsubscription.h"
#include "subscription.h"
#include "tarnsettings.h"
#include "testsupport.h"
#include "messagecapture.h"

#include <QLibraryInfo>
#include <QSettings>

#include <memory>
#include <QtTest>

using namespace tarl;
using tarl::test::MessageCapture;
using tarl::test::PlatformHarness;

class TestPluginLoader : public QObject {
    Q_OBJECT
private slots:
    void notAPlugin_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing file") << "/nonexistent/tarnx.so";
        QTest::newRow("text file") << qEnvironmentVariable("TARN_SOURCE_DIR") + "/README.md";
        QTest::newRow("library without plug-in data")
            << qEnvironmentVariable("TARN_BUILD_DIR") + "/lib/libtarncore.so";
        QTest::newRow("a Qt plug-in of another interface")
            << QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/sqldrivers/libqsqlite.so";
        // Opened lazily, it would load, register and end the process in its Load.
        QTest::newRow("a plug-in calling a function nothing defines") << PlatformHarness::pluginFile("unresolved");
    }
    void notAPlugin()
    {
        QFETCH(QString, file);
        PluginLoader loader(file);
        QVERIFY(loader.pluginInterface() == nullptr);
        QVERIFY(!loader.interfaceError().isEmpty());
    }

    // A relative file name is taken from the current folder, in each of its spellings, as the
    // absolute path of a file given by another spelling (a link) is.
    void fileNamedFromTheCurrentFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("bare name") << "tarnhere.so";
        QTest::newRow("dot folder") << "./tarnhere.so";
        QTest::newRow("through a subfolder") << "sub/../tarnhere.so";
        QTest::newRow("link in a subfolder") << "sub/tarnlinked.so";
    }
    void fileNamedFromTheCurrentFolder()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = PlatformHarness::pluginFile("testpublisher");
        QVERIFY(QFile::copy(source, dir.filePath("tarnhere.so")));
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QVERIFY(QFile::link(source, dir.filePath("sub/tarnlinked.so")));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        PluginLoader loader(file);
        PluginInterface* plugin = loader.pluginInterface();
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(plugin, qPrintable(loader.interfaceError()));
        QCOMPARE(QFileInfo(loader.fileName()).canonicalFilePath(),
                 QFileInfo(QDir(dir.path()).filePath(file)).canonicalFilePath());
    }

    void twoEntriesOfOneFileAreTwoPlugins()
    {
        PlatformHarness harness;
        const QString file = PlatformHarness::pluginFile("testpublisher");
        PluginInterface* a = harness.loadPlugin(file, "pa");
        PluginInterface* b = harness.loadPlugin(file, "pb");
        QVERIFY(a && b);
        QVERIFY(a != b);
        QVERIFY(a->thread() != b->thread());
        QVERIFY(a->GetLocalPluginId() != b->GetLocalPluginId());
        QCOMPARE(a->GetLocalPluginName(), QString("testpublisher"));
        QCOMPARE(QString(a->metaObject()->className()), QString("TestPublisher"));
        // The meta-object cast answers the interface identifier.
        QVERIFY(a->qt_metacast("TarnPlugin.PluginInterface/1.0") == a);
        QVERIFY(harness.waitForPublication("pa.Counter"));
        QVERIFY(harness.waitForPublication("pb.Counter"));
    }

    // Two entries of one file: one is unloaded and loaded again while the other goes on
    // publishing from the same library, which stays loaded under it.
    void oneOfTwoEntriesOfAFileUnloadedWhileTheOtherRuns()
    {
        PlatformHarness harness;
        {
            TarnSettings settings("TarnPlugins");
            settings.scfg()->setValue("testpublisher/twa/interval", 20);
            settings.scfg()->setValue("testpublisher/twb/interval", 20);
        }
        const QString file = PlatformHarness::pluginFile("testpublisher");
        std::unique_ptr<PluginLoader> a(LoadPluginEntry(file + "<twa>", nullptr));
        std::unique_ptr<PluginLoader> b(LoadPluginEntry(file + "<twb>", nullptr));
        QVERIFY(a && b);
        QVERIFY(harness.waitForPublication("twa.Counter"));
        QVERIFY(harness.waitForPublication("twb.Counter"));
        for (int round = 0; round < 2; ++round) {
            a.reset();
            QVERIFY(!harness.waitForPublication("twa.Counter", 0));
            bool ok = false;
            const int seen = harness.waitForValue("twb.Counter", [](const TarnVArray& v, int) { return !v.isEmpty(); },
                                                  30000, &ok).value(0).toInt();
            QVERIFY(ok);
            harness.waitForValue(
                "twb.Counter", [seen](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0).toInt() > seen; },
                30000, &ok);
            QVERIFY2(ok, "the other entry stopped publishing");
            a.reset(LoadPluginEntry(file + "<twa>", nullptr));
            QVERIFY(a);
            QVERIFY(harness.waitForPublication("twa.Counter"));
            harness.waitForValue(
                "twa.Counter", [](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0).toInt() > 1; }, 30000, &ok);
            QVERIFY(ok);
        }
        b.reset();
        a.reset();
        QVERIFY(!harness.waitForPublication("twb.Counter", 0));
    }

    void publisherToSubscriberThroughLoadedFiles()
    {
        PlatformHarness harness;
        {
            TarnSettings settings("TarnPlugins");
            settings.scfg()->setValue("testpublisher/fast/interval", 20);
            settings.scfg()->setValue("testsubscriber/listener/name", "fast.Counter");
        }
        PluginInterface* sub = harness.loadPlugin(PlatformHarness::pluginFile("testsubscriber"), "listener");
        QVERIFY(sub);
        QSignalSpy received(sub, SIGNAL(Received(QString, TarnVArray, int, int, QVariant)));
        QVERIFY(received.isValid());
        QVERIFY(harness.loadPlugin(PlatformHarness::pluginFile("testpublisher"), "fast"));
        QTRY_VERIFY_WITH_TIMEOUT(received.count() >= 3, 30000);
        // Joined when the publication appeared: the first update carries status 1.
        QCOMPARE(received.at(0).at(3).toInt(), 1);
        QCOMPARE(received.at(1).at(3).toInt(), 0);
        QCOMPARE(received.at(0).at(0).toString(), QString("fast.Counter"));

        // A requested update is accepted; the counter goes on from there.
        QVERIFY(harness.requestUpdate("fast.Counter", TarnVArray{QVariant(1000)}, 0));
        bool ok = false;
        harness.waitForValue(
            "fast.Counter", [](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0).toInt() > 1000; },
            30000, &ok);
        QVERIFY(ok);
    }

    // The publisher's file is unloaded while updates flow to a loaded subscriber, and loaded
    // again under the same instance: the subscriber hears it go, joins it again when it comes
    // back and receives its updates once more, each publisher update once.
    void subscriberFollowsAPublisherGoneAndBack()
    {
        PlatformHarness harness;
        {
            TarnSettings settings("TarnPlugins");
            settings.scfg()->setValue("testpublisher/back/interval", 20);
            settings.scfg()->setValue("testsubscriber/follower/name", "back.Counter");
        }
        PluginInterface* sub = harness.loadPlugin(PlatformHarness::pluginFile("testsubscriber"), "follower");
        QVERIFY(sub);
        QSignalSpy received(sub, SIGNAL(Received(QString, TarnVArray, int, int, QVariant)));
        QVERIFY(received.isValid());
        const QString entry = PlatformHarness::pluginFile("testpublisher") + "<back>";
        for (int round = 0; round < 3; ++round) {
            std::unique_ptr<PluginLoader> loader(LoadPluginEntry(entry, nullptr));
            QVERIFY(loader);
            QTRY_VERIFY_WITH_TIMEOUT(received.count() >= 3, 30000);
            QCOMPARE(received.at(0).at(3).toInt(), 1); // joined
            for (int i = 1; i < received.count(); ++i) {
                QCOMPARE(received.at(i).at(0).toString(), QString("back.Counter"));
                QVERIFY2(received.at(i).at(3).toInt() == 0, qPrintable(QString::number(i)));
                // The counter goes up with every update: none doubled or out of order while it runs.
                const int before = received.at(i - 1).at(1).value<TarnVArray>().value(0).toInt();
                const int now = received.at(i).at(1).value<TarnVArray>().value(0).toInt();
                if (i > 1)
                    QVERIFY2(now > before, qPrintable(QString("%1 after %2").arg(now).arg(before)));
            }
            loader.reset();
            QTRY_VERIFY_WITH_TIMEOUT(received.last().at(3).toInt() < 0, 30000);
            QVERIFY(!harness.waitForPublication("back.Counter", 0));
            received.clear();
        }
    }

    // A driver loaded a second time under an instance name it already runs under would find its
    // database held by the first and run on its built-in defaults as if they were its settings:
    // the entry is refused with a line, and the first keeps its database. Another plug-in may
    // share the instance name (a window beside its driver).
    void secondEntryUnderARunningInstanceName_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<bool>("loads");
        QTest::newRow("same plug-in, default database") << "testpublisher" << "<m1>" << false;
        QTest::newRow("same plug-in, the same database") << "testpublisher" << "<m1><@/m1.db>" << false;
        QTest::newRow("same plug-in, a database of its own") << "testpublisher" << "<m1><@/other.db>" << false;
        QTest::newRow("another plug-in") << "testsubscriber" << "<m1><@/window.db>" << true;
    }
    void secondEntryUnderARunningInstanceName()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, groups);
        QFETCH(bool, loads);
        PlatformHarness harness;
        std::unique_ptr<PluginLoader> first(
            LoadPluginEntry(PlatformHarness::pluginFile("testpublisher") + "<m1><" + harness.tempPath() + "/m1.db>",
                            nullptr));
        QVERIFY(first);
        PluginInterface* driver = first->pluginInterface();
        QVERIFY(harness.waitForPublication("m1.Setting"));
        QVERIFY(driver->IsDatabaseFileActive());

        MessageCapture capture("tarn.core");
        const QString entry = PlatformHarness::pluginFile(plugin) + QString(groups).replace("@", harness.tempPath());
        std::unique_ptr<PluginLoader> second(LoadPluginEntry(entry, nullptr));
        QCOMPARE(bool(second), loads);
        QCOMPARE(capture.containing("already in use by plug-in").size(), loads ? 0 : 1);
        QCOMPARE(RegisteredPluginIds().size(), loads ? 3 : 2); // with the harness's probe
        QVERIFY(!QFile::exists(harness.tempPath() + "/other.db"));
        QVERIFY(!QFile::exists("m1.testpublisher.db"));
        if (loads)
            QCOMPARE(second->pluginInterface()->GetPluginInstanceName(), QString("m1"));
        // The first runs on as it did, on its own database.
        QVERIFY(IsPluginRegistered(driver->GetLocalPluginId()));
        QVERIFY(driver->IsDatabaseFileActive());
        second.reset();
        first.reset();
        // Once the first has gone, the instance name is free again for the refused entry, which
        // then gets its database (a default one would lie in the working folder: not made here).
        if (!loads && groups.contains("@")) {
            second.reset(LoadPluginEntry(entry, nullptr));
            QVERIFY(second);
            QVERIFY(harness.waitForPublication("m1.Setting"));
            QVERIFY(second->pluginInterface()->IsDatabaseFileActive());
            second.reset();
        }
    }

    static double keptValue(StaticSubscription& kept)
    {
        TarnVArray values;
        kept.readAll(values);
        return values.value(0).toDouble();
    }

    // A stored setting changed by a request, its plug-in unloaded and its file loaded again by
    // a new loader on the same database: the static subscription of another plug-in is joined
    // anew, told once more that its values are in, and holds the value the first run stored.
    void staticSubscriptionFollowsAReloadedPluginFile()
    {
        PlatformHarness harness;
        const QString file = PlatformHarness::pluginFile("testpublisher");
        const QString entry = file + "<sr><" + harness.tempPath() + "/sr.db>";
        std::unique_ptr<PluginLoader> loader(LoadPluginEntry(entry, nullptr));
        QVERIFY(loader);
        QVERIFY(harness.waitForPublication("sr.Setting"));

        // Lives in this thread: its updates arrive queued here, while the checks below wait.
        std::unique_ptr<StaticSubscription> kept(
            new StaticSubscription(harness.probe(), "sr.Setting", 0, 0, nullptr));
        QSignalSpy armed(kept.get(), &StaticSubscription::Signal_ArmedWithData);
        QSignalSpy updates(kept.get(), &SubscriberAbstract::UserUpdateWithNameSignal);
        kept->Subscribe(QVariant("reload story"));
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 1, 30000);
        QCOMPARE(keptValue(*kept), 1.5);

        QVERIFY(harness.requestUpdate("sr.Setting", TarnVArray{QVariant(2.5)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(keptValue(*kept), 2.5, 30000);
        QCOMPARE(armed.count(), 1);

        loader.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!updates.isEmpty() && updates.last().at(3).toInt() == -1, 30000);
        // Gone: the kept value stays readable.
        QCOMPARE(keptValue(*kept), 2.5);

        updates.clear();
        loader.reset(LoadPluginEntry(entry, nullptr));
        QVERIFY(loader);
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 2, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!updates.isEmpty(), 30000);
        QCOMPARE(updates.first().at(3).toInt(), 1);
        QCOMPARE(kept->size(), 1);
        QCOMPARE(keptValue(*kept), 2.5);
        QCOMPARE(kept->getInitialType(), QVariant::Double);
        loader.reset();
        kept.reset();
    }

    // Changes asked for right before the plug-in is unloaded were queued to its thread ahead of
    // its end: they are decided and stored before its Unload, and the plug-in loaded again on
    // the same database starts with the last of them, at the extremes of its type too.
    void changesAskedForRightBeforeAnUnloadAreKept_data()
    {
        QTest::addColumn<QList<double>>("asked");
        QTest::newRow("one change") << QList<double>{2.5};
        QTest::newRow("several in a row") << QList<double>{2.5, -7.25, 0.125};
        QTest::newRow("largest double") << QList<double>{std::numeric_limits<double>::max()};
        QTest::newRow("lowest double") << QList<double>{std::numeric_limits<double>::lowest()};
        QTest::newRow("smallest denormal") << QList<double>{std::numeric_limits<double>::denorm_min()};
    }
    void changesAskedForRightBeforeAnUnloadAreKept()
    {
        QFETCH(QList<double>, asked);
        PlatformHarness harness;
        const QString entry = PlatformHarness::pluginFile("testpublisher") + "<su><" + harness.tempPath() + "/su.db>";
        std::unique_ptr<PluginLoader> loader(LoadPluginEntry(entry, nullptr));
        QVERIFY(loader);
        QVERIFY(harness.waitForPublication("su.Setting"));
        for (double v : asked)
            QVERIFY(harness.requestUpdate("su.Setting", TarnVArray{QVariant(v)}, 0));
        loader.reset();
        QVERIFY(!harness.waitForPublication("su.Setting", 0));

        loader.reset(LoadPluginEntry(entry, nullptr));
        QVERIFY(loader);
        bool ok = false;
        const TarnVArray got = harness.waitForValue(
            "su.Setting", [](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0).type() == QVariant::Double; },
            30000, &ok);
        QVERIFY(ok);
        QCOMPARE(got.at(0).toDouble(), asked.last());
    }

    // An installer points a plug-in link at another file while an entry loaded through it runs:
    // an entry loaded through the link afterwards gets the plug-in of the file the link names now,
    // and the running one keeps its own.
    void linkRepointedWhileAnEntryRuns()
    {
        PlatformHarness harness;
        {
            TarnSettings settings("TarnPlugins");
            settings.scfg()->setValue("testpublisher/lp/interval", 20);
            settings.scfg()->setValue("testsubscriber/ls/name", "lp.Counter");
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.filePath("tarnlinked.so");
        QVERIFY(QFile::link(PlatformHarness::pluginFile("testpublisher"), link));
        std::unique_ptr<PluginLoader> first(LoadPluginEntry(link + "<lp>", nullptr));
        QVERIFY(first);
        QVERIFY(harness.waitForPublication("lp.Counter"));

        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(PlatformHarness::pluginFile("testsubscriber"), link));
        std::unique_ptr<PluginLoader> second(LoadPluginEntry(link + "<ls>", nullptr));
        QVERIFY(second);
        PluginInterface* sub = second->pluginInterface();
        QCOMPARE(QString(sub->metaObject()->className()), QString("TestSubscriber"));
        QSignalSpy received(sub, SIGNAL(Received(QString, TarnVArray, int, int, QVariant)));
        QTRY_VERIFY_WITH_TIMEOUT(received.count() >= 2, 30000);
        QCOMPARE(QString(first->pluginInterface()->metaObject()->className()), QString("TestPublisher"));
        second.reset();
        first.reset();
    }

    // A subscriber's file unloaded and loaded again, round after round, while its publisher
    // updates as fast as it can and has its interval changed between rounds: every new entry
    // joins, hears the status 1 first and then only rising counts.
    void subscriberReloadedUnderAFloodOfUpdates()
    {
        PlatformHarness harness;
        {
            TarnSettings settings("TarnPlugins");
            settings.scfg()->setValue("testpublisher/flood/interval", 1);
            settings.scfg()->setValue("testsubscriber/sink/name", "flood.Counter");
        }
        const QString pubEntry = PlatformHarness::pluginFile("testpublisher") + "<flood>";
        const QString subEntry = PlatformHarness::pluginFile("testsubscriber") + "<sink>";
        std::unique_ptr<PluginLoader> publisher(LoadPluginEntry(pubEntry, nullptr));
        QVERIFY(publisher);
        QVERIFY(harness.waitForPublication("flood.Counter"));
        for (int round = 0; round < 6; ++round) {
            // Its lines are recorded from before its Load: the first update may come before a
            // spy on its signal could be made.
            MessageCapture capture("tarn.testsubscriber");
            const QRegularExpression line("received flood\\.Counter index 0 status (-?\\d+) values \\[([^\\]]*)\\]");
            std::unique_ptr<PluginLoader> subscriber(LoadPluginEntry(subEntry, nullptr));
            QVERIFY(subscriber);
            QTRY_VERIFY_WITH_TIMEOUT(capture.matching(line).size() >= 5, 30000);
            const QStringList heard = capture.matching(line);
            int before = -1;
            for (int i = 0; i < heard.size(); ++i) {
                const QRegularExpressionMatch m = line.match(heard.at(i));
                const QString why = QString("round %1, update %2: %3").arg(round).arg(i).arg(heard.at(i));
                QVERIFY2(m.captured(1).toInt() == (i == 0 ? 1 : 0), qPrintable(why));
                bool number = false;
                const int now = m.captured(2).toInt(&number);
                // Joined to a publisher that has just been made and not yet updated, it is
                // handed the text that stands for values not yet there.
                if (!number) {
                    QVERIFY2(i == 0 && m.captured(2) == "Name present only, for values please subscribe",
                             qPrintable(why));
                    continue;
                }
                QVERIFY2(now > before, qPrintable(why));
                before = now;
            }
            subscriber.reset();
            if (round == 2) {
                // The publisher itself restarted on another interval, the subscriber away.
                {
                    TarnSettings settings("TarnPlugins");
                    settings.scfg()->setValue("testpublisher/flood/interval", 3);
                }
                publisher.reset();
                publisher.reset(LoadPluginEntry(pubEntry, nullptr));
                QVERIFY(publisher);
                QVERIFY(harness.waitForPublication("flood.Counter"));
            }
        }
        publisher.reset();
        QVERIFY(!harness.waitForPublication("flood.Counter", 0));
    }

    void loadPluginEntryWritesTheFolderOnlyForLoadedEntries()
    {
        PlatformHarness harness;
        auto stored = [] {
            TarnSettings s("PlugPath");
            return s.scfg()->value("DefaultPath/PlugPath").toString();
        };
        QVERIFY(LoadPluginEntry("/nonexistent/tarnx.so<a>", nullptr) == nullptr);
        QCOMPARE(stored(), QString());
        QString folder;
        PluginLoader* loader =
            LoadPluginEntry(PlatformHarness::pluginFile("testpublisher") + "<entry>", nullptr, &folder);
        QVERIFY(loader);
        QCOMPARE(folder, QFileInfo(PlatformHarness::pluginFile("testpublisher")).absolutePath());
        QCOMPARE(stored(), folder);
        PluginInterface* p = loader->pluginInterface();
        QCOMPARE(p->GetPluginInstanceName(), QString("entry"));
        QCOMPARE(p->GetPluginDatabaseName(), QString("entry.testpublisher.db"));
        const PLUGINID id = p->GetLocalPluginId();
        QVERIFY(IsPluginRegistered(id));
        delete loader; // unloads it, stops its thread, then deletes it
        QVERIFY(!IsPluginRegistered(id));
    }
};

QTEST_GUILESS_MAIN(TestPluginLoader)
#include "tst_pluginloader.moc"
