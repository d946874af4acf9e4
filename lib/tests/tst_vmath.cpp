/*
 * Exercises vmath, which works on arrays of QVariant: rounding, counting up and down, functions
 * applied to each element, filling, aggregates and reordering. Small helpers build arrays of
 * numbers or texts, table slots run one operation per row, and the ArrayOp pointer lets one slot
 * drive many functions of the same signature. Most operations take a count and an index that
 * select a range, with a count of 0 or less reaching to the end. The last long slot chains the
 * operations on one array, so each of its steps depends on the contents the earlier ones left.
 */
#include "algo/vmath.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tarl;
using tarl::algo::vmath;

namespace {

// Stores each number as a double variant, so an element's type is known before an operation runs.
TarnVArray doubles(std::initializer_list<double> xs)
{
    TarnVArray a;
    for (double x : xs)
        a.append(QVariant(x));
    return a;
}

// Stores QString variants, which lets a test see from the type whether an element was rewritten as
// a number.
TarnVArray texts(std::initializer_list<const char*> xs)
{
    TarnVArray a;
    for (const char* x : xs)
        a.append(QVariant(QString::fromLatin1(x)));
    return a;
}

// Flattens the elements to text so that a whole array can be compared with one QStringList, order
// and length included.
QStringList textsOf(const TarnVArray& a)
{
    QStringList out;
    for (const QVariant& v : a)
        out.append(v.toString());
    return out;
}

using ArrayOp = void (*)(TarnVArray&, int, int);

} // namespace

// Makes the pointer type storable in a QVariant and usable as a test column. The macro specializes
// a Qt template, so it must stand at global scope, outside the unnamed namespace, and before the
// first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(ArrayOp)

