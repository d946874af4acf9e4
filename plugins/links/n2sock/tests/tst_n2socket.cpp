// The Net2 link plug-in against the Net2 simulator on loopback: settings and capture table,
// publications named by ID and Path, writes back to the server, the write queue across a
// broken connection, the TCP user time-out, a port change, a stored port that is no port, and
// faults on the server side.

#include "n2socket.h"
#include "fakepublisher.h"
#include "messagecapture.h"
#include "net2simulator.h"

#include "publication.h"
#include "subscription.h"
#include "testsupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <limits>
#include <memory>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace tarl;
using tarl::test::MessageCapture;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

namespace {

// The link's trace lines, from initTestCase on.
std::unique_ptr<MessageCapture> traces;

QStringList loggedWith(const QString& part)
{
    return traces->containing(part);
}

QVector<QVariant> ramp(int n, int start = 1)
{
    QVector<QVariant> v;
    for (int i = 0; i < n; ++i)
        v << start + i;
    return v;
}

TarnVArray capture(std::initializer_list<int> rows)
{
    TarnVArray v;
    for (int x : rows)
        v.append(x);
    while (v.size() < 78)
        v.append(-1);
    return v;
}

} // namespace

class TestN2Socket : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void defaultsAndNames();
    void dataNamesOfAnyInstanceName_data();
    void dataNamesOfAnyInstanceName();
    void captureTable_data();
    void captureTable();
    void refusedCaptureRowsAfterARestart_data();
    void refusedCaptureRowsAfterARestart();
    void settingsPastTheirElements_data();
    void settingsPastTheirElements();
    void writeBack();
    void dataNameHeldByAnotherPlugIn();
    void nonFiniteNotWritten_data();
    void nonFiniteNotWritten();
    void nonFiniteHeldByTheServerLeftAlone_data();
    void nonFiniteHeldByTheServerLeftAlone();
    void writesOfTheItemsShapeAndType_data();
    void writesOfTheItemsShapeAndType();
    void writesWithinTheElementWidth_data();
    void writesWithinTheElementWidth();
    void serverChangesTheItemAfterTheFirstData_data();
    void serverChangesTheItemAfterTheFirstData();
    void writeQueuedAcrossReconnect();
    void writeQueuedAcrossACaptureChange_data();
    void writeQueuedAcrossACaptureChange();
    void itemCountChangedWhileConnected();
    void writeUnansweredAcrossReconnect();
    void writeJustBeforeUnloadIsSent();
    void writeJustBeforeASettingChangeIsSent_data();
    void writeJustBeforeASettingChangeIsSent();
    void writesQueuedAtUnloadAreSaid();
    void noWriteToInvalidItem();
    void userTimeout_data();
    void userTimeout();
    void refusedPollTimeAfterARestart();
    void portChange();
    void hostThatIsNoneSaidOnce_data();
    void hostThatIsNoneSaidOnce();
    void hostThatIsNoTextRefused_data();
    void hostThatIsNoTextRefused();
    void connectionStatusShowsTheLink_data();
    void connectionStatusShowsTheLink();
    void portOutOfRange_data();
    void portOutOfRange();
    void refusedPortAfterARestart_data();
    void refusedPortAfterARestart();
    void serverFaults_data();
    void serverFaults();
    void cutAnswerAskedForAgain_data();
    void cutAnswerAskedForAgain();
    void itemLargerThanAFrameOfItsOwn_data();
    void itemLargerThanAFrameOfItsOwn();
    void writeQueuedWhileTheServerChanged();
    void writeQueuedForAnItemTheServerReshaped_data();
    void writeQueuedForAnItemTheServerReshaped();
    void serverRestartedCountsItsChangesAfresh();
    void statusAfterARestartWithoutTheServer();
    void serverGoneAndBackThenStartedAgainOnStoredSettings();
    void subscriberFollowsAnItemRemadeByCaptureChanges();
    void itemAtTheEndsOfInt();

private:
    void load(const TarnVArray& captureRows = TarnVArray(), const QVariant& pollTime = 1,
              const QString& database = QString());
    QVariant value(const QString& name);
    TarnVArray values(const QString& name);
    QStringList simLogSince(int from) const { return sim->log.mid(from); }

    std::unique_ptr<PlatformHarness> harness;
    std::unique_ptr<Net2Simulator> sim;
    N2Socket* plugin = nullptr;
};

void TestN2Socket::initTestCase()
{
    traces = std::make_unique<MessageCapture>("tarn.n2sock");
}

void TestN2Socket::cleanupTestCase()
{
    traces.reset();
}

void TestN2Socket::init()
{
    traces->clear();
    harness.reset(new PlatformHarness);
    sim.reset(new Net2Simulator);
    QVERIFY(sim->listen());
    sim->setItem(12001, 0, 2, ramp(5));
    sim->setItem(10001, 0, 3, {0.5, 1.5});
    sim->setItem(12102, 0, 0, {255, 1});
}

void TestN2Socket::cleanup()
{
    harness.reset();
    plugin = nullptr;
    sim.reset();
}

void TestN2Socket::load(const TarnVArray& captureRows, const QVariant& pollTime, const QString& database)
{
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    if (!captureRows.isEmpty())
        QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.CaptureInfo"), captureRows, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.PollTime"), TarnVArray{pollTime}, 0));
    QVERIFY(
        harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"), TarnVArray{int(sim->port())}, 0));
}

QVariant TestN2Socket::value(const QString& name)
{
    return values(name).value(0);
}

TarnVArray TestN2Socket::values(const QString& name)
{
    TarnVArray out;
    PLUGINID pid = 0;
    TARNID tid = 0;
    UserDataProperty property;
    if (!plugin || !plugin->getPublicationInfo(name, pid, tid, property))
        return out;
    if (Publication* p = plugin->getAndLockPublication(tid)) {
        p->RequestData(out, 0, 0);
        p->unlock();
    }
    return out;
}

void TestN2Socket::defaultsAndNames()
{
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"));
    const TarnVArray table = values(QStringLiteral("N2.N2Sock.CaptureInfo"));
    QCOMPARE(TarnVArray(table.constBegin(), table.constBegin() + 10),
             (TarnVArray{12001, 0, 500, 10001, 0, 500, 12102, 0, 500, -1}));
    QCOMPARE(values(QStringLiteral("N2.N2Sock.CaptureInfo")).size(), 78);
    QCOMPARE(value(QStringLiteral("N2.N2Sock.HostServicePort")).toInt(), 24);
    QCOMPARE(value(QStringLiteral("N2.N2Sock.PollTime")).toInt(), 5);
    QCOMPARE(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), false);
    QVERIFY(!value(QStringLiteral("N2.N2Sock.HostIP")).toString().isEmpty());
    QCOMPARE(plugin->RequestLocalPluginDesc(), QStringLiteral("Voith/Impact N2Socket"));
    QCOMPARE(plugin->GetHelpHTMLFile(), QStringLiteral("n2sock/n2sock.html"));
    QVERIFY(QFile::exists(QStringLiteral(":/") + plugin->GetHelpHTMLFile()));

    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.PollTime"), TarnVArray{1}, 0));
    QVERIFY(
        harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"), TarnVArray{int(sim->port())}, 0));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.10001.0")));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12102.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")), (TarnVArray{1, 2, 3, 4, 5}),
                              30000);
    QCOMPARE(values(QStringLiteral("N2.N2Sock.10001.0")), (TarnVArray{0.5, 1.5}));
    QCOMPARE(values(QStringLiteral("N2.N2Sock.12102.0")), (TarnVArray{255, 1}));
    QCOMPARE(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), true);
    PLUGINID pid;
    TARNID tid;
    UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(QStringLiteral("N2.N2Sock.10001.0"), pid, tid, property));
    QCOMPARE(property.description, QStringLiteral("N2Socket Publication"));
    QCOMPARE(property.columns, 2);
    QCOMPARE(property.rows, 1);
    QCOMPARE(property.type, QVariant::Double);
    QVERIFY(property.global);

    // A change on the server arrives at the next poll.
    sim->changeItem(12001, 0, ramp(5, 10));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")), (TarnVArray{10, 11, 12, 13, 14}),
                              30000);
    QCOMPARE(sim->log.first(), QStringLiteral("hello 3"));
    QCOMPARE(sim->log.at(1), QStringLiteral("poll 4711 3"));
}

// An instance name is taken as it is, "%" and digits included: the data of an item are published
// under that name, its ID and its Path, never under a name where the ID took the place of a "%1"
// of the instance name.
void TestN2Socket::dataNamesOfAnyInstanceName_data()
{
    QTest::addColumn<QString>("instance");
    QTest::newRow("plain") << "N2";
    QTest::newRow("percent one") << "N2%1";
    QTest::newRow("percent one and two") << "%2 line %1";
    QTest::newRow("percent nine") << "n2%9";
}

void TestN2Socket::dataNamesOfAnyInstanceName()
{
    QFETCH(QString, instance);
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, instance);
    QVERIFY(harness->requestUpdate(instance + QStringLiteral(".N2Sock.CaptureInfo"), capture({12001, 0, 500}), 0));
    QVERIFY(harness->requestUpdate(instance + QStringLiteral(".N2Sock.PollTime"), TarnVArray{1}, 0));
    QVERIFY(harness->requestUpdate(instance + QStringLiteral(".N2Sock.HostServicePort"),
                                   TarnVArray{int(sim->port())}, 0));
    const QString name = instance + QStringLiteral(".N2Sock.12001.0");
    bool ok = false;
    const TarnVArray got = harness->waitForValue(
        name, [](const TarnVArray& v, int) { return v.size() == 5; }, 30000, &ok);
    QVERIFY2(ok, qPrintable(name));
    QCOMPARE(got, (TarnVArray{1, 2, 3, 4, 5}));
}

