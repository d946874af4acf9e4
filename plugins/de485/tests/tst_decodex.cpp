// The DE protocol codec: request lists, answer evaluation and attribution, the mapping and
// scaling setters, and the simulated answers.

#include "decodex.h"

#include <QtTest>

#include <limits>

using de485::DECodex;
using tarl::TarnVArray;

namespace {

// Checks a codec by comparing text: a table row gives the settings, one operation and its input,
// and the result is rendered to a string and compared with the expected one. The row's settings go
// into a fresh codec, so no state passes from row to row. The helpers here turn lists and values
// into the arrays the codec takes and the strings the table holds. Two further tests keep one
// codec through many calls, because they are about state: the simulated positions, and settings
// that change between a request and its answer.
TarnVArray toArray(const QVariantList& list)
{
    TarnVArray out;
    for (const QVariant& v : list)
        out.append(v);
    return out;
}

// An invalid value becomes "-", so a zone with no result can be told from one with an empty text.
// Reals are printed with up to 12 significant digits and no trailing zeros, so 9100.0 and the int
// 9100 both give "9100": the table checks the number, not its type. A typed but null number counts
// as valid here and would print as 0, not "-".
QString render(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("-");
    if (v.userType() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 12);
    return v.toString();
}

// Keeps one field per element, so the number of bars also checks the length of the result: ten
// zones give nine bars.
QString render(const TarnVArray& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts << render(v);
    return parts.join(QLatin1Char('|'));
}

// A template because it is used both on what the codec returns for its slopes and offsets and on
// the DoubleArray of simulated positions. Same 12 digits as render(), so expectations are written
// alike.
template <typename Array> QString renderNumbers(const Array& values)
{
    QStringList parts;
    for (const auto& v : values)
        parts << QString::number(v, 'g', 12);
    return parts.join(QLatin1Char('|'));
}

// Ten zones with just one of them mapped. The zone must lie in 0 to 9, since it indexes the list
// directly.
QStringList mapping10(int zone, const QString& entry)
{
    QStringList m;
    for (int i = 0; i < 10; ++i)
        m << QString();
    m[zone] = entry;
    return m;
}

// The invalid value, used for an answer that timed out and for an input that is missing. It is not
// the same as QVariant(QVariant::Double), which has a type but no value; the table tries both.
const QVariant none;

} // namespace

// QtTest runs the private slots as tests, except codec_data(), which it calls to fill the table
// for codec() because of the shared name. A new test has to be a private slot too, or it is not
// run.
class TestDECodex : public QObject {
    Q_OBJECT
private slots:
    void codec_data();
    void codec();
    void simulation();
    void settingsChangedWhileAListIsOut();
};

