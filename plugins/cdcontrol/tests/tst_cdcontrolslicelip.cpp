/*
 * Checks how CdControlSliceLip models a slice lip as a cubic spline through its zone positions and
 * cuts back moves that would bend it too far. LimitSliceLipBending() takes the setpoints by
 * reference: they go in as the requested lip and come out as the permitted one, while geometry and
 * bending are published through two hooks that Probe records. The results are held against Spline,
 * a separate solution, and against the class's own bending before rounding. A maximum of 0 means
 * no bending limit, and a stepping of 0 means no limit on the step.
 */
#include "cdcontrolslicelip.h"

#include <QtTest>

#include <cmath>
#include <random>

using namespace cdcontrol;

namespace {

// The lip as a textbook natural cubic spline (second derivatives from the tridiagonal system),
// computed apart from the class's 4N coefficient system.
struct Spline {
    std::vector<double> y; // y[0] is zone 1
    // Stays 0 throughout for two zones, where the lip is a straight line.
    std::vector<double> m; // second derivatives at the knots

    // Needs at least two values, because the end slopes read two neighbouring positions.
    explicit Spline(const std::vector<double>& values) : y(values), m(values.size(), 0.0)
    {
        const int n = int(y.size());
        if (n < 3)
            return;
        // M[i-1] + 4 M[i] + M[i+1] = 6 (y[i+1] - 2 y[i] + y[i-1]), M[0] = M[n-1] = 0 (Thomas algorithm).
        std::vector<double> c(n, 0.0), d(n, 0.0);
        for (int i = 1; i < n - 1; ++i) {
            const double rhs = 6.0 * (y[i + 1] - 2.0 * y[i] + y[i - 1]);
            // For 0, 10, 0 rhs is 6 * (0 - 20 + 0) = -120 and denom is 4, so d[1] = -30. The i > 1
            // tests leave out the first knot, whose second derivative is fixed at 0. denom stays
            // above 3.7, so the division is well defined.
            const double denom = 4.0 - (i > 1 ? c[i - 1] : 0.0);
            c[i] = 1.0 / denom;
            d[i] = (rhs - (i > 1 ? d[i - 1] : 0.0)) / denom;
        }
        // Runs from the right because m[i] needs m[i + 1]; the first round reads the 0 of the free
        // end.
        for (int i = n - 2; i >= 1; --i)
            m[i] = d[i] - c[i] * m[i + 1];
    }
    int zones() const { return int(y.size()); }
    // The cubic of segment k (zones k and k+1, 1-based) evaluated at x, also outside its interval.
    double segment(int k, double x) const
    {
        const double a = k + 1 - x, b = x - k;
        // At x = k, a is 1 and b is 0: the terms with m cancel and y[k - 1] remains, so the curve
        // passes through the zone's position.
        return m[k - 1] * a * a * a / 6 + m[k] * b * b * b / 6 + (y[k - 1] - m[k - 1] / 6) * a + (y[k] - m[k] / 6) * b;
    }
    // For 0, 10, 0 this is 10 - (0 - 30) / 6 = 15.
    double leftSlope() const { return (y[1] - y[0]) - (2 * m[0] + m[1]) / 6; }
    double rightSlope() const
    {
        const int n = zones();
        return (y[n - 1] - y[n - 2]) + (m[n - 2] + 2 * m[n - 1]) / 6;
    }
    // Outside the zones the lip continues straight with the slope it has at its end. For 0, 10, 0
    // the value at x = 0.1 is 15 * (0.1 - 1) = -13.5.
    double geometryAt(double x) const
    {
        const int n = zones();
        if (x <= 1.0)
            return y[0] + leftSlope() * (x - 1.0);
        if (x >= n)
            return y[n - 1] + rightSlope() * (x - n);
        // x comes in steps of 0.1. The added 0.05 puts a knot that rounding left just below a
        // whole number into the segment on its right, yet 3.9 stays in segment 3. The largest x
        // that gets here, n - 0.1, gives n - 1, the last segment.
        return segment(int(std::floor(x + 0.05)), x);
    }
    // zone counts from 1. The factor is negative: the second derivative of -30 in 0, 10, 0 appears
    // as a bending of 6.8.
    double bending(int zone) const { return m[zone - 1] * CdControlSliceLip::BendingFactor(); }
};

// Gives the tests access to the solver and records what the hooks receive. The modes start at -1,
// so a hook that was not called cannot be mistaken for one called with mode 2.
class Probe : public CdControlSliceLip {
public:
    explicit Probe(int zones) : CdControlSliceLip(zones) {}
    using CdControlSliceLip::BendingFromCoefficients;
    using CdControlSliceLip::SolveSliceLip;

