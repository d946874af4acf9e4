#include "s7tcpitem.h"

#include "s7tcptable.h"
#include "s7telegram.h"
#include "s7trace_p.h"

#include "algo/finitevalue.h"
#include "conversions/finitenumber.h"

#include "plugininterface.h"
#include "publication.h"
#include "conversions/fittingrequest.h"
#include "subscription.h"

#include <QTimer>

namespace tarl {

namespace {

const QString Publisher = QStringLiteral("publisher");

// An item's publication takes a requested change only within the item's words and in its own
// type: past them the change would reach PLC words of other data, and a value of another type
// would be written as some other number.
// A change the link could not send is refused too: taken, it would stand in the publication as
// if the PLC held it.
class ItemPublication : public Publication {
public:
    ItemPublication(PluginInterface* plugin, const QString& name, const UserDataProperty& property,
                    S7TcpItem* owner)
        : Publication(plugin, name, property, owner), item(owner)
    {
    }
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        const UserDataProperty property = getDataProperty();
        const qint64 held = qint64(qMax(0, property.columns)) * qMax(0, property.rows);
        QString why;
        if (!RequestFitsPublication(values, index, held, int(property.type), why)) {
            s7Warning("tarl::S7TcpItem::UserRequestAutoUpdate") << getName() << "not written:" << why;
            return false;
        }
        const S7Refusal refusal = S7SendRefusal(*item, values, index);
        if (!refusal.isEmpty()) {
            s7Warning("tarl::S7TcpItem::UserRequestAutoUpdate") << getName() << "not written:" << refusal.text;
            return false;
        }
        return Publication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    const S7TcpItem* item;
};

// An item's subscription forgets the values it kept when its publication goes away: one made
// again under the name may hold fewer elements, and the cycle would go on sending the old tail
// beside the new values, as if the new publication held them.
class ItemSubscription : public Subscription {
public:
    ItemSubscription(PluginInterface* plugin, const QString& name, int index, int count, QObject* owner,
                     SafeStorage& kept)
        : Subscription(plugin, name, index, count, owner), kept(kept)
    {
    }
    void UserNotificationWithName(QString name, const TarnVArray& values, int index, int publisherStatus,
                                  QVariant userData) override
    {
        if (publisherStatus == -1)
            kept.clear();
        Subscription::UserNotificationWithName(name, values, index, publisherStatus, userData);
    }

private:
    SafeStorage& kept;
};

} // namespace

S7Refusal S7SendRefusal(const S7TcpItem& item, const TarnVArray& values, int index)
{
    const QString name = item.tarnName();
    if (!s7telegram::addressFits(s7telegram::dbNumber(item.s7Name), qint64(item.s7Offset) + index))
        return {QStringLiteral("address ") + name,
                // One call: a "%1" in the name would otherwise take the word's number.
                QStringLiteral("%1 word %2 is no address of a telegram")
                    .arg(item.s7Name, QString::number(qint64(item.s7Offset) + index))};
    const int bytes = item.fetchMode ? s7telegram::fetchBytes(values.size(), item.s7Types)
                                     : s7telegram::writeData(values, item.s7Types).size();
    if (s7telegram::wordsFor(bytes) > s7telegram::MaxWords)
        return {QStringLiteral("length ") + name,
                QStringLiteral("%1 words are more than a telegram counts").arg(s7telegram::wordsFor(bytes))};
    // The start fits, but the words from it must too: the PLC would take the telegram for
    // words no telegram can name, answer with an error and the connection of every item would
    // be ended each time this one is sent.
    const qint64 last = qint64(item.s7Offset) + index + s7telegram::wordsFor(bytes) - 1;
    if (!s7telegram::addressFits(s7telegram::dbNumber(item.s7Name), last))
        return {QStringLiteral("address ") + name,
                QStringLiteral("%1 words %2 to %3 are no address of a telegram")
                    .arg(item.s7Name, QString::number(qint64(item.s7Offset) + index), QString::number(last))};
    if (item.fetchMode)
        return {};
    // An element of a subscribed range that no update has reached yet holds no value: a text
    // field would get an empty text, a number field whatever nothing converts to.
    // An empty value of a type (a request of nothing, a NULL read back) holds no number either,
    // though Qt reads it as 0; for a text field it is the empty text.
    const bool numberField = s7telegram::takesIntegers(item.s7Types) || s7telegram::takesReals(item.s7Types);
    for (const QVariant& v : values)
        if (!v.isValid() || (numberField && v.isNull()))
            return {QStringLiteral("item ") + name, QStringLiteral("an element has had no value yet")};
    // An integer field would get whatever NaN converts to; a real field would hand the PLC a NaN
    // or an infinity to act on, as it would for a number beyond single precision.
    if ((s7telegram::takesIntegers(item.s7Types) || s7telegram::takesReals(item.s7Types))
        && !AllFiniteValues(values))
        return {QStringLiteral("item ") + name, QStringLiteral("a value is not a finite number")};
    // A fraction would reach an integer field rounded, a text that is no number as 0.
    const int fieldType = s7telegram::takesIntegers(item.s7Types) ? QMetaType::LongLong
                          : s7telegram::takesReals(item.s7Types)  ? QMetaType::Double
                                                                  : QMetaType::UnknownType;
    for (const QVariant& v : values) {
        QVariant field = v;
        if ((fieldType != QMetaType::UnknownType && !ConvertWithoutLoss(field, fieldType))
            || !s7telegram::fitsField(field, item.s7Types))
            return {QStringLiteral("type ") + name,
                    QStringLiteral("%1 is no value of type %2").arg(v.toString(), item.s7Types.left(1))};
    }
    return {};
}

S7TcpItem::S7TcpItem(PluginInterface* plugin, const QString& name, int offset, const QString& types,
                     int tarnCount, const QString& tarnName, QVariant::Type type, const QString& pubSubType,
                     const QString& offsetDesc, bool fetch, int cycle, S7TcpTable* parent)
    : QObject(parent), s7Name(name), s7Offset(offset), s7Types(types), varType(type), fetchMode(fetch),
      cycleTime(cycle), plugin(plugin), table(parent)
{
    if (tarnCount > 0) {
        if (pubSubType.startsWith(QLatin1String("sub"))) {
            subscribes = true;
            // Not a number: from the start of the publication.
            auto* subscription =
                new ItemSubscription(plugin, tarnName, offsetDesc.toInt(), tarnCount, this, storage);
            connect(subscription, &SubscriberAbstract::UserUpdateSignal, this,
                    &S7TcpItem::UpdateSubscription);
            // Subscribing may deliver the first values at once, which need the item's range.
            pubSub = subscription;
            subscription->Subscribe(QStringLiteral("NULL"));
        }
        else {
            UserDataProperty property;
            property.columns = tarnCount;
            property.rows = 1;
            property.type = type;
            property.description = offsetDesc;
            property.global = true;
            auto* publication = new ItemPublication(plugin, tarnName, property, this);
            TarnVArray zeros;
            for (int i = 0; i < tarnCount; ++i)
                zeros.append(QVariant(0));
            publication->Update(zeros, 0, Publisher);
            // The first values are not sent to the PLC.
            connect(publication, &Publication::NotifyUpdatePluginsSignal, this,
                    &S7TcpItem::UpdatePublication);
            pubSub = publication;
            // Another link's item holds the name: this one waits outside the directory and takes
            // the name when that item goes, or its row would stand in the table with nobody able
            // to reach it. Queued: the name is freed inside the directory's announcement.
            if (!holdsName()) {
                connect(plugin, &PluginInterface::NotifyValidityPluginsSignal, this, &S7TcpItem::TakeFreedName,
                        Qt::QueuedConnection);
            }
        }
    }
    if (!pubSub)
        return;
    S7TRACE("tarl::S7TcpItem::S7TcpItem")
        << "s7Name=" << s7Name << "s7Offset=" << s7Offset << "s7Types=" << s7Types
        << "tarnCount=" << tarnCount << "tarnName=" << tarnName << "varType=" << QVariant::typeToName(varType)
        << "pubSubMode=" << pubSubType << "offsetDesc=" << offsetDesc << "fetchMode=" << fetchMode
        << "cycleTime=" << cycleTime;
    if (cycleTime > 0) {
        cycleTimer = new QTimer(this);
        connect(cycleTimer, &QTimer::timeout, this, &S7TcpItem::CyclicTrigger);
        cycleTimer->start(cycleTime);
    }
}

S7TcpItem::~S7TcpItem()
{
    if (cycleTimer) {
        cycleTimer->stop();
        delete cycleTimer;
        cycleTimer = nullptr;
    }
    if (pubSub) {
        S7TRACE("tarl::S7TcpItem::~S7TcpItem")
            << "s7Name=" << s7Name << "s7Offset=" << s7Offset << "s7Types=" << s7Types
            << "tarnCount=" << tarnCount() << "tarnName=" << tarnName()
            << "varType=" << QVariant::typeToName(varType);
        disconnect(pubSub, nullptr, this, nullptr);
        delete pubSub;
        pubSub = nullptr;
    }
}

bool S7TcpItem::holdsName()
{
    Publication* own = publication();
    return own && plugin->entryIdOf(own->getName()) == own->getTARNID();
}

void S7TcpItem::TakeFreedName(PLUGINID, TARNID, const QString& name, const UserDataProperty&, bool status)
{
    auto* own = publication();
    // A name announced as gone may still be held (a plug-in being unloaded is announced first).
    if (status || !own || name != own->getName() || plugin->entryIdOf(name) != -1)
        return;
    // Entering the directory hands the values held to the subscribers; they are no change for
    // the PLC.
    disconnect(own, &Publication::NotifyUpdatePluginsSignal, this, &S7TcpItem::UpdatePublication);
    own->Rename(name);
    connect(own, &Publication::NotifyUpdatePluginsSignal, this, &S7TcpItem::UpdatePublication);
    if (holdsName()) {
        disconnect(plugin, &PluginInterface::NotifyValidityPluginsSignal, this, &S7TcpItem::TakeFreedName);
        S7TRACE("tarl::S7TcpItem::TakeFreedName") << name << "taken over for" << s7Name << "word" << s7Offset;
    }
}

QString S7TcpItem::tarnName() const
{
    if (!pubSub)
        return QString();
    return subscribes ? static_cast<Subscription*>(pubSub)->getName()
                      : static_cast<Publication*>(pubSub)->getName();
}

Publication* S7TcpItem::publication() const
{
    return subscribes ? nullptr : static_cast<Publication*>(pubSub);
}

int S7TcpItem::tarnCount() const
{
    if (!pubSub)
        return 0;
    return subscribes ? static_cast<Subscription*>(pubSub)->getCount()
                      : static_cast<Publication*>(pubSub)->getCount();
}

void S7TcpItem::CyclicTrigger()
{
    TarnVArray values;
    if (subscribes) {
        // The item's own elements, at their index: below it lie other PLC words.
        auto* subscription = static_cast<Subscription*>(pubSub);
        // (No element lies below index 0: the store holds only the item's elements from there.)
        const int first = qMax(0, subscription->getIndex());
        if (first == 0)
            storage.read(0, 0, values);
        else
            storage.read(first, subscription->getCount(), values);
        table->itemTriggered(this, values, first);
        return;
    }
    static_cast<Publication*>(pubSub)->RequestData(values, 0, tarnCount());
    table->itemTriggered(this, values, 0);
}

void S7TcpItem::UpdatePublication(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                  const QVariant&)
{
    if (index >= 0 && count > 0)
        table->itemTriggered(this, values, index);
}

void S7TcpItem::UpdateSubscription(const TarnVArray& values, int index, const QVariant&)
{
    if (index < 0 || values.isEmpty())
        return;
    // A publication that has had no values yet holds only the platform's text saying so: it is
    // no value for the PLC, nor one for the cycle to repeat. The first values follow.
    if (Publication::IsPlaceholder(values))
        return;
    // An update reaches the item when it touches the item's elements, with all its values: those
    // before or after them would go to PLC words of other data.
    auto* subscription = static_cast<Subscription*>(pubSub);
    const qint64 first = qMax<qint64>(index, subscription->getIndex());
    const qint64 end = qMin<qint64>(qint64(index) + values.size(),
                                    qint64(subscription->getIndex()) + subscription->getCount());
    if (end <= first)
        return;
    TarnVArray own;
    own.append(values.constData() + (first - index), int(end - first));
    storage.store(int(first), own);
    table->itemTriggered(this, own, int(first));
}

} // namespace tarl
