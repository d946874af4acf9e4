#include "tarnqsqldatabase.h"

#include "messagecapture.h"
#include "pluginfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tarl;

namespace {
using PA = TarnQSqlDatabase::PropertyAction;
using VA = TarnQSqlDatabase::ValueAction;

// A plug-in database connection opened as the database object opens it; released with the fixture.
struct Db {
    explicit Db(const QString& path)
        : name(TarnGlobalSql::UniqueConnectionName("test")), db(QSqlDatabase::addDatabase("QSQLITE", name))
    {
        db.setDatabaseName(path);
        db.open();
        db.CreatePublicationTable("TarnPublications");
    }
    ~Db()
    {
        db.close();
        db = TarnQSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QString name;
    TarnQSqlDatabase db;
};

// One statement (or query of one row) on the file through a connection of its own, as an installer would.
QSqlRecord sql(const QString& path, const QString& statement, const QVariantList& binds = {})
{
    QSqlRecord result;
    const QString name = TarnGlobalSql::UniqueConnectionName("installer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(statement);
            for (const QVariant& b : binds)
                q.addBindValue(b);
            if (!q.exec())
                qWarning() << "test statement failed" << statement;
            else if (q.next())
                result = q.record();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

struct Call {
    QString alias;
    int track = 0;
    UserDataProperty property;
    TarnVArray values;
    QString link = "null";
    int subIndex = 0;
    int subCount = 0;
};

Call record(TarnQSqlDatabase& db, const QString& name, const UserDataProperty& property, const QVariantList& values,
            int track, int propertyAction, int valueAction)
{
    Call c;
    c.track = track;
    c.property = property;
    c.values = tarl::test::varray(values);
    c.alias = db.DefaultDatabaseRecord(name, c.track, c.property, c.values, c.link, c.subIndex, c.subCount,
                                       PA(propertyAction), VA(valueAction));
    return c;
}
} // namespace

class TestTarnQSqlDatabase : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesRowAndValueTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
            const Call c = record(d.db, ".Gain", UserDataProperty("gain of loop", 1, 1), {2.5}, 0,
                                  TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            QCOMPARE(c.alias, QString(".Gain"));
            QCOMPARE(tarl::test::vlist(c.values), QVariantList{2.5});
            QCOMPARE(c.property.type, QVariant::Double);
        }
        QCOMPARE(sql(path, "select sql from sqlite_master where name = 'TarnPublications'").value(0).toString(),
                 QString("CREATE TABLE TarnPublications(rkey TEXT primary key, alias TEXT,  desc TEXT, columns INT, "
                         "rows INT, global INT, autotrack INT, subscriber TEXT, subindex INT, subcount INT)"));
        QCOMPARE(sql(path, "select sql from sqlite_master where name = '_Gain'").value(0).toString(),
                 QString("CREATE TABLE _Gain(datetime TEXT, datatype TEXT,I0)"));
        const QSqlRecord row = sql(path, "select * from TarnPublications");
        QCOMPARE(row.value("rkey").toString(), QString("_Gain"));
        QCOMPARE(row.value("alias").toString(), QString(".Gain"));
        QCOMPARE(row.value("desc").toString(), QString("gain of loop"));
        QCOMPARE(row.value("columns").toInt(), 1);
        QCOMPARE(row.value("rows").toInt(), 1);
        QCOMPARE(row.value("global").toInt(), 0);
        QCOMPARE(row.value("autotrack").toInt(), 0);
        QVERIFY(row.value("subscriber").isNull());
        QCOMPARE(row.value("subindex").toInt(), 0);
        QCOMPARE(row.value("subcount").toInt(), 0);
        const QSqlRecord values = sql(path, "select * from _Gain");
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(values.value(0).toString()).hasMatch());
        QCOMPARE(values.value(1).toString(), QString("double"));
        QCOMPARE(values.value(2), QVariant(2.5));

        // An operator edits the stored value; the next start reads it back as a double.
        sql(path, "update _Gain set I0 = 3");
        Db d(path);
        const Call c = record(d.db, ".Gain", UserDataProperty("gain of loop", 1, 1), {2.5}, 0,
                              TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.values.size(), 1);
        QCOMPARE(c.values[0].type(), QVariant::Double);
        QCOMPARE(c.values[0].toDouble(), 3.0);
    }

