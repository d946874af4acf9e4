// The TCP line transceiver against the DE line simulator on loopback: one table of line
// faults and what the transceiver reports for them, then its connection and list rules.

#include "delinesimulator.h"
#include "noisefeed.h"
#include "transceiver2.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>

#include <limits>

#include <malloc.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using de485::TransCeiver2;
using desim::Action;
using desim::DeLineSimulator;
using de485test::feedNoise;
using tarl::TarnVArray;

namespace {

// Short retry period: the tests need not wait the link's five seconds.
constexpr int TestReconnectMs = 100;

QString settingsOf(const DeLineSimulator& sim)
{
    return QStringLiteral("127.0.0.1:%1").arg(sim.port());
}

// One line per report: "<completion index>:<answer>", "<null>" for a text that did not begin
// with "[", "<timeout>" for a send time-out.
class Recorder : public QObject {
public:
    explicit Recorder(TransCeiver2* line)
    {
        clock.start();
        connect(line, &TransCeiver2::SignalActuatorsAnswer, this,
                [this](int, int, int index, const QVariant& answer) {
                    QString text = !answer.isValid()            ? QStringLiteral("<timeout>")
                                   : answer.toString().isNull() ? QStringLiteral("<null>")
                                                                : answer.toString();
                    reports << QStringLiteral("%1:%2").arg(index).arg(text);
                    times << clock.elapsed();
                });
        connect(line, &TransCeiver2::SignalLinkConnected, this,
                [this](int, bool up) { links << (up ? QStringLiteral("up") : QStringLiteral("down")); });
    }
    QStringList reports;
    QList<qint64> times;
    QStringList links;
    QElapsedTimer clock;
};

TarnVArray framesOf(const QStringList& list)
{
    TarnVArray out;
    for (const QString& f : list)
        out.append(f);
    return out;
}

QList<Action> parseScript(const QStringList& tokens)
{
    QList<Action> out;
    for (const QString& t : tokens) {
        const QString kind = t.section(QLatin1Char('='), 0, 0);
        const QString arg = t.section(QLatin1Char('='), 1);
        Action a;
        if (kind == QLatin1String("normal"))
            a.kind = Action::Normal;
        else if (kind == QLatin1String("silent"))
            a.kind = Action::Silent;
        else if (kind == QLatin1String("late"))
            a = {Action::Late, arg.toInt(), QByteArray()};
        else if (kind == QLatin1String("noise"))
            a = {Action::Noise, 0, arg.toLatin1()};
        else if (kind == QLatin1String("pieces"))
            a = {Action::Pieces, 3, QByteArray()};
        else if (kind == QLatin1String("append"))
            a = {Action::Append, 0, arg.toLatin1()};
        else if (kind == QLatin1String("other"))
            a = {Action::OtherId, 0, arg.toLatin1()};
        else if (kind == QLatin1String("junk"))
            a = {Action::JunkNoEnd, 0, QByteArray(arg.toInt(), 'j')};
        else if (kind == QLatin1String("close"))
            a.kind = Action::Close;
        else if (kind == QLatin1String("cut"))
            a = {Action::Cut, arg.toInt(), QByteArray()};
        out << a;
    }
    return out;
}

} // namespace

class TestTransCeiver2 : public QObject {
    Q_OBJECT
private slots:
    void linkSettings_data();
    void linkSettings();
    void faults_data();
    void faults();
    void firstAttemptAfterOnePeriod();
    void connectTraceShowsTheHostAsItIs();
    void refusedThenAccepted();
    void listRules();
    void answerWhileIdleIsReported();
    void completionIndexNeverWraps();
    void socketOptionsFollowTheRetryPeriod();
    void noiseThenAnswer();
    void frameWrittenBeforeGoingAway();
    void burstOfAnswersCostsItsBytes();
    void answerCutByThePeerGoingAway();
    void lateAnswerSplitAcrossTheNextList();
    void listsThroughAServerRestart();
    void nextListSentFromTheLastReport();
};

namespace {

QMutex messagesMutex;
QStringList messages;

void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&messagesMutex);
    messages << text;
}

} // namespace

