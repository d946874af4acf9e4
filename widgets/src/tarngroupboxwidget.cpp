#include "tarngroupboxwidget.h"

#include <QKeyEvent>

#include <limits>

TarnGroupBoxWidget::TarnGroupBoxWidget(QWidget* parent)
    : QGroupBox(parent), TarnWidgetBase(this, backgroundRole())
{
}

TarnGroupBoxWidget::~TarnGroupBoxWidget() = default;

void TarnGroupBoxWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnGroupBoxWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnGroupBoxWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

void TarnGroupBoxWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QGroupBox::keyPressEvent(event);
}

void TarnGroupBoxWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                    QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnGroupBoxWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                    QVariant)
{
    // Bound past the end of the publication, the box has no value to decide by: it is shown
    // red with the element it misses, as every other bound widget is.
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    // A value that names no int (nor a switch among numbers, which Qt reads as 1 or 0) leaves
    // the box as it is, rather than showing or hiding it for a value that never came.
    if (publisherStatus != -1 && pickValue(array, index, v) &&
        namesWholeWithin(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) &&
        !(v.userType() == QMetaType::Bool && getTarnSubscription(0) &&
          switchIsNoValueOf(getTarnSubscription(0)->pubType()))) {
        const int n = v.toInt();
        bool listed = false;
        const QStringList parts = listedValues.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            bool ok = false;
            if (part.trimmed().toInt(&ok) == n && ok) {
                listed = true;
                break;
            }
        }
        setVisible(listed != inverted);
    }
    showOwnElementStatus(publisherStatus);
}
