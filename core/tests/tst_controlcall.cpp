#include "controlcall.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>

#include <atomic>
#include <limits>
#include <QtTest>

using namespace tarl;

namespace {
class Doubler : public IOCTRL {
public:
    int calls = 0;
    int ioctl(int code, int argument, void* in, void* out) override
    {
        ++calls;
        if (in && out)
            *static_cast<int*>(out) = *static_cast<int*>(in) * 2;
        return code * 100 + argument;
    }
};

// Makes a control call from inside its own notification, as a client may when told its
// supplier arrived.
class EagerClient : public IOCTLClient {
public:
    using IOCTLClient::IOCTLClient;
    int answer = 0;
    void NameServiceReady(bool ready) override
    {
        IOCTLClient::NameServiceReady(ready);
        if (ready)
            answer = ioctrl(this, 1, 2, nullptr, nullptr);
    }
};
} // namespace

class TestControlCall : public QObject {
    Q_OBJECT
private slots:
    void clientBeforeSupplier()
    {
        IOCTLClient client("ctl.before");
        QSignalSpy spy(&client, &IOCTLClient::signal_NameServiceReady);
        QVERIFY(RegisterIOCTLClUser(&client)); // true although the supplier is missing
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(client.getID(), -1);
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), -1);

        Doubler supplier;
        QVERIFY(RegisterIOCTLSupplier("ctl.before", &supplier));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), true);
        QVERIFY(client.ready());
        QCOMPARE(client.getID(), supplier.getID());
        int in = 21, out = 0;
        QCOMPARE(ioctrl(&client, 3, 4, &in, &out), 304);
        QCOMPARE(out, 42);

        QCOMPARE(UnRegisterIOCTLSupplier("ctl.before"), false); // false even on success
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).toBool(), false);
        QCOMPARE(client.getID(), -1);
        QCOMPARE(ioctrl(&client, 3, 4, nullptr, nullptr), -1);
        QCOMPARE(supplier.calls, 1);
        UnRegisterIOCTLClUser(&client);
    }

    void clientAfterSupplier()
    {
        Doubler supplier;
        QVERIFY(RegisterIOCTLSupplier("ctl.after", &supplier));
        IOCTLClient client("ctl.after");
        QVERIFY(RegisterIOCTLClUser(&client));
        QVERIFY(RegisterIOCTLClUser(&client)); // twice: still one entry
        QVERIFY(client.ready());
        QCOMPARE(ioctrl(&client, 0, 7, nullptr, nullptr), 7);
        QVERIFY(UnRegisterIOCTLClUser(&client));
        // Once unregistered the client hears no more news of its supplier.
        QSignalSpy spy(&client, &IOCTLClient::signal_NameServiceReady);
        UnRegisterIOCTLSupplier("ctl.after");
        QCOMPARE(spy.count(), 0);
    }

    void duplicateNameRefusedAndIdsNotReused()
    {
        Doubler first, second, third;
        QVERIFY(RegisterIOCTLSupplier("ctl.dup", &first));
        QVERIFY(!RegisterIOCTLSupplier("ctl.dup", &second));
        IOCTLClient client("ctl.dup");
        RegisterIOCTLClUser(&client);
        ioctrl(&client, 0, 0, nullptr, nullptr);
        QCOMPARE(first.calls, 1);
        QCOMPARE(second.calls, 0);
        const int firstId = first.getID();
        QVERIFY(firstId >= 1);
        UnRegisterIOCTLSupplier("ctl.dup");
        QCOMPARE(first.getID(), firstId); // the supplier keeps its id
        QVERIFY(RegisterIOCTLSupplier("ctl.dup", &third));
        QVERIFY(third.getID() > firstId);
        QCOMPARE(client.getID(), third.getID());
        UnRegisterIOCTLSupplier("ctl.dup");
        UnRegisterIOCTLClUser(&client);
    }

    void setTextForgetsTheSupplier()
    {
        Doubler supplier;
        RegisterIOCTLSupplier("ctl.text", &supplier);
        IOCTLClient client("ctl.text");
        RegisterIOCTLClUser(&client);
        QSignalSpy spy(&client, &IOCTLClient::signal_NameServiceReady);
        client.setText("ctl.other");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QVERIFY(!client.ready());
        QCOMPARE(ioctrl(&client, 0, 0, nullptr, nullptr), -1);
        UnRegisterIOCTLSupplier("ctl.text");
        UnRegisterIOCTLClUser(&client);
    }

    void clientPointedAtAnotherSupplier()
    {
        // A client is pointed from one supplier to another that is registered already, and only
        // then registered again. Meanwhile its old supplier leaves and comes back: the client
        // hears of neither, and its calls reach the new supplier once it registered again.
        Doubler oldSupplier;
        Doubler newSupplier;
        QVERIFY(RegisterIOCTLSupplier("ctl.move.old", &oldSupplier));
        QVERIFY(RegisterIOCTLSupplier("ctl.move.new", &newSupplier));
        IOCTLClient client("ctl.move.old");
        RegisterIOCTLClUser(&client);
        QCOMPARE(client.getID(), oldSupplier.getID());
        QSignalSpy told(&client, &IOCTLClient::signal_NameServiceReady);

        client.setText("ctl.move.new");
        QCOMPARE(told.count(), 1);
        QVERIFY(!client.ready());
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), -1);

        UnRegisterIOCTLSupplier("ctl.move.old");
        QVERIFY(RegisterIOCTLSupplier("ctl.move.old", &oldSupplier));
        QCOMPARE(told.count(), 1);
        QVERIFY(!client.ready());
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), -1);

        QVERIFY(RegisterIOCTLClUser(&client));
        QCOMPARE(told.count(), 2);
        QCOMPARE(told.at(1).at(0).toBool(), true);
        QCOMPARE(client.getID(), newSupplier.getID());
        int in = 21, out = 0;
        QCOMPARE(ioctrl(&client, 3, 4, &in, &out), 304);
        QCOMPARE(out, 42);
        QCOMPARE(newSupplier.calls, 1);
        QCOMPARE(oldSupplier.calls, 0);

        // Its old supplier leaving now is no news to it either.
        UnRegisterIOCTLSupplier("ctl.move.old");
        QVERIFY(client.ready());
        QCOMPARE(told.count(), 2);
        UnRegisterIOCTLSupplier("ctl.move.new");
        QVERIFY(!client.ready());
        QCOMPARE(client.getID(), -1);
        UnRegisterIOCTLClUser(&client);
    }

    void setTextWhileTheSupplierComesAndGoes()
    {
        // Another thread registers and removes the supplier the client names first, while the
        // client is pointed away from it and back. Once pointed away, no notification for the
        // name it had may still make it ready: its calls would reach a supplier it no longer names.
        IOCTLClient client("ctl.race.a");
        RegisterIOCTLClUser(&client);
        Doubler supplier;
        QAtomicInt stop(0);
        QScopedPointer<QThread> churn(QThread::create([&]() {
            while (!stop.loadAcquire()) {
                RegisterIOCTLSupplier("ctl.race.a", &supplier);
                UnRegisterIOCTLSupplier("ctl.race.a");
            }
        }));
        churn->start();
        int misdirected = 0;
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 1000 && misdirected == 0) {
            client.setText("ctl.race.b");
            if (ioctrl(&client, 1, 2, nullptr, nullptr) != -1)
                ++misdirected;
            client.setText("ctl.race.a");
        }
        stop.storeRelease(1);
        QVERIFY(churn->wait(30000));
        QCOMPARE(misdirected, 0);
        UnRegisterIOCTLClUser(&client);
    }

    void callFromInsideTheNotification()
    {
        EagerClient client("ctl.eager");
        RegisterIOCTLClUser(&client);
        Doubler supplier;
        RegisterIOCTLSupplier("ctl.eager", &supplier);
        // The client knows the supplier's id by the time it is told the supplier is there.
        QCOMPARE(client.answer, 102);
        QCOMPARE(supplier.calls, 1);

        // Pointed at another supplier, the client's call from the notification reaches that
        // one, never the supplier it named before (which is still registered).
        Doubler other;
        client.setText("ctl.eager.other");
        client.answer = 0;
        RegisterIOCTLSupplier("ctl.eager.other", &other);
        QCOMPARE(client.answer, 102);
        QCOMPARE(other.calls, 1);
        QCOMPARE(supplier.calls, 1);
        UnRegisterIOCTLSupplier("ctl.eager");
        UnRegisterIOCTLSupplier("ctl.eager.other");
        UnRegisterIOCTLClUser(&client);
    }

    void registeredObjectsThatGoLeaveTheRegistry()
    {
        // A supplier that goes without unregistering: its clients are told, and a call through
        // them reaches nothing.
        IOCTLClient client("ctl.gone");
        RegisterIOCTLClUser(&client);
        QSignalSpy spy(&client, &IOCTLClient::signal_NameServiceReady);
        {
            Doubler supplier;
            QVERIFY(RegisterIOCTLSupplier("ctl.gone", &supplier));
            QVERIFY(client.ready());
        }
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        QCOMPARE(client.getID(), -1);
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), -1);
        // Its name is free again.
        Doubler next;
        QVERIFY(RegisterIOCTLSupplier("ctl.gone", &next));
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), 102);
        UnRegisterIOCTLClUser(&client);

        // A client that goes without unregistering is not told of later suppliers.
        {
            EagerClient gone("ctl.gone.client");
            RegisterIOCTLClUser(&gone);
        }
        Doubler late;
        QVERIFY(RegisterIOCTLSupplier("ctl.gone.client", &late));
        QCOMPARE(late.calls, 0);
        UnRegisterIOCTLSupplier("ctl.gone.client");
        UnRegisterIOCTLSupplier("ctl.gone");
    }

    // Clients told that their supplier has gone may be deleted right there, the one told or
    // another of the same name; the registry goes on without them and returns.
    void clientsDeletedWhenTheirSupplierGoes_data()
    {
        QTest::addColumn<bool>("byDestruction");
        QTest::addColumn<bool>("deletesTheOther");
        QTest::newRow("unregistered, deletes itself") << false << false;
        QTest::newRow("unregistered, deletes the other client") << false << true;
        QTest::newRow("destroyed, deletes itself") << true << false;
        QTest::newRow("destroyed, deletes the other client") << true << true;
    }
    void clientsDeletedWhenTheirSupplierGoes()
    {
        QFETCH(bool, byDestruction);
        QFETCH(bool, deletesTheOther);
        const QString name = "ctl.deleted.when.gone";
        auto* supplier = new Doubler;
        QVERIFY(RegisterIOCTLSupplier(name, supplier));
        QPointer<IOCTLClient> first = new IOCTLClient(name);
        QPointer<IOCTLClient> second = new IOCTLClient(name);
        RegisterIOCTLClUser(first);
        RegisterIOCTLClUser(second);
        QVERIFY(first->ready() && second->ready());
        QPointer<IOCTLClient> victim = deletesTheOther ? second : first;
        // Direct: run inside the registry call that tells it, as the registry's notices are.
        connect(
            first, &IOCTLClient::signal_NameServiceReady, first,
            [&victim](bool ready) {
                if (!ready)
                    delete victim.data();
            },
            Qt::DirectConnection);
        QSignalSpy secondTold(second, &IOCTLClient::signal_NameServiceReady);
        std::atomic<bool> returned{false};
        // In a thread of its own: should it wait for itself, the test still ends.
        QThread* leaving = QThread::create([&] {
            if (byDestruction)
                delete supplier;
            else
                UnRegisterIOCTLSupplier(name);
            returned = true;
        });
        leaving->start();
        QTRY_VERIFY_WITH_TIMEOUT(returned, 30000);
        QVERIFY(leaving->wait(30000));
        delete leaving;
        QVERIFY(victim.isNull());
        // The client left standing was told like any other, the deleted one not after it went.
        IOCTLClient* left = deletesTheOther ? first.data() : second.data();
        QVERIFY(left);
        QVERIFY(!left->ready());
        QCOMPARE(left->getID(), -1);
        QCOMPARE(ioctrl(left, 1, 2, nullptr, nullptr), -1);
        if (!deletesTheOther)
            QCOMPARE(secondTold.count(), 1);
        // Gone from the registry: a supplier arriving under the name tells only the one left.
        Doubler next;
        QVERIFY(RegisterIOCTLSupplier(name, &next));
        QVERIFY(left->ready());
        QCOMPARE(ioctrl(left, 1, 2, nullptr, nullptr), 102);
        UnRegisterIOCTLSupplier(name);
        delete left;
        if (!byDestruction)
            delete supplier;
    }

    // A supplier that goes while its arrival is being told: every client ends as the registry
    // stands, the ones told after it went included.
    void supplierGoneWhileItsArrivalIsTold_data()
    {
        QTest::addColumn<bool>("byDestruction");
        QTest::newRow("unregistered") << false;
        QTest::newRow("destroyed") << true;
    }
    void supplierGoneWhileItsArrivalIsTold()
    {
        QFETCH(bool, byDestruction);
        const QString name = "ctl.gone.while.told";
        IOCTLClient first(name);
        IOCTLClient second(name);
        RegisterIOCTLClUser(&first);
        RegisterIOCTLClUser(&second);
        auto* supplier = new Doubler;
        bool gone = false;
        connect(
            &first, &IOCTLClient::signal_NameServiceReady, &first,
            [&](bool ready) {
                if (!ready || gone)
                    return;
                gone = true;
                if (byDestruction)
                    delete supplier;
                else
                    UnRegisterIOCTLSupplier(name);
            },
            Qt::DirectConnection);
        QVERIFY(RegisterIOCTLSupplier(name, supplier));
        QVERIFY(gone);
        for (IOCTLClient* c : {&first, &second}) {
            QVERIFY(!c->ready());
            QCOMPARE(c->getID(), -1);
        }
        QCOMPARE(ioctrl(&second, 1, 2, nullptr, nullptr), -1);
        if (!byDestruction)
            delete supplier;
    }

    // A relay offers calls of its own and is a client of the supplier it passes them on to; it
    // goes as soon as that supplier has gone. Its name lies next to the supplier's in the
    // registry, and the supplier's own going must come through the relay going inside it.
    void relayThatGoesWithItsSupplier_data()
    {
        QTest::addColumn<bool>("byDestruction");
        QTest::newRow("supplier unregistered") << false;
        QTest::newRow("supplier destroyed") << true;
    }
    void relayThatGoesWithItsSupplier()
    {
        struct Relay : IOCTLClient, IOCTRL {
            bool* gone;
            Relay(const QString& source, bool* goneFlag) : IOCTLClient(source), gone(goneFlag) {}
            ~Relay() override { *gone = true; }
            int ioctl(int code, int argument, void*, void*) override
            {
                return ioctrl(this, code, argument, nullptr, nullptr) + 1;
            }
            void NameServiceReady(bool ready) override
            {
                IOCTLClient::NameServiceReady(ready);
                if (!ready)
                    delete this;
            }
        };
        QFETCH(bool, byDestruction);
        auto* supplier = new Doubler;
        QVERIFY(RegisterIOCTLSupplier("ctl.relay.a", supplier));
        bool relayGone = false;
        auto* relay = new Relay("ctl.relay.a", &relayGone);
        RegisterIOCTLClUser(relay);
        QVERIFY(RegisterIOCTLSupplier("ctl.relay.b", relay));
        IOCTLClient downstream("ctl.relay.b");
        RegisterIOCTLClUser(&downstream);
        QCOMPARE(ioctrl(&downstream, 1, 2, nullptr, nullptr), 103);

        if (byDestruction)
            delete supplier;
        else
            UnRegisterIOCTLSupplier("ctl.relay.a");
        QVERIFY(relayGone);
        QVERIFY(!downstream.ready());
        QCOMPARE(downstream.getID(), -1);
        QCOMPARE(ioctrl(&downstream, 1, 2, nullptr, nullptr), -1);
        // Both names are free, and a new relay chain works again.
        Doubler next;
        QVERIFY(RegisterIOCTLSupplier("ctl.relay.a", &next));
        QVERIFY(RegisterIOCTLSupplier("ctl.relay.b", &next));
        QCOMPARE(ioctrl(&downstream, 1, 2, nullptr, nullptr), 102);
        UnRegisterIOCTLSupplier("ctl.relay.a");
        UnRegisterIOCTLSupplier("ctl.relay.b");
        UnRegisterIOCTLClUser(&downstream);
        if (!byDestruction)
            delete supplier;
    }

    void oneSupplierUnderTwoNames()
    {
        IOCTLClient viaA("ctl.twice.a");
        IOCTLClient viaB("ctl.twice.b");
        RegisterIOCTLClUser(&viaA);
        RegisterIOCTLClUser(&viaB);
        {
            Doubler supplier;
            QVERIFY(RegisterIOCTLSupplier("ctl.twice.a", &supplier));
            QVERIFY(RegisterIOCTLSupplier("ctl.twice.b", &supplier));
            QCOMPARE(ioctrl(&viaA, 1, 2, nullptr, nullptr), 102);
            QCOMPARE(ioctrl(&viaB, 1, 2, nullptr, nullptr), 102);
            // Each name leaves on its own: the other keeps reaching the supplier.
            UnRegisterIOCTLSupplier("ctl.twice.a");
            QVERIFY(!viaA.ready());
            QVERIFY(viaB.ready());
            QCOMPARE(ioctrl(&viaB, 1, 2, nullptr, nullptr), 102);
            QVERIFY(RegisterIOCTLSupplier("ctl.twice.a", &supplier));
            QCOMPARE(ioctrl(&viaA, 1, 2, nullptr, nullptr), 102);
        }
        // Gone, it leaves under both names: nobody is left ready and both names are free.
        QVERIFY(!viaA.ready());
        QVERIFY(!viaB.ready());
        QCOMPARE(ioctrl(&viaB, 1, 2, nullptr, nullptr), -1);
        Doubler next;
        QVERIFY(RegisterIOCTLSupplier("ctl.twice.a", &next));
        QVERIFY(RegisterIOCTLSupplier("ctl.twice.b", &next));
        QCOMPARE(ioctrl(&viaB, 1, 2, nullptr, nullptr), 102);
        UnRegisterIOCTLSupplier("ctl.twice.a");
        UnRegisterIOCTLSupplier("ctl.twice.b");
        UnRegisterIOCTLClUser(&viaA);
        UnRegisterIOCTLClUser(&viaB);
    }

    // The supplier is taken away from another thread while a call is under way in it: the
    // removal waits for the call to end, and no call reaches the supplier afterwards.
    void supplierTakenAwayDuringACall()
    {
        struct Slow : IOCTRL {
            QSemaphore entered, release;
            QMutex lock;
            QStringList events;
            int ioctl(int, int, void*, void*) override
            {
                entered.release();
                release.acquire();
                QMutexLocker l(&lock);
                events.append("call ended");
                return 5;
            }
        } supplier;
        QVERIFY(RegisterIOCTLSupplier("ctl.slow", &supplier));
        IOCTLClient client("ctl.slow");
        RegisterIOCTLClUser(&client);

        std::atomic<int> answer{0};
        QScopedPointer<QThread> caller(QThread::create([&] { answer = ioctrl(&client, 1, 2, nullptr, nullptr); }));
        caller->start();
        QVERIFY(supplier.entered.tryAcquire(1, 10000));
        QScopedPointer<QThread> remover(QThread::create([&] {
            UnRegisterIOCTLSupplier("ctl.slow");
            QMutexLocker l(&supplier.lock);
            supplier.events.append("taken away");
        }));
        remover->start();
        supplier.release.release();
        QVERIFY(caller->wait(30000));
        QVERIFY(remover->wait(30000));
        QCOMPARE(answer.load(), 5);
        QCOMPARE(supplier.events, QStringList({"call ended", "taken away"}));
        QVERIFY(!client.ready());
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), -1);
        QCOMPARE(supplier.events.size(), 2);
        UnRegisterIOCTLClUser(&client);
    }

    // A relay passes each call on to the supplier its client names. Named after itself, or
    // after a relay that names it back, it would call round the loop until the stack runs out;
    // a supplier that calls itself a few times over stays served.
    void suppliersThatCallThemselves_data()
    {
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<int>("hops");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("said");
        QTest::newRow("names itself") << QStringList{"ctl.loop.a"} << -1 << -1 << true;
        QTest::newRow("two name each other") << QStringList{"ctl.loop.b", "ctl.loop.a"} << -1 << -1 << true;
        QTest::newRow("calls itself three times") << QStringList{"ctl.loop.a"} << 3 << 3 << false;
    }
    void suppliersThatCallThemselves()
    {
        QFETCH(QStringList, targets);
        QFETCH(int, hops);
        QFETCH(int, expected);
        QFETCH(bool, said);
        // Passes the call on while its argument says so (-1: always), one less each time.
        struct Relay : IOCTRL {
            explicit Relay(const QString& target) : client(target) { RegisterIOCTLClUser(&client); }
            IOCTLClient client;
            int calls = 0;
            int ioctl(int code, int argument, void* in, void* out) override
            {
                ++calls;
                if (argument == 0)
                    return 0;
                const int onward = ioctrl(&client, code, argument < 0 ? argument : argument - 1, in, out);
                return onward < 0 ? onward : onward + 1;
            }
        };
        QList<QSharedPointer<Relay>> relays;
        for (int i = 0; i < targets.size(); ++i) {
            relays.append(QSharedPointer<Relay>::create(targets.at(i)));
            QVERIFY(RegisterIOCTLSupplier(QString("ctl.loop.%1").arg(QChar('a' + i)), relays.last().data()));
        }
        IOCTLClient caller("ctl.loop.a");
        RegisterIOCTLClUser(&caller);

        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    warnings << text;
            });
        // Twice: the loop is said each time it is run into, once.
        const int first = ioctrl(&caller, 7, hops, nullptr, nullptr);
        const int second = ioctrl(&caller, 7, hops, nullptr, nullptr);
        qInstallMessageHandler(previous);
        QCOMPARE(first, expected);
        QCOMPARE(second, expected);
        QCOMPARE(warnings.size(), said ? 2 : 0);
        int calls = 0;
        for (const auto& relay : relays)
            calls += relay->calls;
        if (said)
            QVERIFY(calls > 2 && calls < 1000);
        else
            QCOMPARE(calls, 2 * (hops + 1));

        // The bound is per chain: an ordinary call afterwards goes through.
        QCOMPARE(ioctrl(&caller, 7, 0, nullptr, nullptr), 0);
        UnRegisterIOCTLClUser(&caller);
        for (int i = 0; i < targets.size(); ++i)
            UnRegisterIOCTLSupplier(QString("ctl.loop.%1").arg(QChar('a' + i)));
    }

    // A supplier comes and goes in one thread while clients in others are made, pointed at it,
    // pointed elsewhere, call it and go: no call reaches a supplier that has left, every answer
    // is the supplier's or -1, and nothing waits on itself.
    void suppliersAndClientsComingAndGoingInThreads()
    {
        struct Counting : IOCTRL {
            std::atomic<bool> registered{false};
            std::atomic<int> strayCalls{0};
            int ioctl(int code, int argument, void*, void*) override
            {
                if (!registered)
                    ++strayCalls;
                return code * 100 + argument;
            }
        } supplier;
        constexpr int rounds = 2000;
        std::atomic<int> wrongAnswers{0};
        std::atomic<int> answered{0};
        QScopedPointer<QThread> comesAndGoes(QThread::create([&] {
            for (int i = 0; i < rounds; ++i) {
                supplier.registered = true;
                RegisterIOCTLSupplier("ctl.churn", &supplier);
                UnRegisterIOCTLSupplier("ctl.churn");
                supplier.registered = false;
            }
        }));
        auto clientLoop = [&] {
            IOCTLClient kept("ctl.churn");
            RegisterIOCTLClUser(&kept);
            for (int i = 0; i < rounds; ++i) {
                auto* client = new IOCTLClient("ctl.churn");
                RegisterIOCTLClUser(client);
                for (IOCTLClient* c : {client, &kept}) {
                    const int answer = ioctrl(c, 3, 4, nullptr, nullptr);
                    if (answer == 304)
                        ++answered;
                    else if (answer != -1)
                        ++wrongAnswers;
                }
                client->setText(i % 2 ? "ctl.churn" : "ctl.elsewhere");
                RegisterIOCTLClUser(client);
                if (i % 3 == 0)
                    UnRegisterIOCTLClUser(client);
                delete client;
            }
            UnRegisterIOCTLClUser(&kept);
        };
        QScopedPointer<QThread> clientsA(QThread::create(clientLoop));
        QScopedPointer<QThread> clientsB(QThread::create(clientLoop));
        comesAndGoes->start();
        clientsA->start();
        clientsB->start();
        QVERIFY(comesAndGoes->wait(60000));
        QVERIFY(clientsA->wait(60000));
        QVERIFY(clientsB->wait(60000));
        QCOMPARE(wrongAnswers.load(), 0);
        QCOMPARE(supplier.strayCalls.load(), 0);
        // Every client left: a supplier registered now tells nobody gone.
        Doubler after;
        QVERIFY(RegisterIOCTLSupplier("ctl.churn", &after));
        UnRegisterIOCTLSupplier("ctl.churn");
    }

    void eventNodeForwardsEveryEvent()
    {
        EventNode node;
        QSignalSpy spy(&node, &EventNode::signal_changed);
        node.setEvent(5);
        node.setEvent(5);
        node.setEvent(QString("x"));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(1).at(0), QVariant(5));
        QCOMPARE(spy.at(2).at(0), QVariant(QString("x")));
    }

    // Past the largest int the ids go round: a new supplier never takes a negative id, -1, or
    // the id of a supplier still registered, whose clients would then call the newcomer.
    void idsPastTheLargest()
    {
        constexpr int largest = std::numeric_limits<int>::max();
        Doubler held, last, after;
        QVERIFY(RegisterIOCTLSupplier("ctl.held", &held));
        IOCTLClient heldClient("ctl.held");
        RegisterIOCTLClUser(&heldClient);
        detail::SetSupplierIdCounter(largest);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("every control-call supplier id"));
        QVERIFY(RegisterIOCTLSupplier("ctl.last", &last));
        QCOMPARE(last.getID(), largest);

        IOCTLClient afterClient("ctl.after");
        RegisterIOCTLClUser(&afterClient);
        // Round again until past the held supplier's id.
        for (int id = 0; id <= held.getID();) {
            QVERIFY(RegisterIOCTLSupplier("ctl.after", &after));
            id = after.getID();
            QVERIFY2(id > 0 && id != held.getID() && id != largest, qPrintable(QString::number(id)));
            QCOMPARE(afterClient.getID(), id);
            UnRegisterIOCTLSupplier("ctl.after");
        }
        ioctrl(&heldClient, 0, 0, nullptr, nullptr);
        QCOMPARE(held.calls, 1);
        QCOMPARE(after.calls, 0);
        UnRegisterIOCTLSupplier("ctl.held");
        UnRegisterIOCTLSupplier("ctl.last");
        UnRegisterIOCTLClUser(&heldClient);
        UnRegisterIOCTLClUser(&afterClient);
    }

    // A client that has left the registry keeps its flag and id, and is not told when its
    // supplier goes. Once the ids have gone round, a supplier of another name may be given that
    // id: the client's calls must not reach it, nor the supplier of its own name registered
    // again, which it was never told of.
    void clientThatLeftKeepsNoClaimOnAnIdHandedOutAgain()
    {
        constexpr int largest = std::numeric_limits<int>::max();
        Doubler first, stranger, again;
        IOCTLClient client("ctl.left");
        detail::SetSupplierIdCounter(largest);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("every control-call supplier id"));
        QVERIFY(RegisterIOCTLSupplier("ctl.left", &first));
        RegisterIOCTLClUser(&client);
        QCOMPARE(client.getID(), largest);
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), 102);
        UnRegisterIOCTLClUser(&client);
        // Still allowed to call while its supplier is there, as before it left.
        QCOMPARE(ioctrl(&client, 1, 3, nullptr, nullptr), 103);
        UnRegisterIOCTLSupplier("ctl.left");
        QVERIFY(client.ready());
        QCOMPARE(client.getID(), largest);

        detail::SetSupplierIdCounter(largest);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("every control-call supplier id"));
        QVERIFY(RegisterIOCTLSupplier("ctl.stranger", &stranger));
        QCOMPARE(stranger.getID(), largest);
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), -1);
        QCOMPARE(stranger.calls, 0);

        QVERIFY(RegisterIOCTLSupplier("ctl.left", &again));
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), -1);
        QCOMPARE(again.calls, 0);
        // Registered again, it is told, and reaches the supplier of its name.
        RegisterIOCTLClUser(&client);
        QCOMPARE(client.getID(), again.getID());
        QCOMPARE(ioctrl(&client, 1, 2, nullptr, nullptr), 102);
        QCOMPARE(again.calls, 1);
        QCOMPARE(first.calls, 2);
        QCOMPARE(stranger.calls, 0);
        UnRegisterIOCTLSupplier("ctl.stranger");
        UnRegisterIOCTLSupplier("ctl.left");
        UnRegisterIOCTLClUser(&client);
    }
};

QTEST_GUILESS_MAIN(TestControlCall)
#include "tst_controlcall.moc"
