#include "tarntablewidget.h"

#include "conversions/finitenumber.h"
#include "publication.h"

#include "tarnbitnames_p.h"
#include "tarntablecombobox.h"
#include "tarntypedwrite_p.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <cmath>
#include <cstdlib>
#include <limits>

TarnTableWidget::TarnTableWidget(QWidget* parent) : QTableWidget(parent), TarnWidgetBase(this, QPalette::Base)
{
    setCurrentCell(-1, -1);
    // The form's header items do not exist yet: both templates stay null until the first build.
    connect(this, &QTableWidget::itemChanged, this, &TarnTableWidget::ItemChanged);
    connect(this, &QTableWidget::currentCellChanged, this, &TarnTableWidget::CurrentCellChanged);
}

TarnTableWidget::~TarnTableWidget() = default;

void TarnTableWidget::setIndex(const int& value)
{
    const bool moved = value != getIndex();
    TarnWidgetBase::setIndex(value);
    if (moved)
        windowChanged();
    update();
}

void TarnTableWidget::setCount(const int& value)
{
    // A longer window (or all elements) still holds every value held, at its place.
    const bool shortened = value > 0 && value < shownValues.size();
    TarnWidgetBase::setCount(value);
    if (shortened)
        windowChanged();
    update();
}

// The values held are those of the old window, by position from its first element. Under
// another index they would be shown, and written back, as other elements (past the end, making
// the publication longer); under a shorter count the elements left out of the window would
// keep their old values, which a block write spanning them would put back. They are let go:
// the cells show nothing and take no entry until a values update builds them for the new window.
void TarnTableWidget::windowChanged()
{
    if (shownValues.isEmpty())
        return;
    shownValues.clear();
    QScopedValueRollback<bool> showing(showingValues, true);
    // An entry being typed was meant for an element of the old window: the editor follows.
    QScopedValueRollback<bool> moved(otherElements, true);
    blankRecord();
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* cell = item(r, c))
                cell->setFlags(cell->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
}

void TarnTableWidget::setNames(const QString& names)
{
    const bool records = recordMode();
    TarnWidgetBase::setNames(names);
    // One record in one row, or the whole publication: cells laid out for the one stand for
    // other elements than the other shows and writes.
    if (records != recordMode())
        windowChanged();
    update();
}

// A table that holds values keeps the layout its cells were made in (and writes an entry to the
// element its cell shows) until the next update builds it anew in the layout asked for: laid
// out otherwise, the same cell stands for another element.
void TarnTableWidget::setSwapRowsAndColumns(bool swap)
{
    swapSetting = swap;
    if (shownValues.isEmpty())
        swapRowsAndColumns = swap;
}

void TarnTableWidget::setIndexHighlighted(bool highlighted)
{
    highlightSetting = highlighted;
    if (shownValues.isEmpty())
        indexHighlighted = highlighted;
}

bool TarnTableWidget::layoutPending() const
{
    // Cells with item texts are never editable (a combo cell asks the setting when it is
    // changed): only plain cells follow it.
    // Combo boxes offer the items they were made with: other items (an entry more or less, or
    // other texts) are offered by boxes made anew, not by picks the form no longer names.
    return swapRowsAndColumns != swapSetting || indexHighlighted != highlightSetting ||
           (items.isEmpty() && editableBuilt != tableEditable) ||
           combosBuilt != (!items.isEmpty() && itemsAsComboBox) || (combosBuilt && comboItems != items);
}

// An empty list means no items, as for the line edit.
void TarnTableWidget::setItemsStringList(QString list)
{
    items = list.isEmpty() ? QStringList() : splitList(list);
}

void TarnTableWidget::setAlignment(Qt::Alignment value)
{
    alignment = value;
    QScopedValueRollback<bool> showing(showingValues, true);
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem* header = horizontalHeaderItem(c))
            header->setTextAlignment(int(alignment));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* cell = item(r, c))
                cell->setTextAlignment(int(alignment));
}

void TarnTableWidget::clearTarnTable()
{
    setRowCount(0);
    setColumnCount(0);
    // The header items the templates pointed to went with the columns and rows.
    rowHeaderTemplate = nullptr;
    columnHeaderTemplate = nullptr;
    rowTemplateText = columnTemplateText = rowLabelShown = columnLabelShown = QString();
    formRows = -1;
    formColumns = -1;
    highlightedRow = -1;
    shownValues.clear();
}

