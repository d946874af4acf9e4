// Runs the Leica Disto simulator by hand:
//
//   tarndistosim [--device PATH] [--fault silent|close|long|stoplost] [--error CMD:CODE]...
//
// Without --device it makes its own pseudo-terminal and prints "PTY <path>": set the link's
// ".Link.Device" to that path. With --device it serves one end of a pair made by
//   socat -d -d PTY,raw,echo=0,link=/tmp/disto PTY,raw,echo=0,link=/tmp/link
// and prints "READY". Every command received is printed.

#include "distosimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption deviceOpt(QStringLiteral("device"), QStringLiteral("serve this device"),
                                 QStringLiteral("path"));
    QCommandLineOption faultOpt(QStringLiteral("fault"), QStringLiteral("silent|close|long|stoplost"),
                                QStringLiteral("fault"));
    QCommandLineOption errorOpt(QStringLiteral("error"), QStringLiteral("answer CMD with @E<CODE>"),
                                QStringLiteral("cmd:code"));
    parser.addOptions({deviceOpt, faultOpt, errorOpt});
    parser.process(app);

    DistoSimulator sim;
    QTextStream out(stdout);
    const QString fault = parser.value(faultOpt);
    if (fault == QLatin1String("silent"))
        sim.setFault(DistoSimulator::Silent);
    else if (fault == QLatin1String("close"))
        sim.setFault(DistoSimulator::CloseOnCommand);
    else if (fault == QLatin1String("long"))
        sim.setFault(DistoSimulator::LongLine);
    else if (fault == QLatin1String("stoplost"))
        sim.setFault(DistoSimulator::StopLost);
    else if (!fault.isEmpty()) {
        // A misspelt fault would run a sound meter where a faulty one was wanted.
        QTextStream(stderr) << "unknown fault " << fault << '\n';
        return 1;
    }
    if (parser.isSet(deviceOpt)) {
        if (!sim.openDevice(parser.value(deviceOpt))) {
            QTextStream(stderr) << "cannot open " << parser.value(deviceOpt) << '\n';
            return 1;
        }
        out << "READY\n";
    }
    else {
        if (!sim.openPty()) {
            QTextStream(stderr) << "cannot make a pseudo-terminal\n";
            return 1;
        }
        out << "PTY " << sim.devicePath() << '\n';
    }
    out.flush();
    for (const QString& e : parser.values(errorOpt)) {
        const QStringList f = e.split(QLatin1Char(':'));
        if (f.size() == 2)
            sim.setError(f.at(0), f.at(1).toInt());
    }
    QObject::connect(&sim, &DistoSimulator::commandReceived, [&out](const QString& c) {
        out << c << '\n';
        out.flush();
    });
    return app.exec();
}
