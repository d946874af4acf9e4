// The DE TCP/IP link as a scanner interface (system type 3): where a frame's databoxes land in
// the profile, the correlation curve and its calibration requests, and frames from a
// simulated board arriving whole, in pieces, too slowly, back to back or after junk.

#include "de485testutil.h"
#include "linkedrow.h"
#include "messagecapture.h"
#include "noisefeed.h"
#include "scannerboardsimulator.h"
#include "scannerframe.h"
#include "scannerinterface.h"

#include <functional>
#include <limits>

using namespace de485test;
using de485::ScannerFrame;
using desim::ScannerBoardSimulator;
using tarl::test::PlatformHarness;

namespace {

constexpr int ConnectWaitMs = 30000;
const QString Pre = QStringLiteral("de1.DE485");

// n databoxes 1000, 1001, ... with the last `invalid` of them 0xFFFF.
QVector<int> databoxes(int n, int invalid)
{
    QVector<int> out;
    for (int k = 0; k < n; ++k)
        out << (k >= n - invalid ? 0xFFFF : 1000 + k);
    return out;
}

// The three calibration points and the curve fitted through them, as the link holds them.
QVector<double> pointsInForce(de485::DE485TcpIp* plugin)
{
    QVector<double> v;
    withInstance(plugin, [&](de485::DE485TcpIpInstance* inst) {
        for (int i = 0; i < 3; ++i)
            v << inst->calibrationSensorValue(i) << inst->calibrationProfileValue(i);
        v << inst->correlationA() << inst->correlationB() << inst->correlationC();
    });
    return v;
}

} // namespace

class TestDe485Scanner : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void correlation_data();
    void correlation();
    void unfittablePoints_data();
    void unfittablePoints();
    void framesFromBoard();
    void calibrationRequests();
    void requestBeyondThreePointsNotTakenLater_data();
    void requestBeyondThreePointsNotTakenLater();
    void noiseThenFrame();
    void frameCutByDisconnect();
    void writesPastThePublishedElements();
    void parametersShowTheCurveInForce();
    void profilesAreTheBoardsAlone_data();
    void profilesAreTheBoardsAlone();
    void skippedPointsShownAsInForce_data();
    void skippedPointsShownAsInForce();
    void takenPointsHeldInTheSettingsType_data();
    void takenPointsHeldInTheSettingsType();
    void storedPointsReadBack_data();
    void storedPointsReadBack();
    void linkedPointsTakenAndLeftToTheirSource_data();
    void linkedPointsTakenAndLeftToTheirSource();
    void linkedPointsWithoutTheirSource();
    void pointNotYetTakenMakesNoCurve();
    void traceLinesShowTheNameAsItIs_data();
    void traceLinesShowTheNameAsItIs();
    void connectTraceShowsTheHostAsItIs();
    void twoBoardsCutRecalibratedAndRestarted();
    void twoInstancesOnOneBoard();

private:
    // beforeLoad runs on the database just before the last load.
    de485::DE485TcpIp* start(PlatformHarness& harness, quint16 boardPort, int databoxCount,
                             const std::function<void(const QString&)>& beforeLoad = {},
                             const QString& instance = QStringLiteral("de1"), tarl::PLUGINID* loaded = nullptr);
    int heartbeat(PlatformHarness& harness) { return valuesOf(harness, Pre + ".Link.HeartBeat").value(0).toInt(); }
};

void TestDe485Scanner::placement_data()
{
    QTest::addColumn<int>("nbrDbx");
    QTest::addColumn<int>("invalid");
    QTest::addColumn<int>("scanDir");
    QTest::addColumn<int>("centerDbx");
    QTest::addColumn<int>("profileSize");
    QTest::addColumn<int>("valid");
    QTest::addColumn<int>("centre");
    QTest::addColumn<int>("first"); // first filled position
    QTest::addColumn<int>("filled");
    QTest::newRow("reverse, 10 invalid") << 100 << 10 << 1 << 45 << 200 << 90 << 44 << 55 << 90;
    QTest::newRow("forward, 10 invalid") << 100 << 10 << 0 << 45 << 200 << 90 << 45 << 54 << 90;
    QTest::newRow("reverse centre wraps") << 10 << 0 << 1 << 50 << 200 << 10 << 215 << 0 << 10;
    QTest::newRow("profile smaller than valid") << 100 << 0 << 0 << 10 << 50 << 100 << 10 << 14 << 36;
    QTest::newRow("databoxes beyond the frame are invalid") << 255 << 0 << 0 << 0 << 300 << 250 << 0 << 149 << 151;
    // Nothing to place: the profile stays all 0, whatever the centre counts to.
    QTest::newRow("no databoxes") << 0 << 0 << 0 << 0 << 200 << 0 << 0 << 99 << 0;
    QTest::newRow("every databox invalid, reverse") << 10 << 10 << 1 << 0 << 200 << 0 << 255 << 0 << 0;
    QTest::newRow("one databox in a profile of one") << 1 << 0 << 0 << 0 << 1 << 1 << 0 << 0 << 1;
}

void TestDe485Scanner::placement()
{
    QFETCH(int, nbrDbx);
    QFETCH(int, invalid);
    QFETCH(int, scanDir);
    QFETCH(int, centerDbx);
    QFETCH(int, profileSize);
    QFETCH(int, valid);
    QFETCH(int, centre);
    QFETCH(int, first);
    QFETCH(int, filled);
    const QByteArray bytes =
        ScannerBoardSimulator::frame(nbrDbx, scanDir, centerDbx, databoxes(qMin(nbrDbx, 250), invalid));
    const ScannerFrame frame = ScannerFrame::decode(bytes);
    QCOMPARE(frame.valid, valid);
    QCOMPARE(frame.centre, centre);
    const TarnVArray profile = frame.placeProfile(profileSize);
    QCOMPARE(profile.size(), profileSize);
    for (int i = 0; i < profileSize; ++i) {
        const int expected = i >= first && i < first + filled ? 1000 + (i - first) : 0;
        QCOMPARE(profile.at(i).toInt(), expected);
    }
}

