#include "tarngroupboxwidget.h"

#include "conversions/finitenumber.h"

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

// NaN, an infinity or a number beyond int names no value: Qt would read it as 0 or as its
// low bits and show or hide the box for a value that never came, so the box stays as it is.
// Text that is no number reads as 0, as for every control widget.
bool TarnGroupBoxWidget::wholeNumber(const QVariant& value, int& n)
{
    if (tarl::HoldsReal(value))
        return tarl::ToFiniteInt(value, n);
    bool whole = false;
    const qlonglong wide = value.toLongLong(&whole);
    if (whole && (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()))
        return false;
    n = value.toInt();
    return true;
}

void TarnGroupBoxWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                    QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnGroupBoxWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                    QVariant)
{
    QVariant v;
    int n = 0;
    if (publisherStatus != -1 && pickValue(array, index, v) && wholeNumber(v, n)) {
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
    showPublisherStatus(publisherStatus);
}
