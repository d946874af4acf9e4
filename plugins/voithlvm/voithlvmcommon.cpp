#include "voithlvmcommon.h"

namespace tarl {

VoithLvmCommon::VoithLvmCommon()
    : eventNames{QStringLiteral("invalid event"),     QStringLiteral("link connected"),
                 QStringLiteral("link disconnected"), QStringLiteral("poll triggered"),
                 QStringLiteral("reply received"),    QStringLiteral("receive timeout"),
                 QStringLiteral("response timeout"),  QStringLiteral("commands received"),
                 QStringLiteral("setpoints received")}
{
    FillZoneArray(alarmData, AlarmDataSize, 0);
}

VoithLvmCommon::~VoithLvmCommon() = default;

void VoithLvmCommon::SetNbrZones(int n)
{
    nbrZones = n;
    FillZoneArray(setPosition, n, 0.0);
    FillZoneArray(setWritePosition, n, 0.0);
    FillZoneArray(setCommand, n, int(ReadActuatorPosition));
    FillZoneArray(modeActuatorDisable, n, false);
    FillZoneArray(actPosition, n, 0.0);
    FillZoneArray(actStatus, n, int(ActuatorStatusOK));
    FillZoneArray(actNbrRetries, n, 0);
    FillZoneArray(actTemperature, n, 0.0);
    FillZoneArray(actRawPosition, n, 0.0);
    InitZoneArrays();
}

} // namespace tarl
