// One poll cycle of the InterBus G4 driver with the bus running and no command: the mailbox
// receive, the diagnostic read and the 512-byte input read, with the input words walked through
// the actual configuration. Beside it the raw cost: the same three DDI calls made directly on the
// same board. Also an output write (new digital words packed into the image and written) beside
// the bare DDI write. Both run against our simulated board, alternated in one run, trace lines
// off. Printed: CPU microseconds per cycle (thread CPU time), the driver/raw ratio, and the
// cycle's share of the default 20 ms poll cycle.

#include "ibsg4driver.h"
#include "sbxmoduletypes.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kCycles = 20000;
constexpr int kRounds = 7;
constexpr double kPollCycleUs = 20000.0;

double cpuMicros()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The driver on the board's default bus (coupler, DIO 16, DO 16, AO 4), started and then pumped
// by hand; it exposes its entry points and nodes for the raw side.
class BenchDriver : public ibsg4::IbsG4Driver {
public:
    bool bringUp()
    {
        updateIbsModuleList(ibddisim::sbxModuleTypes());
        startIbsG4Driver(20, 10000, QStringLiteral("IBB1N1"));
        setPollCycleTimer(0);
        setReconnectTimer(0);
        for (IbsBusCommandTyp c : {IbsCmdReadPhysConfig, IbsCmdStartBus}) {
            if (!runIbsBusCommand(c))
                return false;
            for (int i = 0; i < 1000 && busCommand != IbsCmdNone; ++i)
                PollCycleTimerTriggered();
        }
        PollCycleTimerTriggered();
        return busStatus == IbsBusRunning;
    }

    double driverCycles(int n)
    {
        const double t0 = cpuMicros();
        for (int i = 0; i < n; ++i)
            PollCycleTimerTriggered();
        return (cpuMicros() - t0) / n;
    }

    double rawCycles(int n, unsigned& sink)
    {
        uchar mailbox[IBS_MAILBOX_BYTES];
        uchar image[IBS_PROCESS_IMAGE_BYTES];
        const double t0 = cpuMicros();
        for (int i = 0; i < n; ++i) {
            T_DDI_MXI_ACCESS m{0, sizeof mailbox, 0, mailbox};
            sink += DDI_MXI_RcvMessage(mailboxNode, &m);
            T_IBS_DIAG diag{0, 0};
            GetIBSDiagnostic(mailboxNode, &diag);
            sink += diag.state_reg;
            T_DDI_DTI_ACCESS d{IBS_PROCESS_IMAGE_BYTES, 0, 0, image};
            DDI_DTI_ReadData(dataNode, &d);
            sink += image[0];
        }
        return (cpuMicros() - t0) / n;
    }

    double driverWrites(int n)
    {
        QVarLengthArray<quint16, 256> words(2);
        const double t0 = cpuMicros();
        for (int i = 0; i < n; ++i) {
            words[0] = quint16(i);
            words[1] = quint16(i >> 3);
            updateIbsDigitalOutputs(words);
        }
        return (cpuMicros() - t0) / n;
    }

    double rawWrites(int n)
    {
        uchar image[IBS_PROCESS_IMAGE_BYTES] = {};
        const double t0 = cpuMicros();
        for (int i = 0; i < n; ++i) {
            image[0] = uchar(i);
            T_DDI_DTI_ACCESS d{IBS_PROCESS_IMAGE_BYTES, 0, 0, image};
            DDI_DTI_WriteData(dataNode, &d);
        }
        return (cpuMicros() - t0) / n;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.ibsg4.debug=false"));
    BenchDriver driver;
    if (driver.libraryFileName().isEmpty() || !driver.bringUp()) {
        std::fprintf(stderr, "bench_ibsg4: the simulated board did not start its bus\n");
        return 1;
    }
    unsigned sink = 0;
    std::vector<double> pollDriver, pollRaw, writeDriver, writeRaw;
    for (int r = 0; r < kRounds; ++r) {
        pollDriver.push_back(driver.driverCycles(kCycles));
        pollRaw.push_back(driver.rawCycles(kCycles, sink));
        writeDriver.push_back(driver.driverWrites(kCycles));
        writeRaw.push_back(driver.rawWrites(kCycles));
    }
    const double pd = median(pollDriver), pr = median(pollRaw), wd = median(writeDriver),
                 wr = median(writeRaw);
    std::printf("poll cycle (bus running, no command), %d cycles x %d rounds, median CPU time:\n", kCycles,
                kRounds);
    std::printf("  driver %.3f us   bare DDI calls %.3f us   ratio %.2f   share of 20 ms %.4f %%\n", pd, pr,
                pd / pr, 100.0 * pd / kPollCycleUs);
    std::printf("output write (two digital words into the image):\n");
    std::printf("  driver %.3f us   bare DDI write %.3f us   ratio %.2f\n", wd, wr, wd / wr);
    std::printf("(sink %u)\n", sink);
    driver.stopIbsG4Driver();
    return 0;
}
