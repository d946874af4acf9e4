#include "algo/smartfilter.h"

#include <QDateTime>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tarl;

namespace {

struct Cell {
    double value;
    double position;
};

using Cells = QVector<Cell>;

// Keeps every cell the filter hands on.
class RecordingFilter : public SmartFilter {
public:
    using SmartFilter::SmartFilter;
    Cells cells;
    void filteredValue(double value, double position) override { cells.append({value, position}); }
};

bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

QString describe(const Cells& cells)
{
    QStringList parts;
    for (const Cell& c : cells)
        parts << QStringLiteral("(%1 @ %2)").arg(c.value, 0, 'g', 12).arg(c.position, 0, 'g', 12);
    return parts.join(QLatin1Char(' '));
}

void compareCells(const Cells& actual, const Cells& expected)
{
    const QString message = describe(actual) + QStringLiteral("\n  expected ") + describe(expected);
    QVERIFY2(actual.size() == expected.size(), qPrintable(message));
    for (int i = 0; i < actual.size(); ++i) {
        QVERIFY2(near(actual[i].value, expected[i].value) && near(actual[i].position, expected[i].position),
                 qPrintable(QStringLiteral("cell %1: ").arg(i) + message));
    }
}

using Samples = QVector<Cell>; // value at position

// Hands the samples to the filter in the direction given, then the cell begun; false as soon as
// the filter refuses one.
bool runThrough(RecordingFilter& f, bool reverse, const Samples& samples)
{
    if (reverse)
        f.setReverse();
    for (const Cell& s : samples)
        if (!f.insertValue(s.value, s.position))
            return false;
    f.flushValue();
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Cells)

class TestSmartFilter : public QObject {
    Q_OBJECT
private slots:
    void steps_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("result");
        QTest::newRow("too small") << 0.0005 << false << 1.0;
        QTest::newRow("too large") << 2000.0 << false << 1.0;
        QTest::newRow("negative") << -2.0 << false << 1.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << 1.0;
        QTest::newRow("lower limit") << 0.001 << true << 0.001;
        QTest::newRow("upper limit") << 1000.0 << true << 1000.0;
        QTest::newRow("half") << 0.5 << true << 0.5;
    }
    void steps()
    {
        QFETCH(double, step);
        QFETCH(bool, accepted);
        QFETCH(double, result);
        SmartFilter f(0.25);
        QCOMPARE(f.setStep(step), accepted);
        QCOMPARE(f.step(), result);
        SmartFilter g(step); // the constructor refuses silently
        QCOMPARE(g.step(), result);
    }

    void defaults()
    {
        SmartFilter f;
        QCOMPARE(f.step(), 1.0);
        QVERIFY(f.isForward());
        QVERIFY(!f.isReverse());
        f.setReverse();
        QVERIFY(f.isReverse());
    }

