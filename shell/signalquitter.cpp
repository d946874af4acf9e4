#include "signalquitter.h"

#include "pluginentry.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSignals, "tarn.shell")

namespace {
int signalPipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number)
{
    // Loaders still working through a list stop at the next entry.
    tarl::RequestLoadingStop();
    const char byte = char(number);
    // Nothing else is async-signal-safe here. The channel does not block: once it is full
    // (signals keep coming while no loop reads it), a repeated signal is dropped.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

void onBrokenPipe(int) {}
} // namespace

void KeepRunningWhenAReaderGoes()
{
    struct sigaction action = {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

SignalQuitter::SignalQuitter(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        qCWarning(lcSignals) << "cannot watch for SIGTERM/SIGINT/SIGHUP: no socket pair";
        return;
    }
    notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SignalQuitter::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

SignalQuitter::~SignalQuitter()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
    delete notifier;
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SignalQuitter::readSignal()
{
    char byte = 0;
    if (::read(signalPipe[1], &byte, 1) == 1)
        qCInfo(lcSignals) << "signal" << int(byte) << "received, shutting down";
    QCoreApplication::quit();
}