    void SliceLipGeometryCalculated(const DoubleArray& geometry, int mode) override
    {
        ++geometryCalls;
        lastGeometry = geometry;
        geometryMode = mode;
    }
    void SliceLipBendingCalculated(const DoubleArray& bending, int mode) override
    {
        ++bendingCalls;
        lastBending = bending;
        bendingMode = mode;
    }
    int geometryCalls = 0, bendingCalls = 0, geometryMode = -1, bendingMode = -1;
    DoubleArray lastGeometry, lastBending;
};

DoubleArray toArray(const std::vector<double>& v)
{
    DoubleArray a;
    for (double x : v)
        a.append(x);
    return a;
}

// The published bending can be off by 0.05 through rounding, too coarse for checking a limit to
// 1e-6. positions must hold one value per zone, as only a bare pointer is passed on. An empty
// result means that the solver failed.
std::vector<double> unroundedBending(Probe& lip, const DoubleArray& positions)
{
    std::vector<double> coefficients, bending;
    if (!lip.SolveSliceLip(positions.constData(), coefficients))
        return {};
    lip.BendingFromCoefficients(coefficients, bending);
    return bending;
}

} // namespace

// Needed before std::vector<double> can be a test data column; Qt registers its own
// QVector<double> without such a line.
Q_DECLARE_METATYPE(std::vector<double>)

class TestCdControlSliceLip : public QObject {
    Q_OBJECT

private slots:
    void sizing();
    void geometryAndBending_data();
    void geometryAndBending();
    void bandedAgreesWithLiteralSystem_data();
    void bandedAgreesWithLiteralSystem();
    void stepping_data();
    void stepping();
    void zoneBeyondLimitIsDrivenBack();
    void resultingBendingStaysWithinMaximum_data();
    void resultingBendingStaysWithinMaximum();
    void zoneBeyondLimitIsNotMadeWorse();
    void zoneAtLimitHoldsBackOnlyTheMovesPushingIt();
    void refusesUnusablePositions();
    void resizedModelAgreesWithAFreshOne_data();
    void resizedModelAgreesWithAFreshOne();
    void limitChangedWhileTheLipMoves();
};

void TestCdControlSliceLip::sizing()
{
    Probe lip(2);
    QCOMPARE(lip.SliceLipZones(), 2);
    // Ten points per zone and ten more: 10 * (2 + 1) = 30. The spline has four coefficients per
    // zone, 8 here and 120 for thirty zones.
    QCOMPARE(lip.SliceLipGeometry().size(), 30);
    QCOMPARE(lip.SliceLipBending().size(), 2);
    QCOMPARE(lip.SliceLipCoefficients().RowCount(), 8u);
    lip.SetSliceLipZones(1); // too few: nothing changes
    QCOMPARE(lip.SliceLipZones(), 2);
    lip.SetSliceLipZones(30);
    QCOMPARE(lip.SliceLipGeometry().size(), 310);
    QCOMPARE(lip.SliceLipBending().size(), 30);
    QCOMPARE(lip.SliceLipSystemMatrix().RowCount(), 120u);
}

