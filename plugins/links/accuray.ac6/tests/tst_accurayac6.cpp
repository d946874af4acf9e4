// The AC6 link plug-in against the converter simulator on loopback: its settings and where the
// first address comes from, answers by type, control code, access code and ".Ack.Msg.ETX", the
// two-byte length field, a changed address, and faults on the line.

#include "ac6converter.h"
#include "accurayac6.h"
#include "messagecapture.h"
#include "pluginfixture.h"
#include "storedsetting.h"

#include "publication.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cmath>
#include <limits>

#include <sys/socket.h>

#include <memory>

using namespace tarl;
using tarl::test::MessageCapture;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

namespace {

// The link's trace lines, from initTestCase on.
std::unique_ptr<MessageCapture> traces;

QStringList loggedWith(const QString& part)
{
    return traces->containing(part);
}

using C = Ac6Converter;

} // namespace

class TestAccurayAc6 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { traces = std::make_unique<MessageCapture>("tarn.accuray.ac6"); }
    void cleanupTestCase() { traces.reset(); }
    void init();
    void cleanup();
    void addresses_data();
    void addresses();
    void refusedPortSaidOnce();
    void addressWithoutHostSaidOnce_data();
    void addressWithoutHostSaidOnce();
    void settings();
    void storedAddressWins();
    void answers_data();
    void answers();
    void unknownCode();
    void nonFiniteSettingsKept();
    void settingsThatAreNoWholeNumberKept_data();
    void settingsThatAreNoWholeNumberKept();
    void settingWrittenPastItsValue();
    void refusedSettingNotReadAtTheNextLoad_data();
    void refusedSettingNotReadAtTheNextLoad();
    void answerModeSwitchKeptAcrossARestart();
    void scaleFactorsKeptAcrossARestart_data();
    void scaleFactorsKeptAcrossARestart();
    void setupDataKeptAcrossARestart();
    void addressChange();
    void addressThatIsNoTextKept_data();
    void addressThatIsNoTextKept();
    void addressChangedThenRefusedBeforeTheNextTick();
    void lineFaults();
    void messageCutByTheLine_data();
    void messageCutByTheLine();
    void modesChangedWhileTheLineIsDown();
    void answerJustBeforeUnloadIsSent();
    void converterThatTakesNoAnswersIsDropped();
    void connectLineNamesTheAddress_data();
    void connectLineNamesTheAddress();
    void converterGoneAndBackWithCodeChanged();
    void settingEditedInTheStore_data();
    void settingEditedInTheStore();
    void setupDataNamesTheSettingsOfThisInstance_data();
    void setupDataNamesTheSettingsOfThisInstance();
    void storyOnStoredSettingsChangedMidMessage();
    void answerToTheLastMessageBeforeTheConverterEndsItsSending();
    void twoLinksSwapTheirConverters();

private:
    void load(const QString& instance, const QString& database = QString());
    QString name(const QString& suffix) const { return instanceName + suffix; }
    // Sends bytes, then a message with a wrong check byte as a marker, and answers what came
    // back before the marker's NAK.
    QStringList answersTo(const QByteArray& bytes);

    std::unique_ptr<PlatformHarness> harness;
    std::unique_ptr<Ac6Converter> converter;
    AccurayAc6* plugin = nullptr;
    QString instanceName;
};

void TestAccurayAc6::init()
{
    traces->clear();
    harness.reset(new PlatformHarness);
    converter.reset(new Ac6Converter);
    QVERIFY(converter->listen());
}

void TestAccurayAc6::cleanup()
{
    harness.reset();
    plugin = nullptr;
    converter.reset();
}

void TestAccurayAc6::load(const QString& instance, const QString& database)
{
    instanceName = instance;
    plugin = new AccurayAc6;
    plugin->SetLocalPluginFileName(harness->tempPath() + QStringLiteral("/tarnaccuray.ac6.so"));
    harness->registerPlugin(plugin, instance, database);
    QVERIFY(harness->waitForPublication(name(QStringLiteral(".Setup.Data"))));
}

QStringList TestAccurayAc6::answersTo(const QByteArray& bytes)
{
    const int before = converter->log.size();
    converter->send(bytes);
    converter->send(C::message(C::profile(0x18, 0x21), true));
    if (!QTest::qWaitFor([&] { return converter->log.mid(before).contains(QStringLiteral("NAK")); }, 30000))
        return {QStringLiteral("no answer to the marker")};
    QStringList got = converter->log.mid(before);
    if (!got.isEmpty() && got.last() == QLatin1String("NAK"))
        got.removeLast();
    return got;
}

void TestAccurayAc6::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("refused");
    QTest::newRow("host and port") << "10.0.0.7:5000"
                                   << "10.0.0.7" << 5000 << QString();
    QTest::newRow("host alone") << "10.0.0.7"
                                << "10.0.0.7" << 4877 << QString();
    QTest::newRow("port not a number") << "conv:x"
                                       << "conv" << 4877 << QString();
    // A number that is no TCP port keeps the default; six digits are not cut to five.
    QTest::newRow("six digits") << "10.0.0.7:500000"
                                << "10.0.0.7" << 4877 << "500000";
    QTest::newRow("past 65535") << "10.0.0.7:99999"
                                << "10.0.0.7" << 4877 << "99999";
    QTest::newRow("port 0") << "10.0.0.7:0"
                            << "10.0.0.7" << 4877 << "0";
}

void TestAccurayAc6::addresses()
{
    QFETCH(QString, text);
    QString host;
    int port = 0;
    QString refused;
    AccurayAc6::addressOf(text, host, port, &refused);
    QTEST(host, "host");
    QTEST(port, "port");
    QTEST(refused, "refused");
}

void TestAccurayAc6::refusedPortSaidOnce()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(converter->port() + 65536);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Settings")), TarnVArray{address}, 0));
    bool stored = false;
    harness->waitForValue(
        name(QStringLiteral(".Link.Settings")),
        [&](const TarnVArray& x, int) { return x.value(0).toString() == address; }, 5000, &stored);
    QVERIFY(stored);
    // The link's next look at its settings, without waiting for its reconnect period. Cut to 16
    // bits, the number would be the converter's own port: the link leaves it instead.
    runIn(plugin, [this] { plugin->slot_timeout(); });
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);
    const QString refusal =
        QStringLiteral("port %1 refused (no TCP port), port 4877 in force").arg(converter->port() + 65536);
    QCOMPARE(traces->containing(refusal).size(), 1);
    // More attempts at the same address say nothing more.
    runIn(plugin, [this] {
        plugin->slot_timeout();
        plugin->slot_timeout();
    });
    QCOMPARE(traces->containing(refusal).size(), 1);
    QCOMPARE(converter->connections(), 1);
}

void TestAccurayAc6::addressWithoutHostSaidOnce_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString("");
    QTest::newRow("blanks") << QString("   ");
    QTest::newRow("port only") << QString(":4877");
}

void TestAccurayAc6::addressWithoutHostSaidOnce()
{
    QFETCH(QString, address);
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Settings")), TarnVArray{address}, 0));
    bool stored = false;
    harness->waitForValue(
        name(QStringLiteral(".Link.Settings")),
        [&](const TarnVArray& x, int) { return x.value(0).toString() == address; }, 5000, &stored);
    QVERIFY(stored);
    runIn(plugin, [this] { plugin->slot_timeout(); });
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);
    const QString line = QStringLiteral("link address '%1' names no host: the link stays unconnected").arg(address);
    QCOMPARE(traces->containing(line).size(), 1);
    runIn(plugin, [this] {
        plugin->slot_timeout();
        plugin->slot_timeout();
    });
    QCOMPARE(traces->containing(line).size(), 1);
    QCOMPARE(converter->connections(), 1);
}

