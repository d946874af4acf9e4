// The block-building skeleton: loads under any instance name from its file, leaves one trace line at
// load and one at unload, and makes no publication.

#include "robber.h"
#include "pluginregistry.h"
#include "testsupport.h"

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

    void helpPageIsAResource()
    {
        QVERIFY(QFile::exists(QStringLiteral(":/robber/robber.html")));
        QVERIFY(QFile::exists(QStringLiteral(":/robber/robber.gif")));
    }
};

QTEST_GUILESS_MAIN(TestRobber)
#include "tst_robber.moc"
