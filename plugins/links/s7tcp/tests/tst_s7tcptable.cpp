// The items table: which rows make items and under which key, rows that replace items,
// short rows, the fetch-mode truth values, and what the items hand over to send.

#include "s7tcpitem.h"
#include "s7tcptable.h"
#include "fakepublisher.h"
#include "messagecapture.h"
#include "testsupport.h"

#include "publication.h"

#include <QtTest>

using tarl::S7TcpItem;
using tarl::S7TcpTable;
using tarl::TarnVArray;
using tarl::test::PlatformHarness;

namespace {

// Records what the items hand over, in the plug-in thread.
class RecordingTable : public S7TcpTable {
public:
    using S7TcpTable::S7TcpTable;
    void itemTriggered(S7TcpItem* item, const TarnVArray& values, int index) override
    {
        QMutexLocker lock(&mutex);
        QStringList v;
        for (const QVariant& x : values)
            v << x.toString();
        triggers << QStringLiteral("%1@%2:%3").arg(item->s7Name).arg(index).arg(v.join(QLatin1Char(',')));
    }
    QStringList seen()
    {
        QMutexLocker lock(&mutex);
        return triggers;
    }

private:
    QMutex mutex;
    QStringList triggers;
};

} // namespace

class TestS7TcpTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void laterRowReplacesTheItem();
    void editedRowMakesASecondItem();
    void nameOfAnotherPlugInNotPublishedAgain();
    void truthValues_data();
    void truthValues();
    void publicationItemSendsWhatWasUpdated();
    void subscriptionItemSendsOnItsCycle();
    void subscriptionItemSendsOnlyItsRange();
    void subscriptionItemSendsNothingBeforeTheFirstValues();
    void subscriptionItemForgetsAPublicationGone_data();
    void subscriptionItemForgetsAPublicationGone();
    void refusalNamesTheAddressAsWritten_data();
    void refusalNamesTheAddressAsWritten();
    void rowRemadeInAnotherShape();

private:
    bool parse(const QStringList& cells);

    PlatformHarness* harness = nullptr;
    RecordingTable* table = nullptr;
};

void TestS7TcpTable::init()
{
    harness = new PlatformHarness;
    tarl::test::runIn(harness->probe(), [this] { table = new RecordingTable(harness->probe()); });
}

void TestS7TcpTable::cleanup()
{
    tarl::test::runIn(harness->probe(), [this] { delete table; });
    table = nullptr;
    delete harness;
    harness = nullptr;
}

bool TestS7TcpTable::parse(const QStringList& cells)
{
    bool made = false;
    tarl::test::runIn(harness->probe(), [&] { made = table->ParseItemsTable(cells, 0); });
    return made;
}

