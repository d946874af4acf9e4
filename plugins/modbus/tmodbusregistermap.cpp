/*
 * Translates between per-zone tables and the flat register blocks exchanged with each slave board.
 * The poll cycle asks for a block's address range, fills a buffer from the tables before a write
 * or stores the buffer into them after a read, and clears the one-shot commands once their block
 * is accepted. Nothing is kept here: all data lives in the TModBusCommon passed in. Block lengths
 * and the register offsets used for filling and storing describe one layout, so they must change
 * together.
 */
#include "tmodbusregistermap.h"

#include "algo/vmath.h"

#include <cmath>

namespace tarl {
namespace tmodbusmap {

namespace {

using algo::vmath;

// Number of register groups (g registers each) in every block.
constexpr int BlockGroups[BlockCount] = {8, 7, 1, 8, 8, 5};

// Reads the register as two's complement, so 65535 becomes -1 and 32767 stays as it is.
int16_t asSigned(uint16_t r)
{
    return int16_t(r);
}

double scaled100(double v)
{
    return vmath::Round(v * 100.0, 0);
}

// The sign is restored before dividing: 65336 is -200 and gives -2.0, not 653.36.
double hundredth(uint16_t r)
{
    return vmath::Round(asSigned(r) / 100.0, 2);
}

// Keeps the raw register in the field's own table and mirrors zero or nonzero into one bit of the
// zone's status word. Only that bit changes, because fields of two read blocks share the word. The
// index is not checked here; the caller has to do it.
void storeStatus(TModBusCommon& d, IntTable& table, int z, uint16_t r, int bit)
{
    table[z] = r;
    if (bit == 0)
        return;
    if (r != 0)
        d.actStatusBits[z] |= bit;
    else
        d.actStatusBits[z] &= ~bit;
}

} // namespace

// Blocks of one direction follow each other without a gap. With g = 4 the writes start at offsets
// 0, 32 and 61 with 32, 29 and 6 registers, the reads at 0, 32 and 64 with 32, 32 and 20.
BlockSpan span(Block block, int g)
{
    switch (block) {
    case WriteBlock1:
        return {WriteBase, 8 * g};
    case WriteBlock2:
        return {WriteBase + 8 * g, 7 * g + 1};
    case WriteBlock3:
        return {WriteBase + 1 + 15 * g, g + 2};
    case ReadBlock1:
        return {ReadBase, 8 * g};
    case ReadBlock2:
        return {ReadBase + 8 * g, 8 * g};
    case ReadBlock3:
        return {ReadBase + 16 * g, 5 * g};
    case BlockCount:
        break;
    }
    return {0, 0};
}

bool isWrite(Block block)
{
    return block == WriteBlock1 || block == WriteBlock2 || block == WriteBlock3;
}

// Tries the next larger group until one block exceeds its limit, then returns the last size that
// passed. If both limits were 100, 8 * 12 = 96 would fit and 8 * 13 = 104 would not, giving 12.
int largestPollableGroup()
{
    int g = 1;
    while (true) {
        for (int b = 0; b < BlockCount; ++b) {
            const BlockSpan s = span(Block(b), g + 1);
            if (s.count > (isWrite(Block(b)) ? MaxWriteRegisters : MaxReadRegisters))
                return g;
        }
        ++g;
    }
}

uint16_t toRegister(double value)
{
    const double rounded = vmath::Round(value, 0);
    if (!std::isfinite(rounded))
        return 0;
    // Converting a double outside the target's range is undefined in C++, so the value is first
    // wrapped into 0 to 65535: -1 becomes 65535 and 65537 becomes 1.
    double low = std::fmod(rounded, 65536.0);
    if (low < 0)
        low += 65536.0;
    return uint16_t(low);
}

// Zeroes only commands that act once; enables and limits stay and are sent again each cycle. Call
// it only after the write succeeded, or the command is lost. For the third write block the count
// is 0, so no table is touched.
void clearSentOneShots(Block block, TModBusCommon& d, int slave)
{
    IntTable* const block1[] = {&d.resetFaults, &d.zeroDrift, &d.autoResetManual};
    IntTable* const block2[] = {&d.startCalibration, &d.stopCalibration};
    IntTable* const* tables = block == WriteBlock1 ? block1 : block2;
    const int count = block == WriteBlock1 ? 3 : block == WriteBlock2 ? 2 : 0;
    const int g = d.groupSize;
    const int first = (slave - 1) * g;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < g; ++i) {
            const int z = first + i;
            if (z >= 0 && z < d.zoneCount && z < tables[k]->size())
                (*tables[k])[z] = 0;
        }
}

// Registers are grouped by field, then by zone: field f of slot i sits at f * g + i. The buffer
// must be zeroed beforehand, since skipped slots are not written, and the caller holds the
// setpoint lock while this reads.
void fillWriteBlock(Block block, const TModBusCommon& d, int slave, uint16_t* reg)
{
    const int g = d.groupSize;
    const int first = (slave - 1) * g;
    const int s = slave - 1;
    for (int i = 0; i < g; ++i) {
        // Slaves count from 1: with 10 zones in groups of 4, slave 3 carries zones 8 and 9, and
        // its last two slots are skipped.
        const int z = first + i;
        if (z >= d.zoneCount || z >= d.setPosition.size())
            continue; // no zone: its registers stay 0
        switch (block) {
        case WriteBlock1:
            reg[i] = toRegister((d.setPosition[z] + d.positionOffset) * d.positionSlope);
            reg[g + i] = uint16_t(d.resetFaults[z]);
            reg[2 * g + i] = uint16_t(d.zeroDrift[z]);
            reg[3 * g + i] = uint16_t(d.autoResetEnable[z]);
            reg[4 * g + i] = uint16_t(d.autoResetManual[z]);
            reg[5 * g + i] = uint16_t(d.extraPulsesFaultLimit[z]);
            reg[6 * g + i] = uint16_t(d.openOrCloseStopLimit[z]);
            reg[7 * g + i] = uint16_t(d.driftAlarmLimit[z]);
            break;
        case WriteBlock2:
            reg[i] = toRegister(scaled100(d.openAlarmLimit[z]));
            reg[g + i] = uint16_t(d.startCalibration[z]);
            reg[2 * g + i] = uint16_t(d.stopCalibration[z]);
            reg[3 * g + i] = uint16_t(d.pulseControlEnable[z]);
            reg[4 * g + i] = toRegister(scaled100(d.hysteresis[z]));
            reg[5 * g + i] = toRegister(scaled100(d.motorSpeed[z]));
            reg[6 * g + i] = uint16_t(d.pulsesFullStroke[z]);
            break;
        case WriteBlock3:
            reg[i] = uint16_t(d.beamPosition[z]);
            break;
        default:
            return;
        }
    }
    if (s < 0)
        return;
    // These parameters exist once per slave, not per zone, so they are indexed by s and sit behind
    // the zone groups, in the extra registers that span() counts.
    if (block == WriteBlock2 && s < d.parameter16.size())
        reg[7 * g] = uint16_t(d.parameter16[s]);
    if (block == WriteBlock3) {
        if (s < d.parameter17.size())
            reg[g] = uint16_t(d.parameter17[s]);
        if (s < d.parameter18.size())
            reg[g + 1] = uint16_t(d.parameter18[s]);
    }
}

void storeReadBlock(Block block, TModBusCommon& d, int slave, const uint16_t* reg)
{
    const int g = d.groupSize;
    const int first = (slave - 1) * g;
    for (int i = 0; i < g; ++i) {
        const int z = first + i;
        if (z < 0 || z >= d.zoneCount || z >= d.actPosition.size())
            continue; // values of slots that carry no zone are dropped
        switch (block) {
        case ReadBlock1:
            // Reverses the setpoint scaling: with slope 100 and offset 0.5, 12.5 goes out as 1300,
            // and 1300 reads back as 12.5. With a slope close to zero the division is skipped and
            // the previous position stays.
            if (std::fabs(d.positionSlope) > 0.000001)
                d.actPosition[z] = vmath::Round(asSigned(reg[i]) / d.positionSlope - d.positionOffset, 2);
            storeStatus(d, d.availability, z, reg[g + i], statusBit(block, 1));
            storeStatus(d, d.doesNotCalibrate, z, reg[2 * g + i], statusBit(block, 2));
            storeStatus(d, d.closeStopFault, z, reg[3 * g + i], statusBit(block, 3));
            storeStatus(d, d.extraPulsesFault, z, reg[4 * g + i], statusBit(block, 4));
            storeStatus(d, d.openStopFault, z, reg[5 * g + i], statusBit(block, 5));
            storeStatus(d, d.generalFault, z, reg[6 * g + i], statusBit(block, 6));
            storeStatus(d, d.calibrationOn, z, reg[7 * g + i], statusBit(block, 7));
            break;
        case ReadBlock2:
            storeStatus(d, d.eceCommStatus, z, reg[i], statusBit(block, 0));
            storeStatus(d, d.driftAlarm, z, reg[g + i], statusBit(block, 1));
            storeStatus(d, d.notCalibrated, z, reg[2 * g + i], statusBit(block, 2));
            d.drifting[z] = reg[3 * g + i];
            d.driftingMin[z] = asSigned(reg[4 * g + i]);
            d.driftingMax[z] = asSigned(reg[5 * g + i]);
            d.openLimit[z] = asSigned(reg[6 * g + i]);
            d.openLimitMin[z] = asSigned(reg[7 * g + i]);
            break;
        case ReadBlock3:
            d.openLimitMax[z] = asSigned(reg[i]);
            d.driftInAutoReset[z] = asSigned(reg[g + i]);
            d.temperature[z] = hundredth(reg[2 * g + i]);
            d.voltage[z] = hundredth(reg[3 * g + i]);
            d.voltageMin[z] = hundredth(reg[4 * g + i]);
            break;
        default:
            return;
        }
    }
}

// Gives each status field its own bit: fields 1 to 7 of the first read block take 1 to 64, fields
// 0 to 2 of the second take 128, 256 and 512. Field 0 of the first block is the position and has
// none.
int statusBit(Block block, int field)
{
    if (block == ReadBlock1 && field >= 1 && field <= 7)
        return 1 << (field - 1);
    if (block == ReadBlock2 && field >= 0 && field <= 2)
        return 0x0080 << field;
    return 0;
}

// The texts end in a colon because exchange() appends the slave number.
const char* failureText(Block block)
{
    switch (block) {
    case WriteBlock1:
        return "ModBus failed to write first block to slave:";
    case WriteBlock2:
        return "ModBus failed to write second block to slave:";
    case WriteBlock3:
        return "ModBus failed to write third block to slave:";
    case ReadBlock1:
        return "ModBus failed to read first block from slave:";
    case ReadBlock2:
        return "ModBus failed to read second block from slave:";
    case ReadBlock3:
        return "ModBus failed to read third block from slave:";
    case BlockCount:
        break;
    }
    return "";
}

} // namespace tmodbusmap
} // namespace tarl
