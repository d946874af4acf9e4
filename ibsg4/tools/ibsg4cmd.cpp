// ibsg4cmd: loads the InterBus G4 driver on the board library "ibddiwnt", runs one bus command
// and prints the driver's lines: the requests sent, the confirmations received and the outcome.
// When the library is our simulated board, the words of every request are printed as well.
//
// The command runs in real time: one poll cycle per timer tick, as in the plug-in, so a board
// has the time it needs between the steps.

#include "ibsg4driver.h"
#include "sbxmoduletypes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibrary>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

QStringList traceLines;
// The simulated board's report entry, when the library loaded is ours.
IbDdiSim_Report_t boardReport = nullptr;

// The words of the requests the board took since the last call.
void printSent()
{
    char text[8192];
    if (!boardReport || boardReport("sent", text, sizeof text) <= 0)
        return;
    const QStringList lines = QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        std::printf("  request words: %s\n", qPrintable(line));
}

void printTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (qstrcmp(context.category, "tarn.ibsg4") != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    // Without the date-time head: "ibsg4::Class::method text".
    const QString line = text.section(QLatin1Char(' '), 1);
    traceLines << line;
    std::printf("%s\n", qPrintable(line));
    if (line.startsWith(QLatin1String("ibsg4::IbsG4Driver::sendCommand ")))
        printSent();
    std::fflush(stdout);
}

// The line with which each command ends when it succeeds.
QString successLine(ibsg4::IbsG4Driver::IbsBusCommandTyp command)
{
    using D = ibsg4::IbsG4Driver;
    switch (command) {
    case D::IbsCmdStopBus:
        return QStringLiteral(" success alarm stop bus command..");
    case D::IbsCmdStartBus:
        return QStringLiteral(" success start bus command..");
    case D::IbsCmdResetController:
        return QStringLiteral(" success reset controller (cold start) command..");
    case D::IbsCmdReadPhysConfig:
        return QStringLiteral(" success read physical configuration command..");
    case D::IbsCmdResetModuleError:
        return QStringLiteral(" success reset module error all command..");
    case D::IbsCmdNone:
        break;
    }
    return QString();
}

// Whether the last outcome line of a command step is the command's own success. A step that
// succeeded on the way is not enough: start bus reads the configuration with success and may
// still end there, finding too few modules on the bus.
bool lastStepSucceeded(ibsg4::IbsG4Driver::IbsBusCommandTyp command)
{
    const QString success = successLine(command);
    for (int i = traceLines.size() - 1; i >= 0; --i) {
        if (traceLines[i].endsWith(QLatin1String("not enough Interbus-S modules available on bus..")))
            return false;
        if (traceLines[i].endsWith(QLatin1String(" command..")) &&
            !traceLines[i].contains(QLatin1String(" send ")))
            return !success.isEmpty() && traceLines[i].endsWith(success);
    }
    return false;
}

// A driver that runs its queue of commands one after the other and ends the event loop when the
// last has ended (or one could not start).
class CommandDriver : public ibsg4::IbsG4Driver {
public:
    QList<IbsBusCommandTyp> queue;
    bool ended = false;
    QString libraryFile() const { return libraryFileName(); }
    bool nodesOpen() const { return mailboxNode != 0 && dataNode != 0; }

    bool runNext()
    {
        if (queue.isEmpty()) {
            ended = true;
            QCoreApplication::quit();
            return true;
        }
        current = queue.takeFirst();
        if (runIbsBusCommand(current))
            return true;
        QCoreApplication::exit(1);
        return false;
    }

protected:
    void updateChangesIbsBusCommand(IbsBusCommandTyp& command) override
    {
        if (command == IbsCmdNone && running) {
            // The step that ended a command logged its outcome last; only a success goes on.
            running = !queue.isEmpty() && lastStepSucceeded(current);
            if (running)
                QTimer::singleShot(0, this, [this] { runNext(); });
            else
                QTimer::singleShot(0, this, [this] {
                    queue.clear();
                    runNext();
                });
        }
        else if (command != IbsCmdNone) {
            running = true;
        }
    }

public:
    bool running = false;
    // The command that runs, or ran last.
    IbsBusCommandTyp current = IbsCmdNone;
};

