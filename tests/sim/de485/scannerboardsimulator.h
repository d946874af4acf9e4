#pragma once

// A simulated DE scanner interface board on loopback TCP, written from the board's frame
// description: one 509-byte frame per scan, values low byte first,
//
//   0xEF 0xBE, SCStart (2), SCStop (2), nbrDbx (1), scanDir (1), centerDbx (1),
//   250 databoxes of 2 bytes (unused ones 0xFFFF).
//
// The board only sends; the test decides what and when: whole frames, frames in pieces with
// chosen gaps, two frames in one write, junk, or a frame cut short.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>

class QTcpServer;
class QTcpSocket;

namespace desim {

class ScannerBoardSimulator : public QObject {
    Q_OBJECT
public:
    explicit ScannerBoardSimulator(QObject* parent = nullptr);

    bool listen(quint16 port = 0);
    quint16 port() const;
    int clientCount() const;

    // A frame carrying these databoxes (the rest of the 250 are 0xFFFF).
    static QByteArray frame(int nbrDbx, int scanDir, int centerDbx, const QVector<int>& databoxes, int scStart = 1,
                            int scStop = 2);

    // Writes to every connected client.
    void send(const QByteArray& bytes);
    // Writes bytes in pieces of pieceSize, gapMs apart (the first at once).
    void sendInPieces(const QByteArray& bytes, int pieceSize, int gapMs);
    // Closes every client connection, as a board that restarts does.
    void dropClients();

signals:
    void clientConnected();

private:
    QTcpServer* server = nullptr;
    QList<QPointer<QTcpSocket>> clients;
};

} // namespace desim
