// Longer runs of an S7 link against the PLC simulator: a PLC that restarts while an acknowledge
// is half sent, a time-out changed while replies trickle in, values that are no words arriving
// in between, and a restart of the plug-in on what it stored. At the end of each run the data
// block of the PLC, the item's publication and the link state must agree.

#include "s7plcsimulator.h"
#include "s7tcpfetch.h"
#include "s7tcpwrite.h"
#include "s7testutil.h"

#include "pluginfixture.h"
#include "publication.h"

#include <limits>

using namespace s7test;
using s7sim::S7PlcSimulator;
using tarl::test::PlatformHarness;

namespace {

constexpr int WaitMs = 30000;

const QString Link1 = QStringLiteral("s7.S7TCP.Link1");
const QString Out = QStringLiteral("s7.S7TCP.Items.Out");

QString db(PlatformHarness& harness)
{
    return harness.tempPath() + QStringLiteral("/s7.s7tcp.db");
}

bool waitFor(PlatformHarness& harness, const QString& name, const QVariant& value)
{
    bool ok = false;
    harness.waitForValue(
        name, [&](const TarnVArray& v, int index) { return index == 0 && !v.isEmpty() && v.at(0) == value; },
        WaitMs, &ok);
    return ok;
}

bool waitForValues(PlatformHarness& harness, const QString& name, const TarnVArray& values)
{
    bool ok = false;
    harness.waitForValue(
        name, [&](const TarnVArray& v, int index) { return index == 0 && v == values; }, WaitMs, &ok);
    return ok;
}

// Words 4 and 5 of the block as the PLC holds them (missing bytes read as zero).
QByteArray wordsFourAndFive(const S7PlcSimulator& plc, int block)
{
    QByteArray bytes = plc.dataBlock(block).mid(8, 4);
    return bytes + QByteArray(4 - bytes.size(), '\0');
}

} // namespace

class TestS7TcpStories : public QObject {
    Q_OBJECT
private slots:
    void plcRestartedMidAcknowledge();
    void storedLinkAfterARestartOfBoth();
    void unloadWhileAFetchReplyTrickles();
    void partnerMovedWhileAnAcknowledgeIsHeld();
    void subscribedNamePassesToAnotherPublication();
    void extremesReachThePlcAsShown_data();
    void extremesReachThePlcAsShown();
};

// Two writes go out while the PLC trickles its acknowledges; the time-out is shortened while
// they trickle, the PLC restarts with an acknowledge half sent, a NaN and a fraction are asked
// for in between. Afterwards the link writes again, and the PLC holds the last values asked for.
void TestS7TcpStories::plcRestartedMidAcknowledge()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Fetch.Peer.Port"), one(int(plc.fetchPort())), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB10", "4", "W", "2", ".Out", "int", "pub", "", "", ""}), 0));
    QVERIFY(harness.waitForPublication(Out));

    plc.fault = S7PlcSimulator::Trickle;
    plc.trickleMs = 100;
    QVERIFY(harness.requestUpdate(Out, TarnVArray{1, 2}, 0));
    QVERIFY(harness.requestUpdate(Out, TarnVArray{3, 4}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(plc.log().filter(QStringLiteral("W ")).size(), 2, WaitMs);
    QCOMPARE(wordsFourAndFive(plc, 10), QByteArray("\x00\x03\x00\x04", 4));
    // Neither is a word: refused, whatever the connection does meanwhile.
    QVERIFY(harness.requestUpdate(Out, one(qQNaN()), 0));
    QVERIFY(harness.requestUpdate(Out, one(2.5), 1));
    // The time-out shortened while the acknowledges trickle: the connection is made afresh.
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.Timeout"), one(1000), 0));
    // And the PLC restarts while whatever acknowledge is under way is half sent.
    QVERIFY(plc.restart());
    plc.fault = S7PlcSimulator::NoFault;
    plc.clearLog();

    QTRY_VERIFY_WITH_TIMEOUT(plc.connectionCount() >= 1, WaitMs);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    // Nothing half received is left to cut the next acknowledges at the wrong bytes.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int pending = -1;
            withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
                if (link->writeConnection()->isConnected())
                    pending = link->writeConnection()->pendingReplies();
            });
            return pending == 0;
        }(),
        WaitMs);
    QVERIFY(harness.requestUpdate(Out, TarnVArray{5, 6}, 0));
    QVERIFY(harness.requestUpdate(Out, one(7), 1));
    QTRY_COMPARE_WITH_TIMEOUT(wordsFourAndFive(plc, 10), QByteArray("\x00\x05\x00\x07", 4), WaitMs);
    QVERIFY(waitForValues(harness, Out, TarnVArray{5, 7}));
    // Each acknowledge matched its own request: the connection stayed up through both.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int pending = -1;
            withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
                if (link->writeConnection()->isConnected())
                    pending = link->writeConnection()->pendingReplies();
            });
            return pending == 0;
        }(),
        WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("W ")).size(), 2);
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Link.Timeout"), 1000));
    harness.unload(id);
}

