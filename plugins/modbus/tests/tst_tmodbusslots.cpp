// The setting slots of the steam-box link: how requested values reach the tables (conversion,
// index, values beyond the table, which the publication does not take either), which settings
// are checked and written back with the update source "publisher", and what the link timers do
// with their settings.

#include "tmodbusfixture.h"

#include "messagecapture.h"

#include <QtTest>

#include <limits>

using namespace tmodbustest;

namespace {

// Copies a table into a variant list as long as the table itself, so tables of different element
// types can be compared by the same loop. The parameter fixes the inline capacity at 256: a table
// declared with another capacity does not match the template and needs its own overload.
template <typename T> QVariantList listOf(const QVarLengthArray<T, 256>& table)
{
    QVariantList out;
    for (const T& v : table)
        out << QVariant(v);
    return out;
}

// Finds a setting by the member name given in the test data and returns a copy, so the result
// stays usable after the call into the plug-in has ended. A new setting needs its branch here
// before a data row can name it.
QVariantList tableOf(TModBusInstance* i, const QString& member)
{
    if (member == "resetFaults")
        return listOf(i->resetFaults);
    if (member == "pulsesFullStroke")
        return listOf(i->pulsesFullStroke);
    if (member == "actStatus")
        return listOf(i->actStatus);
    if (member == "hysteresis")
        return listOf(i->hysteresis);
    if (member == "motorSpeed")
        return listOf(i->motorSpeed);
    if (member == "setPosition")
        return listOf(i->setPosition);
    if (member == "addressTable")
        return listOf(i->addressTable);
    if (member == "startCalibration")
        return listOf(i->startCalibration);
    if (member == "parameter17")
        return listOf(i->parameter17);
    if (member == "openAlarmLimit")
        return listOf(i->openAlarmLimit);
    // A single value comes back as a list of one element, so scalar settings pass through the same
    // size and element checks as the tables.
    if (member == "positionSlope")
        return {i->positionSlope};
    if (member == "positionOffset")
        return {i->positionOffset};
    if (member == "simulationMode")
        return {i->simulationMode};
    if (member == "pollCycle")
        return {i->pollCycle};
    if (member == "linkTimeout")
        return {i->linkTimeout};
    // A misspelt or unlisted name gives an empty list. The size comparison in settingSlots() then
    // fails, as every row there expects at least one element.
    return {};
}

// Builds the full content of a table whose elements are all alike, such as eight times 300. A
// count of 0 gives an empty list.
QVariantList repeat(const QVariant& v, int n)
{
    QVariantList out;
    for (int k = 0; k < n; ++k)
        out << v;
    return out;
}

// Takes the list by value, so the caller's list, for example zeros, stays as it was and can serve
// the next row. Calls nest: with(with(zeros, 6, 1), 7, 1) sets elements 6 and 7. The index must
// already exist in the list, as nothing is appended.
QVariantList with(QVariantList list, int index, const QVariant& v)
{
    list[index] = v;
    return list;
}

} // namespace

// Qt Test runs the private slots as tests, and each slot with a _data partner once per row. init()
// and cleanup() enclose every such run, so no row sees the settings of the one before. QObject has
// to stay the first base class, as moc requires it.
class TestTModBusSlots : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void settingSlots_data();
    void settingSlots();
    void pollCycleTimer_data();
    void pollCycleTimer();
    void linkTimeoutTimer_data();
    void linkTimeoutTimer();
    void refusalLineNamesTheValueAsGiven();
    void sameValueAgain_data();
    void sameValueAgain();
    void requestsOfEveryKindInARow_data();
    void requestsOfEveryKindInARow();
};

// Runs once before all tests and silences the info and debug lines of the tarn categories.
// refusalLineNamesTheValueAsGiven() changes these process-wide rules for a moment and has to put
// the same ones back.
void TestTModBusSlots::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

// Runs before every data row. The row is stored before load(), so the plug-in finds it when it
// starts. Because each run begins with a new harness, the data can state whole tables, untouched
// defaults included.
void TestTModBusSlots::init()
{
    freshHarness();
    store({{QStringLiteral(".Link.Settings"), QString()}});
    load();
}

// Qt Test calls this after a failed row too, so the harness is dropped even where a check left the
// test function early.
void TestTModBusSlots::cleanup()
{
    dropHarness();
}

