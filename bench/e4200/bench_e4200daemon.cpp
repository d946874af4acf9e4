// The analog driver in the real daemon (tarn -d) over 10 simulated racks at its largest zone
// count with 2 planes (320 zones: 320 outputs, 640 inputs; each rack 8 AO4 and 8 AI8 modules),
// polled every 100 ms. Measured: CPU time of the daemon process (user + system, from
// /proc/<pid>/stat) against wall time, in phases of 10 s. The baseline is the same daemon with
// the poll timer stopped (poll cycle time 0), so the difference is what the poll cycles cost.
// The phases alternate in one run: polling, stopped, polling, stopped. A test plug-in plays the
// operator: it sets the rack and zone counts in a first run and switches the poll cycle.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <unistd.h>
#include <csignal>

namespace {

constexpr int kRacks = 10;
constexpr int kZones = 320;
constexpr int kPollMs = 100;
constexpr int kPhaseMs = 10000;
constexpr int kRounds = 3;

QString plugin(const char* name)
{
    return QStringLiteral(TARN_PLUGIN_DIR "/tarn") + QLatin1String(name) + QStringLiteral(".so");
}

QString rackAddress(int rack)
{
    return rack == 0 ? QStringLiteral("192.168.127.254") : QStringLiteral("192.168.127.%1").arg(100 + rack);
}

class Daemon {
public:
    Daemon(const QString& dir, const QString& sim) : dir(dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARN_MXIO_SIM"), sim);
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("tarn.moxa.debug=false\ntarn.core.debug=false"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Daemon()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGTERM);
            if (!process.waitForFinished(10000))
                process.kill();
        }
    }
    bool start()
    {
        process.start(QStringLiteral(TARN_BUILD_DIR "/tarn"),
                      {QStringLiteral("-d"), QStringLiteral("-c"), dir});
        return process.waitForStarted(5000);
    }
    bool waitFor(const QByteArray& text, int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs && process.state() == QProcess::Running) {
            if (out.contains(text))
                return true;
            pump(100);
        }
        return out.contains(text);
    }
    // Keeps the pipe drained; the output is not looked at beyond the markers.
    void pump(int ms)
    {
        process.waitForReadyRead(ms);
        const QByteArray more = process.readAll();
        polls += more.count("Polling all MOXA I/O succeeded");
        out += more;
        if (out.size() > (1 << 20))
            out = out.right(1 << 16);
    }
    int polls = 0;
    // CPU seconds of the daemon so far.
    double cpuSeconds() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1.0;
        const QByteArray stat = f.readAll();
        // Fields after the command name (which may hold blanks): state is field 3, utime 14, stime 15.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        const double ticks = double(sysconf(_SC_CLK_TCK));
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
    }
    bool stop()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(10000);
    }

private:
    QString dir;
    QProcess process;
    QByteArray out;
};

void request(const QString& file, const QStringList& lines)
{
    QFile f(file + QStringLiteral(".new"));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    f.close();
    for (int i = 0; i < 100 && QFile::exists(file); ++i)
        QThread::msleep(50);
    QFile::rename(file + QStringLiteral(".new"), file);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString sim = dir.filePath(QStringLiteral("racks.ini"));
    const QString requests = dir.filePath(QStringLiteral("requests.txt"));
    {
        QFile f(sim);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("[library]\nversion = 0x2500\n");
        for (int r = 0; r < kRacks; ++r)
            f.write(
                QStringLiteral("[rack %1]\naddress = %2\nslots = 0x4402,0x4402,0x4402,0x4402,0x4402,0x4402,"
                               "0x4402,0x4402,0x3802,0x3802,0x3802,0x3802,0x3802,0x3802,0x3802,0x3802\n")
                    .arg(r + 1)
                    .arg(rackAddress(r))
                    .toUtf8());
    }
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"), plugin("e4200requester") + QStringLiteral("<req>"));
        s.setArrayIndex(1);
        s.setValue(QStringLiteral("plugin"), plugin("e4200aoai") + QStringLiteral("<aoai1><") +
                                                 dir.filePath(QStringLiteral("aoai1.db")) + QLatin1Char('>'));
        s.endArray();
        QSettings t(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat);
        t.setValue(QStringLiteral("e4200requester/req/file"), requests);
    }

    // First run: the operator sets 10 racks, the largest zone count and the poll cycle.
    {
        Daemon daemon(dir.path(), sim);
        if (!daemon.start() || !daemon.waitFor("E4200AOAI::Load Checking all MOXA")) {
            std::fprintf(stderr, "daemon did not start\n");
            return 1;
        }
        request(requests, {QStringLiteral("set aoai1.System.NbrRacks 0 i:%1").arg(kRacks),
                           QStringLiteral("set aoai1.System.NbrZones 0 i:%1").arg(kZones),
                           QStringLiteral("set aoai1.System.PollCycleTime 0 i:%1").arg(kPollMs),
                           QStringLiteral("watch aoai1.System.NbrZones")});
        if (!daemon.waitFor(QStringLiteral("watch aoai1.System.NbrZones [%1]").arg(kZones).toUtf8()) ||
            !daemon.waitFor("System: poll cycle time: 100 [ms]")) {
            std::fprintf(stderr, "settings not taken\n");
            return 1;
        }
        daemon.stop();
    }

    Daemon daemon(dir.path(), sim);
    if (!daemon.start() || !daemon.waitFor("E4200AOAI::Load Checking all MOXA", 60000) ||
        !daemon.waitFor("Polling all MOXA I/O succeeded") ||
        !daemon.waitFor(QStringLiteral("System: number of zones: %1").arg(kZones).toUtf8()) ||
        !daemon.waitFor("Rack #10: number of slots: 17") || daemon.waitFor("no further operations", 0)) {
        std::fprintf(stderr, "second start failed\n");
        return 1;
    }
    std::printf("analog driver: %d racks, %d zones, 2 planes, poll cycle %d ms; phases of %d s\n", kRacks,
                kZones, kPollMs, kPhaseMs / 1000);
    double polling = 0.0;
    double stopped = 0.0;
    for (int round = 0; round < kRounds; ++round) {
        for (int phase = 0; phase < 2; ++phase) {
            const bool poll = phase == 0;
            request(requests,
                    {QStringLiteral("set aoai1.System.PollCycleTime 0 i:%1").arg(poll ? kPollMs : 0)});
            // Let the change arrive before measuring.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 500)
                daemon.pump(50);
            const double cpu0 = daemon.cpuSeconds();
            const int polls0 = daemon.polls;
            QElapsedTimer wall;
            wall.start();
            while (wall.elapsed() < kPhaseMs)
                daemon.pump(100);
            const double share = 100.0 * (daemon.cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0);
            (poll ? polling : stopped) += share / kRounds;
            std::printf("round %d %-22s CPU %.2f %% of one core, %d poll cycles\n", round + 1,
                        poll ? "poll every 100 ms:" : "poll timer stopped:", share, daemon.polls - polls0);
            std::fflush(stdout);
        }
    }
    std::printf(
        "mean: polling %.2f %%, stopped %.2f %%, poll cycles alone %.2f %% of one core (goal < 5 %%)\n",
        polling, stopped, polling - stopped);
    daemon.stop();
    return 0;
}