void TestTransCeiver2::linkSettings_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("refused");
    QTest::newRow("address and port") << "10.1.2.3:4005"
                                      << "10.1.2.3" << 4005 << QString();
    QTest::newRow("no colon") << "10.1.2.3"
                              << "10.1.2.3" << 4001 << QString();
    QTest::newRow("port not a number") << "10.1.2.3:x"
                                       << "10.1.2.3" << 4001 << QString();
    QTest::newRow("empty") << ""
                           << "" << 4001 << QString();
    // A number that is no TCP port keeps the default, said once, instead of being cut to 16 bits.
    QTest::newRow("port past 65535") << "10.1.2.3:99999"
                                     << "10.1.2.3" << 4001 << "99999";
    QTest::newRow("port 0") << "10.1.2.3:0"
                            << "10.1.2.3" << 4001 << "0";
    QTest::newRow("negative port") << "10.1.2.3:-1"
                                   << "10.1.2.3" << 4001 << "-1";
    QTest::newRow("port past the int range") << "10.1.2.3:99999999999"
                                             << "10.1.2.3" << 4001 << "99999999999";
}

void TestTransCeiver2::linkSettings()
{
    QFETCH(QString, settings);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, refused);
    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);
    TransCeiver2 line(settings, 0, 60000, nullptr);
    qInstallMessageHandler(previous);
    QCOMPARE(line.linkHost(), host);
    QCOMPARE(line.linkPort(), port);
    const QStringList refusals = messages.filter(QStringLiteral("refused (no TCP port)"));
    if (refused.isEmpty())
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(QLatin1Char('\n'))));
    else
        QCOMPARE(refusals,
                 QStringList{QStringLiteral("de485tcpip: link 1 settings %1: port %2 refused (no TCP "
                                            "port), port 4001 in force")
                                 .arg(settings, refused)});
}

void TestTransCeiver2::faults_data()
{
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("sendTimeout");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("links");

    const QStringList two{"[D01:STATUS]", "[D02:STATUS]"};
    const QStringList three{"[D01:STATUS]", "[D02:STATUS]", "[D03:STATUS]"};
    const QString a1 = QStringLiteral("[D01:POSITION:100:98]");
    const QString a2 = QStringLiteral("[D02:POSITION:110:108]");
    const QString a3 = QStringLiteral("[D03:POSITION:120:118]");
    const QStringList up{"up"};

    QTest::newRow("answers in order")
        << QString() << QStringList() << 1000 << two << QStringList{"1:" + a1, "2:" + a2} << two << up;
    QTest::newRow("noise before the bracket: null answer, next frame at once")
        << QString() << QStringList{"noise=~~"} << 1000 << two << QStringList{"1:<null>", "2:" + a2} << two
        << up;
    QTest::newRow("one-byte pieces: one answer") << QString() << QStringList{"pieces"} << 1000 << two
                                                 << QStringList{"1:" + a1, "2:" + a2} << two << up;
    QTest::newRow("two answers in one write: two, in order")
        << QString() << QStringList{"append=" + a2, "silent"} << 1000 << two
        << QStringList{"1:" + a1, "2:" + a2} << two << up;
    QTest::newRow("silence: time-out, then the next frame")
        << QString() << QStringList{"normal", "silent"} << 1000 << three
        << QStringList{"1:" + a1, "2:<timeout>", "3:" + a3} << three << up;
    QTest::newRow("late answer of a timed-out frame is not taken for the next one")
        << QString() << QStringList{"late=1500", "late=800"} << 1000 << three
        << QStringList{"1:<timeout>", "2:" + a2, "3:" + a3} << three << up;
    // One actuator asked twice in a row: only the kind of answer tells the late one apart.
    QTest::newRow("late answer of a timed-out frame is not taken for the same actuator's next")
        << QString() << QStringList{"late=1500", "late=700"} << 1000
        << QStringList{"[D01:STATUS]", "[D01:VERSION]"} << QStringList{"1:<timeout>", "2:[D01:1.99]"}
        << QStringList{"[D01:STATUS]", "[D01:VERSION]"} << up;
    // The rest of an answer cut short by the time-out ends at a "]" like any answer: taken for
    // the next frame's, it would put a third request on the bus while the second is still out.
    QTest::newRow("rest of an answer cut by the time-out is not the next frame's answer")
        << QString() << QStringList{"cut=1500", "late=800"} << 1000 << three
        << QStringList{"1:<timeout>", "2:" + a2, "3:" + a3} << three << up;
    // The actuator stalls longer than two time-outs: the frame after it times out as well, and
    // the rest comes while the third frame is out.
    QTest::newRow("rest of a cut answer after two time-outs is not the third frame's answer")
        << QString() << QStringList{"cut=2400", "silent", "late=800"} << 1000 << three
        << QStringList{"1:<timeout>", "2:<timeout>", "3:" + a3} << three << up;
    // An answer broken off (a collision on the bus, an actuator reset half way) and then a whole
    // one: the whole answer is the frame's, not lost in one piece with the broken one before it.
    QTest::newRow("answer after a broken-off one is taken")
        << QString() << QStringList{"append=[D0", "normal"} << 1000 << three
        << QStringList{"1:" + a1, "2:" + a2, "3:" + a3} << three << up;
    QTest::newRow("another ID is dropped") << QString() << QStringList{"other=X99"} << 1000 << two
                                           << QStringList{"1:<timeout>", "2:" + a2} << two << up;
    QTest::newRow("junk without end of answer is bounded")
        << QString() << QStringList{"junk=5000"} << 1000 << two << QStringList{"1:<timeout>", "2:" + a2}
        << two << up;
    QTest::newRow("greeting at connect is flushed")
        << QStringLiteral("HELLO [X01:READY]") << QStringList() << 1000 << two
        << QStringList{"1:" + a1, "2:" + a2} << two << up;
    QTest::newRow("disconnect mid-list: the list is dropped without reports")
        << QString() << QStringList{"normal", "close"} << 1000 << three << QStringList{"1:" + a1}
        << QStringList{"[D01:STATUS]", "[D02:STATUS]"} << QStringList{"up", "down", "up"};
}

