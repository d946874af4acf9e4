// The real daemon with the DE TCP/IP link, its stored settings pointing at two line
// simulators on loopback, and two test subscribers that log ".Link.Connected" and
// ".Link.HeartBeat": each line carries exactly the STATUS frames of its zones, one at a time;
// stopping one simulator stops the polling of both lines until it is back. One start follows the
// README's steps for a user, sqlite3 and all.

#include "de485testutil.h"
#include "delinesimulator.h"
#include "storedsetting.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

using namespace de485test;
using desim::Action;
using desim::DeLineSimulator;

namespace {

QString program()
{
    return qEnvironmentVariable("TARN_BUILD_DIR") + QStringLiteral("/tarn");
}

QString pluginPath(const char* name)
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + QStringLiteral("/tarn%1.so").arg(QLatin1String(name));
}

// The daemon, started with -d -c dir; its output is collected while the test waits.
class Daemon {
public:
    explicit Daemon(const QString& dir)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program(), {QStringLiteral("-d"), QStringLiteral("-c"), dir});
    }
    ~Daemon()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    bool waitFor(const QByteArray& text, int ms)
    {
        return QTest::qWaitFor(
            [&] {
                output += process.readAll();
                return output.contains(text);
            },
            ms);
    }
    int count(const QByteArray& text)
    {
        output += process.readAll();
        return output.count(text);
    }
    // Lines of the subscriber "who" that show name at index with these values.
    int received(const char* who, const char* name, int index, const char* values)
    {
        output += process.readAll();
        const QByteArray head = QByteArray("testsubscriber ") + who + " received " + name + " index " +
                                QByteArray::number(index) + " ";
        const QByteArray tail = QByteArray(" values [") + values + "]";
        int n = 0;
        for (const QByteArray& line : output.split('\n'))
            if (line.contains(head) && line.contains(tail))
                ++n;
        return n;
    }
    bool waitReceived(const char* who, const char* name, int index, const char* values, int atLeast, int ms)
    {
        return QTest::qWaitFor([&] { return received(who, name, index, values) >= atLeast; }, ms);
    }
    bool stop()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        const bool done = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
        output += process.readAll();
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QProcess process;
    QByteArray output;
};

struct Writer {
    QString instance;
    QString name;
    int index;
    QString values;
    int delayMs;
};

// The link and subscribers named by instance, each on the publication given, and writers.
void writeSubscribedList(const QString& dir, const QString& database, const QList<QPair<QString, QString>>& subscribers,
                         const QList<Writer>& writers = {})
{
    QSettings s(dir + QStringLiteral("/PlugPath"), QSettings::IniFormat);
    s.beginWriteArray(QStringLiteral("DaemonPlugins"));
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("plugin"), pluginPath("de485tcpip") + QStringLiteral("<de1><") + database + ">");
    QSettings plugins(dir + QStringLiteral("/TarnPlugins"), QSettings::IniFormat);
    for (int i = 0; i < subscribers.size(); ++i) {
        s.setArrayIndex(i + 1);
        s.setValue(QStringLiteral("plugin"), pluginPath("testsubscriber") + QStringLiteral("<%1>").arg(subscribers.at(i).first));
        plugins.setValue(QStringLiteral("testsubscriber/%1/name").arg(subscribers.at(i).first), subscribers.at(i).second);
    }
    for (int i = 0; i < writers.size(); ++i) {
        const Writer& w = writers.at(i);
        s.setArrayIndex(subscribers.size() + i + 1);
        s.setValue(QStringLiteral("plugin"), pluginPath("de485testwriter") + QStringLiteral("<%1>").arg(w.instance));
        const QString key = QStringLiteral("de485testwriter/%1/").arg(w.instance);
        plugins.setValue(key + QStringLiteral("name"), w.name);
        plugins.setValue(key + QStringLiteral("index"), w.index);
        plugins.setValue(key + QStringLiteral("values"), w.values);
        plugins.setValue(key + QStringLiteral("delay"), w.delayMs);
    }
    s.endArray();
}

// What the README has a user type to point the link at the line simulator and size its bank, word
// for word but for the port, which is the in-test simulator's.
const char ReadmeStatements[] = "UPDATE _Link_Settings SET I0 = '127.0.0.1:4001'; UPDATE _NbrZones SET I0 = 3";
const char ReadmeAddress[] = "127.0.0.1:4001";

