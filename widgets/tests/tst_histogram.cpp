// The histogram bound to publications of the fixture's publisher: the bar picker (snapping,
// clamping, the release zone and the write-back), row selection, mode and state colouring,
// the centred baseline, growth on partial updates and the tracker text.

#include "tarnhistogramwidget.h"
#include "tarnplotmath.h"
#include "tarnplotpicker.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <limits>

#include <qwt_scale_widget.h>

namespace {
QVector<double> barsOf(const TarnHistogram* h)
{
    QVector<double> v;
    for (size_t k = 0; k < h->dataSize(); ++k)
        v.append(h->sample(int(k)).value);
    return v;
}

// The operator's mouse on the chart's canvas, at plot coordinates.
void mouse(TarnHistogramWidget& w, QEvent::Type type, double x, double y)
{
    QWidget* canvas = w.canvas();
    const QPoint at(qRound(w.transform(QwtPlot::xBottom, x)), qRound(w.transform(QwtPlot::yLeft, y)));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &e);
}

void pointer(TarnHistogramWidget& w, const char* slot, double x, double y)
{
    QVERIFY(QMetaObject::invokeMethod(&w, slot, Qt::DirectConnection, Q_ARG(QPointF, QPointF(x, y))));
}
} // namespace

class TestHistogram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void picker_data();
    void picker();
    void pickerOnSecondRow();
    void pickerWritesInThePublicationsType_data();
    void pickerWritesInThePublicationsType();
    void cancelledDragShowsTheValueInForce_data();
    void cancelledDragShowsTheValueInForce();
    void pickerSwitchedDuringADrag();
    void pickWhileThePublicationIsAway_data();
    void pickWhileThePublicationIsAway();
    void dragEndedWithoutARelease_data();
    void dragEndedWithoutARelease();
    void rowChangedDuringADrag_data();
    void rowChangedDuringADrag();
    void rowSelection_data();
    void rowSelection();
    void rowSelectorWrittenAsText_data();
    void rowSelectorWrittenAsText();
    void publicationReshapedDuringADrag_data();
    void publicationReshapedDuringADrag();
    void rebindDuringADrag();
    void reboundToAPublicationNotThere();
    void modeAndStateColouring_data();
    void modeAndStateColouring();
    void flagsGrowOnPartialUpdates();
    void statusFollowsEveryPublication_data();
    void statusFollowsEveryPublication();
    void centredBaseline_data();
    void centredBaseline();
    void centredAxisAfterAFarMean_data();
    void centredAxisAfterAFarMean();
    void centredAxisOfNoWidth();
    void centredRowChangedElsewhereDuringADrag_data();
    void centredRowChangedElsewhereDuringADrag();
    void ignoredZeroBarFollowsTheDrag_data();
    void ignoredZeroBarFollowsTheDrag();
    void seriesGrowsToTheUpdatesEnd();
    void publicationMadeWithoutValues_data();
    void publicationMadeWithoutValues();
    void unwrittenBarIsPicked();
    void barsWithoutValueFollowTheBaseline_data();
    void barsWithoutValueFollowTheBaseline();
    void declaredColumnsBeyondTheValues();
    void xDragOverTheBarsShown();
    void nonFiniteBarsAreLeftOut();
    void nonFiniteBaselineIsRefused_data();
    void nonFiniteBaselineIsRefused();
    void barsOfALargePublicationAreDrawn();
    void barsFarBeyondTheScaleAreDrawnOnTheirSide_data();
    void barsFarBeyondTheScaleAreDrawnOnTheirSide();
    void spreadBeyondADoubleWithAutomaticScale_data();
    void spreadBeyondADoubleWithAutomaticScale();
    void secondSeriesGetsItsHistogram();
    void publicationBackInAnotherShape_data();
    void publicationBackInAnotherShape();
    void publicationBackWithFewerRows_data();
    void publicationBackWithFewerRows();
    void trackerText();
    void viewSettingsSetPickerLimits();
    void valueLimitsSetOneByOneThroughNoWidth();
    void closedDuringAPickDrawsNoMore();
    void publicationBackDuringAnAxisDrag();

private:
    QString publish(const QVariantList& values, int columns, int rows);
    // The widget bound to the publication on a scale of 0 to 100, its bar picker on.
    void bindPicker(TarnHistogramWidget& w, const QString& p)
    {
        w.setNames(p);
        fixture->bind(&w, &w, p);
        w.setMinMaxY(0.0, 100.0);
        w.setPickerActive(true);
    }
    // Ten bars of 0, 10, ... 90.
    static QVariantList tens()
    {
        QVariantList values;
        for (int i = 0; i < 10; ++i)
            values.append(double(i * 10));
        return values;
    }
    void dragBarOfShownRow(TarnHistogramWidget& w, const QString& p, int element, bool writable,
                           const QVector<double>& shown);
    WidgetFixture* fixture = nullptr;
    int publications = 0;
};

// Drags the bar of one element of the row shown from its top to 30: written to that element
// when the row may be written, else nothing is written and the bars stay as shown.
void TestHistogram::dragBarOfShownRow(TarnHistogramWidget& w, const QString& p, int element, bool writable,
                                      const QVector<double>& shown)
{
    fixture->clearWrites();
    const double top = fixture->stored(p).at(element).toDouble();
    pointer(w, "moved", 3.0, top + 0.3);
    pointer(w, "moved", 3.0, 30.0);
    pointer(w, "selected", 3.0, 30.0);
    fixture->settle();
    if (writable) {
        QCOMPARE(fixture->writes().size(), 1);
        QCOMPARE(fixture->writes().at(0).index, element);
        QCOMPARE(fixture->stored(p).at(element).toDouble(), 30.0);
    }
    else {
        QVERIFY(fixture->writes().isEmpty());
        QCOMPARE(fixture->stored(p).at(element).toDouble(), top);
        QCOMPARE(barsOf(w.histogram(0)), shown);
    }
}

void TestHistogram::initTestCase()
{
    fixture = new WidgetFixture;
}

void TestHistogram::cleanupTestCase()
{
    delete fixture;
}

QString TestHistogram::publish(const QVariantList& initial, int columns, int rows)
{
    const QString name = QStringLiteral("wpub.Zones%1").arg(++publications);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("zones"), columns, rows, QVariant::Double),
                     initial);
    return name;
}

void TestHistogram::picker_data()
{
    QTest::addColumn<double>("grid");
    QTest::addColumn<double>("releaseX");
    QTest::addColumn<double>("releaseY");
    QTest::addColumn<bool>("written");
    QTest::addColumn<double>("value");
    // The y scale drawn from 100 at the bottom to 0 at the top.
    QTest::addColumn<bool>("inverted");
    // Bar 4 (element 4, centred on x = 5) holds 40 on a y scale of 0 to 100.
    QTest::newRow("above the scale: clamped") << 1.0 << 5.0 << 103.0 << true << 100.0 << false;
    QTest::newRow("grid 0.5, up") << 0.5 << 5.0 << 12.26 << true << 12.5 << false;
    QTest::newRow("grid 0.5, down") << 0.5 << 5.0 << 12.24 << true << 12.0 << false;
    QTest::newRow("next bar still counts") << 1.0 << 6.2 << 70.4 << true << 70.0 << false;
    QTest::newRow("two bars away: cancelled") << 1.0 << 7.0 << 70.0 << false << 40.0 << false;
    QTest::newRow("beyond the limits: cancelled") << 1.0 << 5.0 << 106.0 << false << 40.0 << false;
    QTest::newRow("inverted scale") << 1.0 << 5.0 << 70.4 << true << 70.0 << true;
    QTest::newRow("inverted scale, above it: clamped") << 1.0 << 5.0 << 103.0 << true << 100.0 << true;
    QTest::newRow("inverted scale, beyond the limits: cancelled")
        << 1.0 << 5.0 << -6.0 << false << 40.0 << true;
}

void TestHistogram::picker()
{
    QFETCH(double, grid);
    QFETCH(double, releaseX);
    QFETCH(double, releaseY);
    QFETCH(bool, written);
    QFETCH(double, value);
    QFETCH(bool, inverted);
    const QVariantList initial = tens();
    const QString p = publish(initial, 10, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    fixture->bind(&w, &w, p);
    if (inverted)
        w.setMinMaxY(100.0, 0.0);
    else
        w.setMinMaxY(0.0, 100.0);
    w.setPickerGrid(grid);
    w.setPickerActive(true);
    QVERIFY(w.barPicker());
    fixture->clearWrites();

    pointer(w, "moved", 5.0, 40.3); // at the top of bar 4: the drag starts
    pointer(w, "moved", 5.0, 55.0);
    QCOMPARE(w.seriesValues(0)[4], 55.0);
    QCOMPARE(barsOf(w.histogram(0))[4], 55.0);
    pointer(w, "moved", releaseX, releaseY);
    pointer(w, "selected", releaseX, releaseY);
    fixture->settle();

    QCOMPARE(w.seriesValues(0)[4], value);
    QCOMPARE(barsOf(w.histogram(0))[4], value);
    const QList<RequestedWrite> writes = fixture->writes();
    if (written) {
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).name, p);
        QCOMPARE(writes.at(0).index, 4);
        QCOMPARE(writes.at(0).values, QVariantList{value});
        QCOMPARE(writes.at(0).thread, static_cast<QThread*>(fixture->publisher()));
        QCOMPARE(fixture->stored(p).at(4).toDouble(), value);
    }
    else {
        QVERIFY(writes.isEmpty());
        QCOMPARE(fixture->stored(p).at(4).toDouble(), 40.0);
    }
    QCOMPARE(w.barPicker()->pickedBar, -1);
}