void TestCdControlSliceLip::geometryAndBending_data()
{
    QTest::addColumn<std::vector<double>>("positions");
    QTest::newRow("flat") << std::vector<double>{7, 7, 7, 7, 7};
    QTest::newRow("two zones") << std::vector<double>{-3, 5};
    QTest::newRow("peak") << std::vector<double>{0, 10, 0};
    QTest::newRow("ramp") << std::vector<double>{0, 10, 20, 30, 40, 50};
    QTest::newRow("wave") << std::vector<double>{0, 100, -50, 80, 0, -120, 40, 0, 10, 0, -300, 0};
    // The fixed seed repeats the same positions on every run.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-1000, 1000);
    std::vector<double> random(40);
    for (double& v : random)
        v = std::round(dist(gen));
    QTest::newRow("random 40") << random;
}

void TestCdControlSliceLip::geometryAndBending()
{
    QFETCH(std::vector<double>, positions);
    const int n = int(positions.size());
    Probe lip(n);
    const Spline spline(positions);
    DoubleArray setpoints = toArray(positions);
    // Setpoints equal to the positions ask for no move, and with no limit either the call only
    // computes and publishes the present lip.
    QVERIFY(lip.LimitSliceLipBending(toArray(positions), setpoints, 0.0, 0.0, 1.0, 2));
    QCOMPARE(setpoints, toArray(positions));
    QCOMPARE(lip.geometryCalls, 1);
    QCOMPARE(lip.bendingCalls, 1);
    QCOMPARE(lip.geometryMode, 2);
    QCOMPARE(lip.bendingMode, 2);

    const DoubleArray& bending = lip.SliceLipBending();
    QCOMPARE(bending.size(), n);
    QCOMPARE(bending[0], 0.0);
    QCOMPARE(bending[n - 1], 0.0);
    const std::vector<double> exact = unroundedBending(lip, toArray(positions));
    for (int z = 2; z < n; ++z) {
        QVERIFY2(std::abs(exact[z - 1] - spline.bending(z)) < 1e-6,
                 qPrintable(QString("%1: %2").arg(z).arg(exact[z - 1] - spline.bending(z))));
        // The tolerance is that of one decimal, half of 0.1. The geometry below has two decimals,
        // hence 0.005.
        QVERIFY(std::abs(bending[z - 1] - spline.bending(z)) <= 0.05 + 1e-9);
    }
    const DoubleArray& geometry = lip.SliceLipGeometry();
    QCOMPARE(geometry.size(), 10 * (n + 1));
    for (int b = 0; b < geometry.size(); ++b) {
        // Index 0 is x = 0.1 and the last one is x = n + 1, so both straight ends beyond the zones
        // are compared as well.
        const double x = (b + 1) / 10.0;
        QVERIFY2(std::abs(geometry[b] - spline.geometryAt(x)) <= 0.005 + 1e-9,
                 qPrintable(QString("x %1: %2 vs %3").arg(x).arg(geometry[b]).arg(spline.geometryAt(x))));
    }
    QCOMPARE(lip.lastGeometry, geometry);
    QCOMPARE(lip.lastBending, bending);
}

