#pragma once

// A slider that shows one integer element of a publication, widening its range to take in
// every received value, and writes the operator's moves back unless it is read-only.

#include "tarnwidgetbase.h"

#include <QPointer>
#include <QSlider>

class TARNSBI_EXPORT TarnSliderWidget : public QSlider, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool autoRange READ isAutoRange WRITE setAutoRange)
public:
    // The widest range the slider takes on: Qt's slider arithmetic overflows at a span of 2^31.
    static constexpr qint64 MaxSpan = 2147483647;

    explicit TarnSliderWidget(QWidget* parent = nullptr);
    ~TarnSliderWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

    bool isReadOnly() const { return readOnly; }
    bool isAutoRange() const { return autoRange; }

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
    void setReadOnly(bool readOnly) { this->readOnly = readOnly; }
    void setReadOnly() { setReadOnly(true); }
    void setAutoRange(bool autoRange) { this->autoRange = autoRange; }
    void setAutoRange() { setAutoRange(true); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void sliderChange(SliderChange change) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    void dragEnded();
    void dropDrag();
    void watchWindow(bool held);

    bool readOnly = false;
    bool autoRange = false;
    int lastValue;
    // Set while a received value is shown, so that showing it never writes it back.
    bool showingReceived = false;
    // Set while Qt moves the handle into a range narrowed past it.
    bool clampingToRange = false;
    // The window watched for a modal window while the handle is held.
    QPointer<QWidget> heldIn;
};
