// The serial DE link: its port settings text, its dialect of the protocol, and the plug-in on
// a pseudo-terminal with a simulated line of zones 1 to 4 (discovery, publications, setpoints,
// lockout, edge calibration, display change, the line settings), and the real daemon ending
// promptly while it is still discovering.

#include "de485.h"
#include "de485testdb.h"
#include "deserialsimulator.h"
#include "serialcodex.h"
#include "transceiver.h"
#include "messagecapture.h"
#include "fullterminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <csignal>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>


using namespace de485test;
using de485::DESerialCodex;
using de485::TransCeiver;
using desim::DeSerialSimulator;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

Q_DECLARE_METATYPE(BaudRateType)
Q_DECLARE_METATYPE(ParityType)
Q_DECLARE_METATYPE(DataBitsType)
Q_DECLARE_METATYPE(StopBitsType)

namespace {

// 99 frames of discovery, nearly all unanswered: about a minute.
constexpr int DiscoveryWaitMs = 90000;

// A device path beside the database that names no port: out of the box the link opens "com1"
// under /dev, a system device a test must not touch.
QString missingDeviceBeside(const QString& database)
{
    return QFileInfo(database).absolutePath() + QStringLiteral("/no-port");
}

// Gives a database with no stored device yet the missing one beside it, before the first load.
bool keepOffSystemDevices(const QString& database)
{
    return holdsSetting(database, QStringLiteral(".Link.Device")) ||
           replaceStoredSetting(database, QStringLiteral(".Link.Device"), {missingDeviceBeside(database)},
                                QStringLiteral("QString"));
}

// Loads the serial link in-process under "de1" with its database; a database with no device
// yet names a missing one.
tarl::PLUGINID loadSerialLink(PlatformHarness& harness, const QString& database, de485::DE485** loaded = nullptr)
{
    if (!keepOffSystemDevices(database))
        qFatal("cannot store a device path in %s", qPrintable(database));
    auto* plugin = new de485::DE485;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnde485.so"));
    if (loaded)
        *loaded = plugin;
    return harness.registerPlugin(plugin, QStringLiteral("de1"), database);
}

// The link loaded where its default device is no port: nothing goes on a line, the answers are
// handed in, and the frames it sends in reply are kept.
struct HandedAnswers {
    explicit HandedAnswers(PlatformHarness& harness)
    {
        id = loadSerialLink(harness, harness.tempPath() + QStringLiteral("/de1.de485.db"), &plugin);
    }
    // Hands the texts in as the answers to the request of key; sent then holds the frames sent.
    void answer(int key, const QVariantList& texts)
    {
        TarnVArray in;
        for (const QVariant& t : texts)
            in.append(t);
        sent.clear();
        runIn(plugin, [&] {
            const QMetaObject::Connection c = QObject::connect(
                plugin, &de485::DE485::SignalSendOutputs, plugin, [&](int, int, TarnVArray frames) { sent << frames; });
            plugin->SlotAnswersWith(key, in);
            QObject::disconnect(c);
        });
    }
    // Discovery answered by the zones given, the rest of its 99 frames unanswered.
    void discover(QVariantList zones)
    {
        while (zones.size() < 99)
            zones << QVariant();
        answer(1, zones);
    }

    de485::DE485* plugin;
    tarl::PLUGINID id = 0;
    QList<TarnVArray> sent;
};

} // namespace

// Ends a transceiver's thread however its test returns: a failed check must not leave the thread
// running into the transceiver's destructor.
struct EndsWithTest {
    TransCeiver& transceiver;
    ~EndsWithTest()
    {
        transceiver.requestInterruption();
        transceiver.quit();
        transceiver.wait(10000);
    }
};

// A transceiver on the simulator's line with its thread running, and a spy on the answers it
// hands back; the thread ends with the fixture however the test returns.
struct TransceiverOnLine {
    explicit TransceiverOnLine(DeSerialSimulator& sim)
        : transceiver(sim.slavePath(), TransCeiver::ParsePortSettings(QStringLiteral("9600,e,8,1"))),
          end{transceiver}, answers(&transceiver, &TransCeiver::SignalSendInputs)
    {
        transceiver.start();
    }
    bool open() { return QTest::qWaitFor([this] { return transceiver.isPortOpen(); }, 30000); }
    // Hands a list of frames to the transceiver's thread, as the link does.
    void send(int line, int waitMs, const TarnVArray& frames)
    {
        QMetaObject::invokeMethod(&transceiver, "SlotSendOutputs", Qt::QueuedConnection, Q_ARG(int, line),
                                  Q_ARG(int, waitMs), Q_ARG(tarl::TarnVArray, frames));
    }
    TransCeiver transceiver;
    EndsWithTest end;
    QSignalSpy answers;
};

class TestDe485Serial : public QObject {
    Q_OBJECT
private slots:
    void parsePortSettings_data();
    void parsePortSettings();
    void splitText_data();
    void splitText();
    void frames_data();
    void frames();
    void answers_data();
    void answers();
    void exchangeSkipsEmptyElements();
    void bytesAfterAnAnswer_data();
    void bytesAfterAnAnswer();
    void noiseBeforeTheAnswer_data();
    void noiseBeforeTheAnswer();
    void silentFramesAreSpacedByPauseAndWait();
    void lateAnswerIsNotTakenForLaterFrames();
    void lineThatKeepsSendingEndsItsWait_data();
    void lineThatKeepsSendingEndsItsWait();
    void lineThatGoesAwayEndsItsLists();
    void answerStoppedHalfWay_data();
    void answerStoppedHalfWay();
    void portThatTakesNoBytesLetsTheThreadStop();
    void secondLinkOnTheSameLineGetsNoPort_data();
    void secondLinkOnTheSameLineGetsNoPort();
    void drivesActuatorsOnPseudoTerminal();
    void deviceGivenAsFileUrl_data();
    void deviceGivenAsFileUrl();
    void fileThatIsNoLineIsNotOpened_data();
    void fileThatIsNoLineIsNotOpened();
    void deviceThatNamesNothing_data();
    void deviceThatNamesNothing();
    void statusAnswers_data();
    void statusAnswers();
    void changesPastTheZones();
    void actuatorReadingsRefuseOutsideWrites_data();
    void actuatorReadingsRefuseOutsideWrites();
    void zoneSilentAtDiscoveryHasNoSetpointYet();
    void emptyLockoutKeepsTheZoneLocked();
    void lockoutOfAnotherType_data();
    void lockoutOfAnotherType();
    void displayModeThatIsNoSwitch_data();
    void displayModeThatIsNoSwitch();
    void storedDisplayModeTracedAsStored_data();
    void storedDisplayModeTracedAsStored();
    void calibrationTickedAgainBeforeTheNextPoll();
    void displayModeKeptOverARestart();
    void changesMadeWhileTheLinkIsBusy();
    void daemonStopsDuringDiscovery();
    void unloadDuringAListFreesTheLine();
    void answerThatTrailsIntoTheNextFrame();
    void listThroughFaultsAndBack();
    void zoneThroughSilenceResetAndLockout();
};

void TestDe485Serial::parsePortSettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<BaudRateType>("baud");
    QTest::addColumn<ParityType>("parity");
    QTest::addColumn<DataBitsType>("data");
    QTest::addColumn<StopBitsType>("stop");
    QTest::newRow("19200,n,7,2") << "19200,n,7,2" << BAUD19200 << PAR_NONE << DATA_7 << STOP_2;
    QTest::newRow("57600 is not offered") << "57600,e,8,1" << BAUD9600 << PAR_EVEN << DATA_8 << STOP_1;
    QTest::newRow("default text") << "9600,e,8,1" << BAUD9600 << PAR_EVEN << DATA_8 << STOP_1;
    QTest::newRow("empty") << "" << BAUD9600 << PAR_EVEN << DATA_8 << STOP_1;
    QTest::newRow("even spelt out") << "9600,even,8,1" << BAUD9600 << PAR_EVEN << DATA_8 << STOP_1;
    QTest::newRow("odd spelt out") << "4800,odd,8,1" << BAUD4800 << PAR_ODD << DATA_8 << STOP_1;
    QTest::newRow("none upper case") << "38400,N" << BAUD38400 << PAR_NONE << DATA_8 << STOP_1;
    QTest::newRow("unknown parity is even") << "1200,x,8,1" << BAUD1200 << PAR_EVEN << DATA_8 << STOP_1;
    QTest::newRow("empty parts keep defaults") << ",,7" << BAUD9600 << PAR_EVEN << DATA_7 << STOP_1;
    QTest::newRow("fifth part ignored") << "19200,o,8,2,7" << BAUD19200 << PAR_ODD << DATA_8 << STOP_2;
    QTest::newRow("no number") << "fast,e,eight,two" << BAUD9600 << PAR_EVEN << DATA_8 << STOP_1;
    // As an installer types it: a blank after each comma changes nothing.
    QTest::newRow("blanks after the commas") << "19200, n, 7, 2" << BAUD19200 << PAR_NONE << DATA_7 << STOP_2;
    // Numbers beyond an int are no baud rate or bit count of the line.
    QTest::newRow("numbers beyond an int") << "99999999999999999999,e,7777777777777,2" << BAUD9600 << PAR_EVEN
                                           << DATA_8 << STOP_2;
}

void TestDe485Serial::parsePortSettings()
{
    QFETCH(QString, text);
    QFETCH(BaudRateType, baud);
    QFETCH(ParityType, parity);
    QFETCH(DataBitsType, data);
    QFETCH(StopBitsType, stop);
    const PortSettings s = TransCeiver::ParsePortSettings(text);
    QCOMPARE(s.BaudRate, baud);
    QCOMPARE(s.Parity, parity);
    QCOMPARE(s.DataBits, data);
    QCOMPARE(s.StopBits, stop);
    QCOMPARE(s.FlowControl, FLOW_OFF);
}

void TestDe485Serial::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("four") << "9600,e,8,1" << QStringList{"9600", "e", "8", "1"};
    QTest::newRow("empty inside") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("trailing separator") << "a," << QStringList{"a"};
    QTest::newRow("leading separator") << ",a" << QStringList{"", "a"};
    QTest::newRow("empty") << "" << QStringList();
}

void TestDe485Serial::splitText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(TransCeiver::SplitText(text, QLatin1Char(',')), parts);
}

