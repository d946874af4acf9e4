// The scanner without hardware in the real daemon: the simulator, the scanner controller and the
// sensor plug-in under one prefix. One on-sheet press through the telnet service leads to
// calibration, standardization and scanning, and whole basis-weight and moisture profiles are
// published. A second simulator in real mode beside it publishes no I/O.

#include "testsupport.h"
#include "scannerdaemon_p.h"
#include "basisweighttable.h"
#include "moistureconstants.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {

using scannertest::Daemon;
using scannertest::program;
using scannertest::received;

const QList<QPair<QString, QString>> watched = {
    {"wMajor", "scan.ScanController.MajorState"},
    {"wBWProfile", "scan.ScannerController.BW.NowProfile"},
    {"wMOIProfile", "scan.ScannerController.MOI.NowProfile"},
    {"wTac", "scan.ScanController.TacCount"},
    {"wRaw", "scan.ScanController.RawTacCount"},
    {"wCorrected", "scan.ScanController.CorrectedTacCount"},
    {"wPower", "scan.ScanController.MainPowerBtn"},
    {"wRealIo", "sc2.ScannerController.Beckhoff.values"},
    {"wRealTac", "sc2.ScanController.TacCount"},
};

// The major states the controller went through, for failure messages.
QString majorStates(const QString& output)
{
    QStringList states;
    auto it = received(QStringLiteral("wMajor"), QStringLiteral("([^\\]]*)")).globalMatch(output);
    while (it.hasNext())
        states << it.next().captured(1);
    return QStringLiteral("major states: ") + states.join(QLatin1Char(' '));
}

// The first value a test subscriber logged from the given position on, waiting for it; empty when
// none came.
QString firstReceived(Daemon& daemon, const QString& instance, int from = 0)
{
    // A subscriber that joins before its publication holds a value is told the name alone; that
    // text is no value of the publication.
    const QRegularExpression re = received(instance, QStringLiteral("((?!Name present only)[^\\]]*)"));
    if (daemon.waitFor(re, from) < 0)
        return QString();
    return re.match(daemon.output(), from).captured(1);
}

// The first row a plug-in table holds: the value its publication was created with.
QVariant firstStored(const QString& database, const QString& table)
{
    QVariant value;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(database);
        if (db.open()) {
            // The table name is one of the simulator's publication names, never outside input.
            QSqlQuery q(QStringLiteral("SELECT I0 FROM %1 ORDER BY rowid LIMIT 1").arg(table), db);
            if (q.next())
                value = q.value(0);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return value;
}

// The encoder count the simulated head starts from at the drive-end vane, and where it stands at
// the distant one: the head never passes either vane, so every count lies between them.
constexpr qlonglong StartCount = 59369;
constexpr qlonglong DistantCount = 59369 + 10640;

void store(const QString& database, const QString& table, const char* type, const QVariant& value)
{
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The table name is one of the controller's setting names, never outside input.
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(table));
        q.addBindValue(QTime::currentTime().toString());
        q.addBindValue(QString::fromLatin1(type));
        q.addBindValue(value);
        QVERIFY2(q.exec(), qPrintable(table));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
}

} // namespace

class TestScannerSimDaemon : public QObject {
    Q_OBJECT

private slots:
    void scansWithoutHardware();
};

