// The daemon against peers that misbehave: frames split or packed, lengths and counts that lie,
// handles and indices it does not hold, wrong keys, error messages, a client that goes away in the
// middle of an answer and a busy port. After each, the daemon still serves a fresh client.

#include "daemonfixture.h"
#include "messagecodex.h"
#include "mutesocket.h"
#include "peertestlog.h"
#include "remotepublisher.h"

#include <QTcpServer>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace peertest;
using namespace tarl;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Offset of the value count in the sent form of an update whose updater is an integer.
constexpr int kUpdateCountOffset = 4 + 4 + 4 + 4 + 9;

QByteArray requestWithCount(int handle, qint32 count)
{
    QByteArray m = MessageCodex::ConstructUpdate(handle, 0, array({1.0}), QVariant(0), PeerUpdateRequest);
    const qint32 little = qToLittleEndian(count);
    m.replace(kUpdateCountOffset, 4, reinterpret_cast<const char*>(&little), 4);
    return m;
}

bool servesAFreshClient(DaemonFixture& f)
{
    auto c = f.connect();
    if (!c || !c->waitForLine("NewName pub.A "))
        return false;
    c->attach(QStringLiteral("pub.A"));
    return c->waitForLine("Publish ");
}

} // namespace

class TestMultiPeerFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { capture.reset(new LogCapture); }
    void cleanupTestCase() { capture.reset(); }

    void framesSplitByteByByteOrPackedTogether()
    {
        DaemonFixture f;
        f.update("pub.A", array({1.0}));
        f.update("pub.B", array({2.0}));
        auto c = f.connect();
        QVERIFY(c);
        QVERIFY(c->waitForLine("NewName pub.B "));
        const QByteArray a = peersim::frame(MessageCodex::ConstructAttachToGlobalPub(c->handleOf("pub.A")));
        for (char byte : a) {
            c->sendRaw(QByteArray(1, byte));
            QTest::qWait(1);
        }
        QVERIFY(c->waitForLine("Publish 0 pub.A [1]"));
        const QByteArray b = peersim::frame(MessageCodex::ConstructAttachToGlobalPub(c->handleOf("pub.B")));
        c->sendRaw(a + b);
        QTRY_COMPARE_WITH_TIMEOUT(c->countLines("Publish 0 pub.A [1]"), 2, 30000);
        QVERIFY(c->waitForLine("Publish 1 pub.B [2]"));
    }

    void streamsThatCannotBeResynchronisedAreClosed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("negative length") << hex("ffffffff 01000000");
        QTest::newRow("2 GB length") << hex("ffffff7f 01000000");
        QTest::newRow("inner count does not match") << hex("0c000000 09000000 01000000 00000000");
        QTest::newRow("length shorter than a count") << hex("02000000 0000");
    }
    void streamsThatCannotBeResynchronisedAreClosed()
    {
        QFETCH(QByteArray, bytes);
        DaemonFixture f;
        auto c = f.connect();
        QVERIFY(c);
        QVERIFY(c->waitForLine("NewName pub.B "));
        c->sendRaw(bytes);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isConnected(), 30000);
        QVERIFY(servesAFreshClient(f));
    }

    void messagesThatLieAreDroppedAndTheLinkStays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("logged");
        QTest::newRow("value count -1") << 0 << -1 << "malformed update request";
        QTest::newRow("value count 1e9") << 0 << 1000000000 << "malformed update request";
        QTest::newRow("attach of an unknown handle") << 1 << 99 << "";
        QTest::newRow("request of an unknown handle") << 2 << 99 << "";
        QTest::newRow("index 2e9") << 3 << 2000000000 << "refusing update request at index 2000000000";
        QTest::newRow("index 1e6") << 3 << 1000000 << "refusing update request at index 1000000";
        QTest::newRow("index -5") << 3 << -5 << "refusing update request at index -5";
        // The publications declare two values: past them a request would grow one with empty places.
        QTest::newRow("index 2, past the declared shape") << 3 << 2 << "refusing update request at index 2";
        QTest::newRow("index 60000, past the declared shape") << 3 << 60000
                                                              << "refusing update request at index 60000";
        QTest::newRow("unknown code") << 4 << 77 << "";
        QTest::newRow("attach without a handle") << 5 << 0 << "malformed attach";
    }
    void messagesThatLieAreDroppedAndTheLinkStays()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QString, logged);
        LogCapture::clear();
        DaemonFixture f;
        f.update("pub.A", array({1.0, 2.0}));
        auto c = f.connect();
        QVERIFY(c);
        QVERIFY(c->waitForLine("NewName pub.B "));
        const int h = c->handleOf("pub.A");
        c->attach(h);
        QVERIFY(c->waitForLine("Publish "));
        switch (kind) {
        case 0:
            c->send(requestWithCount(h, value));
            break;
        case 1:
            c->attach(value);
            break;
        case 2:
            c->request(value, 0, array({5.0}), 0);
            break;
        case 3:
            c->request(h, value, array({5.0}), 0);
            break;
        case 4:
            c->send(hex("08000000 4d000000 00000000"));
            break;
        case 5:
            c->send(hex("04000000 01000000"));
            break;
        }
        // The link still works, and the publication did not grow.
        c->request(h, 0, array({8.0}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.value("pub.A", 0).toDouble(), 8.0, 30000);
        QVERIFY(c->isConnected());
        QCOMPARE(f.count("pub.A"), 2);
        for (remotePublisher* p : f.peer->offeredPublications())
            QVERIFY(p->size() <= 2);
        QCOMPARE(c->countLines("Publish "), 1);
        if (!logged.isEmpty())
            QVERIFY2(LogCapture::count(logged) > 0, qPrintable(logged));
    }

    void wrongKeysAreRefusedAndLogged_data()
    {
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<QString>("key");
        QTest::newRow("other key") << true << "intruder";
        QTest::newRow("no wrapper") << false << "";
    }
    void wrongKeysAreRefusedAndLogged()
    {
        QFETCH(bool, keyed);
        QFETCH(QString, key);
        LogCapture::clear();
        DaemonFixture f({{"pub.A", true}}, "NULL:0", {{"peerscram", "shared"}, {"peerscram.using.scram", "true"}});
        f.update("pub.A", array({1.0}));
        auto c = f.connect(keyed, key);
        QVERIFY(c);
        // The daemon's own messages carry its key.
        if (keyed) {
            QVERIFY(c->waitForLine("NewName pub.A "));
            QCOMPARE(c->lastKey(), QStringLiteral("shared"));
        } else {
            // A wrapper read as a message: its offset looks like a code no peer sends.
            QVERIFY(c->waitForLine("Unknown "));
        }
        c->attach(0);
        c->request(0, 0, array({6.0}), 0);
        QVERIFY(LogCapture::waitFor("Invader Alert"));
        // The right key is served; the wrong key's messages, sent before, have been read by then.
        auto good = f.connect(true, "shared");
        QVERIFY(good && good->waitForLine("NewName pub.A "));
        good->attach(0);
        QVERIFY(good->waitForLine("Publish 0 pub.A [1]"));
        QCOMPARE(c->countLines("Publish "), 0);
        QCOMPARE(f.value("pub.A", 0).toDouble(), 1.0);
    }

    // Unquoted, a key text with a comma is a list to the settings file, and a list read as text is
    // empty: every key of that form would have been the same empty key. It is taken whole, with a line.
    void aKeyTextWithACommaIsTakenWhole()
    {
        LogCapture::clear();
        DaemonFixture f({{"pub.A", true}}, "NULL:0", {}, "[peer]\npeerscram=abc,def\npeerscram.using.scram=true\n");
        f.update("pub.A", array({1.0}));
        auto c = f.connect(true, "abc,def");
        QVERIFY(c && c->waitForLine("NewName pub.A "));
        QCOMPARE(c->lastKey(), QStringLiteral("abc,def"));
        c->attach(0);
        QVERIFY(c->waitForLine("Publish 0 pub.A [1]"));
        auto empty = f.connect(true, "");
        QVERIFY(empty);
        empty->attach(0);
        QVERIFY(LogCapture::waitFor("Invader Alert"));
        QVERIFY(LogCapture::count("quote it") > 0);
    }

    void aProcedureErrorIsLoggedAndNothingElse()
    {
        DaemonFixture f;
        auto c = f.connect();
        QVERIFY(c);
        c->send(MessageCodex::ConstructProceedureError(QStringLiteral("remote trouble")));
        QVERIFY(LogCapture::waitFor("PeerD Remote Error remote trouble"));
        QVERIFY(c->isConnected());
        QVERIFY(servesAFreshClient(f));
    }

    void aClientThatDropsInTheMiddleOfAnAnswer()
    {
        DaemonFixture f;
        // Some megabytes of answer, so that the client is gone long before it is written.
        TarnVArray big(300000);
        for (int i = 0; i < big.size(); ++i)
            big[i] = double(i);
        f.update("pub.A", big);
        {
            auto c = f.connect();
            QVERIFY(c && c->waitForLine("NewName pub.A "));
            c->attach(c->handleOf("pub.A"));
            c->tcp().waitForBytesWritten(1000);
            QTest::qWait(20);
            c->close();
        }
        QTRY_COMPARE_WITH_TIMEOUT(f.peer->connectionsPublication()->getCount(), 1, 30000);
        f.update("pub.A", array({1.0}));
        QVERIFY(servesAFreshClient(f));
    }

    // Updates that no later one replaces (each starts one place further on) pile up for
    // a peer that never reads, until its connection passes its bound and is closed; a peer that reads
    // gets every one of them.
    void aReaderThatFallsTooFarBehindIsClosedAndLogged()
    {
        LogCapture::clear();
        DaemonFixture f;
        auto reader = f.connect();
        QVERIFY(reader && reader->waitForLine("NewName pub.B "));
        const int handle = reader->handleOf("pub.A");
        reader->attach(handle);
        QVERIFY(reader->waitForLine(QStringLiteral("Publish %1 pub.A").arg(handle)));
        peertest::MuteSocket mute(f.port);
        QVERIFY(mute.connected);
        QVERIFY(mute.write(peersim::frame(MessageCodex::ConstructAttachToGlobalPub(handle))));
        QTRY_COMPARE_WITH_TIMEOUT(f.peer->connectionsPublication()->getCount(), 2, 30000);
        remotePublisher* offered = nullptr;
        runIn(f.peer, [&] { offered = f.peer->FindOfferedPublication(handle); });
        QTRY_COMPARE_WITH_TIMEOUT(offered->attachedCount(), 2, 30000);

        // 200 updates of about 260 KB each: 52 MB, far past what the kernel and the bound hold.
        TarnVArray values(20000);
        for (int i = 0; i < values.size(); ++i)
            values[i] = double(i);
        for (int i = 0; i < 200 && LogCapture::count("whose unsent output") == 0; ++i) {
            values[0] = double(i);
            f.update("pub.A", values, i);
            QVERIFY(reader->waitForLine(QStringLiteral("Update4 %1 %2 4 [%2,1,2,").arg(handle).arg(i), 15000));
        }
        QVERIFY(LogCapture::waitFor("whose unsent output", 15000));
        QTRY_COMPARE_WITH_TIMEOUT(f.peer->connectionsPublication()->getCount(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(offered->attachedCount(), 1, 30000);
        // The reader is served to the end.
        f.update("pub.A", array({-1.0}), 7);
        QVERIFY(reader->waitForLine(QStringLiteral("Update4 %1 7 4 [-1]").arg(handle), 15000));
        QVERIFY(reader->isConnected());
    }

    void aBusyPortIsLoggedAndThePlugInStays()
    {
        LogCapture::clear();
        QTcpServer busy;
        QVERIFY(busy.listen(QHostAddress::AnyIPv4, 0));
        DaemonFixture f({{"pub.A", true}}, QStringLiteral("NULL:%1").arg(busy.serverPort()));
        QVERIFY(LogCapture::count(QStringLiteral("MultiPeer port busy %1").arg(busy.serverPort())) > 0);
        QVERIFY(!f.peer->isListening());
        QVERIFY(f.peer->connectionsPublication());
        QCOMPARE(f.peer->offeredPublications().size(), 2);
    }

private:
    std::unique_ptr<LogCapture> capture;
};

QTEST_GUILESS_MAIN(TestMultiPeerFaults)
#include "tst_multipeerfaults.moc"
