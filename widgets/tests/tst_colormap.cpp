// The colour map bound to publications of the fixture's publisher: the profile history,
// matrix layout, the colour range given or computed, contour, alpha, zoomer and panner,
// the view-settings text and updates that do not fit the matrix.

#include "tarncolormapwidget.h"
#include "tarnspectrogramdata.h"
#include "tarnzoomer.h"
#include "widgetfixture.h"

#include "tarnplotmath.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <cmath>
#include <limits>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <qwt_color_map.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_scale_widget.h>

namespace {
QVector<double> rowOf(const TarnColorMapWidget& w, int r)
{
    QVector<double> row;
    for (int c = 0; c < w.matrixColumns(); ++c)
        row.append(w.matrixValues()[r * w.matrixColumns() + c]);
    return row;
}
} // namespace

class TestColorMap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void historyDepth();
    void updatesFasterThanTheMapIsDrawn_data();
    void updatesFasterThanTheMapIsDrawn();
    void scansPendingWhenThePublisherGoesOrTheMapCloses_data();
    void scansPendingWhenThePublisherGoesOrTheMapCloses();
    void matrixLayout();
    void givenRangeAndSavedText();
    void reversedGivenRange_data();
    void reversedGivenRange();
    void computedRangeFollowsData();
    void computedRangeOfExtremeValues_data();
    void computedRangeOfExtremeValues();
    void contourColourAndAlpha();
    void zoomerAndPanner();
    void zoomBackAfterTheMapChangedShape();
    void viewSettingsRoundTrip();
    void updatesThatDoNotFit_data();
    void updatesThatDoNotFit();
    void firstUpdateAwayFromTheStart_data();
    void firstUpdateAwayFromTheStart();
    void publicationMadeWithoutValues_data();
    void publicationMadeWithoutValues();
    void zeroDataOnlyAfterTheFirstUpdate();
    void shapeBeyondTheValues();
    void historyBeyondWhatAnArrayHolds_data();
    void historyBeyondWhatAnArrayHolds();
    void dragTheColourBar();
    void publisherDownKeepsThePicture();
    void publicationBackInAnotherShape_data();
    void publicationBackInAnotherShape();
    void publicationBackWithNoValues_data();
    void flatMapKeepsANumberedColourBar_data();
    void flatMapKeepsANumberedColourBar();
    void colourBarScaleBeyondADouble_data();
    void colourBarScaleBeyondADouble();
    void publicationBackWithNoValues();
    void valuesThatAreNoNumberAreNotDrawn_data();
    void valuesThatAreNoNumberAreNotDrawn();
    void elementsNeverWrittenAreNotDrawn_data();
    void elementsNeverWrittenAreNotDrawn();
    void autoScaleSwitchedWithoutValues_data();
    void autoScaleSwitchedWithoutValues();
    void historyDepthChangedWhileRunning_data();
    void historyDepthChangedWhileRunning();
    void boundAgainUnderAnotherName_data();
    void boundAgainUnderAnotherName();
    void givenRangeSavedAndLoadedByTheNextRun_data();
    void givenRangeSavedAndLoadedByTheNextRun();
    void backInAnotherShapeWrittenFurtherOnFirst_data();
    void backInAnotherShapeWrittenFurtherOnFirst();
    void storedViewThroughNonNumbersAndAnotherShape_data();
    void storedViewThroughNonNumbersAndAnotherShape();

private:
    QString publish(const QVariantList& values, int columns, int rows);
    WidgetFixture* fixture = nullptr;
    int publications = 0;
};

void TestColorMap::initTestCase()
{
    fixture = new WidgetFixture;
}

void TestColorMap::cleanupTestCase()
{
    delete fixture;
}

QString TestColorMap::publish(const QVariantList& initial, int columns, int rows)
{
    const QString name = QStringLiteral("wpub.Map%1").arg(++publications);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("map"), columns, rows, QVariant::Double),
                     initial);
    return name;
}

void TestColorMap::historyDepth()
{
    const QString p = publish({1.0, 1.0, 1.0}, 3, 1);
    TarnColorMapWidget w;
    w.setHistoryDepth(3);
    w.setName(p);
    fixture->bind(&w, &w, p);
    QCOMPARE(w.matrixRows(), 3);
    QCOMPARE(w.matrixColumns(), 3);
    QCOMPARE(rowOf(w, 0), (QVector<double>{1, 1, 1}));
    fixture->update(p, {2.0, 2.0, 2.0});
    QCOMPARE(rowOf(w, 0), (QVector<double>{2, 2, 2}));
    QCOMPARE(rowOf(w, 1), (QVector<double>{1, 1, 1}));
    fixture->update(p, {3.0, 3.0, 3.0});
    fixture->update(p, {4.0, 4.0, 4.0});
    QCOMPARE(rowOf(w, 0), (QVector<double>{4, 4, 4}));
    QCOMPARE(rowOf(w, 1), (QVector<double>{3, 3, 3}));
    QCOMPARE(rowOf(w, 2), (QVector<double>{2, 2, 2}));
    QCOMPARE(w.matrixValues().size(), 9);
    // The newest profile is the bottom row of the picture.
    QCOMPARE(w.spectrogramItem()->data()->value(2.0, 1.0), 4.0);
    QCOMPARE(w.spectrogramItem()->data()->value(2.0, 3.0), 2.0);
}

void TestColorMap::updatesFasterThanTheMapIsDrawn_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("updates");
    QTest::addColumn<int>("batches");
    QTest::addColumn<bool>("zeroIsEmpty");
    // A scanner faster than the window draws: the scans queue up for the GUI thread at once,
    // or keep coming while it draws.
    QTest::newRow("history, all at once") << 40 << 25 << 1 << 400 << 1 << false;
    QTest::newRow("history, while drawing") << 40 << 25 << 1 << 400 << 8 << false;
    QTest::newRow("history, zeros as no data") << 30 << 12 << 1 << 300 << 5 << true;
    QTest::newRow("fewer scans than rows") << 300 << 20 << 1 << 120 << 3 << false;
    QTest::newRow("matrix") << 0 << 5 << 4 << 300 << 4 << false;
}

