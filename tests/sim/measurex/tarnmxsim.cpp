// Runs the Measurex host simulator by hand:
//
//   tarnmxsim [--port N] [--echo]
//
// Listens on the port (default 4001) as the serial-device server does and prints "PORT <n>".
// With --echo the line gives back every byte the link sends, as a two-wire line may.
// Start the link with the instance name "MX1:127.0.0.1:<n>". Each line typed on standard input
// is sent as a frame's text, for example
//   0001000000000          status request (function 0)
//   0001020000000          supervisory write of 0000
//   0001030400102064001F4  engineering units of zones 1 and 2 (16.00, 5.00)
//   0001060100001          setpoint read of zones 0 and 1
// and the lines "ENQ", "BAD <text>" (wrong check byte), "UPPER <text>" (the check byte of the
// text's upper-case form), "RAW <hex bytes>" and "DROP" send an enquiry, a frame with a wrong
// or an upper-case check byte, raw bytes or drop the link. Every answer is printed. Commands are
// read while the program is in front on its terminal (or reads a pipe or file); started in the
// background, or once its input has ended, it serves on until a signal ends it.

#include "measurexhost.h"
#include "simcommands.h"
#include "simport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Before anything opens a descriptor that could take the place of a closed standard input.
    const auto input = simcommon::takeCommandInput();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.setApplicationDescription(QStringLiteral(
        "A Measurex host behind a serial-device server; prints PORT <n>, LINK UP/DOWN and every answer.\n"
        "Lines typed on standard input (read while the program is in front on its terminal):\n"
        "  <text>          a frame with this text, e.g. 0001000000000 (status request)\n"
        "  ENQ             an enquiry\n"
        "  BAD <text>      a frame with a wrong check byte\n"
        "  UPPER <text>    a frame with the check byte of the text's upper-case form\n"
        "  RAW <hex>       bytes as they are\n"
        "  DROP            drops the link\n"
        "In the background or after its input has ended it serves on; Ctrl-C or kill ends it."));
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port to listen on (default 4001)"),
                               QStringLiteral("port"), QStringLiteral("4001"));
    parser.addOption(portOpt);
    QCommandLineOption echoOpt(QStringLiteral("echo"), QStringLiteral("give back every byte the link sends"));
    parser.addOption(echoOpt);
    parser.process(app);
    quint16 port = 0;
    if (!simcommon::readPort("tarnmxsim", qPrintable(parser.value(portOpt)), &port))
        return simcommon::BadUsageExit;

    MeasurexHost host;
    host.setEcho(parser.isSet(echoOpt));
    QTextStream out(stdout);
    if (!host.listen(port)) {
        QTextStream(stderr) << "cannot listen on port " << parser.value(portOpt) << '\n';
        return 1;
    }
    out << "PORT " << host.port() << '\n';
    out.flush();
    QObject::connect(&host, &MeasurexHost::received, [&out](const QString& e) {
        out << e << '\n';
        out.flush();
    });
    QObject::connect(&host, &MeasurexHost::linkChanged, [&out](bool up) {
        out << (up ? "LINK UP" : "LINK DOWN") << '\n';
        out.flush();
    });

    simcommon::watchCommands(&app, input, [&host](const QByteArray& typed) {
        const QByteArray line = typed.trimmed();
        if (line == "ENQ")
            host.sendEnq();
        else if (line == "DROP")
            host.dropLink();
        else if (line.startsWith("BAD "))
            host.sendWrongCheck(line.mid(4));
        else if (line.startsWith("UPPER "))
            host.sendCheckedUpperCase(line.mid(6));
        else if (line.startsWith("RAW "))
            host.sendRaw(QByteArray::fromHex(line.mid(4)));
        else
            host.sendFrame(line);
    });
    return app.exec();
}
