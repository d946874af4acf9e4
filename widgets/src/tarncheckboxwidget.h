#pragma once

// A check box that shows one boolean element of a publication (optionally inverted) and
// writes the operator's click back; with a watchdog time it is a heart-beat indicator
// instead, alive while the element keeps changing.

#include "tarnheldclick.h"
#include "tarnwidgetbase.h"

#include <QCheckBox>

class QTimer;

class TARNSBI_EXPORT TarnCheckBoxWidget : public TarnHeldClick<QCheckBox>, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool inverted READ isInverted WRITE setInverted)
    Q_PROPERTY(int watchdogTime READ watchdogTime WRITE setWatchdogTime)
public:
    explicit TarnCheckBoxWidget(QWidget* parent = nullptr);
    ~TarnCheckBoxWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

    bool isReadOnly() const { return readOnly; }
    bool isInverted() const { return inverted; }
    // 0 while there is no watchdog.
    int watchdogTime() const;

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void setReadOnly(bool readOnly);
    void setReadOnly() { setReadOnly(true); }
    void setInverted(bool inverted);
    void setInverted() { setInverted(true); }
    void setWatchdogTime(int ms);
    void watchdogTimeout();
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;
    void disconnectingFromSubscription(TarnWidgetSubscription* subscription) override;
    void uncheckedByGroup() override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    bool hasWatchdog() const;

    bool readOnly = false;
    bool inverted = false;
    // Without a watchdog the last boolean received or written (0 or 1); with one the last
    // integer received.
    int lastValue;
    QTimer* watchdogTimer = nullptr;
};