void TestCdControlSliceLip::bandedAgreesWithLiteralSystem_data()
{
    QTest::addColumn<int>("zones");
    for (int n : {2, 3, 4, 7, 10, 33, 64})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestCdControlSliceLip::bandedAgreesWithLiteralSystem()
{
    QFETCH(int, zones);
    Probe lip(zones);
    const ComplexMatrix system = lip.SliceLipSystemMatrix();
    // Seeding with the zone count gives each row positions of its own that still repeat.
    std::mt19937 gen{unsigned(zones)};
    std::uniform_real_distribution<double> dist(-2000, 2000);
    DoubleArray positions;
    for (int z = 0; z < zones; ++z)
        positions.append(dist(gen));
    ComplexMatrix rhs(4 * zones, 1);
    for (int z = 0; z < zones; ++z) {
        // Each zone has four equations, and the first and the fourth of them carry its position on
        // the right-hand side.
        rhs(4 * z, 0) = positions[z];
        rhs(4 * z + 3, 0) = positions[z];
    }
    const ComplexMatrix literal = system.Solve(rhs);
    std::vector<double> banded;
    QVERIFY(lip.SolveSliceLip(positions.constData(), banded));
    double scale = 0;
    // The polynomials are in the zone number, so their coefficients differ widely in size. The
    // error is therefore judged against the largest one.
    for (unsigned i = 0; i < literal.RowCount(); ++i)
        scale = std::max(scale, std::abs(literal(i, 0).real()));
    for (unsigned i = 0; i < literal.RowCount(); ++i)
        QVERIFY2(std::abs(literal(i, 0).real() - banded[i]) <= 1e-9 * std::max(1.0, scale),
                 qPrintable(QString("coefficient %1: %2 vs %3").arg(i).arg(literal(i, 0).real()).arg(banded[i])));
    // The spline satisfies its value equations.
    for (int z = 0; z < zones; ++z) {
        double value = 0;
        // Equation 4z times the banded coefficients has to give back the position of zone z, a
        // check that does without Solve().
        for (unsigned c = 0; c < system.ColumnCount(); ++c)
            value += system(4 * z, c).real() * banded[c];
        QVERIFY(std::abs(value - positions[z]) < 1e-6);
    }
}

void TestCdControlSliceLip::stepping_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("expected");
    // Five passes of 10 reach 50, and the sixth covers the remaining 5.
    QTest::newRow("reached in the sixth pass") << 55.0 << 55.0;
    // One call ends after 99 passes, so the lip gets only 99 * 10 = 990 of the way.
    QTest::newRow("99 passes of 10") << 2000.0 << 990.0;
    QTest::newRow("downwards") << -25.0 << -25.0;
    // Inside the deadband of 1 the setpoint comes back as requested; it is not reset to the
    // position.
    QTest::newRow("within the deadband") << 0.5 << 0.5;
}

void TestCdControlSliceLip::stepping()
{
    QFETCH(double, offset);
    QFETCH(double, expected);
    Probe lip(5);
    DoubleArray positions{100, 100, 100, 100, 100};
    DoubleArray setpoints(positions);
    setpoints[2] += offset;
    QVERIFY(lip.LimitSliceLipBending(positions, setpoints, 0.0, 10.0, 1.0, 2));
    QCOMPARE(setpoints[2], 100.0 + expected);
    QCOMPARE(setpoints[0], 100.0);
    QCOMPARE(setpoints[4], 100.0);
}

void TestCdControlSliceLip::zoneBeyondLimitIsDrivenBack()
{
    // The middle zone of 0, 10, 0 bends 6.8 (second derivative -30): beyond 1.1 x 5, so it is
    // driven back by at least 0.5 even though its setpoint asks to stay.
    Probe lip(3);
    DoubleArray positions{0, 10, 0};
    DoubleArray setpoints(positions);
    QVERIFY(lip.LimitSliceLipBending(positions, setpoints, 5.0, 0.0, 1.0, 2));
    // Read after the call, yet it is the bending at position 10: the published lip is the one the
    // move starts from. At the commanded 9.5 it would be about 6.5.
    QCOMPARE(lip.SliceLipBending()[1], 6.8);
    QCOMPARE(setpoints[1], 9.5);
    QCOMPARE(setpoints[0], 0.0);
}

void TestCdControlSliceLip::resultingBendingStaysWithinMaximum_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("stepping");
    QTest::addColumn<unsigned>("seed");
    // The seeds need their u, because Qt Test insists that a value has exactly the type of its
    // column.
    QTest::newRow("10 zones, one unlimited pass") << 10 << 50.0 << 0.0 << 1u;
    QTest::newRow("10 zones, stepping 20") << 10 << 50.0 << 20.0 << 2u;
    QTest::newRow("64 zones") << 64 << 200.0 << 0.0 << 3u;
    QTest::newRow("64 zones, stepping 5") << 64 << 200.0 << 5.0 << 4u;
    QTest::newRow("480 zones") << 480 << 300.0 << 0.0 << 5u;
}