void TestTransCeiver2::faults()
{
    QFETCH(QString, greeting);
    QFETCH(QStringList, script);
    QFETCH(int, sendTimeout);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, reports);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, links);

    DeLineSimulator sim;
    sim.addActuators({"D01", "D02", "D03"});
    sim.setGreeting(greeting.toLatin1());
    QVERIFY(sim.listen());
    TransCeiver2 line(settingsOf(sim), 0, TestReconnectMs, nullptr);
    Recorder rec(&line);
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);
    if (!greeting.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(sim.bytesOut() >= greeting.size(), 30000);
    sim.script(parseScript(script));

    QVERIFY(line.SendFrames(1, 0, sendTimeout, framesOf(frames)));
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), reports.size(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rec.links, links, 30000);
    // Nothing more comes: a late answer or a stray time-out would show up here.
    QTest::qWait(300);
    QCOMPARE(rec.reports, reports);
    QCOMPARE(sim.requestTexts(), requests);
    QVERIFY(line.pendingBytes() <= de485::MaxPendingAnswerBytes);

    // Frames follow each other at once after an answer and at most one time-out apart.
    const QList<desim::LoggedRequest> log = sim.requests();
    for (int i = 1; i < log.size(); ++i)
        QVERIFY2(log.at(i).atMs - log.at(i - 1).atMs < sendTimeout + 700,
                 qPrintable(QStringLiteral("gap %1 ms").arg(log.at(i).atMs - log.at(i - 1).atMs)));
    if (reports.value(0).endsWith(QLatin1String("<timeout>"))) {
        QVERIFY(rec.times.at(0) >= sendTimeout - 100);
        QVERIFY(rec.times.at(0) < sendTimeout + 3000);
    }
    // The line is idle again and takes the next list.
    QVERIFY(line.isIdle());
    QVERIFY(line.SendFrames(1, 0, sendTimeout, framesOf({"[D01:STATUS]"})));
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), reports.size() + 1, 30000);
    QCOMPARE(rec.reports.last(), QStringLiteral("1:") + "[D01:POSITION:100:98]");
}