void TarnTableWidget::CurrentCellChanged(int currentRow, int currentColumn, int, int)
{
    editRow = currentRow;
    editColumn = currentColumn;
}

QString TarnTableWidget::setBitArrayItem(unsigned int bits)
{
    return tarnBitNames(items, bits);
}

// A template is the header item of row or column 0 it was taken from; once the form or the
// table has replaced or removed that item, there is none.
QTableWidgetItem* TarnTableWidget::rowTemplate() const
{
    return rowHeaderTemplate && rowHeaderTemplate == verticalHeaderItem(0) ? rowHeaderTemplate : nullptr;
}

QTableWidgetItem* TarnTableWidget::columnTemplate() const
{
    return columnHeaderTemplate && columnHeaderTemplate == horizontalHeaderItem(0) ? columnHeaderTemplate
                                                                                   : nullptr;
}

// A header that still shows the first label the table gave it was made from the template kept:
// read back, the label's number would be taken for the start and the widget index added to it
// again, so that every new build or language change would number the sections further on. A
// text the form has put there since (its own template again, translated) is the template now.
QString TarnTableWidget::templateText(const QTableWidgetItem* header, QString& kept, const QString& shown)
{
    if (kept.isNull() || header->text() != shown)
        kept = header->text();
    return kept;
}

bool TarnTableWidget::recordMode() const
{
    return !indexHighlighted && getNamesSize() > 1;
}

int TarnTableWidget::publicationColumns() const
{
    TarnWidgetSubscription* s = getTarnSubscription(0);
    return s ? qMax(1, s->pubNbrCols()) : 1;
}

void TarnTableWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QStringList TarnTableWidget::numberedLabels(QStringList labels, int sections) const
{
    // Counted in 64 bits: a start number near the largest int must not wrap to negative labels.
    qint64 start = 1;
    if (labels.size() == 1 && labels.at(0).contains(QLatin1Char('#'))) {
        const int hash = labels.at(0).lastIndexOf(QLatin1Char('#'));
        bool ok = false;
        // Read as wide as it is counted: the first label of numbers past the largest int
        // must give them back when the labels are applied again.
        const qint64 number = labels.at(0).mid(hash + 1).toLongLong(&ok);
        // Counting on from near the 64-bit limit would overflow: such a number stays text.
        if (ok && std::llabs(number) <= (qint64(1) << 62)) {
            start = number;
            labels[0] = labels.at(0).left(hash + 1);
        }
    }
    const int given = labels.size();
    for (int i = given; i < sections; ++i)
        labels.append(labels.at(i % given));
    for (QString& label : labels) {
        if (label.endsWith(QLatin1Char('#')))
            label += QString::number(start++ + getIndex());
    }
    return labels;
}

void TarnTableWidget::setColumnHeaders(QStringList labels)
{
    if (labels.isEmpty() || columnCount() == 0)
        return;
    labelHeaders(Qt::Horizontal, numberedLabels(labels, columnCount()));
    setAlignment(alignment);
}

void TarnTableWidget::setRowHeaders(QStringList labels)
{
    if (labels.isEmpty() || rowCount() == 0)
        return;
    labelHeaders(Qt::Vertical, numberedLabels(labels, rowCount()));
}

// Qt's own header label setters give each label to a header item already in the table, which
// then looks itself up among all the headers of its direction: the labels of a table with a
// row for each of many thousand zones took minutes. Each item here is labelled while it is out
// of the table, and put back in its place.
void TarnTableWidget::labelHeaders(Qt::Orientation orientation, const QStringList& labels)
{
    const bool rows = orientation == Qt::Vertical;
    const int n = qMin(rows ? rowCount() : columnCount(), labels.size());
    for (int i = 0; i < n; ++i) {
        QTableWidgetItem* header = rows ? takeVerticalHeaderItem(i) : takeHorizontalHeaderItem(i);
        if (!header)
            header = itemPrototype() ? itemPrototype()->clone() : new QTableWidgetItem;
        header->setText(labels.at(i));
        if (i == 0)
            (rows ? rowLabelShown : columnLabelShown) = labels.at(0);
        if (rows)
            setVerticalHeaderItem(i, header);
        else
            setHorizontalHeaderItem(i, header);
    }
}

