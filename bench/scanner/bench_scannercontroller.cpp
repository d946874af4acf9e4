// Time per slot_newtac of the scanner controller while scanning with every profile fed (basis
// weight, moisture, the four ADC profiles and the corrected array), as a share of the Beckhoff
// unit's 2 ms poll. Beside it, in the same run and alternated with it, the raw cost every consumer
// of the input array pays at least: storing the array into the subscription and reading it back.
// The head moves back and forth over the beam, so passes end and whole profiles are published.

#include "publication.h"
#include "scannercontroller.h"
#include "staticsubscription.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tarl;
using SC = ScannerController;

namespace {

constexpr int kCallsPerRound = 20000;
constexpr int kRounds = 5;
constexpr double kPollNs = 2e6;
// Tac counts of one pass: 0.24 mm a count, from 300 mm to 2400 mm in 1 mm steps.
constexpr int kFirstTac = 1250;
constexpr int kLastTac = 10000;

TarnVArray inputFor(int i)
{
    const int span = kLastTac - kFirstTac;
    const int k = i % (2 * span);
    const int tac = kFirstTac + (k < span ? k : 2 * span - k);
    TarnVArray a;
    a << QVariant(2.5 + 0.001 * (i % 7)) << QVariant(2.4) << QVariant(2.6) << QVariant(1.0) << QVariant(tac)
      << QVariant(qlonglong(tac)) << QVariant(true);
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "tarn.*=false");
    double nsController[kRounds] = {};
    double nsRaw[kRounds] = {};
    {
        test::PlatformHarness harness;
        auto* ctl = new ScannerController;
        ctl->SetLocalPluginFileName(QStringLiteral("tarnscannercontroller.so"));
        ctl->setSingleShot([](int, void (SC::*)()) {});
        harness.registerPlugin(ctl, QStringLiteral("bench"));
        StaticSubscription* values = ctl->subscription(SC::BeckhoffValues);
        test::runIn(ctl, [&] {
            // Calibrated by hand: scanning, bypass on, a standardization done.
            TarnVArray one;
            one << QVariant(true);
            ctl->publication(SC::SensorVoltageByPass)->Update(one, 0, QVariant(QStringLiteral("publisher")));
            ctl->publishIfChanged(SC::MajorStatePub, int(SC::Scanning));
            ctl->publishIfChanged(SC::MajorStateTarget, int(SC::Scanning));
            ctl->setStandardization(5.0, 0.92);
        });
        int profiles = 0;
        QObject::connect(ctl->bwProfile(), &Publication::NotifyUpdateSignal, ctl,
                         [&profiles] { ++profiles; });
        int i = 0;
        for (int round = 0; round < kRounds; ++round) {
            test::runIn(ctl, [&] {
                QElapsedTimer t;
                t.start();
                for (int n = 0; n < kCallsPerRound; ++n, ++i) {
                    values->store(0, inputFor(i));
                    ctl->slot_newtac(TarnVArray(), 0, QVariant());
                }
                nsController[round] = double(t.nsecsElapsed()) / kCallsPerRound;

                volatile double sink = 0.0;
                t.restart();
                for (int n = 0; n < kCallsPerRound; ++n, ++i) {
                    values->store(0, inputFor(i));
                    TarnVArray held;
                    values->read(0, SC::InputCount, held);
                    sink = sink + held.at(SC::CorrectedTac).toDouble();
                }
                nsRaw[round] = double(t.nsecsElapsed()) / kCallsPerRound;
            });
        }
        QVariant bw;
        test::runIn(ctl, [&] { bw = ctl->readValue(SC::BwNowValue); });
        std::printf("%d whole basis-weight profiles published, basis weight now %s\n", profiles,
                    qPrintable(bw.toString()));
    }
    for (int round = 0; round < kRounds; ++round)
        std::printf(
            "round %d: slot_newtac %.2f us (%.2f %% of the 2 ms poll), raw store+read %.2f us, ratio %.1f\n",
            round + 1, nsController[round] / 1000.0, 100.0 * nsController[round] / kPollNs,
            nsRaw[round] / 1000.0, nsController[round] / nsRaw[round]);
    return 0;
}
