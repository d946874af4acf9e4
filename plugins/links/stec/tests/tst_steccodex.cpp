// The Stec codec from bytes alone: framing, the heart beat, the value kinds both ways, the
// subscription table and what the router says about a subscription, and messages that are
// short, inconsistent or unknown.

#include "gds_codex.h"
#include "safestorage.h"
#include "tqsubscriber.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

#include <cstring>

using namespace tarl;
using namespace tarl::stec;


namespace {

// A codec without a router: what it sends is kept.
class WireCodex : public gds_codex {
public:
    // Each entry begins with the command byte, so a test can compare it directly with a message
    // built by hand.
    QList<QByteArray> sent; // messages without their length
protected:
    // With the link reported open, subscribe and unsubscribe messages reach writeOut although no
    // socket exists.
    bool linkOpen() const override { return true; }
    void writeOut(const QByteArray& bytes) override
    {
        // Each call must carry exactly one whole frame, and the length counts the bytes after
        // itself, hence the 4 taken off. A mismatch fails the test and returns from writeOut
        // before the message is kept, but the calling test function runs on.
        QCOMPARE(int(readU32(bytes, 0)), bytes.size() - 4);
        sent << bytes.mid(4);
    }
};

QByteArray u32(quint32 v)
{
    QByteArray b;
    appendU32(b, v);
    return b;
}

QByteArray framed(const QByteArray& m)
{
    return u32(quint32(m.size())) + m;
}

// Builds a message with a header of 185 bytes: command at 0, subscription id at 1, id size at 5,
// publication id at 9, index at 172, count at 176, element size at 180, kind at 184, elements from
// 185. Nothing is checked against anything else, so callers can make a count, size or id size that
// does not fit the bytes that follow. Changing idSize still leaves 163 id bytes in place.
QByteArray data(qint32 id, int index, int count, int size, quint8 kind, const QByteArray& elements,
                quint32 idSize = 163)
{
    QByteArray m(1, 'D');
    m += u32(quint32(id)) + u32(idSize) + QByteArray(163, 'p') + u32(quint32(index)) + u32(quint32(count)) +
         u32(quint32(size));
    m.append(char(kind));
    return m + elements;
}

// The bits are copied with memcpy and put in little-endian order, so the expected bytes are the
// same on any host, also for NaN and infinities.
QByteArray le(double d)
{
    quint64 raw;
    std::memcpy(&raw, &d, 8);
    char b[8];
    qToLittleEndian<quint64>(raw, b);
    return QByteArray(b, 8);
}

// The float's bits go through u32, so a float element has the same byte order as every other
// 32-bit field built here.
QByteArray lef(float f)
{
    quint32 raw;
    std::memcpy(&raw, &f, 4);
    return u32(raw);
}

// The index starts at -1, which no accepted message carries, so a delivery with index 0 can be
// told from no delivery at all.
struct Delivery {
    TarnVArray values;
    int index = -1;
    int calls = 0;
};

} // namespace

// A function ending in _data fills the table for the test of the same name, which then runs once
// for each row. Every test makes its own codec, so the ids start at 100 again and no test depends
// on another having run before it.
class TestStecCodex : public QObject {
    Q_OBJECT
private slots:
    void framing_data();
    void framing();
    void oversizeFrame();
    void heartBeat();
    void receiveKinds_data();
    void receiveKinds();
    void sendKinds_data();
    void sendKinds();
    void subscriptionIds();
    void routerStates();
    void names();
    void dropped_data();
    void dropped();
    void streamCutMidMessageAndMadeAgain();
    void streamCutAtEveryByte();
};

void TestStecCodex::framing_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("versions");
    // The end of the name is added as a separate character, because a QByteArray made from a plain
    // literal stops at the first zero byte.
    const QByteArray y1 = framed(QByteArray("Yone") + '\0');
    const QByteArray y2 = framed(QByteArray("Ytwo") + '\0');
    QTest::newRow("two frames in one read") << QList<QByteArray>{y1 + y2} << QStringList{"one", "two"};
    // The frame is 9 bytes: 4 of length and 5 of "Yone" with its zero. The reads hold half of the
    // length, then its other half with the command byte, then the rest, so both the length and the
    // message have to be put together across reads.
    QTest::newRow("split frame") << QList<QByteArray>{y1.left(2), y1.mid(2, 3), y1.mid(5)} << QStringList{"one"};
    QTest::newRow("zero length skipped") << QList<QByteArray>{u32(0) + y2} << QStringList{"two"};
    QTest::newRow("empty reads") << QList<QByteArray>{QByteArray(), y1, QByteArray()} << QStringList{"one"};
}