// Each row sends input to the slot named by suffix, starting at index, and gives in expected the
// complete setting afterwards, not just the changed elements. That way a value landing in a
// neighbouring element fails as well. The defaults are part of the expectation: changing one in
// the plug-in means changing the rows that build on it.
void TestTModBusSlots::settingSlots_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("input");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("expected");
    // Validity decides, not the value: QVariant(false) and QVariant(0.0) are valid and do ask for
    // the write-back check, while QVariant() skips it.
    QTest::addColumn<QVariant>("writtenBack"); // element 0 after the request; invalid: as requested

    const QVariantList zeros = repeat(0, 8);
    // Three values from index 6 aim at elements 6, 7 and 8. The table ends at 7, so the first two
    // are stored and the third has no place.
    QTest::newRow("3 values at 6: the third dropped")
        << ".Set.ResetFaults" << 6 << QVariantList{1, 1, 1} << "resetFaults" << with(with(zeros, 6, 1), 7, 1)
        << QVariant();
    QTest::newRow("text that is no number leaves the element")
        << ".Set.PulsesFullStroke" << 2 << QVariantList{QStringLiteral("abc")} << "pulsesFullStroke"
        << repeat(300, 8) << QVariant();
    // The status table treats an unreadable value differently from the setting tables: it stores 0
    // instead of leaving the element. 5, abc, 7 from index 0 therefore give 5, 0, 7.
    QTest::newRow("status: text that is no number stores 0")
        << ".Act.Status" << 0 << QVariantList{5, QStringLiteral("abc"), 7} << "actStatus"
        << with(with(zeros, 0, 5), 2, 7) << QVariant();
    // The four values go to elements 1 to 4. 4294967298 is 2^32 + 2 and would turn into 2 if cut
    // to 32 bits; the row expects 0 for it, as for 2.6 and NaN. Only the text 3, a whole number,
    // arrives, in element 4.
    QTest::newRow("status: no whole int stores 0")
        << ".Act.Status" << 1
        << QVariantList{2.6, 4294967298.0, std::numeric_limits<double>::quiet_NaN(), QStringLiteral("3")}
        << "actStatus" << with(zeros, 4, 3) << QVariant();
    QTest::newRow("hysteresis 0.9 stored as is")
        << ".Set.Hysteresis" << 0 << QVariantList{0.9, 1.1} << "hysteresis" << with(repeat(0.9, 8), 1, 1.1)
        << QVariant();
    // Text that reads as a number counts as that number, so the text 2.5 replaces the default 2 in
    // element 3.
    QTest::newRow("motor speed as text") << ".Set.MotorSpeed" << 3 << QVariantList{QStringLiteral("2.5")}
                                         << "motorSpeed" << with(repeat(2.0, 8), 3, 2.5) << QVariant();
    QTest::newRow("setpoints beyond 16 bits taken")
        << ".Set.Position" << 7 << QVariantList{700.0} << "setPosition" << with(repeat(0.0, 8), 7, 700.0)
        << QVariant();
    QTest::newRow("open alarm limit") << ".Set.SetOpenAlarmLimit" << 0 << QVariantList{90.5}
                                      << "openAlarmLimit" << with(repeat(95.0, 8), 0, 90.5) << QVariant();
    QTest::newRow("address table") << ".Setup.AddressTable" << 1 << QVariantList{20} << "addressTable"
                                   << QVariantList{1, 20, 3, 4, 5, 6, 7, 8} << QVariant();
    // This table has a single element here, so 60 is stored and 70 falls past the end.
    QTest::newRow("per-slave table") << ".Set.Parameter.17" << 0 << QVariantList{60, 70} << "parameter17"
                                     << QVariantList{60} << QVariant();
    // Index 8 is one past the last of eight elements, so not even the first value has a place and
    // the table stays as it was.
    QTest::newRow("start past the last slave refused")
        << ".Set.ResetFaults" << 8 << QVariantList{1} << "resetFaults" << zeros << QVariant();
    QTest::newRow("index -1 changes nothing")
        << ".Set.ResetFaults" << -1 << QVariantList{1} << "resetFaults" << zeros << QVariant();
    // Too small a slope is replaced, not just refused: the link takes 100 and publishes it itself,
    // hence the valid last column.
    QTest::newRow("slope 0.0005 becomes 100") << ".Setup.PositionSlope" << 0 << QVariantList{0.0005}
                                              << "positionSlope" << QVariantList{100.0} << QVariant(100.0);
    // The magnitude counts: a slope of -0.0005 blows positions up as much as one of 0.0005.
    QTest::newRow("slope -0.0005 becomes 100") << ".Setup.PositionSlope" << 0 << QVariantList{-0.0005}
                                               << "positionSlope" << QVariantList{100.0} << QVariant(100.0);
    // A negative slope is allowed as long as its magnitude is large enough; the sign alone is no
    // reason to replace it.
    QTest::newRow("slope -50 kept") << ".Setup.PositionSlope" << 0 << QVariantList{-50.0} << "positionSlope"
                                    << QVariantList{-50.0} << QVariant();
    QTest::newRow("slope text keeps the slope")
        << ".Setup.PositionSlope" << 0 << QVariantList{QStringLiteral("x")} << "positionSlope"
        << QVariantList{100.0} << QVariant();
    QTest::newRow("offset") << ".Setup.PositionOffset" << 0 << QVariantList{1.5} << "positionOffset"
                            << QVariantList{1.5} << QVariant();
    // A scalar has only element 0, so index 1 lies past its end and the default 0 remains.
    QTest::newRow("scalar at index 1 ignored") << ".Setup.PositionOffset" << 1 << QVariantList{1.5}
                                               << "positionOffset" << QVariantList{0.0} << QVariant();
    QTest::newRow("simulation mode") << ".Setup.SimulationMode" << 0 << QVariantList{true} << "simulationMode"
                                     << QVariantList{true} << QVariant();
    // A switch takes a bool or its spelling (true, false, 1, 0): Qt reads NaN and every other
    // text as on, and the link would stop reconnecting to the steam box.
    QTest::newRow("simulation mode 'off' refused") << ".Setup.SimulationMode" << 0
                                                   << QVariantList{QStringLiteral("off")} << "simulationMode"
                                                   << QVariantList{false} << QVariant();
    // Unlike the text row above, this one also requires the publication to carry false from the
    // publisher.
    QTest::newRow("simulation mode nan refused")
        << ".Setup.SimulationMode" << 0 << QVariantList{std::numeric_limits<double>::quiet_NaN()}
        << "simulationMode" << QVariantList{false} << QVariant(false);
    QTest::newRow("simulation mode 'true' taken") << ".Setup.SimulationMode" << 0
                                                  << QVariantList{QStringLiteral("true")} << "simulationMode"
                                                  << QVariantList{true} << QVariant();
    // A whole-number table takes whole numbers: rounded, 0.6 would start a calibration and 2.6
    // would address another slave.
    QTest::newRow("calibration start 0.6 refused")
        << ".Set.StartCalibration" << 2 << QVariantList{0.6, 1.0} << "startCalibration"
        << with(zeros, 3, 1) << QVariant();
    // Both fractions are refused, the one given as a number and the one given as text, so elements
    // 1 and 2 keep their defaults 2 and 3.
    QTest::newRow("address table 2.6 refused") << ".Setup.AddressTable" << 1 << QVariantList{2.6, QStringLiteral("7.5")}
                                               << "addressTable" << QVariantList{1, 2, 3, 4, 5, 6, 7, 8}
                                               << QVariant();
    // A poll cycle out of range is not left at the value in force but set to the fallback 10000,
    // which is then published as well.
    QTest::newRow("poll cycle 500 becomes 10000") << ".Link.PollCycle" << 0 << QVariantList{500}
                                                  << "pollCycle" << QVariantList{10000} << QVariant(10000);
    QTest::newRow("poll cycle 30000 kept")
        << ".Link.PollCycle" << 0 << QVariantList{30000} << "pollCycle" << QVariantList{30000} << QVariant();
    // 1000 is taken while 500 is replaced, which places the lower limit above 500 and no higher
    // than 1000.
    QTest::newRow("poll cycle 1000 kept")
        << ".Link.PollCycle" << 0 << QVariantList{1000} << "pollCycle" << QVariantList{1000} << QVariant();
    QTest::newRow("link timeout -1 becomes 10000") << ".Link.Timeout" << 0 << QVariantList{-1}
                                                   << "linkTimeout" << QVariantList{10000} << QVariant(10000);
    // One above the largest accepted time-out: sameValueAgain() runs with 60000 and expects it to
    // stand.
    QTest::newRow("link timeout 60001 becomes 10000")
        << ".Link.Timeout" << 0 << QVariantList{60001} << "linkTimeout" << QVariantList{10000}
        << QVariant(10000);
    // Cut to int it would be a reconnection every millisecond.
    QTest::newRow("link timeout beyond int becomes 10000")
        << ".Link.Timeout" << 0 << QVariantList{4294967297.0} << "linkTimeout" << QVariantList{10000}
        << QVariant(10000);
    // Rounded, a fraction would be a time-out of 0, which stops the reconnection for good.
    QTest::newRow("link timeout 0.4 becomes 10000")
        << ".Link.Timeout" << 0 << QVariantList{0.4} << "linkTimeout" << QVariantList{10000} << QVariant(10000);
    // Well inside the range, so it is the fraction alone that brings in the fallback.
    QTest::newRow("poll cycle 2500.5 becomes 10000") << ".Link.PollCycle" << 0 << QVariantList{2500.5}
                                                     << "pollCycle" << QVariantList{10000} << QVariant(10000);
    // What counts is whether the value is whole, not its type: 2500.0 arrives as a double and is
    // held as 2500. Both print as 2500, so the text comparison in settingSlots() accepts the pair.
    QTest::newRow("poll cycle 2500.0 kept")
        << ".Link.PollCycle" << 0 << QVariantList{2500.0} << "pollCycle" << QVariantList{2500} << QVariant();
    // For the time-out 0 is a valid setting that ends the connection attempts, as
    // linkTimeoutTimer_data() shows. It must not be swept up by the replacement of values that are
    // too small.
    QTest::newRow("link timeout 0 kept")
        << ".Link.Timeout" << 0 << QVariantList{0} << "linkTimeout" << QVariantList{0} << QVariant();
    // The text exceeds the largest double, about 1.8e308, so it cannot stand for a finite number
    // of milliseconds.
    QTest::newRow("link timeout text 1e400 becomes 10000")
        << ".Link.Timeout" << 0 << QVariantList{QStringLiteral("1e400")} << "linkTimeout" << QVariantList{10000}
        << QVariant(10000);
    // Read as 0 it would stop the reconnection for good, the publication showing the text.
    QTest::newRow("link timeout text abc becomes 10000")
        << ".Link.Timeout" << 0 << QVariantList{QStringLiteral("abc")} << "linkTimeout" << QVariantList{10000}
        << QVariant(10000);
    QTest::newRow("link timeout empty text becomes 10000")
        << ".Link.Timeout" << 0 << QVariantList{QString(QStringLiteral(""))} << "linkTimeout"
        << QVariantList{10000} << QVariant(10000);
    // The poll cycle answers unreadable text with the fallback too, whereas the slope and the
    // tables of setpoints or pulses keep what they hold.
    QTest::newRow("poll cycle text abc becomes 10000")
        << ".Link.PollCycle" << 0 << QVariantList{QStringLiteral("abc")} << "pollCycle" << QVariantList{10000}
        << QVariant(10000);
    // An empty value (a request of nothing) is neither 0 nor off.
    QTest::newRow("setpoint empty leaves the element")
        << ".Set.Position" << 7 << QVariantList{QVariant()} << "setPosition" << repeat(0.0, 8) << QVariant();
    QTest::newRow("address empty leaves the element")
        << ".Setup.AddressTable" << 1 << QVariantList{QVariant()} << "addressTable"
        << QVariantList{1, 2, 3, 4, 5, 6, 7, 8} << QVariant();
    // An empty value leaves the slope alone and no write-back is checked, in contrast to a number
    // that is too small, which becomes 100.
    QTest::newRow("slope empty keeps the slope") << ".Setup.PositionSlope" << 0 << QVariantList{QVariant()}
                                                 << "positionSlope" << QVariantList{100.0} << QVariant();
    QTest::newRow("simulation mode empty refused") << ".Setup.SimulationMode" << 0 << QVariantList{QVariant()}
                                                   << "simulationMode" << QVariantList{false} << QVariant();
    // Qt reads text beyond any double as an infinity: no value for a table either.
    QTest::newRow("hysteresis text 1e400 leaves the element")
        << ".Set.Hysteresis" << 2 << QVariantList{QStringLiteral("1e400")} << "hysteresis" << repeat(0.9, 8)
        << QVariant();
    // The negative side matters separately: this text reads as minus infinity, which a check
    // against an upper limit alone would let through.
    QTest::newRow("motor speed text -1e400 leaves the element")
        << ".Set.MotorSpeed" << 2 << QVariantList{QStringLiteral("-1e400")} << "motorSpeed" << repeat(2.0, 8)
        << QVariant();
    QTest::newRow("pulses text 1e400 leaves the element")
        << ".Set.PulsesFullStroke" << 2 << QVariantList{QStringLiteral("1e400")} << "pulsesFullStroke"
        << repeat(300, 8) << QVariant();
    QTest::newRow("offset text 1e400 keeps the offset") << ".Setup.PositionOffset" << 0
                                                        << QVariantList{QStringLiteral("1e400")} << "positionOffset"
                                                        << QVariantList{0.0} << QVariant();
    QTest::newRow("poll cycle text 1e400 becomes 10000")
        << ".Link.PollCycle" << 0 << QVariantList{QStringLiteral("1e400")} << "pollCycle" << QVariantList{10000}
        << QVariant(10000);
    // The timings differ from the other settings here: an empty request does not keep the value in
    // force but brings in the fallback.
    QTest::newRow("link timeout empty becomes 10000")
        << ".Link.Timeout" << 0 << QVariantList{QVariant()} << "linkTimeout" << QVariantList{10000}
        << QVariant(10000);
    // A switch (a flag linked in, or written as one) is no number, though Qt reads on as 1 and off
    // as 0: a setpoint of 1 %, a calibration started, a reconnection every millisecond or none at
    // all. A date is none either.
    const QVariant on(true);
    // A fixed moment in UTC, so the row does not depend on the clock or time zone of the machine.
    const QVariant date(QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC));
    QTest::newRow("setpoint switch leaves the element")
        << ".Set.Position" << 3 << QVariantList{on} << "setPosition" << repeat(0.0, 8) << QVariant();
    QTest::newRow("setpoint date leaves the element")
        << ".Set.Position" << 3 << QVariantList{date} << "setPosition" << repeat(0.0, 8) << QVariant();
    // A refused element does not end the request: the switch leaves element 2 at 0, and the 1
    // behind it still reaches element 3.
    QTest::newRow("calibration start switch leaves the element")
        << ".Set.StartCalibration" << 2 << QVariantList{on, 1} << "startCalibration" << with(zeros, 3, 1)
        << QVariant();
    QTest::newRow("address table switch leaves the element")
        << ".Setup.AddressTable" << 1 << QVariantList{on} << "addressTable" << QVariantList{1, 2, 3, 4, 5, 6, 7, 8}
        << QVariant();
    // The status table again stores 0 for what is no number, and the 5 that follows lands in
    // element 1.
    QTest::newRow("status: a switch stores 0")
        << ".Act.Status" << 0 << QVariantList{on, 5} << "actStatus" << with(zeros, 1, 5) << QVariant();
    // Here the slope in force has to be published again by the link, so the switch does not remain
    // visible as the setting.
    QTest::newRow("slope switch keeps the slope") << ".Setup.PositionSlope" << 0 << QVariantList{on}
                                                  << "positionSlope" << QVariantList{100.0} << QVariant(100.0);
    QTest::newRow("offset switch keeps the offset") << ".Setup.PositionOffset" << 0 << QVariantList{on}
                                                    << "positionOffset" << QVariantList{0.0} << QVariant(0.0);
    QTest::newRow("link timeout switch becomes 10000") << ".Link.Timeout" << 0 << QVariantList{on}
                                                       << "linkTimeout" << QVariantList{10000} << QVariant(10000);
    // Off converts to 0, which is an accepted time-out. A range check after the conversion would
    // let it pass, so the type has to be looked at first.
    QTest::newRow("link timeout off becomes 10000") << ".Link.Timeout" << 0 << QVariantList{QVariant(false)}
                                                    << "linkTimeout" << QVariantList{10000} << QVariant(10000);
    QTest::newRow("poll cycle switch becomes 10000") << ".Link.PollCycle" << 0 << QVariantList{on}
                                                     << "pollCycle" << QVariantList{10000} << QVariant(10000);
}