// Each row streams its values in the order of the columns below, and the types must match both the
// column and the QFETCH in codec(). The number of zones is not a column: it is the length of the
// mapping.
void TestDECodex::codec_data()
{
    QTest::addColumn<QStringList>("mapping");
    QTest::addColumn<int>("links");
    QTest::addColumn<QVariantList>("slopes");
    QTest::addColumn<QVariantList>("offsets");
    // A word, then the first zone and the number of zones where the operation needs them, as in
    // "status 1 3". What a and b mean depends on that word: setpoints, slopes with offsets,
    // answers, or new settings.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("a");
    QTest::addColumn<QVariantList>("b");
    QTest::addColumn<QString>("expected");

    const QStringList d04 = mapping10(3, QStringLiteral("D04:1"));
    const QVariantList ones{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    const QVariantList tens{10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0};
    const QVariantList zeros{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const QStringList d01{QStringLiteral("D01:1")};
    const QVariantList one{1.0};
    const QVariantList zero{0.0};

    // The result has one element per requested zone, and unmapped zones stay in it as invalid, so
    // an index in the list is still a zone index.
    QTest::newRow("status request of a mapped zone")
        << d04 << 1 << ones << zeros << "status 0 10" << QVariantList() << QVariantList()
        << "-|-|-|1>[D04:STATUS]|-|-|-|-|-|-";
    // The position is the first number after POSITION, divided by the slope, less the offset: 1234
    // / 1 - 0. The second number, 1230, does not enter the result.
    QTest::newRow("status answer, slope 1")
        << d04 << 1 << ones << zeros << "eval-status" << QVariantList{"1>[D04:POSITION:1234:1230]"}
        << QVariantList() << "-|-|-|1234|-|-|-|-|-|-";
    // 1234 / 10 is 123.4, reported as the whole number 123.
    QTest::newRow("status answer, slope 10 rounds")
        << d04 << 1 << tens << zeros << "eval-status" << QVariantList{"1>[D04:POSITION:1234:1230]"}
        << QVariantList() << "-|-|-|123|-|-|-|-|-|-";
    // A slope of 0 cannot be divided by, so the zone reports nothing rather than an infinite or
    // made-up position.
    QTest::newRow("status answer, slope 0 gives no position")
        << d04 << 1 << zeros << zeros << "eval-status" << QVariantList{"1>[D04:POSITION:1234:1230]"}
        << QVariantList() << "-|-|-|-|-|-|-|-|-|-";
    // Three answers for one zone: a time-out, an empty text, and a frame that names the right
    // actuator but carries no number. The result still has one element, because it follows the
    // zones and not the answers.
    QTest::newRow("status time-out and noise ignored")
        << d01 << 1 << one << zero << "eval-status" << QVariantList{none, QString(), "1>[D01:POSITION]"}
        << QVariantList() << "-";
    QTest::newRow("setpoint 5.4 pads to three")
        << d01 << 1 << one << zero << "setpoint 0 1" << QVariantList{5.4} << QVariantList()
        << "1>[D01:SET POINT:005]";
    // The width of three includes the sign: -5 becomes "-05", not "-005".
    QTest::newRow("setpoint -5 pads after the sign")
        << d01 << 1 << one << zero << "setpoint 0 1" << QVariantList{-5.0} << QVariantList()
        << "1>[D01:SET POINT:-05]";
    QTest::newRow("setpoint 1234 is not cut")
        << d01 << 1 << one << zero << "setpoint 0 1" << QVariantList{1234.0} << QVariantList()
        << "1>[D01:SET POINT:1234]";
    // Setpoints are scaled the opposite way to positions: offset first, then slope, so (2 + 1) x 2
    // = 6.
    QTest::newRow("setpoint scaled by offset and slope")
        << d01 << 1 << QVariantList{2.0} << QVariantList{1.0} << "setpoint 0 1" << QVariantList{2.0}
        << QVariantList() << "1>[D01:SET POINT:006]";
    // Two inputs for three zones: the zone past the end of the input is treated like one whose
    // value is invalid, and nothing is sent to it.
    QTest::newRow("setpoint missing or not a number")
        << QStringList{"D01:1", "D02:1", "D03:1"} << 1 << QVariantList{1.0, 1.0, 1.0}
        << QVariantList{0.0, 0.0, 0.0} << "setpoint 0 3" << QVariantList{none, "x"} << QVariantList()
        << "-|-|-";
    // Beyond 64 bits the count would go out as some other number: on x86 the most negative one.
    QTest::newRow("setpoint beyond what a frame carries, bare or scaled")
        << QStringList{"D01:1", "D02:1", "D03:1"} << 1 << QVariantList{1.0, 100.0, 1.0}
        << QVariantList{0.0, 0.0, 0.0} << "setpoint 0 3" << QVariantList{-1e19, 1e17, 1e15} << QVariantList()
        << "-|-|1>[D03:SET POINT:1000000000000000]";
    // Slopes come in a, offsets in b, and the frame carries them in that order.
    QTest::newRow("set slope and offset") << d01 << 1 << one << zero << "setslope 0 1" << QVariantList{9100}
                                          << QVariantList{-4000} << "1>[D01:SETSLOPE:9100:-4000]";
    // Slope and offset share one frame, so if either is unusable nothing is sent for that zone.
    QTest::newRow("set slope without offset")
        << d01 << 1 << one << zero << "setslope 0 1" << QVariantList{9100} << QVariantList{none} << "-";
    QTest::newRow("manual ADC offset") << d01 << 1 << one << zero << "adcman 0 1" << QVariantList{-12}
                                       << QVariantList() << "1>[D01:SETADCOFSMAN:-12]";
    // Qt reads NaN as the int 0, which would go out as a slope, an offset or an ADC offset.
    QTest::newRow("set slope or offset not a number")
        << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0} << QVariantList{0.0, 0.0} << "setslope 0 2"
        << QVariantList{std::numeric_limits<double>::quiet_NaN(), 9100}
        << QVariantList{-4000, std::numeric_limits<double>::infinity()} << "-|-";
    // The slopes, offsets and ADC offsets are whole numbers: Qt rounds a fraction written into
    // them, and the actuator would be calibrated with a value nobody entered. A whole number in
    // another form (a real, a text) is the same number.
    QTest::newRow("set slope or offset with a fraction")
        << QStringList{"D01:1", "D02:1", "D03:1"} << 1 << QVariantList{1.0, 1.0, 1.0}
        << QVariantList{0.0, 0.0, 0.0} << "setslope 0 3" << QVariantList{9100.5, 9100, 9100.0}
        << QVariantList{-4000, -3999.7, QStringLiteral("-4000")} << "-|-|1>[D03:SETSLOPE:9100:-4000]";
    // The text "7" and the real 12.0 are whole numbers and go out; -12.4 is dropped instead of
    // being rounded to -12.
    QTest::newRow("manual ADC offset with a fraction")
        << QStringList{"D01:1", "D02:1", "D03:1"} << 1 << QVariantList{1.0, 1.0, 1.0}
        << QVariantList{0.0, 0.0, 0.0} << "adcman 0 3" << QVariantList{-12.4, QStringLiteral("7"), 12.0}
        << QVariantList() << "-|1>[D02:SETADCOFSMAN:7]|1>[D03:SETADCOFSMAN:12]";
    // An empty number is what a source that has had no value yet hands on; Qt reads it as 0.
    QTest::newRow("setpoint an empty number")
        << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0} << QVariantList{0.0, 0.0} << "setpoint 0 2"
        << QVariantList{QVariant(QVariant::Double), QVariant(QVariant::Int)} << QVariantList() << "-|-";
    // The empty number is in the slope for the first zone and in the offset for the second, as
    // each must be enough to stop the frame.
    QTest::newRow("set slope or offset an empty number")
        << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0} << QVariantList{0.0, 0.0} << "setslope 0 2"
        << QVariantList{QVariant(QVariant::Int), 9100} << QVariantList{-4000, QVariant(QVariant::Double)} << "-|-";
    QTest::newRow("manual ADC offset an empty number")
        << d01 << 1 << one << zero << "adcman 0 1" << QVariantList{QVariant(QVariant::Int)} << QVariantList() << "-";
    // A switch (a check box bound to the wrong publication) is no number: Qt reads it as 0 or 1.
    QTest::newRow("setpoint a switch")
        << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0} << QVariantList{0.0, 0.0} << "setpoint 0 2"
        << QVariantList{true, false} << QVariantList() << "-|-";
    QTest::newRow("set slope or offset a switch")
        << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0} << QVariantList{0.0, 0.0} << "setslope 0 2"
        << QVariantList{true, 9100} << QVariantList{-4000, false} << "-|-";
    QTest::newRow("manual ADC offset a switch")
        << d01 << 1 << one << zero << "adcman 0 1" << QVariantList{true} << QVariantList() << "-";
    QTest::newRow("manual ADC offset not a number")
        << d01 << 1 << one << zero << "adcman 0 1" << QVariantList{std::numeric_limits<double>::quiet_NaN()}
        << QVariantList() << "-";
    // The unmapped zone in the middle keeps its place, and the prefix follows the line in each
    // entry: "1>" for D01, "2>" for D03.
    QTest::newRow("volts on for every mapped zone")
        << QStringList{"D01:1", QString(), "D03:2"} << 2 << QVariantList{1.0, 1.0, 1.0}
        << QVariantList{0.0, 0.0, 0.0} << "volt 0 3" << QVariantList() << QVariantList()
        << "1>[D01:VOLT:ON]|-|2>[D03:VOLT:ON]";
    // Zones 1 to 3 are asked for but only zone 1 exists. The list still has the three elements
    // requested, the last two invalid.
    QTest::newRow("range beyond the mapping stops at its end")
        << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0} << QVariantList{0.0, 0.0}
        << "status 1 3" << QVariantList() << QVariantList() << "1>[D02:STATUS]|-|-";
    // Seven builders in one row, joined by spaces in the order codec() calls them. None of these
    // frames carries a value.
    QTest::newRow("other commands")
        << d01 << 1 << one << zero << "others 0 1" << QVariantList() << QVariantList()
        << "1>[D01:EDGE] 1>[D01:GETLIMITS] 1>[D01:GETSLOPE] 1>[D01:GETADCOFS] 1>[D01:SETADCOFS] "
           "1>[D01:ADC] 1>[D01:VERSION]";
    // The request keeps the line of the mapping even though only two lines are set; the two rows
    // that follow show which line its answer may come back on.
    QTest::newRow("line 3 with two lines: prefixed 3")
        << QStringList{"D09:3"} << 2 << one << zero << "status 0 1" << QVariantList() << QVariantList()
        << "3>[D09:STATUS]";
    // A parse result is the zone counted from 1, so that 0 can mean that no zone matches. Zone
    // index 0 therefore gives "1".
    QTest::newRow("line 3 with two lines: answer on line 2 is the zone's")
        << QStringList{"D09:3"} << 2 << one << zero << "parse 0" << QVariantList{"2>[D09:POSITION:5:5]"}
        << QVariantList() << "1";
    QTest::newRow("line 3 with two lines: answer on line 1 is not")
        << QStringList{"D09:3"} << 2 << one << zero << "parse 0" << QVariantList{"1>[D09:POSITION:5:5]"}
        << QVariantList() << "0";
    // The search starts from hint 0 but the actuator is at index 7, which is reported as 8.
    QTest::newRow("attribution searches past the hint")
        << QStringList{"D02:1", "", "", "", "", "", "", "D01:1"} << 1 << ones << zeros << "parse 0"
        << QVariantList{"1>[D01:POSITION:5:5]"} << QVariantList() << "8";
    // The whole ID has to match; being the start of a longer one is not enough.
    QTest::newRow("D1 is not D10") << QStringList{"D1:1"} << 1 << one << zero << "parse 0"
                                   << QVariantList{"1>[D10:POSITION:5:5]"} << QVariantList() << "0";
    // "N:" occurs twice in this answer, after the ID and after POSITION. Taking the first one as
    // the start of the number would lose the position.
    QTest::newRow("an ID ending in N still has its position")
        << QStringList{"AN:1"} << 1 << one << zero << "eval-status" << QVariantList{"1>[AN:POSITION:77:70]"}
        << QVariantList() << "77";
    // Divided by the smallest slope it would be an infinite feedback, then an infinite setpoint.
    QTest::newRow("position beyond the reals is no position")
        << d01 << 1 << QVariantList{0.001} << zero << "eval-status" << QVariantList{"1>[D01:POSITION:1e307:0]"}
        << QVariantList() << "-";
    // The three parts of the result are the lower limits, the upper limits and the success flags,
    // separated by semicolons.
    QTest::newRow("limits") << d01 << 1 << one << zero << "eval-limits" << QVariantList{"1>[D01:7:93]"}
                            << QVariantList() << "7;93;true";
    QTest::newRow("limits with one field")
        << d01 << 1 << one << zero << "eval-limits" << QVariantList{"1>[D01:7]"} << QVariantList() << "-;-;-";
    QTest::newRow("limits with three fields") << d01 << 1 << one << zero << "eval-limits"
                                              << QVariantList{"1>[D01:7:93:1]"} << QVariantList() << "-;-;-";
    // One bad field voids the pair: the readable 93 is not handed on either, and the flag is
    // invalid rather than false.
    QTest::newRow("limits not a number") << d01 << 1 << one << zero << "eval-limits"
                                         << QVariantList{"1>[D01:x:93]"} << QVariantList() << "-;-;-";
    // The slope answer also uses the word POSITION, so the kind of answer is given by the
    // evaluating method that is called, not by the frame's text.
    QTest::newRow("slope and offset")
        << d01 << 1 << one << zero << "eval-slope" << QVariantList{"1>[D01:POSITION:9100:-4000]"}
        << QVariantList() << "9100;-4000;true";
    // Fixes the scale of the readings: 4096 counts are 2.5.
    QTest::newRow("ADC 4096 counts") << d01 << 1 << one << zero << "eval-readings"
                                     << QVariantList{"1>[D01:ADC:4096]"} << QVariantList() << "2.5";
    // 100 x 2.5 / 4096 is 0.06103..., and render() would show those digits, so the codec itself
    // must round to three decimals.
    QTest::newRow("ADC 100 counts") << d01 << 1 << one << zero << "eval-readings"
                                    << QVariantList{"1>[D01:ADC:100]"} << QVariantList() << "0.061";
    // Here b holds the values from before the call, 5 and 6. The answer replaces the first; the
    // zone without an answer keeps its 6.
    QTest::newRow("ADC offset of one zone, the others kept")
        << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0} << QVariantList{0.0, 0.0}
        << "eval-adc" << QVariantList{"1>[D01:ADO:-12]"} << QVariantList{5, 6} << "-12|6";
    QTest::newRow("version") << d01 << 1 << one << zero << "eval-versions" << QVariantList{"1>[D01:1.99]"}
                             << QVariantList() << "1.99";
    // The first answer in the list is from D02, so it is the second zone that is true: answers are
    // matched by ID and not by their place in the list. A zone without an acknowledgement is
    // false, not invalid.
    QTest::newRow("acknowledgement") << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0}
                                     << QVariantList{0.0, 0.0} << "eval-acks"
                                     << QVariantList{"1>[D02:ACK]", none} << QVariantList() << "false|true";
    QTest::newRow("mapping: malformed entries count as empty")
        << QStringList{"", "", "", "", "", "", ""} << 1 << QVariantList() << QVariantList() << "mapping 0"
        << QVariantList{"D01:1", "D02:12", "D:1:1", "D]3:1", "D05:0", "", "d06:9"} << QVariantList()
        << "D01:1||||||d06:9 refused 1,2,3,4";
    QTest::newRow("mapping: one element at index 5 replaces only that one")
        << QStringList{"D01:1", "D02:1", "D03:1", "D04:1", "D05:1", "D06:1", "D07:1"} << 1 << QVariantList()
        << QVariantList() << "mapping 5" << QVariantList{"X09:2"} << QVariantList()
        << "D01:1|D02:1|D03:1|D04:1|D05:1|X09:2|D07:1 refused ";
    // One actuator named by two zones would get both setpoints in turn: the first zone keeps it.
    // A line above the link count is a line of its own, for when the links are raised.
    QTest::newRow("mapping: an actuator named twice in one write")
        << QStringList{"", "", "", ""} << 2 << QVariantList() << QVariantList() << "mapping 0"
        << QVariantList{"D01:1", "D02:3", "D01:1", "D02:2"} << QVariantList() << "D01:1|D02:3||D02:2 refused 2";
    // The refused zone does not fall back on its old entry: zone 3 loses D04:1 and ends up empty.
    // The number reported is the zone index, 3, not the position 0 within the written list.
    QTest::newRow("mapping: an actuator another zone holds")
        << QStringList{"D01:1", "D02:1", "D03:1", "D04:1"} << 1 << QVariantList() << QVariantList() << "mapping 3"
        << QVariantList{"D01:1"} << QVariantList() << "D01:1|D02:1|D03:1| refused 3";
    QTest::newRow("mapping: one ID on two lines, and entries swapped in one write")
        << QStringList{"D01:1", "D02:1", "D03:1"} << 2 << QVariantList() << QVariantList() << "mapping 0"
        << QVariantList{"D02:1", "D01:1", "D02:2"} << QVariantList() << "D02:1|D01:1|D02:2 refused ";
    // Writing three entries from index 1 into two zones takes the first and drops the others,
    // which are not reported as refused.
    QTest::newRow("mapping: nothing beyond the zone count")
        << QStringList{"D01:1", "D02:1"} << 1 << QVariantList() << QVariantList() << "mapping 1"
        << QVariantList{"D08:1", "D09:1", "D10:1"} << QVariantList() << "D01:1|D08:1 refused ";
    // The write starts at zone 1: "x" leaves its slope at 1, -250 and 250 are held to -100 and
    // 100, and the 7 falls beyond the fourth zone.
    QTest::newRow("slopes clamp, skip non-numbers, stop at the zone count")
        << QStringList{"D01:1", "D02:1", "D03:1", "D04:1"} << 1 << QVariantList{1.0, 1.0, 1.0, 1.0}
        << QVariantList{0.0, 0.0, 0.0, 0.0} << "slopes 1" << QVariantList{"x", -250.0, 250.0, 7.0}
        << QVariantList() << "1|1|-100|100";
    // Clamped, an infinity would scale every setpoint by the steepest slope.
    QTest::newRow("slopes: infinities leave the slope")
        << QStringList{"D01:1", "D02:1", "D03:1"} << 1 << QVariantList{1.0, 2.0, 3.0}
        << QVariantList{0.0, 0.0, 0.0} << "slopes 0"
        << QVariantList{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 5.0}
        << QVariantList() << "1|2|5";
    // -20000 is held to -10000. The 12.5 stays a fraction: these offsets belong to the codec's own
    // scaling, unlike the whole numbers sent to an actuator by setslope.
    QTest::newRow("offsets clamp") << QStringList{"D01:1", "D02:1"} << 1 << QVariantList{1.0, 1.0}
                                   << QVariantList{0.0, 0.0} << "offsets 0" << QVariantList{-20000, 12.5}
                                   << QVariantList() << "-10000|12.5";
}