class TestVmath : public QObject {
    Q_OBJECT
private slots:
    void roundSingle_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("half up") << 2.5 << 0 << 3.0;
        // Ties go up, not away from zero: -2.5 lies between -3 and -2 and becomes -2. With two
        // decimals, -2.375 scales to -237.5 and becomes -2.37.
        QTest::newRow("negative half towards +inf") << -2.5 << 0 << -2.0;
        QTest::newRow("two decimals") << 2.375 << 2 << 2.38;
        QTest::newRow("two decimals negative") << -2.375 << 2 << -2.37;
        QTest::newRow("three decimals") << 1.23456 << 3 << 1.235;
        // A negative count of decimals acts like 0. It does not round to tens or hundreds.
        QTest::newRow("negative decimals round to whole") << 7.7 << -2 << 8.0;
        // Guards against plain floor(x + 0.5): this value plus 0.5 is not representable and rounds
        // to 1.0, which would give 1 for a number below a half.
        QTest::newRow("largest double below a half") << std::nextafter(0.5, 0.0) << 0 << 0.0;
        // A result of zero has to be positive zero, also when the input is negative or is -0.0.
        // The slot compares the sign bit to see this.
        QTest::newRow("smallest double above minus a half") << std::nextafter(-0.5, 0.0) << 0 << 0.0;
        QTest::newRow("minus zero") << -0.0 << 2 << 0.0;
        QTest::newRow("nine decimals, last table entry") << 0.1234567894 << 9 << 0.123456789;
        QTest::newRow("ten decimals, past the table") << 0.12345678906 << 10 << 0.1234567891;
        QTest::newRow("twelve decimals") << 1.0000000000004 << 12 << 1.0;
        // Ten to the power of 1000 is infinite as a double, so scaling by it would destroy the
        // value. The same holds for 1.5e300 with 79 decimals, where the product would be 1.5e379.
        QTest::newRow("huge decimal count keeps value") << 1.25 << 1000 << 1.25;
        QTest::newRow("large value, many decimals") << 1.5e300 << 79 << 1.5e300;
        // Whole numbers beyond the fraction bits stay exactly what they are.
        QTest::newRow("whole number, six decimals") << 1e17 << 6 << 1e17;
        // This is 2^52 + 1, where neighbouring doubles are 1 apart. Adding 0.5 gives a tie that
        // goes to the even neighbour, so floor(x + 0.5) would return 4503599627370498.
        QTest::newRow("odd whole number past 2^52") << 4503599627370497.0 << 0 << 4503599627370497.0;
        QTest::newRow("negative odd whole number past 2^52")
            << -4503599627370497.0 << 0 << -4503599627370497.0;
        // Scaling by 100 would overflow to infinity, so the value has to come back untouched.
        QTest::newRow("largest double")
            << std::numeric_limits<double>::max() << 2 << std::numeric_limits<double>::max();
    }
    void roundSingle()
    {
        QFETCH(double, x);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        const double rounded = vmath::Round(x, decimals);
        // Exact: a fuzzy compare would pass a neighbouring double.
        QVERIFY2(rounded == expected && std::signbit(rounded) == std::signbit(expected),
                 qPrintable(QString::number(rounded, 'g', 17)));
    }

    void roundArrayRange()
    {
        TarnVArray a = doubles({1.26, 2.34, 3.55, 4.45});
        // The arguments after the array are decimals, count and index: one decimal, two elements,
        // starting at element 1. Elements 0 and 3 keep their second decimal, which shows both ends
        // of the range.
        vmath::Round(a, 1, 2, 1);
        QCOMPARE(a[0].toDouble(), 1.26);
        QCOMPARE(a[1].toDouble(), 2.3);
        QCOMPARE(a[2].toDouble(), 3.6);
        QCOMPARE(a[3].toDouble(), 4.45);
    }

    void incDecByType()
    {
        TarnVArray a;
        // One element for each kind of type handled differently. Integers and characters keep
        // their type, a bool saturates instead of wrapping, and a text is read as a number and
        // replaced by a double.
        a << QVariant(true) << QVariant(5) << QVariant(QChar('a')) << QVariant(QStringLiteral("7"))
          << QVariant(uint(9)) << QVariant(qlonglong(-3)) << QVariant(qulonglong(10));
        vmath::Inc(a);
        QCOMPARE(a[0], QVariant(true));
        QCOMPARE(a[1], QVariant(6));
        QCOMPARE(a[2], QVariant(QChar('b')));
        QCOMPARE(a[3], QVariant(8.0));
        // QVariant equality can convert between numeric types, so the stored type is checked
        // separately.
        QCOMPARE(a[3].userType(), int(QMetaType::Double));
        QCOMPARE(a[4], QVariant(uint(10)));
        QCOMPARE(a[5], QVariant(qlonglong(-2)));
        QCOMPARE(a[6], QVariant(qulonglong(11)));

        vmath::Dec(a);
        // Inc left true as it was, so Dec does not restore the starting value here: true goes to
        // true and then to false.
        QCOMPARE(a[0], QVariant(false));
        QCOMPARE(a[1], QVariant(5));
        QCOMPARE(a[2], QVariant(QChar('a')));
        QCOMPARE(a[3], QVariant(7.0));
        QCOMPARE(a[4], QVariant(uint(9)));
        QCOMPARE(a[5], QVariant(qlonglong(-3)));
        QCOMPARE(a[6], QVariant(qulonglong(10)));
    }

    void incDecWrapAtLimits()
    {
        TarnVArray a;
        // Signed overflow is undefined in C++, so the wrap from the largest to the smallest value
        // must not rest on a plain signed + 1. For unsigned types the wrap is defined by the
        // language.
        a << QVariant(std::numeric_limits<int>::max()) << QVariant(std::numeric_limits<qlonglong>::max())
          << QVariant(uint(0xFFFFFFFFu));
        vmath::Inc(a);
        QCOMPARE(a[0], QVariant(std::numeric_limits<int>::min()));
        QCOMPARE(a[1], QVariant(std::numeric_limits<qlonglong>::min()));
        QCOMPARE(a[2], QVariant(uint(0)));
        vmath::Dec(a);
        QCOMPARE(a[0], QVariant(std::numeric_limits<int>::max()));
        QCOMPARE(a[2], QVariant(uint(0xFFFFFFFFu)));
    }

    void elementWise_data()
    {
        QTest::addColumn<ArrayOp>("op");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("unchanged"); // element keeps its text form
        QTest::newRow("sin") << ArrayOp(&vmath::Sin) << 0.5 << std::sin(0.5) << false;
        QTest::newRow("cos") << ArrayOp(&vmath::Cos) << 0.5 << std::cos(0.5) << false;
        QTest::newRow("tan") << ArrayOp(&vmath::Tan) << 0.5 << std::tan(0.5) << false;
        QTest::newRow("sinh") << ArrayOp(&vmath::SinH) << 0.5 << std::sinh(0.5) << false;
        QTest::newRow("cosh") << ArrayOp(&vmath::CosH) << 0.5 << std::cosh(0.5) << false;
        QTest::newRow("tanh") << ArrayOp(&vmath::TanH) << 0.5 << std::tanh(0.5) << false;
        QTest::newRow("atan") << ArrayOp(&vmath::Atan) << 0.5 << std::atan(0.5) << false;
        QTest::newRow("acos") << ArrayOp(&vmath::ACos) << 0.5 << std::acos(0.5) << false;
        QTest::newRow("exp") << ArrayOp(&vmath::Exp) << 0.5 << std::exp(0.5) << false;
        QTest::newRow("atanh inside") << ArrayOp(&vmath::AtanH) << 0.5 << std::atanh(0.5) << false;
        // Where the result would be infinite or NaN, AtanH, Log and Sqrt leave the element as it
        // was, so expected repeats x in these rows.
        QTest::newRow("atanh at 1") << ArrayOp(&vmath::AtanH) << 1.0 << 1.0 << true;
        QTest::newRow("atanh below -1") << ArrayOp(&vmath::AtanH) << -2.0 << -2.0 << true;
        QTest::newRow("log") << ArrayOp(&vmath::Log) << 2.0 << std::log(2.0) << false;
        QTest::newRow("log of 0") << ArrayOp(&vmath::Log) << 0.0 << 0.0 << true;
        QTest::newRow("log negative") << ArrayOp(&vmath::Log) << -4.0 << -4.0 << true;
        QTest::newRow("sqrt") << ArrayOp(&vmath::Sqrt) << 16.0 << 4.0 << false;
        // Zero is inside the domain of the square root: the element is computed and becomes a
        // double, although its value does not change. Log of 0 differs and keeps the text.
        QTest::newRow("sqrt of 0") << ArrayOp(&vmath::Sqrt) << 0.0 << 0.0 << false;
        QTest::newRow("sqrt negative") << ArrayOp(&vmath::Sqrt) << -4.0 << -4.0 << true;
        QTest::newRow("fabs") << ArrayOp(&vmath::Fabs) << -3.5 << 3.5 << false;
        QTest::newRow("floor") << ArrayOp(&vmath::Floor) << -3.5 << -4.0 << false;
    }
    void elementWise()
    {
        QFETCH(ArrayOp, op);
        QFETCH(double, x);
        QFETCH(double, expected);
        QFETCH(bool, unchanged);
        // Given as text so that "unchanged" is visible in the element's type.
        TarnVArray a;
        // QString::number keeps six significant digits by default, which is enough for the inputs
        // used here. The second element lies outside the range of one and must stay as it is.
        a << QVariant(QString::number(x)) << QVariant(QStringLiteral("keep"));
        // A call through the pointer cannot use default arguments, so count 1 and index 0 are
        // given.
        op(a, 1, 0);
        if (unchanged) {
            QCOMPARE(a[0].userType(), int(QMetaType::QString));
        }
        else {
            QCOMPARE(a[0].userType(), int(QMetaType::Double));
        }
        // Adding 1.0 to both sides is needed because qFuzzyCompare is relative and does not work
        // against 0, which is an expected value in some rows.
        QVERIFY(qFuzzyCompare(1.0 + a[0].toDouble(), 1.0 + expected));
        QCOMPARE(a[1], QVariant(QStringLiteral("keep")));
    }

    void acosOutsideDomainIsNan()
    {
        // ACos has no domain check like that of Log or Sqrt: the element is overwritten with NaN.
        TarnVArray a = doubles({2.0});
        vmath::ACos(a);
        QVERIFY(std::isnan(a[0].toDouble()));
    }

    void ranges_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        // Every element differs from the fill text x, so the result shows exactly which positions
        // were selected.
        const QStringList none{"a", "b", "c", "d", "e"};
        QTest::newRow("count 0 runs to the end") << 0 << 2 << QStringList{"a", "b", "x", "x", "x"};
        QTest::newRow("negative count runs to the end") << -3 << 3 << QStringList{"a", "b", "c", "x", "x"};
        QTest::newRow("count limited") << 2 << 1 << QStringList{"a", "x", "x", "d", "e"};
        QTest::newRow("count past the end stops") << 10 << 3 << QStringList{"a", "b", "c", "x", "x"};
        QTest::newRow("index at the end selects nothing") << 0 << 5 << none;
        QTest::newRow("index beyond selects nothing") << 2 << 9 << none;
        // A negative index is not clamped to 0. Clamping would fill a and b here.
        QTest::newRow("negative index selects nothing") << 2 << -1 << none;
        // Computing index + count would overflow int, as 4 + 2147483647 does. The count has to be
        // limited against what is left behind the index, here 5 - 4 = 1 element.
        QTest::newRow("count near INT_MAX")
            << std::numeric_limits<int>::max() << 4 << QStringList{"a", "b", "c", "d", "x"};
    }
    void ranges()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        TarnVArray a = texts({"a", "b", "c", "d", "e"});
        vmath::Fill(a, QVariant(QStringLiteral("x")), count, index);
        QCOMPARE(textsOf(a), expected);
    }

    void aggregates_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<TarnVArray>("values");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("expected");
        const TarnVArray mixed = doubles({3, -1, 7, 2});
        QTest::newRow("highest") << "Highest" << mixed << 0 << 0 << 7.0;
        QTest::newRow("highest from index") << "Highest" << mixed << 0 << 3 << 2.0;
        // The search must not start from 0, or an array of negative numbers would report 0 as its
        // highest. The lowest of all positive numbers is the mirrored case.
        QTest::newRow("highest all negative") << "Highest" << doubles({-5, -2, -9}) << 0 << 0 << -2.0;
        // With no element selected the aggregates give 0.0, still as a double, and not an invalid
        // variant.
        QTest::newRow("highest empty") << "Highest" << TarnVArray() << 0 << 0 << 0.0;
        QTest::newRow("highest index beyond") << "Highest" << mixed << 0 << 4 << 0.0;
        QTest::newRow("lowest") << "Lowest" << mixed << 0 << 0 << -1.0;
        QTest::newRow("lowest all positive") << "Lowest" << doubles({5, 2, 9}) << 0 << 0 << 2.0;
        QTest::newRow("lowest range") << "Lowest" << mixed << 2 << 2 << 2.0;
        QTest::newRow("sum") << "Sum" << mixed << 0 << 0 << 11.0;
        QTest::newRow("sum range") << "Sum" << mixed << 2 << 1 << 6.0;
        // Text that is no number, such as "abc", adds 0: 1.5 + 0 + 2 = 3.5.
        QTest::newRow("sum reads text") << "Sum" << texts({"1.5", "abc", "2"}) << 0 << 0 << 3.5;
        QTest::newRow("mean") << "Mean" << doubles({1, 2, 3}) << 0 << 0 << 2.0;
        // A positive count is the divisor even when the array is shorter: 6 / 5 = 1.2. With count
        // 0 the divisor is the number of elements from the index on, so index 1 gives (2 + 3) / 2
        // = 2.5.
        QTest::newRow("mean missing count as zero") << "Mean" << doubles({1, 2, 3}) << 5 << 0 << 1.2;
        QTest::newRow("mean from index") << "Mean" << doubles({1, 2, 3}) << 0 << 1 << 2.5;
        QTest::newRow("mean empty") << "Mean" << TarnVArray() << 0 << 0 << 0.0;
        QTest::newRow("mean index beyond") << "Mean" << doubles({1, 2}) << 0 << 5 << 0.0;
        // Size minus index would overflow int for this index, so it must be rejected before any
        // such arithmetic.
        QTest::newRow("mean from the lowest index")
            << "Mean" << doubles({1, 2, 3}) << 0 << std::numeric_limits<int>::min() << 0.0;
        QTest::newRow("mean of a count from a negative index") << "Mean" << doubles({1, 2, 3}) << 2 << -1 << 0.0;
        QTest::newRow("variance single") << "Variance" << doubles({4}) << 0 << 0 << 0.0;
        // The divisor is n - 1: around the mean 4 the squares are 4, 0 and 4, and 8 / 2 = 4. With
        // a single element that divisor would be 0, and the result is defined as 0.0.
        QTest::newRow("variance") << "Variance" << doubles({2, 4, 6}) << 0 << 0 << 4.0;
        QTest::newRow("variance counts zeros")
            << "Variance" << doubles({0, 4, 0, 8}) << 0 << 0 << (80.0 - 144.0 / 4) / 3;
        // VarianceNZ drops the zeros before counting. That leaves 4 and 8 with mean 6, so (4 + 4)
        // / 1 = 8.
        QTest::newRow("variance nz") << "VarianceNZ" << doubles({0, 4, 0, 8}) << 0 << 0 << 8.0;
        QTest::newRow("variance nz one left") << "VarianceNZ" << doubles({0, 4, 0}) << 0 << 0 << 0.0;
        // Squares near 1e18 exceed the 2^53 up to which doubles hold every whole number, so
        // subtracting two sums of squares would lose the small spread. From the deviations -1.5,
        // -0.5, 0.5 and 1.5 the result is 5 / 3.
        QTest::newRow("variance under a large offset")
            << "Variance" << doubles({1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4}) << 0 << 0 << 5.0 / 3;
        // NaN and infinities are left out of every aggregate.
        const TarnVArray broken = doubles({qQNaN(), 3, qInf(), -1, -qInf()});
        QTest::newRow("highest skips non-finite") << "Highest" << broken << 0 << 0 << 3.0;
        QTest::newRow("lowest skips non-finite") << "Lowest" << broken << 0 << 0 << -1.0;
        QTest::newRow("sum skips non-finite") << "Sum" << broken << 0 << 0 << 2.0;
        // The three non-finite elements add nothing but stay in the divisor: (3 - 1) / 5 = 0.4.
        // The variance counts just the two finite ones: around the mean 1 it is (4 + 4) / 1 = 8.
        QTest::newRow("mean counts non-finite as missing") << "Mean" << broken << 0 << 0 << 0.4;
        QTest::newRow("variance skips non-finite") << "Variance" << broken << 0 << 0 << 8.0;
        QTest::newRow("highest of nothing finite") << "Highest" << doubles({qQNaN()}) << 0 << 0 << 0.0;
        // Values whose squares, or sum, pass the largest double: the variance and the mean are
        // still what a double holds, and a variance beyond it is infinite, never NaN.
        QTest::newRow("variance of values far apart")
            << "Variance" << doubles({1e154, -1e154, 0}) << 0 << 0 << 1e308;
        QTest::newRow("variance beyond a double")
            << "Variance" << doubles({1.7e308, -1.7e308, 0}) << 0 << 0 << qInf();
        // The sum 3.2e308 exceeds the largest double, about 1.8e308, but half of it fits. The mean
        // therefore cannot be the plain double sum divided by the count.
        QTest::newRow("mean near the largest double")
            << "Mean" << doubles({1.5e308, 1.7e308}) << 0 << 0 << 1.6e308;
        // The first two values add up to 3.4e308, which a double running sum would turn into
        // infinity for good. The final 1.7e308 has to survive that.
        QTest::newRow("sum passing the largest double on its way")
            << "Sum" << doubles({1.7e308, 1.7e308, -1.7e308}) << 0 << 0 << 1.7e308;
        QTest::newRow("sum beyond the largest double") << "Sum" << doubles({1.7e308, 1.7e308}) << 0 << 0 << qInf();
    }
    void aggregates()
    {
        QFETCH(QString, op);
        QFETCH(TarnVArray, values);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(double, expected);
        QVariant r;
        if (op == "Highest")
            r = vmath::Highest(values, count, index);
        else if (op == "Lowest")
            r = vmath::Lowest(values, count, index);
        else if (op == "Sum")
            r = vmath::Sum(values, count, index);
        else if (op == "Mean")
            r = vmath::Mean(values, count, index);
        else if (op == "Variance")
            r = vmath::Variance(values, count, index);
        else if (op == "VarianceNZ")
            r = vmath::VarianceNZ(values, count, index);
        // An op name that matches no branch leaves r invalid, and this type check then fails the
        // row.
        QCOMPARE(r.userType(), int(QMetaType::Double));
        // Infinity needs its own branch, because a fuzzy compare subtracts its arguments and inf -
        // inf is NaN.
        if (std::isinf(expected))
            QCOMPARE(r.toDouble(), expected);
        else
            QVERIFY2(qFuzzyCompare(1.0 + r.toDouble(), 1.0 + expected),
                     qPrintable(QString::number(r.toDouble())));
    }

    void aggregatesExcluding_data()
    {
        QTest::addColumn<TarnVArray>("values");
        QTest::addColumn<double>("excluded");
        QTest::addColumn<double>("highest");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("sum");
        QTest::addColumn<double>("mean");
        // An excluded element leaves the divisor as well: 12 / 2 = 6, where the plain mean would
        // be 12 / 4 = 3.
        QTest::newRow("zeros left out") << doubles({0, 4, 0, 8}) << 0.0 << 8.0 << 4.0 << 12.0 << 6.0;
        QTest::newRow("marker left out") << doubles({-999, 5, 3}) << -999.0 << 5.0 << 3.0 << 8.0 << 4.0;
        // When exclusion leaves nothing, the results are 0.0 and not the marker.
        QTest::newRow("only the marker") << doubles({-999}) << -999.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("all negative") << doubles({-7, -2, 0}) << 0.0 << -2.0 << -7.0 << -9.0 << -4.5;
        // In this form non-finite elements do not count in the divisor either, unlike in the plain
        // mean: (4 + 8) / 2 = 6.
        QTest::newRow("non-finite left out")
            << doubles({qQNaN(), 4, 0, qInf(), 8}) << 0.0 << 8.0 << 4.0 << 12.0 << 6.0;
        QTest::newRow("sum beyond a double, mean not")
            << doubles({0, 1.5e308, 1.7e308}) << 0.0 << 1.7e308 << 1.5e308 << qInf() << 1.6e308;
        QTest::newRow("sum passing the largest double on its way")
            << doubles({0, 1.6e308, 1.6e308, -1.5e308}) << 0.0 << 1.6e308 << -1.5e308 << 1.7e308 << 1.7e308 / 3;
    }
    void aggregatesExcluding()
    {
        QFETCH(TarnVArray, values);
        QFETCH(double, excluded);
        QFETCH(double, highest);
        QFETCH(double, lowest);
        QFETCH(double, sum);
        QFETCH(double, mean);
        // As a QVariant in second place this selects the overloads with an excluded value, whose
        // count and index follow it.
        const QVariant ex(excluded);
        QCOMPARE(vmath::Highest(values, ex, 0, 0).toDouble(), highest);
        QCOMPARE(vmath::Lowest(values, ex, 0, 0).toDouble(), lowest);
        QCOMPARE(vmath::Sum(values, ex, 0, 0).toDouble(), sum);
        QCOMPARE(vmath::Mean(values, ex, 0, 0).toDouble(), mean);
    }

    void rearrange_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("expected");
        const QStringList same{"a", "b", "c", "d"};
        // RotateLeft takes out the element at the index, closes the gap and appends it: b goes
        // behind d. Elements before the index do not move.
        QTest::newRow("rotate left 1") << "left" << 1 << true << QStringList{"a", "c", "d", "b"};
        QTest::newRow("rotate left 0") << "left" << 0 << true << QStringList{"b", "c", "d", "a"};
        QTest::newRow("rotate left last") << "left" << 3 << true << same;
        QTest::newRow("rotate left beyond") << "left" << 4 << false << same;
        QTest::newRow("rotate left negative") << "left" << -1 << false << same;
        // RotateRight is the inverse: the last element is inserted at the index and the ones from
        // there on move up.
        QTest::newRow("rotate right 1") << "right" << 1 << true << QStringList{"a", "d", "b", "c"};
        QTest::newRow("rotate right 0") << "right" << 0 << true << QStringList{"d", "a", "b", "c"};
        QTest::newRow("rotate right beyond") << "right" << 4 << false << same;
        QTest::newRow("reverse 0") << "reverse" << 0 << true << QStringList{"d", "c", "b", "a"};
        // Reverse keeps only the elements from the index on and turns them round. The array
        // shrinks, so a and b are gone afterwards.
        QTest::newRow("reverse 2") << "reverse" << 2 << true << QStringList{"d", "c"};
        QTest::newRow("reverse beyond") << "reverse" << 4 << false << same;
        QTest::newRow("reverse negative") << "reverse" << -2 << false << same;
    }
    void rearrange()
    {
        QFETCH(QString, op);
        QFETCH(int, index);
        QFETCH(bool, result);
        QFETCH(QStringList, expected);
        TarnVArray a = texts({"a", "b", "c", "d"});
        bool r = false;
        if (op == "left")
            r = vmath::RotateLeft(a, index);
        else if (op == "right")
            r = vmath::RotateRight(a, index);
        else
            r = vmath::Reverse(a, index);
        QCOMPARE(r, result);
        QCOMPARE(textsOf(a), expected);
    }

    // One profile through the steps a plug-in takes with it: kept with two decimals, a NaN from
    // a failed measurement and an outside write of text arriving mid-run, the array turned about
    // and its end filled, the aggregates taken after every step. Nothing turns the NaN into a
    // number, no step touches an element outside its range, and each element keeps its place.
    void profileThroughARun()
    {
        TarnVArray profile = doubles({10.004, 10.555, -0.125, 10.0, 9.996});
        vmath::Round(profile, 2);
        // The tie -0.125 scales to -12.5 and goes up to -12, hence -0.12.
        QCOMPARE(profile, doubles({10.0, 10.56, -0.12, 10.0, 10.0}));

        // A measurement fails in the middle, and a text is written at the end.
        profile[2] = QVariant(qQNaN());
        profile[4] = QVariant(QStringLiteral("12.345"));
        // The range covers elements 1 and 2. Rounding the NaN must leave a NaN, and the text at
        // index 4 must not be turned into a double.
        vmath::Round(profile, 1, 2, 1);
        QCOMPARE(profile[1].toDouble(), 10.6);
        QVERIFY(std::isnan(profile[2].toDouble()));
        QCOMPARE(profile[4], QVariant(QStringLiteral("12.345")));
        QCOMPARE(vmath::Highest(profile).toDouble(), 12.345);
        QCOMPARE(vmath::Lowest(profile).toDouble(), 10.0);
        QCOMPARE(vmath::Sum(profile).toDouble(), 10.0 + 10.6 + 10.0 + 12.345);
        // The failed element counts in the divisor as a missing one does.
        QCOMPARE(vmath::Mean(profile).toDouble(), (10.0 + 10.6 + 10.0 + 12.345) / 5);
        // Both 10.0 elements are excluded and the NaN is not counted, so two values remain.
        QCOMPARE(vmath::Mean(profile, QVariant(10.0), 0, 0).toDouble(), (10.6 + 12.345) / 2);

        // The element with the NaN travels with the array.
        QVERIFY(vmath::RotateLeft(profile, 1));
        // Element 1, the 10.6, went to the end, so the NaN moved down from index 2 to 1. The
        // opposite rotation with the same index restores the order.
        QVERIFY(std::isnan(profile[1].toDouble()));
        QCOMPARE(profile[4].toDouble(), 10.6);
        QVERIFY(vmath::RotateRight(profile, 1));
        QCOMPARE(profile[1].toDouble(), 10.6);
        QVERIFY(std::isnan(profile[2].toDouble()));
        // From index 2 on the array holds NaN, 10.0 and the text. Reversed, these become its whole
        // contents, with the NaN last.
        QVERIFY(vmath::Reverse(profile, 2));
        QCOMPARE(profile.size(), 3);
        QCOMPARE(profile[0], QVariant(QStringLiteral("12.345")));
        QVERIFY(std::isnan(profile[2].toDouble()));

        // Filled from the failed element on: the mean over the old count sees the rest as missing.
        vmath::Fill(profile, QVariant(2.5), 0, 2);
        QCOMPARE(profile[2].toDouble(), 2.5);
        QCOMPARE(vmath::Mean(profile, 5, 0).toDouble(), (12.345 + 10.0 + 2.5) / 5);
        // Index 1 selects 10.0 and 2.5. Their mean is 6.25, so 2 * 3.75^2 / 1 = 28.125.
        QCOMPARE(vmath::Variance(profile, 0, 1).toDouble(), 28.125);
        // A range past the end is cut there; a start past it changes nothing.
        vmath::Inc(profile, 10, 1);
        QCOMPARE(profile,
                 (TarnVArray() << QVariant(QStringLiteral("12.345")) << QVariant(11.0) << QVariant(3.5)));
        vmath::Inc(profile, 1, 3);
        QCOMPARE(profile[2].toDouble(), 3.5);
    }

    void rearrangeEmpty()
    {
        TarnVArray a;
        // In an empty array even index 0 is out of range, so the functions report false.
        QVERIFY(!vmath::RotateLeft(a, 0));
        QVERIFY(!vmath::RotateRight(a, 0));
        QVERIFY(!vmath::Reverse(a, 0));
        QVERIFY(a.isEmpty());
    }
};

// This macro defines a main of its own, so this test is built as a separate program from other
// tests that do the same.
QTEST_GUILESS_MAIN(TestVmath)
#include "tst_vmath.moc"
