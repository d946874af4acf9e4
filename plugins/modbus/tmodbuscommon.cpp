/*
 * Gives the link's tables their lengths and start values in two stages: construction sizes only
 * the alarm table, and the zone and slave tables stay empty until ResizeZoneTables runs.
 * slaveCount must be settled before that call, which reads it.
 */
#include "tmodbuscommon.h"

namespace tarl {

namespace {

// New elements of a resized QVarLengthArray of numbers are uninitialised, so the loop writes every
// one.
template <typename T, typename V> void fill(QVarLengthArray<T, 256>& table, int size, V value)
{
    table.resize(size);
    for (int i = 0; i < size; ++i)
        table[i] = T(value);
}

} // namespace

TModBusCommon::TModBusCommon()
{
    fill(alarmData, AlarmDataSize, 0);
}

TModBusCommon::~TModBusCommon() = default;

void TModBusCommon::ResizeZoneTables(int zones)
{
    zoneCount = zones;
    // A negative count gives empty tables, though zoneCount keeps it as passed.
    const int n = zones < 0 ? 0 : zones;
    fill(setPosition, n, 0.0);
    fill(setCommand, n, 10);
    fill(resetFaults, n, 0);
    fill(zeroDrift, n, 0);
    fill(autoResetEnable, n, 1);
    fill(autoResetManual, n, 0);
    fill(extraPulsesFaultLimit, n, 4);
    fill(openOrCloseStopLimit, n, 2000);
    fill(driftAlarmLimit, n, 5);
    fill(openAlarmLimit, n, 95.0);
    fill(startCalibration, n, 0);
    fill(stopCalibration, n, 0);
    fill(pulseControlEnable, n, 1);
    fill(hysteresis, n, 0.9);
    fill(motorSpeed, n, 2.0);
    fill(pulsesFullStroke, n, 300);
    fill(beamPosition, n, 1);
    fill(actPosition, n, 0.0);
    for (IntTable* t :
         {&actStatus, &actStatusBits, &availability, &doesNotCalibrate, &closeStopFault, &extraPulsesFault,
          &openStopFault, &generalFault, &calibrationOn, &eceCommStatus, &driftAlarm, &notCalibrated,
          &drifting, &driftingMin, &driftingMax, &driftInAutoReset})
        fill(*t, n, 0);
    for (IntTable* t : {&openLimit, &openLimitMin, &openLimitMax})
        fill(*t, n, 300);
    fill(temperature, n, 35.0);
    fill(voltage, n, 24.0);
    fill(voltageMin, n, 23.5);

    // Sized by slaves, not zones: 20 zones in groups of 8 make (20 + 7) / 8 = 3 elements.
    const int slaves = slaveCount < 0 ? 0 : slaveCount;
    fill(parameter16, slaves, 0);
    fill(parameter17, slaves, 50);
    fill(parameter18, slaves, 100);

    // Called last, so an override finds every table at its new length.
    ZoneTablesResized();
}

void TModBusCommon::ZoneTablesResized() {}

} // namespace tarl
