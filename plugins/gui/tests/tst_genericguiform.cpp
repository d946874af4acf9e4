// The demonstration window: thirteen data-bound widgets waiting on a name nobody publishes and
// a table of the mapped profile statistics, bound to a fake publisher and to the real CD
// control; it writes nothing by itself and an edited cell requests its element.

#include "fakepublisher.h"
#include "forminspector.h"
#include "guiharness.h"
#include "publication.h"
#include "showonly.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QAbstractButton>
#include <QDir>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSlider>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

using tarl::test::BoundWidget;
using tarl::test::FakePublisher;
using tarl::test::GuiHarness;

namespace {

// An unreadable or empty table does not stop anything here: the reason is printed as a warning and
// the empty list goes on to the caller, so look for this warning first when showsWithoutWriting
// fails.
QList<tarl::test::FakeEntry> demoTable()
{
    QString error;
    const auto table =
        FakePublisher::readTable(QStringLiteral(TARN_GUI_TEST_TABLES "/genericgui.fake"), &error);
    if (table.isEmpty())
        qWarning() << "genericgui.fake:" << error;
    return table;
}

// The result points into the list that was passed in, so that list must outlive it and stay
// unchanged meanwhile. With a duplicate object name the first match wins, and an unknown name
// gives nullptr.
const BoundWidget* find(const QList<BoundWidget>& widgets, const QString& name)
{
    // The loop variable has to be a reference: with a copy, the returned address would be that of
    // a local that is gone after the loop.
    for (const BoundWidget& b : widgets)
        if (b.objectName == name)
            return &b;
    return nullptr;
}

// What reaches a publication of a plug-in as requests, taken or refused: the index and values
// of each, for as long as the recorder lives.
struct RequestRecorder {
    // One pair per request in the order of arrival, the element index first and the values second.
    QList<QPair<int, QVariantList>> requested;
    // Set by watch() and still -1 before it; followsARestartedCdControl uses it afterwards to lock
    // the same publication again and read its values.
    tarl::TARNID entryId = -1;
    // Receiver of the connections made in watch(): they end when it is destroyed, and the slot
    // runs in its thread, so a signal from another thread arrives only while the test runs its
    // event loop. Being the last member it is destroyed first, so no signal can reach the list
    // after the list is gone.
    QObject context;

    // Finds the publication by its full name, instance included, and returns false if the name is
    // unknown or the publication cannot be locked. The lock is held only while connecting; the
    // connections stay after unlock(). Requests from before this call are not recorded.
    bool watch(tarl::PluginInterface* owner, const QString& name)
    {
        // The lookup fills the plug-in id and the property as well, but only entryId is used
        // further.
        tarl::PLUGINID pid = -1;
        tarl::UserDataProperty property;
        if (!owner->getPublicationInfo(name, pid, entryId, property))
            return false;
        tarl::Publication* publication = owner->getAndLockPublication(entryId);
        if (!publication)
            return false;
        // The lambda holds a pointer to the recorder, so the recorder must stay where it is; its
        // QObject member keeps it from being copied. The values are put into a QVariantList so
        // that a test can compare them with a plain list such as {42.5}.
        auto note = [this](const tarl::TarnVArray& values, int index, const QVariant&) {
            QVariantList list;
            for (int i = 0; i < values.size(); ++i)
                list.append(values.at(i));
            requested.append({index, list});
        };
        // Accepted and rejected requests end in the same list, so a test that finds exactly one
        // entry has also shown that no second request was rejected.
        QObject::connect(publication, &tarl::Publication::RequestedUpdateCompleted, &context, note);
        QObject::connect(publication, &tarl::Publication::RequestedUpdateRejected, &context, note);
        publication->unlock();
        return true;
    }
};

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot once for each row of
// its _data partner. All tests share one harness, but only widgetsWaitOnTheirNames and
// statisticsTable look at the demo1 window, which must stay without a publisher. The others use
// instance names of their own, so that a publisher started for one test does not bind the widgets
// of another.
class TestGenericGuiForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void widgetsWaitOnTheirNames_data();
    void widgetsWaitOnTheirNames();
    void statisticsTable();
    void showsWithoutWriting();
    void boundToTheCdControl();
    void followsARestartedCdControl();
    void languageChangeWhileBound_data();
    void languageChangeWhileBound();
    void languageChangeWithTheTableInAnotherShape_data();
    void languageChangeWithTheTableInAnotherShape();
    void tableCellTextThatIsNoNumber_data();
    void tableCellTextThatIsNoNumber();
    void operatorActionsWithoutAPublisher_data();
    void operatorActionsWithoutAPublisher();
    void languageChangeWhileTheOperatorTypes();
    void languageChangeWhileAStatisticsCellIsEdited();
    void languageChangeWhileAListRowIsEdited_data();
    void languageChangeWhileAListRowIsEdited();

private:
    // Created in initTestCase and deleted in cleanupTestCase; the tests only borrow it.
    GuiHarness* gui = nullptr;
    QWidget* demo = nullptr;
};

