// One poll cycle of the Voith LVM link (presence query to publishing, sequencer steps 7 to 14)
// with 10 zones against the simulated ring, which paces every byte as a 9600 baud line would
// (11 bits a character). Beside each measured cycle stands its own minimum: the wire time of
// the bytes the cycle exchanged plus 10 ms for every sequencer step it took (the sequencer
// runs one step per 10 ms tick). The ratio must stay at or below 1.15 in every round.

#include "voithlvmtestutil.h"

#include "lvmring.h"

#include <QElapsedTimer>
#include <QMutex>

#include <cstdio>

using namespace lvmtest;
using tarl::test::PlatformHarness;

namespace {

constexpr int kRounds = 6;
constexpr double kLimit = 1.15;
constexpr double kCharacterMs = 11.0 * 1000.0 / 9600.0;
constexpr double kTickMs = 10.0;

struct Cycle {
    qint64 startNs = 0, endNs = 0;
    qint64 startBytes = 0, endBytes = 0;
    qint64 startCalls = 0, endCalls = 0;
};

QMutex mutex;
QList<Cycle> cycles;
Cycle current;
bool open = false;
QElapsedTimer elapsed;
lvmsim::LvmRing* ring = nullptr;
VoithLvmInstance* lvm = nullptr;

// Trace lines arrive in the link's thread as the sequencer logs them: the step 7 line opens a
// cycle, the step 14 line closes it.
void handler(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (!lvm || !ring)
        return;
    const bool start = text.contains(QLatin1String("querying actuators present, step #7"));
    const bool end = text.contains(QLatin1String("checking for actual and setup data updates, step #14"));
    if (!start && !end)
        return;
    QMutexLocker locker(&mutex);
    if (start) {
        current = Cycle();
        current.startNs = elapsed.nsecsElapsed();
        current.startBytes = ring->bytesExchanged.load();
        // The step-7 call is under way: it counts to this cycle.
        current.startCalls = lvm->sequencerCalls - 1;
        open = true;
    } else if (open) {
        current.endNs = elapsed.nsecsElapsed();
        current.endBytes = ring->bytesExchanged.load();
        current.endCalls = lvm->sequencerCalls;
        cycles << current;
        open = false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    elapsed.start();
    lvmsim::LvmRing paced(10);
    paced.setPaced(true);
    if (!paced.start())
        return 1;
    PlatformHarness h;
    const QVariantMap settings{{QStringLiteral(".Link.Settings"), QStringLiteral("127.0.0.1:%1").arg(paced.port())},
                               {QStringLiteral(".Setup.SimulationMode"), false},
                               {QStringLiteral(".Link.PollCycle"), 500},
                               {QStringLiteral(".Link.Timeout"), 5000}};
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("B"), h.tempPath() + QStringLiteral("/b.voithlvm.db"), {settings});
    withInstance(plugin, [](VoithLvmInstance* instance) { lvm = instance; });
    ring = &paced;
    QtMessageHandler previous = qInstallMessageHandler(handler);
    // The configuration first, then two cycles to settle (configuration reads, alarms), then the rounds.
    const bool done = QTest::qWaitFor(
        [] {
            QMutexLocker locker(&mutex);
            return cycles.size() >= kRounds + 2;
        },
        120000);
    qInstallMessageHandler(previous);
    ring = nullptr;
    lvm = nullptr;
    if (!done) {
        std::printf("the link did not complete %d cycles\n", kRounds + 2);
        return 1;
    }
    std::printf("round  cycle ms  bytes  wire ms  steps  minimum ms  ratio\n");
    double worst = 0.0;
    QMutexLocker locker(&mutex);
    for (int r = 0; r < kRounds; ++r) {
        const Cycle& c = cycles[r + 2];
        const double ms = (c.endNs - c.startNs) / 1e6;
        const qint64 bytes = c.endBytes - c.startBytes;
        const double wire = bytes * kCharacterMs;
        const qint64 steps = c.endCalls - c.startCalls;
        const double minimum = wire + kTickMs * steps;
        const double ratio = ms / minimum;
        worst = qMax(worst, ratio);
        std::printf("%5d  %8.1f  %5lld  %7.1f  %5lld  %10.1f  %5.3f\n", r + 1, ms, bytes, wire, steps, minimum, ratio);
    }
    std::printf("worst ratio %.3f (limit %.2f)\n", worst, kLimit);
    return worst <= kLimit ? 0 : 2;
}
