/*
 * Checks with Qt Test how SafeStorage keeps an array of values that grows on demand, and how a
 * PSAbstract runs the chain of UpdateCtor hooks attached to it. Qt Test calls the private slots in
 * turn and repeats a slot for each row of the _data slot of the same name. The storage tests fill
 * a fresh store from range() and compare what comes back as text(). The hook tests let hooks write
 * to a shared log, so comparing one string list shows which hooks ran and in what order. Objects
 * and logs are declared before the hooks that point to them, so they outlive them.
 */
#include "psabstract.h"
#include "safestorage.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <limits>

using namespace tarl;

namespace {
// Values counting up from "from"; past the largest int (rows at huge indices, where only the
// refusal matters) they count from 0 instead of overflowing.
TarnVArray range(int from, int n)
{
    TarnVArray v;
    // The test subtracts i from the maximum instead of adding it to "from", so the check itself
    // cannot overflow. From 0x7fffffff with n = 5 the values are 2147483647 1 2 3 4.
    for (int i = 0; i < n; ++i)
        v.append(from > std::numeric_limits<int>::max() - i ? i : from + i);
    return v;
}

// Stores "values" as a compact text: "0 1 - 3" (invalid elements as "-").
QString text(const TarnVArray& v)
{
    QStringList parts;
    for (const QVariant& x : v)
        parts << (x.isValid() ? x.toString() : QStringLiteral("-"));
    return parts.join(' ');
}

// Logs its calls and leaves a visible mark on the values: the pre step adds a fixed number, the
// post step appends an element. The log belongs to the test.
class Hook : public UpdateCtor {
public:
    Hook(PSAbstract* on, int add, QStringList* log, const QString& name)
        : UpdateCtor(on), add(add), log(log), name(name)
    {
    }
    void preUpdate(TarnVArray& values, int, QVariant userData) override
    {
        // Logged before the change, so the entry shows what the hooks earlier in the chain made of
        // the values.
        log->append("pre " + name + " " + text(values));
        for (QVariant& v : values)
            v = v.toInt() + add;
        // userData is a by-value parameter, so this changes the hook's own copy and the caller
        // must still see its old value.
        userData = "changed";
    }
    void postUpdate(TarnVArray& values, int index, QVariant) override
    {
        log->append(QString("post %1 %2").arg(name).arg(index));
        values.append(-1);
    }
    int add;
    QStringList* log;
    QString name;
};

class Object : public PSAbstract {
public:
    Object() : PSAbstract(nullptr, Publisher, "x") {}
};
} // namespace

