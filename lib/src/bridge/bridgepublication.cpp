#include "bridgepublication.h"

#include "conversions/finitenumber.h"
#include "plugininterface.h"
#include "subscription.h"
#include "tarndbthread.h"

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcTarnBridge, "tarn.lib.bridge")

namespace tarl {

namespace {
// Every bridge marks what it passes on with its plug-in's name and this.
const QLatin1String kMarkerSuffix("-bridge-update");

bool isBridgeTraffic(const QVariant& userData)
{
    return userData.toString().endsWith(kMarkerSuffix);
}

// Every linked bridge of the process by name, with its marker and its source, so that two
// bridges linked to each other know each other's traffic.
struct LinkedBridge {
    const BridgePublication* bridge;
    QString name;
    QString marker;
    QString source;
};
QMutex linkedLock;
QList<LinkedBridge>& linkedBridges()
{
    static QList<LinkedBridge> all;
    return all;
}

// The type the bridge keeps its values in: the one its description names (the stored one),
// whatever its owner happened to put into its first element (a whole 0 before the first
// fraction would refuse every fraction of the source, in every element); for a description
// that names none, that of the values held (a placeholder text says nothing about it).
int heldType(Publication& bridge)
{
    const int described = int(bridge.getDataProperty().type);
    if (described != QMetaType::UnknownType && described != QMetaType::QVariant)
        return described;
    TarnVArray first;
    if (bridge.RequestData(first, 0, 1) == 1 && first.at(0).isValid() &&
        !(bridge.getCount() == 1 && Publication::IsPlaceholder(first)))
        return first.at(0).userType();
    return int(QMetaType::UnknownType);
}

// Whether a whole number made a fraction is still that number: a double holds every whole number
// only up to 2^53, a float up to 2^24, and Qt rounds beyond without saying so.
bool keepsWholeNumber(const QVariant& whole, const QVariant& fraction)
{
    qlonglong low = 0;
    qulonglong high = 0;
    if (!IntegerTypeRange(whole.userType(), low, high) || !HoldsReal(fraction))
        return true;
    // long double holds every 64-bit whole number exactly.
    const long double made = fraction.toDouble();
    return low == 0 ? made == static_cast<long double>(whole.toULongLong())
                    : made == static_cast<long double>(whole.toLongLong());
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.userType() != b.userType())
        return false;
    // An element that holds no value (a NULL stored, an empty request taken) is not the 0 or off
    // Qt calls it equal to: taken as held, a 0 passed on would never fill it.
    const bool text = a.userType() == QMetaType::QString || a.userType() == QMetaType::QByteArray;
    if (!text && a.isNull() != b.isNull())
        return false;
    // Exact: QVariant compares doubles loosely. NaN equals NaN here, or it would go round a
    // loop of bridges for ever.
    if (a.userType() == QMetaType::Double || a.userType() == QMetaType::Float) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return a == b;
}
} // namespace

