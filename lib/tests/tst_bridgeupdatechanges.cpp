// Change-only publishing of a bridge publication: which updates reach the subscribers for a
// given array, publication content, count, mode and value action.

#include "bridge/bridgepublication.h"
#include "testsupport.h"

#include <QMutex>
#include <QtTest>

using namespace tarl;
using namespace tarl::test;

namespace {

// Trace lines of the change-only publishing, captured from every thread.
QMutex traceMutex;
// Lines matched since the last take. The count runs on across data rows and tests, so a test that
// checks it empties it just before the call it measures.
int traceCount = 0;
QStringList traceLines;
// The handler found by initTestCase and put back by cleanupTestCase. countTrace hands messages on
// to it, so counting takes nothing out of the test log.
QtMessageHandler previousHandler = nullptr;

// Matches the qualified function name together with the wording that follows it. A reworded trace
// message would no longer match, and the count would stay at 0 in rows that expect updates.
void countTrace(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QStringLiteral("tarl::BridgePublication::UpdateChanges updating '"))) {
        // The lock ends with this block, before the message is handed on, so the handler behind it
        // runs without the mutex held.
        QMutexLocker locker(&traceMutex);
        ++traceCount;
        traceLines << text;
    }
    // The pointer is still null between the moment qInstallMessageHandler puts countTrace in force
    // and the assignment of its return value in initTestCase.
    if (previousHandler)
        previousHandler(type, context, text);
}

// Reads and resets under one lock, so a line logged by another thread in between is counted either
// in this take or in the next.
int takeTraceCount()
{
    QMutexLocker locker(&traceMutex);
    const int n = traceCount;
    traceCount = 0;
    traceLines.clear();
    return n;
}

// Shares its store with takeTraceCount: either function empties both the count and the lines, so a
// test can use one of them per measured call, not both in turn.
QStringList takeTraceLines()
{
    QMutexLocker locker(&traceMutex);
    const QStringList lines = traceLines;
    traceCount = 0;
    traceLines.clear();
    return lines;
}

// Joins the elements as text, so types are lost: an int 5 and a text "5" both give "5", and an
// empty array gives an empty string.
QString render(const TarnVArray& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts << v.toString();
    return parts.join(QLatin1Char(','));
}

// A rule stricter than the variants' own: a held text "5" is no int 5.
bool sameTypeAndValue(const QVariant& held, const QVariant& value)
{
    // The type test is needed because Qt 5 converts before it compares: QVariant("5") ==
    // QVariant(5) is true, and a bool true equals an int 1.
    return held.type() == value.type() && held == value;
}

TarnVArray ints(const QList<int>& list)
{
    TarnVArray v;
    for (int i : list)
        v.append(i);
    return v;
}

} // namespace

// The tests share one harness and one plug-in but make their own publication, call UpdateChanges
// in the plug-in's thread, compare the recorded updates with the expected lines and delete the
// publication in that same thread.
class TestBridgeUpdateChanges : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void arrays_data();
    void arrays();
    void singleValues_data();
    void singleValues();
    void typedArrays();
    void doublesCompareExactly_data();
    void doublesCompareExactly();
    void otherUpdatesAreSeen();
    void equalityRules_data();
    void equalityRules();
    void equalityRuleOnArrays();
    void traceLineNamesThePublication();

private:
    // A fresh bridge ".P<n>" (or named so) in the plug-in's thread, holding start, with the
    // value action.
    BridgePublication* make(const TarnVArray& start, TarnQSqlDatabase::ValueAction action,
                            const QString& given = QString());
    // Runs f in the plug-in's thread and returns what the bridge published meanwhile, one
    // "index:values:source" line per update.
    template <typename F> QStringList published(BridgePublication* p, F&& f, int* result);

    PlatformHarness* h = nullptr;
    RecordingPlugin* plugin = nullptr;
    // Raised before use, so the first unnamed publication is ".P1". The names stay distinct over
    // all data rows; a publication given a name of its own uses up no number.
    int serial = 0;
};

