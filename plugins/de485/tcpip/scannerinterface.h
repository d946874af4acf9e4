#pragma once

// The TCP client of one DE scanner interface board. It assembles the board's 509-byte frames
// (see scannerframe.h), places the valid databoxes of each centred in a profile of
// profileSize values and signals it. Connection handling is that of the actuator lines: a
// retry at a fixed period, socket time-outs when the link comes up.
//
// Frames are assembled by ScannerFrameAssembler. A frame must be complete within 3 s of its
// first byte or it is dropped; bytes that do not start with 0xEF 0xBE are dropped with
// everything buffered. Bytes after a complete frame start the next one, so frames written back
// to back are all taken. A single stray byte held runs out the same way, so it cannot spoil the
// board's next frame.
//
// Threads: created by the instance in the plug-in's thread; its timers, socket, slots and
// signals all run there. No locks.

#include "scannerframeassembler.h"
#include "tarntypes.h"

#include <QByteArray>
#include <QTcpSocket>
#include <QVariant>

class QTimer;

namespace de485 {

class DE485TcpIpInstance;

// Time one frame may take to arrive.
constexpr int ScannerFrameTimeoutMs = 3000;

class ScannerInterface : public QTcpSocket {
    Q_OBJECT
public:
    ScannerInterface(const QVariant& linkSettings, int linkID, int reconnectPeriod, int profileSize,
                     QObject* parent);
    ~ScannerInterface() override;

    bool isLinkConnected() const { return connectedUp; }
    QString linkHost() const { return host; }
    int linkPort() const { return port; }
    // Bytes of the frame being assembled.
    int pendingBytes() const { return assembler.pendingBytes(); }

    // The receive path from the bytes on: what the socket delivers goes here, and tests feed
    // it directly.
    void BytesReceived(const QByteArray& bytes);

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
    void takeFrame(const QByteArray& bytes);
    void dropPartialFrame();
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
    ScannerFrameAssembler assembler;
};

} // namespace de485
