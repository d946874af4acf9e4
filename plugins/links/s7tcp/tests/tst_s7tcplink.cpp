// The S7 plug-in and its links in-process: the publications of a new link, stored settings
// limited and published at the next load, settings applied at once, the number of links,
// items that write and fetch against the PLC simulator, and the loop-back demonstration.

#include "fakepublisher.h"
#include "linkedrow.h"
#include "s7plcsimulator.h"
#include "s7tcpfetch.h"
#include "s7tcpitem.h"
#include "s7tcpwrite.h"
#include "s7testutil.h"

#include "messagecapture.h"
#include "pluginfixture.h"
#include "publication.h"

#include <QDate>

using namespace s7test;
using s7sim::S7PlcSimulator;
using tarl::test::PlatformHarness;

namespace {

constexpr int WaitMs = 30000;

const QString Link1 = QStringLiteral("s7.S7TCP.Link1");

QString db(PlatformHarness& harness)
{
    return harness.tempPath() + QStringLiteral("/s7.s7tcp.db");
}

struct Stored {
    QString relative;
    QVariant value;
    QString type;
};

// Loads once (the tables are made), stores the values, loads again.
tarl::S7Tcp* startWith(PlatformHarness& harness, const QList<Stored>& rows)
{
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    harness.unload(id);
    for (const Stored& r : rows)
        storeSetting(db(harness), r.relative, {r.value}, r.type);
    return startS7(harness, QStringLiteral("s7"), db(harness));
}

bool waitFor(PlatformHarness& harness, const QString& name, const QVariant& value)
{
    bool ok = false;
    harness.waitForValue(
        name, [&](const TarnVArray& v, int index) { return index == 0 && !v.isEmpty() && v.at(0) == value; },
        WaitMs, &ok);
    return ok;
}

void pointAt(PlatformHarness& harness, const S7PlcSimulator& plc)
{
    harness.requestUpdate(Link1 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0);
    harness.requestUpdate(Link1 + QStringLiteral(".Fetch.Peer.Port"), one(int(plc.fetchPort())), 0);
}

// The link pointed at the PLC, its WRITE connection up, and the item ".Out" (an int written to
// DB10.DBW4) made.
bool writesItemOut(PlatformHarness& harness, const S7PlcSimulator& plc)
{
    pointAt(harness, plc);
    return waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true) &&
           harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                 row({"DB10", "4", "W", "2", ".Out", "int", "pub", "", "", ""}), 0) &&
           harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Out"));
}

// The plug-in's own publication of that name, to request updates on in its thread.
tarl::Publication* publicationOf(tarl::S7Tcp* plugin, const QString& name)
{
    tarl::PLUGINID pid = 0;
    tarl::TARNID tid = 0;
    tarl::UserDataProperty property;
    if (!plugin->getPublicationInfo(name, pid, tid, property))
        return nullptr;
    tarl::Publication* p = nullptr;
    tarl::test::runIn(plugin, [&] {
        p = plugin->getAndLockPublication(tid);
        if (p)
            p->unlock();
    });
    return p;
}

} // namespace

class TestS7TcpLink : public QObject {
    Q_OBJECT
private slots:
    void newLinkPublishesDefaults();
    void storedSettingsLimitedAtTheNextLoad_data();
    void storedSettingsLimitedAtTheNextLoad();
    void timeoutAppliedAtOnce_data();
    void timeoutAppliedAtOnce();
    void numberOfLinks_data();
    void numberOfLinks();
    void numberOfLinksHoldsOneValue();
    void numberOfLinksRequestedAsNoNumber_data();
    void numberOfLinksRequestedAsNoNumber();
    void linkedNumberOfLinksLeftToItsSource();
    void numberOfLinksLinkedWithoutItsSource();
    void unusableSettingsRefused_data();
    void unusableSettingsRefused();
    void wholeNumbersWrittenAsText_data();
    void wholeNumbersWrittenAsText();
    void refusedSettingIsNotInForceAtTheNextLoad_data();
    void refusedSettingIsNotInForceAtTheNextLoad();
    void linkedSettingLeftToItsSource_data();
    void linkedSettingLeftToItsSource();
    void loopBackTakesTheSwitchAsRead_data();
    void loopBackTakesTheSwitchAsRead();
    void linksKeepTheirOwnSettings();
    void twoLinksPublishingOneName();
    void sharedNamePassesToTheOtherLink();
    void itemsWriteAndFetch();
    void textItemWritesTheWordItNames();
    void switchRequestedForNumbers_data();
    void switchRequestedForNumbers();
    void writeJustBeforeUnloadIsSent();
    void cycleSendsNoElementNeverGiven();
    void writeJustBeforeASettingChangeIsSent_data();
    void writeJustBeforeASettingChangeIsSent();
    void statusMirrorsTheConnections();
    void linkStatesRefuseOutsideWrites_data();
    void linkStatesRefuseOutsideWrites();
    void replyJudgedInTheModeItWasAskedIn();
    void loopBackDemonstration();
    void readTextSubscribedToItselfRefused();
    void readTextsOfTwoInstancesInALoopRefused();
    void updateWhileDownIsDropped();
    void cellsReparseTheirRows();
    void helpPage();
    void rowsPastTheTableRefused();
    void rowNamingALinksOwnPublication_data();
    void rowNamingALinksOwnPublication();
    void unusableCellRefused_data();
    void unusableCellRefused();
    void rowsKeptWhenTheNumberOfItemsChanges_data();
    void rowsKeptWhenTheNumberOfItemsChanges();
    void rowEditedAfterTheNumberOfItemsChanged_data();
    void rowEditedAfterTheNumberOfItemsChanged();
    void statesStartAfreshAtTheNextLoad();
    void linksLeftOutForARunComeBackAsTheyWere();
    void storedSubscriptionFollowsAPublisherGoneAndBack();
    void rowReplacedWhileItsFetchIsOutThenThePlcRestarts();
};

void TestS7TcpLink::newLinkPublishesDefaults()
{
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QCOMPARE(valuesOf(harness, QStringLiteral("s7.S7TCP.Common.ActuatorNbrLinks")).value(0).toInt(), 1);
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Link.LoopBack")).value(0).toBool(), false);
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Link.Timeout")).value(0).toInt(), 5000);
    for (const char* port :
         {".Write.Peer.Port", ".Write.Server.Port", ".Fetch.Peer.Port", ".Fetch.Server.Port"})
        QCOMPARE(valuesOf(harness, Link1 + QLatin1String(port)).value(0).toInt(), 7);
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Write.Peer.Address")).value(0).toString(),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Link.NbrItems")).value(0).toInt(), 2);
    const TarnVArray table = valuesOf(harness, Link1 + QStringLiteral(".Link.ItemsTable"));
    QCOMPARE(table.size(), 20);
    for (const QVariant& cell : table)
        QVERIFY(cell.toString().isEmpty());
    const TarnVArray setup = valuesOf(harness, Link1 + QStringLiteral(".Setup.Items"));
    QCOMPARE(setup.size(), 10);
    QCOMPARE(setup.at(0).toString(), Link1 + QStringLiteral(".Link.LoopBack"));
    QCOMPARE(setup.at(9).toString(), Link1 + QStringLiteral(".Link.ItemsTable"));
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Write.Peer.Connected")).value(0).toBool(), false);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".String.Read"),
                    QStringLiteral("*** no string read yet ***")));
    withLink(plugin, 0, [](tarl::S7TcpLink* link) {
        QVERIFY(link);
        QCOMPARE(link->writeConnection()->peerHost(), QStringLiteral("127.0.0.1"));
        QCOMPARE(link->writeConnection()->peerPort(), quint16(7));
        QCOMPARE(link->fetchConnection()->peerPort(), quint16(7));
        // The default table makes no items.
        QVERIFY(link->itemKeys().isEmpty());
    });
}

void TestS7TcpLink::storedSettingsLimitedAtTheNextLoad_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("published");

    QTest::newRow("time-out below") << ".Link.Timeout" << QVariant(50) << "int" << QVariant(1000);
    QTest::newRow("time-out above") << ".Link.Timeout" << QVariant(4000000) << "int" << QVariant(3600000);
    QTest::newRow("time-out inside") << ".Link.Timeout" << QVariant(2000) << "int" << QVariant(2000);
    QTest::newRow("port cut to 16 bits") << ".Write.Peer.Port" << QVariant(70000) << "int" << QVariant(4464);
    QTest::newRow("server port cut") << ".Fetch.Server.Port" << QVariant(65536 + 2000) << "int"
                                     << QVariant(2000);
    QTest::newRow("no items") << ".Link.NbrItems" << QVariant(0) << "int" << QVariant(1);
    QTest::newRow("too many items") << ".Link.NbrItems" << QVariant(500) << "int" << QVariant(100);
    // A real written at run time is stored as one; beyond int it is above the limit.
    QTest::newRow("items beyond int") << ".Link.NbrItems" << QVariant(3e9) << "double" << QVariant(100);
    QTest::newRow("address") << ".Fetch.Peer.Address" << QVariant(QStringLiteral("127.0.0.3")) << "QString"
                             << QVariant(QStringLiteral("127.0.0.3"));
    // A NULL read back reads as 0 by Qt's rules; the default stays in force and is shown.
    QTest::newRow("time-out NULL") << ".Link.Timeout" << QVariant(QVariant::Int) << "int" << QVariant(5000);
    QTest::newRow("port NULL") << ".Write.Peer.Port" << QVariant(QVariant::Int) << "int" << QVariant(7);
    QTest::newRow("items NULL") << ".Link.NbrItems" << QVariant(QVariant::Int) << "int" << QVariant(2);
    QTest::newRow("items a fraction") << ".Link.NbrItems" << QVariant(2.5) << "double" << QVariant(2);
    QTest::newRow("port in a text beyond a double")
        << ".Write.Peer.Port" << QVariant(QStringLiteral("1e400")) << "QString" << QVariant(7);
    // A real beyond every whole number has no low bits to take: the default stays in force.
    QTest::newRow("port a real beyond any whole number")
        << ".Write.Peer.Port" << QVariant(1e300) << "double" << QVariant(7);
}

