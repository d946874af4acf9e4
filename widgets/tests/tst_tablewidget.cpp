// The table widget: sizes from the publication or the form, header templates, the record
// selector and the highlighted row, texts for numbers, block writes with ramps, combo cells.

#include "tarntablecombobox.h"
#include "tarntablewidget.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

QStringList rowTexts(const QTableWidget& table, int row)
{
    QStringList texts;
    for (int c = 0; c < table.columnCount(); ++c)
        texts.append(table.item(row, c) ? table.item(row, c)->text() : QStringLiteral("<none>"));
    return texts;
}

QStringList headerTexts(const QTableWidget& table, Qt::Orientation orientation)
{
    QStringList texts;
    const int sections = orientation == Qt::Horizontal ? table.columnCount() : table.rowCount();
    for (int i = 0; i < sections; ++i) {
        QTableWidgetItem* header =
            orientation == Qt::Horizontal ? table.horizontalHeaderItem(i) : table.verticalHeaderItem(i);
        texts.append(header ? header->text() : QString());
    }
    return texts;
}

QVariantList sequence(int n, int start = 0)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list.append(start + i);
    return list;
}

} // namespace

class TestTableWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void sizeFromPublication_data();
    void sizeFromPublication();
    void formFixesSize();
    void windowPastTheValues_data();
    void windowPastTheValues();
    void headerTemplates_data();
    void headerTemplates();
    void templatesGoneWithTheirHeaders();
    void zoneLabelsOfALargePublication();
    void recordSelector();
    void statusFollowsValuesAndSelector_data();
    void statusFollowsValuesAndSelector();
    void selectorNamedLikeTheValues();
    void selectorNameDroppedWhileBound();
    void selectorOfSeveralElements();
    void renamedWhileBound();
    void highlightedRecord();
    void windowMovedThenOneElementUpdated_data();
    void windowMovedThenOneElementUpdated();
    void highlightThroughValuesGoneAndBack_data();
    void highlightThroughValuesGoneAndBack();
    void recordThroughBothPublicationsGoneAndBack();
    void itemTexts_data();
    void itemTexts();
    void textsOfDoubles_data();
    void textsOfDoubles();
    void itemsWithoutComboSelectNothing();
    void rampWriteOfDoubles_data();
    void rampWriteOfDoubles();
    void rampOverABlockOfSeveralColumns_data();
    void rampOverABlockOfSeveralColumns();
    void rampFromABoundThatIsNoNumber();
    void rampBetweenTheLargestValues();
    void rampFromAnEndOfAnotherKind_data();
    void rampFromAnEndOfAnotherKind();
    void rampPastAMillionElements();
    void textWriteOfIntegers();
    void entryOfThePublicationsType_data();
    void entryOfThePublicationsType();
    void recordNotHeld_data();
    void recordNotHeld();
    void cellPastTheRecordWhileNoneIsHeld_data();
    void cellPastTheRecordWhileNoneIsHeld();
    void shapeBeyondTheValues();
    void indexBelowTheFirstElement_data();
    void indexBelowTheFirstElement();
    void blockWrittenPastTheEnd_data();
    void blockWrittenPastTheEnd();
    void formColumnsBeyondThePublications_data();
    void formColumnsBeyondThePublications();
    void formColumnsOtherThanThePublications_data();
    void formColumnsOtherThanThePublications();
    void publicationBackWithFewerValues();
    void updateOnCurrentCellWritesNothing();
    void entryThenTheFirstCellMadeCurrent_data();
    void entryThenTheFirstCellMadeCurrent();
    void updateWhileTheOperatorTypes_data();
    void updateWhileTheOperatorTypes();
    void publicationBackWhileTheOperatorTypes_data();
    void publicationBackWhileTheOperatorTypes();
    void selectorChangedWhileTheOperatorTypes_data();
    void selectorChangedWhileTheOperatorTypes();
    void comboCells();
    void comboCellsWriteInThePublicationsType_data();
    void comboCellsWriteInThePublicationsType();
    void entryWhileThePublicationIsAway_data();
    void entryWhileThePublicationIsAway();
    void entryBeforeTheFirstValues();
    void publicationOfNoElements();
    void comboCellsWriteTheElementShown_data();
    void comboCellsWriteTheElementShown();
    void clearAndRebuild();
    void windowChangedWhileBound_data();
    void windowChangedWhileBound();
    void publicationBackInAnotherShape();
    void alignmentAndHeight();
    void languageChangeRenamesItems();
    void languageChangeKeepsTheRecordShown();
    void publicationBackShorterThanTheWindow();
    void layoutChangedWhileBound_data();
    void layoutChangedWhileBound();
    void editingTurnedOffWhileBound();
    void comboCellsTurnedOnWhileBound();
    void comboItemsChangedWhileBound();
    void headerNumbersAfterARebuild_data();
    void headerNumbersAfterARebuild();

private:
    QString freshPublication(int columns, int rows, QVariant::Type type, const QVariantList& initial);
    void edit(TarnTableWidget& table, int row, int column, const QString& text,
              const QList<QPair<int, int>>& selection);
    // The edits since the last look made one write: of these values, from this element on.
    void expectOneWrite(int index, const QVariantList& values);
    WidgetFixture* fixture = nullptr;
};

void TestTableWidget::initTestCase()
{
    fixture = new WidgetFixture;
}

void TestTableWidget::cleanupTestCase()
{
    delete fixture;
}

void TestTableWidget::init()
{
    fixture->clearWrites();
}

QString TestTableWidget::freshPublication(int columns, int rows, QVariant::Type type,
                                          const QVariantList& initial)
{
    return fixture->publishFresh(QStringLiteral("Table"), columns, rows, type, initial);
}

// The operator makes (row, column) current, selects the cells and types text into the cell.
void TestTableWidget::edit(TarnTableWidget& table, int row, int column, const QString& text,
                           const QList<QPair<int, int>>& selection)
{
    table.setCurrentCell(row, column);
    table.clearSelection();
    for (const auto& cell : selection)
        table.item(cell.first, cell.second)->setSelected(true);
    table.item(row, column)->setText(text);
}

void TestTableWidget::expectOneWrite(int index, const QVariantList& values)
{
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, index);
    QCOMPARE(writes.at(0).values, values);
}

void TestTableWidget::sizeFromPublication_data()
{
    QTest::addColumn<bool>("swap");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QStringList>("lastRow");
    QTest::newRow("3 x 4") << false << 0 << 3 << 4 << QStringList{"0", "1", "2", "3"}
                           << QStringList{"8", "9", "10", "11"};
    QTest::newRow("swapped") << true << 0 << 4 << 3 << QStringList{"0", "4", "8"}
                             << QStringList{"3", "7", "11"};
    QTest::newRow("count 6") << false << 6 << 2 << 4 << QStringList{"0", "1", "2", "3"}
                             << QStringList{"4", "5", "6", "7"};
}

void TestTableWidget::sizeFromPublication()
{
    QFETCH(bool, swap);
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QStringList, firstRow);
    QFETCH(QStringList, lastRow);
    TarnTableWidget table;
    table.setSwapRowsAndColumns(swap);
    table.setCount(count);
    const QString name = freshPublication(4, 3, QVariant::Int, sequence(12));
    table.setNames(name);
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), rows);
    QCOMPARE(table.columnCount(), columns);
    QCOMPARE(rowTexts(table, 0), firstRow);
    QCOMPARE(rowTexts(table, rows - 1), lastRow);
    QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
}

void TestTableWidget::formFixesSize()
{
    TarnTableWidget table;
    table.setRowCount(3);
    table.setColumnCount(5);
    table.setTableEditable(true);
    const QString name = freshPublication(5, 2, QVariant::Int, sequence(10));
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.columnCount(), 5);
    QCOMPARE(rowTexts(table, 1), (QStringList{"5", "6", "7", "8", "9"}));
    QCOMPARE(rowTexts(table, 2), (QStringList{"???", "???", "???", "???", "???"}));
    QVERIFY(table.item(1, 0)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(table.item(2, 0)->flags() & Qt::ItemIsEditable));
    // The form's size is kept when a bigger publication rebuilds the table.
    fixture->update(name, sequence(15, 100));
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(rowTexts(table, 2), (QStringList{"110", "111", "112", "113", "114"}));
}

void TestTableWidget::windowPastTheValues_data()
{
    QTest::addColumn<int>("formColumns");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("size from the publication") << 0 << QStringList{"2", "3", "4"};
    QTest::newRow("size from the form") << 5 << QStringList{"2", "3", "4", "???", "???"};
}

void TestTableWidget::windowPastTheValues()
{
    // Bound at element 2 of a publication of five: elements 5 and 6 do not exist.
    QFETCH(int, formColumns);
    QFETCH(QStringList, cells);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setIndex(2);
    if (formColumns > 0) {
        table.setRowCount(1);
        table.setColumnCount(formColumns);
    }
    const QString name = freshPublication(5, 1, QVariant::Int, sequence(5));
    fixture->bind(&table, &table, name);
    QCOMPARE(rowTexts(table, 0), cells);
    for (int c = 0; c < table.columnCount(); ++c)
        QCOMPARE(bool(table.item(0, c)->flags() & Qt::ItemIsEditable), c < 3);
    fixture->update(name, sequence(5, 10));
    QCOMPARE(rowTexts(table, 0).mid(0, 3), (QStringList{"12", "13", "14"}));
    // An edit beyond the publication's elements does not make the publication longer.
    const int last = table.columnCount() - 1;
    edit(table, 0, last, QStringLiteral("77"), {{0, last}});
    if (formColumns > 0) {
        QVERIFY(fixture->settledWrites().isEmpty());
        // Nothing was written: the cell does not show the entry as if it had been.
        QCOMPARE(table.item(0, last)->text(), QStringLiteral("???"));
    }
    QCOMPARE(fixture->stored(name).size(), 5);
}

void TestTableWidget::headerTemplates_data()
{
    QTest::addColumn<QString>("columnTemplate");
    QTest::addColumn<QString>("rowTemplate");
    QTest::addColumn<int>("widgetIndex");
    QTest::addColumn<QStringList>("columnLabels");
    QTest::addColumn<QStringList>("rowLabels");
    QTest::newRow("zones") << "Zone #"
                           << "" << 0 << QStringList{"Zone #1", "Zone #2", "Zone #3", "Zone #4"}
                           << QStringList{};
    QTest::newRow("from 0") << "Grade #0"
                            << "" << 0 << QStringList{"Grade #0", "Grade #1", "Grade #2", "Grade #3"}
                            << QStringList{};
    QTest::newRow("index 10") << "Zone #"
                              << "" << 10 << QStringList{"Zone #11", "Zone #12", "Zone #13", "Zone #14"}
                              << QStringList{};
    // The numbers go on counting past what an int holds instead of wrapping to negative ones.
    QTest::newRow("past the largest int")
        << "Grade #2147483646"
        << "" << 0 << QStringList{"Grade #2147483646", "Grade #2147483647", "Grade #2147483648", "Grade #2147483649"}
        << QStringList{};
    // A start number that an int does not hold counts on as well, instead of being taken
    // for text and giving every column the same label.
    QTest::newRow("starting past the largest int")
        << "Grade #2147483648"
        << "" << 0 << QStringList{"Grade #2147483648", "Grade #2147483649", "Grade #2147483650", "Grade #2147483651"}
        << QStringList{};
    QTest::newRow("rows and columns") << "C#"
                                      << "Row #" << 0 << QStringList{"C#1", "C#2", "C#3", "C#4"}
                                      << QStringList{"Row #1", "Row #2", "Row #3"};
}