// Sets up a codec from the row, runs the one operation its first word names and leaves the
// rendered result in actual for the single comparison at the end. A new operation needs a branch
// here as well as its rows.
void TestDECodex::codec()
{
    QFETCH(QStringList, mapping);
    QFETCH(int, links);
    QFETCH(QVariantList, slopes);
    QFETCH(QVariantList, offsets);
    QFETCH(QString, op);
    QFETCH(QVariantList, a);
    QFETCH(QVariantList, b);
    QFETCH(QString, expected);

    DECodex codec;
    // Has to come before the mapping and the scaling, because writes to those stop at the zone
    // count.
    codec.SetZoneLimit(mapping.size());
    TarnVArray m;
    for (const QString& entry : mapping)
        m.append(entry);
    // The starting mapping of a row must be accepted in full. Entries meant to be refused belong
    // in a, with the operation "mapping"; otherwise the row fails here.
    QVERIFY(codec.SetMapping(m, 0).isEmpty());
    codec.SetLinkCount(links);
    codec.SetScalingSlopes(toArray(slopes), 0);
    codec.SetScalingOffsets(toArray(offsets), 0);

    const QStringList words = op.split(QLatin1Char(' '));
    const QString what = words.at(0);
    // value() gives an empty text for a word that is not there, which reads as 0. Operations
    // without a range, such as "eval-status", can therefore leave the numbers out.
    const int first = words.value(1).toInt();
    const int count = words.value(2).toInt();
    // Copies that can be changed, since EvaluateAdcOffsets() writes its result into the array it
    // is given.
    TarnVArray in1 = toArray(a);
    TarnVArray in2 = toArray(b);
    QString actual;
    if (what == QLatin1String("status")) {
        actual = render(codec.BuildStatusFrames(first, count));
    }
    else if (what == QLatin1String("setpoint")) {
        actual = render(codec.BuildSetpointFrames(in1, first, count));
    }
    else if (what == QLatin1String("setslope")) {
        // The range comes before the values here, whereas BuildSetpointFrames() takes the values
        // first.
        actual = render(codec.BuildSetSlopeFrames(first, count, in1, in2));
    }
    else if (what == QLatin1String("adcman")) {
        actual = render(codec.BuildSetManualAdcOffsetFrames(first, count, in1));
    }
    else if (what == QLatin1String("volt")) {
        actual = render(codec.BuildVoltFrames(first, count, true));
    }
    else if (what == QLatin1String("others")) {
        actual = QStringList{render(codec.BuildEdgeFrames(first, count)),
                             render(codec.BuildGetLimitsFrames(first, count)),
                             render(codec.BuildGetSlopeFrames(first, count)),
                             render(codec.BuildGetAdcOffsetFrames(first, count)),
                             render(codec.BuildSetAdcOffsetFrames(first, count)),
                             render(codec.BuildAdcReadingFrames(first, count)),
                             render(codec.BuildVersionFrames(first, count))}
                     .join(QLatin1Char(' '));
    }
    else if (what == QLatin1String("parse")) {
        // For this operation the number after the word is the zone at which the search for the
        // actuator starts.
        actual = QString::number(codec.ParseDeAnswer(a.value(0), first));
    }
    else if (what == QLatin1String("eval-status")) {
        actual = render(codec.EvaluateStatus(in1));
    }
    else if (what == QLatin1String("eval-acks")) {
        actual = render(codec.EvaluateAcks(in1));
    }
    else if (what == QLatin1String("eval-limits")) {
        TarnVArray lower, upper;
        const TarnVArray ok = codec.EvaluateLimits(lower, upper, in1);
        actual = render(lower) + QLatin1Char(';') + render(upper) + QLatin1Char(';') + render(ok);
    }
    else if (what == QLatin1String("eval-slope")) {
        TarnVArray s, o;
        const TarnVArray ok = codec.EvaluateSlopeOffset(s, o, in1);
        actual = render(s) + QLatin1Char(';') + render(o) + QLatin1Char(';') + render(ok);
    }
    else if (what == QLatin1String("eval-adc")) {
        // The array to be updated comes first and the answers second, so b goes before a.
        codec.EvaluateAdcOffsets(in2, in1);
        actual = render(in2);
    }
    else if (what == QLatin1String("eval-readings")) {
        actual = render(codec.EvaluateAdcReadings(in1));
    }
    else if (what == QLatin1String("eval-versions")) {
        actual = render(codec.EvaluateVersions(in1));
    }
    else if (what == QLatin1String("mapping")) {
        // The list is kept so that the row checks both outcomes, the mapping as it now stands and
        // the indexes that were refused.
        const auto refused = codec.SetMapping(in1, first);
        QStringList r;
        for (int k : refused)
            r << QString::number(k);
        QStringList entries;
        for (const QString& e : codec.Mapping())
            entries << e;
        actual = entries.join(QLatin1Char('|')) + QStringLiteral(" refused ") + r.join(QLatin1Char(','));
    }
    else if (what == QLatin1String("slopes")) {
        codec.SetScalingSlopes(in1, first);
        actual = renderNumbers(codec.Slopes());
    }
    else if (what == QLatin1String("offsets")) {
        codec.SetScalingOffsets(in1, first);
        actual = renderNumbers(codec.Offsets());
    }
    else {
        // Makes a mistyped operation fail its row by name instead of comparing an empty result.
        QFAIL("unknown operation in the table");
    }
    QCOMPARE(actual, expected);
}

