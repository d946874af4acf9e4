// Runs the Measurex host simulator by hand:
//
//   tarnmxsim [--port N]
//
// Listens on the port (default 4001) as the serial-device server does and prints "PORT <n>".
// Start the link with the instance name "MX1:127.0.0.1:<n>". Each line typed on standard input
// is sent as a frame's text, for example
//   0001000000000          status request (function 0)
//   0001020000000          supervisory write of 0000
//   0001030400102064001F4  engineering units of zones 1 and 2 (16.00, 5.00)
//   0001060100001          setpoint read of zones 0 and 1
// and the lines "ENQ", "BAD <text>" (wrong check byte), "UPPER <text>" (the check byte of the
// text's upper-case form), "RAW <hex bytes>" and "DROP" send an enquiry, a frame with a wrong
// or an upper-case check byte, raw bytes or drop the link. Every answer is printed.

#include "measurexhost.h"
#include "simport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port to listen on"),
                               QStringLiteral("port"), QStringLiteral("4001"));
    parser.addOption(portOpt);
    parser.process(app);
    quint16 port = 0;
    if (!simcommon::readPort("tarnmxsim", qPrintable(parser.value(portOpt)), &port))
        return simcommon::BadUsageExit;

    MeasurexHost host;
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

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buf, int(n));
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (line.isEmpty())
                continue;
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
        }
    });
    return app.exec();
}