void TestTableWidget::headerTemplates()
{
    QFETCH(QString, columnTemplate);
    QFETCH(QString, rowTemplate);
    QFETCH(int, widgetIndex);
    QFETCH(QStringList, columnLabels);
    QFETCH(QStringList, rowLabels);
    TarnTableWidget table;
    // A form with one column (and one row) whose header holds the template.
    table.setColumnCount(1);
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(columnTemplate));
    if (!rowTemplate.isEmpty()) {
        table.setRowCount(1);
        table.setVerticalHeaderItem(0, new QTableWidgetItem(rowTemplate));
    }
    table.setIndex(widgetIndex);
    const QString name = freshPublication(4, 3, QVariant::Int, sequence(12 + widgetIndex));
    fixture->bind(&table, &table, name);
    QCOMPARE(table.columnCount(), 4);
    QCOMPARE(headerTexts(table, Qt::Horizontal), columnLabels);
    if (!rowLabels.isEmpty())
        QCOMPARE(headerTexts(table, Qt::Vertical), rowLabels);
    QCOMPARE(table.item(0, 0)->text(), QString::number(widgetIndex));
    // Applying the labels again to their own first label gives the same labels.
    if (widgetIndex == 0) {
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&table, &change);
        QCOMPARE(headerTexts(table, Qt::Horizontal), columnLabels);
    }
}

void TestTableWidget::templatesGoneWithTheirHeaders()
{
    TarnTableWidget table;
    table.setColumnCount(1);
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Zone #")));
    const QString name = freshPublication(3, 1, QVariant::Int, sequence(3));
    fixture->bind(&table, &table, name);
    QCOMPARE(headerTexts(table, Qt::Horizontal), (QStringList{"Zone #1", "Zone #2", "Zone #3"}));
    // The form replaces the header item: a language change no longer reads the old one.
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Other")));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&table, &change);
    QCOMPARE(headerTexts(table, Qt::Horizontal), (QStringList{"Other", "Zone #2", "Zone #3"}));
    // Clearing removes the header items with the columns.
    table.clearTarnTable();
    QApplication::sendEvent(&table, &change);
    fixture->update(name, sequence(3, 5));
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(rowTexts(table, 0), (QStringList{"5", "6", "7"}));
}

// One row for each of very many zones: the row labels are made in time proportional to the
// rows, also again on a language change.
void TestTableWidget::zoneLabelsOfALargePublication()
{
    const int n = 1 << 19;
    TarnTableWidget table;
    table.setSwapRowsAndColumns(true);
    table.setColumnCount(1);
    table.setRowCount(1);
    table.setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("zone #")));
    const QString name = freshPublication(n, 1, QVariant::Int, sequence(n));
    QElapsedTimer labelling;
    labelling.start();
    fixture->bind(&table, &table, name);
    QVERIFY2(labelling.elapsed() < 30000, qPrintable(QStringLiteral("%1 ms").arg(labelling.elapsed())));
    QCOMPARE(table.rowCount(), n);
    QCOMPARE(table.verticalHeaderItem(0)->text(), QStringLiteral("zone #1"));
    QCOMPARE(table.verticalHeaderItem(n - 1)->text(), QStringLiteral("zone #%1").arg(n));
    QCOMPARE(table.item(n - 1, 0)->text(), QString::number(n - 1));
    labelling.restart();
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&table, &change);
    QVERIFY2(labelling.elapsed() < 30000, qPrintable(QStringLiteral("%1 ms").arg(labelling.elapsed())));
    QCOMPARE(table.verticalHeaderItem(n - 1)->text(), QStringLiteral("zone #%1").arg(n));
}

void TestTableWidget::recordSelector()
{
    TarnTableWidget table;
    const QString records = freshPublication(4, 3, QVariant::Int, sequence(12));
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.columnCount(), 4);
    QCOMPARE(rowTexts(table, 0), (QStringList{"4", "5", "6", "7"}));
    fixture->update(selector, {2});
    QCOMPARE(rowTexts(table, 0), (QStringList{"8", "9", "10", "11"}));
    // An update of another record leaves the shown one alone; one of this record shows at once.
    fixture->update(records, {50, 51}, 0);
    QCOMPARE(rowTexts(table, 0), (QStringList{"8", "9", "10", "11"}));
    fixture->update(records, {90, 91}, 9);
    QCOMPARE(rowTexts(table, 0), (QStringList{"8", "90", "91", "11"}));
    fixture->update(selector, {0});
    QCOMPARE(rowTexts(table, 0), (QStringList{"50", "51", "2", "3"}));
}

void TestTableWidget::statusFollowsValuesAndSelector_data()
{
    // Steps, in order: "-values" / "+values" takes the records' publication away / publishes
    // it again, "-selector" / "+selector" the record selector's; then the publication the table
    // is to name as down, none when it is to show itself served.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("down");
    QTest::newRow("selector away while the values are held") << QStringList{"-selector"} << "selector";
    QTest::newRow("selector back while the values are away")
        << QStringList{"-values", "-selector", "+selector"} << "values";
    QTest::newRow("values back while the selector is away")
        << QStringList{"-selector", "-values", "+values"} << "selector";
    QTest::newRow("both back") << QStringList{"-values", "-selector", "+selector", "+values"} << "";
}

// The table is shown served only while both its publications are, and names the one away.
void TestTableWidget::statusFollowsValuesAndSelector()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, down);
    TarnTableWidget table;
    const QString records = freshPublication(4, 3, QVariant::Int, sequence(12));
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    const QColor normal = table.palette().color(QPalette::Base);
    QCOMPARE(rowTexts(table, 0), (QStringList{"4", "5", "6", "7"}));
    for (const QString& step : steps) {
        const bool ofValues = step.mid(1) == QLatin1String("values");
        const QString name = ofValues ? records : selector;
        if (step.startsWith(QLatin1Char('-'))) {
            fixture->withdraw(name);
        }
        else if (ofValues) {
            fixture->publish(name, tarl::UserDataProperty(QStringLiteral("records"), 4, 3, QVariant::Int),
                             sequence(12));
            QTRY_VERIFY_WITH_TIMEOUT(!table.toolTip().contains(QStringLiteral("<%1>").arg(records)), 30000);
        }
        else {
            fixture->publish(name, tarl::UserDataProperty(QStringLiteral("selector"), 1, 1, QVariant::Int), {2});
            QTRY_COMPARE_WITH_TIMEOUT(rowTexts(table, 0), (QStringList{"8", "9", "10", "11"}), 30000);
        }
    }
    fixture->settle();
    if (down.isEmpty()) {
        QCOMPARE(table.palette().color(QPalette::Base), normal);
        QVERIFY2(!table.toolTip().contains(QLatin1String("***")), qPrintable(table.toolTip()));
        return;
    }
    QCOMPARE(table.palette().color(QPalette::Base), QColor(Qt::red));
    const QString away = down == QLatin1String("values") ? records : selector;
    QCOMPARE(table.toolTip(), QStringLiteral("*** publisher <%1> down ***").arg(away));
}

void TestTableWidget::selectorNameDroppedWhileBound()
{
    // The form drops the record selector's name: the row that showed record 1 would write its
    // entries into record 0, the elements the whole table shows there.
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString records = freshPublication(4, 3, QVariant::Int, sequence(12));
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"4", "5", "6", "7"}));
    table.setNames(records);
    QCOMPARE(rowTexts(table, 0), (QStringList{"", "", "", ""}));
    QVERIFY(!(table.item(0, 1)->flags() & Qt::ItemIsEditable));
    // The next values lay the whole publication out.
    fixture->update(records, sequence(12, 20));
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(rowTexts(table, 1), (QStringList{"24", "25", "26", "27"}));
    edit(table, 1, 1, QStringLiteral("77"), {{1, 1}});
    expectOneWrite(5, QVariantList{77});
}

void TestTableWidget::selectorNamedLikeTheValues()
{
    // The selector's full name ends with the values' full name (instances DE1 and XDE1).
    TarnTableWidget table;
    const QString records = freshPublication(4, 3, QVariant::Int, sequence(12));
    const QString selector = QStringLiteral("X") + records;
    fixture->publish(selector, tarl::UserDataProperty(QStringLiteral("selector"), 1, 1, QVariant::Int), {2});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"8", "9", "10", "11"}));
    fixture->update(selector, {1});
    QCOMPARE(rowTexts(table, 0), (QStringList{"4", "5", "6", "7"}));
}

// A selector publication of more than one element names the record by its first element:
// its first values show that record, and a change of another element alone shows no other.
void TestTableWidget::selectorOfSeveralElements()
{
    TarnTableWidget table;
    const QString records = freshPublication(4, 3, QVariant::Int, sequence(12));
    const QString selector = freshPublication(2, 1, QVariant::Int, {1, 0});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"4", "5", "6", "7"}));
    fixture->update(selector, {2}, 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"4", "5", "6", "7"}));
    fixture->update(selector, {2, 0});
    QCOMPARE(rowTexts(table, 0), (QStringList{"8", "9", "10", "11"}));
    fixture->update(selector, {0});
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "1", "2", "3"}));
}

void TestTableWidget::renamedWhileBound()
{
    // A new name takes effect at the next joining; until then the table shows and writes the
    // publication it is bound to, and not a stale copy of it.
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString name = freshPublication(3, 1, QVariant::Int, sequence(3));
    fixture->bind(&table, &table, name);
    table.setNames(QStringLiteral(".Other"));
    fixture->update(name, {7}, 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "7", "2"}));
    edit(table, 0, 2, QStringLiteral("9"), {{0, 0}, {0, 2}});
    QCOMPARE(fixture->stored(name), (QVariantList{9, 7, 9}));
    fixture->withdraw(name);
    QCOMPARE(table.palette().color(QPalette::Base), QColor(Qt::red));
}

void TestTableWidget::recordNotHeld_data()
{
    QTest::addColumn<QVariant>("record");
    QTest::newRow("beyond the records") << QVariant(7);
    QTest::newRow("negative") << QVariant(-1);
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    // Beyond what an int holds: no wrap onto record 2 or record 0.
    QTest::newRow("2^32 + 2") << QVariant(4294967298.0);
    QTest::newRow("1e300") << QVariant(1e300);
    // No whole number: Qt would round the one onto record 2 and read the other as record 0.
    QTest::newRow("a fraction") << QVariant(1.5);
    QTest::newRow("a text") << QVariant(QStringLiteral("abc"));
}

void TestTableWidget::recordNotHeld()
{
    QFETCH(QVariant, record);
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString records = freshPublication(4, 3, QVariant::Int, sequence(12));
    QVariant one(1);
    one.convert(record.type());
    const QString selector = freshPublication(1, 1, QVariant::Type(record.type()), {one});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"4", "5", "6", "7"}));
    // A record the values do not hold shows nothing, is not replaced by another, and takes
    // no edit.
    fixture->update(selector, {record});
    QCOMPARE(rowTexts(table, 0), (QStringList{"", "", "", ""}));
    fixture->update(records, {90, 91}, 9);
    QCOMPARE(rowTexts(table, 0), (QStringList{"", "", "", ""}));
    edit(table, 0, 1, QStringLiteral("5"), {{0, 1}});
    QVERIFY(fixture->settledWrites().isEmpty());
    fixture->update(selector, {2});
    QCOMPARE(rowTexts(table, 0), (QStringList{"8", "90", "91", "11"}));
}