void TestS7TcpLink::storedSettingsLimitedAtTheNextLoad()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    QFETCH(QString, type);
    QFETCH(QVariant, published);

    PlatformHarness harness;
    tarl::S7Tcp* plugin = startWith(harness, {{QStringLiteral(".S7TCP.Link1") + setting, stored, type}});
    QVERIFY(waitFor(harness, Link1 + setting, published));
    withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
        if (setting == QLatin1String(".Link.Timeout")) {
            QCOMPARE(link->linkTimeout(), published.toInt());
            QCOMPARE(link->writeConnection()->timeoutMs(), published.toInt());
            QCOMPARE(link->fetchConnection()->timeoutMs(), published.toInt());
        }
        else if (setting == QLatin1String(".Write.Peer.Port")) {
            QCOMPARE(int(link->writeConnection()->peerPort()), published.toInt());
        }
        else if (setting == QLatin1String(".Fetch.Peer.Address")) {
            QCOMPARE(link->fetchConnection()->peerHost(), published.toString());
        }
        else if (setting == QLatin1String(".Link.NbrItems")) {
            QCOMPARE(link->numberOfItems(), published.toInt());
        }
    });
    if (setting == QLatin1String(".Link.NbrItems"))
        QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Link.ItemsTable")).size(),
                 10 * published.toInt());
}

// The link works with the limited value at once; the publication keeps what was written.
void TestS7TcpLink::timeoutAppliedAtOnce_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<int>("applied");
    QTest::newRow("below") << QVariant(50) << 1000;
    // Numbers beyond int lie above the limit; their low bits would be 1 or a negative number.
    QTest::newRow("whole number beyond int") << QVariant(qlonglong(4294967297LL)) << 3600000;
    QTest::newRow("real beyond int") << QVariant(3e9) << 3600000;
    QTest::newRow("real below int") << QVariant(-3e9) << 1000;
}

void TestS7TcpLink::timeoutAppliedAtOnce()
{
    QFETCH(QVariant, written);
    QFETCH(int, applied);
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.Timeout"), one(written), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.Timeout"), written));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int t = 0;
            withLink(plugin, 0, [&](tarl::S7TcpLink* link) { t = link->writeConnection()->timeoutMs(); });
            return t == applied;
        }(),
        WaitMs);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.Timeout"), written));
}

void TestS7TcpLink::numberOfLinks_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("links");
    QTest::newRow("none") << QVariant(0) << 1;
    QTest::newRow("three") << QVariant(3) << 3;
    QTest::newRow("twelve") << QVariant(12) << 9;
    QTest::newRow("real beyond int") << QVariant(3e9) << 9;
    // Not rounded to three links.
    QTest::newRow("fraction") << QVariant(2.5) << 1;
    QTest::newRow("negative") << QVariant(-3) << 1;
    QTest::newRow("real below int") << QVariant(-3e9) << 1;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 1;
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << 1;
    QTest::newRow("text of a number") << QVariant(QStringLiteral("4")) << 4;
    QTest::newRow("text of no number") << QVariant(QStringLiteral("many")) << 1;
    // Read as an infinity: no finite number, refused like NaN.
    QTest::newRow("text beyond any double") << QVariant(QStringLiteral("1e400")) << 1;
    QTest::newRow("largest int") << QVariant(std::numeric_limits<int>::max()) << 9;
}

void TestS7TcpLink::numberOfLinks()
{
    QFETCH(QVariant, stored);
    QFETCH(int, links);

    PlatformHarness harness;
    tarl::S7Tcp* plugin =
        startWith(harness, {{QStringLiteral(".S7TCP.Common.ActuatorNbrLinks"), stored, stored.typeName()}});
    QVERIFY(waitFor(harness, QStringLiteral("s7.S7TCP.Common.ActuatorNbrLinks"), links));
    int made = 0;
    tarl::test::runIn(plugin, [&] { made = plugin->linkList().size(); });
    QCOMPARE(made, links);
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Link%1.Link.Timeout").arg(links)));
}

// The number of links is one value: a change written past it is not kept beside it, to be
// stored and shown to every reader as part of the setting.
void TestS7TcpLink::numberOfLinksHoldsOneValue()
{
    PlatformHarness harness;
    const QString name = QStringLiteral("s7.S7TCP.Common.ActuatorNbrLinks");
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(waitFor(harness, name, 1));
    QVERIFY(harness.requestUpdate(name, one(4), 1));
    QVERIFY(harness.requestUpdate(name, TarnVArray{3, 5}, 0));
    QVERIFY(waitFor(harness, name, 3));
    tarl::Publication* p = publicationOf(plugin, name);
    QVERIFY(p);
    int count = 0;
    tarl::test::runIn(plugin, [&] { count = p->getCount(); });
    QCOMPARE(count, 1);
}

void TestS7TcpLink::numberOfLinksRequestedAsNoNumber_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("nextLoad");
    QTest::newRow("a word") << QVariant(QStringLiteral("many")) << 3;
    QTest::newRow("an empty value") << QVariant(QVariant::Int) << 3;
    QTest::newRow("NaN") << QVariant(qQNaN()) << 3;
    QTest::newRow("a fraction") << QVariant(2.5) << 3;
    QTest::newRow("a number past any double") << QVariant(QStringLiteral("1e400")) << 3;
    // Qt reads a switch as 0 or 1 and a date as 0: one link at the next load.
    QTest::newRow("a switch") << QVariant(true) << 3;
    QTest::newRow("a date") << QVariant(QDate(2026, 12, 16)) << 3;
    // Numbers are taken, and limited at the load.
    QTest::newRow("a number as text") << QVariant(QStringLiteral(" 2 ")) << 2;
    QTest::newRow("too many") << QVariant(12) << 9;
}

// The number of links takes effect at the next load: a request of no number is not kept for it.
void TestS7TcpLink::numberOfLinksRequestedAsNoNumber()
{
    QFETCH(QVariant, value);
    QFETCH(int, nextLoad);
    PlatformHarness harness;
    const QString name = QStringLiteral("s7.S7TCP.Common.ActuatorNbrLinks");
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.waitForPublication(name));
    harness.unload(id);
    QVERIFY(storeSetting(db(harness), QStringLiteral(".S7TCP.Common.ActuatorNbrLinks"), {3}, QStringLiteral("int")));
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Link3.Link.Timeout"), WaitMs));
    QVERIFY(harness.requestUpdate(name, one(value), 0));
    // Requests are taken in turn: once this one is in, the request before it was dealt with.
    const QString marker = Link1 + QStringLiteral(".Fetch.Peer.Address");
    QVERIFY(harness.requestUpdate(marker, one(QStringLiteral("127.0.0.9")), 0));
    QVERIFY(waitFor(harness, marker, QStringLiteral("127.0.0.9")));
    harness.unload(id);

    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(waitFor(harness, name, nextLoad));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Link%1.Link.Timeout").arg(nextLoad), WaitMs));
    int made = 0;
    tarl::test::runIn(plugin, [&] { made = plugin->linkList().size(); });
    QCOMPARE(made, nextLoad);
}

// A stored number of 12 links (more than there are), linked by an installer to a source.
static bool storeTwelveLinksLinkedTo(PlatformHarness& harness, const QString& source)
{
    const QString relative = QStringLiteral(".S7TCP.Common.ActuatorNbrLinks");
    tarl::PLUGINID id = -1;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    if (!harness.waitForPublication(QStringLiteral("s7") + relative))
        return false;
    harness.unload(id);
    return storeSetting(db(harness), relative, {12}, QStringLiteral("int")) &&
           tarl::test::linkRow(db(harness), relative, source);
}

// A number of links that an installer linked to another plug-in's publication follows that
// source. Limited at the load, the number in force is not written back: it would go on to the
// source, over the value the source holds.
void TestS7TcpLink::linkedNumberOfLinksLeftToItsSource()
{
    const QString relative = QStringLiteral(".S7TCP.Common.ActuatorNbrLinks");
    PlatformHarness harness;
    QVERIFY(storeTwelveLinksLinkedTo(harness, QStringLiteral("machine.Value")));
    tarl::PLUGINID id = -1;

    tarl::PLUGINID machineId = -1;
    auto* machine =
        tarl::test::startLinkSource(harness, QStringLiteral("machine"), int(QVariant::Int), 12, &machineId);
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness), &id);
    // The stored 12 gives the most links there are.
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Link9.Link.Timeout"), 30000));
    int made = 0;
    tarl::test::runIn(plugin, [&] { made = plugin->linkList().size(); });
    QCOMPARE(made, 9);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, 12);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    harness.unload(id);
    harness.unload(machineId);
}

// A link whose source is not loaded hands nothing on: the number of links limited at the load is
// shown, not the stored number that the next load would read again.
void TestS7TcpLink::numberOfLinksLinkedWithoutItsSource()
{
    const QString relative = QStringLiteral(".S7TCP.Common.ActuatorNbrLinks");
    PlatformHarness harness;
    QVERIFY(storeTwelveLinksLinkedTo(harness, QStringLiteral("absent.Value")));
    tarl::PLUGINID id = -1;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    // The links are made after the number is shown.
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Link9.Link.Timeout"), 30000));
    QCOMPARE(valuesOf(harness, QStringLiteral("s7") + relative), one(9));
    harness.unload(id);
}

