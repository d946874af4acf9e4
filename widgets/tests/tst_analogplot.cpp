// The analog plot bound to publications of the fixture's publisher: curve colours by the
// position of the name, partial and extending updates, the view-settings text, axis dragging,
// help key and the publisher going away.

#include "tarnanalogplotwidget.h"
#include "tarnplotmath.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <limits>

#include <qwt_plot_canvas.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

namespace {
QVector<double> yOf(const TarnAnalogPlotWidget::Node* node)
{
    QVector<double> y;
    for (double v : node->yValues)
        y.append(v);
    return y;
}

// The points a curve draws, in order.
QList<QPointF> drawnOf(const TarnAnalogPlotWidget::Node* node)
{
    QList<QPointF> points;
    for (size_t i = 0; i < node->dataSize(); ++i)
        points << node->sample(i);
    return points;
}
} // namespace

class TestAnalogPlot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void coloursFollowNamePosition();
    void partialAndExtendingUpdates();
    void publicationMadeWithoutValues();
    void windowCutsLaterUpdates();
    void publicationBackWithoutValuesWrittenFurtherOn();
    void viewSettingsRoundTrip();
    void viewSettingsAgainstTheViewInForce_data();
    void viewSettingsAgainstTheViewInForce();
    void limitWithinToleranceSavesNothing();
    void limitsThatLeaveNoAxis_data();
    void limitsThatLeaveNoAxis();
    void dragOnAxes();
    void limitsSetOneByOneThroughNoWidth_data();
    void limitsSetOneByOneThroughNoWidth();
    void dragThroughTheAxisWidgets_data();
    void dragThroughTheAxisWidgets();
    void xZoomLeftOfTheElements();
    void yZoomFarFromZeroKeepsTheProfileInView();
    void xDragOverValuesOfAnotherDeclaredShape_data();
    void xDragOverValuesOfAnotherDeclaredShape();
    void helpKey_data();
    void helpKey();
    void publisherDownKeepsCurves();
    void statusFollowsEveryCurve_data();
    void statusFollowsEveryCurve();
    void secondBindingOfAPublicationUnbound();
    void nonFiniteValuesAreNotDrawn();
    void oneValueIsShown();
    void publicationBackWithNoValues();
    void valuesThatAreNoNumberAreNotDrawn();
    void elementsNeverWrittenAreNotDrawn_data();
    void elementsNeverWrittenAreNotDrawn();
    void spreadBeyondADouble_data();
    void spreadBeyondADouble();
    void curveWithoutNumbersLeavesTheScale_data();
    void curveWithoutNumbersLeavesTheScale();
    void namesInTheLegendAreText_data();
    void namesInTheLegendAreText();
    void pressWhileUnboundDragsNothing_data();
    void pressWhileUnboundDragsNothing();
    void publicationBackDuringAnAxisDrag_data();
    void publicationBackDuringAnAxisDrag();
    void publicationNamedLikeTheDemonstrationCurve_data();
    void publicationNamedLikeTheDemonstrationCurve();

private:
    QString publishProfile(const QVariantList& values);
    WidgetFixture* fixture = nullptr;
    int publications = 0;
};

void TestAnalogPlot::initTestCase()
{
    fixture = new WidgetFixture;
}

void TestAnalogPlot::cleanupTestCase()
{
    delete fixture;
}

QString TestAnalogPlot::publishProfile(const QVariantList& initial)
{
    const QString name = QStringLiteral("wpub.Profile%1").arg(++publications);
    fixture->publish(name,
                     tarl::UserDataProperty(QStringLiteral("profile"), initial.size(), 1, QVariant::Double),
                     initial);
    return name;
}

void TestAnalogPlot::coloursFollowNamePosition()
{
    TarnAnalogPlotWidget plot;
    plot.setObjectName(QStringLiteral("plot"));
    QVERIFY(plot.curve(QStringLiteral("TarnAnalogPlot")));
    const QString a = publishProfile({1.0, 2.0, 3.0});
    const QString b = publishProfile({4.0, 5.0, 6.0, 7.0});
    plot.setNames(a + QLatin1Char(';') + b);
    // The second name's publication arrives first; it still takes the second colour.
    fixture->bind(&plot, &plot, b, 1);
    QVERIFY(!plot.curve(QStringLiteral("TarnAnalogPlot")));
    QVERIFY(plot.curve(b));
    QCOMPARE(plot.curve(b)->pen().color(), plot.color2());
    QCOMPARE(plot.minimumX(), 1.0);
    QCOMPARE(plot.maximumX(), 4.0);
    fixture->bind(&plot, &plot, a, 0);
    QCOMPARE(plot.curve(a)->pen().color(), plot.color());
    QCOMPARE(yOf(plot.curve(a)), (QVector<double>{1, 2, 3}));
    QCOMPARE(yOf(plot.curve(b)), (QVector<double>{4, 5, 6, 7}));
    QCOMPARE(plot.curve(b)->xValues.last(), 4.0);
}

void TestAnalogPlot::partialAndExtendingUpdates()
{
    TarnAnalogPlotWidget plot;
    const QString p = publishProfile({1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    fixture->update(p, {50.0, -5.0}, 3);
    const TarnAnalogPlotWidget::Node* node = plot.curve(p);
    QCOMPARE(yOf(node), (QVector<double>{1, 2, 3, 50, -5, 6}));
    QCOMPARE(node->boundingRect(), QRectF(1.0, -5.0, 5.0, 55.0));

    // Beyond the end the curve grows; x goes on 7, 8, ... and the points no update has set
    // hold no value: the line runs on from the old end to the new point.
    fixture->update(p, {9.0}, 8);
    QCOMPARE(node->xValues.size(), 9);
    for (int j = 0; j < 9; ++j)
        QCOMPARE(node->xValues[j], double(j + 1));
    QCOMPARE(drawnOf(node), (QList<QPointF>{{1, 1}, {2, 2}, {3, 3}, {4, 50}, {5, -5}, {6, 6}, {9, 9}}));
    QCOMPARE(node->boundingRect(), QRectF(1.0, -5.0, 8.0, 55.0));
    // NaN and infinities are left out of the scale instead of making it NaN.
    fixture->update(p, {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}, 0);
    QCOMPARE(node->boundingRect(), QRectF(1.0, -5.0, 8.0, 55.0));
    // A profile lying wholly beyond 1e10, either way, is scaled to its own values.
    fixture->update(p, {2e10, 3e10, 2e10, 2e10, 2e10, 2e10, 2e10, 2e10, 2e10}, 0);
    QCOMPARE(node->boundingRect(), QRectF(1.0, 2e10, 8.0, 1e10));
    fixture->update(p, {-2e10, -3e10, -2e10, -2e10, -2e10, -2e10, -2e10, -2e10, -2e10}, 0);
    QCOMPARE(node->boundingRect(), QRectF(1.0, -3e10, 8.0, 1e10));
}

// A publication made without values, whose owner then writes elements 3 and 4 first: those
// values are the first the plot is given after joining. They make the curve, at x 4 and 5, and
// the points before them hold no value until they are written.
void TestAnalogPlot::publicationMadeWithoutValues()
{
    TarnAnalogPlotWidget plot;
    const QString p = QStringLiteral("wpub.Profile%1").arg(++publications);
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("profile"), 6, 1, QVariant::Double), {});
    fixture->update(p, {9.0, 8.0}, 3);
    const TarnAnalogPlotWidget::Node* node = plot.curve(p);
    QVERIFY(node);
    QVERIFY(!plot.curve(QStringLiteral("TarnAnalogPlot")));
    QCOMPARE(node->pen().color(), plot.color());
    QCOMPARE(drawnOf(node), (QList<QPointF>{{4, 9}, {5, 8}}));
    QCOMPARE(plot.minimumX(), 1.0);
    QCOMPARE(plot.maximumX(), 5.0);
    fixture->update(p, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 0);
    QCOMPARE(plot.curve(p), node);
    QCOMPARE(yOf(node), (QVector<double>{1, 2, 3, 4, 5, 6}));
}

