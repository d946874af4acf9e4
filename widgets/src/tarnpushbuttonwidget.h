#pragma once

// A push button that holds one boolean element of a publication true while the operator
// holds it down; with enableDownByData the element also presses and releases the button.

#include "tarnwidgetbase.h"

#include <QPointer>
#include <QPushButton>

class TARNSBI_EXPORT TarnPushButtonWidget : public QPushButton, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(bool enableDownByData READ enableDownByData WRITE setEnableDownByData)
public:
    explicit TarnPushButtonWidget(QWidget* parent = nullptr);
    ~TarnPushButtonWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

    bool enableDownByData() const { return downByData; }

signals:
    void enableDownByData(bool enable);
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void setEnableDownByData(bool enable);
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void disconnectingFromSubscription(TarnWidgetSubscription* subscription) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    void CheckPushButtonState();
    void endPressOn(TarnWidgetSubscription* subscription);

    bool lastDown;
    bool downByData = false;
    // Drawn down by the bound value while the operator does not hold it.
    bool downByValue = false;
    // A release of a written press that could not be written (the publication was away): it is
    // written when the publication comes back still holding the press.
    bool releaseOwed = false;
    // The last press or release written was a press.
    bool pressWritten = false;
    // The window watched while the operator holds the button.
    QPointer<QWidget> heldIn;
};
