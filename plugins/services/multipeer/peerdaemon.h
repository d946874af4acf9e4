#pragma once

// A connection a daemon accepted: it announces offered publications to its client, attaches the
// client to the ones it asks for and passes the client's requested changes on.

#include "peerclient.h"

namespace tarl {

class PeerDaemon : public PeerClient {
    Q_OBJECT
public:
    PeerDaemon(MultiPeer* owner, int socketDescriptor, QObject* parent = nullptr);

    void AnnouncePublication(remotePublisher* publication) override;
    void ProcessMessage(const QByteArray& message) override;

private:
    // Converts the values of a requested change to the publication's type; false (and a line) when
    // one would become another value.
    bool takeInType(TarnVArray& values, int type) const;
    // Whether a requested change of count values at index stays within what the publication holds or
    // declares; false (and a line) when it would reach past both.
    bool requestFits(int index, int count, int held, const UserDataProperty& description) const;
};

} // namespace tarl
