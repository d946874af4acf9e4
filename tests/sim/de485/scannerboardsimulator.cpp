/*
 * Accepts TCP clients and writes the same bytes to each one still connected; nothing the clients
 * send is read. frame() only builds bytes and touches no state, so a caller can cut or join frames
 * before sending.
 */
#include "scannerboardsimulator.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace desim {

namespace {

constexpr int FrameBytes = 509;
constexpr int FrameDataboxes = 250;
constexpr int UnusedDatabox = 0xFFFF;

void putWord(QByteArray& bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

} // namespace

ScannerBoardSimulator::ScannerBoardSimulator(QObject* parent) : QObject(parent), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            clients.append(socket);
            // Once deleted, a socket leaves a null QPointer in the list, which is why the loops
            // test c first.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            emit clientConnected();
        }
    });
}

bool ScannerBoardSimulator::listen(quint16 port)
{
    return server->listen(QHostAddress::AnyIPv4, port);
}

quint16 ScannerBoardSimulator::port() const
{
    return server->serverPort();
}

int ScannerBoardSimulator::clientCount() const
{
    int n = 0;
    for (const auto& c : clients)
        if (c && c->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

QByteArray ScannerBoardSimulator::frame(int nbrDbx, int scanDir, int centerDbx, const QVector<int>& databoxes,
                                        int scStart, int scStop)
{
    QByteArray bytes(FrameBytes, '\0');
    bytes[0] = char(0xEF);
    bytes[1] = char(0xBE);
    putWord(bytes, 2, scStart);
    putWord(bytes, 4, scStop);
    // Taken as given, not from databoxes.size(), so the header can disagree with the contents.
    bytes[6] = char(nbrDbx);
    bytes[7] = char(scanDir);
    bytes[8] = char(centerDbx);
    // The last word, k = 249, fills bytes 507 and 508, the end of the frame; databoxes past 250
    // are left out.
    for (int k = 0; k < FrameDataboxes; ++k)
        putWord(bytes, 9 + 2 * k, k < databoxes.size() ? databoxes.at(k) : UnusedDatabox);
    return bytes;
}

void ScannerBoardSimulator::dropClients()
{
    for (const auto& c : clients)
        if (c)
            c->disconnectFromHost();
}

void ScannerBoardSimulator::send(const QByteArray& bytes)
{
    for (const auto& c : clients)
        if (c && c->state() == QAbstractSocket::ConnectedState) {
            c->write(bytes);
            c->flush();
        }
}

void ScannerBoardSimulator::sendInPieces(const QByteArray& bytes, int pieceSize, int gapMs)
{
    const int size = qMax(1, pieceSize);
    // 509 bytes in pieces of 200 with a gap of 50 go out as 200, 200 and 109 bytes at 0, 50 and
    // 100 ms; each piece goes to whoever is connected then.
    for (int at = 0, i = 0; at < bytes.size(); at += size, ++i) {
        const QByteArray piece = bytes.mid(at, size);
        if (i == 0)
            send(piece);
        else
            QTimer::singleShot(i * gapMs, Qt::PreciseTimer, this, [this, piece] { send(piece); });
    }
}

} // namespace desim
