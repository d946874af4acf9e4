#include "stecsubscriber.h"

#include "stectrace_p.h"

#include "publication.h"

namespace tarl {

StecSubscriber::StecSubscriber(PluginInterface* owner, gds_codex* codex, bool isGlobal, const QString& name,
                               const QString& aliasName, qint32 first, qint32 second)
    : TQSubscriber(codex, name, first, second), alias(aliasName), plugin(owner), global(isGlobal)
{
}

StecSubscriber::~StecSubscriber()
{
    delete publication;
    publication = nullptr;
}

void StecSubscriber::deliver(TarnVArray& values, int index)
{
    if (!publication) {
        if (values.isEmpty())
            return;
        const UserDataProperty property(name(), values.size(), 1, values.at(0).type(), global);
        publication = new Publication(false, plugin, alias, property);
        connect(publication, &Publication::RequestedUpdateRejected, this,
                [this](const TarnVArray& v, int i, const QVariant& u) { SlotRequestedUpdateForward(v, i, u); });
        stecTrace("tarl::StecSubscriber::deliver") << QStringLiteral("publishing %1 as %2").arg(name(), alias);
    }
    publication->Update(values, index, QVariant(QStringLiteral("publisher")));
}

void StecSubscriber::SlotRequestedUpdateForward(TarnVArray i1, int index, QVariant)
{
    usl_RequestUpdate(i1, index);
}

} // namespace tarl
