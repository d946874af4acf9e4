#pragma once

// A raw daemon of the link for testing clients: offers a table of names, answers attaches with the
// values it holds, forwards updates and drops names on command, and writes down every message a
// client sends as a line (peersim::describe).

#include "peersimwire.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace peersim {

class PeerSimDaemon : public QObject {
    Q_OBJECT
public:
    explicit PeerSimDaemon(bool keyed = false, const QString& key = QString(), QObject* parent = nullptr);
    ~PeerSimDaemon() override;

    bool listen(quint16 port = 0);
    quint16 port() const { return server.serverPort(); }
    // Drops every connection and stops listening, as a daemon that goes away.
    void stop();

    // Offers a name (NewName to every connection now and on every later connect).
    void offer(const QString& name, int handle, const tarl::UserDataProperty& description,
               const tarl::TarnVArray& values);
    void forward(int handle, int index, const tarl::TarnVArray& values, const QVariant& updater);
    void down(int handle);
    // A message in sent form to every connection, framed (and wrapped when keyed).
    void sendAll(const QByteArray& sentForm);
    void sendRawAll(const QByteArray& bytes);
    // The key text of later messages (a keyed daemon).
    void setKey(const QString& text) { key = text; }
    // While held, attaches are written down but not answered; released, the held ones are answered
    // in the order they came (a daemon slow to answer).
    void holdAttachAnswers(bool hold);

    int connectionCount() const { return sockets.size(); }
    QStringList lines() const { return received; }
    int countLines(const QString& start) const;
    bool waitForLine(const QString& start, int timeoutMs = 30000);

private:
    struct Offer {
        QString name;
        tarl::UserDataProperty description;
        tarl::TarnVArray values;
    };
    void accept();
    void readFrom(QTcpSocket* socket);
    void send(QTcpSocket* socket, const QByteArray& sentForm);
    void answerAttach(QTcpSocket* socket, int handle);

    bool keyed;
    QString key;
    QTcpServer server;
    QList<QTcpSocket*> sockets;
    QMap<QTcpSocket*, FrameSplitter> splitters;
    QMap<int, Offer> offers;
    QStringList received;
    bool holding = false;
    QList<QPair<QTcpSocket*, int>> heldAttaches;
};

} // namespace peersim
