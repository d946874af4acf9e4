// The global test publisher in both modes: what a fresh database gives, the horses that grow on their
// timer, the descriptions every publication shares, and the OPC test mode's echo, control status and
// feedbacks.

#include "conversions/finitenumber.h"
#include "globalp.h"
#include "publication.h"
#include "subscription.h"
#include "testsupport.h"

#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <limits>
#include <memory>

using namespace tarl;
using test::runIn;

namespace {

TarnVArray array(std::initializer_list<QVariant> list)
{
    TarnVArray a;
    for (const QVariant& v : list)
        a.append(v);
    return a;
}

QVariantList asList(const TarnVArray& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out << v;
    return out;
}

GlobalP* makeGlobal(int horseMs, int testMs)
{
    auto* g = new GlobalP;
    g->SetLocalPluginFileName(QStringLiteral("tarnglobal.so"));
    g->horseIntervalMs = horseMs;
    g->testIntervalMs = testMs;
    return g;
}

TarnVArray valueOf(test::PlatformHarness& h, const QString& name)
{
    bool ok = false;
    const TarnVArray v = h.waitForValue(name, [](const TarnVArray&, int) { return true; }, 30000, &ok);
    return ok ? v : TarnVArray();
}

UserDataProperty descriptionOf(test::PlatformHarness& h, const QString& name)
{
    QList<Sper> all;
    h.probe()->getAllPublicationNameInfo(all);
    for (const Sper& s : all)
        if (s.name == name)
            return s.property;
    return UserDataProperty(QStringLiteral("missing"));
}

// A publication that holds what it is asked to hold as whole numbers, as an item of an integer
// type on the other party's side does.
class WholeNumbers : public Publication {
public:
    using Publication::Publication;
    int RequestUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        TarnVArray whole;
        for (const QVariant& v : values)
            whole.append(QVariant(qRound(v.toDouble())));
        return Publication::RequestUpdate(whole, index, userData);
    }
};

// A first load switches the test mode on and stores it, so the next load of the database starts
// in it.
bool storeTestModeOn(test::PlatformHarness& h, const QString& db)
{
    const PLUGINID first = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);
    const bool on = h.requestUpdate("g.OpcTestOn", array({true}), 0) &&
                    h.waitForValue("g.OpcTestOn", [](const TarnVArray& a, int) { return a.value(0).toBool(); }).size();
    h.unload(first);
    return on;
}

// A party in the test mode, loaded beside the global publisher on the database given, that drops
// its watchdog and makes it again while it stays loaded. Its heartbeat and the rest are reals; what
// its watchdog is asked to hold is recorded in the party's own thread.
class PartyRemakingItsWatchdog {
public:
    PartyRemakingItsWatchdog(test::PlatformHarness& h, const QString& db, QVariant::Type watchdogType) : h(h)
    {
        party = new test::RecordingPlugin;
        party->onLoad = [this, watchdogType](test::RecordingPlugin* p) {
            makeWatchdog(p, watchdogType);
            heartbeat = new Publication(p, "g.Heartbeat", reals());
            for (const char* n : {"g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                new Publication(p, n, reals());
        };
        partyId = h.registerPlugin(party, QStringLiteral("party"));
        globalId = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);
    }

    QVariantList echoes()
    {
        QVariantList carried;
        runIn(party, [&] { carried = seen; });
        return carried;
    }

    void beat(double v)
    {
        runIn(party, [&] { heartbeat->Update(QVariant(v), 0, QStringLiteral("party")); });
    }

    void remakeWatchdog(QVariant::Type type)
    {
        runIn(party, [&] {
            delete watchdog;
            seen.clear();
            makeWatchdog(party, type);
        });
    }

    void unload()
    {
        h.unload(globalId);
        h.unload(partyId);
    }

private:
    static UserDataProperty reals() { return UserDataProperty(QStringLiteral("party"), 0, 0, QVariant::Double); }

    void makeWatchdog(test::RecordingPlugin* p, QVariant::Type type)
    {
        watchdog = new Publication(p, "g.Watchdog", UserDataProperty(QStringLiteral("party"), 0, 0, type));
        QObject::connect(watchdog, &Publication::RequestedUpdateCompleted, p,
                         [this](const TarnVArray& values, int, const QVariant&) { seen.append(values.value(0)); });
    }

    test::PlatformHarness& h;
    test::RecordingPlugin* party = nullptr;
    Publication* heartbeat = nullptr;
    Publication* watchdog = nullptr;
    QVariantList seen;
    PLUGINID partyId = 0;
    PLUGINID globalId = 0;
};

} // namespace

class TestGlobalP : public QObject {
    Q_OBJECT
private slots:
    void freshDatabaseStartsInPlainMode()
    {
        test::PlatformHarness h;
        // The horse timer is far away: the first tick is made by hand.
        GlobalP* g = makeGlobal(3600 * 1000, 900);
        h.registerPlugin(g, QStringLiteral("g"));
        QVERIFY(!g->opcTestMode());
        QCOMPARE(asList(valueOf(h, "g.Fat.Horse.3")), (QVariantList{31.0, 32.0, 33.0}));
        QCOMPARE(asList(valueOf(h, "g.Fat.Horse.1")), (QVariantList{11.0}));
        runIn(g, [g] { g->FatHorseTimeout(); });
        QCOMPARE(asList(valueOf(h, "g.Fat.Horse.3")), (QVariantList{131.0, 132.0, 133.0}));
        QCOMPARE(asList(valueOf(h, "g.global.plain.pub")), (QVariantList{22.0}));
        QCOMPARE(asList(valueOf(h, "g.Stupid.Horse")), (QVariantList{"Daaa"}));
        QCOMPARE(valueOf(h, "g.Pretty.Horse").size(), 2);
        QCOMPARE(asList(valueOf(h, "g.Bad.Horse")).value(0).toString(), QStringLiteral("Let's Boogie Down Tonight"));
        QCOMPARE(asList(valueOf(h, "g.OpcTestOn")), (QVariantList{false}));
        QVERIFY(!h.waitForPublication("g.pubtest.07", 0));
    }