void TestS7TcpLink::unusableSettingsRefused_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    const QString notFinite = QStringLiteral("not a finite number");
    QTest::newRow("time-out NaN") << ".Link.Timeout" << QVariant(qQNaN()) << notFinite << 0;
    QTest::newRow("write port infinite") << ".Write.Peer.Port" << QVariant(qInf()) << notFinite << 0;
    QTest::newRow("items minus infinite") << ".Link.NbrItems" << QVariant(-qInf()) << notFinite << 0;
    QTest::newRow("loop-back NaN") << ".Link.LoopBack" << QVariant(qQNaN()) << notFinite << 0;
    QTest::newRow("address NaN") << ".Write.Peer.Address" << QVariant(qQNaN()) << notFinite << 0;
    // Qt would read these as true, or round them onto the next port or count.
    const QString neither = QStringLiteral("neither true nor false");
    const QString fraction = QStringLiteral("not a whole number");
    QTest::newRow("loop-back \"off\"") << ".Link.LoopBack" << QVariant(QStringLiteral("off")) << neither << 0;
    QTest::newRow("loop-back 2") << ".Link.LoopBack" << QVariant(2) << neither << 0;
    QTest::newRow("write port with a fraction") << ".Write.Peer.Port" << QVariant(2000.5) << fraction << 0;
    QTest::newRow("items as a text with a fraction")
        << ".Link.NbrItems" << QVariant(QStringLiteral("2.5")) << fraction << 0;
    // Qt would read these as 0: no connection at port 0, one item at the next load.
    const QString noNumber = QStringLiteral("(not a number)");
    QTest::newRow("write port as a text") << ".Write.Peer.Port" << QVariant(QStringLiteral("abc")) << noNumber << 0;
    QTest::newRow("time-out as a text") << ".Link.Timeout" << QVariant(QStringLiteral("soon")) << noNumber << 0;
    QTest::newRow("items as an empty text") << ".Link.NbrItems" << QVariant(QString()) << noNumber << 0;
    // Nor a value of another kind: Qt reads a switch as 1, a date as 0 (one item, the stored table
    // cut to one row), and true or 127.5 as the name of a host.
    QTest::newRow("time-out a switch") << ".Link.Timeout" << QVariant(true) << noNumber << 0;
    QTest::newRow("write port a switch") << ".Write.Peer.Port" << QVariant(true) << noNumber << 0;
    QTest::newRow("items a date") << ".Link.NbrItems" << QVariant(QDate(2020, 1, 1)) << noNumber << 0;
    const QString noText = QStringLiteral("(not a text)");
    QTest::newRow("address a number") << ".Write.Peer.Address" << QVariant(127.5) << noText << 0;
    QTest::newRow("address a switch") << ".Write.Peer.Address" << QVariant(true) << noText << 0;
    // Beyond every whole number a real has no low 16 bits; Qt's conversion of it is undefined.
    const QString beyond = QStringLiteral("(beyond any port number)");
    QTest::newRow("write port a real beyond any whole number")
        << ".Write.Peer.Port" << QVariant(1e300) << beyond << 0;
    QTest::newRow("write port a text beyond any whole number")
        << ".Write.Peer.Port" << QVariant(QStringLiteral("-1e300")) << beyond << 0;
    // A setting is one value: written at index 1 it would be shown beside the value in force.
    QTest::newRow("time-out at index 1")
        << ".Link.Timeout" << QVariant(500) << QStringLiteral(".Link.Timeout refuses the change: elements 2 to 2") << 1;
}

// No bound, port, count or switch is made of a value that is not a number of its kind: it is
// refused in one line and the link keeps the value in force.
void TestS7TcpLink::unusableSettingsRefused()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    QFETCH(int, index);
    // The link's own lines, and the publication's for a change outside the setting.
    tarl::test::MessageCapture lines(index == 0 ? "tarn.s7tcp" : "tarn.core");
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(harness.waitForPublication(Link1 + setting));
    auto state = [&] {
        QString s;
        withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
            s = QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(link->linkTimeout())
                    .arg(link->writeConnection()->peerPort())
                    .arg(link->numberOfItems())
                    .arg(link->writeConnection()->loopBack)
                    .arg(link->writeConnection()->peerHost());
        });
        return s;
    };
    const QString before = state();
    for (int i = 0; i < 2; ++i)
        QVERIFY(harness.requestUpdate(Link1 + setting, one(value), index));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Fetch.Peer.Address"), one(QStringLiteral("127.0.0.9")), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QString host;
            withLink(plugin, 0, [&](tarl::S7TcpLink* link) { host = link->fetchConnection()->peerHost(); });
            return host == QLatin1String("127.0.0.9");
        }(),
        WaitMs);
    QCOMPARE(state(), before);
    QCOMPARE(tarl::test::observe(plugin, Link1 + setting).values.size(), 1);
    // An unusable value is said once while it repeats; a change outside the setting each time.
    QCOMPARE(lines.containing(line).size(), index == 0 ? 1 : 2);
}

// A text that holds a whole number is taken as that number, as the checks read it: Qt's integer
// reading of "2001.0" is 0, which would stop the connection, and "3.0" items would be one.
void TestS7TcpLink::wholeNumbersWrittenAsText_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("applied");
    QTest::newRow("time-out in exponent form") << ".Link.Timeout" << "2e3" << 2000;
    QTest::newRow("port with a point") << ".Write.Peer.Port" << "2001.0" << 2001;
    QTest::newRow("items with a point") << ".Link.NbrItems" << "3.0" << 3;
}

void TestS7TcpLink::wholeNumbersWrittenAsText()
{
    QFETCH(QString, setting);
    QFETCH(QString, text);
    QFETCH(int, applied);
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(harness.waitForPublication(Link1 + setting));
    QVERIFY(harness.requestUpdate(Link1 + setting, one(text), 0));
    QVERIFY(waitFor(harness, Link1 + setting, text));
    int inForce = -1;
    withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
        if (setting == QLatin1String(".Link.Timeout")) {
            QCOMPARE(link->writeConnection()->timeoutMs(), link->linkTimeout());
            inForce = link->linkTimeout();
        }
        else if (setting == QLatin1String(".Write.Peer.Port")) {
            inForce = link->writeConnection()->peerPort();
        }
        else {
            inForce = link->numberOfItems();
        }
    });
    QCOMPARE(inForce, applied);
}

// A refused value is not left standing in its publication: kept in the database, the next load
// would read it, converted by Qt's rules, as the value in force ("off" as on, 2000.5 as 2001).
void TestS7TcpLink::refusedSettingIsNotInForceAtTheNextLoad_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("inForce");
    QTest::addColumn<QString>("link"); // the source an installer linked the setting to, if any
    QTest::newRow("loop-back \"off\"") << ".Link.LoopBack" << QVariant(QStringLiteral("off")) << QVariant(false)
                                       << QString();
    QTest::newRow("loop-back 2") << ".Link.LoopBack" << QVariant(2) << QVariant(false) << QString();
    // Qt calls an empty switch equal to the off in force.
    QTest::newRow("loop-back empty over off")
        << ".Link.LoopBack" << QVariant(QVariant::Bool) << QVariant(false) << QString();
    QTest::newRow("port with a fraction") << ".Write.Peer.Port" << QVariant(2000.5) << QVariant(7) << QString();
    QTest::newRow("time-out NaN") << ".Link.Timeout" << QVariant(qQNaN()) << QVariant(5000) << QString();
    QTest::newRow("items as a text") << ".Link.NbrItems" << QVariant(QStringLiteral("abc")) << QVariant(2)
                                     << QString();
    QTest::newRow("address NaN") << ".Write.Peer.Address" << QVariant(qQNaN())
                                 << QVariant(QStringLiteral("127.0.0.1")) << QString();
    // A link whose source is not loaded, or that names another publication of the plug-in itself
    // (which the link does not follow), hands nothing on: the setting is not left to a source.
    QTest::newRow("linked to a source not loaded")
        << ".Write.Peer.Port" << QVariant(2000.5) << QVariant(7) << QStringLiteral("absent.Value");
    QTest::newRow("linked to its own plug-in") << ".Link.Timeout" << QVariant(qQNaN()) << QVariant(5000)
                                               << Link1 + QStringLiteral(".Fetch.Peer.Port");
}

void TestS7TcpLink::refusedSettingIsNotInForceAtTheNextLoad()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, value);
    QFETCH(QVariant, inForce);
    QFETCH(QString, link);
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    const QString name = Link1 + setting;
    QVERIFY(harness.waitForPublication(name));
    if (!link.isEmpty()) {
        harness.unload(id);
        QVERIFY(tarl::test::linkRow(db(harness), QStringLiteral(".S7TCP.Link1") + setting, link));
        startS7(harness, QStringLiteral("s7"), db(harness), &id);
        QVERIFY(harness.waitForPublication(name));
    }
    QVERIFY(harness.requestUpdate(name, one(value), 0));
    // Requests are taken in turn: once this one is in, the refusal was made.
    const QString marker = Link1 + QStringLiteral(".Fetch.Peer.Address");
    QVERIFY(harness.requestUpdate(marker, one(QStringLiteral("127.0.0.9")), 0));
    QVERIFY(waitFor(harness, marker, QStringLiteral("127.0.0.9")));
    // The publication shows the value in force again (an empty value compares equal to 0 or off).
    QCOMPARE(valuesOf(harness, name), one(inForce));
    QVERIFY(!valuesOf(harness, name).at(0).isNull());
    harness.unload(id);
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(waitFor(harness, name, inForce));
    QVERIFY(!valuesOf(harness, name).at(0).isNull());
    withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
        QCOMPARE(link->writeConnection()->loopBack, false);
        QCOMPARE(int(link->writeConnection()->peerPort()), 7);
        QCOMPARE(link->linkTimeout(), 5000);
    });
}

// A switch is taken as it was read: a text that reads as off, blanks around it, switches loop-back
// off, not on as Qt reads every text but "false" and "0".
void TestS7TcpLink::linkedSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("accepted");
    QTest::addColumn<QVariant>("refused");
    // The whole-number settings are held as int: the link itself passes on no value that is none.
    QTest::newRow("address") << ".Write.Peer.Address" << int(QVariant::String)
                             << QVariant(QStringLiteral("127.0.0.5")) << QVariant(QStringLiteral("nan"));
}

// A setting that an installer linked to another plug-in's publication follows that source. A
// value the link refuses is left there: the value in force written back would go on to the
// source, over the value the source holds.
void TestS7TcpLink::linkedSettingLeftToItsSource()
{
    QFETCH(QString, setting);
    QFETCH(int, sourceType);
    QFETCH(QVariant, accepted);
    QFETCH(QVariant, refused);
    PlatformHarness harness;
    tarl::PLUGINID id = -1;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.waitForPublication(Link1 + setting));
    harness.unload(id);
    QVERIFY(tarl::test::linkRow(db(harness), QStringLiteral(".S7TCP.Link1") + setting,
                                QStringLiteral("machine.Value")));

    tarl::PLUGINID machineId = -1;
    auto* machine =
        tarl::test::startLinkSource(harness, QStringLiteral("machine"), sourceType, accepted, &machineId);
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness), &id);
    const QString full = Link1 + setting;
    auto shown = [&] { return tarl::test::observe(plugin, full).values.value(0).toString(); };
    QVERIFY(harness.waitForPublication(full));
    machine->publishValues(QStringLiteral(".Value"), {accepted});
    QTRY_COMPARE_WITH_TIMEOUT(shown(), accepted.toString(), 30000);

    machine->publishValues(QStringLiteral(".Value"), {refused});
    QTRY_COMPARE_WITH_TIMEOUT(shown(), refused.toString(), 30000);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, refused);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    harness.unload(id);
    harness.unload(machineId);
}

