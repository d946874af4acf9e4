// The thermal driver in the real daemon (tarn -d) at 60 Hz with a 1000 ms cycle, 8 zones on one
// simulated DO8, for at least 20 cycles, while one busy process per core runs beside it. From the
// simulator's write log (stamped by the real clock): the 95th percentile of the deviation of the
// cycle starts from a grid of 1000 ms and of the pulse lengths from setpoint x cycle, and the mean
// duty error per zone. The ideal is the baseline; the figures are the deviations from it. Pulses
// that the daemon's stop cut short (its last write switches every output off) are not pulses of
// the timing and are left out. Beside them, the lateness of a bare thread woken every half period
// during the same time shows what the machine itself allows.

#include <QCoreApplication>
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
#include <thread>
#include <unistd.h>

namespace {

constexpr int kCycleMs = 1000;
constexpr int kZones = 8;
constexpr int kMeasureMs = 44000;
// Cycles after the setpoints were written that are left out while the carried error settles.
constexpr int kSettleCycles = 15;
const double kSetpoints[kZones] = {10, 25, 40, 50, 60, 75, 90, 33};

QString plugin(const char* name)
{
    return QStringLiteral(TARN_PLUGIN_DIR "/tarn") + QLatin1String(name) + QStringLiteral(".so");
}

double percentile95(QVector<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(int(v.size()) - 1, int(std::ceil(0.95 * v.size())) - 1)];
}

