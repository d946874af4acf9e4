/*
 * Pins the byte format of MessageCodex and checks that its decoders accept well-formed messages
 * and refuse damaged ones. The Construct functions are compared with hand-written hex and with
 * streamedUpdate, which builds the same update through QDataStream. Their output then loses its
 * leading byte count in receivedForm and goes back through the matching Decode function. Malformed
 * input is built field by field with received and sent through decodes, which hides the choice of
 * decoder behind one enum so that a data table can name it. Values are compared with sameValues
 * or, where null flags and exact number bits matter, with sameBits.
 */
#include "messagecodex.h"
#include "safestorage.h"

#include <QDataStream>
#include <QDateTime>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace tarl;

namespace {

// fromHex skips other characters that are not hex digits as well, so a mistyped digit shortens the
// result instead of failing here. The groups in the literals below follow the fields: "08000000
// 01000000" is a count of 8, then code 1.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text)); // spaces are skipped
}

// Writes a received form (code and payload) the way a peer's QDataStream would.
QByteArray received(const std::function<void(QDataStream&)>& write)
{
    // Both settings are part of the format. QDataStream is big-endian by default, and its version
    // decides the type ids and the layout of the values: under Qt_4_6 a float gets id 135 and, at
    // the stream's default precision, 8 bytes. A reader of these bytes must set the same two.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    out.setByteOrder(QDataStream::LittleEndian);
    write(out);
    return bytes;
}

// Drops the leading 4-byte count, which a constructed message carries but the decoders do not
// expect. An attach message of 12 bytes becomes the 8 bytes of code and handle.
QByteArray receivedForm(const QByteArray& sent)
{
    return sent.mid(4);
}

// The C++ type of each element picks the type sent: 7 travels as an int, 1.5 as a double, 3u as an
// unsigned int. Changing a literal in a test therefore changes the expected bytes too.
TarnVArray values(std::initializer_list<QVariant> list)
{
    TarnVArray a;
    for (const QVariant& v : list)
        a.append(v);
    return a;
}

// The types are compared first because QVariant's == converts between types, so an int 1 would
// equal a double 1.0. Null flags are not looked at here; sameBits does that.
bool sameValues(const TarnVArray& a, const TarnVArray& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].userType() != b[i].userType() || a[i] != b[i])
            return false;
    }
    return true;
}

// The update message as QDataStream writes it, the form peers of every release send.
QByteArray streamedUpdate(int handle, int index, const TarnVArray& values, const QVariant& updater, int code)
{
    // The body is written first because the count in front of it is its size, not including the
    // count itself. With no values and an int as updater that is 12 bytes of code, handle and
    // index, 9 of updater and 4 of value count: 25, sent as 19 00 00 00.
    const QByteArray body = received([&](QDataStream& out) {
        out << qint32(code) << qint32(handle) << qint32(index) << updater << qint32(values.size());
        for (const QVariant& v : values)
            out << v;
    });
    char count[4];
    qToLittleEndian(qint32(body.size()), count);
    return QByteArray(count, 4) + body;
}

// Same type, same null flag and, for numbers, the same bits: NaN payloads and the sign of zero count.
bool sameBits(const QVariant& a, const QVariant& b)
{
    // Reads the stored flag rather than calling isNull(), which for some types, QString among
    // them, asks the contained value instead. A null QString inside a variant that is not flagged
    // null would blur the difference this check is for.
    if (a.userType() != b.userType() || a.data_ptr().is_null != b.data_ptr().is_null)
        return false;
    // Numbers need memcmp because == finds NaN unequal to itself and -0.0 equal to 0.0. For the
    // other types == is enough, since the type ids are already known to match and no conversion
    // can take place.
    switch (a.userType()) {
    case QMetaType::Double:
        return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    case QMetaType::Float:
        return std::memcmp(a.constData(), b.constData(), sizeof(float)) == 0;
    default:
        return a == b;
    }
}

// Copies the bits, so a NaN keeps its payload, which a value computed at run time would not
// promise.
double fromBits(quint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Description "d", 2 columns, 1 row, type double, global. Its encoding takes 48 bytes (9 + 9 + 13
// + 11 + 6), a number that the expected hex in sentBytes_data and the size check in
// largestValueArrayRoundTrip depend on.
UserDataProperty sampleProperty()
{
    return UserDataProperty(QStringLiteral("d"), 2, 1, QVariant::Double, true);
}

// One entry for each decoder the malformed-message table needs; a new one also needs a case in
// decodes.
enum class Decoder { Cmd, Hnd, NewNames, Publish, Update, Error };

// Runs the chosen decoder and returns its ok flag, handing out the message code if asked. For Hnd
// the number handed out is the handle, as that decoder returns nothing else.
bool decodes(Decoder which, const QByteArray& bytes, int* code = nullptr)
{
    // Starts as true, so a decoder that refused a message without clearing the flag would count as
    // having accepted it and fail the test.
    bool ok = true;
    int c = 0;
    switch (which) {
    case Decoder::Cmd:
        c = MessageCodex::DecodeCMD(bytes, &ok);
        break;
    case Decoder::Hnd:
        c = MessageCodex::DecodeHND(bytes, &ok);
        break;
    case Decoder::NewNames:
        c = MessageCodex::DecodeNewNames(bytes, &ok).code;
        break;
    case Decoder::Publish:
        c = MessageCodex::DecodePublishMessage(bytes, &ok).code;
        break;
    case Decoder::Update:
        c = MessageCodex::DecodeUpdate(bytes, &ok).code;
        break;
    case Decoder::Error:
        c = MessageCodex::DecodeProceedureError(bytes, &ok).code;
        break;
    }
    if (code)
        *code = c;
    return ok;
}

} // namespace

// Lets a Decoder be stored in a QVariant, which addColumn and QFETCH need. The macro specialises a
// Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Decoder)

class TestMessageCodex : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot without
    // that ending then runs once for each row. Renaming one without the other silently breaks the
    // pair. Slots run in the order they are declared here.
    void sentBytes_data();
    void sentBytes();
    void receivedFormOfAttach();
    void newNameRoundTrip();
    void publishRoundTrip();
    void updateRoundTrip_data();
    void updateRoundTrip();
    void proceedureErrorRoundTrip();
    void valuesAsQDataStreamWritesThem_data();
    void valuesAsQDataStreamWritesThem();
    void largestValueArrayRoundTrip();
    void plainValueBytesReadAsQDataStreamReadsThem();
    void propertyTakesTypeNotValue();
    void globalFlagIsNonZero_data();
    void globalFlagIsNonZero();
    void malformedRefused_data();
    void malformedRefused();
    void everyTruncationRefused();
    void nestedListsReserveNoMoreThanTheMessageHolds();
    void valuesOfChangingTypesInOneMessage();
};

