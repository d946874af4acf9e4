#include "tarnlineeditwidget.h"

#include "tarnbitnames_p.h"

#include <QEvent>
#include <QKeyEvent>

#include <limits>

TarnLineEditWidget::TarnLineEditWidget(QWidget* parent)
    : QLineEdit(parent), TarnWidgetBase(this, backgroundRole()), lastText(text()), shownText(text())
{
    lastValue = lastText.toUInt();
    // A form fills in its text after construction (setupUi): until a value is shown, that text
    // is what an entry that cannot be written goes back to, not the empty text of construction.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!valueShown && !isModified())
            shownText = t;
        // The form narrowed the length the operator may type under a longer value on show: Qt cut
        // the text to the limit, another number that leaving the field would write. The value is
        // shown whole, as one that arrives wider than the limit is.
        else if (valueShown && !isModified() && t.size() == maxLength() && t.size() < shownText.size() &&
                 shownText.startsWith(t)) {
            typedLimit = -1;
            showText(shownText);
        }
    });
}

TarnLineEditWidget::~TarnLineEditWidget() = default;

void TarnLineEditWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnLineEditWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnLineEditWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

// An empty list means no items: one empty item would show every number as an empty text.
void TarnLineEditWidget::setItemsStringList(QString list)
{
    items = list.isEmpty() ? QStringList() : splitList(list);
}

QString TarnLineEditWidget::setBitArrayItem(unsigned int bits)
{
    return tarnBitNames(items, bits);
}

void TarnLineEditWidget::showText(const QString& text)
{
    shownText = text;
    valueShown = true;
    arrivedWhileTyping = false;
    // QLineEdit cuts a text to its maximum length: a value wider than the operator may type
    // would show as another number, and leaving the field would write that one. It is shown
    // whole, and the form's limit is back once a value that fits is shown.
    const int limit = typedLimit >= 0 ? typedLimit : maxLength();
    if (text.size() > limit) {
        typedLimit = limit;
        setMaxLength(text.size());
    }
    else if (typedLimit >= 0) {
        setMaxLength(typedLimit);
        typedLimit = -1;
    }
    setText(text);
}

// A value that arrives while the operator types does not replace their entry: it stays theirs
// until they commit it (and it is written) or press Escape, which shows the value that arrived.
void TarnLineEditWidget::presentText(const QString& text, bool typing)
{
    if (typing) {
        shownText = text;
        valueShown = true;
        arrivedWhileTyping = true;
        return;
    }
    showText(text);
}

// Once a value has been held back, the entry stays pending even when it reads as that value:
// it is what the operator typed.
bool TarnLineEditWidget::entryPending() const
{
    return hasFocus() && isModified() && (arrivedWhileTyping || text() != shownText);
}

namespace {

// Item texts and bit names stand for whole numbers, as in the table: a negative int gives its
// bits, as in a register. NaN, an infinity, a fraction, a number beyond 32 bits or a word is
// shown as itself, not as the item that its text read as 0 (or a truth value read as text)
// would name.
bool itemNumber(const QVariant& value, unsigned int& number)
{
    if (!namesWholeWithin(value, std::numeric_limits<int>::min(), std::numeric_limits<unsigned int>::max()))
        return false;
    bool ok = false;
    const qlonglong whole = value.toLongLong(&ok);
    if (!ok)
        return false;
    number = unsigned(whole);
    return true;
}

} // namespace

// An entry stands for what the same number received would: Qt reads "-1" or a number beyond
// 32 bits as 0, which a language change would show as the first item.
void TarnLineEditWidget::takeText(const QString& text)
{
    lastText = text;
    unsigned int number = 0;
    lastNamesItems = itemNumber(QVariant(text), number);
    lastValue = lastNamesItems ? number : 0;
    shownText = text;
    valueShown = true;
}

// Text goes into a text publication as it stands; a number publication takes only a number
// of its own type, so that a typing error never reaches a device as 0 or as text.
// A publication made without a type (by a telnet client, a peer or a link) still holds values
// of one: the entry takes the type they came in, and the text as it stands while none came.
bool TarnLineEditWidget::writeText(TarnWidgetSubscription* s, const QString& t)
{
    QVariant::Type type = s->pubType();
    if (type == QVariant::Invalid)
        type = s->getInitialType();
    QVariant value = t;
    if (type != QVariant::Invalid && !typedEntry(t, type, value))
        return false;
    s->RequestUpdate(value, getIndex());
    return true;
}

void TarnLineEditWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && arrivedWhileTyping) {
        showText(shownText);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier) ||
        (event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier))
        clearFocus();
}

void TarnLineEditWidget::focusOutEvent(QFocusEvent* event)
{
    const QString t = text();
    TarnWidgetSubscription* s = getTarnSubscription(0);
    // Without its element (past the publication's end, or not received yet) the text is the
    // form's or a guess: written, it would lengthen the publication.
    if (s && t != lastText && t != shownText) {
        // An entry that cannot be written must not stand in the field as if it had been taken:
        // the publication, back with the value it kept, would leave it on show as in force.
        if (!holdsOwnElement()) {
            // A form's own text (the publication not there yet) stays.
            if (isModified())
                showText(shownText);
        }
        else if (!isReadOnly() && !writeText(s, t))
            showText(shownText);
        else
            takeText(t);
    }
    // The entry is settled once the field is left: a value arriving later is shown.
    setModified(false);
    arrivedWhileTyping = false;
    QLineEdit::focusOutEvent(event);
}

void TarnLineEditWidget::UpdateTarn()
{
    const QString t = text();
    if (TarnWidgetSubscription* s = getTarnSubscription(0)) {
        if (!holdsOwnElement()) {
            if (isModified())
                showText(shownText);
            return;
        }
        if (!writeText(s, t)) {
            showText(shownText);
            return;
        }
    }
    takeText(t);
}

void TarnLineEditWidget::changeEvent(QEvent* event)
{
    // The value is named in the new language; an entry being typed stays the operator's, and
    // Escape shows the value in its new name. Before a value came or was entered, the form's
    // own text stands: no value named an item.
    if (event->type() == QEvent::LanguageChange && !items.isEmpty() && valueShown) {
        if (itemsAsBitArray && lastNamesItems)
            presentText(setBitArrayItem(lastValue), entryPending());
        else if (lastNamesItems && lastValue < unsigned(items.size()))
            presentText(items.at(int(lastValue)), entryPending());
    }
    QLineEdit::changeEvent(event);
}

void TarnLineEditWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                    QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnLineEditWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus,
                                    QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    if (publisherStatus != -1 && pickValue(array, index, v)) {
        const QString t = valueText(v);
        // The first value after joining is shown whatever it is: an empty text, or an element
        // holding none, must not leave the form's own text on show as if it were the value.
        if (t != lastText || publisherStatus == 1) {
            const bool typing = entryPending();
            takeText(t);
            unsigned int number = 0;
            lastNamesItems = itemNumber(v, number);
            if (lastNamesItems)
                lastValue = number;
            if (!lastNamesItems)
                presentText(t, typing);
            else if (!items.isEmpty() && !itemsAsBitArray && lastValue < unsigned(items.size()))
                presentText(items.at(int(lastValue)), typing);
            else if (!items.isEmpty() && itemsAsBitArray)
                presentText(setBitArrayItem(lastValue), typing);
            else
                presentText(t, typing);
        }
    }
    showOwnElementStatus(publisherStatus);
}