void TestBridgeUpdateChanges::initTestCase()
{
    // Installed before the harness exists, so that messages from the threads it starts pass
    // through countTrace from the beginning.
    previousHandler = qInstallMessageHandler(countTrace);
    h = new PlatformHarness;
    plugin = new RecordingPlugin;
    // The source "linktest" expected by many rows is the plug-in's short name. A different file
    // name here would mean different expected lines there.
    plugin->SetLocalPluginFileName(QStringLiteral("tarnlinktest.so"));
    h->registerPlugin(plugin, QStringLiteral("L1"), h->tempPath() + QStringLiteral("/l1.db"));
    runIn(plugin, [this] { plugin->CreateDatabaseFile(h->tempPath() + QStringLiteral("/l1.db")); });
}

void TestBridgeUpdateChanges::cleanupTestCase()
{
    // Put back before the harness goes, so messages logged while it shuts down no longer reach the
    // counting.
    qInstallMessageHandler(previousHandler);
    delete h;
}

BridgePublication* TestBridgeUpdateChanges::make(const TarnVArray& start,
                                                 TarnQSqlDatabase::ValueAction action, const QString& given)
{
    BridgePublication* p = nullptr;
    const QString name = given.isEmpty() ? QStringLiteral(".P%1").arg(++serial) : given;
    // The lambda captures locals by reference and p is returned right after, so this relies on
    // runIn coming back only when the lambda has finished.
    runIn(plugin, [&] {
        TarnVArray values = start;
        p = new BridgePublication(plugin, nullptr, name, UserDataProperty("p", start.size(), 1), values, true,
                                  false, QStringLiteral("L1"), TarnQSqlDatabase::PropertyReadKeepSize,
                                  action);
    });
    return p;
}

// Listens to the publication while f runs and stops before returning. What f returns, the number
// of stored elements, goes out through result, so one call yields both things the tests compare.
template <typename F> QStringList TestBridgeUpdateChanges::published(BridgePublication* p, F&& f, int* result)
{
    QStringList lines;
    // A direct connection runs the lambda in the emitting thread, so the lines are complete when
    // runIn returns. A queued one would wait for the test thread's event loop and find lines
    // already gone.
    auto c = connect(
        p, &Publication::NotifyUpdateSignal, this,
        [&](PLUGINID, TARNID, const TarnVArray& v, int index, int, const QVariant& u) {
            // The two texts go in through one arg call, which replaces both markers in a single
            // pass, so a percent sign inside a value is not taken for a marker. Index 1 with 2, 3,
            // 4 from x gives "1:2,3,4:x".
            lines << QStringLiteral("%1:%2:%3").arg(index).arg(render(v), u.toString());
        },
        Qt::DirectConnection);
    runIn(plugin, [&] { *result = f(); });
    // Has to happen before the return, because the lambda holds a reference to the local lines and
    // the publication lives on for further calls.
    disconnect(c);
    return lines;
}

