/*
 * Runs a simulator as a child process and talks to it in lines of text: commands go to its
 * standard input, and its output comes back through drain() into take(), which appends each
 * complete line to log and each usable REQ line to seen as well. The waiting methods poll: they
 * drain, look for their line, and give the process another short wait until the time is up. Since
 * log only grows, start(), command() and registers() note its size first and search from there, so
 * an old answer cannot pass for a new one. Commands get answers only after one of the start
 * methods has succeeded.
 */
#include "steamboxsim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr int StartTimeoutMs = 30000;
constexpr int CommandTimeoutMs = 30000;

} // namespace

SteamBoxSim::SteamBoxSim(QObject* parent) : QObject(parent)
{
    // Standard error stays apart, so nothing the program writes there gets mixed into the lines
    // that take() parses.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardOutput);
}

SteamBoxSim::~SteamBoxSim()
{
    stop();
}

QString SteamBoxSim::program()
{
    return QStringLiteral(TARN_STEAMBOX_SIM);
}

bool SteamBoxSim::startTcp(int slaves, int group, int zones, int port)
{
    QStringList args{QStringLiteral("--tcp"), port > 0 ? QString::number(port) : QStringLiteral("any")};
    args << QStringLiteral("--slaves") << QString::number(slaves) << QStringLiteral("--group")
         << QString::number(group);
    // The default of -1, like 0, leaves the option out, so the program decides the zones itself.
    if (zones > 0)
        args << QStringLiteral("--zones") << QString::number(zones);
    return start(args, QStringLiteral("PORT "));
}

bool SteamBoxSim::startPty(int slaves, int group, int zones)
{
    QStringList args{QStringLiteral("--pty")};
    args << QStringLiteral("--slaves") << QString::number(slaves) << QStringLiteral("--group")
         << QString::number(group);
    if (zones > 0)
        args << QStringLiteral("--zones") << QString::number(zones);
    return start(args, QStringLiteral("PTY "));
}

bool SteamBoxSim::startDevice(const QString& device, int slaves, int group, int zones)
{
    QStringList args{QStringLiteral("--device"), device};
    args << QStringLiteral("--slaves") << QString::number(slaves) << QStringLiteral("--group")
         << QString::number(group);
    if (zones > 0)
        args << QStringLiteral("--zones") << QString::number(zones);
    return start(args, QStringLiteral("READY"));
}

// Succeeds at the first new line that begins with readyPrefix. "PORT 5020" sets tcpPort to 5020
// and a PTY line sets pty, while READY has nothing to store. The timeout applies twice, once to
// the launch and once to the ready line.
bool SteamBoxSim::start(const QStringList& arguments, const QString& readyPrefix)
{
    QStringList args = arguments;
    if (quietLog)
        args << QStringLiteral("--quiet");
    // A simulator started again reads only what the new program says.
    const int from = log.size();
    process.start(program(), args);
    if (!process.waitForStarted(StartTimeoutMs))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < StartTimeoutMs) {
        drain();
        for (const QString& line : log.mid(from)) {
            if (!line.startsWith(readyPrefix))
                continue;
            const QString rest = line.mid(readyPrefix.size()).trimmed();
            if (readyPrefix == QLatin1String("PORT "))
                tcpPort = rest.toInt();
            else if (readyPrefix == QLatin1String("PTY "))
                pty = rest;
            return true;
        }
        // Checked after the search, so a ready line already read counts even if the program has
        // ended since.
        if (process.state() == QProcess::NotRunning)
            return false;
        // Besides waiting, this lets QProcess fetch output without a running event loop; drain()
        // would otherwise find nothing new.
        process.waitForReadyRead(100);
    }
    return false;
}

void SteamBoxSim::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The program gets end of input and a polite request first, and is killed only after three
    // seconds.
    process.closeWriteChannel();
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QString SteamBoxSim::linkText() const
{
    return QStringLiteral("127.0.0.1:%1").arg(tcpPort);
}

void SteamBoxSim::drain()
{
    take(process.readAllStandardOutput());
}

void SteamBoxSim::take(const QByteArray& bytes)
{
    // A chunk may end in mid-line. The tail stays in partial until its newline arrives, so "REQ 1
    // 3 " followed by "10 2\n" still gives one line.
    partial += bytes;
    int eol;
    while ((eol = partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromLatin1(partial.left(eol)).trimmed();
        partial.remove(0, eol + 1);
        log.append(line);
        if (!line.startsWith(QLatin1String("REQ ")))
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "REQ 1 16 100 2 7 8" becomes slave 1, function 16, address 100, count 2 and values 7 and
        // 8. A line with fewer than four numbers stays in log but adds no Request.
        if (f.size() < 5)
            continue;
        Request r;
        r.slave = f.at(1).toInt();
        r.function = f.at(2).toInt();
        r.address = f.at(3).toInt();
        r.count = f.at(4).toInt();
        for (int k = 5; k < f.size(); ++k)
            r.values.append(f.at(k).toInt());
        seen.append(r);
    }
}

// The answer has to repeat the whole command, as "OK sync" does for "sync". Logged lines are
// trimmed, so line must not end in blanks. A refusal, an ended process and a timeout all give
// false.
bool SteamBoxSim::command(const QString& line)
{
    const int from = log.size();
    process.write((line + QLatin1Char('\n')).toLatin1());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < CommandTimeoutMs) {
        drain();
        for (int k = from; k < log.size(); ++k) {
            if (log.at(k) == QLatin1String("OK ") + line)
                return true;
            if (log.at(k) == QLatin1String("ERR ") + line)
                return false;
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(50);
    }
    return false;
}

bool SteamBoxSim::setRegisters(int slave, int address, const QVector<int>& values)
{
    QString line = QStringLiteral("set %1 %2").arg(slave).arg(address);
    for (int v : values)
        line += QLatin1Char(' ') + QString::number(v);
    return command(line);
}

QVector<int> SteamBoxSim::registers(int slave, int address, int count)
{
    // Taken before the command is sent, because the REGS line is read while command() is still
    // waiting for its OK.
    const int from = log.size();
    QVector<int> out;
    if (!command(QStringLiteral("get %1 %2 %3").arg(slave).arg(address).arg(count)))
        return out;
    const QString head = QStringLiteral("REGS %1 %2").arg(slave).arg(address);
    for (int k = from; k < log.size(); ++k) {
        if (!log.at(k).startsWith(head))
            continue;
        const QStringList f = log.at(k).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 3; i < f.size(); ++i)
            out.append(f.at(i).toInt());
        break;
    }
    return out;
}

QVector<SteamBoxSim::Request> SteamBoxSim::requests()
{
    // Everything the simulator logged before answering this has been read.
    command(QStringLiteral("sync"));
    return seen;
}

void SteamBoxSim::clearRequests()
{
    // Reads in what the simulator has already logged, so that it is cleared too and does not turn
    // up in seen later.
    command(QStringLiteral("sync"));
    seen.clear();
}

bool SteamBoxSim::waitForRequests(int n, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        drain();
        if (seen.size() >= n)
            return true;
        // Other threads of the test (the plug-in's) go on meanwhile; this thread's events too.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForReadyRead(20);
    }
    // Picks up what arrived during the last wait, after which the loop may have ended without
    // looking.
    drain();
    return seen.size() >= n;
}

QStringList SteamBoxSim::lines()
{
    command(QStringLiteral("sync"));
    return log;
}

bool SteamBoxSim::waitForLine(const QString& line, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        drain();
        // Compares whole lines and searches from the start of log, so a line logged before the
        // call succeeds at once.
        if (log.contains(line))
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForReadyRead(20);
    }
    return false;
}