void TestHistogram::cancelledDragShowsTheValueInForce_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("grabbedAt");
    QTest::addColumn<QString>("cancel");
    // Bar 4 (centred on x = 5) on a y scale of 0 to 100, grid 1.
    QTest::newRow("grabbed below the top, released two bars away") << 40.0 << 10.0 << "two bars away";
    QTest::newRow("grabbed below the top, released beyond the limits") << 40.0 << 10.0 << "beyond the limits";
    QTest::newRow("value between grid steps") << 40.3 << 40.3 << "two bars away";
    QTest::newRow("page switched away") << 40.3 << 40.3 << "hidden";
    QTest::newRow("another station's value during the drag") << 40.0 << 10.0 << "other station";
}

void TestHistogram::cancelledDragShowsTheValueInForce()
{
    QFETCH(double, value);
    QFETCH(double, grabbedAt);
    QFETCH(QString, cancel);
    QVariantList initial = tens();
    initial[4] = value;
    const QString p = publish(initial, 10, 1);
    TarnHistogramWidget w;
    bindPicker(w, p);
    w.show();
    fixture->clearWrites();

    pointer(w, "moved", 5.0, grabbedAt);
    pointer(w, "moved", 5.0, 45.0); // over the bar's top: the drag starts
    pointer(w, "moved", 5.0, 55.0);
    QCOMPARE(w.seriesValues(0)[4], 55.0);
    double inForce = value;
    if (cancel == QLatin1String("other station")) {
        inForce = 62.5;
        fixture->update(p, {inForce}, 4);
        QTRY_COMPARE_WITH_TIMEOUT(w.seriesValues(0)[4], inForce, 30000);
        pointer(w, "moved", 5.0, 58.0);
        pointer(w, "moved", 7.0, 58.0);
        pointer(w, "selected", 7.0, 58.0);
    }
    else if (cancel == QLatin1String("hidden")) {
        w.hide();
    }
    else {
        const double x = cancel == QLatin1String("two bars away") ? 7.0 : 5.0;
        const double y = cancel == QLatin1String("two bars away") ? 55.0 : 106.0;
        pointer(w, "moved", x, y);
        pointer(w, "selected", x, y);
    }
    fixture->settle();

    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(fixture->stored(p).at(4).toDouble(), inForce);
    QCOMPARE(w.seriesValues(0)[4], inForce);
    QCOMPARE(barsOf(w.histogram(0))[4], inForce);
}

void TestHistogram::pickerWritesInThePublicationsType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("grid");
    QTest::addColumn<double>("release");
    QTest::addColumn<QVariant>("stored");
    // Element 2 holds 20 before the drag; a value its type cannot hold is not written.
    QTest::newRow("whole number into an int publication") << int(QVariant::Int) << 1.0 << 30.2 << QVariant(30);
    QTest::newRow("fraction of a finer grid into an int publication")
        << int(QVariant::Int) << 0.5 << 30.4 << QVariant(20);
    QTest::newRow("double publication") << int(QVariant::Double) << 0.5 << 30.2 << QVariant(30.0);
    QTest::newRow("fraction into a double publication") << int(QVariant::Double) << 0.5 << 30.4 << QVariant(30.5);
}

void TestHistogram::pickerWritesInThePublicationsType()
{
    QFETCH(int, type);
    QFETCH(double, grid);
    QFETCH(double, release);
    QFETCH(QVariant, stored);
    QVariantList initial;
    for (int i = 0; i < 5; ++i)
        initial.append(type == QVariant::Int ? QVariant(i * 10) : QVariant(i * 10.0));
    const QString name = QStringLiteral("wpub.Zones%1").arg(++publications);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("zones"), 5, 1, QVariant::Type(type)), initial);
    TarnHistogramWidget w;
    bindPicker(w, name);
    w.setPickerGrid(grid);
    fixture->clearWrites();
    pointer(w, "moved", 3.0, 20.0); // element 2 at its top
    pointer(w, "moved", 3.0, release);
    pointer(w, "selected", 3.0, release);
    fixture->settle();
    const bool written = stored != initial.at(2);
    QCOMPARE(fixture->writes().size(), written ? 1 : 0);
    const QVariant held = fixture->stored(name).at(2);
    QCOMPARE(held, stored);
    QCOMPARE(held.userType(), stored.userType());
    QCOMPARE(w.seriesValues(0)[2], stored.toDouble());
    QCOMPARE(barsOf(w.histogram(0))[2], stored.toDouble());
}

void TestHistogram::pickerOnSecondRow()
{
    const QString p = publish({0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}, 5, 2);
    const QString row = publish({1.0}, 1, 1);
    TarnHistogramWidget w;
    w.setNames(p + QLatin1Char(';') + row);
    w.setPickerActive(true);
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, row, 1);
    QCOMPARE(w.shownRow(), 1);
    QCOMPARE(w.barPicker()->rowOffset, 5);
    fixture->clearWrites();
    // Bar 2 of row 1 is element 7.
    pointer(w, "moved", 3.0, 7.0);
    pointer(w, "moved", 3.0, 30.0);
    pointer(w, "selected", 3.0, 30.0);
    fixture->settle();
    QCOMPARE(fixture->writes().size(), 1);
    QCOMPARE(fixture->writes().at(0).index, 7);
    QCOMPARE(fixture->stored(p).at(7).toDouble(), 30.0);
    // A picker made again while row 1 is shown tracks row 1.
    w.setPickerActive(true);
    QCOMPARE(w.barPicker()->rowOffset, 5);
}

// Switching the picker off and on during a drag ends that drag: the next press picks the bar
// under it, not the bar of the old drag.
void TestHistogram::pickerSwitchedDuringADrag()
{
    QVariantList initial;
    for (int i = 0; i < 10; ++i)
        initial.append(double(i));
    const QString p = publish(initial, 10, 1);
    TarnHistogramWidget w;
    bindPicker(w, p);
    fixture->clearWrites();
    pointer(w, "moved", 3.0, 2.0); // element 2 grabbed at its top
    pointer(w, "moved", 3.0, 30.0);
    QCOMPARE(w.seriesValues(0)[2], 30.0);
    w.setPickerActive(false);
    w.setPickerActive(true);
    QCOMPARE(w.seriesValues(0)[2], 2.0);
    QCOMPARE(barsOf(w.histogram(0))[2], 2.0);
    pointer(w, "moved", 4.0, 3.0); // element 3, the next bar
    pointer(w, "moved", 4.0, 50.0);
    pointer(w, "selected", 4.0, 50.0);
    fixture->settle();
    QCOMPARE(fixture->writes().size(), 1);
    QCOMPARE(fixture->writes().at(0).index, 3);
    QCOMPARE(fixture->stored(p).at(3).toDouble(), 50.0);
    QCOMPARE(fixture->stored(p).at(2).toDouble(), 2.0);
}

void TestHistogram::pickWhileThePublicationIsAway_data()
{
    QTest::addColumn<bool>("publishedBefore");
    QTest::newRow("withdrawn") << true;
    QTest::newRow("not published yet") << false;
}

// A bar dragged while its publication is not there would go nowhere: the bar does not follow
// the pointer and nothing is written. Once the publication comes, its values are shown and
// picked as usual.
void TestHistogram::pickWhileThePublicationIsAway()
{
    QFETCH(bool, publishedBefore);
    const QString p = QStringLiteral("wpub.Zones%1").arg(++publications);
    const tarl::UserDataProperty zones(QStringLiteral("zones"), 10, 1, QVariant::Double);
    if (publishedBefore)
        fixture->publish(p, zones, tens());
    TarnHistogramWidget w;
    bindPicker(w, p);
    if (publishedBefore)
        fixture->withdraw(p);
    const QVector<double> before = barsOf(w.histogram(0));
    // The first bar: a subscription that never met its publication knows of one column only.
    const double top = w.seriesValues(0)[0];
    const double target = top < 50.0 ? 80.0 : 20.0;
    fixture->clearWrites();
    pointer(w, "moved", 1.0, top + 0.3);
    pointer(w, "moved", 1.0, target);
    QCOMPARE(barsOf(w.histogram(0)), before);
    pointer(w, "selected", 1.0, target);
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(w.seriesValues(0)[0], top);
    QCOMPARE(barsOf(w.histogram(0)), before);

    fixture->publish(p, zones, tens());
    QVector<double> published;
    for (const QVariant& v : tens())
        published.append(v.toDouble());
    QTRY_COMPARE_WITH_TIMEOUT(barsOf(w.histogram(0)), published, 30000);
    pointer(w, "moved", 3.0, 20.3);
    pointer(w, "moved", 3.0, 30.0);
    pointer(w, "selected", 3.0, 30.0);
    fixture->settle();
    QCOMPARE(fixture->writes().size(), 1);
    QCOMPARE(fixture->stored(p).at(2).toDouble(), 30.0);
}

void TestHistogram::dragEndedWithoutARelease_data()
{
    QTest::addColumn<QString>("how");
    // A message box opened over the form takes the release, which never reaches the chart.
    QTest::newRow("modal window opened") << "modal";
    // Escape aborts the picker's selection: no release follows.
    QTest::newRow("escape pressed") << "escape";
    // The form takes the chart out of use while the bar is held.
    QTest::newRow("disabled") << "disabled";
}

