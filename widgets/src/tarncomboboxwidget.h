#pragma once

// A combo box bound to two publications: name 0 holds the selected position at the widget's
// index, name 1 (when given) the item texts. The operator's choice writes the position; an
// edited entry of an editable box renames the selected item in the items publication.

#include "tarnwidgetbase.h"

#include <QComboBox>

class TARNSBI_EXPORT TarnComboBoxWidget : public QComboBox, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getNames WRITE setNames)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
public:
    explicit TarnComboBoxWidget(QWidget* parent = nullptr);
    ~TarnComboBoxWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setNames(const QString& names) override;
    // Designer forms set the property through setName: the whole ";"-separated list.
    void setName(const QString& names) { setNames(names); }
    using TarnWidgetBase::setName;

    // Fills in fixed items and keeps the selection received so far.
    void insertItems(int position, const QStringList& texts);

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

private slots:
    void CurrentIndexChanged(int i);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void disconnectingFromSubscription(TarnWidgetSubscription* subscription) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    int lastIndex = -1;
    // The value held names no item (NaN, a real beyond int): the operator's pick of any item,
    // the shown one too, is a change, and items set again select none.
    static constexpr int NoItemNamed = -2;
    QString lastText;
    // The item whose name the operator is typing over, once a selection or names arrived while
    // they typed (-1: none). The entry stays theirs and names that item until it is committed
    // or cancelled; only then is what arrived shown.
    int editedItem = -1;
    // The names publication is there to take a new name: a request made while it is away is
    // lost, and it comes back with the names it kept.
    bool namesServed = false;
    // The items came from the names publication. Until they do, a box with a names publication
    // holds only the form's own items (a placeholder), which name no element of the index
    // publication: neither a value received nor the operator's pick stands for them.
    bool itemsNamed = false;

    bool itemsBound() const;
    void showHeldIndex();

    bool entryPending() const;
    template <typename Change> void keepEntry(Change change);
    void settleEntry();
};
