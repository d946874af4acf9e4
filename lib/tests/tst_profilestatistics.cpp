/*
 * Checks the free-standing profile calculations and the reel accumulation of ProfileStatistics
 * against figures worked out by hand. The static overloads are called directly on profiles built
 * with da(), and their return value, out-arguments or result array are compared. The reel tests
 * feed scans built with va() into calculate2DStatistics, let signal spies record what is emitted,
 * and read the last emission back by position through general() and lastOf(). A reel closes when a
 * scan arrives beyond the maximum, on initialize2DStatistics or on destruction, and is published
 * only if it holds at least the minimum number of scans. Spies therefore have to be attached
 * before the step whose emission they are to catch.
 */
#include "algo/profilestatistics.h"

#include <QSignalSpy>
#include <QTime>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace tarl;

namespace {

// Builds the plain number array that the static calculations take. It appends one by one, so the
// size equals the number of values listed, zeros and NaN included.
DoubleVArray da(std::initializer_list<double> xs)
{
    DoubleVArray a;
    for (double x : xs)
        a.append(x);
    return a;
}

// Builds a scan as calculate2DStatistics takes it: each value wrapped as a double in a QVariant,
// unlike the bare doubles of da().
TarnVArray va(std::initializer_list<double> xs)
{
    TarnVArray a;
    for (double x : xs)
        a.append(QVariant(x));
    return a;
}

// Element i of argument `arg` of the last emission of a four-array signal.
double lastOf(const QSignalSpy& spy, int arg, int i)
{
    // The arguments are maximum, average, minimum and 2-sigma, in that order, with one element per
    // zone or per scan. The spy must hold at least one emission and i must lie inside the array,
    // as last() and at() have no fallback.
    return spy.last().at(arg).value<DoubleVArray>().at(i);
}

// Reads one figure of the general set, which travels as a single array. Position 0 is the reel
// number, 1 the scan count, 2 the mean of the second argument of calculate2DStatistics, 3 to 6 the
// CD maximum, mean, minimum and 2-sigma, 7 to 10 the same for MD, 11 to 14 the same for TOT, and
// 15 the residual. The tests below index by these numbers, so a change of the layout breaks them
// all at once.
QVariant general(const QSignalSpy& spy, int i)
{
    return spy.last().at(0).value<TarnVArray>().at(i);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// the slot with the same name and the ending _data. The tests share no members: each one creates
// its own object and spies, so a slot can be run alone.
class TestProfileStatistics : public QObject {
    Q_OBJECT
private slots:
    // Stands first because the names have to resolve before a test of this class has created a
    // ProfileStatistics object. Lookup by name gives 0 for a name that was not registered, which
    // would differ from the id of the type. All the spellings must lead to one id, since a signal
    // argument is matched by the way its type is written.
    void metaTypeKnownBeforeFirstObject()
    {
        for (const char* name : {"QVarLengthArray<double,256>", "tarl::DoubleVArray", "DoubleVArray"})
            QCOMPARE(QMetaType::type(name), qMetaTypeId<DoubleVArray>());
    }

    // The expected 2-sigma is twice the sample deviation, with n - 1 as divisor. A value counts
    // only if it is finite and not about zero, and the returned count tells how many did.
    void singleProfile_data()
    {
        QTest::addColumn<DoubleVArray>("profile");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("twoSigma");
        // Mean 20, deviations -10, 0 and 10, squares summing to 200; 200 / 2 = 100, its root is
        // 10, doubled 20.
        QTest::newRow("plain") << da({10, 20, 30}) << 3 << 30.0 << 20.0 << 10.0 << 20.0;
        // Only 10 and 30 count, as 1e-7 is treated as zero too. With it the count would be 3 and
        // the minimum 1e-7. The squares sum to 200 over a divisor of 1.
        QTest::newRow("zeros left out")
            << da({0, 10, 0, 30, 1e-7}) << 2 << 30.0 << 20.0 << 10.0 << 2 * std::sqrt(200.0);
        // The divisor n - 1 would be 0 here, so 2-sigma has to come out as 0 instead of NaN. A
        // negative value is valid: being left out depends on the distance from zero, not on the
        // sign.
        QTest::newRow("one value has no sigma") << da({0, -4}) << 1 << -4.0 << -4.0 << -4.0 << 0.0;
        // With a count of 0 the maximum and minimum come back as -1e6 and 1e6, so the maximum lies
        // below the minimum. A caller has to look at the count before using them.
        QTest::newRow("nothing valid keeps start values") << da({0, 0}) << 0 << -1e6 << 0.0 << 1e6 << 0.0;
        QTest::newRow("empty") << DoubleVArray() << 0 << -1e6 << 0.0 << 1e6 << 0.0;
        // A minimum that merely started at 1e6 and went down would stay at 1e6 here and never
        // become 2e6. The next row does the same for a maximum starting at -1e6. Mean 3e6, both
        // deviations 1e6, squares 2e12 over a divisor of 1.
        QTest::newRow("all above the start values")
            << da({2e6, 4e6}) << 2 << 4e6 << 3e6 << 2e6 << 2 * std::sqrt(2e12);
        QTest::newRow("all below the start values")
            << da({-3e6, -5e6}) << 2 << -3e6 << -4e6 << -5e6 << 2 * std::sqrt(2e12);
        // Deviations are -1.5, -0.5, 0.5 and 1.5 with squares summing to 5, over 3. Squares of the
        // values themselves are near 1e18, where neighbouring doubles are 128 apart, so a sum of
        // squares minus the squared mean would lose the 5 entirely.
        QTest::newRow("spread under a large offset")
            << da({1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4}) << 4 << 1e9 + 4 << 1e9 + 2.5 << 1e9 + 1
            << 2 * std::sqrt(5.0 / 3);
        // Values further apart than a double reaches, or whose squares pass it.
        QTest::newRow("squares beyond a double")
            << da({-1e200, 1e200}) << 2 << 1e200 << 0.0 << -1e200 << 2 * std::sqrt(2.0) * 1e200;
        // The two outer values are 3e308 apart, more than a double holds, although the mean, 6 / 8
        // = 0.75, and the 2-sigma, about 1.6e308, both fit. Even the plain difference of two
        // values must not be formed unscaled.
        QTest::newRow("distance beyond a double") << da({-1.5e308, 1.5e308, 1, 1, 1, 1, 1, 1}) << 8 << 1.5e308
                                                  << 0.75 << -1.5e308 << 1.5e308 * (2 * std::sqrt(2.0 / 7));
        QTest::newRow("NaN and infinities skipped")
            << da({qQNaN(), 10, qInf(), 30, -qInf()}) << 2 << 30.0 << 20.0 << 10.0 << 2 * std::sqrt(200.0);
    }
    void singleProfile()
    {
        QFETCH(DoubleVArray, profile);
        QFETCH(int, count);
        QFETCH(double, maximum);
        QFETCH(double, average);
        QFETCH(double, minimum);
        QFETCH(double, twoSigma);
        // No row expects 1 in any of the four, so an output the function forgot to write shows up
        // as a mismatch.
        double mx = 1, av = 1, mn = 1, ts = 1;
        QCOMPARE(ProfileStatistics::CalculateProfileStatistics(profile, mx, av, mn, ts), count);
        QCOMPARE(mx, maximum);
        QCOMPARE(av, average);
        QCOMPARE(mn, minimum);
        // qFuzzyCompare works relative to the smaller operand and fails when one side is exactly 0
        // and the other only nearly so. Adding 1 to both makes the rows with an expected 0
        // comparable; on the huge rows the 1 vanishes in rounding.
        QVERIFY(qFuzzyCompare(1 + ts, 1 + twoSigma));
    }

    // Zones count from 1 and the range includes both ends. A last of 0 or below counts back from
    // the end: 0 is the final zone, -1 the one before it. Mode 0 only clamps, mode 1 drops zero
    // edges and constant edges, mode 2 drops zero edges only, and a larger mode up to 100 is a
    // percentage around the mean. A failure on a profile with zones sets both ends to 0.
    void edges_data()
    {
        QTest::addColumn<DoubleVArray>("profile");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("expectedFirst");
        QTest::addColumn<int>("expectedLast");
        // After the zeros are gone, 5 and 7 remain at the ends. They are single values that
        // differ, so mode 1 takes neither for a constant edge.
        QTest::newRow("zero edges") << da({0, 0, 5, 6, 7, 0}) << 1 << 1 << 0 << true << 3 << 5;
        // The run of three 4s and the pair of 9s go completely, leaving 5 and 6 in zones 4 and 5.
        QTest::newRow("constant edges") << da({4, 4, 4, 5, 6, 9, 9}) << 1 << 1 << 7 << true << 4 << 5;
        // Neither 4 has an equal neighbour, but the two ends equal each other, and that alone
        // makes mode 1 drop both.
        QTest::newRow("equal ends step in by one") << da({4, 5, 6, 4}) << 1 << 1 << 4 << true << 2 << 3;
        QTest::newRow("mode 2 keeps constant edges") << da({4, 4, 5, 9, 9}) << 2 << 1 << 5 << true << 1 << 5;
        QTest::newRow("mode 0 only clamps") << da({0, 1, 0}) << 0 << -5 << 99 << true << 1 << 3;
        QTest::newRow("last counts from the end") << da({1, 2, 3, 4}) << 0 << 1 << -1 << true << 1 << 3;
        // Counting back from the end or stepping by one on these arguments would overflow an int
        // unless they are clamped first.
        QTest::newRow("limits of int clamp to the ends")
            << da({1, 2, 3, 4}) << 0 << std::numeric_limits<int>::min() << std::numeric_limits<int>::max()
            << true << 1 << 4;
        QTest::newRow("all zero") << da({0, 0, 0}) << 1 << 1 << 0 << false << 0 << 0;
        QTest::newRow("all constant") << da({3, 3, 3}) << 1 << 1 << 3 << false << 0 << 0;
        // The mean is 71 / 6 = 11.83, so 50 percent allows 5.92 to 17.75. Zone 1 with 1 and zone 6
        // with 30 fall outside and are cut.
        QTest::newRow("outliers cut by percentage")
            << da({1, 10, 10, 10, 10, 30}) << 50 << 1 << 0 << true << 2 << 5;
        // With a mean of -11.83 the product of mean and percentage is negative too, which swaps
        // the lower and upper limit unless the magnitude is used. The same zones have to remain as
        // in the positive row.
        QTest::newRow("outliers cut by percentage below zero")
            << da({-1, -10, -10, -10, -10, -30}) << 50 << 1 << 0 << true << 2 << 5;
        // The mean of the five finite values is 10.04, allowing 5.02 to 15.06. From the front, 5
        // and the NaN are cut and 5.2 stops the search; from the back, infinity and 30 are cut and
        // 5.1 stops it. The 4.9 in between is below the limit but stays, because only the ends
        // move.
        QTest::newRow("outliers cut past a zone with no number")
            << da({5, qQNaN(), 5.2, 4.9, 5.1, 30, qInf()}) << 50 << 1 << 0 << true << 3 << 5;
        // The mean is 3e307 and the upper limit 6e307, which cuts the 1e308. Multiplying the mean
        // by 100 before dividing by 100 would pass the largest double and cut nothing.
        QTest::newRow("percentage of a mean near the largest double")
            << da({1.1e307, 1.2e307, 1.3e307, 1.4e307, 1e308}) << 100 << 1 << 0 << true << 1 << 4;
        // Applied as a percentage, 101 around the mean of 13.67 would give an upper limit of 27.47
        // and cut the 30. The row expects all three zones, which shows that the value is not used.
        QTest::newRow("percentage above 100 ignored") << da({1, 10, 30}) << 101 << 1 << 0 << true << 1 << 3;
        // A single valid zone is both constant edges at once.
        QTest::newRow("single zone, constant edges") << da({5}) << 1 << 1 << 0 << false << 0 << 0;
        // Zero-edge mode keeps the one valid zone, where mode 1 in the row above ends with
        // nothing.
        QTest::newRow("single zone, zero edges") << da({5}) << 2 << 1 << 0 << true << 1 << 1;
        QTest::newRow("single zone not valid") << da({0}) << 1 << 1 << 0 << false << 0 << 0;
        QTest::newRow("single zone no number") << da({qQNaN()}) << 2 << 1 << 0 << false << 0 << 0;
        // The range is already a single zone before any trimming, and that zone must still be
        // tested for validity rather than accepted because first equals last.
        QTest::newRow("first and last meet on a zone not valid") << da({4, 0, 6}) << 2 << 2 << 2 << false << 0 << 0;
        QTest::newRow("first and last meet on a valid zone") << da({0, 5, 0}) << 2 << 2 << 2 << true << 2 << 2;
        QTest::newRow("mode 0 keeps a single zone as it is") << da({0}) << 0 << 1 << 0 << true << 1 << 1;
    }
    void edges()
    {
        QFETCH(DoubleVArray, profile);
        QFETCH(int, mode);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, ok);
        QFETCH(int, expectedFirst);
        QFETCH(int, expectedLast);
        // This overload takes the mode last, whereas the ones that fill a result array take it
        // before first and last. Here first and last are both input and output, so the compares
        // below read what the call wrote into them.
        QCOMPARE(ProfileStatistics::CalculateProfileStatistics(profile, first, last, mode), ok);
        QCOMPARE(first, expectedFirst);
        QCOMPARE(last, expectedLast);
    }

    // An empty profile returns false before it touches the arguments, unlike a profile with zones
    // but no valid range, which sets both to 0.
    void edgesOfEmptyProfileLeaveArguments()
    {
        int first = 3, last = 4;
        QVERIFY(!ProfileStatistics::CalculateProfileStatistics(DoubleVArray(), first, last, 1));
        QCOMPARE(first, 3);
        QCOMPARE(last, 4);
    }

    // Follows one result array over two calls. The array is output and memory at once: the second
    // call reads the Time and Interval left by the first, so a caller has to pass the same array
    // again to get intervals.
    void profileResult()
    {
        DoubleVArray result; // resized to 13 on first use
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(da({10, 20, 30}), result, 0, 1, 3));
        QCOMPARE(result.size(), 13);
        QCOMPARE(result[ProfileStatistics::First], 1.0);
        QCOMPARE(result[ProfileStatistics::Last], 3.0);
        QCOMPARE(result[ProfileStatistics::Maximum], 30.0);
        QCOMPARE(result[ProfileStatistics::Mean], 20.0);
        QCOMPARE(result[ProfileStatistics::Minimum], 10.0);
        QCOMPARE(result[ProfileStatistics::Range], 20.0);
        QCOMPARE(result[ProfileStatistics::TwoSigma], 20.0);
        // Without a reference the percentages are taken of the mean: range 20 over mean 20, and
        // 2-sigma 20 over mean 20.
        QCOMPARE(result[ProfileStatistics::RangePercent], 100.0);
        QCOMPARE(result[ProfileStatistics::TwoSigmaPercent], 100.0);
        QCOMPARE(result[ProfileStatistics::Interval], 0.0); // first profile
        const double t0 = result[ProfileStatistics::Time];
        // Time holds milliseconds since the epoch as a real. Five seconds leave room for a slow
        // machine.
        QVERIFY(std::fabs(t0 - QDateTime::currentMSecsSinceEpoch()) < 5000);

        // Zeros inside the range count; the interval is measured from the previous call.
        result[ProfileStatistics::Time] -= 2500; // as if the previous profile came 2.5 s ago
        // Mode 0 with zones 2 to 4 takes 3, 0 and 1.23456. The zero stays in, so the minimum is 0
        // and the divisor 3; left out, the mean would be 2.117.
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(da({0, 3, 0, 1.23456, 0}), result, 0, 2, 4));
        QCOMPARE(result[ProfileStatistics::Minimum], 0.0);
        QCOMPARE(result[ProfileStatistics::Mean], 1.412); // 4.23456 / 3 rounded to 3 decimals
        // Interval is in seconds while Time is in milliseconds: the 2500 taken off becomes at
        // least 2.5. The upper bound again allows 5 s for the run itself.
        QVERIFY(result[ProfileStatistics::Interval] >= 2.5 && result[ProfileStatistics::Interval] < 7.5);
        QCOMPARE(result[ProfileStatistics::PreviousInterval], 0.0);
        // The stamp found in the array is moved to PreviousTime before the new one is written, so
        // it is the shifted value that turns up here.
        QCOMPARE(result[ProfileStatistics::PreviousTime], t0 - 2500);
    }

    // The wall clock set back between two profiles: the previous stamp lies after the new one.
    void profileResultAfterTheClockWasSetBack()
    {
        DoubleVArray result;
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(da({10, 20, 30}), result, 0, 1, 3));
        // Interval and Time are written by hand to imitate an earlier history, since the array is
        // the only place the calculation gets it from.
        result[ProfileStatistics::Interval] = 20.0; // the profile before came 20 s earlier
        result[ProfileStatistics::Time] += 3600000.0;  // stamped an hour ahead of the clock now
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(da({10, 20, 30}), result, 0, 1, 3));
        // The raw difference would be about -3600 s. It is held at 0, the old Interval still moves
        // to PreviousInterval, and PreviousTime takes the new stamp, so it never lies after Time.
        QCOMPARE(result[ProfileStatistics::Interval], 0.0);
        QCOMPARE(result[ProfileStatistics::PreviousInterval], 20.0);
        QCOMPARE(result[ProfileStatistics::PreviousTime], result[ProfileStatistics::Time]);
        QVERIFY(std::fabs(result[ProfileStatistics::Time] - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }

    void profileResultSkipsNonFinite()
    {
        DoubleVArray result;
        QVERIFY(
            ProfileStatistics::CalculateProfileStatistics(da({10, qQNaN(), 30, qInf()}), result, 0, 1, 4));
        QCOMPARE(result[ProfileStatistics::Maximum], 30.0);
        QCOMPARE(result[ProfileStatistics::Mean], 20.0);
        QCOMPARE(result[ProfileStatistics::Minimum], 10.0);
        // Only zones 2 and 3 are in the range; with zone 1 included the minimum would be 2e6. Both
        // values lie far above 1e6, so the minimum must come from the data. Deviations are -1 and
        // 1, the squares sum to 2 over a divisor of 1.
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(da({2e6, 1e9 + 1, 1e9 + 3}), result, 0, 2, 3));
        QCOMPARE(result[ProfileStatistics::Minimum], 1e9 + 1);
        QCOMPARE(result[ProfileStatistics::TwoSigma], 2.828); // 2·sqrt(2), not lost to the offset
        // No finite value is a failure. The loop below expects every element to be 0, the time
        // fields included, so nothing of the call before survives.
        QVERIFY(!ProfileStatistics::CalculateProfileStatistics(da({qQNaN(), qInf()}), result, 0, 1, 2));
        for (double x : result)
            QCOMPARE(x, 0.0);
    }

    // A profile without a range clears the result, also with a reference: the statistics of the
    // profile before must not stand as this one's.
    void profileResultFailsAndClears_data()
    {
        QTest::addColumn<DoubleVArray>("profile");
        QTest::addColumn<bool>("withReference");
        QTest::newRow("nothing valid") << da({0, 0}) << false;
        QTest::newRow("nothing valid, reference") << da({0, 0}) << true;
        QTest::newRow("empty") << DoubleVArray() << false;
        QTest::newRow("empty, reference") << DoubleVArray() << true;
    }
    void profileResultFailsAndClears()
    {
        QFETCH(DoubleVArray, profile);
        QFETCH(bool, withReference);
        DoubleVArray result = da({1, 2, 3}); // wrong size: replaced
        // Fills the array with real statistics first; on an array of zeros the clearing could not
        // be told from doing nothing.
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(da({5, 6}), result, 0, 1, 2));
        // The reference stands between the result and the mode, so the two overloads differ by one
        // argument. Mode 1 with 1 and 0 asks for the whole profile with its edges trimmed.
        const bool ok = withReference
                            ? ProfileStatistics::CalculateProfileStatistics(profile, result, 40.0, 1, 1, 0)
                            : ProfileStatistics::CalculateProfileStatistics(profile, result, 1, 1, 0);
        QVERIFY(!ok);
        QCOMPARE(result.size(), 13);
        for (double x : result)
            QCOMPARE(x, 0.0);
    }

    // One result array is reused profile after profile: a profile whose percentages have no
    // basis (mean about 0, no reference) must not show the ones of the profile before it.
    void profileResultPercentagesOfZeroMean_data()
    {
        QTest::addColumn<DoubleVArray>("before");
        QTest::addColumn<DoubleVArray>("profile");
        QTest::addColumn<double>("reference");
        QTest::addColumn<double>("range");
        QTest::addColumn<double>("rangePercent");
        QTest::addColumn<double>("twoSigmaPercent");
        QTest::newRow("mean 0 after a set with a mean")
            << da({10, 20, 30, 40}) << da({-10, 10, -10, 10}) << 0.0 << 20.0 << 0.0 << 0.0;
        // A reference of 1e-9 counts as none, just as a value that close to zero is not valid.
        // Dividing by it would give percentages in the billions of percent.
        QTest::newRow("mean 0, reference not valid")
            << da({10, 20, 30, 40}) << da({-1, 1}) << 1e-9 << 2.0 << 0.0 << 0.0;
        // Range 2 over reference 4 is 50 percent. The 2-sigma is 2.828 after rounding, and 2.828 /
        // 4 gives 70.7; the unrounded 2.82843 would give 70.711.
        QTest::newRow("mean 0, reference given")
            << da({10, 20, 30, 40}) << da({-1, 1}) << 4.0 << 2.0 << 50.0 << 70.7; // of the 2-sigma as rounded, 2.828
        QTest::newRow("mean after mean 0")
            << da({-1, 1}) << da({10, 20, 30}) << 0.0 << 20.0 << 100.0 << 100.0;
    }

    void profileResultPercentagesOfZeroMean()
    {
        QFETCH(DoubleVArray, before);
        QFETCH(DoubleVArray, profile);
        QFETCH(double, reference);
        QFETCH(double, range);
        QFETCH(double, rangePercent);
        QFETCH(double, twoSigmaPercent);
        DoubleVArray result;
        // The first call leaves percentages in the array, and the second must overwrite them even
        // where it has no basis to compute new ones.
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(before, result, 0.0, 0, 1, 0));
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(profile, result, reference, 0, 1, 0));
        QCOMPARE(result[ProfileStatistics::Range], range);
        QCOMPARE(result[ProfileStatistics::RangePercent], rangePercent);
        QCOMPARE(result[ProfileStatistics::TwoSigmaPercent], twoSigmaPercent);
    }

    void profileResultAgainstReference()
    {
        DoubleVArray result;
        QVERIFY(!ProfileStatistics::CalculateProfileStatistics(DoubleVArray(), result, 40.0, 0, 1, 0));
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(da({10, 20, 30}), result, 40.0, 0, 1, 3));
        // Range and 2-sigma are both 20, and 20 / 40 is 50 percent; the mean of 20 would give 100.
        QCOMPARE(result[ProfileStatistics::RangePercent], 50.0);
        QCOMPARE(result[ProfileStatistics::TwoSigmaPercent], 50.0);
        QVERIFY(ProfileStatistics::CalculateProfileStatistics(da({10, 20, 30}), result, 0.0, 0, 1, 3));
        QCOMPARE(result[ProfileStatistics::RangePercent], 100.0); // reference 0: mean kept
    }

    // Two zones, room for three scans, reel 7. The values are small enough to trace each figure by
    // hand, and the later tests rely on the same rules with harder input.
    void reelStatisticsByHand()
    {
        ProfileStatistics s(2, 3, 7);
        QSignalSpy general2d(&s, &ProfileStatistics::UpdateScanGeneral2DStatistics);
        QSignalSpy cd(&s, &ProfileStatistics::UpdateScanCdProfile2DStatistics);
        QSignalSpy md(&s, &ProfileStatistics::UpdateScanMdProfile2DStatistics);

        s.calculate2DStatistics(va({1, 3}), 50);
        s.calculate2DStatistics(va({3, 7}), 100);
        QCOMPARE(general2d.count(), 2);

        QCOMPARE(general(general2d, 0), QVariant(qlonglong(7)));
        // QVariant equality converts between number types, so the compare above would also pass
        // for a double. The type itself is checked to pin the reel number as a 64-bit integer.
        QCOMPARE(general(general2d, 0).userType(), int(QMetaType::LongLong));
        QCOMPARE(general(general2d, 1).toDouble(), 2.0);
        // (50 + 100) / 2.
        QCOMPARE(general(general2d, 2).toDouble(), 75.0);
        // CD: zone averages 2 and 5.
        QCOMPARE(general(general2d, 3).toDouble(), 5.0);
        QCOMPARE(general(general2d, 4).toDouble(), 3.5);
        QCOMPARE(general(general2d, 5).toDouble(), 2.0);
        // The zone averages 2 and 5 lie 1.5 from their mean of 3.5; the squares sum to 4.5 over a
        // divisor of 1. The general set is rounded to two decimals, so 4.2426 is published as
        // 4.24.
        QCOMPARE(general(general2d, 6).toDouble(), 4.24); // 2·sqrt(4.5)
        // MD: scan means 2 and 5, the third scan not yet taken.
        QCOMPARE(general(general2d, 7).toDouble(), 5.0);
        // (2 + 5) / 2. Were the empty slot of the third scan averaged in, this would be 2.33.
        QCOMPARE(general(general2d, 8).toDouble(), 3.5);
        QCOMPARE(general(general2d, 9).toDouble(), 2.0);
        QCOMPARE(general(general2d, 10).toDouble(), 4.24);
        // TOT over 1, 3, 3, 7.
        QCOMPARE(general(general2d, 11).toDouble(), 7.0);
        QCOMPARE(general(general2d, 12).toDouble(), 3.5);
        QCOMPARE(general(general2d, 13).toDouble(), 1.0);
        // Deviations from 3.5 are -2.5, -0.5, -0.5 and 3.5, squares 6.25 + 0.25 + 0.25 + 12.25 =
        // 19, over 3. All single values enter here, not the averages per zone or scan.
        QCOMPARE(general(general2d, 14).toDouble(), 5.03); // 2·sqrt(19/3)
        // Residual: 76/3·3/4 − 18/2 − 18/2 = 1.
        QCOMPARE(general(general2d, 15).toDouble(), 1.0);

        // Zone 0 received 1 and then 3, so its running average went 1, 2. The maximum follows that
        // average as well and is 2, not 3.
        QCOMPARE(lastOf(cd, 0, 0), 2.0);
        QCOMPARE(lastOf(cd, 1, 1), 5.0);
        QCOMPARE(lastOf(cd, 2, 0), 1.0); // minimum follows the running average: 1, then 2
        // Zone 1 received 3 and 7: deviations of 2 around 5, squares summing to 8 over 1. The
        // sigma uses the values, not the running averages, and the arrays carry it unrounded.
        QVERIFY(qFuzzyCompare(lastOf(cd, 3, 1), 2 * std::sqrt(8.0)));
        QCOMPARE(lastOf(md, 1, 0), 2.0);
        QCOMPARE(lastOf(md, 1, 1), 5.0);
        QCOMPARE(lastOf(md, 1, 2), 0.0);
        // In the MD arrays the element is the scan, and its maximum is the largest value of that
        // scan, here 7 out of 3 and 7.
        QCOMPARE(lastOf(md, 0, 1), 7.0);
    }

    // Values beyond the start values of maximum and minimum, a large common offset, and values
    // that are no number, across a reel.
    // The reel of reelStatisticsByHand scaled by 1e200: squares pass a double, the spreads do not.
    void reelOfValuesWhoseSquaresPassADouble()
    {
        ProfileStatistics s(2, 3, 7);
        QSignalSpy general2d(&s, &ProfileStatistics::UpdateScanGeneral2DStatistics);
        s.calculate2DStatistics(va({1e200, 3e200}), 50);
        s.calculate2DStatistics(va({3e200, 7e200}), 100);
        QVERIFY(qFuzzyCompare(general(general2d, 6).toDouble(), 2 * std::sqrt(4.5) * 1e200));
        QVERIFY(qFuzzyCompare(general(general2d, 10).toDouble(), 2 * std::sqrt(4.5) * 1e200));
        QVERIFY(qFuzzyCompare(general(general2d, 14).toDouble(), 2 * std::sqrt(19.0 / 3) * 1e200));
        // The residual is the root of the combined squares, which is why it scales with the
        // values: 1 becomes 1e200, while its square, 1e400, does not fit a double.
        QVERIFY(qFuzzyCompare(general(general2d, 15).toDouble(), 1e200));
    }

    // The valid values are 1, 2, 3 and 4 above 1e9, spread so that each zone misses one scan. A
    // skipped value must reduce the count of its own zone and of the total, without spoiling the
    // running figures.
    void reelOfLargeAndNonFiniteValues()
    {
        ProfileStatistics s(2, 4, 1);
        QSignalSpy general2d(&s, &ProfileStatistics::UpdateScanGeneral2DStatistics);
        QSignalSpy cd(&s, &ProfileStatistics::UpdateScanCdProfile2DStatistics);
        s.calculate2DStatistics(va({1e9 + 1, 1e9 + 2}), qQNaN());
        s.calculate2DStatistics(va({1e9 + 3, qQNaN()}), 50);
        s.calculate2DStatistics(va({qInf(), 1e9 + 4}), 100);
        QCOMPARE(general(general2d, 11).toDouble(), 1e9 + 4); // TOT maximum
        QCOMPARE(general(general2d, 12).toDouble(), 1e9 + 2.5);
        QCOMPARE(general(general2d, 13).toDouble(), 1e9 + 1); // TOT minimum, not 1e6
        QCOMPARE(general(general2d, 14).toDouble(), 2.58);    // 2·sqrt(5/3)
        QCOMPARE(general(general2d, 2).toDouble(), 75.0);     // the NaN share left out
        QCOMPARE(lastOf(cd, 2, 0), 1e9 + 1);                  // zone minimum follows its average
        // Zone 0 has the averages 1e9 + 1 and then 1e9 + 2; the infinity of the third scan changes
        // nothing.
        QCOMPARE(lastOf(cd, 0, 0), 1e9 + 2);
        QCOMPARE(lastOf(cd, 1, 1), 1e9 + 3);
        QCOMPARE(lastOf(cd, 2, 1), 1e9 + 2);
        QVERIFY(qFuzzyCompare(lastOf(cd, 3, 0), 2 * std::sqrt(2.0)));
        for (const QVariant& v : general2d.last().at(0).value<TarnVArray>())
            QVERIFY(std::isfinite(v.toDouble()));
    }

    // Zones are numbered from 0 here. A missing value does not pull the average down, but a zone
    // seen in less than a quarter of the scans is published as 0 in maximum, average, minimum and
    // 2-sigma.
    void sparseZones()
    {
        ProfileStatistics s(7, 10, 1);
        QSignalSpy cd(&s, &ProfileStatistics::UpdateScanCdProfile2DStatistics);
        // Zone 5 is missing in the first scan; zone 6 is seen in one scan of five.
        s.calculate2DStatistics(va({1, 1, 1, 1, 1, 0, 4}));
        s.calculate2DStatistics(va({1, 1, 1, 1, 1, 10, 0}));
        s.calculate2DStatistics(va({1, 1, 1, 1, 1, 10, 0}));
        QCOMPARE(lastOf(cd, 1, 5), 10.0); // 2 of 3 scans
        QCOMPARE(lastOf(cd, 1, 6), 4.0);  // 1 of 3 is not below a quarter
        s.calculate2DStatistics(va({1, 1, 1, 1, 1, 10, 0}));
        // The profile is one value short, which counts as missing for zone 6. That zone now has 1
        // of 5 scans, 20 percent, and falls below the quarter, so its earlier 4 disappears.
        s.calculate2DStatistics(va({1, 1, 1, 1, 1, 10}));
        QCOMPARE(lastOf(cd, 0, 6), 0.0);
        QCOMPARE(lastOf(cd, 1, 6), 0.0);
        QCOMPARE(lastOf(cd, 2, 6), 0.0);
        QCOMPARE(lastOf(cd, 3, 5), 0.0); // four equal values
    }

    // The reel is not closed by the scan that fills it but by the one after, which then becomes
    // the first scan of the next reel.
    void reelEndsAtMaximum()
    {
        ProfileStatistics s(3, 10, 7);
        s.setProfileCountMax(3);
        s.setProfileCountMin(2);
        QSignalSpy reelGeneral(&s, &ProfileStatistics::UpdateReelGeneral2DStatistics);
        QSignalSpy reelCd(&s, &ProfileStatistics::UpdateReelCdProfile2DStatistics);
        QSignalSpy reelMd(&s, &ProfileStatistics::UpdateReelMdProfile2DStatistics);
        // reelNumber is both a getter and a signal, and so are profileCountMax and
        // profileCountMin. qOverload picks the one with an argument, the signal.
        QSignalSpy reel(&s, qOverload<quint64>(&ProfileStatistics::reelNumber));
        for (int i = 0; i < 3; ++i)
            s.calculate2DStatistics(va({1, 2, 3}));
        QCOMPARE(reelGeneral.count(), 0);
        QCOMPARE(s.profileCount(), 3);

        // The fourth scan finds three taken, closes reel 7 with a count of 3 and is itself counted
        // for reel 8, hence the profile count of 1 below.
        s.calculate2DStatistics(va({1, 2, 3}));
        QCOMPARE(reelGeneral.count(), 1);
        QCOMPARE(reelCd.count(), 1);
        QCOMPARE(reelMd.count(), 1);
        QCOMPARE(general(reelGeneral, 0), QVariant(qlonglong(7)));
        QCOMPARE(general(reelGeneral, 1).toDouble(), 3.0);
        QCOMPARE(s.profileCount(), 1);
        QCOMPARE(s.reelNumber(), quint64(8)); // explicit numbers count up per finished reel
        QCOMPARE(reel.count(), 1);
        QCOMPARE(reel.last().at(0).toULongLong(), quint64(8));
    }

    // Also supplies the rows of closingReelCountsOnLikeTheNext, so both ways of closing a reel are
    // held to the same counting.
    void reelCountedOn_data()
    {
        QTest::addColumn<qint64>("reel");
        QTest::addColumn<quint64>("next");
        // This is 9007199254740991. One step further, 2^53 and 2^53 + 1 become the same real, and
        // two reels could no longer be told apart.
        const qint64 last = (qint64(1) << 53) - 1; // the last whole number a real holds apart
        QTest::newRow("an ordinary reel") << qint64(41) << quint64(42);
        QTest::newRow("next to the last") << last - 1 << quint64(last);
        QTest::newRow("the last counts from 1 again") << last << quint64(1);
        QTest::newRow("beyond what a real holds") << (qint64(1) << 60) << quint64(1);
    }

    void reelCountedOn()
    {
        QFETCH(qint64, reel);
        QFETCH(quint64, next);
        ProfileStatistics s(3, 10, reel);
        // One scan is then enough for the reel to be published and for the number to count on.
        s.setProfileCountMin(1);
        QSignalSpy reelGeneral(&s, &ProfileStatistics::UpdateReelGeneral2DStatistics);
        QSignalSpy number(&s, qOverload<quint64>(&ProfileStatistics::reelNumber));
        s.calculate2DStatistics(va({1, 2, 3}));
        // Zeros keep both sizes and give no explicit number for the next reel; what is left is
        // closing the reel that runs.
        s.initialize2DStatistics(0, 0, 0);
        QCOMPARE(reelGeneral.count(), 1);
        QCOMPARE(s.reelNumber(), next);
        QCOMPARE(number.last().at(0).toULongLong(), next);
        // The closed reel carries the number it was started with. That is next - 1, except after
        // the return to 1, where next - 1 would be 0.
        QCOMPARE(quint64(general(reelGeneral, 0).toLongLong()),
                 quint64(next == 1 ? quint64(reel) : next - 1));
    }

    // The number is held unsigned so one column serves both routes. A negative reel wraps on the
    // way in, and the cast back to qint64 in the test restores it: -7 stays -7.
    void reelNumberOutsideItsRange_data()
    {
        QTest::addColumn<quint64>("given");
        QTest::addColumn<bool>("viaSetter");
        QTest::newRow("a negative reel starting the next") << quint64(qint64(-7)) << false;
        QTest::newRow("the smallest reel starting the next")
            << quint64(std::numeric_limits<qint64>::min()) << false;
        QTest::newRow("a number set beyond a signed reel") << ((quint64(1) << 63) + 5) << true;
        QTest::newRow("the largest number set") << std::numeric_limits<quint64>::max() << true;
        // The rows carry the number as a real: these would be published as other reels.
        QTest::newRow("the largest signed reel starting the next")
            << quint64(std::numeric_limits<qint64>::max()) << false;
        QTest::newRow("the largest signed reel set") << quint64(std::numeric_limits<qint64>::max()) << true;
        // 2^53 + 1 is the first whole number a double cannot hold; it would be published as 2^53.
        QTest::newRow("a reel a real rounds starting the next") << ((quint64(1) << 53) + 1) << false;
        QTest::newRow("a reel a real rounds set") << ((quint64(1) << 53) + 1) << true;
    }

    // Such a number is none: the explicit number in force goes on counting.
    void reelNumberOutsideItsRange()
    {
        QFETCH(quint64, given);
        QFETCH(bool, viaSetter);
        ProfileStatistics s(3, 10, 41);
        s.setProfileCountMin(1);
        QSignalSpy reelGeneral(&s, &ProfileStatistics::UpdateReelGeneral2DStatistics);
        QSignalSpy scanGeneral(&s, &ProfileStatistics::UpdateScanGeneral2DStatistics);
        QSignalSpy number(&s, qOverload<quint64>(&ProfileStatistics::reelNumber));
        // The setter has to reject the number at once, without a signal. On the other route the
        // number is handed over only when the next reel is started, further down.
        if (viaSetter) {
            s.setReelNumber(given);
            QCOMPARE(number.count(), 0);
            QCOMPARE(s.reelNumber(), quint64(41));
        }
        s.calculate2DStatistics(va({1, 2, 3}));
        QCOMPARE(general(scanGeneral, 0).toLongLong(), qlonglong(41));
        // After the setter a 0 is passed, so the rejected number must not come back here. Without
        // the setter, the number itself is the argument and must count as none. Both routes close
        // reel 41 and go on with 42.
        s.initialize2DStatistics(0, 0, viaSetter ? 0 : qint64(given));
        QCOMPARE(reelGeneral.count(), 1);
        QCOMPARE(general(reelGeneral, 0).toLongLong(), qlonglong(41));
        QCOMPARE(s.reelNumber(), quint64(42));
        QCOMPARE(number.last().at(0).toULongLong(), quint64(42));
        s.calculate2DStatistics(va({1, 2, 3}));
        QCOMPARE(general(scanGeneral, 0).toLongLong(), qlonglong(42));
    }

    // Three scans are below the minimum of five. Closing such a reel drops the scans, and since
    // nothing was published under 42, the number stays for the next reel.
    void shortReelEmitsNothingAndKeepsNumber()
    {
        ProfileStatistics s(3, 10, 42);
        s.setProfileCountMax(10);
        s.setProfileCountMin(5);
        QSignalSpy reelGeneral(&s, &ProfileStatistics::UpdateReelGeneral2DStatistics);
        for (int i = 0; i < 3; ++i)
            s.calculate2DStatistics(va({1, 2, 3}));
        s.initialize2DStatistics(0, 0, 0);
        QCOMPARE(reelGeneral.count(), 0);
        QCOMPARE(s.reelNumber(), quint64(42));
        QCOMPARE(s.profileCount(), 0);
    }

    void newSizes()
    {
        ProfileStatistics s(2, 4, 1);
        s.setProfileCountMin(1);
        s.calculate2DStatistics(va({1, 2}));
        QSignalSpy reelCd(&s, &ProfileStatistics::UpdateReelCdProfile2DStatistics);
        QSignalSpy scanCd(&s, &ProfileStatistics::UpdateScanCdProfile2DStatistics);
        QSignalSpy scanMd(&s, &ProfileStatistics::UpdateScanMdProfile2DStatistics);
        s.initialize2DStatistics(3, 0); // new zone count, MD size kept
        QCOMPARE(reelCd.count(), 1);
        // The finished reel must be emitted before the arrays take their new size, otherwise its
        // two zones would arrive as three.
        QCOMPARE(reelCd.last().at(1).value<DoubleVArray>().size(), 2); // the finished reel's zones
        s.calculate2DStatistics(va({1, 2, 3}));
        QCOMPARE(scanCd.last().at(1).value<DoubleVArray>().size(), 3);
        QCOMPARE(scanMd.last().at(1).value<DoubleVArray>().size(), 4);

        s.initialize2DStatistics(-5, -1, 0); // negative sizes keep the current ones
        s.calculate2DStatistics(va({4, 5, 6}));
        QCOMPARE(scanCd.last().at(1).value<DoubleVArray>().size(), 3);
        QCOMPARE(scanMd.last().at(1).value<DoubleVArray>().size(), 4);
        // The new reel starts from nothing: zone 2 shows 6 and not 4.5, the average with the 3 of
        // the reel before.
        QCOMPARE(lastOf(scanCd, 1, 2), 6.0);
    }

    // With no reel given, the number is the hour times 100 plus the minute, so 14:05 gives 1405.
    // The clock is read on both sides of the constructor because the minute may change in between.
    void reelNumberFromTimeOfDay()
    {
        const QTime before = QTime::currentTime();
        ProfileStatistics s(3, 5);
        const QTime after = QTime::currentTime();
        const quint64 r = s.reelNumber();
        QVERIFY(r == quint64(before.hour() * 100 + before.minute()) ||
                r == quint64(after.hour() * 100 + after.minute()));
    }

    void countLimits()
    {
        ProfileStatistics s(3, 4, 1);
        QCOMPARE(s.profileCountMax(), 4); // taken from the MD size
        QSignalSpy maxSpy(&s, qOverload<int>(&ProfileStatistics::profileCountMax));
        QSignalSpy minSpy(&s, qOverload<int>(&ProfileStatistics::profileCountMin));
        // The maximum cannot exceed the MD size, so 99 becomes 4, which is the value already in
        // force.
        s.setProfileCountMax(99);
        QCOMPARE(s.profileCountMax(), 4);
        QCOMPARE(maxSpy.count(), 0); // unchanged: no signal
        s.setProfileCountMax(2);
        QCOMPARE(maxSpy.count(), 1);
        s.setProfileCountMin(9);
        // The 9 is limited by the maximum now in force, 2, and not by the MD size of 4.
        QCOMPARE(s.profileCountMin(), 2);
        s.setProfileCountMin(-3);
        // The lower limit is 1, so a reel without a single scan can never reach the minimum.
        QCOMPARE(s.profileCountMin(), 1);
        QCOMPARE(minSpy.count(), 2);
    }

    // The minimum stays within the maximum also when the maximum moves below it, by a setting or
    // by fewer MD scans: otherwise every reel ended before it reached the minimum and none was
    // ever emitted.
    void countMinFollowsALoweredMax_data()
    {
        QTest::addColumn<bool>("bySetting");
        QTest::newRow("maximum set lower") << true;
        QTest::newRow("fewer MD scans") << false;
    }
    void countMinFollowsALoweredMax()
    {
        QFETCH(bool, bySetting);
        ProfileStatistics s(2, 10, 7);
        s.setProfileCountMin(8);
        QSignalSpy minSpy(&s, qOverload<int>(&ProfileStatistics::profileCountMin));
        QSignalSpy reels(&s, &ProfileStatistics::UpdateReelGeneral2DStatistics);
        if (bySetting)
            s.setProfileCountMax(4);
        else
            s.initialize2DStatistics(0, 4, 0);
        QCOMPARE(s.profileCountMax(), 4);
        QCOMPARE(s.profileCountMin(), 4);
        QCOMPARE(minSpy.count(), 1);
        QCOMPARE(minSpy.last().at(0).toInt(), 4);
        // Drops whatever the change of sizes may have emitted, so that the count below covers the
        // nine scans alone.
        reels.clear();
        for (int i = 0; i < 9; ++i)
            s.calculate2DStatistics(TarnVArray{1.0, 2.0}, 100);
        // Scan 5 closes the first reel and scan 9 the second; scan 9 itself is still running in a
        // third.
        QCOMPARE(reels.count(), 2); // the reels of scans 1-4 and 5-8
        QCOMPARE(reels.last().at(0).value<TarnVArray>().at(1).toDouble(), 4.0);
    }

    void setReelNumber()
    {
        ProfileStatistics s(3, 4, 5);
        QSignalSpy reel(&s, qOverload<quint64>(&ProfileStatistics::reelNumber));
        s.setReelNumber(5);
        QCOMPARE(reel.count(), 0);
        s.setReelNumber(12);
        QCOMPARE(reel.count(), 1);
        QCOMPARE(s.reelNumber(), quint64(12));
        // Clearing the kept number emits once more although the number shown is still 12, so a
        // receiver cannot take each signal for a change.
        s.setReelNumber(0); // kept number cleared, the shown one stays
        QCOMPARE(reel.count(), 2);
        QCOMPARE(reel.last().at(0).toULongLong(), quint64(12));
    }

    void profileShorterThanZonesAndNoValues()
    {
        ProfileStatistics s(4, 3, 1);
        QSignalSpy general2d(&s, &ProfileStatistics::UpdateScanGeneral2DStatistics);
        // A scan without values is still a scan and is published. The averages then have a count
        // of 0, which must not turn into NaN.
        s.calculate2DStatistics(TarnVArray());
        QCOMPARE(general2d.count(), 1);
        for (const QVariant& v : general2d.last().at(0).value<TarnVArray>())
            QVERIFY(!std::isnan(v.toDouble()));
        // One value for four zones: the three others stay without data, and the total mean of 2
        // comes from the only value there is.
        s.calculate2DStatistics(va({2}));
        QCOMPARE(general(general2d, 12).toDouble(), 2.0);
    }

    // A default object has no zones. A scan is then neither counted nor published, until sizes are
    // given.
    void notInitialisedDoesNothing()
    {
        ProfileStatistics s;
        QSignalSpy general2d(&s, &ProfileStatistics::UpdateScanGeneral2DStatistics);
        s.calculate2DStatistics(va({1, 2}));
        QCOMPARE(general2d.count(), 0);
        QCOMPARE(s.profileCount(), 0);
    }

    // Destroying the object publishes the general set and the next reel number but not the CD
    // arrays. The signals leave from the destructor of ProfileStatistics, while the connections
    // still stand; the spies keep their own copies and can be read afterwards.
    void destructorClosesReel()
    {
        auto s = std::make_unique<ProfileStatistics>(2, 5, 30);
        s->setProfileCountMin(2);
        s->calculate2DStatistics(va({1, 2}));
        s->calculate2DStatistics(va({1, 2}));
        QSignalSpy reelGeneral(s.get(), &ProfileStatistics::UpdateReelGeneral2DStatistics);
        QSignalSpy reelCd(s.get(), &ProfileStatistics::UpdateReelCdProfile2DStatistics);
        quint64 lastReel = 0;
        connect(s.get(), qOverload<quint64>(&ProfileStatistics::reelNumber), this,
                [&lastReel](quint64 r) { lastReel = r; });
        s.reset();
        QCOMPARE(reelGeneral.count(), 1);
        QCOMPARE(reelCd.count(), 0);
        QCOMPARE(lastReel, quint64(31));
    }

    // The number the last reel of a run hands on is stored and given to the next run: it counts
    // on as a reel ended while running does, and never repeats the reel just closed.
    void closingReelCountsOnLikeTheNext_data() { reelCountedOn_data(); }
    void closingReelCountsOnLikeTheNext()
    {
        QFETCH(qint64, reel);
        QFETCH(quint64, next);
        auto s = std::make_unique<ProfileStatistics>(3, 10, reel);
        s->setProfileCountMin(1);
        s->calculate2DStatistics(va({1, 2, 3}));
        QSignalSpy reelGeneral(s.get(), &ProfileStatistics::UpdateReelGeneral2DStatistics);
        QSignalSpy number(s.get(), qOverload<quint64>(&ProfileStatistics::reelNumber));
        s.reset();
        QCOMPARE(reelGeneral.count(), 1);
        // The next number is announced exactly once on closing, so a receiver that stores the last
        // one it saw ends up with the right one.
        QCOMPARE(number.count(), 1);
        const quint64 handedOn = number.last().at(0).toULongLong();
        QCOMPARE(handedOn, next);
        QVERIFY(handedOn != quint64(general(reelGeneral, 0).toLongLong()));

        // The next run, started on the stored number, shows it and counts on from it.
        ProfileStatistics again(3, 10, qint64(handedOn));
        again.setProfileCountMin(1);
        QSignalSpy scanGeneral(&again, &ProfileStatistics::UpdateScanGeneral2DStatistics);
        again.calculate2DStatistics(va({1, 2, 3}));
        // The first scan of the second object is published under the number handed on. An extra
        // step at start would leave a gap in the numbering.
        QCOMPARE(quint64(general(scanGeneral, 0).toLongLong()), handedOn);
    }

    // One object over several reels, as a running plug-in uses it: NaN gaps and a NaN share, all
    // values equal, the zone count changed mid-reel down to one zone, a profile longer than the
    // zones, the maximum lowered while a reel runs, a real at its largest, then a scan without
    // one valid value. Every reel is closed once with its own number and scan count, and every
    // published figure is a finite number.
    void reelsOverChangingShapesAndEdgeValues()
    {
        constexpr double kMax = std::numeric_limits<double>::max();
        auto s = std::make_unique<ProfileStatistics>(3, 4, 5);
        s->setProfileCountMax(3);
        s->setProfileCountMin(2);
        QSignalSpy scanGeneral(s.get(), &ProfileStatistics::UpdateScanGeneral2DStatistics);
        QSignalSpy reelGeneral(s.get(), &ProfileStatistics::UpdateReelGeneral2DStatistics);
        QSignalSpy scanCd(s.get(), &ProfileStatistics::UpdateScanCdProfile2DStatistics);
        QSignalSpy reels(s.get(), qOverload<quint64>(&ProfileStatistics::reelNumber));
        // Goes through all recorded emissions, not just the last, so a figure that was not finite
        // at an intermediate scan is found too.
        const auto allFinite = [](const QSignalSpy& spy) {
            for (const QList<QVariant>& emission : spy) {
                for (const QVariant& v : emission.at(0).value<TarnVArray>()) {
                    if (!std::isfinite(v.toDouble()))
                        return false;
                }
            }
            return true;
        };

        s->calculate2DStatistics(va({qQNaN(), 2, 2}), 100);
        s->calculate2DStatistics(va({2, 2, 2}), qQNaN());
        QCOMPARE(general(scanGeneral, 1).toDouble(), 2.0);
        QCOMPARE(general(scanGeneral, 2).toDouble(), 100.0); // the NaN share left out
        // These positions are the maximum, mean and minimum of CD and of TOT. The NaN in the first
        // zone must not show in them.
        for (int i : {3, 4, 5, 11, 12, 13})
            QCOMPARE(general(scanGeneral, i).toDouble(), 2.0);
        for (int i : {6, 10, 14, 15})
            QCOMPARE(general(scanGeneral, i).toDouble(), 0.0); // all equal: no spread

        // Two scans reach the minimum of 2, so reel 5 is published before the zone count drops to
        // one.
        s->initialize2DStatistics(1, 0, 0); // one zone from now on
        QCOMPARE(reelGeneral.count(), 1);
        QCOMPARE(general(reelGeneral, 0), QVariant(qlonglong(5)));
        QCOMPARE(general(reelGeneral, 1).toDouble(), 2.0);
        QCOMPARE(reels.last().at(0).toULongLong(), quint64(6));

        s->calculate2DStatistics(va({7}), 50);
        s->calculate2DStatistics(va({7, 99}), 50); // beyond the zones: not counted
        QCOMPARE(general(scanGeneral, 0), QVariant(qlonglong(6)));
        QCOMPARE(general(scanGeneral, 1).toDouble(), 2.0);
        // With the 99 counted, the mean would be 37.67 and the maximum 99.
        QCOMPARE(general(scanGeneral, 12).toDouble(), 7.0);
        QCOMPARE(general(scanGeneral, 11).toDouble(), 7.0);
        QCOMPARE(scanCd.last().at(1).value<DoubleVArray>().size(), 1);
        QCOMPARE(lastOf(scanCd, 1, 0), 7.0);

        s->setProfileCountMax(1); // lowered below the scans taken: the minimum follows
        QCOMPARE(s->profileCountMin(), 1);
        // The reel of two scans is already beyond the new maximum, so by this scan it is closed
        // with its real count of 2. The largest double then starts reel 7 alone; any sum, or a
        // multiplication by 100 for rounding, would turn it into infinity.
        s->calculate2DStatistics(va({kMax}), 50);
        QCOMPARE(reelGeneral.count(), 2);
        QCOMPARE(general(reelGeneral, 0), QVariant(qlonglong(6)));
        QCOMPARE(general(reelGeneral, 1).toDouble(), 2.0);
        QCOMPARE(general(scanGeneral, 0), QVariant(qlonglong(7)));
        QCOMPARE(general(scanGeneral, 1).toDouble(), 1.0);
        for (int i : {3, 4, 5, 7, 8, 9, 11, 12, 13})
            QCOMPARE(general(scanGeneral, i).toDouble(), kMax);

        s->initialize2DStatistics(2, 2, 0);
        QCOMPARE(reelGeneral.count(), 3);
        QCOMPARE(general(reelGeneral, 0), QVariant(qlonglong(7)));
        // Both values are so near zero that they count as missing, the smallest positive double as
        // well as 1e-7. The scan itself is counted.
        s->calculate2DStatistics(va({std::numeric_limits<double>::denorm_min(), 1e-7}), 50);
        QCOMPARE(reelGeneral.count(), 3); // the first scan of reel 8
        QCOMPARE(general(scanGeneral, 0), QVariant(qlonglong(8)));
        QCOMPARE(general(scanGeneral, 3).toDouble(), -1000000.0); // nothing valid: start values
        QCOMPARE(general(scanGeneral, 5).toDouble(), 1000000.0);
        QCOMPARE(general(scanGeneral, 12).toDouble(), 0.0);
        QCOMPARE(lastOf(scanCd, 1, 0), 0.0);
        QCOMPARE(lastOf(scanCd, 1, 1), 0.0);

        // The minimum is still 1, so reel 8 is published on destruction although it never had a
        // valid value, and 9 is handed on.
        s.reset();
        QCOMPARE(reelGeneral.count(), 4);
        QCOMPARE(general(reelGeneral, 0), QVariant(qlonglong(8)));
        QCOMPARE(reels.last().at(0).toULongLong(), quint64(9));
        QVERIFY(allFinite(scanGeneral));
        QVERIFY(allFinite(reelGeneral));
    }

    // With a queued connection the arguments are copied at the time of the emit and delivered
    // later by the event loop. Zone 0 averages 4 after the first scan and (4 + 8) / 2 = 6 after
    // the second; if the deliveries shared the live array, both would read 6.
    void queuedSignalsCarrySnapshots()
    {
        ProfileStatistics s(2, 3, 1);
        QList<DoubleVArray> received;
        connect(
            &s, &ProfileStatistics::UpdateScanCdProfile2DStatistics, this,
            [&received](DoubleVArray, DoubleVArray average, DoubleVArray, DoubleVArray) {
                received.append(average);
            },
            Qt::QueuedConnection);
        s.calculate2DStatistics(va({4, 6}));
        s.calculate2DStatistics(va({8, 6})); // changes the averages before the first delivery
        QCOMPARE(received.size(), 0);
        // Runs the event loop until both deliveries have arrived. The long limit only matters on
        // failure.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 30000);
        QCOMPARE(received[0][0], 4.0);
        QCOMPARE(received[1][0], 6.0);
    }
};

// Creates an application object without a GUI, whose event loop the queued deliveries need. The
// moc output is included after it because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestProfileStatistics)
#include "tst_profilestatistics.moc"