// The publication comes back made without values, and then some of them are written further on:
// the curve holds those only, not the values of the publication that went away before them.
void TestAnalogPlot::publicationBackWithoutValuesWrittenFurtherOn()
{
    TarnAnalogPlotWidget plot;
    const QString p = publishProfile({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    QCOMPARE(yOf(plot.curve(p)), (QVector<double>{1, 2, 3, 4, 5, 6, 7}));
    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("profile"), 6, 1, QVariant::Double), {});
    fixture->update(p, {9.0, 8.0}, 3);
    QTRY_VERIFY_WITH_TIMEOUT(plot.curve(p) && drawnOf(plot.curve(p)).contains(QPointF(4, 9)), 30000);
    QCOMPARE(drawnOf(plot.curve(p)), (QList<QPointF>{{4, 9}, {5, 8}}));
    QCOMPARE(plot.minimumX(), 1.0);
    QCOMPARE(plot.maximumX(), 5.0);
}

void TestAnalogPlot::windowCutsLaterUpdates()
{
    TarnAnalogPlotWidget plot;
    const QString p = publishProfile({0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    plot.setNames(p);
    plot.setIndex(2);
    plot.setCount(2);
    fixture->bind(&plot, &plot, p);
    fixture->update(p, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 0);
    QCOMPARE(yOf(plot.curve(p)), (QVector<double>{0, 0, 3, 4, 0, 0}));
    // Wholly outside the window: nothing changes.
    fixture->update(p, {9.0}, 5);
    QCOMPARE(yOf(plot.curve(p)), (QVector<double>{0, 0, 3, 4, 0, 0}));
}

void TestAnalogPlot::viewSettingsRoundTrip()
{
    TarnAnalogPlotWidget plot;
    QSignalSpy saved(&plot, &TarnAnalogPlotWidget::savePropertiesSignal);
    QSignalSpy scaling(&plot, QOverload<bool>::of(&TarnAnalogPlotWidget::autoScaleY));
    const QString text = QStringLiteral("minX:2.0,maxX:8.0,minY:0.0,maxY:50.0,autoscaleY:0");
    plot.loadWidgetProperties(text + QStringLiteral(",unknown:3,broken"));
    QCOMPARE(plot.minimumX(), 2.0);
    QCOMPARE(plot.maximumX(), 8.0);
    QCOMPARE(plot.minimumY(), 0.0);
    QCOMPARE(plot.maximumY(), 50.0);
    QVERIFY(!plot.autoScaleY());
    QVERIFY(!saved.isEmpty());
    QCOMPARE(saved.last().at(0).toString(), text);
    QVERIFY(!scaling.isEmpty());
    QCOMPARE(scaling.last().at(0).toBool(), false);

    // What one plot saved gives another the same view.
    TarnAnalogPlotWidget other;
    QSignalSpy otherSaved(&other, &TarnAnalogPlotWidget::savePropertiesSignal);
    other.loadWidgetProperties(saved.last().at(0).toString());
    QCOMPARE(otherSaved.last().at(0).toString(), text);

    // A range finer than a tenth comes back as it was, not as one of no width.
    TarnAnalogPlotWidget fine;
    QSignalSpy fineSaved(&fine, &TarnAnalogPlotWidget::savePropertiesSignal);
    fine.loadWidgetProperties(QStringLiteral("minX:0.25,maxX:0.75,minY:0.002,maxY:0.008,autoscaleY:0"));
    QVERIFY(!fineSaved.isEmpty());
    TarnAnalogPlotWidget next;
    next.loadWidgetProperties(fineSaved.last().at(0).toString());
    QCOMPARE(next.minimumX(), 0.25);
    QCOMPARE(next.maximumX(), 0.75);
    QCOMPARE(next.minimumY(), 0.002);
    QCOMPARE(next.maximumY(), 0.008);

    // Automatic scaling comes last, so a saved range followed by autoscaleY:1 ends scaling.
    plot.loadWidgetProperties(QStringLiteral("minY:10.0,maxY:20.0,autoscaleY:1"));
    QVERIFY(plot.autoScaleY());
    QVERIFY(saved.last().at(0).toString().endsWith(QLatin1String("autoscaleY:1")));

    // A limit that is no number leaves the view as it is.
    plot.loadWidgetProperties(QStringLiteral("minX:nan,maxX:inf,minY:-inf,maxY:nan,autoscaleY:0"));
    plot.replot();
    QCOMPARE(plot.minimumX(), 2.0);
    QCOMPARE(plot.maximumX(), 8.0);
    QCOMPARE(plot.minimumY(), 10.0);
    QCOMPARE(plot.maximumY(), 20.0);

    // Nor does a value typed by hand that is no number: it is not read as 0.
    plot.setAutoScaleY(true);
    plot.loadWidgetProperties(QStringLiteral("minX:,maxX:wide,minY:low,maxY:2O,autoscaleY:x"));
    plot.replot();
    QCOMPARE(plot.minimumX(), 2.0);
    QCOMPARE(plot.maximumX(), 8.0);
    QCOMPARE(plot.minimumY(), 10.0);
    QCOMPARE(plot.maximumY(), 20.0);
    QVERIFY(plot.autoScaleY());
}

void TestAnalogPlot::viewSettingsAgainstTheViewInForce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("view"); // x from left to right, y from top to bottom
    // A fresh plot shows x 1 to 10 and y 0 to 100.
    QTest::newRow("lower limit at the upper one in force")
        << "minX:10.0,maxX:50.0,minY:100.0,maxY:200.0,autoscaleY:0" << QRectF(10, 100, 40, 100);
    QTest::newRow("upper limit at the lower one in force")
        << "maxX:1.0,minX:-5.0,maxY:0.0,minY:-20.0,autoscaleY:0" << QRectF(-5, -20, 6, 20);
    // Typed by hand: an axis of no width, or wider than a number holds, is not taken.
    QTest::newRow("no width") << "minX:5.0,maxX:5.0,minY:7,maxY:7,autoscaleY:0" << QRectF(1, 0, 9, 100);
    QTest::newRow("beyond a number") << "minX:-1e308,maxX:1e308,minY:-1e308,maxY:1e308,autoscaleY:0"
                                     << QRectF(1, 0, 9, 100);
}

void TestAnalogPlot::viewSettingsAgainstTheViewInForce()
{
    QFETCH(QString, text);
    QFETCH(QRectF, view);
    TarnAnalogPlotWidget plot;
    plot.loadWidgetProperties(text);
    QCOMPARE(plot.minimumX(), view.left());
    QCOMPARE(plot.maximumX(), view.right());
    QCOMPARE(plot.minimumY(), view.top());
    QCOMPARE(plot.maximumY(), view.bottom());
}

void TestAnalogPlot::limitWithinToleranceSavesNothing()
{
    TarnAnalogPlotWidget plot;
    plot.setMinMaxY(0.0, 100.0);
    QSignalSpy saved(&plot, &TarnAnalogPlotWidget::savePropertiesSignal);
    plot.setMaximumY(100.0000005);
    plot.setMinimumX(plot.minimumX() + 1e-7);
    QCOMPARE(saved.count(), 0);
    plot.setMaximumY(80.0);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(plot.maximumY(), 80.0);
}

void TestAnalogPlot::limitsThatLeaveNoAxis_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<double>("value");
    // The view before: x and y from their lowest to their highest value.
    QTest::addColumn<QRectF>("view");
    const QRectF wide(-1e308, -1e308, 1e308, 1e308);
    QTest::newRow("maximumY largest double") << "setMaximumY" << std::numeric_limits<double>::max() << wide;
    QTest::newRow("maximumX 1e308") << "setMaximumX" << 1e308 << wide;
}

