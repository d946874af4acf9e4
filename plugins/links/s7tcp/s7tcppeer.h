#pragma once

// The TCP client end of one FETCH/WRITE connection: keeps the connection up (connect, notice
// the loss, connect again after the link time-out), sets the socket time-outs once
// connected, writes requests and cuts the reply stream into replies by the lengths the
// requests announced. It knows nothing of telegram contents; S7TcpWrite and S7TcpFetch
// build the requests and judge the replies.
//
// Threads: everything runs in the thread of the plug-in that owns the link, on its event
// loop; the socket never blocks. No locks.

#include "s7replystream.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTcpSocket;
class QTimer;

class S7TcpPeer : public QObject {
    Q_OBJECT
public:
    S7TcpPeer(int timeoutMs, QObject* parent = nullptr);
    ~S7TcpPeer() override;

    void SetTimeout(int timeoutMs);
    void SetPeer(const QString& host, quint16 port);
    // Announces the reply length (when above 0), then writes the bytes while connected:
    // the count the socket took, or -1 when not connected.
    qint64 Send(const QByteArray& bytes, int expectedLength);
    // The same for a request whose two parts are answered apart (a WRITE's header and data).
    qint64 Send(const QByteArray& bytes, int firstExpected, int secondExpected);
    QString PeerName() const;

    bool isConnected() const { return connected; }
    int timeoutMs() const { return timeout; }
    QString peerHost() const { return host; }
    quint16 peerPort() const { return port; }
    // The socket's descriptor while it has one, else -1 (for checks of its options).
    qintptr socketDescriptor() const;
    QAbstractSocket::SocketState socketState() const;
    int pendingReplies() const { return replies.pending(); }
    // Bytes written but not yet taken by the partner's end of the connection.
    qint64 unsentBytes() const;

    // How often a repeated failure line (the partner refuses, does not answer) is written.
    static constexpr qint64 RepeatLineIntervalMs = 60000;
    // Distinct repeated lines remembered at once (states, addresses, error texts).
    static constexpr int MaxRepeatedLines = 64;
    // Bytes that may wait for the partner to read them. A cycle of the largest table (100
    // items of the longest telegram) is a few MB; far more means the partner reads nothing.
    static constexpr qint64 MaxUnsentBytes = qint64(64) * 1024 * 1024;
    // Replies that may be awaited at once. A cycle of the largest table awaits a few hundred;
    // far more means the partner takes requests and answers none of them.
    static constexpr int MaxAwaitedReplies = 1 << 16;

signals:
    void PeerConnectedSignal(bool peerConnected);
    void ReadCompletedSignal(const QByteArray& byteArray);

protected:
    virtual void ByteReceived(char byte);
    virtual void readCompleted(const QByteArray& reply);
    virtual void peerConnected(bool state);
    // Aborts the connection when it is marked connected (a bad reply); the reconnect loop
    // restores it.
    void abortConnection();
    // Writes a line that repeats while the partner stays away: the first time, and then at
    // most once a minute; a new connection makes every line news again.
    void traceRepeated(const char* method, const QString& text);

private slots:
    void CheckConnection();
    void CheckConnection(QAbstractSocket::SocketState socketState);
    void ConnectionError(QAbstractSocket::SocketError socketError);
    void ReadyReadSlot();
    // A reply awaited for longer than the link time-out: the partner takes requests but does
    // not answer them, so the connection is ended and made again.
    void ReplyOverdue();

private:
    void takeBytes(const QByteArray& bytes);
    void setSocketOptions();
    // Whether the socket's partner is the one now set.
    bool isSetPartner() const;

    int timeout;
    QString host;
    quint16 port = 0;
    bool connected = false;
    QTimer* checkTimer = nullptr;
    QTimer* replyTimer = nullptr;
    QTcpSocket* socket = nullptr;
    S7ReplyStream replies;
    QHash<QString, qint64> repeatedLines;
    QElapsedTimer clock;
};
