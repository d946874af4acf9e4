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

// The two alarm publications are 480 lines of text. A line written by another plug-in or a window
// is taken only within those lines and only as text: a write past the last line would lengthen
// the history for good (every later line keeps the extra length), and a number or a flag among
// the lines is no line the operation window can show.
class AlarmPublication : public CdControlPublication {
public:
    using CdControlPublication::CdControlPublication;

    bool UserRequestAutoUpdate(tarl::TarnVArray& values, int index, QVariant userData) override
    {
        QString why;
        if (index < 0 || values.isEmpty() || values.size() > CdControlAlarms::HistoryLines - index)
            why = QStringLiteral("lines %1 to %2 are outside its %3 lines")
                      .arg(index + 1)
                      .arg(qint64(index) + values.size())
                      .arg(CdControlAlarms::HistoryLines);
        for (int i = 0; why.isEmpty() && i < values.size(); ++i)
            if (values.at(i).userType() != QMetaType::QString)
                why = QStringLiteral("line %1 is no text").arg(qint64(index) + i + 1);
        if (!why.isEmpty()) {
            cdTrace("cdcontrol::CdControlAlarms::UserRequestAutoUpdate")
                << getName() << "refuses the change:" << why;
            return false;
        }
        return CdControlPublication::UserRequestAutoUpdate(values, index, userData);
    }
};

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
    AlarmsActual = new AlarmPublication(
        alarmPlugin, database, QStringLiteral(".Alarms.Actual"), property, values, true, false, prefix,
        tarl::TarnQSqlDatabase::PropertyReadKeepSize, tarl::TarnQSqlDatabase::ValueDrop);
    alarmPublications.append(AlarmsActual);

    values.clear();
    InitPublicationArray(
        values, QString(), property,
        QStringLiteral("CD control setup data: Tarn CD control alarms history, being displayed in "
                       "the CD operation GUI"),
        1, HistoryLines, true, 0);
    AlarmsHistory = new AlarmPublication(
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
