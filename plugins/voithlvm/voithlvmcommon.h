#pragma once

// The data both actuator protocols of the Voith LVM link share: zone count, actuator system,
// scaling settings, link state, alarm data and the per-zone arrays (element i belongs to
// zone i + 1). A plain data class; the instance that derives from it owns the publications.
//
// Threads: everything is used in the plug-in's thread. The locks exist because the receive
// path, the timer slots and the command sequencer interleave there: linkLock guards the wait
// condition and the receive path, commandMutex the sending of one command, each LockedFlag
// itself. The per-zone arrays are not locked; they are published by copying.

#include "lockedflag.h"

#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

class QTimer;

namespace tarl {

// Up to 256 zones are held inside the object, more on the heap.
template <typename T> using ZoneArray = QVarLengthArray<T, 256>;

// Values of ".Setup.ActuatorSystem".
enum ActuatorSystem {
    UnknownSystem = 0,
    LVM46ModuleJet = 1,
    LVM46Steambox = 2,
    LVM47ModuleJet = 3,
    LVM47Steambox = 4,
    SA20Actuators = 5,
    SCM79Actuators = 6,
    LCA5001Actuators = 7,
    LCA5002Actuators = 8,
    VAM_SprayActuators = 9,
    VAM_ThermActuators = 10,
    VAM_IRActautors = 11,
    VAM_LCD1Actuators = 12,
    VAM_LCD2Actuators = 13,
    WylandSystem1 = 14,
    WylandSystem2 = 15
};

// Zone status codes of ".Act.Status".
enum ActuatorStatus {
    ActuatorStatusWatchdog = 0,
    ActuatorStatusRunning,
    ActuatorStatusOK,
    ActuatorStatusError,
    ActuatorStatusConsistency,
    ActuatorStatusNoEncoder,
    ActuatorStatusInit,
    ActuatorStatusNotUsed,
    ActuatorStatusManual,
    ActuatorStatusNoResponse,
    ActuatorStatusBlockCheck,
    ActuatorStatusNAK,
    ActuatorStatusLocked,
    ActuatorStatusFailed,
    ActuatorStatusOpenCircuit,
    ActuatorStatusShortCircuit,
    ActuatorStatusHighCurrent,
    ActuatorStatusHighTemperature,
    ActuatorStatusOverride,
    ActuatorStatusInvalidCommand,
    ActuatorStatusInvalidConfiguration,
    ActuatorStatusShutdown,
    ActuatorStatusPositionDifference,
    ActuatorStatusEStop,
    ActuatorStatusLast = ActuatorStatusEStop
};

// Bits of ".Act.StatusBits" (the actuator's status word, encoder bit inverted).
enum ActuatorStatusBit : quint32 {
    VOITHLVM_B_ERROR = 0x00000001,
    VOITHLVM_B_WATCH = 0x00000002,
    VOITHLVM_B_ACTIVE = 0x00000004,
    VOITHLVM_B_ENCODER = 0x00000008,
    VOITHLVM_B_RUN = 0x00000010,
    VOITHLVM_B_INIT = 0x00000020,
    VOITHLVM_B_UNKNOWN = 0x00000040,
    VOITHLVM_B_POSERR = 0x00000080,
    VOITHLVM_B_LIMIT = 0x00000100,
    VOITHLVM_B_MANUAL = 0x00000200,
    VOITHLVM_B_SUPPLY = 0x00000400,
    VOITHLVM_B_TEMP = 0x00000800,
    VOITHLVM_B_MANERR = 0x00001000,
    VOITHLVM_B_BLOCK = 0x00002000,
    VOITHLVM_B_PARITY = 0x00004000,
    VOITHLVM_B_COMMAND = 0x00008000,
    VOITHLVM_B_FORMAT = 0x00010000,
    VOITHLVM_B_CHECKSUM = 0x00020000,
    VOITHLVM_B_TIMEOUT = 0x00040000,
    VOITHLVM_B_DATA = 0x00080000,
    VOITHLVM_B_OVERRUN = 0x00100000,
    VOITHLVM_B_SWITCH2 = 0x00200000,
    VOITHLVM_B_SWITCH1 = 0x00400000,
    VOITHLVM_B_ESTOP = 0x00800000
};

// ".Act.InitStatus".
enum InitStatus {
    InitStatusClear = 0,
    InitStatusReadSerialNumber,
    InitStatusSetAddress,
    InitStatusDownLoad,
    InitStatusConfiguration
};

// The 111 commands of the ring, by number: the index of the command tables (commandChars,
// replyChars, dataWidths, trailerLengths) and the values ".Set.Command" takes.
enum LvmCommand {
    InvalidCommand = 0,
    GoToPosition = 1,
    CardStatus = 2,
    SetLaggingMax = 3,
    ReadLaggingMax = 4,
    SetEncoderMode = 5,
    ReadEncoderMode = 6,
    InitializeActuator = 7,
    ReadConsistency = 8,
    ResetConsistency = 9,
    ReadActuatorPosition = 10,
    SetActuatorSpeed = 11,
    ReadActuatorSpeed = 12,
    WriteActuatorPosition = 13,
    GoRelativePlus = 14,
    GoRelativeMinus = 15,
    StopPositioning = 16,
    SetInitOffset = 17,
    CountAllActuators = 18,
    RequestActuatorErrors = 19,
    ActuatorConfiguration = 20,
    DownLoadFirmware = 21,
    RequestMotorsRunning = 22,
    SetNumberOfBytes = 23,
    QueryActuatorsPresent = 24,
    GoRelative = 25,
    ReadActuatorStatus = 26,
    ResetActuatorStatus = 27,
    ReadActuatorVoltage = 28,
    ReadActuatorTemperature = 29,
    MeasureMotorCurrents = 30,
    ReadMotorCurrents = 31,
    SetMotorCurrent = 32,
    ReadVersionInfo = 33,
    SetActuatorTimeout = 34,
    ReadActuatorTimeout = 35,
    ResetActuatorTimeout = 36,
    EnableActuatorTimeout = 37,
    DisableActuatorTimeout = 38,
    DeactivateManualMode = 39,
    ActivateManualMode = 40,
    DeactivateBlockMode = 41,
    ActivateBlockMode = 42,
    ResetActuatorIdToZero = 43,
    ActivateEPROMProgram = 44,
    ActivateRAMProgram = 45,
    DisableWritingEEPROM = 46,
    EnableWritingEEPROM = 47,
    BlockCalibrationPlus = 48,
    BlockCalibrationMinus = 49,
    CheckSRAM = 50,
    CheckEEPROM = 51,
    ClearEEPROM = 52,
    VerifyDownLoad = 53,
    MemoryDump = 54,
    ReadSerialNumber = 55,
    ReadPositionOffsPlus = 56,
    ReadPositionOffsMinus = 57,
    ReadAdConverterOffset = 58,
    ReadAdConverterSlope = 59,
    ReadTemperatureMax = 60,
    ReadActuatorNumber = 61,
    ReadPositionOffsBlock = 62,
    ReadTimeCode = 63,
    WriteSerialNumber = 64,
    WritePositionOffsPlus = 65,
    WritePositionOffsMinus = 66,
    WriteAdConverterOffset = 67,
    WriteAdConverterSlope = 68,
    WriteTemperatureMax = 69,
    WriteActuatorNumber = 70,
    WritePositionOffsBlock = 71,
    ReadLvdtPosition = 72,
    ReadLvdtOffset = 73,
    ReadLvdtSlope = 74,
    ReadLvdtSetup = 75,
    WriteLvdtOffset = 76,
    WriteLvdtSlope = 77,
    WriteLvdtSetup = 78,
    SetBallValveModeMinus = 79,
    SetBallValveModePlus = 80,
    SetBallValveFree = 81,
    BallValveRequestInfo = 82,
    ReadMasterConfig = 83,
    DisableRackBroadCast = 84,
    EnableRackBroadCast = 85,
    ReadMasterStatus = 86,
    ReadMasterVersion = 87,
    ResetMasterError = 88,
    ReadOperationMode = 89,
    WriteOperationMode = 90,
    ReadCalibSetValues = 91,
    WriteCalibSetValues = 92,
    ReadCycleValue = 93,
    PollingCycleValue = 94,
    ResetRackSlaves = 95,
    ReadSerialNoLoWord = 96,
    ReadSerialNoHighWord = 97,
    ReadCalibActValues = 98,
    InitMaxPosition = 99,
    ReadMaxPosition = 100,
    ReadWaveRatio = 101,
    WriteHeatingTime = 102,
    ReadHeatingTime = 103,
    WriteTriggerDelay = 104,
    ReadTriggerDelay = 105,
    WriteSupplyFrequenz = 106,
    ReadSupplyFrequenz = 107,
    WriteDataintoEEPROM = 108,
    ReadMasterSerialNoLoWord = 109,
    ReadMasterSerialNoHighWord = 110,
};

class VoithLvmCommon {
public:
    // Alarm entries: 0 general, 1-500 zones, 501-564 controller, 565-599 spare.
    static constexpr int AlarmDataSize = 600;
    // The ring protocol has commands 0 to 110.
    static constexpr int NbrCommands = 111;