void TestDe485Serial::frames_data()
{
    QTest::addColumn<QVariantList>("built");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("status from zone 9") << toList(DESerialCodex::BuildStatusFrames(8, 3))
                                        << QStringList{"[D09:STATUS]", "[D10:STATUS]", "[D11:STATUS]"};
    QTest::newRow("status of zone 100") << toList(DESerialCodex::BuildStatusFrames(99, 1))
                                        << QStringList{"[D100:STATUS]"};
    QTest::newRow("setpoints")
        << toList(DESerialCodex::BuildSetpointFrames(TarnVArray{1100, -50, 7, -1, -5, QString("x")}, 0))
        << QStringList{"[D01:SET POINT:1100]", "[D02:SET POINT:-50]", "[D03:SET POINT:007]", "",
                       "[D05:SET POINT:-05]", ""};
    QTest::newRow("volt on") << toList(DESerialCodex::BuildVoltFrames(0, 2, true))
                             << QStringList{"[D01:VOLT:ON]", "[D02:VOLT:ON]"};
    QTest::newRow("edge") << toList(DESerialCodex::BuildEdgeFrames(2, 1)) << QStringList{"[D03:EDGE]"};
    QTest::newRow("limits and version")
        << (toList(DESerialCodex::BuildGetLimitsFrames(0, 1)) + toList(DESerialCodex::BuildVersionFrames(0, 1)))
        << QStringList{"[D01:GETLIMITS]", "[D01:VERSION]"};
}

void TestDe485Serial::frames()
{
    QFETCH(QVariantList, built);
    QFETCH(QStringList, expected);
    QStringList texts;
    for (const QVariant& v : built)
        texts << v.toString();
    QCOMPARE(texts, expected);
}

void TestDe485Serial::answers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<QVariantList>("expected");
    const QVariant none;
    QTest::newRow("position") << "feedback" << QVariantList{none, none, "[D03:POSITION:250]"}
                              << QVariantList{none, none, 250};
    QTest::newRow("position and target: the position") << "feedback" << QVariantList{none, none, "[D03:POSITION:250:248]"}
                                                        << QVariantList{none, none, 250};
    QTest::newRow("position no number") << "feedback" << QVariantList{"[D01:POSITION:abc]"} << QVariantList{none};
    QTest::newRow("answer lands at its zone") << "feedback" << QVariantList{"[D02:POSITION:5]", none}
                                              << QVariantList{none, 5};
    QTest::newRow("zone beyond the list dropped") << "feedback" << QVariantList{"[D05:POSITION:5]"}
                                                  << QVariantList{none};
    QTest::newRow("no end") << "feedback" << QVariantList{"[D01:POSITION:5"} << QVariantList{none};
    QTest::newRow("acks") << "ack" << QVariantList{"[D01:ACK]", none, "[D03:NAK]"}
                          << QVariantList{true, false, false};
    QTest::newRow("edges") << "limits" << QVariantList{none, "[D02:+7:+93]"} << QVariantList{0, 0, 7, 93};
    QTest::newRow("edges without plus") << "limits" << QVariantList{none, "[D02:7:93]"} << QVariantList{0, 0, 0, 0};
    QTest::newRow("version") << "version" << QVariantList{none, none, none, "[D04:1.99]"}
                             << QVariantList{none, none, none, "1.99"};
}

void TestDe485Serial::answers()
{
    QFETCH(QString, kind);
    QFETCH(QVariantList, answers);
    QFETCH(QVariantList, expected);
    TarnVArray in;
    for (const QVariant& v : answers)
        in.append(v);
    TarnVArray out;
    if (kind == QLatin1String("feedback")) {
        out = DESerialCodex::ParseFeedbacks(in);
    }
    else if (kind == QLatin1String("ack")) {
        out = DESerialCodex::ParseAcks(in);
    }
    else if (kind == QLatin1String("version")) {
        out = DESerialCodex::ParseVersions(in);
    }
    else {
        TarnVArray lower, upper;
        DESerialCodex::ParseLimits(lower, upper, in);
        // Zone by zone: lower, upper.
        for (int i = 0; i < lower.size(); ++i) {
            out.append(lower.at(i));
            out.append(upper.at(i));
        }
    }
    QCOMPARE(toList(out), expected);
}

void TestDe485Serial::exchangeSkipsEmptyElements()
{
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 3);
    // Noise before the answer of the first frame, the third one in pieces.
    sim.script({desim::Action{desim::Action::Noise, 0, "#?"}, desim::Action{desim::Action::Pieces, 3, {}}});
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    line.send(7, 600, TarnVArray{"[D01:STATUS]", QString(), "[D03:STATUS]"});
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.at(0).at(0).toInt(), 7);
    const TarnVArray answers = spy.at(0).at(1).value<TarnVArray>();
    QCOMPARE(answers.size(), 3);
    QCOMPARE(answers.at(0).toString(), QStringLiteral("[D01:POSITION:100]"));
    QVERIFY(!answers.at(1).isValid());
    QCOMPARE(answers.at(2).toString(), QStringLiteral("[D03:POSITION:120]"));
    QCOMPARE(sim.requestTexts(), (QStringList{"[D01:STATUS]", "[D03:STATUS]"}));
    line.transceiver.requestInterruption();
    line.transceiver.quit();
    QVERIFY(line.transceiver.wait(30000));
}

void TestDe485Serial::bytesAfterAnAnswer_data()
{
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("expected");
    // Noise that ends in "]" is no answer: it must not take the place of the one that came.
    QTest::newRow("noise ending in ]") << QByteArray("~#]") << "[D01:POSITION:100]";
    QTest::newRow("a lone ]") << QByteArray("]") << "[D01:POSITION:100]";
    QTest::newRow("noise without an end") << QByteArray("~#") << "[D01:POSITION:100]";
    // A further complete answer does.
    QTest::newRow("a further answer") << QByteArray("[D01:POSITION:105]") << "[D01:POSITION:105]";
    QTest::newRow("noise, then a further answer") << QByteArray("~][D01:POSITION:105]") << "[D01:POSITION:105]";
}

void TestDe485Serial::bytesAfterAnAnswer()
{
    QFETCH(QByteArray, after);
    QFETCH(QString, expected);
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 2);
    sim.script({desim::Action{desim::Action::Append, 0, after}});
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    line.send(1, 600, TarnVArray{"[D01:STATUS]", "[D02:STATUS]"});
    QVERIFY(spy.wait(30000));
    const TarnVArray answers = spy.at(0).at(1).value<TarnVArray>();
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.at(0).toString(), expected);
    QCOMPARE(answers.at(1).toString(), QStringLiteral("[D02:POSITION:110]"));
}

// Line noise that comes before the answer is no answer, whether or not it ends in "]", and does
// not end the wait: taken so, the zone's answer came after its wait and was lost (at discovery the
// zone was then missing for the whole load).
void TestDe485Serial::noiseBeforeTheAnswer_data()
{
    QTest::addColumn<QByteArray>("noise");
    QTest::addColumn<int>("answerAfterMs");
    QTest::newRow("noise ending in ], the answer later") << QByteArray("~#]") << 200;
    QTest::newRow("a lone ], the answer later") << QByteArray("]") << 200;
    QTest::newRow("noise without an end, the answer later") << QByteArray("#?") << 200;
    QTest::newRow("noise ending in ], the answer with it") << QByteArray("~#]") << 0;
    // Bytes beyond ASCII and NULs, as a line with the wrong baud rate or a loose wire gives them.
    QTest::newRow("8-bit bytes and NULs ending in ], the answer later") << QByteArray("\xff\x00\x80\x00]", 5)
                                                                        << 200;
    QTest::newRow("more noise than an answer holds, the answer with it") << QByteArray(3000, '\xfe') << 0;
}

void TestDe485Serial::noiseBeforeTheAnswer()
{
    QFETCH(QByteArray, noise);
    QFETCH(int, answerAfterMs);
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 2);
    sim.script({desim::Action{desim::Action::Noise, answerAfterMs, noise}});
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    line.send(1, 600, TarnVArray{"[D01:STATUS]", "[D02:STATUS]"});
    QVERIFY(spy.wait(30000));
    QCOMPARE(toStrings(spy.at(0).at(1).value<TarnVArray>()),
             (QStringList{"[D01:POSITION:100]", "[D02:POSITION:110]"}));
}

// Frames nobody answers follow each other after the answer wait and the pause before a write:
// 0.6 s, which discovery spends on nearly every one of its 99 addresses.
void TestDe485Serial::silentFramesAreSpacedByPauseAndWait()
{
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    const TarnVArray frames{"[D10:STATUS]", "[D11:STATUS]", "[D12:STATUS]", "[D13:STATUS]", "[D14:STATUS]"};
    const qint64 frameMs = de485::FramePauseMs + de485::AnswerWaitMs;
    QElapsedTimer clock;
    clock.start();
    line.send(1, 0, frames);
    QVERIFY(spy.wait(30000));
    // Never shorter: the whole exchange lies within what the test measured.
    const qint64 total = clock.elapsed();
    QVERIFY2(total >= frames.size() * frameMs, qPrintable(QString::number(total)));
    const QList<desim::LoggedRequest> requests = sim.requests();
    QCOMPARE(requests.size(), frames.size());
    QStringList shown;
    qint64 smallest = std::numeric_limits<qint64>::max();
    for (int i = 1; i < requests.size(); ++i) {
        const qint64 gap = requests.at(i).atMs - requests.at(i - 1).atMs;
        smallest = std::min(smallest, gap);
        shown << QString::number(gap);
    }
    // Not much longer either: a late wake-up of either side stretches or shrinks one gap, the
    // smallest shows what the wait itself takes.
    QVERIFY2(smallest < frameMs + 30, qPrintable(shown.join(' ')));
    line.transceiver.requestInterruption();
    line.transceiver.quit();
    QVERIFY(line.transceiver.wait(30000));
}

// An answer that comes after its wait has ended belongs to no later frame. Read there, it put
// every later answer one frame behind, for good: the last zone's answer waited on the line for
// the first frame of the next list, and no zone was read as itself again.
// Two links on one line would each take the other's answers and send their own setpoints: the
// line is one link's, and a second one gets no port, its settings leaving the line as it is.
void TestDe485Serial::secondLinkOnTheSameLineGetsNoPort_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("same name") << false;
    QTest::newRow("through a symbolic link") << true;
}

