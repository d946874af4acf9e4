// The encoder counter, the basis-weight table and the moisture constants the scanner plug-ins
// share, on their own.

#include "basisweighttable.h"
#include "moistureconstants.h"
#include "taccounter.h"

#include <QtTest>

#include <cmath>

using tarl::BasisWeightRow;
using tarl::BasisWeightTable;
using tarl::MoistureConstants;
using tarl::TacCounter;

// Checks the arithmetic of three small classes directly, with no plug-in harness or database. Raw
// counter words go through one TacCounter in order, flat value lists go through rowsFrom and load
// into a BasisWeightTable, and three sample settings become the offset and factor of
// MoistureConstants. Inputs and expected results mostly come from the data functions. The failure
// cases also check that an output variable keeps its starting value when nothing is computed.
Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(QList<qint64>)
Q_DECLARE_METATYPE(QList<double>)

namespace {

// Takes the same path from a flat list to rows as the table tests, so a fault in rowsFrom shows up
// in the weight tests too. The list has to stay alive during the call, because only a pointer into
// it and its size are passed.
QVector<BasisWeightRow> defaultRows()
{
    const QVector<QVariant> v = BasisWeightTable::defaultValues();
    return BasisWeightTable::rowsFrom(v.constData(), v.size());
}

} // namespace

// Qt Test runs the private slots in order and calls a slot named with _data before its partner.
// The pair must agree on column names and types, or QFETCH fails at run time.
class TestScannerCommon : public QObject {
    Q_OBJECT

private slots:
    void tacUnwrap_data();
    void tacUnwrap();
    void defaultTable();
    void tableRows_data();
    void tableRows();
    void weight_data();
    void weight();
    void weightBetweenFarRows_data();
    void weightBetweenFarRows();
    void searchFollowsTheRatio();
    void noWeight_data();
    void noWeight();
    void moistureConstants_data();
    void moistureConstants();
    void moisture_data();
    void moisture();
};

void TestScannerCommon::tacUnwrap_data()
{
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<QList<qint64>>("counts");
    QTest::newRow("wrap upward") << QList<int>{65530, 2} << QList<qint64>{65530, 65538};
    QTest::newRow("and back down") << QList<int>{65530, 2, 65534} << QList<qint64>{65530, 65538, 65534};
    QTest::newRow("previous above 1000: no unwrap") << QList<int>{1500, 65530} << QList<qint64>{1500, 65530};
    // The count may go below zero: the word 65535 after 5 is a step of -6, giving -1, not a step
    // of +65530.
    QTest::newRow("down from near zero") << QList<int>{5, 65535} << QList<qint64>{5, -1};
    QTest::newRow("first word counts unsigned") << QList<int>{0xFFFF} << QList<qint64>{65535};
    QTest::newRow("mid-range jump is no wrap") << QList<int>{30000, 40000} << QList<qint64>{30000, 40000};
    // Each turn adds 65536: 65536 + 100 = 65636, 65536 + 30000 = 95536, 65536 + 65000 = 130536,
    // then 131072 + 100 = 131172. The step from 30000 to 65000 is more than half a turn and still
    // counts upward, so the shorter way round is not what decides.
    QTest::newRow("two turns up") << QList<int>{65000, 100, 30000, 65000, 100}
                                  << QList<qint64>{65000, 65636, 95536, 130536, 131172};
}

void TestScannerCommon::tacUnwrap()
{
    QFETCH(QList<int>, words);
    QFETCH(QList<qint64>, counts);
    TacCounter tac;
    // One counter takes all words of a row, since each result depends on the word before. The
    // casts keep the 16 bits and only change their sign: 65530 is handed over as -6.
    for (int i = 0; i < words.size(); ++i)
        QCOMPARE(tac.accumulate(qint16(quint16(words.at(i)))), counts.at(i));
}

void TestScannerCommon::defaultTable()
{
    const QVector<QVariant> v = BasisWeightTable::defaultValues();
    // 40 rows of four values each, laid out row after row.
    QCOMPARE(v.size(), 160);
    QCOMPARE(v.at(3).userType(), int(QMetaType::Int));
    QCOMPARE(v.at(0).toDouble(), 0.0001);
    QCOMPARE(v.at(1).toDouble(), 150.0);
    // Index 4 * 39 = 156 is the first value of the last row, and 157 is the second.
    QVERIFY(qAbs(v.at(4 * 39).toDouble() - 0.9751) < 1e-9);
    QVERIFY(qAbs(v.at(4 * 39 + 1).toDouble() - 1723.65) < 1e-9);
    QCOMPARE(defaultRows().size(), 40);
}

