// Widgets of a form bound to a plug-in loaded from its file, the test publisher, whose
// counter counts up on a timer in the plug-in's thread and continues from written values.

#include "tarnlabelwidget.h"
#include "tarnnumericwidget.h"
#include "tarnsettings.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QSettings>
#include <QTest>

class TestFormBinding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void counterShownAndWritten();
    void unloadedPublisherShownDown();

private:
    WidgetFixture* fixture = nullptr;
    tarl::PluginInterface* counter = nullptr;
};

void TestFormBinding::initTestCase()
{
    fixture = new WidgetFixture;
    {
        tarl::TarnSettings settings(QStringLiteral("TarnPlugins"));
        settings.scfg()->setValue(QStringLiteral("testpublisher/tp/interval"), 20);
    }
    counter = fixture->harness().loadPlugin(
        tarl::test::PlatformHarness::pluginFile(QStringLiteral("testpublisher")), QStringLiteral("tp"));
    QVERIFY(counter);
    QVERIFY(fixture->harness().waitForPublication(QStringLiteral("tp.Counter")));
}

void TestFormBinding::cleanupTestCase()
{
    delete fixture;
}

void TestFormBinding::counterShownAndWritten()
{
    QWidget form;
    auto* label = new TarnLabelWidget(&form);
    label->setObjectName(QStringLiteral("lblCounter"));
    // Numbers, not the conditions: the counter passes 1, 2 and 3.
    label->setFormatString(QStringLiteral("f.0"));
    auto* field = new TarnNumericWidget(&form);
    field->setObjectName(QStringLiteral("numCounter"));
    field->setRange(0, 100000);
    TarnWidgetSubscription* s = fixture->bind(label, label, QStringLiteral("tp.Counter"));
    field->setTarnSubscription(s, 0);
    QCOMPARE(label->getName(), QStringLiteral("tp.Counter"));
    QCOMPARE(field->getName(), QStringLiteral("tp.Counter"));

    // Queued updates from the plug-in's timer reach the label.
    const QString first = label->text();
    QTRY_VERIFY_WITH_TIMEOUT(label->text() != first && !label->text().isEmpty(), 30000);
    QCOMPARE(label->toolTip(), s->pubToolTip());
    QVERIFY(label->whatsThis().contains(QStringLiteral("Widget:\ttarn[")));

    // The operator's value reaches the plug-in, whose counter continues from it.
    field->setValue(5000);
    QTRY_VERIFY_WITH_TIMEOUT(label->text().toInt() >= 5000, 30000);
    QVERIFY(label->text().toInt() < 5000 + 1000);
}

void TestFormBinding::unloadedPublisherShownDown()
{
    TarnLabelWidget label;
    fixture->bind(&label, &label, QStringLiteral("tp.Counter"));
    fixture->harness().unload(counter->GetLocalPluginId());
    QTRY_COMPARE_WITH_TIMEOUT(label.toolTip(), QStringLiteral("*** publisher <tp.Counter> down ***"), 30000);
    QCOMPARE(label.palette().color(label.backgroundRole()), QColor(Qt::red));
    // The last value stays shown.
    const QString last = label.text();
    QVERIFY(!last.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(label.text(), last);
}

QTEST_MAIN(TestFormBinding)
#include "tst_formbinding.moc"
