// The Net2 wire format and link state machine, driven with bytes alone: headers and elements,
// the frame reader, the cycle order, change-driven data requests, the write queue and bodies
// that hold less than their state expects.

#include "net2exchange.h"
#include "net2framereader.h"

#include <QtEndian>
#include <QtTest>

#include <limits>

using namespace tarl;

namespace {

QByteArray ints(std::initializer_list<qint32> values)
{
    QByteArray out;
    for (qint32 v : values)
        net2::appendInt(out, v);
    return out;
}

QByteArray header(qint32 id, qint32 path, qint32 nbr, qint32 dcb, qint32 valid, qint8 type)
{
    Net2Header h;
    h.id = id;
    h.path = path;
    h.nbr = nbr;
    h.size = nbr;
    h.dcb = dcb;
    h.valid = valid;
    h.type = type;
    QByteArray out;
    h.encode(out);
    return out;
}

// Describes a sent body as a line: "hello N", "poll C N", "request ID.PATH nbr",
// "write ID.PATH index count".
QString describe(const QByteArray& body)
{
    const qint32 code = net2::readInt(body.constData());
    const qint32 b = net2::readInt(body.constData() + 4);
    const qint32 c = net2::readInt(body.constData() + 8);
    Net2Header h;
    h.decode(body, 12);
    if (code == Net2Hello)
        return QStringLiteral("hello %1").arg(c);
    if (code == Net2DataRequest)
        return QStringLiteral("request %1.%2 %3").arg(h.id).arg(h.path).arg(c);
    if (code == Net2DataWrite)
        return QStringLiteral("write %1.%2 %3 %4").arg(h.id).arg(h.path).arg(b).arg(c);
    return QStringLiteral("poll %1 %2").arg(code).arg(c);
}

struct Link {
    Net2Exchange x;
    QList<DataConnection> store;
    QStringList sent;
    QList<QByteArray> bodies;
    QList<QPair<int, TarnVArray>> delivered;
    QStringList logs;

    explicit Link(int n, int requested = 500)
    {
        store.reserve(n);
        for (int i = 0; i < n; ++i) {
            DataConnection d;
            d.header.id = 12001 + i;
            d.requestedCount = requested;
            store.append(d);
        }
        for (DataConnection& d : store)
            x.items.append(&d);
        x.send = [this](const QByteArray& b) {
            bodies.append(b);
            sent.append(describe(b));
        };
        x.deliver = [this](DataConnection& item, const TarnVArray& v) {
            delivered.append(qMakePair(int(item.header.id), v));
        };
        x.log = [this](const QString& l) { logs.append(l); };
    }
    // Runs the cycle up to the headers of a poll answer.
    void toPollSent()
    {
        x.sendHello();
        x.codex(ints({77}));
    }
};

} // namespace

class TestNet2Exchange : public QObject {
    Q_OBJECT
private slots:
    void headerRoundTrip();
    void elements_data();
    void elements();
    void frames_data();
    void frames();
    void longBodyAwaited_data();
    void longBodyAwaited();
    void longestAnswerOfTheRequestedItem();
    void cycleOrder();
    void requestsOnlyChanged();
    void pollAnswerHeadersKeepTheirItems();
    void countAgainstNbr_data();
    void countAgainstNbr();
    void faultyAnswers_data();
    void faultyAnswers();
    void pollAnswerOfOtherItems_data();
    void pollAnswerOfOtherItems();
    void writeQueuedWhileOutstanding();
    void lateDataAnswerWhileAWriteIsOutstanding();
    void writeUnansweredWhenTheLinkBreaks_data();
    void writeUnansweredWhenTheLinkBreaks();
    void unansweredWriteInAFullQueue();
    void queuedWritesOfItemsNoLongerRegistered_data();
    void queuedWritesOfItemsNoLongerRegistered();
    void writeBody();
    void writeRefused_data();
    void writeRefused();
    void queueLimit();
};

