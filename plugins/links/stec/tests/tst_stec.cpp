// The Stec client plug-in against the Stec router simulator on loopback: the router address from
// the instance name, alias rows and their defaults, publications of enabled rows, requests sent
// to the router, the router's states of a subscription, a lost connection and router faults.

#include "gds_codex.h"
#include "stec.h"
#include "stecrouter.h"
#include "stecsubscriber.h"

#include "messagecapture.h"
#include "publication.h"
#include "subscription.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <QtTest>

#include <cstring>

using namespace tarl;
using tarl::test::MessageCapture;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

namespace {

const char Note[] =
    "You may only select const publish, stec cannot susbcriber as yet. const publish =  welded as publisher, "
    "const subscriber = welded as subscriber,  if publisher or subcriber type, then  you may Interchange them. "
    "If \"const\" proceeds, then changing them is ignored by the plugin.";

struct Row {
    bool found = false;
    int enabled = -1;
    QString alias, kind, note;
    int userInt = -1;
};

// The row of name; with a router, the row of that router ("<host>:<port>").
Row readRow(const QString& file, const QString& name, const QString& router = QString())
{
    Row row;
    const QString connection = QStringLiteral("tst_stec_read");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT enabled, alias, publish_or_subscriber, user_data_string, user_data_int "
                                     "FROM stec_alias WHERE real_name = ?") +
                      (router.isNull() ? QString() : QStringLiteral(" AND router = ?")));
            q.addBindValue(name);
            if (!router.isNull())
                q.addBindValue(router);
            if (q.exec() && q.next()) {
                row.found = true;
                row.enabled = q.value(0).toInt();
                row.alias = q.value(1).toString();
                row.kind = q.value(2).toString();
                row.note = q.value(3).toString();
                row.userInt = q.value(4).toInt();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return row;
}

bool writeRow(const QString& file, const QString& name, const QString& alias, const QVariant& userInt,
              const QVariant& enabled = 1)
{
    const QString connection = QStringLiteral("tst_stec_write");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("create table if not exists stec_alias(real_name TEXT primary key, enabled INT, "
                                  "alias TEXT, publish_or_subscriber TEXT, user_data_string TEXT, user_data_int INT)"));
            q.prepare(QStringLiteral(
                "INSERT OR REPLACE INTO stec_alias VALUES (?, ?, ?, 'const publisher', '', ?)"));
            q.addBindValue(name);
            q.addBindValue(enabled);
            q.addBindValue(alias);
            q.addBindValue(userInt);
            ok = q.exec();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

class TestStec : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void routerAddress_data();
    void routerAddress();
    void aliasDefaults();
    void enabledRowPublishes_data();
    void enabledRowPublishes();
    void storedNumbersOfARow_data();
    void storedNumbersOfARow();
    void enabledSwitchOfARow_data();
    void enabledSwitchOfARow();
    void requestGoesToRouter();
    void valueTheElementsCannotHoldNotSent_data();
    void valueTheElementsCannotHoldNotSent();
    void blocksThatCannotGoAsAskedNotSent_data();
    void blocksThatCannotGoAsAskedNotSent();
    void requestOutsideTheValuesNotSent_data();
    void requestOutsideTheValuesNotSent();
    void requestInAKindWithoutElementsSaid();
    void deliveryKeepsTheFirstShape_data();
    void deliveryKeepsTheFirstShape();
    void firstDataPastElementZero_data();
    void firstDataPastElementZero();
    void linesNameTheNameAsItIs();
    void publisherGone();
    void publisherBackWithAnotherShape_data();
    void publisherBackWithAnotherShape();
    void lostConnection();
    void routerAwayAndBack();
    void routerBackWithAnotherShape();
    void reloadedWhileTheRouterRuns();
    void nameLostAndAnnouncedAgain_data();
    void nameLostAndAnnouncedAgain();
    void heartBeatEchoed();
    void routerNotReading();
    void routerFaults_data();
    void routerFaults();
    void cutMidFrame();
    void longDataTaken();
    void routersKeptApart();
    void namesOutsideTheLocalEncoding();
    void sameAliasSaid();
    void sharedAliasTakenOverWhenItsOwnerGoes();
    void emptyAliasRefused_data();
    void emptyAliasRefused();
    void unloadTellsRouter();
    void rowEditedBetweenLoads();
    void kindChangedUnderOutsideWrites();
    void consumerThroughRouterRestartThenUnload();

private:
    QString aliasFile() const { return harness->tempPath() + QStringLiteral("/tarnstec.subcription.alias.db"); }
    void load();
    Stec* loadFor(StecRouter& r, PLUGINID* id = nullptr);
    bool exists(const QString& name);
    TarnVArray valuesOf(const QString& name);

    std::unique_ptr<PlatformHarness> harness;
    std::unique_ptr<StecRouter> router;
    Stec* plugin = nullptr;
};

void TestStec::init()
{
    harness.reset(new PlatformHarness);
    router.reset(new StecRouter);
    QVERIFY(router->listen());
}

void TestStec::cleanup()
{
    harness.reset();
    plugin = nullptr;
    router.reset();
}

void TestStec::load()
{
    plugin = loadFor(*router);
}

// An instance of the plug-in file for that router; instances share the alias file.
Stec* TestStec::loadFor(StecRouter& r, PLUGINID* id)
{
    Stec* p = new Stec;
    p->SetLocalPluginFileName(harness->tempPath() + QStringLiteral("/tarnstec.so"));
    const PLUGINID registered = harness->registerPlugin(p, QStringLiteral("127.0.0.1:%1").arg(r.port()));
    if (id)
        *id = registered;
    [&] { QTRY_VERIFY_WITH_TIMEOUT(r.hasClient(), 30000); }();
    return p;
}

bool TestStec::exists(const QString& name)
{
    return harness->waitForPublication(name, 0);
}

TarnVArray TestStec::valuesOf(const QString& name)
{
    TarnVArray v;
    runIn(plugin, [&] {
        for (StecSubscriber* s : plugin->subscriptions())
            if (s->localPublication() && s->localPublication()->getName() == name)
                s->localPublication()->RequestData(v, 0, 0);
    });
    return v;
}

void TestStec::routerAddress_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("refused");
    QTest::newRow("host and port") << "10.1.1.1:5051"
                                   << "10.1.1.1" << 5051 << QString();
    QTest::newRow("host alone") << "10.1.1.1"
                                << "10.1.1.1" << 5050 << QString();
    QTest::newRow("no port number") << "router:x"
                                    << "router" << 5050 << QString();
    QTest::newRow("empty") << ""
                           << "127.0.0.1" << 5050 << QString();
    // A number that is no TCP port keeps the default; six digits are not cut to five.
    QTest::newRow("six digits") << "10.1.1.1:505100"
                                << "10.1.1.1" << 5050 << "505100";
    QTest::newRow("past 65535") << "10.1.1.1:70000"
                                << "10.1.1.1" << 5050 << "70000";
    QTest::newRow("port 0") << "10.1.1.1:0"
                            << "10.1.1.1" << 5050 << "0";
    // The host is text of the installer's: a "%2" in it is no place for the port.
    QTest::newRow("host holding %2") << "plant%2:5051"
                                     << "plant%2" << 5051 << QString();
}