void TestBridgeUpdateChanges::arrays_data()
{
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<bool>("dropAction");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");
    // The value UpdateChanges returns: the number of elements it published over all its updates,
    // counting unchanged ones that lie inside a published span.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("after");

    const QList<int> held{1, 9, 3, 9};
    // Indices 1 and 3 differ. Mode 2 sends one update from the first to the last of them, so the
    // unchanged 3 at index 2 travels along and three elements are stored.
    QTest::newRow("mode 2 spans the first to the last change")
        << held << false << QList<int>{1, 2, 3, 4} << 0 << 0 << "x" << 2 << QStringList{"1:2,3,4:x"} << 3
        << "1,2,3,4";
    // The same input as above, but the unchanged index 2 splits the changes into two updates of
    // one element, hence two stored.
    QTest::newRow("mode 3 publishes every run") << held << false << QList<int>{1, 2, 3, 4} << 0 << 0 << "x"
                                                << 3 << QStringList{"1:2:x", "3:4:x"} << 2 << "1,2,3,4";
    QTest::newRow("no change publishes nothing")
        << held << false << held << 0 << 0 << "x" << 2 << QStringList{} << 0 << "1,9,3,9";
    QTest::newRow("null user data is the plug-in's short name")
        << held << false << QList<int>{1, 9, 3, 5} << 0 << 0 << QString() << 2 << QStringList{"3:5:linktest"}
        << 1 << "1,9,3,5";
    // Only indices 0 and 1 are looked at: 7 differs from 1 and from 9. Elements 2 and 3 keep 3 and
    // 9 although other values were handed in for them.
    QTest::newRow("count limits the comparison") << held << false << QList<int>{7, 7, 7, 7} << 0 << 2 << "x"
                                                 << 2 << QStringList{"0:7,7:x"} << 2 << "7,7,3,9";
    QTest::newRow("count 0 compares the whole array")
        << held << false << QList<int>{7, 9, 3, 7} << 0 << 0 << "x" << 2 << QStringList{"0:7,9,3,7:x"} << 4
        << "7,9,3,7";
    // The given values are laid over the store from index 2 on: 9 meets 3 and 8 meets 9, so both
    // differ.
    QTest::newRow("index shifts the comparison") << held << false << QList<int>{9, 8} << 2 << 0 << "x" << 2
                                                 << QStringList{"2:9,8:x"} << 2 << "1,9,9,8";
    // The four elements in reach are equal. The 5 and 6 past the end are left out, since a
    // publication with ValueRead keeps its size.
    QTest::newRow("stored publication is not extended") << held << false << QList<int>{1, 9, 3, 9, 5, 6} << 0
                                                        << 0 << "x" << 2 << QStringList{} << 0 << "1,9,3,9";
    QTest::newRow("index beyond a stored publication publishes nothing")
        << held << false << QList<int>{5} << 4 << 0 << "x" << 2 << QStringList{} << 0 << "1,9,3,9";
    // With ValueDrop the store grows. Elements 4 and 5 have nothing to be compared with and count
    // as changed, while the equal first four stay out of the update.
    QTest::newRow("publication without value table is extended")
        << held << true << QList<int>{1, 9, 3, 9, 5, 6} << 0 << 0 << "x" << 2 << QStringList{"4:5,6:x"} << 2
        << "1,9,3,9,5,6";
    // The last run has no unchanged element after it to end it, so it must be closed by the end of
    // the values.
    QTest::newRow("mode 3 run at the end of an extension")
        << held << true << QList<int>{2, 9, 3, 9, 5} << 0 << 0 << "x" << 3 << QStringList{"0:2:x", "4:5:x"}
        << 2 << "2,9,3,9,5";
}

void TestBridgeUpdateChanges::arrays()
{
    QFETCH(QList<int>, held);
    QFETCH(bool, dropAction);
    QFETCH(QList<int>, values);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QString, source);
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    QFETCH(int, stored);
    QFETCH(QString, after);

    BridgePublication* p =
        make(ints(held), dropAction ? TarnQSqlDatabase::ValueDrop : TarnQSqlDatabase::ValueRead);
    QVarLengthArray<int, 256> typed;
    for (int v : values)
        typed.append(v);
    int result = -1;
    // Both branches give a variant of type text. The null one is what makes the publication fall
    // back to the plug-in's short name.
    const QVariant userData = source.isNull() ? QVariant(QString()) : QVariant(source);
    // Throws away lines counted for earlier rows, so that the check below sees those of this call
    // alone.
    takeTraceCount();
    const QStringList lines = published(
        p, [&] { return p->UpdateChanges(typed, index, count, userData, mode); }, &result);
    QCOMPARE(lines, expected);
    // One trace line for every update made, none without.
    QCOMPARE(takeTraceCount(), int(expected.size()));
    QCOMPARE(result, stored);
    // Reads the whole store back, so a wrong write outside the published range would show up here
    // as well.
    TarnVArray now;
    p->RequestData(now, 0, 0);
    QCOMPARE(render(now), after);
    runIn(plugin, [p] { delete p; });
}