void TestMessageCodex::sentBytes_data()
{
    // The expected bytes are written by hand, so this table fails if the format itself shifts,
    // even when encoder and decoder change together and the round trips still pass.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("expected");

    // The count covers what follows it: 4 bytes of code and 4 of handle make 8.
    QTest::newRow("attach 7") << MessageCodex::ConstructAttachToGlobalPub(7)
                              << hex("08000000 01000000 07000000");
    QTest::newRow("publisher down 7")
        << MessageCodex::ConstructPublisherDown(7) << hex("08000000 90010000 07000000");
    // A negative handle travels as its two's complement, so -2 is FE FF FF FF in little-endian
    // order.
    QTest::newRow("attach -2") << MessageCodex::ConstructAttachToGlobalPub(-2)
                               << hex("08000000 01000000 FEFFFFFF");
    // A variant is a 4-byte type id, a 1-byte null flag and the value. Here that is 4 + 1 + 4 = 9
    // bytes, and with the code 13, or 0D.
    QTest::newRow("procedure error int 5") << MessageCodex::ConstructProceedureError(QVariant(5))
                                           << hex("0D000000 FFFFFFFF  02000000 00 05000000");
    // A string's length counts bytes, not characters: "x" is one UTF-16 unit and so has length 2.
    // The total is 4 of code, 5 of variant head, 4 of length and 2 of text: 15, or 0F.
    QTest::newRow("procedure error string x")
        << MessageCodex::ConstructProceedureError(QVariant(QStringLiteral("x")))
        << hex("0F000000 FFFFFFFF  0A000000 00 02000000 7800");

    // columns 2, rows 1, a null double, description "d", global true
    const char* property = "02000000 00 02000000"
                           "02000000 00 01000000"
                           "06000000 01 0000000000000000"
                           "0A000000 00 02000000 6400"
                           "01000000 00 01";
    // In a new-name message the handle follows the name, while in a publish message it precedes
    // the name. Here 4 of code, 8 of name, 4 of handle and 48 of property give 64, or 40 in hex.
    QTest::newRow("new name ab 3") << MessageCodex::ConstructNewName(QStringLiteral("ab"), 3,
                                                                     sampleProperty())
                                   << hex("40000000 C8000000 04000000 61006200 03000000") + hex(property);
    // Adds a value count and one double of 13 bytes to the 64 bytes of code, handle, name and
    // property: 64 + 4 + 13 = 81, or 51 in hex.
    QTest::newRow("publish ab 3 [1.5]")
        << MessageCodex::ConstructPublishMessage(QStringLiteral("ab"), 3, sampleProperty(), values({1.5}))
        << hex("51000000 2C010000 03000000 04000000 61006200") + hex(property) +
               hex("01000000 06000000 00 000000000000F83F");
    // A null string is sent as length FFFFFFFF with no text, unlike an empty one, whose length is
    // 0. The default property has an invalid type, which is written as id 0, null flag 1 and a
    // null string as placeholder, and its description is "/".
    QTest::newRow("publish null name, default property, no values")
        << MessageCodex::ConstructPublishMessage(QString(), 0, UserDataProperty(), TarnVArray())
        << hex("3C000000 2C010000 00000000 FFFFFFFF"
               "02000000 00 00000000"
               "02000000 00 00000000"
               "00000000 01 FFFFFFFF"
               "0A000000 00 02000000 2F00"
               "01000000 00 00"
               "00000000");
    QTest::newRow("update 4: handle 3 index 2 [7, a] by 4")
        << MessageCodex::ConstructUpdate(3, 2, values({7, QStringLiteral("a")}), QVariant(4),
                                         PeerUpdateForward)
        << hex("2D000000 04000000 03000000 02000000 02000000 00 04000000"
               "02000000 02000000 00 07000000 0A000000 00 02000000 6100");
    // The invalid updater still takes 9 bytes because of its placeholder string: 12 + 9 + 4 for
    // the value count gives 25, or 19 in hex.
    QTest::newRow("update 3: no values, invalid updater")
        << MessageCodex::ConstructUpdate(1, 0, TarnVArray(), QVariant(), PeerUpdateRequest)
        << hex("19000000 03000000 01000000 00000000 00000000 01 FFFFFFFF 00000000");
    // 87 in hex is 135. The float 0.5 is widened to a double on the way, hence the 8 bytes ending
    // in E03F.
    QTest::newRow("update float travels as Qt 4 type 135, 8 bytes")
        << MessageCodex::ConstructUpdate(0, 0, values({QVariant(0.5f)}), QVariant(true), 4)
        << hex("23000000 04000000 00000000 00000000 01000000 00 01"
               "01000000 87000000 00 000000000000E03F");
}

void TestMessageCodex::sentBytes()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, expected);
    // Compared as spaced hex, so a failure shows readable bytes.
    QCOMPARE(message.toHex(' '), expected.toHex(' '));
}

