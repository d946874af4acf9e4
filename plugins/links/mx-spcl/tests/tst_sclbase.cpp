// The Measurex link's transport from bytes alone: the receive machine, the frame check and its
// answer, header decoding and dispatch, the options of the argument list, and the engineering-
// unit ring's arithmetic.

#include "sclbase.h"
#include "messagecapture.h"
#include "spcl.h"
#include "spclink.h"

#include <QtTest>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using namespace tarl;
using tarl::test::MessageCapture;

namespace {

// The link's trace lines, from initTestCase on.
std::unique_ptr<MessageCapture> traces;

QByteArray framed(const QByteArray& text, int check = -1)
{
    QByteArray f = QByteArray(1, mx::STX) + text + mx::ETX;
    char x = 0;
    for (int i = 1; i < f.size(); ++i)
        x = char(x ^ f.at(i));
    f.append(check < 0 ? x : char(check));
    return f;
}

// A link without a socket: what it writes and which handler a message reached are recorded.
class RecordingLink : public SCLBASE {
public:
    explicit RecordingLink(const QStringList& arguments = QStringList()) : SCLBASE(nullptr, QString(), arguments)
    {
    }
    QByteArray wire;
    QStringList calls;
    QList<QByteArray> messages;

    void InComingSCLMessage(QByteArray message) override
    {
        messages << message;
        SCLBASE::InComingSCLMessage(message);
    }
    void StatusRequest(int sub, int dst, int src) override { calls << QStringLiteral("status %1 %2 %3").arg(sub).arg(dst).arg(src); }
    void ErrorReply(int subject, int dst, int src, int code) override
    {
        calls << QStringLiteral("error %1 %2 %3 %4").arg(subject).arg(dst).arg(src).arg(code);
    }
    void SupervisoryWrite(int sub, int dst, int src, int value) override
    {
        calls << QStringLiteral("supervisory %1 %2 %3 %4").arg(sub).arg(dst).arg(src).arg(value);
    }
    void ArrayWrite(int sub, int dst, int src, QByteArray data, int start, int end) override
    {
        calls << QStringLiteral("write %1 %2 %3 %4 %5 %6")
                     .arg(sub)
                     .arg(dst)
                     .arg(src)
                     .arg(QString::fromLatin1(data))
                     .arg(start)
                     .arg(end);
    }
    void StatusBitsRequest(int sub, int dst, int src) override { calls << QStringLiteral("bits %1 %2 %3").arg(sub).arg(dst).arg(src); }
    void ArrayRead(int sub, int dst, int src, int start, int end) override
    {
        calls << QStringLiteral("read %1 %2 %3 %4 %5").arg(sub).arg(dst).arg(src).arg(start).arg(end);
    }
    QByteArray header(int f, int s, int d, int src, char digit) const { return replyHeader(f, s, d, src, digit); }

protected:
    bool isOpen() const override { return true; }
    bool writeRaw(const QByteArray& bytes) override
    {
        wire += bytes;
        return true;
    }
};

const QStringList NewStyle{QStringLiteral("STYLE=NEW")};

// The whole link without a socket or publications: what it writes is recorded.
class WireLink : public SPCLink {
public:
    explicit WireLink(const QStringList& arguments = QStringList()) : SPCLink(nullptr, QString(), arguments) {}
    QByteArray wire;

protected:
    bool isOpen() const override { return true; }
    bool writeRaw(const QByteArray& bytes) override
    {
        wire += bytes;
        return true;
    }
};

} // namespace

class TestSclBase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { traces = std::make_unique<MessageCapture>("tarn.mx-spcl"); }
    void cleanupTestCase() { traces.reset(); }
    void init() { traces->clear(); }
    void frameCheck_data();
    void frameCheck();
    void checkOverUpperCase_data();
    void checkOverUpperCase();
    void checksumErrorLine();
    void backToBack();
    void oldStyleAddresses();
    void dispatch_data();
    void dispatch();
    void options_data();
    void options();
    void instanceNames_data();
    void instanceNames();
    void replyHeaderOrder_data();
    void replyHeaderOrder();
    void outgoingFrame();
    void ring();
    void smoothing_data();
    void smoothing();
    void replyFields_data();
    void replyFields();
    void answerJustBeforeARestartIsSent_data();
    void answerJustBeforeARestartIsSent();
    void connectLineNamesTheAddress_data();
    void connectLineNamesTheAddress();
    void hostThatStopsReading_data();
    void hostThatStopsReading();
    void nothingTakenAfterTheLinkEndsTheConnection();
    void echoedReplies_data();
    void echoedReplies();
    void frameCutByTheServerThenANewDestination();
    void framesSentJustBeforeTheLineDrops();
    void byteByByteAcrossRestarts();
};