void TestScannerSimDaemon::scansWithoutHardware()
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString controllerDb = d + QStringLiteral("/scan.scannercontroller.db");
    quint16 telnetPort = 0;
    QList<QPair<const char*, QString>> plugins;
    plugins.append({"scannersim", QStringLiteral("scan")});
    plugins.append({"scannercontroller", QStringLiteral("scan")});
    plugins.append({"sensormain", QStringLiteral("scan")});
    plugins.append({"scannersim", QStringLiteral("sc2:real")});
    plugins.append({"telnetd", QStringLiteral("tel")});
    for (const auto& w : watched)
        plugins.append({"testsubscriber", w.first});
    scannertest::writePlugPath(d, plugins);
    {
        QSettings s(d + QStringLiteral("/TarnPlugins"), QSettings::IniFormat);
        for (const auto& w : watched)
            s.setValue(QStringLiteral("testsubscriber/%1/name").arg(w.first), w.second);
        telnetPort = tarl::test::freePort();
        QVERIFY(telnetPort);
        s.setValue(QStringLiteral("telnetd/port"), QString::number(telnetPort));
    }

    // First start: the databases are made with their defaults, and the simulator's counts and power
    // are published. The controller may calibrate on the preset switch and drive the head before a
    // subscriber joins, so what a subscriber sees first is where the head is by then.
    {
        Daemon daemon(d);
        QVERIFY(daemon.started());
        const QString corrected = firstReceived(daemon, QStringLiteral("wCorrected"));
        QVERIFY2(!corrected.isEmpty(), qPrintable(daemon.output().right(3000)));
        QVERIFY2(corrected.toLongLong() >= StartCount && corrected.toLongLong() <= DistantCount,
                 qPrintable(corrected));
        const QString tac = firstReceived(daemon, QStringLiteral("wTac"));
        QVERIFY2(tac.toLongLong() >= 0 && tac.toLongLong() <= DistantCount - StartCount && !tac.isEmpty(),
                 qPrintable(tac));
        QVERIFY(!firstReceived(daemon, QStringLiteral("wRaw")).isEmpty());
        QVERIFY(daemon.waitFor(received(QStringLiteral("wPower"), QStringLiteral("true"))) >= 0);
        QVERIFY(daemon.stop());
    }
    // The start values, whatever the head did after: the first stored value of each publication.
    // The drive speed started at 5.1 before the controller commanded it.
    const QString simDb = d + QStringLiteral("/scan.scannersim.db");
    QCOMPARE(firstStored(simDb, QStringLiteral("_ScanController_CorrectedTacCount")).toLongLong(), StartCount);
    QCOMPARE(firstStored(simDb, QStringLiteral("_ScanController_TacCount")).toLongLong(), 0LL);
    QCOMPARE(firstStored(simDb, QStringLiteral("_ScanController_RawTacCount")).toInt(), -6167);
    QCOMPARE(firstStored(simDb, QStringLiteral("_ScanController_MainPowerBtn")).toBool(), true);
    QCOMPARE(firstStored(simDb, QStringLiteral("_ScanController_DriveSpeed")).toDouble(), 5.1);
    // A standardization of one second and the fastest speeds, stored as an operator would have.
    store(controllerDb, QStringLiteral("_ScanController_StandardizationTimeSeconds"), "int", 1);
    store(controllerDb, QStringLiteral("_ScanController_DriveSpeedScanning"), "double", 10.0);
    store(controllerDb, QStringLiteral("_ScanController_DriveSpeedHigh"), "double", 10.0);
    store(controllerDb, QStringLiteral("_ScanController_DriveSpeedCrawl"), "double", 5.0);
    // The databoxes lie inside the turn-arounds (250 and 2500 mm), so every pass covers all of them.
    store(controllerDb, QStringLiteral("_ScanController_DistanceA"), "int", 300);
    store(controllerDb, QStringLiteral("_ScanController_DistanceB"), "int", 2400);

    Daemon daemon(d);
    QVERIFY(daemon.started());
    // The real-mode instance loads under its short name and joins nothing to simulate.
    QVERIFY2(daemon.waitFor(QRegularExpression(QStringLiteral("tarl::ScannerSim::Load scannersim<sc2:real>"))) >= 0,
             qPrintable(daemon.output().right(3000)));
    // The simulation instance publishes its counts; the head may already be on its way when the
    // subscriber joins, so the first count is anywhere on its path.
    const QString corrected = firstReceived(daemon, QStringLiteral("wCorrected"));
    QVERIFY2(!corrected.isEmpty(), qPrintable(daemon.output().right(3000)));
    QVERIFY2(corrected.toLongLong() >= StartCount && corrected.toLongLong() <= DistantCount, qPrintable(corrected));

    // The controller takes the buttons once its load has ended: a press and release during it
    // reach its subscription's values but none of its state machine, and are lost. The load ends
    // with the start state (DUMB or later, a number where the state was created as "CRASH").
    QVERIFY2(daemon.waitFor(received(QStringLiteral("wMajor"), QStringLiteral("\\d+")), 0, 30000) >= 0,
             qPrintable(majorStates(daemon.output())));

    QTcpSocket telnet;
    QVERIFY(scannertest::connectTelnet(telnet, telnetPort));
    QByteArray terminal;
    auto seen = [&](const QByteArray& text, int from) {
        return scannertest::waitForTerminal(telnet, terminal, text, from);
    };
    // A first "wr" of a name the service does not hold yet goes nowhere until its subscription has
    // joined: the button is watched first, and the press and the release are each written once
    // the one before has come back.
    const QByteArray button = ">scan.ScanController.OnSheetBtn[0] ";
    telnet.write("sb scan.ScanController.OnSheetBtn\n");
    QVERIFY(seen(button, 0));
    int from = terminal.size();
    telnet.write("up scan.ScanController.OnSheetBtn 0 true\n");
    QVERIFY(seen(button + "true", from));
    from = terminal.size();
    telnet.write("up scan.ScanController.OnSheetBtn 0 false\n");
    QVERIFY(seen(button + "false", from));

    // SMART (2), then STDZ (8) and SCANNING (7), within 30 s. The head starts on the preset switch,
    // so the controller may calibrate and set out for the standardize position before the press,
    // even before the subscriber joins, which logs the state it finds first: the cycle counts from
    // the first STDZ, and SMART is looked for when the subscriber saw a state before it.
    const int stdz = daemon.waitFor(received(QStringLiteral("wMajor"), QStringLiteral("8")), 0, 30000);
    QVERIFY2(stdz >= 0, qPrintable(majorStates(daemon.output())));
    if (firstReceived(daemon, QStringLiteral("wMajor")).toInt() <= 2) {
        const auto smart = received(QStringLiteral("wMajor"), QStringLiteral("2")).match(daemon.output());
        QVERIFY2(smart.hasMatch() && smart.capturedEnd() <= stdz, qPrintable(majorStates(daemon.output())));
    }
    const int scanning = daemon.waitFor(received(QStringLiteral("wMajor"), QStringLiteral("7")), stdz, 30000);
    QVERIFY2(scanning >= 0, qPrintable(majorStates(daemon.output())));

    // Whole profiles with every databox filled. The controller keeps databox k at element k, so
    // element 0 stays empty and the last databox has no element.
    constexpr int FirstFilled = 1;
    // Whole profiles with every databox filled. The simulated voltages give a sample ratio of about
    // 7.0 / 7.5 and a moisture ratio of (7.0 / 7.5) / (6.85 / 5.5).
    auto wholeProfile = [&](const char* watcher, double low, double high) {
        const QRegularExpression re(
            QStringLiteral("testsubscriber \"?%1\"? received \\S+ index 0 status \\d values \\[([^\\]]*)\\]")
                .arg(QLatin1String(watcher)));
        QStringList cells;
        QStringList last;
        const bool found = QTest::qWaitFor(
            [&] {
                auto it = re.globalMatch(daemon.output(), scanning);
                while (it.hasNext()) {
                    const QStringList c = it.next().captured(1).split(QLatin1Char(','));
                    last = c;
                    bool full = c.size() == 512;
                    for (int i = FirstFilled; full && i < c.size(); ++i)
                        full = c.at(i).toDouble() != 0.0;
                    if (full) {
                        cells = c;
                        return true;
                    }
                }
                return false;
            },
            30000);
        if (!found) {
            QStringList zeros;
            for (int i = 0; i < last.size(); ++i)
                if (last.at(i).toDouble() == 0.0)
                    zeros << QString::number(i);
            return QStringLiteral("no whole profile of %1; the last has %2 values, zero at %3")
                .arg(QLatin1String(watcher))
                .arg(last.size())
                .arg(zeros.join(QLatin1Char(' ')));
        }
        for (int i = FirstFilled; i < cells.size(); ++i) {
            if (cells.at(i).toDouble() < low || cells.at(i).toDouble() > high)
                return QStringLiteral("%1 holds %2").arg(QLatin1String(watcher), cells.at(i));
        }
        return QString();
    };
    // Noise stays within 4.56 sigma; the standardization averages it out.
    const double rLow = (7.0 - 4.6 * 0.02) / 7.5, rHigh = (7.0 + 4.6 * 0.02) / 7.5;
    const double dry = 7.0 / 7.5;
    const double cLow = dry / ((6.85 + 4.6 * 0.05) / (5.5 - 4.6 * 0.05));
    const double cHigh = dry / ((6.85 - 4.6 * 0.05) / (5.5 + 4.6 * 0.05));
    tarl::BasisWeightTable table;
    const QVector<QVariant> defaults = tarl::BasisWeightTable::defaultValues();
    table.load(tarl::BasisWeightTable::rowsFrom(defaults.constData(), defaults.size()));
    tarl::MoistureConstants constants;
    constants.compute(0.998, 1.8, 0.92);
    double bwBounds[2] = {};
    QVERIFY(table.weight(rLow, &bwBounds[0]) && table.weight(rHigh, &bwBounds[1]));
    double moiBounds[4] = {};
    QVERIFY(constants.moisture(bwBounds[0], cLow, &moiBounds[0]) && constants.moisture(bwBounds[0], cHigh, &moiBounds[1]) &&
            constants.moisture(bwBounds[1], cLow, &moiBounds[2]) && constants.moisture(bwBounds[1], cHigh, &moiBounds[3]));
    const double bwMin = qMin(bwBounds[0], bwBounds[1]), bwMax = qMax(bwBounds[0], bwBounds[1]);
    const double moiMin = *std::min_element(moiBounds, moiBounds + 4), moiMax = *std::max_element(moiBounds, moiBounds + 4);
    QVERIFY(bwMin > 0.0 && moiMin > 0.0);
    const QString bw = wholeProfile("wBWProfile", bwMin, bwMax);
    QVERIFY2(bw.isEmpty(), qPrintable(bw + QStringLiteral(" expected %1 to %2").arg(bwMin).arg(bwMax)));
    const QString moi = wholeProfile("wMOIProfile", moiMin, moiMax);
    QVERIFY2(moi.isEmpty(), qPrintable(moi + QStringLiteral(" expected %1 to %2").arg(moiMin).arg(moiMax)));

    // The real-mode instance published no I/O.
    QVERIFY(!daemon.output().contains(QRegularExpression(QStringLiteral("\"?wRealIo\"? received"))));
    QVERIFY(!daemon.output().contains(QRegularExpression(QStringLiteral("\"?wRealTac\"? received"))));

    QVERIFY(daemon.stop());
    QVERIFY(!daemon.output().contains(QStringLiteral("Destroyed while thread is still running")));
}

QTEST_GUILESS_MAIN(TestScannerSimDaemon)
#include "tst_scannersimdaemon.moc"