void TestMessageCodex::receivedFormOfAttach()
{
    const QByteArray rx = receivedForm(MessageCodex::ConstructAttachToGlobalPub(7));
    QCOMPARE(rx.size(), 8);
    bool ok = false;
    QCOMPARE(MessageCodex::DecodeCMD(rx, &ok), 1);
    QVERIFY(ok);
    QCOMPARE(MessageCodex::DecodeHND(rx, &ok), 7);
    QVERIFY(ok);
    // Publisher down has the same two fields as attach and differs only in its code. The calls
    // below also leave out the ok pointer, which is optional.
    const QByteArray down = receivedForm(MessageCodex::ConstructPublisherDown(-3));
    QCOMPARE(MessageCodex::DecodeCMD(down), int(PeerPublisherDown));
    QCOMPARE(MessageCodex::DecodePublisherDown(down), -3);
}

void TestMessageCodex::newNameRoundTrip()
{
    // Columns, rows and description all differ from the defaults and from each other, so swapped
    // fields would show.
    const UserDataProperty p(QStringLiteral("Zone setpoints"), 40, 3, QVariant::Int, false);
    bool ok = false;
    const NewName m = MessageCodex::DecodeNewNames(
        receivedForm(MessageCodex::ConstructNewName(QStringLiteral("pm1.Actuator.Setpoints"), 12, p)), &ok);
    QVERIFY(ok);
    QCOMPARE(m.code, int(PeerNewName));
    QCOMPARE(m.handle, 12);
    QCOMPARE(m.name, QStringLiteral("pm1.Actuator.Setpoints"));
    QCOMPARE(m.description.columns, 40);
    QCOMPARE(m.description.rows, 3);
    QCOMPARE(m.description.type, QVariant::Int);
    QCOMPARE(m.description.description, QStringLiteral("Zone setpoints"));
    QCOMPARE(m.description.global, false);

    // Large shapes that one message can carry, and no shape at all, still travel.
    for (const QPair<int, int>& shape : {qMakePair(2000, 1000), qMakePair(0, 0), qMakePair(3000000, 1)}) {
        const UserDataProperty big(QStringLiteral("map"), shape.first, shape.second, QVariant::Double, true);
        const NewName b = MessageCodex::DecodeNewNames(
            receivedForm(MessageCodex::ConstructNewName(QStringLiteral("m"), 1, big)), &ok);
        QVERIFY(ok);
        // The refused counterparts of these shapes, such as 1 << 30 columns without rows, are in
        // malformedRefused_data; a change to the limits has to satisfy both.
        QCOMPARE(b.description.columns, shape.first);
        QCOMPARE(b.description.rows, shape.second);
    }
}

void TestMessageCodex::publishRoundTrip()
{
    // Multiples of 0.25 are exact in binary, so they can be compared without tolerance.
    TarnVArray many;
    for (int i = 0; i < 300; ++i) // beyond the array's inline room
        many.append(i * 0.25);
    bool ok = false;
    const PublishThis m =
        MessageCodex::DecodePublishMessage(receivedForm(MessageCodex::ConstructPublishMessage(
                                               QStringLiteral("x.Profile"), 5, sampleProperty(), many)),
                                           &ok);
    QVERIFY(ok);
    QCOMPARE(m.code, int(PeerPublish));
    QCOMPARE(m.handle, 5);
    QCOMPARE(m.name, QStringLiteral("x.Profile"));
    QCOMPARE(m.description.type, QVariant::Double);
    QCOMPARE(m.description.global, true);
    QVERIFY(sameValues(m.values, many));
}

void TestMessageCodex::updateRoundTrip_data()
{
    QTest::addColumn<QVariant>("updater");
    QTest::addColumn<QVariantList>("list");

    // UTC and a millisecond part: the result does not depend on the machine's time zone, and lost
    // milliseconds would be noticed.
    const QDateTime when(QDate(2024, 3, 1), QTime(12, 30, 5, 250), Qt::UTC);
    QVariantMap map;
    map.insert(QStringLiteral("a"), 1);
    map.insert(QStringLiteral("b"), QVariantList{2.5, QStringLiteral("c")});
    QVariantHash hash;
    hash.insert(QStringLiteral("k"), QStringList{QStringLiteral("u"), QStringLiteral("v")});

    QTest::newRow("no values") << QVariant(4) << QVariantList{};
    QTest::newRow("numbers") << QVariant(QStringLiteral("peer:1"))
                             << QVariantList{1.25, -7, 3u, qint64(1) << 40, quint64(5), true, 0.5f};
    // short and the 8-bit types have ids of their own, so the row checks that they do not come
    // back as plain int.
    QTest::newRow("small ints") << QVariant()
                                << QVariantList{QVariant::fromValue<short>(-3),
                                                QVariant::fromValue<quint8>(200),
                                                QVariant::fromValue<qint8>(-5)};
    // Has a null and an empty string, text beyond ASCII, and a byte array starting with a zero
    // byte. The explicit length 2 is needed there, since otherwise the array would end at that
    // zero.
    QTest::newRow("text") << QVariant(QByteArray("raw"))
                          << QVariantList{QString(), QStringLiteral(""), QStringLiteral("äöü €"), QChar('Z'),
                                          QByteArray("\0\1", 2)};
    QTest::newRow("time") << QVariant(when) << QVariantList{when, when.date(), when.time()};
    QTest::newRow("containers") << QVariant(map)
                                << QVariantList{map, QVariant(hash), QStringList{QStringLiteral("s")},
                                                QVariantList{QVariantList{1}}};
    QTest::newRow("invalid and null values")
        << QVariant(4) << QVariantList{QVariant(), QVariant(QVariant::Double)};
}