void TestStecCodex::framing()
{
    QFETCH(QList<QByteArray>, reads);
    WireCodex codex;
    QStringList versions;
    // A connection to a lambda without a context object is direct, so the list is already filled
    // when feed returns and no event loop is needed.
    connect(&codex, &gds_codex::sigRouterVersion, [&](const QString& v) { versions << v; });
    for (const QByteArray& r : reads)
        QVERIFY(codex.feed(r));
    QTEST(versions, "versions");
    QVERIFY(codex.hasRouterVersion());
}

void TestStecCodex::oversizeFrame()
{
    WireCodex codex;
    QStringList versions;
    connect(&codex, &gds_codex::sigRouterVersion, [&](const QString& v) { versions << v; });
    // The good frame in front is still decoded before feed returns false, and the 64 bytes behind
    // the refused length must not be taken for messages.
    QVERIFY(!codex.feed(framed("Ybefore") + u32(MaxFrame + 1) + QByteArray(64, 'x')));
    QCOMPARE(versions, QStringList{"before"});
    // After the reset a new stream is read from its start.
    QVERIFY(codex.feed(framed("Yafter")));
    // Had any of the refused bytes stayed in the buffer, this frame would have been read from the
    // middle of them.
    QCOMPARE(versions.last(), QStringLiteral("after"));
    // Exactly the limit is still a frame length.
    QVERIFY(codex.feed(u32(MaxFrame)));
}

void TestStecCodex::heartBeat()
{
    WireCodex codex;
    QStringList beats;
    connect(&codex, &gds_codex::sigRouterVersionHeartBeat, [&](const QString& b) { beats << b; });
    // The size is given because the payload contains a zero byte, where a plain literal would end.
    const QByteArray z = QByteArray("Z\x01\x02\x00\xff", 5) + "tail";
    for (int i = 0; i < 3; ++i)
        codex.feed(framed(z));
    // The echo is the whole message, command byte included, unchanged to the last byte, and there
    // is one for each beat received.
    QCOMPARE(codex.sent, (QList<QByteArray>{z, z, z}));
    QCOMPARE(beats.last(), QStringLiteral("HeartBeat 3"));
    QCOMPARE(codex.heartBeatCount(), 3);
}

void TestStecCodex::receiveKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<TarnVArray>("expected");
    // Elements are unsigned: the byte 0xff is 255, not -1, and in the next row two bytes 0xff make
    // 65535.
    QTest::newRow("0 bytes") << 0 << 1 << 2 << QByteArray("\x05\xff", 2) << TarnVArray{5, 255};
    QTest::newRow("1 words") << 1 << 2 << 2 << QByteArray("\x01\x00\xff\xff", 4) << TarnVArray{1, 65535};
    // 4000000000 is above the largest signed 32-bit value, so a signed reading would turn it
    // negative.
    QTest::newRow("2 unsigned") << 2 << 4 << 1 << u32(4000000000u) << TarnVArray{4000000000u};
    QTest::newRow("3 float") << 3 << 4 << 1 << lef(1.5f) << TarnVArray{1.5f};
    QTest::newRow("4 double") << 4 << 8 << 2 << le(-2.25) + le(1e300) << TarnVArray{-2.25, 1e300};
    QTest::newRow("5 blocks") << 5 << 3 << 2 << QByteArray("abcdef") << TarnVArray{QByteArray("abc"), QByteArray("def")};
    // A block is as long as the message says, past any page size.
    const QByteArray page(5000, 'b');
    QTest::newRow("5, blocks of 5000 bytes") << 5 << 5000 << 2 << page + page << TarnVArray{page, page};
    QTest::newRow("9 empty values") << 9 << 0 << 3 << QByteArray() << TarnVArray{QVariant(), QVariant(), QVariant()};
    // Kind 9 carries no element bytes, so its size must not be used: two times this size does not
    // even fit in 32 bits.
    QTest::newRow("9 with a meaningless size") << 9 << -0x7ffffff0 << 2 << QByteArray() << TarnVArray{QVariant(), QVariant()};
    // An empty message is still a delivery: the test expects one call with an empty array.
    QTest::newRow("count 0") << 4 << 8 << 0 << QByteArray() << TarnVArray();
    // As many doubles as a publication holds: the longest frame there is.
    QByteArray many;
    TarnVArray manyValues;
    for (int i = 0; i < SafeStorage::MaxElements; ++i) {
        // Quarter fractions are exact in a double, and each value differs from its neighbours, so
        // a lost or shifted element shows in the comparison.
        many += le(i - 0.25);
        manyValues << i - 0.25;
    }
    QTest::newRow("4, as many as a publication holds")
        << 4 << 8 << SafeStorage::MaxElements << many << manyValues;
}