void TestNet2Exchange::headerRoundTrip()
{
    const QByteArray bytes = header(12001, 3, 500, -7, 1, 4);
    QCOMPARE(bytes.size(), Net2HeaderSize);
    QCOMPARE(bytes.left(4), QByteArray("\xe1\x2e\x00\x00", 4));
    Net2Header h;
    QVERIFY(h.decode(bytes, 0));
    QCOMPARE(h.id, 12001);
    QCOMPARE(h.path, 3);
    QCOMPARE(h.dcb, -7);
    QCOMPARE(int(h.type), 4);
    QVERIFY(!h.decode(bytes, 1));
}

void TestNet2Exchange::elements_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("byte FF") << 0 << QByteArray("\xff", 1) << QVariant(255);
    QTest::newRow("word FFFF") << 1 << QByteArray("\xff\xff", 2) << QVariant(65535);
    QTest::newRow("int FFFFFFFF") << 2 << QByteArray("\xff\xff\xff\xff", 4) << QVariant(-1);
    QTest::newRow("single 1.5") << 3 << QByteArray("\x00\x00\xc0\x3f", 4) << QVariant(1.5);
    QTest::newRow("double -2") << 4 << QByteArray("\x00\x00\x00\x00\x00\x00\x00\xc0", 8) << QVariant(-2.0);
}

void TestNet2Exchange::elements()
{
    QFETCH(int, type);
    QFETCH(QByteArray, wire);
    QFETCH(QVariant, value);
    QCOMPARE(net2::elementSize(type), wire.size());
    const QVariant got = net2::decodeElement(wire.constData(), type);
    QCOMPARE(got, value);
    QCOMPARE(got.type(), value.type());
    QByteArray out;
    QVERIFY(net2::encodeElement(out, value, type));
    QCOMPARE(out, wire);
}

void TestNet2Exchange::frames_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<QByteArray>>("bodies");
    QTest::addColumn<bool>("bad");
    const QByteArray a = net2::frame("abc");
    const QByteArray b = net2::frame("defgh");
    QTest::newRow("one read") << QList<QByteArray>{a} << QList<QByteArray>{"abc"} << false;
    QTest::newRow("length then body in pieces")
        << QList<QByteArray>{a.left(4), a.mid(4, 1), a.mid(5)} << QList<QByteArray>{"abc"} << false;
    QTest::newRow("length split") << QList<QByteArray>{a.left(2), a.mid(2)} << QList<QByteArray>{"abc"}
                                  << false;
    QTest::newRow("two in one read") << QList<QByteArray>{a + b} << QList<QByteArray>{"abc", "defgh"}
                                     << false;
    QTest::newRow("one and a half") << QList<QByteArray>{a + b.left(6)} << QList<QByteArray>{"abc"} << false;
    QTest::newRow("2 GB length") << QList<QByteArray>{QByteArray("\x00\x00\x00\x80xyz", 7)}
                                 << QList<QByteArray>{} << true;
    QTest::newRow("negative length") << QList<QByteArray>{a + ints({-1})} << QList<QByteArray>{"abc"} << true;
    QTest::newRow("above 1 MiB") << QList<QByteArray>{ints({Net2MaxFrameLength + 1})} << QList<QByteArray>{}
                                 << true;
}

void TestNet2Exchange::frames()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<QByteArray>, bodies);
    QFETCH(bool, bad);
    Net2FrameReader reader;
    QList<QByteArray> got;
    bool sawBad = false;
    for (const QByteArray& r : reads)
        sawBad = sawBad || reader.feed(r, got) == Net2FrameReader::BadLength;
    QCOMPARE(got, bodies);
    QCOMPARE(sawBad, bad);
    if (bad) {
        QCOMPARE(reader.buffered(), 0);
        QCOMPARE(reader.awaitedLength(), 0);
    }
}

// A body beyond the limit of a Net2 message is taken only when the link awaits one that long;
// of it only the bytes the link uses are kept, the rest passed over as they come, and the frame
// after it is read in step.
void TestNet2Exchange::longBodyAwaited_data()
{
    QTest::addColumn<qint64>("longest");
    QTest::addColumn<qint64>("kept");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("handedOut");
    QTest::newRow("awaited, the used bytes kept") << qint64(3 << 20) << qint64(100) << (3 << 20) << 100;
    QTest::newRow("awaited, more kept than sent") << qint64(3 << 20) << qint64(4 << 20) << (2 << 20) << (2 << 20);
    QTest::newRow("longer than awaited") << qint64(2 << 20) << qint64(100) << (2 << 20) + 1 << -1;
    QTest::newRow("nothing long awaited") << qint64(0) << qint64(0) << Net2MaxFrameLength + 1 << -1;
    QTest::newRow("within the limit, kept whole") << qint64(0) << qint64(10) << 1000 << 1000;
}

