#pragma once

// The ABB Accuray AC6 link plug-in: keeps a client connection to the TCP/serial converter of an
// Accuray quality control system, runs the frame receiver on it, recognises profile messages by
// type and access code and acknowledges those that ask for it. Its settings are stored
// publications "<instance>.<setting>"; nothing else is published.
//
// Threads: socket, timer, receiver and settings live in and are used from the plug-in's thread.

#include "ac6receiver.h"
#include "plugininterface.h"

#include <QElapsedTimer>

class QTcpSocket;
class QTimer;

namespace tarl {

class AC6Receiver;
class SQLPublication;

class AccurayAc6 : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int DefaultPort = 4877;
    static constexpr int ReconnectMs = 5000;

    AccurayAc6();
    ~AccurayAc6() override;

    QString RequestLocalPluginDesc() override;
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;

    // Host and port of a link address text.
    // A port number that is no TCP port keeps the default, and *refused holds it.
    static void addressOf(const QString& text, QString& host, int& port, QString* refused = nullptr);

    // For tests; plug-in thread only.
    QTcpSocket* socket() const { return tcp; }
    AC6Receiver* receiver() const { return ac6; }
    QString linkAddress() const { return address; }

public slots:
    void slot_timeout();
    void slot_connected();
    void slot_disconnected();
    void slot_message_received(QByteArray ac6message);

private:
    SQLPublication* makeSetting(const QString& suffix, const QVariant& value, const QString& description);
    // Takes the number a setting holds as the one in force, or writes the one in force back.
    void keepInForce(SQLPublication* setting, int fallback, int least, int most);
    // Takes the text ".Link.Settings" holds as the address in force, or writes that address back.
    void keepAddressInForce();

    QString address;
    // Whether address has been taken from ".Link.Settings" once (an empty text is a value too).
    bool addressTaken = false;
    // The address ".Link.Settings" starts with when nothing is stored.
    QString defaultAddress;
    // The last text ".Link.Settings" held: an address written and not yet taken at a tick is
    // the one a refused value after it keeps.
    QString addressText;
    bool haveAddressText = false;
    QString addressToKeep() const;
    // Whether a refused address has been said since the last one taken.
    bool addressRefusedSaid = false;
    QTimer* timer = nullptr;
    QTcpSocket* tcp = nullptr;
    AC6Receiver* ac6 = nullptr;
    SQLPublication* setupData = nullptr;
    SQLPublication* linkSettings = nullptr;
    SQLPublication* lengthField = nullptr;
    SQLPublication* ackMsgEtx = nullptr;
    SQLPublication* linkTimeout = nullptr;
    SQLPublication* caliperCode = nullptr;
    SQLPublication* caliperScale = nullptr;
    SQLPublication* weightCode = nullptr;
    SQLPublication* weightScale = nullptr;
    SQLPublication* moisture1Code = nullptr;
    SQLPublication* moisture2Code = nullptr;
    SQLPublication* moistureScale = nullptr;
    bool reconnect = true;
    QElapsedTimer lastUnknown;
    QElapsedTimer lastConnectLine;
    Ac6Settings settings{"tarl::AccurayAc6"};
};

} // namespace tarl
