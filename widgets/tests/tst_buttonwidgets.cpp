// The button widgets: check box (inverted, heart-beat), push button and radio button, each
// bound to a boolean element of the fixture's publisher and writing into it.

#include "tarncheckboxwidget.h"
#include "tarnpushbuttonwidget.h"
#include "tarnradiobuttonwidget.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

class TestButtonWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void checkBoxShowsAndWrites_data();
    void checkBoxShowsAndWrites();
    void checkBoxInvertingFlipsWithoutWriting();
    void checkBoxSameValueNotSetAgain();
    void checkBoxReadOnlyNeitherTogglesNorWrites();
    void checkBoxHeartBeat();
    void checkBoxInvertedDuringAHeartBeat_data();
    void checkBoxInvertedDuringAHeartBeat();
    void checkBoxBackToValueMode();
    void checkBoxValueArrivesDuringAClick_data();
    void checkBoxValueArrivesDuringAClick();
    void clickCutShortByAnotherElement_data();
    void clickCutShortByAnotherElement();

    void pushButtonWritesWhileHeld();
    void pushButtonSpaceKey();
    void pushButtonClickedWithoutBeingHeld_data();
    void pushButtonClickedWithoutBeingHeld();
    void pushButtonDownByData();
    void pushButtonF1WritesNothing();
    void pushButtonDownByTheValueOnly_data();
    void pushButtonDownByTheValueOnly();
    void pushButtonLetGoOtherwise_data();
    void pushButtonLetGoOtherwise();
    void pushButtonLetGoWhileItsPublicationIsAway_data();
    void pushButtonLetGoWhileItsPublicationIsAway();

    void radioButtonShowsAndWrites();
    void buttonsUncheckedByTheirValue_data();
    void buttonsUncheckedByTheirValue();
    void groupShowsTheChoiceStatedAgain_data();
    void groupShowsTheChoiceStatedAgain();
    void uncheckBesideACheckedButtonIsWritten();
    void radioButtonValueArrivesDuringAClick_data();
    void radioButtonValueArrivesDuringAClick();
    void checkBoxNegativeWatchdogTimeRefused();
    void buttonsStayForNoNumber_data();
    void buttonsStayForNoNumber();
    void buttonsOnForAFractionOfOne_data();
    void buttonsOnForAFractionOfOne();
    void buttonsWriteOnlyAnElementHeld_data();
    void buttonsWriteOnlyAnElementHeld();
    void firstValueReplacesTheFormsState_data();
    void firstValueReplacesTheFormsState();

private:
    QString freshPublication(const QVariantList& initial);
    QVariantList writtenValues();
    WidgetFixture* fixture = nullptr;
};

void TestButtonWidgets::initTestCase()
{
    fixture = new WidgetFixture;
}

void TestButtonWidgets::cleanupTestCase()
{
    delete fixture;
}

void TestButtonWidgets::init()
{
    fixture->clearWrites();
}

QString TestButtonWidgets::freshPublication(const QVariantList& initial)
{
    return fixture->publishFresh(QStringLiteral("Button"), 1, initial.size(), QVariant::Bool, initial);
}

// The values written so far, after every request has been decided; each write one bool
// decided in the publisher's thread at the widget's element 1.
QVariantList TestButtonWidgets::writtenValues()
{
    fixture->settle();
    QVariantList list;
    for (const RequestedWrite& w : fixture->writes()) {
        if (w.thread != fixture->publisher() || w.index != 1 || w.values.size() != 1)
            return {QStringLiteral("unexpected write")};
        list.append(w.values.at(0));
    }
    return list;
}

void TestButtonWidgets::checkBoxShowsAndWrites_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("checked");
    QTest::newRow("true") << false << true << true;
    QTest::newRow("false") << false << false << false;
    QTest::newRow("inverted true") << true << true << false;
    QTest::newRow("inverted false") << true << false << true;
}

void TestButtonWidgets::checkBoxShowsAndWrites()
{
    QFETCH(bool, inverted);
    QFETCH(bool, value);
    QFETCH(bool, checked);
    TarnCheckBoxWidget box;
    box.setInverted(inverted);
    box.setIndex(1);
    const QString name = freshPublication({!value, !value});
    fixture->bind(&box, &box, name);
    fixture->update(name, {value}, 1);
    QCOMPARE(box.isChecked(), checked);
    QCOMPARE(writtenValues(), QVariantList{});
    // The operator's click writes the value the box now shows.
    box.click();
    QCOMPARE(box.isChecked(), !checked);
    QCOMPARE(writtenValues(), QVariantList{!value});
    QCOMPARE(fixture->stored(name).value(1), QVariant(!value));
}

void TestButtonWidgets::checkBoxInvertingFlipsWithoutWriting()
{
    TarnCheckBoxWidget box;
    box.setIndex(1);
    const QString name = freshPublication({false, true});
    fixture->bind(&box, &box, name);
    QVERIFY(box.isChecked());
    box.setInverted(true);
    QVERIFY(!box.isChecked());
    box.setInverted(true);
    QVERIFY(!box.isChecked());
    QCOMPARE(writtenValues(), QVariantList{});
}

void TestButtonWidgets::checkBoxSameValueNotSetAgain()
{
    TarnCheckBoxWidget box;
    box.setIndex(1);
    const QString name = freshPublication({false, true});
    fixture->bind(&box, &box, name);
    QVERIFY(box.isChecked());
    box.setChecked(false);
    fixture->update(name, {true}, 1);
    QVERIFY(!box.isChecked());
    fixture->update(name, {false}, 1);
    fixture->update(name, {true}, 1);
    QVERIFY(box.isChecked());
}

void TestButtonWidgets::checkBoxReadOnlyNeitherTogglesNorWrites()
{
    TarnCheckBoxWidget box;
    box.setIndex(1);
    box.setReadOnly();
    QVERIFY(box.isReadOnly());
    const QString name = freshPublication({false, false});
    fixture->bind(&box, &box, name);
    box.click();
    QVERIFY(!box.isChecked());
    QCOMPARE(writtenValues(), QVariantList{});
    fixture->update(name, {true}, 1);
    QVERIFY(box.isChecked());
}

