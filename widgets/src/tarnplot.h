#pragma once

// What the three plot widgets (analog plot, histogram, colour map) share: the status colour
// shown as the canvas background, the help key, the axes dragged with the mouse, the minimum
// scale width and the x and y axis titles. The Qt properties are declared on each widget
// class, where Designer and uic read them; the signals and slots they name are declared here.

#include "tarnmousescaling.h"
#include "tarnwidgetbase.h"

#include <qwt_plot.h>

class TARNSBI_EXPORT TarnPlot : public QwtPlot, public TarnWidgetBase, public TarnMouseScaling {
    Q_OBJECT
public:
    ~TarnPlot() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    QColor statusColor() override;
    void setStatusColor(QColor color) override;

    // The start border distance set on the bottom axis, not the distance the layout ended with.
    int minScaleWidth() const;
    QString xAxisTitle() const;
    QString yAxisTitle() const;

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
    void setMinScaleWidth(int start);
    void setXAxisTitle(QString title);
    void setYAxisTitle(QString title);

protected:
    explicit TarnPlot(QWidget* parent);

    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource) = 0;
    // The binding state shown through slot 0, then a replot: the end of an update.
    void showStatusAndReplot(int publisherStatus);
};
