// The thermal driver in the real daemon (tarn -d) at 60 Hz with a 1000 ms cycle, in three daemons
// at the same time: the driver as shipped with real-time scheduling (SCHED_FIFO where granted), the
// same with the other correction loop (the carried error following the whole measured duty, built
// for the benchmark only), and the driver as shipped with real-time turned off (".System.RealTime"
// 0); each with 8 zones on a simulated DO8, for about 90 measured cycles (so
// that a 95th percentile is more than the second-worst value), while one busy process per core
// runs beside them. From the simulator's write log (stamped by the real clock), per daemon: the
// 95th percentile of the deviation of the cycle starts from a grid of 1000 ms and of the pulse
// lengths from setpoint x cycle, and the mean duty error per zone. The ideal is the baseline; the
// figures are the deviations from it. Pulses that the daemon's stop cut short (its last write
// switches every output off) are not pulses of the timing and are left out. Beside them, the
// lateness of two bare threads woken every half period during the same time, one under each
// policy, shows what the machine itself allows.
//
// The daemons share nothing: each has its own folder and its own simulated rack, so neither waits
// for a lock another holds. A first, short start of the normal-policy daemon stores its setting;
// the measured start reads it at Load.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kCycleMs = 1000;
constexpr int kZones = 8;
constexpr int kMeasureMs = 105000;
// Cycles after the setpoints were written that are left out while the carried error settles.
constexpr int kSettleCycles = 15;
const double kSetpoints[kZones] = {10, 25, 40, 50, 60, 75, 90, 33};
// Goals: ms for the two 95th percentiles, percentage points for the mean duty.
constexpr double kStartGoalMs = 2.0;
constexpr double kPulseGoalMs = 2.0;
constexpr double kDutyGoalPp = 0.3;

QString plugin(const char* name)
{
    // The plug-in built for the benchmark only lies beside it.
    const QString dir = QFile::exists(QStringLiteral(TARN_BENCH_PLUGIN_DIR "/tarn") + QLatin1String(name) +
                                      QStringLiteral(".so"))
                            ? QStringLiteral(TARN_BENCH_PLUGIN_DIR)
                            : QStringLiteral(TARN_PLUGIN_DIR);
    return dir + QStringLiteral("/tarn") + QLatin1String(name) + QStringLiteral(".so");
}

const char* const kRack = "192.168.127.254";

struct Instance {
    const char* name;
    // The plug-in's file: the driver as shipped, or built with the carried error following the
    // whole measured duty.
    const char* plugin;
    bool realTime;
    const char* title;
};
const Instance kInstances[] = {
    {"therm1", "e4200therm", true, "real-time (goal)"},
    {"therm2", "e4200thermwholeduty", true, "real-time, whole-duty loop"},
    {"therm3", "e4200therm", false, "normal policy"},
};
constexpr int kCount = int(sizeof(kInstances) / sizeof(kInstances[0]));

// One daemon's folder: settings, simulator, write log and request file.
struct Folder {
    QString dir;
    QString sim;
    QString log;
    QString requests;
};

bool prepare(const QString& path, const Instance& instance, Folder& folder)
{
    QDir().mkpath(path);
    folder = {path, path + QStringLiteral("/racks.ini"), path + QStringLiteral("/writes.log"),
              path + QStringLiteral("/requests.txt")};
    QFile f(folder.sim);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("[library]\nwritelog = " + folder.log.toUtf8() + "\n[therm]\naddress = " + kRack +
            "\nslots = 0x2800\n");
    f.close();
    QSettings s(path + QStringLiteral("/PlugPath"), QSettings::IniFormat);
    s.beginWriteArray(QStringLiteral("DaemonPlugins"));
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("plugin"), plugin("e4200requester") + QStringLiteral("<req>"));
    s.setArrayIndex(1);
    s.setValue(QStringLiteral("plugin"), plugin(instance.plugin) +
                                             QStringLiteral("<%1><").arg(instance.name) + path +
                                             QStringLiteral("/%1.db>").arg(instance.name));
    s.endArray();
    QSettings t(path + QStringLiteral("/TarnPlugins"), QSettings::IniFormat);
    t.setValue(QStringLiteral("e4200requester/req/file"), folder.requests);
    return true;
}

