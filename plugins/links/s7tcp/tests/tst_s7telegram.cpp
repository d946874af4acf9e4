// The FETCH/WRITE telegrams as bytes: WRITE and FETCH requests from item addresses and
// values, the reply lengths they announce, the stream cut into replies, and the judges.

#include "s7replystream.h"
#include "s7telegram.h"

#include <QtTest>

using namespace s7telegram;
using tarl::TarnVArray;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typing slip in an expected
// telegram yields other or fewer bytes and shows up as a failed comparison, not as an error here.
QByteArray bytes(const char* hexText)
{
    return QByteArray::fromHex(QByteArray(hexText).replace(' ', ""));
}

TarnVArray array(const QVariantList& list)
{
    TarnVArray out;
    for (const QVariant& v : list)
        out.append(v);
    return out;
}

// A 16-byte reply with the error number at byte 8: eight bytes stand before it and seven after.
// ack(3) therefore differs from ack(0) in that byte alone.
QByteArray ack(quint8 error)
{
    return bytes("53 35 10 01 03 04 0F 03") + char(error) + bytes("FF 07 00 00 00 00 00");
}

} // namespace

// QtTest runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the table from which the slot of the same name is run once per row.
class TestS7Telegram : public QObject {
    Q_OBJECT
private slots:
    void writeRequest_data();
    void writeRequest();
    void fetchRequest_data();
    void fetchRequest();
    void dbNumberFromName_data();
    void dbNumberFromName();
    void repliesCutFromTheStream();
    void bytesNoRequestAskedFor();
    void announcedLengthsAreBounded();
    void judges_data();
    void judges();
};

