// The general, response, mapping, optimisation and adaption pages of the CD tuning window against the
// real CD control, over longer runs: the model rows the control copies into the fields when the
// current model changes, and the settings entered on these pages kept by the control's store
// through a restart while the window stays open.

#include "cdcontrolinstance.h"
#include "guiharness.h"
#include "publication.h"

#include "tarnanalogplotwidget.h"
#include "tarncolormapwidget.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using tarl::TarnVArray;
using tarl::test::GuiHarness;

namespace {

// Brings every tab page that holds the widget to the front, outermost first.
void showPage(QWidget* widget)
{
    // A page of a QTabWidget sits in an internal stack, so the tab widget is the parent of the
    // page's parent; that is why the cast looks two levels up. The indexOf test keeps the pair
    // only when the child really is a page of that tab widget. The climb goes from the inside out,
    // and prepend turns the order round.
    QList<QPair<QTabWidget*, QWidget*>> path;
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
            if (tabs->indexOf(child) >= 0)
                path.prepend({tabs, child});
    // For a widget two tab widgets deep, the outer page is selected first and the inner one
    // second, so the inner switch happens on a page that is already in front.
    for (const auto& step : path)
        step.first->setCurrentWidget(step.second);
}

// The tests read a tool tip starting with three asterisks as the sign that the control behind a
// widget is away: they wait for it after an unload and for its disappearance after a load. The
// text or value of the widget says nothing about this, since it stays as it was.
bool served(const QWidget* w)
{
    return !w->toolTip().startsWith(QLatin1String("***"));
}

// Rows whose first cell carries the solid light blue of the current index.
QList<int> markedRows(const QTableWidget* t)
{
    // Both style and colour are compared, because a cell without a background has a brush with no
    // pattern. Rows without an item in the first column are skipped, so a table not yet filled
    // gives an empty list and a caller's retrying check simply goes on waiting.
    const QColor blue(192, 192, 255);
    QList<int> rows;
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0) && t->item(r, 0)->background().style() == Qt::SolidPattern &&
            t->item(r, 0)->background().color() == blue)
            rows << r;
    return rows;
}

} // namespace

// The test functions share nothing but the harness. Each run uses its own instance name and
// database file, so the settings one of them stores can't reach another, and they don't depend on
// the order in which they are run.
class TestCdTuningSettingsRestart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test finds this function by its _data suffix and runs the function of the same name once
    // for each row it adds.
    void currentModelCopiesItsRowIntoTheFields_data();
    void currentModelCopiesItsRowIntoTheFields();
    void pageSettingsKeptThroughARestart();
    void clearedTrendsStayClearedThroughARestart();
    void gradeModelsChosenOnTheGradesPageThroughARestart();
    void scannerSettingsThroughARestart();

private:
    // Types into the field and commits it with Return, as the operator does.
    void enter(QWidget* window, QLineEdit* e, const QString& text);
    // Created in initTestCase and deleted in cleanupTestCase, which Qt Test calls before the first
    // and after the last test function; the tests use it without a null check.
    GuiHarness* gui = nullptr;
};

void TestCdTuningSettingsRestart::initTestCase()
{
    gui = new GuiHarness;
}

void TestCdTuningSettingsRestart::cleanupTestCase()
{
    delete gui;
}

void TestCdTuningSettingsRestart::enter(QWidget* window, QLineEdit* e, const QString& text)
{
    // A field on a page behind another is not visible and can't take key strokes, so its page
    // comes to the front first. The check macros return from this function alone: after a failure
    // here the calling test runs on to its own next check.
    showPage(e);
    QTRY_VERIFY_WITH_TIMEOUT(e->isVisible(), 30000);
    QVERIFY(windowtest::typeIntoField(window, e, text));
}

void TestCdTuningSettingsRestart::currentModelCopiesItsRowIntoTheFields_data()
{
    // The second and third columns belong together by position: entries[i] is typed into
    // fields[i]. The entries are compared as text with QString::number of the field's value, so
    // they must be written in that form: 4.5 matches, 4.50 would not.
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("entries");
    // The object name of the index field also supplies the instance name, the database name and
    // the name of the index publication, so a new row must keep the pattern of a kind between
    // "tarnLineEditCurrent" and "Model".
    QTest::newRow("general model") << "tarnLineEditCurrentGeneralModel"
                                   << QStringList{"tarnLineEditMachineWebLength", "tarnLineEditMachineReelSpeed"}
                                   << QStringList{"250", "512"};
    QTest::newRow("response model") << "tarnLineEditCurrentResponseModel"
                                    << QStringList{"tarnLineEditActuatorRelativeGain",
                                                   "tarnLineEditActuatorResponseWidth"}
                                    << QStringList{"7.5", "4.25"};
    QTest::newRow("mapping model") << "tarnLineEditCurrentMappingModel"
                                   << QStringList{"tarnLineEditBumpTestZoneLow", "tarnLineEditBumpTestDataboxLow",
                                                  "tarnLineEditShrinkageOrder", "tarnLineEditShrinkageEdges"}
                                   << QStringList{"3", "4.5", "3", "1.5"};
}

