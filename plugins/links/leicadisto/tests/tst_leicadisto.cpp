// The Leica Disto link plug-in against the meter simulator on a pseudo-terminal: the info words
// when the port opens, the command flow of ".Disto.Command", tracking ended after the lapse,
// and the line's faults (no answer, the meter closing its side, an endless line, error answers).

#include "leicadisto.h"
#include "distoprotocol.h"
#include "distosimulator.h"
#include "messagecapture.h"
#include "transceiver.h"

#include "publication.h"
#include "testsupport.h"
#include "fullterminal.h"

#include <algorithm>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <termios.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace tarl;
using tarl::test::MessageCapture;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

namespace {
// A bound for what the meter and its link do, generous for a busy machine: a wait ends as soon
// as what it waits for is there.
constexpr int WaitMs = 30000;

// The link's trace lines, from initTestCase on.
std::unique_ptr<MessageCapture> traces;

// Bytes waiting to be read on a terminal line, seen through a second descriptor of it: the
// count is the line's, whoever reads it. -1 when the line cannot be opened.
int bytesWaitingAt(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int n = -1;
    if (::ioctl(fd, FIONREAD, &n) != 0)
        n = -1;
    ::close(fd);
    return n;
}

int logged(const QString& part)
{
    return traces->containing(part).size();
}

} // namespace

class TestLeicaDisto : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void publicationsAtLoad();
    void settingWrittenPastItsValue_data();
    void settingWrittenPastItsValue();
    void settingOfAnotherType_data();
    void settingOfAnotherType();
    void storedValueUnreadableKeepsTheDefault_data();
    void storedValueUnreadableKeepsTheDefault();
    void infoWordsWhenPortOpens();
    void commandFlow_data();
    void commandFlow();
    void commandsSendingNothing_data();
    void commandsSendingNothing();
    void commandThatIsNoWholeNumberRefused_data();
    void commandThatIsNoWholeNumberRefused();
    void tracking();
    void trackingStartsWithEmptyRawData();
    void trackingLapseBeyondInt();
    void trackingRunThatOpensTheLine();
    void unloadWhileTracking();
    void unloadWhileThePortTakesNoBytes();
    void unloadWhileTheLineOpens();
    void stopNotHeardTimesOut();
    void trackingRefused_data();
    void trackingRefused();
    void noAnswerThenReopen();
    void deviceThatDoesNotOpen_data();
    void deviceThatDoesNotOpen();
    void lineFaults_data();
    void lineFaults();
    void answersBeforeAFailureAreKept();
    void editedErrorTexts();
    void readingsWrittenPastTheirValues();
    void readingsNotWrittenFromOutside_data();
    void readingsNotWrittenFromOutside();
    void profileWrittenByOthers_data();
    void profileWrittenByOthers();
    void damagedAnswerPublishesNothing_data();
    void damagedAnswerPublishesNothing();
    void errorAnswers_data();
    void errorAnswers();
    void leftOverInput();
    void socatPair();
    void sameCommandAgain();
    void meterGoesAndComesBackUnderItsName();
    void meterGoneWhileTracking();
    void nextLoadStartsFromWhatItTells();
    void storedLineSettingsReachTheLine_data();
    void storedLineSettingsReachTheLine();
    void commandsPiledUpAroundATrackingRun();
    void transceiverBeforeItsPortAndAnswerOnlyElements();

private:
    // Stores the device and shortened times by a first load, then loads again to use them.
    void load(const QString& device, int timeoutMs = 600, uint lapseMs = 400,
              const TarnVArray& errors = TarnVArray());
    void command(const QVariant& value);
    // Unloads from another thread while this one goes on serving the meter and the events;
    // returns once the unload has ended.
    void unloadFromAnotherThread();
    QVariant value(const QString& suffix);
    TarnVArray values(const QString& suffix);
    void flush()
    {
        runIn(plugin, [] {});
    }

    std::unique_ptr<PlatformHarness> harness;
    std::unique_ptr<DistoSimulator> sim;
    LeicaDisto* plugin = nullptr;
    PLUGINID pluginId = 0;
    QProcess socat;
};

void TestLeicaDisto::initTestCase()
{
    traces = std::make_unique<MessageCapture>("tarn.leicadisto", qEnvironmentVariableIsSet("DISTO_TEST_LOG"));
}

void TestLeicaDisto::cleanupTestCase()
{
    traces.reset();
}

void TestLeicaDisto::init()
{
    traces->clear();
    harness.reset(new PlatformHarness);
    sim.reset(new DistoSimulator);
}

void TestLeicaDisto::cleanup()
{
    harness.reset();
    plugin = nullptr;
    sim.reset();
    if (socat.state() != QProcess::NotRunning) {
        socat.terminate();
        if (!socat.waitForFinished(3000))
            socat.kill();
        socat.waitForFinished(3000);
    }
}

void TestLeicaDisto::load(const QString& device, int timeoutMs, uint lapseMs, const TarnVArray& errors)
{
    const QString database = harness->tempPath() + QStringLiteral("/disto.leicadisto.db");
    plugin = new LeicaDisto;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
    pluginId = harness->registerPlugin(plugin, QStringLiteral("disto"), database);
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Link.Device"), TarnVArray{device}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Link.Timeout"), TarnVArray{timeoutMs}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Setup.TrackingLapse"), TarnVArray{lapseMs}, 0));
    if (!errors.isEmpty())
        QVERIFY(harness->requestUpdate(QStringLiteral("disto.Disto.Errors"), errors, 0));
    flush();
    harness->unload(pluginId);
    plugin = new LeicaDisto;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
    pluginId = harness->registerPlugin(plugin, QStringLiteral("disto"), database);
    QCOMPARE(value(QStringLiteral(".Link.Device")).toString(), device);
}

void TestLeicaDisto::unloadFromAnotherThread()
{
    std::atomic<bool> unloaded{false};
    std::thread unloader([&] {
        harness->unload(pluginId);
        unloaded = true;
    });
    const auto joined = qScopeGuard([&] { unloader.join(); });
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(unloaded, 30000);
}

void TestLeicaDisto::command(const QVariant& v)
{
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Disto.Command"), TarnVArray{v}, 0,
                                   QStringLiteral("window")));
}

TarnVArray TestLeicaDisto::values(const QString& suffix)
{
    TarnVArray out;
    PLUGINID pid = 0;
    TARNID tid = 0;
    UserDataProperty property;
    if (!plugin || !plugin->getPublicationInfo(QStringLiteral("disto") + suffix, pid, tid, property))
        return out;
    if (Publication* p = plugin->getAndLockPublication(tid)) {
        p->RequestData(out, 0, 0);
        p->unlock();
    }
    return out;
}

QVariant TestLeicaDisto::value(const QString& suffix)
{
    return values(suffix).value(0);
}