// In the expected headers byte 5 is 03 for a write, byte 9 the low byte of the DB number, bytes 10
// and 11 the start address and bytes 12 and 13 the count of 16-bit words, high byte first. DB10 at
// offset 4 with two words thus reads 0A, 00 04, 00 02.
void TestS7Telegram::writeRequest_data()
{
    QTest::addColumn<QString>("s7Name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("two words") << "DB10" << 4 << 0 << "W" << QVariantList{258, 3}
                               << bytes("53 35 10 01 03 03 03 08 01 0A 00 04 00 02 FF 02")
                               << bytes("01 02 00 03");
    // One float takes two words: 1.0 as an IEEE single is 3F800000, sent high byte first.
    QTest::newRow("float") << "DB10" << 0 << 0 << "F" << QVariantList{1.0}
                           << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 02 FF 02")
                           << bytes("3F 80 00 00");
    QTest::newRow("long") << "DB1" << 0 << 0 << "L" << QVariantList{65536}
                          << bytes("53 35 10 01 03 03 03 08 01 01 00 00 00 02 FF 02") << bytes("00 01 00 00");
    // The index is added as it stands, not scaled by the four bytes of the type: 100 + 3 = 103,
    // which is 0x67.
    QTest::newRow("unsigned, index adds to the offset")
        << "DB7" << 100 << 3 << "U" << QVariantList{0x12345678u}
        << bytes("53 35 10 01 03 03 03 08 01 07 00 67 00 02 FF 02") << bytes("12 34 56 78");
    // An odd count is padded: the partner reads as many words as the length field says.
    QTest::newRow("text padded to whole words")
        << "DB10" << 0 << 0 << "S" << QVariantList{QStringLiteral("AB")}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 02 FF 02") << bytes("41 42 00 00");
    // A byte keeps only the low eight bits, so 258 (0x0102) goes out as 02. Three bytes are filled
    // up to four, giving a count of two words.
    QTest::newRow("bytes") << "DB2" << 0 << 0 << "B" << QVariantList{1, 258, 3}
                           << bytes("53 35 10 01 03 03 03 08 01 02 00 00 00 02 FF 02")
                           << bytes("01 02 03 00");
    // The address field has 16 bits: 65535 + 1 = 65536 leaves 0, and the write goes to the start
    // of the block.
    QTest::newRow("start address wraps")
        << "DB10" << 65535 << 1 << "W" << QVariantList{1}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 01 FF 02") << bytes("00 01");
    // Type letters are case-sensitive. An unusable type gives empty data, and the header then
    // announces 0 words.
    QTest::newRow("lower-case type sends nothing")
        << "DB10" << 0 << 0 << "w" << QVariantList{1, 2}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 00 FF 02") << QByteArray();
    QTest::newRow("unknown type sends nothing")
        << "DB10" << 0 << 0 << "X" << QVariantList{1}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 00 FF 02") << QByteArray();
    QTest::newRow("no values") << "DB10" << 0 << 0 << "W" << QVariantList{}
                               << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 00 FF 02") << QByteArray();
    // Integer fields take the value's bits whatever type it came in: a text or a real of -2 is
    // the same word as the integer -2, never 0.
    QTest::newRow("negative word as an integer")
        << "DB10" << 0 << 0 << "W" << QVariantList{-2}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 01 FF 02") << bytes("FF FE");
    QTest::newRow("negative word as a text")
        << "DB10" << 0 << 0 << "W" << QVariantList{QStringLiteral("-2")}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 01 FF 02") << bytes("FF FE");
    QTest::newRow("negative word as a real")
        << "DB10" << 0 << 0 << "I" << QVariantList{-2.0}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 01 FF 02") << bytes("FF FE");
    // The sign fills only the one byte sent: -1 is FF, and the 00 after it is padding, not part of
    // the value.
    QTest::newRow("negative byte as a text")
        << "DB10" << 0 << 0 << "B" << QVariantList{QStringLiteral("-1")}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 01 FF 02") << bytes("FF 00");
    QTest::newRow("negative double word")
        << "DB10" << 0 << 0 << "L" << QVariantList{qlonglong(-1)}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 02 FF 02") << bytes("FF FF FF FF");
    QTest::newRow("negative double word as a text")
        << "DB10" << 0 << 0 << "L" << QVariantList{QStringLiteral("-2147483648")}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 02 FF 02") << bytes("80 00 00 00");
    QTest::newRow("negative double word as a real")
        << "DB10" << 0 << 0 << "L" << QVariantList{-2.0}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 02 FF 02") << bytes("FF FF FF FE");
    // 3e9 is 0xB2D05E00, above the largest signed 32-bit number, 2147483647. A conversion through
    // a signed int would lose it.
    QTest::newRow("unsigned double word as a real")
        << "DB10" << 0 << 0 << "U" << QVariantList{3e9}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 02 FF 02") << bytes("B2 D0 5E 00");
    QTest::newRow("unsigned double word as a text")
        << "DB10" << 0 << 0 << "U" << QVariantList{QStringLiteral("4294967295")}
        << bytes("53 35 10 01 03 03 03 08 01 0A 00 00 00 02 FF 02") << bytes("FF FF FF FF");
    // Only the low byte of the DB number fits the header: 300 is 0x12C, so 2C is sent.
    QTest::newRow("DB number beyond 8 bits")
        << "DB300" << 0 << 0 << "C" << QVariantList{65}
        << bytes("53 35 10 01 03 03 03 08 01 2C 00 00 00 01 FF 02") << bytes("41 00");
}

void TestS7Telegram::writeRequest()
{
    QFETCH(QString, s7Name);
    QFETCH(int, offset);
    QFETCH(int, index);
    QFETCH(QString, type);
    QFETCH(QVariantList, values);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, data);

    // The data is compared first because the word count in the header is derived from its size;
    // wrong data would otherwise appear as a wrong header. Both sides go through hex so that a
    // failure prints readable bytes.
    const QByteArray built = writeData(array(values), type);
    QCOMPARE(hex(built), hex(data));
    // The namespace has to be written out: QFETCH declares a local variable named header, which
    // hides the function.
    QCOMPARE(hex(s7telegram::header(OpWrite, dbNumber(s7Name), offset + index, wordsFor(built.size()))),
             hex(header));
}

// The reply length is the 16-byte header plus two bytes for each word asked for. Three bytes at
// offset 10, index 2 start at 12 (0x0C) and round up to two words, so the reply has 16 + 4 = 20
// bytes.
void TestS7Telegram::fetchRequest_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("replyLength");

    QTest::newRow("three bytes at index 2")
        << 10 << 2 << "B" << 3 << bytes("53 35 10 01 03 05 03 08 01 0A 00 0C 00 02 FF 02") << 20;
    QTest::newRow("words") << 0 << 0 << "I" << 4 << bytes("53 35 10 01 03 05 03 08 01 0A 00 00 00 04 FF 02")
                           << 24;
    QTest::newRow("floats") << 8 << 0 << "F" << 2 << bytes("53 35 10 01 03 05 03 08 01 0A 00 08 00 04 FF 02")
                            << 24;
    QTest::newRow("text asks for nothing")
        << 0 << 0 << "S" << 1 << bytes("53 35 10 01 03 05 03 08 01 0A 00 00 00 00 FF 02") << 16;
}