    VoithLvmCommon();
    virtual ~VoithLvmCommon();
    // Sizes and fills the arrays of the derived classes; called last by SetNbrZones.
    virtual void InitZoneArrays() {}

    // Sizes every common per-zone array to n and refills every element with its default.
    void SetNbrZones(int n);

    bool IsRackSystem() const
    {
        return actuatorSystem >= VAM_SprayActuators && actuatorSystem <= VAM_LCD2Actuators;
    }
    bool IsThermIrSystem() const
    {
        return actuatorSystem == VAM_ThermActuators || actuatorSystem == VAM_IRActautors;
    }
    bool IsWylandSystem() const { return actuatorSystem == WylandSystem1 || actuatorSystem == WylandSystem2; }
    // Address of every actuator on the ring, and the first rack broadcast address.
    int AllActuatorsAddress() const { return IsRackSystem() ? 0xFFF : 0xFF; }
    int RackBroadcastBase() const { return IsRackSystem() ? 0xF00 : 0xFF; }
    bool IsBroadcastAddress(int address) const
    {
        return address >= RackBroadcastBase() && address <= AllActuatorsAddress();
    }

    // Command tables of the ring protocol, NbrCommands entries each: the line character of a
    // command, the character of its reply, its data width and its ETX bytes beyond two.
    const char* const commandChars;
    const char* const replyChars;
    const int* const dataWidths;
    const int* const trailerLengths;
    QStringList eventNames;