// Checks one row in three stages: what the link holds, what the publication shows, and, where the
// row asks for it, that the link itself wrote the value. The first two use the same expected list,
// so a setting that is right inside but wrong to the outside fails too.
void TestTModBusSlots::settingSlots()
{
    QFETCH(QString, suffix);
    QFETCH(int, index);
    QFETCH(QVariantList, input);
    QFETCH(QString, member);
    QFETCH(QVariantList, expected);
    QFETCH(QVariant, writtenBack);

    request(suffix, varray(input), index);
    QVariantList actual;
    // The lambda fills a local variable by reference, so the call has to be finished before actual
    // is read in the next line.
    inPlugin([&](TModBusInstance* i) { actual = tableOf(i, member); });
    // The sizes are compared first because at(k) below needs both lists to have that element.
    QCOMPARE(actual.size(), expected.size());
    // Elements are compared as text, since the row and the plug-in may use different number types:
    // an int 100 and a double 100.0 both give 100. The message names the member and the index, as
    // Qt Test itself reports only the row.
    for (int k = 0; k < expected.size(); ++k)
        QVERIFY2(actual.at(k).toString() == expected.at(k).toString(),
                 qPrintable(QStringLiteral("%1[%2]: %3, expected %4")
                                .arg(member)
                                .arg(k)
                                .arg(actual.at(k).toString(), expected.at(k).toString())));
    // Windows see no element past those the link holds (one setting, or one per slave), and what
    // they see is what the link holds: a refused or replaced value is not left standing there.
    const TarnVArray shown = observe(suffix).values;
    // A publication grown by the surplus values fails here: three values at index 6 must leave
    // eight elements, not nine.
    QCOMPARE(shown.size(), expected.size());
    for (int k = 0; k < expected.size(); ++k)
        QVERIFY2(shown.at(k).toString() == expected.at(k).toString(),
                 qPrintable(QStringLiteral("%1[%2] shows %3, the link holds %4")
                                .arg(suffix)
                                .arg(k)
                                .arg(shown.at(k).toString(), expected.at(k).toString())));
    // Only rows with a valid last column get here. For the others the test makes no claim about
    // who updated the publication last.
    if (writtenBack.isValid()) {
        const Observed o = observe(suffix);
        QCOMPARE(o.values.value(0).toString(), writtenBack.toString());
        // The update source tells a value written back by the link from one that merely stands
        // there as it was requested.
        QCOMPARE(o.lastUpdater.toString(), QStringLiteral("publisher"));
    }
}

