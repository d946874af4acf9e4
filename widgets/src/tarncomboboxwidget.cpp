#include "tarncomboboxwidget.h"

#include "conversions/finitenumber.h"

#include <QKeyEvent>
#include <QLineEdit>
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
}

bool TarnComboBoxWidget::typing() const
{
    return isEditable() && lineEdit() && hasFocus() && lineEdit()->isModified() &&
           currentText() != itemText(currentIndex());
}

void TarnComboBoxWidget::showArrived(bool withName)
{
    if (selectionArrived) {
        selectionArrived = false;
        lastIndex = arrivedIndex;
        if (lastIndex >= 0 && lastIndex < QComboBox::count() && lastIndex != currentIndex())
            setCurrentIndex(lastIndex);
    }
    if (withName && currentIndex() >= 0)
        setEditText(itemText(currentIndex()));
    nameArrived = false;
    if (lineEdit())
        lineEdit()->setModified(false);
}

void TarnComboBoxWidget::CurrentIndexChanged(int i)
{
    // The operator's pick is measured against the selection the publication holds.
    if (selectionArrived) {
        selectionArrived = false;
        lastIndex = arrivedIndex;
    }
    nameArrived = false;
    TarnWidgetSubscription* indexSubscription = getTarnSubscription(0);
    if (!indexSubscription || (getNamesSize() > 1 && !getTarnSubscription(1)))
        return;
    // Without its element the publication would be made longer.
    if (i == -1 || i == lastIndex || !holdsOwnElement())
        return;
    lastIndex = i;
    lastText = currentText();
    requestIntUpdate(indexSubscription, i, getIndex());
}

void TarnComboBoxWidget::focusOutEvent(QFocusEvent* event)
{
    const QString t = currentText();
    TarnWidgetSubscription* items = getTarnSubscription(1);
    // Without a selected item there is no element to rename; index -1 would be taken for a
    // publication going away. The text counts as edited when it differs from the item shown,
    // which follows the items publication (a refused name comes back there).
    if (isEditable() && items && lastIndex >= 0 && lastIndex < QComboBox::count() &&
        t != itemText(lastIndex)) {
        // Names held as numbers take only a number of their own type; a typing error shows
        // the name in force again instead of reaching the publication as text.
        QVariant value = t;
        if (items->pubType() != QVariant::Invalid && !typedEntry(t, items->pubType(), value)) {
            setEditText(itemText(lastIndex));
        }
        else {
            items->RequestUpdate(value, lastIndex);
            lastText = t;
        }
    }
    // The entry is settled: what arrived meanwhile is shown.
    showArrived(false);
    QComboBox::focusOutEvent(event);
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
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        (selectionArrived || nameArrived)) {
        showArrived(true);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier) ||
        (event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier))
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
            // The first update after joining carries the whole publication too: the selected
            // position is the element at the widget's index in either case.
            if (checkTarnUpdate(array, index) > 0) {
                // Qt would read NaN or a word as 0 and a real beyond int by its low bits, an
                // item the value never named.
                int d = NoItemNamed;
                if (!tarl::ToWholeInt(array.at(0), d))
                    d = NoItemNamed;
                // A selection that arrives while the operator types a new name does not take
                // their entry away, nor move it onto another item.
                if (typing()) {
                    selectionArrived = true;
                    arrivedIndex = d;
                    showPublisherStatus(publisherStatus);
                    return;
                }
                selectionArrived = false;
                if (d != lastIndex && d >= 0 && d < QComboBox::count() &&
                    (getNamesSize() == 1 || getTarnSubscription(1)))
                    setCurrentIndex(d);
                lastIndex = d;
            }
        }
        else if (p == 1) {
            const int n = array.size();
            // The first update after joining carries the whole publication, which may have
            // come back with fewer names: items beyond them would write indices it lacks.
            if (QComboBox::count() < n || (publisherStatus == 1 && QComboBox::count() != n)) {
                // Items of another shape: an entry typed for the old ones is not meant for them.
                if (selectionArrived) {
                    selectionArrived = false;
                    lastIndex = arrivedIndex;
                }
                nameArrived = false;
                const int selected = lastIndex;
                clear();
                for (const QVariant& v : qAsConst(array))
                    addItem(v.toString());
                lastIndex = selected;
                if (lastIndex >= 0 && lastIndex < QComboBox::count())
                    setCurrentIndex(lastIndex);
            }
            else {
                // Renaming the selected item would replace the name the operator is typing.
                const bool keepEntry = typing();
                const QString typed = keepEntry ? lineEdit()->text() : QString();
                const int cursor = keepEntry ? lineEdit()->cursorPosition() : 0;
                const int end = qMin(index + n, QComboBox::count());
                for (int j = qMax(index, 0); j < end; ++j) {
                    const QString text = array.at(j - index).toString();
                    if (itemText(j) != text) {
                        setItemText(j, text);
                        if (keepEntry && j == currentIndex()) {
                            nameArrived = true;
                            lineEdit()->setText(typed);
                            lineEdit()->setModified(true);
                            lineEdit()->setCursorPosition(cursor);
                        }
                    }
                }
            }
        }
    }
    showPublisherStatus(publisherStatus);
}
