#include "tarnwidgetbase.h"

#include "conversions/conversions.h"
#include "conversions/finitenumber.h"
#include "plugininterface.h"
#include "tarnsbitrace.h"
#include "tarnwidgetsubscription.h"

#include <QKeyEvent>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

namespace {

// The signal and slot codes of SIGNAL() and SLOT(), written out to be usable as constants.
const char UserUpdateSignal[] = "2UserUpdateWithNameSignal(QString,TarnVArray,int,int,QVariant)";
const char UserUpdateSlot[] = "1userUpdate(QString,TarnVArray,int,int,QVariant)";

// A string connection that names a slot the receiver lacks would only warn; say which one.
bool connectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot,
                   Qt::ConnectionType type = Qt::AutoConnection)
{
    if (!sender || !receiver)
        return false;
    const QByteArray wanted = QMetaObject::normalizedSignature(slot + 1);
    if (receiver->metaObject()->indexOfSlot(wanted.constData()) < 0) {
        qCDebug(lcTarnWidgets) << "TarnWidgetBase:" << receiver->metaObject()->className() << "has no slot"
                               << wanted;
        return false;
    }
    return QObject::connect(sender, signal, receiver, slot, type);
}

} // namespace

TarnWidgetBase::TarnWidgetBase(QWidget* ownerWidget, QPalette::ColorRole role)
    : owner(ownerWidget), savedPalette(ownerWidget ? ownerWidget->palette() : QPalette()), colorRole(role),
      savedColor(savedPalette.color(role))
{
}

TarnWidgetBase::~TarnWidgetBase() = default;

QColor TarnWidgetBase::statusColor()
{
    return savedPalette.color(colorRole);
}

void TarnWidgetBase::setStatusColor(QColor color)
{
    QPalette palette = savedPalette;
    palette.setBrush(QPalette::All, colorRole, QBrush(color));
    if (owner)
        owner->setPalette(palette);
}

void TarnWidgetBase::loadWidgetProperties(QString) {}
void TarnWidgetBase::disconnectingFromSubscription(TarnWidgetSubscription*)
{
    heldIndex = -1;
}
void TarnWidgetBase::connectingToSubscription(TarnWidgetSubscription*) {}

TarnWidgetSubscription* TarnWidgetBase::getTarnSubscription(int slot) const
{
    if (slot < 0 || slot >= subscriptions.size())
        return nullptr;
    return subscriptions.at(slot).data();
}

void TarnWidgetBase::setTarnSubscription(TarnWidgetSubscription* subscription, int slot)
{
    if (slot < 0)
        return;
    while (subscriptions.size() <= slot)
        subscriptions.append(QPointer<TarnWidgetSubscription>());
    TarnWidgetSubscription* old = subscriptions.at(slot).data();
    if (old == subscription)
        return;
    // One subscription may hold several positions of a widget (one publication named twice):
    // it is connected once, and stays connected while any position still holds it, since a
    // disconnect by name takes every connection of the pair.
    auto heldElsewhere = [this, slot](TarnWidgetSubscription* s) {
        for (int i = 0; i < subscriptions.size(); ++i)
            if (i != slot && subscriptions.at(i).data() == s)
                return true;
        return false;
    };
    if (old) {
        setName(QString(), slot);
        disconnectingFromSubscription(old);
        if (!heldElsewhere(old))
            QObject::disconnect(old, UserUpdateSignal, owner, UserUpdateSlot);
    }
    subscriptions[slot] = subscription;
    if (subscription) {
        setName(subscription->getName(), slot);
        connectingToSubscription(subscription);
        if (!heldElsewhere(subscription) &&
            !connectByName(subscription, UserUpdateSignal, owner, UserUpdateSlot))
            qCWarning(lcTarnWidgets) << "TarnWidgetBase: cannot bind"
                                     << (owner ? owner->objectName() : QString()) << "to"
                                     << subscription->getName();
    }
}

void TarnWidgetBase::showSubscriptionValid(int slot)
{
    if (TarnWidgetSubscription* s = getTarnSubscription(slot)) {
        if (owner) {
            owner->setToolTip(s->pubToolTip());
            shownWhatsThis = s->pubWhatsThis(owner->objectName());
            owner->setWhatsThis(shownWhatsThis);
        }
    }
    setStatusColor(savedColor);
    if (owner)
        owner->setPalette(savedPalette);
    alarmShown = false;
}