// A limit set by a property or a connected signal that would leave an axis wider than a
// double holds is not taken: the axis is not shown or saved as 0 to 0. A form's limits, set
// maximum first, still give the range it names.
void TestAnalogPlot::limitsThatLeaveNoAxis()
{
    QFETCH(QString, setter);
    QFETCH(double, value);
    QFETCH(QRectF, view);
    TarnAnalogPlotWidget plot;
    plot.resize(300, 200);
    plot.setAutoScaleY(false);
    plot.setMinMaxX(view.left(), view.right());
    plot.setMinMaxY(view.top(), view.bottom());
    QSignalSpy saved(&plot, &TarnAnalogPlotWidget::savePropertiesSignal);
    QVERIFY(QMetaObject::invokeMethod(&plot, setter.toLatin1().constData(), Q_ARG(double, value)));
    plot.grab();
    QCOMPARE(plot.minimumX(), view.left());
    QCOMPARE(plot.maximumX(), view.right());
    QCOMPARE(plot.minimumY(), view.top());
    QCOMPARE(plot.maximumY(), view.bottom());
    QVERIFY(saved.isEmpty());

    TarnAnalogPlotWidget form;
    form.setAutoScaleY(false);
    form.setMaximumY(0.0);
    form.setMinimumY(-10.0);
    QCOMPARE(form.minimumY(), -10.0);
    QCOMPARE(form.maximumY(), 0.0);
}

void TestAnalogPlot::limitsSetOneByOneThroughNoWidth_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<double>("firstValue");
    QTest::addColumn<QString>("second");
    QTest::addColumn<double>("secondValue");
    QTest::addColumn<QString>("between"); // the view saved after the first limit
    QTest::addColumn<QRectF>("view");     // x from left to right, y from top to bottom
    // A fresh plot shows x 1 to 10; y is set to 0 to 100 by hand.
    QTest::newRow("maximumX at the minimum, then minimumX")
        << "setMaximumX" << 1.0 << "setMinimumX" << -5.0 << "minX:1.0,maxX:1.0" << QRectF(-5, 0, 6, 100);
    QTest::newRow("minimumX at the maximum, then maximumX")
        << "setMinimumX" << 10.0 << "setMaximumX" << 20.0 << "minX:10.0,maxX:10.0" << QRectF(10, 0, 10, 100);
    QTest::newRow("minimumY at the maximum, then maximumY")
        << "setMinimumY" << 100.0 << "setMaximumY" << 200.0 << "minY:100.0,maxY:100.0" << QRectF(1, 100, 9, 100);
}

// A form's limits arrive one by one; the first may meet the other limit in force, an axis of no
// width for a moment. That axis keeps the limits it was given, shown and saved, and the second
// limit is paired with them, not with an axis read back as 0 to 0.
void TestAnalogPlot::limitsSetOneByOneThroughNoWidth()
{
    QFETCH(QString, first);
    QFETCH(double, firstValue);
    QFETCH(QString, second);
    QFETCH(double, secondValue);
    QFETCH(QString, between);
    QFETCH(QRectF, view);
    TarnAnalogPlotWidget plot;
    plot.resize(300, 200);
    plot.setMinMaxY(0.0, 100.0);
    QSignalSpy saved(&plot, &TarnAnalogPlotWidget::savePropertiesSignal);
    QVERIFY(QMetaObject::invokeMethod(&plot, first.toLatin1().constData(), Q_ARG(double, firstValue)));
    plot.grab();
    QCOMPARE(saved.count(), 1);
    QVERIFY2(saved.last().at(0).toString().contains(between), qPrintable(saved.last().at(0).toString()));
    QVERIFY(QMetaObject::invokeMethod(&plot, second.toLatin1().constData(), Q_ARG(double, secondValue)));
    plot.grab();
    QCOMPARE(plot.minimumX(), view.left());
    QCOMPARE(plot.maximumX(), view.right());
    QCOMPARE(plot.minimumY(), view.top());
    QCOMPARE(plot.maximumY(), view.bottom());
}