void TestNet2Exchange::longBodyAwaited()
{
    QFETCH(qint64, longest);
    QFETCH(qint64, kept);
    QFETCH(int, length);
    QFETCH(int, handedOut);
    QByteArray body(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        body[i] = char(i * 7);
    const QByteArray stream = net2::frame(body) + net2::frame("abc");
    Net2FrameReader reader;
    reader.expect(longest, kept);
    QList<QByteArray> got;
    bool bad = false;
    int mostBuffered = 0;
    constexpr int Piece = 64 * 1024;
    for (int at = 0; at < stream.size() && !bad; at += Piece) {
        reader.append(stream.mid(at, Piece));
        QByteArray b;
        for (;;) {
            const Net2FrameReader::Next n = reader.next(b);
            if (n == Net2FrameReader::Body)
                got.append(b);
            bad = n == Net2FrameReader::Bad;
            if (n != Net2FrameReader::Body)
                break;
        }
        mostBuffered = qMax(mostBuffered, reader.buffered());
    }
    if (handedOut < 0) {
        QVERIFY(bad);
        QVERIFY(got.isEmpty());
        QCOMPARE(reader.lastBadLength(), length);
        QCOMPARE(reader.buffered(), 0);
        return;
    }
    QVERIFY(!bad);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.at(0), body.left(handedOut));
    QCOMPARE(got.at(1), QByteArray("abc"));
    QVERIFY2(mostBuffered <= handedOut + Piece, qPrintable(QString::number(mostBuffered)));
}

// The data answer awaited is as long as the requested item may make it; its used bytes cover the
// elements wanted in the widest type, within what a publication holds.
void TestNet2Exchange::longestAnswerOfTheRequestedItem()
{
    Link l(2, 500);
    QCOMPARE(l.x.longestAnswer(), qint64(0));
    l.toPollSent();
    QCOMPARE(l.x.longestAnswer(), qint64(0));
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 300000, 1, 1, 2) + header(12002, 0, 2000000000, 1, 1, 0));
    QCOMPARE(l.sent.last(), QStringLiteral("request 12001.0 300000"));
    QCOMPARE(l.x.longestAnswer(), qint64(37 + 300000 * 8));
    QCOMPARE(l.x.answerBytesUsed(), qint64(37 + 500 * 8));
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 300000, 1, 1, 2));
    QCOMPARE(l.sent.last(), QStringLiteral("request 12002.0 2000000000"));
    QCOMPARE(l.x.longestAnswer(), qint64(37) + qint64(2000000000) * 8);
    l.store[1].requestedCount = std::numeric_limits<int>::max();
    QCOMPARE(l.x.answerBytesUsed(), qint64(37) + qint64(1 << 20) * 8);
    l.x.codex(ints({0, 0, 0}) + header(12002, 0, 2, 1, 1, 0) + QByteArray("\x01\x02", 2));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
    QCOMPARE(l.x.longestAnswer(), qint64(0));
}

void TestNet2Exchange::cycleOrder()
{
    Link l(3);
    l.x.sendHello();
    QCOMPARE(l.x.linkState, int(Net2Exchange::HelloSent));
    QCOMPARE(l.bodies.first().size(), 12 + 3 * Net2HeaderSize);
    l.x.codex(ints({77}));
    QCOMPARE(l.x.pollCode, 77);
    QCOMPARE(l.x.linkState, int(Net2Exchange::PollSent));
    // First poll answer: every item is new, so all three are fetched, one at a time.
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 2, 1, 1, 2) + header(12002, 0, 2, 1, 1, 2) +
              header(12003, 0, 2, 1, 1, 2));
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 2, 1, 1, 2) + ints({5, 6}));
    l.x.codex(ints({0, 0, 0}) + header(12002, 0, 2, 1, 1, 2) + ints({7, 8}));
    QCOMPARE(l.x.linkState, int(Net2Exchange::DataRequested));
    l.x.codex(ints({0, 0, 0}) + header(12003, 0, 2, 1, 1, 2) + ints({9, 10}));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
    l.x.pollingStep();
    QCOMPARE(l.sent, (QStringList{"hello 3", "poll 77 3", "request 12001.0 2", "request 12002.0 2",
                                  "request 12003.0 2", "poll 77 3"}));
    QCOMPARE(l.delivered.size(), 3);
    QCOMPARE(l.delivered.at(2).second, (TarnVArray{9, 10}));
}