void TestStec::routerAddress()
{
    QFETCH(QString, instance);
    QString host;
    int port = 0;
    QString refused;
    Stec::routerFor(instance, host, port, &refused);
    QTEST(host, "host");
    QTEST(port, "port");
    QTEST(refused, "refused");
    QCOMPARE(Stec::defaultAlias(QStringLiteral("A"), 5050, QStringLiteral("/pm1//bw/x")),
             QStringLiteral("A.5050.pm1.bw.x"));
    const QString portText = QString::number(port);
    QCOMPARE(Stec::defaultAlias(host, port, QStringLiteral("/pm1/bw")), host + '.' + portText + QStringLiteral(".pm1.bw"));
    QCOMPARE(Stec::routerKey(host, port), host + ':' + portText);
}

void TestStec::aliasDefaults()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {80.5, 81.0});
    // An enabled row announced after it: its subscription comes after any of the first.
    router->addDoubles(QStringLiteral("/pm1/zz"), {1.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/zz"), QStringLiteral("PM1.Marker"), 0));
    load();
    const QString alias = QStringLiteral("127.0.0.1.%1.pm1.bw").arg(router->port());
    Row row;
    QTRY_VERIFY_WITH_TIMEOUT((row = readRow(aliasFile(), QStringLiteral("/pm1/bw"))).found, 30000);
    QCOMPARE(row.enabled, 0);
    QCOMPARE(row.alias, alias);
    QCOMPARE(row.kind, QStringLiteral("const publisher"));
    QCOMPARE(row.note, QString::fromLatin1(Note));
    QCOMPARE(row.userInt, 0);
    // Not enabled: never subscribed, nothing published.
    QTRY_VERIFY_WITH_TIMEOUT(!router->log.filter(QStringLiteral("/pm1/zz")).isEmpty(), 30000);
    QCOMPARE(router->log.filter(QStringLiteral("C ")).size(), 1);
    QVERIFY(router->log.filter(QStringLiteral("/pm1/bw")).isEmpty());
    QVERIFY(!exists(alias));
}

void TestStec::enabledRowPublishes_data()
{
    QTest::addColumn<char>("announce");
    QTest::newRow("name alone") << 'A';
    QTest::newRow("name and description") << 'a';
    QTest::newRow("name and description fields") << 'r';
}

void TestStec::enabledRowPublishes()
{
    QFETCH(char, announce);
    router->setAnnounceStyle(announce);
    router->addDoubles(QStringLiteral("/pm1/bw"), {80.5, 81.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BasisWeight"), 1));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BasisWeight")));
    QCOMPARE(router->log.filter(QStringLiteral("C ")), QStringList{QStringLiteral("C 100 /pm1/bw 0 0")});
    QList<Sper> all;
    harness->probe()->getAllPublicationNameInfo(all);
    UserDataProperty property;
    bool found = false;
    for (const Sper& s : qAsConst(all)) {
        if (s.name == QLatin1String("PM1.BasisWeight")) {
            property = s.property;
            found = true;
        }
    }
    QVERIFY(found);
    QCOMPARE(property.description, QStringLiteral("/pm1/bw"));
    QVERIFY(property.global);
    QCOMPARE(property.columns, 2);
    QCOMPARE(property.type, QVariant::Double);
    const TarnVArray v = harness->waitForValue(QStringLiteral("PM1.BasisWeight"),
                                               [](const TarnVArray& x, int) { return x.size() == 2; });
    QCOMPARE(v.value(0).toDouble(), 80.5);
    QCOMPARE(v.value(1).toDouble(), 81.0);
}

// The numbers of a row are taken as stored: a number beyond int is not read as its low bits.
void TestStec::storedNumbersOfARow_data()
{
    QTest::addColumn<QVariant>("enabled");
    QTest::addColumn<QVariant>("userInt");
    QTest::addColumn<bool>("global");
    QTest::newRow("global") << QVariant(1) << QVariant(1) << true;
    // 2^32 + 1 would read as 1, which makes the publication global.
    QTest::newRow("user number beyond int") << QVariant(1) << QVariant(qlonglong(4294967297LL)) << false;
    // Rounded, 0.6 would read as 1.
    QTest::newRow("user number a fraction") << QVariant(1) << QVariant(0.6) << false;
    QTest::newRow("user number 1.0") << QVariant(1) << QVariant(1.0) << true;
    // 2^32 is not 0: the row is enabled.
    QTest::newRow("enabled beyond int") << QVariant(qlonglong(4294967296LL)) << QVariant(0) << false;
    // As a tool that edits the table may store the switch.
    QTest::newRow("enabled as the text true") << QVariant(QStringLiteral("True")) << QVariant(0) << false;
}

void TestStec::storedNumbersOfARow()
{
    QFETCH(QVariant, enabled);
    QFETCH(QVariant, userInt);
    QFETCH(bool, global);
    router->addDoubles(QStringLiteral("/pm1/bw"), {80.5});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), userInt, enabled));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QList<Sper> all;
    harness->probe()->getAllPublicationNameInfo(all);
    bool found = false;
    for (const Sper& p : qAsConst(all)) {
        if (p.name == QLatin1String("PM1.BW")) {
            found = true;
            QCOMPARE(p.property.global, global);
        }
    }
    QVERIFY(found);
}

// Any number but 0 enables a row; what is no finite number (a text Qt reads as NaN or as an
// infinity) is no switch and leaves the row disabled, as a new row is.
void TestStec::enabledSwitchOfARow_data()
{
    QTest::addColumn<QVariant>("enabled");
    QTest::addColumn<bool>("subscribed");
    QTest::newRow("2") << QVariant(2) << true;
    QTest::newRow("the text 2") << QVariant(QStringLiteral("2")) << true;
    QTest::newRow("the text 0.0") << QVariant(QStringLiteral("0.0")) << false;
    QTest::newRow("the text nan") << QVariant(QStringLiteral("nan")) << false;
    QTest::newRow("the text inf") << QVariant(QStringLiteral("inf")) << false;
    QTest::newRow("beyond a double") << QVariant(QStringLiteral("1e400")) << false;
    QTest::newRow("a word") << QVariant(QStringLiteral("on")) << false;
}

void TestStec::enabledSwitchOfARow()
{
    QFETCH(QVariant, enabled);
    QFETCH(bool, subscribed);
    router->addDoubles(QStringLiteral("/pm1/bw"), {80.5});
    // Announced after it: once its publication is there, the first name has been decided.
    router->addDoubles(QStringLiteral("/pm1/zz"), {1.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0, enabled));
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/zz"), QStringLiteral("PM1.Marker"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.Marker")));
    QCOMPARE(router->log.filter(QStringLiteral("C ")).filter(QStringLiteral("/pm1/bw")).size(), subscribed ? 1 : 0);
    if (subscribed)
        QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    else
        QVERIFY(!exists(QStringLiteral("PM1.BW")));
}

void TestStec::requestGoesToRouter()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {80.5});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).value(0).toDouble(), 80.5, 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{99.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QCOMPARE(router->log.filter(QStringLiteral("D ")).first(), QStringLiteral("D 100 0 1 8 4"));
    QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty()); // the stored publication id went along
    QCOMPARE(valuesOf(QStringLiteral("PM1.BW")).value(0).toDouble(), 80.5);
    // The router's answer is what changes it.
    router->addDoubles(QStringLiteral("/pm1/bw"), {99.0});
    router->publish(QStringLiteral("/pm1/bw"));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).value(0).toDouble(), 99.0, 30000);
}

