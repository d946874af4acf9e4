/*
 * Checks the default state of a property, the handing out of entry identifiers, and the passing of
 * arrays and properties through queued signals. The identifier tests draw from one counter for the
 * whole process, from several threads at once and then from counter values set by hand near the
 * top of the range. The delivery tests put a receiver in a worker thread, emit from the test
 * thread, wait for the slot to leave its mark, and stop the worker before they compare what
 * arrived.
 */
#include "publication.h"
#include "tarntypes.h"

#include <QThread>

#include <limits>
#include <memory>
#include <vector>
#include <QtTest>

using namespace tarl;

class TypeReceiver : public QObject {
    Q_OBJECT
public:
    TarnVArray values;
    UserDataProperty property;
    // Stays null until the slot has run, so it serves both as the arrival mark and as the record
    // of where delivery took place.
    QThread* thread = nullptr;
public slots:
    void receive(tarl::TarnVArray v, UserDataProperty p)
    {
        values = v;
        property = p;
        thread = QThread::currentThread();
    }
};

class TypeSender : public QObject {
    Q_OBJECT
signals:
    void send(tarl::TarnVArray v, UserDataProperty p);
};

namespace tarl {
// Declared inside the namespace so that moc records the argument types without a qualifier. The
// sender and receiver outside it spell the array type as tarl::TarnVArray, so both spellings are
// exercised.
class IdReceiver : public QObject {
    Q_OBJECT
public:
    PLUGINID pluginId = 0;
    TARNID entryId = 0;
    TarnVArray values;
    UserDataProperty property;
    QAtomicInt done;
public slots:
    void receive(PLUGINID p, TARNID e, const TarnVArray& v, const UserDataProperty& d)
    {
        pluginId = p;
        entryId = e;
        values = v;
        property = d;
        // Set last: the atomic store publishes the four plain fields above to the test thread that
        // polls it.
        done = 1;
    }
};

class IdSender : public QObject {
    Q_OBJECT
signals:
    void send(PLUGINID p, TARNID e, const TarnVArray& v, const UserDataProperty& d);
};
} // namespace tarl

class TestTarnTypes : public QObject {
    Q_OBJECT
private slots:
    void defaultProperty()
    {
        UserDataProperty p;
        QCOMPARE(p.columns, 0);
        QCOMPARE(p.rows, 0);
        QCOMPARE(p.type, QVariant::Invalid);
        QCOMPARE(p.description, QString("/"));
        QCOMPARE(p.global, false);
        // Looks the type up by its registered name and, given no value to copy, builds a default
        // one.
        QVariant v(QMetaType::type("UserDataProperty"), nullptr);
        QCOMPARE(v.value<UserDataProperty>().description, QString("/"));
    }

    void entryIdsGrowAcrossThreads()
    {
        const TARNID first = GetEntryId();
        QVector<TARNID> ids;
        QMutex m;
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([&] {
                for (int i = 0; i < 1000; ++i) {
                    TARNID id = GetEntryId();
                    // Locks only the shared list. The identifier is drawn before this, so the
                    // calls from the four threads really can overlap.
                    QMutexLocker l(&m);
                    ids << id;
                }
            });
            threads.last()->start();
        }
        for (QThread* t : threads) {
            QVERIFY(t->wait(30000));
            delete t;
        }
        QCOMPARE(ids.size(), 4000);
        std::sort(ids.begin(), ids.end());
        // After sorting, equal identifiers would be neighbours, so one pass finds a duplicate
        // among the 4000.
        QVERIFY(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
        QVERIFY(ids.first() > first);
        QVERIFY(first >= 1);
    }