void TestScannerCommon::tableRows_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<double>>("xs");
    QTest::newRow("sorted by x") << QVariantList{0.5, 10, 1, 0, 0.1, 20, 1, 0}
                                 << QList<double>{0.0, 0.1, 0.5};
    // The end mark also keeps the unfilled rows out, so no row at 0 appears here, and the row at
    // 0.9 behind the mark is never read.
    QTest::newRow("x of -1 ends the table")
        << QVariantList{0.1, 10, 1, 0, -1, 20, 1, 0, 0.9, 30, 1, 0} << QList<double>{0.1};
    QTest::newRow("y of -1 ends the table")
        << QVariantList{0.1, 10, 1, 0, 0.2, -1, 1, 0} << QList<double>{0.1};
    QTest::newRow("repeated x: the later row")
        << QVariantList{0.1, 10, 1, 0, 0.1, 99, 1, 0} << QList<double>{0.0, 0.1};
    QTest::newRow("missing values read as 0") << QVariantList{0.3, 10} << QList<double>{0.0, 0.3};
    // NaN compares equal to every x in the sorting, so it would replace some other row.
    QTest::newRow("a row with NaN or an infinity is left out")
        << QVariantList{0.5, 10, 1, 0, std::nan(""), 20, 1, 0, 0.1, 30, 1, 0, 0.2, 40, HUGE_VAL, 0}
        << QList<double>{0.0, 0.1, 0.5};
    // The comma in "1,5" and the word "abc" each cost their row, while the text "40" is a number
    // and its row at 0.1 stays.
    QTest::newRow("a row with a text that is no number is left out")
        << QVariantList{0.5, 10, 1, 0, 0.2, QStringLiteral("1,5"), 1, 0, QStringLiteral("abc"), 30, 1, 0, 0.1,
                        QStringLiteral("40"), 1, 0}
        << QList<double>{0.0, 0.1, 0.5};
    // A stored table may hold an empty value (NULL) where a number was lost; Qt reads it as 0.
    QTest::newRow("a row with an empty value is left out")
        << QVariantList{0.5, 10, 1, 0, 0.2, QVariant(QVariant::Double), 1, 0, QVariant(QVariant::Double), 30, 1, 0,
                        0.1, 40, 1, 0}
        << QList<double>{0.0, 0.1, 0.5};
}

void TestScannerCommon::tableRows()
{
    QFETCH(QVariantList, values);
    QFETCH(QList<double>, xs);
    const QVector<QVariant> v = values.toVector();
    // Without a sentinel all 40 rows are read, the missing ones as 0: they meet in one row at x 0.
    const QVector<BasisWeightRow> rows = BasisWeightTable::rowsFrom(v.constData(), v.size());
    QList<double> got;
    for (const BasisWeightRow& r : rows)
        got << r.x;
    QCOMPARE(got, xs);
    // The list of x values is the same whichever duplicate survives, so y has to tell them apart.
    // The row is at index 1 because the one at 0 sorts before it.
    if (QTest::currentDataTag() == QLatin1String("repeated x: the later row"))
        QCOMPARE(rows.at(1).y, 99.0);
}

void TestScannerCommon::weight_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("segment");
    QTest::addColumn<double>("expected");
    // mu at 0.5 lies between y[19] = 916.65 and y[20] = 957.0: -956.8386.
    QTest::newRow("0.5 in segment 19") << 0.5 << 19 << std::log(0.5) * -956.8386;
    // The logarithm of 1 is 0, so the weight is 0 whatever the coefficient. 40 rows make segments
    // 0 to 38, and a ratio past the end uses the last.
    QTest::newRow("1.0 beyond the last x") << 1.0 << 38 << 0.0;
    // The coefficient is 150 + 0.0099 * 1614 = 165.9786, and -4.60517 * -165.9786 gives about
    // 764.36.
    QTest::newRow("0.01 in segment 0") << 0.01 << 0 << std::log(0.01) * -(150.0 + (0.01 - 0.0001) * 1614.0);
}

