#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "subscription.h"
#include "tarndbthread.h"
#include "messagecapture.h"
#include "testsupport.h"

#include <QSettings>
#include <limits>
#include <QSqlQuery>
#include <QtTest>

using namespace tarl;
using namespace tarl::test;

namespace {
TarnVArray range(double from, int count)
{
    TarnVArray v;
    for (int i = 0; i < count; ++i)
        v.append(from + i);
    return v;
}

QList<double> doubles(const TarnVArray& values)
{
    QList<double> list;
    for (const QVariant& v : values)
        list << v.toDouble();
    return list;
}

// The row of a bridge ".Bridge" in the database at path, as an installer writes it before the
// plug-in first opens the file.
void installBridgeRow(const QString& path, const QVariant& subscriber, int subIndex, int subCount,
                      int columns = 20, const QString& description = "stored desc")
{
    const QString name = TarnGlobalSql::UniqueConnectionName("installer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec("create table TarnPublications(rkey TEXT primary key, alias TEXT,  desc TEXT, columns INT, rows "
               "INT, global INT, autotrack INT, subscriber TEXT, subindex INT, subcount INT)");
        q.prepare("insert into TarnPublications values ('_Bridge', '.Bridge', ?, ?, 1, 0, 0, ?, ?, ?)");
        q.addBindValue(description);
        q.addBindValue(columns);
        q.addBindValue(subscriber);
        q.addBindValue(subIndex);
        q.addBindValue(subCount);
        q.exec();
    }
    QSqlDatabase::removeDatabase(name);
}

// What a publication did, recorded in the test's thread.
struct Seen {
    int index;
    QList<double> values;
    QString userData;
};

// A source plug-in "src" with "PM1.Source" (40 values 0..39) and a plug-in "PM1" whose
// database holds the row of its bridge ".Bridge" as an installer left it.
class Fixture : public QObject {
public:
    PlatformHarness h;
    RecordingPlugin* src = new RecordingPlugin;
    RecordingPlugin* pm = new RecordingPlugin;
    Publication* source = nullptr;
    BridgePublication* bridge = nullptr;
    QList<Seen> sourceUpdates;   // every update the source published
    QList<Seen> sourceCompleted; // requests the source accepted
    QList<Seen> bridgeRejected;
    QString path;

    Fixture()
    {
        src->SetLocalPluginFileName("tarnsource.so");
        pm->SetLocalPluginFileName("tarnpmcontrol.so");
        h.registerPlugin(src, "src");
        runIn(src, [this] {
            source = new Publication(src, "PM1.Source", UserDataProperty("s", 40, 1, QVariant::Double));
            TarnVArray v = range(0, 40);
            source->Update(v, 0, QStringLiteral("init"));
        });
        connect(source, &Publication::NotifyUpdateSignal, this,
                [this](PLUGINID, TARNID, const TarnVArray& v, int i, int, const QVariant& u) {
                    sourceUpdates.append({i, doubles(v), u.toString()});
                });
        connect(source, &Publication::RequestedUpdateCompleted, this,
                [this](const TarnVArray& v, int i, const QVariant& u) {
                    sourceCompleted.append({i, doubles(v), u.toString()});
                });
        path = h.tempPath() + "/pm1.db";
    }
    ~Fixture() override
    {
        runIn(pm, [this] { delete bridge; });
        runIn(src, [this] { delete source; });
    }

    // The row of .Bridge, written before the plug-in opens its database.
    void installRow(const QVariant& subscriber, int subIndex, int subCount)
    {
        installBridgeRow(path, subscriber, subIndex, subCount);
    }

    void startBridge(bool autoUpdate = true, const QString& prefix = "PM1")
    {
        h.registerPlugin(pm, prefix, path);
        runIn(pm, [&] {
            pm->CreateDatabaseFile(path);
            TarnVArray values = range(100, 20);
            bridge = new BridgePublication(pm, nullptr, ".Bridge", UserDataProperty("given", 20, 1, QVariant::Double),
                                           values, autoUpdate, false, prefix, TarnQSqlDatabase::PropertyRead,
                                           TarnQSqlDatabase::ValueRead);
        });
        connect(bridge, &Publication::RequestedUpdateRejected, this,
                [this](const TarnVArray& v, int i, const QVariant& u) {
                    bridgeRejected.append({i, doubles(v), u.toString()});
                });
        settle();
    }

    // Lets every queued delivery between the two plug-ins and this thread run to its end.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            runIn(src, [] {});
            runIn(pm, [] {});
            QCoreApplication::processEvents();
        }
    }

    QList<double> bridgeValues()
    {
        TarnVArray v;
        bridge->RequestData(v, 0, 0);
        return doubles(v);
    }

    void updateSource(const TarnVArray& values, int index, const QString& userData = "src")
    {
        runIn(src, [&] {
            TarnVArray v = values;
            source->Update(v, index, userData);
        });
        settle();
    }

    void updateBridge(const TarnVArray& values, int index, const QString& userData = "owner")
    {
        runIn(pm, [&] {
            TarnVArray v = values;
            bridge->Update(v, index, userData);
        });
        settle();
    }
};

// A source whose owner takes a requested change only up to a limit.
class LimitingPublication : public Publication {
public:
    LimitingPublication(PluginInterface* owner, const QString& name, double limit)
        : Publication(owner, name, UserDataProperty("s", 40, 1, QVariant::Double)), limit(limit)
    {
    }
    bool UserRequestAutoUpdate(TarnVArray& values, int, QVariant) override
    {
        for (QVariant& v : values)
            v = qMin(v.toDouble(), limit);
        return true;
    }

private:
    double limit;
};

// Bridges "r0.Bridge", "r1.Bridge", ... of three values each, in plug-ins of different files (so
// each marks its traffic differently), each linked by its row to the next; the last one to the
// first when the ring is closed, else to nothing.
class Ring : public QObject {
public:
    PlatformHarness h;
    QList<RecordingPlugin*> plugins;
    QList<BridgePublication*> bridges;
    QList<QList<Seen>> updates; // every update of each bridge

    Ring(int n, bool closed, bool oneFile = false)
    {
        for (int k = 0; k < n; ++k) {
            const QString path = h.tempPath() + QString("/r%1.db").arg(k);
            const bool last = k == n - 1;
            installBridgeRow(path, last && !closed ? QVariant("null") : QVariant(QString("r%1.Bridge").arg((k + 1) % n)),
                             0, 0, 3, "ring");
            auto* plugin = new RecordingPlugin;
            plugin->SetLocalPluginFileName(oneFile ? QString("tarnring.so") : QString("tarnring%1.so").arg(k));
            h.registerPlugin(plugin, QString("r%1").arg(k), path);
            plugins << plugin;
            updates << QList<Seen>();
        }
        for (int k = 0; k < n; ++k) {
            RecordingPlugin* plugin = plugins[k];
            BridgePublication* bridge = nullptr;
            runIn(plugin, [&] {
                plugin->CreateDatabaseFile(h.tempPath() + QString("/r%1.db").arg(k));
                TarnVArray values = range(0, 3);
                bridge = new BridgePublication(plugin, nullptr, ".Bridge", UserDataProperty("given", 3, 1, QVariant::Double),
                                               values, true, false, QString("r%1").arg(k),
                                               TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            });
            connect(bridge, &Publication::NotifyUpdateSignal, this,
                    [this, k](PLUGINID, TARNID, const TarnVArray& v, int i, int, const QVariant& u) {
                        updates[k].append({i, doubles(v), u.toString()});
                    });
            bridges << bridge;
        }
        settle();
    }
    ~Ring() override
    {
        for (int k = 0; k < bridges.size(); ++k)
            runIn(plugins[k], [this, k] { delete bridges[k]; });
    }

    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            for (RecordingPlugin* p : qAsConst(plugins))
                runIn(p, [] {});
            QCoreApplication::processEvents();
        }
    }

    double valueAt(int k, int index)
    {
        QVariant v;
        bridges[k]->RequestData(v, index);
        return v.toDouble();
    }

    // How often each bridge stored value at index.
    QList<int> stored(double value, int index)
    {
        QList<int> counts;
        for (const QList<Seen>& seen : qAsConst(updates)) {
            int n = 0;
            for (const Seen& s : seen)
                n += s.index <= index && index < s.index + s.values.size() && s.values[index - s.index] == value;
            counts << n;
        }
        return counts;
    }
    int totalUpdates()
    {
        int n = 0;
        for (const QList<Seen>& seen : qAsConst(updates))
            n += seen.size();
        return n;
    }
};

QList<double> expectedBridge(std::initializer_list<std::pair<int, double>> changes)
{
    QList<double> list;
    for (int i = 0; i < 20; ++i)
        list << 100.0 + i;
    for (auto c : changes)
        list[c.first] = c.second;
    return list;
}
} // namespace

