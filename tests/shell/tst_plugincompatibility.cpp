// The widget library's hidden parent widget: one at a time, released on request.

#include "tarnplugincompatibility.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

// Checks the create and close functions through the global pointer TarnPluginCompatibility, which
// must be null whenever no widget exists. That pointer outlives a single test function, so
// cleanup, which QtTest runs after each one, closes what is left and the next starts from null.
class TestPluginCompatibility : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CloseWidgetPluginCompatibility(); }

    void closeBeforeCreateDoesNothing()
    {
        QVERIFY(!TarnPluginCompatibility);
        CloseWidgetPluginCompatibility();
        QVERIFY(!TarnPluginCompatibility);
    }

    void secondCreateKeepsTheFirstWidget()
    {
        QWidget first, second;
        CreateWidgetPluginCompatibility(&first);
        // QPointer turns null when its widget is destroyed, so it can show the deletion after the
        // global has been reset.
        QPointer<QWidget> made = TarnPluginCompatibility;
        QVERIFY(made);
        QCOMPARE(made->parentWidget(), &first);
        QVERIFY(!made->isWindow());
        CreateWidgetPluginCompatibility(&second);
        QCOMPARE(TarnPluginCompatibility, made.data());
        QCOMPARE(made->parentWidget(), &first);
        CloseWidgetPluginCompatibility();
        QVERIFY(!made);
        QVERIFY(!TarnPluginCompatibility);
    }

    void createAfterCloseMakesANewWidget()
    {
        QWidget parent;
        CreateWidgetPluginCompatibility(&parent);
        QPointer<QWidget> first = TarnPluginCompatibility;
        CloseWidgetPluginCompatibility();
        QVERIFY(!first);
        CreateWidgetPluginCompatibility(nullptr);
        QVERIFY(TarnPluginCompatibility);
        QVERIFY(!TarnPluginCompatibility->parentWidget());
    }

    void parentDestroyedFirst()
    {
        auto* parent = new QWidget;
        CreateWidgetPluginCompatibility(parent);
        QVERIFY(TarnPluginCompatibility);
        // Qt deletes children with their parent, so the widget goes without a close call and the
        // global must become null by itself.
        delete parent;
        QVERIFY(!TarnPluginCompatibility);
        // Nothing is left to delete a second time, and a new widget can be made.
        CloseWidgetPluginCompatibility();
        CreateWidgetPluginCompatibility(nullptr);
        QVERIFY(TarnPluginCompatibility);
    }
};

// The tests create widgets, so they need the full application object that this macro sets up.
QTEST_MAIN(TestPluginCompatibility)
#include "tst_plugincompatibility.moc"