void TestS7TcpTable::rows_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("subscribes");

    // The harness names its probe instance; the items prefix is that name + ".S7TCP.Items".
    QTest::newRow("empty row") << QStringList{"", "", "", "", "", "", "", "", "", ""} << false << QString()
                               << false;
    QTest::newRow("publication") << QStringList{"DB1", "0", "W", "2", ".A", "int", "pub", "text", "", ""}
                                 << true << ".S7TCP.Items.A" << false;
    // More values than one telegram can carry would only size memory: the row is rejected.
    QTest::newRow("count past a telegram")
        << QStringList{"DB1", "0", "B", "2000000", ".A", "int", "pub", "", "", ""} << false << QString() << false;
    QTest::newRow("count 0") << QStringList{"DB1", "0", "W", "0", ".A", "int", "pub", "", "", ""} << false
                             << QString() << false;
    QTest::newRow("no s7-name") << QStringList{"", "0", "W", "2", ".A", "int", "pub", "", "", ""} << false
                                << QString() << false;
    QTest::newRow("unknown var-type")
        << QStringList{"DB1", "0", "W", "2", ".A", "nosuchtype", "pub", "", "", ""} << false << QString()
        << false;
    // "void" is a name the variant type knows, but of a type that holds no value: the item's
    // publication could never show what the PLC holds.
    QTest::newRow("var-type void")
        << QStringList{"DB1", "0", "W", "2", ".A", "void", "pub", "", "", ""} << false << QString() << false;
    QTest::newRow("var-type void, subscription")
        << QStringList{"DB1", "0", "W", "2", "other.X", "void", "sub", "", "", ""} << false << QString() << true;
    QTest::newRow("var-type of no variant")
        << QStringList{"DB1", "0", "W", "2", ".A", "QList<int>", "pub", "", "", ""} << false << QString() << false;
    QTest::newRow("subscription range in the key")
        << QStringList{"DB1", "0", "W", "3", "other.X", "int", "sub", "5", "", ""} << true << "other.X.5.3"
        << true;
    QTest::newRow("offset no number")
        << QStringList{"DB1", "0", "W", "3", "other.X", "int", "sub", "abc", "", ""} << true
        << "other.X.abc.3" << true;
    // Numbers beyond int would read as 0 and name DB 0, word 0 or the publication's first element:
    // values would reach other PLC data, or other values the PLC.
    QTest::newRow("DB number beyond int")
        << QStringList{"DB4294967306", "0", "W", "1", ".A", "int", "pub", "", "", ""} << false << QString()
        << false;
    QTest::newRow("s7-offset beyond int")
        << QStringList{"DB1", "4294967300", "W", "1", ".A", "int", "pub", "", "", ""} << false << QString()
        << false;
    QTest::newRow("subscribed index beyond int")
        << QStringList{"DB1", "0", "W", "3", "other.X", "int", "sub", "4294967296", "", ""} << false
        << QString() << true;
    // A fraction or a number in exponent form names no word either: read as 0, it would too.
    QTest::newRow("DB number a fraction")
        << QStringList{"DB1.5", "0", "W", "1", ".A", "int", "pub", "", "", ""} << false << QString() << false;
    QTest::newRow("s7-offset a fraction")
        << QStringList{"DB1", "10.5", "W", "1", ".A", "int", "pub", "", "", ""} << false << QString() << false;
    QTest::newRow("s7-offset in exponent form")
        << QStringList{"DB1", "1e3", "W", "1", ".A", "int", "pub", "", "", ""} << false << QString() << false;
    QTest::newRow("subscribed index a fraction")
        << QStringList{"DB1", "0", "W", "3", "other.X", "int", "sub", "2.5", "", ""} << false << QString()
        << true;
    // Beyond any double Qt's reading fails as for a text, yet it is a number all the same.
    QTest::newRow("DB number beyond any double")
        << QStringList{"DB1e400", "0", "W", "1", ".A", "int", "pub", "", "", ""} << false << QString() << false;
    QTest::newRow("s7-offset beyond any double")
        << QStringList{"DB1", "1e400", "W", "1", ".A", "int", "pub", "", "", ""} << false << QString() << false;
    QTest::newRow("subscribed index beyond any double")
        << QStringList{"DB1", "0", "W", "3", "other.X", "int", "sub", "-1e400", "", ""} << false << QString()
        << true;
    QTest::newRow("cycle-time beyond any double")
        << QStringList{"DB1", "0", "W", "1", ".A", "int", "pub", "", "", "1e400"} << false << QString() << false;
    QTest::newRow("s7-offset no number reads 0")
        << QStringList{"DB1", "nan", "W", "1", ".A", "int", "pub", "", "", ""} << true << ".S7TCP.Items.A"
        << false;
    // Read as 0, a cycle of 3e9 ms, 250.5 ms or 1e3 ms would be no cycle at all.
    QTest::newRow("cycle-time beyond int")
        << QStringList{"DB1", "0", "W", "1", ".A", "int", "pub", "", "", "3000000000"} << false << QString()
        << false;
    QTest::newRow("cycle-time a fraction")
        << QStringList{"DB1", "0", "W", "1", ".A", "int", "pub", "", "", "250.5"} << false << QString() << false;
    QTest::newRow("cycle-time in exponent form")
        << QStringList{"DB1", "0", "W", "1", ".A", "int", "pub", "", "", "1e3"} << false << QString() << false;
    QTest::newRow("cycle-time no number reads 0")
        << QStringList{"DB1", "0", "W", "1", ".A", "int", "pub", "", "", "fast"} << true << ".S7TCP.Items.A"
        << false;
    QTest::newRow("longer sub text subscribes, no range")
        << QStringList{"DB1", "0", "W", "3", "other.X", "int", "subscriber", "5", "", ""} << true << "other.X"
        << true;
    QTest::newRow("capital Sub publishes")
        << QStringList{"DB1", "0", "W", "3", ".B", "int", "Sub", "5", "", ""} << true << ".S7TCP.Items.B"
        << false;
    QTest::newRow("short row without var-type")
        << QStringList{"DB1", "0", "W", "1", ".C"} << false << QString() << false;
    QTest::newRow("short row, missing cells empty")
        << QStringList{"DB1", "0", "W", "1", ".C", "double"} << true << ".S7TCP.Items.C" << false;
    QTest::newRow("no cells") << QStringList{} << false << QString() << false;
}

