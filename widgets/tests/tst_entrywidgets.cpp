// The entry widgets: numeric field, slider, combo box and line edit, bound to publications
// of the fixture's publisher and writing the operator's entries into them.

#include "tarncomboboxwidget.h"
#include "tarnlineeditwidget.h"
#include "tarnnumericwidget.h"
#include "tarnsliderwidget.h"
#include "tarnwidgetbase.h"

#include <limits>
#include "widgetfixture.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

class TestEntryWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void numericTruncates_data();
    void numericTruncates();
    void numericClampShownNotWritten();
    void numericRangeNarrowedWhileRunning_data();
    void numericRangeNarrowedWhileRunning();
    void numericRangeWidenedAgain();
    void numericOperatorWrites();
    void numericWritesInThePublicationsType_data();
    void numericWritesInThePublicationsType();
    void numericBoundTypedOverAValueBeyondIt_data();
    void numericBoundTypedOverAValueBeyondIt();
    void numericUpdateWhileTheOperatorTypes_data();
    void numericUpdateWhileTheOperatorTypes();
    void numericTypedWhileValuesArrive_data();
    void numericTypedWhileValuesArrive();
    void numericTwoWindowsThroughAPublisherRestart();

    void sliderReadOnlyUndoes();
    void sliderTwoWindowsOneReadOnly();
    void sliderWidensRange();
    void sliderRangeStaysPaintable();
    void sliderRangeNarrowedWhileRunning_data();
    void sliderRangeNarrowedWhileRunning();
    void sliderRangeNarrowedThenTheValueInForce_data();
    void sliderRangeNarrowedThenTheValueInForce();
    void sliderOperatorWrites();
    void positionsInThePublicationsType_data();
    void positionsInThePublicationsType();
    void sliderValueBeyondInt_data();
    void sliderValueBeyondInt();
    void switchPublicationShownAsNumber_data();
    void switchPublicationShownAsNumber();
    void sliderDragOutlivesAnArrivingValue_data();
    void sliderDragOutlivesAnArrivingValue();
    void sliderHeldWithoutARelease_data();
    void sliderHeldWithoutARelease();

    void comboIndexBeforeItems();
    void comboOperatorChoice();
    void comboItemsRenamedInPlace();
    void comboEditableCommit_data();
    void comboEditableCommit();
    void comboInsertItemsKeepsSelection();
    void comboIndexAtWidgetIndex();
    void comboUpdateOfOtherElements_data();
    void comboUpdateOfOtherElements();
    void comboValueNamingNoItem_data();
    void comboValueNamingNoItem();
    void comboItemsBackFewer();
    void comboItemsBackFewerThanTheSelection_data();
    void comboItemsBackFewerThanTheSelection();
    void comboFormItemsStandInForNoName_data();
    void comboFormItemsStandInForNoName();
    void comboStatusFollowsBothPublications_data();
    void comboStatusFollowsBothPublications();
    void comboNamesReboundToAPublicationNotThere();
    void comboItemsGrowPastTheEnd_data();
    void comboItemsGrowPastTheEnd();
    void comboNamesWrittenIntoAPublicationMadeWithout();
    void comboNamesBackWithoutValuesWrittenFurtherOn_data();
    void comboNamesBackWithoutValuesWrittenFurtherOn();
    void comboNameTypedWhileValuesArrive_data();
    void comboNameTypedWhileValuesArrive();
    void comboTwoWindowsThroughItemsGoneAndBack();
    void wheelWithoutFocus_data();
    void wheelWithoutFocus();

    void lineEditShows_data();
    void lineEditShows();
    void lineEditReturnWritesOnce();
    void lineEditUpdateWhileTheOperatorTypes_data();
    void lineEditUpdateWhileTheOperatorTypes();
    void lineEditShowsAValueWiderThanItsLimit();
    void lineEditLimitNarrowedWhileRunning();
    void lineEditItemTextNotWrittenBack();
    void lineEditReadOnlyAndUpdateTarn();
    void lineEditEntryOfThePublicationsType_data();
    void lineEditEntryOfThePublicationsType();
    void lineEditEntryIntoACharacter_data();
    void lineEditEntryIntoACharacter();
    void lineEditLanguageChange();
    void lineEditLanguageChangeWhileTheOperatorTypes_data();
    void lineEditLanguageChangeWhileTheOperatorTypes();
    void lineEditTypedNumberThroughALanguageChange_data();
    void lineEditTypedNumberThroughALanguageChange();
    void lineEditFormTextThroughALanguageChange_data();
    void lineEditFormTextThroughALanguageChange();
    void lineEditWritesOnlyAnElementHeld_data();
    void entriesWriteOnlyAnElementHeld_data();
    void entriesWriteOnlyAnElementHeld();
    void lineEditWritesOnlyAnElementHeld();
    void lineEditEntryWhileThePublicationIsAway_data();
    void lineEditEntryWhileThePublicationIsAway();
    void lineEditFormTextStaysWhileThePublicationIsAway_data();
    void lineEditFormTextStaysWhileThePublicationIsAway();
    void lineEditFormTextGivesWayToTheFirstValue_data();
    void lineEditFormTextGivesWayToTheFirstValue();
    void entriesShowAnElementNotHeld_data();
    void entriesShowAnElementNotHeld();

private:
    QString freshPublication(QVariant::Type type, const QVariantList& initial);
    void focusOut(QWidget* widget);
    bool focusIn(TarnNumericWidget* field);
    WidgetFixture* fixture = nullptr;
};

void TestEntryWidgets::initTestCase()
{
    fixture = new WidgetFixture;
}

void TestEntryWidgets::cleanupTestCase()
{
    delete fixture;
}

void TestEntryWidgets::init()
{
    fixture->clearWrites();
}

QString TestEntryWidgets::freshPublication(QVariant::Type type, const QVariantList& initial)
{
    return fixture->publishFresh(QStringLiteral("Entry"), 1, initial.size(), type, initial);
}

void TestEntryWidgets::focusOut(QWidget* widget)
{
    QFocusEvent event(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &event);
}

// Shows the field and gives it the focus with its text selected, as the operator's click into it
// before typing over the value does.
bool TestEntryWidgets::focusIn(TarnNumericWidget* field)
{
    field->show();
    QApplication::setActiveWindow(field);
    field->setFocus();
    if (!QTest::qWaitFor([field] { return field->hasFocus(); }, 30000))
        return false;
    field->selectAll();
    return true;
}

void TestEntryWidgets::numericTruncates_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("shown");
    QTest::newRow("2.9") << QVariant(2.9) << 2.0;
    QTest::newRow("-2.7") << QVariant(-2.7) << -2.0;
    QTest::newRow("integer") << QVariant(7) << 7.0;
    QTest::newRow("text") << QVariant(QStringLiteral("12.5")) << 12.0;
    // No number to show: the value shown stays, so that a step never starts from NaN.
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 50.0;
    QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity()) << 50.0;
    QTest::newRow("a word") << QVariant(QStringLiteral("abc")) << 50.0;
    // An element never written, or a NULL stored: no setpoint, not 0.
    QTest::newRow("empty") << QVariant(QVariant::Double) << 50.0;
    // Qt reads a switch as 1 or 0, a setpoint nobody gave among the doubles.
    QTest::newRow("a switch") << QVariant(true) << 50.0;
}

void TestEntryWidgets::numericTruncates()
{
    QFETCH(QVariant, value);
    QFETCH(double, shown);
    TarnNumericWidget field;
    field.setRange(-100, 100);
    field.setIndex(1);
    const QString name = freshPublication(QVariant::Double, {0.0, 50.0});
    fixture->bind(&field, &field, name);
    QCOMPARE(field.value(), 50.0);
    fixture->update(name, {value}, 1);
    QCOMPARE(field.value(), shown);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::numericClampShownNotWritten()
{
    TarnNumericWidget field;
    field.setRange(0, 99);
    const QString name = freshPublication(QVariant::Double, {10.0});
    fixture->bind(&field, &field, name);
    fixture->update(name, {150.0});
    QCOMPARE(field.value(), 99.0);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(name), QVariantList{150.0});
    fixture->update(name, {-3.0});
    QCOMPARE(field.value(), 0.0);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::numericRangeNarrowedWhileRunning_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::newRow("top below the value") << 0.0 << 10.0;
    QTest::newRow("bottom above the value") << 60.0 << 100.0;
    QTest::newRow("both past the value") << 70.0 << 80.0;
}

// The form narrows the range past the value in force: the field shows the bound, which is no
// entry of the operator's and is not written. The bound typed then is their entry.
void TestEntryWidgets::numericRangeNarrowedWhileRunning()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    TarnNumericWidget field;
    field.setDecimals(0);
    field.setRange(0, 100);
    const QString name = freshPublication(QVariant::Double, {40.0});
    fixture->bind(&field, &field, name);
    QCOMPARE(field.value(), 40.0);
    field.setRange(minimum, maximum);
    const double bound = qBound(minimum, 40.0, maximum);
    QCOMPARE(field.value(), bound);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(name), QVariantList{40.0});
    QVERIFY(focusIn(&field));
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, QString::number(bound));
    QTest::keyClick(&field, Qt::Key_Return);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{bound});
}

// The form narrows the range past the value in force and widens it again: the field, which
// showed the bound, shows the value in force once the publication brings it, not the bound
// left over from the narrow range. Nothing is written on the way.
void TestEntryWidgets::numericRangeWidenedAgain()
{
    TarnNumericWidget field;
    field.setDecimals(0);
    field.setRange(0, 100);
    const QString name = freshPublication(QVariant::Double, {40.0});
    fixture->bind(&field, &field, name);
    field.setRange(0, 10);
    QCOMPARE(field.value(), 10.0);
    fixture->update(name, {40.0});
    QCOMPARE(field.value(), 10.0);
    field.setRange(0, 100);
    fixture->update(name, {40.0});
    QCOMPARE(field.value(), 40.0);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(name), QVariantList{40.0});
}

void TestEntryWidgets::numericBoundTypedOverAValueBeyondIt_data()
{
    QTest::addColumn<QVariant>("received");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    const int leave = 0; // no key: the focus moves away
    QTest::newRow("maximum, Return") << QVariant(150.0) << "99" << int(Qt::Key_Return);
    QTest::newRow("maximum, left") << QVariant(150.0) << "99" << leave;
    QTest::newRow("minimum, Return") << QVariant(-3.0) << "0" << int(Qt::Key_Return);
    // No number in the element (a NULL stored, a request of an empty value, NaN): the number
    // that stayed on show is no value in force.
    QTest::newRow("empty, Return") << QVariant(QVariant::Double) << "10" << int(Qt::Key_Return);
    QTest::newRow("empty, left") << QVariant(QVariant::Double) << "10" << leave;
    QTest::newRow("NaN, Return") << QVariant(std::numeric_limits<double>::quiet_NaN()) << "10"
                                 << int(Qt::Key_Return);
}

// A value beyond the field's range shows as its bound; the operator who types that bound sets
// the element to it, although the field showed it already: the element holds another value.
// So does the number left on show when the element holds none.
void TestEntryWidgets::numericBoundTypedOverAValueBeyondIt()
{
    QFETCH(QVariant, received);
    QFETCH(QString, typed);
    QFETCH(int, key);
    TarnNumericWidget field;
    field.setDecimals(0);
    field.setRange(0, 99);
    const QString name = freshPublication(QVariant::Double, {10.0});
    fixture->bind(&field, &field, name);
    fixture->update(name, {received});
    QCOMPARE(field.text(), typed);
    QVERIFY(fixture->settledWrites().isEmpty());
    QVERIFY(focusIn(&field));
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, typed);
    if (key == 0)
        focusOut(&field);
    else
        QTest::keyClick(&field, Qt::Key(key));
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{typed.toDouble()});
    QCOMPARE(fixture->stored(name), QVariantList{typed.toDouble()});
    // Committed again without typing, it writes nothing more.
    focusOut(&field);
    QCOMPARE(fixture->settledWrites().size(), 1);
}

void TestEntryWidgets::numericOperatorWrites()
{
    TarnNumericWidget field;
    field.setRange(0, 99);
    field.setIndex(1);
    const QString name = freshPublication(QVariant::Double, {0.0, 10.0});
    fixture->bind(&field, &field, name);
    field.stepUp();
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, QVariantList{11.0});
    QCOMPARE(writes.at(0).values.at(0).type(), QVariant::Double);
    // The same value again writes nothing; the write's own update does not come back either.
    field.setValue(11.0);
    QCOMPARE(fixture->settledWrites().size(), 1);
    QCOMPARE(fixture->stored(name), (QVariantList{0.0, 11.0}));
}

