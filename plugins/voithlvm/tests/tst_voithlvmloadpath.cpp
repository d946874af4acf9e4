// The link as a user starts it: the real daemon on a database that already holds settings from
// an earlier run, against the simulated ring. The safety decisions hold as on an empty
// database, and a ring that reports a reboot, loses an actuator or has one in E-stop is
// configured again and keeps being polled.

#include "testsupport.h"
#include "daemontestutil.h"
#include "voithlvmtestutil.h"

#include "lvmring.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace lvmtest;

namespace {

constexpr int StartMs = 30000;
const QByteArray Configured = "actuator configuration successful";
const QByteArray PollStart = "sequence start has occurred...";
const QByteArray ReceiveTimeout = "*** receive timeout occurred ***";

using tarl::test::freePort;

// A settings folder whose daemon loads the link (database r1.voithlvm.db) and a telnet service.
class Site {
public:
    Site() : database(dir.filePath(QStringLiteral("r1.voithlvm.db"))), telnetPort(freePort())
    {
        const QString plugins = qEnvironmentVariable("TARN_PLUGIN_DIR");
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"),
                   plugins + QStringLiteral("/tarnvoithlvm.so<r1><") + database + '>');
        s.setArrayIndex(1);
        s.setValue(QStringLiteral("plugin"), plugins + QStringLiteral("/tarntelnetd.so<tn>"));
        s.endArray();
        QSettings(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat)
            .setValue(QStringLiteral("telnetd/port"), QString::number(telnetPort));
    }

    // One run on the empty database creates every setting; then the link is pointed at the ring.
    bool prepare(quint16 ringPort, int timeoutMs = 3000)
    {
        if (!runOnce())
            return false;
        StoredSettings s(database);
        return s.store(QStringLiteral(".Link.Settings"), {QStringLiteral("127.0.0.1:%1").arg(ringPort)}) &&
               s.store(QStringLiteral(".Setup.SimulationMode"), {false}) &&
               s.store(QStringLiteral(".Link.PollCycle"), {500}) &&
               s.store(QStringLiteral(".Link.Timeout"), {timeoutMs});
    }
    // Loads and unloads the link once.
    bool runOnce()
    {
        Daemon daemon(dir.path());
        // Bounds, not durations: a first run creates every setting, which a loaded machine (or a
        // sanitizer build) stretches well past the few seconds it takes on a quiet one.
        const bool loaded = daemon.waitFor("Voith LVM actuator: number of zones: 10", 60000);
        // An unclean stop logs the whole output itself.
        const bool stopped = daemon.stop();
        if (!loaded)
            qWarning().noquote() << "run did not load; its whole output:\n" << daemon.output;
        return loaded && stopped;
    }
    QStringList stored(const QString& relative)
    {
        StoredSettings s(database);
        QStringList out;
        for (const QVariant& v : s.last(relative))
            out << render(v);
        return out;
    }

    QTemporaryDir dir;
    QString database;
    quint16 telnetPort;
};

// Waits until the output after `from` holds the text `count` times.
bool waitAfter(Daemon& daemon, int from, const QByteArray& text, int ms, int count = 1)
{
    return QTest::qWaitFor(
        [&] {
            daemon.output += daemon.process.readAll();
            return daemon.output.mid(from).count(text) >= count;
        },
        ms);
}

// Waits until a frame from index `from` on starts with the text.
bool waitFrame(lvmsim::LvmRing& ring, int from, const QString& start, int ms)
{
    return QTest::qWaitFor(
        [&] {
            for (int i = from; i < ring.frameLog.size(); ++i)
                if (ring.frameLog[i].startsWith(start))
                    return true;
            return false;
        },
        ms);
}

QStringList framesFrom(const lvmsim::LvmRing& ring, int from, const QString& start)
{
    QStringList out;
    for (int i = from; i < ring.frameLog.size(); ++i)
        if (ring.frameLog[i].startsWith(start))
            out << ring.frameLog[i].trimmed();
    return out;
}

// A telnet client of the daemon that writes a value until the condition holds (the first
// write of a session may arrive before its subscription is in place).
bool writeUntil(quint16 port, const QByteArray& line, const std::function<bool()>& done, int ms)
{
    QTcpSocket telnet;
    telnet.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!telnet.waitForConnected(5000))
        return false;
    QElapsedTimer sent;
    return QTest::qWaitFor(
        [&] {
            if (done())
                return true;
            if (!sent.isValid() || sent.elapsed() > 1000) {
                telnet.write(line + "\r\n");
                sent.start();
            }
            return false;
        },
        ms);
}

