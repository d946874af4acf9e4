/*
 * Fills the per-zone tables with start values for a given zone count; the alarm table is filled
 * once, at construction.
 */
#include "voithsbxcommon.h"

namespace tarl {

namespace {

template <typename T> void assignAll(QVarLengthArray<T, 256>& table, int size, T value)
{
    // A negative size gives an empty table; resizing keeps old elements, so the loop resets them
    // too.
    table.resize(size < 0 ? 0 : size);
    for (T& v : table)
        v = value;
}

} // namespace

VoithSbxCommon::VoithSbxCommon()
{
    assignAll(alarmData, AlarmDataSize, 0);
}

VoithSbxCommon::~VoithSbxCommon() = default;

void VoithSbxCommon::InitZoneArrays(int zones)
{
    nbrZones = zones;
    assignAll(setPosition, zones, 0.0);
    assignAll(actPosition, zones, 0.0);
    assignAll(setCommand, zones, 10);
    assignAll(actuatorDisable, zones, false);
    assignAll(actStatus, zones, 0);
    assignAll(actStatusBits, zones, 0);
    // Virtual: during this class's own constructor it would reach only the empty version below.
    ResizeIoTables();
}

void VoithSbxCommon::ResizeIoTables() {}

} // namespace tarl