void TestGenericGuiForm::initTestCase()
{
    gui = new GuiHarness;
    demo = gui->openWindow(QStringLiteral("genericgui"), QStringLiteral("demo1"));
    // If this check fails, Qt Test runs none of the test functions, which is why they use demo
    // without testing it for null.
    QVERIFY(demo);
}

void TestGenericGuiForm::cleanupTestCase()
{
    delete gui;
}

// The column "relative" is the bound name without its instance, "cell" is a grid position as
// (column, row), and an empty "text" switches the text comparison off. The slider at QPoint(1, 5),
// for instance, sits in column 1 of row 5.
void TestGenericGuiForm::widgetsWaitOnTheirNames_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("text");
    const QString none = QStringLiteral(".NotYetAssigned");
    QTest::newRow("check box") << "tarnCheckBox"
                               << "TarnCheckBoxWidget" << none << QPoint(0, 1) << "tarnCheckBox";
    QTest::newRow("radio button") << "tarnRadioButton"
                                  << "TarnRadioButtonWidget" << none << QPoint(1, 1) << "tarnRadioButton";
    QTest::newRow("combo box") << "tarnComboBox"
                               << "TarnComboBoxWidget" << none << QPoint(0, 2) << "tarnComboBox";
    QTest::newRow("push button") << "tarnPushButton"
                                 << "TarnPushButtonWidget" << none << QPoint(1, 2) << "tarnPushButton";
    QTest::newRow("histogram") << "tarnHistogram"
                               << "TarnHistogramWidget" << none << QPoint(0, 3) << QString();
    QTest::newRow("analog plot") << "tarnAnalogPlot"
                                 << "TarnAnalogPlotWidget" << none << QPoint(1, 3) << QString();
    QTest::newRow("LCD number") << "tarnLCDNumber"
                                << "TarnLCDNumberWidget" << none << QPoint(0, 5) << QString();
    QTest::newRow("slider") << "tarnSlider"
                            << "TarnSliderWidget" << none << QPoint(1, 5) << QString();
    QTest::newRow("line edit") << "tarnLineEdit"
                               << "TarnLineEditWidget" << none << QPoint(0, 6) << "tarnLineEdit";
    QTest::newRow("progress bar") << "tarnProgressBar"
                                  << "TarnProgressBarWidget" << none << QPoint(1, 6) << QString();
    // The only row with another name than the placeholder: this is the widget that gets a
    // publisher when the CD control runs.
    QTest::newRow("table") << "tarnTableMappedProfileStats"
                           << "TarnTableWidget"
                           << ".MappedProfile.Stats" << QPoint(0, 7) << QString();
    QTest::newRow("list") << "tarnList"
                          << "TarnListWidget" << none << QPoint(0, 8) << "tarnList";
    QTest::newRow("label") << "tarnLabel"
                           << "TarnLabelWidget" << none << QPoint(1, 8) << "tarnLabel";
}

void TestGenericGuiForm::widgetsWaitOnTheirNames()
{
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QString, relative);
    QFETCH(QPoint, cell);
    QFETCH(QString, text);
    const QList<BoundWidget> widgets = tarl::test::inspectForm(demo);
    // One for each row of the data function. A widget added to the form makes every row fail here
    // until this number is raised, and it is checked in detail only once it has a row of its own.
    QCOMPARE(widgets.size(), 13);
    const BoundWidget* b = find(widgets, object);
    QVERIFY(b);
    QCOMPARE(b->className, className);
    // The window puts its instance in front of the relative name, so ".MappedProfile.Stats"
    // becomes "demo1.MappedProfile.Stats". The later tests rely on this when they give window and
    // publisher the same instance name.
    QCOMPARE(b->boundNames, QStringList{"demo1" + relative});
    QCOMPARE(b->index, 0);
    QCOMPARE(b->count, 0);
    // Nobody publishes the name: the widget keeps waiting for its publisher.
    QCOMPARE(b->widget->toolTip(),
             QStringLiteral("*** object <%1> requesting connection to publisher <%2> ***")
                 .arg(object, "demo1" + relative));
    auto* grid = qobject_cast<QGridLayout*>(demo->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout_2"));
    // The start values match no expected cell or span, so a position that getItemPosition leaves
    // unset cannot pass. The call delivers row before column, hence the swapped order in the
    // QPoint and QSize below.
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(b->widget), &r, &c, &rs, &cs);
    QCOMPARE(QPoint(c, r), cell);
    QCOMPARE(QSize(cs, rs), QSize(1, 1));
    if (!text.isEmpty()) {
        // Buttons, labels and line edits have a "text" property, a combo box has "currentText". A
        // widget with neither gives an invalid variant, and its text is then not compared.
        const QVariant shown = b->widget->property("text").isValid() ? b->widget->property("text")
                                                                     : b->widget->property("currentText");
        if (shown.isValid())
            QCOMPARE(shown.toString(), text);
    }
}