void TestDe485Scanner::correlation_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("4360") << 4360 << 115.0 << 0.0;
    QTest::newRow("4125") << 4125 << 138.0 << 0.0;
    QTest::newRow("3700") << 3700 << 170.0 << 0.0;
    QTest::newRow("4000") << 4000 << 148.5 << 0.0;
    // Lies on a rounding boundary: 17.25 within the last bits.
    QTest::newRow("5000") << 5000 << 17.3 << 0.1;
    QTest::newRow("0") << 0 << 0.0 << 0.0;
}

void TestDe485Scanner::correlation()
{
    QFETCH(int, raw);
    QFETCH(double, value);
    QFETCH(double, tolerance);
    const int sensor[3] = {4360, 4125, 3700};
    const double profile[3] = {115.0, 138.0, 170.0};
    double a = 0, b = 0, c = 0;
    QVERIFY(de485::fitCorrelation(sensor, profile, a, b, c));
    const double got = de485::correlate(raw, a, b, c);
    QVERIFY2(std::fabs(got - value) <= tolerance + 1e-9, qPrintable(QString::number(got, 'g', 17)));
}

void TestDe485Scanner::unfittablePoints_data()
{
    QTest::addColumn<QVector<int>>("sensor");
    QTest::addColumn<QVector<double>>("profile");
    QTest::newRow("collinear") << QVector<int>{4000, 3000, 2000} << QVector<double>{100.0, 200.0, 300.0};
    QTest::newRow("sensor rising") << QVector<int>{3700, 4125, 4360} << QVector<double>{115.0, 138.0, 170.0};
    QTest::newRow("profile step below 1") << QVector<int>{4360, 4125, 3700} << QVector<double>{115.0, 115.5, 170.0};
}

void TestDe485Scanner::unfittablePoints()
{
    QFETCH(QVector<int>, sensor);
    QFETCH(QVector<double>, profile);
    double a = 1, b = 2, c = 3;
    QVERIFY(!de485::fitCorrelation(sensor.constData(), profile.constData(), a, b, c));
    QCOMPARE(a, 1.0);
    QCOMPARE(b, 2.0);
    QCOMPARE(c, 3.0);
}

de485::DE485TcpIp* TestDe485Scanner::start(PlatformHarness& harness, quint16 boardPort, int databoxCount,
                                           const std::function<void(const QString&)>& beforeLoad,
                                           const QString& instance, tarl::PLUGINID* loaded)
{
    // Each instance has its own database (the first one's is named as it always was).
    const QString db = harness.tempPath() + QLatin1Char('/') +
                       (instance == QLatin1String("de%2") ? QStringLiteral("de1") : instance) +
                       QStringLiteral(".de485tcpip.db");
    tarl::PLUGINID id = 0;
    startLink(harness, instance, db, &id);
    harness.unload(id);
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".System.Type"), {3}, QStringLiteral("int"));
    }
    startLink(harness, instance, db, &id);
    harness.unload(id);
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".NbrDataboxes"), {databoxCount}, QStringLiteral("int"));
        s.store(QStringLiteral(".System.PollCycle"), {60000}, QStringLiteral("int"));
        s.store(QStringLiteral(".Link.Settings"), {QStringLiteral("127.0.0.1:%1").arg(boardPort)},
                QStringLiteral("QString"));
    }
    if (beforeLoad)
        beforeLoad(db);
    return startLink(harness, instance, db, loaded ? loaded : &id);
}

void TestDe485Scanner::framesFromBoard()
{
    PlatformHarness harness;
    ScannerBoardSimulator board;
    QVERIFY(board.listen());
    start(harness, board.port(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(board.clientCount(), 1, ConnectWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, Pre + ".Link.Connected").value(0).toBool(), true, 30000);
    // The fit made at creation with the default points.
    const TarnVArray parameters = valuesOf(harness, Pre + ".Correlation.Parameters");
    QCOMPARE(parameters.size(), 3);
    QVERIFY(std::fabs(parameters.at(0).toDouble() - 207793.0) > 1.0);
    // The first poll tick counts once; from then on (the next tick is a minute away) only
    // profiles do.
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), 1, 30000);
    int beats = heartbeat(harness);

    // A whole frame: 4 databoxes 4360, 4125, 3700, 4000 around the centre.
    const QByteArray frame = ScannerBoardSimulator::frame(4, 0, 1, {4360, 4125, 3700, 4000});
    board.send(frame);
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    QCOMPARE(toList(valuesOf(harness, Pre + ".Scanner.RawProfile")).mid(7, 6),
             (QVariantList{0, 4360, 4125, 3700, 4000, 0}));
    const TarnVArray profile = valuesOf(harness, Pre + ".Scanner.Profile");
    QCOMPARE(profile.size(), 20);
    QCOMPARE(profile.at(8).toDouble(), 115.0);
    QCOMPARE(profile.at(11).toDouble(), 148.5);
    QCOMPARE(profile.at(0).toDouble(), 0.0);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.RawAverage").value(0).toInt(), (4360 + 4125 + 3700 + 4000 + 2) / 4);
    beats = heartbeat(harness);

    // In pieces of 100 bytes within 3 s: one profile.
    board.sendInPieces(frame, 100, 300);
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    QTest::qWait(500);
    QCOMPARE(heartbeat(harness), beats + 1);
    beats = heartbeat(harness);

    // Spread over more than 3 s (5 s, so that a late first piece still leaves it more than 3 s):
    // dropped, and the rest does not start a frame. The wait outlasts the last piece by 2 s.
    board.sendInPieces(frame, 100, 1000);
    QTest::qWait(7000);
    QCOMPARE(heartbeat(harness), beats);

    // Two frames in one write: two profiles.
    board.send(frame + ScannerBoardSimulator::frame(2, 0, 0, {3700, 3700}));
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 2, 30000);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.RawAverage").value(0).toInt(), 3700);
    beats = heartbeat(harness);

    // Junk: dropped whole; the next frame is taken.
    board.send(QByteArray("junk before the frame"));
    QTest::qWait(300);
    board.send(frame);
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    beats = heartbeat(harness);

    // A frame cut short is dropped after 3 s; the next one is taken. The wait leaves the link's
    // timer 3 s to spare on a loaded machine.
    board.send(frame.left(300));
    QTest::qWait(6000);
    board.send(frame);
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    QTest::qWait(500);
    QCOMPARE(heartbeat(harness), beats + 1);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.RawAverage").value(0).toInt(), (4360 + 4125 + 3700 + 4000 + 2) / 4);
}