void writePluginList(const QString& dir, const QString& database, bool subscribers)
{
    QSettings s(dir + QStringLiteral("/PlugPath"), QSettings::IniFormat);
    s.beginWriteArray(QStringLiteral("DaemonPlugins"));
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("plugin"),
               pluginPath("de485tcpip") + QStringLiteral("<de1><") + database + ">");
    if (subscribers) {
        s.setArrayIndex(1);
        s.setValue(QStringLiteral("plugin"), pluginPath("testsubscriber") + QStringLiteral("<lc>"));
        s.setArrayIndex(2);
        s.setValue(QStringLiteral("plugin"), pluginPath("testsubscriber") + QStringLiteral("<hb>"));
    }
    s.endArray();
    QSettings plugins(dir + QStringLiteral("/TarnPlugins"), QSettings::IniFormat);
    plugins.setValue(QStringLiteral("testsubscriber/lc/name"), QStringLiteral("de1.DE485.Link.Connected"));
    plugins.setValue(QStringLiteral("testsubscriber/hb/name"), QStringLiteral("de1.DE485.Link.HeartBeat"));
}

} // namespace

class TestDe485Daemon : public QObject {
    Q_OBJECT
private slots:
    void pollsTwoLinesAndFollowsThem();
    void startUpChainPerSystemType_data();
    void startUpChainPerSystemType();
    void operatorWritesReachTheActuators();
    void startsFromTheReadmeSettings();
};

void TestDe485Daemon::pollsTwoLinesAndFollowsThem()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("de1.de485tcpip.db"));
    DeLineSimulator line1;
    DeLineSimulator line2;
    line1.addActuators({"A01", "A02", "A03"});
    line2.addActuators({"A01", "A02", "A03"});
    QVERIFY(line1.listen());
    QVERIFY(line2.listen());

    // A fresh installation, then two lines of one bank each, then the lines' addresses.
    // The line on loopback from the first start: a fresh installation would try the
    // serial-device server's default address, outside this machine.
    QVERIFY(storeLineAddresses(database, {closedLoopbackLine()}));
    writePluginList(dir.path(), database, false);
    for (int step = 0; step < 2; ++step) {
        Daemon daemon(dir.path());
        QVERIFY(daemon.waitFor("actuator link #1 settings", 20000));
        QVERIFY(daemon.stop());
        StoredSettings s(database);
        if (step == 0) {
            QVERIFY(s.store(QStringLiteral(".System.NbrLinks"), {2}, QStringLiteral("int")));
            QVERIFY(storeLineAddresses(database, {closedLoopbackLine(), closedLoopbackLine()}));
            QVERIFY(s.store(QStringLiteral(".NbrBanks"), {2}, QStringLiteral("int")));
            QVERIFY(s.store(QStringLiteral(".NbrZones"), {3}, QStringLiteral("int")));
            QVERIFY(s.store(QStringLiteral(".System.PollCycle"), {500}, QStringLiteral("int")));
        }
        else {
            QVERIFY(s.store(QStringLiteral(".Link.Settings"),
                            {QStringLiteral("127.0.0.1:%1").arg(line1.port()),
                             QStringLiteral("127.0.0.1:%1").arg(line2.port())},
                            QStringLiteral("QString")));
        }
    }
    writePluginList(dir.path(), database, true);

    // Each answer comes 60 ms late: a second request before it would show as a shorter gap.
    QList<Action> late;
    for (int i = 0; i < 9; ++i)
        late << Action{Action::Late, 60, {}};
    line1.script(late);
    line2.script(late);

    Daemon daemon(dir.path());
    QVERIFY2(daemon.waitReceived("lc", "de1.DE485.Link.Connected", 1, "true", 1, 20000),
             daemon.output.constData());
    QTRY_VERIFY_WITH_TIMEOUT(line1.requests().size() >= 9 && line2.requests().size() >= 9, 30000);
    const QStringList bank{"[A01:STATUS]", "[A02:STATUS]", "[A03:STATUS]"};
    for (DeLineSimulator* line : {&line1, &line2}) {
        const QStringList texts = line->requestTexts();
        const QStringList polls = texts.filter(QStringLiteral(":STATUS]"));
        for (int i = 0; i < polls.size(); ++i)
            QCOMPARE(polls.at(i), bank.at(i % 3));
        QCOMPARE(texts.mid(0, 3), bank);
        // Exactly the frames: no routing prefix, no terminator.
        QCOMPARE(line->bytesIn(), qint64(texts.join(QString()).size()));
        const QList<desim::LoggedRequest> log = line->requests();
        for (int i = 1; i < 9; ++i)
            QVERIFY2(log.at(i).atMs - log.at(i - 1).atMs >= 55,
                     qPrintable(QStringLiteral("request %1 only %2 ms after the one before")
                                    .arg(i)
                                    .arg(log.at(i).atMs - log.at(i - 1).atMs)));
    }
    QVERIFY2(daemon.waitReceived("hb", "de1.DE485.Link.HeartBeat", 0, "3", 1, 10000),
             daemon.output.right(3000).constData());
    QCOMPARE(daemon.received("lc", "de1.DE485.Link.Connected", 0, "true"), 1);
    QCOMPARE(daemon.received("lc", "de1.DE485.Link.Connected", 1, "true"), 1);

    // Line 2's server goes away: both lines stop until it is back and reconnected.
    line2.setRefusing(true);
    QVERIFY(daemon.waitReceived("lc", "de1.DE485.Link.Connected", 1, "false", 1, 5000));
    QTest::qWait(300);
    const int sent1 = line1.requests().size();
    const int sent2 = line2.requests().size();
    QTest::qWait(2500);
    QCOMPARE(line1.requests().size(), sent1);
    line2.setRefusing(false);
    QTRY_COMPARE_WITH_TIMEOUT(line2.connectionCount(), 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(line1.requests().size() >= sent1 + 3 && line2.requests().size() >= sent2 + 3,
                             30000);
    QVERIFY(daemon.waitReceived("lc", "de1.DE485.Link.Connected", 1, "true", 2, 3000));
    // The heart beat goes on once both lines answer again.
    const int beats = daemon.count("received de1.DE485.Link.HeartBeat");
    QTRY_VERIFY_WITH_TIMEOUT(daemon.count("received de1.DE485.Link.HeartBeat") > beats, 30000);

    QVERIFY2(daemon.stop(), daemon.output.right(2000).constData());
}