void TestAnalogPlot::dragOnAxes()
{
    TarnAnalogPlotWidget plot;
    plot.resize(500, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QVariantList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(double(i * 10));
    const QString p = publishProfile(ten);
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    plot.setMinMaxX(0.5, 10.5);
    plot.setMinMaxY(0.0, 100.0);
    plot.replot();
    QApplication::processEvents();

    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, plot.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&plot, &e);
    };
    QSignalSpy saved(&plot, &TarnAnalogPlotWidget::savePropertiesSignal);

    // Right button on the x axis zooms around the pressed element.
    const QRect x = plot.axisWidget(QwtPlot::xBottom)->geometry();
    const QPoint press(x.left() + x.width() * 45 / 100, x.center().y());
    send(QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    const int startPercent = plot.xDragState().startPercent;
    QVERIFY(startPercent >= 0);
    send(QEvent::MouseMove, press - QPoint(x.width() / 5, 0), Qt::NoButton, Qt::RightButton);
    const int delta = plot.xDragState().lastDelta;
    QVERIFY(delta < 0);
    const TarnPlotMath::Limits zoomed = TarnPlotMath::xZoom(0.5, 10.5, startPercent, delta, 10);
    QCOMPARE(plot.minimumX(), zoomed.min);
    QCOMPARE(plot.maximumX(), zoomed.max);
    QVERIFY(plot.maximumX() - plot.minimumX() < 10.0);
    QVERIFY(!saved.isEmpty());
    // The same offset again calls nothing.
    const int before = saved.count();
    send(QEvent::MouseMove, press - QPoint(x.width() / 5, 0), Qt::NoButton, Qt::RightButton);
    QCOMPARE(saved.count(), before);
    send(QEvent::MouseButtonRelease, press, Qt::RightButton, Qt::NoButton);

    // Left button on the y axis moves the range; dragging up lowers it.
    const QRect y = plot.axisWidget(QwtPlot::yLeft)->geometry();
    const QPoint yPress(y.center().x(), y.center().y());
    send(QEvent::MouseButtonPress, yPress, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(plot.yDragState().startPercent >= 0);
    send(QEvent::MouseMove, yPress - QPoint(0, y.height() / 10), Qt::NoButton, Qt::LeftButton);
    const TarnPlotMath::Limits moved = TarnPlotMath::yMove(0.0, 100.0, plot.yDragState().lastDelta);
    QCOMPARE(plot.minimumY(), moved.min);
    QCOMPARE(plot.maximumY(), moved.max);
    QVERIFY(plot.minimumY() < 0.0);
    QVERIFY(!plot.autoScaleY());

    // A press outside every axis records nothing; later moves change nothing.
    const QPoint inside = plot.canvas()->geometry().center();
    send(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(plot.xDragState().startPercent, -1);
    QCOMPARE(plot.yDragState().startPercent, -1);
    const double yMin = plot.minimumY();
    send(QEvent::MouseMove, yPress, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(plot.minimumY(), yMin);
}

void TestAnalogPlot::xDragOverValuesOfAnotherDeclaredShape_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("declared as one column") << 1 << 10;
    QTest::newRow("no shape declared") << 0 << 0;
    QTest::newRow("two rows of five") << 5 << 2;
    QTest::newRow("more columns than values") << 40 << 1;
}

// The curve is drawn over the values the publication holds, whatever shape its description
// declares: zooming and moving the element axis work over those values, as for a profile
// declared with one column per value.
void TestAnalogPlot::xDragOverValuesOfAnotherDeclaredShape()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    TarnAnalogPlotWidget plot;
    plot.resize(500, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QVariantList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(double(i * 10));
    const QString p = QStringLiteral("wpub.Profile%1").arg(++publications);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("profile"), columns, rows, QVariant::Double), ten);
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    plot.setMinMaxX(0.5, 10.5);
    plot.replot();
    QApplication::processEvents();

    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, plot.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&plot, &e);
    };
    const QRect x = plot.axisWidget(QwtPlot::xBottom)->geometry();
    const QPoint press(x.left() + x.width() * 45 / 100, x.center().y());
    send(QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    const int startPercent = plot.xDragState().startPercent;
    QVERIFY(startPercent >= 0);
    // Narrowed, then widened as far as the drag goes.
    for (int step : {-x.width() / 5, x.width() / 2}) {
        send(QEvent::MouseMove, press + QPoint(step, 0), Qt::NoButton, Qt::RightButton);
        const TarnPlotMath::Limits zoomed =
            TarnPlotMath::xZoom(0.5, 10.5, startPercent, plot.xDragState().lastDelta, 10);
        QCOMPARE(plot.minimumX(), zoomed.min);
        QCOMPARE(plot.maximumX(), zoomed.max);
    }
    QCOMPARE(plot.maximumX(), 10.5);
    send(QEvent::MouseButtonRelease, press, Qt::RightButton, Qt::NoButton);

    // A narrowed range moves along all the values, and no further.
    plot.setMinMaxX(2.5, 6.5);
    plot.replot();
    QApplication::processEvents();
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, press - QPoint(x.width() * 2 / 5, 0), Qt::NoButton, Qt::LeftButton);
    const TarnPlotMath::Limits moved = TarnPlotMath::xMove(2.5, 6.5, plot.xDragState().lastDelta, 10);
    QCOMPARE(plot.minimumX(), moved.min);
    QCOMPARE(plot.maximumX(), 10.5);
    send(QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
}

void TestAnalogPlot::dragThroughTheAxisWidgets_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("drag"); // in tenths of the axis widget's size
    QTest::newRow("y axis, left button up") << int(QwtPlot::yLeft) << int(Qt::LeftButton) << QPoint(0, -1);
    QTest::newRow("y axis, right button down") << int(QwtPlot::yLeft) << int(Qt::RightButton) << QPoint(0, 2);
    QTest::newRow("x axis, right button left") << int(QwtPlot::xBottom) << int(Qt::RightButton) << QPoint(-2, 0);
    QTest::newRow("x axis, left button right") << int(QwtPlot::xBottom) << int(Qt::LeftButton) << QPoint(1, 0);
}

