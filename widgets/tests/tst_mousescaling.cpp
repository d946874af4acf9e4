// Mouse scaling on a plain Qwt plot: which axis a press lands on, the hooks a drag calls and
// the limits it hands over, moves that leave the axis, and button states that do nothing.

#include "tarnmousescaling.h"
#include "tarnplotmath.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <limits>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>

namespace {

class Recorder : public TarnMouseScaling {
public:
    QStringList calls;
    TarnPlotMath::Limits last;

protected:
    void xScaleMove(int d, int s) override { calls << QStringLiteral("xMove %1 %2").arg(d).arg(s); }
    void xScaleZoom(int d, int s) override { calls << QStringLiteral("xZoom %1 %2").arg(d).arg(s); }
    void xScaleChange(double min, double max) override { change("x", min, max); }
    void yScaleMove(int d, int s) override { calls << QStringLiteral("yMove %1 %2").arg(d).arg(s); }
    void yScaleZoom(int d, int s) override { calls << QStringLiteral("yZoom %1 %2").arg(d).arg(s); }
    void yScaleChange(double min, double max) override { change("y", min, max); }
    void zScaleMove(int d, int s) override { calls << QStringLiteral("zMove %1 %2").arg(d).arg(s); }
    void zScaleZoom(int d, int s) override { calls << QStringLiteral("zZoom %1 %2").arg(d).arg(s); }
    void zScaleChange(double min, double max) override { change("z", min, max); }

private:
    void change(const char* axis, double min, double max)
    {
        calls << QStringLiteral("%1Change").arg(QLatin1String(axis));
        last = {min, max};
    }
};

QMouseEvent press(QPoint pos, Qt::MouseButton button)
{
    return QMouseEvent(QEvent::MouseButtonPress, pos, pos, button, button, Qt::NoModifier);
}

QMouseEvent move(QPoint pos, Qt::MouseButtons buttons)
{
    return QMouseEvent(QEvent::MouseMove, pos, pos, Qt::NoButton, buttons, Qt::NoModifier);
}

} // namespace

class TestMouseScaling : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pressOutsideEveryAxis();
    void xZoomAroundThePressedElement();
    void xMoveAndLeavingTheAxis();
    void sameOffsetCallsNothing();
    void bothButtonsReportTheLastLimits();
    void colourBarAxis();
    void xAreaLeavesTheCorners();
    void stepsBeyondADoubleKeepTheLastLimits_data();
    void stepsBeyondADoubleKeepTheLastLimits();
    void dragDownNarrowsARangeBeyondADouble_data();
    void dragDownNarrowsARangeBeyondADouble();
    void zoomBeyondWhatAScaleSpansKeepsTheLastLimits_data();
    void zoomBeyondWhatAScaleSpansKeepsTheLastLimits();
    void zoomNarrowerThanADoubleTellsApartKeepsTheLastLimits_data();
    void zoomNarrowerThanADoubleTellsApartKeepsTheLastLimits();
    void xMoveOfARangeNarrowerThanAnElementKeepsTheLastLimits_data();
    void xMoveOfARangeNarrowerThanAnElementKeepsTheLastLimits();
    void xRangeBeyondADoubleKeepsFiniteLimits_data();
    void xRangeBeyondADoubleKeepsFiniteLimits();
    void reversedRangeZoomsAsTheUprightOne_data();
    void reversedRangeZoomsAsTheUprightOne();

private:
    QPoint onAxis(int axis, int percentAlong) const;
    QwtPlot* plot = nullptr;
};

void TestMouseScaling::init()
{
    plot = new QwtPlot;
    plot->enableAxis(QwtPlot::yRight);
    plot->setAxisScale(QwtPlot::xBottom, 0.5, 10.5);
    plot->setAxisScale(QwtPlot::yLeft, 0, 100);
    plot->setAxisScale(QwtPlot::yRight, 0, 10);
    plot->resize(600, 400);
    plot->show();
    QVERIFY(QTest::qWaitForWindowExposed(plot));
    plot->replot();
    QApplication::processEvents();
}

void TestMouseScaling::cleanup()
{
    delete plot;
}

QPoint TestMouseScaling::onAxis(int axis, int percentAlong) const
{
    const QRect r = plot->axisWidget(axis)->geometry();
    if (axis == QwtPlot::xBottom)
        return QPoint(r.left() + r.width() * percentAlong / 100, r.center().y());
    return QPoint(r.center().x(), r.top() + r.height() * percentAlong / 100);
}

