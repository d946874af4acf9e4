// CPU time of the daemon, as a share of one core, over 5 s while the Beckhoff I/O plug-in polls
// the simulated unit every 2 ms (input image unchanged, as with the head standing still), beside
// the same daemon with an idle sensor plug-in (no inputs) in its place, measured alternately in one run.
// CPU time is the daemon's user and system time from /proc (clock ticks); the ratio is
// polling / idle.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kMeasureMs = 5000;
// Load and the first polls settle before the measurement starts.
constexpr int kSettleMs = 500;
// The machine is shared: several rounds smooth out what other work costs the daemon.
constexpr int kRounds = 5;

// User plus system time of a process in seconds, or a negative value.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1.0;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1.0;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The share of one core the daemon used over the measurement, or a negative value.
double runDaemon(bool polling)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    {
        QSettings s(d + QStringLiteral("/PlugPath"), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        const QString file = polling ? QStringLiteral("tarnbeckhoff") : QStringLiteral("tarnsensormain");
        s.setValue(QStringLiteral("plugin"), QStringLiteral(TARN_PLUGIN_DIR "/") + file +
                                                 QStringLiteral(".so<scan><") + d +
                                                 QStringLiteral("/scan.db>"));
        s.endArray();
    }
    {
        QFile sim(d + QStringLiteral("/tcatio.ini"));
        if (!sim.open(QIODevice::WriteOnly))
            return -1.0;
        sim.write("[tcatio]\ninput = 0040ffbf0000000008001234\n");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARN_TCATIO_SIM"), d + QStringLiteral("/tcatio.ini"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TARN_BUILD_DIR "/tarn"), {QStringLiteral("-d"), QStringLiteral("-c"), d});
    if (!p.waitForStarted(5000))
        return -1.0;
    QThread::msleep(kSettleMs);
    const double before = cpuSeconds(p.processId());
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(kMeasureMs);
    const double after = cpuSeconds(p.processId());
    const double wall = clock.nsecsElapsed() / 1e9;
    ::kill(pid_t(p.processId()), SIGTERM);
    p.waitForFinished(10000);
    if (before < 0 || after < 0)
        return -1.0;
    return (after - before) / wall;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double polling = 0.0;
    double idle = 0.0;
    for (int round = 0; round < kRounds; ++round) {
        const double b = runDaemon(true);
        const double i = runDaemon(false);
        if (b < 0 || i < 0) {
            std::fprintf(stderr, "bench_beckhoffpoll: the daemon could not be measured\n");
            return 1;
        }
        std::printf("round %d: polling %.2f %% of a core, idle %.2f %%\n", round + 1, 100 * b, 100 * i);
        polling += b;
        idle += i;
    }
    polling /= kRounds;
    idle /= kRounds;
    std::printf("mean over %d rounds of %d s: polling %.2f %% of a core, idle %.2f %%", kRounds,
                kMeasureMs / 1000, 100 * polling, 100 * idle);
    // The idle daemon often uses less than one clock tick in the whole measurement.
    if (idle > 0)
        std::printf(", ratio %.1f\n", polling / idle);
    else
        std::printf(", ratio: idle below one clock tick\n");
    return 0;
}