double percentile95(QVector<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(int(v.size()) - 1, int(std::ceil(0.95 * v.size())) - 1)];
}

// Wakes every half period of 60 Hz at absolute times and records how late each wake-up came (ms);
// with realTime under SCHED_FIFO at the driver's priority (when granted).
QVector<double> wakeLateness(const std::atomic<bool>& stop, bool realTime)
{
    if (realTime) {
        sched_param param{};
        param.sched_priority = 10;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0)
            return {};
    }
    constexpr long kHalfPeriodNs = 1000000000L / 120;
    QVector<double> late;
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    while (!stop.load()) {
        due.tv_nsec += kHalfPeriodNs;
        if (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double ms = (now.tv_sec - due.tv_sec) * 1e3 + (now.tv_nsec - due.tv_nsec) / 1e6;
        late << ms;
        // A wake-up later than a period starts the grid again from now.
        if (ms > 1000.0 / 120)
            due = now;
    }
    return late;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QStringLiteral("?");
}

// Starts the daemon on the folder; waitForReady waits until its driver is ready.
void startDaemon(QProcess& daemon, const QString& dir, const QString& sim)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARN_MXIO_SIM"), sim);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarn.*.debug=false"));
    daemon.setProcessEnvironment(env);
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(QStringLiteral(TARN_BUILD_DIR "/tarn"), {QStringLiteral("-d"), QStringLiteral("-c"), dir});
    daemon.waitForStarted(5000);
}

// Reads what the daemon writes until it contains the text (or 30 s have passed).
void readUntil(QProcess& daemon, QByteArray& out, const char* text)
{
    QElapsedTimer t;
    t.start();
    while (!out.contains(text) && t.elapsed() < 30000 && daemon.state() == QProcess::Running) {
        daemon.waitForReadyRead(100);
        out += daemon.readAll();
    }
}

void stopDaemon(QProcess& daemon)
{
    ::kill(pid_t(daemon.processId()), SIGTERM);
    daemon.waitForFinished(10000);
}

// Written aside and renamed, so the requester never reads half a file.
void request(const QString& requests, const QByteArray& lines)
{
    QFile f(requests + QStringLiteral(".new"));
    if (f.open(QIODevice::WriteOnly))
        f.write(lines);
    f.close();
    QFile::rename(f.fileName(), requests);
}

struct Figures {
    bool ok = false;
    int cycles = 0;
    int cut = 0;
    double startP95 = 0;
    double pulseP95 = 0;
    double worstDuty = 0;
    double duty[kZones] = {};
    int pulses[kZones] = {};
    double zonePulseP95[kZones] = {};
    double zonePulseMax[kZones] = {};
};

// The figures of one instance from the write log lines of its rack.
Figures analyse(const QList<QByteArray>& lines)
{
    const QByteArray address = kRack;
    Figures fig;
    QVector<QVector<double>> on(kZones), off(kZones);
    quint32 word = 0;
    // The time of the last write: the stop's.
    double stop = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> x = line.split(' ');
        if (x.size() < 7 || x[1] != address || x[3] != "DO")
            continue;
        const double time = x[0].toDouble();
        stop = time;
        const int first = x[4].toInt();
        const int count = x[5].toInt();
        const quint32 bits = x[6].toUInt();
        for (int c = first; c < first + count && c < kZones; ++c) {
            const bool bit = (bits >> (c - first)) & 1u;
            const bool was = (word >> c) & 1u;
            if (bit && !was)
                on[c].append(time);
            if (!bit && was)
                off[c].append(time);
            if (bit)
                word |= 1u << c;
            else
                word &= ~(1u << c);
        }
    }
    // Zone 1 starts at 0 of its phase: its switch-ons are the cycle starts.
    QVector<double> starts = on[0].mid(kSettleCycles);
    fig.cycles = int(starts.size());
    if (starts.size() < 20)
        return fig;
    double offset = 0;
    for (int k = 0; k < starts.size(); ++k)
        offset += starts[k] - k * kCycleMs;
    offset /= starts.size();
    QVector<double> startDeviation;
    for (int k = 0; k < starts.size(); ++k)
        startDeviation << std::fabs(starts[k] - (offset + k * kCycleMs));

    QVector<double> pulseDeviation;
    for (int z = 0; z < kZones; ++z) {
        const double ideal = kSetpoints[z] * kCycleMs / 100.0;
        QVector<double> zoneDeviation;
        double sum = 0;
        int n = 0;
        for (int i = kSettleCycles; i < on[z].size(); ++i) {
            // The pulse's end: the first switch-off after it.
            const auto it = std::upper_bound(off[z].begin(), off[z].end(), on[z][i]);
            if (it == off[z].end())
                break;
            if (*it >= stop) {
                ++fig.cut;
                break;
            }
            const double length = *it - on[z][i];
            pulseDeviation << std::fabs(length - ideal);
            zoneDeviation << std::fabs(length - ideal);
            sum += length;
            ++n;
        }
        fig.pulses[z] = n;
        fig.zonePulseP95[z] = percentile95(zoneDeviation);
        fig.zonePulseMax[z] =
            zoneDeviation.isEmpty() ? 0 : *std::max_element(zoneDeviation.begin(), zoneDeviation.end());
        fig.duty[z] = n ? sum / n / kCycleMs * 100.0 : 0;
        fig.worstDuty = std::max(fig.worstDuty, std::fabs(fig.duty[z] - kSetpoints[z]));
    }
    fig.startP95 = percentile95(startDeviation);
    fig.pulseP95 = percentile95(pulseDeviation);
    fig.ok = true;
    return fig;
}