class TestSafeStorage : public QObject {
    Q_OBJECT
private slots:
    // "returned" is the size of the store before the call, also where the call is refused; "after"
    // is the whole content afterwards.
    void store_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("returned");
        QTest::addColumn<QString>("after");
        // Storing past the end fills the gap with invalid elements: indices 0 to 9 here, then the
        // five values.
        QTest::newRow("five at 10 into empty") << "" << 10 << 5 << 0 << "- - - - - - - - - - 10 11 12 13 14";
        QTest::newRow("overwrite inside") << "0 1 2 3" << 1 << 2 << 4 << "0 1 2 3";
        QTest::newRow("grow at end") << "0 1" << 2 << 2 << 2 << "0 1 2 3";
        // With no values, a store still grows up to the index: size 1 becomes 3, and index 3
        // itself is not created.
        QTest::newRow("empty values grow to index") << "0" << 3 << 0 << 1 << "0 - -";
        QTest::newRow("empty values inside change nothing") << "0 1 2" << 1 << 0 << 3 << "0 1 2";
        QTest::newRow("negative index ignored") << "0 1" << -1 << 3 << 2 << "0 1";
        QTest::newRow("huge index ignored") << "0" << 2000000000 << 1 << 1 << "0";
        // 0x7fffffff + 5 does not fit an int, so the bounds check must hold without relying on
        // that sum.
        QTest::newRow("index + count overflowing int") << "0" << 0x7fffffff << 5 << 1 << "0";
        QTest::newRow("whole array over a shorter one") << "0 1" << 0 << 4 << 2 << "0 1 2 3";
        QTest::newRow("at 0, shorter than the store, keeps the rest") << "0 1 2 3" << 0 << 2 << 4 << "0 1 2 3";
    }
    void store()
    {
        QFETCH(QString, initial);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, returned);
        QFETCH(QString, after);
        SafeStorage s;
        // Splitting an empty string would otherwise give one empty part, and the store would start
        // with one element instead of none.
        const QStringList init = initial.split(' ', Qt::SkipEmptyParts);
        // Just the number of initial elements is used, so the "initial" text of a row has to count
        // up from 0.
        s.store(0, range(0, init.size()));
        QCOMPARE(s.store(index, range(index, count)), returned);
        TarnVArray all;
        s.readAll(all);
        QCOMPARE(text(all), after);
    }

    // A whole array is taken over without copying each value; what the caller does with its array
    // afterwards does not reach the store.
    void storedWholeArrayIsTheStoresOwn()
    {
        SafeStorage s;
        s.store(0, range(0, 2));
        TarnVArray in = range(10, 3);
        s.store(0, in);
        in[0] = 99;
        in.append(100);
        TarnVArray all;
        s.readAll(all);
        QCOMPARE(text(all), QStringLiteral("10 11 12"));
    }

    void storeCapsGrowth()
    {
        SafeStorage s;
        // One of the three values fits below the limit: 7 goes into the last element, 8 and 9 are
        // dropped.
        s.store(SafeStorage::MaxElements - 1, range(7, 3));
        QCOMPARE(s.size(), SafeStorage::MaxElements);
        TarnVArray last;
        QCOMPARE(s.read(SafeStorage::MaxElements - 1, 1, last), 1);
        QCOMPARE(last.at(0).toInt(), 7);
        // The index one past the last allowed element is refused, and the unchanged size comes
        // back.
        QCOMPARE(s.store(SafeStorage::MaxElements, QVariant(1)), SafeStorage::MaxElements);
        QCOMPARE(s.size(), SafeStorage::MaxElements);
    }

    void read_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("returned");
        QTest::addColumn<QString>("out");
        // Count 0 means the whole array at index 0 only; the row "count 0 at 2" reads nothing.
        QTest::newRow("whole array") << 0 << 0 << 5 << "0 1 2 3 4";
        QTest::newRow("cut at end") << 3 << 10 << 2 << "3 4";
        QTest::newRow("beyond end") << 7 << 2 << 0 << "";
        QTest::newRow("inside") << 1 << 2 << 2 << "1 2";
        QTest::newRow("count 0 at 2") << 2 << 0 << 0 << "";
        QTest::newRow("negative index") << -2 << 3 << 0 << "";
        QTest::newRow("negative count") << 1 << -3 << 0 << "";
        QTest::newRow("huge count") << 4 << 0x7fffffff << 1 << "4";
    }
    void read()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, returned);
        QFETCH(QString, out);
        SafeStorage s;
        s.store(0, range(0, 5));
        // The output array starts with 100 101 102, so a read that yields nothing must also empty
        // it to pass.
        TarnVArray got = range(100, 3);
        QCOMPARE(s.read(index, count, got), returned);
        QCOMPARE(text(got), out);
    }

    void hooksRunInOrderAndChangeValuesOnly()
    {
        Object o;
        QStringList log;
        Hook first(&o, 10, &log, "a");
        Hook second(&o, 100, &log, "b");
        TarnVArray values = range(1, 2);
        QVariant user("mine");
        o.pre_update(values, 3, user);
        // The hooks run in the order they were constructed, each on the result of the one before:
        // 1 2 becomes 11 12, then 111 112.
        QCOMPARE(log, QStringList({"pre a 1 2", "pre b 11 12"}));
        QCOMPARE(text(values), QString("111 112"));
        QCOMPARE(user.toString(), QString("mine"));
        log.clear();
        o.post_update(values, 4, user);
        QCOMPARE(log, QStringList({"post a 4", "post b 4"}));
        // Two values plus the -1 that each of the two post hooks appends to the same array.
        QCOMPARE(values.size(), 4);
    }

    void hookChainEdits()
    {
        Object o;
        QStringList log;
        Hook a(&o, 1, &log, "a");
        Hook b(&o, 1, &log, "b");
        o.addUpdateCtor(&a); // moves a to the end, once
        o.addUpdateCtor(nullptr);
        TarnVArray v = range(0, 1);
        QVariant u;
        o.post_update(v, 0, u);
        QCOMPARE(log, QStringList({"post b 0", "post a 0"}));
        log.clear();
        Hook stray(nullptr, 1, &log, "stray");
        o.removeUpdateCtor(&stray);
        o.removeUpdateCtor(&b);
        // Removal takes the hook out of the chain but leaves its parent set.
        QCOMPARE(b.getParent(), &o);
        o.post_update(v, 0, u);
        QCOMPARE(log, QStringList({"post a 0"}));
        // A copy takes over the parent without joining the chain. It shares the name and log of a,
        // so joining would show as a second "post a 0".
        Hook copy(a);
        log.clear();
        o.post_update(v, 0, u);
        QCOMPARE(log, QStringList({"post a 0"}));
        QCOMPARE(copy.getParent(), &o);
    }

    // A hook that goes while the chain runs (removed, or deleted so that its destructor removes
    // it) is not called again, in this pass or the next; the others still run once each.
    void hookGoneWhileTheChainRuns_data()
    {
        // "actor" and "target" are indices into the three hooks a, b, c; the two lists are the
        // names logged in each pass.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("actor");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("firstPass");
        QTest::addColumn<QStringList>("secondPass");
        QTest::newRow("first removes the third")
            << "remove" << 0 << 2 << QStringList({"a", "b"}) << QStringList({"a", "b"});
        QTest::newRow("first deletes the third")
            << "delete" << 0 << 2 << QStringList({"a", "b"}) << QStringList({"a", "b"});
        // The chain must get past a hook that is destroyed during its own call: c still runs in
        // the first pass.
        QTest::newRow("second deletes itself")
            << "delete" << 1 << 1 << QStringList({"a", "b", "c"}) << QStringList({"a", "c"});
        QTest::newRow("third removes the first")
            << "remove" << 2 << 0 << QStringList({"a", "b", "c"}) << QStringList({"b", "c"});
    }
    void hookGoneWhileTheChainRuns()
    {
        QFETCH(QString, action);
        QFETCH(int, actor);
        QFETCH(int, target);
        QFETCH(QStringList, firstPass);
        QFETCH(QStringList, secondPass);
        struct Acting : UpdateCtor {
            Acting(PSAbstract* on, QStringList* log, const QString& name) : UpdateCtor(on), log(log), name(name) {}
            void postUpdate(TarnVArray&, int, QVariant) override
            {
                log->append(name);
                if (act) {
                    // The action is moved into a local because it may delete this hook, which
                    // would destroy the member while it runs. Nothing after run() may touch the
                    // hook.
                    auto run = std::move(act);
                    run();
                }
            }
            QStringList* log;
            QString name;
            std::function<void()> act;
        };
        Object o;
        QStringList log;
        std::unique_ptr<Acting> hooks[3];
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
            hooks[i] = std::make_unique<Acting>(&o, &log, names[i]);
        hooks[actor]->act = [&, target] {
            if (action == "remove")
                o.removeUpdateCtor(hooks[target].get());
            else
                hooks[target].reset();
        };
        TarnVArray v;
        QVariant u;
        o.post_update(v, 0, u);
        QCOMPARE(log, firstPass);
        log.clear();
        o.post_update(v, 0, u);
        QCOMPARE(log, secondPass);
    }

    // Given another object (assigned from a hook of it, or added to its chain), a hook leaves
    // its former chain: deleted later, it is gone from every chain.
    void hookLeavesItsFormerChain_data()
    {
        QTest::addColumn<bool>("added");
        QTest::addColumn<QStringList>("secondWhileItLives");
        // Assignment gives the hook the new parent but no place in that chain. It also copies the
        // name, so joining would log "post elsewhere 2" twice.
        QTest::newRow("assigned another hook's object") << false << QStringList({"post elsewhere 2"});
        QTest::newRow("added to another object's chain")
            << true << QStringList({"post elsewhere 2", "post moved 2"});
    }
    void hookLeavesItsFormerChain()
    {
        QFETCH(bool, added);
        QFETCH(QStringList, secondWhileItLives);
        Object first;
        Object second;
        QStringList log;
        Hook stays(&first, 1, &log, "stays");
        Hook elsewhere(&second, 1, &log, "elsewhere");
        TarnVArray v;
        QVariant u;
        {
            // The inner scope destroys this hook before the last two passes, which would call a
            // dead object if either chain still held it.
            Hook moved(&first, 1, &log, "moved");
            if (added)
                second.addUpdateCtor(&moved);
            else
                moved = elsewhere;
            QCOMPARE(moved.getParent(), &second);
            first.post_update(v, 0, u);
            QCOMPARE(log, QStringList({"post stays 0"}));
            log.clear();
            second.post_update(v, 2, u);
            QCOMPARE(log, secondWhileItLives);
        }
        log.clear();
        first.post_update(v, 1, u);
        second.post_update(v, 2, u);
        QCOMPARE(log, QStringList({"post stays 1", "post elsewhere 2"}));
    }

    // The base class answers requests with 0 and leaves the caller's variant and the array's size
    // as they were.
    void baseDefaults()
    {
        Object o;
        QVariant v("untouched");
        TarnVArray values = range(0, 2);
        QCOMPARE(o.RequestData(v, 0), 0);
        QCOMPARE(o.RequestData(values, 0, 0), 0);
        QCOMPARE(v.toString(), QString("untouched"));
        QCOMPARE(values.size(), 2);
        QCOMPARE(o.getCount(), 0);
        QCOMPARE(o.getIndex(), 0);
        QCOMPARE(o.type(), PSAbstract::Publisher);
        QCOMPARE(o.getDataProperty().description, QString("/"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSafeStorage)
#include "tst_safestorage.moc"
