#include "sqlpublication.h"
#include "subscription.h"
#include "tarndbthread.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace tarl;
using namespace tarl::test;

namespace {
// A stored publication of three doubles "gain" as these stories make it, read from the database at
// start; values holds what it publishes.
SQLPublication* storedGain(PluginInterface* owner, TarnVArray& values, const QString& prefix = "line1",
                           TarnQSqlDatabase::PropertyAction action = TarnQSqlDatabase::PropertyRead,
                           const QString& name = ".Gain")
{
    return new SQLPublication(owner, name, UserDataProperty("gain", 3, 1, QVariant::Double), values, true, true,
                              prefix, action, TarnQSqlDatabase::ValueRead);
}

QSqlRecord sql(const QString& path, const QString& statement)
{
    QSqlRecord result;
    const QString name = TarnGlobalSql::UniqueConnectionName("installer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (!q.exec(statement))
                qWarning() << "test statement failed" << statement;
            else if (q.next())
                result = q.record();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

struct Made {
    bool result = false;
    bool armed = false;
    QString name;
    QList<double> values;
    bool tracked = false;
};

// One start of a plug-in "line1" on the database at path: it makes one SQL publication
// .Gain of three doubles, updates its first value to 99 (which only a tracked publication
// stores), and is unloaded again.
Made start(const QString& path, bool autoTrack, TarnQSqlDatabase::PropertyAction pa,
           TarnQSqlDatabase::ValueAction va, bool createDatabase = true)
{
    PlatformHarness h;
    auto* p = new RecordingPlugin;
    Made made;
    p->onLoad = [&](RecordingPlugin* self) {
        if (createDatabase)
            self->CreateDatabaseFile(path);
        TarnVArray values;
        values << 1.0 << 2.0 << 3.0;
        SQLPublication pub(self);
        made.result = pub.SQLPublish(".Gain", UserDataProperty("gain", 3, 1, QVariant::Double), values, true, autoTrack,
                                     "line1", pa, va);
        made.armed = pub.isArmed();
        made.name = pub.getName();
        for (const QVariant& v : values)
            made.values << v.toDouble();
        TarnVArray update;
        update << 99.0;
        pub.Update(update, 0, QStringLiteral("test"));
        if (self->getSetupData()) {
            const QSqlRecord row = sql(path, "select I0 from _Gain");
            made.tracked = row.value(0).toDouble() == 99.0;
        }
    };
    h.registerPlugin(p, "line1", path);
    return made;
}

QList<double> doubles(const TarnVArray& values)
{
    QList<double> out;
    for (const QVariant& v : values)
        out << v.toDouble();
    return out;
}

struct Again {
    bool result = false;
    QString name;
    QList<double> returned;
};

// A start of "line1" whose .Gain of three doubles is published, then handed to SQLPublish a
// second time with other arguments; the first value is then set to 99.
Again publishTwice(const QString& path, const QString& secondName, int secondColumns,
                   const TarnVArray& secondValues, TarnQSqlDatabase::PropertyAction pa,
                   TarnQSqlDatabase::ValueAction va)
{
    PlatformHarness h;
    auto* p = new RecordingPlugin;
    Again again;
    p->onLoad = [&](RecordingPlugin* self) {
        self->CreateDatabaseFile(path);
        TarnVArray values;
        values << 1.0 << 2.0 << 3.0;
        const std::unique_ptr<SQLPublication> pub(storedGain(self, values));
        TarnVArray second = secondValues;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("line1\\.Gain is published already"));
        again.result =
            pub->SQLPublish(secondName, UserDataProperty("other", secondColumns, 1, QVariant::Double), second,
                           true, true, "line1", pa, va);
        again.name = pub->getName();
        again.returned = doubles(second);
        TarnVArray update;
        update << 99.0;
        pub->Update(update, 0, QStringLiteral("test"));
    };
    h.registerPlugin(p, "line1", path);
    return again;
}

// What a start that makes the publication name of three doubles 1, 2, 3 reads.
QList<double> storedAtStart(const QString& path, const QString& name)
{
    PlatformHarness h;
    auto* p = new RecordingPlugin;
    QList<double> read;
    p->onLoad = [&](RecordingPlugin* self) {
        self->CreateDatabaseFile(path);
        TarnVArray values;
        values << 1.0 << 2.0 << 3.0;
        const std::unique_ptr<SQLPublication> pub(
            storedGain(self, values, "line1", TarnQSqlDatabase::PropertyRead, name));
        read = doubles(values);
    };
    h.registerPlugin(p, "line1", path);
    return read;
}
// What a start that makes .Gain of four doubles 1, 2, 3, 4 publishes.
QList<double> storedAtStart4(const QString& path)
{
    PlatformHarness h;
    auto* p = new RecordingPlugin;
    QList<double> read;
    p->onLoad = [&](RecordingPlugin* self) {
        self->CreateDatabaseFile(path);
        TarnVArray values{1.0, 2.0, 3.0, 4.0};
        SQLPublication pub(self, ".Gain", UserDataProperty("gain", 4, 1, QVariant::Double), values, true, true,
                           "line1", TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        read = doubles(values);
    };
    h.registerPlugin(p, "line1", path);
    return read;
}
} // namespace

class TestSQLPublication : public QObject {
    Q_OBJECT
private slots:
    void relativeNameGetsThePrefix()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        const Made m = start(path, false, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QVERIFY(m.result);
        QVERIFY(m.armed);
        QCOMPARE(m.name, QString("line1.Gain"));
        QCOMPARE(m.values, (QList<double>{1, 2, 3}));
        QVERIFY(!m.tracked);
        QCOMPARE(sql(path, "select alias from TarnPublications where rkey = '_Gain'").value(0).toString(),
                 QString(".Gain"));
    }

    void storedValuesAndEditedAliasWin()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        start(path, false, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        sql(path, "update _Gain set I1 = 7.25");
        sql(path, "update TarnPublications set alias = 'Plant.Gain' where rkey = '_Gain'");
        const Made m = start(path, false, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(m.name, QString("Plant.Gain")); // no leading point: the prefix is not used
        QCOMPARE(m.values, (QList<double>{1, 7.25, 3}));
    }

    // An alias blanked in the row leaves the value under its name, not under no name.
    void blankAliasKeepsTheName_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::newRow("null") << "null";
        QTest::newRow("empty") << "''";
        QTest::newRow("blanks") << "'  '";
    }
    void blankAliasKeepsTheName()
    {
        QFETCH(QString, alias);
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        start(path, false, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        sql(path, "update _Gain set I1 = 7.25");
        sql(path, "update TarnPublications set alias = " + alias + " where rkey = '_Gain'");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored alias of \\.Gain is blank"));
        const Made m = start(path, false, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(m.name, QString("line1.Gain"));
        QCOMPARE(m.values, (QList<double>{1, 7.25, 3}));
    }

    // Which tracking flag holds: the stored one when the row is read, the given one when written.
    void trackingFlag_data()
    {
        QTest::addColumn<int>("storedTrack");
        QTest::addColumn<bool>("autoTrack");
        QTest::addColumn<int>("propertyAction");
        QTest::addColumn<bool>("tracked");
        QTest::newRow("stored 1 wins over false, read") << 1 << false << int(TarnQSqlDatabase::PropertyRead) << true;
        QTest::newRow("stored 1 wins over false, keep size")
            << 1 << false << int(TarnQSqlDatabase::PropertyReadKeepSize) << true;
        QTest::newRow("stored 0 wins over true, read") << 0 << true << int(TarnQSqlDatabase::PropertyRead) << false;
        QTest::newRow("write uses the given false") << 1 << false << int(TarnQSqlDatabase::PropertyWrite) << false;
        QTest::newRow("write uses the given true") << 0 << true << int(TarnQSqlDatabase::PropertyWrite) << true;
    }
    void trackingFlag()
    {
        QFETCH(int, storedTrack);
        QFETCH(bool, autoTrack);
        QFETCH(int, propertyAction);
        QFETCH(bool, tracked);
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        start(path, false, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        sql(path, QString("update TarnPublications set autotrack = %1").arg(storedTrack));
        const Made m = start(path, autoTrack, TarnQSqlDatabase::PropertyAction(propertyAction),
                             TarnQSqlDatabase::ValueRead);
        QCOMPARE(m.tracked, tracked);
        // A tracked update survives the restart.
        const Made again = start(path, false, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(again.values.first(), tracked ? 99.0 : 1.0);
    }

    // An installer emptied the value table of a tracked publication: what the plug-in is given
    // from the next start on is stored again and comes back at the start after.
    void trackedAfterTheValueTableWasEmptied()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        start(path, true, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        sql(path, "delete from _Gain");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no row in the value table _Gain"));
        const Made m = start(path, true, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(m.values, (QList<double>{1, 2, 3}));
        QVERIFY(m.tracked);
        const Made again = start(path, true, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QCOMPARE(again.values, (QList<double>{99, 2, 3}));
    }

    void valueDropStartsFromTheGivenValues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        start(path, true, TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueDrop);
        const Made m = start(path, true, TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueDrop);
        QCOMPARE(m.values, (QList<double>{1, 2, 3}));
        QVERIFY(!m.tracked);
        QVERIFY(sql(path, "select name from sqlite_master where name = '_Gain'").isEmpty());
        QCOMPARE(sql(path, "select count(*) from TarnPublications").value(0).toInt(), 1); // the row stays
    }

    // A publication handed to SQLPublish again stays what it is, and so do its stored row and
    // values: what it is set to afterwards is stored in its own table and read at the next start,
    // and the table of another name is not written with its values.
    void secondPublishLeavesTheStoredPublicationAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("propertyAction");
        QTest::addColumn<int>("valueAction");
        QTest::newRow("another name, read")
            << ".Other" << 3 << int(TarnQSqlDatabase::PropertyRead) << int(TarnQSqlDatabase::ValueRead);
        QTest::newRow("another name, written")
            << ".Other" << 3 << int(TarnQSqlDatabase::PropertyWrite) << int(TarnQSqlDatabase::ValueWrite);
        QTest::newRow("its name, written in another shape")
            << ".Gain" << 2 << int(TarnQSqlDatabase::PropertyWrite) << int(TarnQSqlDatabase::ValueWrite);
        QTest::newRow("its name, values dropped")
            << ".Gain" << 3 << int(TarnQSqlDatabase::PropertyReadKeepSize)
            << int(TarnQSqlDatabase::ValueDrop);
    }
    void secondPublishLeavesTheStoredPublicationAlone()
    {
        QFETCH(QString, name);
        QFETCH(int, columns);
        QFETCH(int, propertyAction);
        QFETCH(int, valueAction);
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        TarnVArray second;
        for (int i = 0; i < columns; ++i)
            second << 7.0;
        const Again again =
            publishTwice(path, name, columns, second, TarnQSqlDatabase::PropertyAction(propertyAction),
                         TarnQSqlDatabase::ValueAction(valueAction));
        QCOMPARE(storedAtStart(path, ".Gain"), (QList<double>{99, 2, 3}));
        if (name != QLatin1String(".Gain"))
            QCOMPARE(storedAtStart(path, name), (QList<double>{1, 2, 3}));
        QVERIFY(again.result);
        QCOMPARE(again.name, QString("line1.Gain"));
        // The values it was published with, which it still holds.
        QCOMPARE(again.returned, (QList<double>{1, 2, 3}));
    }

    // Made before its plug-in had a database, the publication stays bare; handed to SQLPublish
    // once the database is there, it is published, stored and tracked like one made then.
    void publishedOnceTheDatabaseIsThere()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        for (double set : {40.0, 41.0}) {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            bool armedBare = true;
            bool result = false;
            QString name;
            QList<double> published;
            p->onLoad = [&](RecordingPlugin* self) {
                TarnVArray values;
                values << 1.0 << 2.0 << 3.0;
                const UserDataProperty gain("gain", 3, 1, QVariant::Double);
                auto* pub =
                    new SQLPublication(self, ".Gain", gain, values, true, true, "line1",
                                       TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead, self);
                armedBare = pub->isArmed();
                self->CreateDatabaseFile(path);
                values.clear();
                values << 1.0 << 2.0 << 3.0;
                result = pub->SQLPublish(".Gain", gain, values, true, true, "line1",
                                         TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
                name = pub->getName();
                published = doubles(values);
                TarnVArray update;
                update << set;
                pub->Update(update, 0, QStringLiteral("test"));
            };
            h.registerPlugin(p, "line1", path);
            QVERIFY(!armedBare);
            QVERIFY(result);
            QCOMPARE(name, QString("line1.Gain"));
            // The second start reads what the first one set.
            QCOMPARE(published, (QList<double>{set == 40.0 ? 1.0 : 40.0, 2, 3}));
        }
    }

    // The update hooks run before a value is stored: what a hook makes of the first values, of
    // an update and of a request is what the value table keeps and what the next start reads.
    void hooksDecideWhatIsStored()
    {
        // Keeps every value within 0 to 100; notes the requests it sees.
        struct Limit : UpdateCtor {
            void preUpdate(TarnVArray& values, int, QVariant) override
            {
                for (QVariant& v : values)
                    v = qBound(0.0, v.toDouble(), 100.0);
            }
            void postUpdate(TarnVArray&, int index, QVariant) override { requests << index; }
            QList<int> requests;
        };
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        auto limit = std::make_unique<Limit>();
        auto h = std::make_unique<PlatformHarness>();
        auto* p = new RecordingPlugin;
        SQLPublication* pub = nullptr;
        QList<double> published;
        p->onLoad = [&](RecordingPlugin* self) {
            self->CreateDatabaseFile(path);
            pub = new SQLPublication(self, self);
            pub->addUpdateCtor(limit.get());
            TarnVArray values;
            values << 1.0 << 2.0 << 300.0;
            pub->SQLPublish(".Gain", UserDataProperty("gain", 3, 1, QVariant::Double), values, true, true,
                            "line1", TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            published = doubles(values);
            pub->Update(QVariant(-5.0), 0, QStringLiteral("owner"));
        };
        h->registerPlugin(p, "line1", path);
        QCOMPARE(published, (QList<double>{1, 2, 100}));
        QSignalSpy completed(pub, &Publication::RequestedUpdateCompleted);
        QVERIFY(h->requestUpdate("line1.Gain", TarnVArray{QVariant(250.0)}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
        QCOMPARE(limit->requests, QList<int>{1});
        // What was sent is what was stored.
        QCOMPARE(doubles(completed.at(0).at(0).value<TarnVArray>()), QList<double>{100});
        runIn(p, [&] {
            pub->removeUpdateCtor(limit.get());
            limit->setParent(nullptr);
            delete pub;
        });
        h.reset();
        QCOMPARE(storedAtStart(path, ".Gain"), (QList<double>{0, 100, 100}));
    }

    // A plug-in that fixes the size of its publication (a new version, or a count it reads from
    // another setting) and changes it between starts: each start publishes that size, and a
    // value set after the change is stored in the table of the new size and read at the next.
    void sizeChangedBetweenStarts_data()
    {
        QTest::addColumn<int>("propertyAction");
        QTest::newRow("size kept by the plug-in") << int(TarnQSqlDatabase::PropertyReadKeepSize);
        QTest::newRow("row written") << int(TarnQSqlDatabase::PropertyWrite);
    }
    void sizeChangedBetweenStarts()
    {
        QFETCH(int, propertyAction);
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        // The size of each start, and what it publishes; each start then sets its last value
        // to ten times its size.
        const QList<QPair<int, QList<double>>> starts{
            {3, {1, 2, 3}}, {4, {1, 2, 3, 4}}, {2, {1, 2}}, {2, {1, 20}}};
        int before = 0;
        for (const auto& start : starts) {
            const int size = start.first;
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            SQLPublication* pub = nullptr;
            QList<double> published;
            int columns = 0;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray values;
                for (int i = 0; i < size; ++i)
                    values << double(i + 1);
                pub = new SQLPublication(self, ".Gain", UserDataProperty("gain", size, 1, QVariant::Double),
                                         values, true, true, "line1",
                                         TarnQSqlDatabase::PropertyAction(propertyAction),
                                         TarnQSqlDatabase::ValueRead, self);
                published = doubles(values);
                columns = pub->getDataProperty().columns;
            };
            // The values stored for the former size are dropped, with a line.
            if (before != 0 && before != size)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drops the value table _Gain"));
            before = size;
            h.registerPlugin(p, "line1", path);
            QCOMPARE(published, start.second);
            QCOMPARE(columns, size);
            QSignalSpy completed(pub, &Publication::RequestedUpdateCompleted);
            QVERIFY(h.requestUpdate("line1.Gain", TarnVArray{QVariant(double(size * 10))}, size - 1));
            QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
        }
    }

    // The last value of a tracked publication, written in Unload or requested just before the
    // unloading, is the value the next start reads.
    void lastValueBeforeUnloadIsReadAtTheNextStart_data()
    {
        QTest::addColumn<bool>("inUnload");
        QTest::newRow("written in Unload") << true;
        QTest::newRow("requested just before unloading") << false;
    }
    void lastValueBeforeUnloadIsReadAtTheNextStart()
    {
        QFETCH(bool, inUnload);
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            SQLPublication* pub = nullptr;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray values;
                values << 1.0 << 2.0 << 3.0;
                pub = storedGain(self, values);
            };
            p->onUnload = [&](RecordingPlugin*) {
                if (inUnload) {
                    TarnVArray last;
                    last << 7.0;
                    pub->Update(last, 1, QStringLiteral("unload"));
                }
                delete pub;
                pub = nullptr;
            };
            const PLUGINID id = h.registerPlugin(p, "line1", path);
            if (!inUnload)
                QVERIFY(h.requestUpdate("line1.Gain", TarnVArray{QVariant(7.0)}, 1));
            h.unload(id);
        }
        QCOMPARE(storedAtStart(path, ".Gain"), (QList<double>{1, 7, 3}));
    }

    // One stored publication over several starts of a plug-in whose new versions retype and
    // reshape it, with a NaN, an infinity, the largest double and a text holding a NUL set in
    // between: each start publishes what the one before left, in the stored type while the size
    // holds, and from the new defaults once the size changed.
    void retypedAndReshapedOverRestarts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        struct Start {
            UserDataProperty property;
            TarnVArray defaults;
            TarnQSqlDatabase::PropertyAction propertyAction;
            TarnVArray update;
            int index;
            QVariant::Type publishedType;
            QStringList published;
        };
        const QString withNul = QString::fromLatin1("x\0y", 3);
        const QList<Start> starts{
            {UserDataProperty("g", 3, 1, QVariant::Double), TarnVArray{1.0, 2.0, 3.0},
             TarnQSqlDatabase::PropertyRead, TarnVArray{nan, inf}, 1, QVariant::Double, {"1", "2", "3"}},
            // The stored type stands for a plug-in that now gives whole numbers.
            {UserDataProperty("g", 3, 1, QVariant::Int), TarnVArray{1, 2, 3}, TarnQSqlDatabase::PropertyReadKeepSize,
             TarnVArray{std::numeric_limits<double>::max()}, 0, QVariant::Double, {"1", "nan", "inf"}},
            {UserDataProperty("g", 3, 1, QVariant::Double), TarnVArray{1.0, 2.0, 3.0},
             TarnQSqlDatabase::PropertyRead, TarnVArray{}, 0, QVariant::Double,
             {QVariant(std::numeric_limits<double>::max()).toString(), "nan", "inf"}},
            // Another size: the stored values go, the new defaults are stored.
            {UserDataProperty("g", 2, 1, QVariant::String), TarnVArray{QString("a"), QString("b")},
             TarnQSqlDatabase::PropertyReadKeepSize, TarnVArray{withNul}, 1, QVariant::String, {"a", "b"}},
            {UserDataProperty("g", 2, 1, QVariant::String), TarnVArray{QString("a"), QString("b")},
             TarnQSqlDatabase::PropertyRead, TarnVArray{}, 0, QVariant::String, {"a", withNul}},
        };
        int n = 0;
        for (const Start& s : starts) {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            QStringList published;
            QVariant::Type type = QVariant::Invalid;
            int columns = 0;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray values = s.defaults;
                SQLPublication pub(self, ".Gain", s.property, values, true, true, "line1", s.propertyAction,
                                   TarnQSqlDatabase::ValueRead);
                for (const QVariant& v : values)
                    published << v.toString();
                type = pub.getDataProperty().type;
                columns = pub.getDataProperty().columns;
                if (!s.update.isEmpty()) {
                    TarnVArray update = s.update;
                    pub.Update(update, s.index, QStringLiteral("story"));
                }
            };
            if (n++ == 3)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drops the value table _Gain"));
            h.registerPlugin(p, "line1", path);
            QCOMPARE(published, s.published);
            QCOMPARE(type, s.publishedType);
            QCOMPARE(columns, s.property.columns);
        }
    }

    // Two windows write into one stored publication at once, in every shape a client can send:
    // single values and blocks, values of other types, the extremes of a double, NaN, and
    // indices and blocks that reach past its end. What the plug-in publishes last is what its
    // next start reads, element by element.
    void twoWindowsWriteAtOnceAndTheLastValuesSurviveARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        struct Write {
            int window;
            TarnVArray values;
            int index;
        };
        const QList<Write> writes{
            {0, TarnVArray{10.5}, 0},
            {1, TarnVArray{20.0, 21.0}, 2},
            {0, TarnVArray{nan}, 1},
            {1, TarnVArray{QString("abc")}, 0},
            {0, TarnVArray{7}, 3},
            {1, TarnVArray{inf, -inf}, 1},
            {0, TarnVArray{std::numeric_limits<double>::max()}, 0},
            {1, TarnVArray{1.0, 2.0, 3.0}, 3},
            {0, TarnVArray{5.0}, 4},
            {1, TarnVArray{6.0}, -1},
            {0, TarnVArray{QVariant::fromValue(std::numeric_limits<qint64>::max())}, 2},
            {1, TarnVArray{true}, 3},
            {0, TarnVArray{QString("12.25")}, 1},
            {1, TarnVArray{-0.0, std::numeric_limits<double>::denorm_min()}, 2},
            {0, TarnVArray{1.0, 2.0, 3.0, 4.0, 5.0}, 0},
            {1, TarnVArray{QVariant()}, 1},
            {0, TarnVArray{std::numeric_limits<double>::lowest()}, 3},
            // The last write of all: its arrival marks the end of the story.
            {1, TarnVArray{QString("end")}, 0},
            {1, TarnVArray{123.0}, 0},
        };
        QList<double> last;
        QList<double> shownA, shownB;
        {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            SQLPublication* pub = nullptr;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray values{1.0, 2.0, 3.0, 4.0};
                pub = new SQLPublication(self, ".Gain", UserDataProperty("gain", 4, 1, QVariant::Double), values,
                                         true, true, "line1", TarnQSqlDatabase::PropertyRead,
                                         TarnQSqlDatabase::ValueRead);
            };
            p->onUnload = [&](RecordingPlugin*) {
                TarnVArray inForce;
                pub->Publication::RequestData(inForce, 0, 0);
                last = doubles(inForce);
                delete pub;
                pub = nullptr;
            };
            const PLUGINID id = h.registerPlugin(p, "line1", path);
            QVERIFY(h.waitForPublication("line1.Gain"));
            Subscription windowA(h.probe(), "line1.Gain", 0, 0);
            Subscription windowB(h.probe(), "line1.Gain", 0, 0);
            Subscription *windows[] = {&windowA, &windowB};
            QSignalSpy joinedA(&windowA, &SubscriberAbstract::UserAllUpdatesSignal);
            QSignalSpy joinedB(&windowB, &SubscriberAbstract::UserAllUpdatesSignal);
            windowA.Subscribe(QStringLiteral("window A"));
            windowB.Subscribe(QStringLiteral("window B"));
            QTRY_VERIFY_WITH_TIMEOUT(!joinedA.isEmpty() && !joinedB.isEmpty(), 30000);
            for (const Write& w : writes) {
                TarnVArray values = w.values;
                windows[w.window]->RequestUpdate(values, w.index);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!joinedA.isEmpty() && joinedA.last().at(1).value<TarnVArray>().value(0) ==
                                                               QVariant(123.0),
                                     30000);
            // Each window pieces the whole array together from the updates it heard.
            auto shown = [](const QSignalSpy& spy) {
                QList<double> all;
                for (const QList<QVariant>& update : spy) {
                    const QList<double> part = doubles(update.at(1).value<TarnVArray>());
                    const int index = update.at(2).toInt();
                    for (int k = 0; k < part.size(); ++k) {
                        while (all.size() <= index + k)
                            all << 0.0;
                        all[index + k] = part.at(k);
                    }
                }
                return all;
            };
            QTRY_VERIFY_WITH_TIMEOUT(!joinedB.isEmpty() && joinedB.last().at(1).value<TarnVArray>().value(0) ==
                                                               QVariant(123.0),
                                     30000);
            shownA = shown(joinedA);
            shownB = shown(joinedB);
            h.unload(id);
        }
        // A block that reaches past the end grows the live publication; what is stored, and read
        // at the next start, is the shape its row declares.
        QCOMPARE(last.size(), 6);
        QCOMPARE(last.at(0), 123.0);
        auto sameValues = [](const QList<double>& a, const QList<double>& b) {
            if (a.size() != b.size())
                return false;
            for (int k = 0; k < a.size(); ++k)
                if (!((std::isnan(a.at(k)) && std::isnan(b.at(k))) || a.at(k) == b.at(k)))
                    return false;
            return true;
        };
        QVERIFY(sameValues(shownA, last));
        QVERIFY(sameValues(shownB, last));
        // The next start publishes them, and a start after it once more.
        for (int start = 0; start < 2; ++start) {
            const QList<double> read = storedAtStart4(path);
            QCOMPARE(read.size(), 4);
            for (int k = 0; k < read.size(); ++k) {
                const bool same = (std::isnan(read.at(k)) && std::isnan(last.at(k))) || read.at(k) == last.at(k);
                QVERIFY2(same, qPrintable(QString("element %1: %2 read, %3 in force at the end")
                                              .arg(k)
                                              .arg(read.at(k))
                                              .arg(last.at(k))));
            }
        }
    }

    // Another plug-in writes a number in another form into element 1 of a stored publication of
    // three doubles, then a marker into element 2; the plug-in is unloaded and started again on
    // the same file: the next start publishes, as a double, the number that was in force.
    void outsideWriteOfAnotherFormOverARestart_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::newRow("number as text") << QVariant(QString("12.25"));
        QTest::newRow("whole number") << QVariant(7);
        QTest::newRow("lowest int") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("largest 64-bit") << QVariant::fromValue(std::numeric_limits<qint64>::max());
        QTest::newRow("null double") << QVariant(QVariant::Double);
        QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("-inf") << QVariant(-std::numeric_limits<double>::infinity());
        QTest::newRow("-0") << QVariant(-0.0);
    }
    void outsideWriteOfAnotherFormOverARestart()
    {
        QFETCH(QVariant, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        TarnVArray live;
        {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            SQLPublication* pub = nullptr;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray values{1.0, 2.0, 3.0};
                pub = storedGain(self, values);
            };
            p->onUnload = [&](RecordingPlugin*) {
                pub->Publication::RequestData(live, 0, 0);
                delete pub;
                pub = nullptr;
            };
            const PLUGINID id = h.registerPlugin(p, "line1", path);
            QVERIFY(h.requestUpdate("line1.Gain", TarnVArray{written}, 1));
            QVERIFY(h.requestUpdate("line1.Gain", TarnVArray{QVariant(9.0)}, 2));
            QVERIFY(h.waitForElement("line1.Gain", 2, QVariant(9.0)));
            h.unload(id);
        }
        TarnVArray read;
        {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray values{1.0, 2.0, 3.0};
                const std::unique_ptr<SQLPublication> pub(storedGain(self, values));
                read = values;
            };
            h.registerPlugin(p, "line1", path);
        }
        QCOMPARE(live.size(), 3);
        QCOMPARE(read.size(), 3);
        const double inForce = live.at(1).toDouble();
        QCOMPARE(read.at(1).type(), QVariant::Double);
        const double now = read.at(1).toDouble();
        QVERIFY2((std::isnan(inForce) && std::isnan(now)) || inForce == now,
                 qPrintable(QString("%1 in force, %2 read").arg(inForce).arg(now)));
        QCOMPARE(read.at(0), QVariant(1.0));
        QCOMPARE(read.at(2), QVariant(9.0));
    }