void TestGenericGuiForm::statisticsTable()
{
    auto* table = demo->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 9);
    QCOMPARE(table->columnCount(), 1);
    // The position in this list is the row and also the element index of the publication: "MAX" is
    // 2 and "AVRG" is 3, the two cells that the editing tests use.
    const QStringList rows{"1ST", "LAST", "MAX", "AVRG", "MIN", "DIFF", "2SIG", "DIFF[%]", "2SIG[%]"};
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(table->verticalHeaderItem(i)->text(), rows.at(i));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("mapped"));
    QCOMPARE(table->minimumWidth(), 180);
    QCOMPARE(table->maximumWidth(), 180);
    // These two are read by name because the pointer is a plain QTableWidget. A property that does
    // not exist gives an invalid variant, whose toBool() is false, so a missing property fails as
    // well.
    QVERIFY(table->property("swapRowsAndColumns").toBool());
    QVERIFY(table->property("tableEditable").toBool());
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), 20);
    QCOMPARE(demo->size(), QSize(616, 615));
    QVERIFY(demo->windowIcon().pixmap(16).isNull());
}

void TestGenericGuiForm::showsWithoutWriting()
{
    const tarl::test::ShowOnlyResult r = tarl::test::checkShowsWithoutWriting(
        *gui, QStringLiteral("genericgui"), QStringLiteral("inv"), demoTable());
    tarl::test::compareShowOnly(r);
}

void TestGenericGuiForm::boundToTheCdControl()
{
    // The plug-in gets the instance name that the window is opened with below; with different
    // names the table would wait for a publication that never comes.
    tarl::PluginInterface* cd = gui->platform().loadPlugin(
        tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol")), QStringLiteral("cd1"));
    QVERIFY(cd);
    QVERIFY(gui->platform().waitForPublication(QStringLiteral("cd1.MappedProfile.Stats")));
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), QStringLiteral("cd1"));
    QVERIFY(w);
    auto* table = w->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    QTRY_VERIFY_WITH_TIMEOUT(table->item(2, 0) && table->item(2, 0)->text() != QLatin1String("???"), 30000);
    QVERIFY(table->toolTip().contains("cd1.MappedProfile.Stats"));
    // Only the table has a publisher.
    auto* label = w->findChild<QWidget*>(QStringLiteral("tarnLabel"));
    QCOMPARE(
        label->toolTip(),
        QStringLiteral("*** object <tarnLabel> requesting connection to publisher <cd1.NotYetAssigned> ***"));

    // Watch what reaches the statistics publication of the CD control.
    RequestRecorder stats;
    // Started after the first values have come and before the edit, so the list holds only what
    // arrives from here on.
    QVERIFY(stats.watch(cd, QStringLiteral("cd1.MappedProfile.Stats")));
    const auto& requested = stats.requested;

    // The operator edits the cell of "AVRG", element 3.
    table->setCurrentCell(3, 0);
    // Whatever selection setCurrentCell left is dropped, so that the edited cell is the only
    // selected one when its text changes. setText then makes the table report a changed item
    // without opening an editor.
    table->clearSelection();
    table->item(3, 0)->setSelected(true);
    table->item(3, 0)->setText(QStringLiteral("42.5"));
    // The request reaches the recorder through the event loop, so its arrival has to be waited
    // for. The text "42.5" must come out as the number 42.5 for element 3, the row of the cell.
    QTRY_COMPARE_WITH_TIMEOUT(requested.size(), 1, 30000);
    QCOMPARE(requested.at(0).first, 3);
    QCOMPARE(requested.at(0).second, QVariantList{42.5});
    w->close();
}

