// The Wyland protocol of the Voith LVM link with 128 zones (16 slaves) against the simulated
// Wyland master, which paces every byte as a 9600 baud line would (11 bits a character).
// Measured from the link's side: the full information read (number of slaves, the DIP
// switches of the master and of every slave, the bus time-outs, every slave's temperature, then
// the positions with their check sum), and a positioning run of every zone (setpoints, start,
// the motors' run, the positions with their check sum). Beside each stands its own minimum: the
// wire time of the lines it exchanged plus the time the simulated motors ran. Information reads
// and runs alternate in one run of the program; every ratio must stay at or below 1.10.

#include "voithlvmtestutil.h"

#include "wylandmaster.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QTimer>

#include <cstdio>

using namespace lvmtest;
using tarl::test::PlatformHarness;

namespace {

constexpr int kZones = 128;
constexpr int kRounds = 3;
constexpr double kLimit = 1.10;
constexpr double kCharacterMs = 11.0 * 1000.0 / 9600.0;

struct Span {
    bool run = false; // a positioning run, else an information read
    qint64 startNs = 0, endNs = 0;
    qint64 startBytes = 0, endBytes = 0;
    qint64 startMotorUs = 0, endMotorUs = 0;
};

QMutex mutex;
QList<Span> spans;
Span current;
enum { Idle, Info, Run, RunStopped } phase = Idle;
QElapsedTimer elapsed;
wylandsim::WylandMaster* master = nullptr;

// Trace lines arrive in the link's thread: the first dump of the number of slaves opens an
// information read, a setpoint line opens a run; the position check sum that follows (after the
// motors stopped, for a run) closes it.
void handler(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (!master)
        return;
    QMutexLocker locker(&mutex);
    const bool infoStart = text.contains(QLatin1String("sending command: MDM FF02 FF02"));
    const bool runStart = text.contains(QLatin1String("sending command: P"));
    if ((infoStart || runStart) && phase == Idle) {
        current = Span();
        current.run = runStart;
        current.startNs = elapsed.nsecsElapsed();
        current.startBytes = master->bytesExchanged.load();
        current.startMotorUs = master->motorMicros.load();
        phase = runStart ? Run : Info;
        return;
    }
    if (phase == Run && text.contains(QLatin1String("reply received: Mot-AUS"))) {
        phase = RunStopped;
        return;
    }
    if ((phase == Info || phase == RunStopped) &&
        text.contains(QLatin1String("reply received: Checksumme Ist :"))) {
        current.endNs = elapsed.nsecsElapsed();
        current.endBytes = master->bytesExchanged.load();
        current.endMotorUs = master->motorMicros.load();
        spans << current;
        phase = Idle;
    }
}

int count(bool run)
{
    QMutexLocker locker(&mutex);
    int n = 0;
    for (const Span& s : spans)
        n += s.run == run ? 1 : 0;
    return n;
}

// Waits in an event loop, so that the simulated master (in this thread) answers at once; a
// sleeping wait would add its own delays to every exchange.
template <typename F> bool waitFor(F condition, int ms)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer since;
    since.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition() || since.elapsed() > ms)
            loop.quit();
    });
    check.start(20);
    loop.exec();
    return condition();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    elapsed.start();
    wylandsim::WylandMaster paced(kZones);
    paced.setPaced(true);
    paced.setRate(400.0); // a move of 10 % (400 raw steps) takes one second
    if (!paced.start())
        return 1;
    PlatformHarness h;
    const QVariantMap settings{
        {QStringLiteral(".Setup.ActuatorSystem"), 14},
        {QStringLiteral(".Setup.NbrZones"), kZones},
        {QStringLiteral(".Link.Settings"), QStringLiteral("127.0.0.1:%1").arg(paced.port())},
        {QStringLiteral(".Setup.SimulationMode"), false},
        {QStringLiteral(".Link.PollCycle"), 500},
        {QStringLiteral(".Link.Timeout"), 20000}};
    master = &paced;
    QtMessageHandler previous = qInstallMessageHandler(handler);
    loadWithStored(h, QStringLiteral("B"), h.tempPath() + QStringLiteral("/b.voithlvm.db"), {settings});
    bool done = true;
    for (int r = 0; r < kRounds && done; ++r) {
        // An information read, then a run of every zone by 10 % (up and down in turn).
        done = waitFor([r] { return count(false) > r; }, 120000);
        if (!done)
            break;
        TarnVArray setpoints;
        for (int z = 0; z < kZones; ++z)
            setpoints << QVariant(r % 2 == 0 ? 60.0 : 50.0);
        h.requestUpdate(QStringLiteral("B.VoithLVM.Set.Position"), setpoints, 0);
        done = waitFor([r] { return count(true) > r; }, 120000);
    }
    qInstallMessageHandler(previous);
    master = nullptr;
    if (!done) {
        std::printf("the link did not complete %d information reads and runs\n", kRounds);
        return 1;
    }
    std::printf("kind   round   span ms  bytes  wire ms  motor ms  minimum ms  ratio\n");
    double worst = 0.0;
    QMutexLocker locker(&mutex);
    int rounds[2] = {0, 0};
    for (const Span& s : spans) {
        const int round = ++rounds[s.run ? 1 : 0];
        if (round > kRounds)
            continue;
        const double ms = (s.endNs - s.startNs) / 1e6;
        const qint64 bytes = s.endBytes - s.startBytes;
        const double wire = bytes * kCharacterMs;
        const double motor = (s.endMotorUs - s.startMotorUs) / 1e3;
        const double minimum = wire + motor;
        const double ratio = ms / minimum;
        worst = qMax(worst, ratio);
        std::printf("%-5s  %5d  %8.1f  %5lld  %7.1f  %8.1f  %10.1f  %5.3f\n", s.run ? "run" : "info", round,
                    ms, bytes, wire, motor, minimum, ratio);
    }
    std::printf("worst ratio %.3f (limit %.2f)\n", worst, kLimit);
    return worst <= kLimit ? 0 : 2;
}