void TestDe485Scanner::calibrationRequests()
{
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = start(harness, 1, 10);
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    double a0 = 0;
    withInstance(plugin, [&](de485::DE485TcpIpInstance* inst) { a0 = inst->correlationA(); });

    // Out of range values are skipped one by one; the others are taken and the curve refitted.
    QVERIFY(harness.requestUpdate(Pre + ".Correlation.SensorValue", {200, 4000}, 1));
    int s1 = 0, s2 = 0;
    double a1 = 0;
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin,
                                           [&](de485::DE485TcpIpInstance* inst) {
                                               s1 = inst->calibrationSensorValue(1);
                                               s2 = inst->calibrationSensorValue(2);
                                               a1 = inst->correlationA();
                                           }),
                              s2 == 4000),
                             30000);
    QCOMPARE(s1, 4125);
    QVERIFY(a1 != a0);
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, Pre + ".Correlation.Parameters").value(0).toDouble() == a1,
                             30000);

    // A request reaching beyond three values is ignored whole.
    QVERIFY(harness.requestUpdate(Pre + ".Correlation.ProfileValue", {100.0, 120.0, 150.0, 200.0}, 0));
    QVERIFY(harness.requestUpdate(Pre + ".Correlation.ProfileValue", {116.0}, 0));
    double p0 = 0, p1 = 0;
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin,
                                           [&](de485::DE485TcpIpInstance* inst) {
                                               p0 = inst->calibrationProfileValue(0);
                                               p1 = inst->calibrationProfileValue(1);
                                           }),
                              p0 == 116.0),
                             30000);
    QCOMPARE(p1, 138.0);

    // A sensor value beyond int is no calibration point: Qt's low bits (4360 here, in range)
    // must not move the curve. The valid value beside it is still taken.
    QVERIFY(harness.requestUpdate(Pre + ".Correlation.SensorValue", {4294971656.0, 4100}, 1));
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin,
                                           [&](de485::DE485TcpIpInstance* inst) {
                                               s1 = inst->calibrationSensorValue(1);
                                               s2 = inst->calibrationSensorValue(2);
                                           }),
                              s2 == 4100),
                             30000);
    QCOMPARE(s1, 4125);
}

void TestDe485Scanner::requestBeyondThreePointsNotTakenLater_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("index");
    QTest::newRow("four profile values") << ".Correlation.ProfileValue" << QVariantList{100.0, 120.0, 150.0, 200.0} << 0;
    QTest::newRow("sensor values past the third") << ".Correlation.SensorValue" << QVariantList{3600, 3500} << 2;
}

// A request reaching beyond the three calibration points is ignored whole, also at the next
// start: the setting must not keep it for its first three values to be read back as points.
void TestDe485Scanner::requestBeyondThreePointsNotTakenLater()
{
    QFETCH(QString, setting);
    QFETCH(QVariantList, values);
    QFETCH(int, index);
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = start(harness, 1, 10);
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    const QVector<double> before = pointsInForce(plugin);

    const TarnVArray request = arrayOf(values);
    const TarnVArray shown = valuesOf(harness, Pre + setting);
    QVERIFY(requestAndSettle(harness, Pre + setting, request, index));
    // The setting is refused the change: it keeps its three points, as in force, and the link
    // runs with them.
    QCOMPARE(toList(valuesOf(harness, Pre + setting)), toList(shown));
    QCOMPARE(pointsInForce(plugin), before);

    harness.unload(plugin->GetLocalPluginId());
    de485::DE485TcpIp* again =
        startLink(harness, QStringLiteral("de1"), harness.tempPath() + QStringLiteral("/de1.de485tcpip.db"));
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    QCOMPARE(pointsInForce(again), before);
}

// No change requested past the elements of the profile publications or of the correlation
// parameters makes them grow: such an element names no databox and no parameter, yet every reader
// would see it beside the next profiles.
void TestDe485Scanner::writesPastThePublishedElements()
{
    PlatformHarness harness;
    ScannerBoardSimulator board;
    QVERIFY(board.listen());
    start(harness, board.port(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(board.clientCount(), 1, ConnectWaitMs);
    board.send(ScannerBoardSimulator::frame(4, 0, 1, {4360, 4125, 3700, 4000}));
    QVERIFY(harness.waitForPublication(Pre + ".Scanner.RawAverage", 30000));

    const struct {
        const char* name;
        int size;
        int index;
        TarnVArray values;
    } writes[] = {
        {".Scanner.Profile", 20, 20, {1.0}},
        {".Scanner.Profile", 20, 18, {1.0, 2.0, 3.0}},
        {".Scanner.RawProfile", 20, 100000, {1}},
        {".Scanner.RawAverage", 1, 1, {1}},
        {".Correlation.Parameters", 3, 2, {1.0, 2.0}},
    };
    for (const auto& w : writes) {
        const QString name = Pre + QLatin1String(w.name);
        QVERIFY(requestAndSettle(harness, name, w.values, w.index));
        QCOMPARE(valuesOf(harness, name).size(), w.size);
    }
    // The next frame fills the publications as before.
    const int beats = heartbeat(harness);
    board.send(ScannerBoardSimulator::frame(4, 0, 1, {4360, 4125, 3700, 4000}));
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.Profile").size(), 20);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.Profile").at(8).toDouble(), 115.0);
}

