#include "algo/profilefilter.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace tarl;

namespace {

DoubleVArray da(std::initializer_list<double> xs)
{
    DoubleVArray a;
    for (double x : xs)
        a.append(x);
    return a;
}

QList<double> listOf(const DoubleVArray& a)
{
    return QList<double>(a.begin(), a.end());
}

} // namespace

class TestProfileFilter : public QObject {
    Q_OBJECT
private slots:
    void newFilter()
    {
        ProfileFilter f;
        QCOMPARE(f.filterWidth(), 1);
        QCOMPARE(f.filterDepth(), 1);
    }

    void valueSequence_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("start"); // the filtered value the caller holds
        QTest::addColumn<QList<double>>("inputs");
        QTest::addColumn<QList<double>>("outputs");
        QTest::newRow("exponential 0.5") << 0.5 << 0.0 << QList<double>{10, 20} << QList<double>{10, 15};
        QTest::newRow("exponential 1 follows input")
            << 1.0 << 0.0 << QList<double>{3, 8, -2} << QList<double>{3, 8, -2};
        // The start value fills two entries of a new filter, so it counts twice until the
        // history is full; from the third value on it is the plain mean of the last three.
        QTest::newRow("moving average 3") << 3.0 << 0.0 << QList<double>{3, 6, 9, 12} << QList<double>{3, 4, 6, 9};
        QTest::newRow("factor 2.5 rounds to 3")
            << 2.5 << 0.0 << QList<double>{3, 6, 9, 12} << QList<double>{3, 4, 6, 9};
        // A mean never passes the largest double, even where a sum of the values would.
        QTest::newRow("moving average near the largest double")
            << 3.0 << 0.0 << QList<double>{1e308, 1e308, -1.7e308} << QList<double>{1e308, 1e308, 1e307};
        QTest::newRow("moving average 2") << 2.0 << 0.0 << QList<double>{2, 4, 6, 10} << QList<double>{2, 3, 5, 8};
        // A new filter counts one past value: the one the caller's filtered value stands for.
        // Read as 0 once it left the history, it kept the average 4 above the mean for good.
        QTest::newRow("moving average 3 from a value held")
            << 3.0 << 6.0 << QList<double>{3, 9, 12, 15} << QList<double>{4.5, 6, 8, 12};
        QTest::newRow("moving average 2 from a value held, steady")
            << 2.0 << 10.0 << QList<double>{10, 10, 10} << QList<double>{10, 10, 10};
    }
    void valueSequence()
    {
        QFETCH(double, factor);
        QFETCH(double, start);
        QFETCH(QList<double>, inputs);
        QFETCH(QList<double>, outputs);
        ProfileFilter f;
        double filtered = start;
        for (int i = 0; i < inputs.size(); ++i) {
            QVERIFY(f.calculateFilteredValue(inputs[i], filtered, factor));
            QCOMPARE(filtered, outputs[i]);
        }
    }

    void valueRefused_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("1.2 rounds to 1") << 1.2;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -3.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    }
    void valueRefused()
    {
        QFETCH(double, factor);
        ProfileFilter f;
        double filtered = 4.0;
        QVERIFY(!f.calculateFilteredValue(9.0, filtered, factor));
        QCOMPARE(filtered, 4.0);
        QCOMPARE(f.filterDepth(), 1);
    }

    void fillFilter()
    {
        ProfileFilter f;
        f.fillFilter(5, 4);
        QCOMPARE(f.filterDepth(), 4);
        double filtered = 5;
        QVERIFY(f.calculateFilteredValue(9, filtered, 4));
        QCOMPARE(filtered, 6.0);
        // The oldest 5 leaves next: 6 + (1 - 5)/4.
        QVERIFY(f.calculateFilteredValue(1, filtered, 4));
        QCOMPARE(filtered, 5.0);
    }

    void fillFilterWithNothingToHold_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("count");
        QTest::newRow("negative count") << 5.0 << -2;
        // No measurement: held, it would make the next filtered value NaN.
        QTest::newRow("NaN") << qQNaN() << 4;
        QTest::newRow("infinity") << -qInf() << 4;
    }
    void fillFilterWithNothingToHold()
    {
        QFETCH(double, value);
        QFETCH(int, count);
        ProfileFilter f;
        f.fillFilter(value, count);
        QCOMPARE(f.filterDepth(), 0);
        double filtered = 5;
        QVERIFY(f.calculateFilteredValue(9, filtered, count > 0 ? count : 2));
        QCOMPARE(filtered, 9.0); // nothing in the history to average with
    }

    void hugeFactorIsLimited_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("1e12") << 1e12;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    }
    void hugeFactorIsLimited()
    {
        QFETCH(double, factor);
        ProfileFilter f;
        double filtered = 0;
        QVERIFY(f.calculateFilteredValue(2, filtered, factor));
        QVERIFY(f.calculateFilteredValue(8, filtered, factor));
        QCOMPARE(filtered, (2.0 + 2.0 + 8.0) / 3);
        QCOMPARE(f.filterDepth(), 3);

        DoubleVArray profile = da({1, 2, 3, 4});
        DoubleVArray out;
        ProfileFilter p;
        QVERIFY(p.calculateFilteredProfile(profile, out, factor));
        QCOMPARE(listOf(out), listOf(profile));
    }

    void profileExponentialEdges()
    {
        ProfileFilter f;
        DoubleVArray out;
        QVERIFY(f.calculateFilteredProfile(da({5, 6, 10, 20, 7}), out, 0.5));
        QCOMPARE(listOf(out), (QList<double>{5, 6, 10, 20, 7}));
        QCOMPARE(f.filterWidth(), 5);
        // The first two and the last zone fall outside the valid range and are taken as they come.
        QVERIFY(f.calculateFilteredProfile(da({0, 0, 20, 40, 0}), out, 0.5));
        QCOMPARE(listOf(out), (QList<double>{0, 0, 15, 30, 0}));
        // A zone that comes back starts from its new value.
        QVERIFY(f.calculateFilteredProfile(da({4, 8, 30, 50, 9}), out, 0.5));
        QCOMPARE(listOf(out), (QList<double>{4, 8, 22.5, 40, 9}));
    }

    void profileMovingAverage()
    {
        ProfileFilter f;
        DoubleVArray out;
        QVERIFY(f.calculateFilteredProfile(da({2, 4}), out, 2));
        QCOMPARE(listOf(out), (QList<double>{2, 4}));
        QVERIFY(f.calculateFilteredProfile(da({4, 8}), out, 2));
        QCOMPARE(listOf(out), (QList<double>{3, 6}));
        QVERIFY(f.calculateFilteredProfile(da({6, 12}), out, 2));
        QCOMPARE(listOf(out), (QList<double>{5, 10}));
        QVERIFY(f.calculateFilteredProfile(da({10, 20}), out, 2));
        QCOMPARE(listOf(out), (QList<double>{8, 16}));
        QCOMPARE(f.filterDepth(), 2);

        // Another width resets the filtered profile and the depth: zones start unfiltered.
        QVERIFY(f.calculateFilteredProfile(da({1, 2, 3}), out, 2));
        QCOMPARE(listOf(out), (QList<double>{1, 2, 3}));
        QCOMPARE(f.filterWidth(), 3);
        QCOMPARE(f.filterDepth(), 1);
        QVERIFY(f.calculateFilteredProfile(da({3, 4, 5}), out, 2));
        QCOMPARE(listOf(out), (QList<double>{2, 3, 4}));
    }

    // The moving average takes over from another filter: the CD control falls back to its
    // shortest average when the profile moves, and an operator may switch from the exponential
    // filter to an average. From then on the result is the mean of the newest values; moved on
    // from the other filter's result, the difference to that mean stayed in it for good.
    void averageAfterAnotherFilter_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<double>("before");
        QTest::addColumn<int>("meanFrom"); // the first of the later inputs that ends a plain mean
        QTest::newRow("values, from a longer average") << false << 10.0 << 0;
        QTest::newRow("profiles, from a longer average") << true << 10.0 << 0;
        // The history grows: the shorter average's entries stay and the rows added count once
        // they are written.
        QTest::newRow("values, from a shorter average") << false << 2.0 << 1;
        QTest::newRow("profiles, from a shorter average") << true << 2.0 << 1;
        // The exponential result counts as one past input until the history is full.
        QTest::newRow("values, from the exponential filter") << false << 0.5 << 3;
        QTest::newRow("profiles, from the exponential filter") << true << 0.5 << 3;
    }
    void averageAfterAnotherFilter()
    {
        QFETCH(bool, profile);
        QFETCH(double, before);
        QFETCH(int, meanFrom);
        ProfileFilter f;
        double value = 0.0;
        DoubleVArray out;
        QList<double> inputs;
        // Before: a ramp through a moving average of 4, then the other filter, so that what
        // each filter holds differs from the mean of the newest values.
        for (int i = 0; i < 20; ++i)
            inputs << 100.0 + 5.0 * i;
        const int later = inputs.size();
        for (int i = 0; i < 12; ++i)
            inputs << 10.0 + i % 3;
        auto feed = [&](int i, double factor) {
            if (!profile)
                return f.calculateFilteredValue(inputs[i], value, factor);
            const bool done =
                f.calculateFilteredProfile(da({inputs[i], 2.0 * inputs[i], 3.0 * inputs[i]}), out, factor);
            value = out.value(1) / 2.0;
            return done;
        };
        for (int i = 0; i < later; ++i)
            QVERIFY(feed(i, i < 8 ? 4.0 : before));
        for (int i = later; i < inputs.size(); ++i) {
            QVERIFY(feed(i, 4));
            if (i < later + meanFrom)
                continue;
            const double mean = (inputs[i] + inputs[i - 1] + inputs[i - 2] + inputs[i - 3]) / 4.0;
            QVERIFY2(qFuzzyCompare(value, mean),
                     qPrintable(QString("value %1: %2, not %3").arg(i).arg(value).arg(mean)));
            if (profile)
                QVERIFY(qFuzzyCompare(out[2], 3.0 * mean));
        }
        QCOMPARE(f.filterDepth(), 4);
    }

    void profileMovingAverageNearTheLargestDouble()
    {
        ProfileFilter f;
        DoubleVArray out;
        QVERIFY(f.calculateFilteredProfile(da({1e308, 1.2e308, 1.4e308}), out, 3));
        QVERIFY(f.calculateFilteredProfile(da({1e308, 1.2e308, 1.4e308}), out, 3));
        QCOMPARE(out[0], 1e308);
        QCOMPARE(out[2], 1.4e308);
        QVERIFY(f.calculateFilteredProfile(da({-1.7e308, 1.2e308, 1.4e308}), out, 3));
        QCOMPARE(out[0], 1e307); // the mean of 1e308, 1e308 and -1.7e308
        QCOMPARE(out[1], 1.2e308);
    }

    // A NaN or an infinity is no measurement: skipped, so the filter goes on with the next
    // values instead of holding NaN for good.
    void nonFiniteValuesSkipped_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("exponential") << 0.5;
        QTest::newRow("moving average") << 2.0;
    }
    void nonFiniteValuesSkipped()
    {
        QFETCH(double, factor);
        ProfileFilter v;
        double filtered = 0.0;
        QVERIFY(v.calculateFilteredValue(10, filtered, factor));
        QVERIFY(!v.calculateFilteredValue(qQNaN(), filtered, factor));
        QVERIFY(!v.calculateFilteredValue(qInf(), filtered, factor));
        QCOMPARE(filtered, 10.0);
        QVERIFY(v.calculateFilteredValue(20, filtered, factor));
        QCOMPARE(filtered, 15.0);
        filtered = qQNaN(); // a filtered value spoilt elsewhere starts afresh
        QVERIFY(v.calculateFilteredValue(8, filtered, factor));
        QCOMPARE(filtered, 8.0);

        ProfileFilter p;
        DoubleVArray out;
        QVERIFY(p.calculateFilteredProfile(da({qQNaN(), 10, 10, 10, 10}), out, factor));
        QCOMPARE(listOf(out), (QList<double>{0, 10, 10, 10, 10}));
        QVERIFY(p.calculateFilteredProfile(da({4, 20, qInf(), 30, 10}), out, factor));
        QCOMPARE(listOf(out), (QList<double>{4, 15, 10, 20, 10}));
        QVERIFY(p.calculateFilteredProfile(da({4, 20, 30, 30, 10}), out, factor));
        for (double x : out)
            QVERIFY(std::isfinite(x));
        QCOMPARE(out[2], 20.0); // 10 and 30, the skipped value left out
    }

    // A zone that lacks a sample once the average is full goes on as the mean of its newest
    // measured values.
    void nonFiniteZoneInAFullAverage_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("missing");
        QTest::newRow("2, NaN") << 2.0 << qQNaN();
        QTest::newRow("3, NaN") << 3.0 << qQNaN();
        QTest::newRow("4, infinity") << 4.0 << qInf();
    }
    void nonFiniteZoneInAFullAverage()
    {
        QFETCH(double, factor);
        QFETCH(double, missing);
        const int n = int(factor);
        ProfileFilter f;
        DoubleVArray out;
        QList<double> measured; // of the middle zone
        auto feed = [&](double x) {
            QVERIFY(f.calculateFilteredProfile(da({5, 6, x, 7, 8}), out, factor));
            if (std::isfinite(x))
                measured << x;
        };
        for (int i = 0; i < n; ++i)
            feed(10.0 * (i + 1));
        QCOMPARE(f.filterDepth(), n);
        const double before = out[2];
        feed(missing);
        QCOMPARE(out[2], before);
        for (int i = 0; i < n + 2; ++i) {
            feed(100.0 + 50.0 * i);
            double mean = 0.0;
            for (int k = measured.size() - n; k < measured.size(); ++k)
                mean += measured[k] / n;
            QVERIFY2(qFuzzyCompare(out[2], mean),
                     qPrintable(QString("after %1: %2, not %3").arg(i).arg(out[2]).arg(mean)));
            QCOMPARE(out[1], 6.0);
        }
    }

    void profileRefused()
    {
        ProfileFilter f;
        DoubleVArray out = da({7, 7});
        QVERIFY(!f.calculateFilteredProfile(da({0, 0, 0}), out, 0.5)); // nothing valid
        QCOMPARE(listOf(out), (QList<double>{7, 7}));
        QVERIFY(!f.calculateFilteredProfile(DoubleVArray(), out, 0.5));
        QCOMPARE(f.filterWidth(), 1);

        // A refused factor still takes the new width.
        QVERIFY(!f.calculateFilteredProfile(da({1, 2, 3}), out, 1.2));
        QCOMPARE(listOf(out), (QList<double>{0, 0, 0}));
        QCOMPARE(f.filterWidth(), 3);
    }

    void profileAfterFillFilter()
    {
        // Filled as values, the history holds two profiles of two zones, not four.
        ProfileFilter f;
        DoubleVArray out;
        QVERIFY(f.calculateFilteredProfile(da({4, 6}), out, 2));
        f.fillFilter(5, 4);
        out = da({5, 5});
        QVERIFY(f.calculateFilteredProfile(da({8, 10}), out, 2));
        QCOMPARE(listOf(out), (QList<double>{6.5, 7.5}));
        QCOMPARE(f.filterDepth(), 2);
        // The filled 5 leaves next.
        QVERIFY(f.calculateFilteredProfile(da({8, 10}), out, 2));
        QCOMPARE(listOf(out), (QList<double>{8, 10}));
    }

    void callerArrayOfOtherSize()
    {
        ProfileFilter f;
        DoubleVArray out;
        QVERIFY(f.calculateFilteredProfile(da({1, 2, 3}), out, 3));
        DoubleVArray fresh; // same width as the filter, but the caller's array is empty
        QVERIFY(f.calculateFilteredProfile(da({4, 5, 6}), fresh, 3));
        QCOMPARE(listOf(fresh), (QList<double>{4, 5, 6}));
    }

    // Whatever the filter went through before (factors switched between the exponential filter,
    // averages of other lengths and refused ones, profiles of other widths, zones that were no
    // number, zero or cut off at the edges, filtered values the caller restarted at 0, copies,
    // a caller's array of another size, and for values a filling as the caller makes it), N
    // inputs in a row with the factor N give their plain mean: nothing of the past stays in the
    // average.
    void meanOfTheNewestAfterAnyPast_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::newRow("values") << false;
        QTest::newRow("profiles") << true;
    }
    void meanOfTheNewestAfterAnyPast()
    {
        QFETCH(bool, profile);
        const double factors[] = {0.3, 0.5, 1.0, 1.2, 2.0, 3.0, 4.0, 5.0, 2.6, 0.0, -1.0, qQNaN()};
        std::mt19937 rng(profile ? 7 : 11); // a fixed series: every run tells the same stories
        auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        for (int story = 0; story < 2000; ++story) {
            ProfileFilter f;
            DoubleVArray out;
            double value = 0.0;
            int width = 2 + pick(4);
            QString past;
            const int steps = pick(15);
            for (int s = 0; s < steps; ++s) {
                const double factor = factors[pick(12)];
                const int act = pick(10);
                if (act == 0 && !profile) {
                    value = 1 + pick(50);
                    const int count = pick(6);
                    f.fillFilter(value, count);
                    past += QString(" fill %1 x%2;").arg(value).arg(count);
                    continue;
                }
                if (act == 1 && profile)
                    width = 2 + pick(4);
                if (act == 2) {
                    ProfileFilter copy(f);
                    f = copy;
                    past += QStringLiteral(" copy;");
                }
                if (act == 3 && profile) {
                    // The caller's array read back from a store made at another width.
                    const int old = out.size();
                    out.resize(pick(7));
                    for (int z = old; z < out.size(); ++z)
                        out[z] = 0.0;
                    past += QString(" caller's array %1 zones;").arg(out.size());
                }
                auto input = [&] {
                    const int kind = pick(12);
                    return kind == 0 ? 0.0 : kind == 1 ? qQNaN() : kind == 2 && profile ? qInf() : 1.0 + pick(100);
                };
                past += QString(" factor %1:").arg(factor);
                if (profile) {
                    DoubleVArray p;
                    for (int z = 0; z < width; ++z)
                        p.append(input());
                    f.calculateFilteredProfile(p, out, factor);
                    for (double x : p)
                        past += QString(" %1").arg(x);
                    if (pick(7) == 0)
                        for (double& v : out)
                            v = pick(2) ? 0.0 : v;
                }
                else {
                    const double x = input();
                    f.calculateFilteredValue(x, value, factor);
                    past += QString(" %1").arg(x);
                    if (pick(7) == 0)
                        value = 0.0;
                }
                past += QLatin1Char(';');
            }
            const int n = 2 + pick(4);
            const int later = n + pick(3);
            std::vector<std::vector<double>> inputs;
            for (int i = 0; i < later; ++i) {
                // Zones of distinct values, so that the edge detection keeps every zone.
                std::vector<double> p;
                DoubleVArray a;
                for (int z = 0; z < (profile ? width : 1); ++z) {
                    p.push_back(1.0 + 100.0 * z + pick(100));
                    a.append(p.back());
                }
                inputs.push_back(p);
                const bool done = profile ? f.calculateFilteredProfile(a, out, n)
                                          : f.calculateFilteredValue(p[0], value, n);
                QVERIFY2(done, qPrintable(past));
            }
            if (profile)
                QVERIFY2(out.size() == width,
                         qPrintable(QString("story %1: %2 zones").arg(story).arg(out.size())));
            for (int z = 0; z < int(inputs.back().size()); ++z) {
                double mean = 0.0;
                for (int i = later - n; i < later; ++i)
                    mean += inputs[i][z] / n;
                const double got = profile ? out[z] : value;
                QVERIFY2(qAbs(got - mean) <= 1e-9 * qMax(1.0, qAbs(mean)),
                         qPrintable(QString("story %1, zone %2, average of %3: %4, not %5; before:%6")
                                        .arg(story).arg(z).arg(n).arg(got).arg(mean).arg(past)));
            }
            QCOMPARE(f.filterDepth(), n);
        }
    }

    // A reading far off the others (a broken frame) passes through a full moving average; once
    // it has left, the average is that of the readings around it again, for values and zones.
    void averageAfterASpikeHasLeft_data()
    {
        QTest::addColumn<double>("spike");
        QTest::newRow("1.2e12") << 1.2345678e12;
        QTest::newRow("3.3e15") << 3.3333e15;
        QTest::newRow("-3.3e15") << -3.3333e15;
        QTest::newRow("7.8e17") << 7.77e17;
    }
    void averageAfterASpikeHasLeft()
    {
        QFETCH(double, spike);
        const double around[] = {5.3, 5.7, 5.1};
        ProfileFilter values;
        ProfileFilter profiles;
        double value = 0.0;
        DoubleVArray out;
        for (int i = 0; i < 40; ++i) {
            const double x = i == 7 ? spike : around[i % 3];
            QVERIFY(values.calculateFilteredValue(x, value, 3));
            DoubleVArray p;
            p << 1.0 << x << 2.0;
            QVERIFY(profiles.calculateFilteredProfile(p, out, 3));
            if (i >= 10) {
                const double mean = (5.3 + 5.7 + 5.1) / 3;
                QVERIFY2(qAbs(value - mean) < 1e-9, qPrintable(QStringLiteral("value %1 after %2 inputs").arg(value, 0, 'g', 17).arg(i + 1)));
                QVERIFY2(qAbs(out[1] - mean) < 1e-9, qPrintable(QStringLiteral("zone %1 after %2 inputs").arg(out[1], 0, 'g', 17).arg(i + 1)));
            }
        }
    }

    void copyContinuesAlike()
    {
        ProfileFilter a;
        double fa = 0;
        for (double x : {3.0, 6.0, 9.0})
            a.calculateFilteredValue(x, fa, 3);
        ProfileFilter b(a);
        double fb = fa;
        a.calculateFilteredValue(12, fa, 3);
        b.calculateFilteredValue(12, fb, 3);
        QCOMPARE(fb, fa);
        QCOMPARE(b.filterDepth(), a.filterDepth());
    }
};

QTEST_GUILESS_MAIN(TestProfileFilter)
#include "tst_profilefilter.moc"
