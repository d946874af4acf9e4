#pragma once

// A worker thread that takes small jobs from other threads, at once or after a delay, and
// processes the waiting ones in batches through UserProcess.

#include "tarnthread.h"

#include <QList>
#include <QMap>
#include <QVarLengthArray>
#include <QVariant>
#include <QWaitCondition>

namespace tarl {

using ReplyJob = QVarLengthArray<QVariant, 1>;

class TARNCORE_EXPORT ReplyBlock : public TarnThread {
public:
    explicit ReplyBlock(QThread::Priority priority = QThread::LowPriority, QObject* parent = nullptr);
    // Stops a worker that still runs (with a warning): the owner calls cleanExit first.
    ~ReplyBlock() override;

    // A delay below 1 queues the job at once; a longer delay starts a timer of this object, in
    // the thread the object lives in (asked from another thread, once that thread's event loop
    // takes the request). Either may be called from any thread.
    void ProcessThis(ReplyJob& job, int delay);

    void WakeMeUp() override;
    virtual void UserProcess(ReplyJob& job);

protected:
    void timerEvent(QTimerEvent* event) override;
    void run() override;

private:
    // Under queueLock.
    void queueUnlessStopped(const ReplyJob& job);

    QMutex queueLock;
    QWaitCondition queueCondition;
    QList<ReplyJob> working;
    QList<ReplyJob> incoming;
    QMutex timerLock;
    QMap<int, ReplyJob> delayed;
};

} // namespace tarl
