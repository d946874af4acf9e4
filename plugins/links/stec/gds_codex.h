#pragma once

// The client end of a Stec router link: a TCP socket that frames messages with a length, decodes
// every message by its command byte, keeps the link's subscriptions by id, turns data messages
// into value arrays and back, and echoes the router's heart beat. The wire format is described
// in stecwire.h.
//
// Threads: made in the plug-in's Load and used only from the plug-in's thread. The tables and
// counters each have a mutex of their own, the composition of an outgoing data message one more,
// and the send lock is held by a subscription while it registers or unregisters; none of them is
// held while another is taken, except the send lock around the table's.

#include "stecwire.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QTcpSocket>

namespace tarl {

class TQSubscriber;

class gds_codex : public QTcpSocket {
    Q_OBJECT
public:
    // A router that stops reading while it goes on sending heart beats (each echoed whole) would
    // make the unsent output grow without end: past this many bytes, or past PendingMessages
    // times the longest message sent, the connection is dropped.
    static constexpr qint64 MaxPendingOutput = 1 << 20;
    static constexpr qint64 PendingMessages = 4;

    explicit gds_codex(QObject* parent = nullptr);
    ~gds_codex() override;

    // Writes the length and the bytes when the socket is open; otherwise nothing.
    void sendFrame(const char* data, int length);
    void sendFrame(const QByteArray& message) { sendFrame(message.constData(), message.size()); }
    void encodeValue(qint32 id, const stec::PblId& pbl, stec::ArticleType kind, const TarnVArray& values,
                     int index);

    // Enters the subscriber under the next id and answers the id.
    qint32 registerSubscriber(TQSubscriber* subscriber);
    // Removes the id and tells the router ('K').
    void unregisterSubscriber(qint32 id);
    QMutex& sendLock() { return sendMutex; }
    // The bytes of a publication name as the router announced it, for messages back to it.
    QByteArray nameBytes(const QString& name) const;

    QString routerVersion() const;
    bool hasRouterVersion() const;
    int heartBeatCount() const;
    int subscriptionCount() const;

    // Cuts received bytes into messages and decodes them; false (after dropping the connection
    // when there is one) when the stream is out of step.
    bool feed(const QByteArray& bytes);

signals:
    void sigNameFound(QString name, tarl::stec::PblHdr hdr);
    void sigNameLost(QString name, tarl::stec::PblHdr hdr);
    void sigRouterVersion(QString version);
    void sigRouterVersionHeartBeat(QString beat);
    void sigSocketState(bool connected);
    void sigLibError(QString err);

public slots:
    // Decodes one message.
    void codex(QByteArray message);

private slots:
    void slot_connected();
    void slot_disconnected();
    void slot_readyRead();

protected:
    // Tests and fuzzers without a router override these.
    virtual bool linkOpen() const;
    virtual void writeOut(const QByteArray& bytes);

private:
    TQSubscriber* subscriber(qint32 id) const;
    void malformed(const QByteArray& message, const char* why);
    void decodeData(const QByteArray& m);
    QString nameFromWire(const QByteArray& bytes);

    stec::FrameReader reader;
    mutable QMutex versionMutex;
    QString version;
    bool versionReceived = false;
    mutable QMutex idMutex;
    qint32 nextId = 100;
    mutable QMutex tableMutex;
    QMap<qint32, TQSubscriber*> table;
    mutable QMutex beatMutex;
    int beats = 0;
    QMutex encodeMutex;
    QMutex sendMutex;
    QElapsedTimer lastWarning;
    qint64 largestMessage = 0;
    // Set when the unsent output passed its bound: nothing more is written until the link is
    // made again.
    bool outputOverflow = false;
    // Names announced in bytes that the local 8-bit encoding cannot carry, for this connection.
    mutable QMutex namesMutex;
    QHash<QString, QByteArray> foreignNames;
};

} // namespace tarl