void TarnWidgetBase::showSubscriptionInvalid(int slot)
{
    if (TarnWidgetSubscription* s = getTarnSubscription(slot))
        showSubscriptionInvalid(QObject::tr("*** publisher <") + s->getName() + QObject::tr("> down ***"));
}

void TarnWidgetBase::showSubscriptionInvalid(const QString& text)
{
    if (!owner)
        return;
    if (helpLink.isEmpty() && owner->whatsThis() != shownWhatsThis &&
        owner->whatsThis().contains(QLatin1String(".htm")))
        helpLink = owner->whatsThis();
    if (!text.isEmpty()) {
        // The texts carry names from other plug-ins, peers and forms. A name that reads as a
        // tag (<b>, <img src=...>) would make Qt take the whole text for markup, and load
        // what it names; such a text is handed over as the plain text it is.
        const QString shown = Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
        owner->setToolTip(shown);
        owner->setWhatsThis(shown);
        shownWhatsThis = shown;
    }
    // A widget already showing the alarm keeps the colours from before it: a lost connection
    // followed by the publisher going down must not make red the colour to restore.
    if (!alarmShown) {
        savedPalette = owner->palette();
        savedColor = statusColor();
        alarmShown = true;
    }
    setStatusColor(Qt::red);
}

int TarnWidgetBase::checkTarnUpdate(TarnVArray& values, int& updateIndex) const
{
    const int a = getIndex();
    int c = getCount();
    const int s = updateIndex;
    const int n = values.size();
    if (a <= 0 && c <= 0)
        return n;
    if (c <= 0)
        c = s + n - a;
    TarnVArray cut;
    const qint64 end = qMin<qint64>(qint64(a) + c, qint64(s) + n);
    for (qint64 k = qMax(a, s); k < end; ++k)
        cut.append(values.at(int(k - s)));
    updateIndex = qMax(s, a);
    values = cut;
    return values.size();
}

void TarnWidgetBase::connectWidgetToPluginInterface(tarl::PluginInterface* plugin, QWidget* autoConnectWidget)
{
    // A plug-in loaded again joins its form again: one F1 must still ask for one help page.
    connectByName(owner, "2setHelpHyperLinkSignal(QString)", plugin, "1setHelpHyperLinkSlot(QString)",
                  Qt::UniqueConnection);
    connectByName(owner, "2savePropertiesSignal(QString)", autoConnectWidget, "1savePropertiesSlot(QString)",
                  Qt::UniqueConnection);
}

int TarnWidgetBase::namePosition(const QString& publicationName) const
{
    // The binding decides first: a name changed while bound takes effect at the next joining,
    // and until then the widget shows, and writes, the publication it is bound to. Then a
    // whole name, since the end of a name can also be the whole of another (DE1.Speed in
    // XDE1.Speed). An empty position ends every name and would swallow all later ones.
    const int positions = getNamesSize();
    for (int p = 0; p < positions; ++p) {
        TarnWidgetSubscription* s = getTarnSubscription(p);
        if (s && s->getName() == publicationName)
            return p;
    }
    for (int p = 0; p < positions; ++p) {
        if (publicationName == getName(p))
            return p;
    }
    for (int p = 0; p < positions; ++p) {
        const QString name = getName(p);
        if (!name.isEmpty() && publicationName.endsWith(name))
            return p;
    }
    return -1;
}

void TarnWidgetBase::dropBeforeIndex(TarnVArray& values, int& updateIndex) const
{
    const qint64 before = qint64(getIndex()) - updateIndex;
    if (before <= 0)
        return;
    TarnVArray kept;
    for (qint64 k = before; k < values.size(); ++k)
        kept.append(values.at(int(k)));
    values = kept;
    updateIndex = getIndex();
}

bool TarnWidgetBase::pickValue(const TarnVArray& values, int updateIndex, QVariant& value) const
{
    const qint64 position = qint64(getIndex()) - updateIndex;
    if (position < 0 || position >= values.size())
        return false;
    value = values.at(int(position));
    return true;
}

