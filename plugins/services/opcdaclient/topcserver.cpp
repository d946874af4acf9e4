/*
 * Finds a server on the host, connects to it and then watches it. The constructor lists the
 * servers, takes the first whose program identifier fits the pattern and connects once; it stops
 * early without a host or a match, and then no timer runs. Otherwise a timer in the object's
 * thread calls ServerStateTriggered, which reads the status through readStatus, publishes it and
 * moves the heartbeat. The last status read is kept in lastStatus, from which currentServerTime
 * takes its answer.
 */
#include "topcserver.h"

#include "opcclientcommon.h"

#include "conversions/conversions.h"

#include <QRegExp>
#include <QTimer>

namespace tarl {

namespace {

constexpr int StateIntervalMs = 1000;
// One place for each of the ten texts that readStatus puts together; the two must change together.
constexpr int StateTexts = 10;

QString isoText(const FILETIME& ft)
{
    return Conversions::FileTime2QDateTime(ft).toString(Qt::ISODate);
}

} // namespace

TOpcHost::TOpcHost(const QString& hostObjectName, BridgePublication* hostName) : TOpcStrings(hostObjectName)
{
    // Without a host name publication opcHost stays null, which makes the TOpcServer constructor
    // return before it lists servers.
    if (!hostName)
        return;
    QVariant value;
    hostName->RequestData(value, 0);
    opcHost.reset(opcda::MakeOpcHost(Conversions::QString2CString(value.toString())));
}

TOpcHost::~TOpcHost() = default;

bool TOpcServer::wildcardMatch(const QString& pattern, const QString& text)
{
    // The whole text must fit: "Tank?" matches "Tank1" but not "Tank10". A dot is an ordinary
    // character in this mode.
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(text);
}

TOpcServer::TOpcServer(PluginInterface* plugin, TarnDBThread*, const QString& serverName,
                       BridgePublication* hostName, BridgePublication* serverPattern, QObject* parent)
    : QObject(parent), TOpcHost(serverName, hostName)
{
    QVariant patternText;
    if (serverPattern)
        serverPattern->RequestData(patternText, 0);
    // The first word is the pattern, and an optional second word is a class identifier. An empty
    // text leaves the pattern empty, which matches no server.
    const QStringList words = patternText.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString pattern = words.value(0);
    if (!opcHost)
        return;
    QStringList progIds;
    QStringList classIds;
    opcHost->ListServers(QLatin1String(opcda::CATID_OPCDAServer20), progIds, classIds);
    QString classId;
    if (!progIds.isEmpty()) {
        TarnVArray list;
        for (const QString& id : progIds)
            list << id;
        serverList = makeOpcServerFinding(plugin, QStringLiteral(".OpcServerList"), list,
                                          QStringLiteral("OPC server list at host"), name);
        for (int i = 0; i < progIds.size() && !pattern.isEmpty(); ++i) {
            if (wildcardMatch(pattern, progIds[i])) {
                chosenProgId = progIds[i];
                classId = classIds.value(i);
                break;
            }
        }
    }
    if (chosenProgId.isEmpty()) {
        opcTrace("tarl::TOpcServer::TOpcServer", logPrefix + QStringLiteral("no server matches ") + pattern);
        return;
    }
    serverSelected = makeOpcServerFinding(plugin, QStringLiteral(".OpcServerSelected"), {chosenProgId},
                                          QStringLiteral("OPC server name selected to connect to"), name);
    // A class identifier given by hand replaces the listed one, but only after the pattern has
    // matched a listed server; it cannot select one by itself.
    if (words.size() > 1)
        classId = words[1];
    // The connection is tried only here. If it fails, the state publication and the timer are
    // still made, but each tick ends in readStatus without a heartbeat.
    opcServer = opcHost->ConnectServer(classId, chosenProgId);
    opcTrace("tarl::TOpcServer::TOpcServer",
             logPrefix +
                 (opcServer ? QStringLiteral("connected to ") : QStringLiteral("cannot connect to ")) +
                 chosenProgId);
    serverState = makeOpcServerFinding(
        plugin, QStringLiteral(".OpcServerState"), filledArray(StateTexts, QString()),
        QStringLiteral("OPC server state:\n1=OPC_STATUS_RUNNING\n2=OPC_STATUS_FAILED\n3=OPC_STATUS_NOCONFIG\n"
                       "4=OPC_STATUS_SUSPENDED\n5=OPC_STATUS_TEST\n6=OPC_STATUS_COMM_FAULT"),
        name);
    stateTimer = new QTimer(this);
    connect(stateTimer, &QTimer::timeout, this, &TOpcServer::ServerStateTriggered);
    stateTimer->start(StateIntervalMs);
    serverHeartBeat = makeOpcServerFinding(
        plugin, QStringLiteral(".OpcServerHeartBeat"), {0},
        QStringLiteral("OPC server heartbeat free running counter updating once per second only if server "
                       "current time changes.."),
        name);
}

TOpcServer::~TOpcServer()
{
    // The timer goes first, so that no tick can reach the publications deleted next. The server is
    // deleted here, before the base class releases opcHost.
    if (stateTimer)
        stateTimer->stop();
    delete stateTimer;
    delete serverHeartBeat;
    delete serverState;
    delete serverSelected;
    delete serverList;
    delete opcServer;
}

QDateTime TOpcServer::currentServerTime() const
{
    return Conversions::FileTime2QDateTime(lastStatus.ftCurrentTime);
}

int TOpcServer::ReadServerStatus(bool publish)
{
    // The default equals the code for a failed server, so a caller cannot tell that state from a
    // status that could not be read.
    int state = 2;
    readStatus(publish, state);
    return state;
}

bool TOpcServer::readStatus(bool publish, int& state)
{
    if (!opcServer || !opcServer->QueryStatus(lastStatus, vendor))
        return false;
    state = int(lastStatus.dwServerState);
    // Without publishing the read still counts as a success, and lastStatus is up to date.
    if (!publish || !serverState)
        return true;
    TarnVArray texts;
    // The order fixes what each index shows: the state number is at index 3, so a running server
    // shows "1" there, and the vendor text is last at index 9.
    texts << isoText(lastStatus.ftStartTime) << isoText(lastStatus.ftCurrentTime)
          << isoText(lastStatus.ftLastUpdateTime) << QString::number(state)
          << QString::number(lastStatus.dwGroupCount) << QString::number(lastStatus.dwBandWidth)
          << QString::number(lastStatus.wMajorVersion) << QString::number(lastStatus.wMinorVersion)
          << QString::number(lastStatus.wBuildNumber) << Conversions::CString2QString(vendor);
    serverState->Update(texts, 0, QVariant(QStringLiteral("publisher")));
    return true;
}

void TOpcServer::ServerStateTriggered()
{
    // A status that cannot be read tells nothing of the server's clock: before the first read
    // the time held is no time of the server's at all, and would beat.
    int state = 2;
    if (!readStatus(true, state))
        return;
    const QDateTime now = currentServerTime();
    // Server times of 10:00:01, 10:00:01 and 10:00:02 on three ticks give two beats. The test is
    // for a difference, so a clock set back beats as well, and the first valid time read beats
    // because the stored one starts out invalid.
    if (now == lastHeartBeatTime)
        return;
    lastHeartBeatTime = now;
    if (serverHeartBeat) {
        ++heartBeatCount;
        serverHeartBeat->Update(QVariant(heartBeatCount), 0, QVariant(QStringLiteral("publisher")));
    }
}

} // namespace tarl