// The CD control goes away and starts again on its stored settings while the window is open: the
// table shows the loss of its publisher and keeps its rows, a cell typed meanwhile goes nowhere,
// then or when the control is back, and the table then shows and writes the new publication.
void TestGenericGuiForm::followsARestartedCdControl()
{
    auto& p = gui->platform();
    const QString instance = QStringLiteral("cdagain");
    const QString name = instance + QStringLiteral(".MappedProfile.Stats");
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol"));
    // Both loads below use this file and the same instance name: the file carries the settings
    // over the restart, and the name lets the open window find the publication again.
    const QString database = QDir(p.tempPath()).filePath(instance + QStringLiteral(".db"));
    tarl::PluginInterface* cd = p.loadPlugin(file, instance, database);
    QVERIFY(cd);
    QVERIFY(p.waitForPublication(name));
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), instance);
    QVERIFY(w);
    // A failing check returns from the function at once; the scope guard closes the window on that
    // path too, so that it does not stay open beside the windows of later tests.
    auto closeWindow = qScopeGuard([w] { w->close(); });
    auto* table = w->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    // The tool tip alone is not enough, because it also contains the name while the widget is
    // still waiting. The "0" in the cell shows that a value has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(table->toolTip().contains(name) && table->item(3, 0) &&
                                 table->item(3, 0)->text() == QLatin1String("0"),
                             30000);

    // The plug-in object must not be used after this; cd is set again by the second load.
    p.unload(cd->GetLocalPluginId());
    QTRY_COMPARE_WITH_TIMEOUT(table->toolTip(), QStringLiteral("*** publisher <%1> down ***").arg(name), 30000);
    QCOMPARE(table->rowCount(), 9);
    QVERIFY(table->verticalHeaderItem(3) && table->item(3, 0));
    QCOMPARE(table->verticalHeaderItem(3)->text(), QStringLiteral("AVRG"));
    table->setCurrentCell(3, 0);
    table->clearSelection();
    table->item(3, 0)->setSelected(true);
    // Typed while nobody publishes. The checks at the end look for this 42.5 in the table and in
    // the control, where element 3 must still be 0.
    table->item(3, 0)->setText(QStringLiteral("42.5"));

    cd = p.loadPlugin(file, instance, database);
    QVERIFY(cd);
    // Waiting, publisher down and bound all show the name in the tool tip; only the bound state
    // does so without the leading "***".
    QTRY_VERIFY_WITH_TIMEOUT(table->toolTip().contains(name) && !table->toolTip().startsWith(QLatin1String("***")),
                             30000);
    // The "0" here has to come from the control that came back, since the cell held the typed
    // "42.5" before.
    QTRY_VERIFY_WITH_TIMEOUT(table->item(3, 0) && table->item(3, 0)->text() == QLatin1String("0") && table->item(2, 0),
                             30000);
    RequestRecorder stats;
    // The recorder can only be connected once the new publication exists, so it does not see a
    // request sent before this point. The values read from the control at the end cover that time:
    // a late 42.5 would show in element 3.
    QVERIFY(stats.watch(cd, name));
    const auto& requested = stats.requested;
    // An edit now reaches the control that came back, and it is the only one: the entry typed
    // while the control was away is not sent after it.
    table->setCurrentCell(2, 0);
    table->clearSelection();
    table->item(2, 0)->setSelected(true);
    table->item(2, 0)->setText(QStringLiteral("7.5"));
    // Waiting for any request and then demanding exactly one tells a surplus request apart from a
    // slow one.
    QTRY_VERIFY_WITH_TIMEOUT(!requested.isEmpty(), 30000);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).first, 2);
    QCOMPARE(requested.at(0).second, QVariantList{7.5});
    tarl::TarnVArray held;
    // The values are fetched into held under the lock and compared after unlock(). A failing
    // QCOMPARE returns from the function, so a comparison made before unlock() could leave the
    // publication locked.
    tarl::Publication* publication = cd->getAndLockPublication(stats.entryId);
    QVERIFY(publication);
    publication->RequestData(held, 0, 0);
    publication->unlock();
    // Elements 2 and 3 are read next, so a shorter answer has to fail here.
    QVERIFY(held.size() > 3);
    QCOMPARE(held.at(2).toDouble(), 7.5);
    QCOMPARE(held.at(3).toDouble(), 0.0);
    QCOMPARE(table->item(3, 0)->text(), QStringLiteral("0"));
}

void TestGenericGuiForm::languageChangeWhileBound_data()
{
    QTest::addColumn<QStringList>("texts");
    // A publication of no element leaves the list without the row the form gave it.
    QTest::newRow("no element") << QStringList();
    QTest::newRow("two texts") << QStringList{"first", "second"};
}