void TestS7TcpLink::loopBackTakesTheSwitchAsRead_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("false between blanks") << QVariant(QStringLiteral(" false ")) << false;
    QTest::newRow("0 between blanks") << QVariant(QStringLiteral(" 0")) << false;
    QTest::newRow("true between blanks") << QVariant(QStringLiteral("true ")) << true;
    QTest::newRow("real 1") << QVariant(1.0) << true;
}

void TestS7TcpLink::loopBackTakesTheSwitchAsRead()
{
    QFETCH(QVariant, value);
    QFETCH(bool, on);
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    const QString name = Link1 + QStringLiteral(".Link.LoopBack");
    QVERIFY(harness.waitForPublication(name));
    // From the other state, so that the change shows.
    QVERIFY(harness.requestUpdate(name, one(!on), 0));
    QVERIFY(waitFor(harness, name, !on));
    QVERIFY(harness.requestUpdate(name, one(value), 0));
    QVERIFY(waitFor(harness, name, value));
    withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
        QCOMPARE(link->writeConnection()->loopBack, on);
        QCOMPARE(link->fetchConnection()->loopBack, on);
    });
}

// Two links keep their settings apart in the one database.
void TestS7TcpLink::linksKeepTheirOwnSettings()
{
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    harness.unload(id);
    QVERIFY(storeSetting(db(harness), QStringLiteral(".S7TCP.Common.ActuatorNbrLinks"), {2},
                         QStringLiteral("int")));
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Link2.Link.Timeout")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Link2.Link.Timeout"), one(7000), 0));
    QVERIFY(waitFor(harness, QStringLiteral("s7.S7TCP.Link2.Link.Timeout"), 7000));
    harness.unload(id);

    startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(waitFor(harness, QStringLiteral("s7.S7TCP.Link2.Link.Timeout"), 7000));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.Timeout"), 5000));
}

// Two links whose tables publish the same name beginning with "." make the same publication
// name: the item made first keeps it, and a change of it reaches the PLC once, at the address of
// that item alone.
void TestS7TcpLink::twoLinksPublishingOneName()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    harness.unload(id);
    QVERIFY(storeSetting(db(harness), QStringLiteral(".S7TCP.Common.ActuatorNbrLinks"), {2},
                         QStringLiteral("int")));
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    const QString link2 = QStringLiteral("s7.S7TCP.Link2");
    QVERIFY(harness.waitForPublication(link2 + QStringLiteral(".Link.Timeout")));
    pointAt(harness, plc);
    QVERIFY(harness.requestUpdate(link2 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(waitFor(harness, link2 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB10", "4", "W", "1", ".Out", "int", "pub", "", "", ""}), 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Out")));
    tarl::test::MessageCapture lines("tarn.s7tcp");
    QVERIFY(harness.requestUpdate(link2 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB20", "4", "W", "1", ".Out", "int", "pub", "", "", ""}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!lines.containing(QStringLiteral("S7TcpItem::S7TcpItem")).isEmpty(), WaitMs);
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(5), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!plc.log().filter(QStringLiteral("W ")).isEmpty(), WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")),
             QStringList{QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 01 FF 02 00 05")});
    QCOMPARE(valuesOf(harness, QStringLiteral("s7.S7TCP.Items.Out")).value(0).toInt(), 5);
}

// When the item holding a name both links publish goes, the other link's item takes the name:
// it is reachable again, and a change of it reaches the PLC at that item's address.
void TestS7TcpLink::sharedNamePassesToTheOtherLink()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    harness.unload(id);
    QVERIFY(storeSetting(db(harness), QStringLiteral(".S7TCP.Common.ActuatorNbrLinks"), {2},
                         QStringLiteral("int")));
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    const QString link2 = QStringLiteral("s7.S7TCP.Link2");
    const QString out = QStringLiteral("s7.S7TCP.Items.Out");
    QVERIFY(harness.waitForPublication(link2 + QStringLiteral(".Link.Timeout")));
    pointAt(harness, plc);
    QVERIFY(harness.requestUpdate(link2 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(waitFor(harness, link2 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB10", "4", "W", "1", ".Out", "int", "pub", "", "", ""}), 0));
    QVERIFY(harness.waitForPublication(out));
    tarl::test::MessageCapture lines("tarn.s7tcp");
    QVERIFY(harness.requestUpdate(link2 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB20", "4", "W", "1", ".Out", "int", "pub", "", "", ""}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!lines.containing(QStringLiteral("S7TcpItem::S7TcpItem")).isEmpty(), WaitMs);
    QCOMPARE(lines.containing(QStringLiteral("takes the name when that one goes")).size(), 1);

    // Link 1's row now asks for no values: its item goes, and with it the name's holder.
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB10", "4", "W", "0", ".Out", "int", "pub", "", "", ""}), 0));
    const auto entered = [&] {
        QList<tarl::TARNID> ids;
        for (const tarl::test::PublicationEvent& e : harness.probe()->publicationEvents())
            if (e.name == out && e.status)
                ids.append(e.entryId);
        return ids;
    };
    QTRY_COMPARE_WITH_TIMEOUT(entered().size(), 2, WaitMs);
    QVERIFY(harness.requestUpdate(out, one(6), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!plc.log().filter(QStringLiteral("W ")).isEmpty(), WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")),
             QStringList{QStringLiteral("W 53 35 10 01 03 03 03 08 01 14 00 04 00 01 FF 02 00 06")});
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, out).value(0).toInt(), 6, WaitMs);
}

void TestS7TcpLink::itemsWriteAndFetch()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startS7(harness, QStringLiteral("s7"), db(harness));
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected"), true));

    // Row 0 publishes two words; row 1 fetches three bytes for them every 200 ms.
    TarnVArray table = row({"DB10", "4", "W", "2", ".Out", "int", "pub", "two words", "", ""});
    const TarnVArray second =
        row({"DB11", "10", "B", "3", "s7.S7TCP.Items.Out", "int", "sub", "0", "true", "200"});
    table.append(second.constData(), second.size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Out")));
    // The first values of a new item are not sent.
    QVERIFY(plc.log().filter(QStringLiteral("W ")).isEmpty());

    TarnVArray values;
    values << QVariant(258) << QVariant(3);
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), values, 0));
    const QString write = QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 02 FF 02 01 02 00 03");
    QTRY_VERIFY_WITH_TIMEOUT(plc.log().contains(write), WaitMs);
    // One element: only it is sent, at its own address.
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(9), 1));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 05 00 01 FF 02 00 09")),
        WaitMs);
    // The subscription item fetches on every update and on its cycle.
    const QString fetch = QStringLiteral("F 53 35 10 01 03 05 03 08 01 0B 00 0A 00 01 FF 02");
    QTRY_VERIFY_WITH_TIMEOUT(plc.log().filter(QStringLiteral("F ")).size() >= 3, WaitMs);
    QVERIFY(plc.log().filter(QStringLiteral("F ")).contains(fetch));
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);
    // A value that is not a whole number is no word for the PLC: nothing is written for it (a
    // fraction would be rounded, a text written as 0).
    const int writes = plc.log().filter(QStringLiteral("W ")).size();
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(qQNaN()), 1));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(2.7), 1));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(QStringLiteral("abc")), 1));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), TarnVArray{QVariant(QVariant::Int)}, 1));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), TarnVArray{QVariant(QVariant::LongLong)}, 1));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), TarnVArray{QVariant()}, 1));
    // Past the item's two words: other data of the PLC.
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(5), 2));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), TarnVArray{5, 6}, 1));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(7), 1));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 05 00 01 FF 02 00 07")), WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), writes + 1);
    // Nor does the item's publication take them.
    const TarnVArray out = valuesOf(harness, QStringLiteral("s7.S7TCP.Items.Out"));
    QCOMPARE(out, (TarnVArray{258, 7}));
    QCOMPARE(out.at(1).userType(), int(QMetaType::Int));

    // Addresses that the header would cut to their low bits name another block or word: not sent.
    const TarnVArray far = row({"DB300", "4", "W", "1", ".Far", "int", "pub", "", "", ""});
    const TarnVArray high = row({"DB10", "65535", "W", "2", ".High", "int", "pub", "", "", ""});
    table.append(far.constData(), far.size());
    table.append(high.constData(), high.size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(4), 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.High")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Far"), one(5), 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.High"), one(6), 1));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.High"), one(8), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A FF FF 00 01 FF 02 00 08")), WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), writes + 2);
    // What was not sent does not stand in the publications as if the PLC held it.
    QCOMPARE(valuesOf(harness, QStringLiteral("s7.S7TCP.Items.High")), (TarnVArray{8, 0}));
    QCOMPARE(valuesOf(harness, QStringLiteral("s7.S7TCP.Items.Far")), (TarnVArray{0}));

    // More words than the length field counts: the PLC would read the rest as further telegrams.
    const TarnVArray longRow = row({"DB10", "0", "L", "40000", ".Long", "int", "pub", "", "", ""});
    table.append(longRow.constData(), longRow.size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(5), 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Long")));
    TarnVArray many;
    for (int i = 0; i < 40000; ++i)
        many << QVariant(i);
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Long"), many, 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Long"), one(7), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 00 00 02 FF 02 00 00 00 07")), WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), writes + 3);

    // A double word holds 32 bits, signed or not: a wider number would reach the PLC as its low bits.
    const TarnVArray wideRow = row({"DB10", "20", "L", "1", ".Wide", "double", "pub", "", "", ""});
    table.append(wideRow.constData(), wideRow.size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(6), 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Wide")));
    for (const double wide : {4294967296.0 + 7, -2147483649.0})
        QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Wide"), one(wide), 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Wide"), one(-1.0), 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Wide"), one(4294967294.0), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 14 00 02 FF 02 FF FF FF FE")), WaitMs);
    QVERIFY(plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 14 00 02 FF 02 FF FF FF FF")));
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), writes + 5);
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Wide"), one(4294967296.0 + 7), 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Wide"), one(2.5), 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(4), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 01 FF 02 00 04")), WaitMs);
    QCOMPARE(valuesOf(harness, QStringLiteral("s7.S7TCP.Items.Wide")).value(0).toDouble(), 4294967294.0);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), writes + 6);

    // A real field holds finite numbers of single precision: a larger number would reach the PLC
    // as an infinity, and NaN or an infinity is nothing for it to act on.
    const TarnVArray realRow = row({"DB10", "30", "F", "1", ".Real", "double", "pub", "", "", ""});
    table.append(realRow.constData(), realRow.size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(7), 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Real")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Real"), one(1.0), 0));
    // An empty value (a request of nothing, a NULL read back) holds no number: the PLC would get 0.
    for (const QVariant& unusable : {QVariant(1e300), QVariant(qQNaN()), QVariant(qInf()), QVariant(-qInf()),
                                     QVariant(QStringLiteral("nan")), QVariant(QVariant::Double), QVariant(),
                                     QVariant(QVariant::String)})
        QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Real"), TarnVArray{unusable}, 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(5), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 01 FF 02 00 05")), WaitMs);
    QVERIFY(plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 1E 00 02 FF 02 3F 80 00 00")));
    QCOMPARE(valuesOf(harness, QStringLiteral("s7.S7TCP.Items.Real")).value(0).toDouble(), 1.0);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), writes + 8);

    // A text field holds 8-bit characters: one beyond them would reach the PLC as another.
    const TarnVArray textRow = row({"DB10", "40", "S", "1", ".Text", "QString", "pub", "", "", ""});
    table.append(textRow.constData(), textRow.size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(8), 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Text")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Text"), one(QStringLiteral("\u00c4B")), 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Text"), one(QStringLiteral("A\u20ac")), 0));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Out"), one(6), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 01 FF 02 00 06")), WaitMs);
    QVERIFY(plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 28 00 02 FF 02 C4 42 00 00")));
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), writes + 10);
    QCOMPARE(valuesOf(harness, QStringLiteral("s7.S7TCP.Items.Text")).value(0).toString(), QStringLiteral("\u00c4B"));
}

