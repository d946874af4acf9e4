#pragma once

// The FETCH connection of a link: asks for an item's words with a FETCH request and pairs
// each reply with the oldest request still waiting. The fetched data only confirm the
// request; they are not decoded.
//
// The queue holds guarded pointers: an item deleted while its request waits (its row was
// replaced, its link is going) is never touched again, and its reply is still paired with
// its request so that later replies keep their order.

#include "s7tcppeer.h"

#include "tarntypes.h"

#include <QPointer>
#include <QQueue>

namespace tarl {
class S7TcpItem;
}

class S7TcpFetch : public S7TcpPeer {
    Q_OBJECT
public:
    explicit S7TcpFetch(int timeoutMs, QObject* parent = nullptr) : S7TcpPeer(timeoutMs, parent) {}
    ~S7TcpFetch() override;

    // True when the header was written whole; only the number of values is used.
    bool fetchRequest(tarl::S7TcpItem* item, const tarl::TarnVArray& values, int index);

    int pendingItemCount() const { return pendingItems.size(); }

    bool loopBack = false;

private:
    // The mode each announced reply was asked in, oldest first: loop-back may be switched
    // while replies are still out.
    QQueue<bool> replyModes;
    bool replyMode();

protected:
    void readCompleted(const QByteArray& reply) override;
    void peerConnected(bool state) override;

private:
    QQueue<QPointer<tarl::S7TcpItem>> pendingItems;
};