void TestAccurayAc6::settings()
{
    load(QStringLiteral("AC6"));
    const QList<QPair<QString, QVariant>> expected{
        {".Link.Settings", "127.0.0.1:4877"}, {".Message.Length.Field", 1}, {".Ack.Msg.ETX", 0},
        {".Link.Timeout", 500},              {".Caliper.Access.Code", 2},  {".Caliper.Scale.Factor", 100},
        {".Weight.Access.Code", 8},          {".Weight.Scale.Factor", 100}, {".Moisture.1.Access.Code", 11},
        {".Moisture.2.Access.Code", 12},     {".Moisture.Scale.Factor", 100}};
    TarnVArray names;
    for (const auto& e : expected) {
        const TarnVArray v =
            harness->waitForValue(name(e.first), [](const TarnVArray& x, int) { return x.size() == 1; });
        QCOMPARE(v.value(0).toString(), e.second.toString());
        names.append(name(e.first));
    }
    const TarnVArray setup = harness->waitForValue(name(QStringLiteral(".Setup.Data")),
                                                   [](const TarnVArray& x, int) { return x.size() == 11; });
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(setup.value(i).toString(), names.at(i).toString());
    // The alias table exists, empty.
    const QString connection = QStringLiteral("tst_accurayac6");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(harness->tempPath() + QStringLiteral("/tarnaccuray.ac6.subcription.alias.db"));
        QVERIFY(db.open());
        QVERIFY(db.tables().contains(QStringLiteral("Connections")));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void TestAccurayAc6::storedAddressWins()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    const QString first = QStringLiteral("127.0.0.1:%1").arg(converter->port());
    load(first, database);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QCOMPARE(harness->waitForValue(name(QStringLiteral(".Link.Settings")),
                                   [](const TarnVArray& x, int) { return x.size() == 1; })
                 .value(0)
                 .toString(),
             first);
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);

    harness.reset(new PlatformHarness);
    load(QStringLiteral("127.0.0.1:1"), database);
    instanceName = QStringLiteral("127.0.0.1:1");
    QCOMPARE(harness->waitForValue(name(QStringLiteral(".Link.Settings")),
                                   [](const TarnVArray& x, int) { return x.size() == 1; })
                 .value(0)
                 .toString(),
             first);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
}

void TestAccurayAc6::answers_data()
{
    QTest::addColumn<int>("ackAtEtx");
    QTest::addColumn<int>("lengthField");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("answers");
    const QStringList ack{QStringLiteral("ACK")};
    const QStringList none;
    const QStringList nak{QStringLiteral("NAK")};
    QTest::newRow("1A 04 21 3D") << 0 << 1 << QByteArray::fromHex("021A04213D03") << ack;
    QTest::newRow("18 04 21 3F") << 0 << 1 << QByteArray::fromHex("021804213F03") << none;
    QTest::newRow("caliper, code 1") << 0 << 1 << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("caliper, code 2") << 0 << 1 << C::message(C::profile(0x1A, 0x22)) << none;
    QTest::newRow("caliper, code 0") << 0 << 1 << C::message(C::profile(0x1A, 0x20)) << none;
    QTest::newRow("weight") << 0 << 1 << C::message(C::profile(0x1A, 0x81)) << ack;
    QTest::newRow("moisture 1") << 0 << 1 << C::message(C::profile(0x1A, 0xB1)) << ack;
    QTest::newRow("moisture 2") << 0 << 1 << C::message(C::profile(0x1A, 0xC1)) << ack;
    QTest::newRow("moisture 2, type 18") << 0 << 1 << C::message(C::profile(0x18, 0xC1)) << none;
    QTest::newRow("unknown code") << 0 << 1 << C::message(C::profile(0x1A, 0x51)) << none;
    QTest::newRow("other type") << 0 << 1 << C::message(C::profile(0x19, 0x21)) << none;
    QTest::newRow("bad check") << 0 << 1 << C::message(C::profile(0x1A, 0x21), true) << nak;
    QTest::newRow("ACK at ETX: one ACK") << 1 << 1 << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("ACK at ETX: type 18") << 1 << 1 << C::message(C::profile(0x18, 0x21)) << ack;
    QTest::newRow("ACK at ETX: bad check") << 1 << 1 << C::message(C::profile(0x1A, 0x21), true) << ack;
    QTest::newRow("two-byte length") << 0 << 2 << C::message(C::profile(0x1A, 0x21, 2)) << ack;
    QTest::newRow("two-byte length, code 2") << 0 << 2 << C::message(C::profile(0x1A, 0x22, 2)) << none;
    QTest::newRow("two-byte length read as one") << 0 << 1 << C::message(C::profile(0x1A, 0x21, 2)) << none;
    QTest::newRow("escaped bytes in the data")
        << 0 << 1 << C::message(C::profile(0x1A, 0x81, 1, QByteArray("\x02\x03\x03", 3))) << ack;
    // A length byte of 02 or 03 goes escaped on the line: the escape does not move the profile byte.
    QTest::newRow("escaped length") << 0 << 1 << C::message(C::profile(0x1A, 0x21, 1, QByteArray(1, '\x10'))) << ack;
    QTest::newRow("two-byte length, high byte escaped")
        << 0 << 2 << C::message(C::profile(0x1A, 0x21, 2, QByteArray(600, '\x10'))) << ack;
    // The longest profile a two-byte length declares, every data byte escaped on the line.
    QTest::newRow("two-byte length, longest profile")
        << 0 << 2 << C::message(C::profile(0x1A, 0x21, 2, QByteArray(0xFFFF - 2, '\x02'))) << ack;
    QTest::newRow("two-byte length, low byte escaped")
        << 0 << 2 << C::message(C::profile(0x1A, 0x81, 2, QByteArray(1, '\x10'))) << ack;
    // A message that ends at its length field holds no profile: the byte after it is the check
    // byte, which here reads as a caliper profile asking for an answer.
    QTest::newRow("no profile byte, one-byte length") << 0 << 1 << QByteArray::fromHex("021A392103") << none;
    QTest::newRow("no profile byte, two-byte length") << 0 << 2 << QByteArray::fromHex("021A00392103") << none;
    // Any length field setting other than 1 is the two-byte field, at the ends of int too.
    QTest::newRow("two-byte length, field setting at the least int")
        << 0 << std::numeric_limits<int>::min() << C::message(C::profile(0x1A, 0x21, 2)) << ack;
    QTest::newRow("two-byte length, field setting at the largest int")
        << 0 << std::numeric_limits<int>::max() << C::message(C::profile(0x1A, 0x21, 2)) << ack;
}