void TestEntryWidgets::numericWritesInThePublicationsType_data()
{
    QTest::addColumn<int>("type");
    // Whether the publication's description names the type; one made without (by a telnet
    // client, a peer or a link) still holds values of the type.
    QTest::addColumn<bool>("declared");
    QTest::addColumn<double>("entered");
    // Invalid: nothing may be written.
    QTest::addColumn<QVariant>("written");
    QTest::newRow("whole number into an integer") << int(QVariant::Int) << true << 4.0 << QVariant(4);
    QTest::newRow("fraction into an integer") << int(QVariant::Int) << true << 2.5 << QVariant();
    QTest::newRow("fraction into an integer, type not declared") << int(QVariant::Int) << false << 2.5 << QVariant();
    QTest::newRow("whole number into an integer, type not declared") << int(QVariant::Int) << false << 4.0
                                                                     << QVariant(4);
    QTest::newRow("fraction into a double") << int(QVariant::Double) << true << 2.5 << QVariant(2.5);
    QTest::newRow("fraction into a double, type not declared") << int(QVariant::Double) << false << 2.5
                                                               << QVariant(2.5);
}

void TestEntryWidgets::numericWritesInThePublicationsType()
{
    QFETCH(int, type);
    QFETCH(bool, declared);
    QFETCH(double, entered);
    QFETCH(QVariant, written);
    QVariantList initial{QVariant(3), QVariant(7)};
    for (QVariant& v : initial)
        v.convert(type);
    TarnNumericWidget field;
    field.setRange(0, 99);
    field.setIndex(1);
    const QString name = freshPublication(declared ? QVariant::Type(type) : QVariant::Invalid, initial);
    fixture->bind(&field, &field, name);
    QCOMPARE(field.value(), 7.0);
    field.setValue(entered);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    if (!written.isValid()) {
        QVERIFY(writes.isEmpty());
        QCOMPARE(fixture->stored(name), initial);
        // The field shows the value in force, and a step starts from it.
        QCOMPARE(field.value(), 7.0);
        field.stepUp();
        QCOMPARE(fixture->settledWrites().size(), 1);
        QCOMPARE(fixture->stored(name).value(1), initial.value(1).toInt() + 1);
        return;
    }
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, QVariantList{written});
    QCOMPARE(writes.at(0).values.at(0).type(), QVariant::Type(type));
    QCOMPARE(fixture->stored(name).value(1), written);
}

void TestEntryWidgets::numericTypedWhileValuesArrive_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("arrives");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QString>("shown");
    const QVariant none;
    const int leave = 0; // no key: the focus moves away
    // Digits are a setpoint once committed, not 2 and then 25 on the way.
    QTest::newRow("typed, Return") << "25" << none << int(Qt::Key_Return) << QVariantList{25.0} << "25";
    QTest::newRow("typed, left") << "25" << none << leave << QVariantList{25.0} << "25";
    // Another client changes the element while the operator types.
    QTest::newRow("overtaken, Return") << "25" << QVariant(300.0) << int(Qt::Key_Return)
                                       << QVariantList{25.0} << "25";
    QTest::newRow("overtaken, left") << "25" << QVariant(300.0) << leave << QVariantList{25.0} << "25";
    // A step starts from the entry the operator sees.
    QTest::newRow("overtaken, step") << "25" << QVariant(300.0) << int(Qt::Key_Up) << QVariantList{26.0}
                                     << "26";
    QTest::newRow("overtaken, Escape") << "25" << QVariant(300.0) << int(Qt::Key_Escape) << QVariantList()
                                       << "300";
    QTest::newRow("the value shown before, overtaken") << "10" << QVariant(300.0) << int(Qt::Key_Return)
                                                       << QVariantList{10.0} << "10";
    QTest::newRow("no number, overtaken") << "" << QVariant(300.0) << int(Qt::Key_Return) << QVariantList()
                                          << "300";
}

void TestEntryWidgets::numericTypedWhileValuesArrive()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, arrives);
    QFETCH(int, key);
    QFETCH(QVariantList, written);
    QFETCH(QString, shown);
    TarnNumericWidget field;
    field.setDecimals(0);
    field.setRange(0, 1000);
    field.setIndex(1);
    const QString name = freshPublication(QVariant::Double, {0.0, 10.0});
    fixture->bind(&field, &field, name);
    QVERIFY(focusIn(&field));
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, typed);
    if (arrives.isValid()) {
        fixture->update(name, {arrives}, 1);
        QCOMPARE(field.text(), typed);
    }
    if (key == 0)
        focusOut(&field);
    else
        QTest::keyClick(&field, Qt::Key(key));
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QVariantList values;
    for (const RequestedWrite& w : writes)
        values += w.values;
    QCOMPARE(values, written);
    QCOMPARE(field.text(), shown);
    QCOMPARE(fixture->stored(name).at(1).toDouble(), shown.toDouble());
    // Once the entry is settled, a value that arrives is shown again.
    fixture->update(name, {7.0}, 1);
    QCOMPARE(field.text(), QStringLiteral("7"));
    QCOMPARE(fixture->settledWrites().size(), writes.size());
}

// Two windows show one setpoint. The operator steps it in one; the other follows without
// writing. NaN and a word arrive from another client and move neither. The publisher goes and
// comes back holding another value, which both show without writing it back; a step in the
// second window then starts from that value and is written once.
void TestEntryWidgets::numericTwoWindowsThroughAPublisherRestart()
{
    TarnNumericWidget first;
    TarnNumericWidget second;
    for (TarnNumericWidget* field : {&first, &second}) {
        field->setRange(0, 99);
        field->setIndex(1);
    }
    const QString name = freshPublication(QVariant::Double, {0.0, 10.0});
    fixture->bind(&first, &first, name);
    fixture->bind(&second, &second, name);
    QCOMPARE(second.value(), 10.0);

    first.stepUp();
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{11.0});
    QTRY_COMPARE_WITH_TIMEOUT(second.value(), 11.0, 30000);
    QCOMPARE(fixture->settledWrites().size(), 1);

    fixture->update(name, {std::numeric_limits<double>::quiet_NaN()}, 1);
    fixture->update(name, {QStringLiteral("abc")}, 1);
    QCOMPARE(first.value(), 11.0);
    QCOMPARE(second.value(), 11.0);
    QCOMPARE(fixture->settledWrites().size(), 1);

    const QString stem = name.mid(name.indexOf(QLatin1Char('.')) + 1);
    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(stem, 1, 2, QVariant::Double), {0.0, 30.0});
    QTRY_COMPARE_WITH_TIMEOUT(first.value(), 30.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(second.value(), 30.0, 30000);
    QCOMPARE(fixture->settledWrites().size(), 1);

    second.stepDown();
    writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(1).index, 1);
    QCOMPARE(writes.at(1).values, QVariantList{29.0});
    QTRY_COMPARE_WITH_TIMEOUT(first.value(), 29.0, 30000);
    QCOMPARE(fixture->stored(name), (QVariantList{0.0, 29.0}));
    QCOMPARE(fixture->settledWrites().size(), 2);
}

void TestEntryWidgets::numericUpdateWhileTheOperatorTypes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<double>("shown");
    QTest::newRow("committed") << "7" << int(Qt::Key_Return) << QVariantList{7.0} << 7.0;
    QTest::newRow("left") << "7" << 0 << QVariantList{7.0} << 7.0;
    QTest::newRow("cancelled") << "7" << int(Qt::Key_Escape) << QVariantList() << 4.0;
    // The operator typed the number shown before the value arrived: it is still their entry.
    QTest::newRow("the former value committed") << "10" << int(Qt::Key_Return) << QVariantList{10.0} << 10.0;
    // An emptied field is no number: the value that arrived is shown, not the one from before.
    QTest::newRow("emptied") << "" << int(Qt::Key_Return) << QVariantList() << 4.0;
}

void TestEntryWidgets::numericUpdateWhileTheOperatorTypes()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QVariantList, written);
    QFETCH(double, shown);
    TarnNumericWidget field;
    field.setRange(0, 480);
    field.setDecimals(0);
    field.setKeyboardTracking(false);
    field.setIndex(1);
    const QString name = freshPublication(QVariant::Double, {0.0, 10.0});
    fixture->bind(&field, &field, name);
    QVERIFY(focusIn(&field));
    if (typed.isEmpty())
        QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, typed.left(1));
    // Another client changes the element while the operator types.
    fixture->update(name, {2.0}, 1);
    QTest::keyClicks(&field, typed.mid(1));
    // And again, when what the operator typed reads as the number shown before.
    fixture->update(name, {4.0}, 1);
    QCOMPARE(field.cleanText(), typed);
    if (key)
        QTest::keyClick(&field, Qt::Key(key));
    focusOut(&field);
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), written.size());
    if (!written.isEmpty())
        QCOMPARE(writes.at(0).values, written);
    QCOMPARE(field.value(), shown);
    QCOMPARE(fixture->stored(name), (QVariantList{0.0, shown}));
    // Once the field is left, a value that arrives is shown again.
    fixture->update(name, {3.0}, 1);
    QCOMPARE(field.value(), 3.0);
    QCOMPARE(fixture->settledWrites().size(), written.size());
}

void TestEntryWidgets::sliderReadOnlyUndoes()
{
    TarnSliderWidget slider;
    slider.setRange(0, 100);
    slider.setReadOnly();
    QVERIFY(slider.isReadOnly());
    const QString name = freshPublication(QVariant::Int, {40});
    fixture->bind(&slider, &slider, name);
    QCOMPARE(slider.value(), 40);
    slider.triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(slider.value(), 40);
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(slider.value(), 40);
    QVERIFY(fixture->settledWrites().isEmpty());
}

// Two windows show one position, one of them read-only. The operator's move in the other is
// written once and followed by the read-only slider; a move tried on the read-only one jumps
// back and writes nothing. A value past the range and, after the publisher has gone and come
// back, one below it widen both sliders; nothing is written back on the way.
void TestEntryWidgets::sliderTwoWindowsOneReadOnly()
{
    TarnSliderWidget operating;
    TarnSliderWidget watching;
    for (TarnSliderWidget* slider : {&operating, &watching})
        slider->setRange(0, 100);
    watching.setReadOnly();
    const QString name = freshPublication(QVariant::Int, {40});
    fixture->bind(&operating, &operating, name);
    fixture->bind(&watching, &watching, name);

    operating.triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int moved = operating.value();
    QVERIFY(moved > 40);
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{moved});
    QTRY_COMPARE_WITH_TIMEOUT(watching.value(), moved, 30000);

    watching.triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(watching.value(), moved);
    QCOMPARE(fixture->settledWrites().size(), 1);

    fixture->update(name, {150});
    for (TarnSliderWidget* slider : {&operating, &watching}) {
        QCOMPARE(slider->value(), 150);
        QCOMPARE(slider->maximum(), 150);
    }
    const QString stem = name.mid(name.indexOf(QLatin1Char('.')) + 1);
    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(stem, 1, 1, QVariant::Int), {-5});
    for (TarnSliderWidget* slider : {&operating, &watching}) {
        QTRY_COMPARE_WITH_TIMEOUT(slider->value(), -5, 30000);
        QCOMPARE(slider->minimum(), -5);
        QCOMPARE(slider->maximum(), 150);
    }
    QCOMPARE(fixture->settledWrites().size(), 1);
    QCOMPARE(fixture->stored(name), QVariantList{-5});
}

void TestEntryWidgets::sliderWidensRange()
{
    TarnSliderWidget slider;
    slider.setRange(0, 100);
    const QString name = freshPublication(QVariant::Int, {40});
    fixture->bind(&slider, &slider, name);
    fixture->update(name, {150});
    QCOMPARE(slider.maximum(), 150);
    QCOMPARE(slider.value(), 150);
    fixture->update(name, {-5});
    QCOMPARE(slider.minimum(), -5);
    QCOMPARE(slider.maximum(), 150);
    QCOMPARE(slider.value(), -5);
    QVERIFY(fixture->settledWrites().isEmpty());

    // From a publication of doubles, NaN and infinities leave the slider where it is.
    const QString doubles = freshPublication(QVariant::Double, {40.0});
    TarnSliderWidget other;
    other.setRange(0, 100);
    fixture->bind(&other, &other, doubles);
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        fixture->update(doubles, {v});
        QCOMPARE(other.value(), 40);
        QCOMPARE(other.minimum(), 0);
        QCOMPARE(other.maximum(), 100);
    }
    QVERIFY(fixture->settledWrites().isEmpty());
}

// Values at the ends of int widen the range only as far as the slider can still be drawn: a
// span of 2^31 or more overflows Qt's slider arithmetic (a division by zero while painting).
void TestEntryWidgets::sliderRangeStaysPaintable()
{
    TarnSliderWidget slider;
    slider.setRange(0, 0);
    slider.resize(200, 30);
    const QString name = freshPublication(QVariant::Int, {0});
    fixture->bind(&slider, &slider, name);
    for (int v : {std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 0}) {
        fixture->update(name, {v});
        QCOMPARE(slider.value(), v);
        QVERIFY(qint64(slider.maximum()) - slider.minimum() <= TarnSliderWidget::MaxSpan);
        QVERIFY(!slider.grab().isNull());
    }
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::sliderRangeNarrowedWhileRunning_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("top below the value") << 0 << 10;
    QTest::newRow("bottom above the value") << 60 << 100;
    QTest::newRow("both past the value") << 70 << 80;
}