bool VariantEqual(const QVariant& held, const QVariant& value)
{
    const auto isFraction = [](const QVariant& v) {
        return v.userType() == QMetaType::Double || v.userType() == QMetaType::Float;
    };
    const auto isNumber = [&](const QVariant& v) {
        switch (v.userType()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return isFraction(v);
        }
    };
    // An element nobody gave a value (a typed NULL read from a store, an empty request) is not
    // the 0 or off Qt reads it as: a value given over it is a change, or the empty element would
    // stand, be stored and come back as the setting's default at the next load.
    const auto isText = [](const QVariant& v) {
        return v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray;
    };
    if (held.isNull() != value.isNull() && !isText(held) && !isText(value))
        return false;
    if ((isFraction(held) || isFraction(value)) && isNumber(held) && isNumber(value)) {
        const double x = held.toDouble();
        const double y = value.toDouble();
        // A reading that stays no number is no change: it is not published again and again.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return held == value;
}

int BridgePublication::publishRun(TarnVArray& pending, int first, const QVariant& userData)
{
    qCDebug(lcTarnBridge).noquote() << TraceHead("tarl::BridgePublication::UpdateChanges")
                                    << QStringLiteral("updating '%1' from index %2 for size %3")
                                           .arg(getName(), QString::number(first), QString::number(pending.size()));
    ownChangeUpdate = true;
    const int n = Update(pending, first, userData);
    ownChangeUpdate = false;
    return n;
}

void BridgePublication::Clear()
{
    changeCache.valid = false;
    SQLPublication::Clear();
}

int BridgePublication::updateSingle(const QVariant& value, QVariant userData, ValueEqual equal)
{
    if (userData.isNull())
        userData = pluginInterface->GetLocalPluginName();
    QVariant current;
    if (RequestData(current, 0) < 1)
        return 0;
    if (equal ? equal(current, value) : VariantEqual(current, value))
        return 0;
    qCDebug(lcTarnBridge).noquote() << TraceHead("tarl::BridgePublication::UpdateChanges")
                                    << QStringLiteral("updating '%1'").arg(getName());
    return Update(value, 0, userData);
}

BridgePublication::BridgePublication(PluginInterface* plugin, TarnDBThread*, QString name, UserDataProperty property,
                                     TarnVArray& values, bool autoUpdate, bool autoTrack, QString prefix,
                                     TarnQSqlDatabase::PropertyAction propertyAction,
                                     TarnQSqlDatabase::ValueAction valueAction, QObject* parent)
    : SQLPublication(plugin, parent), UpdateCtor(nullptr), pluginInterface(plugin),
      updateMarker(plugin->GetLocalPluginName() + QStringLiteral("-bridge-update")), valueAction(valueAction)
{
    SQLPublish(name, property, values, autoUpdate, autoTrack, prefix, propertyAction, valueAction);

    TarnDBThread* database = plugin->getSetupData();
    if (!database)
        return;

    // The link is read from the row, which only an installer writes.
    int track = autoTrack ? 1 : 0;
    UserDataProperty description = property;
    QString link = QStringLiteral("null");
    int subIndex = 0;
    int subCount = 0;
    database->DefaultDatabaseRecord(name, track, description, values, link, subIndex, subCount, propertyAction,
                                    valueAction);
    if (link.isEmpty() || link.toLower() == QLatin1String("null"))
        return;
    if (link.startsWith(QLatin1Char('.')))
        link.prepend(prefix);
    if (subIndex < 0) {
        // Source elements before the first: the window would pair bridge elements with nothing.
        qCWarning(lcTarnBridge).noquote() << TraceHead("tarl::BridgePublication::BridgePublication")
                                          << QStringLiteral("'%1' names source index %2 of '%3'; it stays unlinked")
                                                 .arg(getName(), QString::number(subIndex), link);
        return;
    }
    if (link == getName()) {
        // Its own updates would come back to it as the source's, inside their own delivery.
        qCWarning(lcTarnBridge).noquote() << TraceHead("tarl::BridgePublication::BridgePublication")
                                          << QStringLiteral("'%1' is linked to itself; it stays unlinked").arg(link);
        return;
    }

    description.description = link + QStringLiteral("    ") + description.description;
    setDataProperty(description);

    {
        QMutexLocker locker(&linkedLock);
        linkedBridges().append({this, getName(), updateMarker, link});
    }
    // Any size below 1 is the bridge's own size; the subscription asks for that with 0 only; with
    // a negative count it would be handed nothing on joining and the bridge would keep values
    // its source does not hold until the source changes.
    subscription = new Subscription(plugin, link, subIndex, qMax(0, subCount), parent);
    subscription->addUpdateCtor(this);
    subscription->Subscribe(QVariant(updateMarker));
}

BridgePublication::~BridgePublication()
{
    {
        QMutexLocker locker(&linkedLock);
        auto& all = linkedBridges();
        all.erase(std::remove_if(all.begin(), all.end(), [this](const LinkedBridge& b) { return b.bridge == this; }),
                  all.end());
    }
    if (subscription) {
        // Detach first, so a source update arriving from now on reaches no bridge.
        subscription->removeUpdateCtor(this);
        UpdateCtor::setParent(nullptr);
        delete subscription;
        subscription = nullptr;
    }
}

void BridgePublication::window(int& start, int& size)
{
    start = subscription->getIndex();
    size = subscription->getCount();
    if (size <= 0)
        size = getCount();
}

void BridgePublication::pre_update(TarnVArray& values, int index, QVariant& userData)
{
    // Only the change-only publishing itself keeps its record of the values valid.
    ++updatesSeen;
    if (!ownChangeUpdate)
        changeCache.valid = false;
    // A negative index stores nothing, so there is nothing to forward either.
    const bool ownMark = userData.toString() == updateMarker && !fromSibling;
    if (subscription && !fromPartner && index >= 0 && !ownMark && !sourceIsOwn()) {
        int start = 0, size = 0;
        window(start, size);
        // Bridge elements whose source element would lie past the largest int have none.
        const qint64 lastSource = std::numeric_limits<int>::max();
        const int reach = int(qMin<qint64>(size, lastSource - start + 1));
        if (index < reach) {
            // Only what lies inside the window goes to the source; the bridge keeps it all.
            TarnVArray inside;
            inside.append(values.constData(), qMin(values.size(), reach - index));
            // The type the source's values came in; none yet while it has sent nothing.
            const int sourceType = int(subscription->getInitialType());
            if (finiteAcross(inside, sourceType, subscription->getName()) &&
                takeInType(inside, sourceType, subscription->getName())) {
                forwardedAny = true;
                subscription->RequestUpdate(inside, start + index);
            }
        }
    }
    PSAbstract::pre_update(values, index, userData);
}

void BridgePublication::postUpdate(TarnVArray& values, int index, QVariant userData)
{
    // A publication going away sends no values at index -1. The subscription still names the
    // plug-in that held it, yet nothing answers there any more until it comes back.
    const bool down = index == -1 && values.isEmpty();
    sourceGone.storeRelease(down ? 1 : 0);
    if (down)
        return;
    // The echo of a change this bridge forwarded itself, or of one the partner copied from it.
    // Another instance of the plug-in marks its traffic alike: what it copied in from further on
    // is let through here, and the echo of a forwarded change stops below, as one held already.
    // The values handed over on joining, before this bridge forwarded anything, are no echo
    // either, though they may carry its marker: the source's last change then came from a former
    // bridge of the same row (its owner loaded again). They are the source's and are taken,
    // unless held already.
    const bool handedOver = subscription->firstUpdateAfterJoining() && !forwardedAny;
    const bool echo = userData.toString() == updateMarker && !handedOver;
    if ((echo && !markerShared()) || partnerMarked(userData) || sourceIsOwn())
        return;
    // The source has no values yet (the bridge joined before its first update): its text
    // stands for "nothing", and a tracked bridge would store it. Its first values follow.
    if (Publication::IsPlaceholder(values))
        return;
    // What another bridge passed on and this one holds already has been here: in a loop of
    // bridges the change stops here instead of going round again.
    const bool passedOn = isBridgeTraffic(userData);
    int start = 0, size = 0;
    window(start, size);
    const int n = values.size();
    // The window's end may lie past the largest int (a window size meaning "all there is").
    const qint64 from = qMax(index, start);
    const qint64 to = qMin(qint64(start) + size, qint64(index) + n);
    if (to <= from)
        return;
    TarnVArray overlap;
    overlap.append(values.constData() + (from - index), int(to - from));
    const int type = heldType(*this);
    if (!finiteAcross(overlap, type, getName()) || !takeInType(overlap, type, getName()))
        return;
    if (!(passedOn && holds(overlap, int(from - start)))) {
        const bool outer = copyingIn;
        copyingIn = true;
        RequestUpdate(overlap, int(from - start), QVariant(updateMarker));
        copyingIn = outer;
    }
}

bool BridgePublication::takeInType(TarnVArray& values, int type, const QString& to)
{
    if (type == QMetaType::UnknownType || type == QMetaType::QVariant)
        return true;
    const bool number = IsNumberType(type);
    TarnVArray typed = values;
    for (QVariant& v : typed) {
        // An element that holds no value (a gap in a grown array) has no type to judge. A switch
        // is no number, though Qt reads it as 1 or 0 and calls that a conversion.
        if (!v.isValid())
            continue;
        const QVariant given = v;
        if ((!number || IsNumberKind(v)) && ConvertWithoutLoss(v, type) && keepsWholeNumber(given, v))
            continue;
        if (!typeRefusalSaid) {
            typeRefusalSaid = true;
            qCWarning(lcTarnBridge).noquote()
                << TraceHead("tarl::BridgePublication::takeInType")
                << QStringLiteral("'%1' linked to '%2': %3 is no value of type %4 of '%5'; it is not passed on")
                       .arg(getName(), subscription->getName(), given.toString(),
                            QLatin1String(QMetaType::typeName(type)), to);
        }
        return false;
    }
    values = typed;
    return true;
}

// Either side of a link may be a setting or an input that a device or a loop acts on, and NaN
// passes every comparison with a limit: such a number stops here, whole update and all, and the
// side it would reach keeps the values in force. The side it was written into holds it; its
// owner decides on it there. A side that holds texts takes a word ("nan" among them) as a text,
// yet no number that is none.
bool BridgePublication::finiteAcross(const TarnVArray& values, int type, const QString& to)
{
    const bool textSide = type == QMetaType::QString || type == QMetaType::QByteArray;
    const bool finite = std::all_of(values.begin(), values.end(), [textSide](const QVariant& v) {
        const bool text = v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray;
        return (textSide && text) || IsFiniteValue(v);
    });
    if (finite) {
        nonFiniteRefusals.accepted(to);
        return true;
    }
    if (nonFiniteRefusals.refuse(to)) {
        const QString from = to == getName() ? subscription->getName() : getName();
        qCWarning(lcTarnBridge).noquote()
            << TraceHead("tarl::BridgePublication::finiteAcross")
            << QStringLiteral("'%1' linked to '%2': a value from '%3' is no finite number; it is not passed on to '%4'")
                   .arg(getName(), subscription->getName(), from, to);
    }
    return false;
}

int BridgePublication::RequestUpdate(TarnVArray& values, int index, QVariant userData)
{
    // The own marker is the copy-in's, decided above; another bridge's change that holds
    // nothing new has gone round a loop.
    if (index >= 0 && userData.toString() != updateMarker && isBridgeTraffic(userData) && holds(values, index))
        return 0;
    // The partner sent this change to its source, this bridge: it holds it, so it goes no further.
    // A change another instance of the plug-in forwarded here carries this bridge's marker too,
    // yet it is no copy-in of this bridge's: it goes on to the source, unless held already.
    const bool sibling = !copyingIn && userData.toString() == updateMarker && markerShared();
    if (sibling && index >= 0 && holds(values, index))
        return 0;
    const bool outer = fromPartner;
    fromPartner = (userData.toString() != updateMarker || sibling) && partnerMarked(userData);
    const bool outerSibling = fromSibling;
    fromSibling = sibling;
    const int n = SQLPublication::RequestUpdate(values, index, userData);
    fromPartner = outer;
    fromSibling = outerSibling;
    return n;
}

bool BridgePublication::sourceIsOwn()
{
    // Known from what the source delivered: the directory is not asked, its lock may be held
    // by the delivery this runs in.
    const PLUGINID owner = subscription->getPublisherId();
    if (owner < 0 || owner != pluginInterface->GetLocalPluginId())
        return false;
    const QString source = subscription->getName();
    if (!ownSourceSaid) {
        ownSourceSaid = true;
        qCWarning(lcTarnBridge).noquote() << TraceHead("tarl::BridgePublication::sourceIsOwn")
                                          << QStringLiteral("'%1' is linked to '%2' of its own plug-in; the link is not used")
                                                 .arg(getName(), source);
    }
    return true;
}

bool BridgePublication::partnerMarked(const QVariant& userData)
{
    if (!subscription || !isBridgeTraffic(userData))
        return false;
    const QString marker = userData.toString();
    const QString source = subscription->getName();
    const QString self = getName();
    QMutexLocker locker(&linkedLock);
    for (const LinkedBridge& b : qAsConst(linkedBridges())) {
        if (b.name == source && b.source == self && b.marker == marker)
            return true;
    }
    return false;
}

bool BridgePublication::markerShared()
{
    if (!subscription)
        return false;
    QMutexLocker locker(&linkedLock);
    for (const LinkedBridge& b : qAsConst(linkedBridges())) {
        if (b.bridge != this && b.marker == updateMarker)
            return true;
    }
    return false;
}

bool BridgePublication::holds(const TarnVArray& values, int index)
{
    TarnVArray held;
    if (values.isEmpty() || RequestData(held, index, values.size()) != values.size())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        if (!sameValue(held.at(i), values.at(i)))
            return false;
    }
    return true;
}

} // namespace tarl