// The link's settings and items stored, the plug-in unloaded while a write's acknowledge is held
// back and the PLC restarted while the plug-in is away: at the next load the link connects on
// what it stored, the write of the unload has reached the PLC, and the item writes again.
void TestS7TcpStories::storedLinkAfterARestartOfBoth()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB10", "4", "W", "2", ".Out", "int", "pub", "", "", ""}), 0));
    QVERIFY(harness.waitForPublication(Out));
    plc.holdReplies = true;
    QVERIFY(harness.requestUpdate(Out, TarnVArray{0x0102, 0x0304}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(plc.log().filter(QStringLiteral("W ")).size(), 1, WaitMs);
    // Written just before the unload, with the acknowledge of the one before still held.
    QVERIFY(harness.requestUpdate(Out, one(0x0506), 1));
    harness.unload(id);
    QTRY_COMPARE_WITH_TIMEOUT(wordsFourAndFive(plc, 10), QByteArray("\x01\x02\x05\x06", 4), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(plc.connectionCount(), 0, WaitMs);

    plc.holdReplies = false;
    QVERIFY(plc.restart());
    plc.clearLog();
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    QVERIFY(harness.waitForPublication(Out));
    // The first values of the item made at the load are not sent.
    QVERIFY(plc.log().filter(QStringLiteral("W ")).isEmpty());
    QVERIFY(harness.requestUpdate(Out, TarnVArray{8, 9}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(wordsFourAndFive(plc, 10), QByteArray("\x00\x08\x00\x09", 4), WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);
    harness.unload(id);
}

// A subscription item fetches on its cycle while the PLC sends each reply a byte at a time; the
// plug-in is unloaded in the middle of one. The unload ends both connections, and at the next
// load the item, made from what was stored, fetches again with every reply taken.
void TestS7TcpStories::unloadWhileAFetchReplyTrickles()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    plc.setDataBlock(30, QByteArray("\x00\x01\x00\x02\x00\x03", 6));
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Fetch.Peer.Port"), one(int(plc.fetchPort())), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected"), true));
    tarl::Publication* source = nullptr;
    tarl::test::runIn(harness.probe(), [&] {
        source = new tarl::Publication(harness.probe(), QStringLiteral("other.Lv"),
                                       tarl::UserDataProperty(QStringLiteral("lv"), 3, 1, QVariant::Int, true));
        TarnVArray values{4, 5, 6};
        source->Update(values, 0, QStringLiteral("owner"));
    });
    const TarnVArray table = row({"DB30", "0", "W", "3", "other.Lv", "int", "sub", "0", "true", "100"});
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"), table, 0));
    bool stored = false;
    harness.waitForValue(
        Link1 + QStringLiteral(".Link.ItemsTable"),
        [&](const TarnVArray& v, int index) {
            return index == 0 && v.size() >= 10 && std::equal(table.begin(), table.end(), v.begin());
        }, WaitMs, &stored);
    QVERIFY(stored);
    const QString fetch = QStringLiteral("F 53 35 10 01 03 05 03 08 01 1E 00 00 00 03 FF 02");
    QTRY_VERIFY_WITH_TIMEOUT(plc.log().contains(fetch), WaitMs);
    plc.fault = S7PlcSimulator::Trickle;
    plc.trickleMs = 50;
    plc.clearLog();
    QTRY_VERIFY_WITH_TIMEOUT(plc.log().contains(fetch), WaitMs);
    harness.unload(id);
    QTRY_COMPARE_WITH_TIMEOUT(plc.connectionCount(), 0, WaitMs);
    // The source is not the plug-in's: the data block is left as it was.
    QCOMPARE(plc.dataBlock(30), QByteArray("\x00\x01\x00\x02\x00\x03", 6));

    plc.fault = S7PlcSimulator::NoFault;
    plc.clearLog();
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Fetch.Peer.Connected"), true));
    QTRY_VERIFY_WITH_TIMEOUT(plc.log().filter(fetch).size() >= 3, WaitMs);
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);
    // Still the first connection since the load: no reply was cut at the wrong bytes.
    QCOMPARE(plc.log().filter(QStringLiteral("F ")).size(), plc.log().filter(fetch).size());
    bool up = false;
    withLink(plugin, 0, [&](tarl::S7TcpLink* link) { up = link->fetchConnection()->isConnected(); });
    QVERIFY(up);
    harness.unload(id);
    tarl::test::runIn(harness.probe(), [&] { delete source; });
}

