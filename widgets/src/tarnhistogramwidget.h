#pragma once

// Up to three publications as bar charts over their element number (bar k, counted from 1,
// centred on x = k). A mode and a state publication flag single bars, which are then filled
// with the mode or state brush. A publication of several rows is shown one row at a time,
// the row chosen by a one-element second publication. Bars can hang from the row's mean,
// and with the picker on the operator drags a bar of the first publication to a new value,
// which is written back to the publication.

#include "tarnhistogram.h"
#include "tarnplotmath.h"
#include "tarnxyplot.h"

#include <QCursor>
#include <QPointer>
#include <QVarLengthArray>
#include <QVector>

class TarnPlotPicker;

class TARNSBI_EXPORT TarnHistogramWidget : public TarnXYPlot {
    Q_OBJECT
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(QString name READ getNames WRITE setNames)
    Q_PROPERTY(QString modeName READ modeName WRITE setModeName)
    Q_PROPERTY(QString stateName READ stateName WRITE setStateName)
    Q_PROPERTY(QColor color1 READ color1 WRITE setColor1)
    Q_PROPERTY(QColor color2 READ color2 WRITE setColor2)
    Q_PROPERTY(QColor color3 READ color3 WRITE setColor3)
    Q_PROPERTY(QBrush modeBrush READ modeBrush WRITE setModeBrush)
    Q_PROPERTY(QBrush stateBrush READ stateBrush WRITE setStateBrush)
    Q_PROPERTY(QBrush background READ canvasBackground WRITE setCanvasBackground)
    Q_PROPERTY(bool autoScaleY READ autoScaleY WRITE setAutoScaleY)
    Q_PROPERTY(double maximumY READ maximumY WRITE setMaximumY)
    Q_PROPERTY(double minimumY READ minimumY WRITE setMinimumY)
    Q_PROPERTY(double baseline READ baseline WRITE setBaseline)
    Q_PROPERTY(bool centered READ baselineCentered WRITE setBaselineCentered)
    Q_PROPERTY(bool gridX READ gridX WRITE enableX)
    Q_PROPERTY(bool gridXMinor READ gridXMinor WRITE enableXMin)
    Q_PROPERTY(bool gridY READ gridY WRITE enableY)
    Q_PROPERTY(bool gridYMinor READ gridYMinor WRITE enableYMin)
    Q_PROPERTY(bool pickerActive READ pickerActive WRITE setPickerActive)
    Q_PROPERTY(double pickerGrid READ pickerGrid WRITE setPickerGrid)
    Q_PROPERTY(bool ignoreZeros READ ignoreZeros WRITE setIgnoreZeros)
    Q_PROPERTY(int minScaleWidth READ minScaleWidth WRITE setMinScaleWidth)
    Q_PROPERTY(QString xAxisTitle READ xAxisTitle WRITE setXAxisTitle)
    Q_PROPERTY(QString yAxisTitle READ yAxisTitle WRITE setYAxisTitle)
public:
    static constexpr int SeriesCount = 3;
    using Series = QVarLengthArray<double, 256>;

    explicit TarnHistogramWidget(QWidget* parent = nullptr);
    ~TarnHistogramWidget() override;

    QColor color1() const { return barColors[0]; }
    QColor color2() const { return barColors[1]; }
    QColor color3() const { return barColors[2]; }
    QColor colorByIndex(int i) const;
    QBrush modeBrush() const { return modeFill; }
    QBrush stateBrush() const { return stateFill; }
    double baseline() const;
    bool baselineCentered() const { return centeredOn; }
    bool pickerActive() const { return pickerOn; }
    double pickerGrid() const { return pickerStep; }
    bool ignoreZeros() const { return zerosIgnored; }

    // The y range also bounds the values a picked bar takes, and is kept only while the y axis
    // does not scale itself.
    void setMinMaxY(double min, double max) override;

    // What the widget holds, for forms that look at it and for the tests.
    const TarnHistogram* histogram(int i) const
    {
        return i >= 0 && i < SeriesCount ? histograms[i] : nullptr;
    }
    const Series& seriesValues(int i) const { return series[i]; }
    const TarnHistogram::Flags& modeFlagValues() const { return modeFlags; }
    const TarnHistogram::Flags& stateFlagValues() const { return stateFlags; }
    int shownRow() const { return currentRow; }
    const TarnPlotPicker* barPicker() const { return picker; }
    TarnPlotMath::Limits pickerValueLimits() const { return {valueLimitMin, valueLimitMax}; }

private slots:
    void moved(const QPointF& pos);
    void selected(const QPointF& pos);

public slots:
    void setColor1(QColor c) { setBarColor(0, c); }
    void setColor2(QColor c) { setBarColor(1, c); }
    void setColor3(QColor c) { setBarColor(2, c); }
    void setModeBrush(QBrush brush);
    void setStateBrush(QBrush brush);
    void setBaseline(double v);
    void setBaselineCentered(bool on);
    void setPickerActive(bool on);
    void setPickerGrid(double step);
    void setIgnoreZeros(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    int xElementCount() const override;
    void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                    QVariant updateSource) override;

private:
    struct Drawn {
        int first = 0;
        int last = -1;
        double fill = 0.0;
    };

    void setBarColor(int i, QColor c);
    // Every histogram in its bar colour and the current mode and state brushes, replotted.
    void recolorAll();
    TarnHistogram* makeHistogram(int i);
    void deleteParts();
    void drawSeries(int c);
    void setRowSamples(int c, int start, int cols);
    int shownColumns(int c) const;
    int pickColumns() const;
    int pickElement() const;
    // The first element of the row shown, for the picker's tracker.
    int pickRowOffset() const;
    // The row drawn again once a pick ends, a centred row on the values in force.
    void drawPickedRow();
    // Ends a pick under way without writing: the picked element shows its start value again.
    void endPick();
    // Ends the pick and the picker's selection under way: moves before the next press pick
    // nothing.
    void cancelPick();
    // Watches the window a pick runs in from its start to its end.
    void watchWindow(bool on);

    QCursor savedCursor;
    TarnHistogram* histograms[SeriesCount] = {nullptr, nullptr, nullptr};
    QColor barColors[SeriesCount];
    Series series[SeriesCount];
    TarnHistogram::Flags modeFlags;
    TarnHistogram::Flags stateFlags;
    QBrush modeFill;
    QBrush stateFill;
    int currentRow = 0;
    int rowCount = 1;
    // The row selector names one of the rows held (a row shown only as the nearest is not).
    bool selectorHeld = true;
    TarnPlotPicker* picker = nullptr;
    double valueLimitMax = 105.0;
    double valueLimitMin = -5.0;
    bool centeredOn = false;
    int lastBar = -1;
    int pickBar = -1;
    // The element under the bar when the pick started: a pick never moves to another element.
    int pickedElement = -1;
    double lastPointerValue = 0.0;
    double pickStartValue = 0.0;
    // The picked element's value in force (last published): a drag that is cancelled shows it
    // again, not the snapped pointer value the pick started at.
    double pickedValue = 0.0;
    bool dragging = false;
    // The window watched while a pick runs: a modal window opened over it takes the release.
    QPointer<QWidget> pickWindow;
    bool pickerOn = false;
    double pickerStep = 1.0;
    bool zerosIgnored = false;
    bool demoShown = true;
    // The first publication is there and its values are held: from its first update until it
    // goes away. Before and after, a picked value would go to no publication.
    bool publicationHeld = false;
    // Closed: its bar items are gone, and no later update makes one again.
    bool partsClosed = false;
    // How each series was last drawn, so that a picked bar redraws its row the same way.
    Drawn drawn[SeriesCount];
};