void TestSclBase::frameCheck_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("messages");

    const QByteArray good = framed("00000000");
    QTest::newRow("good frame") << good << QByteArray(1, mx::ACK) << 1;
    QTest::newRow("check byte 0x03 accepted") << framed("00000000", 0x03) << QByteArray(1, mx::ACK) << 1;
    QTest::newRow("check byte 0x04 refused") << framed("00000000", 0x04) << QByteArray(1, mx::NAK) << 0;
    QTest::newRow("ENQ alone") << QByteArray(1, mx::ENQ) << QByteArray(1, mx::ACK) << 0;
    QTest::newRow("ENQ mid-frame drops it") << good.left(5) + mx::ENQ + good.mid(5) << QByteArray(1, mx::ACK) << 0;
    QTest::newRow("ENQ mid-frame then a frame")
        << good.left(5) + mx::ENQ + good << QByteArray(1, mx::ACK) + mx::ACK << 1;
    QTest::newRow("noise outside frames") << QByteArray("xyz\x03\x01") + good << QByteArray(1, mx::ACK) << 1;
    QTest::newRow("STX inside a frame is text") << framed(QByteArray("0000\x02") + "0000") << QByteArray(1, mx::ACK)
                                                << 1;
    QTest::newRow("4000 bytes without ETX") << QByteArray(1, mx::STX) + QByteArray(4000, 'A') << QByteArray() << 0;
    QTest::newRow("run without ETX, then a frame")
        << QByteArray(1, mx::STX) + QByteArray(4000, 'A') + good << QByteArray(1, mx::ACK) << 1;
    QTest::newRow("frame begun near the limit is abandoned")
        << QByteArray(1, mx::STX) + QByteArray(3998, 'A') + good << QByteArray() << 0;
    QTest::newRow("3999-byte frame fits") << framed(QByteArray(3996, '0')) << QByteArray(1, mx::ACK) << 1;
    QTest::newRow("4000-byte frame abandoned") << framed(QByteArray(3997, '0')) << QByteArray() << 0;
    QTest::newRow("lower-case text") << QByteArray(1, mx::STX) + "0001060100a0b" + mx::ETX +
                                            framed("0001060100A0B").right(1)
                                     << QByteArray(1, mx::ACK) << 1;
    // "00000006" and ETX give the check 0x05, the byte of ENQ.
    QTest::newRow("check byte that is ENQ") << framed("00000006") << QByteArray(1, mx::ACK) << 1;
    QTest::newRow("ENQ after ETX that is no check") << framed("00000000", mx::ENQ) << QByteArray(1, mx::ACK) << 0;
    QTest::newRow("check byte that is a letter") << framed("0000000Q")
                                                 << QByteArray(1, mx::ACK) << 1;
}

void TestSclBase::frameCheck()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, answer);
    QFETCH(int, messages);
    RecordingLink link;
    link.receiveBytes(input);
    QCOMPARE(link.wire.toHex(), answer.toHex());
    QCOMPARE(link.messages.size(), messages);
    QCOMPARE(link.messageCount(), messages);
}

// The text is read upper-case and checked in that form; a check over lower-case bytes as
// sent is wrong. One lower-case letter makes the two checks differ (by 0x20).
void TestSclBase::checkOverUpperCase_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("calls");
    const QByteArray lower("0205030400101000a");
    const QStringList write{QStringLiteral("write 4 2 5 000A 1 1")};
    QTest::newRow("lower case, checked over its upper-case form")
        << QByteArray(1, mx::STX) + lower + mx::ETX + framed(lower.toUpper()).right(1) << QByteArray(1, mx::ACK)
        << write;
    QTest::newRow("lower case, checked over the bytes sent") << framed(lower) << QByteArray(1, mx::NAK)
                                                             << QStringList{};
    QTest::newRow("check byte 0x73 (s)") << framed("0A010000", 0x73) << QByteArray(1, mx::ACK)
                                         << QStringList{QStringLiteral("status 0 10 1")};
    QTest::newRow("bad check") << framed(lower, framed(lower).back() ^ 0x01) << QByteArray(1, mx::NAK)
                               << QStringList{};
}

void TestSclBase::checkOverUpperCase()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, calls);
    RecordingLink link(NewStyle);
    link.receiveBytes(input);
    QCOMPARE(link.wire.toHex(), answer.toHex());
    QCOMPARE(link.calls, calls);
}

void TestSclBase::checksumErrorLine()
{
    RecordingLink link;
    link.receiveBytes(framed("00000000", 0x04));
    const QString line =
        QStringLiteral("incoming Measurex standard link message checksum error 04/03, replying <NAK>");
    QCOMPARE(traces->containing(line).size(), 1);
}