void TestButtonWidgets::checkBoxHeartBeat()
{
    TarnCheckBoxWidget box;
    box.setIndex(1);
    const QString name = QStringLiteral("wpub.HeartBeat");
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("heart beat"), 1, 2, QVariant::Int), {0, 4});
    box.setWatchdogTime(150);
    QCOMPARE(box.watchdogTime(), 150);
    QVERIFY(!box.isChecked()); // no heart beat yet
    auto* timer = box.findChild<QTimer*>();
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());

    fixture->bind(&box, &box, name);
    QVERIFY(box.isChecked());
    QVERIFY(timer->isActive());
    fixture->update(name, {5}, 1);
    QVERIFY(box.isChecked());
    // An unchanged counter does not restart the watchdog.
    timer->stop();
    fixture->update(name, {5}, 1);
    QVERIFY(!timer->isActive());
    fixture->update(name, {6}, 1);
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!box.isChecked(), 30000);

    // A click never writes in this mode.
    box.click();
    box.click();
    QCOMPARE(writtenValues(), QVariantList{});

    // Inverted: alive shows unchecked.
    box.setInverted(true);
    fixture->update(name, {7}, 1);
    QVERIFY(!box.isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(box.isChecked(), 30000);

    box.setWatchdogTime(0);
    QCOMPARE(box.watchdogTime(), 0);
    QVERIFY(!box.findChild<QTimer*>());
}

void TestButtonWidgets::checkBoxInvertedDuringAHeartBeat_data()
{
    QTest::addColumn<QVariantList>("counts");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("stopped at 6") << QVariantList{5, 6} << true;
    QTest::newRow("beating at 6") << QVariantList{5, 6} << false;
    QTest::newRow("beating, wrapped to 0") << QVariantList{5, 0} << false;
}

// Inverting a heart-beat box keeps showing whether the heart beats: a stopped counter is not
// shown alive because its last count was not 0, nor a beating one dead at a count of 0.
void TestButtonWidgets::checkBoxInvertedDuringAHeartBeat()
{
    QFETCH(QVariantList, counts);
    QFETCH(bool, stopped);
    TarnCheckBoxWidget box;
    box.setIndex(1);
    const QString name = fixture->publishFresh(QStringLiteral("Beat"), 1, 2, QVariant::Int, {0, 4});
    box.setWatchdogTime(stopped ? 100 : 60000);
    fixture->bind(&box, &box, name);
    for (const QVariant& count : counts)
        fixture->update(name, {count}, 1);
    auto* timer = box.findChild<QTimer*>();
    QVERIFY(timer);
    if (stopped)
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 30000);
    // Not inverted: checked while alive.
    QCOMPARE(box.isChecked(), !stopped);
    box.setInverted(true);
    QCOMPARE(box.isChecked(), stopped);
    box.setInverted(false);
    QCOMPARE(box.isChecked(), !stopped);
    QCOMPARE(writtenValues(), QVariantList{});
}

// A box switched from heart beat back to values shows the next value that arrives, whatever
// count the heart beat stopped at.
void TestButtonWidgets::checkBoxBackToValueMode()
{
    TarnCheckBoxWidget box;
    box.setIndex(1);
    const QString name = fixture->publishFresh(QStringLiteral("Beat"), 1, 2, QVariant::Int, {0, 4});
    box.setWatchdogTime(60000);
    fixture->bind(&box, &box, name);
    fixture->update(name, {6}, 1);
    QVERIFY(box.isChecked());
    box.setWatchdogTime(0);
    QVERIFY(box.isChecked());
    fixture->update(name, {0}, 1);
    QVERIFY(!box.isChecked());
    box.setWatchdogTime(60000);
    fixture->update(name, {7}, 1);
    box.findChild<QTimer*>()->stop();
    box.watchdogTimeout();
    QVERIFY(!box.isChecked());
    box.setWatchdogTime(0);
    fixture->update(name, {1}, 1);
    QVERIFY(box.isChecked());
    QCOMPARE(writtenValues(), QVariantList{});
}

void TestButtonWidgets::checkBoxValueArrivesDuringAClick_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QVariantList>("arriving");
    QTest::addColumn<QVariantList>("written");
    // Pressed on an unchecked box to check it; another station's true came before the release.
    QTest::newRow("mouse, true arrives") << "mouse" << false << QVariantList{true} << QVariantList{};
    QTest::newRow("Space, true arrives") << "space" << false << QVariantList{true} << QVariantList{};
    QTest::newRow("inverted, false arrives") << "mouse" << true << QVariantList{false} << QVariantList{};
    // The value went and came back: the click still checks the box.
    QTest::newRow("mouse, true and back") << "mouse" << false << QVariantList{true, false} << QVariantList{true};
}

// A click checks or unchecks the box as the operator saw it when pressing: a value that
// arrives before the release does not turn the click into its opposite.
void TestButtonWidgets::checkBoxValueArrivesDuringAClick()
{
    QFETCH(QString, way);
    QFETCH(bool, inverted);
    QFETCH(QVariantList, arriving);
    QFETCH(QVariantList, written);
    TarnCheckBoxWidget box;
    box.setInverted(inverted);
    box.setIndex(1);
    box.resize(80, 30);
    const QString name = freshPublication({false, inverted});
    fixture->bind(&box, &box, name);
    QVERIFY(!box.isChecked());
    if (way == "mouse")
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 15));
    else
        QTest::keyPress(&box, Qt::Key_Space);
    for (const QVariant& v : arriving)
        fixture->update(name, {v}, 1);
    if (way == "mouse")
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, 15));
    else
        QTest::keyRelease(&box, Qt::Key_Space);
    QVERIFY(box.isChecked());
    QCOMPARE(writtenValues(), written);
    QCOMPARE(fixture->stored(name).value(1), QVariant(!inverted));
}

void TestButtonWidgets::clickCutShortByAnotherElement_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("change");
    QTest::newRow("check box, mouse, index") << "check box" << "mouse" << "index";
    QTest::newRow("check box, Space, index") << "check box" << "space" << "index";
    QTest::newRow("check box, mouse, rebound") << "check box" << "mouse" << "rebound";
    QTest::newRow("radio button, mouse, index") << "radio button" << "mouse" << "index";
    QTest::newRow("radio button, Space, rebound") << "radio button" << "space" << "rebound";
}