// A drag that ends without a release of the bar held ends unwritten: the bar shows the value in
// force, moving the mouse afterwards moves no bar, and the next press picks the bar under it.
void TestHistogram::dragEndedWithoutARelease()
{
    QFETCH(QString, how);
    const QString p = publish(tens(), 10, 1);
    QWidget form;
    form.resize(400, 300);
    auto* w = new TarnHistogramWidget(&form);
    w->resize(400, 300);
    bindPicker(*w, p);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow* window = form.windowHandle();
    const auto at = [&](double x, double y) {
        return w->canvas()->mapTo(&form, QPoint(qRound(w->transform(QwtPlot::xBottom, x)),
                                                qRound(w->transform(QwtPlot::yLeft, y))));
    };
    fixture->clearWrites();

    QTest::mousePress(window, Qt::LeftButton, {}, at(5.0, 40.0)); // bar 4 at its top
    QTest::mouseMove(window, at(5.0, 41.0));
    QTest::mouseMove(window, at(5.0, 60.0));
    QCOMPARE(w->seriesValues(0)[4], 60.0);
    if (how == QLatin1String("modal")) {
        auto* dialog = new QDialog(&form);
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(5.0, 60.0));
        QCOMPARE(w->seriesValues(0)[4], 40.0);
        QCOMPARE(barsOf(w->histogram(0))[4], 40.0);
        delete dialog;
        QTest::mouseMove(window, at(5.0, 70.0));
    }
    else if (how == QLatin1String("disabled")) {
        w->setEnabled(false);
        QTest::mouseMove(window, at(5.0, 70.0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(5.0, 70.0));
        fixture->settle();
        QVERIFY(fixture->writes().isEmpty());
        QCOMPARE(w->seriesValues(0)[4], 40.0);
        QCOMPARE(barsOf(w->histogram(0))[4], 40.0);
        // Nor does a drag begun while it is out of use move or write anything.
        QTest::mousePress(window, Qt::LeftButton, {}, at(5.0, 40.0));
        QTest::mouseMove(window, at(5.0, 41.0));
        QTest::mouseMove(window, at(5.0, 80.0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(5.0, 80.0));
        QCOMPARE(w->seriesValues(0)[4], 40.0);
        w->setEnabled(true);
    }
    else {
        QTest::keyClick(w->canvas(), Qt::Key_Escape);
        QCOMPARE(w->seriesValues(0)[4], 40.0);
        QCOMPARE(barsOf(w->histogram(0))[4], 40.0);
        QTest::mouseMove(window, at(5.0, 70.0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(5.0, 70.0));
    }
    QCOMPARE(w->seriesValues(0)[4], 40.0);
    // The next press on bar 5 picks that bar, and only it is written.
    QTest::mousePress(window, Qt::LeftButton, {}, at(6.0, 50.0));
    QTest::mouseMove(window, at(6.0, 51.0));
    QTest::mouseMove(window, at(6.0, 25.0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(6.0, 25.0));
    fixture->settle();
    QCOMPARE(fixture->writes().size(), 1);
    QCOMPARE(fixture->writes().at(0).index, 5);
    QCOMPARE(fixture->stored(p).at(5).toDouble(), 25.0);
    QCOMPARE(fixture->stored(p).at(4).toDouble(), 40.0);
    QCOMPARE(barsOf(w->histogram(0))[4], 40.0);
}

void TestHistogram::rowChangedDuringADrag_data()
{
    QTest::addColumn<bool>("moveAfterTheChange");
    QTest::newRow("released at once") << false;
    QTest::newRow("moved on, then released") << true;
}

// The operator grabbed a bar of one row; when the selector shows another row meanwhile, the
// drag ends without a write: the bar under the pointer is no longer the one grabbed.
void TestHistogram::rowChangedDuringADrag()
{
    QFETCH(bool, moveAfterTheChange);
    const QString p = publish({0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}, 5, 2);
    const QString row = publish({0.0}, 1, 1);
    TarnHistogramWidget w;
    w.setNames(p + QLatin1Char(';') + row);
    w.setPickerActive(true);
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, row, 1);
    QCOMPARE(w.shownRow(), 0);
    fixture->clearWrites();
    // Bar 2 of row 0 (element 2) grabbed at its top and pulled to 30.
    pointer(w, "moved", 3.0, 2.0);
    pointer(w, "moved", 3.0, 30.0);
    QCOMPARE(w.seriesValues(0)[2], 30.0);
    fixture->update(row, {1.0});
    QCOMPARE(w.shownRow(), 1);
    if (moveAfterTheChange)
        pointer(w, "moved", 3.0, 40.0);
    pointer(w, "selected", 3.0, 40.0);
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(fixture->stored(p).at(7).toDouble(), 7.0);
    QCOMPARE(fixture->stored(p).at(2).toDouble(), 2.0);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{5, 6, 7, 8, 9}));
    QCOMPARE(w.barPicker()->pickedBar, -1);
}

void TestHistogram::publicationReshapedDuringADrag_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("back in its shape") << 10 << 1;
    QTest::newRow("back as two rows") << 5 << 2;
    QTest::newRow("away at the release") << 0 << 0;
}

// The operator holds bar 8 (element 7) when its publication goes away (its publisher reloads),
// perhaps to come back in another shape: the bar grabbed was the old publication's, so the
// drag ends there unwritten, and only a new press picks a bar again.
void TestHistogram::publicationReshapedDuringADrag()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    const QVariantList initial = tens();
    const QString p = publish(initial, 10, 1);
    TarnHistogramWidget w;
    bindPicker(w, p);
    w.resize(600, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
    w.replot();
    fixture->clearWrites();
    mouse(w, QEvent::MouseButtonPress, 8.0, 70.0);
    mouse(w, QEvent::MouseMove, 8.0, 70.0);
    mouse(w, QEvent::MouseMove, 8.0, 30.0);
    QVERIFY(qAbs(w.seriesValues(0)[7] - 30.0) <= 1.0);

    fixture->withdraw(p);
    QVector<double> shown;
    if (columns > 0) {
        QVariantList back;
        for (int i = 0; i < columns * rows; ++i)
            back.append(double(i * 10 + 5));
        for (int i = 0; i < columns; ++i)
            shown.append(i * 10 + 5);
        fixture->publish(p, tarl::UserDataProperty(QStringLiteral("zones"), columns, rows, QVariant::Double), back);
    }
    else {
        for (const QVariant& v : initial)
            shown.append(v.toDouble());
    }
    QTRY_COMPARE_WITH_TIMEOUT(barsOf(w.histogram(0)), shown, 30000);
    mouse(w, QEvent::MouseMove, 8.0, 20.0);
    mouse(w, QEvent::MouseButtonRelease, 8.0, 20.0);
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(barsOf(w.histogram(0)), shown);
    if (columns == 0)
        return;
    QCOMPARE(fixture->stored(p).at(7).toDouble(), 75.0);

    // A new press picks the bar under it: bar 3 (element 2) dragged from its top to 60.
    mouse(w, QEvent::MouseButtonPress, 3.0, 25.0);
    mouse(w, QEvent::MouseMove, 3.0, 25.0);
    mouse(w, QEvent::MouseMove, 3.0, 60.0);
    mouse(w, QEvent::MouseButtonRelease, 3.0, 60.0);
    fixture->settle();
    QCOMPARE(fixture->writes().size(), 1);
    QCOMPARE(fixture->writes().at(0).index, 2);
    QVERIFY(qAbs(fixture->stored(p).at(2).toDouble() - 60.0) <= 1.0);
}

// The chart is bound to another publication (the form's instance renamed) while the operator
// holds a bar: the release is not written into the publication bound now, whose first values
// have not even been shown.
void TestHistogram::rebindDuringADrag()
{
    const QVariantList initial = tens();
    const QString p = publish(initial, 10, 1);
    const QString q = publish(initial, 10, 1);
    TarnHistogramWidget w;
    bindPicker(w, p);
    fixture->clearWrites();
    pointer(w, "moved", 8.0, 70.0);
    pointer(w, "moved", 8.0, 30.0);
    QCOMPARE(w.seriesValues(0)[7], 30.0);
    auto* other = new TarnWidgetSubscription(fixture->formPlugin(), w.objectName(), q, 0, 0, &w);
    w.setTarnSubscription(other, 0);
    other->Subscribe(QStringLiteral("form<test>::") + w.objectName());
    pointer(w, "moved", 8.0, 20.0);
    pointer(w, "selected", 8.0, 20.0);
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(fixture->stored(q).at(7).toDouble(), 70.0);
    QCOMPARE(fixture->stored(p).at(7).toDouble(), 70.0);
}

