// "cd1" in the real daemon with the simulation on, as a fresh installation starts it, with short
// cycle times (a simulated scan every 0.1 s, an actuator cycle every 0.05 s) put into its database
// between a first and a second start: some 25 simulated minutes later the daemon still answers
// SIGTERM at once, every scan went through the chain, nothing stored is NaN and the
// alarm history holds a few lines, not a flood.

#include "daemonprocess.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

QString pluginFile()
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + QStringLiteral("/tarncdcontrol.so");
}

QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// One connection to the instance's database while the daemon is not running.
class Database {
public:
    explicit Database(const QString& file)
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Database()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    bool isOpen() const { return db.isOpen(); }
    // The value table of a publication of cd1, by relative name.
    QString table(const QString& relative)
    {
        QSqlQuery q(db);
        // Keys are the relative names with their points as underscores.
        q.prepare(QStringLiteral("SELECT rkey FROM TarnPublications WHERE rkey = ?"));
        q.addBindValue(QString(relative).replace(QLatin1Char('.'), QLatin1Char('_')));
        if (!q.exec() || !q.next())
            return QString();
        return q.value(0).toString();
    }
    bool setValue(const QString& relative, double value)
    {
        const QString key = table(relative);
        if (key.isEmpty())
            return false;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ") + quoted(key) + QStringLiteral(" VALUES (?, ?, ?)"));
        q.addBindValue(QTime::currentTime().toString());
        q.addBindValue(QStringLiteral("double"));
        q.addBindValue(value);
        return q.exec();
    }
    QVariantList lastRow(const QString& key)
    {
        QSqlQuery q(db);
        QVariantList out;
        if (!q.exec(QStringLiteral("SELECT * FROM ") + quoted(key) +
                    QStringLiteral(" ORDER BY rowid DESC LIMIT 1")) ||
            !q.next())
            return out;
        for (int i = 2; i < q.record().count(); ++i)
            out << q.value(i);
        return out;
    }
    QStringList keys()
    {
        QSqlQuery q(db);
        QStringList out;
        if (q.exec(QStringLiteral("SELECT rkey FROM TarnPublications")))
            while (q.next())
                out << q.value(0).toString();
        return out;
    }

private:
    const QString name = QStringLiteral("cdsimulationdaemon");
    QSqlDatabase db;
};

} // namespace

class TestCdSimulationDaemon : public QObject {
    Q_OBJECT

private slots:
    void simulatedMinutesStayClean();

private:
    bool runDaemon(const QString& dir, int milliseconds, QByteArray& out);
};

bool TestCdSimulationDaemon::runDaemon(const QString& dir, int milliseconds, QByteArray& out)
{
    tarl::test::DaemonProcess daemon(dir);
    // Up once the instance has made its actual data; then it runs for the time given and ends
    // at once on SIGTERM.
    const bool ran = daemon.start() && daemon.waitFor(QStringLiteral("loading actual data.."), 0, 20000) >= 0 &&
                     daemon.runFor(milliseconds) && daemon.stop();
    out += daemon.output();
    return ran;
}

void TestCdSimulationDaemon::simulatedMinutesStayClean()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("cd1.cdcontrol.db"));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"),
                   pluginFile() + QStringLiteral("<cd1><") + database + QLatin1Char('>'));
        s.endArray();
    }

    // First start: a fresh instance makes its database, with the simulation on.
    QByteArray first;
    QVERIFY2(runDaemon(dir.path(), 500, first), first.right(3000).constData());
    {
        Database db(database);
        QVERIFY(db.isOpen());
        QVERIFY2(db.setValue(QStringLiteral(".Simulation.ScannerCycleTime"), 0.1), "scanner cycle time");
        QVERIFY2(db.setValue(QStringLiteral(".Actuator.SystemCycleTime"), 0.05), "actuator cycle time");
    }

    // Second start: 15 s of 0.1 s scans stand for 150 scans of 10 s.
    QByteArray second;
    QVERIFY2(runDaemon(dir.path(), 15000, second), second.right(2000).constData());
    QVERIFY(!second.contains("Destroyed while thread is still running"));

    Database db(database);
    QVERIFY(db.isOpen());
    // Nothing stored is NaN or infinite.
    for (const QString& key : db.keys()) {
        for (const QVariant& v : db.lastRow(key)) {
            if (v.userType() != QMetaType::Double)
                continue;
            QVERIFY2(std::isfinite(v.toDouble()), qPrintable(key));
        }
    }

    // A few lines, not a flood: the run's own lines (after the second start-up line) are few,
    // and none repeats over and over.
    const QVariantList history = db.lastRow(db.table(QStringLiteral(".Alarms.History")));
    QCOMPARE(history.size(), 480);
    QStringList run;
    for (const QVariant& line : history) {
        const QString text = line.toString();
        if (text.isEmpty())
            break;
        run << text.mid(text.indexOf(QStringLiteral("LOG")) + 3).trimmed();
        if (text.endsWith(QStringLiteral("^^^ starting up alarms & logging ^^^")))
            break;
    }
    QVERIFY2(run.size() <= 40, qPrintable(run.join(QLatin1Char('\n'))));
    for (const QString& text : qAsConst(run))
        QVERIFY2(run.count(text) <= 10, qPrintable(text));
    QVERIFY(run.first().contains(QStringLiteral("shutting down alarms & logging")));

    // Scan after scan went through the chain at the pace of the simulation: the plug-in never
    // stood still, and the scan statistics hold the accepted profiles.
    const int scans = second.count("scanner profile raw array update..");
    QVERIFY2(scans >= 100, qPrintable(QString::number(scans)));
    QVERIFY2(second.count("filtered profile update..") >= scans / 2, "profiles refused");
    const QVariantList scanRow = db.lastRow(db.table(QStringLiteral(".Scanner.Profile.Stats2D")));
    QCOMPARE(scanRow.size(), 16);
    QVERIFY(scanRow.at(3).toDouble() > 0.0);
}

QTEST_GUILESS_MAIN(TestCdSimulationDaemon)
#include "tst_cdsimulationdaemon.moc"
