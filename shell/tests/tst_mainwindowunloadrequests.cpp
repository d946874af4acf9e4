// A plug-in's request to be unloaded that the window hears while it registers a newcomer: the
// request is made in the window's thread, inside the registration, by a plug-in told of the
// newcomer. The registration ends without a stall, and the plug-in asked for goes once, as
// soon as the registration has returned. A window plug-in loaded by the window finds the
// pictures the shell carries for it.

#include "loaderregister.h"
#include "plugininterface.h"
#include "pluginqlistwidgetitem.h"
#include "pluginregistry.h"
#include "tarnmainwindow.h"
#include "tarnplugincompatibility.h"
#include "tarnsettings.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using tarl::PLUGINID;
using tarl::PluginQListWidgetItem;
using tarl::TarnMainWindow;

namespace {

QString pluginFile(const QString& name)
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + "/tarn" + name + ".so";
}

// Told of a newcomer, asks for the unloading of the plug-in it is pointed at (the newcomer
// itself when pointed at nothing), as a plug-in does that makes way for its successor.
class Asker : public tarl::test::RecordingPlugin {
public:
    std::atomic<bool> armed{false};
    std::atomic<tarl::PluginInterface*> target{nullptr};
    std::atomic<int> asked{0};
    void RemotePluginLoaded(tarl::PluginInterface* other) override
    {
        tarl::test::RecordingPlugin::RemotePluginLoaded(other);
        if (other == this || !armed.exchange(false))
            return;
        tarl::PluginInterface* going = target.load() ? target.load() : other;
        ++asked;
        going->UnloadThisPlugin();
    }
};

QStringList itemInstances(QListWidget* list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        auto* item = static_cast<PluginQListWidgetItem*>(list->item(row));
        out << (item->pluginInterface() ? item->pluginInterface()->GetPluginInstanceName() : QString());
    }
    return out;
}

} // namespace

class TestMainWindowUnloadRequests : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTemporaryDir> tmp;

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        tmp = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", QFile::encodeName(tmp->path()));
        tarl::SetConfigurePath(dir->path());
    }
    void cleanup()
    {
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        QVERIFY(!TarnPluginCompatibility);
        qunsetenv("TMPDIR");
    }

    void requestMadeWhileANewcomerIsRegistered_data()
    {
        QTest::addColumn<bool>("earlierGoes");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("an earlier plug-in makes way") << true << QStringList{"sub"};
        QTest::newRow("the newcomer is asked to go") << false << QStringList{"pub"};
    }
    void requestMadeWhileANewcomerIsRegistered()
    {
        QFETCH(bool, earlierGoes);
        QFETCH(QStringList, left);
        auto window = std::make_unique<TarnMainWindow>(QDir(QCoreApplication::applicationDirPath()), false);
        QVERIFY(window->loadPluginFile(pluginFile("testpublisher") + "<pub>", 0));
        auto* earlier = static_cast<PluginQListWidgetItem*>(window->listWidget(0)->item(0))->pluginInterface();
        QVERIFY(earlier);

        // Not one of the window's plug-ins: it only makes the request, in the window's thread.
        auto* asker = new Asker;
        asker->SetLocalPluginFileName("/p/tarnasker.so");
        const PLUGINID askerId = tarl::RegisterPlugin(asker, "asker", dir->filePath("asker.db"));
        QTRY_VERIFY_WITH_TIMEOUT(asker->hasLoaded(), 30000);
        asker->target = earlierGoes ? earlier : nullptr;
        asker->armed = true;

        QElapsedTimer timer;
        timer.start();
        QVERIFY(window->loadPluginFile(pluginFile("testsubscriber") + "<sub>", 0));
        const qint64 registering = timer.elapsed();
        QCOMPARE(asker->asked.load(), 1);
        // Whatever was asked for goes after the registration, not inside it, where the plug-in's
        // thread cannot end: the registration takes no stop time at all.
        QVERIFY2(registering < 1000, qPrintable(QString::number(registering)));
        QTRY_COMPARE_WITH_TIMEOUT(itemInstances(window->listWidget(0)), left, 30000);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 2);

        tarl::UnLoadPlugin(askerId);
        QVERIFY(asker->wait(30000));
        delete asker;
        window->close();
    }

    // The operation window's alarm page names a picture of the shell's: loaded in the shell, the
    // page's tab shows it.
    void alarmPageOfALoadedWindowShowsTheShellsIcon()
    {
        auto window = std::make_unique<TarnMainWindow>(QDir(QCoreApplication::applicationDirPath()), false);
        QVERIFY(window->loadPluginFile(pluginFile("cdoperationgui") + "<ops>", 0));
        QTabWidget* pages = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* t = top->findChild<QTabWidget*>(QStringLiteral("tabWidgetTarnCdOperation")))
                        pages = t;
                return pages != nullptr;
            }(),
            30000);
        const int alarms = pages->indexOf(pages->findChild<QWidget*>(QStringLiteral("tabAlarmMessages")));
        QCOMPARE(alarms, 6);
        QVERIFY(!pages->tabIcon(alarms).isNull());
        QVERIFY(!pages->tabIcon(alarms).pixmap(16, 16).isNull());
        for (int i = 0; i < pages->count(); ++i)
            if (i != alarms)
                QVERIFY(pages->tabIcon(i).isNull());
        QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
        window->unloadPluginById(tarl::RegisteredPluginIds().first());
        QTRY_VERIFY_WITH_TIMEOUT(tarl::RegisteredPluginIds().isEmpty(), 30000);
        window->close();
    }
};

QTEST_MAIN(TestMainWindowUnloadRequests)
#include "tst_mainwindowunloadrequests.moc"
