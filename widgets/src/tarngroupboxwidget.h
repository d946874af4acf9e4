#pragma once

// A group box that shows itself, and so every widget it holds, when one integer element of a
// publication has one of the listed values (or, inverted, none of them).

#include "tarnwidgetbase.h"

#include <QGroupBox>

class TARNSBI_EXPORT TarnGroupBoxWidget : public QGroupBox, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(bool inverted READ isInverted WRITE setInverted)
    Q_PROPERTY(QString values READ getValues WRITE setValues)
public:
    explicit TarnGroupBoxWidget(QWidget* parent = nullptr);
    ~TarnGroupBoxWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

    bool isInverted() const { return inverted; }
    QString getValues() const { return listedValues; }

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
    void setInverted(bool inverted) { this->inverted = inverted; }
    // Decimal integers separated by ",".
    void setValues(QString values) { listedValues = values; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    bool inverted = false;
    QString listedValues;
};