void TestSclBase::backToBack()
{
    RecordingLink link;
    QByteArray run;
    for (int i = 0; i < 200; ++i)
        run += framed(QByteArray::number(i, 16).toUpper().rightJustified(13, '0'));
    link.receiveBytes(run);
    QCOMPARE(link.wire, QByteArray(200, mx::ACK));
    QCOMPARE(link.messageCount(), 200);
}

void TestSclBase::oldStyleAddresses()
{
    RecordingLink link;
    link.receiveBytes(framed("FFFF000000000"));
    QCOMPARE(link.calls, QStringList{QStringLiteral("status 0 0 1")});
}

void TestSclBase::dispatch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("call");

    QTest::newRow("status, new") << NewStyle << QByteArray("0205000000000") << "status 0 2 5";
    QTest::newRow("status sub 3, old") << QStringList() << QByteArray("0205000300000") << "status 3 0 1";
    QTest::newRow("supervisory value") << NewStyle << QByteArray("020502000ABCD") << "supervisory 0 2 5 43981";
    QTest::newRow("array write") << NewStyle << QByteArray("020503040010200010002")
                                 << "write 4 2 5 00010002 1 2";
    QTest::newRow("array write, lower case") << NewStyle << QByteArray("02050304001020a0b0c0d")
                                             << "write 4 2 5 0A0B0C0D 1 2";
    QTest::newRow("status bits") << NewStyle << QByteArray("0A0B050000000") << "bits 0 10 11";
    QTest::newRow("array read, lower case") << NewStyle << QByteArray("0205060100a0b") << "read 1 2 5 10 11";
    QTest::newRow("function 1, new") << NewStyle << QByteArray("0205010000000") << "error 1 2 5 1";
    QTest::newRow("function 4, old") << QStringList() << QByteArray("0205040000000") << "error 4 0 0 1";
    QTest::newRow("function 7, new") << NewStyle << QByteArray("0205070000000") << "error 7 2 5 1";
    QTest::newRow("short message reads zeros") << NewStyle << QByteArray("020506") << "read 0 2 5 0 0";
}

void TestSclBase::dispatch()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, text);
    QFETCH(QString, call);
    RecordingLink link(arguments);
    link.receiveBytes(framed(text));
    QCOMPARE(link.calls, QStringList{call});
}

void TestSclBase::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("newStyle");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("scl");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("refused");

    QTest::newRow("defaults") << QStringList() << false << false << false << "127.0.0.1" << 4001 << QString();
    QTest::newRow("plug-in defaults") << SPCL::argumentsFor(QStringLiteral("MX1")) << false << false << false
                                      << "127.0.0.1" << 4001 << QString();
    QTest::newRow("address") << QStringList{QStringLiteral("10.1.2.3:5001")} << false << false << false
                             << "10.1.2.3" << 5001 << QString();
    QTest::newRow("last address wins") << QStringList{QStringLiteral("a:1"), QStringLiteral("b:2")} << false
                                       << false << false << "b" << 2 << QString();
    QTest::newRow("options in the address entry win")
        << SPCL::argumentsFor(QStringLiteral("MX1:10.0.0.9:4100 STYLE=NEW SWAPSD=YES TYPE=SCL")) << true
        << true << true << "10.0.0.9" << 4100 << QString();
    QTest::newRow("lower-case options")
        << QStringList{QStringLiteral("style=new"), QStringLiteral("swapsd=yes")} << true << true << false
        << "127.0.0.1" << 4001 << QString();
    QTest::newRow("no port number") << QStringList{QStringLiteral("host:x")} << false << false << false
                                    << "host" << 4001 << QString();
    // A number that is no TCP port keeps the default port, said once; six digits are not cut to five.
    QTest::newRow("six digits") << QStringList{QStringLiteral("10.1.2.3:500100")} << false << false << false
                                << "10.1.2.3" << 4001 << "500100";
    QTest::newRow("past 65535") << QStringList{QStringLiteral("10.1.2.3:70000 STYLE=NEW")} << true << false
                                << false << "10.1.2.3" << 4001 << "70000";
    QTest::newRow("port 0") << QStringList{QStringLiteral("10.1.2.3:0")} << false << false << false
                            << "10.1.2.3" << 4001 << "0";
}

void TestSclBase::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refused);
    traces->clear();
    RecordingLink link(arguments);
    const QStringList refusals = traces->containing(QStringLiteral("refused (no TCP port)"));
    const QString refusal = QStringLiteral("port %1 refused (no TCP port), port 4001 in force").arg(refused);
    if (refused.isEmpty())
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(QLatin1Char('\n'))));
    else
        QCOMPARE(traces->containing(refusal).size(), 1);
    QTEST(link.isNewStyle(), "newStyle");
    QTEST(link.isAddressSwap(), "swap");
    QTEST(link.isSclType(), "scl");
    QTEST(link.hostName(), "host");
    QTEST(link.hostPort(), "port");
}

