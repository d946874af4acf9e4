// One real daemon runs the Net2 link and the Leica Disto link against their simulators, named by
// stored port and device settings: test plug-ins in the same daemon receive the Net2 item's
// values, the meter's identity and temperature, and a change one of them requests of the Net2
// publication arrives at the Net2 server as a data write.

#include "daemonprocess.h"
#include "distosimulator.h"
#include "net2simulator.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using tarl::test::runDaemon;
using tarl::test::storeSetting;

QString plugin(const QString& name)
{
    return tarl::test::PlatformHarness::pluginFile(name);
}

QByteArray received(const QByteArray& out)
{
    QByteArray shown;
    for (const QByteArray& l : out.split('\n'))
        if (l.contains("received") || l.contains("requested") || l.contains("ID #"))
            shown += l + '\n';
    return shown.right(4000);
}

} // namespace

class TestLinksEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void daemonRunsBothLinks();
};

void TestLinksEndToEnd::daemonRunsBothLinks()
{
    QTemporaryDir dir;
    Net2Simulator net2;
    QVERIFY(net2.listen());
    net2.setItem(12001, 0, 2, {5, 6, 7});
    DistoSimulator meter;
    QVERIFY(meter.openPty());

    const QString n2db = dir.filePath(QStringLiteral("N2.n2sock.db"));
    const QString distodb = dir.filePath(QStringLiteral("disto.leicadisto.db"));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        const QStringList entries{
            plugin(QStringLiteral("n2sock")) + QStringLiteral("<N2><") + n2db + QLatin1Char('>'),
            plugin(QStringLiteral("leicadisto")) + QStringLiteral("<disto><") + distodb + QLatin1Char('>'),
            plugin(QStringLiteral("linkwriter")) + QStringLiteral("<item>"),
            plugin(QStringLiteral("testsubscriber")) + QStringLiteral("<temperature>"),
            plugin(QStringLiteral("testsubscriber")) + QStringLiteral("<serial>")};
        for (int i = 0; i < entries.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("plugin"), entries.at(i));
        }
        s.endArray();
        QSettings t(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat);
        t.setValue(QStringLiteral("linkwriter/item/name"), QStringLiteral("N2.N2Sock.12001.0"));
        t.setValue(QStringLiteral("linkwriter/item/value"), 77);
        t.setValue(QStringLiteral("linkwriter/item/index"), 1);
        t.setValue(QStringLiteral("testsubscriber/temperature/name"),
                   QStringLiteral("disto.Read.Temperature"));
        t.setValue(QStringLiteral("testsubscriber/serial/name"), QStringLiteral("disto.Info.SerialNumber"));
    }

    // First start: a fresh installation makes both databases with their defaults.
    QByteArray first;
    QVERIFY2(runDaemon(
                 dir.path(),
                 [](const QByteArray& o) {
                     return o.contains("Link settings: 9600,n,8,1") &&
                            o.contains("building all net2 data connections");
                 },
                 first, 30000),
             first.right(3000).constData());
    QVERIFY(storeSetting(n2db, QStringLiteral(".N2Sock.HostServicePort"), {int(net2.port())},
                         QStringLiteral("int")));
    QVERIFY(storeSetting(n2db, QStringLiteral(".N2Sock.PollTime"), {1}, QStringLiteral("int")));
    QVERIFY(storeSetting(distodb, QStringLiteral(".Link.Device"), {meter.devicePath()},
                         QStringLiteral("QString")));

    // Second start: the Net2 items arrive at once; the meter is first asked at the temperature
    // poll, 10 s after loading, which opens the port and reads its identity.
    QByteArray second;
    const QByteArray item = "linkwriter item received N2.N2Sock.12001.0";
    const QByteArray temperature =
        "testsubscriber temperature received disto.Read.Temperature index 0 status 0 "
        "values [23.5]";
    const QByteArray serial =
        "testsubscriber serial received disto.Info.SerialNumber index 0 status 0 values "
        "[1234567]";
    QVERIFY2(runDaemon(
                 dir.path(),
                 [&](const QByteArray& o) {
                     return o.contains(item) && o.contains(temperature) && o.contains(serial) &&
                            !net2.writes.isEmpty();
                 },
                 second, 30000),
             received(second).constData());
    QVERIFY(second.contains("values [5,6,7]"));
    QCOMPARE(net2.writes.first().item, QStringLiteral("12001.0"));
    QCOMPARE(net2.writes.first().index, 1);
    QCOMPARE(net2.writes.first().values, (QVector<QVariant>{77}));
    QVERIFY(meter.commands.contains(QStringLiteral("N00N")));
    QVERIFY(meter.commands.contains(QStringLiteral("t")));
}

QTEST_MAIN(TestLinksEndToEnd)
#include "tst_linksendtoend.moc"
