#pragma once

// A TCP socket that carries whole messages: each message goes out as one length-prefixed frame, and
// each complete frame that comes in is emitted once, however TCP split the bytes.
//
// A message handed to slot_Send begins with its own int32 count of the bytes after that count, as every
// peer message does; signal_ReceiveStream delivers a message without that count. A frame that is longer
// than the transport accepts or whose inner count does not match its length ends the connection: the
// stream cannot be resynchronised after it.

#include "tarncore_global.h"

#include <QByteArray>
#include <QTcpSocket>

namespace tarl {

class TARNCORE_EXPORT TcpTransportMedia : public QTcpSocket {
    Q_OBJECT
public:
    explicit TcpTransportMedia(QObject* parent = nullptr);
    ~TcpTransportMedia() override;

    virtual bool canProcessOutStream();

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
};

} // namespace tarl