// Integer elements get no value made of NaN, nor one cut to their bits (70000 would reach the
// router as 4464 in 16 bits, -1 as 65535); float elements no number beyond a float (it would go
// as 0); no element NaN or an infinity for the equipment to act on. Such a request is refused in
// one line. A word that reads as no number goes as 0.
void TestStec::valueTheElementsCannotHoldNotSent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line"); // empty: sent
    const QString notFinite = QStringLiteral("PM1.N not sent to the router: a value is not a finite number");
    const QString beyond = QStringLiteral("PM1.N not sent to the router: %1 is no number its elements hold");
    QTest::newRow("NaN") << 1 << QVariant(qQNaN()) << notFinite;
    QTest::newRow("infinity") << 1 << QVariant(qInf()) << notFinite;
    QTest::newRow("NaN, float") << 3 << QVariant(qQNaN()) << notFinite;
    QTest::newRow("minus infinity, float") << 3 << QVariant(-qInf()) << notFinite;
    QTest::newRow("NaN, double") << 4 << QVariant(qQNaN()) << notFinite;
    QTest::newRow("infinity, double") << 4 << QVariant(qInf()) << notFinite;
    QTest::newRow("the text nan, double") << 4 << QVariant(QStringLiteral("nan")) << notFinite;
    QTest::newRow("beyond 16 bits") << 1 << QVariant(70000) << beyond.arg(70000);
    QTest::newRow("negative") << 1 << QVariant(-1) << beyond.arg(-1);
    QTest::newRow("fraction") << 1 << QVariant(2.5) << beyond.arg(2.5);
    QTest::newRow("text beyond 16 bits") << 1 << QVariant(QStringLiteral("70000")) << beyond.arg(70000);
    QTest::newRow("largest element") << 1 << QVariant(65535) << QString();
    QTest::newRow("a word") << 1 << QVariant(QStringLiteral("abc")) << QString();
    QTest::newRow("beyond a float") << 3 << QVariant(1e300) << beyond.arg(1e300);
    QTest::newRow("a float") << 3 << QVariant(2.5) << QString();
    // Qt reads a text beyond a double as an infinity and says it is no number: it is still no
    // word, and would go as 0.
    const QString huge = QStringLiteral("1e400");
    QTest::newRow("text beyond a double, 16 bits") << 1 << QVariant(huge) << beyond.arg(huge);
    QTest::newRow("text beyond a double, float") << 3 << QVariant(huge) << beyond.arg(huge);
    QTest::newRow("text beyond a double, double") << 4 << QVariant(huge) << beyond.arg(huge);
    QTest::newRow("text below a double, double") << 4 << QVariant(QStringLiteral("-1e400"))
                                                 << beyond.arg(QStringLiteral("-1e400"));
    QTest::newRow("a double as text") << 4 << QVariant(QStringLiteral("2.5")) << QString();
    // Qt reads a switch as 1 or 0 and calls it a conversion: it is no number of the router's.
    const QString aSwitch = QStringLiteral("PM1.N not sent to the router: a switch is no number its elements hold");
    QTest::newRow("switch on, 16 bits") << 1 << QVariant(true) << aSwitch;
    QTest::newRow("switch off, 16 bits") << 1 << QVariant(false) << aSwitch;
    QTest::newRow("switch on, float") << 3 << QVariant(true) << aSwitch;
    QTest::newRow("switch on, double") << 4 << QVariant(true) << aSwitch;
}

void TestStec::valueTheElementsCannotHoldNotSent()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    MessageCapture lines("tarn.stec");
    StecRouter::Item item;
    item.kind = quint8(kind);
    item.size = kind == 1 ? 2 : kind == 4 ? 8 : 4;
    item.elements = QByteArray(item.size, '\0');
    item.count = 1;
    router->items.insert(QStringLiteral("/pm1/n"), item);
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/n"), QStringLiteral("PM1.N"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.N")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.N")).size(), 1, 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.N"), TarnVArray{value}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.N"), TarnVArray{value}, 0));
    // A later request of a value that fits is carried out after them.
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.N"), TarnVArray{7}, 0));
    const int sent = line.isEmpty() ? 3 : 1;
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), sent, 30000);
    QCOMPARE(router->log.filter(QStringLiteral("D ")).first(),
             QStringLiteral("D 100 0 1 %1 %2").arg(item.size).arg(kind));
    if (line.isEmpty())
        QVERIFY(lines.containing(QStringLiteral("not sent to the router")).isEmpty());
    else
        QCOMPARE(lines.containing(line).size(), 1);
}

// Blocks go back to back at the first one's length: a later, longer one would reach the router
// cut, as other bytes than were asked for. A shorter one is filled with zero bytes.
void TestStec::blocksThatCannotGoAsAskedNotSent_data()
{
    QTest::addColumn<TarnVArray>("values");
    QTest::addColumn<QString>("sent"); // empty: not sent
    QTest::addColumn<QString>("line");
    const QString longer =
        QStringLiteral("PM1.B not sent to the router: a block of 4 bytes is longer than the first, of 2");
    QTest::newRow("all as long") << TarnVArray{QByteArray("wxyz"), QByteArray("abcd")} << "D 100 0 2 4 5" << longer;
    QTest::newRow("a shorter one") << TarnVArray{QByteArray("wxyz"), QByteArray("ab")} << "D 100 0 2 4 5" << longer;
    QTest::newRow("a longer one") << TarnVArray{QByteArray("ab"), QByteArray("wxyz")} << QString() << longer;
    QTest::newRow("an empty first one") << TarnVArray{QByteArray(), QByteArray()} << QString()
                                        << "PM1.B not sent to the router: its first block is empty";
    const int half = stec::MaxFrame / 2;
    QTest::newRow("longer than a frame")
        << TarnVArray{QByteArray(half, 'a'), QByteArray(half, 'b')} << QString()
        << QStringLiteral("PM1.B not sent to the router: its %1 bytes are more than a message holds (%2)")
               .arg(stec::DataHeaderSize + 2 * half)
               .arg(stec::MaxFrame);
}

void TestStec::blocksThatCannotGoAsAskedNotSent()
{
    QFETCH(TarnVArray, values);
    QFETCH(QString, sent);
    QFETCH(QString, line);
    MessageCapture lines("tarn.stec");
    StecRouter::Item item;
    item.kind = 5;
    item.size = 4;
    item.elements = QByteArray("12345678");
    item.count = 2;
    router->items.insert(QStringLiteral("/pm1/b"), item);
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/b"), QStringLiteral("PM1.B"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.B")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.B")).size(), 2, 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.B"), values, 0));
    // A later request that fits is carried out after it.
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.B"), TarnVArray{QByteArray("9876")}, 1));
    const QString last = QStringLiteral("D 100 1 1 4 5");
    QTRY_VERIFY_WITH_TIMEOUT(router->log.contains(last), 30000);
    const QStringList data = router->log.filter(QStringLiteral("D "));
    const QStringList expected = sent.isEmpty() ? QStringList{last} : QStringList{sent, last};
    QCOMPARE(data, expected);
    QCOMPARE(lines.containing(line).size(), sent.isEmpty() ? 1 : 0);
}

// A change asked for outside the elements the router delivered is not sent: one before them
// would land on element 0 at the router, one past them on elements never published here.
void TestStec::requestOutsideTheValuesNotSent_data()
{
    QTest::addColumn<TarnVArray>("values");
    QTest::addColumn<int>("index");
    QTest::newRow("before the first") << TarnVArray{5.0} << -1;
    QTest::newRow("past the last") << TarnVArray{5.0} << 2;
    QTest::newRow("running past the end") << TarnVArray{5.0, 6.0} << 1;
}