void TestTableWidget::cellPastTheRecordWhileNoneIsHeld_data()
{
    QTest::addColumn<bool>("swap");
    QTest::newRow("a record a row") << false;
    QTest::newRow("a record a column") << true;
}

// The form's third cell for a record of two holds no element, whichever record is selected:
// it keeps saying so while the selector names none, and after.
void TestTableWidget::cellPastTheRecordWhileNoneIsHeld()
{
    QFETCH(bool, swap);
    TarnTableWidget table;
    table.setSwapRowsAndColumns(swap);
    if (swap)
        table.setRowCount(3);
    else
        table.setColumnCount(3);
    const QString records = freshPublication(2, 2, QVariant::Int, {1, 2, 3, 4});
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    const auto texts = [&] {
        QStringList list;
        for (int i = 0; i < 3; ++i)
            list.append(swap ? table.item(i, 0)->text() : table.item(0, i)->text());
        return list;
    };
    QCOMPARE(texts(), (QStringList{"3", "4", "???"}));
    fixture->update(selector, {5});
    QCOMPARE(texts(), (QStringList{"", "", "???"}));
    fixture->update(selector, {0});
    QCOMPARE(texts(), (QStringList{"1", "2", "???"}));
}

void TestTableWidget::indexBelowTheFirstElement_data()
{
    QTest::addColumn<bool>("combo");
    QTest::newRow("text cells") << false;
    QTest::newRow("combo cells") << true;
}

// A form's index of -1 leaves the first cell before element 0: it stands for no element, shows
// so and takes no entry, which would go out as a write at element -1. The next cell is
// element 0.
void TestTableWidget::indexBelowTheFirstElement()
{
    QFETCH(bool, combo);
    TarnTableWidget table;
    table.setTableEditable(true);
    if (combo) {
        table.setItemsStringList(QStringLiteral("A;B;C"));
        table.setItemsAsComboBox(true);
    }
    table.setIndex(-1);
    const QString name = freshPublication(3, 1, QVariant::Int, {1, 2, 0});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("???"));
    QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(!table.cellWidget(0, 0));
    if (combo) {
        auto* first = qobject_cast<TarnTableComboBox*>(table.cellWidget(0, 1));
        QVERIFY(first);
        QCOMPARE(first->currentIndex(), 1);
        first->setCurrentIndex(2);
    }
    else {
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("1"));
        edit(table, 0, 0, QStringLiteral("9"), {{0, 0}});
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("???"));
        QVERIFY(fixture->settledWrites().isEmpty());
        edit(table, 0, 1, QStringLiteral("2"), {{0, 1}});
    }
    expectOneWrite(0, QVariantList{2});
    QCOMPARE(fixture->stored(name), (QVariantList{2, 2, 0}));
}

void TestTableWidget::shapeBeyondTheValues()
{
    // Declared 65537 rows of 65536 columns, three values: the cells are what they fill.
    TarnTableWidget table;
    const QString name = freshPublication(65536, 65537, QVariant::Int, {1, 2, 3});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(rowTexts(table, 0), (QStringList{"1", "2", "3"}));
}

void TestTableWidget::blockWrittenPastTheEnd_data()
{
    QTest::addColumn<bool>("swap");
    QTest::newRow("rows of zones") << false;
    QTest::newRow("swapped, a row per zone") << true;
}

// A block written from element 3 of two records of four, longer than the table holds, grows
// the publication: the elements before it keep the values held, in their own cells, and a
// ramp drawn from element 0 starts at the value element 0 holds.
void TestTableWidget::blockWrittenPastTheEnd()
{
    QFETCH(bool, swap);
    TarnTableWidget table;
    table.setSwapRowsAndColumns(swap);
    table.setTableEditable(true);
    const QString name = freshPublication(4, 2, QVariant::Double, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
    fixture->bind(&table, &table, name);
    QVariantList block;
    for (int i = 0; i < 9; ++i)
        block.append(100.0 + i);
    fixture->update(name, block, 3);
    const auto cell = [&](int e) { return swap ? table.item(e % 4, e / 4) : table.item(e / 4, e % 4); };
    const QStringList expected{"0", "1", "2", "100", "101", "102", "103", "104"};
    for (int e = 0; e < expected.size(); ++e)
        QCOMPARE(cell(e)->text(), expected.at(e));
    QList<QPair<int, int>> selection;
    for (int e = 0; e < 3; ++e)
        selection.append(swap ? qMakePair(e, 0) : qMakePair(0, e));
    edit(table, swap ? 2 : 0, swap ? 0 : 2, QStringLiteral("20"), selection);
    expectOneWrite(0, QVariantList{0.0, 10.0, 20.0});
}

void TestTableWidget::formColumnsBeyondThePublications_data()
{
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("records");
    QTest::addColumn<int>("type");
    QTest::newRow("whole table") << false << false << int(QVariant::Int);
    QTest::newRow("whole table, swapped") << true << false << int(QVariant::Int);
    QTest::newRow("one record") << false << true << int(QVariant::Int);
    QTest::newRow("one record, swapped") << true << true << int(QVariant::Int);
    // With two cells of the record selected as well: no ramp through element 0 of the table.
    QTest::newRow("doubles") << false << false << int(QVariant::Double);
    QTest::newRow("one record of doubles") << false << true << int(QVariant::Double);
}

// A form that gives the table more columns than the publication has (5 for a record of 4):
// the fifth cell of a record holds no element, and an entry there must not be written into
// the next record's first element.
void TestTableWidget::formColumnsBeyondThePublications()
{
    QFETCH(bool, swap);
    QFETCH(bool, records);
    QFETCH(int, type);
    TarnTableWidget table;
    table.setSwapRowsAndColumns(swap);
    table.setTableEditable(true);
    if (swap)
        table.setRowCount(5);
    else
        table.setColumnCount(5);
    QVariantList initial;
    for (const QVariant& v : sequence(12)) {
        QVariant typed = v;
        typed.convert(type);
        initial.append(typed);
    }
    const QString name = freshPublication(4, 3, QVariant::Type(type), initial);
    if (records) {
        const QString selector = freshPublication(1, 1, QVariant::Int, {1});
        table.setNames(name + QLatin1Char(';') + selector);
        fixture->bind(&table, &table, name, 0);
        fixture->bind(&table, &table, selector, 1);
    }
    else {
        table.setNames(name);
        fixture->bind(&table, &table, name);
    }
    const int row = swap ? 4 : 0;
    const int column = swap ? 0 : 4;
    QVERIFY(table.item(row, column));
    table.setCurrentCell(row, column);
    table.clearSelection();
    if (type == QVariant::Double) {
        table.item(0, 1)->setSelected(true);
        table.item(0, 2)->setSelected(true);
        table.item(row, column)->setSelected(true);
    }
    table.item(row, column)->setText(QStringLiteral("99"));
    QCOMPARE(fixture->settledWrites().size(), 0);
    QCOMPARE(fixture->stored(name), initial);
    QCOMPARE(table.item(row, column)->text(), QStringLiteral("???"));
}

void TestTableWidget::formColumnsOtherThanThePublications_data()
{
    QTest::addColumn<bool>("swap");
    QTest::addColumn<int>("formColumns");
    // Each record (a row of the publication's four columns) as the form's line shows it.
    QTest::addColumn<QStringList>("records");
    const QStringList wider{"0;1;2;3;???", "4;5;6;7;???", "8;9;10;11;???"};
    const QStringList narrower{"0;1;2", "4;5;6", "8;9;10"};
    QTest::newRow("wider") << false << 5 << wider;
    QTest::newRow("wider, swapped") << true << 5 << wider;
    QTest::newRow("narrower") << false << 3 << narrower;
    QTest::newRow("narrower, swapped") << true << 3 << narrower;
}

// A form that gives the table another number of columns (rows, swapped) than the publication
// of three records of four has: each line shows one record, the cells past its columns hold no
// element and say so, and every cell that shows an element takes an entry for that element.
void TestTableWidget::formColumnsOtherThanThePublications()
{
    QFETCH(bool, swap);
    QFETCH(int, formColumns);
    QFETCH(QStringList, records);
    TarnTableWidget table;
    table.setSwapRowsAndColumns(swap);
    table.setTableEditable(true);
    if (swap)
        table.setRowCount(formColumns);
    else
        table.setColumnCount(formColumns);
    const QString name = freshPublication(4, 3, QVariant::Int, sequence(12));
    fixture->bind(&table, &table, name);
    const auto cell = [&](int record, int column) {
        return swap ? table.item(column, record) : table.item(record, column);
    };
    for (int record = 0; record < records.size(); ++record) {
        const QStringList texts = records.at(record).split(QLatin1Char(';'));
        for (int column = 0; column < texts.size(); ++column) {
            QTableWidgetItem* shown = cell(record, column);
            QVERIFY(shown);
            QCOMPARE(shown->text(), texts.at(column));
            const bool element = texts.at(column) != QLatin1String("???");
            QCOMPARE(bool(shown->flags() & Qt::ItemIsEditable), element);
        }
    }
    // The last record's third cell shows element 10: an entry there is written into it.
    edit(table, 2, 2, QStringLiteral("99"), {{2, 2}});
    expectOneWrite(10, QVariantList{99});
}

// A publication that goes and comes back with fewer values (a grade table after its owner was
// loaded again with fewer grades): the table shows what it holds now, and no row is left over
// for an element it no longer has.
void TestTableWidget::publicationBackWithFewerValues()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setSwapRowsAndColumns(true);
    table.setRowCount(1);
    table.setColumnCount(1);
    table.setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Grade #0")));
    const QString name = QStringLiteral("Grades");
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("grades"), 3, 1, QVariant::Int), {4, 5, 6});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 3);

    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("grades"), 2, 1, QVariant::Int), {7, 8});
    QTRY_COMPARE_WITH_TIMEOUT(table.rowCount(), 2, 30000);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("7"));
    QCOMPARE(table.item(1, 0)->text(), QStringLiteral("8"));
    edit(table, 1, 0, QStringLiteral("9"), {{1, 0}});
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(fixture->stored(name), (QVariantList{7, 9}));
}

void TestTableWidget::highlightedRecord()
{
    TarnTableWidget table;
    table.setIndexHighlighted(true);
    table.setIndexColor(Qt::cyan);
    const QString records = freshPublication(2, 3, QVariant::Int, sequence(6));
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    // Until the selector speaks, record 0 is the selected one.
    QCOMPARE(table.item(0, 0)->background().color(), QColor(Qt::cyan));
    const QBrush normal = table.item(2, 0)->background();
    QCOMPARE(normal.style(), Qt::NoBrush);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(rowTexts(table, 2), (QStringList{"4", "5"}));
    QCOMPARE(table.item(1, 0)->background().color(), QColor(Qt::cyan));
    QCOMPARE(table.item(1, 1)->background().color(), QColor(Qt::cyan));
    QCOMPARE(table.item(0, 0)->background(), normal);
    fixture->update(selector, {2});
    QCOMPARE(table.item(2, 0)->background().color(), QColor(Qt::cyan));
    QCOMPARE(table.item(1, 0)->background(), normal);
    QCOMPARE(table.item(1, 1)->background(), normal);
    // A record beyond the rows changes nothing.
    fixture->update(selector, {7});
    QCOMPARE(table.item(2, 0)->background().color(), QColor(Qt::cyan));
}