// The expected interval tells three outcomes apart: the requested number when it was taken, 10000
// for the fallback, and 2000 where the request was refused and the cycle set beforehand stayed.
void TestTModBusSlots::pollCycleTimer_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<int>("interval");
    QTest::newRow("500 -> 10000") << QVariant(500) << 10000;
    QTest::newRow("30000") << QVariant(30000) << 30000;
    QTest::newRow("2500") << QVariant(2500) << 2500;
    // A cycle of nothing would poll without pause, one beyond int never: both take the fallback.
    QTest::newRow("0 -> 10000") << QVariant(0) << 10000;
    QTest::newRow("negative -> 10000") << QVariant(-1) << 10000;
    // 1e12 is finite and whole but far above the largest int, 2147483647, so it is judged as out
    // of range and not as unreadable.
    QTest::newRow("beyond int -> 10000") << QVariant(1e12) << 10000;
    QTest::newRow("text beyond any double -> 10000") << QVariant(QStringLiteral("1e400")) << 10000;
    QTest::newRow("switch -> 10000") << QVariant(true) << 10000;
    // Above the accepted 1000, so only the fraction can be what rules it out.
    QTest::newRow("1000.5 -> 10000") << QVariant(1000.5) << 10000;
    // NaN and infinity sent as doubles keep the cycle in force, while the text 1e400 above leads
    // to the fallback. The two ways must not be merged.
    QTest::newRow("NaN: the cycle in force kept") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 2000;
    QTest::newRow("infinity: the cycle in force kept") << QVariant(std::numeric_limits<double>::infinity()) << 2000;
}

