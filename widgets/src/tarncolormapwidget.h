#pragma once

// One publication as a colour map: the publication itself as a matrix of rows x columns,
// or the history of a profile publication (newest profile in the first row, drawn at the
// bottom) up to a configured depth. The colour range is computed from the values or set by
// the operator (property, dragging the colour bar, saved view); contour lines, a smooth
// bicubic surface, zero values as no data, a zoomer and a panner can be switched on.

#include "tarnplot.h"

#include <QVarLengthArray>

class QwtPlotPanner;
class QwtPlotSpectrogram;
class TarnSpectrogramData;
class TarnZoomer;

class TARNSBI_EXPORT TarnColorMapWidget : public TarnPlot {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(int historyDepth READ historyDepth WRITE setHistoryDepth)
    Q_PROPERTY(bool showColorMap READ colorMapShown WRITE showColorMap)
    Q_PROPERTY(bool showContour READ contourShown WRITE showContour)
    Q_PROPERTY(QColor contourColor READ contourColor WRITE setContourColor)
    Q_PROPERTY(int alpha READ alpha WRITE setAlpha)
    Q_PROPERTY(int minScaleWidth READ minScaleWidth WRITE setMinScaleWidth)
    Q_PROPERTY(bool enableZoomerPanner READ enableZoomerPanner WRITE setEnableZoomerPanner)
    Q_PROPERTY(bool swapRowsAndColumns READ swapRowsAndColumns WRITE setSwapRowsAndColumns)
    Q_PROPERTY(bool biCubicSpline READ biCubicSpline WRITE setBiCubicSpline)
    Q_PROPERTY(bool ignoreZeroData READ ignoreZeroData WRITE setIgnoreZeroData)
    Q_PROPERTY(bool autoScaleZ READ autoScaleZ WRITE setAutoScaleZ)
    Q_PROPERTY(double maximumZ READ maximumZ WRITE setMaximumZ)
    Q_PROPERTY(double minimumZ READ minimumZ WRITE setMinimumZ)
    Q_PROPERTY(QString xAxisTitle READ xAxisTitle WRITE setXAxisTitle)
    Q_PROPERTY(QString yAxisTitle READ yAxisTitle WRITE setYAxisTitle)
    Q_PROPERTY(QString zAxisTitle READ zAxisTitle WRITE setZAxisTitle)
public:
    using Matrix = QVarLengthArray<double, 256>;

    explicit TarnColorMapWidget(QWidget* parent = nullptr);
    ~TarnColorMapWidget() override;

    void setName(const QString& name, int i = 0) override;
    void loadWidgetProperties(QString properties) override;

    int historyDepth() const { return depth; }
    bool colorMapShown() const;
    bool contourShown() const;
    QColor contourColor() const { return contourColour; }
    int alpha() const;
    bool enableZoomerPanner() const { return zoomerPannerOn; }
    bool swapRowsAndColumns() const { return rowsColumnsSwapped; }
    bool biCubicSpline() const { return splineOn; }
    bool ignoreZeroData() const { return zeroIsEmpty; }
    bool autoScaleZ() const { return zAutoScale; }
    double maximumZ() const { return zMax; }
    double minimumZ() const { return zMin; }
    QString zAxisTitle() const;

    void saveWidgetProperties();

    // What the widget holds, for forms that look at it and for the tests.
    const Matrix& matrixValues() const { return matrix; }
    int matrixRows() const { return rowCount; }
    int matrixColumns() const { return colCount; }
    const QwtPlotSpectrogram* spectrogramItem() const { return spectrogram; }
    const TarnZoomer* zoomerItem() const { return zoomer; }
    // Rasters made from the matrix for its updates.
    int rastersMade() const { return rasters; }
    const QwtPlotPanner* pannerItem() const { return panner; }

signals:
    void historyDepth(int depth);
    void colorMapShown(bool on);
    void contourShown(bool on);
    void getAlpha(int alpha);
    void enableZoomerPanner(bool on);
    void swapRowsAndColumns(bool on);
    void biCubicSpline(bool on);
    void ignoreZeroData(bool on);
    void autoScaleZ(bool on);

public slots:
    void setHistoryDepth(int depth);
    void showColorMap(bool on);
    void showContour(bool on);
    void setContourColor(QColor color);
    void setAlpha(int alpha);
    void setEnableZoomerPanner(bool on);
    void setSwapRowsAndColumns(bool on);
    void setBiCubicSpline(bool on);
    void setIgnoreZeroData(bool on);
    void setAutoScaleZ(bool on);
    void setMaximumZ(double v);
    void setMinimumZ(double v);
    void setZAxisTitle(QString title);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                    QVariant updateSource) override;

    void zScaleChange(double min, double max) override;

private:
    TarnSpectrogramData* newRaster(bool zeroEmpty, double min, double max) const;
    // The colour bar over the raster set; zeroEmpty as the raster was made.
    void applyColorBar(bool zeroEmpty);
    // Whether the matrix holds a value automatic scaling counts.
    bool holdsScale(bool zeroEmpty) const;
    // The raster of the matrix as it stands, with the axes and the colour bar it gives.
    void makeRaster();
    // Draws the updates taken into the matrix since the last raster, once for all of them.
    void drawPendingRaster();
    // A declared shape the values do not fill is said once per shape, not at every update.
    void logMisfit(const TarnSpectrogramData& raster);
    void setContourPen();
    // A z limit moved by more than rounding; saved with the view unless z scales itself.
    void moveZLimit(double& limit, double v);

    bool zoomerPannerOn = false;
    TarnZoomer* zoomer = nullptr;
    QwtPlotPanner* panner = nullptr;
    int colCount = 0;
    int rowCount = 0;
    int misfitRows = -1;
    int misfitCols = -1;
    // The history last refused as too large, so that its line is written once and not with
    // every update.
    int refusedDepth = -1;
    int refusedWidth = -1;
    int depth = 0;
    // Updates taken into the matrix wait for one raster (made when the updates that came
    // together have all been taken); zero values count as no data in it as the last of them says.
    bool rasterPending = false;
    bool pendingZeroIsEmpty = false;
    int rasters = 0;
    QColor contourColour;
    bool rowsColumnsSwapped = false;
    bool splineOn = false;
    bool zeroIsEmpty = false;
    bool zAutoScale = true;
    // Until the first update or setting, the range of the demonstration picture.
    double zMax = 10.0;
    double zMin = 0.0;
    Matrix matrix;
    // The publication whose values the matrix holds, and the shape it had then: bound to
    // another one, or the publication back in another shape, the widget shows none of the old
    // values, in a history neither.
    QString matrixOf;
    int matrixOfColumns = -1;
    int matrixOfRows = -1;
    QwtPlotSpectrogram* spectrogram;
};
