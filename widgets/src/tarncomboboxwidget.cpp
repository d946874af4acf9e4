#include "tarncomboboxwidget.h"

#include "conversions/finitenumber.h"
#include "tarntypedwrite_p.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <limits>

TarnComboBoxWidget::TarnComboBoxWidget(QWidget* parent)
    : QComboBox(parent), TarnWidgetBase(this, QPalette::Button)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, &TarnComboBoxWidget::CurrentIndexChanged);
    // A wheel does not give the focus: see wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

TarnComboBoxWidget::~TarnComboBoxWidget() = default;

void TarnComboBoxWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnComboBoxWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnComboBoxWidget::setNames(const QString& names)
{
    TarnWidgetBase::setNames(names);
    update();
}

void TarnComboBoxWidget::insertItems(int position, const QStringList& texts)
{
    QComboBox::insertItems(position, texts);
    if (lastIndex != -1)
        setCurrentIndex(lastIndex);
    // Qt makes the first item current when items go into an empty box: a -1 received (no item
    // chosen) would show as a choice of the first item once a form refills its items.
    else if (getTarnSubscription(0) && holdsOwnElement())
        setCurrentIndex(-1);
}

bool TarnComboBoxWidget::itemsBound() const
{
    return getNamesSize() == 1 || (getTarnSubscription(1) && itemsNamed);
}

// Qt makes the first item current when items are added to an empty box: with no item at the
// position held, that would show a name the index publication does not hold.
void TarnComboBoxWidget::showHeldIndex()
{
    setCurrentIndex(lastIndex >= 0 && lastIndex < QComboBox::count() ? lastIndex : -1);
}

bool TarnComboBoxWidget::entryPending() const
{
    return isEditable() && lineEdit() && hasFocus() && lineEdit()->isModified();
}

// Qt shows the current item's name again in the entry field whenever the items change: the
// text the operator is typing would be lost, and leaving the field would write nothing.
template <typename Change> void TarnComboBoxWidget::keepEntry(Change change)
{
    if (!entryPending()) {
        change();
        return;
    }
    if (editedItem < 0)
        editedItem = currentIndex();
    QLineEdit* entry = lineEdit();
    const QString typed = entry->text();
    const int cursor = entry->cursorPosition();
    change();
    if (editedItem >= 0 && editedItem < QComboBox::count() && currentIndex() != editedItem)
        setCurrentIndex(editedItem);
    entry->setText(typed);
    entry->setCursorPosition(cursor);
    entry->setModified(true);
}

// The entry is committed or cancelled: the selection that arrived meanwhile is shown now.
void TarnComboBoxWidget::settleEntry()
{
    editedItem = -1;
    if (lineEdit())
        lineEdit()->setModified(false);
    if (lastIndex >= 0 && lastIndex < QComboBox::count() && currentIndex() != lastIndex)
        setCurrentIndex(lastIndex);
}

void TarnComboBoxWidget::CurrentIndexChanged(int i)
{
    // A pick from the list replaces any entry being typed.
    editedItem = -1;
    TarnWidgetSubscription* indexSubscription = getTarnSubscription(0);
    if (!indexSubscription || !itemsBound())
        return;
    if (i == -1 || i == lastIndex)
        return;
    // Without its element the publication would be made longer; while the publication is away
    // the request would go nowhere. The pick is not written, and the box shows again the item
    // in force, not one that the publication, coming back with its own value, never took.
    // With no value in force (the element never came), no item is shown as chosen.
    if (!holdsOwnElement()) {
        setCurrentIndex(lastIndex >= 0 && lastIndex < QComboBox::count() ? lastIndex : -1);
        return;
    }
    // A position the index publication's type cannot hold is not written either.
    if (!requestInPublicationsType(indexSubscription, QVariant(i), getIndex())) {
        if (lastIndex >= 0 && lastIndex < QComboBox::count())
            setCurrentIndex(lastIndex);
        return;
    }
    lastIndex = i;
    lastText = currentText();
}

void TarnComboBoxWidget::focusOutEvent(QFocusEvent* event)
{
    const QString t = currentText();
    TarnWidgetSubscription* items = getTarnSubscription(1);
    // The entry names the item it was typed over, even when another was selected meanwhile;
    // a selection that names none of the items leaves the box, and the entry, on the item shown.
    const int item = editedItem >= 0 ? editedItem : currentIndex();
    // Without a selected item there is no element to rename; index -1 would be taken for a
    // publication going away. The text counts as edited when it differs from the item shown,
    // which follows the items publication (a refused name comes back there).
    const bool named = items && namesServed && item >= 0 && item < QComboBox::count();
    if (isEditable() && named && t != itemText(item)) {
        // Names held as numbers take only a number of their own type; a typing error shows
        // the name in force again instead of reaching the publication as text. Names published
        // without a declared type are of the type they came in.
        QVariant::Type type = items->pubType();
        if (type == QVariant::Invalid)
            type = items->getInitialType();
        QVariant value = t;
        if (type != QVariant::Invalid && !typedEntry(t, type, value)) {
            setEditText(itemText(item));
        }
        else {
            items->RequestUpdate(value, item);
            lastText = t;
        }
    }
    else if (isEditable() && items && !named) {
        // The item the entry was typed for has gone with the names that came back, or the names
        // are away: nothing is written, and the entry must not stand as the name of the item
        // shown (in its place).
        setEditText(currentIndex() >= 0 ? itemText(currentIndex()) : QString());
    }
    settleEntry();
    // Qt takes a finished entry that equals another item's name for a pick of that item: the
    // name typed for the item shown would also switch the selection to the item bearing it.
    // The entry only ever renames; picks come from the list.
    const QSignalBlocker finishing(lineEdit());
    QComboBox::focusOutEvent(event);
}

