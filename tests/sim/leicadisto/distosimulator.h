#pragma once

// A Leica Disto laser distance meter of our own on a pseudo-terminal, for the tests and for
// running by hand. Written from the command set only:
//
//   commands: a letter and a line feed ("c", "a", "b", "p", "o", "G", "H", "k", "t") or the info
//             words "N00N" to "N03N"
//   answers:  one line ended by CR LF: "?" (done), "@Ennn" (error) or a data word
//             "WW..00+dddddddd" (word index, sign, eight digits)
//   tracking: after "H" or "k" distance words stream until "c"
//
// The meter sits on the master side of its own pty (the link opens the slave) or on one end of a
// pair made by socat. Fault switches: silence, closing its side on the next command, an answer
// line without end, an error answer for a chosen command.

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QSocketNotifier;

class DistoSimulator : public QObject {
    Q_OBJECT
public:
    enum Fault {
        NoFault,
        Silent,         // reads commands, never answers
        CloseOnCommand, // closes its side of the line when the next command arrives
        LongLine,       // answers with 300 bytes and no line end
        StopLost        // the next stop command is lost on the line: tracking goes on
    };

    explicit DistoSimulator(QObject* parent = nullptr);
    ~DistoSimulator() override;

    // A new pseudo-terminal; the link opens devicePath().
    bool openPty();
    // One end of a line made elsewhere (a socat pair).
    bool openDevice(const QString& path);
    QString devicePath() const { return path; }
    bool isOpen() const { return fd >= 0; }
    void close();

    void setFault(Fault f) { fault = f; }
    // Answers the command (its text without the line feed, "G") with "@E<code>".
    void setError(const QString& command, int code) { errors.insert(command, code); }
    void clearErrors() { errors.clear(); }
    // Answers the command with these bytes as they stand: an answer damaged on the line.
    void setAnswer(const QString& command, const QByteArray& bytes) { answers.insert(command, bytes); }
    // Bytes the meter sends without being asked (left over for the next exchange).
    void sendUnsolicited(const QByteArray& bytes);
    void setTrackingIntervalMs(int ms) { tracker.setInterval(ms); }

    int serial = 1234567;
    // Software version 2.1.5, hardware version 1.3, as the meter encodes them.
    int software[3] = {2, 1, 5};
    int hardware[2] = {1, 3};
    QDate produced = QDate(2011, 3, 15);
    double temperature = 23.5;
    double distance = 1.2345;
    double rawSignal = 0.5;

    // Every command received, without its line feed.
    QStringList commands;
    bool isTracking() const { return tracker.isActive(); }

    static QByteArray word(int index, qint64 number);

signals:
    void commandReceived(const QString& command);

private:
    void onReadable();
    void handle(const QString& command);
    void send(const QByteArray& bytes);
    void setRaw(int descriptor);

    int fd = -1;
    int keepSlave = -1;
    QString path;
    QSocketNotifier* notifier = nullptr;
    QByteArray input;
    Fault fault = NoFault;
    QMap<QString, int> errors;
    QMap<QString, QByteArray> answers;
    QTimer tracker;
};