void TestSclBase::instanceNames_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("arguments");
    const QStringList fixed{QStringLiteral("TYPE=SPCL"), QStringLiteral("STYLE=OLD"), QStringLiteral("SWAPSD=NO"),
                            QStringLiteral("--publish")};
    QTest::newRow("name only") << "MX1" << "MX1" << QStringList{QStringLiteral("prefix=MX1")} + fixed;
    QTest::newRow("address") << "MX1:10.0.0.1:4001" << "MX1"
                             << QStringList{QStringLiteral("prefix=MX1"), QStringLiteral("10.0.0.1:4001")} + fixed;
    QTest::newRow("empty parts dropped") << "MX1::h::7" << "MX1"
                                         << QStringList{QStringLiteral("prefix=MX1"), QStringLiteral("h:7")} + fixed;
    QTest::newRow("only colons") << ":::" << ":::" << fixed;
}

void TestSclBase::instanceNames()
{
    QFETCH(QString, instance);
    QString prefix;
    const QStringList arguments = SPCL::argumentsFor(instance, &prefix);
    QTEST(prefix, "prefix");
    QTEST(arguments, "arguments");
}

void TestSclBase::replyHeaderOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("source first") << NewStyle << QByteArray("\x02" "0B0A06011");
    QTest::newRow("request order kept") << QStringList{QStringLiteral("STYLE=NEW"), QStringLiteral("SWAPSD=YES")}
                                        << QByteArray("\x02" "0A0B06011");
}

void TestSclBase::replyHeaderOrder()
{
    QFETCH(QStringList, arguments);
    RecordingLink link(arguments);
    QTEST(link.header(6, 1, 0x0A, 0x0B, '1'), "header");
}

void TestSclBase::outgoingFrame()
{
    QCOMPARE(mx::frame(QByteArray()), QByteArray());
    QCOMPARE(mx::frame("00000000"), framed("00000000"));
    // A leading STX is not doubled.
    QCOMPARE(mx::frame(QByteArray("\x02" "0000000010010")), framed("0000000010010"));
    QCOMPARE(mx::hex(0x1ABCD, 4), QByteArray("ABCD"));
    QCOMPARE(mx::hexField("0A", 0, 2), 10);
    // Past the end reads as '0'.
    QCOMPARE(mx::hexField("A", 0, 2), 0xA0);
}

void TestSclBase::ring()
{
    // First profile into an empty ring: every cell of a zone.
    TarnVArray work;
    work.resize(33);
    SPCLink::fillRing(work, "006401F40BB8", 3, 0, true);
    for (int c = 0; c < 11; ++c) {
        QCOMPARE(work.at(c).toDouble(), 1.0);
        QCOMPARE(work.at(11 + c).toDouble(), 5.0);
        QCOMPARE(work.at(22 + c).toDouble(), 30.0);
    }
    // The next one only into its column.
    SPCLink::fillRing(work, "00C800C800C8", 3, 1, false);
    QCOMPARE(work.at(1).toDouble(), 2.0);
    QCOMPARE(work.at(12).toDouble(), 2.0);
    QCOMPARE(work.at(23).toDouble(), 2.0);
    QCOMPARE(work.at(2).toDouble(), 1.0);
    // Two decimals.
    SPCLink::fillRing(work, "0001", 1, 0, false);
    QCOMPARE(work.at(0).toDouble(), 0.01);
}

void TestSclBase::smoothing_data()
{
    QTest::addColumn<QList<double>>("before");
    QTest::addColumn<QList<double>>("after");
    QTest::newRow("lone zero takes the mean") << QList<double>{2, 0, 4} << QList<double>{2, 3, 4};
    QTest::newRow("lone value cleared") << QList<double>{0, 5, 0} << QList<double>{0, 0, 0};
    QTest::newRow("ends untouched") << QList<double>{0, 1, 1, 0} << QList<double>{0, 1, 1, 0};
    QTest::newRow("left to right on the changing array") << QList<double>{1, 0, 0, 4} << QList<double>{1, 0, 0, 4};
    QTest::newRow("cleared cell then a mean") << QList<double>{0, 5, 0, 6} << QList<double>{0, 0, 0, 6};
    QTest::newRow("tiny counts as empty") << QList<double>{1, 1e-7, 3} << QList<double>{1, 2, 3};
}

void TestSclBase::smoothing()
{
    QFETCH(QList<double>, before);
    QFETCH(QList<double>, after);
    TarnVArray work;
    for (double d : before)
        work.append(d);
    SPCLink::smooth(work);
    QList<double> got;
    for (const QVariant& v : work)
        got << v.toDouble();
    QCOMPARE(got, after);
}