void TestNet2Exchange::requestsOnlyChanged()
{
    Link l(3);
    l.toPollSent();
    const QByteArray lead = ints({0, 0, 0});
    l.x.codex(lead + header(12001, 0, 1, 1, 1, 2) + header(12002, 0, 1, 1, 1, 2) +
              header(12003, 0, 1, 1, 1, 2));
    for (int id : {12001, 12002, 12003})
        l.x.codex(lead + header(id, 0, 1, 1, 1, 2) + ints({id}));
    l.sent.clear();
    // Same DCBs: nothing to fetch, back to ready.
    l.x.pollingStep();
    l.x.codex(lead + header(12001, 0, 1, 1, 1, 2) + header(12002, 0, 1, 1, 1, 2) +
              header(12003, 0, 1, 1, 1, 2));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
    // Only the second item changed.
    l.x.pollingStep();
    l.x.codex(lead + header(12001, 0, 1, 1, 1, 2) + header(12002, 0, 1, 2, 1, 2) +
              header(12003, 0, 1, 1, 1, 2));
    QCOMPARE(l.sent, (QStringList{"poll 77 3", "poll 77 3", "request 12002.0 1"}));
}

// A header of a poll answer is its own item's, whatever its place: taken by place, an item would
// take another item's ID and Path, and that item's data would then be published under its name.
void TestNet2Exchange::pollAnswerHeadersKeepTheirItems()
{
    Link l(3);
    l.toPollSent();
    const QByteArray lead = ints({0, 0, 0});
    l.x.codex(lead + header(12002, 0, 1, 1, 1, 2) + header(555, 9, 1, 1, 1, 2) + header(12001, 0, 1, 1, 1, 2));
    QCOMPARE(l.store.at(0).header.id, 12001);
    QCOMPARE(l.store.at(1).header.id, 12002);
    QCOMPARE(l.store.at(2).header.id, 12003);
    QVERIFY2(!l.logs.filter(QStringLiteral("unknown ID.PATH 555.9")).isEmpty(), qPrintable(l.logs.join('\n')));
    l.x.codex(lead + header(12001, 0, 1, 1, 1, 2) + ints({1}));
    l.x.codex(lead + header(12002, 0, 1, 1, 1, 2) + ints({2}));
    l.x.codex(lead + header(12003, 0, 1, 1, 1, 2) + ints({3}));
    QCOMPARE(l.sent, (QStringList{"hello 3", "poll 77 3", "request 12001.0 1", "request 12002.0 1",
                                  "request 12003.0 0"}));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
    QCOMPARE(l.store.at(0).header.id, 12001);
    QCOMPARE(l.store.at(1).header.id, 12002);
}

void TestNet2Exchange::countAgainstNbr_data()
{
    QTest::addColumn<int>("nbr");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    QTest::newRow("nbr 1000, wanted 500") << 1000 << 500 << 500;
    QTest::newRow("nbr 10, wanted 500") << 10 << 500 << 10;
    QTest::newRow("nbr negative") << -3 << 500 << 0;
    QTest::newRow("wanted 0") << 10 << 0 << 0;
    // No publication holds more.
    QTest::newRow("nbr and wanted beyond a publication") << (2 << 20) << (2 << 20) << (1 << 20);
}

void TestNet2Exchange::countAgainstNbr()
{
    QFETCH(int, nbr);
    QFETCH(int, requested);
    QFETCH(int, expected);
    Link l(1, requested);
    l.toPollSent();
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, nbr, 1, 1, 0));
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, nbr, 1, 1, 0) + QByteArray(qMax(nbr, 0), '\x07'));
    QCOMPARE(l.delivered.size(), expected > 0 ? 1 : 0);
    if (expected > 0)
        QCOMPARE(l.delivered.first().second.size(), expected);
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
}