void TestAccurayAc6::answers()
{
    QFETCH(int, ackAtEtx);
    QFETCH(int, lengthField);
    QFETCH(QByteArray, bytes);
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Message.Length.Field")), TarnVArray{lengthField}, 0));
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Ack.Msg.ETX")), TarnVArray{ackAtEtx}, 0));
    harness->waitForValue(name(QStringLiteral(".Ack.Msg.ETX")),
                          [&](const TarnVArray& x, int) { return x.value(0).toInt() == ackAtEtx; });
    harness->waitForValue(name(QStringLiteral(".Message.Length.Field")),
                          [&](const TarnVArray& x, int) { return x.value(0).toInt() == lengthField; });
    if (ackAtEtx == 1) {
        // Every message is answered with ACK then, the marker too: a lone STX left to time out
        // is the marker instead, and its NAK comes after every answer to the message.
        QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{100}, 0));
        harness->waitForValue(name(QStringLiteral(".Link.Timeout")),
                              [](const TarnVArray& x, int) { return x.value(0).toInt() == 100; });
        converter->send(bytes);
        converter->send(QByteArray(1, '\x02'));
        QTRY_VERIFY_WITH_TIMEOUT(converter->log.contains(QStringLiteral("NAK")), 30000);
        QStringList got = converter->log;
        QCOMPARE(got.takeLast(), QStringLiteral("NAK"));
        QTEST(got, "answers");
        return;
    }
    QTEST(answersTo(bytes), "answers");
}

void TestAccurayAc6::unknownCode()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x51))), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(loggedWith(QStringLiteral("AC6 Unknown Access Code or Control Group 5")).size(),
                              1, 30000);
}

// Settings that are not numbers are refused: the length field, the ACK mode and the time-out in
// force stay, and a profile is answered as before.
void TestAccurayAc6::nonFiniteSettingsKept()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Message.Length.Field")), TarnVArray{qQNaN()}, 0));
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Ack.Msg.ETX")), TarnVArray{qInf()}, 0));
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{qQNaN()}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(loggedWith(QStringLiteral(".Link.Timeout nan refused")).size(), 1, 30000);
    QCOMPARE(tarl::test::observe(plugin, name(QStringLiteral(".Link.Timeout"))).values.value(0), QVariant(500));
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x21))), QStringList{QStringLiteral("ACK")});
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x81))), QStringList{QStringLiteral("ACK")});
    QCOMPARE(loggedWith(QStringLiteral(".Message.Length.Field nan refused (not a finite number); 1 kept")).size(), 1);
}

void TestAccurayAc6::settingsThatAreNoWholeNumberKept_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("answers");
    const QStringList ack{QStringLiteral("ACK")};
    const QStringList none;
    // 2.7 would name access code 3; the caliper keeps code 2.
    QTest::newRow("fraction for an access code, its code kept")
        << ".Caliper.Access.Code" << QVariant(2.7) << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("fraction for an access code, no other code")
        << ".Caliper.Access.Code" << QVariant(2.7) << C::message(C::profile(0x1A, 0x31)) << none;
    QTest::newRow("text for an access code")
        << ".Caliper.Access.Code" << QVariant(QStringLiteral("abc")) << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("beyond int for an access code")
        << ".Weight.Access.Code" << QVariant(4294967304.0) << C::message(C::profile(0x1A, 0x81)) << ack;
    // 2.4 would switch to the two-byte length field.
    QTest::newRow("fraction for the length field")
        << ".Message.Length.Field" << QVariant(2.4) << C::message(C::profile(0x1A, 0x21)) << ack;
    // 0.6 would hand every answer to the receiver, at ETX.
    QTest::newRow("fraction for the answer mode")
        << ".Ack.Msg.ETX" << QVariant(0.6) << C::message(C::profile(0x18, 0x21)) << none;
    // Neither 0 nor 1: no message would be answered, by the receiver or the plug-in.
    QTest::newRow("answer mode 2")
        << ".Ack.Msg.ETX" << QVariant(2) << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("answer mode -1")
        << ".Ack.Msg.ETX" << QVariant(-1) << C::message(C::profile(0x1A, 0x21)) << ack;
    // A switch is no access code: on would name code 1.
    QTest::newRow("switch for an access code")
        << ".Caliper.Access.Code" << QVariant(true) << C::message(C::profile(0x1A, 0x11)) << none;
    // Nor a time: on would be 1 ms.
    QTest::newRow("switch for the time-out") << ".Link.Timeout" << QVariant(true) << C::message(C::profile(0x1A, 0x21)) << ack;
    // No time at all: every message split over two reads would be dropped with NAK.
    QTest::newRow("time-out 0") << ".Link.Timeout" << QVariant(0) << C::message(C::profile(0x1A, 0x21)) << ack;
}

void TestAccurayAc6::settingsThatAreNoWholeNumberKept()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(setting), TarnVArray{value}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(
        loggedWith(name(setting) + QLatin1Char(' ') + value.toString() + QStringLiteral(" refused")).size(),
        1, 30000);
    QTEST(answersTo(bytes), "answers");
    // Not left standing as if it were in force.
    QVERIFY(tarl::test::observe(plugin, name(setting)).values.value(0) != value);
}

// A setting is one value: written at index 1 it is not taken, and not shown beside the value in
// force as if it were.
void TestAccurayAc6::settingWrittenPastItsValue()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Caliper.Access.Code")), TarnVArray{3}, 1));
    // Handled in order: once the time-out shows 600, the change at index 1 has been decided on.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{600}, 0));
    harness->waitForValue(name(QStringLiteral(".Link.Timeout")),
                          [](const TarnVArray& x, int) { return x.value(0).toInt() == 600; });
    const tarl::test::Observed code =
        tarl::test::observe(plugin, name(QStringLiteral(".Caliper.Access.Code")));
    QCOMPARE(code.values.size(), 1);
    QCOMPARE(code.values.value(0).toInt(), 2);
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x21))), QStringList{QStringLiteral("ACK")});
}

void TestAccurayAc6::refusedSettingNotReadAtTheNextLoad_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("inForce");
    QTest::addColumn<QVariant>("refused");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("length field") << ".Message.Length.Field" << 2 << QVariant(2.4)
                                  << C::message(C::profile(0x1A, 0x21, 2));
    QTest::newRow("access code") << ".Weight.Access.Code" << 9 << QVariant(QStringLiteral("abc"))
                                 << C::message(C::profile(0x1A, 0x91));
    // An empty value equals 0 to a loose comparison: it must not stay stored over a code 0 in
    // force, or the next load would go back to the default code.
    QTest::newRow("empty over code 0") << ".Caliper.Access.Code" << 0 << QVariant()
                                       << C::message(C::profile(0x1A, 0x01));
    QTest::newRow("empty over scale factor 0") << ".Weight.Scale.Factor" << 0 << QVariant()
                                               << C::message(C::profile(0x1A, 0x21));
    QTest::newRow("empty over the one-byte field") << ".Message.Length.Field" << 1 << QVariant()
                                                   << C::message(C::profile(0x1A, 0x21));
    QTest::newRow("empty over no answer at the end") << ".Ack.Msg.ETX" << 0 << QVariant()
                                                     << C::message(C::profile(0x1A, 0x21));
    QTest::newRow("empty over a time-out") << ".Link.Timeout" << 1000 << QVariant()
                                           << C::message(C::profile(0x1A, 0x21));
    QTest::newRow("fraction over a time-out") << ".Link.Timeout" << 1000 << QVariant(700.5)
                                              << C::message(C::profile(0x1A, 0x21));
    // A switch equals 1 to a loose comparison: it must not stay standing over a code 1 in force.
    QTest::newRow("switch over code 1") << ".Caliper.Access.Code" << 1 << QVariant(true)
                                        << C::message(C::profile(0x1A, 0x11));
}

