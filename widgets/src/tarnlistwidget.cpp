#include "tarnlistwidget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>

TarnListWidget::TarnListWidget(QWidget* parent) : QListWidget(parent), TarnWidgetBase(this, QPalette::Base)
{
    setCurrentRow(-1);
    connect(this, &QListWidget::itemChanged, this, &TarnListWidget::ItemChanged);
    connect(this, &QListWidget::currentRowChanged, this, &TarnListWidget::CurrentRowChanged);
}

TarnListWidget::~TarnListWidget() = default;

void TarnListWidget::setIndex(const int& value)
{
    const int oldIndex = getIndex();
    TarnWidgetBase::setIndex(value);
    if (value != oldIndex)
        windowChanged(oldIndex);
    update();
}

void TarnListWidget::setCount(const int& value)
{
    const bool shortened = value > 0 && value < count();
    TarnWidgetBase::setCount(value);
    if (shortened)
        windowChanged(getIndex());
    update();
}

// Rows built for another window stand for other elements than the widget's index and count
// now name: shown as they are, a row would show one element and write its edit into another,
// and a row past a shortened count would keep its text for ever. The rows are laid out anew
// for the new window, within the elements the old rows showed (known to exist); a row whose
// element the old window did not show stays empty until an update brings its value. An entry
// being typed was meant for the old row's element and is not written.
void TarnListWidget::windowChanged(int oldIndex)
{
    const int oldRows = count();
    if (oldRows == 0)
        return;
    QVector<QString> texts(oldRows);
    {
        endingEdit = true;
        clearCurrentRow();
        endingEdit = false;
    }
    for (int r = 0; r < oldRows; ++r)
        texts[r] = item(r)->data(Qt::UserRole).toString();
    const qint64 first = getIndex();
    qint64 end = qint64(oldIndex) + oldRows;
    if (getCount() > 0)
        end = qMin(end, first + getCount());
    const int rows = first < 0 ? 0 : int(qMax<qint64>(0, end - first));
    QScopedValueRollback<bool> showing(showingValues, true);
    clear();
    for (int i = 0; i < rows; ++i) {
        QListWidgetItem* row = addRow(i);
        const qint64 old = first + i - oldIndex;
        const QString text = old >= 0 && old < oldRows ? texts[int(old)] : QString();
        row->setText(text);
        row->setData(Qt::UserRole, text);
    }
}

// Leaving the current row closes an open editor, and the view, taking the focus back from it,
// makes its first row current while none is, inside the change and without the row ever being
// reported as current here: an edit of that row would then be taken for no edit and never be
// written. Cleared once more through the view, no row stays current and the view keeps it so.
void TarnListWidget::clearCurrentRow()
{
    setCurrentRow(-1);
    if (currentRow() != -1)
        QAbstractItemView::setCurrentIndex(QModelIndex());
}

void TarnListWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

void TarnListWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QListWidget::keyPressEvent(event);
}

QListWidgetItem* TarnListWidget::addRow(int i)
{
    auto* row = new QListWidgetItem(this);
    if (!readOnly)
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setIcon(rowIcon(i));
    return row;
}

// The one-based element number, modulo 100, on a grey field; every tenth row yellow.
QIcon TarnListWidget::rowIcon(int row) const
{
    QPixmap picture(16, 12);
    picture.fill((row + 1) % 10 == 0 ? Qt::yellow : Qt::lightGray);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Sans Serif"), 8));
    painter.drawText(QPoint(1, 10), QString::number((getIndex() + row + 1) % 100));
    painter.end();
    return QIcon(picture);
}

QString TarnListWidget::elementText(const QVariant& value) const
{
    if (value.type() == QVariant::List) {
        QString text = tr("Matrix ");
        const QVariantList entries = value.toList();
        for (const QVariant& e : entries)
            text += QLatin1Char('[') + e.toString() + QLatin1Char(']');
        return text;
    }
    if (value.type() == QVariant::StringList) {
        QString text = tr("StringList ");
        const QStringList strings = value.toStringList();
        for (const QString& s : strings)
            text += QLatin1Char('[') + s + QLatin1Char(']');
        return text;
    }
    return valueText(value);
}

void TarnListWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnListWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus, QVariant)
{
    if (publisherStatus == 1 || publisherStatus == -1)
        served = publisherStatus == 1;
    // Rows stand for the elements of the widget's window, from its index on and no more than
    // its count: a row for an element the publication does not have would be editable, and
    // its edit would lengthen the publication; a row past the count would keep its first
    // value for ever, since later updates are cut to the window. An index below 0 names no
    // element to start the rows from.
    int rows = 0;
    if (publisherStatus == 1) {
        const qint64 first = getIndex();
        qint64 end = qint64(index) + array.size();
        if (getCount() > 0)
            end = qMin(end, first + getCount());
        rows = first < 0 ? 0 : int(qMax<qint64>(0, end - first));
        if (first < 0)
            array.clear();
    }
    if (publisherStatus != -1 && (checkTarnUpdate(array, index) > 0 || publisherStatus == 1)) {
        const int n = array.size();
        // Texts set below are no operator edits. An edit still open stays the operator's,
        // unless the rows are built anew: then it is closed here, and Qt hands its text to the
        // row as it closes it.
        if (publisherStatus == 1 || QAbstractItemView::state() != EditingState) {
            endingEdit = true;
            clearCurrentRow();
            endingEdit = false;
        }
        QScopedValueRollback<bool> showing(showingValues, true);
        if (publisherStatus == 1) {
            clear();
            for (int i = 0; i < rows; ++i)
                addRow(i);
        }
        for (int j = index; j < index + n; ++j) {
            if (QListWidgetItem* row = item(j - getIndex())) {
                const QString text = elementText(array.at(j - index));
                row->setText(text);
                // What a refused edit goes back to.
                row->setData(Qt::UserRole, text);
            }
        }
    }
    showPublisherStatus(publisherStatus);
}

// A value shown in the row the operator is editing does not replace what they are typing:
// the entry stays theirs until they commit it (and it is written) or cancel it, and the row
// then shows what arrived. An editor not typed into holds no entry: it follows the value, so
// that Return does not write back the value it opened with. Nor does a text set from outside
// the list replace an entry typed (a form sets the texts of its own rows again on a language
// change, before the row gets its value back).
void TarnListWidget::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QVector<int>& roles)
{
    QWidget* editor = topLeft == bottomRight ? indexWidget(topLeft) : nullptr;
    const auto* entry = qobject_cast<const QLineEdit*>(editor);
    if (editor && ((entry && entry->isModified()) || (showingValues && !entry))) {
        heldRow = topLeft;
        viewport()->update(visualRect(topLeft));
        return;
    }
    QListWidget::dataChanged(topLeft, bottomRight, roles);
}

void TarnListWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QListWidget::closeEditor(editor, hint);
    if (!heldRow.isValid())
        return;
    const QModelIndex row = heldRow;
    heldRow = QPersistentModelIndex();
    QListWidget::dataChanged(row, row);
}

// The rows came through the subscription let go of; the one bound in its place serves none
// until its publication is there, and an edit made meanwhile would be requested of nothing.
void TarnListWidget::disconnectingFromSubscription(TarnWidgetSubscription* subscription)
{
    if (subscription == getTarnSubscription(0))
        served = false;
    TarnWidgetBase::disconnectingFromSubscription(subscription);
}

void TarnListWidget::ItemChanged(QListWidgetItem* changed)
{
    // A text an update sets is no edit, even on the row being edited.
    if (showingValues)
        return;
    if (endingEdit) {
        // Nobody confirmed that text and it is not written: the row shows again the value it
        // showed, not one the publication never got.
        changed->setText(changed->data(Qt::UserRole).toString());
        return;
    }
    TarnWidgetSubscription* s = getTarnSubscription(0);
    const int row = currentRow();
    if (!s || row < 0 || row != editRow)
        return;
    // Only a value of the publication's own type is written: a word typed into a row of
    // numbers must not reach readers as text or as 0.
    // A row of string lists shows "StringList [a][b]", a form that is not read back: Qt would
    // make the whole text one string of a new list.
    // A publication made without a type (by a telnet client, a peer or a link) still holds
    // values of one: the entry takes the type they came in, and the text as it stands while
    // none came.
    QVariant::Type type = s->pubType();
    if (type == QVariant::Invalid)
        type = s->getInitialType();
    QVariant value = changed->text();
    const bool typed =
        type != QVariant::StringList && (type == QVariant::Invalid || typedEntry(changed->text(), type, value));
    // A form's index below 0 leaves rows before element 0: they stand for no element.
    const bool element = qint64(getIndex()) + row >= 0;
    if (!readOnly && typed && served && element)
        s->RequestUpdate(value, getIndex() + row);
    editRow = -1;
    clearCurrentRow();
    // An entry that is not written (a list made read-only while the row was open for editing,
    // a row of no element, a value of another type, or the publication away) leaves the row
    // showing the value the publication held, not one it never got.
    if (readOnly || !typed || !served || !element)
        changed->setText(changed->data(Qt::UserRole).toString());
}
