#include "tarnnumericwidget.h"

#include "conversions/finitenumber.h"
#include "tarntypedwrite_p.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <cmath>

TarnNumericWidget::TarnNumericWidget(QWidget* parent)
    : QDoubleSpinBox(parent), TarnWidgetBase(this, QPalette::Button), lastValue(value())
{
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &TarnNumericWidget::valueChangedSlot);
    // A wheel does not give the focus: see wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Typed digits are a setpoint only once the operator commits them (Return, leaving the
    // field, a step): "250" typed must not write 2 and 25 on its way.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typed = true; });
}

TarnNumericWidget::~TarnNumericWidget() = default;

void TarnNumericWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnNumericWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnNumericWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

// A wheel turned over the field while the operator scrolls its page is no entry: it changes
// the value only once the operator has given the field the focus, and otherwise scrolls the page.
void TarnNumericWidget::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}

void TarnNumericWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    // Escape drops the entry and shows the value that arrived while the operator typed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && arrivedWhileTyping) {
        arrivedWhileTyping = false;
        typed = false;
        showReceived(lastValue);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitTyped();
    QDoubleSpinBox::keyPressEvent(event);
}

void TarnNumericWidget::focusOutEvent(QFocusEvent* event)
{
    commitTyped();
    QDoubleSpinBox::focusOutEvent(event);
}

// The operator commits an entry that a value arriving meanwhile did not replace. The number
// they typed may be the one shown before, which the spin box would take for no change: it is
// still their entry, and is written. A text the field does not take would make the spin box
// show the value from before; the value that arrived is shown instead.
void TarnNumericWidget::commitTyped()
{
    const bool wasTyped = typed;
    typed = false;
    if (!arrivedWhileTyping) {
        if (wasTyped && boundShown)
            commitBound();
        return;
    }
    arrivedWhileTyping = false;
    QString t = text();
    int position = lineEdit()->cursorPosition();
    if (validate(t, position) != QValidator::Acceptable) {
        showReceived(lastValue);
        return;
    }
    const double v = valueFromText(cleanText());
    if (v != lastValue) {
        if (TarnWidgetSubscription* s = getTarnSubscription(0); s && holdsOwnElement() && !writeValue(s, v)) {
            showReceived(lastValue);
            return;
        }
        lastValue = v;
    }
}

// The spin box takes no entry of the value it shows for a change: the bound typed over a value
// beyond it is written here.
void TarnNumericWidget::commitBound()
{
    QString t = text();
    int position = lineEdit()->cursorPosition();
    if (validate(t, position) != QValidator::Acceptable)
        return;
    const double v = valueFromText(cleanText());
    if (v != value())
        return; // a change: the spin box writes it
    if (TarnWidgetSubscription* s = getTarnSubscription(0); s && holdsOwnElement()) {
        if (!writeValue(s, v))
            return;
        boundShown = false;
    }
    lastValue = v;
}

// A publication of whole numbers takes only a whole number of its own type: a fraction the
// field lets the operator enter would be kept as a real in it, while the field, back with its
// own update, shows the number cut to a whole one.
bool TarnNumericWidget::writeValue(TarnWidgetSubscription* subscription, double v)
{
    return requestInPublicationsType(subscription, QVariant(v), getIndex());
}

void TarnNumericWidget::showReceived(double v)
{
    showingReceived = true;
    setValue(v);
    showingReceived = false;
    boundShown = value() != v;
}

void TarnNumericWidget::valueChangedSlot(double v)
{
    if (showingReceived) {
        // Opening a window must not change a device setpoint: only operator edits write.
        lastValue = v;
        return;
    }
    if (v == lastValue)
        return;
    // A range narrowed past the value in force (by the form, while running) moves the field to
    // its bound: no entry of the operator's. The bound typed then is one, and is written.
    if ((lastValue < minimum() || lastValue > maximum()) && v == qBound(minimum(), lastValue, maximum())) {
        boundShown = true;
        return;
    }
    // Without its element (the publication away, or short of it) the request would go nowhere
    // or make the publication longer; a value the publication's type cannot hold is not
    // written either. The field shows again the value in force, not one never taken.
    if (TarnWidgetSubscription* s = getTarnSubscription(0); s && (!holdsOwnElement() || !writeValue(s, v))) {
        arrivedWhileTyping = false;
        typed = false;
        showReceived(lastValue);
        return;
    }
    lastValue = v;
    boundShown = false;
    // A step or a committed entry is written: nothing the operator typed is pending any more.
    arrivedWhileTyping = false;
    typed = false;
}

void TarnNumericWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                   QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnNumericWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                   QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    if (publisherStatus != -1 && pickValue(array, index, v)) {
        bool number = false;
        const double x = std::trunc(v.toDouble(&number));
        // NaN, an infinity or a word (which Qt reads as 0) is no setpoint to show: a step from
        // it would write it back. So is an empty value (an element never written, a NULL
        // stored), which Qt reads as 0 without a word, and a switch among numbers, which Qt
        // reads as 1 or 0; in a publication of switches, off and on are 0 and 1.
        if (tarl::HoldsSwitch(v) && switchIsNoValueOf(publisherType()))
            number = false;
        if (number && !v.isNull() && std::isfinite(x) && x != lastValue) {
            lastValue = x;
            // What the operator is typing stays theirs until they commit or cancel it.
            if (hasFocus() && (arrivedWhileTyping || typed || cleanText() != textFromValue(value())))
                arrivedWhileTyping = true;
            else
                showReceived(x);
        }
        else if (number && !v.isNull() && std::isfinite(x)) {
            // The number in force again: the field shows it, unless it lies beyond the range. One
            // the range held back before (the form narrowed it, and has widened it again since)
            // is shown now, not the bound left on show.
            if (value() != x && x >= minimum() && x <= maximum()) {
                if (hasFocus() && (arrivedWhileTyping || typed || cleanText() != textFromValue(value())))
                    arrivedWhileTyping = true;
                else
                    showReceived(x);
            }
            boundShown = value() != x;
        }
        else {
            // The number on show is not in force any more: typed again, it is written, not
            // taken for no change while the element goes on holding nothing.
            boundShown = true;
        }
    }
    showOwnElementStatus(publisherStatus);
}
