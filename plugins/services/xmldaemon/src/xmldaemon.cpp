#include "xmldaemon.h"

#include "conversions/finitenumber.h"
#include "publication.h"
#include "publishing/currentvaluessubscription.h"
#include "staticsubscription.h"
#include "tarnplugin.h"
#include "tcpport.h"
#include "tcpdaemon.h"
#include "xmldaemontrace_p.h"

#include <cmath>
#include <limits>

namespace tarl {

XMLDaemon::XMLDaemon() = default;

XMLDaemon::~XMLDaemon()
{
    qDeleteAll(servers);
    iclClear();
}

void XMLDaemon::iclClear()
{
    for (const IclEntry& e : qAsConst(iclCache))
        delete e.subscription;
    iclCache.clear();
    iclOrder.clear();
    iclNameBytes = 0;
}

QString XMLDaemon::RequestLocalPluginDesc()
{
    return tr("XMLDaemon");
}

quint16 XMLDaemon::PortOf(const QString& instanceName, QString* refused)
{
    bool ok = false;
    const int port = instanceName.toInt(&ok, 10);
    if (IsNumberOutsidePortRange(instanceName)) {
        if (refused)
            *refused = instanceName;
        return DefaultPort;
    }
    if (!ok || port == 0)
        return DefaultPort;
    return quint16(port);
}

bool XMLDaemon::Load()
{
    qCInfo(lcXmlDaemon) << "tarl::XMLDaemon"
                        << "<" + GetPluginInstanceName() + ">";
    QString refused;
    const quint16 port = PortOf(GetPluginInstanceName(), &refused);
    if (!refused.isNull())
        qCWarning(lcXmlDaemon).noquote() << PortRefusal(
            QStringLiteral("tarl::XMLDaemon <%1>: port").arg(GetPluginInstanceName()), refused, port);
    servers.append(new TCPDaemon(this, port));
    return true;
}

bool XMLDaemon::Unload()
{
    qCInfo(lcXmlDaemon) << "tarl::XMLDaemon"
                        << "<" + GetPluginInstanceName() + ">";
    qDeleteAll(servers);
    servers.clear();
    iclClear();
    return true;
}

quint16 XMLDaemon::listeningPort() const
{
    return !servers.isEmpty() && servers.first()->isListening() ? servers.first()->serverPort() : 0;
}

StaticSubscription* XMLDaemon::iclUse(const QString& name)
{
    const auto it = iclCache.constFind(name);
    if (it == iclCache.constEnd())
        return nullptr;
    iclOrder.splice(iclOrder.begin(), iclOrder, it->use);
    return it->subscription;
}

namespace {

// A cached subscription starts afresh at each joining: the values kept from a publication that
// went would otherwise stand beyond the end of one made again under the name, and a poll would
// answer them as its values. Its values also go with the publication: until one is made again,
// a poll answers no value, as before the name was first published, not values no one holds.
class IclSubscription : public CurrentValuesSubscription {
public:
    using CurrentValuesSubscription::CurrentValuesSubscription;
    void UserInitialUpdate(PLUGINID pluginId, TARNID entryId, UserDataProperty property) override
    {
        SafeStorage::clear();
        CurrentValuesSubscription::UserInitialUpdate(pluginId, entryId, property);
    }
    // A publication that holds no value yet hands its subscribers a text in place of its values:
    // kept, a poll would answer that text as the value of a number, or of a text nobody wrote.
    void UserNotification(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                          QVariant userData) override
    {
        if (index == 0 && Publication::IsPlaceholder(values)) {
            SafeStorage::clear();
            return;
        }
        CurrentValuesSubscription::UserNotification(pluginId, entryId, values, index, userData);
    }
};

// The largest float as a poll reply spells it (15 significant digits, "3.40282346638529e+38") lies
// a little beyond it: a client writing back what it polled means that float, not a number beyond.
void largestFloatAsSpelled(QVariant& v)
{
    if (!HoldsReal(v))
        return;
    const double d = v.toDouble();
    const double largest = double(std::numeric_limits<float>::max());
    // 15 digits are off by at most half a unit of the last: 5e-15 of the number.
    if (std::fabs(d) > largest && std::fabs(d) <= largest * (1.0 + 5e-15))
        v = QVariant(std::copysign(largest, d));
}

qint64 nameBytes(const QString& name)
{
    return qint64(name.size()) * qint64(sizeof(QChar));
}

} // namespace

qint64 XMLDaemon::unsentBytes() const
{
    qint64 n = 0;
    for (const TCPDaemon* s : servers)
        n += s->unsentBytes();
    return n;
}

qint64 XMLDaemon::waitingBytes() const
{
    qint64 n = 0;
    for (const TCPDaemon* s : servers)
        n += s->waitingBytes();
    return n;
}

bool XMLDaemon::IclAdd(QString name, int* dropped)
{
    if (name.size() > MaxIclNameLength)
        return false;
    if (iclUse(name))
        return true;
    while (!iclOrder.empty() &&
           (iclCache.size() >= MaxIclNames || iclNameBytes + nameBytes(name) > MaxIclNameBytes)) {
        const QString oldest = iclOrder.back();
        iclOrder.pop_back();
        delete iclCache.take(oldest).subscription;
        iclNameBytes -= nameBytes(oldest);
        if (dropped)
            ++*dropped;
    }
    auto* sub = new IclSubscription(this, name, 0, 0);
    iclOrder.push_front(name);
    iclCache.insert(name, IclEntry{sub, iclOrder.begin()});
    iclNameBytes += nameBytes(name);
    sub->Subscribe(QVariant(QStringLiteral("xmldaemon")));
    return true;
}

bool XMLDaemon::IclJoined(const QString& name) const
{
    const auto it = iclCache.constFind(name);
    return it != iclCache.constEnd() && it->subscription->getPublisherId() != PLUGINID(-1);
}

TarnVArray XMLDaemon::IclPoll(QString name, int index)
{
    TarnVArray values;
    StaticSubscription* sub = iclUse(name);
    if (!sub) {
        values.append(QVariant(QStringLiteral("Not Setup in ICL")));
        return values;
    }
    sub->read(index, 0, values);
    return values;
}

bool XMLDaemon::IclRangeAllowed(const QString& name, int index, int count)
{
    const auto it = iclCache.constFind(name);
    if (it == iclCache.constEnd())
        return true; // dropped by IclRequest anyway
    const UserDataProperty p = it->subscription->getDataProperty();
    const qint64 described = qint64(qMax(0, p.columns)) * qMax(0, p.rows);
    // A declared shape bounds a write: past it the publication would grow beyond what it says it
    // holds, with empty places in between. One made without a shape grows as written, within
    // the bound.
    const qint64 limit = qMax<qint64>(it->subscription->size(), described > 0 ? described : MinWritableElements);
    return index >= 0 && qint64(index) + count <= limit;
}

bool XMLDaemon::IclRequest(QString name, int index, TarnVArray values)
{
    StaticSubscription* sub = iclUse(name);
    if (!sub)
        return false;
    // A publication that names the type of its values takes them in that type, whatever its
    // owner holds at the moment: a whole 0 written before the first measurement of a real would
    // otherwise refuse every fraction, and a text written while there is no reading would keep
    // numbers as text. One that names none: the type of the values it holds now (an owner may
    // have begun in another, and the first value seen would refuse every fraction for good),
    // before any the type it began with. With neither, the values go as they come, as from its
    // other writers.
    QVariant::Type type = sub->getDataProperty().type;
    if (int(type) == QMetaType::QVariant)
        type = QVariant::Invalid;
    if (type == QVariant::Invalid) {
        TarnVArray first;
        sub->read(0, 1, first);
        if (!first.isEmpty() && first.at(0).isValid() && !Publication::IsPlaceholder(first))
            type = first.at(0).type();
    }
    if (type == QVariant::Invalid)
        type = sub->getInitialType();
    if (type != QVariant::Invalid) {
        const bool numberType = IsNumberType(int(type));
        for (QVariant& v : values) {
            // Qt makes a switch the number 1 or 0 and calls it a conversion: format "bool" into
            // a setpoint would write a number the client never sent.
            if (numberType && v.userType() == QMetaType::Bool)
                return false;
            if (int(type) == QMetaType::Float)
                largestFloatAsSpelled(v);
            if (!ConvertWithoutLoss(v, int(type)))
                return false;
        }
    }
    sub->RequestUpdate(values, index);
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::XMLDaemon)
