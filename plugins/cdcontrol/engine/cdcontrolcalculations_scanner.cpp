// Scanner profile checks and the scanner profile.

#include "cdcontrolcalculations.h"
#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/profilestatistics.h"
#include "algo/vmath.h"

#include <algorithm>
#include <cmath>

namespace cdcontrol {

namespace {

// Raw databox values at or beyond this magnitude are no measurement.
constexpr double RawValueLimit = 100000.0;

// What differs between the two raw profile channels.
struct RawChannel {
    // The two entry points fill this struct by position, so the order of the members matters: the
    // edge histories share a type, as do the texts, and a swapped pair would still compile.
    const char* method;
    const char* trace;
    bool validity;
    // Bound by reference to the engine's own array and indexed by databox as received. It may be
    // shorter than the profile; a databox past its end counts as unflagged.
    const IntArray& flags;
    // This and the next three members are references, so what the check writes through them lands
    // in the engine's state for that channel.
    DoubleArray& accepted;
    DoubleArray& stats;
    IntArray& leftEdges;
    IntArray& rightEdges;
    const char* invalidated;
    const char* invalidData;
    const char* invalidStatistics;
    const char* constant;
    const char* tooNarrow;
    const char* identical;
};

// Smallest accepted width in databoxes, rounded to a whole number: 200 databoxes at 30 percent
// need 60.
int minimumWidth(int databoxes, double minWidthPercent)
{
    return int(tarl::algo::vmath::Round(databoxes * minWidthPercent / 100.0, 0));
}

// Blanks flat edges: the widest of the last four detections at either side, inside the outer half.
void zeroFlatEdges(DoubleArray& w, IntArray& left, IntArray& right, double limit)
{
    const int n = w.size();
    const int half = n / 2;
    // Four entries are read from each history and each half needs at least one databox; otherwise
    // the profile stays as it is.
    if (left.size() < 4 || right.size() < 4 || n < 2)
        return;

    // The history runs newest first: the oldest entry moves to the front and is overwritten by
    // this scan's detection, with 0 for no flat edge.
    std::rotate(left.begin(), left.end() - 1, left.end());
    left[0] = 0;
    int i = 1;
    // Neighbours are compared with each other, not with the first databox, so a slow drift also
    // counts as flat. For 7, 7, 7, 12 with limit 1 the loop stops at i = 3, and databoxes 0 to 2
    // are the flat edge.
    while (i < half && std::fabs(w[i] - w[i - 1]) <= limit)
        ++i;
    if (i > 1)
        left[0] = i;
    // A run that reaches the middle is not taken as an edge, so a profile flat over the whole half
    // is not blanked by it. The older three detections are held to the same bound, and the widest
    // wins.
    int z = (left[0] > 0 && left[0] < half) ? left[0] : 0;
    for (int k = 1; k < 4; ++k)
        if (left[k] > z && left[k] < half)
            z = left[k];
    for (int k = 0; k < z; ++k)
        w[k] = 0.0;

    // The right side mirrors the left, but its entries hold the last databox to keep, so n - 1
    // means no flat edge and the smallest entry is the widest one. Entries below the middle, a 0
    // included, are ignored.
    std::rotate(right.begin(), right.end() - 1, right.end());
    right[0] = n - 1;
    int j = n - 2;
    while (j >= half && std::fabs(w[j] - w[j + 1]) <= limit)
        --j;
    if (j < n - 2)
        right[0] = j;
    int r = n - 1;
    for (int k = 0; k < 4; ++k)
        if (right[k] < r && right[k] >= half)
            r = right[k];
    for (int k = r + 1; k < n; ++k)
        w[k] = 0.0;
}

} // namespace

// Builds a full-width profile from one update, blanks its edges and runs the checks in turn; the
// first that fails logs its text and ends the scan. True means that a new profile has been stored
// as accepted. The edge history advances even when a later check rejects the scan.
static bool checkRawProfile(CdControlCalculations& e, const RawChannel& c, const TarnVArray& values, int index)
{
    const int N = e.NbrDataboxes;
    // Values past the end of the profile are ignored: 80 values at index 150 of 200 databoxes
    // leave 50. A negative index would make this count too large, so it is refused before the
    // count is used.
    const int count = std::min(int(values.size()), N - index);
    if (e.VerboseLevel >= 1)
        engineTrace(c.method) << c.trace;
    if (count <= 0 || index < 0)
        return false;
    if (!c.validity) {
        e.Log(engineText(c.invalidated));
        return false;
    }
    // The profile starts blank for each update, so databoxes that a partial update does not cover
    // are 0 and keep nothing from the previous scan.
    DoubleArray w(N);
    std::fill(w.begin(), w.end(), 0.0);
    for (int i = index; i < index + count; ++i) {
        bool ok = false;
        const double v = values[i - index].toDouble(&ok);
        // A number text beyond a double ("1e400") is a number out of range, as "inf" is: Qt
        // reports no number for it but hands back the infinity. It blanks its databox; only a
        // value that is no number at all spoils the scan.
        if (!ok && !std::isinf(v)) {
            e.Log(engineText(c.invalidData));
            return false;
        }
        // Flags are looked up by the received databox, before reversal; a value that is not
        // finite is no measurement, like one out of range.
        if ((i < c.flags.size() && c.flags[i] != 0) || !(v > -RawValueLimit && v < RawValueLimit))
            continue;
        // With reversal, databox 0 of 200 is stored at 199. The edge search, statistics and mixing
        // that follow all work in this turned order.
        w[e.ScannerProfileReversed ? N - 1 - i : i] = v;
    }
    // A limit below 1e-6 switches edge blanking off, and the history then stands still.
    if (e.ScannerProfileEdgeLimit >= 1e-6)
        zeroFlatEdges(w, c.leftEdges, c.rightEdges, e.ScannerProfileEdgeLimit);

    if (!tarl::ProfileStatistics::CalculateProfileStatistics(w, c.stats, 1, 0, 0)) {
        e.Log(engineText(c.invalidStatistics));
        return false;
    }
    if (c.stats[6] < 1e-6) {
        e.Log(engineText(c.constant));
        return false;
    }
    // Entries 0 and 1 are the first and last databox, both inclusive, hence the + 1: 21 to 180 is
    // 160 wide, which passes a minimum of 160 and fails one of 161.
    if (minimumWidth(N, e.ScannerProfileMinWidth) > c.stats[1] - c.stats[0] + 1) {
        e.Log(engineText(c.tooNarrow));
        return false;
    }
    // An exact comparison, made after reversal and edge blanking, so a resent scan is not reported
    // as a new one.
    if (w == c.accepted) {
        e.Log(engineText(c.identical));
        return false;
    }
    // Replaced only after the last check, so a rejected scan leaves the previous accepted profile
    // in place for the mix.
    c.accepted = w;
    return true;
}

bool CdControlCalculations::CheckScannerProfileRawArray(const TarnVArray& values, int index)
{
    // The texts are only marked for translation here; engineText translates them when they are
    // logged, which is why the context named here must be the one it uses.
    const RawChannel channel{
        "cdcontrol::CdControlCalculations::CheckScannerProfileRawArray",
        "scanner profile raw array update..",
        ScannerProfileValidity,
        ScannerProfileRawFlags,
        AcceptedRawProfile1,
        RawProfile1Stats,
        LeftEdgeHistory1,
        RightEdgeHistory1,
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile raw array invalidated by QCS ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile raw array invalid data ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** invalid scanner profile raw array statistics data ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile raw array constant value ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile raw array width too small ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile raw array identical ***")};
    return checkRawProfile(*this, channel, values, index);
}

bool CdControlCalculations::CheckScannerProfile2RawArray(const TarnVArray& values, int index)
{
    const RawChannel channel{
        "cdcontrol::CdControlCalculations::CheckScannerProfile2RawArray",
        "scanner profile #2 raw array update..",
        ScannerProfile2Validity,
        ScannerProfile2RawFlags,
        AcceptedRawProfile2,
        RawProfile2Stats,
        LeftEdgeHistory2,
        RightEdgeHistory2,
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile #2 raw array invalidated by QCS ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile #2 raw array invalid data ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** invalid scanner profile #2 raw array statistics data ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile #2 raw array constant value ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile #2 raw array width too small ***"),
        QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile #2 raw array identical ***")};
    return checkRawProfile(*this, channel, values, index);
}

// Accepts a factor above 0 up to 1, or an even whole depth from 2 to LongestFilterDepth.
bool CdControlCalculations::IsValidFilterParameter(double value)
{
    if (!std::isfinite(value))
        return false;
    if (value > 0.0 && value <= 1.0)
        return true;
    // The small offset lets a depth miss an even number by about half a millionth on either side:
    // 3.9999998 leaves 0.0000003 and passes, while 5 leaves about 1 and fails. A value just below
    // 2 is still refused by the first comparison.
    return value >= 2.0 && value <= LongestFilterDepth && std::fmod(value + 0.0000005, 2.0) < 0.000001;
}

// Mixes the accepted raw profiles, checks the result against the operator's limits, publishes it
// with the values derived from it and finally filters it. True means that a new filtered profile
// has been published.
bool CdControlCalculations::CalculateScannerProfileArray()
{
    static const char* method = "cdcontrol::CdControlCalculations::CalculateScannerProfileArray";
    const double m = ScannerProfileMixing;
    // At mixing 0 only the first profile is needed, at 1 only the second, and in between both are.
    const bool useFirst = m < 0.999999;
    const bool useSecond = m > 1e-6;
    if ((RawProfile1Stats.isEmpty() && useFirst) || (RawProfile2Stats.isEmpty() && useSecond))
        return false;
    // NaN fails both comparisons above, so neither profile would be demanded and the call would
    // get this far.
    if (!std::isfinite(m))
        return false;
    if (VerboseLevel >= 1)
        engineTrace(method) << "scanner profile calculation..";

    const int N = NbrDataboxes;
    // The loop below reads both arrays whatever the mixing is, so both must have full length.
    if (N <= 0 || AcceptedRawProfile1.size() < N || AcceptedRawProfile2.size() < N)
        return false;
    // Start and end are databox numbers counted from 1, narrowed to what the profiles in use
    // share: 11 to 190 and 21 to 195 give 21 to 190, which the loop walks as indices 20 to 189.
    int start = 1;
    int end = N;
    if (useFirst && RawProfile1Stats.size() >= 2) {
        start = std::max(1, int(RawProfile1Stats[0]));
        end = std::min(N, int(RawProfile1Stats[1]));
    }
    if (useSecond && RawProfile2Stats.size() >= 2) {
        start = std::max(start, int(RawProfile2Stats[0]));
        end = std::min(end, int(RawProfile2Stats[1]));
    }

    // A databox left blank (0) in a profile that goes into the mix has no measurement there: mixed
    // as a value of 0 it would give a share of the other profile (half of it at mixing 0.5, the
    // wet weight for a moisture percentage), a false streak the control would act on. It stays
    // blank, as it is in a profile taken alone.
    const bool firstCounts = useFirst;
    // In mode 1 the second profile is the base of the percentage, so it is needed even at mixing
    // 0.
    const bool secondCounts = useSecond || CdControlProfileMode == 1;
    DoubleArray p(N);
    std::fill(p.begin(), p.end(), 0.0);
    for (int i = std::max(start - 1, 0); i < std::min(N, end); ++i) {
        const double a = AcceptedRawProfile1[i];
        const double b = AcceptedRawProfile2[i];
        if ((firstCounts && a == 0.0) || (secondCounts && b == 0.0))
            continue;
        // Mode 0 is a plain weighted mean: 50 and 54 at mixing 0.5 give 52. In mode 1, a = 8 and b
        // = 50 give 46 at mixing 0, 48 at 0.5 and 50 at 1.
        if (CdControlProfileMode == 0)
            p[i] = (1.0 - m) * a + m * b;
        else if (CdControlProfileMode == 1)
            p[i] = (1.0 - m) * (b - b * a / 100.0) + m * b; // #1 is a percentage of #2
    }

    DoubleArray s;
    if (!tarl::ProfileStatistics::CalculateProfileStatistics(p, s, 1, 0, 0)) {
        UpdateChangesScannerProfileStats(s, 0, 0);
        Log(engineText("*** invalid scanner profile statistics data ***"));
        return false;
    }
    // The first test that applies supplies the message, so a profile with several faults is
    // reported once.
    const char* rejected = nullptr;
    if (s[6] < 1e-6)
        rejected = QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile constant value ***");
    else if (minimumWidth(N, ScannerProfileMinWidth) > s[1] - s[0] + 1)
        rejected = QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile width too small ***");
    else if (p == ScannerProfileArray)
        rejected = QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile identical ***");
    else if (s[2] > ScannerProfileMaximum)
        rejected = QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile maximum too high ***");
    else if (s[4] < ScannerProfileMinimum)
        rejected = QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile minimum too low ***");
    else if (s[8] > ScannerProfileMax2Sigma)
        rejected = QT_TRANSLATE_NOOP("cdcontrol::CdControl", "*** scanner profile 2-sigma too high ***");
    // Returning here leaves the stored profile and its statistics as they were, with nothing
    // published.
    if (rejected) {
        Log(engineText(rejected));
        return false;
    }

    ScannerProfileArray = p;
    tarl::ProfileStatistics::CalculateProfileStatistics(ScannerProfileArray, ScannerProfileStats, 1, 0, 0);
    UpdateChangesScannerProfileStats(ScannerProfileStats, 0, 0);
    UpdateChangesScannerProfileArray(ScannerProfileArray, 0, 0);

    CalculateMachineTransportDelay();
    CalculateMachineFlowRatio();

    // Deviation from the target within the measured range, 0 elsewhere. A databox beyond the end
    // of the target array is taken against a target of 0.
    DoubleArray adjusted(N);
    std::fill(adjusted.begin(), adjusted.end(), 0.0);
    const int first = std::max(0, int(ScannerProfileStats[0]) - 1);
    const int last = std::min(N, int(ScannerProfileStats[1]));
    for (int i = first; i < last; ++i)
        adjusted[i] = ScannerProfileArray[i] - (i < CdControlTargetProfileArray.size() ? CdControlTargetProfileArray[i] : 0.0);
    UpdateChangesScannerProfileAdjusted(adjusted, 0, 0);

    TarnVArray history;
    DoubleArrayToVArray(ScannerProfileArray, history);
    UpdateChangesScannerProfileHistory(history, 0, 0);

    // A parameter up to 1 goes to the filter as it is; above 1 the filter gets FilterDepth
    // instead, so that depth has its own range check below.
    const double f = FilteredProfileParameter <= 1.0 ? FilteredProfileParameter : double(FilterDepth);
    const bool usable = IsValidFilterParameter(FilteredProfileParameter)
                        && (FilteredProfileParameter <= 1.0 || (FilterDepth >= 2 && FilterDepth <= LongestFilterDepth));
    // The new profile is already stored and published at this point; a failure withholds only the
    // filtered profile and makes the call return false.
    if (!usable || !ProfileFilter.calculateFilteredProfile(ScannerProfileArray, FilteredProfileArray, f)) {
        // Without a working filter the control chain would stand still unnoticed.
        Log(engineText("*** scanner profile filter failure ***"));
        return false;
    }
    UpdateChangesFilteredProfileArray(FilteredProfileArray, 0, 0);
    return true;
}

} // namespace cdcontrol