// Item texts and bit names stand for whole numbers; negative ints give their bits, as in a
// register. Any other value (NaN, a number beyond 32 bits, a fraction) is shown as itself, not
// as the item its low bits or its rounding would name. An empty value (a stored NULL, an
// element nobody wrote) names no item: Qt reads it as 0, the first item, "OK" for a status.
// Nor does a switch among numbers, which Qt reads as 1 or 0.
bool TarnTableWidget::namesItems(const QVariant& value) const
{
    const TarnWidgetSubscription* s = getTarnSubscription(0);
    if (value.userType() == QMetaType::Bool && s && switchIsNoValueOf(s->pubType()))
        return false;
    return !value.isNull() && namesWholeWithin(value, std::numeric_limits<int>::min(), std::numeric_limits<unsigned int>::max());
}

// The number a value that names items stands for, negative ones as their bits: Qt reads a text
// such as "-1" as no unsigned number, 0, which would name the first item ("OK" for a status).
unsigned int TarnTableWidget::itemNumber(const QVariant& value)
{
    return unsigned(value.toLongLong());
}

QString TarnTableWidget::cellText(const QVariant& value)
{
    // An empty value (an element never written, a NULL stored) shows nothing: Qt would spell it
    // "0", and among item texts it would stand for a state nobody reported.
    if (value.isNull() || value.toString().isEmpty())
        return QString();
    if (!namesItems(value))
        return valueText(value);
    const unsigned int u = itemNumber(value);
    if (!items.isEmpty() && !itemsAsBitArray && u < unsigned(items.size()))
        return items.at(int(u));
    if (!items.isEmpty() && itemsAsBitArray)
        return setBitArrayItem(u);
    return valueText(value);
}

void TarnTableWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                 QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnTableWidget::UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                                 QVariant)
{
    const int p = namePosition(name);
    if (p < 0 || !getTarnSubscription(p))
        return;
    if (p == 0 && (publisherStatus == -1 || publisherStatus == 1))
        publicationDown = publisherStatus == -1;
    if (publisherStatus != -1 && p == 0 && publisherStatus == 1)
        dropBeforeIndex(array, index);
    if (publisherStatus != -1 && (p != 0 || publisherStatus == 1 || checkTarnUpdate(array, index) > 0)) {
        QScopedValueRollback<bool> showing(showingValues, true);
        const int n = array.size();
        // A selector that is no whole number (a text, a fraction Qt would round, NaN), or one
        // beyond what an int holds (toInt would wrap it onto another record), names no record.
        QScopedValueRollback<bool> recordChanged(otherElements);
        // The selector's first element names the record: an update of its other elements
        // names none, and the first update of a longer selector carries it among the rest.
        if (p == 1 && index <= 0 && qint64(index) + n > 0) {
            int record = -1;
            const int previous = currentRecord;
            // An empty selector (a stored NULL) is no record 0 either, nor is a switch among
            // numbers record 1 or 0 (Qt reads on as 1).
            const QVariant& selector = array.at(-index);
            const bool aSwitch = selector.userType() == QMetaType::Bool &&
                                 switchIsNoValueOf(getTarnSubscription(1)->pubType());
            // In a switch publication, off and on are records 0 and 1.
            currentRecord =
                !selector.isNull() && !aSwitch && tarl::ToWholeInt(tarl::SwitchAsNumber(selector), record) ? record : -1;
            otherElements = recordMode() && currentRecord != previous;
        }
        // A publication that comes back may be shorter or of another shape: what the table
        // held of the old one is no part of it, and must be neither shown nor written.
        if (p == 0 && publisherStatus == 1) {
            // Back with nothing in the widget's window (no values, or fewer than its index):
            // the cells built for the old values have no element behind them any more.
            const bool heldValues = !shownValues.isEmpty();
            shownValues.clear();
            if (n == 0 && heldValues)
                build(array);
        }
        bool rebuilt = false;
        if (p == 0 && n > 0) {
            const int first = getIndex();
            // Cells made anew start empty: the values shown in them below are theirs too, and
            // an open editor follows them, not the empty text they were made with.
            if (shownValues.size() < n) {
                // An update that starts past the widget's first element (a block written
                // beyond the end) holds the later elements only: the ones held before it
                // stay where they are, and only its own values go to its own elements.
                TarnVArray all = index > first ? shownValues : array;
                if (index > first) {
                    const qint64 end = qint64(index) - first + n;
                    while (all.size() < end)
                        all.append(QVariant());
                    for (int k = 0; k < n; ++k)
                        all[index - first + k] = array.at(k);
                }
                build(all);
                otherElements = true;
                rebuilt = true;
            }
            else if (layoutPending()) {
                build(shownValues);
                otherElements = true;
                rebuilt = true;
            }
            for (int j = qMax(index, first); j < index + n && j < first + shownValues.size(); ++j)
                shownValues[j - first] = array.at(j - index);
        }
        if (p != 0 && !shownValues.isEmpty() && layoutPending()) {
            build(shownValues);
            otherElements = true;
            rebuilt = true;
        }
        // Cells built anew show every value held, not only the ones of this update.
        if (getTarnSubscription(0) && !shownValues.isEmpty())
            display(p == 1, rebuilt ? getIndex() : index, rebuilt ? shownValues.size() : n);
        if (!shownValues.isEmpty() && indexHighlighted)
            highlight();
        if (otherElements)
            editorFollowsCell();
    }
    // The values and the record selector are two publications: one coming back does not show
    // the other, away, as served.
    noteSlotStatus(p, publisherStatus);
    showPublisherStatus(publisherStatus);
}

