// The frontend's publication list with 5,000 local publications: the time from loading the
// frontend until the replay has filled its list, and the time of one pattern change, each
// beside a bare QListWidget that is filled with the same names and sorted once, and filtered
// with the same wildcard, measured alternately in the same run. Ratio = frontend / bare.
// Run with QT_QPA_PLATFORM=offscreen (set here when missing).

#include "fakepublisher.h"
#include "guiharness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRegExp>

#include <algorithm>
#include <cstdio>
#include <random>

using tarl::test::FakeEntry;
using tarl::test::GuiHarness;

namespace {

constexpr int kPublications = 5000;
constexpr int kRounds = 3;
// Bounds only the wait for the list to fill. The count is checked again after the wait, so a list
// that is still short ends the run with exit code 1.
constexpr int kFillLimitMs = 20000;

// The trailing index keeps all names distinct, for example ".Area1.Value38" for i = 38.
QStringList shuffledNames()
{
    QStringList names;
    for (int i = 0; i < kPublications; ++i)
        names << QStringLiteral(".Area%1.Value%2").arg(i % 37).arg(i);
    // A fixed seed gives each run of the same build the same order, so runs stay comparable.
    std::mt19937 random(7);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

// Clearing is part of the measured time, so from the second round on it includes deleting the
// previous round's items.
double bareFill(const QStringList& names, QListWidget& list)
{
    QElapsedTimer t;
    t.start();
    list.clear();
    for (const QString& n : names)
        list.addItem(QStringLiteral("b") + n);
    // Sorting once after the last insertion avoids ordering work for each added item.
    list.sortItems();
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

double bareFilter(QListWidget& list, const QString& text)
{
    QElapsedTimer t;
    t.start();
    const QRegExp pattern(text, Qt::CaseSensitive, QRegExp::Wildcard);
    int matching = 0;
    for (int i = 0; i < list.count(); ++i) {
        // exactMatch must cover the whole text, hence the asterisks on both ends of the caller's
        // pattern. "*Area1*" keeps Area1 and Area10 to Area19, which is 136 + 10 * 135 = 1486 of
        // the 5000 names.
        const bool match = pattern.exactMatch(list.item(i)->text());
        list.item(i)->setHidden(!match);
        matching += match ? 1 : 0;
    }
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication constructor, which picks the platform plug-in. A value already
    // set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList names = shuffledNames();
    QList<FakeEntry> table;
    for (const QString& n : names)
        table << FakeEntry{n, QVariant::Double, 1, 4, {1.5}};

    GuiHarness gui;
    gui.startFakePublisher(QStringLiteral("b"), table);
    QListWidget bare;

    std::printf("%d local publications, %d rounds (ms)\n", kPublications, kRounds);
    std::printf("%-8s %12s %12s %8s %12s %12s %8s\n", "round", "fill", "bare fill", "ratio", "filter",
                "bare filter", "ratio");
    for (int round = 1; round <= kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        tarl::PluginInterface* plugin =
            gui.loadWindowPlugin(QStringLiteral("frontend"), QStringLiteral("fe%1").arg(round));
        QWidget* window = plugin ? gui.window(plugin) : nullptr;
        if (!window) {
            std::fprintf(stderr, "bench_frontend: no frontend window\n");
            return 1;
        }
        auto* list = window->findChild<QListWidget*>(QStringLiteral("listWidgetListOfPublications"));
        // Each pass handles events for about 10 ms at most, so the count and the time limit are
        // tested again soon.
        while (list->count() < kPublications && t.elapsed() < kFillLimitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        const double fill = t.nsecsElapsed() / 1e6;
        if (list->count() < kPublications) {
            std::fprintf(stderr, "bench_frontend: only %d entries\n", list->count());
            return 1;
        }
        const double bareFillMs = bareFill(names, bare);

        t.restart();
        // Called by name through the meta-object. The window lives in this thread, so the default
        // connection runs the slot before invokeMethod returns.
        QMetaObject::invokeMethod(window, "NewSubscribePattern", Q_ARG(QString, QStringLiteral("*Area1*")));
        QApplication::processEvents();
        const double filter = t.nsecsElapsed() / 1e6;
        const double bareFilterMs = bareFilter(bare, QStringLiteral("*Area1*"));

        std::printf("%-8d %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f\n", round, fill, bareFillMs,
                    fill / bareFillMs, filter, bareFilterMs, filter / bareFilterMs);
        std::fflush(stdout);
        // Unloading and flushing happen outside both timings, and window and list must not be used
        // afterwards.
        gui.unloadFromManager(plugin);
        GuiHarness::flushDeferredDeletes();
    }
    return 0;
}
