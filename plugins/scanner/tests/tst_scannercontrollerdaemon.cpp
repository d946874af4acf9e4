// The scanner controller with the Beckhoff I/O plug-in in the real daemon, on the simulated Beckhoff
// unit driven by its settings file: power, on-sheet, the preset crossing, standardization,
// scanning, a turn and a whole basis-weight profile. Test subscribers log what is published; the
// unit's output log shows what the drive was told. A crafted air-profile file with a huge count is
// in place from the second start on.

#include "testsupport.h"
#include "scannerdaemon_p.h"
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

using scannertest::Daemon;
using scannertest::program;
using scannertest::received;

const QList<QPair<QString, QString>> watched = {
    {"wMajor", "scan.ScanController.MajorState"},
    {"wTarget", "scan.ScanController.MajorStateTarget"},
    {"wPos", "scan.ScanController.Position"},
    {"wBW", "scan.ScannerController.BW.NowValue"},
    {"wProfile", "scan.ScannerController.BW.NowProfile"},
    {"wRatio", "scan.ScannerController.VoltageRatio.1.BF"},
    {"wAir", "scan.ScanController.AirScanCalibration"},
};

QString image(int adc1, int adc2, int adc3, int contacts, int encoder)
{
    QByteArray b(12, '\0');
    auto put = [&](int at, int v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    };
    put(0, adc1);
    put(2, adc2);
    put(4, adc3);
    put(8, contacts);
    put(10, encoder);
    return QString::fromLatin1(b.toHex());
}

constexpr int MainPower = 1 << 0;
constexpr int PresetSw = 1 << 5;
constexpr int OnSheet = 1 << 6;
constexpr int ShutterIn = 1 << 10;

} // namespace

class TestScannerControllerDaemon : public QObject {
    Q_OBJECT

private slots:
    void scanCycle();
    void shutDownWhileTheDriveRuns_data();
    void shutDownWhileTheDriveRuns();

private:
    void writeSim(const QString& input);
    // Waits until the unit's output log holds a line with this command byte after the given size.
    bool waitForOutput(const char* commandHex, qint64 from, qint64* end = nullptr);
    QString simFile;
    QString outputLog;
    quint16 telnetPort = 0;
};

void TestScannerControllerDaemon::writeSim(const QString& input)
{
    // Replaced whole (written aside, then renamed): the unit polls the file while the daemon runs,
    // and a file rewritten in place can be read truncated, as an image of zeros - main power off.
    QSaveFile f(simFile);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(QStringLiteral("[tcatio]\ninput = %1\noutputlog = %2\n").arg(input, outputLog).toUtf8());
    QVERIFY(f.commit());
}

bool TestScannerControllerDaemon::waitForOutput(const char* commandHex, qint64 from, qint64* end)
{
    const QRegularExpression line(QStringLiteral(" [0-9a-f]{16}%1\n").arg(QLatin1String(commandHex)));
    return QTest::qWaitFor(
        [&] {
            QFile f(outputLog);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            const QString text = QString::fromLatin1(f.readAll());
            const auto m = line.match(text, int(from));
            if (m.hasMatch() && end)
                *end = m.capturedEnd();
            return m.hasMatch();
        },
        30000);
}