// Looks at the interval the plug-in reports for its timer, not at the stored setting, so a setting
// that is accepted but never reaches the timer fails here.
void TestTModBusSlots::pollCycleTimer()
{
    QFETCH(QVariant, requested);
    QFETCH(int, interval);
    // A value in force other than the fallback shows whether a refusal kept it.
    request(QStringLiteral(".Link.PollCycle"), TarnVArray{2000});
    request(QStringLiteral(".Link.PollCycle"), TarnVArray{requested});
    int actual = 0;
    inPlugin([&](TModBusInstance* i) { actual = i->pollInterval(); });
    QCOMPARE(actual, interval);
}

// As with the poll cycle, 10000 stands for the fallback and 3000, set beforehand, for a refusal
// that kept the value in force.
void TestTModBusSlots::linkTimeoutTimer_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<int>("interval");
    // reconnectInterval() gives -1 while no attempts are scheduled. The other rows expect a
    // positive interval, so a request wrongly read as 0 shows up at once.
    QTest::newRow("0 stops the attempts") << QVariant(0) << -1;
    QTest::newRow("negative -> 10000") << QVariant(-5) << 10000;
    QTest::newRow("2000") << QVariant(2000) << 2000;
    QTest::newRow("0.4 -> 10000, the attempts go on") << QVariant(0.4) << 10000;
    // A text beyond any double is a number beyond int, not a text that reads as 0.
    QTest::newRow("text 1e400 -> 10000, the attempts go on") << QVariant(QStringLiteral("1e400")) << 10000;
    QTest::newRow("text -1e400 -> 10000, the attempts go on") << QVariant(QStringLiteral("-1e400")) << 10000;
    QTest::newRow("text abc -> 10000, the attempts go on") << QVariant(QStringLiteral("abc")) << 10000;
    // Hexadecimal notation is not accepted: read as 16 it would be in range and give an interval
    // of 16, and read as 0 it would stop the attempts.
    QTest::newRow("text 0x10 -> 10000, the attempts go on") << QVariant(QStringLiteral("0x10")) << 10000;
    QTest::newRow("beyond int -> 10000") << QVariant(-1e12) << 10000;
    // A NaN sent as a double keeps 3000, unlike the unreadable texts above, which bring in the
    // fallback.
    QTest::newRow("NaN: the time-out in force kept") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 3000;
}

