#include "gdrinterface.h"

#include "gdrtrace_p.h"
#include "publication.h"
#include "staticsubscription.h"

#include <algorithm>
#include <climits>

namespace tarl {

GdrInterface::GdrInterface(PluginInterface* plugin, QObject* parent)
    : GdrLoadBase(plugin, parent), interfacePlugin(plugin)
{
}

GdrInterface::~GdrInterface()
{
    qDeleteAll(subscriptions);
}

void GdrInterface::UserTemplateLoaded()
{
    qDeleteAll(subscriptions);
    subscriptions.clear();
    reaches.clear();
    // A value waiting for a publication the template no longer lists is not set.
    for (auto it = pending.begin(); it != pending.end();)
        it = entries.contains(it.key()) ? std::next(it) : pending.erase(it);
    for (const QString& name : qAsConst(order)) {
        auto* s = new StaticSubscription(interfacePlugin, name, 0, 0);
        // Before the pending values are sent, which may read them.
        reaches.insert(name, new PublicationReach(s, INT_MAX));
        connect(s, &StaticSubscription::Signal_ArmedWithData, this, [this, name] { sendPending(name); });
        s->Subscribe(QStringLiteral("NULL"));
        subscriptions.insert(name, s);
    }
}

void GdrInterface::request(StaticSubscription* s, const PendingRequest& r)
{
    TarnVArray copy = r.values;
    if (r.tag.isValid())
        s->RequestUpdate(copy, 0, r.tag);
    else
        s->RequestUpdate(copy, 0);
}

void GdrInterface::sendPending(const QString& name)
{
    StaticSubscription* s = subscriptions.value(name, nullptr);
    if (!s || !pending.contains(name))
        return;
    gdrTrace("tarl::GdrInterface") << name << "is published now: the grade's values are asked for";
    request(s, pending.take(name));
}

void GdrInterface::UserSetValues(QString name, TarnVArray& values)
{
    StaticSubscription* s = subscriptions.value(name, nullptr);
    if (!s)
        return;
    TarnVArray copy = values;
    if (Publication* own = ownedPublications.value(name, nullptr)) {
        // One made with a length holds that many values, as for a window's request: a value past
        // them would stand for nothing and be saved into every grade from then on.
        const int declared = own->getDataProperty().rows;
        if (declared > 0 && copy.size() > declared)
            copy.resize(declared);
        own->Update(copy, 0, QVariant(QStringLiteral("publisher")));
    }
    else {
        const PendingRequest r{copy, loadChain.isEmpty() ? QVariant() : GdrInterface::chainTag(loadChain)};
        // A request to a publication nobody publishes goes nowhere: the grade applied again at a
        // start would miss every plug-in loaded after this one, without a word. The values held
        // tell nothing of that: they stay from a publisher that has gone away since.
        if (!publishedElsewhere(name)) {
            gdrTrace("tarl::GdrInterface") << name << "is not published yet: its values are asked for when it is";
            pending.insert(name, r);
            return;
        }
        pending.remove(name);
        request(s, r);
    }
}

QVariant GdrInterface::chainTag(const QStringList& chain)
{
    return QVariant(QString(ChainTagHead + chain.join(ChainSeparator)));
}

QStringList GdrInterface::chainOf(const QVariant& tag)
{
    if (tag.userType() != QMetaType::QString)
        return {};
    const QString text = tag.toString();
    if (!text.startsWith(ChainTagHead))
        return {};
    return text.mid(int(qstrlen(ChainTagHead))).split(ChainSeparator, Qt::SkipEmptyParts);
}

void GdrInterface::UserGetValues(QString name, TarnVArray& values)
{
    StaticSubscription* s = subscriptions.value(name, nullptr);
    if (!s)
        return;
    s->readAll(values);
    const PublicationReach* r = reaches.value(name);
    const int reach = r ? r->values() : 0;
    if (reach < values.size())
        values.resize(reach);
    // A grade loaded while the publication was away set values that wait for it: those are the
    // grade in force, not what its former publisher held last. Saved as those, a grade loaded
    // later would set the old values and the operator's would be lost.
    const auto waiting = pending.constFind(name);
    if (waiting != pending.constEnd()) {
        const TarnVArray& set = waiting->values;
        if (values.size() < set.size())
            values.resize(set.size());
        std::copy(set.cbegin(), set.cend(), values.begin());
    }
    const TemplateEntry entry = entries.value(name);
    if (entry.kind == Owned) {
        while (values.size() < entry.length)
            values.append(0.0);
    }
    if (values.isEmpty()) {
        values.resize(entry.length != 0 ? entry.length : 1);
        for (QVariant& v : values)
            v = QStringLiteral("NotYetSet");
    }
}

} // namespace tarl