// The write side is moved to a second PLC while the first holds the acknowledge of a write, then
// named by host name instead of address, and the first PLC goes away and comes back meanwhile. Each
// move makes the connection afresh to the partner set last; what is written afterwards reaches
// that partner alone, every acknowledge matched to its own request.
void TestS7TcpStories::partnerMovedWhileAnAcknowledgeIsHeld()
{
    S7PlcSimulator first;
    S7PlcSimulator second;
    QVERIFY(first.listen());
    QVERIFY(second.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    tarl::S7Tcp* plugin = startS7(harness, QStringLiteral("s7"), db(harness), &id);
    const QString port = Link1 + QStringLiteral(".Write.Peer.Port");
    const QString address = Link1 + QStringLiteral(".Write.Peer.Address");
    const QString connected = Link1 + QStringLiteral(".Write.Peer.Connected");
    QVERIFY(harness.requestUpdate(port, one(int(first.writePort())), 0));
    QVERIFY(waitFor(harness, connected, true));
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB10", "4", "W", "2", ".Out", "int", "pub", "", "", ""}), 0));
    QVERIFY(harness.waitForPublication(Out));
    const auto settled = [&] {
        int pending = -1;
        QString partner;
        withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
            if (link->writeConnection()->isConnected()) {
                pending = link->writeConnection()->pendingReplies();
                partner = link->writeConnection()->PeerName();
            }
        });
        return pending == 0 ? partner : QString();
    };

    first.holdReplies = true;
    QVERIFY(harness.requestUpdate(Out, TarnVArray{1, 2}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(first.log().filter(QStringLiteral("W ")).size(), 1, WaitMs);
    // Moved while the acknowledge is held, and the first PLC restarted meanwhile.
    QVERIFY(harness.requestUpdate(port, one(int(second.writePort())), 0));
    QVERIFY(first.restart());
    first.holdReplies = false;
    QTRY_VERIFY_WITH_TIMEOUT(second.connectionCount() >= 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(settled(), QStringLiteral("127.0.0.1:%1").arg(second.writePort()), WaitMs);
    first.clearLog();
    QVERIFY(harness.requestUpdate(Out, TarnVArray{3, 4}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(wordsFourAndFive(second, 10), QByteArray("\x00\x03\x00\x04", 4), WaitMs);
    QVERIFY(waitForValues(harness, Out, TarnVArray{3, 4}));

    // The same partner by its host name: made afresh, and writes go on.
    QVERIFY(harness.requestUpdate(address, one(QStringLiteral("localhost")), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool byName = false;
            withLink(plugin, 0, [&](tarl::S7TcpLink* link) {
                byName = link->writeConnection()->isConnected() &&
                         link->writeConnection()->peerHost() == QLatin1String("localhost");
            });
            return byName;
        }(),
        WaitMs);
    QVERIFY(harness.requestUpdate(Out, one(5), 1));
    QTRY_COMPARE_WITH_TIMEOUT(wordsFourAndFive(second, 10), QByteArray("\x00\x03\x00\x05", 4), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!settled().isEmpty(), WaitMs);
    QVERIFY(waitFor(harness, connected, true));
    // Nothing went to the first PLC after the move; no reply was cut at the wrong bytes.
    QVERIFY(first.log().filter(QStringLiteral("W ")).isEmpty());
    QCOMPARE(second.log().filter(QStringLiteral("X ")).size(), 0);
    QCOMPARE(first.connectionCount(), 0);
    harness.unload(id);
}

// Block 40 as the PLC holds it, as 16-bit words (missing words read as zero).
QList<int> words(const S7PlcSimulator& plc, int block, int count)
{
    const QByteArray bytes = plc.dataBlock(block);
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out.append(2 * i + 1 < bytes.size() ? (quint8(bytes.at(2 * i)) << 8) | quint8(bytes.at(2 * i + 1)) : 0);
    return out;
}

// A subscription item writes elements 1 and 2 of another plug-in's publication on every change and
// on its cycle. The publisher renames its publication away while the cycle runs and a smaller one
// takes the name; the old one, under its new name, changes on. The PLC gets only what the
// publication under the subscribed name holds, at the item's words, and no element the new one
// lacks; the link stays connected throughout and the plug-in restarts on what it stored.
void TestS7TcpStories::subscribedNamePassesToAnotherPublication()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0));
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    tarl::Publication* first = nullptr;
    tarl::Publication* second = nullptr;
    tarl::test::runIn(harness.probe(), [&] {
        first = new tarl::Publication(harness.probe(), QStringLiteral("other.Lv"),
                                      tarl::UserDataProperty(QStringLiteral("lv"), 4, 1, QVariant::Int, true));
        TarnVArray values{1, 2, 3, 4};
        first->Update(values, 0, QStringLiteral("owner"));
    });
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Link.ItemsTable"),
                                  row({"DB40", "0", "W", "2", "other.Lv", "int", "sub", "1", "", "50",
                                       // Its cycle shows the others run on.
                                       "DB41", "0", "W", "1", ".Tick", "int", "pub", "", "", "50"}),
                                  0));
    // Elements 1 and 2 at their index: words 1 and 2.
    QTRY_COMPARE_WITH_TIMEOUT(words(plc, 40, 4), (QList<int>{0, 2, 3, 0}), WaitMs);

    tarl::test::runIn(harness.probe(), [&] {
        first->Rename(QStringLiteral("other.Old"));
        second = new tarl::Publication(harness.probe(), QStringLiteral("other.Lv"),
                                       tarl::UserDataProperty(QStringLiteral("lv"), 2, 1, QVariant::Int, true));
        TarnVArray values{7, 8};
        second->Update(values, 0, QStringLiteral("owner"));
    });
    QTRY_COMPARE_WITH_TIMEOUT(words(plc, 40, 4), (QList<int>{0, 8, 3, 0}), WaitMs);
    tarl::test::runIn(harness.probe(), [&] {
        TarnVArray values{9, 9, 9, 9};
        first->Update(values, 0, QStringLiteral("owner"));
        TarnVArray more{11};
        second->Update(more, 1, QStringLiteral("owner"));
    });
    QTRY_COMPARE_WITH_TIMEOUT(words(plc, 40, 4), (QList<int>{0, 11, 3, 0}), WaitMs);
    // Some cycles later: the old publication never reached the PLC, nor an element the new one lacks.
    const int seen = plc.requestCount();
    QTRY_VERIFY_WITH_TIMEOUT(plc.requestCount() >= seen + 3, WaitMs);
    QCOMPARE(words(plc, 40, 4), (QList<int>{0, 11, 3, 0}));
    QCOMPARE(plc.log().filter(QStringLiteral("X ")).size(), 0);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    harness.unload(id);

    // At the next load the stored row subscribes to the publication now under the name.
    plc.clearLog();
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(waitFor(harness, Link1 + QStringLiteral(".Write.Peer.Connected"), true));
    tarl::test::runIn(harness.probe(), [&] {
        TarnVArray values{12, 13};
        second->Update(values, 0, QStringLiteral("owner"));
        TarnVArray old{5, 5, 5, 5};
        first->Update(old, 0, QStringLiteral("owner"));
    });
    QTRY_COMPARE_WITH_TIMEOUT(words(plc, 40, 4), (QList<int>{0, 13, 3, 0}), WaitMs);
    const int later = plc.requestCount();
    QTRY_VERIFY_WITH_TIMEOUT(plc.requestCount() >= later + 3, WaitMs);
    QCOMPARE(words(plc, 40, 4), (QList<int>{0, 13, 3, 0}));
    harness.unload(id);
    tarl::test::runIn(harness.probe(), [&] {
        delete first;
        delete second;
    });
}