// A WRITE handed to the connection in the same turn as the unload reaches the PLC: the
// connection would otherwise be closed with the telegram still in its buffer.
// An item published as text into a word field: the text of a whole number reaches the PLC as
// that number's word, a negative one as its two's complement, not as 0.
void TestS7TcpLink::textItemWritesTheWordItNames()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startS7(harness, QStringLiteral("s7"), db(harness));
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB10", "4", "W", "1", ".Text", "QString", "pub", "", "", ""}), 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Text")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Text"), one(QStringLiteral("-2")), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!plc.log().filter(QStringLiteral("W ")).isEmpty(), WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")),
             QStringList{QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 01 FF 02 FF FE")});
}

// Qt reads a switch as 1 or 0 and calls it a conversion: requested for an item of numbers it is
// no number, and would reach the PLC as a word or real of 1. An item of switches takes it.
void TestS7TcpLink::switchRequestedForNumbers_data()
{
    QTest::addColumn<QString>("varType");
    QTest::addColumn<QString>("s7Type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("written");
    QTest::newRow("switch on for words") << "int" << "W" << QVariant(true) << false;
    QTest::newRow("switch off for words") << "int" << "W" << QVariant(false) << false;
    QTest::newRow("switch for double words") << "double" << "L" << QVariant(true) << false;
    QTest::newRow("switch for reals") << "double" << "F" << QVariant(true) << false;
    QTest::newRow("switch for a float item") << "float" << "F" << QVariant(true) << false;
    QTest::newRow("switch for an unsigned item") << "uint" << "W" << QVariant(true) << false;
    QTest::newRow("number for words") << "int" << "W" << QVariant(1) << true;
    QTest::newRow("switch for an item of switches") << "bool" << "W" << QVariant(true) << true;
}

void TestS7TcpLink::switchRequestedForNumbers()
{
    QFETCH(QString, varType);
    QFETCH(QString, s7Type);
    QFETCH(QVariant, value);
    QFETCH(bool, written);
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startS7(harness, QStringLiteral("s7"), db(harness));
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    TarnVArray table = row({"DB10", "20", s7Type, "1", ".Tested", varType, "pub", "", "", ""});
    const TarnVArray marker = row({"DB10", "50", "W", "1", ".Marker", "int", "pub", "", "", ""});
    table.append(marker.constData(), marker.size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Tested")));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Marker")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Tested"), TarnVArray{value}, 0));
    // Handled in order: once the marker's telegram is there, the tested request has been judged.
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Marker"), one(3), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 32 00 01 FF 02 00 03")), WaitMs);
    const QStringList tested = plc.log().filter(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 14"));
    QCOMPARE(tested.size(), written ? 1 : 0);
    const QVariant shown = valuesOf(harness, QStringLiteral("s7.S7TCP.Items.Tested")).value(0);
    if (written)
        QCOMPARE(shown.toDouble(), value.toDouble());
    else
        QCOMPARE(shown.toDouble(), 0.0);
}

// A subscribed range whose later element has had a value and whose first has not: its cycle
// sends nothing until the first has one too, instead of an empty text for it.
void TestS7TcpLink::cycleSendsNoElementNeverGiven()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startS7(harness, QStringLiteral("s7"), db(harness));
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    tarl::Publication* texts = nullptr;
    tarl::test::runIn(harness.probe(), [&] {
        texts = new tarl::Publication(harness.probe(), QStringLiteral("other.Texts"),
                                      tarl::UserDataProperty(QStringLiteral("texts"), 10, 1, QVariant::String, true));
    });
    tarl::test::MessageCapture lines("tarn.s7tcp");
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB10", "0", "S", "2", "other.Texts", "QString", "sub", "5", "", "100"}), 0));
    auto update = [&](int index, const QString& text) {
        tarl::test::runIn(harness.probe(), [&] {
            TarnVArray v{QVariant(text)};
            texts->Update(v, index, QStringLiteral("owner"));
        });
    };
    const QString atWord5 = QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 05");
    // Element 6 alone: sent at its own word; a cycle then has element 5 without a value.
    QTRY_VERIFY_WITH_TIMEOUT(!lines.containing(QStringLiteral("S7TcpItem::S7TcpItem")).isEmpty(), WaitMs);
    update(6, QStringLiteral("b"));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 06 00 01 FF 02 62 00")), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!lines.containing(QStringLiteral("no value yet")).isEmpty()
                                 || !plc.log().filter(atWord5).isEmpty(),
                             WaitMs);
    QCOMPARE(plc.log().filter(atWord5), QStringList());
    // Element 5 given: sent, and the cycle sends both.
    update(5, QStringLiteral("a"));
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 05 00 02 FF 02 61 00 62 00")), WaitMs);
    tarl::test::runIn(harness.probe(), [&] { delete texts; });
}

void TestS7TcpLink::writeJustBeforeUnloadIsSent()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(writesItemOut(harness, plc));
    tarl::Publication* p = publicationOf(plugin, QStringLiteral("s7.S7TCP.Items.Out"));
    QVERIFY(p);
    tarl::test::runIn(plugin, [&] {
        TarnVArray values{258, 3};
        QCOMPARE(p->RequestUpdate(values, 0, QVariant(QStringLiteral("window"))), 2);
        plugin->Unload();
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 02 FF 02 01 02 00 03")), WaitMs);
}

// A setting that remakes the WRITE connection, changed in the same turn as an item: the telegram
// written just before still reaches the PLC, as the item's publication shows it taken.
void TestS7TcpLink::writeJustBeforeASettingChangeIsSent_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("time-out") << ".Link.Timeout" << QVariant(7000);
    QTest::newRow("address") << ".Write.Peer.Address" << QVariant(QStringLiteral("127.0.0.2"));
}

void TestS7TcpLink::writeJustBeforeASettingChangeIsSent()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, value);
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(writesItemOut(harness, plc));
    QList<tarl::Publication*> found;
    for (const QString& name : {QStringLiteral("s7.S7TCP.Items.Out"), Link1 + setting})
        found << publicationOf(plugin, name);
    QVERIFY(found[0] && found[1]);
    tarl::test::runIn(plugin, [&] {
        TarnVArray values{258, 3};
        QCOMPARE(found[0]->RequestUpdate(values, 0, QVariant(QStringLiteral("window"))), 2);
        TarnVArray changed{value};
        QCOMPARE(found[1]->RequestUpdate(changed, 0, QVariant(QStringLiteral("window"))), 1);
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 02 FF 02 01 02 00 03")), WaitMs);
}

// Loop-back switched on while the PLC's acknowledge is still out: the acknowledge answers a
// request made in normal mode, and its error number still counts.
void TestS7TcpLink::replyJudgedInTheModeItWasAskedIn()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    plc.writeError = 5;
    plc.holdReplies = true;
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB1", "0", "I", "1", ".In", "int", "pub", "", "", ""}), 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.In")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.In"), one(1), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!plc.log().filter(QStringLiteral("W ")).isEmpty(), WaitMs);
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.LoopBack"), one(true), 0));
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 bool on = false;
                                 withLink(plugin, 0, [&](tarl::S7TcpLink* link) { on = link->writeConnection()->loopBack; });
                                 return on;
                             }()),
                             WaitMs);
    plc.releaseReplies();
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), false));
}

void TestS7TcpLink::statusMirrorsTheConnections()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startWith(harness, {{QStringLiteral(".S7TCP.Link1.Link.Timeout"), 1000, "int"}});
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected"), true));
    plc.writeError = 5;
    TarnVArray table = row({"DB1", "0", "I", "1", ".In", "int", "pub", "", "", ""});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.In")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.In"), one(1), 0));
    // The error acknowledge ends the WRITE connection; it comes back after the time-out.
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), false));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
}

void TestS7TcpLink::linkStatesRefuseOutsideWrites_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<int>("index");
    QTest::newRow("write connection shown down") << ".Write.Peer.Connected" << QVariant(false) << 0;
    QTest::newRow("fetch connection shown down") << ".Fetch.Peer.Connected" << QVariant(false) << 0;
    QTest::newRow("read text") << ".String.Read" << QVariant(QStringLiteral("forged")) << 0;
    QTest::newRow("a setting's name in the setup list") << ".Setup.Items" << QVariant(QStringLiteral("x.y")) << 3;
}

