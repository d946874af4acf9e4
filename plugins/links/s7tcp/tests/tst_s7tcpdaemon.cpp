// The real daemon runs tarns7tcp with stored ports that name the PLC simulator and a stored
// items table; the simulator sees the exact telegrams of the items' cycles.

#include "daemonprocess.h"
#include "s7plcsimulator.h"
#include "s7testutil.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace s7test;
using s7sim::S7PlcSimulator;
using tarl::test::DaemonProcess;

class TestS7TcpDaemon : public QObject {
    Q_OBJECT
private slots:
    void itemsReachTheSimulator();
};

void TestS7TcpDaemon::itemsReachTheSimulator()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("s7.s7tcp.db"));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"),
                   tarl::test::PlatformHarness::pluginFile(QStringLiteral("s7tcp")) +
                       QStringLiteral("<s7><") + database + ">");
        s.endArray();
    }
    S7PlcSimulator plc;
    QVERIFY(plc.listen());

    {
        // A fresh installation makes the tables; then the simulator's ports and the items.
        DaemonProcess daemon(dir.path());
        QVERIFY(daemon.start());
        QVERIFY(daemon.waitFor(QStringLiteral("common: S7TCP number of connections: 1"), 0, 20000) >= 0);
        QVERIFY(daemon.stop());
    }
    QVERIFY(storeSetting(database, QStringLiteral(".S7TCP.Link1.Write.Peer.Port"), {plc.writePort()},
                         QStringLiteral("int")));
    QVERIFY(storeSetting(database, QStringLiteral(".S7TCP.Link1.Fetch.Peer.Port"), {plc.fetchPort()},
                         QStringLiteral("int")));
    const QVariantList table{"DB10", "4",  "W", "2", ".Out", "int", "pub", "", "",    "300",
                             "DB11", "10", "B", "2", ".Out", "int", "sub", "", "yes", "300"};
    QVERIFY(storeSetting(database, QStringLiteral(".S7TCP.Link1.Link.ItemsTable"), table,
                         QStringLiteral("QString")));

    DaemonProcess daemon(dir.path());
    QVERIFY(daemon.start());
    const QString write = QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 02 FF 02 00 00 00 00");
    const QString fetch = QStringLiteral("F 53 35 10 01 03 05 03 08 01 0B 00 0A 00 01 FF 02");
    const bool seen =
        QTest::qWaitFor([&] { return plc.log().contains(write) && plc.log().contains(fetch); }, 30000);
    if (!seen) {
        daemon.stop();
        qWarning().noquote() << plc.log().join(QLatin1Char('\n')) << daemon.output().right(6000);
    }
    QVERIFY(seen);
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);

    // The PLC goes away and comes back on its ports: both connections are made again after the
    // link time-out and the cycles go on, whole telegrams from the first byte.
    QVERIFY(plc.restart());
    plc.clearLog();
    QVERIFY(QTest::qWaitFor([&] { return plc.log().contains(write) && plc.log().contains(fetch); }, 30000));
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);
    QVERIFY(daemon.stop());
}

QTEST_GUILESS_MAIN(TestS7TcpDaemon)
#include "tst_s7tcpdaemon.moc"