void TarnTableWidget::build(const TarnVArray& array)
{
    QScopedValueRollback<bool> rebuilding(otherElements, true);
    QTableWidgetItem* rowHeader = verticalHeaderItem(0);
    rowHeaderTemplate = rowHeader && rowHeader->text().contains(QLatin1Char('#')) ? rowHeader : nullptr;
    QTableWidgetItem* columnHeader = horizontalHeaderItem(0);
    columnHeaderTemplate =
        columnHeader && columnHeader->text().contains(QLatin1Char('#')) ? columnHeader : nullptr;

    swapRowsAndColumns = swapSetting;
    indexHighlighted = highlightSetting;
    editableBuilt = tableEditable;
    shownValues = array;
    const int n = array.size();
    if (formRows == -1)
        formRows = rowHeaderTemplate ? 0 : rowCount();
    if (formColumns == -1)
        formColumns = columnHeaderTemplate ? 0 : columnCount();

    TarnWidgetSubscription* s = getTarnSubscription(0);
    // The declared shape comes from a description; the table never makes more cells than
    // the values held can fill (plus the rest of their last row).
    const int C = qBound(1, s ? s->pubNbrCols() : 1, qMax(1, n));
    const int count = getCount();
    const int span = count <= 0 ? C : qMin(count, C);
    const int R = qBound(1, s ? s->pubNbrRows() : 1, (n + span - 1) / span);
    if (!swapRowsAndColumns) {
        if (formColumns == 0)
            setColumnCount(span);
        if (recordMode())
            setRowCount(1);
        else if (formRows == 0)
            setRowCount(count <= 0 ? R : qMin(R, (count - 1) / qMax(1, columnCount()) + 1));
    }
    else {
        if (formRows == 0)
            setRowCount(span);
        if (recordMode())
            setColumnCount(1);
        else if (formColumns == 0)
            setColumnCount(count <= 0 ? R : qMin(R, (count - 1) / qMax(1, rowCount()) + 1));
    }
    if (QTableWidgetItem* rows = rowTemplate())
        setRowHeaders({templateText(rows, rowTemplateText, rowLabelShown)});
    if (QTableWidgetItem* columns = columnTemplate())
        setColumnHeaders({templateText(columns, columnTemplateText, columnLabelShown)});
    if (!items.isEmpty())
        setSelectionMode(QAbstractItemView::NoSelection);

    // The cells are made anew below: no row is highlighted any more.
    highlightedRow = -1;
    const int first = getIndex();
    // A cell holds the element it shows: a line of the table is a record of the publication's
    // columns, also where the form gave it more or fewer cells than those.
    const qint64 columns = publicationColumns();
    const auto element = [&](int r, int c) -> qint64 {
        const int a = swapRowsAndColumns ? c : r;
        const int b = swapRowsAndColumns ? r : c;
        return b < columns ? qint64(a) * columns + b : -1;
    };
    const bool comboCells = !items.isEmpty() && itemsAsComboBox;
    combosBuilt = comboCells;
    comboItems = comboCells ? items : QStringList();
    // A publication made with no elements holds the core's placeholder text as its one value:
    // its cell shows the text but stands for no element an entry could be written to.
    const tarl::UserDataProperty declared = s ? s->pubProperty() : tarl::UserDataProperty();
    const bool noElements = s && s->pubPluginId() != 0 && qint64(declared.columns) * declared.rows <= 0 &&
                            tarl::Publication::IsPlaceholder(array);
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            auto* cell = new QTableWidgetItem;
            if (rowTemplate())
                if (QTableWidgetItem* header = verticalHeaderItem(r))
                    if (header->background().style() != Qt::NoBrush)
                        cell->setBackground(header->background());
            if (columnTemplate())
                if (QTableWidgetItem* header = horizontalHeaderItem(c))
                    if (header->background().style() != Qt::NoBrush)
                        cell->setBackground(header->background());
            const qint64 p = element(r, c);
            // A form's index below 0 leaves cells before element 0: they stand for no element.
            const bool held = p >= 0 && p < n && first + p >= 0;
            const int e = held ? first + int(p) : 0;
            // Cells that can write nothing are not editable: no element behind them, or item
            // texts without combo boxes (the table then selects nothing, so an edit is lost).
            const bool writable = tableEditable && items.isEmpty() && held && !noElements;
            if (writable)
                cell->setFlags(cell->flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            else
                cell->setFlags(cell->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
            // A combo box left from the cells of the old values would show one of them.
            // (An editor the operator has open is no such box, and stays.)
            if ((!comboCells || !held) && qobject_cast<TarnTableComboBox*>(cellWidget(r, c)))
                removeCellWidget(r, c);
            if (!held) {
                cell->setText(QStringLiteral("???"));
                setItem(r, c, cell);
                continue;
            }
            cell->setTextAlignment(int(alignment));
            setItem(r, c, cell);
            if (comboCells) {
                auto* combo = new TarnTableComboBox(e);
                combo->addItems(items);
                connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                        &TarnTableWidget::CurrentIndexChanged);
                setCellWidget(r, c, combo);
            }
        }
    }

    int height = 2 * frameWidth();
    if (verticalHeader() && rowCount() > 0)
        height += verticalHeader()->sectionSize(0);
    for (int r = 0; r < rowCount(); ++r)
        height += rowHeight(r);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        setMinimumHeight(height + 6);
}

