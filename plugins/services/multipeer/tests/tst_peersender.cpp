// The sending half of a connection on its own, over a socket pair: messages from one thread or from
// several at once arrive whole, each thread's in its order, whether they went out one by one, in
// batches of a burst or in pieces the kernel took in part; a burst leaves without the connection's
// thread; a reader that never reads is cut off at the bound with a log line, and nothing more is sent
// after that.

#include "messagecodex.h"
#include "peersender.h"
#include "peertestlog.h"
#include "tcptransportmedia_p.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tarl;
using peertest::LogCapture;

namespace {

constexpr int kWaitMs = 60000;

struct SocketPair {
    int writer = -1;
    int reader = -1;
    explicit SocketPair(int sendBuffer)
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        writer = fds[0];
        reader = fds[1];
        ::setsockopt(writer, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) | O_NONBLOCK);
    }
    ~SocketPair()
    {
        ::close(writer);
        ::close(reader);
    }
    // What the reader can take within a short wait for data; an empty array at the end of the stream
    // sets *ended.
    QByteArray read(bool* ended)
    {
        pollfd p{reader, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            return QByteArray();
        QByteArray bytes(256 * 1024, Qt::Uninitialized);
        const ssize_t n = ::read(reader, bytes.data(), size_t(bytes.size()));
        if (n == 0)
            *ended = true;
        bytes.resize(int(qMax<ssize_t>(n, 0)));
        return bytes;
    }
};

QByteArray update(int sender, int sequence, int values)
{
    TarnVArray v(values);
    for (int i = 0; i < values; ++i)
        v[i] = double(sequence + i);
    return MessageCodex::ConstructUpdate(sender, sequence, v, QVariant(int(PeerUpdateForward)), PeerUpdateForward);
}

} // namespace