void TestScannerCommon::weight()
{
    QFETCH(double, ratio);
    QFETCH(int, segment);
    QFETCH(double, expected);
    BasisWeightTable table;
    table.load(defaultRows());
    // -2 stands for no search since the load; a real segment starts at 0.
    QCOMPARE(table.segment(), -2);
    double w = -1.0;
    // Searched already for the first reading after a load.
    QVERIFY(table.weight(ratio, &w));
    QCOMPARE(table.segment(), segment);
    QVERIFY2(qAbs(w - expected) < 1e-3, qPrintable(QString::number(w, 'g', 12)));
}

void TestScannerCommon::weightBetweenFarRows_data()
{
    QTest::addColumn<QList<double>>("xy");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("coefficient");
    // Between y -1e308 and 1e308, a quarter of the way from x 0.6 down to 0.4.
    QTest::newRow("coefficients at both ends of a double")
        << QList<double>{0.4, -1e308, 0.6, 1e308} << 0.55 << 1e308 * 0.75 - 1e308 * 0.25;
    // Halfway between x -1e308 and 1e308, a ratio of 2 takes the mean of 100 and 200.
    QTest::newRow("ratios at both ends of a double")
        << QList<double>{-1e308, 100.0, 1e308, 200.0} << 2.0 << 150.0;
    // These rows are loaded without rowsFrom, which would have kept only one row per x. The span
    // between them is 0, yet the coefficient must come out finite, with a magnitude of 5e307.
    QTest::newRow("one ratio, coefficients at both ends")
        << QList<double>{0.5, -1e308, 0.5, 1e308} << 0.75 << 1e308 * 0.75 - 1e308 * 0.25;
}

