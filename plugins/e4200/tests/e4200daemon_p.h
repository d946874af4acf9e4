#pragma once

// The real daemon for the E4200 system tests: the drivers' racks are those of a simulator file,
// and the chattiest categories are quiet so the output holds what the tests look for.

#include "daemonprocess.h"
#include "testsupport.h"

namespace e4200test {

// Waits are generous: the machine is shared, and the drivers poll every 200 ms here.
constexpr int WaitMs = tarl::test::DaemonProcess::DefaultWaitMs;

class Daemon : public tarl::test::DaemonProcess {
public:
    using DaemonProcess::DaemonProcess;

    bool start(const QString& simulatorFile)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TARN_MXIO_SIM"), simulatorFile);
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("tarn.moxa.debug=false\ntarn.core.debug=false"));
        return DaemonProcess::start(env);
    }
};

inline QString plugin(const char* name)
{
    return tarl::test::PlatformHarness::pluginFile(QLatin1String(name));
}

} // namespace e4200test
