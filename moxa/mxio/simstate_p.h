#pragma once

// The state of the rack simulator, shared by the MXIO entry points and the control interface.
// Everything here is touched only with State::mutex held.

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "mxiosimulator.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace mxiosim {

// Slot numbers travel as one byte.
constexpr int kMaxIoSlots = 255;
// No E4200 module has more than 32 channels.
constexpr int kMaxChannels = 32;
// The simulator file is looked at no more often than this.
constexpr double kConfigCheckIntervalMs = 100.0;
// Lines kept in memory when writes are recorded.
constexpr int kMaxRecordedWrites = 10000;

constexpr int32_t kOk = 0;
constexpr int32_t kIllegalDataValue = 1003;
constexpr int32_t kTimeOut = 2001;
constexpr int32_t kInitSocketsFail = 2002;
constexpr int32_t kSocketDisconnect = 2005;
constexpr int32_t kHandleError = 4002;
constexpr int32_t kSlotOutOfRange = 4003;
constexpr int32_t kChannelOutOfRange = 4004;
constexpr int32_t kCoilTypeError = 4005;
constexpr int32_t kRegisterTypeError = 4006;
constexpr int32_t kOutputValueOutOfRange = 4008;

enum class Kind { Cpu, DI, DO, AI, AO, RTD, TC, Other };

// What a module type is and how many channels it has, as the module maker numbers them.
Kind kindOf(uint16_t type);
int channelsOf(uint16_t type);

struct SimModule {
    uint16_t type = 0;
    uint32_t inBits = 0;
    uint32_t outBits = 0;
    double inValues[kMaxChannels] = {};
    double outValues[kMaxChannels] = {};
    // The "out<slot>" text the outputs were last taken from (file racks only).
    QString outText;
};

struct SimRack {
    QString address;
    std::vector<SimModule> modules; // [0] is the CPU
    uint8_t firmware[4] = {1, 0, 0, 0};
    uint16_t firmwareDate[2] = {0x0101, 0x2010}; // month/day, year
    bool online = true;
    uint16_t status1 = 1;
    uint16_t status2 = 0;
    QString status1Text;
    QString status2Text;
};

struct Fault {
    QString address;
    QString function;
    int32_t code;
    int remaining;
};

struct State {
    QMutex mutex;
    bool envConsulted = false;
    QString configPath;
    QDateTime configModified;
    qint64 configSize = -1;
    // The bytes the racks were last read from. File systems stamp a file with a coarse clock:
    // two rewrites of the same size within one tick leave stamp and size as they were.
    QByteArray configContent;
    double lastConfigCheck = -1e300;

    int32_t version = kDefaultVersion;
    uint32_t buildDate = kDefaultBuildDate;
    std::vector<SimRack> racks;
    // Racks the file no longer names, as the calls left them: a file read while an editor was
    // writing it may miss racks that come back at the next read, outputs and status included.
    std::vector<SimRack> departed;
    QHash<int32_t, QString> handles; // handle -> rack address
    // Handles made to a rack before it started again: their socket is gone (2005 at next use).
    QSet<int32_t> severed;
    int32_t nextHandle = 1;
    int initCount = 0;
    std::vector<Fault> faults;

    std::function<double()> clock;
    QString writeLogPath;
    std::FILE* writeLogFile = nullptr;
    QString writeLogOpenPath;
    bool recordWrites = false;
    QStringList recorded;

    QHash<QString, quint64> callCounts; // "address\nfunction"
    quint64 totalCalls = 0;

    double nowMs() const;
    SimRack* rack(const QString& address);
    void resetLocked();
    void refreshConfigLocked();
    bool loadConfigLocked(const QString& path);
    void logWriteLocked(const QString& line);
    void closeWriteLogLocked();
};

State& state();

// Reads a simulator file into racks and library settings; keeps the outputs and status words of
// racks already known unless their keys changed. False when the file cannot be read.
bool readConfig(const QString& path, State& s);
// Reads the file again when it holds other bytes than those last read (its stamp and size unchanged).
void rereadConfigIfOtherBytes(const QString& path, State& s);
// The same from the file's bytes; `path` only names the file in warnings.
void applyConfig(const QByteArray& bytes, const QString& path, State& s);

} // namespace mxiosim
