// The table-driven fake publisher the window tests bind to: its text tables, and how it
// records and answers requested updates.

#include "fakepublisher.h"
#include "subscription.h"
#include "testsupport.h"

#include <QtTest>

using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::PlatformHarness;

// QTest can carry a type of its own in a data column only once it is a known metatype; addColumn
// and QFETCH of Answer below do not compile without this.
Q_DECLARE_METATYPE(FakePublisher::Answer)

class TestFakePublisher : public QObject {
    Q_OBJECT
private slots:
    void parseTable_data();
    void parseTable();
    void answers_data();
    void answers();
};

void TestFakePublisher::parseTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QVariantList>("firstValues");
    QTest::addColumn<QString>("error");
    // The comment and the blank line add no entry, so two remain. Only the first entry's values
    // are compared; the second row, whose value "x y" holds a blank, is checked through the count
    // alone.
    QTest::newRow("comment, blank and rows") << "# head\n\n.A int 1x3 1;2;3\n.B string 2x1 x y;z\n"
                                             << 2 << QVariantList{1, 2, 3} << QString();
    // A row may stop after its shape: the entry is kept with an empty value list, not with two
    // defaults.
    QTest::newRow("no values") << ".A double 1x2" << 1 << QVariantList{} << QString();
    QTest::newRow("bool texts") << ".A bool 1x2 true;0" << 1 << QVariantList{true, false} << QString();
    QTest::newRow("unknown type") << ".A float 1x1 1" << 0 << QVariantList{} << "line 1: .A float 1x1 1";
    QTest::newRow("no shape") << "# x\n.A int 1" << 0 << QVariantList{} << "line 2: .A int 1";
    QTest::newRow("empty shape") << ".A int 0x1 1" << 0 << QVariantList{} << "line 1: .A int 0x1 1";
}

void TestFakePublisher::parseTable()
{
    QFETCH(QString, text);
    QFETCH(int, entries);
    QFETCH(QVariantList, firstValues);
    QFETCH(QString, error);
    QString reason;
    const QList<FakeEntry> table = FakePublisher::parseTable(text, &reason);
    QCOMPARE(table.size(), entries);
    QCOMPARE(reason, error);
    // A refused table is empty, and at(0) on an empty list would assert.
    if (entries > 0)
        QCOMPARE(table.at(0).values, firstValues);
}

void TestFakePublisher::answers_data()
{
    QTest::addColumn<FakePublisher::Answer>("answer");
    QTest::addColumn<QVariantList>("kept");
    QTest::newRow("accept") << FakePublisher::Answer::Accept << QVariantList{1, 7, 3};
    QTest::newRow("reject") << FakePublisher::Answer::Reject << QVariantList{1, 2, 3};
    // The stored values end as they do for Reject; only the updates seen by the subscriber tell
    // the two apart.
    QTest::newRow("republish") << FakePublisher::Answer::Republish << QVariantList{1, 2, 3};
}

void TestFakePublisher::answers()
{
    QFETCH(FakePublisher::Answer, answer);
    QFETCH(QVariantList, kept);
    PlatformHarness platform;
    auto* fake = new FakePublisher(FakePublisher::parseTable(QStringLiteral(".Values int 1x3 1;2;3")));
    platform.registerPlugin(fake, QStringLiteral("fake1"));
    QVERIFY(platform.waitForPublication(QStringLiteral("fake1.Values")));
    fake->setAnswer(QStringLiteral(".Values"), answer);

    // Every update that reaches a subscriber, after the first.
    QList<QVariantList> seen;
    // Declared after seen, so it is destroyed before the list that its handler fills by reference.
    tarl::Subscription watcher(platform.probe(), QStringLiteral("fake1.Values"));
    connect(&watcher, &tarl::SubscriberAbstract::UserAllUpdatesSignal, this,
            [&](const QString&, const tarl::TarnVArray& values, int, const QVariant&) {
                QVariantList l;
                for (int i = 0; i < values.size(); ++i)
                    l.append(values.at(i));
                seen.append(l);
            });
    watcher.Subscribe(QStringLiteral("watcher"));
    fake->settle();
    // Drops what arrived on subscribing, after settle has let it come in, so that seen holds only
    // what the request causes.
    seen.clear();

    tarl::TarnVArray value;
    value.append(7);
    QVERIFY(platform.requestUpdate(QStringLiteral("fake1.Values"), value, 1, QStringLiteral("tester")));
    fake->settle();
    // The request is recorded whatever the answer, a rejected one included.
    const QList<tarl::test::FakeRequest> requests = fake->requests(QStringLiteral(".Values"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).index, 1);
    QCOMPARE(requests.at(0).values, QVariantList{7});
    QCOMPARE(requests.at(0).source.toString(), QStringLiteral("tester"));
    QCOMPARE(fake->stored(QStringLiteral(".Values")), kept);
    switch (answer) {
    case FakePublisher::Answer::Accept:
        // An accepted request sends out just the written part, {7}, while the stored list becomes
        // {1, 7, 3}.
        QCOMPARE(seen, QList<QVariantList>{QVariantList{7}});
        break;
    case FakePublisher::Answer::Reject:
        QCOMPARE(seen, QList<QVariantList>{});
        break;
    case FakePublisher::Answer::Republish:
        // Here the whole kept list {1, 2, 3} goes out again, which tells the requester that its 7
        // was not taken.
        QCOMPARE(seen, QList<QVariantList>{kept});
        break;
    }
}

QTEST_GUILESS_MAIN(TestFakePublisher)
#include "tst_fakepublisher.moc"