// A button pressed on one element and let go after the widget was moved to another element
// or publication (a page or selection switched by another actor) writes nowhere: the click
// was meant for the element shown when it was pressed.
void TestButtonWidgets::clickCutShortByAnotherElement()
{
    QFETCH(QString, widget);
    QFETCH(QString, way);
    QFETCH(QString, change);
    std::unique_ptr<QAbstractButton> button;
    TarnWidgetBase* base = nullptr;
    if (widget == "check box") {
        auto* box = new TarnCheckBoxWidget;
        base = box;
        button.reset(box);
    }
    else {
        auto* radio = new TarnRadioButtonWidget;
        radio->setAutoExclusive(false);
        base = radio;
        button.reset(radio);
    }
    base->setIndex(1);
    button->resize(80, 30);
    const QString name = freshPublication({false, false});
    fixture->bind(base, button.get(), name);
    QVERIFY(!button->isChecked());
    if (way == "mouse")
        QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(5, 15));
    else
        QTest::keyPress(button.get(), Qt::Key_Space);
    QString other = name;
    if (change == "index") {
        base->setIndex(0);
        fixture->update(name, {false}, 0);
    }
    else {
        other = freshPublication({false, false});
        fixture->bind(base, button.get(), other);
    }
    if (way == "mouse")
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(5, 15));
    else
        QTest::keyRelease(button.get(), Qt::Key_Space);
    fixture->settle();
    QCOMPARE(fixture->writes().size(), 0);
    QCOMPARE(fixture->stored(name), (QVariantList{false, false}));
    QCOMPARE(fixture->stored(other), (QVariantList{false, false}));
    // The next click is the operator's own again, also one by a shortcut, without a press event.
    button->click();
    fixture->settle();
    QCOMPARE(fixture->writes().size(), 1);
    QCOMPARE(fixture->stored(other).value(base->getIndex()), QVariant(true));
}

void TestButtonWidgets::pushButtonWritesWhileHeld()
{
    TarnPushButtonWidget button;
    button.setIndex(1);
    button.resize(80, 30);
    const QString name = freshPublication({false, false});
    fixture->bind(&button, &button, name);
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(writtenValues(), QVariantList{true});
    QCOMPARE(fixture->stored(name).value(1), QVariant(true));
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(writtenValues(), (QVariantList{true, false}));
    QCOMPARE(fixture->stored(name).value(1), QVariant(false));
    // Received values do not press a button without enableDownByData.
    fixture->update(name, {true}, 1);
    QVERIFY(!button.isDown());
}

void TestButtonWidgets::pushButtonSpaceKey()
{
    TarnPushButtonWidget button;
    button.setIndex(1);
    const QString name = freshPublication({false, false});
    fixture->bind(&button, &button, name);
    QTest::keyPress(&button, Qt::Key_Space);
    QTest::keyRelease(&button, Qt::Key_Space);
    QCOMPARE(writtenValues(), (QVariantList{true, false}));
}

void TestButtonWidgets::pushButtonClickedWithoutBeingHeld_data()
{
    // Qt clicks a button by itself, pressing it and letting it go: for its shortcut (the
    // underlined letter of "&Initialize Simulation"), and for Return on a dialog's button.
    QTest::addColumn<QString>("way");
    QTest::newRow("shortcut") << "shortcut";
    QTest::newRow("Return in a dialog") << "return";
}

// A click is a press and a release, however the operator makes it.
void TestButtonWidgets::pushButtonClickedWithoutBeingHeld()
{
    QFETCH(QString, way);
    QDialog form;
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    auto* button = new TarnPushButtonWidget(&form);
    button->setText(QStringLiteral("&Initialize"));
    button->setIndex(1);
    button->resize(80, 30);
    const QString name = freshPublication({false, false});
    fixture->bind(button, button, name);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QSignalSpy released(button, &QAbstractButton::released);
    if (way == QLatin1String("shortcut")) {
        other->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(other->hasFocus(), 30000);
        QTest::keyClick(other, Qt::Key_I, Qt::AltModifier);
    }
    else {
        button->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(button->hasFocus(), 30000);
        QTest::keyClick(button, Qt::Key_Return);
    }
    QVERIFY(released.count() == 1 || released.wait(30000));
    QCOMPARE(writtenValues(), (QVariantList{true, false}));
    QCOMPARE(fixture->stored(name).value(1), QVariant(false));
}

