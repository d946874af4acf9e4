// The matrix model of the frontend, rebuilt from a value array: plain values in column 0,
// lists across the columns of their row.

#include "tarnmatrixmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using tarl::TarnMatrixModel;

class TestFrontEndModel : public QObject {
    Q_OBJECT
private slots:
    void renewTreeLaysOutValuesAndLists();
    void renewTreeReplacesTheOldTree();
    void renewTreeAfterEmptyLists_data();
    void renewTreeAfterEmptyLists();
    void renewTreeKeepsEarlierRows_data();
    void renewTreeKeepsEarlierRows();
    void renewTreeOfALargeArray();
};

namespace {

// Every (row, column, value) of held, flattened, is what the model holds there.
void compareHeld(const TarnMatrixModel& model, const QVariantList& held)
{
    for (int k = 0; k + 2 < held.size(); k += 3) {
        const QModelIndex at = model.index(held.at(k).toInt(), held.at(k + 1).toInt());
        QVERIFY2(at.isValid(), qPrintable(QStringLiteral("held entry %1").arg(k / 3)));
        QCOMPARE(model.data(at), held.at(k + 2));
    }
}

} // namespace

void TestFrontEndModel::renewTreeLaysOutValuesAndLists()
{
    TarnMatrixModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy rows(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy columns(&model, &QAbstractItemModel::columnsInserted);
    tarl::TarnVArray src;
    src << QVariant(1.5) << QVariant(QStringLiteral("two")) << QVariant(QVariantList{7, 8, 9});
    model.RenewTree(99, src);

    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.at(0).at(1).toInt(), 0);
    QCOMPARE(rows.at(0).at(2).toInt(), 2);
    // One column at 0, one at 1, three at 2.
    QCOMPARE(columns.count(), 3);
    const QList<QPair<int, int>> inserted{{0, 0}, {1, 1}, {2, 4}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(columns.at(i).at(1).toInt(), inserted.at(i).first);
        QCOMPARE(columns.at(i).at(2).toInt(), inserted.at(i).second);
    }
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0, 0)), QVariant(1.5));
    QCOMPARE(model.data(model.index(1, 0)), QVariant(QStringLiteral("two")));
    QCOMPARE(model.data(model.index(2, 0)), QVariant(7));
    QCOMPARE(model.data(model.index(2, 1)), QVariant(8));
    QCOMPARE(model.data(model.index(2, 2)), QVariant(9));
    QVERIFY(model.index(2, 2).isValid());
}

void TestFrontEndModel::renewTreeReplacesTheOldTree()
{
    TarnMatrixModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tarl::TarnVArray first;
    first << QVariant(QVariantList{1, 2, 3, 4}) << QVariant(5);
    model.RenewTree(0, first);
    QCOMPARE(model.rowCount(), 2);
    tarl::TarnVArray second;
    second << QVariant(42);
    model.RenewTree(0, second);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.data(model.index(0, 0)), QVariant(42));
    tarl::TarnVArray none;
    model.RenewTree(0, none);
    QCOMPARE(model.rowCount(), 0);
}

void TestFrontEndModel::renewTreeAfterEmptyLists_data()
{
    QTest::addColumn<tarl::TarnVArray>("src");
    // (row, column, value) that must be held afterwards, flattened.
    QTest::addColumn<QVariantList>("held");
    const QVariant none = QVariant(QVariantList());
    tarl::TarnVArray emptyThenValue;
    emptyThenValue << none << QVariant(5);
    QTest::newRow("empty list, then a value") << emptyThenValue << QVariantList{1, 0, 5};
    tarl::TarnVArray emptiesThenList;
    emptiesThenList << none << none << QVariant(QVariantList{7, 8});
    QTest::newRow("two empty lists, then a list") << emptiesThenList << QVariantList{2, 0, 7, 2, 1, 8};
    tarl::TarnVArray valueEmptyValue;
    valueEmptyValue << QVariant(1) << none << QVariant(3);
    QTest::newRow("value, empty list, value") << valueEmptyValue << QVariantList{0, 0, 1, 2, 0, 3};
    tarl::TarnVArray onlyEmpty;
    onlyEmpty << none;
    QTest::newRow("only an empty list") << onlyEmpty << QVariantList{};
}

