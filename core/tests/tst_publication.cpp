/*
 * Runs publications through updates, requested changes, renames, withdrawals and deletions, and
 * checks what is stored, what is signalled and what the plug-ins' directories answer. Most tests
 * build a Publication owned by one of two registered plug-ins, connect a listener, act on it, then
 * compare the recorded lines with an exact expected list, so the order of signals matters as much
 * as their content. Data functions ending in _data feed the test of the same name row by row. The
 * plug-ins are shared by the tests, so each test has to take its publications out of the directory
 * again. Threaded tests meet through atomics, queued calls and bounded waits.
 */
#include "plugininterface.h"
#include "pluginregistry.h"
#include "publication.h"
#include "subscriberregistry.h"
#include "messagecapture.h"
#include "testsupport.h"

#include <QScopeGuard>
#include <QtTest>

#include <malloc.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace tarl;
using tarl::test::MessageCapture;
using tarl::test::RecordingPlugin;

namespace {
TarnVArray values(std::initializer_list<QVariant> list)
{
    TarnVArray v;
    for (const QVariant& x : list)
        v.append(x);
    return v;
}

// Writes every signal of a publication as one line; entry ids relative to the first seen.
class SignalLog : public QObject {
public:
    // The first identifier is copied here, so a log has to be made before the action under test,
    // and it can still be read after the publication is deleted. The connections use the log as
    // their context and end with it. An update line holds signal, identifier, index, announced
    // count, array size and user data: three values written at 5 by "src" give "plugins old 5 3 3
    // src".
    explicit SignalLog(Publication* p) : firstId(p->getTARNID())
    {
        connect(p, &Publication::NotifyUpdatePluginsSignal, this,
                [this](PLUGINID, TARNID id, const TarnVArray& v, int i, int n, const QVariant& u) {
                    lines << QString("plugins %1 %2 %3 %4 %5")
                                 .arg(idText(id))
                                 .arg(i)
                                 .arg(n)
                                 .arg(v.size())
                                 .arg(u.toString());
                });
        connect(p, &Publication::NotifyUpdateSignal, this,
                [this](PLUGINID, TARNID id, const TarnVArray& v, int i, int n, const QVariant& u) {
                    lines << QString("update %1 %2 %3 %4 %5")
                                 .arg(idText(id))
                                 .arg(i)
                                 .arg(n)
                                 .arg(v.size())
                                 .arg(u.toString());
                });
        connect(p, &Publication::SignalPublisherConnectsInitialUpdate, this,
                [this](PLUGINID, TARNID id, const UserDataProperty& d) {
                    lines << QString("initial %1 %2").arg(idText(id)).arg(d.description);
                });
        connect(p, &Publication::RequestedUpdateCompleted, this,
                [this](const TarnVArray& v, int i, const QVariant& u) {
                    lines << QString("completed %1 %2 %3").arg(i).arg(v.size()).arg(u.toString());
                });
        connect(p, &Publication::RequestedUpdateRejected, this,
                [this](const TarnVArray& v, int i, const QVariant& u) {
                    lines << QString("rejected %1 %2 %3").arg(i).arg(v.size()).arg(u.toString());
                });
    }
    // Identifiers differ from run to run, so expected lines can only say whether a signal carried
    // the one the publication had when the log was made. A rename gives a new identifier, and its
    // later signals therefore read "new".
    QString idText(TARNID id) const { return id == firstId ? "old" : "new"; }
    TARNID firstId;
    QStringList lines;
};

// Tells whether a requested change got as far as the update hooks. Tests keep it as a local
// object, so they call removeUpdateCtor and clear its parent before it goes out of scope, leaving
// the publication with no hold on it.
class CountingHook : public UpdateCtor {
public:
    using UpdateCtor::UpdateCtor;
    void postUpdate(TarnVArray&, int, QVariant) override { ++posts; }
    int posts = 0;
};

// Asks its own publication for another change from inside its first postUpdate, as a hook
// whose work comes back to the object it runs on.
class ReenteringHook : public UpdateCtor {
public:
    explicit ReenteringHook(Publication* p) : UpdateCtor(p), target(p) {}
    void postUpdate(TarnVArray& v, int index, QVariant) override
    {
        // Only the first call asks again; without that test each inner request could start
        // another. The request works on a copy, so the outer change keeps its own value: for an
        // outer 1 the inner request carries 2. inner starts at -1 to tell a request never made
        // from one refused with 0.
        if (++posts == 1) {
            TarnVArray again = v;
            again[0] = v.at(0).toInt() + 1;
            inner = target->RequestUpdate(again, index, "again");
        }
    }
    Publication* target;
    int posts = 0;
    int inner = -1;
};

// Travels through the data table as an int and picks the branch in signalSequences. The three
// actions ending in Bare, apart from their purpose, start from a publication built with an owner
// alone, which has no name and is not armed.
enum Action {
    UpdateAt5,
    UpdateAtMinus1,
    RequestAtMinus1,
    UpdateBeyondLimit,
    RequestBeyondLimit,
    UpdateAcrossLimit,
    RequestAccepted,
    RequestRejected,
    RenameBare,
    RenameArmed,
    DeleteArmed,
    DeleteBare,
    PublishBare
};

// Publishes a publication again under the same name as soon as it hears its own withdrawn,
// as a plug-in does that keeps a value on offer whatever happens to the object holding it.
class Republisher : public PluginInterface {
public:
    // Both the name and the plug-in identifier must match, since another plug-in may hold a
    // publication of the same name. Clearing this string stops the republishing, which a test
    // needs before it deletes the publications in made.
    QString watched;
    QList<Publication*> made;
    int heard = 0;
    bool Load() override { return true; }
    bool Unload() override { return true; }
    void UserNewPublication(QString name, PLUGINID id, TARNID, UserDataProperty, bool status) override
    {
        if (name != watched || id != GetLocalPluginId())
            return;
        // Counts announcements and withdrawals alike, so a test can wait for the first
        // announcement before it deletes anything.
        ++heard;
        // A withdrawn publication is replaced at most three times, which keeps a chain of
        // withdrawals and replacements finite. The new object is made inside the notification
        // itself, while the withdrawal of the old one is still being told.
        if (!status && made.size() < 3)
            made.append(new Publication(this, name, UserDataProperty("again")));
    }
};
} // namespace

class TestPublication : public QObject {
    Q_OBJECT
    RecordingPlugin* owner = nullptr;
    // A second plug-in gives the tests a directory that is not the owner's: the same name may be
    // entered there, and the owner's publications must be refused there.
    RecordingPlugin* other = nullptr;

private slots:
    void initTestCase()
    {
        // The plug-ins are registered only after StartUp, and each gets its file name before it is
        // registered. Both stay registered until cleanupTestCase, so anything a test leaves
        // entered under them would show up in the directory tests further down.
        StartUp(this);
        // The publications below live in the test thread; their owner is a registered plug-in.
        owner = new RecordingPlugin;
        owner->SetLocalPluginFileName("/p/tarnowner.so");
        RegisterPlugin(owner, "owner", "owner.db");
        other = new RecordingPlugin;
        other->SetLocalPluginFileName("/p/tarnother.so");
        RegisterPlugin(other, "other", "other.db");
    }
    void cleanupTestCase()
    {
        // The order mirrors the set-up: the plug-ins are unloaded while their objects still exist,
        // then deleted, and ShutDown comes last.
        UnLoadAllPlugins();
        delete owner;
        delete other;
        ShutDown();
    }