void TestCdControlSliceLip::resultingBendingStaysWithinMaximum()
{
    QFETCH(int, zones);
    QFETCH(double, maximum);
    QFETCH(double, stepping);
    QFETCH(unsigned, seed);
    Probe lip(zones);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1000, 1000);
    DoubleArray flat;
    flat.resize(zones);
    std::fill(flat.begin(), flat.end(), 0.0);
    DoubleArray setpoints;
    for (int z = 0; z < zones; ++z)
        setpoints.append(dist(gen));
    // The requested lip bends far beyond the maximum.
    const std::vector<double> requested = unroundedBending(lip, setpoints);
    double worst = 0;
    for (double b : requested)
        worst = std::max(worst, std::abs(b));
    // Guards the test itself: if the request stayed within the maximum, the checks below would
    // pass without a limiter.
    QVERIFY(worst > 2 * maximum);

    QVERIFY(lip.LimitSliceLipBending(flat, setpoints, maximum, stepping, 1.0, 2));
    const std::vector<double> result = unroundedBending(lip, setpoints);
    const Spline independent(std::vector<double>(setpoints.begin(), setpoints.end()));
    // The two end zones are left out because a natural spline does not bend there.
    for (int z = 2; z < zones; ++z) {
        QVERIFY2(std::abs(result[z - 1]) <= maximum + 1e-6,
                 qPrintable(QString("zone %1 bends %2").arg(z).arg(result[z - 1])));
        // The lip's polynomials are in the zone number, up to 480³: allow for their rounding.
        QVERIFY(std::abs(independent.bending(z)) <= maximum + 1e-4);
    }
    // The lip still moved towards the setpoints.
    double moved = 0;
    // A lip left flat would satisfy every maximum, so some movement has to remain.
    for (double v : setpoints)
        moved = std::max(moved, std::abs(v));
    QVERIFY(moved > 0);
}

void TestCdControlSliceLip::zoneBeyondLimitIsNotMadeWorse()
{
    // Start beyond the maximum, ask for more: the zone may only relieve its bending.
    Probe lip(7);
    DoubleArray positions{0, 0, 0, 40, 0, 0, 0};
    const double start = std::abs(unroundedBending(lip, positions)[3]);
    QVERIFY(start > 10);
    DoubleArray setpoints{0, 0, 0, 400, 0, 0, 0};
    QVERIFY(lip.LimitSliceLipBending(positions, setpoints, 10.0, 0.0, 1.0, 2));
    const std::vector<double> result = unroundedBending(lip, setpoints);
    // Bending is proportional to the positions, so a peak of 400 would bend ten times as much as
    // the present 40. The neighbours are checked too, since relieving one zone must not overload
    // the next.
    for (int z = 0; z < 7; ++z)
        QVERIFY(std::abs(result[z]) <= start + 1e-6);
    QVERIFY(setpoints[3] <= 40.0);
}

void TestCdControlSliceLip::zoneAtLimitHoldsBackOnlyTheMovesPushingIt()
{
    // Zone 6 (index 5) bends just inside the maximum. Zone 4 asks for a move that pushes zone 6
    // past it; zone 31, far away, asks for a move that bends nothing beyond the maximum.
    Probe lip(40);
    DoubleArray positions(40);
    std::fill(positions.begin(), positions.end(), 0.0);
    positions[5] = 400;
    const std::vector<double> start = unroundedBending(lip, positions);
    // Leaves zone 6 a margin of 0.1. The check that follows makes sure that zones 4 and 5 have
    // room of their own, so that zone 6 is the one that holds zone 4 back.
    const double maximum = start[5] + 0.1;
    QVERIFY(std::abs(start[3]) < 0.9 * maximum && std::abs(start[4]) < 0.9 * maximum);
    DoubleArray setpoints(positions);
    setpoints[3] += 20;
    // The effect of a move changes sign and shrinks to about 0.27 from zone to zone, which leaves
    // around 1e-14 of it after 25 zones. Its own peak of 30 is small beside the 400 that sets the
    // maximum.
    setpoints[30] += 30;
    QVERIFY(lip.LimitSliceLipBending(positions, setpoints, maximum, 0.0, 1.0, 2));
    QCOMPARE(setpoints[30], 30.0); // not held back by a zone 25 zones away
    QVERIFY(setpoints[3] < 20.0);  // held back, as far as zone 6 needs
    QVERIFY(setpoints[3] > 0.0);
    const std::vector<double> result = unroundedBending(lip, setpoints);
    for (int z = 0; z < 40; ++z)
        QVERIFY2(std::abs(result[z]) <= maximum + 1e-6, qPrintable(QString::number(z)));
}