void TestFrontEndModel::renewTreeAfterEmptyLists()
{
    QFETCH(tarl::TarnVArray, src);
    QFETCH(QVariantList, held);
    TarnMatrixModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.RenewTree(0, src);
    QCOMPARE(model.rowCount(), src.size());
    compareHeld(model, held);
}

void TestFrontEndModel::renewTreeKeepsEarlierRows_data()
{
    QTest::addColumn<tarl::TarnVArray>("src");
    QTest::addColumn<int>("columns");
    // (row, column, value) that must be held afterwards, flattened: each row holds its own
    // element's values from column 0 on, whatever the elements after it.
    QTest::addColumn<QVariantList>("held");
    tarl::TarnVArray listThenValue;
    listThenValue << QVariant(QVariantList{7, 8, 9}) << QVariant(5);
    QTest::newRow("list, then a value") << listThenValue << 4 << QVariantList{0, 0, 7, 0, 1, 8, 0, 2, 9, 1, 0, 5};
    tarl::TarnVArray listThenShorterList;
    listThenShorterList << QVariant(QVariantList{1, 2, 3, 4}) << QVariant(QVariantList{5, 6});
    QTest::newRow("list, then a shorter list")
        << listThenShorterList << 6 << QVariantList{0, 0, 1, 0, 1, 2, 0, 2, 3, 0, 3, 4, 1, 0, 5, 1, 1, 6};
    tarl::TarnVArray valueListValue;
    valueListValue << QVariant(1) << QVariant(QVariantList{2, 3, 4}) << QVariant(5);
    QTest::newRow("value, list, value")
        << valueListValue << 5 << QVariantList{0, 0, 1, 1, 0, 2, 1, 1, 3, 1, 2, 4, 2, 0, 5};
}

void TestFrontEndModel::renewTreeKeepsEarlierRows()
{
    QFETCH(tarl::TarnVArray, src);
    QFETCH(int, columns);
    QFETCH(QVariantList, held);
    TarnMatrixModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.RenewTree(0, src);
    QCOMPARE(model.rowCount(), src.size());
    // As many columns as the elements asked for, one for a value and one per value of a list.
    QCOMPARE(model.columnCount(), columns);
    compareHeld(model, held);
}

// A long profile gives as many rows and as many columns, one value a row: the model holds
// those values, not a cell for every row and column, so it is built at once and in little
// memory (as a square it would take tens of gigabytes).
void TestFrontEndModel::renewTreeOfALargeArray()
{
    const int n = 200000;
    tarl::TarnVArray src;
    for (int i = 0; i < n; ++i)
        src << QVariant(double(i));
    src << QVariant(QVariantList{7, 8, 9});
    TarnMatrixModel model;
    model.RenewTree(0, src);
    QCOMPARE(model.rowCount(), n + 1);
    QCOMPARE(model.columnCount(), n + 3);
    compareHeld(model, QVariantList{0, 0, 0.0, n / 2, 0, double(n / 2), n - 1, 0, double(n - 1), n, 0, 7, n, 1, 8,
                                    n, 2, 9});
    // The cells right of a row's own values are there, and empty.
    for (const QPair<int, int>& at : QList<QPair<int, int>>{{0, 1}, {n - 1, n + 2}, {n, 3}}) {
        QVERIFY(model.index(at.first, at.second).isValid());
        QCOMPARE(model.data(model.index(at.first, at.second)), QVariant());
    }
    // A second array replaces the whole model.
    tarl::TarnVArray small;
    small << QVariant(1);
    model.RenewTree(0, small);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
}

QTEST_MAIN(TestFrontEndModel)
#include "tst_frontendmodel.moc"