void TestMessageCodex::updateRoundTrip()
{
    QFETCH(QVariant, updater);
    QFETCH(QVariantList, list);
    TarnVArray sent;
    for (const QVariant& v : list)
        sent.append(v);

    bool ok = false;
    const UpdateEvent m =
        MessageCodex::DecodeUpdate(receivedForm(MessageCodex::ConstructUpdate(9, 17, sent, updater, 3)), &ok);
    QVERIFY(ok);
    QCOMPARE(m.code, 3);
    QCOMPARE(m.handle, 9);
    QCOMPARE(m.index, 17);
    QCOMPARE(m.count, sent.size());
    // The type is checked on its own because the comparison after it would let an int pass for an
    // equal double.
    QCOMPARE(m.updater.userType(), updater.userType());
    QCOMPARE(m.updater, updater);
    QVERIFY(sameValues(m.values, sent));
    // sameValues does not see null flags. In the "invalid and null values" row the last value is a
    // null double, and this is the line that notices if it comes back as a plain 0.0.
    if (!sent.isEmpty())
        QCOMPARE(m.values.last().isNull(), sent.last().isNull());
}

void TestMessageCodex::proceedureErrorRoundTrip()
{
    const QByteArray sent = MessageCodex::ConstructProceedureError(QStringLiteral("no such handle"));
    // Skips the count; the code is -1, which is FF in all four bytes.
    QCOMPARE(sent.mid(4, 4), hex("FFFFFFFF"));
    bool ok = false;
    const ProceedureError e = MessageCodex::DecodeProceedureError(receivedForm(sent), &ok);
    QVERIFY(ok);
    QCOMPARE(e.code, -1);
    QCOMPARE(e.error, QVariant(QStringLiteral("no such handle")));
}

void TestMessageCodex::valuesAsQDataStreamWritesThem_data()
{
    QTest::addColumn<QVariant>("updater");
    QTest::addColumn<QVariantList>("list");

    using L = std::numeric_limits<qint64>;
    QTest::newRow("empty") << QVariant(4) << QVariantList{};
    // The last value has eight different bytes, so any wrong byte order or swapped halves changes
    // the output. The others reach the largest and the smallest positive double.
    QTest::newRow("doubles, byte order")
        << QVariant(4)
        << QVariantList{1.0, -2.5, 1e300, std::numeric_limits<double>::denorm_min(),
                        std::numeric_limits<double>::max(), fromBits(0x0102030405060708ull)};
    // Values that == cannot judge; sameBits has to find the sign and the payload 0x123 unchanged.
    QTest::newRow("NaN, infinities, signed zero")
        << QVariant(4)
        << QVariantList{qQNaN(), -qQNaN(), fromBits(0x7FF8000000000123ull), qInf(), -qInf(), -0.0, 0.0};
    QTest::newRow("integers at their limits")
        << QVariant(true)
        << QVariantList{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                        std::numeric_limits<uint>::max(), L::min(), L::max(),
                        std::numeric_limits<quint64>::max(), true, false};
    // A QVariant made from a type alone is a null value of that type. It still sends its value
    // bytes, so the null flag must not shorten the message.
    QTest::newRow("null plain values")
        << QVariant(QVariant::Int)
        << QVariantList{QVariant(QVariant::Double), QVariant(QVariant::Int), QVariant(QVariant::Bool),
                        QVariant(QVariant::LongLong)};
    // Puts numbers between strings, lists and an invalid value, so each kind has to begin exactly
    // where the one before it ended.
    QTest::newRow("plain among others")
        << QVariant(QStringLiteral("peer:2"))
        << QVariantList{1.5, QStringLiteral("x"), 2, QVariantList{3.5, 4}, QVariant(), 4.5f, QString(),
                        QDateTime(QDate(2024, 3, 1), QTime(1, 2, 3), Qt::UTC), qint64(7), 8.5};
}

void TestMessageCodex::valuesAsQDataStreamWritesThem()
{
    QFETCH(QVariant, updater);
    QFETCH(QVariantList, list);
    TarnVArray sent;
    for (const QVariant& v : list)
        sent.append(v);

    // Encoding is checked against Qt's bytes before decoding, so that an error made the same way
    // in both directions cannot cancel out.
    const QByteArray bytes = MessageCodex::ConstructUpdate(11, 3, sent, updater, PeerUpdateForward);
    QCOMPARE(bytes.toHex(' '), streamedUpdate(11, 3, sent, updater, PeerUpdateForward).toHex(' '));

    bool ok = false;
    const UpdateEvent m = MessageCodex::DecodeUpdate(receivedForm(bytes), &ok);
    QVERIFY(ok);
    QCOMPARE(m.count, sent.size());
    QVERIFY(sameBits(m.updater, updater));
    for (int i = 0; i < sent.size(); ++i)
        QVERIFY2(sameBits(m.values.at(i), sent.at(i)), qPrintable(QString::number(i)));
}