void TestN2Socket::captureTable_data()
{
    QTest::addColumn<TarnVArray>("rows");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("logged");
    QTest::newRow("scan ends at a -1")
        << capture({12001, 0, 10, -1, 5, 10, 12102, 0, 10}) << QStringList{"12001.0"} << QString();
    QTest::newRow("duplicate row skipped")
        << capture({7, 1, 10, 7, 1, 10, 12001, 0, 3}) << QStringList{"7.1", "12001.0"}
        << QStringLiteral("*** error: duplicate ID.PATH 7.1 ***");
    QTest::newRow("negative count becomes 0")
        << capture({12001, 0, -4}) << QStringList{"12001.0"} << QString();
    QTest::newRow("ID, Path and count at the ends of int")
        << capture({std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                     12001, 0, 3})
        << QStringList{"-2147483648.2147483647", "12001.0"} << QString();
    // Such a change is refused whole (stored, it would come back as another row after a restart):
    // the table in force stays.
    const QStringList defaults{"12001.0", "10001.0", "12102.0"};
    // A switch too: on would follow the item of ID 1.
    const QVariantList notWhole{qQNaN(), 4294979297.0, QStringLiteral("4294979297"), QStringLiteral("abc"), 2.7, true};
    for (const QVariant& v : notWhole) {
        TarnVArray rows = capture({0, 0, 10, 12102, 0, 3});
        rows[0] = v;
        QTest::newRow(qPrintable(QStringLiteral("row with ID %1 (%2) refused").arg(v.toString(), v.typeName())))
            << rows << defaults << QStringLiteral("N2.N2Sock.CaptureInfo %1 refused").arg(v.toString());
    }
}

void TestN2Socket::captureTable()
{
    QFETCH(TarnVArray, rows);
    QFETCH(QStringList, items);
    QFETCH(QString, logged);
    load(rows);
    QTRY_VERIFY_WITH_TIMEOUT(sim->log.contains(QStringLiteral("hello %1").arg(items.size())), 30000);
    QStringList got;
    runIn(plugin, [&] {
        for (const DataConnection* item : plugin->exchange().items)
            got << QStringLiteral("%1.%2").arg(item->header.id).arg(item->header.path);
    });
    QCOMPARE(got, items);
    if (!logged.isEmpty())
        QCOMPARE(loggedWith(logged).size(), 1);
}

void TestN2Socket::refusedCaptureRowsAfterARestart_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::newRow("NaN") << QVariant(qQNaN());
    QTest::newRow("infinity") << QVariant(qInf());
    QTest::newRow("fraction") << QVariant(2.7);
    QTest::newRow("text") << QVariant(QStringLiteral("abc"));
    QTest::newRow("beyond int") << QVariant(4294979297.0);
    QTest::newRow("empty") << QVariant();
    QTest::newRow("empty int") << QVariant(QVariant::Int);
}

// A row refused while running is refused again after a restart: read back from the database it
// does not become a row of some item nobody named.
void TestN2Socket::refusedCaptureRowsAfterARestart()
{
    QFETCH(QVariant, id);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("n2.db"));
    const auto itemsHeld = [this] {
        QStringList got;
        runIn(plugin, [&] {
            for (const DataConnection* item : plugin->exchange().items)
                got << QStringLiteral("%1.%2").arg(item->header.id).arg(item->header.path);
        });
        return got;
    };
    TarnVArray rows = capture({0, 0, 10, 12102, 0, 3});
    rows[0] = id;
    load(rows, 1, database);
    QTRY_VERIFY_WITH_TIMEOUT(!sim->log.filter(QStringLiteral("hello")).isEmpty(), 30000);
    const QStringList before = itemsHeld();
    QVERIFY2(!before.contains(QStringLiteral("0.0")) && !before.contains(QStringLiteral("3.0")),
             qPrintable(before.join(QLatin1Char(' '))));
    harness.reset();
    plugin = nullptr;

    harness.reset(new PlatformHarness);
    sim->log.clear();
    load(TarnVArray(), 1, database);
    QTRY_VERIFY_WITH_TIMEOUT(!sim->log.filter(QStringLiteral("hello")).isEmpty(), 30000);
    QCOMPARE(itemsHeld(), before);
}

// A setting holds its one value, the capture table its 26 rows: a change past them is not
// taken, and not shown as if it were.
void TestN2Socket::settingsPastTheirElements_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("index");
    QTest::addColumn<TarnVArray>("written");
    QTest::addColumn<int>("held");
    QTest::newRow("poll time at index 1") << "N2.N2Sock.PollTime" << 1 << TarnVArray{5} << 1;
    QTest::newRow("capture row 27") << "N2.N2Sock.CaptureInfo" << 26 * 3 << TarnVArray{12102, 0, 3} << 26 * 3;
}

void TestN2Socket::settingsPastTheirElements()
{
    QFETCH(QString, setting);
    QFETCH(int, index);
    QFETCH(TarnVArray, written);
    QFETCH(int, held);
    load(capture({12001, 0, 10}));
    QVERIFY(harness->requestUpdate(setting, written, index));
    // Handled in order: once the host shows this address, the change before it has been decided on.
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.HostIP"),
                                   TarnVArray{QStringLiteral("127.0.0.2")}, 0));
    harness->waitForValue(QStringLiteral("N2.N2Sock.HostIP"), [](const TarnVArray& x, int) {
        return x.value(0).toString() == QLatin1String("127.0.0.2");
    });
    QCOMPARE(values(setting).size(), held);
}

void TestN2Socket::writeBack()
{
    load(capture({12001, 0, 500, 10001, 0, 500}));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.10001.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.10001.0")).size(), 2, 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{42, 43}, 2));
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.10001.0"), TarnVArray{-0.25}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 2, 30000);
    QCOMPARE(sim->writes.at(0).item, QStringLiteral("12001.0"));
    QCOMPARE(sim->writes.at(0).index, 2);
    QCOMPARE(sim->writes.at(0).values, (QVector<QVariant>{42, 43}));
    QCOMPARE(sim->writes.at(1).item, QStringLiteral("10001.0"));
    QCOMPARE(sim->writes.at(1).values, (QVector<QVariant>{-0.25}));
    QCOMPARE(sim->item(12001, 0).values, (QVector<QVariant>{1, 2, 42, 43, 5}));
}

// A name another plug-in publishes already (a link's table row naming it, say) is not published a
// second time: one change asked of it would reach both, the server and the other plug-in's device.
// The item's data wait, said once, and are published when the name is free, though the server's
// item has not changed since.
void TestN2Socket::dataNameHeldByAnotherPlugIn()
{
    const QString name = QStringLiteral("N2.N2Sock.12001.0");
    auto* other = new test::FakePublisher({{name, QVariant::Int, 1, 5, {9, 9, 9, 9, 9}}});
    harness->registerPlugin(other, QStringLiteral("other"));
    QVERIFY(harness->waitForPublication(name));
    load(capture({12001, 0, 500}));
    const QString said = QStringLiteral("%1 is not published: another plug-in publishes that name").arg(name);
    QTRY_VERIFY_WITH_TIMEOUT(sim->log.filter(QStringLiteral("request 12001.0")).size() >= 3, 30000);
    QCOMPARE(loggedWith(said).size(), 1);
    QList<Sper> all;
    runIn(plugin, [&] { plugin->getAllPublicationNameInfo(all); });
    QCOMPARE(std::count_if(all.cbegin(), all.cend(), [&](const Sper& s) { return s.name == name; }), 1);
    QVERIFY(harness->requestUpdate(name, TarnVArray{7}, 0));
    other->settle();
    QCOMPARE(other->requests(name).size(), 1);
    QVERIFY(sim->writes.isEmpty());

    const int dcb = sim->item(12001, 0).dcb;
    other->withdraw(name);
    QTRY_COMPARE_WITH_TIMEOUT(values(name), (TarnVArray{1, 2, 3, 4, 5}), 30000);
    QCOMPARE(sim->item(12001, 0).dcb, dcb);
}

void TestN2Socket::nonFiniteNotWritten_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("NaN into int") << "12001.0" << QVariant(qQNaN());
    QTest::newRow("infinity into int") << "12001.0" << QVariant(qInf());
    QTest::newRow("NaN into real") << "10001.0" << QVariant(qQNaN());
    QTest::newRow("infinity into real") << "10001.0" << QVariant(qInf());
    QTest::newRow("minus infinity into real") << "10001.0" << QVariant(-qInf());
}

// What is written goes to a control system that acts on it: no item gets a value that is not a
// finite number, whatever its element type can carry. The item keeps the value in force, and the
// refusal is logged once however often it is asked.
void TestN2Socket::nonFiniteNotWritten()
{
    QFETCH(QString, item);
    QFETCH(QVariant, value);
    load(capture({12001, 0, 500, 10001, 0, 500, 12102, 0, 500}));
    const QString name = QStringLiteral("N2.N2Sock.") + item;
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12102.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12102.0")).size(), 2, 30000);
    const TarnVArray before = values(name);
    QVERIFY(harness->requestUpdate(name, TarnVArray{value}, 0));
    QVERIFY(harness->requestUpdate(name, TarnVArray{value}, 1));
    // A later good write of another item shows that both were handled.
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12102.0"), TarnVArray{42}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QCOMPARE(sim->writes.at(0).item, QStringLiteral("12102.0"));
    QCOMPARE(sim->writes.at(0).values, (QVector<QVariant>{42}));
    const TarnVArray after = values(name);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(after.at(i), before.at(i));
    QCOMPARE(loggedWith(name + QStringLiteral(" not written: a value is not a finite number")).size(), 1);
}

