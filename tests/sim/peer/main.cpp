// tarnpeerclient: a peer of the link to run by hand. Connects to a daemon, prints every message it
// receives, attaches names and requests changes; switches make it misbehave on purpose.
//
//   tarnpeerclient [-k key] [-a name]... [-H handle]... [-s name=value]... [--split] [--garbage] [--bad-length]
//                  [--once] host [port]

#include "peersimclient.h"

#include "messagecodex.h"
#include "simport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

using namespace peersim;

namespace {

// No option of ours is a digit, so "-1" is a (bad) port, not an unknown option: it is handed on
// after "--", in its place among the arguments that follow the options.
QStringList withNegativeNumbersLast(const QStringList& arguments)
{
    // Anchored at both ends, so "-1" matches but "-k" and "-1x" stay where they are. The program
    // name at index 0 is never tested.
    static const QRegularExpression negative(QStringLiteral("^-[0-9]+$"));
    QStringList kept;
    QStringList numbers;
    for (int i = 0; i < arguments.size(); ++i) {
        // A "--" from the user is dropped here along with the end of the scan; what follows it is
        // kept as it stands, and a single "--" is put back below.
        if (i > 0 && arguments.at(i) == QLatin1String("--")) {
            numbers << arguments.mid(i + 1);
            break;
        }
        (i > 0 && negative.match(arguments.at(i)).hasMatch() ? numbers : kept) << arguments.at(i);
    }
    // "-k abc host -1" becomes "-k abc host -- -1", so the parser sees host and -1 as the two
    // positional arguments.
    if (!numbers.isEmpty())
        kept << QStringLiteral("--") << numbers;
    return kept;
}

} // namespace

