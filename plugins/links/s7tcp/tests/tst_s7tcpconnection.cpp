// The WRITE and FETCH connections against the PLC simulator: connecting, telegrams on the
// wire, bad replies that end the connection and the reconnect after the link time-out, a
// connect that hangs, a changed partner, an item deleted while its FETCH waits, and the
// socket options.

#include "messagecapture.h"
#include "s7plcsimulator.h"
#include "s7tcpfetch.h"
#include "s7tcpitem.h"
#include "s7tcptable.h"
#include "s7tcpwrite.h"
#include "testsupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using s7sim::S7PlcSimulator;
using tarl::TarnVArray;
using tarl::test::MessageCapture;

namespace {

// Short enough for quick reconnects, long enough for a loaded machine.
constexpr int LinkTimeoutMs = 1000;
constexpr int WaitMs = 30000;

TarnVArray array(const QVariantList& list)
{
    TarnVArray out;
    for (const QVariant& v : list)
        out.append(v);
    return out;
}

bool waitConnected(S7TcpPeer& peer)
{
    if (peer.isConnected())
        return true;
    QSignalSpy spy(&peer, &S7TcpPeer::PeerConnectedSignal);
    return spy.wait(WaitMs) && peer.isConnected();
}

} // namespace

class TestS7TcpConnection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void telegramsOnTheWire();
    void badRepliesEndTheConnection_data();
    void badRepliesEndTheConnection();
    void unansweredRequestEndsTheConnection_data();
    void unansweredRequestEndsTheConnection();
    void shortEchoInLoopBack();
    void sendWhileDown();
    void lengthAnnouncedWhileDownIsNoReplyOfTheNextConnection();
    void writeOfTheLastTurnGoesOut();
    void hangingConnect();
    void partnerChangedWhileConnected();
    void partnerChangedWhileConnecting();
    void partnerSetBackAsTheConnectionIsMade();
    void restartedPartner();
    void partnerGoneMidReply_data();
    void partnerGoneMidReply();
    void itemDeletedWhileQueued();
    void settingChangedWhileAReplyIsOut();
    void fetchJudgedInTheModeItWasAskedIn_data();
    void fetchJudgedInTheModeItWasAskedIn();
    void socketOptions();
    void repeatedFailureLinesThrottled();
    void partnerThatStopsReading_data();
    void partnerThatStopsReading();
    void partnerThatNeverAnswers();

private:
    tarl::S7TcpItem* item(const QString& s7Name, int offset, const QString& type);

    tarl::test::PlatformHarness* harness = nullptr;
    tarl::S7TcpTable* table = nullptr;
};

void TestS7TcpConnection::init()
{
    harness = new tarl::test::PlatformHarness;
    table = new tarl::S7TcpTable(harness->probe());
}

void TestS7TcpConnection::cleanup()
{
    delete table;
    table = nullptr;
    delete harness;
    harness = nullptr;
}

// An item without publication: the connections use only its address and type.
tarl::S7TcpItem* TestS7TcpConnection::item(const QString& s7Name, int offset, const QString& type)
{
    return new tarl::S7TcpItem(harness->probe(), s7Name, offset, type, 0, QString(), QVariant::Int, QString(),
                               QString(), false, 0, table);
}

void TestS7TcpConnection::telegramsOnTheWire()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    S7TcpWrite write(LinkTimeoutMs);
    S7TcpFetch fetch(LinkTimeoutMs);
    write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    fetch.SetPeer(QStringLiteral("127.0.0.1"), plc.fetchPort());
    QVERIFY(waitConnected(write));
    QVERIFY(waitConnected(fetch));

    QSignalSpy writeReplies(&write, &S7TcpPeer::ReadCompletedSignal);
    QVERIFY(write.writeRequest(item(QStringLiteral("DB10"), 4, QStringLiteral("W")), array({258, 3}), 0));
    QVERIFY(writeReplies.wait(WaitMs));
    QCOMPARE(plc.log().value(0),
             QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 02 FF 02 01 02 00 03"));
    QCOMPARE(plc.dataBlock(10).mid(8, 4).toHex(), QByteArray("01020003"));

    QSignalSpy fetchReplies(&fetch, &S7TcpPeer::ReadCompletedSignal);
    QVERIFY(fetch.fetchRequest(item(QStringLiteral("DB10"), 2, QStringLiteral("B")), array({0, 0, 0}), 2));
    QCOMPARE(fetch.pendingItemCount(), 1);
    QVERIFY(fetchReplies.wait(WaitMs));
    QCOMPARE(plc.log().value(1), QStringLiteral("F 53 35 10 01 03 05 03 08 01 0A 00 04 00 02 FF 02"));
    const QByteArray reply = fetchReplies.at(0).at(0).toByteArray();
    QCOMPARE(reply.size(), 20);
    // Words 4 and 5 of DB10: what the WRITE put there.
    QCOMPARE(reply.mid(16).toHex(), QByteArray("01020003"));
    QCOMPARE(fetch.pendingItemCount(), 0);
    QVERIFY(write.isConnected());
    QVERIFY(fetch.isConnected());
}