void TestN2Socket::nonFiniteHeldByTheServerLeftAlone_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<TarnVArray>("requested");
    QTest::addColumn<int>("index");
    // (index, values) of every write the server is to get.
    QTest::addColumn<QList<QPair<int, QVector<QVariant>>>>("sent");
    QTest::addColumn<TarnVArray>("shown");
    const double nan = qQNaN();
    const double inf = qInf();
    using Sent = QList<QPair<int, QVector<QVariant>>>;
    QTest::newRow("NaN between changes")
        << QVariant(nan) << TarnVArray{5.0, nan, 7.0, 4.0} << 0 << Sent{{0, {5.0}}, {2, {7.0, 4.0}}}
        << TarnVArray{5.0, nan, 7.0, 4.0};
    QTest::newRow("NaN first") << QVariant(nan) << TarnVArray{nan, 8.0} << 1 << Sent{{2, {8.0}}}
                               << TarnVArray{1.0, nan, 8.0, 4.0};
    QTest::newRow("only the NaN") << QVariant(nan) << TarnVArray{nan} << 1 << Sent{}
                                  << TarnVArray{1.0, nan, 3.0, 4.0};
    QTest::newRow("infinity held") << QVariant(inf) << TarnVArray{inf, 9.0} << 1 << Sent{{2, {9.0}}}
                                   << TarnVArray{1.0, inf, 9.0, 4.0};
    // Another non-finite value than the one held is a change, and no number for the server.
    QTest::newRow("infinity where NaN is held") << QVariant(nan) << TarnVArray{5.0, inf} << 0 << Sent{}
                                                << TarnVArray{1.0, nan, 3.0, 4.0};
    QTest::newRow("minus infinity where infinity is held") << QVariant(inf) << TarnVArray{-inf, 6.0} << 1 << Sent{}
                                                           << TarnVArray{1.0, inf, 3.0, 4.0};
    QTest::newRow("NaN where a number is held") << QVariant(nan) << TarnVArray{5.0, nan, 7.0, nan} << 0 << Sent{}
                                                << TarnVArray{1.0, nan, 3.0, 4.0};
}

// A row written back as it is shown holds the non-finite value the server holds in one element:
// the change of the others is written, and that element is left to the server as it is, not sent
// and not taken for a change.
void TestN2Socket::nonFiniteHeldByTheServerLeftAlone()
{
    QFETCH(QVariant, held);
    QFETCH(TarnVArray, requested);
    QFETCH(int, index);
    using Sent = QList<QPair<int, QVector<QVariant>>>;
    QFETCH(Sent, sent);
    QFETCH(TarnVArray, shown);
    sim->setItem(10001, 0, 4, {1.0, held, 3.0, 4.0});
    load(capture({10001, 0, 500, 12102, 0, 500}));
    const QString name = QStringLiteral("N2.N2Sock.10001.0");
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12102.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12102.0")).size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(name).size(), 4, 30000);
    QVERIFY(harness->requestUpdate(name, requested, index));
    // A later write of another item shows that the first one was handled.
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12102.0"), TarnVArray{42}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!sim->writes.isEmpty() && sim->writes.last().item == QStringLiteral("12102.0"),
                             30000);
    Sent got;
    for (const Net2Simulator::Write& w : qAsConst(sim->writes))
        if (w.item == QStringLiteral("10001.0"))
            got.append({w.index, w.values});
    QCOMPARE(got, sent);
    const TarnVArray now = values(name);
    QCOMPARE(now.size(), shown.size());
    for (int i = 0; i < now.size(); ++i) {
        const double a = now.at(i).toDouble();
        const double b = shown.at(i).toDouble();
        QVERIFY2((std::isnan(a) && std::isnan(b)) || a == b,
                 qPrintable(QStringLiteral("element %1: %2 shown, %3 expected").arg(i).arg(a).arg(b)));
    }
}

// Only a change the server can take as asked is written, and published: within the elements the
// item holds and of the item's element type.
void TestN2Socket::writesOfTheItemsShapeAndType_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("written");
    QTest::newRow("text into int") << "12001.0" << QVariant("abc") << 0 << QVariant();
    QTest::newRow("fraction into int") << "12001.0" << QVariant(2.7) << 1 << QVariant();
    QTest::newRow("past the last element") << "12001.0" << QVariant(7) << 5 << QVariant();
    QTest::newRow("far beyond") << "12001.0" << QVariant(11) << 100 << QVariant();
    QTest::newRow("text into real") << "10001.0" << QVariant("xyz") << 0 << QVariant();
    // An element never given a value is not a 0 for the server.
    QTest::newRow("empty into int") << "12001.0" << QVariant() << 1 << QVariant();
    QTest::newRow("empty int into int") << "12001.0" << QVariant(QVariant::Int) << 1 << QVariant();
    QTest::newRow("empty into real") << "10001.0" << QVariant() << 0 << QVariant();
    QTest::newRow("empty real into real") << "10001.0" << QVariant(QVariant::Double) << 0 << QVariant();
    QTest::newRow("number text into int") << "12001.0" << QVariant("12") << 4 << QVariant(12);
    QTest::newRow("int into real") << "10001.0" << QVariant(3) << 1 << QVariant(3.0);
    // Sent as a single it would reach the server as an infinity.
    QTest::newRow("real beyond single precision") << "10001.0" << QVariant(1e300) << 0 << QVariant();
    // A switch is no number for the server: on would be written as 1.
    QTest::newRow("switch into int") << "12001.0" << QVariant(true) << 1 << QVariant();
    QTest::newRow("switch into real") << "10001.0" << QVariant(true) << 0 << QVariant();
    QTest::newRow("largest single is written") << "10001.0" << QVariant(double(std::numeric_limits<float>::max()))
                                               << 0 << QVariant(double(std::numeric_limits<float>::max()));
}

void TestN2Socket::writesOfTheItemsShapeAndType()
{
    QFETCH(QString, item);
    QFETCH(QVariant, value);
    QFETCH(int, index);
    QFETCH(QVariant, written);
    load(capture({12001, 0, 500, 10001, 0, 500, 12102, 0, 500}));
    const QString name = QStringLiteral("N2.N2Sock.") + item;
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12102.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12102.0")).size(), 2, 30000);
    const TarnVArray before = values(name);
    QVERIFY(harness->requestUpdate(name, TarnVArray{value}, index));
    // A later good write of another item shows that the first one was handled.
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12102.0"), TarnVArray{7}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!sim->writes.isEmpty() && sim->writes.last().item == QStringLiteral("12102.0"),
                             30000);
    const TarnVArray after = values(name);
    QCOMPARE(after.size(), before.size());
    if (!written.isValid()) {
        QCOMPARE(sim->writes.size(), 1);
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(after.at(i), before.at(i));
        return;
    }
    QCOMPARE(sim->writes.size(), 2);
    QCOMPARE(sim->writes.at(0).item, item);
    QCOMPARE(sim->writes.at(0).index, index);
    QCOMPARE(sim->writes.at(0).values, (QVector<QVariant>{written}));
    QCOMPARE(after.at(index), written);
    QCOMPARE(after.at(index).userType(), written.userType());
}

void TestN2Socket::writesWithinTheElementWidth_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("written");
    QTest::newRow("byte 255") << 0 << QVariant(255) << true;
    QTest::newRow("byte 0") << 0 << QVariant(0) << true;
    QTest::newRow("byte 256") << 0 << QVariant(256) << false;
    QTest::newRow("byte 300") << 0 << QVariant(300) << false;
    QTest::newRow("byte -1") << 0 << QVariant(-1) << false;
    QTest::newRow("word 65535") << 1 << QVariant(65535) << true;
    QTest::newRow("word 65536") << 1 << QVariant(65536) << false;
    QTest::newRow("word -1") << 1 << QVariant(-1) << false;
    QTest::newRow("int -1") << 2 << QVariant(-1) << true;
}

// A byte or a word element arrives as 0 to 255 or 0 to 65535: a number beyond that would reach
// the server cut to its low bits (300 as 44, -1 as 255), another number than the one written and
// shown.
void TestN2Socket::writesWithinTheElementWidth()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(bool, written);
    sim->setItem(30001, 0, type, {1, 2});
    load(capture({30001, 0, 10, 12001, 0, 10}));
    const QString name = QStringLiteral("N2.N2Sock.30001.0");
    QVERIFY(harness->waitForPublication(name));
    QTRY_COMPARE_WITH_TIMEOUT(values(name).size(), 2, 30000);
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    QVERIFY(harness->requestUpdate(name, TarnVArray{value}, 0));
    // A later write of another item shows that the first one was handled.
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{7}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!sim->writes.isEmpty() && sim->writes.last().item == QStringLiteral("12001.0"),
                             30000);
    QVector<QVariant> sent;
    for (const Net2Simulator::Write& w : qAsConst(sim->writes))
        if (w.item == QStringLiteral("30001.0"))
            sent += w.values;
    QCOMPARE(sent, written ? QVector<QVariant>{value} : QVector<QVariant>{});
    QCOMPARE(values(name).value(0).toInt(), written ? value.toInt() : 1);
}

