#pragma once

// The real daemon for the E4200 system tests: the drivers' racks are those of a simulator file,
// and the chattiest categories are quiet so the output holds what the tests look for.

#include "daemonprocess.h"
#include "testsupport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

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

// The folder of a daemon run with the simulator's files in it: the operator's request file the
// test plug-in takes, and the simulator's log of every output write.
class SimulatorFolder {
protected:
    QTemporaryDir dir;

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Hands the lines to the test plug-in once it has taken the previous ones.
    void request(const QStringList& lines)
    {
        QFile f(path("requests.new"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        f.close();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(path("requests.txt")), WaitMs);
        QVERIFY(QFile::rename(path("requests.new"), path("requests.txt")));
    }

    QByteArray writeLog() const
    {
        QFile f(path("writes.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

inline QString plugin(const char* name)
{
    return tarl::test::PlatformHarness::pluginFile(QLatin1String(name));
}

} // namespace e4200test
