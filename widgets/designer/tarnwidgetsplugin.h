#pragma once

// The collection Qt Designer loads: the auto-connect widget and the sixteen data-bound
// widgets, in the widget box group "Tarn Widgets".

#include <QList>
#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

class TarnWidgetsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit TarnWidgetsPlugin(QObject* parent = nullptr);
    ~TarnWidgetsPlugin() override;

    QList<QDesignerCustomWidgetInterface*> customWidgets() const override;

private:
    // The plug-ins are children of the collection; the list only refers to them.
    QList<QDesignerCustomWidgetInterface*> widgets;
};