// A publication keeps the element type and the number of elements it was published with: data
// the server sends later in another type are taken only where they are the same numbers in the
// publication's type, and elements beyond the published ones are not added to it.
void TestN2Socket::serverChangesTheItemAfterTheFirstData_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("newType");
    QTest::addColumn<QVector<QVariant>>("sent");
    QTest::addColumn<TarnVArray>("published");
    QTest::addColumn<QString>("said");
    QTest::newRow("int item sends fractions")
        << "12001.0" << 3 << QVector<QVariant>{1.5, 2.5, 3.5, 4.5, 5.5} << TarnVArray{1, 2, 3, 4, 5}
        << "N2.N2Sock.12001.0: data of element type 3 refused";
    QTest::newRow("int item sends whole reals")
        << "12001.0" << 4 << QVector<QVariant>{6.0, 7.0, 8.0, 9.0, 10.0} << TarnVArray{6, 7, 8, 9, 10} << "";
    QTest::newRow("real item sends ints") << "10001.0" << 2 << QVector<QVariant>{7, 8} << TarnVArray{7.0, 8.0} << "";
    QTest::newRow("int item grows")
        << "12001.0" << 2 << ramp(8, 20) << TarnVArray{20, 21, 22, 23, 24}
        << "N2.N2Sock.12001.0: 3 element(s) beyond the 5 published not taken";
}

void TestN2Socket::serverChangesTheItemAfterTheFirstData()
{
    QFETCH(QString, item);
    QFETCH(int, newType);
    QFETCH(QVector<QVariant>, sent);
    QFETCH(TarnVArray, published);
    QFETCH(QString, said);
    load(capture({12001, 0, 500, 10001, 0, 500, 12102, 0, 500}));
    const QString name = QStringLiteral("N2.N2Sock.") + item;
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12102.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12102.0")).size(), 2, 30000);
    const QStringList id = item.split(QLatin1Char('.'));
    // Twice: the second answer shows that a refusal is said once.
    for (int round = 0; round < 2; ++round) {
        sim->setItem(id.at(0).toInt(), id.at(1).toInt(), newType, sent);
        // Items are asked for in the table's order: the last one's new value shows the first
        // ones were handled.
        sim->changeItem(12102, 0, {round, 9});
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12102.0")), (TarnVArray{round, 9}), 30000);
    }
    const TarnVArray after = values(name);
    QCOMPARE(after, published);
    for (const QVariant& v : after)
        QCOMPARE(v.userType(), published.at(0).userType());
    if (!said.isEmpty())
        QCOMPARE(loggedWith(said).size(), 1);
    // A write is still taken within the published elements and in the publication's type.
    const QVariant one = published.at(0).userType() == QMetaType::Int ? QVariant(3) : QVariant(3.0);
    QVERIFY(harness->requestUpdate(name, TarnVArray{one}, published.size() - 1));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QCOMPARE(values(name).at(published.size() - 1).userType(), published.at(0).userType());
    QCOMPARE(values(name).size(), published.size());
}

// A write handed to the socket in the same turn as the unload reaches the server: the socket
// would otherwise be closed with the write still in its buffer.
void TestN2Socket::writeJustBeforeUnloadIsSent()
{
    // No poll after the first cycle: the link stays ready for the write.
    load(capture({12001, 0, 500}), 100000);
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")).size(), 5, 30000);
    PLUGINID pid = 0;
    TARNID tid = 0;
    UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(QStringLiteral("N2.N2Sock.12001.0"), pid, tid, property));
    runIn(plugin, [&] {
        Publication* p = plugin->getAndLockPublication(tid);
        QVERIFY(p);
        p->unlock();
        TarnVArray v{77};
        QCOMPARE(p->RequestUpdate(v, 3, QVariant(QStringLiteral("window"))), 1);
        plugin->Unload();
    });
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QCOMPARE(sim->writes.at(0).index, 3);
    QCOMPARE(sim->writes.at(0).values, (QVector<QVariant>{77}));
}

void TestN2Socket::writeJustBeforeASettingChangeIsSent_data()
{
    QTest::addColumn<QString>("setting");
    QTest::newRow("port") << QStringLiteral("N2.N2Sock.HostServicePort");
    QTest::newRow("capture table") << QStringLiteral("N2.N2Sock.CaptureInfo");
}

// A setting change closes the connection; a write sent in the same turn is not queued any more,
// so it must still reach the server rather than be dropped with the socket's buffer.
void TestN2Socket::writeJustBeforeASettingChangeIsSent()
{
    QFETCH(QString, setting);
    load(capture({12001, 0, 500}), 100000);
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")).size(), 5, 30000);
    const TarnVArray settingValues = values(setting);
    QVERIFY(!settingValues.isEmpty());
    PLUGINID pid = 0;
    TARNID data = 0, changed = 0;
    UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(QStringLiteral("N2.N2Sock.12001.0"), pid, data, property));
    QVERIFY(plugin->getPublicationInfo(setting, pid, changed, property));
    QSignalSpy gone(sim.get(), &Net2Simulator::clientDisconnected);
    runIn(plugin, [&] {
        Publication* p = plugin->getAndLockPublication(data);
        QVERIFY(p);
        p->unlock();
        TarnVArray v{77};
        QCOMPARE(p->RequestUpdate(v, 3, QVariant(QStringLiteral("window"))), 1);
        Publication* s = plugin->getAndLockPublication(changed);
        QVERIFY(s);
        s->unlock();
        TarnVArray same = settingValues;
        QCOMPARE(s->RequestUpdate(same, 0, QVariant(QStringLiteral("window"))), same.size());
    });
    QTRY_VERIFY_WITH_TIMEOUT(gone.size() > 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QCOMPARE(sim->writes.at(0).index, 3);
    QCOMPARE(sim->writes.at(0).values, (QVector<QVariant>{77}));
}

void TestN2Socket::writeQueuedAcrossReconnect()
{
    load(capture({12001, 0, 500}));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    // The server stops answering: the next poll stays outstanding and the write must wait.
    sim->setFault(Net2Simulator::Silent);
    const int mark = sim->log.size();
    QTRY_VERIFY_WITH_TIMEOUT(simLogSince(mark).contains(QStringLiteral("poll 4711 1")), 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{99}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        !loggedWith(QStringLiteral("storing message of 41 bytes size to 12001.0 at index 0")).isEmpty(),
        30000);
    QVERIFY(sim->writes.isEmpty());
    QVERIFY(loggedWith(QStringLiteral("queued write message(s) not sent")).isEmpty());
    // A broken connection keeps the queue; after the first cycle of the next one it is sent,
    // before the next poll.
    sim->setFault(Net2Simulator::NoFault);
    const int before = sim->log.size();
    sim->closeClient();
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    const QStringList after = simLogSince(before);
    const int hello = after.indexOf(QStringLiteral("hello 1"));
    const int write = after.indexOf(QStringLiteral("write 12001.0 0 1 99"));
    QVERIFY2(hello >= 0 && write > hello, qPrintable(after.join('\n')));
    QCOMPARE(after.mid(hello + 1, write - hello - 1).filter(QStringLiteral("poll")).size(), 1);
}

void TestN2Socket::writeQueuedAcrossACaptureChange_data()
{
    QTest::addColumn<TarnVArray>("table");
    QTest::addColumn<bool>("kept");
    // The item stays in the new table: its write reaches the server after the new hello.
    QTest::newRow("item kept") << capture({12001, 0, 500, 10001, 0, 500}) << true;
    // The item is no longer followed: its write is dropped, said, and nothing else is written.
    QTest::newRow("item taken out") << capture({10001, 0, 500}) << false;
}

// A write waits while the server is silent; the capture table is changed meanwhile, which closes
// the connection and makes the items and their publications afresh.
void TestN2Socket::writeQueuedAcrossACaptureChange()
{
    QFETCH(TarnVArray, table);
    QFETCH(bool, kept);
    load(capture({12001, 0, 500}));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    sim->setFault(Net2Simulator::Silent);
    const int mark = sim->log.size();
    QTRY_VERIFY_WITH_TIMEOUT(simLogSince(mark).contains(QStringLiteral("poll 4711 1")), 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{99}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        !loggedWith(QStringLiteral("storing message of 41 bytes size to 12001.0 at index 0")).isEmpty(),
        30000);
    sim->setFault(Net2Simulator::NoFault);
    QSignalSpy gone(sim.get(), &Net2Simulator::clientDisconnected);
    const int before = sim->log.size();
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.CaptureInfo"), table, 0));
    QTRY_VERIFY_WITH_TIMEOUT(gone.size() > 0, 30000);
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.10001.0")));
    if (kept) {
        QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
        QCOMPARE(sim->writes.at(0).item, QStringLiteral("12001.0"));
        QCOMPARE(sim->writes.at(0).values, (QVector<QVariant>{99}));
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")), (TarnVArray{99, 2, 3, 4, 5}), 30000);
        const QStringList after = simLogSince(before);
        const int hello = after.indexOf(QStringLiteral("hello 2"));
        const int write = after.indexOf(QStringLiteral("write 12001.0 0 1 99"));
        QVERIFY2(hello >= 0 && write > hello, qPrintable(after.join('\n')));
    }
    else {
        QTRY_VERIFY_WITH_TIMEOUT(
            !loggedWith(QStringLiteral("queued write message to 12001.0 dropped, the item is no longer registered"))
                 .isEmpty(),
            30000);
        // Polls go on after it; none of them carries the dropped write.
        const int polls = simLogSince(before).filter(QStringLiteral("poll")).size();
        QTRY_VERIFY_WITH_TIMEOUT(simLogSince(before).filter(QStringLiteral("poll")).size() > polls + 1, 30000);
        QVERIFY(sim->writes.isEmpty());
        QCOMPARE(sim->item(12001, 0).values.value(0).toInt(), 1);
    }
}