void TestStec::requestOutsideTheValuesNotSent()
{
    QFETCH(TarnVArray, values);
    QFETCH(int, index);
    MessageCapture lines("tarn.stec");
    router->addDoubles(QStringLiteral("/pm1/bw"), {80.5, 81.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).size(), 2, 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), values, index));
    // A change within the elements still goes; it is the only one the router sees.
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{9.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QCOMPARE(router->log.filter(QStringLiteral("D ")).first(), QStringLiteral("D 100 1 1 8 4"));
    QCOMPARE(lines.containing(QStringLiteral("PM1.BW not sent to the router:")).size(), 1);
    QCOMPARE(valuesOf(QStringLiteral("PM1.BW")).size(), 2);
}

// After data of a kind with no elements of its own (the router's last word on the publication),
// a change has no elements to go in: it is not sent, and that is said once, not swallowed. Once
// the router sends a kind of the table again, changes go in it.
void TestStec::requestInAKindWithoutElementsSaid()
{
    MessageCapture lines("tarn.stec");
    const QString name = QStringLiteral("/pm1/bw");
    router->addDoubles(name, {80.5});
    QVERIFY(writeRow(aliasFile(), name, QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).size(), 1, 30000);
    StecRouter::Item unknown;
    unknown.kind = 9;
    unknown.elements = QByteArray(8, '\0');
    unknown.count = 1;
    router->sendMessage(StecRouter::dataMessage(router->subscriptionOf(name), name, 0, unknown));
    QTRY_COMPARE_WITH_TIMEOUT(lines.containing(QStringLiteral("data of /pm1/bw not published")).size(), 1, 30000);
    const QString said = QStringLiteral("PM1.BW not sent to the router: its kind 9 has no elements to send");
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{5.0}, 0));
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{6.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(lines.containing(said).size(), 1, 30000);
    // The router sends doubles again: the next change goes as one.
    router->addDoubles(name, {81.0});
    router->publish(name);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).value(0).toDouble(), 81.0, 30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{7.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")), QStringList{QStringLiteral("D 100 0 1 8 4")},
                              30000);
    QCOMPARE(lines.containing(said).size(), 1);
}

// The router's data stay within the shape and type of the first data: an index past its
// elements does not grow the publication with blank ones, and values of another kind are taken
// only as numbers of its type.
void TestStec::deliveryKeepsTheFirstShape_data()
{
    QTest::addColumn<quint8>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("published"); // empty: refused
    const auto doubles = [](std::initializer_list<double> list) {
        QByteArray bytes;
        for (double d : list) {
            quint64 raw;
            std::memcpy(&raw, &d, 8);
            char b[8];
            qToLittleEndian<quint64>(raw, b);
            bytes.append(b, 8);
        }
        return bytes;
    };
    QTest::newRow("within the elements") << quint8(4) << 8 << doubles({7.0}) << 1 << 1
                                         << QStringList{"double 80.5", "double 7"};
    QTest::newRow("another kind, converted")
        << quint8(1) << 2 << QByteArray::fromHex("05000600") << 2 << 0 << QStringList{"double 5", "double 6"};
    QTest::newRow("index past the elements") << quint8(4) << 8 << doubles({9.0}) << 1 << 7 << QStringList();
    QTest::newRow("index far past the elements") << quint8(4) << 8 << doubles({9.0}) << 1 << 1000000
                                                 << QStringList();
    QTest::newRow("more values than the elements")
        << quint8(4) << 8 << doubles({1.0, 2.0, 3.0}) << 3 << 0 << QStringList();
    // A kind the codec does not know gives empty values.
    QTest::newRow("unknown kind") << quint8(9) << 8 << doubles({1.0, 2.0}) << 2 << 0 << QStringList();
}

void TestStec::deliveryKeepsTheFirstShape()
{
    QFETCH(quint8, kind);
    QFETCH(int, size);
    QFETCH(QByteArray, elements);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QStringList, published);
    MessageCapture lines("tarn.stec");
    const QString name = QStringLiteral("/pm1/bw");
    router->addDoubles(name, {80.5, 81.0});
    QVERIFY(writeRow(aliasFile(), name, QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).size(), 2, 30000);
    const auto shown = [this] {
        QStringList out;
        for (const QVariant& v : valuesOf(QStringLiteral("PM1.BW")))
            out << QString::fromLatin1(v.typeName()) + QLatin1Char(' ') + v.toString();
        return out;
    };
    StecRouter::Item item;
    item.kind = kind;
    item.size = size;
    item.elements = elements;
    item.count = count;
    router->sendMessage(StecRouter::dataMessage(router->subscriptionOf(name), name, index, item));
    if (!published.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(shown(), published, 30000);
        QVERIFY(lines.containing(QStringLiteral("data of /pm1/bw not published")).isEmpty());
        return;
    }
    // Data that fit still come through after the refused ones, in the order sent.
    router->addDoubles(name, {1.5, 2.5});
    router->publish(name);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), (QStringList{"double 1.5", "double 2.5"}), 30000);
    QCOMPARE(lines.containing(QStringLiteral("data of /pm1/bw not published as PM1.BW:")).size(), 1);
}

// A router may send a subscription only what changed: the first data then begin past element 0.
// The publication holds them where they belong, and data from element 0 on fit it later.
void TestStec::firstDataPastElementZero_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<quint8>("kind");
    QTest::addColumn<QStringList>("first"); // empty: no publication made from them
    QTest::newRow("at element 2") << 2 << quint8(4) << QStringList{"double 3.5", "double 4.5"};
    QTest::newRow("past what a publication holds") << int(SafeStorage::MaxElements) << quint8(4) << QStringList();
    // A kind the codec does not know gives values of no type, which cannot give the publication its type.
    QTest::newRow("values of no kind") << 0 << quint8(9) << QStringList();
}

void TestStec::firstDataPastElementZero()
{
    QFETCH(int, index);
    QFETCH(quint8, kind);
    QFETCH(QStringList, first);
    MessageCapture lines("tarn.stec");
    const QString name = QStringLiteral("/pm1/bw");
    router->announceName(name);
    QVERIFY(writeRow(aliasFile(), name, QStringLiteral("PM1.BW"), 0));
    connect(router.get(), &StecRouter::clientChanged, router.get(), [this, name](bool up) {
        if (up)
            router->announceName(name);
    });
    load();
    QTRY_VERIFY_WITH_TIMEOUT(router->subscriptionOf(name) >= 0, 30000);
    const auto shown = [this] {
        QStringList out;
        for (const QVariant& v : valuesOf(QStringLiteral("PM1.BW")))
            out << QString::fromLatin1(v.typeName()) + QLatin1Char(' ') + v.toString();
        return out;
    };
    const auto item = [](const QList<double>& list) {
        StecRouter::Item it;
        for (double d : list) {
            quint64 raw;
            std::memcpy(&raw, &d, 8);
            char b[8];
            qToLittleEndian<quint64>(raw, b);
            it.elements.append(b, 8);
        }
        it.count = list.size();
        return it;
    };
    const qint32 id = router->subscriptionOf(name);
    StecRouter::Item firstItem = item({3.5, 4.5});
    firstItem.kind = kind;
    router->sendMessage(StecRouter::dataMessage(id, name, index, firstItem));
    if (!first.isEmpty()) {
        QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
        QTRY_COMPARE_WITH_TIMEOUT(shown().mid(index), first, 30000);
        QCOMPARE(shown().size(), index + first.size());
    }
    // Data from element 0 on come through after them, over the whole shape the first data gave.
    const int whole = first.isEmpty() ? 2 : index + first.size();
    QList<double> zeroOn;
    QStringList expected;
    for (int k = 0; k < whole; ++k) {
        zeroOn << 10.0 + k;
        expected << QStringLiteral("double %1").arg(10 + k);
    }
    const StecRouter::Item all = item(zeroOn);
    router->sendMessage(StecRouter::dataMessage(id, name, 0, all));
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), expected, 30000);
    QCOMPARE(lines.containing(QStringLiteral("data of /pm1/bw not published")).size(), first.isEmpty() ? 1 : 0);
    QList<Sper> infos;
    harness->probe()->getAllPublicationNameInfo(infos);
    int type = -1;
    for (const Sper& s : qAsConst(infos))
        if (s.name == QLatin1String("PM1.BW"))
            type = int(s.property.type);
    QCOMPARE(type, int(QVariant::Double));
}

