#include "tarnsliderwidget.h"

#include "conversions/finitenumber.h"
#include "tarntypedwrite_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <limits>

TarnSliderWidget::TarnSliderWidget(QWidget* parent)
    : QSlider(parent), TarnWidgetBase(this, QPalette::Button), lastValue(value())
{
    connect(this, &QAbstractSlider::sliderPressed, this, [this] { watchWindow(true); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        watchWindow(false);
        dragEnded();
    });
    // A click gives the focus, a wheel does not: see wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

// A value that arrives while the operator holds the handle does not move it from under them:
// the drag stays theirs, and where it ends is written. Qt sets the value from the handle's
// position after this signal, and writes through sliderChange, only when the two differ; a drag
// that ends where the value stood is written here.
void TarnSliderWidget::dragEnded()
{
    const int v = value();
    if (sliderPosition() != v || v == lastValue)
        return;
    if (readOnly) {
        showingReceived = true;
        setValue(lastValue);
        showingReceived = false;
        return;
    }
    if (TarnWidgetSubscription* s = getTarnSubscription(0);
        s && (!holdsOwnElement() || !requestInPublicationsType(s, QVariant(v), getIndex()))) {
        showingReceived = true;
        setValue(lastValue);
        showingReceived = false;
        return;
    }
    lastValue = v;
}

TarnSliderWidget::~TarnSliderWidget() = default;

void TarnSliderWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnSliderWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnSliderWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

// A wheel turned over the field while the operator scrolls its page is no entry: it changes
// the value only once the operator has given the field the focus, and otherwise scrolls the page.
void TarnSliderWidget::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore();
}

// A slider hidden while the handle is held (its page switched with Ctrl+Tab, its window hidden)
// never gets the release: that goes to whatever is under the mouse then, and Qt would keep the
// slider held for good, showing none of the values that arrive.
void TarnSliderWidget::hideEvent(QHideEvent* event)
{
    QSlider::hideEvent(event);
    dropDrag();
}

// The release goes nowhere either while a modal window blocks this one.
bool TarnSliderWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == heldIn && event->type() == QEvent::WindowBlocked)
        dropDrag();
    return QSlider::eventFilter(watched, event);
}

void TarnSliderWidget::watchWindow(bool held)
{
    if (held && !heldIn) {
        heldIn = window();
        heldIn->installEventFilter(this);
    }
    else if (!held && heldIn) {
        heldIn->removeEventFilter(this);
        heldIn = nullptr;
    }
}

// The drag was not let go of on the slider: it is dropped, as a cancelled drag. Nothing is
// written, and the handle shows the value in force.
void TarnSliderWidget::dropDrag()
{
    if (!isSliderDown())
        return;
    showingReceived = true;
    setSliderPosition(lastValue);
    if (value() != lastValue)
        setValue(lastValue);
    // The release Qt waits for, so that its own record of the held handle ends too.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QSlider::mouseReleaseEvent(&release);
    if (isSliderDown())
        setSliderDown(false);
    showingReceived = false;
}

void TarnSliderWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QSlider::keyPressEvent(event);
}

void TarnSliderWidget::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    // Qt announces a new range before it moves the value into it: a range narrowed past the
    // value (by the form, while running) moves the handle, which is no entry of the operator's.
    if (change == SliderRangeChange) {
        clampingToRange = value() < minimum() || value() > maximum();
        // Widened again to take in the value in force that a narrower range held back: the
        // handle shows it again, not the bound it was moved to.
        if (!clampingToRange && value() != lastValue && lastValue >= minimum() && lastValue <= maximum() &&
            !isSliderDown() && getTarnSubscription(0) && holdsOwnElement()) {
            // Also while a received value widens the range: that one is being shown already.
            const bool receiving = showingReceived;
            showingReceived = true;
            setValue(lastValue);
            showingReceived = receiving;
        }
        return;
    }
    if (change != SliderValueChange)
        return;
    if (clampingToRange) {
        clampingToRange = false;
        return;
    }
    const int v = value();
    if (v == lastValue)
        return;
    if (showingReceived) {
        lastValue = v;
        return;
    }
    if (readOnly) {
        setValue(lastValue);
        return;
    }
    // Without its element (the publication away, or short of it) the request would go nowhere
    // or make the publication longer; a position the publication's type cannot hold is not
    // written either. The slider goes back to the value in force, not one never taken.
    if (TarnWidgetSubscription* s = getTarnSubscription(0);
        s && (!holdsOwnElement() || !requestInPublicationsType(s, QVariant(v), getIndex()))) {
        setValue(lastValue);
        return;
    }
    lastValue = v;
}

void TarnSliderWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                  QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnSliderWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus, QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    // NaN, an infinity, a real beyond int or a word is no position: Qt would read it as 0 or by
    // its low bits and move the slider there. A text reads as a position only when it is a
    // whole number: Qt reads "12.7" as 0 too.
    bool readsWhole = true;
    const bool picked = publisherStatus != -1 && pickValue(array, index, v);
    if (picked && !tarl::HoldsReal(v))
        v.toLongLong(&readsWhole);
    // Nor is a switch among numbers, which Qt reads as 1 or 0; in a publication of switches,
    // off and on are the positions 0 and 1.
    if (picked && tarl::HoldsSwitch(v) && switchIsNoValueOf(publisherType()))
        readsWhole = false;
    if (picked && readsWhole && isFiniteNumber(v) &&
        isWholeWithin(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
        const int n = v.toInt();
        // The value in force again, while the handle stands elsewhere (the form narrowed the range
        // past it): the range widens to it as for any value received.
        if (n != lastValue || (n != value() && !isSliderDown())) {
            lastValue = n;
            showingReceived = true;
            // Widen the range to the value; the far end follows where the span would grow
            // beyond what Qt's slider arithmetic can draw.
            if (n < minimum()) {
                const int top = qint64(maximum()) - n > MaxSpan ? int(qint64(n) + MaxSpan) : maximum();
                setRange(n, top);
            }
            if (n > maximum()) {
                const int bottom = qint64(n) - minimum() > MaxSpan ? int(qint64(n) - MaxSpan) : minimum();
                setRange(bottom, n);
            }
            if (!isSliderDown())
                setValue(n);
            showingReceived = false;
        }
    }
    showOwnElementStatus(publisherStatus);
}
