// The readers of mailbox answers: which answers confirm a request, and the device list of a
// physical configuration answer clamped to what the answer holds.

#include "ibsg4mailbox.h"

#include <QtTest>

using namespace ibsg4;
using Words = QVector<quint16>;

// Runs the two answer readers over tables of hand-written answers, with no board or library
// involved. Qt Test calls each _data slot first and then the slot of the same name once per row.
// Each row gives an answer as words plus the byte length reported for it; Answer lays the words
// out in a full-sized mailbox buffer, and the reader gets that buffer with the row's length.
class TestIbsG4Mailbox : public QObject {
    Q_OBJECT

private slots:
    void confirmation_data();
    void confirmation();
    void devices_data();
    void devices();
};

// A 512-byte receive buffer, cleared, into which the board wrote the first `length` bytes of the
// words.
struct Answer {
    uchar buffer[IBS_MAILBOX_BYTES] = {};
    Answer(const Words& words, int length)
    {
        const QByteArray bytes = mailbox::encode(words);
        // Three limits apply: the words given, the reported length and the buffer size. A row may
        // report 0xffff bytes; only 512 are copied here, but the reader is still passed 0xffff and
        // has to clamp it itself.
        memcpy(buffer, bytes.constData(), size_t(qMin(qMin(bytes.size(), length), int(sizeof buffer))));
    }
};

void TestIbsG4Mailbox::confirmation_data()
{
    QTest::addColumn<Words>("answer");
    QTest::addColumn<int>("length");
    // An int, because the hex literals in the rows are ints and Qt Test requires the row's types
    // to match the columns.
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("positive");

    QTest::newRow("alarm stop, code alone") << Words{0x9303} << 2 << 0x9303 << true;
    // The result word 5 does not make this confirmation negative, unlike the 1 for set value
    // below.
    QTest::newRow("confirm diagnostics with a result word") << Words{0x8760, 1, 5} << 6 << 0x8760 << true;
    QTest::newRow("set value, result 0") << Words{0x8750, 1, 0} << 6 << 0x8750 << true;
    QTest::newRow("set value, result 1") << Words{0x8750, 1, 1} << 6 << 0x8750 << false;
    QTest::newRow("create configuration, no result word") << Words{0x8710} << 2 << 0x8710 << false;
    // Bytes 4 and 5 of a shorter confirmation are the zeros of the cleared buffer.
    QTest::newRow("set value, 3 bytes") << Words{0x8750, 0} << 3 << 0x8750 << true;
    QTest::newRow("reset module error, 4 bytes") << Words{0x8714, 1, 0} << 4 << 0x8714 << true;
    QTest::newRow("start data transfer, 5 bytes") << Words{0x8701, 1, 0x0001} << 5 << 0x8701 << true;
    // Words are stored high byte first, so five bytes include only the upper half of the result:
    // 0x0100 shows its 1, while 0x0001 above loses it and reads as 0.
    QTest::newRow("start data transfer, 5 bytes, result 0x0100")
        << Words{0x8701, 1, 0x0100} << 5 << 0x8701 << false;
    QTest::newRow("start data transfer, other code") << Words{0x8710, 1, 0} << 6 << 0x8701 << false;
    QTest::newRow("physical configuration, 8 bytes") << Words{0x830b, 6, 0, 0} << 8 << 0x830b << false;
    QTest::newRow("physical configuration, 9 bytes") << Words{0x830b, 6, 0, 0, 0} << 9 << 0x830b << true;
    QTest::newRow("nothing received") << Words{} << 0 << 0x9303 << false;
}

void TestIbsG4Mailbox::confirmation()
{
    QFETCH(Words, answer);
    QFETCH(int, length);
    QFETCH(int, expected);
    QFETCH(bool, positive);
    const Answer a(answer, length);
    QCOMPARE(mailbox::isPositiveConfirmation(a.buffer, ulong(length), quint16(expected)), positive);
}

void TestIbsG4Mailbox::devices_data()
{
    QTest::addColumn<Words>("answer");
    QTest::addColumn<int>("length");
    QTest::addColumn<Words>("devices");
    QTest::addColumn<bool>("complete"); // holds every device its count announces

    const Words head{0x830b, 0, 1, 4, 0, 0, 0, 0};
    // The count covers the six header words after it plus the devices, so four devices give 10.
    auto with = [&](quint16 count, const Words& devices) {
        Words w = head;
        w[1] = count;
        return w + devices;
    };
    QTest::newRow("four devices") << with(10, {0x0008, 0x0103, 0x0101, 0x047d}) << 24
                                  << Words{0x0008, 0x0103, 0x0101, 0x047d} << true;
    // 20 bytes less the 16 of the header leave room for two of the four devices announced.
    QTest::newRow("count past the length")
        << with(10, {0x0008, 0x0103, 0x0101, 0x047d}) << 20 << Words{0x0008, 0x0103} << false;
    QTest::newRow("count below six") << with(3, {0x0008}) << 18 << Words{} << false;
    // The 512-byte buffer bounds the list: (512 - 16) / 2 = 248 devices.
    QTest::newRow("length past the buffer")
        << with(0xffff, Words(248, 0x0101)) << 0xffff << Words(248, 0x0101) << false;
    QTest::newRow("a full buffer") << with(6 + 248, Words(248, 0x0101)) << 512 << Words(248, 0x0101) << true;
    QTest::newRow("no devices") << with(6, {}) << 16 << Words{} << true;
    QTest::newRow("not a physical configuration")
        << Words{0x8701, 7, 0, 0, 0, 0, 0, 0, 0x0101} << 18 << Words{} << false;
}

void TestIbsG4Mailbox::devices()
{
    QFETCH(Words, answer);
    QFETCH(int, length);
    QFETCH(Words, devices);
    QFETCH(bool, complete);
    const Answer a(answer, length);
    QCOMPARE(mailbox::physicalConfigurationDevices(a.buffer, ulong(length)), devices);
    QCOMPARE(mailbox::physicalConfigurationComplete(a.buffer, ulong(length)), complete);
}

QTEST_GUILESS_MAIN(TestIbsG4Mailbox)
#include "tst_ibsg4mailbox.moc"