    // A process that has made every positive identifier once (a client that publishes and
    // withdraws names in a loop gets there in hours): identifiers stay positive, and one that a
    // publication holds is never handed out a second time.
    void entryIdsPastTheLargest()
    {
        constexpr TARNID largest = std::numeric_limits<TARNID>::max();
        const UserDataProperty property("d", 1, 1, QVariant::Int);
        Publication held(nullptr, "held", property);
        QSet<TARNID> live{held.getTARNID()};
        std::vector<std::unique_ptr<Publication>> made;
        detail::SetEntryIdCounter(largest);
        made.emplace_back(new Publication(nullptr, "last", property));
        QCOMPARE(made.back()->getTARNID(), largest);
        live.insert(largest);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("every entry identifier has been handed out"));
        // The next round starts at the identifier the held publication has.
        detail::SetEntryIdCounter(qint64(largest) + held.getTARNID());
        for (int i = 0; i < 3; ++i) {
            made.emplace_back(new Publication(nullptr, "after", property));
            const TARNID id = made.back()->getTARNID();
            QVERIFY2(id > 0 && !live.contains(id), qPrintable(QString::number(id)));
            live.insert(id);
        }
        // So does a new name.
        made.back()->Rename("renamed");
        // The set still contains the identifier from before the renaming, so keeping that one
        // would fail here too.
        QVERIFY(made.back()->getTARNID() > 0 && !live.contains(made.back()->getTARNID()));

        // An identifier given back comes round again.
        const TARNID freed = made.front()->getTARNID();
        made.erase(made.begin());
        // The front publication was the one given the largest identifier, so the counter is now
        // twice the largest, which must yield the largest again.
        detail::SetEntryIdCounter(qint64(largest) + freed);
        Publication again(nullptr, "again", property);
        QCOMPARE(again.getTARNID(), freed);
    }

    void queuedIdentifiersByTheirSignatureNames()
    {
        // The names signal signatures use are known without any explicit registration here.
        QThread worker;
        IdReceiver receiver;
        receiver.moveToThread(&worker);
        worker.start();
        IdSender sender;
        // With an automatic connection, an argument type unknown by name does not fail here but
        // when the signal is emitted, and then shows as a timeout below.
        QVERIFY(connect(&sender, SIGNAL(send(PLUGINID, TARNID, TarnVArray, UserDataProperty)), &receiver,
                        SLOT(receive(PLUGINID, TARNID, TarnVArray, UserDataProperty))));
        TarnVArray v;
        v.append(QString("x"));
        emit sender.send(7, 11, v, UserDataProperty("d"));
        QTRY_VERIFY_WITH_TIMEOUT(receiver.done, 30000);
        worker.quit();
        QVERIFY(worker.wait(30000));
        QCOMPARE(receiver.pluginId, 7);
        QCOMPARE(receiver.entryId, 11);
        QCOMPARE(receiver.values.at(0).toString(), QString("x"));
        QCOMPARE(receiver.property.description, QString("d"));
    }

    void queuedDeliveryAcrossThreads()
    {
        QThread worker;
        TypeReceiver receiver;
        receiver.moveToThread(&worker);
        worker.start();
        TypeSender sender;
        QVERIFY(connect(&sender, SIGNAL(send(tarl::TarnVArray, UserDataProperty)), &receiver,
                        SLOT(receive(tarl::TarnVArray, UserDataProperty))));
        TarnVArray v;
        for (int i = 0; i < 300; ++i)
            v.append(i * 0.5);
        emit sender.send(v, UserDataProperty("desc", 300, 1, QVariant::Double, true));
        QTRY_VERIFY_WITH_TIMEOUT(receiver.thread == &worker, 30000);
        worker.quit();
        // The thread must have ended before its object is destroyed and before the receiver's
        // fields are read here.
        QVERIFY(worker.wait(30000));
        QCOMPARE(receiver.values.size(), 300);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(receiver.values[i].toDouble(), i * 0.5);
        QCOMPARE(receiver.property.description, QString("desc"));
        QCOMPARE(receiver.property.columns, 300);
        QCOMPARE(receiver.property.global, true);
    }
};

// The tests need an event loop but no display. The moc output is included below because the
// classes with signals and slots are defined in this source file.
QTEST_GUILESS_MAIN(TestTarnTypes)
#include "tst_tarntypes.moc"
