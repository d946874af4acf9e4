// The parts of the embedding entry that need no platform: the worker registration, a
// report that comes before any start, and native threads. Starting the platform is the
// host program's test (a process runs the platform once).

#include "embedding/embeddingentry.h"
#include "embedding/tarninterface.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class NullWorker : public TarnInterface {
public:
    void RegisterFunctions(SubscribeFunction, UnsubscribeFunction, RequestUpdateFunction,
                           ShutdownFunction) override
    {
    }
    void UnRegisterFunctions() override {}
    bool TarnNewPublication(LPCWSTR, bool, VARTYPE, VARIANT*, int, int, LPCWSTR, const char*) override
    {
        return false;
    }
    void UserUpdateWithName(LPCWSTR, VARIANT*, LPCWSTR) override {}
};

struct ThreadRecord {
    int argument = 0;
    unsigned long threadId = 0;
    int nice = 0;
};

unsigned long recordThread(void* raw)
{
    auto* record = static_cast<ThreadRecord*>(raw);
    record->threadId = static_cast<unsigned long>(syscall(SYS_gettid));
    errno = 0;
    record->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(record->threadId));
    return static_cast<unsigned long>(record->argument) * 2;
}

} // namespace

class TestEmbeddingEntry : public QObject {
    Q_OBJECT
private slots:
    void workerRegistration()
    {
        NullWorker first;
        NullWorker second;
        QCOMPARE(RequestTarnWorker(), nullptr);
        RegisterTarnWorker(&first);
        QCOMPARE(RequestTarnWorker(), &first);
        RegisterTarnWorker(&second);
        QCOMPARE(RequestTarnWorker(), &second);
        QCOMPARE(TarnWorkerInterface, &second);
        UnRegisterTarnWorker();
        QCOMPARE(RequestTarnWorker(), nullptr);
    }

    void newThread_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("niceOffset");
        // Only lowering: raising the priority needs a right the test may not have.
        QTest::newRow("unchanged") << 0 << 0;
        QTest::newRow("below normal") << -1 << 5;
        QTest::newRow("lowest") << -2 << 10;
        QTest::newRow("below lowest counts as lowest") << -7 << 10;
        QTest::newRow("idle") << -15 << 39;
    }

    void newThread()
    {
        QFETCH(int, priority);
        QFETCH(int, niceOffset);
        errno = 0;
        const int inherited = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        QCOMPARE(errno, 0);

        ThreadRecord record;
        record.argument = 21;
        unsigned long threadId = 0;
        const TarnThreadHandle handle = ::newThread(recordThread, &record, priority, &threadId);
        QVERIFY(handle != TarnThreadHandle{});
        void* result = nullptr;
        QCOMPARE(pthread_join(handle, &result), 0);
        QCOMPARE(reinterpret_cast<quintptr>(result), quintptr(42));
        QVERIFY(threadId != 0);
        QCOMPARE(record.threadId, threadId);
        QCOMPARE(record.nice, qMin(inherited + niceOffset, 19));
    }

    void newThreadWithoutFunction()
    {
        unsigned long threadId = 1;
        QTest::ignoreMessage(QtWarningMsg, "newThread: no start function; no thread made");
        QCOMPARE(::newThread(nullptr, nullptr, 0, &threadId), TarnThreadHandle{});
        QCOMPARE(threadId, 0ul);
        // The entry still makes threads after the refusal.
        ThreadRecord record;
        record.argument = 21;
        const TarnThreadHandle handle = ::newThread(recordThread, &record, 0, &threadId);
        QVERIFY(handle != TarnThreadHandle{});
        void* result = nullptr;
        QCOMPARE(pthread_join(handle, &result), 0);
        QCOMPARE(reinterpret_cast<quintptr>(result), quintptr(42));
        QCOMPARE(record.threadId, threadId);
    }

    // Runs last: it leaves the start lock taken for the rest of the process.
    void reportBeforeStartRefusesStart()
    {
        QTemporaryDir dir;
        TarnStarted();
        QVERIFY(!StartTarnLock.tryLockForWrite());
        QVERIFY(!StartTarnThread(dir.path().toLocal8Bit().constData()));
        QVERIFY(!StartTarnThread(nullptr));
        // Nothing was started: the process has no application object.
        QVERIFY(!QCoreApplication::instance());
        QVERIFY(!QFile::exists(dir.filePath("PlugPath")));
    }
};

int main(int argc, char** argv)
{
    // No application object: StartTarnThread refuses to start beside one, so this test must
    // be refused for the right reason.
    TestEmbeddingEntry test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_embeddingentry.moc"