// A Stec name is the router's text: one holding "%3" or "%4" is named as it is in the lines
// about it, not with the line's numbers put in its place.
void TestStec::linesNameTheNameAsItIs()
{
    MessageCapture lines("tarn.stec");
    const QString name = QStringLiteral("/pm1/%4%3");
    QVERIFY(writeRow(aliasFile(), name, QStringLiteral("PM1.BW"), 0.6));
    connect(router.get(), &StecRouter::clientChanged, router.get(), [this, name](bool up) {
        if (up)
            router->announceName(name);
    });
    load();
    QTRY_VERIFY_WITH_TIMEOUT(router->subscriptionOf(name) >= 0, 30000);
    StecRouter::Item item;
    item.elements = QByteArray(8, '\0');
    item.count = 1;
    const qint32 id = router->subscriptionOf(name);
    router->sendMessage(StecRouter::dataMessage(id, name, int(SafeStorage::MaxElements), item));
    router->sendMessage(StecRouter::dataMessage(id, name, 0, item));
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QCOMPARE(lines.containing(QStringLiteral("user_data_int 0.6 of /pm1/%4%3 is no whole number within int; 0 is used"))
                 .size(),
             1);
    QCOMPARE(lines.containing(QStringLiteral("data of /pm1/%4%3 not published as PM1.BW: 1 value(s) at index %1")
                                  .arg(SafeStorage::MaxElements))
                 .size(),
             1);
}

void TestStec::publisherGone()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    bool zero = true;
    int publisher = -1;
    runIn(plugin, [&] {
        StecSubscriber* s = plugin->subscriptions().value(QStringLiteral("/pm1/bw"));
        zero = s->pblId().isZero();
        publisher = s->hasPublisher();
    });
    QVERIFY(!zero);
    QCOMPARE(publisher, 1);
    router->sendMessage(QByteArray(1, 'P') + StecRouter::u32(100));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            runIn(plugin, [&] {
                StecSubscriber* s = plugin->subscriptions().value(QStringLiteral("/pm1/bw"));
                zero = s->pblId().isZero();
                publisher = s->hasPublisher();
            });
            return zero && publisher == 0;
        }(),
        30000);

    // A change asked for meanwhile has nowhere to go at the router: it is not sent.
    MessageCapture lines("tarn.stec");
    const QString refused = QStringLiteral("PM1.BW not sent to the router: it has no publisher there");
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{5.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(lines.containing(refused).size(), 1, 30000);
    // The publisher comes back: the next change goes, under the id the router gave again.
    router->sendMessage(QByteArray(1, 'G') + StecRouter::u32(100) + StecRouter::u32(163) +
                        StecRouter::pblId(QStringLiteral("/pm1/bw")));
    router->sendMessage(QByteArray(1, 'O') + StecRouter::u32(100));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            runIn(plugin, [&] {
                publisher = plugin->subscriptions().value(QStringLiteral("/pm1/bw"))->hasPublisher();
            });
            return publisher == 1;
        }(),
        30000);
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{6.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty());
    QCOMPARE(lines.containing(refused).size(), 1);
}

// The router's publisher goes ('P') and another takes its place ('G', 'O') on the same connection,
// as when the process behind it restarts with another profile. Its data are the publication's
// from then on: one of the same shape goes on in the same publication, one of another shape
// remakes it, and changes go to the router in the new shape.
void TestStec::publisherBackWithAnotherShape_data()
{
    QTest::addColumn<bool>("ints");
    QTest::addColumn<TarnVArray>("shown");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("samePublication");
    QTest::addColumn<QString>("sent"); // the data message of a change of the last element
    QTest::newRow("same shape") << false << TarnVArray{3.5, 4.5} << 2 << int(QVariant::Double) << true
                                << "1 1 8 4";
    QTest::newRow("more values of another kind")
        << true << TarnVArray{5, 6, 7} << 3 << int(QVariant::Int) << false << "2 1 2 1";
}

void TestStec::publisherBackWithAnotherShape()
{
    QFETCH(bool, ints);
    QFETCH(TarnVArray, shown);
    QFETCH(int, columns);
    QFETCH(int, type);
    QFETCH(bool, samePublication);
    QFETCH(QString, sent);
    MessageCapture lines("tarn.stec");
    const QString name = QStringLiteral("/pm1/bw");
    router->addDoubles(name, {1.5, 2.5});
    QVERIFY(writeRow(aliasFile(), name, QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), (TarnVArray{1.5, 2.5}), 30000);
    QPointer<Publication> first;
    runIn(plugin, [&] { first = plugin->subscriptions().value(name)->localPublication(); });
    const qint32 id = router->subscriptionOf(name);

    router->sendMessage(QByteArray(1, 'P') + StecRouter::u32(quint32(id)));
    if (ints)
        router->addInts16(name, {5, 6, 7});
    else
        router->addDoubles(name, {3.5, 4.5});
    router->sendMessage(QByteArray(1, 'G') + StecRouter::u32(quint32(id)) + StecRouter::u32(163) +
                        StecRouter::pblId(name));
    router->sendMessage(QByteArray(1, 'O') + StecRouter::u32(quint32(id)));
    router->publish(name);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), shown, 30000);
    QVERIFY(lines.containing(QStringLiteral("data of /pm1/bw not published")).isEmpty());
    PLUGINID pid = 0;
    TARNID tid = 0;
    UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(QStringLiteral("PM1.BW"), pid, tid, property));
    QCOMPARE(int(property.columns), columns);
    QCOMPARE(int(property.type), type);
    bool same = false;
    runIn(plugin, [&] { same = first && plugin->subscriptions().value(name)->localPublication() == first; });
    QCOMPARE(same, samePublication);

    // Data of yet another shape from the same publisher are refused again: only a new publisher
    // gives the publication a new shape.
    if (ints)
        router->addInts16(name, {1, 2, 3, 4});
    else
        router->addDoubles(name, {1, 2, 3, 4});
    router->publish(name);
    QTRY_COMPARE_WITH_TIMEOUT(lines.containing(QStringLiteral("data of /pm1/bw not published")).size(), 1, 30000);
    QCOMPARE(valuesOf(QStringLiteral("PM1.BW")), shown);

    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{shown.last()}, columns - 1));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QCOMPARE(router->log.filter(QStringLiteral("D ")).first(), QStringLiteral("D %1 %2").arg(id).arg(sent));
    QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty());
}

void TestStec::lostConnection()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    router->addDoubles(QStringLiteral("/pm1/moist"), {7.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/moist"), QStringLiteral("PM1.Moist"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.Moist")));
    router->dropClient();
    QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("PM1.BW")) && !exists(QStringLiteral("PM1.Moist")),
                             30000);
    // The link comes back (every 5 s) and the router announces them again.
    QTRY_VERIFY_WITH_TIMEOUT(router->hasClient(), 30000);
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW"), 5000));
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.Moist"), 5000));
    QCOMPARE(router->connections(), 2);
}