void TestTransCeiver2::firstAttemptAfterOnePeriod()
{
    DeLineSimulator sim;
    QVERIFY(sim.listen());
    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);
    QElapsedTimer clock;
    clock.start();
    TransCeiver2 line(settingsOf(sim), 0, 400, nullptr);
    QSignalSpy connected(&line, &TransCeiver2::SignalLinkConnected);
    QVERIFY(connected.wait(30000));
    qInstallMessageHandler(previous);
    QVERIFY2(clock.elapsed() >= 350, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(connected.at(0).at(0).toInt(), 0);
    QCOMPARE(connected.at(0).at(1).toBool(), true);
    // Line 0 is line 1 in the trace.
    QVERIFY2(messages.contains(QStringLiteral("de485tcpip: trying to connect to 1> %1").arg(settingsOf(sim))),
             qPrintable(messages.join(QLatin1Char('\n'))));
    for (const QString& m : qAsConst(messages))
        QVERIFY2(!m.contains(QLatin1String("error setting socket options")), qPrintable(m));
}

// A host written with what reads as a place holder ("%3", as in a numbered IPv6 scope) is shown
// as written, followed by the port.
void TestTransCeiver2::connectTraceShowsTheHostAsItIs()
{
    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);
    const QString said = QStringLiteral("de485tcpip: trying to connect to 1> board%3.invalid:4001");
    auto traced = [&] {
        QMutexLocker lock(&messagesMutex);
        return messages.contains(said);
    };
    {
        TransCeiver2 line(QStringLiteral("board%3.invalid:4001"), 0, 100, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(traced(), 30000);
    }
    qInstallMessageHandler(previous);
}

void TestTransCeiver2::refusedThenAccepted()
{
    DeLineSimulator sim;
    QVERIFY(sim.listen());
    sim.setRefusing(true);
    TransCeiver2 line(settingsOf(sim), 3, TestReconnectMs, nullptr);
    QSignalSpy connected(&line, &TransCeiver2::SignalLinkConnected);
    qRegisterMetaType<QAbstractSocket::SocketState>();
    QSignalSpy states(&line, &QAbstractSocket::stateChanged);
    const auto attempts = [&states] {
        int n = 0;
        for (const QList<QVariant>& s : qAsConst(states))
            n += s.at(0).value<QAbstractSocket::SocketState>() == QAbstractSocket::ConnectingState ? 1 : 0;
        return n;
    };
    // Several attempts fail while the port is closed.
    QTRY_VERIFY_WITH_TIMEOUT(attempts() >= 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(line.state(), QAbstractSocket::UnconnectedState, 30000);
    QCOMPARE(connected.size(), 0);
    QVERIFY(!line.isLinkConnected());
    QVERIFY(!line.SendFrames(1, 0, 1000, framesOf({"[D01:STATUS]"})));
    sim.setRefusing(false);
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);
    QCOMPARE(connected.at(0).at(0).toInt(), 3);
    // The server restarts: the line notices, comes back by itself.
    sim.dropConnections();
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 3, 30000);
    QCOMPARE(connected.at(1).at(1).toBool(), false);
    QCOMPARE(connected.at(2).at(1).toBool(), true);
    QCOMPARE(sim.connectionCount(), 2);
}

void TestTransCeiver2::listRules()
{
    DeLineSimulator sim;
    sim.addActuators({"D01", "D02"});
    QVERIFY(sim.listen());
    TransCeiver2 line(settingsOf(sim), 0, TestReconnectMs, nullptr);
    Recorder rec(&line);
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);

    // An empty list is taken and does nothing.
    QVERIFY(line.SendFrames(1, 0, 1000, TarnVArray()));
    QVERIFY(line.isIdle());
    // A second list while the first is in progress is refused and does not disturb it.
    sim.script({Action{Action::Late, 300, QByteArray()}});
    QVERIFY(line.SendFrames(2, 10, 1000, framesOf({"[D01:STATUS]", "[D02:STATUS]"})));
    QVERIFY(!line.SendFrames(3, 0, 1000, framesOf({"[D02:STATUS]"})));
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), 2, 30000);
    QTest::qWait(200);
    // The completion base is added to every index.
    QCOMPARE(rec.reports, (QStringList{"11:[D01:POSITION:100:98]", "12:[D02:POSITION:110:108]"}));
    QCOMPARE(sim.requestTexts(), (QStringList{"[D01:STATUS]", "[D02:STATUS]"}));
}