void TestMessageCodex::largestValueArrayRoundTrip()
{
    // As many values as a store may hold, well past the array's inline room.
    TarnVArray sent;
    // Every value is a multiple of 0.5 and therefore exact.
    sent.resize(SafeStorage::MaxElements);
    for (int i = 0; i < sent.size(); ++i)
        sent[i] = i * 0.5 - 1e6;
    const QByteArray bytes = MessageCodex::ConstructPublishMessage(QStringLiteral("p"), 2, sampleProperty(), sent);
    // The 70 fixed bytes are count 4, code 4, handle 4, name 6 (length and one character),
    // property 48 and value count 4. Each double adds 13: id 4, null flag 1, value 8.
    QCOMPARE(bytes.size(), 70 + 13 * SafeStorage::MaxElements);
    bool ok = false;
    const PublishThis m = MessageCodex::DecodePublishMessage(receivedForm(bytes), &ok);
    QVERIFY(ok);
    QVERIFY(sameValues(m.values, sent));

    const QByteArray update = MessageCodex::ConstructUpdate(2, 0, sent, QVariant(4), PeerUpdateForward);
    QVERIFY(update == streamedUpdate(2, 0, sent, QVariant(4), PeerUpdateForward));

    // Longer still, with a text right after the first million values.
    sent.append(QStringLiteral("after"));
    sent.append(-0.0);
    const QByteArray longer = MessageCodex::ConstructUpdate(2, 0, sent, QVariant(4), PeerUpdateForward);
    QVERIFY(longer == streamedUpdate(2, 0, sent, QVariant(4), PeerUpdateForward));
    const UpdateEvent back = MessageCodex::DecodeUpdate(receivedForm(longer), &ok);
    QVERIFY(ok);
    QCOMPARE(back.values.size(), sent.size());
    // Indexes start at 0, so the first appended element sits at MaxElements. The -0.0 behind it
    // shows that numbers are read correctly again after the text.
    QCOMPARE(back.values.at(SafeStorage::MaxElements), QVariant(QStringLiteral("after")));
    QVERIFY(sameBits(back.values.last(), QVariant(-0.0)));
}

void TestMessageCodex::plainValueBytesReadAsQDataStreamReadsThem()
{
    // A bool byte other than 0 or 1, a null flag other than 1, a null double that carries a value:
    // what a QDataStream reader makes of them.
    QByteArray rx = received([](QDataStream& o) {
        // Code, handle, index, updater and value count, followed by four values put together by
        // hand, because QVariant's own operator would not write such flag bytes.
        o << qint32(4) << qint32(1) << qint32(0) << QVariant(4) << qint32(4);
        o << quint32(QMetaType::Bool) << qint8(0) << qint8(2);
        o << quint32(QMetaType::Double) << qint8(2) << 2.5;
        o << quint32(QMetaType::Double) << qint8(1) << 3.5;
        o << quint32(QMetaType::Int) << qint8(0) << qint32(-9);
    });
    TarnVArray expected;
    {
        // The expected values come from Qt's reader instead of being spelled out, so the test
        // demands agreement with it whatever it makes of the odd flags.
        QDataStream in(rx);
        in.setVersion(QDataStream::Qt_4_6);
        in.setByteOrder(QDataStream::LittleEndian);
        qint32 skip;
        QVariant updater;
        in >> skip >> skip >> skip >> updater >> skip;
        for (int i = 0; i < 4; ++i) {
            QVariant v;
            in >> v;
            expected.append(v);
        }
        QCOMPARE(in.status(), QDataStream::Ok);
    }
    bool ok = false;
    const UpdateEvent m = MessageCodex::DecodeUpdate(rx, &ok);
    QVERIFY(ok);
    QCOMPARE(m.values.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(sameBits(m.values.at(i), expected.at(i)), qPrintable(QString::number(i)));
    // Fixes two results directly as well: the bool byte 2 reads as true, and the null double keeps
    // the 3.5 that it carried.
    QCOMPARE(m.values.at(0), QVariant(true));
    QCOMPARE(m.values.at(2).toDouble(), 3.5);
}

void TestMessageCodex::propertyTakesTypeNotValue()
{
    // A sender may put a value into the type field: only its type counts.
    const QByteArray rx = received([](QDataStream& out) {
        // The fields are code, name, handle, columns 3, rows 4, type, description and global. The
        // type field holds the double 2.75, from which only "double" may remain.
        out << qint32(200) << QStringLiteral("n") << qint32(1) << QVariant(3) << QVariant(4) << QVariant(2.75)
            << QVariant(QStringLiteral("t")) << QVariant(false);
    });
    bool ok = false;
    const NewName m = MessageCodex::DecodeNewNames(rx, &ok);
    QVERIFY(ok);
    QCOMPARE(m.description.type, QVariant::Double);
    QCOMPARE(m.description.columns, 3);
    QCOMPARE(m.description.rows, 4);
}

void TestMessageCodex::globalFlagIsNonZero_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<bool>("global");
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("int 2") << QVariant(2) << true;
    QTest::newRow("int 0") << QVariant(0) << false;
    QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
    // A number beyond int is no less set than 2: it must not read as its low 32 bits.
    QTest::newRow("64-bit 2^32") << QVariant(qlonglong(1) << 32) << true;
    // 2^63 becomes negative when forced into a signed 64-bit number, so a test for "greater than
    // zero" after such a conversion would take it for unset.
    QTest::newRow("unsigned 64-bit 2^63") << QVariant(qulonglong(1) << 63) << true;
    QTest::newRow("double 2^32") << QVariant(4294967296.0) << true;
    QTest::newRow("text 2^32") << QVariant(QStringLiteral("4294967296")) << true;
}

void TestMessageCodex::globalFlagIsNonZero()
{
    QFETCH(QVariant, flag);
    QFETCH(bool, global);
    // Only the last field varies; the rest is a valid new-name message, so the result depends on
    // the flag alone.
    const QByteArray rx = received([&](QDataStream& out) {
        out << qint32(200) << QStringLiteral("n") << qint32(1) << QVariant(1) << QVariant(1)
            << QVariant(QVariant::Int) << QVariant(QStringLiteral("t")) << flag;
    });
    bool ok = false;
    QCOMPARE(MessageCodex::DecodeNewNames(rx, &ok).description.global, global);
    QVERIFY(ok);
}

