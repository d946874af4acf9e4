#include "tarnlcdnumberwidget.h"

#include "conversions/finitenumber.h"

#include <QKeyEvent>

#include <cmath>

TarnLCDNumberWidget::TarnLCDNumberWidget(QWidget* parent)
    : QLCDNumber(parent), TarnWidgetBase(this, backgroundRole()), lastValue(value())
{
}

TarnLCDNumberWidget::~TarnLCDNumberWidget() = default;

void TarnLCDNumberWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnLCDNumberWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnLCDNumberWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

void TarnLCDNumberWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QLCDNumber::keyPressEvent(event);
}

void TarnLCDNumberWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                     QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnLCDNumberWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                     QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    if (publisherStatus != -1 && pickValue(array, index, v)) {
        // The segments have no NaN or infinity: they would show "A" or "F", a digit of another
        // number. The last number stays, also for a text that spells one ("nan", "-inf") or
        // lies beyond a double ("1e999", which Qt reads as an infinity it calls no number); a
        // text that is no number at all reads as 0. An empty value (an element never written,
        // a NULL stored) is no number either. The first number after joining is shown
        // whatever it is: the digits on show until then may be the form's own.
        // Nor is a switch among numbers, which Qt reads as 1 or 0; in a publication of
        // switches, off and on are 0 and 1.
        const double received = v.toDouble();
        const bool noNumber = tarl::HoldsSwitch(v) && switchIsNoValueOf(publisherType());
        if (!v.isNull() && !noNumber && std::isfinite(received) &&
            (received != lastValue || publisherStatus == 1 || digitCount() != shownDigits)) {
            lastValue = received;
            shownDigits = digitCount();
            // Qt leaves the digits as they were for a number they cannot hold (-99999 on five
            // digits), which would show the number before it as if it were in force: every
            // digit shows a dash instead, until a number that fits arrives.
            if (checkOverflow(received))
                display(QString(digitCount(), QLatin1Char('-')));
            else
                display(received);
        }
    }
    // A publication back without the element: the value shown is no longer the element's.
    showOwnElementStatus(publisherStatus);
}
