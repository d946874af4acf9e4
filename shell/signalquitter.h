#pragma once

// Ends the event loop on SIGTERM, SIGINT and SIGHUP, so that main can unload every plug-in
// and stop its thread before the process exits. The handler only writes to a pipe; the
// quit happens in the event loop.

#include <QObject>

class QSocketNotifier;

// A write into a pipe or socket whose reader has gone (the daemon's log piped into a logger that
// was restarted, a terminal closed) fails with an error instead of ending the process on the
// spot, with every plug-in still loaded and nothing of its unload written. Called once, first
// thing in main; a handler that does nothing rather than ignoring the signal, so programs that
// plug-ins start get the usual behaviour back.
void KeepRunningWhenAReaderGoes();

class SignalQuitter : public QObject {
    Q_OBJECT
public:
    explicit SignalQuitter(QObject* parent = nullptr);
    ~SignalQuitter() override;

private slots:
    void readSignal();

private:
    QSocketNotifier* notifier = nullptr;
};