// The router goes away altogether, its address taking no connection, and comes back on it: the
// link is made again and the names it announces are published again with what it sends now.
void TestStec::routerAwayAndBack()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    const quint16 port = router->port();
    router.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("PM1.BW")), 30000);

    router.reset(new StecRouter);
    QVERIFY(router->listen(port));
    router->addDoubles(QStringLiteral("/pm1/bw"), {2.0});
    QTRY_VERIFY_WITH_TIMEOUT(router->hasClient(), 30000);
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), TarnVArray{2.0}, 30000);
    int subscriptions = 0;
    runIn(plugin, [&] { subscriptions = plugin->subscriptions().size(); });
    QCOMPARE(subscriptions, 1);
}

void TestStec::nameLostAndAnnouncedAgain_data()
{
    QTest::addColumn<bool>("waitForTheLoss");
    QTest::newRow("announced once the loss is shown") << true;
    QTest::newRow("announced right behind the loss") << false;
}

// A name the router withdraws and announces again is subscribed anew; its publication comes
// back with the data the router sends on that subscription, and keeps taking later ones.
void TestStec::nameLostAndAnnouncedAgain()
{
    QFETCH(bool, waitForTheLoss);
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0, 2.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    const qint32 ended = router->subscriptionOf(QStringLiteral("/pm1/bw"));
    QVERIFY(ended >= 0);
    router->addDoubles(QStringLiteral("/pm1/bw"), {3.0, 4.0});
    router->loseName(QStringLiteral("/pm1/bw"));
    if (waitForTheLoss) {
        QTRY_VERIFY_WITH_TIMEOUT(!router->log.filter(QStringLiteral("K ")).isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("PM1.BW")), 30000);
    }
    router->announceName(QStringLiteral("/pm1/bw"));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("C ")).size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), (TarnVArray{3.0, 4.0}), 30000);
    QVERIFY(exists(QStringLiteral("PM1.BW")));
    int subscriptions = 0;
    runIn(plugin, [&] { subscriptions = plugin->subscriptions().size(); });
    QCOMPARE(subscriptions, 1);
    QCOMPARE(router->log.filter(QStringLiteral("K ")).size(), 1);

    // Data the router still sends under the ended subscription do no harm; the new one's arrive.
    StecRouter::Item late;
    late.count = 2;
    late.elements = QByteArray(16, '\0');
    router->sendMessage(StecRouter::dataMessage(ended, QStringLiteral("/pm1/bw"), 0, late));
    router->addDoubles(QStringLiteral("/pm1/bw"), {5.0, 6.0});
    router->publish(QStringLiteral("/pm1/bw"));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), (TarnVArray{5.0, 6.0}), 30000);
}

void TestStec::heartBeatEchoed()
{
    load();
    router->setHeartBeatMs(50);
    QTRY_VERIFY_WITH_TIMEOUT(router->log.contains(QStringLiteral("Z 3")), 30000);
    QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty());
    int beats = 0;
    runIn(plugin, [&] { beats = plugin->codec()->heartBeatCount(); });
    QVERIFY(beats >= 3);
}

// A router that stops reading while it goes on sending heart beats: the echoes pile up only to a
// bound, then the link is dropped (in one line) and made again.
void TestStec::routerNotReading()
{
    MessageCapture lines("tarn.stec");
    load();
    router->setReading(false);
    const QByteArray beat = QByteArray(1, 'Z') + QByteArray(256 * 1024, 'b');
    const QString line = QStringLiteral("reads too slowly");
    // Far more than the buffers between the two ends and the bound together.
    for (int i = 0; i < 400 && lines.containing(line).isEmpty(); ++i) {
        router->sendMessage(beat);
        if (!router->flush(30000))
            break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(lines.containing(line).size(), 1, 30000);
    router->setReading(true);
    QTRY_COMPARE_WITH_TIMEOUT(router->connections(), 2, 30000);
}

void TestStec::routerFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("dropsLink");
    QTest::newRow("oversize length") << StecRouter::u32(quint32(stec::MaxFrame) + 1) + QByteArray(16, 'x') << true;
    QTest::newRow("zero-length frame") << StecRouter::u32(0) << false;
    QTest::newRow("unknown command") << StecRouter::u32(3) + "Q12" << false;
    QTest::newRow("L") << StecRouter::u32(14) + "L" + StecRouter::u32(100) + StecRouter::u32(0) + "oops" + '\0'
                       << false;
    QTest::newRow("N") << StecRouter::u32(5) + "N" + StecRouter::u32(100) << false;
    QTest::newRow("D of huge count") << StecRouter::u32(185) + StecRouter::dataMessage(100, "/pm1/bw", 0, [] {
        StecRouter::Item i;
        i.count = 0x40000000;
        return i;
    }()) << false;
}

void TestStec::routerFaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, dropsLink);
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    router->sendRaw(bytes);
    if (dropsLink) {
        QTRY_VERIFY_WITH_TIMEOUT(!router->hasClient(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("PM1.BW")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(router->hasClient(), 30000);
    }
    // The link still works: new data arrive.
    router->addDoubles(QStringLiteral("/pm1/bw"), {2.0});
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW"), 5000));
    router->publish(QStringLiteral("/pm1/bw"));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).value(0).toDouble(), 2.0, 30000);
}

void TestStec::cutMidFrame()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    router->cutMidFrame();
    QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("PM1.BW")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(router->hasClient(), 30000);
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW"), 5000));
}

// Data of more than a mebibyte are data like any other: taken whole, and the link stays.
void TestStec::longDataTaken()
{
    const int count = 200000;
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values << i * 0.5;
    router->addDoubles(QStringLiteral("/pm1/bw"), values);
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).size(), count, 30000);
    const TarnVArray got = valuesOf(QStringLiteral("PM1.BW"));
    QCOMPARE(got.first().toDouble(), 0.0);
    QCOMPARE(got.last().toDouble(), (count - 1) * 0.5);
    // A change of the last element goes to the router as a data message of its own.
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{7.5}, count - 1));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")),
                              QStringList{QStringLiteral("D 100 %1 1 8 4").arg(count - 1)}, 30000);
    QVERIFY(router->hasClient());
    QCOMPARE(router->connections(), 1);
}

// Two routers announcing one Stec name keep a row each. A file from before rows were kept per
// router still opens with its rows; its row goes to the router that announces the name first.
void TestStec::routersKeptApart()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    StecRouter second;
    QVERIFY(second.listen());
    second.addDoubles(QStringLiteral("/pm1/bw"), {2.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/moist"), QStringLiteral("PM1.Moist"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")).value(0).toDouble(), 1.0, 30000);

    loadFor(second);
    const QString other = QStringLiteral("127.0.0.1:%1").arg(second.port());
    Row row;
    QTRY_VERIFY_WITH_TIMEOUT((row = readRow(aliasFile(), QStringLiteral("/pm1/bw"), other)).found ||
                                 !second.log.filter(QStringLiteral("C ")).isEmpty(),
                             30000);
    // The second router's name is not subscribed under the first router's row.
    QVERIFY(second.log.filter(QStringLiteral("C ")).isEmpty());
    QCOMPARE(row.enabled, 0);
    QCOMPARE(row.alias, QStringLiteral("127.0.0.1.%1.pm1.bw").arg(second.port()));
    const QString first = QStringLiteral("127.0.0.1:%1").arg(router->port());
    QCOMPARE(readRow(aliasFile(), QStringLiteral("/pm1/bw"), first).alias, QStringLiteral("PM1.BW"));
    QCOMPARE(valuesOf(QStringLiteral("PM1.BW")).value(0).toDouble(), 1.0);
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{5.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QVERIFY(second.log.filter(QStringLiteral("D ")).isEmpty());
    // The row no router announced is kept, for the router that will.
    const Row kept = readRow(aliasFile(), QStringLiteral("/pm1/moist"), QString(""));
    QVERIFY(kept.found);
    QCOMPARE(kept.alias, QStringLiteral("PM1.Moist"));
}

