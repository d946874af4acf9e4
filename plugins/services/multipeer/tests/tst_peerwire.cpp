// The peer link's bytes, worked out by hand: every message code in its sent form, the descriptions the
// global test publisher offers, the updater of a forwarded update and the key wrapper, compared byte
// for byte; then what unwrapping refuses.

#include "messagecodex.h"
#include "peerkeywrap.h"
#include "peersimwire.h"

#include <QtTest>

using namespace tarl;

namespace {

// A QDataStream string: byte count, then UTF-16 little-endian (hex).
QByteArray str(const QString& text)
{
    // The count is in bytes, so a text of n characters gives 2n. Only its lowest byte is computed
    // and the other three are fixed at zero, so this holds up to 127 characters; at 128 the number
    // takes three digits and the hex shifts by half a byte.
    QByteArray hex = QByteArray::number(text.size() * 2, 16).rightJustified(2, '0') + "000000";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(2, '0') + "00";
    // The result is still hex text, so that it can be joined to the other hex pieces before one
    // call of bytes() turns the whole into raw bytes. Characters above U+00FF would break the
    // two-digit pattern.
    return hex;
}

// fromHex skips characters that are no hex digits, so the spaces in the expected rows only mark
// the fields.
QByteArray bytes(const QByteArray& hex)
{
    return QByteArray::fromHex(hex);
}

// The description the global test publisher gives its publications, with the shape in front.
UserDataProperty globalDescription(int columns, int rows)
{
    return UserDataProperty(QStringLiteral("OPC Tester from Global"), columns, rows, QVariant::Bool, true);
}

// Two streamed variants, each a type number, a null flag and the value: type 10 (text) with the 22
// characters counted as 44 bytes, then type 1 (bool) holding true. That makes 53 + 6 = 59 bytes.
const QByteArray kGlobalDescriptionTail = "0a000000 00" + str(QStringLiteral("OPC Tester from Global")) +
                                          "01000000 00 01"; // text, global flag true

// Each element keeps the type of its literal, which decides the bytes sent: 9 goes out as type 2
// (int, four bytes), 22.0 as type 6 (double, eight bytes).
TarnVArray values(std::initializer_list<QVariant> list)
{
    TarnVArray a;
    for (const QVariant& v : list)
        a.append(v);
    return a;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name and the ending _data, so a
// column fetched in a test must match the name and type added there.
class TestPeerWire : public QObject {
    Q_OBJECT
private slots:
    // The first field counts the bytes after itself. An attach holds a four-byte code and a
    // four-byte number, hence 8 in front of 12 bytes in all.
    void messages_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("AttachToGlobalPub 5")
            << MessageCodex::ConstructAttachToGlobalPub(5) << bytes("08000000 01000000 05000000");
        QTest::newRow("PublisherDown 7")
            << MessageCodex::ConstructPublisherDown(7) << bytes("08000000 90010000 07000000");
        // The count 0x24 is 36: three integers (12), the updater as a text variant (5 + 4 + 2 =
        // 11), the element count (4) and one int variant (9).
        QTest::newRow("Update request")
            << MessageCodex::ConstructUpdate(1, 0, values({9}), QStringLiteral("u"), PeerUpdateRequest)
            << bytes("24000000 03000000 01000000 00000000 0a000000 00 02000000 7500 01000000 02000000 00 09000000");
        // The updater keeps its own variant type: the integer 4 takes 9 bytes where the text "u"
        // took 11. The count is 12 + 9 + 4 + 13 = 38, or 0x26, and the code differs from that of a
        // request.
        QTest::newRow("Update forward, updater the integer 4")
            << MessageCodex::ConstructUpdate(2, 1, values({1.5}), QVariant(4), PeerUpdateForward)
            << bytes("26000000 04000000 02000000 01000000 02000000 00 04000000 01000000 "
                     "06000000 00 000000000000f83f");
        // Columns and rows travel as int variants. The element type follows as an empty variant of
        // that type: type 1, null flag 1 and a zero byte. The count is 4 + 26 + 4 + 18 + 6 + 59 =
        // 117, or 0x75.
        QTest::newRow("NewName g.OpcTestOn (boolean, global)")
            << MessageCodex::ConstructNewName(QStringLiteral("g.OpcTestOn"), 0, globalDescription(1, 1))
            << bytes("75000000 c8000000" + str(QStringLiteral("g.OpcTestOn")) +
                     "00000000 02000000 00 01000000 02000000 00 01000000 01000000 01 00" + kGlobalDescriptionTail);
        QTest::newRow("NewName g.Fat.Horse.3 (3 x 1)")
            << MessageCodex::ConstructNewName(QStringLiteral("g.Fat.Horse.3"), 4, globalDescription(3, 1))
            << bytes("79000000 c8000000" + str(QStringLiteral("g.Fat.Horse.3")) +
                     "04000000 02000000 00 03000000 02000000 00 01000000 01000000 01 00" + kGlobalDescriptionTail);
        // Here the number stands before the name, while a NewName has it after. The values follow
        // the description as an element count and the variants.
        QTest::newRow("PublishMessage g.global.plain.pub 22.0")
            << MessageCodex::ConstructPublishMessage(QStringLiteral("g.global.plain.pub"), 1, globalDescription(1, 1),
                                                     values({22.0}))
            << bytes("94000000 2c010000 01000000" + str(QStringLiteral("g.global.plain.pub")) +
                     "02000000 00 01000000 02000000 00 01000000 01000000 01 00" + kGlobalDescriptionTail +
                     "01000000 06000000 00 0000000000003640");
        QTest::newRow("ProcedureError")
            << MessageCodex::ConstructProceedureError(QStringLiteral("boom"))
            << bytes("15000000 ffffffff 0a000000 00 08000000 62006f006f006d00");
    }
    void messages()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        // Compared as spaced hex, so that a failure prints readable bytes.
        QCOMPARE(built.toHex(' '), expected.toHex(' '));
    }