// Bound again under the name of a publication still to come, the chart writes no pick: it
// would be requested of nothing, and the bar would show a value nobody took. Once that
// publication comes, a pick is written there.
void TestHistogram::reboundToAPublicationNotThere()
{
    const QString p = publish(tens(), 10, 1);
    TarnHistogramWidget w;
    bindPicker(w, p);
    const QString later = p + QStringLiteral("Later");
    w.setNames(later);
    fixture->bind(&w, &w, later);
    fixture->clearWrites();
    pointer(w, "moved", 8.0, 70.3);
    pointer(w, "moved", 8.0, 30.0);
    pointer(w, "selected", 8.0, 30.0);
    QVERIFY(fixture->settledWrites().isEmpty());
    QCOMPARE(barsOf(w.histogram(0)).value(7), 70.0);

    fixture->publish(later, tarl::UserDataProperty(QStringLiteral("zones"), 10, 1, QVariant::Double), tens());
    QTRY_COMPARE_WITH_TIMEOUT(fixture->stored(later).size(), 10, 30000);
    pointer(w, "moved", 8.0, 70.3);
    pointer(w, "moved", 8.0, 30.0);
    pointer(w, "selected", 8.0, 30.0);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).name, later);
    QCOMPARE(writes.at(0).index, 7);
    QCOMPARE(fixture->stored(later).at(7).toDouble(), 30.0);
}

void TestHistogram::rowSelection_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("selector");
    QTest::addColumn<int>("row");
    // A selector outside the rows shows the nearest row, but a drag on it writes nothing:
    // that row is not the one selected.
    QTest::addColumn<bool>("writable");
    QTest::newRow("1.7: second row") << 2 << 1.7 << 1 << true;
    QTest::newRow("9: clamped to the last row") << 2 << 9.0 << 1 << false;
    QTest::newRow("-3: clamped to the first row") << 2 << -3.0 << 0 << false;
    QTest::newRow("0: first row") << 2 << 0.0 << 0 << true;
    QTest::newRow("1e10: clamped to the last row") << 2 << 1e10 << 1 << false;
    QTest::newRow("largest int: clamped to the last row")
        << 2 << double(std::numeric_limits<int>::max()) << 1 << false;
    QTest::newRow("smallest int: clamped to the first row")
        << 2 << double(std::numeric_limits<int>::min()) << 0 << false;
    QTest::newRow("NaN: the row shown stays") << 2 << std::numeric_limits<double>::quiet_NaN() << 0 << false;
    // A single row is the one shown whatever the selector says; only a selector naming it
    // lets a drag write into it.
    QTest::newRow("one row, 0") << 1 << 0.0 << 0 << true;
    QTest::newRow("one row, 0.5") << 1 << 0.5 << 0 << true;
    QTest::newRow("one row, 1") << 1 << 1.0 << 0 << false;
    QTest::newRow("one row, -1") << 1 << -1.0 << 0 << false;
    QTest::newRow("one row, NaN") << 1 << std::numeric_limits<double>::quiet_NaN() << 0 << false;
}

void TestHistogram::rowSelection()
{
    QFETCH(int, rows);
    QFETCH(double, selector);
    QFETCH(int, row);
    QFETCH(bool, writable);
    QVariantList values;
    for (int i = 0; i < 5 * rows; ++i)
        values.append(double(i));
    const QString p = publish(values, 5, rows);
    const QString s = publish({0.0}, 1, 1);
    TarnHistogramWidget w;
    w.setNames(p + QLatin1Char(';') + s);
    w.setPickerActive(true);
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, s, 1);
    fixture->update(s, {selector});
    QCOMPARE(w.shownRow(), row);
    const QVector<double> expected =
        row == 1 ? QVector<double>{5, 6, 7, 8, 9} : QVector<double>{0, 1, 2, 3, 4};
    QCOMPARE(barsOf(w.histogram(0)), expected);
    QCOMPARE(w.minimumX(), 0.5);
    QCOMPARE(w.maximumX(), 5.5);
    // A multi-row publication never gets a second histogram.
    QVERIFY(!w.histogram(1));

    // Bar 2 of the shown row dragged from its top to 30.
    dragBarOfShownRow(w, p, row * 5 + 2, writable, expected);
}

void TestHistogram::rowSelectorWrittenAsText_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("row");
    // The number a text spells selects as the number does: truncated, 1.7 is the second row.
    QTest::newRow("1.7") << "1.7" << 1;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow(" 1.2 ") << " 1.2 " << 1;
    // A word names no row: the row shown stays.
    QTest::newRow("a word") << "abc" << 0;
    QTest::newRow("nan") << "nan" << 0;
}

// A row selector written as text (by a telnet client, a stored row) selects the row the
// number it spells names.
void TestHistogram::rowSelectorWrittenAsText()
{
    QFETCH(QString, selector);
    QFETCH(int, row);
    QVariantList values;
    for (int i = 0; i < 10; ++i)
        values.append(double(i));
    const QString p = publish(values, 5, 2);
    const QString s = publish({0.0}, 1, 1);
    TarnHistogramWidget w;
    w.setNames(p + QLatin1Char(';') + s);
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, s, 1);
    QCOMPARE(w.shownRow(), 0);
    fixture->update(s, {selector});
    QCOMPARE(w.shownRow(), row);
    QCOMPARE(barsOf(w.histogram(0)),
             row == 1 ? (QVector<double>{5, 6, 7, 8, 9}) : (QVector<double>{0, 1, 2, 3, 4}));
}

void TestHistogram::declaredColumnsBeyondTheValues()
{
    // A description of two billion columns for three values: bars for what is held.
    const QString p = publish({1.0, 2.0, 3.0}, 2000000000, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    fixture->bind(&w, &w, p);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{1, 2, 3}));
    QCOMPARE(w.maximumX(), 3.5);
}

// A description of more columns than the values held: the bottom axis is zoomed and moved
// over the bars drawn, not flown off into columns that hold nothing.
void TestHistogram::xDragOverTheBarsShown()
{
    QVariantList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(double(i));
    const QString p = publish(ten, 40, 1);
    TarnHistogramWidget w;
    w.resize(500, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setNames(p);
    fixture->bind(&w, &w, p);
    QCOMPARE(w.maximumX(), 10.5);
    w.replot();
    QApplication::processEvents();

    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    };
    const QRect x = w.axisWidget(QwtPlot::xBottom)->geometry();
    const QPoint press(x.left() + x.width() * 45 / 100, x.center().y());
    send(QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    const int startPercent = w.xDragState().startPercent;
    QVERIFY(startPercent >= 0);
    send(QEvent::MouseMove, press + QPoint(x.width() / 2, 0), Qt::NoButton, Qt::RightButton);
    const TarnPlotMath::Limits zoomed = TarnPlotMath::xZoom(0.5, 10.5, startPercent, w.xDragState().lastDelta, 10);
    QCOMPARE(w.minimumX(), zoomed.min);
    QCOMPARE(w.maximumX(), 10.5);
    send(QEvent::MouseButtonRelease, press, Qt::RightButton, Qt::NoButton);

    w.setMinMaxX(2.5, 6.5);
    w.replot();
    QApplication::processEvents();
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, press - QPoint(x.width() / 20, 0), Qt::NoButton, Qt::LeftButton);
    const TarnPlotMath::Limits moved = TarnPlotMath::xMove(2.5, 6.5, w.xDragState().lastDelta, 10);
    QCOMPARE(w.minimumX(), moved.min);
    QCOMPARE(w.maximumX(), moved.max);
    QVERIFY(w.maximumX() <= 10.5);
    send(QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
}

void TestHistogram::nonFiniteBarsAreLeftOut()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString p = publish({1.0, nan, -std::numeric_limits<double>::infinity(), 4.0}, 4, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    fixture->bind(&w, &w, p);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{1, 0, 0, 4}));
    const QRectF bounds = w.histogram(0)->boundingRect();
    QVERIFY(std::isfinite(bounds.top()) && std::isfinite(bounds.bottom()));
}

// A publication as large as the core holds is drawn bar by bar, each bar found at once: a
// search of the bars for every bar drawn held the window for minutes at each update.
void TestHistogram::nonFiniteBaselineIsRefused_data()
{
    QTest::addColumn<double>("bad");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
}

// A baseline handed in as no number would hang every bar from nowhere (drawn to the edge of
// the canvas, or not at all) and make an automatic scale no number: the baseline in force is kept.
void TestHistogram::nonFiniteBaselineIsRefused()
{
    QFETCH(double, bad);
    const QString p = publish({20.0, 40.0, 60.0}, 3, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    w.enableX(false); // no grid dots among the pixels looked at
    w.enableY(false);
    fixture->bind(&w, &w, p);
    w.setMinMaxY(-100.0, 100.0);
    w.setBaseline(10.0);
    w.setBaseline(bad);
    w.resize(300, 300);
    w.replot();
    const QImage image = w.canvas()->grab().toImage();
    const auto x = [&](double v) { return qRound(w.transform(QwtPlot::xBottom, v)); };
    const auto y = [&](double v) { return qRound(w.transform(QwtPlot::yLeft, v)); };
    // Bar 1 rises from 10 to 20; nothing is drawn below it.
    const QRgb empty = image.pixel(x(1), y(80));
    QVERIFY(image.pixel(x(1), y(15)) != empty);
    QCOMPARE(image.pixel(x(1), y(-50)), empty);
    QCOMPARE(w.baseline(), 10.0);
    w.setAutoScaleY(true);
    w.replot();
    QVERIFY2(std::isfinite(w.minimumY()) && std::isfinite(w.maximumY()) && w.maximumY() > w.minimumY(),
             qPrintable(QStringLiteral("%1 .. %2").arg(w.minimumY()).arg(w.maximumY())));
}

void TestHistogram::barsOfALargePublicationAreDrawn()
{
    const int n = 1 << 18;
    QVariantList values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.append(double(i % 100));
    const QString p = publish(values, n, 1);
    // A mode flag on the last bar: it is drawn in the mode brush.
    const QString modes = publish({}, n, 1);
    fixture->update(modes, {true}, n - 1);
    TarnHistogramWidget w;
    w.setNames(p + QLatin1Char(';') + modes);
    w.setModeName(modes);
    w.setModeBrush(QBrush(Qt::red));
    w.setColor1(Qt::blue);
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, modes, 1);
    QCOMPARE(w.histogram(0)->dataSize(), size_t(n));
    // The last bar alone in view, its value 43 on a scale of 0 to 100.
    w.setMinMaxX(n - 0.5, n + 0.5);
    w.setMinMaxY(0.0, 100.0);
    w.resize(400, 300);
    QElapsedTimer drawing;
    drawing.start();
    const QImage picture = w.grab().toImage();
    QVERIFY2(drawing.elapsed() < 30000, qPrintable(QStringLiteral("%1 ms").arg(drawing.elapsed())));
    const QRect canvas = w.canvas()->geometry();
    const QColor inside = picture.pixelColor(canvas.center().x(), canvas.bottom() - 10);
    QCOMPARE(inside, QColor(Qt::red));
}