// Sets 3000 first, a number no other outcome in the data shares, so an interval of 3000 can only
// mean that the second request changed nothing.
void TestTModBusSlots::linkTimeoutTimer()
{
    QFETCH(QVariant, requested);
    QFETCH(int, interval);
    request(QStringLiteral(".Link.Timeout"), TarnVArray{3000});
    request(QStringLiteral(".Link.Timeout"), TarnVArray{requested});
    int actual = 0;
    inPlugin([&](TModBusInstance* i) { actual = i->reconnectInterval(); });
    QCOMPARE(actual, interval);
}

// The line of a refused element shows the text as it came, also one that holds a place marker.
void TestTModBusSlots::refusalLineNamesTheValueAsGiven()
{
    // Later rules override earlier ones in Qt, so the rule that lets the info lines of
    // tarn.tmodbus through has to stand last.
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false\ntarn.tmodbus.info=true"));
    // The capture has to exist before the request, or the line would be gone by the time it is
    // looked for.
    tarl::test::MessageCapture lines("tarn.tmodbus");
    // The value holds a place marker on purpose. If it were filled into the message by one arg()
    // call and followed by another, its %1 would be replaced by the next argument and the line
    // would show a different text.
    request(QStringLiteral(".Set.PulsesFullStroke"), TarnVArray{QStringLiteral("x%1")}, 2);
    // The rules are restored before the checks, because a failing check returns at once and would
    // leave the info lines switched on for the tests that follow.
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
    // One refused element gives exactly one line, so neither a missing nor a repeated message
    // passes.
    QCOMPARE(lines.containing(QStringLiteral("refused")).size(), 1);
    // The line counts zones from 1, so index 2 appears as zone 3.
    QVERIFY2(!lines.containing(QStringLiteral("value x%1 for zone 3 refused")).isEmpty(),
             qPrintable(lines.containing(QStringLiteral("refused")).join(QLatin1Char('\n'))));
}