void TestButtonWidgets::pushButtonDownByData()
{
    TarnPushButtonWidget button;
    button.setIndex(1);
    button.resize(80, 30);
    QSignalSpy changed(&button, qOverload<bool>(&TarnPushButtonWidget::enableDownByData));
    button.setEnableDownByData(true);
    button.setEnableDownByData(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(button.enableDownByData());
    QCOMPARE(button.property("enableDownByData"), QVariant(true));

    const QString name = freshPublication({false, false});
    fixture->bind(&button, &button, name);
    fixture->update(name, {true}, 1);
    QVERIFY(button.isDown());
    QCOMPARE(writtenValues(), QVariantList{});
    // The operator's next press and release are written as usual.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(writtenValues(), (QVariantList{true, false}));
    fixture->update(name, {false}, 1);
    QVERIFY(!button.isDown());

    // Values no longer moving it, the button does not stay drawn down by the last one, and the
    // operator's click is written as usual.
    fixture->clearWrites();
    fixture->update(name, {true}, 1);
    QVERIFY(button.isDown());
    button.setEnableDownByData(false);
    QVERIFY(!button.isDown());
    fixture->update(name, {false}, 1);
    QVERIFY(!button.isDown());
    QCOMPARE(writtenValues(), QVariantList{});
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(writtenValues(), (QVariantList{true, false}));
    QVERIFY(!button.isDown());
}

void TestButtonWidgets::pushButtonDownByTheValueOnly_data()
{
    // What the operator does to a button that another writer's true holds down.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVariantList>("written");
    // The operator's own release shows the button up; otherwise it shows the value's true.
    QTest::addColumn<bool>("downAfter");
    QTest::newRow("left click") << "left" << QVariantList{true, false} << false;
    QTest::newRow("Space") << "space" << QVariantList{true, false} << false;
    QTest::newRow("right click") << "right" << QVariantList{} << true;
    QTest::newRow("middle click") << "middle" << QVariantList{} << true;
    QTest::newRow("a letter") << "letter" << QVariantList{} << true;
    QTest::newRow("Return") << "return" << QVariantList{} << true;
    QTest::newRow("Escape") << "escape" << QVariantList{} << true;
    QTest::newRow("focus taken") << "focus" << QVariantList{} << true;
}

// Drawn down by the value is no press of the operator's: only a press of the button itself
// is written, and the button never later ends a press that it did not make.
void TestButtonWidgets::pushButtonDownByTheValueOnly()
{
    QFETCH(QString, action);
    QFETCH(QVariantList, written);
    QFETCH(bool, downAfter);
    QWidget form;
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    auto* buttonOnForm = new TarnPushButtonWidget(&form);
    TarnPushButtonWidget& button = *buttonOnForm;
    button.setIndex(1);
    button.resize(80, 30);
    button.setEnableDownByData(true);
    const QString name = freshPublication({false, false});
    fixture->bind(&button, &button, name);
    form.show();
    QApplication::setActiveWindow(&form);
    button.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(button.hasFocus(), 30000);
    fixture->update(name, {true}, 1);
    QVERIFY(button.isDown());
    if (action == QLatin1String("left"))
        QTest::mouseClick(&button, Qt::LeftButton);
    else if (action == QLatin1String("space"))
        QTest::keyClick(&button, Qt::Key_Space);
    else if (action == QLatin1String("right"))
        QTest::mouseClick(&button, Qt::RightButton);
    else if (action == QLatin1String("middle"))
        QTest::mouseClick(&button, Qt::MiddleButton);
    else if (action == QLatin1String("letter"))
        QTest::keyClick(&button, Qt::Key_A);
    else if (action == QLatin1String("return"))
        QTest::keyClick(&button, Qt::Key_Return);
    else if (action == QLatin1String("escape"))
        QTest::keyClick(&button, Qt::Key_Escape);
    else if (action == QLatin1String("focus")) {
        other->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(other->hasFocus(), 30000);
    }
    QCOMPARE(writtenValues(), written);
    QCOMPARE(button.isDown(), downAfter);
    fixture->clearWrites();

    // The other writer lets go and presses again; the button moving to another element and
    // going away write nothing over that press.
    fixture->update(name, {false}, 1);
    fixture->update(name, {true}, 1);
    QVERIFY(button.isDown());
    QTest::keyClick(&button, Qt::Key_A);
    button.setIndex(0);
    button.setIndex(1);
    QCOMPARE(writtenValues(), QVariantList{});
    QCOMPARE(fixture->stored(name).value(1), QVariant(true));
}

void TestButtonWidgets::pushButtonF1WritesNothing()
{
    TarnPushButtonWidget button;
    button.setIndex(1);
    button.setHyperLink(QStringLiteral("button.htm"));
    const QString name = freshPublication({false, false});
    fixture->bind(&button, &button, name);
    QSignalSpy help(&button, &TarnPushButtonWidget::setHelpHyperLinkSignal);
    QTest::keyPress(&button, Qt::Key_F1);
    QTest::keyRelease(&button, Qt::Key_F1);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("button.htm"));
    QCOMPARE(writtenValues(), QVariantList{});
}

void TestButtonWidgets::pushButtonLetGoOtherwise_data()
{
    QTest::addColumn<QString>("how");
    // Held with the mouse, on a button that takes no focus (focus leaving lets Qt end a press).
    QTest::addColumn<bool>("mouse");
    QTest::newRow("disabled while held") << "disabled" << false;
    QTest::newRow("focus taken while held") << "focus" << false;
    QTest::newRow("deleted while held") << "deleted" << false;
    QTest::newRow("element changed while held") << "index" << false;
    // The operator switches the page the button is on while holding it.
    QTest::newRow("page hidden while held") << "hidden" << false;
    // The release then goes to whatever is under the mouse, never to the hidden button.
    QTest::newRow("page hidden while held by the mouse") << "hidden" << true;
    QTest::newRow("disabled while held by the mouse") << "disabled" << true;
    // A message box opened over the form: the release goes nowhere while it blocks the form.
    QTest::newRow("modal window opened while held by the mouse") << "modal" << true;
    // A GUI plug-in unloaded while the operator holds the button drops the form's bindings
    // before the window goes.
    QTest::newRow("unbound while held") << "unbound" << false;
}

// Qt lets a held button go without a release event when it is disabled or loses the focus
// while Space holds it, and a form can close with it held; the publication must not keep
// true, a command nobody holds.
void TestButtonWidgets::pushButtonLetGoOtherwise()
{
    QFETCH(QString, how);
    QFETCH(bool, mouse);
    QWidget form;
    auto* page = new QWidget(&form);
    page->resize(100, 30);
    auto* button = new TarnPushButtonWidget(page);
    button->resize(80, 30);
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    button->setIndex(1);
    const QString name = freshPublication({false, false});
    TarnWidgetSubscription* subscription = fixture->bind(button, button, name);
    QDialog* dialog = nullptr;
    form.show();
    QApplication::setActiveWindow(&form);
    if (mouse) {
        button->setFocusPolicy(Qt::NoFocus);
        other->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(other->hasFocus(), 30000);
        QTest::mousePress(button, Qt::LeftButton);
    }
    else {
        button->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(button->hasFocus(), 30000);
        QTest::keyPress(button, Qt::Key_Space);
    }
    QVERIFY(button->isDown());
    QCOMPARE(writtenValues(), QVariantList{true});
    if (how == QLatin1String("deleted")) {
        delete button;
    }
    else {
        if (how == QLatin1String("disabled"))
            button->setEnabled(false);
        else if (how == QLatin1String("index"))
            button->setIndex(0);
        else if (how == QLatin1String("hidden"))
            page->hide();
        else if (how == QLatin1String("modal")) {
            dialog = new QDialog(&form);
            dialog->setModal(true);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        }
        else if (how == QLatin1String("unbound")) {
            button->setTarnSubscription(nullptr, 0);
            delete subscription;
        }
        else
            other->setFocus();
        QVERIFY(!button->isDown());
    }
    QCOMPARE(writtenValues(), (QVariantList{true, false}));
    QCOMPARE(fixture->stored(name).value(1), QVariant(false));
    if (how == QLatin1String("deleted"))
        return;
    if (how == QLatin1String("index") || how == QLatin1String("unbound")) {
        // Letting go of the key afterwards writes nothing more.
        QTest::keyRelease(button, Qt::Key_Space);
        QCOMPARE(writtenValues(), (QVariantList{true, false}));
        return;
    }
    // With the press let go, the next one is written again.
    delete dialog;
    button->setEnabled(true);
    page->show();
    QTest::keyPress(button, Qt::Key_Space);
    QTest::keyRelease(button, Qt::Key_Space);
    QCOMPARE(writtenValues(), (QVariantList{true, false, true, false}));
}