void TestDe485Daemon::startUpChainPerSystemType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("dilution") << 0 << QStringList{"STATUS", "VERSION", "GETLIMITS", "VOLT:OFF"};
    QTest::newRow("slice lip") << 1 << QStringList{"STATUS", "VERSION", "GETSLOPE", "GETADCOFS", "STATUS"};
}

void TestDe485Daemon::startUpChainPerSystemType()
{
    QFETCH(int, type);
    QFETCH(QStringList, chain);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("de1.de485tcpip.db"));
    const QString letter = type == 0 ? QStringLiteral("D") : QStringLiteral("A");
    DeLineSimulator line;
    line.addActuators({letter + "01", letter + "02", letter + "03"});
    QVERIFY(line.listen());

    // The line on loopback from the first start: a fresh installation would try the
    // serial-device server's default address, outside this machine.
    QVERIFY(storeLineAddresses(database, {closedLoopbackLine()}));
    writePluginList(dir.path(), database, false);
    for (int step = 0; step < 2; ++step) {
        Daemon daemon(dir.path());
        QVERIFY(daemon.waitFor("actuator link #1 settings", 20000));
        QVERIFY(daemon.stop());
        StoredSettings s(database);
        if (step == 0) {
            QVERIFY(s.store(QStringLiteral(".System.Type"), {type}, QStringLiteral("int")));
            QVERIFY(s.store(QStringLiteral(".NbrZones"), {3}, QStringLiteral("int")));
            QVERIFY(s.store(QStringLiteral(".System.PollCycle"), {500}, QStringLiteral("int")));
            QVERIFY(s.store(QStringLiteral(".Status.TimeoutsMax"), {1}, QStringLiteral("int")));
        }
        else {
            QVERIFY(s.store(QStringLiteral(".Link.Settings"), {QStringLiteral("127.0.0.1:%1").arg(line.port())},
                            QStringLiteral("QString")));
        }
    }
    writeSubscribedList(dir.path(), database,
                        {{QStringLiteral("nz"), QStringLiteral("de1.DE485.Actuator.NbrZones")},
                         {QStringLiteral("zs"), QStringLiteral("de1.DE485.Actuator.ZoneStatus")},
                         {QStringLiteral("fb"), QStringLiteral("de1.DE485.Actuator.Feedbacks")}});

    Daemon daemon(dir.path());
    QVERIFY2(daemon.waitReceived("nz", "de1.DE485.Actuator.NbrZones", 0, "3", 1, 20000),
             daemon.output.right(3000).constData());
    QTRY_VERIFY_WITH_TIMEOUT(line.requests().size() >= 3 * chain.size(), 30000);
    QStringList expected;
    for (const QString& command : chain)
        for (int z = 1; z <= 3; ++z)
            expected << QStringLiteral("[%1%2:%3]").arg(letter).arg(z, 2, 10, QLatin1Char('0')).arg(command);
    QCOMPARE(line.requestTexts().mid(0, expected.size()), expected);
    // First values: every zone FAILED until the zone control runs, then DISABLED by the
    // service-mode lockout every zone starts with; feedbacks as the actuators stand.
    QVERIFY2(daemon.waitReceived("zs", "de1.DE485.Actuator.ZoneStatus", 0, "2,2,2", 1, 5000),
             daemon.output.right(3000).constData());
    QVERIFY2(daemon.waitReceived("zs", "de1.DE485.Actuator.ZoneStatus", 0, "1,1,1", 1, 10000),
             daemon.output.right(3000).constData());
    QVERIFY(daemon.received("fb", "de1.DE485.Actuator.Feedbacks", 0, "100,110,120") >= 1);

    // A silent zone: the count drops, and after one poll without it the zone is FAILED.
    line.actuator(letter + "02")->silent = true;
    QVERIFY2(daemon.waitReceived("nz", "de1.DE485.Actuator.NbrZones", 0, "2", 1, 10000),
             daemon.output.right(3000).constData());
    QVERIFY2(daemon.waitReceived("zs", "de1.DE485.Actuator.ZoneStatus", 0, "1,2,1", 1, 10000),
             daemon.output.right(3000).constData());
    line.actuator(letter + "02")->silent = false;
    QVERIFY(daemon.waitReceived("nz", "de1.DE485.Actuator.NbrZones", 0, "3", 2, 10000));
    const int disabled = daemon.received("zs", "de1.DE485.Actuator.ZoneStatus", 0, "1,1,1");
    QVERIFY(daemon.waitReceived("zs", "de1.DE485.Actuator.ZoneStatus", 0, "1,1,1", disabled + 1, 10000));
    QVERIFY2(daemon.stop(), daemon.output.right(2000).constData());
}

