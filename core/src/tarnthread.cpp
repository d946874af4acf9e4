#include "tarnthread.h"

#include <QDebug>

namespace tarl {

TarnThread::TarnThread(QObject* parent) : QThread(parent) {}

bool TarnThread::ContinueToRun()
{
    QMutexLocker locker(&runLock);
    return keepRunning;
}

bool TarnThread::cleanExit(int msecs)
{
    {
        QMutexLocker locker(&runLock);
        keepRunning = false;
    }
    WakeMeUp();
    // Asked from the thread's own loop: it ends when the loop next asks ContinueToRun. It can
    // neither wait for itself nor be terminated in the middle of what it holds (the log's lock,
    // while it says so).
    if (QThread::currentThread() == this)
        return false;
    if (wait(static_cast<unsigned long>(qMax(0, msecs))))
        return true;
    // Terminating a thread can leave locks held and memory lost; say so where it will be seen.
    qCritical().noquote() << "tarl::TarnThread::cleanExit:" << metaObject()->className() << objectName()
                          << "did not stop within" << msecs << "ms; terminating it";
    terminate();
    // Termination takes effect at the thread's next cancellation point; do not hang on one
    // that never reaches it.
    if (!wait(static_cast<unsigned long>(qMax(msecs, 1000))))
        qCritical().noquote() << "tarl::TarnThread::cleanExit:" << metaObject()->className() << objectName()
                              << "is still running after terminate";
    return false;
}

void TarnThread::WakeMeUp() {}

} // namespace tarl
