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
// Every ACK and NAK received is printed. Commands are read while the program is in front on its
// terminal (or reads a pipe or file); started in the background, or once its input has ended, it
// serves on until a signal ends it.

#include "ac6converter.h"
#include "simcommands.h"
#include "simport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Far past the largest buffer a receiver keeps for a message.
constexpr int MaxFlood = 16 * 1024 * 1024;

} // namespace

int main(int argc, char** argv)
{
    // Before anything opens a descriptor that could take the place of a closed standard input.
    const auto input = simcommon::takeCommandInput();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.setApplicationDescription(QStringLiteral(
        "An AC6 converter; prints PORT <n> and every ACK and NAK received.\n"
        "Lines typed on standard input (read while the program is in front on its terminal):\n"
        "  MSG <type> <profile> [2]  a profile message (hex type and profile byte; 2: two-byte length)\n"
        "  BAD <type> <profile>      the same with a wrong check byte\n"
        "  RAW <hex bytes>           bytes as they are, e.g. RAW 02 18 04 21 3F 03\n"
        "  STX                       a lone STX, then silence\n"
        "  FLOOD <n>                 an STX and n bytes without ETX\n"
        "  DROP                      drops the link\n"
        "In the background or after its input has ended it serves on; Ctrl-C or kill ends it."));
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port (default 4877)"), QStringLiteral("port"),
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

    // A typed word that is not what its command takes sends nothing and says so: read as 0 it
    // would send a message nobody typed, and a flood of billions of bytes would end the program.
    const auto refuse = [](const QString& line, const char* why) {
        std::fprintf(stderr, "tarnac6sim: %s: %s, nothing sent\n", qPrintable(line), why);
    };
    simcommon::watchCommands(&app, input, [&converter, refuse](const QByteArray& typed) {
        const QString line = QString::fromLatin1(typed).trimmed();
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        const QString& cmd = words.first();
        if ((cmd == QLatin1String("MSG") || cmd == QLatin1String("BAD")) && words.size() >= 3) {
            bool typeOk = false;
            bool profileOk = false;
            const uint type = words.at(1).toUInt(&typeOk, 16);
            const uint profile = words.at(2).toUInt(&profileOk, 16);
            const QString length = words.size() > 3 ? words.at(3) : QStringLiteral("1");
            if (!typeOk || !profileOk || type > 0xFF || profile > 0xFF)
                return refuse(line, "type and profile are hex bytes");
            if (length != QLatin1String("1") && length != QLatin1String("2"))
                return refuse(line, "the length field is 1 or 2 bytes");
            converter.send(Ac6Converter::message(Ac6Converter::profile(quint8(type), quint8(profile), length.toInt()),
                                                 cmd == QLatin1String("BAD")));
        }
        else if (cmd == QLatin1String("RAW")) {
            converter.send(QByteArray::fromHex(words.mid(1).join(QString()).toLatin1()));
        }
        else if (cmd == QLatin1String("STX")) {
            converter.send(QByteArray(1, 0x02));
        }
        else if (cmd == QLatin1String("FLOOD") && words.size() > 1) {
            bool ok = false;
            const int n = words.at(1).toInt(&ok);
            if (!ok || n < 0 || n > MaxFlood)
                return refuse(line, "the count is a whole number from 0 to 16777216");
            converter.send(QByteArray(1, 0x02) + QByteArray(n, 'A'));
        }
        else if (cmd == QLatin1String("DROP")) {
            converter.dropLink();
        }
    });
    return app.exec();
}
