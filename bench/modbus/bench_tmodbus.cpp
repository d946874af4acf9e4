// The time of one poll cycle of the steam-box link with 1 and with 62 slave boards (groups of 8)
// against the simulator on loopback, beside the bare Modbus master making the same requests
// (slave selection, three block writes and three block reads per board) on the link's own
// connection, cycle for cycle alternated in the plug-in's thread (one simulator process serves
// both, so both see the same wake-up latencies of a shared machine). The ratio is link cycle /
// bare requests (medians). Trace lines are filtered out, as a quiet installation runs.

#include "tmodbus.h"
#include "tmodbusinstance.h"
#include "tmodbusregistermap.h"

#include "modbus/tarnmodbus.h"
#include "steamboxsim.h"
#include "subscription.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarl;

namespace {

constexpr int kRounds = 5;
constexpr int kCyclesPerRound = 20;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The requests of one cycle with the master alone: per board the slave address, the three
// write blocks and the three read blocks, from one buffer.
bool bareCycle(modbus_t* ctx, int slaves, int group)
{
    static uint16_t regs[tmodbusmap::RegisterBufferSize];
    for (int s = 1; s <= slaves; ++s) {
        if (modbus_set_slave(ctx, s) == -1)
            return false;
        for (int b = 0; b < tmodbusmap::BlockCount; ++b) {
            const tmodbusmap::BlockSpan span = tmodbusmap::span(tmodbusmap::Block(b), group);
            std::fill(regs, regs + tmodbusmap::RegisterBufferSize, uint16_t(0));
            const int rc = tmodbusmap::isWrite(tmodbusmap::Block(b))
                               ? modbus_write_registers(ctx, span.address, span.count, regs)
                               : modbus_read_registers(ctx, span.address, span.count, regs);
            if (rc == -1)
                return false;
        }
    }
    return true;
}

void runIn(QObject* ctx, const std::function<void()>& f)
{
    QMetaObject::invokeMethod(ctx, f, Qt::BlockingQueuedConnection);
}

bool measure(int slaves)
{
    const int group = 8;
    SteamBoxSim sim;
    sim.setQuiet(true);
    if (!sim.startTcp(slaves, group)) {
        fprintf(stderr, "simulator did not start\n");
        return false;
    }

    test::PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/bench.tmodbus.db");
    auto settle = [&](const QString& relative, const QVariant& v) {
        harness.requestUpdate(QStringLiteral("bench.TModBus") + relative, TarnVArray{v}, 0);
    };
    auto* first = new TModBus;
    first->SetLocalPluginFileName(QStringLiteral("tarntmodbus.so"));
    const PLUGINID firstId = harness.registerPlugin(first, QStringLiteral("bench"), db);
    settle(QStringLiteral(".Link.Settings"), sim.linkText());
    settle(QStringLiteral(".Setup.NbrZones"), slaves * group);
    settle(QStringLiteral(".Link.PollCycle"), 30000);
    settle(QStringLiteral(".Link.Timeout"), 60000);
    runIn(first, [] {});
    harness.unload(firstId);

    auto* plugin = new TModBus;
    plugin->SetLocalPluginFileName(QStringLiteral("tarntmodbus.so"));
    harness.registerPlugin(plugin, QStringLiteral("bench"), db);
    TModBusInstance* instance = plugin->instance();
    bool ok = instance && instance->slaveCount == slaves;
    // One read-only cycle first: from then on every cycle writes and reads.
    runIn(plugin, [&] { instance->LinkPollCycleTriggered(); });
    ok = ok && instance->takenOver() && instance->linkUp;
    if (!ok) {
        fprintf(stderr, "link to the simulator did not come up\n");
        return false;
    }

    std::vector<double> linkMs;
    std::vector<double> bareMs;
    for (int round = 0; round < kRounds && ok; ++round) {
        runIn(plugin, [&] {
            for (int c = 0; c < kCyclesPerRound && ok; ++c) {
                QElapsedTimer t;
                t.start();
                instance->LinkPollCycleTriggered();
                linkMs.push_back(t.nsecsElapsed() / 1e6);
                t.restart();
                ok = instance->linkUp && bareCycle(instance->GetModbusContext(), slaves, group);
                bareMs.push_back(t.nsecsElapsed() / 1e6);
            }
        });
    }
    if (!ok) {
        fprintf(stderr, "a cycle failed\n");
        return false;
    }
    const double link = median(linkMs);
    const double bare = median(bareMs);
    printf("%2d slave(s), %3d zones: link cycle %8.3f ms   bare requests %8.3f ms   ratio %.3f  (%zu cycles "
           "each)\n",
           slaves, slaves * group, link, bare, link / bare, linkMs.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
    bool ok = measure(1);
    ok = measure(62) && ok;
    return ok ? 0 : 1;
}