void TestButtonWidgets::pushButtonLetGoWhileItsPublicationIsAway_data()
{
    QTest::addColumn<bool>("backHeld");
    QTest::addColumn<QString>("whileAway");
    QTest::addColumn<QVariantList>("written");
    // A publication of another instance, away while its link was down, comes back holding the press.
    QTest::newRow("back holding the press") << true << "" << QVariantList{true, false};
    QTest::newRow("back let go") << false << "" << QVariantList{true};
    QTest::newRow("pressed and let go again") << true << "click" << QVariantList{true, false};
    // Held again when it comes back: the release is written when the operator lets go.
    QTest::newRow("held when back") << true << "hold" << QVariantList{true};
    // Pressed only while it was away: the press standing when it comes back is another's.
    QTest::newRow("pressed only while away") << true << "only" << QVariantList{};
}

// The release of a press that was written cannot be written while the publication is away; it
// is written when the publication comes back still holding the press, so that nobody's press is
// left standing.
void TestButtonWidgets::pushButtonLetGoWhileItsPublicationIsAway()
{
    QFETCH(bool, backHeld);
    QFETCH(QString, whileAway);
    QFETCH(QVariantList, written);
    TarnPushButtonWidget button;
    button.setIndex(1);
    button.resize(80, 30);
    const QString name = freshPublication({false, false});
    fixture->bind(&button, &button, name);
    if (whileAway == "only") {
        fixture->withdraw(name);
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    else {
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(writtenValues(), QVariantList{true});
        fixture->withdraw(name);
        QTest::mouseRelease(&button, Qt::LeftButton);
    }
    if (whileAway == "click")
        QTest::mouseClick(&button, Qt::LeftButton);
    else if (whileAway == "hold")
        QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(writtenValues(), whileAway == "only" ? QVariantList{} : QVariantList{true});
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("back"), 1, 2, QVariant::Bool), {false, backHeld});
    QCOMPARE(writtenValues(), written);
    QCOMPARE(fixture->stored(name).value(1), QVariant(backHeld && written.size() != 2));
    if (whileAway == "hold") {
        QTest::mouseRelease(&button, Qt::LeftButton);
        written.append(false);
        QCOMPARE(writtenValues(), written);
    }
    // Values arriving later are no press of the operator's.
    fixture->update(name, {true}, 1);
    fixture->update(name, {false}, 1);
    QCOMPARE(writtenValues(), written);
}

void TestButtonWidgets::buttonsUncheckedByTheirValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("group");
    QTest::newRow("radio buttons of one parent") << "radio button" << "parent";
    QTest::newRow("radio buttons of a button group") << "radio button" << "button group";
    QTest::newRow("check boxes of a button group") << "check box" << "button group";
}

// The publication unchecks the checked button of an exclusive group: Qt's rule that the
// operator cannot uncheck it does not keep it showing a state the publication left.
void TestButtonWidgets::buttonsUncheckedByTheirValue()
{
    QFETCH(QString, kind);
    QFETCH(QString, group);
    QWidget page;
    QAbstractButton* button = nullptr;
    QAbstractButton* other = nullptr;
    TarnWidgetBase* base = nullptr;
    if (kind == QLatin1String("radio button")) {
        auto* radio = new TarnRadioButtonWidget(&page);
        button = radio;
        base = radio;
        other = new TarnRadioButtonWidget(&page);
    }
    else {
        auto* box = new TarnCheckBoxWidget(&page);
        button = box;
        base = box;
        other = new TarnCheckBoxWidget(&page);
    }
    QButtonGroup buttons;
    if (group == QLatin1String("button group")) {
        buttons.addButton(button);
        buttons.addButton(other);
    }
    const bool autoExclusive = button->autoExclusive();
    base->setIndex(1);
    const QString name = freshPublication({false, true});
    fixture->bind(base, button, name);
    QVERIFY(button->isChecked());
    fixture->update(name, {false}, 1);
    QVERIFY(!button->isChecked());
    QVERIFY(!other->isChecked());
    // The group's rule holds again for the operator afterwards.
    QCOMPARE(button->autoExclusive(), autoExclusive);
    QCOMPARE(buttons.exclusive(), true);
    button->click();
    QVERIFY(button->isChecked());
    button->click();
    QVERIFY(button->isChecked());
    QCOMPARE(writtenValues(), QVariantList{true});
}

void TestButtonWidgets::groupShowsTheChoiceStatedAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("acceptWrites");
    QTest::addColumn<QString>("chosenBy");
    QTest::newRow("radio buttons, write refused") << "radio button" << "siblings" << false << "click";
    QTest::newRow("radio buttons, write taken") << "radio button" << "siblings" << true << "click";
    // Qt groups auto-exclusive buttons below the parent of the one checked, frames included.
    QTest::newRow("radio buttons, the first in a frame") << "radio button" << "nested" << false << "click";
    QTest::newRow("radio buttons of a button group") << "radio button" << "button group" << false << "click";
    QTest::newRow("check boxes of a button group") << "check box" << "button group" << false << "click";
    QTest::newRow("auto-exclusive check boxes") << "check box" << "siblings" << true << "click";
    // Qt unchecks the checked button of a button group through its nextCheckState(), the
    // operator's click: it must not be taken for one, also when a value checks the other.
    QTest::newRow("radio buttons of a button group, value") << "radio button" << "button group" << true << "value";
    QTest::newRow("check boxes of a button group, value") << "check box" << "button group" << true << "value";
}