// The record the selector names, when the values hold it; otherwise -1. A record number
// comes from outside and is never moved onto another record.
int TarnTableWidget::heldRecord() const
{
    const qint64 C = publicationColumns();
    return currentRecord >= 0 && currentRecord * C < shownValues.size() ? currentRecord : -1;
}

// The position in shownValues of the element a cell shows, as the cells are shown; -1 for a
// cell that shows none. A form may give the table more columns (rows, swapped) than the
// publication has: a cell past the publication's columns holds no element, and is not the
// next row's first one.
int TarnTableWidget::cellPosition(int row, int column) const
{
    const int C = publicationColumns();
    const int a = swapRowsAndColumns ? column : row;
    const int b = swapRowsAndColumns ? row : column;
    if (a < 0 || b < 0 || b >= C || (recordMode() && heldRecord() < 0))
        return -1;
    const qint64 e = qint64(a) * C + b + (recordMode() ? qint64(C) * heldRecord() : 0);
    return e < shownValues.size() && getIndex() + e >= 0 ? int(e) : -1;
}

void TarnTableWidget::blankRecord()
{
    // A cell past the publication's columns holds no element of any record, and says so still.
    const int C = publicationColumns();
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if ((swapRowsAndColumns ? r : c) >= C)
                continue;
            if (auto* combo = qobject_cast<TarnTableComboBox*>(cellWidget(r, c)))
                combo->setCurrentIndex(-1);
            else if (QTableWidgetItem* cell = item(r, c))
                cell->setText(QString());
        }
    }
}

