#include "replyblock.h"

#include <QElapsedTimer>
#include <QTimerEvent>
#include <atomic>
#include <QtTest>

using namespace tarl;

Q_DECLARE_METATYPE(QSharedPointer<int>)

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
    // A job (value, "hold", gate) sleeps until its gate opens; entered tells which one waits.
    std::atomic<bool> gate[2] = {{true}, {true}};
    std::atomic<int> entered{-1};

    Recorder() { clock.start(); }
    // A test that returns early on a failed check still ends the thread.
    ~Recorder() override { cleanExit(2000); }
    void UserProcess(ReplyJob& job) override
    {
        if (job.size() > 2 && job[1].toString() == "hold") {
            entered = job[0].toInt();
            while (!gate[job[2].toInt()])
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

ReplyJob job(const QVariant& v, int holdAtGate = -1)
{
    ReplyJob j;
    j.append(v);
    if (holdAtGate >= 0) {
        j.append(QStringLiteral("hold"));
        j.append(holdAtGate);
    }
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
        QTest::newRow("lowest int") << std::numeric_limits<int>::min();
    }
    void immediateJobs()
    {
        QFETCH(int, delay);
        Recorder r;
        auto j = job(42);
        r.ProcessThis(j, delay);
        QTRY_COMPARE_WITH_TIMEOUT(r.count(), 1, 30000);
        QCOMPARE(r.done[0].value, QVariant(42));
        QCOMPARE(r.done[0].thread, static_cast<QThread*>(&r));
        QVERIFY(r.done[0].thread != QThread::currentThread());
        QVERIFY(r.cleanExit(1000));
        QCOMPARE(r.count(), 1);
    }

    void jobsPostedWhileBusyRunInOrder()
    {
        Recorder r;
        r.gate[0] = false;
        auto first = job(0, 0);
        r.ProcessThis(first, 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.entered.load(), 0, 30000);
        for (int i = 1; i <= 5; ++i) {
            auto j = job(i);
            r.ProcessThis(j, 0);
        }
        r.gate[0] = true;
        QTRY_COMPARE_WITH_TIMEOUT(r.count(), 6, 30000);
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
        QTRY_COMPARE_WITH_TIMEOUT(r.count(), 1, 30000);
        QVERIFY2(r.done[0].at - posted >= 49, qPrintable(QString::number(r.done[0].at - posted)));
        // A timer left running would queue the job again 50 ms on, before a job of twice the
        // delay posted now.
        auto marker = job("marker");
        r.ProcessThis(marker, 100);
        QTRY_VERIFY_WITH_TIMEOUT(r.count() >= 2, 30000);
        QCOMPARE(r.done[1].value, QVariant("marker"));
        QVERIFY(r.cleanExit(1000));
    }

    // Jobs 1 to 3 wait while job 0 is processed and are then taken as one batch; cleanExit
    // during that batch lets it finish, but job 4, queued after the batch was taken, is dropped.
    void cleanExitFinishesTheBatchAndDropsWaitingJobs()
    {
        Recorder r;
        r.gate[0] = false;
        r.gate[1] = false;
        auto first = job(0, 0);
        r.ProcessThis(first, 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.entered.load(), 0, 30000);
        auto one = job(1, 1), two = job(2), three = job(3);
        r.ProcessThis(one, 0);
        r.ProcessThis(two, 0);
        r.ProcessThis(three, 0);
        r.gate[0] = true;
        QTRY_COMPARE_WITH_TIMEOUT(r.entered.load(), 1, 30000);
        auto four = job(4);
        r.ProcessThis(four, 0);
        // cleanExit blocks this thread; job 1 is let go from another one.
        QThread* opener = QThread::create([&] {
            while (r.ContinueToRun()) // until cleanExit has begun
                QThread::msleep(1);
            r.gate[1] = true;
        });
        opener->start();
        QVERIFY(r.cleanExit(2000));
        opener->wait();
        delete opener;
        QVERIFY(r.isFinished());
        QCOMPARE(r.count(), 4);
        QCOMPARE(r.done.last().value.toInt(), 3);
        QVERIFY(!r.ContinueToRun());
    }

    // The worker asks itself to stop from inside a job: the job and its batch still finish, and
    // the thread ends by itself, without being terminated.
    void cleanExitFromTheWorkerItself()
    {
        struct SelfStopper : ReplyBlock {
            std::atomic<bool> stopAsked{false};
            std::atomic<bool> finishedJob{false};
            std::atomic<bool> result{true};
            ~SelfStopper() override { cleanExit(2000); }
            void UserProcess(ReplyJob&) override
            {
                result = cleanExit(100);
                stopAsked = true;
                qDebug("the job goes on after asking to stop");
                finishedJob = true;
            }
        } r;
        auto j = job("stop");
        r.ProcessThis(j, 0);
        QTRY_VERIFY_WITH_TIMEOUT(r.isFinished(), 30000);
        QVERIFY(r.stopAsked);
        QVERIFY(r.finishedJob);
        QVERIFY(!r.result);
        QVERIFY(!r.ContinueToRun());
    }

    // A limit too short for the worker to end, while it waits for jobs: it still ends by
    // itself, and posting to it afterwards returns.
    void cleanExitWithoutTimeWhileWaiting()
    {
        for (int round = 0; round < 20; ++round) {
            Recorder r;
            auto first = job(round);
            r.ProcessThis(first, 0);
            QTRY_COMPARE_WITH_TIMEOUT(r.count(), 1, 30000); // then back to its wait
            r.cleanExit(0);
            std::atomic<bool> posted{false};
            // Posted from a thread of its own: on a wait condition left locked it never returns.
            QThread* poster = QThread::create([&] {
                auto late = job("late");
                r.ProcessThis(late, 0);
                posted = true;
            });
            poster->start();
            QTRY_VERIFY_WITH_TIMEOUT(posted, 30000);
            QVERIFY(poster->wait(30000));
            delete poster;
            QVERIFY(r.isFinished());
            QCOMPARE(r.count(), 1);
        }
    }

    // A job whose delay runs out after the stop is never processed, whether it was asked for
    // in the object's thread or from another one; its timer still ends.
    void delayedJobAfterTheStopIsNotProcessed_data()
    {
        QTest::addColumn<bool>("fromAnotherThread");
        QTest::newRow("object's thread") << false;
        QTest::newRow("another thread") << true;
    }
    void delayedJobAfterTheStopIsNotProcessed()
    {
        QFETCH(bool, fromAnotherThread);
        struct Timed : Recorder {
            std::atomic<int> timersRun{0};
            void timerEvent(QTimerEvent* event) override
            {
                Recorder::timerEvent(event);
                ++timersRun;
            }
        } r;
        auto now = job("now");
        r.ProcessThis(now, 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.count(), 1, 30000);
        auto late = job("late");
        if (fromAnotherThread) {
            QThread* poster = QThread::create([&] { r.ProcessThis(late, 50); });
            poster->start();
            QVERIFY(poster->wait(30000));
            delete poster;
        }
        else {
            r.ProcessThis(late, 50);
        }
        QVERIFY(r.cleanExit(1000));
        QTRY_COMPARE_WITH_TIMEOUT(r.timersRun.load(), 1, 30000);
        QCOMPARE(r.count(), 1);
        QVERIFY(r.isFinished());
    }

    // Jobs handed to a worker that has stopped are never processed; they are let go at once
    // rather than held until the object is destroyed (a long-lived stopped worker would keep
    // every later job, and all it refers to).
    void jobsForAStoppedWorkerAreLetGo_data()
    {
        QTest::addColumn<int>("delay");
        QTest::newRow("at once") << 0;
        QTest::newRow("delayed") << 20;
    }
    void jobsForAStoppedWorkerAreLetGo()
    {
        QFETCH(int, delay);
        struct Timed : Recorder {
            std::atomic<int> timersRun{0};
            void timerEvent(QTimerEvent* event) override
            {
                Recorder::timerEvent(event);
                ++timersRun;
            }
        } r;
        QVERIFY(r.cleanExit(1000));
        QWeakPointer<int> watched;
        {
            auto payload = QSharedPointer<int>::create(7);
            watched = payload;
            ReplyJob late;
            late.append(QVariant::fromValue(payload));
            r.ProcessThis(late, delay);
        }
        if (delay > 0)
            QTRY_COMPARE_WITH_TIMEOUT(r.timersRun.load(), 1, 30000);
        QVERIFY(watched.isNull());
        QCOMPARE(r.count(), 0);
    }

    // Several threads post at once, at once and delayed, and go on posting while the worker is
    // stopped: each thread's jobs are processed in the order it posted them, the stop ends the
    // worker in time, no poster is held up, and once every delay has run out no job is held.
    void postersWhileTheWorkerStops()
    {
        constexpr int posters = 4;
        constexpr int perPoster = 20000;
        constexpr int delayEvery = 500;
        struct Ordered : ReplyBlock {
            std::atomic<int> processed{0};
            std::atomic<int> outOfOrder{0};
            std::atomic<int> timersRun{0};
            int last[posters];
            Ordered()
            {
                for (int& l : last)
                    l = -1;
            }
            ~Ordered() override { cleanExit(2000); }
            void UserProcess(ReplyJob& j) override
            {
                const int poster = j[0].toInt();
                const int index = j[1].toInt();
                if (j.size() == 3) { // not delayed
                    if (index <= last[poster])
                        ++outOfOrder;
                    last[poster] = index;
                }
                ++processed;
            }
            void timerEvent(QTimerEvent* event) override
            {
                ReplyBlock::timerEvent(event);
                ++timersRun;
            }
        } r;
        // Every job carries a token; a job still held somewhere keeps its token alive.
        QSharedPointer<int> tokens = QSharedPointer<int>::create(0);
        std::atomic<int> delayedPosted{0};
        std::atomic<int> postersDone{0};
        QList<QThread*> threads;
        for (int p = 0; p < posters; ++p) {
            threads << QThread::create([&, p] {
                for (int i = 0; i < perPoster; ++i) {
                    ReplyJob j;
                    j.append(p);
                    j.append(i);
                    j.append(QVariant::fromValue(tokens));
                    if (i % delayEvery == 0) {
                        ReplyJob d = j;
                        d.append(QStringLiteral("delayed"));
                        r.ProcessThis(d, 1 + i % 7);
                        ++delayedPosted;
                    }
                    r.ProcessThis(j, 0);
                }
                ++postersDone;
            });
            threads.last()->start();
        }
        QTRY_VERIFY_WITH_TIMEOUT(r.processed.load() >= 1000, 30000);
        QVERIFY(r.cleanExit(30000));
        QVERIFY(r.isFinished());
        QTRY_COMPARE_WITH_TIMEOUT(postersDone.load(), posters, 30000);
        for (QThread* t : threads) {
            QVERIFY(t->wait(30000));
            delete t;
        }
        QCOMPARE(r.outOfOrder.load(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.timersRun.load(), delayedPosted.load(), 30000);
        QWeakPointer<int> watched = tokens;
        tokens.reset();
        QVERIFY(watched.isNull());
    }

    void destroyedWhileItsWorkerWaits()
    {
        auto* r = new ReplyBlock;
        QVERIFY(r->isRunning());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("destroyed while its worker runs; stopping it"));
        delete r; // ended the test program before
    }

    // A delayed job asked for outside the thread the worker object lives in: a retry that
    // UserProcess schedules in the worker, or a job from some other thread. Each runs once,
    // after its delay.
    void delayedJobFromAnotherThread_data()
    {
        QTest::addColumn<bool>("fromTheWorker");
        QTest::newRow("worker") << true;
        QTest::newRow("other thread") << false;
    }
    void delayedJobFromAnotherThread()
    {
        QFETCH(bool, fromTheWorker);
        struct Retrying : Recorder {
            std::atomic<qint64> askedAt{-1};
            void UserProcess(ReplyJob& j) override
            {
                Recorder::UserProcess(j);
                if (j[0].toString() == "first") {
                    auto again = job("again");
                    askedAt = clock.elapsed();
                    ProcessThis(again, 50);
                }
            }
        } r;
        if (fromTheWorker) {
            auto first = job("first");
            r.ProcessThis(first, 0);
        }
        else {
            QThread* poster = QThread::create([&] {
                auto again = job("again");
                r.askedAt = r.clock.elapsed();
                r.ProcessThis(again, 50);
            });
            poster->start();
            QVERIFY(poster->wait(30000));
            delete poster;
        }
        const int expected = fromTheWorker ? 2 : 1;
        QTRY_COMPARE_WITH_TIMEOUT(r.count(), expected, 30000);
        QMutexLocker l(&r.lock);
        const auto& last = r.done.last();
        QCOMPARE(last.value.toString(), QStringLiteral("again"));
        QCOMPARE(last.thread, static_cast<QThread*>(&r));
        QVERIFY2(last.at - r.askedAt >= 49, qPrintable(QString::number(last.at - r.askedAt)));
    }

    // A delayed job asked from another thread reaches the owner's event loop only later; the
    // owner stops the worker meanwhile, and may destroy it too. The job is never processed, and
    // nothing keeps what it carries once its timer has run or the object is gone.
    void delayedRequestInFlightWhileStopped_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("stopped") << false;
        QTest::newRow("stopped and destroyed") << true;
    }
    void delayedRequestInFlightWhileStopped()
    {
        QFETCH(bool, destroy);
        struct Counting : ReplyBlock {
            std::atomic<int>* processed;
            std::atomic<int>* timersRun;
            Counting(std::atomic<int>* p, std::atomic<int>* t) : processed(p), timersRun(t) {}
            ~Counting() override { cleanExit(2000); }
            void UserProcess(ReplyJob&) override { ++*processed; }
            void timerEvent(QTimerEvent* event) override
            {
                ReplyBlock::timerEvent(event);
                ++*timersRun;
            }
        };
        std::atomic<int> processed{0};
        std::atomic<int> timersRun{0};
        auto* r = new Counting(&processed, &timersRun);
        QSharedPointer<int> token = QSharedPointer<int>::create(0);
        QWeakPointer<int> watched = token;
        QThread* poster = QThread::create([&] {
            ReplyJob j;
            j.append(QVariant::fromValue(token));
            r->ProcessThis(j, 20);
        });
        poster->start();
        QVERIFY(poster->wait(30000));
        delete poster;
        token.reset();
        QVERIFY(!watched.isNull()); // held by the request, not yet taken by this thread
        QVERIFY(r->cleanExit(30000));
        if (destroy) {
            delete r;
            r = nullptr;
        }
        else {
            QTRY_COMPARE_WITH_TIMEOUT(timersRun.load(), 1, 30000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 30000);
        QCOMPARE(processed.load(), 0);
        delete r;
    }

    // A job delayed by the longest interval waits for its timer while later jobs go on; the
    // worker is stopped and destroyed with it still waiting: it is never processed, and what it
    // carries is let go with the object.
    void longestDelayStillWaitingAtTheEnd()
    {
        auto* r = new Recorder;
        QSharedPointer<int> token = QSharedPointer<int>::create(0);
        QWeakPointer<int> watched = token;
        ReplyJob far;
        far.append(QStringLiteral("far"));
        far.append(QVariant::fromValue(token));
        r->ProcessThis(far, std::numeric_limits<int>::max());
        far.clear();
        token.reset();
        for (int i = 0; i < 3; ++i) {
            auto j = job(i);
            r->ProcessThis(j, i == 1 ? 1 : 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(r->count(), 3, 30000);
        QVERIFY(!watched.isNull());
        QVERIFY(r->cleanExit(30000));
        {
            QMutexLocker l(&r->lock);
            for (const auto& d : r->done)
                QVERIFY(d.value.toString() != QStringLiteral("far"));
        }
        delete r;
        QVERIFY(watched.isNull());
    }

    // Two owners stop the worker at once while it processes a batch (a window closing while
    // the process shuts down): the batch is finished once, both stops return true in time.
    void twoStopsAtOnceDuringABatch()
    {
        Recorder r;
        r.gate[0] = false;
        auto first = job(0, 0);
        r.ProcessThis(first, 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.entered.load(), 0, 30000);
        std::atomic<bool> otherResult{false};
        QThread* other = QThread::create([&] {
            otherResult = r.cleanExit(30000);
        });
        other->start();
        // The other stop has cleared the flag and waits for the batch.
        QTRY_VERIFY_WITH_TIMEOUT(!r.ContinueToRun(), 30000);
        QVERIFY(r.isRunning());
        r.gate[0] = true;
        QVERIFY(r.cleanExit(30000));
        QVERIFY(other->wait(30000));
        delete other;
        QVERIFY(otherResult.load());
        QVERIFY(r.isFinished());
        QCOMPARE(r.count(), 1);
    }

    void cleanExitTerminatesAStuckWorker()
    {
#if defined(__SANITIZE_ADDRESS__)
        // A cancelled thread unwinds without unpoisoning its stack, and AddressSanitizer's own
        // clean-up of that thread then reports itself and hangs.
        QSKIP("AddressSanitizer cannot follow a terminated thread");
#endif
        auto* r = new Recorder;
        r->gate[0] = false; // never opened: the worker stays in UserProcess
        auto stuck = job(0, 0);
        r->ProcessThis(stuck, 0);
        QTRY_COMPARE_WITH_TIMEOUT(r->entered.load(), 0, 30000);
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