void TestS7TcpConnection::badRepliesEndTheConnection_data()
{
    QTest::addColumn<bool>("fetchSide");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("error");

    QTest::newRow("write error number") << false << int(S7PlcSimulator::NoFault) << 5;
    QTest::newRow("fetch error number") << true << int(S7PlcSimulator::NoFault) << 0x0A;
    QTest::newRow("write garbage") << false << int(S7PlcSimulator::Garbage) << 0;
    QTest::newRow("fetch garbage") << true << int(S7PlcSimulator::Garbage) << 0;
    QTest::newRow("write connection dropped") << false << int(S7PlcSimulator::DropConnection) << 0;
    QTest::newRow("fetch reply without request") << true << int(S7PlcSimulator::Unsolicited) << 0;
    QTest::newRow("write reply without request") << false << int(S7PlcSimulator::Unsolicited) << 0;
}

void TestS7TcpConnection::badRepliesEndTheConnection()
{
    QFETCH(bool, fetchSide);
    QFETCH(int, fault);
    QFETCH(int, error);

    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    plc.writeError = error;
    plc.fetchError = error;
    plc.fault = S7PlcSimulator::Fault(fault);
    S7TcpWrite write(LinkTimeoutMs);
    S7TcpFetch fetch(LinkTimeoutMs);
    S7TcpPeer& peer = fetchSide ? static_cast<S7TcpPeer&>(fetch) : static_cast<S7TcpPeer&>(write);
    QSignalSpy states(&peer, &S7TcpPeer::PeerConnectedSignal);
    if (fetchSide)
        fetch.SetPeer(QStringLiteral("127.0.0.1"), plc.fetchPort());
    else
        write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    QTRY_VERIFY_WITH_TIMEOUT(states.size() >= 1, WaitMs);
    QCOMPARE(states.at(0).at(0).toBool(), true);

    if (fault != S7PlcSimulator::Unsolicited) {
        tarl::S7TcpItem* it = item(QStringLiteral("DB1"), 0, QStringLiteral("W"));
        if (fetchSide)
            QVERIFY(fetch.fetchRequest(it, array({1}), 0));
        else
            QVERIFY(write.writeRequest(it, array({1}), 0));
    }
    // Down, and up again after the link time-out.
    QTRY_VERIFY_WITH_TIMEOUT(states.size() >= 3, WaitMs);
    QCOMPARE(states.at(1).at(0).toBool(), false);
    QCOMPARE(states.at(2).at(0).toBool(), true);
    QCOMPARE(peer.pendingReplies(), 0);
    if (fetchSide)
        QCOMPARE(fetch.pendingItemCount(), 0);
}

void TestS7TcpConnection::unansweredRequestEndsTheConnection_data()
{
    QTest::addColumn<bool>("fetchSide");
    QTest::addColumn<int>("fault");

    QTest::newRow("write never answered") << false << int(S7PlcSimulator::Silence);
    QTest::newRow("fetch never answered") << true << int(S7PlcSimulator::Silence);
    QTest::newRow("write answered in part") << false << int(S7PlcSimulator::ShortReply);
    QTest::newRow("fetch answered in part") << true << int(S7PlcSimulator::ShortReply);
    // Each byte comes within the time-out of the one before, the reply never within it.
    QTest::newRow("write answered a byte at a time") << false << int(S7PlcSimulator::Trickle);
    QTest::newRow("fetch answered a byte at a time") << true << int(S7PlcSimulator::Trickle);
}