void TestSclBase::replyFields_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("field");
    QTest::newRow("150") << 150.0 << 0x96;
    QTest::newRow("truncated") << 224.99 << 224;
    QTest::newRow("negative") << -3.0 << 0;
    QTest::newRow("too big") << 70000.0 << 0xFFFF;
    QTest::newRow("not a number") << qQNaN() << 0;
}

void TestSclBase::replyFields()
{
    QFETCH(double, value);
    QTEST(SPCLink::replyField(value), "field");
}

void TestSclBase::answerJustBeforeARestartIsSent_data()
{
    QTest::addColumn<int>("restart");
    QTest::newRow("link type changed") << 0;
    QTest::newRow("destination changed") << 1;
}

void TestSclBase::answerJustBeforeARestartIsSent()
{
    QFETCH(int, restart);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    SCLBASE link(nullptr, QString(), QStringList{address});
    link.Run();
    QVERIFY(server.waitForNewConnection(30000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY_WITH_TIMEOUT(!traces->containing(QStringLiteral("TCP link connected..")).isEmpty(), 30000);

    // A frame answered, and in the same turn the link restarts on a new setting: the host
    // must still get its ACK, or it waits and sends the frame again to a link that took it.
    link.receiveBytes(framed("00000000"));
    if (restart == 0)
        link.SlotSetToScl();
    else
        link.SlotChangeDestination(address);
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += peer->readAll()).contains(mx::ACK), 30000);
    QCOMPARE(received, QByteArray(1, mx::ACK));
}

void TestSclBase::connectLineNamesTheAddress_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain host") << "MX1:127.0.0.1:1" << "trying to connect to 127.0.0.1:1";
    // The host is text of the instance name: a "%1" in it is no place for the port.
    QTest::newRow("host holding %1") << "MX1:h%1x:2" << "trying to connect to h%1x:2";
    QTest::newRow("host holding %2") << "MX1:%2h:3" << "trying to connect to %2h:3";
}

void TestSclBase::connectLineNamesTheAddress()
{
    QFETCH(QString, instance);
    QFETCH(QString, line);
    SCLBASE link(nullptr, QString(), SPCL::argumentsFor(instance));
    link.Run();
    const QStringList lines = traces->containing(QStringLiteral("trying to connect to"));
    QVERIFY2(lines.size() == 1, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.first().endsWith(line), qPrintable(lines.first()));
}

void TestSclBase::hostThatStopsReading_data()
{
    QTest::addColumn<bool>("hostReads");
    QTest::newRow("host reads") << true;
    QTest::newRow("host reads nothing") << false;
}

// Answers to a host that no longer reads would pile up at this end without end; past a bound far
// above any answer the connection is ended, and made again. A host that reads takes as much.
void TestSclBase::hostThatStopsReading()
{
    QFETCH(bool, hostReads);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> peers;
    QByteArray received;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        peers << peer;
        if (hostReads)
            connect(peer, &QTcpSocket::readyRead, peer, [&received, peer] { received += peer->readAll(); });
        else
            peer->setReadBufferSize(1); // takes no more from the connection than this
    });
    SCLBASE link(nullptr, QString(), QStringList{QStringLiteral("127.0.0.1:%1").arg(server.serverPort())});
    link.Run();
    QTRY_VERIFY_WITH_TIMEOUT(!traces->containing(QStringLiteral("TCP link connected..")).isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 1, 30000);

    // Beyond the bound and what the two ends' socket buffers take besides (tens of MB on loopback).
    const QByteArray reply(64 * 1024, 'A');
    const int replies = int(128 * 1024 * 1024 / reply.size());
    for (int i = 0; i < replies && traces->containing(QStringLiteral("has not read")).isEmpty(); ++i) {
        link.SlotWriteBytes(reply);
        QCoreApplication::processEvents(); // what the host's end still takes goes there
    }
    if (hostReads) {
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), replies * (reply.size() + 3), 30000);
        QVERIFY(traces->containing(QStringLiteral("TCP link disconnected..")).isEmpty());
        QCOMPARE(peers.size(), 1);
        return;
    }
    QVERIFY(!traces->containing(QStringLiteral("TCP link disconnected..")).isEmpty());
    QVERIFY(!traces->containing(QStringLiteral("has not read")).isEmpty());
    // Made again after the reconnect pause, with nothing of the old answers.
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(traces->containing(QStringLiteral("TCP link connected..")).size(), 2, 30000);
    link.SlotWriteBytes("00");
    QByteArray fresh;
    QTRY_VERIFY_WITH_TIMEOUT((fresh += peers.at(1)->readAll()).size() >= 5, 30000);
    QCOMPARE(fresh, mx::frame("00"));
}