// What the link alone states (its connections, the text read back, the list of its settings) takes no write of a client or another plug-in while the link runs, and none comes
// back at the next load.
void TestS7TcpLink::linkStatesRefuseOutsideWrites()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, written);
    QFETCH(int, index);
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness), &id);
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected"), true));
    QVERIFY(harness.waitForValue(
        Link1 + QStringLiteral(".String.Write"),
        [](const TarnVArray& v, int) { return v.value(0).toString().startsWith(QLatin1String("write: ")); },
        WaitMs).size() == 1);
    const TarnVArray before = valuesOf(harness, Link1 + suffix);
    harness.requestUpdate(Link1 + suffix, one(written), index);
    // A change the link takes (and that leaves the connections alone), asked after it: once it
    // shows, the write before it was handled.
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Write.Server.Port"), one(2001), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Server.Port"), 2001));
    tarl::test::runIn(plugin, [] {});
    const TarnVArray after = valuesOf(harness, Link1 + suffix);
    QCOMPARE(after.size(), before.size());
    QVERIFY(after.value(index) != written);
    if (suffix == QLatin1String(".Setup.Items"))
        QCOMPARE(after.value(index).toString(), before.value(index).toString());
    harness.unload(id);
    startS7(harness, QStringLiteral("s7"), db(harness));
    if (suffix.endsWith(QLatin1String(".Connected")))
        // The stored partner is connected again, and so shown.
        QVERIFY(waitFor(harness, Link1 + suffix, true));
    const TarnVArray reloaded = valuesOf(harness, Link1 + suffix);
    QVERIFY(reloaded.value(index) != written);
    if (suffix == QLatin1String(".Setup.Items"))
        QCOMPARE(reloaded.value(index).toString(), Link1 + QStringLiteral(".Write.Peer.Address"));
}

void TestS7TcpLink::loopBackDemonstration()
{
    S7PlcSimulator plc;
    plc.echo = true;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startWith(harness, {{QStringLiteral(".S7TCP.Link1.Link.LoopBack"), true, "bool"}});
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    TarnVArray table =
        row({"DB1", "0", "S", "1", Link1 + QStringLiteral(".String.Write"), "QString", "sub", "0", "", ""});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    bool ok = false;
    const TarnVArray read = harness.waitForValue(
        Link1 + QStringLiteral(".String.Read"),
        [](const TarnVArray& v, int) {
            return !v.isEmpty() && v.at(0).toString().startsWith(QLatin1String("write: "));
        },
        WaitMs, &ok);
    QVERIFY(ok);
    const QString text = read.at(0).toString();
    // What was written: the same text came back (the write may have moved on meanwhile).
    QVERIFY(plc.log()
                .join(QLatin1Char('\n'))
                .contains(QString::fromLatin1(text.toLatin1().toHex(' ')).toUpper()));
}

// The demonstration's text, written once a second and read back on the first link, is the clock
// of the loop tests: what went to the PLC between two such texts. False when two never came.
static bool writesBetweenTwoDemonstrations(PlatformHarness& harness, S7PlcSimulator& plc, QStringList& sent)
{
    auto nextDemonstration = [&](const QString& after) {
        bool ok = false;
        const TarnVArray read = harness.waitForValue(
            Link1 + QStringLiteral(".String.Read"),
            [&](const TarnVArray& v, int) {
                return !v.isEmpty() && v.at(0).toString().startsWith(QLatin1String("write: ")) &&
                       v.at(0).toString() != after;
            },
            WaitMs, &ok);
        return ok ? read.at(0).toString() : QString();
    };
    const QString first = nextDemonstration(QString());
    if (first.isEmpty())
        return false;
    const int before = plc.log().size();
    if (nextDemonstration(first).isEmpty())
        return false;
    sent = plc.log().mid(before);
    return true;
}

// A row that writes a link's read text back to the PLC closes a loop in loop-back mode: each
// echo (the header, then the data) changed the text, and each change was written again, two
// writes for one, until the reply stream broke and the connection dropped, again and again. The
// row is refused in one line; the demonstration goes on.
void TestS7TcpLink::readTextSubscribedToItselfRefused()
{
    tarl::test::MessageCapture lines("tarn.s7tcp");
    S7PlcSimulator plc;
    plc.echo = true;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startWith(harness, {{QStringLiteral(".S7TCP.Link1.Link.LoopBack"), true, "bool"}});
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    const TarnVArray table =
        row({"DB1", "0", "S", "1", Link1 + QStringLiteral(".String.Read"), "QString", "sub", "0", "", "",
             "DB2", "0", "S", "1", Link1 + QStringLiteral(".String.Write"), "QString", "sub", "0", "", ""});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QStringList sent;
    QVERIFY(writesBetweenTwoDemonstrations(harness, plc, sent));
    // One demonstration text a second, and nothing else, went out meanwhile.
    QVERIFY2(sent.size() <= 4, qPrintable(sent.join(QLatin1Char('\n'))));
    // The WRITE connection was never dropped and made again.
    QCOMPARE(plc.acceptedFrom().filter(QRegularExpression(QStringLiteral("^W "))).size(), 1);
    QCOMPARE(lines.containing(QStringLiteral("whose replies it shows")).size(), 1);
}

// Two instances of the plug-in in loop-back mode, each writing the other's read text: every
// write comes back as two replies, each changing the read text the other instance writes again.
// The loop closes through another instance as it does through another link.
void TestS7TcpLink::readTextsOfTwoInstancesInALoopRefused()
{
    tarl::test::MessageCapture lines("tarn.s7tcp");
    S7PlcSimulator plc;
    plc.echo = true;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startWith(harness, {{QStringLiteral(".S7TCP.Link1.Link.LoopBack"), true, "bool"}});
    pointAt(harness, plc);
    const QString dbB = harness.tempPath() + QStringLiteral("/s7b.s7tcp.db");
    tarl::PLUGINID idB = 0;
    startS7(harness, QStringLiteral("s7b"), dbB, &idB);
    harness.unload(idB);
    storeSetting(dbB, QStringLiteral(".S7TCP.Link1.Link.LoopBack"), {true}, QStringLiteral("bool"));
    startS7(harness, QStringLiteral("s7b"), dbB);
    const QString linkB = QStringLiteral("s7b.S7TCP.Link1");
    harness.requestUpdate(linkB + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0);
    harness.requestUpdate(linkB + QStringLiteral(".Fetch.Peer.Port"), one(int(plc.fetchPort())), 0);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(waitFor(harness, linkB + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.requestUpdate(
        linkB + QStringLiteral(".Link.ItemsTable"),
        row({"DB1", "0", "S", "1", Link1 + QStringLiteral(".String.Read"), "QString", "sub", "0", "", ""}), 0));
    QVERIFY(harness.requestUpdate(
        Link1 + QStringLiteral(".Link.ItemsTable"),
        row({"DB1", "0", "S", "1", linkB + QStringLiteral(".String.Read"), "QString", "sub", "0", "", "",
             "DB2", "0", "S", "1", Link1 + QStringLiteral(".String.Write"), "QString", "sub", "0", "", ""}),
        0));
    QStringList sent;
    QVERIFY(writesBetweenTwoDemonstrations(harness, plc, sent));
    QVERIFY2(sent.size() <= 4, qPrintable(QString::number(sent.size()) + QLatin1String(" writes in a second")));
    QCOMPARE(plc.acceptedFrom().filter(QRegularExpression(QStringLiteral("^W "))).size(), 2);
    QCOMPARE(lines.containing(QStringLiteral("whose replies it shows")).size(), 2);
}

// Values for a connection that is down are not kept for later.
void TestS7TcpLink::updateWhileDownIsDropped()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    startWith(harness, {{QStringLiteral(".S7TCP.Link1.Write.Peer.Port"), 1, "int"}});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB1", "0", "W", "1", ".Down", "int", "pub", "", "", ""}), 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Down")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Down"), one(0x1111), 0));
    QVERIFY(waitFor(harness, QStringLiteral("s7.S7TCP.Items.Down"), 0x1111));

    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Down"), one(0x2222), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!plc.log().isEmpty(), WaitMs);
    QCOMPARE(plc.log(),
             QStringList{QStringLiteral("W 53 35 10 01 03 03 03 08 01 01 00 00 00 01 FF 02 22 22")});
}

// Writing cells 12 to 25 parses rows 1 and 2 again, whole.
void TestS7TcpLink::cellsReparseTheirRows()
{
    PlatformHarness harness;
    startWith(harness, {{QStringLiteral(".S7TCP.Link1.Link.NbrItems"), 3, "int"}});
    TarnVArray table = row({"", "", "", "", "", "", "", "", "", ""});
    const TarnVArray rows12 = row({"DB1", "0", "W", "1", ".R1", "int", "pub", "", "", "",
                                   "DB2", "0", "W", "0", ".R2", "int", "pub", "", "", ""});
    table.append(rows12.constData(), rows12.size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.R1")));
    QVERIFY(!harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.R2"), 200));

    // Cells 12 to 25: the rest of row 1 as it was, and row 2 with a count.
    const TarnVArray cells =
        row({"W", "1", ".R1", "int", "pub", "", "", "", "DB2", "0", "W", "1", ".R2", "int"});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), cells, 12));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.R2")));
}

void TestS7TcpLink::helpPage()
{
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QCOMPARE(plugin->RequestLocalPluginDesc(), QStringLiteral("S7TCP/Comm"));
    QFile page(QStringLiteral(":/") + plugin->GetHelpHTMLFile());
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(html.contains(QLatin1String(".String.Read")));
    QVERIFY(QFile::exists(QStringLiteral(":/s7tcp/s7tcp.png")));
}