void TestStecCodex::receiveKinds()
{
    QFETCH(int, kind);
    QFETCH(int, size);
    QFETCH(int, count);
    QFETCH(QByteArray, elements);
    QFETCH(TarnVArray, expected);
    WireCodex codex;
    // The subscriber has to exist before the data is fed, since the message is matched to it by
    // subscription id.
    TQSubscriber sub(&codex, QStringLiteral("/pm1/bw"), 0, 0);
    Delivery got;
    connect(&sub, &TQSubscriber::usi_UpdateValues, [&](TarnVArray& v, int i) {
        // The values are copied out of the signal's reference so that they can be compared after
        // feed has returned.
        got.values = v;
        got.index = i;
        ++got.calls;
    });
    QSignalSpy types(&sub, &TQSubscriber::usi_ArticleTypeFromPublisher);
    codex.feed(framed(data(sub.subscriptionId(), 7, count, size, quint8(kind), elements)));
    QCOMPARE(got.calls, 1);
    QCOMPARE(got.index, 7);
    QCOMPARE(got.values.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The type is compared on its own because QVariant's equality may convert: an int 5 and a
        // double 5.0 would count as equal.
        QCOMPARE(got.values.at(i).type(), expected.at(i).type());
        QCOMPARE(got.values.at(i), expected.at(i));
    }
    // The subscriber takes its kind from the data it receives; usl_RequestUpdate depends on this,
    // as it sends nothing while the kind is unknown.
    QCOMPARE(int(sub.articleType()), kind);
    QCOMPARE(types.count(), 1);
}

void TestStecCodex::sendKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<TarnVArray>("values");
    QTest::addColumn<int>("sentKind");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("elements");
    // Kind 12 is not sent as such; the kind on the wire follows from the values. Ints go as kind
    // 2, a character as kind 0, a double as kind 4, and a text also as kind 4, with 0.0 when it is
    // no number.
    QTest::newRow("12, two ints") << 12 << TarnVArray{1, 2} << 2 << 4 << u32(1) + u32(2);
    QTest::newRow("12, a character") << 12 << TarnVArray{QChar('A')} << 0 << 1 << QByteArray("A");
    QTest::newRow("12, a double") << 12 << TarnVArray{2.5} << 4 << 8 << le(2.5);
    QTest::newRow("12, a text") << 12 << TarnVArray{QStringLiteral("x")} << 4 << 8 << le(0.0);
    // Integers too large for the element keep their low bits: 258 is 0x102 and goes as 2, and
    // below 65537 is 0x10001 and goes as the word 1. A text holding a number is converted, so "7"
    // goes as 7.
    QTest::newRow("0 bytes") << 0 << TarnVArray{258, QStringLiteral("7")} << 0 << 1 << QByteArray("\x02\x07", 2);
    QTest::newRow("1 words") << 1 << TarnVArray{65537} << 1 << 2 << QByteArray("\x01\x00", 2);
    QTest::newRow("3 floats") << 3 << TarnVArray{1.5} << 3 << 4 << lef(1.5f);
    // A finite number beyond float does not convert: it goes as 0, never as an infinity.
    QTest::newRow("3 beyond float") << 3 << TarnVArray{1e300, -1e40, 2.5} << 3 << 4
                                    << lef(0.0f) + lef(0.0f) + lef(2.5f);
    // A number no 64-bit integer holds does not convert to an integer element: it goes as 0.
    const TarnVArray noWholeNumber{qQNaN(), qInf(), -qInf(), 1e30, -1e30, 9223372036854775808.0,
                                   QStringLiteral("nan"), QStringLiteral("-inf"), QStringLiteral("1e30"),
                                   QByteArray("nan"), QVariant(float(qQNaN()))};
    for (int kind : {0, 1, 2}) {
        // Gives 1, 2 and 4 bytes for kinds 0, 1 and 2, so the expected elements are that many zero
        // bytes for each value.
        const int size = kind == 2 ? 4 : kind + 1;
        QTest::newRow(qPrintable(QStringLiteral("%1, no whole number").arg(kind)))
            << kind << noWholeNumber << kind << size << QByteArray(noWholeNumber.size() * size, '\0');
    }
    // Both numbers lie above 2147483647, so converting through a signed 32-bit integer would lose
    // them.
    QTest::newRow("2, the whole unsigned range") << 2 << TarnVArray{3e9, QStringLiteral("4294967295")} << 2 << 4
                                                 << u32(3000000000u) + u32(4294967295u);
    QTest::newRow("5, a block of 5000 bytes") << 5 << TarnVArray{QByteArray(5000, 'b')} << 5 << 5000
                                              << QByteArray(5000, 'b');
    // The first block sets the size for all: with 3 bytes, "d" is filled up with two zeros and
    // "efgh" is cut to "efg". The length 9 is given because of the zeros inside.
    QTest::newRow("5 blocks padded") << 5 << TarnVArray{QByteArray("abc"), QByteArray("d"), QByteArray("efgh")} << 5
                                     << 3 << QByteArray("abcd\0\0efg", 9);
}

