#pragma once

// Up to three publications as bar charts over their element number (bar k, counted from 1,
// centred on x = k). A mode and a state publication flag single bars, which are then filled
// with the mode or state brush. A publication of several rows is shown one row at a time,
// the row chosen by a one-element second publication. Bars can hang from the row's mean,
// and with the picker on the operator drags a bar of the first publication to a new value,
// which is written back to the publication.

#include "tarnhistogram.h"
#include "tarnmousescaling.h"
#include "tarnplotmath.h"
#include "tarnwidgetbase.h"

#include <QCursor>
#include <QVarLengthArray>

#include <qwt_plot.h>

class QwtPlotGrid;
class TarnPlotPicker;

class TARNSBI_EXPORT TarnHistogramWidget : public QwtPlot, public TarnWidgetBase, public TarnMouseScaling {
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

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setNames(const QString& names) override;
    QColor statusColor() override;
    void setStatusColor(QColor color) override;
    void loadWidgetProperties(QString properties) override;

    QColor color1() const { return barColors[0]; }
    QColor color2() const { return barColors[1]; }
    QColor color3() const { return barColors[2]; }
    QColor colorByIndex(int i) const;
    QBrush modeBrush() const { return modeFill; }
    QBrush stateBrush() const { return stateFill; }
    bool autoScaleY() const;
    double maximumX() const;
    double minimumX() const;
    double maximumY() const;
    double minimumY() const;
    double baseline() const;
    bool baselineCentered() const { return centeredOn; }
    bool gridX() const;
    bool gridXMinor() const;
    bool gridY() const;
    bool gridYMinor() const;
    bool pickerActive() const { return pickerOn; }
    double pickerGrid() const { return pickerStep; }
    bool ignoreZeros() const { return zerosIgnored; }
    int minScaleWidth() const;
    QString xAxisTitle() const;
    QString yAxisTitle() const;

    void setMinMaxX(double min, double max);
    void setMinMaxY(double min, double max);
    void saveWidgetProperties();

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

signals:
    void autoScaleY(bool on);
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

private slots:
    void moved(const QPointF& pos);
    void selected(const QPointF& pos);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
    void setColor1(QColor c) { setBarColor(0, c); }
    void setColor2(QColor c) { setBarColor(1, c); }
    void setColor3(QColor c) { setBarColor(2, c); }
    void setCanvasBackground(QBrush brush);
    void setModeBrush(QBrush brush);
    void setStateBrush(QBrush brush);
    void setMaximumX(double v);
    void setMinimumX(double v);
    void setAutoScaleY(bool on);
    void setMaximumY(double v);
    void setMinimumY(double v);
    void setBaseline(double v);
    void setBaselineCentered(bool on);
    void enableX(bool on);
    void enableXMin(bool on);
    void enableY(bool on);
    void enableYMin(bool on);
    void setPickerActive(bool on);
    void setPickerGrid(double step);
    void setIgnoreZeros(bool on);
    void setMinScaleWidth(int start);
    void setXAxisTitle(QString title);
    void setYAxisTitle(QString title);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

    void xScaleChange(double min, double max) override;
    void yScaleChange(double min, double max) override;

private:
    struct Drawn {
        int first = 0;
        int last = -1;
        double fill = 0.0;
    };

    void setBarColor(int i, QColor c);
    TarnHistogram* makeHistogram(int i);
    void deleteParts();
    void drawSeries(int c);
    void setRowSamples(int c, int start, int cols);
    int pickColumns() const;
    int pickElement() const;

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
    TarnPlotPicker* picker = nullptr;
    double valueLimitMax = 105.0;
    double valueLimitMin = -5.0;
    bool centeredOn = false;
    int lastBar = -1;
    int pickBar = -1;
    double lastPointerValue = 0.0;
    double pickStartValue = 0.0;
    bool dragging = false;
    bool pickerOn = false;
    double pickerStep = 1.0;
    bool zerosIgnored = false;
    bool demoShown = true;
    // How each series was last drawn, so that a picked bar redraws its row the same way.
    Drawn drawn[SeriesCount];
    QwtPlotGrid* grid;
};
