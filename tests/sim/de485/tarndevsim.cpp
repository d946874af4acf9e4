// tarndevsim: device simulators to run by hand on loopback.
//
//   tarndevsim de-line [--port N] [--ids D01,D02,...] [--greeting TEXT] [--close-after N]
//                      [--silent-every N] [--noise TEXT] [--pieces] [--other-id-every N]
//                      [--junk-every N] [--baud N] [--refuse-for S]
//   tarndevsim echo [--port N]
//
// de-line is a DE actuator line behind one port of a serial-device server: it answers the
// requests of the actuators named with --ids and prints every request it receives with the
// time since start. echo is the echo service that the DE link's simulation mode talks to.

#include "delinesimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Device simulators for the Tarn links"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("device"), QStringLiteral("de-line or echo"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (0: any free)"),
                                        QStringLiteral("port"), QStringLiteral("0"));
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
    parser.addOptions({portOption, idsOption, greetingOption, closeOption, silentOption, noiseOption,
                       piecesOption, otherOption, junkOption, baudOption, refuseOption});
    parser.process(app);

    const QString device = parser.positionalArguments().value(0);
    const quint16 port = quint16(parser.value(portOption).toUInt());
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
