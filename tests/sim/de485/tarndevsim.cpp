// tarndevsim: device simulators to run by hand on loopback.
//
//   tarndevsim de-line [--port N] [--ids D01,D02,...] [--greeting TEXT] [--close-after N]
//                      [--silent-every N] [--noise TEXT] [--pieces] [--other-id-every N]
//                      [--junk-every N] [--baud N] [--refuse-for S]
//   tarndevsim echo [--port N]
//   tarndevsim de-serial [--zones N] [--baud N] [--two-fields] [--silent-every N] [--noise TEXT]
//                        [--pieces] [--junk-every N]
//   tarndevsim scanner-board [--port N] [--databoxes N] [--interval MS] [--reverse]
//   tarndevsim wyland [--port N] [--zones N] [--baud 9600] [--rate STEPS] [--script LIST]
//
// de-line is a DE actuator line behind one port of a serial-device server: it answers the
// requests of the actuators named with --ids and prints every request it receives with the
// time since start. echo is the echo service that the DE link's simulation mode talks to.
// de-serial is a line of DE dilution actuators (zones 1 to N) on a pseudo-terminal: it prints
// the slave's path, which goes into the serial link's ".Link.Device". scanner-board is a DE
// scanner interface board that sends one frame every interval to whoever connects. wyland is a
// Wyland actuator master with N zones (slaves of 8) whose motors move STEPS raw steps a second;
// LIST is its fault script, one entry per command received, comma separated: none, F01:*12*13,
// F02, F03, F04:*1*2*3, W01, badsum, unknown, crlf, nolf, noreply.

