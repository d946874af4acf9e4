// A stand-in for the OPC server process: runs the platform inside itself with the settings
// folder's "SpecialPlugins", registers a worker interface that prints one line per call, and
// passes commands read on standard input through the registered call-backs, from a thread of
// its own as an OPC server's client threads would.
//
//   tarnopchost <settings folder>
//
// Output: "registered", "new <name> <1|0> <columns> <rows> <type>", "started <true|false>",
// "update <name> <values> <source>", "unregistered". Commands: "subscribe <name>",
// "unsubscribe <name>", "write <name> <value>[,<value>...]", "quit", each ended by a line end.
//
// Only the worker (tarnopcworker) registers with the host and reports the platform up. A list
// without it would leave the host waiting for a start that cannot come, so the host says so in
// one line on its error output and ends with exit code 1: at once when the list names no
// tarnopcworker file, after the start's wait when the one named did not load.

#include "conversions/conversions.h"
#include "embedding/embeddingentry.h"
#include "embedding/tarninterface.h"
#include "pluginentry.h"
#include "tarnsettings.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

namespace {

std::mutex outputLock;

void report(const QString& line)
{
    std::lock_guard<std::mutex> lock(outputLock);
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString text(LPCWSTR wide)
{
    return wide ? QString::fromUtf16(wide) : QStringLiteral("(null)");
}

QString valuesText(VARIANT* value)
{
    tarl::TarnVArray values;
    int lower = 0;
    if (!value || tarl::Conversions::Variant2TarnVArray(value, values, lower) == 0)
        return QStringLiteral("-");
    QStringList parts;
    for (const QVariant& v : values)
        parts << v.toString();
    return parts.join(QLatin1Char(','));
}

class RecordingHost : public TarnInterface {
public:
    void RegisterFunctions(SubscribeFunction s, UnsubscribeFunction u, RequestUpdateFunction r,
                           ShutdownFunction d) override
    {
        subscribe = s;
        unsubscribe = u;
        requestUpdate = r;
        shutdown = d;
        registered = true;
        report(QStringLiteral("registered"));
    }
    void UnRegisterFunctions() override
    {
        subscribe = nullptr;
        unsubscribe = nullptr;
        requestUpdate = nullptr;
        shutdown = nullptr;
        report(QStringLiteral("unregistered"));
    }
    bool TarnNewPublication(LPCWSTR name, bool status, VARTYPE, VARIANT*, int columns, int rows, LPCWSTR,
                            const char* typeName) override
    {
        // In one call: a name holding "%1" would take the arguments after it.
        report(QStringLiteral("new %1 %2 %3 %4 %5")
                   .arg(text(name), QString::number(status ? 1 : 0), QString::number(columns),
                        QString::number(rows), QString::fromLatin1(typeName ? typeName : "-")));
        return true;
    }
    void UserUpdateWithName(LPCWSTR name, VARIANT* value, LPCWSTR source) override
    {
        report(QStringLiteral("update %1 %2 %3").arg(text(name), valuesText(value), text(source)));
    }

    std::atomic<SubscribeFunction> subscribe{nullptr};
    std::atomic<UnsubscribeFunction> unsubscribe{nullptr};
    std::atomic<RequestUpdateFunction> requestUpdate{nullptr};
    std::atomic<ShutdownFunction> shutdown{nullptr};
    // Set by the worker's Load; stays set after it unregisters.
    std::atomic<bool> registered{false};
};

// Outlives main: the platform, stopped at exit, still calls it while it unloads.
RecordingHost host;

// Integers when every part is one, else reals, else texts.
void writeValue(const QString& name, const QString& valueText)
{
    const QStringList parts = valueText.split(QLatin1Char(','));
    tarl::TarnVArray values;
    bool allInts = true;
    bool allReals = true;
    for (const QString& p : parts) {
        bool ok = false;
        p.toInt(&ok);
        allInts = allInts && ok;
        p.toDouble(&ok);
        allReals = allReals && ok;
    }
    for (const QString& p : parts) {
        if (allInts)
            values.append(p.toInt());
        else if (allReals)
            values.append(p.toDouble());
        else
            values.append(p);
    }
    VARIANT value;
    VariantInit(&value);
    const VARTYPE vt = allInts ? VT_I4 : allReals ? VT_R8 : VT_BSTR;
    tarl::Conversions::TarnVArray2Variant(values, &value, vt);
    if (TarnInterface::RequestUpdateFunction f = host.requestUpdate.load())
        f(reinterpret_cast<LPCWSTR>(name.utf16()), &value);
    VariantClear(&value);
}

unsigned long commandThread(void*)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        // A last line without its end is a command cut short (the client went in the middle of
        // it): a write of 70 for 7000000 is no write anybody made.
        if (std::cin.eof())
            break;
        const QString command = QString::fromStdString(line).trimmed();
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        QString rest = command.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("quit"))
            break;
        if (verb == QLatin1String("subscribe")) {
            if (TarnInterface::SubscribeFunction f = host.subscribe.load())
                f(reinterpret_cast<LPCWSTR>(rest.utf16()), 0, 0, VT_EMPTY);
        } else if (verb == QLatin1String("unsubscribe")) {
            if (TarnInterface::UnsubscribeFunction f = host.unsubscribe.load())
                f(reinterpret_cast<LPCWSTR>(rest.utf16()));
        } else if (verb == QLatin1String("write")) {
            const int blank = rest.lastIndexOf(QLatin1Char(' '));
            if (blank > 0)
                writeValue(rest.left(blank), rest.mid(blank + 1));
        } else if (verb == QLatin1String("shutdown")) {
            if (TarnInterface::ShutdownFunction f = host.shutdown.load())
                f();
        }
        report(QStringLiteral("done %1").arg(verb));
    }
    return 0;
}

