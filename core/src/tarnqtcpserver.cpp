#include "tarnqtcpserver.h"

#include "tarntrace.h"

#include <QMetaMethod>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace tarl {

namespace {
// After an accept failed (the process out of descriptors, a connection aborted before it was
// taken), QTcpServer stops accepting for good, and its socket engine keeps that error: from then on
// the end of every burst of connections would count as a failure too. The server takes its
// listening socket over into a fresh engine at this pace until that succeeds; the socket stays
// open, so clients waiting in its queue are not lost.
constexpr int kAcceptRetryMs = 500;
// Set on the retry timer while a failure has been said and no connection was accepted since.
const char kFailureSaid[] = "failureSaid";
} // namespace

TarnQTcpServer::TarnQTcpServer(QObject* parent) : QTcpServer(parent)
{
    auto* retry = new QTimer(this);
    retry->setSingleShot(true);
    retry->setInterval(kAcceptRetryMs);
    connect(retry, &QTimer::timeout, this, [this, retry] {
        if (!isListening())
            return;
        const int listening = ::fcntl(int(socketDescriptor()), F_DUPFD_CLOEXEC, 0);
        if (listening < 0) {
            retry->start();
            return;
        }
        close();
        if (!setSocketDescriptor(listening)) {
            ::close(listening);
            qCWarning(lcTarnCore) << "tarl::TarnQTcpServer"
                                  << "listening socket lost:" << errorString();
        }
    });
    connect(this, &QTcpServer::acceptError, this, [this, retry](QAbstractSocket::SocketError) {
        if (!retry->property(kFailureSaid).toBool()) {
            retry->setProperty(kFailureSaid, true);
            qCWarning(lcTarnCore) << "tarl::TarnQTcpServer"
                                  << "accepting a connection on port" << serverPort()
                                  << "failed:" << errorString() << "; trying again every" << kAcceptRetryMs
                                  << "ms";
        }
        retry->start();
    });
    // QTcpServer says this after every accepted connection, also in a class that takes the
    // connections itself.
    connect(this, &QTcpServer::newConnection, this, [this, retry] {
        if (retry->property(kFailureSaid).toBool()) {
            retry->setProperty(kFailureSaid, false);
            qCInfo(lcTarnCore) << "tarl::TarnQTcpServer"
                               << "accepting connections on port" << serverPort() << "again";
        }
    });
}

TarnQTcpServer::~TarnQTcpServer() = default;

void TarnQTcpServer::incomingConnection(qintptr socketDescriptor)
{
    // Nothing goes to the pending list: whoever receives the signal adopts the descriptor. With
    // nobody to receive it, nobody would ever close it: the client would wait on an open
    // connection for good and every such connection would hold one of the process's descriptors.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TarnQTcpServer::newSocketDescription))) {
        qCWarning(lcTarnCore) << "tarl::TarnQTcpServer::incomingConnection"
                              << "no receiver for the connection on port" << serverPort() << "; closed";
        ::close(int(socketDescriptor));
        return;
    }
    emit newSocketDescription(int(socketDescriptor));
}

} // namespace tarl