// A partner that takes requests but leaves a reply unfinished holds the link in a state that
// only looks connected: the reply is given up after the link time-out, and the link is made
// again, so that a partner that comes back to its senses is talked to afresh.
void TestS7TcpConnection::unansweredRequestEndsTheConnection()
{
    QFETCH(bool, fetchSide);
    QFETCH(int, fault);

    S7PlcSimulator plc;
    plc.fault = S7PlcSimulator::Fault(fault);
    plc.trickleMs = LinkTimeoutMs * 3 / 5;
    QVERIFY(plc.listen());
    S7TcpWrite write(LinkTimeoutMs);
    S7TcpFetch fetch(LinkTimeoutMs);
    S7TcpPeer& peer = fetchSide ? static_cast<S7TcpPeer&>(fetch) : static_cast<S7TcpPeer&>(write);
    if (fetchSide)
        fetch.SetPeer(QStringLiteral("127.0.0.1"), plc.fetchPort());
    else
        write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    QVERIFY(waitConnected(peer));

    // A quiet link with nothing asked stays up past the time-out.
    QSignalSpy states(&peer, &S7TcpPeer::PeerConnectedSignal);
    QVERIFY(!states.wait(2 * LinkTimeoutMs));

    tarl::S7TcpItem* it = item(QStringLiteral("DB1"), 0, QStringLiteral("W"));
    if (fetchSide)
        QVERIFY(fetch.fetchRequest(it, array({1, 2}), 0));
    else
        QVERIFY(write.writeRequest(it, array({1, 2}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(states.size() >= 2, WaitMs);
    QCOMPARE(states.at(0).at(0).toBool(), false);
    QCOMPARE(states.at(1).at(0).toBool(), true);
    QCOMPARE(peer.pendingReplies(), 0);
    if (fetchSide)
        QCOMPARE(fetch.pendingItemCount(), 0);

    // Answered again: replies are paired from the first byte of the new link.
    plc.fault = S7PlcSimulator::NoFault;
    QSignalSpy replies(&peer, &S7TcpPeer::ReadCompletedSignal);
    if (fetchSide)
        QVERIFY(fetch.fetchRequest(it, array({1}), 0));
    else
        QVERIFY(write.writeRequest(it, array({1}), 0));
    QVERIFY(replies.wait(WaitMs));
    QVERIFY(peer.isConnected());
}

// In loop-back mode the partner echoes: data shorter than a header come back shorter than a
// reply can be, which ends the connection.
void TestS7TcpConnection::shortEchoInLoopBack()
{
    S7PlcSimulator plc;
    plc.echo = true;
    QVERIFY(plc.listen());
    S7TcpWrite write(LinkTimeoutMs);
    write.loopBack = true;
    write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    QVERIFY(waitConnected(write));

    QSignalSpy replies(&write, &S7TcpPeer::ReadCompletedSignal);
    QSignalSpy states(&write, &S7TcpPeer::PeerConnectedSignal);
    QVERIFY(write.writeRequest(item(QStringLiteral("DB1"), 0, QStringLiteral("S")),
                               array({QStringLiteral("a long enough text")}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, WaitMs);
    QCOMPARE(replies.at(1).at(0).toByteArray(), QByteArray("a long enough text\0\0", 20));
    QVERIFY(write.isConnected());

    QVERIFY(write.writeRequest(item(QStringLiteral("DB1"), 0, QStringLiteral("W")), array({1}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), WaitMs);
    QCOMPARE(states.at(0).at(0).toBool(), false);
}

void TestS7TcpConnection::sendWhileDown()
{
    S7TcpWrite write(LinkTimeoutMs);
    QCOMPARE(write.Send(QByteArray(16, 'x'), 16), qint64(-1));
    // The length is announced all the same.
    QCOMPARE(write.pendingReplies(), 1);
    QVERIFY(!write.writeRequest(item(QStringLiteral("DB1"), 0, QStringLiteral("W")), array({1}), 0));
    QCOMPARE(write.PeerName(), QStringLiteral("*** unknown peer ***"));
}

// A length announced while no connection stood belongs to a request that never went out: the
// connection made afterwards cuts its first replies by its own requests only.
void TestS7TcpConnection::lengthAnnouncedWhileDownIsNoReplyOfTheNextConnection()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    S7TcpFetch fetch(LinkTimeoutMs);
    QCOMPARE(fetch.Send(QByteArray(16, 'x'), 16), qint64(-1));
    QCOMPARE(fetch.pendingReplies(), 1);
    QSignalSpy replies(&fetch, &S7TcpPeer::ReadCompletedSignal);
    QSignalSpy state(&fetch, &S7TcpPeer::PeerConnectedSignal);
    fetch.SetPeer(QStringLiteral("127.0.0.1"), plc.fetchPort());
    QVERIFY(waitConnected(fetch));
    QCOMPARE(fetch.pendingReplies(), 0);
    QVERIFY(fetch.fetchRequest(item(QStringLiteral("DB10"), 0, QStringLiteral("W")), array({0, 0}), 0));
    QVERIFY(replies.wait(WaitMs));
    QCOMPARE(replies.first().at(0).toByteArray().size(), 20);
    QCOMPARE(fetch.pendingReplies(), 0);
    QVERIFY(fetch.isConnected());
    QCOMPARE(state.size(), 1);
}

// A WRITE taken in the same turn as the link's end (an unload) reaches the partner before the
// connection closes.
void TestS7TcpConnection::writeOfTheLastTurnGoesOut()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    auto write = std::make_unique<S7TcpWrite>(LinkTimeoutMs);
    write->SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    QVERIFY(waitConnected(*write));
    QVERIFY(write->writeRequest(item(QStringLiteral("DB10"), 4, QStringLiteral("W")), array({258, 3}), 0));
    write.reset();
    QTRY_COMPARE_WITH_TIMEOUT(plc.log().value(0),
                              QStringLiteral("W 53 35 10 01 03 03 03 08 01 0A 00 04 00 02 FF 02 01 02 00 03"), WaitMs);
    QCOMPARE(plc.dataBlock(10).mid(8, 4).toHex(), QByteArray("01020003"));
}

// A connect that never completes is left to run: the timer looks again and again.
void TestS7TcpConnection::hangingConnect()
{
    s7sim::HangingPort port;
    QVERIFY(port.open());
    S7TcpWrite write(LinkTimeoutMs);
    QSignalSpy states(&write, &S7TcpPeer::PeerConnectedSignal);
    write.SetPeer(QStringLiteral("127.0.0.1"), port.port());
    QVERIFY(!states.wait(3 * LinkTimeoutMs));
    QCOMPARE(write.socketState(), QAbstractSocket::ConnectingState);
    QVERIFY(!write.isConnected());
}

void TestS7TcpConnection::partnerChangedWhileConnected()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    S7TcpWrite write(LinkTimeoutMs);
    write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    QVERIFY(waitConnected(write));
    QSignalSpy states(&write, &S7TcpPeer::PeerConnectedSignal);
    // The same partner again changes nothing.
    write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    QVERIFY(write.isConnected());
    QVERIFY(states.isEmpty());

    write.SetPeer(QStringLiteral("127.0.0.2"), plc.writePort());
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0).at(0).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, WaitMs);
    QVERIFY(write.isConnected());
    QCOMPARE(write.PeerName(), QStringLiteral("127.0.0.2:%1").arg(plc.writePort()));
    QCOMPARE(plc.acceptedFrom().size(), 2);
}

// The address and the port are two settings: the second often changes while the attempt made
// for the first is still under way. That attempt is left to run, but the connection it makes
// is to a partner no longer set and must not be kept.
void TestS7TcpConnection::partnerChangedWhileConnecting()
{
    S7PlcSimulator oldPlc;
    S7PlcSimulator newPlc;
    QVERIFY(oldPlc.listen());
    QVERIFY(newPlc.listen());
    S7TcpWrite write(LinkTimeoutMs);
    write.SetPeer(QStringLiteral("127.0.0.1"), oldPlc.writePort());
    QVERIFY(write.socketState() != QAbstractSocket::UnconnectedState);
    write.SetPeer(QStringLiteral("127.0.0.1"), newPlc.writePort());

    QTRY_COMPARE_WITH_TIMEOUT(newPlc.acceptedFrom().size(), 1, WaitMs);
    QVERIFY(waitConnected(write));
    QCOMPARE(write.PeerName(), QStringLiteral("127.0.0.1:%1").arg(newPlc.writePort()));
    QSignalSpy writeReplies(&write, &S7TcpPeer::ReadCompletedSignal);
    QVERIFY(write.writeRequest(item(QStringLiteral("DB10"), 4, QStringLiteral("W")), array({258, 3}), 0));
    QVERIFY(writeReplies.wait(WaitMs));
    QCOMPARE(newPlc.dataBlock(10).mid(8, 4).toHex(), QByteArray("01020003"));
    QVERIFY(oldPlc.log().isEmpty());
}

// The partner is changed while a connection is being made and set back just as that connection
// comes up: the connection is to the partner now set again and is taken.
void TestS7TcpConnection::partnerSetBackAsTheConnectionIsMade()
{
    S7PlcSimulator plc;
    S7PlcSimulator otherPlc;
    QVERIFY(plc.listen());
    QVERIFY(otherPlc.listen());
    S7TcpWrite write(LinkTimeoutMs);
    auto* socket = write.findChild<QTcpSocket*>();
    QVERIFY(socket);
    bool setBack = false;
    connect(socket, &QAbstractSocket::stateChanged, &write, [&](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::ConnectedState && !setBack) {
            setBack = true;
            write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
        }
    });
    write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    QVERIFY(write.socketState() != QAbstractSocket::UnconnectedState);
    write.SetPeer(QStringLiteral("127.0.0.1"), otherPlc.writePort());
    QVERIFY(waitConnected(write));
    QVERIFY(setBack);
    QCOMPARE(write.PeerName(), QStringLiteral("127.0.0.1:%1").arg(plc.writePort()));
    QSignalSpy writeReplies(&write, &S7TcpPeer::ReadCompletedSignal);
    QVERIFY(write.writeRequest(item(QStringLiteral("DB10"), 4, QStringLiteral("W")), array({258, 3}), 0));
    QVERIFY(writeReplies.wait(WaitMs));
    QCOMPARE(plc.dataBlock(10).mid(8, 4).toHex(), QByteArray("01020003"));
}

