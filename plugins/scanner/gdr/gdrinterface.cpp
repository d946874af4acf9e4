#include "gdrinterface.h"

#include "publication.h"
#include "staticsubscription.h"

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
    for (const QString& name : qAsConst(order)) {
        auto* s = new StaticSubscription(interfacePlugin, name, 0, 0);
        s->Subscribe(QStringLiteral("NULL"));
        subscriptions.insert(name, s);
    }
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
    else if (loadChain.isEmpty())
        s->RequestUpdate(copy, 0);
    else
        s->RequestUpdate(copy, 0, GdrInterface::chainTag(loadChain));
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