void TestNet2Exchange::faultyAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("delivered");
    QTest::addColumn<QString>("logged");
    const QByteArray lead = ints({0, 0, 0});
    QTest::newRow("short body: 2 of 4 elements")
        << lead + header(12001, 0, 4, 1, 1, 2) + ints({1, 2}) << 2 << "holds 2 of 4 elements";
    QTest::newRow("body without header") << lead + QByteArray(10, 'x') << 0 << "without header";
    QTest::newRow("unknown ID and Path")
        << lead + header(555, 9, 4, 1, 1, 2) + ints({1, 2, 3, 4}) << 0 << "unknown ID.PATH 555.9";
    QTest::newRow("valid 0") << lead + header(12001, 0, 4, 1, 0, 2) + ints({1, 2, 3, 4}) << 0 << "";
    QTest::newRow("unknown type") << lead + header(12001, 0, 4, 1, 1, 7) + ints({1, 2, 3, 4}) << 0 << "";
}

void TestNet2Exchange::faultyAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, delivered);
    QFETCH(QString, logged);
    Link l(2);
    l.toPollSent();
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 4, 1, 1, 2) + header(12002, 0, 4, 1, 1, 2));
    l.x.codex(answer);
    QCOMPARE(l.delivered.isEmpty() ? 0 : l.delivered.first().second.size(), delivered);
    if (!logged.isEmpty())
        QVERIFY2(!l.logs.filter(logged).isEmpty(), qPrintable(l.logs.join('\n')));
    // Whatever the answer, the cycle goes on with the next item.
    QCOMPARE(l.sent.last(), QStringLiteral("request 12002.0 4"));
}

void TestNet2Exchange::pollAnswerOfOtherItems_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<QString>("logged");
    const QByteArray first = header(12001, 0, 2, 1, 1, 2);
    const QByteArray second = header(12002, 0, 2, 1, 1, 2);
    // Swapped headers each go to their own item. An item whose header is dropped was never read,
    // so it is still asked for, by its own name.
    QTest::newRow("items swapped") << second + first
                                   << QStringList{"request 12001.0 2", "request 12002.0 2"} << QString();
    QTest::newRow("unknown item in the first place")
        << header(555, 9, 2, 1, 1, 2) + second << QStringList{"request 12001.0 0", "request 12002.0 2"}
        << "unknown ID.PATH 555.9";
    QTest::newRow("same ID, other Path") << header(12001, 4, 2, 1, 1, 2) + second
                                         << QStringList{"request 12001.0 0", "request 12002.0 2"}
                                         << "unknown ID.PATH 12001.4";
}

void TestNet2Exchange::pollAnswerOfOtherItems()
{
    QFETCH(QByteArray, headers);
    QFETCH(QStringList, requested);
    QFETCH(QString, logged);
    Link l(2);
    l.toPollSent();
    l.sent.clear();
    l.x.codex(ints({0, 0, 0}) + headers);
    if (!logged.isEmpty())
        QVERIFY2(!l.logs.filter(logged).isEmpty(), qPrintable(l.logs.join('\n')));
    // Each item keeps the name it was registered with, whatever the answer put in its place.
    QCOMPARE(l.x.items.at(0)->header.id, 12001);
    QCOMPARE(l.x.items.at(0)->header.path, 0);
    QCOMPARE(l.x.items.at(1)->header.id, 12002);
    // Data are answered for the item asked; each goes to its own item.
    for (int i = 0; i < 2; ++i)
        l.x.codex(ints({0, 0, 0}) + header(12001 + i, 0, 1, 1, 1, 2) + ints({100 + i}));
    QCOMPARE(l.sent, requested);
    QCOMPARE(l.delivered.size(), 2);
    QCOMPARE(l.delivered.at(0), qMakePair(12001, TarnVArray{100}));
    QCOMPARE(l.delivered.at(1), qMakePair(12002, TarnVArray{101}));
    // A new connection registers the items under their own names.
    l.x.resetLink();
    l.bodies.clear();
    l.x.sendHello();
    Net2Header h;
    QVERIFY(h.decode(l.bodies.first(), 12));
    QCOMPARE(h.id, 12001);
    QCOMPARE(h.path, 0);
}