// A refused change leaves the value in force in the setting, so the next load, which reads the
// stored value, goes on with it.
void TestAccurayAc6::refusedSettingNotReadAtTheNextLoad()
{
    QFETCH(QString, setting);
    QFETCH(int, inForce);
    QFETCH(QVariant, refused);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    const QString instance = QStringLiteral("127.0.0.1:%1").arg(converter->port());
    load(instance, database);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(setting), TarnVArray{inForce}, 0));
    bool ok = false;
    harness->waitForValue(
        name(setting), [&](const TarnVArray& x, int) { return x.value(0) == QVariant(inForce); }, 30000, &ok);
    QVERIFY(ok);
    QVERIFY(harness->requestUpdate(name(setting), TarnVArray{refused}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(
        loggedWith(name(setting) + QLatin1Char(' ') + refused.toString() + QStringLiteral(" refused")).size(), 1,
        30000);
    QCOMPARE(answersTo(bytes), QStringList{QStringLiteral("ACK")});
    QTRY_COMPARE_WITH_TIMEOUT(tarl::test::observe(plugin, name(setting)).values.value(0), QVariant(inForce), 30000);
    QVERIFY(!tarl::test::observe(plugin, name(setting)).values.value(0).isNull());
    // Not merely equal to it, as a switch is to 1.
    QCOMPARE(tarl::test::observe(plugin, name(setting)).values.value(0).toString(), QString::number(inForce));
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);

    harness.reset(new PlatformHarness);
    load(instance, database);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QCOMPARE(answersTo(bytes), QStringList{QStringLiteral("ACK")});
    const QVariant loaded = tarl::test::observe(plugin, name(setting)).values.value(0);
    QVERIFY(!loaded.isNull());
    QCOMPARE(loaded.toString(), QString::number(inForce));
}

// The answer mode is a yes or no: a switch is taken for it, and is the mode after a restart too.
void TestAccurayAc6::answerModeSwitchKeptAcrossARestart()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    const QString instance = QStringLiteral("127.0.0.1:%1").arg(converter->port());
    // A message of type 18 is answered only by the receiver, at its end, when the mode is on. With
    // the mode on every message is answered, so a lone STX left to time out marks the end instead.
    const auto answersToType18 = [this]() -> QStringList {
        const int before = converter->log.size();
        converter->send(C::message(C::profile(0x18, 0x21)));
        converter->send(QByteArray(1, '\x02'));
        if (!QTest::qWaitFor([&] { return converter->log.mid(before).contains(QStringLiteral("NAK")); }, 30000))
            return QStringList{QStringLiteral("no answer to the marker")};
        return converter->log.mid(before);
    };
    const QStringList modeOn{QStringLiteral("ACK"), QStringLiteral("NAK")};
    load(instance, database);
    const QString mode = name(QStringLiteral(".Ack.Msg.ETX"));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QCOMPARE(answersToType18(), QStringList{QStringLiteral("NAK")});
    QVERIFY(harness->requestUpdate(mode, TarnVArray{true}, 0));
    bool ok = false;
    harness->waitForValue(mode, [](const TarnVArray& x, int) { return x.value(0).toBool(); }, 30000, &ok);
    QVERIFY(ok);
    QCOMPARE(answersToType18(), modeOn);
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);

    traces->clear();
    harness.reset(new PlatformHarness);
    load(instance, database);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QCOMPARE(answersToType18(), modeOn);
    QCOMPARE(loggedWith(QStringLiteral("refused")).size(), 0);
}

void TestAccurayAc6::scaleFactorsKeptAcrossARestart_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("refused");
    // Stored as they came, NaN would come back as 0 and a fraction rounded at the next load.
    QTest::newRow("NaN") << ".Caliper.Scale.Factor" << QVariant(qQNaN());
    QTest::newRow("fraction") << ".Weight.Scale.Factor" << QVariant(2.5);
    QTest::newRow("text") << ".Moisture.Scale.Factor" << QVariant(QStringLiteral("abc"));
}

// The scale factors are only stored, but stored as what they are: a value that the setting cannot
// hold is refused and the factor in force stays, also after a restart.
void TestAccurayAc6::scaleFactorsKeptAcrossARestart()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, refused);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    load(QStringLiteral("AC6"), database);
    QVERIFY(harness->requestUpdate(name(setting), TarnVArray{refused}, 0));
    // Handled in order: once the time-out shows 600, the change before it has been decided on.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{600}, 0));
    bool ok = false;
    harness->waitForValue(
        name(QStringLiteral(".Link.Timeout")), [](const TarnVArray& x, int) { return x.value(0).toInt() == 600; },
        30000, &ok);
    QVERIFY(ok);
    QCOMPARE(loggedWith(name(setting) + QLatin1Char(' ') + refused.toString() + QStringLiteral(" refused")).size(),
             1);
    QTRY_COMPARE_WITH_TIMEOUT(tarl::test::observe(plugin, name(setting)).values.value(0).toString(),
                              QStringLiteral("100"), 30000);
    harness.reset();
    plugin = nullptr;

    harness.reset(new PlatformHarness);
    load(QStringLiteral("AC6"), database);
    QCOMPARE(tarl::test::observe(plugin, name(setting)).values.value(0).toString(), QStringLiteral("100"));
}

// The names of the settings are the plug-in's own: a window that writes over them would leave
// setup windows pointing at settings that do not exist, also after a restart.
void TestAccurayAc6::setupDataKeptAcrossARestart()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    const QString setup = QStringLiteral(".Setup.Data");
    load(QStringLiteral("AC6"), database);
    QVERIFY(harness->requestUpdate(name(setup), TarnVArray{QStringLiteral("elsewhere")}, 3));
    // Handled in order: once the time-out shows 600, the change before it has been decided on.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{600}, 0));
    bool ok = false;
    harness->waitForValue(
        name(QStringLiteral(".Link.Timeout")), [](const TarnVArray& x, int) { return x.value(0).toInt() == 600; },
        30000, &ok);
    QVERIFY(ok);
    QCOMPARE(tarl::test::observe(plugin, name(setup)).values.value(3).toString(),
             name(QStringLiteral(".Link.Timeout")));
    harness.reset();
    plugin = nullptr;

    harness.reset(new PlatformHarness);
    load(QStringLiteral("AC6"), database);
    const TarnVArray names = tarl::test::observe(plugin, name(setup)).values;
    QCOMPARE(names.size(), 11);
    QCOMPARE(names.value(3).toString(), name(QStringLiteral(".Link.Timeout")));
}

void TestAccurayAc6::addressThatIsNoTextKept_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("why");
    // Read as text, these would be the addresses "" and "nan": the line dropped, and an empty
    // value stored would be read back as an address naming no host at the next load.
    QTest::newRow("empty") << QVariant() << "empty";
    QTest::newRow("NaN") << QVariant(qQNaN()) << "not a text";
    QTest::newRow("number") << QVariant(5) << "not a text";
}