void TestTableWidget::itemTexts_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<bool>("bits");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("item") << "Off;On" << false << QVariant(1) << "On";
    QTest::newRow("beyond the items") << "Off;On" << false << QVariant(7) << "7";
    QTest::newRow("empty value") << "Off;On" << false << QVariant(QString()) << "";
    // An element never written, or a NULL stored, holds no number: not 0, nor the first item.
    QTest::newRow("empty number") << "Off;On" << false << QVariant(QVariant::Int) << "";
    QTest::newRow("empty number as bits") << "None;Low;High" << true << QVariant(QVariant::Int) << "";
    QTest::newRow("empty number, no items") << "" << false << QVariant(QVariant::Int) << "";
    QTest::newRow("bits") << "None;Low;High" << true << QVariant(3) << "Low & High";
    QTest::newRow("no items") << "" << false << QVariant(5) << "5";
    // Read as 0 or as their low bits, these would show an item they never named.
    QTest::newRow("NaN") << "Off;On" << false << QVariant(std::numeric_limits<double>::quiet_NaN()) << "nan";
    QTest::newRow("2^32 + 1") << "Off;On" << false << QVariant(4294967297.0) << "4294967297";
    QTest::newRow("2^32 + 1 as bits") << "None;Low;High" << true << QVariant(qlonglong(4294967297LL))
                                      << "4294967297";
    QTest::newRow("a fraction") << "Off;On" << false << QVariant(0.5) << "0.5";
    QTest::newRow("a fraction as bits") << "None;Low;High" << true << QVariant(2.5) << "2.5";
    QTest::newRow("a text") << "Off;On" << false << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("a text as bits") << "None;Low;High" << true << QVariant(QStringLiteral("abc")) << "abc";
}

void TestTableWidget::itemTexts()
{
    QFETCH(QString, items);
    QFETCH(bool, bits);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    TarnTableWidget table;
    table.setItemsStringList(items);
    table.setItemsAsBitArray(bits);
    QCOMPARE(table.getItemsStringList(), items);
    const QString name = freshPublication(2, 1, QVariant::Int, {0, value});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.item(0, 1)->text(), text);
}

void TestTableWidget::textsOfDoubles_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("double") << QVariant(2.5) << "2.5";
    QTest::newRow("NaN") << QVariant(qQNaN()) << "NAN";
    QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity()) << "-INF";
    // Qt reads these as 1 and 0.
    QTest::newRow("switch") << QVariant(true) << "true";
    QTest::newRow("word") << QVariant(QStringLiteral("abc")) << "abc";
}

// The cells of a publication of doubles show what each element holds, also an element its
// owner set to a value of another kind.
void TestTableWidget::textsOfDoubles()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    TarnTableWidget table;
    const QString name = freshPublication(2, 1, QVariant::Double, {0.0, 1.0});
    fixture->bind(&table, &table, name);
    fixture->update(name, {value}, 1);
    QCOMPARE(table.item(0, 1)->text(), text);
}

void TestTableWidget::itemsWithoutComboSelectNothing()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setItemsStringList(QStringLiteral("Off;On"));
    const QString name = freshPublication(2, 1, QVariant::Int, {0, 1});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
    table.setCurrentCell(0, 0);
    table.item(0, 0)->setText(QStringLiteral("On"));
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestTableWidget::rampWriteOfDoubles_data()
{
    // Whether the publication's description names the type; one made without (by a telnet
    // client, a peer or a link) still holds doubles.
    QTest::addColumn<bool>("declared");
    QTest::newRow("declared") << true;
    QTest::newRow("type not declared") << false;
}

void TestTableWidget::rampWriteOfDoubles()
{
    QFETCH(bool, declared);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setIndex(2);
    const QString name = freshPublication(5, 1, declared ? QVariant::Double : QVariant::Invalid,
                                          {-1.0, -1.0, 0.0, 3.0, 4.0, 5.0, 10.0});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.columnCount(), 5);
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "3", "4", "5", "10"}));
    edit(table, 0, 2, QStringLiteral("20"), {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).values, (QVariantList{0.0, 10.0, 20.0, 15.0, 10.0}));
    for (const QVariant& v : writes.at(0).values)
        QCOMPARE(v.type(), QVariant::Double);
    QCOMPARE(table.currentRow(), -1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "10", "20", "15", "10"}));
}

void TestTableWidget::rampOverABlockOfSeveralColumns_data()
{
    QTest::addColumn<bool>("swap");
    QTest::newRow("a record a row") << false;
    QTest::newRow("a record a column") << true;
}

// A block over both columns of a publication of five records of two parameters (0, 10, 20,
// 30, 40 and 100 to 140), 60 entered for parameter 0 of record 2: the ramp runs through
// parameter 0 of the records only; parameter 1 keeps its values and is no end of it.
void TestTableWidget::rampOverABlockOfSeveralColumns()
{
    QFETCH(bool, swap);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setSwapRowsAndColumns(swap);
    const QString name = freshPublication(2, 5, QVariant::Double,
                                          {0.0, 100.0, 10.0, 110.0, 20.0, 120.0, 30.0, 130.0, 40.0, 140.0});
    fixture->bind(&table, &table, name);
    QList<QPair<int, int>> all;
    for (int record = 0; record < 5; ++record)
        for (int parameter = 0; parameter < 2; ++parameter)
            all.append(swap ? qMakePair(parameter, record) : qMakePair(record, parameter));
    if (swap)
        edit(table, 0, 2, QStringLiteral("60"), all);
    else
        edit(table, 2, 0, QStringLiteral("60"), all);
    expectOneWrite(0, QVariantList{0.0, 100.0, 30.0, 110.0, 60.0, 120.0, 50.0, 130.0, 40.0});
}

// A selection far into a large publication (a record past its millionth element) is written
// like one near its start: the block begins at the first cell selected, and the ramp runs from
// the selection's own first value, not from an element the operator never selected.
void TestTableWidget::rampPastAMillionElements()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    const int columns = 10;
    const int rows = 100002;
    const int record = rows - 1;
    QVariantList initial;
    initial.reserve(columns * rows);
    for (int i = 0; i < columns * rows; ++i)
        initial.append(100.0);
    const int first = record * columns;
    initial[first + 2] = 0.0;
    initial[first + 6] = 10.0;
    const QString records = freshPublication(columns, rows, QVariant::Double, initial);
    const QString selector = freshPublication(1, 1, QVariant::Int, {record});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(rowTexts(table, 0).mid(2, 5), (QStringList{"0", "100", "100", "100", "10"}));
    edit(table, 0, 4, QStringLiteral("20"), {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}});
    expectOneWrite(first + 2, QVariantList{0.0, 10.0, 20.0, 15.0, 10.0});
}

// A bound that is NaN or infinite is no end of a ramp: the cells between it and the edited one
// keep their values instead of taking NaN, and only the edited cell takes the entry.
void TestTableWidget::rampFromABoundThatIsNoNumber()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    const double inf = std::numeric_limits<double>::infinity();
    const QString name = freshPublication(7, 1, QVariant::Double, {qQNaN(), 3.0, 4.0, 5.0, 6.0, 7.0, -inf});
    fixture->bind(&table, &table, name);
    edit(table, 0, 3, QStringLiteral("20"), {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}});
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 0);
    const QVariantList written = writes.at(0).values;
    QCOMPARE(written.size(), 7);
    QVERIFY(std::isnan(written.at(0).toDouble()));
    QCOMPARE(written.mid(1, 5), (QVariantList{3.0, 4.0, 20.0, 6.0, 7.0}));
    QCOMPARE(written.at(6).toDouble(), -inf);

    // Nor is an element that holds no value (never written, a NULL stored) a bound of 0: the
    // cells between keep their values, and the empty ones go back as they were.
    const QVariant empty(QVariant::Double);
    const QString unwritten = freshPublication(7, 1, QVariant::Double, {empty, 3.0, 4.0, 5.0, 6.0, 7.0, empty});
    TarnTableWidget other;
    other.setTableEditable(true);
    fixture->bind(&other, &other, unwritten);
    edit(other, 0, 3, QStringLiteral("20"), {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}});
    const QList<RequestedWrite> otherWrites = fixture->settledWrites();
    QCOMPARE(otherWrites.size(), 1);
    const QVariantList otherWritten = otherWrites.at(0).values;
    QCOMPARE(otherWritten.size(), 7);
    QCOMPARE(otherWritten.mid(1, 5), (QVariantList{3.0, 4.0, 20.0, 6.0, 7.0}));
    QVERIFY(otherWritten.at(0).isNull() && otherWritten.at(6).isNull());
}

void TestTableWidget::rampFromAnEndOfAnotherKind_data()
{
    // Whether the publication's description names the type; one made without (by a telnet
    // client, a peer or a link) may hold values of several kinds.
    QTest::addColumn<bool>("declared");
    QTest::addColumn<QVariant>("end");
    QTest::newRow("switch") << true << QVariant(true);
    QTest::newRow("switch, type not declared") << false << QVariant(true);
    QTest::newRow("word, type not declared") << false << QVariant(QStringLiteral("abc"));
}

