#pragma once

// The real "tarn -d" program for system tests: started on a settings folder ("-c"), its merged
// output collected as it comes, ended with SIGTERM as the service manager ends it. Every wait
// is bounded; a daemon still running when its object goes is killed.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace tarl {
namespace test {

// The program as the build made it (plug-in files: PlatformHarness::pluginFile).
QString tarnProgram();

// How long a daemon may take to end after SIGTERM: generous, as a sanitizer build checks the
// whole heap for leaks on its way out.
constexpr int StopWaitMs = 30000;

// Sends SIGTERM to the daemon; false, and nothing sent, when it no longer runs.
bool sendTerm(const QProcess& process);
// The verdict once the wait for its end is over: true when SIGTERM was sent and the daemon
// ended normally with exit code 0. Otherwise its whole output goes to the test log, so that a
// failure shows what the daemon said last (a sanitizer's report comes at the very end).
bool stoppedCleanly(const QProcess& process, const QByteArray& output, bool termSent);

class DaemonProcess {
public:
    // Generous: the machine is shared, and the daemon's plug-ins poll their devices meanwhile.
    static constexpr int DefaultWaitMs = 30000;

    explicit DaemonProcess(const QString& dir);
    ~DaemonProcess();
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    // Starts it with these variables added to the test's own environment; true once it runs.
    bool start(const QProcessEnvironment& extra = QProcessEnvironment());
    // Waits until the output from `from` on holds the text; the position after the text, or -1
    // when the time is up or the daemon ended before.
    int waitFor(const QString& text, int from = 0, int timeoutMs = DefaultWaitMs);
    // Collects the output for the time given; false when the daemon ended meanwhile.
    bool runFor(int ms);
    int size() const { return out.size(); }
    QByteArray output() const { return out; }
    // The running program's process id, 0 when it does not run.
    qint64 processId() const { return process.processId(); }
    // Ends it with SIGTERM; true when it ended in time, normally and with exit code 0.
    bool stop();

private:
    QString dir;
    QProcess process;
    QByteArray out;
};

// Runs the daemon on dir until `until` holds for its output (or the time is up), then ends it
// with SIGTERM; true when both happened and it exited cleanly. out collects the output.
bool runDaemon(const QString& dir, const std::function<bool(const QByteArray&)>& until, QByteArray& out,
               int timeoutMs = 20000);

} // namespace test
} // namespace tarl