void TestDe485Serial::secondLinkOnTheSameLineGetsNoPort()
{
    QFETCH(bool, throughLink);
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 2);
    TransceiverOnLine first(sim);
    QVERIFY(first.open());
    QCOMPARE(sim.lineBaudRate(), 9600);

    QTemporaryDir dir;
    QString name = sim.slavePath();
    if (throughLink) {
        name = dir.filePath(QStringLiteral("line"));
        QVERIFY(QFile::link(sim.slavePath(), name));
    }
    TransCeiver second(name, TransCeiver::ParsePortSettings(QStringLiteral("19200,n,8,2")));
    EndsWithTest end{second};
    QSignalSpy secondAnswers(&second, &TransCeiver::SignalSendInputs);
    second.start();
    // Its thread answers a list only once it has tried its port.
    QMetaObject::invokeMethod(&second, "SlotSendOutputs", Qt::QueuedConnection, Q_ARG(int, 1), Q_ARG(int, 600),
                              Q_ARG(tarl::TarnVArray, TarnVArray{"[D02:STATUS]"}));
    QVERIFY(secondAnswers.wait(30000));
    QVERIFY(!second.isPortOpen());
    QVERIFY(!secondAnswers.at(0).at(1).value<TarnVArray>().at(0).isValid());
    QCOMPARE(sim.lineBaudRate(), 9600);

    first.send(1, 600, TarnVArray{"[D01:STATUS]", "[D02:STATUS]"});
    QVERIFY(first.answers.wait(30000));
    const TarnVArray answers = first.answers.at(0).at(1).value<TarnVArray>();
    QCOMPARE(answers.at(0).toString(), QStringLiteral("[D01:POSITION:100]"));
    QCOMPARE(answers.at(1).toString(), QStringLiteral("[D02:POSITION:110]"));
    QCOMPARE(sim.requestTexts(), (QStringList{"[D01:STATUS]", "[D02:STATUS]"}));
}

void TestDe485Serial::lateAnswerIsNotTakenForLaterFrames()
{
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 4);
    // Answers take the time a line takes: a stale answer is read long before the next one is in.
    sim.setBaudRate(9600);
    // Zone 1 answers long after its wait, when its list is over.
    sim.script({desim::Action{desim::Action::Late, 2 * de485::AnswerWaitMs, {}}});
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    line.send(1, 600, TarnVArray{"[D01:STATUS]"});
    QVERIFY(spy.wait(30000));
    QVERIFY(!spy.at(0).at(1).value<TarnVArray>().at(0).isValid());
    // The late answer is on the line before the next list begins.
    QTRY_VERIFY_WITH_TIMEOUT(sim.bytesOut() > 0, 30000);
    line.send(1, 600, TarnVArray{"[D01:STATUS]", "[D02:STATUS]", "[D03:STATUS]", "[D04:STATUS]"});
    QVERIFY(spy.wait(30000));
    QCOMPARE(toStrings(spy.at(1).at(1).value<TarnVArray>()),
             (QStringList{"[D01:POSITION:100]", "[D02:POSITION:110]", "[D03:POSITION:120]", "[D04:POSITION:130]"}));
}

// A line that keeps sending bytes without an end never completes an answer: the wait for it
// ends all the same, and the next frame is sent and answered.
void TestDe485Serial::lineThatKeepsSendingEndsItsWait_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("answeredInTheSameList");
    QTest::newRow("a byte every millisecond") << 1 << QByteArray("x") << true;
    // Faster than the link can read: the bytes on the line before the next frame are never all
    // read, yet that frame must go out and the list end. Its answer comes behind whatever of the
    // flood is still on its way, and may come after its wait.
    QTest::newRow("a flood") << 0 << QByteArray(4096, 'x') << false;
}

void TestDe485Serial::lineThatKeepsSendingEndsItsWait()
{
    QFETCH(int, gapMs);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, answeredInTheSameList);
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 2);
    sim.script({desim::Action{desim::Action::Babble, gapMs, bytes}});
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    line.send(1, 600, TarnVArray{"[D01:STATUS]", "[D02:STATUS]"});
    QVERIFY(spy.wait(4 * de485::AnswerLimitMs));
    const TarnVArray answers = spy.at(0).at(1).value<TarnVArray>();
    QCOMPARE(answers.size(), 2);
    QVERIFY(!answers.at(0).isValid());
    QCOMPARE(sim.requestTexts(), (QStringList{"[D01:STATUS]", "[D02:STATUS]"}));
    if (answeredInTheSameList)
        QCOMPARE(answers.at(1).toString(), QStringLiteral("[D02:POSITION:110]"));
}

// The line goes away under an open port (the adapter pulled out): every list still comes back,
// unanswered, within its waits; nothing from before stands in for an answer, and the thread
// still stops when asked.
void TestDe485Serial::lineThatGoesAwayEndsItsLists()
{
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 2);
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    line.send(1, 600, TarnVArray{"[D01:STATUS]"});
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.at(0).at(1).value<TarnVArray>().value(0).toString(), QStringLiteral("[D01:POSITION:100]"));

    sim.hangUp();
    for (int list = 1; list <= 2; ++list) {
        line.send(1, 600, TarnVArray{"[D01:STATUS]", "[D02:STATUS]"});
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), list + 1, 30000);
        const TarnVArray answers = spy.at(list).at(1).value<TarnVArray>();
        QCOMPARE(answers.size(), 2);
        QVERIFY(!answers.at(0).isValid() && !answers.at(1).isValid());
    }
    line.transceiver.requestInterruption();
    line.transceiver.quit();
    QElapsedTimer stopping;
    stopping.start();
    QVERIFY(line.transceiver.wait(30000));
    QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
}

void TestDe485Serial::answerStoppedHalfWay_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("in the position") << QByteArray("[D01:POSITION:1");
    QTest::newRow("in the zone") << QByteArray("[D0");
    QTest::newRow("after the opening") << QByteArray("[");
}

// An actuator that stops in the middle of its answer gave none: the list goes on after the
// wait, and the piece is not joined with the next answer into one that names a zone.
void TestDe485Serial::answerStoppedHalfWay()
{
    QFETCH(QByteArray, bytes);
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 2);
    sim.script({desim::Action{desim::Action::JunkNoEnd, 0, bytes}});
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    line.send(1, 600, TarnVArray{"[D01:STATUS]", "[D02:STATUS]"});
    QVERIFY(spy.wait(30000));
    const TarnVArray answers = spy.at(0).at(1).value<TarnVArray>();
    QCOMPARE(answers.size(), 2);
    QVERIFY(!answers.at(0).isValid());
    QCOMPARE(answers.at(1).toString(), QStringLiteral("[D02:POSITION:110]"));
    QCOMPARE(toList(DESerialCodex::ParseFeedbacks(answers)), (QVariantList{QVariant(), 110}));
}

// A port that takes no more bytes (its other side reads nothing, like a line held by flow
// control): a frame waits for room on it, and asking the thread to stop ends that wait at once,
// not after the port's whole write limit.
void TestDe485Serial::portThatTakesNoBytesLetsTheThreadStop()
{
    if (!tarl::test::threadCallsVisible())
        QSKIP("this kernel does not show what a thread waits in");
    tarl::test::FullTerminal line;
    QVERIFY(line.fill());
    const QString slavePath = line.path;

    TransCeiver transceiver(slavePath, TransCeiver::ParsePortSettings(QStringLiteral("9600,e,8,1")));
    EndsWithTest end{transceiver};
    QSignalSpy answers(&transceiver, &TransCeiver::SignalSendInputs);
    transceiver.start();
    QVERIFY(QTest::qWaitFor([&] { return transceiver.isPortOpen(); }, 30000));
    long tid = 0;
    QMetaObject::invokeMethod(&transceiver, [&tid] { tid = tarl::test::currentThreadId(); },
                              Qt::BlockingQueuedConnection);
    QVERIFY(tid > 0);
    const TarnVArray frames{"[D01:STATUS]", "[D02:STATUS]"};
    QMetaObject::invokeMethod(&transceiver, "SlotSendOutputs", Qt::QueuedConnection, Q_ARG(int, 1), Q_ARG(int, 600),
                              Q_ARG(tarl::TarnVArray, frames));
    QTRY_VERIFY_WITH_TIMEOUT(tarl::test::waitingInPoll(tid), 30000);

    transceiver.requestInterruption();
    transceiver.quit();
    QElapsedTimer stopping;
    stopping.start();
    QVERIFY(transceiver.wait(30000));
    // Far below the 10 s a frame may wait for the port, however busy the machine.
    QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
    // The list came back unanswered.
    QCOMPARE(answers.size(), 1);
    const TarnVArray got = answers.at(0).at(1).value<TarnVArray>();
    QCOMPARE(got.size(), 2);
    QVERIFY(!got.at(0).isValid() && !got.at(1).isValid());
}