// Choosing the second button of an exclusive group unchecks the first, which writes nothing.
// When the publisher then states the first one's on again (it refused the choice, or sets
// the group itself), the first button shows it: the group must not show no choice at all.
void TestButtonWidgets::groupShowsTheChoiceStatedAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, group);
    QFETCH(bool, acceptWrites);
    QFETCH(QString, chosenBy);
    QWidget page;
    auto* frame = new QWidget(&page);
    QAbstractButton* buttons[2] = {};
    TarnWidgetBase* bases[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (kind == QLatin1String("radio button")) {
            auto* radio = new TarnRadioButtonWidget(i == 0 && group == QLatin1String("nested") ? frame : &page);
            buttons[i] = radio;
            bases[i] = radio;
        }
        else {
            auto* box = new TarnCheckBoxWidget(&page);
            box->setAutoExclusive(group == QLatin1String("siblings"));
            buttons[i] = box;
            bases[i] = box;
        }
        bases[i]->setIndex(i);
    }
    QButtonGroup exclusive;
    if (group == QLatin1String("button group")) {
        exclusive.addButton(buttons[0]);
        exclusive.addButton(buttons[1]);
    }
    const QString name = QStringLiteral("wpub.Choice%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("choice"), 2, 1, QVariant::Bool), {true, false},
                     acceptWrites);
    fixture->bind(bases[0], buttons[0], name);
    fixture->bind(bases[1], buttons[1], name);
    QVERIFY(buttons[0]->isChecked());
    QVERIFY(!buttons[1]->isChecked());
    // A click on the chosen button of a group changes nothing, and writes nothing. (A button
    // alone below its own parent is no group's in Qt's eyes: it toggles.)
    fixture->clearWrites();
    if (group != QLatin1String("nested")) {
        buttons[0]->click();
        QVERIFY(buttons[0]->isChecked());
    }
    if (chosenBy == QLatin1String("click")) {
        buttons[1]->click();
        fixture->settle();
        QCOMPARE(fixture->writes().size(), 1);
        QCOMPARE(fixture->writes().at(0).index, 1);
        QCOMPARE(fixture->writes().at(0).values, QVariantList{true});
    }
    else {
        fixture->update(name, {true}, 1);
        fixture->settle();
        QCOMPARE(fixture->writes().size(), 0);
    }
    QVERIFY(!buttons[0]->isChecked());
    QVERIFY(buttons[1]->isChecked());
    fixture->update(name, {true, false});
    QVERIFY(buttons[0]->isChecked());
    QVERIFY(!buttons[1]->isChecked());
    // The first button's own click after that writes nothing new: its element holds on.
    if (group == QLatin1String("nested"))
        return;
    fixture->clearWrites();
    buttons[0]->click();
    fixture->settle();
    QCOMPARE(fixture->writes().size(), 0);
}

// Qt lets the operator uncheck a radio button while another of its auto-exclusive buttons (one
// in a frame below the same parent, checked by its value) is checked too. That uncheck is the
// operator's own, and is written.
void TestButtonWidgets::uncheckBesideACheckedButtonIsWritten()
{
    QWidget page;
    auto* radio = new TarnRadioButtonWidget(&page);
    auto* frame = new QWidget(&page);
    auto* nested = new TarnRadioButtonWidget(frame);
    radio->setIndex(1);
    nested->setIndex(1);
    const QString name = freshPublication({false, true});
    const QString other = freshPublication({false, true});
    fixture->bind(radio, radio, name);
    fixture->bind(nested, nested, other);
    QVERIFY(radio->isChecked());
    QVERIFY(nested->isChecked());
    fixture->clearWrites();
    radio->click();
    QVERIFY(!radio->isChecked());
    QCOMPARE(writtenValues(), QVariantList{false});
    QCOMPARE(fixture->stored(name).value(1), QVariant(false));
}

void TestButtonWidgets::radioButtonShowsAndWrites()
{
    TarnRadioButtonWidget radio;
    radio.setIndex(1);
    const QString name = freshPublication({false, false});
    fixture->bind(&radio, &radio, name);
    QVERIFY(!radio.isChecked());
    radio.click();
    QVERIFY(radio.isChecked());
    QCOMPARE(writtenValues(), QVariantList{true});
    fixture->clearWrites();
    // Received values check and uncheck it without writing.
    fixture->update(name, {false}, 1);
    QVERIFY(!radio.isChecked());
    fixture->update(name, {true}, 1);
    QVERIFY(radio.isChecked());
    QCOMPARE(writtenValues(), QVariantList{});
}

// A negative watchdog time names no time: Qt never starts such a timer, so the box showed a
// heart beat for good once one came. It is refused, and the mode in force stays.
void TestButtonWidgets::radioButtonValueArrivesDuringAClick_data()
{
    QTest::addColumn<bool>("exclusive");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("arriving");
    // A radio button that is no group's (the tuning window's actuator state buttons) toggles.
    QTest::newRow("toggling, mouse, true arrives") << false << "mouse" << false << true;
    QTest::newRow("toggling, Space, false arrives") << false << "space" << true << false;
    // Pressed while checked, which in a group does nothing; another station's false came.
    QTest::newRow("in a group, false arrives") << true << "mouse" << true << false;
}

// As for the check box: a click sets the state the operator saw at the press reversed (or
// leaves it, in a group), not the reverse of a value that came before the release.
void TestButtonWidgets::radioButtonValueArrivesDuringAClick()
{
    QFETCH(bool, exclusive);
    QFETCH(QString, way);
    QFETCH(bool, before);
    QFETCH(bool, arriving);
    TarnRadioButtonWidget radio;
    radio.setAutoExclusive(exclusive);
    radio.setIndex(1);
    radio.resize(80, 30);
    const QString name = freshPublication({false, before});
    fixture->bind(&radio, &radio, name);
    QCOMPARE(radio.isChecked(), before);
    if (way == "mouse")
        QTest::mousePress(&radio, Qt::LeftButton, {}, QPoint(5, 15));
    else
        QTest::keyPress(&radio, Qt::Key_Space);
    fixture->update(name, {arriving}, 1);
    if (way == "mouse")
        QTest::mouseRelease(&radio, Qt::LeftButton, {}, QPoint(5, 15));
    else
        QTest::keyRelease(&radio, Qt::Key_Space);
    QCOMPARE(radio.isChecked(), arriving);
    QCOMPARE(writtenValues(), QVariantList{});
    QCOMPARE(fixture->stored(name).value(1), QVariant(arriving));
}