// A router's names in Latin-1 bytes that the local 8-bit encoding cannot carry: each name keeps
// its own row and is subscribed in the bytes the router announced, so its data arrive.
void TestStec::namesOutsideTheLocalEncoding()
{
    const QString degree = QStringLiteral("/pm1/t") + QChar(0xB0);
    const QString plusMinus = QStringLiteral("/pm1/t") + QChar(0xB1);
    QVERIFY(QString::fromLocal8Bit(degree.toLatin1()) != degree);
    router->addDoubles(degree, {21.5});
    router->addDoubles(plusMinus, {0.5});
    QVERIFY(writeRow(aliasFile(), degree, QStringLiteral("PM1.Degree"), 0));
    QVERIFY(writeRow(aliasFile(), plusMinus, QStringLiteral("PM1.PlusMinus"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.Degree")));
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.PlusMinus")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.Degree")).value(0).toDouble(), 21.5, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.PlusMinus")).value(0).toDouble(), 0.5, 30000);
    QCOMPARE(router->log.filter(QStringLiteral("C ")).size(), 2);
    // A change goes back under the name's own subscription.
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.Degree"), TarnVArray{22.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QVERIFY(router->log.filter(QStringLiteral("D ")).first().startsWith(
        QStringLiteral("D %1 ").arg(router->subscriptionOf(degree))));
    QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty());
}

void TestStec::sameAliasSaid()
{
    MessageCapture lines("tarn.stec");
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    router->addDoubles(QStringLiteral("//pm1/bw"), {2.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    QVERIFY(writeRow(aliasFile(), QStringLiteral("//pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(
        lines.containing(QStringLiteral("its alias PM1.BW is published already")).size(), 1, 30000);
}

// Two names given one alias: once the router withdraws the name that holds it, the other name's
// next data are published under it; the withdrawn name, announced again, leaves it to the other.
void TestStec::sharedAliasTakenOverWhenItsOwnerGoes()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    router->addDoubles(QStringLiteral("//pm1/bw"), {2.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    QVERIFY(writeRow(aliasFile(), QStringLiteral("//pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("C ")).size(), 2, 30000);
    const TarnVArray first = harness->waitForValue(QStringLiteral("PM1.BW"), [](const TarnVArray& v, int) {
        return !v.isEmpty();
    });
    const QString owner = first.value(0).toDouble() == 1.0 ? QStringLiteral("/pm1/bw") : QStringLiteral("//pm1/bw");
    const QString other = owner == QLatin1String("/pm1/bw") ? QStringLiteral("//pm1/bw") : QStringLiteral("/pm1/bw");
    router->loseName(owner);
    QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("PM1.BW")), 30000);
    router->addDoubles(other, {3.0});
    router->publish(other);
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), TarnVArray{3.0}, 30000);
    router->announceName(owner);
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("C ")).size(), 3, 30000);
    router->addDoubles(other, {4.0});
    router->publish(other);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), TarnVArray{4.0}, 30000);
    // A change goes to the name that holds the alias now.
    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{5.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QVERIFY(router->log.filter(QStringLiteral("D ")).first().startsWith(
        QStringLiteral("D %1 ").arg(router->subscriptionOf(other))));
}

// A row whose alias was cleared names no publication: it is said, and nothing nameless is made.
void TestStec::emptyAliasRefused_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("  ");
}

void TestStec::emptyAliasRefused()
{
    QFETCH(QString, alias);
    MessageCapture lines("tarn.stec");
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    router->addDoubles(QStringLiteral("/pm1/moist"), {7.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), alias, 0));
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/moist"), QStringLiteral("PM1.Moist"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.Moist")));
    QTRY_COMPARE_WITH_TIMEOUT(
        lines.containing(QStringLiteral("/pm1/bw is not published: its alias is empty")).size(), 1, 30000);
    QList<Sper> all;
    harness->probe()->getAllPublicationNameInfo(all);
    for (const Sper& p : qAsConst(all))
        QVERIFY2(!p.name.trimmed().isEmpty(), qPrintable(p.property.description));
}

void TestStec::unloadTellsRouter()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    PLUGINID id = 0;
    plugin = loadFor(*router, &id);
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    harness->unload(id);
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(router->log.contains(QStringLiteral("K 100")), 30000);
}

// The operator enables a row the first load added, and gives it an alias, while the plug-in is
// unloaded: the next load publishes it under that alias, and the row is kept as edited.
void TestStec::rowEditedBetweenLoads()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0, 2.0});
    PLUGINID id = 0;
    plugin = loadFor(*router, &id);
    const QString key = QStringLiteral("127.0.0.1:%1").arg(router->port());
    QTRY_VERIFY_WITH_TIMEOUT(readRow(aliasFile(), QStringLiteral("/pm1/bw"), key).found, 30000);
    harness->unload(id);
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!router->hasClient(), 30000);

    const QString connection = QStringLiteral("tst_stec_edit");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(aliasFile());
        QVERIFY(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE stec_alias SET enabled = 1, alias = 'PM1.BW', user_data_int = 1 "
                                 "WHERE real_name = ? AND router = ?"));
        q.addBindValue(QStringLiteral("/pm1/bw"));
        q.addBindValue(key);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QCOMPARE(q.numRowsAffected(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);

    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), (TarnVArray{1.0, 2.0}), 30000);
    bool global = false;
    runIn(plugin, [&] {
        global = plugin->subscriptions().value(QStringLiteral("/pm1/bw"))->localPublication()->getDataProperty().global;
    });
    QVERIFY(global);
    const Row row = readRow(aliasFile(), QStringLiteral("/pm1/bw"), key);
    QCOMPARE(row.enabled, 1);
    QCOMPARE(row.alias, QStringLiteral("PM1.BW"));
    QCOMPARE(row.userInt, 1);
    QCOMPARE(router->connections(), 2);
}