// Connects the handlers first, then the link, then sends whatever the switches ask for, so no
// early line goes unprinted. From there on the handler for line does the work: an offered name
// leads to an attach, and the first publish of that name to the change request.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Peer link test client: prints every message a daemon sends."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("host"), QStringLiteral("daemon host"));
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("daemon port (4801)"));
    const QCommandLineOption keyOption({"k", "key"}, QStringLiteral("wrap every message with this key text"),
                                       QStringLiteral("key"));
    const QCommandLineOption attachOption({"a", "attach"}, QStringLiteral("attach this name when it is offered"),
                                          QStringLiteral("name"));
    const QCommandLineOption handleOption({"H", "handle"}, QStringLiteral("attach this handle right after connecting"),
                                          QStringLiteral("handle"));
    const QCommandLineOption setOption({"s", "set"}, QStringLiteral("request name=value once it is attached"),
                                       QStringLiteral("name=value"));
    const QCommandLineOption splitOption(QStringLiteral("split"), QStringLiteral("send every frame byte by byte"));
    const QCommandLineOption garbageOption(QStringLiteral("garbage"),
                                           QStringLiteral("send a frame of random bytes after connecting"));
    const QCommandLineOption badLengthOption(QStringLiteral("bad-length"),
                                             QStringLiteral("send a frame that claims 2 GB"));
    const QCommandLineOption onceOption(QStringLiteral("once"),
                                        QStringLiteral("quit after the first answer to a change request"));
    parser.addOptions({keyOption, attachOption, handleOption, setOption, splitOption, garbageOption, badLengthOption, onceOption});
    parser.process(withNegativeNumbersLast(app.arguments()));
    const QStringList args = parser.positionalArguments();
    // showHelp() ends the program, so the lines below can rely on a host being there.
    if (args.isEmpty())
        parser.showHelp(1);
    const QString host = args.at(0);
    quint16 port = 4801;
    if (args.size() > 1 && !simcommon::readPort("tarnpeerclient", qPrintable(args.at(1)), &port))
        return simcommon::BadUsageExit;

    QTextStream out(stdout);
    PeerSimClient client(parser.isSet(keyOption), parser.value(keyOption));
    const QStringList wanted = parser.values(attachOption);
    // Holds the changes still to be requested. A name given twice keeps its last value.
    QMap<QString, QString> changes;
    for (const QString& s : parser.values(setOption)) {
        const int eq = s.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so "a=b=c" sets a to "b=c". An entry with no sign or no
        // name before it is skipped.
        if (eq > 0)
            changes.insert(s.left(eq), s.mid(eq + 1));
    }

    QObject::connect(&client, &PeerSimClient::line, &app, [&](const QString& text) {
        out << text << '\n';
        out.flush();
        // A name may hold blanks (the daemon's list of its connections does): it is known by the
        // fields around it, never by splitting the line at blanks.
        static const QRegularExpression newName(QStringLiteral("^NewName (.*) -?\\d+ -?\\d+x-?\\d+ \\S* [01]$"));
        static const QRegularExpression publish(QStringLiteral("^Publish (-?\\d+) "));
        // With "NewName my list 7 3x1 r 0" the name is "my list": the fixed fields at the end take
        // their share and the rest is the name. Names from -s are attached as well, since their
        // change waits for a publish.
        if (const QRegularExpressionMatch m = newName.match(text); m.hasMatch()) {
            const QString name = m.captured(1);
            if (wanted.contains(name) || changes.contains(name))
                client.attach(name);
        } else if (const QRegularExpressionMatch m = publish.match(text); m.hasMatch()) {
            // A publish line carries only the handle, so the client's own table has to supply the
            // name.
            const QString name = client.nameOf(m.captured(1).toInt());
            if (changes.contains(name)) {
                tarl::TarnVArray values;
                // Taken out before the request is sent, so later publishes of the same name do not
                // request it again.
                const QString text = changes.take(name);
                bool number = false;
                // Text that parses completely as a number goes out as a double, so "12.5" is a
                // number while "on" stays text.
                const double d = text.toDouble(&number);
                values.append(number ? QVariant(d) : QVariant(text));
                client.request(client.handleOf(name), 0, values, QStringLiteral("tarnpeerclient"));
                out << "requested " << name << " = " << values.at(0).toString() << '\n';
                out.flush();
                // The loop runs on for half a second after the last pending change is sent, so
                // answers arriving in that time are still printed.
                if (parser.isSet(onceOption) && changes.isEmpty())
                    QTimer::singleShot(500, &app, &QCoreApplication::quit);
            }
        }
    });
    QObject::connect(&client.tcp(), &QAbstractSocket::disconnected, &app, [&] {
        out << "disconnected\n";
        out.flush();
        // Gives a lost connection an exit code of its own, apart from the 0 of a normal quit.
        app.exit(2);
    });

    if (!client.connectTo(host, port)) {
        out << "cannot connect to " << host << ':' << port << '\n';
        return 1;
    }
    out << "connected to " << host << ':' << port << '\n';
    out.flush();
    for (const QString& h : parser.values(handleOption))
        client.attach(h.toInt());
    // The three switches can be combined; they act in this order, after the handles and before the
    // event loop starts.
    if (parser.isSet(garbageOption)) {
        QByteArray junk;
        // The bytes follow a fixed pattern, 11, 48, 85 and so on, so each run sends the same ones
        // and a failure can be repeated.
        for (int i = 0; i < 64; ++i)
            junk.append(char((i * 37 + 11) & 0xff));
        client.send(junk.prepend(QByteArray::fromHex("3c000000")));
    }
    // In little-endian order this is 2147483647, the largest positive 32-bit length, and no body
    // follows it here.
    if (parser.isSet(badLengthOption))
        client.sendRaw(QByteArray::fromHex("ffffff7f"));
    // Passes a complete frame on one byte per call, so the daemon may have to assemble it from
    // several reads.
    if (parser.isSet(splitOption)) {
        const QByteArray f = frame(tarl::MessageCodex::ConstructProceedureError(QStringLiteral("split by hand")));
        for (char c : f)
            client.sendRaw(QByteArray(1, c));
    }
    return app.exec();
}
