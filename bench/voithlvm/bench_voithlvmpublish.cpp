// The end-of-cycle publishing of the Voith LVM link's actual data for 252 zones while nothing
// changed (change-only: compare, publish nothing), beside publishing the same arrays
// unconditionally (one update per publication), with one subscriber attached to every
// actual-data publication. Both are alternated in one run; the ratio must stay at or below 0.5.

#include "voithlvmtestutil.h"

#include "subscription.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace lvmtest;
using tarl::test::PlatformHarness;

namespace {

// Both sides run this many cycles per round, so the printed milliseconds are totals for 200
// cycles, not the time of one.
constexpr int kCycles = 200;
constexpr int kRounds = 5;
constexpr double kLimit = 0.5;

// Converts the array to a fresh list of variants on each call, so that conversion counts towards
// the unconditional time. A name the instance does not publish is skipped silently: a misspelt one
// would shrink the unconditional work and raise the ratio without any message.
template <typename T>
void publishAll(VoithLvmInstance* lvm, const char* name, const tarl::ZoneArray<T>& array)
{
    if (tarl::BridgePublication* p = lvm->publication(QString::fromLatin1(name))) {
        TarnVArray v;
        v.reserve(array.size());
        for (const T& e : array)
            v.append(QVariant(e));
        p->Update(v, 0, QStringLiteral("voithlvm"));
    }
}

// The same publications and arrays as the link's own end-of-cycle publishing on system 3.
void publishUnconditionally(VoithLvmInstance* lvm)
{
    // Names and arrays are paired by hand. An array added to the link's own publishing has to be
    // added here too, or the two timings no longer cover the same data.
    publishAll(lvm, ".Act.Position", lvm->actPosition);
    publishAll(lvm, ".Act.Status", lvm->actStatus);
    publishAll(lvm, ".Act.StatusBits", lvm->actStatusBits);
    publishAll(lvm, ".Act.Speed", lvm->actSpeed);
    publishAll(lvm, ".Act.LaggingMax", lvm->actLaggingMax);
    publishAll(lvm, ".Act.EncoderUsed", lvm->actEncoderUsed);
    publishAll(lvm, ".Act.CurrentPhase1", lvm->actCurrentPhase1);
    publishAll(lvm, ".Act.CurrentPhase2", lvm->actCurrentPhase2);
    publishAll(lvm, ".Act.Voltage", lvm->actVoltage);
    publishAll(lvm, ".Act.Temperature", lvm->actTemperature);
    publishAll(lvm, ".Act.TemperatureLimit", lvm->actTemperatureLimit);
    publishAll(lvm, ".Act.VersionROM", lvm->actVersionROM);
    publishAll(lvm, ".Act.VersionRAM", lvm->actVersionRAM);
    publishAll(lvm, ".Act.SerialNumber", lvm->actSerialNumber);
    publishAll(lvm, ".Act.ActuatorNumber", lvm->actActuatorNumber);
    publishAll(lvm, ".Act.TimeCode", lvm->actTimeCode);
    publishAll(lvm, ".Act.PositionOffsLow", lvm->actPositionOffsLow);
    publishAll(lvm, ".Act.PositionOffsHigh", lvm->actPositionOffsHigh);
    publishAll(lvm, ".Act.PositionOffsBlock", lvm->actPositionOffsBlock);
    publishAll(lvm, ".Act.ADConverterSlope", lvm->actADConverterSlope);
    publishAll(lvm, ".Act.ADConverterOffset", lvm->actADConverterOffset);
    publishAll(lvm, ".Act.RawPosition", lvm->actRawPosition);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    // Debug output is switched off before the plug-in loads, so that writing trace lines does not
    // weigh on the timings.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    // The zone count is stored before the plug-in loads, and the call fills in the id that the
    // unload at the end needs.
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("B"), h.tempPath() + QStringLiteral("/b.voithlvm.db"),
                                      {{{".Setup.NbrZones", 252}}}, &id);

    // One subscriber on every actual-data publication.
    QList<tarl::Subscription*> subscribers;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        for (tarl::BridgePublication* p : lvm->allPublications())
            if (p->getName().contains(QStringLiteral(".Act.")))
                subscribers << new tarl::Subscription(h.probe(), p->getName(), 0, 0);
        // Publishing once before the timing lets values still unpublished go out here, so that the
        // timed change-only cycles have nothing left to send.
        lvm->PublishActualData();
    });
    for (tarl::Subscription* s : subscribers)
        s->Subscribe(QStringLiteral("bench"));
    // Runs between the timed spans and outside their timers, so that deliveries left over from one
    // span do not slow the next.
    auto drain = [&] {
        tarl::test::runIn(h.probe(), [] {});
        QCoreApplication::processEvents();
    };
    drain();

    std::printf("actual data of 252 zones, %d publications with a subscriber each, %d cycles a round\n",
                int(subscribers.size()), kCycles);
    std::printf("round  change-only ms  unconditional ms  ratio\n");
    double worst = 0.0;
    for (int round = 1; round <= kRounds; ++round) {
        qint64 changeOnly = 0, unconditional = 0;
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            QElapsedTimer t;
            // The timer starts inside the call, so getting into the instance is not measured.
            t.start();
            for (int i = 0; i < kCycles; ++i)
                lvm->PublishActualData();
            changeOnly = t.nsecsElapsed();
        });
        drain();
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < kCycles; ++i)
                publishUnconditionally(lvm);
            unconditional = t.nsecsElapsed();
        });
        drain();
        // With 2 ms change-only and 10 ms unconditional the ratio is 0.2. The worst round decides:
        // 0.2, 0.3 and 0.6 give 0.6, which fails although the other rounds pass.
        const double ratio = double(changeOnly) / double(unconditional);
        worst = qMax(worst, ratio);
        std::printf("%5d  %14.2f  %16.2f  %5.3f\n", round, changeOnly / 1e6, unconditional / 1e6, ratio);
    }
    std::printf("worst ratio %.3f (limit %.2f)\n", worst, kLimit);
    // The subscriptions go while the plug-in with their publications is still loaded.
    for (tarl::Subscription* s : subscribers)
        delete s;
    h.unload(id);
    // A ratio of exactly 0.5 still passes; exit code 2 reports a missed limit.
    return worst <= kLimit ? 0 : 2;
}