// A frame written in the same turn as the transceiver goes (the instance unloading right after
// it dispatched a list) still reaches the line.
void TestTransCeiver2::frameWrittenBeforeGoingAway()
{
    DeLineSimulator sim;
    sim.addActuators({"D01"});
    QVERIFY(sim.listen());
    auto* line = new TransCeiver2(settingsOf(sim), 0, TestReconnectMs, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(line->isLinkConnected(), 30000);
    QVERIFY(line->SendFrames(1, 0, 1000, framesOf({"[D01:SET POINT:050]"})));
    delete line;
    QTRY_COMPARE_WITH_TIMEOUT(sim.requestTexts(), QStringList{"[D01:SET POINT:050]"}, 30000);
}

void TestTransCeiver2::answerWhileIdleIsReported()
{
    DeLineSimulator sim;
    sim.addActuators({"D01"});
    QVERIFY(sim.listen());
    TransCeiver2 line(settingsOf(sim), 0, TestReconnectMs, nullptr);
    Recorder rec(&line);
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);
    // The answer comes after the time-out: the list is over, it is still reported, beyond it.
    sim.script({Action{Action::Late, 700, QByteArray()}});
    QVERIFY(line.SendFrames(1, 0, 300, framesOf({"[D01:STATUS]"})));
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), 2, 30000);
    QCOMPARE(rec.reports, (QStringList{"1:<timeout>", "2:[D01:POSITION:100:98]"}));
}

// Answers that keep coming while the line is idle move the completion index on past the list; a
// flood of them must not wrap it round to a negative index (or the frame index into the list).
// A base near the largest int stands for the 2^31 stray answers it would take from base 0.
void TestTransCeiver2::completionIndexNeverWraps()
{
    DeLineSimulator sim;
    sim.addActuators({"D01"});
    QVERIFY(sim.listen());
    TransCeiver2 line(settingsOf(sim), 0, TestReconnectMs, nullptr);
    Recorder rec(&line);
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);
    const int top = std::numeric_limits<int>::max();
    QVERIFY(line.SendFrames(1, top - 1, 5000, framesOf({"[D01:STATUS]"})));
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), 1, 30000);
    QVERIFY(line.isIdle());
    line.BytesReceived("[D01:POSITION:1:1][D01:POSITION:2:2]");
    QCOMPARE(rec.reports, (QStringList{QStringLiteral("%1:[D01:POSITION:100:98]").arg(top),
                                       QStringLiteral("%1:[D01:POSITION:1:1]").arg(top),
                                       QStringLiteral("%1:[D01:POSITION:2:2]").arg(top)}));
    QVERIFY(line.isIdle());
    // The line still takes the next list and counts it from its own base.
    QVERIFY(line.SendFrames(1, 0, 5000, framesOf({"[D01:STATUS]"})));
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), 4, 30000);
    QCOMPARE(rec.reports.last(), QStringLiteral("1:[D01:POSITION:100:98]"));
}

// The receive and send time-outs and the TCP user time-out equal the retry period.
void TestTransCeiver2::socketOptionsFollowTheRetryPeriod()
{
    DeLineSimulator sim;
    QVERIFY(sim.listen());
    TransCeiver2 line(settingsOf(sim), 0, 1500, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);
    const int fd = int(line.socketDescriptor());
    for (int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
        struct timeval tv = {0, 0};
        socklen_t size = sizeof tv;
        QCOMPARE(::getsockopt(fd, SOL_SOCKET, option, &tv, &size), 0);
        QCOMPARE(int(tv.tv_sec), 1);
        QCOMPARE(int(tv.tv_usec), 500000);
    }
    unsigned int userTimeout = 0;
    socklen_t size = sizeof userTimeout;
    QCOMPARE(::getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, &size), 0);
    QCOMPARE(userTimeout, 1500u);
}

// 100 KB of random bytes in random reads while a list runs, then the next list: the bytes held
// never pass the limit, and the answer to the next list's frame is taken whole although the
// noise ended inside an unfinished answer.
void TestTransCeiver2::noiseThenAnswer()
{
    DeLineSimulator sim;
    sim.addActuators({"D01", "D02"});
    QVERIFY(sim.listen());
    TransCeiver2 line(settingsOf(sim), 0, TestReconnectMs, nullptr);
    Recorder rec(&line);
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);
    sim.script(parseScript({"silent", "silent"}));
    QVERIFY(line.SendFrames(1, 0, 1000, framesOf({"[D01:STATUS]", "[D02:STATUS]"})));

    const int largest = feedNoise(line);
    QVERIFY2(largest <= de485::MaxPendingAnswerBytes, qPrintable(QString::number(largest)));
    QTRY_VERIFY_WITH_TIMEOUT(line.isIdle(), 30000);
    QVERIFY(line.pendingBytes() > 0);

    const int before = rec.reports.size();
    QVERIFY(line.SendFrames(1, 0, 1000, framesOf({"[D01:STATUS]"})));
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), before + 1, 30000);
    QCOMPARE(rec.reports.last(), QStringLiteral("1:[D01:POSITION:100:98]"));
    QCOMPARE(line.pendingBytes(), 0);
}

