#pragma once

// A client's shadow publication: the local copy of one publication a daemon offers, named exactly as
// there and owned by the peer plug-in. A change that a local plug-in requests is handed to the link
// (SignalUserRequestAutoUpdate, towards the daemon) and applied locally at once.

#include "publication.h"

#include <atomic>

namespace tarl {

class remoteSubsriber : public Publication {
    Q_OBJECT
public:
    remoteSubsriber(int handle, PluginInterface* owner, const QString& name, const UserDataProperty& property,
                    QObject* parent = nullptr);
    ~remoteSubsriber() override;

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override;
    int Handle() const { return handle; }
    // Called by the link, while the request is being handed over, when it could not be sent.
    void RequestNotSent() { requestSent = false; }

signals:
    void SignalUserRequestAutoUpdate(int HND, TarnVArray i1, int index, QVariant UserData);

private:
    const int handle;
    // Whether the link took the request being handed over. The link answers while the request is
    // handed over, in the peer plug-in's thread; a request made in another thread is handed over
    // queued, and its answer comes too late to count.
    std::atomic<bool> requestSent{true};
};

} // namespace tarl