void TestGenericGuiForm::languageChangeWhileBound()
{
    QFETCH(QStringList, texts);
    // The function runs once per data row, and the static counter gives each run its own instance,
    // "lang1" and then "lang2", so that the publisher of the first run cannot serve the window of
    // the second.
    static int windows = 0;
    const QString instance = QStringLiteral("lang%1").arg(++windows);
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), instance);
    QVERIFY(w);
    tarl::test::FakeEntry entry;
    entry.name = QStringLiteral(".NotYetAssigned");
    entry.type = QVariant::String;
    entry.columns = texts.size();
    for (const QString& t : qAsConst(texts))
        entry.values.append(t);
    FakePublisher* fake = gui->startFakePublisher(instance, {entry});
    auto* list = w->findChild<QListWidget*>(QStringLiteral("tarnList"));
    QVERIFY(list);
    // The name is in the tool tip while the widget waits, too, so the word "requesting" must also
    // be gone before the list counts as bound.
    QTRY_VERIFY_WITH_TIMEOUT(list->toolTip().contains(instance + QStringLiteral(".NotYetAssigned")) &&
                                 !list->toolTip().contains(QStringLiteral("requesting")),
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), texts.size(), 30000);
    auto* label = w->findChild<QLabel*>(QStringLiteral("tarnLabel"));
    auto* edit = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEdit"));
    QVERIFY(label && edit);
    // With no element there is no value to wait for; the line edit then keeps whatever text it
    // has, and that text is what the comparison below expects.
    if (!texts.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(edit->text(), texts.first(), 30000);
    const QString labelText = label->text();
    const QString editText = edit->text();
    const QString listTip = list->toolTip();
    const QVariantList stored = fake->stored(instance + QStringLiteral(".NotYetAssigned"));
    // The operator has picked the first row.
    if (!texts.isEmpty())
        list->setCurrentRow(0);

    // The form sets its texts again on each of the two changes. Ending on "en" leaves the shared
    // harness in the same language for every test that follows.
    gui->changeLanguage(QStringLiteral("de"));
    gui->changeLanguage(QStringLiteral("en"));

    // The bound widgets still show the publication.
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    // The form has a text for row 0 of this list. Written back by the language change, it would
    // appear here in place of "first", or as an extra row where the publication has no element.
    QCOMPARE(shown, texts);
    QCOMPARE(label->text(), labelText);
    QCOMPARE(edit->text(), editText);
    QCOMPARE(list->toolTip(), listTip);
    // The form's own texts of the other widgets are set again.
    QCOMPARE(w->findChild<QWidget*>(QStringLiteral("tarnCheckBox"))->property("text").toString(),
             QStringLiteral("tarnCheckBox"));
    // The operator passes through the line edit; nothing was written by the language change.
    w->show();
    // A widget takes the keyboard focus only in a window that is shown and active, so the steps
    // below need this order.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
    // Losing the focus ends an edit in a QLineEdit. A text that the language change had left there
    // as if typed would go out as a request at this moment.
    edit->clearFocus();
    // Reading the values in the publisher's thread lets every request sent before reach it.
    QCOMPARE(fake->stored(instance + QStringLiteral(".NotYetAssigned")), stored);
    // Called without a name, so it covers requests to every publication of this publisher.
    QVERIFY(fake->requests().isEmpty());
    w->close();
}

void TestGenericGuiForm::languageChangeWithTheTableInAnotherShape_data()
{
    QTest::addColumn<int>("values");
    // A statistics publication shorter than the form's row labels.
    QTest::newRow("one value") << 1;
    QTest::newRow("no value") << 0;
}

void TestGenericGuiForm::languageChangeWithTheTableInAnotherShape()
{
    QFETCH(int, values);
    static int windows = 0;
    const QString instance = QStringLiteral("shape%1").arg(++windows);
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), instance);
    QVERIFY(w);
    tarl::test::FakeEntry entry;
    entry.name = QStringLiteral(".MappedProfile.Stats");
    entry.type = QVariant::Double;
    // The publication has one element or none, while the form labels nine rows, so the form's
    // labels and the shape of the bound table disagree on purpose.
    entry.columns = values;
    for (int i = 0; i < values; ++i)
        entry.values.append(7.5 + i);
    gui->startFakePublisher(instance, {entry});
    auto* table = w->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    QVERIFY(table);
    QTRY_VERIFY_WITH_TIMEOUT(table->toolTip().contains(instance + QStringLiteral(".MappedProfile.Stats")) &&
                                 !table->toolTip().contains(QStringLiteral("requesting")),
                             30000);
    // With no value there is nothing to see in a cell, and the tool tip above is the only sign
    // that the table is bound.
    if (values > 0)
        QTRY_VERIFY_WITH_TIMEOUT(table->item(0, 0) && table->item(0, 0)->text().toDouble() == 7.5, 30000);
    // The test does not prescribe a shape; it takes what binding has produced and demands that the
    // language change leaves it alone.
    const int rows = table->rowCount();
    const int columns = table->columnCount();

    gui->changeLanguage(QStringLiteral("de"));
    gui->changeLanguage(QStringLiteral("en"));

    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(table->columnCount(), columns);
    if (values > 0)
        QCOMPARE(table->item(0, 0)->text().toDouble(), 7.5);
    w->close();
}