void TarnTableWidget::display(bool recordUpdate, int index, int n)
{
    const int C = publicationColumns();
    int D = 0;
    if (recordMode()) {
        D = heldRecord();
        if (D < 0) {
            blankRecord();
            return;
        }
    }
    int s;
    int m;
    if (indexHighlighted) {
        s = index;
        m = n;
    }
    else if (recordUpdate) {
        s = D * C;
        m = C;
    }
    else if (getNamesSize() == 1) {
        s = index;
        m = n;
    }
    else {
        s = qMax(index, D * C);
        m = qMin(n, C * (D + 1) - s);
    }
    const int first = getIndex();
    const bool comboCells = combosBuilt;
    for (int j = s; j < s + m; ++j) {
        if (j < 0 || j < first || j >= first + shownValues.size())
            continue;
        const int q = j - first;
        int row = swapRowsAndColumns ? q % C : q / C;
        int column = swapRowsAndColumns ? q / C : q % C;
        if (recordMode()) {
            if (swapRowsAndColumns)
                column = 0;
            else
                row = 0;
        }
        if (row >= rowCount() || column >= columnCount())
            continue;
        if (comboCells) {
            if (auto* combo = qobject_cast<TarnTableComboBox*>(cellWidget(row, column)))
                combo->setCurrentIndex(namesItems(shownValues.at(q)) ? shownValues.at(q).toInt() : -1);
            continue;
        }
        if (QTableWidgetItem* cell = item(row, column))
            cell->setText(cellText(shownValues.at(q)));
    }
}

void TarnTableWidget::highlight()
{
    const int D = currentRecord;
    if (D == highlightedRow || D < 0 || D >= rowCount() || combosBuilt)
        return;
    if (highlightedRow >= 0 && highlightedRow < rowCount()) {
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* cell = item(highlightedRow, c))
                cell->setBackground(savedBrush);
    }
    for (int c = 0; c < columnCount(); ++c) {
        if (QTableWidgetItem* cell = item(D, c)) {
            savedBrush = cell->background();
            cell->setBackground(QBrush(highlightColor));
        }
    }
    highlightedRow = D;
}

namespace {

// The point a fraction t (0 to 1) of the way from a to b. The difference of two finite ends
// may not fit a double (the largest values of opposite sign), their weighted sum does.
double between(double a, double b, double t)
{
    return qBound(qMin(a, b), a * (1 - t) + b * t, qMax(a, b));
}

} // namespace