void TestColorMap::updatesFasterThanTheMapIsDrawn()
{
    QFETCH(int, depth);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, updates);
    QFETCH(int, batches);
    QFETCH(bool, zeroIsEmpty);
    const int width = columns * rows;
    // Update i holds i * 1000 + c + 1 in element c; with zeros as no data every third is 0.
    const auto scan = [&](int i) {
        QVariantList v;
        for (int c = 0; c < width; ++c)
            v << (zeroIsEmpty && c % 3 == 0 ? 0.0 : double(i * 1000 + c + 1));
        return v;
    };
    const auto asRow = [](const QVariantList& v) {
        QVector<double> row;
        for (const QVariant& x : v)
            row << x.toDouble();
        return row;
    };
    const QString p = publish(scan(0), columns, rows);
    TarnColorMapWidget w;
    w.resize(320, 240);
    w.setHistoryDepth(depth);
    w.setIgnoreZeroData(zeroIsEmpty);
    w.setName(p);
    fixture->bind(&w, &w, p);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int before = w.rastersMade();

    // Each pass of the GUI thread takes every scan queued so far; the map is drawn at most once
    // per pass, however many came.
    int passes = 0;
    const int each = updates / batches;
    for (int b = 0; b < batches; ++b) {
        QList<QVariantList> lists;
        for (int i = b * each + 1; i <= (b + 1) * each; ++i)
            lists << scan(i);
        fixture->pour(p, lists);
        const QVector<double> newest = asRow(lists.last()).mid(0, depth > 0 ? width : w.matrixColumns());
        QElapsedTimer clock;
        clock.start();
        while (rowOf(w, 0) != newest && clock.elapsed() < 30000) {
            QCoreApplication::sendPostedEvents();
            ++passes;
        }
        QCOMPARE(rowOf(w, 0), newest);
    }
    QCoreApplication::sendPostedEvents();
    ++passes;
    const int made = w.rastersMade() - before;
    QVERIFY2(made >= 1 && made <= passes,
             qPrintable(QStringLiteral("%1 rasters in %2 passes for %3 updates").arg(made).arg(passes).arg(updates)));

    // No scan is lost or merged: the history holds the newest scans, newest first, and rows
    // never reached are still empty; a matrix holds the last update.
    const int last = batches * each;
    if (depth > 0) {
        QCOMPARE(w.matrixRows(), depth);
        QCOMPARE(w.matrixValues().size(), depth * width);
        for (int r = 0; r < depth; ++r)
            QCOMPARE(rowOf(w, r), last - r >= 0 ? asRow(scan(last - r)) : QVector<double>(width, 0.0));
    }
    else {
        QCOMPARE(w.matrixRows(), rows);
        QCOMPARE(w.matrixColumns(), columns);
        QVector<double> all;
        for (int r = 0; r < rows; ++r)
            all << rowOf(w, r);
        QCOMPARE(all, asRow(scan(last)));
    }

    // The picture, its axes and the colour range are those of the values held now.
    TarnColorMapWidget::Matrix held = w.matrixValues();
    TarnSpectrogramData expected(&held, w.matrixRows(), w.matrixColumns(), true, 0.0, 0.0, zeroIsEmpty, false);
    const QwtRasterData* shown = w.spectrogramItem()->data();
    QCOMPARE(shown->interval(Qt::YAxis).maxValue(), w.matrixRows() + 0.499);
    QCOMPARE(shown->interval(Qt::XAxis).maxValue(), w.matrixColumns() + 0.499);
    QCOMPARE(shown->interval(Qt::ZAxis).minValue(), expected.interval(Qt::ZAxis).minValue());
    QCOMPARE(shown->interval(Qt::ZAxis).maxValue(), expected.interval(Qt::ZAxis).maxValue());
    QCOMPARE(w.minimumZ(), expected.interval(Qt::ZAxis).minValue());
    QCOMPARE(w.maximumZ(), expected.interval(Qt::ZAxis).maxValue());
    QCOMPARE(w.axisScaleDiv(QwtPlot::yLeft).upperBound(), w.matrixRows() + 0.499);
    for (int c = 0; c < w.matrixColumns(); ++c)
        QCOMPARE(shown->value(c + 1.0, 1.0), held[c]);
    // Nothing is left to draw.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w.rastersMade() - before, made);
}

void TestColorMap::scansPendingWhenThePublisherGoesOrTheMapCloses_data()
{
    QTest::addColumn<bool>("publisherGoes");
    QTest::addColumn<bool>("mapCloses");
    QTest::newRow("publisher down") << true << false;
    QTest::newRow("map closed") << false << true;
    QTest::newRow("both") << true << true;
}

void TestColorMap::scansPendingWhenThePublisherGoesOrTheMapCloses()
{
    QFETCH(bool, publisherGoes);
    QFETCH(bool, mapCloses);
    const QString p = publish({1.0, 2.0, 3.0}, 3, 1);
    QPointer<TarnColorMapWidget> w = new TarnColorMapWidget;
    w->setHistoryDepth(5);
    w->setName(p);
    fixture->bind(w, w, p);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const int before = w->rastersMade();
    QList<QVariantList> scans;
    for (int i = 1; i <= 50; ++i)
        scans << QVariantList{10.0 * i, 10.0 * i + 1, 10.0 * i + 2};
    fixture->pour(p, scans);
    // The scans are taken; their picture is still to be drawn when the publisher goes or the
    // window is closed.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(rowOf(*w, 0), (QVector<double>{500, 501, 502}));
    QCOMPARE(rowOf(*w, 4), (QVector<double>{460, 461, 462}));
    if (mapCloses) {
        w->close();
        delete w;
    }
    if (publisherGoes)
        fixture->withdraw(p);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (mapCloses) {
        QVERIFY(w.isNull());
        return;
    }
    // Gone after its last scans: they are drawn all the same, under the status of a publisher
    // that is down.
    QCOMPARE(w->rastersMade() - before, 1);
    QCOMPARE(w->canvasBackground().color(), QColor(Qt::red));
    QCOMPARE(w->spectrogramItem()->data()->value(2.0, 1.0), 501.0);
    QCOMPARE(w->spectrogramItem()->data()->value(2.0, 5.0), 461.0);
    delete w;
}

void TestColorMap::matrixLayout()
{
    const QString p = publish({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0}, 5, 2);
    TarnColorMapWidget w;
    w.setName(p);
    fixture->bind(&w, &w, p);
    QCOMPARE(w.matrixRows(), 2);
    QCOMPARE(w.matrixColumns(), 5);
    const QwtRasterData* data = w.spectrogramItem()->data();
    QCOMPARE(data->interval(Qt::XAxis).minValue(), 0.5);
    QCOMPARE(data->interval(Qt::XAxis).maxValue(), 5.499);
    QCOMPARE(data->interval(Qt::YAxis).maxValue(), 2.499);
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).upperBound(), 5.499);
    QCOMPARE(w.axisScaleDiv(QwtPlot::yLeft).upperBound(), 2.499);
    QCOMPARE(data->value(5.0, 2.0), 10.0);
    fixture->update(p, {-1.0}, 7);
    QCOMPARE(w.matrixValues()[7], -1.0);
}

void TestColorMap::givenRangeAndSavedText()
{
    const QString p = publish({1.0, 2.0, 3.0, 4.0}, 4, 1);
    TarnColorMapWidget w;
    w.setName(p);
    QSignalSpy saved(&w, &TarnColorMapWidget::savePropertiesSignal);
    w.setAutoScaleZ(false);
    w.setMinimumZ(0.0);
    w.setMaximumZ(10.0);
    fixture->bind(&w, &w, p);
    fixture->update(p, {5.0, 6.0, 7.0, 8.0});
    const QwtInterval bar = w.axisWidget(QwtPlot::yRight)->colorBarInterval();
    QCOMPARE(bar.minValue(), 0.0);
    QCOMPARE(bar.maxValue(), 10.0);
    QCOMPARE(w.axisScaleDiv(QwtPlot::yRight).upperBound(), 10.0);
    QVERIFY(!saved.isEmpty());
    QVERIFY(saved.last().at(0).toString().startsWith(QLatin1String("minZ:0.0,maxZ:10.0,autoscaleZ:0")));
}

void TestColorMap::reversedGivenRange_data()
{
    // No view: the limits are set as properties, 10 as the minimum and 0 as the maximum.
    QTest::addColumn<QString>("view");
    QTest::newRow("stored view") << QStringLiteral("minZ:10.0,maxZ:0.0,autoscaleZ:0");
    QTest::newRow("properties") << QString();
}

// A given range whose limits come the wrong way round still colours the map over that range
// (the lowest value darkest), with a colour bar; before, every cell had the same colour and
// the picture and the bar were blank.
void TestColorMap::reversedGivenRange()
{
    QFETCH(QString, view);
    const QString p = publish({1.0, 5.0, 9.0}, 3, 1);
    TarnColorMapWidget w;
    w.setName(p);
    w.setAutoScaleZ(false);
    if (view.isEmpty()) {
        w.setMinimumZ(10.0);
        w.setMaximumZ(0.0);
    }
    else {
        w.loadWidgetProperties(view);
    }
    QSignalSpy saved(&w, &TarnColorMapWidget::savePropertiesSignal);
    fixture->bind(&w, &w, p);
    const QwtInterval bar = w.axisWidget(QwtPlot::yRight)->colorBarInterval();
    QVERIFY(bar.isValid());
    QCOMPARE(bar.minValue(), 0.0);
    QCOMPARE(bar.maxValue(), 10.0);
    const QwtRasterData* data = w.spectrogramItem()->data();
    const QwtColorMap* colours = w.spectrogramItem()->colorMap();
    const QwtInterval z = data->interval(Qt::ZAxis);
    const QColor low(colours->rgb(z, data->value(1.0, 1.0)));
    const QColor middle(colours->rgb(z, data->value(2.0, 1.0)));
    const QColor high(colours->rgb(z, data->value(3.0, 1.0)));
    QVERIFY(low != middle && middle != high && low != high);
    // 1 lies near the bottom of 0 to 10, in the dark part of the map; 9 in its red end.
    QVERIFY(low.value() < high.value() || low.red() < high.red());
    QCOMPARE(w.minimumZ(), 0.0);
    QCOMPARE(w.maximumZ(), 10.0);
    QVERIFY(!saved.isEmpty());
    QVERIFY2(saved.last().at(0).toString().startsWith(QLatin1String("minZ:0.0,maxZ:10.0,autoscaleZ:0")),
             qPrintable(saved.last().at(0).toString()));
}