void TestGenericGuiForm::tableCellTextThatIsNoNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");
    // The type travels through the data table as an int and is cast back to QVariant::Type in the
    // test.
    const int real = QVariant::Double;
    const int whole = QVariant::Int;
    QTest::newRow("not a number") << "nan" << real;
    QTest::newRow("infinity") << "inf" << real;
    QTest::newRow("negative infinity") << "-inf" << real;
    QTest::newRow("beyond a double") << "1e400" << real;
    QTest::newRow("words") << "abc" << real;
    QTest::newRow("empty") << "" << real;
    // Statistics published as whole numbers take whole numbers only.
    QTest::newRow("fraction into whole numbers") << "2.5" << whole;
    // 1e10 is a whole number but larger than 2147483647, the largest 32-bit integer.
    QTest::newRow("beyond an integer") << "1e10" << whole;
    QTest::newRow("not a number into whole numbers") << "nan" << whole;
    QTest::newRow("words into whole numbers") << "abc" << whole;
}

// A statistics cell that the operator fills with something that is no finite number of the
// publication's type asks nothing of the publisher; the next number typed is asked for as typed.
void TestGenericGuiForm::tableCellTextThatIsNoNumber()
{
    QFETCH(QString, typed);
    QFETCH(int, type);
    const bool whole = type == QVariant::Int;
    static int windows = 0;
    const QString instance = QStringLiteral("cell%1").arg(++windows);
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), instance);
    QVERIFY(w);
    tarl::test::FakeEntry entry;
    entry.name = QStringLiteral(".MappedProfile.Stats");
    entry.type = QVariant::Type(type);
    entry.columns = 9;
    // Whole numbers run from 4 to 12 and real ones from 1.5 to 9.5, so every element differs.
    // Element 3 is 7 or 4.5, which is what the wait below looks for.
    for (int i = 0; i < entry.columns; ++i)
        entry.values.append(whole ? QVariant(4 + i) : QVariant(1.5 + i));
    FakePublisher* fake = gui->startFakePublisher(instance, {entry});
    const QString name = instance + QStringLiteral(".MappedProfile.Stats");
    auto* table = w->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    QVERIFY(table);
    QTRY_VERIFY_WITH_TIMEOUT(table->item(3, 0) && table->item(3, 0)->text().toDouble() == (whole ? 7 : 4.5),
                             30000);

    // The item is looked up on every call instead of being kept, so an item that the table has
    // replaced between two edits is not used.
    auto edit = [&](const QString& text) {
        table->setCurrentCell(3, 0);
        table->clearSelection();
        table->item(3, 0)->setSelected(true);
        table->item(3, 0)->setText(text);
    };
    // That nothing is sent cannot be waited for, so a valid edit follows at once: when its request
    // has arrived and is the only one, the first text has asked for nothing.
    edit(typed);
    const QVariant next = whole ? QVariant(42) : QVariant(42.5);
    edit(next.toString());
    QTRY_VERIFY_WITH_TIMEOUT(!fake->requests(name).isEmpty(), 30000);
    const QList<tarl::test::FakeRequest> requests = fake->requests(name);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().index, 3);
    QCOMPARE(requests.first().values, QVariantList{next});
    // The publisher has also taken the value, so the request was not merely sent.
    QCOMPARE(fake->stored(name).at(3), next);
    w->close();
}

void TestGenericGuiForm::operatorActionsWithoutAPublisher_data()
{
    QTest::addColumn<bool>("publishedBefore");
    QTest::newRow("never published") << false;
    QTest::newRow("publisher gone") << true;
}