void TestDe485Serial::drivesActuatorsOnPseudoTerminal()
{
    tarl::test::MessageCapture trace("tarn.de485");
    PlatformHarness harness;
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 4, 1000);
    sim.setTwoFieldStatus(true);
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485.db");
    auto load = [&] { return loadSerialLink(harness, db); };
    harness.unload(load());
    {
        StoredSettings s(db);
        QCOMPARE(s.last(QStringLiteral(".Link.Settings")), QVariantList{"9600,e,8,1"});
        QVERIFY(s.store(QStringLiteral(".Link.Device"), {sim.slavePath()}, QStringLiteral("QString")));
        QVERIFY(s.store(QStringLiteral(".Link.Settings"), {QStringLiteral("19200,n,8,2")}, QStringLiteral("QString")));
    }
    const tarl::PLUGINID id = load();
    QTRY_COMPARE_WITH_TIMEOUT(sim.lineBaudRate(), 19200, 30000);
    QCOMPARE(sim.lineStopBits(), 2);
    QCOMPARE(sim.lineParity(), 'n');

    // Discovery: 99 STATUS frames, then the lists of the four zones found.
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().filter(QStringLiteral(":VOLT:OFF]")).size() == 4, DiscoveryWaitMs);
    QStringList expected;
    for (int k = 1; k <= 99; ++k)
        expected << QStringLiteral("[D%1:STATUS]").arg(k, 2, 10, QLatin1Char('0'));
    for (const char* command : {"VERSION", "GETLIMITS", "VOLT:OFF"})
        for (int k = 1; k <= 4; ++k)
            expected << QStringLiteral("[D%1:%2]").arg(k, 2, 10, QLatin1Char('0')).arg(QLatin1String(command));
    QCOMPARE(sim.requestTexts().mid(0, expected.size()), expected);

    const QString p = QStringLiteral("de1");
    for (const char* name : {".System.NbrZones", ".Actuator.ZoneSelection", ".Actuator.StartCalibration",
                             ".Actuator.Feedbacks", ".Actuator.Setpoints", ".Actuator.ServiceModeLockout",
                             ".Actuator.Versions", ".Actuator.LowerEdges", ".Actuator.UpperEdges"})
        QVERIFY2(harness.waitForPublication(p + QLatin1String(name), 3000), name);
    QCOMPARE(valuesOf(harness, p + ".System.NbrZones").value(0).toInt(), 4);
    QCOMPARE(toList(valuesOf(harness, p + ".Actuator.Feedbacks")), (QVariantList{1000, 1010, 1020, 1030}));
    QCOMPARE(toList(valuesOf(harness, p + ".Actuator.Setpoints")), (QVariantList{1000, 1010, 1020, 1030}));
    QCOMPARE(toStrings(valuesOf(harness, p + ".Actuator.Versions")), (QStringList{"1.99", "1.99", "1.99", "1.99"}));
    QCOMPARE(valuesOf(harness, p + ".Actuator.LowerEdges").value(3).toInt(), 7);
    QCOMPARE(valuesOf(harness, p + ".Actuator.UpperEdges").value(3).toInt(), 93);

    // A setpoint written by another plug-in: steps of at most 1000 from the feedback; the
    // other zones get their own setpoint again while one moves.
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().filter(QStringLiteral(":STATUS]")).size() >= 99 + 4, 30000);
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {3500}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().filter(QStringLiteral("[D01:SET POINT")).size() >= 3, 30000);
    QCOMPARE(sim.requestTexts().filter(QStringLiteral("[D01:SET POINT")),
             (QStringList{"[D01:SET POINT:2000]", "[D01:SET POINT:3000]", "[D01:SET POINT:3500]"}));
    QVERIFY(sim.requestTexts().contains(QStringLiteral("[D02:SET POINT:1010]")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Feedbacks").value(0).toInt(), 3500, 30000);

    // Lockout: the zone gets no frame at all.
    QVERIFY(harness.requestUpdate(p + ".Actuator.ServiceModeLockout", {true}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.ServiceModeLockout").value(1).toBool(), 30000);
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {500, 2000}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().contains(QStringLiteral("[D01:SET POINT:2500]")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().contains(QStringLiteral("[D01:SET POINT:1500]")), 30000);
    QVERIFY(sim.requestTexts().filter(QStringLiteral("[D02:SET POINT")).isEmpty());
    QCOMPARE(sim.actuator(2)->position, 1010);

    // Not a number written as a setpoint (Qt reads it as the int 0): refused and the setpoint in
    // force shown again; while another zone moves the zone is only sent that setpoint.
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Feedbacks").value(0).toInt(), 500, 30000);
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {std::numeric_limits<double>::quiet_NaN()}, 2));
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {1530}, 3));
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().contains(QStringLiteral("[D04:SET POINT:1530]")), 30000);
    for (const QString& frame : sim.requestTexts().filter(QStringLiteral("[D03:SET POINT")))
        QCOMPARE(frame, QStringLiteral("[D03:SET POINT:1020]"));
    QCOMPARE(sim.actuator(3)->position, 1020);
    QCOMPARE(valuesOf(harness, p + ".Actuator.Setpoints").value(2).toString(), QStringLiteral("1020"));

    // Three polls of the four zones: what was requested before has been taken.
    auto threePolls = [&] {
        QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().filter(QStringLiteral(":STATUS]")).size() >= 12, 30000);
    };
    auto isBool = [&](const char* name, int k, bool wanted) {
        const QVariant v = valuesOf(harness, p + name).value(k);
        return v.userType() == QMetaType::Bool && v.toBool() == wanted;
    };
    // NaN written as a lockout (Qt reads it as false) leaves zone 2 locked: still no frame for
    // its setpoint of 2000, and the lockout is shown again.
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.ServiceModeLockout", {std::numeric_limits<double>::quiet_NaN()}, 1));
    threePolls();
    QCOMPARE(sim.requestTexts().filter(QStringLiteral("[D02:SET POINT")), QStringList());
    QVERIFY(isBool(".Actuator.ServiceModeLockout", 1, true));
    // So does a text that is no switch (Qt reads an empty text as false).
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.ServiceModeLockout", {QString()}, 1));
    threePolls();
    QCOMPARE(sim.requestTexts().filter(QStringLiteral("[D02:SET POINT")), QStringList());
    QVERIFY(isBool(".Actuator.ServiceModeLockout", 1, true));
    // Texts holding what reads as a place holder are refused alike, and the trace lines show
    // them as they came, with the zone they were written to.
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.ServiceModeLockout", {QStringLiteral("on%2")}, 1));
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {QStringLiteral("x%2")}, 2));
    threePolls();
    QVERIFY(isBool(".Actuator.ServiceModeLockout", 1, true));
    QCOMPARE(valuesOf(harness, p + ".Actuator.Setpoints").value(2).toString(), QStringLiteral("1020"));
    QVERIFY2(!trace.containing(QStringLiteral("service mode lockout \"on%2\" of zone 2 refused")).isEmpty(),
             qPrintable(trace.containing(QStringLiteral("refused")).join('\n')));
    QVERIFY2(!trace.containing(QStringLiteral("setpoint x%2 of zone 3 refused")).isEmpty(),
             qPrintable(trace.containing(QStringLiteral("refused")).join('\n')));
    // A zone selection beyond int names no zone (cut to int it would be zone 3), and an infinite
    // start flag (true to Qt) starts nothing; the flag is reset either way.
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.ZoneSelection", {4294967299.0}, 0));
    QVERIFY(harness.requestUpdate(p + ".Actuator.StartCalibration", {true}, 0));
    threePolls();
    QVERIFY(isBool(".Actuator.StartCalibration", 0, false));
    QCOMPARE(sim.requestTexts().filter(QStringLiteral("EDGE")), QStringList());
    // Nor does a fraction (rounded it would be zone 3).
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.ZoneSelection", {2.7}, 0));
    QVERIFY(harness.requestUpdate(p + ".Actuator.StartCalibration", {true}, 0));
    threePolls();
    QVERIFY(isBool(".Actuator.StartCalibration", 0, false));
    QCOMPARE(sim.requestTexts().filter(QStringLiteral("EDGE")), QStringList());
    // Nor does a switch (true reads as zone 1 to Qt).
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".Actuator.ZoneSelection", {true}, 0));
    QVERIFY(harness.requestUpdate(p + ".Actuator.StartCalibration", {true}, 0));
    threePolls();
    QVERIFY(isBool(".Actuator.StartCalibration", 0, false));
    QCOMPARE(sim.requestTexts().filter(QStringLiteral("EDGE")), QStringList());
    for (const QVariant& notASwitch : {QVariant(std::numeric_limits<double>::infinity()), QVariant(QStringLiteral("off"))}) {
        sim.clearLog();
        QVERIFY(harness.requestUpdate(p + ".Actuator.ZoneSelection", {3}, 0));
        QVERIFY(harness.requestUpdate(p + ".Actuator.StartCalibration", {notASwitch}, 0));
        threePolls();
        QVERIFY(isBool(".Actuator.StartCalibration", 0, false));
        QCOMPARE(sim.requestTexts().filter(QStringLiteral("EDGE")), QStringList());
    }

    // Edge calibration of zone 3; the request is reset.
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {500, 1010}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Feedbacks").value(0).toInt(), 500, 30000);
    QVERIFY(harness.requestUpdate(p + ".Actuator.ZoneSelection", {3}, 0));
    QVERIFY(harness.requestUpdate(p + ".Actuator.StartCalibration", {true}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().contains(QStringLiteral("[D03:EDGE]")), 30000);
    QCOMPARE(sim.requestTexts().filter(QStringLiteral("EDGE")).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!valuesOf(harness, p + ".Actuator.StartCalibration").value(0).toBool(), 30000);

    // A display mode that is no switch changes nothing: Qt reads "off" and NaN as true. The
    // setting shows (and keeps for the next load) the mode in force again.
    for (const QVariant& notASwitch : {QVariant(QStringLiteral("off")), QVariant(std::numeric_limits<double>::quiet_NaN())}) {
        sim.clearLog();
        QVERIFY(harness.requestUpdate(p + ".System.DisplayInVolts", {notASwitch}, 0));
        threePolls();
        QCOMPARE(sim.requestTexts().filter(QStringLiteral(":VOLT:")), QStringList());
        QVERIFY2(isBool(".System.DisplayInVolts", 0, false),
                 qPrintable(valuesOf(harness, p + ".System.DisplayInVolts").value(0).toString()));
    }

    // The display changes to volts on every zone.
    QVERIFY(harness.requestUpdate(p + ".System.DisplayInVolts", {true}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(sim.requestTexts().filter(QStringLiteral(":VOLT:ON]")).size(), 4, 30000);
    // An empty display mode (a source that has had no value yet) Qt reads as false: volts stay,
    // and the setting shows them again.
    sim.clearLog();
    QVERIFY(harness.requestUpdate(p + ".System.DisplayInVolts", {QVariant(QVariant::Bool)}, 0));
    threePolls();
    QCOMPARE(sim.requestTexts().filter(QStringLiteral(":VOLT:")), QStringList());
    QVERIFY2(isBool(".System.DisplayInVolts", 0, true),
             qPrintable(valuesOf(harness, p + ".System.DisplayInVolts").value(0).toString()));

    // Unloading while a list is on the line ends promptly.
    QElapsedTimer clock;
    clock.start();
    harness.unload(id);
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
}

// A device handed over as a file URL (a desktop's copy of its path) is that device, not a name
// looked for under /dev that never opens.
void TestDe485Serial::deviceGivenAsFileUrl_data()
{
    QTest::addColumn<QString>("urlPrefix");
    QTest::newRow("no host") << "file://";
    QTest::newRow("localhost") << "file://localhost";
    QTest::newRow("upper case scheme") << "FILE://";
}

void TestDe485Serial::deviceGivenAsFileUrl()
{
    QFETCH(QString, urlPrefix);
    PlatformHarness harness;
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 1);
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485.db");
    auto load = [&] { return loadSerialLink(harness, db); };
    harness.unload(load());
    {
        StoredSettings s(db);
        QVERIFY(s.store(QStringLiteral(".Link.Device"), {urlPrefix + sim.slavePath()}, QStringLiteral("QString")));
        QVERIFY(s.store(QStringLiteral(".Link.Settings"), {QStringLiteral("19200,n,8,2")}, QStringLiteral("QString")));
    }
    const tarl::PLUGINID id = load();
    QTRY_COMPARE_WITH_TIMEOUT(sim.lineBaudRate(), 19200, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestTexts().contains(QStringLiteral("[D01:STATUS]")), 30000);
    harness.unload(id);
}

void TestDe485Serial::fileThatIsNoLineIsNotOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("regular file") << "file";
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to a named pipe") << "link";
    QTest::newRow("folder") << "folder";
}

