#include "remotesubsriber.h"

#include "peertrace_p.h"

namespace tarl {

remoteSubsriber::remoteSubsriber(int h, PluginInterface* owner, const QString& name,
                                 const UserDataProperty& property, QObject* parent)
    : Publication(owner, name, property, parent), handle(h)
{
}

remoteSubsriber::~remoteSubsriber()
{
    peerDebug() << "Peer Shadow Publisher going down " + getName();
}

bool remoteSubsriber::UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData)
{
    emit SignalUserRequestAutoUpdate(handle, values, index, userData);
    return true;
}

} // namespace tarl