class TestPeerSender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { capture.reset(new LogCapture); }
    void cleanupTestCase() { capture.reset(); }

    void messagesArriveWholeAndInOrder_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("threads");
        QTest::newRow("small, one thread") << 16 << 5000 << 1;
        QTest::newRow("larger than the socket buffer") << 20000 << 24 << 1;
        QTest::newRow("small, four threads at once") << 16 << 3000 << 4;
        QTest::newRow("mixed sizes, two threads") << 700 << 400 << 2;
    }

    void messagesArriveWholeAndInOrder()
    {
        QFETCH(int, values);
        QFETCH(int, count);
        QFETCH(int, threads);
        // A small send buffer: large messages go out in pieces, bursts wait for the drain.
        SocketPair pair(16 * 1024);
        QVERIFY(pair.writer >= 0);
        PeerSender sender;
        QVERIFY(sender.Open(pair.writer, QStringLiteral("pair")));

        std::atomic<int> refused{0};
        std::vector<std::thread> senders;
        for (int t = 0; t < threads; ++t) {
            senders.emplace_back([&, t] {
                for (int i = 0; i < count; ++i) {
                    // Keeps within the bound, as a publisher whose reader keeps up does.
                    while (sender.isOpen() && sender.unsentBytes() > sender.outputBound() / 4)
                        std::this_thread::yield();
                    const int size = (t % 2 == 1) ? 1 + i % 64 : values;
                    const PeerSender::Outcome o = sender.Send(update(t, i, size), PeerOutbox::Key());
                    if (o == PeerSender::Outcome::Dropped || o == PeerSender::Outcome::OverBound)
                        ++refused;
                }
            });
        }

        // This thread is the connection's: it drains and reads until every message is there.
        FrameAssembler frames;
        std::vector<int> next(size_t(threads), 0);
        int received = 0;
        bool ended = false;
        QString fault;
        QElapsedTimer clock;
        clock.start();
        while (fault.isEmpty() && received < threads * count && !ended && clock.elapsed() < kWaitMs) {
            sender.Drain();
            for (const QByteArray& m : frames.feed(pair.read(&ended))) {
                bool ok = false;
                const UpdateEvent e = MessageCodex::DecodeUpdate(m, &ok);
                const int size = (e.handle % 2 == 1) ? 1 + e.index % 64 : values;
                if (!ok || e.handle < 0 || e.handle >= threads)
                    fault = QStringLiteral("a message that does not decode");
                else if (e.index != next[size_t(e.handle)])
                    fault = QStringLiteral("thread %1: %2 after %3").arg(e.handle).arg(e.index).arg(next[size_t(e.handle)]);
                else if (e.values.size() != size || e.values.at(size - 1).toDouble() != double(e.index + size - 1))
                    fault = QStringLiteral("thread %1: message %2 changed").arg(e.handle).arg(e.index);
                if (!fault.isEmpty())
                    break;
                ++next[size_t(e.handle)];
                ++received;
            }
            if (frames.failed())
                fault = frames.errorString();
        }
        // Lets senders still waiting for room go.
        sender.Close();
        for (std::thread& s : senders)
            s.join();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(refused.load(), 0);
        QCOMPARE(received, threads * count);
        QCOMPARE(frames.pendingBytes(), 0);
    }

    void aBurstLeavesWithoutTheConnectionsThread_data()
    {
        QTest::addColumn<int>("values");
        QTest::newRow("16 values") << 16;
        QTest::newRow("256 values") << 256;
    }

    // The connection's thread does not drain here, as when a busy publisher keeps it from running:
    // the sending thread writes the burst itself, and less than a batch waits for the drain.
    void aBurstLeavesWithoutTheConnectionsThread()
    {
        QFETCH(int, values);
        SocketPair pair(1024 * 1024);
        QVERIFY(pair.writer >= 0);
        PeerSender sender;
        QVERIFY(sender.Open(pair.writer, QStringLiteral("pair")));
        const int size = update(0, 0, values).size();
        const int count = int(8 * PeerSender::FlushBytes / size) + 1;
        for (int i = 0; i < count; ++i) {
            const PeerSender::Outcome o = sender.Send(update(0, i, values), PeerOutbox::Key());
            QVERIFY(o != PeerSender::Outcome::Dropped && o != PeerSender::Outcome::OverBound);
        }
        const qint64 waiting = sender.unsentBytes();
        QVERIFY2(waiting < PeerSender::FlushBytes, qPrintable(QString::number(waiting)));

        FrameAssembler frames;
        int received = 0;
        bool ended = false;
        QString fault;
        auto readUntil = [&](int expected) {
            QElapsedTimer clock;
            clock.start();
            while (fault.isEmpty() && received < expected && !ended && clock.elapsed() < kWaitMs) {
                for (const QByteArray& m : frames.feed(pair.read(&ended))) {
                    bool ok = false;
                    const UpdateEvent e = MessageCodex::DecodeUpdate(m, &ok);
                    if (!ok || e.index != received || e.values.size() != values)
                        fault = QStringLiteral("message %1 arrived as %2").arg(received).arg(e.index);
                    ++received;
                }
            }
        };
        readUntil(count - int(waiting / size));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(received, count - int(waiting / size));

        // The drain writes the rest.
        QVERIFY(sender.Drain());
        readUntil(count);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(received, count);
        QCOMPARE(frames.pendingBytes(), 0);
    }

    void aReaderThatNeverReadsIsCutOffAtTheBound()
    {
        LogCapture::clear();
        SocketPair pair(16 * 1024);
        PeerSender sender;
        QVERIFY(sender.Open(pair.writer, QStringLiteral("mute peer")));
        // About 26 KB a message, none replacing another: the bound is 1 MiB.
        PeerSender::Outcome last = PeerSender::Outcome::Sent;
        int sent = 0;
        while (sent < 1000 && last != PeerSender::Outcome::OverBound) {
            last = sender.Send(update(0, sent, 2000), PeerOutbox::Key());
            ++sent;
        }
        QCOMPARE(last, PeerSender::Outcome::OverBound);
        QVERIFY(sent > 1024 * 1024 / (26 * 1024));
        QVERIFY(LogCapture::count("whose unsent output") == 1);
        QVERIFY(LogCapture::count("mute peer") >= 1);
        QCOMPARE(sender.unsentBytes(), qint64(0));
        QCOMPARE(sender.Send(update(0, sent, 1), PeerOutbox::Key()), PeerSender::Outcome::Dropped);
        QVERIFY(sender.Drain());

        // The peer reads what the kernel held, then the end of the stream.
        bool ended = false;
        QElapsedTimer clock;
        clock.start();
        while (!ended && clock.elapsed() < kWaitMs)
            pair.read(&ended);
        QVERIFY(ended);
    }

    // A publication of some 1.3 million doubles makes a message longer than the peer's transport takes
    // a frame to be: sent, it would end the connection at every attach. It is refused with a line, and
    // what follows it still reaches the peer on the same stream.
    void aMessageLongerThanAFrameIsRefused()
    {
        LogCapture::clear();
        SocketPair pair(1024 * 1024);
        PeerSender sender;
        QVERIFY(sender.Open(pair.writer, QStringLiteral("far peer")));
        int values = kMaxFrameLength / 13;
        QByteArray huge = update(0, 0, values);
        while (huge.size() <= kMaxFrameLength)
            huge = update(0, 0, values += 1000);
        // Every update of all its values is refused, said once.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(sender.Send(huge, PeerOutbox::update(0, 0, values)), PeerSender::Outcome::Dropped);
        QCOMPARE(LogCapture::count("longer than a frame may be"), 1);
        QVERIFY(LogCapture::count("far peer") >= 1);
        QVERIFY(sender.isOpen());
        huge.clear();

        const QByteArray marker = update(0, 7, 3);
        const PeerSender::Outcome o = sender.Send(marker, PeerOutbox::update(0, 7, 3));
        QVERIFY(o == PeerSender::Outcome::Sent || o == PeerSender::Outcome::Waiting);
        FrameAssembler frames;
        QList<QByteArray> received;
        bool ended = false;
        QElapsedTimer clock;
        clock.start();
        while (received.isEmpty() && !frames.failed() && !ended && clock.elapsed() < kWaitMs) {
            sender.Drain();
            received += frames.feed(pair.read(&ended));
        }
        QVERIFY2(!frames.failed(), qPrintable(frames.errorString()));
        QCOMPARE(received.size(), 1);
        bool ok = false;
        const UpdateEvent e = MessageCodex::DecodeUpdate(received.first(), &ok);
        QVERIFY(ok);
        QCOMPARE(e.index, 7);
        QCOMPARE(e.values.size(), 3);
    }

private:
    std::unique_ptr<LogCapture> capture;
};

QTEST_GUILESS_MAIN(TestPeerSender)
#include "tst_peersender.moc"