// With three models of each kind: settings entered while model 1 is current go into its row;
// model 0 made current brings its own row back into the fields, model 1 again the entries. A
// model past the three is not taken and the field shows the model in force again. The next run
// starts on model 1 with those entries.
void TestCdTuningSettingsRestart::currentModelCopiesItsRowIntoTheFields()
{
    QFETCH(QString, index);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, entries);
    auto& p = gui->platform();
    // Cuts the kind out of the object name: "tarnLineEditCurrentGeneralModel" loses its first 19
    // characters, then "Model", and leaves "General". The instance becomes "modelGeneral" and its
    // store modelGeneral.db, so the three data rows work on separate stores.
    const QString kind = index.mid(int(qstrlen("tarnLineEditCurrent"))).remove(QLatin1String("Model"));
    const QString instance = QStringLiteral("model") + kind;
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol"));
    const QString database = QDir(p.tempPath()).filePath(instance + QStringLiteral(".db"));
    // The numbers of grades and of models are read at start, and there are no more models than
    // grades: a first run stores three grades, a second three models of each kind.
    tarl::PluginInterface* control = nullptr;
    // A failed check returns from the middle of the test, and this guard then unloads the control.
    // It relies on control being set to null after every explicit unload; otherwise the same
    // plugin would be unloaded twice.
    auto unload = qScopeGuard([&] {
        if (control)
            p.unload(control->GetLocalPluginId());
    });
    // Written by waitForValue and read straight after each call; the lambdas below share it by
    // reference.
    bool ok = false;
    // One complete run of the control: load, wait until the publication exists, request the
    // values, wait until they are published, unload. The values take effect in the run after this
    // one.
    const auto storeForTheNextRun = [&](const char* relative, const TarnVArray& values) {
        control = p.loadPlugin(file, instance, database);
        QVERIFY(control);
        QVERIFY(p.waitForPublication(instance + QLatin1String(relative)));
        QVERIFY(p.requestUpdate(instance + QLatin1String(relative), values, 0));
        // The unload must wait for this: only when the publication itself carries the requested
        // values is it known that the control took them. The predicate wants an update that starts
        // at element 0 and equals the whole array.
        p.waitForValue(
            instance + QLatin1String(relative), [&](const TarnVArray& v, int at) { return at == 0 && v == values; },
            30000, &ok);
        QVERIFY2(ok, relative);
        p.unload(control->GetLocalPluginId());
        control = nullptr;
    };
    // The order of the two calls matters. With the grades still at their starting number, the
    // request for three models could go past the limit the control sets by the grades it read at
    // its start.
    storeForTheNextRun(".NbrGradeEntries", TarnVArray{3});
    storeForTheNextRun(".NbrGradeModels", TarnVArray{3, 3, 3});
    // A QVERIFY inside a lambda leaves the lambda, not the test, so the failure has to be asked
    // for here.
    if (QTest::currentTestFailed())
        return;
    control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    QVERIFY(p.waitForPublication(instance + ".Alarms.History"));
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    // Declared after the unload guard and therefore run before it: the window is closed and its
    // deferred deletes are carried out while the control is still loaded.
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* current = window->findChild<QLineEdit*>(index);
    QVERIFY(current);
    QList<QLineEdit*> edits;
    for (const QString& f : fields) {
        edits << window->findChild<QLineEdit*>(f);
        QVERIFY2(edits.last(), qPrintable(f));
    }
    // Passes each text through a double, so "250.00" and "250" both give "250" and the number of
    // decimals a field shows doesn't matter. An empty text would give "0", which is why the test
    // waits for filled fields before its first use.
    const auto shown = [&] {
        QStringList texts;
        for (QLineEdit* e : edits)
            texts << QString::number(e->text().toDouble());
        return texts;
    };
    // On a fresh store the control starts with model 0, and the whole sequence builds on that.
    QTRY_VERIFY_WITH_TIMEOUT(served(current) && current->text() == QLatin1String("0"), 30000);
    for (QLineEdit* e : edits)
        QTRY_VERIFY_WITH_TIMEOUT(served(e) && !e->text().isEmpty(), 30000);
    // Taken before anything is typed, this is the expected content of the fields whenever model 0
    // is current again, including after the restart.
    const QStringList modelZero = shown();
    // If the two lists were equal, switching between the models would change nothing visible and
    // the comparisons below would pass without any copying. One differing field is enough to
    // satisfy this check.
    QVERIFY2(modelZero != entries, "the entries must differ from the first model's row");

    // For the general model this gives "modelGeneral.Grade.GeneralIndex".
    const QString indexName = instance + QStringLiteral(".Grade.") + kind + QStringLiteral("Index");
    const auto indexIs = [&](int model) {
        p.waitForValue(indexName, [model](const TarnVArray& v, int) { return v.value(0) == model; }, 30000, &ok);
        return ok;
    };
    // Model 1 has to be in force before the entries are typed, as they go into the row of the
    // current model; typed earlier they would change row 0 and with it the values kept in
    // modelZero.
    enter(window, current, QStringLiteral("1"));
    QVERIFY(indexIs(1));
    QTRY_COMPARE_WITH_TIMEOUT(current->text(), QStringLiteral("1"), 30000);
    // One field at a time, each waited for until it shows its value after the commit, so a later
    // entry can't hide that an earlier one was turned down.
    for (int i = 0; i < edits.size(); ++i) {
        enter(window, edits.at(i), entries.at(i));
        QTRY_COMPARE_WITH_TIMEOUT(QString::number(edits.at(i)->text().toDouble()), entries.at(i), 30000);
    }
    // The fields now hold the entries of model 1, so they can match modelZero only if row 0 was
    // left untouched by the typing and is copied back.
    enter(window, current, QStringLiteral("0"));
    QVERIFY(indexIs(0));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), modelZero, 30000);
    enter(window, current, QStringLiteral("1"));
    QVERIFY(indexIs(1));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), entries, 30000);
    // Past the models: the control keeps model 1, and so do the field and the settings.
    enter(window, current, QStringLiteral("3"));
    // With three models the valid indices are 0 to 2, so 3 is the first one past the end. The
    // field may show the typed 3 for a moment, hence the retrying comparison before the
    // publication and the settings are looked at.
    QTRY_COMPARE_WITH_TIMEOUT(current->text(), QStringLiteral("1"), 30000);
    QVERIFY(indexIs(1));
    QCOMPARE(shown(), entries);

    // The window stays open on purpose; setting control to null keeps the guard from unloading
    // again.
    p.unload(control->GetLocalPluginId());
    control = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!served(current), 30000);
    // Away, the fields keep what they showed.
    QCOMPARE(shown(), entries);
    control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    // The fields must be served again before their texts are compared. They kept the entries while
    // the control was away, so a comparison alone would pass at once on the old texts.
    QTRY_VERIFY_WITH_TIMEOUT(served(current), 30000);
    for (QLineEdit* e : edits)
        QTRY_VERIFY_WITH_TIMEOUT(served(e), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(current->text(), QStringLiteral("1"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), entries, 30000);
    // Goes beyond what the window could have remembered: the fields show model 1, so the values of
    // model 0 have to come from the row the control kept through the restart.
    enter(window, current, QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), modelZero, 30000);
}

