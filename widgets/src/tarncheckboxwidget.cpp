#include "tarncheckboxwidget.h"

#include "tarnsbitrace.h"

#include "conversions/finitenumber.h"

#include <QKeyEvent>
#include <QTimer>

TarnCheckBoxWidget::TarnCheckBoxWidget(QWidget* parent)
    : TarnHeldClick<QCheckBox>(parent), TarnWidgetBase(this, backgroundRole()), lastValue(isChecked() ? 1 : 0)
{
}

TarnCheckBoxWidget::~TarnCheckBoxWidget() = default;

void TarnCheckBoxWidget::setIndex(const int& value)
{
    if (value != getIndex())
        cancelClick();
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnCheckBoxWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnCheckBoxWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

int TarnCheckBoxWidget::watchdogTime() const
{
    return watchdogTimer ? watchdogTimer->interval() : 0;
}

bool TarnCheckBoxWidget::hasWatchdog() const
{
    return watchdogTimer && watchdogTimer->interval() != 0;
}

void TarnCheckBoxWidget::setReadOnly(bool value)
{
    readOnly = value;
}

void TarnCheckBoxWidget::setInverted(bool value)
{
    if (value == inverted)
        return;
    inverted = value;
    // A heart-beat box keeps a count, not a state: it beats while its watchdog runs.
    const bool alive = hasWatchdog() ? watchdogTimer->isActive() : lastValue != 0;
    setCheckedByValue(inverted != alive);
    update();
}

void TarnCheckBoxWidget::setWatchdogTime(int ms)
{
    // Qt never starts a timer of a negative interval: the box would show a heart beat for
    // good once one came.
    if (ms < 0) {
        // One arg() for all: an object name holding "%1" must not take the numbers.
        qCWarning(lcTarnWidgets).noquote()
            << QStringLiteral("TarnCheckBoxWidget %1: the watchdog time %2 ms is refused; %3 ms stays")
                   .arg(objectName(), QString::number(ms), QString::number(watchdogTime()));
        return;
    }
    if (watchdogTimer && ms == 0) {
        disconnect(watchdogTimer, &QTimer::timeout, this, &TarnCheckBoxWidget::watchdogTimeout);
        delete watchdogTimer;
        watchdogTimer = nullptr;
        // The count the heart beat stopped at is no state: the next value is compared with the
        // state shown.
        lastValue = isChecked() != inverted ? 1 : 0;
    }
    if (!watchdogTimer && ms != 0) {
        watchdogTimer = new QTimer(this);
        watchdogTimer->setSingleShot(true);
        connect(watchdogTimer, &QTimer::timeout, this, &TarnCheckBoxWidget::watchdogTimeout);
    }
    if (watchdogTimer) {
        watchdogTimer->setInterval(ms);
        watchdogTimer->stop();
        setCheckedByValue(inverted);
        lastValue = 0;
    }
}

void TarnCheckBoxWidget::watchdogTimeout()
{
    setCheckedByValue(inverted);
}

void TarnCheckBoxWidget::disconnectingFromSubscription(TarnWidgetSubscription* subscription)
{
    if (subscription && subscription == getTarnSubscription(0))
        cancelClick();
    TarnWidgetBase::disconnectingFromSubscription(subscription);
}

void TarnCheckBoxWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    TarnHeldClick<QCheckBox>::keyPressEvent(event);
}

void TarnCheckBoxWidget::nextCheckState()
{
    if (takeGroupUncheck())
        return;
    // A read-only box shows the publication only: the operator's click neither toggles nor writes.
    if (readOnly)
        return;
    if (takeCancelledClick())
        return;
    // A click that can be written nowhere (the publication away, or without the element) must
    // not stand in the box as if it had been taken.
    if (TarnWidgetSubscription* s = getTarnSubscription(0); s && !holdsOwnElement() && !hasWatchdog())
        return;
    changeByClick([this] {
        if (isTristate())
            QCheckBox::nextCheckState();
        else
            setChecked(!checkedAtPress());
    });
    const bool shown = isChecked() != inverted;
    if (hasWatchdog()) {
        if (shown)
            watchdogTimer->start();
        return;
    }
    if (TarnWidgetSubscription* s = getTarnSubscription(0); s && holdsOwnElement()) {
        if (shown != (lastValue != 0))
            requestBoolUpdate(s, shown, getIndex());
    }
    lastValue = shown ? 1 : 0;
}

// As for the radio button: a box of an exclusive group unchecked for another shows its
// element's value once that is stated again. A heart beat's count is no state to forget.
void TarnCheckBoxWidget::uncheckedByGroup()
{
    if (!hasWatchdog())
        lastValue = inverted ? 1 : 0;
}

void TarnCheckBoxWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                    QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnCheckBoxWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                    QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    // NaN or an infinity names no state, and a value that is no number is no beat: read as 0
    // or false, they would show a state that never came, or keep a stopped counter alive. Nor
    // is an empty value (an element never written, a NULL stored) off or a beat of 0.
    if (publisherStatus != -1 && pickValue(array, index, v) && !v.isNull() && isNumber(v)) {
        if (hasWatchdog()) {
            const int n = v.toInt();
            if (isFiniteNumber(v) && n != lastValue) {
                lastValue = n;
                watchdogTimer->start();
                setCheckedByValue(!inverted);
            }
        }
        else {
            // A text other than true, false, 1 or 0 names no state; a real is on when it is
            // not 0, as 0.4 is. The first value after joining is shown whatever it is: the
            // state on show until then may be the form's own (checked in Qt Designer), not the
            // one the box started with.
            bool b = false;
            if (tarl::ToSwitch(v, b) && (b != (lastValue != 0) || publisherStatus == 1)) {
                lastValue = b ? 1 : 0;
                setCheckedByValue(b != inverted);
            }
        }
    }
    // A publication back without the element: a click would write nowhere, and the state
    // shown is no longer the element's.
    showOwnElementStatus(publisherStatus);
}