void TestStecCodex::sendKinds()
{
    QFETCH(int, kind);
    QFETCH(TarnVArray, values);
    WireCodex codex;
    PblId pbl;
    pbl.bytes = QByteArray(163, 'q');
    // The encoder is called directly, so 105 needs no subscriber behind it. The 'q' bytes of the
    // id make it easy to see that they arrive unchanged at offset 9.
    codex.encodeValue(105, pbl, ArticleType(kind), values, -3);
    QCOMPARE(codex.sent.size(), 1);
    const QByteArray m = codex.sent.first();
    QFETCH(QByteArray, elements);
    // The exact size rules out stray bytes behind the elements. The offsets checked below are
    // those that data() lays out for received messages, so both directions share one header.
    QCOMPARE(m.size(), DataHeaderSize + elements.size());
    QCOMPARE(m.at(0), 'D');
    QCOMPARE(readU32(m, 1), 105u);
    QCOMPARE(readU32(m, 5), 163u);
    QCOMPARE(m.mid(9, 163), pbl.bytes);
    QCOMPARE(readU32(m, 172), 0u); // a negative index is sent as 0
    QCOMPARE(int(readU32(m, 176)), values.size());
    // The size and the kind in the header come from what was really sent, which for kind 12
    // differs from the kind asked for.
    QTEST(int(readU32(m, 180)), "size");
    QTEST(int(quint8(m.at(184))), "sentKind");
    QCOMPARE(m.mid(DataHeaderSize), elements);
}

void TestStecCodex::subscriptionIds()
{
    WireCodex codex;
    {
        // The inner block ends the life of both subscribers while the codec lives on, so their
        // unsubscribe messages can be checked.
        TQSubscriber first(&codex, QStringLiteral("/a"), 0, 0);
        TQSubscriber second(&codex, QStringLiteral("/bc"), 3, 4);
        QCOMPARE(first.subscriptionId(), 100);
        QCOMPARE(second.subscriptionId(), 101);
        QCOMPARE(codex.subscriptionCount(), 2);
        // After the id comes the length of the name, then the two constructor numbers, then the
        // name without a zero at its end; "/a" gives 2 and "/bc" gives 3.
        QCOMPARE(codex.sent.at(0), QByteArray("C") + u32(100) + u32(2) + u32(0) + u32(0) + "/a");
        QCOMPARE(codex.sent.at(1), QByteArray("C") + u32(101) + u32(3) + u32(3) + u32(4) + "/bc");
    }
    QCOMPARE(codex.subscriptionCount(), 0);
    // Locals are destroyed in reverse order, so 101 leaves before 100.
    QCOMPARE(codex.sent.mid(2), (QList<QByteArray>{QByteArray("K") + u32(101), QByteArray("K") + u32(100)}));
    TQSubscriber third(&codex, QStringLiteral("/a"), 0, 0);
    QCOMPARE(third.subscriptionId(), 102); // never reused
    // No request goes out before the first data: the kind is not known yet.
    TarnVArray v{1.0};
    const int before = codex.sent.size();
    third.usl_RequestUpdate(v, 0);
    QCOMPARE(codex.sent.size(), before);
}