void TarnWidgetBase::noteOwnElement(const TarnVArray& values, int updateIndex, int publisherStatus)
{
    QVariant unused;
    const bool covered = publisherStatus != -1 && pickValue(values, updateIndex, unused);
    if (covered)
        heldIndex = getIndex();
    // The first update after joining carries the whole publication: what it lacks is not held.
    else if (publisherStatus == -1 || publisherStatus == 1)
        heldIndex = -1;
}

void TarnWidgetBase::publisherUnloading()
{
    heldIndex = -1;
}

bool TarnWidgetBase::holdsOwnElement() const
{
    return heldIndex != -1 && heldIndex == getIndex();
}

void TarnWidgetBase::noteSlotStatus(int slot, int publisherStatus)
{
    if (publisherStatus != 1 && publisherStatus != -1)
        return;
    TarnWidgetSubscription* s = getTarnSubscription(slot);
    if (!s)
        return;
    // One publication bound at several positions tells the same for each of them.
    const int bound = subscriptions.size();
    slotStatuses.resize(qMax(slotStatuses.size(), bound));
    for (int i = 0; i < bound; ++i)
        if (subscriptions.at(i).data() == s)
            slotStatuses[i] = SlotStatus{s, publisherStatus == -1};
}

bool TarnWidgetBase::slotNoted(int slot) const
{
    if (slot < 0 || slot >= slotStatuses.size())
        return false;
    TarnWidgetSubscription* s = slotStatuses.at(slot).subscription.data();
    return s && s == getTarnSubscription(slot);
}

int TarnWidgetBase::firstAwaySlot() const
{
    for (int i = 0; i < slotStatuses.size(); ++i)
        if (slotNoted(i) && slotStatuses.at(i).away)
            return i;
    return -1;
}

bool TarnWidgetBase::slotServed(int slot) const
{
    return slotNoted(slot) && !slotStatuses.at(slot).away;
}

void TarnWidgetBase::showPublisherStatus(int publisherStatus)
{
    const int away = publisherStatus == 1 || publisherStatus == -1 ? firstAwaySlot() : -1;
    if (away >= 0) {
        showSubscriptionInvalid(away);
    }
    else if (getTarnSubscription(0)) {
        if (publisherStatus == 1)
            showSubscriptionValid(0);
        else if (publisherStatus == -1)
            showSubscriptionInvalid(0);
    }
    if (owner)
        owner->update();
}

void TarnWidgetBase::showOwnElementStatus(int publisherStatus)
{
    TarnWidgetSubscription* s = getTarnSubscription(0);
    // A publication that is away is told first: whether the element is held says nothing while
    // one of them is gone.
    if (s && publisherStatus == 1 && firstAwaySlot() >= 0) {
        elementMissingShown = false;
        showPublisherStatus(publisherStatus);
        return;
    }
    if (s && publisherStatus != -1) {
        const bool held = holdsOwnElement();
        if (!held && publisherStatus == 1) {
            elementMissingShown = true;
            // One arg() for both: a name holding "%1" must not take the element's number.
            showSubscriptionInvalid(QObject::tr("*** publisher <%1> holds no element %2 ***")
                                        .arg(s->getName(), QString::number(getIndex())));
            if (owner)
                owner->update();
            return;
        }
        if (held && elementMissingShown) {
            elementMissingShown = false;
            showPublisherStatus(1);
            return;
        }
    }
    if (publisherStatus != 0)
        elementMissingShown = false;
    showPublisherStatus(publisherStatus);
}

bool TarnWidgetBase::isHelpKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier;
}

QVariant::Type TarnWidgetBase::publisherType() const
{
    TarnWidgetSubscription* s = getTarnSubscription(0);
    return s ? s->pubType() : QVariant::Invalid;
}

QString TarnWidgetBase::valueText(const QVariant& value) const
{
    // An element never written (or a NULL stored) holds nothing: Qt would spell it "0".
    if (value.isNull())
        return QString();
    // A value that is no number (a word, a switch) shows as itself: Qt reads a word as 0 and a
    // switch as 1, which would show a reading nobody gave among the doubles.
    bool number = false;
    value.toDouble(&number);
    if (publisherType() == QVariant::Double && number && !tarl::HoldsSwitch(value))
        return tarl::Conversions::Double2QString(value.toDouble());
    return value.toString();
}