// The capture table names the same item again with fewer elements while the link runs: the item's
// publication is made again in its new shape, with the server's elements up to the new count, and
// a write past them is refused.
void TestN2Socket::itemCountChangedWhileConnected()
{
    load(capture({12001, 0, 500}));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")), (TarnVArray{1, 2, 3, 4, 5}), 30000);
    QSignalSpy gone(sim.get(), &Net2Simulator::clientDisconnected);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.CaptureInfo"), capture({12001, 0, 3}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(gone.size() > 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")), (TarnVArray{1, 2, 3}), 30000);
    PLUGINID pid = 0;
    TARNID tid = 0;
    UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(QStringLiteral("N2.N2Sock.12001.0"), pid, tid, property));
    QCOMPARE(property.columns * property.rows, 3);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{40, 50}, 2));
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{30}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QCOMPARE(sim->writes.at(0).values, (QVector<QVariant>{30}));
    QCOMPARE(values(QStringLiteral("N2.N2Sock.12001.0")), (TarnVArray{1, 2, 30}));
}

// A write the server took but never answered before the connection broke is not known to have
// been acted on: it is sent again on the next connection, once, as a queued write is.
void TestN2Socket::writeUnansweredAcrossReconnect()
{
    // No polling step on this connection: the link stays ready after the first cycle.
    load(capture({12001, 0, 500}), 100000);
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")).size(), 5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!loggedWith(QStringLiteral("received valid net2 data 12001.0")).isEmpty(), 30000);
    sim->setFault(Net2Simulator::Silent);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{99}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QVERIFY(!loggedWith(QStringLiteral("writing message of 41 bytes size to 12001.0 at index 0")).isEmpty());
    sim->setFault(Net2Simulator::NoFault);
    const int before = sim->log.size();
    sim->closeClient();
    // Polls again from the next connection on.
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.PollTime"), TarnVArray{1}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 2, 30000);
    QCOMPARE(sim->writes.at(1).item, QStringLiteral("12001.0"));
    QCOMPARE(sim->writes.at(1).index, 0);
    QCOMPARE(sim->writes.at(1).values, (QVector<QVariant>{99}));
    const QStringList after = simLogSince(before);
    const int hello = after.indexOf(QStringLiteral("hello 1"));
    const int write = after.indexOf(QStringLiteral("write 12001.0 0 1 99"));
    QVERIFY2(hello >= 0 && write > hello, qPrintable(after.join('\n')));
    QCOMPARE(loggedWith(QStringLiteral("write message to 12001.0 at index 0 unanswered when the link was reset, queued again"))
                 .size(),
             1);
    // Answered this time: the link polls on and the write is not sent a third time.
    const int answered = sim->log.size();
    QTRY_VERIFY_WITH_TIMEOUT(simLogSince(answered).filter(QStringLiteral("poll")).size() >= 2, 30000);
    QCOMPARE(sim->writes.size(), 2);
}

// Writes waiting for an outstanding answer cannot be sent at unload; the loss is said.
void TestN2Socket::writesQueuedAtUnloadAreSaid()
{
    load(capture({12001, 0, 500}));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    sim->setFault(Net2Simulator::Silent);
    const int mark = sim->log.size();
    QTRY_VERIFY_WITH_TIMEOUT(simLogSince(mark).contains(QStringLiteral("poll 4711 1")), 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{99}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{98}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(
        loggedWith(QStringLiteral("storing message of 41 bytes size to 12001.0")).size(), 2, 30000);
    runIn(plugin, [&] { plugin->Unload(); });
    QCOMPARE(loggedWith(QStringLiteral("2 queued write message(s) not sent to the net2 server")).size(), 1);
    QVERIFY(sim->writes.isEmpty());
}

void TestN2Socket::noWriteToInvalidItem()
{
    load(capture({12001, 0, 500}));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    // The server declares the item unusable: its data are no longer read and nothing is written.
    sim->setItem(12001, 0, 2, ramp(5, 50), 0);
    QTRY_VERIFY_WITH_TIMEOUT(sim->log.filter(QStringLiteral("request 12001.0")).size() == 2, 30000);
    // The link asks one thing at a time: a poll after the second request follows its answer.
    const int mark = sim->log.lastIndexOf(QRegularExpression(QStringLiteral("^request 12001\\.0")));
    QTRY_VERIFY_WITH_TIMEOUT(simLogSince(mark).filter(QRegularExpression(QStringLiteral("^poll "))).size() > 0,
                             30000);
    // Nor is the change taken: the publication would show a value the server never got.
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{99}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.12001.0"), TarnVArray{98}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(
        loggedWith(QStringLiteral("N2.N2Sock.12001.0 not written: the server holds the item as not valid"))
            .size(),
        1, 30000);
    QVERIFY(sim->writes.isEmpty());
    QCOMPARE(values(QStringLiteral("N2.N2Sock.12001.0")).value(0), QVariant(1));
}

void TestN2Socket::userTimeout_data()
{
    QTest::addColumn<QVariant>("pollTime");
    QTest::addColumn<uint>("ms");
    QTest::newRow("poll time 5") << QVariant(5) << 10000u;
    QTest::newRow("poll time 2") << QVariant(2) << 4000u;
    // Refused: the poll time in force (the default 5 s) stays.
    QTest::newRow("poll time NaN") << QVariant(qQNaN()) << 10000u;
    // Beyond what the option holds: the longest, not the low bits of the product.
    QTest::newRow("poll time of 25 days") << QVariant(2147484) << 2147483647u;
    // Read with Qt's int conversion these would be a negative poll time (a poll every second and
    // no user time-out) and a poll every 5 s: refused like NaN.
    QTest::newRow("poll time beyond int") << QVariant(3e9) << 10000u;
    QTest::newRow("poll time text beyond int") << QVariant(QStringLiteral("4294967298")) << 10000u;
    QTest::newRow("poll time text beyond a double") << QVariant(QStringLiteral("1e400")) << 10000u;
    QTest::newRow("poll time text below a double") << QVariant(QStringLiteral("-1e400")) << 10000u;
    // A fraction is no whole number of seconds: rounded it would be another poll time, and as
    // a text it read as 0, a poll every second without a user time-out. Refused like NaN.
    QTest::newRow("poll time fraction") << QVariant(2.7) << 10000u;
    QTest::newRow("poll time text fraction") << QVariant(QStringLiteral("2.5")) << 10000u;
    QTest::newRow("poll time whole text") << QVariant(QStringLiteral("3.0")) << 6000u;
    // An empty value names no poll time; as 0 it would poll every second without a user time-out.
    QTest::newRow("poll time empty") << QVariant() << 10000u;
    QTest::newRow("poll time empty real") << QVariant(QVariant::Double) << 10000u;
    // Nor is a switch a number of seconds: on would poll every second.
    QTest::newRow("poll time switch") << QVariant(true) << 10000u;
}

void TestN2Socket::userTimeout()
{
    QFETCH(QVariant, pollTime);
    QFETCH(uint, ms);
    load(TarnVArray(), pollTime);
    QTRY_VERIFY_WITH_TIMEOUT(sim->log.contains(QStringLiteral("hello 3")), 30000);
    unsigned int set = 0;
    socklen_t len = sizeof set;
    int rc = -1;
    runIn(plugin, [&] {
        rc =
            ::getsockopt(int(plugin->socket()->socketDescriptor()), IPPROTO_TCP, TCP_USER_TIMEOUT, &set, &len);
    });
    QCOMPARE(rc, 0);
    QCOMPARE(set, ms);
}

// A poll time refused while running is refused again after a restart: NaN, read back from the
// database as an empty text, would be a poll every second without a user time-out.
void TestN2Socket::refusedPollTimeAfterARestart()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("n2.db"));
    load(TarnVArray(), qQNaN(), database);
    QTRY_VERIFY_WITH_TIMEOUT(sim->log.contains(QStringLiteral("hello 3")), 30000);
    harness.reset();
    plugin = nullptr;

    harness.reset(new PlatformHarness);
    sim->log.clear();
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    QTRY_VERIFY_WITH_TIMEOUT(sim->log.contains(QStringLiteral("hello 3")), 30000);
    unsigned int set = 0;
    socklen_t len = sizeof set;
    int rc = -1;
    runIn(plugin, [&] {
        rc =
            ::getsockopt(int(plugin->socket()->socketDescriptor()), IPPROTO_TCP, TCP_USER_TIMEOUT, &set, &len);
    });
    QCOMPARE(rc, 0);
    QCOMPARE(set, 10000u);
}

void TestN2Socket::hostThatIsNoneSaidOnce_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString("");
    QTest::newRow("blanks") << QString("   ");
}

// The host is read at load: a stored one that names no host is said then, and no connection is
// tried at any tick.
void TestN2Socket::hostThatIsNoneSaidOnce()
{
    QFETCH(QString, address);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("n2.db"));
    const QString hostIp = QStringLiteral("N2.N2Sock.HostIP");
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    QVERIFY(harness->requestUpdate(hostIp, TarnVArray{address}, 0));
    bool stored = false;
    harness->waitForValue(
        hostIp, [&](const TarnVArray& x, int) { return x.value(0).toString() == address; }, 30000, &stored);
    QVERIFY(stored);
    harness.reset();
    plugin = nullptr;

    harness.reset(new PlatformHarness);
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"), TarnVArray{int(sim->port())}, 0));
    harness->waitForValue(QStringLiteral("N2.N2Sock.HostServicePort"),
                          [&](const TarnVArray& x, int) { return x.value(0).toInt() == int(sim->port()); });
    QCOMPARE(harness->waitForValue(hostIp, [](const TarnVArray& x, int) { return x.size() == 1; }).value(0).toString(),
             address);
    const QString line = QStringLiteral("host IP '%1' names no host: the link stays unconnected").arg(address);
    QCOMPARE(loggedWith(line).size(), 1);
    QAbstractSocket::SocketState state = QAbstractSocket::ConnectedState;
    runIn(plugin, [&] {
        plugin->slot_timeout();
        plugin->slot_timeout();
        state = plugin->socket()->state();
    });
    QCOMPARE(state, QAbstractSocket::UnconnectedState);
    QCOMPARE(loggedWith(line).size(), 1);
    QCOMPARE(sim->log, QStringList());
}