void TestColorMap::computedRangeFollowsData()
{
    const QString p = publish({1.0, 2.0, 3.0, 4.0}, 4, 1);
    TarnColorMapWidget w;
    w.setName(p);
    fixture->bind(&w, &w, p);
    QVERIFY(qAbs(w.minimumZ() - (-1.3729833462)) < 1e-6);
    QVERIFY(qAbs(w.maximumZ() - 5.0819888975) < 1e-6);
    QVERIFY(qAbs(w.axisWidget(QwtPlot::yRight)->colorBarInterval().maxValue() - 5.0819888975) < 1e-6);
    fixture->update(p, {2.0, 2.0, 2.0, 2.0});
    QCOMPARE(w.minimumZ(), 2.0);
    QCOMPARE(w.maximumZ(), 2.0);
}

void TestColorMap::computedRangeOfExtremeValues_data()
{
    QTest::addColumn<QVariantList>("values");
    const double top = std::numeric_limits<double>::max();
    QTest::newRow("largest twice") << QVariantList{top, top};
    QTest::newRow("largest and lowest") << QVariantList{top, -top};
    QTest::newRow("spread beyond double") << QVariantList{1e300, -1e300, 0.5};
}

// Values a double holds but whose sum or spread it does not: the colour bar keeps a range
// of numbers that takes them, never one of infinities or NaN.
void TestColorMap::computedRangeOfExtremeValues()
{
    QFETCH(QVariantList, values);
    const QString p = publish(values, values.size(), 1);
    TarnColorMapWidget w;
    w.setName(p);
    fixture->bind(&w, &w, p);
    const QwtInterval bar = w.axisWidget(QwtPlot::yRight)->colorBarInterval();
    QVERIFY2(std::isfinite(bar.minValue()) && std::isfinite(bar.maxValue()),
             qPrintable(QStringLiteral("%1 .. %2").arg(bar.minValue()).arg(bar.maxValue())));
    for (const QVariant& v : values) {
        QVERIFY(v.toDouble() >= bar.minValue());
        QVERIFY(v.toDouble() <= bar.maxValue());
    }
    QVERIFY(std::isfinite(w.axisScaleDiv(QwtPlot::yRight).upperBound()));
    // The ends of the range get the ends of the colour map, however wide it is.
    const QwtInterval z = w.spectrogramItem()->data()->interval(Qt::ZAxis);
    if (z.maxValue() > z.minValue()) {
        const QwtColorMap* map = w.spectrogramItem()->colorMap();
        QCOMPARE(QColor(map->rgb(z, z.maxValue())), QColor(Qt::red));
        QCOMPARE(QColor(map->rgb(z, z.minValue())), QColor(Qt::darkGray));
        QCOMPARE(QColor(map->rgb(z, z.minValue() / 2 + z.maxValue() / 2)), QColor(map->rgb(QwtInterval(0, 1), 0.5)));
    }
    w.grab();
}

void TestColorMap::contourColourAndAlpha()
{
    TarnColorMapWidget w;
    w.setContourColor(Qt::blue);
    QCOMPARE(w.spectrogramItem()->defaultContourPen().style(), Qt::NoPen);
    QSignalSpy contour(&w, QOverload<bool>::of(&TarnColorMapWidget::contourShown));
    w.showContour(true);
    QCOMPARE(contour.count(), 1);
    QCOMPARE(w.spectrogramItem()->defaultContourPen().color(), QColor(Qt::blue));
    QVERIFY(w.spectrogramItem()->defaultContourPen().style() != Qt::NoPen);
    w.showContour(true);
    QCOMPARE(contour.count(), 1);

    QSignalSpy alpha(&w, &TarnColorMapWidget::getAlpha);
    w.setAlpha(w.alpha());
    QCOMPARE(alpha.count(), 0);
    w.setAlpha(128);
    QCOMPARE(alpha.count(), 1);
    QCOMPARE(alpha.at(0).at(0).toInt(), 128);
    // Alphas beyond the ends are held as the end (255, or -1 for none): asked again, or asked
    // as another alpha beyond the same end, the alpha in force stays and nothing is announced.
    w.setAlpha(300);
    QCOMPARE(alpha.count(), 2);
    QCOMPARE(alpha.at(1).at(0).toInt(), 255);
    w.setAlpha(300);
    w.setAlpha(1000);
    w.setAlpha(255);
    QCOMPARE(alpha.count(), 2);
    w.setAlpha(-5);
    QCOMPARE(alpha.count(), 3);
    QCOMPARE(alpha.at(2).at(0).toInt(), -1);
    w.setAlpha(-5);
    w.setAlpha(std::numeric_limits<int>::min());
    QCOMPARE(alpha.count(), 3);
    QCOMPARE(w.alpha(), -1);
}

void TestColorMap::zoomerAndPanner()
{
    TarnColorMapWidget w;
    QSignalSpy spy(&w, QOverload<bool>::of(&TarnColorMapWidget::enableZoomerPanner));
    w.setEnableZoomerPanner(true);
    w.setEnableZoomerPanner(true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(w.canvas()->findChildren<TarnZoomer*>().size(), 1);
    QCOMPARE(w.canvas()->findChildren<QwtPlotPanner*>().size(), 1);
    QVERIFY(!w.pannerItem()->isAxisEnabled(QwtPlot::yRight));
    QCOMPARE(w.zoomerItem()->trackerTextF(QPointF(2.4, 3.6)).text(), QStringLiteral("2, 4"));
    w.setEnableZoomerPanner(false);
    QCOMPARE(spy.count(), 2);
    QVERIFY(!w.zoomerItem());
    QCOMPARE(w.canvas()->findChildren<TarnZoomer*>().size(), 0);
}

// The operator zooms back (Control and the right button) after the publication came back in
// another shape: the plot shows the map that is there, not the old one's extent.
void TestColorMap::zoomBackAfterTheMapChangedShape()
{
    QVariantList old;
    for (int i = 0; i < 40; ++i)
        old.append(double(i));
    const QString p = publish(old, 10, 4);
    TarnColorMapWidget w;
    w.resize(400, 300);
    w.setName(p);
    w.setEnableZoomerPanner(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fixture->bind(&w, &w, p);
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).upperBound(), 10.499);

    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), 3, 2, QVariant::Double),
                     {1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
    QTRY_COMPARE_WITH_TIMEOUT(w.matrixColumns(), 3, 30000);
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).upperBound(), 3.499);
    QTest::mouseClick(w.canvas(), Qt::RightButton, Qt::ControlModifier, w.canvas()->rect().center());
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 0.5);
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).upperBound(), 3.499);
    QCOMPARE(w.axisScaleDiv(QwtPlot::yLeft).upperBound(), 2.499);
}

void TestColorMap::viewSettingsRoundTrip()
{
    const QString p = publish({1.0, 2.0, 3.0, 4.0}, 2, 2);
    TarnColorMapWidget w;
    w.setName(p);
    fixture->bind(&w, &w, p);
    QSignalSpy saved(&w, &TarnColorMapWidget::savePropertiesSignal);
    const QString text = QStringLiteral("minZ:1.0,maxZ:9.0,autoscaleZ:0,contour:1,spline:1");
    w.loadWidgetProperties(text);
    QCOMPARE(w.minimumZ(), 1.0);
    QCOMPARE(w.maximumZ(), 9.0);
    QVERIFY(!w.autoScaleZ());
    QVERIFY(w.contourShown());
    QVERIFY(w.biCubicSpline());
    QCOMPARE(saved.last().at(0).toString(), text);
    QCOMPARE(w.axisWidget(QwtPlot::yRight)->colorBarInterval().maxValue(), 9.0);
    // A limit that is no number leaves the range as it is.
    w.loadWidgetProperties(QStringLiteral("minZ:nan,maxZ:inf"));
    QCOMPARE(w.minimumZ(), 1.0);
    QCOMPARE(w.maximumZ(), 9.0);
    // Nor does a value typed by hand that is no number: it is not read as 0.
    w.loadWidgetProperties(QStringLiteral("minZ:low,maxZ:,contour:x,spline:on"));
    QCOMPARE(w.minimumZ(), 1.0);
    QCOMPARE(w.maximumZ(), 9.0);
    QVERIFY(w.contourShown());
    QVERIFY(w.biCubicSpline());

    TarnColorMapWidget other;
    QSignalSpy otherSaved(&other, &TarnColorMapWidget::savePropertiesSignal);
    other.loadWidgetProperties(saved.last().at(0).toString());
    QCOMPARE(otherSaved.last().at(0).toString(), text);
}

