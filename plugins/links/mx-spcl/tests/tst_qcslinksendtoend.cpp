// One real daemon runs the Measurex, Stec and AC6 links against their simulators, each named by
// an instance name that holds its peer's address: test subscribers in the same daemon receive
// the setpoints the Measurex host writes and the Stec router's values, and the AC6 converter's
// profile message is acknowledged.

#include "ac6converter.h"
#include "daemonprocess.h"
#include "measurexhost.h"
#include "stecrouter.h"

#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using tarl::test::runDaemon;

// A copy of the plug-in file in the test's folder, so its alias database is made there too.
QString pluginCopy(const QString& dir, const QString& name)
{
    const QString file = QStringLiteral("tarn") + name + QStringLiteral(".so");
    const QString target = dir + QLatin1Char('/') + file;
    QFile::copy(qEnvironmentVariable("TARN_PLUGIN_DIR") + QLatin1Char('/') + file, target);
    return target;
}

bool enableStecRow(const QString& file, const QString& name, const QString& alias)
{
    const QString connection = QStringLiteral("qcslinks");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("create table stec_alias(real_name TEXT primary key, enabled INT, alias TEXT, "
                                  "publish_or_subscriber TEXT, user_data_string TEXT, user_data_int INT)"));
            q.prepare(QStringLiteral("INSERT INTO stec_alias VALUES (?, 1, ?, 'const publisher', '', 0)"));
            q.addBindValue(name);
            q.addBindValue(alias);
            ok = q.exec();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// A line of the daemon's output that holds both parts (the publisher status between them depends
// on whether the subscriber joined before or after the first values).
bool hasLine(const QByteArray& out, const QByteArray& head, const QByteArray& values)
{
    for (const QByteArray& line : out.split('\n'))
        if (line.contains(head) && line.contains(values))
            return true;
    return false;
}

} // namespace

class TestQcsLinksEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void daemonRunsThreeLinks();
};

void TestQcsLinksEndToEnd::daemonRunsThreeLinks()
{
    QTemporaryDir dir;
    MeasurexHost host;
    QVERIFY(host.listen());
    StecRouter router;
    QVERIFY(router.listen());
    router.addDoubles(QStringLiteral("/pm1/bw"), {80.5, 81.25});
    Ac6Converter converter;
    QVERIFY(converter.listen());

    QVERIFY(enableStecRow(dir.filePath(QStringLiteral("tarnstec.subcription.alias.db")), QStringLiteral("/pm1/bw"),
                          QStringLiteral("PM1.BW")));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        const QStringList entries{
            pluginCopy(dir.path(), QStringLiteral("mx-spcl")) +
                QStringLiteral("<MX1:127.0.0.1:%1 STYLE=NEW>").arg(host.port()),
            pluginCopy(dir.path(), QStringLiteral("stec")) + QStringLiteral("<127.0.0.1:%1>").arg(router.port()),
            pluginCopy(dir.path(), QStringLiteral("accuray.ac6")) +
                QStringLiteral("<127.0.0.1:%1><%2>").arg(converter.port()).arg(dir.filePath(QStringLiteral("ac6.db"))),
            qEnvironmentVariable("TARN_PLUGIN_DIR") + QStringLiteral("/tarntestsubscriber.so<setpoints>"),
            qEnvironmentVariable("TARN_PLUGIN_DIR") + QStringLiteral("/tarntestsubscriber.so<bw>")};
        for (int i = 0; i < entries.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("plugin"), entries.at(i));
        }
        s.endArray();
        QSettings t(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat);
        t.setValue(QStringLiteral("testsubscriber/setpoints/name"), QStringLiteral("MX1.ActuatorSetpointArray"));
        t.setValue(QStringLiteral("testsubscriber/bw/name"), QStringLiteral("PM1.BW"));
    }

    QByteArray out;
    bool mxSent = false;
    bool ac6Sent = false;
    auto setpoints = [&out] {
        return hasLine(out, "testsubscriber setpoints received MX1.ActuatorSetpointArray index 0", "values [300,1.5]");
    };
    auto bw = [&out] { return hasLine(out, "testsubscriber bw received PM1.BW index 0", "values [80.5,81.25]"); };
    const bool clean = runDaemon(
        dir.path(),
        [&](const QByteArray&) {
            // A subscription made before the link announced its publication is joined without a
            // first value, so its first line may only be the one of the frame: the frame goes once
            // the subscriber has subscribed, and reaches it either way (joined, or read when it joins).
            if (host.hasLink() && !mxSent && out.contains("\"setpoints\" subscribes to")) {
                // Two setpoints for destination 2: 300.00 and 1.50.
                host.sendFrame(MeasurexHost::request(2, 1, 3, 1, 1, 2, "75300096"));
                mxSent = true;
            }
            if (converter.hasLink() && !ac6Sent) {
                converter.send(Ac6Converter::message(Ac6Converter::profile(0x1A, 0x21)));
                ac6Sent = true;
            }
            return setpoints() && bw() && converter.log.contains(QStringLiteral("ACK")) &&
                   host.log.contains(QStringLiteral("ACK"));
        },
        out, 30000);
    QVERIFY2(setpoints() && bw(), out.right(4000).constData());
    QCOMPARE(converter.log, QStringList{QStringLiteral("ACK")});
    QCOMPARE(router.log.filter(QStringLiteral("C ")), QStringList{QStringLiteral("C 100 /pm1/bw 0 0")});
    QVERIFY2(clean, out.right(4000).constData());
}

QTEST_MAIN(TestQcsLinksEndToEnd)
#include "tst_qcslinksendtoend.moc"
