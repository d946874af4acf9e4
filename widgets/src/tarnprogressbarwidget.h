#pragma once

// A progress bar that shows one integer element of a publication.

#include "tarnwidgetbase.h"

#include <QProgressBar>

class TARNSBI_EXPORT TarnProgressBarWidget : public QProgressBar, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
public:
    explicit TarnProgressBarWidget(QWidget* parent = nullptr);
    ~TarnProgressBarWidget() override;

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
    int lastValue;
    // The range the last value was drawn in: Qt keeps the length drawn when the range changes,
    // or empties the bar when the new range leaves its value out.
    int shownMinimum = 0;
    int shownMaximum = -1;
};