void TestColorMap::updatesThatDoNotFit_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("index");
    QTest::newRow("history, beyond the row") << 2 << 5;
    QTest::newRow("history, before the row") << 2 << -4;
    QTest::newRow("matrix, beyond its end") << 0 << 40;
}

void TestColorMap::updatesThatDoNotFit()
{
    QFETCH(int, depth);
    QFETCH(int, index);
    const QString p = publish({1.0, 2.0, 3.0}, 3, 1);
    TarnColorMapWidget w;
    w.setHistoryDepth(depth);
    w.setName(p);
    fixture->bind(&w, &w, p);
    const int size = w.matrixValues().size();
    TarnVArray far;
    far.append(9.0);
    far.append(9.0);
    w.userUpdate(p, far, index, 0, QVariant());
    QCOMPARE(w.matrixValues().size(), size);
    for (double v : w.matrixValues())
        QVERIFY(v != 9.0);
}

void TestColorMap::firstUpdateAwayFromTheStart_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // The widget's index: its window of the publication starts there.
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("update");
    QTest::addColumn<QVector<double>>("matrix");
    QTest::newRow("matrix, first update further on")
        << 0 << 3 << 2 << 0 << 1 << 4 << QVariantList{9.0} << QVector<double>{1, 2, 3, 4, 9, 6};
    QTest::newRow("matrix, first update at its end")
        << 0 << 3 << 2 << 0 << 1 << 5 << QVariantList{9.0} << QVector<double>{1, 2, 3, 4, 5, 9};
    QTest::newRow("history, first update further on")
        << 3 << 3 << 1 << 0 << 1 << 1 << QVariantList{9.0, 8.0} << QVector<double>{1, 9, 8, 0, 0, 0, 0, 0, 0};
    QTest::newRow("history, whole first update")
        << 3 << 3 << 1 << 0 << 1 << 0 << QVariantList{9.0, 8.0, 7.0} << QVector<double>{9, 8, 7, 0, 0, 0, 0, 0, 0};
    // A window further into the publication: the matrix holds the publication, and the
    // window lets through the updates of its own elements, which go to their own cells.
    QTest::newRow("window from element 2, later update")
        << 0 << 6 << 1 << 2 << 0 << 4 << QVariantList{9.0} << QVector<double>{1, 2, 3, 4, 9, 6};
    QTest::newRow("window from element 2, later update before it")
        << 0 << 6 << 1 << 2 << 0 << 0 << QVariantList{8.0, 9.0} << QVector<double>{1, 2, 3, 4, 5, 6};
    QTest::newRow("window from element 2, first update further on")
        << 0 << 6 << 1 << 2 << 1 << 4 << QVariantList{9.0} << QVector<double>{1, 2, 3, 4, 9, 6};
}

// A first update after joining that starts further on than element 0 holds those elements
// only: they are drawn in their own cells, and the rest of the map stays.
void TestColorMap::firstUpdateAwayFromTheStart()
{
    QFETCH(int, depth);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, window);
    QFETCH(int, status);
    QFETCH(int, index);
    QFETCH(QVariantList, update);
    QFETCH(QVector<double>, matrix);
    QVariantList initial;
    for (int k = 0; k < columns * rows; ++k)
        initial.append(double(k + 1));
    const QString p = publish(initial, columns, rows);
    TarnColorMapWidget w;
    w.setHistoryDepth(depth);
    w.setIndex(window);
    w.setName(p);
    fixture->bind(&w, &w, p);
    TarnVArray values = ::values(update);
    w.userUpdate(p, values, index, status, QVariant());
    QCOMPARE(QVector<double>(w.matrixValues().cbegin(), w.matrixValues().cend()), matrix);
}

void TestColorMap::publicationMadeWithoutValues_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("matrix") << 0;
    QTest::newRow("history") << 3;
}

// A publication made without values, whose owner then writes element 4 first: that value is
// the first the map is given after joining, and it is drawn as element 4, not as element 0.
void TestColorMap::publicationMadeWithoutValues()
{
    QFETCH(int, depth);
    const QString p = QStringLiteral("wpub.Map%1").arg(++publications);
    TarnColorMapWidget w;
    w.setHistoryDepth(depth);
    w.setName(p);
    fixture->bind(&w, &w, p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), 6, 1, QVariant::Double), {});
    fixture->update(p, {9.0}, 4);
    QVERIFY(w.matrixValues().size() >= 5);
    QCOMPARE(w.matrixValues()[4], 9.0);
    for (int k = 0; k < 4; ++k)
        QVERIFY(w.matrixValues()[k] != 9.0);
    // Then the whole profile: drawn whole, and in history mode as the newest row.
    fixture->update(p, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 0);
    QCOMPARE(w.matrixColumns(), 6);
    QCOMPARE(rowOf(w, 0), (QVector<double>{1, 2, 3, 4, 5, 6}));
}

void TestColorMap::historyBeyondWhatAnArrayHolds_data()
{
    QTest::addColumn<int>("depth");
    // Set while the widget shows a history of three profiles, instead of before it is bound.
    QTest::addColumn<bool>("running");
    // Five values a profile: 2^29 profiles wrap past what an array counts, 2^22 would take
    // 160 MiB.
    QTest::newRow("past what an array counts") << (1 << 29) << false;
    QTest::newRow("more than a history keeps") << (1 << 22) << false;
    QTest::newRow("more than a history keeps, set while running") << (1 << 22) << true;
}

// A history of depth x width cells beyond what a display keeps is refused, with a line, and
// nothing is allocated for it.
void TestColorMap::historyBeyondWhatAnArrayHolds()
{
    QFETCH(int, depth);
    QFETCH(bool, running);
    const QString p = publish({1.0, 2.0, 3.0, 4.0, 5.0}, 5, 1);
    TarnColorMapWidget w;
    w.setHistoryDepth(running ? 3 : depth);
    w.setName(p);
    static QStringList lines;
    lines.clear();
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains(QLatin1String("too large to keep")))
            lines.append(text);
        else
            previous(type, context, text);
    });
    fixture->bind(&w, &w, p);
    if (running)
        w.setHistoryDepth(depth);
    fixture->update(p, {6.0, 7.0, 8.0, 9.0, 10.0});
    fixture->update(p, {11.0, 12.0, 13.0, 14.0, 15.0});
    qInstallMessageHandler(previous);
    // Said once, not at every update.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.at(0).contains(QStringLiteral("a history of %1 x 5 values").arg(depth)), qPrintable(lines.at(0)));
    // The history held before stays as it was.
    QCOMPARE(w.matrixValues().size(), running ? 15 : 0);
    QCOMPARE(w.matrixColumns(), running ? 5 : 0);
    if (running)
        QCOMPARE(rowOf(w, 0), (QVector<double>{1, 2, 3, 4, 5}));
    w.grab();
}

void TestColorMap::shapeBeyondTheValues()
{
    // A description of 65537 x 65536 for three values, the spline on.
    const QString p = publish({1.0, 2.0, 3.0}, 65536, 65537);
    TarnColorMapWidget w;
    w.setObjectName(QStringLiteral("misfit"));
    w.setBiCubicSpline(true);
    w.setName(p);
    static QStringList lines;
    lines.clear();
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains(QLatin1String("does not fit")))
            lines.append(text);
        else
            previous(type, context, text);
    });
    fixture->bind(&w, &w, p);
    fixture->update(p, {4.0, 5.0, 6.0});
    qInstallMessageHandler(previous);
    // Said once, not at every update.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.at(0).contains(QLatin1String("65537 x 65536 does not fit 3 values")), qPrintable(lines.at(0)));
    const QwtRasterData* data = w.spectrogramItem()->data();
    QCOMPARE(data->interval(Qt::XAxis).maxValue(), 3.499);
    QCOMPARE(data->interval(Qt::YAxis).maxValue(), 1.499);
    QVERIFY(qAbs(data->value(2.0, 1.0) - 5.0) < 1e-9);
    QCOMPARE(w.axisScaleDiv(QwtPlot::xBottom).upperBound(), 3.499);
}