    void freshNamedPublication()
    {
        Publication p(owner, "owner.fresh", UserDataProperty("d", 1, 1, QVariant::Double));
        QVERIFY(p.isArmed());
        // A named publication that has not been updated already holds one element, a text standing
        // in for the value, even though its declared type is Double. This is why many counts below
        // start from 1 rather than 0.
        QCOMPARE(p.getCount(), 1);
        TarnVArray all;
        // A count of 0 asks for everything from the index to the end; other tests read whole
        // arrays the same way.
        QCOMPARE(p.RequestData(all, 0, 0), 1);
        QCOMPARE(all.at(0).toString(), QString("Name present only, for values please subscribe"));
        // Reading a single element past the end returns 0 and leaves the caller's variable as it
        // was, so the return value has to be looked at before the variable is used.
        QVariant one("left alone");
        QCOMPARE(p.RequestData(one, 4), 0);
        QCOMPARE(one.toString(), QString("left alone"));
        QCOMPARE(p.getPLUGINID(), owner->GetLocalPluginId());
        QCOMPARE(p.getIndex(), 0);
        QVERIFY(!p.RequestLastUpdater().isValid());
    }

    void signalSequences_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("expected");
        // Writing at 5 into a publication that holds only its placeholder stretches it to 5 + 3 =
        // 8 elements, while the signals carry just the three values written and their index.
        // Plug-ins are told before the plain update signal goes out.
        QTest::newRow("update") << int(UpdateAt5)
                                << QStringList{"plugins old 5 3 3 src", "update old 5 3 3 src"};
        // A requested change sends the same two signals as an update and then reports completion;
        // a rejected one sends the rejection alone, with the values and index that were asked for.
        QTest::newRow("requested update accepted")
            << int(RequestAccepted)
            << QStringList{"plugins old 0 1 1 req", "update old 0 1 1 req", "completed 0 1 req"};
        QTest::newRow("requested update rejected") << int(RequestRejected) << QStringList{"rejected 0 1 req"};
        // Index -1 is where subscribers expect "Publication Down"; values there are refused.
        QTest::newRow("update at -1") << int(UpdateAtMinus1) << QStringList{};
        QTest::newRow("requested update at -1") << int(RequestAtMinus1) << QStringList{"rejected -1 1 req"};
        QTest::newRow("update beyond the store's limit") << int(UpdateBeyondLimit) << QStringList{};
        QTest::newRow("requested update beyond the store's limit")
            << int(RequestBeyondLimit) << QStringList{QString("rejected %1 1 req").arg(SafeStorage::MaxElements)};
        // MaxElements - 1 is the last index that can be stored. Of three values starting there
        // only the first fits, and the signals carry the shortened array, not the three values
        // handed in.
        QTest::newRow("update across the store's limit")
            << int(UpdateAcrossLimit)
            << QStringList{QString("plugins old %1 1 1 src").arg(SafeStorage::MaxElements - 1),
                           QString("update old %1 1 1 src").arg(SafeStorage::MaxElements - 1)};
        // The eight elements come from the three values written at 5 before the rename.
        // Subscribers first hear the old identifier go down at index -1, then the new one with its
        // description, then all elements again with "publisher" as user data.
        QTest::newRow("rename") << int(RenameArmed)
                                << QStringList{"plugins old -1 0 0 Publication Down", "initial new d",
                                               "plugins new 0 8 8 publisher", "update new 0 8 8 publisher"};
        QTest::newRow("rename bare") << int(RenameBare) << QStringList{};
        QTest::newRow("delete armed")
            << int(DeleteArmed) << QStringList{"plugins old -1 0 0 Publication Down"};
        QTest::newRow("delete bare") << int(DeleteBare) << QStringList{};
        // Publishing keeps the identifier the bare publication already had, hence "old"
        // throughout. The description is announced ahead of the values, and these carry "Initial
        // Update" as their user data.
        QTest::newRow("publish bare") << int(PublishBare)
                                      << QStringList{"initial old d", "plugins old 0 2 2 Initial Update",
                                                     "update old 0 2 2 Initial Update"};
    }
    void signalSequences()
    {
        QFETCH(int, action);
        QFETCH(QStringList, expected);
        // Passed as the first constructor argument, this decides whether the publication takes
        // requested changes at all. Only the rejecting row turns it off.
        const bool accepts = action != RequestRejected;
        Publication* p = action == DeleteBare || action == PublishBare || action == RenameBare
                             ? new Publication(owner)
                             : new Publication(accepts, owner, "owner.seq", UserDataProperty("d"));
        // A failed comparison leaves early; the publication must not stay in the directory.
        auto cleanup = qScopeGuard([&p] { delete p; });
        SignalLog log(p);
        TarnVArray v;
        switch (action) {
        case UpdateAt5:
            v = values({1, 2, 3});
            QCOMPARE(p->Update(v, 5, "src"), 3);
            QCOMPARE(p->getCount(), 8);
            QCOMPARE(p->RequestLastUpdater().toString(), QString("src"));
            break;
        case UpdateAtMinus1:
        case RequestAtMinus1: {
            // A known value is stored first, so that a refused change can be seen to leave the
            // count at 1 and the last updater at "src". The log is then emptied, and only what the
            // refused call sends is compared.
            v = values({77});
            p->Update(v, 0, "src");
            log.lines.clear();
            v = values({78});
            QCOMPARE(action == UpdateAtMinus1 ? p->Update(v, -1, "src") : p->RequestUpdate(v, -1, "req"), 0);
            QCOMPARE(p->getCount(), 1);
            QCOMPARE(p->RequestLastUpdater().toString(), QString("src"));
            break;
        }
        case UpdateBeyondLimit:
            v = values({1});
            QCOMPARE(p->Update(v, SafeStorage::MaxElements, "src"), 0);
            QCOMPARE(p->getCount(), 1);
            break;
        case RequestBeyondLimit:
            v = values({1});
            QCOMPARE(p->RequestUpdate(v, SafeStorage::MaxElements, "req"), 0);
            QCOMPARE(p->getCount(), 1);
            break;
        case UpdateAcrossLimit:
            v = values({1, 2, 3});
            // The return value is the number of elements stored, here 1 of 3. The count becomes
            // MaxElements because the store is stretched up to the index written, so this row
            // really builds a store of full length.
            QCOMPARE(p->Update(v, SafeStorage::MaxElements - 1, "src"), 1);
            QCOMPARE(p->getCount(), SafeStorage::MaxElements);
            break;
        case RequestAccepted:
        case RequestRejected: {
            CountingHook hook(p);
            v = values({42});
            QCOMPARE(p->RequestUpdate(v, 0, "req"), accepts ? 1 : 0);
            // The hook runs once in both rows: a publication that takes no requests still passes
            // the change through its hooks before rejecting it. A change refused for reaching past
            // the end behaves differently and does not get to them, as requestsPastTheEnd checks.
            QCOMPARE(hook.posts, 1);
            QVariant stored;
            p->RequestData(stored, 0);
            // In the rejected row the element still holds the placeholder text, which converts to
            // 0, so the comparison with 42 is true exactly when the change was accepted.
            QCOMPARE(stored.toInt() == 42, accepts);
            p->removeUpdateCtor(&hook);
            hook.setParent(nullptr);
            break;
        }
        case RenameArmed: {
            v = values({1, 2, 3});
            p->Update(v, 5, "src");
            log.lines.clear();
            const TARNID old = p->getTARNID();
            p->Rename("owner.renamed");
            // Rename withdraws the old entry and makes a new one, so an identifier kept from
            // before no longer leads to this publication. The directory must find the new name
            // with the new identifier and must no longer find the old name.
            QVERIFY(p->getTARNID() != old);
            QVERIFY(p->isArmed());
            QCOMPARE(p->getName(), QString("owner.renamed"));
            PLUGINID pid;
            TARNID eid;
            UserDataProperty d;
            QVERIFY(owner->getPublicationInfo(QString("owner.renamed"), pid, eid, d));
            QCOMPARE(eid, p->getTARNID());
            QVERIFY(!owner->getPublicationInfo(QString("owner.seq"), pid, eid, d));
            break;
        }
        case RenameBare: {
            // Without an entry in the directory a rename only changes the name: nothing is
            // signalled, and the publication does not become armed or findable.
            p->Rename("owner.bareRenamed");
            QCOMPARE(p->getName(), QString("owner.bareRenamed"));
            QVERIFY(!p->isArmed());
            PLUGINID pid;
            TARNID eid;
            UserDataProperty d;
            QVERIFY(!owner->getPublicationInfo(QString("owner.bareRenamed"), pid, eid, d));
            break;
        }
        case DeleteArmed:
        case DeleteBare:
            delete p;
            // The scope guard holds p by reference and deletes whatever it points to at the end.
            // Setting it to null turns that second delete into one that does nothing.
            p = nullptr;
            break;
        case PublishBare:
            v = values({7, 8});
            QVERIFY(!p->isArmed());
            QVERIFY(p->Publish(true, "owner.bare", UserDataProperty("d"), v));
            QVERIFY(p->isArmed());
            // An armed publication cannot be published a second time, not even under another name.
            // The call returns false and adds no line to the log.
            QVERIFY(!p->Publish(true, "owner.bare2", UserDataProperty("d"), v));
            break;
        }
        QCOMPARE(log.lines, expected);
    }

    // What a requested change reaching past the elements held does, by the publication's rule.
    // A refused change reaches no hook and stores nothing.
    void requestsPastTheEnd_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("held");

        const int grow = int(Publication::PastTheEnd::Grow);
        const int refuse = int(Publication::PastTheEnd::Refuse);
        const int inside = int(Publication::PastTheEnd::KeepInside);
        // The publication holds 1,2,3 and each row asks for 8,9. From index 2 the change covers
        // elements 2 and 3, and element 3 does not exist yet: Grow adds it, Refuse turns the whole
        // change down, and KeepInside stores the 8 and drops the 9.
        QTest::newRow("grow across the end")
            << grow << 2 << QStringList{"plugins old 2 2 2 req", "update old 2 2 2 req", "completed 2 2 req"}
            << "1,2,8,9";
        QTest::newRow("refuse across the end") << refuse << 2 << QStringList{"rejected 2 2 req"} << "1,2,3";
        QTest::newRow("refuse, all inside")
            << refuse << 1 << QStringList{"plugins old 1 2 2 req", "update old 1 2 2 req", "completed 1 2 req"}
            << "1,8,9";
        QTest::newRow("keep inside across the end")
            << inside << 2 << QStringList{"plugins old 2 1 1 req", "update old 2 1 1 req", "completed 2 1 req"}
            << "1,2,8";
        // With nothing of the change inside the held elements, KeepInside has nothing left to
        // store and rejects as Refuse does. The rejection carries both values, not a shortened
        // array.
        QTest::newRow("keep inside, starting past the end")
            << inside << 3 << QStringList{"rejected 3 2 req"} << "1,2,3";
    }
    void requestsPastTheEnd()
    {
        QFETCH(int, rule);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        QFETCH(QString, held);

        Publication p(owner, "owner.bounded", UserDataProperty("d", 3, 1, QVariant::Int));
        p.setRequestsPastTheEnd(Publication::PastTheEnd(rule));
        TarnVArray v = values({1, 2, 3});
        // The three values are written before the hook and the log exist, so neither of them sees
        // this update, and the placeholder has been replaced by the time the request is measured
        // against the elements held.
        p.Update(v, 0, "src");
        CountingHook hook(&p);
        SignalLog log(&p);
        v = values({8, 9});
        // The expected lines decide this: a row whose last line is a rejection must return 0 from
        // RequestUpdate and leave the hook uncalled.
        const bool taken = !expected.last().startsWith(QLatin1String("rejected"));
        QCOMPARE(p.RequestUpdate(v, index, "req") > 0, taken);
        QCOMPARE(hook.posts, taken ? 1 : 0);
        QCOMPARE(log.lines, expected);
        TarnVArray now;
        p.RequestData(now, 0, 0);
        QStringList texts;
        for (const QVariant& x : now)
            texts << x.toString();
        QCOMPARE(texts.join(QLatin1Char(',')), held);
        p.removeUpdateCtor(&hook);
        hook.setParent(nullptr);
    }

    // The line about a change reaching past the end names the publication as it is spelled,
    // also when its name holds what reads as a placeholder.
    void pastTheEndLineKeepsTheName_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("said");
        // The message counts elements from 1 while the request counts from 0. Two values requested
        // at index 2 are elements 3 and 4, and with three elements held only element 3 can be
        // taken.
        QTest::newRow("keep inside") << int(Publication::PastTheEnd::KeepInside)
                                     << "owner.%1 %2 takes elements 3 to 3 of the change: elements 4 to 4 are "
                                        "outside its 3 elements";
        // A refusal names the full span of the change, elements 3 to 4, although element 3 by
        // itself would have fitted.
        QTest::newRow("refuse") << int(Publication::PastTheEnd::Refuse)
                                << "owner.%1 %2 refuses the change: elements 3 to 4 are outside its 3 elements";
    }
    void pastTheEndLineKeepsTheName()
    {
        QFETCH(int, rule);
        QFETCH(QString, said);

        // QString::arg replaces the lowest-numbered marker in the text it is called on. If the
        // message were filled step by step with the name first, a later argument would land in the
        // name's own %1 and the line would no longer match.
        Publication p(owner, "owner.%1 %2", UserDataProperty("d", 3, 1, QVariant::Int));
        p.setRequestsPastTheEnd(Publication::PastTheEnd(rule));
        TarnVArray v = values({1, 2, 3});
        p.Update(v, 0, "src");
        MessageCapture log("tarn.core");
        v = values({8, 9});
        p.RequestUpdate(v, 2, "req");
        QCOMPARE(log.containing(said).size(), 1);
    }

    // A hook that reaches its own chain again in the same thread would wait for the lock the
    // chain holds; the inner pass is refused with one line and the updates go on.
    void hookReachingItsOwnChainIsRefused()
    {
        MessageCapture log("tarn.core");
        Publication p(owner, "owner.reentry", UserDataProperty("d"));
        ReenteringHook hook(&p);
        SignalLog signalLog(&p);
        TarnVArray v = values({1});
        // The hook sees 1 and asks for 2 from inside. That inner request is stored and signalled
        // in full, then the outer one goes on and stores its 1.
        QCOMPARE(p.RequestUpdate(v, 0, "req"), 1);
        QCOMPARE(hook.posts, 1);
        // Only the inner pass through the hooks is left out, not the inner change: it still
        // returns one element stored, while posts stays at 1 because the hook was not entered a
        // second time.
        QCOMPARE(hook.inner, 1);
        QVariant held;
        p.RequestData(held, 0);
        QCOMPARE(held.toInt(), 1); // the outer request, stored after the inner one
        QCOMPARE(signalLog.lines, QStringList({"plugins old 0 1 1 again", "update old 0 1 1 again",
                                               "completed 0 1 again", "plugins old 0 1 1 req",
                                               "update old 0 1 1 req", "completed 0 1 req"}));
        QCOMPARE(log.containing("from inside its own update hooks").size(), 1);
        // Setting the counter back makes the hook ask again on the next request, so the same
        // situation arises a second time and the number of logged lines can be seen to stay at 1.
        hook.posts = 0;
        v = values({5});
        p.RequestUpdate(v, 0, "req");
        QCOMPARE(log.containing("from inside its own update hooks").size(), 1); // said once
        p.removeUpdateCtor(&hook);
        hook.setParent(nullptr);
    }

    // Receivers of a publication's emission that update it again (a driver writing the value in
    // force back). Every receiver, whether connected before or after the writer, sees the
    // emitted update first and the updates made during it afterwards, in the order made.
    void updatesMadeDuringEmissionFollowIt_data()
    {
        // Each entry is a pair of values to write back. The entry "chain" is a switch instead: it
        // makes the writer answer its own "drv" update with one more.
        QTest::addColumn<QStringList>("writes"); // what the writer does on seeing "req"
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("inForce");
        QTest::newRow("write-back") << QStringList{"0,100"}
                                    << QStringList{"-10,120 req", "0,100 drv", "completed"} << "0,100";
        QTest::newRow("two write-backs, in order")
            << QStringList{"1,1", "2,2"} << QStringList{"-10,120 req", "1,1 drv", "2,2 drv", "completed"}
            << "2,2";
        QTest::newRow("a write-back answered by another")
            << QStringList{"5,5", "chain"} << QStringList{"-10,120 req", "5,5 drv", "6,6 chain", "completed"}
            << "6,6";
    }
    void updatesMadeDuringEmissionFollowIt()
    {
        QFETCH(QStringList, writes);
        QFETCH(QStringList, expected);
        QFETCH(QString, inForce);
        auto pair = [](const QString& text) {
            return values({text.section(',', 0, 0).toInt(), text.section(',', 1).toInt()});
        };
        Publication p(owner, "owner.writeBack", UserDataProperty("w", 2, 1, QVariant::Double));
        // Connected once before the writer and once after it, since direct receivers are called in
        // the order they connected. If the write-back were sent at once from inside the first
        // signal, the update signal for 0,100 would arrive ahead of the one for -10,120.
        auto valueLog = [&p](QStringList& lines) {
            connect(&p, &Publication::NotifyUpdateSignal, &p,
                    [&lines](PLUGINID, TARNID, const TarnVArray& v, int, int, const QVariant& u) {
                        lines << QString("%1,%2 %3").arg(v.value(0).toInt()).arg(v.value(1).toInt()).arg(u.toString());
                    });
            connect(&p, &Publication::RequestedUpdateCompleted, &p,
                    [&lines](const TarnVArray&, int, const QVariant&) { lines << "completed"; });
        };
        QStringList before, after;
        valueLog(before);
        // The switch has to come out of the list, or the writer would take it for a pair of
        // numbers and write it back. removeAll returns how many it removed, which tells whether
        // the switch was there.
        const bool chain = writes.removeAll("chain") > 0;
        connect(&p, &Publication::NotifyUpdatePluginsSignal, &p,
                [&](PLUGINID, TARNID, const TarnVArray& v, int, int, const QVariant& u) {
                    if (u == "req") {
                        for (const QString& w : writes) {
                            TarnVArray back = pair(w);
                            p.Update(back, 0, "drv");
                        }
                    } else if (u == "drv" && chain) {
                        // 5,5 is answered by 6,6, and there it stops, because an update marked
                        // "chain" matches neither branch. "completed" is expected after this last
                        // update, so the request reports completion only when everything made
                        // during its emission has been sent.
                        TarnVArray next = values({v.at(0).toInt() + 1, v.at(1).toInt() + 1});
                        p.Update(next, 0, "chain");
                    }
                });
        valueLog(after);
        TarnVArray request = values({-10, 120});
        QCOMPARE(p.RequestUpdate(request, 0, "req"), 2);
        QCOMPARE(before, expected);
        QCOMPARE(after, expected);
        TarnVArray held;
        p.RequestData(held, 0, 2);
        QCOMPARE(held, pair(inForce));
    }

    // Renamed (as a link does under its own name to announce a new shape), a publication sends
    // its values again; a receiver that writes a value back on seeing them (an owner holding its
    // own setting in bounds) is heard after them, by every receiver, so that the value in force
    // is the last one each of them sees, not the values sent before it.
    void updatesMadeDuringARenameFollowIt_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QString>("renamedTo");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("write-back, other name")
            << QStringList{"0,100"} << "owner.renamedWriteBack" << QStringList{"3,4 publisher", "0,100 drv"};
        // Renaming to the name it already has must still send the values again; it is not skipped
        // as a change of nothing.
        QTest::newRow("write-back, own name")
            << QStringList{"0,100"} << "owner.writeBackRenamed" << QStringList{"3,4 publisher", "0,100 drv"};
        QTest::newRow("two write-backs, in order") << QStringList{"1,1", "2,2"} << "owner.renamedTwice"
                                                   << QStringList{"3,4 publisher", "1,1 drv", "2,2 drv"};
    }
    void updatesMadeDuringARenameFollowIt()
    {
        QFETCH(QStringList, writes);
        QFETCH(QString, renamedTo);
        QFETCH(QStringList, expected);
        Publication p(owner, "owner.writeBackRenamed", UserDataProperty("w", 2, 1, QVariant::Int));
        TarnVArray first = values({3, 4});
        p.Update(first, 0, "src");
        auto text = [](const TarnVArray& v, const QVariant& u) {
            return QString("%1,%2 %3").arg(v.value(0).toInt()).arg(v.value(1).toInt()).arg(u.toString());
        };
        QStringList plugins, updates;
        connect(&p, &Publication::NotifyUpdatePluginsSignal, &p,
                [&](PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant& u) {
                    // Values sent again by a rename carry "publisher". Answering only those keeps
                    // the writer from reacting to its own "drv" updates, which would go on without
                    // end.
                    if (u != "publisher")
                        return;
                    for (const QString& w : writes) {
                        TarnVArray back = values({w.section(',', 0, 0).toInt(), w.section(',', 1).toInt()});
                        p.Update(back, 0, "drv");
                    }
                });
        // Receivers connected after the writer: subscriptions, the database's tracking.
        connect(&p, &Publication::NotifyUpdatePluginsSignal, &p,
                [&](PLUGINID, TARNID, const TarnVArray& v, int i, int, const QVariant& u) {
                    // The rename also sends "Publication Down" at index -1 with no values. It is
                    // left out here, so that both lists hold only values and can share one
                    // expected list.
                    if (i >= 0)
                        plugins << text(v, u);
                });
        connect(&p, &Publication::NotifyUpdateSignal, &p,
                [&](PLUGINID, TARNID, const TarnVArray& v, int, int, const QVariant& u) { updates << text(v, u); });
        p.Rename(renamedTo);
        QCOMPARE(plugins, expected);
        QCOMPARE(updates, expected);
        QVERIFY(p.isArmed());
        QCOMPARE(p.getName(), renamedTo);
        TarnVArray held;
        p.RequestData(held, 0, 2);
        // Ties what was heard to what is stored: the last line a receiver got must be the value
        // that a read returns afterwards.
        QCOMPARE(text(held, "drv"), expected.last());
    }

    // A receiver that deletes the publication ends the emission there: nothing held is sent
    // from a publication that is gone.
    // Also when the emission is that of a rename sending the values again: the publication
    // leaves the directory under its new name, and its subscribers hear that it went.
    void publicationDeletedDuringItsEmission_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("while updated") << false << QStringList({"first", "Publication Down"});
        QTest::newRow("while renamed")
            << true << QStringList({"first", "Publication Down", "publisher", "Publication Down"});
    }
    void publicationDeletedDuringItsEmission()
    {
        QFETCH(bool, renamed);
        QFETCH(QStringList, expected);
        // Created on the heap because the receiver deletes it in the middle of an emission. The
        // guard is a QPointer, which turns null when the object is destroyed and so shows that the
        // deletion took place.
        auto* p = new Publication(owner, "owner.deleted", UserDataProperty("d", 1, 1));
        QPointer<Publication> guard(p);
        const QString deletedOn = renamed ? "publisher" : "first";
        QStringList lines;
        connect(p, &Publication::NotifyUpdatePluginsSignal, this,
                [&](PLUGINID, TARNID, const TarnVArray& v, int, int, const QVariant& u) {
                    lines << u.toString();
                    // Deleting p sends "Publication Down" to this same receiver while it is still
                    // running. That text does not equal deletedOn, so the inner call only adds its
                    // line and does not delete again. The update marked "held" is made just before
                    // the deletion and must not appear in the lines.
                    if (u == deletedOn && v.size() == 1) {
                        TarnVArray second = values({2});
                        p->Update(second, 0, "held");
                        delete p;
                    }
                });
        TarnVArray first = values({1});
        p->Update(first, 0, "first");
        if (renamed)
            p->Rename("owner.deletedRenamed");
        QVERIFY(guard.isNull());
        QCOMPARE(lines, expected);
        PLUGINID pid = 0;
        TARNID eid = 0;
        UserDataProperty d;
        QVERIFY(!owner->getPublicationInfo("owner.deleted", pid, eid, d));
        QVERIFY(!owner->getPublicationInfo("owner.deletedRenamed", pid, eid, d));
    }

    // Several threads updating one publication at once: their updates may interleave, yet each
    // reaches every receiver once, and none is lost or sent by another thread than its maker.
    void severalThreadsUpdating()
    {
        Publication p(owner, "owner.threads", UserDataProperty("t", 1, 1, QVariant::Int));
        constexpr int writers = 4;
        // Four writers with 3000 updates each must give 12000 calls of each receiver, a sum that
        // shows lost updates as well as doubled ones. The counters are atomic because the
        // receivers run in all four writers.
        constexpr int perWriter = 3000;
        QAtomicInt plugins(0), updates(0), foreign(0);
        connect(&p, &Publication::NotifyUpdatePluginsSignal, &p,
                [&](PLUGINID, TARNID, const TarnVArray& v, int, int, const QVariant& u) {
                    plugins.fetchAndAddOrdered(1);
                    // Sent in the thread that made it: the maker's name travels as user data.
                    if (u.toString() != QThread::currentThread()->objectName() || v.size() != 1)
                        foreign.fetchAndAddOrdered(1);
                },
                Qt::DirectConnection);
        // A direct connection runs the receiver in the thread that emits. With the default kind,
        // emissions from the writers would be queued to the thread p lives in, and the check of
        // the current thread's name would mean nothing.
        connect(&p, &Publication::NotifyUpdateSignal, &p,
                [&](PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant&) { updates.fetchAndAddOrdered(1); },
                Qt::DirectConnection);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int w = 0; w < writers; ++w) {
            const QString name = QString("writer%1").arg(w);
            threads.emplace_back(QThread::create([&p, name] {
                QThread::currentThread()->setObjectName(name);
                for (int i = 0; i < perWriter; ++i) {
                    TarnVArray one = values({i});
                    p.Update(one, 0, name);
                }
            }));
        }
        for (auto& t : threads)
            t->start();
        for (auto& t : threads)
            QVERIFY(t->wait(120000));
        QCOMPARE(int(plugins), writers * perWriter);
        QCOMPARE(int(updates), writers * perWriter);
        QCOMPARE(int(foreign), 0);
        QVariant last;
        QCOMPARE(p.RequestData(last, 0), 1);
        // Each writer ends with 2999, so whichever of them comes last overall, the value left in
        // force is 2999. Any other value would mean that an older update overtook a later one.
        QCOMPARE(last.toInt(), perWriter - 1);
    }

    // The first update of a publication beside its placeholder puts a value of the declared type at
    // element 0; an update of element 0 made by another thread at that moment is kept.
    void firstUpdatesOfTwoThreads()
    {
        int lost = 0;
        // The collision depends on timing, so it is tried up to 1000 times with a new publication
        // each time, and the loop ends early at the first loss.
        for (int round = 0; round < 1000 && lost == 0; ++round) {
            Publication p(nullptr, "first.threads", UserDataProperty("t", 2, 1, QVariant::Int));
            QAtomicInt ready(0);
            auto writer = [&](int index, int value) {
                return QThread::create([&p, &ready, index, value] {
                    // Each writer reports in and then spins until both have done so, which brings
                    // the two updates as close together as possible. The update of element 1 also
                    // replaces the placeholder in element 0; in either order the 5 must remain
                    // there.
                    ready.fetchAndAddOrdered(1);
                    while (ready.loadAcquire() < 2)
                        QThread::yieldCurrentThread();
                    TarnVArray one = values({value});
                    p.Update(one, index, "w");
                });
            };
            std::unique_ptr<QThread> beside(writer(1, 7)), first(writer(0, 5));
            beside->start();
            first->start();
            QVERIFY(beside->wait(60000));
            QVERIFY(first->wait(60000));
            QVariant held;
            p.RequestData(held, 0);
            if (held != QVariant(5))
                ++lost;
        }
        QCOMPARE(lost, 0);
    }

    // A publication in its owner's thread and a subscriber in another that asks for changes while
    // the owner works on it: requests reach past the end of a setting of four elements, one
    // carries NaN, the owner renames it between two requests, empties and refills it with fewer
    // elements, and deletes it with a request still on its way. Each request is decided on the
    // publication as it stands when the request arrives, in the order sent, and the last one is
    // dropped with the publication.
    void requestsWhileTheOwnerReshapesIt()
    {
        QThread ownerThread;
        ownerThread.start();
        auto stop = qScopeGuard([&ownerThread] {
            ownerThread.quit();
            ownerThread.wait(30000);
        });
        // Work meant for the owner is queued to this object, which lives in the owner's thread,
        // and is deleted there when the thread finishes.
        QObject* context = new QObject;
        context->moveToThread(&ownerThread);
        connect(&ownerThread, &QThread::finished, context, &QObject::deleteLater);
        auto inOwner = [context](std::function<void()> work) {
            QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
        };
        std::atomic<Publication*> made{nullptr};
        QStringList log;
        // Lives in the test thread while the publication emits in the owner's thread. The
        // connections are therefore queued, and the log is only touched by the test thread, with
        // no lock needed.
        QObject receiver;
        auto record = [&log, &receiver](Publication* p) {
            const TARNID first = p->getTARNID();
            auto id = [first](TARNID t) { return t == first ? QString("old") : QString("new"); };
            auto text = [](const TarnVArray& v) {
                QStringList parts;
                for (const QVariant& x : v)
                    parts << (x.type() == QVariant::Double && qIsNaN(x.toDouble()) ? QString("nan") : x.toString());
                return parts.join(',');
            };
            connect(p, &Publication::NotifyUpdatePluginsSignal, &receiver,
                    [&log, id, text](PLUGINID, TARNID t, const TarnVArray& v, int i, int n, const QVariant& u) {
                        log << QString("plugins %1 %2 %3 [%4] %5").arg(id(t)).arg(i).arg(n).arg(text(v), u.toString());
                    });
            connect(p, &Publication::RequestedUpdateCompleted, &receiver,
                    [&log, text](const TarnVArray& v, int i, const QVariant& u) {
                        log << QString("completed %1 [%2] %3").arg(i).arg(text(v), u.toString());
                    });
            connect(p, &Publication::RequestedUpdateRejected, &receiver,
                    [&log, text](const TarnVArray& v, int i, const QVariant& u) {
                        log << QString("rejected %1 [%2] %3").arg(i).arg(text(v), u.toString());
                    });
        };
        inOwner([&] {
            auto* p = new Publication(owner, "story.setting", UserDataProperty("s", 4, 1, QVariant::Double));
            record(p);
            TarnVArray four = values({1.0, 2.0, 3.0, 4.0});
            p->Update(four, 0, "owner");
            p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
            // Set last, so the test thread sees the pointer only when the four values, the rule
            // and the connections are in place.
            made = p;
        });
        QTRY_VERIFY_WITH_TIMEOUT(made.load() != nullptr, 30000);
        Publication* p = made;
        auto request = [p](TarnVArray v, int index, const QString& who) {
            // The request is posted to the publication's thread, as the owner's work is. Qt keeps
            // posted events of equal priority in order within a thread, even for different
            // receivers, so the sequence written below is the sequence carried out.
            QMetaObject::invokeMethod(p, "NotifyRequestUpdatePluginsSlot", Qt::QueuedConnection,
                                      Q_ARG(TarnVArray, v), Q_ARG(int, index), Q_ARG(QVariant, QVariant(who)));
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Request "c" asks for index 3, the fourth element, after the publication was refilled
        // with two. Nothing of it lies inside, so even KeepInside refuses it. The message must
        // also show the name given by the rename.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("story.renamed refuses the change: elements 4 to 4 are outside its 2 elements"));
        // Four elements are held, so from index 2 only two of the three values fit: the NaN and
        // the 7 are stored and the 8 is dropped. The rename that follows sends 1,2,nan,7 again.
        request(values({nan, 7.0, 8.0}), 2, "a");
        inOwner([p] { p->Rename("story.renamed"); });
        request(values({std::numeric_limits<double>::lowest()}), 0, "b");
        // Clear adds no line to the expected log; only the refill with 5,6 is signalled. From here
        // on the bound is two elements, so request "d" at index 1 keeps its 10 and loses its 11.
        inOwner([p] {
            p->Clear();
            TarnVArray two = values({5.0, 6.0});
            p->Update(two, 0, "owner");
        });
        request(values({9.0}), 3, "c");
        request(values({10.0, 11.0}), 1, "d");
        std::atomic<bool> gone{false};
        inOwner([p, &gone] {
            delete p;
            gone = true;
        });
        request(values({12.0}), 0, "e");
        QTRY_VERIFY_WITH_TIMEOUT(gone.load(), 30000);
        // Whatever was on its way to the receiver has arrived once the owner's thread is idle.
        std::atomic<bool> idle{false};
        inOwner([&idle] { idle = true; });
        QTRY_VERIFY_WITH_TIMEOUT(idle.load(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(log.size(), 12, 30000);
        const QStringList expected{
            "plugins old 0 4 [1,2,3,4] owner",
            "plugins old 2 2 [nan,7] a",
            "completed 2 [nan,7] a",
            "plugins old -1 0 [] Publication Down",
            "plugins new 0 4 [1,2,nan,7] publisher",
            QString("plugins new 0 1 [%1] b").arg(QVariant(std::numeric_limits<double>::lowest()).toString()),
            QString("completed 0 [%1] b").arg(QVariant(std::numeric_limits<double>::lowest()).toString()),
            "plugins new 0 2 [5,6] owner",
            "rejected 3 [9] c",
            "plugins new 1 1 [10] d",
            "completed 1 [10] d",
            "plugins new -1 0 [] Publication Down",
        };
        if (log != expected)
            qWarning().noquote() << log.join('\n');
        QCOMPARE(log, expected);
    }

    void emptyUpdateStillSetsLastUpdater()
    {
        Publication p(owner, "owner.empty", UserDataProperty());
        TarnVArray none;
        // An update without values returns 0 and leaves the placeholder where it is, yet its user
        // data is recorded as the last updater.
        QCOMPARE(p.Update(none, 0, "a"), 0);
        QCOMPARE(p.getCount(), 1);
        QCOMPARE(p.RequestLastUpdater().toString(), QString("a"));
        QCOMPARE(p.Update(none, 4, "b"), 0);
        // Even with nothing to write, the store is stretched up to the index given, so an empty
        // update at 4 leaves four elements. Clear then removes the elements but keeps "b" as last
        // updater.
        QCOMPARE(p.getCount(), 4);
        p.Clear();
        QCOMPARE(p.getCount(), 0);
        QCOMPARE(p.RequestLastUpdater().toString(), QString("b"));
    }

    void duplicateNameIsRefusedOnlyWithinOnePlugin()
    {
        // Counts what the owner announces: one signal for the first publication, and none added by
        // the refused second one.
        QSignalSpy announced(owner, &PluginInterface::NotifyValidityPluginsSignal);
        Publication first(owner, "dup.x", UserDataProperty());
        QCOMPARE(announced.count(), 1);
        QString name = "dup.x";
        Publication second(owner);
        const QRegularExpression said("already holds a publication named dup.x - the second one stays out");
        // An expected message has to be declared before the call that causes it, and QtTest fails
        // the test if it does not come. It is declared again further down because each declaration
        // covers one message.
        QTest::ignoreMessage(QtWarningMsg, said);
        QCOMPARE(owner->AddEntry(name, &second), -1);
        QCOMPARE(announced.count(), 1);
        Publication elsewhere(other, "dup.x", UserDataProperty());
        PLUGINID pid;
        TARNID eid;
        UserDataProperty d;
        QVERIFY(other->getPublicationInfo(QString("dup.x"), pid, eid, d));
        QCOMPARE(eid, elsewhere.getTARNID());
        QVERIFY(owner->getPublicationInfo(QString("dup.x"), pid, eid, d));
        QCOMPARE(eid, first.getTARNID());
        // A refused duplicate that is destroyed leaves the first entry alone.
        QTest::ignoreMessage(QtWarningMsg, said);
        {
            // Lives for this block only, so its destructor runs before the directory is asked
            // again. Being refused, it has no entry of its own, and going away it must not
            // withdraw the one that shares its name.
            Publication refused(owner, "dup.x", UserDataProperty());
        }
        QVERIFY(owner->getPublicationInfo(QString("dup.x"), pid, eid, d));
        QCOMPARE(eid, first.getTARNID());
    }


    // A plug-in that hears its own publication withdrawn may publish one of that name again
    // at once: the new one is entered, found by name and joined by the waiting subscriptions.
    void republishedWhileWithdrawn()
    {
        auto* re = new Republisher;
        re->SetLocalPluginFileName("/p/tarnre.so");
        re->watched = "re.kept";
        RegisterPlugin(re, "re", "re.db");
        auto cleanup = qScopeGuard([re] {
            re->watched.clear(); // nothing more made while the made ones go
            qDeleteAll(re->made);
            delete re;
        });
        auto* first = new Publication(re, "re.kept", UserDataProperty("first"));
        // Waits until the plug-in has heard the first publication announced, so that what it hears
        // next is the withdrawal caused by the delete below.
        QTRY_COMPARE_WITH_TIMEOUT(re->heard, 1, 30000);
        delete first;
        QTRY_COMPARE_WITH_TIMEOUT(re->made.size(), 1, 30000);
        PLUGINID pid = 0;
        TARNID eid = 0;
        UserDataProperty d;
        QVERIFY(re->getPublicationInfo(QString("re.kept"), pid, eid, d));
        // The name must lead to the replacement, and the count of 1 shows that the withdrawn entry
        // is gone and was not left beside the new one.
        QCOMPARE(eid, re->made.at(0)->getTARNID());
        QCOMPARE(d.description, QString("again"));
        QCOMPARE(re->NbrPublications(), 1);
    }


    // A publication is entered once: a second name would stay in the directory after the
    // publication is gone, which withdraws the entry its identifier leads to.
    void aPublicationIsEnteredUnderOneName()
    {
        // Compared with a second list taken when the publication is gone. A second name entered by
        // mistake would still be there and make that list longer.
        QList<Sper> before;
        owner->getPublicationNameInfo(before);
        {
            Publication a(owner, "once.a", UserDataProperty("a"));
            QSignalSpy announced(owner, &PluginInterface::NotifyValidityPluginsSignal);
            QString second = "once.b";
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("holds this publication as once.a already; it is not entered as once.b"));
            QCOMPARE(owner->AddEntry(second, &a), -1);
            QCOMPARE(announced.count(), 0);
            PLUGINID pid;
            TARNID eid;
            UserDataProperty d;
            QVERIFY(!owner->getPublicationInfo(second, pid, eid, d));
            QVERIFY(owner->getPublicationInfo(QString("once.a"), pid, eid, d));
            QCOMPARE(eid, a.getTARNID());
        }
        QList<Sper> after;
        owner->getPublicationNameInfo(after);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(owner->NbrPublications(), before.size());

        // Nor in the directory of a plug-in that does not own it, which it never withdraws from.
        const int elsewhere = other->NbrPublications();
        {
            Publication a(owner, "once.owned", UserDataProperty("a"));
            QString name = "once.foreign";
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not enter once.foreign - it belongs to another plug-in"));
            QCOMPARE(other->AddEntry(name, &a), -1);
        }
        QCOMPARE(other->NbrPublications(), elsewhere);
    }

    void directoryQueries()
    {
        // B is made before A on purpose: index 0 must give p1.A, so the directory is ordered by
        // name and not by time of entry.
        Publication b(owner, "p1.B", UserDataProperty("b"));
        Publication a(owner, "p1.A", UserDataProperty("a"));
        Publication c(other, "p2.C", UserDataProperty("c"));
        const int n = owner->NbrPublications();
        PLUGINID pid = 0;
        TARNID eid = 0;
        QString name;
        UserDataProperty d;
        // Valid positions run from 0 to n - 1, and both neighbours of that range must be turned
        // down.
        QVERIFY(!owner->getPublicationInfo(-1, pid, eid, name, d));
        QVERIFY(!owner->getPublicationInfo(n, pid, eid, name, d));
        QVERIFY(owner->getPublicationInfo(0, pid, eid, name, d));
        QCOMPARE(name, QString("p1.A"));
        QCOMPARE(eid, a.getTARNID());
        QCOMPARE(d.description, QString("a"));
        QCOMPARE(pid, owner->GetLocalPluginId());

        // The list starts with an entry of its own to show that results are added behind what it
        // holds. The exact comparison also needs earlier tests to have left nothing in either
        // directory.
        QList<Sper> all{Sper{"kept", 0, UserDataProperty()}};
        owner->getAllPublicationNameInfo(all);
        QStringList names;
        for (const Sper& s : all)
            names << s.name;
        QCOMPARE(names, QStringList({"kept", "p1.A", "p1.B", "p2.C"}));

        // An unknown plug-in or entry returns false and leaves the array at its one element. A
        // request that succeeds replaces the content: element 1 of 5,6 leaves just the 6, not 9
        // and 6.
        TarnVArray out = values({9});
        QVERIFY(!owner->RequestData(out, 4242, a.getTARNID(), 0, 0));
        QVERIFY(!owner->RequestData(out, owner->GetLocalPluginId(), 999999, 0, 0));
        QCOMPARE(out.size(), 1);
        TarnVArray v = values({5, 6});
        a.Update(v, 0, "x");
        QVERIFY(other->RequestData(out, owner->GetLocalPluginId(), a.getTARNID(), 1, 1));
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.at(0).toInt(), 6);

        // The pointer comes back already locked, so the caller owes one unlock. An identifier from
        // the other plug-in's directory gives null, and then there is nothing to unlock.
        Publication* locked = owner->getAndLockPublication(b.getTARNID());
        QCOMPARE(locked, &b);
        locked->unlock();
        QVERIFY(owner->getAndLockPublication(c.getTARNID()) == nullptr);
    }

    // A publication of one value costs a few hundred bytes beside its value, whatever a
    // value array may hold inline: a mounted table keeps one publication per row.
    void aPublicationOfOneValueIsSmall()
    {
        constexpr int count = 10000;
        std::vector<std::unique_ptr<Publication>> many;
        many.reserve(count);
        const QVariant source("publisher");
        // Read after the vector has reserved its room and the shared user data exists, so neither
        // counts towards the result. uordblks is the number of heap bytes in use; the growth
        // divided by 10000 therefore includes each publication's name and its value.
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < count; ++i) {
            many.emplace_back(new Publication(nullptr, QStringLiteral("small.%1").arg(i),
                                              UserDataProperty("", 1, 1, QVariant::Double)));
            many.back()->Update(QVariant(i + 0.5), 0, source);
        }
        const qint64 perPublication = qint64(mallinfo2().uordblks - before) / count;
        qInfo() << "one publication of one value takes" << perPublication << "bytes";
        QVERIFY2(perPublication < 1024, QByteArray::number(perPublication).constData());
        QVariant last;
        QCOMPARE(many.back()->RequestData(last, 0), 1);
        QCOMPARE(last.toDouble(), count - 0.5);
    }

    // The object lock is taken again by the thread that holds it (the name service locks a
    // publication a caller may already hold) and keeps every other thread out until the last
    // unlock.
    void objectLockIsRecursiveAndExclusive()
    {
        Publication p(nullptr, "lock.me", UserDataProperty());
        p.lock();
        p.lock();
        // Stays -1 if the other thread does not get as far as reading shared. A 0 would mean it
        // got the lock after the first unlock, when this thread still held it once.
        int seenByOther = -1;
        int shared = 0;
        // Its only step before the lock is to ask for it, so it can read shared only after the
        // last unlock, by which time the value is 1.
        QThread* other = QThread::create([&] {
            p.lock();
            seenByOther = shared;
            p.unlock();
        });
        other->start();
        p.unlock();
        // Still held once: whatever the other thread does meanwhile, it cannot have the lock.
        shared = 1;
        p.unlock();
        QVERIFY(other->wait(30000));
        delete other;
        QCOMPARE(seenByOther, 1);
        // Free again for this thread.
        p.lock();
        p.unlock();
    }

    // Plug-ins registered one after another while a publication is renamed back and forth in
    // another thread: each learns of every entry it hears go, and of none twice; the one entry it
    // is left with is the publication as it stands.
    void registeredWhileAPublicationIsRenamed()
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> settled{false};
        std::atomic<bool> checked{false};
        std::atomic<TARNID> finalId{-1};
        std::atomic<int> renames{0};
        QString finalName;
        // The publication is created and renamed entirely in this thread. finalName is a plain
        // string, written before settled is set and read only after settled has been seen, which
        // is what makes the access from the test thread orderly.
        std::thread renamer([&] {
            Publication p(owner, "swing.a", UserDataProperty("swing"));
            for (int i = 0; !stop; ++i) {
                // It starts as swing.a, so the first pass, with i = 0, goes to swing.b and each
                // pass changes the name. Every rename gives a new identifier, so each one adds
                // another entry for the plug-ins to hear about.
                p.Rename(i % 2 ? QStringLiteral("swing.a") : QStringLiteral("swing.b"));
                ++renames;
            }
            finalName = p.getName();
            finalId = p.getTARNID();
            settled = true;
            while (!checked)
                std::this_thread::yield();
        });
        // Sets both flags, since the thread may be in either of its loops when a check fails, and
        // join would otherwise not return. The publication stays alive until checked is set; going
        // earlier, it would add a withdrawal to what the plug-ins have heard.
        auto joiner = qScopeGuard([&] {
            stop = true;
            checked = true;
            renamer.join();
        });
        QList<RecordingPlugin*> late;
        QList<PLUGINID> lateIds;
        // Declared after the joiner, so it runs before it: the late plug-ins are unloaded and
        // deleted while the renaming thread still holds its publication.
        auto unloader = qScopeGuard([&] {
            for (PLUGINID id : qAsConst(lateIds))
                UnLoadPlugin(id);
            qDeleteAll(late);
        });
        for (int k = 0; k < 12; ++k) {
            auto* r = new RecordingPlugin;
            r->SetLocalPluginFileName("/p/tarnlate.so");
            late << r;
            lateIds << RegisterPlugin(r, QString("late%1").arg(k), "late.db");
        }
        // The last one registered hears renames too.
        const int registered = renames;
        // The last plug-in needs renames of its own to hear, so more than ten have to follow its
        // registration before the renaming is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(renames > registered + 10, 30000);
        stop = true;
        QTRY_VERIFY_WITH_TIMEOUT(settled.load(), 30000);
        for (RecordingPlugin* r : qAsConst(late)) {
            // Everything posted to it before the renames stopped has run once this has.
            tarl::test::runIn(r, [] {});
            QMap<TARNID, QList<bool>> heard;
            QMap<TARNID, QString> names;
            for (const auto& e : r->publicationEvents()) {
                if (!e.name.startsWith("swing."))
                    continue;
                // Collects the statuses by identifier in the order heard. An entry announced and
                // withdrawn reads true, false; the one still standing reads true alone. Two
                // announcements, or a withdrawal without an announcement before it, match neither
                // form and fail.
                heard[e.entryId] << e.status;
                if (e.status)
                    names[e.entryId] = e.name;
            }
            QList<TARNID> open;
            for (auto it = heard.cbegin(); it != heard.cend(); ++it) {
                const QList<bool>& s = it.value();
                const bool once = s == QList<bool>{true, false} || s == QList<bool>{true};
                QVERIFY2(once,
                         qPrintable(QString("entry %1 heard as %2 times true of %3")
                                        .arg(it.key())
                                        .arg(s.count(true))
                                        .arg(s.size())));
                if (s.size() == 1)
                    open << it.key();
            }
            // Exactly one entry may be left open, and it must carry the identifier the publication
            // ended with.
            QCOMPARE(open, QList<TARNID>{finalId.load()});
            QCOMPARE(names.value(finalId), finalName);
            if (r == late.last())
                QVERIFY(heard.size() > 10);
        }
    }

    void lockedPublicationOutlivesItsDestructor()
    {
        auto* p = new Publication(owner, "owner.locked", UserDataProperty());
        Publication* locked = owner->getAndLockPublication(p->getTARNID());
        QVERIFY(locked);
        QAtomicInt destroyed(0);
        // The delete runs in a thread of its own because it is expected to block: the test thread
        // holds the lock until it has looked at the publication.
        QThread* deleter = QThread::create([&] {
            delete p;
            destroyed = 1;
        });
        deleter->start();
        // Tells the guard whether the unlock is still owed. On an early exit the guard has to
        // unlock before it waits, or the deleter would go on waiting for the lock and the test for
        // the deleter.
        bool stillLocked = true;
        // Whatever fails below, the deleter must not outlive this function's locals.
        auto joinDeleter = qScopeGuard([&] {
            if (stillLocked)
                locked->unlock();
            deleter->wait();
            delete deleter;
        });
        // The destructor takes the entry out at once, then waits for the reader.
        const TARNID id = locked->getTARNID();
        // Looking the entry up takes the lock once more in this thread, so it is given back at
        // once. The count returns to the one hold taken at the start, and the destructor stays
        // blocked.
        auto stillEntered = [&] {
            Publication* again = owner->getAndLockPublication(id);
            if (again)
                again->unlock();
            return again != nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!stillEntered(), 30000);
        // Gives a destructor that did not wait some time to finish, so that the check of destroyed
        // would catch it. The name is then read from the object, which must still be whole.
        QTest::qWait(50);
        QCOMPARE(int(destroyed), 0);
        QCOMPARE(locked->getName(), QString("owner.locked"));
        // Cleared before the unlock, so that the guard does not unlock again an object that may be
        // gone by then.
        stillLocked = false;
        locked->unlock();
        QVERIFY(deleter->wait(30000));
        QCOMPARE(int(destroyed), 1);
    }
};

// Supplies a main with a core application and no GUI, which the queued calls and timed waits above
// rely on. The class carries Q_OBJECT in a source file, so its generated moc code has to be
// included after it.
QTEST_GUILESS_MAIN(TestPublication)
#include "tst_publication.moc"