void requestBoolUpdate(tarl::SubscriberAbstract* subscription, bool value, int index)
{
    subscription->RequestUpdate(QVariant(value), index);
}

void requestIntUpdate(tarl::SubscriberAbstract* subscription, int value, int index)
{
    subscription->RequestUpdate(QVariant(value), index);
}

void requestDoubleUpdate(tarl::SubscriberAbstract* subscription, double value, int index)
{
    subscription->RequestUpdate(QVariant(value), index);
}

void requestStringUpdate(tarl::SubscriberAbstract* subscription, const QString& value, int index)
{
    subscription->RequestUpdate(QVariant(value), index);
}

bool typedEntry(const QString& text, QVariant::Type type, QVariant& value)
{
    const QString t = text.trimmed();
    bool ok = false;
    QVariant v;
    switch (type) {
    case QVariant::String:
        value = text;
        return true;
    case QVariant::Double: {
        const double x = t.toDouble(&ok);
        ok = ok && std::isfinite(x);
        v = x;
        break;
    }
    case QVariant::Int:
        v = t.toInt(&ok);
        break;
    case QVariant::UInt:
        v = t.toUInt(&ok);
        break;
    case QVariant::LongLong:
        v = t.toLongLong(&ok);
        break;
    case QVariant::ULongLong:
        v = t.toULongLong(&ok);
        break;
    case QVariant::Char:
        // Qt converts no text to a character; a character is entered as itself, blanks included,
        // and a text of any other length (a lone half of a surrogate pair too) is none.
        ok = text.size() == 1 && !text.at(0).isSurrogate();
        if (ok)
            v = QVariant::fromValue(text.at(0));
        break;
    case QVariant::Bool:
        ok = t == QLatin1String("0") || t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
             t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        v = t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        break;
    default:
        v = text;
        // Qt reads "nan" and "inf" as floats too, and cuts a number beyond a small integer
        // type (short, char) to its low bits: 70000 would go out as 4464.
        ok = tarl::ConvertWithoutLoss(v, int(type)) && !tarl::HoldsNonFinite(v);
        break;
    }
    if (ok)
        value = v;
    return ok;
}

bool isNumber(const QVariant& value)
{
    return (value.userType() != QMetaType::Double && value.userType() != QMetaType::Float) ||
           std::isfinite(value.toDouble());
}

bool isFiniteNumber(const QVariant& value)
{
    // A typed empty value (an element never written, a NULL stored) reads as 0 without a word.
    if (value.isNull())
        return false;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && std::isfinite(d);
}

bool isWholeWithin(const QVariant& value, qint64 low, qint64 high)
{
    if (value.isNull())
        return false;
    if (tarl::HoldsReal(value)) {
        const double d = value.toDouble();
        return std::isfinite(d) && d >= double(low) && d <= double(high);
    }
    // An unsigned number past the signed range would read back as a negative one.
    if (value.userType() == QMetaType::ULongLong &&
        value.toULongLong() > qulonglong(std::numeric_limits<qlonglong>::max()))
        return false;
    bool whole = false;
    const qlonglong wide = value.toLongLong(&whole);
    if (whole)
        return wide >= low && wide <= high;
    // A text that spells a number, but no plain whole one ("12.7", "1e10", or "1e400", which
    // Qt reads as an infinity and calls no number), would read as 0 all the same.
    if (value.userType() == QMetaType::QString) {
        bool number = false;
        const double d = value.toDouble(&number);
        if (number || std::isinf(d))
            return false;
    }
    return true;
}

bool switchIsNoValueOf(QVariant::Type declared)
{
    return declared != QVariant::Bool && declared != QVariant::Invalid;
}

bool namesWholeWithin(const QVariant& value, qint64 low, qint64 high)
{
    if (!isWholeWithin(value, low, high))
        return false;
    // A text that is no whole number would read as 0: it names nothing.
    bool whole = false;
    value.toLongLong(&whole);
    const double d = value.toDouble();
    return tarl::HoldsReal(value) ? std::trunc(d) == d : whole;
}