// A row past the rows of the number of items would make its item at once and be gone with it at
// the next load, when the table is made with that number of rows: it is refused. A larger
// number of items makes room at once.
void TestS7TcpLink::rowsPastTheTableRefused()
{
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    const TarnVArray rows3 = row({"DB1", "0", "W", "1", ".R1", "int", "pub", "", "", "",
                                  "DB2", "0", "W", "1", ".R2", "int", "pub", "", "", "",
                                  "DB3", "0", "W", "1", ".R3", "int", "pub", "", "", ""});
    const TarnVArray third = row({"DB3", "0", "W", "1", ".R3", "int", "pub", "", "", ""});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), rows3, 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), third, 20));
    // Carried out after the two above: they have been decided by then.
    TarnVArray rows2 = rows3;
    rows2.resize(20);
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), rows2, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.R2")));
    withLink(plugin, 0, [](tarl::S7TcpLink* link) {
        QCOMPARE(link->itemKeys(), (QStringList{"s7.S7TCP.Items.R1", "s7.S7TCP.Items.R2"}));
    });
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Link.ItemsTable")).size(), 20);

    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(3), 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), third, 20));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.R3")));
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Link.ItemsTable")), rows3);
}

// A new number of items takes effect at the next load, when the table is made with as many rows:
// the rows it still holds come back with it, and a row written into the room a larger number
// made is kept too. The stored table of the old size would otherwise be dropped, every row with it.
void TestS7TcpLink::rowsKeptWhenTheNumberOfItemsChanges_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("changedTo");

    QTest::newRow("raised, nothing added") << 2 << 2 << 3;
    QTest::newRow("raised, a row added") << 2 << 3 << 3;
    QTest::newRow("raised past the limit") << 2 << 2 << 500;
    QTest::newRow("lowered") << 3 << 3 << 2;
}

void TestS7TcpLink::rowsKeptWhenTheNumberOfItemsChanges()
{
    QFETCH(int, items);
    QFETCH(int, written);
    QFETCH(int, changedTo);

    const QList<TarnVArray> rows = {row({"DB1", "0", "W", "1", ".R1", "int", "pub", "", "", ""}),
                                    row({"DB2", "0", "W", "1", ".R2", "int", "pub", "", "", ""}),
                                    row({"DB3", "0", "W", "1", ".R3", "int", "pub", "", "", ""})};
    const int limited = qBound(1, changedTo, 100);
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(items), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.NbrItems"), items));
    harness.unload(id);

    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    TarnVArray table;
    for (int r = 0; r < qMin(items, written); ++r)
        table.append(rows.at(r).constData(), rows.at(r).size());
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(changedTo), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.NbrItems"), changedTo));
    for (int r = items; r < written; ++r) {
        QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), rows.at(r), 10 * r));
        table.append(rows.at(r).constData(), rows.at(r).size());
    }
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.R%1").arg(written)));
    harness.unload(id);

    startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.NbrItems"), limited));
    TarnVArray expected;
    for (int k = 0; k < 10 * limited; ++k)
        expected.append(k < table.size() ? table.at(k) : QVariant(QString()));
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Link.ItemsTable")), expected);
    for (int r = 1; r <= qMin(written, limited); ++r)
        QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.R%1").arg(r)));
}

void TestS7TcpLink::rowNamingALinksOwnPublication_data()
{
    QTest::addColumn<QString>("name");   // the row's tarn-name
    QTest::addColumn<QString>("varType");
    QTest::addColumn<QVariant>("written"); // requested on that name from outside
    QTest::addColumn<int>("links");

    QTest::newRow("write status") << Link1 + ".Write.Peer.Connected" << "bool" << QVariant(true) << 1;
    QTest::newRow("fetch status") << Link1 + ".Fetch.Peer.Connected" << "bool" << QVariant(true) << 1;
    QTest::newRow("read text") << Link1 + ".String.Read" << "QString" << QVariant("forged") << 1;
    QTest::newRow("written text") << Link1 + ".String.Write" << "QString" << QVariant("forged") << 1;
    QTest::newRow("setup items") << Link1 + ".Setup.Items" << "QString" << QVariant("forged") << 1;
    // The first link is made before the second: its row would take the second's setting.
    QTest::newRow("setting of the next link") << QStringLiteral("s7.S7TCP.Link2.Link.Timeout") << "int"
                                              << QVariant(1234) << 2;
    // Under the items' prefix the same ending names an item of the table, no link's publication.
    QTest::newRow("item named like a state") << QStringLiteral(".S7TCP.Link1.Write.Peer.Connected") << "bool"
                                             << QVariant(true) << 1;
}

// The link's own publications keep their names whether the table is edited while the link runs
// or read at the next load, when its rows are made before the link's status and texts (and
// before the next link): a row publishing under such a name is refused, never given the name in
// place of the link's own publication, where an outside write would stand for the link's state.
void TestS7TcpLink::rowNamingALinksOwnPublication()
{
    QFETCH(QString, name);
    QFETCH(QString, varType);
    QFETCH(QVariant, written);
    QFETCH(int, links);

    const auto firstRow = [](PlatformHarness& h) {
        const TarnVArray cells = valuesOf(h, Link1 + QStringLiteral(".Link.ItemsTable"));
        return TarnVArray(cells.constBegin(), cells.constBegin() + qMin(10, cells.size()));
    };
    const TarnVArray table = row({"DB1", "0", varType == QLatin1String("QString") ? "S" : "W", "1", name, varType,
                                  "pub", "", "", ""});
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startWith(harness, {{QStringLiteral(".S7TCP.Common.ActuatorNbrLinks"), links, "int"}});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QTRY_COMPARE_WITH_TIMEOUT(firstRow(harness), table, WaitMs);
    tarl::test::runIn(plugin, [] {});
    const bool item = name.startsWith(QLatin1Char('.'));
    const QStringList keys = item ? QStringList{QStringLiteral("s7.S7TCP.Items") + name} : QStringList();
    withLink(plugin, 0, [&](tarl::S7TcpLink* link) { QCOMPARE(link->itemKeys(), keys); });
    harness.unload(plugin->GetLocalPluginId());

    plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    QCOMPARE(firstRow(harness), table);
    withLink(plugin, 0, [&](tarl::S7TcpLink* link) { QCOMPARE(link->itemKeys(), keys); });
    if (item) {
        // The item's publication takes the write (its PLC is not connected, so nothing is sent),
        // and the link's own state keeps its name and value.
        QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items") + name, one(written), 0));
        QVERIFY(waitFor(harness, QStringLiteral("s7.S7TCP.Items") + name, written));
        QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Write.Peer.Connected")).value(0), QVariant(false));
        return;
    }
    const TarnVArray before = valuesOf(harness, name);
    harness.requestUpdate(name, one(written), 0);
    // Asked after it: once it shows, the write before it was handled.
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Write.Server.Port"), one(2001), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Server.Port"), 2001));
    tarl::test::runIn(plugin, [] {});
    const TarnVArray after = valuesOf(harness, name);
    if (links == 1) {
        // The link's state or text: no outside write is taken.
        QCOMPARE(after.value(0), before.value(0));
        QVERIFY(after.value(0) != written);
        return;
    }
    // The next link's setting: the change reaches that link, not the PLC.
    QCOMPARE(after.value(0), written);
    int timeout = 0;
    withLink(plugin, 1, [&](tarl::S7TcpLink* link) { timeout = link->writeConnection()->timeoutMs(); });
    QCOMPARE(timeout, written.toInt());
}

void TestS7TcpLink::unusableCellRefused_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("cell");
    QTest::newRow("s7-name NaN") << 0 << QVariant(qQNaN());
    QTest::newRow("s7-offset NaN") << 1 << QVariant(qQNaN());
    QTest::newRow("s7-offset infinity") << 1 << QVariant(qInf());
    QTest::newRow("subscribed index minus infinity") << 7 << QVariant(-qInf());
    QTest::newRow("cycle-time NaN as a float") << 9 << QVariant(std::numeric_limits<float>::quiet_NaN());
    // A switch is no text of a number or a name: "true" would be read as 0 as well.
    QTest::newRow("s7-name a switch") << 0 << QVariant(true);
    QTest::newRow("s7-offset a switch") << 1 << QVariant(true);
    QTest::newRow("subscribed index a switch") << 7 << QVariant(false);
    QTest::newRow("s7-offset a date") << 1 << QVariant(QDate(2026, 12, 17));
    QTest::newRow("cycle-time a time") << 9 << QVariant(QTime(0, 0, 1));
    // The fetch-mode cell is a truth value: a switch is its own type there.
    QTest::newRow("fetch-mode a switch") << 8 << QVariant(true);
}

// A cell of the items table is a text read as a number: NaN, an infinity, a switch or a date requested
// into it would be read as 0, and the item would write to DB 0, word 0 or a subscribed publication's
// first element. The change is refused; the row and its item stay as they were. A switch is
// taken as the truth value of the fetch-mode cell.
void TestS7TcpLink::unusableCellRefused()
{
    QFETCH(int, column);
    QFETCH(QVariant, cell);
    PlatformHarness harness;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness));
    const TarnVArray table = row({"DB3", "4", "W", "1", "other.X", "int", "sub", "2", "", "100"});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    const QString key = QStringLiteral("other.X.2.1");
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool made = false;
            withLink(plugin, 0, [&](tarl::S7TcpLink* link) { made = link->item(key); });
            return made;
        }(),
        WaitMs);
    TarnVArray changed = table;
    changed[column] = cell;
    harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), changed, 0);
    // Asked after it: once it shows, the change before it was handled.
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Write.Server.Port"), one(2001), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Server.Port"), 2001));
    tarl::test::runIn(plugin, [] {});
    const bool taken = column == 8;
    const TarnVArray cells = valuesOf(harness, Link1 + QStringLiteral(".Link.ItemsTable"));
    QCOMPARE(TarnVArray(cells.constBegin(), cells.constBegin() + 10), taken ? changed : table);
    withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
        QCOMPARE(link->itemKeys(), QStringList{key});
        const tarl::S7TcpItem* item = link->item(key);
        QVERIFY(item);
        QCOMPARE(item->s7Name, QStringLiteral("DB3"));
        QCOMPARE(item->s7Offset, 4);
        QCOMPARE(item->cycleTime, 100);
        QCOMPARE(item->fetchMode, taken);
    });
}

QTEST_GUILESS_MAIN(TestS7TcpLink)
#include "tst_s7tcplink.moc"

static void appendCells(TarnVArray& to, const TarnVArray& cells)
{
    to.append(cells.constData(), cells.size());
}