void TestNet2Exchange::writeQueuedWhileOutstanding()
{
    Link l(1);
    l.toPollSent();
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 2, 1, 1, 2));
    QCOMPARE(l.x.linkState, int(Net2Exchange::DataRequested));
    QVERIFY(l.x.write(*l.x.items.first(), TarnVArray{42}, 1));
    QCOMPARE(l.x.writeQueue.size(), 1);
    QVERIFY(!l.logs.filter("storing message of 41 bytes size to 12001.0 at index 1").isEmpty());
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 2, 1, 1, 2) + ints({1, 2}));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
    // The polling step sends the queued write before any poll; its answer makes the link ready.
    l.x.pollingStep();
    QCOMPARE(l.sent.last(), QStringLiteral("write 12001.0 1 1"));
    l.x.codex(QByteArray(12, '\0') + header(12001, 0, 2, 2, 1, 2));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
    QCOMPARE(l.x.items.first()->lastDcb, 2);
    l.x.pollingStep();
    QCOMPARE(l.sent.last(), QStringLiteral("poll 77 1"));
}

// A server that answers a data request first for an item nobody has and then for the item asked:
// the link goes on at the stray answer, so the last item's answer is still on its way when the
// link is ready, and a write goes out. That answer comes where the write's is awaited. It names
// an item whose data were never read: taken as a write's acknowledgement, the item would count as
// read and its data would not be asked for until the server's next change.
void TestNet2Exchange::lateDataAnswerWhileAWriteIsOutstanding()
{
    Link l(2);
    l.toPollSent();
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 1, 1, 1, 2) + header(12002, 0, 1, 1, 1, 2));
    QCOMPARE(l.sent.last(), QStringLiteral("request 12001.0 1"));
    l.x.codex(ints({0, 0, 0}) + header(555, 9, 1, 1, 1, 2) + ints({0}));
    QCOMPARE(l.sent.last(), QStringLiteral("request 12002.0 1"));
    // The answer to the first request, read as the answer awaited: nothing is left to ask.
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 1, 1, 1, 2) + ints({100}));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
    QVERIFY(l.x.write(*l.x.items.first(), TarnVArray{7}, 0));
    QCOMPARE(l.sent.last(), QStringLiteral("write 12001.0 0 1"));
    // The second item's answer arrives now, then the write's.
    l.x.codex(ints({0, 0, 0}) + header(12002, 0, 1, 1, 1, 2) + ints({200}));
    l.x.codex(QByteArray(12, '\0') + header(12001, 0, 1, 2, 1, 2));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
    // The second item is asked for at the next poll, and its data reach their publication.
    l.sent.clear();
    l.x.pollingStep();
    l.x.codex(ints({0, 0, 0}) + header(12001, 0, 1, 2, 1, 2) + header(12002, 0, 1, 1, 1, 2));
    for (int answers = 0; l.x.linkState == Net2Exchange::DataRequested && answers < 2; ++answers) {
        const qint32 id = l.sent.last().startsWith(QStringLiteral("request 12001")) ? 12001 : 12002;
        l.x.codex(ints({0, 0, 0}) + header(id, 0, 1, id == 12001 ? 2 : 1, 1, 2) + ints({id == 12001 ? 7 : 200}));
    }
    QVERIFY2(l.sent.contains(QStringLiteral("request 12002.0 1")), qPrintable(l.sent.join('\n')));
    QCOMPARE(l.delivered.last(), qMakePair(12002, TarnVArray{200}));
    QCOMPARE(l.x.linkState, int(Net2Exchange::Ready));
}