void TestAccurayAc6::addressThatIsNoTextKept()
{
    QFETCH(QVariant, value);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    const QString instance = QStringLiteral("127.0.0.1:%1").arg(converter->port());
    load(instance, database);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Settings")), TarnVArray{value}, 0));
    // Handled in order: once the time-out shows 600, the address before it has been decided on.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{600}, 0));
    bool ok = false;
    harness->waitForValue(
        name(QStringLiteral(".Link.Timeout")), [](const TarnVArray& x, int) { return x.value(0).toInt() == 600; },
        30000, &ok);
    QVERIFY(ok);
    QString inForce;
    runIn(plugin, [&] {
        plugin->slot_timeout();
        inForce = plugin->linkAddress();
    });
    QCOMPARE(inForce, instance);
    // Answered on the same line: it was never dropped.
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x21))), QStringList{QStringLiteral("ACK")});
    QCOMPARE(converter->connections(), 1);
    QCOMPARE(tarl::test::observe(plugin, name(QStringLiteral(".Link.Settings"))).values.value(0),
             QVariant(instance));
    QCOMPARE(loggedWith(name(QStringLiteral(".Link.Settings")) + QLatin1Char(' ') + value.toString() +
                        QStringLiteral(" refused (") + why + QStringLiteral("); ") + instance +
                        QStringLiteral(" kept"))
                 .size(),
             1);
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);

    harness.reset(new PlatformHarness);
    load(instance, database);
    QCOMPARE(tarl::test::observe(plugin, name(QStringLiteral(".Link.Settings"))).values.value(0),
             QVariant(instance));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
}

void TestAccurayAc6::addressChange()
{
    Ac6Converter second;
    QVERIFY(second.listen());
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    // An address without a port would go to 4877; this one names the second converter.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Settings")),
                                   TarnVArray{QStringLiteral("127.0.0.1:%1").arg(second.port())}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(second.hasLink(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);
    second.send(C::message(C::profile(0x1A, 0x21)));
    QTRY_COMPARE_WITH_TIMEOUT(second.log, QStringList{QStringLiteral("ACK")}, 30000);
}

void TestAccurayAc6::lineFaults()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{100}, 0));
    harness->waitForValue(name(QStringLiteral(".Link.Timeout")),
                          [](const TarnVArray& x, int) { return x.value(0).toInt() == 100; });
    // An STX, then silence: one NAK.
    converter->send(QByteArray(1, '\x02'));
    QTRY_COMPARE_WITH_TIMEOUT(converter->log, QStringList{QStringLiteral("NAK")}, 30000);
    // The next message is answered after that NAK alone.
    converter->send(C::message(C::profile(0x1A, 0x21)));
    QTRY_VERIFY_WITH_TIMEOUT(converter->log.contains(QStringLiteral("ACK")), 30000);
    QCOMPARE(converter->log, (QStringList{QStringLiteral("NAK"), QStringLiteral("ACK")}));
    // A run past the longest message without ETX: NAKs, nothing handed on, and the link goes on.
    converter->log.clear();
    QByteArray run(1, '\x02');
    run += QByteArray(3 * (AC6Receiver::MaxBuffer + 1), 'A');
    converter->send(run);
    QTRY_VERIFY_WITH_TIMEOUT(converter->log.size() >= 3, 30000);
    QCOMPARE(converter->log.count(QStringLiteral("NAK")), converter->log.size());
    converter->log.clear();
    // Left-over bytes of the run, timed out or not, spoil the first message's check at most; the
    // next one is answered.
    converter->send(C::message(C::profile(0x1A, 0x21)) + C::message(C::profile(0x1A, 0x21)));
    QTRY_VERIFY_WITH_TIMEOUT(converter->log.contains(QStringLiteral("ACK")), 30000);
    // A dropped line is taken up again.
    converter->dropLink();
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QCOMPARE(converter->connections(), 2);
}

// A converter that sends on but takes no answers: every bad message is answered with a NAK that
// nobody reads. The answers may not pile up without end; the line is dropped, said, and taken up
// again.
void TestAccurayAc6::converterThatTakesNoAnswersIsDropped()
{
    QTcpServer mute;
    QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
    // Accepted lines inherit it: the kernel holds little of what is not read.
    const int small = 4096;
    QCOMPARE(::setsockopt(int(mute.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    load(QStringLiteral("127.0.0.1:%1").arg(mute.serverPort()));
    QVERIFY(mute.waitForNewConnection(30000));
    QTcpSocket* line = mute.nextPendingConnection();
    QVERIFY(line);
    // Nothing read: what the kernel cannot take stays with the link.
    line->setReadBufferSize(1);
    // STX ETX: too short for a message, one NAK each.
    const QByteArray bad = QByteArray("\x02\x03").repeated(32 * 1024);
    const QString said = QStringLiteral("takes no answers");
    // 64 MB at most, far past what the kernel's buffers hold for the link.
    for (int i = 0; i < 1024 && loggedWith(said).isEmpty() && line->state() == QAbstractSocket::ConnectedState;
         ++i) {
        line->write(bad);
        while (line->bytesToWrite() > 0 && line->state() == QAbstractSocket::ConnectedState &&
               loggedWith(said).isEmpty())
            line->waitForBytesWritten(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(loggedWith(said).size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(line->state(), QAbstractSocket::UnconnectedState, 30000);
    // Taken up again at the next attempt.
    QVERIFY(mute.waitForNewConnection(30000));
    QVERIFY(mute.nextPendingConnection());
}

// A message the old line left unfinished is no part of what the next line sends: its first
// message is answered as it stands, and the old message's time-out sends nothing.
void TestAccurayAc6::messageCutByTheLine_data()
{
    QTest::addColumn<bool>("newAddress");
    QTest::newRow("line dropped") << false;
    QTest::newRow("address changed") << true;
}

void TestAccurayAc6::messageCutByTheLine()
{
    QFETCH(bool, newAddress);
    Ac6Converter second;
    QVERIFY(second.listen());
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    // Long enough that only the line's end can end the message.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{7000}, 0));
    harness->waitForValue(name(QStringLiteral(".Link.Timeout")),
                          [](const TarnVArray& x, int) { return x.value(0).toInt() == 7000; });
    converter->send(C::message(C::profile(0x1A, 0x21)).left(3));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool in = false;
            runIn(plugin, [&] { in = plugin->receiver()->inMessage(); });
            return in;
        }(),
        30000);
    Ac6Converter* next = converter.get();
    if (newAddress) {
        next = &second;
        QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Settings")),
                                       TarnVArray{QStringLiteral("127.0.0.1:%1").arg(second.port())}, 0));
    }
    else {
        converter->dropLink();
    }
    QTRY_VERIFY_WITH_TIMEOUT(next->connections() == (newAddress ? 1 : 2) && next->hasLink(), 30000);
    next->log.clear();
    next->send(C::message(C::profile(0x1A, 0x21)));
    QTRY_VERIFY_WITH_TIMEOUT(!next->log.isEmpty(), 30000);
    QCOMPARE(next->log, QStringList{QStringLiteral("ACK")});
    // The marker's NAK comes after everything the link still had to say.
    next->send(C::message(C::profile(0x18, 0x21), true));
    QTRY_COMPARE_WITH_TIMEOUT(next->log, (QStringList{QStringLiteral("ACK"), QStringLiteral("NAK")}), 30000);
}

// The answer mode and the length field changed while the converter's line is down take effect on
// the first message of the line made again: the receiver answers every message at its end, the
// plug-in adds no answer of its own, and the profile byte is read behind a two-byte length.
void TestAccurayAc6::modesChangedWhileTheLineIsDown()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    converter->dropLink();
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Ack.Msg.ETX")), TarnVArray{1}, 0));
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Message.Length.Field")), TarnVArray{2}, 0));
    harness->waitForValue(name(QStringLiteral(".Message.Length.Field")),
                          [](const TarnVArray& x, int) { return x.value(0).toInt() == 2; });
    QTRY_VERIFY_WITH_TIMEOUT(converter->connections() == 2 && converter->hasLink(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool connected = false;
            runIn(plugin, [&] {
                connected = plugin->socket() && plugin->socket()->state() == QAbstractSocket::ConnectedState;
            });
            return connected;
        }(),
        30000);
    converter->log.clear();
    // Type 1A, access code 2, control code 1: in mode 0 the plug-in would answer it.
    converter->send(C::message(C::profile(0x1A, 0x21, 2)));
    QTRY_VERIFY_WITH_TIMEOUT(!converter->log.isEmpty(), 30000);
    // A bad check is answered with ACK in this mode; nothing may come between the two.
    converter->send(C::message(C::profile(0x1A, 0x21, 2), true));
    QTRY_VERIFY_WITH_TIMEOUT(converter->log.size() >= 2, 30000);
    converter->send(C::message(C::profile(0x18, 0x21, 2)));
    QTRY_VERIFY_WITH_TIMEOUT(converter->log.size() >= 3, 30000);
    QCOMPARE(converter->log, (QStringList{QStringLiteral("ACK"), QStringLiteral("ACK"), QStringLiteral("ACK")}));
    // Back to mode 0 on the same line: the plug-in answers the profile that asks for it, read
    // behind the two-byte length, and the bad check gets NAK.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Ack.Msg.ETX")), TarnVArray{0}, 0));
    harness->waitForValue(name(QStringLiteral(".Ack.Msg.ETX")),
                          [](const TarnVArray& x, int) { return x.value(0).toInt() == 0; });
    runIn(plugin, [] {});
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x21, 2))), QStringList{QStringLiteral("ACK")});
}