void TestLeicaDisto::publicationsAtLoad()
{
    plugin = new LeicaDisto;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
    harness->registerPlugin(plugin, QStringLiteral("disto"));
    const QStringList names{
        ".Disto.Type",           ".Disto.Errors",      ".Disto.Command",       ".Info.SoftwareVersion",
        ".Info.HardwareVersion", ".Info.SerialNumber", ".Info.ProductionDate", ".Read.Temperature",
        ".Read.Distance",        ".Read.RawSignal",    ".Setup.TrackingLapse", ".Setup.ScanningSpeed",
        ".Setup.DataboxWidth",   ".RawData.Distance",  ".RawData.Timestamp",   ".Profile.Distance",
        ".Link.Connected",       ".Link.Timeout",      ".Link.Device",         ".Link.Settings"};
    for (const QString& n : names)
        QVERIFY2(harness->waitForPublication(QStringLiteral("disto") + n, WaitMs), qPrintable(n));
    QCOMPARE(value(QStringLiteral(".Link.Device")).toString(), QStringLiteral("com9"));
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), QStringLiteral("9600,n,8,1"));
    QCOMPARE(value(QStringLiteral(".Link.Timeout")).toInt(), 2000);
    QCOMPARE(value(QStringLiteral(".Setup.TrackingLapse")).toUInt(), 10000u);
    QCOMPARE(value(QStringLiteral(".Info.ProductionDate")).toDate(), QDate(2000, 1, 1));
    QCOMPARE(values(QStringLiteral(".Disto.Errors")).size(), 26);
    QCOMPARE(plugin->RequestLocalPluginDesc(), QStringLiteral("Leica Disto D3aBT + D8 / Serial Comm"));
    QVERIFY(QFile::exists(QStringLiteral(":/") + plugin->GetHelpHTMLFile()));
    QCOMPARE(logged(QStringLiteral("Device error 26: @E284")), 1);
    QCOMPARE(logged(QStringLiteral("Device error  1: @E000")), 1);
}

// A setting holds the values it was made with: a value written past them is not taken, and not
// shown beside the values in force as if it were. The database keeps only those values, so one
// shown past them would be gone at the next load; the error texts are taken only at load, so a
// text added past them would not even be used before it was lost.
void TestLeicaDisto::settingWrittenPastItsValue_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariantList>("requested");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("held");
    QVariantList texts;
    for (const QString& e : DefaultDistoErrors())
        texts << e;
    QVariantList edited = texts;
    edited.last() = QStringLiteral("@E284 - edited");
    QTest::newRow("time-out at index 1") << ".Link.Timeout" << QVariantList{900} << 1 << QVariantList{2000};
    QTest::newRow("error text after the last")
        << ".Disto.Errors" << QVariantList{QStringLiteral("@E999 - added")} << texts.size() << texts;
    QTest::newRow("error text far past the last")
        << ".Disto.Errors" << QVariantList{QStringLiteral("@E999 - added")} << 1000000 << texts;
    QTest::newRow("error texts running past the last")
        << ".Disto.Errors" << QVariantList{QStringLiteral("@E284 - edited"), QStringLiteral("@E999 - added")}
        << texts.size() - 1 << edited;
}

void TestLeicaDisto::settingWrittenPastItsValue()
{
    QFETCH(QString, suffix);
    QFETCH(QVariantList, requested);
    QFETCH(int, index);
    QFETCH(QVariantList, held);
    const QString database = harness->tempPath() + QStringLiteral("/past.leicadisto.db");
    for (int round = 0; round < 2; ++round) {
        plugin = new LeicaDisto;
        plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
        pluginId = harness->registerPlugin(plugin, QStringLiteral("disto"), database);
        QVERIFY(harness->waitForPublication(QStringLiteral("disto") + suffix, WaitMs));
        if (round == 0) {
            TarnVArray request;
            for (const QVariant& v : qAsConst(requested))
                request.append(v);
            harness->requestUpdate(QStringLiteral("disto") + suffix, request, index);
            flush();
        }
        // As the plug-in holds it, and after a load from its database.
        const TarnVArray now = values(suffix);
        QCOMPARE(QVariantList(now.begin(), now.end()), held);
        harness->unload(pluginId);
    }
    plugin = nullptr;
}

// A setting takes a value of its type, a number also written as text, and nothing else: a word
// or NaN would come back as 0 at the next load, a fraction as the number it rounds to, NaN in a
// text setting as an empty text.
void TestLeicaDisto::settingOfAnotherType_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<QVariant>("kept");
    const QString timeout = QStringLiteral(".Link.Timeout");
    const QString lapse = QStringLiteral(".Setup.TrackingLapse");
    QTest::newRow("time-out, a word") << timeout << QVariant(QStringLiteral("abc")) << QVariant(2000);
    QTest::newRow("time-out, a fraction") << timeout << QVariant(2.5) << QVariant(2000);
    QTest::newRow("time-out, NaN") << timeout << QVariant(qQNaN()) << QVariant(2000);
    QTest::newRow("time-out, beyond int") << timeout << QVariant(1e12) << QVariant(2000);
    QTest::newRow("time-out, whole number as text") << timeout << QVariant(QStringLiteral("1500")) << QVariant(1500);
    QTest::newRow("time-out, negative") << timeout << QVariant(-5) << QVariant(-5);
    QTest::newRow("time-out, empty int") << timeout << QVariant(QVariant::Int) << QVariant(2000);
    QTest::newRow("time-out, a switch") << timeout << QVariant(true) << QVariant(2000);
    QTest::newRow("lapse, empty unsigned") << lapse << QVariant(QVariant::UInt) << QVariant(10000u);
    QTest::newRow("lapse, a word") << lapse << QVariant(QStringLiteral("abc")) << QVariant(10000u);
    QTest::newRow("lapse, negative") << lapse << QVariant(-5) << QVariant(10000u);
    QTest::newRow("type, a fraction") << QStringLiteral(".Disto.Type") << QVariant(2.5) << QVariant(0);
    QTest::newRow("settings, NaN") << QStringLiteral(".Link.Settings") << QVariant(qQNaN())
                                   << QVariant(QStringLiteral("9600,n,8,1"));
    QTest::newRow("device, a number") << QStringLiteral(".Link.Device") << QVariant(5) << QVariant(QStringLiteral("5"));
    QTest::newRow("settings, empty") << QStringLiteral(".Link.Settings") << QVariant(QString())
                                     << QVariant(QString());
    QTest::newRow("device, empty") << QStringLiteral(".Link.Device") << QVariant(QString()) << QVariant(QString());
    QTest::newRow("error text, NaN") << QStringLiteral(".Disto.Errors") << QVariant(qQNaN())
                                     << QVariant(QStringLiteral("@E000: Unknown Leica Disto error"));
}

void TestLeicaDisto::settingOfAnotherType()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, requested);
    QFETCH(QVariant, kept);
    const QString database = harness->tempPath() + QStringLiteral("/disto.leicadisto.db");
    for (int round = 0; round < 2; ++round) {
        plugin = new LeicaDisto;
        plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
        pluginId = harness->registerPlugin(plugin, QStringLiteral("disto"), database);
        QVERIFY(harness->waitForPublication(QStringLiteral("disto") + suffix, WaitMs));
        if (round == 0) {
            QVERIFY(harness->requestUpdate(QStringLiteral("disto") + suffix, TarnVArray{requested}, 0));
            flush();
            QCOMPARE(logged(QStringLiteral("refused (no value of its type)")), kept == requested ? 0 : 1);
        }
        // An empty text is stored as one, not as the NULL that stands for nothing stored.
        if (round == 1)
            QCOMPARE(logged(QStringLiteral("holds no stored text")), 0);
        // As the plug-in holds it, and after a load from its database.
        const QVariant now = value(suffix);
        QCOMPARE(now.userType(), kept.userType());
        QCOMPARE(now, kept);
        harness->unload(pluginId);
    }
    plugin = nullptr;
}