    // A stored row (edited alias, its own description, size 1 x 3, global, tracked, linked) and
    // its value table meet every pair of actions; the caller offers 3 or 4 values.
    void actions_data()
    {
        QTest::addColumn<int>("propertyAction");
        QTest::addColumn<int>("valueAction");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("track");
        QTest::addColumn<bool>("global");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("rowAlias"); // in the file afterwards
        QTest::addColumn<int>("rowColumns");
        QTest::addColumn<bool>("valueTable");

        const QVariantList stored{1.5, 2.5, 3.5};
        const QVariantList given3{10.0, 20.0, 30.0};
        const QVariantList given4{10.0, 20.0, 30.0, 40.0};
        const int W = TarnQSqlDatabase::PropertyWrite, R = TarnQSqlDatabase::PropertyRead,
                  K = TarnQSqlDatabase::PropertyReadKeepSize;
        const int VW = TarnQSqlDatabase::ValueWrite, VR = TarnQSqlDatabase::ValueRead,
                  VD = TarnQSqlDatabase::ValueDrop;
        struct Prop {
            const char* tag;
            int action;
            bool reads;
        };
        // Any property action other than 1 and 2 writes; any value action other than 0 and 3 reads.
        const Prop props[] = {{"write", W, false}, {"read", R, true}, {"keepsize", K, true}, {"7", 7, false}};
        for (const Prop& p : props) {
            const QString alias = p.reads ? "Line.Gain" : ".Gain";
            const QString desc = p.reads ? "stored desc" : "given desc";
            const int track = p.reads ? 1 : 0;
            QTest::addRow("%s/write", p.tag) << p.action << VW << 3 << alias << desc << 3 << track << p.reads
                                            << given3 << alias << 3 << true;
            QTest::addRow("%s/read", p.tag) << p.action << VR << 3 << alias << desc << 3 << track << p.reads
                                           << stored << alias << 3 << true;
            QTest::addRow("%s/2", p.tag) << p.action << 2 << 3 << alias << desc << 3 << track << p.reads
                                        << stored << alias << 3 << true;
            QTest::addRow("%s/drop", p.tag) << p.action << VD << 3 << alias << desc << 3 << track << p.reads
                                           << given3 << alias << 3 << false;
        }
        // A new size drops the stored values; keep-size rewrites the row with the caller's size.
        QTest::newRow("read/read, 4 values") << R << VR << 4 << "Line.Gain" << "stored desc" << 3 << 1 << true
                                             << given4 << "Line.Gain" << 3 << true;
        QTest::newRow("keepsize/read, 4 values") << K << VR << 4 << "Line.Gain" << "stored desc" << 4 << 1 << true
                                                 << given4 << "Line.Gain" << 4 << true;
        QTest::newRow("write/read, 4 values") << W << VR << 4 << ".Gain" << "given desc" << 4 << 0 << false
                                              << given4 << ".Gain" << 4 << true;
    }
    void actions()
    {
        QFETCH(int, propertyAction);
        QFETCH(int, valueAction);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path); // creates the publication table
        }
        sql(path, "insert into TarnPublications values ('_Gain', 'Line.Gain', 'stored desc', 1, 3, 1, 1, "
                  "'src.X', 4, 2)");
        sql(path, "create table _Gain(datetime TEXT, datatype TEXT,I0,I1,I2)");
        sql(path, "insert into _Gain values ('10:00:00', 'double', 1.5, 2.5, 3.5)");

        const QVariantList given = size == 3 ? QVariantList{10.0, 20.0, 30.0} : QVariantList{10.0, 20.0, 30.0, 40.0};
        Call c;
        // Losing the stored values to a new size is said, with the table and both sizes.
        if (size != 3 && valueAction != TarnQSqlDatabase::ValueWrite && valueAction != TarnQSqlDatabase::ValueDrop)
            QTest::ignoreMessage(QtWarningMsg, "TarnQSqlDatabase drops the value table _Gain of .Gain : its size "
                                               "changed from 3 to 4 values; the stored values are lost");
        {
            Db d(path);
            c = record(d.db, ".Gain", UserDataProperty("given desc", size, 1), given, 0, propertyAction,
                       valueAction);
        }
        QTEST(c.alias, "alias");
        QTEST(c.property.description, "desc");
        QTEST(c.property.columns * c.property.rows, "columns");
        QTEST(c.track, "track");
        QTEST(c.property.global, "global");
        QTEST(tarl::test::vlist(c.values), "values");
        // Dropping leaves the caller's description as it came.
        QCOMPARE(c.property.type, valueAction == TarnQSqlDatabase::ValueDrop ? QVariant::Invalid : QVariant::Double);
        // The link comes from the row whatever the actions.
        QCOMPARE(c.link, QString("src.X"));
        QCOMPARE(c.subIndex, 4);
        QCOMPARE(c.subCount, 2);

        const QSqlRecord row = sql(path, "select * from TarnPublications where rkey = '_Gain'");
        QTEST(row.value("alias").toString(), "rowAlias");
        QTEST(row.value("columns").toInt() * row.value("rows").toInt(), "rowColumns");
        // A rewritten row keeps the link it replaces.
        QCOMPARE(row.value("subscriber").toString(), QString("src.X"));
        QCOMPARE(row.value("subcount").toInt(), 2);
        QTEST(!sql(path, "select name from sqlite_master where name = '_Gain'").isEmpty(), "valueTable");
    }

    // A row an installer edited, with a number an int cannot hold: it must not be cut to its low
    // bits (4294967297 to 1), which would link a bridge to another source element or give the
    // publication another shape. The caller's value stands, and the source index names none.
    void storedRowBeyondInt_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("subCount");
        QTest::addColumn<bool>("global");
        QTest::addColumn<int>("track");
        const qlonglong beyond = 4294967297LL;
        QTest::newRow("source index") << "subindex" << QVariant(beyond) << 3 << 1 << -1 << 2 << false << 0;
        QTest::newRow("source index below") << "subindex" << QVariant(-beyond) << 3 << 1 << -1 << 2 << false << 0;
        QTest::newRow("source count") << "subcount" << QVariant(beyond) << 3 << 1 << 4 << 0 << false << 0;
        QTest::newRow("columns") << "columns" << QVariant(beyond) << 2 << 1 << 4 << 2 << false << 0;
        QTest::newRow("rows") << "rows" << QVariant(beyond) << 3 << 2 << 4 << 2 << false << 0;
        // A negative size is no size either: the caller's stands.
        QTest::newRow("columns negative") << "columns" << QVariant(-3) << 2 << 1 << 4 << 2 << false << 0;
        QTest::newRow("rows negative") << "rows" << QVariant(-4) << 3 << 2 << 4 << 2 << false << 0;
        // A row written by hand without its size, or with a word for it: no size, not 0 x 0,
        // which would describe a publication that holds values as holding none.
        QTest::newRow("columns NULL") << "columns" << QVariant(QVariant::String) << 2 << 1 << 4 << 2 << false << 0;
        QTest::newRow("rows NULL") << "rows" << QVariant(QVariant::String) << 3 << 2 << 4 << 2 << false << 0;
        QTest::newRow("rows as a word") << "rows" << QVariant("two") << 3 << 2 << 4 << 2 << false << 0;
        // The flags are on when not 0; their low bits alone (0 here) would switch them off.
        QTest::newRow("global") << "global" << QVariant(2 * (beyond - 1)) << 3 << 1 << 4 << 2 << true << 0;
        QTest::newRow("autotrack") << "autotrack" << QVariant(2 * (beyond - 1)) << 3 << 1 << 4 << 2 << false << 1;
        // A fraction or a word is no whole number: rounded or read as 0 it would link another
        // source element or give another shape.
        QTest::newRow("source index fraction") << "subindex" << QVariant(1.5) << 3 << 1 << -1 << 2 << false << 0;
        QTest::newRow("source index as a word") << "subindex" << QVariant("first") << 3 << 1 << -1 << 2 << false
                                                << 0;
        QTest::newRow("source count fraction") << "subcount" << QVariant(2.5) << 3 << 1 << 4 << 0 << false << 0;
        QTest::newRow("columns fraction") << "columns" << QVariant(2.5) << 2 << 1 << 4 << 2 << false << 0;
        QTest::newRow("rows as text of a fraction") << "rows" << QVariant("1.5") << 3 << 2 << 4 << 2 << false << 0;
        QTest::newRow("source index as text") << "subindex" << QVariant("3") << 3 << 1 << 3 << 2 << false << 0;
        QTest::newRow("largest int is kept")
            << "subindex" << QVariant(2147483647) << 3 << 1 << 2147483647 << 2 << false << 0;
    }
    void storedRowBeyondInt()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
        }
        sql(path, "insert into TarnPublications values ('_Gain', '.Gain', 'desc', 3, 1, 0, 0, 'src.X', 4, 2)");
        sql(path, "update TarnPublications set " + column + " = ?", {stored});
        if (stored != QVariant(2147483647) && stored != QVariant("3"))
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(column + " of \\.Gain .*(beyond int|is no size|no whole number)"));
        Db d(path);
        // The caller's own size is 2 x 2.
        const Call c = record(d.db, ".Gain", UserDataProperty("given", 2, 2), {1.0, 2.0, 3.0}, 0,
                              TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QTEST(c.property.columns, "columns");
        QTEST(c.property.rows, "rows");
        QTEST(c.subIndex, "subIndex");
        QTEST(c.subCount, "subCount");
        QTEST(c.property.global, "global");
        QTEST(c.track, "track");
    }

    // Where the plug-in fixes the size, a row without one (NULL, a word, a negative number, one
    // beyond int) is written with the caller's size, as a row of another size is: the file then
    // holds the size in force instead of being read around at every start.
    void rowWithoutASizeIsWrittenWithTheFixedSize_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("columns NULL") << "columns" << QVariant(QVariant::String);
        QTest::newRow("rows as a word") << "rows" << QVariant("two");
        QTest::newRow("columns negative") << "columns" << QVariant(-2);
        QTest::newRow("rows beyond int") << "rows" << QVariant(4294967297LL);
        QTest::newRow("columns fraction") << "columns" << QVariant(1.5);
    }
    void rowWithoutASizeIsWrittenWithTheFixedSize()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
        }
        // The caller's size: 2 x 1, as stored but for the column under test.
        sql(path, "insert into TarnPublications values ('_Gain', 'Line.Gain', 'desc', 2, 1, 0, 1, NULL, 0, 0)");
        sql(path, "update TarnPublications set " + column + " = ?", {stored});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(column + " of \\.Gain .*(beyond int|is no size)"));
        {
            Db d(path);
            const Call c = record(d.db, ".Gain", UserDataProperty("given", 2, 1), {1.0, 2.0}, 0,
                                  TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueRead);
            QCOMPARE(c.property.columns, 2);
            QCOMPARE(c.property.rows, 1);
            QCOMPARE(c.alias, QString("Line.Gain"));
            QCOMPARE(c.track, 1);
        }
        const QSqlRecord row = sql(path, "select * from TarnPublications where rkey = '_Gain'");
        QCOMPARE(row.value("columns"), QVariant(2));
        QCOMPARE(row.value("rows"), QVariant(1));
        QCOMPARE(row.value("alias").toString(), QString("Line.Gain"));
        // The next start reads the size as written.
        Db d(path);
        const Call again = record(d.db, ".Gain", UserDataProperty("given", 2, 1), {1.0, 2.0}, 0,
                                  TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueRead);
        QCOMPARE(again.property.columns * again.property.rows, 2);
    }

    void rowWithoutCacheIsWrittenAgain()
    {
        // Rows are cached when the file opens: a publication first stored in this session is
        // written again from the caller's values by a second call.
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        Db d(path);
        record(d.db, ".A", UserDataProperty("one", 1, 1), {1}, 0, TarnQSqlDatabase::PropertyRead,
               TarnQSqlDatabase::ValueRead);
        const Call c = record(d.db, ".A", UserDataProperty("two", 1, 1), {2}, 0, TarnQSqlDatabase::PropertyRead,
                              TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.property.description, QString("two"));
        QCOMPARE(tarl::test::vlist(c.values), QVariantList{1}); // the value table of the first call is read
        QCOMPARE(sql(path, "select desc from TarnPublications").value(0).toString(), QString("two"));
    }

    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes and semicolon") << ".It's \"odd\"; really" << "say \"hi\"; it's" << "a'b\"c;d";
        QTest::newRow("injection attempt") << ".x\"); drop table TarnPublications; --"
                                           << "'); drop table TarnPublications; --" << "\"";
        QTest::newRow("keyword key") << "order" << "plain" << "v";
        QTest::newRow("brackets") << ".a[1]" << "[x]" << "[y]";
    }
    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, desc);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
            const Call c = record(d.db, name, UserDataProperty(desc, 1, 1, QVariant::String), {text}, 0,
                                  TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            QCOMPARE(c.alias, name);
        }
        Db d(path);
        const Call c = record(d.db, name, UserDataProperty("other", 1, 1), {QString("other")}, 0,
                              TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.alias, name);
        QCOMPARE(c.property.description, desc);
        QCOMPARE(tarl::test::vlist(c.values), QVariantList{text});
        QCOMPARE(c.property.type, QVariant::String);
        QCOMPARE(sql(path, "select count(*) from TarnPublications").value(0).toInt(), 1);
    }

    void valuesConvertToTheFirstType_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariantList>("given");
        QTest::addColumn<QVariantList>("expected");
        QTest::addColumn<QString>("datatype");
        QTest::newRow("mixed, first int") << 3 << QVariantList{1, 2.0, QString("3")} << QVariantList{1, 2, 3}
                                          << "int";
        QTest::newRow("fewer than size") << 3 << QVariantList{5.5} << QVariantList{5.5, 0.0, 0.0} << "double";
        QTest::newRow("more than size") << 1 << QVariantList{true, false} << QVariantList{true, false} << "bool";
        QTest::newRow("no values, size only") << 2 << QVariantList{} << QVariantList{0.0, 0.0} << "double";
        // A first value never written has no type to give: the publication's own type stands.
        QTest::newRow("first never written") << 2 << QVariantList{QVariant(), 2.5} << QVariantList{0.0, 2.5}
                                             << "double";
    }
    void valuesConvertToTheFirstType()
    {
        QFETCH(int, size);
        QFETCH(QVariantList, given);
        QFETCH(QVariantList, expected);
        QFETCH(QString, datatype);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        Db d(path);
        const Call c = record(d.db, ".V", UserDataProperty("v", size, 1, QVariant::Double), given, 0,
                              TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueRead);
        QCOMPARE(tarl::test::vlist(c.values), expected);
        for (const QVariant& v : c.values)
            QCOMPARE(v.typeName(), expected.first().typeName());
        QCOMPARE(sql(path, "select datatype from _V").value(0).toString(), datatype);
    }

    // A default that is no number (a reading not yet taken) is published and kept as no number,
    // not as the 0 that SQLite's NULL reads as, which would pass for a reading. A switch keeps
    // reading off.
    void defaultsThatAreNoNumber_data()
    {
        QTest::addColumn<QVariantList>("given");
        QTest::addColumn<QVariantList>("expected");
        // At the next start, whose defaults have 7 in place of each NaN.
        QTest::addColumn<QVariantList>("expectedLater");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("first of reals") << QVariantList{nan, 1.5} << QVariantList{nan, 1.5}
                                        << QVariantList{nan, 1.5};
        QTest::newRow("after a real") << QVariantList{1.5, nan} << QVariantList{1.5, nan} << QVariantList{1.5, nan};
        QTest::newRow("float") << QVariantList{QVariant(float(nan)), QVariant(2.5f)}
                               << QVariantList{QVariant(float(nan)), QVariant(2.5f)}
                               << QVariantList{QVariant(float(nan)), QVariant(2.5f)};
        QTest::newRow("among switches") << QVariantList{true, nan} << QVariantList{true, false}
                                        << QVariantList{true, false};
        // No integer holds it: it is published as the 0 the conversion makes, but not stored as a
        // setting of 0; the next start keeps its own default.
        QTest::newRow("among integers") << QVariantList{1, nan} << QVariantList{1, 0} << QVariantList{1, 7};
    }
    void defaultsThatAreNoNumber()
    {
        QFETCH(QVariantList, given);
        QFETCH(QVariantList, expected);
        QFETCH(QVariantList, expectedLater);
        auto same = [](const TarnVArray& got, const QVariantList& want) {
            QCOMPARE(got.size(), want.size());
            for (int k = 0; k < want.size(); ++k) {
                QCOMPARE(got.at(k).userType(), want.at(k).userType());
                if (std::isnan(want.at(k).toDouble()))
                    QVERIFY2(std::isnan(got.at(k).toDouble()), qPrintable(got.at(k).toString()));
                else
                    QCOMPARE(got.at(k), want.at(k));
            }
        };
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        const UserDataProperty shape("v", 2, 1);
        {
            Db d(path);
            const Call c = record(d.db, ".V", shape, given, 0, TarnQSqlDatabase::PropertyRead,
                                  TarnQSqlDatabase::ValueRead);
            same(c.values, expected);
        }
        // The next start reads what was kept, not its own defaults.
        QVariantList other = given;
        for (QVariant& v : other) {
            if (std::isnan(v.toDouble()))
                v = QVariant(7.0);
        }
        Db d(path);
        const Call c = record(d.db, ".V", shape, other, 0, TarnQSqlDatabase::PropertyRead,
                              TarnQSqlDatabase::ValueRead);
        same(c.values, expectedLater);
    }

    // A value table an installer emptied (DELETE FROM it) gets its row again from the given
    // values at the next start, so that what is stored from then on has a row to go into.
    void emptiedValueTableGetsItsRowAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
            record(d.db, ".V", UserDataProperty("v", 2, 1), {1.5, 2.5}, 1, TarnQSqlDatabase::PropertyRead,
                   TarnQSqlDatabase::ValueRead);
        }
        sql(path, "delete from _V");
        Db d(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no row in the value table _V of \\.V"));
        const Call c = record(d.db, ".V", UserDataProperty("v", 2, 1), {4.0, 5.0}, 1,
                              TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(tarl::test::vlist(c.values), (QVariantList{4.0, 5.0}));
        QCOMPARE(sql(path, "select count(*) from _V").value(0).toInt(), 1);
        const QSqlRecord row = sql(path, "select * from _V");
        QCOMPARE(row.value("datatype").toString(), QString("double"));
        QCOMPARE(row.value("I0"), QVariant(4.0));
        QCOMPARE(row.value("I1"), QVariant(5.0));
    }

    // What the file holds at the next start: a value an installer wrote with an SQLite client, or
    // one stored earlier by a tracked update. The caller's value k is 7 of the caller's type.
    void storedValuesReadBack_data()
    {
        QTest::addColumn<QString>("datatype");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("refused");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("int beyond int") << "int" << QVariant(4294967297.0) << QVariant(7) << true;
        QTest::newRow("int below int") << "int" << QVariant(-4294967297.0) << QVariant(7) << true;
        QTest::newRow("int as a wide integer") << "int" << QVariant(qlonglong(1) << 40) << QVariant(7) << true;
        QTest::newRow("int as text beyond int") << "int" << QVariant("4294967297") << QVariant(7) << true;
        QTest::newRow("int infinite") << "int" << QVariant(inf) << QVariant(7) << true;
        QTest::newRow("uint negative") << "uint" << QVariant(-1) << QVariant(7u) << true;
        QTest::newRow("int largest") << "int" << QVariant(2147483647.0) << QVariant(2147483647) << false;
        QTest::newRow("int smallest") << "int" << QVariant(qlonglong(-2147483648LL)) << QVariant(int(-2147483648LL))
                                      << false;
        // SQLite holds 64-bit integers signed: an unsigned one past that range comes back as the same bits.
        const qulonglong pastSigned = (qulonglong(1) << 63) + 5;
        QTest::newRow("unsigned 64 bits") << "qulonglong" << QVariant(pastSigned) << QVariant(pastSigned) << false;
        // Qt reads such a text as an infinity, says it could not, and leaves an empty value that
        // reads as 0. (The INT columns of the row table make a number of it when it is written.)
        QTest::newRow("int as text beyond a double") << "int" << QVariant("1e400") << QVariant(7) << true;
        QTest::newRow("int as text below a double") << "int" << QVariant("-1e400") << QVariant(7) << true;
        QTest::newRow("double as text beyond a double") << "double" << QVariant("1e400") << QVariant(7.0) << true;
        QTest::newRow("float as text beyond a double") << "float" << QVariant("1e400") << QVariant(7.0f) << true;
        // Rounded, a mode stored as 2.5 would come back as 3, one nobody chose; a word would
        // come back as an empty value that reads as 0.
        QTest::newRow("int fraction") << "int" << QVariant(2.5) << QVariant(7) << true;
        QTest::newRow("int negative fraction") << "int" << QVariant(-0.5) << QVariant(7) << true;
        QTest::newRow("uint fraction") << "uint" << QVariant(1.5) << QVariant(7u) << true;
        QTest::newRow("qlonglong fraction") << "qlonglong" << QVariant(2.25) << QVariant(qlonglong(7)) << true;
        QTest::newRow("int as text of a fraction") << "int" << QVariant("2.5") << QVariant(7) << true;
        QTest::newRow("int as a word") << "int" << QVariant("auto") << QVariant(7) << true;
        QTest::newRow("int as empty text") << "int" << QVariant("") << QVariant(7) << true;
        QTest::newRow("double as a word") << "double" << QVariant("fast") << QVariant(7.0) << true;
        QTest::newRow("float as a word") << "float" << QVariant("slow") << QVariant(7.0f) << true;
        QTest::newRow("int whole real") << "int" << QVariant(3.0) << QVariant(3) << false;
        QTest::newRow("int as text") << "int" << QVariant(" 5") << QVariant(5) << false;
        // A whole number an installer typed as a text of a real: Qt reads a whole number only
        // from digits, and would make an empty value of these, read as 0.
        QTest::newRow("int as text of a whole real") << "int" << QVariant("5.0") << QVariant(5) << false;
        QTest::newRow("int as text with an exponent") << "int" << QVariant("1e3") << QVariant(1000) << false;
        QTest::newRow("qlonglong as text of a whole real") << "qlonglong" << QVariant("-12.0")
                                                           << QVariant(qlonglong(-12)) << false;
        QTest::newRow("uint as text of a whole real") << "uint" << QVariant("8.00") << QVariant(8u) << false;
        QTest::newRow("int as text of a real beyond int") << "int" << QVariant("5e9") << QVariant(7) << true;
        QTest::newRow("double as text") << "double" << QVariant("2.5e3") << QVariant(2500.0) << false;
        QTest::newRow("double infinite") << "double" << QVariant(-inf) << QVariant(-inf) << false;
        QTest::newRow("double beyond int") << "double" << QVariant(4294967297.0) << QVariant(4294967297.0) << false;
        // Qt would make an infinity of it and call that success.
        QTest::newRow("float beyond float") << "float" << QVariant(1e300) << QVariant(7.0f) << true;
        QTest::newRow("float largest") << "float" << QVariant(double(std::numeric_limits<float>::max()))
                                       << QVariant(std::numeric_limits<float>::max()) << false;
    }
    void storedValuesReadBack()
    {
        QFETCH(QString, datatype);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        const int type = QMetaType::type(datatype.toLatin1());
        QVariant seven(7);
        QVERIFY(seven.convert(type));
        Db d(path);
        const UserDataProperty shape("v", 2, 1, QVariant::Type(type));
        record(d.db, ".V", shape, {seven, seven}, 0, TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueWrite);
        // A tracked update writes the value as it is, as here.
        sql(path, "update _V set I1 = ?", {stored});
        if (refused)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("\\.V.*value 2.*(beyond|no whole number|no number)"));
        const Call c = record(d.db, ".V", shape, {seven, seven}, 0, TarnQSqlDatabase::PropertyRead,
                              TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.values.size(), 2);
        QCOMPARE(c.values.at(0), seven);
        const QVariant got = c.values.at(1);
        QCOMPARE(got.userType(), type);
        QCOMPARE(got, expected);
    }

    // A stored value that does not convert to the type it is read in: the given one stands, with
    // a line, rather than no value at all. A character reads back from its text.
    void storedValueOfNoSuchKind_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("refused");
        const QVariant when(QDateTime(QDate(2024, 5, 1), QTime(6, 30)));
        QTest::newRow("character") << QVariant(QChar('a')) << QVariant(QString::fromUtf8("é"))
                                   << QVariant(QChar(0xE9)) << false;
        QTest::newRow("character as a longer text") << QVariant(QChar('a')) << QVariant("ab") << QVariant(QChar('a'))
                                                    << true;
        QTest::newRow("list") << QVariant(QVariantList{1, 2}) << QVariant("") << QVariant(QVariantList{1, 2}) << true;
        QTest::newRow("point") << QVariant(QPointF(1.5, 2)) << QVariant("") << QVariant(QPointF(1.5, 2)) << true;
        QTest::newRow("date and time") << when << QVariant("soon") << when << true;
        QTest::newRow("date and time as stored") << when << QVariant("2025-01-02T03:04:05.000")
                                                 << QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))) << false;
    }
    void storedValueOfNoSuchKind()
    {
        QFETCH(QVariant, given);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        Db d(path);
        const UserDataProperty shape("v", 1, 1, QVariant::Type(given.userType()));
        {
            // A list or a point is stored as an empty text from the first on: said already then.
            test::MessageCapture first("tarn.core.sql");
            record(d.db, ".V", shape, {given}, 0, TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueWrite);
        }
        sql(path, "update _V set I0 = ?", {stored});
        test::MessageCapture lines("tarn.core.sql");
        const Call c = record(d.db, ".V", shape, {given}, 0, TarnQSqlDatabase::PropertyRead,
                              TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.values.size(), 1);
        QCOMPARE(c.values.at(0).userType(), given.userType());
        QCOMPARE(c.values.at(0), expected);
        QCOMPARE(lines.matching(QRegularExpression("\\.V value 1.*does not convert")).size(), refused ? 1 : 0);
    }

    // A switch as the file holds it at the next start. An installer may write a word; only the
    // texts true, false, 1 and 0 are switches: another ("off", "no") keeps the given value rather
    // than switching on. The caller gives off.
    void storedSwitchesReadBack_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("refused");
        QTest::newRow("off") << QVariant("off") << false << true;
        QTest::newRow("no") << QVariant("no") << false << true;
        QTest::newRow("on") << QVariant("on") << false << true;
        QTest::newRow("true, other case") << QVariant(" TRUE") << true << false;
        QTest::newRow("text 1") << QVariant("1") << true << false;
        QTest::newRow("text false") << QVariant("false") << false << false;
        QTest::newRow("integer 2") << QVariant(2) << true << false;
        QTest::newRow("fraction") << QVariant(0.4) << true << false;
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << false << true;
        // What a NaN handed to a switch is stored as.
        QTest::newRow("NULL") << QVariant(QVariant::String) << false << false;
    }
    void storedSwitchesReadBack()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        Db d(path);
        const UserDataProperty shape("switches", 2, 1, QVariant::Bool);
        record(d.db, ".S", shape, {true, false}, 0, TarnQSqlDatabase::PropertyWrite,
               TarnQSqlDatabase::ValueWrite);
        sql(path, "update _S set I1 = ?", {stored});
        if (refused)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression("keeps the given value false of \\.S value 2.*no switch"));
        const Call c = record(d.db, ".S", shape, {true, false}, 0, TarnQSqlDatabase::PropertyRead,
                              TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.property.type, QVariant::Bool);
        QCOMPARE(tarl::test::vlist(c.values), (QVariantList{true, expected}));
    }

    // The global and tracking flags of a row as an installer may write them. The INT columns
    // keep a word as text: true and false are switches as everywhere; another word ("yes",
    // "on") is none and the given flag stands, with a line. Tracking read as off would leave
    // every later change unstored.
    void storedFlagsReadBack_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("given");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("refused");
        for (const char* column : {"global", "autotrack"}) {
            QTest::addRow("%s true", column) << column << QVariant("true") << false << true << false;
            QTest::addRow("%s TRUE", column) << column << QVariant("TRUE") << false << true << false;
            QTest::addRow("%s false", column) << column << QVariant("false") << true << false << false;
            QTest::addRow("%s yes, given off", column) << column << QVariant("yes") << false << false << true;
            QTest::addRow("%s yes, given on", column) << column << QVariant("yes") << true << true << true;
            QTest::addRow("%s off, given on", column) << column << QVariant("off") << true << true << true;
            QTest::addRow("%s 1", column) << column << QVariant(1) << false << true << false;
            QTest::addRow("%s fraction", column) << column << QVariant(0.4) << false << true << false;
            QTest::addRow("%s 0", column) << column << QVariant(0) << true << false << false;
            QTest::addRow("%s NULL", column) << column << QVariant(QVariant::String) << true << false << false;
        }
    }
    void storedFlagsReadBack()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(bool, given);
        QFETCH(bool, expected);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
        }
        sql(path, "insert into TarnPublications values ('_Gain', '.Gain', 'desc', 1, 1, 0, 0, NULL, 0, 0)");
        sql(path, "update TarnPublications set " + column + " = ?", {stored});
        if (refused)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(column + " of \\.Gain as " + (given ? "on" : "off") +
                                                    ".*" + stored.toString() + ".*no switch"));
        Db d(path);
        UserDataProperty shape("given", 1, 1);
        const bool isGlobal = column == "global";
        shape.global = isGlobal ? given : !given;
        const Call c = record(d.db, ".Gain", shape, {1.0}, isGlobal ? int(!given) : int(given),
                              TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        if (isGlobal) {
            QCOMPARE(c.property.global, expected);
            QCOMPARE(c.track, 0);
        } else {
            QCOMPARE(c.track != 0, expected);
            QVERIFY(!c.property.global);
        }
    }

    // A value row an installer wrote with a type name Qt does not know, or none, is read in the
    // type of the given values, as a stored row with its type name is.
    void unknownDatatypeReadsInTheGivenType_data()
    {
        QTest::addColumn<QVariant>("datatype");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("real, text") << QVariant("real") << QVariant("7.5") << QVariant(1.0) << QVariant(7.5);
        QTest::newRow("Double, whole") << QVariant("Double") << QVariant(3) << QVariant(1.0) << QVariant(3.0);
        QTest::newRow("none, int") << QVariant(QVariant::String) << QVariant(4.0) << QVariant(1) << QVariant(4);
        QTest::newRow("integer beyond int") << QVariant("integer") << QVariant(4294967297.0) << QVariant(1)
                                            << QVariant(1);
        // Types Qt knows that no stored value converts to: the values would be published as nothing.
        QTest::newRow("void") << QVariant("void") << QVariant(4.0) << QVariant(1) << QVariant(4);
        QTest::newRow("QVariantMap") << QVariant("QVariantMap") << QVariant(4.5) << QVariant(1.0)
                                     << QVariant(4.5);
        QTest::newRow("QDateTime, text")
            << QVariant("QDateTime") << QVariant("7.5") << QVariant(1.0) << QVariant(7.5);
        // A known type the stored words do not convert to: Qt gives the type with a 0 in it.
        QTest::newRow("int, words") << QVariant("int") << QVariant("line one") << QVariant("x")
                                    << QVariant("line one");
    }
    void unknownDatatypeReadsInTheGivenType()
    {
        QFETCH(QVariant, datatype);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, given);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
            record(d.db, ".V", UserDataProperty("v", 2, 1), {given, given}, 0, TarnQSqlDatabase::PropertyRead,
                   TarnQSqlDatabase::ValueRead);
        }
        sql(path, "update _V set datatype = ?, I0 = ?", {datatype, stored});
        Db d(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("values of \\.V as .*datatype .* names no type"));
        if (expected == given)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\.V value 1.*beyond"));
        const Call c = record(d.db, ".V", UserDataProperty("v", 2, 1), {given, given}, 0,
                              TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.property.type, given.type());
        QCOMPARE(c.values.size(), 2);
        QCOMPARE(c.values.at(0).userType(), given.userType());
        QCOMPARE(c.values.at(0), expected);
        QCOMPARE(c.values.at(1), given);
    }

    void tooWideIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        Db d(path);
        QVariantList many;
        for (int i = 0; i < TarnQSqlDatabase::MaxValueColumns + 1; ++i)
            many << double(i);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refuses to store \\.Wide with 1999 values"));
        const Call c = record(d.db, ".Wide", UserDataProperty("w", 1999, 1), many, 0,
                              TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.values.size(), 1999);
        QVERIFY(!d.db.hasTable("_Wide"));
        // The widest table that fits is stored.
        many.removeLast();
        const Call ok = record(d.db, ".Fits", UserDataProperty("f", 1998, 1), many, 0,
                               TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(d.db.columnsOf("_Fits").size(), 2000);
        QCOMPARE(ok.values.last().toDouble(), 1997.0);
    }

    // Names that differ only in "." and "_" have one key. The first name to use it keeps it;
    // another is published unstored and untracked, with a line, rather than with the first
    // one's values (and, at the next start, its alias).
    void namesOfOneKey_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("dot and underscore") << ".a.b" << ".a_b";
        QTest::newRow("underscore first") << "_a_b" << ".a.b";
        // SQLite reads table names in any case: _A_b is the value table _a_b.
        QTest::newRow("letters of another case") << ".a.b" << ".A.b";
    }
    void namesOfOneKey()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        for (int start = 0; start < 2; ++start) {
            Db d(path);
            const Call one = record(d.db, first, UserDataProperty("one", 1, 1), {1.0}, 1,
                                    TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            QCOMPARE(one.alias, first);
            QCOMPARE(tarl::test::vlist(one.values), QVariantList{1.0});
            QCOMPARE(one.track, 1);
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("does not store " + QRegularExpression::escape(second) +
                                                    " : its key " + TarnQSqlDatabase::KeyOf(second) + " is that of " +
                                                    QRegularExpression::escape(first)));
            const Call two = record(d.db, second, UserDataProperty("two", 1, 1), {2.0}, 1,
                                    TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            QCOMPARE(two.alias, second);
            QCOMPARE(two.property.description, QString("two"));
            QCOMPARE(tarl::test::vlist(two.values), QVariantList{2.0});
            QCOMPARE(two.track, 0);
            // The same name again is the same publication.
            const Call again = record(d.db, first, UserDataProperty("one", 1, 1), {3.0}, 1,
                                      TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            QCOMPARE(tarl::test::vlist(again.values), QVariantList{1.0});
        }
        QCOMPARE(sql(path, "select alias, desc from TarnPublications").value(0).toString(), first);
        QCOMPARE(sql(path, "select count(*) from TarnPublications").value(0).toInt(), 1);
    }

    // A publication whose name changed only in the case of its letters (a new version of its
    // plug-in) finds the value table of its old name, which SQLite takes for its own: what it
    // stores there while running must come back at the next start.
    void keyOfAnotherCaseReadsItsValueTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
            record(d.db, ".Gain", UserDataProperty("g", 1, 1), {1.5}, 1, TarnQSqlDatabase::PropertyRead,
                   TarnQSqlDatabase::ValueRead);
        }
        {
            Db d(path);
            const Call c = record(d.db, ".GAIN", UserDataProperty("g", 1, 1), {2.5}, 1,
                                  TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            QCOMPARE(tarl::test::vlist(c.values), QVariantList{1.5});
        }
        // A tracked update of .GAIN, as its tracking writes it.
        sql(path, "update _GAIN set I0 = 7.5");
        Db d(path);
        const Call c = record(d.db, ".GAIN", UserDataProperty("g", 1, 1), {2.5}, 1, TarnQSqlDatabase::PropertyRead,
                              TarnQSqlDatabase::ValueRead);
        QCOMPARE(tarl::test::vlist(c.values), QVariantList{7.5});
        QCOMPARE(sql(path, "select count(*) from sqlite_master where type = 'table'").value(0).toInt(), 2);
    }

    void sizeNoTableHoldsKeepsTheStoredValues_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("stored");
        QTest::newRow("columns") << "columns = 5000" << "5000 x 1";
        QTest::newRow("columns x rows") << "columns = 100, rows = 100" << "100 x 100";
        QTest::newRow("beyond int together") << "columns = 65536, rows = 65536" << "65536 x 65536";
    }
    void sizeNoTableHoldsKeepsTheStoredValues()
    {
        // A mistyped size in the row, more than a value table holds, is no size: the caller's
        // stands, the values stored before it come back, and a value stored now is kept.
        QFETCH(QString, edit);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
            record(d.db, ".Gain", UserDataProperty("g", 2, 1), {1.0, 2.0}, 0, TarnQSqlDatabase::PropertyRead,
                   TarnQSqlDatabase::ValueRead);
        }
        sql(path, "update _Gain set I0 = 7.5, I1 = 8.5");
        sql(path, "update TarnPublications set " + edit);
        {
            Db d(path);
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("size of \\.Gain as 2 x 1 : the stored " + stored +
                                                    " is more than a value table holds"));
            const Call c = record(d.db, ".Gain", UserDataProperty("g", 2, 1), {1.0, 2.0}, 0,
                                  TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            QCOMPARE(c.property.columns, 2);
            QCOMPARE(c.property.rows, 1);
            QCOMPARE(tarl::test::vlist(c.values), (QVariantList{7.5, 8.5}));
            record(d.db, ".Gain", UserDataProperty("g", 2, 1), {3.5, 4.5}, 0, TarnQSqlDatabase::PropertyRead,
                   TarnQSqlDatabase::ValueWrite);
        }
        Db d(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("size of \\.Gain as 2 x 1 "));
        const Call c = record(d.db, ".Gain", UserDataProperty("g", 2, 1), {1.0, 2.0}, 0,
                              TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(tarl::test::vlist(c.values), (QVariantList{3.5, 4.5}));
    }

    void shapeChangedBetweenStarts_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QVariantList>("given");
        QTest::addColumn<bool>("kept");
        QTest::newRow("fewer values") << 2 << 1 << QVariantList{1.0, 2.0} << false;
        QTest::newRow("more values") << 4 << 1 << QVariantList{1.0, 2.0, 3.0, 4.0} << false;
        QTest::newRow("same count, other shape") << 1 << 3 << QVariantList{1.0, 2.0, 3.0} << true;
    }
    void shapeChangedBetweenStarts()
    {
        // A plug-in of a later version fixes another size for a setting an operator edited: the
        // row takes the new shape, and a value stored under the new shape lasts to the start after.
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QVariantList, given);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        {
            Db d(path);
            record(d.db, ".Zones", UserDataProperty("z", 3, 1), {1.0, 2.0, 3.0}, 1,
                   TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueRead);
        }
        sql(path, "update _Zones set I0 = 7.5, I1 = 8.5, I2 = 9.5");
        sql(path, "update TarnPublications set alias = 'line.Zones', desc = 'edited'");
        {
            Db d(path);
            if (!kept)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drops the value table _Zones of \\.Zones"));
            const Call c = record(d.db, ".Zones", UserDataProperty("z", columns, rows), given, 0,
                                  TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueRead);
            QCOMPARE(c.alias, QString("line.Zones"));
            QCOMPARE(c.property.description, QString("edited"));
            QCOMPARE(c.property.columns, columns);
            QCOMPARE(c.property.rows, rows);
            QCOMPARE(c.track, 1);
            QCOMPARE(tarl::test::vlist(c.values), kept ? (QVariantList{7.5, 8.5, 9.5}) : given);
        }
        const QSqlRecord row = sql(path, "select * from TarnPublications");
        QCOMPARE(row.value("columns").toInt(), columns);
        QCOMPARE(row.value("rows").toInt(), rows);
        QCOMPARE(row.value("alias").toString(), QString("line.Zones"));
        QCOMPARE(row.value("autotrack").toInt(), 1);

        // The new shape is the stored one now: nothing is dropped, an edited value comes back.
        sql(path, "update _Zones set I1 = 42.5");
        tarl::test::MessageCapture sqlLog("tarn.core.sql");
        Db d(path);
        const Call c = record(d.db, ".Zones", UserDataProperty("z", columns, rows), given, 0,
                              TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueRead);
        QVariantList expected = kept ? QVariantList{7.5, 8.5, 9.5} : given;
        expected[1] = 42.5;
        QCOMPARE(tarl::test::vlist(c.values), expected);
        QCOMPARE(c.property.type, QVariant::Double);
        QVERIFY2(sqlLog.containing("drops").isEmpty(), qPrintable(sqlLog.lines().join('\n')));
    }

    // A plug-in whose size follows a setting changed while it runs makes its publication again in
    // each size: the row in the file follows each of them, also back to the size it held when the
    // file was opened, and the next start reads the row and values of the last.
    void sizeChangedWhileRunning_data()
    {
        QTest::addColumn<int>("nextAction");
        QTest::newRow("next start reads the size") << int(TarnQSqlDatabase::PropertyRead);
        QTest::newRow("next start keeps its size") << int(TarnQSqlDatabase::PropertyReadKeepSize);
    }
    void sizeChangedWhileRunning()
    {
        QFETCH(int, nextAction);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        const auto keepSize = TarnQSqlDatabase::PropertyReadKeepSize;
        {
            Db d(path);
            record(d.db, ".Zones", UserDataProperty("z", 3, 1), {1.0, 2.0, 3.0}, 1, keepSize,
                   TarnQSqlDatabase::ValueRead);
        }
        {
            Db d(path);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drops the value table _Zones .* from 3 to 4"));
            record(d.db, ".Zones", UserDataProperty("z", 4, 1), {1.0, 2.0, 3.0, 4.0}, 1, keepSize,
                   TarnQSqlDatabase::ValueRead);
            QCOMPARE(sql(path, "select columns from TarnPublications").value(0).toInt(), 4);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drops the value table _Zones .* from 4 to 3"));
            const Call back = record(d.db, ".Zones", UserDataProperty("z", 3, 1), {1.0, 2.0, 3.0}, 1, keepSize,
                                     TarnQSqlDatabase::ValueRead);
            QCOMPARE(back.property.columns, 3);
        }
        const QSqlRecord row = sql(path, "select columns, rows from TarnPublications");
        QCOMPARE(row.value(0).toInt(), 3);
        QCOMPARE(row.value(1).toInt(), 1);

        // Set while it ran in the last size (as tracking stores it): read at the next start.
        sql(path, "update _Zones set I2 = 30");
        tarl::test::MessageCapture sqlLog("tarn.core.sql");
        Db d(path);
        const Call c = record(d.db, ".Zones", UserDataProperty("z", 3, 1), {1.0, 2.0, 3.0}, 1,
                              TarnQSqlDatabase::PropertyAction(nextAction), TarnQSqlDatabase::ValueRead);
        QCOMPARE(c.property.columns, 3);
        QCOMPARE(tarl::test::vlist(c.values), (QVariantList{1.0, 2.0, 30.0}));
        QVERIFY2(sqlLog.lines().isEmpty(), qPrintable(sqlLog.lines().join('\n')));
    }

    void nameOfThePublicationTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("propertyAction");
        QTest::addColumn<int>("valueAction");
        QTest::newRow("values dropped") << "TarnPublications" << int(TarnQSqlDatabase::PropertyReadKeepSize)
                                        << int(TarnQSqlDatabase::ValueDrop);
        QTest::newRow("values read, other case") << "tarnpublications" << int(TarnQSqlDatabase::PropertyRead)
                                                 << int(TarnQSqlDatabase::ValueRead);
        QTest::newRow("values written") << "TARNPUBLICATIONS" << int(TarnQSqlDatabase::PropertyWrite)
                                        << int(TarnQSqlDatabase::ValueWrite);
    }
    void nameOfThePublicationTable()
    {
        // A publication whose key is the name of the table of rows (an item named by a foreign
        // system) would take that table for its value table: every stored row would be lost.
        QFETCH(QString, name);
        QFETCH(int, propertyAction);
        QFETCH(int, valueAction);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.db");
        for (int start = 0; start < 2; ++start) {
            Db d(path);
            const Call gain = record(d.db, ".Gain", UserDataProperty("g", 1, 1), {2.5}, 1,
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            QCOMPARE(gain.alias, QString(".Gain"));
            QCOMPARE(gain.track, 1);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not store " + name +
                                                                  " : its key names the table of publication rows"));
            const Call c = record(d.db, name, UserDataProperty("item", 2, 1), {4, 5}, 1, propertyAction, valueAction);
            QCOMPARE(c.alias, name);
            QCOMPARE(c.track, 0);
            QCOMPARE(tarl::test::vlist(c.values), (QVariantList{4, 5}));
        }
        QCOMPARE(sql(path, "select count(*) from TarnPublications").value(0).toInt(), 1);
        QCOMPARE(sql(path, "select rkey, autotrack from TarnPublications").value(0).toString(), QString("_Gain"));
        QCOMPARE(sql(path, "select I0 from _Gain").value(0).toDouble(), 2.5);
    }

    void closedConnectionChangesNothing()
    {
        TarnQSqlDatabase db; // no connection at all
        Call c;
        c.values = tarl::test::varray({1.0, 2.0});
        c.property = UserDataProperty("d", 2, 1);
        const QString alias = db.DefaultDatabaseRecord(".X", c.track, c.property, c.values, c.link, c.subIndex,
                                                       c.subCount, TarnQSqlDatabase::PropertyRead,
                                                       TarnQSqlDatabase::ValueRead);
        QCOMPARE(alias, QString(".X"));
        QCOMPARE(tarl::test::vlist(c.values), (QVariantList{1.0, 2.0}));
        QCOMPARE(c.link, QString("null"));
    }
};

QTEST_GUILESS_MAIN(TestTarnQSqlDatabase)
#include "tst_tarnqsqldatabase.moc"