// A link whose status answer is long, and which notes for each request whether its connection
// was still there when the request was acted on.
class LongAnswerLink : public SCLBASE {
public:
    using SCLBASE::SCLBASE;
    int actedOn = 0;
    int actedOnWithoutConnection = 0;
    void StatusRequest(int, int, int) override
    {
        note();
        SlotWriteBytes(QByteArray(64 * 1024, 'A'));
    }
    void SupervisoryWrite(int, int, int, int) override { note(); }

private:
    void note()
    {
        ++actedOn;
        if (!isOpen())
            ++actedOnWithoutConnection;
    }
};

// A host that stops reading: once the link ends the connection in the middle of a read, neither
// that request nor those behind it are acted on. None of them was acknowledged, and the host
// sends them again.
void TestSclBase::nothingTakenAfterTheLinkEndsTheConnection()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> peers;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        peer->setReadBufferSize(1); // takes no more from the connection than this
        peers << peer;
    });
    const int ended = traces->containing(QStringLiteral("has not read")).size();
    LongAnswerLink link(nullptr, QString(), QStringList{QStringLiteral("127.0.0.1:%1").arg(server.serverPort())});
    link.Run();
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!traces->containing(QStringLiteral("TCP link connected..")).isEmpty(), 30000);

    // Each read holds a status request and two writes behind it; the answers pile up at the link
    // (past the two ends' socket buffers, tens of MB on loopback) until it ends the connection.
    const QByteArray burst = framed("0000000000000") + framed("0000020000000") + framed("0000020000001");
    for (int i = 0; i < 4096 && traces->containing(QStringLiteral("has not read")).size() == ended; ++i) {
        const int before = link.actedOn;
        peers.first()->write(burst);
        QTRY_VERIFY_WITH_TIMEOUT(link.actedOn > before ||
                                     traces->containing(QStringLiteral("has not read")).size() > ended,
                                 30000);
    }
    QVERIFY(traces->containing(QStringLiteral("has not read")).size() > ended);
    QCOMPARE(link.actedOnWithoutConnection, 0);
}

void TestSclBase::echoedReplies_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("run");
    QTest::newRow("status, one") << QByteArray("0000000000000") << 1;
    // Requests read at once are answered at once; their echoes come back after all of them.
    QTest::newRow("status, a run") << QByteArray("0000000000000") << 300;
    QTest::newRow("unsupported function, a run") << QByteArray("0000070000000") << 40;
    QTest::newRow("status bits, a run") << QByteArray("0000050000000") << 40;
}

// What the link sends comes back whole, ACKs and replies in their order: nothing of it is
// answered or counted, and the host's next request is answered as before.
void TestSclBase::echoedReplies()
{
    QFETCH(QByteArray, request);
    QFETCH(int, run);
    WireLink link;
    QByteArray requests;
    for (int i = 0; i < run; ++i)
        requests += framed(request);
    link.receiveBytes(requests);
    const QByteArray answers = link.wire;
    QCOMPARE(answers.count(mx::ACK), run);
    QCOMPARE(answers.count(mx::STX), run);
    link.wire.clear();
    link.receiveBytes(answers);
    QCOMPARE(link.wire.toHex(), QByteArray());
    QCOMPARE(link.messageCount(), run);

    // A request that is byte for byte the reply sent last, but comes without the ACK written
    // before that reply, is the host's: answered each time it is asked. Behind that ACK the
    // same bytes are the reply's echo.
    link.receiveBytes(framed(request));
    const QByteArray echo = link.wire;
    const QByteArray reply = echo.mid(1);
    for (int i = 0; i < 2; ++i) {
        link.wire.clear();
        link.receiveBytes(reply);
        QCOMPARE(link.wire.left(2), QByteArray(1, mx::ACK) + mx::STX);
    }
    QCOMPARE(link.messageCount(), run + 3);
    link.wire.clear();
    link.receiveBytes(echo);
    QCOMPARE(link.wire, QByteArray());
    QCOMPARE(link.messageCount(), run + 3);
}

namespace {

// A link on a real socket that keeps the messages it took.
class MessageLink : public SCLBASE {
public:
    using SCLBASE::SCLBASE;
    QList<QByteArray> messages;
    void InComingSCLMessage(QByteArray message) override
    {
        messages << message.left(message.size() - 2);
        SCLBASE::InComingSCLMessage(message);
    }
};

// A text of the form 0100<sub>0000<tail>00 whose frame check is the byte wanted: the check of a frame
// can be ENQ, or a letter that upper-casing would change.
QByteArray textWithCheck(char wanted)
{
    for (int sub = 0; sub < 256; ++sub) {
        for (int tail = 0; tail < 256; ++tail) {
            const QByteArray text = "0100" + mx::hex(sub, 2) + "0000" + mx::hex(tail, 2) + "00";
            if (framed(text).back() == wanted)
                return text;
        }
    }
    return QByteArray();
}


} // namespace