    void keyedWrapping_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("onTheWire");
        // W = [|W|-4 = 26][A = 8 + 6][key "k"][|M| = 12][M]; the transport puts |W| = 30 in front.
        QTest::newRow("attach, key k")
            << MessageCodex::ConstructAttachToGlobalPub(5) << QStringLiteral("k")
            << bytes("1e000000 1a000000 0e000000 02000000 6b00 0c000000 08000000 01000000 05000000");
        // The longer key moves only the outer fields: its string takes 4 + 4 = 8 bytes, so A is 8
        // + 8 = 16 and |W| - 4 is 4 + 8 + 4 + 12 = 28.
        QTest::newRow("down, key ab")
            << MessageCodex::ConstructPublisherDown(1) << QStringLiteral("ab")
            << bytes("20000000 1c000000 10000000 04000000 61006200 0c000000 08000000 90010000 01000000");
    }
    void keyedWrapping()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, key);
        QFETCH(QByteArray, onTheWire);
        const QByteArray wrapper = PeerKeyWrap::wrap(message, key);
        QCOMPARE(peersim::frame(wrapper).toHex(' '), onTheWire.toHex(' '));
        // What the transport delivers: the wrapper without its count; inside it the received form.
        QByteArray inner;
        QString found;
        QCOMPARE(PeerKeyWrap::unwrap(wrapper.mid(4), key, &inner, &found), PeerKeyWrap::Result::Ok);
        // The inner message also comes out without its count and begins at its code, just as an
        // unwrapped one would be delivered.
        QCOMPARE(inner, message.mid(4));
        QCOMPARE(found, key);
        // The test peer's own wrapper gives the same bytes.
        QCOMPARE(peersim::wrap(message, key), wrapper);
    }

    void unwrapRefuses_data()
    {
        QTest::addColumn<QByteArray>("delivered");
        QTest::addColumn<int>("result");
        // A is the offset of the inner message in the delivered bytes: 4 for A itself, 6 for the
        // key and 4 for N give 14. The 12 bytes of N then end exactly at byte 26. Each row below
        // that is built by hand changes one field of this.
        const QByteArray good = bytes("0e000000 02000000 6b00 0c000000 08000000 01000000 05000000");
        QTest::newRow("sound") << good << int(PeerKeyWrap::Result::Ok);
        // The layout is sound and only the key differs ("j" for "k"), so the result is told apart
        // from a malformed wrapper.
        QTest::newRow("other key") << bytes("0e000000 02000000 6a00 0c000000 08000000 01000000 05000000")
                                   << int(PeerKeyWrap::Result::WrongKey);
        QTest::newRow("A beyond the bytes") << bytes("ff000000 02000000 6b00 0c000000 08000000 01000000 05000000")
                                            << int(PeerKeyWrap::Result::Malformed);
        // Read as a signed number, f0ffffff is -16, which a check against the upper end alone
        // would let through.
        QTest::newRow("A negative") << bytes("f0ffffff 02000000 6b00 0c000000 08000000 01000000 05000000")
                                    << int(PeerKeyWrap::Result::Malformed);
        QTest::newRow("N beyond the bytes") << bytes("0e000000 02000000 6b00 ff000000 08000000 01000000 05000000")
                                            << int(PeerKeyWrap::Result::Malformed);
        QTest::newRow("N negative") << bytes("0e000000 02000000 6b00 f0ffffff 08000000 01000000 05000000")
                                    << int(PeerKeyWrap::Result::Malformed);
        // 0x7fffffff is the largest signed 32-bit number, so adding an offset to it in that width
        // would overflow before any comparison.
        QTest::newRow("key count beyond the bytes")
            << bytes("0e000000 ffffff7f 6b00 0c000000 08000000 01000000 05000000") << int(PeerKeyWrap::Result::Malformed);
        // N says 12, which leaves 8 bytes after the inner count, but that count says 9.
        QTest::newRow("inner count disagrees") << bytes("0e000000 02000000 6b00 0c000000 09000000 01000000 05000000")
                                               << int(PeerKeyWrap::Result::Malformed);
        // Two bytes cannot even hold the inner message's own four-byte count.
        QTest::newRow("N below a message") << bytes("0e000000 02000000 6b00 02000000 08000000 01000000 05000000")
                                           << int(PeerKeyWrap::Result::Malformed);
        QTest::newRow("N zero") << bytes("0e000000 02000000 6b00 00000000 08000000 01000000 05000000")
                                << int(PeerKeyWrap::Result::Malformed);
        QTest::newRow("A inside the key") << bytes("04000000 02000000 6b00 0c000000 08000000 01000000 05000000")
                                          << int(PeerKeyWrap::Result::Malformed);
        // An A of 18 points at the message code, four bytes beyond where the inner count begins.
        QTest::newRow("A past the inner count") << bytes("12000000 02000000 6b00 0c000000 08000000 01000000 05000000")
                                                << int(PeerKeyWrap::Result::Malformed);
        QTest::newRow("cut short") << good.left(good.size() - 1) << int(PeerKeyWrap::Result::Malformed);
        // Read as a wrapper, this has A = 1 and a key count of 5 with no bytes left for the key.
        QTest::newRow("an unwrapped message") << bytes("01000000 05000000") << int(PeerKeyWrap::Result::Malformed);
        QTest::newRow("empty") << QByteArray() << int(PeerKeyWrap::Result::Malformed);
    }
    void unwrapRefuses()
    {
        // The result travels as an int because a column of the enum type would need a metatype
        // declaration.
        QFETCH(QByteArray, delivered);
        QFETCH(int, result);
        QByteArray inner;
        QCOMPARE(int(PeerKeyWrap::unwrap(delivered, QStringLiteral("k"), &inner)), result);
        // A malformed wrapper must leave the output empty. A wrong key still hands out the inner
        // message, so the WrongKey row is checked in the other branch together with the sound one.
        if (result == int(PeerKeyWrap::Result::Malformed))
            QVERIFY(inner.isEmpty());
        else
            QCOMPARE(inner.toHex(' '), bytes("01000000 05000000").toHex(' '));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestPeerWire)
#include "tst_peerwire.moc"