void TestHistogram::barsFarBeyondTheScaleAreDrawnOnTheirSide_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("-1e10") << -1e10;
    QTest::newRow("-1e40") << -1e40;
    QTest::newRow("lowest double") << std::numeric_limits<double>::lowest();
    QTest::newRow("1e10") << 1e10;
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
}

void TestHistogram::barsFarBeyondTheScaleAreDrawnOnTheirSide()
{
    // The middle bar hangs far below (or rises far above) a fixed 0..100 scale between two bars
    // of 50: below it leaves the canvas above 0 empty, above it fills the canvas to the top.
    QFETCH(double, value);
    const QString p = publish({50.0, value, 50.0}, 3, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    fixture->bind(&w, &w, p);
    w.loadWidgetProperties(QStringLiteral("minX:0.5,maxX:3.5,minY:0.0,maxY:100.0,autoscaleY:0"));
    w.resize(300, 300);
    w.replot();
    const QImage image = w.canvas()->grab().toImage();
    const auto x = [&](double v) { return qRound(w.transform(QwtPlot::xBottom, v)); };
    const auto y = [&](double v) { return qRound(w.transform(QwtPlot::yLeft, v)); };
    const QRgb empty = image.pixel(x(1), y(75));
    const QRgb bar = image.pixel(x(1), y(25));
    QVERIFY(empty != bar);
    for (double at : {95.0, 75.0, 25.0, 5.0})
        QCOMPARE(image.pixel(x(2), y(at)), value < 0 ? empty : bar);
}

void TestHistogram::spreadBeyondADoubleWithAutomaticScale_data()
{
    QTest::addColumn<QVariantList>("values");
    const double top = std::numeric_limits<double>::max();
    QTest::newRow("largest and lowest") << QVariantList{top, -top, 0.0};
    QTest::newRow("halves") << QVariantList{top / 2, -top / 2, 0.0};
    QTest::newRow("far apart") << QVariantList{1e300, -1e300, 0.0};
}

// With the automatic scale on, bars spread near what a double holds still get a value axis
// of some width, with the baseline on it and each bar drawn on its own side of it.
void TestHistogram::spreadBeyondADoubleWithAutomaticScale()
{
    QFETCH(QVariantList, values);
    const QString p = publish(values, values.size(), 1);
    TarnHistogramWidget w;
    w.setNames(p);
    w.setAutoScaleY(true);
    w.enableX(false); // no grid dots among the pixels looked at
    w.enableY(false);
    fixture->bind(&w, &w, p);
    w.resize(300, 300);
    w.replot();
    QVERIFY2(std::isfinite(w.minimumY()) && std::isfinite(w.maximumY()) && w.maximumY() > w.minimumY(),
             qPrintable(QStringLiteral("%1 .. %2").arg(w.minimumY()).arg(w.maximumY())));
    QVERIFY(w.minimumY() < 0.0 && w.maximumY() > 0.0);
    const QImage image = w.canvas()->grab().toImage();
    const auto x = [&](double v) { return qRound(w.transform(QwtPlot::xBottom, v)); };
    const auto y = [&](double v) { return qRound(w.transform(QwtPlot::yLeft, v)); };
    const double high = w.maximumY() / 2;
    const double low = w.minimumY() / 2;
    // Bar 1 rises above the baseline, bar 2 hangs below it, bar 3 is empty.
    const QRgb empty = image.pixel(x(3), y(high));
    QCOMPARE(image.pixel(x(3), y(low)), empty);
    QVERIFY(image.pixel(x(1), y(high)) != empty);
    QCOMPARE(image.pixel(x(1), y(low)), empty);
    QVERIFY(image.pixel(x(2), y(low)) != empty);
    QCOMPARE(image.pixel(x(2), y(high)), empty);
}

void TestHistogram::modeAndStateColouring_data()
{
    QTest::addColumn<bool>("withStateBrush");
    QTest::addColumn<QVariantList>("modes");
    QTest::addColumn<QList<int>>("expected"); // 0 plain, 1 mode, 2 state; bars 1, 2, 3
    const QVariantList modes{false, true, false};
    QTest::newRow("both brushes") << true << modes << QList<int>{0, 2, 2};
    QTest::newRow("only the mode brush") << false << modes << QList<int>{0, 1, 0};
    // Qt reads NaN and any text but "0" and "false" as true: such a value flags no bar.
    QTest::newRow("NaN and a text flag nothing")
        << false << QVariantList{std::numeric_limits<double>::quiet_NaN(), 1.0, QStringLiteral("off")}
        << QList<int>{0, 1, 0};
    // A status written as text is a number still: "6" marks its bar as 6 does.
    QTest::newRow("a number written as text")
        << false << QVariantList{QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("nan")}
        << QList<int>{0, 1, 0};
}

void TestHistogram::modeAndStateColouring()
{
    QFETCH(bool, withStateBrush);
    QFETCH(QVariantList, modes);
    QFETCH(QList<int>, expected);
    const QString p = publish({1.0, 2.0, 3.0}, 3, 1);
    const QString mode = publish(modes, 3, 1);
    const QString state = publish({false, true, true}, 3, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    w.setModeName(mode.mid(4)); // relative: ".ZonesN"
    w.setStateName(state.mid(4));
    const QBrush modeBrush(Qt::green);
    const QBrush stateBrush(Qt::magenta);
    w.setModeBrush(modeBrush);
    if (withStateBrush)
        w.setStateBrush(stateBrush);
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, mode, 1);
    fixture->bind(&w, &w, state, 2);
    QCOMPARE(w.getName(1), mode.mid(4));
    const TarnHistogram* h = w.histogram(0);
    for (int k = 0; k < 3; ++k) {
        const QwtColumnSymbol& symbol = h->symbolFor(k);
        QCOMPARE(symbol.style(), QwtColumnSymbol::Box);
        const QColor fill = symbol.palette().brush(QPalette::Window).color();
        const QColor wanted = expected.at(k) == 2   ? stateBrush.color()
                              : expected.at(k) == 1 ? modeBrush.color()
                                                    : QPalette(w.color1()).brush(QPalette::Window).color();
        QCOMPARE(fill, wanted);
    }
}

void TestHistogram::statusFollowsEveryPublication_data()
{
    // Steps, in order: "-bars" / "+bars" takes the bars' publication away / brings it back,
    // "-flags" / "+flags" the mode flags'; then the publication the chart is to name as down,
    // none when it is to show itself served.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("down");
    QTest::newRow("flags back while the bars are away") << QStringList{"-bars", "-flags", "+flags"} << "bars";
    QTest::newRow("bars and flags away") << QStringList{"-bars", "-flags"} << "bars";
    QTest::newRow("flags away while the bars are held") << QStringList{"-flags"} << "flags";
    QTest::newRow("bars back while the flags are away")
        << QStringList{"-flags", "-bars", "+bars"} << "flags";
    QTest::newRow("both back, flags first") << QStringList{"-bars", "-flags", "+flags", "+bars"} << "";
    QTest::newRow("both back, bars first") << QStringList{"-flags", "-bars", "+bars", "+flags"} << "";
}

// The chart is shown served only while every publication it draws from is: the flags coming
// back do not make bars of a publication that is away look current, nor do the bars coming
// back hide that the flags are away.
void TestHistogram::statusFollowsEveryPublication()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, down);
    const QString bars = publish({1.0, 2.0, 3.0}, 3, 1);
    const QString flags = publish({false, true, false}, 3, 1);
    TarnHistogramWidget w;
    const QColor normal = w.statusColor();
    w.setNames(bars);
    w.setModeName(flags.mid(4));
    fixture->bind(&w, &w, bars, 0);
    fixture->bind(&w, &w, flags, 1);
    QVERIFY(!w.toolTip().contains(QLatin1String("down")));
    for (const QString& step : steps) {
        const QString name = step.mid(1) == QLatin1String("bars") ? bars : flags;
        if (step.startsWith(QLatin1Char('-'))) {
            fixture->withdraw(name);
            QTRY_VERIFY_WITH_TIMEOUT(w.statusColor() == QColor(Qt::red), 30000);
        }
        else if (name == bars) {
            fixture->publish(name, tarl::UserDataProperty(QStringLiteral("zones"), 3, 1, QVariant::Double),
                             {4.0, 5.0, 6.0});
            QTRY_COMPARE_WITH_TIMEOUT(barsOf(w.histogram(0)), (QVector<double>{4, 5, 6}), 30000);
        }
        else {
            fixture->publish(name, tarl::UserDataProperty(QStringLiteral("zones"), 3, 1, QVariant::Double),
                             {true, false, true});
            QTRY_VERIFY_WITH_TIMEOUT(w.modeFlagValues().size() == 3 && w.modeFlagValues().at(0), 30000);
        }
    }
    fixture->settle();
    if (down.isEmpty()) {
        QCOMPARE(w.statusColor(), normal);
        QVERIFY2(!w.toolTip().contains(QLatin1String("down")), qPrintable(w.toolTip()));
        return;
    }
    QCOMPARE(w.statusColor(), QColor(Qt::red));
    const QString away = down == QLatin1String("bars") ? bars : flags;
    QCOMPARE(w.toolTip(), QStringLiteral("*** publisher <%1> down ***").arg(away));
}