// A device setting that names some other file is refused before the file is opened: opening
// alone acts on some (a named pipe's writer is let through).
void TestDe485Serial::fileThatIsNoLineIsNotOpened()
{
    QFETCH(QString, kind);
    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485.db");
    const QString target = harness.tempPath() + QStringLiteral("/line");
    QString device = target;
    if (kind == QLatin1String("file")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("[D01:POSITION:1]") > 0);
    }
    else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    }
    else {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    }
    if (kind == QLatin1String("link")) {
        device = harness.tempPath() + QStringLiteral("/line-link");
        QVERIFY(QFile::link(target, device));
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(target).constData(), IN_OPEN) >= 0);
    QVERIFY(replaceStoredSetting(db, QStringLiteral(".Link.Device"), {device}, QStringLiteral("QString")));

    tarl::test::MessageCapture trace("tarn.de485");
    const tarl::PLUGINID id = loadSerialLink(harness, db);
    const QString said = QStringLiteral("link device %1 not opened").arg(device);
    // Whichever comes first: the refusal, or the file opened.
    bool opened = false;
    char events[4096];
    QTRY_VERIFY2_WITH_TIMEOUT((opened = opened || ::read(watch, events, sizeof events) > 0) ||
                                  !trace.containing(said).isEmpty(),
                              qPrintable(trace.containing(QStringLiteral("device")).join('\n')), 30000);
    opened = opened || ::read(watch, events, sizeof events) > 0;
    ::close(watch);
    QVERIFY2(!opened, "the file was opened");
    harness.unload(id);
}

void TestDe485Serial::deviceThatNamesNothing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

// A device setting that an installer cleared names no line: the link says so and opens none. Taken
// for the default "com1" it would drive whatever line answers there, with nothing to tell that the
// setting was empty.
void TestDe485Serial::deviceThatNamesNothing()
{
    QFETCH(QString, stored);
    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485.db");
    QVERIFY(replaceStoredSetting(db, QStringLiteral(".Link.Device"), {stored}, QStringLiteral("QString")));
    tarl::test::MessageCapture trace("tarn.de485");
    const tarl::PLUGINID id = loadSerialLink(harness, db);
    QTRY_VERIFY_WITH_TIMEOUT(!trace.containing(QStringLiteral("names no line")).isEmpty(), 30000);
    QCOMPARE(trace.containing(QStringLiteral("com1")), QStringList());
    QCOMPARE(trace.containing(QStringLiteral("not opened")), QStringList());
    QCOMPARE(valuesOf(harness, QStringLiteral("de1.Link.Device")).value(0).toString(), stored);
    harness.unload(id);
}

void TestDe485Serial::statusAnswers_data()
{
    QTest::addColumn<QVariantList>("later");
    QTest::addColumn<QVariant>("setpoint");
    QTest::addColumn<QVariantList>("feedbacks");
    QTest::addColumn<QStringList>("frames");
    const QVariant none;
    // Zone 3's setpoint differs from its position, so every later poll moves it.
    QTest::newRow("all answer") << QVariantList{"[D01:POSITION:1100]", "[D02:POSITION:1010]", "[D03:POSITION:1020]", "[D04:POSITION:1030]"}
                                << QVariant(3000) << QVariantList{1100, 1010, 1020, 1030}
                                << QStringList{"[D01:SET POINT:1000]", "[D02:SET POINT:1010]", "[D03:SET POINT:2020]", "[D04:SET POINT:1030]"};
    QTest::newRow("line noise for a position") << QVariantList{"[D01:POSITION:1100]", "[D02:POSITION:1O10]", "[D03:POSITION:1020]", none}
                                               << QVariant(3000) << QVariantList{1100, 1010, 1020, 1030}
                                               << QStringList{"[D01:SET POINT:1000]", "", "[D03:SET POINT:2020]", ""};
    QTest::newRow("garbage") << QVariantList{"[D01:POSITION:1100]", "#?x!", "[D03:POSITION:1020]", none}
                             << QVariant(3000) << QVariantList{1100, 1010, 1020, 1030}
                             << QStringList{"[D01:SET POINT:1000]", "", "[D03:SET POINT:2020]", ""};
    QTest::newRow("refusal") << QVariantList{"[D01:POSITION:1100]", "[D02:NAK]", "[D03:POSITION:1020]", none}
                             << QVariant(3000) << QVariantList{1100, 1010, 1020, 1030}
                             << QStringList{"[D01:SET POINT:1000]", "", "[D03:SET POINT:2020]", ""};
    QTest::newRow("cut short") << QVariantList{"[D01:POSITION:1100]", "[D02:POSITION:5", "[D03:POSITION:1020]", none}
                               << QVariant(3000) << QVariantList{1100, 1010, 1020, 1030}
                               << QStringList{"[D01:SET POINT:1000]", "", "[D03:SET POINT:2020]", ""};
    // Zone 1 answered after its wait: its answer is read in zone 2's place, and zone 2's is lost.
    QTest::newRow("a late answer") << QVariantList{none, "[D01:POSITION:1100]", "[D03:POSITION:1020]", "[D04:POSITION:1030]"}
                                   << QVariant(3000) << QVariantList{1100, 1010, 1020, 1030}
                                   << QStringList{"[D01:SET POINT:1000]", "", "[D03:SET POINT:2020]", "[D04:SET POINT:1030]"};
    // The step toward the setpoint is bounded whatever the distance; it never turns round.
    const int largest = std::numeric_limits<int>::max();
    const int smallest = std::numeric_limits<int>::min();
    QTest::newRow("largest setpoint, position below 0") << QVariantList{none, none, "[D03:POSITION:-5]", none}
                                                        << QVariant(largest) << QVariantList{1000, 1010, -5, 1030}
                                                        << QStringList{"", "", "[D03:SET POINT:995]", ""};
    QTest::newRow("smallest setpoint, position above 0") << QVariantList{none, none, "[D03:POSITION:5]", none}
                                                         << QVariant(smallest) << QVariantList{1000, 1010, 5, 1030}
                                                         << QStringList{"", "", "[D03:SET POINT:-995]", ""};
    // -1 is the value of a zone that gets no frame: a step toward the setpoint that would land
    // on it stops one short, and a zone whose setpoint is -1 comes to rest next to it, so
    // calibration and the display mode are not held back for good.
    QTest::newRow("step down onto -1") << QVariantList{none, none, "[D03:POSITION:999]", none}
                                       << QVariant(-500) << QVariantList{1000, 1010, 999, 1030}
                                       << QStringList{"", "", "[D03:SET POINT:000]", ""};
    QTest::newRow("step up onto -1") << QVariantList{none, none, "[D03:POSITION:-1001]", none}
                                     << QVariant(-1) << QVariantList{1000, 1010, -1001, 1030}
                                     << QStringList{"", "", "[D03:SET POINT:-02]", ""};
    QTest::newRow("setpoint -1") << QVariantList{none, none, "[D03:POSITION:0]", none}
                                 << QVariant(-1) << QVariantList{1000, 1010, 0, 1030} << QStringList{};
    // Beyond int a setpoint names no position (Qt would keep its low bits, here 3000): it is
    // refused as a setpoint that is no number is, and the setpoint in force, the position found
    // at discovery, stays.
    QTest::newRow("setpoint beyond int") << QVariantList{none, none, "[D03:POSITION:1500]", "[D04:POSITION:1030]"}
                                         << QVariant(4294970296.0) << QVariantList{1000, 1010, 1500, 1030}
                                         << QStringList{"", "", "[D03:SET POINT:1020]", "[D04:SET POINT:1030]"};
    // An empty number (a source that has had no value yet) Qt reads as 0: the zone would be
    // driven toward 0. It is refused as well.
    QTest::newRow("empty setpoint") << QVariantList{none, none, "[D03:POSITION:1500]", "[D04:POSITION:1030]"}
                                    << QVariant(QVariant::Int) << QVariantList{1000, 1010, 1500, 1030}
                                    << QStringList{"", "", "[D03:SET POINT:1020]", "[D04:SET POINT:1030]"};
    // A switch (a check box bound to the setpoints) is no position: Qt reads true as 1, and the
    // zone would be driven to its end.
    QTest::newRow("switch for a setpoint") << QVariantList{none, none, "[D03:POSITION:1500]", "[D04:POSITION:1030]"}
                                           << QVariant(true) << QVariantList{1000, 1010, 1500, 1030}
                                           << QStringList{"", "", "[D03:SET POINT:1020]", "[D04:SET POINT:1030]"};
}

// An answer is a zone's answer when it names the zone and carries its position. Anything else on
// the line (noise, a refusal, a piece, another zone's late answer) leaves the zone's feedback as it
// was and sends it no setpoint: a position read as 0 would drive it up to 1000 units the wrong way.
// The zones found at discovery are those that answered so, not the places a late answer fell on.
void TestDe485Serial::statusAnswers()
{
    QFETCH(QVariantList, later);
    QFETCH(QVariant, setpoint);
    QFETCH(QVariantList, feedbacks);
    QFETCH(QStringList, frames);
    PlatformHarness harness;
    HandedAnswers line(harness);

    // Discovery: zone 4 answered late, in the place of zone 5.
    QVariantList discovery{"[D01:POSITION:1000]", "[D02:POSITION:1010]", "[D03:POSITION:1020]", QVariant(),
                           "[D04:POSITION:1030]"};
    line.discover(discovery);
    const QString p = QStringLiteral("de1");
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 5000));
    QCOMPARE(valuesOf(harness, p + ".System.NbrZones").value(0).toInt(), 4);
    QCOMPARE(toList(valuesOf(harness, p + ".Actuator.Feedbacks")), (QVariantList{1000, 1010, 1020, 1030}));
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {setpoint}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Setpoints").value(2), setpoint, 30000);

    line.answer(1, later);
    QCOMPARE(toList(valuesOf(harness, p + ".Actuator.Feedbacks")), feedbacks);
    QCOMPARE(line.sent.size(), frames.isEmpty() ? 0 : 1);
    if (!frames.isEmpty())
        QCOMPARE(toStrings(line.sent.at(0)), frames);
    harness.unload(line.id);
}