void TestMessageCodex::malformedRefused_data()
{
    QTest::addColumn<Decoder>("decoder");
    QTest::addColumn<QByteArray>("bytes");

    // Supplies a valid code, handle, index and updater; the tail starts at the value count. Each
    // row is thus wrong only in what its tail writes.
    auto update = [](const std::function<void(QDataStream&)>& tail) {
        return received([&](QDataStream& out) {
            out << qint32(4) << qint32(1) << qint32(0) << QVariant(4);
            tail(out);
        });
    };

    QTest::newRow("code of nothing") << Decoder::Cmd << QByteArray();
    QTest::newRow("code of 3 bytes") << Decoder::Cmd << hex("010000");
    QTest::newRow("handle missing") << Decoder::Hnd << hex("01000000");
    QTest::newRow("handle short") << Decoder::Hnd << hex("90010000 0700");
    QTest::newRow("negative value count")
        << Decoder::Update << update([](QDataStream& o) { o << qint32(-1); });
    QTest::newRow("huge value count")
        << Decoder::Update << update([](QDataStream& o) { o << qint32(0x7FFFFFFF) << QVariant(1); });
    QTest::newRow("count beyond values present")
        << Decoder::Update << update([](QDataStream& o) { o << qint32(3) << QVariant(1) << QVariant(2); });
    QTest::newRow("value count missing") << Decoder::Update << update([](QDataStream&) {});
    // Announces one double (id 6) and gives 4 of its 8 bytes.
    QTest::newRow("truncated double")
        << Decoder::Update
        << update([](QDataStream& o) { o << qint32(1) << quint32(6) << qint8(0) << qint32(0); });
    QTest::newRow("unknown type id 1000")
        << Decoder::Update
        << update([](QDataStream& o) { o << qint32(1) << quint32(1000) << qint8(0) << qint32(0); });
    // Under Qt 4 ids, 127 means a user type whose name follows as text. The name must not lead to
    // a type lookup that succeeds.
    QTest::newRow("Qt 4 user type by name") << Decoder::Update << update([](QDataStream& o) {
        o << qint32(1) << quint32(127) << qint8(0) << QByteArray("UserDataProperty") << qint32(0);
    });
    QTest::newRow("widget type (colour)") << Decoder::Update << update([](QDataStream& o) {
        o << qint32(1) << quint32(67) << qint8(0) << qint8(1) << QByteArray(10, 0);
    });
    QTest::newRow("string longer than message")
        << Decoder::Update
        << update([](QDataStream& o) { o << qint32(1) << quint32(10) << qint8(0) << quint32(64); });
    // Four bytes follow, so the announced 3 are present; the message is refused because 3 bytes
    // are not a whole number of UTF-16 units.
    QTest::newRow("string of odd length") << Decoder::Update << update([](QDataStream& o) {
        o << qint32(1) << quint32(10) << qint8(0) << quint32(3) << qint32(0);
    });
    QTest::newRow("byte array longer than message")
        << Decoder::Update
        << update([](QDataStream& o) { o << qint32(1) << quint32(12) << qint8(0) << quint32(0x7FFFFFF0); });
    // A count like this has to be checked against the bytes left before room is reserved for it:
    // 2^30 elements are claimed and none follow.
    QTest::newRow("list count huge") << Decoder::Update << update([](QDataStream& o) {
        o << qint32(1) << quint32(9) << qint8(0) << quint32(1u << 30);
    });
    QTest::newRow("map count huge") << Decoder::Update << update([](QDataStream& o) {
        o << qint32(1) << quint32(8) << qint8(0) << quint32(1u << 28);
    });
    QTest::newRow("string list count negative")
        << Decoder::Update
        << update([](QDataStream& o) { o << qint32(1) << quint32(11) << qint8(0) << qint32(-4); });
    // Each level is a proper list with one element, and the innermost is a valid int. Only the
    // depth of 40 is wrong, which keeps recursion in the decoder bounded.
    QTest::newRow("lists nested too deep") << Decoder::Update << update([](QDataStream& o) {
        o << qint32(1);
        for (int i = 0; i < 40; ++i)
            o << quint32(9) << qint8(0) << quint32(1);
        o << QVariant(1);
    });
    // An invalid variant is followed by a null string, as the expected bytes in sentBytes_data
    // show; here the message ends right after the flag.
    QTest::newRow("invalid variant without its placeholder")
        << Decoder::Update << update([](QDataStream& o) { o << qint32(1) << quint32(0) << qint8(1); });
    QTest::newRow("updater missing") << Decoder::Update << hex("04000000 01000000 00000000");
    QTest::newRow("new name: name longer than message")
        << Decoder::NewNames
        << received([](QDataStream& o) { o << qint32(200) << quint32(0x7FFFFFF0) << qint32(1); });
    QTest::newRow("new name: property cut after three fields")
        << Decoder::NewNames << received([](QDataStream& o) {
               o << qint32(200) << QStringLiteral("n") << qint32(1) << QVariant(1) << QVariant(1)
                 << QVariant(QVariant::Int);
           });
    QTest::newRow("new name: property type is a user type")
        << Decoder::NewNames << received([](QDataStream& o) {
               o << qint32(200) << QStringLiteral("n") << qint32(1) << QVariant(1) << QVariant(1)
                 << quint32(127) << qint8(1) << QByteArray("Sper") << QVariant(QStringLiteral("t"))
                 << QVariant(true);
           });
    // Varies columns and rows, in that order, inside an otherwise valid message. They are variants
    // so that rows can send them as 64-bit or floating-point numbers.
    auto newName = [](const QVariant& columns, const QVariant& rows) {
        return received([&](QDataStream& o) {
            o << qint32(200) << QStringLiteral("n") << qint32(1) << columns << rows << QVariant(QVariant::Double)
              << QVariant(QStringLiteral("t")) << QVariant(true);
        });
    };
    // 65536 columns times 65537 rows is 4295032832, which in 32 bits wraps to 65536 and would look
    // harmless. The product has to be formed in a wider type.
    QTest::newRow("new name: shape 65537 x 65536") << Decoder::NewNames << newName(65536, 65537);
    // Cut to 32 bits this would turn into a negative number, so the range has to be checked before
    // narrowing.
    QTest::newRow("new name: 2^31 columns as a 64-bit number")
        << Decoder::NewNames << newName(QVariant(qlonglong(1) << 31), 1);
    QTest::newRow("new name: negative rows") << Decoder::NewNames << newName(3, -1);
    // With 0 rows the product is 0 and passes any limit on cells, so each dimension needs a bound
    // of its own.
    QTest::newRow("new name: columns beyond one message, no rows") << Decoder::NewNames << newName(1 << 30, 0);
    // No integer value at all: a shape must not come from what the conversion happens to give.
    QTest::newRow("new name: NaN columns")
        << Decoder::NewNames << newName(std::numeric_limits<double>::quiet_NaN(), 1);
    QTest::newRow("new name: rows minus infinity")
        << Decoder::NewNames << newName(1, -std::numeric_limits<double>::infinity());
    // 2^64 is exact as a float but lies just past the largest unsigned 64-bit value, so converting
    // it to an integer has no defined result.
    QTest::newRow("new name: columns 2^64 as a float")
        << Decoder::NewNames << newName(QVariant(18446744073709551616.0f), 1);
    // NaN is neither zero nor a usable number, so the message is refused instead of being read as
    // set or unset.
    QTest::newRow("new name: global flag NaN") << Decoder::NewNames << received([](QDataStream& o) {
        o << qint32(200) << QStringLiteral("n") << qint32(1) << QVariant(1) << QVariant(1)
          << QVariant(QVariant::Double) << QVariant(QStringLiteral("t"))
          << QVariant(std::numeric_limits<double>::quiet_NaN());
    });
    // The same wrapping product as in the new-name row, now with three real values behind it:
    // their presence must not make the shape acceptable.
    QTest::newRow("publish: shape 65537 x 65536 for 3 values")
        << Decoder::Publish << received([](QDataStream& o) {
               o << qint32(300) << qint32(1) << QStringLiteral("n") << QVariant(65536) << QVariant(65537)
                 << QVariant(QVariant::Double) << QVariant(QStringLiteral("t")) << QVariant(true) << qint32(3)
                 << QVariant(1.0) << QVariant(2.0) << QVariant(3.0);
           });
    QTest::newRow("publish: negative count") << Decoder::Publish << received([](QDataStream& o) {
        o << qint32(300) << qint32(1) << QStringLiteral("n") << QVariant(1) << QVariant(1)
          << QVariant(QVariant::Int) << QVariant(QStringLiteral("t")) << QVariant(true) << qint32(-5);
    });
    QTest::newRow("publish: name missing") << Decoder::Publish << hex("2C010000 01000000");
    QTest::newRow("error: variant missing") << Decoder::Error << hex("FFFFFFFF");
}

