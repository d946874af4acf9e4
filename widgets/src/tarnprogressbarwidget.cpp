#include "tarnprogressbarwidget.h"

#include "conversions/finitenumber.h"

#include <QKeyEvent>

#include <limits>

TarnProgressBarWidget::TarnProgressBarWidget(QWidget* parent)
    : QProgressBar(parent), TarnWidgetBase(this, backgroundRole()), lastValue(value())
{
}

TarnProgressBarWidget::~TarnProgressBarWidget() = default;

void TarnProgressBarWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnProgressBarWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnProgressBarWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

void TarnProgressBarWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QProgressBar::keyPressEvent(event);
}

void TarnProgressBarWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                       QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnProgressBarWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                       QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    // A value beyond int would be set as its low bits, a length it never had: the bar stays.
    // So does a switch among numbers, which Qt reads as 1 or 0; in a publication of switches,
    // off and on are 0 and 1.
    if (publisherStatus != -1 && pickValue(array, index, v) &&
        isWholeWithin(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) &&
        !(tarl::HoldsSwitch(v) && switchIsNoValueOf(publisherType()))) {
        const int received = v.toInt();
        // Qt ignores a value outside the bar's range and keeps the length it had, so 150
        // on a bar of 0 to 100 would go on showing the value before it: it is drawn at
        // the end of the range it lies beyond.
        const bool busyIndicator = minimum() == 0 && maximum() == 0;
        const int length = busyIndicator ? received : qBound(minimum(), received, maximum());
        // The first value after joining is shown whatever it is: the length on show until
        // then may be the form's own. So is a value drawn in a range that has changed since.
        if (received != lastValue || publisherStatus == 1 || minimum() != shownMinimum ||
            maximum() != shownMaximum) {
            lastValue = received;
            shownMinimum = minimum();
            shownMaximum = maximum();
            setValue(length);
        }
    }
    // A publication back without the element: the value shown is no longer the element's.
    showOwnElementStatus(publisherStatus);
}