// An answer given in the same turn as the unload reaches the converter.
void TestAccurayAc6::answerJustBeforeUnloadIsSent()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    // The converter may hold the link before the link's own thread has seen it connected; a
    // message can only come in once it has.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool connected = false;
            runIn(plugin, [&] {
                connected = plugin->socket() && plugin->socket()->state() == QAbstractSocket::ConnectedState;
            });
            return connected;
        }(),
        30000);
    runIn(plugin, [this] {
        plugin->receiver()->receiveBytes(C::message(C::profile(0x1A, 0x21)));
        plugin->Unload();
    });
    QTRY_COMPARE_WITH_TIMEOUT(converter->log, QStringList{QStringLiteral("ACK")}, 30000);
}

void TestAccurayAc6::connectLineNamesTheAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("converter") << "127.0.0.1";
    // The address is an operator's text: a "%1" in it is no place for the port.
    QTest::newRow("host holding %1") << "h%1x";
    QTest::newRow("host holding %2") << "%2h";
}

void TestAccurayAc6::connectLineNamesTheAddress()
{
    QFETCH(QString, host);
    const QString port = QString::number(converter->port());
    load(host + QLatin1Char(':') + port);
    const QString line = QStringLiteral("connecting to ") + host + QLatin1Char(':') + port;
    QTRY_VERIFY_WITH_TIMEOUT(!loggedWith(QStringLiteral("connecting to")).isEmpty(), 30000);
    const QStringList lines = loggedWith(QStringLiteral("connecting to"));
    QVERIFY2(lines.first().endsWith(line), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestAccurayAc6::settingEditedInTheStore_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QVariant>("inForce");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("answers");
    const QStringList ack{QStringLiteral("ACK")};
    QTest::newRow("length field a word") << ".Message.Length.Field" << QVariant(QStringLiteral("two")) << "QString"
                                         << QVariant(1) << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("length field 2 as text") << ".Message.Length.Field" << QVariant(QStringLiteral("2")) << "QString"
                                            << QVariant(2) << C::message(C::profile(0x1A, 0x21, 2)) << ack;
    QTest::newRow("code a fraction") << ".Caliper.Access.Code" << QVariant(3.5) << "double" << QVariant(2)
                                     << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("code NULL") << ".Caliper.Access.Code" << QVariant(QVariant::Int) << "int" << QVariant(2)
                               << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("answer mode 7") << ".Ack.Msg.ETX" << QVariant(7) << "int" << QVariant(0)
                                   << C::message(C::profile(0x1A, 0x21)) << ack;
    QTest::newRow("time-out 0") << ".Link.Timeout" << QVariant(0) << "int" << QVariant(500)
                                << C::message(C::profile(0x1A, 0x21)) << ack;
}

// A value edited into the store while nothing runs is judged at the next load as a change is: one
// the setting does not take leaves the default in force, shown and stored.
void TestAccurayAc6::settingEditedInTheStore()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    QFETCH(QString, typeName);
    QFETCH(QVariant, inForce);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, answers);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    const QString instance = QStringLiteral("127.0.0.1:%1").arg(converter->port());
    load(instance, database);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);
    QVERIFY(tarl::test::storeSetting(database, setting, {stored}, typeName));

    harness.reset(new PlatformHarness);
    load(instance, database);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QCOMPARE(answersTo(bytes), answers);
    const QVariant shown = tarl::test::observe(plugin, name(setting)).values.value(0);
    QCOMPARE(shown.toString(), inForce.toString());
    QVERIFY(!shown.isNull());
}

void TestAccurayAc6::setupDataNamesTheSettingsOfThisInstance_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QVariantList>("edited");
    QTest::newRow("instance renamed") << "AC6" << QVariantList();
    QVariantList names;
    for (const char* suffix : {".Link.Settings", ".Message.Length.Field", ".Ack.Msg.ETX", ".Link.Timeout",
                               ".Caliper.Access.Code", ".Caliper.Scale.Factor", ".Weight.Access.Code",
                               ".Weight.Scale.Factor", ".Moisture.1.Access.Code", ".Moisture.2.Access.Code",
                               ".Moisture.Scale.Factor"})
        names << QStringLiteral("AC7") + QLatin1String(suffix);
    names[3] = QStringLiteral("elsewhere");
    QTest::newRow("edited in the store") << "AC7" << names;
    // Twelve names, as a run of another build may have stored them.
    names[3] = QStringLiteral("AC7.Link.Timeout");
    names << QStringLiteral("AC7.Gone");
    QTest::newRow("more names stored") << "AC7" << names;
}

// The setup data name this run's settings. A database kept when the instance is renamed (one named
// for its converter's address, moved to another converter), or edited by hand, holds names that
// are no publications of this link.
void TestAccurayAc6::setupDataNamesTheSettingsOfThisInstance()
{
    QFETCH(QString, before);
    QFETCH(QVariantList, edited);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    load(before, database);
    QCOMPARE(tarl::test::observe(plugin, name(QStringLiteral(".Setup.Data"))).values.value(0).toString(),
             before + QStringLiteral(".Link.Settings"));
    harness.reset();
    plugin = nullptr;
    if (edited.size() == 11)
        QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Setup.Data"), edited, QStringLiteral("QString")));
    if (edited.size() > 11) {
        QVERIFY(tarl::test::replaceStoredSetting(database, QStringLiteral(".Setup.Data"), edited,
                                                 QStringLiteral("QString")));
        const QByteArray failed = tarl::test::runSqlite3(
            database, QStringLiteral("UPDATE TarnPublications SET columns = %1 WHERE rkey = '_Setup_Data';")
                          .arg(edited.size()));
        QVERIFY2(failed.isEmpty(), failed.constData());
    }

    harness.reset(new PlatformHarness);
    load(QStringLiteral("AC7"), database);
    const TarnVArray names = tarl::test::observe(plugin, name(QStringLiteral(".Setup.Data"))).values;
    QCOMPARE(names.size(), 11);
    QCOMPARE(names.value(0).toString(), QStringLiteral("AC7.Link.Settings"));
    QCOMPARE(names.value(3).toString(), QStringLiteral("AC7.Link.Timeout"));
    QCOMPARE(names.value(10).toString(), QStringLiteral("AC7.Moisture.Scale.Factor"));
    // Each names a setting of this link.
    for (const QVariant& setting : names)
        QVERIFY2(harness->waitForPublication(setting.toString()), qPrintable(setting.toString()));
}


