// The scanner head model behind the hand-run Beckhoff simulator: commands move it, the stops hold
// it, the vane switches and the shutter contact follow, the encoder word wraps, and only complete
// lines of the output log are taken.

#include "headmodel.h"

#include <QtTest>
#include <QtEndian>

using beckhoffsim::HeadModel;
using beckhoffsim::HeadSettings;

namespace {

// Packs a command into the 10-byte output image. The speed is a signed little-endian word at
// 3276.8 counts per volt, so 5 V becomes 16384; bytes 2 to 7 and 9 stay 0.
QByteArray output(double volts, bool forward, bool power, bool shutter)
{
    QByteArray b(10, '\0');
    qToLittleEndian<qint16>(qint16(volts * 3276.8), reinterpret_cast<uchar*>(b.data()));
    // Byte 8 holds bit 0 for forward, bit 1 for drive power and bit 3 for the shutter; forward
    // with power and the shutter open gives 1 + 2 + 8 = 11.
    b[8] = char((forward ? 1 : 0) | (power ? 2 : 0) | (shutter ? 8 : 0));
    return b;
}

// The contact word follows four 2-byte ADC words, hence offset 8. The size is not checked here, so
// the image must hold at least 10 bytes.
quint16 contacts(const QByteArray& in)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(in.constData()) + 8);
}

// The encoder is the last word of the 12-byte image, so a shorter image would be read past its
// end.
quint16 encoder(const QByteArray& in)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(in.constData()) + 10);
}

} // namespace

class TestBeckhoffHeadModel : public QObject {
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void contactsFollow();
    void presetAndButtons();
    void logLines_data();
    void logLines();
};

void TestBeckhoffHeadModel::moves_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("power");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("position");
    // 5 V x 2000 counts per volt second x 2 s = 20000 counts, with the default settings.
    QTest::newRow("5 V forward for 2 s") << 5.0 << true << true << 2.0 << 20000.0;
    QTest::newRow("no power, no motion") << 5.0 << true << false << 2.0 << 0.0;
    QTest::newRow("reverse holds at the drive end") << 5.0 << false << true << 2.0 << 0.0;
    QTest::newRow("held at the distant end") << 10.0 << true << true << 60.0 << 100000.0;
}

void TestBeckhoffHeadModel::moves()
{
    QFETCH(double, volts);
    QFETCH(bool, forward);
    QFETCH(bool, power);
    QFETCH(double, seconds);
    QFETCH(double, position);
    HeadModel head;
    QVERIFY(head.applyOutput(output(volts, forward, power, false)));
    head.advance(seconds);
    // The speed passes through a whole-number word. Losing one count of it for 2 s moves the head
    // by about 1.2 counts, so a tolerance of 2 absorbs the rounding.
    QVERIFY2(qAbs(head.position() - position) < 2.0, qPrintable(QString::number(head.position())));
}

void TestBeckhoffHeadModel::contactsFollow()
{
    HeadSettings s;
    s.adcVolts[0] = 5.0;
    HeadModel head(s);
    QByteArray in = head.inputImage();
    QCOMPARE(in.size(), 12);
    // 5 V divided by 20/65536 V per count is 16384.
    QCOMPARE(qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(in.constData())), qint16(16384));
    QVERIFY(contacts(in) & (1u << HeadModel::DriveEndVane));
    QVERIFY(!(contacts(in) & (1u << HeadModel::ShutterIn)));
    QCOMPARE(encoder(in), quint16(60000));

    // Off the drive end, through the wrap of the encoder word, shutter open.
    QVERIFY(head.applyOutput(output(5.0, true, true, true)));
    // 3 s at 10000 counts per second bring the head to 30000, well past the 500 counts of the
    // drive-end vane.
    head.advance(3.0);
    in = head.inputImage();
    QVERIFY(!(contacts(in) & (1u << HeadModel::DriveEndVane)));
    QVERIFY(contacts(in) & (1u << HeadModel::ShutterIn));
    // 90000 - 65536 = 24464. An exact comparison works because 5 V is a whole 16384 counts in the
    // speed word, so nothing is lost to rounding.
    QCOMPARE(encoder(in), quint16((60000 + 30000) & 0xFFFF));
    // Another 1000000 counts are asked for with only 70000 left, so the head ends at the stop,
    // inside the distant-end vane.
    head.advance(100.0);
    QVERIFY(contacts(head.inputImage()) & (1u << HeadModel::DistantEndVane));
    // One byte short of an output image.
    QVERIFY(!head.applyOutput(QByteArray(9, '\0')));
}

void TestBeckhoffHeadModel::presetAndButtons()
{
    HeadSettings s;
    s.presetCounts = 1000.0;
    s.presetWidthCounts = 100.0;
    HeadModel head(s);
    QVERIFY(!(contacts(head.inputImage()) & (1u << HeadModel::PresetSw)));
    // 1 V forward for 0.525 s: 1050 counts, on the switch.
    QVERIFY(head.applyOutput(output(1.0, true, true, false)));
    head.advance(0.525);
    QVERIFY(contacts(head.inputImage()) & (1u << HeadModel::PresetSw));
    // About 200 counts further, near 1250, so past the end of the switch at 1100.
    head.advance(0.1);
    QVERIFY(!(contacts(head.inputImage()) & (1u << HeadModel::PresetSw)));
    head.setButtons(1u << HeadModel::OnSheetBtn);
    // The head is beyond the drive-end vane and the shutter was not commanded, so main power and
    // the button are the only bits expected among the lowest 12.
    QCOMPARE(contacts(head.inputImage()) & 0x0FFF,
             (1u << HeadModel::MainPower) | (1u << HeadModel::OnSheetBtn));
    head.setButtons(0);
    QCOMPARE(contacts(head.inputImage()) & 0x0FFF, 1u << HeadModel::MainPower);
}

void TestBeckhoffHeadModel::logLines_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("image");
    QTest::newRow("last complete line")
        << QByteArray("1.000 00400000000000000000\n2.500 00200000000000000a00\n")
        << QByteArray::fromHex("00200000000000000a00");
    // The second line has no line end yet, so the line before it must be taken.
    QTest::newRow("line being written") << QByteArray("1.000 00400000000000000000\n2.500 0020000")
                                        << QByteArray::fromHex("00400000000000000000");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("not hex") << QByteArray("1.000 0040000000000000000z\n") << QByteArray();
    // Four hex digits make 2 bytes, not a 10-byte image, and there is no earlier line to fall back
    // on.
    QTest::newRow("short") << QByteArray("1.000 0040\n") << QByteArray();
}

void TestBeckhoffHeadModel::logLines()
{
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, image);
    QCOMPARE(beckhoffsim::lastLoggedOutput(log), image);
}

QTEST_GUILESS_MAIN(TestBeckhoffHeadModel)
#include "tst_beckhoffheadmodel.moc"