// A server that pours out answer ends ("]" after "]", a megabyte in one read) while the line
// is idle: every one is still reported, in order, but the answers waiting to be reported hold
// about the bytes that came, not a buffer of their own each (that cost some fifty times the
// bytes: a flood of 32 MB took the daemon past 1.4 GB).
void TestTransCeiver2::burstOfAnswersCostsItsBytes()
{
    DeLineSimulator sim;
    QVERIFY(sim.listen());
    TransCeiver2 line(settingsOf(sim), 0, TestReconnectMs, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);
    const int n = 1 << 20;
    const QByteArray burst(n, ']');
    const auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return qint64(m.uordblks + m.hblkhd);
    };
    const qint64 before = heapInUse();
    qint64 atFirstReport = -1;
    int reports = 0;
    // No list was sent: the completion base is still -1, so the first report carries 0.
    int lastIndex = -1;
    bool inOrder = true;
    connect(&line, &TransCeiver2::SignalActuatorsAnswer, this,
            [&](int, int, int index, const QVariant& answer) {
                // The moment the most answers wait: all of the burst is framed, none taken yet.
                if (atFirstReport < 0)
                    atFirstReport = heapInUse();
                inOrder = inOrder && index == lastIndex + 1 && answer.isValid() && answer.toString().isNull();
                lastIndex = index;
                ++reports;
            });
    line.BytesReceived(burst);
    QCOMPARE(reports, n);
    QVERIFY(inOrder);
    QCOMPARE(line.pendingBytes(), 0);
    QVERIFY2(atFirstReport - before < 4 * qint64(n),
             qPrintable(QStringLiteral("%1 bytes held for %2 bytes received").arg(atFirstReport - before).arg(n)));
}

// The last frame of a list gets no answer in time; its answer comes later, in two pieces (a device
// server forwards what the line gave so far), and the next list starts between them. The first
// piece goes with the flush at the start of the list; the rest is no answer to the new list's
// first frame: that frame's own answer is taken for it and the list goes on in step.
void TestTransCeiver2::lateAnswerSplitAcrossTheNextList()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TransCeiver2 line(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()), 0, TestReconnectMs, nullptr);
    Recorder rec(&line);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 30000);
    QTcpSocket* peer = server.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);

    QVERIFY(line.SendFrames(1, 0, 200, framesOf({"[D02:STATUS]"})));
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() >= 12, 30000);
    QCOMPARE(peer->readAll(), QByteArray("[D02:STATUS]"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports, QStringList{"1:<timeout>"}, 30000);

    peer->write("[D02:POSITION:1");
    peer->flush();
    QTRY_VERIFY_WITH_TIMEOUT(line.pendingBytes() > 0, 30000);
    QVERIFY(line.SendFrames(1, 0, 5000, framesOf({"[D01:STATUS]", "[D02:STATUS]"})));
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() >= 12, 30000);
    QCOMPARE(peer->readAll(), QByteArray("[D01:STATUS]"));
    peer->write("10:108]");
    peer->write("[D01:POSITION:100:98]");
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() >= 12, 30000);
    QCOMPARE(peer->readAll(), QByteArray("[D02:STATUS]"));
    peer->write("[D02:POSITION:110:108]");
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), 3, 30000);
    QCOMPARE(rec.reports,
             (QStringList{"1:<timeout>", "1:[D01:POSITION:100:98]", "2:[D02:POSITION:110:108]"}));
    QVERIFY(line.isIdle());
    delete peer;
}