// The form narrows the range past the value in force: the handle goes to the end of the new
// range, which is no entry of the operator's and is not written. A later entry is.
void TestEntryWidgets::sliderRangeNarrowedWhileRunning()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    TarnSliderWidget slider;
    slider.setRange(0, 100);
    const QString name = freshPublication(QVariant::Int, {40});
    fixture->bind(&slider, &slider, name);
    QCOMPARE(slider.value(), 40);
    slider.setRange(minimum, maximum);
    QCOMPARE(slider.value(), qBound(minimum, 40, maximum));
    QVERIFY(fixture->settledWrites().isEmpty());
    slider.triggerAction(maximum == 10 ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderToMaximum);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{maximum == 10 ? minimum : maximum});
}

void TestEntryWidgets::sliderRangeNarrowedThenTheValueInForce_data()
{
    // What follows the narrowing: the value in force arriving again, or the form widening the
    // range again with no update at all.
    QTest::addColumn<bool>("arrives");
    QTest::newRow("the value arrives again") << true;
    QTest::newRow("the range widened again") << false;
}

// The form narrows the range past the value in force; the slider, which showed the bound, shows
// the value in force again when it arrives (widening its range to it, as for any value received)
// or when the form widens the range again. Nothing is written on the way.
void TestEntryWidgets::sliderRangeNarrowedThenTheValueInForce()
{
    QFETCH(bool, arrives);
    TarnSliderWidget slider;
    slider.setRange(0, 100);
    const QString name = freshPublication(QVariant::Int, {40});
    fixture->bind(&slider, &slider, name);
    slider.setRange(0, 10);
    QCOMPARE(slider.value(), 10);
    if (arrives) {
        fixture->update(name, {40});
        QCOMPARE(slider.maximum(), 40);
    }
    else {
        slider.setRange(0, 100);
    }
    QCOMPARE(slider.value(), 40);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(name), QVariantList{40});
}

void TestEntryWidgets::sliderOperatorWrites()
{
    TarnSliderWidget slider;
    slider.setRange(0, 100);
    slider.setPageStep(10);
    slider.setIndex(2);
    const QString name = freshPublication(QVariant::Int, {0, 0, 40});
    fixture->bind(&slider, &slider, name);
    slider.triggerAction(QAbstractSlider::SliderPageStepAdd);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 2);
    QCOMPARE(writes.at(0).values, QVariantList{50});
    QCOMPARE(slider.value(), 50);
}

void TestEntryWidgets::positionsInThePublicationsType_data()
{
    QTest::addColumn<bool>("slider"); // else a combo box
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("position");
    // Invalid: nothing may be written.
    QTest::addColumn<QVariant>("written");
    // Whether the publication's description names the type; one made without (by a telnet
    // client, a peer or a link) still holds values of the type.
    QTest::addColumn<bool>("declared");
    QTest::newRow("slider, int") << true << int(QVariant::Int) << 70000 << QVariant(70000) << true;
    QTest::newRow("slider, double") << true << int(QVariant::Double) << 70000 << QVariant(70000.0) << true;
    QTest::newRow("slider, short") << true << int(QMetaType::Short) << 300 << QVariant::fromValue<short>(300) << true;
    // A reader would take 70000 as 4464, its low bits.
    QTest::newRow("slider, beyond a short") << true << int(QMetaType::Short) << 70000 << QVariant() << true;
    QTest::newRow("slider, beyond a byte") << true << int(QMetaType::UChar) << 300 << QVariant() << true;
    QTest::newRow("slider, beyond a short, type not declared")
        << true << int(QMetaType::Short) << 70000 << QVariant() << false;
    QTest::newRow("slider, double, type not declared")
        << true << int(QVariant::Double) << 70000 << QVariant(70000.0) << false;
    QTest::newRow("combo box, int") << false << int(QVariant::Int) << 2 << QVariant(2) << true;
    QTest::newRow("combo box, double") << false << int(QVariant::Double) << 2 << QVariant(2.0) << true;
    QTest::newRow("combo box, byte") << false << int(QMetaType::UChar) << 2 << QVariant::fromValue<uchar>(2) << true;
    QTest::newRow("combo box, double, type not declared")
        << false << int(QVariant::Double) << 2 << QVariant(2.0) << false;
    // In a publication of switches, off and on are the positions 0 and 1; Qt would write any
    // other position as on.
    QTest::newRow("slider, switch") << true << int(QVariant::Bool) << 0 << QVariant(false) << true;
    QTest::newRow("slider, beyond a switch") << true << int(QVariant::Bool) << 57 << QVariant() << true;
    QTest::newRow("combo box, switch") << false << int(QVariant::Bool) << 0 << QVariant(false) << true;
    QTest::newRow("combo box, item beyond a switch") << false << int(QVariant::Bool) << 2 << QVariant() << true;
}

// The operator's position goes into the publication as a value of its own type; one the type
// cannot hold is not written, and the widget shows again the position in force.
void TestEntryWidgets::positionsInThePublicationsType()
{
    QFETCH(bool, slider);
    QFETCH(int, type);
    QFETCH(bool, declared);
    QFETCH(int, position);
    QFETCH(QVariant, written);
    QVariantList initial{QVariant(0), QVariant(1)};
    for (QVariant& v : initial)
        v.convert(type);
    const QString name = freshPublication(declared ? QVariant::Type(type) : QVariant::Invalid, initial);
    TarnSliderWidget bar;
    TarnComboBoxWidget combo;
    const auto shown = [&] { return slider ? bar.value() : combo.currentIndex(); };
    if (slider) {
        bar.setRange(0, 100000);
        bar.setIndex(1);
        fixture->bind(&bar, &bar, name);
        bar.setValue(position);
    }
    else {
        combo.setIndex(1);
        combo.setNames(name);
        combo.insertItems(0, {"Off", "On", "Auto"});
        fixture->bind(&combo, &combo, name);
        QCOMPARE(combo.currentIndex(), 1);
        combo.setCurrentIndex(position);
        emit combo.activated(position);
    }
    const QList<RequestedWrite> writes = fixture->settledWrites();
    if (!written.isValid()) {
        QVERIFY(writes.isEmpty());
        QCOMPARE(fixture->stored(name), initial);
        QCOMPARE(shown(), 1);
        return;
    }
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, QVariantList{written});
    QCOMPARE(writes.at(0).values.at(0).userType(), type);
    QCOMPARE(fixture->stored(name).value(1), written);
    QCOMPARE(shown(), position);
}

void TestEntryWidgets::sliderValueBeyondInt_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("1e10") << QVariant(1e10);
    QTest::newRow("-1e10") << QVariant(-1e10);
    QTest::newRow("1e300") << QVariant(1e300);
    QTest::newRow("a word") << QVariant(QStringLiteral("abc"));
    QTest::newRow("a text with a fraction") << QVariant(QStringLiteral("12.7"));
    // An element never written, or a NULL stored, is no position 0.
    QTest::newRow("empty") << QVariant(QVariant::Double);
    QTest::newRow("a switch") << QVariant(true);
}

// A real beyond what an int holds, or a word, names no slider position; Qt would read it as its
// low bits or as 0. The slider stays where it is, and writes nothing.
void TestEntryWidgets::sliderValueBeyondInt()
{
    QFETCH(QVariant, value);
    TarnSliderWidget slider;
    slider.setRange(0, 100);
    const QString name = freshPublication(QVariant::Double, {40.0});
    fixture->bind(&slider, &slider, name);
    QCOMPARE(slider.value(), 40);
    fixture->update(name, {value});
    QCOMPARE(slider.value(), 40);
    QCOMPARE(slider.minimum(), 0);
    QCOMPARE(slider.maximum(), 100);
    fixture->update(name, {150.0});
    QCOMPARE(slider.value(), 150);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::switchPublicationShownAsNumber_data()
{
    QTest::addColumn<bool>("slider"); // else a numeric field
    QTest::newRow("numeric field") << false;
    QTest::newRow("slider") << true;
}

// In a publication of switches, off and on are the numbers 0 and 1.
void TestEntryWidgets::switchPublicationShownAsNumber()
{
    QFETCH(bool, slider);
    TarnNumericWidget field;
    TarnSliderWidget bar;
    field.setRange(-100, 100);
    field.setValue(50);
    bar.setRange(0, 100);
    bar.setValue(50);
    const auto shown = [&] { return slider ? double(bar.value()) : field.value(); };
    const QString name = freshPublication(QVariant::Bool, {false});
    if (slider)
        fixture->bind(&bar, &bar, name);
    else
        fixture->bind(&field, &field, name);
    QCOMPARE(shown(), 0.0);
    fixture->update(name, {true});
    QCOMPARE(shown(), 1.0);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::sliderDragOutlivesAnArrivingValue_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("released");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<int>("shown");
    QTest::newRow("released elsewhere") << false << 55 << QVariantList{55} << 55;
    QTest::newRow("released where it began") << false << 40 << QVariantList{40} << 40;
    // A read-only slider returns to the value in force: the one that arrived.
    QTest::newRow("read-only") << true << 55 << QVariantList() << 70;
}

void TestEntryWidgets::sliderDragOutlivesAnArrivingValue()
{
    QFETCH(bool, readOnly);
    QFETCH(int, released);
    QFETCH(QVariantList, written);
    QFETCH(int, shown);
    TarnSliderWidget slider;
    slider.setRange(0, 100);
    slider.setTracking(false);
    slider.setReadOnly(readOnly);
    const QString name = freshPublication(QVariant::Int, {40});
    fixture->bind(&slider, &slider, name);
    slider.setSliderDown(true);
    slider.setSliderPosition(20);
    slider.setSliderPosition(released);
    fixture->update(name, {70});
    QCOMPARE(slider.sliderPosition(), released);
    slider.setSliderDown(false);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), written.size());
    if (!written.isEmpty())
        QCOMPARE(writes.at(0).values, written);
    QCOMPARE(slider.value(), shown);
}

void TestEntryWidgets::sliderHeldWithoutARelease_data()
{
    QTest::addColumn<QString>("how");
    // Its page switched or its window hidden: the release goes to whatever is under the mouse.
    QTest::newRow("hidden, handle held with the mouse") << "hidden";
    QTest::newRow("hidden, held by a press without a mouse") << "hidden, no mouse";
    // A message box opened over the form takes the release.
    QTest::newRow("modal window opened") << "modal";
}

// The operator holds the slider's handle and the release never reaches it: the drag is
// dropped, nothing is written, and the values that arrive are shown, also once the slider is
// back in use.
void TestEntryWidgets::sliderHeldWithoutARelease()
{
    QFETCH(QString, how);
    QWidget page;
    auto* slider = new TarnSliderWidget(&page);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setTracking(false);
    slider->resize(200, 30);
    const QString name = freshPublication(QVariant::Int, {40});
    slider->setName(name, 0);
    fixture->bind(slider, slider, name);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(slider->value(), 40);
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QPoint handle = slider->mapTo(
        &page, slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center());
    if (how == QLatin1String("hidden, no mouse"))
        slider->setSliderDown(true);
    else
        QTest::mousePress(page.windowHandle(), Qt::LeftButton, {}, handle);
    QVERIFY(slider->isSliderDown());
    slider->setSliderPosition(75);
    if (how == QLatin1String("modal")) {
        auto* dialog = new QDialog(&page);
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::mouseRelease(page.windowHandle(), Qt::LeftButton, {}, handle);
        QVERIFY(!slider->isSliderDown());
        QCOMPARE(slider->value(), 40);
        fixture->update(name, {70});
        QCOMPARE(slider->value(), 70);
        delete dialog;
    }
    else {
        page.hide();
        QVERIFY(!slider->isSliderDown());
        QCOMPARE(slider->value(), 40);
        fixture->update(name, {70});
        QCOMPARE(slider->value(), 70);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }
    fixture->update(name, {30});
    QCOMPARE(slider->value(), 30);
    QCOMPARE(slider->sliderPosition(), 30);
    QVERIFY(fixture->settledWrites().isEmpty());
    // Held and let go again, it writes where it was let go.
    slider->setSliderDown(true);
    slider->setSliderPosition(60);
    slider->setSliderDown(false);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{60});
}