void TestMouseScaling::pressOutsideEveryAxis()
{
    Recorder r;
    QMouseEvent p = press(plot->canvas()->geometry().center(), Qt::LeftButton);
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, 0, 100, 0, 10);
    QCOMPARE(r.xDragState().startPercent, -1);
    QCOMPARE(r.yDragState().startPercent, -1);
    QCOMPARE(r.zDragState().startPercent, -1);
    QMouseEvent m = move(onAxis(QwtPlot::xBottom, 30), Qt::LeftButton);
    r.moveMouseScaling(&m);
    QVERIFY(r.calls.isEmpty());
}

void TestMouseScaling::xZoomAroundThePressedElement()
{
    Recorder r;
    QMouseEvent p = press(onAxis(QwtPlot::xBottom, 45), Qt::RightButton);
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, 0, 100, 0, 10);
    const int start = r.xDragState().startPercent;
    QVERIFY(start > 30 && start < 60);
    QMouseEvent m = move(onAxis(QwtPlot::xBottom, 25), Qt::RightButton);
    r.moveMouseScaling(&m);
    const int delta = r.xDragState().lastDelta;
    QVERIFY(delta < 0);
    QCOMPARE(r.calls,
             (QStringList{QStringLiteral("xZoom %1 %2").arg(delta).arg(start), QStringLiteral("xChange")}));
    const TarnPlotMath::Limits expected = TarnPlotMath::xZoom(0.5, 10.5, start, delta, 10);
    QCOMPARE(r.last.min, expected.min);
    QCOMPARE(r.last.max, expected.max);
    QVERIFY(r.last.max - r.last.min < 10.0);
}

void TestMouseScaling::xMoveAndLeavingTheAxis()
{
    Recorder r;
    QMouseEvent p = press(onAxis(QwtPlot::xBottom, 50), Qt::LeftButton);
    r.initMouseScaling(plot, &p, 20, 4.5, 8.5, 0, 100, 0, 10);
    const int start = r.xDragState().startPercent;
    QMouseEvent away = move(plot->canvas()->geometry().center(), Qt::LeftButton);
    r.moveMouseScaling(&away);
    QVERIFY(r.calls.isEmpty());
    // Back on the axis the move is measured against the press.
    QMouseEvent back = move(onAxis(QwtPlot::xBottom, 60), Qt::LeftButton);
    r.moveMouseScaling(&back);
    const int delta = r.xDragState().lastDelta;
    QVERIFY(delta > 0);
    QCOMPARE(r.calls.first(), QStringLiteral("xMove %1 %2").arg(delta).arg(start));
    const TarnPlotMath::Limits expected = TarnPlotMath::xMove(4.5, 8.5, delta, 20);
    QCOMPARE(r.last.min, expected.min);
    QCOMPARE(r.last.max, expected.max);
    QVERIFY(r.last.min < 4.5);
}

void TestMouseScaling::sameOffsetCallsNothing()
{
    Recorder r;
    const QPoint at = onAxis(QwtPlot::yLeft, 50);
    QMouseEvent p = press(at, Qt::LeftButton);
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, 0, 100, 0, 10);
    QMouseEvent still = move(at, Qt::LeftButton);
    r.moveMouseScaling(&still);
    QVERIFY(r.calls.isEmpty());
    QMouseEvent up = move(at - QPoint(0, 40), Qt::LeftButton);
    r.moveMouseScaling(&up);
    QCOMPARE(r.calls.size(), 2);
    r.moveMouseScaling(&up);
    QCOMPARE(r.calls.size(), 2);
    const TarnPlotMath::Limits expected = TarnPlotMath::yMove(0, 100, r.yDragState().lastDelta);
    QCOMPARE(r.last.min, expected.min);
    QVERIFY(r.last.min < 0.0);
}

void TestMouseScaling::bothButtonsReportTheLastLimits()
{
    Recorder r;
    const QPoint at = onAxis(QwtPlot::yLeft, 50);
    QMouseEvent p = press(at, Qt::RightButton);
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, 0, 100, 0, 10);
    QMouseEvent zoom = move(at - QPoint(0, 30), Qt::RightButton);
    r.moveMouseScaling(&zoom);
    const TarnPlotMath::Limits zoomed = r.last;
    QVERIFY(zoomed.max - zoomed.min > 100.0);
    r.calls.clear();
    QMouseEvent both = move(at - QPoint(0, 60), Qt::LeftButton | Qt::RightButton);
    r.moveMouseScaling(&both);
    QCOMPARE(r.calls, QStringList{QStringLiteral("yChange")});
    QCOMPARE(r.last.min, zoomed.min);
    QCOMPARE(r.last.max, zoomed.max);
}

