#pragma once

// The Net2 link plug-in: follows the data items of a capture table on a Net2 server as
// publications "<instance>.N2Sock.<ID>.<Path>" and writes requested changes back.
//
// Threads: everything (timer, socket, settings and data publications, the exchange) lives in
// and is used from the plug-in's own thread; there are no locks of its own.

#include "net2exchange.h"
#include "net2framereader.h"

#include "plugininterface.h"

#include "algo/finitevalue.h"

#include <QPointer>

class QTcpSocket;
class QTimer;

namespace tarl {

class SQLPublication;

class N2Socket : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    // Seconds between polls when no poll time is stored.
    static constexpr int DefaultPollTime = 5;
    // Which requested changes a setting takes.
    enum class Taken { AsGiven, WholeNumbers, FiniteValues, Text, Never };

    N2Socket();
    ~N2Socket() override;

    QString RequestLocalPluginDesc() override;
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;

    void buildAllDataConnections();
    void clearAllDataConnections();
    // Decodes one server body by link state (no socket needed).
    void codex(const QByteArray& body);

    // For tests and diagnostics; plug-in thread only.
    QTcpSocket* socket() const { return tcp; }
    const Net2Exchange& exchange() const { return link; }
    const Net2FrameReader& frameReader() const { return reader; }
    bool isConnected() const { return connected; }

public slots:
    void slot_timeout();
    void slot_connectionParameters(const TarnVArray& values, int index, const QVariant& userData);
    void slot_DataUpdate(const TarnVArray& values, int index, const QVariant& userData);
    void slot_dataParameters(const TarnVArray& values, int index, const QVariant& userData);
    void slot_bytesReady();
    void slot_connected();
    void slot_disconnected();

private:
    SQLPublication* makeSetting(const QString& suffix, const UserDataProperty& property, TarnVArray values,
                                bool tracked, Taken taken = Taken::AsGiven);
    // The poll time in seconds: the stored one when it is a finite number, else the one in force.
    int pollSeconds();
    int servicePort();
    void sendBody(const QByteArray& body);
    void deliver(DataConnection& item, const TarnVArray& values);
    // Whether a requested change of an item's data is written; converts the values to its type.
    bool acceptWrite(DataConnection& item, TarnVArray& values, int index);
    void closeLink();
    void resetAfterAnswer();
    void setUserTimeout();

    QString prefix;
    QString host;
    QTcpSocket* tcp = nullptr;
    Net2Exchange link;
    Net2FrameReader reader;
    SQLPublication* captureInfo = nullptr;
    SQLPublication* hostIp = nullptr;
    SQLPublication* hostServicePort = nullptr;
    SQLPublication* pollTime = nullptr;
    SQLPublication* connectedPub = nullptr;
    bool connected = false;
    int pollCounter = 0;
    // The stored port last refused, so that a refusal is said once and not at every attempt.
    int pollInForce = DefaultPollTime;
    NonFiniteRefusals refusals;
    bool portRefused = false;
    QString refusedPort;
    QTimer* timer = nullptr;
    QList<DataConnection*> items;
};

} // namespace tarl