// The converter goes away altogether (its port refuses) while the operator moves the caliper
// profile to another access code; back on its port, the link is taken up again, the new code is
// answered and the old one is unknown.
// The operator moves the link to another converter, and before the next tick something writes a
// value that is no address. The address written last is the one kept: it is taken at the tick,
// stays stored, and is in force after a restart.
void TestAccurayAc6::addressChangedThenRefusedBeforeTheNextTick()
{
    Ac6Converter second;
    QVERIFY(second.listen());
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    const QString moved = QStringLiteral("127.0.0.1:%1").arg(second.port());
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()), database);
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Settings")), TarnVArray{moved}, 0));
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Settings")), TarnVArray{5}, 0));
    // Handled in order: once the time-out shows 600, both writes have been decided on.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{600}, 0));
    bool ok = false;
    harness->waitForValue(
        name(QStringLiteral(".Link.Timeout")), [](const TarnVArray& x, int) { return x.value(0).toInt() == 600; },
        30000, &ok);
    QVERIFY(ok);
    QCOMPARE(tarl::test::observe(plugin, name(QStringLiteral(".Link.Settings"))).values.value(0), QVariant(moved));
    QCOMPARE(loggedWith(name(QStringLiteral(".Link.Settings")) + QStringLiteral(" 5 refused (not a text); ") + moved +
                        QStringLiteral(" kept"))
                 .size(),
             1);
    QString inForce;
    runIn(plugin, [&] {
        plugin->slot_timeout();
        inForce = plugin->linkAddress();
    });
    QCOMPARE(inForce, moved);
    QTRY_VERIFY_WITH_TIMEOUT(second.hasLink(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);
    second.send(C::message(C::profile(0x1A, 0x21)));
    QTRY_COMPARE_WITH_TIMEOUT(second.log, QStringList{QStringLiteral("ACK")}, 30000);
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!second.hasLink(), 30000);

    harness.reset(new PlatformHarness);
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()), database);
    QCOMPARE(tarl::test::observe(plugin, name(QStringLiteral(".Link.Settings"))).values.value(0), QVariant(moved));
    QTRY_VERIFY_WITH_TIMEOUT(second.hasLink(), 30000);
    QCOMPARE(converter->connections(), 1);
}

void TestAccurayAc6::converterGoneAndBackWithCodeChanged()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    const quint16 port = converter->port();
    // A message under way when the converter goes.
    converter->send(C::message(C::profile(0x1A, 0x21)).left(3));
    converter.reset();
    const auto unconnected = [&] {
        bool down = false;
        runIn(plugin, [&] { down = plugin->socket() && plugin->socket()->state() == QAbstractSocket::UnconnectedState; });
        return down;
    };
    QTRY_VERIFY_WITH_TIMEOUT(unconnected(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Caliper.Access.Code")), TarnVArray{3}, 0));
    harness->waitForValue(name(QStringLiteral(".Caliper.Access.Code")),
                          [](const TarnVArray& x, int) { return x.value(0).toInt() == 3; });
    // At least one attempt finds nobody there.
    traces->clear();
    QTRY_VERIFY_WITH_TIMEOUT(!loggedWith(QStringLiteral("connecting to 127.0.0.1:%1").arg(port)).isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(unconnected(), 30000);

    converter.reset(new Ac6Converter);
    QVERIFY(converter->listen(port));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool connected = false;
            runIn(plugin, [&] {
                connected = plugin->socket() && plugin->socket()->state() == QAbstractSocket::ConnectedState;
            });
            return connected;
        }(),
        30000);
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x31))), QStringList{QStringLiteral("ACK")});
    traces->clear();
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x21))), QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(!loggedWith(QStringLiteral("AC6 Unknown Access Code or Control Group 2")).isEmpty(), 30000);
}

// A restart on a stored two-byte length field; the answer mode switched while a message is on
// its way, a time-out that is not a number requested while another waits, and an unload with a
// message half received.
void TestAccurayAc6::storyOnStoredSettingsChangedMidMessage()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ac6.db"));
    const QString instance = QStringLiteral("127.0.0.1:%1").arg(converter->port());
    load(instance, database);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Message.Length.Field")), TarnVArray{2}, 0));
    bool ok = false;
    harness->waitForValue(
        name(QStringLiteral(".Message.Length.Field")), [](const TarnVArray& x, int) { return x.value(0) == 2; },
        30000, &ok);
    QVERIFY(ok);
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);

    harness.reset(new PlatformHarness);
    load(instance, database);
    const auto connected = [&] {
        bool up = false;
        runIn(plugin, [&] { up = plugin->socket() && plugin->socket()->state() == QAbstractSocket::ConnectedState; });
        return up;
    };
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink() && connected(), 30000);
    const auto inMessage = [&] {
        bool in = false;
        runIn(plugin, [&] { in = plugin->receiver()->inMessage(); });
        return in;
    };
    // Read behind the stored two-byte length field, the profile asks for the plug-in's answer.
    QCOMPARE(answersTo(C::message(C::profile(0x1A, 0x21, 2))), QStringList{QStringLiteral("ACK")});

    // The mode is read at the end of the message: the receiver answers, the plug-in does not.
    const QByteArray asking = C::message(C::profile(0x1A, 0x21, 2));
    converter->log.clear();
    converter->send(asking.left(4));
    QTRY_VERIFY_WITH_TIMEOUT(inMessage(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Ack.Msg.ETX")), TarnVArray{1}, 0));
    harness->waitForValue(
        name(QStringLiteral(".Ack.Msg.ETX")), [](const TarnVArray& x, int) { return x.value(0) == 1; }, 30000, &ok);
    QVERIFY(ok);
    converter->send(asking.mid(4));
    // A lone STX left to time out marks the end of what the message drew.
    converter->send(QByteArray(1, '\x02'));
    QTRY_VERIFY_WITH_TIMEOUT(converter->log.contains(QStringLiteral("NAK")), 30000);
    QCOMPARE(converter->log, (QStringList{QStringLiteral("ACK"), QStringLiteral("NAK")}));

    // A time-out that is not a number, requested while a message waits: refused, the one in force
    // stays for this message and the next.
    converter->log.clear();
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{20000}, 0));
    harness->waitForValue(
        name(QStringLiteral(".Link.Timeout")), [](const TarnVArray& x, int) { return x.value(0) == 20000; }, 30000,
        &ok);
    QVERIFY(ok);
    converter->send(asking.left(3));
    QTRY_VERIFY_WITH_TIMEOUT(inMessage(), 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".Link.Timeout")), TarnVArray{qQNaN()}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(loggedWith(QStringLiteral(".Link.Timeout nan refused")).size(), 1, 30000);
    QCOMPARE(tarl::test::observe(plugin, name(QStringLiteral(".Link.Timeout"))).values.value(0), QVariant(20000));
    converter->send(asking.mid(3));
    QTRY_VERIFY_WITH_TIMEOUT(!converter->log.isEmpty(), 30000);
    QCOMPARE(converter->log, QStringList{QStringLiteral("ACK")});
    converter->send(asking.left(3));
    QTRY_VERIFY_WITH_TIMEOUT(inMessage(), 30000);
    int inForce = 0;
    runIn(plugin, [&] { inForce = plugin->receiver()->messageTimeoutInForce(); });
    QCOMPARE(inForce, 20000);

    // Unloaded with that message half received: the line ends, nothing more is said on it.
    converter->log.clear();
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);
    QCOMPARE(converter->log, QStringList());
}

