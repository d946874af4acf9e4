// Running the real "tarn" program in a test: what it writes, read until a condition holds, and a
// stop by a signal that must end it cleanly. Also the plug-in lists of a settings folder.
#pragma once

#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QtTest>

#include <csignal>
#include <functional>

namespace programrun {

// Reads what the program writes into `out` until `done` holds of it, for `ms` at the most.
inline bool waitForOutput(QProcess& p, QByteArray& out, const std::function<bool(const QByteArray&)>& done,
                          int ms = 30000)
{
    return QTest::qWaitFor(
        [&] {
            out += p.readAll();
            return done(out);
        },
        ms);
}

// Sends the signal and waits for the program to end; the rest of what it wrote joins `out`. True
// when it ended by itself with exit code 0.
inline bool stopCleanly(QProcess& p, QByteArray& out, int signalNumber = SIGTERM, int ms = 30000)
{
    ::kill(pid_t(p.processId()), signalNumber);
    const bool finished = p.waitForFinished(ms);
    out += p.readAll();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The plug-in list `array` of the settings file, kept in UTF-8 as the platform keeps it.
inline void writeList(const QString& file, const QString& array, const QStringList& entries)
{
    QSettings s(file, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    s.beginWriteArray(array);
    for (int i = 0; i < entries.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue("plugin", entries.at(i));
    }
    s.endArray();
}

inline QStringList storedList(const QString& file, const QString& array)
{
    QSettings s(file, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    const int size = s.beginReadArray(array);
    QStringList stored;
    for (int i = 0; i < size; ++i) {
        s.setArrayIndex(i);
        stored << s.value("plugin").toString();
    }
    s.endArray();
    return stored;
}

} // namespace programrun
