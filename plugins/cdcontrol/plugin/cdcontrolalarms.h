#pragma once

// The alarm log of a CD control instance: a stored history of 480 operator lines, newest first,
// each "<local ISO date-time>  LOG     <message>", and the actual-alarms publication that the
// operation window shows (created here, written by others).

#include <QList>
#include <QString>

namespace tarl {
class PluginInterface;
class TarnDBThread;
} // namespace tarl

namespace cdcontrol {

class CdControlPublication;

class CdControlAlarms {
public:
    static constexpr int HistoryLines = 480;

    explicit CdControlAlarms(tarl::PluginInterface* plugin);
    ~CdControlAlarms();

    CdControlAlarms(const CdControlAlarms&) = delete;
    CdControlAlarms& operator=(const CdControlAlarms&) = delete;

    void StartUpAlarms(const QString& prefix, tarl::TarnDBThread* database);
    // Prepends one line to the history; without a history (before start-up, after shut-down)
    // the message goes to the trace output only, so it is not lost without a trace.
    void Log(const QString& message);
    void ShutDownAlarms();

protected:
    CdControlPublication* AlarmsActual = nullptr;
    CdControlPublication* AlarmsHistory = nullptr;

private:
    tarl::PluginInterface* alarmPlugin;
    QList<CdControlPublication*> alarmPublications;
};

} // namespace cdcontrol
