#pragma once

// A simulated RS485 line of DE dilution actuators on a serial port, for the serial DE link:
// the simulator holds the master side of a pseudo-terminal, and the link opens its slave path
// (slavePath()) as its serial device. Written from the serial dialect of the protocol:
//
//   request  "[D" nn ":" COMMAND { ":" argument } "]"   nn the zone from 1, two digits or more
//   answers  STATUS     "[Dnn:POSITION:v]" (or "[Dnn:POSITION:v:t]" with the target as well)
//            GETLIMITS  "[Dnn:+lo:+hi]"
//            VERSION    "[Dnn:text]"
//            SET POINT, VOLT, EDGE   "[Dnn:ACK]"
//
// Bytes before "[" are noise; a request is answered once its "]" has arrived; an actuator
// that is not on the line answers nothing. The fault script of the TCP line simulator
// (desim::Action) applies, one action per request (here Noise with a delayMs puts the noise on
// the line at once and the answer that much later); answers can be paced at a baud rate.

#include "delinesimulator.h"

#include <QByteArray>
#include <atomic>
#include <thread>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QQueue>

class QSocketNotifier;
class QTimer;

namespace desim {

class DeSerialSimulator : public QObject {
    Q_OBJECT
public:
    explicit DeSerialSimulator(QObject* parent = nullptr);
    ~DeSerialSimulator() override;

    // Opens the pseudo-terminal; false when the system has none to give.
    bool open();
    QString slavePath() const { return slave; }
    // The line goes away (a USB adapter pulled out): the master side is closed, and the slave
    // that the far end holds open hangs up; its path names no line from then on.
    void hangUp();

    // Actuators by zone number (from 1).
    void addActuators(int first, int last, int position = 100);
    Actuator* actuator(int zone);
    // STATUS answers carry the target as a second field.
    void setTwoFieldStatus(bool on) { twoFields = on; }
    void script(const QList<Action>& actions);
    // Paces every answer as the line would at this baud rate (11 bits a character).
    void setBaudRate(int baud) { baudRate = baud; }

    // The line settings the far end has set on the port.
    int lineBaudRate() const;
    int lineStopBits() const;
    int lineDataBits() const;
    char lineParity() const; // 'n', 'e' or 'o'

    QList<LoggedRequest> requests() const { return log; }
    QStringList requestTexts() const;
    void clearLog() { log.clear(); }
    qint64 bytesIn() const { return received; }
    qint64 bytesOut() const { return sent; }

    QByteArray answerFor(const QString& request);

signals:
    void requestReceived(const QString& text);

private:
    void onReadable();
    void respond(const QString& request);
    void writeLater(const QByteArray& bytes, qint64 delayMs);
    void writeNow(const QByteArray& bytes);

    int master = -1;
    int heldSlave = -1;
    QString slave;
    QSocketNotifier* notifier = nullptr;
    QElapsedTimer clock;
    QMap<int, Actuator> actuators;
    QQueue<Action> actions;
    // Babbling runs in a thread of its own, so that the line keeps sending however busy the
    // simulator's thread is.
    void stopBabble();
    std::thread babbler;
    std::atomic<bool> babbling{false};
    QByteArray buffer;
    QList<LoggedRequest> log;
    bool twoFields = false;
    int baudRate = 0;
    qint64 received = 0;
    qint64 sent = 0;
};

} // namespace desim