void TestStecCodex::routerStates()
{
    WireCodex codex;
    TQSubscriber sub(&codex, QStringLiteral("/a"), 0, 0);
    const qint32 id = sub.subscriptionId();
    QStringList events;
    connect(&sub, &TQSubscriber::usi_SubscriberHasPublisher, [&](int y) { events << QStringLiteral("has %1").arg(y); });
    connect(&sub, &TQSubscriber::usi_ProceedureError, [&](const QString& e) { events << "error " + e; });
    connect(&sub, &TQSubscriber::usi_SubscriptionError, [&] { events << QStringLiteral("subscription error"); });
    connect(&codex, &gds_codex::sigLibError, [&](const QString& e) { events << "lib " + e; });

    QByteArray g = QByteArray("G") + u32(quint32(id)) + u32(163) + QByteArray(163, 'g');
    // The publication id is stored without a signal: the first event in the list below comes from
    // the O message.
    codex.feed(framed(g));
    QCOMPARE(sub.pblId().bytes, QByteArray(163, 'g'));
    codex.feed(framed(QByteArray("O") + u32(quint32(id))));
    codex.feed(framed(QByteArray("P") + u32(quint32(id))));
    // P takes the stored id away again besides reporting that there is no publisher, so later data
    // goes out with an id of zeros.
    QVERIFY(sub.pblId().isZero());
    codex.feed(framed(QByteArray("L") + u32(quint32(id)) + u32(0) + "bad name" + '\0'));
    codex.feed(framed(QByteArray("N") + u32(quint32(id))));
    // Each error is reported twice, first on the subscriber concerned and then on the codec as a
    // library error, and the order in this list holds that sequence.
    QCOMPARE(events, (QStringList{"has 1", "has 0", "error bad name", "lib codex PROCEEDURE_ERROR subscriberbad name",
                                  "subscription error", "lib codex SUBSCRIPTION_ERROR"}));
    // Messages for offered publications change nothing.
    for (char c : QByteArray("EFMSs"))
        codex.feed(framed(QByteArray(1, c) + u32(quint32(id))));
    // An unknown command raises a library error, so an unchanged count also shows that these five
    // commands are recognised.
    QCOMPARE(events.size(), 6);
}

void TestStecCodex::names()
{
    WireCodex codex;
    QStringList found;
    QList<PblHdr> headers;
    connect(&codex, &gds_codex::sigNameFound, [&](const QString& n, const PblHdr& h) {
        found << n;
        headers << h;
    });
    QStringList lost;
    connect(&codex, &gds_codex::sigNameLost, [&](const QString& n, const PblHdr&) { lost << n; });
    // This form brings a name only, and the header handed out with it is 275 zero bytes.
    codex.feed(framed(QByteArray("A/pm1/bw") + '\0'));
    codex.feed(framed(QByteArray("a/x") + '\0' + QByteArray(275, 'h')));
    // This form brings the header in pieces: the name, a text, one byte, four 32-bit numbers and
    // one more byte. The codec has to lay them out as the same 275-byte header that the second
    // form sends whole.
    QByteArray r = QByteArray("r/y") + '\0' + "text" + '\0';
    r.append(char(9));
    r += u32(11) + u32(22) + u32(33) + u32(44);
    r.append(char(55));
    codex.feed(framed(r));
    codex.feed(framed(QByteArray("X/pm1/bw") + '\0'));
    QCOMPARE(found, (QStringList{"/pm1/bw", "/x", "/y"}));
    QCOMPARE(lost, QStringList{"/pm1/bw"});
    QCOMPARE(headers.at(0).bytes, QByteArray(275, '\0'));
    QCOMPARE(headers.at(1).bytes, QByteArray(275, 'h'));
    const QByteArray h = headers.at(2).bytes;
    QCOMPARE(h.size(), 275);
    QCOMPARE(int(h.at(0)), 9);
    QCOMPARE(readU32(h, 1), 11u);
    // The text field begins at 5 and the next number at 262, which leaves 257 bytes for the text
    // and its closing zero. That is why dropped_data expects a text of 257 characters to be
    // refused.
    QCOMPARE(h.mid(5, 5), QByteArray("text\0", 5));
    QCOMPARE(readU32(h, 262), 22u);
    QCOMPARE(readU32(h, 266), 33u);
    QCOMPARE(readU32(h, 270), 44u);
    QCOMPARE(int(h.at(274)), 55);
}