// An end of the selection that holds a switch or a word is no number: Qt would read them as 1
// and 0 and draw the ramp down to a value nobody gave. The cells on that side keep theirs.
void TestTableWidget::rampFromAnEndOfAnotherKind()
{
    QFETCH(bool, declared);
    QFETCH(QVariant, end);
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString name =
        freshPublication(5, 1, declared ? QVariant::Double : QVariant::Invalid, {0.0, 1.0, 2.0, 3.0, 4.0});
    fixture->bind(&table, &table, name);
    fixture->update(name, {end}, 4);
    edit(table, 0, 2, QStringLiteral("20"), {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    expectOneWrite(0, QVariantList{0.0, 10.0, 20.0, 3.0, end});
    QCOMPARE(fixture->stored(name), (QVariantList{0.0, 10.0, 20.0, 3.0, end}));
}

// A ramp between finite values of opposite sign near the largest double stays finite: the
// difference of its ends does not fit a double, their weighted sum does.
void TestTableWidget::rampBetweenTheLargestValues()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    const double big = std::numeric_limits<double>::max();
    const QString name = freshPublication(5, 1, QVariant::Double, {-big, 0.0, 0.0, 0.0, 0.0});
    fixture->bind(&table, &table, name);
    edit(table, 0, 4, QString::number(big, 'g', 17), {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    const QVariantList written = writes.at(0).values;
    QCOMPARE(written.size(), 5);
    QCOMPARE(written.at(0).toDouble(), -big);
    QCOMPARE(written.at(1).toDouble(), -big / 2);
    QCOMPARE(written.at(2).toDouble(), 0.0);
    QCOMPARE(written.at(3).toDouble(), big / 2);
    QCOMPARE(written.at(4).toDouble(), big);
}

void TestTableWidget::textWriteOfIntegers()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString name = freshPublication(5, 1, QVariant::Int, {0, 1, 2, 3, 4});
    fixture->bind(&table, &table, name);
    edit(table, 0, 2, QStringLiteral("7"), {{0, 1}, {0, 2}, {0, 4}});
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, (QVariantList{7, 7, 3, 7}));
    // QVariant("7") == QVariant(7) in Qt 5: the types are what readers rely on.
    for (const QVariant& v : writes.at(0).values)
        QCOMPARE(v.type(), QVariant::Int);
    QCOMPARE(fixture->stored(name), (QVariantList{0, 7, 7, 3, 7}));
}

void TestTableWidget::entryOfThePublicationsType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // Invalid: nothing may be written.
    QTest::addColumn<QVariant>("written");
    // Whether the publication's description names the type; one made without (by a telnet
    // client, a peer or a link) still holds values of the type.
    QTest::addColumn<bool>("declared");
    QTest::newRow("integer") << int(QVariant::Int) << "12" << QVariant(12) << true;
    QTest::newRow("word into an integer") << int(QVariant::Int) << "abc" << QVariant() << true;
    QTest::newRow("fraction into an integer") << int(QVariant::Int) << "1.5" << QVariant() << true;
    QTest::newRow("double") << int(QVariant::Double) << " 2.5" << QVariant(2.5) << true;
    QTest::newRow("typing error into a double") << int(QVariant::Double) << "2o" << QVariant() << true;
    QTest::newRow("NaN into a double") << int(QVariant::Double) << "nan" << QVariant() << true;
    QTest::newRow("infinity into a double") << int(QVariant::Double) << "-inf" << QVariant() << true;
    QTest::newRow("float") << int(QMetaType::Float) << "2.5" << QVariant(2.5f) << true;
    QTest::newRow("NaN into a float") << int(QMetaType::Float) << "nan" << QVariant() << true;
    QTest::newRow("infinity into a float") << int(QMetaType::Float) << "inf" << QVariant() << true;
    QTest::newRow("text") << int(QVariant::String) << "abc" << QVariant(QStringLiteral("abc")) << true;
    QTest::newRow("character") << int(QVariant::Char) << "B" << QVariant::fromValue(QChar('B')) << true;
    QTest::newRow("word into a character") << int(QVariant::Char) << "BC" << QVariant() << true;
    QTest::newRow("integer, type not declared") << int(QVariant::Int) << "12" << QVariant(12) << false;
    QTest::newRow("word into an integer, type not declared") << int(QVariant::Int) << "abc" << QVariant() << false;
    QTest::newRow("double, type not declared") << int(QVariant::Double) << "2.5" << QVariant(2.5) << false;
    QTest::newRow("text, type not declared") << int(QVariant::String) << "abc" << QVariant(QStringLiteral("abc")) << false;
}

void TestTableWidget::entryOfThePublicationsType()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QVariant, written);
    QFETCH(bool, declared);
    const auto t = QVariant::Type(type);
    QVariantList initial;
    for (int i = 1; i <= 3; ++i) {
        QVariant v(i);
        v.convert(type);
        initial.append(v);
    }
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString name = freshPublication(3, 1, declared ? t : QVariant::Invalid, initial);
    fixture->bind(&table, &table, name);
    const QStringList shown = rowTexts(table, 0);
    edit(table, 0, 1, text, {{0, 1}});
    const QList<RequestedWrite> writes = fixture->settledWrites();
    if (!written.isValid()) {
        QVERIFY(writes.isEmpty());
        QCOMPARE(rowTexts(table, 0), shown);
        QCOMPARE(fixture->stored(name), initial);
        return;
    }
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{written});
    QCOMPARE(writes.at(0).values.at(0).type(), t);
}

void TestTableWidget::updateOnCurrentCellWritesNothing()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString name = freshPublication(3, 1, QVariant::Int, {1, 2, 3});
    fixture->bind(&table, &table, name);
    table.setCurrentCell(0, 1);
    table.item(0, 1)->setSelected(true);
    fixture->update(name, {20}, 1);
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("20"));
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestTableWidget::entryThenTheFirstCellMadeCurrent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("acceptWrites");
    // Emptied by its owner through Qt (a model reset) and built anew before the entries.
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QVariantList>("firstWrites");
    // What the cell shows after the entry: a refused write shows the operator's value until
    // the next value arrives.
    QTest::addColumn<QString>("shown");
    QTest::newRow("a word for a number") << "x7" << true << false << QVariantList{} << "2";
    QTest::newRow("a word for a number, table cleared") << "x7" << true << true << QVariantList{} << "2";
    QTest::newRow("refused by the publisher, table cleared") << "42" << false << true << QVariantList{42} << "42";
    QTest::newRow("taken, table cleared") << "42" << true << true << QVariantList{42} << "42";
}

// Return closes the editor and hands the focus back to the table, which Qt answers by making
// its first cell current when none is and the model has been reset since the table said it
// wants none. The next entry, in that cell, must still be written.
void TestTableWidget::entryThenTheFirstCellMadeCurrent()
{
    QFETCH(QString, typed);
    QFETCH(bool, acceptWrites);
    QFETCH(bool, cleared);
    QFETCH(QVariantList, firstWrites);
    QFETCH(QString, shown);
    TarnTableWidget table;
    table.setTableEditable(true);
    QString name = QStringLiteral("wpub.TableCurrent%1").arg(QTest::currentDataTag());
    name.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("table"), 3, 1, QVariant::Int), {1, 2, 3},
                     acceptWrites);
    fixture->bind(&table, &table, name);
    if (cleared) {
        table.clear();
        table.clearTarnTable();
        fixture->update(name, {1, 2, 3});
        QCOMPARE(rowTexts(table, 0), (QStringList{"1", "2", "3"}));
    }
    fixture->clearWrites();
    table.show();
    table.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&table));
    const auto typeInto = [&table](int column, const QString& text) -> QPointer<QLineEdit> {
        const QPoint at = table.visualItemRect(table.item(0, column)).center();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
        QTest::keyClick(table.viewport(), Qt::Key_F2);
        QPointer<QLineEdit> editor = table.viewport()->findChild<QLineEdit*>();
        if (!editor || !QTest::qWaitFor([&editor] { return editor->hasFocus(); }, 30000))
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        return editor;
    };
    QPointer<QLineEdit> editor = typeInto(1, typed);
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!editor, 30000);
    QCOMPARE(fixture->settledWrites().size(), firstWrites.size());
    QCOMPARE(table.item(0, 1)->text(), shown);
    QCOMPARE(table.currentRow(), -1);
    editor = typeInto(0, QStringLiteral("55"));
    QVERIFY(editor);
    QTRY_COMPARE_WITH_TIMEOUT(fixture->settledWrites().size(), firstWrites.size() + 1, 30000);
    const QList<RequestedWrite> writes = fixture->writes();
    QCOMPARE(writes.last().index, 0);
    QCOMPARE(writes.last().values, QVariantList{55});
    QCOMPARE(table.currentRow(), -1);
    fixture->withdraw(name);
}

// Values that arrive while the operator types into a cell (the same shape, the edited cell
// among them) neither replace the entry nor swallow it: Return writes what was typed, Escape
// writes nothing and leaves the cell showing the value that arrived. An editor opened but not
// typed into shows the value that arrived, and leaving it writes nothing: the old value it
// opened with is no entry.
void TestTableWidget::updateWhileTheOperatorTypes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("committed") << "77" << int(Qt::Key_Return) << QVariantList{77.0} << "77";
    QTest::newRow("committed, on to the next cell") << "77" << int(Qt::Key_Tab) << QVariantList{77.0} << "77";
    QTest::newRow("committed, a cell down") << "77" << int(Qt::Key_Down) << QVariantList{77.0} << "77";
    QTest::newRow("committed, a cell up") << "77" << int(Qt::Key_Up) << QVariantList{77.0} << "77";
    QTest::newRow("cancelled") << "77" << int(Qt::Key_Escape) << QVariantList() << "30";
    QTest::newRow("nothing typed, Return") << "" << int(Qt::Key_Return) << QVariantList() << "30";
    QTest::newRow("nothing typed, on to the next cell") << "" << int(Qt::Key_Tab) << QVariantList() << "30";
}

void TestTableWidget::updateWhileTheOperatorTypes()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QVariantList, written);
    QFETCH(QString, shown);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setSwapRowsAndColumns(true);
    const QString name = freshPublication(4, 1, QVariant::Double, {10.0, 11.0, 12.0, 13.0});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 4);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setCurrentCell(2, 0);
    table.editItem(table.item(2, 0));
    auto* editor = table.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    if (!typed.isEmpty()) {
        editor->selectAll();
        QTest::keyClicks(editor, typed);
    }
    fixture->update(name, {20.0, 21.0, 30.0, 23.0});
    QCOMPARE(editor->text(), typed.isEmpty() ? QStringLiteral("30") : typed);
    QTest::keyClick(editor, Qt::Key(key));
    const QList<RequestedWrite> writes = fixture->settledWrites();
    if (written.isEmpty()) {
        QVERIFY(writes.isEmpty());
    }
    else {
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).index, 2);
        QCOMPARE(writes.at(0).values, written);
    }
    QTRY_COMPARE_WITH_TIMEOUT(table.item(2, 0)->text(), shown, 30000);
    QCOMPARE(table.item(1, 0)->text(), QStringLiteral("21"));
}

// The selector changes while the operator types into a cell. Showing one record, the cell
// then holds an element of another record, which the entry was not meant for: the editor
// follows it and Return writes nothing. With the selected row highlighted, the cell keeps its
// element and only its colour changes: Return writes the entry.
void TestTableWidget::selectorChangedWhileTheOperatorTypes_data()
{
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<QVariantList>("initial");
    QTest::addColumn<QString>("editorText");
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("record shown") << false << sequence(6) << "4" << sequence(6) << QStringList{"3", "4", "5"};
    // The cell's text does not change with the record: the entry still was for the other one.
    QTest::newRow("record shown, same value in both records")
        << false << QVariantList{0, 7, 2, 3, 7, 5} << "7" << QVariantList{0, 7, 2, 3, 7, 5}
        << QStringList{"3", "7", "5"};
    QTest::newRow("row highlighted") << true << sequence(6) << "77" << QVariantList{0, 1, 2, 3, 77, 5}
                                     << QStringList{"3", "77", "5"};
}

void TestTableWidget::selectorChangedWhileTheOperatorTypes()
{
    QFETCH(bool, highlighted);
    QFETCH(QVariantList, initial);
    QFETCH(QString, editorText);
    QFETCH(QVariantList, stored);
    QFETCH(QStringList, shown);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setIndexHighlighted(highlighted);
    const QString records = freshPublication(3, 2, QVariant::Int, initial);
    const QString selector = freshPublication(1, 1, QVariant::Int, {0});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const int row = highlighted ? 1 : 0;
    table.setCurrentCell(row, 1);
    table.editItem(table.item(row, 1));
    auto* editor = table.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("77"));
    fixture->update(selector, {1});
    QCOMPARE(editor->text(), editorText);
    QTest::keyClick(editor, Qt::Key_Return);
    fixture->settle();
    QCOMPARE(fixture->stored(records), stored);
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(table, row), shown, 30000);
}

// A publication that comes back (its publisher reloaded) while the operator types into a
// cell: the cells are made anew and the entry was not meant for them. The editor shows the
// value the cell now holds, so Return writes nothing the operator did not see, and never an
// empty text that neither the publication nor the operator gave.
void TestTableWidget::publicationBackWhileTheOperatorTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVariantList>("back");
    QTest::addColumn<QString>("shown");
    QTest::newRow("texts, same shape") << int(QVariant::String) << 3 << QVariantList{"a", "b", "c"} << "b";
    QTest::newRow("numbers, longer") << int(QVariant::Double) << 5 << QVariantList{5.0, 6.0, 7.0, 8.0, 9.0}
                                     << "6";
}