void TestColorMap::zeroDataOnlyAfterTheFirstUpdate()
{
    const QString p = publish({0.0, 4.0, 4.0, 0.0}, 4, 1);
    TarnColorMapWidget w;
    w.setName(p);
    w.setIgnoreZeroData(true);
    fixture->bind(&w, &w, p);
    // The first picture counts the zeros; later ones leave them out.
    QVERIFY(w.minimumZ() < 0.0);
    fixture->update(p, {0.0, 4.0, 4.0, 0.0});
    QCOMPARE(w.minimumZ(), 4.0);
    QCOMPARE(w.maximumZ(), 4.0);
}

void TestColorMap::dragTheColourBar()
{
    const QString p = publish({1.0, 2.0, 3.0, 4.0}, 4, 1);
    TarnColorMapWidget w;
    w.setObjectName(QStringLiteral("map"));
    w.setName(p);
    w.setAutoScaleZ(false);
    w.setMinimumZ(0.0);
    w.setMaximumZ(10.0);
    w.resize(500, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fixture->bind(&w, &w, p);
    w.replot();
    QApplication::processEvents();

    const QRect bar = w.axisWidget(QwtPlot::yRight)->geometry();
    const QPoint at = bar.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QCOMPARE(w.zDragState().startMin, 0.0);
    QCOMPARE(w.zDragState().startMax, 10.0);
    const QPoint up = at - QPoint(0, bar.height() / 5);
    QMouseEvent drag(QEvent::MouseMove, up, w.mapToGlobal(up), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression(QStringLiteral("TarnColorMapWidget::zScaleChange\" \"map\" zMin:")));
    QApplication::sendEvent(&w, &drag);
    const TarnPlotMath::Limits moved = TarnPlotMath::yMove(0.0, 10.0, w.zDragState().lastDelta);
    QVERIFY(moved.min < 0.0);
    QCOMPARE(w.minimumZ(), moved.min);
    QCOMPARE(w.maximumZ(), moved.max);
    QCOMPARE(w.axisWidget(QwtPlot::yRight)->colorBarInterval().minValue(), moved.min);
}

void TestColorMap::publisherDownKeepsThePicture()
{
    const QString p = publish({1.0, 2.0, 3.0, 4.0}, 2, 2);
    TarnColorMapWidget w;
    w.setName(p);
    fixture->bind(&w, &w, p);
    QVERIFY(w.canvasBackground().color() != QColor(Qt::red));
    fixture->withdraw(p);
    QCOMPARE(w.canvasBackground().color(), QColor(Qt::red));
    QCOMPARE(w.spectrogramItem()->data()->value(2.0, 2.0), 4.0);
}

void TestColorMap::publicationBackInAnotherShape_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("same count, other shape") << 4 << 3;
    QTest::newRow("fewer values") << 4 << 1;
    QTest::newRow("one value") << 1 << 1;
    QTest::newRow("more values") << 7 << 2;
}

// A publisher loaded again with another shape: the map is laid out as the publication that
// came back, and nothing of the old one is held or drawn.
void TestColorMap::publicationBackInAnotherShape()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QVariantList old;
    for (int i = 0; i < 12; ++i)
        old.append(double(100 + i));
    const QString p = publish(old, 6, 2);
    TarnColorMapWidget w;
    w.setName(p);
    fixture->bind(&w, &w, p);
    QCOMPARE(w.matrixRows(), 2);
    QCOMPARE(w.matrixColumns(), 6);

    QVariantList back;
    QVector<double> expected;
    for (int i = 0; i < columns * rows; ++i) {
        back.append(double(1 + i));
        expected.append(1 + i);
    }
    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), columns, rows, QVariant::Double), back);
    QCOMPARE(w.matrixRows(), rows);
    QCOMPARE(w.matrixColumns(), columns);
    QCOMPARE(QVector<double>(w.matrixValues().begin(), w.matrixValues().end()), expected);
    const QwtRasterData* data = w.spectrogramItem()->data();
    QCOMPARE(data->interval(Qt::XAxis).maxValue(), columns + 0.499);
    QCOMPARE(data->interval(Qt::YAxis).maxValue(), rows + 0.499);
    // The last cell of the publication that came back is drawn where its shape puts it.
    QCOMPARE(data->value(columns, rows), double(columns * rows));
}

void TestColorMap::publicationBackWithNoValues_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("matrix") << 0;
    QTest::newRow("history") << 3;
}

// A publisher loaded again with no zones: nothing of the old values or profiles is drawn, and
// values that come afterwards are drawn alone.
void TestColorMap::publicationBackWithNoValues()
{
    QFETCH(int, depth);
    const QString p = publish({1.0, 2.0, 3.0}, 3, 1);
    TarnColorMapWidget w;
    w.resize(300, 200);
    w.setHistoryDepth(depth);
    w.setName(p);
    fixture->bind(&w, &w, p);
    fixture->update(p, {4.0, 5.0, 6.0});
    QCOMPARE(w.spectrogramItem()->data()->value(2.0, 1.0), 5.0);

    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), 0, 1, QVariant::Double), {});
    fixture->update(p, {});
    QTRY_VERIFY_WITH_TIMEOUT(w.matrixValues().isEmpty(), 30000);
    const QwtRasterData* data = w.spectrogramItem()->data();
    for (double x : {1.0, 2.0, 3.0})
        for (double y : {1.0, 2.0})
            QVERIFY2(std::isnan(data->value(x, y)), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    w.grab();

    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), 2, 1, QVariant::Double), {7.0, 8.0});
    QTRY_COMPARE_WITH_TIMEOUT(w.matrixColumns(), 2, 30000);
    data = w.spectrogramItem()->data();
    QCOMPARE(data->value(2.0, 1.0), 8.0);
    if (depth > 0) {
        QCOMPARE(w.matrixRows(), depth);
        QCOMPARE(data->value(2.0, 2.0), 0.0);
    }
    w.grab();
}

void TestColorMap::flatMapKeepsANumberedColourBar_data()
{
    QTest::addColumn<double>("value");
    const double top = std::numeric_limits<double>::max();
    QTest::newRow("5") << 5.0;
    QTest::newRow("0") << 0.0;
    QTest::newRow("largest") << top;
    QTest::newRow("lowest") << -top;
}

// Every cell holds one value: the colour range has no width, but the colour bar still shows
// a scale with numbers around that value, not one from 0 to 0 without a number.
void TestColorMap::flatMapKeepsANumberedColourBar()
{
    QFETCH(double, value);
    const QString p = publish({value, value, value, value}, 2, 2);
    TarnColorMapWidget w;
    w.resize(300, 200);
    w.setName(p);
    fixture->bind(&w, &w, p);
    auto check = [&w, value] {
        const QwtScaleDiv bar = w.axisScaleDiv(QwtPlot::yRight);
        QVERIFY2(bar.lowerBound() < bar.upperBound() && std::isfinite(bar.lowerBound()) &&
                     std::isfinite(bar.upperBound()),
                 qPrintable(QStringLiteral("%1 .. %2").arg(bar.lowerBound()).arg(bar.upperBound())));
        QVERIFY(bar.lowerBound() <= value && value <= bar.upperBound());
        QVERIFY(!bar.ticks(QwtScaleDiv::MajorTick).isEmpty());
        // The range adopted is the values' own.
        QCOMPARE(w.minimumZ(), value);
        QCOMPARE(w.maximumZ(), value);
    };
    check();
    fixture->update(p, {value}, 3);
    check();
    w.setBiCubicSpline(true);
    w.setAutoScaleZ(false);
    check();
    w.grab();
}

