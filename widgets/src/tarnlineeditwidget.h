#pragma once

// A line edit that shows one element of a publication as text (numbers optionally as item
// texts or as the names of their set bits) and writes the operator's entry back when it
// leaves the field.

#include "tarnwidgetbase.h"

#include <QLineEdit>

class TARNSBI_EXPORT TarnLineEditWidget : public QLineEdit, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(QString itemsStringList READ getItemsStringList WRITE setItemsStringList)
    Q_PROPERTY(bool itemsAsBitArray READ isItemsAsBitArray WRITE setItemsAsBitArray)
public:
    explicit TarnLineEditWidget(QWidget* parent = nullptr);
    ~TarnLineEditWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

    QString getItemsStringList() const { return joinList(items); }
    bool isItemsAsBitArray() const { return itemsAsBitArray; }

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
    void setItemsStringList(QString list);
    void setItemsAsBitArray(bool asBits) { itemsAsBitArray = asBits; }
    // Writes the current text now, changed or not.
    void UpdateTarn();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    QString setBitArrayItem(unsigned int bits);
    void showText(const QString& text);
    void presentText(const QString& text, bool typing);
    bool entryPending() const;
    void takeText(const QString& text);
    bool writeText(TarnWidgetSubscription* s, const QString& t);

    QString lastText;
    unsigned int lastValue = 0;
    // Whether lastValue stands for the last value received: NaN, a fraction or a number beyond
    // 32 bits names no item, and a language change leaves its text alone.
    bool lastNamesItems = true;
    QStringList items;
    bool itemsAsBitArray = false;
    // What the field shows for lastText (an item or bit names in place of the number): leaving
    // the field without an edit must not write that text back.
    QString shownText;
    // The longest entry the form lets the operator type, while a wider value is shown whole;
    // -1 while the form's limit is in force.
    int typedLimit = -1;
    // Whether shownText came from a value (or a commit) rather than from the form's own text.
    bool valueShown = false;
    // A value arrived while the operator typed and was kept out of the field (in shownText).
    bool arrivedWhileTyping = false;
};