void TarnTableWidget::ItemChanged(QTableWidgetItem* edited)
{
    TarnWidgetSubscription* s = getTarnSubscription(0);
    if (showingValues || !s || shownValues.isEmpty())
        return;
    const int row = currentRow();
    const int column = currentColumn();
    if (row < 0 || column < 0 || row != editRow || column != editColumn || edited->row() != row ||
        edited->column() != column)
        return;
    QScopedValueRollback<bool> showing(showingValues, true);

    // A typing error must not reach a device as 0 or as text: only a value of the
    // publication's own type is written, and an edit of a record that is not held is not.
    // A publication made without a type (by a telnet client, a peer or a link) still holds
    // values of one: the entry takes the type they came in, and the text as it stands while
    // none came.
    QVariant::Type type = s->pubType();
    if (type == QVariant::Invalid)
        type = s->getInitialType();
    // A publication of doubles made without a declared type takes a ramp like a declared one.
    const bool doubles = type == QVariant::Double;
    QVariant entered = edited->text();
    // Nor is an entry made while the publication is away, which would stand in its cell as if
    // it had been taken, or one made after the form turned editing off (the cells made
    // editable before keep their flags until the next update): the cell shows the value it
    // holds again.
    if ((type != QVariant::Invalid && !typedEntry(edited->text(), type, entered)) ||
        (recordMode() && heldRecord() < 0) || publicationDown || !tableEditable) {
        display(false, getIndex(), shownValues.size());
        endEdit();
        return;
    }

    // Positions count from 0 and reach past a million in a large publication: the first
    // selected position is the smallest one met, whatever its size.
    int low = std::numeric_limits<int>::max();
    int high = -1;
    int u = 0;
    QList<QTableWidgetItem*> selected = selectedItems();
    // A cell edited outside the selection (deselected with Ctrl and then typed into) is a
    // single edit: the selection is no range around it, and it is the value to be written.
    // A cell the operator cannot edit writes nothing.
    if (!selected.contains(edited)) {
        selected.clear();
        if (edited->flags() & Qt::ItemIsEditable)
            selected.append(edited);
    }
    auto position = [&](QTableWidgetItem* cell) { return cellPosition(cell->row(), cell->column()); };
    // A cell past the publication's elements has nothing to write: it shows again that it
    // holds no value, not the entry as if it had been taken. Nor is its entry spread over the
    // other cells selected, or a ramp drawn through an element it does not show.
    const int editedAt = position(edited);
    if (editedAt < 0 || editedAt >= shownValues.size()) {
        edited->setText(QStringLiteral("???"));
        endEdit();
        return;
    }
    // A ramp runs along one line of the publication: the edited element's column, when the
    // selection holds more of it, else its row. Over a block of several columns, the order of
    // the elements would run from one parameter into the next (a reel speed drawn between two
    // web lengths): the cells selected beside that line keep their values.
    if (doubles && selected.size() > 1) {
        const auto publicationColumn = [this](const QTableWidgetItem* cell) {
            return swapRowsAndColumns ? cell->row() : cell->column();
        };
        const auto publicationRow = [this](const QTableWidgetItem* cell) {
            return swapRowsAndColumns ? cell->column() : cell->row();
        };
        QList<QTableWidgetItem*> line;
        for (QTableWidgetItem* cell : qAsConst(selected))
            if (publicationColumn(cell) == publicationColumn(edited))
                line.append(cell);
        if (line.size() < 2) {
            line.clear();
            for (QTableWidgetItem* cell : qAsConst(selected))
                if (publicationRow(cell) == publicationRow(edited))
                    line.append(cell);
        }
        selected = line;
    }
    for (QTableWidgetItem* cell : selected) {
        const int e = position(cell);
        if (e < 0 || e >= shownValues.size())
            continue;
        if (!(doubles && cell != edited)) {
            shownValues[e] = entered;
            u = e;
        }
        low = qMin(low, e);
        high = qMax(high, e);
    }
    if (high >= low) {
        if (doubles) {
            // An end that holds no value (never written, a NULL stored), a switch or a word
            // reads as 0 or 1, a value nobody gave: it is no end of a ramp either.
            const auto end = [this](int e) {
                double x = std::numeric_limits<double>::quiet_NaN();
                tarl::ToFiniteReal(shownValues.at(e), x);
                return x;
            };
            const double first = end(low);
            const double edited = shownValues.at(u).toDouble();
            const double last = end(high);
            // A ramp from NaN or an infinity is NaN or infinite all along: the cells on that
            // side keep their values instead of being overwritten with it.
            for (QTableWidgetItem* cell : selected) {
                const int e = position(cell);
                if (low < e && e < u && std::isfinite(first))
                    shownValues[e] = between(first, edited, double(e - low) / (u - low));
                else if (u < e && e < high && std::isfinite(last))
                    shownValues[e] = between(edited, last, double(e - u) / (high - u));
            }
        }
        // A position the table has received no value for (cells made for a window moved
        // since, filled by an update of later elements) holds nothing: written, it would
        // blank an element that holds a value. The block goes out in runs around such holes.
        TarnVArray block;
        int start = low;
        for (int e = low; e <= high + 1; ++e) {
            if (e <= high && shownValues.at(e).isValid()) {
                if (block.isEmpty())
                    start = e;
                block.append(shownValues.at(e));
                continue;
            }
            if (!block.isEmpty())
                s->RequestUpdate(block, getIndex() + start);
            block.clear();
        }
    }
    endEdit();
}

// Leaving the current cell closes the editor, and the view, taking the focus back from it, makes
// its first cell current when none is (once its model has been reset, which forgets that the
// table chose to have none), inside the change and reported before it: the record here would
// say no cell is being edited while that cell is current, and an entry in it would never be
// written. Cleared once more through the view, no cell stays current and the view keeps it so.
void TarnTableWidget::endEdit()
{
    editRow = editColumn = -1;
    setCurrentCell(-1, -1);
    if (currentRow() != -1 || currentColumn() != -1)
        QAbstractItemView::setCurrentIndex(QModelIndex());
}

void TarnTableWidget::CurrentIndexChanged(int i)
{
    auto* combo = qobject_cast<TarnTableComboBox*>(sender());
    if (!combo || showingValues || i < 0)
        return;
    // The element is the one the cell shows: the record selected, in the publication's
    // columns, not the one the cell was made for.
    int q = -1;
    for (int r = 0; r < rowCount() && q < 0; ++r)
        for (int c = 0; c < columnCount() && q < 0; ++c)
            if (cellWidget(r, c) == combo)
                q = cellPosition(r, c);
    if (q < 0 || q >= shownValues.size()) {
        QScopedValueRollback<bool> showing(showingValues, true);
        combo->setCurrentIndex(-1);
        return;
    }
    const int held = namesItems(shownValues.at(q)) ? shownValues.at(q).toInt() : -1;
    if (held == i)
        return;
    if (!tableEditable || publicationDown) {
        QScopedValueRollback<bool> showing(showingValues, true);
        combo->setCurrentIndex(held);
        return;
    }
    // The pick goes in the type of the publication's elements: a whole number of another type
    // would stand among them (an int among doubles), and one the type cannot hold is not
    // written at all; the cell then shows again the item in force.
    if (TarnWidgetSubscription* s = getTarnSubscription(0);
        s && !requestInPublicationsType(s, QVariant(i), getIndex() + q)) {
        QScopedValueRollback<bool> showing(showingValues, true);
        combo->setCurrentIndex(held);
        return;
    }
    shownValues[q] = i;
}