void TestS7TcpLink::rowEditedAfterTheNumberOfItemsChanged_data()
{
    QTest::addColumn<QList<int>>("numbers"); // the number of items, set one after the other in one run
    QTest::addColumn<int>("editedRow");      // the row edited after them (from 0)

    QTest::newRow("lowered, first row edited") << QList<int>{1} << 0;
    QTest::newRow("lowered and raised, last row edited") << QList<int>{1, 3} << 2;
    QTest::newRow("raised, new row edited") << QList<int>{4} << 3;
}

// The number of items is changed while the link runs, and the table is edited after it: the next
// load makes the table in the size now set, with every row of it as last written.
void TestS7TcpLink::rowEditedAfterTheNumberOfItemsChanged()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, editedRow);

    const auto rowOf = [](int n, const QString& db) {
        return row({db, "0", "W", "1", QStringLiteral(".R%1").arg(n), "int", "pub", "", "", ""});
    };
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    harness.unload(id);
    storeSetting(db(harness), QStringLiteral(".S7TCP.Link1.Link.NbrItems"), {3}, "int");
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    TarnVArray table;
    for (int r = 0; r < 3; ++r)
        appendCells(table, rowOf(r + 1, QStringLiteral("DB%1").arg(r + 1)));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.R3")));
    for (int n : numbers) {
        QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.NbrItems"), one(n), 0));
        QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.NbrItems"), n));
    }
    const int items = numbers.last();
    const TarnVArray edited = rowOf(editedRow + 1, QStringLiteral("DB9"));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), edited, 10 * editedRow));
    QVERIFY(harness.waitForValue(
                Link1 + QStringLiteral(".Link.ItemsTable"),
                [&](const TarnVArray& v, int index) {
                    // The edit itself, or the whole table when the edit was in before the watch.
                    const int at = 10 * editedRow - index;
                    return at >= 0 && at < v.size() && v.value(at) == QVariant(QStringLiteral("DB9"));
                },
                WaitMs).size() > 0);
    harness.unload(id);

    startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.NbrItems"), items));
    TarnVArray expected;
    for (int r = 0; r < items; ++r) {
        if (r == editedRow)
            appendCells(expected, edited);
        else if (r < 3)
            expected.append(table.constData() + 10 * r, 10);
        else
            appendCells(expected, row({"", "", "", "", "", "", "", "", "", ""}));
    }
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Link.ItemsTable")), expected);
}

// What the link stated in one run (its connections up, the text read back) is not what the next
// run states while its PLC is away: it starts from nothing connected and nothing read.
void TestS7TcpLink::statesStartAfreshAtTheNextLoad()
{
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    {
        S7PlcSimulator plc;
        plc.echo = true;
        QVERIFY(plc.listen());
        startS7(harness, QStringLiteral("s7"), db(harness), &id);
        QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.LoopBack"), one(true), 0));
        pointAt(harness, plc);
        QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
        QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected"), true));
        QVERIFY(harness.requestUpdate(
            Link1 + QStringLiteral(".Link.ItemsTable"),
            row({"DB1", "0", "S", "1", Link1 + QStringLiteral(".String.Write"), "QString", "sub", "0", "", ""}), 0));
        QVERIFY(harness.waitForValue(
                    Link1 + QStringLiteral(".String.Read"),
                    [](const TarnVArray& v, int) { return v.value(0).toString().startsWith(QLatin1String("write: ")); },
                    WaitMs).size() == 1);
        harness.unload(id);
    }
    // The PLC is gone; the ports stored point where it was.
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness), &id);
    tarl::test::runIn(plugin, [] {});
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Write.Peer.Connected")).value(0), QVariant(false));
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected")).value(0), QVariant(false));
    QCOMPARE(valuesOf(harness, Link1 + QStringLiteral(".String.Read")).value(0).toString(),
             QStringLiteral("*** no string read yet ***"));
}

// The number of links lowered for one run and raised again for the next: the links left out come
// back with the settings and items they had, and only the links made run in between.
void TestS7TcpLink::linksLeftOutForARunComeBackAsTheyWere()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    const QString link3 = QStringLiteral("s7.S7TCP.Link3");
    const QString links = QStringLiteral("s7.S7TCP.Common.ActuatorNbrLinks");
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    harness.unload(id);
    storeSetting(db(harness), QStringLiteral(".S7TCP.Common.ActuatorNbrLinks"), {3}, "int");
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.waitForPublication(link3 + QStringLiteral(".Link.Timeout")));
    QVERIFY(harness.requestUpdate(link3 + QStringLiteral(".Link.Timeout"), one(2000), 0));
    QVERIFY(harness.requestUpdate(link3 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0));
    QVERIFY(harness.requestUpdate(link3 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB5", "0", "W", "1", ".Third", "int", "pub", "", "", ""}), 0));
    QVERIFY(waitFor(harness, link3 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.requestUpdate(links, one(1), 0));
    QVERIFY(waitFor(harness, links, 1));
    harness.unload(id);

    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(waitFor(harness, links, 1));
    int made = 0;
    tarl::test::runIn(plugin, [&] { made = plugin->linkList().size(); });
    QCOMPARE(made, 1);
    QVERIFY(!harness.waitForPublication(link3 + QStringLiteral(".Link.Timeout"), 200));
    QVERIFY(!harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Third"), 200));
    QTRY_COMPARE_WITH_TIMEOUT(plc.connectionCount(), 0, WaitMs);
    QVERIFY(harness.requestUpdate(links, one(3), 0));
    QVERIFY(waitFor(harness, links, 3));
    harness.unload(id);

    startS7(harness, QStringLiteral("s7"), db(harness));
    QVERIFY(waitFor(harness, link3 + QStringLiteral(".Link.Timeout"), 2000));
    QVERIFY(waitFor(harness, link3 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.waitForPublication(QStringLiteral("s7.S7TCP.Items.Third")));
    QVERIFY(harness.requestUpdate(QStringLiteral("s7.S7TCP.Items.Third"), one(0x0102), 0));
    QTRY_VERIFY_WITH_TIMEOUT(plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 05 00 00 00 01 FF 02 01 02")),
                             WaitMs);
}

// A link that restarts on its stored table subscribes to a publication that does not exist yet:
// the values reach the PLC once its publisher comes, and again when the publisher has gone and
// comes back in another shape, without the old publisher's values beside them.
void TestS7TcpLink::storedSubscriptionFollowsAPublisherGoneAndBack()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    const TarnVArray table = row({"DB12", "0", "W", "3", "other.Level", "int", "sub", "0", "", ""});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    bool stored = false;
    harness.waitForValue(
        Link1 + QStringLiteral(".Link.ItemsTable"),
        [&](const TarnVArray& v, int index) {
            return index == 0 && v.size() >= 10 && std::equal(table.begin(), table.end(), v.begin());
        }, WaitMs, &stored);
    QVERIFY(stored);
    harness.unload(id);

    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    tarl::Publication* source = nullptr;
    const auto publish = [&](TarnVArray values) {
        tarl::test::runIn(harness.probe(), [&] {
            source = new tarl::Publication(
                harness.probe(), QStringLiteral("other.Level"),
                tarl::UserDataProperty(QStringLiteral("level"), values.size(), 1, QVariant::Int, true));
            source->Update(values, 0, QStringLiteral("owner"));
        });
    };
    publish(TarnVArray{258, 3, 4});
    QTRY_VERIFY2_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0C 00 00 00 03 FF 02 01 02 00 03 00 04")),
        qPrintable(plc.log().join('\n')), WaitMs);
    tarl::test::runIn(harness.probe(), [&] {
        TarnVArray nine{9};
        source->Update(nine, 2, QStringLiteral("owner"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0C 00 02 00 01 FF 02 00 09")), WaitMs);

    tarl::test::runIn(harness.probe(), [&] { delete source; });
    const int writes = plc.log().filter(QStringLiteral("W ")).size();
    publish(TarnVArray{7, 8});
    QTRY_VERIFY2_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0C 00 00 00 02 FF 02 00 07 00 08")),
        qPrintable(plc.log().join('\n')), WaitMs);
    tarl::test::runIn(harness.probe(), [&] {
        TarnVArray one{1};
        source->Update(one, 1, QStringLiteral("owner"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        plc.log().contains(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0C 00 01 00 01 FF 02 00 01")), WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), writes + 2);
    harness.unload(id);
    tarl::test::runIn(harness.probe(), [&] { delete source; });
}

// A fetching item's request is out when its row is edited and the PLC restarts: after the
// reconnection only the new row's address is fetched, on its cycle, and the replies come.
void TestS7TcpLink::rowReplacedWhileItsFetchIsOutThenThePlcRestarts()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    plc.holdReplies = true;
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    pointAt(harness, plc);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected"), true));
    tarl::Publication* source = nullptr;
    tarl::test::runIn(harness.probe(), [&] {
        source = new tarl::Publication(harness.probe(), QStringLiteral("other.Lv"),
                                       tarl::UserDataProperty(QStringLiteral("lv"), 2, 1, QVariant::Int, true));
        TarnVArray values{4, 5};
        source->Update(values, 0, QStringLiteral("owner"));
    });
    const QString oldFetch = QStringLiteral("F 53 35 10 01 03 05 03 08 01 14 00 00 00 02 FF 02");
    const QString newFetch = QStringLiteral("F 53 35 10 01 03 05 03 08 01 15 00 00 00 02 FF 02");
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB20", "0", "W", "2", "other.Lv", "int", "sub", "0", "true", "100"}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(plc.log().contains(oldFetch), WaitMs);

    // Same key: the old item goes while its request is out.
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB21", "0", "W", "2", "other.Lv", "int", "sub", "0", "true", "100"}), 0));
    bool edited = false;
    harness.waitForValue(
        Link1 + QStringLiteral(".Link.ItemsTable"),
        [](const TarnVArray& v, int index) { return index == 0 && !v.isEmpty() && v.at(0) == QVariant("DB21"); },
        WaitMs, &edited);
    QVERIFY(edited);
    plc.holdReplies = false;
    plc.clearLog();
    QVERIFY(plc.restart());
    QTRY_VERIFY_WITH_TIMEOUT(plc.log().filter(newFetch).size() >= 3, WaitMs);
    QCOMPARE(plc.log().filter(oldFetch).size(), 0);
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected"), true));
    harness.unload(id);
    tarl::test::runIn(harness.probe(), [&] { delete source; });
}
