#pragma once

// The one simulated unit of the process, shared by the driver calls and the control interface.

#include "tcatiosim.h"

#include <QString>

#include <chrono>
#include <mutex>

namespace tcatio {
namespace detail {

constexpr int CallCount = 4;

struct Unit {
    std::mutex mutex;
    int opens = 0;
    int closes = 0;
    int inputUpdates = 0;
    // Image and update calls made while the unit was not open: their pointers were no longer valid.
    int callsWhileClosed = 0;
    int lastPort = -1;
    unsigned char input[SimulatedUnit::ImageBytes] = {};
    unsigned char output[SimulatedUnit::ImageBytes] = {};
    int inputSize = 0;
    int outputSize = 0;
    QByteArray field;
    QList<QByteArray> sent;
    bool failingByApi[CallCount] = {};
    bool failingByFile[CallCount] = {};

    // The settings file, when TARN_TCATIO_SIM named one at TCatIoOpen.
    QString settingsPath;
    qint64 settingsStamp = -1;
    QByteArray settingsContent;
    std::chrono::steady_clock::time_point lastSettingsLook;
    QString outputLog;
    // What was last said about a settings file that could not be taken; empty once one was read.
    // The file is looked at every few milliseconds: a lasting fault is said once, not each time.
    QString settingsTrouble;

    bool failing(Call call) const { return failingByApi[int(call)] || failingByFile[int(call)]; }
};

Unit& unit();

} // namespace detail
} // namespace tcatio
