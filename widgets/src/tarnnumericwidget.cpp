#include "tarnnumericwidget.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

TarnNumericWidget::TarnNumericWidget(QWidget* parent)
    : QDoubleSpinBox(parent), TarnWidgetBase(this, QPalette::Button), lastValue(value())
{
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &TarnNumericWidget::valueChangedSlot);
    // Typed digits are a setpoint only once the operator commits them (Return, leaving the
    // field, a step): "250" typed must not write 2 and 25 on its way.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TarnNumericWidget::entryTyped);
    connect(this, &QAbstractSpinBox::editingFinished, this, &TarnNumericWidget::entryFinished);
}

void TarnNumericWidget::entryTyped()
{
    entryPending = true;
}

// The committed entry went out through valueChanged when it differs from the spin box's value.
void TarnNumericWidget::entryFinished()
{
    entryPending = false;
    arrivedWhileTyping = false;
}

void TarnNumericWidget::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    // A step commits what was typed and shows the stepped value.
    entryPending = false;
    arrivedWhileTyping = false;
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

void TarnNumericWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    // Escape drops an entry overtaken by a value that arrived, and shows that value.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && arrivedWhileTyping) {
        entryPending = false;
        arrivedWhileTyping = false;
        showingReceived = true;
        setValue(value());
        showingReceived = false;
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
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
    // Without its element the publication would be made longer.
    if (TarnWidgetSubscription* s = getTarnSubscription(0); s && holdsOwnElement())
        requestDoubleUpdate(s, v, getIndex());
    lastValue = v;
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
        // it would write it back.
        if (number && std::isfinite(x) && x != lastValue) {
            lastValue = x;
            // A value that arrives while the operator types does not replace their entry: the
            // spin box takes it, the field keeps what they typed until they commit it (and it
            // is written) or press Escape, which shows the value that arrived.
            const bool typing = entryPending && hasFocus();
            const QString typed = lineEdit()->text();
            const int cursor = lineEdit()->cursorPosition();
            showingReceived = true;
            setValue(x);
            showingReceived = false;
            if (typing) {
                arrivedWhileTyping = true;
                lineEdit()->setText(typed);
                lineEdit()->setCursorPosition(cursor);
            }
        }
    }
    showPublisherStatus(publisherStatus);
}
