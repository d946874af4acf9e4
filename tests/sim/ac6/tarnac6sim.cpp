// Runs the AC6 converter simulator by hand:
//
//   tarnac6sim [--port N]
//
// Listens on the port (default 4877) and prints "PORT <n>"; set the link's ".Link.Settings" (or
// its instance name) to "127.0.0.1:<n>". Typed commands on standard input:
//   MSG <type> <profile> [2]  a profile message (hex type and profile byte; 2: two-byte length)
//   BAD <type> <profile>      the same with a wrong check byte
//   RAW <hex bytes>           bytes as they are, e.g. "RAW 02 18 04 21 3F 03"
//   STX                       a lone STX, then silence
//   FLOOD <n>                 an STX and n bytes without ETX
//   DROP                      drops the link
// Every ACK and NAK received is printed.

#include "ac6converter.h"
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
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port"), QStringLiteral("port"),
                               QStringLiteral("4877"));
    parser.addOption(portOpt);
    parser.process(app);
    quint16 port = 0;
    if (!simcommon::readPort("tarnac6sim", qPrintable(parser.value(portOpt)), &port))
        return simcommon::BadUsageExit;

    Ac6Converter converter;
    QTextStream out(stdout);
    if (!converter.listen(port)) {
        QTextStream(stderr) << "cannot listen on port " << parser.value(portOpt) << '\n';
        return 1;
    }
    out << "PORT " << converter.port() << '\n';
    out.flush();
    QObject::connect(&converter, &Ac6Converter::received, [&out](const QString& e) {
        out << e << '\n';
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
            const QStringList words =
                QString::fromLatin1(pending.left(nl)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            pending.remove(0, nl + 1);
            if (words.isEmpty())
                continue;
            const QString& cmd = words.first();
            if ((cmd == QLatin1String("MSG") || cmd == QLatin1String("BAD")) && words.size() >= 3) {
                const int lengthBytes = words.size() > 3 ? words.at(3).toInt() : 1;
                converter.send(Ac6Converter::message(
                    Ac6Converter::profile(quint8(words.at(1).toUInt(nullptr, 16)),
                                          quint8(words.at(2).toUInt(nullptr, 16)), lengthBytes),
                    cmd == QLatin1String("BAD")));
            }
            else if (cmd == QLatin1String("RAW")) {
                converter.send(QByteArray::fromHex(words.mid(1).join(QString()).toLatin1()));
            }
            else if (cmd == QLatin1String("STX")) {
                converter.send(QByteArray(1, 0x02));
            }
            else if (cmd == QLatin1String("FLOOD") && words.size() > 1) {
                converter.send(QByteArray(1, 0x02) + QByteArray(words.at(1).toInt(), 'A'));
            }
            else if (cmd == QLatin1String("DROP")) {
                converter.dropLink();
            }
        }
    });
    return app.exec();
}