void TestDe485Daemon::operatorWritesReachTheActuators()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("de1.de485tcpip.db"));
    DeLineSimulator line1, line2;
    line1.addActuators({"D01", "D02"});
    line2.addActuators({"D01", "D02"});
    QVERIFY(line1.listen());
    QVERIFY(line2.listen());

    // Two banks of two dilution zones, one bank a line; zone 2 of bank 2 scaled by 2.
    // The line on loopback from the first start: a fresh installation would try the
    // serial-device server's default address, outside this machine.
    QVERIFY(storeLineAddresses(database, {closedLoopbackLine()}));
    writePluginList(dir.path(), database, false);
    for (int step = 0; step < 2; ++step) {
        Daemon daemon(dir.path());
        QVERIFY(daemon.waitFor("actuator link #1 settings", 20000));
        QVERIFY(daemon.stop());
        StoredSettings s(database);
        if (step == 0) {
            QVERIFY(s.store(QStringLiteral(".System.Type"), {0}, QStringLiteral("int")));
            QVERIFY(s.store(QStringLiteral(".System.NbrLinks"), {2}, QStringLiteral("int")));
            QVERIFY(storeLineAddresses(database, {closedLoopbackLine(), closedLoopbackLine()}));
            QVERIFY(s.store(QStringLiteral(".NbrBanks"), {2}, QStringLiteral("int")));
            QVERIFY(s.store(QStringLiteral(".NbrZones"), {2}, QStringLiteral("int")));
            QVERIFY(s.store(QStringLiteral(".System.PollCycle"), {500}, QStringLiteral("int")));
        }
        else {
            QVERIFY(s.store(QStringLiteral(".Link.Settings"),
                            {QStringLiteral("127.0.0.1:%1").arg(line1.port()),
                             QStringLiteral("127.0.0.1:%1").arg(line2.port())},
                            QStringLiteral("QString")));
            QVERIFY(s.store(QStringLiteral(".Actuator.Scaling.Slopes"), {1.0, 1.0, 1.0, 2.0}, QStringLiteral("double")));
        }
    }
    // Writers as windows would: unlock every zone, then a setpoint for zone 2 of bank 2, then
    // an edge calibration of that zone.
    writeSubscribedList(dir.path(), database,
                        {{QStringLiteral("sc"), QStringLiteral("de1.DE485.Actuator.StartCalibration")},
                         {QStringLiteral("zsel"), QStringLiteral("de1.DE485.Actuator.ZoneSelection")}},
                        {{QStringLiteral("unlock"), QStringLiteral("de1.DE485.Actuator.ServiceMode"), 0,
                          QStringLiteral("false,false,false,false"), 0},
                         {QStringLiteral("setpoint"), QStringLiteral("de1.DE485.Actuator.Setpoints"), 3,
                          QStringLiteral("150.0"), 2500},
                         {QStringLiteral("bank"), QStringLiteral("de1.DE485.Actuator.BankSelection"), 0,
                          QStringLiteral("2"), 5000},
                         {QStringLiteral("zone"), QStringLiteral("de1.DE485.Actuator.ZoneSelection"), 0,
                          QStringLiteral("2"), 5000},
                         {QStringLiteral("start"), QStringLiteral("de1.DE485.Actuator.StartCalibration"), 0,
                          QStringLiteral("true"), 6500}});

    Daemon daemon(dir.path());
    // Raw 110 of zone 2, bank 2 reads as 55; the setpoint 150 goes out as raw 300, on line 2.
    QTRY_VERIFY_WITH_TIMEOUT(line2.requestTexts().contains(QStringLiteral("[D02:SET POINT:300]")), 30000);
    QVERIFY(line1.requestTexts().filter(QStringLiteral("SET POINT")).isEmpty());
    QCOMPARE(line2.requestTexts().filter(QStringLiteral("SET POINT")), QStringList{"[D02:SET POINT:300]"});
    QCOMPARE(line2.actuator(QStringLiteral("D02"))->position, 300);

    // The calibration is taken once, on the zone's line, and its request and selection reset.
    QTRY_VERIFY_WITH_TIMEOUT(line2.requestTexts().contains(QStringLiteral("[D02:EDGE]")), 30000);
    QVERIFY(line1.requestTexts().filter(QStringLiteral("EDGE")).isEmpty());
    QVERIFY2(daemon.waitReceived("sc", "de1.DE485.Actuator.StartCalibration", 0, "true", 1, 3000),
             daemon.output.right(3000).constData());
    QVERIFY2(daemon.waitReceived("sc", "de1.DE485.Actuator.StartCalibration", 0, "false", 2, 3000),
             daemon.output.right(3000).constData());
    QVERIFY(daemon.waitReceived("zsel", "de1.DE485.Actuator.ZoneSelection", 0, "0", 2, 3000));
    QTest::qWait(1500);
    QCOMPARE(line2.requestTexts().filter(QStringLiteral("EDGE")).size(), 1);
    QVERIFY2(daemon.stop(), daemon.output.right(2000).constData());
}

