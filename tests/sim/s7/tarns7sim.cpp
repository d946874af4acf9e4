// A FETCH/WRITE PLC on this host for trying the S7 link by hand:
//
//   tarns7sim --write-port 2001 --fetch-port 2000 [--echo] [--write-error N] [--fetch-error N]
//             [--fault silence|garbage|short|drop|unsolicited] [--hang]
//
// Every telegram is printed as a line: "W <hex>" WRITE, "F <hex>" FETCH, "E <hex>" echoed,
// "X <hex>" a header that is no request. --hang also opens a port on 127.0.0.1 whose
// connection attempts never complete (its number is printed). Ends with Ctrl-C.

#include "s7plcsimulator.h"
#include "simport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// The ports, the error numbers and the fault name are all checked before plc.listen, so a refused
// setting ends the program with no port opened and nothing on standard output.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("S7 FETCH/WRITE PLC simulator"));
    parser.addHelpOption();
    const QCommandLineOption writePort(QStringLiteral("write-port"), QStringLiteral("WRITE port"),
                                       QStringLiteral("port"), QStringLiteral("2001"));
    const QCommandLineOption fetchPort(QStringLiteral("fetch-port"), QStringLiteral("FETCH port"),
                                       QStringLiteral("port"), QStringLiteral("2000"));
    const QCommandLineOption echo(QStringLiteral("echo"), QStringLiteral("echo every byte (loop-back demo)"));
    const QCommandLineOption writeError(QStringLiteral("write-error"),
                                        QStringLiteral("error number of WRITE acks"), QStringLiteral("n"),
                                        QStringLiteral("0"));
    const QCommandLineOption fetchError(QStringLiteral("fetch-error"),
                                        QStringLiteral("error number of FETCH replies"), QStringLiteral("n"),
                                        QStringLiteral("0"));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("silence, garbage, short, drop or unsolicited"),
                                   QStringLiteral("kind"));
    const QCommandLineOption hang(QStringLiteral("hang"),
                                  QStringLiteral("also open a port whose connects hang"));
    parser.addOptions({writePort, fetchPort, echo, writeError, fetchError, fault, hang});
    parser.process(app);
    // readPort fills these two when it accepts the text. The || stops at the first refusal, so two
    // bad ports still give a single message, the one about the WRITE port.
    quint16 writeAt = 0;
    quint16 fetchAt = 0;
    if (!simcommon::readPort("tarns7sim", qPrintable(parser.value(writePort)), &writeAt) ||
        !simcommon::readPort("tarns7sim", qPrintable(parser.value(fetchPort)), &fetchAt))
        return simcommon::BadUsageExit;

    // The error number is one byte of the reply: 300 would be sent as 44, a word as 0 (no error).
    auto readErrorNumber = [&parser](const QCommandLineOption& option, int* number) {
        const QString text = parser.value(option);
        // Three characters at most keep toInt far from overflow: 999 is the largest text that gets
        // through, and the range check below refuses it. Empty text must be refused here, since
        // the loop over no characters would leave ok true.
        bool ok = !text.isEmpty() && text.size() <= 3;
        // Plain digits only: toInt by itself would also take a sign or surrounding spaces, so
        // "+80" and " 7" would pass as numbers. "1.5" fails at its dot.
        for (const QChar c : text)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // -1 stands for refused text, so the one range check below catches both "abc" and 300.
        const int n = ok ? text.toInt() : -1;
        if (n < 0 || n > 255) {
            QTextStream(stderr) << "tarns7sim: bad error number \"" << text << "\": decimal digits, 0 to 255\n";
            return false;
        }
        *number = n;
        return true;
    };
    int writeErrorNumber = 0;
    int fetchErrorNumber = 0;
    if (!readErrorNumber(writeError, &writeErrorNumber) || !readErrorNumber(fetchError, &fetchErrorNumber))
        return simcommon::BadUsageExit;
    // Everything the simulator is to do is set on it before listen, so even the first connection
    // meets the chosen echo, error numbers and fault.
    s7sim::S7PlcSimulator plc;
    plc.echo = parser.isSet(echo);
    plc.writeError = writeErrorNumber;
    plc.fetchError = fetchErrorNumber;
    // Without --fault this is empty, which skips the check below and lets faults.value fall back
    // to NoFault. An empty text given to --fault ends up the same way.
    const QString kind = parser.value(fault);
    const QHash<QString, s7sim::S7PlcSimulator::Fault> faults = {
        {QStringLiteral("silence"), s7sim::S7PlcSimulator::Silence},
        {QStringLiteral("garbage"), s7sim::S7PlcSimulator::Garbage},
        {QStringLiteral("short"), s7sim::S7PlcSimulator::ShortReply},
        {QStringLiteral("drop"), s7sim::S7PlcSimulator::DropConnection},
        {QStringLiteral("unsolicited"), s7sim::S7PlcSimulator::Unsolicited}};
    if (!kind.isEmpty() && !faults.contains(kind)) {
        QTextStream(stderr) << "unknown fault: " << kind << "\n";
        return 2;
    }
    plc.fault = faults.value(kind, s7sim::S7PlcSimulator::NoFault);
    if (!plc.listen(writeAt, fetchAt)) {
        QTextStream(stderr) << "cannot listen on the WRITE or FETCH port\n";
        return 1;
    }
    QTextStream out(stdout);
    s7sim::HangingPort hanging;
    if (parser.isSet(hang)) {
        if (!hanging.open()) {
            QTextStream(stderr) << "cannot open the hanging port\n";
            return 1;
        }
        // Qt::endl flushes as well as ending the line. Standard output is buffered when it goes to
        // a pipe, and a program waiting there for the port number would otherwise not see it.
        out << "hanging port " << hanging.port() << Qt::endl;
    }
    // Printed only after listen has succeeded, so whoever waits for this line can connect at once;
    // the system queues the connection until app.exec runs.
    out << "WRITE port " << plc.writePort() << ", FETCH port " << plc.fetchPort() << Qt::endl;
    QObject::connect(&plc, &s7sim::S7PlcSimulator::telegram,
                     [&out](const QString& line) { out << line << Qt::endl; });
    QObject::connect(&plc, &s7sim::S7PlcSimulator::connectionAccepted,
                     [&out](const QString& line) { out << "connected " << line << Qt::endl; });
    return app.exec();
}
