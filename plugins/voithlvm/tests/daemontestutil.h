#pragma once

// Shared by the daemon tests of the Voith LVM link: the real "tarn -d -c dir", its merged output
// collected while the test waits. The waits run the test's event loop, so the device stand-ins
// that live in the test process keep answering meanwhile.

#include "daemonprocess.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QtTest>

namespace lvmtest {

class Daemon {
public:
    explicit Daemon(const QString& dir)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tarl::test::tarnProgram(), {QStringLiteral("-d"), QStringLiteral("-c"), dir});
    }
    ~Daemon()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    bool waitFor(const QByteArray& text, int ms)
    {
        return QTest::qWaitFor(
            [&] {
                output += process.readAll();
                return output.contains(text);
            },
            ms);
    }
    // Waits for a line that holds every one of the parts.
    bool waitForLine(const QList<QByteArray>& parts, int ms)
    {
        return QTest::qWaitFor(
            [&] {
                output += process.readAll();
                for (const QByteArray& line : output.split('\n')) {
                    bool all = true;
                    for (const QByteArray& p : parts)
                        all = all && line.contains(p);
                    if (all)
                        return true;
                }
                return false;
            },
            ms);
    }
    bool stop()
    {
        // The wait runs the event loop: the device stand-ins in this process keep answering.
        const bool sent = tarl::test::sendTerm(process);
        if (sent)
            static_cast<void>(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; },
                                              tarl::test::StopWaitMs));
        output += process.readAll();
        return tarl::test::stoppedCleanly(process, output, sent);
    }
    // The lines of the test subscribers and of plug-in loading, for failure messages.
    QByteArray subscriberLines() const
    {
        QByteArray out;
        for (const QByteArray& line : output.split('\n'))
            if (line.contains("testsubscriber") || line.contains("load"))
                out += line.right(300) + '\n';
        return out.right(4000);
    }

    QProcess process;
    QByteArray output;
};

} // namespace lvmtest