void TestColorMap::colourBarScaleBeyondADouble_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("given");
    const double top = std::numeric_limits<double>::max();
    QTest::newRow("computed: largest and lowest") << QVariantList{top, -top} << false;
    QTest::newRow("computed: far apart") << QVariantList{1e300, -1e300, 0.5} << false;
    QTest::newRow("given: -1e308 to 1e308") << QVariantList{1.0, 2.0} << true;
}

// A colour range spread near what a double holds: the colour bar's scale keeps a width, with
// zero on it and numbers at its ticks, instead of a scale from 0 to 0.
void TestColorMap::colourBarScaleBeyondADouble()
{
    QFETCH(QVariantList, values);
    QFETCH(bool, given);
    const QString p = publish(values, values.size(), 1);
    TarnColorMapWidget w;
    w.resize(300, 200);
    w.setName(p);
    if (given)
        w.loadWidgetProperties(QStringLiteral("minZ:-1e308,maxZ:1e308,autoscaleZ:0"));
    fixture->bind(&w, &w, p);
    w.grab();
    const QwtScaleDiv bar = w.axisScaleDiv(QwtPlot::yRight);
    QVERIFY2(bar.lowerBound() < bar.upperBound() && std::isfinite(bar.lowerBound()) &&
                 std::isfinite(bar.upperBound()),
             qPrintable(QStringLiteral("%1 .. %2").arg(bar.lowerBound()).arg(bar.upperBound())));
    QVERIFY(bar.lowerBound() < 0.0 && bar.upperBound() > 0.0);
    QVERIFY(!bar.ticks(QwtScaleDiv::MajorTick).isEmpty());
    if (given) {
        // The range given stays the one in force and saved.
        QCOMPARE(w.minimumZ(), -1e308);
        QCOMPARE(w.maximumZ(), 1e308);
    }
}

void TestColorMap::valuesThatAreNoNumberAreNotDrawn_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("matrix") << 0;
    QTest::newRow("history") << 3;
}

// A text publication whose cells are not all numbers: a text is no measurement. It is left
// out of the picture and of the colour range, not drawn as 0 and pulling the mean down.
void TestColorMap::valuesThatAreNoNumberAreNotDrawn()
{
    QFETCH(int, depth);
    const QString p = fixture->publishFresh(QStringLiteral("TextMap"), 4, 1, QVariant::String,
                                            {QStringLiteral("1"), QStringLiteral("off"), QStringLiteral("3"),
                                             QStringLiteral("5")});
    TarnColorMapWidget w;
    w.setHistoryDepth(depth);
    w.setName(p);
    fixture->bind(&w, &w, p);
    const QwtRasterData* data = w.spectrogramItem()->data();
    QVERIFY(std::isnan(data->value(2.0, 1.0)));
    QCOMPARE(data->value(3.0, 1.0), 3.0);
    if (depth == 0) {
        // 1, 3 and 5: mean 3, deviation 2. (A history holds rows of zeros not yet filled.)
        QCOMPARE(w.minimumZ(), -3.0);
        QCOMPARE(w.maximumZ(), 7.0);
    }

    fixture->update(p, {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("n/a"), QStringLiteral("6")});
    data = w.spectrogramItem()->data();
    QCOMPARE(data->value(2.0, 1.0), 4.0);
    QVERIFY(std::isnan(data->value(3.0, 1.0)));
    if (depth > 0) {
        // The profile before moved up a row, its text still left out.
        QVERIFY(std::isnan(data->value(2.0, 2.0)));
        QCOMPARE(data->value(4.0, 2.0), 5.0);
    }
    // The spline fills the cell from its neighbours instead of from 0.
    w.setBiCubicSpline(true);
    data = w.spectrogramItem()->data();
    QVERIFY(std::isnan(data->value(3.0, 1.0)));
    QVERIFY(data->value(2.0, 1.0) > 1.0);
    w.grab();
}

void TestColorMap::elementsNeverWrittenAreNotDrawn_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("matrix") << 0;
    QTest::newRow("history") << 3;
}

// An element that holds no value (never written by its publisher, or written empty, as a NULL
// stored comes back) is no measurement of 0: it is left out of the picture and of the colour
// range, in a map that joins the publication later as in one that watched it being written.
void TestColorMap::elementsNeverWrittenAreNotDrawn()
{
    QFETCH(int, depth);
    const QString p = fixture->publishFresh(QStringLiteral("UnwrittenMap"), 4, 1, QVariant::Double, {});
    TarnColorMapWidget watching;
    watching.setHistoryDepth(depth);
    watching.setName(p);
    fixture->bind(&watching, &watching, p);
    // Element 0 is never written.
    fixture->update(p, {2.0, 3.0, 4.0}, 1);
    TarnColorMapWidget joining;
    joining.setHistoryDepth(depth);
    joining.setName(p);
    fixture->bind(&joining, &joining, p);
    const QwtRasterData* data = joining.spectrogramItem()->data();
    QVERIFY(std::isnan(data->value(1.0, 1.0)));
    QCOMPARE(data->value(2.0, 1.0), 2.0);
    if (depth == 0) {
        // 2, 3 and 4: mean 3, deviation 1.
        QCOMPARE(joining.minimumZ(), 0.0);
        QCOMPARE(joining.maximumZ(), 5.0);
    }
    // Written empty, in either map.
    fixture->update(p, {5.0, QVariant(QVariant::Double), 7.0, 8.0}, 0);
    for (const TarnColorMapWidget* w : {&watching, &joining}) {
        data = w->spectrogramItem()->data();
        QCOMPARE(data->value(1.0, 1.0), 5.0);
        QVERIFY(std::isnan(data->value(2.0, 1.0)));
        QCOMPARE(data->value(3.0, 1.0), 7.0);
    }
    if (depth == 0) {
        // 5, 7 and 8: mean 6.667, deviation 1.528.
        QVERIFY2(qAbs(joining.minimumZ() - 2.084) < 1e-3, qPrintable(QString::number(joining.minimumZ())));
        QVERIFY2(qAbs(joining.maximumZ() - 9.722) < 1e-3, qPrintable(QString::number(joining.maximumZ())));
    }
    joining.grab();
}

void TestColorMap::autoScaleSwitchedWithoutValues_data()
{
    QTest::addColumn<bool>("publishedBefore");
    // The values it comes back with: none, or only some that are no number (beside the zeros
    // of the history not yet filled, taken as no data).
    QTest::addColumn<QVariantList>("back");
    QTest::addColumn<bool>("zeroIsEmpty");
    QTest::newRow("publication not there yet") << false << QVariantList{} << false;
    QTest::newRow("publication back with no values") << true << QVariantList{} << false;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("publication back with no numbers")
        << true << QVariantList{nan, std::numeric_limits<double>::infinity(), nan} << true;
    QTest::newRow("publication back with zeros taken as no data") << true << QVariantList{0.0, 0.0, 0.0} << true;
}

// The operator switches automatic scaling on and off again while the map has no values to
// scale by (its publisher away, or back without values, or with none that counts): the range
// in force is kept and stored, not replaced by the 0 to 0 of an empty picture, and the values
// that come later are coloured over it.
void TestColorMap::autoScaleSwitchedWithoutValues()
{
    QFETCH(bool, publishedBefore);
    QFETCH(QVariantList, back);
    QFETCH(bool, zeroIsEmpty);
    const QString p = QStringLiteral("wpub.Unscaled%1").arg(++publications);
    TarnColorMapWidget w;
    w.resize(300, 200);
    w.setHistoryDepth(3);
    w.setIgnoreZeroData(zeroIsEmpty);
    w.setName(p);
    w.setAutoScaleZ(false);
    w.setMinimumZ(40.0);
    w.setMaximumZ(50.0);
    if (publishedBefore) {
        fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), 3, 1, QVariant::Double),
                         {41.0, 45.0, 49.0});
        fixture->bind(&w, &w, p);
        fixture->withdraw(p);
        fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), back.size(), 1, QVariant::Double), back);
        fixture->update(p, back);
        // Three profiles of history.
        QTRY_COMPARE_WITH_TIMEOUT(w.matrixValues().size(), 3 * back.size(), 30000);
    }
    else {
        fixture->bind(&w, &w, p);
    }
    QVERIFY(w.getTarnSubscription(0));
    QSignalSpy saved(&w, &TarnColorMapWidget::savePropertiesSignal);
    w.setAutoScaleZ(true);
    w.setAutoScaleZ(false);
    QCOMPARE(w.minimumZ(), 40.0);
    QCOMPARE(w.maximumZ(), 50.0);
    QVERIFY(!saved.isEmpty());
    for (const QList<QVariant>& text : qAsConst(saved))
        QVERIFY2(text.at(0).toString().startsWith(QLatin1String("minZ:40.0,maxZ:50.0,")),
                 qPrintable(text.at(0).toString()));
    QCOMPARE(w.axisWidget(QwtPlot::yRight)->colorBarInterval().minValue(), 40.0);
    QCOMPARE(w.axisWidget(QwtPlot::yRight)->colorBarInterval().maxValue(), 50.0);
    w.grab();

    if (publishedBefore)
        fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), 3, 1, QVariant::Double),
                     {42.0, 45.0, 48.0});
    QTRY_COMPARE_WITH_TIMEOUT(w.matrixColumns(), 3, 30000);
    fixture->update(p, {43.0, 46.0, 47.0});
    QCOMPARE(rowOf(w, 0), (QVector<double>{43, 46, 47}));
    const QwtInterval bar = w.axisWidget(QwtPlot::yRight)->colorBarInterval();
    QCOMPARE(bar.minValue(), 40.0);
    QCOMPARE(bar.maxValue(), 50.0);
}

