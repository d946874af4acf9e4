#pragma once

// A list that shows a range of a publication's elements as rows numbered after their
// elements, every tenth marked, and writes an edited row back.

#include "tarnwidgetbase.h"

#include <QListWidget>

class TARNSBI_EXPORT TarnListWidget : public QListWidget, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit TarnListWidget(QWidget* parent = nullptr);
    ~TarnListWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

    bool isReadOnly() const { return readOnly; }

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

private slots:
    void ItemChanged(QListWidgetItem* item);
    void CurrentRowChanged(int row) { editRow = row; }

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
    // Decides the editability of rows built afterwards, and whether edits are written.
    void setReadOnly(bool readOnly) { this->readOnly = readOnly; }
    void setReadOnly() { setReadOnly(true); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void disconnectingFromSubscription(TarnWidgetSubscription* subscription) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    QIcon rowIcon(int row) const;
    // Appends the row of window position i: its icon, editable unless read-only.
    QListWidgetItem* addRow(int i);
    void windowChanged(int oldIndex);
    void clearCurrentRow();
    QString elementText(const QVariant& value) const;

    bool readOnly = false;
    int editRow = -1;
    // An update is ending an edit that the operator had not finished.
    bool endingEdit = false;
    // Set while the list shows values itself: what it writes into its rows is no edit.
    bool showingValues = false;
    // The publication is there: an edit made while it is away goes nowhere.
    bool served = false;
    // The row under an open editor whose new value was kept out of the editor.
    QPersistentModelIndex heldRow;
};