void TestNet2Exchange::writeUnansweredWhenTheLinkBreaks_data()
{
    QTest::addColumn<int>("breaks");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("queuedAgain");
    QTest::addColumn<int>("dropped");
    const QString a = QStringLiteral("write 12001.0 0 1");
    const QString b = QStringLiteral("write 12001.0 1 1");
    const QString poll = QStringLiteral("poll 77 1");
    QTest::newRow("answered") << 0 << QStringList{a, b, poll} << 0 << 0;
    // Not known to have reached the server: sent again first, before what was queued after it.
    QTest::newRow("link broken once") << 1 << QStringList{a, a, b, poll} << 1 << 0;
    // Sent twice and never answered: given up, so the link goes on to read data.
    QTest::newRow("link broken twice") << 2 << QStringList{a, a, b, poll} << 1 << 1;
    // The next write is sent again in its turn.
    QTest::newRow("link broken three times") << 3 << QStringList{a, a, b, b, poll} << 2 << 1;
}

// A write sent and left unanswered when the link breaks goes back to the head of the queue once.
void TestNet2Exchange::writeUnansweredWhenTheLinkBreaks()
{
    QFETCH(int, breaks);
    QFETCH(QStringList, sent);
    QFETCH(int, queuedAgain);
    QFETCH(int, dropped);
    Link l(1);
    l.x.pollCode = 77;
    DataConnection& item = *l.x.items.first();
    // As a poll left it: two int elements that may be read and written.
    item.header.nbr = 2;
    item.header.valid = 1;
    item.header.type = 2;
    l.x.linkState = Net2Exchange::Ready;
    QVERIFY(l.x.write(item, TarnVArray{5}, 0));
    for (int i = 0; i < breaks; ++i) {
        l.x.resetLink();
        if (i == 0)
            QVERIFY(l.x.write(item, TarnVArray{6}, 1));
        // The next connection's cycle has reached ready.
        l.x.linkState = Net2Exchange::Ready;
        l.x.pollingStep();
    }
    if (breaks == 0)
        QVERIFY(l.x.write(item, TarnVArray{6}, 1));
    while (l.x.linkState == Net2Exchange::WriteSent)
        l.x.codex(QByteArray(12, '\0') + l.bodies.last().mid(12, Net2HeaderSize));
    l.x.pollingStep();
    QCOMPARE(l.sent, sent);
    QCOMPARE(l.logs.filter(QStringLiteral("unanswered when the link was reset, queued again")).size(), queuedAgain);
    QCOMPARE(l.logs.filter(QStringLiteral("unanswered again when the link was reset, dropped")).size(), dropped);
    QVERIFY(l.x.writeQueue.isEmpty());
    // Once answered, a write is not sent again.
    l.x.resetLink();
    QVERIFY(l.x.writeQueue.isEmpty());
}

// The unanswered write is the oldest: it keeps its place at the head of a full queue.
void TestNet2Exchange::unansweredWriteInAFullQueue()
{
    Link l(1);
    DataConnection& item = *l.x.items.first();
    item.header.valid = 1;
    item.header.type = 2;
    l.x.linkState = Net2Exchange::Ready;
    QVERIFY(l.x.write(item, TarnVArray{-1}, 0));
    for (int i = 0; i < Net2Exchange::MaxQueuedWrites; ++i)
        QVERIFY(l.x.write(item, TarnVArray{i}, 0));
    QCOMPARE(l.x.writeQueue.size(), Net2Exchange::MaxQueuedWrites);
    l.x.resetLink();
    QCOMPARE(l.x.writeQueue.size(), Net2Exchange::MaxQueuedWrites);
    QCOMPARE(net2::readInt(l.x.writeQueue.first().constData() + 37), -1);
    QCOMPARE(net2::readInt(l.x.writeQueue.last().constData() + 37), Net2Exchange::MaxQueuedWrites - 2);
    QCOMPARE(l.logs.filter(QStringLiteral("newest write message dropped")).size(), 1);
}

void TestNet2Exchange::queuedWritesOfItemsNoLongerRegistered_data()
{
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QList<int>>("notValid");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("second taken out") << QList<int>{0} << QList<int>{} << QStringList{"write 12001.0 0 1", "poll 77 1"};
    QTest::newRow("first taken out") << QList<int>{1} << QList<int>{} << QStringList{"write 12002.0 0 1", "poll 77 1"};
    QTest::newRow("both taken out") << QList<int>{} << QList<int>{} << QStringList{"poll 77 0"};
    QTest::newRow("both kept") << QList<int>{0, 1} << QList<int>{}
                               << QStringList{"write 12001.0 0 1", "write 12002.0 0 1", "poll 77 2"};
    // The server may hold an item as not valid by the time its write leaves the queue.
    QTest::newRow("first no longer valid") << QList<int>{0, 1} << QList<int>{0}
                                           << QStringList{"write 12002.0 0 1", "poll 77 2"};
}