struct CommandName {
    const char* name;
    ibsg4::IbsG4Driver::IbsBusCommandTyp command;
};

const CommandName Commands[] = {
    {"stop", ibsg4::IbsG4Driver::IbsCmdStopBus},
    {"start", ibsg4::IbsG4Driver::IbsCmdStartBus},
    {"reset", ibsg4::IbsG4Driver::IbsCmdResetController},
    {"readconfig", ibsg4::IbsG4Driver::IbsCmdReadPhysConfig},
    {"reseterror", ibsg4::IbsG4Driver::IbsCmdResetModuleError},
};

// The longest a command may take: the reset waits up to 10 s for the controller and settles 5 s.
constexpr int CommandLimitMs = 30000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ibsg4cmd"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs one InterBus G4 bus command through the board library \"ibddiwnt\" and prints the mailbox "
        "requests and confirmations.\n\nCommands: stop (alarm stop), start (read the physical configuration, "
        "then start the bus against it), reset (controller cold start), readconfig (read physical "
        "configuration), reseterror "
        "(reset module errors).\nModule types known: those of the Voith SBX default module table.\n"
        "Exit status 0 when the command succeeded."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("device"), QStringLiteral("DDI device name (default IBB1N1)."),
                      QStringLiteral("name"), QStringLiteral("IBB1N1")});
    parser.addOption({QStringLiteral("poll-cycle"), QStringLiteral("Poll cycle in ms (default 20)."),
                      QStringLiteral("ms"), QStringLiteral("20")});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("stop, start, reset, readconfig or reseterror"));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const CommandName* chosen = nullptr;
    for (const CommandName& c : Commands)
        if (args.size() == 1 && args[0] == QLatin1String(c.name))
            chosen = &c;
    if (!chosen) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    bool ok = false;
    const int cycle = parser.value(QStringLiteral("poll-cycle")).toInt(&ok);
    if (!ok || cycle < 1 || cycle > 1000) {
        std::fprintf(stderr, "ibsg4cmd: the poll cycle must be 1 to 1000 ms\n");
        return 2;
    }

    qInstallMessageHandler(printTrace);
    CommandDriver driver;
    driver.updateIbsModuleList(ibddisim::sbxModuleTypes());
    // Start bus checks the bus against a reference: the bus as found, read just before.
    if (chosen->command == ibsg4::IbsG4Driver::IbsCmdStartBus)
        driver.queue << ibsg4::IbsG4Driver::IbsCmdReadPhysConfig;
    driver.queue << chosen->command;
    if (!driver.libraryFile().isEmpty())
        boardReport =
            reinterpret_cast<IbDdiSim_Report_t>(QLibrary(driver.libraryFile()).resolve("IbDdiSim_Report"));

    driver.startIbsG4Driver(cycle, 0, parser.value(QStringLiteral("device")));
    driver.setReconnectTimer(0); // no start bus of the driver's own beside the command asked for
    if (!driver.nodesOpen()) {
        std::fprintf(stderr, "ibsg4cmd: the board's nodes did not open (see the lines above)\n");
        driver.stopIbsG4Driver();
        return 1;
    }
    printSent();

    QTimer::singleShot(CommandLimitMs, &app, [] {
        std::fprintf(stderr, "ibsg4cmd: the command did not end in time\n");
        QCoreApplication::exit(1);
    });

    if (!driver.runNext()) {
        driver.stopIbsG4Driver();
        return 1;
    }
    app.exec();
    const bool success = driver.ended && lastStepSucceeded(driver.current);
    std::printf("%s %s\n", chosen->name, success ? "succeeded" : "failed");
    driver.stopIbsG4Driver();
    return success ? 0 : 1;
}