void TestS7TcpTable::rows()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, made);
    QFETCH(QString, key);
    QFETCH(bool, subscribes);

    QCOMPARE(parse(cells), made);
    tarl::test::runIn(harness->probe(), [&] {
        const QString full =
            key.startsWith(QLatin1Char('.')) ? harness->probe()->GetPluginInstanceName() + key : key;
        QCOMPARE(table->itemKeys(), made ? QStringList{full} : QStringList{});
        if (made)
            QCOMPARE(table->item(full)->isSubscription(), subscribes);
    });
}

void TestS7TcpTable::laterRowReplacesTheItem()
{
    QVERIFY(parse({"DB1", "0", "W", "2", ".A", "int", "pub", "", "", ""}));
    QVERIFY(parse({"DB2", "4", "I", "2", ".A", "int", "pub", "", "", ""}));
    tarl::test::runIn(harness->probe(), [&] {
        QCOMPARE(table->itemKeys().size(), 1);
        QCOMPARE(table->item(table->itemKeys().at(0))->s7Name, QStringLiteral("DB2"));
    });
}

void TestS7TcpTable::editedRowMakesASecondItem()
{
    QVERIFY(parse({"DB1", "0", "W", "2", ".A", "int", "pub", "", "", ""}));
    QVERIFY(parse({"DB1", "0", "W", "2", ".B", "int", "pub", "", "", ""}));
    tarl::test::runIn(harness->probe(), [&] { QCOMPARE(table->itemKeys().size(), 2); });
}

// A row that publishes a name another plug-in publishes makes no second publication of it: a
// change asked of the name would reach both, the PLC and the other plug-in's device. It is refused
// in one line; a row subscribing to the name is taken, and once the name is free a row publishes it.
void TestS7TcpTable::nameOfAnotherPlugInNotPublishedAgain()
{
    const QString name = QStringLiteral("other.Speed");
    auto* other = new tarl::test::FakePublisher({{name, QVariant::Int, 1, 2, {1, 2}}});
    harness->registerPlugin(other, QStringLiteral("other"));
    QVERIFY(harness->waitForPublication(name));
    tarl::test::MessageCapture lines("tarn.s7tcp");
    const QStringList publishing{"DB1", "0", "W", "2", name, "int", "pub", "", "", ""};

    QVERIFY(!parse(publishing));
    QCOMPARE(lines.containing(QStringLiteral("is published by another plug-in")).size(), 1);
    QList<tarl::Sper> all;
    tarl::test::runIn(harness->probe(), [&] {
        QVERIFY(table->itemKeys().isEmpty());
        harness->probe()->getAllPublicationNameInfo(all);
    });
    QCOMPARE(std::count_if(all.cbegin(), all.cend(), [&](const tarl::Sper& s) { return s.name == name; }), 1);
    QVERIFY(harness->requestUpdate(name, TarnVArray{5}, 0));
    other->settle();
    QCOMPARE(other->requests(name).size(), 1);
    QVERIFY(table->seen().isEmpty());

    QVERIFY(parse({"DB2", "0", "W", "2", name, "int", "sub", "0", "", ""}));

    other->withdraw(name);
    QTRY_VERIFY_WITH_TIMEOUT(!harness->waitForPublication(name, 0), 30000);
    QVERIFY(parse(publishing));
    QVERIFY(harness->waitForPublication(name));
}

void TestS7TcpTable::truthValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("FALSE") << "FALSE" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("no") << "no" << true;
    QTest::newRow("00") << "00" << true;
}

void TestS7TcpTable::truthValues()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(tarl::S7TruthValue(text), value);
}

// Exactly the elements updated, at their index; the first values are not sent.
void TestS7TcpTable::publicationItemSendsWhatWasUpdated()
{
    QVERIFY(parse({"DB1", "0", "W", "4", ".P", "int", "pub", "", "", "0"}));
    const QString name = harness->probe()->GetPluginInstanceName() + QStringLiteral(".S7TCP.Items.P");
    QVERIFY(harness->waitForPublication(name));
    QVERIFY(table->seen().isEmpty());
    TarnVArray values;
    values << QVariant(7) << QVariant(8);
    QVERIFY(harness->requestUpdate(name, values, 2));
    QTRY_COMPARE_WITH_TIMEOUT(table->seen(), QStringList{QStringLiteral("DB1@2:7,8")}, 30000);
}

// A subscription item sends on its cycle, with an empty array until its first update.
void TestS7TcpTable::subscriptionItemSendsOnItsCycle()
{
    QVERIFY(parse({"DB9", "0", "W", "2", "nobody.yet", "int", "sub", "0", "", "100"}));
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().size() >= 2, 30000);
    QCOMPARE(table->seen().at(0), QStringLiteral("DB9@0:"));
}