void TestCdControlSliceLip::refusesUnusablePositions()
{
    Probe lip(4);
    DoubleArray setpoints{1, 2, 3, 4};
    QVERIFY(!lip.LimitSliceLipBending(DoubleArray{0, 0, 0}, setpoints, 0, 0, 1, 2));
    // A refused call must leave the setpoints as they were, so that the caller does not pass on a
    // half-changed lip.
    QCOMPARE(setpoints, (DoubleArray{1, 2, 3, 4}));
    DoubleArray three{1, 2, 3};
    QVERIFY(!lip.LimitSliceLipBending(DoubleArray{0, 0, 0, 0}, three, 0, 0, 1, 2));
    QVERIFY(!lip.LimitSliceLipBending(DoubleArray{0, qQNaN(), 0, 0}, setpoints, 0, 0, 1, 2));
    DoubleArray infinite{1, 2, qInf(), 4};
    QVERIFY(!lip.LimitSliceLipBending(DoubleArray{0, 0, 0, 0}, infinite, 0, 0, 1, 2));
    QCOMPARE(setpoints, (DoubleArray{1, 2, 3, 4}));
    // Finite positions near the largest double overflow in the spline: no lip is shown.
    const double big = 1.7e308;
    // Each value is finite, but neighbours differ by 3.4e308, beyond the double range of about
    // 1.8e308.
    DoubleArray far{-big, big, -big, big};
    QVERIFY(!lip.LimitSliceLipBending(DoubleArray{-big, big, -big, big}, far, 0, 0, 1, 2));
    // Counted over all the refusals above: none of them published a lip.
    QCOMPARE(lip.geometryCalls, 0);
    QCOMPARE(lip.bendingCalls, 0);
}

void TestCdControlSliceLip::resizedModelAgreesWithAFreshOne_data()
{
    QTest::addColumn<QVector<int>>("sizes");
    QTest::newRow("shrunk and grown back") << QVector<int>{10, 3, 10};
    QTest::newRow("grown past the inline arrays") << QVector<int>{2, 40, 5};
    QTest::newRow("too few in between") << QVector<int>{6, 1, 6, 24};
}

// The zone count changes while the engine runs (a new .NbrZones): the resized model moves the
// lip exactly as one built for the new count, whatever the old size left in its fields.
void TestCdControlSliceLip::resizedModelAgreesWithAFreshOne()
{
    QFETCH(QVector<int>, sizes);
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> dist(-200, 200);
    Probe lip(sizes.first());
    // The same lip goes through all the sizes and is compared with a new one at each. The first
    // round sets the size it already has.
    for (int size : sizes) {
        const int before = lip.SliceLipZones();
        lip.SetSliceLipZones(size);
        const int zones = size >= 2 ? size : before; // too few zones keep the model as it was
        DoubleArray positions, setpoints;
        for (int z = 0; z < zones; ++z) {
            positions.append(std::round(dist(gen)));
            setpoints.append(std::round(dist(gen)));
        }
        QCOMPARE(lip.SliceLipZones(), zones);
        Probe fresh(zones);
        DoubleArray expected(setpoints);
        QVERIFY(fresh.LimitSliceLipBending(positions, expected, 60.0, 15.0, 1.0, 2));
        DoubleArray result(setpoints);
        QVERIFY(lip.LimitSliceLipBending(positions, result, 60.0, 15.0, 1.0, 2));
        QCOMPARE(lip.SliceLipCoefficients().RowCount(), unsigned(4 * zones));
        QCOMPARE(result, expected);
        QCOMPARE(lip.lastGeometry, fresh.lastGeometry);
        QCOMPARE(lip.lastBending, fresh.lastBending);
        // Checked against the formula as well, because a size that is wrong in both models would
        // still compare equal.
        QCOMPARE(lip.lastGeometry.size(), 10 * (zones + 1));
        QCOMPARE(lip.lastBending.size(), zones);
    }
}