// The correlation parameters are the curve the link fitted and converts with. Written from
// outside they would show another curve until the next calibration change, which may never come,
// while every profile is still converted with the fitted one.
void TestDe485Scanner::parametersShowTheCurveInForce()
{
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = start(harness, 1, 10);
    const QString name = Pre + ".Correlation.Parameters";
    QVERIFY(harness.waitForPublication(name, 30000));
    const QVector<double> inForce = pointsInForce(plugin);
    const TarnVArray fitted{inForce.at(6), inForce.at(7), inForce.at(8)};
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, name), fitted, 30000);
    QVERIFY(requestAndSettle(harness, name, TarnVArray{1.0, 2.0, 3.0}, 0));
    QCOMPARE(valuesOf(harness, name), fitted);
    QCOMPARE(pointsInForce(plugin), inForce);
    // A new fit is shown as before.
    QVERIFY(harness.requestUpdate(Pre + ".Correlation.SensorValue", {4000}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, name).value(0).toDouble() == pointsInForce(plugin).at(6) &&
                                 pointsInForce(plugin).at(6) != inForce.at(6),
                             30000);
}

void TestDe485Scanner::profilesAreTheBoardsAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("profile") << ".Scanner.Profile" << 8 << QVariantList{99.0, 98.0};
    QTest::newRow("profile, a text") << ".Scanner.Profile" << 0 << QVariantList{QStringLiteral("abc")};
    QTest::newRow("raw profile") << ".Scanner.RawProfile" << 9 << QVariantList{5000};
    QTest::newRow("raw average") << ".Scanner.RawAverage" << 0 << QVariantList{1};
    QTest::newRow("correlation parameters") << ".Correlation.Parameters" << 1 << QVariantList{5.0};
}

// The profiles are what the board measured: a value written from outside would be read as measured
// by every plug-in that takes the profile, until the board's next frame, or for good when the board
// has stopped sending.
void TestDe485Scanner::profilesAreTheBoardsAlone()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QVariantList, values);
    PlatformHarness harness;
    ScannerBoardSimulator board;
    QVERIFY(board.listen());
    start(harness, board.port(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(board.clientCount(), 1, ConnectWaitMs);
    board.send(ScannerBoardSimulator::frame(4, 0, 1, {4360, 4125, 3700, 4000}));
    QVERIFY(harness.waitForPublication(Pre + ".Scanner.RawAverage", 30000));
    const QString full = Pre + name;
    const TarnVArray measured = valuesOf(harness, full);
    QVERIFY(!measured.isEmpty());

    // The writer, a window field for one, is answered with what the link holds: the refused entry
    // must not stay on show as the link's.
    tarl::Subscription watch(harness.probe(), full, 0, 0);
    bool seen = false;
    bool armed = false;
    bool answered = false;
    connect(&watch, &tarl::SubscriberAbstract::UserAllUpdatesSignal, this,
            [&](const QString&, const TarnVArray& update, int at, const QVariant& source) {
                seen = true;
                if (!armed || source != QVariant(QStringLiteral("DE485TCP: auto publisher")) || at != index ||
                    update.isEmpty())
                    return;
                for (int i = 0; i < update.size(); ++i) {
                    if (update.at(i) != measured.value(index + i))
                        return;
                }
                answered = true;
            });
    watch.Subscribe(QStringLiteral("watch"));
    // The first delivery is the value held as the watch joins, no answer.
    QTRY_VERIFY_WITH_TIMEOUT(seen, 30000);
    armed = true;
    QVERIFY(requestAndSettle(harness, full, arrayOf(values), index));
    QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
    QCOMPARE(valuesOf(harness, full), measured);

    // The board's next frame is published as before.
    const int beats = heartbeat(harness);
    board.send(ScannerBoardSimulator::frame(4, 0, 1, {4125, 4125, 4125, 4125}));
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.RawProfile").value(8).toInt(), 4125);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.RawAverage").value(0).toInt(), 4125);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.Profile").value(8).toDouble(), 138.0);
}

void TestDe485Scanner::skippedPointsShownAsInForce_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("shown");
    QTest::newRow("sensor value below the range beside one taken")
        << ".Correlation.SensorValue" << QVariantList{200, 4000} << 1 << QVariantList{4360, 4125, 4000};
    QTest::newRow("sensor value that is no number")
        << ".Correlation.SensorValue" << QVariantList{QStringLiteral("abc")} << 0 << QVariantList{4360, 4125, 3700};
    QTest::newRow("sensor value a fraction")
        << ".Correlation.SensorValue" << QVariantList{4000.5} << 2 << QVariantList{4360, 4125, 3700};
    QTest::newRow("sensor value empty")
        << ".Correlation.SensorValue" << QVariantList{QVariant()} << 2 << QVariantList{4360, 4125, 3700};
    QTest::newRow("profile value empty")
        << ".Correlation.ProfileValue" << QVariantList{QVariant()} << 2 << QVariantList{115.0, 138.0, 170.0};
    QTest::newRow("profile value NaN beside one taken")
        << ".Correlation.ProfileValue" << QVariantList{std::numeric_limits<double>::quiet_NaN(), 180.0} << 1
        << QVariantList{115.0, 138.0, 180.0};
    QTest::newRow("profile value above the range")
        << ".Correlation.ProfileValue" << QVariantList{5000.0} << 0 << QVariantList{115.0, 138.0, 170.0};
}

// A calibration point the link skips leaves the one in force; the setting shows that one again,
// so that the next start fits the same curve instead of finding a point it cannot take.
void TestDe485Scanner::skippedPointsShownAsInForce()
{
    QFETCH(QString, setting);
    QFETCH(QVariantList, values);
    QFETCH(int, index);
    QFETCH(QVariantList, shown);
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = start(harness, 1, 10);
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    const TarnVArray request = arrayOf(values);
    QVERIFY(requestAndSettle(harness, Pre + setting, request, index));
    QCOMPARE(toList(valuesOf(harness, Pre + setting)), shown);
    const QVector<double> inForce = pointsInForce(plugin);

    harness.unload(plugin->GetLocalPluginId());
    de485::DE485TcpIp* again =
        startLink(harness, QStringLiteral("de1"), harness.tempPath() + QStringLiteral("/de1.de485tcpip.db"));
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    QCOMPARE(pointsInForce(again), inForce);
}