// A whole-number setting whose stored value the database cannot give (a NULL, or a value it
// cannot read as the setting's type) comes as an empty value; read as 0 it would be a time-out
// that fails every exchange, a lapse that ends tracking at its first reading. A text setting
// holding NULL keeps its default too: read as an empty text it would be tried as the device, or
// give even parity where the default settings have none; an error text keeps the one of its place.
void TestLeicaDisto::storedValueUnreadableKeepsTheDefault_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("time-out NULL") << "disto" << "_Link_Timeout" << "NULL"
                                   << QStringList{"disto.Link.Timeout holds no stored number; 2000 kept",
                                                  "Link timeout: 2000"};
    QTest::newRow("time-out a word") << "disto" << "_Link_Timeout" << "'abc'"
                                     << QStringList{"Link timeout: 2000"};
    QTest::newRow("lapse NULL") << "disto" << "_Setup_TrackingLapse" << "NULL"
                                << QStringList{"Tracking time: 10000"};
    QTest::newRow("time-out 1e400 text") << "disto" << "_Link_Timeout" << "'1e400'"
                                         << QStringList{"Link timeout: 2000"};
    QTest::newRow("time-out infinity") << "disto" << "_Link_Timeout" << "9e999"
                                       << QStringList{"Link timeout: 2000"};
    QTest::newRow("lapse negative") << "disto" << "_Setup_TrackingLapse" << "-5"
                                    << QStringList{"Tracking time: 10000"};
    QTest::newRow("settings NULL") << "disto" << "_Link_Settings" << "NULL"
                                   << QStringList{"Link settings: 9600,n,8,1"};
    QTest::newRow("device NULL") << "disto" << "_Link_Device" << "NULL"
                                 << QStringList{"Link device: com9"};
    QTest::newRow("first error text NULL") << "disto" << "_Disto_Errors" << "NULL"
                                           << QStringList{"Device error  1: @E000: Unknown Leica Disto error"};
    // The line names the setting as it is called, a "%1" in its instance name included.
    QTest::newRow("lapse NULL, instance name holding %1")
        << "d%1" << "_Setup_TrackingLapse" << "NULL"
        << QStringList{"d%1.Setup.TrackingLapse (nothing stored) refused (no whole number of ms); 10000 kept"};
}

void TestLeicaDisto::storedValueUnreadableKeepsTheDefault()
{
    QFETCH(QString, instance);
    QFETCH(QString, table);
    QFETCH(QString, stored);
    QFETCH(QStringList, said);
    const QString database = harness->tempPath() + QStringLiteral("/stored.leicadisto.db");
    plugin = new LeicaDisto;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
    pluginId = harness->registerPlugin(plugin, instance, database);
    QVERIFY(harness->waitForPublication(instance + QStringLiteral(".Link.Settings"), WaitMs));
    harness->unload(pluginId);
    plugin = nullptr;
    {
        const QString connection = QStringLiteral("edit-") + QString::fromLatin1(QTest::currentDataTag());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("UPDATE %1 SET I0=%2").arg(table, stored)));
            QCOMPARE(q.numRowsAffected(), 1);
        }
        QSqlDatabase::removeDatabase(connection);
    }
    traces->clear();
    plugin = new LeicaDisto;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
    pluginId = harness->registerPlugin(plugin, instance, database);
    QVERIFY(harness->waitForPublication(instance + QStringLiteral(".Link.Settings"), WaitMs));
    flush();
    for (const QString& line : said)
        QVERIFY2(logged(line) == 1, qPrintable(line));
}

void TestLeicaDisto::infoWordsWhenPortOpens()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    QCOMPARE(value(QStringLiteral(".Info.SerialNumber")).toString(), QStringLiteral("1234567"));
    QCOMPARE(value(QStringLiteral(".Info.SoftwareVersion")).toString(), QStringLiteral("2.1.5"));
    QCOMPARE(value(QStringLiteral(".Info.HardwareVersion")).toString(), QStringLiteral("1.3"));
    QCOMPARE(value(QStringLiteral(".Info.ProductionDate")).toDate(), QDate(2011, 3, 15));
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    // The info words go out while the port opens, before the command itself.
    QCOMPARE(sim->commands, (QStringList{"N00N", "N01N", "N02N", "N03N", "t"}));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, 30000);
}

void TestLeicaDisto::commandFlow_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("pendingAfter");
    QTest::newRow("1 keeps") << 1 << "a" << 1 << false;
    QTest::newRow("2 keeps") << 2 << "b" << 2 << false;
    QTest::newRow("3 back to 0") << 3 << "p" << 0 << false;
    QTest::newRow("4 keeps, poll suspended") << 4 << "o" << 4 << true;
    QTest::newRow("5 back to 0") << 5 << "G" << 0 << false;
    QTest::newRow("8 back to 0") << 8 << "t" << 0 << false;
}

void TestLeicaDisto::commandFlow()
{
    QFETCH(int, cmd);
    QFETCH(QString, sent);
    QFETCH(int, after);
    QFETCH(bool, pendingAfter);
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    command(cmd);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(sent), WaitMs);
    // The exchange has ended; until then the publication holds the command as requested.
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("command processed for Leica Disto:")), 1, WaitMs);
    if (after == 0) {
        QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, WaitMs);
    }
    else {
        // A timer of the plug-in's thread started now, longer than the fall back to 0, fires
        // after that would have run: this command stays.
        std::atomic<bool> past{false};
        runIn(plugin, [&] {
            QTimer::singleShot(4 * LeicaDisto::CommandResetMs, Qt::PreciseTimer, plugin, [&] { past = true; });
        });
        QTRY_VERIFY_WITH_TIMEOUT(past, WaitMs);
        QCOMPARE(value(QStringLiteral(".Disto.Command")).toInt(), after);
    }
    bool pending = false;
    bool busy = true;
    runIn(plugin, [&] {
        pending = plugin->isPending();
        busy = plugin->isBusy();
    });
    QCOMPARE(pending, pendingAfter);
    QVERIFY(!busy);
    if (cmd == 5) {
        QCOMPARE(value(QStringLiteral(".Read.Distance")).toDouble(), 1.2345);
        QCOMPARE(values(QStringLiteral(".RawData.Distance")).size(), 1);
        QCOMPARE(values(QStringLiteral(".RawData.Timestamp")).size(), 1);
    }
}

void TestLeicaDisto::commandsSendingNothing_data()
{
    QTest::addColumn<int>("cmd");
    QTest::newRow("0") << 0;
    QTest::newRow("9") << 9;
    QTest::newRow("13") << 13;
    QTest::newRow("-1") << -1;
}

void TestLeicaDisto::commandsSendingNothing()
{
    QFETCH(int, cmd);
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    command(cmd);
    flush();
    bool pending = true;
    runIn(plugin, [&] { pending = plugin->isPending(); });
    QVERIFY(!pending);
    QCOMPARE(logged(QStringLiteral("command received for Leica Disto:")), 1);
    // A meter command after it: what reaches the meter is that command alone, after the info
    // words of the port's opening.
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    QCOMPARE(sim->commands, (QStringList{"N00N", "N01N", "N02N", "N03N", "t"}));
}

// A command that is no whole number is no command: refused in one line, not kept as the
// command's value, nothing pending, and the next command goes out. A fraction would otherwise
// be rounded onto a meter command.
void TestLeicaDisto::commandThatIsNoWholeNumberRefused_data()
{
    QTest::addColumn<QVariant>("refused");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("said");
    QTest::newRow("NaN") << QVariant(qQNaN()) << 0 << "refused (not a finite number); nothing is sent";
    QTest::newRow("infinity") << QVariant(-qInf()) << 0 << "refused (not a finite number); nothing is sent";
    QTest::newRow("fraction") << QVariant(2.7) << 0 << "refused (no whole number); nothing is sent";
    QTest::newRow("text") << QVariant(QStringLiteral("p")) << 0 << "refused (no whole number); nothing is sent";
    QTest::newRow("switch on") << QVariant(true) << 0 << "refused (no whole number); nothing is sent";
    QTest::newRow("empty int") << QVariant(QVariant::Int) << 0 << "refused (no whole number); nothing is sent";
    QTest::newRow("past the command") << QVariant(3) << 1 << "refused (past the one command); nothing is sent";
}