void TestBridgeUpdateChanges::singleValues_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("stored");

    QTest::newRow("different value") << false << 5 << QStringList{"0:5:linktest"} << 1;
    QTest::newRow("same value") << false << 4 << QStringList{} << 0;
    // Once cleared, the publication has no element 0 to compare with, and the single-value call
    // leaves it empty. The array call behaves differently and fills a cleared store again, as
    // otherUpdatesAreSeen checks.
    QTest::newRow("publication without a value") << true << 5 << QStringList{} << 0;
}

void TestBridgeUpdateChanges::singleValues()
{
    QFETCH(bool, empty);
    QFETCH(int, value);
    QFETCH(QStringList, expected);
    QFETCH(int, stored);

    BridgePublication* p = make(ints({4}), TarnQSqlDatabase::ValueDrop);
    if (empty)
        runIn(plugin, [p] { p->Clear(); });
    QStringList lines;
    int result = -1;
    // Connects by hand because published runs its function in the plug-in's thread, while this
    // call is to run in the thread of the publication's own interface.
    auto c = connect(
        p, &Publication::NotifyUpdateSignal, this,
        [&](PLUGINID, TARNID, const TarnVArray& v, int index, int, const QVariant& u) {
            lines << QStringLiteral("%1:%2:%3").arg(index).arg(render(v), u.toString());
        },
        Qt::DirectConnection);
    runIn(p->getInterface(), [&] { result = p->UpdateChanges(value, QVariant()); });
    disconnect(c);
    QCOMPARE(lines, expected);
    QCOMPARE(result, stored);
    runIn(p->getInterface(), [p] { delete p; });
}

// The steps build on each other: what one call stores is what a later one is compared with, so
// they cannot be reordered freely.
void TestBridgeUpdateChanges::typedArrays()
{
    // Doubles, bools, texts and a value array are compared with variant equality.
    TarnVArray start;
    start << 1.5 << true << QStringLiteral("a");
    BridgePublication* p = make(start, TarnQSqlDatabase::ValueDrop);
    int result = -1;
    QVarLengthArray<double, 256> d;
    d << 1.5;
    QStringList lines = published(
        p, [&] { return p->UpdateChanges(d, 0, 0, QVariant(), 2); }, &result);
    QCOMPARE(lines, QStringList());
    QVarLengthArray<bool, 256> b;
    b << false;
    lines = published(
        p, [&] { return p->UpdateChanges(b, 1, 0, QVariant(), 2); }, &result);
    QCOMPARE(lines, QStringList{"1:false:linktest"});
    QVarLengthArray<QString, 256> s;
    s << QStringLiteral("b");
    lines = published(
        p, [&] { return p->UpdateChanges(s, 2, 0, QVariant(), 2); }, &result);
    QCOMPARE(lines, QStringList{"2:b:linktest"});
    TarnVArray v;
    // The false and the "b" are already held from the two calls before, so just the 2.5 over 1.5
    // at index 0 is a change.
    v << 2.5 << false << QStringLiteral("b");
    lines = published(
        p, [&] { return p->UpdateChanges(v, 0, 0, QVariant(), 2); }, &result);
    QCOMPARE(lines, QStringList{"0:2.5:linktest"});
    runIn(plugin, [p] { delete p; });
}

void TestBridgeUpdateChanges::doublesCompareExactly_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("published");

    // QVariant's own equality takes doubles within about 1e-12 of their size as equal.
    QTest::newRow("large value moving by 1") << QVariant(1e13) << 1e13 + 1 << true;
    // The step of 1e-13 lies below the tolerance but far above the spacing of doubles near 1,
    // about 2.2e-16, so the two values really are different numbers.
    QTest::newRow("small step near 1") << QVariant(1.0) << 1.0 + 1e-13 << true;
    QTest::newRow("same value") << QVariant(2.5) << 2.5 << false;
    // The two zeros compare equal as doubles although their bits differ, so a comparison of raw
    // memory would fail this row.
    QTest::newRow("zero over negative zero") << QVariant(-0.0) << 0.0 << false;
    QTest::newRow("held int, same number") << QVariant(5) << 5.0 << false;
    QTest::newRow("held int, a fraction more") << QVariant(5) << 5.0 + 1e-12 << true;
    // A steady reading that is no number is no change either.
    QTest::newRow("NaN over NaN") << QVariant(qQNaN()) << qQNaN() << false;
    QTest::newRow("number over NaN") << QVariant(qQNaN()) << 1.0 << true;
    // A null variant of type double reads as 0.0, so comparing numbers alone would miss that the
    // element gets its first value.
    QTest::newRow("0 over an empty element") << QVariant(QVariant::Double) << 0.0 << true;
}