void TestDe485Scanner::takenPointsHeldInTheSettingsType_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("taken");
    QTest::addColumn<int>("type");
    QTest::newRow("sensor value as a text") << ".Correlation.SensorValue" << QVariant(QStringLiteral("3600")) << 3600.0
                                            << int(QMetaType::Int);
    QTest::newRow("sensor value as a real") << ".Correlation.SensorValue" << QVariant(3600.0) << 3600.0
                                            << int(QMetaType::Int);
    QTest::newRow("profile value as a text") << ".Correlation.ProfileValue" << QVariant(QStringLiteral("180"))
                                             << 180.0 << int(QMetaType::Double);
    QTest::newRow("profile value as an int") << ".Correlation.ProfileValue" << QVariant(180) << 180.0
                                             << int(QMetaType::Double);
}

// A calibration point that reads as a number in range is taken; the setting then holds it in its
// own type, as the link took it, not as the text or other number that came: a window would
// show a text in a number, and the store would keep it as one.
void TestDe485Scanner::takenPointsHeldInTheSettingsType()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, value);
    QFETCH(double, taken);
    QFETCH(int, type);
    const int place = setting.endsWith(QLatin1String("SensorValue")) ? 0 : 1;
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = start(harness, 1, 10);
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    QVERIFY(requestAndSettle(harness, Pre + setting, TarnVArray{value}, 2));
    QCOMPARE(pointsInForce(plugin).at(4 + place), taken);
    const TarnVArray shown = valuesOf(harness, Pre + setting);
    QCOMPARE(shown.size(), 3);
    for (const QVariant& v : shown)
        QCOMPARE(v.userType(), type);
    QCOMPARE(shown.at(2).toDouble(), taken);

    harness.unload(plugin->GetLocalPluginId());
    StoredSettings s(harness.tempPath() + QStringLiteral("/de1.de485tcpip.db"));
    const QVariantList stored = s.last(setting);
    QCOMPARE(stored.size(), 3);
    QVERIFY2(stored.at(2).userType() != QMetaType::QString, qPrintable(stored.at(2).toString()));
    QCOMPARE(stored.at(2).toDouble(), taken);
}

void TestDe485Scanner::storedPointsReadBack_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantList>("inForce");
    QTest::newRow("sensor values") << ".Correlation.SensorValue" << QVariantList{4300, 4100, 3600} << "int"
                                   << QVariantList{4300, 4100, 3600};
    // A NULL read back from the store (an empty number kept while the link ran) is no point: the
    // point keeps its default instead of a 0 that no curve is fitted through.
    QTest::newRow("sensor value NULL") << ".Correlation.SensorValue" << QVariantList{4300, QVariant(), 3600}
                                       << "int" << QVariantList{4300, 4125, 3600};
    QTest::newRow("profile value NULL") << ".Correlation.ProfileValue" << QVariantList{QVariant(), 140.0, 175.0}
                                        << "double" << QVariantList{115.0, 140.0, 175.0};
    // Nor is a stored point that no request could set: the link would take none there, show its
    // 0 and store it, and every start after would read that 0 back: no curve for good.
    QTest::newRow("sensor value below the range") << ".Correlation.SensorValue" << QVariantList{200, 4100, 3600}
                                                  << "int" << QVariantList{4360, 4100, 3600};
    QTest::newRow("profile value above the range")
        << ".Correlation.ProfileValue" << QVariantList{115.0, 140.0, 5000.0} << "double"
        << QVariantList{115.0, 140.0, 170.0};
}

// The calibration points stored at the last run are those in force at the next start, shown in
// the setting and stored again as they are.
void TestDe485Scanner::storedPointsReadBack()
{
    QFETCH(QString, setting);
    QFETCH(QVariantList, stored);
    QFETCH(QString, type);
    QFETCH(QVariantList, inForce);
    const int place = setting.endsWith(QLatin1String("SensorValue")) ? 0 : 1;
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = start(harness, 1, 10, [&](const QString& db) {
        StoredSettings s(db);
        QVERIFY(s.store(setting, stored, type));
    });
    QVERIFY(harness.waitForPublication(Pre + setting, 30000));
    const QVector<double> points = pointsInForce(plugin);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(points.at(2 * i + place), inForce.at(i).toDouble());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(de485::correlate(int(points.at(2 * i)), points.at(6), points.at(7), points.at(8)),
                 points.at(2 * i + 1));
    QCOMPARE(toList(valuesOf(harness, Pre + setting)), inForce);
    harness.unload(plugin->GetLocalPluginId());
    StoredSettings s(harness.tempPath() + QStringLiteral("/de1.de485tcpip.db"));
    QCOMPARE(s.last(setting), inForce);
}

void TestDe485Scanner::linkedPointsTakenAndLeftToTheirSource_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QVariant>("skipped");
    QTest::newRow("sensor value") << ".Correlation.SensorValue" << int(QVariant::Int) << QVariant(4400)
                                  << QVariant(200);
    QTest::newRow("profile value") << ".Correlation.ProfileValue" << int(QVariant::Double) << QVariant(110.0)
                                   << QVariant(5000.0);
}