void TestStecCodex::dropped_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("libErrors");
    // Subscription 100 is the one the test makes.
    QTest::newRow("D count over the bytes") << data(100, 0, 3, 8, 4, le(1) + le(2)) << 1;
    // The count times 8 does not fit in 32 bits and would wrap to -8, so the length check must not
    // be done in 32-bit arithmetic.
    QTest::newRow("D count huge") << data(100, 0, 0x7fffffff, 8, 4, le(1)) << 1;
    QTest::newRow("D count negative") << data(100, 0, -1, 8, 4, le(1)) << 1;
    QTest::newRow("D size wrong for kind") << data(100, 0, 1, 4, 4, le(1)) << 1;
    // All the bytes announced are present here and in the next row, so only the limit on what a
    // publication holds can refuse them.
    QTest::newRow("D bytes beyond what a publication holds")
        << data(100, 0, SafeStorage::MaxElements + 1, 1, 0, QByteArray(SafeStorage::MaxElements + 1, 'b')) << 1;
    QTest::newRow("D blocks beyond what a publication holds")
        << data(100, 0, SafeStorage::MaxElements + 1, 1, 5, QByteArray(SafeStorage::MaxElements + 1, 'b')) << 1;
    QTest::newRow("D block size 0") << data(100, 0, 1, 0, 5, QByteArray()) << 1;
    QTest::newRow("D block longer than its bytes") << data(100, 0, 1, 5000, 5, QByteArray(4999, 'b')) << 1;
    // 0x10000 times 0x10000 is 2 to the power 32, which wraps to 0 in 32 bits and would then seem
    // to fit into the 64 bytes present.
    QTest::newRow("D blocks beyond the message") << data(100, 0, 0x10000, 0x10000, 5, QByteArray(64, 'b')) << 1;
    QTest::newRow("D negative index") << data(100, -2, 1, 8, 4, le(1)) << 1;
    QTest::newRow("D wrong id size") << data(100, 0, 1, 8, 4, le(1), 162) << 1;
    // A header is 185 bytes; cutting at 184 takes away the kind.
    QTest::newRow("D short header") << data(100, 0, 1, 8, 4, QByteArray()).left(184) << 1;
    // The message itself is well formed, so it is dropped without an error when no subscriber has
    // its id.
    QTest::newRow("D unknown subscription") << data(555, 0, 1, 8, 4, le(1)) << 0;
    QTest::newRow("a short") << QByteArray("a/x") + '\0' + QByteArray(274, 'h') << 1;
    QTest::newRow("a without end of name") << QByteArray("a/x") << 1;
    // 18 bytes must follow the text, one byte, four 32-bit numbers and one byte; here there are
    // 17.
    QTest::newRow("r short") << QByteArray("r/y") + '\0' + "t" + '\0' + QByteArray(17, 'n') << 1;
    QTest::newRow("r text too long") << QByteArray("r/y") + '\0' + QByteArray(257, 't') + '\0' + QByteArray(18, 'n')
                                     << 1;
    QTest::newRow("G short") << QByteArray("G") + u32(100) + u32(163) + QByteArray(162, 'g') << 1;
    QTest::newRow("L short") << QByteArray("L") + u32(100) << 1;
    QTest::newRow("O short") << QByteArray("O\x64", 2) << 1;
    QTest::newRow("unknown command") << QByteArray("Q123") << 1;
}

void TestStecCodex::dropped()
{
    QFETCH(QByteArray, message);
    WireCodex codex;
    TQSubscriber sub(&codex, QStringLiteral("/a"), 0, 0);
    // The rows carry 100 as a fixed number; with another id they would be dropped as unknown and
    // the checks on their contents would not be reached.
    QCOMPARE(sub.subscriptionId(), 100);
    int deliveries = 0;
    connect(&sub, &TQSubscriber::usi_UpdateValues, [&](TarnVArray&, int) { ++deliveries; });
    QSignalSpy errors(&codex, &gds_codex::sigLibError);
    QSignalSpy found(&codex, &gds_codex::sigNameFound);
    // A refused message does not put the stream out of step: its length was good, so feed still
    // returns true and reading can go on at the next frame.
    QVERIFY(codex.feed(framed(message)));
    QTEST(int(errors.count()), "libErrors");
    QCOMPARE(deliveries, 0);
    QCOMPARE(found.count(), 0);
    // A refused message must leave no trace: neither the kind, the publication id nor the
    // publisher state may have been taken from it.
    QCOMPARE(int(sub.articleType()), int(KindUnknown));
    QVERIFY(sub.pblId().isZero());
    QCOMPARE(sub.hasPublisher(), 0);
}

// What the router's side of a socket has read so far, cut into messages.
static QList<QByteArray> messagesIn(QByteArray& stream)
{
    QList<QByteArray> out;
    // Whole messages are taken off the front of the stream. An unfinished one stays in it, so the
    // caller can append the next read and call again.
    while (stream.size() >= 4) {
        const int n = int(readU32(stream, 0));
        if (stream.size() < 4 + n)
            break;
        out << stream.mid(4, n);
        stream.remove(0, 4 + n);
    }
    return out;
}