void TestBridgeUpdateChanges::doublesCompareExactly()
{
    QFETCH(QVariant, held);
    QFETCH(double, value);
    QFETCH(bool, published);

    BridgePublication* p = make(TarnVArray{held}, TarnQSqlDatabase::ValueDrop);
    QVarLengthArray<double, 256> d;
    d << value;
    int result = -1;
    // Qualified with this because the fetched bool of the same name hides the member function
    // here.
    const QStringList lines =
        this->published(p, [&] { return p->UpdateChanges(d, 0, 0, QVariant(), 2); }, &result);
    QCOMPARE(lines.size(), published ? 1 : 0);
    QCOMPARE(result, published ? 1 : 0);
    QVariant now;
    p->RequestData(now, 0);
    // QCOMPARE compares doubles with a tolerance of its own, so for the tiny steps it is the
    // number of lines and the result above that prove the change was noticed.
    QCOMPARE(now.toDouble(), published ? value : held.toDouble());
    runIn(plugin, [p] { delete p; });
}

void TestBridgeUpdateChanges::otherUpdatesAreSeen()
{
    // A repeated call publishes nothing; an update made in between by other means is compared
    // against, whether the owner's own, a requested one or a cleared store.
    BridgePublication* p = make(ints({1, 9, 3, 9}), TarnQSqlDatabase::ValueDrop);
    QVarLengthArray<int, 256> typed;
    typed << 1 << 2 << 3 << 4;
    QVarLengthArray<QString, 256> texts;
    int result = -1;
    // Captures typed by reference, so later changes to the array take effect in the next call.
    auto call = [&] { return p->UpdateChanges(typed, 0, 0, QStringLiteral("x"), 2); };
    QCOMPARE(published(p, call, &result), QStringList{"1:2,3,4:x"});
    QCOMPARE(published(p, call, &result), QStringList());
    QCOMPARE(result, 0);

    // The owner's 7 replaces the 3 at index 2, so the repeated call finds exactly that element
    // changed.
    runIn(plugin, [p] { p->Update(QVariant(7), 2, QStringLiteral("owner")); });
    QCOMPARE(published(p, call, &result), QStringList{"2:3:x"});

    connect(
        p, &Publication::RequestedUpdateCompleted, this, [] {}, Qt::DirectConnection);
    runIn(plugin, [p] {
        TarnVArray v{QVariant(8)};
        p->RequestUpdate(v, 0, QStringLiteral("other"));
    });
    QCOMPARE(published(p, call, &result), QStringList{"0:1:x"});

    // Leaves no elements at all, so the next call counts all four as changed and fills the store
    // again.
    runIn(plugin, [p] { p->Clear(); });
    QCOMPARE(published(p, call, &result), QStringList{"0:1,2,3,4:x"});

    // A receiver that answers the change-only update with an update of its own (a slot writing
    // the value in force back) leaves that value held: the next call compares against it.
    auto answer = connect(
        p, &Publication::NotifyUpdatePluginsSignal, this,
        [p](PLUGINID, TARNID, const TarnVArray&, int index, int, const QVariant& u) {
            // The test for "y" at index 1 keeps the slot from answering its own update, which
            // carries "slot" and would otherwise set it off again without end.
            if (u.toString() == QLatin1String("y") && index == 1)
                p->Update(QVariant(5), 1, QStringLiteral("slot"));
        },
        Qt::DirectConnection);
    auto callY = [&] { return p->UpdateChanges(typed, 0, 0, QStringLiteral("y"), 2); };
    typed[1] = 6;
    QStringList both = published(p, callY, &result);
    // The slot's update is made in the middle of the outer one, so either may reach the listener
    // first. Sorting makes the comparison independent of that order.
    both.sort();
    QCOMPARE(both, (QStringList{"1:5:slot", "1:6:y"}));
    disconnect(answer);
    QVariant held;
    runIn(plugin, [&] { p->RequestData(held, 1); });
    QCOMPARE(held, QVariant(5));
    // With the slot disconnected, the 6 is compared with the 5 it left behind and published again.
    // After that the store holds 6 and the repeat is silent.
    QCOMPARE(published(p, callY, &result), QStringList{"1:6:y"});
    QCOMPARE(published(p, callY, &result), QStringList());

    // Texts alike.
    BridgePublication* t =
        make(TarnVArray{QStringLiteral("a"), QStringLiteral("b")}, TarnQSqlDatabase::ValueRead);
    texts << QStringLiteral("a") << QStringLiteral("c");
    auto callTexts = [&] { return t->UpdateChanges(texts, 0, 0, QStringLiteral("x"), 2); };
    QCOMPARE(published(t, callTexts, &result), QStringList{"1:c:x"});
    QCOMPARE(published(t, callTexts, &result), QStringList());
    runIn(plugin, [t] { t->Update(QVariant(QStringLiteral("z")), 0, QStringLiteral("owner")); });
    QCOMPARE(published(t, callTexts, &result), QStringList{"0:a:x"});
    runIn(plugin, [p, t] {
        delete p;
        delete t;
    });
}