// One connection's life: the serial-device server drops the line in the middle of a frame and
// takes the link back; the rest of the cut frame arrives on the new line; frames at the byte
// budget, ENQs and a second frame cut short follow; then the link is sent to another server
// while a frame is half in. Only whole frames of one connection are answered and handled, each
// once, and nothing of a cut frame is joined to what comes after it.
void TestSclBase::frameCutByTheServerThenANewDestination()
{
    QTcpServer first;
    QTcpServer second;
    QVERIFY(first.listen(QHostAddress::LocalHost, 0));
    QVERIFY(second.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> peers;
    for (QTcpServer* server : {&first, &second})
        connect(server, &QTcpServer::newConnection, this, [&peers, server] { peers << server->nextPendingConnection(); });
    MessageLink link(nullptr, QString(), QStringList{QStringLiteral("127.0.0.1:%1").arg(first.serverPort())});
    link.Run();
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link.socket()->state(), QAbstractSocket::ConnectedState, 30000);

    QByteArray answers;
    auto exchange = [&](QTcpSocket* peer, const QByteArray& bytes, const QByteArray& expected) {
        answers.clear();
        peer->write(bytes);
        // A frame answered nothing is followed by an ENQ, whose ACK shows every byte before it
        // has been taken.
        peer->write(QByteArray(1, mx::ENQ));
        const QByteArray wanted = expected + mx::ACK;
        QTRY_VERIFY_WITH_TIMEOUT((answers += peer->readAll()).size() >= wanted.size(), 30000);
        QCOMPARE(answers.toHex(), wanted.toHex());
    };

    const QByteArray a = framed("0100000010000");
    const int cut = 6;
    peers.at(0)->write(a.left(cut));
    QTRY_VERIFY_WITH_TIMEOUT(!traces->containing(QStringLiteral("byte(s) available")).isEmpty(), 30000);
    peers.at(0)->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link.socket()->state(), QAbstractSocket::ConnectedState, 30000);
    QTcpSocket* again = peers.at(1);

    // The rest of the cut frame is bytes outside a frame.
    exchange(again, a.mid(cut), QByteArray());
    QCOMPARE(link.messages.size(), 0);
    exchange(again, a, QByteArray(1, mx::ACK));

    // 3999 bytes from STX to the check byte are a frame; 4000 are not, and the next frame after
    // them is.
    const QByteArray longest = framed("02" + QByteArray(3994, '0'));
    QCOMPARE(longest.size(), 3999);
    exchange(again, longest, QByteArray(1, mx::ACK));
    const QByteArray tooLong = framed("03" + QByteArray(3995, '0'));
    exchange(again, tooLong + a, QByteArray(1, mx::ACK));

    // A frame cut short by an ENQ is dropped; the host's repeat is taken.
    exchange(again, a.left(9), QByteArray());
    exchange(again, a, QByteArray(1, mx::ACK));
    QCOMPARE(link.messages.size(), 4);
    QCOMPARE(link.messageCount(), 4);

    // Half a frame in when the link is sent elsewhere: the other server's line starts afresh.
    again->write(a.left(cut));
    const int reads = traces->containing(QStringLiteral("byte(s) available")).size();
    QTRY_VERIFY_WITH_TIMEOUT(traces->containing(QStringLiteral("byte(s) available")).size() > reads, 30000);
    link.SlotChangeDestination(QStringLiteral("127.0.0.1:%1").arg(second.serverPort()));
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link.socket()->state(), QAbstractSocket::ConnectedState, 30000);
    QTcpSocket* other = peers.at(2);
    QTRY_VERIFY_WITH_TIMEOUT(again->state() == QAbstractSocket::UnconnectedState || !again->isValid(), 30000);
    exchange(other, a.mid(cut), QByteArray());
    const QByteArray b = framed("0100020000001");
    exchange(other, b, QByteArray(1, mx::ACK));

    QCOMPARE(link.messageCount(), 5);
    QCOMPARE(link.messages.size(), 5);
    QCOMPARE(link.messages.at(0), QByteArray("0100000010000"));
    QCOMPARE(link.messages.at(1), "02" + QByteArray(3994, '0'));
    QCOMPARE(link.messages.at(2), QByteArray("0100000010000"));
    QCOMPARE(link.messages.at(3), QByteArray("0100000010000"));
    QCOMPARE(link.messages.at(4), QByteArray("0100020000001"));
    qDeleteAll(peers);
}