// Both values lie in the accepted range, so they reach the timer unchanged, and both are long
// enough that the timer does not run out during the test.
void TestTModBusSlots::sameValueAgain_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("interval");
    QTest::newRow("poll cycle") << ".Link.PollCycle" << 30000;
    QTest::newRow("link time-out") << ".Link.Timeout" << 60000;
}

// A timing sent again unchanged, as a window applying all its settings or a source publishing
// over and over does, leaves the running timer alone: started again at every request, it would
// put the next cycle or connection attempt off for as long as the value keeps coming.
void TestTModBusSlots::sameValueAgain()
{
    QFETCH(QString, suffix);
    QFETCH(int, interval);
    const bool poll = suffix == QLatin1String(".Link.PollCycle");
    request(suffix, TarnVArray{interval});
    // Reads the time left afresh at each call. left starts at -1, the same side of 0 that the wait
    // below rejects, so a timer that is not running cannot be taken for one that has nearly run
    // out.
    auto remaining = [&] {
        int left = -1;
        inPlugin([&](TModBusInstance* i) { left = poll ? i->pollRemaining() : i->reconnectRemaining(); });
        return left;
    };
    // Waits until more than 1500 ms have passed, so for 30000 until less than 28500 remain. A
    // restart would jump back to about 30000, and this margin makes the jump stand out clearly
    // from the time the requests themselves take.
    QTRY_VERIFY_WITH_TIMEOUT(remaining() >= 0 && remaining() < interval - 1500, 30000);
    const int before = remaining();
    request(suffix, TarnVArray{interval});
    // The same number as text must count as unchanged too, so the comparison has to be made on the
    // converted value.
    request(suffix, TarnVArray{QString::number(interval)});
    // Time left can only shrink while the timer runs on; a larger figure than before means it was
    // started again.
    QVERIFY2(remaining() <= before, qPrintable(QStringLiteral("%1 ms left, %2 before").arg(remaining()).arg(before)));
    // The interval is checked as well, since a timer left running with a different interval could
    // still pass the check on the time left.
    int running = 0;
    inPlugin([&](TModBusInstance* i) { running = poll ? i->pollInterval() : i->reconnectInterval(); });
    QCOMPARE(running, interval);
}

// A long run of requests as windows, telnet and other plug-ins make them, of every kind of value
// and at every place, one after the other: after each, what every publication shows is what the
// link holds, number for number, and never a switch (a refused true over a value of 1 stood);
// after a restart on what was stored, the same.
void TestTModBusSlots::requestsOfEveryKindInARow_data()
{
    QTest::addColumn<uint>("seed"); // of the run's sequence of targets, values and places
    // The seeds are fixed, so a failing sequence can be run again by its row name and makes the
    // same requests in the same order.
    for (uint seed = 1; seed <= 12; ++seed)
        QTest::addRow("sequence %u", seed) << seed;
}

