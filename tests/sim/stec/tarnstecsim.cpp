// Runs the Stec router simulator by hand:
//
//   tarnstecsim [--port N] [--double NAME=v1,v2,...]... [--heartbeat MS] [--announce A|a|r]
//
// Listens on the port (default 5050) and prints "PORT <n>"; start the Stec client with the
// instance name "127.0.0.1:<n>". Each new client is sent the version and the names given with
// --double; a subscription gets that publication's doubles. Typed commands on standard input:
// "PUBLISH NAME" (send the data again), "LOSE NAME", "ANNOUNCE NAME", "RAW <hex>" (bytes as
// they are), "CUT" (half a frame, then close), "DROP". Everything the client sends is printed.

#include "stecrouter.h"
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

    StecRouter router;
    for (const QString& entry : parser.values(doubleOpt)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        QList<double> values;
        for (const QString& v : entry.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            values << v.toDouble();
        router.addDoubles(entry.left(eq), values);
    }
    const QByteArray style = parser.value(announceOpt).toLatin1();
    router.setAnnounceStyle(style.isEmpty() ? 'A' : style.at(0));
    router.setHeartBeatMs(parser.value(beatOpt).toInt());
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
            const QString line = QString::fromLatin1(pending.left(nl).trimmed());
            pending.remove(0, nl + 1);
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
        }
    });
    return app.exec();
}
