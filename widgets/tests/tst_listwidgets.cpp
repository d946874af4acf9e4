// The group box that shows itself by value and the list that shows and writes a range of a
// publication.

#include "tarngroupboxwidget.h"
#include "tarnlistwidget.h"
#include "widgetfixture.h"

#include "conversions/conversions.h"

#include <QApplication>
#include <QTest>
#include <QLineEdit>
#include <QDateTime>
#include <QPointer>

#include <limits>

class TestListWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void groupBoxVisibility_data();
    void groupBoxVisibility();
    void groupBoxStaysForNoWholeNumber_data();
    void groupBoxStaysForNoWholeNumber();
    void groupBoxStaysForAValueOfAnotherKind_data();
    void groupBoxStaysForAValueOfAnotherKind();
    void groupBoxElementNotHeld();

    void listRowsAndNumbers();
    void listIconsMarkEveryTenthAndWrap();
    void listTexts_data();
    void listTexts();
    void listEditWritesRow();
    void listRowsCoverTheWindow_data();
    void listRowsCoverTheWindow();
    void listEditOfThePublicationsType_data();
    void listEditOfThePublicationsType();
    void listRowsOfListsAreNotWritten_data();
    void listRowsOfListsAreNotWritten();
    void listReadOnly();
    void listMadeReadOnlyWhileTheOperatorTypes();
    void listLaterUpdatesKeepRows();
    void listWindowChangedWhileBound_data();
    void listWindowChangedWhileBound();
    void listWindowChangedWhileTheOperatorTypes();
    void listUpdateWhileTheOperatorTypes_data();
    void listUpdateWhileTheOperatorTypes();
    void listEditDroppedWhenThePublicationComesBack();
    void listEditWhileThePublicationIsAway();
    void listReboundToAPublicationNotThere();
    void settingsChangedWhileThePublicationIsAway();
    void listEntryCommittedByMovingAway_data();
    void listEntryCommittedByMovingAway();
    void listEntryThenTheRowMadeCurrent_data();
    void listEntryThenTheRowMadeCurrent();
    void listThroughAPublicationsRun();

private:
    QString freshPublication(QVariant::Type type, const QVariantList& initial);
    static QImage iconImage(const TarnListWidget& list, int row);
    static QLineEdit* openEditorOnRow(TarnListWidget& list, int row);
    WidgetFixture* fixture = nullptr;
};

void TestListWidgets::initTestCase()
{
    fixture = new WidgetFixture;
}

void TestListWidgets::cleanupTestCase()
{
    delete fixture;
}

void TestListWidgets::init()
{
    fixture->clearWrites();
}

QString TestListWidgets::freshPublication(QVariant::Type type, const QVariantList& initial)
{
    return fixture->publishFresh(QStringLiteral("List"), 1, initial.size(), type, initial);
}

QImage TestListWidgets::iconImage(const TarnListWidget& list, int row)
{
    return list.item(row)->icon().pixmap(16, 12).toImage().convertToFormat(QImage::Format_RGB32);
}

// Shows the list and opens the operator's editor on a row, as a double click would; null when
// the window was not shown or no editor opened.
QLineEdit* TestListWidgets::openEditorOnRow(TarnListWidget& list, int row)
{
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        return nullptr;
    list.setCurrentRow(row);
    list.editItem(list.item(row));
    return list.findChild<QLineEdit*>();
}

void TestListWidgets::groupBoxVisibility_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("visible");
    QTest::newRow("1 of 1,3") << "1,3" << false << 1 << true;
    QTest::newRow("3 of 1,3") << "1,3" << false << 3 << true;
    QTest::newRow("2 of 1,3") << "1,3" << false << 2 << false;
    QTest::newRow("inverted 1 of 1,3") << "1,3" << true << 1 << false;
    QTest::newRow("inverted 2 of 1,3") << "1,3" << true << 2 << true;
    QTest::newRow("empty list") << "" << false << 0 << false;
    QTest::newRow("empty list inverted") << "" << true << 0 << true;
    QTest::newRow("empty parts skipped") << ",,4," << false << 4 << true;
    QTest::newRow("no number is no zero") << "x" << false << 0 << false;
}

void TestListWidgets::groupBoxVisibility()
{
    QFETCH(QString, listed);
    QFETCH(bool, inverted);
    QFETCH(int, value);
    QFETCH(bool, visible);
    QWidget form;
    auto* box = new TarnGroupBoxWidget(&form);
    box->setValues(listed);
    box->setInverted(inverted);
    box->setIndex(1);
    QCOMPARE(box->getValues(), listed);
    const QString name = freshPublication(QVariant::Int, {0, 99});
    fixture->bind(box, box, name);
    box->setVisible(!visible);
    fixture->update(name, {value}, 1);
    QCOMPARE(!box->isHidden(), visible);
    // Every covered update decides again, also with an unchanged value.
    box->setVisible(!visible);
    fixture->update(name, {value}, 1);
    QCOMPARE(!box->isHidden(), visible);
}