#include "delinesimulator.h"
#include "deserialsimulator.h"
#include "scannerboardsimulator.h"
#include "simport.h"
#include "wylandmaster.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Device simulators for the Tarn links"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("device"),
                                 QStringLiteral("de-line, de-serial, scanner-board, wyland or echo"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port, 1 to 65535 (default: any free port)"),
                                        QStringLiteral("port"));
    const QCommandLineOption idsOption(QStringLiteral("ids"), QStringLiteral("actuator IDs, comma separated"),
                                       QStringLiteral("ids"),
                                       QStringLiteral("D01,D02,D03,D04,D05,D06,D07,D08,D09,D10"));
    const QCommandLineOption greetingOption(QStringLiteral("greeting"),
                                            QStringLiteral("bytes sent at connect"), QStringLiteral("text"));
    const QCommandLineOption closeOption(QStringLiteral("close-after"),
                                         QStringLiteral("close after N answers"), QStringLiteral("n"),
                                         QStringLiteral("0"));
    const QCommandLineOption silentOption(QStringLiteral("silent-every"),
                                          QStringLiteral("leave every Nth request unanswered"),
                                          QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption noiseOption(QStringLiteral("noise"), QStringLiteral("bytes before every answer"),
                                         QStringLiteral("text"));
    const QCommandLineOption piecesOption(QStringLiteral("pieces"),
                                          QStringLiteral("answers one byte per write"));
    const QCommandLineOption otherOption(QStringLiteral("other-id-every"),
                                         QStringLiteral("answer every Nth request with the ID X99"),
                                         QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption junkOption(QStringLiteral("junk-every"),
                                        QStringLiteral("answer every Nth request with junk without ]"),
                                        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption baudOption(QStringLiteral("baud"),
                                        QStringLiteral("pace answers at this baud rate"),
                                        QStringLiteral("baud"), QStringLiteral("0"));
    const QCommandLineOption refuseOption(QStringLiteral("refuse-for"),
                                          QStringLiteral("refuse connections for the first S seconds"),
                                          QStringLiteral("s"), QStringLiteral("0"));
    const QCommandLineOption zonesOption(QStringLiteral("zones"), QStringLiteral("de-serial: zones 1 to N; wyland: number of zones"),
                                         QStringLiteral("n"), QStringLiteral("12"));
    const QCommandLineOption twoFieldsOption(QStringLiteral("two-fields"),
                                             QStringLiteral("de-serial: STATUS answers carry the target too"));
    const QCommandLineOption databoxesOption(QStringLiteral("databoxes"),
                                             QStringLiteral("scanner-board: databoxes per frame"),
                                             QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("scanner-board: ms between frames"),
                                            QStringLiteral("ms"), QStringLiteral("10000"));
    const QCommandLineOption reverseOption(QStringLiteral("reverse"),
                                           QStringLiteral("scanner-board: frames in the reverse direction"));
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("wyland: motor speed in raw steps a second"),
                                        QStringLiteral("steps"), QStringLiteral("400"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("wyland: fault script"),
                                          QStringLiteral("list"));
    parser.addOptions({rateOption, scriptOption});
    parser.addOptions({portOption, idsOption, greetingOption, closeOption, silentOption, noiseOption,
                       piecesOption, otherOption, junkOption, baudOption, refuseOption, zonesOption,
                       twoFieldsOption, databoxesOption, intervalOption, reverseOption});
    parser.process(app);

    const QString device = parser.positionalArguments().value(0);
    // Without --port the system picks a free one; the port line says which.
    quint16 port = 0;
    if (parser.isSet(portOption) && !simcommon::readPort("tarndevsim", qPrintable(parser.value(portOption)), &port))
        return simcommon::BadUsageExit;
    QTextStream out(stdout);

    if (device == QLatin1String("echo")) {
        desim::EchoServer echo;
        if (!echo.listen(port)) {
            std::fprintf(stderr, "tarndevsim: cannot listen on port %u\n", unsigned(port));
            return 1;
        }
        out << "echo service on port " << echo.port() << Qt::endl;
        return app.exec();
    }
    if (device == QLatin1String("de-serial")) {
        auto* serial = new desim::DeSerialSimulator(&app);
        if (!serial->open()) {
            std::fprintf(stderr, "tarndevsim: no pseudo-terminal\n");
            return 1;
        }
        serial->addActuators(1, parser.value(zonesOption).toInt());
        serial->setBaudRate(parser.value(baudOption).toInt());
        serial->setTwoFieldStatus(parser.isSet(twoFieldsOption));
        const int silentEvery = parser.value(silentOption).toInt();
        const int junkEvery = parser.value(junkOption).toInt();
        const QByteArray noise = parser.value(noiseOption).toLatin1();
        const bool pieces = parser.isSet(piecesOption);
        auto* count = new int(0);
        auto plan = [=] {
            ++*count;
            desim::Action a;
            if (silentEvery > 0 && *count % silentEvery == 0)
                a.kind = desim::Action::Silent;
            else if (junkEvery > 0 && *count % junkEvery == 0)
                a = {desim::Action::JunkNoEnd, 0, "#junk#"};
            else if (!noise.isEmpty())
                a = {desim::Action::Noise, 0, noise};
            else if (pieces)
                a = {desim::Action::Pieces, 2, QByteArray()};
            serial->script({a});
        };
        plan();
        QObject::connect(serial, &desim::DeSerialSimulator::requestReceived, serial, [&out, serial, plan](const QString& text) {
            out << QString::number(serial->requests().last().atMs).rightJustified(8) << " ms  " << text << Qt::endl;
            plan();
        });
        out << "DE serial line on " << serial->slavePath() << " with zones 1 to " << parser.value(zonesOption)
            << Qt::endl;
        const int rc = app.exec();
        delete count;
        return rc;
    }
    if (device == QLatin1String("scanner-board")) {
        desim::ScannerBoardSimulator board;
        if (!board.listen(port)) {
            std::fprintf(stderr, "tarndevsim: cannot listen on port %u\n", unsigned(port));
            return 1;
        }
        const int n = qBound(1, parser.value(databoxesOption).toInt(), 250);
        const int reverse = parser.isSet(reverseOption) ? 1 : 0;
        QTimer timer;
        int scan = 0;
        QObject::connect(&timer, &QTimer::timeout, &board, [&] {
            // A profile around 4000 with a slow wave, so that successive scans differ.
            QVector<int> values;
            for (int k = 0; k < n; ++k)
                values << 4000 + ((k + scan) % 20) * 10;
            board.send(desim::ScannerBoardSimulator::frame(n, reverse, n / 2, values, scan, scan + 1));
            out << "frame " << ++scan << " sent" << Qt::endl;
        });
        timer.start(qMax(100, parser.value(intervalOption).toInt()));
        out << "scanner board on port " << board.port() << " with " << n << " databoxes" << Qt::endl;
        return app.exec();
    }
    if (device == QLatin1String("wyland")) {
        wylandsim::WylandMaster master(parser.value(zonesOption).toInt());
        master.setPaced(parser.value(baudOption).toInt() > 0);
        master.setRate(qMax(1.0, parser.value(rateOption).toDouble()));
        if (!wylandsim::WylandMaster::parseScript(parser.value(scriptOption), master.script)) {
            std::fprintf(stderr, "tarndevsim: bad fault script\n");
            return 2;
        }
        if (!master.start(port)) {
            std::fprintf(stderr, "tarndevsim: cannot listen on port %u\n", unsigned(port));
            return 1;
        }
        QElapsedTimer since;
        since.start();
        QObject::connect(&master, &wylandsim::WylandMaster::commandReceived, &master, [&](const QString& line) {
            out << QString::number(since.elapsed()).rightJustified(8) << " ms  " << line << Qt::endl;
        });
        out << "Wyland master on port " << master.port() << " with " << master.zoneCount() << " zones" << Qt::endl;
        return app.exec();
    }
    if (device != QLatin1String("de-line")) {
        parser.showHelp(2);
    }

    desim::DeLineSimulator line;
    line.addActuators(parser.value(idsOption).split(QLatin1Char(','), Qt::SkipEmptyParts));
    line.setGreeting(parser.value(greetingOption).toLatin1());
    line.setCloseAfter(parser.value(closeOption).toInt());
    line.setBaudRate(parser.value(baudOption).toInt());
    if (!line.listen(port)) {
        std::fprintf(stderr, "tarndevsim: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    const int refuseSeconds = parser.value(refuseOption).toInt();
    if (refuseSeconds > 0) {
        line.setRefusing(true);
        QTimer::singleShot(refuseSeconds * 1000, &line, [&line] { line.setRefusing(false); });
    }
    const int silentEvery = parser.value(silentOption).toInt();
    const int otherEvery = parser.value(otherOption).toInt();
    const int junkEvery = parser.value(junkOption).toInt();
    const QByteArray noise = parser.value(noiseOption).toLatin1();
    const bool pieces = parser.isSet(piecesOption);
    int count = 0;
    // The script is filled one request ahead, so that the switches apply to every request.
    auto plan = [&] {
        ++count;
        desim::Action a;
        if (silentEvery > 0 && count % silentEvery == 0)
            a.kind = desim::Action::Silent;
        else if (otherEvery > 0 && count % otherEvery == 0)
            a = {desim::Action::OtherId, 0, "X99"};
        else if (junkEvery > 0 && count % junkEvery == 0)
            a = {desim::Action::JunkNoEnd, 0, "#junk#"};
        else if (!noise.isEmpty())
            a = {desim::Action::Noise, 0, noise};
        else if (pieces)
            a = {desim::Action::Pieces, 2, QByteArray()};
        line.scriptAction(a);
    };
    plan();
    QObject::connect(&line, &desim::DeLineSimulator::requestReceived, &line, [&](const QString& text) {
        out << QString::number(line.requests().last().atMs).rightJustified(8) << " ms  " << text << Qt::endl;
        plan();
    });
    QObject::connect(&line, &desim::DeLineSimulator::clientConnected, &line,
                     [&] { out << "client connected (" << line.connectionCount() << ")" << Qt::endl; });
    out << "DE line on port " << line.port() << " with " << parser.value(idsOption) << Qt::endl;
    return app.exec();
}
