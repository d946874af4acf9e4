#include "tarnradiobuttonwidget.h"

#include "conversions/finitenumber.h"

#include <QKeyEvent>

TarnRadioButtonWidget::TarnRadioButtonWidget(QWidget* parent)
    : TarnHeldClick<QRadioButton>(parent), TarnWidgetBase(this, backgroundRole()), lastChecked(isChecked())
{
}

TarnRadioButtonWidget::~TarnRadioButtonWidget() = default;

void TarnRadioButtonWidget::setIndex(const int& value)
{
    if (value != getIndex())
        cancelClick();
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnRadioButtonWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnRadioButtonWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

void TarnRadioButtonWidget::disconnectingFromSubscription(TarnWidgetSubscription* subscription)
{
    if (subscription && subscription == getTarnSubscription(0))
        cancelClick();
    TarnWidgetBase::disconnectingFromSubscription(subscription);
}

void TarnRadioButtonWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    TarnHeldClick<QRadioButton>::keyPressEvent(event);
}

void TarnRadioButtonWidget::nextCheckState()
{
    if (takeGroupUncheck())
        return;
    if (takeCancelledClick())
        return;
    // A click that can be written nowhere (the publication away, or without the element) must
    // not stand in the button as if it had been taken.
    if (TarnWidgetSubscription* s = getTarnSubscription(0); s && !holdsOwnElement())
        return;
    // Qt's group rule still holds: a button of an exclusive group is not unchecked by its click.
    changeByClick([this] { setChecked(!checkedAtPress()); });
    const bool checked = isChecked();
    if (TarnWidgetSubscription* s = getTarnSubscription(0); s && holdsOwnElement()) {
        if (checked != lastChecked)
            requestBoolUpdate(s, checked, getIndex());
    }
    lastChecked = checked;
}

// The button shows off now while its element may still hold on: the publisher states the
// choice again (it refused the other button's write, or sets the group itself), and that on
// must be shown, or the group would show no choice at all.
void TarnRadioButtonWidget::uncheckedByGroup()
{
    lastChecked = false;
}

void TarnRadioButtonWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                       QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnRadioButtonWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                       QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    // A value that names no state (NaN, an infinity, a text other than true, false, 1 or 0)
    // leaves the button as it is; a real is on when it is not 0, as 0.4 is. So does an empty
    // value (an element never written, a NULL stored), which would read as off.
    bool b = false;
    if (publisherStatus != -1 && pickValue(array, index, v) && !v.isNull() && tarl::ToSwitch(v, b)) {
        // The first value after joining is shown whatever it is: the state on show until then
        // may be the form's own (checked in Qt Designer), not the one the button started with.
        if (b != lastChecked || publisherStatus == 1) {
            lastChecked = b;
            setCheckedByValue(b);
        }
    }
    // A publication back without the element: a click would write nowhere, and the state
    // shown is no longer the element's.
    showOwnElementStatus(publisherStatus);
}