void TestN2Socket::hostThatIsNoTextRefused_data()
{
    QTest::addColumn<QVariant>("address");
    QTest::newRow("NaN") << QVariant(qQNaN());
    QTest::newRow("number") << QVariant(5);
    QTest::newRow("empty") << QVariant();
    QTest::newRow("empty text") << QVariant(QVariant::String);
}

// The host is read as text at the next load: a value that is no text is refused when asked
// for, and the next load still connects to the host in force.
void TestN2Socket::hostThatIsNoTextRefused()
{
    QFETCH(QVariant, address);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("n2.db"));
    const QString hostIp = QStringLiteral("N2.N2Sock.HostIP");
    const QString pollName = QStringLiteral("N2.N2Sock.PollTime");
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    QVERIFY(harness->requestUpdate(hostIp, TarnVArray{address}, 0));
    // Carried out after the host's request: once it is in, that one has been decided.
    QVERIFY(harness->requestUpdate(pollName, TarnVArray{3}, 0));
    bool polled = false;
    harness->waitForValue(
        pollName, [](const TarnVArray& x, int) { return x.value(0).toInt() == 3; }, 30000, &polled);
    QVERIFY(polled);
    QCOMPARE(values(hostIp), TarnVArray{QStringLiteral("127.0.0.1")});
    harness.reset();
    plugin = nullptr;

    harness.reset(new PlatformHarness);
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"), TarnVArray{int(sim->port())}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(sim->log.contains(QStringLiteral("hello 3")), 30000);
}

void TestN2Socket::portChange()
{
    load(capture({12001, 0, 500}));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), true, 30000);
    Net2Simulator second;
    QVERIFY(second.listen());
    second.setItem(12001, 0, 2, ramp(3, 100));
    // A DCB the first server never gave, so the item is fetched again.
    second.changeItem(12001, 0, ramp(3, 100));
    second.changeItem(12001, 0, ramp(3, 100));
    QSignalSpy gone(sim.get(), &Net2Simulator::clientDisconnected);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"),
                                   TarnVArray{int(second.port())}, 0));
    QVERIFY(gone.wait(30000) || gone.size() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(second.log.contains(QStringLiteral("hello 1")), 30000);
    // Fewer elements than before overwrite the front of the publication.
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")), (TarnVArray{100, 101, 102, 4, 5}),
                              30000);
    QVERIFY(!loggedWith(QStringLiteral("got new connection parameters, closing socket")).isEmpty());
}

void TestN2Socket::connectionStatusShowsTheLink_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("true written while unconnected") << false;
    QTest::newRow("false written while connected") << true;
}

// The status is the link's: a value another plug-in or a window writes into it is refused, so that
// no reader ever sees a link that is down as up (or the reverse), not even for one update.
void TestN2Socket::connectionStatusShowsTheLink()
{
    QFETCH(bool, linked);
    const QString status = QStringLiteral("N2.N2Sock.Connected");
    if (linked) {
        load(capture({12001, 0, 500}));
        QTRY_COMPARE_WITH_TIMEOUT(value(status).toBool(), true, 30000);
    }
    else {
        // No server at this port: the link stays unconnected.
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        const int port = int(gone.serverPort());
        gone.close();
        plugin = new N2Socket;
        plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
        harness->registerPlugin(plugin, QStringLiteral("N2"));
        QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"), TarnVArray{port}, 0));
    }
    PLUGINID pid = 0;
    TARNID tid = 0;
    UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(status, pid, tid, property));
    Publication* p = plugin->getAndLockPublication(tid);
    QVERIFY(p);
    p->unlock();
    QSignalSpy taken(p, &Publication::RequestedUpdateCompleted);
    QSignalSpy refused(p, &Publication::RequestedUpdateRejected);
    QSignalSpy shown(p, &Publication::NotifyUpdatePluginsSignal);
    QVERIFY(harness->requestUpdate(status, TarnVArray{!linked}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty() || !refused.isEmpty(), 30000);
    runIn(plugin, [] {});
    runIn(plugin, [] {});
    for (const QList<QVariant>& update : qAsConst(shown)) {
        const TarnVArray values = update.at(2).value<TarnVArray>();
        QVERIFY2(values.isEmpty() || values.at(0).toBool() == linked,
                 qPrintable(QStringLiteral("a reader was shown the link as %1").arg(values.at(0).toString())));
    }
    QCOMPARE(refused.size(), 1);
    QVERIFY(taken.isEmpty());
    QCOMPARE(value(status).toBool(), linked);
}

void TestN2Socket::portOutOfRange_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("plusSimulatorPort");
    // Cut to 16 bits, this one would be the simulator's own port.
    QTest::newRow("simulator's port + 65536") << QVariant(65536) << true;
    QTest::newRow("99999") << QVariant(99999) << false;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("-1") << QVariant(-1) << false;
}

void TestN2Socket::portOutOfRange()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, plusSimulatorPort);
    if (plusSimulatorPort)
        stored = stored.userType() == QMetaType::Double ? QVariant(stored.toDouble() + sim->port())
                                                        : QVariant(stored.toInt() + int(sim->port()));
    load(capture({12001, 0, 500}));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), true, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(sim->connections, 1, 30000);
    const int connections = sim->connections;
    const QString atDefault = QStringLiteral("connecting to host IP 127.0.0.1 at port 24");
    const int attemptsBefore = loggedWith(atDefault).size();

    // A stored number that is no port: refused once, and the default port tried instead.
    QSignalSpy gone(sim.get(), &Net2Simulator::clientDisconnected);
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"), TarnVArray{stored}, 0));
    QVERIFY(gone.wait(30000) || gone.size() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(loggedWith(atDefault).size() >= attemptsBefore + 2, 30000);
    const QString refusal =
        QStringLiteral("setting .N2Sock.HostServicePort %1 refused (no TCP port), port 24 in force")
            .arg(stored.toString());
    QCOMPARE(loggedWith(refusal).size(), 1);
    QCOMPARE(sim->connections, connections);

    // A good port again: the link comes back, with no further refusal.
    QVERIFY(
        harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"), TarnVArray{int(sim->port())}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), true, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(sim->connections, connections + 1, 30000);
    QCOMPARE(loggedWith(refusal).size(), 1);
}

void TestN2Socket::refusedPortAfterARestart_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<bool>("plusSimulatorPort");
    // Rounded, this one would be the simulator's own port.
    QTest::newRow("simulator's port + 0.4") << QVariant(0.4) << true;
    // Read as a number, on would be port 1.
    QTest::newRow("switch") << QVariant(true) << false;
}

// A port refused while running is refused again after a restart: read back from the database it
// does not become the port it was rounded to.
void TestN2Socket::refusedPortAfterARestart()
{
    QFETCH(QVariant, requested);
    QFETCH(bool, plusSimulatorPort);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("n2.db"));
    const QVariant stored = plusSimulatorPort ? QVariant(double(sim->port()) + requested.toDouble()) : requested;
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    harness->requestUpdate(QStringLiteral("N2.N2Sock.HostServicePort"), TarnVArray{stored}, 0);
    const QString refusal = QStringLiteral(".N2Sock.HostServicePort %1 refused").arg(stored.toString());
    QTRY_COMPARE_WITH_TIMEOUT(loggedWith(refusal).size(), 1, 30000);
    const QString atDefault = QStringLiteral("connecting to host IP 127.0.0.1 at port 24");
    harness.reset();
    plugin = nullptr;

    traces->clear();
    harness.reset(new PlatformHarness);
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    QTRY_VERIFY_WITH_TIMEOUT(sim->connections > 0 || loggedWith(atDefault).size() >= 2, 30000);
    QCOMPARE(sim->connections, 0);
}

void TestN2Socket::serverFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("unknownFirst");
    QTest::addColumn<int>("expectedValues");
    QTest::addColumn<int>("minConnections");
    QTest::newRow("frames byte by byte") << int(Net2Simulator::SplitFrames) << false << 5 << 1;
    QTest::newRow("short data bodies") << int(Net2Simulator::ShortBodies) << false << 4 << 1;
    QTest::newRow("answer for an unknown item first") << int(Net2Simulator::NoFault) << true << 5 << 1;
    QTest::newRow("2 GB length") << int(Net2Simulator::HugeLength) << false << 5 << 2;
    QTest::newRow("disconnect mid-body") << int(Net2Simulator::DisconnectMidBody) << false << 5 << 2;
    // No poll code: nothing else is awaited, so the link starts again rather than wait forever.
    QTest::newRow("empty poll code") << int(Net2Simulator::EmptyAnswer) << false << 5 << 2;
    QTest::newRow("garbage") << int(Net2Simulator::Garbage) << false << 0 << 2;
    QTest::newRow("silence") << int(Net2Simulator::Silent) << false << 0 << 1;
}