void TestListWidgets::groupBoxStaysForNoWholeNumber_data()
{
    // Each would be read as 0 or 1, both listed.
    QTest::addColumn<QVariant>("value");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity());
    QTest::newRow("2^32 + 1") << QVariant(4294967297.0);
    QTest::newRow("2^32 + 1, 64 bits") << QVariant(qlonglong(4294967297LL));
    QTest::newRow("a fraction") << QVariant(0.5);
    QTest::newRow("a text") << QVariant(QStringLiteral("abc"));
    // An element never written, or a NULL stored: no value at all.
    QTest::newRow("empty") << QVariant(QVariant::Int);
}

void TestListWidgets::groupBoxStaysForNoWholeNumber()
{
    QFETCH(QVariant, value);
    QWidget form;
    auto* box = new TarnGroupBoxWidget(&form);
    box->setValues(QStringLiteral("0,1"));
    QVariant five(5);
    five.convert(value.userType());
    const QString name = freshPublication(QVariant::Type(value.userType()), {five});
    fixture->bind(box, box, name);
    QVERIFY(box->isHidden());
    fixture->update(name, {value});
    QVERIFY(box->isHidden());
    fixture->update(name, {five});
    box->setInverted(true);
    fixture->update(name, {value});
    QVERIFY(box->isHidden());
}

void TestListWidgets::groupBoxStaysForAValueOfAnotherKind_data()
{
    // None names a number; Qt reads each as 0, a listed value here.
    QTest::addColumn<QVariant>("value");
    QTest::newRow("a date") << QVariant(QDate(2000, 1, 1));
    QTest::newRow("a time of day") << QVariant(QTime(0, 0));
    QTest::newRow("a date and time") << QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    QTest::newRow("a list") << QVariant(QVariantList{0});
    QTest::newRow("a text of a fraction") << QVariant(QStringLiteral("0.0"));
    QTest::newRow("a text of a switch") << QVariant(QStringLiteral("false"));
}

// A publication made without a type (by a telnet client, a peer or a link) may be handed a
// value of any kind.
void TestListWidgets::groupBoxStaysForAValueOfAnotherKind()
{
    QFETCH(QVariant, value);
    QWidget form;
    auto* box = new TarnGroupBoxWidget(&form);
    box->setValues(QStringLiteral("0"));
    const QString name = freshPublication(QVariant::Invalid, {5});
    fixture->bind(box, box, name);
    QVERIFY(box->isHidden());
    fixture->update(name, {value});
    QCOMPARE(fixture->stored(name).value(0), value);
    QVERIFY(box->isHidden());
    fixture->update(name, {0});
    QVERIFY(!box->isHidden());
    box->setInverted(true);
    fixture->update(name, {value});
    QVERIFY(!box->isHidden());
    // A number is still taken after them.
    fixture->update(name, {0});
    QVERIFY(box->isHidden());
}

// A group box bound past the end of its publication has no value to decide by: it says so
// in red, like every other bound widget, instead of showing its publisher served; once the
// publication holds the element again, the value decides and the mark goes.
void TestListWidgets::groupBoxElementNotHeld()
{
    QWidget form;
    auto* box = new TarnGroupBoxWidget(&form);
    box->setValues(QStringLiteral("7"));
    box->setIndex(1);
    auto showsRed = [&] { return box->palette().color(box->backgroundRole()) == QColor(Qt::red); };
    const QString name = freshPublication(QVariant::Int, {5});
    fixture->bind(box, box, name);
    QTRY_VERIFY_WITH_TIMEOUT(box->toolTip().contains(QStringLiteral("holds no element 1")), 30000);
    QVERIFY(showsRed());
    QVERIFY(!box->isHidden());

    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("longer"), 1, 2, QVariant::Int), {5, 6});
    QTRY_VERIFY_WITH_TIMEOUT(box->isHidden(), 30000);
    QVERIFY(!box->toolTip().contains(QStringLiteral("holds no element")));
    QVERIFY(!showsRed());
    fixture->update(name, {5, 7});
    QVERIFY(!box->isHidden());
}

void TestListWidgets::listRowsAndNumbers()
{
    TarnListWidget list;
    list.setIndex(10);
    QVariantList initial;
    for (int i = 0; i < 20; ++i)
        initial.append(i * 10);
    const QString name = freshPublication(QVariant::Int, initial);
    fixture->bind(&list, &list, name);
    // The first update brings the whole publication: one row per element from the widget's
    // index on, row r showing element widget index + r, and no row for elements 20 to 29,
    // which the publication does not have.
    QCOMPARE(list.count(), 10);
    QCOMPARE(list.item(0)->text(), QStringLiteral("100"));
    QCOMPARE(list.item(9)->text(), QStringLiteral("190"));
    QCOMPARE(list.currentRow(), -1);
    QVERIFY(list.item(0)->flags() & Qt::ItemIsEditable);
}