// An installer linked the first calibration point to another plug-in's publication, loaded before
// the link. The point the source holds is in force from the start, not only from its next change.
// A value the link then skips leaves that point in force; the setting shows what the source holds,
// since written back it would be sent on to the source and replace its own value.
void TestDe485Scanner::linkedPointsTakenAndLeftToTheirSource()
{
    QFETCH(QString, setting);
    QFETCH(int, type);
    QFETCH(QVariant, held);
    QFETCH(QVariant, skipped);
    const int place = setting.endsWith(QLatin1String("SensorValue")) ? 0 : 1;
    PlatformHarness harness;
    tarl::PLUGINID machineId = -1;
    tarl::test::FakePublisher* machine =
        tarl::test::startLinkSource(harness, QStringLiteral("machine"), type, held, &machineId);
    de485::DE485TcpIp* plugin = start(harness, 1, 10, [&](const QString& db) {
        QVERIFY(tarl::test::linkRow(db, setting, QStringLiteral("machine.Value")));
    });
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    QTRY_COMPARE_WITH_TIMEOUT(pointsInForce(plugin).at(place), held.toDouble(), 30000);
    const double a = pointsInForce(plugin).at(6);

    machine->publishValues(QStringLiteral(".Value"), {skipped});
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, Pre + setting).value(0).toDouble(), skipped.toDouble(), 30000);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, skipped);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(pointsInForce(plugin).at(place), held.toDouble());
    QCOMPARE(pointsInForce(plugin).at(6), a);
    harness.unload(plugin->GetLocalPluginId());
    harness.unload(machineId);
}

// The sensor points are linked to a source that is not loaded: nothing goes on to it, so a point
// the link skips must not stand in the setting, where the next start would read it: the setting
// shows the points in force again, beside the one taken.
void TestDe485Scanner::linkedPointsWithoutTheirSource()
{
    const QString setting = QStringLiteral(".Correlation.SensorValue");
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = start(harness, 1, 10, [&](const QString& db) {
        QVERIFY(tarl::test::linkRow(db, setting, QStringLiteral("absent.Value")));
    });
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    const QVector<double> before = pointsInForce(plugin);
    QVERIFY(before.at(2) != 4200.0);
    // The first point is skipped (below the sensor's range), the second taken.
    QVERIFY(harness.requestUpdate(Pre + setting, TarnVArray{200, 4200}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(pointsInForce(plugin).at(2), 4200.0, 30000);
    const QList<double> shown = {before.at(0), 4200.0, before.at(4)};
    auto showsInForce = [&] {
        const TarnVArray v = valuesOf(harness, Pre + setting);
        return v.size() == 3 && v.at(0).toDouble() == shown.at(0) && v.at(1).toDouble() == shown.at(1) &&
               v.at(2).toDouble() == shown.at(2);
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsInForce(), 30000);
    QCOMPARE(pointsInForce(plugin).at(0), before.at(0));
    harness.unload(plugin->GetLocalPluginId());
}

// The first profile point is linked to a publication its source has not filled yet: it holds 0.0,
// which the link skips. Until a point is taken there is no third point to fit through (the 0 the
// link starts with is none): the curve it starts with stays; once the source fills the point in,
// the curve is fitted through it.
void TestDe485Scanner::pointNotYetTakenMakesNoCurve()
{
    PlatformHarness harness;
    tarl::PLUGINID machineId = -1;
    tarl::test::FakePublisher* machine =
        tarl::test::startLinkSource(harness, QStringLiteral("machine"), int(QVariant::Double), 0.0, &machineId);
    const QString setting = QStringLiteral(".Correlation.ProfileValue");
    de485::DE485TcpIp* plugin = start(harness, 1, 10, [&](const QString& db) {
        QVERIFY(tarl::test::linkRow(db, setting, QStringLiteral("machine.Value")));
    });
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, Pre + setting).value(0).toDouble(), 0.0, 30000);
    QVector<double> inForce = pointsInForce(plugin);
    QCOMPARE(inForce.at(1), 0.0);
    QCOMPARE(inForce.mid(6), (QVector<double>{207793.0, 5707.13, 269.26}));

    machine->publishValues(QStringLiteral(".Value"), {110.0});
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    QTRY_COMPARE_WITH_TIMEOUT(pointsInForce(plugin).at(1), 110.0, 30000);
    inForce = pointsInForce(plugin);
    const double parameters[3] = {inForce.at(6), inForce.at(7), inForce.at(8)};
    QCOMPARE(de485::correlate(4360, parameters[0], parameters[1], parameters[2]), 110.0);
    QCOMPARE(de485::correlate(3700, parameters[0], parameters[1], parameters[2]), 170.0);
    harness.unload(plugin->GetLocalPluginId());
    harness.unload(machineId);
}