QVariantList filled(int n, const QVariant& v)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out << v;
    return out;
}

} // namespace

class TestVoithLvmLoadPath : public QObject {
    Q_OBJECT
private slots:
    void rebootedZoneKeepsItsPosition();
    void storedFirmwareNameIsNotDownloaded();
    void ringConfiguredAgain_data();
    void ringConfiguredAgain();
    void eStopZoneKeepsRingPolling();
    void storedPositionRange_data();
    void storedPositionRange();
    void storedAddressTable_data();
    void storedAddressTable();
    void laggingMaxWrittenOnce();
    void lowestTimeoutConfiguresRing();
    void simulatorFaultSwitches();
};

// A setpoint stored by an earlier run is no setpoint of this actuator: when it reports its
// watchdog bit, the link does not write that value into it but takes the actuator's position.
void TestVoithLvmLoadPath::rebootedZoneKeepsItsPosition()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    Site site;
    QVERIFY(site.prepare(ring.port()));
    QVERIFY(StoredSettings(site.database).store(QStringLiteral(".Set.Position"), filled(10, 30.0)));
    ring.setWatchdog(3);

    Daemon daemon(site.dir.path());
    QVERIFY2(waitAfter(daemon, 0, PollStart, StartMs), daemon.output.right(3000).constData());
    QVERIFY2(framesFrom(ring, 0, QStringLiteral("03 S R")).size() >= 1, qPrintable(ring.frameLog.join('\n')));
    QCOMPARE(framesFrom(ring, 0, QStringLiteral("03 W")), QStringList());
    QCOMPARE(ring.actuators()[2].position, 7000);
    QVERIFY(daemon.stop());
    QCOMPARE(site.stored(QStringLiteral(".Set.Position")).value(2), QStringLiteral("50"));
}

// A firmware name stored by an earlier deliberate download is not downloaded again at every
// load; a name another plug-in writes in this load is.
void TestVoithLvmLoadPath::storedFirmwareNameIsNotDownloaded()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    Site site;
    QVERIFY(site.prepare(ring.port()));
    QByteArray image;
    for (int i = 0; i < 64; ++i)
        image += char(i * 7);
    for (const char* name : {"fw-stored.bin", "fw-new.bin"}) {
        QFile f(site.dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    QVERIFY(StoredSettings(site.database)
                .store(QStringLiteral(".Setup.FirmwareFileName"), {QStringLiteral("fw-stored.bin")}));

    Daemon daemon(site.dir.path());
    QVERIFY2(waitAfter(daemon, 0, Configured, StartMs), daemon.output.right(3000).constData());
    // A whole minute of operation, cut short by the first download frame.
    QElapsedTimer minute;
    minute.start();
    QVERIFY(QTest::qWaitFor(
        [&] {
            daemon.output += daemon.process.readAll();
            return !framesFrom(ring, 0, QStringLiteral("FF L")).isEmpty() || minute.elapsed() > 60000;
        },
        70000));
    QCOMPARE(framesFrom(ring, 0, QStringLiteral("FF L")), QStringList());
    QVERIFY(daemon.output.count(PollStart) >= 10);

    QVERIFY(writeUntil(
        site.telnetPort, "wr r1.VoithLVM.Setup.FirmwareFileName 0 fw-new.bin",
        [&] { return !framesFrom(ring, 0, QStringLiteral("FF L")).isEmpty(); }, 20000));
    QVERIFY2(QTest::qWaitFor([&] { return ring.actuators()[9].firmware == image; }, 30000),
             daemon.output.right(3000).constData());
    QVERIFY(waitAfter(daemon, 0, "download completed, initializing actuators", 30000));
    QVERIFY(daemon.stop());
}

// A ring that reports a reboot or misses a configured actuator is configured again: the
// configuration frames go out, an exchanged actuator gets its address back, and the poll
// goes on.
void TestVoithLvmLoadPath::ringConfiguredAgain_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("watchdog bit") << "watchdog";
    QTest::newRow("actuator exchanged, missing from presence") << "exchanged";
}

