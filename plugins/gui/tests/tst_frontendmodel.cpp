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
};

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

QTEST_MAIN(TestFrontEndModel)
#include "tst_frontendmodel.moc"