// 100 KB of random bytes in random reads, then a stray byte, then a good frame: at most one
// frame is ever held, what is held runs out with the frame's time (a lone byte too), and the
// good frame is placed as it should be.
void TestDe485Scanner::noiseThenFrame()
{
    de485::ScannerInterface link(QStringLiteral("127.0.0.1:1"), 0, 600000, 200, nullptr);
    QList<TarnVArray> profiles;
    connect(&link, &de485::ScannerInterface::SignalScannerProfile, this,
            [&](int, const TarnVArray& profile) { profiles << profile; });
    const int largest = feedNoise(link);
    QVERIFY2(largest < de485::ScannerFrameSize, qPrintable(QString::number(largest)));
    QTRY_COMPARE_WITH_TIMEOUT(link.pendingBytes(), 0, de485::ScannerFrameTimeoutMs + 3000);

    link.BytesReceived(QByteArray(1, '\x13'));
    QCOMPARE(link.pendingBytes(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(link.pendingBytes(), 0, de485::ScannerFrameTimeoutMs + 3000);

    const int before = profiles.size();
    link.BytesReceived(ScannerBoardSimulator::frame(100, 1, 45, databoxes(100, 10)));
    QCOMPARE(profiles.size(), before + 1);
    QCOMPARE(link.pendingBytes(), 0);
    const TarnVArray& profile = profiles.last();
    QCOMPARE(profile.size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(profile.at(i).toInt(), i >= 55 && i < 145 ? 1000 + (i - 55) : 0);
}

// The board restarts in the middle of a frame and sends a whole one on the new connection: the
// part from the old connection is no start of it, and the profile is the new frame's alone.
void TestDe485Scanner::frameCutByDisconnect()
{
    ScannerBoardSimulator board;
    QVERIFY(board.listen());
    de485::ScannerInterface link(QStringLiteral("127.0.0.1:%1").arg(board.port()), 0, 100, 200, nullptr);
    QList<TarnVArray> profiles;
    connect(&link, &de485::ScannerInterface::SignalScannerProfile, this,
            [&](int, const TarnVArray& profile) { profiles << profile; });
    QTRY_VERIFY_WITH_TIMEOUT(link.isLinkConnected() && board.clientCount() == 1, ConnectWaitMs);

    board.send(ScannerBoardSimulator::frame(4, 0, 1, {4360, 4125, 3700, 4000}).left(300));
    QTRY_COMPARE_WITH_TIMEOUT(link.pendingBytes(), 300, 30000);
    board.dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(!link.isLinkConnected(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(link.isLinkConnected() && board.clientCount() == 1, ConnectWaitMs);

    board.send(ScannerBoardSimulator::frame(100, 1, 45, databoxes(100, 10)));
    QTRY_COMPARE_WITH_TIMEOUT(profiles.size(), 1, 30000);
    const TarnVArray profile = profiles.first();
    QCOMPARE(profile.size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(profile.at(i).toInt(), i >= 55 && i < 145 ? 1000 + (i - 55) : 0);
    QCOMPARE(link.pendingBytes(), 0);
}

void TestDe485Scanner::traceLinesShowTheNameAsItIs_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("sensor value") << ".Correlation.SensorValue" << QVariantList{4000};
    QTest::newRow("profile value") << ".Correlation.ProfileValue" << QVariantList{150.0};
}

// An instance name may hold what reads as a place holder ("%2"); the trace line of a calibration
// request still names the setting as it is and shows the values after it.
void TestDe485Scanner::traceLinesShowTheNameAsItIs()
{
    QFETCH(QString, setting);
    QFETCH(QVariantList, values);
    tarl::test::MessageCapture trace("tarn.de485tcpip");
    PlatformHarness harness;
    const QString pre = QStringLiteral("de%2.DE485");
    start(harness, 1, 10, [](const QString& db) {
        StoredSettings s(db);
        s.store(QStringLiteral(".VerboseLevel"), {1}, QStringLiteral("int"));
    }, QStringLiteral("de%2"));
    QVERIFY(harness.waitForPublication(pre + ".Correlation.Parameters", 30000));
    QVERIFY(harness.requestUpdate(pre + setting, arrayOf(values), 2));
    const QString said = QStringLiteral("update request to '") + pre + setting + QStringLiteral("' ");
    QTRY_VERIFY2_WITH_TIMEOUT(!trace.containing(said).isEmpty(),
                              qPrintable(trace.containing(QStringLiteral("update request to")).join('\n')), 30000);
}

// A host written with what reads as a place holder ("%3", as in a numbered IPv6 scope) is shown
// as written, followed by the port, when the link tries to reach it.
void TestDe485Scanner::connectTraceShowsTheHostAsItIs()
{
    tarl::test::MessageCapture trace("tarn.de485tcpip");
    PlatformHarness harness;
    start(harness, 1, 10, [](const QString& db) {
        StoredSettings s(db);
        s.store(QStringLiteral(".VerboseLevel"), {1}, QStringLiteral("int"));
        s.store(QStringLiteral(".Link.Settings"), {QStringLiteral("board%3.invalid:4001")}, QStringLiteral("QString"));
    });
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    QTRY_VERIFY2_WITH_TIMEOUT(!trace.containing(QStringLiteral("trying to connect to 1> board%3.invalid:4001")).isEmpty(),
                              qPrintable(trace.containing(QStringLiteral("trying to connect")).join('\n')), 30000);
}


// Two boards feed one instance. The first is cut in the middle of a frame and comes back while
// the second goes on sending, the curve is recalibrated between frames, the instance is unloaded
// with a frame half received, and it starts again on its stored settings with fewer databoxes.
void TestDe485Scanner::twoBoardsCutRecalibratedAndRestarted()
{
    PlatformHarness harness;
    ScannerBoardSimulator first;
    ScannerBoardSimulator second;
    QVERIFY(first.listen());
    QVERIFY(second.listen());
    const auto twoLinks = [&](const QString& db) {
        StoredSettings s(db);
        s.store(QStringLiteral(".System.NbrLinks"), {2}, QStringLiteral("int"));
        QVERIFY(storeLineAddresses(db, {QStringLiteral("127.0.0.1:%1").arg(first.port()),
                                        QStringLiteral("127.0.0.1:%1").arg(second.port())}));
    };
    tarl::PLUGINID id = 0;
    de485::DE485TcpIp* plugin = start(harness, first.port(), 20, twoLinks, QStringLiteral("de1"), &id);
    QTRY_VERIFY_WITH_TIMEOUT(first.clientCount() == 1 && second.clientCount() == 1, ConnectWaitMs);
    QVERIFY(harness.waitForPublication(Pre + ".Correlation.Parameters", 30000));
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), 1, 30000);
    int beats = heartbeat(harness);

    const QByteArray frameA = ScannerBoardSimulator::frame(4, 0, 1, {4360, 4125, 3700, 4000});
    const QByteArray frameB = ScannerBoardSimulator::frame(2, 0, 0, {3700, 3700});

    // The first board is cut 300 bytes into a frame, while the second sends a whole one.
    first.send(frameA.left(300));
    second.send(frameB);
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.RawAverage").value(0).toInt(), 3700);
    first.dropClients();
    QTRY_COMPARE_WITH_TIMEOUT(first.clientCount(), 1, ConnectWaitMs);
    // Back: its next frame is taken whole, not glued to the stale start.
    first.send(frameA);
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 2, 30000);
    QCOMPARE(toList(valuesOf(harness, Pre + ".Scanner.RawProfile")).mid(8, 4),
             (QVariantList{4360, 4125, 3700, 4000}));
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.Profile").value(8).toDouble(), 115.0);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.RawAverage").value(0).toInt(), (4360 + 4125 + 3700 + 4000 + 2) / 4);
    beats = heartbeat(harness);

    // Recalibrated between frames: raw 4000 now stands for 140.0, and the next frame of either
    // board is converted with the new curve.
    QVERIFY(harness.requestUpdate(Pre + ".Correlation.SensorValue", {4000}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(pointsInForce(plugin).value(2) == 4000.0, 30000);
    QVERIFY(harness.requestUpdate(Pre + ".Correlation.ProfileValue", {140.0}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(pointsInForce(plugin).value(3) == 140.0, 30000);
    const QVector<double> curve = pointsInForce(plugin);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, Pre + ".Correlation.Parameters").value(0).toDouble(), curve.at(6),
                              30000);
    second.send(frameA);
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    const TarnVArray profile = valuesOf(harness, Pre + ".Scanner.Profile");
    QCOMPARE(profile.value(8).toDouble(), 115.0);
    QCOMPARE(profile.value(11).toDouble(), 140.0);
    QCOMPARE(profile.value(10).toDouble(), 170.0);

    // Unloaded with half a frame on each board: nothing is left of the instance, and both boards
    // lose their client.
    first.send(frameA.left(200));
    second.send(frameB.left(100));
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin, [&](de485::DE485TcpIpInstance* inst) {
                                  beats = inst->scanner(0)->pendingBytes() + inst->scanner(1)->pendingBytes();
                              }),
                              beats == 300),
                             30000);
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    harness.unload(id);
    QTRY_VERIFY_WITH_TIMEOUT(first.clientCount() == 0 && second.clientCount() == 0, 30000);

    // Started again on what was stored, with fewer databoxes: the calibration taken before is in
    // force, and the profile has the new size.
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".NbrDataboxes"), {7}, QStringLiteral("int"));
    }
    plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(plugin);
    QTRY_VERIFY_WITH_TIMEOUT(first.clientCount() == 1 && second.clientCount() == 1, ConnectWaitMs);
    QCOMPARE(pointsInForce(plugin).mid(0, 6), curve.mid(0, 6));
    QVERIFY(harness.waitForPublication(Pre + ".Link.HeartBeat", 30000));
    QTRY_VERIFY_WITH_TIMEOUT(heartbeat(harness) >= 1, 30000);
    beats = heartbeat(harness);
    first.send(frameA);
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat(harness), beats + 1, 30000);
    const TarnVArray raw = valuesOf(harness, Pre + ".Scanner.RawProfile");
    QCOMPARE(toList(raw), (QVariantList{0, 4360, 4125, 3700, 4000, 0, 0}));
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.Profile").size(), 7);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.Profile").value(4).toDouble(), 140.0);
}

