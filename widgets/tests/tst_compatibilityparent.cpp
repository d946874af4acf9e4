// The process-wide parent widget for plug-in widgets without a window of their own, with
// data-bound widgets under it that go away while their publications still send updates.

#include "tarnlabelwidget.h"
#include "tarnlineeditwidget.h"
#include "tarnplugincompatibility.h"
#include "widgetfixture.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

class TestCompatibilityParent : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fixture = new WidgetFixture; }
    void cleanupTestCase() { delete fixture; }
    void cleanup() { CloseWidgetPluginCompatibility(); }

    void boundChildrenGoWithTheClose_data();
    void boundChildrenGoWithTheClose();
    void childDeletedBeforeTheClose();
    void parentDestroyedWithBoundChildren();

private:
    QString publication(const QVariantList& initial)
    {
        return fixture->publishFresh(QStringLiteral("Compat"), 1, initial.size(), QVariant::Int, initial);
    }
    WidgetFixture* fixture = nullptr;
};

void TestCompatibilityParent::boundChildrenGoWithTheClose_data()
{
    QTest::addColumn<bool>("withdrawAfter");
    QTest::addColumn<bool>("writeBefore");
    QTest::newRow("updated after the close") << false << false;
    QTest::newRow("withdrawn after the close") << true << false;
    QTest::newRow("write under way, updated after the close") << false << true;
    QTest::newRow("write under way, withdrawn after the close") << true << true;
}

// Closing deletes the widgets under it together with their subscriptions: what the publication
// sends afterwards reaches nothing, and a later parent starts without them.
void TestCompatibilityParent::boundChildrenGoWithTheClose()
{
    QFETCH(bool, withdrawAfter);
    QFETCH(bool, writeBefore);
    CreateWidgetPluginCompatibility(nullptr);
    QVERIFY(TarnPluginCompatibility);
    const QString name = publication({11});
    auto* label = new TarnLabelWidget(TarnPluginCompatibility);
    auto* edit = new TarnLineEditWidget(TarnPluginCompatibility);
    QPointer<TarnWidgetSubscription> labelSub = fixture->bind(label, label, name);
    QPointer<TarnWidgetSubscription> editSub = fixture->bind(edit, edit, name);
    QPointer<QWidget> labelAlive(label);
    QPointer<QWidget> editAlive(edit);
    QCOMPARE(label->text(), QStringLiteral("11"));
    QCOMPARE(edit->text(), QStringLiteral("11"));
    fixture->clearWrites();
    // A write the operator asked for just before the close is on its way to the publisher:
    // it still arrives there whole, and its answer finds no deleted widget.
    if (writeBefore)
        requestIntUpdate(editSub, 12, 0);

    CloseWidgetPluginCompatibility();
    QVERIFY(!TarnPluginCompatibility);
    QVERIFY(labelAlive.isNull());
    QVERIFY(editAlive.isNull());
    QVERIFY(labelSub.isNull());
    QVERIFY(editSub.isNull());

    if (withdrawAfter)
        fixture->withdraw(name);
    else
        fixture->update(name, {2});
    fixture->settle();
    const QList<RequestedWrite> writes = fixture->settledWrites();
    if (writeBefore) {
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).name, name);
        QCOMPARE(writes.at(0).values, QVariantList{12});
        QCOMPARE(writes.at(0).index, 0);
        if (!withdrawAfter)
            QCOMPARE(fixture->stored(name), QVariantList{2});
    }
    else {
        QVERIFY(writes.isEmpty());
    }

    CreateWidgetPluginCompatibility(nullptr);
    QVERIFY(TarnPluginCompatibility);
    QVERIFY(TarnPluginCompatibility->children().isEmpty());
}

// A child the plug-in deletes itself (its form unloaded) is no longer the parent's to delete.
void TestCompatibilityParent::childDeletedBeforeTheClose()
{
    CreateWidgetPluginCompatibility(nullptr);
    const QString name = publication({5});
    auto* label = new TarnLabelWidget(TarnPluginCompatibility);
    auto* kept = new TarnLabelWidget(TarnPluginCompatibility);
    fixture->bind(label, label, name);
    fixture->bind(kept, kept, name);
    QPointer<QWidget> keptAlive(kept);
    delete label;
    fixture->update(name, {6});
    QCOMPARE(kept->text(), QStringLiteral("6"));
    CloseWidgetPluginCompatibility();
    QVERIFY(keptAlive.isNull());
    fixture->update(name, {7});
    fixture->settle();
}

// A parent destroyed before the close takes the widget and its bound children with it; the
// close afterwards deletes nothing a second time.
void TestCompatibilityParent::parentDestroyedWithBoundChildren()
{
    auto* window = new QWidget;
    CreateWidgetPluginCompatibility(window);
    const QString name = publication({3});
    auto* label = new TarnLabelWidget(TarnPluginCompatibility);
    QPointer<QWidget> labelAlive(label);
    fixture->bind(label, label, name);
    delete window;
    QVERIFY(!TarnPluginCompatibility);
    QVERIFY(labelAlive.isNull());
    fixture->update(name, {4});
    CloseWidgetPluginCompatibility();
    QVERIFY(!TarnPluginCompatibility);

    // A second main window gets a widget of its own, and its close deletes that one only.
    auto* second = new QWidget;
    CreateWidgetPluginCompatibility(second);
    QVERIFY(TarnPluginCompatibility);
    QCOMPARE(TarnPluginCompatibility->parentWidget(), second);
    QPointer<QWidget> made(TarnPluginCompatibility);
    CloseWidgetPluginCompatibility();
    QVERIFY(made.isNull());
    QVERIFY(second->children().isEmpty());
    delete second;
}

QTEST_MAIN(TestCompatibilityParent)
#include "tst_compatibilityparent.moc"
