#pragma once

// The TCP client of one DE scanner interface board. It assembles the board's 509-byte frames
// (see scannerframe.h), places the valid databoxes of each centred in a profile of
// profileSize values and signals it. Connection handling is that of the actuator lines: a
// retry at a fixed period, socket time-outs when the link comes up.
//
// A frame must be complete within 3 s of its start or it is dropped; bytes that do not start
// with 0xEF 0xBE are dropped with everything buffered. Bytes after a complete frame start the
// next one, so frames written back to back are all taken.
//
// Threads: created by the instance in the plug-in's thread; its timers, socket, slots and
// signals all run there. No locks.

#include "tarntypes.h"

#include <QByteArray>
#include <QTcpSocket>
#include <QVariant>

class QTimer;

namespace de485 {

class DE485TcpIpInstance;

// Time one frame may take to arrive.
constexpr int ScannerFrameTimeoutMs = 3000;
// Bytes taken from the socket at a time: a frame and one read bound the buffer.
constexpr int ScannerReadChunk = 512;

class ScannerInterface : public QTcpSocket {
    Q_OBJECT
public:
    ScannerInterface(const QVariant& linkSettings, int linkID, int reconnectPeriod, int profileSize,
                     QObject* parent);
    ~ScannerInterface() override;

    bool isLinkConnected() const { return connectedUp; }
    QString linkHost() const { return host; }
    int linkPort() const { return port; }

signals:
    void SignalLinkConnected(int linkID, bool connected);
    void SignalScannerProfile(int linkID, tarl::TarnVArray scannerProfile);

private slots:
    void SlotReconnectTimeout();
    void SlotReceiveTimeout();
    void SlotBytesReady();
    void SlotConnected();
    void SlotDisconnected();

private:
    void takeFrame();
    void setSocketOptions();
    int verboseLevel() const;
    QByteArray logHeader() const;

    DE485TcpIpInstance* owner = nullptr;
    QTimer* reconnectTimer = nullptr;
    QTimer* receiveTimer = nullptr;
    int linkID = 0;
    int reconnectPeriod = 5000;
    int profileSize = 0;
    int port = 4001;
    QString host;
    bool connectedUp = false;
    QByteArray frameBuffer;
};

} // namespace de485
