#include "aliasdatabase.h"
#include "pluginregistry.h"
#include "sqlpublication.h"
#include "subscription.h"
#include "tarndbthread.h"
#include "messagecapture.h"
#include "testsupport.h"
#include "pluginfixture.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <csignal>
#include <limits>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarl;
using namespace tarl::test;

namespace {
// One query on the file through a connection of its own, as an installer or a reader would.
QSqlRecord sql(const QString& path, const QString& statement)
{
    QSqlRecord result;
    const QString name = TarnGlobalSql::UniqueConnectionName("reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(statement) && q.next())
                result = q.record();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QStringList connectionsOn(const QString& path)
{
    QStringList found;
    for (const QString& name : QSqlDatabase::connectionNames())
        if (name.startsWith(path))
            found << name;
    return found;
}

TarnVArray range(int from, int count)
{
    TarnVArray v;
    for (int i = 0; i < count; ++i)
        v.append(double(from + i));
    return v;
}
// A tracked publication of `count` reals from 0 that writes its description and values; made in
// the plug-in's thread, after its database.
SQLPublication* writtenTrack(RecordingPlugin* p, const QString& name, const QString& owner, int count)
{
    TarnVArray values = range(0, count);
    return new SQLPublication(p, name, UserDataProperty("t", count, 1, QVariant::Double), values, true, true,
                              owner, TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueWrite);
}

// An installer's client holding the file's write lock (an open write transaction) until it lets
// go of it.
class InstallerLock {
public:
    explicit InstallerLock(const QString& path) : name(TarnGlobalSql::UniqueConnectionName("installer"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        held = db.open() && QSqlQuery(db).exec("BEGIN IMMEDIATE");
    }
    ~InstallerLock()
    {
        letGo();
        QSqlDatabase::removeDatabase(name);
    }
    bool isHeld() const { return held; }
    bool letGo()
    {
        if (!held)
            return false;
        held = false;
        return QSqlQuery(QSqlDatabase::database(name, false)).exec("ROLLBACK");
    }

private:
    const QString name;
    bool held = false;
};
} // namespace

class TestTarnDBThread : public QObject {
    Q_OBJECT
    QString workingFolder;

private slots:
    // A tracked publication of 10 values 0..9 receives one update; the file's last row then
    // holds exactly the updated columns, cut at the last one.
    void trackingWritesUpdatedColumns_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("3 at 2") << 2 << 3 << QList<double>{0, 1, 100, 101, 102, 5, 6, 7, 8, 9};
        QTest::newRow("5 at 8, cut") << 8 << 5 << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 100, 101};
        QTest::newRow("all") << 0 << 10 << QList<double>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
        QTest::newRow("last one") << 9 << 1 << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 100};
        QTest::newRow("beyond the end") << 10 << 2 << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("empty") << 4 << 0 << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    void trackingWritesUpdatedColumns()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QList<double>, expected);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "trk");
        const QString path = p->GetPluginDatabaseName();
        bool created = false;
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            created = p->CreateDatabaseFile(p->GetPluginDatabaseName());
            TarnVArray values = range(0, 10);
            pub = new SQLPublication(p, ".Track", UserDataProperty("t", 10, 1, QVariant::Double), values, true, true,
                                     "trk", TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueWrite);
        });
        QVERIFY(created);
        const QSqlRecord before = sql(path, "select * from _Track");
        runIn(p, [&] {
            TarnVArray update = range(100, count);
            pub->Update(update, index, QStringLiteral("test"));
        });
        const QSqlRecord after = sql(path, "select * from _Track");
        QCOMPARE(after.count(), 12);
        QCOMPARE(after.value(0), before.value(0)); // datetime kept
        QCOMPARE(after.value(1).toString(), QString("double"));
        QList<double> stored;
        for (int i = 2; i < after.count(); ++i)
            stored << after.value(i).toDouble();
        QCOMPARE(stored, expected);
        QCOMPARE(sql(path, "select count(*) from _Track").value(0).toInt(), 1);
        runIn(p, [&] { delete pub; });
    }

    // An installer's client holds the file's write lock past the busy time-out: the update made
    // meanwhile cannot be written. Once the lock is gone, the next update written carries it too,
    // or, when none comes, the unloading does: the values in force, not older ones, come back at
    // the next start.
    void updateThatCouldNotBeWrittenIsStoredLater_data()
    {
        QTest::addColumn<bool>("laterUpdate");
        QTest::newRow("with the next update") << true;
        QTest::newRow("at unload") << false;
    }
    void updateThatCouldNotBeWrittenIsStoredLater()
    {
        QFETCH(bool, laterUpdate);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "lck");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(p->GetPluginDatabaseName());
            pub = writtenTrack(p, ".Track", "lck", 4);
        });
        {
            InstallerLock installer(path);
            QVERIFY(installer.isHeld());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not store an update of _Track"));
            runIn(p, [&] {
                TarnVArray update = range(100, 1);
                pub->Update(update, 0, QStringLiteral("locked out"));
            });
            QVERIFY(installer.letGo());
        }
        if (laterUpdate) {
            runIn(p, [&] {
                TarnVArray update = range(200, 1);
                pub->Update(update, 3, QStringLiteral("after"));
            });
        }
        else {
            QCOMPARE(sql(path, "select I0 from _Track").value(0).toDouble(), 0.0);
            p->onUnload = [&](RecordingPlugin*) { delete pub; };
            h.unload(id);
        }
        const QSqlRecord row = sql(path, "select I0, I1, I2, I3 from _Track");
        QCOMPARE(row.value(0).toDouble(), 100.0);
        QCOMPARE(row.value(1).toDouble(), 1.0);
        QCOMPARE(row.value(3).toDouble(), laterUpdate ? 200.0 : 3.0);
        if (laterUpdate)
            runIn(p, [&] { delete pub; });
    }

    // A tracked publication whose last update could not be written goes, and the plug-in makes
    // it again under the same name (a shape changed, a setting made anew). The new one starts
    // from what the old one was last given, and its own updates are what the file keeps: the
    // old one's unwritten values are not put over them at unload.
    void publicationMadeAgainAfterAnUnwrittenUpdate()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "again");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(p->GetPluginDatabaseName());
            pub = writtenTrack(p, ".Track", "again", 4);
        });
        {
            InstallerLock installer(path);
            QVERIFY(installer.isHeld());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not store an update of _Track"));
            runIn(p, [&] {
                TarnVArray update = range(100, 1);
                pub->Update(update, 0, QStringLiteral("locked out"));
            });
            QVERIFY(installer.letGo());
        }
        QVariant first;
        runIn(p, [&] {
            delete pub;
            TarnVArray values = range(0, 4);
            pub = new SQLPublication(p, ".Track", UserDataProperty("t", 4, 1, QVariant::Double), values, true,
                                     true, "again", TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            pub->RequestData(first, 0);
            TarnVArray update = range(500, 1);
            pub->Update(update, 1, QStringLiteral("made again"));
        });
        QCOMPARE(first.toDouble(), 100.0);
        p->onUnload = [&](RecordingPlugin*) { delete pub; };
        h.unload(id);
        const QSqlRecord row = sql(path, "select I0, I1, I2, I3 from _Track");
        QCOMPARE(row.value(0).toDouble(), 100.0);
        QCOMPARE(row.value(1).toDouble(), 500.0);
        QCOMPARE(row.value(2).toDouble(), 2.0);
    }

    // The file is still locked when the plug-in unloads: one last try fails, and the others,
    // which would each wait out the busy time-out again, are not made.
    void stillLockedAtUnloadTriesOnce()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "lck");
        const QString path = p->GetPluginDatabaseName();
        QList<SQLPublication*> pubs;
        runIn(p, [&] {
            p->CreateDatabaseFile(p->GetPluginDatabaseName());
            for (const char* name : {".A", ".B"})
                pubs << writtenTrack(p, name, "lck", 2);
        });
        MessageCapture log("tarn.core.sql");
        {
            InstallerLock installer(path);
            QVERIFY(installer.isHeld());
            runIn(p, [&] {
                for (SQLPublication* pub : pubs) {
                    TarnVArray update = range(100, 1);
                    pub->Update(update, 0, QStringLiteral("locked out"));
                }
            });
            QCOMPARE(log.containing("could not store an update of").size(), 2);
            p->onUnload = [&](RecordingPlugin*) { qDeleteAll(pubs); };
            h.unload(id);
            QVERIFY(installer.letGo());
        }
        QCOMPARE(log.containing("before closing").size(), 1);
    }

    // An installer holds the file (an open write transaction) while a driver goes on updating a
    // tracked publication. The first update waits out the busy time-out and fails; the ones after
    // it do not wait again, or the plug-in's thread would stand still for the whole time-out at
    // each of them. Once the file is free, the next update stores the values in force.
    void heldFileHoldsUpOnlyTheFirstUpdate()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "held");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            pub = writtenTrack(p, ".Track", "held", 4);
        });
        MessageCapture log("tarn.core.sql");
        qint64 laterUpdatesMs = -1;
        {
            InstallerLock installer(path);
            QVERIFY(installer.isHeld());
            runIn(p, [&] {
                TarnVArray first = range(100, 1);
                pub->Update(first, 0, QStringLiteral("held"));
                QElapsedTimer clock;
                clock.start();
                for (int i = 1; i <= 3; ++i) {
                    TarnVArray update = range(100 + i, 1);
                    pub->Update(update, i, QStringLiteral("held"));
                }
                laterUpdatesMs = clock.elapsed();
            });
            QVERIFY(installer.letGo());
        }
        // Three updates that do not wait take a few ms; each that waits takes the 5 s time-out.
        QVERIFY2(laterUpdatesMs >= 0 && laterUpdatesMs < 4000, qPrintable(QString::number(laterUpdatesMs)));
        QCOMPARE(log.containing("could not store an update of _Track").size(), 1);
        QCOMPARE(sql(path, "select I0 from _Track").value(0).toDouble(), 0.0);
        runIn(p, [&] {
            TarnVArray update = range(200, 1);
            pub->Update(update, 0, QStringLiteral("free again"));
        });
        const QSqlRecord row = sql(path, "select I0, I1, I2, I3 from _Track");
        QCOMPARE(tarl::test::vlist(TarnVArray{row.value(0), row.value(1), row.value(2), row.value(3)}),
                 (QVariantList{200.0, 101.0, 102.0, 103.0}));
        p->onUnload = [&](RecordingPlugin*) { delete pub; };
        h.unload(id);
    }

    // The database file is removed, or another put in its place, while the plug-in runs. SQLite
    // goes on writing into the file it holds, which the next start does not find: that is said,
    // once, at the next update or at the closing, not left for the operator to find out.
    void fileRemovedWhileOpenIsSaid_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("update");
        QTest::newRow("removed, updated") << false << true;
        QTest::newRow("removed, closed") << false << false;
        QTest::newRow("replaced, updated") << true << true;
    }
    void fileRemovedWhileOpenIsSaid()
    {
        QFETCH(bool, replaced);
        QFETCH(bool, update);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "gone");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            pub = writtenTrack(p, ".Track", "gone", 2);
        });
        MessageCapture log("tarn.core.sql");
        if (replaced) {
            QVERIFY(QFile::copy(path, path + ".new"));
            QVERIFY(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0);
        }
        else {
            QVERIFY(QFile::remove(path));
        }
        if (update) {
            runIn(p, [&] {
                for (int i = 0; i < 2; ++i) {
                    TarnVArray values = range(100 + i, 1);
                    pub->Update(values, i, QStringLiteral("after"));
                }
            });
            QCOMPARE(log.containing("was removed or replaced while open").size(), 1);
        }
        p->onUnload = [&](RecordingPlugin*) { delete pub; };
        h.unload(id);
        QCOMPARE(log.containing("was removed or replaced while open").size(), 1);
    }

    // An update is locked out of the file, and the plug-in creates its database again while the
    // installer still holds the file: the closing object's last try fails too. The object that
    // takes over the tracking writes that value with its first update, or with its own closing,
    // so it is not lost at the next start.
    void unwrittenUpdateOutlivesCreatingTheDatabaseAgain_data()
    {
        QTest::addColumn<bool>("laterUpdate");
        QTest::newRow("with the next update") << true;
        QTest::newRow("at unload") << false;
    }
    void unwrittenUpdateOutlivesCreatingTheDatabaseAgain()
    {
        QFETCH(bool, laterUpdate);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "relck");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            pub = writtenTrack(p, ".Track", "relck", 4);
        });
        MessageCapture log("tarn.core.sql");
        {
            InstallerLock installer(path);
            QVERIFY(installer.isHeld());
            runIn(p, [&] {
                TarnVArray update = range(100, 1);
                pub->Update(update, 0, QStringLiteral("locked out"));
                p->CreateDatabaseFile(path);
            });
            QCOMPARE(log.containing("before closing").size(), 1);
            QVERIFY(installer.letGo());
        }
        if (laterUpdate) {
            runIn(p, [&] {
                TarnVArray update = range(200, 1);
                pub->Update(update, 3, QStringLiteral("after"));
            });
        }
        else {
            p->onUnload = [&](RecordingPlugin*) { delete pub; };
            h.unload(id);
        }
        const QSqlRecord row = sql(path, "select I0, I1, I2, I3 from _Track");
        QCOMPARE(row.value(0).toDouble(), 100.0);
        QCOMPARE(row.value(1).toDouble(), 1.0);
        QCOMPARE(row.value(3).toDouble(), laterUpdate ? 200.0 : 3.0);
        if (laterUpdate)
            runIn(p, [&] { delete pub; });
    }

    // An installer empties the value table of a tracked publication while its plug-in runs: the
    // next update makes the row again from the values in force, and they come back at the next
    // start.
    void updateAfterTheValueTableWasEmptied()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "emp");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(0, 4);
            pub = new SQLPublication(p, ".Track", UserDataProperty("t", 4, 1), values, true, true, "emp",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        });
        sql(path, "delete from _Track");
        QCOMPARE(sql(path, "select count(*) from _Track").value(0).toInt(), 0);
        auto storedRow = [&] {
            const QSqlRecord row = sql(path, "select * from _Track");
            QList<double> stored;
            for (int i = 2; i < row.count(); ++i)
                stored << row.value(i).toDouble();
            return stored;
        };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no row in the value table _Track"));
        // A whole number written into the reals does not make them whole numbers.
        runIn(p, [&] {
            TarnVArray update;
            update << QVariant(100);
            pub->Update(update, 0, QStringLiteral("test"));
        });
        QCOMPARE(sql(path, "select count(*) from _Track").value(0).toInt(), 1);
        QCOMPARE(sql(path, "select datatype from _Track").value(0).toString(), QString("double"));
        QCOMPARE(storedRow(), (QList<double>{100, 1, 2, 3}));
        runIn(p, [&] {
            TarnVArray update;
            update << 200.5;
            pub->Update(update, 2, QStringLiteral("test"));
        });
        QCOMPARE(sql(path, "select count(*) from _Track").value(0).toInt(), 1);
        QCOMPARE(storedRow(), (QList<double>{100, 1, 200.5, 3}));
        TarnVArray loaded;
        runIn(p, [&] {
            delete pub;
            QVERIFY(p->CreateDatabaseFile(path));
            TarnVArray values = range(50, 4);
            pub = new SQLPublication(p, ".Track", UserDataProperty("t", 4, 1), values, true, true, "emp",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            pub->RequestData(loaded, 0, 4);
            delete pub;
        });
        QList<double> restored;
        for (const QVariant& v : loaded) {
            QCOMPARE(v.userType(), int(QMetaType::Double));
            restored << v.toDouble();
        }
        QCOMPARE(restored, (QList<double>{100, 1, 200.5, 3}));
    }

    // A driver that clamps requests to 0..100 writes the value in force back from the slot of
    // the request's own emission. Subscribers in another thread joined before and after the
    // driver, and the stored row, must all end with the clamped values.
    void writeBackDuringEmissionEndsEverywhere()
    {
        PlatformHarness h;
        auto* drv = new RecordingPlugin;
        auto* early = new RecordingPlugin;
        auto* late = new RecordingPlugin;
        h.registerPlugin(drv, "drv");
        h.registerPlugin(early, "early");
        h.registerPlugin(late, "late");
        const QString path = drv->GetPluginDatabaseName();

        QMutex mutex;
        QMap<QString, QList<TarnVArray>> seen;
        QList<QPair<RecordingPlugin*, Subscription*>> subscriptions;
        auto subscribe = [&](RecordingPlugin* p, const QString& who) {
            runIn(p, [&, p, who] {
                auto* s = new Subscription(p, "drv.Setpoint");
                subscriptions.append({p, s});
                connect(s, &SubscriberAbstract::UserUpdateSignal, s,
                        [&, who](const TarnVArray& v, int index, const QVariant&) {
                            if (index != 0 || v.size() != 2)
                                return;
                            QMutexLocker locker(&mutex);
                            seen[who] << v;
                        });
                s->Subscribe("test");
            });
        };

        SQLPublication* pub = nullptr;
        bool created = false;
        runIn(drv, [&] {
            created = drv->CreateDatabaseFile(path);
            TarnVArray values = range(50, 2);
            pub = new SQLPublication(drv, ".Setpoint", UserDataProperty("s", 2, 1, QVariant::Double), values, true,
                                     true, "drv", TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueWrite);
        });
        QVERIFY(created);
        QVERIFY(h.waitForPublication("drv.Setpoint"));
        subscribe(early, "early");
        runIn(drv, [&] {
            connect(pub, &Publication::NotifyUpdatePluginsSignal, pub,
                    [pub](PLUGINID, TARNID, const TarnVArray& v, int index, int, const QVariant& source) {
                        if (source.toString() == "publisher")
                            return;
                        TarnVArray inForce = v;
                        bool changed = false;
                        for (QVariant& x : inForce) {
                            const double clamped = qBound(0.0, x.toDouble(), 100.0);
                            changed = changed || clamped != x.toDouble();
                            x = clamped;
                        }
                        if (changed)
                            pub->Update(inForce, index, QStringLiteral("publisher"));
                    });
        });
        subscribe(late, "late");

        const TarnVArray requested{-10.0, 120.0};
        const TarnVArray inForce{0.0, 100.0};
        QVERIFY(h.requestUpdate("drv.Setpoint", requested, 0));
        for (const QString who : {"early", "late"}) {
            // Both updates have arrived once both are seen; the last one is where it ends.
            QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                         QMutexLocker locker(&mutex);
                                         return seen[who].contains(requested) && seen[who].contains(inForce);
                                     }()),
                                     30000);
            QMutexLocker locker(&mutex);
            QCOMPARE(seen[who].last(), inForce);
        }
        TarnVArray held;
        runIn(drv, [&] { pub->RequestData(held, 0, 2); }); // also waits out the request's slot
        QCOMPARE(held, inForce);
        const QSqlRecord row = sql(path, "select * from _Setpoint");
        QCOMPARE(row.value(2).toDouble(), 0.0);
        QCOMPARE(row.value(3).toDouble(), 100.0);
        for (const auto& [p, s] : subscriptions)
            runIn(p, [s = s] { delete s; });
        runIn(drv, [&] { delete pub; });
    }

    void untrackableWithoutValueTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("valueAction");
        QTest::newRow("value drop") << ".U" << 3 << int(TarnQSqlDatabase::ValueDrop);
        QTest::newRow("size 0") << ".U" << 0 << int(TarnQSqlDatabase::ValueRead);
        // Its updates would be written over the last row of publication rows.
        QTest::newRow("table of rows") << "TarnPublications" << 3 << int(TarnQSqlDatabase::ValueRead);
    }
    void untrackableWithoutValueTable()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, valueAction);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "untracked");
        bool tracked = true;
        runIn(p, [&] {
            p->CreateDatabaseFile(p->GetPluginDatabaseName());
            TarnVArray values = range(0, size);
            SQLPublication pub(p);
            int track = 1;
            UserDataProperty d("u", size, 1);
            QString link;
            int si = 0, sc = 0;
            p->getSetupData()->DefaultDatabaseRecord(name, track, d, values, link, si, sc,
                                                     TarnQSqlDatabase::PropertyWrite,
                                                     TarnQSqlDatabase::ValueAction(valueAction));
            tracked = p->getSetupData()->AutoTrackPublication(&pub, name);
        });
        QVERIFY(!tracked);
    }

    void secondInstanceWithTheSameDatabaseGetsNone()
    {
        PlatformHarness h;
        const QString path = h.tempPath() + "/shared.db";
        auto* first = new RecordingPlugin;
        auto* second = new RecordingPlugin;
        auto* other = new RecordingPlugin;
        h.registerPlugin(first, "one", path);
        h.registerPlugin(second, "two", path);
        h.registerPlugin(other, "three");
        bool firstOk = false, secondOk = true, otherOk = false, secondActive = true, published = true;
        runIn(first, [&] { firstOk = first->CreateDatabaseFile(path); });
        runIn(second, [&] {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("two gets no database"));
            secondOk = second->CreateDatabaseFile(path);
            secondActive = second->IsDatabaseFileActive();
            TarnVArray values = range(1, 1);
            SQLPublication pub(second);
            published = pub.SQLPublish(".Gain", UserDataProperty("g", 1, 1), values, true, false, "two",
                                       TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        });
        runIn(other, [&] { otherOk = other->CreateDatabaseFile(other->GetPluginDatabaseName()); });
        QVERIFY(firstOk);
        QVERIFY(!secondOk);
        QVERIFY(!secondActive);
        QVERIFY(!published);
        QVERIFY(otherOk);
        QCOMPARE(second->NbrPublications(), 0);
    }

    void createTwiceKeepsOneConnection()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "twice");
        const QString path = p->GetPluginDatabaseName();
        bool a = false, b = false;
        runIn(p, [&] {
            a = p->CreateDatabaseFile(path);
            b = p->CreateDatabaseFile(path);
        });
        QVERIFY(a && b);
        QCOMPARE(connectionsOn(path).size(), 1);
        h.unload(id);
        QVERIFY(!p->IsDatabaseFileActive());
        QCOMPARE(connectionsOn(path).size(), 0); // closed and removed by unloading
        // Opened in WAL mode.
        QCOMPARE(sql(path, "PRAGMA journal_mode").value(0).toString(), QString("wal"));
    }

    // A plug-in that creates its database again (the same file, or one of another name that
    // holds the same publication) keeps storing the tracked publications made before: the
    // new database object takes over their tracking from the one it replaces.
    void trackingGoesOnAfterCreatingTheDatabaseAgain_data()
    {
        QTest::addColumn<bool>("otherFile");
        QTest::addColumn<bool>("heldThere");
        QTest::newRow("same file") << false << true;
        QTest::newRow("another file with the publication") << true << true;
        QTest::newRow("another file without it") << true << false;
    }
    void trackingGoesOnAfterCreatingTheDatabaseAgain()
    {
        QFETCH(bool, otherFile);
        QFETCH(bool, heldThere);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "again");
        const QString path = p->GetPluginDatabaseName();
        const QString second = otherFile ? h.tempPath() + "/again-other.db" : path;
        if (otherFile && heldThere) {
            // The other file already holds the publication's row and value table.
            auto* q = new RecordingPlugin;
            const PLUGINID prep = h.registerPlugin(q, "prep", second);
            runIn(q, [&] {
                q->CreateDatabaseFile(second);
                TarnVArray values = range(1, 3);
                SQLPublication pub(q, ".Set", UserDataProperty("s", 3, 1), values, true, true, "prep",
                                   TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            });
            h.unload(prep);
        }
        SQLPublication* pub = nullptr;
        bool again = false;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(1, 3);
            pub = new SQLPublication(p, ".Set", UserDataProperty("s", 3, 1), values, true, true, "again",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            if (!heldThere)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no value table _Set .*again.Set"));
            again = p->CreateDatabaseFile(second);
            TarnVArray update = range(70, 2);
            pub->Update(update, 1, QStringLiteral("test"));
        });
        QVERIFY(again);
        if (!heldThere) {
            // Said once, and nothing written into a table the new file lacks.
            QVERIFY(sql(second, "select * from _Set").isEmpty());
            runIn(p, [&] { delete pub; });
            return;
        }
        const QSqlRecord stored = sql(second, "select I0, I1, I2 from _Set");
        QCOMPARE(stored.value(0).toDouble(), 1.0);
        QCOMPARE(stored.value(1).toDouble(), 70.0);
        QCOMPARE(stored.value(2).toDouble(), 71.0);
        runIn(p, [&] { delete pub; });
        h.unload(id);
    }

    // Without slot_end the plug-in object itself must close what it owns.
    // The plug-in creates its database on a file that does not open (a mistyped name, a file
    // held elsewhere), then on its own file again: the publications tracked before are stored
    // again from then on, not left untracked for the rest of the run.
    void trackingComesBackAfterAFileThatDidNotOpen()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "back");
        const QString path = p->GetPluginDatabaseName();
        const QString unopenable = h.tempPath() + "/no such folder/back.db";
        MessageCapture log("tarn.core.sql");
        SQLPublication* pub = nullptr;
        bool failed = true, back = false;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(1, 3);
            pub = new SQLPublication(p, ".Set", UserDataProperty("s", 3, 1, QVariant::Double), values, true, true,
                                     "back", TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueWrite);
            failed = p->CreateDatabaseFile(unopenable);
            TarnVArray meanwhile = range(40, 1);
            pub->Update(meanwhile, 0, QStringLiteral("nowhere to store"));
            back = p->CreateDatabaseFile(path);
            TarnVArray update = range(70, 1);
            pub->Update(update, 2, QStringLiteral("stored again"));
        });
        QVERIFY(!failed);
        QVERIFY(back);
        QVERIFY(!log.containing("failed to open").isEmpty());
        const QSqlRecord stored = sql(path, "select I0, I1, I2 from _Set");
        QCOMPARE(stored.value(0).toDouble(), 40.0);
        QCOMPARE(stored.value(1).toDouble(), 2.0);
        QCOMPARE(stored.value(2).toDouble(), 70.0);
        p->onUnload = [&](RecordingPlugin*) { delete pub; };
        h.unload(id);
    }

    void destroyedWithoutUnloadingClosesItsDatabases()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        p->SetLocalPluginFileName(h.tempPath() + "/tarnrude.so");
        RegisterPlugin(p, "rude", h.tempPath() + "/rude.db");
        QTRY_VERIFY_WITH_TIMEOUT(p->hasLoaded(), 30000);
        const QString path = p->GetPluginDatabaseName();
        const QString aliasPath = p->GetPluginAliasDatabaseName();
        bool created = false, aliased = false;
        runIn(p, [&] {
            created = p->CreateDatabaseFile(path);
            aliased = p->CreateAliasTable("t", aliasPath);
        });
        QVERIFY(created && aliased);
        QCOMPARE(connectionsOn(path).size(), 1);
        QVERIFY(QFile::exists(path + "-wal"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("destroyed while registered"));
        delete p;
        QCOMPARE(connectionsOn(path).size(), 0);
        QCOMPARE(connectionsOn(aliasPath).size(), 0);
        // SQLite removes the write-ahead log when the last connection to the file closes.
        QVERIFY(!QFile::exists(path + "-wal"));
    }

    void fileThatCannotOpen()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "nofile");
        const QString path = h.tempPath() + "/missing/dir/x.db";
        bool ok = true, active = false, published = false;
        QVariant value;
        runIn(p, [&] {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("TarnDBThread failed to open " + QRegularExpression::escape(path)));
            ok = p->CreateDatabaseFile(path);
            active = p->IsDatabaseFileActive();
            TarnVArray values = range(7, 1);
            auto* pub = new SQLPublication(p, ".Gain", UserDataProperty("g", 1, 1), values, true, true, "nofile",
                                           TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            published = pub->isArmed();
            pub->RequestData(value, 0);
            delete pub;
        });
        QVERIFY(!ok);
        QVERIFY(active);
        QVERIFY(published); // published with the given values, storing nothing
        QCOMPARE(value.toDouble(), 7.0);
        QVERIFY(!QFile::exists(path));
    }

    void acceptedRequestIsInTheFileAtOnce()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "req");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(1, 3);
            pub = new SQLPublication(p, ".Set", UserDataProperty("s", 3, 1), values, true, true, "req",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        });
        QSignalSpy completed(pub, &Publication::RequestedUpdateCompleted);
        QVERIFY(h.requestUpdate("req.Set", range(42, 1), 1));
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 30000);
        // Committed before the request was reported complete.
        QCOMPARE(sql(path, "select I1 from _Set").value(0).toDouble(), 42.0);
        runIn(p, [&] { delete pub; });
    }

    // A tracked value comes back at the next load as it was given: a value that is no number (a
    // gauge's missing reading) is no 0 that would pass for a reading, and a whole number keeps
    // every bit of its type.
    void trackedValuesComeBackAsGiven_data()
    {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        // The datatype an installer writes into the value table before the plug-in's next start.
        QTest::addColumn<QString>("datatype");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << QVariant(1.0) << QVariant(nan) << QVariant(nan) << QString();
        QTest::newRow("-inf") << QVariant(1.0) << QVariant(-inf) << QVariant(-inf) << QString();
        QTest::newRow("largest unsigned")
            << QVariant(quint64(1)) << QVariant(std::numeric_limits<quint64>::max() - 4)
            << QVariant(std::numeric_limits<quint64>::max() - 4) << QString();
        // No number is no switch's "on".
        QTest::newRow("NaN into a switch") << QVariant(true) << QVariant(nan) << QVariant(false) << QString();
        // An installer named the type in words Qt does not know: the values are still reals.
        QTest::newRow("NaN, datatype real")
            << QVariant(1.0) << QVariant(nan) << QVariant(nan) << QString("real");
        // A character is stored as its text, a one-byte integer as the number it is.
        QTest::newRow("character")
            << QVariant(QChar('a')) << QVariant(QChar(0x20AC)) << QVariant(QChar(0x20AC)) << QString();
        QTest::newRow("unsigned char") << QVariant::fromValue<uchar>(1) << QVariant::fromValue<uchar>(200)
                                       << QVariant::fromValue<uchar>(200) << QString();
        QTest::newRow("unsigned char of the code of a digit")
            << QVariant::fromValue<uchar>(1) << QVariant::fromValue<uchar>('5') << QVariant::fromValue<uchar>('5')
            << QString();
        // A value no integer can hold, handed to an integer setting, is no stored setting: the next
        // start keeps the plug-in's given value, a NaN as an infinity (a NaN stored as the NULL that
        // reads as 0 would come back as a setting of 0).
        QTest::newRow("NaN into an integer") << QVariant(1) << QVariant(nan) << QVariant(1) << QString();
        QTest::newRow("infinity into an integer") << QVariant(1) << QVariant(inf) << QVariant(1) << QString();
        QTest::newRow("fraction into an integer") << QVariant(1) << QVariant(2.7) << QVariant(1) << QString();
        QTest::newRow("beyond int into an integer")
            << QVariant(1) << QVariant(qint64(1) << 40) << QVariant(1) << QString();
        QTest::newRow("text into reals") << QVariant(1.0) << QVariant("abc") << QVariant(1.0) << QString();
        QTest::newRow("NaN of a float") << QVariant(1.0f) << QVariant(std::numeric_limits<float>::quiet_NaN())
                                        << QVariant(std::numeric_limits<float>::quiet_NaN()) << QString();
        QTest::newRow("smallest int") << QVariant(1) << QVariant(std::numeric_limits<int>::min())
                                      << QVariant(std::numeric_limits<int>::min()) << QString();
        QTest::newRow("smallest 64-bit integer")
            << QVariant(qint64(1)) << QVariant(std::numeric_limits<qint64>::min())
            << QVariant(std::numeric_limits<qint64>::min()) << QString();
        QTest::newRow("empty text") << QVariant(QString("a")) << QVariant(QString()) << QVariant(QString(""))
                                    << QString();
        QTest::newRow("signed char") << QVariant::fromValue<signed char>(1)
                                     << QVariant::fromValue<signed char>(-100)
                                     << QVariant::fromValue<signed char>(-100) << QString();
    }
    void trackedValuesComeBackAsGiven()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        QFETCH(QString, datatype);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "nf");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        if (!datatype.isEmpty()) {
            runIn(p, [&] {
                p->CreateDatabaseFile(path);
                TarnVArray values;
                values << first << first << first;
                delete new SQLPublication(p, ".Reading", UserDataProperty("r", 3, 1), values, true, true,
                                          "nf", TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            });
            sql(path, "update _Reading set datatype = '" + datatype + "'");
            for (int start = 0; start < 2; ++start)
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("values of \\.Reading as double.*names no type"));
        }
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values;
            values << first << first << first;
            pub = new SQLPublication(p, ".Reading", UserDataProperty("r", 3, 1), values, true, true, "nf",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            TarnVArray update;
            update.append(value);
            pub->Update(update, 1, QStringLiteral("test"));
            delete pub;
        });
        TarnVArray loaded;
        runIn(p, [&] {
            QVERIFY(p->CreateDatabaseFile(path));
            TarnVArray values;
            values << first << first << first;
            pub = new SQLPublication(p, ".Reading", UserDataProperty("r", 3, 1), values, true, true, "nf",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            pub->RequestData(loaded, 0, 3);
            delete pub;
        });
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded.at(0), first);
        QCOMPARE(loaded.at(1).userType(), expected.userType());
        if (std::isnan(expected.toDouble()))
            QVERIFY(std::isnan(loaded.at(1).toDouble()));
        else
            QCOMPARE(loaded.at(1), expected);
        QCOMPARE(loaded.at(2), first);
    }

    // A publication announced again under its own name (as a bridge does when its source brings
    // more values than it described) gets a new entry id; it is the same stored publication, and
    // what it is given afterwards is stored as before.
    void trackingGoesOnAfterAnnouncingAgain()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "again");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        TARNID before = 0, after = 0;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(1, 3);
            pub = new SQLPublication(p, ".Grow", UserDataProperty("g", 3, 1), values, true, true, "again",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            before = pub->getTARNID();
            pub->Rename(pub->getName());
            after = pub->getTARNID();
            TarnVArray update = range(50, 2);
            pub->Update(update, 1, QStringLiteral("test"));
        });
        QVERIFY(after != before);
        const QSqlRecord stored = sql(path, "select I0, I1, I2 from _Grow");
        QCOMPARE(stored.value(0).toDouble(), 1.0);
        QCOMPARE(stored.value(1).toDouble(), 50.0);
        QCOMPARE(stored.value(2).toDouble(), 51.0);
        runIn(p, [&] { delete pub; });
    }

    // A driver thread that the plug-in stops in Unload hands over its last values on the way out:
    // they reach the database object queued into the plug-in's thread, after Unload began, and
    // are in the file once the plug-in is unloaded.
    void lastValuesOfADriverThreadAtUnloadAreStored()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "drv");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(1, 2);
            pub = new SQLPublication(p, ".Out", UserDataProperty("o", 2, 1), values, true, true, "drv",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        });
        p->onUnload = [&](RecordingPlugin*) {
            std::thread driver([&] {
                TarnVArray last = range(77, 2);
                pub->Update(last, 0, QStringLiteral("driver"));
            });
            driver.join();
            delete pub;
        };
        h.unload(id);
        const QSqlRecord stored = sql(path, "select I0, I1 from _Out");
        QCOMPARE(stored.value(0).toDouble(), 77.0);
        QCOMPARE(stored.value(1).toDouble(), 78.0);
    }

    // A driver thread sets a tracked value, and the plug-in makes the publication again (a
    // setting of its own changed) before the write of that value has run in its thread: the
    // publication made again starts from the driver's value, which the file keeps.
    void madeAgainWhileADriversWriteWaits()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "remade");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        auto make = [&] {
            TarnVArray values = range(1, 2);
            pub = new SQLPublication(p, ".Out", UserDataProperty("o", 2, 1), values, true, true, "remade",
                                     TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueRead);
        };
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            make();
        });
        TarnVArray started;
        runIn(p, [&] {
            std::thread driver([&] {
                TarnVArray last = range(77, 1);
                pub->Update(last, 1, QStringLiteral("driver"));
            });
            driver.join();
            delete pub;
            make();
            pub->RequestData(started, 0, 0);
        });
        QCOMPARE(started.size(), 2);
        QCOMPARE(started.at(1).toDouble(), 77.0);
        p->onUnload = [&](RecordingPlugin*) { delete pub; };
        h.unload(id);
        const QSqlRecord stored = sql(path, "select I0, I1 from _Out");
        QCOMPARE(stored.value(0).toDouble(), 1.0);
        QCOMPARE(stored.value(1).toDouble(), 77.0);
    }

    // A driver thread keeps setting a tracked publication while the plug-in opens its database
    // again (a setting of its own changed), round after round: after each, the file holds the
    // values in force, also those set while the database object was being replaced.
    void driverWritesWhileTheDatabaseIsOpenedAgain()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "swap");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(0, 4);
            pub = new SQLPublication(p, ".Drive", UserDataProperty("d", 4, 1), values, true, true, "swap",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        });
        // The driver sets values only while the plug-in opens its database, at the pace of a
        // device (one value each 50 us), not as a flood its thread could never work off.
        std::atomic<bool> running{false}, quit{false}, idle{true};
        std::atomic<int> written{0};
        std::thread driver([&] {
            int i = 4;
            QElapsedTimer pace;
            pace.start();
            while (!quit) {
                if (!running) {
                    idle = true;
                    std::this_thread::yield();
                    continue;
                }
                idle = false;
                if (pace.nsecsElapsed() < 50000)
                    continue;
                pace.restart();
                TarnVArray one;
                one.append(double(i));
                pub->Update(one, i % 4, QStringLiteral("driver"));
                written = ++i;
            }
        });
        // A failed comparison returns from here: the driver is stopped first.
        struct Stop {
            std::atomic<bool>& quit;
            std::thread& driver;
            ~Stop()
            {
                quit = true;
                driver.join();
            }
        } stopDriver{quit, driver};
        for (int round = 0; round < 20; ++round) {
            idle = false;
            running = true;
            runIn(p, [&] { QVERIFY(p->CreateDatabaseFile(path)); });
            running = false;
            QTRY_VERIFY_WITH_TIMEOUT(idle.load(), 10000);
            // Every write the driver's updates queued has run.
            runIn(p, [] {});
            TarnVArray inForce;
            QCOMPARE(pub->RequestData(inForce, 0, 4), 4);
            const QSqlRecord stored = sql(path, "select I0, I1, I2, I3 from _Drive");
            for (int k = 0; k < 4; ++k)
                QCOMPARE(stored.value(k).toDouble(), inForce.at(k).toDouble());
        }
        QVERIFY(written > 4);
        p->onUnload = [&](RecordingPlugin*) { delete pub; };
        h.unload(id);
    }

    // A driver thread sets a tracked value while the plug-in's thread is busy, and the plug-in's
    // thread then sets it again: the file holds the value in force (the later one), not the one
    // whose write waited in the plug-in's queue.
    void updateOfAnotherThreadDoesNotOverwriteALaterOne()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "order");
        const QString path = p->GetPluginDatabaseName();
        SQLPublication* pub = nullptr;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(1, 3);
            pub = new SQLPublication(p, ".Set", UserDataProperty("s", 3, 1), values, true, true, "order",
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        });
        runIn(p, [&] {
            std::thread driver([&] {
                TarnVArray early = range(5, 2);
                pub->Update(early, 0, QStringLiteral("driver"));
            });
            driver.join();
            TarnVArray later = range(60, 1);
            pub->Update(later, 1, QStringLiteral("plug-in"));
        });
        // The driver's write has run once the plug-in's queue has been worked off.
        runIn(p, [] {});
        TarnVArray inForce;
        QCOMPARE(pub->RequestData(inForce, 0, 3), 3);
        QCOMPARE(inForce.at(0).toDouble(), 5.0);
        QCOMPARE(inForce.at(1).toDouble(), 60.0);
        const QSqlRecord stored = sql(path, "select I0, I1, I2 from _Set");
        QCOMPARE(stored.value(0).toDouble(), 5.0);
        QCOMPARE(stored.value(1).toDouble(), 60.0);
        QCOMPARE(stored.value(2).toDouble(), 3.0);
        runIn(p, [&] { delete pub; });
    }

    // A process killed (SIGKILL) right after a requested update of a tracked setting was
    // accepted: the next start of the plug-in publishes the requested value.
    void acceptedRequestSurvivesKill()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("killed.db");
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--kill-after-request", path});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(child.readAllStandardOutput().contains("accepted 42"), "the child did not get its request accepted");

        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "line1", path);
        QVariant value;
        runIn(p, [&] {
            p->CreateDatabaseFile(path);
            TarnVArray values = range(1, 1);
            SQLPublication pub(p, ".Setting", UserDataProperty("s", 1, 1), values, true, true, "line1",
                               TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            pub.RequestData(value, 0);
        });
        QCOMPARE(value.toDouble(), 42.0);
    }

    // A file of other bytes is no database to run on: refused at open with the path and
    // SQLite's reason, and nothing is written to it.
    void fileThatIsNoDatabaseIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray random(4096, 0);
        quint32 x = 2463534242u;
        for (char& c : random) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        QTest::newRow("random bytes") << random;
        QTest::newRow("text") << QByteArray("[General]\nkey=value\n").repeated(200);
        QByteArray header("SQLite format 3");
        header.append('\0');
        QTest::newRow("damaged database") << header + random;
    }
    void fileThatIsNoDatabaseIsRefused()
    {
        QFETCH(QByteArray, bytes);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "junk");
        const QString path = p->GetPluginDatabaseName();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        bool ok = true;
        runIn(p, [&] {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^TarnDBThread failed to open " +
                                                    QRegularExpression::escape(QFileInfo(path).absoluteFilePath()) +
                                                    " : it is (not a readable|a damaged) SQLite database"));
            ok = p->CreateDatabaseFile(path);
            TarnVArray values = range(7, 1);
            SQLPublication pub(p, ".Gain", UserDataProperty("g", 1, 1), values, true, true, "junk",
                               TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        });
        QVERIFY(!ok);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QVERIFY(!QFile::exists(path + ".lock"));
        QVERIFY(!QFile::exists(path + "-wal"));
    }

    // The spellings under which one file may be named; "%1" is the folder, the file is "one.db"
    // and the folder holds a link "link.db" to it, a folder "sub" and a link "jump" to
    // "deep/inner" (so that "jump/../.." is the folder, where a lexical clean-up finds its parent).
    static void spellings()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("same name") << "%1/one.db";
        QTest::newRow("dots") << "%1/./sub/../one.db";
        QTest::newRow("symbolic link") << "%1/link.db";
        QTest::newRow("link to a folder, then ..") << "%1/jump/../../one.db";
        QTest::newRow("file: name") << "file:%1/one.db";
        QTest::newRow("file: name with host and options") << "file://localhost%1/%6Fne.db?cache=private#x";
        QTest::newRow("file: name of the link") << "file:%1/link.db";
        // Names without a folder are taken in the working folder, which the test makes the
        // temporary one.
        QTest::newRow("relative") << "one.db";
        QTest::newRow("relative with dot") << "./one.db";
        QTest::newRow("relative link") << "link.db";
        QTest::newRow("non-ASCII folder") << QString::fromUtf8("%1/M\xc3\xbchle\xe6\xb8\xa9/one.db");
    }
    static QString spelled(const QString& spelling, const QString& folder)
    {
        QDir(folder).mkdir("sub");
        QFile::link(folder + "/one.db", folder + "/link.db");
        QDir(folder).mkpath("deep/inner");
        QFile::link(folder + "/deep/inner", folder + "/jump");
        QDir(folder).mkdir(QString::fromUtf8("M\xc3\xbchle\xe6\xb8\xa9"));
        QFile::link(folder + "/one.db", folder + QString::fromUtf8("/M\xc3\xbchle\xe6\xb8\xa9/one.db"));
        if (!spelling.contains("%1")) {
            QDir::setCurrent(folder);
            return spelling;
        }
        return spelling.arg(folder);
    }
    // Rows that name the file relative to the working folder change it.
    void init() { workingFolder = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(workingFolder); }

    // Two processes on one file: the second is refused and told who holds it, whatever
    // spelling of the file it was given; once the holder is gone (even killed), the file can
    // be had again.
    void fileHeldByAnotherProcessIsRefused_data() { spellings(); }
    void fileHeldByAnotherProcessIsRefused()
    {
        QFETCH(QString, spelling);
        QTemporaryDir dir;
        const QString path = dir.filePath("one.db");
        const QString name = spelled(spelling, dir.path());
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-database", path});
        QVERIFY(holder.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return holder.readAllStandardOutput().contains("holding") ||
                                             holder.state() != QProcess::Running; }, 30000));
        QCOMPARE(holder.state(), QProcess::Running);
        QVERIFY(QFile::exists(path + ".lock"));

        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "second", name);
        bool ok = true, active = false;
        runIn(p, [&] {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
                "^TarnDBThread failed to open " + QRegularExpression::escape(path) +
                " : it is in use by process " + QString::number(holder.processId()) + " .*lock file " +
                QRegularExpression::escape(path + ".lock")));
            ok = p->CreateDatabaseFile(name);
            active = p->IsDatabaseFileActive();
        });
        QVERIFY(!ok);
        QVERIFY(active); // as a file that cannot be opened: published values, nothing stored

        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        runIn(p, [&] { ok = p->CreateDatabaseFile(name); });
        QVERIFY(ok);
    }

    // A process killed while it held the file leaves its lock file behind. A later process that
    // is given the same process id (a container started again, where the daemon is always the
    // same id) finds a live process of its own name there: itself. It holds no lock it did not
    // take, so the file is had and stored as before.
    void lockLeftUnderThisProcessIdIsStale()
    {
        PlatformHarness h;
        const QString path = h.tempPath() + "/again.db";
        QByteArray leftBehind;
        {
            QLockFile earlier(path + ".lock");
            QVERIFY(earlier.tryLock(0));
            QFile f(path + ".lock");
            QVERIFY(f.open(QIODevice::ReadOnly));
            leftBehind = f.readAll();
        }
        {
            QFile f(path + ".lock");
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(leftBehind), qint64(leftBehind.size()));
        }
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "again", path);
        bool ok = false;
        QVariant value;
        runIn(p, [&] {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left by an earlier process"));
            ok = p->CreateDatabaseFile(path);
            TarnVArray values = range(5, 1);
            SQLPublication pub(p, ".Kept", UserDataProperty("k", 1, 1), values, true, true, "again",
                               TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueWrite);
            pub.RequestData(value, 0);
        });
        QVERIFY(ok);
        QCOMPARE(value.toDouble(), 5.0);
        QCOMPARE(sql(path, "select I0 from _Kept").value(0).toDouble(), 5.0);
        QVERIFY(QFile::exists(path + ".lock")); // held by this process now
    }

    // Within one process the plug-in database is one plug-in's, also under another spelling.
    void fileOpenInThisProcessUnderAnotherNameIsRefused_data() { spellings(); }
    void fileOpenInThisProcessUnderAnotherNameIsRefused()
    {
        QFETCH(QString, spelling);
        PlatformHarness h;
        const QString path = h.tempPath() + "/one.db";
        const QString name = spelled(spelling, h.tempPath());
        auto* first = new RecordingPlugin;
        auto* second = new RecordingPlugin;
        h.registerPlugin(first, "first", path);
        h.registerPlugin(second, "second", name);
        bool a = false, b = true;
        runIn(first, [&] { a = first->CreateDatabaseFile(path); });
        runIn(second, [&] {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already open in this process|"
                                                                  "second gets no database"));
            b = second->CreateDatabaseFile(name);
        });
        QVERIFY(a);
        QVERIFY(!b);
    }

    // The lock file beside a database is only ever a regular file made by a holder. Something
    // else under its name (a pipe, a link to one, a folder) is refused with a line, and the
    // plug-in's Load goes on: reading a pipe to learn its holder would wait for a writer for good.
    void lockFileThatIsNoRegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to a pipe") << "link";
        QTest::newRow("folder") << "folder";
    }
    void lockFileThatIsNoRegularFileIsRefused()
    {
        QFETCH(QString, kind);
        PlatformHarness h;
        const QString path = h.tempPath() + "/odd.db";
        const QString lockName = path + ".lock";
        const QString pipe = kind == "link" ? h.tempPath() + "/pipe" : lockName;
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(lockName));
        }
        else {
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            if (kind == "link")
                QVERIFY(QFile::link(pipe, lockName));
        }
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "odd", path);
        std::atomic<bool> done{false};
        bool ok = true, active = false;
        QMetaObject::invokeMethod(
            p,
            [&] {
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("^TarnDBThread failed to open " +
                                                        QRegularExpression::escape(path) + " : its lock file " +
                                                        QRegularExpression::escape(lockName) +
                                                        " is not a regular file"));
                ok = p->CreateDatabaseFile(path);
                active = p->IsDatabaseFileActive();
                done = true;
            },
            Qt::QueuedConnection);
        // Should the open wait on the pipe after all, writers that come and go end each wait, so
        // that the plug-in can be unloaded.
        const auto release = qScopeGuard([&] {
            if (done || kind == "folder")
                return;
            const auto writeOnce = [&] {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                return done.load();
            };
            QTRY_VERIFY_WITH_TIMEOUT(writeOnce(), 30000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QVERIFY(!ok);
        QVERIFY(active); // as a file that cannot be opened: published values, nothing stored
        QVERIFY(!QFile::exists(path));
    }

    // A name that opens no file (SQLite's private temporary database, a device) is refused:
    // what the plug-in stores would be gone with the connection. The plug-in runs as without
    // a database: its publications carry the values it gives and nothing is stored.
    void nameOfNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "" << "the database name is empty";
        QTest::newRow("file: without a path") << "file:?cache=private" << "\"file:\" name without a file";
        QTest::newRow("file: of another host") << "file://elsewhere/x.db" << "host other than localhost";
        QTest::newRow("a device") << "/dev/null" << "it is not a regular file";
        QTest::newRow("a device through file:") << "file:/dev/null" << "it is not a regular file";
    }
    void nameOfNoFileIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        h.registerPlugin(p, "nofile", name);
        bool ok = true, active = false, published = false;
        QVariant value;
        runIn(p, [&] {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^TarnDBThread failed to open .* : .*" +
                                                                  QRegularExpression::escape(reason)));
            ok = p->CreateDatabaseFile(name);
            active = p->IsDatabaseFileActive();
            TarnVArray values = range(7, 1);
            SQLPublication pub(p, ".Gain", UserDataProperty("g", 1, 1), values, true, true, "nofile",
                               TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
            published = pub.isArmed();
            TarnVArray stored = range(42, 1);
            pub.Update(stored, 0, QVariant());
            pub.RequestData(value, 0);
        });
        QVERIFY(!ok);
        QVERIFY(active);
        QVERIFY(published);
        QCOMPARE(value.toDouble(), 42.0);
        QVERIFY(!p->getSetupData()->isDatabaseOpen());
    }

    void aliasDatabaseOfThePlugin()
    {
        PlatformHarness h;
        auto* p = new RecordingPlugin;
        const PLUGINID id = h.registerPlugin(p, "alias");
        const QString path = h.tempPath() + "/tarntest.subcription.alias.db";
        bool created = false, enabled = true;
        QString alias = "A1", kind = "publish", text = "", untouched = "keep";
        int number = 3;
        runIn(p, [&] {
            // Before the alias database exists the arguments stay as they are.
            bool e = false;
            int n = 0;
            p->DefaultAlias("t", "x", e, untouched, kind, text, n);
            created = p->CreateAliasTable("t", path);
            p->DefaultAlias("t", "Reel.Speed", enabled, alias, kind, text, number);
        });
        QVERIFY(created);
        QVERIFY(p->GetAliasDatabase());
        QCOMPARE(untouched, QString("keep"));
        QCOMPARE(alias, QString("A1"));
        QCOMPARE(sql(path, "select alias from t where real_name = 'Reel.Speed'").value(0).toString(), QString("A1"));
        h.unload(id);
        QVERIFY(!p->GetAliasDatabase());
        QCOMPARE(connectionsOn(path).size(), 0);
    }
};