void TestEntryWidgets::comboIndexBeforeItems()
{
    TarnComboBoxWidget combo;
    combo.setNames(QStringLiteral("wpub.ComboIndex;wpub.ComboTexts"));
    fixture->publish(QStringLiteral("wpub.ComboIndex"),
                     tarl::UserDataProperty(QStringLiteral("index"), 1, 1, QVariant::Int), {2});
    fixture->bind(&combo, &combo, QStringLiteral("wpub.ComboIndex"), 0);
    fixture->bind(&combo, &combo, QStringLiteral("wpub.ComboTexts"), 1);
    QCOMPARE(combo.count(), 0);
    QCOMPARE(combo.currentIndex(), -1);
    fixture->publish(QStringLiteral("wpub.ComboTexts"),
                     tarl::UserDataProperty(QStringLiteral("texts"), 1, 3, QVariant::String),
                     {"A", "B", "C"});
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(combo.currentText(), QStringLiteral("C"));
    QVERIFY(fixture->settledWrites().isEmpty());

    // A refill that holds no item at the remembered index shows none chosen: the first item,
    // which Qt would make current, is not what the index publication holds.
    fixture->update(QStringLiteral("wpub.ComboIndex"), {4});
    QCOMPARE(combo.currentIndex(), 2);
    fixture->update(QStringLiteral("wpub.ComboTexts"), {"A", "B", "C", "D"});
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.currentIndex(), -1);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::comboOperatorChoice()
{
    TarnComboBoxWidget combo;
    const QString name = freshPublication(QVariant::Int, {0, 1});
    combo.setIndex(1);
    combo.setNames(name);
    combo.insertItems(0, {"Off", "On", "Auto"});
    fixture->bind(&combo, &combo, name);
    QCOMPARE(combo.currentIndex(), 1);
    // The already selected item writes nothing; another one writes its position.
    emit combo.activated(1);
    QVERIFY(fixture->settledWrites().isEmpty());
    combo.setCurrentIndex(2);
    emit combo.activated(2);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, QVariantList{2});
    // Updates of a publication the widget is not bound to are ignored.
    QVERIFY(!combo.getNames().contains(QStringLiteral("Other")));
    tarl::TarnVArray foreign = values({0});
    combo.userUpdate(QStringLiteral("wpub.Other"), foreign, 1, 0, QVariant());
    QCOMPARE(combo.currentIndex(), 2);
}

void TestEntryWidgets::comboItemsRenamedInPlace()
{
    TarnComboBoxWidget combo;
    const QString index = freshPublication(QVariant::Int, {1});
    const QString texts = freshPublication(QVariant::String, {"A", "B", "C"});
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentIndex(), 1);
    fixture->update(texts, {"X", "Y"}, 1);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QStringLiteral("A"));
    QCOMPARE(combo.itemText(1), QStringLiteral("X"));
    QCOMPARE(combo.itemText(2), QStringLiteral("Y"));
    fixture->update(texts, {"Q"});
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QStringLiteral("Q"));
}

void TestEntryWidgets::comboEditableCommit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("names");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<QVariant>("written");
    // The type the names publication declares, when it is not that of its names.
    QTest::addColumn<int>("declared");
    const int same = -1;
    QTest::newRow("text") << int(QVariant::String) << QVariantList{"A", "B", "C"} << "Beta" << true
                          << QVariant(QStringLiteral("Beta")) << same;
    QTest::newRow("number into number names") << int(QVariant::Int) << QVariantList{100, 120, 140} << "130"
                                              << true << QVariant(130) << same;
    // The start of another item's name is a new name for the item shown, not a pick of that item.
    QTest::newRow("beginning of another name") << int(QVariant::String) << QVariantList{"Alpha", "Beta", "Gamma"}
                                               << "Gam" << true << QVariant(QStringLiteral("Gam")) << same;
    // So is another item's whole name, whether the entry ends with Return or by leaving the field.
    QTest::newRow("another item's name") << int(QVariant::String) << QVariantList{"Alpha", "Beta", "Gamma"}
                                         << "Gamma" << true << QVariant(QStringLiteral("Gamma")) << same;
    QTest::newRow("another item's name, field left")
        << int(QVariant::String) << QVariantList{"Alpha", "Beta", "Gamma"} << "Gamma" << false
        << QVariant(QStringLiteral("Gamma")) << same;
    QTest::newRow("another item's name in other case")
        << int(QVariant::String) << QVariantList{"Alpha", "Beta", "Gamma"} << "gamma" << true
        << QVariant(QStringLiteral("gamma")) << same;
    // A word is no name of a number publication: nothing is written, the name in force comes back.
    QTest::newRow("word into number names") << int(QVariant::Int) << QVariantList{100, 120, 140} << "Beta"
                                            << true << QVariant() << same;
    // Names published without a declared type keep the type they came in.
    QTest::newRow("number into names of no declared type")
        << int(QVariant::Int) << QVariantList{100, 120, 140} << "130" << true << QVariant(130)
        << int(QVariant::Invalid);
    QTest::newRow("word into number names of no declared type")
        << int(QVariant::Int) << QVariantList{100, 120, 140} << "Beta" << true << QVariant()
        << int(QVariant::Invalid);
    QTest::newRow("text into names of no declared type")
        << int(QVariant::String) << QVariantList{"A", "B", "C"} << "Beta" << true
        << QVariant(QStringLiteral("Beta")) << int(QVariant::Invalid);
}

void TestEntryWidgets::comboEditableCommit()
{
    QFETCH(int, type);
    QFETCH(QVariantList, names);
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);
    QFETCH(QVariant, written);
    QFETCH(int, declared);
    TarnComboBoxWidget combo;
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    const QString index = freshPublication(QVariant::Int, {1});
    const QString texts = declared < 0 ? freshPublication(QVariant::Type(type), names)
                                       : fixture->publishFresh(QStringLiteral("Entry"), 1, names.size(),
                                                               QVariant::Type(declared), names);
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    const QString held = names.at(1).toString();
    QCOMPARE(combo.currentText(), held);
    combo.show();
    QApplication::setActiveWindow(&combo);
    combo.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(combo.hasFocus(), 30000);
    combo.lineEdit()->selectAll();
    QTest::keyClicks(&combo, typed);
    if (byReturn) {
        QTest::keyClick(&combo, Qt::Key_Return);
        QVERIFY(!combo.hasFocus());
    }
    else {
        combo.clearFocus();
    }
    QList<RequestedWrite> writes = fixture->settledWrites();
    if (!written.isValid()) {
        QVERIFY(writes.isEmpty());
        QCOMPARE(combo.currentText(), held);
        QCOMPARE(combo.itemText(1), held);
        return;
    }
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).name, texts);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, QVariantList{written});
    QCOMPARE(writes.at(0).values.at(0).type(), written.type());
    QCOMPARE(combo.itemText(1), typed);
    QCOMPARE(combo.currentIndex(), 1);
    // Leaving again without a change writes nothing.
    focusOut(&combo);
    QCOMPARE(fixture->settledWrites().size(), 1);
}

void TestEntryWidgets::comboInsertItemsKeepsSelection()
{
    TarnComboBoxWidget combo;
    const QString name = freshPublication(QVariant::Int, {2});
    combo.setNames(name);
    fixture->bind(&combo, &combo, name);
    QCOMPARE(combo.currentIndex(), -1);
    combo.insertItems(0, {"a", "b", "c"});
    QCOMPARE(combo.currentIndex(), 2);
    combo.clear();
    combo.insertItems(0, {"x", "y", "z"});
    QCOMPARE(combo.currentIndex(), 2);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::comboIndexAtWidgetIndex()
{
    TarnComboBoxWidget combo;
    const QString name = freshPublication(QVariant::Int, {0, 0, 2});
    combo.setIndex(2);
    combo.setNames(name);
    combo.insertItems(0, {"a", "b", "c"});
    fixture->bind(&combo, &combo, name);
    QCOMPARE(combo.currentIndex(), 2);
    fixture->update(name, {1, 1, 1});
    QCOMPARE(combo.currentIndex(), 1);
}

void TestEntryWidgets::comboUpdateOfOtherElements_data()
{
    QTest::addColumn<int>("widgetIndex");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("updateIndex");
    QTest::newRow("index 0, an element behind it") << 0 << 0 << 2;
    QTest::newRow("index 1, an element behind it") << 1 << 0 << 3;
    QTest::newRow("index 1, count 3, an element inside the count") << 1 << 3 << 2;
}

// An index publication updated at other elements than the widget's leaves the selection alone:
// the update's first value names another element's item.
void TestEntryWidgets::comboUpdateOfOtherElements()
{
    QFETCH(int, widgetIndex);
    QFETCH(int, count);
    QFETCH(int, updateIndex);
    TarnComboBoxWidget combo;
    const QString name = freshPublication(QVariant::Int, {1, 1, 0, 0});
    combo.setIndex(widgetIndex);
    combo.setCount(count);
    combo.setNames(name);
    combo.insertItems(0, {"a", "b", "c", "d"});
    fixture->bind(&combo, &combo, name);
    QCOMPARE(combo.currentIndex(), 1);
    fixture->update(name, {3}, updateIndex);
    QCOMPARE(combo.currentIndex(), 1);
    // The item shown is still the one held: picking another is written at the widget's index.
    combo.setCurrentIndex(3);
    emit combo.activated(3);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, widgetIndex);
    QCOMPARE(writes.at(0).values, QVariantList({3}));
}

// Names bound anew to a publication that is not there yet take no name: the entry is not
// requested of nothing, and does not stay as if it had been taken. Once the publication comes,
// a name is written there.
void TestEntryWidgets::comboNamesReboundToAPublicationNotThere()
{
    TarnComboBoxWidget combo;
    combo.setEditable(true);
    const QString index = freshPublication(QVariant::Int, {1});
    const QString names = freshPublication(QVariant::String, {"a", "b", "c"});
    combo.setNames(index + QLatin1Char(';') + names);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, names, 1);
    QCOMPARE(combo.currentText(), QStringLiteral("b"));
    const QString later = names + QStringLiteral("Later");
    combo.setName(later, 1);
    fixture->bind(&combo, &combo, later, 1);
    combo.show();
    QApplication::setActiveWindow(&combo);
    combo.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(combo.hasFocus(), 30000);
    combo.lineEdit()->selectAll();
    QTest::keyClicks(&combo, QStringLiteral("zz"));
    QTest::keyClick(&combo, Qt::Key_Return);
    QCOMPARE(combo.currentText(), QStringLiteral("b"));
    QCOMPARE(fixture->settledWrites().size(), 0);

    fixture->publish(later, tarl::UserDataProperty(QStringLiteral("later"), 1, 3, QVariant::String), {"x", "y", "z"});
    QTRY_COMPARE_WITH_TIMEOUT(combo.currentText(), QStringLiteral("y"), 30000);
    combo.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(combo.hasFocus(), 30000);
    combo.lineEdit()->selectAll();
    QTest::keyClicks(&combo, QStringLiteral("zz"));
    QTest::keyClick(&combo, Qt::Key_Return);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).name, later);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, QVariantList({QStringLiteral("zz")}));
}

void TestEntryWidgets::comboValueNamingNoItem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("2^32 + 1") << QVariant(4294967297.0);
    QTest::newRow("-2^32") << QVariant(-4294967296.0);
    QTest::newRow("beyond the items") << QVariant(7.0);
    QTest::newRow("a fraction") << QVariant(0.5);
    QTest::newRow("a word") << QVariant(QStringLiteral("abc"));
    QTest::newRow("-1") << QVariant(-1.0);
    // An element never written, or a NULL stored, is no pick of the first item.
    QTest::newRow("empty") << QVariant(QVariant::Double);
}

// A value that names no item leaves the item shown, and the operator's pick of any item,
// even the one shown, is written: the publication holds none of them.
void TestEntryWidgets::comboValueNamingNoItem()
{
    QFETCH(QVariant, value);
    TarnComboBoxWidget combo;
    const QString name = freshPublication(QVariant::Double, {1.0});
    combo.setNames(name);
    combo.insertItems(0, {"a", "b", "c"});
    fixture->bind(&combo, &combo, name);
    QCOMPARE(combo.currentIndex(), 1);
    fixture->update(name, {value});
    QCOMPARE(combo.currentIndex(), 1);
    for (int picked : {1, 0}) {
        fixture->update(name, {value});
        combo.setCurrentIndex(picked);
        emit combo.activated(picked);
        const QList<RequestedWrite> writes = fixture->settledWrites();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).values, QVariantList{picked});
        fixture->clearWrites();
    }
    // Items set again (a language change) select none for such a value.
    fixture->update(name, {value});
    combo.clear();
    combo.insertItems(0, {"x", "y", "z"});
    QCOMPARE(combo.currentIndex(), -1);
    QVERIFY(fixture->settledWrites().isEmpty());
}