void TestScannerControllerDaemon::scanCycle()
{
    QTemporaryDir dir;
    const QString d = dir.path();
    simFile = d + QStringLiteral("/tcatio.ini");
    outputLog = d + QStringLiteral("/output.log");
    const QString controllerDb = d + QStringLiteral("/scan.scannercontroller.db");
    QList<QPair<const char*, QString>> plugins;
    plugins.append({"beckhoff", QStringLiteral("scan")});
    plugins.append({"scannercontroller", QStringLiteral("scan")});
    plugins.append({"telnetd", QStringLiteral("tel")});
    for (const auto& w : watched)
        plugins.append({"testsubscriber", w.first});
    scannertest::writePlugPath(d, plugins);
    {
        QSettings s(d + QStringLiteral("/TarnPlugins"), QSettings::IniFormat);
        for (const auto& w : watched)
            s.setValue(QStringLiteral("testsubscriber/%1/name").arg(w.first), w.second);
        // The telnet service stands in for an operator changing settings; a port that was free a
        // moment ago.
        telnetPort = tarl::test::freePort();
        QVERIFY(telnetPort);
        s.setValue(QStringLiteral("telnetd/port"), QString::number(telnetPort));
    }
    writeSim(image(0, 0, 0, 0, 0));

    // First start: the databases are made with the defaults.
    {
        Daemon daemon(d, simFile);
        QVERIFY(daemon.started());
        QVERIFY2(daemon.waitFor(received(QStringLiteral("wTarget"), QStringLiteral("6"))) >= 0,
                 qPrintable(daemon.output().right(3000)));
        QVERIFY(daemon.waitFor(received(QStringLiteral("wPos"), QStringLiteral("1"))) >= 0);
        QVERIFY(daemon.stop());
    }
    // A standardization of one second instead of 15, stored as an operator would have set it.
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
        db.setDatabaseName(controllerDb);
        QVERIFY(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO _ScanController_StandardizationTimeSeconds VALUES (?, ?, ?)"));
        q.addBindValue(QTime::currentTime().toString());
        q.addBindValue(QStringLiteral("int"));
        q.addBindValue(1);
        QVERIFY(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    // A crafted air-profile file: a count of 2^31 - 1 with one ratio behind it.
    {
        QFile air(controllerDb + QStringLiteral(".airprofile"));
        QVERIFY(air.open(QIODevice::WriteOnly));
        air.write(QByteArray::fromHex("7fffffff"
                                      "00000006"
                                      "00"
                                      "4000000000000000"));
    }
    QFile::remove(outputLog);

    // Main power: DUMB.
    writeSim(image(0, 0, 0, MainPower, 1000));
    Daemon daemon(d, simFile);
    QVERIFY(daemon.started());
    QVERIFY2(daemon.waitFor(received(QStringLiteral("wMajor"), QStringLiteral("1"))) >= 0,
             qPrintable(daemon.output().right(3000)));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wTarget"), QStringLiteral("6"))) >= 0);
    // The crafted file loaded its one ratio and left the rest.
    QVERIFY(daemon.waitFor(received(QStringLiteral("wRatio"), QStringLiteral("2,1,1,[^\\]]*"))) >= 0);

    // On-sheet: the head seeks the preset switch toward the drive end, power on.
    int at = daemon.size();
    writeSim(image(0, 0, 0, MainPower | OnSheet, 1000));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wTarget"), QStringLiteral("5")), at) >= 0);
    QVERIFY(waitForOutput("0200", 0));
    // Every changed image brings the input array: uncalibrated, tac 1000 is 240 mm. (An array the
    // I/O plug-in published before the controller subscribed only waits to be read; on a busy
    // machine the position of the first image may already be out before this one, so the whole
    // log counts.)
    QVERIFY(daemon.waitFor(received(QStringLiteral("wPos"), QStringLiteral("240")), 0) >= 0);
    // The head comes to tac 200 and crosses the preset switch going backward: calibrated there to
    // 50 mm, so the offset is 2 mm.
    at = daemon.size();
    writeSim(image(0, 0, 0, MainPower, 200));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wPos"), QStringLiteral("48")), at) >= 0);
    qint64 logAt = QFileInfo(outputLog).size();
    writeSim(image(0, 0, 0, MainPower | PresetSw, 200));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wPos"), QStringLiteral("50")), at) >= 0);
    QVERIFY(daemon.waitFor(received(QStringLiteral("wMajor"), QStringLiteral("2")), at) >= 0);
    // Toward the standardize position: forward, power on.
    QVERIFY(waitForOutput("0300", logAt));
    // Overshooting: tac 1000 is 242 mm, still nearer the target than at the start; at 254 mm the
    // head moves away from it and is turned back toward 220 mm.
    writeSim(image(0, 0, 0, MainPower, 1000));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wPos"), QStringLiteral("242")), at) >= 0);
    logAt = QFileInfo(outputLog).size();
    writeSim(image(0, 0, 0, MainPower, 1050));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wPos"), QStringLiteral("254")), at) >= 0);
    QVERIFY(waitForOutput("0200", logAt));

    // At 219.92 mm, within the deadband: STDZ with the shutter open and power off; the detectors
    // read 5 V, 2.5 V and 2.5 V.
    at = daemon.size();
    logAt = QFileInfo(outputLog).size();
    writeSim(image(16384, 8192, 8192, MainPower | ShutterIn, 908));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wPos"), QStringLiteral("219.92")), at) >= 0);
    QVERIFY(daemon.waitFor(received(QStringLiteral("wMajor"), QStringLiteral("8")), at) >= 0);
    QVERIFY(waitForOutput("0800", logAt));
    // A second later: scanning toward the drive-end turn-around (250 mm), power on, forward,
    // shutter open.
    QVERIFY(daemon.waitFor(received(QStringLiteral("wMajor"), QStringLiteral("7")), at) >= 0);
    QVERIFY(daemon.waitFor(received(QStringLiteral("wTarget"), QStringLiteral("7")), at) >= 0);
    QVERIFY(waitForOutput("0b00", logAt));

    // One pass at half the standardization voltage, then the head turns.
    at = daemon.size();
    for (int encoder : {1242, 2075, 2908}) {
        writeSim(image(8192, 8192, 8192, MainPower | ShutterIn, encoder));
        QVERIFY(daemon.waitFor(received(QStringLiteral("wPos"), QString::number(0.24 * encoder + 2.0)), at) >=
                0);
    }
    QVERIFY(daemon.waitFor(received(QStringLiteral("wBW"), QStringLiteral("663.23")), at) >= 0);
    writeSim(image(8192, 8192, 8192, MainPower | ShutterIn, 2492));
    const QRegularExpression profile(QStringLiteral(
        "testsubscriber \"?wProfile\"? received \\S+ index 0 status \\d values \\[([^\\]]*)\\]"));
    QString values;
    QVERIFY(QTest::qWaitFor(
        [&] {
            auto it = profile.globalMatch(daemon.output(), at);
            while (it.hasNext()) {
                const QString v = it.next().captured(1);
                if (v.contains(QLatin1String("663.229978")))
                    values = v;
            }
            return !values.isEmpty();
        },
        30000));
    const QStringList cells = values.split(QLatin1Char(','));
    QCOMPARE(cells.size(), 512);
    // Databoxes of 300 to 700 mm hold the weight; those outside the pass are 0.
    QCOMPARE(cells.at(50).toDouble(), 663.229978);
    QCOMPARE(cells.at(5).toDouble(), 0.0);

    // The operator sets the air-scan flag: nothing is saved; clearing it writes the file, whose
    // layout replaces the crafted one: 1000 ratios a list, the loaded 2.0 first.
    const QString airFile = controllerDb + QStringLiteral(".airprofile");
    QTcpSocket telnet;
    QVERIFY(scannertest::connectTelnet(telnet, telnetPort));
    auto type = [&](const QString& line) {
        telnet.write(line.toUtf8() + '\n');
        QVERIFY(telnet.waitForBytesWritten(30000));
    };
    at = daemon.size();
    type(QStringLiteral("sb scan.ScanController.AirScanCalibration"));
    type(QStringLiteral("sb scan.ScanController.NbrDataBoxes"));
    // The update line may come in more than one piece: what has come is kept until it holds the name.
    QByteArray answered;
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (telnet.waitForReadyRead(100))
                answered += telnet.readAll();
            return answered.contains("NbrDataBoxes");
        },
        30000));
    type(QStringLiteral("wr scan.ScanController.AirScanCalibration 0 true"));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wAir"), QStringLiteral("true")), at) >= 0);
    QCOMPARE(QFileInfo(airFile).size(), qint64(17));
    type(QStringLiteral("wr scan.ScanController.AirScanCalibration 0 false"));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wAir"), QStringLiteral("false")), at) >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(airFile).size(), qint64(104032), 30000);
    {
        QFile f(airFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(17), QByteArray::fromHex("000003e8"
                                                 "00000006"
                                                 "00"
                                                 "4000000000000000"));
    }

    // A new databox count: the profiles come again with 256 zeros.
    at = daemon.size();
    type(QStringLiteral("wr scan.ScanController.NbrDataBoxes 0 256"));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wProfile"), QStringLiteral("0(,0){255}")), at) >= 0);

    QVERIFY(daemon.stop());
    QVERIFY(!daemon.output().contains(QStringLiteral("Destroyed while thread is still running")));
}