    // The plug-in makes its stored publication anew in another size while it runs (a setting that
    // gives the number of zones changed), with a window's change of the old one just stored and
    // the window still subscribed; the window then changes the new one. The window follows the
    // new shape, and the next start, in that size, reads what was in force at the end.
    void madeAnewInAnotherSizeWhileRunning_data()
    {
        QTest::addColumn<int>("newSize");
        QTest::addColumn<int>("action");
        QTest::newRow("same size, size read") << 3 << int(TarnQSqlDatabase::PropertyReadKeepSize);
        QTest::newRow("same size, row written") << 3 << int(TarnQSqlDatabase::PropertyWrite);
        QTest::newRow("larger, size read") << 5 << int(TarnQSqlDatabase::PropertyReadKeepSize);
        QTest::newRow("larger, row written") << 5 << int(TarnQSqlDatabase::PropertyWrite);
        QTest::newRow("smaller, size read") << 2 << int(TarnQSqlDatabase::PropertyReadKeepSize);
        QTest::newRow("one element, row written") << 1 << int(TarnQSqlDatabase::PropertyWrite);
    }
    void madeAnewInAnotherSizeWhileRunning()
    {
        QFETCH(int, newSize);
        QFETCH(int, action);
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        auto defaultsOf = [](int n) {
            TarnVArray values;
            for (int k = 0; k < n; ++k)
                values << double(k + 1);
            return values;
        };
        QList<double> atEnd;
        {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            SQLPublication* pub = nullptr;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray values = defaultsOf(3);
                pub = storedGain(self, values, "line1", TarnQSqlDatabase::PropertyReadKeepSize);
            };
            p->onUnload = [&](RecordingPlugin*) {
                TarnVArray inForce;
                pub->Publication::RequestData(inForce, 0, 0);
                atEnd = doubles(inForce);
                delete pub;
                pub = nullptr;
            };
            const PLUGINID id = h.registerPlugin(p, "line1", path);
            Subscription window(h.probe(), "line1.Gain", 0, 0);
            QSignalSpy heard(&window, &SubscriberAbstract::UserAllUpdatesSignal);
            window.Subscribe(QStringLiteral("window"));
            QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), 30000);
            TarnVArray change{-5.5};
            window.RequestUpdate(change, 0);
            QTRY_VERIFY_WITH_TIMEOUT(heard.last().at(1).value<TarnVArray>().value(0) == QVariant(-5.5), 30000);

            if (newSize != 3)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drops the value table _Gain of \\.Gain"));
            heard.clear();
            runIn(p, [&] {
                delete pub;
                TarnVArray values = defaultsOf(newSize);
                pub = new SQLPublication(p, ".Gain", UserDataProperty("gain", newSize, 1, QVariant::Double), values,
                                         true, true, "line1", TarnQSqlDatabase::PropertyAction(action),
                                         TarnQSqlDatabase::ValueRead);
            });
            // The window hears the old one go and joins the new one, whose first values come
            // as its initial update.
            auto initial = [&heard]() -> int {
                for (int i = 0; i < heard.count(); ++i)
                    if (heard.at(i).at(3).toString() == QLatin1String("Initial Update"))
                        return i;
                return -1;
            };
            QTRY_VERIFY_WITH_TIMEOUT(initial() >= 0, 30000);
            const TarnVArray madeWith = heard.at(initial()).at(1).value<TarnVArray>();
            TarnVArray last{42.25};
            window.RequestUpdate(last, newSize - 1);
            QTRY_VERIFY_WITH_TIMEOUT(heard.last().at(1).value<TarnVArray>().value(0) == QVariant(42.25) &&
                                         heard.last().at(2).toInt() == newSize - 1,
                                     30000);
            // In the size stored, it goes on from the window's change; in another, the values
            // stored for the old size are dropped and it starts from its defaults.
            TarnVArray expected = defaultsOf(newSize);
            if (newSize == 3)
                expected[0] = -5.5;
            QCOMPARE(doubles(madeWith), doubles(expected));
            h.unload(id);
        }
        QCOMPARE(atEnd.size(), newSize);
        QCOMPARE(atEnd.last(), 42.25);
        // The next start in the new size reads it all.
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        QList<double> read;
        p->onLoad = [&](RecordingPlugin* self) {
            self->CreateDatabaseFile(path);
            TarnVArray values = defaultsOf(newSize);
            SQLPublication pub(self, ".Gain", UserDataProperty("gain", newSize, 1, QVariant::Double), values, true,
                               true, "line1", TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueRead);
            read = doubles(values);
        };
        h.registerPlugin(p, "line1", path);
        QCOMPARE(read, atEnd);
    }

    // The plug-in's prefix setting changes while it runs: it renames its stored publication, with
    // a window's change of the old name just made and windows on both names. The window on the
    // new name joins it and changes it; the next start, under the new prefix, reads that change.
    void renamedWhileRunningKeepsStoringUnderItsRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        QString stored;
        {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            SQLPublication* pub = nullptr;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray values{1.0, 2.0, 3.0};
                pub = storedGain(self, values);
            };
            p->onUnload = [&](RecordingPlugin*) {
                delete pub;
                pub = nullptr;
            };
            const PLUGINID id = h.registerPlugin(p, "line1", path);
            Subscription oldName(h.probe(), "line1.Gain", 0, 0);
            Subscription newName(h.probe(), "line2.Gain", 0, 0);
            QSignalSpy heardOld(&oldName, &SubscriberAbstract::UserAllUpdatesSignal);
            QSignalSpy heardNew(&newName, &SubscriberAbstract::UserAllUpdatesSignal);
            oldName.Subscribe(QStringLiteral("old window"));
            newName.Subscribe(QStringLiteral("new window"));
            QTRY_VERIFY_WITH_TIMEOUT(!heardOld.isEmpty(), 30000);
            TarnVArray change{-1.5};
            oldName.RequestUpdate(change, 0);
            runIn(p, [&] { pub->Rename("line2.Gain"); });
            QTRY_VERIFY_WITH_TIMEOUT(!heardNew.isEmpty(), 30000);
            TarnVArray later{8.5};
            newName.RequestUpdate(later, 2);
            QTRY_VERIFY_WITH_TIMEOUT(heardNew.last().at(1).value<TarnVArray>().value(0) == QVariant(8.5) &&
                                         heardNew.last().at(2).toInt() == 2,
                                     30000);
            TarnVArray inForce;
            runIn(p, [&] { pub->Publication::RequestData(inForce, 0, 0); });
            QCOMPARE(doubles(inForce), (QList<double>{-1.5, 2, 8.5}));
            h.unload(id);
        }
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        QList<double> read;
        p->onLoad = [&](RecordingPlugin* self) {
            self->CreateDatabaseFile(path);
            TarnVArray values{1.0, 2.0, 3.0};
            const std::unique_ptr<SQLPublication> pub(storedGain(self, values, "line2"));
            read = doubles(values);
            stored = pub->getName();
        };
        h.registerPlugin(p, "line1", path);
        QCOMPARE(stored, QString("line2.Gain"));
        QCOMPARE(read, (QList<double>{-1.5, 2, 8.5}));
    }

    // A window of the plug-in makes a stored publication in its own thread, not the plug-in's;
    // a change requested by another window is stored, and the next start made the same way reads it.
    void madeOutsideThePluginsThreadOverRestarts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        QList<QList<double>> read;
        for (int start = 0; start < 3; ++start) {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            p->onLoad = [&](RecordingPlugin* self) { self->CreateDatabaseFile(path); };
            const PLUGINID id = h.registerPlugin(p, "line1", path);
            TarnVArray values{1.0, 2.0, 3.0};
            std::unique_ptr<SQLPublication> pub(storedGain(p, values));
            read << doubles(values);
            QCOMPARE(pub->getName(), QString("line1.Gain"));
            QVERIFY(h.requestUpdate("line1.Gain", TarnVArray{QVariant(5.0 + start)}, 1));
            QVERIFY(h.waitForElement("line1.Gain", 1, QVariant(5.0 + start)));
            pub.reset();
            h.unload(id);
        }
        QCOMPARE(read, (QList<QList<double>>{{1, 2, 3}, {1, 5, 3}, {1, 6, 3}}));
    }

    // A name that SQLite cannot make a value table for (its own "sqlite_" names, a NUL) is
    // published with the given values at every start, with a line, and nothing is stored for it;
    // the plug-in's other stored publications go on being stored and read.
    void nameWithoutAValueTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("published");
        QTest::newRow("SQLite's own table") << "sqlite_master" << "sqlite_master";
        QTest::newRow("SQLite's prefix") << "sqlite_Gain" << "sqlite_Gain";
        const QString nul = QString(".Ga") + QChar(0) + "in";
        QTest::newRow("NUL") << nul << "line1" + nul;
        const QString quoteNul = QString(".Ga\"") + QChar(0) + "in";
        QTest::newRow("quote before a NUL") << quoteNul << "line1" + quoteNul;
    }
    void nameWithoutAValueTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, published);
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        QList<QList<double>> odd;
        QList<QList<double>> gain;
        QStringList names;
        for (int round = 0; round < 2; ++round) {
            PlatformHarness h;
            auto* p = new RecordingPlugin;
            p->onLoad = [&](RecordingPlugin* self) {
                self->CreateDatabaseFile(path);
                TarnVArray gainValues{1.0, 2.0, 3.0};
                const std::unique_ptr<SQLPublication> stored(storedGain(self, gainValues));
                TarnVArray values{1.0, 2.0, 3.0};
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not create the value table of"));
                const std::unique_ptr<SQLPublication> pub(storedGain(self, values, "line1",
                                                                     TarnQSqlDatabase::PropertyRead, name));
                names << (pub->isArmed() ? pub->getName() : QString());
                odd << doubles(values);
                gain << doubles(gainValues);
                TarnVArray update{99.0};
                pub->Update(update, 0, QStringLiteral("test"));
                stored->Update(update, 1, QStringLiteral("test"));
            };
            h.registerPlugin(p, "line1", path);
        }
        QCOMPARE(names, (QStringList{published, published}));
        QCOMPARE(odd, (QList<QList<double>>{{1, 2, 3}, {1, 2, 3}}));
        QCOMPARE(gain, (QList<QList<double>>{{1, 2, 3}, {1, 99, 3}}));
    }

    void noDatabaseNoPublication()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("line1.db");
        const Made m = start(path, false, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead, false);
        QVERIFY(!m.result);
        QVERIFY(!m.armed);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestSQLPublication)
#include "tst_sqlpublication.moc"
