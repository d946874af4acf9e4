// The CD operation window keeping up with a CD control of 480 zones: every array publication
// the window binds is published anew ten times a second; the GUI thread watches a marker value
// (element 0 of ".MappedErrorProfile.Stats", published last in each round) appear in its table.
// Measured per phase: the largest and the median delay from publishing the marker to showing
// it, and the process CPU (user + system) as a share of one core. Phases alternate: the
// publisher alone (no window: the raw cost of the updates), the window on its Overview page,
// the window on its Color Maps page. Run with QT_QPA_PLATFORM=offscreen (or under Xvfb).

#include "cdcontrolfaketable.h"
#include "fakepublisher.h"
#include "guiharness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using tarl::test::FakeEntry;
using tarl::test::FakePublisher;

namespace {

constexpr int kZones = 480;
constexpr int kDataboxes = 960;
constexpr int kPeriodMs = 100;       // ten rounds a second
constexpr int kPhaseMs = 6000;       // length of one measured phase
constexpr double kAllowedLagMs = 500; // what the window must keep within
const QString kMarker = QStringLiteral(".MappedErrorProfile.Stats");

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

QVariantList roundValues(const FakeEntry& e, int round)
{
    const int n = e.rows * e.columns;
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) {
        switch (e.type) {
        case QVariant::Double:
            v.append(45.0 + 2.0 * std::sin(0.05 * i + 0.3 * round));
            break;
        case QVariant::Int:
            v.append((i / 16 + round) % 4);
            break;
        case QVariant::Bool:
            v.append(((i + round) % 5) == 0);
            break;
        default:
            v.append(QStringLiteral("2026-12-12T21:00:%1  LOG     round %2 line %3")
                         .arg(round % 60, 2, 10, QChar('0'))
                         .arg(round)
                         .arg(i));
        }
    }
    return v;
}

struct Phase {
    const char* name;
    double cpuShare = 0;
    double maxLagMs = 0;
    double medianLagMs = 0;
    int rounds = 0;
    int shown = 0;
};

// Publishes every array of the table each period; the marker last, its stamp kept.
class Driver {
public:
    Driver(FakePublisher* fake, const QList<FakeEntry>& table) : fake(fake)
    {
        for (const FakeEntry& e : table)
            if (e.rows * e.columns > 1 && e.name != kMarker)
                arrays.append(e);
        for (const FakeEntry& e : table)
            if (e.name == kMarker)
                marker = e;
    }
    // Rounds first .. first + rounds - 1; the marker carries the round number.
    void run(int first, int rounds, const QElapsedTimer& clock)
    {
        base = first;
        stamps.assign(size_t(rounds), -1);
        for (int r = first; r < first + rounds; ++r) {
            const qint64 start = clock.elapsed();
            for (const FakeEntry& e : qAsConst(arrays))
                fake->publishValues(e.name, roundValues(e, r));
            QVariantList m = roundValues(marker, r);
            m[0] = double(r);
            {
                std::lock_guard<std::mutex> lock(mutex);
                stamps[size_t(r - first)] = clock.nsecsElapsed();
            }
            fake->publishValues(marker.name, m);
            const qint64 left = kPeriodMs - (clock.elapsed() - start);
            if (left > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(left));
        }
        done = true;
    }
    qint64 stamp(int r)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return r >= base && size_t(r - base) < stamps.size() ? stamps[size_t(r - base)] : -1;
    }
    std::atomic<bool> done{false};

private:
    FakePublisher* fake;
    QList<FakeEntry> arrays;
    FakeEntry marker;
    std::mutex mutex;
    std::vector<qint64> stamps;
    int base = 0;
};

// Marker numbers never repeat across phases, so a value left from an earlier phase is no round.
int nextRound = 1;

Phase measure(const char* name, FakePublisher* fake, const QList<FakeEntry>& table, QTableWidget* markerTable)
{
    Phase p;
    p.name = name;
    p.rounds = kPhaseMs / kPeriodMs;
    QElapsedTimer clock;
    clock.start();
    Driver driver(fake, table);
    std::vector<double> lags;
    int lastSeen = 0;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!markerTable || !markerTable->item(0, 0))
            return;
        const int r = int(markerTable->item(0, 0)->text().toDouble());
        if (r <= lastSeen)
            return;
        const qint64 stamp = driver.stamp(r);
        if (stamp < 0)
            return;
        lags.push_back(double(clock.nsecsElapsed() - stamp) / 1e6);
        lastSeen = r;
    });
    poll.start();
    const double cpu0 = cpuSeconds();
    const qint64 wall0 = clock.nsecsElapsed();
    const int first = nextRound;
    const int last = first + p.rounds - 1;
    nextRound += p.rounds;
    std::thread t([&] { driver.run(first, p.rounds, clock); });
    // The GUI thread sleeps in its event loop until the driver is done and the last round has
    // been shown (or three seconds have passed).
    QEventLoop loop;
    QElapsedTimer tail;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!driver.done)
            return;
        if (!tail.isValid())
            tail.start();
        if (!markerTable || lastSeen >= last || tail.elapsed() > 3000)
            loop.quit();
    });
    check.start();
    loop.exec();
    t.join();
    const double wall = double(clock.nsecsElapsed() - wall0) / 1e9;
    p.cpuShare = (cpuSeconds() - cpu0) / wall;
    poll.stop();
    p.shown = int(lags.size());
    if (!lags.empty()) {
        std::sort(lags.begin(), lags.end());
        p.maxLagMs = lags.back();
        p.medianLagMs = lags[lags.size() / 2];
    }
    return p;
}

void print(const Phase& p, const Phase& raw)
{
    std::printf("%-22s cpu %5.1f %% of a core (x%.2f of the publisher alone)", p.name, 100.0 * p.cpuShare,
                raw.cpuShare > 0 ? p.cpuShare / raw.cpuShare : 0.0);
    if (p.shown > 0)
        std::printf(", marker shown %d/%d rounds, delay median %.1f ms, max %.1f ms%s", p.shown, p.rounds,
                    p.medianLagMs, p.maxLagMs, p.maxLagMs <= kAllowedLagMs ? "" : "  ** behind **");
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QList<FakeEntry> table = tarl::test::cdControlFakeTable(kZones, kDataboxes);
    std::printf("CD operation window, %d zones, %d databoxes, every bound array published every %d ms, "
                "phases of %d ms\n",
                kZones, kDataboxes, kPeriodMs, kPhaseMs);
    for (int round = 0; round < 2; ++round) {
        tarl::test::GuiHarness gui;
        FakePublisher* fake = gui.startFakePublisher(QStringLiteral("bench1"), table);
        const Phase raw = measure("publisher alone", fake, table, nullptr);
        print(raw, raw);
        QWidget* w = gui.openWindow(QStringLiteral("cdoperationgui"), QStringLiteral("bench1"));
        if (!w) {
            std::fprintf(stderr, "cannot open the window\n");
            return 1;
        }
        fake->settle();
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetTarnCdOperation"));
        auto* marker = w->findChild<QTableWidget*>(QStringLiteral("tarnTableOverviewMappedErrorProfileStats"));
        pages->setCurrentIndex(0);
        print(measure("window, Overview", fake, table, marker), raw);
        pages->setCurrentIndex(7);
        print(measure("window, Color Maps", fake, table, marker), raw);
        w->close();
    }
    return 0;
}
