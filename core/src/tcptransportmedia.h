#pragma once

// A TCP socket that carries whole messages: each message goes out as one length-prefixed frame, and
// each complete frame that comes in is emitted once, however TCP split the bytes.
//
// A message handed to slot_Send begins with its own int32 count of the bytes after that count, as every
// peer message does; signal_ReceiveStream delivers a message without that count. A frame that is longer
// than the transport accepts or whose inner count does not match its length ends the connection: the
// stream cannot be resynchronised after it.
//
// What a connection costs is bounded on the way in: the socket's own read buffer is small, a frame
// whose body has not all arrived is kept by the reader as its bytes come, and the bytes of unfinished
// large frames of all connections of the process together are bounded (a connection that would pass
// that bound is closed and logged). Its memory is given back as soon as the frame is complete or the
// connection ends.

#include "tarncore_global.h"

#include <QByteArray>
#include <QTcpSocket>

#include <memory>

namespace tarl {

class FrameReader;

class TARNCORE_EXPORT TcpTransportMedia : public QTcpSocket {
    Q_OBJECT
public:
    explicit TcpTransportMedia(QObject* parent = nullptr);
    ~TcpTransportMedia() override;

    virtual bool canProcessOutStream();
    // Adopting a descriptor starts a new connection: what was half received on the one before
    // is forgotten, as on a reconnection.
    bool setSocketDescriptor(qintptr socketDescriptor, SocketState state = ConnectedState,
                             OpenMode openMode = ReadWrite) override;
    // Bytes of the frame whose body is awaited that were taken off the socket so far.
    int partialFrameBytes() const;

signals:
    void signal_ReceiveStream(QByteArray rcv);

public slots:
    void slot_connected();
    void slot_disconnected();
    void slot_readyRead();
    void slot_Send(const QByteArray& txStream);

protected:
    // Length of the frame whose body is awaited; 0 between frames.
    int blockSize;

private:
    void resetReceive();
    bool connectedToItself() const;

    std::unique_ptr<FrameReader> reader;
    // Connected to itself (see slot_connected): nothing is sent or delivered until it is ended.
    bool toItself = false;
};

} // namespace tarl
