#include "replyblock.h"

#include <QDebug>
#include <QTimerEvent>

namespace tarl {

ReplyBlock::ReplyBlock(QThread::Priority priority, QObject* parent) : TarnThread(parent)
{
    start(priority);
}

namespace {
// How long a worker that its owner forgot to stop may take to end in the destructor.
constexpr int kDestroyStopMs = 5000;
} // namespace

ReplyBlock::~ReplyBlock()
{
    // Destroying a running QThread ends the whole process. A worker waiting for jobs stops at
    // once; the owner should still have stopped it, since a subclass's UserProcess under way
    // now runs on a destroyed object.
    if (isRunning() && QThread::currentThread() != this) {
        qWarning().noquote() << "tarl::ReplyBlock:" << metaObject()->className() << objectName()
                             << "destroyed while its worker runs; stopping it";
        cleanExit(kDestroyStopMs);
    }
}

void ReplyBlock::ProcessThis(ReplyJob& job, int delay)
{
    if (delay < 1) {
        QMutexLocker locker(&queueLock);
        queueUnlessStopped(job);
        return;
    }
    if (QThread::currentThread() != thread()) {
        // Qt starts a timer only in the thread its object lives in and refuses it elsewhere, so
        // a delayed job from the worker's own UserProcess (a retry) or any other thread would
        // be lost; the timer is started from this object's thread instead.
        QMetaObject::invokeMethod(
            this, [this, copy = job, delay]() mutable { ProcessThis(copy, delay); }, Qt::QueuedConnection);
        return;
    }
    QMutexLocker locker(&timerLock);
    // A coarse timer may fire up to 5 % early: a delayed job never runs before its delay.
    const int id = startTimer(delay, Qt::PreciseTimer);
    if (id != 0)
        delayed.insert(id, job);
}

void ReplyBlock::timerEvent(QTimerEvent* event)
{
    QMutexLocker timerLocker(&timerLock);
    auto found = delayed.find(event->timerId());
    if (found != delayed.end()) {
        {
            QMutexLocker queueLocker(&queueLock);
            queueUnlessStopped(*found);
        }
        delayed.erase(found);
    }
    killTimer(event->timerId());
}

void ReplyBlock::queueUnlessStopped(const ReplyJob& job)
{
    // A stopped worker never takes another job: one queued now would only be held, with all it
    // refers to, until the object is destroyed. Asked under queueLock, so that a stop either
    // came before (and the job is let go here) or comes after (and WakeMeUp lets it go).
    if (!ContinueToRun())
        return;
    incoming.append(job);
    queueCondition.wakeAll();
}

void ReplyBlock::WakeMeUp()
{
    QMutexLocker locker(&queueLock);
    incoming.clear();
    queueCondition.wakeAll();
}

void ReplyBlock::UserProcess(ReplyJob&) {}

void ReplyBlock::run()
{
    // Terminating is for a job that does not end. Ended while it waits for jobs, the worker would
    // leave the wait condition's own lock held, and the next ProcessThis would wait for it for
    // good; a termination asked then is put off, and the worker, already woken, returns.
    setTerminationEnabled(false);
    while (ContinueToRun()) {
        {
            QMutexLocker locker(&queueLock);
            // Waiting only while nothing is queued and no stop was asked: a stop that came
            // before the wait has already woken everyone and would never be seen again.
            while (incoming.isEmpty() && ContinueToRun())
                queueCondition.wait(&queueLock);
            if (!ContinueToRun())
                return;
            working.swap(incoming);
        }
        setTerminationEnabled(true);
        for (ReplyJob& job : working)
            UserProcess(job);
        setTerminationEnabled(false);
        working.clear();
    }
}

} // namespace tarl