// Each step picks a setting, one to three values and a starting place, sends them and compares the
// publication with the link. Nothing is reset between steps, so a value that is accepted or
// refused wrongly also meets the state left by earlier requests. The expected result is not
// computed; the test requires only that both sides agree.
void TestTModBusSlots::requestsOfEveryKindInARow()
{
    QFETCH(uint, seed);
    struct Target {
        const char* suffix;
        const char* member;
    };
    // The simulation mode is not among the targets: it is a switch by nature, and the check below
    // rejects any switch in a publication. A setting added here must be numeric and known to
    // tableOf().
    const Target targets[] = {
        {".Set.ResetFaults", "resetFaults"},     {".Set.PulsesFullStroke", "pulsesFullStroke"},
        {".Set.Hysteresis", "hysteresis"},       {".Set.MotorSpeed", "motorSpeed"},
        {".Set.Position", "setPosition"},        {".Setup.AddressTable", "addressTable"},
        {".Set.StartCalibration", "startCalibration"}, {".Set.Parameter.17", "parameter17"},
        {".Set.SetOpenAlarmLimit", "openAlarmLimit"},  {".Act.Status", "actStatus"},
        {".Setup.PositionSlope", "positionSlope"},     {".Setup.PositionOffset", "positionOffset"},
        {".Link.PollCycle", "pollCycle"},              {".Link.Timeout", "linkTimeout"},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Mixes plain numbers with the awkward ones: both signs, fractions, numbers as text and as
    // bytes, 2^40 beyond int, 65536 and -32768 around the 16-bit limits, and values that are no
    // number at all. Adding, removing or moving an entry changes what every seed sends, as the
    // values are picked by position.
    const QVariantList kinds = {1, -1, 0.5, 2.0, QStringLiteral("2"), QStringLiteral("7.25"), QStringLiteral("abc"),
                                nan, inf, -inf, 1e300, -1e300, qlonglong(1) << 40, true, QVariant(),
                                QStringLiteral("1e400"), 65536, -32768, 0.0005, 1e-300, 250.0, -50.0,
                                QByteArray("5"), std::numeric_limits<int>::min(), QStringLiteral("0x10"),
                                2000, 45000, QStringLiteral("1e3"), QString(QStringLiteral(""))};
    // A linear congruential generator that advances the fetched seed. The unsigned product wraps
    // at 2^32, which is well defined. The lowest bits of such a generator repeat after short
    // periods, so they are shifted out before the remainder is taken. Seed 1 becomes 1103527590,
    // shifted 4310654, and modulo 14 gives 12, the poll cycle. n must not be 0.
    const auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const int targetCount = int(sizeof targets / sizeof targets[0]);
    for (int step = 0; step < 300; ++step) {
        const Target& t = targets[next(targetCount)];
        // The size shown at this moment sets the range for the starting place below, so it has to
        // be read before the request.
        const int held = observe(QString::fromLatin1(t.suffix)).values.size();
        TarnVArray values;
        // Up to three values, so that a request can also run across the end of a table.
        const int count = 1 + int(next(3));
        for (int k = 0; k < count; ++k)
            values.append(kinds.at(int(next(quint32(kinds.size())))));
        // Adding 1 lets the index reach one past the last element: with eight elements it runs
        // from 0 to 8, and at 8 no value of the request has a place.
        const int index = int(next(quint32(held + 1)));
        request(QString::fromLatin1(t.suffix), values, index);

        QVariantList inForce;
        inPlugin([&](TModBusInstance* i) { inForce = tableOf(i, QString::fromLatin1(t.member)); });
        const TarnVArray shown = observe(QString::fromLatin1(t.suffix)).values;
        // Put together before the checks, so a failure names the step and target; with the seed
        // from the row name that is enough to find the request again.
        const QString what = QStringLiteral("step %1: %2 at %3 of %4 values into %5")
                                 .arg(step)
                                 .arg(count)
                                 .arg(index)
                                 .arg(values.size())
                                 .arg(QLatin1String(t.suffix));
        // Has to come before the loop, which reads both lists by the same index.
        QVERIFY2(shown.size() == inForce.size(), qPrintable(what));
        for (int k = 0; k < shown.size(); ++k) {
            bool ok = false;
            const double s = shown.at(k).toDouble(&ok);
            // A bool converts to 1 or 0 with ok set, so its type is checked separately. The rest
            // is compared as numbers, since the publication may hold the text 2 where the link
            // holds 2.0. NaN equals nothing, not even itself, so a NaN that got into both sides
            // fails here as well.
            QVERIFY2(ok && shown.at(k).userType() != QMetaType::Bool && s == inForce.at(k).toDouble(),
                     qPrintable(what + QStringLiteral(": [%1] shows %2, the link holds %3")
                                           .arg(k)
                                           .arg(shown.at(k).toString(), inForce.at(k).toString())));
        }
    }
    // Over a restart on the stored rows the link holds, and shows, what it held before (the
    // actuator status is run-time data and starts again from its defaults).
    QMap<QString, QVariantList> before;
    // Taken for all targets after the last step and before unload(), while the instance that holds
    // these values still exists.
    for (const Target& t : targets)
        inPlugin([&](TModBusInstance* i) { before[QLatin1String(t.suffix)] = tableOf(i, QLatin1String(t.member)); });
    // No new harness and no store() here: the plug-in has to come back from the rows that the
    // requests above left behind.
    unload();
    load();
    for (const Target& t : targets) {
        // Wrapped in a QByteArray to compare the characters; two plain char pointers would be
        // compared by address.
        if (QByteArray(t.suffix) == ".Act.Status")
            continue;
        QVariantList inForce;
        inPlugin([&](TModBusInstance* i) { inForce = tableOf(i, QLatin1String(t.member)); });
        const TarnVArray shown = observe(QString::fromLatin1(t.suffix)).values;
        const QVariantList was = before.value(QLatin1String(t.suffix));
        // Both sizes are held against the one from before the restart, so a table that came back
        // shorter or longer fails before it is indexed.
        QVERIFY2(shown.size() == was.size() && inForce.size() == was.size(), t.suffix);
        // Two links in a chain: shown equals held, and held equals the value before. With both
        // true, the publication matches the old value too, and the message prints all three to
        // show which link broke.
        for (int k = 0; k < shown.size(); ++k)
            QVERIFY2(shown.at(k).toDouble() == inForce.at(k).toDouble() &&
                         inForce.at(k).toDouble() == was.at(k).toDouble(),
                     qPrintable(QStringLiteral("after the restart %1[%2] shows %3 and holds %4, held %5 before")
                                    .arg(QLatin1String(t.suffix))
                                    .arg(k)
                                    .arg(shown.at(k).toString(), inForce.at(k).toString(), was.at(k).toString())));
    }
}

// The class with Q_OBJECT lives in this source file and not in a header, so the output of moc has
// to be included here, after the class is complete.
QTEST_MAIN(TestTModBusSlots)
#include "tst_tmodbusslots.moc"