void TestDe485Daemon::startsFromTheReadmeSettings()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("de1.de485tcpip.db"));
    DeLineSimulator line;
    line.addActuators({"A01", "A02", "A03"});
    QVERIFY(line.listen());
    // The README's plug-in list: the link and a subscriber of its heart beat, for both starts.
    writeSubscribedList(dir.path(), database, {{QStringLiteral("beat"), QStringLiteral("de1.DE485.Link.HeartBeat")}});

    // The first start makes the database: its link settings are logged once their table is there.
    // Its line is on loopback from the start: out of the box it would try the serial-device
    // server's default address, outside this machine.
    QVERIFY(storeLineAddresses(database, {closedLoopbackLine()}));
    {
        Daemon daemon(dir.path());
        QVERIFY2(daemon.waitFor("actuator link #1 settings", 30000), daemon.output.right(3000).constData());
        QVERIFY2(daemon.stop(), daemon.output.right(2000).constData());
    }
    QString statements = QString::fromLatin1(ReadmeStatements);
    statements.replace(QLatin1String(ReadmeAddress), QStringLiteral("127.0.0.1:%1").arg(line.port()));
    QVERIFY(statements.contains(QString::number(line.port())));
    const QByteArray error = tarl::test::runSqlite3(database, statements);
    QVERIFY2(error.isEmpty(), error.constData());

    // The real start: the heart beat counts each round of frames that every zone answered, the
    // STATUS frames of the three zones first, then the start-up frames and the polls.
    Daemon daemon(dir.path());
    QVERIFY2(daemon.waitReceived("beat", "de1.DE485.Link.HeartBeat", 0, "1", 1, 60000),
             daemon.output.right(3000).constData());
    QVERIFY2(daemon.waitReceived("beat", "de1.DE485.Link.HeartBeat", 0, "2", 1, 60000),
             daemon.output.right(3000).constData());
    const QStringList texts = line.requestTexts();
    QVERIFY2(texts.size() >= 6, qPrintable(texts.join(' ')));
    QCOMPARE(texts.mid(0, 3), (QStringList{"[A01:STATUS]", "[A02:STATUS]", "[A03:STATUS]"}));
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY2(texts.at(i).startsWith(QStringLiteral("[A0%1:").arg(i % 3 + 1)), qPrintable(texts.join(' ')));
    QVERIFY2(daemon.stop(), daemon.output.right(2000).constData());
}

QTEST_GUILESS_MAIN(TestDe485Daemon)
#include "tst_de485daemon.moc"
