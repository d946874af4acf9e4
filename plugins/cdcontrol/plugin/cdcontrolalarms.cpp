#include "cdcontrolalarms.h"

#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"
#include "cdcontroltrace_p.h"

#include <QCoreApplication>
#include <QDateTime>

namespace cdcontrol {

namespace {

// Operator texts of the alarm log travel in the instance's translation context.
QString alarmText(const char* text)
{
    return QCoreApplication::translate("cdcontrol::CdControlInstance", text);
}

} // namespace

CdControlAlarms::CdControlAlarms(tarl::PluginInterface* plugin) : alarmPlugin(plugin) {}

CdControlAlarms::~CdControlAlarms()
{
    // Normally gone with ShutDownAlarms; an instance destroyed without its stop sequence still
    // leaves no publication behind.
    qDeleteAll(alarmPublications);
}

void CdControlAlarms::StartUpAlarms(const QString& prefix, tarl::TarnDBThread* database)
{
    tarl::TarnVArray values;
    tarl::UserDataProperty property;

    // The two descriptions are fixed texts that the operation window relies on.
    InitPublicationArray(
        values, QString(), property,
        QStringLiteral("CD control actual data: Tarn CD control actual alarms, being displayed in "
                       "the CD operation GUI"),
        1, HistoryLines, true, 0);
    AlarmsActual = new CdControlPublication(
        alarmPlugin, database, QStringLiteral(".Alarms.Actual"), property, values, true, false, prefix,
        tarl::TarnQSqlDatabase::PropertyReadKeepSize, tarl::TarnQSqlDatabase::ValueDrop);
    alarmPublications.append(AlarmsActual);

    values.clear();
    InitPublicationArray(
        values, QString(), property,
        QStringLiteral("CD control setup data: Tarn CD control alarms history, being displayed in "
                       "the CD operation GUI"),
        1, HistoryLines, true, 0);
    AlarmsHistory = new CdControlPublication(
        alarmPlugin, database, QStringLiteral(".Alarms.History"), property, values, true, true, prefix,
        tarl::TarnQSqlDatabase::PropertyReadKeepSize, tarl::TarnQSqlDatabase::ValueRead);
    alarmPublications.append(AlarmsHistory);

    Log(alarmText(QT_TRANSLATE_NOOP("cdcontrol::CdControlInstance", "^^^ starting up alarms & logging ^^^")));
}

void CdControlAlarms::Log(const QString& message)
{
    if (!AlarmsHistory) {
        cdTrace("cdcontrol::CdControlAlarms::Log") << message;
        return;
    }
    const int n = AlarmsHistory->getCount();
    if (n <= 0)
        return;

    tarl::TarnVArray lines;
    // A count of 0 would read the whole history; one line leaves nothing to keep.
    if (n > 1)
        AlarmsHistory->RequestData(lines, 0, n - 1);
    const QString tag = alarmText(QT_TRANSLATE_NOOP("cdcontrol::CdControlInstance", "  LOG     "));
    lines.prepend(QVariant(QDateTime::currentDateTime().toString(Qt::ISODate) + tag + message));
    UpdateArray(AlarmsHistory, lines, 0, 0, QVariant(QString()), PublishChangedSpan);
}

void CdControlAlarms::ShutDownAlarms()
{
    Log(alarmText(
        QT_TRANSLATE_NOOP("cdcontrol::CdControlInstance", "^^^ shutting down alarms & logging ^^^")));
    AlarmsActual = nullptr;
    AlarmsHistory = nullptr;
    qDeleteAll(alarmPublications);
    alarmPublications.clear();
}

} // namespace cdcontrol