// The answer publications stand for the zones found, the settings for one value each: a
// requested change that starts past them names no actuator or setting and is refused, one that
// runs past the last zone is taken for the zones it names; none grows a publication that windows
// show element by element (and a setting would be stored so).
void TestDe485Serial::changesPastTheZones()
{
    PlatformHarness harness;
    HandedAnswers line(harness);
    QVariantList discovery{"[D01:POSITION:1000]", "[D02:POSITION:1010]", "[D03:POSITION:1020]"};
    line.discover(discovery);
    const QString p = QStringLiteral("de1");
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 5000));

    const struct {
        const char* relative;
        TarnVArray values;
        int index;
    } writes[] = {{".Actuator.Setpoints", {1500}, 3},
                  {".Actuator.Setpoints", {1500}, 100},
                  {".Actuator.Setpoints", {1500}, -1},
                  {".Actuator.ServiceModeLockout", {true}, 3},
                  {".Actuator.Feedbacks", {5}, 3},
                  {".Actuator.Versions", {QStringLiteral("x")}, 3},
                  {".Actuator.LowerEdges", {1}, 3},
                  {".Actuator.UpperEdges", {1}, 3},
                  {".System.NbrZones", {7}, 1},
                  {".Actuator.ZoneSelection", {2}, 1},
                  {".Actuator.StartCalibration", {true}, 1},
                  {".System.DisplayInVolts", {true}, 1},
                  {".Link.Device", {missingDeviceBeside(harness.tempPath() + QStringLiteral("/de1.de485.db"))}, 1},
                  // Runs past zone 3: zone 3 takes 1700, 1800 and 1900 go nowhere.
                  {".Actuator.Setpoints", {1700, 1800, 1900}, 2}};
    for (const auto& w : writes)
        QVERIFY2(harness.requestUpdate(p + QLatin1String(w.relative), w.values, w.index), w.relative);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Setpoints").value(2).toInt(), 1700, 30000);
    for (const char* perZone : {".Actuator.Setpoints", ".Actuator.ServiceModeLockout", ".Actuator.Feedbacks",
                                ".Actuator.Versions", ".Actuator.LowerEdges", ".Actuator.UpperEdges"})
        QCOMPARE(valuesOf(harness, p + QLatin1String(perZone)).size(), 3);
    for (const char* single : {".System.NbrZones", ".Actuator.ZoneSelection", ".Actuator.StartCalibration",
                               ".System.DisplayInVolts", ".Link.Device"})
        QCOMPARE(valuesOf(harness, p + QLatin1String(single)).size(), 1);
    QCOMPARE(toList(valuesOf(harness, p + ".Actuator.Setpoints")), (QVariantList{1000, 1010, 1700}));
    QCOMPARE(valuesOf(harness, p + ".Actuator.StartCalibration").value(0).toBool(), false);

    // The next poll moves zone 3 alone, to the setpoint it took.
    line.answer(1, {"[D01:POSITION:1000]", "[D02:POSITION:1010]", "[D03:POSITION:1020]"});
    QCOMPARE(line.sent.size(), 1);
    QCOMPARE(toStrings(line.sent.at(0)), (QStringList{"[D01:SET POINT:1000]", "[D02:SET POINT:1010]", "[D03:SET POINT:1700]"}));
    harness.unload(line.id);
}

// What the actuators told is the link's to write: a value written from outside into their number,
// a feedback, a version or an edge is refused, and the value read from the line stands. The
// operator's inputs still take their changes: a setpoint written after it is taken.
void TestDe485Serial::actuatorReadingsRefuseOutsideWrites_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("written");
    QTest::newRow("number of zones") << ".System.NbrZones" << 0 << QVariant(7);
    QTest::newRow("feedback") << ".Actuator.Feedbacks" << 1 << QVariant(5);
    QTest::newRow("version") << ".Actuator.Versions" << 2 << QVariant(QStringLiteral("9.99"));
    QTest::newRow("lower edge") << ".Actuator.LowerEdges" << 0 << QVariant(1);
    QTest::newRow("upper edge") << ".Actuator.UpperEdges" << 2 << QVariant(1);
}

void TestDe485Serial::actuatorReadingsRefuseOutsideWrites()
{
    QFETCH(QString, relative);
    QFETCH(int, index);
    QFETCH(QVariant, written);
    PlatformHarness harness;
    HandedAnswers line(harness);
    line.discover({"[D01:POSITION:1000]", "[D02:POSITION:1010]", "[D03:POSITION:1020]"});
    const QString p = QStringLiteral("de1");
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 30000));
    const QString name = p + relative;
    const QVariantList before = toList(valuesOf(harness, name));
    QCOMPARE(before.size(), relative == QLatin1String(".System.NbrZones") ? 1 : 3);

    QVERIFY(harness.requestUpdate(name, {written}, index));
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {1234}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Setpoints").value(0).toInt(), 1234, 30000);
    QCOMPARE(toList(valuesOf(harness, name)), before);

    // A zone silent at the next poll keeps the feedback it last gave, not one written in between.
    line.answer(1, {"[D01:POSITION:1000]", QVariant(), "[D03:POSITION:1020]"});
    QCOMPARE(valuesOf(harness, p + ".Actuator.Feedbacks").value(1).toInt(), 1010);
    harness.unload(line.id);
}

// A zone that gave no position at discovery starts without a setpoint. Later polls neither
// report it as refused nor publish the setpoints again each second; once one is written, the
// zone moves to it.
void TestDe485Serial::zoneSilentAtDiscoveryHasNoSetpointYet()
{
    PlatformHarness harness;
    tarl::test::MessageCapture trace("tarn.de485");
    HandedAnswers line(harness);
    QVariantList discovery{"[D01:POSITION:1000]", QVariant(), "[D03:POSITION:1020]"};
    line.discover(discovery);
    const QString p = QStringLiteral("de1");
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 5000));
    const QVariantList all{"[D01:POSITION:1000]", "[D02:POSITION:1010]", "[D03:POSITION:1020]"};
    for (int poll = 0; poll < 3; ++poll) {
        line.answer(1, all);
        QCOMPARE(line.sent.size(), 0);
    }
    QCOMPARE(trace.containing(QStringLiteral("refused")), QStringList());
    QVERIFY(!valuesOf(harness, p + ".Actuator.Setpoints").value(1).isValid());
    QCOMPARE(valuesOf(harness, p + ".Actuator.Feedbacks").value(1).toInt(), 1010);

    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {1300}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Setpoints").value(1).toInt(), 1300, 30000);
    line.answer(1, all);
    QCOMPARE(line.sent.size(), 1);
    QCOMPARE(toStrings(line.sent.at(0)), (QStringList{"[D01:SET POINT:1000]", "[D02:SET POINT:1300]", "[D03:SET POINT:1020]"}));
    harness.unload(line.id);
}

// An empty lockout (a source that has had no value yet) Qt reads as false: it would lift the
// lockout of a zone in service, and drive it. The lockout in force stays and is shown.
void TestDe485Serial::emptyLockoutKeepsTheZoneLocked()
{
    PlatformHarness harness;
    HandedAnswers line(harness);
    const QVariantList all{"[D01:POSITION:1000]", "[D02:POSITION:1010]", "[D03:POSITION:1020]"};
    line.discover(all);
    const QString p = QStringLiteral("de1");
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 5000));
    QVERIFY(harness.requestUpdate(p + ".Actuator.ServiceModeLockout", {true}, 1));
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {1500}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Setpoints").value(1).toInt(), 1500, 30000);
    QCOMPARE(valuesOf(harness, p + ".Actuator.ServiceModeLockout").value(1), QVariant(true));
    line.answer(1, all);
    QCOMPARE(line.sent.size(), 0);

    QVERIFY(harness.requestUpdate(p + ".Actuator.ServiceModeLockout", {QVariant(QVariant::Bool)}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.ServiceModeLockout").value(1).isNull(), 30000);
    line.answer(1, all);
    QCOMPARE(line.sent.size(), 0);
    QCOMPARE(valuesOf(harness, p + ".Actuator.ServiceModeLockout").value(1), QVariant(true));
    harness.unload(line.id);
}

void TestDe485Serial::lockoutOfAnotherType_data()
{
    QTest::addColumn<QVariant>("lockout");
    QTest::addColumn<bool>("locked");
    // A number is a switch as C reads it: any but 0 is on. Qt would round 0.4 to 0 and read it
    // as off.
    QTest::newRow("0.4") << QVariant(0.4) << true;
    QTest::newRow("-0.3") << QVariant(-0.3) << true;
    QTest::newRow("2") << QVariant(2) << true;
    QTest::newRow("0.0") << QVariant(0.0) << false;
    QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << true;
    QTest::newRow("text false") << QVariant(QStringLiteral("false")) << false;
}

// A lockout written as another type than a switch locks the zone as the link reads it when it
// judges the value: the zone it takes for locked is not moved.
void TestDe485Serial::lockoutOfAnotherType()
{
    QFETCH(QVariant, lockout);
    QFETCH(bool, locked);
    PlatformHarness harness;
    HandedAnswers line(harness);
    const QVariantList all{"[D01:POSITION:1000]", "[D02:POSITION:1010]"};
    line.discover(all);
    const QString p = QStringLiteral("de1");
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 5000));
    QVERIFY(harness.requestUpdate(p + ".Actuator.ServiceModeLockout", {lockout}, 1));
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {1500}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Setpoints").value(1).toInt(), 1500, 30000);
    QCOMPARE(valuesOf(harness, p + ".Actuator.ServiceModeLockout").value(1), lockout);
    line.answer(1, all);
    if (locked) {
        QCOMPARE(line.sent.size(), 0);
    }
    else {
        QCOMPARE(line.sent.size(), 1);
        QCOMPARE(toStrings(line.sent.at(0)), (QStringList{"[D01:SET POINT:1000]", "[D02:SET POINT:1500]"}));
    }
    harness.unload(line.id);
}

// A display mode that is no switch leaves the displays as they are, and the setting shows the mode
// in force again: left standing it would be stored, and the next load would start from it.
void TestDe485Serial::displayModeThatIsNoSwitch_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::newRow("element never written") << QVariant();
    QTest::newRow("empty switch") << QVariant(QVariant::Bool);
    QTest::newRow("text off") << QVariant(QStringLiteral("off"));
}

void TestDe485Serial::displayModeThatIsNoSwitch()
{
    QFETCH(QVariant, written);
    PlatformHarness harness;
    HandedAnswers line(harness);
    const QVariantList all{"[D01:POSITION:1000]", "[D02:POSITION:1010]"};
    line.discover(all);
    const QString p = QStringLiteral("de1");
    const QString setting = p + ".System.DisplayInVolts";
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 5000));
    QVERIFY(harness.requestUpdate(setting, {true}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, setting).value(0), QVariant(true), 30000);
    line.answer(1, all);
    QCOMPARE(line.sent.size(), 1);
    QCOMPARE(toStrings(line.sent.at(0)), (QStringList{"[D01:VOLT:ON]", "[D02:VOLT:ON]"}));

    QVERIFY(harness.requestUpdate(setting, {written}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, setting).value(0).userType() == written.userType() &&
                                 valuesOf(harness, setting).value(0).isNull() == written.isNull(),
                             30000);
    line.answer(1, all);
    QCOMPARE(line.sent.size(), 0);
    const QVariant shown = valuesOf(harness, setting).value(0);
    QVERIFY2(shown.userType() == QMetaType::Bool && shown.toBool(), qPrintable(shown.toString()));
    harness.unload(line.id);
}

