// The block-building skeleton: loads under any instance name from its file, leaves one trace line at
// load and one at unload, and makes no publication.

#include "daemonprocess.h"
#include "robber.h"
#include "pluginregistry.h"
#include "testsupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarl;

namespace {
QStringList captured;
QMutex capturedLock;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker locker(&capturedLock);
        captured << text;
    }
    if (previous)
        previous(type, context, text);
}

int linesWith(const QString& part)
{
    QMutexLocker locker(&capturedLock);
    int n = 0;
    for (const QString& l : qAsConst(captured))
        n += l.contains(part) ? 1 : 0;
    return n;
}
} // namespace

class TestRobber : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { previous = qInstallMessageHandler(handler); }
    void cleanupTestCase() { qInstallMessageHandler(previous); }

    void loadsAndUnloadsLeavingOneTraceLineEach_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::newRow("null") << "null";
        QTest::newRow("a name with blanks and a colon") << "block engine:1";
        // Place markers in a name must not take the other half of the line.
        QTest::newRow("a non-ASCII name with place markers") << QStringLiteral("Brücke %1%2 ©");
    }
    void loadsAndUnloadsLeavingOneTraceLineEach()
    {
        QFETCH(QString, instance);
        test::PlatformHarness h;
        PluginInterface* robber = h.loadPlugin(QStringLiteral(TARN_ROBBER_PLUGIN), instance);
        QVERIFY(robber);
        QCOMPARE(robber->RequestLocalPluginDesc(), QStringLiteral("Robber Realtime Online Block Building ExecutinR"));
        QCOMPARE(robber->GetHelpHTMLFile(), QStringLiteral("robber/robber.html"));
        QCOMPARE(linesWith("tarl::Robber::Load robber<" + instance + ">"), 1);
        QCOMPARE(robber->NbrPublications(), 0);
        QList<Sper> all;
        h.probe()->getAllPublicationNameInfo(all);
        QVERIFY(all.isEmpty());
        h.unload(robber->GetLocalPluginId());
        QCOMPARE(linesWith("tarl::Robber::Unload robber<" + instance + ">"), 1);
    }

    // Two entries of the one file at once are two objects, each with its own lines; one going
    // leaves the other loaded, and its name may be taken again at once.
    void twoEntriesAtOnceAndANameTakenAgain()
    {
        test::PlatformHarness h;
        const QString file = QStringLiteral(TARN_ROBBER_PLUGIN);
        PluginInterface* first = h.loadPlugin(file, QStringLiteral("blocks-a"));
        PluginInterface* second = h.loadPlugin(file, QStringLiteral("blocks-b"));
        QVERIFY(first);
        QVERIFY(second);
        QVERIFY(first != second);
        QVERIFY(first->GetLocalPluginId() != second->GetLocalPluginId());
        QCOMPARE(first->GetPluginInstanceName(), QStringLiteral("blocks-a"));
        QCOMPARE(second->GetPluginInstanceName(), QStringLiteral("blocks-b"));
        QCOMPARE(linesWith("tarl::Robber::Load robber<blocks-a>"), 1);
        QCOMPARE(linesWith("tarl::Robber::Load robber<blocks-b>"), 1);

        h.unload(first->GetLocalPluginId());
        QCOMPARE(linesWith("tarl::Robber::Unload robber<blocks-a>"), 1);
        QCOMPARE(linesWith("tarl::Robber::Unload robber<blocks-b>"), 0);
        QVERIFY(second->isRunning());

        PluginInterface* again = h.loadPlugin(file, QStringLiteral("blocks-a"));
        QVERIFY(again);
        QCOMPARE(linesWith("tarl::Robber::Load robber<blocks-a>"), 2);
        QList<Sper> all;
        h.probe()->getAllPublicationNameInfo(all);
        QVERIFY(all.isEmpty());
        h.unload(again->GetLocalPluginId());
        h.unload(second->GetLocalPluginId());
        QCOMPARE(linesWith("tarl::Robber::Unload robber<blocks-a>"), 2);
        QCOMPARE(linesWith("tarl::Robber::Unload robber<blocks-b>"), 1);
    }

    // The daemon started twice on the same stored entries, ended with SIGTERM each time: every
    // run loads both entries and unloads them at the end, each with its one line, and the
    // settings folder holds no database for a plug-in that keeps nothing.
    void daemonRestartedOnTheStoredEntries()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = QStringLiteral(TARN_ROBBER_PLUGIN);
        {
            QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
            s.beginWriteArray(QStringLiteral("DaemonPlugins"));
            s.setArrayIndex(0);
            s.setValue(QStringLiteral("plugin"), file + QStringLiteral("<blocks-a>"));
            s.setArrayIndex(1);
            s.setValue(QStringLiteral("plugin"), file + QStringLiteral("<blocks b:2>"));
            s.endArray();
        }
        for (int run = 0; run < 2; ++run) {
            test::DaemonProcess daemon(dir.path());
            QVERIFY(daemon.start());
            for (const char* name : {"blocks-a", "blocks b:2"})
                QVERIFY2(daemon.waitFor(QStringLiteral("tarl::Robber::Load robber<%1>").arg(QLatin1String(name))) >= 0,
                         name);
            QVERIFY(daemon.stop());
            const QString out = QString::fromUtf8(daemon.output());
            for (const char* name : {"blocks-a", "blocks b:2"}) {
                QCOMPARE(out.count(QStringLiteral("tarl::Robber::Load robber<%1>").arg(QLatin1String(name))), 1);
                QCOMPARE(out.count(QStringLiteral("tarl::Robber::Unload robber<%1>").arg(QLatin1String(name))), 1);
            }
            QVERIFY2(!out.contains(QStringLiteral("did not stop")), qPrintable(out));
            QVERIFY2(!out.contains(QStringLiteral("Destroyed while thread")), qPrintable(out));
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.db")}, QDir::Files), QStringList());
    }

    void helpPageIsAResource()
    {
        QVERIFY(QFile::exists(QStringLiteral(":/robber/robber.html")));
        QVERIFY(QFile::exists(QStringLiteral(":/robber/robber.gif")));
    }
};

QTEST_GUILESS_MAIN(TestRobber)
#include "tst_robber.moc"