void TestMouseScaling::colourBarAxis()
{
    Recorder r;
    const QPoint at = onAxis(QwtPlot::yRight, 50);
    QMouseEvent p = press(at, Qt::LeftButton);
    r.initMouseScaling(plot, &p, 10, 0, 0, 0, 0, 0, 10);
    QVERIFY(r.zDragState().startPercent >= 0);
    QCOMPARE(r.yDragState().startPercent, -1);
    QMouseEvent up = move(at - QPoint(0, 100), Qt::LeftButton);
    r.moveMouseScaling(&up);
    QCOMPARE(r.calls.last(), QStringLiteral("zChange"));
    QVERIFY(r.calls.first().startsWith(QLatin1String("zMove")));
    const TarnPlotMath::Limits expected = TarnPlotMath::yMove(0, 10, r.zDragState().lastDelta);
    QCOMPARE(r.last.min, expected.min);
    QCOMPARE(r.last.max, expected.max);
}

void TestMouseScaling::xAreaLeavesTheCorners()
{
    Recorder r;
    QMouseEvent p = press(onAxis(QwtPlot::xBottom, 50), Qt::LeftButton);
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, 0, 100, 0, 10);
    QCOMPARE(r.xDragState().axisRect.left(), plot->axisWidget(QwtPlot::yLeft)->geometry().right() + 1);
    QCOMPARE(r.xDragState().axisRect.right(), plot->axisWidget(QwtPlot::yRight)->geometry().left() - 1);
}

void TestMouseScaling::stepsBeyondADoubleKeepTheLastLimits_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("button");
    QTest::newRow("y move") << int(QwtPlot::yLeft) << int(Qt::LeftButton);
    QTest::newRow("y zoom") << int(QwtPlot::yLeft) << int(Qt::RightButton);
    QTest::newRow("z move") << int(QwtPlot::yRight) << int(Qt::LeftButton);
    QTest::newRow("z zoom") << int(QwtPlot::yRight) << int(Qt::RightButton);
}

// Values near the largest a double holds, scaled automatically: the span of the range is
// already beyond a double, and a step of it would make a limit infinite.
void TestMouseScaling::stepsBeyondADoubleKeepTheLastLimits()
{
    QFETCH(int, axis);
    QFETCH(int, button);
    const double big = std::numeric_limits<double>::max() / 2 * 1.5;
    Recorder r;
    const QPoint at = onAxis(axis, 50);
    QMouseEvent p = press(at, Qt::MouseButton(button));
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, -big, big, -big, big);
    QMouseEvent up = move(at - QPoint(0, 60), Qt::MouseButtons(button));
    r.moveMouseScaling(&up);
    QVERIFY(!r.calls.isEmpty());
    QVERIFY2(r.calls.last().endsWith(QLatin1String("Change")), qPrintable(r.calls.join(',')));
    QVERIFY2(std::isfinite(r.last.min) && std::isfinite(r.last.max),
             qPrintable(QStringLiteral("%1 %2").arg(r.last.min).arg(r.last.max)));
    QCOMPARE(r.last.min, -big);
    QCOMPARE(r.last.max, big);
}

void TestMouseScaling::dragDownNarrowsARangeBeyondADouble_data()
{
    QTest::addColumn<int>("axis");
    QTest::newRow("y") << int(QwtPlot::yLeft);
    QTest::newRow("z") << int(QwtPlot::yRight);
}

// The span of the range is beyond a double, the narrowed one is not: a right drag down
// narrows the range around its centre by the drag, instead of collapsing it to a span of 1.
void TestMouseScaling::dragDownNarrowsARangeBeyondADouble()
{
    QFETCH(int, axis);
    const double big = std::numeric_limits<double>::max() / 2 * 1.5;
    Recorder r;
    const QRect area = plot->axisWidget(axis)->geometry();
    const QPoint at = onAxis(axis, 20);
    QMouseEvent p = press(at, Qt::RightButton);
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, -big, big, -big, big);
    QMouseEvent down = move(at + QPoint(0, area.height() / 10), Qt::RightButton);
    r.moveMouseScaling(&down);
    QVERIFY2(!r.calls.isEmpty() && r.calls.last().endsWith(QLatin1String("Change")), qPrintable(r.calls.join(',')));
    const int delta = (axis == QwtPlot::yLeft ? r.yDragState() : r.zDragState()).lastDelta;
    QVERIFY2(delta <= -5 && delta > -20, qPrintable(QString::number(delta)));
    // half the span, less a twentieth of it for every percent dragged down
    const double half = big * (1.0 + delta / 20.0);
    QCOMPARE(r.last.min, -half);
    QCOMPARE(r.last.max, half);
}