void TestButtonWidgets::checkBoxNegativeWatchdogTimeRefused()
{
    TarnCheckBoxWidget box;
    box.setIndex(1);
    // The line names the box as the form does, also a name that holds "%1".
    box.setObjectName(QStringLiteral("beat%1 %2"));
    QTest::ignoreMessage(QtWarningMsg,
                         "TarnCheckBoxWidget beat%1 %2: the watchdog time -50 ms is refused; 0 ms stays");
    box.setWatchdogTime(-50);
    QCOMPARE(box.watchdogTime(), 0);
    QVERIFY(!box.findChild<QTimer*>());
    const QString name = fixture->publishFresh(QStringLiteral("Beat"), 1, 2, QVariant::Int, {0, 1});
    fixture->bind(&box, &box, name);
    QVERIFY(box.isChecked());

    box.setWatchdogTime(100);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("watchdog time -1 .*refused"));
    box.setWatchdogTime(-1);
    QCOMPARE(box.watchdogTime(), 100);
    fixture->update(name, {2}, 1);
    QVERIFY(box.isChecked());
    // The beat stops: the box shows it.
    QTRY_VERIFY_WITH_TIMEOUT(!box.isChecked(), 30000);
}

// The three buttons, made by kind, for the tables below.
struct AnyButton {
    std::unique_ptr<QAbstractButton> widget;
    TarnWidgetBase* base = nullptr;
};

static AnyButton makeButton(const QString& kind)
{
    AnyButton b;
    if (kind == QLatin1String("push button")) {
        auto* button = new TarnPushButtonWidget;
        button->setEnableDownByData(true);
        button->resize(80, 30);
        b.base = button;
        b.widget.reset(button);
    }
    else if (kind == QLatin1String("radio button")) {
        auto* radio = new TarnRadioButtonWidget;
        b.base = radio;
        b.widget.reset(radio);
    }
    else {
        auto* box = new TarnCheckBoxWidget;
        if (kind == QLatin1String("heart beat"))
            box->setWatchdogTime(600000);
        b.base = box;
        b.widget.reset(box);
    }
    return b;
}

// The state a button shows: checked, or held down for the push button.
static bool shownOn(const QAbstractButton* button)
{
    return qobject_cast<const QPushButton*>(button) ? button->isDown() : button->isChecked();
}

void TestButtonWidgets::buttonsStayForNoNumber_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("initial");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("check box NaN") << "check box" << 1.0 << QVariant(qQNaN());
    QTest::newRow("check box inf") << "check box" << 0.0 << QVariant(qInf());
    QTest::newRow("push button inf") << "push button" << 0.0 << QVariant(qInf());
    QTest::newRow("push button NaN") << "push button" << 1.0 << QVariant(qQNaN());
    QTest::newRow("radio button NaN") << "radio button" << 1.0 << QVariant(qQNaN());
    QTest::newRow("radio button inf") << "radio button" << 0.0 << QVariant(qInf());
    QTest::newRow("heart beat NaN") << "heart beat" << 1.0 << QVariant(qQNaN());
    QTest::newRow("heart beat word") << "heart beat" << 1.0 << QVariant(QStringLiteral("stopped"));
    // Qt reads every text but "", "0" and "false" as true.
    QTest::newRow("check box word") << "check box" << 0.0 << QVariant(QStringLiteral("abc"));
    QTest::newRow("push button fraction text") << "push button" << 0.0 << QVariant(QStringLiteral("0.5"));
    QTest::newRow("radio button word") << "radio button" << 0.0 << QVariant(QStringLiteral("on"));
    // An element never written, or a NULL stored, holds no state: read as off, it would show
    // a state nobody set, and as 0 it would be a beat of a counter that never counted.
    QTest::newRow("check box empty") << "check box" << 1.0 << QVariant(QVariant::Double);
    QTest::newRow("push button empty") << "push button" << 1.0 << QVariant(QVariant::Double);
    QTest::newRow("radio button empty") << "radio button" << 1.0 << QVariant(QVariant::Double);
    QTest::newRow("heart beat empty") << "heart beat" << 1.0 << QVariant(QVariant::Double);
}

void TestButtonWidgets::buttonsOnForAFractionOfOne_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("check box") << "check box" << QVariant(0.4);
    QTest::newRow("push button") << "push button" << QVariant(-0.3);
    QTest::newRow("radio button") << "radio button" << QVariant(0.4);
}

// A real is on when it is not 0, as every switch of the platform reads it: Qt would round 0.4
// to 0 and show it off.
void TestButtonWidgets::buttonsOnForAFractionOfOne()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    AnyButton b = makeButton(kind);
    b.base->setIndex(1);
    const QString name = fixture->publishFresh(QStringLiteral("Flag"), 1, 2, QVariant::Double, {0.0, 0.0});
    fixture->bind(b.base, b.widget.get(), name);
    QVERIFY(!shownOn(b.widget.get()));
    fixture->update(name, {value}, 1);
    QVERIFY(shownOn(b.widget.get()));
    fixture->update(name, {0.0}, 1);
    QVERIFY(!shownOn(b.widget.get()));
    QCOMPARE(writtenValues(), QVariantList{});
}