void TestLeicaDisto::commandThatIsNoWholeNumberRefused()
{
    QFETCH(QVariant, refused);
    QFETCH(int, index);
    QFETCH(QString, said);
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    for (int i = 0; i < 2; ++i)
        QVERIFY(harness->requestUpdate(QStringLiteral("disto.Disto.Command"), TarnVArray{refused}, index,
                                       QStringLiteral("window")));
    QTRY_COMPARE_WITH_TIMEOUT(logged(said), 1, WaitMs);
    bool pending = true;
    runIn(plugin, [&] { pending = plugin->isPending(); });
    QVERIFY(!pending);
    QCOMPARE(values(QStringLiteral(".Disto.Command")), TarnVArray{0});
    command(3);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(QStringLiteral("p")), WaitMs);
    QCOMPARE(sim->commands.count(QStringLiteral("p")), 1);
    QCOMPARE(logged(QStringLiteral("command received for Leica Disto:")), 1);
}

void TestLeicaDisto::tracking()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 600, 400);
    command(5);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".RawData.Distance")).size(), 1, WaitMs);
    command(6);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(QStringLiteral("H")), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("distance tracking finished..")) == 1, WaitMs);
    QCOMPARE(sim->commands.mid(sim->commands.indexOf(QStringLiteral("H"))), (QStringList{"H", "c"}));
    QVERIFY(!sim->isTracking());
    // Command 6 emptied the buffer of the single reading before it.
    const TarnVArray raw = values(QStringLiteral(".RawData.Distance"));
    QVERIFY(raw.size() >= 5);
    QVERIFY(raw.at(0).toDouble() > 1.2345);
    QCOMPARE(values(QStringLiteral(".RawData.Timestamp")).size(), raw.size());
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, 30000);
    // The link is free again: the next command goes out.
    command(3);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(QStringLiteral("p")), WaitMs);
    // Command 7 appends.
    command(7);
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("distance tracking finished..")), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.count(QStringLiteral("c")) == 2, WaitMs);
    QVERIFY(values(QStringLiteral(".RawData.Distance")).size() > raw.size());
}

// Command 6 starts a tracking run afresh: the raw publications hold the readings of this run
// only, not the tail of what was read before it.
void TestLeicaDisto::trackingStartsWithEmptyRawData()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 600, 0);
    for (int n = 1; n <= 4; ++n) {
        command(5);
        // The request reaches the publication and the plug-in's thread a moment later: the
        // command's 0 and the buffer's size are judged once this command was carried out.
        QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("command processed for Leica Disto: 5")), n, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".RawData.Distance")).size(), n, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, WaitMs);
    }
    const QDateTime before = values(QStringLiteral(".RawData.Timestamp")).last().toDateTime();
    command(6);
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("distance tracking finished..")) == 1, WaitMs);
    flush();
    const TarnVArray raw = values(QStringLiteral(".RawData.Distance"));
    const TarnVArray times = values(QStringLiteral(".RawData.Timestamp"));
    QVERIFY(!raw.isEmpty());
    QCOMPARE(times.size(), raw.size());
    for (const QVariant& t : times)
        QVERIFY2(t.toDateTime() > before, qPrintable(t.toString()));
}

// The first command after the load opens the line inside its own exchange, and the meter's
// information is asked for before the command goes out. A lapse that has run out by then (here
// none at all) ends the run after its first reading: a stop sent before the run, the meter would
// stream for good and hold the link.
void TestLeicaDisto::trackingRunThatOpensTheLine()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 600, 0);
    QVERIFY(!value(QStringLiteral(".Link.Connected")).toBool());
    command(6);
    // (A temperature poll before the command would have opened the line already.)
    QTRY_COMPARE_WITH_TIMEOUT(sim->commands.mid(sim->commands.indexOf(QStringLiteral("H")) - 4),
                              (QStringList{"N00N", "N01N", "N02N", "N03N", "H", "c"}), WaitMs);
    QVERIFY(!sim->isTracking());
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("distance tracking finished..")) == 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, WaitMs);
    QCOMPARE(value(QStringLiteral(".Info.SerialNumber")).toString(), QStringLiteral("1234567"));
    // The link is free again: the next command goes out.
    command(3);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(QStringLiteral("p")), WaitMs);
}

// The lapse is an unsigned setting: one beyond int (here the largest it holds, weeks) still
// keeps the meter tracking, rather than ending the run after the default lapse of 10 s.
void TestLeicaDisto::trackingLapseBeyondInt()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 600, std::numeric_limits<uint>::max());
    QCOMPARE(value(QStringLiteral(".Setup.TrackingLapse")).toUInt(), std::numeric_limits<uint>::max());
    command(6);
    QTRY_VERIFY_WITH_TIMEOUT(sim->isTracking(), WaitMs);
    const auto longestElapsed = [] {
        static const QRegularExpression elapsed(QStringLiteral("tracking time elapsed: (\\d+)"));
        qint64 longest = -1;
        for (const QString& line : traces->matching(elapsed))
            longest = qMax(longest, elapsed.match(line).captured(1).toLongLong());
        return longest;
    };
    // Answers evaluated well past the default lapse.
    QTRY_VERIFY_WITH_TIMEOUT(longestElapsed() > LeicaDisto::DefaultTrackingLapseMs + 1000, 30000);
    QVERIFY(sim->isTracking());
    QCOMPARE(sim->commands.mid(sim->commands.indexOf(QStringLiteral("H"))), QStringList{"H"});
    QCOMPARE(logged(QStringLiteral("distance tracking finished..")), 0);
}

// Unloading while the meter streams a long tracking run ends the run at once: the meter is told
// to stop and the plug-in's thread ends, instead of the unload waiting out the tracking time.
void TestLeicaDisto::unloadWhileTracking()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 600, 3600000);
    command(6);
    QTRY_VERIFY_WITH_TIMEOUT(sim->isTracking(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(values(QStringLiteral(".RawData.Distance")).size() >= 2, WaitMs);
    // The meter goes on streaming (this thread serves it) while another thread unloads.
    unloadFromAnotherThread();
    QTRY_VERIFY_WITH_TIMEOUT(!sim->isTracking(), WaitMs);
    QCOMPARE(sim->commands.mid(sim->commands.indexOf(QStringLiteral("H"))), (QStringList{"H", "c"}));
    QCOMPARE(logged(QStringLiteral("transceiver thread has terminated..")), 2);
}

// The meter's port takes no more bytes: an exchange waits for room on it, and an unload ends
// that wait at once, not after the link's time-out, however long that is.
void TestLeicaDisto::unloadWhileThePortTakesNoBytes()
{
    if (!tarl::test::threadCallsVisible())
        QSKIP("this kernel does not show what a thread waits in");
    tarl::test::FullTerminal line;
    QVERIFY(line.fill());
    load(line.path, 120000);
    long tid = 0;
    runIn(plugin, [&tid] { tid = tarl::test::currentThreadId(); });
    QVERIFY(tid > 0);
    command(1);
    QTRY_VERIFY_WITH_TIMEOUT(tarl::test::waitingInPoll(tid), WaitMs);
    unloadFromAnotherThread();
    QCOMPARE(logged(QStringLiteral("transceiver thread has terminated..")), 2);
    // Nothing was taken for an error of the line.
    QCOMPARE(logged(QStringLiteral("ID #-1: @E003")), 0);
}

// An unload while the meter is asked for its information, inside the exchange of a command that
// opened the line: the exchange is given up there, and the command it was opened for does not
// go out to the meter after the unload has asked for the end.
void TestLeicaDisto::unloadWhileTheLineOpens()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 120000);
    sim->setFault(DistoSimulator::Silent);
    command(4);
    QTRY_COMPARE_WITH_TIMEOUT(sim->commands, QStringList{QStringLiteral("N00N")}, WaitMs);
    unloadFromAnotherThread();
    // A marker written on the link's end of the line after the unload: the meter reads it after
    // whatever the link wrote before.
    {
        QFile line(sim->devicePath());
        QVERIFY(line.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(line.write("x\n"), qint64(2));
    }
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(QStringLiteral("x")), WaitMs);
    QCOMPARE(sim->commands, (QStringList{"N00N", "x"}));
    QCOMPARE(logged(QStringLiteral("transceiver thread has terminated..")), 2);
}

