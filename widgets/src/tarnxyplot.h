#pragma once

// What the analog plot and the histogram share: publications drawn over their element number
// on the bottom axis against the left axis, a dotted grid, both axes moved and zoomed with the
// mouse, and the view (x and y range, y automatic scaling) reported as a view-settings text
// that the form keeps and hands back. The Qt properties are declared on each widget class,
// where Designer and uic read them; the signals and slots they name are declared here.

#include "tarnmousescaling.h"
#include "tarnwidgetbase.h"

#include <qwt_plot.h>

class QwtPlotGrid;

class TARNSBI_EXPORT TarnXYPlot : public QwtPlot, public TarnWidgetBase, public TarnMouseScaling {
    Q_OBJECT
public:
    ~TarnXYPlot() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setNames(const QString& names) override;
    QColor statusColor() override;
    void setStatusColor(QColor color) override;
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
    int minScaleWidth() const;
    QString xAxisTitle() const;
    QString yAxisTitle() const;

    void setMinMaxX(double min, double max);
    // The y range from the operator, a setting or the saved view.
    virtual void setMinMaxY(double min, double max);
    void saveWidgetProperties();

signals:
    void autoScaleY(bool on);
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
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
    void setMinScaleWidth(int start);
    void setXAxisTitle(QString title);
    void setYAxisTitle(QString title);

protected:
    explicit TarnXYPlot(QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource) = 0;

    void xScaleChange(double min, double max) override;
    void yScaleChange(double min, double max) override;

    // Made with the plot; each widget attaches it where its items want it.
    QwtPlotGrid* const grid;
};
