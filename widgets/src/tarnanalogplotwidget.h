#pragma once

// A plot of up to six publications as curves over their element number (element k, counted
// from 1, at x = k), with a grid and a legend. The operator moves and zooms the axes with
// the mouse; the view (x and y range, y automatic scaling) is reported as a view-settings
// text that the form keeps and hands back.

#include "tarnxyplot.h"

#include <QMap>
#include <QVarLengthArray>

#include <qwt_plot_curve.h>

class TARNSBI_EXPORT TarnAnalogPlotWidget : public TarnXYPlot {
    Q_OBJECT
    Q_PROPERTY(QString name READ getNames WRITE setNames)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor color2 READ color2 WRITE setColor2)
    Q_PROPERTY(QColor color3 READ color3 WRITE setColor3)
    Q_PROPERTY(QColor color4 READ color4 WRITE setColor4)
    Q_PROPERTY(QColor color5 READ color5 WRITE setColor5)
    Q_PROPERTY(QColor color6 READ color6 WRITE setColor6)
    Q_PROPERTY(QBrush background READ canvasBackground WRITE setCanvasBackground)
    Q_PROPERTY(bool autoScaleY READ autoScaleY WRITE setAutoScaleY)
    Q_PROPERTY(double maximumY READ maximumY WRITE setMaximumY)
    Q_PROPERTY(double minimumY READ minimumY WRITE setMinimumY)
    Q_PROPERTY(bool gridX READ gridX WRITE enableX)
    Q_PROPERTY(bool gridXMinor READ gridXMinor WRITE enableXMin)
    Q_PROPERTY(bool gridY READ gridY WRITE enableY)
    Q_PROPERTY(bool gridYMinor READ gridYMinor WRITE enableYMin)
    Q_PROPERTY(int minScaleWidth READ minScaleWidth WRITE setMinScaleWidth)
    Q_PROPERTY(QString xAxisTitle READ xAxisTitle WRITE setXAxisTitle)
    Q_PROPERTY(QString yAxisTitle READ yAxisTitle WRITE setYAxisTitle)
public:
    // One curve: its points live here because the curve draws them as raw samples.
    class Node : public QwtPlotCurve {
    public:
        explicit Node(const QString& title);
        QRectF boundingRect() const override;

        QRectF bounds{0, 0, -1, -1};
        QVarLengthArray<double, 256> xValues;
        QVarLengthArray<double, 256> yValues;
        // The finite points, drawn instead of the arrays above while a value is NaN or an
        // infinity: an infinity would be drawn as a spike and lose the line to the next point.
        QVarLengthArray<double, 256> finiteX;
        QVarLengthArray<double, 256> finiteY;
    };

    explicit TarnAnalogPlotWidget(QWidget* parent = nullptr);
    ~TarnAnalogPlotWidget() override;

    void disconnectingFromSubscription(TarnWidgetSubscription* subscription) override;

    QColor color() const { return colors[0]; }
    QColor color2() const { return colors[1]; }
    QColor color3() const { return colors[2]; }
    QColor color4() const { return colors[3]; }
    QColor color5() const { return colors[4]; }
    QColor color6() const { return colors[5]; }

    // The curve drawn for a publication name, null when there is none.
    const Node* curve(const QString& name) const { return curves.value(name); }

public slots:
    void setColor(QColor c) { colors[0] = c; }
    void setColor2(QColor c) { colors[1] = c; }
    void setColor3(QColor c) { colors[2] = c; }
    void setColor4(QColor c) { colors[3] = c; }
    void setColor5(QColor c) { colors[4] = c; }
    void setColor6(QColor c) { colors[5] = c; }

protected:
    void closeEvent(QCloseEvent* event) override;
    int xElementCount() const override;
    void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                    QVariant updateSource) override;

private:
    void addKey(QPen pen, QString name, int n);
    void removeKey(QString name);
    void deleteAll();
    void alignScales();
    void updateCurve(Node* node, const TarnVArray& values, int index);

    static constexpr int CurveColors = 6;
    QMap<QString, Node*> curves;
    QColor colors[CurveColors];
    // The ten random points shown until the first publication joins.
    bool demoShown = false;
};
