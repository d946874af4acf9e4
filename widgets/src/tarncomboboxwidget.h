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
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    // The operator is typing a new name for the selected item.
    bool typing() const;
    // Shows what arrived while the operator typed: the selection held by the publication, and
    // with withName the name that the item holds.
    void showArrived(bool withName);

    int lastIndex = -1;
    // A selection or a name of the selected item that arrived while the operator typed; it is
    // shown once the entry is committed or cancelled.
    bool selectionArrived = false;
    int arrivedIndex = -1;
    bool nameArrived = false;
    // The value held names no item (NaN, a real beyond int): the operator's pick of any item,
    // the shown one too, is a change, and items set again select none.
    static constexpr int NoItemNamed = -2;
    QString lastText;
};
