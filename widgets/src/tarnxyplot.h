#pragma once

// What the analog plot and the histogram share beyond every plot: publications drawn over
// their element number on the bottom axis against the left axis, a dotted grid, both axes
// moved and zoomed with the mouse, and the view (x and y range, y automatic scaling) reported
// as a view-settings text that the form keeps and hands back. The Qt properties are declared
// on each widget class, where Designer and uic read them; the signals and slots they name are
// declared here and in TarnPlot.

#include "tarnplot.h"

class QwtPlotGrid;

class TARNSBI_EXPORT TarnXYPlot : public TarnPlot {
    Q_OBJECT
public:
    ~TarnXYPlot() override;

    void setNames(const QString& names) override;
    void loadWidgetProperties(QString properties) override;

    bool autoScaleY() const;
    double maximumX() const;
    double minimumX() const;
    double maximumY() const;
    double minimumY() const;
    bool gridX() const;
    bool gridXMinor() const;
    bool gridY() const;
    bool gridYMinor() const;

    void setMinMaxX(double min, double max);
    // The y range from the operator, a setting or the saved view.
    virtual void setMinMaxY(double min, double max);
    void saveWidgetProperties();

signals:
    void autoScaleY(bool on);

public slots:
    void setCanvasBackground(QBrush brush);
    void setMaximumX(double v);
    void setMinimumX(double v);
    void setAutoScaleY(bool on);
    void setMaximumY(double v);
    void setMinimumY(double v);
    void enableX(bool on);
    void enableXMin(bool on);
    void enableY(bool on);
    void enableYMin(bool on);

protected:
    explicit TarnXYPlot(QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    // The elements along the bottom axis, over which it is moved and zoomed: as the first
    // publication declares its columns, unless the widget draws another number of elements.
    virtual int xElementCount() const;

    void xScaleChange(double min, double max) override;
    void yScaleChange(double min, double max) override;

    // The end of an update from the publication bound at slot (-1 for one bound nowhere): the
    // binding state, then a replot. The plot draws from several publications; one of them
    // joining again does not make the others current. It shows itself served only while the
    // first publication is there and none is away, and otherwise names one that is away.
    void showSlotStatusAndReplot(int slot, int publisherStatus);

    // Sets an axis to the limits given, also when they meet.
    void setAxisLimits(int axis, double min, double max);

    // Made with the plot; each widget attaches it where its items want it.
    QwtPlotGrid* const grid;
};
