#include "tarnpushbuttonwidget.h"

#include "conversions/finitenumber.h"

#include <QKeyEvent>
#include <QMouseEvent>

TarnPushButtonWidget::TarnPushButtonWidget(QWidget* parent)
    : QPushButton(parent), TarnWidgetBase(this, backgroundRole()), lastDown(isDown())
{
    // Qt also lets a held button go without a release event: when it is disabled, or loses
    // the focus while Space holds it. The publication must not keep a press nobody holds.
    connect(this, &QAbstractButton::released, this, &TarnPushButtonWidget::CheckPushButtonState);
    // A press of the operator's own (left button, Space) takes over a button the value holds
    // down, so that the press is written. Qt also presses and lets go of the button by itself,
    // without a mouse or key event of the button's own: for its shortcut (the underlined
    // letter of its text) and for Return on a dialog's button. That click is written as well.
    connect(this, &QAbstractButton::pressed, this, [this] {
        // A click takes the focus before the press, so that an entry being typed in another
        // field of the window is written first; the shortcut's click does not. Taken here,
        // what the button sets off (a calculation from the fields) never runs on the value in
        // force while the value typed is still to come.
        if (!hasFocus() && (focusPolicy() & Qt::ClickFocus) && isActiveWindow())
            setFocus(Qt::ShortcutFocusReason);
        downByValue = false;
        CheckPushButtonState();
    });
}

TarnPushButtonWidget::~TarnPushButtonWidget()
{
    // A form closed while the button is held: the press ends with the button.
    if (lastDown) {
        if (TarnWidgetSubscription* s = getTarnSubscription(0); s && holdsOwnElement())
            requestBoolUpdate(s, false, getIndex());
    }
}

// The press written to an element ends there when the button leaves it while held, or that
// element would keep true with nobody holding it.
void TarnPushButtonWidget::endPressOn(TarnWidgetSubscription* subscription)
{
    // A release owed to the element or publication left is owed to nobody the button shows.
    releaseOwed = false;
    if (!lastDown)
        return;
    if (subscription && holdsOwnElement())
        requestBoolUpdate(subscription, false, getIndex());
    pressWritten = false;
    lastDown = false;
    setDown(false);
}

void TarnPushButtonWidget::setIndex(const int& value)
{
    if (value != getIndex())
        endPressOn(getTarnSubscription(0));
    TarnWidgetBase::setIndex(value);
    update();
}

// Bindings are dropped (a GUI plug-in unloading drops its form's first) or moved to another
// publication while the button is held.
void TarnPushButtonWidget::disconnectingFromSubscription(TarnWidgetSubscription* subscription)
{
    if (subscription && subscription == getTarnSubscription(0))
        endPressOn(subscription);
    TarnWidgetBase::disconnectingFromSubscription(subscription);
}

void TarnPushButtonWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnPushButtonWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

void TarnPushButtonWidget::setEnableDownByData(bool enable)
{
    if (enable == downByData)
        return;
    downByData = enable;
    // Values no longer move the button: a press drawn by the value would be drawn for good.
    if (!enable && downByValue) {
        downByValue = false;
        setDown(false);
    }
    emit enableDownByData(enable);
}

// Writes the operator's own press and release. A button drawn down by the value (another
// station's press) is no press of the operator's: a right click or a stray key on it writes
// nothing, and the window does not later end a press it never made.
void TarnPushButtonWidget::CheckPushButtonState()
{
    // Qt lets go of a held button when it loses the focus, is disabled or gets Escape; one that
    // only the value holds down stays drawn down while the value is true.
    if (downByValue && !isDown())
        setDown(true);
    const bool down = isDown() && !downByValue;
    if (TarnWidgetSubscription* s = getTarnSubscription(0); s && holdsOwnElement()) {
        if (down != lastDown) {
            requestBoolUpdate(s, down, getIndex());
            pressWritten = down;
            releaseOwed = false;
        }
    }
    else if (lastDown && !down && pressWritten) {
        pressWritten = false;
        releaseOwed = true;
    }
    lastDown = down;
    // A modal window opened while the operator holds the button takes the release.
    if (down && !heldIn) {
        heldIn = window();
        heldIn->installEventFilter(this);
    }
    else if (!down && heldIn) {
        heldIn->removeEventFilter(this);
        heldIn = nullptr;
    }
}

bool TarnPushButtonWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The release of the press goes nowhere while a modal window blocks this one; a button that
    // takes no focus would keep the press written for good.
    if (watched == heldIn && event->type() == QEvent::WindowBlocked && isDown() && !downByValue) {
        setDown(false);
        CheckPushButtonState();
    }
    return QPushButton::eventFilter(watched, event);
}

void TarnPushButtonWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QPushButton::keyPressEvent(event);
    CheckPushButtonState();
}

void TarnPushButtonWidget::keyReleaseEvent(QKeyEvent* event)
{
    QAbstractButton::keyReleaseEvent(event);
    CheckPushButtonState();
}

void TarnPushButtonWidget::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    CheckPushButtonState();
}

void TarnPushButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
    CheckPushButtonState();
}

// A button hidden while the mouse holds it (its page switched, its window hidden) never gets the
// release: that goes to whatever is under the mouse then. Qt lets go of a press only when the
// focus leaves, and a button that takes no focus keeps it. The operator's press ends here.
void TarnPushButtonWidget::hideEvent(QHideEvent* event)
{
    QPushButton::hideEvent(event);
    if (isDown() && !downByValue) {
        setDown(false);
        CheckPushButtonState();
    }
}

void TarnPushButtonWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                      QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnPushButtonWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                      QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    // Back after a release that could not be written: a press still standing is nobody's.
    bool standing = false;
    if (releaseOwed && getTarnSubscription(0) && holdsOwnElement() && pickValue(array, index, v)) {
        releaseOwed = false;
        if (!lastDown && tarl::ToSwitch(v, standing) && standing) {
            requestBoolUpdate(getTarnSubscription(0), false, getIndex());
            pressWritten = false;
        }
    }
    // A value that names no state (NaN, an infinity, a text other than true, false, 1 or 0)
    // leaves the button as it is; a real is on when it is not 0, as 0.4 is. So does an empty
    // value (an element never written, a NULL stored), which would read as up.
    bool b = false;
    if (downByData && publisherStatus != -1 && pickValue(array, index, v) && !v.isNull() &&
        tarl::ToSwitch(v, b)) {
        if (b != isDown())
            setDown(b);
        // While the operator holds it, the down state stays the operator's.
        downByValue = b && !lastDown;
    }
    // A publication back without the element: a click would write nowhere, and the state
    // shown is no longer the element's.
    showOwnElementStatus(publisherStatus);
}
