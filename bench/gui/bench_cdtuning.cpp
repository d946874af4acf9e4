// The CD tuning window and a CD control of 480 zones (960 databoxes).
//
// 1. Loading: the time from loading the window plug-in until every data-bound widget of the
//    form has received its first valid value, beside the raw cost of loading the same window
//    with no publisher (the form alone). Alternated, three rounds each.
// 2. Trends: the six 480-row correlation trends and the 21 x 21 correlation map published
//    every second; the process CPU (user + system) as a share of one core, the publisher alone
//    beside the window with its Adaption page current (the numerical trends tab, then the
//    correlation map tab). Alternated, two rounds.
// Run with QT_QPA_PLATFORM=offscreen (or under Xvfb).

#include "cdcontrolfaketable.h"
#include "fakepublisher.h"
#include "forminspector.h"
#include "guiharness.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::GuiHarness;

namespace {

constexpr int kZones = 480;
constexpr int kDataboxes = 960;
constexpr int kTrendPeriodMs = 1000; // the control's trend and correlation period
constexpr int kTrendPhaseMs = 10000;
constexpr double kLoadLimitS = 2.0;    // what loading must stay within
constexpr double kCpuLimit = 0.25;     // a quarter of one core
const QString kInstance = QStringLiteral("tune480");

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool everyWidgetShowsAValue(QWidget* w)
{
    for (const tarl::test::BoundWidget& b : tarl::test::inspectForm(w))
        if (b.boundNames.isEmpty() || !b.widget->toolTip().contains(b.boundNames.value(0)))
            return false;
    return true;
}

// Seconds from loading the window until every widget is valid; with bind false, until the form
// is built and shown (the raw cost).
double loadOnce(GuiHarness& gui, const QString& instance, bool bind)
{
    QElapsedTimer clock;
    clock.start();
    QWidget* w = gui.openWindow(QStringLiteral("cdtuninggui"), instance);
    if (!w)
        return -1;
    if (bind) {
        while (!everyWidgetShowsAValue(w) && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    else {
        QApplication::processEvents();
    }
    const double s = clock.nsecsElapsed() / 1e9;
    w->close();
    GuiHarness::flushDeferredDeletes();
    return s;
}

void publishTrends(FakePublisher* fake, int round)
{
    QVariantList times, coeff, lowerRaw, lower, upperRaw, upper, map;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < tarl::test::CdControlTrendLength; ++i) {
        times << now.addSecs(-i);
        coeff << 60.0 + 20.0 * std::sin(0.1 * (i + round));
        lowerRaw << 30.0 + std::sin(0.2 * (i + round));
        lower << 30.0 + 0.5 * std::sin(0.2 * (i + round));
        upperRaw << 930.0 + std::cos(0.2 * (i + round));
        upper << 930.0 + 0.5 * std::cos(0.2 * (i + round));
    }
    for (int i = 0; i < 21 * 21; ++i)
        map << 100.0 * std::sin(0.3 * (i % 21) + 0.1 * (i / 21) + 0.2 * round);
    fake->publishValues(QStringLiteral(".CdControl.Correlation.Trend.Time"), times);
    fake->publishValues(QStringLiteral(".CdControl.Correlation.Trend.Coeff"), coeff);
    fake->publishValues(QStringLiteral(".CdControl.Correlation.Trend.LowerRaw"), lowerRaw);
    fake->publishValues(QStringLiteral(".CdControl.Correlation.Trend.Lower"), lower);
    fake->publishValues(QStringLiteral(".CdControl.Correlation.Trend.UpperRaw"), upperRaw);
    fake->publishValues(QStringLiteral(".CdControl.Correlation.Trend.Upper"), upper);
    fake->publishValues(QStringLiteral(".CdControl.Correlation.Coeff"), map);
}

int trendRound = 0;

// CPU share of one core while the trends are published every period for one phase.
double trendPhase(FakePublisher* fake)
{
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = cpuSeconds();
    QTimer timer;
    timer.setInterval(kTrendPeriodMs);
    QObject::connect(&timer, &QTimer::timeout, [&] { publishTrends(fake, ++trendRound); });
    timer.start();
    publishTrends(fake, ++trendRound);
    spin(kTrendPhaseMs);
    timer.stop();
    return (cpuSeconds() - cpu0) / (clock.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QList<FakeEntry> table = tarl::test::cdControlFakeTable(kZones, kDataboxes, 480, 240);
    std::printf("CD tuning window, %d zones, %d databoxes, 480 grade entries, 240 models of each kind\n", kZones,
                kDataboxes);
    GuiHarness gui;
    FakePublisher* fake = gui.startFakePublisher(kInstance, table);
    fake->settle();

    std::printf("\nloading until every widget shows its first value (limit %.1f s)\n", kLoadLimitS);
    for (int round = 0; round < 3; ++round) {
        const double raw = loadOnce(gui, QStringLiteral("nobody%1").arg(round), false);
        const double bound = loadOnce(gui, kInstance, true);
        std::printf("  form alone %6.3f s   bound to the control %6.3f s   (x%.1f)%s\n", raw, bound,
                    raw > 0 ? bound / raw : 0.0, bound <= kLoadLimitS ? "" : "  ** too slow **");
        std::fflush(stdout);
    }

    std::printf("\ntrends and correlation map published every %d ms, phases of %d ms (limit %.0f %% of a core)\n",
                kTrendPeriodMs, kTrendPhaseMs, 100 * kCpuLimit);
    for (int round = 0; round < 2; ++round) {
        const double raw = trendPhase(fake);
        std::printf("  publisher alone              cpu %5.1f %%\n", 100 * raw);
        QWidget* w = gui.openWindow(QStringLiteral("cdtuninggui"), kInstance);
        if (!w) {
            std::fprintf(stderr, "cannot open the window\n");
            return 1;
        }
        fake->settle();
        w->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))->setCurrentIndex(8);
        auto* sub = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetAdaption"));
        for (int tab : {3, 2}) {
            sub->setCurrentIndex(tab);
            spin(500);
            const double share = trendPhase(fake);
            std::printf("  window, Adaption / %-9s cpu %5.1f %% (x%.1f of the publisher alone)%s\n",
                        tab == 3 ? "trends" : "map", 100 * share, raw > 0 ? share / raw : 0.0,
                        share <= kCpuLimit ? "" : "  ** over the limit **");
            std::fflush(stdout);
        }
        w->close();
        GuiHarness::flushDeferredDeletes();
    }
    return 0;
}