void TestTableWidget::publicationBackWhileTheOperatorTypes()
{
    QFETCH(int, type);
    QFETCH(int, rows);
    QFETCH(QVariantList, back);
    QFETCH(QString, shown);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setSwapRowsAndColumns(true);
    const QVariant::Type t = QVariant::Type(type);
    const QString name = freshPublication(3, 1, t, t == QVariant::String ? QVariantList{"x", "y", "z"}
                                                                          : QVariantList{1.0, 2.0, 3.0});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 3);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setCurrentCell(1, 0);
    table.editItem(table.item(1, 0));
    auto* editor = table.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("77"));
    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("table"), rows, 1, t), back);
    QCOMPARE(table.rowCount(), rows);
    QCOMPARE(editor->text(), shown);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(name), back);
    QCOMPARE(table.item(1, 0)->text(), shown);
}

void TestTableWidget::comboCellsWriteInThePublicationsType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("declared");
    QTest::newRow("double") << int(QVariant::Double) << true;
    QTest::newRow("double, type not declared") << int(QVariant::Double) << false;
    QTest::newRow("unsigned") << int(QVariant::UInt) << true;
    QTest::newRow("short") << int(QMetaType::Short) << true;
}

// A pick in a combo cell is written in the type of the publication's elements, as the operator's
// pick in a combo box is: a publication of doubles holds a double, not a whole number of
// another type.
void TestTableWidget::comboCellsWriteInThePublicationsType()
{
    QFETCH(int, type);
    QFETCH(bool, declared);
    QVariantList initial;
    for (int i : {0, 2}) {
        QVariant v(i);
        v.convert(type);
        initial.append(v);
    }
    TarnTableWidget table;
    table.setItemsStringList(QStringLiteral("A;B;C"));
    table.setItemsAsComboBox(true);
    table.setTableEditable(true);
    const QString name =
        freshPublication(2, 1, declared ? QVariant::Type(type) : QVariant::Invalid, initial);
    fixture->bind(&table, &table, name);
    auto* combo = qobject_cast<TarnTableComboBox*>(table.cellWidget(0, 1));
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), 2);
    combo->setCurrentIndex(1);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values.size(), 1);
    QCOMPARE(writes.at(0).values.at(0).userType(), type);
    QCOMPARE(writes.at(0).values.at(0).toInt(), 1);
    const QVariantList stored = fixture->stored(name);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(1).userType(), type);
    QCOMPARE(stored.at(1).toInt(), 1);
}

void TestTableWidget::comboCells()
{
    TarnTableWidget table;
    table.setItemsStringList(QStringLiteral("A;B;C"));
    table.setItemsAsComboBox(true);
    table.setIndex(1);
    const QString name = freshPublication(3, 1, QVariant::Int, {9, 0, 2, 1});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.columnCount(), 3);
    auto* combo = qobject_cast<TarnTableComboBox*>(table.cellWidget(0, 1));
    QVERIFY(combo);
    QCOMPARE(combo->elementIndex, 2);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(qobject_cast<TarnTableComboBox*>(table.cellWidget(0, 2))->currentIndex(), 1);

    // Not editable: the operator's choice jumps back and writes nothing.
    combo->setCurrentIndex(0);
    QCOMPARE(combo->currentIndex(), 2);
    QVERIFY(fixture->settledWrites().isEmpty());

    table.setTableEditable(true);
    combo->setCurrentIndex(0);
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).values, QVariantList{0});
    QCOMPARE(writes.at(0).values.at(0).type(), QVariant::Int);
    // Received values select without writing, also one that names no entry.
    fixture->update(name, {1}, 2);
    QCOMPARE(combo->currentIndex(), 1);
    fixture->update(name, {7}, 2);
    QCOMPARE(fixture->settledWrites().size(), 1);
    // NaN names no entry either, rather than the first, and a fraction none of its neighbours;
    // nor does an empty value, which reads as 0.
    for (const QVariant& v :
         {QVariant(std::numeric_limits<double>::quiet_NaN()), QVariant(1.5), QVariant(QVariant::Int)}) {
        fixture->update(name, {1}, 2);
        fixture->update(name, {v}, 2);
        QCOMPARE(combo->currentIndex(), -1);
    }
    QCOMPARE(fixture->settledWrites().size(), 1);
}

void TestTableWidget::entryWhileThePublicationIsAway_data()
{
    QTest::addColumn<bool>("comboCells");
    QTest::newRow("typed into a cell") << false;
    QTest::newRow("chosen in a combo box cell") << true;
}

// The publication goes down while the table is open: an entry made then writes nothing and
// does not stand in its cell as if it had been taken. Back, the table writes again.
void TestTableWidget::entryWhileThePublicationIsAway()
{
    QFETCH(bool, comboCells);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setSwapRowsAndColumns(true);
    if (comboCells) {
        table.setItemsStringList(QStringLiteral("A;B;C"));
        table.setItemsAsComboBox(true);
    }
    const QString name = freshPublication(3, 1, QVariant::Int, {0, 1, 2});
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 3);
    auto shown = [&](int row) {
        if (auto* combo = qobject_cast<TarnTableComboBox*>(table.cellWidget(row, 0)))
            return QString::number(combo->currentIndex());
        return table.item(row, 0)->text();
    };
    auto enter = [&](int row, int value) {
        if (auto* combo = qobject_cast<TarnTableComboBox*>(table.cellWidget(row, 0)))
            combo->setCurrentIndex(value);
        else
            edit(table, row, 0, QString::number(value), {{row, 0}});
    };
    fixture->withdraw(name);
    enter(1, 2);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(shown(1), QStringLiteral("1"));
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("table"), 3, 1, QVariant::Int), {0, 1, 2});
    enter(1, 2);
    expectOneWrite(1, QVariantList{2});
}

// The placeholder cells a form gives the table until its first values arrive hold no element:
// the operator cannot type into them (the entry would go nowhere and stand as if taken), not
// before the table is joined to a name and not while that publication is not there yet.
// A publication made with no elements holds only the core's placeholder text: the table shows
// it, but its cell stands for no element, and an entry typed there is written nowhere.
void TestTableWidget::publicationOfNoElements()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setRowCount(1);
    table.setColumnCount(1);
    table.setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Zone #")));
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Phase #")));
    const QString name = QStringLiteral("wpub.NoElements");
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("phases"), 0, 1, QVariant::Int), {});
    table.setNames(name);
    fixture->bind(&table, &table, name);
    QTRY_VERIFY_WITH_TIMEOUT(table.item(0, 0) && !table.item(0, 0)->text().isEmpty(), 30000);
    QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_F2);
    QVERIFY(!qobject_cast<QLineEdit*>(table.indexWidget(table.model()->index(0, 0))));
    table.item(0, 0)->setText(QStringLiteral("2"));
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestTableWidget::entryBeforeTheFirstValues()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setSwapRowsAndColumns(true);
    table.setRowCount(1);
    table.setColumnCount(1);
    table.setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Zone #")));
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Center databox")));
    // As the operator does: open the cell's editor with F2, type, and commit with Return.
    auto type = [&](const QString& text) {
        const QModelIndex cell = table.model()->index(0, 0);
        table.setCurrentCell(0, 0);
        QTest::keyClick(&table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(cell));
        if (!editor)
            return false;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    };
    auto shown = [&] { return table.item(0, 0) ? table.item(0, 0)->text() : QString(); };

    QVERIFY(!type(QStringLiteral("120")));
    QCOMPARE(shown(), QString());

    const QString name = QStringLiteral("wpub.Placeholder");
    table.setNames(name);
    fixture->bind(&table, &table, name);
    QVERIFY(!type(QStringLiteral("120")));
    QCOMPARE(shown(), QString());
    QVERIFY(fixture->settledWrites().isEmpty());

    // The values arrive: the cells are the elements', and an entry is written.
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("mapping"), 3, 1, QVariant::Double), {1.0, 2.0, 3.0});
    QTRY_COMPARE_WITH_TIMEOUT(table.rowCount(), 3, 30000);
    QVERIFY(type(QStringLiteral("120")));
    expectOneWrite(0, QVariantList{120.0});
}

void TestTableWidget::comboCellsWriteTheElementShown_data()
{
    QTest::addColumn<bool>("records");
    QTest::addColumn<int>("formColumns");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("element");
    // One record of a 4 x 3 publication, record 1 selected: its cell 1 is element 5.
    QTest::newRow("record shown") << true << 0 << 0 << 1 << 5;
    // The form gives 5 columns to a publication of 4: row 1 starts with element 4.
    QTest::newRow("form columns beyond the publication's") << false << 5 << 1 << 0 << 4;
    // ... and its fifth column shows no element.
    QTest::newRow("column past the publication's") << false << 5 << 0 << 4 << -1;
}

// A combo cell writes the element it shows, whichever cell it was made for.
void TestTableWidget::comboCellsWriteTheElementShown()
{
    QFETCH(bool, records);
    QFETCH(int, formColumns);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, element);
    TarnTableWidget table;
    table.setItemsStringList(QStringLiteral("A;B;C;D"));
    table.setItemsAsComboBox(true);
    table.setTableEditable(true);
    table.setColumnCount(formColumns);
    const QVariantList initial{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
    const QString name = freshPublication(4, 3, QVariant::Int, initial);
    if (records) {
        const QString selector = freshPublication(1, 1, QVariant::Int, {1});
        table.setNames(name + QLatin1Char(';') + selector);
        fixture->bind(&table, &table, name, 0);
        fixture->bind(&table, &table, selector, 1);
    }
    else {
        table.setNames(name);
        fixture->bind(&table, &table, name);
    }
    auto* combo = qobject_cast<TarnTableComboBox*>(table.cellWidget(row, column));
    // A cell of no element has no box to pick from: it says it holds none.
    if (element < 0) {
        QVERIFY(!combo);
        QCOMPARE(table.item(row, column)->text(), QStringLiteral("???"));
        return;
    }
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), initial.at(element).toInt());
    combo->setCurrentIndex(0);
    expectOneWrite(element, QVariantList{0});
}

void TestTableWidget::clearAndRebuild()
{
    TarnTableWidget table;
    const QString name = freshPublication(2, 2, QVariant::Int, sequence(4));
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 2);
    table.clearTarnTable();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.columnCount(), 0);
    fixture->update(name, sequence(4, 10));
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(rowTexts(table, 1), (QStringList{"12", "13"}));
    fixture->withdraw(name);
    QCOMPARE(rowTexts(table, 1), (QStringList{"12", "13"}));
    QCOMPARE(table.toolTip(), QStringLiteral("*** publisher <%1> down ***").arg(name));
    QCOMPARE(table.palette().color(QPalette::Base), QColor(Qt::red));
}

void TestTableWidget::windowChangedWhileBound_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("cells");
    // The operator types 7 into the last cell with the first one selected too.
    QTest::addColumn<int>("writtenAt");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QVariantList>("stored");
    QTest::newRow("index moved") << 2 << 0 << QStringList{"12", "13", "14"} << 2 << QVariantList{7, 13, 7}
                                 << QVariantList{10, 11, 7, 13, 7};
    QTest::newRow("count shortened") << 0 << 2 << QStringList{"10", "11"} << 0 << QVariantList{7, 7}
                                     << QVariantList{7, 7, 12, 13, 14};
    QTest::newRow("both") << 1 << 3 << QStringList{"11", "12", "13"} << 1 << QVariantList{7, 12, 7}
                          << QVariantList{10, 7, 12, 7, 14};
    // Nothing held is left out: the values stay, and are written back as they are.
    QTest::newRow("count lengthened") << 0 << 8 << QStringList{"10", "11", "12", "13", "14"} << 0
                                      << QVariantList{7, 11, 12, 13, 7} << QVariantList{7, 11, 12, 13, 7};
}