// The server sends a long run of whole frames and drops the line at once, more than one read of
// the link holds: every whole frame before the drop is taken, once, and the cut one at the end is
// not.
void TestSclBase::framesSentJustBeforeTheLineDrops()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> peers;
    connect(&server, &QTcpServer::newConnection, this, [&] { peers << server.nextPendingConnection(); });
    MessageLink link(nullptr, QString(), QStringList{QStringLiteral("127.0.0.1:%1").arg(server.serverPort())});
    link.Run();
    QTRY_COMPARE_WITH_TIMEOUT(link.socket()->state(), QAbstractSocket::ConnectedState, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 1, 30000);
    const QByteArray one = framed("0100020000001");
    const int frames = 3 * int(mx::MaxReadBytes) / one.size() + 7;
    QByteArray run;
    for (int i = 0; i < frames; ++i)
        run += one;
    run += one.left(9);
    peers.first()->write(run);
    peers.first()->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(!traces->containing(QStringLiteral("TCP link disconnected..")).isEmpty(), 30000);
    QCOMPARE(link.messageCount(), frames);
    qDeleteAll(peers);
}

// A longer story on one line: the server hands the bytes over one at a time; a frame with a wrong
// check is repeated by the host, polls come between frames, frames whose check is ENQ or a
// lower-case letter arrive, the link type is switched twice (each time a new connection), and the
// server goes away and comes back on its port. Every whole frame is answered once and handled
// once, in order; nothing of one connection is joined to the next.
void TestSclBase::byteByByteAcrossRestarts()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    QList<QTcpSocket*> peers;
    auto take = [&] { peers << server.nextPendingConnection(); };
    connect(&server, &QTcpServer::newConnection, this, take);
    MessageLink link(nullptr, QString(), QStringList{QStringLiteral("127.0.0.1:%1").arg(port)});
    link.Run();
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link.socket()->state(), QAbstractSocket::ConnectedState, 30000);

    QByteArray answers;
    // Byte by byte, each on its own; the answers the link gave, read until the ones wanted are in.
    auto slowly = [&](QTcpSocket* peer, const QByteArray& bytes, const QByteArray& expected) {
        answers.clear();
        for (char c : bytes) {
            peer->write(&c, 1);
            peer->flush();
        }
        peer->write(QByteArray(1, mx::ENQ));
        const QByteArray wanted = expected + mx::ACK;
        QTRY_VERIFY_WITH_TIMEOUT((answers += peer->readAll()).size() >= wanted.size(), 30000);
        QCOMPARE(answers.toHex(), wanted.toHex());
    };
    const QByteArray enqCheck = textWithCheck(mx::ENQ);
    const QByteArray letterCheck = textWithCheck('q');
    QVERIFY(!enqCheck.isEmpty());
    QVERIFY(!letterCheck.isEmpty());
    const QByteArray a = framed("0100000010000");
    const QByteArray ack(1, mx::ACK);
    const QByteArray nak(1, mx::NAK);

    slowly(peers.at(0), framed("0100000010000", 0x44), nak);
    slowly(peers.at(0), a, ack);
    slowly(peers.at(0), framed(enqCheck) + framed(letterCheck), ack + ack);
    QCOMPARE(link.messageCount(), 3);

    // Half a frame in when the type is switched: the new connection starts afresh.
    peers.at(0)->write(a.left(7));
    peers.at(0)->flush();
    const int reads = traces->containing(QStringLiteral("byte(s) available")).size();
    QTRY_VERIFY_WITH_TIMEOUT(traces->containing(QStringLiteral("byte(s) available")).size() > reads, 30000);
    link.SlotSetToScl();
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link.socket()->state(), QAbstractSocket::ConnectedState, 30000);
    slowly(peers.at(1), a.mid(7), QByteArray());
    slowly(peers.at(1), a, ack);
    link.SlotSetToScl(); // already SCL: no restart
    link.SlotSetToSpcl();
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link.socket()->state(), QAbstractSocket::ConnectedState, 30000);
    slowly(peers.at(2), framed(enqCheck), ack);

    // The server goes with a frame half sent and comes back on the same port.
    peers.at(2)->write(a.left(5));
    peers.at(2)->flush();
    server.close();
    peers.at(2)->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(link.socket()->state() != QAbstractSocket::ConnectedState, 30000);
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 4, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link.socket()->state(), QAbstractSocket::ConnectedState, 30000);
    slowly(peers.at(3), a.mid(5) + a, ack);

    QCOMPARE(link.messageCount(), 6);
    const QList<QByteArray> expected{"0100000010000", enqCheck, letterCheck, "0100000010000", enqCheck,
                                     "0100000010000"};
    QCOMPARE(link.messages, expected);
    qDeleteAll(peers);
}

QTEST_GUILESS_MAIN(TestSclBase)
#include "tst_sclbase.moc"