void TestS7Telegram::fetchRequest()
{
    QFETCH(int, offset);
    QFETCH(int, index);
    QFETCH(QString, type);
    QFETCH(int, count);
    QFETCH(QByteArray, header);
    QFETCH(int, replyLength);

    const int words = wordsFor(fetchBytes(count, type));
    QCOMPARE(hex(s7telegram::header(OpFetch, dbNumber(QStringLiteral("DB10")), offset + index, words)),
             hex(header));
    QCOMPARE(HeaderSize + 2 * words, replyLength);
}

// Names without a usable number give 0, the only sign of failure dbNumber has.
void TestS7Telegram::dbNumberFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("DB10") << "DB10" << 10;
    QTest::newRow("DB12") << "DB12" << 12;
    QTest::newRow("no number") << "DBX" << 0;
    QTest::newRow("too short") << "D" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestS7Telegram::dbNumberFromName()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(dbNumber(name), number);
}

// Lengths are announced in the order of the requests, and the stream is cut by them alone: 16
// bytes for the first reply, then 16 + 4 = 20 for the second.
void TestS7Telegram::repliesCutFromTheStream()
{
    S7ReplyStream stream;
    QVERIFY(stream.expect(16));
    QVERIFY(stream.expect(20));
    const QByteArray both = ack(0) + ack(7) + bytes("01 02 03 04");
    QList<QByteArray> replies;
    // Cut at every place: the replies come out the same.
    for (int cut = 0; cut <= both.size(); ++cut) {
        // A fresh stream for each of the 37 cuts, so nothing buffered carries over. At cut 0 the
        // first feed is empty, at cut 36 the second one is, when no reply is awaited any more;
        // both must still return true.
        S7ReplyStream s;
        s.expect(16);
        s.expect(20);
        QList<QByteArray> r;
        QVERIFY(s.feed(both.left(cut), r));
        QVERIFY(s.feed(both.mid(cut), r));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0), ack(0));
        QCOMPARE(r.at(1), ack(7) + bytes("01 02 03 04"));
        QCOMPARE(s.pending(), 0);
    }
    QVERIFY(stream.feed(both, replies));
    QCOMPARE(replies.size(), 2);
}

void TestS7Telegram::bytesNoRequestAskedFor()
{
    S7ReplyStream stream;
    QList<QByteArray> replies;
    // A byte that arrives while no reply is awaited is refused and must not be kept: the
    // acknowledge fed below would otherwise come out shifted by one.
    QVERIFY(!stream.feed(bytes("00"), replies));
    QVERIFY(stream.expect(16));
    // One reply and one byte too many: the reply is delivered, the extra byte reported.
    QVERIFY(!stream.feed(ack(0) + bytes("AA"), replies));
    QCOMPARE(replies.size(), 1);
    // The surplus byte is discarded as well, so it cannot become the start of the next reply.
    QCOMPARE(stream.buffered(), 0);
}

// MaxReplySize itself is still allowed. The three refused lengths must leave no entry behind,
// hence one pending reply after four calls.
void TestS7Telegram::announcedLengthsAreBounded()
{
    S7ReplyStream stream;
    QVERIFY(!stream.expect(0));
    QVERIFY(!stream.expect(-5));
    QVERIFY(!stream.expect(MaxReplySize + 1));
    QVERIFY(stream.expect(MaxReplySize));
    QCOMPARE(stream.pending(), 1);
}

// Verdicts travel as int, which QtTest can hold in a column without a metatype declaration for the
// enum.
void TestS7Telegram::judges_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("loopBack");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("fetch");

    const int ok = int(Verdict::Accepted);
    const int size = int(Verdict::SizeError);
    const int error = int(Verdict::ErrorNumber);
    const int unrequested = int(Verdict::NotRequested);
    QTest::newRow("acknowledge") << ack(0) << false << true << ok << ok;
    QTest::newRow("error number") << ack(3) << false << true << error << error;
    // In loop-back the error number is ignored, but the length is not: the short reply two rows
    // below still fails.
    QTest::newRow("error number in loop-back") << ack(3) << true << true << ok << ok;
    QTest::newRow("short") << ack(0).left(15) << false << true << size << size;
    QTest::newRow("short in loop-back") << ack(0).left(8) << true << true << size << size;
    // The pending flag is given to the fetch judge only, so the same reply is accepted as a write
    // acknowledge.
    QTest::newRow("fetch reply without request") << ack(0) << false << false << ok << unrequested;
}

void TestS7Telegram::judges()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, loopBack);
    QFETCH(bool, pending);
    QFETCH(int, write);
    QFETCH(int, fetch);
    QCOMPARE(int(judgeWriteReply(reply, loopBack)), write);
    QCOMPARE(int(judgeFetchReply(reply, loopBack, pending)), fetch);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestS7Telegram)
#include "tst_s7telegram.moc"