void TestListWidgets::listIconsMarkEveryTenthAndWrap()
{
    QVariantList initial;
    for (int i = 0; i < 101; ++i)
        initial.append(i);
    const QString name = freshPublication(QVariant::Int, initial);
    TarnListWidget atZero;
    fixture->bind(&atZero, &atZero, name);
    TarnListWidget atTen;
    atTen.setIndex(10);
    fixture->bind(&atTen, &atTen, name);

    const QColor grey(Qt::lightGray);
    const QColor yellow(Qt::yellow);
    QCOMPARE(QColor(iconImage(atZero, 0).pixel(15, 0)), grey);
    QCOMPARE(QColor(iconImage(atZero, 9).pixel(15, 0)), yellow);
    QCOMPARE(QColor(iconImage(atZero, 99).pixel(15, 0)), yellow);
    QCOMPARE(QColor(iconImage(atTen, 9).pixel(15, 0)), yellow);
    // Numbers: row 100 shows 101 modulo 100, the same picture as row 0; a list at index 10
    // numbers its first row 11, like row 10 of a list at index 0.
    QCOMPARE(iconImage(atZero, 100), iconImage(atZero, 0));
    QVERIFY(iconImage(atZero, 1) != iconImage(atZero, 0));
    QCOMPARE(iconImage(atTen, 0), iconImage(atZero, 10));
    QVERIFY(iconImage(atZero, 99) != iconImage(atZero, 9));
}

void TestListWidgets::listTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("matrix") << int(QVariant::List) << QVariant(QVariantList{1, 2}) << "Matrix [1][2]";
    QTest::newRow("string list") << int(QVariant::StringList) << QVariant(QStringList{"a", "b"})
                                 << "StringList [a][b]";
    QTest::newRow("double") << int(QVariant::Double) << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("text") << int(QVariant::String) << QVariant(QStringLiteral("x")) << "x";
    // An element never written, or a NULL stored, shows nothing rather than a 0 nobody wrote.
    QTest::newRow("empty double") << int(QVariant::Double) << QVariant(QVariant::Double) << "";
    QTest::newRow("empty int") << int(QVariant::Int) << QVariant(QVariant::Int) << "";
    QTest::newRow("NaN") << int(QVariant::Double) << QVariant(qQNaN()) << "NAN";
    // Its owner may set an element of doubles to a value of another kind: Qt reads it as 0 or 1.
    QTest::newRow("word among doubles") << int(QVariant::Double) << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("switch among doubles") << int(QVariant::Double) << QVariant(false) << "false";
}

void TestListWidgets::listTexts()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    TarnListWidget list;
    const QString name = freshPublication(QVariant::Type(type), {value});
    fixture->bind(&list, &list, name);
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.item(0)->text(), text);
}

void TestListWidgets::listEditWritesRow()
{
    TarnListWidget list;
    list.setIndex(2);
    const QString name = freshPublication(QVariant::String, {"a", "b", "c", "d", "e"});
    fixture->bind(&list, &list, name);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.item(1)->text(), QStringLiteral("d"));
    list.setCurrentRow(1);
    list.item(1)->setText(QStringLiteral("edited"));
    QCOMPARE(list.currentRow(), -1);
    fixture->settle();
    const QList<RequestedWrite> writes = fixture->writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 3);
    QCOMPARE(writes.at(0).values, QVariantList{QStringLiteral("edited")});
    QCOMPARE(writes.at(0).thread, static_cast<QThread*>(fixture->publisher()));
    QCOMPARE(fixture->stored(name).value(3), QVariant(QStringLiteral("edited")));
    // The write's own update changes the row's text and writes nothing.
    QCOMPARE(list.item(1)->text(), QStringLiteral("edited"));
    QCOMPARE(fixture->writes().size(), 1);
    // A text set by an update is no edit, even on the current row.
    list.setCurrentRow(0);
    fixture->update(name, {"z"}, 2);
    fixture->settle();
    QCOMPARE(list.item(0)->text(), QStringLiteral("z"));
    QCOMPARE(fixture->writes().size(), 1);
}

void TestListWidgets::listRowsCoverTheWindow_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    // The texts of the rows built, one per row.
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("count 3 of 5") << 0 << 3 << QStringList{"a", "b", "c"};
    QTest::newRow("count 3 from index 1") << 1 << 3 << QStringList{"b", "c", "d"};
    QTest::newRow("count past the end") << 3 << 4 << QStringList{"d", "e"};
    QTest::newRow("index at the end") << 5 << 0 << QStringList{};
    QTest::newRow("index past the end") << 7 << 2 << QStringList{};
    // No element to number the rows from: no row stands for one.
    QTest::newRow("negative index") << -2 << 0 << QStringList{};
    QTest::newRow("negative index, count") << -2 << 4 << QStringList{};
}