    int actuatorSystem = LVM47ModuleJet;
    int nbrZones = 10;
    int zonesPerRack = 8;
    int modulesPerRack = 1;
    int nbrRacks = 0;
    ZoneArray<int> addressTable;
    ZoneArray<int> zoneOfAddress;
    bool actuatorAutoEnable = true;
    bool simulationMode = true;
    double positionSlope = 100.0;
    double positionOffset = 20.0;
    double positionDeadBand = 0.1;
    double positionDeltaMax = 10.0;
    int positionNbrRetries = 5;
    ZoneArray<double> setPosition;
    ZoneArray<double> setWritePosition;
    ZoneArray<int> setCommand;
    ZoneArray<int> alarmData;
    ZoneArray<bool> modeActuatorDisable;
    ZoneArray<double> actPosition;
    ZoneArray<int> actStatus;
    ZoneArray<int> actNbrRetries;
    ZoneArray<double> actTemperature;
    ZoneArray<double> actRawPosition;
    int pollCycle = 5000;
    int linkTimeout = 10000;
    bool linkConnected = false;
    int heartBeatCount = 0;
    bool actuatorsReady = false;
    bool replyReceived = false;
    QMutex commandMutex;
    QString receiveBuffer;
    QReadWriteLock linkLock{QReadWriteLock::Recursive};
    QTimer* receiveTimer = nullptr;
    QTimer* responseWaitTimer = nullptr;
    int replyZone = 0;
    char replyChar = 0;
    int waitActuator = 0;
    char waitCommand = 0;
    char waitCommand2 = 0;
    LockedFlag sequencerEnabled{true, QReadWriteLock::Recursive};
    LockedFlag responsesPending{true, QReadWriteLock::Recursive};

private:
    Q_DISABLE_COPY(VoithLvmCommon)
};

// Resizes a per-zone array to n and sets every element to value.
template <typename T, typename V> void FillZoneArray(ZoneArray<T>& array, int n, const V& value)
{
    array.resize(qMax(0, n));
    for (int i = 0; i < array.size(); ++i)
        array[i] = T(value);
}

} // namespace tarl