// The operator clicks, types and slides on widgets whose publication nobody publishes (yet or
// any more): nothing is asked for, then or when the publisher comes, and every widget then shows
// the publisher's values.
void TestGenericGuiForm::operatorActionsWithoutAPublisher()
{
    QFETCH(bool, publishedBefore);
    static int windows = 0;
    const QString instance = QStringLiteral("idle%1").arg(++windows);
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), instance);
    QVERIFY(w);
    // The clicks and keys below are meant to act as the operator's would, so the window has to be
    // shown and active before them.
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const QString name = instance + QStringLiteral(".NotYetAssigned");
    // Three elements, of which the line edit shows the first, 0.0, as "0". For the nine statistics
    // a single 4.5 is given, and the cell of element 3 is expected to show it.
    const tarl::test::FakeEntry values{QStringLiteral(".NotYetAssigned"), QVariant::Double, 1, 3, {0.0, 2.0, 3.0}};
    const tarl::test::FakeEntry stats{QStringLiteral(".MappedProfile.Stats"), QVariant::Double, 1, 9, {4.5}};
    auto* edit = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEdit"));
    auto* check = w->findChild<QAbstractButton*>(QStringLiteral("tarnCheckBox"));
    auto* radio = w->findChild<QAbstractButton*>(QStringLiteral("tarnRadioButton"));
    auto* push = w->findChild<QAbstractButton*>(QStringLiteral("tarnPushButton"));
    auto* slider = w->findChild<QSlider*>(QStringLiteral("tarnSlider"));
    auto* table = w->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    QVERIFY(edit && check && radio && push && slider && table);
    // The publisher is started even with nothing to publish, so that its requests can be counted
    // in both cases and the entries added to it later.
    FakePublisher* fake = gui->startFakePublisher(instance, publishedBefore ? QList<tarl::test::FakeEntry>{values, stats}
                                                                            : QList<tarl::test::FakeEntry>{});
    if (publishedBefore) {
        // Both widgets must have shown a value first, or the withdrawal would only repeat the case
        // of a name that was never published.
        QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QStringLiteral("0"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(table->item(3, 0) && table->item(3, 0)->text() == QLatin1String("4.5"), 30000);
        fake->withdraw(values.name);
        fake->withdraw(stats.name);
        fake->settle();
        QTRY_VERIFY_WITH_TIMEOUT(edit->toolTip().startsWith(QLatin1String("***")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(table->toolTip().startsWith(QLatin1String("***")), 30000);
    }

    // The click goes 5 pixels from the left edge at half height, onto the indicator; the centre of
    // a wide check box or radio button can lie beside the part that takes clicks.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
    QTest::mouseClick(push, Qt::LeftButton);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageUp);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("7.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    edit->clearFocus();
    // A table that never had a publisher may have no item in this cell, and then there is nothing
    // to edit.
    if (QTableWidgetItem* cell = table->item(3, 0)) {
        table->setCurrentCell(3, 0);
        cell->setText(QStringLiteral("42.5"));
    }
    // Requests still on their way must reach the publisher before they are counted; a count taken
    // too early would be zero in any case.
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
    // Nor does a widget show the click as taken.
    QVERIFY(!check->isChecked());

    fake->addEntry(values);
    fake->addEntry(stats);
    fake->settle();
    // The operator's entries must give way to the published values: "7.5" to "0" in the line edit
    // and, where the cell was edited, "42.5" to "4.5" in the table.
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QStringLiteral("0"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(table->item(3, 0) && table->item(3, 0)->text() == QLatin1String("4.5"), 30000);
    QVERIFY(!check->isChecked());
    QCOMPARE(slider->value(), 0);
    // Settled once more after the values have been shown, because taking them over could itself
    // set off a write. The loop prints what was written, since the comparison alone would only
    // report a number.
    fake->settle();
    for (const tarl::test::FakeRequest& r : fake->requests())
        qWarning() << "written:" << r.name << r.index << r.values;
    QCOMPARE(fake->requests().size(), 0);
    // QCOMPARE is a macro, so the commas of the braced list need the extra parentheses.
    QCOMPARE(fake->stored(name), (QVariantList{0.0, 2.0, 3.0}));
    w->close();
}

// The operator is typing a value into the line edit when the language changes: the entry stays
// theirs, where they left the cursor, through a value arriving afterwards, and Return writes it.
void TestGenericGuiForm::languageChangeWhileTheOperatorTypes()
{
    const QString instance = QStringLiteral("typing");
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), instance);
    QVERIFY(w);
    auto closeWindow = qScopeGuard([w] { w->close(); });
    const QString name = instance + QStringLiteral(".NotYetAssigned");
    FakePublisher* fake = gui->startFakePublisher(
        instance, {tarl::test::FakeEntry{QStringLiteral(".NotYetAssigned"), QVariant::Double, 1, 1, {1.5}}});
    auto* edit = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEdit"));
    QVERIFY(edit);
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QStringLiteral("1.5"), 30000);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
    // Selecting everything makes the typed text replace "1.5" instead of being inserted into it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("7.25"));
    // "7.25" has four characters, so the cursor goes from 4 to 3. A place other than the end is
    // needed, because setting the text again would move the cursor to the end and be noticed.
    QTest::keyClick(edit, Qt::Key_Left);
    QCOMPARE(edit->cursorPosition(), 3);

    gui->changeLanguage(QStringLiteral("de"));
    gui->changeLanguage(QStringLiteral("en"));
    QCOMPARE(edit->text(), QStringLiteral("7.25"));
    QCOMPARE(edit->cursorPosition(), 3);
    QVERIFY(edit->hasFocus());

    // The new value arrives in the middle of the entry and must not replace it. No request may
    // exist yet either, since only Return completes the entry.
    fake->publishValues(name, {2.5});
    fake->settle();
    QCOMPARE(edit->text(), QStringLiteral("7.25"));
    QVERIFY(fake->requests().isEmpty());
    QTest::keyClick(edit, Qt::Key_Return);
    fake->settle();
    QCOMPARE(fake->requests().size(), 1);
    QCOMPARE(fake->requests().at(0).values, QVariantList{7.25});
    // The operator's value wins over the 2.5 that was published while they were typing.
    QCOMPARE(fake->stored(name), QVariantList{7.25});
}

