#pragma once

// Ends the event loop on SIGTERM, SIGINT and SIGHUP, so that main can unload every plug-in
// and stop its thread before the process exits. The handler only writes to a pipe; the
// quit happens in the event loop.

#include <QObject>

class QSocketNotifier;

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
