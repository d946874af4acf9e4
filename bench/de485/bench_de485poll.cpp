// One poll of the DE TCP/IP link over 2 lines x 32 zones with its SET POINT follow-up (every
// zone is given a new setpoint before the poll, so the STATUS list is followed by a SET POINT
// list to all zones), the line simulators pacing their bytes as a 9600 baud RS485 line would
// (11 bits a character), against two baselines measured in the same run and alternated with
// it: the wire-time minimum of the bytes the busier line exchanged (computed), and a raw socket
// client doing the same 64 exchanges on a third paced simulator (measured). Ratios are
// poll / wire minimum and raw / wire minimum.

#include "de485testutil.h"
#include "delinesimulator.h"
#include "subscription.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

using namespace de485test;

namespace {

constexpr int Baud = 9600;
constexpr int BitsPerCharacter = 11;
constexpr int Zones = 32;
constexpr int Rounds = 5;

QStringList ids()
{
    QStringList out;
    for (int z = 1; z <= Zones; ++z)
        out << QStringLiteral("A%1").arg(z, 2, 10, QLatin1Char('0'));
    return out;
}

// Waits in the event loop: the simulators live in this thread and must answer at once
// (QTest::qWaitFor sleeps between its looks, which would stretch every exchange).
template <typename Pred> bool waitUntil(Pred pred, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

double wireMs(qint64 bytes)
{
    return double(bytes) * BitsPerCharacter * 1000.0 / Baud;
}

// The same exchange without the link: write a request, read up to "]", write the next one
// from the read notification, as directly as a client can.
qint64 rawExchange(quint16 port, const QStringList& all, qint64& bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000))
        return -1;
    int next = 0;
    QByteArray answer;
    bytes = 0;
    QEventLoop loop;
    auto send = [&] {
        const QByteArray request = all.at(next++).toLatin1();
        socket.write(request);
        bytes += request.size();
    };
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        answer += socket.readAll();
        int end;
        while ((end = answer.indexOf(']')) >= 0) {
            bytes += end + 1;
            answer.remove(0, end + 1);
            if (next < all.size())
                send();
            else
                loop.quit();
        }
    });
    QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
    QElapsedTimer clock;
    clock.start();
    send();
    if (loop.exec() != 0)
        return -1;
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    desim::DeLineSimulator line1, line2, raw;
    for (desim::DeLineSimulator* sim : {&line1, &line2, &raw}) {
        sim->addActuators(ids());
        sim->setBaudRate(Baud);
        if (!sim->listen())
            return 1;
    }

    tarl::test::PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID id = 0;
    startLink(harness, QStringLiteral("de1"), db, &id);
    harness.unload(id);
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".System.NbrLinks"), {2}, QStringLiteral("int"));
        s.store(QStringLiteral(".NbrBanks"), {2}, QStringLiteral("int"));
        s.store(QStringLiteral(".NbrZones"), {Zones}, QStringLiteral("int"));
        s.store(QStringLiteral(".VerboseLevel"), {0}, QStringLiteral("int"));
    }
    startLink(harness, QStringLiteral("de1"), db, &id);
    harness.unload(id);
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".Link.Settings"),
                {QStringLiteral("127.0.0.1:%1").arg(line1.port()),
                 QStringLiteral("127.0.0.1:%1").arg(line2.port())},
                QStringLiteral("QString"));
        s.store(QStringLiteral(".System.PollCycle"), {60000}, QStringLiteral("int"));
        // Only the poll and its follow-up: no start-up chain, no ADC readings in between.
        s.store(QStringLiteral(".MinimalProtocolOnly"), {true}, QStringLiteral("bool"));
    }
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db, &id);

    // The heart beat counts every poll that all lines answered.
    tarl::Subscription beat(harness.probe(), QStringLiteral("de1.DE485.Link.HeartBeat"), 0, 0);
    int heartbeat = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 firstRequest = -1;
    qint64 completed = -1;
    QObject::connect(&beat, &tarl::SubscriberAbstract::UserAllUpdatesSignal, &app,
                     [&](const QString&, const tarl::TarnVArray& values, int, const QVariant&) {
                         heartbeat = values.value(0).toInt();
                         completed = clock.elapsed();
                     });
    for (desim::DeLineSimulator* sim : {&line1, &line2})
        QObject::connect(sim, &desim::DeLineSimulator::requestReceived, &app, [&] {
            if (firstRequest < 0)
                firstRequest = clock.elapsed();
        });
    beat.Subscribe(QStringLiteral("bench"));
    // The first poll follows one second after both lines came up (they retry every 5 s).
    if (!waitUntil([&] { return heartbeat >= 1; }, 20000)) {
        std::fprintf(stderr, "bench_de485poll: the link did not poll\n");
        return 1;
    }

    // Every zone unlocked, so that each gets its SET POINT.
    tarl::TarnVArray unlocked;
    for (int k = 0; k < 2 * Zones; ++k)
        unlocked.append(false);
    harness.requestUpdate(QStringLiteral("de1.DE485.Actuator.ServiceMode"), unlocked, 0);
    bool ok = false;
    harness.waitForValue(
        QStringLiteral("de1.DE485.Actuator.ServiceMode"),
        [](const tarl::TarnVArray& v, int) { return !v.isEmpty() && !v.at(0).toBool(); }, 3000, &ok);
    QStringList rawRequests;
    for (const QString& a : ids())
        rawRequests << QStringLiteral("[%1:STATUS]").arg(a);
    for (const QString& a : ids())
        rawRequests << QStringLiteral("[%1:SET POINT:500]").arg(a);

    std::printf("poll with SET POINT follow-up of 2 lines x %d zones at %d baud (%d bits a character)\n", Zones,
                Baud, BitsPerCharacter);
    std::printf("%-6s %10s %10s %8s %10s %10s %8s\n", "round", "poll ms", "wire ms", "ratio", "raw ms",
                "wire ms", "ratio");
    double worst = 0.0;
    for (int round = 1; round <= Rounds; ++round) {
        // A new setpoint for every zone, away from where the actuators stand.
        tarl::TarnVArray setpoints;
        for (int k = 0; k < 2 * Zones; ++k)
            setpoints.append(double(200 + 100 * round));
        harness.requestUpdate(QStringLiteral("de1.DE485.Actuator.Setpoints"), setpoints, 0);
        harness.waitForValue(
            QStringLiteral("de1.DE485.Actuator.Setpoints"),
            [round](const tarl::TarnVArray& v, int) { return v.value(0).toDouble() == 200 + 100 * round; }, 3000,
            &ok);
        const qint64 in1 = line1.bytesIn(), out1 = line1.bytesOut();
        const qint64 in2 = line2.bytesIn(), out2 = line2.bytesOut();
        // The STATUS list and the SET POINT list each count once.
        const int before = heartbeat + 1;
        firstRequest = -1;
        tarl::test::runIn(plugin, [plugin] { plugin->instance()->SlotPollCycleTriggered(); });
        if (!waitUntil([&] { return heartbeat > before; }, 10000)) {
            std::fprintf(stderr, "bench_de485poll: poll %d did not complete\n", round);
            return 1;
        }
        const qint64 busier = qMax(line1.bytesIn() - in1 + line1.bytesOut() - out1,
                                   line2.bytesIn() - in2 + line2.bytesOut() - out2);
        const double poll = double(completed - firstRequest);
        const double wire = wireMs(busier);
        qint64 rawBytes = 0;
        const qint64 rawMs = rawExchange(raw.port(), rawRequests, rawBytes);
        const double rawWire = wireMs(rawBytes);
        worst = qMax(worst, poll / wire);
        std::printf("%-6d %10.1f %10.1f %7.1f%% %10lld %10.1f %7.1f%%\n", round, poll, wire,
                    100.0 * poll / wire, static_cast<long long>(rawMs), rawWire, 100.0 * rawMs / rawWire);
    }
    std::printf("worst poll / wire minimum: %.1f%% (limit 110%%)\n", 100.0 * worst);
    return worst <= 1.10 ? 0 : 2;
}