// An item of elements 5 and 6 sends those of an update that spans the whole publication, at their
// index, and its cycle sends them too: the other elements belong to other PLC words.
void TestS7TcpTable::subscriptionItemSendsOnlyItsRange()
{
    tarl::Publication* source = nullptr;
    TarnVArray values;
    for (int i = 0; i < 10; ++i)
        values << QVariant(i);
    tarl::test::runIn(harness->probe(), [&] {
        source =
            new tarl::Publication(harness->probe(), QStringLiteral("other.Range"),
                                  tarl::UserDataProperty(QStringLiteral("ten"), 10, 1, QVariant::Int, true));
        source->Update(values, 0, QStringLiteral("owner"));
    });
    QVERIFY(parse({"DB1", "0", "W", "2", "other.Range", "int", "sub", "5", "", "100"}));
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().contains(QStringLiteral("DB1@5:5,6")), 30000);
    tarl::test::runIn(harness->probe(), [&] {
        TarnVArray next;
        next << QVariant(40) << QVariant(50) << QVariant(60) << QVariant(70);
        source->Update(next, 4, QStringLiteral("owner"));
    });
    QTRY_VERIFY2_WITH_TIMEOUT(table->seen().contains(QStringLiteral("DB1@5:50,60")),
                              qPrintable(table->seen().join(" ")), 30000);
    const int cycles = table->seen().size();
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().size() > cycles, 30000);
    for (const QString& sent : table->seen())
        QVERIFY2(sent.startsWith(QLatin1String("DB1@5:")), qPrintable(sent));

    // A range that begins before the publication: its cycle sends from index 0, never below.
    QVERIFY(parse({"DB2", "0", "W", "5", "other.Range", "int", "sub", "-3", "", "100"}));
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().filter(QStringLiteral("DB2@")).size() >= 2, 30000);
    for (const QString& sent : table->seen().filter(QStringLiteral("DB2@")))
        QVERIFY2(sent.startsWith(QLatin1String("DB2@0:")), qPrintable(sent));
    tarl::test::runIn(harness->probe(), [&] { delete source; });
}

// A publication that has had no values yet holds only the platform's text saying so: joined to
// it, a text item would write that text to the PLC, and its cycle would repeat it. The first
// values are sent when they come.
void TestS7TcpTable::subscriptionItemSendsNothingBeforeTheFirstValues()
{
    tarl::Publication* source = nullptr;
    tarl::test::runIn(harness->probe(), [&] {
        source = new tarl::Publication(harness->probe(), QStringLiteral("other.Text"),
                                       tarl::UserDataProperty(QStringLiteral("text"), 1, 1, QVariant::String, true));
    });
    QVERIFY(parse({"DB3", "0", "S", "1", "other.Text", "QString", "sub", "0", "", "100"}));
    tarl::test::runIn(harness->probe(), [&] {
        TarnVArray first;
        first << QVariant(QStringLiteral("first"));
        source->Update(first, 0, QStringLiteral("owner"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().contains(QStringLiteral("DB3@0:first")), 30000);
    // A cycle after the first values: every one before them would have come earlier.
    const int cycles = table->seen().size();
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().size() > cycles, 30000);
    for (const QString& sent : table->seen())
        QVERIFY2(sent == QLatin1String("DB3@0:") || sent == QLatin1String("DB3@0:first"), qPrintable(sent));
    tarl::test::runIn(harness->probe(), [&] { delete source; });
}

void TestS7TcpTable::subscriptionItemForgetsAPublicationGone_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("before"); // sent while the first publication (1 ... 5) stands
    QTest::addColumn<QString>("after");  // sent once it is made again with the values 7, 8
    QTest::newRow("range from 0") << 0 << "DB4@0:1,2,3,4,5" << "DB4@0:7,8";
    QTest::newRow("range past the new end") << 3 << "DB4@3:4,5" << "DB4@3:";
}

// The values an item keeps belong to the publication they came from: when it goes away its
// cycle stops repeating them, and one made again with fewer elements is not sent with the old
// tail beside its values.
void TestS7TcpTable::subscriptionItemForgetsAPublicationGone()
{
    QFETCH(int, offset);
    QFETCH(QString, before);
    QFETCH(QString, after);
    tarl::Publication* source = nullptr;
    const auto make = [&](int n, int first) {
        tarl::test::runIn(harness->probe(), [&] {
            source = new tarl::Publication(harness->probe(), QStringLiteral("other.Remade"),
                                           tarl::UserDataProperty(QStringLiteral("x"), n, 1, QVariant::Int, true));
            TarnVArray values;
            for (int i = 0; i < n; ++i)
                values << QVariant(first + i);
            source->Update(values, 0, QStringLiteral("owner"));
        });
    };
    const QString nothing = QStringLiteral("DB4@%1:").arg(offset);
    make(5, 1);
    QVERIFY(parse({"DB4", "0", "W", QString::number(5 - offset), "other.Remade", "int", "sub",
                   QString::number(offset), "", "100"}));
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().contains(before), 30000);

    tarl::test::runIn(harness->probe(), [&] { delete source; });
    QTRY_VERIFY2_WITH_TIMEOUT(table->seen().lastIndexOf(nothing) > table->seen().lastIndexOf(before),
                              qPrintable(table->seen().mid(table->seen().lastIndexOf(before)).join(" ")), 30000);

    make(2, 7);
    const int from = table->seen().size();
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().mid(from).count(after) >= 2, 30000);
    for (const QString& sent : table->seen().mid(from))
        QVERIFY2(sent == after || sent == nothing, qPrintable(sent));
    tarl::test::runIn(harness->probe(), [&] { delete source; });
}