// As the operator drags: the press and the moves land on the axis widget inside a window,
// which leaves them to the plot; the plot scales the axis as a drag sent to it directly would.
void TestAnalogPlot::dragThroughTheAxisWidgets()
{
    QFETCH(int, axis);
    QFETCH(int, button);
    QFETCH(QPoint, drag);
    QWidget window;
    window.resize(520, 420);
    auto* plot = new TarnAnalogPlotWidget(&window);
    plot->setGeometry(10, 10, 500, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVariantList values;
    for (int i = 0; i < 20; ++i)
        values.append(double(i));
    const QString p = publishProfile(values);
    plot->setNames(p);
    fixture->bind(plot, plot, p);
    plot->setMinMaxX(4.5, 14.5);
    plot->setMinMaxY(0.0, 100.0);
    plot->replot();
    QApplication::processEvents();

    QWidget* axisWidget = plot->axisWidget(axis);
    const QPoint at = axisWidget->mapTo(&window, axisWidget->rect().center());
    const QPoint to = at + QPoint(drag.x() * axisWidget->width() / 10, drag.y() * axisWidget->height() / 10);
    QWindow* handle = window.windowHandle();
    QTest::mousePress(handle, Qt::MouseButton(button), {}, at);
    QTest::mouseMove(handle, to);
    QTest::mouseRelease(handle, Qt::MouseButton(button), {}, to);

    const auto& state = axis == QwtPlot::xBottom ? plot->xDragState() : plot->yDragState();
    QVERIFY(state.startPercent >= 0);
    QVERIFY(state.lastDelta != 0);
    TarnPlotMath::Limits expected;
    if (axis == QwtPlot::xBottom)
        expected = button == Qt::RightButton
                       ? TarnPlotMath::xZoom(4.5, 14.5, state.startPercent, state.lastDelta, 20)
                       : TarnPlotMath::xMove(4.5, 14.5, state.lastDelta, 20);
    else
        expected = button == Qt::RightButton ? TarnPlotMath::yZoom(0.0, 100.0, {0.0, 100.0}, state.lastDelta)
                                             : TarnPlotMath::yMove(0.0, 100.0, state.lastDelta);
    const double min = axis == QwtPlot::xBottom ? plot->minimumX() : plot->minimumY();
    const double max = axis == QwtPlot::xBottom ? plot->maximumX() : plot->maximumY();
    QCOMPARE(min, expected.min);
    QCOMPARE(max, expected.max);
    QVERIFY(min != (axis == QwtPlot::xBottom ? 4.5 : 0.0));
}

void TestAnalogPlot::xZoomLeftOfTheElements()
{
    // The x limits are properties an installer may set to anything; a zoom pressed where no
    // element lies must not turn the axis round.
    TarnAnalogPlotWidget plot;
    plot.resize(500, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QString p = publishProfile(QVariantList{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    plot.setMinMaxX(-20.5, -10.5);
    plot.replot();
    QApplication::processEvents();

    const QRect x = plot.axisWidget(QwtPlot::xBottom)->geometry();
    const QPoint press(x.left() + x.width() / 2, x.center().y());
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, plot.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&plot, &e);
    };
    send(QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    QVERIFY(plot.xDragState().startPercent >= 0);
    for (int step : {x.width() / 5, -x.width() / 5}) {
        send(QEvent::MouseMove, press + QPoint(step, 0), Qt::NoButton, Qt::RightButton);
        QVERIFY(plot.xDragState().lastDelta != 0);
        QVERIFY2(plot.minimumX() < plot.maximumX(),
                 qPrintable(QStringLiteral("%1 .. %2").arg(plot.minimumX()).arg(plot.maximumX())));
        QVERIFY(plot.minimumX() >= 0.5 && plot.maximumX() <= 10.5);
    }
    send(QEvent::MouseButtonRelease, press, Qt::RightButton, Qt::NoButton);
}

// A profile far from zero (1e17, where doubles lie 16 apart), scaled automatically: the operator
// zooms the y axis in as far as the drag goes. The narrowest span of 1 cannot be told apart
// there; the axis keeps the narrowest range it could show instead of a range of no width,
// which the plot showed as 0 to 0 with the profile gone, for this drag and the next.
void TestAnalogPlot::yZoomFarFromZeroKeepsTheProfileInView()
{
    TarnAnalogPlotWidget plot;
    plot.resize(500, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QString p = publishProfile(QVariantList{1e17, 1e17 + 512, 1e17 + 1024, 1e17 + 256});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    plot.replot();
    QApplication::processEvents();
    QVERIFY(plot.minimumY() >= 1e17 - 4096 && plot.maximumY() <= 1e17 + 8192);
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, plot.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&plot, &e);
    };
    const QRect y = plot.axisWidget(QwtPlot::yLeft)->geometry();
    const QPoint press(y.center().x(), y.top() + 2);
    send(QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    QVERIFY(plot.yDragState().startPercent >= 0);
    for (int k = 1; k < 10; ++k) {
        send(QEvent::MouseMove, press + QPoint(0, y.height() * k / 10), Qt::NoButton, Qt::RightButton);
        const QString shown =
            QStringLiteral("%1 .. %2").arg(plot.minimumY(), 0, 'f', 1).arg(plot.maximumY(), 0, 'f', 1);
        QVERIFY2(plot.minimumY() >= 1e17 && plot.maximumY() <= 1e17 + 1024 && plot.minimumY() < plot.maximumY(),
                 qPrintable(shown));
    }
    send(QEvent::MouseButtonRelease, press, Qt::RightButton, Qt::NoButton);
    QVERIFY(plot.maximumY() - plot.minimumY() < 1024);
}

void TestAnalogPlot::helpKey_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("asksForHelp");
    QTest::newRow("F1") << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+F1") << int(Qt::ShiftModifier) << false;
}

void TestAnalogPlot::helpKey()
{
    QFETCH(int, modifiers);
    QFETCH(bool, asksForHelp);
    TarnAnalogPlotWidget plot;
    plot.setHyperLink(QStringLiteral("plot.htm"));
    QSignalSpy help(&plot, &TarnAnalogPlotWidget::setHelpHyperLinkSignal);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(&plot, &press);
    QCOMPARE(help.count(), asksForHelp ? 1 : 0);
    if (asksForHelp)
        QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("plot.htm"));
}

void TestAnalogPlot::publisherDownKeepsCurves()
{
    TarnAnalogPlotWidget plot;
    const QString p = publishProfile({1.0, 2.0, 3.0});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    const QColor normal = plot.canvasBackground().color();
    QVERIFY(normal != QColor(Qt::red));
    fixture->withdraw(p);
    QCOMPARE(plot.canvasBackground().color(), QColor(Qt::red));
    QVERIFY(plot.toolTip().contains(QStringLiteral("*** publisher <") + p + QStringLiteral("> down ***")));
    QCOMPARE(yOf(plot.curve(p)), (QVector<double>{1, 2, 3}));
}

void TestAnalogPlot::statusFollowsEveryCurve_data()
{
    // Steps, in order: "-a" / "+a" takes the first name's publication away / publishes it
    // again, "-b" / "+b" the second's; then the publication the plot is to name as down, none
    // when it is to show itself served.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("down");
    QTest::newRow("second back while the first is away") << QStringList{"-a", "-b", "+b"} << "a";
    QTest::newRow("first back while the second is away") << QStringList{"-a", "-b", "+a"} << "b";
    QTest::newRow("second away while the first is held") << QStringList{"-b"} << "b";
    QTest::newRow("both away") << QStringList{"-b", "-a"} << "a";
    QTest::newRow("both back, second first") << QStringList{"-a", "-b", "+b", "+a"} << "";
    QTest::newRow("both back, first first") << QStringList{"-b", "-a", "+a", "+b"} << "";
}

// The plot is shown served only while every curve's publication is: one coming back does not
// make the curve of another that is away look current, and the text names one that is away.
void TestAnalogPlot::statusFollowsEveryCurve()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, down);
    TarnAnalogPlotWidget plot;
    const QString a = publishProfile({1.0, 2.0, 3.0});
    const QString b = publishProfile({4.0, 5.0});
    plot.setNames(a + QLatin1Char(';') + b);
    fixture->bind(&plot, &plot, a, 0);
    fixture->bind(&plot, &plot, b, 1);
    const QColor normal = plot.canvasBackground().color();
    QVERIFY(normal != QColor(Qt::red));
    for (const QString& step : steps) {
        const QString name = step.mid(1) == QLatin1String("a") ? a : b;
        if (step.startsWith(QLatin1Char('-'))) {
            fixture->withdraw(name);
        }
        else {
            fixture->publish(name, tarl::UserDataProperty(QStringLiteral("profile"), 2, 1, QVariant::Double),
                             {8.0, 9.0});
            QTRY_COMPARE_WITH_TIMEOUT(yOf(plot.curve(name)), (QVector<double>{8, 9}), 30000);
        }
    }
    fixture->settle();
    if (down.isEmpty()) {
        QCOMPARE(plot.canvasBackground().color(), normal);
        QVERIFY2(!plot.toolTip().contains(QLatin1String("down")), qPrintable(plot.toolTip()));
        return;
    }
    QCOMPARE(plot.canvasBackground().color(), QColor(Qt::red));
    const QString away = down == QLatin1String("a") ? a : b;
    QCOMPARE(plot.toolTip(), QStringLiteral("*** publisher <%1> down ***").arg(away));
}