// Rows whose differences pass the largest double still give the coefficient on the line between
// them, as nearer rows do.
void TestScannerCommon::weightBetweenFarRows()
{
    QFETCH(QList<double>, xy);
    QFETCH(double, ratio);
    QFETCH(double, coefficient);
    QVector<BasisWeightRow> rows(2);
    for (int r = 0; r < 2; ++r) {
        rows[r].x = xy.at(2 * r);
        rows[r].y = xy.at(2 * r + 1);
        rows[r].a = 1.0;
    }
    BasisWeightTable table;
    table.load(rows);
    double w = 0.0;
    QVERIFY(table.weight(ratio, &w));
    // Only the magnitude of the coefficient counts. A ratio below 1 gives a positive weight, and
    // the ratio of 2 a negative one, about -103.97 for a coefficient of 150.
    const double expected = std::log(ratio) * -std::fabs(coefficient);
    // The tolerance is relative because the expected weights range from about 100 to above 1e307,
    // where a fixed one would mean nothing.
    QVERIFY2(qAbs(w - expected) <= 1e-9 * qAbs(expected),
             qPrintable(QStringLiteral("%1 for %2").arg(w, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

// One table object is searched upward, far back down and below its first x, so a search that only
// moved on from the previous segment in one direction would fail here.
void TestScannerCommon::searchFollowsTheRatio()
{
    BasisWeightTable table;
    table.load(defaultRows());
    double w = 0.0;
    QVERIFY(table.weight(0.5, &w));
    QCOMPARE(table.segment(), 19);
    QVERIFY(table.weight(0.52, &w));
    QCOMPARE(table.segment(), 20);
    QVERIFY(table.weight(0.1, &w));
    QCOMPARE(table.segment(), 3);
    QVERIFY(table.weight(0.00001, &w));
    QCOMPARE(table.segment(), 0);

    // A table of five rows searches segments 0 to 3 only.
    QVector<BasisWeightRow> rows = defaultRows();
    // The rows are sorted, so the five with the lowest x remain and 0.9 lies beyond them. The
    // highest segment is the row count less 2, here 3.
    rows.resize(5);
    table.load(rows);
    QVERIFY(table.weight(0.9, &w));
    QCOMPARE(table.segment(), 3);
    QVERIFY(std::isfinite(w));
}

void TestScannerCommon::noWeight_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("ratio");
    QTest::newRow("ratio 0") << 40 << 0.0;
    QTest::newRow("negative ratio") << 40 << -0.5;
    QTest::newRow("not a number") << 40 << std::nan("");
    QTest::newRow("infinite") << 40 << HUGE_VAL;
    QTest::newRow("one row") << 1 << 0.5;
    QTest::newRow("no rows") << 0 << 0.5;
}

// A refused ratio or a table too short for a segment returns false and leaves the output alone,
// which the starting 42 shows.
void TestScannerCommon::noWeight()
{
    QFETCH(int, rows);
    QFETCH(double, ratio);
    QVector<BasisWeightRow> table = defaultRows();
    table.resize(rows);
    BasisWeightTable t;
    t.load(table);
    double w = 42.0;
    QVERIFY(!t.weight(ratio, &w));
    QCOMPARE(w, 42.0);
}

void TestScannerCommon::moistureConstants_data()
{
    QTest::addColumn<double>("dry");
    QTest::addColumn<double>("water");
    QTest::addColumn<double>("sample");
    QTest::addColumn<double>("k0");
    QTest::addColumn<double>("k1");
    const double k0 = std::log(0.998);
    QTest::newRow("defaults") << 0.998 << 1.8 << 0.92 << k0 << 1.8 / (std::log(0.92) - k0);
    // Zero has no logarithm, so the offset falls back to 1.0. The factor is still worked out from
    // it: 1.8 / (-0.08338 - 1.0), about -1.66.
    QTest::newRow("dry ratio 0") << 0.0 << 1.8 << 0.92 << 1.0 << 1.8 / (std::log(0.92) - 1.0);
    QTest::newRow("negative dry ratio") << -0.5 << 1.8 << 0.92 << 1.0 << 1.8 / (std::log(0.92) - 1.0);
    QTest::newRow("water weight 0") << 0.998 << 0.0 << 0.92 << k0 << 1.0;
    QTest::newRow("sample ratio 0") << 0.998 << 1.8 << 0.0 << k0 << 1.0;
    // Equal ratios would divide by a difference of 0, so the factor is 1.0 instead.
    QTest::newRow("equal ratios") << 0.998 << 1.8 << 0.998 << k0 << 1.0;
    // An offset of exactly 0 also gives the factor 1.0, not 1.8 / ln(0.92), which would be about
    // -21.59.
    QTest::newRow("dry ratio 1: k0 is 0") << 1.0 << 1.8 << 0.92 << 0.0 << 1.0;
}

void TestScannerCommon::moistureConstants()
{
    QFETCH(double, dry);
    QFETCH(double, water);
    QFETCH(double, sample);
    QFETCH(double, k0);
    QFETCH(double, k1);
    MoistureConstants m;
    m.compute(dry, water, sample);
    QVERIFY(qAbs(m.offset() - k0) < 1e-12);
    QVERIFY(qAbs(m.factor() - k1) < 1e-9);
    // The other expectations repeat the formula; this row is also held against a plain number, 1.8
    // / (-0.08338 + 0.00200), about -22.12.
    if (QTest::currentDataTag() == QLatin1String("defaults"))
        QVERIFY(qAbs(m.factor() - -22.12) < 0.01);
}

void TestScannerCommon::moisture_data()
{
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("c");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<double>("percent");
    // At the sample ratio the logarithm less the offset, times the factor, gives back the water
    // weight 1.8; over a weight of 100 that is 1.8 percent.
    QTest::newRow("c at the sample ratio: water over weight") << 100.0 << 0.92 << true << 1.8;
    QTest::newRow("c at the dry ratio: dry") << 100.0 << 0.998 << true << 0.0;
    QTest::newRow("weight 0") << 0.0 << 0.92 << false << 0.0;
    QTest::newRow("c 0") << 100.0 << 0.0 << false << 0.0;
    QTest::newRow("c negative") << 100.0 << -0.92 << false << 0.0;
    QTest::newRow("c infinite") << 100.0 << HUGE_VAL << false << 0.0;
}

void TestScannerCommon::moisture()
{
    QFETCH(double, weight);
    QFETCH(double, c);
    QFETCH(bool, computed);
    QFETCH(double, percent);
    MoistureConstants m;
    m.compute(0.998, 1.8, 0.92);
    // No row expects -7, so finding it afterwards proves that a refused reading wrote nothing.
    double out = -7.0;
    QCOMPARE(m.moisture(weight, c, &out), computed);
    if (computed)
        QVERIFY2(qAbs(out - percent) < 1e-9, qPrintable(QString::number(out, 'g', 12)));
    else
        QCOMPARE(out, -7.0);
}

// Runs on a core application without a window system, so the test needs no display.
QTEST_GUILESS_MAIN(TestScannerCommon)
#include "tst_scannercommon.moc"