// The far end of a line answering by a script of its own: each request that arrives whole is
// logged and answered with the next scripted bytes (nothing for an empty entry); a "!" entry
// writes its bytes and then closes the connection.
class ScriptedPeer : public QObject {
public:
    ScriptedPeer(QTcpSocket* socket, const QList<QByteArray>& replies) : socket(socket), replies(replies)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] {
            buffer += this->socket->readAll();
            int end;
            while ((end = buffer.indexOf(']')) >= 0) {
                requests << QString::fromLatin1(buffer.left(end + 1));
                buffer.remove(0, end + 1);
                const QByteArray reply = this->replies.isEmpty() ? QByteArray() : this->replies.takeFirst();
                if (reply.startsWith('!')) {
                    this->socket->write(reply.mid(1));
                    this->socket->disconnectFromHost();
                    return;
                }
                if (!reply.isEmpty())
                    this->socket->write(reply);
            }
        });
    }
    QTcpSocket* socket;
    QList<QByteArray> replies;
    QStringList requests;
    QByteArray buffer;
};

// Lists through a restart of the serial-device server: an answer in pieces, one with noise in
// front, the server going away half way through an answer, coming back with a greeting that
// holds brackets, then a silent actuator whose late answer comes while the next actuator is
// asked, and a list of another kind and base. Every frame is written once, each report stands for
// its own frame, and nothing of the first connection reaches the second.
void TestTransCeiver2::listsThroughAServerRestart()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TransCeiver2 line(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()), 0, TestReconnectMs, nullptr);
    QStringList reports;
    connect(&line, &TransCeiver2::SignalActuatorsAnswer, &line,
            [&](int, int key, int index, const QVariant& answer) {
                reports << QStringLiteral("%1/%2:%3")
                               .arg(key)
                               .arg(index)
                               .arg(!answer.isValid()            ? QStringLiteral("<timeout>")
                                    : answer.toString().isNull() ? QStringLiteral("<null>")
                                                                 : answer.toString());
            });
    QStringList links;
    connect(&line, &TransCeiver2::SignalLinkConnected, &line,
            [&](int, bool up) { links << (up ? QStringLiteral("up") : QStringLiteral("down")); });

    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 30000);
    ScriptedPeer first(server.nextPendingConnection(),
                       {"[D01:POS", "~~[D02:POSITION:110]", "![D03:POSITION:1"});
    QTRY_COMPARE_WITH_TIMEOUT(links, QStringList{"up"}, 30000);
    // The first answer in two writes: the second half is sent once the first is held.
    QVERIFY(line.SendFrames(1, 0, 5000, framesOf({"[D01:STATUS]", "[D02:STATUS]", "[D03:STATUS]"})));
    QTRY_VERIFY_WITH_TIMEOUT(line.pendingBytes() == 8, 30000);
    QVERIFY(reports.isEmpty());
    first.socket->write("ITION:100]");
    QTRY_COMPARE_WITH_TIMEOUT(links, (QStringList{"up", "down"}), 30000);
    QCOMPARE(first.requests, (QStringList{"[D01:STATUS]", "[D02:STATUS]", "[D03:STATUS]"}));
    QCOMPARE(reports, (QStringList{"1/1:[D01:POSITION:100]", "1/2:<null>"}));
    QVERIFY(line.isIdle());
    QVERIFY(!line.SendFrames(1, 0, 5000, framesOf({"[D01:STATUS]"})));

    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 30000);
    QTcpSocket* again = server.nextPendingConnection();
    again->write("TION:120]READY [X01:ON] [");
    ScriptedPeer second(again, {QByteArray(), "[D03:POSITION:120][D01:ACK]", "[D02:POSITION:110]"});
    QTRY_COMPARE_WITH_TIMEOUT(links, (QStringList{"up", "down", "up"}), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(again->bytesToWrite() == 0, 30000);
    // The greeting is gone with the connection's first moments: nothing is held or reported.
    QTRY_COMPARE_WITH_TIMEOUT(line.pendingBytes(), 0, 30000);
    QCOMPARE(reports.size(), 2);

    QVERIFY(line.SendFrames(2, 10, 1000, framesOf({"[D03:STATUS]", "[D01:SET POINT:500]"})));
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 4, 30000);
    QVERIFY(line.isIdle());
    QVERIFY(line.SendFrames(1, 0, 5000, framesOf({"[D02:STATUS]"})));
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 5, 30000);
    QCOMPARE(reports, (QStringList{"1/1:[D01:POSITION:100]", "1/2:<null>", "2/11:<timeout>", "2/12:[D01:ACK]",
                                   "1/1:[D02:POSITION:110]"}));
    QCOMPARE(second.requests, (QStringList{"[D03:STATUS]", "[D01:SET POINT:500]", "[D02:STATUS]"}));
    QCOMPARE(links, (QStringList{"up", "down", "up"}));
    QVERIFY(line.isIdle());
    QCOMPARE(line.pendingBytes(), 0);
}