// The stop command lost on the line: the meter streams on, and the link gives up after its
// time-out rather than dropping the stream's lines for as long as the meter measures.
void TestLeicaDisto::stopNotHeardTimesOut()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 600, 400);
    sim->setFault(DistoSimulator::StopLost);
    command(6);
    QTRY_VERIFY_WITH_TIMEOUT(sim->isTracking(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("ID #-1: @E006: receive data timeout")) >= 1, 30000);
    QVERIFY(sim->isTracking());
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), false, 30000);
}

void TestLeicaDisto::trackingRefused_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("text");
    QTest::newRow("start afresh") << 6 << "H";
    QTest::newRow("go on") << 7 << "k";
}

// A meter that refuses a tracking command answers with an error and streams nothing. The line is
// sound and the run over (the meter is told to stop all the same): waited for, the stream's
// silence ended in a time-out that closed the line, and the command stood at the run's number,
// holding the temperature poll, for good.
void TestLeicaDisto::trackingRefused()
{
    QFETCH(int, command);
    QFETCH(QString, text);
    QVERIFY(sim->openPty());
    // A lapse far beyond the time-out: the run cannot end by its time.
    load(sim->devicePath(), 600, 600000);
    sim->setError(text, 203);
    this->command(command);
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("ID #-1: @E203")), 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, WaitMs);
    QCOMPARE(sim->commands.mid(sim->commands.indexOf(text)), (QStringList{text, "c"}));
    bool pending = true, tracking = true;
    runIn(plugin, [&] {
        pending = plugin->isPending();
        tracking = plugin->isTrackingActive();
    });
    QVERIFY(!pending);
    QVERIFY(!tracking);
    QCOMPARE(logged(QStringLiteral("ID #-1: @E006")), 0);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    // The line is free for the next command, on the port still open: no info words again.
    sim->commands.clear();
    this->command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    QCOMPARE(sim->commands, (QStringList{"t"}));
}

void TestLeicaDisto::noAnswerThenReopen()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 300);
    sim->setFault(DistoSimulator::Silent);
    command(5);
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("ID #-1: @E006: receive data timeout")) >= 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), false, 30000);
    // The next exchange opens the port again and asks for the info words first.
    sim->setFault(DistoSimulator::NoFault);
    sim->commands.clear();
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    QCOMPARE(sim->commands, (QStringList{"N00N", "N01N", "N02N", "N03N", "t"}));
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
}

void TestLeicaDisto::deviceThatDoesNotOpen_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("inTemporaryFolder");
    QTest::newRow("empty name") << QString() << false;
    QTest::newRow("missing") << QStringLiteral("no-such-port") << true;
    QTest::newRow("a folder") << QString() << true;
    QTest::newRow("a plain file") << QStringLiteral("plain") << true;
    QTest::newRow("a named pipe") << QStringLiteral("pipe") << true;
    QTest::newRow("non-ASCII, missing") << QString::fromUtf8("k\u00e4se") << true;
}

// A device that is no serial port is reported as not opened, for every command in turn: the link
// is not left busy or connected by the first failure.
void TestLeicaDisto::deviceThatDoesNotOpen()
{
    QFETCH(QString, device);
    QFETCH(bool, inTemporaryFolder);
    QString path = device;
    if (inTemporaryFolder) {
        path = harness->tempPath() + QLatin1Char('/') + device;
        if (device == QLatin1String("plain")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("?\r\n");
        }
        else if (device == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
    }
    // A file that is there is never opened: opening alone acts on some (a named pipe lets its
    // writer through).
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const bool watched = QFileInfo::exists(path) && !QFileInfo(path).isDir();
    if (watched)
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN) >= 0);
    load(path);
    const QString said = QStringLiteral("ID #-1: @E002: I/O device is not opened");
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(logged(said), 1, WaitMs);
    command(3);
    QTRY_COMPARE_WITH_TIMEOUT(logged(said), 2, WaitMs);
    char events[4096];
    const bool opened = ::read(watch, events, sizeof events) > 0;
    ::close(watch);
    QVERIFY2(!opened, "the file was opened");
    if (watched)
        QCOMPARE(logged(QStringLiteral("no serial line")), 2);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    bool busy = true;
    runIn(plugin, [&] { busy = plugin->isBusy(); });
    QVERIFY(!busy);
}

void TestLeicaDisto::lineFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("meter closes its side")
        << int(DistoSimulator::CloseOnCommand) << "@E004: receive count failed, closing I/O device";
    QTest::newRow("answer without end")
        << int(DistoSimulator::LongLine) << "@E005: receive data failed, closing I/O device";
}

void TestLeicaDisto::lineFaults()
{
    QFETCH(int, fault);
    QFETCH(QString, error);
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 1000);
    sim->setFault(DistoSimulator::Fault(fault));
    command(3);
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("ID #-1: ") + error) >= 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), false, 30000);
    QVERIFY(logged(QStringLiteral("received device closed signal from transceiver")) >= 1);
}

// The info words are asked in one exchange; the meter answers two and then falls silent. The two
// complete answers are published, and the time-out is reported as before.
void TestLeicaDisto::answersBeforeAFailureAreKept()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 300);
    sim->setAnswer(QStringLiteral("N02N"), QByteArray());
    command(8);
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("ID #-1: @E006: receive data timeout")) >= 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), false, 30000);
    QCOMPARE(value(QStringLiteral(".Info.SerialNumber")).toString(), QStringLiteral("1234567"));
    QCOMPARE(value(QStringLiteral(".Info.SoftwareVersion")).toString(), QStringLiteral("2.1.5"));
    QCOMPARE(value(QStringLiteral(".Info.HardwareVersion")).toString(), QString());
    QCOMPARE(sim->commands, (QStringList{"N00N", "N01N", "N02N"}));
}

void TestLeicaDisto::errorAnswers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("@E255") << 255 << "ID #-1: @E255: Receiver signal too low, e.g. distance > 100 m";
    QTest::newRow("@E999") << 999 << "ID #-1: @E999: Unknown Leica Disto error";
}

void TestLeicaDisto::errorAnswers()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    sim->setError(QStringLiteral("G"), code);
    command(5);
    QTRY_COMPARE_WITH_TIMEOUT(logged(text), 1, WaitMs);
    // A meter's error answer leaves the line open.
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".Read.Distance")).toDouble(), 0.0);
}

void TestLeicaDisto::editedErrorTexts()
{
    QVERIFY(sim->openPty());
    TarnVArray errors;
    for (const QString& e :
         {QStringLiteral("@E000 - something is wrong"), QStringLiteral("@E255 - too far away")})
        errors.append(e);
    // The request replaces the first two texts; the others stay.
    load(sim->devicePath(), 600, 400, errors);
    sim->setError(QStringLiteral("G"), 255);
    sim->setError(QStringLiteral("p"), 999);
    command(5);
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("ID #-1: @E255 - too far away")), 1, WaitMs);
    command(3);
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("ID #-1: @E999 - something is wrong")), 1, WaitMs);
}