void TestBridgeUpdateChanges::equalityRules_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ownRule");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("text, same") << QVariant("a") << QVariant("a") << false << QStringList{};
    QTest::newRow("text, different") << QVariant("a") << QVariant("b") << false
                                     << QStringList{"0:b:linktest"};
    QTest::newRow("int over held text, variant rule")
        << QVariant("5") << QVariant(5) << false << QStringList{};
    QTest::newRow("int over held text, own rule")
        << QVariant("5") << QVariant(5) << true << QStringList{"0:5:linktest"};
    QTest::newRow("bool over held int, variant rule")
        << QVariant(1) << QVariant(true) << false << QStringList{};
    QTest::newRow("bool over held int, own rule")
        << QVariant(1) << QVariant(true) << true << QStringList{"0:true:linktest"};
    QTest::newRow("int, same, own rule") << QVariant(5) << QVariant(5) << true << QStringList{};
    // An empty element is not the 0 or off Qt reads it as; an empty text stays an empty text.
    QTest::newRow("0 over an empty int") << QVariant(QVariant::Int) << QVariant(0) << false
                                         << QStringList{"0:0:linktest"};
    QTest::newRow("off over an empty switch") << QVariant(QVariant::Bool) << QVariant(false) << false
                                              << QStringList{"0:false:linktest"};
    // The exception among the empty elements: Qt takes a null text and an empty text as equal, and
    // so does the publication.
    QTest::newRow("empty text over a null text") << QVariant(QVariant::String) << QVariant(QString(""))
                                                 << false << QStringList{};
}

void TestBridgeUpdateChanges::equalityRules()
{
    QFETCH(QVariant, held);
    QFETCH(QVariant, value);
    QFETCH(bool, ownRule);
    QFETCH(QStringList, expected);

    BridgePublication* p = make(TarnVArray{held}, TarnQSqlDatabase::ValueDrop);
    // A null rule stands for the variants' own equality, the same as leaving the argument out.
    const ValueEqual rule = ownRule ? &sameTypeAndValue : nullptr;
    int result = -1;
    const QStringList lines = published(
        p,
        [&] {
            // Picks the overload by the value's type, as the single-value calls take plain types
            // and not a variant. The rows hold just ints, bools and texts, so the default branch
            // means text.
            switch (int(value.type())) {
            case QMetaType::Int:
                return p->UpdateChanges(value.toInt(), QVariant(), rule);
            case QMetaType::Bool:
                return p->UpdateChanges(value.toBool(), QVariant(), rule);
            default:
                return p->UpdateChanges(value.toString(), QVariant(), rule);
            }
        },
        &result);
    QCOMPARE(lines, expected);
    QCOMPARE(result, int(expected.size()));
    runIn(plugin, [p] { delete p; });
}