const char* verdict(double value, double goal)
{
    return value <= goal ? "(met)" : "(MISSED)";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // In memory where there is a tmpfs: the write log is the measuring instrument, and a write
    // of it held up by the page cache's throttling under other processes' disk load would show as
    // lateness of the driver.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/bench_e4200therm-XXXXXX")
                             : QString();
    QTemporaryDir dir = base.isEmpty() ? QTemporaryDir() : QTemporaryDir(base);
    Folder folders[kCount];
    for (int i = 0; i < kCount; ++i)
        if (!prepare(dir.filePath(QLatin1String(kInstances[i].name)), kInstances[i], folders[i]))
            return 1;

    // The set-up start: the instance without real-time stores its setting.
    for (int i = 0; i < kCount; ++i) {
        if (kInstances[i].realTime)
            continue;
        QProcess daemon;
        startDaemon(daemon, folders[i].dir, folders[i].sim);
        QByteArray out;
        readUntil(daemon, out, "Ready to run now");
        const QByteArray name = kInstances[i].name;
        request(folders[i].requests,
                "watch " + name + ".System.RealTime\nset " + name + ".System.RealTime 0 i:0\n");
        readUntil(daemon, out, ".System.RealTime [0]");
        stopDaemon(daemon);
        if (!out.contains(".System.RealTime [0]")) {
            std::printf("the set-up start did not store the setting:\n%s\n", out.right(3000).constData());
            return 1;
        }
        QFile::remove(folders[i].log);
    }

    // One busy process per core.
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    QList<QProcess*> busy;
    for (long i = 0; i < cores; ++i) {
        auto* p = new QProcess;
        p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        p->waitForStarted(3000);
        busy << p;
    }
    const QString loadBefore = loadAverage();

    QProcess daemons[kCount];
    QByteArray out[kCount];
    for (int i = 0; i < kCount; ++i)
        startDaemon(daemons[i], folders[i].dir, folders[i].sim);
    QStringList values;
    for (double v : kSetpoints)
        values << QStringLiteral("d:%1").arg(v);
    for (int i = 0; i < kCount; ++i) {
        readUntil(daemons[i], out[i], "Ready to run now");
        request(folders[i].requests, QByteArray("set ") + kInstances[i].name + ".Actuator.Setpoints 0 " +
                                         values.join(QLatin1Char(',')).toUtf8() + "\n");
    }
    std::atomic<bool> stopProbe{false};
    QVector<double> baseline;
    QVector<double> realTimeBaseline;
    std::thread probe([&] { baseline = wakeLateness(stopProbe, false); });
    std::thread realTimeProbe([&] { realTimeBaseline = wakeLateness(stopProbe, true); });
    QElapsedTimer t;
    t.restart();
    while (t.elapsed() < kMeasureMs) {
        for (int i = 0; i < kCount; ++i) {
            daemons[i].waitForReadyRead(50);
            out[i] += daemons[i].readAll();
            if (out[i].size() > (1 << 20))
                out[i] = out[i].right(1 << 16);
        }
    }
    stopProbe = true;
    probe.join();
    realTimeProbe.join();
    const QString loadAfter = loadAverage();
    for (int i = 0; i < kCount; ++i) {
        stopDaemon(daemons[i]);
        out[i] += daemons[i].readAll();
    }
    for (QProcess* p : busy) {
        p->kill();
        p->waitForFinished(3000);
        delete p;
    }

    Figures fig[kCount];
    for (int i = 0; i < kCount; ++i) {
        for (const QByteArray& l : out[i].split('\n'))
            if (l.contains("Ready to run now") || l.contains("real-time scheduling"))
                std::printf("%s\n", l.constData());
        QFile f(folders[i].log);
        if (!f.open(QIODevice::ReadOnly)) {
            std::printf("no write log\n");
            return 1;
        }
        const QByteArray all = f.readAll();
        if (qEnvironmentVariableIsSet("BENCH_SHOW_LOG"))
            std::printf("%s\n", all.constData());
        fig[i] = analyse(all.split('\n'));
        if (!fig[i].ok) {
            std::printf("%s: only %d cycles measured\n%s\n", kInstances[i].name, fig[i].cycles,
                        out[i].right(2000).constData());
            return 1;
        }
    }
    std::printf("\ncores busy: %ld; /proc/loadavg before: %s; after: %s\n", cores, qPrintable(loadBefore),
                qPrintable(loadAfter));
    std::printf("\n%-28s", "");
    for (const Instance& i : kInstances)
        std::printf(" | %-28s", i.title);
    std::printf("\nzone  setpoint                ");
    for (int i = 0; i < kCount; ++i)
        std::printf(" | duty error  p95 / max pulse ");
    std::printf("\n");
    for (int z = 0; z < kZones; ++z) {
        std::printf("%4d  %8.1f                ", z + 1, kSetpoints[z]);
        for (const Figures& f : fig)
            std::printf(" | %+6.2f pp  %5.2f / %6.2f ms", f.duty[z] - kSetpoints[z], f.zonePulseP95[z],
                        f.zonePulseMax[z]);
        std::printf("\n");
    }
    std::printf("%-28s", "cycles / pulses measured");
    for (const Figures& f : fig) {
        int n = 0;
        for (int p : f.pulses)
            n += p;
        std::printf(" | %3d / %-4d (cut by stop: %d)", f.cycles, n, f.cut);
    }
    std::printf("\n%-28s", "cycle start p95 [ms]");
    for (int i = 0; i < kCount; ++i)
        std::printf(" | %6.2f %-21s", fig[i].startP95, i == 0 ? verdict(fig[i].startP95, kStartGoalMs) : "");
    std::printf("\n%-28s", "pulse length p95 [ms]");
    for (int i = 0; i < kCount; ++i)
        std::printf(" | %6.2f %-21s", fig[i].pulseP95, i == 0 ? verdict(fig[i].pulseP95, kPulseGoalMs) : "");
    std::printf("\n%-28s", "largest mean duty error [pp]");
    for (int i = 0; i < kCount; ++i)
        std::printf(" | %6.2f %-21s", fig[i].worstDuty, i == 0 ? verdict(fig[i].worstDuty, kDutyGoalPp) : "");
    std::printf("\ngoals: cycle start p95 <= %.0f ms, pulse length p95 <= %.0f ms, duty error <= %.1f pp\n",
                kStartGoalMs, kPulseGoalMs, kDutyGoalPp);
    for (QVector<double>* v : {&realTimeBaseline, &baseline}) {
        std::sort(v->begin(), v->end());
        if (v->isEmpty())
            continue;
        std::printf("baseline: a bare thread (%s) woken every half period came late by p50 %.2f, p95 %.2f, "
                    "p99 %.1f, max %.1f ms\n",
                    v == &baseline ? "normal policy" : "SCHED_FIFO 10", (*v)[v->size() / 2], percentile95(*v),
                    (*v)[std::min(int(v->size()) - 1, int(std::ceil(0.99 * v->size())) - 1)], v->last());
    }
    return 0;
}