// A real socket: a heart beat, the publication id, a data message of non-finite and extreme
// doubles and half of a second one arrive in one read; the router goes, the codec connects
// again, and the new stream is read from its start. What the router has at the end: each heart
// beat echoed once, data sent with the id it gave and, once its publisher is gone, without it.
void TestStecCodex::streamCutMidMessageAndMadeAgain()
{
    QTcpServer router;
    QVERIFY(router.listen(QHostAddress::LocalHost));
    gds_codex codex;
    QSignalSpy states(&codex, &gds_codex::sigSocketState);
    // Being made before the link exists, the subscription puts nothing on the wire, so the heart
    // beat's echo is the first message the router reads. The check on firstGot.at(0) relies on
    // that.
    TQSubscriber sub(&codex, QStringLiteral("/pm1/moist"), 0, 0); // not connected: nothing sent
    Delivery got;
    connect(&sub, &TQSubscriber::usi_UpdateValues, [&](TarnVArray& v, int i) {
        got.values = v;
        got.index = i;
        ++got.calls;
    });
    const qint32 id = sub.subscriptionId();
    PblId given;
    given.bytes = QByteArray(163, 'g');
    const QByteArray beat = QByteArray("Z\0\1", 3);

    codex.connectToHost(QHostAddress::LocalHost, router.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(router.hasPendingConnections(), 10000);
    QTcpSocket* first = router.nextPendingConnection();
    // The QTRY macros run the event loop while they wait; without it neither end of the socket
    // would make progress in this single thread. The first state change is the connection being
    // made.
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, 10000);
    const double extremes[] = {qQNaN(), qInf(), -qInf(), std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min()};
    QByteArray doubles;
    for (double d : extremes)
        doubles += le(d);
    // The frame is 4 + 185 + 16 = 205 bytes, of which 102 are sent, so the cut falls inside the
    // publication id.
    const QByteArray half = framed(data(id, 0, 2, 8, 4, le(1.0) + le(2.0)));
    first->write(framed(beat) + framed(QByteArray("O") + u32(quint32(id))) + framed(QByteArray("G") + u32(quint32(id)) + u32(163) + given.bytes) +
                 framed(data(id, 3, 5, 8, 4, doubles)) + half.left(half.size() / 2));
    QTRY_COMPARE_WITH_TIMEOUT(got.calls, 1, 10000);
    QCOMPARE(sub.hasPublisher(), 1);
    QCOMPARE(got.index, 3);
    QCOMPARE(got.values.size(), 5);
    // NaN is not equal to itself, so it is tested apart and the loop starts at 1.
    QVERIFY(qIsNaN(got.values.at(0).toDouble()));
    for (int i = 1; i < 5; ++i)
        QCOMPARE(got.values.at(i).toDouble(), extremes[i]);
    TarnVArray out{std::numeric_limits<double>::lowest()};
    // The request can go out because the data before it has made the kind known; it is sent as
    // kind 4.
    sub.usl_RequestUpdate(out, 1);
    QByteArray firstStream;
    QList<QByteArray> firstGot;
    // The whole expression is evaluated again on each try, so bytes and messages add up until both
    // have come. The extra parentheses keep the commas inside one macro argument.
    QTRY_VERIFY_WITH_TIMEOUT((firstStream += first->readAll(), firstGot += messagesIn(firstStream),
                              firstGot.size() >= 2),
                             10000);
    QCOMPARE(firstGot.at(0), beat);
    // The id comes from the G message, not from the data message, whose own id field was filled
    // with 'p'.
    QCOMPARE(firstGot.at(1).mid(9, 163), given.bytes);
    QCOMPARE(firstGot.at(1).mid(DataHeaderSize), le(std::numeric_limits<double>::lowest()));

    // The router goes with the second data message half sent.
    first->abort();
    // Waiting for the codec to notice the loss matters: connecting again is only meant to happen
    // after the old stream has ended.
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 10000);
    QCOMPARE(states.last().at(0).toBool(), false);
    codex.connectToHost(QHostAddress::LocalHost, router.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(router.hasPendingConnections(), 10000);
    QTcpSocket* second = router.nextPendingConnection();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 3, 10000);
    // The new stream: two data messages and the heart beat in one write, the publisher then gone.
    second->write(framed(data(id, 0, 1, 1, 0, QByteArray("\x07", 1))) + framed(beat) +
                  framed(data(id, 1, 2, 2, 1, QByteArray("\xff\xff\x00\x00", 4))) +
                  framed(QByteArray("P") + u32(quint32(id))));
    // The P frame is the last one of the write, so once its effect is seen, everything before it
    // has been decoded.
    QTRY_COMPARE_WITH_TIMEOUT(sub.hasPublisher(), 0, 10000);
    // The half message of the stream before is no part of this one.
    QCOMPARE(got.calls, 3);
    QCOMPARE(got.index, 1);
    QCOMPARE(got.values, (TarnVArray{65535, 0}));
    // The count goes on over the new connection; it does not start again at 1.
    QCOMPARE(codex.heartBeatCount(), 2);
    TarnVArray words{12, 13};
    // The last data message was of kind 1, so the subscriber now sends words where it sent doubles
    // on the first stream.
    sub.usl_RequestUpdate(words, 0);
    QByteArray secondStream;
    QList<QByteArray> secondGot;
    QTRY_VERIFY_WITH_TIMEOUT((secondStream += second->readAll(), secondGot += messagesIn(secondStream),
                              secondGot.size() >= 2),
                             10000);
    QCOMPARE(secondGot.at(0), beat);
    const QByteArray sent = secondGot.at(1);
    QCOMPARE(sent.at(0), 'D');
    // With the publisher gone there is no id to give, and the field keeps its full 163 bytes, all
    // zero.
    QCOMPARE(sent.mid(9, 163), QByteArray(163, '\0'));
    QCOMPARE(int(quint8(sent.at(184))), 1);
    QCOMPARE(sent.mid(DataHeaderSize), QByteArray("\x0c\x00\x0d\x00", 4));
    QCOMPARE(secondGot.size(), 2);
    codex.abort();
}

