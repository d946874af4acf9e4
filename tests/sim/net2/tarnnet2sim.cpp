// Runs the Net2 server simulator by hand:
//
//   tarnnet2sim [--port N] [--item ID:PATH:TYPE:COUNT]... [--fault silent|garbage|split|short|huge|cut|empty]
//               [--change-every S]
//
// Prints "PORT <n>" once listening and every message received. Without --item it serves the
// three default items 12001.0, 10001.0 and 12102.0 (type 2, 10 elements). --change-every gives
// every item new values and a new DCB every S seconds, so a connected link fetches them.

#include "net2simulator.h"
#include "simport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

// Fills the item table and sets the fault before listening, so the first client already finds both
// in place. A malformed item ends the program with 2 and a failure to listen with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"),
                               QStringLiteral("TCP port, 1 to 65535 (default: any free port)"), QStringLiteral("n"));
    QCommandLineOption itemOpt(QStringLiteral("item"), QStringLiteral("item ID:PATH:TYPE:COUNT"),
                               QStringLiteral("id:path:type:count"));
    QCommandLineOption faultOpt(QStringLiteral("fault"),
                                QStringLiteral("silent|garbage|split|short|huge|cut"),
                                QStringLiteral("fault"));
    QCommandLineOption changeOpt(QStringLiteral("change-every"),
                                 QStringLiteral("seconds between value changes"), QStringLiteral("s"),
                                 QStringLiteral("0"));
    parser.addOptions({portOpt, itemOpt, faultOpt, changeOpt});
    parser.process(app);
    // Without --port the system picks a free one; the PORT line says which.
    quint16 port = 0;
    if (parser.isSet(portOpt) && !simcommon::readPort("tarnnet2sim", qPrintable(parser.value(portOpt)), &port))
        return simcommon::BadUsageExit;

    Net2Simulator sim;
    QStringList entries = parser.values(itemOpt);
    if (entries.isEmpty())
        entries << QStringLiteral("12001:0:2:10") << QStringLiteral("10001:0:2:10")
              << QStringLiteral("12102:0:2:10");
    QList<QPair<int, int>> keys;
    for (const QString& entry : qAsConst(entries)) {
        const QStringList f = entry.split(QLatin1Char(':'));
        // All four fields are required: "12001:0:2" is refused, even though path and count often
        // look like defaults.
        if (f.size() != 4) {
            QTextStream(stderr) << "bad item " << entry << '\n';
            return 2;
        }
        QVector<QVariant> values;
        // Types 3 and up start as 0, 0.5, 1 and so on, which shows whether fractions survive the
        // trip; the others start as 0, 1, 2.
        for (int i = 0; i < f.at(3).toInt(); ++i)
            values << (f.at(2).toInt() >= 3 ? QVariant(i * 0.5) : QVariant(i));
        sim.setItem(f.at(0).toInt(), f.at(1).toInt(), f.at(2).toInt(), values);
        // An item given twice keeps the values of its last entry but is listed twice, so each
        // change round steps it twice.
        keys << qMakePair(f.at(0).toInt(), f.at(1).toInt());
    }
    const QString fault = parser.value(faultOpt);
    const QMap<QString, Net2Simulator::Fault> faults{
        {QStringLiteral("silent"), Net2Simulator::Silent},
        {QStringLiteral("garbage"), Net2Simulator::Garbage},
        {QStringLiteral("split"), Net2Simulator::SplitFrames},
        {QStringLiteral("short"), Net2Simulator::ShortBodies},
        {QStringLiteral("huge"), Net2Simulator::HugeLength},
        {QStringLiteral("cut"), Net2Simulator::DisconnectMidBody},
        {QStringLiteral("empty"), Net2Simulator::EmptyAnswer}};
    // A word not in the table quietly means no fault. Of the known ones, huge, cut and empty are
    // used up by the first answer they affect, while the others last for the whole run.
    if (!fault.isEmpty())
        sim.setFault(faults.value(fault, Net2Simulator::NoFault));

    if (!sim.listen(port)) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "PORT " << sim.port() << '\n';
    // Without the flush the line would sit in the stream's buffer, and a script waiting to learn
    // the port would hang.
    out.flush();
    // The stream is captured by reference, which holds because it lives in main() until after the
    // event loop has ended.
    QObject::connect(&sim, &Net2Simulator::messageReceived, [&out](const QString& line) {
        out << line << '\n';
        out.flush();
    });
    QTimer changer;
    int round = 0;
    QObject::connect(&changer, &QTimer::timeout, [&] {
        ++round;
        for (const auto& key : qAsConst(keys)) {
            // item() returns a copy, so the new values reach the table only through changeItem(),
            // which also raises the DCB. Adding 1 turns integers into doubles; encodeValues()
            // converts them back, and a type 0 value of 255 wraps to 0 on the wire.
            QVector<QVariant> values = sim.item(key.first, key.second).values;
            for (QVariant& v : values)
                v = v.toDouble() + 1;
            sim.changeItem(key.first, key.second, values);
        }
    });
    // The timer counts in milliseconds, so 5 becomes 5000. Zero, a negative number or text that is
    // no number leaves the values alone.
    if (parser.value(changeOpt).toInt() > 0)
        changer.start(parser.value(changeOpt).toInt() * 1000);
    return app.exec();
}