void TestHistogram::flagsGrowOnPartialUpdates()
{
    const QString p = publish({1.0, 2.0, 3.0}, 3, 1);
    const QString mode = publish({true, false, false}, 3, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    w.setModeName(mode.mid(4));
    w.setModeBrush(QBrush(Qt::green));
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, mode, 1);
    QCOMPARE(w.modeFlagValues().size(), 3);
    // A later update that starts beyond the end grows the flags to its end, the gap unset.
    TarnVArray late;
    late.append(true);
    w.userUpdate(mode, late, 5, 0, QVariant());
    QCOMPARE(w.modeFlagValues().size(), 6);
    QCOMPARE(w.modeFlagValues()[3], false);
    QCOMPARE(w.modeFlagValues()[4], false);
    QCOMPARE(w.modeFlagValues()[5], true);
    // Beyond the flags a bar is plain.
    const QColor plain = w.histogram(0)->symbolFor(0).palette().brush(QPalette::Window).color();
    QCOMPARE(plain, QColor(Qt::green));
    QVERIFY(w.histogram(0)->symbolFor(40).palette().brush(QPalette::Window).color() != QColor(Qt::green));
}

void TestHistogram::centredBaseline_data()
{
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<bool>("ignoreZeros");
    QTest::addColumn<double>("baseline");
    QTest::addColumn<QVector<double>>("bars");
    QTest::addColumn<double>("yMin");
    QTest::newRow("zero ends ignored")
        << QVariantList{0.0, 0.0, 4.0, 6.0, 0.0} << true << 5.0 << QVector<double>{5, 5, 4, 6, 5} << -45.0;
    QTest::newRow("zero ends counted")
        << QVariantList{0.0, 0.0, 4.0, 6.0, 0.0} << false << 2.0 << QVector<double>{0, 0, 4, 6, 0} << -48.0;
    QTest::newRow("all zero") << QVariantList{0.0, 0.0, 0.0, 0.0, 0.0} << true << 0.0
                              << QVector<double>{0, 0, 0, 0, 0} << 0.0;
    // A damaged databox between valid ones is drawn at the baseline and left out of it.
    QTest::newRow("infinity inside")
        << QVariantList{0.0, 4.0, std::numeric_limits<double>::infinity(), 6.0, 0.0} << true << 5.0
        << QVector<double>{5, 4, 5, 6, 5} << -45.0;
    QTest::newRow("NaN inside") << QVariantList{0.0, 4.0, std::numeric_limits<double>::quiet_NaN(), 6.0, 0.0}
                                << false << 2.5 << QVector<double>{0, 4, 2.5, 6, 0} << -47.5;
    // A text that reads as no number is no measurement of 0 either.
    QTest::newRow("text inside") << QVariantList{0.0, 4.0, QStringLiteral("abc"), 6.0, 0.0} << false << 2.5
                                 << QVector<double>{0, 4, 2.5, 6, 0} << -47.5;
    // Nor is an element never written, or a NULL stored.
    QTest::newRow("empty value inside") << QVariantList{0.0, 4.0, QVariant(QVariant::Double), 6.0, 0.0} << false
                                        << 2.5 << QVector<double>{0, 4, 2.5, 6, 0} << -47.5;
}

void TestHistogram::centredBaseline()
{
    QFETCH(QVariantList, row);
    QFETCH(bool, ignoreZeros);
    QFETCH(double, baseline);
    QFETCH(QVector<double>, bars);
    QFETCH(double, yMin);
    const QString p = publish(row, 5, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    w.setBaselineCentered(true);
    w.setIgnoreZeros(ignoreZeros);
    fixture->bind(&w, &w, p);
    QCOMPARE(w.baseline(), baseline);
    QCOMPARE(barsOf(w.histogram(0)), bars);
    QCOMPARE(w.minimumY(), yMin);
    QCOMPARE(w.maximumY() - w.minimumY(), 100.0);
}

void TestHistogram::centredRowChangedElsewhereDuringADrag_data()
{
    QTest::addColumn<double>("releaseX");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("written");
    QTest::newRow("released on the bar") << 1.0 << false << true;
    QTest::newRow("released three bars away") << 4.0 << false << false;
    QTest::newRow("hidden before the release") << 1.0 << true << false;
}

// A centred row whose bar 1 the operator drags while another client writes element 4: the row
// is drawn anew around a mean that holds the dragged, unwritten value. Once the pick ends,
// the baseline and the axis stand on the values in force, whether the drag was written or
// cancelled.
void TestHistogram::centredRowChangedElsewhereDuringADrag()
{
    QFETCH(double, releaseX);
    QFETCH(bool, hidden);
    QFETCH(bool, written);
    const QString p = publish({10.0, 20.0, 30.0, 40.0, 50.0}, 5, 1);
    TarnHistogramWidget w;
    w.setBaselineCentered(true);
    bindPicker(w, p);
    w.show();
    fixture->update(p, {10.0, 20.0, 30.0, 40.0, 50.0});
    QCOMPARE(w.baseline(), 30.0);
    const double span = w.maximumY() - w.minimumY();
    fixture->clearWrites();
    pointer(w, "moved", 1.0, 10.3);
    pointer(w, "moved", 1.0, 60.0);
    QCOMPARE(w.seriesValues(0)[0], 60.0);
    // Another client writes element 4 while the bar is held.
    fixture->update(p, {45.0}, 4);
    // A page switched away ends the pick without a release.
    if (hidden)
        w.hide();
    pointer(w, "selected", releaseX, 60.0);
    fixture->settle();
    QCOMPARE(fixture->writes().size(), written ? 1 : 0);
    const QVector<double> inForce = written ? QVector<double>{60, 20, 30, 40, 45} : QVector<double>{10, 20, 30, 40, 45};
    if (written)
        fixture->update(p, {60.0}, 0);
    double mean = 0.0;
    for (double v : inForce)
        mean += v / inForce.size();
    QCOMPARE(barsOf(w.histogram(0)), inForce);
    QCOMPARE(QVector<double>(w.seriesValues(0).begin(), w.seriesValues(0).end()), inForce);
    QCOMPARE(w.baseline(), mean);
    QCOMPARE(w.minimumY() + span / 2, mean);
    QCOMPARE(w.maximumY() - w.minimumY(), span);
}

void TestHistogram::ignoredZeroBarFollowsTheDrag_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("released on the bar") << "released";
    QTest::newRow("released three bars away") << "away";
    QTest::newRow("hidden before the release") << "hidden";
}

// A centred row that leaves its zero ends out of the mean draws them at the baseline. The operator
// drags such an end bar: it follows the pointer like any other; the value written comes back
// into the mean, and a drag ended unwritten draws the bar at the baseline again.
void TestHistogram::ignoredZeroBarFollowsTheDrag()
{
    QFETCH(QString, end);
    const QString p = publish({0.0, 0.0, 4.0, 6.0, 0.0}, 5, 1);
    TarnHistogramWidget w;
    w.setBaselineCentered(true);
    w.setIgnoreZeros(true);
    bindPicker(w, p);
    w.show();
    fixture->update(p, {0.0, 0.0, 4.0, 6.0, 0.0});
    QCOMPARE(w.baseline(), 5.0);
    const QVector<double> before{5, 5, 4, 6, 5};
    QCOMPARE(barsOf(w.histogram(0)), before);
    fixture->clearWrites();
    pointer(w, "moved", 1.0, 0.3);
    pointer(w, "moved", 1.0, 30.0);
    QCOMPARE(w.seriesValues(0)[0], 30.0);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{30, 5, 4, 6, 5}));
    if (end == QLatin1String("hidden"))
        w.hide();
    pointer(w, "selected", end == QLatin1String("away") ? 4.0 : 1.0, 30.0);
    fixture->settle();
    if (end != QLatin1String("released")) {
        QVERIFY(fixture->writes().isEmpty());
        QCOMPARE(w.seriesValues(0)[0], 0.0);
        QCOMPARE(w.baseline(), 5.0);
        QCOMPARE(barsOf(w.histogram(0)), before);
        return;
    }
    QCOMPARE(fixture->writes().size(), 1);
    QCOMPARE(fixture->stored(p).at(0).toDouble(), 30.0);
    fixture->update(p, {30.0}, 0);
    QCOMPARE(w.baseline(), 10.0);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{30, 0, 4, 6, 10}));
}