// One publication bound at two positions: the curve stays while a position still shows it, and
// later values are drawn, when the other position is bound elsewhere.
void TestAnalogPlot::secondBindingOfAPublicationUnbound()
{
    TarnAnalogPlotWidget plot;
    const QString p = publishProfile({1.0, 2.0, 3.0});
    const QString q = publishProfile({7.0, 8.0});
    plot.setNames(p + QLatin1Char(';') + p);
    fixture->bind(&plot, &plot, p, 0);
    fixture->bind(&plot, &plot, p, 1);
    QVERIFY(plot.curve(p));
    plot.setTarnSubscription(nullptr, 1);
    QVERIFY(plot.curve(p));
    fixture->update(p, {4.0}, 1);
    QVERIFY(plot.curve(p));
    QCOMPARE(yOf(plot.curve(p)), (QVector<double>{1, 4, 3}));
    // Bound elsewhere, the position draws its new publication; the first still has its curve.
    plot.setNames(p + QLatin1Char(';') + q);
    fixture->bind(&plot, &plot, q, 1);
    QVERIFY(plot.curve(p));
    QCOMPARE(yOf(plot.curve(q)), (QVector<double>{7, 8}));
    // The last position showing it unbound: the curve goes.
    plot.setTarnSubscription(nullptr, 0);
    QVERIFY(!plot.curve(p));
}

void TestAnalogPlot::nonFiniteValuesAreNotDrawn()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TarnAnalogPlotWidget plot;
    const QString p = publishProfile({1.0, 2.0, nan, 3.0, -inf, 1.0});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    const TarnAnalogPlotWidget::Node* node = plot.curve(p);
    auto drawn = [node] {
        QList<QPointF> points;
        for (size_t i = 0; i < node->dataSize(); ++i)
            points << node->sample(i);
        return points;
    };
    // The line runs from the point before each to the point after it.
    QCOMPARE(drawn(), (QList<QPointF>{{1, 1}, {2, 2}, {4, 3}, {6, 1}}));
    QCOMPARE(node->boundingRect(), QRectF(1.0, 1.0, 5.0, 2.0));
    fixture->update(p, {5.0}, 4);
    QCOMPARE(drawn(), (QList<QPointF>{{1, 1}, {2, 2}, {4, 3}, {5, 5}, {6, 1}}));
    fixture->update(p, {4.0}, 2);
    QCOMPARE(drawn(), (QList<QPointF>{{1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 5}, {6, 1}}));
}

void TestAnalogPlot::oneValueIsShown()
{
    TarnAnalogPlotWidget plot;
    plot.resize(300, 200);
    const QString p = publishProfile({5.0});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    const TarnAnalogPlotWidget::Node* node = plot.curve(p);
    QCOMPARE(node->dataSize(), size_t(1));
    // An axis of some width around x = 1, and a mark where a line of one point draws nothing.
    QVERIFY(plot.minimumX() < 1.0 && plot.maximumX() > 1.0);
    QVERIFY(node->symbol());
    QCOMPARE(node->symbol()->brush().color(), plot.color());
    // It is drawn: the canvas holds the curve's colour.
    plot.replot();
    const QImage canvas = plot.canvas()->grab().toImage();
    bool coloured = false;
    for (int y = 0; y < canvas.height() && !coloured; ++y)
        for (int x = 0; x < canvas.width() && !coloured; ++x)
            coloured = canvas.pixelColor(x, y) == plot.color();
    QVERIFY(coloured);
    // A second value makes it a line again.
    fixture->update(p, {6.0}, 1);
    QCOMPARE(node->dataSize(), size_t(2));
    QVERIFY(!node->symbol());
}

// A publisher loaded again with no elements: the curve holds no point, and the x axis keeps
// a width and runs forwards, on show and in the view saved.
void TestAnalogPlot::publicationBackWithNoValues()
{
    TarnAnalogPlotWidget plot;
    plot.setObjectName(QStringLiteral("plot"));
    const QString p = publishProfile({1.0, 2.0, 3.0});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    QSignalSpy saved(&plot, &TarnAnalogPlotWidget::savePropertiesSignal);
    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("profile"), 0, 1, QVariant::Double), {});
    fixture->update(p, {});
    QTRY_VERIFY_WITH_TIMEOUT(plot.curve(p) && plot.curve(p)->dataSize() == 0, 30000);
    QVERIFY2(plot.minimumX() < plot.maximumX(),
             qPrintable(QStringLiteral("%1 .. %2").arg(plot.minimumX()).arg(plot.maximumX())));
    QVERIFY(!saved.isEmpty());
    const QString view = saved.last().at(0).toString();
    TarnAnalogPlotWidget restored;
    restored.loadWidgetProperties(view);
    QVERIFY2(restored.minimumX() < restored.maximumX(), qPrintable(view));
    plot.grab();
    // Values again: the curve and its axis are the publication's.
    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("profile"), 4, 1, QVariant::Double),
                     {4.0, 5.0, 6.0, 7.0});
    QTRY_COMPARE_WITH_TIMEOUT(yOf(plot.curve(p)), (QVector<double>{4, 5, 6, 7}), 30000);
    QCOMPARE(plot.minimumX(), 1.0);
    QCOMPARE(plot.maximumX(), 4.0);
}

// A text that reads as no number is no point at 0: the line runs on past it, as past NaN.
void TestAnalogPlot::valuesThatAreNoNumberAreNotDrawn()
{
    TarnAnalogPlotWidget plot;
    const QString p = QStringLiteral("wpub.Texts");
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("texts"), 4, 1, QVariant::String),
                     {QStringLiteral("1"), QStringLiteral("abc"), QStringLiteral("3"), QString()});
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    const TarnAnalogPlotWidget::Node* node = plot.curve(p);
    QList<QPointF> drawn;
    for (size_t i = 0; i < node->dataSize(); ++i)
        drawn << node->sample(i);
    QCOMPARE(drawn, (QList<QPointF>{{1, 1}, {3, 3}}));
    QCOMPARE(node->boundingRect(), QRectF(1.0, 1.0, 3.0, 2.0));
}

void TestAnalogPlot::elementsNeverWrittenAreNotDrawn_data()
{
    QTest::addColumn<QVariantList>("initial");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QList<QPointF>>("drawn");
    QTest::newRow("first element never written")
        << QVariantList{} << 1 << QVariantList{2.0, 3.0, 4.0} << QList<QPointF>{{2, 2}, {3, 3}, {4, 4}};
    QTest::newRow("empty value written")
        << QVariantList{1.0, 2.0, 3.0, 4.0} << 2 << QVariantList{QVariant(QVariant::Double)}
        << QList<QPointF>{{1, 1}, {2, 2}, {4, 4}};
    QTest::newRow("written past the end")
        << QVariantList{1.0, 2.0} << 4 << QVariantList{9.0} << QList<QPointF>{{1, 1}, {2, 2}, {5, 9}};
}