// The rows built are those of the widget's window and no more: a row past it would keep its
// first text while the element changes, and its edit would write outside the window.
void TestListWidgets::listRowsCoverTheWindow()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QStringList, rows);
    TarnListWidget list;
    list.setIndex(index);
    list.setCount(count);
    const QString name = freshPublication(QVariant::String, {"a", "b", "c", "d", "e"});
    fixture->bind(&list, &list, name);
    QStringList shown;
    for (int r = 0; r < list.count(); ++r)
        shown.append(list.item(r)->text());
    QCOMPARE(shown, rows);
    // Every element changes: each row follows its own, and no row is added.
    fixture->update(name, {"p", "q", "r", "s", "t"}, 0);
    fixture->settle();
    QCOMPARE(list.count(), rows.size());
    for (int r = 0; r < list.count(); ++r)
        QCOMPARE(list.item(r)->text(), QString(QChar(char16_t(u'p' + index + r))));
    // Every row's edit goes to its own element.
    for (int r = 0; r < list.count(); ++r) {
        list.setCurrentRow(r);
        list.item(r)->setText(QStringLiteral("edited"));
    }
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), rows.size());
    for (int r = 0; r < writes.size(); ++r)
        QCOMPARE(writes.at(r).index, index + r);
    QCOMPARE(fixture->stored(name).size(), 5);
}

void TestListWidgets::listEditOfThePublicationsType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    // Invalid: nothing may be written.
    QTest::addColumn<QVariant>("written");
    // Whether the publication's description names the type; one made without (by a telnet
    // client, a peer or a link) still holds values of the type.
    QTest::addColumn<bool>("declared");
    QTest::newRow("integer") << int(QVariant::Int) << "12" << QVariant(12) << true;
    QTest::newRow("word into an integer") << int(QVariant::Int) << "abc" << QVariant() << true;
    QTest::newRow("integer, type not declared") << int(QVariant::Int) << "12" << QVariant(12) << false;
    QTest::newRow("word into an integer, type not declared") << int(QVariant::Int) << "abc" << QVariant() << false;
    QTest::newRow("double, type not declared") << int(QVariant::Double) << "2.5" << QVariant(2.5) << false;
    QTest::newRow("text, type not declared") << int(QVariant::String) << "abc" << QVariant(QStringLiteral("abc"))
                                             << false;
    // The largest double shows as 1.798E+308, past what a double holds: typed back, it is no
    // number, and neither are the words Qt reads as NaN or an infinity.
    QTest::newRow("double past the largest") << int(QVariant::Double) << "1.798E+308" << QVariant() << true;
    QTest::newRow("nan into a double") << int(QVariant::Double) << "nan" << QVariant() << true;
    QTest::newRow("inf into a double") << int(QVariant::Double) << "-inf" << QVariant() << true;
    QTest::newRow("largest double") << int(QVariant::Double) << "1.797E+308" << QVariant(1.797e308) << true;
    QTest::newRow("integer past its range") << int(QVariant::Int) << "2147483648" << QVariant() << true;
    QTest::newRow("fraction into an integer") << int(QVariant::Int) << "2.5" << QVariant() << true;
}

void TestListWidgets::listEditOfThePublicationsType()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QVariant, written);
    QFETCH(bool, declared);
    QVariantList initial;
    for (int i = 1; i <= 3; ++i) {
        QVariant v(i);
        v.convert(type);
        initial.append(v);
    }
    TarnListWidget list;
    const QString name = freshPublication(declared ? QVariant::Type(type) : QVariant::Invalid, initial);
    fixture->bind(&list, &list, name);
    const QString shown = list.item(1)->text();
    list.setCurrentRow(1);
    list.item(1)->setText(typed);
    fixture->settle();
    const QList<RequestedWrite> writes = fixture->writes();
    if (!written.isValid()) {
        QVERIFY(writes.isEmpty());
        QCOMPARE(list.item(1)->text(), shown);
        QCOMPARE(fixture->stored(name), initial);
        return;
    }
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, QVariantList{written});
    QCOMPARE(writes.at(0).values.at(0).type(), QVariant::Type(type));
    QCOMPARE(fixture->stored(name).value(1), written);
}

void TestListWidgets::listRowsOfListsAreNotWritten_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("typed");
    QTest::newRow("matrix") << QVariant(QVariantList{1, 2}) << "Matrix [1][3]";
    QTest::newRow("string list") << QVariant(QStringList{"a", "b"}) << "StringList [a][c]";
}