// The names came through the subscription let go of; the one bound in its place serves none
// until its publication brings them, and a name typed meanwhile would be requested of nothing.
void TarnComboBoxWidget::disconnectingFromSubscription(TarnWidgetSubscription* subscription)
{
    if (subscription == getTarnSubscription(1))
        namesServed = false;
    TarnWidgetBase::disconnectingFromSubscription(subscription);
}

// A wheel turned over the box while the operator scrolls its page is no choice: it changes
// the item only once the operator has given the box the focus, and otherwise scrolls the page.
void TarnComboBoxWidget::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

void TarnComboBoxWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    // Escape drops an entry overtaken by what arrived, and shows that.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && editedItem >= 0) {
        settleEntry();
        if (currentIndex() >= 0)
            setEditText(itemText(currentIndex()));
        event->accept();
        return;
    }
    const bool commit = (event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier) ||
                        (event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier);
    // An entry being typed is committed by leaving the field (see focusOutEvent), not by Qt's
    // Return, which would pick the item whose name the entry equals.
    if (commit && entryPending()) {
        clearFocus();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
    if (commit)
        clearFocus();
}

void TarnComboBoxWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                    QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnComboBoxWidget::UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                                    QVariant)
{
    const int p = namePosition(name);
    if (p < 0 || !getTarnSubscription(p))
        return;
    if (p == 0)
        noteOwnElement(array, index, publisherStatus);
    if (publisherStatus != -1) {
        if (p == 0) {
            // The selected position is the element at the widget's index, in the first update
            // after joining and in later ones alike. An update of other elements only (one that
            // begins behind the widget's index, or lies beside it) leaves the selection alone:
            // its first value belongs to another element.
            QVariant selected;
            if (pickValue(array, index, selected)) {
                // Qt would read NaN, a word or an empty value (a stored NULL) as 0, a switch
                // among numbers as 1 or 0 and a real beyond int by its low bits, an item the
                // value never named.
                // In a switch publication, off and on are the first and the second item.
                int d = NoItemNamed;
                if (selected.isNull() || !tarl::ToWholeInt(tarl::SwitchAsNumber(selected), d) ||
                    (selected.userType() == QMetaType::Bool && switchIsNoValueOf(getTarnSubscription(0)->pubType())))
                    d = NoItemNamed;
                if (d != lastIndex && d >= 0 && d < QComboBox::count() && itemsBound()) {
                    if (entryPending()) {
                        if (editedItem < 0)
                            editedItem = currentIndex();
                    }
                    else {
                        setCurrentIndex(d);
                    }
                }
                lastIndex = d;
            }
        }
        else if (p == 1) {
            namesServed = true;
            // The first names may rename the form's items in place: the index held, which no
            // form item stood for, is shown on them below.
            const bool firstNames = !itemsNamed;
            itemsNamed = true;
            // The entry field edits the name of the item shown. Qt completes what is typed to
            // the first item that begins with it, and Return then picks that item: the typed
            // name would select another item instead of renaming this one.
            if (isEditable() && completer())
                setCompleter(nullptr);
            const int n = array.size();
            // The first update after joining carries the whole publication, which may have
            // come back with fewer names: items beyond them would write indices it lacks.
            // Names written behind the last one held (the publication grew, or it was made
            // without names and some were written) take their own positions, after the names
            // held: a refill would put them at the first positions, each item then naming
            // another index than the one it writes. Positions before them that no name has
            // reached yet are items without a name.
            if (publisherStatus == 1 && index > 0) {
                // The first update after joining that starts further on (the publication came
                // back made without names, and some were then written) holds all the names
                // there are: the positions before it have none, and the names of the
                // publication that went away are no part of it.
                keepEntry([&] {
                    const int total = index + n;
                    auto textAt = [&](int j) { return j < index ? QString() : array.at(j - index).toString(); };
                    if (QComboBox::count() != total) {
                        const int selected = lastIndex;
                        clear();
                        for (int j = 0; j < total; ++j)
                            addItem(textAt(j));
                        lastIndex = selected;
                        showHeldIndex();
                    }
                    else {
                        for (int j = 0; j < total; ++j)
                            if (itemText(j) != textAt(j))
                                setItemText(j, textAt(j));
                    }
                });
            }
            else if (index > 0 && qint64(index) + n > QComboBox::count()) {
                keepEntry([&] {
                    const int held = QComboBox::count();
                    for (int j = index; j < held; ++j) {
                        const QString text = array.at(j - index).toString();
                        if (itemText(j) != text)
                            setItemText(j, text);
                    }
                    for (int j = held; j < index; ++j)
                        addItem(QString());
                    for (int j = qMax(held, index); j - index < n; ++j)
                        addItem(array.at(j - index).toString());
                    if ((held == 0 || (lastIndex >= held && lastIndex < QComboBox::count())) && !entryPending())
                        showHeldIndex();
                });
            }
            else if (QComboBox::count() < n || (publisherStatus == 1 && QComboBox::count() != n)) {
                keepEntry([&] {
                    const int selected = lastIndex;
                    clear();
                    for (const QVariant& v : qAsConst(array))
                        addItem(v.toString());
                    lastIndex = selected;
                    showHeldIndex();
                });
            }
            else {
                keepEntry([&] {
                    const int end = qMin(index + n, QComboBox::count());
                    for (int j = qMax(index, 0); j < end; ++j) {
                        const QString text = array.at(j - index).toString();
                        if (itemText(j) != text)
                            setItemText(j, text);
                    }
                });
            }
            if (firstNames && !entryPending())
                showHeldIndex();
        }
    }
    if (p == 1 && publisherStatus == -1)
        namesServed = false;
    noteSlotStatus(p, publisherStatus);
    showOwnElementStatus(publisherStatus);
}
