// The CD control's alarm log on a plug-in with its database in a temporary folder: the line
// format, the change-detected span while the history fills, the roll-over at 480 lines, the
// shut-down line, and messages that come before or after the history exists.

#include "cdcontrolalarms.h"
#include "cdcontrolpublication.h"
#include "cdtestutil.h"
#include "testsupport.h"

#include "publication.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace cdtest;
using cdcontrol::CdControlAlarms;
using tarl::TarnVArray;
using tarl::test::PlatformHarness;
using tarl::test::RecordingPlugin;
using tarl::test::runIn;

namespace {

// The list lives as long as the process and is shared by every test that installs captureHandler,
// so a test that counts the lines has to clear it first.
QStringList& captured()
{
    static QStringList lines;
    return lines;
}

// qInstallMessageHandler takes a plain function pointer, so the handler cannot carry state of its
// own and stores into captured(). It is in force for the whole process while installed, which is
// why the tests put it around a single Log call and then restore the previous one.
void captureHandler(QtMsgType, const QMessageLogContext&, const QString& text)
{
    captured().append(text);
}

// The alarm log exposes its history publication to the test.
class OpenAlarms : public CdControlAlarms {
public:
    using CdControlAlarms::AlarmsActual;
    using CdControlAlarms::AlarmsHistory;
    using CdControlAlarms::CdControlAlarms;
};

// Capture 1 is the ISO date-time to the second, without a zone; capture 2 is the text as passed to
// Log. The spacing is part of the format: two blanks before LOG, five after it.
const QRegularExpression
    lineFormat(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)  LOG     (.*)$"));

} // namespace

// One plug-in and its database serve all tests, while init and cleanup give each test, and each
// data row, its own alarm object. Stored lines can therefore outlast a test, and no test may count
// on an empty history.
class TestCdAlarms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void messageBeforeStartGoesToTrace();
    void startUpLine();
    void fillingHistoryPublishesItsStart();
    void historyRollsOver();
    void shutDown();
    void linesWrittenFromOutside_data();
    void linesWrittenFromOutside();

private:
    TarnVArray history() { return observe(plugin, QStringLiteral("al.Alarms.History")).values; }

    std::unique_ptr<PlatformHarness> harness;
    // Owned by the harness; not to be used once cleanupTestCase has reset it.
    RecordingPlugin* plugin = nullptr;
    // Created and deleted in the plug-in's thread, so calls that change it go through runIn as
    // well.
    OpenAlarms* alarms = nullptr;
};

void TestCdAlarms::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    plugin = registerStandIn(*harness, QStringLiteral("al"));
}

void TestCdAlarms::cleanupTestCase()
{
    harness.reset();
}

void TestCdAlarms::init()
{
    // Only constructed here: each test calls StartUpAlarms itself, since one of them needs the
    // state before it.
    runIn(plugin, [this] { alarms = new OpenAlarms(plugin); });
}

void TestCdAlarms::cleanup()
{
    // Also runs after a failed check, which leaves the test function before its closing
    // ShutDownAlarms; the object deleted here may then still be started.
    runIn(plugin, [this] {
        delete alarms;
        alarms = nullptr;
    });
}

void TestCdAlarms::messageBeforeStartGoesToTrace()
{
    captured().clear();
    runIn(plugin, [this] {
        const QtMessageHandler previous = qInstallMessageHandler(captureHandler);
        alarms->Log(QStringLiteral("*** scanner profile timeout --> sheet break ***"));
        qInstallMessageHandler(previous);
    });
    // Exactly one trace line for one message. Only its end is compared, because it begins with the
    // current time.
    QCOMPARE(captured().size(), 1);
    QVERIFY2(captured().at(0).endsWith(QStringLiteral(
                 "cdcontrol::CdControlAlarms::Log *** scanner profile timeout --> sheet break ***")),
             qPrintable(captured().at(0)));
    // Logging early must not create the publications as a side effect.
    QCOMPARE(publicationNames(harness->probe(), QStringLiteral("al.")), QStringList());
}

