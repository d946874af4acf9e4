// Raw scanner profile checks, mixing, the scanner profile limits and the profile filter.

#include "recordingcalculations.h"

#include <QtTest>

#include <cmath>

using namespace cdcontrol;

namespace {

// Builds n raw values that climb from first by step, so ramp(10, 200, 2) yields 200, 202 up to
// 218. With a nonzero step the values all differ, which keeps such a profile clear of the
// constant-value refusal and of the flat-edge detection.
TarnVArray ramp(int n, double first, double step = 1.0)
{
    TarnVArray a;
    for (int i = 0; i < n; ++i)
        a.append(first + i * step);
    return a;
}

// Copies the engine's array into a QVector, so that a whole profile can be compared in one
// QCOMPARE with a literal list of expected values.
QVector<double> toVector(const DoubleArray& a)
{
    return QVector<double>(a.cbegin(), a.cend());
}

// Starts an engine with the given number of databoxes. The log is emptied last because the tests
// compare logLines as a complete list, and a line left over from the start would fail them.
void startEngine(RecordingCalculations& e, int databoxes)
{
    e.VerboseLevel = 0;
    e.start(4, databoxes);
    e.logLines.clear();
}

} // namespace

// Qt Test calls each name_data slot first and then runs the matching slot once per row. Each test
// body creates its own engine, so rows share no history, flags or accepted profiles. The tests
// mostly follow the engine's two steps: a raw check accepts or refuses a channel's scan, then
// CalculateScannerProfileArray mixes the accepted channels, applies the limits, publishes the
// result and filters it.
class TestCdScanner : public QObject {
    Q_OBJECT

private slots:
    void rawCheck_data();
    void rawCheck();
    void secondChannelTexts();
    void identicalRawProfile();
    void edgeZeroing_data();
    void edgeZeroing();
    void mixing_data();
    void mixing();
    void blankDataboxInTheMix_data();
    void blankDataboxInTheMix();
    void scannerProfileLimits_data();
    void scannerProfileLimits();
    void acceptedProfileRunsTheChain();
    void filterParameter_data();
    void filterParameter();
    void databoxCountChangedWhileScanning();
    void settingsChangedBetweenScans();
};

