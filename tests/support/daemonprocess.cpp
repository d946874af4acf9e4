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
    ::kill(pid_t(process.processId()), SIGTERM);
    const bool done = process.waitForFinished(10000);
    out += process.readAll();
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool runDaemon(const QString& dir, const std::function<bool(const QByteArray&)>& until, QByteArray& out,
               int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tarnProgram(), {QStringLiteral("-d"), QStringLiteral("-c"), dir});
    if (!p.waitForStarted(5000))
        return false;
    const bool seen = QTest::qWaitFor(
        [&] {
            p.waitForReadyRead(50);
            out += p.readAll();
            return until(out) || p.state() != QProcess::Running;
        },
        timeoutMs);
    ::kill(pid_t(p.processId()), SIGTERM);
    const bool stopped = p.waitForFinished(10000);
    out += p.readAll();
    if (!stopped) {
        p.kill();
        p.waitForFinished(3000);
        return false;
    }
    return seen && until(out) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace test
} // namespace tarl
