/*
 * Runs the daemon as a child process and judges how it ends. Both ways in, the class and the
 * one-shot function, gather output in a byte array, send SIGTERM, wait, read what is left and only
 * then ask for the verdict. That order matters, because the verdict needs the final process state
 * and logs the output it is given.
 */
#include "daemonprocess.h"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>

namespace tarl {
namespace test {

QString tarnProgram()
{
    return qEnvironmentVariable("TARN_BUILD_DIR") + QStringLiteral("/tarn");
}

bool sendTerm(const QProcess& process)
{
    // A process that has ended has no id any more: kill(0) would end the whole process group.
    const qint64 pid = process.processId();
    if (process.state() == QProcess::NotRunning || pid <= 0)
        return false;
    return ::kill(pid_t(pid), SIGTERM) == 0;
}

bool stoppedCleanly(const QProcess& process, const QByteArray& output, bool termSent)
{
    // Without termSent even an exit with code 0 counts as a failure: the daemon is meant to run
    // until told to stop.
    const bool clean = termSent && process.state() == QProcess::NotRunning &&
                       process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!clean) {
        QString how;
        if (!termSent)
            how = QStringLiteral("had ended before it was told to stop");
        else if (process.state() != QProcess::NotRunning)
            how = QStringLiteral("did not end within %1 ms of SIGTERM").arg(StopWaitMs);
        else if (process.exitStatus() != QProcess::NormalExit)
            how = QStringLiteral("crashed after SIGTERM");
        else
            how = QStringLiteral("ended with exit code %1 after SIGTERM").arg(process.exitCode());
        qWarning().noquote() << "the daemon" << how << "; its whole output:\n" << QString::fromLocal8Bit(output);
    }
    return clean;
}

DaemonProcess::DaemonProcess(const QString& dir) : dir(dir) {}

DaemonProcess::~DaemonProcess()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

bool DaemonProcess::start(const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A variable in extra replaces one of the same name from the test's environment.
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tarnProgram(), {QStringLiteral("-d"), QStringLiteral("-c"), dir});
    return process.waitForStarted(5000);
}

int DaemonProcess::waitFor(const QString& text, int from, int timeoutMs)
{
    const QByteArray wanted = text.toUtf8();
    QElapsedTimer t;
    t.start();
    for (;;) {
        // Searching comes before the checks for time and state, so output read in the last round
        // still counts. Positions are bytes: a 5-byte text found at 40 returns 45, ready to be the
        // next from.
        const int at = out.indexOf(wanted, from);
        if (at >= 0)
            return at + wanted.size();
        if (t.elapsed() > timeoutMs || process.state() != QProcess::Running)
            return -1;
        process.waitForReadyRead(100);
        out += process.readAll();
    }
}

bool DaemonProcess::runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        process.waitForReadyRead(100);
        out += process.readAll();
        if (process.state() != QProcess::Running)
            return false;
    }
    return true;
}

bool DaemonProcess::stop()
{
    const bool sent = sendTerm(process);
    if (sent)
        process.waitForFinished(StopWaitMs);
    out += process.readAll();
    return stoppedCleanly(process, out, sent);
}

bool runDaemon(const QString& dir, const std::function<bool(const QByteArray&)>& until, QByteArray& out,
               int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tarnProgram(), {QStringLiteral("-d"), QStringLiteral("-c"), dir});
    if (!p.waitForStarted(5000))
        return false;
    // qWaitFor handles events between rounds, so objects living in the test's thread keep working.
    // It also returns true when the daemon has ended early.
    const bool seen = QTest::qWaitFor(
        [&] {
            p.waitForReadyRead(50);
            out += p.readAll();
            return until(out) || p.state() != QProcess::Running;
        },
        timeoutMs);
    const bool sent = sendTerm(p);
    if (sent)
        p.waitForFinished(StopWaitMs);
    out += p.readAll();
    // Judged before the kill below, which would otherwise make a daemon that hangs look like one
    // that crashed.
    const bool clean = stoppedCleanly(p, out, sent);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(3000);
    }
    // until is asked again because seen may only mean an early end; it must still hold with the
    // shutdown output added.
    return seen && until(out) && clean;
}

} // namespace test
} // namespace tarl