void TestMessageCodex::malformedRefused()
{
    QFETCH(Decoder, decoder);
    QFETCH(QByteArray, bytes);
    // Starts at a value that no row uses as a code, so the 0 checked below must have come from the
    // decoder's result.
    int code = -99;
    QVERIFY(!decodes(decoder, bytes, &code));
    QCOMPARE(code, 0); // a refused message carries no message code
}

void TestMessageCodex::everyTruncationRefused()
{
    // Cutting a valid message anywhere leaves a message that no decoder accepts.
    const QByteArray full = receivedForm(MessageCodex::ConstructPublishMessage(
        QStringLiteral("a.b"), 1, sampleProperty(),
        values({1.0, QStringLiteral("x"), QVariantList{1, 2}, QVariantMap{{QStringLiteral("k"), 3}}})));
    // Without this the loop would prove nothing: a message refused as a whole is refused in pieces
    // too.
    QVERIFY(decodes(Decoder::Publish, full));
    for (int n = 0; n < full.size(); ++n)
        QVERIFY2(!decodes(Decoder::Publish, full.left(n)), qPrintable(QString::number(n)));

    // This message ends in two plain doubles, so the cuts also fall inside numbers and not just
    // inside strings and containers.
    const QByteArray update =
        receivedForm(MessageCodex::ConstructUpdate(1, 0, values({2.0, 3.0}), QStringLiteral("u"), 4));
    for (int n = 0; n < update.size(); ++n)
        QVERIFY2(!decodes(Decoder::Update, update.left(n)), qPrintable(QString::number(n)));
}

// A peer's message of lists inside lists, every count as large as the bytes left allow and the
// innermost element unreadable: refused, and decoding it needs memory of the order of the message,
// not of the message times its nesting. The decoder runs in a child process whose address space is
// limited to what it holds now and a margin.
void TestMessageCodex::nestedListsReserveNoMoreThanTheMessageHolds()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("an address sanitizer reserves its shadow memory beyond any limit of the address space");
#endif
    constexpr qint64 total = 16 * 1024 * 1024 - 64; // a message the frame reader lets through
    constexpr int levels = 16;
    QByteArray bytes = received([&](QDataStream& o) {
        // An update with one value, which is the outermost list.
        o << qint32(4) << qint32(1) << qint32(0) << QVariant(4) << qint32(1);
        for (int i = 0; i < levels; ++i) {
            o << quint32(9) << qint8(0);
            // Claims as many elements as could fit: 4 bytes go to the count itself, and an element
            // needs at least 5, its type id and null flag. At the first level that is (16777152 -
            // 30 - 4) / 5 = 3355423. Sixteen such lists, reserved at once at 8 bytes a slot, would
            // need about 430 MB.
            o << qint32((total - o.device()->pos() - 4) / 5);
        }
        o << quint32(1000) << qint8(0); // no such type: the innermost element ends the decoding
    });
    // Zero bytes fill the message to its full size, so the counts above hold up against the bytes
    // really present and are not refused at once.
    bytes.append(QByteArray(int(total - bytes.size()), '\0'));

    // Gives the current address space in bytes, or -1 if it cannot be read. A line such as
    // "VmSize: 200000 kB" loses its 7-character label, is split at the space, and yields 200000 *
    // 1024.
    auto vmBytes = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        return qint64(-1);
    };
    // Measured after the message is built, so the message itself is already part of the figure and
    // not taken from the margin.
    const qint64 now = vmBytes();
    QVERIFY(now > 0);
    // Room for a copy of the message and what its values need; far below one list of the claimed
    // count on every level.
    const rlim_t limit = rlim_t(now + 8 * total);

    // fork copies unwritten stdio buffers into the child; emptying them first keeps pending output
    // from appearing twice.
    fflush(nullptr);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child never returns into the test runner: it has none of its threads.
        try {
            // Set in the child alone, since a lowered limit would otherwise stay with the test
            // runner for the tests that follow.
            rlimit r{limit, limit};
            if (setrlimit(RLIMIT_AS, &r) != 0)
                _exit(3);
            int code = -99;
            // 0 means refused with code 0, as wanted; 1 means accepted, 2 refused but with a code
            // left over, 3 that the limit could not be set, 4 an exception such as bad_alloc.
            // _exit leaves without running the exit handlers and destructors of the copied runner.
            _exit(decodes(Decoder::Update, bytes, &code) ? 1 : code == 0 ? 0 : 2);
        } catch (...) {
            _exit(4); // out of memory
        }
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // A crash in the child, for example from running out of stack, is reported here as a signal;
    // the exit status below has meaning only after a normal exit.
    QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("the decoder ended by signal %1").arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// Provides a main that runs the slots under a QCoreApplication, so no display is needed. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestMessageCodex)
