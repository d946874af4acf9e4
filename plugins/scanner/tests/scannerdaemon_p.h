#pragma once

// The real "tarn -d" for the scanner's system tests: its plug-in list written into a settings
// folder, started on it, its log read as it comes, ended with SIGTERM.

#include <QList>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

namespace scannertest {

inline QString program()
{
    return qEnvironmentVariable("TARN_BUILD_DIR") + QStringLiteral("/tarn");
}

// The built plug-in "tarn<name>.so".
inline QString plugin(const char* name)
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + QStringLiteral("/tarn") + QLatin1String(name) +
           QStringLiteral(".so");
}

// The daemon's plug-in list in dir, in this order: each entry is a plug-in name and its instance,
// whose database is "<dir>/<instance>.<name>.db".
inline void writePlugPath(const QString& dir, const QList<QPair<const char*, QString>>& entries)
{
    QSettings s(dir + QStringLiteral("/PlugPath"), QSettings::IniFormat);
    s.beginWriteArray(QStringLiteral("DaemonPlugins"));
    int i = 0;
    for (const auto& e : entries) {
        s.setArrayIndex(i++);
        s.setValue(QStringLiteral("plugin"), plugin(e.first) + QLatin1Char('<') + e.second + QStringLiteral("><") +
                                                 dir + QLatin1Char('/') + e.second + QLatin1Char('.') +
                                                 QLatin1String(e.first) + QStringLiteral(".db>"));
    }
    s.endArray();
}

// Connects telnet to the telnet service at port: the service is loaded among the last plug-ins,
// so its port may open after the others have started.
inline bool connectTelnet(QTcpSocket& telnet, quint16 port)
{
    return QTest::qWaitFor(
        [&] {
            telnet.abort();
            telnet.connectToHost(QHostAddress::LocalHost, port);
            return telnet.waitForConnected(5000);
        },
        30000);
}

// Reads what the service writes into terminal until it holds text at or after from.
inline bool waitForTerminal(QTcpSocket& telnet, QByteArray& terminal, const QByteArray& text, int from = 0)
{
    return QTest::qWaitFor(
        [&] {
            terminal += telnet.readAll();
            return terminal.indexOf(text, from) >= 0;
        },
        30000);
}

class Daemon {
public:
    // simFile: the Beckhoff unit's settings file, when the list holds the Beckhoff plug-in.
    explicit Daemon(const QString& dir, const QString& simFile = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!simFile.isEmpty())
            env.insert(QStringLiteral("TARN_TCATIO_SIM"), simFile);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarn.core*.debug=false"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyRead, [this] { out += process.readAll(); });
        process.start(program(), {QStringLiteral("-d"), QStringLiteral("-c"), dir});
    }
    ~Daemon()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    bool started() { return process.waitForStarted(5000); }
    // Waits until the output from the given position on matches; returns the match's end or -1.
    int waitFor(const QRegularExpression& re, int from = 0, int timeoutMs = 30000)
    {
        int end = -1;
        const bool ended = QTest::qWaitFor(
            [&] {
                const auto m = re.match(QString::fromUtf8(out), from);
                if (m.hasMatch())
                    end = m.capturedEnd();
                return end >= 0 || process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return ended ? end : -1;
    }
    int size() const { return QString::fromUtf8(out).size(); }
    bool stop()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        const bool done = process.waitForFinished(10000);
        out += process.readAll();
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QString output() const { return QString::fromUtf8(out); }

private:
    QProcess process;
    QByteArray out;
};

// A test subscriber's log line of an update of its publication with these values.
inline QRegularExpression received(const QString& instance, const QString& values)
{
    return QRegularExpression(
        QStringLiteral("testsubscriber \"?%1\"? received \\S+ index 0 status \\d values \\[%2\\]")
            .arg(instance, values));
}

} // namespace scannertest