// The row shows a list in a form of its own; an edit of it must not replace the list.
void TestListWidgets::listRowsOfListsAreNotWritten()
{
    QFETCH(QVariant, value);
    QFETCH(QString, typed);
    TarnListWidget list;
    const QString name = freshPublication(QVariant::Type(value.userType()), {value, value});
    fixture->bind(&list, &list, name);
    const QString shown = list.item(1)->text();
    list.setCurrentRow(1);
    list.item(1)->setText(typed);
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(fixture->stored(name).value(1), value);
    QCOMPARE(list.item(1)->text(), shown);
}

void TestListWidgets::listReadOnly()
{
    TarnListWidget list;
    list.setReadOnly();
    const QString name = freshPublication(QVariant::String, {"a", "b"});
    fixture->bind(&list, &list, name);
    QVERIFY(!(list.item(0)->flags() & Qt::ItemIsEditable));
    list.setCurrentRow(0);
    list.item(0)->setText(QStringLiteral("x"));
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(list.currentRow(), -1);
    // A row whose text an update changes writes nothing either, even while it is current.
    list.setCurrentRow(1);
    fixture->update(name, {"y"}, 1);
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(list.item(1)->text(), QStringLiteral("y"));
}

// Rows built editable stay so when the list is made read-only; an entry typed in one then is
// not written, and the row shows again the value the publication holds, not the entry.
void TestListWidgets::listMadeReadOnlyWhileTheOperatorTypes()
{
    TarnListWidget list;
    const QString name = freshPublication(QVariant::String, {"a", "b"});
    fixture->bind(&list, &list, name);
    QPointer<QLineEdit> editor = openEditorOnRow(list, 1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("typed"));
    list.setReadOnly(true);
    QTest::keyClick(editor, Qt::Key_Return);
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(fixture->stored(name).value(1), QVariant(QStringLiteral("b")));
    QCOMPARE(list.item(1)->text(), QStringLiteral("b"));
}

void TestListWidgets::listLaterUpdatesKeepRows()
{
    TarnListWidget list;
    list.setIndex(1);
    list.setCount(2);
    const QString name = freshPublication(QVariant::Int, {1, 2, 3, 4});
    fixture->bind(&list, &list, name);
    QCOMPARE(list.count(), 2);
    fixture->update(name, {7, 8, 9, 10, 11, 12}, 0);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0)->text(), QStringLiteral("8"));
    QCOMPARE(list.item(1)->text(), QStringLiteral("9"));
    // The publisher going down keeps the texts.
    fixture->withdraw(name);
    QCOMPARE(list.item(0)->text(), QStringLiteral("8"));
    QCOMPARE(list.palette().color(QPalette::Base), QColor(Qt::red));
}

void TestListWidgets::listWindowChangedWhileBound_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    // The texts of the rows, one per row, once the window has changed.
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("index raised") << 3 << 0 << QStringList{"d", "e"};
    // Element 0 was not shown: its row waits for a value.
    QTest::newRow("index lowered") << 0 << 0 << QStringList{"", "b", "c", "d", "e"};
    QTest::newRow("index below 0") << -1 << 0 << QStringList{};
    QTest::newRow("count shortened") << 1 << 2 << QStringList{"b", "c"};
    QTest::newRow("count raised") << 1 << 9 << QStringList{"b", "c", "d", "e"};
}

// Index and count changed on a bound list: each row shows, and writes, the element its number
// names in the new window.
void TestListWidgets::listWindowChangedWhileBound()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QStringList, rows);
    TarnListWidget list;
    list.setIndex(1);
    const QString name = freshPublication(QVariant::String, {"a", "b", "c", "d", "e"});
    fixture->bind(&list, &list, name);
    QCOMPARE(list.count(), 4);
    list.setCount(count);
    list.setIndex(index);
    QStringList shown;
    for (int r = 0; r < list.count(); ++r)
        shown.append(list.item(r)->text());
    QCOMPARE(shown, rows);
    if (index >= 0) {
        TarnListWidget fresh;
        fresh.setIndex(index);
        fixture->bind(&fresh, &fresh, name);
        QCOMPARE(iconImage(list, 0), iconImage(fresh, 0));
    }
    // Every row's edit goes to its own element, and its update comes back to that row.
    for (int r = 0; r < list.count(); ++r) {
        list.setCurrentRow(r);
        list.item(r)->setText(QStringLiteral("edited %1").arg(index + r));
    }
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), rows.size());
    for (int r = 0; r < writes.size(); ++r) {
        QCOMPARE(writes.at(r).index, index + r);
        QCOMPARE(list.item(r)->text(), QStringLiteral("edited %1").arg(index + r));
    }
    QCOMPARE(fixture->stored(name).size(), 5);
}