// A converter that ends what it sends right after a message that asks for an answer: the link
// closes when it reads the end, and the answer given just before still reaches the converter.
void TestAccurayAc6::answerToTheLastMessageBeforeTheConverterEndsItsSending()
{
    load(QStringLiteral("127.0.0.1:%1").arg(converter->port()));
    QTRY_VERIFY_WITH_TIMEOUT(converter->hasLink(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool up = false;
            runIn(plugin, [&] { up = plugin->socket() && plugin->socket()->state() == QAbstractSocket::ConnectedState; });
            return up;
        }(),
        30000);
    converter->log.clear();
    converter->send(C::message(C::profile(0x1A, 0x21)));
    QVERIFY(converter->endSending());
    QTRY_VERIFY_WITH_TIMEOUT(!converter->log.isEmpty() || !converter->hasLink(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!converter->hasLink(), 30000);
    QCOMPARE(converter->log, QStringList{QStringLiteral("ACK")});
}

// Two links side by side, each with its own settings and converter: the converters are swapped
// between them while one has a message half received, a NaN reaches one link's access code, and
// that link is started again on its stored settings. Each converter is answered by the settings
// of the link that holds it at the time; nothing of the half-received message is answered.
void TestAccurayAc6::twoLinksSwapTheirConverters()
{
    Ac6Converter& first = *converter;
    Ac6Converter second;
    QVERIFY(second.listen());
    const auto answers = [](Ac6Converter& c, const QByteArray& bytes) {
        const int before = c.log.size();
        c.send(bytes);
        c.send(C::message(C::profile(0x18, 0x21), true));
        if (!QTest::qWaitFor([&] { return c.log.mid(before).contains(QStringLiteral("NAK")); }, 30000))
            return QStringList{QStringLiteral("no answer to the marker")};
        QStringList got = c.log.mid(before);
        got.removeLast();
        return got;
    };
    const auto address = [](const Ac6Converter& c) { return QStringLiteral("127.0.0.1:%1").arg(c.port()); };
    const auto take = [&](const QString& setting, const QVariant& v) {
        QVERIFY(harness->requestUpdate(setting, TarnVArray{v}, 0));
        bool ok = false;
        harness->waitForValue(setting, [&](const TarnVArray& x, int) { return x.value(0) == v; }, 30000, &ok);
        QVERIFY2(ok, qPrintable(setting));
    };
    const QByteArray asksFive = C::message(C::profile(0x1A, 0x51));
    const QByteArray asksTwo = C::message(C::profile(0x1A, 0x21));

    QTemporaryDir dir;
    const QString databaseA = dir.filePath(QStringLiteral("lineA.db"));
    load(QStringLiteral("lineA"), databaseA);
    AccurayAc6* lineA = plugin;
    load(QStringLiteral("lineB"));
    take(QStringLiteral("lineA.Link.Settings"), address(first));
    take(QStringLiteral("lineB.Link.Settings"), address(second));
    QTRY_VERIFY_WITH_TIMEOUT(first.hasLink() && second.hasLink(), 30000);
    take(QStringLiteral("lineA.Caliper.Access.Code"), 5);
    // Long enough that the half-received message below is still under way when the swap is
    // taken, at the next reconnect tick.
    take(QStringLiteral("lineA.Link.Timeout"), 60000);

    QCOMPARE(answers(first, asksFive), QStringList{QStringLiteral("ACK")});
    QCOMPARE(answers(second, asksFive), QStringList());
    QCOMPARE(answers(second, asksTwo), QStringList{QStringLiteral("ACK")});
    QCOMPARE(answers(first, asksTwo), QStringList());

    // The first converter's line is cut by the swap with a message half received.
    const auto inMessage = [&](AccurayAc6* p) {
        bool in = false;
        runIn(p, [&] { in = p->receiver()->inMessage(); });
        return in;
    };
    first.log.clear();
    second.log.clear();
    first.send(asksFive.left(3));
    QTRY_VERIFY_WITH_TIMEOUT(inMessage(lineA), 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("lineA.Link.Settings"), TarnVArray{address(second)}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("lineB.Link.Settings"), TarnVArray{address(first)}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(first.connections() == 2 && second.connections() == 2 && first.hasLink() &&
                                 second.hasLink(),
                             30000);
    QVERIFY(!inMessage(lineA));
    QCOMPARE(first.log, QStringList());
    // Nor is it answered later, when its time-out would have run out.
    int timed = 0;
    runIn(lineA, [&] { timed = lineA->receiver()->messageTimeoutInForce(); });
    QCOMPARE(timed, -1);
    QCOMPARE(second.log, QStringList());

    QCOMPARE(answers(second, asksFive), QStringList{QStringLiteral("ACK")});
    QCOMPARE(answers(first, asksFive), QStringList());
    QCOMPARE(answers(first, asksTwo), QStringList{QStringLiteral("ACK")});
    QCOMPARE(answers(second, asksTwo), QStringList());

    // NaN on the access code mid-story: refused, the code in force kept, the other link untouched.
    QVERIFY(harness->requestUpdate(QStringLiteral("lineA.Caliper.Access.Code"), TarnVArray{qQNaN()}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(loggedWith(QStringLiteral("lineA.Caliper.Access.Code nan refused")).size(), 1, 30000);
    QCOMPARE(answers(second, asksFive), QStringList{QStringLiteral("ACK")});
    QCOMPARE(answers(first, asksTwo), QStringList{QStringLiteral("ACK")});

    // Started again on what it stored: the second converter and code 5.
    harness.reset();
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!first.hasLink() && !second.hasLink(), 30000);
    harness.reset(new PlatformHarness);
    load(QStringLiteral("lineA"), databaseA);
    QCOMPARE(tarl::test::observe(plugin, QStringLiteral("lineA.Link.Settings")).values.value(0),
             QVariant(address(second)));
    QCOMPARE(tarl::test::observe(plugin, QStringLiteral("lineA.Caliper.Access.Code")).values.value(0), QVariant(5));
    QTRY_VERIFY_WITH_TIMEOUT(second.connections() == 3 && second.hasLink(), 30000);
    QCOMPARE(answers(second, asksFive), QStringList{QStringLiteral("ACK")});
    QCOMPARE(answers(second, asksTwo), QStringList());
    QCOMPARE(first.connections(), 2);
}

QTEST_GUILESS_MAIN(TestAccurayAc6)
#include "tst_accurayac6.moc"
