/*
 * Checks that TarnQApplication turns an exception thrown in an event handler into one debug line
 * and goes on handling events. Thrower picks what to throw from the event's type and its kind, and
 * counts the marker event User + 1. One test calls notify directly; the other posts events for the
 * GUI thread's or a worker's loop to deliver. Both announce the expected lines before the throw,
 * since QtTest fails a test whose announced line does not come.
 */
#include "tarnqapplication.h"
#include "tmacros.h"

#include <QtTest>

#include <stdexcept>

namespace {
class Thrower : public QObject {
public:
    int kind = 0;
    // Atomic because the worker thread may raise it while the test thread polls it.
    QAtomicInt handledAfter{0};
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(QEvent::User + 1)) {
            handledAfter.fetchAndAddOrdered(1);
            return true;
        }
        if (e->type() == QEvent::User) {
            if (kind == 0)
                throw tarl::tmacros::Exception("valve stuck");
            throw 42;
        }
        if (e->type() == QEvent::Type(QEvent::User + 2)) {
            throw std::runtime_error("not ours");
        }
        return QObject::event(e);
    }
};
} // namespace

class TestTarnQApplication : public QObject {
    Q_OBJECT
private slots:
    void exceptionsBecomeOneLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("platform exception") << 0 << "A tarl::tmacros::Error occurred valve stuck";
        QTest::newRow("anything else") << 1 << "An unexpected error occurred Not of tcoremacro::Error";
    }
    void exceptionsBecomeOneLine()
    {
        QFETCH(int, kind);
        QFETCH(QString, line);
        Thrower t;
        t.kind = kind;
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        QEvent e(QEvent::User);
        QCOMPARE(qApp->notify(&t, &e), false);
        // The application goes on: ordinary events are still handled.
        QEvent other(QEvent::None);
        qApp->notify(&t, &other);
    }

    // Thrown while the event loop runs, by posted events, in the GUI thread and in a worker
    // thread's loop, several in a row: each becomes its line, and the events posted after them
    // are still handled in both threads.
    void exceptionsInRunningLoops_data()
    {
        QTest::addColumn<bool>("inWorker");
        QTest::newRow("gui thread") << false;
        QTest::newRow("worker thread") << true;
    }
    void exceptionsInRunningLoops()
    {
        QFETCH(bool, inWorker);
        QThread worker;
        Thrower t;
        if (inWorker) {
            t.moveToThread(&worker);
            worker.start();
        }
        for (int round = 0; round < 3; ++round) {
            QTest::ignoreMessage(QtDebugMsg, "A tarl::tmacros::Error occurred valve stuck");
            QTest::ignoreMessage(QtDebugMsg, "An unexpected error occurred Not of tcoremacro::Error");
        }
        // postEvent takes ownership, hence new. Events of equal priority reach one receiver in
        // posting order, so handledAfter at 1 means the six throwing events were delivered before
        // it.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
            QCoreApplication::postEvent(&t, new QEvent(QEvent::Type(QEvent::User + 2)));
        }
        QCoreApplication::postEvent(&t, new QEvent(QEvent::Type(QEvent::User + 1)));
        QTRY_COMPARE_WITH_TIMEOUT(t.handledAfter.loadAcquire(), 1, 30000);
        if (inWorker) {
            worker.quit();
            // t is destroyed in this thread, so the worker's loop must have ended first.
            QVERIFY(worker.wait(30000));
        }
    }
};

int main(int argc, char** argv)
{
    // Made here rather than by QTEST_MAIN, so that qApp and the event loops deliver through this
    // class's notify.
    TarnQApplication app(argc, argv);
    TestTarnQApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tarnqapplication.moc"