void TestBridgeUpdateChanges::equalityRuleOnArrays()
{
    // Held as texts: the variants' rule sees only the second element change, a stricter rule
    // both; once published, a repeated call publishes nothing under either.
    for (const bool ownRule : {false, true}) {
        BridgePublication* p =
            make(TarnVArray{QStringLiteral("1"), QStringLiteral("2")}, TarnQSqlDatabase::ValueDrop);
        const ValueEqual rule = ownRule ? &sameTypeAndValue : nullptr;
        QVarLengthArray<int, 256> typed;
        typed << 1 << 3;
        int result = -1;
        auto call = [&] { return p->UpdateChanges(typed, 0, 0, QStringLiteral("x"), 2, rule); };
        // Under the stricter rule index 0 differs by type and index 1 by value, giving one span of
        // two. Under the variants' rule text "1" equals int 1 and index 1 stands alone.
        QCOMPARE(published(p, call, &result), ownRule ? QStringList{"0:1,3:x"} : QStringList{"1:3:x"});
        QCOMPARE(published(p, call, &result), QStringList());
        QCOMPARE(result, 0);
        runIn(plugin, [p] { delete p; });
    }

    // Two callers of one publication with different rules: what the variants' rule let stand
    // (the held text "1") is still a change to the stricter rule called next with the same values.
    BridgePublication* p =
        make(TarnVArray{QStringLiteral("1"), QStringLiteral("2")}, TarnQSqlDatabase::ValueDrop);
    QVarLengthArray<int, 256> typed;
    typed << 1 << 3;
    int result = -1;
    QCOMPARE(published(p, [&] { return p->UpdateChanges(typed, 0, 0, QStringLiteral("x"), 2); }, &result),
             QStringList{"1:3:x"});
    // Index 1 holds the int 3 from the first call, so the stricter rule finds fault just with the
    // text "1" at index 0. Storing the int 1 settles it for the last call.
    QCOMPARE(published(
                 p, [&] { return p->UpdateChanges(typed, 0, 0, QStringLiteral("y"), 2, &sameTypeAndValue); },
                 &result),
             QStringList{"0:1:y"});
    QCOMPARE(result, 1);
    QCOMPARE(published(
                 p, [&] { return p->UpdateChanges(typed, 0, 0, QStringLiteral("y"), 2, &sameTypeAndValue); },
                 &result),
             QStringList());
    runIn(plugin, [p] { delete p; });
}

// The line of an update names the publication as it is spelt, place markers and all.
void TestBridgeUpdateChanges::traceLineNamesThePublication()
{
    // The markers in the name would be filled in if the trace line were built by chained arg calls
    // after the name was inserted.
    BridgePublication* p = make(ints({1, 2, 3}), TarnQSqlDatabase::ValueDrop, QStringLiteral(".Q%2%3"));
    QVarLengthArray<int, 4> typed{1, 7, 8};
    int result = -1;
    takeTraceLines();
    const QStringList lines =
        published(p, [&] { return p->UpdateChanges(typed, 0, 0, QVariant(QString()), 2); }, &result);
    QCOMPARE(lines, QStringList{"1:7,8:linktest"});
    const QStringList said = takeTraceLines();
    QCOMPARE(said.size(), 1);
    // Joined by plus signs, since arg would treat the markers in the name as places to fill. The
    // values 1, 7, 8 over 1, 2, 3 change from index 1 on, two elements.
    const QString expected = QStringLiteral("updating '") + p->getName() + QStringLiteral("' from index 1 for size 2");
    QVERIFY2(said.first().endsWith(expected), qPrintable(said.first() + QStringLiteral(" / ") + expected));
    runIn(plugin, [p] { delete p; });
}

QTEST_MAIN(TestBridgeUpdateChanges)
#include "tst_bridgeupdatechanges.moc"
