// A serial-device server stand-in for the Voith LVM link, to run by hand:
//   tarnlvmsim --port 4001 [--echo] [--restart-every S]
//   tarnlvmsim --port 4001 --ring 10 [--rack] [--lrc] [--paced] [--missing 4,7] [faults...]
// Without --echo or --ring it accepts the link and stays silent; with --echo every byte goes
// back; with --ring it acts as a ring of simulated actuators. Faults of the ring (each applies
// from the start; --fault-every S repeats the one-shot faults every S seconds):
//   --silent, --bad-check N, --cut N, --upper-case N, --garbage N, --wrong-width N, --junk,
//   --watchdog A, --estop A, --timeout-report A, --exchange A:SERIAL

#include "lvmring.h"
#include "serialserverpeer.h"
#include "simport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    // Standard output is block-buffered when it goes to a pipe or file; the flush lets a reader
    // see each line as it happens.
    std::fflush(stdout);
}

} // namespace

// Both the ring and the peer are built, but only the one chosen by --ring is started. The work
// then happens in the event loop, through socket signals and the two timers. A port that cannot be
// read ends the program with BadUsageExit, one that cannot be opened with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serial-device server and actuator ring stand-in for the Voith LVM link"));
    parser.addHelpOption();
    // The option is registered with the parser and also returned, since its value is looked up
    // through it later. Options must be added before process() runs, or the parser would refuse
    // them as unknown.
    auto value = [&](const char* name, const char* help, const char* arg) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help), QString::fromLatin1(arg));
        parser.addOption(o);
        return o;
    };
    auto flag = [&](const char* name, const char* help) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help));
        parser.addOption(o);
        return o;
    };
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (default 4001; any: a free one)"),
                                  QStringLiteral("port"), QStringLiteral("4001"));
    parser.addOption(portOption);
    const auto echoOption = flag("echo", "echo every byte back");
    const auto restartOption = value("restart-every", "drop every connection and restart every S seconds", "seconds");
    const auto ringOption = value("ring", "act as a ring of N actuators at addresses 1 to N", "N");
    const auto rackOption = flag("rack", "three-digit addresses (rack systems)");
    const auto lrcOption = flag("lrc", "LRC block check instead of the CRC");
    const auto pacedOption = flag("paced", "answer at the pace of a 9600 baud line");
    const auto missingOption = value("missing", "ring positions (1-based) without an actuator, e.g. 4,7", "list");
    const auto silentOption = flag("silent", "the ring answers nothing");
    const auto badCheckOption = value("bad-check", "the next N replies carry wrong check digits", "N");
    const auto cutOption = value("cut", "the next N replies stop half-way", "N");
    const auto upperOption = value("upper-case", "the next N zone replies come back unanswered (upper case)", "N");
    const auto garbageOption = value("garbage", "the next N replies end their data in garbage", "N");
    const auto widthOption = value("wrong-width", "the next N replies lose a data character", "N");
    const auto junkOption = flag("junk", "junk bytes before every reply");
    const auto watchdogOption = value("watchdog", "actuator at address A reports its watchdog bit", "A");
    const auto estopOption = value("estop", "actuator at address A reports an E-stop", "A");
    const auto timeoutOption = value("timeout-report", "send a time-out report of address A", "A");
    const auto exchangeOption = value("exchange", "give the actuator at address A a new serial number", "A:SERIAL");
    const auto everyOption = value("fault-every", "repeat the one-shot faults every S seconds", "seconds");
    // Ends the program itself on --help or an unknown option, so the code below can rely on a
    // parsed command line.
    parser.process(app);

    quint16 port = 0;
    if (!simcommon::readListenPort("tarnlvmsim", qPrintable(parser.value(portOption)), &port))
        return simcommon::BadUsageExit;
    lvmsim::SerialServerPeer peer(parser.isSet(echoOption) ? lvmsim::SerialServerPeer::Echo
                                                           : lvmsim::SerialServerPeer::Silent);
    // Without --ring the value is empty and toInt() gives 0 actuators; the ring is then never
    // started.
    lvmsim::LvmRing ring(parser.value(ringOption).toInt(), parser.isSet(rackOption), parser.isSet(lrcOption));
    const bool asRing = parser.isSet(ringOption);
    if (asRing) {
        ring.setPaced(parser.isSet(pacedOption));
        for (const QString& p : parser.value(missingOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Positions count from 1 and the list from 0, so 4,7 clears entries 3 and 6. Text that
            // is no number becomes 0, hence index -1, and is skipped like a position past the end.
            const int i = p.toInt() - 1;
            if (i >= 0 && i < ring.actuators().size())
                ring.actuators()[i].present = false;
        }
        if (!ring.start(port)) {
            std::fprintf(stderr, "cannot listen on port %u\n", unsigned(port));
            return 1;
        }
        QObject::connect(&ring, &lvmsim::LvmRing::frameReceived, [](const QString& line) { say("frame " + line); });
        QObject::connect(&ring, &lvmsim::LvmRing::clientConnected, [] { say(QStringLiteral("client connected")); });
    } else {
        if (!peer.start(port)) {
            std::fprintf(stderr, "cannot listen on port %u\n", unsigned(port));
            return 1;
        }
        // Connecting after start() misses no client: the server reports connections from the event
        // loop, which begins at app.exec().
        QObject::connect(&peer, &lvmsim::SerialServerPeer::clientConnected, [] { say(QStringLiteral("client connected")); });
        QObject::connect(&peer, &lvmsim::SerialServerPeer::bytesReceived,
                         [](const QByteArray& b) { say("received " + QString::fromLatin1(b.toHex(' '))); });
    }
    // Shows the port really bound, which differs from the one asked for when the system picks a
    // free one.
    say(QStringLiteral("listening on port %1").arg(asRing ? ring.port() : peer.port()));

    // The counters are added to, not set, so faults not yet used up accumulate: --bad-check 2 adds
    // another 2 at each repeat. The plain switches just get the same value again.
    auto faults = [&] {
        ring.silent = parser.isSet(silentOption);
        ring.badCheckReplies += parser.value(badCheckOption).toInt();
        ring.cutReplies += parser.value(cutOption).toInt();
        ring.upperCaseReplies += parser.value(upperOption).toInt();
        ring.garbageReplies += parser.value(garbageOption).toInt();
        ring.wrongWidthReplies += parser.value(widthOption).toInt();
        ring.junkBetweenFrames = parser.isSet(junkOption);
        if (parser.isSet(watchdogOption))
            ring.setWatchdog(parser.value(watchdogOption).toInt());
        if (parser.isSet(estopOption))
            ring.setEStop(parser.value(estopOption).toInt(), true);
        if (parser.isSet(timeoutOption))
            ring.sendTimeoutReport(parser.value(timeoutOption).toInt());
        // For 3:1234 the part before the colon is address 3 and the rest serial number 1234;
        // without a colon the serial number becomes 0.
        if (parser.isSet(exchangeOption))
            ring.exchangeActuator(parser.value(exchangeOption).section(QLatin1Char(':'), 0, 0).toInt(),
                                  parser.value(exchangeOption).section(QLatin1Char(':'), 1).toInt());
    };
    if (asRing)
        faults();
    QTimer again;
    if (asRing && parser.isSet(everyOption)) {
        // The connection keeps a copy of the lambda, which refers to locals of main(); they live
        // until exec() has returned.
        QObject::connect(&again, &QTimer::timeout, faults);
        // The option is in whole seconds and QTimer takes milliseconds, so 5 becomes 5000. The
        // direct call above was the first round; this one follows an interval later.
        again.start(parser.value(everyOption).toInt() * 1000);
    }
    QTimer restart;
    if (parser.isSet(restartOption)) {
        QObject::connect(&restart, &QTimer::timeout, [&] {
            if (asRing) {
                ring.restart();
            } else {
                // stop() closes the listener and the links but leaves port() as it was, so the
                // peer returns on the same port even when the system chose it.
                peer.stop();
                peer.start(peer.port());
            }
            say(QStringLiteral("restarted"));
        });
        restart.start(parser.value(restartOption).toInt() * 1000);
    }
    return app.exec();
}