void TestVoithLvmLoadPath::ringConfiguredAgain()
{
    QFETCH(QString, fault);
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    Site site;
    QVERIFY(site.prepare(ring.port()));
    Daemon daemon(site.dir.path());
    QVERIFY2(waitAfter(daemon, 0, PollStart, StartMs), daemon.output.right(3000).constData());

    const int frames = ring.frameLog.size();
    const int output = daemon.output.size();
    if (fault == QLatin1String("watchdog")) {
        ring.setWatchdog(5);
    }
    else {
        // The spare comes with an address beyond the configured zones: zone 7 is missing from
        // the presence reply, and one more actuator answers than the configured ones found.
        ring.exchangeActuator(7, 0x7777);
        ring.actuators()[6].address = 12;
    }
    QVERIFY2(waitFrame(ring, frames, QStringLiteral("FF X NULL"), 20000),
             daemon.output.right(3000).constData());
    QVERIFY(waitFrame(ring, frames, QStringLiteral("FF C"), 20000));
    QVERIFY2(waitAfter(daemon, output, Configured, 30000), daemon.output.mid(output).right(3000).constData());
    QVERIFY(waitAfter(daemon, output, PollStart, 20000, 2));
    QCOMPARE(ring.actuators()[6].address, 7);
    if (fault == QLatin1String("watchdog"))
        QVERIFY(!(ring.actuators()[4].status & 0x02));
    QVERIFY(daemon.stop());
}

// A zone in E-stop gets no reset from the link, and the link does not wait for one: the ring
// keeps being polled without receive time-outs, and the operator's reset goes out.
void TestVoithLvmLoadPath::eStopZoneKeepsRingPolling()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    Site site;
    QVERIFY(site.prepare(ring.port()));
    QVERIFY(StoredSettings(site.database).store(QStringLiteral(".Setup.EStopEnable"), {true}));
    ring.setEStop(4, true);

    Daemon daemon(site.dir.path());
    QVERIFY2(waitAfter(daemon, 0, Configured, StartMs), daemon.output.right(3000).constData());
    const int output = daemon.output.indexOf(Configured);
    QVERIFY(QTest::qWaitFor(
        [&] {
            daemon.output += daemon.process.readAll();
            const QByteArray after = daemon.output.mid(output);
            return after.count(PollStart) >= 4 || after.contains(ReceiveTimeout);
        },
        30000));
    QVERIFY2(!daemon.output.mid(output).contains(ReceiveTimeout),
             daemon.output.mid(output).right(3000).constData());
    QVERIFY(daemon.output.mid(output).count(PollStart) >= 4);
    QCOMPARE(framesFrom(ring, 0, QStringLiteral("04 S R")), QStringList());

    const int frames = ring.frameLog.size();
    QVERIFY2(writeUntil(
                 site.telnetPort, "wr r1.VoithLVM.Set.Command 3 27",
                 [&] { return !framesFrom(ring, frames, QStringLiteral("04 S R")).isEmpty(); }, 20000),
             daemon.output.right(3000).constData());
    QVERIFY(QTest::qWaitFor([&] { return !(ring.actuators()[3].status & 0x800000); }, 30000));
    QVERIFY(daemon.stop());
}

// The stored position range is checked once both limits exist: a valid pair is kept over
// restarts, an inverted one gives way to the defaults.
void TestVoithLvmLoadPath::storedPositionRange_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("keptMinimum");
    QTest::addColumn<QString>("keptMaximum");
    QTest::newRow("above the default maximum") << 120.0 << 150.0 << "120"
                                               << "150";
    QTest::newRow("below the default minimum") << -50.0 << -10.0 << "-50"
                                               << "-10";
    QTest::newRow("inverted") << 150.0 << 120.0 << "0"
                              << "100";
    QTest::newRow("empty") << 40.0 << 40.0 << "0"
                           << "100";
}

void TestVoithLvmLoadPath::storedPositionRange()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, keptMinimum);
    QFETCH(QString, keptMaximum);
    Site site;
    QVERIFY(site.runOnce());
    {
        StoredSettings s(site.database);
        QVERIFY(s.store(QStringLiteral(".Setup.PositionMinimum"), {minimum}));
        QVERIFY(s.store(QStringLiteral(".Setup.PositionMaximum"), {maximum}));
    }
    for (int run = 0; run < 2; ++run) {
        QVERIFY(site.runOnce());
        QCOMPARE(site.stored(QStringLiteral(".Setup.PositionMinimum")), QStringList{keptMinimum});
        QCOMPARE(site.stored(QStringLiteral(".Setup.PositionMaximum")), QStringList{keptMaximum});
    }
}