// Each row feeds one scan to a fresh engine. A refused scan must leave the accepted profile at its
// initial zeros, which is why those rows expect the zero list. Some refusals log a reason, while
// an empty scan or a bad index is refused without a line.
void TestCdScanner::rawCheck_data()
{
    QTest::addColumn<QVariantList>("values");
    // Databox that receives the first value. With index 3 the seven values 1 to 7 fill databoxes 3
    // to 9, and databoxes 0 to 2 stay 0.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("validity");
    // Databox whose flag is set before the check, or -1 for none.
    QTest::addColumn<int>("flaggedDatabox");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVector<double>>("profile"); // accepted raw profile afterwards (10 databoxes)

    const QVariantList ramp10{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const QVector<double> zero(10, 0.0);
    QTest::newRow("plain") << ramp10 << 0 << false << true << -1 << true << "" << QVector<double>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    QTest::newRow("more values than databoxes") << (QVariantList(ramp10) << 99 << 98) << 0 << false << true << -1 << true << ""
                                                << QVector<double>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    QTest::newRow("from index 3") << QVariantList{1, 2, 3, 4, 5, 6, 7} << 3 << false << true << -1 << true << ""
                                  << QVector<double>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    // These three rows have nothing that could be placed: no values, an index below 0, or index 10
    // where the last databox is 9. They expect an empty log.
    QTest::newRow("empty") << QVariantList{} << 0 << false << true << -1 << false << "" << zero;
    QTest::newRow("negative index") << ramp10 << -1 << false << true << -1 << false << "" << zero;
    QTest::newRow("index beyond") << ramp10 << 10 << false << true << -1 << false << "" << zero;
    QTest::newRow("invalidated") << ramp10 << 0 << false << false << -1 << false
                                 << "*** scanner profile raw array invalidated by QCS ***" << zero;
    // One value that is not numeric refuses the whole scan, unlike the rows below, where a number
    // out of range or a NaN only blanks its own databox.
    QTest::newRow("text") << QVariantList{10, 11, "x", 13, 14, 15, 16, 17, 18, 19} << 0 << false << true << -1 << false
                          << "*** scanner profile raw array invalid data ***" << zero;
    // A magnitude of 100000 is already outside and becomes 0, the blank value, while 99999.9 in
    // the row "just inside" is kept. The sign makes no difference.
    QTest::newRow("limits blank") << QVariantList{100000, 11, 12, 13, 14, 15, 16, 17, 18, -100000} << 0 << false << true
                                  << -1 << true << "" << QVector<double>{0, 11, 12, 13, 14, 15, 16, 17, 18, 0};
    // Numeric strings too large for a double, and infinity itself, count as out of range rather
    // than as text, so the scan is still accepted with those databoxes blank.
    QTest::newRow("beyond a double blanks") << QVariantList{10, 11, "1e400", 13, 14, 15, 16, 17, "-1e400", QString("inf")}
                                            << 0 << false << true << -1 << true << ""
                                            << QVector<double>{10, 11, 0, 13, 14, 15, 16, 17, 0, 0};
    QTest::newRow("not a number blanks") << QVariantList{10, 11, 12, qQNaN(), 14, 15, 16, QString("nan"), 18, 19} << 0
                                         << false << true << -1 << true << ""
                                         << QVector<double>{10, 11, 12, 0, 14, 15, 16, 0, 18, 19};
    QTest::newRow("just inside") << QVariantList{99999.9, 11, 12, 13, 14, 15, 16, 17, 18, -99999.9} << 0 << false << true
                                 << -1 << true << "" << QVector<double>{99999.9, 11, 12, 13, 14, 15, 16, 17, 18, -99999.9};
    QTest::newRow("flagged") << ramp10 << 0 << false << true << 4 << true << ""
                             << QVector<double>{10, 11, 12, 13, 0, 15, 16, 17, 18, 19};
    // The flag of received databox 0 still decides over the value that lands in the last databox.
    QTest::newRow("reversed, flagged") << ramp10 << 0 << true << true << 0 << true << ""
                                       << QVector<double>{19, 18, 17, 16, 15, 14, 13, 12, 11, 0};
    QTest::newRow("reversed") << ramp10 << 0 << true << true << -1 << true << ""
                              << QVector<double>{19, 18, 17, 16, 15, 14, 13, 12, 11, 10};
    // With every databox blank there is nothing to take statistics from, so the message differs
    // from the one for a constant profile.
    QTest::newRow("all blank") << QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << 0 << false << true << -1 << false
                               << "*** invalid scanner profile raw array statistics data ***" << zero;
    // The zeros at both ends are blanks and do not count as a second value; the eight fives
    // between them make the profile constant.
    QTest::newRow("constant") << QVariantList{0, 5, 5, 5, 5, 5, 5, 5, 5, 0} << 0 << false << true << -1 << false
                              << "*** scanner profile raw array constant value ***" << zero;
    // Four values are refused as too narrow, whereas the seven values of the row "from index 3"
    // are enough.
    QTest::newRow("too narrow") << QVariantList{1, 2, 3, 4} << 0 << false << true << -1 << false
                                << "*** scanner profile raw array width too small ***" << zero;
}

void TestCdScanner::rawCheck()
{
    QFETCH(QVariantList, values);
    QFETCH(int, index);
    QFETCH(bool, reversed);
    QFETCH(bool, validity);
    QFETCH(int, flaggedDatabox);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QVector<double>, profile);

    RecordingCalculations e;
    startEngine(e, 10);
    e.ScannerProfileReversed = reversed;
    e.ScannerProfileValidity = validity;
    // The flag, the reversal and the validity have to be in place before the check, since they act
    // while the raw values are taken over and not later in the mix.
    if (flaggedDatabox >= 0)
        e.ScannerProfileRawFlags[flaggedDatabox] = 1;
    QCOMPARE(e.CheckScannerProfileRawArray(vArray(values), index), accepted);
    // The complete log is compared, so an accepted scan must stay silent and a refused one may
    // give no second reason.
    QCOMPARE(e.logLines, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(toVector(e.AcceptedRawProfile1), profile);
}

// Runs channel 2 through three refusals and one acceptance on the same engine. The log must hold
// exactly three lines, each naming profile #2, and channel 1 must stay untouched.
void TestCdScanner::secondChannelTexts()
{
    RecordingCalculations e;
    startEngine(e, 10);
    e.ScannerProfile2Validity = false;
    QVERIFY(!e.CheckScannerProfile2RawArray(ramp(10, 1), 0));
    // Validity is restored first, otherwise the constant profile would be refused as invalidated
    // and its own message would not be reached.
    e.ScannerProfile2Validity = true;
    QVERIFY(!e.CheckScannerProfile2RawArray(vArray({0, 5, 5, 5, 5, 5, 5, 5, 5, 0}), 0));
    QVERIFY(e.CheckScannerProfile2RawArray(ramp(10, 1), 0));
    QVERIFY(!e.CheckScannerProfile2RawArray(ramp(10, 1), 0));
    QCOMPARE(e.logLines, (QStringList{"*** scanner profile #2 raw array invalidated by QCS ***",
                                      "*** scanner profile #2 raw array constant value ***",
                                      "*** scanner profile #2 raw array identical ***"}));
    QCOMPARE(e.AcceptedRawProfile2[0], 1.0);
    QCOMPARE(e.AcceptedRawProfile1[0], 0.0);
    // The accepted scan leaves 13 statistics values for channel 2, while channel 1, never checked
    // here, still has an empty list.
    QCOMPARE(e.RawProfile2Stats.size(), 13);
    QVERIFY(e.RawProfile1Stats.isEmpty());
}

// A scan equal to the accepted one is refused as identical, and the refusal keeps the accepted
// values, so databox 9 still reads 19.
void TestCdScanner::identicalRawProfile()
{
    RecordingCalculations e;
    startEngine(e, 10);
    QVERIFY(e.CheckScannerProfileRawArray(ramp(10, 10), 0));
    QVERIFY(!e.CheckScannerProfileRawArray(ramp(10, 10), 0));
    QCOMPARE(e.logLines, QStringList{"*** scanner profile raw array identical ***"});
    QCOMPARE(e.AcceptedRawProfile1[9], 19.0);
}

// The left history holds widths, with 0 for no flat edge. The right history holds the last databox
// before the flat edge, with 19 for none, so 17 means that databoxes 18 and 19 are flat. Slot 0 is
// the newest entry.
void TestCdScanner::edgeZeroing_data()
{
    QTest::addColumn<double>("edgeLimit");
    QTest::addColumn<QList<int>>("leftHistory");
    QTest::addColumn<QList<int>>("rightHistory");
    QTest::addColumn<int>("leftZeroed");
    QTest::addColumn<int>("rightZeroed");
    QTest::addColumn<QList<int>>("newLeft");
    QTest::addColumn<QList<int>>("newRight");

    // 20 databoxes: three equal values at the left edge, two at the right one.
    QTest::newRow("off") << 0.0 << QList<int>{0, 0, 0, 0} << QList<int>{19, 19, 19, 19} << 0 << 0
                         << QList<int>{0, 0, 0, 0} << QList<int>{19, 19, 19, 19};
    // Databoxes 0 to 2 are equal, which gives a left entry of 3; databoxes 18 and 19 are equal,
    // which gives a right entry of 17.
    QTest::newRow("detected") << 0.5 << QList<int>{0, 0, 0, 0} << QList<int>{19, 19, 19, 19} << 3 << 2
                              << QList<int>{3, 0, 0, 0} << QList<int>{17, 19, 19, 19};
    // The widest remembered edge decides how much is zeroed: 5 on the left, and on the right 19 -
    // 15 = 4. The new entries are still the measured 3 and 17, not the widened values, so a wide
    // edge ages out of the history.
    QTest::newRow("wider before") << 0.5 << QList<int>{5, 0, 0, 0} << QList<int>{19, 15, 19, 19} << 5 << 4
                                  << QList<int>{3, 5, 0, 0} << QList<int>{17, 19, 15, 19};
    // The last slot is pushed out before the widest edge is looked up. Otherwise 8 databoxes on
    // the left and 19 - 12 = 7 on the right would be zeroed.
    QTest::newRow("oldest dropped") << 0.5 << QList<int>{0, 0, 0, 8} << QList<int>{19, 19, 19, 12} << 3 << 2
                                    << QList<int>{3, 0, 0, 0} << QList<int>{17, 19, 19, 19};
    // An edge that covers half of the 20 databoxes is not used for zeroing: 10 on the left, and 19
    // - 9 = 10 on the right. It still moves along in the history like any other entry.
    QTest::newRow("half ignored") << 0.5 << QList<int>{10, 0, 0, 0} << QList<int>{19, 19, 9, 19} << 3 << 2
                                  << QList<int>{3, 10, 0, 0} << QList<int>{17, 19, 19, 9};
}

void TestCdScanner::edgeZeroing()
{
    QFETCH(double, edgeLimit);
    QFETCH(QList<int>, leftHistory);
    QFETCH(QList<int>, rightHistory);
    QFETCH(int, leftZeroed);
    QFETCH(int, rightZeroed);
    QFETCH(QList<int>, newLeft);
    QFETCH(QList<int>, newRight);

    RecordingCalculations e;
    startEngine(e, 20);
    e.ScannerProfileEdgeLimit = edgeLimit;
    for (int k = 0; k < 4; ++k) {
        e.LeftEdgeHistory1[k] = leftHistory[k];
        e.RightEdgeHistory1[k] = rightHistory[k];
    }
    TarnVArray raw;
    // Databox 3 holds 36 and databox 17 holds 64, so neither joins the flat 30s or 80s beside it.
    // No raw value is 0, which means that a 0 in the accepted profile can only come from the
    // zeroing.
    for (int i = 0; i < 20; ++i)
        raw.append(i < 3 ? 30.0 : (i >= 18 ? 80.0 : 30.0 + 2 * i));
    QVERIFY(e.CheckScannerProfileRawArray(raw, 0));
    for (int i = 0; i < 20; ++i) {
        const bool zeroed = i < leftZeroed || i >= 20 - rightZeroed;
        QCOMPARE(e.AcceptedRawProfile1[i], zeroed ? 0.0 : raw[i].toDouble());
    }
    QCOMPARE(QList<int>(e.LeftEdgeHistory1.cbegin(), e.LeftEdgeHistory1.cend()), newLeft);
    QCOMPARE(QList<int>(e.RightEdgeHistory1.cbegin(), e.RightEdgeHistory1.cend()), newRight);
}

// Each row gives the share of raw #2 in the mix and the profile mode, and expects databox 0 of the
// result, where raw #1 is 10 and raw #2 is 200. Refused rows expect the 0 of a profile that was
// never filled.
void TestCdScanner::mixing_data()
{
    QTest::addColumn<double>("mixing");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("secondChecked");
    QTest::addColumn<bool>("result");
    QTest::addColumn<double>("first"); // databox 0 of the scanner profile
    QTest::addColumn<QString>("message");

    // Raw #1 is 10 + i, raw #2 is 200 + 2 i.
    QTest::newRow("all #1") << 0.0 << 0 << false << true << 10.0 << "";
    QTest::newRow("half, #2 missing") << 0.5 << 0 << false << false << 0.0 << "";
    // 0.5 * 10 + 0.5 * 200 = 105.
    QTest::newRow("half") << 0.5 << 0 << true << true << 105.0 << "";
    QTest::newRow("all #2") << 1.0 << 0 << true << true << 200.0 << "";
    // In this mode raw #1 acts as a moisture percentage taken off raw #2: 200 less 10 percent is
    // 180. The mixing share of 0 does not keep raw #2 out.
    QTest::newRow("moisture") << 0.0 << 1 << true << true << 180.0 << "";
    QTest::newRow("unknown mode") << 0.0 << 2 << true << false << 0.0 << "*** invalid scanner profile statistics data ***";
}

void TestCdScanner::mixing()
{
    QFETCH(double, mixing);
    QFETCH(int, mode);
    QFETCH(bool, secondChecked);
    QFETCH(bool, result);
    QFETCH(double, first);
    QFETCH(QString, message);

    RecordingCalculations e;
    startEngine(e, 10);
    e.ScannerProfileMixing = mixing;
    e.CdControlProfileMode = mode;
    // Leaves room for the spread of the ramps, about 42 percent for raw #1 alone, so that the
    // 2-sigma limit does not refuse a mix that is correct.
    e.ScannerProfileMax2Sigma = 100;
    QVERIFY(e.CheckScannerProfileRawArray(ramp(10, 10), 0));
    if (secondChecked)
        QVERIFY(e.CheckScannerProfile2RawArray(ramp(10, 200, 2), 0));
    QCOMPARE(e.CalculateScannerProfileArray(), result);
    QCOMPARE(e.logLines, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(e.ScannerProfileArray[0], first);
    // A mix with invalid statistics still publishes them, as 13 zeros. Only the row that expects a
    // message is checked for this.
    if (!message.isEmpty())
        QCOMPARE(RecordingCalculations::toDoubles(e.lastCall("UpdateChangesScannerProfileStats")->values),
                 QVector<double>(13, 0.0));
}

// Databox 4 holds 14 in raw #1 and 208 in raw #2. Treating a blank as a plain 0 would give 104 or
// 7 in the half mix, and the full 208 where the moisture is blank.
void TestCdScanner::blankDataboxInTheMix_data()
{
    QTest::addColumn<double>("mixing");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("flaggedChannel"); // 1 or 2: the channel whose databox 4 is flagged
    QTest::addColumn<double>("expected");    // databox 4 of the scanner profile, 0 when blank

    // Raw #1 is 10 + i, raw #2 is 200 + 2 i; the minimum is 0 so that a blank databox passes.
    QTest::newRow("half, #1 blank") << 0.5 << 0 << 1 << 0.0;
    QTest::newRow("half, #2 blank") << 0.5 << 0 << 2 << 0.0;
    QTest::newRow("moisture, moisture blank") << 0.0 << 1 << 1 << 0.0;
    QTest::newRow("moisture, weight blank") << 0.0 << 1 << 2 << 0.0;
    // A profile that does not go into the mix does not blank it.
    QTest::newRow("all #1, #2 blank") << 0.0 << 0 << 2 << 14.0;
    QTest::newRow("all #2, #1 blank") << 1.0 << 0 << 1 << 208.0;
}

// A flagged databox is blank in its own profile; mixed, it must not turn into a share of the
// other profile's value.
void TestCdScanner::blankDataboxInTheMix()
{
    QFETCH(double, mixing);
    QFETCH(int, mode);
    QFETCH(int, flaggedChannel);
    QFETCH(double, expected);

    RecordingCalculations e;
    startEngine(e, 10);
    e.ScannerProfileMixing = mixing;
    e.CdControlProfileMode = mode;
    e.ScannerProfileMax2Sigma = 1000;
    e.ScannerProfileMinimum = 0;
    (flaggedChannel == 1 ? e.ScannerProfileRawFlags : e.ScannerProfile2RawFlags)[4] = 1;
    // The flag set above takes effect in these raw checks, which store 0 in databox 4 of the
    // flagged channel; the mix then has to recognise that 0 as a blank.
    QVERIFY(e.CheckScannerProfileRawArray(ramp(10, 10), 0));
    QVERIFY(e.CheckScannerProfile2RawArray(ramp(10, 200, 2), 0));
    QVERIFY(e.CalculateScannerProfileArray());
    QCOMPARE(e.ScannerProfileArray[4], expected);
    // The neighbours must keep their values, so the blank stays confined to the flagged databox.
    QVERIFY(e.ScannerProfileArray[3] != 0.0);
    QVERIFY(e.ScannerProfileArray[5] != 0.0);
}

// The first row sits exactly on the maximum and the minimum and passes both, so only values beyond
// a limit are refused. Each later row breaks a single limit, which makes the expected message
// unambiguous. The 6.055 is twice the sample standard deviation of ten consecutive integers,
// 3.028.
void TestCdScanner::scannerProfileLimits_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("max2Sigma");
    QTest::addColumn<QString>("message");

    // Raw ramp 10 .. 19: maximum 19, minimum 10, 2-sigma 6.055 = 41.76 % of 14.5.
    QTest::newRow("maximum equal passes") << 19.0 << 10.0 << 50.0 << "";
    QTest::newRow("maximum") << 18.9 << 10.0 << 50.0 << "*** scanner profile maximum too high ***";
    QTest::newRow("minimum") << 1000.0 << 10.5 << 50.0 << "*** scanner profile minimum too low ***";
    QTest::newRow("2-sigma") << 1000.0 << 10.0 << 40.0 << "*** scanner profile 2-sigma too high ***";
}

void TestCdScanner::scannerProfileLimits()
{
    QFETCH(double, maximum);
    QFETCH(double, minimum);
    QFETCH(double, max2Sigma);
    QFETCH(QString, message);

    RecordingCalculations e;
    startEngine(e, 10);
    e.ScannerProfileMaximum = maximum;
    e.ScannerProfileMinimum = minimum;
    e.ScannerProfileMax2Sigma = max2Sigma;
    // The raw check knows nothing of these limits and accepts the ramp in every row; they are
    // applied only to the mixed profile.
    QVERIFY(e.CheckScannerProfileRawArray(ramp(10, 10), 0));
    QCOMPARE(e.CalculateScannerProfileArray(), message.isEmpty());
    QCOMPARE(e.logLines, message.isEmpty() ? QStringList() : QStringList{message});
    if (message.isEmpty()) {
        // The same mixed profile again is identical.
        e.AcceptedRawProfile1[0] = 10.0;
        // The calculation is called again without a new raw check, so the refusal comes from
        // comparing mixed profiles. It is a separate test from the raw one and has its own
        // message.
        QVERIFY(!e.CalculateScannerProfileArray());
        QCOMPARE(e.logLines, QStringList{"*** scanner profile identical ***"});
    }
}

// Pins the complete order of the update hooks after one accepted profile. A hook that is added,
// dropped or moved in the engine changes this list.
void TestCdScanner::acceptedProfileRunsTheChain()
{
    RecordingCalculations e;
    startEngine(e, 10);
    e.ScannerProfileMax2Sigma = 100;
    e.CdControlTargetProfileArray[2] = 1.5;
    QVERIFY(e.CheckScannerProfileRawArray(ramp(10, 10), 0));
    QVERIFY(e.CalculateScannerProfileArray());
    QCOMPARE(e.hookSequence(),
             (QStringList{"UpdateChangesScannerProfileStats", "UpdateChangesScannerProfileArray",
                          "UpdateChangesMachineTransportDelay", "UpdateChangesMachineFlowRatioLcHc",
                          "UpdateChangesScannerProfileAdjusted", "UpdateChangesScannerProfileHistory",
                          "UpdateChangesFilteredProfileArray"}));
    const QVector<double> adjusted = RecordingCalculations::toDoubles(e.lastCall("UpdateChangesScannerProfileAdjusted")->values);
    // The adjusted profile is the scanner profile minus the target: 12 - 1.5 = 10.5 in databox 2,
    // and an unchanged 13 in databox 3, where no target was set.
    QCOMPARE(adjusted[2], 12 - 1.5);
    QCOMPARE(adjusted[3], 13.0);
    // The first filtered profile is the profile itself.
    QCOMPARE(toVector(e.FilteredProfileArray), toVector(e.ScannerProfileArray));
}

// A parameter above 0 and up to 1 selects the exponential filter; the larger accepted values, 4
// and 6, are even and select the moving average, which also needs a sufficient filter depth.
void TestCdScanner::filterParameter_data()
{
    QTest::addColumn<double>("parameter");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("filtered");

    QTest::newRow("exponential") << 0.3 << 4 << true;
    QTest::newRow("exponential 1") << 1.0 << 4 << true;
    QTest::newRow("moving average") << 4.0 << 4 << true;
    QTest::newRow("depth from adaption") << 6.0 << 9 << true;
    QTest::newRow("zero") << 0.0 << 4 << false;
    QTest::newRow("negative") << -0.5 << 4 << false;
    // Depth 5 matches the parameter just as 4 matches 4 in the accepted row, so what is refused
    // here is the odd number.
    QTest::newRow("odd") << 5.0 << 5 << false;
    QTest::newRow("fraction above 1") << 1.5 << 4 << false;
    // 102 is even, so it is the length that is refused and not the parity.
    QTest::newRow("too long") << 102.0 << 4 << false;
    // NaN makes every ordered comparison false, so a range test that only looks for values too
    // small or too large would let it through.
    QTest::newRow("NaN") << qQNaN() << 4 << false;
    QTest::newRow("depth 1") << 4.0 << 1 << false;
}

void TestCdScanner::filterParameter()
{
    QFETCH(double, parameter);
    QFETCH(int, depth);
    QFETCH(bool, filtered);

    RecordingCalculations e;
    startEngine(e, 10);
    e.ScannerProfileMax2Sigma = 100;
    e.FilteredProfileParameter = parameter;
    e.FilterDepth = depth;
    QVERIFY(e.CheckScannerProfileRawArray(ramp(10, 10), 0));
    // A false result does not always mean that the profile was refused. When only the filter
    // fails, the call returns false although the new scanner profile has already been stored.
    QCOMPARE(e.CalculateScannerProfileArray(), filtered);
    QCOMPARE(e.callCount("UpdateChangesFilteredProfileArray"), filtered ? 1 : 0);
    QCOMPARE(e.logLines, filtered ? QStringList() : QStringList{"*** scanner profile filter failure ***"});
    // The scanner profile itself was taken either way.
    QCOMPARE(e.ScannerProfileArray[9], 19.0);
}

// The scanner's databox count changes while the engine runs: nothing measured on the old shape
// (an accepted raw profile, a flat edge, the filter's history) reaches a profile of the new one.
void TestCdScanner::databoxCountChangedWhileScanning()
{
    RecordingCalculations e;
    startEngine(e, 16);
    e.ScannerProfileMax2Sigma = 100;
    e.ScannerProfileMixing = 0.5;
    e.ScannerProfileEdgeLimit = 0.5;
    e.FilteredProfileParameter = 4.0;
    // Flat over the first four and the last four databoxes: both edges zeroed and remembered.
    TarnVArray wide;
    // The clamp gives 39 in databoxes 0 to 3 and 66 in databoxes 12 to 15, with steps of 3
    // between. The left entry is therefore 4, and the right entry is 11, the last databox before
    // the flat part.
    for (int i = 0; i < 16; ++i)
        wide.append(30.0 + 3 * std::clamp(i, 3, 12));
    QVERIFY(e.CheckScannerProfileRawArray(wide, 0));
    QVERIFY(e.CheckScannerProfile2RawArray(ramp(16, 200, 2), 0));
    QCOMPARE(e.LeftEdgeHistory1[0], 4);
    QCOMPARE(e.RightEdgeHistory1[0], 11);
    QVERIFY(e.CalculateScannerProfileArray());
    // A second scan puts another profile into the filter's history and moves the edge entries one
    // slot back, where they would still count on the next check.
    QVERIFY(e.CheckScannerProfileRawArray(ramp(16, 40), 0));
    QVERIFY(e.CalculateScannerProfileArray());

    e.NbrDataboxes = 10;
    // The new count takes effect through this call, which has to drop everything kept at the old
    // width. A left entry of 4 that survived would blank databoxes 0 to 3 of the new profile,
    // since 4 is less than half of 10.
    e.AllocateArrays();
    e.logLines.clear();
    e.clearCalls();
    // Profile #2 of the new shape has not come yet: the mix has nothing of it to take.
    const TarnVArray raw1 = ramp(10, 10);
    QVERIFY(e.CheckScannerProfileRawArray(raw1, 0));
    // No flat edge of the old shape blanks databoxes of the new one.
    QCOMPARE(toVector(e.AcceptedRawProfile1), (QVector<double>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // With a share of 0.5 the mix needs both channels, so it must refuse here and not fall back on
    // the 16 values of the old profile #2.
    QVERIFY(!e.CalculateScannerProfileArray());
    QCOMPARE(e.callCount("UpdateChangesScannerProfileArray"), 0);
    QCOMPARE(e.callCount("UpdateChangesFilteredProfileArray"), 0);

    QVERIFY(e.CheckScannerProfile2RawArray(ramp(10, 200, 2), 0));
    // Profile #1 is not sent again: the refused calculation left it accepted, and the arrival of
    // profile #2 completes the pair.
    QVERIFY(e.CalculateScannerProfileArray());
    QVector<double> expected;
    // Runs from 105 in databox 0 to 118.5 in databox 9, in steps of 1.5.
    for (int i = 0; i < 10; ++i)
        expected.append(0.5 * (10 + i) + 0.5 * (200 + 2 * i));
    QCOMPARE(publishedDoubles(e, "UpdateChangesScannerProfileArray"), expected);
    // The filter starts afresh on the new width: its first output is the profile itself.
    QCOMPARE(publishedDoubles(e, "UpdateChangesFilteredProfileArray"), expected);
    const QVector<double> stats = publishedDoubles(e, "UpdateChangesScannerProfileStats");
    // The profile's values lie between 105 and 118.5, so 1 and 10 fit its first and last databox
    // counted from one, not its values. On a list that is too short value() returns 0, which fails
    // the comparison without an index error.
    QCOMPARE(stats.value(0), 1.0);
    QCOMPARE(stats.value(1), 10.0);
}

// Settings changed by the operator between two scans act on the next scan and only on it.
void TestCdScanner::settingsChangedBetweenScans()
{
    RecordingCalculations e;
    startEngine(e, 10);
    e.ScannerProfileMax2Sigma = 100;
    e.FilteredProfileParameter = 1.0; // the filtered profile is the newest profile
    const TarnVArray raw = ramp(10, 10);
    QVERIFY(e.CheckScannerProfileRawArray(raw, 0));
    QVERIFY(e.CalculateScannerProfileArray());

    // The same scan again, now read reversed: a new profile, not an identical one.
    e.ScannerProfileReversed = true;
    // The same raw values pass because they are compared with the accepted profile after the
    // reversal: 19 down to 10 against 10 up to 19.
    QVERIFY(e.CheckScannerProfileRawArray(raw, 0));
    QVERIFY(e.CalculateScannerProfileArray());
    QCOMPARE(publishedDoubles(e, "UpdateChangesScannerProfileArray"),
             (QVector<double>{19, 18, 17, 16, 15, 14, 13, 12, 11, 10}));

    // Invalidated by the scanner system: the scan is refused, what was accepted stays.
    e.ScannerProfileValidity = false;
    e.logLines.clear();
    QVERIFY(!e.CheckScannerProfileRawArray(ramp(10, 50), 0));
    QCOMPARE(e.logLines, QStringList{"*** scanner profile raw array invalidated by QCS ***"});
    QCOMPARE(toVector(e.AcceptedRawProfile1), (QVector<double>{19, 18, 17, 16, 15, 14, 13, 12, 11, 10}));
    // Validity stays false until it is set back, and every later check in this test would be
    // refused.
    e.ScannerProfileValidity = true;

    // Limits tightened below the profile held: the next scan is judged by them, the published
    // profile and its filter output stay as they were.
    e.ScannerProfileMaximum = 25;
    e.clearCalls();
    e.logLines.clear();
    // Still read reversed, so the accepted profile runs from 29 down to 20. The raw check passes
    // it, and the maximum of 25 stops it only in the calculation.
    QVERIFY(e.CheckScannerProfileRawArray(ramp(10, 20), 0));
    QVERIFY(!e.CalculateScannerProfileArray());
    QCOMPARE(e.logLines, QStringList{"*** scanner profile maximum too high ***"});
    QCOMPARE(e.callCount("UpdateChangesScannerProfileArray"), 0);
    QCOMPARE(e.callCount("UpdateChangesFilteredProfileArray"), 0);
    QCOMPARE(toVector(e.ScannerProfileArray), (QVector<double>{19, 18, 17, 16, 15, 14, 13, 12, 11, 10}));
    QCOMPARE(toVector(e.FilteredProfileArray), toVector(e.ScannerProfileArray));
    e.ScannerProfileMaximum = 1000;
    // Raising the limit is enough, with no new scan. The refused profile was still the accepted
    // raw one and was not remembered as published, so it does not count as identical now.
    QVERIFY(e.CalculateScannerProfileArray());
    QCOMPARE(publishedDoubles(e, "UpdateChangesScannerProfileArray"),
             (QVector<double>{29, 28, 27, 26, 25, 24, 23, 22, 21, 20}));

    // Switched to the moving average between scans: it starts from the profiles it has seen.
    e.FilteredProfileParameter = 4.0;
    e.FilterDepth = 4;
    QVERIFY(e.CheckScannerProfileRawArray(ramp(10, 40), 0));
    QVERIFY(e.CalculateScannerProfileArray());
    const QVector<double> filtered = publishedDoubles(e, "UpdateChangesFilteredProfileArray");
    QCOMPARE(filtered.size(), 10);
    // The profiles seen so far lie between 10 and 49, so an average over them must too. No databox
    // held 10 in every scan, which is why the lower bound is strict. The exact weights are left
    // open.
    for (double v : filtered)
        QVERIFY(std::isfinite(v) && v > 10 && v <= 49);
}

// Supplies a main function without a GUI application, so the tests run without a display. The moc
// include below is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCdScanner)
#include "tst_cdscanner.moc"