    void sequences_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("step");
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<Cells>("cells"); // handed on, flush included
        QTest::newRow("forward, grid line belongs to the cell below")
            << false << 1.0 << Samples{{7, 5}, {8, 5.4}, {9, 6.2}} << Cells{{7, 4}, {8.6, 5}, {9, 6}};
        QTest::newRow("forward gap interpolated")
            << false << 1.0 << Samples{{2, 5.5}, {6, 9.5}} << Cells{{2, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 9}};
        QTest::newRow("forward, sample on the next grid line")
            << false << 1.0 << Samples{{4, 4.5}, {6, 6}} << Cells{{5, 4}, {6, 5}};
        QTest::newRow("forward step 0.5") << false << 0.5 << Samples{{1, 0.1}, {3, 0.3}, {5, 0.7}}
                                          << Cells{{(0.7 / 0.3 * 0.3 + 5 * 0.2) / 0.5, 0}, {5, 0.5}};
        QTest::newRow("forward negative positions")
            << false << 1.0 << Samples{{7, -2.5}, {8, -1.5}} << Cells{{7.5, -3}, {8, -2}};
        QTest::newRow("forward gap across zero") << false << 1.0 << Samples{{0, -1.5}, {4, 2.5}}
                                                 << Cells{{0, -2}, {1, -1}, {2, 0}, {3, 1}, {4, 2}};
        QTest::newRow("reverse within a cell and one line crossed")
            << true << 1.0 << Samples{{9, 22.7}, {9.5, 22.4}, {11, 21.5}}
            << Cells{{9.25 * 0.6 + 11 * 0.4, 22}, {11, 21}};
        QTest::newRow("reverse gap interpolated")
            << true << 1.0 << Samples{{2, 9.5}, {6, 5.5}} << Cells{{2, 9}, {3, 8}, {4, 7}, {5, 6}, {6, 5}};
        // Landing on a grid line closes the cell below it at once, and leaves no cell to flush.
        QTest::newRow("reverse, sample on the next grid line")
            << true << 1.0 << Samples{{4, 6.5}, {6, 5}} << Cells{{5, 6}, {6, 5}};
        QTest::newRow("forward gap ending on a grid line") << false << 1.0 << Samples{{2, 5.5}, {6, 9}}
                                                          << Cells{{2, 5}, {10.0 / 3, 6}, {14.0 / 3, 7}, {6, 8}};
        QTest::newRow("reverse gap ending on a grid line") << true << 1.0 << Samples{{2, 9.5}, {6, 6}}
                                                          << Cells{{2, 9}, {10.0 / 3, 8}, {14.0 / 3, 7}, {6, 6}};
        QTest::newRow("reverse negative positions")
            << true << 1.0 << Samples{{7, -1.5}, {8, -2.5}} << Cells{{7.5, -2}, {8, -3}};
    }
    void sequences()
    {
        QFETCH(bool, reverse);
        QFETCH(double, step);
        QFETCH(Samples, samples);
        QFETCH(Cells, cells);
        RecordingFilter f(step);
        QVERIFY(runThrough(f, reverse, samples));
        compareCells(f.cells, cells);
    }

    void refusedSampleChangesNothing_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("value");
        QTest::newRow("forward, same position") << false << 5.4 << 100.0;
        QTest::newRow("forward, within 1e-6") << false << 5.4000009 << 100.0;
        QTest::newRow("forward, backwards") << false << 5.0 << 100.0;
        QTest::newRow("reverse, same position") << true << 5.4 << 100.0;
        QTest::newRow("reverse, forwards") << true << 6.0 << 100.0;
        // Samples that are no measurement, or lie further than any profile reaches.
        QTest::newRow("forward, NaN value") << false << 6.5 << qQNaN();
        QTest::newRow("reverse, infinite value") << true << 4.5 << qInf();
        QTest::newRow("forward, NaN position") << false << qQNaN() << 100.0;
        QTest::newRow("forward, infinite position") << false << qInf() << 100.0;
        QTest::newRow("reverse, infinite position") << true << -qInf() << 100.0;
        QTest::newRow("forward, a billion cells on") << false << 1e9 << 100.0;
        QTest::newRow("reverse, a billion cells back") << true << -1e9 << 100.0;
    }
    void refusedSampleChangesNothing()
    {
        QFETCH(bool, reverse);
        QFETCH(double, position);
        QFETCH(double, value);
        RecordingFilter f;
        if (reverse)
            f.setReverse();
        QVERIFY(f.insertValue(8, 5.4));
        QVERIFY(!f.insertValue(value, position));
        f.flushValue();
        compareCells(f.cells,
                     Cells{{8, 5}}); // forward the cell 5..6, reverse the same cell by its lower edge
    }

    // Means and interpolations of values near the largest double stay between the samples;
    // weighting by distances up to the step (or the gap) before dividing gave inf and NaN.
    void valuesNearTheLargestDouble_data()
    {
        const double m = std::numeric_limits<double>::max();
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("step");
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<Cells>("cells");
        // m from 0 to 5, -m taken from 5 to the grid line at 10
        QTest::newRow("forward, mean in a wide cell")
            << false << 10.0 << Samples{{m, 1}, {m, 5}, {-m, 15}} << Cells{{0, 0}, {-m, 10}};
        QTest::newRow("forward, one line crossed")
            << false << 10.0 << Samples{{m, 1}, {m, 5}, {m, 15}} << Cells{{m, 0}, {m, 10}};
        QTest::newRow("forward, gap from one end to the other")
            << false << 10.0 << Samples{{-m, 5}, {m, 45}}
            << Cells{{-m, 0}, {-m / 2, 10}, {0, 20}, {m / 2, 30}, {m, 40}};
        // Equal values at the ends of a double: weights that round to a little more than 1
        // in all carried the mean into infinity.
        QTest::newRow("forward, the largest throughout a cell")
            << false << 1.0 << Samples{{m, 0.1}, {m, 0.4}} << Cells{{m, 0}};
        QTest::newRow("forward, the lowest throughout a cell")
            << false << 1.0 << Samples{{-m, 0.1}, {-m, 0.4}} << Cells{{-m, 0}};
        QTest::newRow("reverse, the largest throughout a cell")
            << true << 1.0 << Samples{{m, 0.9}, {m, 0.3}} << Cells{{m, 0}};
        QTest::newRow("reverse, mean in a wide cell")
            << true << 10.0 << Samples{{m, 9}, {m, 5}, {-m, -5}} << Cells{{0, 0}, {-m, -10}};
        QTest::newRow("reverse, gap from one end to the other")
            << true << 10.0 << Samples{{-m, 45}, {m, 5}}
            << Cells{{-m, 40}, {-m / 2, 30}, {0, 20}, {m / 2, 10}, {m, 0}};
        // The sample before lies within the tolerance before the grid line that the next one has
        // just passed: its weight in the new cell is below 0 and the other's above 1, both terms
        // overflowed with opposite signs and the cell's mean was NaN.
        QTest::newRow("forward, a sample just short of the line before")
            << false << 1.0 << Samples{{m, 4.9999991}, {m, 5.0000002}} << Cells{{m, 4}, {m, 5}};
        QTest::newRow("forward, the lowest just short of the line before")
            << false << 1.0 << Samples{{-m, 4.9999991}, {-m, 5.0000002}} << Cells{{-m, 4}, {-m, 5}};
        QTest::newRow("reverse, a sample just short of the line before")
            << true << 1.0 << Samples{{m, 5.0000009}, {m, 4.9999998}} << Cells{{m, 5}, {m, 4}};
    }
    void valuesNearTheLargestDouble()
    {
        QFETCH(bool, reverse);
        QFETCH(double, step);
        QFETCH(Samples, samples);
        QFETCH(Cells, cells);
        RecordingFilter f(step);
        QVERIFY(runThrough(f, reverse, samples));
        const QString message = describe(f.cells) + QStringLiteral("\n  expected ") + describe(cells);
        QVERIFY2(f.cells.size() == cells.size(), qPrintable(message));
        for (int i = 0; i < cells.size(); ++i) {
            const double v = f.cells[i].value;
            const double e = cells[i].value;
            QVERIFY2(std::isfinite(v) && std::fabs(v - e) <= 1e-9 * std::fabs(e) + 1e-9 &&
                         near(f.cells[i].position, cells[i].position),
                     qPrintable(QStringLiteral("cell %1: ").arg(i) + message));
        }
    }

    // A first sample so far out that the step is lost in its precision starts no grid.
    void farFirstPositionRefused()
    {
        RecordingFilter f(0.001);
        QVERIFY(!f.insertValue(1, 1e300));
        QVERIFY(!f.insertValue(1, -1e17));
        QVERIFY(f.insertValue(8, 5.4005));
        f.flushValue();
        compareCells(f.cells, Cells{{8, 5.4}});
        // Nor one so far out that the tolerance is lost in its precision, whatever the step: a
        // sample there on a grid line opened a cell of no width, handed on as NaN.
        for (const bool reverse : {false, true}) {
            RecordingFilter g(1.0);
            if (reverse)
                g.setReverse();
            QVERIFY(!g.insertValue(5, 4e12));
            QVERIFY(!g.insertValue(6, reverse ? 4e12 - 0.5 : 4e12 + 0.5));
            g.flushValue();
            QVERIFY(g.cells.isEmpty());
        }
    }

    void refusedAfterFinishedCell()
    {
        RecordingFilter f;
        QVERIFY(f.insertValue(7, 5)); // hands on the cell at 4 at once
        QVERIFY(!f.insertValue(100, 5.0000005));
        f.flushValue(); // nothing left to hand on
        compareCells(f.cells, Cells{{7, 4}});
    }

    void directionChangeRestarts()
    {
        RecordingFilter f;
        QVERIFY(f.insertValue(1, 10.5));
        f.setForward(); // no change: no restart
        QVERIFY(!f.insertValue(2, 3.5));
        f.setReverse();
        QVERIFY(f.insertValue(2, 3.5)); // a new grid, even though the position went back
        f.flushValue();
        compareCells(f.cells, Cells{{2, 3}});
    }

    // A step changed while a grid is under way starts a new grid at the next sample, as a
    // change of direction does: the cells already begun lie on the old grid, and carried on
    // with the new step they were extrapolated (samples of 10 and 20 gave a cell of 0).
    void stepChangeRestarts_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("from");
        QTest::addColumn<Samples>("before");
        QTest::addColumn<double>("step");
        QTest::addColumn<Samples>("after");
        QTest::addColumn<Cells>("expected");
        QTest::newRow("forward, finer") << false << 1.0 << Samples{{10, 5.1}, {10, 5.9}} << 0.5
                                        << Samples{{20, 6.2}} << Cells{{20, 6}};
        QTest::newRow("reverse, finer") << true << 1.0 << Samples{{10, 5.9}, {10, 5.1}} << 0.5
                                        << Samples{{20, 4.8}} << Cells{{20, 4.5}};
        QTest::newRow("forward, coarser") << false << 1.0 << Samples{{10, 5.1}, {10, 5.4}} << 2.0
                                          << Samples{{20, 6.5}, {30, 8.5}} << Cells{{27.5, 6}, {30, 8}};
        // A refused step is 1: also a change from 0.5.
        QTest::newRow("refused step") << false << 0.5 << Samples{{10, 5.1}, {10, 5.4}} << 0.0
                                      << Samples{{20, 6.2}} << Cells{{20, 6}};
        // The same step again changes nothing: the grid goes on.
        QTest::newRow("same step") << false << 0.5 << Samples{{10, 5.1}, {10, 5.4}} << 0.5
                                   << Samples{{20, 5.8}} << Cells{{12, 5}, {20, 5.5}};
    }
    void stepChangeRestarts()
    {
        QFETCH(bool, reverse);
        QFETCH(double, from);
        QFETCH(Samples, before);
        QFETCH(double, step);
        QFETCH(Samples, after);
        QFETCH(Cells, expected);
        RecordingFilter f(from);
        if (reverse)
            f.setReverse();
        for (const Cell& s : before)
            QVERIFY(f.insertValue(s.value, s.position));
        f.flushValue(); // the caller hands on the cell begun, as before a change of direction
        f.cells.clear();
        f.setStep(step);
        for (const Cell& s : after)
            QVERIFY(f.insertValue(s.value, s.position));
        f.flushValue();
        compareCells(f.cells, expected);
    }

    // The cell begun lies on the grid it was begun on: handed on after a change of direction or
    // step (before the next sample starts the new grid), it keeps the position of its own lower
    // edge, not one worked out on the new grid.
    void flushAfterAChange_data()
    {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("change"); // 0 direction turned, 1 step halved, 2 step refused
        QTest::addColumn<Cells>("expected");
        QTest::newRow("forward, then turned") << false << 1.0 << 0 << Cells{{8, 5}};
        QTest::newRow("reverse, then turned") << true << 1.0 << 0 << Cells{{8, 5}};
        QTest::newRow("forward, finer step") << false << 1.0 << 1 << Cells{{8, 5}};
        QTest::newRow("reverse, finer step") << true << 1.0 << 1 << Cells{{8, 5}};
        QTest::newRow("reverse, step refused") << true << 0.5 << 2 << Cells{{8, 5}};
    }
    void flushAfterAChange()
    {
        QFETCH(bool, reverse);
        QFETCH(double, from);
        QFETCH(int, change);
        QFETCH(Cells, expected);
        RecordingFilter f(from);
        if (reverse)
            f.setReverse();
        QVERIFY(f.insertValue(8, 5.4)); // the cell 5..6, or 5..5.5 on the grid of 0.5
        if (change == 0) {
            if (reverse)
                f.setForward();
            else
                f.setReverse();
        }
        else {
            f.setStep(change == 1 ? from / 2 : -1.0);
        }
        f.flushValue();
        f.flushValue(); // still unfinished: the same cell again
        compareCells(f.cells, expected + expected);
        // The next sample starts the new grid.
        f.cells.clear();
        QVERIFY(f.insertValue(9, 20.25));
        f.flushValue();
        QCOMPARE(f.cells.size(), 1);
        QCOMPARE(f.cells[0].value, 9.0);
    }

    // A head scanning back and forth: every pass, handed on at its turn, starts a grid of its
    // own, so a pass gives the cells a new filter gives for it, whatever passes came before.
    void passesAfterTurns_data()
    {
        QTest::addColumn<double>("step");
        QTest::newRow("step 1") << 1.0;
        QTest::newRow("step 0.5") << 0.5;
        QTest::newRow("step 3") << 3.0;
    }
    void passesAfterTurns()
    {
        QFETCH(double, step);
        const Samples forward{{7, 5},     {8, 9.5}, {10, 10},    {9, 10.3},  {9.5, 10.6}, {11, 11},
                              {10, 11.5}, {8, 13},  {8.5, 13.5}, {10, 14.2}, {9, 16},     {8, 20.1}};
        const Samples reverse{{7, 28.5}, {8, 23.5}, {10, 23},    {9, 22.7},  {9.5, 22.4}, {11, 21.5},
                              {10, 21},  {8, 20},   {8.5, 19.5}, {10, 18.8}, {9, 18.4},   {8, 8}};
        const Samples passes[] = {forward, reverse, forward, reverse, forward};
        RecordingFilter f(step);
        for (int i = 0; i < 5; ++i) {
            const bool back = i % 2 == 1;
            if (back)
                f.setReverse();
            else
                f.setForward();
            f.cells.clear();
            for (const Cell& s : passes[i])
                QVERIFY(f.insertValue(s.value, s.position));
            f.flushValue();
            RecordingFilter fresh(step);
            QVERIFY(runThrough(fresh, back, passes[i]));
            QVERIFY(!fresh.cells.isEmpty());
            compareCells(f.cells, fresh.cells);
        }
    }

    void flushKeepsState()
    {
        RecordingFilter f;
        QVERIFY(f.insertValue(8, 5.4));
        f.flushValue();
        f.flushValue(); // the cell is still unfinished
        QVERIFY(f.insertValue(9, 6.2));
        compareCells(f.cells, Cells{{8, 5}, {8, 5}, {8.6, 5}});
    }

    void fixedTestSequence()
    {
        RecordingFilter f;
        f.test();
        const double third = 28.0 / 3; // reverse: (0.2 · 10 + 0.4 · 9) / 0.6
        const double d = (8 - third) / 10;
        compareCells(f.cells,
                     Cells{// forward
                           {7, 4},
                           {7.2, 5},
                           {7.4, 6},
                           {7.6, 7},
                           {7.8, 8},
                           {9, 9},
                           {9.95, 10},
                           {9, 11},
                           {8, 12},
                           {9.25, 13},
                           {9.2, 14},
                           {9, 15},
                           {8.8, 16},
                           {8.6, 17},
                           {8.4, 18},
                           {8.2, 19},
                           {8, 20},
                           // reverse
                           {7, 28},
                           {7.2, 27},
                           {7.4, 26},
                           {7.6, 25},
                           {7.8, 24},
                           {9, 23},
                           {9.95, 22},
                           {10.5, 21},
                           {8, 20},
                           {9.25, 19},
                           {third, 18},
                           {third + d, 17},
                           {third + 2 * d, 16},
                           {third + 3 * d, 15},
                           {third + 4 * d, 14},
                           {third + 5 * d, 13},
                           {third + 6 * d, 12},
                           {third + 7 * d, 11},
                           {third + 8 * d, 10},
                           {third + 9 * d, 9},
                           {8, 8}});
    }

    void copyContinuesAlike()
    {
        RecordingFilter a;
        QVERIFY(a.insertValue(8, 5.4));
        RecordingFilter b(a);
        QVERIFY(a.insertValue(9, 6.2));
        QVERIFY(b.insertValue(9, 6.2));
        compareCells(b.cells, a.cells);
    }

    // A long stream far from 0 (the present time in seconds) with a step that is no power of
    // two: every cell stays on the grid, one step after the other, with no cell added or lost
    // however many cells the stream spans.
    void longStreamFarFromZeroStaysOnTheGrid_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("reverse");
        QTest::newRow("1 ms forward") << 0.001 << false;
        QTest::newRow("1 ms reverse") << 0.001 << true;
        QTest::newRow("0.1 s forward") << 0.1 << false;
        QTest::newRow("0.1 s reverse") << 0.1 << true;
    }
    void longStreamFarFromZeroStaysOnTheGrid()
    {
        QFETCH(double, step);
        QFETCH(bool, reverse);
        RecordingFilter f(step);
        if (reverse)
            f.setReverse();
        const double base = 1.8e9;
        const double pace = 0.37 * step;
        const int samples = 100000;
        for (int i = 0; i < samples; ++i) {
            const double x = reverse ? base - i * pace : base + i * pace;
            QVERIFY2(f.insertValue(1.0 + (i % 3), x), qPrintable(QString::number(i)));
        }
        QVERIFY(f.cells.size() > 1000);
        const double tolerance = step / 1000;
        const double direction = reverse ? -1.0 : 1.0;
        for (int i = 0; i < f.cells.size(); ++i) {
            const double p = f.cells[i].position;
            QVERIFY2(std::fabs(p - std::round(p / step) * step) <= tolerance,
                     qPrintable(QStringLiteral("cell %1 at %2 is off the grid").arg(i).arg(p, 0, 'f', 7)));
            if (i > 0) {
                const double apart = (p - f.cells[i - 1].position) * direction;
                QVERIFY2(std::fabs(apart - step) <= tolerance,
                         qPrintable(QStringLiteral("cell %1 lies %2 after the one before").arg(i).arg(apart, 0, 'g', 9)));
            }
        }
        // The cells the stream spans, the one begun not yet handed on.
        const double span = (samples - 1) * pace;
        QVERIFY2(std::fabs(f.cells.size() - span / step) <= 1.0,
                 qPrintable(QStringLiteral("%1 cells over %2 steps").arg(f.cells.size()).arg(span / step)));
    }

    void timeAsPosition_data()
    {
        QTest::addColumn<double>("step");
        QTest::newRow("one second") << 1.0;
        // The smallest step resamples at 1 ms; the present lies some 1.8e12 such steps from 0.
        QTest::newRow("smallest step") << 0.001;
        QTest::newRow("largest step") << 1000.0;
    }
    void timeAsPosition()
    {
        QFETCH(double, step);
        RecordingFilter f(step);
        const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        QVERIFY(f.insertValue(3.0));
        f.flushValue();
        QCOMPARE(f.cells.size(), 1);
        // Around 1.8e9 a millisecond spans only some 4000 units of a double's last place.
        QVERIFY2(std::fabs(f.cells[0].value - 3.0) < 1e-3, qPrintable(describe(f.cells)));
        QVERIFY(f.cells[0].position <= before + 1 && f.cells[0].position > before - 2 - step);
    }

    // Time only moves on: after a pause longer than the filter interpolates across, the last
    // cell is handed on and the grid starts again at the present, instead of every later
    // sample being refused as lying too far on.
    void timeAfterALongPause()
    {
        RecordingFilter f(0.01);
        const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        const double before = std::floor(now) - 86400.0; // a day ago: 8.64e6 cells back
        QVERIFY(f.insertValue(5.0, before + 0.005));
        QVERIFY(f.insertValue(7.0));
        // The cell of a day ago first; a time on a grid line also hands on its own cell at once.
        QVERIFY2(!f.cells.isEmpty() && near(f.cells[0].value, 5.0) && near(f.cells[0].position, before),
                 qPrintable(describe(f.cells)));
        // Two cells on, the next sample hands on the cell begun at the present.
        const double restarted = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() / 1000.0 > restarted + 0.025, 30000);
        QVERIFY(f.insertValue(8.0));
        QVERIFY2(f.cells.size() >= 2, qPrintable(describe(f.cells)));
        for (int i = 1; i < f.cells.size(); ++i) {
            // At the present, and between the two samples (within what a double holds there).
            QVERIFY2(f.cells[i].position > now - 1, qPrintable(describe(f.cells)));
            QVERIFY2(f.cells[i].value > 7.0 - 1e-3 && f.cells[i].value < 8.0 + 1e-3, qPrintable(describe(f.cells)));
        }
    }

    // A clock set back (the last sample an hour ahead of the present): the cell begun is handed
    // on and the grid starts again at the present, instead of refusing every sample for an hour.
    void timeAfterTheClockWasSetBack()
    {
        RecordingFilter f(0.01);
        const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        const double ahead = std::floor(now) + 3600.0;
        QVERIFY(f.insertValue(5.0, ahead + 0.005));
        QVERIFY(f.insertValue(7.0));
        // The cell begun an hour ahead first; when the present falls on a grid line, the cell
        // the new sample opens there is handed on at once as well, and the flush adds nothing.
        QVERIFY2(!f.cells.isEmpty() && f.cells.size() <= 2 && near(f.cells[0].value, 5.0) &&
                     near(f.cells[0].position, ahead),
                 qPrintable(describe(f.cells)));
        f.flushValue();
        QVERIFY2(f.cells.size() == 2 && near(f.cells[1].value, 7.0) && f.cells[1].position < now + 1 &&
                     f.cells[1].position > now - 1,
                 qPrintable(describe(f.cells)));
    }
};

QTEST_GUILESS_MAIN(TestSmartFilter)
#include "tst_smartfilter.moc"