// Values at the edges of the item's type and of the PLC's field: what the PLC gets is what the
// item's publication shows afterwards, and a value neither can hold is refused at the publication
// and not sent.
void TestS7TcpStories::extremesReachThePlcAsShown_data()
{
    QTest::addColumn<QString>("varType");
    QTest::addColumn<QString>("s7Type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("data"); // the data bytes written; empty: refused
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("largest double word") << "int" << "L" << QVariant(2147483647) << "7F FF FF FF"
                                         << QVariant(2147483647);
    QTest::newRow("smallest double word") << "int" << "L" << QVariant(-2147483647 - 1) << "80 00 00 00"
                                          << QVariant(-2147483647 - 1);
    QTest::newRow("largest unsigned double word") << "qlonglong" << "U" << QVariant(4294967295LL) << "FF FF FF FF"
                                                  << QVariant(4294967295LL);
    QTest::newRow("beyond a double word") << "qlonglong" << "U" << QVariant(4294967296LL) << "" << QVariant(0);
    QTest::newRow("largest single real") << "double" << "F"
                                         << QVariant(double(std::numeric_limits<float>::max())) << "7F 7F FF FF"
                                         << QVariant(double(std::numeric_limits<float>::max()));
    QTest::newRow("beyond a single real") << "double" << "F" << QVariant(3.5e38) << "" << QVariant(0);
    QTest::newRow("largest word from a real") << "double" << "W" << QVariant(65535.0) << "FF FF" << QVariant(65535);
    QTest::newRow("whole number past a float item's precision") << "float" << "L" << QVariant(16777217) << "01 00 00 00"
                                                                << QVariant(16777216);
    QTest::newRow("NaN for a real") << "double" << "F" << QVariant(qQNaN()) << "" << QVariant(0);
    QTest::newRow("infinity for a double word") << "double" << "L" << QVariant(qInf()) << "" << QVariant(0);
}

void TestS7TcpStories::extremesReachThePlcAsShown()
{
    QFETCH(QString, varType);
    QFETCH(QString, s7Type);
    QFETCH(QVariant, value);
    QFETCH(QString, data);
    QFETCH(QVariant, shown);
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    PlatformHarness harness;
    tarl::PLUGINID id = 0;
    startS7(harness, QStringLiteral("s7"), db(harness), &id);
    QVERIFY(harness.requestUpdate(Link1 + QStringLiteral(".Write.Peer.Port"), one(int(plc.writePort())), 0));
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
    if (data.isEmpty()) {
        QCOMPARE(tested, QStringList());
    }
    else {
        QCOMPARE(tested.size(), 1);
        QCOMPARE(tested.at(0).mid(QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 14 00 02 FF 02 ").size()),
                 data);
    }
    const QVariant now = valuesOf(harness, QStringLiteral("s7.S7TCP.Items.Tested")).value(0);
    QCOMPARE(now.toDouble(), shown.toDouble());
    harness.unload(id);
}

QTEST_GUILESS_MAIN(TestS7TcpStories)
#include "tst_s7tcpstories.moc"