void TestCdAlarms::startUpLine()
{
    runIn(plugin, [this] { alarms->StartUpAlarms(QStringLiteral("al"), nullptr); });
    const TarnVArray lines = history();
    QCOMPARE(lines.size(), 480);
    const auto match = lineFormat.match(lines.at(0).toString());
    QVERIFY2(match.hasMatch(), qPrintable(lines.at(0).toString()));
    // The line carries the time of writing, to within a minute of the check.
    QVERIFY(QDateTime::fromString(match.captured(1), Qt::ISODate).secsTo(QDateTime::currentDateTime()) < 60);
    QCOMPARE(match.captured(2), QStringLiteral("^^^ starting up alarms & logging ^^^"));
    const TarnVArray actual = observe(plugin, QStringLiteral("al.Alarms.Actual")).values;
    QCOMPARE(actual.size(), 480);
    runIn(plugin, [this] { alarms->ShutDownAlarms(); });
}

void TestCdAlarms::fillingHistoryPublishesItsStart()
{
    QList<int> counts;
    runIn(plugin, [&] {
        alarms->StartUpAlarms(QStringLiteral("al"), nullptr);
        // Start from an empty history, whatever earlier tests stored.
        TarnVArray empty;
        for (int i = 0; i < 480; ++i)
            empty.append(QString());
        // Done before the connection below, so that neither the start-up line nor this clearing is
        // counted.
        alarms->AlarmsHistory->Update(empty, 0, QVariant(QStringLiteral("test")));
        // The direct connection runs the lambda inside Log, so counts is complete when the loop
        // ends.
        auto c = QObject::connect(
            alarms->AlarmsHistory, &tarl::Publication::NotifyUpdatePluginsSignal, alarms->AlarmsHistory,
            [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray&, int index, int count,
                const QVariant& source) {
                QCOMPARE(index, 0);
                QCOMPARE(source.toString(), QStringLiteral("cdcontrol"));
                counts.append(count);
            },
            Qt::DirectConnection);
        for (int i = 0; i < 3; ++i)
            alarms->Log(QStringLiteral("^^^ event %1 ^^^").arg(i));
        // The lambda refers to counts and must not see the line that ShutDownAlarms adds later.
        QObject::disconnect(c);
    });
    // Each line moves the filled lines down one; the empty tail is not sent.
    QCOMPARE(counts, (QList<int>{1, 2, 3}));
    const TarnVArray lines = history();
    QCOMPARE(lineFormat.match(lines.at(0).toString()).captured(2), QStringLiteral("^^^ event 2 ^^^"));
    QCOMPARE(lineFormat.match(lines.at(2).toString()).captured(2), QStringLiteral("^^^ event 0 ^^^"));
    QCOMPARE(lines.at(3).toString(), QString());
    runIn(plugin, [this] { alarms->ShutDownAlarms(); });
}

void TestCdAlarms::historyRollsOver()
{
    runIn(plugin, [this] {
        alarms->StartUpAlarms(QStringLiteral("al"), nullptr);
        for (int i = 0; i < 481; ++i)
            alarms->Log(QStringLiteral("+++ message %1 +++").arg(i));
    });
    const TarnVArray lines = history();
    QCOMPARE(lines.size(), 480);
    QCOMPARE(lineFormat.match(lines.at(0).toString()).captured(2), QStringLiteral("+++ message 480 +++"));
    QCOMPARE(lineFormat.match(lines.at(479).toString()).captured(2), QStringLiteral("+++ message 1 +++"));
    for (const QVariant& line : lines)
        QVERIFY(lineFormat.match(line.toString()).hasMatch());
    runIn(plugin, [this] { alarms->ShutDownAlarms(); });
}

void TestCdAlarms::shutDown()
{
    // The publication is gone after ShutDownAlarms and can no longer be observed, so the last
    // values are kept from its notifications.
    TarnVArray lastSeen;
    runIn(plugin, [&] {
        alarms->StartUpAlarms(QStringLiteral("al"), nullptr);
        alarms->Log(QStringLiteral("*** before ***"));
    });
    // Watch the history from outside until it goes.
    QVERIFY(harness->waitForPublication(QStringLiteral("al.Alarms.History"), 1000));
    runIn(plugin, [&] {
        auto c = QObject::connect(
            alarms->AlarmsHistory, &tarl::Publication::NotifyUpdatePluginsSignal, alarms->AlarmsHistory,
            [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int, int, const QVariant&) {
                // Withdrawing the publication also notifies, without values.
                if (!values.isEmpty())
                    lastSeen = values;
            },
            Qt::DirectConnection);
        Q_UNUSED(c)
        alarms->ShutDownAlarms();
        QVERIFY(!alarms->AlarmsHistory);
        QVERIFY(!alarms->AlarmsActual);
        const QtMessageHandler previous = qInstallMessageHandler(captureHandler);
        // With both publications gone, Log must still return normally; the handler keeps its
        // output out of the test's own.
        alarms->Log(QStringLiteral("*** after ***"));
        qInstallMessageHandler(previous);
    });
    // value() yields an invalid variant if too few lines arrived, so the comparison fails instead
    // of reading past the end.
    QCOMPARE(lineFormat.match(lastSeen.value(0).toString()).captured(2),
             QStringLiteral("^^^ shutting down alarms & logging ^^^"));
    QCOMPARE(lineFormat.match(lastSeen.value(1).toString()).captured(2), QStringLiteral("*** before ***"));
    QCOMPARE(publicationNames(harness->probe(), QStringLiteral("al.")), QStringList());
}


