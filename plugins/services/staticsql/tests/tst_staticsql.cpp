// The static SQL publisher on real SQLite files: what a mount publishes, how kept rows are
// written back, the older layout, alias links and the remembered file.

#include "messagecapture.h"
#include "publication.h"
#include "subscription.h"
#include "staticsql.h"
#include "staticsqlfixture.h"
#include "tarnsettings.h"
#include "testsupport.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSettings>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <unistd.h>

using namespace tarl;
using namespace tarl::test;
using fixture::DbRow;

namespace {

QStringList texts(const TarnVArray& v)
{
    QStringList out;
    for (const QVariant& x : v)
        out << x.toString();
    return out;
}

} // namespace

class TestStaticSql : public QObject {
    Q_OBJECT
private:
    PlatformHarness* h = nullptr;
    QString db;

    static StaticSql* mountObject()
    {
        auto* s = new StaticSql;
        s->SetLocalPluginFileName("tarnstaticsql.so");
        return s;
    }
    StaticSql* mount(const QString& instance = "mill", const QString& database = QString())
    {
        StaticSql* s = mountObject();
        h->registerPlugin(s, instance, database.isEmpty() ? db : database);
        return s;
    }
    TarnVArray valuesOf(const QString& name)
    {
        bool ok = false;
        const TarnVArray v = h->waitForValue(
            name, [](const TarnVArray&, int) { return true; }, 30000, &ok);
        if (!ok)
            qWarning() << "no value of" << name;
        return v;
    }
    Sper info(const QString& name)
    {
        QList<Sper> all;
        h->probe()->getAllPublicationNameInfo(all);
        for (const Sper& s : all)
            if (s.name == name)
                return s;
        return Sper();
    }
    bool published(const QString& name) { return info(name).id != -1; }

private slots:
    void init()
    {
        h = new PlatformHarness;
        QDir::setCurrent(h->tempPath());
        db = h->tempPath() + "/mill.db";
    }
    void cleanup()
    {
        delete h;
        h = nullptr;
    }

    void mountPublishesRows()
    {
        fixture::makeDb(db, {
                                {".NbrZones", "", "zones", "int", "60", "1", "1", 1, 1},
                                {".Profile", "", "profile", "double", "1.5", ".NbrZones/4", "1", 1, 0},
                                {".Single0", "", "kept nothing", "double", "9", "1", "1", 0, 0},
                                {"Abs.Name", "", "absolute", "QString", "text", "1", "1", -1, 1},
                                {".Early", "", "early", "int", "1", ".Later", "", 0, 0},
                                {".Later", "", "later", "int", "5", "1", "1", 0, 1},
                                {".Unknown", "", "unknown type", "nosuch", "5", "1", "1", 0, 1},
                                // A tool that stores the shape as reals leaves these texts.
                                {".Grid", "", "grid", "int", "3", "4.0", "2.0", 0, 0},
                                {".Strip", "", "strip", "int", "3", "2", "2.5", 0, 0},
                            });
        mount();
        QVERIFY(h->waitForPublication("mill.NbrZones"));
        QCOMPARE(texts(valuesOf("mill.NbrZones")), QStringList{"60"});
        const TarnVArray profile = valuesOf("mill.Profile");
        QCOMPARE(profile.size(), 15);
        QCOMPARE(profile.at(14).toDouble(), 1.5);
        QCOMPARE(profile.at(0).userType(), int(QMetaType::Double));
        QCOMPARE(texts(valuesOf("mill.Single0")), QStringList{"0"});
        QCOMPARE(texts(valuesOf("Abs.Name")), QStringList{"text"});
        QCOMPARE(info("mill.Profile").property.columns, 15);
        QCOMPARE(info("mill.Profile").property.rows, 1);
        QCOMPARE(info("mill.Profile").property.description, QStringLiteral("profile"));
        QCOMPARE(info("mill.Early").property.columns, 1);
        QCOMPARE(info("mill.Early").property.rows, 1);
        QCOMPARE(info("mill.Grid").property.columns, 4);
        QCOMPARE(info("mill.Grid").property.rows, 2);
        QCOMPARE(texts(valuesOf("mill.Grid")), (QStringList{"3", "3", "3", "3", "3", "3", "3", "3"}));
        QCOMPARE(info("mill.Strip").property.rows, 1);
        QCOMPARE(int(info("mill.Unknown").property.type), int(QVariant::Invalid));
        QVERIFY(!valuesOf("mill.Unknown").at(0).isValid());
        // The file is remembered for the instance.
        QSettings settings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(settings.value("mill.sqldatabase/database").toString(), db);
    }

    // How a row is kept and whether it is global, as the file holds the numbers.
    void keptAndGlobalAsStored_data()
    {
        QTest::addColumn<QVariant>("config");
        QTest::addColumn<QVariant>("global");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isGlobal");
        QTest::newRow("kept, beyond int") << QVariant(Q_INT64_C(10000000000)) << QVariant(0) << "7" << false;
        QTest::newRow("global, beyond int") << QVariant(1) << QVariant(Q_INT64_C(3000000000)) << "7" << true;
        QTest::newRow("kept and global as reals") << QVariant(2.0) << QVariant(1e12) << "7" << true;
        QTest::newRow("kept as a fraction is not kept") << QVariant(1.5) << QVariant(0) << "0" << false;
    }
    void keptAndGlobalAsStored()
    {
        QFETCH(QVariant, config);
        QFETCH(QVariant, global);
        QFETCH(QString, value);
        QFETCH(bool, isGlobal);
        fixture::makeDb(db, {{".Kept", "", "", "int", "7", "1", "1", 0, 0}});
        fixture::withDb(db, [&](QSqlDatabase& d) {
            QVERIFY(fixture::exec(d, "UPDATE TarnPublications SET config = ?, global = ?", {config, global}));
        });
        mount();
        QVERIFY(h->waitForPublication("mill.Kept"));
        QCOMPARE(texts(valuesOf("mill.Kept")), QStringList{value});
        QCOMPARE(info("mill.Kept").property.global, isGlobal);
    }

