#pragma once

// A thread whose loop asks whether to go on, so its owner can stop it within a time limit.

#include "tarncore_global.h"

#include <QMutex>
#include <QThread>

namespace tarl {

class TARNCORE_EXPORT TarnThread : public QThread {
    Q_OBJECT
public:
    explicit TarnThread(QObject* parent = nullptr);

    bool ContinueToRun();
    // Clears the run flag, wakes the loop and waits up to msecs for the thread to end.
    // A thread that does not end in time is terminated; the result is then false. Called from
    // the thread itself, it only clears the flag and wakes the loop, and returns false.
    bool cleanExit(int msecs);

    virtual void WakeMeUp();

private:
    QMutex runLock;
    bool keepRunning = true;
};

} // namespace tarl