// The child of acceptedRequestSurvivesKill: a plug-in with a tracked setting takes a
// requested update and the process is killed the moment the request is accepted.
static int killAfterRequest(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    PlatformHarness h;
    auto* p = new RecordingPlugin;
    h.registerPlugin(p, "line1", path);
    SQLPublication* pub = nullptr;
    runIn(p, [&] {
        p->CreateDatabaseFile(path);
        TarnVArray values = range(1, 1);
        pub = new SQLPublication(p, ".Setting", UserDataProperty("s", 1, 1), values, true, true, "line1",
                                 TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
        QObject::connect(pub, &Publication::RequestedUpdateCompleted, pub,
                         [](const TarnVArray& v, int, const QVariant&) {
                             const QByteArray line = "accepted " + v.value(0).toByteArray() + "\n";
                             (void)!::write(STDOUT_FILENO, line.constData(), size_t(line.size()));
                             ::kill(::getpid(), SIGKILL);
                         });
    });
    h.requestUpdate("line1.Setting", range(42, 1), 0);
    QTest::qWait(5000);
    return 1; // not reached: the request kills the process
}

// The child of fileHeldByAnotherProcessIsRefused: holds a plug-in database until killed.
static int holdDatabase(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    PlatformHarness h;
    auto* p = new RecordingPlugin;
    h.registerPlugin(p, "holder", path);
    bool ok = false;
    runIn(p, [&] { ok = p->CreateDatabaseFile(path); });
    if (!ok)
        return 2;
    (void)!::write(STDOUT_FILENO, "holding\n", 8);
    QTest::qWait(60000);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--kill-after-request") == 0)
        return killAfterRequest(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold-database") == 0)
        return holdDatabase(argc, argv);
    QCoreApplication app(argc, argv);
    TestTarnDBThread test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tarndbthread.moc"