// A value that names no state leaves the button as it was; for a heart beat it is no beat,
// or a counter that stopped and sends NaN would stay alive.
void TestButtonWidgets::buttonsStayForNoNumber()
{
    QFETCH(QString, kind);
    QFETCH(double, initial);
    QFETCH(QVariant, value);
    AnyButton b = makeButton(kind);
    b.base->setIndex(1);
    const QString name = fixture->publishFresh(QStringLiteral("Flag"), 1, 2, QVariant::Double, {0.0, initial});
    fixture->bind(b.base, b.widget.get(), name);
    auto* watchdog = b.widget->findChild<QTimer*>();
    const bool on = watchdog || initial != 0.0;
    QCOMPARE(shownOn(b.widget.get()), on);
    if (watchdog) {
        QVERIFY(watchdog->isActive());
        watchdog->stop();
    }
    fixture->update(name, {value}, 1);
    QCOMPARE(shownOn(b.widget.get()), on);
    if (watchdog)
        QVERIFY(!watchdog->isActive());
    // A number still counts.
    fixture->update(name, {initial == 0.0 ? 1.0 : 0.0}, 1);
    if (watchdog)
        QVERIFY(watchdog->isActive());
    else
        QCOMPARE(shownOn(b.widget.get()), !on);
}

void TestButtonWidgets::buttonsWriteOnlyAnElementHeld_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("widgetIndex");
    QTest::addColumn<QString>("publication"); // "past the end", "back shorter" or "away"
    QTest::newRow("check box past the end") << "check box" << 5 << "past the end";
    QTest::newRow("push button past the end") << "push button" << 2 << "past the end";
    QTest::newRow("radio button past the end") << "radio button" << 1000000 << "past the end";
    QTest::newRow("check box, back shorter") << "check box" << 1 << "back shorter";
    QTest::newRow("push button, back shorter") << "push button" << 1 << "back shorter";
    QTest::newRow("radio button, back shorter") << "radio button" << 1 << "back shorter";
    QTest::newRow("check box, publication away") << "check box" << 1 << "away";
    QTest::newRow("push button, publication away") << "push button" << 1 << "away";
    QTest::newRow("radio button, publication away") << "radio button" << 1 << "away";
}

// The operator's action on a button whose element the publication does not have writes
// nothing: the request would make the publication longer, or go nowhere. Nor does the button
// show the state it was clicked to, as if the click had been taken.
void TestButtonWidgets::buttonsWriteOnlyAnElementHeld()
{
    QFETCH(QString, kind);
    QFETCH(int, widgetIndex);
    QFETCH(QString, publication);
    AnyButton b = makeButton(kind);
    b.base->setIndex(widgetIndex);
    const QString name = freshPublication({false, false});
    fixture->bind(b.base, b.widget.get(), name);
    const bool away = publication == QLatin1String("away");
    const bool comesBack = publication != QLatin1String("past the end");
    if (comesBack)
        fixture->withdraw(name);
    if (publication == QLatin1String("back shorter"))
        fixture->publish(name, tarl::UserDataProperty(QStringLiteral("shorter"), 1, 1, QVariant::Bool), {false});
    const int held = away ? 0 : fixture->stored(name).size();
    const bool before = shownOn(b.widget.get());
    fixture->clearWrites();
    // The push button writes from its mouse handlers; the other two from a click.
    if (kind == QLatin1String("push button"))
        QTest::mouseClick(b.widget.get(), Qt::LeftButton);
    else
        b.widget->click();
    QCOMPARE(fixture->settledWrites().size(), 0);
    QCOMPARE(shownOn(b.widget.get()), before);
    if (away) {
        fixture->publish(name, tarl::UserDataProperty(QStringLiteral("back"), 1, 2, QVariant::Bool), {false, false});
        QCOMPARE(shownOn(b.widget.get()), false);
    }
    else {
        QCOMPARE(fixture->stored(name).size(), held);
        // The button says that its action goes nowhere, instead of passing for bound.
        const QString missing = QStringLiteral("holds no element %1").arg(widgetIndex);
        QVERIFY2(b.widget->toolTip().contains(missing), qPrintable(b.widget->toolTip()));
        QCOMPARE(b.widget->palette().color(b.widget->backgroundRole()), QColor(Qt::red));
    }
    if (!comesBack)
        return;
    // The publication grows to the element again: the button is bound and writes.
    fixture->update(name, {false, false});
    QVERIFY(!b.widget->toolTip().contains(QStringLiteral("holds no element")));
    QVERIFY(b.widget->palette().color(b.widget->backgroundRole()) != QColor(Qt::red));
    if (kind == QLatin1String("push button"))
        QTest::mouseClick(b.widget.get(), Qt::LeftButton);
    else
        b.widget->click();
    QVERIFY(!fixture->settledWrites().isEmpty());
}

void TestButtonWidgets::firstValueReplacesTheFormsState_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("formChecked");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("checked");
    QTest::newRow("check box checked by the form, off") << "check box" << false << true << false << false;
    QTest::newRow("inverted check box unchecked by the form, off")
        << "check box" << true << false << false << true;
    QTest::newRow("radio button checked by the form, off") << "radio button" << false << true << false << false;
    QTest::newRow("check box checked by the form, on") << "check box" << false << true << true << true;
}

// A form drawn in Qt Designer sets the button's state after the button is made: the first
// value after joining replaces it, also when it is the state the button was made with, and
// the operator's click then writes the reverse of what the value named.
void TestButtonWidgets::firstValueReplacesTheFormsState()
{
    QFETCH(QString, kind);
    QFETCH(bool, inverted);
    QFETCH(bool, formChecked);
    QFETCH(bool, value);
    QFETCH(bool, checked);
    std::unique_ptr<QAbstractButton> button;
    TarnWidgetBase* base = nullptr;
    if (kind == QLatin1String("radio button")) {
        auto* radio = new TarnRadioButtonWidget(nullptr);
        base = radio;
        button.reset(radio);
    }
    else {
        auto* box = new TarnCheckBoxWidget(nullptr);
        box->setInverted(inverted);
        base = box;
        button.reset(box);
    }
    button->setChecked(formChecked);
    base->setIndex(1);
    const QString name = freshPublication({true, value});
    fixture->bind(base, button.get(), name);
    QCOMPARE(button->isChecked(), checked);
    QCOMPARE(writtenValues(), QVariantList{});
    button->click();
    QCOMPARE(button->isChecked(), !checked);
    QCOMPARE(writtenValues(), QVariantList{!value});
}

QTEST_MAIN(TestButtonWidgets)
#include "tst_buttonwidgets.moc"