// The link dispatches its next list from inside the report of the last answer, as the answer
// sequencer does. What came in the same read after that answer (a second answer of the same
// actuator, a stray of another) answers none of the new list's frames: the new list's first frame
// waits for its own answer, and each list's reports carry their own kind and base.
void TestTransCeiver2::nextListSentFromTheLastReport()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TransCeiver2 line(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()), 0, TestReconnectMs, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 30000);
    ScriptedPeer peer(server.nextPendingConnection(),
                      {"[D01:POSITION:100]", "[D02:POSITION:110][D02:POSITION:111][D07:POSITION:5]",
                       QByteArray(), "[D01:ACK]"});
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);
    QStringList reports;
    QList<bool> accepted;
    connect(&line, &TransCeiver2::SignalActuatorsAnswer, &line,
            [&](int, int key, int index, const QVariant& answer) {
                reports << QStringLiteral("%1/%2:%3")
                               .arg(key)
                               .arg(index)
                               .arg(answer.isValid() ? answer.toString() : QStringLiteral("<timeout>"));
                if (key == 1 && index == 2)
                    accepted << line.SendFrames(4, 20, 1000, framesOf({"[D03:STATUS]", "[D01:SET POINT:500]"}));
            });
    QVERIFY(line.SendFrames(1, 0, 5000, framesOf({"[D01:STATUS]", "[D02:STATUS]"})));
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 4, 30000);
    QCOMPARE(accepted, QList<bool>{true});
    QCOMPARE(reports, (QStringList{"1/1:[D01:POSITION:100]", "1/2:[D02:POSITION:110]", "4/21:<timeout>",
                                   "4/22:[D01:ACK]"}));
    QCOMPARE(peer.requests,
             (QStringList{"[D01:STATUS]", "[D02:STATUS]", "[D03:STATUS]", "[D01:SET POINT:500]"}));
    QVERIFY(line.isIdle());
    QCOMPARE(line.pendingBytes(), 0);
}

QTEST_GUILESS_MAIN(TestTransCeiver2)
#include "tst_transceiver2.moc"

// The server goes away half way through an answer and comes back: the half answer is no answer
// (neither on its own nor glued to the first bytes of the new connection), the list it belonged
// to ends without reports, and the line takes the next list on the new connection from index 1.
void TestTransCeiver2::answerCutByThePeerGoingAway()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TransCeiver2 line(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()), 0, TestReconnectMs, nullptr);
    Recorder rec(&line);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 30000);
    QTcpSocket* peer = server.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(line.isLinkConnected(), 30000);

    QVERIFY(line.SendFrames(1, 0, 5000, framesOf({"[D01:STATUS]", "[D02:STATUS]"})));
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() >= 12, 30000);
    QCOMPARE(peer->readAll(), QByteArray("[D01:STATUS]"));
    peer->write("[D01:POSITION:1");
    peer->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(rec.links, (QStringList{"up", "down"}), 30000);
    delete peer;

    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 30000);
    peer = server.nextPendingConnection();
    QTRY_COMPARE_WITH_TIMEOUT(rec.links, (QStringList{"up", "down", "up"}), 30000);
    QVERIFY(rec.reports.isEmpty());
    QVERIFY(line.isIdle());

    QVERIFY(line.SendFrames(1, 0, 5000, framesOf({"[D01:STATUS]"})));
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() >= 12, 30000);
    QCOMPARE(peer->readAll(), QByteArray("[D01:STATUS]"));
    peer->write("[D01:POSITION:100:98]");
    QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), 1, 30000);
    QCOMPARE(rec.reports, QStringList{"1:[D01:POSITION:100:98]"});
    QVERIFY(line.isIdle());
    delete peer;
}