void TestMouseScaling::zoomBeyondWhatAScaleSpansKeepsTheLastLimits_data()
{
    QTest::addColumn<int>("axis");
    QTest::newRow("y") << int(QwtPlot::yLeft);
    QTest::newRow("z") << int(QwtPlot::yRight);
}

// The widest range the plots scale to by themselves is a quarter of the largest double on each
// side; widened by a drag, each limit is still a number but their distance is not, and a scale
// set to them would be divided from 0 to 0: the last limits stay.
void TestMouseScaling::zoomBeyondWhatAScaleSpansKeepsTheLastLimits()
{
    QFETCH(int, axis);
    const double quarter = std::numeric_limits<double>::max() / 4;
    Recorder r;
    const QRect area = plot->axisWidget(axis)->geometry();
    const QPoint at = onAxis(axis, 80);
    QMouseEvent p = press(at, Qt::RightButton);
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, -quarter, quarter, -quarter, quarter);
    QMouseEvent up = move(at - QPoint(0, area.height() * 2 / 5), Qt::RightButton);
    r.moveMouseScaling(&up);
    QVERIFY2(!r.calls.isEmpty() && r.calls.last().endsWith(QLatin1String("Change")), qPrintable(r.calls.join(',')));
    QCOMPARE(r.last.min, -quarter);
    QCOMPARE(r.last.max, quarter);
}

void TestMouseScaling::zoomNarrowerThanADoubleTellsApartKeepsTheLastLimits_data()
{
    QTest::addColumn<int>("axis");
    QTest::newRow("y") << int(QwtPlot::yLeft);
    QTest::newRow("z") << int(QwtPlot::yRight);
}

// Values far from zero (1e17, where doubles lie 16 apart) scaled automatically: a right drag
// down narrows the range, but the narrowest span of 1 is less than a double tells apart there,
// and both limits would round to one value, an axis the plot cannot divide (shown as 0 to 0).
void TestMouseScaling::zoomNarrowerThanADoubleTellsApartKeepsTheLastLimits()
{
    QFETCH(int, axis);
    const double low = 1e17;
    const double high = 1e17 + 1024;
    Recorder r;
    const QRect area = plot->axisWidget(axis)->geometry();
    const QPoint at = onAxis(axis, 5);
    QMouseEvent p = press(at, Qt::RightButton);
    r.initMouseScaling(plot, &p, 10, 0.5, 10.5, low, high, low, high);
    const auto& drag = axis == QwtPlot::yLeft ? r.yDragState() : r.zDragState();
    QMouseEvent some = move(at + QPoint(0, area.height() / 10), Qt::RightButton);
    r.moveMouseScaling(&some);
    const TarnPlotMath::Limits narrowed = TarnPlotMath::yZoom(low, high, {low, high}, drag.lastDelta);
    QVERIFY(narrowed.min < narrowed.max);
    QCOMPARE(r.last.min, narrowed.min);
    QCOMPARE(r.last.max, narrowed.max);
    QMouseEvent far = move(at + QPoint(0, area.height() * 4 / 5), Qt::RightButton);
    r.moveMouseScaling(&far);
    QVERIFY2(drag.lastDelta <= -60, qPrintable(QString::number(drag.lastDelta)));
    QVERIFY2(r.calls.last().endsWith(QLatin1String("Change")), qPrintable(r.calls.join(',')));
    QVERIFY2(r.last.min < r.last.max,
             qPrintable(QStringLiteral("%1 .. %2").arg(r.last.min, 0, 'f', 1).arg(r.last.max, 0, 'f', 1)));
    QCOMPARE(r.last.min, narrowed.min);
    QCOMPARE(r.last.max, narrowed.max);
}

void TestMouseScaling::xMoveOfARangeNarrowerThanAnElementKeepsTheLastLimits_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("percent");
    QTest::newRow("inside an element, dragged left") << 3.2 << 3.6 << 30;
    QTest::newRow("inside an element, dragged right") << 3.2 << 3.6 << 70;
    QTest::newRow("at the first element") << 0.5 << 0.9 << 80;
    QTest::newRow("just under half an element") << 6.0 << 6.49 << 20;
}

