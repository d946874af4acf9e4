// One poll cycle of an E4200 driver through the access layer: every output of 10 racks of 15 I/O
// modules cached (so every output module has its whole range pending), then the whole array
// flushed and polled (every channel in use). Beside it the raw cost: the same MXIO writes and
// reads made directly on handles of the same racks. Both run against the in-process rack
// simulator, alternated in one run; trace lines are filtered out by their category and no write
// log is kept. Printed: microseconds per cycle, the layer/raw ratio, and the cycle's share of a
// 10 ms line-frequency tick.

#include "moxae4200array.h"
#include "mxio.h"
#include "mxiosimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace moxa;

namespace {

constexpr int kRacks = 10;
constexpr int kCycles = 2000;
constexpr int kRounds = 5;
constexpr double kTickUs = 10000.0;

// 15 I/O modules: DO16 x4, AO4 x3, AI8 x4, DI16 x3, RTD2 x1.
const QVector<uint16_t> kModules = {0x2600, 0x2600, 0x2600, 0x2600, 0x4402, 0x4402, 0x4402, 0x3802,
                                    0x3802, 0x3802, 0x3802, 0x1600, 0x1600, 0x1600, 0x6200};

// Takes the channel count from bits 8 to 11 of the module type, where 6 stands for 16 and 3 for
// 32; other digits are the count itself. So 0x2600 gives 16, 0x4402 gives 4, 0x3802 gives 8 and
// 0x6200 gives 2.
int channels(uint16_t type)
{
    const int n = (type >> 8) & 0xF;
    return n == 6 ? 16 : n == 3 ? 32 : n;
}

// The rack index counts from 0, the last part of the address from 1. main() uses this text for the
// simulator, the array and the raw connections, so all three mean the same rack.
QString address(int rack)
{
    return QStringLiteral("10.0.1.%1").arg(rack + 1);
}

// The outputs of all racks are cached first, then one flush() and one poll() serve the whole
// array. Returns the mean wall time of a cycle in microseconds: 1e9 ns for 2000 cycles is 1e9 /
// 1000 / 2000 = 500.
double runLayer(MoxaE4200Array& array, int cycles, quint32& sink)
{
    QElapsedTimer t;
    t.start();
    for (int c = 0; c < cycles; ++c) {
        // Runs from 4.0 to 19.0 and starts over after 16 cycles, so consecutive cycles never cache
        // the same analog value. runRaw() uses the same formulas, which keeps the data of both
        // sides equal.
        const double value = 4.0 + (c % 16);
        const double values[4] = {value, value, value, value};
        for (int r = 0; r < kRacks; ++r) {
            // Slots count from 1, kModules from 0. The top hex digit picks the outputs, 2 for
            // digital and 4 for analog: 7 of the 15 modules.
            for (int slot = 1; slot <= kModules.size(); ++slot) {
                const uint16_t type = kModules.at(slot - 1);
                if ((type & 0xF000) == 0x2000)
                    array.cacheDO(r, slot, quint32(c) & 0xFFFF, 0, 0);
                else if ((type & 0xF000) == 0x4000)
                    array.cacheAO(r, slot, values, 0, 4);
            }
        }
        array.flush();
        array.poll();
        int count = 0;
        quint32 bits = 0;
        // Slot 12 is the first DI16, after 4 DO, 3 AO and 4 AI modules. Its bits go into sink,
        // which main() prints, so the polled data is used.
        array.dataDIO(0, 12, bits, count, 0);
        sink += bits;
    }
    return double(t.nsecsElapsed()) / 1000.0 / cycles;
}

// Works rack by rack: 7 output writes, then a read of each of the 15 modules, which makes 22 calls
// a rack and 220 a cycle. The types come from kModules and are not asked of the rack, so every
// handle must belong to a rack built from that list.
double runRaw(const std::vector<int32_t>& handles, int cycles, quint32& sink)
{
    QElapsedTimer t;
    t.start();
    double buffer[32];
    for (int c = 0; c < cycles; ++c) {
        const double value = 4.0 + (c % 16);
        const double values[4] = {value, value, value, value};
        for (int32_t h : handles) {
            for (int slot = 1; slot <= kModules.size(); ++slot) {
                const uint16_t type = kModules.at(slot - 1);
                if ((type & 0xF000) == 0x2000)
                    E42_DO_Writes(h, uint8_t(slot), 0, 16, uint32_t(c) & 0xFFFF);
                else if ((type & 0xF000) == 0x4000)
                    E42_AO_Writes(h, uint8_t(slot), 0, 4, values);
            }
            for (int slot = 1; slot <= kModules.size(); ++slot) {
                const uint16_t type = kModules.at(slot - 1);
                const uint8_t n = uint8_t(channels(type));
                uint32_t bits = 0;
                switch (type & 0xF000) {
                case 0x1000:
                    E42_DI_Reads(h, uint8_t(slot), 0, n, &bits);
                    break;
                case 0x2000:
                    E42_DO_Reads(h, uint8_t(slot), 0, n, &bits);
                    break;
                case 0x3000:
                    E42_AI_Reads(h, uint8_t(slot), 0, n, buffer);
                    break;
                case 0x4000:
                    E42_AO_Reads(h, uint8_t(slot), 0, n, buffer);
                    break;
                default:
                    E42_RTD_Reads(h, uint8_t(slot), 0, n, buffer);
                    break;
                }
                sink += bits;
            }
        }
    }
    return double(t.nsecsElapsed()) / 1000.0 / cycles;
}

// Sorts its own copy. For 5 rounds index 5 / 2 = 2 is the third smallest; an even count would give
// the upper of the two middle values. v must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.moxa.debug=false"));
    mxiosim::Simulator::reset();
    QStringList addresses;
    for (int r = 0; r < kRacks; ++r) {
        mxiosim::Simulator::addRack(address(r), kModules);
        addresses << address(r);
    }
    MoxaE4200Array array(addresses, 5000, 502, false);
    array.setInUse(true);
    std::vector<int32_t> handles;
    for (int r = 0; r < kRacks; ++r) {
        MXEIO_Init();
        int32_t h = -1;
        if (MXEIO_Connect(address(r).toLatin1().constData(), 502, 5000, &h) != 0) {
            std::fprintf(stderr, "bench_moxa: rack %d not reached\n", r + 1);
            return 1;
        }
        handles.push_back(h);
    }