// Item names that come back fewer (the publication went and came back in another shape) leave
// no item behind that names an element the publication no longer has.
void TestEntryWidgets::comboItemsBackFewer()
{
    TarnComboBoxWidget combo;
    const QString index = freshPublication(QVariant::Int, {1});
    const QString texts = freshPublication(QVariant::String, {"A", "B", "C", "D"});
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    QCOMPARE(combo.count(), 4);
    fixture->withdraw(texts);
    fixture->publish(texts, tarl::UserDataProperty(QStringLiteral("texts"), 1, 2, QVariant::String), {"P", "Q"});
    QTRY_COMPARE_WITH_TIMEOUT(combo.count(), 2, 30000);
    QCOMPARE(combo.itemText(0), QStringLiteral("P"));
    QCOMPARE(combo.itemText(1), QStringLiteral("Q"));
    QCOMPARE(combo.currentIndex(), 1);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::comboItemsBackFewerThanTheSelection_data()
{
    // Where the names come back from: the start of the publication, or further on (made
    // without names, some written later).
    QTest::addColumn<int>("from");
    QTest::newRow("whole publication") << 0;
    QTest::newRow("written further on") << 1;
}

// Names that come back fewer than the position selected hold no item for it: the box shows
// none chosen rather than the first name, and it shows the selection again once the names
// are back in full. Nothing is written on the way.
void TestEntryWidgets::comboItemsBackFewerThanTheSelection()
{
    QFETCH(int, from);
    TarnComboBoxWidget combo;
    const QString index = freshPublication(QVariant::Int, {5});
    const QString texts = freshPublication(QVariant::String, {"A", "B", "C", "D", "E", "F"});
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    QCOMPARE(combo.currentText(), QStringLiteral("F"));

    fixture->withdraw(texts);
    QVariantList fewer;
    for (int j = 0; j < from; ++j)
        fewer << QVariant();
    fewer << "P" << "Q" << "R";
    fixture->publish(texts, tarl::UserDataProperty(QStringLiteral("texts"), 1, 3 + from, QVariant::String),
                     from ? QVariantList() : fewer);
    if (from)
        fixture->update(texts, {"P", "Q", "R"}, from);
    QTRY_COMPARE_WITH_TIMEOUT(combo.count(), 3 + from, 30000);
    QCOMPARE(combo.itemText(from), QStringLiteral("P"));
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QString());

    fixture->withdraw(texts);
    fixture->publish(texts, tarl::UserDataProperty(QStringLiteral("texts"), 1, 6, QVariant::String),
                     {"U", "V", "W", "X", "Y", "Z"});
    QTRY_COMPARE_WITH_TIMEOUT(combo.count(), 6, 30000);
    QCOMPARE(combo.currentIndex(), 5);
    QCOMPARE(combo.currentText(), QStringLiteral("Z"));
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::comboFormItemsStandInForNoName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");
    QTest::newRow("more names than form items") << QStringList{"w", "x", "y", "z"} << 3;
    // As many names as the form has items: they rename the items in place.
    QTest::newRow("one name for the one form item") << QStringList{"w"} << 0;
}

// A form's own item (a placeholder shown until the names come) names no element of the index
// publication: an index does not choose it, and the operator's pick of it writes nothing.
// The names, once there, take its place and show the index held.
void TestEntryWidgets::comboFormItemsStandInForNoName()
{
    QFETCH(QStringList, names);
    QFETCH(int, selected);
    TarnComboBoxWidget combo;
    const QString index = freshPublication(QVariant::Int, {3});
    const QString texts = freshPublication(QVariant::String, {"A"});
    const QString later = texts + QStringLiteral("Later");
    combo.setNames(index + QLatin1Char(';') + later);
    combo.insertItems(0, {QStringLiteral("(none)")});
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, later, 1);
    combo.setCurrentIndex(-1);
    fixture->update(index, {0});
    QCOMPARE(combo.currentIndex(), -1);
    fixture->update(index, {3});
    combo.setCurrentIndex(0);
    emit combo.activated(0);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(index), QVariantList{3});

    fixture->update(index, {selected});
    combo.setCurrentIndex(-1);
    QVariantList values;
    for (const QString& n : names)
        values << n;
    fixture->publish(later, tarl::UserDataProperty(QStringLiteral("later"), 1, names.size(), QVariant::String),
                     values);
    QTRY_COMPARE_WITH_TIMEOUT(combo.itemText(0), names.at(0), 30000);
    QCOMPARE(combo.count(), names.size());
    QCOMPARE(combo.currentIndex(), selected);
    QCOMPARE(combo.currentText(), names.at(selected));
    // Now an item names an element: a pick of another one writes its position.
    const int other = names.size() > 1 ? 0 : -1;
    if (other >= 0) {
        combo.setCurrentIndex(other);
        emit combo.activated(other);
        const QList<RequestedWrite> writes = fixture->settledWrites();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).values, QVariantList{other});
    }
}

void TestEntryWidgets::comboStatusFollowsBothPublications_data()
{
    // Steps, in order: "-index" / "+index" takes the selection's publication away / publishes
    // it again, "-items" / "+items" the item texts'; then the publication the box is to name as
    // down, none when it is to show itself served.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("down");
    QTest::newRow("items away while the index is held") << QStringList{"-items"} << "items";
    QTest::newRow("items back while the index is away")
        << QStringList{"-index", "-items", "+items"} << "index";
    QTest::newRow("index back while the items are away")
        << QStringList{"-items", "-index", "+index"} << "items";
    QTest::newRow("both back, items first") << QStringList{"-index", "-items", "+items", "+index"} << "";
    QTest::newRow("both back, index first") << QStringList{"-items", "-index", "+index", "+items"} << "";
}

// The box is shown served only while both its publications are: the items coming back do not
// make a selection whose publication is away look current, nor does the selection coming back
// hide that the items are away; the text names the one that is away.
void TestEntryWidgets::comboStatusFollowsBothPublications()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, down);
    TarnComboBoxWidget combo;
    const QString index = freshPublication(QVariant::Int, {1});
    const QString texts = freshPublication(QVariant::String, {"A", "B", "C"});
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    const QColor normal = combo.statusColor();
    QCOMPARE(combo.currentText(), QStringLiteral("B"));
    for (const QString& step : steps) {
        const bool ofIndex = step.mid(1) == QLatin1String("index");
        const QString name = ofIndex ? index : texts;
        if (step.startsWith(QLatin1Char('-'))) {
            fixture->withdraw(name);
        }
        else if (ofIndex) {
            fixture->publish(name, tarl::UserDataProperty(QStringLiteral("index"), 1, 1, QVariant::Int), {2});
            QTRY_COMPARE_WITH_TIMEOUT(combo.currentIndex(), 2, 30000);
        }
        else {
            fixture->publish(name, tarl::UserDataProperty(QStringLiteral("texts"), 1, 3, QVariant::String),
                             {"P", "Q", "R"});
            QTRY_COMPARE_WITH_TIMEOUT(combo.itemText(0), QStringLiteral("P"), 30000);
        }
    }
    fixture->settle();
    if (down.isEmpty()) {
        QCOMPARE(combo.palette().color(QPalette::Button), normal);
        QVERIFY2(!combo.toolTip().contains(QLatin1String("***")), qPrintable(combo.toolTip()));
    }
    else {
        QCOMPARE(combo.palette().color(QPalette::Button), QColor(Qt::red));
        const QString away = down == QLatin1String("index") ? index : texts;
        QCOMPARE(combo.toolTip(), QStringLiteral("*** publisher <%1> down ***").arg(away));
    }
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::comboItemsGrowPastTheEnd_data()
{
    QTest::addColumn<QVariantList>("added");
    QTest::addColumn<int>("selected");
    QTest::newRow("fewer names than held") << QVariantList{"C"} << 1;
    QTest::newRow("more names than held") << QVariantList{"C", "D", "E"} << 1;
    // The index came before the name it selects.
    QTest::newRow("selection of a name to come") << QVariantList{"C", "D"} << 3;
}

// Names added behind the last one (the publication grows) take the positions they were
// written to: the names held keep theirs, so each item still names the index it writes.
void TestEntryWidgets::comboItemsGrowPastTheEnd()
{
    QFETCH(QVariantList, added);
    QFETCH(int, selected);
    TarnComboBoxWidget combo;
    const QString index = freshPublication(QVariant::Int, {selected});
    const QString texts = freshPublication(QVariant::String, {"A", "B"});
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    QCOMPARE(combo.count(), 2);
    fixture->update(texts, added, 2);
    QStringList expected{"A", "B"};
    for (const QVariant& v : qAsConst(added))
        expected << v.toString();
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << combo.itemText(i);
    QCOMPARE(shown, expected);
    QCOMPARE(combo.currentIndex(), selected);
    QVERIFY(fixture->settledWrites().isEmpty());
}

// Names publication made without names, then names 2 and 3 written: the first the box is given
// after joining. Each item names the index it writes; the positions before them are items
// without a name until theirs come.
void TestEntryWidgets::comboNamesWrittenIntoAPublicationMadeWithout()
{
    TarnComboBoxWidget combo;
    const QString index = freshPublication(QVariant::Int, {3});
    const QString texts = QStringLiteral("wpub.NamesMadeWithout");
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    fixture->publish(texts, tarl::UserDataProperty(QStringLiteral("names"), 4, 1, QVariant::String), {});
    fixture->update(texts, {"C", "D"}, 2);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << combo.itemText(i);
    QCOMPARE(shown, (QStringList{"", "", "C", "D"}));
    QCOMPARE(combo.currentIndex(), 3);
    fixture->update(texts, {"A", "B"}, 0);
    QCOMPARE(combo.itemText(0), QStringLiteral("A"));
    QCOMPARE(combo.itemText(1), QStringLiteral("B"));
    combo.setCurrentIndex(2);
    emit combo.activated(2);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).name, index);
    QCOMPARE(writes.at(0).values, QVariantList{2});
}

void TestEntryWidgets::comboNamesBackWithoutValuesWrittenFurtherOn_data()
{
    // The names the publication held before it went away, and the ones written into it when it
    // came back made without names, at element 2.
    QTest::addColumn<QVariantList>("before");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("as many as held") << QVariantList{"A", "B", "C", "D"} << QVariantList{"X", "Y"}
                                     << QStringList{"", "", "X", "Y"};
    QTest::newRow("beyond those held") << QVariantList{"A", "B", "C"} << QVariantList{"X", "Y"}
                                       << QStringList{"", "", "X", "Y"};
    QTest::newRow("fewer than held") << QVariantList{"A", "B", "C", "D", "E", "F"} << QVariantList{"X"}
                                     << QStringList{"", "", "X"};
}

// The names publication comes back made without names, and some are then written further on:
// they take their own positions, and the names of the publication that went away are no part of
// it. An item would otherwise show a name that is gone, or name another index than it writes.
void TestEntryWidgets::comboNamesBackWithoutValuesWrittenFurtherOn()
{
    QFETCH(QVariantList, before);
    QFETCH(QVariantList, written);
    QFETCH(QStringList, shown);
    TarnComboBoxWidget combo;
    const QString index = freshPublication(QVariant::Int, {2});
    const QString texts = freshPublication(QVariant::String, before);
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    QCOMPARE(combo.count(), before.size());
    fixture->withdraw(texts);
    fixture->publish(texts, tarl::UserDataProperty(QStringLiteral("names"), 1, 4, QVariant::String), {});
    fixture->update(texts, written, 2);
    QTRY_COMPARE_WITH_TIMEOUT(combo.itemText(2), written.at(0).toString(), 30000);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    QCOMPARE(items, shown);
    QCOMPARE(combo.currentIndex(), 2);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::wheelWithoutFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("written");
    QTest::newRow("combo box") << "combo" << QVariant(1);
    QTest::newRow("numeric field") << "numeric" << QVariant(49.0);
    QTest::newRow("slider") << "slider" << QVariant(47);
}

// A wheel turned over an entry while the operator scrolls its page changes and writes
// nothing; once the entry has the focus, the wheel steps its value and writes it.
void TestEntryWidgets::wheelWithoutFocus()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, written);
    QWidget page;
    QWidget* entry = nullptr;
    QString name;
    if (kind == QLatin1String("combo")) {
        auto* combo = new TarnComboBoxWidget(&page);
        name = freshPublication(QVariant::Int, {0});
        combo->setNames(name);
        combo->insertItems(0, {"Auto", "Remote", "Manual"});
        fixture->bind(combo, combo, name);
        entry = combo;
    }
    else if (kind == QLatin1String("numeric")) {
        auto* numeric = new TarnNumericWidget(&page);
        name = freshPublication(QVariant::Double, {50.0});
        numeric->setNames(name);
        fixture->bind(numeric, numeric, name);
        entry = numeric;
    }
    else {
        auto* slider = new TarnSliderWidget(&page);
        slider->setOrientation(Qt::Horizontal);
        name = freshPublication(QVariant::Int, {50});
        slider->setName(name, 0);
        fixture->bind(slider, slider, name);
        entry = slider;
    }
    const char* property = kind == QLatin1String("combo") ? "currentIndex" : "value";
    const QVariant shown = entry->property(property);
    auto* other = new QLineEdit(&page);
    other->move(0, 40);
    page.show();
    QApplication::setActiveWindow(&page);
    other->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(other->hasFocus(), 30000);
    auto turn = [&] {
        const QPoint at = entry->rect().center();
        QWheelEvent wheel(QPointF(at), QPointF(entry->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(entry, &wheel);
    };
    turn();
    QCOMPARE(entry->property(property), shown);
    QVERIFY(fixture->settledWrites().isEmpty());
    entry->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(entry->hasFocus(), 30000);
    turn();
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{written});
}

