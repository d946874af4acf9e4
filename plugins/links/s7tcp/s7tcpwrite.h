#pragma once

// The WRITE connection of a link: sends an item's values as a WRITE request (header, then
// data) and judges the acknowledges. In loop-back mode the partner is taken to echo every
// byte, so the replies expected are the request's own header and data.

#include "s7tcppeer.h"

#include <QQueue>

#include "tarntypes.h"

namespace tarl {
class S7TcpItem;
}

class S7TcpWrite : public S7TcpPeer {
    Q_OBJECT
public:
    explicit S7TcpWrite(int timeoutMs, QObject* parent = nullptr) : S7TcpPeer(timeoutMs, parent) {}

    // True when header and data were both written whole.
    bool writeRequest(const tarl::S7TcpItem* item, const tarl::TarnVArray& values, int index);

    bool loopBack = false;

private:
    // The mode each announced reply was asked in, oldest first: loop-back may be switched
    // while replies are still out.
    QQueue<bool> replyModes;
    bool replyMode();

protected:
    void readCompleted(const QByteArray& reply) override;
    void peerConnected(bool state) override;
};