void TestColorMap::historyDepthChangedWhileRunning_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QVector<QVector<double>>>("rows");
    // A smaller depth keeps the history held, which goes on moving down a row per scan.
    QTest::newRow("lowered") << 2 << QVector<QVector<double>>{{4, 4}, {3, 3}, {2, 2}};
    // A larger one starts a new history of that many rows, the new scan the first of it.
    QTest::newRow("raised") << 5 << QVector<QVector<double>>{{4, 4}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    // None: the map is the publication again, in its own shape, with the new scan.
    QTest::newRow("switched off") << 0 << QVector<QVector<double>>{{4, 4}};
}

// The depth of a history is changed between two scans: the picture shows whole rows of the
// history it holds, never a row cut from two scans, and the next scan lands in the newest row.
void TestColorMap::historyDepthChangedWhileRunning()
{
    QFETCH(int, depth);
    QFETCH(QVector<QVector<double>>, rows);
    const QString p = publish({1.0, 1.0}, 2, 1);
    TarnColorMapWidget w;
    w.resize(300, 200);
    w.setHistoryDepth(3);
    w.setName(p);
    fixture->bind(&w, &w, p);
    fixture->update(p, {2.0, 2.0});
    fixture->update(p, {3.0, 3.0});
    w.setHistoryDepth(depth);
    QCOMPARE(w.historyDepth(), depth);
    fixture->update(p, {4.0, 4.0});
    QCOMPARE(w.matrixRows(), rows.size());
    QCOMPARE(w.matrixColumns(), 2);
    QCOMPARE(w.matrixValues().size(), rows.size() * 2);
    const QwtRasterData* data = w.spectrogramItem()->data();
    QCOMPARE(data->interval(Qt::YAxis).maxValue(), rows.size() + 0.499);
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rowOf(w, r), rows.at(r));
        QCOMPARE(data->value(2.0, r + 1.0), rows.at(r).at(1));
    }
    w.grab();
}

void TestColorMap::boundAgainUnderAnotherName_data()
{
    QTest::addColumn<bool>("sameName");
    QTest::addColumn<QVector<QVector<double>>>("rows");
    // The scans of the other publication are not this one's past: its history starts afresh.
    QTest::newRow("another publication") << false << QVector<QVector<double>>{{7, 7}, {8, 8}, {0, 0}};
    // The same publication bound again keeps the history it had, as after its publisher's return.
    QTest::newRow("the same publication") << true << QVector<QVector<double>>{{7, 7}, {8, 8}, {2, 2}};
}

// A history bound to another publication of the same width while running (the form's instance
// renamed): the picture is of the publication bound now.
void TestColorMap::boundAgainUnderAnotherName()
{
    QFETCH(bool, sameName);
    QFETCH(QVector<QVector<double>>, rows);
    const QString p = publish({1.0, 1.0}, 2, 1);
    const QString q = sameName ? p : publish({8.0, 8.0}, 2, 1);
    TarnColorMapWidget w;
    w.resize(300, 200);
    w.setHistoryDepth(3);
    w.setName(p);
    fixture->bind(&w, &w, p);
    fixture->update(p, {2.0, 2.0});
    if (sameName)
        fixture->update(p, {8.0, 8.0});
    fixture->bind(&w, &w, q);
    QCOMPARE(w.getTarnSubscription(0)->getName(), q);
    QCOMPARE(rowOf(w, 0), (QVector<double>{8, 8}));
    fixture->update(q, {7.0, 7.0});
    QCOMPARE(w.matrixRows(), rows.size());
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rowOf(w, r), rows.at(r));
    w.grab();
}

void TestColorMap::givenRangeSavedAndLoadedByTheNextRun_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole numbers") << 0.0 << 10.0 << QStringLiteral("minZ:0.0,maxZ:10.0,");
    QTest::newRow("tenths") << -2.5 << 7.5 << QStringLiteral("minZ:-2.5,maxZ:7.5,");
    // Limits finer than a tenth: written with one decimal, both would come back as 0.0.
    QTest::newRow("thousandths") << 0.002 << 0.008 << QStringLiteral("minZ:0.002,maxZ:0.008,");
    QTest::newRow("a tenth and a bit") << 0.1 << 0.17 << QStringLiteral("minZ:0.1,maxZ:0.17,");
}

// A range set by the operator with automatic scaling off is saved with the view and loaded by
// the map of the next run: the colour bar of that run spans the same range.
void TestColorMap::givenRangeSavedAndLoadedByTheNextRun()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, text);
    QVariantList inside;
    for (int i = 4; i <= 6; ++i)
        inside.append(low + (high - low) * i / 10);
    const QString p = publish(inside, 3, 1);
    QString view;
    {
        TarnColorMapWidget w;
        w.setName(p);
        fixture->bind(&w, &w, p);
        QSignalSpy saved(&w, &TarnColorMapWidget::savePropertiesSignal);
        w.setAutoScaleZ(false);
        w.setMinimumZ(low);
        w.setMaximumZ(high);
        QVERIFY(!saved.isEmpty());
        view = saved.last().at(0).toString();
    }
    QVERIFY2(view.startsWith(text), qPrintable(view));

    TarnColorMapWidget next;
    next.resize(300, 200);
    next.setName(p);
    next.loadWidgetProperties(view);
    fixture->bind(&next, &next, p);
    QCOMPARE(next.minimumZ(), low);
    QCOMPARE(next.maximumZ(), high);
    const QwtInterval bar = next.axisWidget(QwtPlot::yRight)->colorBarInterval();
    QCOMPARE(bar.minValue(), low);
    QCOMPARE(bar.maxValue(), high);
    next.grab();
}

void TestColorMap::backInAnotherShapeWrittenFurtherOnFirst_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("matrix, fewer values") << 0 << 3 << 1;
    QTest::newRow("matrix, same count, other shape") << 0 << 4 << 3;
    QTest::newRow("history, narrower") << 3 << 3 << 1;
}

// A publisher loaded again with another shape makes its publication without values and then
// writes an element further on first: the map is laid out as the publication that came back,
// and none of the old values are drawn, then or after its next whole update.
void TestColorMap::backInAnotherShapeWrittenFurtherOnFirst()
{
    QFETCH(int, depth);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QVariantList old;
    for (int i = 0; i < 12; ++i)
        old.append(double(100 + i));
    const QString p = publish(old, depth > 0 ? 12 : 6, depth > 0 ? 1 : 2);
    TarnColorMapWidget w;
    w.resize(300, 200);
    w.setHistoryDepth(depth);
    w.setName(p);
    fixture->bind(&w, &w, p);
    if (depth > 0)
        fixture->update(p, old);

    fixture->withdraw(p);
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), columns, rows, QVariant::Double), {});
    fixture->update(p, {9.0}, 1);
    QVariantList whole;
    for (int i = 0; i < columns * rows; ++i)
        whole.append(double(1 + i));
    fixture->update(p, whole);

    QCOMPARE(w.matrixColumns(), columns);
    QCOMPARE(w.matrixRows(), depth > 0 ? depth : rows);
    for (double v : w.matrixValues())
        QVERIFY2(v < 100.0 || std::isnan(v), qPrintable(QString::number(v)));
    const QwtRasterData* data = w.spectrogramItem()->data();
    QCOMPARE(data->interval(Qt::XAxis).maxValue(), columns + 0.499);
    QCOMPARE(data->value(columns, 1.0), double(columns));
    w.grab();
}