// An entry typed for a row of the old window is meant for that row's element: it is not
// written into the element the row stands for after the change.
void TestListWidgets::listWindowChangedWhileTheOperatorTypes()
{
    TarnListWidget list;
    const QString name = freshPublication(QVariant::String, {"a", "b", "c"});
    fixture->bind(&list, &list, name);
    QPointer<QLineEdit> editor = openEditorOnRow(list, 1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("typed"));
    list.setIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(!editor || !editor->isVisible(), 30000);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0)->text(), QStringLiteral("b"));
    QCOMPARE(list.item(1)->text(), QStringLiteral("c"));
    // A later edit is written as usual, and after it nothing else was.
    list.setCurrentRow(1);
    list.item(1)->setText(QStringLiteral("edited"));
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(fixture->stored(name), (QVariantList{"a", "b", "edited"}));
}

void TestListWidgets::listUpdateWhileTheOperatorTypes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("updated");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("written");
    QTest::newRow("another row, committed") << "typed" << 0 << int(Qt::Key_Return) << "typed" << true;
    QTest::newRow("another row, cancelled") << "typed" << 0 << int(Qt::Key_Escape) << "b" << false;
    QTest::newRow("the edited row, committed") << "typed" << 1 << int(Qt::Key_Return) << "typed" << true;
    QTest::newRow("the edited row, cancelled") << "typed" << 1 << int(Qt::Key_Escape) << "y" << false;
    QTest::newRow("the edited row, nothing typed") << "" << 1 << int(Qt::Key_Return) << "y" << false;
}

// An update that arrives while the operator is typing leaves the editor and its text alone:
// Return writes the entry, Escape writes nothing and the row shows what the list holds. An
// editor not typed into shows what arrived, and Return does not write back the old value.
void TestListWidgets::listUpdateWhileTheOperatorTypes()
{
    QFETCH(QString, typed);
    QFETCH(int, updated);
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(bool, written);
    TarnListWidget list;
    const QString name = freshPublication(QVariant::String, {"a", "b", "c"});
    fixture->bind(&list, &list, name);
    QPointer<QLineEdit> editor = openEditorOnRow(list, 1);
    QVERIFY(editor);
    if (!typed.isEmpty()) {
        editor->selectAll();
        QTest::keyClicks(editor, typed);
    }
    fixture->update(name, {"y"}, updated);
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QVERIFY(editor);
    QCOMPARE(editor->text(), typed.isEmpty() ? shown : typed);
    QCOMPARE(list.item(updated)->text(), QStringLiteral("y"));
    QTest::keyClick(editor, Qt::Key(key));
    fixture->settle();
    QCOMPARE(fixture->writes().size(), written ? 1 : 0);
    QCOMPARE(list.item(1)->text(), shown);
    QCOMPARE(fixture->stored(name).value(1).toString(), shown);
    QCOMPARE(fixture->stored(name).value(updated).toString(), updated == 1 ? shown : QStringLiteral("y"));
    // The next edit is written as usual.
    list.setCurrentRow(1);
    list.item(1)->setText(QStringLiteral("w"));
    fixture->settle();
    QCOMPARE(fixture->writes().size(), written ? 2 : 1);
    QCOMPARE(fixture->stored(name).value(1), QVariant(QStringLiteral("w")));
}

// A publication that comes back is laid out anew: the rows of the open edit are gone, and the
// entry with them; nothing is written.
void TestListWidgets::listEditDroppedWhenThePublicationComesBack()
{
    TarnListWidget list;
    const QString name = freshPublication(QVariant::String, {"a", "b", "c"});
    fixture->bind(&list, &list, name);
    QPointer<QLineEdit> editor = openEditorOnRow(list, 1);
    QVERIFY(editor);
    editor->setText(QStringLiteral("typed"));
    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("list"), 1, 2, QVariant::String), {"p", "q"});
    fixture->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!editor || !editor->isVisible(), 30000);
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(1)->text(), QStringLiteral("q"));
}

// An edit made while the publication is away goes nowhere: the row must not show it as taken.
void TestListWidgets::listEditWhileThePublicationIsAway()
{
    TarnListWidget list;
    const QString name = freshPublication(QVariant::String, {"a", "b", "c"});
    fixture->bind(&list, &list, name);
    fixture->withdraw(name);
    list.setCurrentRow(1);
    list.item(1)->setText(QStringLiteral("edited"));
    QCOMPARE(list.currentRow(), -1);
    QCOMPARE(list.item(1)->text(), QStringLiteral("b"));
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("list"), 1, 3, QVariant::String), {"a", "b", "c"});
    QTRY_COMPARE_WITH_TIMEOUT(list.item(2)->text(), QStringLiteral("c"), 30000);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(name), (QVariantList{"a", "b", "c"}));
    // Back, the publication takes edits again.
    list.setCurrentRow(1);
    list.item(1)->setText(QStringLiteral("edited"));
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(fixture->stored(name).value(1), QVariant(QStringLiteral("edited")));
}

