#pragma once

// A numeric field (double spin box) that shows one element of a publication as a whole
// number and writes the operator's changes back.

#include "tarnwidgetbase.h"

#include <QDoubleSpinBox>

class TARNSBI_EXPORT TarnNumericWidget : public QDoubleSpinBox, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
public:
    explicit TarnNumericWidget(QWidget* parent = nullptr);
    ~TarnNumericWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

private slots:
    void valueChangedSlot(double value);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    void commitTyped();
    void commitBound();
    void showReceived(double value);
    bool writeValue(TarnWidgetSubscription* subscription, double value);

    double lastValue;
    // Set while a received value is shown: the spin box may clamp it, and a clamp is no edit.
    bool showingReceived = false;
    // A value arrived while the operator typed: lastValue holds it, the field their entry.
    bool arrivedWhileTyping = false;
    // The operator typed into the field since the last commit; the text may still read as the
    // value shown.
    bool typed = false;
    // The field shows a number the element does not hold (a value beyond the range shown as
    // the bound, or what stayed on show when the element holds no number): that number typed
    // by the operator is an entry although the field shows it already.
    bool boundShown = false;
};