// Two windows choose from one list. The choice in one shows in the other, written once. The
// names go away and come back fewer than the position chosen: neither window shows a choice,
// and neither writes. Another client then chooses an existing item, which both show; a choice
// in the second window is written once and followed by the first.
void TestEntryWidgets::comboTwoWindowsThroughItemsGoneAndBack()
{
    TarnComboBoxWidget first;
    TarnComboBoxWidget second;
    const QString index = freshPublication(QVariant::Int, {0});
    const QString texts = freshPublication(QVariant::String, {"A", "B", "C"});
    for (TarnComboBoxWidget* combo : {&first, &second}) {
        combo->setNames(index + QLatin1Char(';') + texts);
        fixture->bind(combo, combo, index, 0);
        fixture->bind(combo, combo, texts, 1);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 0);
    }

    first.setCurrentIndex(2);
    emit first.activated(2);
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{2});
    QTRY_COMPARE_WITH_TIMEOUT(second.currentIndex(), 2, 30000);

    fixture->withdraw(texts);
    fixture->publish(texts, tarl::UserDataProperty(QStringLiteral("texts"), 1, 2, QVariant::String), {"P", "Q"});
    for (TarnComboBoxWidget* combo : {&first, &second}) {
        QTRY_COMPARE_WITH_TIMEOUT(combo->count(), 2, 30000);
        QCOMPARE(combo->currentIndex(), -1);
    }
    QCOMPARE(fixture->settledWrites().size(), 1);
    QCOMPARE(fixture->stored(index), QVariantList{2});

    fixture->update(index, {1});
    for (TarnComboBoxWidget* combo : {&first, &second})
        QCOMPARE(combo->currentText(), QStringLiteral("Q"));
    QCOMPARE(fixture->settledWrites().size(), 1);

    second.setCurrentIndex(0);
    emit second.activated(0);
    writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(1).values, QVariantList{0});
    QTRY_COMPARE_WITH_TIMEOUT(first.currentText(), QStringLiteral("P"), 30000);
    QCOMPARE(fixture->stored(index), QVariantList{0});
    QCOMPARE(fixture->stored(texts), (QVariantList{"P", "Q"}));
    QCOMPARE(fixture->settledWrites().size(), 2);
}

void TestEntryWidgets::comboNameTypedWhileValuesArrive_data()
{
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariantList>("names");
    QTest::addColumn<int>("selected");
    // The name typed over item 1 stays the operator's while another client selects or renames;
    // committed, it names item 1, the one it was typed over, never the item selected since.
    QTest::newRow("another item selected, committed")
        << "index" << QVariantList{2} << int(Qt::Key_Return) << QVariantList{"A", "Beta", "C"} << 2;
    QTest::newRow("another item selected, cancelled")
        << "index" << QVariantList{2} << int(Qt::Key_Escape) << QVariantList{"A", "B", "C"} << 2;
    QTest::newRow("item renamed elsewhere, committed")
        << "texts" << QVariantList{"A", "Other", "C"} << int(Qt::Key_Return) << QVariantList{"A", "Beta", "C"}
        << 1;
    QTest::newRow("item renamed elsewhere, cancelled")
        << "texts" << QVariantList{"A", "Other", "C"} << int(Qt::Key_Escape)
        << QVariantList{"A", "Other", "C"} << 1;
    QTest::newRow("more names arrive, committed")
        << "texts" << QVariantList{"A", "B", "C", "D"} << int(Qt::Key_Return)
        << QVariantList{"A", "Beta", "C", "D"} << 1;
}

void TestEntryWidgets::comboNameTypedWhileValuesArrive()
{
    QFETCH(QString, arriving);
    QFETCH(QVariantList, values);
    QFETCH(int, key);
    QFETCH(QVariantList, names);
    QFETCH(int, selected);
    TarnComboBoxWidget combo;
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    const QString index = freshPublication(QVariant::Int, {1});
    const QString texts = freshPublication(QVariant::String, {"A", "B", "C"});
    combo.setNames(index + QLatin1Char(';') + texts);
    fixture->bind(&combo, &combo, index, 0);
    fixture->bind(&combo, &combo, texts, 1);
    combo.show();
    QApplication::setActiveWindow(&combo);
    combo.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(combo.hasFocus(), 30000);
    combo.lineEdit()->selectAll();
    QTest::keyClicks(&combo, QStringLiteral("Beta"));
    fixture->update(arriving == "index" ? index : texts, values);
    QCOMPARE(combo.currentText(), QStringLiteral("Beta"));
    QVERIFY(fixture->settledWrites().isEmpty());
    QTest::keyClick(&combo, Qt::Key(key));
    focusOut(&combo);
    fixture->settle();
    QCOMPARE(fixture->stored(texts), names);
    QCOMPARE(fixture->stored(index), QVariantList{arriving == "index" ? values.at(0) : QVariant(1)});
    QCOMPARE(combo.currentIndex(), selected);
    QCOMPARE(combo.currentText(), names.at(selected).toString());
    for (const RequestedWrite& w : fixture->settledWrites())
        QCOMPARE(w.name, texts);
    // Once the entry is settled, arriving values are shown again and nothing more is written.
    const int writes = fixture->settledWrites().size();
    fixture->update(index, {0});
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.currentText(), names.at(0).toString());
    QCOMPARE(fixture->settledWrites().size(), writes);
}

void TestEntryWidgets::lineEditShows_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<bool>("bits");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("item") << "Off;On;Fault" << false << int(QVariant::Int) << QVariant(1) << "On";
    QTest::newRow("beyond the items") << "Off;On;Fault" << false << int(QVariant::Int) << QVariant(5) << "5";
    QTest::newRow("bits none") << "None;Low;High" << true << int(QVariant::Int) << QVariant(0) << "None";
    QTest::newRow("bits low and high")
        << "None;Low;High" << true << int(QVariant::Int) << QVariant(3) << "Low & High";
    QTest::newRow("bit without a name") << "None;Low;High" << true << int(QVariant::Int) << QVariant(4) << "";
    QTest::newRow("bit 31")
        << "Z;b0;b1;b2;b3;b4;b5;b6;b7;b8;b9;b10;b11;b12;b13;b14;b15;b16;b17;b18;b19;b20;b21;"
           "b22;b23;b24;b25;b26;b27;b28;b29;b30;b31;extra"
        << true << int(QVariant::UInt) << QVariant(0x80000001u) << "b0 & b31";
    // Only a whole number names an item; anything else is shown as itself, not as item 0.
    QTest::newRow("NaN names no item") << "Off;On;Fault" << false << int(QVariant::Double)
                                       << QVariant(std::numeric_limits<double>::quiet_NaN()) << "NAN";
    QTest::newRow("fraction names no item")
        << "Off;On;Fault" << false << int(QVariant::Double) << QVariant(1.5) << "1.5";
    QTest::newRow("whole double names its item")
        << "Off;On;Fault" << false << int(QVariant::Double) << QVariant(2.0) << "Fault";
    QTest::newRow("negative names no item") << "Off;On;Fault" << false << int(QVariant::Int) << QVariant(-1) << "-1";
    QTest::newRow("2^32 + 1 names no item")
        << "Off;On;Fault" << false << int(QVariant::LongLong) << QVariant(Q_INT64_C(4294967297)) << "4294967297";
    QTest::newRow("a word names no item")
        << "Off;On;Fault" << false << int(QVariant::String) << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("a number as text names its item")
        << "Off;On;Fault" << false << int(QVariant::String) << QVariant(QStringLiteral("2")) << "Fault";
    QTest::newRow("true names item 1") << "Off;On;Fault" << false << int(QVariant::Bool) << QVariant(true) << "On";
    QTest::newRow("bits of NaN") << "None;Low;High" << true << int(QVariant::Double)
                                 << QVariant(std::numeric_limits<double>::quiet_NaN()) << "NAN";
    QTest::newRow("text") << "" << false << int(QVariant::String) << QVariant(QStringLiteral("hello"))
                          << "hello";
    QTest::newRow("double") << "" << false << int(QVariant::Double) << QVariant(0.1 + 0.2) << "0.3";
    // An element never written, or a NULL stored, shows nothing: not 0, item 0 or the name
    // of no bit set.
    QTest::newRow("empty names no item")
        << "Off;On;Fault" << false << int(QVariant::Int) << QVariant(QVariant::Int) << "";
    QTest::newRow("empty names no bits")
        << "None;Low;High" << true << int(QVariant::Int) << QVariant(QVariant::Int) << "";
    QTest::newRow("empty double") << "" << false << int(QVariant::Double) << QVariant(QVariant::Double) << "";
}

void TestEntryWidgets::lineEditShows()
{
    QFETCH(QString, items);
    QFETCH(bool, bits);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    TarnLineEditWidget edit;
    edit.setItemsStringList(items);
    edit.setItemsAsBitArray(bits);
    QCOMPARE(edit.getItemsStringList(), items);
    const QString name = freshPublication(QVariant::Type(type), {QVariant()});
    fixture->bind(&edit, &edit, name);
    fixture->update(name, {value});
    QCOMPARE(edit.text(), shown);
    focusOut(&edit);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::lineEditReturnWritesOnce()
{
    TarnLineEditWidget edit;
    edit.setIndex(1);
    const QString name = freshPublication(QVariant::String, {"a", "old"});
    fixture->bind(&edit, &edit, name);
    QCOMPARE(edit.text(), QStringLiteral("old"));
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("new"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(!edit.hasFocus());
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(writes.at(0).values, QVariantList{QStringLiteral("new")});
    edit.setFocus();
    focusOut(&edit);
    QCOMPARE(fixture->settledWrites().size(), 1);
    QCOMPARE(fixture->stored(name), (QVariantList{"a", "new"}));
}

void TestEntryWidgets::lineEditUpdateWhileTheOperatorTypes_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariantList>("arriving");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariantList>("stored");
    QTest::newRow("committed") << QString() << "7" << QVariantList{2} << int(Qt::Key_Return) << QVariantList{7} << "7"
                               << QVariantList{0, 7};
    QTest::newRow("cancelled") << QString() << "7" << QVariantList{2} << int(Qt::Key_Escape) << QVariantList() << "2"
                               << QVariantList{0, 2};
    QTest::newRow("cancelled, shown as an item") << QStringLiteral("Off;On;Fault") << "7" << QVariantList{2}
                                                 << int(Qt::Key_Escape) << QVariantList() << "Fault"
                                                 << QVariantList{0, 2};
    // The operator typed the value that arrived first; the entry stays theirs when another one
    // arrives.
    QTest::newRow("typed as the first value arrived") << QString() << "2" << QVariantList{2, 4}
                                                      << int(Qt::Key_Return) << QVariantList{2} << "2"
                                                      << QVariantList{0, 2};
}

void TestEntryWidgets::lineEditUpdateWhileTheOperatorTypes()
{
    QFETCH(QString, items);
    QFETCH(QString, typed);
    QFETCH(QVariantList, arriving);
    QFETCH(int, key);
    QFETCH(QVariantList, written);
    QFETCH(QString, shown);
    QFETCH(QVariantList, stored);
    TarnLineEditWidget edit;
    edit.setItemsStringList(items);
    edit.setIndex(1);
    const QString name = freshPublication(QVariant::Int, {0, 1});
    fixture->bind(&edit, &edit, name);
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    edit.selectAll();
    QTest::keyClicks(&edit, typed);
    // Another client changes the element while the operator types.
    for (const QVariant& v : arriving)
        fixture->update(name, {v}, 1);
    QCOMPARE(edit.text(), typed);
    QTest::keyClick(&edit, Qt::Key(key));
    focusOut(&edit);
    QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), written.size());
    if (!written.isEmpty())
        QCOMPARE(writes.at(0).values, written);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(fixture->stored(name), stored);
    // Once the field is left, a value that arrives is shown again.
    fixture->update(name, {1}, 1);
    QCOMPARE(edit.text(), items.isEmpty() ? QStringLiteral("1") : QStringLiteral("On"));
    QCOMPARE(fixture->settledWrites().size(), written.size());
}