// A value the table shows in the cell the operator is editing does not replace what they are
// typing: the entry stays theirs until they commit it (and it is written) or cancel it. Cells
// made anew for another shape, or showing another record, hold other elements: the entry was
// not meant for them, and their editor follows them. An editor not typed into holds no entry:
// it follows the value, so that leaving it does not write back the value it opened with.
void TarnTableWidget::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QVector<int>& roles)
{
    const auto* editor = qobject_cast<const QLineEdit*>(indexWidget(topLeft));
    if (showingValues && !otherElements && QAbstractItemView::state() == EditingState && topLeft == bottomRight &&
        topLeft == currentIndex() && (!editor || editor->isModified())) {
        editedCellUpdated = true;
        viewport()->update(visualRect(topLeft));
        return;
    }
    QTableWidget::dataChanged(topLeft, bottomRight, roles);
}

// The cell being edited stands for another element now (another record, or cells made anew).
// Where that element shows the same text the cell's data did not change, and Qt leaves the
// entry in the editor: Return would write what was typed for the element before into this one.
void TarnTableWidget::editorFollowsCell()
{
    if (QAbstractItemView::state() != EditingState)
        return;
    const QModelIndex at = currentIndex();
    auto* editor = qobject_cast<QLineEdit*>(indexWidget(at));
    if (!editor || !editor->isModified())
        return;
    itemDelegate(at)->setEditorData(editor, at);
    editor->setModified(false);
}

// Once the editor is gone, the cell shows what the table holds: the value that arrived while
// the operator typed when they cancelled, or what their commit wrote.
void TarnTableWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableWidget::closeEditor(editor, hint);
    if (!editedCellUpdated)
        return;
    editedCellUpdated = false;
    if (getTarnSubscription(0) && !shownValues.isEmpty()) {
        QScopedValueRollback<bool> showing(showingValues, true);
        display(false, getIndex(), shownValues.size());
    }
}

// The cells the form made (the placeholder row shown until the first values arrive) hold no
// element: an entry typed there would go nowhere and stand in its cell as if it had been taken.
bool TarnTableWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (shownValues.isEmpty())
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void TarnTableWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        QScopedValueRollback<bool> showing(showingValues, true);
        if (QTableWidgetItem* rows = rowTemplate())
            setRowHeaders({templateText(rows, rowTemplateText, rowLabelShown)});
        if (QTableWidgetItem* columns = columnTemplate())
            setColumnHeaders({templateText(columns, columnTemplateText, columnLabelShown)});
        if (!items.isEmpty()) {
            for (int r = 0; r < rowCount(); ++r) {
                for (int c = 0; c < columnCount(); ++c) {
                    if (combosBuilt) {
                        if (auto* combo = qobject_cast<TarnTableComboBox*>(cellWidget(r, c)))
                            for (int k = 0; k < combo->count() && k < items.size(); ++k)
                                combo->setItemText(k, items.at(k));
                    }
                    else if (QTableWidgetItem* cell = item(r, c)) {
                        // The value the cell shows: the selected record's, in the
                        // publication's columns.
                        const int q = cellPosition(r, c);
                        if (q < 0 || !namesItems(shownValues.at(q)))
                            continue;
                        const unsigned int u = itemNumber(shownValues.at(q));
                        if (itemsAsBitArray)
                            cell->setText(setBitArrayItem(u));
                        else if (u < unsigned(items.size()))
                            cell->setText(items.at(int(u)));
                    }
                }
            }
            // The boxes now offer the items translated, entry for entry: no need to make them anew.
            if (combosBuilt && comboItems.size() == items.size())
                comboItems = items;
        }
    }
    QTableWidget::changeEvent(event);
}