// Wakes every half period of 60 Hz at absolute times and records how late each wake-up came (ms).
QVector<double> wakeLateness(const std::atomic<bool>& stop)
{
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString sim = dir.filePath(QStringLiteral("racks.ini"));
    const QString log = dir.filePath(QStringLiteral("writes.log"));
    const QString requests = dir.filePath(QStringLiteral("requests.txt"));
    {
        QFile f(sim);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("[library]\nwritelog = " + log.toUtf8() +
                "\n[therm]\naddress = 192.168.127.254\nslots = 0x2800\n");
    }
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"), plugin("e4200requester") + QStringLiteral("<req>"));
        s.setArrayIndex(1);
        s.setValue(QStringLiteral("plugin"), plugin("e4200therm") + QStringLiteral("<therm1><") +
                                                 dir.filePath(QStringLiteral("therm1.db")) +
                                                 QLatin1Char('>'));
        s.endArray();
        QSettings t(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat);
        t.setValue(QStringLiteral("e4200requester/req/file"), requests);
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

    QProcess daemon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARN_MXIO_SIM"), sim);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarn.*.debug=false"));
    daemon.setProcessEnvironment(env);
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(QStringLiteral(TARN_BUILD_DIR "/tarn"),
                 {QStringLiteral("-d"), QStringLiteral("-c"), dir.path()});
    daemon.waitForStarted(5000);
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("Ready to run now") && t.elapsed() < 30000 && daemon.state() == QProcess::Running) {
        daemon.waitForReadyRead(100);
        out += daemon.readAll();
    }
    {
        QStringList values;
        for (double v : kSetpoints)
            values << QStringLiteral("d:%1").arg(v);
        // Written aside and renamed, so the requester never reads half a file.
        QFile f(requests + QStringLiteral(".new"));
        if (f.open(QIODevice::WriteOnly))
            f.write("set therm1.Actuator.Setpoints 0 " + values.join(QLatin1Char(',')).toUtf8() + "\n");
        f.close();
        QFile::rename(f.fileName(), requests);
    }
    std::atomic<bool> stopProbe{false};
    QVector<double> baseline;
    std::thread probe([&] { baseline = wakeLateness(stopProbe); });
    t.restart();
    while (t.elapsed() < kMeasureMs) {
        daemon.waitForReadyRead(100);
        out += daemon.readAll();
        if (out.size() > (1 << 20))
            out = out.right(1 << 16);
    }
    stopProbe = true;
    probe.join();
    ::kill(pid_t(daemon.processId()), SIGTERM);
    daemon.waitForFinished(10000);
    for (QProcess* p : busy) {
        p->kill();
        p->waitForFinished(3000);
        delete p;
    }

    // Edges per channel from the write log.
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("no write log\n");
        return 1;
    }
    QVector<QVector<double>> on(kZones), off(kZones);
    quint32 word = 0;
    // The time of the last write: the stop's.
    double stop = 0;
    const QByteArray all = f.readAll();
    if (qEnvironmentVariableIsSet("BENCH_SHOW_LOG"))
        std::printf("%s\n", all.constData());
    for (const QByteArray& line : all.split('\n')) {
        const QList<QByteArray> x = line.split(' ');
        if (x.size() < 7 || x[3] != "DO")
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
    if (!out.contains("Ready to run now"))
        std::printf("the driver did not start:\n%s\n", out.right(3000).constData());
    // Zone 1 starts at 0 of its phase: its switch-ons are the cycle starts.
    QVector<double> starts = on[0].mid(kSettleCycles);
    if (starts.size() < 20) {
        std::printf("only %d cycles measured (switch-ons per zone:", int(starts.size()));
        for (int z = 0; z < kZones; ++z)
            std::printf(" %d", int(on[z].size()));
        std::printf(")\n%s\n", out.right(2000).constData());
        return 1;
    }
    double offset = 0;
    for (int k = 0; k < starts.size(); ++k)
        offset += starts[k] - k * kCycleMs;
    offset /= starts.size();
    QVector<double> startDeviation;
    for (int k = 0; k < starts.size(); ++k)
        startDeviation << std::fabs(starts[k] - (offset + k * kCycleMs));

    QVector<double> pulseDeviation;
    std::printf("zone  setpoint  pulses  mean duty  duty error [pp]\n");
    double worstDuty = 0;
    int cut = 0;
    for (int z = 0; z < kZones; ++z) {
        const double ideal = kSetpoints[z] * kCycleMs / 100.0;
        double sum = 0;
        int n = 0;
        for (int i = kSettleCycles; i < on[z].size(); ++i) {
            // The pulse's end: the first switch-off after it.
            const auto it = std::upper_bound(off[z].begin(), off[z].end(), on[z][i]);
            if (it == off[z].end())
                break;
            if (*it >= stop) {
                ++cut;
                break;
            }
            const double length = *it - on[z][i];
            pulseDeviation << std::fabs(length - ideal);
            sum += length;
            ++n;
        }
        const double duty = n ? sum / n / kCycleMs * 100.0 : 0;
        worstDuty = std::max(worstDuty, std::fabs(duty - kSetpoints[z]));
        std::printf("%4d  %8.1f  %6d  %9.2f  %+15.2f\n", z + 1, kSetpoints[z], n, duty, duty - kSetpoints[z]);
    }
    std::printf("cores busy: %ld, cycles measured: %d, pulses cut by the stop (left out): %d\n", cores,
                int(starts.size()), cut);
    std::printf("cycle start deviation from the 1000 ms grid: p95 %.1f ms (goal 10)\n",
                percentile95(startDeviation));
    std::printf("pulse length deviation from setpoint x cycle: p95 %.1f ms (goal 10)\n",
                percentile95(pulseDeviation));
    std::printf("largest mean duty error: %.2f pp (goal 1)\n", worstDuty);
    std::sort(baseline.begin(), baseline.end());
    if (!baseline.isEmpty())
        std::printf("baseline: a bare thread's wake-up every half period came late by p50 %.2f, p95 %.1f, "
                    "p99 %.1f, max %.1f ms\n",
                    baseline[baseline.size() / 2], percentile95(baseline),
                    baseline[std::min(int(baseline.size()) - 1, int(std::ceil(0.99 * baseline.size())) - 1)],
                    baseline.last());
    return 0;
}
