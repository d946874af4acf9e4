// The real daemon runs the steam-box link with a stored link text that names the simulator, and
// test subscribers in the same daemon receive the positions, the temperatures and the link status.
// The settings are stored as the README has a user store them: a first start makes the database,
// then sqlite3 changes it.

#include "daemonprocess.h"
#include "storedsetting.h"
#include "steamboxsim.h"
#include "testsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using tarl::test::runDaemon;

// What the README has a user type to point the link at the steam box and poll it every second,
// word for word but for the port, which is the in-test simulator's.
const char ReadmeStatements[] =
    "UPDATE _Link_Settings SET I0 = '127.0.0.1:4004'; UPDATE _Link_PollCycle SET I0 = 1000";
const char ReadmeAddress[] = "127.0.0.1:4004";

QString plugin(const QString& name)
{
    return tarl::test::PlatformHarness::pluginFile(name);
}

} // namespace

class TestTModBusEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void daemonDrivesTheSimulator();
    void stoppedWhileACycleWaits();
};

void TestTModBusEndToEnd::daemonDrivesTheSimulator()
{
    QTemporaryDir dir;
    SteamBoxSim sim;
    QVERIFY(sim.startTcp(1, 8));
    const QString database = dir.filePath(QStringLiteral("steam.tmodbus.db"));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        const QStringList entries{plugin(QStringLiteral("tmodbus")) + QStringLiteral("<steam><") + database +
                                      QLatin1Char('>'),
                                  plugin(QStringLiteral("testsubscriber")) + QStringLiteral("<positions>"),
                                  plugin(QStringLiteral("testsubscriber")) + QStringLiteral("<temperatures>"),
                                  plugin(QStringLiteral("testsubscriber")) + QStringLiteral("<link>")};
        for (int i = 0; i < entries.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("plugin"), entries.at(i));
        }
        s.endArray();
        QSettings t(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat);
        t.setValue(QStringLiteral("testsubscriber/positions/name"),
                   QStringLiteral("steam.TModBus.Act.Position"));
        t.setValue(QStringLiteral("testsubscriber/temperatures/name"),
                   QStringLiteral("steam.TModBus.Act.Temperature"));
        t.setValue(QStringLiteral("testsubscriber/link/name"),
                   QStringLiteral("steam.TModBus.Link.Connected"));
    }

    // First start: a fresh installation makes its database (and cannot reach "COM2"); the number
    // of slaves is logged once the link's settings have their tables.
    QByteArray first;
    QVERIFY2(runDaemon(
                 dir.path(), [](const QByteArray& o) { return o.contains("number of slaves"); }, first,
                 30000),
             first.right(3000).constData());
    QString statements = QString::fromLatin1(ReadmeStatements);
    statements.replace(QLatin1String(ReadmeAddress), sim.linkText());
    QVERIFY(statements.contains(sim.linkText()));
    const QByteArray error = tarl::test::runSqlite3(database, statements);
    QVERIFY2(error.isEmpty(), error.constData());

    // Second start: the link to the simulator, one cycle to take the positions over, one to write.
    QByteArray second;
    // Each arrives as an update of its own or, when the subscriber joins later, as its first value.
    const QRegularExpression positions(QStringLiteral(
        "positions received steam\\.TModBus\\.Act\\.Position index 0 status [01] values \\[10,11,12,13,14,15,16,17\\]"));
    // Zone 0 stays at its default of 35.00 °C: an update carries only the changed range.
    const QRegularExpression temperatures(QStringLiteral(
        "temperatures received steam\\.TModBus\\.Act\\.Temperature index (1 status 0 values \\[|0 status 1 values "
        "\\[35,)35\\.01,35\\.02,35\\.03,35\\.04,35\\.05,35\\.06,35\\.07\\]"));
    const QRegularExpression link(
        QStringLiteral("link received steam\\.TModBus\\.Link\\.Connected index 0 status [01] values \\[true\\]"));
    auto received = [](const QByteArray& out) {
        QByteArray shown;
        for (const QByteArray& l : out.split('\n'))
            if (l.contains("received"))
                shown += l + '\n';
        return shown;
    };
    QVERIFY2(runDaemon(
                 dir.path(),
                 [&](const QByteArray& o) {
                     const QString text = QString::fromUtf8(o);
                     return text.contains(positions) && text.contains(temperatures) && text.contains(link) &&
                            o.count("ModBus polling cycle finished..") >= 2;
                 },
                 second, 60000),
             received(second).right(4000).constData());
    QVERIFY(sim.lines().contains(QStringLiteral("CONNECTED")));
    bool wrote = false;
    for (const SteamBoxSim::Request& r : sim.requests())
        wrote = wrote || (r.function == 16 && r.address == 999 && r.values.value(7) == 1700);
    QVERIFY(wrote);
}

// The daemon is told to stop while its first cycle waits on a board that does not answer: it
// ends cleanly, the link released; the settings stored before stay, and the next start takes
// the boards' positions over and writes them back.
void TestTModBusEndToEnd::stoppedWhileACycleWaits()
{
    QTemporaryDir dir;
    SteamBoxSim sim;
    QVERIFY(sim.startTcp(1, 8));
    const QString database = dir.filePath(QStringLiteral("steam.tmodbus.db"));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"),
                   plugin(QStringLiteral("tmodbus")) + QStringLiteral("<steam><") + database + QLatin1Char('>'));
        s.endArray();
    }
    QByteArray out;
    QVERIFY2(runDaemon(
                 dir.path(), [](const QByteArray& o) { return o.contains("number of slaves"); }, out, 30000),
             out.right(3000).constData());
    const QString statements = QStringLiteral("UPDATE _Link_Settings SET I0 = '%1'; UPDATE _Link_PollCycle SET "
                                              "I0 = 1000; UPDATE _Set_Position SET I3 = 42.5")
                                   .arg(sim.linkText());
    const QByteArray error = tarl::test::runSqlite3(database, statements);
    QVERIFY2(error.isEmpty(), error.constData());

    QVERIFY(sim.command(QStringLiteral("fault silent 1")));
    out.clear();
    QVERIFY2(runDaemon(
                 dir.path(), [](const QByteArray& o) { return o.contains("ModBus polling cycle started.."); }, out,
                 30000),
             out.right(3000).constData());
    QVERIFY2(out.contains("releasing ModBus link to:"), out.right(3000).constData());
    QVERIFY(!out.contains("ModBus polling cycle finished.."));
    QVERIFY(sim.waitForLine(QStringLiteral("DISCONNECTED"), 30000));

    QVERIFY(sim.command(QStringLiteral("clear")));
    sim.clearRequests();
    out.clear();
    QVERIFY2(runDaemon(
                 dir.path(), [](const QByteArray& o) { return o.count("ModBus polling cycle finished..") >= 2; },
                 out, 60000),
             out.right(3000).constData());
    // The first cycle on the boards only reads: the stored setpoint of zone 3 never goes out,
    // the position the board stands at does.
    bool wrote = false;
    for (const SteamBoxSim::Request& r : sim.requests()) {
        if (r.function != 16 || r.address != 999)
            continue;
        wrote = true;
        QCOMPARE(r.values.mid(0, 8), (QVector<int>{1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700}));
    }
    QVERIFY(wrote);
}

QTEST_MAIN(TestTModBusEndToEnd)
#include "tst_tmodbusendtoend.moc"