    // A database that cannot be used leaves the publisher loaded with nothing made, and it unloads
    // again without a fault; a stored mode is never read from another file.
    void unusableDatabaseMakesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("no database") << "garbage";
        QTest::newRow("in a folder that is missing") << "missing";
    }
    void unusableDatabaseMakesNothing()
    {
        QFETCH(QString, kind);
        test::PlatformHarness h;
        QString db = h.tempPath() + QStringLiteral("/g.db");
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(h.tempPath()).mkdir(QStringLiteral("g.db")));
        } else if (kind == QLatin1String("garbage")) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("missing")) {
            db = h.tempPath() + QStringLiteral("/none/g.db");
        }
        GlobalP* g = makeGlobal(3600 * 1000, 900);
        const PLUGINID id = h.registerPlugin(g, QStringLiteral("g"), db);
        QVERIFY(id);
        QVERIFY(!h.waitForPublication(QStringLiteral("g.OpcTestOn"), 0));
        QVERIFY(!h.waitForPublication(QStringLiteral("g.global.plain.pub"), 0));
        QVERIFY(!h.waitForPublication(QStringLiteral("g.Fat.Horse.1"), 0));
        QVERIFY(!g->opcTestMode());
        h.unload(id);
    }

    void horsesAfterWeeksOfTicks_data()
    {
        QTest::addColumn<qint64>("round");
        QTest::addColumn<QVariantList>("horse2");
        // 100 times the round no longer fits an int.
        QTest::newRow("some seventy days") << qint64(30000000) << QVariantList{3000000121.0, 3000000122.0};
        // The count itself passes the largest int at the next tick, after some thirteen years.
        QTest::newRow("the most ticks an int counts")
            << qint64(std::numeric_limits<int>::max()) << QVariantList{214748364821.0, 214748364822.0};
    }
    void horsesAfterWeeksOfTicks()
    {
        QFETCH(qint64, round);
        QFETCH(QVariantList, horse2);
        test::PlatformHarness h;
        GlobalP* g = makeGlobal(3600 * 1000, 900);
        h.registerPlugin(g, QStringLiteral("g"));
        runIn(g, [g, round] {
            g->setHorseRound(round);
            g->FatHorseTimeout();
        });
        QCOMPARE(asList(valueOf(h, "g.Fat.Horse.2")), horse2);
    }

    void everyPublicationSharesTheGlobalDescription_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("type");
        // A stored publication takes its element type from the values its table holds.
        QTest::newRow("OpcTestOn") << "g.OpcTestOn" << 1 << 1 << int(QVariant::Bool);
        QTest::newRow("plain") << "g.global.plain.pub" << 1 << 1 << int(QVariant::Bool);
        QTest::newRow("Stupid") << "g.Stupid.Horse" << 1 << 1 << int(QVariant::String);
        QTest::newRow("Pretty") << "g.Pretty.Horse" << 2 << 1 << int(QVariant::String);
        QTest::newRow("Bad") << "g.Bad.Horse" << 1 << 2 << int(QVariant::String);
        QTest::newRow("Fat 3") << "g.Fat.Horse.3" << 3 << 1 << int(QVariant::Double);
        QTest::newRow("Fat 9") << "g.Fat.Horse.9" << 9 << 1 << int(QVariant::Double);
    }
    void everyPublicationSharesTheGlobalDescription()
    {
        QFETCH(QString, name);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, type);
        test::PlatformHarness h;
        h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"));
        const UserDataProperty d = descriptionOf(h, name);
        QCOMPARE(d.description, QStringLiteral("OPC Tester from Global"));
        QCOMPARE(int(d.type), type);
        QVERIFY(d.global);
        QCOMPARE(d.columns, columns);
        QCOMPARE(d.rows, rows);
    }

    // The stored horse is one value, and its value table holds that one: a change reaching past it
    // would be shown until the next load and then be gone. It is refused; one of the value is stored.
    void storedHorseTakesOnlyItsOneValue_data()
    {
        QTest::addColumn<QVariantList>("asked");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("held");
        QTest::newRow("its one value") << QVariantList{QStringLiteral("Giddy")} << 0 << "Giddy";
        QTest::newRow("two values") << QVariantList{QStringLiteral("Giddy"), QStringLiteral("up")} << 0
                                    << "Daaa";
        QTest::newRow("past its value") << QVariantList{QStringLiteral("up")} << 1 << "Daaa";
    }
    void storedHorseTakesOnlyItsOneValue()
    {
        QFETCH(QVariantList, asked);
        QFETCH(int, index);
        QFETCH(QString, held);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        const PLUGINID first =
            h.registerPlugin(makeGlobal(3600 * 1000, 3600 * 1000), QStringLiteral("g"), db);
        TarnVArray values;
        for (const QVariant& v : asked)
            values.append(v);
        QVERIFY(h.requestUpdate("g.Stupid.Horse", values, index));
        // Requests are carried out in turn: once the later one is, the first one was.
        QVERIFY(h.requestUpdate("g.global.plain.pub", TarnVArray{QVariant(5.0)}, 0));
        QVERIFY(h.waitForValue("g.global.plain.pub", [](const TarnVArray& a, int) {
                     return a.value(0) == QVariant(5.0);
                 }).size());
        QCOMPARE(asList(valueOf(h, "g.Stupid.Horse")), (QVariantList{held}));
        h.unload(first);
        h.registerPlugin(makeGlobal(3600 * 1000, 3600 * 1000), QStringLiteral("g"), db);
        QCOMPARE(asList(valueOf(h, "g.Stupid.Horse")), (QVariantList{held}));
    }

    // What the publisher states itself is changed from outside only within its described shape, and
    // a test number only by a number: a change past the end would grow it beyond its description,
    // a text or a fraction would be shown as the number.
    void changesStayWithinWhatIsDescribed_data()
    {
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("asked");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariantList>("held");
        const QVariantList pretty{"Hey Baby Do you want to dance",
                                  "I am pretty Smart, but you can teach me in my SQL table"};
        QTest::newRow("plain past its one element") << false << "g.global.plain.pub" << QVariantList{5.0} << 1
                                                    << QVariantList{22.0};
        QTest::newRow("plain within") << false << "g.global.plain.pub" << QVariantList{5.0} << 0
                                      << QVariantList{5.0};
        QTest::newRow("pretty horse past its two") << false << "g.Pretty.Horse" << QVariantList{"x"} << 2 << pretty;
        QTest::newRow("pretty horse reaching past") << false << "g.Pretty.Horse" << QVariantList{"x", "y"} << 1
                                                    << pretty;
        QTest::newRow("pretty horse within") << false << "g.Pretty.Horse" << QVariantList{"x"} << 1
                                             << QVariantList{pretty.at(0), "x"};
        QTest::newRow("bad horse past its two")
            << false << "g.Bad.Horse" << QVariantList{"y"} << 2
            << QVariantList{"Let's Boogie Down Tonight",
                            "SlimLine Publications do not need SQL, they can make their own mind up.."};
        QTest::newRow("test number as text") << true << "g.pubtest.07" << QVariantList{"abc"} << 0 << QVariantList{7};
        QTest::newRow("test number as fraction") << true << "g.pubtest.07" << QVariantList{3.5} << 0
                                                 << QVariantList{7};
        QTest::newRow("test number as switch") << true << "g.pubtest.07" << QVariantList{true} << 0
                                               << QVariantList{7};
        QTest::newRow("test number past its one") << true << "g.pubtest.07" << QVariantList{3} << 1
                                                  << QVariantList{7};
        QTest::newRow("test number whole") << true << "g.pubtest.07" << QVariantList{3} << 0 << QVariantList{3};
        QTest::newRow("test number whole as real") << true << "g.pubtest.07" << QVariantList{3.0} << 0
                                                   << QVariantList{3};
        // Numbers at the edges of the publication's integer: what it cannot hold is refused whole.
        QTest::newRow("test number beyond int") << true << "g.pubtest.07" << QVariantList{qlonglong(1) << 40} << 0
                                                << QVariantList{7};
        QTest::newRow("test number NaN") << true << "g.pubtest.07"
                                         << QVariantList{std::numeric_limits<double>::quiet_NaN()} << 0
                                         << QVariantList{7};
        QTest::newRow("test number huge real") << true << "g.pubtest.07" << QVariantList{1e300} << 0
                                               << QVariantList{7};
        QTest::newRow("test number lowest int") << true << "g.pubtest.07"
                                                << QVariantList{std::numeric_limits<int>::min()} << 0
                                                << QVariantList{std::numeric_limits<int>::min()};
    }
    void changesStayWithinWhatIsDescribed()
    {
        QFETCH(bool, testMode);
        QFETCH(QString, name);
        QFETCH(QVariantList, asked);
        QFETCH(int, index);
        QFETCH(QVariantList, held);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        if (testMode)
            QVERIFY(storeTestModeOn(h, db));
        h.registerPlugin(makeGlobal(3600 * 1000, 3600 * 1000), QStringLiteral("g"), db);
        QVERIFY(h.waitForPublication(name));
        TarnVArray values;
        for (const QVariant& v : asked)
            values.append(v);
        QVERIFY(h.requestUpdate(name, values, index));
        // Requests are carried out in turn: once the later one is, the first one was.
        const QString marker = testMode ? QStringLiteral("g.pubtest.99") : QStringLiteral("g.Stupid.Horse");
        const QVariant mark = testMode ? QVariant(42) : QVariant(QStringLiteral("marked"));
        QVERIFY(h.requestUpdate(marker, TarnVArray{mark}, 0));
        QVERIFY(h.waitForValue(marker, [&mark](const TarnVArray& a, int) { return a.value(0) == mark; }).size());
        QCOMPARE(asList(valueOf(h, name)), held);
    }

    void horsesGrowOnTheirTimerAndRefuseChanges()
    {
        test::PlatformHarness h;
        h.registerPlugin(makeGlobal(20, 900), QStringLiteral("g"));
        bool ok = false;
        const TarnVArray v = h.waitForValue(
            "g.Fat.Horse.3", [](const TarnVArray& a, int) { return a.size() == 3 && a[0].toDouble() >= 531; }, 5000,
            &ok);
        QVERIFY(ok);
        QCOMPARE(int(v[0].toDouble()) % 100, 31);
        QCOMPARE(v[2].toDouble(), v[0].toDouble() + 2);
    }

    void opcTestMode()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        // The other party: the five publications of the prefix.
        auto* party = new test::RecordingPlugin;
        QMap<QString, Publication*> pubs;
        party->onLoad = [&pubs](test::RecordingPlugin* p) {
            for (const char* n : {"g.Heartbeat", "g.Watchdog", "g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                pubs.insert(n, new Publication(p, n, UserDataProperty(QStringLiteral("party"), 0, 0, QVariant::Double)));
            TarnVArray fb = array({50.0, 0.0, 100.0, 3.0, qQNaN(), QStringLiteral("sensor off")});
            pubs.value("g.Feedbacks")->Update(fb, 0, QStringLiteral("party"));
        };
        h.registerPlugin(party, QStringLiteral("party"));

        GlobalP* g = makeGlobal(3600 * 1000, 30);
        h.registerPlugin(g, QStringLiteral("g"), db);
        QVERIFY(g->opcTestMode());
        QCOMPARE(asList(valueOf(h, "g.pubtest.07")), (QVariantList{7}));
        QCOMPARE(asList(valueOf(h, "g.pubtest.99")), (QVariantList{99}));
        QCOMPARE(descriptionOf(h, "g.pubtest.42").type, QVariant::Int);
        QVERIFY(!h.waitForPublication("g.Fat.Horse.1", 0));

        runIn(party, [&] { pubs.value("g.Heartbeat")->Update(QVariant(17), 0, QStringLiteral("party")); });
        QVERIFY(h.waitForValue("g.Watchdog", [](const TarnVArray& a, int) { return a.value(0).toInt() == 17; })
                    .size());

        bool ok = false;
        const TarnVArray status = h.waitForValue(
            "g.ControlStatus", [](const TarnVArray& a, int) { return a.size() == 3; }, 30000, &ok);
        QVERIFY(ok);
        QVERIFY(status[0].toInt() == 0 || status[0].toInt() == 8192);
        QCOMPARE(status[1].toInt(), 0);
        QCOMPARE(status[2].toInt(), 0);

        // Some ticks move the feedbacks; they stay within 0 ... 100.
        const TarnVArray moved = h.waitForValue(
            "g.Feedbacks",
            [](const TarnVArray& a, int) {
                return a.size() == 6 && (a[0].toDouble() != 50.0 || a[3].toDouble() != 3.0);
            },
            30000, &ok);
        QVERIFY(ok);
        // Tick after tick (each round waits for the next move of the four numbers).
        TarnVArray last = moved;
        for (int round = 0; round < 20; ++round) {
            const TarnVArray before = last;
            last = h.waitForValue(
                "g.Feedbacks",
                [&before](const TarnVArray& a, int) {
                    if (a.size() != 6)
                        return false;
                    for (int i = 0; i < 4; ++i)
                        if (a[i] != before.value(i))
                            return true;
                    return false;
                },
                30000, &ok);
            QVERIFY(ok);
            TarnVArray now;
            runIn(party, [&] { pubs.value("g.Feedbacks")->RequestData(now, 0, 0); });
            QCOMPARE(now.size(), 6);
            for (int i = 0; i < 4; ++i)
                QVERIFY2(now[i].toDouble() >= 0.0 && now[i].toDouble() <= 100.0, qPrintable(now[i].toString()));
            // Not a number is not moved into the range, nor is a text.
            QVERIFY(qIsNaN(now[4].toDouble()));
            QCOMPARE(now[5], QVariant(QStringLiteral("sensor off")));
        }
    }

    // The control status and the moved feedbacks reach the other party's publications within the
    // shape they declare and in their type: a status of one element is not grown to three, and
    // integers are not turned into reals.
    void statusAndFeedbacksInTheirPublicationsShape_data()
    {
        QTest::addColumn<int>("statusColumns");
        QTest::addColumn<int>("statusType");
        QTest::addColumn<int>("statusSize");
        QTest::addColumn<int>("statusValueType");
        QTest::addColumn<int>("feedbackType");
        QTest::addColumn<int>("feedbackValueType");
        QTest::newRow("integers, a status of one")
            << 1 << int(QVariant::Int) << 1 << int(QMetaType::Int) << int(QVariant::Int) << int(QMetaType::Int);
        QTest::newRow("reals") << 3 << int(QVariant::Double) << 3 << int(QMetaType::Double) << int(QVariant::Double)
                               << int(QMetaType::Double);
        QTest::newRow("no shape, no type") << 0 << int(QVariant::Invalid) << 3 << int(QMetaType::Int)
                                           << int(QVariant::Invalid) << int(QMetaType::Double);
    }
    void statusAndFeedbacksInTheirPublicationsShape()
    {
        QFETCH(int, statusColumns);
        QFETCH(int, statusType);
        QFETCH(int, statusSize);
        QFETCH(int, statusValueType);
        QFETCH(int, feedbackType);
        QFETCH(int, feedbackValueType);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto* party = new test::RecordingPlugin;
        party->onLoad = [&](test::RecordingPlugin* p) {
            const UserDataProperty plain(QStringLiteral("party"), 0, 0, QVariant::Double);
            for (const char* n : {"g.Heartbeat", "g.Watchdog", "g.Setpoints"})
                new Publication(p, n, plain);
            auto* status = new Publication(p, "g.ControlStatus",
                                           UserDataProperty(QStringLiteral("party"), statusColumns,
                                                            statusColumns > 0 ? 1 : 0, QVariant::Type(statusType)));
            status->Update(QVariant(1), 0, QStringLiteral("party"));
            auto* feedbacks = new Publication(
                p, "g.Feedbacks", UserDataProperty(QStringLiteral("party"), 3, 1, QVariant::Type(feedbackType)));
            TarnVArray start = array({50, 50, 50});
            if (feedbackType == int(QVariant::Double))
                start = array({50.0, 50.0, 50.0});
            feedbacks->Update(start, 0, QStringLiteral("party"));
        };
        h.registerPlugin(party, QStringLiteral("party"));
        h.registerPlugin(makeGlobal(3600 * 1000, 30), QStringLiteral("g"), db);
        bool ok = false;
        const TarnVArray status = h.waitForValue(
            "g.ControlStatus", [](const TarnVArray& a, int) { return a.value(0).toInt() != 1; }, 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(status.size(), statusSize);
        for (const QVariant& v : status)
            QCOMPARE(v.userType(), statusValueType);
        const TarnVArray moved = h.waitForValue(
            "g.Feedbacks",
            [](const TarnVArray& a, int) {
                return a.size() == 3 && (a[0].toDouble() != 50.0 || a[1].toDouble() != 50.0 || a[2].toDouble() != 50.0);
            },
            30000, &ok);
        QVERIFY(ok);
        for (const QVariant& v : moved) {
            QCOMPARE(v.userType(), feedbackValueType);
            QVERIFY(v.toDouble() >= 0.0 && v.toDouble() <= 100.0);
        }
    }

    // Feedbacks made again with fewer values are moved as they are now: the values of the one
    // that went are not handed to the new one.
    void feedbacksMadeAgainSmaller()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        {
            const PLUGINID first = h.registerPlugin(makeGlobal(3600 * 1000, 3600 * 1000), QStringLiteral("g"), db);
            QVERIFY(h.requestUpdate("g.OpcTestOn", array({true}), 0));
            QVERIFY(h.waitForValue("g.OpcTestOn", [](const TarnVArray& a, int) { return a.value(0).toBool(); }).size());
            h.unload(first);
        }
        auto* party = new test::RecordingPlugin;
        Publication* feedbacks = nullptr;
        const UserDataProperty shape(QStringLiteral("party"), 0, 0, QVariant::Double);
        party->onLoad = [&](test::RecordingPlugin* p) {
            feedbacks = new Publication(p, "g.Feedbacks", shape);
            TarnVArray four = array({50.0, 50.0, 50.0, 50.0});
            feedbacks->Update(four, 0, QStringLiteral("party"));
        };
        h.registerPlugin(party, QStringLiteral("party"));
        GlobalP* g = makeGlobal(3600 * 1000, 20);
        h.registerPlugin(g, QStringLiteral("g"), db);
        QVERIFY(g->opcTestMode());
        QVERIFY(h.waitForValue("g.Feedbacks", [](const TarnVArray& a, int) {
                     return a.size() == 4 && a != array({50.0, 50.0, 50.0, 50.0});
                 }).size());

        runIn(party, [&] {
            delete feedbacks;
            feedbacks = new Publication(party, "g.Feedbacks", shape);
            TarnVArray two = array({20.0, 20.0});
            feedbacks->Update(two, 0, QStringLiteral("party"));
        });
        bool ok = false;
        const TarnVArray moved = h.waitForValue(
            "g.Feedbacks", [](const TarnVArray& a, int) { return a != array({20.0, 20.0}); }, 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(moved.size(), 2);
        TarnVArray now;
        runIn(party, [&] { feedbacks->RequestData(now, 0, 0); });
        QCOMPARE(now.size(), 2);
    }

    // A feedback that holds no number (a switch, a text, NaN) is no reading to be moved: Qt reads
    // on as 1 and a text as 0, and the feedback would come back as a made-up percentage.
    void feedbackThatIsNoNumberStays_data()
    {
        QTest::addColumn<QVariant>("held");
        QTest::newRow("switch on") << QVariant(true);
        QTest::newRow("switch off") << QVariant(false);
        QTest::newRow("text") << QVariant(QStringLiteral("abc"));
        QTest::newRow("not a number") << QVariant(qQNaN());
        QTest::newRow("infinity") << QVariant(qInf());
    }
    void feedbackThatIsNoNumberStays()
    {
        QFETCH(QVariant, held);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto* party = new test::RecordingPlugin;
        Publication* feedbacks = nullptr;
        party->onLoad = [&](test::RecordingPlugin* p) {
            feedbacks = new Publication(p, "g.Feedbacks",
                                        UserDataProperty(QStringLiteral("party"), 0, 0, QVariant::Invalid));
            TarnVArray values = array({held, 50.0});
            feedbacks->Update(values, 0, QStringLiteral("party"));
        };
        h.registerPlugin(party, QStringLiteral("party"));

        GlobalP* g = makeGlobal(3600 * 1000, 20);
        h.registerPlugin(g, QStringLiteral("g"), db);
        QVERIFY(g->opcTestMode());
        bool ok = false;
        h.waitForValue(
            "g.Feedbacks", [](const TarnVArray& a, int) { return a.size() == 2 && a[1].toDouble() != 50.0; }, 30000,
            &ok);
        QVERIFY(ok);
        TarnVArray now;
        runIn(party, [&] { feedbacks->RequestData(now, 0, 0); });
        QCOMPARE(now.size(), 2);
        QCOMPARE(now[0].userType(), held.userType());
        if (HoldsReal(held) && qIsNaN(held.toDouble()))
            QVERIFY(qIsNaN(now[0].toDouble()));
        else
            QCOMPARE(now[0], held);
    }

    // A feedback the other party never wrote (its publication written from element 1 on) holds an
    // empty value: it is no reading of 0 to be moved, and stays empty while the others move.
    void feedbackNeverWrittenStaysEmpty()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto* party = new test::RecordingPlugin;
        Publication* feedbacks = nullptr;
        party->onLoad = [&](test::RecordingPlugin* p) {
            feedbacks =
                new Publication(p, "g.Feedbacks", UserDataProperty(QStringLiteral("party"), 0, 0, QVariant::Double));
            TarnVArray fromOne = array({50.0, 50.0});
            feedbacks->Update(fromOne, 1, QStringLiteral("party"));
        };
        h.registerPlugin(party, QStringLiteral("party"));
        TarnVArray before;
        runIn(party, [&] { feedbacks->RequestData(before, 0, 0); });
        QCOMPARE(before.size(), 3);
        QVERIFY(before[0].isNull());

        GlobalP* g = makeGlobal(3600 * 1000, 20);
        h.registerPlugin(g, QStringLiteral("g"), db);
        QVERIFY(g->opcTestMode());
        bool ok = false;
        h.waitForValue(
            "g.Feedbacks",
            [](const TarnVArray& a, int) { return a.size() == 3 && (a[1].toDouble() != 50.0 || a[2].toDouble() != 50.0); },
            30000, &ok);
        QVERIFY(ok);
        TarnVArray now;
        runIn(party, [&] { feedbacks->RequestData(now, 0, 0); });
        QCOMPARE(now.size(), 3);
        QVERIFY2(now[0].isNull(), qPrintable(now[0].toString()));
        QVERIFY(now[1].toDouble() >= 0.0 && now[1].toDouble() <= 100.0);
    }

    // The mode is decided by a stored switch. A request that is no switch (a text Qt would read as
    // true, NaN) or lies past its one element is refused; a row edited by hand to hold no switch
    // keeps the plain mode, and the flag in force is what the next load reads.
    void modeIsASwitch_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("opcTest");
        QTest::newRow("requested text that is no switch") << false << QVariant(QStringLiteral("abc")) << 0 << false;
        QTest::newRow("requested not a number") << false << QVariant(qQNaN()) << 0 << false;
        QTest::newRow("requested past the end") << false << QVariant(true) << 3 << false;
        QTest::newRow("requested text true") << false << QVariant(QStringLiteral("true")) << 0 << true;
        QTest::newRow("requested bool true") << false << QVariant(true) << 0 << true;
        QTest::newRow("row of a text that is no switch") << true << QVariant(QStringLiteral("abc")) << 0 << false;
    }
    void modeIsASwitch()
    {
        QFETCH(bool, byHand);
        QFETCH(QVariant, given);
        QFETCH(int, index);
        QFETCH(bool, opcTest);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        {
            const PLUGINID first = h.registerPlugin(makeGlobal(3600 * 1000, 3600 * 1000), QStringLiteral("g"), db);
            QVERIFY(h.waitForPublication("g.OpcTestOn"));
            if (!byHand) {
                QVERIFY(h.requestUpdate("g.OpcTestOn", TarnVArray{given}, index));
                // The plug-in's thread has dealt with the request once it has dealt with the next.
                QVERIFY(h.requestUpdate("g.global.plain.pub", TarnVArray{QVariant(5.0)}, 0));
                QVERIFY(h.waitForValue("g.global.plain.pub", [](const TarnVArray& a, int) {
                             return a.value(0) == QVariant(5.0);
                         }).size());
                // In force at once: one switch, as requested or unchanged.
                QCOMPARE(asList(valueOf(h, "g.OpcTestOn")), (QVariantList{opcTest}));
            }
            h.unload(first);
        }
        if (byHand) {
            QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("byHand"));
            sql.setDatabaseName(db);
            QVERIFY(sql.open());
            QSqlQuery edit(sql);
            edit.prepare(QStringLiteral("UPDATE _OpcTestOn SET datatype = ?, I0 = ?"));
            edit.addBindValue(QString::fromLatin1(QVariant::typeToName(given.type())));
            edit.addBindValue(given);
            QVERIFY2(edit.exec() && edit.numRowsAffected() > 0, qPrintable(edit.lastError().text()));
            edit.finish();
            sql.close();
            sql = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("byHand"));
        }
        GlobalP* g = makeGlobal(3600 * 1000, 3600 * 1000);
        const PLUGINID second = h.registerPlugin(g, QStringLiteral("g"), db);
        QCOMPARE(g->opcTestMode(), opcTest);
        // The flag in force, in the type of the row it is written to.
        const TarnVArray flag = valueOf(h, "g.OpcTestOn");
        bool on = !opcTest;
        QCOMPARE(flag.size(), 1);
        QVERIFY2(ToSwitch(flag.value(0), on) && on == opcTest, qPrintable(flag.value(0).toString()));
        if (opcTest)
            return;
        // What the next load reads is the plain mode in force.
        h.unload(second);
        GlobalP* third = makeGlobal(3600 * 1000, 3600 * 1000);
        h.registerPlugin(third, QStringLiteral("g"), db);
        QVERIFY(!third->opcTestMode());
    }

    // An empty switch (a party's empty element) asks for no mode: it is refused, and the test mode
    // in force is what the next load starts in, not the plain mode Qt would read it as.
    void emptySwitchKeepsTheTestMode()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        GlobalP* g = makeGlobal(3600 * 1000, 3600 * 1000);
        const PLUGINID second = h.registerPlugin(g, QStringLiteral("g"), db);
        QVERIFY(g->opcTestMode());
        QVERIFY(h.waitForPublication("g.pubtest.00"));
        QVERIFY(h.requestUpdate("g.OpcTestOn", TarnVArray{QVariant(QVariant::Bool)}, 0));
        // Requests are carried out in turn: once the later one is, the empty one was.
        QVERIFY(h.requestUpdate("g.pubtest.00", TarnVArray{QVariant(42)}, 0));
        QVERIFY(h.waitForValue("g.pubtest.00", [](const TarnVArray& a, int) { return a.value(0) == QVariant(42); })
                    .size());
        const TarnVArray flag = valueOf(h, "g.OpcTestOn");
        QCOMPARE(flag.size(), 1);
        QVERIFY2(!flag.value(0).isNull() && flag.value(0).toBool(), qPrintable(flag.value(0).toString()));
        h.unload(second);
        GlobalP* third = makeGlobal(3600 * 1000, 3600 * 1000);
        h.registerPlugin(third, QStringLiteral("g"), db);
        QVERIFY(third->opcTestMode());
    }

    // A party that hands the watchdog back into the heartbeat closes a loop: each heartbeat is
    // echoed once, and the loop settles instead of echoing the same value for ever. Also when the
    // party's watchdog holds whole numbers and its heartbeat doubles: 17 and 17.0 are one beat.
    void heartbeatLoopedBackSettles_data()
    {
        QTest::addColumn<bool>("wholeWatchdog");
        QTest::newRow("both doubles") << false;
        QTest::newRow("watchdog of whole numbers") << true;
    }
    void heartbeatLoopedBackSettles()
    {
        QFETCH(bool, wholeWatchdog);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto* party = new test::RecordingPlugin;
        auto heartbeatPub = std::make_shared<Publication*>(nullptr);
        auto watchdogPub = std::make_shared<Publication*>(nullptr);
        auto echoes = std::make_shared<QAtomicInt>(0);
        party->onLoad = [heartbeatPub, watchdogPub, echoes, wholeWatchdog](test::RecordingPlugin* p) {
            const UserDataProperty property(QStringLiteral("party"), 0, 0, QVariant::Double);
            *heartbeatPub = new Publication(p, "g.Heartbeat", property);
            auto* watchdog = wholeWatchdog
                                 ? new WholeNumbers(p, "g.Watchdog", UserDataProperty(QStringLiteral("party"), 0, 0, QVariant::Int))
                                 : new Publication(p, "g.Watchdog", property);
            *watchdogPub = watchdog;
            for (const char* n : {"g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                new Publication(p, n, property);
            QObject::connect(watchdog, &Publication::RequestedUpdateCompleted, p,
                             [heartbeatPub, echoes](const TarnVArray& values, int, const QVariant&) {
                                 echoes->ref();
                                 // Handed back in the heartbeat's own type.
                                 TarnVArray back;
                                 for (const QVariant& v : values)
                                     back.append(QVariant(v.toDouble()));
                                 (*heartbeatPub)->Update(back, 0, QStringLiteral("party"));
                             });
        };
        const PLUGINID partyId = h.registerPlugin(party, QStringLiteral("party"));
        const PLUGINID globalId = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);

        for (int beat : {17, 18, 19}) {
            runIn(party, [&] { (*heartbeatPub)->Update(QVariant(double(beat)), 0, QStringLiteral("party")); });
            QVERIFY(h.waitForValue("g.Watchdog", [beat](const TarnVArray& a, int) { return a.value(0).toInt() == beat; })
                        .size());
        }
        // Each beat is echoed, and its hand-back ends the round: a few echoes, not a stream. The
        // party counts an echo in its own thread, after the watchdog already shows the beat.
        QTRY_VERIFY_WITH_TIMEOUT(echoes->loadAcquire() >= 3, 30000);
        for (int i = 0; i < 3; ++i)
            runIn(party, [] {});
        QVERIFY2(echoes->loadAcquire() <= 6, qPrintable(QString::number(echoes->loadAcquire())));
        // A watchdog its owner has reset gets the same beat again.
        runIn(party, [&] { (*watchdogPub)->Update(QVariant(0), 0, QStringLiteral("party")); });
        QVERIFY(h.waitForValue("g.Watchdog", [](const TarnVArray& a, int) { return a.value(0).toInt() == 0; }).size());
        runIn(party, [&] { (*heartbeatPub)->Update(QVariant(19), 0, QStringLiteral("party")); });
        QVERIFY(h.waitForValue("g.Watchdog", [](const TarnVArray& a, int) { return a.value(0).toInt() == 19; }).size());
        h.unload(globalId);
        h.unload(partyId);
    }

    // The echo hands the watchdog a beat in the watchdog's own type, as every forwarder here does:
    // a text, a switch, NaN or a fraction that the watchdog's numbers cannot hold is not echoed,
    // where the other party would keep it as it came; a watchdog of no type yet takes any beat.
    void echoIsInTheWatchdogsType_data()
    {
        QTest::addColumn<int>("watchdogType");
        QTest::addColumn<QVariantList>("beats");
        QTest::addColumn<QVariantList>("echoed");
        QTest::newRow("watchdog of doubles")
            << int(QVariant::Double)
            << QVariantList{5.0, QStringLiteral("abc"), true, qQNaN(), qInf(), QStringLiteral("7"), 8.0}
            << QVariantList{5.0, 7.0, 8.0};
        QTest::newRow("watchdog of whole numbers")
            << int(QVariant::Int) << QVariantList{17.0, 17.5, 1e12, 18.0} << QVariantList{17, 18};
        QTest::newRow("watchdog of no type yet")
            << int(QVariant::Invalid) << QVariantList{qQNaN(), QStringLiteral("abc")}
            << QVariantList{QStringLiteral("abc")};
    }
    void echoIsInTheWatchdogsType()
    {
        QFETCH(int, watchdogType);
        QFETCH(QVariantList, beats);
        QFETCH(QVariantList, echoed);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto* party = new test::RecordingPlugin;
        auto heartbeatPub = std::make_shared<Publication*>(nullptr);
        auto seen = std::make_shared<QVariantList>();
        party->onLoad = [heartbeatPub, seen, watchdogType](test::RecordingPlugin* p) {
            // A heartbeat of no declared type, which carries whatever the party hands it.
            const UserDataProperty any(QStringLiteral("party"), 0, 0, QVariant::Invalid);
            *heartbeatPub = new Publication(p, "g.Heartbeat", any);
            auto* watchdog = new Publication(
                p, "g.Watchdog",
                UserDataProperty(QStringLiteral("party"), 1, 1, QVariant::Type(watchdogType)));
            for (const char* n : {"g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                new Publication(p, n, any);
            QObject::connect(
                watchdog, &Publication::RequestedUpdateCompleted, p,
                [seen](const TarnVArray& values, int, const QVariant&) { seen->append(values.value(0)); });
        };
        const PLUGINID partyId = h.registerPlugin(party, QStringLiteral("party"));
        const PLUGINID globalId = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);
        const auto echoes = [&] {
            QVariantList carried;
            runIn(party, [&] { carried = *seen; });
            return carried;
        };
        runIn(party, [&] {
            for (const QVariant& beat : beats)
                (*heartbeatPub)->Update(beat, 0, QStringLiteral("party"));
        });
        // Once the last beat is echoed, every one before it has been dealt with.
        QTRY_VERIFY_WITH_TIMEOUT(!echoes().isEmpty() && echoes().constLast() == echoed.constLast(), 30000);
        const QVariantList all = echoes();
        QCOMPARE(all, echoed);
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(all[i].userType(), echoed[i].userType());
        h.unload(globalId);
        h.unload(partyId);
    }

    // Beats that arrive one after another before the watchdog shows the first echo: the watchdog
    // ends on the last beat, also when that beat is what the watchdog held before the others.
    void beatsFasterThanTheirEchoesEndOnTheLast()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto* party = new test::RecordingPlugin;
        auto heartbeatPub = std::make_shared<Publication*>(nullptr);
        auto seen = std::make_shared<QList<int>>();
        party->onLoad = [heartbeatPub, seen](test::RecordingPlugin* p) {
            const UserDataProperty property(QStringLiteral("party"), 0, 0, QVariant::Double);
            *heartbeatPub = new Publication(p, "g.Heartbeat", property);
            auto* watchdog = new Publication(p, "g.Watchdog", property);
            for (const char* n : {"g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                new Publication(p, n, property);
            QObject::connect(watchdog, &Publication::RequestedUpdateCompleted, p,
                             [seen](const TarnVArray& values, int, const QVariant&) {
                                 seen->append(values.value(0).toInt());
                             });
        };
        const PLUGINID partyId = h.registerPlugin(party, QStringLiteral("party"));
        const PLUGINID globalId = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);

        runIn(party, [&] { (*heartbeatPub)->Update(QVariant(1.0), 0, QStringLiteral("party")); });
        QVERIFY(h.waitForValue("g.Watchdog", [](const TarnVArray& a, int) { return a.value(0).toInt() == 1; }, 30000)
                    .size());
        // Three beats in one go of the party's thread: their echoes are carried out there only
        // after the last beat has left.
        runIn(party, [&] {
            for (double beat : {2.0, 3.0, 1.0})
                (*heartbeatPub)->Update(QVariant(beat), 0, QStringLiteral("party"));
        });
        // The party's thread counts each echo as it is carried out there.
        const auto echoes = [&] {
            QList<int> carried;
            runIn(party, [&] { carried = *seen; });
            return carried;
        };
        QTRY_COMPARE_WITH_TIMEOUT(echoes(), (QList<int>{1, 2, 3, 1}), 30000);
        QCOMPARE(asList(valueOf(h, "g.Watchdog")), (QVariantList{1.0}));
        h.unload(globalId);
        h.unload(partyId);
    }

    // A watchdog the party has never written holds an empty number, which Qt calls equal to 0:
    // the first beat of a counter starting at 0 still reaches it. The party's publications come
    // after the publisher here, as a client plug-in loaded later makes them.
    void firstBeatZeroReachesAnEmptyWatchdog()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        const PLUGINID globalId = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);
        auto* party = new test::RecordingPlugin;
        auto heartbeatPub = std::make_shared<Publication*>(nullptr);
        auto watchdogPub = std::make_shared<Publication*>(nullptr);
        party->onLoad = [heartbeatPub, watchdogPub](test::RecordingPlugin* p) {
            const UserDataProperty property(QStringLiteral("party"), 0, 0, QVariant::Double);
            *heartbeatPub = new Publication(p, "g.Heartbeat", property);
            *watchdogPub = new Publication(p, "g.Watchdog", property);
            TarnVArray never = array({QVariant(QVariant::Double)});
            (*watchdogPub)->Update(never, 0, QStringLiteral("party"));
            for (const char* n : {"g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                new Publication(p, n, property);
        };
        const PLUGINID partyId = h.registerPlugin(party, QStringLiteral("party"));
        TarnVArray held;
        runIn(party, [&] { (*watchdogPub)->RequestData(held, 0, 0); });
        QCOMPARE(held.size(), 1);
        QVERIFY(held[0].isNull());

        runIn(party, [&] { (*heartbeatPub)->Update(QVariant(0.0), 0, QStringLiteral("party")); });
        QVERIFY(h.waitForValue("g.Watchdog",
                               [](const TarnVArray& a, int) { return !a.value(0).isNull() && a.value(0).toDouble() == 0.0; },
                               30000)
                    .size());
        h.unload(partyId);
        h.unload(globalId);
    }

    // An empty beat (an item the party has not read) is not handed to the watchdog; the beats
    // around it are.
    void emptyBeatIsNotEchoed()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto* party = new test::RecordingPlugin;
        auto heartbeatPub = std::make_shared<Publication*>(nullptr);
        auto seen = std::make_shared<QVariantList>();
        party->onLoad = [heartbeatPub, seen](test::RecordingPlugin* p) {
            const UserDataProperty property(QStringLiteral("party"), 0, 0, QVariant::Double);
            *heartbeatPub = new Publication(p, "g.Heartbeat", property);
            auto* watchdog = new Publication(p, "g.Watchdog", property);
            for (const char* n : {"g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                new Publication(p, n, property);
            QObject::connect(watchdog, &Publication::RequestedUpdateCompleted, p,
                             [seen](const TarnVArray& values, int, const QVariant&) { seen->append(values.value(0)); });
        };
        const PLUGINID partyId = h.registerPlugin(party, QStringLiteral("party"));
        const PLUGINID globalId = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);

        runIn(party, [&] {
            (*heartbeatPub)->Update(QVariant(5.0), 0, QStringLiteral("party"));
            (*heartbeatPub)->Update(QVariant(QVariant::Double), 0, QStringLiteral("party"));
            (*heartbeatPub)->Update(QVariant(6.0), 0, QStringLiteral("party"));
        });
        const auto echoes = [&] {
            QVariantList carried;
            runIn(party, [&] { carried = *seen; });
            return carried;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!echoes().isEmpty() && echoes().constLast() == QVariant(6.0), 30000);
        const QVariantList all = echoes();
        QCOMPARE(all.size(), 2);
        QVERIFY(!all[0].isNull() && !all[1].isNull());
        QCOMPARE(all, (QVariantList{5.0, 6.0}));
        h.unload(globalId);
        h.unload(partyId);
    }

    void heartbeatOfSeveralValuesEchoesItsOwnElement_data()
    {
        QTest::addColumn<QVariantList>("watchdog");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("watchdog of one value") << QVariantList{0.0} << QVariantList{5.0};
        QTest::newRow("watchdog of two values") << QVariantList{0.0, 7.0} << QVariantList{5.0, 7.0};
    }
    // The heartbeat and the watchdog are one element each: the other values of an update of the
    // heartbeat's publication are not handed to the watchdog's publication, where they would
    // grow it or overwrite what it holds past its first element.
    void heartbeatOfSeveralValuesEchoesItsOwnElement()
    {
        QFETCH(QVariantList, watchdog);
        QFETCH(QVariantList, expected);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto* party = new test::RecordingPlugin;
        auto heartbeatPub = std::make_shared<Publication*>(nullptr);
        auto watchdogPub = std::make_shared<Publication*>(nullptr);
        party->onLoad = [heartbeatPub, watchdogPub, watchdog](test::RecordingPlugin* p) {
            const UserDataProperty property(QStringLiteral("party"), 0, 0, QVariant::Double);
            *heartbeatPub = new Publication(p, "g.Heartbeat", property);
            *watchdogPub = new Publication(p, "g.Watchdog", property);
            TarnVArray held;
            for (const QVariant& v : watchdog)
                held.append(v);
            (*watchdogPub)->Update(held, 0, QStringLiteral("party"));
            for (const char* n : {"g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                new Publication(p, n, property);
        };
        const PLUGINID partyId = h.registerPlugin(party, QStringLiteral("party"));
        const PLUGINID globalId = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);

        runIn(party, [&] {
            TarnVArray beat = array({5.0, 99.0, 98.0});
            (*heartbeatPub)->Update(beat, 0, QStringLiteral("party"));
        });
        QVERIFY(h.waitForValue("g.Watchdog", [](const TarnVArray& a, int) { return a.value(0).toDouble() == 5.0; },
                               30000)
                    .size());
        TarnVArray held;
        runIn(party, [&] { (*watchdogPub)->RequestData(held, 0, 0); });
        QCOMPARE(asList(held), expected);
        h.unload(globalId);
        h.unload(partyId);
    }

    // A party that unloads and loads again makes its watchdog anew, holding nothing yet. The beat
    // the old watchdog held last is no longer held anywhere: the same beat from the party made
    // again reaches the new watchdog, whichever of the two the party makes first.
    void watchdogOfAPartyLoadedAgain_data()
    {
        QTest::addColumn<bool>("watchdogFirst");
        QTest::newRow("watchdog made first") << true;
        QTest::newRow("heartbeat made first") << false;
    }
    void watchdogOfAPartyLoadedAgain()
    {
        QFETCH(bool, watchdogFirst);
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto heartbeatPub = std::make_shared<Publication*>(nullptr);
        auto seen = std::make_shared<QVariantList>();
        // Neither publication is written at load; the party leaves them to the core at unload.
        const auto makeParty = [heartbeatPub, seen, watchdogFirst] {
            auto* party = new test::RecordingPlugin;
            party->onLoad = [heartbeatPub, seen, watchdogFirst](test::RecordingPlugin* p) {
                const UserDataProperty property(QStringLiteral("party"), 0, 0, QVariant::Double);
                Publication* watchdog = nullptr;
                if (watchdogFirst)
                    watchdog = new Publication(p, "g.Watchdog", property);
                *heartbeatPub = new Publication(p, "g.Heartbeat", property);
                if (!watchdogFirst)
                    watchdog = new Publication(p, "g.Watchdog", property);
                for (const char* n : {"g.ControlStatus", "g.Feedbacks", "g.Setpoints"})
                    new Publication(p, n, property);
                seen->clear();
                QObject::connect(watchdog, &Publication::RequestedUpdateCompleted, p,
                                 [seen](const TarnVArray& values, int, const QVariant&) { seen->append(values.value(0)); });
            };
            return party;
        };
        auto* party = makeParty();
        PLUGINID partyId = h.registerPlugin(party, QStringLiteral("party"));
        const PLUGINID globalId = h.registerPlugin(makeGlobal(3600 * 1000, 900), QStringLiteral("g"), db);
        const auto echoes = [&] {
            QVariantList carried;
            runIn(party, [&] { carried = *seen; });
            return carried;
        };
        runIn(party, [&] { (*heartbeatPub)->Update(QVariant(5.0), 0, QStringLiteral("party")); });
        QTRY_COMPARE_WITH_TIMEOUT(echoes(), (QVariantList{5.0}), 30000);

        h.unload(partyId);
        party = makeParty();
        partyId = h.registerPlugin(party, QStringLiteral("party"));
        runIn(party, [&] { (*heartbeatPub)->Update(QVariant(5.0), 0, QStringLiteral("party")); });
        QTRY_COMPARE_WITH_TIMEOUT(echoes(), (QVariantList{5.0}), 30000);
        QCOMPARE(asList(valueOf(h, "g.Watchdog")), (QVariantList{5.0}));
        h.unload(globalId);
        h.unload(partyId);
    }

    // A party that stays loaded drops its watchdog and makes it again, holding nothing, while its
    // heartbeat goes on: a beat echoed into the old watchdog, then one that is no number, then the
    // same beat again. The refused beat is not echoed, and the repeated one reaches the watchdog
    // made again, once.
    void watchdogMadeAgainWhileThePartyStays()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        PartyRemakingItsWatchdog party(h, db, QVariant::Double);
        party.beat(5.0);
        QTRY_COMPARE_WITH_TIMEOUT(party.echoes(), (QVariantList{5.0}), 30000);
        party.beat(std::numeric_limits<double>::quiet_NaN());

        party.remakeWatchdog(QVariant::Double);
        QVERIFY(h.waitForPublication("g.Watchdog", 30000));
        party.beat(5.0);
        QTRY_COMPARE_WITH_TIMEOUT(party.echoes(), (QVariantList{5.0}), 30000);
        QCOMPARE(asList(valueOf(h, "g.Watchdog")), (QVariantList{5.0}));
        // A later beat goes on as before, and the refused one was never carried.
        party.beat(6.0);
        QTRY_COMPARE_WITH_TIMEOUT(party.echoes(), (QVariantList{5.0, 6.0}), 30000);
        party.unload();
    }

    // The party makes its watchdog again in another type while it stays loaded: a fraction that the
    // watchdog of whole numbers could not hold is refused there, and reaches the one of reals.
    void watchdogMadeAgainOfAnotherType()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        PartyRemakingItsWatchdog party(h, db, QVariant::Int);
        party.beat(5.5);
        party.beat(6.0);
        QTRY_COMPARE_WITH_TIMEOUT(party.echoes(), (QVariantList{6}), 30000);
        QCOMPARE(party.echoes().value(0).userType(), int(QMetaType::Int));

        party.remakeWatchdog(QVariant::Double);
        QVERIFY(h.waitForPublication("g.Watchdog", 30000));
        party.beat(5.5);
        QTRY_COMPARE_WITH_TIMEOUT(party.echoes(), (QVariantList{5.5}), 30000);
        party.unload();
    }

    // Feedbacks of a party that unloads and loads again with fewer of them are moved as they are
    // now: the values kept from the party that went are not handed to the new publication.
    void feedbacksOfAPartyLoadedAgainWithFewer()
    {
        test::PlatformHarness h;
        const QString db = h.tempPath() + "/g.global.db";
        QVERIFY(storeTestModeOn(h, db));
        auto feedbacks = std::make_shared<Publication*>(nullptr);
        const auto makeParty = [feedbacks](QVariantList values) {
            auto* party = new test::RecordingPlugin;
            party->onLoad = [feedbacks, values](test::RecordingPlugin* p) {
                const UserDataProperty property(QStringLiteral("party"), 0, 0, QVariant::Double);
                for (const char* n : {"g.Heartbeat", "g.Watchdog", "g.ControlStatus", "g.Setpoints"})
                    new Publication(p, n, property);
                *feedbacks = new Publication(p, "g.Feedbacks", property);
                TarnVArray held;
                for (const QVariant& v : values)
                    held.append(v);
                (*feedbacks)->Update(held, 0, QStringLiteral("party"));
            };
            return party;
        };
        auto* party = makeParty({50.0, 50.0, 50.0, 50.0});
        PLUGINID partyId = h.registerPlugin(party, QStringLiteral("party"));
        const PLUGINID globalId = h.registerPlugin(makeGlobal(3600 * 1000, 20), QStringLiteral("g"), db);
        QVERIFY(h.waitForValue("g.Feedbacks", [](const TarnVArray& a, int) {
                     return a.size() == 4 && a != array({50.0, 50.0, 50.0, 50.0});
                 }).size());

        h.unload(partyId);
        party = makeParty({20.0, 20.0});
        partyId = h.registerPlugin(party, QStringLiteral("party"));
        bool ok = false;
        h.waitForValue(
            "g.Feedbacks",
            [](const TarnVArray& a, int) { return a.size() >= 2 && (a[0] != QVariant(20.0) || a[1] != QVariant(20.0)); },
            30000, &ok);
        QVERIFY(ok);
        TarnVArray now;
        runIn(party, [&] { (*feedbacks)->RequestData(now, 0, 0); });
        QCOMPARE(now.size(), 2);
        h.unload(globalId);
        h.unload(partyId);
    }

    void helpPageAndPictureAreResources()
    {
        QVERIFY(QFile::exists(QStringLiteral(":/global/global.html")));
        QImage picture(QStringLiteral(":/global/global.gif"));
        QVERIFY(!picture.isNull());
        GlobalP g;
        g.SetLocalPluginFileName(QStringLiteral("/x/plugins/tarnglobal.so"));
        QCOMPARE(g.GetHelpHTMLFile(), QStringLiteral("global/global.html"));
        QCOMPARE(g.RequestLocalPluginDesc(), QStringLiteral("General Global Publisher"));
        g.quit();
        g.wait(5000);
    }
};

QTEST_MAIN(TestGlobalP)
#include "tst_globalp.moc"