void TestCdAlarms::linesWrittenFromOutside_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<int>("index");
    QTest::addColumn<TarnVArray>("values");
    QTest::addColumn<bool>("taken");

    const QString history = QStringLiteral("al.Alarms.History");
    const QString actual = QStringLiteral("al.Alarms.Actual");
    const QVariant text(QStringLiteral("^^^ written by the window ^^^"));
    // Index 479 is the last of the 480 lines.
    QTest::newRow("text in the last line") << history << 479 << TarnVArray{text} << true;
    QTest::newRow("past the last line") << history << 600 << TarnVArray{text} << false;
    // The first text would fit at 479, the second would land on 480; the request is refused as a
    // whole.
    QTest::newRow("running past the last line") << history << 479 << TarnVArray{text, text} << false;
    QTest::newRow("a number") << history << 3 << TarnVArray{QVariant(5)} << false;
    QTest::newRow("no number") << history << 3 << TarnVArray{QVariant(qQNaN())} << false;
    QTest::newRow("actual alarm as text") << actual << 0 << TarnVArray{text} << true;
    QTest::newRow("actual alarm past the last line") << actual << 480 << TarnVArray{text} << false;
    QTest::newRow("actual alarm as a flag") << actual << 0 << TarnVArray{QVariant(true)} << false;
}

// Another plug-in or a window may write both publications, within their 480 lines of text.
void TestCdAlarms::linesWrittenFromOutside()
{
    QFETCH(QString, publication);
    QFETCH(int, index);
    QFETCH(TarnVArray, values);
    QFETCH(bool, taken);

    runIn(plugin, [this] { alarms->StartUpAlarms(QStringLiteral("al"), nullptr); });
    auto* target = publication.endsWith(QStringLiteral("History")) ? alarms->AlarmsHistory : alarms->AlarmsActual;
    // Both spies exist before the request is made, so a quick answer is not missed.
    QSignalSpy completed(target, &tarl::Publication::RequestedUpdateCompleted);
    QSignalSpy rejected(target, &tarl::Publication::RequestedUpdateRejected);
    QVERIFY(harness->requestUpdate(publication, values, index));
    // Each request ends in one signal or the other, so the sum is 1 whether it was taken or
    // refused.
    QTRY_COMPARE_WITH_TIMEOUT(completed.count() + rejected.count(), 1, 30000);
    QCOMPARE(completed.count(), taken ? 1 : 0);
    // Read before the next Log, which moves every history line down by one and pushes a text at
    // 479 out.
    TarnVArray lines = observe(plugin, publication).values;
    if (taken)
        QCOMPARE(lines.at(index), values.at(0));

    // The next line of the log still finds 480 lines of text.
    runIn(plugin, [this] { alarms->Log(QStringLiteral("*** next ***")); });
    // Both publications are checked in every row, whichever was written: a refused request must
    // leave neither a changed size nor an element of another type.
    for (const QString& name : {QStringLiteral("al.Alarms.History"), QStringLiteral("al.Alarms.Actual")}) {
        lines = observe(plugin, name).values;
        QCOMPARE(lines.size(), 480);
        for (const QVariant& line : lines)
            QCOMPARE(line.userType(), int(QMetaType::QString));
    }
    QCOMPARE(lineFormat.match(history().at(0).toString()).captured(2), QStringLiteral("*** next ***"));
    runIn(plugin, [this] { alarms->ShutDownAlarms(); });
}

QTEST_MAIN(TestCdAlarms)
#include "tst_cdalarms.moc"
