/*
 * Holds the ring protocol's lookup tables, indexed by command number, and sets up the state both
 * actuator protocols share. The character tables are constants, while widths and trailers are
 * computed once on first use and shared by all link objects through pointers. The per-zone arrays
 * stay empty until SetNbrZones runs.
 */
#include "voithlvmcommon.h"

namespace tarl {

namespace {

// The characters of commands 0 to 101, then 102 to 107 outside ASCII, then 108 to 110.
const char CommandCharTable[VoithLvmCommon::NbrCommands + 1] =
    "?A DDEEI  PGGW  H C!KL$N#RSSUZJJYVTTTTTXXXXXXXXXKKKKKKKKKKKKKKKKKKKKKKKKBKKKKKKXXXQMMM%MMMMMMMMKKKMIKO"
    "\xDC\xDC\xC4\xC4\xD6\xD6"
    "KKK";
// Not simply the lower case of the command table: commands 18, 21 and 34 to 47, for example, are
// answered with the command character itself.
const char ReplyCharTable[VoithLvmCommon::NbrCommands + 1] =
    "?a ddeei  pggw  h C!kL$n#rssuzjjyvTTTTTXXXXXXXXXkkkkkkkkkkkkkkkkkkkkkkkkbkkkkkkXXXqmmm%mmmmmmmmkkkkiko"
    "\xFC\xFC\xE4\xE4\xF6\xF6"
    "kkk";

struct CommandTables {
    int widths[VoithLvmCommon::NbrCommands];
    int trailers[VoithLvmCommon::NbrCommands];
    CommandTables()
    {
        // Defaults come first because the loops below overwrite only the exceptions: command 72
        // keeps width 8 and trailer 0, command 24 ends with 63 and 10.
        for (int c = 0; c < VoithLvmCommon::NbrCommands; ++c) {
            widths[c] = 8;
            trailers[c] = 0;
        }
        for (int c : {0, 2, 8, 9, 14, 15, 17})
            widths[c] = 0;
        for (int c : {19, 22, 24, 86})
            widths[c] = 63;
        widths[21] = 36;
        for (int c : {1, 3, 5, 7, 11, 13, 16, 18, 24, 27})
            trailers[c] = 10;
        for (int c = 43; c <= 45; ++c)
            trailers[c] = 50;
        for (int c : {52, 53, 54, 63})
            trailers[c] = 25;
        for (int c = 55; c <= 62; ++c)
            trailers[c] = 20;
        for (int c : {73, 74, 75, 84, 85})
            trailers[c] = 20;
        for (int c = 88; c <= 110; ++c)
            trailers[c] = 20;
        for (int c = 64; c <= 71; ++c)
            trailers[c] = 60;
        for (int c = 76; c <= 78; ++c)
            trailers[c] = 60;
        for (int c : {79, 80, 81, 82, 83, 86, 87})
            trailers[c] = 40;
    }
};

const CommandTables& tables()
{
    static const CommandTables t;
    return t;
}

} // namespace

// The order of eventNames matches the numbers given to the Wyland sequencer: 1 connected, 2
// disconnected, 3 poll.
VoithLvmCommon::VoithLvmCommon()
    : commandChars(CommandCharTable), replyChars(ReplyCharTable), dataWidths(tables().widths),
      trailerLengths(tables().trailers), eventNames{QStringLiteral("invalid event"),     QStringLiteral("link connected"),
                 QStringLiteral("link disconnected"), QStringLiteral("poll triggered"),
                 QStringLiteral("reply received"),    QStringLiteral("receive timeout"),
                 QStringLiteral("response timeout"),  QStringLiteral("commands received"),
                 QStringLiteral("setpoints received")}
{
    FillZoneArray(alarmData, AlarmDataSize, 0);
}

VoithLvmCommon::~VoithLvmCommon() = default;

// A repeated call discards setpoints and actual values. nbrRacks must be set beforehand, since the
// instance's InitZoneArrays sizes its rack arrays from it.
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