// With the simulation on, requests become the answers the actuators would give: a set point
// moves the simulated position, and the next status reports it, scaled, with a second number
// near it.
void TestDECodex::simulation()
{
    DECodex codec;
    codec.SetZoneLimit(2);
    codec.SetMapping(TarnVArray{QStringLiteral("D01:1"), QStringLiteral("D02:1")}, 0);
    codec.SetScalingSlopes(TarnVArray{2.0, 1.0}, 0);
    codec.SetScalingOffsets(TarnVArray{1.0, 0.0}, 0);
    // The codec gets a pointer to this array and moves the simulated actuators in it, which lets
    // the test read and check the positions directly.
    de485::DoubleArray positions{0.0, 0.0};
    codec.SetSimulation(true, &positions);

    // With the simulation on, the builder returns the acknowledgement in place of the request.
    // 49.6 is taken as the whole position 50; the invalid second setpoint gets no acknowledgement.
    const TarnVArray acks = codec.BuildSetpointFrames(TarnVArray{49.6, QVariant()}, 0, 2);
    QCOMPARE(render(acks), QStringLiteral("1>[D01:ACK]|-"));
    QCOMPARE(positions.at(0), 50.0);
    // The second number may differ from one status to the next, so its range is tried over several
    // rounds; a single one could pass by luck.
    for (int round = 0; round < 20; ++round) {
        const QString status = codec.BuildStatusFrames(0, 1).at(0).toString();
        // Takes what follows the bracket, drops the closing one and splits at the colons: the ID,
        // POSITION, the position and the number near it.
        const QStringList parts = status.section(QLatin1Char('['), 1).chopped(1).split(QLatin1Char(':'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(1), QStringLiteral("POSITION"));
        QCOMPARE(parts.at(2).toInt(), 102); // (50 + 1) x 2
        QVERIFY(parts.at(3).toInt() >= 92 && parts.at(3).toInt() <= 111);
        // The simulated answer evaluates back to the set point.
        QCOMPARE(codec.EvaluateStatus(TarnVArray{status}).at(0).toDouble(), 50.0);
    }
    // The simulated limits are checked as ranges too, around 10 and 90, and are passed through
    // EvaluateLimits() to show that the simulated frame is one the codec can read.
    const QString limits = codec.BuildGetLimitsFrames(0, 1).at(0).toString();
    TarnVArray lower, upper;
    QCOMPARE(codec.EvaluateLimits(lower, upper, TarnVArray{limits}).at(0).toBool(), true);
    QVERIFY(lower.at(0).toInt() >= 5 && lower.at(0).toInt() <= 15);
    QVERIFY(upper.at(0).toInt() >= 85 && upper.at(0).toInt() <= 95);
    QCOMPARE(render(codec.BuildVersionFrames(0, 1)), QStringLiteral("1>[D01:1.99]"));
    // The edge command comes back with the same text as the request itself, as in the table's row
    // of other commands.
    QCOMPARE(render(codec.BuildEdgeFrames(0, 1)), QStringLiteral("1>[D01:EDGE]"));

    // A set point whose scaled count no answer could carry is not taken: the simulated actuator
    // stays where it is and its status still reports that place.
    QCOMPARE(render(codec.BuildSetpointFrames(TarnVArray{1e300, 7.0}, 0, 2)), QStringLiteral("-|1>[D02:ACK]"));
    QCOMPARE(positions.at(0), 50.0);
    // The third field is still 102, the scaled count of position 50, so the refused setpoint left
    // no trace in the status.
    QCOMPARE(codec.BuildStatusFrames(0, 1).at(0).toString().section(QLatin1Char(':'), 2, 2), QStringLiteral("102"));
}

// The settings change while a list is on the lines: two zones swap their actuators, a third
// entry naming an actuator already mapped is refused, a slope of NaN is refused and another
// taken. The answers that come back are each that of its actuator, wherever it now stands, under
// the scaling in force; an answer back on another line, and a second answer of one actuator
// (the later counts), change nothing else. Setpoints beyond any frame or of no number send
// nothing, also in the simulation, whose positions stay as they were.
void TestDECodex::settingsChangedWhileAListIsOut()
{
    DECodex codec;
    codec.SetZoneLimit(4);
    codec.SetLinkCount(2);
    codec.SetMapping(TarnVArray{QStringLiteral("D01:1"), QStringLiteral("D02:1"), QStringLiteral("D03:2"), QString()}, 0);
    codec.SetScalingSlopes(TarnVArray{1.0, 1.0, 1.0, 1.0}, 0);
    codec.SetScalingOffsets(TarnVArray{0.0, 0.0, 0.0, 0.0}, 0);
    // These requests go out under the first mapping; the answers further down are evaluated under
    // the next one.
    QCOMPARE(render(codec.BuildStatusFrames(0, 4)), QStringLiteral("1>[D01:STATUS]|1>[D02:STATUS]|2>[D03:STATUS]|-"));

    // Zones 0 and 1 swap, which is accepted. Zones 2 and 3 both name D03:2; the lower index keeps
    // it and 3 is refused.
    const QVarLengthArray<int, 16> refusedEntries = codec.SetMapping(
        TarnVArray{QStringLiteral("D02:1"), QStringLiteral("D01:1"), QStringLiteral("D03:2"), QStringLiteral("D03:2")}, 0);
    QCOMPARE(QList<int>(refusedEntries.begin(), refusedEntries.end()), QList<int>{3});
    // The 2.0 before the NaN is taken all the same: a refusal concerns one element, not the whole
    // write.
    const QVarLengthArray<int, 16> refusedSlopes =
        codec.SetScalingSlopes(TarnVArray{2.0, std::numeric_limits<double>::quiet_NaN()}, 0);
    QCOMPARE(QList<int>(refusedSlopes.begin(), refusedSlopes.end()), QList<int>{1});
    codec.SetScalingSlopes(TarnVArray{10.0}, 1);
    QCOMPARE(renderNumbers(codec.Slopes()), QStringLiteral("2|10|1|1"));

    const TarnVArray answers{QStringLiteral("1>[D01:POSITION:100:100]"), QStringLiteral("1>[D02:POSITION:300:0]"),
                             QStringLiteral("2>[D03:POSITION:7:0]"), QStringLiteral("1>[D01:POSITION:120:0]"),
                             QStringLiteral("2>[D01:POSITION:5:5]"), none};
    QCOMPARE(render(codec.EvaluateStatus(answers)), QStringLiteral("150|12|7|-"));
    QCOMPARE(render(codec.EvaluateAcks(TarnVArray{QStringLiteral("1>[D01:ACK]"), QStringLiteral("2>[D02:ACK]")})),
             QStringLiteral("false|true|false|false"));

    // The largest double times the slope of 2 overflows to infinity, so this tests the scaled
    // value and not just the input. The last setpoint, 5.0, is valid but its zone is unmapped.
    const double huge = std::numeric_limits<double>::max();
    const TarnVArray setpoints{huge, std::numeric_limits<double>::quiet_NaN(), 5.4, 5.0};
    QCOMPARE(render(codec.BuildSetpointFrames(setpoints, 0, 4)), QStringLiteral("-|-|2>[D03:SET POINT:005]|-"));
    // The same overflow with a minus sign, next to a setpoint that does go out: 30 x 10 = 300, to
    // D01 at its new zone.
    QCOMPARE(render(codec.BuildSetpointFrames(TarnVArray{-huge, 30.0}, 0, 2)),
             QStringLiteral("-|1>[D01:SET POINT:300]"));

    // Four different starting values, so that a position moved by mistake or written to the wrong
    // zone shows up.
    de485::DoubleArray positions{1.0, 2.0, 3.0, 4.0};
    codec.SetSimulation(true, &positions);
    QCOMPARE(render(codec.BuildSetpointFrames(setpoints, 0, 4)), QStringLiteral("-|-|2>[D03:ACK]|-"));
    // Only zone 2 has moved, from 3 to 5. The unmapped zone keeps its 4 despite the valid setpoint
    // for it.
    QCOMPARE(renderNumbers(positions), QStringLiteral("1|2|5|4"));
    // Status out and back under three different slopes: 1 goes out as 2 and 2 as 20, and both are
    // divided back again. The unmapped zone reports nothing although the array holds a position
    // for it.
    QCOMPARE(render(codec.EvaluateStatus(codec.BuildStatusFrames(0, 4))), QStringLiteral("1|2|5|-"));
}

// Nothing here needs a window, so the main function sets up a core application without a display.
// The include after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDECodex)
#include "tst_decodex.moc"
