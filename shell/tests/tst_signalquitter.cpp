// SIGTERM, SIGINT and SIGHUP end the event loop. The handler only hands the signal on to the
// loop, so it must never wait: signals keep coming while no loop reads them (while a list
// loads, or while the plug-ins unload after the loop has ended).

#include "signalquitter.h"

#include <QTimer>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

class TestSignalQuitter : public QObject {
    Q_OBJECT
private slots:
    void signalEndsTheLoop_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("repeats");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 1;
        QTest::newRow("SIGINT") << int(SIGINT) << 1;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 1;
        // Far more than the channel to the loop holds while nothing reads it.
        QTest::newRow("SIGTERM repeated while no loop runs") << int(SIGTERM) << 20000;
    }
    void signalEndsTheLoop()
    {
        QFETCH(int, number);
        QFETCH(int, repeats);
        SignalQuitter quitter;

        // A signal raised in a thread is handled in that thread; the loop is not running yet.
        std::packaged_task<void()> sending([number, repeats] {
            for (int i = 0; i < repeats; ++i)
                ::raise(number);
        });
        std::future<void> sent = sending.get_future();
        std::thread(std::move(sending)).detach();
        QVERIFY2(sent.wait_for(std::chrono::seconds(60)) == std::future_status::ready,
                 "the signal handler blocked");

        // The loop that runs next ends on them; 1 would mean only the bound ended it.
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        bound.start(60000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSignalQuitter)
#include "tst_signalquitter.moc"