// Actuators that reach each command are given the next one: the lip is stepped towards a bump
// that bends it far beyond any limit, the limit is lowered below the bending reached while it
// moves, and then taken away. No command bends the lip more than the limit or the lip it starts
// from; under the lowered limit the lip is driven back within it, without the limit it reaches
// the bump.
void TestCdControlSliceLip::limitChangedWhileTheLipMoves()
{
    const int zones = 12;
    Probe lip(zones);
    DoubleArray positions(zones);
    std::fill(positions.begin(), positions.end(), 0.0);
    DoubleArray target(positions);
    target[5] = 300;
    target[6] = -150;
    // Largest bending of the lip at p. std::max keeps w when b is NaN, and a failed solve leaves w
    // at 0, so a broken lip would look perfectly straight. This is why the command is first
    // checked to be finite below.
    auto worst = [&](const DoubleArray& p) {
        double w = 0;
        for (double b : unroundedBending(lip, p))
            w = std::max(w, std::abs(b));
        return w;
    };
    const double stepping = 20.0;
    const double deadband = 1.0;
    double maximum = 80.0;
    double lowered = 0.0;
    for (int cycle = 0; cycle < 60; ++cycle) {
        // Half of the bending reached so far is by definition already exceeded, so the limiter now
        // has to drive the lip back and not just stop it.
        if (cycle == 4) {
            // Lowered below what the lip now bends.
            lowered = worst(positions) / 2;
            QVERIFY(lowered > 5);
            maximum = lowered;
        }
        // The 20 cycles left are ample: without a limit, steps of 20 cover the 300 in 15 passes of
        // a single call.
        if (cycle == 40)
            maximum = 0.0; // no limit
        const double before = worst(positions);
        // The call overwrites its setpoints, so each cycle asks for the whole target again with a
        // new copy.
        DoubleArray command(target);
        QVERIFY(lip.LimitSliceLipBending(positions, command, maximum, stepping, deadband, 2));
        for (int z = 0; z < zones; ++z)
            QVERIFY(std::isfinite(command[z]));
        const double after = worst(command);
        // Just after the limit is lowered the lip starts beyond it and may need several cycles to
        // return. Until then it must not bend more than it did before the call.
        if (maximum > 0)
            QVERIFY2(after <= std::max(maximum, before) + 1e-6,
                     qPrintable(QString("cycle %1: %2 from %3").arg(cycle).arg(after).arg(before)));
        // The last cycle under the lowered limit; 36 calls have had the chance to bring the lip
        // back within it.
        if (cycle == 39)
            QVERIFY2(after <= lowered + 1e-6, qPrintable(QString("still bends %1").arg(after)));
        positions = command;
    }
    // A zone counts as arrived once it is within the deadband, so no closer match can be required.
    for (int z = 0; z < zones; ++z)
        QVERIFY2(std::abs(positions[z] - target[z]) <= deadband, qPrintable(QString::number(z)));
}

// Runs without a GUI application, so no display is needed. The .moc include below supplies the
// meta-object of the test class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCdControlSliceLip)
#include "tst_cdcontrolslicelip.moc"