    quint32 sink = 0;
    // 100 untimed cycles on each side keep first-use costs out of the figures. Then the call
    // counter is cleared before a single cycle of each side, so the counts are per cycle.
    runLayer(array, 100, sink);
    runRaw(handles, 100, sink);
    mxiosim::Simulator::clearCalls();
    runLayer(array, 1, sink);
    const quint64 layerCalls = mxiosim::Simulator::calls();
    mxiosim::Simulator::clearCalls();
    runRaw(handles, 1, sink);
    const quint64 rawCalls = mxiosim::Simulator::calls();

    std::vector<double> layer;
    std::vector<double> raw;
    for (int round = 0; round < kRounds; ++round) {
        layer.push_back(runLayer(array, kCycles, sink));
        raw.push_back(runRaw(handles, kCycles, sink));
    }
    const double l = median(layer);
    const double w = median(raw);
    std::printf("whole-array cycle, %d racks x %d I/O modules, all channels in use, all outputs pending\n",
                kRacks, int(kModules.size()));
    std::printf("MXIO calls per cycle: layer %llu, raw %llu\n", static_cast<unsigned long long>(layerCalls),
                static_cast<unsigned long long>(rawCalls));
    std::printf("layer (cache + flush + poll): %8.1f us per cycle  (%.2f %% of a 10 ms tick)\n", l,
                100.0 * l / kTickUs);
    std::printf("raw MXIO calls:               %8.1f us per cycle  (%.2f %% of a 10 ms tick)\n", w,
                100.0 * w / kTickUs);
    std::printf("ratio layer/raw: %.2f   (median of %d rounds of %d cycles; sink %u)\n", l / w, kRounds,
                kCycles, sink);
    // Every handle came with one MXEIO_Init(), so every one gets one MXEIO_Exit() after its
    // disconnect.
    for (int32_t h : handles) {
        MXEIO_Disconnect(h);
        MXEIO_Exit();
    }
    return 0;
}
