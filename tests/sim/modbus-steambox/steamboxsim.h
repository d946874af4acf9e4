#pragma once

// The steam-box simulator for tests: starts the simulator program (a process of its own, since
// it links libmodbus), tells where it listens, switches its faults and reads back the requests it
// logged.

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVector>

class SteamBoxSim : public QObject {
    Q_OBJECT
public:
    struct Request {
        int slave = 0;
        int function = 0;
        int address = 0;
        int count = 0;
        QVector<int> values; // the registers of a write
    };

    explicit SteamBoxSim(QObject* parent = nullptr);
    ~SteamBoxSim() override;

    // The simulator program as built.
    static QString program();

    // Starts on a loopback TCP port of its own choosing (or on port, as a server started again
    // where it listened before), on a new pseudo-terminal, or on an existing serial device; false
    // when it did not come up within a few seconds.
    bool startTcp(int slaves, int group = 8, int zones = -1, int port = -1);
    bool startPty(int slaves, int group = 8, int zones = -1);
    bool startDevice(const QString& device, int slaves, int group = 8, int zones = -1);
    void stop();
    // Started from now on without the request log (for long runs that nobody reads).
    void setQuiet(bool quiet) { quietLog = quiet; }

    int port() const { return tcpPort; }
    QString ptyPath() const { return pty; }
    // "127.0.0.1:<port>", the link text of an RTU-over-TCP link to it.
    QString linkText() const;

    // Sends a command and waits for its answer; true when it was "OK".
    bool command(const QString& line);
    bool setRegisters(int slave, int address, const QVector<int>& values);
    QVector<int> registers(int slave, int address, int count);

    // Every request logged so far; also those the simulator logged just before the call.
    QVector<Request> requests();
    void clearRequests();
    // Waits until at least n requests have been logged in all.
    bool waitForRequests(int n, int timeoutMs = 30000);
    // Every log line so far.
    QStringList lines();
    bool waitForLine(const QString& line, int timeoutMs = 30000);

private:
    bool start(const QStringList& args, const QString& readyPrefix);
    void drain();
    void take(const QByteArray& bytes);

    QProcess process;
    QByteArray partial;
    QStringList log;
    QVector<Request> seen;
    int tcpPort = -1;
    bool quietLog = false;
    QString pty;
};