// A stored address table gives every zone an address of its own: the first zone keeps a
// duplicate address, a later one gets its default; a table that cannot be mended so gives way
// to the defaults.
void TestVoithLvmLoadPath::storedAddressTable_data()
{
    QTest::addColumn<QVariantList>("table");
    QTest::addColumn<QString>("kept");
    QTest::newRow("unique, swapped") << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 10, 9} << "1,2,3,4,5,6,7,8,10,9";
    QTest::newRow("later duplicate") << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 9} << "1,2,3,4,5,6,7,8,9,10";
    QTest::newRow("first keeps its address")
        << QVariantList{1, 2, 3, 4, 5, 6, 9, 8, 7, 7} << "1,2,3,4,5,6,9,8,7,10";
    QTest::newRow("outside the zones")
        << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 0} << "1,2,3,4,5,6,7,8,9,10";
    QTest::newRow("default taken too")
        << QVariantList{2, 2, 3, 4, 5, 6, 7, 8, 9, 10} << "1,2,3,4,5,6,7,8,9,10";
    // Rounded, 1.6 would be address 2 and swap the first two zones' actuators.
    QTest::newRow("fraction") << QVariantList{1.6, 1, 3, 4, 5, 6, 7, 8, 9, 10} << "1,2,3,4,5,6,7,8,9,10";
}

void TestVoithLvmLoadPath::storedAddressTable()
{
    QFETCH(QVariantList, table);
    QFETCH(QString, kept);
    Site site;
    QVERIFY(site.runOnce());
    QVERIFY(StoredSettings(site.database).store(QStringLiteral(".Setup.AddressTable"), table));
    QVERIFY(site.runOnce());
    QCOMPARE(site.stored(QStringLiteral(".Setup.AddressTable")).join(QLatin1Char(',')), kept);
}

// A lagging limit that is no whole number of steps is written once, not at every poll.
void TestVoithLvmLoadPath::laggingMaxWrittenOnce()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    Site site;
    QVERIFY(site.prepare(ring.port()));
    QVERIFY(StoredSettings(site.database).store(QStringLiteral(".Set.LaggingMax"), filled(10, 0.155)));

    Daemon daemon(site.dir.path());
    QVERIFY2(waitAfter(daemon, 0, PollStart, StartMs), daemon.output.right(3000).constData());
    // 0.155 % at 100 steps per % is 15.5 steps: the frame carries 16 (hex 10).
    QVERIFY(framesFrom(ring, 0, QStringLiteral("01 D 10")).size() >= 1);
    const int frames = ring.frameLog.size();
    const int output = daemon.output.size();
    QVERIFY(waitAfter(daemon, output, PollStart, 20000, 4));
    QCOMPARE(framesFrom(ring, frames, QStringLiteral("01 D 10")), QStringList());
    QVERIFY(daemon.stop());
}

// At the lowest accepted receive time-out the link still leaves its start-up and configures
// the ring.
void TestVoithLvmLoadPath::lowestTimeoutConfiguresRing()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    Site site;
    QVERIFY(site.prepare(ring.port(), 1000));
    QCOMPARE(site.stored(QStringLiteral(".Link.Timeout")), QStringList{QStringLiteral("1000")});

    Daemon daemon(site.dir.path());
    QVERIFY2(waitFrame(ring, 0, QStringLiteral("FF X NULL"), StartMs),
             qPrintable(ring.frameLog.mid(0, 40).join('\n')));
    QVERIFY(waitFrame(ring, 0, QStringLiteral("FF C"), StartMs));
    QVERIFY2(waitAfter(daemon, 0, Configured, StartMs), daemon.output.right(3000).constData());
    QVERIFY(waitAfter(daemon, 0, PollStart, StartMs));
    QVERIFY(daemon.stop());
}

// The ring simulator program as run by hand, with its fault switches: an actuator that reports
// its watchdog bit again every few seconds has the ring configured again each time.
void TestVoithLvmLoadPath::simulatorFaultSwitches()
{
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(qEnvironmentVariable("TARN_BUILD_DIR") + QStringLiteral("/tarnlvmsim"),
              {"--port", "any", "--ring", "10", "--watchdog", "3", "--fault-every", "4"});
    QByteArray simOutput;
    const QRegularExpression listening(QStringLiteral("listening on port (\\d+)"));
    QRegularExpressionMatch m;
    QVERIFY(QTest::qWaitFor(
        [&] {
            simOutput += sim.readAll();
            m = listening.match(QString::fromLatin1(simOutput));
            return m.hasMatch();
        },
        30000));
    Site site;
    QVERIFY(site.prepare(quint16(m.captured(1).toUInt())));

    Daemon daemon(site.dir.path());
    const bool again = QTest::qWaitFor(
        [&] {
            simOutput += sim.readAll();
            daemon.output += daemon.process.readAll();
            return simOutput.count("frame FF X NULL") >= 3;
        },
        60000);
    sim.kill();
    sim.waitForFinished(5000);
    QVERIFY2(again, daemon.output.right(3000).constData());
    QVERIFY(daemon.stop());
}

QTEST_MAIN(TestVoithLvmLoadPath)
#include "tst_voithlvmloadpath.moc"
