#pragma once

// Control of the rack simulator behind the MXIO calls, for tests and tools in the same process.
//
// The simulator holds racks, each with a CPU in slot 0 and I/O modules in slots 1..n. Racks come
// either from the file named by TARN_MXIO_SIM (read at the first MXIO call, and again when its
// modification time, size or bytes change; its keys are described in simconfig.cpp) or from the
// calls below. One mutex guards all state, so plug-in threads may call MXIO at once; no call
// blocks or waits.
//
// A rack is named by the address text that MXEIO_Connect receives. An address that no rack
// carries, and a rack that is off line, answer 2001 at once.

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

#if defined(MXIO_LIBRARY)
#define MXIOSIM_EXPORT __attribute__((visibility("default")))
#else
#define MXIOSIM_EXPORT
#endif

namespace mxiosim {

// Defaults of the library block of the simulator file.
constexpr int32_t kDefaultVersion = 0x2500;
constexpr uint32_t kDefaultBuildDate = 0x20100615;

class MXIOSIM_EXPORT Simulator {
public:
    // No racks, no faults, default version and build date, no write log, the real clock, and no
    // configuration file (TARN_MXIO_SIM is not read after a reset).
    static void reset();

    // Watches a simulator file as if TARN_MXIO_SIM named it, and reads it now. False when it
    // cannot be read.
    static bool setConfigFile(const QString& path);

    // A rack with the given module types in slots 1..n (slot 0 is a CPU 0x4200), status words
    // 1 and 0, on line. Replaces a rack of the same address. A rack added where one is or was
    // has started afresh: every handle made to the one before answers its next call with 2005
    // (socket disconnect) and is dead, as it would be after a power cycle.
    static void addRack(const QString& address, const QVector<uint16_t>& slotTypes);
    static bool removeRack(const QString& address);
    static bool setOnline(const QString& address, bool online);
    static bool setStatusWords(const QString& address, uint16_t word1, uint16_t word2);
    static bool statusWords(const QString& address, uint16_t& word1, uint16_t& word2);
    static bool setFirmware(const QString& address, const uint8_t revision[4], uint16_t yearDigits,
                            uint16_t monthDayDigits);

    // Inputs of a DI module (one word, bit 0 = channel 0) or of an AI, RTD or TC module.
    static bool setDigitalInputs(const QString& address, int slot, uint32_t bits);
    static bool setAnalogInputs(const QString& address, int slot, const QVector<double>& values);
    // Present outputs of a DO or AO module (what the last write left).
    static bool setDigitalOutputs(const QString& address, int slot, uint32_t bits);
    static bool setAnalogOutputs(const QString& address, int slot, const QVector<double>& values);
    static uint32_t digitalOutputs(const QString& address, int slot);
    static QVector<double> analogOutputs(const QString& address, int slot);

    // The next `count` calls of `function` (its MXIO name) on the rack return `code` without
    // effect; an empty address matches every rack and the calls that name none. A code of 2005
    // also drops the handle the call was given.
    static void failNext(const QString& address, const QString& function, int32_t code, int count = 1);

    static void setVersion(int32_t version);
    static void setBuildDate(uint32_t buildDate);

    // Milliseconds since the library was loaded, for the write log and the interval between
    // looks at the simulator file. An empty function restores the steady clock.
    static void setClock(std::function<double()> msSinceLoad);

    // Appends every successful DO and AO write to a file ("" stops it); the simulator file's
    // "writelog" key sets the same.
    static void setWriteLogFile(const QString& path);
    // Also keeps the lines in memory (bounded, the oldest dropped first).
    static void setRecordWrites(bool on);
    static QStringList writeLog();
    static void clearWriteLog();

    // Calls that reached the simulator: of one function (empty: of all) on one rack (empty: on
    // any rack or none).
    static quint64 calls(const QString& address = QString(), const QString& function = QString());
    static void clearCalls();
    // MXEIO_Init calls not yet paired with MXEIO_Exit, and handles held.
    static int initCount();
    static int openHandles();
};

} // namespace mxiosim
