// The Beckhoff I/O, sensor and grade change plug-ins under one prefix in the real daemon, on the
// simulated Beckhoff unit driven by its settings file. Test subscribers log what is published; a
// test publisher's bridge, linked in its database to the raw encoder word, stands in for the
// controller's major state, so editing the encoder word in the settings file walks the sensor
// through standardising (8) and scanning (7). The grade change plug-in reads its template at
// start; once the unit's first image is published, a grade loaded through the telnet service
// requests speed, power and shutter and saves a snapshot.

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

#include <cmath>
#include <csignal>

namespace {

using scannertest::Daemon;
using scannertest::program;
using scannertest::received;

// The names the test subscribers watch, by instance.
const QList<QPair<QString, QString>> watched = {
    {"wRaw", "scan.ScanController.RawTacCount"},     {"wCorr", "scan.ScanController.CorrectedTacCount"},
    {"wTac", "scan.ScanController.TacCount"},        {"wPower", "scan.ScanController.MainPowerBtn"},
    {"wSheet", "scan.ScanController.SheetDetector"}, {"wValues", "scan.ScannerController.Beckhoff.values"},
    {"wState", "scan.ScanController.MajorState"},    {"wBW", "scan.ScannerController.BW.NowValue"},
    {"wMOI", "scan.ScannerController.MOI.NowValue"},
};

QByteArray image(int adc1, int adc2, int adc3, int adc4, int contacts, int encoder)
{
    QByteArray b(12, '\0');
    auto put = [&](int at, int v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    };
    put(0, adc1);
    put(2, adc2);
    put(4, adc3);
    put(6, adc4);
    put(8, contacts);
    put(10, encoder);
    return b.toHex();
}

constexpr int MainPower = 1 << 0;
constexpr int ShutterIn = 1 << 10;
constexpr int SheetDetector = 1 << 11;

// The last value a test subscriber logged as a number.
double lastLogged(const QString& output, const QString& instance)
{
    const QRegularExpression re(
        QStringLiteral("testsubscriber %1 received \\S+ index 0 status \\d values \\[([^\\],]*)\\]")
            .arg(instance));
    double v = std::nan("");
    auto it = re.globalMatch(output);
    while (it.hasNext())
        v = it.next().captured(1).toDouble();
    return v;
}

} // namespace

class TestScannerDaemon : public QObject {
    Q_OBJECT

private slots:
    void scannerInTheDaemon();

private:
    void writeSim(const QString& input, const QString& extra = QString());
    QString simFile;
    QString outputLog;
};

void TestScannerDaemon::writeSim(const QString& input, const QString& extra)
{
    // Replaced whole (written aside, then renamed): the unit polls the file while the daemon runs,
    // and a file rewritten in place can be read truncated, as an image of zeros.
    QSaveFile f(simFile);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(QStringLiteral("[tcatio]\ninput = %1\noutputlog = %2\n%3").arg(input, outputLog, extra).toUtf8());
    QVERIFY(f.commit());
}