// An element that holds no value (never written by its publisher, or written empty, as a NULL
// stored comes back) is no point at 0: the line runs past it, and a plot that joins later
// draws the publication as the one that watched it being written.
void TestAnalogPlot::elementsNeverWrittenAreNotDrawn()
{
    QFETCH(QVariantList, initial);
    QFETCH(int, index);
    QFETCH(QVariantList, written);
    QFETCH(QList<QPointF>, drawn);
    const QString p = fixture->publishFresh(QStringLiteral("Unwritten"), 4, 1, QVariant::Double, initial);
    TarnAnalogPlotWidget watching;
    watching.setNames(p);
    fixture->bind(&watching, &watching, p);
    fixture->update(p, written, index);
    TarnAnalogPlotWidget joining;
    joining.setNames(p);
    fixture->bind(&joining, &joining, p);
    double lo = drawn.first().y();
    double hi = lo;
    for (const QPointF& point : drawn) {
        lo = qMin(lo, point.y());
        hi = qMax(hi, point.y());
    }
    for (const TarnAnalogPlotWidget* plot : {&watching, &joining}) {
        const TarnAnalogPlotWidget::Node* node = plot->curve(p);
        QVERIFY(node);
        QCOMPARE(drawnOf(node), drawn);
        QCOMPARE(node->boundingRect().top(), lo);
        QCOMPARE(node->boundingRect().bottom(), hi);
    }
}

void TestAnalogPlot::spreadBeyondADouble_data()
{
    QTest::addColumn<QVariantList>("values");
    const double top = std::numeric_limits<double>::max();
    QTest::newRow("largest and lowest") << QVariantList{top, -top, 0.0};
    QTest::newRow("largest and zero") << QVariantList{top, 0.0, 0.0};
    QTest::newRow("halves") << QVariantList{top / 2, -top / 2, 0.0};
    QTest::newRow("lowest and its half") << QVariantList{-top, -top / 2, 0.0};
    QTest::newRow("far apart") << QVariantList{1e300, -1e300, 0.0};
    // Half of the smallest double is 0: the scale engine's margin around one level vanishes.
    const double least = std::numeric_limits<double>::denorm_min();
    QTest::newRow("smallest, all equal") << QVariantList{least, least, least};
    QTest::newRow("lowest smallest, all equal") << QVariantList{-least, -least, -least};
}

// A profile spread near what a double holds still gets a y axis of some width, with zero on
// it and the line drawn across it; values beyond its ends run off the canvas.
void TestAnalogPlot::spreadBeyondADouble()
{
    QFETCH(QVariantList, values);
    TarnAnalogPlotWidget plot;
    plot.resize(300, 200);
    const QString p = publishProfile(values);
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    plot.replot();
    QVERIFY2(std::isfinite(plot.minimumY()) && std::isfinite(plot.maximumY()) && plot.maximumY() > plot.minimumY(),
             qPrintable(QStringLiteral("%1 .. %2").arg(plot.minimumY()).arg(plot.maximumY())));
    QVERIFY(plot.minimumY() <= 0.0 && plot.maximumY() >= 0.0);
    for (const QVariant& v : values) {
        // Each value lies on the axis or beyond the end on its own side.
        const double y = v.toDouble();
        QVERIFY(y >= plot.minimumY() || y < 0.0);
        QVERIFY(y <= plot.maximumY() || y > 0.0);
    }
    const QImage canvas = plot.canvas()->grab().toImage();
    bool coloured = false;
    for (int y = 0; y < canvas.height() && !coloured; ++y)
        for (int x = 0; x < canvas.width() && !coloured; ++x)
            coloured = canvas.pixelColor(x, y) == plot.color();
    QVERIFY(coloured);
}

void TestAnalogPlot::curveWithoutNumbersLeavesTheScale_data()
{
    QTest::addColumn<QVariantList>("values");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN") << QVariantList{nan, nan, nan};
    QTest::newRow("infinities") << QVariantList{inf, -inf, inf};
    QTest::newRow("empty values") << QVariantList{QVariant(), QVariant(), QVariant()};
    QTest::newRow("texts") << QVariantList{QStringLiteral("x"), QStringLiteral("1e400"), QString()};
}

// A curve whose values are no numbers any more draws nothing, and the range of the numbers it
// held before no longer decides the y axis: the other curve is scaled to its own values.
void TestAnalogPlot::curveWithoutNumbersLeavesTheScale()
{
    QFETCH(QVariantList, values);
    TarnAnalogPlotWidget plot;
    plot.resize(300, 200);
    const QString p = publishProfile({1e6, -1e6, 0.0});
    const QString q = publishProfile({1.0, 2.0, 3.0});
    plot.setNames(p + QLatin1Char(';') + q);
    fixture->bind(&plot, &plot, p, 0);
    fixture->bind(&plot, &plot, q, 1);
    plot.replot();
    QVERIFY(plot.minimumY() <= -1e6 && plot.maximumY() >= 1e6);
    fixture->update(p, values, 0);
    QCOMPARE(plot.curve(p)->dataSize(), size_t(0));
    QVERIFY(plot.curve(p)->boundingRect().height() < 0);
    plot.replot();
    QVERIFY2(plot.minimumY() >= -10 && plot.maximumY() <= 10,
             qPrintable(QStringLiteral("%1 .. %2").arg(plot.minimumY()).arg(plot.maximumY())));
    QVERIFY(plot.minimumY() <= 1.0 && plot.maximumY() >= 3.0);
    // Numbers again: the curve takes part again.
    fixture->update(p, {50.0}, 1);
    QCOMPARE(plot.curve(p)->boundingRect(), QRectF(1.0, 50.0, 2.0, 0.0));
    plot.replot();
    QVERIFY(plot.maximumY() >= 50.0);
}

void TestAnalogPlot::namesInTheLegendAreText_data()
{
    QTest::addColumn<QString>("tag");
    QTest::newRow("image") << QStringLiteral("<img src=\"%1\">");
    QTest::newRow("image among text") << QStringLiteral("<b>x</b><img src='%1'/>");
}

// A publication name is chosen by another plug-in or a peer: the legend shows it as the text it
// is, and never loads a file that a tag in it names.
void TestAnalogPlot::namesInTheLegendAreText()
{
    QFETCH(QString, tag);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QColor marker(12, 200, 34);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(marker);
    const QString file = dir.filePath(QStringLiteral("marker.png"));
    QVERIFY(picture.save(file));
    const QString p = QStringLiteral("wpub.Tagged%1").arg(++publications) + tag.arg(file);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("profile"), 3, 1, QVariant::Double), {1.0, 2.0, 3.0});
    TarnAnalogPlotWidget plot;
    plot.resize(500, 300);
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    QVERIFY(plot.curve(p));
    QCOMPARE(plot.curve(p)->title().text(), p);
    const QImage shown = plot.grab().toImage();
    int markerPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) == marker)
                ++markerPixels;
    QCOMPARE(markerPixels, 0);
}


void TestAnalogPlot::pressWhileUnboundDragsNothing_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("button");
    QTest::newRow("x axis, move") << int(QwtPlot::xBottom) << int(Qt::LeftButton);
    QTest::newRow("x axis, zoom") << int(QwtPlot::xBottom) << int(Qt::RightButton);
    QTest::newRow("y axis, move") << int(QwtPlot::yLeft) << int(Qt::LeftButton);
    QTest::newRow("y axis, zoom") << int(QwtPlot::yLeft) << int(Qt::RightButton);
}