void TestN2Socket::serverFaults()
{
    QFETCH(int, fault);
    QFETCH(bool, unknownFirst);
    QFETCH(int, expectedValues);
    QFETCH(int, minConnections);
    sim->setFault(Net2Simulator::Fault(fault));
    sim->setAnswerUnknownFirst(unknownFirst);
    load(capture({12001, 0, 500, 10001, 0, 500}));
    if (expectedValues > 0) {
        QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0")));
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.12001.0")).size(), expectedValues, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(harness->waitForPublication(QStringLiteral("N2.N2Sock.10001.0"), 100),
                                 30000);
    }
    else {
        QTRY_VERIFY_WITH_TIMEOUT(sim->connections >= minConnections && !sim->log.isEmpty(), 30000);
        if (fault == Net2Simulator::Silent) {
            // Time is what this row is about: the link must go on waiting over its poll ticks
            // (a poll time of 1 s: each tick is a polling step the link must let pass).
            QTimer* pollTimer = nullptr;
            runIn(plugin, [&] {
                for (QTimer* t : plugin->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
                    if (t->isActive() && t->interval() == 1000)
                        pollTimer = t;
            });
            QVERIFY(pollTimer);
            auto ticks = std::make_shared<std::atomic<int>>(0);
            const QMetaObject::Connection counting = connect(
                pollTimer, &QTimer::timeout, pollTimer, [ticks] { ++*ticks; }, Qt::DirectConnection);
            QTRY_VERIFY_WITH_TIMEOUT(*ticks >= 3, 30000);
            disconnect(counting);
        }
        else {
            // A further connection follows the handling of the one before.
            QTRY_VERIFY_WITH_TIMEOUT(sim->connections > minConnections, 30000);
        }
        QVERIFY(!harness->waitForPublication(QStringLiteral("N2.N2Sock.12001.0"), 10));
    }
    QVERIFY(sim->connections >= minConnections);
    if (fault == Net2Simulator::Silent)
        QCOMPARE(sim->log, QStringList{"hello 2"});
}

// A data answer cut short is acted on as far as it goes, but it is not the item's data: the item
// is asked for again at the next poll, though its DCB has not changed since, and what the server
// holds arrives whole. Published from the cut answer, the publication still takes every element.
void TestN2Socket::cutAnswerAskedForAgain_data()
{
    QTest::addColumn<bool>("firstAnswerCut");
    QTest::newRow("first answer cut") << true;
    QTest::newRow("answer after a change cut") << false;
}

void TestN2Socket::cutAnswerAskedForAgain()
{
    QFETCH(bool, firstAnswerCut);
    const QString name = QStringLiteral("N2.N2Sock.12001.0");
    TarnVArray whole;
    for (const QVariant& v : ramp(5, 10))
        whole.append(v);
    if (firstAnswerCut) {
        sim->setItem(12001, 0, 2, ramp(5, 10));
        sim->setFault(Net2Simulator::ShortBodies);
        load(capture({12001, 0, 500}));
    }
    else {
        load(capture({12001, 0, 500}));
        QTRY_COMPARE_WITH_TIMEOUT(values(name), (TarnVArray{1, 2, 3, 4, 5}), 30000);
        sim->setFault(Net2Simulator::ShortBodies);
        sim->changeItem(12001, 0, ramp(5, 10));
    }
    // What the cut answer held is taken.
    QTRY_COMPARE_WITH_TIMEOUT(values(name).value(3), whole.at(3), 30000);
    sim->setFault(Net2Simulator::NoFault);
    QTRY_COMPARE_WITH_TIMEOUT(values(name), whole, 30000);
    QCOMPARE(sim->connections, 1);
}

// An item whose data answer is longer than any other message of the link is still an answer: it
// is taken, as far as the capture table wants it, and the link goes on with the next item rather
// than being reset at every cycle, which left the items after it without data.
void TestN2Socket::itemLargerThanAFrameOfItsOwn_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("published");
    QTest::newRow("1.2 MB of ints, 500 wanted") << 2 << 300000 << 500 << 500;
    QTest::newRow("1.2 MB of doubles, all wanted") << 4 << 150000 << 150000 << 150000;
    QTest::newRow("32 MB of doubles, 10 wanted") << 4 << 4000000 << 10 << 10;
}

void TestN2Socket::itemLargerThanAFrameOfItsOwn()
{
    QFETCH(int, type);
    QFETCH(int, held);
    QFETCH(int, wanted);
    QFETCH(int, published);
    QVector<QVariant> large(held);
    for (int i = 0; i < held; ++i)
        large[i] = type == 4 ? QVariant(i + 0.5) : QVariant(i);
    sim->setItem(12001, 0, type, large);
    load(capture({12001, 0, wanted, 10001, 0, 500}));
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.10001.0")));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.10001.0")), (TarnVArray{0.5, 1.5}), 30000);
    const TarnVArray got = values(QStringLiteral("N2.N2Sock.12001.0"));
    QCOMPARE(got.size(), published);
    QCOMPARE(got.first(), large.first());
    QCOMPARE(got.last(), large.at(published - 1));
    // The next cycle runs on the same connection.
    sim->changeItem(10001, 0, {2.5, 3.5});
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.10001.0")), (TarnVArray{2.5, 3.5}), 30000);
    QCOMPARE(sim->connections, 1);
    QVERIFY(loggedWith(QStringLiteral("resetting link")).isEmpty());
}

// A write taken while the link is down waits in the queue. When the server's item has changed
// meanwhile, the next connection reads the item before the write goes out: those data are older
// than the write for the elements it changes, and shown as they came the publication would hold
// the server's earlier value there for good, while the server holds the written one.
void TestN2Socket::writeQueuedWhileTheServerChanged()
{
    load(capture({12001, 0, 500}));
    const QString name = QStringLiteral("N2.N2Sock.12001.0");
    QTRY_COMPARE_WITH_TIMEOUT(values(name), (TarnVArray{1, 2, 3, 4, 5}), 30000);
    // The server goes away; the link finds nothing at its port until it comes back.
    const quint16 port = sim->port();
    sim.reset();
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), false, 30000);
    QVERIFY(harness->requestUpdate(name, TarnVArray{99, 98}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(
        !loggedWith(QStringLiteral("storing message of 45 bytes size to 12001.0 at index 1")).isEmpty(), 30000);
    QCOMPARE(values(name), (TarnVArray{1, 99, 98, 4, 5}));
    // Back with the item changed in the meantime.
    sim.reset(new Net2Simulator);
    sim->setItem(12001, 0, 2, ramp(5));
    sim->changeItem(12001, 0, ramp(5, 10));
    QVERIFY(sim->listen(port));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    // The write's answer has been read once the next poll goes out.
    const int mark = sim->log.indexOf(QStringLiteral("write 12001.0 1 2 99 98"));
    QVERIFY2(mark > sim->log.indexOf(QStringLiteral("request 12001.0 5")), qPrintable(sim->log.join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(simLogSince(mark).contains(QStringLiteral("poll 4711 1")), 30000);
    QCOMPARE(sim->item(12001, 0).values, (QVector<QVariant>{10, 99, 98, 13, 14}));
    QCOMPARE(values(name), (TarnVArray{10, 99, 98, 13, 14}));
}

// A write waits in the queue while the server is away; it comes back with the item holding fewer
// elements, or elements of another type. The write was taken against the item as it was: sent
// as it stands it would go past the item's end, or in bytes of the old type the server reads as
// its new one. It is dropped with a line; the items reached by the poll are read as they are.
void TestN2Socket::writeQueuedForAnItemTheServerReshaped_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("why");
    QTest::newRow("fewer elements") << 2 << 3 << QStringLiteral("beyond the 3 elements");
    QTest::newRow("no elements") << 2 << 0 << QStringLiteral("beyond the 0 elements");
    QTest::newRow("singles for ints") << 3 << 5 << QStringLiteral("of type 2, the item is now of type 3");
    QTest::newRow("bytes for ints") << 0 << 5 << QStringLiteral("of type 2, the item is now of type 0");
}

void TestN2Socket::writeQueuedForAnItemTheServerReshaped()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(QString, why);
    sim->setItem(10001, 0, 2, ramp(5));
    load(capture({12001, 0, 500, 10001, 0, 500}));
    const QString name = QStringLiteral("N2.N2Sock.12001.0");
    const QString other = QStringLiteral("N2.N2Sock.10001.0");
    QTRY_COMPARE_WITH_TIMEOUT(values(name), (TarnVArray{1, 2, 3, 4, 5}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(other), (TarnVArray{1, 2, 3, 4, 5}), 30000);
    const quint16 port = sim->port();
    sim.reset();
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), false, 30000);
    QVERIFY(harness->requestUpdate(name, TarnVArray{99, 98}, 3));
    QVERIFY(harness->requestUpdate(other, TarnVArray{77}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!loggedWith(QStringLiteral("storing message of 41 bytes size to 10001.0")).isEmpty(), 30000);

    sim.reset(new Net2Simulator);
    sim->setItem(12001, 0, type, ramp(count, 10));
    sim->setItem(10001, 0, 2, ramp(5));
    QVERIFY(sim->listen(port));
    // The other item's write goes out; the reshaped item's does not.
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QCOMPARE(sim->writes.at(0).item, QStringLiteral("10001.0"));
    const int mark = sim->log.indexOf(QStringLiteral("write 10001.0 0 1 77"));
    QTRY_VERIFY_WITH_TIMEOUT(simLogSince(mark).contains(QStringLiteral("poll 4711 2")), 30000);
    QCOMPARE(sim->writes.size(), 1);
    QCOMPARE(sim->item(12001, 0).values, ramp(count, 10));
    QCOMPARE(sim->item(10001, 0).values, (QVector<QVariant>{77, 2, 3, 4, 5}));
    QCOMPARE(loggedWith(QStringLiteral("queued write message to 12001.0 dropped")).size(), 1);
    QVERIFY2(loggedWith(QStringLiteral("queued write message to 12001.0 dropped")).at(0).contains(why),
             qPrintable(loggedWith(QStringLiteral("queued write message to 12001.0 dropped")).at(0)));
}

// A change block tells whether an item changed since it was read, on the server that gave it. A
// server restarted counts afresh: the same number on the next connection says nothing of the
// data, and taken as read the item would show what the server held before, until its next
// change. Every connection reads each item once.
void TestN2Socket::serverRestartedCountsItsChangesAfresh()
{
    load(capture({12001, 0, 500}));
    const QString name = QStringLiteral("N2.N2Sock.12001.0");
    QTRY_COMPARE_WITH_TIMEOUT(values(name), (TarnVArray{1, 2, 3, 4, 5}), 30000);
    const int dcb = sim->item(12001, 0).dcb;
    const quint16 port = sim->port();
    sim.reset();
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), false, 30000);
    sim.reset(new Net2Simulator);
    sim->setItem(12001, 0, 2, ramp(5, 40));
    QCOMPARE(sim->item(12001, 0).dcb, dcb);
    QVERIFY(sim->listen(port));
    QTRY_COMPARE_WITH_TIMEOUT(values(name), (TarnVArray{40, 41, 42, 43, 44}), 30000);
    // Read once: the polls after it ask for nothing while the server's item stays as it is.
    const int mark = sim->log.lastIndexOf(QStringLiteral("request 12001.0 5"));
    QTRY_COMPARE_WITH_TIMEOUT(simLogSince(mark).filter(QStringLiteral("poll")).size(), 2, 30000);
    QCOMPARE(simLogSince(mark).filter(QStringLiteral("request")).size(), 1);
}