// Bound again under the name of a publication still to come, the list writes nothing until
// that publication is there: an edit would be requested of nothing, and its rows are the old
// publication's. Once the publication comes, an edit is written there.
void TestListWidgets::listReboundToAPublicationNotThere()
{
    TarnListWidget list;
    const QString name = freshPublication(QVariant::String, {"a", "b", "c"});
    list.setName(name, 0);
    fixture->bind(&list, &list, name);
    const QString later = name + QStringLiteral("Later");
    list.setName(later, 0);
    fixture->bind(&list, &list, later);
    list.setCurrentRow(1);
    list.item(1)->setText(QStringLiteral("edited"));
    QCOMPARE(list.currentRow(), -1);
    QCOMPARE(list.item(1)->text(), QStringLiteral("b"));
    QVERIFY(fixture->settledWrites().isEmpty());

    fixture->publish(later, tarl::UserDataProperty(QStringLiteral("later"), 1, 3, QVariant::String), {"x", "y", "z"});
    QTRY_COMPARE_WITH_TIMEOUT(list.item(1)->text(), QStringLiteral("y"), 30000);
    list.setCurrentRow(1);
    list.item(1)->setText(QStringLiteral("edited"));
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).name, later);
    QCOMPARE(writes.at(0).index, 1);
}

// Settings changed while the publication is away take effect when it is back, in its new
// shape: the box decides by its new values, the list rebuilds its rows read-only for the new
// count and writes nothing; made editable again, the next rows built take an edit.
void TestListWidgets::settingsChangedWhileThePublicationIsAway()
{
    QWidget form;
    auto* box = new TarnGroupBoxWidget(&form);
    box->setValues(QStringLiteral("1,3"));
    auto* list = new TarnListWidget(box);
    list->setIndex(1);
    const QString name = freshPublication(QVariant::Int, {1, 10, 11, 12});
    fixture->bind(box, box, name);
    fixture->bind(list, list, name);
    QVERIFY(!box->isHidden());
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("10"));
    QVERIFY(list->item(0)->flags() & Qt::ItemIsEditable);

    fixture->withdraw(name);
    box->setValues(QStringLiteral("2"));
    box->setInverted(true);
    list->setReadOnly(true);
    // Nothing decides while the publisher is down: the box stays, the rows keep their texts.
    QVERIFY(!box->isHidden());
    QCOMPARE(list->item(2)->text(), QStringLiteral("12"));

    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("away"), 1, 6, QVariant::Int), {2, 20, 21, 22, 23, 24});
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(box->isHidden(), 30000);
    QCOMPARE(list->item(4)->text(), QStringLiteral("24"));
    for (int row = 0; row < list->count(); ++row)
        QVERIFY(!(list->item(row)->flags() & Qt::ItemIsEditable));
    list->setCurrentRow(2);
    list->item(2)->setText(QStringLiteral("99"));
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(name), (QVariantList{2, 20, 21, 22, 23, 24}));

    // Back again, with the box's value now listed and the list editable again.
    fixture->withdraw(name);
    list->setReadOnly(false);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("away"), 1, 3, QVariant::Int), {5, 30, 31});
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!box->isHidden(), 30000);
    QVERIFY(list->item(1)->flags() & Qt::ItemIsEditable);
    list->setCurrentRow(1);
    list->item(1)->setText(QStringLiteral("77"));
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(fixture->stored(name), (QVariantList{5, 30, 77}));
    QCOMPARE(list->currentRow(), -1);
    fixture->withdraw(name);
}

void TestListWidgets::listEntryCommittedByMovingAway_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click on another row") << "click";
    QTest::newRow("Tab") << "tab";
    QTest::newRow("arrow key") << "down";
}

// An entry is committed when the operator leaves the row for another one.
void TestListWidgets::listEntryCommittedByMovingAway()
{
    QFETCH(QString, how);
    TarnListWidget list;
    const QString name = freshPublication(QVariant::String, {"a", "b", "c", "d"});
    fixture->bind(&list, &list, name);
    QPointer<QLineEdit> editor = openEditorOnRow(list, 1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("typed"));
    if (how == QLatin1String("click"))
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(2)).center());
    else if (how == QLatin1String("tab"))
        QTest::keyClick(editor, Qt::Key_Tab);
    else
        QTest::keyClick(editor, Qt::Key_Down);
    fixture->settle();
    // The entry goes to the row it was typed in, once, whichever row the operator moved to.
    const QList<RequestedWrite> writes = fixture->writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(fixture->stored(name),
             (QVariantList{QStringLiteral("a"), QStringLiteral("typed"), QStringLiteral("c"), QStringLiteral("d")}));
    QCOMPARE(list.item(1)->text(), QStringLiteral("typed"));
    QCOMPARE(list.item(2)->text(), QStringLiteral("c"));
}