void TestTableWidget::windowChangedWhileBound()
{
    // The form moves or shortens the table's window while it shows values: the values held
    // for the old window are neither shown nor written as elements of the new one.
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QStringList, cells);
    QFETCH(int, writtenAt);
    QFETCH(QVariantList, written);
    QFETCH(QVariantList, stored);
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString name = freshPublication(5, 1, QVariant::Int, sequence(5));
    fixture->bind(&table, &table, name);
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "1", "2", "3", "4"}));
    // The operator is typing into a cell of the old window.
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setCurrentCell(0, 4);
    table.editItem(table.item(0, 4));
    auto* editor = table.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("55"));
    table.setIndex(index);
    table.setCount(count);
    const bool windowMoved = index != 0 || count < 5;
    if (windowMoved) {
        for (const QString& text : rowTexts(table, 0))
            QVERIFY2(text.isEmpty(), qPrintable(text));
        // The entry was meant for an element the cell no longer stands for: it goes nowhere.
        QCOMPARE(editor->text(), QString());
        QTest::keyClick(editor, Qt::Key_Return);
    }
    else {
        QCOMPARE(rowTexts(table, 0), (QStringList{"0", "1", "2", "3", "4"}));
        QCOMPARE(editor->text(), QStringLiteral("55"));
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    QVERIFY(fixture->settledWrites().isEmpty());
    fixture->update(name, sequence(5, 10));
    QCOMPARE(rowTexts(table, 0), cells);
    const int last = cells.size() - 1;
    edit(table, 0, last, QStringLiteral("7"), {{0, 0}, {0, last}});
    expectOneWrite(writtenAt, written);
    QCOMPARE(fixture->stored(name), stored);
}

void TestTableWidget::publicationBackInAnotherShape()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString name = freshPublication(4, 3, QVariant::Int, sequence(12));
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 3);
    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("table"), 2, 2, QVariant::Int),
                     sequence(4, 20));
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(rowTexts(table, 0), (QStringList{"20", "21"}));
    QCOMPARE(rowTexts(table, 1), (QStringList{"22", "23"}));
    // The cells of the old shape are gone: an edit lands on the element its cell shows, and
    // the publication keeps its length.
    edit(table, 1, 1, QStringLiteral("77"), {{1, 1}});
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 3);
    QCOMPARE(fixture->stored(name), (QVariantList{20, 21, 22, 77}));
}

void TestTableWidget::alignmentAndHeight()
{
    TarnTableWidget table;
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setColumnCount(1);
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("#")));
    const QString name = freshPublication(2, 3, QVariant::Int, sequence(6));
    fixture->bind(&table, &table, name);
    QCOMPARE(table.item(0, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    table.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(table.getAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(table.item(2, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(table.horizontalHeaderItem(1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Without a scroll bar the table asks for the height of all its rows.
    int rows = 0;
    for (int r = 0; r < table.rowCount(); ++r)
        rows += table.rowHeight(r);
    QVERIFY(table.minimumHeight() > rows + 6);
    TarnTableWidget scrolling;
    fixture->bind(&scrolling, &scrolling, name);
    QCOMPARE(scrolling.minimumHeight(), 0);
}

void TestTableWidget::languageChangeRenamesItems()
{
    TarnTableWidget table;
    table.setItemsStringList(QStringLiteral("Off;On"));
    const QString name = freshPublication(2, 1, QVariant::Int, {0, 1});
    fixture->bind(&table, &table, name);
    QCOMPARE(rowTexts(table, 0), (QStringList{"Off", "On"}));
    table.setItemsStringList(QStringLiteral("Aus;Ein"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&table, &change);
    QCOMPARE(rowTexts(table, 0), (QStringList{"Aus", "Ein"}));
    QVERIFY(fixture->settledWrites().isEmpty());
}

// The texts shown again after a language change are the selected record's, not record 0's,
// and a fifth column the form added to a record of four stays empty.
void TestTableWidget::languageChangeKeepsTheRecordShown()
{
    TarnTableWidget table;
    table.setItemsStringList(QStringLiteral("Off;On"));
    table.setColumnCount(3);
    const QString records = freshPublication(2, 2, QVariant::Int, {0, 0, 1, 0});
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"On", "Off", "???"}));
    table.setItemsStringList(QStringLiteral("Aus;Ein"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&table, &change);
    QCOMPARE(rowTexts(table, 0), (QStringList{"Ein", "Aus", "???"}));
}

void TestTableWidget::publicationBackShorterThanTheWindow()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setIndex(4);
    const QString name = QStringLiteral("Tail");
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("tail"), 6, 1, QVariant::Int),
                     sequence(6, 1));
    fixture->bind(&table, &table, name);
    QCOMPARE(rowTexts(table, 0), (QStringList{"5", "6"}));

    // Back with three values, all before the table's index: no cell has an element now.
    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("tail"), 3, 1, QVariant::Int), {7, 8, 9});
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(table, 0), QStringList{"???"}, 30000);
    QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
    fixture->update(name, {10, 11, 12});
    QCOMPARE(rowTexts(table, 0), QStringList{"???"});
    QCOMPARE(fixture->settledWrites().size(), 0);
}

void TestTableWidget::layoutChangedWhileBound_data()
{
    QTest::addColumn<bool>("swap");
    // The cells the operator edits before and after the next update, and what they show.
    QTest::addColumn<QPoint>("cellBefore");
    QTest::addColumn<int>("elementBefore");
    QTest::addColumn<QList<QStringList>>("rebuilt");
    QTest::addColumn<QPoint>("cellAfter");
    QTest::addColumn<int>("elementAfter");
    // Three columns, two rows, and record 1 selected.
    QTest::newRow("rows and columns swapped")
        << true << QPoint(0, 1) << 3
        << QList<QStringList>{{"10", "13"}, {"11", "14"}, {"12", "15"}} << QPoint(0, 1) << 1;
    QTest::newRow("highlighted row turned off: one record shown")
        << false << QPoint(0, 0) << 0 << QList<QStringList>{{"13", "14", "15"}} << QPoint(2, 0) << 5;
}

// The form changes the table's layout while it shows values: until the next update builds the
// cells anew, each still writes the element it shows; after it, they are laid out as asked.
void TestTableWidget::layoutChangedWhileBound()
{
    QFETCH(bool, swap);
    QFETCH(QPoint, cellBefore);
    QFETCH(int, elementBefore);
    QFETCH(QList<QStringList>, rebuilt);
    QFETCH(QPoint, cellAfter);
    QFETCH(int, elementAfter);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setIndexHighlighted(true);
    const QString records = freshPublication(3, 2, QVariant::Int, sequence(6));
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(rowTexts(table, 1), (QStringList{"3", "4", "5"}));
    if (swap)
        table.setSwapRowsAndColumns(true);
    else
        table.setIndexHighlighted(false);
    QCOMPARE(table.isSwapRowsAndColumns(), swap);
    QCOMPARE(table.isIndexHighlighted(), swap);
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "1", "2"}));
    QCOMPARE(rowTexts(table, 1), (QStringList{"3", "4", "5"}));

    edit(table, cellBefore.y(), cellBefore.x(), QStringLiteral("70"), {{cellBefore.y(), cellBefore.x()}});
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, elementBefore);
    QCOMPARE(writes.at(0).values, QVariantList{70});

    fixture->clearWrites();
    fixture->update(records, sequence(6, 10));
    QCOMPARE(table.rowCount(), rebuilt.size());
    for (int r = 0; r < rebuilt.size(); ++r)
        QCOMPARE(rowTexts(table, r), rebuilt.at(r));
    edit(table, cellAfter.y(), cellAfter.x(), QStringLiteral("80"), {{cellAfter.y(), cellAfter.x()}});
    writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, elementAfter);
    QCOMPARE(writes.at(0).values, QVariantList{80});
}

// The form turns editing off (and on again) while the table shows values: an entry made after
// it was turned off goes nowhere, and the next update makes the cells as the setting asks.
void TestTableWidget::editingTurnedOffWhileBound()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString name = freshPublication(3, 1, QVariant::Int, sequence(3));
    fixture->bind(&table, &table, name);
    QVERIFY(table.item(0, 1)->flags() & Qt::ItemIsEditable);
    table.setTableEditable(false);
    edit(table, 0, 1, QStringLiteral("70"), {{0, 1}});
    QCOMPARE(fixture->settledWrites().size(), 0);
    QCOMPARE(rowTexts(table, 0), (QStringList{"0", "1", "2"}));
    QCOMPARE(fixture->stored(name), sequence(3));
    fixture->update(name, sequence(3, 10));
    QCOMPARE(rowTexts(table, 0), (QStringList{"10", "11", "12"}));
    QVERIFY(!(table.item(0, 1)->flags() & Qt::ItemIsEditable));

    table.setTableEditable(true);
    fixture->update(name, {20}, 2);
    QCOMPARE(rowTexts(table, 0), (QStringList{"10", "11", "20"}));
    QVERIFY(table.item(0, 1)->flags() & Qt::ItemIsEditable);
    edit(table, 0, 1, QStringLiteral("70"), {{0, 1}});
    expectOneWrite(1, QVariantList{70});
}

// The form turns combo cells on and off again while the table shows values: the next update
// makes the cells as asked, and they show the values it brings, not the ones held before.
void TestTableWidget::comboCellsTurnedOnWhileBound()
{
    TarnTableWidget table;
    table.setItemsStringList(QStringLiteral("A;B;C"));
    const QString name = freshPublication(3, 1, QVariant::Int, {0, 1, 2});
    fixture->bind(&table, &table, name);
    QCOMPARE(rowTexts(table, 0), (QStringList{"A", "B", "C"}));
    table.setItemsAsComboBox(true);
    fixture->update(name, {2, 0, 1});
    QList<int> picked;
    for (int c = 0; c < 3; ++c) {
        auto* combo = qobject_cast<TarnTableComboBox*>(table.cellWidget(0, c));
        QVERIFY(combo);
        picked.append(combo->currentIndex());
    }
    QCOMPARE(picked, (QList<int>{2, 0, 1}));

    table.setItemsAsComboBox(false);
    fixture->update(name, {1, 1, 2});
    QCOMPARE(rowTexts(table, 0), (QStringList{"B", "B", "C"}));
    for (int c = 0; c < 3; ++c)
        QVERIFY(!table.cellWidget(0, c));
    QCOMPARE(fixture->settledWrites().size(), 0);
}

