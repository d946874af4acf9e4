#pragma once

// A simulated Wyland actuator master with its slaves (8 zones each) behind a TCP serial-device
// server, written from the protocol description. One client on loopback.
//
// Commands are lines ended by CR, replies lines ended by CR LF:
//   "S"                 start the motors: "Mot-EIN"; when every zone has reached its target
//                       "Mot-AUS", or "? F01: Motorueberw." with "*", slave and place digit of
//                       every zone that ran into its end stop
//   "H"                 stop the motors: "Halt"
//   "CLEAR"             clear the alarms: "O.K."
//   "I"                 "Istpos :" and the raw positions (+32768, four hexadecimal digits,
//                       separated by ":"), then "Checksumme Ist :" and their sum (8 digits)
//   "I<entries>"        preset positions: "Checksumme Ist :" and the sum of the entries' values
//   "P<entries>"        new targets: "Checksumme Soll:" and the sum of the entries' values
//   "MD<c> <s> <e>"     memory dump of address character c ("M" the master, "0".."F" a slave)
//                       from s to e: "<s> <c> <bytes>", for FF02 the number of slaves, F000 the
//                       inverted DIP switches, C080..C08k the bus time-outs of slaves 0..k,
//                       C0F1 the raw temperature of a slave
//   anything else       "? F03:"
// An entry is slave digit, place digit and the raw value + 32768 as four hexadecimal digits.
//
// The motors move every zone at a fixed rate (raw steps per second) towards its target,
// within the end stops. Replies can be paced as on a 9600 baud line (11 bits a character).
// A fault script, one entry per command received, changes the answer to that command.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <atomic>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace wylandsim {

struct WylandFault {
    enum Kind {
        None,        // the normal answer
        F01,         // the run of this "S" ends with motor monitoring of the zones in text ("*12*13")
        F02,         // "? F02: Speicherverlust - Istpositionen" instead of the answer
        F03,         // "? F03:" instead of the answer
        F04,         // "? F04: Slave defekt" and text ("*1*2*3") instead of the answer
        W01,         // "? W01: Vorsicht, Batterie geht zur Neige" instead of the answer
        BadChecksum, // the check sum of the answer is one too high
        Unknown,     // an unknown line before the answer
        BareCrLf,    // a bare CR LF before the answer
        NoLf,        // the answer's lines end in CR alone
        NoReply,     // no answer
        Cut          // the first half of the answer, then the connection ends (the device goes away)
    };
    Kind kind = None;
    QString text;
};

class WylandMaster : public QObject {
    Q_OBJECT
public:
    explicit WylandMaster(int zones = 20, QObject* parent = nullptr);
    ~WylandMaster() override;

    bool start(quint16 port = 0);
    void stop();
    quint16 port() const { return listenPort; }
    int connectionCount() const { return accepted; }

    // Parses a script "F01:*12*13,none,noreply,badsum,unknown,crlf,nolf,cut,F02,F03,F04:*1*2*3,W01".
    static bool parseScript(const QString& text, QList<WylandFault>& out);

    void setPaced(bool on) { paced = on; }
    // Motor speed in raw steps per second.
    void setRate(double stepsPerSecond) { rate = stepsPerSecond; }
    int zoneCount() const { return raw.size(); }
    int slaveCount() const { return (raw.size() + 7) / 8; }
    // The interpolated raw position of a zone now.
    int positionOf(int zone) const;
    bool running() const { return runTimer != nullptr && motorsOn; }

    QVector<int> raw;    // raw positions at the last stop or preset
    QVector<int> target; // raw targets
    int endStopLow = -80;
    int endStopHigh = 4080;
    int masterSwitches = 0;
    QVector<int> slaveSwitches;
    QVector<int> busTimeouts;
    QVector<int> temperatures; // raw temperature byte per slave
    QList<WylandFault> script;

    // Every command line received (without CR) and every reply line sent (without CR LF).
    QStringList commandLog;
    QStringList replyLog;
    // Bytes that crossed the line either way, and the time the motors ran (ms).
    std::atomic<qint64> bytesExchanged{0};
    std::atomic<qint64> motorMicros{0};

signals:
    void commandReceived(const QString& line);
    void clientConnected();

private:
    void onNewConnection();
    void onReadyRead();
    void handle(const QString& line);
    void startMotors(const QString& f01);
    void finishRun();
    void freezePositions();
    QStringList dump(const QString& line);
    bool applyEntries(const QString& body, bool preset, quint32& sum);
    void send(const QStringList& lines, const WylandFault& fault);
    void write(const QByteArray& bytes);

    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> client;
    quint16 listenPort = 0;
    int accepted = 0;
    QByteArray pending;
    bool paced = false;
    double rate = 400.0;
    bool motorsOn = false;
    QTimer* runTimer = nullptr;
    QElapsedTimer runClock;
    QVector<int> runFrom;
    QString runFaults;
    QElapsedTimer clock;
    double lineFreeAt = 0.0;
};

} // namespace wylandsim