#include "tst_messagecodex.moc"

void TestMessageCodex::valuesOfChangingTypesInOneMessage()
{
    // A publication's values change type from one update to the next (a setting retyped by its
    // owner, a peer of another release), and one message mixes them: numbers read directly and
    // values read through Qt's stream follow one another. Every mix reads as QDataStream reads it.
    const QVariant pool[] = {
        QVariant(1.5),
        QVariant(fromBits(0x7FF8000000000123ull)),
        QVariant(-0.0),
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant(QVariant::Double),
        QVariant(-7),
        QVariant(QVariant::Int),
        QVariant(4000000000u),
        QVariant(qlonglong(-1) << 40),
        QVariant(~qulonglong(0)),
        QVariant(true),
        QVariant(QVariant::Bool),
        QVariant(QStringLiteral("text \u00e9")),
        QVariant(QString()),
        QVariant(QVariant::String),
        QVariant(),
        QVariant(QByteArray("\0bytes", 6)),
        QVariant(2.5f),
        QVariant(QChar(0x263A)),
        QVariant(QVariantList{1.0, QStringLiteral("in a list"), 3}),
        QVariant(QStringList{QStringLiteral("a"), QString()}),
        QVariant(QDateTime(QDate(2026, 12, 17), QTime(7, 30), Qt::UTC)),
    };
    // Taken from the array itself, so values can be added to the pool without touching the loops.
    const int poolSize = int(sizeof pool / sizeof pool[0]);
    // The fixed seed gives the same sequence on every run, so the round named in a failure can be
    // reproduced. Adding to the pool or drawing numbers in another order changes all rounds.
    QRandomGenerator random(20261217);
    for (int round = 0; round < 400; ++round) {
        TarnVArray sent;
        // Gives 0 to 11 values, so empty updates occur as well.
        const int n = int(random.bounded(12));
        for (int i = 0; i < n; ++i)
            sent.append(pool[random.bounded(poolSize)]);
        // The updater comes from the same pool and may be invalid or null; a mistake in its length
        // would shift every value behind it.
        const QVariant updater = pool[random.bounded(poolSize)];
        // The round doubles as the index field, which the check of e.index below relies on.
        const QByteArray ours = MessageCodex::ConstructUpdate(5, round, sent, updater, 4);
        const QByteArray theirs = streamedUpdate(5, round, sent, updater, 4);

        // What Qt's own stream reads back from the message is the reference.
        TarnVArray expected;
        QVariant expectedUpdater;
        {
            // Skips the 4-byte count, as receivedForm does, then reads in the order streamedUpdate
            // wrote: code, handle, index, updater, value count, values.
            QDataStream in(theirs.mid(4));
            in.setVersion(QDataStream::Qt_4_6);
            in.setByteOrder(QDataStream::LittleEndian);
            qint32 code, handle, index, count;
            in >> code >> handle >> index >> expectedUpdater >> count;
            QCOMPARE(count, n);
            for (int i = 0; i < count; ++i) {
                QVariant v;
                in >> v;
                expected.append(v);
            }
            // Shows that Qt read the whole reference without running short; otherwise the expected
            // values would be worthless.
            QCOMPARE(in.status(), QDataStream::Ok);
        }
        QCOMPARE(ours, theirs);
        for (const QByteArray& message : {ours, theirs}) {
            bool ok = false;
            const UpdateEvent e = MessageCodex::DecodeUpdate(receivedForm(message), &ok);
            QVERIFY2(ok, qPrintable(QString("round %1").arg(round)));
            QCOMPARE(e.count, n);
            QCOMPARE(e.index, round);
            // Compared with what Qt read back, not with the pool entry: a trip through the stream
            // need not keep everything a QVariant held, and the decoder has to match the stream.
            QVERIFY2(sameBits(e.updater, expectedUpdater), qPrintable(QString("round %1 updater").arg(round)));
            // Checked before the loop, which indexes both arrays up to n.
            QCOMPARE(e.values.size(), expected.size());
            for (int i = 0; i < n; ++i)
                QVERIFY2(sameBits(e.values[i], expected[i]),
                         qPrintable(QString("round %1 value %2: %3 read as %4")
                                        .arg(round)
                                        .arg(i)
                                        .arg(expected[i].typeName())
                                        .arg(e.values[i].typeName())));
        }
    }
}