void TestDe485Serial::storedDisplayModeTracedAsStored_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("traced");
    QTest::newRow("true") << QVariant(true) << "true";
    QTest::newRow("false") << QVariant(false) << "false";
    // Qt reads any text but "0" and "false" as true: the line would show the volts display on
    // while the link keeps it off and refuses the text at its first poll.
    QTest::newRow("text off") << QVariant(QStringLiteral("off")) << "off";
    QTest::newRow("text no") << QVariant(QStringLiteral("no")) << "no";
}

// The load's trace line shows the display mode as the link reads it.
void TestDe485Serial::storedDisplayModeTracedAsStored()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, traced);
    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485.db");
    auto load = [&] { return loadSerialLink(harness, db); };
    harness.unload(load());
    {
        StoredSettings s(db);
        QVERIFY(s.store(QStringLiteral(".System.DisplayInVolts"), {stored},
                        QString::fromLatin1(QMetaType::typeName(stored.userType()))));
    }
    tarl::test::MessageCapture trace("tarn.de485");
    const tarl::PLUGINID id = load();
    const QString line = QStringLiteral("System display in volts: ");
    QTRY_VERIFY_WITH_TIMEOUT(!trace.containing(line).isEmpty(), 30000);
    const QString said = trace.containing(line).first();
    QVERIFY2(said.endsWith(line + traced), qPrintable(said));
    harness.unload(id);
}

// The link clears the start flag when it takes a calibration up. The operator, seeing the box
// clear, picks the next zone and ticks it again before the next poll: that is a new request,
// carried out and cleared, not mistaken for the one already taken.
void TestDe485Serial::calibrationTickedAgainBeforeTheNextPoll()
{
    PlatformHarness harness;
    HandedAnswers line(harness);
    const QVariantList all{"[D01:POSITION:1000]", "[D02:POSITION:1010]", "[D03:POSITION:1020]"};
    line.discover(all);
    const QString p = QStringLiteral("de1");
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 5000));
    const QString flag = p + ".Actuator.StartCalibration";

    for (int zone : {2, 3}) {
        QVERIFY(harness.requestUpdate(p + ".Actuator.ZoneSelection", {zone}, 0));
        QVERIFY(harness.requestUpdate(flag, {true}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.ZoneSelection").value(0).toInt() == zone &&
                                     valuesOf(harness, flag).value(0).toBool(),
                                 30000);
        line.answer(1, all);
        QCOMPARE(line.sent.size(), 1);
        QCOMPARE(toStrings(line.sent.at(0)), QStringList{QStringLiteral("[D%1:EDGE]").arg(zone, 2, 10, QLatin1Char('0'))});
        QVERIFY(!valuesOf(harness, flag).value(0).toBool());
    }
    harness.unload(line.id);
}

// The display mode an operator chose is stored and is the actuators' again after a restart: the
// link starts from position units, and the first poll after the zones are found again switches
// every zone to volts, once.
void TestDe485Serial::displayModeKeptOverARestart()
{
    PlatformHarness harness;
    const QString p = QStringLiteral("de1");
    const QString volts = p + ".System.DisplayInVolts";
    const QVariantList all{"[D01:POSITION:1000]", "[D02:POSITION:1010]"};
    const QStringList on{"[D01:VOLT:ON]", "[D02:VOLT:ON]"};
    {
        HandedAnswers line(harness);
        line.discover(all);
        QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 30000));
        QVERIFY(harness.requestUpdate(volts, {true}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, volts).value(0), QVariant(true), 30000);
        line.answer(1, all);
        QCOMPARE(line.sent.size(), 1);
        QCOMPARE(toStrings(line.sent.at(0)), on);
        harness.unload(line.id);
    }
    HandedAnswers again(harness);
    QVERIFY(harness.waitForPublication(volts, 30000));
    QCOMPARE(valuesOf(harness, volts).value(0), QVariant(true));
    again.discover(all);
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 30000));
    again.answer(1, all);
    QCOMPARE(again.sent.size(), 1);
    QCOMPARE(toStrings(again.sent.at(0)), on);
    again.answer(1, all);
    QCOMPARE(again.sent.size(), 0);
    QCOMPARE(valuesOf(harness, volts).value(0), QVariant(true));
    harness.unload(again.id);
}

// Changes an operator makes before the zones are found, and while a zone is still moving, are
// each carried out once, in their turn: the moves first, then the calibration, then the display
// mode; a poll after all is done sends nothing.
void TestDe485Serial::changesMadeWhileTheLinkIsBusy()
{
    PlatformHarness harness;
    HandedAnswers line(harness);
    const QString p = QStringLiteral("de1");
    const QString volts = p + ".System.DisplayInVolts";
    QVERIFY(harness.waitForPublication(volts, 30000));
    QVERIFY(harness.requestUpdate(volts, {true}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, volts).value(0), QVariant(true), 30000);

    line.discover({"[D01:POSITION:1000]", "[D02:POSITION:1010]"});
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 30000));
    QVERIFY(harness.requestUpdate(p + ".Actuator.Setpoints", {2500}, 1));
    QVERIFY(harness.requestUpdate(p + ".Actuator.ZoneSelection", {1}, 0));
    QVERIFY(harness.requestUpdate(p + ".Actuator.StartCalibration", {true}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, p + ".Actuator.Setpoints").value(1).toInt() == 2500 &&
                                 valuesOf(harness, p + ".Actuator.StartCalibration").value(0).toBool(),
                             30000);

    const struct {
        QVariantList answers;
        QStringList frames;
    } polls[] = {
        {{"[D01:POSITION:1000]", "[D02:POSITION:1010]"}, {"[D01:SET POINT:1000]", "[D02:SET POINT:2010]"}},
        {{"[D01:POSITION:1000]", "[D02:POSITION:2010]"}, {"[D01:SET POINT:1000]", "[D02:SET POINT:2500]"}},
        {{"[D01:POSITION:1000]", "[D02:POSITION:2500]"}, {"[D01:EDGE]"}},
        {{"[D01:POSITION:1000]", "[D02:POSITION:2500]"}, {}},
        {{"[D01:POSITION:1000]", "[D02:POSITION:2500]"}, {"[D01:VOLT:ON]", "[D02:VOLT:ON]"}},
        {{"[D01:POSITION:1000]", "[D02:POSITION:2500]"}, {}},
    };
    int n = 0;
    for (const auto& poll : polls) {
        line.answer(1, poll.answers);
        QVERIFY2(line.sent.size() == (poll.frames.isEmpty() ? 0 : 1), qPrintable(QString::number(n)));
        if (!poll.frames.isEmpty())
            QCOMPARE(toStrings(line.sent.at(0)), poll.frames);
        ++n;
    }
    QVERIFY(!valuesOf(harness, p + ".Actuator.StartCalibration").value(0).toBool());
    QCOMPARE(toList(valuesOf(harness, p + ".Actuator.Feedbacks")), (QVariantList{1000, 2500}));
    harness.unload(line.id);
}

void TestDe485Serial::daemonStopsDuringDiscovery()
{
    QTemporaryDir dir;
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    const QString database = dir.filePath(QStringLiteral("de1.de485.db"));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"), qEnvironmentVariable("TARN_PLUGIN_DIR") +
                                                 QStringLiteral("/tarnde485.so<de1><") + database + ">");
        s.endArray();
    }
    const QString program = qEnvironmentVariable("TARN_BUILD_DIR") + QStringLiteral("/tarn");
    QByteArray output;
    auto run = [&](const std::function<bool()>& until, int waitMs, qint64* stopMs) {
        QProcess daemon;
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        output.clear();
        daemon.start(program, {QStringLiteral("-d"), QStringLiteral("-c"), dir.path()});
        if (!daemon.waitForStarted(5000))
            return false;
        const bool reached = QTest::qWaitFor(
            [&] {
                output += daemon.readAll();
                return until();
            },
            waitMs);
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(daemon.processId()), SIGTERM);
        const bool ended = QTest::qWaitFor([&] { return daemon.state() == QProcess::NotRunning; }, 30000);
        if (stopMs)
            *stopMs = clock.elapsed();
        if (!ended)
            daemon.kill();
        daemon.waitForFinished(3000);
        return reached && ended && daemon.exitStatus() == QProcess::NormalExit && daemon.exitCode() == 0;
    };
    // A first run writes the settings with their defaults, but for a device that is no port.
    QVERIFY(keepOffSystemDevices(database));
    QVERIFY2(run([&] { return output.contains("System display in volts"); }, 10000, nullptr), output.right(2000).constData());
    {
        StoredSettings s(database);
        QVERIFY(s.store(QStringLiteral(".Link.Device"), {sim.slavePath()}, QStringLiteral("QString")));
    }
    qint64 stopMs = 0;
    QVERIFY(run([&] { return sim.requestTexts().size() >= 3; }, 15000, &stopMs));
    QVERIFY2(stopMs < 3000, qPrintable(QString::number(stopMs)));
    QCOMPARE(sim.requestTexts().mid(0, 3), (QStringList{"[D01:STATUS]", "[D02:STATUS]", "[D03:STATUS]"}));
}


// Unloaded while discovery has a list on the line, the link ends that list at once, lets go of
// the port, and sends no frame after: the next owner of the line (the link loaded again) opens it
// and is the only one on it.
void TestDe485Serial::unloadDuringAListFreesTheLine()
{
    PlatformHarness harness;
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485.db");
    QVERIFY(replaceStoredSetting(db, QStringLiteral(".Link.Device"), {sim.slavePath()}, QStringLiteral("QString")));
    const tarl::PLUGINID id = loadSerialLink(harness, db);
    // Nobody answers: each of the 99 frames waits its whole time.
    QTRY_VERIFY_WITH_TIMEOUT(sim.requests().size() >= 2, 30000);
    QElapsedTimer unloading;
    unloading.start();
    harness.unload(id);
    // Far below the minute the list takes, however busy the machine.
    QVERIFY2(unloading.elapsed() < 5000, qPrintable(QString::number(unloading.elapsed())));
    const QStringList before = sim.requestTexts();
    QVERIFY(before.size() < 99);

    TransceiverOnLine next(sim);
    QVERIFY(next.open());
    next.send(1, 600, TarnVArray{"[D42:STATUS]"});
    QVERIFY(next.answers.wait(30000));
    QCOMPARE(sim.requestTexts(), before + QStringList{"[D42:STATUS]"});
}