// The operator is typing into a statistics cell when the language changes and a new value of
// that element arrives: the entry stays open with what was typed, and Return writes it.
void TestGenericGuiForm::languageChangeWhileAStatisticsCellIsEdited()
{
    const QString instance = QStringLiteral("celltyping");
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), instance);
    QVERIFY(w);
    auto closeWindow = qScopeGuard([w] { w->close(); });
    const QString name = instance + QStringLiteral(".MappedProfile.Stats");
    FakePublisher* fake = gui->startFakePublisher(
        instance, {tarl::test::FakeEntry{QStringLiteral(".MappedProfile.Stats"), QVariant::Double, 1, 9, {1.5}}});
    auto* table = w->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    QVERIFY(table);
    QTRY_VERIFY_WITH_TIMEOUT(table->item(3, 0) && table->item(3, 0)->text() == QLatin1String("1.5"), 30000);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    table->setFocus();
    table->setCurrentCell(3, 0);
    table->editItem(table->item(3, 0));
    QLineEdit* editor = nullptr;
    // The editor exists only once the table has opened it, so the condition looks it up again on
    // every try and assigns it; the test goes on when it also has the focus, as the keys are meant
    // for it.
    QTRY_VERIFY_WITH_TIMEOUT((editor = table->viewport()->findChild<QLineEdit*>()) && editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("42.5"));

    gui->changeLanguage(QStringLiteral("de"));
    gui->changeLanguage(QStringLiteral("en"));
    // The form has set its row labels again, so the language change did reach the table while its
    // cell was open.
    QCOMPARE(table->verticalHeaderItem(3)->text(), QStringLiteral("AVRG"));
    // Only element 3 is published, the one being edited, where an update would most easily
    // overwrite the entry.
    fake->publishValues(name, {2.5}, 3);
    fake->settle();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("42.5"));
    QVERIFY(fake->requests().isEmpty());
    QTest::keyClick(editor, Qt::Key_Return);
    fake->settle();
    QCOMPARE(fake->requests().size(), 1);
    // The request names the edited row alone and carries the typed number, not the 2.5 published
    // meanwhile.
    QCOMPARE(fake->requests().at(0).index, 3);
    QCOMPARE(fake->requests().at(0).values, QVariantList{42.5});
}

void TestGenericGuiForm::languageChangeWhileAListRowIsEdited_data()
{
    QTest::addColumn<int>("row");
    // The form gives its list one row of its own, whose text it sets again on a language change.
    QTest::newRow("the form's row") << 0;
    QTest::newRow("a row of the publication only") << 2;
}

// The operator is typing into a row of the list when the language changes and a new value of
// that element arrives: the entry stays open with what was typed, and Return writes it.
void TestGenericGuiForm::languageChangeWhileAListRowIsEdited()
{
    QFETCH(int, row);
    static int windows = 0;
    const QString instance = QStringLiteral("rowtyping%1").arg(++windows);
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), instance);
    QVERIFY(w);
    auto closeWindow = qScopeGuard([w] { w->close(); });
    const QString name = instance + QStringLiteral(".NotYetAssigned");
    FakePublisher* fake = gui->startFakePublisher(
        instance,
        {tarl::test::FakeEntry{QStringLiteral(".NotYetAssigned"), QVariant::Double, 1, 3, {1.5, 2.5, 3.5}}});
    auto* list = w->findChild<QListWidget*>(QStringLiteral("tarnList"));
    QVERIFY(list);
    // Three rows with "3.5" in the last show that the publication has replaced the single row of
    // the form.
    QTRY_VERIFY_WITH_TIMEOUT(list->count() == 3 && list->item(2)->text() == QLatin1String("3.5"), 30000);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    list->setFocus();
    list->setCurrentRow(row);
    list->editItem(list->item(row));
    QLineEdit* editor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((editor = list->viewport()->findChild<QLineEdit*>()) && editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("42.5"));

    gui->changeLanguage(QStringLiteral("de"));
    gui->changeLanguage(QStringLiteral("en"));
    // Checked once before and once after the new value, so a failure tells whether the language
    // change or the update disturbed the entry.
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("42.5"));
    // The value goes to the element of the edited row, so each data row puts the update under its
    // own open editor.
    fake->publishValues(name, {7.5}, row);
    fake->settle();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("42.5"));
    QVERIFY(fake->requests().isEmpty());
    QTest::keyClick(editor, Qt::Key_Return);
    fake->settle();
    QCOMPARE(fake->requests().size(), 1);
    QCOMPARE(fake->requests().at(0).index, row);
    QCOMPARE(fake->requests().at(0).values, QVariantList{42.5});
    QCOMPARE(fake->stored(name).at(row).toDouble(), 42.5);
    // The row must end on the typed 42.5 and neither on the 7.5 published in between nor on the
    // form's own text; the display may follow the stored value with a delay, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(list->item(row)->text(), QStringLiteral("42.5"), 30000);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestGenericGuiForm)
#include "tst_genericguiform.moc"
