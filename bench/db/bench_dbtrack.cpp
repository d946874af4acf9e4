// Tracked updates of a stored publication beside plain SQLite inserts of the same row, in one run.
//
//   bench_dbtrack [updates per measurement, default 20000]
//
// "tracked": a plug-in (registered, in its own thread) holds an SQL publication of 300 doubles
// marked for tracking in its database and calls Update with all 300 values, each update
// written into the value table by the plug-in's database object and committed on its own.
// "tracked, 1 value": the same with updates of one value. "plain insert": a prepared INSERT of
// the value table's row shape (time text, type text, 300 doubles) into a table of another
// file opened the same way (WAL, synchronous=NORMAL), one commit per row, through the same
// Qt SQL driver. The figure is the best of three alternating measurements, in rows per second;
// the ratio is plain inserts per second over tracked updates per second.

#include "plugininterface.h"
#include "pluginregistry.h"
#include "sqlpublication.h"
#include "subscriberregistry.h"
#include "tarndbthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTime>

using namespace tarl;

namespace {

constexpr int Width = 300;

class BenchPlugin : public PluginInterface {
    Q_OBJECT
public:
    SQLPublication* publication = nullptr;
    bool Load() override
    {
        if (!CreateDatabaseFile(GetPluginDatabaseName()))
            return false;
        TarnVArray values;
        for (int i = 0; i < Width; ++i)
            values.append(0.0);
        publication = new SQLPublication(this, ".Profile", UserDataProperty("bench", Width, 1, QVariant::Double),
                                         values, true, true, GetPluginInstanceName(),
                                         TarnQSqlDatabase::PropertyWrite, TarnQSqlDatabase::ValueWrite);
        return true;
    }
    bool Unload() override
    {
        delete publication;
        publication = nullptr;
        return true;
    }
};

// Runs f in the plug-in's thread and returns what it returns.
template <typename F>
double inPlugin(PluginInterface* plugin, F f)
{
    double result = 0;
    QMetaObject::invokeMethod(plugin, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

double trackedRate(BenchPlugin* plugin, int updates, int width)
{
    return inPlugin(plugin, [&] {
        TarnVArray values;
        values.resize(width);
        const QVariant source(QStringLiteral("bench"));
        QElapsedTimer timer;
        timer.start();
        for (int u = 0; u < updates; ++u) {
            for (int i = 0; i < width; ++i)
                values[i] = 100.0 + u + i * 0.125;
            plugin->publication->Update(values, 0, source);
        }
        return updates / (timer.nsecsElapsed() / 1e9);
    });
}

double plainRate(QSqlDatabase& db, int rows)
{
    QString marks = QStringLiteral("?,?");
    for (int i = 0; i < Width; ++i)
        marks += QStringLiteral(",?");
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO plain VALUES (") + marks + QLatin1Char(')')))
        qFatal("prepare failed: %s", qPrintable(insert.lastError().text()));
    const QString time = QTime::currentTime().toString();
    const QString type = QStringLiteral("double");
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rows; ++r) {
        insert.bindValue(0, time);
        insert.bindValue(1, type);
        for (int i = 0; i < Width; ++i)
            insert.bindValue(i + 2, 100.0 + r + i * 0.125);
        if (!insert.exec())
            qFatal("insert failed: %s", qPrintable(insert.lastError().text()));
    }
    return rows / (timer.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int updates = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QTemporaryDir dir;
    StartUp(&app);

    auto* plugin = new BenchPlugin;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnbench.so"));
    const PLUGINID id = RegisterPlugin(plugin, QStringLiteral("bench"), dir.filePath(QStringLiteral("bench.db")));
    // Load has run once anything queued after it has.
    inPlugin(plugin, [] { return 0.0; });
    if (!plugin->publication) {
        qCritical("the bench plug-in could not open its database");
        return 1;
    }

    const QString plainName = QStringLiteral("plain");
    double plainBest = 0, trackedBest = 0, oneBest = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), plainName);
        db.setDatabaseName(dir.filePath(QStringLiteral("plain.db")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        QString create = QStringLiteral("create table plain(datetime TEXT, datatype TEXT");
        for (int i = 0; i < Width; ++i)
            create += QStringLiteral(",I") + QString::number(i);
        q.exec(create + QLatin1Char(')'));
        for (int round = 0; round < 3; ++round) {
            trackedBest = qMax(trackedBest, trackedRate(plugin, updates, Width));
            plainBest = qMax(plainBest, plainRate(db, updates));
            oneBest = qMax(oneBest, trackedRate(plugin, updates, 1));
        }
    }
    QSqlDatabase::removeDatabase(plainName);

    QTextStream out(stdout);
    out << "rows per second, " << Width << " doubles per row, " << updates << " rows per measurement, best of 3\n";
    out << qSetFieldWidth(28) << Qt::left << "tracked update, 300 values" << qSetFieldWidth(0)
        << QString::number(trackedBest, 'f', 0) << "\n";
    out << qSetFieldWidth(28) << Qt::left << "plain insert, 300 values" << qSetFieldWidth(0)
        << QString::number(plainBest, 'f', 0) << "\n";
    out << qSetFieldWidth(28) << Qt::left << "tracked update, 1 value" << qSetFieldWidth(0)
        << QString::number(oneBest, 'f', 0) << "\n";
    out << "ratio plain/tracked (300 values): " << QString::number(plainBest / trackedBest, 'f', 2) << "\n";
    out.flush();

    UnLoadPlugin(id);
    delete plugin;
    ShutDown();
    return 0;
}

#include "bench_dbtrack.moc"