    void globalMode()
    {
        fixture::makeDb(db, {
                                {".G1", "", "", "int", "1", "1", "1", 1, 1},
                                {".G0", "", "", "int", "1", "1", "1", 0, 1},
                                {".Gneg", "", "", "int", "1", "1", "1", -1, 1},
                                {".GlobalMode", "", "", "int", "7", "1", "1", 0, 1},
                                {".H0", "", "", "int", "1", "1", "1", 0, 1},
                                {".Hneg", "", "", "int", "1", "1", "1", -1, 1},
                            });
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication("mill.Hneg"));
        QCOMPARE(s->GlobalMode(), 2);
        QCOMPARE(info("mill.G1").property.global, true);
        QCOMPARE(info("mill.G0").property.global, false);
        QCOMPARE(info("mill.Gneg").property.global, false);
        QCOMPARE(info("mill.GlobalMode").property.global, false);
        QCOMPARE(info("mill.H0").property.global, true);
        QCOMPARE(info("mill.Hneg").property.global, false);
    }

    // The mode is a kept row like any other: changed by a client while the file is mounted, it is
    // written back and rules the global flags from the next load on.
    void globalModeChangedWhileMountedRulesTheNextLoad_data()
    {
        QTest::addColumn<QVariant>("change");
        QTest::addColumn<int>("mode");
        QTest::newRow("every row global") << QVariant(2) << 2;
        QTest::newRow("none global") << QVariant(-1) << -1;
        QTest::newRow("beyond the modes") << QVariant(9) << 2;
    }
    void globalModeChangedWhileMountedRulesTheNextLoad()
    {
        QFETCH(QVariant, change);
        QFETCH(int, mode);
        fixture::makeDb(db, {{".Before", "", "", "int", "1", "1", "1", 1, 1},
                             {".GlobalMode", "", "", "int", "1", "1", "1", 0, 1},
                             {".Asked", "", "", "int", "1", "1", "1", 1, 1},
                             {".Plain", "", "", "int", "1", "1", "1", 0, 1}});
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication("mill.Plain"));
        QCOMPARE(s->GlobalMode(), 1);
        QCOMPARE(info("mill.Asked").property.global, true);
        QCOMPARE(info("mill.Plain").property.global, false);
        QVERIFY(h->requestUpdate("mill.GlobalMode", TarnVArray() << change, 0));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf("mill.GlobalMode").value(0), change, 30000);
        runIn(s, [s] { s->Unload(); });
        QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Plain"), 30000);
        QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.GlobalMode'"),
                 QStringList{change.toString()});

        StaticSql* again = mount("mill", db);
        QVERIFY(h->waitForPublication("mill.Plain"));
        QCOMPARE(again->GlobalMode(), mode);
        // The rows before the mode's row keep the mode of a fresh plug-in object.
        QCOMPARE(info("mill.Before").property.global, true);
        QCOMPARE(info("mill.Asked").property.global, mode >= 1);
        QCOMPARE(info("mill.Plain").property.global, mode >= 2);
    }

    // A mode stored as a real is bounded as a number; NaN asks for no mode.
    void globalModeOfAStoredValue_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("type");
        QTest::newRow("beyond int") << "3e9" << 2 << "double";
        QTest::newRow("infinity") << "inf" << 2 << "double";
        QTest::newRow("minus infinity") << "-inf" << -1 << "double";
        QTest::newRow("a half") << "1.5" << 2 << "double";
        QTest::newRow("not a number keeps the mode in force") << "nan" << 1 << "double";
        // Qt reads a text that is no number as 0: global mode 0 for every later row.
        QTest::newRow("text of a number") << "2" << 2 << "QString";
        QTest::newRow("text of a real") << "-3.5" << -1 << "QString";
        QTest::newRow("text that is no number keeps the mode in force") << "all" << 1 << "QString";
        QTest::newRow("no int keeps the mode in force") << "all" << 1 << "int";
        // A kept mode that holds no value (an empty change written back, a NULL) asks for none;
        // read as 0 it would take every later row out of the global ones.
        QTest::newRow("empty keeps the mode in force") << "" << 1 << "int";
        QTest::newRow("NULL keeps the mode in force") << QString() << 1 << "int";
        QTest::newRow("empty text keeps the mode in force") << "" << 1 << "QString";
        // A switch or a date holds no mode: Qt reads "false" and any day as 0.
        QTest::newRow("switch keeps the mode in force") << "false" << 1 << "bool";
        QTest::newRow("date keeps the mode in force") << "2026-12-16" << 1 << "QDate";
        QTest::newRow("time keeps the mode in force") << "12:00:00" << 1 << "QTime";
        QTest::newRow("unsigned number") << "7" << 2 << "uint";
    }
    void globalModeOfAStoredValue()
    {
        QFETCH(QString, data);
        QFETCH(int, mode);
        QFETCH(QString, type);
        fixture::makeDb(db, {{".GlobalMode", "", "", type, data, "1", "1", 0, 1},
                             {".After", "", "", "int", "1", "1", "1", 0, 1}});
        if (mode == 1)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("GlobalMode holds " + (data.isEmpty() ? "no value" : data) +
                                                    " .* mode 1 is kept"));
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication("mill.After"));
        QCOMPARE(s->GlobalMode(), mode);
        QCOMPARE(info("mill.After").property.global, mode >= 2);
    }

    void keptArrays_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("no table") << "" << QStringList{} << QStringList{"7", "7", "7", "7", "7", "7"}
                                  << QStringList{"1|7|7", "2|7|7", "3|7|7"};
        QTest::newRow("stored values")
            << "CREATE TABLE ArrA ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT )"
            << QStringList{"INSERT INTO ArrA VALUES (1,'1','2')", "INSERT INTO ArrA VALUES (2,'3',NULL)",
                           "INSERT INTO ArrA VALUES (3,'5','6')", "INSERT INTO ArrA VALUES (4,'8','9')"}
            << QStringList{"1", "2", "3", "7", "5", "6"} << QStringList{"1|1|2", "2|3|", "3|5|6", "4|8|9"};
        QTest::newRow("a row taken out")
            << "CREATE TABLE ArrA ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT )"
            << QStringList{"INSERT INTO ArrA VALUES (3,'5','6')", "INSERT INTO ArrA VALUES (1,'1','2')"}
            << QStringList{"1", "2", "7", "7", "5", "6"} << QStringList{"1|1|2", "2|7|7", "3|5|6"};
        // Each record is given the row it fills, which a change written back finds it by.
        QTest::newRow("values without a key")
            << "CREATE TABLE ArrA ( c1 TEXT,c2 TEXT )"
            << QStringList{"INSERT INTO ArrA VALUES ('1','2')", "INSERT INTO ArrA VALUES ('3','4')"}
            << QStringList{"1", "2", "3", "4", "7", "7"} << QStringList{"1|2|1", "3|4|2", "7|7|3"};
        QTest::newRow("fewer rows appended")
            << "CREATE TABLE ArrA ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT )"
            << QStringList{"INSERT INTO ArrA VALUES (1,'1','2')"} << QStringList{"1", "2", "7", "7", "7", "7"}
            << QStringList{"1|1|2", "2|7|7", "3|7|7"};
        // A table that holds values keeps them whatever its layout.
        QTest::newRow("missing column added")
            << "CREATE TABLE ArrA ( row INTEGER PRIMARY KEY,c1 TEXT )"
            << QStringList{"INSERT INTO ArrA VALUES (1,'1')"} << QStringList{"1", "7", "7", "7", "7", "7"}
            << QStringList{"1|1|", "2|7|7", "3|7|7"};
        QTest::newRow("extra column kept")
            << "CREATE TABLE ArrA ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT,c3 TEXT )"
            << QStringList{"INSERT INTO ArrA VALUES (1,'1','2','3')"}
            << QStringList{"1", "2", "7", "7", "7", "7"} << QStringList{"1|1|2|3", "2|7|7|", "3|7|7|"};
        QTest::newRow("empty table of another layout rebuilt")
            << "CREATE TABLE ArrA ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT,c3 TEXT )" << QStringList{}
            << QStringList{"7", "7", "7", "7", "7", "7"} << QStringList{"1|7|7", "2|7|7", "3|7|7"};
    }
    void keptArrays()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, before);
        QFETCH(QStringList, values);
        QFETCH(QStringList, after);
        fixture::makeDb(db, {{".Arr.A", "", "array", "int", "7", "2", "3", 0, 1}});
        fixture::withDb(db, [&](QSqlDatabase& d) {
            if (!table.isEmpty())
                fixture::exec(d, table);
            for (const QString& s : before)
                fixture::exec(d, s);
        });
        mount();
        QCOMPARE(texts(valuesOf("mill.Arr.A")), values);
        QCOMPARE(valuesOf("mill.Arr.A").at(0).userType(), int(QMetaType::Int));
        QCOMPARE(fixture::select(db, "SELECT * FROM ArrA ORDER BY row"), after);
    }

    void historyArrayIsNotRead()
    {
        fixture::makeDb(db, {{".Hist", "", "history", "double", "7", "2", "2", 0, 2}});
        fixture::withDb(db, [&](QSqlDatabase& d) {
            fixture::exec(d, "CREATE TABLE Hist ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT )");
            fixture::exec(d, "INSERT INTO Hist VALUES (5,'1','2')");
        });
        mount();
        const TarnVArray v = valuesOf("mill.Hist");
        QCOMPARE(v.size(), 4);
        QVERIFY(!v.at(0).isValid());
        // One update touching both rows appends a snapshot of each, keyed by the second it is
        // written in; within one second the second snapshot replaces the first. The snapshot of
        // the second row is written last, so it is the one to wait for.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        TarnVArray change;
        change << 1.0 << 2.0 << 3.0;
        QVERIFY(h->requestUpdate("mill.Hist", change, 1));
        QTRY_COMPARE_WITH_TIMEOUT(
            fixture::select(db, "SELECT c1, c2 FROM Hist WHERE row <> 5 ORDER BY row DESC LIMIT 1"),
            QStringList{"2|3"}, 30000);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        const QStringList rows = fixture::select(db, "SELECT * FROM Hist WHERE row <> 5 ORDER BY row");
        QVERIFY(!rows.isEmpty() && rows.size() <= 2);
        for (const QString& row : rows) {
            const qint64 key = row.section('|', 0, 0).toLongLong();
            QVERIFY(key >= before && key <= after);
        }
        if (after == before) // both snapshots fell in one second: the first was replaced
            QCOMPARE(rows.size(), 1);
        if (rows.size() == 2) // a second began between them: the first row's snapshot stays
            QCOMPARE(rows.at(0).section('|', 1), QStringLiteral("|1"));
    }

    void gridWriteBack()
    {
        fixture::makeDb(db, {{".Grid", "", "grid", "double", "0", "4", "3", 0, 1}});
        mount();
        QVERIFY(h->waitForPublication("mill.Grid"));
        TarnVArray change;
        change << 5.5;
        QVERIFY(h->requestUpdate("mill.Grid", change, 5));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM Grid ORDER BY row"),
                                  (QStringList{"1|0|0|0|0", "2|0|5.5|0|0", "3|0|0|0|0"}), 30000);
        const QStringList row = fixture::select(db, "SELECT data, datetime FROM TarnPublications");
        QCOMPARE(row.value(0).section('|', 0, 0), QStringLiteral("0"));
        QVERIFY(!row.value(0).section('|', 1).isEmpty());
        // Across two rows, doubles as 15 digits.
        change.clear();
        change << 0.1 + 0.2 << 1.0 / 3;
        QVERIFY(h->requestUpdate("mill.Grid", change, 3));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM Grid ORDER BY row"),
                                  (QStringList{"1|0|0|0|0.3", "2|0.333333333333333|5.5|0|0", "3|0|0|0|0"}),
                                  30000);
    }

    // An element the file holds as no value of its type is published empty, and stays empty when
    // another element of its row is written and the file is mounted again: it is not rewritten
    // as the number Qt leaves in an empty value (0, or an infinity for a text beyond a double).
    void emptyElementsStayEmpty_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("stored"); // the first cell of row 1; empty: no table made before
        QTest::addColumn<QVariant>("change"); // written into element 1
        QTest::addColumn<QString>("written");
        QTest::newRow("word in a cell") << "double" << "7" << "abc" << QVariant(5) << "5";
        QTest::newRow("beyond a double") << "double" << "7" << "1e400" << QVariant(5) << "5";
        QTest::newRow("below the least double") << "double" << "7" << "-1e400" << QVariant(5) << "5";
        QTest::newRow("word in an int cell") << "int" << "7" << "many" << QVariant(5) << "5";
        QTest::newRow("fill that is no number") << "double" << "abc" << "" << QVariant(5) << "5";
        QTest::newRow("word in a switch cell") << "bool" << "false" << "off" << QVariant(true) << "true";
        QTest::newRow("switch fill that is no switch") << "bool" << "no" << "" << QVariant(true) << "true";
    }
    void emptyElementsStayEmpty()
    {
        QFETCH(QString, type);
        QFETCH(QString, fill);
        QFETCH(QString, stored);
        QFETCH(QVariant, change);
        QFETCH(QString, written);
        fixture::makeDb(db, {{".Arr", "", "array", type, fill, "2", "2", 0, 1}});
        if (!stored.isEmpty())
            fixture::withDb(db, [&](QSqlDatabase& d) {
                fixture::exec(d, "CREATE TABLE Arr ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT )");
                fixture::exec(d, "INSERT INTO Arr VALUES (1,?,'2')", {stored});
            });
        const auto emptyFirst = [&](const TarnVArray& v) {
            QCOMPARE(v.size(), 4);
            QVERIFY2(v.at(0).isNull(), qPrintable(v.at(0).toString()));
            QCOMPARE(v.at(0).userType(), int(QVariant::nameToType(type.toLatin1())));
            // Empty through and through: no number is left in it for a reader to take.
            QVERIFY2(std::isfinite(v.at(0).toDouble()), qPrintable(v.at(0).toString()));
        };
        const PLUGINID id = h->registerPlugin(mountObject(), "mill", db);
        QVERIFY(h->waitForPublication("mill.Arr"));
        emptyFirst(valuesOf("mill.Arr"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(h->requestUpdate("mill.Arr", TarnVArray{change}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT c2 FROM Arr WHERE row = 1"), QStringList{written}, 30000);
        h->unload(id);
        QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Arr"), 30000);
        mount();
        QVERIFY(h->waitForPublication("mill.Arr"));
        const TarnVArray again = valuesOf("mill.Arr");
        emptyFirst(again);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(again.at(1).toString(), written);
    }

    // NaN or an infinity that the file holds for a number is published empty: the rows are settings
    // others act on, and a change to one is refused for that reason. The file keeps what it holds; a
    // text row holds such a text as any other.
    void nonFiniteNumbersOfTheFileArePublishedEmpty_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("config");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QStringList>("published");
        const QString empty = QStringLiteral("(empty)");
        QTest::newRow("NaN") << "double" << "'nan'" << 1 << 1 << "" << QStringList{empty};
        QTest::newRow("infinity") << "double" << "'inf'" << 1 << 1 << "" << QStringList{empty};
        QTest::newRow("minus infinity") << "float" << "'-inf'" << 1 << 1 << "" << QStringList{empty};
        QTest::newRow("a real beyond the largest") << "double" << "9e999" << 1 << 1 << "" << QStringList{empty};
        QTest::newRow("array filled with NaN") << "double" << "'nan'" << 3 << 0 << ""
                                               << QStringList{empty, empty, empty};
        QTest::newRow("kept array") << "double" << "'1'" << 3 << 1 << "'nan',-9e999,'2'"
                                    << QStringList{empty, empty, "2"};
        QTest::newRow("a finite number") << "double" << "'2.5'" << 1 << 1 << "" << QStringList{"2.5"};
        QTest::newRow("a text") << "QString" << "'nan'" << 1 << 1 << "" << QStringList{"nan"};
    }
    void nonFiniteNumbersOfTheFileArePublishedEmpty()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(int, cols);
        QFETCH(int, config);
        QFETCH(QString, cells);
        QFETCH(QStringList, published);
        fixture::makeDb(db, {});
        fixture::withDb(db, [&](QSqlDatabase& d) {
            QVERIFY(fixture::exec(d, QStringLiteral("INSERT INTO TarnPublications VALUES "
                                                    "('.V', '', '', '%1', %2, '', '%3', '1', 0, %4)")
                                         .arg(type, data)
                                         .arg(cols)
                                         .arg(config)));
            if (!cells.isEmpty()) {
                QVERIFY(fixture::exec(d, "CREATE TABLE V ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT,c3 TEXT )"));
                QVERIFY(fixture::exec(d, "INSERT INTO V VALUES (1," + cells + ")"));
            }
        });
        const QStringList before = fixture::select(db, "SELECT data FROM TarnPublications");
        const QStringList storedCells = cells.isEmpty() ? QStringList() : fixture::select(db, "SELECT * FROM V");
        mount();
        QVERIFY(h->waitForPublication("mill.V"));
        QStringList shown;
        for (const QVariant& v : valuesOf("mill.V")) {
            QCOMPARE(v.userType(), int(QVariant::nameToType(type.toLatin1())));
            shown << (v.isNull() ? QStringLiteral("(empty)") : v.toString());
        }
        QCOMPARE(shown, published);
        QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications"), before);
        if (!cells.isEmpty())
            QCOMPARE(fixture::select(db, "SELECT * FROM V"), storedCells);
    }

    // Doubles are kept with 15 digits, which round the largest ones up past the largest double:
    // read back they would be no number. Those come back as they were written.
    void largestDoublesComeBack_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::newRow("largest") << "double" << std::numeric_limits<double>::max();
        QTest::newRow("largest negative") << "double" << -std::numeric_limits<double>::max();
        QTest::newRow("next below the largest") << "double" << std::nextafter(std::numeric_limits<double>::max(), 0.0);
        QTest::newRow("smallest") << "double" << std::numeric_limits<double>::denorm_min();
        QTest::newRow("largest float") << "float" << double(std::numeric_limits<float>::max());
        QTest::newRow("largest negative float") << "float" << -double(std::numeric_limits<float>::max());
        QTest::newRow("smallest float") << "float" << double(std::numeric_limits<float>::denorm_min());
    }
    void largestDoublesComeBack()
    {
        QFETCH(QString, type);
        QFETCH(double, value);
        fixture::makeDb(db, {{".Speed", "", "speed", type, "0", "1", "1", 0, 1},
                             {".Grid", "", "grid", type, "0", "2", "2", 0, 1}});
        const PLUGINID id = h->registerPlugin(mountObject(), "mill", db);
        QVERIFY(h->waitForPublication("mill.Grid"));
        QVariant given(value);
        QVERIFY(given.convert(int(QVariant::nameToType(type.toLatin1().constData()))));
        QVERIFY(h->requestUpdate("mill.Speed", TarnVArray{given}, 0));
        QVERIFY(h->requestUpdate("mill.Grid", TarnVArray{given}, 3));
        // Requests are handled in order: once the grid's is written, the speed's was.
        QTRY_VERIFY_WITH_TIMEOUT(fixture::select(db, "SELECT c2 FROM Grid WHERE row = 2") != QStringList{"0"},
                                 30000);
        h->unload(id);
        QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Grid"), 30000);
        mount();
        QVERIFY(h->waitForPublication("mill.Grid"));
        for (const QVariant& v : {valuesOf("mill.Speed").value(0), valuesOf("mill.Grid").value(3)}) {
            QVERIFY2(!v.isNull(), qPrintable(v.toString()));
            QCOMPARE(v.toDouble(), value);
        }
    }

    // A requested change is taken, and written, only as the file keeps it: within the row's
    // elements and in its type. Else the live value and the file would disagree.
    void requestedChangeAsTheFileKeepsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("taken");
        QTest::newRow("text into real") << "mill.Speed" << QVariant("abc") << 0 << QVariant();
        QTest::newRow("fraction into int") << "mill.Zones" << QVariant(2.7) << 0 << QVariant();
        QTest::newRow("beyond a single value") << "mill.Speed" << QVariant(900.0) << 1 << QVariant();
        QTest::newRow("past the grid") << "mill.Grid" << QVariant(1.0) << 12 << QVariant();
        QTest::newRow("number text into int") << "mill.Zones" << QVariant("12") << 0 << QVariant(12);
        QTest::newRow("int into the grid's last") << "mill.Grid" << QVariant(3) << 11 << QVariant(3.0);
        // The file keeps no value of a type it does not name: the change would be shown as taken
        // while the file lost the value it held.
        QTest::newRow("number into a row of no type") << "mill.Odd" << QVariant(5.0) << 0 << QVariant();
        QTest::newRow("text into a row of no type") << "mill.Odd" << QVariant("abc") << 0 << QVariant();
        QTest::newRow("switch into real") << "mill.Speed" << QVariant(true) << 0 << QVariant();
        QTest::newRow("switch into int") << "mill.Zones" << QVariant(false) << 0 << QVariant();
        QTest::newRow("switch into the grid") << "mill.Grid" << QVariant(true) << 5 << QVariant();
        QTest::newRow("NaN into real") << "mill.Speed" << QVariant(std::nan("")) << 0 << QVariant();
        QTest::newRow("infinity into the grid") << "mill.Grid" << QVariant(std::numeric_limits<double>::infinity()) << 5 << QVariant();
        QTest::newRow("infinity text into real") << "mill.Speed" << QVariant("-inf") << 0 << QVariant();
        QTest::newRow("int beyond int into int") << "mill.Zones" << QVariant(qint64(1) << 40) << 0 << QVariant();
    }
    void requestedChangeAsTheFileKeepsIt()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(int, index);
        QFETCH(QVariant, taken);
        fixture::makeDb(db, {
                                {".Speed", "", "speed", "double", "812.5", "1", "1", 0, 1},
                                {".Zones", "", "zones", "int", "4", "1", "1", 0, 1},
                                {".Grid", "", "grid", "double", "0", "4", "3", 0, 1},
                                {".Marker", "", "marker", "QString", "", "1", "1", 0, 1},
                                {".Odd", "", "odd", "real", "7", "1", "1", 0, 1},
                            });
        mount();
        QVERIFY(h->waitForPublication("mill.Marker"));
        const TarnVArray before = valuesOf(name);
        const QStringList file = fixture::select(db, "SELECT name, data FROM TarnPublications ORDER BY name");
        const QStringList grid = fixture::select(db, "SELECT * FROM Grid ORDER BY row");
        QVERIFY(h->requestUpdate(name, TarnVArray{value}, index));
        // Requests are handled in order: once the marker is written, the change before it was handled.
        QVERIFY(h->requestUpdate("mill.Marker", TarnVArray{QVariant("done")}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(
            fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.Marker'") ==
                QStringList{"done"},
            30000);
        const TarnVArray after = valuesOf(name);
        QCOMPARE(after.size(), before.size());
        if (!taken.isValid()) {
            for (int i = 0; i < after.size(); ++i)
                QCOMPARE(after.at(i), before.at(i));
            QCOMPARE(fixture::select(db, "SELECT name, data FROM TarnPublications WHERE name <> '.Marker' ORDER BY name"),
                     file.filter(QRegularExpression("^\\.(Grid|Odd|Speed|Zones)\\|")));
            QCOMPARE(fixture::select(db, "SELECT * FROM Grid ORDER BY row"), grid);
            return;
        }
        QCOMPARE(after.at(index), taken);
        QCOMPARE(after.at(index).userType(), taken.userType());
        if (name == "mill.Zones")
            QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.Zones'"),
                     QStringList{"12"});
        else
            QCOMPARE(fixture::select(db, "SELECT c4 FROM Grid WHERE row = 3"), QStringList{"3"});
    }

    // A change is kept under the row's name as stored, whether or not that name happens to
    // begin with the instance name.
    void writtenBackUnderTheStoredName()
    {
        fixture::makeDb(db, {{"millstone.Count", "", "", "int", "4", "1", "1", 0, 1},
                             {"mill.Grid", "", "", "int", "0", "2", "1", 0, 1},
                             {".Speed", "", "", "int", "1", "1", "1", 0, 1}});
        mount();
        QVERIFY(h->waitForPublication("mill.Grid"));
        QVERIFY(h->requestUpdate("millstone.Count", TarnVArray{QVariant(9)}, 0));
        QVERIFY(h->requestUpdate("mill.Grid", TarnVArray{QVariant(5)}, 1));
        QVERIFY(h->requestUpdate("mill.Speed", TarnVArray{QVariant(3)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT name, data FROM TarnPublications"),
                                  (QStringList{"millstone.Count|9", "mill.Grid|0", ".Speed|3"}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM millGrid"), QStringList{"1|0|5"}, 30000);
    }

    void singleWriteBackKeepsTextVerbatim()
    {
        fixture::makeDb(db, {
                                {".Note", "", "note", "QString", "x", "1", "1", 0, 1},
                                {".Flag", "", "flag", "bool", "false", "1", "1", 0, 1},
                            });
        mount();
        QVERIFY(h->waitForPublication("mill.Flag"));
        const QString nasty = "it's '; DROP TABLE TarnPublications; --";
        TarnVArray change;
        change << nasty;
        QVERIFY(h->requestUpdate("mill.Note", change, 0));
        change.clear();
        change << true;
        QVERIFY(h->requestUpdate("mill.Flag", change, 0));
        QTRY_COMPARE_WITH_TIMEOUT(
            fixture::select(db, "SELECT name, data FROM TarnPublications ORDER BY name"),
            (QStringList{".Flag|true", ".Note|" + nasty}), 30000);
    }

    // A kept switch is read as this plug-in writes it: true, false, 1 or 0. Another word is no
    // switch and leaves the value empty, rather than on as Qt reads every text but "0" and
    // "false"; the file keeps what it holds.
    void storedSwitches_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("published"); // invalid: left empty
        QTest::newRow("true") << "true" << QVariant(true);
        QTest::newRow("FALSE") << "FALSE" << QVariant(false);
        QTest::newRow("1") << "1" << QVariant(true);
        QTest::newRow("0") << "0" << QVariant(false);
        QTest::newRow("off") << "off" << QVariant();
        QTest::newRow("no") << "no" << QVariant();
    }
    void storedSwitches()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, published);
        fixture::makeDb(db, {{".Flag", "", "flag", "bool", stored, "1", "1", 0, 1},
                             {".Flags", "", "flags", "bool", "false", "2", "1", 0, 1}});
        fixture::withDb(db, [&](QSqlDatabase& d) {
            fixture::exec(d, "CREATE TABLE Flags ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT )");
            fixture::exec(d, "INSERT INTO Flags VALUES (1,?,'true')", {stored});
        });
        mount();
        QVERIFY(h->waitForPublication("mill.Flags"));
        const TarnVArray flags = valuesOf("mill.Flags");
        QCOMPARE(flags.size(), 2);
        QCOMPARE(flags.at(1), QVariant(true));
        for (const QVariant& v : {valuesOf("mill.Flag").value(0), flags.at(0)}) {
            QCOMPARE(v.userType(), int(QMetaType::Bool));
            QCOMPARE(v.isNull(), !published.isValid());
            if (published.isValid())
                QCOMPARE(v.toBool(), published.toBool());
        }
        QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.Flag'"), QStringList{stored});
        QCOMPARE(fixture::select(db, "SELECT * FROM Flags"), QStringList{"1|" + stored + "|true"});
    }

    void olderLayoutIsConverted()
    {
        fixture::makeDb(db,
                        {
                            {".Speed", "", "speed", "double", "12.50", "1", "1", 1, 1},
                            {".On", "", "on", "bool", "1", "1", "1", 0, 1},
                            {".Odd", "", "odd", "nosuch", "x", "2", "1", 0, 0},
                            // No switch as written: kept as it stands, not made "true" for good.
                            {".Off", "", "off", "bool", "off", "1", "1", 0, 1},
                        },
                        true);
        fixture::withDb(db, [](QSqlDatabase& d) {
            QSqlQuery(d).exec("UPDATE TarnPublications SET datetime = '2020-01-02T03:04:05' WHERE name = '.On'");
        });
        mount();
        QVERIFY(h->waitForPublication("mill.Odd"));
        QCOMPARE(texts(valuesOf("mill.Speed")), QStringList{"12.5"});
        QCOMPARE(
            fixture::select(
                db, "SELECT name, alias, desc, type, data, cols, rows, global, config FROM TarnPublications"),
            (QStringList{".Speed||speed|double|12.5|1|1|1|1", ".On||on|bool|true|1|1|0|1",
                         ".Odd||odd|||2|1|0|0", ".Off||off|bool|off|1|1|0|1"}));
        // A stored time stamp is kept; a row without one gets the time of the conversion.
        const QStringList stamps = fixture::select(db, "SELECT datetime FROM TarnPublications");
        QCOMPARE(stamps.size(), 4);
        QCOMPARE(stamps.at(1), QString("2020-01-02T03:04:05"));
        for (const QString& stamp : stamps)
            QVERIFY2(QDateTime::fromString(stamp, Qt::ISODate).isValid(), qPrintable(stamp));
        QCOMPARE(fixture::select(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'TarnPublicationsNew'"),
                 QStringList{"0"});
    }

    // A file whose table is not ours, or that has no table but other ones, is left exactly as it
    // is; only a file without any table gets one.
    void foreignFilesAreLeftAlone_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing column")
            << QStringList{"CREATE TABLE TarnPublications ( name TEXT, alias TEXT, desc TEXT, type TEXT, "
                           "data TEXT, "
                           "datetime TEXT, cols TEXT, rows TEXT, global INTEGER )",
                           "INSERT INTO TarnPublications VALUES ('.A','','a','int','1','','1','1',0)",
                           "INSERT INTO TarnPublications VALUES ('.B','','b','int','2','','1','1',0)"}
            << "lacks the columns config";
        QTest::newRow("older layout without data")
            << QStringList{"CREATE TABLE TarnPublications ( name TEXT, desc TEXT, type TEXT, cols TEXT, rows "
                           "TEXT, "
                           "global INTEGER, config INTEGER, datetime TEXT )",
                           "INSERT INTO TarnPublications VALUES ('.A','a','int','1','1',0,1,'')"}
            << "lacks the columns alias, data";
        QTest::newRow("another application")
            << QStringList{"CREATE TABLE Orders ( id INTEGER PRIMARY KEY, item TEXT )",
                           "INSERT INTO Orders VALUES (1, 'felt')"}
            << "holds other tables but no TarnPublications table";
    }
    void foreignFilesAreLeftAlone()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, warning);
        fixture::withDb(db, [&](QSqlDatabase& d) {
            for (const QString& statement : setup)
                fixture::exec(d, statement);
        });
        const QString everything = "SELECT type, name, sql FROM sqlite_master ORDER BY name";
        const QStringList schema = fixture::select(db, everything);
        const QStringList rows = fixture::select(
            db, setup.first().contains("Orders") ? "SELECT * FROM Orders" : "SELECT * FROM TarnPublications");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("cannot mount .*" + QRegularExpression::escape(warning) +
                                                ".*the file is left as it is"));
        StaticSql* s = mount();
        // The mount has ended once the plug-in's thread answers.
        runIn(s, [] {});
        QCOMPARE(fixture::select(db, everything), schema);
        QCOMPARE(fixture::select(db, setup.first().contains("Orders") ? "SELECT * FROM Orders"
                                                                      : "SELECT * FROM TarnPublications"),
                 rows);
        QVERIFY(!published("mill.A"));
    }

    // A file that is no SQLite database, or one cut short, is named in a line and left byte for byte
    // as it is; nothing of it is published.
    void aFileThatIsNoDatabaseIsLeftAsItIs_data()
    {
        QTest::addColumn<int>("cutTo");
        QTest::addColumn<QString>("warning");
        QTest::newRow("words") << -1 << "file is not a database";
        QTest::newRow("a database cut short") << 1000 << "malformed";
    }
    void aFileThatIsNoDatabaseIsLeftAsItIs()
    {
        QFETCH(int, cutTo);
        QFETCH(QString, warning);
        if (cutTo < 0) {
            QFile file(db);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Not a database: a list of felts.\n");
        } else {
            fixture::makeDb(db, {{".A", "", "", "int", "1", "1", "1", 0, 1}});
            QVERIFY(QFile::resize(db, cutTo));
        }
        QFile file(db);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot mount .*mill.db.*" + warning));
        StaticSql* s = mount();
        runIn(s, [] {});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        int count = -1;
        runIn(s, [&] { count = s->NbrPublications(); });
        QCOMPARE(count, 0);
    }

    void newFileGetsTheTable()
    {
        // The file the operator named, new and empty.
        QFile file(db);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        mount();
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT name FROM sqlite_master WHERE type = 'table'"),
                                  QStringList{"TarnPublications"}, 30000);
    }

    // A file of many rows: the mount stops at its bound, so what it takes stays bounded, and
    // a row of one value costs little more than its publication (about 1.2 KB each here).
    void manyRowsAreBounded()
    {
        const int total = StaticSql::MaxRows + 15000;
        fixture::makeDb(db, {});
        fixture::withDb(db, [&](QSqlDatabase& d) {
            d.transaction();
            QSqlQuery q(d);
            q.prepare("INSERT INTO TarnPublications VALUES (?,'','','double','1.5','','1','1',0,0)");
            for (int i = 0; i < total; ++i) {
                q.addBindValue(QStringLiteral(".R%1").arg(i));
                q.exec();
            }
            d.commit();
        });
        const qint64 before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("holds more than 10000 rows; the rows after them are not published"));
        StaticSql* s = mount();
        runIn(s, [] {});
        const qint64 ms = timer.elapsed();
        const qint64 grown = residentKiB() - before;
        int count = 0;
        runIn(s, [&] { count = s->NbrPublications(); });
        qInfo() << "mounting" << total << "rows took" << ms << "ms and" << grown << "KiB," << count
                << "published," << grown * 1024 / qMax(1, count) << "bytes per row";
        QCOMPARE(count, StaticSql::MaxRows);
        const qint64 perRow = grown * 1024 / count;
        QVERIFY2(residentWithin(perRow, 2500), QByteArray::number(perRow).constData());
    }

    void elementsOfAMountAreBounded()
    {
        // Four rows of a million elements each: the fifth million would pass the bound.
        QList<DbRow> rows;
        for (int i = 0; i < 5; ++i)
            rows << DbRow{QStringLiteral(".M%1").arg(i), "", "", "double", "1", "1000", "1000", 0, 0};
        fixture::makeDb(db, rows);
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("row .M4 skipped: the rows of .* would hold more than 4000000 elements"));
        StaticSql* s = mount();
        runIn(s, [] {});
        QVERIFY(published("mill.M3"));
        QVERIFY(!published("mill.M4"));
    }

    void badRowsAreSkipped()
    {
        fixture::makeDb(db, {
                                {".Bad-Name", "", "", "int", "1", "2", "1", 0, 1},
                                {".Bad-Single", "", "", "int", "1", "1", "1", 0, 1},
                                {".Huge", "", "", "int", "1", "1000000", "2", 0, 0},
                                // Sizes beyond int, typed by hand: not a single value.
                                {".RowsBeyondInt", "", "", "int", "1", "1", "4294967298", 0, 0},
                                {".ColsBeyondInt", "", "", "int", "1", "4294967298", "1", 0, 0},
                                // A name nobody could find the publication by.
                                {"", "", "", "int", "1", "1", "1", 0, 1},
                                {" ", "", "", "int", "1", "1", "1", 0, 0},
                                {".Good", "", "", "int", "1", "2", "1", 0, 1},
                            });
        mount();
        QVERIFY(h->waitForPublication("mill.Good"));
        QList<Sper> all;
        h->probe()->getAllPublicationNameInfo(all);
        for (const Sper& s : qAsConst(all))
            QVERIFY2(!s.name.trimmed().isEmpty(), qPrintable(QString::number(s.id)));
        QVERIFY(published("mill.Bad-Single"));
        QVERIFY(!published("mill.Bad-Name"));
        QVERIFY(!published("mill.Huge"));
        QVERIFY(!published("mill.RowsBeyondInt"));
        QVERIFY(!published("mill.ColsBeyondInt"));
    }

    // An array whose value table would be the file's own table, or the table another array's
    // values are kept in, is not published; the file stays as it was.
    void valueTableOfAnotherIsNotTaken()
    {
        fixture::makeDb(db, {{".Tarn.Publications", "", "", "int", "4", "2", "3", 0, 1},
                             {".A.B", "", "", "int", "1", "2", "1", 0, 1},
                             {".a.b", "", "", "int", "2", "3", "1", 0, 1},
                             {".A.B", "", "", "int", "3", "2", "1", 0, 1},
                             {".Good", "", "", "int", "5", "1", "1", 0, 1}});
        const QStringList before = fixture::select(db, "SELECT * FROM TarnPublications");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Tarn.Publications skipped: .* the file's own rows"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".a.b skipped: .* the values of row .A.B"));
        mount();
        QVERIFY(h->waitForPublication("mill.Good"));
        QVERIFY(!published("mill.Tarn.Publications"));
        QVERIFY(!published("mill.a.b"));
        // The same row again is the same array.
        QCOMPARE(texts(valuesOf("mill.A.B")), (QStringList{"1", "1"}));
        QCOMPARE(fixture::select(db, "SELECT * FROM TarnPublications"), before);
        QCOMPARE(fixture::select(db, "SELECT * FROM AB"), QStringList{"1|1|1"});
    }

    // A kept array named in letters beyond ASCII keeps its values in a table of that name.
    void arrayNamedInOtherLetters()
    {
        fixture::makeDb(db, {{".Höyry.Määrä", "", "", "int", "5", "2", "1", 0, 1}});
        mount();
        QVERIFY(h->waitForPublication("mill.Höyry.Määrä"));
        QCOMPARE(texts(valuesOf("mill.Höyry.Määrä")), (QStringList{"5", "5"}));
        QVERIFY(h->requestUpdate("mill.Höyry.Määrä", TarnVArray{QVariant(7)}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM \"HöyryMäärä\""), QStringList{"1|5|7"},
                                  30000);
    }

    void aliasLinkDoesNotCircle()
    {
        Publication* target = nullptr;
        int targetUpdates = 0;
        auto* owner = new RecordingPlugin;
        owner->onLoad = [&](RecordingPlugin* p) {
            target = new Publication(p, "fix.Target", UserDataProperty("target", 2, 1, QVariant::Double));
            TarnVArray v;
            v << 1.0 << 2.0;
            target->Update(v, 0, QVariant("publisher"));
            connect(target, &Publication::NotifyUpdatePluginsSignal, p, [&] { ++targetUpdates; });
        };
        owner->onUnload = [&](RecordingPlugin*) { delete target; };
        h->registerPlugin(owner, "fix");
        fixture::makeDb(db, {{".Linked", "fix.Target", "linked", "double", "0", "2", "1", 0, 1}});
        mount();
        // The alias publication's values come in.
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM Linked"), QStringList{"1|1|2"}, 30000);
        QCOMPARE(texts(valuesOf("mill.Linked")), (QStringList{"1", "2"}));
        // A change of the static publication reaches the alias once, and does not come back.
        const int before = targetUpdates;
        TarnVArray change;
        change << 9.0;
        QVERIFY(h->requestUpdate("mill.Linked", change, 1));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM Linked"), QStringList{"1|1|9"}, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(targetUpdates, before + 1, 30000);
        TarnVArray now;
        runIn(owner, [&] { target->RequestData(now, 0, 0); });
        QCOMPARE(texts(now), (QStringList{"1", "9"}));
        // Too long for the static publication: dropped whole. A change of the alias publication
        // after it comes in alone; the first change has not come back to the alias by then.
        int own = 0;
        runIn(owner, [&] {
            const int at = targetUpdates;
            TarnVArray v;
            v << 4.0 << 5.0;
            target->Update(v, 1, QVariant("publisher"));
            TarnVArray marker;
            marker << 7.0;
            target->Update(marker, 0, QVariant("publisher"));
            own = targetUpdates - at;
        });
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM Linked"), QStringList{"1|7|9"}, 30000);
        runIn(owner, [] {});
        QCOMPARE(targetUpdates, before + 1 + own);
    }

    // A followed publication that holds no values yet (made, not yet updated) hands the link only
    // the text that says so: the row keeps what the file holds until real values come.
    void aliasWaitsForRealValues_data()
    {
        QTest::addColumn<bool>("followedFirst");
        QTest::newRow("followed publication made before the mount") << true;
        QTest::newRow("followed publication made after the mount") << false;
    }
    void aliasWaitsForRealValues()
    {
        QFETCH(bool, followedFirst);
        Publication* note = nullptr;
        auto* owner = new RecordingPlugin;
        owner->onLoad = [&](RecordingPlugin* p) {
            note = new Publication(p, "fix.Note", UserDataProperty("note", 1, 1, QVariant::String));
        };
        owner->onUnload = [&](RecordingPlugin*) { delete note; };
        fixture::makeDb(db, {{".Note", "fix.Note", "note", "QString", "kept", "1", "1", 0, 1}});
        if (followedFirst)
            h->registerPlugin(owner, "fix");
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication("mill.Note"));
        if (!followedFirst)
            h->registerPlugin(owner, "fix");
        QVERIFY(h->waitForPublication("fix.Note"));
        runIn(owner, [] {});
        runIn(s, [] {});
        QCOMPARE(texts(valuesOf("mill.Note")), QStringList{"kept"});
        QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications"), QStringList{"kept"});
        runIn(owner, [&] { note->Update(QVariant(QString("real")), 0, QVariant("publisher")); });
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT data FROM TarnPublications"), QStringList{"real"},
                                  30000);
        QCOMPARE(texts(valuesOf("mill.Note")), QStringList{"real"});
    }

    // Rows whose alias names a row of the same file, itself or one that names it back: the mount
    // ends, and a change reaches each linked row and the file once rather than going round.
    void aliasRowsOfOneFileDoNotCircle_data()
    {
        QTest::addColumn<QString>("aliasOfA");
        QTest::addColumn<QString>("aliasOfB");
        QTest::addColumn<QString>("linked");
        QTest::newRow("row names itself") << "mill.A" << "" << "mill.A";
        QTest::newRow("two rows name each other") << "mill.B" << "mill.A" << "mill.B";
    }
    void aliasRowsOfOneFileDoNotCircle()
    {
        QFETCH(QString, aliasOfA);
        QFETCH(QString, aliasOfB);
        QFETCH(QString, linked);
        fixture::makeDb(db, {{".A", aliasOfA, "a", "int", "3", "1", "1", 0, 1},
                             {".B", aliasOfB, "b", "int", "3", "1", "1", 0, 1},
                             {".Marker", "", "m", "QString", "", "1", "1", 0, 1}});
        mount();
        QVERIFY(h->waitForPublication("mill.Marker"));
        QHash<QString, int> updates;
        std::vector<std::unique_ptr<Subscription>> watchers;
        for (const QString& name : {QStringLiteral("mill.A"), QStringLiteral("mill.B"), QStringLiteral("mill.Marker")}) {
            watchers.emplace_back(new Subscription(h->probe(), name, 0, 0));
            connect(watchers.back().get(), &SubscriberAbstract::UserUpdateWithNameSignal,
                    [&](const QString& n, const TarnVArray&, int, int, const QVariant&) { ++updates[n]; });
            watchers.back()->Subscribe(QStringLiteral("watcher"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(updates.value("mill.Marker") == 1, 30000);
        updates.clear();
        QVERIFY(h->requestUpdate("mill.A", TarnVArray{QVariant(5)}, 0));
        // Handled in order: once the marker is in, the change before it went wherever it goes.
        QVERIFY(h->requestUpdate("mill.Marker", TarnVArray{QVariant("done")}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(updates.value("mill.Marker") == 1, 30000);
        QCOMPARE(valuesOf(linked), TarnVArray{5});
        QCOMPARE(fixture::select(db, "SELECT name, data FROM TarnPublications ORDER BY name"),
                 (QStringList{".A|5", QStringLiteral(".B|%1").arg(linked == "mill.B" ? 5 : 3), ".Marker|done"}));
        // The requested change and what the link passes back: a few updates, never a stream.
        QVERIFY2(updates.value("mill.A") <= 3 && updates.value("mill.B") <= 3,
                 qPrintable(QStringLiteral("%1 %2").arg(updates.value("mill.A")).arg(updates.value("mill.B"))));
    }

    // Rows of two mounted files that follow each other: a change made on either side reaches the
    // other row and both files once, and neither link sends it back round.
    void aliasRowsOfTwoFilesFollowingEachOther_data()
    {
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("other");
        QTest::newRow("changed on the first") << "mill.A" << "yard.B";
        QTest::newRow("changed on the second") << "yard.B" << "mill.A";
    }
    void aliasRowsOfTwoFilesFollowingEachOther()
    {
        QFETCH(QString, changed);
        QFETCH(QString, other);
        const QString yardDb = h->tempPath() + "/yard.db";
        fixture::makeDb(db, {{".A", "yard.B", "a", "int", "3", "1", "1", 0, 1},
                             {".Marker", "", "m", "QString", "", "1", "1", 0, 1}});
        fixture::makeDb(yardDb, {{".B", "mill.A", "b", "int", "3", "1", "1", 0, 1},
                                 {".Marker", "", "m", "QString", "", "1", "1", 0, 1}});
        mount("mill", db);
        mount("yard", yardDb);
        QVERIFY(h->waitForPublication("mill.Marker"));
        QVERIFY(h->waitForPublication("yard.Marker"));
        QHash<QString, int> updates;
        std::vector<std::unique_ptr<Subscription>> watchers;
        for (const QString& name : {QStringLiteral("mill.A"), QStringLiteral("yard.B"), QStringLiteral("mill.Marker"),
                                    QStringLiteral("yard.Marker")}) {
            watchers.emplace_back(new Subscription(h->probe(), name, 0, 0));
            connect(watchers.back().get(), &SubscriberAbstract::UserUpdateWithNameSignal,
                    [&](const QString& n, const TarnVArray&, int, int, const QVariant&) { ++updates[n]; });
            watchers.back()->Subscribe(QStringLiteral("watcher"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(updates.value("mill.Marker") == 1 && updates.value("yard.Marker") == 1, 30000);
        // Each row has taken the other's values by now: the links joined before the markers moved.
        QVERIFY(h->requestUpdate("mill.Marker", TarnVArray{QVariant("ready")}, 0));
        QVERIFY(h->requestUpdate("yard.Marker", TarnVArray{QVariant("ready")}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(updates.value("mill.Marker") == 2 && updates.value("yard.Marker") == 2, 30000);
        updates.clear();
        QVERIFY(h->requestUpdate(changed, TarnVArray{QVariant(5)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(other), TarnVArray{5}, 30000);
        QCOMPARE(valuesOf(changed), TarnVArray{5});
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT name, data FROM TarnPublications WHERE name = '.A'"),
                                  QStringList{".A|5"}, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(yardDb, "SELECT name, data FROM TarnPublications WHERE name = '.B'"),
                                  QStringList{".B|5"}, 30000);
        // Handled in order by each instance: once both markers are in, whatever the change set
        // going has arrived.
        QVERIFY(h->requestUpdate("mill.Marker", TarnVArray{QVariant("done")}, 0));
        QVERIFY(h->requestUpdate("yard.Marker", TarnVArray{QVariant("done")}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(updates.value("mill.Marker") == 1 && updates.value("yard.Marker") == 1, 30000);
        QVERIFY(h->requestUpdate("mill.Marker", TarnVArray{QVariant("again")}, 0));
        QVERIFY(h->requestUpdate("yard.Marker", TarnVArray{QVariant("again")}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(updates.value("mill.Marker") == 2 && updates.value("yard.Marker") == 2, 30000);
        // Each row hears the change from its own link and from the other's: twice at most, never
        // a stream.
        QVERIFY2(updates.value("mill.A") <= 2 && updates.value("yard.B") <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(updates.value("mill.A")).arg(updates.value("yard.B"))));
    }

    // What the alias publication holds comes in as the row's own type, as a requested change would;
    // a value the row cannot hold as it stands is not taken, and the row and the file keep theirs.
    void aliasValuesTakenInTheRowsType_data()
    {
        QTest::addColumn<int>("targetType");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("taken");
        QTest::newRow("text into int") << int(QVariant::String) << QVariant("abc") << QVariant();
        QTest::newRow("fraction into int") << int(QVariant::Double) << QVariant(2.7) << QVariant();
        QTest::newRow("NaN into int") << int(QVariant::Double) << QVariant(qQNaN()) << QVariant();
        QTest::newRow("number text into int") << int(QVariant::String) << QVariant("12") << QVariant(12);
        QTest::newRow("whole real into int") << int(QVariant::Double) << QVariant(7.0) << QVariant(7);
    }
    void aliasValuesTakenInTheRowsType()
    {
        QFETCH(int, targetType);
        QFETCH(QVariant, value);
        QFETCH(QVariant, taken);
        Publication* target = nullptr;
        Publication* marker = nullptr;
        auto* owner = new RecordingPlugin;
        owner->onLoad = [&](RecordingPlugin* p) {
            target = new Publication(p, "fix.Target", UserDataProperty("target", 1, 1, QVariant::Type(targetType)));
            QVariant held(4);
            held.convert(targetType);
            TarnVArray first{held};
            target->Update(first, 0, QVariant("publisher"));
            marker = new Publication(p, "fix.Marker", UserDataProperty("m", 1, 1, QVariant::String));
            TarnVArray start{QVariant("start")};
            marker->Update(start, 0, QVariant("publisher"));
        };
        owner->onUnload = [&](RecordingPlugin*) {
            delete target;
            delete marker;
        };
        h->registerPlugin(owner, "fix");
        fixture::makeDb(db, {
                                {".Zones", "fix.Target", "zones", "int", "4", "1", "1", 0, 1},
                                {".Marker", "fix.Marker", "marker", "QString", "", "1", "1", 0, 1},
                            });
        mount();
        QVERIFY(h->waitForPublication("mill.Marker"));
        QCOMPARE(valuesOf("mill.Zones"), TarnVArray{4});
        runIn(owner, [&] {
            TarnVArray change{value};
            target->Update(change, 0, QVariant("publisher"));
        });
        // The alias links are handled in order: once the marker is in the file, the change before it was handled.
        runIn(owner, [&] {
            TarnVArray done{QVariant("done")};
            marker->Update(done, 0, QVariant("publisher"));
        });
        QTRY_COMPARE_WITH_TIMEOUT(
            fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.Marker'"),
            QStringList{"done"}, 30000);
        const TarnVArray now = valuesOf("mill.Zones");
        QCOMPARE(now.size(), 1);
        const QVariant expected = taken.isValid() ? taken : QVariant(4);
        QCOMPARE(now.first(), expected);
        QCOMPARE(now.first().userType(), int(QMetaType::Int));
        QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.Zones'"),
                 QStringList{expected.toString()});
    }

    // A change of a row reaches the publication it follows in that publication's own type; a value
    // it cannot hold as it stands is not passed on, and the publication keeps its value.
    void aliasGivenChangesInItsOwnType_data()
    {
        QTest::addColumn<QString>("rowType");
        QTest::addColumn<int>("targetType");
        QTest::addColumn<QVariant>("change");
        QTest::addColumn<QVariant>("taken");
        QTest::newRow("text into real") << "QString" << int(QVariant::Double) << QVariant("abc") << QVariant();
        QTest::newRow("number text into real")
            << "QString" << int(QVariant::Double) << QVariant("2.5") << QVariant(2.5);
        QTest::newRow("integer into real") << "int" << int(QVariant::Double) << QVariant(5) << QVariant(5.0);
        QTest::newRow("fraction into int") << "double" << int(QVariant::Int) << QVariant(2.7) << QVariant();
        QTest::newRow("whole real into int") << "double" << int(QVariant::Int) << QVariant(7.0) << QVariant(7);
        QTest::newRow("switch into real") << "bool" << int(QVariant::Double) << QVariant(true) << QVariant();
        QTest::newRow("text into switch") << "QString" << int(QVariant::Bool) << QVariant("abc") << QVariant();
        QTest::newRow("same type") << "int" << int(QVariant::Int) << QVariant(9) << QVariant(9);
    }
    void aliasGivenChangesInItsOwnType()
    {
        QFETCH(QString, rowType);
        QFETCH(int, targetType);
        QFETCH(QVariant, change);
        QFETCH(QVariant, taken);
        Publication* target = nullptr;
        Publication* marker = nullptr;
        QVariant held = targetType == int(QVariant::Bool) ? QVariant(false) : QVariant(4);
        QVERIFY(held.convert(targetType));
        auto* owner = new RecordingPlugin;
        owner->onLoad = [&](RecordingPlugin* p) {
            target = new Publication(true, p, "fix.Target", UserDataProperty("target", 1, 1, QVariant::Type(targetType)));
            TarnVArray first{held};
            target->Update(first, 0, QVariant("publisher"));
            marker = new Publication(true, p, "fix.Marker", UserDataProperty("m", 1, 1, QVariant::String));
            TarnVArray start{QVariant("start")};
            marker->Update(start, 0, QVariant("publisher"));
        };
        owner->onUnload = [&](RecordingPlugin*) {
            delete target;
            delete marker;
        };
        h->registerPlugin(owner, "fix");
        fixture::makeDb(db, {
                                {".Row", "fix.Target", "row", rowType, "", "1", "1", 0, 0},
                                {".Marker", "fix.Marker", "marker", "QString", "", "1", "1", 0, 0},
                            });
        mount();
        // Both links have heard their publications.
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf("mill.Marker"), TarnVArray{QVariant("start")}, 30000);
        QVERIFY(h->requestUpdate("mill.Row", TarnVArray{change}, 0));
        // The links forward in order: once the marker's change is in, the one before it was handled.
        QVERIFY(h->requestUpdate("mill.Marker", TarnVArray{QVariant("done")}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf("fix.Marker"), TarnVArray{QVariant("done")}, 30000);
        const TarnVArray now = valuesOf("fix.Target");
        QCOMPARE(now.size(), 1);
        QCOMPARE(now.first(), taken.isValid() ? taken : held);
        QCOMPARE(now.first().userType(), targetType);
    }

    // Two rows may follow one publication: each takes its values, and unloading ends both links.
    void rowsSharingAnAliasEachTakeIt()
    {
        Publication* target = nullptr;
        auto* owner = new RecordingPlugin;
        owner->onLoad = [&](RecordingPlugin* p) {
            target = new Publication(p, "fix.Target", UserDataProperty("target", 1, 1, QVariant::Int));
            TarnVArray first{QVariant(4)};
            target->Update(first, 0, QVariant("publisher"));
        };
        owner->onUnload = [&](RecordingPlugin*) { delete target; };
        h->registerPlugin(owner, "fix");
        fixture::makeDb(db, {{".A", "fix.Target", "a", "int", "0", "1", "1", 0, 1},
                             {".B", "fix.Target", "b", "int", "0", "1", "1", 0, 1}});
        auto* s = new StaticSql;
        s->SetLocalPluginFileName("tarnstaticsql.so");
        const PLUGINID id = h->registerPlugin(s, "mill", db);
        QVERIFY(h->waitForPublication("mill.B"));
        runIn(owner, [&] {
            TarnVArray change{QVariant(7)};
            target->Update(change, 0, QVariant("publisher"));
        });
        QTRY_COMPARE_WITH_TIMEOUT(
            fixture::select(db, "SELECT name, data FROM TarnPublications ORDER BY name"),
            (QStringList{".A|7", ".B|7"}), 30000);
        QCOMPARE(valuesOf("mill.A"), TarnVArray{7});
        QCOMPARE(valuesOf("mill.B"), TarnVArray{7});

        h->unload(id);
        QTRY_VERIFY_WITH_TIMEOUT(!published("mill.A") && !published("mill.B"), 30000);
        // The links of the unloaded instance are gone: the publication goes on without them.
        runIn(owner, [&] {
            TarnVArray change{QVariant(8)};
            target->Update(change, 0, QVariant("publisher"));
        });
        QCOMPARE(valuesOf("fix.Target"), TarnVArray{8});
        QCOMPARE(fixture::select(db, "SELECT name, data FROM TarnPublications ORDER BY name"),
                 (QStringList{".A|7", ".B|7"}));
    }

    void remountReplaces()
    {
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication("mill.Value"));
        runIn(s, [&] { s->NewDatabase(db); });
        int count = 0;
        QList<Sper> all;
        h->probe()->getAllPublicationNameInfo(all);
        for (const Sper& x : all)
            count += x.name == "mill.Value";
        QCOMPARE(count, 1);
        QCOMPARE(texts(valuesOf("mill.Value")), QStringList{"3"});
    }

    // A row of a file mounted before stays published, but its changes are not the next file's:
    // there ".Sp.eeds" keeps its values in the table of the same name.
    void rowOfAnEarlierFileWritesNothingIntoTheNext()
    {
        fixture::makeDb(db, {{".Speeds", "", "s", "int", "1", "2", "1", 0, 1}});
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication("mill.Speeds"));
        const QString next = h->tempPath() + "/next.db";
        fixture::makeDb(next, {{".Sp.eeds", "", "t", "int", "7", "2", "1", 0, 1},
                               {".Marker", "", "m", "QString", "", "1", "1", 0, 1}});
        runIn(s, [&] { s->NewDatabase(next); });
        QVERIFY(h->waitForPublication("mill.Marker"));
        QCOMPARE(fixture::select(next, "SELECT * FROM Speeds"), QStringList{"1|7|7"});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\.Speeds.*mill\\.db.*is not written"));
        QVERIFY(h->requestUpdate("mill.Speeds", TarnVArray{QVariant(5)}, 0));
        // Handled in order: once the marker is in the file, the change before it went wherever it goes.
        QVERIFY(h->requestUpdate("mill.Marker", TarnVArray{QVariant("done")}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(
            fixture::select(next, "SELECT data FROM TarnPublications WHERE name = '.Marker'"),
            QStringList{"done"}, 30000);
        QCOMPARE(texts(valuesOf("mill.Speeds")), (QStringList{"5", "1"}));
        QCOMPARE(fixture::select(next, "SELECT * FROM Speeds"), QStringList{"1|7|7"});
    }

    // A file picked in the dialog that the mount refuses takes nothing away: the rows mounted before
    // go on being written into their file, and that file is still the one the next load mounts.
    void aRefusedFileKeepsTheMountedOne_data()
    {
        QTest::addColumn<QString>("content"); // SQL statements, or the bytes of a file that is none
        QTest::addColumn<QString>("warning");
        QTest::newRow("another application's database")
            << "CREATE TABLE Orders ( id INTEGER PRIMARY KEY, item TEXT )"
            << "holds other tables but no TarnPublications table";
        QTest::newRow("no database at all") << "bytes:A list of felts, not a database.\n"
                                            << "file is not a database";
        QTest::newRow("a file another instance has mounted") << "mounted:press"
                                                             << "already open in this process";
    }
    void aRefusedFileKeepsTheMountedOne()
    {
        QFETCH(QString, content);
        QFETCH(QString, warning);
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1},
                             {".Grid", "", "g", "int", "0", "2", "1", 0, 1}});
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication("mill.Grid"));
        const QString other = h->tempPath() + "/other.db";
        if (content.startsWith("bytes:")) {
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.mid(6).toUtf8());
        } else if (content.startsWith("mounted:")) {
            fixture::makeDb(other, {{".Other", "", "o", "int", "1", "1", "1", 0, 1}});
            mount(content.mid(8), other);
            QVERIFY(h->waitForPublication(content.mid(8) + ".Other"));
        } else {
            fixture::withDb(other, [&](QSqlDatabase& d) { QVERIFY(fixture::exec(d, content)); });
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot mount .*other.db.*" + warning));
        QMetaObject::invokeMethod(s, "NewDatabase", Qt::QueuedConnection, Q_ARG(QString, other));
        runIn(s, [] {});

        QVERIFY(h->requestUpdate("mill.Value", TarnVArray{QVariant(4)}, 0));
        QVERIFY(h->requestUpdate("mill.Grid", TarnVArray{QVariant(6)}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM Grid"), QStringList{"1|0|6"}, 30000);
        QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.Value'"),
                 QStringList{"4"});
        {
            QSettings settings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
            QCOMPARE(settings.value("mill.sqldatabase/database").toString(), db);
        }
        runIn(s, [s] { s->Unload(); });
        QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Value"), 30000);
        mount("mill", h->tempPath() + "/none.staticsql.db");
        QVERIFY(h->waitForPublication("mill.Grid"));
        QCOMPARE(texts(valuesOf("mill.Value")), QStringList{"4"});
        QCOMPARE(texts(valuesOf("mill.Grid")), (QStringList{"0", "6"}));
    }

    // One file is mounted by one instance: a second one, under another spelling too, would keep
    // values of its own and write over the first one's. Once the first has gone, it may.
    // A file handed over as a file URL (a desktop's copy of its path) is that file.
    void fileUrlNamesTheFile_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("file URL") << "file://";
        QTest::newRow("file URL of localhost") << "file://localhost";
    }
    void fileUrlNamesTheFile()
    {
        QFETCH(QString, prefix);
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        mount("mill", prefix + db);
        QVERIFY(h->waitForPublication("mill.Value"));
        QCOMPARE(texts(valuesOf("mill.Value")), QStringList{"3"});
        QVERIFY(h->requestUpdate("mill.Value", TarnVArray{QVariant(4)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT data FROM TarnPublications"), QStringList{"4"},
                                  30000);
        QVERIFY(!QFile::exists(h->tempPath() + "/null"));
        QVERIFY(!QFile::exists(h->tempPath() + "/file:"));
        // Remembered as the file itself, for the next load to find.
        QSettings settings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(settings.value("mill.sqldatabase/database").toString(), db);
    }

    void aFileIsMountedOnce()
    {
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        const PLUGINID first = h->registerPlugin(new StaticSql, "mill", db);
        QVERIFY(h->waitForPublication("mill.Value"));
        const QString link = h->tempPath() + "/link.db";
        QVERIFY(QFile::link(db, link));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot mount .*link.db"));
        mount("press", link);
        QVERIFY(!published("press.Value"));
        h->unload(first);
        mount("press", link);
        QVERIFY(h->waitForPublication("press.Value"));
        QVERIFY(h->requestUpdate("press.Value", TarnVArray{QVariant(4)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT data FROM TarnPublications"), QStringList{"4"},
                                  30000);
    }

    // A shipped file in a folder this process cannot write (no lock file, no journal there) is
    // read and published; changes stay in the publications.
    void aFileInAFolderThatCannotBeWrittenIsRead()
    {
        const QString folder = h->tempPath() + "/shipped";
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/mill.db";
        fixture::makeDb(file, {{".Value", "", "v", "int", "3", "1", "1", 0, 1},
                               {".Grid", "", "g", "double", "0.5", "2", "2", 0, 0}});
        // Root writes through permissions; only the immutable flag holds it off.
        const bool root = ::geteuid() == 0;
        const auto lockFolder = [&](bool locked) {
            if (root)
                return QProcess::execute("chattr", {locked ? "+i" : "-i", folder}) == 0;
            return QFile::setPermissions(folder, locked ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
        };
        if (!lockFolder(true) || QFileInfo(folder).isWritable()) {
            lockFolder(false);
            QSKIP("this file system lets the folder be written whatever its flags");
        }
        struct Unlock {
            std::function<bool(bool)> f;
            ~Unlock() { f(false); }
        } unlock{lockFolder};

        MessageCapture capture("tarn.staticsql");
        mount("mill", file);
        QVERIFY(h->waitForPublication("mill.Value"));
        QCOMPARE(texts(valuesOf("mill.Value")), QStringList{"3"});
        QCOMPARE(texts(valuesOf("mill.Grid")), (QStringList{"0.5", "0.5", "0.5", "0.5"}));
        QCOMPARE(capture.matching(QRegularExpression("mounting .*mill.db read-only")).size(), 1);
        QVERIFY(h->requestUpdate("mill.Value", TarnVArray{QVariant(4)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("mill.Value")), QStringList{"4"}, 30000);
        QCOMPARE(fixture::select(file, "SELECT data FROM TarnPublications WHERE name = '.Value'"),
                 QStringList{"3"});
        QVERIFY(!QFile::exists(file + ".lock"));
    }

    void rememberedAndSetupClearing()
    {
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        {
            QSettings settings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
            settings.setValue("mill.sqldatabase/database", db);
        }
        // No file in the entry: the remembered one is mounted, and the log says so.
        MessageCapture lines("tarn.staticsql");
        mount("mill", h->tempPath() + "/none.staticsql.db");
        QVERIFY(h->waitForPublication("mill.Value"));
        QCOMPARE(lines.containing(h->tempPath() + "/none.staticsql.db is no readable file; mounting the "
                                                  "remembered database " + db)
                     .size(),
                 1);
        // Loaded as "plant setup": the remembered file of "plant" is forgotten; as a daemon
        // the name "null" is then mounted in the working folder.
        {
            QSettings settings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
            settings.setValue("plant.sqldatabase/database", db);
        }
        mount("plant setup", "plant setup.staticsql.db");
        QSettings settings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(settings.value("plant.sqldatabase/database").toString(), QStringLiteral("null"));
        QVERIFY(!published("plant.Value"));
        QVERIFY(QFile::exists(h->tempPath() + "/null"));
        QCOMPARE(fixture::select(h->tempPath() + "/null", "SELECT COUNT(*) FROM TarnPublications"),
                 QStringList{"0"});
    }

    // A file named relative to the working folder is remembered as the file it was: started
    // again from another folder, the plug-in mounts it, not a new empty file of that name there.
    void aRelativeNameIsRememberedAsTheFileItNamed()
    {
        QVERIFY(QDir(h->tempPath()).mkpath("first"));
        QVERIFY(QDir(h->tempPath()).mkpath("second"));
        const QString file = h->tempPath() + "/first/rel.db";
        fixture::makeDb(file, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        QVERIFY(QDir::setCurrent(h->tempPath() + "/first"));
        StaticSql* s = mount("mill", "rel.db");
        QVERIFY(h->waitForPublication("mill.Value"));
        runIn(s, [s] { s->Unload(); });
        QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Value"), 30000);
        {
            QSettings settings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
            const QString remembered = settings.value("mill.sqldatabase/database").toString();
            QVERIFY2(QDir::isAbsolutePath(remembered), qPrintable(remembered));
            QCOMPARE(QFileInfo(remembered).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
        }
        QVERIFY(QDir::setCurrent(h->tempPath() + "/second"));
        MessageCapture lines("tarn.staticsql");
        mount("mill", "rel.db");
        QVERIFY(h->waitForPublication("mill.Value"));
        QCOMPARE(valuesOf("mill.Value").value(0), QVariant(3));
        QVERIFY(!QFile::exists(h->tempPath() + "/second/rel.db"));
        QCOMPARE(lines.containing("rel.db is no readable file; mounting the remembered database").size(), 1);
    }

    void setupBesideThePlainInstance()
    {
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        mount();
        QVERIFY(h->waitForPublication("mill.Value"));
        // Its connection name is the plain instance's: it mounts nothing and leaves that one working.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is in use by another instance"));
        mount("mill setup", "mill setup.staticsql.db");
        TarnVArray change;
        change << 4;
        QVERIFY(h->requestUpdate("mill.Value", change, 0));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT data FROM TarnPublications"), QStringList{"4"},
                                  30000);
    }

    // A file picked in the dialog just before the unload reaches the plug-in queued, while its
    // thread still runs for the unload: nothing is mounted, published or remembered then.
    void fileChosenDuringTheUnloadIsNotMounted()
    {
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication("mill.Value"));
        const QString late = h->tempPath() + "/late.db";
        fixture::makeDb(late, {{".Late", "", "late", "int", "4", "1", "1", 0, 1}});
        runIn(s, [s] { s->Unload(); });
        QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Value"), 30000);
        QMetaObject::invokeMethod(s, "NewDatabase", Qt::QueuedConnection, Q_ARG(QString, late));
        runIn(s, [] {});
        QVERIFY(!published("mill.Late"));
        QSettings settings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(settings.value("mill.sqldatabase/database").toString(), db);
    }

    // Changes written back come back as they were when the plug-in is loaded again on its file.
    void changesComeBackAtTheNextLoad_data()
    {
        QTest::addColumn<QList<QStringList>>("rows"); // name, type, data, cols, rows, config
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariantList>("change");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("shaped"); // a publication whose columns are then checked
        QTest::addColumn<int>("columns");
        QTest::newRow("text with an apostrophe")
            << QList<QStringList>{{".T", "QString", "a", "1", "1", "1"}} << "mill.T" << 0
            << QVariantList{QString("it's")} << QStringList{"it's"} << "mill.T" << 1;
        QTest::newRow("switch off") << QList<QStringList>{{".B", "bool", "true", "1", "1", "1"}} << "mill.B"
                                    << 0 << QVariantList{false} << QStringList{"false"} << "mill.B" << 1;
        QTest::newRow("fraction") << QList<QStringList>{{".D", "double", "1", "1", "1", "1"}} << "mill.D" << 0
                                  << QVariantList{0.1} << QStringList{"0.1"} << "mill.D" << 1;
        QTest::newRow("array element")
            << QList<QStringList>{{".A", "double", "0", "3", "2", "1"}} << "mill.A" << 4 << QVariantList{2.5}
            << QStringList{"0", "0", "0", "0", "2.5", "0"} << "mill.A" << 3;
        QTest::newRow("text array") << QList<QStringList>{{".S", "QString", "x", "2", "1", "1"}} << "mill.S"
                                    << 1 << QVariantList{QString("o'k")} << QStringList{"x", "o'k"}
                                    << "mill.S" << 2;
        QTest::newRow("whole number past a double's digits")
            << QList<QStringList>{{".L", "qlonglong", "1", "1", "1", "1"}} << "mill.L" << 0
            << QVariantList{qlonglong(9007199254740993LL)} << QStringList{"9007199254740993"} << "mill.L" << 1;
        QTest::newRow("time stamp") << QList<QStringList>{{".W", "QDateTime", "", "1", "1", "1"}} << "mill.W" << 0
                                    << QVariantList{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250))}
                                    << QStringList{"2026-03-04T05:06:07.250"} << "mill.W" << 1;
        QTest::newRow("text array row across loads")
            << QList<QStringList>{{".S", "QString", "x", "2", "2", "1"}} << "mill.S" << 1
            << QVariantList{QString("a"), QString("b")} << QStringList{"x", "a", "b", "x"} << "mill.S" << 2;
        QTest::newRow("columns named by a row")
            << QList<QStringList>{{".N", "int", "2", "1", "1", "1"}, {".Z", "int", "9", ".N*2", "1", "1"}}
            << "mill.Z" << 3 << QVariantList{4} << QStringList{"9", "9", "9", "4"} << "mill.Z" << 4;
        QTest::newRow("columns named by a changed row")
            << QList<QStringList>{{".N", "int", "2", "1", "1", "1"}, {".Z", "int", "9", ".N", "1", "1"}}
            << "mill.N" << 0 << QVariantList{3} << QStringList{"3"} << "mill.Z" << 3;
    }
    void changesComeBackAtTheNextLoad()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QVariantList, change);
        QFETCH(QStringList, after);
        QFETCH(QString, shaped);
        QFETCH(int, columns);
        QList<DbRow> dbRows;
        for (const QStringList& r : rows)
            dbRows.append({r[0], "", "d", r[1], r[2], r[3], r[4], 0, r[5].toInt()});
        fixture::makeDb(db, dbRows);
        StaticSql* s = mount();
        QVERIFY(h->waitForPublication(name));
        TarnVArray values;
        for (const QVariant& v : change)
            values << v;
        QVERIFY(h->requestUpdate(name, values, index));
        QTRY_VERIFY_WITH_TIMEOUT(
            texts(valuesOf(name)).mid(index, change.size()) == after.mid(index, change.size()), 30000);
        runIn(s, [s] { s->Unload(); });
        QTRY_VERIFY_WITH_TIMEOUT(!published(name), 30000);
        mount("mill", db);
        QVERIFY(h->waitForPublication(name));
        QCOMPARE(texts(valuesOf(name)), after);
        QVERIFY(h->waitForPublication(shaped));
        QCOMPARE(info(shaped).property.columns, columns);
    }

    // A value table whose row numbers are no key (one kept from a layout without them, or made by
    // another program): every change written back still comes back at the next load, on its own
    // row, however often a row changes.
    void changesOfATableWithoutKeysComeBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("before");
        QTest::newRow("no row numbers") << "CREATE TABLE ArrA ( c1 TEXT,c2 TEXT )"
                                        << QStringList{"INSERT INTO ArrA VALUES ('1','2')",
                                                       "INSERT INTO ArrA VALUES ('3','4')",
                                                       "INSERT INTO ArrA VALUES ('5','6')"};
        QTest::newRow("row numbers that are no key")
            << "CREATE TABLE ArrA ( row INTEGER,c1 TEXT,c2 TEXT )"
            << QStringList{"INSERT INTO ArrA VALUES (1,'1','2')", "INSERT INTO ArrA VALUES (2,'3','4')",
                           "INSERT INTO ArrA VALUES (3,'5','6')"};
        QTest::newRow("row numbers as key")
            << "CREATE TABLE ArrA ( row INTEGER PRIMARY KEY,c1 TEXT,c2 TEXT )"
            << QStringList{"INSERT INTO ArrA VALUES (1,'1','2')", "INSERT INTO ArrA VALUES (2,'3','4')",
                           "INSERT INTO ArrA VALUES (3,'5','6')"};
    }
    void changesOfATableWithoutKeysComeBack()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, before);
        fixture::makeDb(db, {{".Arr.A", "", "array", "int", "7", "2", "3", 0, 1}});
        fixture::withDb(db, [&](QSqlDatabase& d) {
            fixture::exec(d, table);
            for (const QString& s : before)
                fixture::exec(d, s);
        });
        const QStringList stored{"1", "2", "3", "4", "5", "6"};
        for (int load = 0; load < 2; ++load) {
            StaticSql* s = mount();
            QVERIFY(h->waitForPublication("mill.Arr.A"));
            const QStringList expected = load == 0 ? stored : QStringList{"9", "2", "3", "0", "5", "6"};
            QCOMPARE(texts(valuesOf("mill.Arr.A")), expected);
            if (load == 1)
                break;
            // The first row twice, then the second.
            for (const auto& change : {qMakePair(0, 8), qMakePair(0, 9), qMakePair(3, 0)}) {
                QVERIFY(h->requestUpdate("mill.Arr.A", TarnVArray{QVariant(change.second)}, change.first));
                QTRY_VERIFY_WITH_TIMEOUT(texts(valuesOf("mill.Arr.A")).value(change.first) ==
                                             QString::number(change.second),
                                         30000);
            }
            runIn(s, [s] { s->Unload(); });
            QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Arr.A"), 30000);
        }
    }

    // A row longer than the publication it follows keeps its change of the elements beyond that
    // publication's declared shape, and the link does not grow the publication by them.
    void aliasNotGrownPastItsShape_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariantList>("change");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QStringList>("followed");
        QTest::newRow("past its end") << 2 << QVariantList{9.0} << QStringList{"4", "2", "9"} << QStringList{"4", "2"};
        QTest::newRow("reaching past its end")
            << 1 << QVariantList{7.0, 8.0} << QStringList{"4", "7", "8"} << QStringList{"4", "2"};
        QTest::newRow("within") << 1 << QVariantList{7.0} << QStringList{"4", "7", "0"} << QStringList{"4", "7"};
    }
    void aliasNotGrownPastItsShape()
    {
        QFETCH(int, index);
        QFETCH(QVariantList, change);
        QFETCH(QStringList, row);
        QFETCH(QStringList, followed);
        Publication* target = nullptr;
        auto* owner = new RecordingPlugin;
        owner->onLoad = [&](RecordingPlugin* p) {
            target = new Publication(p, "fix.Target", UserDataProperty("target", 2, 1, QVariant::Double));
            TarnVArray v;
            v << 1.0 << 2.0;
            target->Update(v, 0, QVariant("publisher"));
        };
        owner->onUnload = [&](RecordingPlugin*) { delete target; };
        h->registerPlugin(owner, "fix");
        fixture::makeDb(db, {{".Linked", "fix.Target", "linked", "double", "0", "3", "1", 0, 1}});
        mount();
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("mill.Linked")), (QStringList{"1", "2", "0"}), 30000);
        TarnVArray values;
        for (const QVariant& v : change)
            values << v;
        QVERIFY(h->requestUpdate("mill.Linked", values, index));
        // The link passes changes on in order: once the later one is there, the first was handled.
        QVERIFY(h->requestUpdate("mill.Linked", TarnVArray{QVariant(4.0)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("fix.Target")).value(0), QStringLiteral("4"), 30000);
        QCOMPARE(texts(valuesOf("fix.Target")), followed);
        QCOMPARE(texts(valuesOf("mill.Linked")), row);
    }

    // The publication a row follows goes away with its plug-in and comes back (restarted), also
    // in another shape and type: the row takes what it can hold of the new values and keeps them
    // in the file, and its changes reach the new publication only as that one holds them.
    void aliasAwayAndBack_data()
    {
        QTest::addColumn<int>("type"); // of the publication when it comes back
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QStringList>("followed"); // after changes of elements 0 (to 5) and 2 (to 6)
        QTest::newRow("as before") << int(QVariant::Double) << 3 << QStringList{"11", "11", "11"}
                                   << QStringList{"5", "11", "6"};
        QTest::newRow("shorter, of integers") << int(QVariant::Int) << 2 << QStringList{"11", "11", "4"}
                                              << QStringList{"5", "11"};
    }
    void aliasAwayAndBack()
    {
        QFETCH(int, type);
        QFETCH(int, columns);
        QFETCH(QStringList, taken);
        QFETCH(QStringList, followed);
        Publication* target = nullptr;
        QVariant::Type targetType = QVariant::Double;
        int targetColumns = 3;
        QVariant held = 4.0;
        const auto makeOwner = [&] {
            auto* owner = new RecordingPlugin;
            owner->onLoad = [&](RecordingPlugin* p) {
                target = new Publication(true, p, "fix.Target", UserDataProperty("target", targetColumns, 1, targetType));
                TarnVArray v;
                for (int i = 0; i < targetColumns; ++i)
                    v << held;
                target->Update(v, 0, QVariant("publisher"));
            };
            owner->onUnload = [&](RecordingPlugin*) {
                delete target;
                target = nullptr;
            };
            return owner;
        };
        const PLUGINID ownerId = h->registerPlugin(makeOwner(), "fix");
        fixture::makeDb(db, {{".Linked", "fix.Target", "linked", "double", "0", "3", "1", 0, 1}});
        mount();
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("mill.Linked")), (QStringList{"4", "4", "4"}), 30000);
        h->unload(ownerId);
        QTRY_VERIFY_WITH_TIMEOUT(!published("fix.Target"), 30000);
        targetType = QVariant::Type(type);
        targetColumns = columns;
        held = 11;
        QVERIFY(held.convert(type));
        h->registerPlugin(makeOwner(), "fix");
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("mill.Linked")), taken, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(fixture::select(db, "SELECT * FROM Linked"),
                                  QStringList{"1|" + taken.join('|')}, 30000);
        QVERIFY(h->requestUpdate("mill.Linked", TarnVArray{QVariant(6.0)}, 2));
        QVERIFY(h->requestUpdate("mill.Linked", TarnVArray{QVariant(5.0)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("fix.Target")).value(0), QStringLiteral("5"), 30000);
        QCOMPARE(texts(valuesOf("fix.Target")), followed);
        QCOMPARE(valuesOf("fix.Target").at(0).userType(), type);
    }

    // A zone count kept in the file shapes a kept grid. The operator changes grid elements, asks
    // for a NaN in between, changes the zone count (more, then fewer, then more again), and the
    // plug-in is unloaded right after a change and loaded again on its file each time. Whatever
    // the shape in force, the values written before come back on their rows, the NaN never.
    void zoneCountChangedAcrossLoads()
    {
        fixture::makeDb(db, {{".NbrZones", "", "zones", "int", "4", "1", "1", 0, 1},
                             {".Grid", "", "grid", "double", "0", ".NbrZones", "2", 0, 1}});
        const auto load = [&](int zones) -> PLUGINID {
            const PLUGINID id = h->registerPlugin(mountObject(), "mill", db);
            if (!h->waitForPublication("mill.Grid") || info("mill.Grid").property.columns != zones)
                qWarning() << "grid not published with" << zones << "columns";
            return id;
        };
        const auto reload = [&](PLUGINID id) {
            h->unload(id);
            QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Grid") && !published("mill.NbrZones"), 30000);
        };
        PLUGINID id = load(4);
        QCOMPARE(info("mill.Grid").property.columns, 4);
        // Row 2: elements 4 to 7.
        QVERIFY(h->requestUpdate("mill.Grid", TarnVArray{QVariant(1.5)}, 5));
        QVERIFY(h->requestUpdate("mill.Grid", TarnVArray{QVariant(std::nan(""))}, 6));
        QVERIFY(h->requestUpdate("mill.Grid", TarnVArray{QVariant(2.5)}, 7));
        QVERIFY(h->requestUpdate("mill.NbrZones", TarnVArray{QVariant(6)}, 0));
        // Unloaded as soon as the last change is handled: nothing of it may be lost.
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("mill.NbrZones")), QStringList{"6"}, 30000);
        reload(id);
        QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.NbrZones'"),
                 QStringList{"6"});

        id = load(6);
        QCOMPARE(info("mill.Grid").property.columns, 6);
        QCOMPARE(texts(valuesOf("mill.Grid")),
                 (QStringList{"0", "0", "0", "0", "0", "0", "0", "1.5", "0", "2.5", "0", "0"}));
        QVERIFY(h->requestUpdate("mill.Grid", TarnVArray{QVariant(7.0), QVariant(8.0)}, 10));
        QVERIFY(h->requestUpdate("mill.NbrZones", TarnVArray{QVariant(2)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("mill.NbrZones")), QStringList{"2"}, 30000);
        reload(id);

        id = load(2);
        QCOMPARE(info("mill.Grid").property.columns, 2);
        QCOMPARE(texts(valuesOf("mill.Grid")), (QStringList{"0", "0", "0", "1.5"}));
        QVERIFY(h->requestUpdate("mill.Grid", TarnVArray{QVariant(9.0)}, 2));
        QVERIFY(h->requestUpdate("mill.NbrZones", TarnVArray{QVariant(6)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(texts(valuesOf("mill.NbrZones")), QStringList{"6"}, 30000);
        reload(id);

        // The columns the narrow grid did not show were kept for the wide one.
        id = load(6);
        QCOMPARE(texts(valuesOf("mill.Grid")),
                 (QStringList{"0", "0", "0", "0", "0", "0", "9", "1.5", "0", "2.5", "7", "8"}));
        reload(id);
    }

    // The real program, run as a daemon on its settings folder, mounts the remembered file; a
    // terminal client of the telnet service changes a kept value and a kept grid (one change
    // holding a NaN among finite numbers, one with the largest reals) and the daemon is stopped
    // as soon as the last change has been asked for. Started again, it shows what was asked,
    // the NaN change refused whole.
    void outsideChangesKeptOverADaemonRestart()
    {
        fixture::makeDb(db, {{".Speed", "", "speed", "double", "1.5", "1", "1", 0, 1},
                             {".Prof", "", "prof", "double", "0", "4", "2", 0, 1}});
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        const QString folder = h->tempPath() + "/settings";
        QVERIFY(QDir().mkpath(folder));
        {
            const QString plugins = qEnvironmentVariable("TARN_PLUGIN_DIR");
            QSettings list(folder + "/PlugPath", QSettings::IniFormat);
            list.beginWriteArray("DaemonPlugins");
            list.setArrayIndex(0);
            list.setValue("plugin", plugins + "/tarnstaticsql.so<mill><" + folder + "/mill.staticsql.db>");
            list.setArrayIndex(1);
            list.setValue("plugin", plugins + "/tarntelnetd.so<t>");
            list.endArray();
            QSettings settings(folder + "/TarnPlugins", QSettings::IniFormat);
            settings.setValue("telnetd/port", int(port));
            settings.setValue("mill.sqldatabase/database", db);
        }
        QByteArray said;
        // Each command with the answer awaited: a read is sent again until it shows it (the client's
        // kept subscription gets the values some time after it is made, and writes nothing before).
        using Step = QPair<QByteArray, QByteArray>;
        const auto run = [&](const QList<Step>& steps) {
            QProcess daemon;
            daemon.setProcessChannelMode(QProcess::MergedChannels);
            daemon.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-d", "-c", folder});
            QVERIFY(daemon.waitForStarted(30000));
            QTcpSocket terminal;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    if (terminal.state() == QAbstractSocket::UnconnectedState)
                        terminal.connectToHost(QHostAddress::LocalHost, port);
                    return terminal.waitForConnected(200);
                }(),
                30000);
            QByteArray got;
            const auto prompts = [&] {
                terminal.waitForReadyRead(50);
                got += terminal.readAll();
                return got.count("$ ");
            };
            QTRY_VERIFY_WITH_TIMEOUT(prompts() >= 1, 30000);
            const auto send = [&](const QByteArray& command) {
                const int before = got.count("$ ");
                terminal.write(command + "\n");
                QTRY_VERIFY_WITH_TIMEOUT(prompts() > before, 30000);
            };
            for (const Step& step : steps) {
                got.clear();
                send(step.first);
                QElapsedTimer waited;
                waited.start();
                while (!step.second.isEmpty() && !got.contains(step.second) && waited.elapsed() < 30000) {
                    got.clear();
                    send(step.first);
                }
                QVERIFY2(got.contains(step.second), got.constData());
            }
            // Stopped as soon as the last change was asked for.
            ::kill(pid_t(daemon.processId()), SIGTERM);
            QVERIFY(daemon.waitForFinished(30000));
            said = daemon.readAll();
            QCOMPARE(daemon.exitStatus(), QProcess::NormalExit);
            QCOMPARE(daemon.exitCode(), 0);
        };
        run({{"rd mill.Speed", "mill.Speed 1.5\r\n"},
             {"rd mill.Prof", "mill.Prof 0,0,0,0,0,0,0,0\r\n"},
             {"wr mill.Prof 5 9.5 nan 7", ""},
             {"wr mill.Prof 0 1e308 -1e308", ""},
             {"wr mill.Speed 0 3.25", ""}});
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(said.contains("mill.Prof refuses the change"), said.constData());
        QCOMPARE(fixture::select(db, "SELECT data FROM TarnPublications WHERE name = '.Speed'"), QStringList{"3.25"});
        run({{"rd mill.Speed", "mill.Speed 3.25\r\n"},
             {"rd mill.Prof", "mill.Prof 1e+308,-1e+308,0,0,0,0,0,0\r\n"}});
    }

    void unloadWithdrawsEverything()
    {
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1},
                             {".Other", "x.y", "", "int", "3", "1", "1", 0, 1}});
        auto* s = new StaticSql;
        s->SetLocalPluginFileName("tarnstaticsql.so");
        const PLUGINID id = h->registerPlugin(s, "mill", db);
        QVERIFY(h->waitForPublication("mill.Other"));
        h->unload(id);
        QTRY_VERIFY_WITH_TIMEOUT(!published("mill.Value") && !published("mill.Other"), 30000);
        QVERIFY(!QSqlDatabase::contains("staticsql.mill"));
    }
};

QTEST_GUILESS_MAIN(TestStaticSql)
#include "tst_staticsql.moc"