// An actuator that stalls between the bytes of its answer past its wait gave none; the rest of
// that answer, coming in while the next frame is out, is neither that frame's answer nor joined
// with it, and the next zone is read as itself.
void TestDe485Serial::answerThatTrailsIntoTheNextFrame()
{
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 3);
    // One byte every 2 x the pause allowed between bytes: 18 bytes outlast the wait and the pause.
    sim.script({desim::Action{desim::Action::Pieces, 2 * de485::AnswerTrailMs, {}}});
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    line.send(1, 600, TarnVArray{"[D01:STATUS]", "[D02:STATUS]", "[D03:STATUS]"});
    QVERIFY(spy.wait(30000));
    const TarnVArray answers = spy.at(0).at(1).value<TarnVArray>();
    QCOMPARE(answers.size(), 3);
    QVERIFY2(!answers.at(0).isValid(), qPrintable(answers.at(0).toString()));
    QCOMPARE(answers.at(1).toString(), QStringLiteral("[D02:POSITION:110]"));
    QCOMPARE(answers.at(2).toString(), QStringLiteral("[D03:POSITION:120]"));
    QCOMPARE(toList(DESerialCodex::ParseFeedbacks(answers)), (QVariantList{QVariant(), 110, 120}));
}

// One list through the faults of a line in turn: noise before an answer, an actuator answering
// twice in one go, one stopping mid-answer with bytes that never end, one answering another
// zone's ID, and one off the line; then the line is quiet again and the same list is answered
// whole. Each answer stands in its own frame's place, nothing of a broken answer joins the next
// one, and the positions are those of the zones that answered.
void TestDe485Serial::listThroughFaultsAndBack()
{
    DeSerialSimulator sim;
    QVERIFY(sim.open());
    sim.addActuators(1, 6);
    sim.script({desim::Action{desim::Action::Noise, 0, QByteArrayLiteral("~]\xff:")},
                desim::Action{desim::Action::Append, 0, QByteArrayLiteral("[D02:POSITION:110]")},
                desim::Action{desim::Action::JunkNoEnd, 0, QByteArrayLiteral("[D03:POSIT")},
                desim::Action{desim::Action::Normal, 0, {}},
                desim::Action{desim::Action::OtherId, 0, QByteArrayLiteral("D09")},
                desim::Action{desim::Action::Silent, 0, {}}});
    TransceiverOnLine line(sim);
    QVERIFY(line.open());
    QSignalSpy& spy = line.answers;
    TarnVArray frames;
    for (int k = 1; k <= 6; ++k)
        frames.append(QStringLiteral("[D%1:STATUS]").arg(k, 2, 10, QLatin1Char('0')));
    line.send(1, 600, frames);
    QVERIFY(spy.wait(30000));
    TarnVArray answers = spy.takeFirst().at(1).value<TarnVArray>();
    QCOMPARE(answers.size(), 6);
    QCOMPARE(answers.at(0).toString(), QStringLiteral("[D01:POSITION:100]"));
    QCOMPARE(answers.at(1).toString(), QStringLiteral("[D02:POSITION:110]"));
    QVERIFY2(!answers.at(2).isValid(), qPrintable(answers.at(2).toString()));
    QCOMPARE(answers.at(3).toString(), QStringLiteral("[D04:POSITION:130]"));
    QCOMPARE(answers.at(4).toString(), QStringLiteral("[D09:POSITION:140]"));
    QVERIFY2(!answers.at(5).isValid(), qPrintable(answers.at(5).toString()));
    QCOMPARE(toList(DESerialCodex::ParseFeedbacks(answers)),
             (QVariantList{100, 110, QVariant(), 130, QVariant(), QVariant()}));

    line.send(1, 600, frames);
    QVERIFY(spy.wait(30000));
    answers = spy.takeFirst().at(1).value<TarnVArray>();
    QCOMPARE(toList(DESerialCodex::ParseFeedbacks(answers)), (QVariantList{100, 110, 120, 130, 140, 150}));
    QCOMPARE(sim.requestTexts(), toStrings(frames) + toStrings(frames));
}

// One zone's long run, poll by poll: it is sent toward a setpoint, goes silent, is locked and has
// NaN written as its setpoint while silent, comes back reset to 0, is unlocked and moves again in
// steps from its own position; a calibration ticked meanwhile (its zone changed before it is
// taken) and a display change wait their turns. Then the link is loaded again with one actuator
// fewer on the line: the publications stand for the zones found now, and the stored display mode
// is sent to them.
void TestDe485Serial::zoneThroughSilenceResetAndLockout()
{
    PlatformHarness harness;
    const QString p = QStringLiteral("de1");
    const QString setpoints = p + ".Actuator.Setpoints";
    const QString lockout = p + ".Actuator.ServiceModeLockout";
    const QString volts = p + ".System.DisplayInVolts";
    const QVariant none;
    auto status = [](const QVariantList& positions) {
        QVariantList out;
        for (int k = 0; k < positions.size(); ++k)
            out << (positions.at(k).isValid()
                        ? QVariant(QStringLiteral("[D%1:POSITION:%2]").arg(k + 1, 2, 10, QLatin1Char('0')).arg(positions.at(k).toInt()))
                        : QVariant());
        return out;
    };
    {
        HandedAnswers line(harness);
        line.discover(status({1000, 1010, 1020}));
        QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 30000));
        QVERIFY(harness.requestUpdate(setpoints, {3010}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, setpoints).value(1).toInt(), 3010, 30000);

        struct Poll {
            QVariantList positions;
            QStringList frames;
            std::function<void()> operatorAfter;
        };
        auto write = [&](const QString& name, const QVariant& value, int index) {
            QVERIFY(harness.requestUpdate(name, {value}, index));
        };
        auto settled = [&](const QString& name, int index, const QVariant& wanted) {
            QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, name).value(index).userType() == wanted.userType() &&
                                         valuesOf(harness, name).value(index).toString() == wanted.toString(),
                                     30000);
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QList<Poll> polls{
            {{1000, 1010, 1020}, {"[D01:SET POINT:1000]", "[D02:SET POINT:2010]", "[D03:SET POINT:1020]"}, {}},
            // Zone 2 silent: no frame for it, and no other zone moves.
            {{1000, none, 1020}, {},
             [&] {
                 write(lockout, true, 1);
                 write(setpoints, nan, 1);
                 settled(lockout, 1, QVariant(true));
                 QTRY_VERIFY_WITH_TIMEOUT(std::isnan(valuesOf(harness, setpoints).value(1).toDouble()), 30000);
             }},
            // Back, reset to 0, locked: NaN refused and 3010 shown again; the zone is not moved.
            {{1000, 0, 1020}, {},
             [&] {
                 write(lockout, false, 1);
                 write(p + ".Actuator.ZoneSelection", 3, 0);
                 write(p + ".Actuator.StartCalibration", true, 0);
                 settled(p + ".Actuator.StartCalibration", 0, QVariant(true));
                 write(p + ".Actuator.ZoneSelection", 1, 0);
                 settled(p + ".Actuator.ZoneSelection", 0, QVariant(1));
                 settled(lockout, 1, QVariant(false));
             }},
            {{1000, 0, 1020}, {"[D01:SET POINT:1000]", "[D02:SET POINT:1000]", "[D03:SET POINT:1020]"}, {}},
            {{1000, 1000, 1020}, {"[D01:SET POINT:1000]", "[D02:SET POINT:2000]", "[D03:SET POINT:1020]"}, {}},
            {{1000, 2000, 1020}, {"[D01:SET POINT:1000]", "[D02:SET POINT:3000]", "[D03:SET POINT:1020]"}, {}},
            {{1000, 3000, 1020}, {"[D01:SET POINT:1000]", "[D02:SET POINT:3010]", "[D03:SET POINT:1020]"}, {}},
            // At rest: the calibration, of the zone selected when it is taken.
            {{1000, 3010, 1020}, {"[D01:EDGE]"},
             [&] {
                 write(volts, true, 0);
                 settled(volts, 0, QVariant(true));
             }},
            {{1000, 3010, 1020}, {}, {}},
            {{1000, 3010, 1020}, {"[D01:VOLT:ON]", "[D02:VOLT:ON]", "[D03:VOLT:ON]"}, {}},
            {{1000, 3010, 1020}, {}, {}},
        };
        int n = 0;
        for (const Poll& poll : polls) {
            line.answer(1, status(poll.positions));
            QVERIFY2(line.sent.size() == (poll.frames.isEmpty() ? 0 : 1), qPrintable(QStringLiteral("poll %1").arg(n)));
            if (!poll.frames.isEmpty())
                QCOMPARE(toStrings(line.sent.at(0)), poll.frames);
            if (n == 2) {
                QCOMPARE(valuesOf(harness, setpoints).value(1), QVariant(3010));
                QCOMPARE(valuesOf(harness, p + ".Actuator.Feedbacks").value(1).toInt(), 0);
            }
            if (poll.operatorAfter)
                poll.operatorAfter();
            ++n;
        }
        QCOMPARE(toList(valuesOf(harness, p + ".Actuator.Feedbacks")), (QVariantList{1000, 3010, 1020}));
        QCOMPARE(toList(valuesOf(harness, setpoints)), (QVariantList{1000, 3010, 1020}));
        QCOMPARE(valuesOf(harness, p + ".Actuator.StartCalibration").value(0), QVariant(false));
        harness.unload(line.id);
    }

    HandedAnswers again(harness);
    QVERIFY(harness.waitForPublication(volts, 30000));
    QCOMPARE(valuesOf(harness, volts).value(0), QVariant(true));
    again.discover(status({1000, 3010}));
    QVERIFY(harness.waitForPublication(p + ".Actuator.UpperEdges", 30000));
    QCOMPARE(valuesOf(harness, p + ".System.NbrZones").value(0).toInt(), 2);
    for (const char* perZone : {".Actuator.Setpoints", ".Actuator.ServiceModeLockout", ".Actuator.Feedbacks",
                                ".Actuator.Versions", ".Actuator.LowerEdges", ".Actuator.UpperEdges"})
        QCOMPARE(valuesOf(harness, p + QLatin1String(perZone)).size(), 2);
    QCOMPARE(toList(valuesOf(harness, setpoints)), (QVariantList{1000, 3010}));
    again.answer(1, status({1000, 3010}));
    QCOMPARE(again.sent.size(), 1);
    QCOMPARE(toStrings(again.sent.at(0)), (QStringList{"[D01:VOLT:ON]", "[D02:VOLT:ON]"}));
    again.answer(1, status({1000, 3010}));
    QCOMPARE(again.sent.size(), 0);
    harness.unload(again.id);
}

QTEST_MAIN(TestDe485Serial)
#include "tst_de485serial.moc"
