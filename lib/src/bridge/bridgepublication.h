#pragma once

// A stored publication that can be linked, by its own row in the plug-in database, to another
// publication (its source) and mirrors it both ways: source updates inside the linked window
// are copied in, updates of the bridge are forwarded to the source. A user-data marker keeps
// a change from travelling round more than once.

#include "tarnlib_global.h"

#include "algo/finitevalue.h"
#include "plugininterface.h"
#include "psabstract.h"
#include "sqlpublication.h"
#include "tarntrace.h"

#include <QAtomicInt>
#include <QDebug>
#include <QLoggingCategory>
#include <QVector>

#include <cstring>
#include <type_traits>
#include <typeinfo>

TARNLIB_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcTarnBridge)

namespace tarl {

class Subscription;
class TarnDBThread;

// How change-only publishing tells a held element from a new value (held first). A link whose
// publications may hold values of another type than it writes (text restored from a database,
// a number written by a peer) names its own rule; null compares the variants as QVariant does,
// except that numbers of which one is a fraction are compared exactly (see VariantEqual).
using ValueEqual = bool (*)(const QVariant& held, const QVariant& value);

// QVariant's equality, but exact where a double or float takes part: QVariant takes doubles
// within about 1e-12 of their size as equal, so a value of 1e13 moving by 1 would never be
// published. NaN equals NaN: a reading that stays no number is not published again. An empty
// element (a null number or switch) equals only another empty one.
TARNLIB_EXPORT bool VariantEqual(const QVariant& held, const QVariant& value);

class TARNLIB_EXPORT BridgePublication : public SQLPublication, public UpdateCtor {
    Q_OBJECT
public:
    // The database argument is not used: the bridge always works with the owner's database
    // object. Published at once; linked when the row's subscriber column names a source.
    BridgePublication(PluginInterface* plugin, TarnDBThread* database, QString name, UserDataProperty property,
                      TarnVArray& values, bool autoUpdate, bool autoTrack, QString prefix,
                      TarnQSqlDatabase::PropertyAction propertyAction, TarnQSqlDatabase::ValueAction valueAction,
                      QObject* parent = nullptr);
    ~BridgePublication() override;

    // Change-only publishing: compares values[0 .. count-1] with the elements index ... of this
    // publication and publishes only what differs. mode 3 publishes every run of changed
    // elements on its own; any other mode one update from the first to the last change. A
    // count below 1 takes the whole array; a null user data becomes the plug-in's short name.
    // Only a publication without a value table (ValueDrop) may grow by it. Returns the number
    // of values stored. equal decides what counts as unchanged (see ValueEqual).
    template <typename Array> int UpdateChanges(const Array& values, int index, int count, QVariant userData,
                                                int mode, ValueEqual equal = nullptr);
    // Single-value form: publishes value at index 0 when it differs from what is held there;
    // nothing when the publication holds no value.
    int UpdateChanges(int value, QVariant userData, ValueEqual equal = nullptr)
    {
        return updateSingle(QVariant(value), userData, equal);
    }
    int UpdateChanges(bool value, QVariant userData, ValueEqual equal = nullptr)
    {
        return updateSingle(QVariant(value), userData, equal);
    }
    int UpdateChanges(const QString& value, QVariant userData, ValueEqual equal = nullptr)
    {
        return updateSingle(QVariant(value), userData, equal);
    }

    // The subscription to the source; null while the bridge is not linked.
    const Subscription* getSubscription() const { return subscription; }
    // Whether the source is there: false from the moment it goes away until it is back.
    bool sourcePresent() const { return !sourceGone.loadAcquire(); }

    // Forwarding: an update of the bridge (not carrying the marker) goes on to the source.
    void pre_update(TarnVArray& values, int index, QVariant& userData) override;
    // Copy-in: a source update inside the window becomes a requested update of the bridge.
    void postUpdate(TarnVArray& values, int index, QVariant userData) override;
    // A change that another bridge passes on and this one holds already has been here: it is
    // dropped, so that in a loop of bridges it stops once it has gone round.
    int RequestUpdate(TarnVArray& values, int index, QVariant userData) override;
    void Clear() override;

protected:
    PluginInterface* pluginInterface;
    QString updateMarker;
    Subscription* subscription = nullptr;
    TarnQSqlDatabase::ValueAction valueAction;

private:
    // What the last change-only call left in the publication, typed, so that a call with the
    // same values can tell "nothing changed" without reading and comparing variants. Any other
    // update of the publication forgets it.
    struct ChangeCache {
        bool valid = false;
        const std::type_info* type = nullptr;
        // The rule the values were compared by: what one rule let stand (a held text "5" for
        // the int 5) may be a change to another caller's stricter rule.
        ValueEqual equal = nullptr;
        int index = 0;
        int count = 0;
        QByteArray raw;
        QVector<QString> texts;
    };
    template <typename T>
    bool unchangedSinceLastCall(const T* values, int index, int count, ValueEqual equal) const;
    template <typename T> void rememberCall(const T* values, int index, int count, ValueEqual equal);
    ChangeCache changeCache;
    bool ownChangeUpdate = false;
    // Every update of the publication counts here, so that a change-only call can tell whether
    // a receiver of its own update wrote the publication again meanwhile (the values remembered
    // would then not be what it holds).
    quint64 updatesSeen = 0;
    // Set when the source announced that it went away, cleared by its next update.
    QAtomicInt sourceGone{0};
    // Whether a change of this bridge has gone to its source yet (see postUpdate).
    bool forwardedAny = false;
    // Set while a change that the partner forwarded is stored: it is not sent back.
    bool fromPartner = false;
    bool copyingIn = false;
    bool fromSibling = false;
    bool markerShared();
    // Whether the user data is the marker of the partner: the bridge that is this bridge's source
    // and has this bridge as its own source. Such traffic is this bridge's own values (or values
    // the partner already holds) coming back, not a change to pass on.
    bool partnerMarked(const QVariant& userData);