void TestHistogram::centredAxisAfterAFarMean_data()
{
    QTest::addColumn<QVariantList>("far");
    const double top = std::numeric_limits<double>::max();
    QTest::newRow("mean 1e20") << QVariantList{1e20, 1e20, 1e20, 1e20, 1e20};
    QTest::newRow("one damaged databox") << QVariantList{50.0, 50.0, 1e22, 50.0, 50.0};
    QTest::newRow("largest") << QVariantList{top, top, top, top, top};
    QTest::newRow("lowest") << QVariantList{-top, -top, -top, -top, -top};
}

// A row whose mean lies so far out that the value axis's span is lost beside it leaves the
// axis with its span, and the next ordinary row is centred on it again.
void TestHistogram::centredAxisAfterAFarMean()
{
    QFETCH(QVariantList, far);
    const QString p = publish({10.0, 50.0, 10.0, 50.0, 30.0}, 5, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    w.setBaselineCentered(true);
    fixture->bind(&w, &w, p);
    QCOMPARE(w.minimumY(), -20.0);
    fixture->update(p, far);
    QVERIFY2(w.maximumY() - w.minimumY() > 0.0,
             qPrintable(QStringLiteral("%1 .. %2").arg(w.minimumY()).arg(w.maximumY())));
    fixture->update(p, {10.0, 50.0, 10.0, 50.0, 30.0});
    QCOMPARE(w.baseline(), 30.0);
    QCOMPARE(w.minimumY(), -20.0);
    QCOMPARE(w.maximumY(), 80.0);
}

// An axis of no width (a form's limit met the other one in force) is centred on the mean as
// that one value, not read back as 0 to 0, and the next limit widens it from there.
void TestHistogram::centredAxisOfNoWidth()
{
    const QString p = publish({10.0, 50.0, 10.0, 50.0, 30.0}, 5, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    w.setMinimumY(100.0);
    QCOMPARE(w.minimumY(), 100.0);
    QCOMPARE(w.maximumY(), 100.0);
    w.setBaselineCentered(true);
    fixture->bind(&w, &w, p);
    QCOMPARE(w.baseline(), 30.0);
    QCOMPARE(w.minimumY(), 30.0);
    QCOMPARE(w.maximumY(), 30.0);
    w.setMaximumY(80.0);
    QCOMPARE(w.minimumY(), 30.0);
    QCOMPARE(w.maximumY(), 80.0);
}

void TestHistogram::seriesGrowsToTheUpdatesEnd()
{
    const QString p = publish({1.0, 2.0, 3.0}, 3, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    fixture->bind(&w, &w, p);
    TarnVArray late;
    late.append(7.0);
    w.userUpdate(p, late, 5, 0, QVariant());
    QCOMPARE(w.seriesValues(0).size(), 6);
    // Elements 3 and 4 were never written: they hold no value.
    QVERIFY(!std::isfinite(w.seriesValues(0)[3]));
    QCOMPARE(w.seriesValues(0)[5], 7.0);
    // The bars show the publication's columns; what lies beyond them is kept, not drawn.
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{1, 2, 3}));
}

void TestHistogram::publicationMadeWithoutValues_data()
{
    QTest::addColumn<bool>("centred");
    QTest::addColumn<double>("baseline");
    // Bars hang from 10: the elements not written stand at it, no bars down to 0.
    QTest::newRow("from a baseline") << false << 10.0;
    // The row's mean is that of the values written, 8.5, not 3.4 with three zeros counted.
    QTest::newRow("centred") << true << 8.5;
}

// A publication made without values, whose owner then writes elements 3 and 4 first: the
// elements before them hold no value until they are written, and are drawn as such.
void TestHistogram::publicationMadeWithoutValues()
{
    QFETCH(bool, centred);
    QFETCH(double, baseline);
    const QString p = QStringLiteral("wpub.Zones%1").arg(++publications);
    TarnHistogramWidget w;
    w.setNames(p);
    w.setBaseline(10.0);
    w.setBaselineCentered(centred);
    fixture->bind(&w, &w, p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("zones"), 6, 1, QVariant::Double), {});
    fixture->update(p, {9.0, 8.0}, 3);
    QCOMPARE(w.seriesValues(0).size(), 5);
    for (int k = 0; k < 3; ++k)
        QVERIFY2(!std::isfinite(w.seriesValues(0)[k]), qPrintable(QString::number(w.seriesValues(0)[k])));
    QCOMPARE(w.baseline(), baseline);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{baseline, baseline, baseline, 9, 8}));

    fixture->update(p, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 0);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{1, 2, 3, 4, 5, 6}));
}

// A bar that holds no value yet stands at the baseline: grabbed there, it is dragged and
// written like any other.
void TestHistogram::unwrittenBarIsPicked()
{
    const QString p = QStringLiteral("wpub.Zones%1").arg(++publications);
    TarnHistogramWidget w;
    bindPicker(w, p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("zones"), 6, 1, QVariant::Double), {});
    fixture->update(p, {9.0, 8.0}, 3);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{0, 0, 0, 9, 8}));
    // Bar 3 (element 2) grabbed at its foot and dragged to 30.
    dragBarOfShownRow(w, p, 2, true, {});
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(barsOf(w.histogram(0)), (QVector<double>{0, 0, 30, 9, 8}), 30000);
}

void TestHistogram::barsWithoutValueFollowTheBaseline_data()
{
    QTest::addColumn<bool>("centred");
    QTest::addColumn<double>("baseline");
    // The baseline property set after the bars were drawn.
    QTest::newRow("set") << false << 10.0;
    // The first series' mean, 4, moving the baseline every series hangs from.
    QTest::newRow("centred on the first series") << true << 4.0;
}

// A bar that holds no value stands at the baseline, also after the baseline has moved: left at
// the old level it would show a bar from the new baseline to a value nobody published.
void TestHistogram::barsWithoutValueFollowTheBaseline()
{
    QFETCH(bool, centred);
    QFETCH(double, baseline);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString a = publish({1.0, 2.0, 3.0}, 3, 1);
    const QString b = publish({5.0, nan, 7.0}, 3, 1);
    TarnHistogramWidget w;
    w.setNames(a + QLatin1Char(';') + b);
    fixture->bind(&w, &w, a, 0);
    fixture->bind(&w, &w, b, 1);
    QVERIFY(w.histogram(1));
    QCOMPARE(barsOf(w.histogram(1)), (QVector<double>{5, 0, 7}));
    if (centred) {
        w.setBaselineCentered(true);
        fixture->update(a, {2.0, 4.0, 6.0});
    }
    else {
        w.setBaseline(baseline);
    }
    QCOMPARE(w.baseline(), baseline);
    QCOMPARE(barsOf(w.histogram(1)), (QVector<double>{5, baseline, 7}));
}

void TestHistogram::publicationBackInAnotherShape_data()
{
    QTest::addColumn<int>("columns");
    QTest::newRow("fewer zones") << 4;
    QTest::newRow("more zones") << 14;
    QTest::newRow("one zone") << 1;
    QTest::newRow("no zones") << 0;
}

// A publisher loaded again with another number of zones: the bars and the zone axis are those
// of the publication that came back, and nothing of the old one is held, flagged or drawn.
void TestHistogram::publicationBackInAnotherShape()
{
    QFETCH(int, columns);
    QVariantList old;
    for (int i = 0; i < 10; ++i)
        old.append(double(10 + i));
    const QString p = publish(old, 10, 1);
    const QString modes = QStringLiteral("wpub.ZoneModes%1").arg(columns);
    fixture->publish(modes, tarl::UserDataProperty(QStringLiteral("modes"), 10, 1, QVariant::Int),
                     QVector<QVariant>(10, 1).toList());
    TarnHistogramWidget w;
    w.setNames(p);
    w.setModeName(modes);
    w.setModeBrush(QBrush(Qt::green));
    fixture->bind(&w, &w, p);
    fixture->bind(&w, &w, modes, 1);
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).upperBound(), 10.5);
    QCOMPARE(w.modeFlagValues().size(), 10);

    QVariantList back;
    QVector<double> bars;
    for (int i = 0; i < columns; ++i) {
        back.append(double(50 + i));
        bars.append(50 + i);
    }
    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("zones"), columns, 1, QVariant::Double), back);
    fixture->withdraw(modes);
    fixture->publish(modes, tarl::UserDataProperty(QStringLiteral("modes"), columns, 1, QVariant::Int),
                     QVector<QVariant>(columns, 0).toList());
    // A publisher with no zones publishes its empty arrays.
    if (columns == 0) {
        fixture->update(p, {});
        fixture->update(modes, {});
    }
    QTRY_COMPARE_WITH_TIMEOUT(barsOf(w.histogram(0)), bars, 30000);
    QCOMPARE(w.seriesValues(0).size(), columns);
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 0.5);
    // No zones leave the one empty slot of the zone axis.
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).upperBound(), qMax(columns, 1) + 0.5);
    QTRY_COMPARE_WITH_TIMEOUT(w.modeFlagValues().size(), columns, 30000);
    QVERIFY(!w.modeFlagValues().contains(true));
    // Bound afresh, the publication's bars replace the demonstration bars, one zone too.
    if (columns == 0)
        return;
    TarnHistogramWidget fresh;
    fresh.setNames(p);
    fixture->bind(&fresh, &fresh, p);
    QCOMPARE(barsOf(fresh.histogram(0)), bars);
}