void TestNet2Exchange::queuedWritesOfItemsNoLongerRegistered()
{
    QFETCH(QList<int>, kept);
    QFETCH(QList<int>, notValid);
    QFETCH(QStringList, sent);
    Link l(2);
    l.x.pollCode = 77;
    for (DataConnection* item : qAsConst(l.x.items)) {
        item->header.nbr = 1;
        item->header.valid = 1;
        item->header.type = 2;
    }
    // Written while the link was down; then the registered items change.
    for (DataConnection* item : qAsConst(l.x.items))
        QVERIFY(l.x.write(*item, TarnVArray{int(item->header.id)}, 0));
    QList<DataConnection*> items;
    for (int i : kept)
        items.append(l.x.items.at(i));
    l.x.items = items;
    for (int i : notValid)
        l.x.items.at(i)->header.valid = 0;
    l.x.linkState = Net2Exchange::Ready;
    l.x.pollingStep();
    while (l.x.linkState == Net2Exchange::WriteSent)
        l.x.codex(QByteArray(12, '\0') + l.bodies.last().mid(12, Net2HeaderSize));
    l.x.pollingStep();
    QCOMPARE(l.sent, sent);
    QCOMPARE(l.logs.filter("no longer registered").size(), 2 - kept.size());
    QCOMPARE(l.logs.filter("not valid").size(), notValid.size());
    QVERIFY(l.x.writeQueue.isEmpty());
}

void TestNet2Exchange::writeBody()
{
    Net2Header h;
    h.id = 12001;
    h.path = 2;
    h.valid = 1;
    h.type = 3;
    const QByteArray body = Net2Exchange::buildWrite(h, TarnVArray{1.5, 2, -0.25}, 4);
    QCOMPARE(body.size(), 37 + 12);
    QCOMPARE(body.left(12), ints({102, 4, 3}));
    QCOMPARE(net2::decodeElement(body.constData() + 37 + 8, 3).toDouble(), -0.25);
    // Types 0 and 1 send the low bits of the int.
    h.type = 0;
    QCOMPARE(Net2Exchange::buildWrite(h, TarnVArray{0x1ff}, 0).mid(37), QByteArray("\xff", 1));
    h.type = 1;
    QCOMPARE(Net2Exchange::buildWrite(h, TarnVArray{0x12345}, 0).mid(37), QByteArray("\x45\x23", 2));
}

void TestNet2Exchange::writeRefused_data()
{
    QTest::addColumn<int>("valid");
    QTest::addColumn<int>("type");
    QTest::newRow("valid 0") << 0 << 2;
    QTest::newRow("unknown type") << 1 << 9;
}

void TestNet2Exchange::writeRefused()
{
    QFETCH(int, valid);
    QFETCH(int, type);
    Link l(1);
    l.x.linkState = Net2Exchange::Ready;
    l.x.items.first()->header.valid = valid;
    l.x.items.first()->header.type = qint8(type);
    QVERIFY(!l.x.write(*l.x.items.first(), TarnVArray{1}, 0));
    QVERIFY(l.sent.isEmpty());
    QVERIFY(l.x.writeQueue.isEmpty());
}

void TestNet2Exchange::queueLimit()
{
    Link l(1);
    l.x.items.first()->header.valid = 1;
    l.x.items.first()->header.type = 2;
    l.x.linkState = Net2Exchange::PollSent;
    for (int i = 0; i < Net2Exchange::MaxQueuedWrites + 5; ++i)
        l.x.write(*l.x.items.first(), TarnVArray{i}, 0);
    QCOMPARE(l.x.writeQueue.size(), Net2Exchange::MaxQueuedWrites);
    QCOMPARE(net2::readInt(l.x.writeQueue.first().constData() + 37), 5);
    QCOMPARE(l.logs.filter("oldest write message dropped").size(), 5);
}

QTEST_GUILESS_MAIN(TestNet2Exchange)
#include "tst_net2exchange.moc"
