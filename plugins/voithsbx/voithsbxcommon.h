#pragma once

// The plain data of the Voith SBX steam box: its settings and per-zone tables. The working object
// derives from it, so the setting slots, the sequencers and the publications meet in these
// members.

#include <QVarLengthArray>
#include <QtGlobal>

namespace tarl {

// Tables keep up to 256 elements inline and grow on the heap beyond that.
using SbxIntTable = QVarLengthArray<int, 256>;
using SbxDoubleTable = QVarLengthArray<double, 256>;
using SbxBoolTable = QVarLengthArray<bool, 256>;
using SbxWordTable = QVarLengthArray<quint16, 256>;

class VoithSbxCommon {
public:
    // Length of the alarm table, whatever the zone count: general, zone, controller and spare alarms.
    static constexpr int AlarmDataSize = 600;
    // Columns of one address table row: I/P converter, digital output word, bit in that word.
    static constexpr int AddressColumns = 3;

    VoithSbxCommon();
    virtual ~VoithSbxCommon();

    // Sets nbrZones to zones, sizes every per-zone table to it with its default in every element,
    // then resizes the I/O tables of the working object.
    void InitZoneArrays(int zones);
    virtual void ResizeIoTables();

    int actuatorSystem = 16;
    int nbrZones = 10;
    int nbrDIModules = 1;
    int nbrDOModules = 2;
    int nbrDOChannels = 16;
    int nbrAOModules = 1;
    int nbrAOChannels = 4;
    int nbrConverters = 1;
    SbxIntTable addressTable;
    int zoneGroupSize = 16;
    bool simulationMode = false;
    double positionSlope = 327.67;
    double positionOffset = 0.0;
    double positionMinimum = 0.0;
    double positionMaximum = 100.0;
    double positionDeadBand = 0.1;
    double positionDeltaGain = 0.0;
    quint16 positionClearMask = 0;
    SbxDoubleTable setPosition;
    SbxIntTable setCommand;
    SbxIntTable alarmData;
    SbxBoolTable actuatorDisable;
    SbxDoubleTable actPosition;
    SbxIntTable actStatus;
    SbxIntTable actStatusBits;
    int pollCycle = 20;
    int linkTimeout = 10000;
    bool connected = false;
    int heartBeat = 0;
};

} // namespace tarl