// An x range narrower than half an element (set in the form, typed into the view settings or
// zoomed with the rubber band) is no whole element wide: moved as whole elements both limits
// would meet, and the plot could not divide an axis of no width (drawn as 0 to 0). The last
// limits stay.
void TestMouseScaling::xMoveOfARangeNarrowerThanAnElementKeepsTheLastLimits()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, percent);
    Recorder r;
    QMouseEvent p = press(onAxis(QwtPlot::xBottom, 50), Qt::LeftButton);
    r.initMouseScaling(plot, &p, 10, min, max, 0, 100, 0, 10);
    QMouseEvent m = move(onAxis(QwtPlot::xBottom, percent), Qt::LeftButton);
    r.moveMouseScaling(&m);
    QVERIFY(r.xDragState().lastDelta != 0);
    QVERIFY2(!r.calls.isEmpty() && r.calls.last() == QLatin1String("xChange"), qPrintable(r.calls.join(',')));
    QVERIFY2(r.last.min < r.last.max,
             qPrintable(QStringLiteral("%1 .. %2").arg(r.last.min).arg(r.last.max)));
    QCOMPARE(r.last.min, min);
    QCOMPARE(r.last.max, max);
}

void TestMouseScaling::xRangeBeyondADoubleKeepsFiniteLimits_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("percent");
    QTest::newRow("move right") << int(Qt::LeftButton) << 70;
    QTest::newRow("move left") << int(Qt::LeftButton) << 30;
    QTest::newRow("zoom out") << int(Qt::RightButton) << 70;
    QTest::newRow("zoom in") << int(Qt::RightButton) << 30;
}

// An x range typed into the view settings near the ends of a double: its width is beyond a
// double, and a move of it would hand the plot an infinite upper limit (an axis it cannot
// divide, drawn blank). The limits handed over stay finite and ordered.
void TestMouseScaling::xRangeBeyondADoubleKeepsFiniteLimits()
{
    QFETCH(int, button);
    QFETCH(int, percent);
    const double big = std::numeric_limits<double>::max() / 2 * 1.5;
    Recorder r;
    QMouseEvent p = press(onAxis(QwtPlot::xBottom, 50), Qt::MouseButton(button));
    r.initMouseScaling(plot, &p, 10, -big, big, 0, 100, 0, 10);
    QMouseEvent m = move(onAxis(QwtPlot::xBottom, percent), Qt::MouseButtons(button));
    r.moveMouseScaling(&m);
    QVERIFY(r.xDragState().lastDelta != 0);
    QVERIFY2(!r.calls.isEmpty() && r.calls.last() == QLatin1String("xChange"), qPrintable(r.calls.join(',')));
    QVERIFY2(std::isfinite(r.last.min) && std::isfinite(r.last.max) && r.last.min < r.last.max,
             qPrintable(QStringLiteral("%1 .. %2").arg(r.last.min).arg(r.last.max)));
}

void TestMouseScaling::reversedRangeZoomsAsTheUprightOne_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("drag"); // pixels down, in tenths of the axis height
    QTest::newRow("y, up") << int(QwtPlot::yLeft) << -2;
    QTest::newRow("y, down") << int(QwtPlot::yLeft) << 2;
    QTest::newRow("z, up") << int(QwtPlot::yRight) << -2;
    QTest::newRow("z, down") << int(QwtPlot::yRight) << 2;
}

// A value axis drawn upside down (100 at the bottom, 0 at the top, as a stored view may give
// it) zooms by the same drag to the same range as the upright axis, ends swapped: it stays
// upside down and wider or narrower, never collapsed to a span of 1.
void TestMouseScaling::reversedRangeZoomsAsTheUprightOne()
{
    QFETCH(int, axis);
    QFETCH(int, drag);
    const QRect area = plot->axisWidget(axis)->geometry();
    const QPoint at = onAxis(axis, 50);
    const QPoint to = at + QPoint(0, area.height() * drag / 10);
    Recorder upright;
    Recorder reversed;
    QMouseEvent p = press(at, Qt::RightButton);
    upright.initMouseScaling(plot, &p, 10, 0.5, 10.5, 0, 100, 0, 100);
    reversed.initMouseScaling(plot, &p, 10, 0.5, 10.5, 100, 0, 100, 0);
    QMouseEvent m = move(to, Qt::RightButton);
    upright.moveMouseScaling(&m);
    reversed.moveMouseScaling(&m);
    QVERIFY2(!reversed.calls.isEmpty() && reversed.calls.last().endsWith(QLatin1String("Change")),
             qPrintable(reversed.calls.join(',')));
    const double span = upright.last.max - upright.last.min;
    QVERIFY2(drag < 0 ? span > 100 : span < 100 && span >= 1, qPrintable(QString::number(span)));
    QCOMPARE(reversed.last.min, upright.last.max);
    QCOMPARE(reversed.last.max, upright.last.min);
}

QTEST_MAIN(TestMouseScaling)
#include "tst_mousescaling.moc"
