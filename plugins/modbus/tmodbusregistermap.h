#pragma once

// The register map of one steam-box slave board. Slave s (1 … S) serves the zones
// (s - 1)·g + i for i = 0 … g - 1, g being the group size; a zone at or above the zone count is
// no zone: its registers are written as 0 and its read registers are ignored.
//
//   block         function  first address  registers
//   write block 1    16       999            8g      setpoint, one-shots and fault limits
//   write block 2    16       999 + 8g       7g + 1  alarm limit … pulses, parameter 16
//   write block 3    16       1000 + 15g     g + 2   beam position, parameters 17 and 18
//   read block 1      3       1999           8g      position and seven status registers
//   read block 2      3       1999 + 8g      8g      three status registers, drift, open limit
//   read block 3      3       1999 + 16g     5g      limits, temperature and voltages
//
// Values go out as the low 16 bits of their integer (two's complement for negative ones) and
// come back as signed or unsigned 16-bit numbers as each field says. A reply is trusted as far as
// the Modbus master checked it (length and CRC); nothing here reads beyond the block.

#include "tmodbuscommon.h"

#include <cstdint>

namespace tarl {
namespace tmodbusmap {

// One buffer serves every block; the longest block of the largest group (32) is 8 · 32 = 256.
constexpr int RegisterBufferSize = 512;
// First registers of the write and read areas (protocol addresses, zero-based).
constexpr int WriteBase = 999;
constexpr int ReadBase = 1999;
// What one Modbus request may carry.
constexpr int MaxWriteRegisters = 123;
constexpr int MaxReadRegisters = 125;

enum Block { WriteBlock1, WriteBlock2, WriteBlock3, ReadBlock1, ReadBlock2, ReadBlock3, BlockCount };

struct BlockSpan {
    int address;
    int count;
};

BlockSpan span(Block block, int groupSize);
bool isWrite(Block block);
// The largest group size whose blocks all fit in one request each.
int largestPollableGroup();

// The low 16 bits of the rounded integer of a value.
uint16_t toRegister(double value);

// Fills reg[0 … count) of a write block for slave (1-based); reg must be cleared by the caller.
void fillWriteBlock(Block block, const TModBusCommon& data, int slave, uint16_t* reg);
// Clears the one-shot commands (fault reset, zero drift, manual auto reset, calibration start and
// stop) that a write block of slave (1-based) carried, once the board has confirmed it.
void clearSentOneShots(Block block, TModBusCommon& data, int slave);
// Stores a read block of slave (1-based) into the tables, setting or clearing the status bits.
void storeReadBlock(Block block, TModBusCommon& data, int slave, const uint16_t* reg);

// The status bit a status register of a read block stands for; 0 for a register without one.
// field is the register's group within the block (reg[field · g + i]).
int statusBit(Block block, int field);

// The failure text of a block (followed by the slave number in the log).
const char* failureText(Block block);

} // namespace tmodbusmap
} // namespace tarl