void TestS7TcpTable::refusalNamesTheAddressAsWritten_data()
{
    QTest::addColumn<QString>("s7Name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("word past 16 bits") << "DB10" << 65535 << 1 << "DB10 word 65536 is no address of a telegram";
    QTest::newRow("block past 8 bits") << "DB300" << 4 << 0 << "DB300 word 4 is no address of a telegram";
    // The first word fits, the last would lie past the words a telegram can name.
    QTest::newRow("words past 16 bits") << "DB10" << 65534 << 0 << "DB10 words 65534 to 65536 are no address of a telegram";
    // The name is the installer's text: a marker in it is no place for the word's number.
    QTest::newRow("name holding %1") << "DB%1" << 70000 << 0 << "DB%1 word 70000 is no address of a telegram";
    QTest::newRow("name holding %2") << "DB%2" << 70000 << 2 << "DB%2 word 70002 is no address of a telegram";
}

void TestS7TcpTable::refusalNamesTheAddressAsWritten()
{
    QFETCH(QString, s7Name);
    QFETCH(int, offset);
    QFETCH(int, index);
    QFETCH(QString, text);
    tarl::S7Refusal refusal;
    tarl::test::runIn(harness->probe(), [&] {
        const S7TcpItem item(harness->probe(), s7Name, offset, QStringLiteral("W"), 0, QString(), QVariant::Int,
                             QString(), QString(), false, 0, nullptr);
        refusal = tarl::S7SendRefusal(item, TarnVArray{1, 2, 3}, index);
    });
    QCOMPARE(refusal.text, text);
    QVERIFY(refusal.key.startsWith(QLatin1String("address ")));
}

// A row parsed again with more elements makes its publication again under the same name: the
// new elements take writes and reach the PLC, and an item of the same table that subscribes to it
// follows the new publication, not the values of the old one.
void TestS7TcpTable::rowRemadeInAnotherShape()
{
    const QString name = harness->probe()->GetPluginInstanceName() + QStringLiteral(".S7TCP.Items.P");
    QVERIFY(parse({"DB1", "0", "W", "2", ".P", "int", "pub", "", "", "0"}));
    QVERIFY(parse({"DB2", "0", "W", "4", ".P", "int", "sub", "0", "", "100"}));
    QVERIFY(harness->waitForPublication(name));
    QVERIFY(harness->requestUpdate(name, TarnVArray{7, 8}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().contains(QStringLiteral("DB2@0:7,8")), 30000);

    QVERIFY(parse({"DB1", "0", "W", "4", ".P", "int", "pub", "", "", "0"}));
    QVERIFY(harness->requestUpdate(name, TarnVArray{5}, 3));
    QTRY_VERIFY2_WITH_TIMEOUT(table->seen().contains(QStringLiteral("DB1@3:5")),
                              qPrintable(table->seen().join(" ")), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(table->seen().contains(QStringLiteral("DB2@0:0,0,0,5")),
                              qPrintable(table->seen().join(" ")), 30000);
    const int from = table->seen().size();
    QTRY_VERIFY_WITH_TIMEOUT(table->seen().mid(from).filter(QStringLiteral("DB2@")).size() >= 2, 30000);
    for (const QString& sent : table->seen().mid(from))
        QVERIFY2(sent == QLatin1String("DB2@0:0,0,0,5"), qPrintable(sent));
}

QTEST_GUILESS_MAIN(TestS7TcpTable)
#include "tst_s7tcptable.moc"