class TestBridgePublication : public QObject {
    Q_OBJECT
private slots:
    void unlinked_data()
    {
        QTest::addColumn<QVariant>("subscriber");
        QTest::newRow("NULL") << QVariant(QVariant::String);
        QTest::newRow("empty") << QVariant("");
        QTest::newRow("null") << QVariant("null");
        QTest::newRow("NULL text") << QVariant("NULL");
        QTest::newRow("NuLl") << QVariant("NuLl");
    }
    void unlinked()
    {
        QFETCH(QVariant, subscriber);
        Fixture f;
        f.installRow(subscriber, 0, 0);
        f.startBridge();
        QVERIFY(!f.bridge->getSubscription());
        QCOMPARE(f.bridge->getName(), QString("PM1.Bridge"));
        QCOMPARE(f.bridge->getDataProperty().description, QString("stored desc"));
        f.updateBridge(range(7, 2), 3);
        QCOMPARE(f.bridgeValues(), expectedBridge({{3, 7}, {4, 8}}));
        QVERIFY(f.sourceCompleted.isEmpty());
    }

    // A window that would begin before the source's first element is no link. The line names
    // the bridge as it is, whatever its instance name holds.
    void negativeSourceIndexStaysUnlinked_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("plain name") << "PM1";
        QTest::newRow("name holding %2") << "PM%2";
        QTest::newRow("name holding %1 and %3") << "PM%1%3";
    }
    void negativeSourceIndexStaysUnlinked()
    {
        QFETCH(QString, prefix);
        MessageCapture log("tarn.lib.bridge");
        Fixture f;
        f.installRow("PM1.Source", -5, 20);
        f.startBridge(true, prefix);
        QVERIFY(!f.bridge->getSubscription());
        const QStringList lines = log.containing("source index -5");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QString("'%1.Bridge' names source index -5 of 'PM1.Source'").arg(prefix)),
                 qPrintable(lines.first()));
        f.updateBridge(range(7, 1), 6);
        QVERIFY(f.sourceCompleted.isEmpty());
    }

    void linkGetsThePrefix()
    {
        Fixture f;
        f.installRow(".Source", 0, 20);
        f.startBridge();
        QVERIFY(f.bridge->getSubscription());
        QCOMPARE(const_cast<Subscription*>(f.bridge->getSubscription())->getName(), QString("PM1.Source"));
        QCOMPARE(f.bridge->getDataProperty().description, QString("PM1.Source    stored desc"));
    }

    // A source that exists but has not published values yet holds a placeholder text; the
    // bridge joins it and keeps its own values until the source's first update.
    void sourceWithoutValuesYetIsWaitedFor()
    {
        Fixture f;
        Publication* late = nullptr;
        runIn(f.src, [&] {
            late = new Publication(f.src, "PM1.Late", UserDataProperty("late", 20, 1, QVariant::Double));
        });
        f.installRow("PM1.Late", 0, 0);
        f.startBridge();
        QVERIFY(f.bridge->getSubscription());
        f.settle();
        TarnVArray held;
        f.bridge->RequestData(held, 0, 0);
        QCOMPARE(held.size(), 20);
        QCOMPARE(held.at(0).type(), QVariant::Double);
        QCOMPARE(f.bridgeValues(), expectedBridge({}));
        runIn(f.src, [&] {
            TarnVArray v = range(700, 20);
            late->Update(v, 0, QStringLiteral("src"));
        });
        f.settle();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().value(0), 700.0, 30000);
        QCOMPARE(f.bridgeValues().value(19), 719.0);
        runIn(f.pm, [&] { delete f.bridge; f.bridge = nullptr; });
        runIn(f.src, [&] { delete late; });
    }

    void placeholderIsRecognised_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("the text") << QVariantList{Publication::PlaceholderText()} << true;
        QTest::newRow("untranslated") << QVariantList{"Name present only, for values please subscribe"} << true;
        QTest::newRow("other text") << QVariantList{"Name present"} << false;
        QTest::newRow("two values") << QVariantList{Publication::PlaceholderText(), 1} << false;
        QTest::newRow("number") << QVariantList{1.5} << false;
        QTest::newRow("none") << QVariantList{} << false;
    }
    void placeholderIsRecognised()
    {
        QFETCH(QVariantList, values);
        QFETCH(bool, placeholder);
        TarnVArray v;
        for (const QVariant& x : values)
            v.append(x);
        QCOMPARE(Publication::IsPlaceholder(v), placeholder);
    }

    // On joining, the bridge takes what the source holds in its window: a window size of 0 or
    // less is as many elements as the bridge has, whatever number below 1 the row holds.
    void joiningTakesTheSourcesValues_data()
    {
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("subCount");
        QTest::newRow("whole window from 0") << 0 << 0;
        QTest::newRow("window from 10, size 0") << 10 << 0;
        QTest::newRow("window from 10, size -1") << 10 << -1;
        QTest::newRow("window from 0, size -5") << 0 << -5;
        QTest::newRow("window from 5 of 20") << 5 << 20;
    }
    void joiningTakesTheSourcesValues()
    {
        QFETCH(int, subIndex);
        QFETCH(int, subCount);
        Fixture f;
        f.installRow("PM1.Source", subIndex, subCount);
        f.startBridge();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(range(subIndex, 20)), 30000);
        // What joining brought in came from the source: nothing went back to it.
        QVERIFY(f.sourceCompleted.isEmpty());
    }

    // Window: source elements 10 up to the bridge's size (subcount 0) - source 10..29.
    void copyIn_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("expected");
        QTest::addColumn<int>("subCount");
        QTest::newRow("inside") << 12 << 2 << expectedBridge({{2, 500}, {3, 501}}) << 0;
        QTest::newRow("overlapping the start") << 8 << 5 << expectedBridge({{0, 502}, {1, 503}, {2, 504}}) << 0;
        QTest::newRow("overlapping the end") << 28 << 4 << expectedBridge({{18, 500}, {19, 501}}) << 0;
        QTest::newRow("covering the window")
            << 5 << 30
            << QList<double>{505, 506, 507, 508, 509, 510, 511, 512, 513, 514,
                             515, 516, 517, 518, 519, 520, 521, 522, 523, 524} << 0;
        QTest::newRow("beyond the window") << 30 << 3 << expectedBridge({}) << 0;
        QTest::newRow("before the window") << 0 << 10 << expectedBridge({}) << 0;
        // A window reaching to the largest index there is: its end lies past every element.
        QTest::newRow("window up to the largest int")
            << 12 << 2 << expectedBridge({{2, 500}, {3, 501}}) << std::numeric_limits<int>::max();
    }
    void copyIn()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QList<double>, expected);
        QFETCH(int, subCount);
        Fixture f;
        f.installRow("PM1.Source", 10, subCount);
        f.startBridge();
        // Start from known values, whatever joining copied in (the marker keeps them from
        // going to the source).
        f.updateBridge(range(100, 20), 0, "pmcontrol-bridge-update");
        // A window wider than the bridge brings in what the source holds beyond it, too.
        const int shown = subCount > 0 ? expected.size() : -1;
        QCOMPARE(f.bridgeValues().mid(0, shown), expectedBridge({}));
        const int before = f.sourceCompleted.size();
        f.updateSource(range(500, count), index);
        QCOMPARE(f.bridgeValues().mid(0, shown), expected);
        QCOMPARE(f.sourceCompleted.size(), before); // nothing went back to the source
    }

    // Window: source elements 5 to 24 (subcount 20); bridge updates go on to the source.
    void forwarding_data()
    {
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sourceIndex");
        QTest::addColumn<QList<double>>("forwarded");
        QTest::newRow("inside") << 5 << 2 << 3 << 7 << QList<double>{700, 701, 702};
        QTest::newRow("cut at the window's end") << 5 << 18 << 4 << 23 << QList<double>{700, 701};
        QTest::newRow("beyond the window") << 5 << 20 << 2 << -1 << QList<double>{};
        // Bridge elements whose source element would lie past the largest int have none.
        QTest::newRow("source index past the largest int")
            << std::numeric_limits<int>::max() - 5 << 10 << 2 << -1 << QList<double>{};
    }
    void forwarding()
    {
        QFETCH(int, subIndex);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, sourceIndex);
        QFETCH(QList<double>, forwarded);
        Fixture f;
        f.installRow("PM1.Source", subIndex, 20);
        f.startBridge();
        QList<int> requestedAt;
        connect(f.source, &Publication::RequestedUpdateRejected, &f,
                [&](const TarnVArray&, int i, const QVariant&) { requestedAt << i; });
        connect(f.source, &Publication::RequestedUpdateCompleted, &f,
                [&](const TarnVArray&, int i, const QVariant&) { requestedAt << i; });
        f.sourceCompleted.clear();
        f.sourceUpdates.clear();
        f.updateBridge(range(700, count), index);
        // The bridge keeps every value, also those beyond the window.
        const QList<double> stored = f.bridgeValues();
        for (int i = 0; i < count; ++i)
            QCOMPARE(stored.at(index + i), 700.0 + i);
        // No request reaches the source for an element before its first.
        for (int at : qAsConst(requestedAt))
            QVERIFY2(at >= subIndex, qPrintable(QString::number(at)));
        if (sourceIndex < 0) {
            QVERIFY(f.sourceCompleted.isEmpty());
            return;
        }
        QCOMPARE(f.sourceCompleted.size(), 1);
        QCOMPARE(f.sourceCompleted[0].index, sourceIndex);
        QCOMPARE(f.sourceCompleted[0].values, forwarded);
        QCOMPARE(f.sourceCompleted[0].userData, QString("pmcontrol-bridge-update"));
        // The source's update came back marked and went no further.
        QCOMPARE(f.sourceUpdates.size(), 1);
    }

    // A number that is none (NaN, an infinity) does not pass the link: either side may be a setting
    // or an input that a device or a loop acts on. It stops at the link with one line, the side it
    // would reach keeps its value, and the next number passes again.
    void nonFiniteStopsAtTheLink_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("NaN from the source") << true << QVariant(qQNaN());
        QTest::newRow("infinity from the source") << true << QVariant(qInf());
        QTest::newRow("text reading as infinity from the source") << true << QVariant("-inf");
        QTest::newRow("NaN to the source") << false << QVariant(qQNaN());
        QTest::newRow("-infinity to the source") << false << QVariant(-qInf());
        QTest::newRow("float NaN to the source") << false << QVariant(std::numeric_limits<float>::quiet_NaN());
    }
    void nonFiniteStopsAtTheLink()
    {
        QFETCH(bool, fromSource);
        QFETCH(QVariant, value);
        MessageCapture log("tarn.lib.bridge");
        Fixture f;
        f.installRow("PM1.Source", 0, 20);
        f.startBridge();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(range(0, 20)), 30000);
        f.sourceCompleted.clear();
        const auto sourceAt = [&](int i) {
            QVariant v;
            f.source->RequestData(v, i);
            return v.toDouble();
        };
        TarnVArray bad;
        bad.append(1.0);
        bad.append(value);
        // Twice: the line is said once.
        for (int round = 0; round < 2; ++round) {
            if (fromSource)
                f.updateSource(bad, 3);
            else
                f.updateBridge(bad, 3);
        }
        // A number after it on the same side passes: once it is across, the other has been decided on.
        if (fromSource) {
            f.updateSource(range(55, 1), 9);
            QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().value(9), 55.0, 30000);
            QCOMPARE(f.bridgeValues().mid(3, 2), (QList<double>{3, 4}));
        } else {
            f.updateBridge(range(55, 1), 9);
            QTRY_COMPARE_WITH_TIMEOUT(sourceAt(9), 55.0, 30000);
            QCOMPARE(sourceAt(3), 3.0);
            QCOMPARE(sourceAt(4), 4.0);
            QCOMPARE(f.sourceCompleted.size(), 1);
            // The bridge keeps its owner's change.
            QVariant held;
            f.bridge->RequestData(held, 4);
            QVERIFY(!std::isfinite(held.toDouble()));
        }
        const QStringList lines = log.containing("no finite number");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("'PM1.Bridge'") && lines.first().contains("'PM1.Source'"),
                 qPrintable(lines.first()));

        // After a number has passed, the next refusal is said again.
        if (fromSource)
            f.updateSource(bad, 3);
        else
            f.updateBridge(bad, 3);
        QCOMPARE(log.containing("no finite number").size(), 2);
        QCOMPARE(f.bridgeValues().value(3), fromSource ? 3.0 : 1.0);
        QCOMPARE(sourceAt(3), fromSource ? 1.0 : 3.0);
    }

    // Values passing the link take the type of the side they reach: the bridge's for a change of
    // the source, the source's for a change of the bridge. One that would become another value
    // stops at the link, and the log says so once.
    void valuesTakeTheTypeOfTheSideTheyReach_data()
    {
        QTest::addColumn<QVariant>("seed"); // every source value at the start, in the source's type
        QTest::addColumn<QVariant>("fromSource");
        QTest::addColumn<QVariant>("bridgeHolds");
        QTest::addColumn<QVariant>("fromBridge");
        QTest::addColumn<QVariant>("sourceHolds");
        QTest::addColumn<bool>("refused");
        QTest::newRow("int source") << QVariant(0) << QVariant(7) << QVariant(7.0) << QVariant(2.0) << QVariant(2)
                                    << false;
        QTest::newRow("fraction into an int source")
            << QVariant(0) << QVariant(7) << QVariant(7.0) << QVariant(2.5) << QVariant(7) << true;
        QTest::newRow("NaN into an int source")
            << QVariant(0) << QVariant(7) << QVariant(7.0) << QVariant(qQNaN()) << QVariant(7) << true;
        QTest::newRow("no value") << QVariant(0) << QVariant() << QVariant() << QVariant(2.0) << QVariant(2) << false;
        // Values at the ends of the source's type pass; one past them is no value of it.
        QTest::newRow("int source at its largest")
            << QVariant(0) << QVariant(std::numeric_limits<int>::max()) << QVariant(2147483647.0)
            << QVariant(2147483648.0) << QVariant(std::numeric_limits<int>::max()) << true;
        QTest::newRow("int source at its smallest")
            << QVariant(0) << QVariant(std::numeric_limits<int>::min()) << QVariant(-2147483648.0)
            << QVariant(-2147483648.0) << QVariant(std::numeric_limits<int>::min()) << false;
        QTest::newRow("below the smallest int")
            << QVariant(0) << QVariant(std::numeric_limits<int>::min()) << QVariant(-2147483648.0)
            << QVariant(-2147483649.0) << QVariant(std::numeric_limits<int>::min()) << true;
        QTest::newRow("negative into an unsigned source")
            << QVariant(0u) << QVariant(4294967295u) << QVariant(4294967295.0) << QVariant(-1.0)
            << QVariant(4294967295u) << true;
        QTest::newRow("infinity into an int source")
            << QVariant(0) << QVariant(7) << QVariant(7.0) << QVariant(qInf()) << QVariant(7) << true;
        // A whole number a fraction cannot hold exactly stays at the source.
        QTest::newRow("long source past what a fraction holds")
            << QVariant(qlonglong(0)) << QVariant(qlonglong(9007199254740993LL)) << QVariant(0.0)
            << QVariant(3.0) << QVariant(qlonglong(3)) << true;
        QTest::newRow("text source holding a number")
            << QVariant("0") << QVariant("12.5") << QVariant(12.5) << QVariant(3.0) << QVariant("3") << false;
        // A word passes between texts as a word, "nan" too; a number that is none does not.
        QTest::newRow("word nan into a text source")
            << QVariant("0") << QVariant("12.5") << QVariant(12.5) << QVariant("nan") << QVariant("nan") << false;
        QTest::newRow("NaN into a text source")
            << QVariant("0") << QVariant("12.5") << QVariant(12.5) << QVariant(qQNaN()) << QVariant("12.5") << true;
        QTest::newRow("text source holding no number")
            << QVariant("0") << QVariant("abc") << QVariant(0.0) << QVariant(3.0) << QVariant("3") << true;
        // Qt reads a switch as 1 or 0 and calls that a conversion; the bridge keeps what it held.
        QTest::newRow("switch source")
            << QVariant(false) << QVariant(true) << QVariant(100.0) << QVariant(3.0) << QVariant(true) << true;
    }
    void valuesTakeTheTypeOfTheSideTheyReach()
    {
        QFETCH(QVariant, seed);
        QFETCH(QVariant, fromSource);
        QFETCH(QVariant, bridgeHolds);
        QFETCH(QVariant, fromBridge);
        QFETCH(QVariant, sourceHolds);
        QFETCH(bool, refused);
        MessageCapture log("tarn.lib.bridge");
        Fixture f;
        Publication* typed = nullptr;
        runIn(f.src, [&] {
            typed = new Publication(f.src, "PM1.Typed",
                                    UserDataProperty("typed", 20, 1, QVariant::Type(seed.userType())));
            TarnVArray v;
            for (int i = 0; i < 20; ++i)
                v.append(seed);
            typed->Update(v, 0, QStringLiteral("src"));
        });
        installBridgeRow(f.path, "PM1.Typed", 0, 0);
        f.startBridge();
        runIn(f.src, [&] { typed->Update(fromSource, 0, QStringLiteral("src")); });
        f.settle();
        QVariant held;
        f.bridge->RequestData(held, 0);
        QCOMPARE(held.userType(), bridgeHolds.userType());
        QCOMPARE(held, bridgeHolds);

        TarnVArray change;
        change.append(fromBridge);
        f.updateBridge(change, 0);
        const auto sourceValue = [&] {
            QVariant v;
            typed->RequestData(v, 0);
            return v;
        };
        QTRY_COMPARE_WITH_TIMEOUT(sourceValue(), sourceHolds, 30000);
        QCOMPARE(sourceValue().userType(), sourceHolds.userType());
        // The bridge keeps its own change in any case.
        f.bridge->RequestData(held, 0);
        QCOMPARE(held.toString(), fromBridge.toString());
        // Refused once and said once, as no value of the type or as no finite number.
        QCOMPARE(log.containing("is no value of type").size() + log.containing("no finite number").size(),
                 refused ? 1 : 0);
        runIn(f.pm, [&] {
            delete f.bridge;
            f.bridge = nullptr;
        });
        runIn(f.src, [&] { delete typed; });
    }

    // What the source sends takes the type the bridge declares, whatever its owner happened to
    // put into its first element (a whole 0 before the first fraction): that one value would
    // otherwise refuse every fraction of the source, in every element, for good.
    void declaredTypeDecidesWhatIsCopiedIn_data()
    {
        QTest::addColumn<QVariant>("ownerFirst"); // what the owner wrote into bridge element 0
        QTest::addColumn<int>("at");              // bridge element the source changes
        QTest::addColumn<QVariant>("fromSource");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("whole number first, fraction into it") << QVariant(5) << 0 << QVariant(2.5) << QVariant(2.5);
        QTest::newRow("whole number first, fraction into another")
            << QVariant(5) << 3 << QVariant(7.5) << QVariant(7.5);
        QTest::newRow("text first, fraction into another") << QVariant("5") << 3 << QVariant(7.5) << QVariant(7.5);
        QTest::newRow("real first, whole number") << QVariant(5.0) << 3 << QVariant(7) << QVariant(7.0);
        QTest::newRow("real first, word refused") << QVariant(5.0) << 3 << QVariant("abc") << QVariant(103.0);
    }
    void declaredTypeDecidesWhatIsCopiedIn()
    {
        QFETCH(QVariant, ownerFirst);
        QFETCH(int, at);
        QFETCH(QVariant, fromSource);
        QFETCH(QVariant, expected);
        MessageCapture log("tarn.lib.bridge");
        Fixture f;
        f.installRow("PM1.Source", 10, 0);
        f.startBridge();
        // Known values, marked so that they stay in the bridge.
        f.updateBridge(range(100, 20), 0, "pmcontrol-bridge-update");
        TarnVArray first;
        first.append(ownerFirst);
        f.updateBridge(first, 0, "pmcontrol-bridge-update");
        TarnVArray change;
        change.append(fromSource);
        f.updateSource(change, 10 + at);
        // A marker after the change: once it is in, the change has been decided on.
        f.updateSource(range(900, 1), 10 + 19);
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().value(19), 900.0, 30000);
        QVariant held;
        f.bridge->RequestData(held, at);
        QCOMPARE(held.userType(), expected.userType());
        QCOMPARE(held, expected);
        QCOMPARE(log.containing("is no value of type").size(), held == fromSource || held.toString() == fromSource.toString() ? 0 : 1);
    }

    void markedTrafficStops()
    {
        Fixture f;
        f.installRow("PM1.Source", 0, 20);
        f.startBridge();
        f.sourceCompleted.clear();
        f.updateBridge(range(900, 1), 0, "pmcontrol-bridge-update");
        QVERIFY(f.sourceCompleted.isEmpty());
        QCOMPARE(f.bridgeValues().first(), 900.0);
        f.updateSource(range(800, 1), 1, "pmcontrol-bridge-update");
        QCOMPARE(f.bridgeValues().at(1), 1.0); // the joined value, not 800
    }

    void requestOnTheBridgeReachesTheSourceOnce()
    {
        Fixture f;
        f.installRow("PM1.Source", 0, 20);
        f.startBridge();
        f.sourceCompleted.clear();
        f.sourceUpdates.clear();
        QVERIFY(f.h.requestUpdate("PM1.Bridge", range(42, 1), 3));
        QTRY_COMPARE_WITH_TIMEOUT(f.sourceCompleted.size(), 1, 30000);
        f.settle();
        QCOMPARE(f.sourceCompleted.size(), 1);
        QCOMPARE(f.sourceUpdates.size(), 1);
        QCOMPARE(f.bridgeValues().at(3), 42.0);
        TarnVArray sourceValue;
        f.source->RequestData(sourceValue, 3, 1);
        QCOMPARE(doubles(sourceValue), QList<double>{42});

        // And a source update arrives in the bridge, without going back.
        f.sourceCompleted.clear();
        f.updateSource(range(77, 1), 4);
        QCOMPARE(f.bridgeValues().at(4), 77.0);
        QVERIFY(f.sourceCompleted.isEmpty());
    }

    // Two bridges of one plug-in linked to one source mark their traffic alike: a change made on
    // one reaches the source and, through it, the other one, once each, and a change of the
    // source reaches both.
    void twoBridgesOfOnePluginOnOneSource()
    {
        Fixture f;
        f.installRow("PM1.Source", 0, 0);
        {
            const QString name = TarnGlobalSql::UniqueConnectionName("installer");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
                db.setDatabaseName(f.path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec("insert into TarnPublications values ('_Other', '.Other', 'other', 20, 1, 0, 0, "
                               "'PM1.Source', 0, 0)"));
            }
            QSqlDatabase::removeDatabase(name);
        }
        f.startBridge();
        BridgePublication* other = nullptr;
        runIn(f.pm, [&] {
            TarnVArray values = range(100, 20);
            other = new BridgePublication(f.pm, nullptr, ".Other", UserDataProperty("given", 20, 1, QVariant::Double),
                                          values, true, false, "PM1", TarnQSqlDatabase::PropertyRead,
                                          TarnQSqlDatabase::ValueRead);
        });
        QVERIFY(other->getSubscription());
        QList<Seen> otherUpdates;
        connect(other, &Publication::NotifyUpdateSignal, &f,
                [&](PLUGINID, TARNID, const TarnVArray& v, int i, int, const QVariant& u) {
                    otherUpdates.append({i, doubles(v), u.toString()});
                });
        f.settle();
        const auto otherValues = [&] {
            TarnVArray v;
            other->RequestData(v, 0, 0);
            return doubles(v);
        };
        QCOMPARE(otherValues(), f.bridgeValues());

        f.sourceCompleted.clear();
        f.sourceUpdates.clear();
        otherUpdates.clear();
        f.updateBridge(TarnVArray{900.0}, 3);
        f.settle();
        QCOMPARE(f.sourceCompleted.size(), 1);
        QCOMPARE(f.sourceCompleted[0].index, 3);
        QCOMPARE(f.sourceUpdates.size(), 1);
        QCOMPARE(otherValues().at(3), 900.0);
        QCOMPARE(otherUpdates.size(), 1);

        f.sourceCompleted.clear();
        f.sourceUpdates.clear();
        otherUpdates.clear();
        f.updateSource(TarnVArray{901.0}, 4);
        f.settle();
        QCOMPARE(f.bridgeValues().at(4), 901.0);
        QCOMPARE(otherValues().at(4), 901.0);
        QCOMPARE(otherUpdates.size(), 1);
        QVERIFY(f.sourceCompleted.isEmpty());
        QCOMPARE(f.sourceUpdates.size(), 1);
        runIn(f.pm, [&] { delete other; });
    }

    void copyInRejectedWithoutAutoUpdate()
    {
        Fixture f;
        f.installRow("PM1.Source", 0, 20);
        f.startBridge(false);
        const QList<double> before = f.bridgeValues();
        f.bridgeRejected.clear();
        f.updateSource(range(300, 2), 0);
        QCOMPARE(f.bridgeRejected.size(), 1);
        QCOMPARE(f.bridgeRejected[0].values, (QList<double>{300, 301}));
        QCOMPARE(f.bridgeValues(), before);
    }

    // The test publisher's bridge, linked by an installer to the counter of another instance,
    // in the loaded plug-ins.
    void testPublisherBridgeFollowsItsCounter()
    {
        PlatformHarness h;
        QSettings(h.tempPath() + "/TarnPlugins", QSettings::IniFormat).setValue("testpublisher/pub/interval", 20);
        const QString path = h.tempPath() + "/pub2.db";
        installBridgeRow(path, "pub.Counter", 0, 0, 1, "bridge");

        QList<Seen> counter, bridge;
        Subscription counterSub(h.probe(), "pub.Counter");
        Subscription bridgeSub(h.probe(), "pub2.Bridge");
        connect(&counterSub, &SubscriberAbstract::UserAllUpdatesSignal, this,
                [&](const QString&, const TarnVArray& v, int i, const QVariant& u) {
                    counter.append({i, doubles(v), u.toString()});
                });
        connect(&bridgeSub, &SubscriberAbstract::UserAllUpdatesSignal, this,
                [&](const QString&, const TarnVArray& v, int i, const QVariant& u) {
                    bridge.append({i, doubles(v), u.toString()});
                });
        counterSub.Subscribe("test");
        bridgeSub.Subscribe("test");
        QVERIFY(h.loadPlugin(PlatformHarness::pluginFile("testpublisher"), "pub", h.tempPath() + "/pub.db"));
        QVERIFY(h.loadPlugin(PlatformHarness::pluginFile("testpublisher"), "pub2", path));
        QVERIFY(h.waitForPublication("pub2.Bridge"));
        // Counter ticks reach the bridge.
        QTRY_VERIFY_WITH_TIMEOUT(!bridge.isEmpty() && bridge.last().values.value(0) >= 3, 30000);

        QVERIFY(h.requestUpdate("pub2.Bridge", range(1000, 1), 0));
        auto follows = [&](const QList<Seen>& seen) {
            for (const Seen& s : seen)
                if (s.values == QList<double>{1002})
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(follows(counter) && follows(bridge), 30000);
        int marked = 0;
        for (const Seen& s : qAsConst(counter))
            marked += s.userData == "testpublisher-bridge-update" ? 1 : 0;
        QCOMPARE(marked, 1); // the request reached the counter once
        int requested = 0;
        for (const Seen& s : qAsConst(bridge))
            requested += s.values == QList<double>{1000} ? 1 : 0;
        QCOMPARE(requested, 1); // and did not come back
    }

    // A bridge whose row names the bridge itself, in the plug-in loaded from its file: it
    // loads, stays unlinked with one line saying why, takes requests and unloads.
    void testPublisherBridgeLinkedToItselfStaysUnlinked()
    {
        MessageCapture log("tarn.lib.bridge");
        PlatformHarness h;
        QSettings(h.tempPath() + "/TarnPlugins", QSettings::IniFormat).setValue("testpublisher/pub/interval", 20);
        const QString path = h.tempPath() + "/pub.db";
        installBridgeRow(path, ".Bridge", 0, 0, 1, "bridge");
        QList<Seen> bridge;
        Subscription bridgeSub(h.probe(), "pub.Bridge");
        connect(&bridgeSub, &SubscriberAbstract::UserAllUpdatesSignal, this,
                [&](const QString&, const TarnVArray& v, int i, const QVariant& u) {
                    bridge.append({i, doubles(v), u.toString()});
                });
        bridgeSub.Subscribe("test");
        QVERIFY(h.loadPlugin(PlatformHarness::pluginFile("testpublisher"), "pub", path));
        QVERIFY(h.waitForPublication("pub.Bridge"));
        QCOMPARE(log.containing("linked to itself").size(), 1);
        QVERIFY(log.containing("linked to itself").first().contains("pub.Bridge"));
        QTRY_COMPARE_WITH_TIMEOUT(bridgeSub.getDataProperty().description, QString("bridge"), 30000);

        QVERIFY(h.requestUpdate("pub.Bridge", range(5, 1), 0));
        QTRY_VERIFY_WITH_TIMEOUT(!bridge.isEmpty() && bridge.last().values == QList<double>{5}, 30000);
        // The counter goes on: the plug-in's thread is not stuck.
        QVERIFY(h.waitForValue("pub.Counter", [](const TarnVArray& v, int) { return v.value(0).toInt() >= 3; })
                    .size() == 1);
        int fives = 0;
        for (const Seen& s : qAsConst(bridge))
            fives += s.values == QList<double>{5} ? 1 : 0;
        QCOMPARE(fives, 1);
    }

    // A bridge linked to a publication of its own plug-in, which makes its own value of every
    // change of the bridge (here one more): each would come back to the bridge as a change, without
    // end. The link is not used, in either direction, and the log says so once.
    void linkToItsOwnPluginIsNotUsed()
    {
        MessageCapture log("tarn.lib.bridge");
        Fixture f;
        f.installRow("PM1.Own", 0, 1);
        f.startBridge();
        Publication* own = nullptr;
        runIn(f.pm, [&] {
            own = new Publication(f.pm, "PM1.Own", UserDataProperty("o", 1, 1, QVariant::Double));
            TarnVArray v = range(0, 1);
            own->Update(v, 0, QStringLiteral("init"));
        });
        // The plug-in's handling of its bridge, as a plug-in's slot runs: after the update.
        connect(
            f.bridge, &Publication::NotifyUpdateSignal, own,
            [own](PLUGINID, TARNID, const TarnVArray& v, int i, int, const QVariant&) {
                if (i != 0 || v.isEmpty())
                    return;
                TarnVArray next = range(v.at(0).toDouble() + 1, 1);
                own->Update(next, 0, QStringLiteral("computed"));
            },
            Qt::QueuedConnection);
        f.settle();
        QCOMPARE(f.bridgeValues().value(0), 100.0);

        f.updateBridge(range(5, 1), 0);
        f.settle();
        TarnVArray ownValues;
        own->RequestData(ownValues, 0, 1);
        QCOMPARE(doubles(ownValues), QList<double>{6});
        QCOMPARE(f.bridgeValues().value(0), 5.0);
        f.updateBridge(range(7, 1), 0);
        f.settle();
        QCOMPARE(f.bridgeValues().value(0), 7.0);
        QCOMPARE(log.containing("of its own plug-in").size(), 1);
        QVERIFY(log.containing("of its own plug-in").first().contains("PM1.Bridge"));
        runIn(f.pm, [&] { delete own; });
    }

    // A change goes round a ring of bridges, or along a chain, and the values settle: every
    // bridge takes it (at most once from each of its two links) and the traffic stops.
    void ringsAndChainsSettle_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("changedAt");
        QTest::addColumn<bool>("oneFile");
        QTest::newRow("two linked to each other") << 2 << true << 0 << false;
        QTest::newRow("ring of three") << 3 << true << 1 << false;
        QTest::newRow("chain of three, change at its start") << 3 << false << 0 << false;
        QTest::newRow("chain of three, change at its end") << 3 << false << 2 << false;
        // Instances of one plug-in file mark their traffic alike.
        QTest::newRow("one file, two linked to each other") << 2 << true << 0 << true;
        QTest::newRow("one file, chain of three, change at its start") << 3 << false << 0 << true;
        QTest::newRow("one file, chain of three, change at its end") << 3 << false << 2 << true;
    }
    void ringsAndChainsSettle()
    {
        QFETCH(int, size);
        QFETCH(bool, closed);
        QFETCH(int, changedAt);
        QFETCH(bool, oneFile);
        Ring ring(size, closed, oneFile);
        for (int k = 0; k < size; ++k)
            QCOMPARE(ring.bridges[k]->getSubscription() != nullptr, closed || k < size - 1);
        for (double value : {42.0, 43.0}) {
            const int before = ring.totalUpdates();
            QVERIFY(ring.h.requestUpdate(QString("r%1.Bridge").arg(changedAt), range(value, 1), 1, "operator"));
            auto everywhere = [&] {
                for (int k = 0; k < size; ++k) {
                    const double held = ring.valueAt(k, 1);
                    if (!(held == value || (std::isnan(held) && std::isnan(value))))
                        return false;
                }
                return true;
            };
            QTRY_VERIFY_WITH_TIMEOUT(everywhere(), 30000);
            ring.settle();
            const int settled = ring.totalUpdates();
            ring.settle();
            QCOMPARE(ring.totalUpdates(), settled);
            QVERIFY2(settled - before <= 2 * size, qPrintable(QString::number(settled - before)));
        }
        for (const QList<int>& counts : {ring.stored(42, 1), ring.stored(43, 1)}) {
            for (int k = 0; k < size; ++k)
                QVERIFY(counts[k] >= 1 && counts[k] <= 2);
        }
    }

    // Bridges linked to each other, in a ring or along a chain: a NaN written into one stays there
    // (its owner decides on it) and reaches none of the others, which keep the value in force; the
    // next number goes round as ever.
    void nonFiniteStaysWhereItWasWritten_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("changedAt");
        QTest::addColumn<double>("value");
        QTest::newRow("two linked to each other, NaN") << 2 << true << 0 << qQNaN();
        QTest::newRow("two linked to each other, infinity") << 2 << true << 1 << qInf();
        QTest::newRow("ring of three, NaN") << 3 << true << 1 << qQNaN();
        QTest::newRow("chain of three, -infinity at its end") << 3 << false << 2 << -qInf();
    }
    void nonFiniteStaysWhereItWasWritten()
    {
        QFETCH(int, size);
        QFETCH(bool, closed);
        QFETCH(int, changedAt);
        QFETCH(double, value);
        Ring ring(size, closed);
        const QString changed = QString("r%1.Bridge").arg(changedAt);
        QVERIFY(ring.h.requestUpdate(changed, range(42, 1), 1, "operator"));
        const auto everywhere = [&](double v) {
            for (int k = 0; k < size; ++k)
                if (ring.valueAt(k, 1) != v)
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(everywhere(42), 30000);

        QVERIFY(ring.h.requestUpdate(changed, range(value, 1), 1, "operator"));
        QTRY_VERIFY_WITH_TIMEOUT(!std::isfinite(ring.valueAt(changedAt, 1)), 30000);
        // A marker after it in the same bridge: once it has gone round, the other has been decided on.
        QVERIFY(ring.h.requestUpdate(changed, range(7, 1), 2, "operator"));
        QTRY_VERIFY_WITH_TIMEOUT(ring.valueAt(0, 2) == 7 && ring.valueAt(size - 1, 2) == 7, 30000);
        ring.settle();
        for (int k = 0; k < size; ++k) {
            if (k != changedAt)
                QCOMPARE(ring.valueAt(k, 1), 42.0);
        }
        const int settled = ring.totalUpdates();
        ring.settle();
        QCOMPARE(ring.totalUpdates(), settled);

        QVERIFY(ring.h.requestUpdate(changed, range(43, 1), 1, "operator"));
        QTRY_VERIFY_WITH_TIMEOUT(everywhere(43), 30000);
    }

    // An element holding no value (a NULL an installer left, an empty request taken) holds no
    // 0, though Qt compares it equal to one: a 0 coming along the links is a change to it in
    // every bridge, or the empty element would stand and be stored.
    void zeroOverAnElementHoldingNoValue_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("changedAt");
        QTest::newRow("chain of three, change at its start") << 3 << false << 0;
        QTest::newRow("chain of three, change at its end") << 3 << false << 2;
        QTest::newRow("ring of three") << 3 << true << 1;
    }
    void zeroOverAnElementHoldingNoValue()
    {
        QFETCH(int, size);
        QFETCH(bool, closed);
        QFETCH(int, changedAt);
        Ring ring(size, closed);
        const QString changed = QString("r%1.Bridge").arg(changedAt);
        const auto heldAt = [&](int k) {
            QVariant v;
            ring.bridges[k]->RequestData(v, 1);
            return v;
        };
        const auto everywhere = [&](bool empty) {
            for (int k = 0; k < size; ++k) {
                const QVariant held = heldAt(k);
                if (held.isNull() != empty || held.toDouble() != 0.0)
                    return false;
            }
            return true;
        };
        TarnVArray nothing;
        nothing.append(QVariant(QVariant::Double));
        QVERIFY(ring.h.requestUpdate(changed, nothing, 1, "operator"));
        QTRY_VERIFY_WITH_TIMEOUT(everywhere(true), 30000);
        ring.settle();

        QVERIFY(ring.h.requestUpdate(changed, range(0, 1), 1, "operator"));
        QTRY_VERIFY_WITH_TIMEOUT(!heldAt(changedAt).isNull(), 30000);
        // A marker after the 0: once it has gone round, the 0 has too.
        QVERIFY(ring.h.requestUpdate(changed, range(7, 1), 2, "operator"));
        QTRY_VERIFY_WITH_TIMEOUT(ring.valueAt(0, 2) == 7 && ring.valueAt(size - 1, 2) == 7, 30000);
        ring.settle();
        QVERIFY(everywhere(false));
    }

    // Two bridges linked to each other, changed at the same time to different values: the
    // traffic stops, and each holds one of the two values.
    void conflictingChangesOnLinkedBridgesSettle_data()
    {
        QTest::addColumn<bool>("oneFile");
        QTest::newRow("two plug-in files") << false;
        QTest::newRow("one plug-in file") << true;
    }
    void conflictingChangesOnLinkedBridgesSettle()
    {
        QFETCH(bool, oneFile);
        Ring ring(2, true, oneFile);
        for (int round = 0; round < 3; ++round) {
            const double a = 42 + round;
            const double b = 142 + round;
            QVERIFY(ring.h.requestUpdate("r0.Bridge", range(a, 1), 1, "operator 0"));
            QVERIFY(ring.h.requestUpdate("r1.Bridge", range(b, 1), 1, "operator 1"));
            auto taken = [&](int k) { return ring.valueAt(k, 1) == a || ring.valueAt(k, 1) == b; };
            QTRY_VERIFY_WITH_TIMEOUT(taken(0) && taken(1), 30000);
            ring.settle();
            const int settled = ring.totalUpdates();
            ring.settle();
            QCOMPARE(ring.totalUpdates(), settled);
            QVERIFY(taken(0) && taken(1));
        }
    }

    // A setting follows its source only while the source is there: once it has gone, what is
    // written into the bridge reaches nobody, and its owner treats it as unlinked again until
    // the source is back.
    void linkEndsWhileItsSourceIsGone()
    {
        Fixture f;
        f.installRow("PM1.Source", 0, 20);
        f.startBridge();
        QTRY_VERIFY_WITH_TIMEOUT(linkedToASource(f.bridge), 30000);
        runIn(f.src, [&] {
            delete f.source;
            f.source = nullptr;
        });
        f.settle();
        QTRY_VERIFY_WITH_TIMEOUT(!linkedToASource(f.bridge), 30000);
        QVERIFY(f.bridge->getSubscription());

        Publication* back = nullptr;
        runIn(f.src, [&] {
            back = new Publication(f.src, "PM1.Source", UserDataProperty("s", 20, 1, QVariant::Double));
            TarnVArray v = range(600, 20);
            back->Update(v, 0, QStringLiteral("again"));
        });
        f.settle();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().value(0), 600.0, 30000);
        QVERIFY(linkedToASource(f.bridge));
        runIn(f.src, [&] { f.source = back; });
    }

    // The source goes and comes back under its name in another type and size: what passes the
    // link from then on takes the type the source holds now, not the one it held before.
    void sourceComesBackInAnotherTypeAndSize_data()
    {
        QTest::addColumn<QVariant>("seed"); // every element of the source made again
        QTest::addColumn<QVariant>("fromSource");
        QTest::addColumn<QVariant>("bridgeHolds");
        QTest::addColumn<QVariant>("fromBridge");
        QTest::addColumn<QVariant>("sourceHolds");
        QTest::newRow("whole numbers, a fraction refused")
            << QVariant(0) << QVariant(7) << QVariant(7.0) << QVariant(2.5) << QVariant(7);
        QTest::newRow("whole numbers, a whole one taken")
            << QVariant(0) << QVariant(7) << QVariant(7.0) << QVariant(3.0) << QVariant(3);
        QTest::newRow("texts") << QVariant("0") << QVariant("8.5") << QVariant(8.5) << QVariant(4.5)
                               << QVariant("4.5");
        // A switch is no number for the bridge; a number written into a switch is on when not 0.
        QTest::newRow("switches") << QVariant(false) << QVariant(true) << QVariant(601.0) << QVariant(0.0)
                                  << QVariant(false);
    }
    void sourceComesBackInAnotherTypeAndSize()
    {
        QFETCH(QVariant, seed);
        QFETCH(QVariant, fromSource);
        QFETCH(QVariant, bridgeHolds);
        QFETCH(QVariant, fromBridge);
        QFETCH(QVariant, sourceHolds);
        Fixture f;
        f.installRow("PM1.Source", 0, 0);
        f.startBridge();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(range(0, 20)), 30000);
        runIn(f.src, [&] {
            delete f.source;
            f.source = nullptr;
        });
        f.settle();
        QTRY_VERIFY_WITH_TIMEOUT(!linkedToASource(f.bridge), 30000);
        f.updateBridge(range(600, 2), 0); // reaches nobody
        Publication* back = nullptr;
        runIn(f.src, [&] {
            back = new Publication(f.src, "PM1.Source", UserDataProperty("s", 5, 1, QVariant::Type(seed.userType())));
            TarnVArray v;
            for (int i = 0; i < 5; ++i)
                v.append(seed);
            back->Update(v, 0, QStringLiteral("again"));
        });
        f.settle();
        QTRY_VERIFY_WITH_TIMEOUT(linkedToASource(f.bridge), 30000);
        runIn(f.src, [&] { back->Update(fromSource, 1, QStringLiteral("src")); });
        f.settle();
        QVariant held;
        QTRY_VERIFY_WITH_TIMEOUT((f.bridge->RequestData(held, 1), held == bridgeHolds), 30000);
        QCOMPARE(held.userType(), bridgeHolds.userType());
        const auto sourceAt = [&](int i) {
            QVariant v;
            back->RequestData(v, i);
            return v;
        };
        TarnVArray change;
        change.append(fromBridge);
        f.updateBridge(change, 1);
        // A number the source takes, after the change: once it is in, the change was decided on.
        f.updateBridge(range(1, 1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(sourceAt(0) != seed, 30000);
        QCOMPARE(sourceAt(1), sourceHolds);
        QCOMPARE(sourceAt(1).userType(), sourceHolds.userType());
        TarnVArray all;
        back->RequestData(all, 0, 0);
        for (const QVariant& v : all)
            QCOMPARE(v.userType(), seed.userType());
        runIn(f.pm, [&] {
            delete f.bridge;
            f.bridge = nullptr;
        });
        runIn(f.src, [&] { delete back; });
    }

    // The owner goes (its bridge deleted) and comes back on the same database while the source
    // changed meanwhile, its own stored values older: the bridge takes what the source holds now,
    // and nothing it held before goes back to the source. Its values are tracked or not. An
    // installer may have linked it to another source meanwhile: what the first one sends while
    // the bridge comes back reaches it no more.
    void ownerBackWithItsStoredLink_data()
    {
        QTest::addColumn<bool>("autoTrack");
        QTest::addColumn<bool>("relinked");
        QTest::newRow("tracked") << true << false;
        QTest::newRow("not tracked") << false << false;
        QTest::newRow("tracked, linked to another source") << true << true;
        QTest::newRow("not tracked, linked to another source") << false << true;
    }
    void ownerBackWithItsStoredLink()
    {
        QFETCH(bool, autoTrack);
        QFETCH(bool, relinked);
        Fixture f;
        Publication* other = nullptr;
        QList<Seen> otherCompleted;
        runIn(f.src, [&] {
            other = new Publication(f.src, "PM1.Other", UserDataProperty("o", 40, 1, QVariant::Double));
            TarnVArray v = range(1000, 40);
            other->Update(v, 0, QStringLiteral("init"));
        });
        connect(other, &Publication::RequestedUpdateCompleted, &f,
                [&](const TarnVArray& v, int i, const QVariant& u) { otherCompleted.append({i, doubles(v), u.toString()}); });
        const auto cleanup = qScopeGuard([&] {
            runIn(f.pm, [&] {
                delete f.bridge;
                f.bridge = nullptr;
            });
            runIn(f.src, [&] { delete other; });
        });
        f.installRow("PM1.Source", 5, 0);
        // As the owner's load does: the database opened, the bridge made.
        auto create = [&] {
            runIn(f.pm, [&] {
                f.pm->CreateDatabaseFile(f.path);
                TarnVArray values = range(100, 20);
                f.bridge = new BridgePublication(f.pm, nullptr, ".Bridge",
                                                 UserDataProperty("given", 20, 1, QVariant::Double), values, true,
                                                 autoTrack, "PM1", TarnQSqlDatabase::PropertyRead,
                                                 TarnQSqlDatabase::ValueRead);
            });
            f.settle();
        };
        f.h.registerPlugin(f.pm, "PM1", f.path);
        create();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(range(5, 20)), 30000);
        f.updateBridge(range(555, 1), 2);
        QTRY_COMPARE_WITH_TIMEOUT(f.sourceCompleted.size(), 1, 30000);
        runIn(f.pm, [&] {
            delete f.bridge;
            f.bridge = nullptr;
        });
        f.settle();
        if (relinked) {
            const QString connection = TarnGlobalSql::UniqueConnectionName("installer");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
                db.setDatabaseName(f.path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec("update TarnPublications set subscriber = 'PM1.Other' where rkey = '_Bridge'"));

            }
            QSqlDatabase::removeDatabase(connection);
        }
        f.updateSource(range(777, 2), 7);
        f.sourceCompleted.clear();
        // On the way while the bridge comes back: the first source's next change.
        runIn(f.src, [&] {
            TarnVArray v = range(333, 1);
            f.source->Update(v, 8, QStringLiteral("src"));
        });
        create();
        TarnVArray expected = relinked ? range(1005, 20) : range(5, 20);
        if (!relinked) {
            expected[2] = 777.0;
            expected[3] = 333.0;
        }
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(expected), 30000);
        // A change after the restart goes to the source in force; nothing else went anywhere.
        f.updateBridge(range(900, 1), 9);
        QList<Seen>& reached = relinked ? otherCompleted : f.sourceCompleted;
        QTRY_COMPARE_WITH_TIMEOUT(reached.size(), 1, 30000);
        QCOMPARE(reached[0].index, 14);
        QCOMPARE(reached[0].values, QList<double>{900});
        QCOMPARE((relinked ? f.sourceCompleted : otherCompleted).size(), 0);
        f.settle();
        QCOMPARE(f.bridgeValues(), doubles(expected).mid(0, 9) + QList<double>{900} + doubles(expected).mid(10));
        TarnVArray held;
        f.source->RequestData(held, 7, 2);
        QCOMPARE(doubles(held), (QList<double>{777, 333}));
    }

    // The owner goes right after its own change reached the source: the source's last update is
    // then tagged with the bridge's marker, and so are the values it hands over when the bridge
    // joins it again. They are the source's, not the echo of anything the bridge forwarded in
    // its new life: the bridge takes them, whether it kept no values of its own or the source
    // took the change in other values than those asked (a limit of its owner).
    void ownerBackAfterItsOwnChangeWasTheSourcesLast_data()
    {
        QTest::addColumn<bool>("autoTrack");
        QTest::addColumn<bool>("sourceLimits");
        QTest::newRow("not tracked") << false << false;
        QTest::newRow("tracked, the source limits the change") << true << true;
        QTest::newRow("not tracked, the source limits the change") << false << true;
    }
    void ownerBackAfterItsOwnChangeWasTheSourcesLast()
    {
        QFETCH(bool, autoTrack);
        QFETCH(bool, sourceLimits);
        Fixture f;
        if (sourceLimits) {
            runIn(f.src, [&] {
                delete f.source;
                f.source = new LimitingPublication(f.src, "PM1.Source", 500.0);
                TarnVArray v = range(0, 40);
                f.source->Update(v, 0, QStringLiteral("init"));
            });
            connect(f.source, &Publication::RequestedUpdateCompleted, &f,
                    [&](const TarnVArray& v, int i, const QVariant& u) {
                        f.sourceCompleted.append({i, doubles(v), u.toString()});
                    });
        }
        f.installRow("PM1.Source", 5, 0);
        auto create = [&] {
            runIn(f.pm, [&] {
                f.pm->CreateDatabaseFile(f.path);
                TarnVArray values = range(100, 20);
                f.bridge = new BridgePublication(f.pm, nullptr, ".Bridge",
                                                 UserDataProperty("given", 20, 1, QVariant::Double), values, true,
                                                 autoTrack, "PM1", TarnQSqlDatabase::PropertyRead,
                                                 TarnQSqlDatabase::ValueRead);
            });
            f.settle();
        };
        f.h.registerPlugin(f.pm, "PM1", f.path);
        create();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(range(5, 20)), 30000);
        f.updateBridge(range(555, 1), 2);
        QTRY_COMPARE_WITH_TIMEOUT(f.sourceCompleted.size(), 1, 30000);
        const double taken = sourceLimits ? 500.0 : 555.0;
        QVariant held;
        f.source->RequestData(held, 7);
        QCOMPARE(held.toDouble(), taken);
        QCOMPARE(f.source->RequestLastUpdater().toString(), f.pm->GetLocalPluginName() + "-bridge-update");
        runIn(f.pm, [&] {
            delete f.bridge;
            f.bridge = nullptr;
        });
        f.settle();

        create();
        TarnVArray expected = range(5, 20);
        expected[2] = taken;
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(expected), 30000);
        // What it took is not sent back; a change made now still goes to the source.
        f.updateBridge(range(300, 1), 4);
        QTRY_COMPARE_WITH_TIMEOUT(f.sourceCompleted.size(), 2, 30000);
        QCOMPARE(f.sourceCompleted[1].index, 9);
        QCOMPARE(f.sourceCompleted[1].values, QList<double>{300});
        f.settle();
        QCOMPARE(f.sourceCompleted.size(), 2);
        expected[4] = 300.0;
        QCOMPARE(f.bridgeValues(), doubles(expected));
        runIn(f.pm, [&] {
            delete f.bridge;
            f.bridge = nullptr;
        });
    }

    // The source grows and publishes itself again under its own name (as a link does when its
    // device reports more elements): the bridge hears it go and come back, takes what it holds
    // then, and both directions go on as before.
    void sourcePublishedAgainUnderItsName()
    {
        Fixture f;
        f.installRow("PM1.Source", 3, 0);
        f.startBridge();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(range(3, 20)), 30000);
        f.updateBridge(range(500, 1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.sourceCompleted.size(), 1, 30000);
        runIn(f.src, [&] {
            TarnVArray grown = range(40, 10);
            f.source->Update(grown, 40, QStringLiteral("src"));
            TarnVArray changed = range(700, 2);
            f.source->Update(changed, 5, QStringLiteral("src"));
            f.source->Rename(f.source->getName());
        });
        f.settle();
        TarnVArray expected = range(3, 20);
        expected[0] = 500.0;
        expected[2] = 700.0;
        expected[3] = 701.0;
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(expected), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(linkedToASource(f.bridge), 30000);

        f.updateSource(range(800, 1), 12);
        expected[9] = 800.0;
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(expected), 30000);
        f.updateBridge(range(900, 1), 19);
        QTRY_COMPARE_WITH_TIMEOUT(f.sourceCompleted.size(), 2, 30000);
        QCOMPARE(f.sourceCompleted[1].index, 22);
        QCOMPARE(f.sourceCompleted[1].values, QList<double>{900});
        f.settle();
        expected[19] = 900.0;
        QCOMPARE(f.bridgeValues(), doubles(expected));
        QCOMPARE(f.sourceCompleted.size(), 2);
        QCOMPARE(f.source->getCount(), 50);
    }

    // The owner comes back with its bridge declared shorter or longer than the run before, its
    // description read from the row: the stored shape stays when it holds the given values, else
    // the given one is taken. The window of a link without a stored size follows the shape in
    // force, both for what is copied in and for what is forwarded.
    void ownerBackWithAnotherCount_data()
    {
        QTest::addColumn<int>("declared");
        QTest::addColumn<int>("count");
        QTest::newRow("shorter") << 10 << 20;
        QTest::newRow("longer") << 30 << 30;
    }
    void ownerBackWithAnotherCount()
    {
        QFETCH(int, declared);
        QFETCH(int, count);
        Fixture f;
        f.installRow("PM1.Source", 5, 0);
        auto create = [&](int n) {
            runIn(f.pm, [&] {
                f.pm->CreateDatabaseFile(f.path);
                TarnVArray values = range(100, n);
                f.bridge = new BridgePublication(f.pm, nullptr, ".Bridge",
                                                 UserDataProperty("given", n, 1, QVariant::Double), values, true, true,
                                                 "PM1", TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            });
            f.settle();
        };
        f.h.registerPlugin(f.pm, "PM1", f.path);
        create(20);
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(range(5, 20)), 30000);
        runIn(f.pm, [&] {
            delete f.bridge;
            f.bridge = nullptr;
        });
        f.settle();

        create(declared);
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().size(), count, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(range(5, count)), 30000);

        // A source change just past the window in force is not taken; one at its last element is.
        f.updateSource(range(700, 1), 5 + count);
        f.updateSource(range(800, 1), 5 + count - 1);
        TarnVArray expected = range(5, count);
        expected[count - 1] = 800.0;
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues(), doubles(expected), 30000);

        // A change of the owner across the end of the window forwards what lies inside it.
        f.sourceCompleted.clear();
        f.updateBridge(range(900, 4), count - 2);
        QTRY_COMPARE_WITH_TIMEOUT(f.sourceCompleted.size(), 1, 30000);
        QCOMPARE(f.sourceCompleted[0].index, 5 + count - 2);
        QCOMPARE(f.sourceCompleted[0].values, (QList<double>{900, 901}));
        runIn(f.pm, [&] {
            delete f.bridge;
            f.bridge = nullptr;
        });
    }

    // A longer story on one link: the source goes while the owner changes the bridge, comes back
    // with values of its own and sends a reading that is no number, then both sides change in turn
    // with the window clipping the bridge's change. At the end each side holds what the other
    // sent last, and every accepted change crossed the link exactly once.
    void sourceGoneChangedMeanwhileAndBack()
    {
        Fixture f;
        f.installRow("PM1.Source", 10, 0); // the window follows the bridge's 20 elements
        f.startBridge();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().value(0), 10.0, 30000);
        runIn(f.src, [&] {
            delete f.source;
            f.source = nullptr;
        });
        f.settle();
        QTRY_VERIFY_WITH_TIMEOUT(!linkedToASource(f.bridge), 30000);
        f.updateBridge(range(700, 2), 0); // reaches nobody
        QCOMPARE(f.bridgeValues().mid(0, 2), (QList<double>{700, 701}));

        Publication* back = nullptr;
        QList<Seen> completed;
        runIn(f.src, [&] {
            back = new Publication(f.src, "PM1.Source", UserDataProperty("s", 40, 1, QVariant::Double));
            TarnVArray v = range(300, 40);
            back->Update(v, 0, QStringLiteral("again"));
        });
        connect(back, &Publication::RequestedUpdateCompleted, &f,
                [&completed](const TarnVArray& v, int i, const QVariant& u) {
                    completed.append({i, doubles(v), u.toString()});
                });
        f.settle();
        // The source's values stand on its return: elements 10 to 29.
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().value(0), 310.0, 30000);
        QCOMPARE(f.bridgeValues().value(19), 329.0);

        // A reading that is no number in the middle of an update stops the whole update.
        runIn(f.src, [&] {
            TarnVArray v;
            v << 1.0 << qQNaN() << 3.0;
            back->Update(v, 12, QStringLiteral("src"));
        });
        f.settle();
        QCOMPARE(f.bridgeValues().mid(2, 3), (QList<double>{312, 313, 314}));
        runIn(f.src, [&] {
            TarnVArray v = range(50, 3);
            back->Update(v, 12, QStringLiteral("src"));
        });
        f.settle();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().mid(2, 3), (QList<double>{50, 51, 52}), 30000);

        // The owner's change at the window's end: two of four reach the source, once.
        QVERIFY(completed.isEmpty());
        f.updateBridge(range(900, 4), 18);
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 30000);
        f.settle();
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed[0].index, 28);
        QCOMPARE(completed[0].values, (QList<double>{900, 901}));
        QCOMPARE(f.bridgeValues().mid(18, 2), (QList<double>{900, 901}));
        QCOMPARE(f.bridge->getCount(), 22);
        TarnVArray held;
        back->RequestData(held, 27, 4);
        QCOMPARE(doubles(held), (QList<double>{327, 900, 901, 330}));
        // The source's next change of those elements comes back in, and goes no further.
        runIn(f.src, [&] {
            TarnVArray v = range(5, 2);
            back->Update(v, 28, QStringLiteral("src"));
        });
        f.settle();
        QTRY_COMPARE_WITH_TIMEOUT(f.bridgeValues().mid(18, 4), (QList<double>{5, 6, 902, 903}), 30000);
        f.settle();
        QCOMPARE(completed.size(), 1);
        runIn(f.src, [&] { f.source = back; });
    }

    void deletedBridgeHearsNothing()
    {
        Fixture f;
        f.installRow("PM1.Source", 0, 20);
        f.startBridge();
        QPointer<QObject> subscription(const_cast<Subscription*>(f.bridge->getSubscription()));
        runIn(f.pm, [&] {
            delete f.bridge;
            f.bridge = nullptr;
        });
        QVERIFY(subscription.isNull());
        f.updateSource(range(1, 3), 0); // reaches no bridge, and does not crash
    }

    // What the owner writes last (its Unload sets a value, then deletes its publications) still
    // reaches the source.
    void changeJustBeforeDeletionReachesTheSource()
    {
        Fixture f;
        f.installRow("PM1.Source", 5, 20);
        f.startBridge();
        f.sourceCompleted.clear();
        runIn(f.pm, [&] {
            TarnVArray v = range(900, 2);
            f.bridge->Update(v, 3, QStringLiteral("owner"));
            delete f.bridge;
            f.bridge = nullptr;
        });
        QTRY_COMPARE_WITH_TIMEOUT(f.sourceCompleted.size(), 1, 30000);
        QCOMPARE(f.sourceCompleted[0].index, 8);
        QCOMPARE(f.sourceCompleted[0].values, (QList<double>{900, 901}));
    }
};

QTEST_MAIN(TestBridgePublication)
#include "tst_bridgepublication.moc"
