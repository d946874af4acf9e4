#pragma once

// The plain data of the Modbus steam-box link: every scalar setting and every per-zone or
// per-slave table the link writes to the slave boards, reads back from them or keeps for the
// operator. The working object derives from it, so the poll cycle, the setting slots and the
// publications all meet in these members.

#include <QVarLengthArray>

namespace tarl {

// Tables keep up to 256 elements inline and grow on the heap beyond that.
using IntTable = QVarLengthArray<int, 256>;
using DoubleTable = QVarLengthArray<double, 256>;

class TModBusCommon {
public:
    // Length of the alarm table, whatever the zone count: general, zone, controller and spare alarms.
    static constexpr int AlarmDataSize = 600;

    TModBusCommon();
    virtual ~TModBusCommon();

    // Sizes every per-zone table to zones and every per-slave table to slaveCount, and sets every
    // element (old ones too) to its default; addressTable and alarmData stay as they are.
    void ResizeZoneTables(int zones);
    virtual void ZoneTablesResized();

    int actuatorSystem = 40;
    int zoneCount = 8;
    int slaveCount = 1;
    int groupSize = 8;
    IntTable addressTable;
    bool simulationMode = false;
    double positionSlope = 100.0;
    double positionOffset = 0.0;
    double positionMinimum = 0.0;
    double positionMaximum = 100.0;
    double positionDeadBand = 0.5;
    DoubleTable setPosition;
    IntTable setCommand;
    IntTable resetFaults;
    IntTable zeroDrift;
    IntTable autoResetEnable;
    IntTable autoResetManual;
    IntTable extraPulsesFaultLimit;
    IntTable openOrCloseStopLimit;
    IntTable driftAlarmLimit;
    DoubleTable openAlarmLimit;
    IntTable startCalibration;
    IntTable stopCalibration;
    IntTable pulseControlEnable;
    DoubleTable hysteresis;
    DoubleTable motorSpeed;
    IntTable pulsesFullStroke;
    IntTable beamPosition;
    IntTable parameter16;
    IntTable parameter17;
    IntTable parameter18;
    IntTable alarmData;
    DoubleTable actPosition;
    IntTable actStatus;
    IntTable actStatusBits;
    IntTable availability;
    IntTable doesNotCalibrate;
    IntTable closeStopFault;
    IntTable extraPulsesFault;
    IntTable openStopFault;
    IntTable generalFault;
    IntTable calibrationOn;
    IntTable eceCommStatus;
    IntTable driftAlarm;
    IntTable notCalibrated;
    IntTable drifting;
    IntTable driftingMin;
    IntTable driftingMax;
    IntTable openLimit;
    IntTable openLimitMin;
    IntTable openLimitMax;
    IntTable driftInAutoReset;
    DoubleTable temperature;
    DoubleTable voltage;
    DoubleTable voltageMin;
    int pollCycle = 10000;
    int linkTimeout = 10000;
    bool linkUp = false;
    int heartBeat = 0;
};

} // namespace tarl