// A reading and the buffer of readings hold what the meter answered: a value a client writes past
// them is not taken. Taken, it grew the buffer by as many empty readings as its index asked for,
// and stood behind the meter's readings as one of them after the next answer.
void TestLeicaDisto::readingsNotWrittenFromOutside_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("written");
    QTest::newRow("link connected") << ".Link.Connected" << QVariant(true);
    QTest::newRow("distance") << ".Read.Distance" << QVariant(9.9);
    QTest::newRow("temperature") << ".Read.Temperature" << QVariant(99.0);
    QTest::newRow("serial number") << ".Info.SerialNumber" << QVariant(QStringLiteral("forged"));
    QTest::newRow("software version") << ".Info.SoftwareVersion" << QVariant(QStringLiteral("9.9.9"));
    QTest::newRow("hardware version") << ".Info.HardwareVersion" << QVariant(QStringLiteral("9.9"));
    QTest::newRow("raw signal") << ".Read.RawSignal" << QVariant(9.9);
    QTest::newRow("production date") << ".Info.ProductionDate" << QVariant(QDate(2020, 2, 2));
    QTest::newRow("raw distances") << ".RawData.Distance" << QVariant(9.9);
    QTest::newRow("raw times") << ".RawData.Timestamp" << QVariant(QDateTime::currentDateTime());
}

// What the meter told and the link's state are the plug-in's own: a value written from outside
// would show a link that is down as connected, or a reading the meter never gave.
void TestLeicaDisto::readingsNotWrittenFromOutside()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, written);
    load(harness->tempPath() + QStringLiteral("/no-meter"));
    const TarnVArray before = values(suffix);
    QVERIFY(harness->requestUpdate(QStringLiteral("disto") + suffix, TarnVArray{written}, 0));
    // The operator's own input still goes through, after the request above.
    command(1);
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("command processed for Leica Disto:")), 1, WaitMs);
    QCOMPARE(values(suffix), before);
}

void TestLeicaDisto::profileWrittenByOthers_data()
{
    QTest::addColumn<TarnVArray>("written");
    QTest::addColumn<int>("index");
    // What the profile holds afterwards; empty: the two distances it held before.
    QTest::addColumn<TarnVArray>("held");
    QTest::newRow("a longer profile") << TarnVArray{1.5, 2.5, 3.5} << 0 << TarnVArray{1.5, 2.5, 3.5};
    QTest::newRow("appended") << TarnVArray{3.5} << 2 << TarnVArray{1.0, 2.0, 3.5};
    QTest::newRow("whole number") << TarnVArray{4} << 1 << TarnVArray{1.0, 4.0};
    QTest::newRow("number as text") << TarnVArray{QStringLiteral("4.5")} << 0 << TarnVArray{4.5, 2.0};
    QTest::newRow("text") << TarnVArray{QStringLiteral("abc")} << 0 << TarnVArray();
    QTest::newRow("switch") << TarnVArray{true} << 0 << TarnVArray();
    QTest::newRow("empty value") << TarnVArray{QVariant()} << 0 << TarnVArray();
    QTest::newRow("date") << TarnVArray{QDate(2020, 2, 2)} << 0 << TarnVArray();
    QTest::newRow("past the end") << TarnVArray{9.0} << 5 << TarnVArray();
}

// The profile is left to the windows and plug-ins that use it: any number of distances, from
// within the list or right after it, and nothing else.
void TestLeicaDisto::profileWrittenByOthers()
{
    QFETCH(TarnVArray, written);
    QFETCH(int, index);
    QFETCH(TarnVArray, held);
    load(harness->tempPath() + QStringLiteral("/no-meter"));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Profile.Distance"), TarnVArray{1.0, 2.0}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Profile.Distance"), written, index));
    flush();
    const TarnVArray expected = held.isEmpty() ? TarnVArray{1.0, 2.0} : held;
    const TarnVArray now = values(QStringLiteral(".Profile.Distance"));
    QCOMPARE(now, expected);
    for (const QVariant& v : now)
        QCOMPARE(v.userType(), int(QMetaType::Double));
}

void TestLeicaDisto::readingsWrittenPastTheirValues()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    command(5);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Distance")).toDouble(), 1.2345, WaitMs);
    QCOMPARE(values(QStringLiteral(".RawData.Distance")), TarnVArray{1.2345});
    // The command has been carried out and falls back to 0: the next 5 is a new command.
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, WaitMs);
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.RawData.Distance"), TarnVArray{9.9}, 3));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.RawData.Timestamp"),
                                   TarnVArray{QDateTime::currentDateTime()}, 1));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Read.Distance"), TarnVArray{9.9}, 1));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Read.Temperature"), TarnVArray{9.9}, 100000));
    flush();
    command(5);
    QTRY_COMPARE_WITH_TIMEOUT(sim->commands.count(QStringLiteral("G")), 2, WaitMs);
    // The exchange that read the second answer has ended before this runs.
    flush();
    QCOMPARE(values(QStringLiteral(".RawData.Distance")), (TarnVArray{1.2345, 1.2345}));
    QCOMPARE(values(QStringLiteral(".RawData.Timestamp")).size(), 2);
    QCOMPARE(values(QStringLiteral(".Read.Distance")), TarnVArray{1.2345});
    QCOMPARE(values(QStringLiteral(".Read.Temperature")).size(), 1);
}

void TestLeicaDisto::damagedAnswerPublishesNothing_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("distance cut short") << 5 << "G" << QByteArray("31..00+0001\r\n");
    QTest::newRow("distance garbled") << 5 << "G" << QByteArray("31..00+0001x345\r\n");
    QTest::newRow("temperature cut short") << 8 << "t" << QByteArray("40..00+0000019\r\n");
}

// A reading damaged on the line is no reading: the values and the distance buffer stay as the
// last good answers left them.
void TestLeicaDisto::damagedAnswerPublishesNothing()
{
    QFETCH(int, cmd);
    QFETCH(QString, sent);
    QFETCH(QByteArray, answer);
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    command(5);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Distance")).toDouble(), 1.2345, WaitMs);
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    sim->setAnswer(sent, answer);
    command(cmd);
    QTRY_COMPARE_WITH_TIMEOUT(sim->commands.count(sent), 2, WaitMs);
    // The exchange that read the damaged answer has ended before this runs.
    flush();
    QCOMPARE(value(QStringLiteral(".Read.Distance")).toDouble(), 1.2345);
    QCOMPARE(values(QStringLiteral(".RawData.Distance")), TarnVArray{1.2345});
    QCOMPARE(values(QStringLiteral(".RawData.Timestamp")).size(), 1);
    QCOMPARE(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
}

void TestLeicaDisto::leftOverInput()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    const QByteArray unsolicited = DistoSimulator::word(31, 99999);
    sim->sendUnsolicited(unsolicited);
    sim->temperature = 19.0;
    // The word has reached the link's side of the line before the next command is written.
    QTRY_VERIFY_WITH_TIMEOUT(bytesWaitingAt(sim->devicePath()) >= unsolicited.size(), WaitMs);
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 19.0, WaitMs);
    QVERIFY(logged(QStringLiteral("<=== 31..00+00099999")) >= 1);
    QCOMPARE(value(QStringLiteral(".Read.Distance")).toDouble(), 0.0);
}

void TestLeicaDisto::socatPair()
{
    const QString program = QStringLiteral(TARN_SOCAT);
    if (program.isEmpty() || program.endsWith(QLatin1String("NOTFOUND")))
        QSKIP("socat is needed for the pseudo-terminal pair");
    QTemporaryDir dir;
    const QString meterSide = dir.filePath(QStringLiteral("meter"));
    const QString linkSide = dir.filePath(QStringLiteral("link"));
    socat.start(program, {QStringLiteral("PTY,raw,echo=0,link=") + meterSide,
                          QStringLiteral("PTY,raw,echo=0,link=") + linkSide});
    QVERIFY(socat.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(meterSide) && QFile::exists(linkSide), WaitMs);
    QVERIFY(sim->openDevice(meterSide));
    load(linkSide);
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    QCOMPARE(value(QStringLiteral(".Info.SerialNumber")).toString(), QStringLiteral("1234567"));
    // The meter's side goes away: socat ends and the link sees its line closed.
    sim->setFault(DistoSimulator::CloseOnCommand);
    command(3);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), false, WaitMs);
}