void TestEntryWidgets::lineEditShowsAValueWiderThanItsLimit()
{
    // The form lets the operator type four characters; a value of five is not cut to another
    // number, and leaving the field does not write one.
    TarnLineEditWidget edit;
    edit.setMaxLength(4);
    const QString name = freshPublication(QVariant::Int, {0});
    fixture->bind(&edit, &edit, name);
    fixture->update(name, {12345});
    QCOMPARE(edit.text(), QStringLiteral("12345"));
    focusOut(&edit);
    QVERIFY(fixture->settledWrites().isEmpty());
    // A value that fits brings the form's limit back.
    fixture->update(name, {999});
    QCOMPARE(edit.text(), QStringLiteral("999"));
    QCOMPARE(edit.maxLength(), 4);
}

// The form narrows the length the operator may type while a longer value is on show: Qt would
// cut the text to the limit, another number that leaving the field would write. The value stays
// whole, and the form's limit is back once a value that fits is shown.
void TestEntryWidgets::lineEditLimitNarrowedWhileRunning()
{
    TarnLineEditWidget edit;
    const QString name = freshPublication(QVariant::Int, {12345});
    fixture->bind(&edit, &edit, name);
    QCOMPARE(edit.text(), QStringLiteral("12345"));
    edit.setMaxLength(3);
    QCOMPARE(edit.text(), QStringLiteral("12345"));
    focusOut(&edit);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(fixture->stored(name), QVariantList{12345});
    fixture->update(name, {42});
    QCOMPARE(edit.text(), QStringLiteral("42"));
    QCOMPARE(edit.maxLength(), 3);
}

void TestEntryWidgets::lineEditItemTextNotWrittenBack()
{
    TarnLineEditWidget edit;
    edit.setItemsStringList(QStringLiteral("Off;On"));
    const QString name = freshPublication(QVariant::Int, {1});
    fixture->bind(&edit, &edit, name);
    QCOMPARE(edit.text(), QStringLiteral("On"));
    focusOut(&edit);
    QVERIFY(fixture->settledWrites().isEmpty());
    // An operator's entry is written all the same.
    edit.setText(QStringLiteral("0"));
    focusOut(&edit);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{0});
    QCOMPARE(writes.at(0).values.at(0).type(), QVariant::Int);
}

void TestEntryWidgets::lineEditEntryOfThePublicationsType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // Invalid: nothing may be written.
    QTest::addColumn<QVariant>("written");
    // The type the publication's description declares, when it is not that of its values.
    QTest::addColumn<int>("declared");
    const int same = -1;
    const int none = int(QVariant::Invalid);
    QTest::newRow("integer") << int(QVariant::Int) << "12" << QVariant(12) << same;
    QTest::newRow("word into an integer") << int(QVariant::Int) << "abc" << QVariant() << same;
    QTest::newRow("fraction into an integer") << int(QVariant::Int) << "1.5" << QVariant() << same;
    QTest::newRow("double") << int(QVariant::Double) << "2.5" << QVariant(2.5) << same;
    QTest::newRow("NaN into a double") << int(QVariant::Double) << "nan" << QVariant() << same;
    QTest::newRow("text") << int(QVariant::String) << "abc" << QVariant(QStringLiteral("abc")) << same;
    // Qt would cut a number beyond a small integer type to its low bits and call that success.
    QTest::newRow("short") << int(QMetaType::Short) << "-5" << QVariant::fromValue<short>(-5) << same;
    QTest::newRow("number beyond a short") << int(QMetaType::Short) << "70000" << QVariant() << same;
    QTest::newRow("negative into an unsigned short") << int(QMetaType::UShort) << "-1" << QVariant() << same;
    // The limits of each integer type are entered, one past them is no value of it; a sign and
    // blanks around the number are taken, hex and exponents are not numbers here.
    QTest::newRow("largest int") << int(QVariant::Int) << "2147483647" << QVariant(2147483647) << same;
    QTest::newRow("smallest int") << int(QVariant::Int) << "-2147483648" << QVariant(int(-2147483647 - 1)) << same;
    QTest::newRow("beyond int") << int(QVariant::Int) << "2147483648" << QVariant() << same;
    QTest::newRow("sign and blanks") << int(QVariant::Int) << " +12 " << QVariant(12) << same;
    QTest::newRow("hex into an integer") << int(QVariant::Int) << "0x10" << QVariant() << same;
    QTest::newRow("exponent into an integer") << int(QVariant::Int) << "1e3" << QVariant() << same;
    QTest::newRow("largest unsigned") << int(QVariant::UInt) << "4294967295" << QVariant(4294967295u) << same;
    QTest::newRow("beyond unsigned") << int(QVariant::UInt) << "4294967296" << QVariant() << same;
    QTest::newRow("negative into unsigned") << int(QVariant::UInt) << "-1" << QVariant() << same;
    QTest::newRow("smallest 64-bit") << int(QVariant::LongLong) << "-9223372036854775808"
                                     << QVariant(std::numeric_limits<qlonglong>::min()) << same;
    QTest::newRow("beyond 64-bit") << int(QVariant::LongLong) << "9223372036854775808" << QVariant() << same;
    QTest::newRow("largest unsigned 64-bit") << int(QVariant::ULongLong) << "18446744073709551615"
                                             << QVariant(std::numeric_limits<qulonglong>::max()) << same;
    QTest::newRow("beyond unsigned 64-bit") << int(QVariant::ULongLong) << "18446744073709551616" << QVariant()
                                            << same;
    QTest::newRow("long digit string") << int(QVariant::Int) << QString(40, QLatin1Char('0')) + QStringLiteral("12")
                                       << QVariant(12) << same;
    QTest::newRow("decimal comma into a double") << int(QVariant::Double) << "2,5" << QVariant() << same;
    QTest::newRow("beyond a double") << int(QVariant::Double) << "1e400" << QVariant() << same;
    QTest::newRow("float") << int(QMetaType::Float) << "2.5" << QVariant(2.5f) << same;
    QTest::newRow("beyond a float") << int(QMetaType::Float) << "1e39" << QVariant() << same;
    QTest::newRow("empty into an integer") << int(QVariant::Int) << "" << QVariant() << same;
    QTest::newRow("empty into a double") << int(QVariant::Double) << "" << QVariant() << same;
    // A publication made without a type (from a telnet client, a link) holds values of one:
    // an entry takes the type its values came in.
    QTest::newRow("no type declared, integers") << int(QVariant::Int) << "12" << QVariant(12) << none;
    QTest::newRow("no type declared, word into integers") << int(QVariant::Int) << "abc" << QVariant() << none;
    QTest::newRow("no type declared, text") << int(QVariant::String) << "abc" << QVariant(QStringLiteral("abc"))
                                            << none;
}

void TestEntryWidgets::lineEditEntryOfThePublicationsType()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QVariant, written);
    QFETCH(int, declared);
    QVariant initial(7);
    initial.convert(type);
    for (bool commit : {false, true}) {
        TarnLineEditWidget edit;
        const QString name = declared < 0 ? freshPublication(QVariant::Type(type), {initial})
                                          : fixture->publishFresh(QStringLiteral("Entry"), 1, 1,
                                                                  QVariant::Type(declared), {initial});
        fixture->bind(&edit, &edit, name);
        edit.setText(text);
        if (commit)
            edit.UpdateTarn();
        else
            focusOut(&edit);
        const QList<RequestedWrite> writes = fixture->settledWrites();
        fixture->clearWrites();
        if (!written.isValid()) {
            QVERIFY(writes.isEmpty());
            QCOMPARE(edit.text(), QStringLiteral("7"));
            QCOMPARE(fixture->stored(name), QVariantList{initial});
            continue;
        }
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).values, QVariantList{written});
        QCOMPARE(writes.at(0).values.at(0).type(), QVariant::Type(type));
    }
}

void TestEntryWidgets::lineEditEntryIntoACharacter_data()
{
    QTest::addColumn<QString>("text");
    // Null: nothing may be written.
    QTest::addColumn<QChar>("written");
    QTest::newRow("a letter") << "B" << QChar('B');
    QTest::newRow("a digit") << "7" << QChar('7');
    QTest::newRow("a blank") << " " << QChar(' ');
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u00e9") << QChar(0xe9);
    QTest::newRow("a word") << "AB" << QChar();
    QTest::newRow("empty") << "" << QChar();
    // A character outside the basic plane needs two code units: no single character holds it.
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << QChar();
}

void TestEntryWidgets::lineEditEntryIntoACharacter()
{
    QFETCH(QString, text);
    QFETCH(QChar, written);
    const QVariant initial = QVariant::fromValue(QChar('A'));
    for (bool commit : {false, true}) {
        TarnLineEditWidget edit;
        const QString name = freshPublication(QVariant::Char, {initial});
        fixture->bind(&edit, &edit, name);
        QCOMPARE(edit.text(), QStringLiteral("A"));
        edit.setText(text);
        if (commit)
            edit.UpdateTarn();
        else
            focusOut(&edit);
        const QList<RequestedWrite> writes = fixture->settledWrites();
        fixture->clearWrites();
        if (written.isNull()) {
            QVERIFY(writes.isEmpty());
            QCOMPARE(fixture->stored(name), QVariantList{initial});
            continue;
        }
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).values, QVariantList{QVariant::fromValue(written)});
        QCOMPARE(writes.at(0).values.at(0).type(), QVariant::Char);
        QCOMPARE(fixture->stored(name), QVariantList{QVariant::fromValue(written)});
    }
}

void TestEntryWidgets::lineEditReadOnlyAndUpdateTarn()
{
    TarnLineEditWidget edit;
    edit.setReadOnly(true);
    const QString name = freshPublication(QVariant::String, {"x"});
    fixture->bind(&edit, &edit, name);
    edit.setText(QStringLiteral("y"));
    focusOut(&edit);
    QVERIFY(fixture->settledWrites().isEmpty());
    // UpdateTarn commits the text whether or not it changed, read-only or not.
    edit.UpdateTarn();
    edit.UpdateTarn();
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(1).values, QVariantList{QStringLiteral("y")});
}

void TestEntryWidgets::lineEditLanguageChange()
{
    TarnLineEditWidget edit;
    edit.setItemsStringList(QStringLiteral("Off;On"));
    const QString name = freshPublication(QVariant::Int, {1});
    fixture->bind(&edit, &edit, name);
    QCOMPARE(edit.text(), QStringLiteral("On"));
    edit.setItemsStringList(QStringLiteral("Aus;Ein"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&edit, &change);
    QCOMPARE(edit.text(), QStringLiteral("Ein"));
    // A value that names no item keeps its own text through a language change.
    fixture->update(name, {-1});
    QCOMPARE(edit.text(), QStringLiteral("-1"));
    QApplication::sendEvent(&edit, &change);
    QCOMPARE(edit.text(), QStringLiteral("-1"));
    focusOut(&edit);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::lineEditLanguageChangeWhileTheOperatorTypes_data()
{
    QTest::addColumn<bool>("bits");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("item, committed") << false << int(Qt::Key_Return) << QVariantList{2} << "2";
    QTest::newRow("item, cancelled") << false << int(Qt::Key_Escape) << QVariantList() << "Ein";
    QTest::newRow("bit names, cancelled") << true << int(Qt::Key_Escape) << QVariantList() << "Ein & Fehler";
}

// The form's texts change language while the operator types: the entry stays theirs. Escape
// shows the value in force in the new language.
void TestEntryWidgets::lineEditLanguageChangeWhileTheOperatorTypes()
{
    QFETCH(bool, bits);
    QFETCH(int, key);
    QFETCH(QVariantList, written);
    QFETCH(QString, shown);
    TarnLineEditWidget edit;
    edit.setItemsStringList(QStringLiteral("Off;On;Fault"));
    edit.setItemsAsBitArray(bits);
    const QString name = freshPublication(QVariant::Int, {3});
    fixture->bind(&edit, &edit, name);
    QCOMPARE(edit.text(), bits ? QStringLiteral("On & Fault") : QStringLiteral("3"));
    if (!bits) {
        fixture->update(name, {1});
        QCOMPARE(edit.text(), QStringLiteral("On"));
    }
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("2"));
    edit.setItemsStringList(QStringLiteral("Aus;Ein;Fehler"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&edit, &change);
    QCOMPARE(edit.text(), QStringLiteral("2"));
    QTest::keyClick(&edit, Qt::Key(key));
    focusOut(&edit);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), written.size());
    if (!written.isEmpty()) {
        QCOMPARE(writes.at(0).values, written);
        QCOMPARE(fixture->stored(name), written);
    }
    else {
        QCOMPARE(edit.text(), shown);
    }
}

void TestEntryWidgets::lineEditTypedNumberThroughALanguageChange_data()
{
    QTest::addColumn<bool>("bits");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("item 2") << false << "2" << "Fehler";
    QTest::newRow("-1 names no item") << false << "-1" << "-1";
    QTest::newRow("2^32 names no item") << false << "4294967296" << "4294967296";
    QTest::newRow("bits of 2") << true << "2" << "Fehler";
    // A negative number gives its bits, as a received one does.
    QTest::newRow("bits of -1") << true << "-1" << "Ein & Fehler";
}

