// Dimension expressions of the cols column.

#include "evaluatedimension.h"

#include <QtTest>

using namespace tarl;

// The rows pin down the rule that a dimension is a whole number from 1 up to the largest int,
// whatever the expression holds.
class TestEvaluateDimension : public QObject {
    Q_OBJECT
private slots:
    void evaluate_data()
    {
        QTest::addColumn<QVariant>("cols");
        QTest::addColumn<int>("result");
        QTest::newRow("8") << QVariant("8") << 8;
        // The column may hand over a number as well as text, and both forms must give the same
        // result.
        QTest::newRow("int 8") << QVariant(8) << 8;
        QTest::newRow("0") << QVariant("0") << 1;
        QTest::newRow("-3") << QVariant("-3") << 1;
        QTest::newRow("name") << QVariant(".NbrZones") << 60;
        QTest::newRow("plus") << QVariant(".NbrZones+2") << 62;
        QTest::newRow("minus") << QVariant(".NbrZones-2") << 58;
        QTest::newRow("times") << QVariant(".NbrZones*2") << 120;
        QTest::newRow("divide") << QVariant(".NbrZones/4") << 15;
        // 60/100 comes to less than one, so the lower bound of 1 applies.
        QTest::newRow("divide to 0") << QVariant(".NbrZones/100") << 1;
        // Dividing by zero leaves the value of the name, 60, unchanged.
        QTest::newRow("divide by 0") << QVariant(".NbrZones/0") << 60;
        // With blanks around it the operator has no effect: the result is 60, not 120.
        QTest::newRow("blanks") << QVariant(".NbrZones * 2") << 60;
        QTest::newRow("unknown") << QVariant(".Unknown*2") << 1;
        QTest::newRow("not a whole number") << QVariant(".Half") << 1;
        QTest::newRow("text value") << QVariant(".Text*2") << 1;
        QTest::newRow("minus to below 2") << QVariant(".NbrZones-59") << 1;
        // The product, 120000000000, does not fit an int, so the result stops at the maximum
        // instead of wrapping round.
        QTest::newRow("times huge") << QVariant(".NbrZones*2000000000") << std::numeric_limits<int>::max();
        QTest::newRow("written as a real") << QVariant("8.0") << 8;
        QTest::newRow("written with an exponent") << QVariant("8e0") << 8;
        // A fraction counts as no valid number and gives 1; it is not cut down to 2.
        QTest::newRow("a fraction") << QVariant("2.5") << 1;
        // This is 2^32 + 2, which would turn into 2 if it were merely truncated to 32 bits.
        QTest::newRow("beyond int") << QVariant("4294967298") << std::numeric_limits<int>::max();
        QTest::newRow("real beyond int") << QVariant("1e300") << std::numeric_limits<int>::max();
        QTest::newRow("below int") << QVariant("-4294967298") << 1;
        QTest::newRow("times a real") << QVariant(".NbrZones*2.0") << 120;
        QTest::newRow("empty") << QVariant("") << 1;
        QTest::newRow("null") << QVariant() << 1;
        // A row that holds no value (its file held none of its type) gives no number to add to.
        QTest::newRow("row holding no value") << QVariant(".Empty") << 1;
        // A null QVariant of type Int converts to 0, so without a null check this would give 4
        // rather than 1.
        QTest::newRow("row holding no value plus") << QVariant(".Empty+4") << 1;
        QTest::newRow("row holding no text plus") << QVariant(".NoText+4") << 1;
    }
    void evaluate()
    {
        QFETCH(QVariant, cols);
        QFETCH(int, result);
        const QMap<QString, QVariant> rows{{".NbrZones", 60}, {".Half", 2.5}, {".Text", "abc"},
                                           {".Empty", QVariant(QVariant::Int)},
                                           {".NoText", QVariant(QVariant::String)}};
        // The lookup stands in for the published rows: it returns false for an unknown name and
        // otherwise fills value. Names are matched with their leading dot.
        const int got = EvaluateDimension::evaluate(cols, [&](const QString& name, QVariant& value) {
            if (!rows.contains(name))
                return false;
            value = rows.value(name);
            return true;
        });
        QCOMPARE(got, result);
    }
};

QTEST_GUILESS_MAIN(TestEvaluateDimension)
#include "tst_evaluatedimension.moc"
