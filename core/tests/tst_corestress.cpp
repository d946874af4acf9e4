// One thread creates, renames and deletes publications while others read the directory,
// lock publications and subscribe, for a few seconds: no deadlock, no crash, and a reader
// never sees a publication destroyed while it holds it locked.

#include "plugininterface.h"
#include "pluginregistry.h"
#include "publication.h"
#include "subscriberregistry.h"
#include "subscription.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>

using namespace tarl;
using tarl::test::RecordingPlugin;
using tarl::test::runIn;

namespace {
constexpr int kRunMs = 3000;
// Each worker must finish within this; a deadlock shows up as a timed-out join.
constexpr int kJoinMs = 20000;

// Its memory is never handed back during the test, and operator delete (which runs after
// every destructor) marks it dead, so a reader can tell whether it ever holds a publication
// that has been destroyed while it had it locked.
class CheckedPublication : public Publication {
public:
    using Publication::Publication;
    static constexpr size_t kHeader = 16;
    static void* operator new(size_t size)
    {
        char* raw = static_cast<char*>(::operator new(size + kHeader));
        new (raw) std::atomic<int>(1);
        return raw + kHeader;
    }
    static void operator delete(void* object)
    {
        char* raw = static_cast<char*>(object) - kHeader;
        reinterpret_cast<std::atomic<int>*>(raw)->store(0);
        QMutexLocker locker(&graveyardLock);
        graveyard.append(raw);
    }
    static bool isAlive(Publication* p)
    {
        // No downcast: in its destructor the object is a Publication again. The Publication
        // part starts the object, since this class adds nothing but its allocation.
        char* raw = reinterpret_cast<char*>(p) - kHeader;
        return reinterpret_cast<std::atomic<int>*>(raw)->load() == 1;
    }
    static void freeGraveyard()
    {
        QMutexLocker locker(&graveyardLock);
        for (char* raw : qAsConst(graveyard))
            ::operator delete(raw);
        graveyard.clear();
    }
    static QMutex graveyardLock;
    static QList<char*> graveyard;
};
QMutex CheckedPublication::graveyardLock;
QList<char*> CheckedPublication::graveyard;
} // namespace

class TestCoreStress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { StartUp(this); }
    void cleanupTestCase() { ShutDown(); }

    void churnWhileReadingAndSubscribing()
    {
        auto* owner = new RecordingPlugin;
        owner->SetLocalPluginFileName("/p/tarnchurn.so");
        auto* reader = new RecordingPlugin;
        reader->SetLocalPluginFileName("/p/tarnreader.so");
        RegisterPlugin(owner, "churn", "c.db");
        RegisterPlugin(reader, "reader", "r.db");

        std::atomic<bool> stop{false};
        std::atomic<int> churned{0}, reads{0}, locks{0}, deadSeen{0}, subscribed{0};

        // Publications live and die in the churn thread, which updates nothing, so it may
        // stand in for the owner's thread.
        QThread* churn = QThread::create([&] {
            QElapsedTimer t;
            t.start();
            QList<CheckedPublication*> live;
            auto* rng = QRandomGenerator::global();
            while (t.elapsed() < kRunMs) {
                const int op = rng->bounded(3);
                if (op == 0 || live.isEmpty()) {
                    live << new CheckedPublication(owner, QString("churn.p%1").arg(rng->bounded(20)),
                                                   UserDataProperty());
                }
                else if (op == 1) {
                    live.at(rng->bounded(live.size()))->Rename(QString("churn.p%1").arg(rng->bounded(20)));
                }
                else {
                    delete live.takeAt(rng->bounded(live.size()));
                }
                ++churned;
            }
            qDeleteAll(live);
        });
        QThread* lockers = QThread::create([&] {
            while (!stop) {
                QList<Sper> all;
                reader->getAllPublicationNameInfo(all);
                ++reads;
                for (const Sper& s : qAsConst(all)) {
                    Publication* p = owner->getAndLockPublication(s.id);
                    if (!p)
                        continue;
                    if (!CheckedPublication::isAlive(p))
                        ++deadSeen;
                    TarnVArray v;
                    p->RequestData(v, 0, 0);
                    p->unlock();
                    ++locks;
                }
                PLUGINID pid;
                TARNID eid;
                QString name;
                UserDataProperty d;
                owner->getPublicationInfo(0, pid, eid, name, d);
                TarnVArray values;
                owner->RequestData(values, owner->GetLocalPluginId(), eid, 0, 0);
            }
        });
        QThread* subscriber = QThread::create([&] {
            while (!stop) {
                Subscription s(reader, QString("churn.p%1").arg(QRandomGenerator::global()->bounded(20)));
                s.Subscribe("stress");
                ++subscribed;
            }
        });
        churn->start();
        lockers->start();
        subscriber->start();
        QVERIFY2(churn->wait(kRunMs + kJoinMs), "the churn thread is stuck");
        stop = true;
        QVERIFY2(lockers->wait(kJoinMs), "the reading thread is stuck");
        QVERIFY2(subscriber->wait(kJoinMs), "the subscribing thread is stuck");
        delete churn;
        delete lockers;
        delete subscriber;
        qInfo() << "churned" << churned << "directory reads" << reads << "locks" << locks << "subscriptions"
                << subscribed;
        CheckedPublication::freeGraveyard();
        QCOMPARE(int(deadSeen), 0);
        QVERIFY(churned > 100);
        QVERIFY(reads > 10);
        QCOMPARE(owner->NbrPublications(), 0);
        UnLoadAllPlugins();
        delete owner;
        delete reader;
    }
};

QTEST_GUILESS_MAIN(TestCoreStress)
#include "tst_corestress.moc"