QTEST_MAIN(TestN2Socket)
#include "tst_n2socket.moc"

// The status is stored with the other settings. A run that ended while connected must not make
// the next one, whose server is gone, show the link as up.
void TestN2Socket::statusAfterARestartWithoutTheServer()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("n2.db"));
    const QString status = QStringLiteral("N2.N2Sock.Connected");
    load(capture({12001, 0, 500}), 1, database);
    QTRY_COMPARE_WITH_TIMEOUT(value(status).toBool(), true, 30000);
    harness.reset();
    plugin = nullptr;
    sim.reset();

    traces->clear();
    harness.reset(new PlatformHarness);
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    QTRY_VERIFY_WITH_TIMEOUT(loggedWith(QStringLiteral("connecting to host IP")).size() >= 2, 30000);
    QCOMPARE(value(status).toBool(), false);
}

// Two writers change one item at once; the server goes away, a write is taken while it is gone,
// and a server restarted with data of its own comes back at the same port; then the link is
// started again on its stored settings. Every write reaches the server once, in order, and the
// publication ends as the server holds the item.
void TestN2Socket::serverGoneAndBackThenStartedAgainOnStoredSettings()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("n2.db"));
    const QString data = QStringLiteral("N2.N2Sock.12001.0");
    load(capture({12001, 0, 500, 10001, 0, 500}), 1, database);
    QVERIFY(harness->waitForPublication(data));
    QTRY_COMPARE_WITH_TIMEOUT(values(data), (TarnVArray{1, 2, 3, 4, 5}), 30000);

    // A window and another plug-in at once, at two elements of the item.
    QVERIFY(harness->requestUpdate(data, TarnVArray{7}, 0, QStringLiteral("window")));
    QVERIFY(harness->requestUpdate(data, TarnVArray{9}, 3, QStringLiteral("plug-in")));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 2, 30000);
    QCOMPARE(sim->writes.at(0).index, 0);
    QCOMPARE(sim->writes.at(0).values, QVector<QVariant>{7});
    QCOMPARE(sim->writes.at(1).index, 3);
    QCOMPARE(sim->writes.at(1).values, QVector<QVariant>{9});
    QCOMPARE(values(data), (TarnVArray{7, 2, 3, 9, 5}));

    // The server goes; a write taken meanwhile waits for it.
    const quint16 port = sim->port();
    sim.reset();
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), false, 30000);
    QVERIFY(harness->requestUpdate(data, TarnVArray{42}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(values(data), (TarnVArray{7, 42, 3, 9, 5}), 30000);

    // Restarted with data of its own: the queued write goes over them once the first cycle is
    // through, and the publication shows the server's data with the write in it.
    sim.reset(new Net2Simulator);
    QVERIFY(sim->listen(port));
    sim->setItem(12001, 0, 2, ramp(5, 100));
    // Single-precision elements at the ends of their range.
    const double most = std::numeric_limits<float>::max();
    sim->setItem(10001, 0, 3, {-most, most});
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QCOMPARE(sim->writes.at(0).item, QStringLiteral("12001.0"));
    QCOMPARE(sim->writes.at(0).index, 1);
    QCOMPARE(sim->writes.at(0).values, QVector<QVariant>{42});
    QCOMPARE(sim->item(12001, 0).values, (QVector<QVariant>{100, 42, 102, 103, 104}));
    QTRY_COMPARE_WITH_TIMEOUT(values(data), (TarnVArray{100, 42, 102, 103, 104}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral("N2.N2Sock.10001.0")), (TarnVArray{-most, most}), 30000);
    QCOMPARE(value(QStringLiteral("N2.N2Sock.Connected")).toBool(), true);
    QCOMPARE(sim->log.filter(QStringLiteral("hello")).size(), 1);

    // Started again on what it stored: the same items from the same server, nothing written.
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!sim->hasClient(), 30000);
    harness.reset(new PlatformHarness);
    plugin = new N2Socket;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnn2sock.so"));
    harness->registerPlugin(plugin, QStringLiteral("N2"), database);
    QVERIFY(harness->waitForPublication(data));
    QTRY_COMPARE_WITH_TIMEOUT(values(data), (TarnVArray{100, 42, 102, 103, 104}), 30000);
    QVERIFY(harness->waitForPublication(QStringLiteral("N2.N2Sock.10001.0")));
    QCOMPARE(values(QStringLiteral("N2.N2Sock.CaptureInfo")), capture({12001, 0, 500, 10001, 0, 500}));
    QCOMPARE(value(QStringLiteral("N2.N2Sock.HostServicePort")).toInt(), int(port));
    QCOMPARE(sim->writes.size(), 1);
    QCOMPARE(sim->log.filter(QStringLiteral("hello 2")).size(), 2);
}

// A subscriber follows an item while the capture table is changed twice under it: its count cut
// from 500 to 3, then the item taken out and put back with 4. The item's
// publication goes and comes back each time; the subscriber, subscribed once, gets the new
// publication's data, and a change it requests reaches the server through the new item.
void TestN2Socket::subscriberFollowsAnItemRemadeByCaptureChanges()
{
    const QString data = QStringLiteral("N2.N2Sock.12001.0");
    load(capture({12001, 0, 500, 10001, 0, 500}));
    QVERIFY(harness->waitForPublication(data));
    QTRY_COMPARE_WITH_TIMEOUT(values(data), (TarnVArray{1, 2, 3, 4, 5}), 30000);

    Subscription follower(harness->probe(), data, 0, 0);
    QList<TarnVArray> seen;
    connect(&follower, &SubscriberAbstract::UserAllUpdatesSignal, this,
            [&](const QString&, const TarnVArray& v, int index, const QVariant&) {
                if (index == 0)
                    seen.append(v);
            });
    follower.Subscribe(QStringLiteral("window"));
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(TarnVArray{1, 2, 3, 4, 5}), 30000);

    // Cut to three elements while the link polls.
    sim->changeItem(12001, 0, ramp(5, 20));
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.CaptureInfo"),
                                   capture({12001, 0, 3, 10001, 0, 500}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(TarnVArray{20, 21, 22}), 30000);
    QCOMPARE(values(data), (TarnVArray{20, 21, 22}));
    PLUGINID pid = 0;
    TARNID tid = 0;
    UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(data, pid, tid, property));
    QCOMPARE(property.columns, 3);

    // Taken out: gone for its readers; put back: found again by the same subscriber.
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.CaptureInfo"), capture({10001, 0, 500}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!plugin->getPublicationInfo(data, pid, tid, property), 30000);
    sim->changeItem(12001, 0, ramp(5, 40));
    QVERIFY(harness->requestUpdate(QStringLiteral("N2.N2Sock.CaptureInfo"),
                                   capture({10001, 0, 500, 12001, 0, 4}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(TarnVArray{40, 41, 42, 43}), 30000);

    // A change the subscriber asks for goes to the server once, through the item as it is now.
    const int writes = sim->writes.size();
    follower.RequestUpdate(QVariant(77), 3);
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), writes + 1, 30000);
    QCOMPARE(sim->writes.last().item, QStringLiteral("12001.0"));
    QCOMPARE(sim->writes.last().index, 3);
    QCOMPARE(sim->item(12001, 0).values, (QVector<QVariant>{40, 41, 42, 77, 44}));
    QTRY_COMPARE_WITH_TIMEOUT(values(data), (TarnVArray{40, 41, 42, 77}), 30000);
}

// An item named at the ends of int and asked for with the largest count: published under that
// name with the elements the server holds, and a write to its last element reaches the server.
void TestN2Socket::itemAtTheEndsOfInt()
{
    const int least = std::numeric_limits<int>::min();
    const int most = std::numeric_limits<int>::max();
    sim->setItem(least, most, 2, ramp(4));
    load(capture({least, most, most}));
    const QString data = QStringLiteral("N2.N2Sock.-2147483648.2147483647");
    QVERIFY(harness->waitForPublication(data));
    QTRY_COMPARE_WITH_TIMEOUT(values(data), (TarnVArray{1, 2, 3, 4}), 30000);
    QVERIFY(harness->requestUpdate(data, TarnVArray{most}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(sim->writes.size(), 1, 30000);
    QCOMPARE(sim->item(least, most).values, (QVector<QVariant>{1, 2, 3, most}));
    QTRY_COMPARE_WITH_TIMEOUT(values(data), (TarnVArray{1, 2, 3, most}), 30000);
}