// A number the operator entered stands for what the same number received would: a language
// change shows it in the new texts, also while the publication has not taken it.
void TestEntryWidgets::lineEditTypedNumberThroughALanguageChange()
{
    QFETCH(bool, bits);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const QString name = QStringLiteral("wpub.TypedThroughLanguage%1").arg(QTest::currentDataTag());
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("typed"), 1, 1, QVariant::LongLong), {0}, false);
    TarnLineEditWidget edit;
    edit.setItemsStringList(QStringLiteral("Off;On;Fault"));
    edit.setItemsAsBitArray(bits);
    fixture->bind(&edit, &edit, name);
    QCOMPARE(edit.text(), QStringLiteral("Off"));
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    edit.selectAll();
    QTest::keyClicks(&edit, typed);
    QTest::keyClick(&edit, Qt::Key_Return);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{typed.toLongLong()});
    fixture->clearWrites();
    edit.setItemsStringList(QStringLiteral("Aus;Ein;Fehler"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&edit, &change);
    QCOMPARE(edit.text(), shown);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::lineEditFormTextThroughALanguageChange_data()
{
    QTest::addColumn<bool>("bits");
    QTest::addColumn<bool>("bound");
    QTest::newRow("items, not bound") << false << false;
    QTest::newRow("bit names, not bound") << true << false;
    QTest::newRow("items, publication not there") << false << true;
}

// Before a value has come or been entered, the form's own text is what the field shows, also
// after a language change: no value named the first item.
void TestEntryWidgets::lineEditFormTextThroughALanguageChange()
{
    QFETCH(bool, bits);
    QFETCH(bool, bound);
    QWidget form;
    auto* edit = new TarnLineEditWidget(&form);
    edit->setItemsStringList(QStringLiteral("Off;On;Fault"));
    edit->setItemsAsBitArray(bits);
    edit->setText(QStringLiteral("--"));
    if (bound)
        fixture->bind(edit, edit, QStringLiteral("wpub.NeverPublished"));
    edit->setItemsStringList(QStringLiteral("Aus;Ein;Fehler"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(edit, &change);
    QCOMPARE(edit->text(), QStringLiteral("--"));
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::lineEditWritesOnlyAnElementHeld_data()
{
    QTest::addColumn<int>("widgetIndex");
    QTest::addColumn<bool>("comesBackShorter");
    QTest::newRow("past the end") << 2 << false;
    QTest::newRow("back shorter") << 1 << true;
}

// Leaving a line edit whose element the publication does not have writes nothing: neither
// the text the form gave it nor an entry, which would make the publication longer.
void TestEntryWidgets::lineEditWritesOnlyAnElementHeld()
{
    QFETCH(int, widgetIndex);
    QFETCH(bool, comesBackShorter);
    TarnLineEditWidget edit;
    edit.setText(QStringLiteral("form text"));
    edit.setIndex(widgetIndex);
    const QString name = freshPublication(QVariant::String, {"a", "b"});
    fixture->bind(&edit, &edit, name);
    if (comesBackShorter) {
        fixture->withdraw(name);
        fixture->publish(name, tarl::UserDataProperty(QStringLiteral("shorter"), 1, 1, QVariant::String), {"a"});
    }
    const QVariantList held = fixture->stored(name);
    fixture->clearWrites();
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    focusOut(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    QTest::keyClick(&edit, Qt::Key_Return);
    edit.UpdateTarn();
    QCOMPARE(fixture->settledWrites().size(), 0);
    QCOMPARE(fixture->stored(name), held);
}

// An entry committed while its publication is away is not written, and must not stay on show
// as if it had been taken: the publication comes back with the value it kept.
void TestEntryWidgets::lineEditEntryWhileThePublicationIsAway_data()
{
    QTest::addColumn<QString>("commit");
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("UpdateTarn") << QStringLiteral("UpdateTarn");
}

void TestEntryWidgets::lineEditEntryWhileThePublicationIsAway()
{
    QFETCH(QString, commit);
    TarnLineEditWidget edit;
    const QString name = freshPublication(QVariant::Int, {5});
    fixture->bind(&edit, &edit, name);
    QCOMPARE(edit.text(), QStringLiteral("5"));
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("7"));
    fixture->withdraw(name);
    if (commit == QLatin1String("Return"))
        QTest::keyClick(&edit, Qt::Key_Return);
    else
        edit.UpdateTarn();
    QCOMPARE(edit.text(), QStringLiteral("5"));
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("back"), 1, 1, QVariant::Int), {5});
    const QColor alarm(Qt::red);
    QTRY_VERIFY_WITH_TIMEOUT(edit.palette().color(edit.backgroundRole()) != alarm, 30000);
    QCOMPARE(edit.text(), QStringLiteral("5"));
    focusOut(&edit);
    QCOMPARE(fixture->settledWrites().size(), 0);
    QCOMPARE(fixture->stored(name), QVariantList({5}));
}

// The text a form put into the field is no entry of the operator's: passing through the field
// while the publication is away leaves it, and an entry that cannot be written gives way to it
// again (the form sets its text after the field was made, as setupUi does).
void TestEntryWidgets::lineEditFormTextStaysWhileThePublicationIsAway_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("commit");
    QTest::newRow("passed through") << QString() << QStringLiteral("focus out");
    QTest::newRow("typed, Return") << QStringLiteral("abc") << QStringLiteral("Return");
    QTest::newRow("typed, UpdateTarn") << QStringLiteral("abc") << QStringLiteral("UpdateTarn");
}

void TestEntryWidgets::lineEditFormTextStaysWhileThePublicationIsAway()
{
    QFETCH(QString, typed);
    QFETCH(QString, commit);
    TarnLineEditWidget edit;
    const QString name = freshPublication(QVariant::Int, {5});
    fixture->withdraw(name);
    edit.setText(QStringLiteral("/dev/rfcomm0"));
    fixture->bind(&edit, &edit, name);
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    if (!typed.isEmpty()) {
        edit.selectAll();
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), typed);
    }
    if (commit == QLatin1String("Return"))
        QTest::keyClick(&edit, Qt::Key_Return);
    else if (commit == QLatin1String("UpdateTarn"))
        edit.UpdateTarn();
    else
        focusOut(&edit);
    focusOut(&edit);
    edit.UpdateTarn();
    QCOMPARE(edit.text(), QStringLiteral("/dev/rfcomm0"));
    QCOMPARE(fixture->settledWrites().size(), 0);
}

void TestEntryWidgets::lineEditFormTextGivesWayToTheFirstValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << int(QVariant::String) << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("empty text") << int(QVariant::String) << QVariant(QString(QLatin1String(""))) << "";
    QTest::newRow("element never written") << int(QVariant::Double) << QVariant(QVariant::Double) << "";
}

// A form drawn in Qt Designer sets its text after the field is made: the first value after
// joining replaces it, also an empty one, and the form's text never stands as the value.
void TestEntryWidgets::lineEditFormTextGivesWayToTheFirstValue()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    TarnLineEditWidget edit;
    edit.setText(QStringLiteral("tarnLineEdit"));
    const QString name = freshPublication(QVariant::Type(type), {value});
    fixture->bind(&edit, &edit, name);
    QCOMPARE(edit.text(), shown);
    // Passing through the field writes nothing.
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), 30000);
    focusOut(&edit);
    QCOMPARE(edit.text(), shown);
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestEntryWidgets::entriesWriteOnlyAnElementHeld_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("widgetIndex");
    QTest::addColumn<bool>("comesBackShorter");
    QTest::addColumn<bool>("away");
    for (const char* kind : {"numeric", "slider", "combo box"}) {
        QTest::addRow("%s past the end", kind) << QString(kind) << 5 << false << false;
        QTest::addRow("%s, back shorter", kind) << QString(kind) << 1 << true << false;
        QTest::addRow("%s, publication away", kind) << QString(kind) << 1 << false << true;
    }
}

// The operator's change on an entry whose element the publication does not have writes
// nothing: the request would make the publication longer, or go nowhere. The entry shows
// again what it showed, not a value never taken.
void TestEntryWidgets::entriesWriteOnlyAnElementHeld()
{
    QFETCH(QString, kind);
    QFETCH(int, widgetIndex);
    QFETCH(bool, comesBackShorter);
    QFETCH(bool, away);
    TarnNumericWidget numeric;
    numeric.setRange(0, 100);
    TarnSliderWidget slider;
    TarnComboBoxWidget combo;
    combo.insertItems(0, {"a", "b", "c"});
    TarnWidgetBase* base = kind == "numeric" ? static_cast<TarnWidgetBase*>(&numeric)
                           : kind == "slider" ? static_cast<TarnWidgetBase*>(&slider)
                                              : static_cast<TarnWidgetBase*>(&combo);
    QWidget* widget = kind == "numeric" ? static_cast<QWidget*>(&numeric)
                      : kind == "slider" ? static_cast<QWidget*>(&slider)
                                         : static_cast<QWidget*>(&combo);
    base->setIndex(widgetIndex);
    const QString name = freshPublication(QVariant::Int, {0, 1});
    fixture->bind(base, widget, name);
    if (comesBackShorter) {
        fixture->withdraw(name);
        fixture->publish(name, tarl::UserDataProperty(QStringLiteral("shorter"), 1, 1, QVariant::Int), {0});
    }
    const QVariantList held = fixture->stored(name);
    if (away)
        fixture->withdraw(name);
    fixture->clearWrites();
    const double numericShown = numeric.value();
    const int sliderShown = slider.value();
    const int comboShown = combo.currentIndex();
    numeric.setValue(numeric.value() + 2);
    slider.setValue(slider.value() + 2);
    combo.setCurrentIndex(2);
    emit combo.activated(2);
    QCOMPARE(fixture->settledWrites().size(), 0);
    if (!away)
        QCOMPARE(fixture->stored(name), held);
    if (kind == "numeric")
        QCOMPARE(numeric.value(), numericShown);
    else if (kind == "slider")
        QCOMPARE(slider.value(), sliderShown);
    else // with no value in force (the element never came) no item is shown as chosen
        QCOMPARE(combo.currentIndex(), widgetIndex == 5 ? -1 : comboShown);
}

void TestEntryWidgets::entriesShowAnElementNotHeld_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"numeric", "slider", "combo box", "line edit"})
        QTest::newRow(kind) << QString(kind);
}

// The publication comes back without the entry's element: the value from before is not shown
// as the element's, since an entry made there goes nowhere. Once the element comes, it is.
void TestEntryWidgets::entriesShowAnElementNotHeld()
{
    QFETCH(QString, kind);
    TarnNumericWidget numeric;
    numeric.setRange(0, 100);
    TarnSliderWidget slider;
    TarnComboBoxWidget combo;
    combo.insertItems(0, {"a", "b", "c", "d", "e", "f"});
    TarnLineEditWidget edit;
    TarnWidgetBase* base = kind == "numeric"     ? static_cast<TarnWidgetBase*>(&numeric)
                           : kind == "slider"    ? static_cast<TarnWidgetBase*>(&slider)
                           : kind == "combo box" ? static_cast<TarnWidgetBase*>(&combo)
                                                 : static_cast<TarnWidgetBase*>(&edit);
    QWidget* widget = kind == "numeric"     ? static_cast<QWidget*>(&numeric)
                      : kind == "slider"    ? static_cast<QWidget*>(&slider)
                      : kind == "combo box" ? static_cast<QWidget*>(&combo)
                                            : static_cast<QWidget*>(&edit);
    auto shown = [&] {
        return kind == "numeric"     ? QString::number(numeric.value())
               : kind == "slider"    ? QString::number(slider.value())
               : kind == "combo box" ? QString::number(combo.currentIndex())
                                     : edit.text();
    };
    base->setIndex(1);
    const QString name = freshPublication(QVariant::Int, {0, 3});
    fixture->bind(base, widget, name);
    QCOMPARE(shown(), QStringLiteral("3"));
    const QPalette normal = widget->palette();
    auto showsRed = [&] {
        return widget->palette().color(QPalette::Button) == QColor(Qt::red) ||
               widget->palette().color(widget->backgroundRole()) == QColor(Qt::red);
    };
    QVERIFY(!showsRed());

    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("shorter"), 1, 1, QVariant::Int), {0});
    QTRY_VERIFY_WITH_TIMEOUT(widget->toolTip().contains(QStringLiteral("holds no element 1")), 30000);
    QVERIFY(showsRed());

    // The publication grows to the element again.
    fixture->update(name, {0, 4});
    QCOMPARE(shown(), QStringLiteral("4"));
    QVERIFY(!widget->toolTip().contains(QStringLiteral("holds no element")));
    QVERIFY(widget->palette() == normal);
    QCOMPARE(fixture->settledWrites().size(), 0);
}

QTEST_MAIN(TestEntryWidgets)
#include "tst_entrywidgets.moc"
