/*
 * Publication values come in through userUpdate and clicks go out through nextCheckState. Both
 * compare with lastChecked, so an unchanged state is neither set nor written again, except that
 * the first value after joining is set regardless.
 */
#pragma once

// A radio button that shows one boolean element of a publication and writes the operator's
// choice back.

#include "tarnheldclick.h"
#include "tarnwidgetbase.h"

#include <QRadioButton>

class TARNSBI_EXPORT TarnRadioButtonWidget : public TarnHeldClick<QRadioButton>, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
public:
    explicit TarnRadioButtonWidget(QWidget* parent = nullptr);
    ~TarnRadioButtonWidget() override;

    // A changed index first cancels a click under way, which was meant for the element being left.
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
    void nextCheckState() override;
    void disconnectingFromSubscription(TarnWidgetSubscription* subscription) override;
    // Clears lastChecked without writing, so that a true sent again counts as a change and checks
    // the button.
    void uncheckedByGroup() override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:

    bool lastChecked;
};
