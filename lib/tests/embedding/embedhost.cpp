// A host process that runs the platform inside itself as an outside OPC server would: no Qt
// application of its own, a worker object registered before the start, StartTarnThread from
// main, and an exit from main while the platform still runs. It reports each step on
// stdout, one line each, for the test that runs it.
//
//   tarnembedhost <settings directory> [late-report | own-application] [direct-thread-start]
//                 [announcements=<n>]
//
// late-report: after the start, report the platform up once more (as a worker whose report
// came after the wait) and try a second start, which must still be refused.
// own-application: the host makes a Qt application object of its own first, beside which
// the platform cannot have its own.
// direct-thread-start: after the start, run the platform's thread function itself on main's
// thread, as a host that makes its threads with newThread may; it must return at once.
// announcements=<n>: before leaving main, wait (30 s at most) until the workers have passed
// on n announcements of new publications; they come from the plug-in threads at their own
// pace, and the exit would stop the platform before they arrive.

#include "embedding/embeddingentry.h"
#include "embedding/tarninterface.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

std::mutex outputLock;

// Plug-in threads call the worker while main reports too.
void report(const QByteArray& line)
{
    std::lock_guard<std::mutex> lock(outputLock);
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray text(LPCWSTR wide)
{
    return wide ? QString::fromUtf16(wide).toUtf8() : QByteArray("(null)");
}

class HostWorker : public TarnInterface {
public:
    void RegisterFunctions(SubscribeFunction subscribe, UnsubscribeFunction unsubscribe,
                           RequestUpdateFunction requestUpdate, ShutdownFunction shutdownFunction) override
    {
        if (subscribe && unsubscribe && requestUpdate && shutdownFunction)
            shutdown.store(shutdownFunction);
        report("host: functions registered");
    }

    void UnRegisterFunctions() override
    {
        shutdown.store(nullptr);
        report("host: functions unregistered");
    }

    bool TarnNewPublication(LPCWSTR name, bool status, VARTYPE, VARIANT*, int, int, LPCWSTR,
                            const char*) override
    {
        report((status ? "host: new publication " : "host: publication gone ") + text(name));
        if (status) {
            std::lock_guard<std::mutex> lock(announcementLock);
            ++announcements;
            announced.notify_all();
        }
        return true;
    }

    // True once count announcements have come, false at the time-out.
    bool waitForAnnouncements(int count)
    {
        std::unique_lock<std::mutex> lock(announcementLock);
        return announced.wait_for(lock, std::chrono::seconds(30), [&] { return announcements >= count; });
    }

    void UserUpdateWithName(LPCWSTR name, VARIANT*, LPCWSTR) override
    {
        report("host: update " + text(name));
    }

    std::atomic<ShutdownFunction> shutdown{nullptr};

private:
    std::mutex announcementLock;
    std::condition_variable announced;
    int announcements = 0;
};

// Outlives main: the platform, stopped at exit, still calls it while it unloads.
HostWorker worker;

QByteArray yesNo(bool value)
{
    return value ? "true" : "false";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <settings directory> [late-report | own-application]\n", argv[0]);
        return 2;
    }
    const bool lateReport = argc > 2 && std::strcmp(argv[2], "late-report") == 0;
    const bool ownApplication = argc > 2 && std::strcmp(argv[2], "own-application") == 0;
    bool directThreadStart = false;
    int awaitedAnnouncements = 0;
    for (int i = 2; i < argc; ++i) {
        directThreadStart = directThreadStart || std::strcmp(argv[i], "direct-thread-start") == 0;
        if (std::strncmp(argv[i], "announcements=", 14) == 0)
            awaitedAnnouncements = std::atoi(argv[i] + 14);
    }
    int applicationArgc = 1;
    std::unique_ptr<QCoreApplication> application;
    if (ownApplication)
        application = std::make_unique<QCoreApplication>(applicationArgc, argv);

    RegisterTarnWorker(&worker);
    const auto begin = std::chrono::steady_clock::now();
    const bool started = StartTarnThread(argv[1]);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin)
            .count();
    report("start: " + yesNo(started));
    report("waited-ms: " + QByteArray::number(qint64(waited)));

    if (TarnInterface::ShutdownFunction shutdown = worker.shutdown.load())
        shutdown();

    report("second start: " + yesNo(StartTarnThread(argv[1])));
    if (directThreadStart)
        report("direct thread start: returned " + QByteArray::number(quint64(threadStart(argv[1]))));
    if (lateReport) {
        TarnStarted();
        report("start after late report: " + yesNo(StartTarnThread(argv[1])));
    }
    if (awaitedAnnouncements > 0 && !worker.waitForAnnouncements(awaitedAnnouncements))
        report("announcements: too few");
    report("host: leaving main");
    return 0;
}