void TestScannerControllerDaemon::shutDownWhileTheDriveRuns_data()
{
    QTest::addColumn<bool>("controllerFirst");
    QTest::newRow("I/O plug-in listed first") << false;
    // Shut-down unloads the last listed first: the I/O plug-in goes before the controller asks
    // for its stop.
    QTest::newRow("controller listed first") << true;
}

// The daemon ended by SIGTERM while the head seeks the preset switch with the drive powered:
// whichever order the list has, the last image the unit was sent leaves the drive unpowered and
// the shutter closed.
void TestScannerControllerDaemon::shutDownWhileTheDriveRuns()
{
    QFETCH(bool, controllerFirst);
    QTemporaryDir dir;
    const QString d = dir.path();
    simFile = d + QStringLiteral("/tcatio.ini");
    outputLog = d + QStringLiteral("/output.log");
    QList<QPair<const char*, QString>> plugins;
    if (controllerFirst)
        plugins.append({"scannercontroller", QStringLiteral("scan")});
    plugins.append({"beckhoff", QStringLiteral("scan")});
    if (!controllerFirst)
        plugins.append({"scannercontroller", QStringLiteral("scan")});
    plugins.append({"testsubscriber", QStringLiteral("wTarget")});
    scannertest::writePlugPath(d, plugins);
    {
        QSettings s(d + QStringLiteral("/TarnPlugins"), QSettings::IniFormat);
        s.setValue(QStringLiteral("testsubscriber/wTarget/name"),
                   QStringLiteral("scan.ScanController.MajorStateTarget"));
    }
    writeSim(image(0, 0, 0, MainPower, 1000));
    Daemon daemon(d, simFile);
    QVERIFY(daemon.started());
    QVERIFY2(daemon.waitFor(received(QStringLiteral("wTarget"), QStringLiteral("6"))) >= 0,
             qPrintable(daemon.output().right(3000)));
    const int at = daemon.size();
    writeSim(image(0, 0, 0, MainPower | OnSheet, 1000));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wTarget"), QStringLiteral("5")), at) >= 0);
    QVERIFY(waitForOutput("0200", 0));
    QVERIFY(daemon.stop());

    QFile f(outputLog);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    const QRegularExpression sent(QStringLiteral(" ([0-9a-f]{20})$"));
    const auto last = sent.match(QString::fromLatin1(lines.last()));
    QVERIFY2(last.hasMatch(), lines.last().constData());
    const int commandBits = last.captured(1).mid(16, 2).toInt(nullptr, 16);
    QVERIFY2((commandBits & 0x0a) == 0, lines.last().constData());
}

QTEST_GUILESS_MAIN(TestScannerControllerDaemon)
#include "tst_scannercontrollerdaemon.moc"
