#pragma once

// An LCD number that shows one element of a publication.

#include "tarnwidgetbase.h"

#include <QLCDNumber>

class TARNSBI_EXPORT TarnLCDNumberWidget : public QLCDNumber, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
public:
    explicit TarnLCDNumberWidget(QWidget* parent = nullptr);
    ~TarnLCDNumberWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    double lastValue;
    // The digit count the last number was shown on: Qt keeps the digits it showed when the
    // count changes, the last ones of a number that no longer fits, dashes for one that now does.
    int shownDigits = -1;
};
