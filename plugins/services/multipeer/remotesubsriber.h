#pragma once

// A client's shadow publication: the local copy of one publication a daemon offers, named exactly as
// there and owned by the peer plug-in. A change that a local plug-in requests is handed to the link
// (SignalUserRequestAutoUpdate, towards the daemon) and applied locally at once.

#include "publication.h"

namespace tarl {

class remoteSubsriber : public Publication {
    Q_OBJECT
public:
    remoteSubsriber(int handle, PluginInterface* owner, const QString& name, const UserDataProperty& property,
                    QObject* parent = nullptr);
    ~remoteSubsriber() override;

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override;
    int Handle() const { return handle; }

signals:
    void SignalUserRequestAutoUpdate(int HND, TarnVArray i1, int index, QVariant UserData);

private:
    const int handle;
};

} // namespace tarl
