// Both drivers in the real daemon against a simulator file of one rack each, with a test plug-in
// playing the operator: settings set in a first run take effect in the second, where the analog
// driver assigns its table and takes over its outputs, an open input shows, requested setpoints
// reach the write log (one out of range as its bound), a rack taken off line by editing the file
// reports its loss and, back on line, gets every output written once; a bus error is cleared.
// A library older than 2.5 is refused before any database is made.

#include "e4200daemon_p.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using e4200test::Daemon;
using e4200test::plugin;
using e4200test::WaitMs;

struct Rack {
    QByteArray online = "true";
    QByteArray status1 = "1";
};

} // namespace

class TestE4200Daemon : public QObject, public e4200test::SimulatorFolder {
    Q_OBJECT

    void writeSimulator(const Rack& analog, const QByteArray& version = "0x2500")
    {
        QFile f(path("racks.ini.new"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[library]\nversion = " + version + "\nwritelog = " + path("writes.log").toUtf8() + "\n");
        f.write("[analog]\naddress = 192.168.127.254\nslots = 0x4402, 0x3402, 0x3402\n"
                "out1 = 12, 4, 4, 4\nin2 = 4, 8, 12, 20\nin3 = 4, 32768, 4, 4\n");
        f.write("online = " + analog.online + "\nstatus1 = " + analog.status1 + "\n");
        f.write("[spray]\naddress = 192.168.127.253\nslots = 0x2800\nout1 = 0x05\n");
        f.close();
        QFile::remove(path("racks.ini"));
        QVERIFY(QFile::rename(path("racks.ini.new"), path("racks.ini")));
    }

    void configure(bool withSpray)
    {
        QSettings s(path("PlugPath"), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"), plugin("e4200requester") + QStringLiteral("<req>"));
        s.setArrayIndex(1);
        s.setValue(QStringLiteral("plugin"),
                   plugin("e4200aoai") + QStringLiteral("<aoai1><") + path("aoai1.db") + QLatin1Char('>'));
        if (withSpray) {
            s.setArrayIndex(2);
            s.setValue(QStringLiteral("plugin"), plugin("e4200aqua") + QStringLiteral("<aqua1><") +
                                                     path("aqua1.db") + QLatin1Char('>'));
        }
        s.endArray();
        QSettings t(path("TarnPlugins"), QSettings::IniFormat);
        t.setValue(QStringLiteral("e4200requester/req/file"), path("requests.txt"));
    }

private slots:
    void bothDriversAgainstSimulatedRacks();
    void oldLibraryRefused();
};

void TestE4200Daemon::bothDriversAgainstSimulatedRacks()
{
    QVERIFY(dir.isValid());
    configure(true);
    writeSimulator(Rack());

    // First run: the operator sets the zone count, the water-spray rack and short poll cycles.
    {
        Daemon daemon(dir.path());
        QVERIFY(daemon.start(path("racks.ini")));
        QVERIFY2(daemon.waitFor(QStringLiteral("tarl::E4200Aqua::Load Checking all MOXA")) > 0,
                 daemon.output());
        QVERIFY2(daemon.waitFor(QStringLiteral("tarl::E4200AOAI::Load Checking all MOXA")) > 0,
                 daemon.output());
        request({"set aoai1.System.NbrZones 0 i:3", "set aqua1.Link.IpAddresses 0 s:192.168.127.253",
                 "set aoai1.System.PollCycleTime 0 i:200", "set aqua1.System.PollCycleTime 0 i:200",
                 "watch aoai1.System.NbrZones", "watch aqua1.Link.IpAddresses"});
        QVERIFY2(daemon.waitFor(QStringLiteral("watch aoai1.System.NbrZones [3]")) > 0, daemon.output());
        QVERIFY2(daemon.waitFor(QStringLiteral("watch aqua1.Link.IpAddresses [192.168.127.253]")) > 0,
                 daemon.output());
        QVERIFY(daemon.waitFor(
                    QStringLiteral("E4200AOAI::PollCycleTimeUpdated System: poll cycle time: 200")) > 0);
        QVERIFY(daemon.waitFor(
                    QStringLiteral("E4200Aqua::PollCycleTimeUpdated System: poll cycle time: 200")) > 0);
        QVERIFY2(daemon.stop(), daemon.output().right(2000));
    }
    QFile::remove(path("writes.log"));

    Daemon daemon(dir.path());
    QVERIFY(daemon.start(path("racks.ini")));
    // The assignment of 3 zones and 2 planes over one AO and two AI modules.
    int at = daemon.waitFor(
        QStringLiteral("E4200AOAI::Load Zone #1 analog output plane valid address triple: <1:1:0>"));
    QVERIFY2(at > 0, daemon.output());
    QVERIFY(daemon.waitFor(QStringLiteral("Zone #2 analog input plane #1 valid address triple: <1:2:1>"),
                           at) > 0);
    QVERIFY(daemon.waitFor(QStringLiteral("Zone #3 analog input plane #2 valid address triple: <1:3:2>"),
                           at) > 0);
    QVERIFY2(daemon.waitFor(QStringLiteral("E4200Aqua::Load Valid zone #2 address triple: <1:1:7>")) > 0,
             daemon.output());
    QVERIFY(!daemon.output().contains("no further operations"));

    request({"watch aoai1.Actuator.Setpoints", "watch aoai1.Actuator.FeedbacksStatus",
             "watch aoai1.Link.RackStatus", "watch aoai1.Actuator.SetpointsStatus",
             "watch aqua1.Actuator.Setpoints"});
    // Taken over at start: 12 mA on zone 1's output is 50 %; the water spray reads back step 5.
    QVERIFY2(daemon.waitFor(QStringLiteral("watch aoai1.Actuator.Setpoints [50,0,0]")) > 0, daemon.output());
    QVERIFY(daemon.waitFor(QStringLiteral("watch aqua1.Actuator.Setpoints [33.333,0]")) > 0);
    // The open input of zone 2, plane 2.
    QVERIFY(daemon.waitFor(QStringLiteral("watch aoai1.Actuator.FeedbacksStatus [0,0,0,0,1,0]")) > 0);

    // Requested setpoints reach the outputs; one out of range is written back as its bound.
    int mark = daemon.size();
    request({"set aoai1.Actuator.Setpoints 1 d:75", "set aoai1.Actuator.Setpoints 2 d:120",
             "set aqua1.Actuator.Setpoints 0 d:50"});
    QVERIFY2(daemon.waitFor(QStringLiteral("watch aoai1.Actuator.Setpoints [50,75,100]"), mark) > 0,
             daemon.output().mid(mark));
    QTRY_VERIFY_WITH_TIMEOUT(writeLog().contains("192.168.127.254 1 AO 1 1 16"), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(writeLog().contains("192.168.127.254 1 AO 2 1 20"), WaitMs);
    // Nozzle 4 of zone 1 alone (step 8); the start's patterns may still be pending beside it.
    const QRegularExpression spray(QStringLiteral("192\\.168\\.127\\.253 1 DO 0 [48] 8\n"));
    QTRY_VERIFY_WITH_TIMEOUT(spray.match(QString::fromUtf8(writeLog())).hasMatch(), WaitMs);

    // Off line: the rack's loss shows in the rack and zone status.
    mark = daemon.size();
    Rack analog;
    analog.online = "false";
    writeSimulator(analog);
    QVERIFY2(daemon.waitFor(QStringLiteral("watch aoai1.Link.RackStatus [4,"), mark) > 0,
             daemon.output().mid(mark));
    QVERIFY(daemon.waitFor(QStringLiteral("watch aoai1.Actuator.SetpointsStatus [4,4,4]"), mark) > 0);
    const int writesWhileAway = writeLog().count("192.168.127.254");

    // Back: status 0 again and one rewrite of every zone's output from the setpoints in force.
    mark = daemon.size();
    writeSimulator(Rack());
    QVERIFY2(daemon.waitFor(QStringLiteral("watch aoai1.Link.RackStatus [0,1,0]"), mark) > 0,
             daemon.output().mid(mark));
    QTRY_VERIFY_WITH_TIMEOUT(writeLog().count("192.168.127.254") == writesWhileAway + 1, WaitMs);
    QVERIFY(writeLog().trimmed().endsWith("192.168.127.254 1 AO 0 3 12,16,20") ||
            writeLog().contains("192.168.127.254 1 AO 0 3 12,16,20\n"));
    QVERIFY(daemon.waitFor(QStringLiteral("watch aoai1.Actuator.SetpointsStatus [0,0,0]"), mark) > 0);

    // An I/O bus error: cleared and restarted, then status word 1 again.
    mark = daemon.size();
    analog.online = "true";
    analog.status1 = "3";
    writeSimulator(analog);
    QVERIFY2(daemon.waitFor(
                 QStringLiteral("I/O bus error #3 at E4200 rack #1, clearing safe state and restarting I/O"),
                 mark) > 0,
             daemon.output().mid(mark));
    const int cleared = daemon.waitFor(QStringLiteral("watch aoai1.Link.RackStatus [0,3,0]"), mark);
    QVERIFY(cleared > 0);
    QVERIFY(daemon.waitFor(QStringLiteral("watch aoai1.Link.RackStatus [0,1,0]"), cleared) > 0);

    QVERIFY2(daemon.stop(), daemon.output().right(2000));
    QVERIFY(!daemon.output().contains("Destroyed while thread"));
}

void TestE4200Daemon::oldLibraryRefused()
{
    QVERIFY(dir.isValid());
    QFile::remove(path("aoai1.db"));
    configure(false);
    writeSimulator(Rack(), "0x2499");
    Daemon daemon(dir.path());
    QVERIFY(daemon.start(path("racks.ini")));
    QVERIFY2(daemon.waitFor(QStringLiteral("tarl::E4200AOAI::Load Insufficient MOXA dll version..")) > 0,
             daemon.output());
    QVERIFY(daemon.stop());
    QVERIFY(!QFile::exists(path("aoai1.db")));
}

QTEST_GUILESS_MAIN(TestE4200Daemon)
#include "tst_e4200daemon.moc"
