#pragma once

// A table that lays a publication out after its columns and rows, with numbered header
// labels, texts for numbers, combo cells, a record selector from a second publication and a
// highlighted row. An edit of a selection writes a block of values back: the edited text in
// every selected cell, or for doubles a linear ramp through the edited cell.

#include "tarnwidgetbase.h"

#include <QTableWidget>

class TARNSBI_EXPORT TarnTableWidget : public QTableWidget, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getNames WRITE setNames)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(Qt::Alignment alignment READ getAlignment WRITE setAlignment)
    Q_PROPERTY(bool swapRowsAndColumns READ isSwapRowsAndColumns WRITE setSwapRowsAndColumns)
    Q_PROPERTY(bool tableEditable READ isTableEditable WRITE setTableEditable)
    Q_PROPERTY(QString itemsStringList READ getItemsStringList WRITE setItemsStringList)
    Q_PROPERTY(bool itemsAsComboBox READ isItemsAsComboBox WRITE setItemsAsComboBox)
    Q_PROPERTY(bool itemsAsBitArray READ isItemsAsBitArray WRITE setItemsAsBitArray)
    Q_PROPERTY(bool indexHighlighted READ isIndexHighlighted WRITE setIndexHighlighted)
    Q_PROPERTY(QColor indexColor READ indexColor WRITE setIndexColor)
public:
    using QTableWidget::edit;
    explicit TarnTableWidget(QWidget* parent = nullptr);
    ~TarnTableWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setNames(const QString& names) override;
    // Designer forms set the property through setName: the whole ";"-separated list.
    void setName(const QString& names) { setNames(names); }
    using TarnWidgetBase::setName;

    Qt::Alignment getAlignment() const { return alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool isSwapRowsAndColumns() const { return swapSetting; }
    bool isTableEditable() const { return tableEditable; }
    QString getItemsStringList() const { return joinList(items); }
    bool isItemsAsComboBox() const { return itemsAsComboBox; }
    bool isItemsAsBitArray() const { return itemsAsBitArray; }
    bool isIndexHighlighted() const { return highlightSetting; }
    QColor indexColor() const { return highlightColor; }

    // Empties the table so that the next values update builds it anew.
    void clearTarnTable();

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

private slots:
    void ItemChanged(QTableWidgetItem* item);
    void CurrentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void CurrentIndexChanged(int i);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
    void setSwapRowsAndColumns(bool swap);
    void setTableEditable(bool editable) { tableEditable = editable; }
    void setItemsStringList(QString list);
    void setItemsAsComboBox(bool asComboBox) { itemsAsComboBox = asComboBox; }
    void setItemsAsBitArray(bool asBits) { itemsAsBitArray = asBits; }
    void setIndexHighlighted(bool highlighted);
    void setIndexColor(QColor color) { highlightColor = color; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    void setColumnHeaders(QStringList labels);
    void setRowHeaders(QStringList labels);
    void labelHeaders(Qt::Orientation orientation, const QStringList& labels);
    QStringList numberedLabels(QStringList labels, int sections) const;
    QString setBitArrayItem(unsigned int bits);
    void build(const TarnVArray& array);
    bool layoutPending() const;
    void display(bool recordUpdate, int index, int n);
    // What a record selector naming no held record shows: empty cells.
    void blankRecord();
    // No cell is current or edited any more.
    void endEdit();
    // A new index or count: the values held belong to the old window.
    void windowChanged();
    void editorFollowsCell();
    int heldRecord() const;
    int cellPosition(int row, int column) const;
    void highlight();
    bool namesItems(const QVariant& value) const;
    static unsigned int itemNumber(const QVariant& value);
    QString cellText(const QVariant& value);
    bool recordMode() const;
    QTableWidgetItem* rowTemplate() const;
    static QString templateText(const QTableWidgetItem* header, QString& kept, const QString& shown);
    QTableWidgetItem* columnTemplate() const;
    int publicationColumns() const;

    int formColumns = -1;
    int formRows = -1;
    int editColumn = -1;
    int editRow = -1;
    int currentRecord = 0;
    int highlightedRow = -1;
    QColor highlightColor;
    QBrush savedBrush;
    QTableWidgetItem* rowHeaderTemplate = nullptr;
    QTableWidgetItem* columnHeaderTemplate = nullptr;
    // The template texts the headers were numbered from, and the label each first section got.
    QString rowTemplateText;
    QString columnTemplateText;
    QString rowLabelShown;
    QString columnLabelShown;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The layout the cells were built in, and the one the form asked for since: a cell stands
    // for the element of the layout it was made in until the table is built again.
    bool swapRowsAndColumns = false;
    bool swapSetting = false;
    bool tableEditable = false;
    // Whether the cells were made editable: a setting changed since takes effect at the next
    // update, which makes them anew.
    bool editableBuilt = false;
    QStringList items;
    bool itemsAsComboBox = false;
    // Whether the cells were made combo boxes: they show values that way until the next
    // update makes them as the settings now ask.
    bool combosBuilt = false;
    // The items the combo boxes were made with.
    QStringList comboItems;
    bool itemsAsBitArray = false;
    bool indexHighlighted = false;
    bool highlightSetting = false;
    TarnVArray shownValues;
    // Set while the table shows values itself: what it writes into its cells is no edit.
    bool showingValues = false;
    // Set while the cells are made anew or show another record: an open editor then follows
    // the element now under its cell.
    bool otherElements = false;
    // A value arrived for the cell under an open editor and was kept out of the editor.
    bool editedCellUpdated = false;
    // The values' publication has gone down and not come back: an entry has nowhere to go.
    bool publicationDown = false;
};