// A longer story: the publisher changes the kind of its elements without a new shape, windows
// write values at the edges, and the router goes with a frame half sent and comes back. Only what
// the router's elements of the moment hold reaches it, each once, in that kind.
void TestStec::kindChangedUnderOutsideWrites()
{
    MessageCapture lines("tarn.stec");
    const QString name = QStringLiteral("/pm1/bw");
    const QString alias = QStringLiteral("PM1.BW");
    router->addDoubles(name, {1.5, 2.5});
    QVERIFY(writeRow(aliasFile(), name, alias, 0));
    load();
    QVERIFY(harness->waitForPublication(alias));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(alias), (TarnVArray{1.5, 2.5}), 30000);
    const qint32 id = router->subscriptionOf(name);

    // The same publisher now sends 16-bit elements: they fit the publication as it is.
    router->addInts16(name, {5, 6});
    router->publish(name);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(alias), (TarnVArray{5.0, 6.0}), 30000);

    // Two windows at once: values no 16-bit element holds, then one that it does.
    const TarnVArray refused{qQNaN(), qInf(), 70000.0, 2.5, -1.0, 1e300, QStringLiteral("1e30")};
    for (const QVariant& v : refused)
        QVERIFY(harness->requestUpdate(alias, TarnVArray{v}, 1, QStringLiteral("window")));
    QVERIFY(harness->requestUpdate(alias, TarnVArray{7}, 1, QStringLiteral("other window")));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QCOMPARE(router->log.filter(QStringLiteral("D ")).first(), QStringLiteral("D %1 1 1 2 1").arg(id));
    // Nothing changed locally: the value comes from the router alone.
    QCOMPARE(valuesOf(alias), (TarnVArray{5.0, 6.0}));

    // The router goes with a data frame half sent, and comes back with doubles.
    router->addDoubles(name, {8.5, 9.5});
    router->cutMidFrame();
    QTRY_VERIFY_WITH_TIMEOUT(!exists(alias), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(router->hasClient(), 30000);
    QVERIFY(harness->waitForPublication(alias, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(alias), (TarnVArray{8.5, 9.5}), 30000);
    const qint32 again = router->subscriptionOf(name);
    QVERIFY(again != id);
    // Real elements again: a fraction goes.
    QVERIFY(harness->requestUpdate(alias, TarnVArray{2.25}, 0, QStringLiteral("window")));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 2, 30000);
    QCOMPARE(router->log.filter(QStringLiteral("D ")).last(), QStringLiteral("D %1 0 1 8 4").arg(again));
    QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty());
    int subscriptions = 0;
    runIn(plugin, [&] { subscriptions = plugin->subscriptions().size(); });
    QCOMPARE(subscriptions, 1);
}

// A longer story seen from a consumer that keeps its subscription all along: the router goes,
// a window writes while the publication is away, the router comes back with new data, and the
// plug-in is unloaded straight behind a change it was asked to send. The consumer sees the new
// data after the return; the write made in the gap never reaches the router; the last change
// reaches it before the subscription ends, each message once.
void TestStec::consumerThroughRouterRestartThenUnload()
{
    const QString name = QStringLiteral("/pm1/bw");
    const QString alias = QStringLiteral("PM1.BW");
    router->addDoubles(name, {1.5, 2.5});
    QVERIFY(writeRow(aliasFile(), name, alias, 0));
    PLUGINID id = 0;
    plugin = loadFor(*router, &id);
    QVERIFY(harness->waitForPublication(alias));

    QObject receiver;
    QList<TarnVArray> seen;
    Subscription* consumer = nullptr;
    runIn(harness->probe(), [&] {
        consumer = new Subscription(harness->probe(), alias, 0, 0);
        connect(consumer, &SubscriberAbstract::UserAllUpdatesSignal, &receiver,
                [&](const QString&, const TarnVArray& values, int, const QVariant&) { seen.append(values); });
        consumer->Subscribe(QStringLiteral("consumer"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(TarnVArray{1.5, 2.5}), 30000);

    const quint16 port = router->port();
    router.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!exists(alias), 30000);
    // Written while the publication is away: nothing holds it, nothing may send it later.
    harness->requestUpdate(alias, TarnVArray{qQNaN()}, 0, QStringLiteral("window"));
    harness->requestUpdate(alias, TarnVArray{77.0}, 0, QStringLiteral("window"));

    router.reset(new StecRouter);
    QVERIFY(router->listen(port));
    router->addDoubles(name, {3.5, 4.5});
    QTRY_VERIFY_WITH_TIMEOUT(router->hasClient(), 30000);
    QVERIFY(harness->waitForPublication(alias));
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains((TarnVArray{3.5, 4.5})), 30000);
    const qint32 subscription = router->subscriptionOf(name);
    QVERIFY(subscription >= 100);

    QVERIFY(harness->requestUpdate(alias, TarnVArray{6.25}, 1, QStringLiteral("window")));
    harness->unload(id);
    plugin = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(router->log.contains(QStringLiteral("K %1").arg(subscription)), 30000);
    const QStringList data = router->log.filter(QStringLiteral("D "));
    QCOMPARE(data, QStringList{QStringLiteral("D %1 1 1 8 4").arg(subscription)});
    QVERIFY(router->log.indexOf(data.first()) < router->log.indexOf(QStringLiteral("K %1").arg(subscription)));
    QCOMPARE(router->log.filter(QStringLiteral("C ")).size(), 1);
    QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!exists(alias), 30000);
    runIn(harness->probe(), [&] { delete consumer; });
}

QTEST_GUILESS_MAIN(TestStec)
#include "tst_stec.moc"

// The router comes back with the publication of another kind and length (its equipment set up
// anew meanwhile): the local publication is made again in the new shape, takes the new data, and
// a change written into it goes to the router in the new kind, on the new subscription.
void TestStec::routerBackWithAnotherShape()
{
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.5});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    load();
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), TarnVArray{1.5}, 30000);
    const quint16 port = router->port();
    router.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("PM1.BW")), 30000);

    router.reset(new StecRouter);
    QVERIFY(router->listen(port));
    router->addInts16(QStringLiteral("/pm1/bw"), {5, 6, 7});
    QTRY_VERIFY_WITH_TIMEOUT(router->hasClient(), 30000);
    QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), (TarnVArray{5, 6, 7}), 30000);
    PLUGINID pid = 0;
    TARNID tid = 0;
    UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(QStringLiteral("PM1.BW"), pid, tid, property));
    QCOMPARE(int(property.columns), 3);
    QCOMPARE(int(property.type), int(QVariant::Int));

    QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{9}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), 1, 30000);
    QCOMPARE(router->log.filter(QStringLiteral("D ")).first(),
             QStringLiteral("D %1 2 1 2 1").arg(router->subscriptionOf(QStringLiteral("/pm1/bw"))));
    QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty());
    QCOMPARE(valuesOf(QStringLiteral("PM1.BW")), (TarnVArray{5, 6, 7}));
}

// The plug-in is unloaded and loaded again while the router goes on: the second load has the
// alias free for its own publication, takes the data again, and sends changes on its own
// subscription; the router hears the end of the first one.
void TestStec::reloadedWhileTheRouterRuns()
{
    MessageCapture lines("tarn.stec");
    router->addDoubles(QStringLiteral("/pm1/bw"), {1.0, 2.0});
    QVERIFY(writeRow(aliasFile(), QStringLiteral("/pm1/bw"), QStringLiteral("PM1.BW"), 0));
    for (int round = 1; round <= 2; ++round) {
        PLUGINID id = 0;
        plugin = loadFor(*router, &id);
        QVERIFY(harness->waitForPublication(QStringLiteral("PM1.BW")));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(QStringLiteral("PM1.BW")), (TarnVArray{1.0, 2.0}), 30000);
        QVERIFY(lines.containing(QStringLiteral("is published already")).isEmpty());
        const qint32 subscription = router->subscriptionOf(QStringLiteral("/pm1/bw"));
        QVERIFY(subscription >= 100);
        QVERIFY(harness->requestUpdate(QStringLiteral("PM1.BW"), TarnVArray{5.0}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(router->log.filter(QStringLiteral("D ")).size(), round, 30000);
        QCOMPARE(router->log.filter(QStringLiteral("D ")).last(), QStringLiteral("D %1 1 1 8 4").arg(subscription));
        QVERIFY(router->log.filter(QStringLiteral("? ")).isEmpty());
        harness->unload(id);
        plugin = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(router->log.contains(QStringLiteral("K %1").arg(subscription)), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!exists(QStringLiteral("PM1.BW")), 30000);
    }
    QCOMPARE(router->connections(), 2);
}