// A command that keeps its value once carried out (1 and 2) is carried out again when an operator
// writes it again: the request is a new command, though the publication already holds it.
void TestLeicaDisto::sameCommandAgain()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    for (int n = 1; n <= 2; ++n) {
        command(1);
        QTRY_COMPARE_WITH_TIMEOUT(sim->commands.count(QStringLiteral("a")), n, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("command processed for Leica Disto:")), n, WaitMs);
        QCOMPARE(value(QStringLiteral(".Disto.Command")).toInt(), 1);
    }
}

// A meter named by a link that comes and goes with its radio connection (as /dev/rfcomm0 does):
// not there at load, there later, gone, and back as another meter. Every command finds the line as
// it is then; the link state follows, and each opening asks the info words of the meter now there.
void TestLeicaDisto::meterGoesAndComesBackUnderItsName()
{
    QVERIFY(sim->openPty());
    const QString path = harness->tempPath() + QStringLiteral("/rfcomm0");
    load(path);
    const QString notOpened = QStringLiteral("ID #-1: @E002: I/O device is not opened");
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(logged(notOpened), 1, WaitMs);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);

    QVERIFY(QFile::link(sim->devicePath(), path));
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".Info.SerialNumber")).toString(), QStringLiteral("1234567"));

    // Gone: the next command fails on the line and closes it.
    sim.reset();
    QVERIFY(QFile::remove(path));
    command(8);
    QTRY_VERIFY_WITH_TIMEOUT(traces->containing(QStringLiteral("ID #-1: @E00")).size() > 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), false, WaitMs);

    // Back as another meter.
    sim.reset(new DistoSimulator);
    sim->serial = 7654321;
    sim->temperature = 19.0;
    QVERIFY(sim->openPty());
    QVERIFY(QFile::link(sim->devicePath(), path));
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 19.0, WaitMs);
    QCOMPARE(sim->commands, (QStringList{"N00N", "N01N", "N02N", "N03N", "t"}));
    QCOMPARE(value(QStringLiteral(".Info.SerialNumber")).toString(), QStringLiteral("7654321"));
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
}

// The meter goes away while it streams distances (its radio link lost): the run ends with the
// line's error and the line is closed. Back under its name, a new run streams again from the
// start and ends after its lapse, and the link takes the next command.
void TestLeicaDisto::meterGoneWhileTracking()
{
    QVERIFY(sim->openPty());
    const QString path = harness->tempPath() + QStringLiteral("/rfcomm0");
    QVERIFY(QFile::link(sim->devicePath(), path));
    load(path, 600, 600000);
    command(6);
    QTRY_VERIFY_WITH_TIMEOUT(values(QStringLiteral(".RawData.Distance")).size() >= 3, WaitMs);
    QVERIFY(sim->isTracking());
    sim.reset();
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("ID #-1: @E00")) >= 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), false, WaitMs);

    sim.reset(new DistoSimulator);
    sim->distance = 2.5;
    QVERIFY(sim->openPty());
    QVERIFY(QFile::link(sim->devicePath(), path));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Setup.TrackingLapse"), TarnVArray{300u}, 0));
    command(6);
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("distance tracking finished..")) == 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, WaitMs);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(!sim->isTracking());
    QCOMPARE(sim->commands.first(), QStringLiteral("N00N"));
    QVERIFY(sim->commands.contains(QStringLiteral("H")));
    QCOMPARE(sim->commands.last(), QStringLiteral("c"));
    // The new run holds the new meter's readings alone.
    const TarnVArray raw = values(QStringLiteral(".RawData.Distance"));
    QVERIFY(!raw.isEmpty());
    for (const QVariant& d : raw)
        QVERIFY2(d.toDouble() >= 2.5, qPrintable(d.toString()));
    QCOMPARE(values(QStringLiteral(".RawData.Timestamp")).size(), raw.size());
    // The link is free: the next command goes out and is answered.
    command(8);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(QStringLiteral("t")), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
}

void TestLeicaDisto::storedLineSettingsReachTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("speed");
    QTest::newRow("19200,o,7,1") << "19200,o,7,1" << int(B19200);
    QTest::newRow("38400,e,8,2") << "38400,e,8,2" << int(B38400);
    QTest::newRow("1200,n,8,1") << "1200,n,8,1" << int(B1200);
}

// The line settings stored by one run are those the next run opens the line with. (A pseudo-
// terminal keeps 8 data bits without parity whatever it is asked for: the speed and the one
// stop bit are what it shows.)
void TestLeicaDisto::storedLineSettingsReachTheLine()
{
    QFETCH(QString, text);
    QFETCH(int, speed);
    QVERIFY(sim->openPty());
    const QString database = harness->tempPath() + QStringLiteral("/disto.leicadisto.db");
    plugin = new LeicaDisto;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
    pluginId = harness->registerPlugin(plugin, QStringLiteral("disto"), database);
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Link.Settings"), TarnVArray{text}, 0));
    flush();
    harness->unload(pluginId);
    load(sim->devicePath());
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), text);
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);

    const int fd =
        ::open(QFile::encodeName(sim->devicePath()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fd >= 0);
    struct termios line {};
    const int got = ::tcgetattr(fd, &line);
    ::close(fd);
    QCOMPARE(got, 0);
    QCOMPARE(int(cfgetospeed(&line)), speed);
    QCOMPARE(int(line.c_cflag & CSTOPB), 0);
}