// The form gives the combo cells other items while they show values: the next update makes the
// boxes with them, so that no pick the form no longer names is offered or written. Translated,
// entry for entry, the same boxes take the new texts.
void TestTableWidget::comboItemsChangedWhileBound()
{
    TarnTableWidget table;
    table.setItemsStringList(QStringLiteral("A;B;C"));
    table.setItemsAsComboBox(true);
    table.setTableEditable(true);
    const QString name = freshPublication(3, 1, QVariant::Int, {0, 1, 2});
    fixture->bind(&table, &table, name);
    const auto entries = [&table](int column) {
        QStringList texts;
        if (auto* combo = qobject_cast<TarnTableComboBox*>(table.cellWidget(0, column)))
            for (int k = 0; k < combo->count(); ++k)
                texts.append(combo->itemText(k));
        return texts;
    };
    QCOMPARE(entries(2), (QStringList{"A", "B", "C"}));
    QPointer<TarnTableComboBox> made = qobject_cast<TarnTableComboBox*>(table.cellWidget(0, 2));

    table.setItemsStringList(QStringLiteral("Aus;Ein;Auto"));
    QEvent languageChange(QEvent::LanguageChange);
    QApplication::sendEvent(&table, &languageChange);
    fixture->update(name, {2, 1, 0});
    QCOMPARE(entries(0), (QStringList{"Aus", "Ein", "Auto"}));
    QCOMPARE(table.cellWidget(0, 2), made.data());
    QCOMPARE(made->currentIndex(), 0);

    table.setItemsStringList(QStringLiteral("Off;On"));
    fixture->update(name, {0, 1, 1});
    for (int c = 0; c < 3; ++c)
        QCOMPARE(entries(c), (QStringList{"Off", "On"}));
    auto* combo = qobject_cast<TarnTableComboBox*>(table.cellWidget(0, 2));
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->elementIndex, 2);
    combo->setCurrentIndex(0);
    expectOneWrite(2, {0});
    QCOMPARE(fixture->stored(name), (QVariantList{0, 1, 0}));
}

void TestTableWidget::headerNumbersAfterARebuild_data()
{
    QTest::addColumn<QString>("columnTemplate");
    QTest::addColumn<QString>("rowTemplate");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("firstLabels");
    QTest::addColumn<QStringList>("columnLabels");
    QTest::addColumn<QStringList>("rowLabels");
    const QStringList zones{"Zone #11", "Zone #12", "Zone #13"};
    const QStringList rows{"Row #11", "Row #12"};
    const QStringList grades{"Grade #10", "Grade #11", "Grade #12"};
    QTest::newRow("more values") << "Zone #" << "Row #" << "more" << zones << zones << rows;
    QTest::newRow("publication back") << "Zone #" << "Row #" << "back" << zones << zones << rows;
    QTest::newRow("language change") << "Zone #" << "Row #" << "language" << zones << zones << rows;
    QTest::newRow("template from 0, more values") << "Grade #0" << "" << "more" << grades << grades << QStringList{};
    // The form sets its header back to its template, translated, before the table's own change.
    QTest::newRow("translated template") << "Zone #" << "" << "translated" << zones
                                         << QStringList{"Zone-Nr. #11", "Zone-Nr. #12", "Zone-Nr. #13"}
                                         << QStringList{};
}

// A table bound at index 10 numbers its headers from 11: a rebuild or a language change later
// numbers them the same, not on from the labels it gave them.
void TestTableWidget::headerNumbersAfterARebuild()
{
    QFETCH(QString, columnTemplate);
    QFETCH(QString, rowTemplate);
    QFETCH(QString, what);
    QFETCH(QStringList, firstLabels);
    QFETCH(QStringList, columnLabels);
    QFETCH(QStringList, rowLabels);
    TarnTableWidget table;
    table.setColumnCount(1);
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(columnTemplate));
    if (!rowTemplate.isEmpty()) {
        table.setRowCount(1);
        table.setVerticalHeaderItem(0, new QTableWidgetItem(rowTemplate));
    }
    table.setIndex(10);
    const QString name = QStringLiteral("wpub.Numbered") + QString(QTest::currentDataTag()).replace(' ', '_');
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("numbered"), 3, 2, QVariant::Int), sequence(14));
    fixture->bind(&table, &table, name);
    QCOMPARE(headerTexts(table, Qt::Horizontal), firstLabels);
    if (!rowLabels.isEmpty())
        QCOMPARE(headerTexts(table, Qt::Vertical), rowLabels);

    if (what == QLatin1String("more")) {
        fixture->update(name, sequence(16, 100));
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("110"));
    }
    else if (what == QLatin1String("back")) {
        fixture->withdraw(name);
        fixture->publish(name, tarl::UserDataProperty(QStringLiteral("numbered"), 3, 2, QVariant::Int),
                         sequence(16, 100));
        QTRY_COMPARE_WITH_TIMEOUT(table.item(0, 0)->text(), QStringLiteral("110"), 30000);
    }
    else {
        if (what == QLatin1String("translated"))
            table.horizontalHeaderItem(0)->setText(QStringLiteral("Zone-Nr. #"));
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&table, &change);
    }
    QCOMPARE(headerTexts(table, Qt::Horizontal), columnLabels);
    if (!rowLabels.isEmpty())
        QCOMPARE(headerTexts(table, Qt::Vertical), rowLabels);
}

QTEST_MAIN(TestTableWidget)
#include "tst_tablewidget.moc"

void TestTableWidget::highlightThroughValuesGoneAndBack_data()
{
    QTest::addColumn<int>("rowsBack");
    QTest::addColumn<int>("recordWhileAway");
    QTest::addColumn<int>("highlightedBack"); // -1: no row
    QTest::newRow("more rows, record moved while away") << 4 << 3 << 3;
    QTest::newRow("same rows, record moved while away") << 3 << 0 << 0;
    QTest::newRow("fewer rows, record beyond them") << 2 << 2 << -1;
}

// The records go away while a row is highlighted, the selector moves meanwhile, and the records
// come back in another number of rows: the new cells highlight the record selected then, no
// other row keeps the colour, and a later selection paints and restores as before.
void TestTableWidget::highlightThroughValuesGoneAndBack()
{
    QFETCH(int, rowsBack);
    QFETCH(int, recordWhileAway);
    QFETCH(int, highlightedBack);
    TarnTableWidget table;
    table.setIndexHighlighted(true);
    table.setIndexColor(Qt::cyan);
    const QString records = freshPublication(2, 3, QVariant::Int, sequence(6));
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    const auto painted = [&] {
        QList<int> rows;
        for (int r = 0; r < table.rowCount(); ++r) {
            int cyan = 0;
            for (int c = 0; c < table.columnCount(); ++c)
                if (table.item(r, c) && table.item(r, c)->background().color() == QColor(Qt::cyan) &&
                    table.item(r, c)->background().style() != Qt::NoBrush)
                    ++cyan;
            if (cyan > 0)
                rows.append(cyan == table.columnCount() ? r : -100 - r);
        }
        return rows;
    };
    QCOMPARE(painted(), QList<int>{1});

    fixture->withdraw(records);
    fixture->update(selector, {recordWhileAway});
    fixture->publish(records, tarl::UserDataProperty(QStringLiteral("records"), 2, rowsBack, QVariant::Int),
                     sequence(2 * rowsBack, 10));
    QTRY_COMPARE_WITH_TIMEOUT(table.rowCount(), rowsBack, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(table, rowsBack - 1),
                              (QStringList{QString::number(8 + 2 * rowsBack), QString::number(9 + 2 * rowsBack)}),
                              30000);
    QCOMPARE(painted(), highlightedBack < 0 ? QList<int>() : QList<int>{highlightedBack});

    fixture->update(selector, {1});
    QCOMPARE(painted(), QList<int>{1});
    for (int r = 0; r < table.rowCount(); ++r)
        if (r != 1)
            QCOMPARE(table.item(r, 0)->background().style(), Qt::NoBrush);
    fixture->update(selector, {0});
    QCOMPARE(painted(), QList<int>{0});
    QCOMPARE(table.item(1, 1)->background().style(), Qt::NoBrush);
}

// Both publications of a record table go away and come back, the selector first naming a
// record the values do not hold yet: the cells say nothing until the values come back holding
// it, then show it, and an entry goes to that record's element.
void TestTableWidget::recordThroughBothPublicationsGoneAndBack()
{
    TarnTableWidget table;
    table.setTableEditable(true);
    const QString records = freshPublication(3, 2, QVariant::Int, sequence(6));
    const QString selector = freshPublication(1, 1, QVariant::Int, {1});
    table.setNames(records + QLatin1Char(';') + selector);
    fixture->bind(&table, &table, records, 0);
    fixture->bind(&table, &table, selector, 1);
    QCOMPARE(rowTexts(table, 0), (QStringList{"3", "4", "5"}));

    fixture->withdraw(selector);
    fixture->withdraw(records);
    fixture->publish(selector, tarl::UserDataProperty(QStringLiteral("selector"), 1, 1, QVariant::Int), {3});
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(table, 0), (QStringList{"", "", ""}), 30000);
    edit(table, 0, 1, QStringLiteral("77"), {{0, 1}});
    QVERIFY(fixture->settledWrites().isEmpty());

    fixture->publish(records, tarl::UserDataProperty(QStringLiteral("records"), 3, 4, QVariant::Int),
                     sequence(12, 20));
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(table, 0), (QStringList{"29", "30", "31"}), 30000);
    QCOMPARE(table.rowCount(), 1);
    edit(table, 0, 1, QStringLiteral("77"), {{0, 1}});
    expectOneWrite(10, QVariantList{77});
    QCOMPARE(fixture->stored(records).at(10), QVariant(77));
    fixture->update(selector, {0});
    QCOMPARE(rowTexts(table, 0), (QStringList{"20", "21", "22"}));
}

void TestTableWidget::windowMovedThenOneElementUpdated_data()
{
    QTest::addColumn<bool>("doubles");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVariantList>("stored"); // after the entry of 7 into the cell of element 4
    QTest::newRow("ints, index moved") << false << 1 << 0 << QVariantList{0, 7, 2, 3, 7, 5};
    QTest::newRow("ints, count shortened") << false << 0 << 5 << QVariantList{0, 7, 2, 3, 7, 5};
    QTest::newRow("doubles, index moved")
        << true << 1 << 0 << QVariantList{0.0, 1.0, 2.0, 3.0, 7.0, 5.0};
}

// The form moves the table's window while it is bound; the next update that arrives is one
// element only. The cells before it hold no value the table has received: a block the operator
// writes across them carries the entry, never a blank into elements that hold values.
void TestTableWidget::windowMovedThenOneElementUpdated()
{
    QFETCH(bool, doubles);
    const QVariant::Type type = doubles ? QVariant::Double : QVariant::Int;
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QVariantList, stored);
    TarnTableWidget table;
    table.setTableEditable(true);
    table.setSwapRowsAndColumns(true);
    QVariantList initial;
    for (int i = 0; i < 6; ++i)
        initial.append(type == QVariant::Double ? QVariant(double(i)) : QVariant(i));
    const QString name = freshPublication(6, 1, type, initial);
    fixture->bind(&table, &table, name);
    QCOMPARE(table.rowCount(), 6);
    if (index != 0)
        table.setIndex(index);
    if (count != 0)
        table.setCount(count);
    fixture->update(name, {type == QVariant::Double ? QVariant(4.0) : QVariant(4)}, 4);
    const int cell = 4 - index;
    QTRY_VERIFY_WITH_TIMEOUT(table.item(cell, 0) && table.item(cell, 0)->text() == "4", 30000);
    edit(table, cell, 0, QStringLiteral("7"), {{1 - index, 0}, {cell, 0}});
    fixture->settledWrites();
    QCOMPARE(fixture->stored(name), stored);
}