void TestColorMap::storedViewThroughNonNumbersAndAnotherShape_data()
{
    QTest::addColumn<bool>("spline");
    QTest::addColumn<bool>("zeroIsEmpty");
    QTest::newRow("cells") << false << false;
    QTest::newRow("spline, zeros as no data") << true << true;
}

// One run of a history window: its view settings come from the last run (a given range,
// contours), non-numbers and doubles at their extremes arrive among the scans, the publisher
// goes and comes back wider, the depth is changed while it runs, scans queue up while the
// colour bar is dragged and automatic scaling is switched on. At each step the history holds
// what came, in order, the colour bar the range in force, and the view text the last state;
// nothing is ever written back.
void TestColorMap::storedViewThroughNonNumbersAndAnotherShape()
{
    QFETCH(bool, spline);
    QFETCH(bool, zeroIsEmpty);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double top = std::numeric_limits<double>::max();
    const QString p = publish({1.0, 2.0, 3.0, 4.0}, 4, 1);
    fixture->clearWrites();

    TarnColorMapWidget w;
    w.setObjectName(QStringLiteral("history"));
    w.resize(400, 300);
    QSignalSpy saved(&w, &TarnColorMapWidget::savePropertiesSignal);
    w.setIgnoreZeroData(zeroIsEmpty);
    w.loadWidgetProperties(QStringLiteral("minZ:-5.0,maxZ:5.0,autoscaleZ:0,contour:1,spline:%1").arg(spline ? 1 : 0));
    QVERIFY(!saved.isEmpty());
    QCOMPARE(saved.last().at(0).toString(),
             QStringLiteral("minZ:-5.0,maxZ:5.0,autoscaleZ:0,contour:1,spline:%1").arg(spline ? 1 : 0));
    w.setHistoryDepth(3);
    w.setName(p);
    fixture->bind(&w, &w, p);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto bar = [&w] { return w.axisWidget(QwtPlot::yRight)->colorBarInterval(); };
    QCOMPARE(bar().minValue(), -5.0);
    QCOMPARE(bar().maxValue(), 5.0);
    QCOMPARE(rowOf(w, 0), (QVector<double>{1, 2, 3, 4}));

    // Non-numbers and extremes are kept in their cells but neither drawn nor moving the
    // given range.
    fixture->update(p, {nan, 2.5, -inf, top});
    QCOMPARE(w.matrixRows(), 3);
    QCOMPARE(rowOf(w, 1), (QVector<double>{1, 2, 3, 4}));
    QVERIFY(std::isnan(w.matrixValues()[0]));
    QCOMPARE(w.matrixValues()[2], -inf);
    const QwtRasterData* data = w.spectrogramItem()->data();
    QVERIFY(std::isnan(data->value(1.0, 1.0)));
    QVERIFY(std::isnan(data->value(3.0, 1.0)));
    QVERIFY(std::isfinite(data->value(4.0, 1.0)));
    QCOMPARE(bar().minValue(), -5.0);
    QCOMPARE(bar().maxValue(), 5.0);
    QCOMPARE(w.minimumZ(), -5.0);
    QCOMPARE(w.maximumZ(), 5.0);

    // The publisher goes: the picture stays. It comes back wider: a new history of the new
    // width, nothing of the old scans in it, still in the given range.
    fixture->withdraw(p);
    QCOMPARE(rowOf(w, 1), (QVector<double>{1, 2, 3, 4}));
    fixture->publish(p, tarl::UserDataProperty(QStringLiteral("map"), 6, 1, QVariant::Double),
                     {6.0, 5.0, 4.0, 3.0, 2.0, 1.0});
    QCOMPARE(w.matrixColumns(), 6);
    QCOMPARE(w.matrixRows(), 3);
    QCOMPARE(rowOf(w, 0), (QVector<double>{6, 5, 4, 3, 2, 1}));
    QCOMPARE(rowOf(w, 1), QVector<double>(6, 0.0));
    QCOMPARE(rowOf(w, 2), QVector<double>(6, 0.0));
    QCOMPARE(bar().minValue(), -5.0);
    QCOMPARE(bar().maxValue(), 5.0);

    // A smaller depth waits for the matrix to grow; the scans go on in three rows.
    w.setHistoryDepth(2);
    fixture->update(p, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    QCOMPARE(w.matrixRows(), 3);
    QCOMPARE(rowOf(w, 0), QVector<double>(6, 1.0));
    QCOMPARE(rowOf(w, 1), (QVector<double>{6, 5, 4, 3, 2, 1}));

    // Scans queue up while the colour bar is dragged: the drawing that follows keeps the
    // dragged range, and the view text names it.
    fixture->pour(p, {{7.0, 7.0, 7.0, 7.0, 7.0, 7.0}, {8.0, nan, 8.0, 8.0, 8.0, 8.0}});
    const QRect barArea = w.axisWidget(QwtPlot::yRight)->geometry();
    const QPoint at = barArea.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QCOMPARE(w.zDragState().startMin, -5.0);
    QCOMPARE(w.zDragState().startMax, 5.0);
    const QPoint up = at - QPoint(0, barArea.height() / 5);
    QMouseEvent drag(QEvent::MouseMove, up, w.mapToGlobal(up), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("TarnColorMapWidget::zScaleChange\" \"history\" zMin:")));
    QApplication::sendEvent(&w, &drag);
    const TarnPlotMath::Limits moved = TarnPlotMath::yMove(-5.0, 5.0, w.zDragState().lastDelta);
    QVERIFY(moved.min < -5.0);
    QCOMPARE(w.minimumZ(), moved.min);
    QCOMPARE(w.maximumZ(), moved.max);
    QCOMPARE(saved.last().at(0).toString(), QStringLiteral("minZ:%1,maxZ:%2,autoscaleZ:0,contour:1,spline:%3")
                                                .arg(TarnPlotMath::viewLimit(moved.min),
                                                     TarnPlotMath::viewLimit(moved.max))
                                                .arg(spline ? 1 : 0));
    QTRY_COMPARE_WITH_TIMEOUT(rowOf(w, 2), QVector<double>(6, 1.0), 30000);
    const int drawn = w.rastersMade();
    QTRY_VERIFY_WITH_TIMEOUT(w.rastersMade() > drawn, 30000);
    QCOMPARE(rowOf(w, 1), QVector<double>(6, 7.0));
    QVERIFY(std::isnan(w.matrixValues()[1]));
    QCOMPARE(bar().minValue(), moved.min);
    QCOMPARE(bar().maxValue(), moved.max);
    QCOMPARE(w.minimumZ(), moved.min);

    // Automatic scaling from here: the range is that of the history's numbers only, and the
    // view text carries it.
    w.setAutoScaleZ(true);
    const TarnPlotMath::Limits z =
        TarnPlotMath::autoScaleRange(w.matrixValues().constData(), w.matrixValues().size(), zeroIsEmpty);
    QVERIFY(std::isfinite(z.min) && std::isfinite(z.max) && z.min < z.max);
    QCOMPARE(bar().minValue(), z.min);
    QCOMPARE(bar().maxValue(), z.max);
    QCOMPARE(w.minimumZ(), z.min);
    QCOMPARE(w.maximumZ(), z.max);
    QCOMPARE(saved.last().at(0).toString(),
             QStringLiteral("minZ:%1,maxZ:%2,autoscaleZ:1,contour:1,spline:%3")
                 .arg(TarnPlotMath::viewLimit(z.min), TarnPlotMath::viewLimit(z.max))
                 .arg(spline ? 1 : 0));
    w.grab();
    QVERIFY(fixture->settledWrites().isEmpty());
}

QTEST_MAIN(TestColorMap)
#include "tst_colormap.moc"
