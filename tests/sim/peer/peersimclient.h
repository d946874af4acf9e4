#pragma once

// A raw peer of the link: connects to a daemon (with or without key), writes down every message it
// receives as a line (peersim::describe), attaches handles and requests changes. Tests use it as the
// other end of a daemon; the program tarnpeerclient runs it by hand.

#include "peersimwire.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>

namespace peersim {

class PeerSimClient : public QObject {
    Q_OBJECT
public:
    // With keyed true every message goes out wrapped with key and every received one is unwrapped.
    explicit PeerSimClient(bool keyed = false, const QString& key = QString(), QObject* parent = nullptr);

    bool connectTo(const QString& host, quint16 port, int timeoutMs = 30000);
    void close();
    bool isConnected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    QTcpSocket& tcp() { return socket; }

    // A message in sent form (leading count, code, payload), framed and wrapped as configured.
    void send(const QByteArray& sentForm);
    // Bytes exactly as given.
    void sendRaw(const QByteArray& bytes);
    void attach(int handle);
    void attach(const QString& name);
    void request(int handle, int index, const tarl::TarnVArray& values, const QVariant& updater);

    QStringList lines() const { return received; }
    void clearLines() { received.clear(); }
    // The handle of the latest NewName of that name, -1 when none came.
    int handleOf(const QString& name) const { return handles.value(name, -1); }
    // The name the latest NewName gave that handle, empty when none did.
    QString nameOf(int handle) const { return handles.key(handle); }
    QString lastKey() const { return keySeen; }
    bool waitForLine(const QString& start, int timeoutMs = 30000);
    int countLines(const QString& start) const;

signals:
    void line(const QString& text);

private:
    void readAvailable();

    bool keyed;
    QString key;
    QString keySeen;
    QTcpSocket socket;
    FrameSplitter splitter;
    QStringList received;
    QMap<QString, int> handles;
};

} // namespace peersim