// Whether the folder's "SpecialPlugins" list has an entry whose file is the worker's.
bool listNamesWorker(const char* folder)
{
    // Set directly: the start sets it again, and says so in its log, which a refusal keeps quiet.
    tarl::ConfigureSettingPath.set(QString::fromLocal8Bit(folder));
    tarl::TarnSettings settings(QStringLiteral("PlugPath"));
    const QStringList entries = tarl::ReadPluginList(settings.scfg(), QStringLiteral("SpecialPlugins"));
    for (const QString& entry : entries)
        if (QFileInfo(tarl::ParsePluginEntry(entry).filePath).completeBaseName() == QLatin1String("tarnopcworker"))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const char* const usage = "usage: %s <settings folder>\n"
                              "Loads the folder's \"SpecialPlugins\" list, which names tarnopcworker, and reads commands from its input:\n"
                              "  subscribe <name>, unsubscribe <name>, write <name> <value>[,<value>...], quit\n";
    if (argc >= 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::printf(usage, argv[0]);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }
    if (!listNamesWorker(argv[1])) {
        std::fprintf(stderr,
                     "tarnopchost: no worker was loaded: the \"SpecialPlugins\" list of %s has no tarnopcworker "
                     "entry\n",
                     argv[1]);
        return 1;
    }
    RegisterTarnWorker(&host);
    const bool started = StartTarnThread(argv[1]);
    if (!host.registered) {
        std::fprintf(stderr,
                     "tarnopchost: no worker was loaded: the tarnopcworker entry of the \"SpecialPlugins\" list "
                     "of %s did not load (see the warnings above)\n",
                     argv[1]);
        return 1;
    }
    report(QStringLiteral("started %1").arg(started ? QStringLiteral("true") : QStringLiteral("false")));
    TarnThreadHandle commands = newThread(commandThread, nullptr, 0, nullptr);
    if (commands)
        pthread_join(commands, nullptr);
    report(QStringLiteral("leaving"));
    return 0;
}