// A longer story: commands from two windows pile up behind one another and behind a tracking run;
// during the run a NaN command and a setting of the wrong type are written and refused, and a new
// tracking lapse is taken; the plug-in is loaded again on what it stored. Each command reaches the
// meter once and in order, the command publication ends at the last command written, the raw
// buffers stay in step, and only the settings are kept.
void TestLeicaDisto::commandsPiledUpAroundATrackingRun()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath(), 600, 400);
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Disto.Command"), TarnVArray{3}, 0, QStringLiteral("window")));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Disto.Command"), TarnVArray{1}, 0,
                                   QStringLiteral("other window")));
    command(6);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(QStringLiteral("H")), WaitMs);
    command(qQNaN());
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Setup.TrackingLapse"), TarnVArray{QStringLiteral("abc")}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("disto.Setup.TrackingLapse"), TarnVArray{300u}, 0));
    command(4);
    QTRY_VERIFY_WITH_TIMEOUT(sim->commands.contains(QStringLiteral("o")), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("command processed for Leica Disto: 4")), 1, WaitMs);

    // The meter's commands after the information words, each once, in the order written.
    QStringList meter = sim->commands;
    meter.erase(std::remove_if(meter.begin(), meter.end(), [](const QString& c) { return c.startsWith('N'); }),
                meter.end());
    QCOMPARE(meter, (QStringList{"p", "a", "H", "c", "o"}));
    QVERIFY(!sim->isTracking());
    QCOMPARE(logged(QStringLiteral("distance tracking finished..")), 1);
    // A timer of the plug-in's thread started now, past the fall back to 0, shows the last word.
    std::atomic<bool> past{false};
    runIn(plugin, [&] {
        QTimer::singleShot(4 * LeicaDisto::CommandResetMs, Qt::PreciseTimer, plugin, [&] { past = true; });
    });
    QTRY_VERIFY_WITH_TIMEOUT(past, WaitMs);
    QCOMPARE(value(QStringLiteral(".Disto.Command")).toInt(), 4);
    bool pending = false, busy = true, tracking = true;
    runIn(plugin, [&] {
        pending = plugin->isPending();
        busy = plugin->isBusy();
        tracking = plugin->isTrackingActive();
    });
    QVERIFY(pending); // command 4 holds the temperature poll
    QVERIFY(!busy);
    QVERIFY(!tracking);
    const int readings = values(QStringLiteral(".RawData.Distance")).size();
    QVERIFY(readings >= 1);
    QCOMPARE(values(QStringLiteral(".RawData.Timestamp")).size(), readings);
    QCOMPARE(value(QStringLiteral(".Setup.TrackingLapse")).toUInt(), 300u);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(logged(QStringLiteral("refused (not a finite number); nothing is sent")), 1);
    QCOMPARE(logged(QStringLiteral("TrackingLapse abc refused")), 1);

    // Loaded again on what it stored: the settings come back, the command and readings do not.
    const QString database = harness->tempPath() + QStringLiteral("/disto.leicadisto.db");
    harness->unload(pluginId);
    plugin = new LeicaDisto;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
    pluginId = harness->registerPlugin(plugin, QStringLiteral("disto"), database);
    QCOMPARE(value(QStringLiteral(".Setup.TrackingLapse")).toUInt(), 300u);
    QCOMPARE(value(QStringLiteral(".Link.Timeout")).toInt(), 600);
    QCOMPARE(value(QStringLiteral(".Disto.Command")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    // An empty publication reads as the core's placeholder text.
    for (const char* raw : {".RawData.Distance", ".RawData.Timestamp"}) {
        const TarnVArray held = values(QLatin1String(raw));
        QVERIFY2(held.isEmpty() || Publication::IsPlaceholder(held), raw);
    }
    // The new lapse ends the next run.
    command(6);
    QTRY_COMPARE_WITH_TIMEOUT(sim->commands.count(QStringLiteral("c")), 2, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("distance tracking finished..")), 2, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Disto.Command")).toInt(), 0, WaitMs);
}

QTEST_MAIN(TestLeicaDisto)
#include "tst_leicadisto.moc"

// What the meter told one run, and the command the run ended on, are no part of the next run:
// the readings, the link state and the command start from their defaults, nothing is sent at the
// load, and the next command goes out as written.
void TestLeicaDisto::nextLoadStartsFromWhatItTells()
{
    QVERIFY(sim->openPty());
    load(sim->devicePath());
    command(5);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Distance")).toDouble(), 1.2345, WaitMs);
    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    // Left standing at the unload: its answer does not clear it.
    command(4);
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("command processed for Leica Disto:")), 3, WaitMs);
    QCOMPARE(value(QStringLiteral(".Disto.Command")).toInt(), 4);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".Info.SerialNumber")).toString(), QStringLiteral("1234567"));
    harness->unload(pluginId);

    const QStringList sentBefore = sim->commands;
    plugin = new LeicaDisto;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnleicadisto.so"));
    pluginId = harness->registerPlugin(plugin, QStringLiteral("disto"),
                                       harness->tempPath() + QStringLiteral("/disto.leicadisto.db"));
    QVERIFY(harness->waitForPublication(QStringLiteral("disto.Link.Settings"), WaitMs));
    flush();
    QCOMPARE(value(QStringLiteral(".Disto.Command")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Read.Distance")).toDouble(), 0.0);
    QCOMPARE(value(QStringLiteral(".Read.Temperature")).toDouble(), 0.0);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(value(QStringLiteral(".Info.SerialNumber")).toString(), QString());
    // No distance of the last run: the buffer holds none yet.
    QVERIFY(values(QStringLiteral(".RawData.Distance")).value(0).userType() != QMetaType::Double);
    QCOMPARE(value(QStringLiteral(".Link.Device")).toString(), sim->devicePath());
    QCOMPARE(sim->commands, sentBefore);
    bool pending = true;
    runIn(plugin, [&] { pending = plugin->isPending(); });
    QVERIFY(!pending);

    command(8);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), true, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Read.Temperature")).toDouble(), 23.5, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Info.SerialNumber")).toString(), QStringLiteral("1234567"),
                              WaitMs);
    QCOMPARE(sim->commands.mid(sentBefore.size()), (QStringList{"N00N", "N01N", "N02N", "N03N", "t"}));
}

// The transceiver by itself, its exchanges run from a thread of their own while this one serves
// the meter: an exchange before the thread has made the port is reported as "@E001" and leaves
// the line alone; an element of empty text (a number outside the command table) writes nothing
// and takes the next answer, one the meter sent unasked included; with none coming it ends in
// "@E006" with the line closed, and the next exchange opens it again before it writes.
void TestLeicaDisto::transceiverBeforeItsPortAndAnswerOnlyElements()
{
    QVERIFY(sim->openPty());
    PortSettings settings = ParsePortSettings(QStringLiteral("9600,n,8,1"));
    settings.Timeout_Millisec = 300;
    TransCeiver transceiver(sim->devicePath(), settings);
    QMutex lock;
    QStringList reports; // command, then the answer texts
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};
    connect(&transceiver, &TransCeiver::ReceiveDataSignal, &transceiver,
            [&](int distoCommand, const TarnVArray& received) {
                QStringList line{QString::number(distoCommand)};
                for (int i = 0; i < received.size(); i += 2)
                    line << received.at(i).toString();
                QMutexLocker locker(&lock);
                reports << line.join(QLatin1Char(' '));
            },
            Qt::DirectConnection);
    connect(&transceiver, &TransCeiver::DeviceOpenedSignal, &transceiver, [&] { ++opened; }, Qt::DirectConnection);
    connect(&transceiver, &TransCeiver::DeviceClosedSignal, &transceiver, [&] { ++closed; }, Qt::DirectConnection);
    const auto taken = [&] {
        QMutexLocker locker(&lock);
        return reports.isEmpty() ? QString() : reports.takeFirst();
    };
    const auto exchange = [&](int distoCommand) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            transceiver.TransmitDataSlot(distoCommand, TarnVArray{DistoCommandString(distoCommand)}, 300, false);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, WaitMs);
        t.join();
    };

    transceiver.TransmitDataSlot(8, TarnVArray{DistoCommandString(8)}, 300, false);
    QCOMPARE(taken(), QStringLiteral("-1 @E001"));
    QCOMPARE(opened.load(), 0);
    QVERIFY(!transceiver.isOpened());

    transceiver.start();
    QVERIFY(transceiver.waitForPort(WaitMs));
    auto stop = qScopeGuard([&] {
        transceiver.quit();
        transceiver.wait();
    });
    sim->sendUnsolicited("31..00+00012345\r\n");
    exchange(99);
    QCOMPARE(taken(), QStringLiteral("99 31..00+00012345\r\n"));
    QCOMPARE(opened.load(), 1);

    sim->setFault(DistoSimulator::Silent);
    exchange(-3);
    QCOMPARE(taken(), QStringLiteral("-1 @E006"));
    QCOMPARE(closed.load(), 1);
    QVERIFY(!transceiver.isOpened());
    QVERIFY(sim->commands.isEmpty());

    sim->setFault(DistoSimulator::NoFault);
    exchange(8);
    QCOMPARE(taken(), QStringLiteral("8 40..00+00000235\r\n"));
    QCOMPARE(opened.load(), 2);
    QCOMPARE(sim->commands, QStringList{QStringLiteral("t")});
    QMutexLocker locker(&lock);
    QCOMPARE(reports, QStringList());
}