// Two instances follow one board. Each converts the board's frames with its own curve; one
// recalibrated leaves the other's profiles as they were, and one unloaded while a frame is half
// through leaves the other to take that frame whole.
void TestDe485Scanner::twoInstancesOnOneBoard()
{
    PlatformHarness harness;
    ScannerBoardSimulator board;
    QVERIFY(board.listen());
    tarl::PLUGINID firstId = 0;
    de485::DE485TcpIp* first = start(harness, board.port(), 20, {}, QStringLiteral("de1"), &firstId);
    de485::DE485TcpIp* second = start(harness, board.port(), 20, {}, QStringLiteral("de2"));
    QVERIFY(first && second);
    const QString pre2 = QStringLiteral("de2.DE485");
    auto beatsOf = [&](const QString& pre) { return valuesOf(harness, pre + ".Link.HeartBeat").value(0).toInt(); };
    QTRY_COMPARE_WITH_TIMEOUT(board.clientCount(), 2, ConnectWaitMs);
    QVERIFY(harness.waitForPublication(pre2 + ".Correlation.Parameters", 30000));
    QTRY_VERIFY_WITH_TIMEOUT(beatsOf(Pre) >= 1 && beatsOf(pre2) >= 1, 30000);
    int beats1 = beatsOf(Pre);
    int beats2 = beatsOf(pre2);

    // The second instance's curve maps raw 4000 to 140.0; the first keeps 148.5.
    QVERIFY(harness.requestUpdate(pre2 + ".Correlation.SensorValue", {4000}, 1));
    QVERIFY(harness.requestUpdate(pre2 + ".Correlation.ProfileValue", {140.0}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(pointsInForce(second).value(2) == 4000.0 && pointsInForce(second).value(3) == 140.0,
                             30000);
    QCOMPARE(pointsInForce(first).value(2), 4125.0);

    const QByteArray frame = ScannerBoardSimulator::frame(4, 0, 1, {4360, 4125, 3700, 4000});
    board.send(frame);
    QTRY_VERIFY_WITH_TIMEOUT(beatsOf(Pre) == beats1 + 1 && beatsOf(pre2) == beats2 + 1, 30000);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.Profile").value(11).toDouble(), 148.5);
    QCOMPARE(valuesOf(harness, pre2 + ".Scanner.Profile").value(11).toDouble(), 140.0);
    QCOMPARE(valuesOf(harness, Pre + ".Scanner.RawProfile"), valuesOf(harness, pre2 + ".Scanner.RawProfile"));
    beats2 = beatsOf(pre2);

    // Half a frame reaches both; the first instance goes; the rest reaches the second.
    board.send(frame.left(250));
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(first, [&](de485::DE485TcpIpInstance* inst) {
                                  beats1 = inst->scanner(0)->pendingBytes();
                              }),
                              beats1 == 250),
                             30000);
    harness.unload(firstId);
    QTRY_COMPARE_WITH_TIMEOUT(board.clientCount(), 1, 30000);
    board.send(frame.mid(250));
    QTRY_COMPARE_WITH_TIMEOUT(beatsOf(pre2), beats2 + 1, 30000);
    QCOMPARE(toList(valuesOf(harness, pre2 + ".Scanner.RawProfile")).mid(8, 4),
             (QVariantList{4360, 4125, 3700, 4000}));
    QCOMPARE(valuesOf(harness, pre2 + ".Scanner.Profile").value(11).toDouble(), 140.0);
}

QTEST_MAIN(TestDe485Scanner)
#include "tst_de485scanner.moc"