// Settings of the optimisation and adaption pages, entered through their
// widgets, come back after a restart of the control with the window left open; nothing the
// window held while the control was away is written back to it.
void TestCdTuningSettingsRestart::pageSettingsKeptThroughARestart()
{
    auto& p = gui->platform();
    const QString instance = QStringLiteral("pagesreal");
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol"));
    const QString database = QDir(p.tempPath()).filePath(QStringLiteral("pagesreal.db"));
    tarl::PluginInterface* control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    auto unload = qScopeGuard([&] {
        if (control)
            p.unload(control->GetLocalPluginId());
    });
    QVERIFY(p.waitForPublication(instance + ".Alarms.History"));
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* mode = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxCdControlOptimizationMode"));
    auto* slider = window->findChild<QSlider*>(QStringLiteral("tarnSliderCdControlOptimizationControls"));
    auto* smoothing = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCdControlOptimizationSmoothing"));
    auto* frequencies = window->findChild<QTableWidget*>(QStringLiteral("tarnTableCdControlOptimizationFrequencies"));
    auto* enable = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxAdaptionCorrelationEnable"));
    auto* correlationMode = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditAdaptionCorrelationMode"));
    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditAdaptionSensorDeltaFiltering"));
    // findChild gives null for an unknown name or another widget class, so the pointers are
    // checked together before the first use.
    QVERIFY(mode && slider && smoothing && frequencies && enable && correlationMode && filter);
    // The same list is waited on three times: served at the start, not served after the unload,
    // served again after the reload.
    const QList<QWidget*> all{mode, slider, smoothing, frequencies, enable, correlationMode, filter};
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(served(w), qPrintable(w->objectName()), 30000);
    // Row 2 is edited further down, so its item must exist. The table may be served before its
    // rows are filled, which makes this a wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(frequencies->rowCount() == 5 && frequencies->item(2, 0), 30000);

    bool ok = false;
    // Waits for one element of a publication, whichever part of the array an update brings. Here
    // at is the index of the first value in v, so element 2 is v.at(2) in an update from 0 and
    // v.at(0) in one from 2. An update from 3, or one that ends before the element, doesn't count.
    const auto waitFor = [&](const char* relative, int element, const QVariant& value) {
        p.waitForValue(
            instance + QLatin1String(relative),
            [&](const TarnVArray& v, int at) {
                return element >= at && element - at < v.size() && v.at(element - at) == value;
            },
            30000, &ok);
        return ok;
    };

    // The entries, each differing from what the control starts with.
    showPage(mode);
    // Picks a mode other than the current one, so that the wait below can't be met by the value
    // the control already had: 3 becomes 2, anything else becomes 3.
    const int pickedMode = mode->currentIndex() == 3 ? 2 : 3;
    mode->setCurrentIndex(pickedMode);
    // QComboBox emits activated only when a user picks an entry; setCurrentIndex alone emits just
    // the change signals. The signal is therefore raised by hand to stand for the operator's
    // choice.
    QVERIFY(QMetaObject::invokeMethod(mode, "activated", Qt::DirectConnection, Q_ARG(int, pickedMode)));
    QVERIFY(waitFor(".CdControl.Optimization.Mode", 0, pickedMode));
    // A widget has the keyboard focus only while its window is active, so the window is activated
    // and waited for before the slider gets the focus and the key.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    slider->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(slider->hasFocus(), 30000);
    // Worked out before the key is pressed: Page Down takes one page step off the value, expected
    // to be 10, so a slider at 50 must end at 40. The slider has to start at least 10 above its
    // minimum.
    const int controls = slider->value() - 10;
    QTest::keyClick(slider, Qt::Key_PageDown);
    QVERIFY(waitFor(".CdControl.Optimization.Controls", 0, double(controls)));
    enter(window, smoothing, QStringLiteral("0.35"));
    QVERIFY(waitFor(".CdControl.Optimization.Smoothing", 0, 0.35));
    frequencies->setCurrentCell(2, 0);
    // Changing the item's text makes the table emit its change signal without opening an editor.
    // Row 2 of the table is element 2 of the publication.
    frequencies->item(2, 0)->setText(QStringLiteral("0.7"));
    QVERIFY(waitFor(".CdControl.Optimization.Frequencies", 2, 0.7));
    showPage(enable);
    // The expected state is noted before the click, which turns the box round whatever it was.
    const bool enabled = !enable->isChecked();
    enable->click();
    QVERIFY(waitFor(".CdControl.Correlation.Enable", 0, enabled));
    // Types the one of 0 and 1 that is not shown, so the entry is a change for either starting
    // value.
    enter(window, correlationMode, correlationMode->text() == QLatin1String("1") ? QStringLiteral("0")
                                                                                  : QStringLiteral("1"));
    // Kept from the field after the commit; the publication is held against it now, and the field
    // again after the restart.
    const int pickedCorrelation = correlationMode->text().toInt();
    QVERIFY(waitFor(".CdControl.Correlation.Mode", 0, pickedCorrelation));
    enter(window, filter, QStringLiteral("7"));
    QVERIFY(waitFor(".CdControl.SensorDelta.Filter", 0, 7.0));

    // Numbers are compared as doubles, so the way a field formats them plays no part. The table
    // item is tested for null before it is read, which lets the retrying check go on while the
    // table has no item there.
    const auto shownAsEntered = [&] {
        return mode->currentIndex() == pickedMode && slider->value() == controls &&
               smoothing->text().toDouble() == 0.35 && frequencies->item(2, 0) &&
               frequencies->item(2, 0)->text().toDouble() == 0.7 && enable->isChecked() == enabled &&
               correlationMode->text().toInt() == pickedCorrelation && filter->text().toDouble() == 7.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownAsEntered(), 30000);

    // From here to the reload the window has no control behind it. The widgets must report that
    // and yet go on showing the entries.
    p.unload(control->GetLocalPluginId());
    control = nullptr;
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(!served(w), qPrintable(w->objectName()), 30000);
    QVERIFY(shownAsEntered());

    control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    // Served first, values second: the widgets showed the entries all the while, so the values
    // alone wouldn't prove that the new run is connected.
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(served(w), qPrintable(w->objectName()), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(shownAsEntered(), 30000);
    // The control started on its store, not on what the window showed.
    for (const auto& [relative, element, value] :
         std::initializer_list<std::tuple<const char*, int, QVariant>>{
             {".CdControl.Optimization.Mode", 0, pickedMode},
             {".CdControl.Optimization.Controls", 0, double(controls)},
             {".CdControl.Optimization.Frequencies", 2, 0.7},
             {".CdControl.Correlation.Enable", 0, enabled}})
        QVERIFY2(waitFor(relative, element, value), relative);
}

// Trends that hold entries, which the control keeps through a restart, cleared with the button:
// the six tables show null time stamps and zeros, and so they do after the next restart.
void TestCdTuningSettingsRestart::clearedTrendsStayClearedThroughARestart()
{
    auto& p = gui->platform();
    const QString instance = QStringLiteral("trendsreal");
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol"));
    const QString database = QDir(p.tempPath()).filePath(QStringLiteral("trendsreal.db"));
    tarl::PluginInterface* control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    auto unload = qScopeGuard([&] {
        if (control)
            p.unload(control->GetLocalPluginId());
    });
    // The requests below need existing publications, so the test holds until this one of the six
    // has appeared.
    QVERIFY(p.waitForPublication(instance + ".CdControl.Correlation.Trend.Upper"));
    // Each name completes both a publication name and the object name of a table. "Time" has to
    // stay first, because the checks below treat the first table as the one with time stamps and
    // the other five as numbers.
    const char* trends[] = {"Time", "Coeff", "LowerRaw", "Lower", "UpperRaw", "Upper"};
    const QDateTime stamp = QDateTime::fromString(QStringLiteral("2026-03-04T05:06:07"), Qt::ISODate);
    bool ok = false;
    // Two entries in every trend (every publication of the control takes requests).
    for (const char* trend : trends) {
        const QString name = instance + QStringLiteral(".CdControl.Correlation.Trend.") + QLatin1String(trend);
        // The time trend gets two stamps a minute apart, the other five get 81.5 and 12. The
        // request covers elements 0 and 1.
        const TarnVArray entries = qstrcmp(trend, "Time") == 0 ? TarnVArray{stamp, stamp.addSecs(60)}
                                                               : TarnVArray{81.5, 12.0};
        QVERIFY(p.requestUpdate(name, entries, 0));
        // Looks at the second entry of an update that starts at 0, which works whether the update
        // carries just the two entries or the whole trend.
        p.waitForValue(name, [&](const TarnVArray& v, int at) { return at == 0 && v.value(1) == entries.at(1); },
                       30000, &ok);
        QVERIFY2(ok, trend);
    }
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    QList<QTableWidget*> tables;
    for (const char* trend : trends) {
        tables << window->findChild<QTableWidget*>(QStringLiteral("tarnTableCdControlCorrelationTrend") +
                                                   QLatin1String(trend));
        QVERIFY2(tables.last(), trend);
    }
    showPage(tables.first());
    // Gives one text per table, made of its first two rows: 81.5 and 12 become "81.5|12". A table
    // without its 480 rows or without an item in row 1 gives "?", which matches none of the
    // expected texts, so the retrying comparisons wait for it to fill.
    const auto firstRows = [&] {
        QStringList cells;
        for (QTableWidget* t : tables)
            cells << (t->rowCount() == 480 && t->item(1, 0) ? t->item(0, 0)->text() + "|" + t->item(1, 0)->text()
                                                              : QStringLiteral("?"));
        return cells;
    };
    const QString held = QStringLiteral("81.5|12");
    QTRY_COMPARE_WITH_TIMEOUT(firstRows().mid(1), (QStringList{held, held, held, held, held}), 30000);
    // The form in which a stamp is shown is left open; it is enough that the first one is not
    // blank, as a null stamp would make the text begin with the bar.
    QVERIFY(!firstRows().at(0).startsWith(QLatin1Char('|')));
    const QString cleared = QStringLiteral("0|0");
    // Two null time stamps show as empty cells and leave just the bar; the five number tables show
    // zeros.
    const QStringList allCleared{QStringLiteral("|"), cleared, cleared, cleared, cleared, cleared};
    // Waiting for the first table to lose its control before loading again is essential: otherwise
    // the waits at the end could be met by the state from before the unload. The database is the
    // same, so the new run starts on what the old one stored.
    const auto restart = [&] {
        p.unload(control->GetLocalPluginId());
        control = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(!served(tables.first()), 30000);
        control = p.loadPlugin(file, instance, database);
        QVERIFY(control);
        for (QTableWidget* t : tables)
            QTRY_VERIFY_WITH_TIMEOUT(served(t), 30000);
    };
    // The entries are the control's: it starts on them again.
    const QStringList before = firstRows();
    restart();
    // The checks in restart leave only the lambda, so a failure there is picked up here.
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(firstRows(), before, 30000);

    auto* clear = window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonClearCorrelationTrends"));
    QVERIFY(clear);
    // The click is sent to the button itself, which must be on the visible page to take it.
    showPage(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(firstRows(), allCleared, 30000);

    // The zeros seen so far could be the state of the running control alone; a second restart
    // shows that the cleared trends were stored as well.
    restart();
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(firstRows(), allCleared, 30000);
    // Reads the publication directly, past the window. Only an update with all 480 elements from 0
    // on is accepted, so at(0) below is the first entry of the trend.
    const TarnVArray coeff = p.waitForValue(instance + ".CdControl.Correlation.Trend.Coeff",
                                            [](const TarnVArray& v, int at) { return at == 0 && v.size() == 480; },
                                            30000, &ok);
    QVERIFY(ok);
    QCOMPARE(coeff.at(0).toDouble(), 0.0);
}

// The grades page against the real control with three grades and three models of each kind: the
// general model switched on, grade 2 given model 2 in the grade table and that model's web length
// entered in the model table; grade 2 made current loads model 2 into the general settings and
// moves the highlights. The next run starts there, and a grade code typed afterwards loads the
// model of grade 0 again.
void TestCdTuningSettingsRestart::gradeModelsChosenOnTheGradesPageThroughARestart()
{
    auto& p = gui->platform();
    const QString instance = QStringLiteral("gradesreal");
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol"));
    const QString database = QDir(p.tempPath()).filePath(instance + QStringLiteral(".db"));
    tarl::PluginInterface* control = nullptr;
    auto unload = qScopeGuard([&] {
        if (control)
            p.unload(control->GetLocalPluginId());
    });
    bool ok = false;
    // Works like its namesake in the current model test: one whole run of the control for each
    // stored value, as the counts are read when it starts. The unload waits until the publication
    // carries the values.
    const auto storeForTheNextRun = [&](const char* relative, const TarnVArray& values) {
        control = p.loadPlugin(file, instance, database);
        QVERIFY(control);
        QVERIFY(p.waitForPublication(instance + QLatin1String(relative)));
        QVERIFY(p.requestUpdate(instance + QLatin1String(relative), values, 0));
        p.waitForValue(
            instance + QLatin1String(relative), [&](const TarnVArray& v, int at) { return at == 0 && v == values; },
            30000, &ok);
        QVERIFY2(ok, relative);
        p.unload(control->GetLocalPluginId());
        control = nullptr;
    };
    storeForTheNextRun(".NbrGradeEntries", TarnVArray{3});
    storeForTheNextRun(".NbrGradeModels", TarnVArray{3, 3, 3});
    // Needed because a failed check inside the lambda does not end the test.
    if (QTest::currentTestFailed())
        return;
    control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    QVERIFY(p.waitForPublication(instance + ".Alarms.History"));
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* enable = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxGradeEnableGeneralModel"));
    auto* gradeIndex = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeIndex_2"));
    auto* generalIndex = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditGeneralModel"));
    auto* code = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode_2"));
    auto* webLength = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineWebLength"));
    auto* gradeTable = window->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeGeneralTable"));
    auto* codeTable = window->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeCodeTable"));
    auto* models = window->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeGeneralModel"));
    QVERIFY(enable && gradeIndex && generalIndex && code && webLength && gradeTable && codeTable && models);
    const QList<QWidget*> all{enable, gradeIndex, generalIndex, code, webLength, gradeTable, codeTable, models};
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(served(w), qPrintable(w->objectName()), 30000);
    // Three rows in both tables show that the stored counts were read at this start; the items
    // addressed below must exist before they are edited.
    QTRY_VERIFY_WITH_TIMEOUT(gradeTable->rowCount() == 3 && gradeTable->item(2, 0) && models->rowCount() == 3 &&
                                 models->item(2, 0) && codeTable->item(0, 0),
                             30000);
    // A fresh store starts on grade 0, so the web length read next is the one of model 0. It is
    // kept as text and compared with the field again at the end.
    QTRY_COMPARE_WITH_TIMEOUT(gradeIndex->text(), QStringLiteral("0"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!webLength->text().isEmpty(), 30000);
    const QString modelZeroLength = webLength->text();
    // 333 is typed into model 2 below. Were it the starting length too, the check that the
    // settings stay on model 0 would prove nothing.
    QVERIFY(modelZeroLength.toDouble() != 333.0);
    // Taken from the table so that the last step can choose grade 0 by whatever code the control
    // gave it.
    const QString gradeZeroCode = codeTable->item(0, 0)->text();
    QVERIFY(!gradeZeroCode.isEmpty());

    // As on the other pages, at is the index of the first value in v, so element - at finds the
    // wanted element in partial and in whole updates.
    const auto waitFor = [&](const char* relative, int element, const QVariant& value) {
        p.waitForValue(
            instance + QLatin1String(relative),
            [&](const TarnVArray& v, int at) {
                return element >= at && element - at < v.size() && v.at(element - at) == value;
            },
            30000, &ok);
        return ok;
    };
    showPage(enable);
    // A click turns the box round, so it is given only when the box is off.
    if (!enable->isChecked())
        enable->click();
    QVERIFY(waitFor(".Grade.EnableModels", 0, true));
    showPage(gradeTable);
    gradeTable->setCurrentCell(2, 0);
    gradeTable->item(2, 0)->setText(QStringLiteral("2"));
    // The grade table holds one model number per grade here: element 2 is grade 2, and its value 2
    // is the model it is to use.
    QVERIFY(waitFor(".Grade.GeneralTable", 2, 2));
    showPage(models);
    models->setCurrentCell(2, 0);
    models->item(2, 0)->setText(QStringLiteral("333"));
    // The general models lie row after row in one array, two settings to a model with the web
    // length first. Row 2 is therefore at 2 * 2 + 0 = 4, row 1 at 2 and row 0 at 0.
    QVERIFY(waitFor(".Grade.GeneralModel", 4, 333.0));
    // Model 2 is not in force yet: the settings keep model 0's row.
    QCOMPARE(webLength->text(), modelZeroLength);

    // One entry sets off a chain, and the waits follow it: grade index 2, its entry in the grade
    // table gives model 2, and that model's web length 333 arrives in the machine setting.
    enter(window, gradeIndex, QStringLiteral("2"));
    QVERIFY(waitFor(".Grade.CurrentIndex", 0, 2));
    QVERIFY(waitFor(".Grade.GeneralIndex", 0, 2));
    QVERIFY(waitFor(".Machine.WebLength", 0, 333.0));
    // The marked rows must be exactly row 2 in the three tables, so a highlight left behind on row
    // 0 fails the check as much as a missing one.
    const auto shownOnGradeTwo = [&] {
        return gradeIndex->text() == QLatin1String("2") && generalIndex->text() == QLatin1String("2") &&
               webLength->text().toDouble() == 333.0 && enable->isChecked() && markedRows(gradeTable) == QList<int>{2} &&
               markedRows(codeTable) == QList<int>{2} && markedRows(models) == QList<int>{2} &&
               gradeTable->item(2, 0) && gradeTable->item(2, 0)->text() == QLatin1String("2") && models->item(2, 0) &&
               models->item(2, 0)->text().toDouble() == 333.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownOnGradeTwo(), 30000);

    p.unload(control->GetLocalPluginId());
    control = nullptr;
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(!served(w), qPrintable(w->objectName()), 30000);
    QVERIFY(shownOnGradeTwo());
    control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(served(w), qPrintable(w->objectName()), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(shownOnGradeTwo(), 30000);
    // Asks the new run's publication, since the field had shown 333 even without a control.
    QVERIFY(waitFor(".Machine.WebLength", 0, 333.0));

    // The web lengths of the three models selected and the one in force entered: the row between
    // is interpolated, and the setting in force follows the entry.
    showPage(models);
    // The edit is meant for a selection of rows 0 to 2, so any earlier selection is dropped first.
    models->clearSelection();
    models->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 0), true);
    // NoUpdate makes row 2 current without touching the selection; a plain setCurrentCell would
    // reduce it to that one cell, and there would be no range to fill.
    models->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
    models->item(2, 0)->setText(QStringLiteral("420"));
    QVERIFY(waitFor(".Grade.GeneralModel", 4, 420.0));
    // Row 1 lies halfway between the ends of the selection. If model 0 had a length of 100, the
    // entry 420 would give (100 + 420) / 2 = 260 there, while row 0 keeps its 100.
    QVERIFY(waitFor(".Grade.GeneralModel", 2, (modelZeroLength.toDouble() + 420.0) / 2));
    QVERIFY(waitFor(".Grade.GeneralModel", 0, modelZeroLength.toDouble()));
    // Model 2 is still the one in force, so its new length must reach the machine setting without
    // another change of grade.
    QVERIFY(waitFor(".Machine.WebLength", 0, 420.0));
    QTRY_VERIFY_WITH_TIMEOUT(webLength->text().toDouble() == 420.0 && markedRows(models) == QList<int>{2}, 30000);

    // Grade 0 chosen by its code: its model 0 comes back into the settings.
    enter(window, code, gradeZeroCode);
    // The code leads to grade 0 and from there to model 0, so the web length returns to the text
    // noted at the start although rows 1 and 2 have changed.
    QVERIFY(waitFor(".Grade.CurrentIndex", 0, 0));
    QVERIFY(waitFor(".Grade.GeneralIndex", 0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(webLength->text() == modelZeroLength && markedRows(models) == QList<int>{0} &&
                                 markedRows(gradeTable) == QList<int>{0} && generalIndex->text() == QLatin1String("0"),
                             30000);
}

// The scanner page against the real control: the mixing dragged with the slider (every position
// taken on the way), the calculation mode, the orientation and a limit chosen; a mixing beyond
// 100 typed in the field is not taken. The next run starts on the choices, and the page shows them.
void TestCdTuningSettingsRestart::scannerSettingsThroughARestart()
{
    auto& p = gui->platform();
    const QString instance = QStringLiteral("scannerreal");
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol"));
    const QString database = QDir(p.tempPath()).filePath(instance + QStringLiteral(".db"));
    tarl::PluginInterface* control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    auto unload = qScopeGuard([&] {
        if (control)
            p.unload(control->GetLocalPluginId());
    });
    QVERIFY(p.waitForPublication(instance + ".Alarms.History"));
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* slider = window->findChild<QSlider*>(QStringLiteral("tarnSliderScannerProfileMixing"));
    auto* mixing = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditScannerProfileMixing"));
    auto* mode = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxScannerProfileMode"));
    auto* reversed = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxScannerProfileReversed"));
    auto* width = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditScannerProfileMinWidth"));
    QVERIFY(slider && mixing && mode && reversed && width);
    const QList<QWidget*> all{slider, mixing, mode, reversed, width};
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(served(w), qPrintable(w->objectName()), 30000);
    // The opposite of the shown mode is chosen below, which needs a mode to be shown at all: an
    // empty combo box has index -1.
    QTRY_VERIFY_WITH_TIMEOUT(mode->currentIndex() >= 0 && !width->text().isEmpty(), 30000);

    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    // Turns the name of the publication into the identifier by which the control hands out the
    // object itself, whose signals are needed here and not just its values.
    QVERIFY(control->getPublicationInfo(instance + ".Scanner.Profile.Mixing", pid, eid, property));
    // The lock taken here is given back by unlock once both signals are connected, so nothing slow
    // belongs in between.
    tarl::Publication* mixingPublication = control->getAndLockPublication(eid);
    QVERIFY(mixingPublication);
    // Collects the first value of every answered request for the mixing, in order, whether the
    // control took or rejected it. The published value alone would not show the positions passed
    // on the way.
    QList<double> requested;
    // Ties the two connections to this scope. It is declared after the list and so destroyed
    // before it, and before the guards close the window and unload the control; a late signal
    // therefore can't write into a list that is gone. It also makes the slot run in the test's
    // thread.
    QObject context;
    auto note = [&](const TarnVArray& values, int, const QVariant&) { requested.append(values.value(0).toDouble()); };
    connect(mixingPublication, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(mixingPublication, &tarl::Publication::RequestedUpdateRejected, &context, note);
    mixingPublication->unlock();

    bool ok = false;
    // The settings of this page are single values, so an update from element 0 with the wanted
    // first value is enough.
    const auto waitFor = [&](const char* relative, const QVariant& value) {
        p.waitForValue(
            instance + QLatin1String(relative), [&](const TarnVArray& v, int at) { return at == 0 && v.value(0) == value; },
            30000, &ok);
        return ok;
    };
    showPage(slider);
    // Imitates a drag: the handle is held down, moved to 20 and then 35, and let go.
    slider->setSliderDown(true);
    slider->setSliderPosition(20);
    slider->setSliderPosition(35);
    slider->setSliderDown(false);
    QVERIFY(waitFor(".Scanner.Profile.Mixing", 35.0));
    // The exact list is expected, 20 and then 35: a slider that sent only the final position would
    // reach 35 as well but fail here.
    QTRY_COMPARE_WITH_TIMEOUT(requested, (QList<double>{20.0, 35.0}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mixing->text().toDouble(), 35.0, 30000);
    const int pickedMode = mode->currentIndex() == 1 ? 0 : 1;
    mode->setCurrentIndex(pickedMode);
    // Raised by hand, because setCurrentIndex does not emit the signal QComboBox reserves for a
    // user's choice.
    QVERIFY(QMetaObject::invokeMethod(mode, "activated", Qt::DirectConnection, Q_ARG(int, pickedMode)));
    QVERIFY(waitFor(".CdControl.Profile.Mode", pickedMode));
    // Noted before the click, so the expected value is the opposite of the state the control
    // started with.
    const bool isReversed = !reversed->isChecked();
    reversed->click();
    QVERIFY(waitFor(".Scanner.Profile.Reversed", isReversed));
    enter(window, width, QStringLiteral("65"));
    QVERIFY(waitFor(".Scanner.Profile.MinWidth", 65.0));
    // Beyond 100: the control keeps mixing with 35, and the page shows what it keeps.
    requested.clear();
    enter(window, mixing, QStringLiteral("150"));
    // Emptied just before, the list can now receive only the answer to this entry. Waiting for it
    // matters: the mixing was 35 already, so the next check would pass at once even if the control
    // had not yet dealt with the 150.
    QTRY_COMPARE_WITH_TIMEOUT(requested, QList<double>{150.0}, 30000);
    QVERIFY(waitFor(".Scanner.Profile.Mixing", 35.0));

    // Slider and field show the same publication, so both must be at 35, the field after having
    // held the rejected 150.
    const auto shownAsChosen = [&] {
        return slider->value() == 35 && mixing->text().toDouble() == 35.0 && mode->currentIndex() == pickedMode &&
               reversed->isChecked() == isReversed && width->text().toDouble() == 65.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownAsChosen(), 30000);
    p.unload(control->GetLocalPluginId());
    control = nullptr;
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(!served(w), qPrintable(w->objectName()), 30000);
    // Read while no control is loaded: the choices stay on the page although nothing serves them.
    QVERIFY(shownAsChosen());
    control = p.loadPlugin(file, instance, database);
    QVERIFY(control);
    // As in the other tests, the connection is confirmed before the values, which the page had
    // never stopped showing. The loop that follows asks the control's publications for the four
    // choices themselves.
    for (QWidget* w : all)
        QTRY_VERIFY2_WITH_TIMEOUT(served(w), qPrintable(w->objectName()), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(shownAsChosen(), 30000);
    for (const auto& [relative, value] : std::initializer_list<std::pair<const char*, QVariant>>{
             {".Scanner.Profile.Mixing", 35.0},
             {".CdControl.Profile.Mode", pickedMode},
             {".Scanner.Profile.Reversed", isReversed},
             {".Scanner.Profile.MinWidth", 65.0}})
        QVERIFY2(waitFor(relative, value), relative);
}

// Supplies main with a QApplication and runs the private slots of the class. The class with its
// Q_OBJECT macro is declared in this source file, so the generated moc code has to be included
// after it.
QTEST_MAIN(TestCdTuningSettingsRestart)
#include "tst_cdtuningsettingsrestart.moc"