    // Whether the source is a publication of this bridge's own plug-in. The plug-in makes its own
    // values of a change (rounded, limited, computed) and these come back as a change, again and
    // again: such a link is not used, and the log says so once.
    bool sourceIsOwn();
    bool ownSourceSaid = false;

    int updateSingle(const QVariant& value, QVariant userData, ValueEqual equal);
    int publishRun(TarnVArray& pending, int first, const QVariant& userData);
    // The linked window: source index and size (a size of 0 or less follows the bridge's own size).
    void window(int& start, int& size);
    // Whether the bridge holds exactly these values (same types; NaN the same as NaN) from index on.
    bool holds(const TarnVArray& values, int index);
    // Converts values passing the link to the type of the side they go to (QMetaType::UnknownType:
    // any); false, values untouched and a line the first time, when one would become another value.
    bool takeInType(TarnVArray& values, int type, const QString& to);
    bool typeRefusalSaid = false;
    // Whether values may pass the link towards the side named to, which holds values of type: NaN
    // and the infinities may not (a line the first time since a number last passed that way).
    bool finiteAcross(const TarnVArray& values, int type, const QString& to);
    NonFiniteRefusals nonFiniteRefusals;
};

template <typename Array>
int BridgePublication::UpdateChanges(const Array& values, int index, int count, QVariant userData, int mode,
                                     ValueEqual equal)
{
    if (userData.isNull())
        userData = pluginInterface->GetLocalPluginName();
    if (index < 0)
        return 0;
    if (count < 1 || count > int(values.size()))
        count = int(values.size());
    if (valueAction != TarnQSqlDatabase::ValueDrop) {
        count = qMin(count, getCount() - index);
        if (count < 1)
            return 0;
    }
    if (count < 1)
        return 0;
    using T = std::decay_t<decltype(values[0])>;
    // The publication still holds what the last call left, compared by the same rule: any rule
    // that takes a value as equal to itself answers as it did then.
    if (unchangedSinceLastCall<T>(values.constData(), index, count, equal))
        return 0;

    const quint64 updatesBefore = updatesSeen;
    quint64 ownUpdates = 0;
    TarnVArray current;
    const int got = RequestData(current, index, count);
    const int end = index + count;
    int first = end;
    int last = -1;
    int stored = 0;
    TarnVArray pending;
    for (int i = index; i < end; ++i) {
        const int j = i - index;
        const QVariant value(values[j]);
        const bool changed = j >= got || !(equal ? equal(current[j], value) : VariantEqual(current[j], value));
        if (changed) {
            first = qMin(first, i);
            if (mode == 3)
                pending.append(value);
            else
                last = qMax(last, i);
        } else if (mode == 3 && first < end) {
            stored += publishRun(pending, first, userData);
            ++ownUpdates;
            pending.clear();
            first = end;
        }
    }
    if (first < end) {
        if (mode != 3) {
            for (int i = first; i <= last; ++i)
                pending.append(QVariant(values[i - index]));
        }
        stored += publishRun(pending, first, userData);
        ++ownUpdates;
    }
    if (updatesSeen - updatesBefore == ownUpdates)
        rememberCall<T>(values.constData(), index, count, equal);
    else
        changeCache.valid = false;
    return stored;
}

template <typename T>
bool BridgePublication::unchangedSinceLastCall(const T* values, int index, int count, ValueEqual equal) const
{
    const ChangeCache& c = changeCache;
    if (!c.valid || c.type != &typeid(T) || c.equal != equal || c.index != index || c.count != count)
        return false;
    if constexpr (std::is_same<T, QString>::value) {
        for (int i = 0; i < count; ++i)
            if (values[i] != c.texts[i])
                return false;
        return true;
    } else if constexpr (std::is_arithmetic<T>::value) {
        // Bytewise: a difference that compares equal (0.0 and -0.0) only costs the full comparison.
        return std::memcmp(c.raw.constData(), values, size_t(count) * sizeof(T)) == 0;
    } else {
        return false;
    }
}

template <typename T> void BridgePublication::rememberCall(const T* values, int index, int count, ValueEqual equal)
{
    ChangeCache& c = changeCache;
    c.valid = false;
    c.texts.clear();
    c.raw.clear();
    if constexpr (std::is_same<T, QString>::value) {
        c.texts.reserve(count);
        for (int i = 0; i < count; ++i)
            c.texts.append(values[i]);
    } else if constexpr (std::is_arithmetic<T>::value) {
        c.raw = QByteArray(reinterpret_cast<const char*>(values), int(size_t(count) * sizeof(T)));
    } else {
        return;
    }
    c.type = &typeid(T);
    c.equal = equal;
    c.index = index;
    c.count = count;
    c.valid = true;
}

} // namespace tarl