void TestListWidgets::listEntryThenTheRowMadeCurrent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("acceptWrites");
    QTest::addColumn<QVariantList>("firstWrites");
    // What the row shows after the entry: a refused write shows the operator's value until the
    // next value arrives.
    QTest::addColumn<QString>("shown");
    QTest::newRow("a word for a number") << "x7" << true << QVariantList{} << "2";
    QTest::newRow("refused by the publisher") << "42" << false << QVariantList{42} << "42";
}

// Return closes the editor and hands the focus back to the list, which Qt answers by making its
// first row current, unseen by the list, when none is. Without a value coming back to clear it
// (an entry not written, a write refused), the next entry, in that row, must still be written.
void TestListWidgets::listEntryThenTheRowMadeCurrent()
{
    QFETCH(QString, typed);
    QFETCH(bool, acceptWrites);
    QFETCH(QVariantList, firstWrites);
    QFETCH(QString, shown);
    TarnListWidget list;
    const QString name = QStringLiteral("wpub.ListCurrent%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("list"), 1, 3, QVariant::Int), {1, 2, 3},
                     acceptWrites);
    fixture->bind(&list, &list, name);
    fixture->clearWrites();
    list.show();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QPointer<QLineEdit> editor = openEditorOnRow(list, 1);
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!editor, 30000);
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), firstWrites.size());
    QCOMPARE(list.item(1)->text(), shown);
    QCOMPARE(list.currentRow(), -1);
    editor = openEditorOnRow(list, 0);
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("55"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(fixture->settledWrites().size(), firstWrites.size() + 1, 30000);
    writes = fixture->writes();
    QCOMPARE(writes.last().index, 0);
    QCOMPARE(writes.last().values, QVariantList{55});
    QCOMPARE(list.currentRow(), -1);
    fixture->withdraw(name);
}

// One list through a run of its publication: values at the ends of a double and NaN arrive,
// the operator's entry outlives an outside write to its element, the window moves while bound,
// the publisher goes and comes back longer, and a word typed for a number is refused. At the
// end every row shows the element it stands for, and each entry reached its element once.
void TestListWidgets::listThroughAPublicationsRun()
{
    TarnListWidget window;
    TarnListWidget* list = &window;
    list->setIndex(1);
    list->setCount(3);
    const QString name = freshPublication(QVariant::Double, {0.5, 1.5, 2.5, 3.5, 4.5});
    fixture->bind(list, list, name);
    auto rows = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    QCOMPARE(rows(), (QStringList{"1.5", "2.5", "3.5"}));

    // Extremes and NaN in the window, and an element before it.
    const double largest = std::numeric_limits<double>::max();
    fixture->update(name, {-1.0, std::numeric_limits<double>::quiet_NaN(), largest}, 0);
    QCOMPARE(rows().at(0), tarl::Conversions::Double2QString(std::numeric_limits<double>::quiet_NaN()));
    QCOMPARE(rows().at(1), tarl::Conversions::Double2QString(largest));
    QCOMPARE(rows().at(2), QStringLiteral("3.5"));

    // The operator types into the row of element 3 while another writer changes that element.
    QPointer<QLineEdit> editor = openEditorOnRow(*list, 2);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("-0.25"));
    fixture->update(name, {8.5}, 3);
    QCOMPARE(editor->text(), QStringLiteral("-0.25"));
    QVERIFY(fixture->settledWrites().isEmpty());
    QTest::keyClick(editor, Qt::Key_Return);
    QList<RequestedWrite> written = fixture->settledWrites();
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.at(0).index, 3);
    QCOMPARE(written.at(0).values, QVariantList{-0.25});
    QTRY_COMPARE_WITH_TIMEOUT(rows().at(2), QStringLiteral("-0.25"), 30000);
    QCOMPARE(list->currentRow(), -1);
    fixture->clearWrites();

    // The window moves one element on: its rows stand for elements 2 and 3, within what the
    // rows showed before.
    list->setIndex(2);
    QCOMPARE(rows(), (QStringList{tarl::Conversions::Double2QString(largest), "-0.25"}));

    // The publisher goes and comes back with more elements: the rows are laid out anew.
    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("list"), 1, 7, QVariant::Double),
                     {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
    QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList{"2", "3", "4"}), 30000);

    // A word is no number: nothing is written and the row shows the element's value again.
    list->setCurrentRow(0);
    list->item(0)->setText(QStringLiteral("abc"));
    QCOMPARE(rows().at(0), QStringLiteral("2"));
    list->setCurrentRow(1);
    list->item(1)->setText(QStringLiteral("9"));
    written = fixture->settledWrites();
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.at(0).index, 3);
    QCOMPARE(written.at(0).values, QVariantList{9.0});
    QCOMPARE(fixture->stored(name), (QVariantList{0.0, 1.0, 2.0, 9.0, 4.0, 5.0, 6.0}));
    QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList{"2", "9", "4"}), 30000);
}

QTEST_MAIN(TestListWidgets)
#include "tst_listwidgets.moc"
