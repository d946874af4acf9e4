// Runs the Stec router simulator by hand:
//
//   tarnstecsim [--port N] [--double NAME=v1,v2,...]... [--heartbeat MS] [--announce A|a|r]
//
// Listens on the port (default 5050) and prints "PORT <n>"; start the Stec client with the
// instance name "127.0.0.1:<n>". Each new client is sent the version and the names given with
// --double; a subscription gets that publication's doubles. Typed commands on standard input:
// "PUBLISH NAME" (send the data again), "LOSE NAME", "ANNOUNCE NAME", "RAW <hex>" (bytes as
// they are), "CUT" (half a frame, then close), "DROP". Everything the client sends is printed.
// Commands are read while the program is in front on its terminal (or reads a pipe or file);
// started in the background, or once its input has ended, it serves on until a signal ends it.

#include "simcommands.h"
#include "simport.h"
#include "stecrouter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    // Before anything opens a descriptor that could take the place of a closed standard input.
    const auto input = simcommon::takeCommandInput();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.setApplicationDescription(QStringLiteral(
        "A Stec router; prints PORT <n> and everything the client sends.\n"
        "Lines typed on standard input (read while the program is in front on its terminal):\n"
        "  PUBLISH <name>   sends the publication's data again\n"
        "  LOSE <name>      the publication is lost\n"
        "  ANNOUNCE <name>  announces the publication\n"
        "  RAW <hex>        bytes as they are\n"
        "  CUT              half a frame, then closes the link\n"
        "  DROP             drops the client\n"
        "In the background or after its input has ended it serves on; Ctrl-C or kill ends it."));
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port (default 5050)"), QStringLiteral("port"),
                               QStringLiteral("5050"));
    QCommandLineOption doubleOpt(QStringLiteral("double"), QStringLiteral("a publication of doubles"),
                                 QStringLiteral("name=v1,v2"));
    QCommandLineOption beatOpt(QStringLiteral("heartbeat"), QStringLiteral("heart beat period in ms"),
                               QStringLiteral("ms"), QStringLiteral("0"));
    QCommandLineOption announceOpt(QStringLiteral("announce"), QStringLiteral("A, a or r"), QStringLiteral("c"),
                                   QStringLiteral("A"));
    parser.addOptions({portOpt, doubleOpt, beatOpt, announceOpt});
    parser.process(app);
    quint16 port = 0;
    if (!simcommon::readPort("tarnstecsim", qPrintable(parser.value(portOpt)), &port))
        return simcommon::BadUsageExit;

    // A setting that is not what its option takes ends the program before it listens: read as 0,
    // a word would be a value nobody typed, and an unknown announcement letter a message of no
    // command the client was never meant to get. NaN and infinities are data a router may carry.
    const auto refuse = [](const QCommandLineOption& option, const QString& text, const char* why) {
        std::fprintf(stderr, "tarnstecsim: --%s %s %s\n", qPrintable(option.names().first()), qPrintable(text), why);
        return simcommon::BadUsageExit;
    };
    StecRouter router;
    for (const QString& entry : parser.values(doubleOpt)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return refuse(doubleOpt, entry, "is no NAME=v1,v2,...");
        QList<double> values;
        for (const QString& v : entry.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool number = false;
            values << v.trimmed().toDouble(&number);
            if (!number)
                return refuse(doubleOpt, entry, "holds a value that is no number");
        }
        router.addDoubles(entry.left(eq), values);
    }
    const QString style = parser.value(announceOpt);
    if (style != QLatin1String("A") && style != QLatin1String("a") && style != QLatin1String("r"))
        return refuse(announceOpt, style, "is none of A, a and r");
    router.setAnnounceStyle(style.at(0).toLatin1());
    bool whole = false;
    const int beatMs = parser.value(beatOpt).toInt(&whole);
    if (!whole || beatMs < 0)
        return refuse(beatOpt, parser.value(beatOpt), "is no whole number of ms from 0 on");
    router.setHeartBeatMs(beatMs);
    QTextStream out(stdout);
    if (!router.listen(port)) {
        QTextStream(stderr) << "cannot listen on port " << parser.value(portOpt) << '\n';
        return 1;
    }
    out << "PORT " << router.port() << '\n';
    out.flush();
    QObject::connect(&router, &StecRouter::received, [&out](const QString& e) {
        out << e << '\n';
        out.flush();
    });

    simcommon::watchCommands(&app, input, [&router](const QByteArray& typed) {
        const QString line = QString::fromLatin1(typed.trimmed());
        const QString arg = line.section(QLatin1Char(' '), 1);
        if (line.startsWith(QLatin1String("PUBLISH ")))
            router.publish(arg);
        else if (line.startsWith(QLatin1String("LOSE ")))
            router.loseName(arg);
        else if (line.startsWith(QLatin1String("ANNOUNCE ")))
            router.announceName(arg);
        else if (line.startsWith(QLatin1String("RAW ")))
            router.sendRaw(QByteArray::fromHex(arg.toLatin1()));
        else if (line == QLatin1String("CUT"))
            router.cutMidFrame();
        else if (line == QLatin1String("DROP"))
            router.dropClient();
    });
    return app.exec();
}