// One stream of every kind of frame, read in two pieces cut at each of its bytes and in pieces
// of three bytes: always the same messages, decoded once each, in order.
void TestStecCodex::streamCutAtEveryByte()
{
    // Each run has a fresh codec and subscriber, so nothing buffered in one run can reach the
    // next, and the returned list can be compared as a whole.
    const auto run = [](const QList<QByteArray>& reads) {
        WireCodex codex;
        TQSubscriber sub(&codex, QStringLiteral("/pm1/bw"), 0, 0);
        QStringList seen;
        connect(&codex, &gds_codex::sigRouterVersion, [&](const QString& v) { seen << "Y" + v; });
        connect(&codex, &gds_codex::sigNameFound, [&](const QString& n, const PblHdr&) { seen << "A" + n; });
        connect(&sub, &TQSubscriber::usi_UpdateValues, [&](TarnVArray& v, int i) {
            QStringList texts;
            for (const QVariant& x : v)
                texts << x.toString();
            // Index and values go into one text, so that index 2 with the words 1 and 65535 gives
            // "D2:1,65535".
            seen << QStringLiteral("D%1:").arg(i) + texts.join(',');
        });
        for (const QByteArray& r : reads)
            if (!codex.feed(r))
                seen << "out of step";
        // The three messages sent are the subscription from the constructor and the two heart beat
        // echoes; the beats leave no other entry in the list.
        seen << QStringLiteral("sent %1").arg(codex.sent.size());
        return seen;
    };
    const qint32 id = 100; // the first subscription of a codec
    const QByteArray stream = framed(QByteArray("Yv1") + '\0') + u32(0) +
                              framed(data(id, 2, 2, 2, 1, QByteArray("\x01\x00\xff\xff", 4))) +
                              framed(QByteArray("Z\x01", 2)) + framed(QByteArray("A/pm1/bw") + '\0') +
                              framed(data(id, 0, 1, 8, 4, le(-2.5))) + u32(0) +
                              framed(QByteArray("Z\x02", 2));
    const QStringList whole = run({stream});
    QCOMPARE(whole, (QStringList{"Yv1", "D2:1,65535", "A/pm1/bw", "D0:-2.5", "sent 3"}));
    // The two ends of the range give one empty piece and one whole stream, so an empty read before
    // or after the data is covered too.
    for (int cut = 0; cut <= stream.size(); ++cut)
        QCOMPARE(run({stream.left(cut), stream.mid(cut)}), whole);
    QList<QByteArray> threes;
    // A length of four bytes cannot arrive whole in a piece of three, so every length in the
    // stream is put together from at least two reads.
    for (int at = 0; at < stream.size(); at += 3)
        threes << stream.mid(at, 3);
    QCOMPARE(run(threes), whole);
}

// The main made here uses QCoreApplication, which gives the socket test its event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestStecCodex)
#include "tst_steccodex.moc"