// An axis dragged while the plot was bound, the view then set anew (a form's limits, view
// settings), and the publication unbound: a later press records nothing, and the drag it starts
// moves nothing. Carried on from the old press, it put back the limits of that press, shifted.
void TestAnalogPlot::pressWhileUnboundDragsNothing()
{
    QFETCH(int, axis);
    QFETCH(int, button);
    const Qt::MouseButton b = Qt::MouseButton(button);
    TarnAnalogPlotWidget plot;
    plot.resize(500, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QVariantList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(double(i * 10));
    const QString p = publishProfile(ten);
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    plot.setMinMaxX(2.5, 8.5);
    plot.setMinMaxY(0.0, 100.0);
    plot.replot();
    QApplication::processEvents();

    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, plot.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&plot, &e);
    };
    const QRect r = plot.axisWidget(axis)->geometry();
    const bool onX = axis == QwtPlot::xBottom;
    const QPoint press = onX ? QPoint(r.left() + r.width() * 45 / 100, r.center().y()) : r.center();
    const QPoint step = onX ? QPoint(r.width() / 5, 0) : QPoint(0, -r.height() / 5);
    send(QEvent::MouseButtonPress, press, b, b);
    send(QEvent::MouseMove, press + step, Qt::NoButton, b);
    QVERIFY(onX ? plot.minimumX() != 2.5 || plot.maximumX() != 8.5
                : plot.minimumY() != 0.0 || plot.maximumY() != 100.0);
    send(QEvent::MouseButtonRelease, press + step, b, Qt::NoButton);

    plot.setMinMaxX(3.5, 5.5);
    plot.setMinMaxY(20.0, 40.0);
    plot.setTarnSubscription(nullptr, 0);
    QVERIFY(!plot.getTarnSubscription(0));
    QSignalSpy saved(&plot, &TarnAnalogPlotWidget::savePropertiesSignal);

    const QPoint again = onX ? QPoint(r.left() + r.width() * 60 / 100, r.center().y()) : r.center() + QPoint(0, 10);
    send(QEvent::MouseButtonPress, again, b, b);
    send(QEvent::MouseMove, again - step, Qt::NoButton, b);
    send(QEvent::MouseMove, again + step / 2, Qt::NoButton, b);
    send(QEvent::MouseButtonRelease, again + step / 2, b, Qt::NoButton);
    QCOMPARE(plot.minimumX(), 3.5);
    QCOMPARE(plot.maximumX(), 5.5);
    QCOMPARE(plot.minimumY(), 20.0);
    QCOMPARE(plot.maximumY(), 40.0);
    QVERIFY(saved.isEmpty());
}

void TestAnalogPlot::publicationBackDuringAnAxisDrag_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("move") << int(Qt::LeftButton);
    QTest::newRow("zoom") << int(Qt::RightButton);
}

// The bottom axis held and dragged while the publication goes and comes back with fewer
// elements: the press was measured on elements that are gone, so the drag ends there. Carried
// on, the next move put back the old publication's range (and saved it as the view).
void TestAnalogPlot::publicationBackDuringAnAxisDrag()
{
    QFETCH(int, button);
    const Qt::MouseButton b = Qt::MouseButton(button);
    TarnAnalogPlotWidget plot;
    plot.resize(500, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QVariantList twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(double(i));
    const QString p = publishProfile(twenty);
    plot.setNames(p);
    fixture->bind(&plot, &plot, p);
    plot.setMinMaxX(5.5, 14.5);
    plot.replot();
    QApplication::processEvents();

    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, plot.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : b, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&plot, &e);
    };
    const QRect r = plot.axisWidget(QwtPlot::xBottom)->geometry();
    const QPoint press(r.left() + r.width() / 2, r.center().y());
    const QPoint step(r.width() / 10, 0);
    send(QEvent::MouseButtonPress, press, b);
    send(QEvent::MouseMove, press + step, b);
    QVERIFY(plot.minimumX() != 5.5 || plot.maximumX() != 14.5);

    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("profile"), 4, 1, QVariant::Double),
                     {1.0, 2.0, 3.0, 4.0});
    QTRY_COMPARE_WITH_TIMEOUT(plot.maximumX(), 4.0, 30000);
    QCOMPARE(plot.minimumX(), 1.0);
    QSignalSpy saved(&plot, &TarnAnalogPlotWidget::savePropertiesSignal);
    send(QEvent::MouseMove, press + step * 2, b);
    send(QEvent::MouseMove, press - step, b);
    send(QEvent::MouseButtonRelease, press - step, Qt::NoButton);
    QCOMPARE(plot.minimumX(), 1.0);
    QCOMPARE(plot.maximumX(), 4.0);
    QVERIFY(saved.isEmpty());

    // A new press drags over the elements that came back.
    send(QEvent::MouseButtonPress, press, b);
    QVERIFY(plot.xDragState().startPercent >= 0);
}


void TestAnalogPlot::publicationNamedLikeTheDemonstrationCurve_data()
{
    QTest::addColumn<bool>("namedFirst");
    QTest::newRow("it joins first") << true;
    QTest::newRow("it joins second") << false;
}

// A publication may bear the name of the curve shown before any joins: once it is drawn, it is
// a curve like the others, and another publication joining leaves it in place.
void TestAnalogPlot::publicationNamedLikeTheDemonstrationCurve()
{
    QFETCH(bool, namedFirst);
    const QString named = QStringLiteral("TarnAnalogPlot");
    const QString other = publishProfile({4.0, 5.0, 6.0});
    fixture->publish(named, tarl::UserDataProperty(QStringLiteral("profile"), 3, 1, QVariant::Double),
                     {1.0, 2.0, 3.0});
    const auto withdrawNamed = qScopeGuard([&] { fixture->withdraw(named); });
    TarnAnalogPlotWidget plot;
    plot.setNames(named + QLatin1Char(';') + other);
    if (namedFirst) {
        fixture->bind(&plot, &plot, named, 0);
        fixture->bind(&plot, &plot, other, 1);
    }
    else {
        fixture->bind(&plot, &plot, other, 1);
        fixture->bind(&plot, &plot, named, 0);
    }
    QVERIFY(plot.curve(named));
    QCOMPARE(plot.curve(named)->pen().color(), plot.color());
    QCOMPARE(yOf(plot.curve(named)), (QVector<double>{1, 2, 3}));
    QCOMPARE(yOf(plot.curve(other)), (QVector<double>{4, 5, 6}));
    // The other publication comes back: it joins again, and the named one stays drawn.
    fixture->withdraw(other);
    fixture->publish(other, tarl::UserDataProperty(QStringLiteral("profile"), 2, 1, QVariant::Double), {3.0, 2.0});
    QCOMPARE(yOf(plot.curve(other)), (QVector<double>{3, 2}));
    fixture->update(named, {7.0, 8.0, 9.0}, 0);
    QVERIFY(plot.curve(named));
    QCOMPARE(yOf(plot.curve(named)), (QVector<double>{7, 8, 9}));
}

QTEST_MAIN(TestAnalogPlot)
#include "tst_analogplot.moc"
