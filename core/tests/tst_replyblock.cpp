#include "replyblock.h"

#include <QElapsedTimer>
#include <atomic>
#include <QtTest>

using namespace tarl;

namespace {
// Records every job with the thread and the time it was processed in.
class Recorder : public ReplyBlock {
public:
    struct Done {
        QVariant value;
        QThread* thread;
        qint64 at;
    };
    QMutex lock;
    QList<Done> done;
    QElapsedTimer clock;
    std::atomic<bool> release{true}; // a "hold" job sleeps until this is set

    Recorder() { clock.start(); }
    void UserProcess(ReplyJob& job) override
    {
        if (job.size() > 1 && job[1].toString() == "hold") {
            while (!release)
                QThread::msleep(5); // a cancellation point, so terminate can end it
        }
        QMutexLocker l(&lock);
        done.append({job[0], QThread::currentThread(), clock.elapsed()});
    }
    int count()
    {
        QMutexLocker l(&lock);
        return done.size();
    }
};

ReplyJob job(const QVariant& v, const QVariant& extra = {})
{
    ReplyJob j;
    j.append(v);
    if (extra.isValid())
        j.append(extra);
    return j;
}
} // namespace

class TestReplyBlock : public QObject {
    Q_OBJECT
private slots:
    void continueToRunAndCleanExit()
    {
        TarnThread plain;
        QVERIFY(plain.ContinueToRun());
        QVERIFY(plain.cleanExit(100)); // never started: nothing to wait for
        QVERIFY(!plain.ContinueToRun());
    }

    void immediateJobs_data()
    {
        QTest::addColumn<int>("delay");
        QTest::newRow("0") << 0;
        QTest::newRow("negative") << -5;
    }
    void immediateJobs()
    {
        QFETCH(int, delay);
        Recorder r;
        auto j = job(42);
        r.ProcessThis(j, delay);
        QTRY_COMPARE_WITH_TIMEOUT(r.count(), 1, 2000);
        QCOMPARE(r.done[0].value, QVariant(42));
        QCOMPARE(r.done[0].thread, static_cast<QThread*>(&r));
        QVERIFY(r.done[0].thread != QThread::currentThread());
        QVERIFY(r.cleanExit(1000));
        QCOMPARE(r.count(), 1);
    }

    void jobsPostedWhileBusyRunInOrder()
    {
        Recorder r;
        r.release = false; // hold the worker in its first job
        auto first = job(0, "hold");
        r.ProcessThis(first, 0);
        QTest::qWait(50); // let the worker take the first job
        for (int i = 1; i <= 5; ++i) {
            auto j = job(i);
            r.ProcessThis(j, 0);
        }
        r.release = true;
        QTRY_COMPARE_WITH_TIMEOUT(r.count(), 6, 2000);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(r.done[i].value.toInt(), i);
        QVERIFY(r.cleanExit(1000));
    }

    void delayedJobRunsOnceAfterItsDelay()
    {
        Recorder r;
        const qint64 posted = r.clock.elapsed();
        auto j = job("late");
        r.ProcessThis(j, 50);
        QTRY_COMPARE_WITH_TIMEOUT(r.count(), 1, 2000);
        QVERIFY2(r.done[0].at - posted >= 49, qPrintable(QString::number(r.done[0].at - posted)));
        QTest::qWait(150); // a timer left running would queue the job again
        QCOMPARE(r.count(), 1);
        QVERIFY(r.cleanExit(1000));
    }

    void cleanExitDropsWaitingJobs()
    {
        Recorder r;
        r.release = false;
        auto first = job(0, "hold");
        r.ProcessThis(first, 0);
        QTest::qWait(50);
        auto waiting = job(1);
        r.ProcessThis(waiting, 0);
        // cleanExit drops job 1 and waits; release the held job from another thread meanwhile.
        QThread* releaser = QThread::create([&] {
            QThread::msleep(100);
            r.release = true;
        });
        releaser->start();
        QVERIFY(r.cleanExit(2000));
        releaser->wait();
        delete releaser;
        QVERIFY(r.isFinished());
        QCOMPARE(r.count(), 1);
        QVERIFY(!r.ContinueToRun());
    }

    void cleanExitTerminatesAStuckWorker()
    {
        auto* r = new Recorder;
        r->release = false; // never released: the worker stays in UserProcess
        auto stuck = job(0, "hold");
        r->ProcessThis(stuck, 0);
        QTest::qWait(50);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("did not stop within 100 ms; terminating"));
        QElapsedTimer t;
        t.start();
        QVERIFY(!r->cleanExit(100));
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(r->isFinished());
        // A terminated thread may have left the recorder's locks in any state: leak it.
    }
};

QTEST_GUILESS_MAIN(TestReplyBlock)
#include "tst_replyblock.moc"