void TestScannerDaemon::scannerInTheDaemon()
{
    QTemporaryDir dir;
    const QString d = dir.path();
    simFile = d + QStringLiteral("/tcatio.ini");
    outputLog = d + QStringLiteral("/output.log");
    QList<QPair<const char*, QString>> plugins;
    plugins.append({"beckhoff", QStringLiteral("scan")});
    plugins.append({"sensormain", QStringLiteral("scan")});
    plugins.append({"testpublisher", QStringLiteral("state")});
    for (const auto& w : watched)
        plugins.append({"testsubscriber", w.first});
    plugins.append({"gdr", QStringLiteral("scan")});
    plugins.append({"telnetd", QStringLiteral("tel")});
    scannertest::writePlugPath(d, plugins);
    quint16 telnetPort = 0;
    {
        QSettings s(d + QStringLiteral("/TarnPlugins"), QSettings::IniFormat);
        telnetPort = tarl::test::freePort();
        QVERIFY(telnetPort);
        s.setValue(QStringLiteral("telnetd/port"), QString::number(telnetPort));
        s.setValue(QStringLiteral("testpublisher/state/interval"), 1000000);
        for (const auto& w : watched)
            s.setValue(QStringLiteral("testsubscriber/%1/name").arg(w.first), w.second);
    }
    // ADC 5 V, -10 V, just below 10 V; main power and shutter contacts; encoder -6.
    writeSim(image(16384, -32768, 32767, 0, MainPower | ShutterIn, 65530));

    // First start: the databases are made; the output image after Load is speed 5 V, all bits clear.
    {
        Daemon daemon(d, simFile);
        QVERIFY(daemon.started());
        QVERIFY2(daemon.waitFor(QRegularExpression(QStringLiteral("tarl::Gdr \"<scan>\""))) >= 0,
                 qPrintable(daemon.output().right(3000)));
        QVERIFY(daemon.stop());
    }
    QFile log(outputLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readLine().endsWith(" 00400000000000000000\n"));
    log.close();
    QVERIFY(QFile::remove(outputLog));

    // Between the starts: the grade change plug-in gets its template, and the test
    // publisher's bridge becomes the major state, following the raw encoder word.
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
        db.setDatabaseName(d + QStringLiteral("/scan.gdr.db"));
        QVERIFY(db.open());
        for (const auto& row :
             {qMakePair(QStringLiteral("_GradeChange_MasterTemplateFile"), QStringLiteral("scanner.templ"))}) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (?, ?, ?)").arg(row.first));
            q.addBindValue(QTime::currentTime().toString());
            q.addBindValue(QStringLiteral("QString"));
            q.addBindValue(row.second);
            QVERIFY2(q.exec(), qPrintable(row.first));
        }
        db.close();
        db.setDatabaseName(d + QStringLiteral("/state.testpublisher.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE TarnPublications SET alias = ?, subscriber = ? WHERE rkey = ?"));
        q.addBindValue(QStringLiteral("scan.ScanController.MajorState"));
        q.addBindValue(QStringLiteral("scan.ScanController.RawTacCount"));
        q.addBindValue(QStringLiteral("_Bridge"));
        QVERIFY(q.exec());
        QCOMPARE(q.numRowsAffected(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    QVERIFY(QDir(d).mkpath(QStringLiteral("grades")));
    {
        QFile t(d + QStringLiteral("/grades/scanner.templ"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("# scanner grade\n"
                "scan.ScanController.DriveSpeed\n"
                "scan.ScanController.DrivePower\n"
                "scan.ScanController.BWT.ShutterOut\n"
                "scan.ScanController.RawTacCount\n"
                "scan.ScannerController.Beckhoff.values\n"
                "scan.GradeChange.SaveAsFile\n");
        QFile g(d + QStringLiteral("/grades/start.gdr"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("scan.ScanController.DriveSpeed;2.5\n"
                "scan.ScanController.DrivePower;true\n"
                "scan.ScanController.BWT.ShutterOut;true\n"
                "scan.GradeChange.SaveAsFile;snapshot.gdr\n"
                "scan.GradeChange.SaveAsFile;../escape.gdr\n");
    }

    Daemon daemon(d, simFile);
    QVERIFY(daemon.started());
    int at = daemon.waitFor(QRegularExpression(QStringLiteral("testsubscriber \"wMOI\" subscribes to")));
    QVERIFY2(at >= 0, qPrintable(daemon.output().right(3000)));

    // The first image: contacts, the counter started at its word, the voltages.
    QVERIFY(daemon.waitFor(received(QStringLiteral("wPower"), QStringLiteral("true"))) >= 0);
    QVERIFY(daemon.waitFor(received(QStringLiteral("wRaw"), QStringLiteral("-6"))) >= 0);
    QVERIFY(daemon.waitFor(received(QStringLiteral("wCorr"), QStringLiteral("65530"))) >= 0);
    QVERIFY(daemon.waitFor(received(QStringLiteral("wValues"),
                                    QStringLiteral("5,-10,9.99969482421875,0,-6,65530,true"))) >= 0);

    // The grade is loaded once the plug-ins run: loaded at start, its requests and its snapshot
    // would race the unit's first image. Its requests reach the output image in order; its
    // snapshot is written, the name outside the grade folder is refused. The telnet service is
    // the last plug-in loaded, so its port may open after the first image; the load is written
    // once the service's subscription has joined (its first update line has come).
    QTcpSocket telnet;
    QVERIFY(scannertest::connectTelnet(telnet, telnetPort));
    QByteArray terminal;
    telnet.write("sb scan.GradeChange.LoadFile\n");
    QVERIFY(scannertest::waitForTerminal(telnet, terminal, ">scan.GradeChange.LoadFile[0]"));
    telnet.write("up scan.GradeChange.LoadFile 0 start.gdr\n");
    QVERIFY(telnet.waitForBytesWritten(30000));
    QVERIFY(daemon.waitFor(QRegularExpression(QStringLiteral("Could not open \\.\\./escape\\.gdr"))) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(d + QStringLiteral("/grades/snapshot.gdr")), 30000);
    QVERIFY(!QFile::exists(d + QStringLiteral("/escape.gdr")));
    {
        QFile snapshot(d + QStringLiteral("/grades/snapshot.gdr"));
        QVERIFY(snapshot.open(QIODevice::ReadOnly));
        const QByteArray text = snapshot.readAll();
        QVERIFY2(
            text.contains("scan.ScannerController.Beckhoff.values;5;-10;9.99969482421875;0;-6;65530;true\n"),
            text.constData());
        QVERIFY(text.startsWith("scan.ScanController.DriveSpeed;"));
    }
    QByteArray images;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QFile f(outputLog);
            images = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return images.contains("00200000000000000a00");
        }(),
        30000);
    const QRegularExpression order(QStringLiteral(" 00400000000000000000\n.* 00200000000000000000\n.*"
                                                  " 00200000000000000200\n.* 00200000000000000a00\n"),
                                   QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(order.match(QString::fromLatin1(images)).hasMatch(), images.constData());

    // Edited images: the counter unwraps upward and back.
    at = daemon.size();
    writeSim(image(16384, -32768, 32767, 0, MainPower | ShutterIn, 2));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wCorr"), QStringLiteral("65538")), at) >= 0);
    writeSim(image(16384, -32768, 32767, 0, MainPower | ShutterIn, 65534));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wCorr"), QStringLiteral("65534")), at) >= 0);

    // Standardising: state 8, detectors at 5 V, 2.5 V and 2.5 V. The first reading may reach the
    // sensor before the state does; a second image (another contact) gives a second reading of the
    // same voltages that surely comes after it.
    at = daemon.size();
    writeSim(image(16384, 8192, 8192, 0, ShutterIn, 8));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wState"), QStringLiteral("8")), at) >= 0);
    writeSim(image(16384, 8192, 8192, 0, ShutterIn | SheetDetector, 8));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wSheet"), QStringLiteral("true")), at) >= 0);
    // Scanning: state 7, then half the standardisation voltage and c at the sample ratio.
    at = daemon.size();
    writeSim(image(16384, 8192, 8192, 0, ShutterIn | SheetDetector, 7));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wState"), QStringLiteral("7")), at) >= 0);
    writeSim(image(8192, 8192, 7537, 0, ShutterIn | SheetDetector, 7));
    // The image at the standardisation voltage may itself be read as scanning (basis weight 0):
    // wait for the readings of the half-voltage image.
    QVERIFY(daemon.waitFor(received(QStringLiteral("wBW"), QStringLiteral("663\\.2\\d*")), at) >= 0);
    QVERIFY(daemon.waitFor(received(QStringLiteral("wMOI"), QStringLiteral("0\\.27\\d*")), at) >= 0);
    const double bw = lastLogged(daemon.output(), QStringLiteral("wBW"));
    QVERIFY2(qAbs(bw - 663.23) < 0.005, qPrintable(QString::number(bw, 'g', 12)));
    const double k0 = std::log(0.998);
    const double k1 = 1.8 / (std::log(0.92) - k0);
    const double expected = (std::log(7537.0 / 8192.0) - k0) * k1 / bw * 100.0;
    const double moisture = lastLogged(daemon.output(), QStringLiteral("wMOI"));
    QVERIFY2(qAbs(moisture - expected) < 1e-5, qPrintable(QString::number(moisture, 'g', 12)));
    QVERIFY(qAbs(moisture - 1.8 / 663.23 * 100.0) < 0.01);

    // A failing input update publishes nothing and is traced; the image waits for the next good one.
    at = daemon.size();
    writeSim(image(8192, 8192, 7537, 0, ShutterIn | SheetDetector, 100),
             QStringLiteral("fail = InputUpdate\n"));
    const QRegularExpression failed(QStringLiteral("Error TCatIoInputUpdate\\(port\\)"));
    const int first = daemon.waitFor(failed, at);
    QVERIFY(first >= 0);
    // The next cycle fails again: whatever the first failed update would have published is out by then.
    QVERIFY(daemon.waitFor(failed, first + 1) >= 0);
    QVERIFY(!received(QStringLiteral("wRaw"), QStringLiteral("100")).match(daemon.output(), at).hasMatch());
    writeSim(image(8192, 8192, 7537, 0, ShutterIn | SheetDetector, 100));
    QVERIFY(daemon.waitFor(received(QStringLiteral("wRaw"), QStringLiteral("100")), at) >= 0);

    QVERIFY(daemon.stop());
    QVERIFY(!daemon.output().contains(QStringLiteral("Destroyed while thread is still running")));
}

QTEST_GUILESS_MAIN(TestScannerDaemon)
#include "tst_scannerdaemon.moc"