void TestHistogram::publicationBackWithFewerRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    // A selector past the rows that came back shows the nearest row, unwritable; so does one
    // past a single row.
    QTest::addColumn<bool>("writable");
    QTest::newRow("one row") << 1 << 0 << false;
    QTest::newRow("two rows") << 2 << 1 << false;
}

// The third row shown, and the publication comes back with fewer rows: the bars show a row
// that it holds, not the fill of a row beyond its values.
void TestHistogram::publicationBackWithFewerRows()
{
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(bool, writable);
    QVariantList old;
    for (int i = 0; i < 15; ++i)
        old.append(double(i));
    const QString p = publish(old, 5, 3);
    const QString s = publish({2.0}, 1, 1);
    TarnHistogramWidget w;
    w.setNames(p + QLatin1Char(';') + s);
    w.setPickerActive(true);
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, s, 1);
    QCOMPARE(w.shownRow(), 2);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{10, 11, 12, 13, 14}));

    QVariantList back;
    QVector<double> expected;
    for (int i = 0; i < 5 * rows; ++i)
        back.append(double(20 + i));
    for (int i = 0; i < 5; ++i)
        expected.append(20 + row * 5 + i);
    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("zones"), 5, rows, QVariant::Double), back);
    QCOMPARE(w.shownRow(), row);
    QCOMPARE(barsOf(w.histogram(0)), expected);
    // The tracker names the value of the bar under the pointer in the row drawn.
    QCOMPARE(w.barPicker()->trackerTextF(QPointF(2.0, 50.0)).text(), QStringLiteral("2: %1").arg(expected.at(1)));

    // Bar 2 of the row shown dragged from its top to 30.
    dragBarOfShownRow(w, p, row * 5 + 2, writable, expected);
}

void TestHistogram::secondSeriesGetsItsHistogram()
{
    const QString a = publish({1.0, 2.0, 3.0}, 3, 1);
    const QString b = publish({4.0, 5.0, 6.0}, 3, 1);
    TarnHistogramWidget w;
    w.setNames(a + QLatin1Char(';') + b);
    w.setColor2(Qt::yellow);
    fixture->bind(&w, &w, a, 0);
    QVERIFY(!w.histogram(1));
    fixture->bind(&w, &w, b, 1);
    QVERIFY(w.histogram(1));
    QCOMPARE(w.histogram(1)->title().text(), QStringLiteral("tarn histogram2"));
    QCOMPARE(barsOf(w.histogram(1)), (QVector<double>{4, 5, 6}));
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{1, 2, 3}));

    // The second publication back with one value: it holds no bars any more.
    fixture->withdraw(b);
    fixture->publish(b, tarl::UserDataProperty(QStringLiteral("zones"), 1, 1, QVariant::Double), {9.0});
    QTRY_COMPARE_WITH_TIMEOUT(w.seriesValues(1).size(), 1, 30000);
    QVERIFY(barsOf(w.histogram(1)).isEmpty());
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{1, 2, 3}));
    // And back with bars again.
    fixture->withdraw(b);
    fixture->publish(b, tarl::UserDataProperty(QStringLiteral("zones"), 3, 1, QVariant::Double), {7.0, 8.0, 9.0});
    QTRY_COMPARE_WITH_TIMEOUT(barsOf(w.histogram(1)), (QVector<double>{7, 8, 9}), 30000);
}

void TestHistogram::trackerText()
{
    const QString p = publish({1.0, 2.0, 7.5, 4.0}, 4, 1);
    TarnHistogramWidget w;
    w.setNames(p);
    fixture->bind(&w, &w, p);
    w.setPickerActive(true);
    const TarnPlotPicker* picker = w.barPicker();
    QCOMPARE(picker->trackerTextF(QPointF(3.2, 50.0)).text(), QStringLiteral("3: 7.5"));
    QCOMPARE(picker->trackerTextF(QPointF(9.0, 50.0)).text(), QStringLiteral("???"));
    QCOMPARE(picker->trackerTextF(QPointF(0.2, 50.0)).text(), QStringLiteral("???"));
    // Switching on again keeps one picker.
    w.setPickerActive(true);
    QCOMPARE(w.canvas()->findChildren<TarnPlotPicker*>().size(), 1);
    w.setPickerActive(false);
    QVERIFY(!w.barPicker());
}

void TestHistogram::viewSettingsSetPickerLimits()
{
    TarnHistogramWidget w;
    QSignalSpy saved(&w, &TarnHistogramWidget::savePropertiesSignal);
    w.loadWidgetProperties(QStringLiteral("minX:0.5,maxX:5.5,minY:0.0,maxY:200.0,autoscaleY:0"));
    QCOMPARE(w.pickerValueLimits().min, -10.0);
    QCOMPARE(w.pickerValueLimits().max, 210.0);
    QCOMPARE(saved.last().at(0).toString(),
             QStringLiteral("minX:0.5,maxX:5.5,minY:0.0,maxY:200.0,autoscaleY:0"));
}

// A form's limits arrive one by one, and the first may meet the other limit in force: that axis
// of no width keeps its limits, and the second limit is paired with them, not with 0.
void TestHistogram::valueLimitsSetOneByOneThroughNoWidth()
{
    TarnHistogramWidget w;
    w.resize(300, 200);
    QSignalSpy saved(&w, &TarnHistogramWidget::savePropertiesSignal);
    w.setMinimumY(100.0);
    w.grab();
    QVERIFY2(saved.last().at(0).toString().contains(QLatin1String("minY:100.0,maxY:100.0")),
             qPrintable(saved.last().at(0).toString()));
    w.setMaximumY(200.0);
    w.grab();
    QCOMPARE(w.minimumY(), 100.0);
    QCOMPARE(w.maximumY(), 200.0);
    QCOMPARE(w.pickerValueLimits().min, 95.0);
    QCOMPARE(w.pickerValueLimits().max, 205.0);
}


// The chart closed while the operator holds a bar: the pick ends unwritten, and nothing the
// publications send later is drawn, neither the bars' own publication going and coming back
// nor a second series coming back with bars of its own.
void TestHistogram::closedDuringAPickDrawsNoMore()
{
    const QString p = publish(tens(), 10, 1);
    const QString second = publish({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0}, 10, 1);
    TarnHistogramWidget w;
    w.setNames(p + QLatin1Char(';') + second);
    fixture->bind(&w, &w, p, 0);
    fixture->bind(&w, &w, second, 1);
    w.setMinMaxY(0.0, 100.0);
    w.setPickerActive(true);
    QVERIFY(w.histogram(1));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fixture->clearWrites();

    pointer(w, "moved", 5.0, 40.3); // at the top of bar 4: the drag starts
    pointer(w, "moved", 5.0, 70.0);
    QCOMPARE(w.seriesValues(0)[4], 70.0);
    QVERIFY(w.close());
    QVERIFY(!w.barPicker());
    QVERIFY(!w.histogram(0));
    QVERIFY(!w.histogram(1));
    QVERIFY(w.pickerActive());
    QCOMPARE(w.seriesValues(0)[4], 40.0);

    fixture->update(p, {33.0}, 2);
    QTRY_COMPARE_WITH_TIMEOUT(w.seriesValues(0)[2], 33.0, 30000);
    fixture->withdraw(second);
    fixture->publish(second, tarl::UserDataProperty(QStringLiteral("zones"), 10, 1, QVariant::Double),
                     {11.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0, 18.0, 19.0, 20.0});
    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("zones"), 10, 1, QVariant::Double), tens());
    QTRY_COMPARE_WITH_TIMEOUT(w.seriesValues(1).value(0), 11.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(w.seriesValues(0).value(2), 20.0, 30000);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!w.histogram(i));
    fixture->settle();
    QVERIFY(fixture->writes().isEmpty());
    QCOMPARE(fixture->stored(p).at(4).toDouble(), 40.0);
}

// The zone axis held and dragged while the zones' publication comes back with fewer zones:
// the drag ends with the zones it was pressed on, and the axis keeps the zones that came back.
void TestHistogram::publicationBackDuringAnAxisDrag()
{
    QVariantList twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(double(i));
    const QString p = publish(twenty, 20, 1);
    TarnHistogramWidget w;
    w.resize(500, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setNames(p);
    fixture->bind(&w, &w, p);
    w.setMinMaxX(5.5, 14.5);
    w.replot();
    QApplication::processEvents();

    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, w.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    };
    const QRect r = w.axisWidget(QwtPlot::xBottom)->geometry();
    const QPoint press(r.left() + r.width() / 2, r.center().y());
    const QPoint step(r.width() / 10, 0);
    send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    send(QEvent::MouseMove, press + step, Qt::LeftButton);
    QVERIFY(w.minimumX() != 5.5);

    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("zones"), 4, 1, QVariant::Double),
                     {1.0, 2.0, 3.0, 4.0});
    QTRY_COMPARE_WITH_TIMEOUT(w.maximumX(), 4.5, 30000);
    send(QEvent::MouseMove, press + step * 2, Qt::LeftButton);
    send(QEvent::MouseMove, press - step, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, press - step, Qt::NoButton);
    QCOMPARE(w.minimumX(), 0.5);
    QCOMPARE(w.maximumX(), 4.5);
    QCOMPARE(barsOf(w.histogram(0)), (QVector<double>{1, 2, 3, 4}));
}

QTEST_MAIN(TestHistogram)
#include "tst_histogram.moc"