void TestS7TcpConnection::restartedPartner()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    S7TcpFetch fetch(LinkTimeoutMs);
    fetch.SetPeer(QStringLiteral("127.0.0.1"), plc.fetchPort());
    QVERIFY(waitConnected(fetch));
    QSignalSpy states(&fetch, &S7TcpPeer::PeerConnectedSignal);
    QVERIFY(plc.restart());
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, WaitMs);
    QVERIFY(fetch.isConnected());

    QSignalSpy replies(&fetch, &S7TcpPeer::ReadCompletedSignal);
    QVERIFY(fetch.fetchRequest(item(QStringLiteral("DB3"), 0, QStringLiteral("I")), array({0}), 0));
    QVERIFY(replies.wait(WaitMs));
}

void TestS7TcpConnection::partnerGoneMidReply_data()
{
    QTest::addColumn<bool>("fetchSide");
    QTest::newRow("write") << false;
    QTest::newRow("fetch") << true;
}

// The partner sends half a reply and closes. The half is no part of the next connection's
// first reply, and no request of the lost connection waits for a reply of the new one.
void TestS7TcpConnection::partnerGoneMidReply()
{
    QFETCH(bool, fetchSide);
    // A partner of its own: each request is 16 header bytes, a WRITE's with two data bytes
    // behind (one word). The first connection gets half a reply, made of 0xEE, and is closed;
    // later ones get whole replies: a header whose byte 8 is 0 and, for a FETCH, one word.
    QTcpServer partner;
    QVERIFY(partner.listen(QHostAddress::LocalHost));
    const int requestSize = fetchSide ? 16 : 18;
    const QByteArray whole = QByteArray::fromHex("53351001030" + QByteArray(fetchSide ? "6" : "4") +
                                                 "0f03000000000000ff07") +
                             (fetchSide ? QByteArray::fromHex("1234") : QByteArray());
    int accepted = 0;
    int answered = 0;
    connect(&partner, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* c = partner.nextPendingConnection();
        const bool first = ++accepted == 1;
        auto received = std::make_shared<QByteArray>();
        connect(c, &QIODevice::readyRead, c, [c, first, received, requestSize, whole, &answered] {
            received->append(c->readAll());
            while (received->size() >= requestSize) {
                received->remove(0, requestSize);
                if (first) {
                    c->write(QByteArray(8, char(0xEE)));
                    c->disconnectFromHost();
                    return;
                }
                c->write(whole);
                ++answered;
            }
        });
        connect(c, &QAbstractSocket::disconnected, c, &QObject::deleteLater);
    });

    std::unique_ptr<S7TcpPeer> peer;
    if (fetchSide)
        peer = std::make_unique<S7TcpFetch>(LinkTimeoutMs);
    else
        peer = std::make_unique<S7TcpWrite>(LinkTimeoutMs);
    auto request = [&] {
        tarl::S7TcpItem* it = item(QStringLiteral("DB3"), 0, QStringLiteral("W"));
        return fetchSide ? static_cast<S7TcpFetch*>(peer.get())->fetchRequest(it, array({0}), 0)
                         : static_cast<S7TcpWrite*>(peer.get())->writeRequest(it, array({7}), 0);
    };
    peer->SetPeer(QStringLiteral("127.0.0.1"), partner.serverPort());
    QVERIFY(waitConnected(*peer));
    QSignalSpy states(peer.get(), &S7TcpPeer::PeerConnectedSignal);
    QSignalSpy replies(peer.get(), &S7TcpPeer::ReadCompletedSignal);
    QVERIFY(request());
    // Lost, and made again after the link time-out.
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, WaitMs);
    QCOMPARE(states.at(0).at(0).toBool(), false);
    QCOMPARE(states.at(1).at(0).toBool(), true);
    QCOMPARE(replies.size(), 0);
    QCOMPARE(peer->pendingReplies(), 0);
    if (fetchSide)
        QCOMPARE(static_cast<S7TcpFetch*>(peer.get())->pendingItemCount(), 0);

    // Two requests on the new connection: each reply whole and taken for its own request.
    QVERIFY(request());
    QVERIFY(request());
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, WaitMs);
    QCOMPARE(answered, 2);
    QCOMPARE(replies.at(0).at(0).toByteArray().toHex(), whole.toHex());
    QCOMPARE(replies.at(1).at(0).toByteArray().toHex(), whole.toHex());
    QVERIFY(peer->isConnected());
    QCOMPARE(states.size(), 2);
    QCOMPARE(peer->pendingReplies(), 0);
    if (fetchSide)
        QCOMPARE(static_cast<S7TcpFetch*>(peer.get())->pendingItemCount(), 0);
}

void TestS7TcpConnection::itemDeletedWhileQueued()
{
    S7PlcSimulator plc;
    plc.holdReplies = true;
    QVERIFY(plc.listen());
    S7TcpFetch fetch(LinkTimeoutMs);
    fetch.SetPeer(QStringLiteral("127.0.0.1"), plc.fetchPort());
    QVERIFY(waitConnected(fetch));

    tarl::S7TcpItem* gone = item(QStringLiteral("DB5"), 0, QStringLiteral("W"));
    tarl::S7TcpItem* kept = item(QStringLiteral("DB6"), 0, QStringLiteral("W"));
    QVERIFY(fetch.fetchRequest(gone, array({1, 2}), 0));
    QVERIFY(fetch.fetchRequest(kept, array({1}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(plc.log().size(), 2, WaitMs);
    delete gone;

    QSignalSpy replies(&fetch, &S7TcpPeer::ReadCompletedSignal);
    plc.releaseReplies();
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, WaitMs);
    // Both replies were paired with their requests; the connection stays.
    QCOMPARE(fetch.pendingItemCount(), 0);
    QVERIFY(fetch.isConnected());
}

// A time-out set while a FETCH reply is still out ends the connection: the reply, sent on the old
// connection later, is no reply of the new one, and the requests of the new connection are paired
// with their own replies only.
void TestS7TcpConnection::settingChangedWhileAReplyIsOut()
{
    S7PlcSimulator plc;
    plc.holdReplies = true;
    QVERIFY(plc.listen());
    S7TcpFetch fetch(LinkTimeoutMs);
    fetch.SetPeer(QStringLiteral("127.0.0.1"), plc.fetchPort());
    QVERIFY(waitConnected(fetch));
    QSignalSpy states(&fetch, &S7TcpPeer::PeerConnectedSignal);
    QSignalSpy replies(&fetch, &S7TcpPeer::ReadCompletedSignal);

    QVERIFY(fetch.fetchRequest(item(QStringLiteral("DB3"), 0, QStringLiteral("B")), array({1, 2, 3}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(plc.requestCount(), 1, WaitMs);
    fetch.SetTimeout(LinkTimeoutMs + 500);
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, WaitMs);
    QCOMPARE(states.at(0).at(0).toBool(), false);
    QCOMPARE(states.at(1).at(0).toBool(), true);
    QCOMPARE(fetch.pendingItemCount(), 0);
    QCOMPARE(fetch.pendingReplies(), 0);

    // The held reply goes out on the connection it belonged to, which is gone.
    plc.releaseReplies();
    plc.setDataBlock(4, QByteArray::fromHex("0A0B0C0D"));
    QVERIFY(fetch.fetchRequest(item(QStringLiteral("DB4"), 0, QStringLiteral("W")), array({1, 2}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, WaitMs);
    const QByteArray reply = replies.at(0).at(0).toByteArray();
    QCOMPARE(reply.size(), 20);
    QCOMPARE(reply.mid(16).toHex(), QByteArray("0a0b0c0d"));
    QVERIFY(fetch.isConnected());
    QCOMPARE(states.size(), 2);
    QCOMPARE(fetch.pendingItemCount(), 0);
}

void TestS7TcpConnection::fetchJudgedInTheModeItWasAskedIn_data()
{
    QTest::addColumn<bool>("askedInLoopBack");
    QTest::addColumn<bool>("stays");
    // The PLC's error number still counts after loop-back is switched on.
    QTest::newRow("switched on while the PLC's reply is out") << false << false;
    // The echoed header carries the memory area (1) where a reply has its error number; it is
    // the echo that was asked for all the same.
    QTest::newRow("switched off while the echo is out") << true << true;
}

// The link switches loop-back whenever its setting changes; a FETCH reply already on its way
// answers the request as it was made.
void TestS7TcpConnection::fetchJudgedInTheModeItWasAskedIn()
{
    QFETCH(bool, askedInLoopBack);
    QFETCH(bool, stays);
    S7PlcSimulator plc;
    plc.echo = askedInLoopBack;
    plc.fetchError = 5;
    plc.holdReplies = true;
    QVERIFY(plc.listen());
    S7TcpFetch fetch(LinkTimeoutMs);
    fetch.loopBack = askedInLoopBack;
    fetch.SetPeer(QStringLiteral("127.0.0.1"), plc.fetchPort());
    QVERIFY(waitConnected(fetch));

    QSignalSpy replies(&fetch, &S7TcpPeer::ReadCompletedSignal);
    QSignalSpy states(&fetch, &S7TcpPeer::PeerConnectedSignal);
    QVERIFY(fetch.fetchRequest(item(QStringLiteral("DB10"), 0, QStringLiteral("W")), array({1, 2}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(plc.log().size(), 1, WaitMs);
    fetch.loopBack = !askedInLoopBack;
    plc.releaseReplies();
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, WaitMs);
    QCOMPARE(replies.at(0).at(0).toByteArray().size(), askedInLoopBack ? 16 : 20);
    if (stays) {
        QVERIFY(fetch.isConnected());
        QVERIFY(states.isEmpty());
        QCOMPARE(fetch.pendingItemCount(), 0);
    }
    else {
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), WaitMs);
        QCOMPARE(states.at(0).at(0).toBool(), false);
    }
}

void TestS7TcpConnection::socketOptions()
{
    S7PlcSimulator plc;
    QVERIFY(plc.listen());
    S7TcpWrite write(2500);
    write.SetPeer(QStringLiteral("127.0.0.1"), plc.writePort());
    QVERIFY(waitConnected(write));
    const int fd = int(write.socketDescriptor());
    QVERIFY(fd >= 0);

    for (int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
        struct timeval tv {};
        socklen_t len = sizeof tv;
        QCOMPARE(::getsockopt(fd, SOL_SOCKET, option, &tv, &len), 0);
        QCOMPARE(qint64(tv.tv_sec), qint64(2));
        QCOMPARE(qint64(tv.tv_usec), qint64(500000));
    }
    unsigned int userTimeout = 0;
    socklen_t len = sizeof userTimeout;
    QCOMPARE(::getsockopt(fd, IPPROTO_TCP, 18, &userTimeout, &len), 0);
    QCOMPARE(userTimeout, 2500u);
}

// A partner that refuses is tried again and again, but the same failure line is written
// once, not at every attempt; the partner that comes up is found.
void TestS7TcpConnection::repeatedFailureLinesThrottled()
{
    // A port bound but not listening refuses every attempt, and while it is held no other
    // socket of the machine can take it: neither a server of another test nor the attempt's
    // own end (a connect to a free local port can meet itself and succeed).
    const int refusing = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(refusing >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof(address);
    QVERIFY(::bind(refusing, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
    QVERIFY(::getsockname(refusing, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    const quint16 port = ntohs(address.sin_port);
    auto capture = std::make_unique<MessageCapture>("tarn.s7tcp");
    S7TcpWrite write(LinkTimeoutMs);
    // Every attempt passes through the connecting state: three of them are three refusals
    // and the time-outs between them.
    auto* socket = write.findChild<QTcpSocket*>();
    QVERIFY(socket);
    int attempts = 0;
    connect(socket, &QAbstractSocket::stateChanged, this, [&attempts](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::ConnectingState)
            ++attempts;
    });
    write.SetPeer(QStringLiteral("127.0.0.1"), port);
    QTRY_VERIFY_WITH_TIMEOUT(attempts >= 3 && write.socketState() == QAbstractSocket::UnconnectedState, WaitMs);
    const QStringList traced = capture->lines();
    capture.reset();
    ::close(refusing);
    QCOMPARE(traced.filter(QStringLiteral("trying to connect to:")).size(), 1);
    QCOMPARE(traced.filter(QStringLiteral("connection state: 2")).size(), 1);
    QCOMPARE(traced.filter(QStringLiteral("connection state: 0")).size(), 1);

    QTcpServer partner;
    QVERIFY(partner.listen(QHostAddress::AnyIPv4, port));
    QVERIFY(waitConnected(write));
}

void TestS7TcpConnection::partnerThatStopsReading_data()
{
    QTest::addColumn<bool>("partnerReads");
    QTest::newRow("partner reads") << true;
    QTest::newRow("partner reads nothing") << false;
}

// Requests to a partner that no longer reads pile up at this end for as long as the link
// time-out lasts; past a bound far above any cycle of telegrams the connection is taken as lost.
// A partner that reads takes the same amount of bytes on a connection that stays up.
void TestS7TcpConnection::partnerThatStopsReading()
{
    QFETCH(bool, partnerReads);

    QTcpServer partner;
    QVERIFY(partner.listen(QHostAddress::LocalHost));
    QTcpSocket* accepted = nullptr;
    connect(&partner, &QTcpServer::newConnection, this, [&] {
        accepted = partner.nextPendingConnection();
        if (partnerReads)
            connect(accepted, &QTcpSocket::readyRead, accepted, [accepted] { accepted->readAll(); });
        else
            accepted->setReadBufferSize(1); // takes no more from the connection than this
    });
    // Long enough that no reply time-out ends the connection within the test.
    S7TcpWrite write(3600000);
    write.SetPeer(QStringLiteral("127.0.0.1"), partner.serverPort());
    QVERIFY(waitConnected(write));
    QTRY_VERIFY_WITH_TIMEOUT(accepted != nullptr, WaitMs);

    QSignalSpy states(&write, &S7TcpPeer::PeerConnectedSignal);
    const QByteArray chunk(4 * 1024 * 1024, 'x');
    // Beyond the bound and what the two ends' socket buffers take besides (tens of MB on loopback).
    const qint64 chunks = 4 * S7TcpPeer::MaxUnsentBytes / chunk.size();
    qint64 refusedAt = -1;
    for (qint64 i = 0; i < chunks && refusedAt < 0; ++i) {
        if (write.Send(chunk, 16) < 0)
            refusedAt = i;
        else if (partnerReads)
            QTRY_COMPARE_WITH_TIMEOUT(write.unsentBytes(), qint64(0), WaitMs);
        else
            QCoreApplication::processEvents(); // what the partner's end still takes goes there
    }
    if (partnerReads) {
        QCOMPARE(refusedAt, qint64(-1));
        QVERIFY(write.isConnected());
        QVERIFY(states.isEmpty());
        return;
    }
    QVERIFY(refusedAt > 0);
    QVERIFY(!write.isConnected());
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0).at(0).toBool(), false);
    QCOMPARE(write.unsentBytes(), qint64(0));
    // The lengths announced for requests that went nowhere are let go with the connection.
    QCOMPARE(write.pendingReplies(), 0);
}

// A partner that takes every request and answers none: within a long link time-out the
// replies awaited pile up; past a bound far above any cycle of telegrams the connection is taken
// as lost, and what was awaited on it is let go.
void TestS7TcpConnection::partnerThatNeverAnswers()
{
    QTcpServer partner;
    QVERIFY(partner.listen(QHostAddress::LocalHost));
    QTcpSocket* accepted = nullptr;
    connect(&partner, &QTcpServer::newConnection, this, [&] {
        accepted = partner.nextPendingConnection();
        connect(accepted, &QTcpSocket::readyRead, accepted, [accepted] { accepted->readAll(); });
    });
    S7TcpFetch fetch(3600000);
    fetch.SetPeer(QStringLiteral("127.0.0.1"), partner.serverPort());
    QVERIFY(waitConnected(fetch));
    QTRY_VERIFY_WITH_TIMEOUT(accepted != nullptr, WaitMs);

    QSignalSpy states(&fetch, &S7TcpPeer::PeerConnectedSignal);
    tarl::S7TcpItem* asked = item(QStringLiteral("DB1"), 0, QStringLiteral("W"));
    int refusedAt = -1;
    for (int i = 0; i <= S7TcpPeer::MaxAwaitedReplies + 1 && refusedAt < 0; ++i) {
        if (!fetch.fetchRequest(asked, array({1}), 0))
            refusedAt = i;
    }
    QCOMPARE(refusedAt, S7TcpPeer::MaxAwaitedReplies);
    QVERIFY(!fetch.isConnected());
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.at(0).at(0).toBool(), false);
    QCOMPARE(fetch.pendingReplies(), 0);
    QCOMPARE(fetch.pendingItemCount(), 0);
}

QTEST_GUILESS_MAIN(TestS7TcpConnection)
#include "tst_s7tcpconnection.moc"
