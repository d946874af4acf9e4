// Longer runs of the demonstration window and the frontend: a subscription moved while values
// stream, windows of their own that outlive the frontend's choices, and a window plug-in
// unloaded and loaded again, under its instance name and under another one, while its
// publisher goes on publishing.

#include "fakepublisher.h"
#include "guiharness.h"
#include "plugininterface.h"
#include "storedsetting.h"
#include "tarnanalogplotwidget.h"
#include "tarntablewidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include <cmath>

using tarl::TarnVArray;
using tarl::PluginInterface;
using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::GuiHarness;

Q_DECLARE_METATYPE(QListWidgetItem*)

namespace {

template <typename T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

QWidget* frontEndWindow(const QWidgetList& before)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->objectName() == QLatin1String("FrontEndWidget"))
            return w;
    return nullptr;
}

QWidget* newTopLevel(const QWidgetList& before, const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->inherits(className))
            return w;
    return nullptr;
}

// Chooses the entry of the local list named name, as a click does.
bool choose(QWidget* w, const QString& name)
{
    auto* list = child<QListWidget>(w, "listWidgetListOfPublications");
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->setCurrentItem(found.first());
    return QMetaObject::invokeMethod(w, "slot_itemClicked", Q_ARG(QListWidgetItem*, found.first()));
}

QString valueText(QWidget* w)
{
    return child<QTextEdit>(w, "textEditValues")->toPlainText();
}

// The table's cells row by row, the columns of a row joined by ",".
QStringList cellsOf(QTableWidget* t)
{
    QStringList rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t->columnCount(); ++c)
            row << (t->item(r, c) ? t->item(r, c)->text() : QString());
        rows << row.join(',');
    }
    return rows;
}

QList<double> pointsOf(TarnAnalogPlotWidget* p, const QString& name)
{
    QList<double> points;
    if (const auto* c = p->curve(name))
        for (double y : c->yValues)
            points << y;
    return points;
}

QVariantList doubles(std::initializer_list<double> values)
{
    QVariantList out;
    for (double v : values)
        out << v;
    return out;
}

// The table and plot windows of the frontend's publication, opened by its two buttons.
void openDataWindows(QWidget* fe, QPointer<TarnTableWidget>& tableWindow, QPointer<TarnAnalogPlotWidget>& plotWindow)
{
    QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe, "pushButtonDataTable"), Qt::LeftButton);
    tableWindow = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe, "pushButtonDataPlot"), Qt::LeftButton);
    plotWindow = qobject_cast<TarnAnalogPlotWidget*>(newTopLevel(before, "tarl::DataPlot"));
}

} // namespace

class TestGuiStories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void subscriptionMovedWhileValuesStream();
    void ownWindowsOutliveTheFrontEndsChoices();
    void demonstrationWindowLoadedAgainUnderItsNameAndAnother();
    void demonstrationPlotViewKeptAcrossRuns();
    void demonstrationPlotViewFromAnEditedFile_data();
    void demonstrationPlotViewFromAnEditedFile();
    void frontEndFollowsACdControlBackWithAnotherZoneCount();
    void twoFrontEndsAndAnOutsideWriterOnOnePublication();
    void demonstrationTableAndFrontEndWriteOneAnothersStatistics();
    void frontEndLoadedAgainWhileItsChoiceIsDown();
    void frontEndTableEditAfterAShapeChange_data();
    void frontEndTableEditAfterAShapeChange();
    void twoDemonstrationWindowsOfOneInstance();
    void demonstrationLineEditTypedWhileItsPublicationComesBackAsAnotherType_data();
    void demonstrationLineEditTypedWhileItsPublicationComesBackAsAnotherType();
    void demonstrationListRowTypedAcrossUnloadReloadAndLanguage();

private:
    GuiHarness* gui = nullptr;
};

void TestGuiStories::initTestCase()
{
    qRegisterMetaType<QListWidgetItem*>();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestGuiStories::init()
{
    gui = new GuiHarness;
}

void TestGuiStories::cleanup()
{
    delete gui;
    gui = nullptr;
    GuiHarness::flushDeferredDeletes();
}

// Updates of the publication shown are still on their way when the operator chooses another
// one, back and forth: the value text, the table and the plot show only the publication chosen
// last, each update of it once, and the frontend writes nothing to either.
void TestGuiStories::subscriptionMovedWhileValuesStream()
{
    FakePublisher* fake = gui->startFakePublisher(
        QStringLiteral("flow"), {FakeEntry{".A", QVariant::Double, 1, 3, doubles({1, 2, 3})},
                                 FakeEntry{".B", QVariant::Int, 2, 2, {10, 20, 30, 40}}});
    const QWidgetList before = QApplication::topLevelWidgets();
    PluginInterface* plugin = gui->createWindowPlugin(QStringLiteral("frontend"));
    QVERIFY(plugin);
    QPointer<QWidget> fe = frontEndWindow(before);
    QVERIFY(fe);
    QVERIFY(gui->registerWindowPlugin(plugin, QStringLiteral("fe1")) > 0);
    auto* list = child<QListWidget>(fe, "listWidgetListOfPublications");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 30000);
    auto* table = child<TarnTableWidget>(fe, "tarnTableValues");
    auto* plot = child<TarnAnalogPlotWidget>(fe, "tarnAnalogPlot");

    QVERIFY(choose(fe, "flow.A"));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), QStringLiteral("flow.A [0..2] <\"publisher\"> = 1, 2, 3"), 30000);
    // A round of updates of A published and queued to the window, not yet taken in.
    for (int i = 0; i < 50; ++i)
        fake->publishValues(".A", {100.0 + i}, i % 3);
    QVERIFY(choose(fe, "flow.B"));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).startsWith("flow.B [0..3]"), 30000);
    fake->settle();
    QVERIFY2(valueText(fe).startsWith("flow.B [0..3]"), qPrintable(valueText(fe)));
    QCOMPARE(cellsOf(table), (QStringList{"10,20", "30,40"}));
    QVERIFY(!plot->curve("flow.A"));
    QCOMPARE(pointsOf(plot, "flow.B"), (QList<double>{10, 20, 30, 40}));

    // B streams; A is chosen again in the middle of it.
    for (int i = 0; i < 50; ++i)
        fake->publishValues(".B", {i}, i % 4);
    QVERIFY(choose(fe, "flow.A"));
    fake->publishValues(".A", {7.5}, 1);
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), QStringLiteral("flow.A [1..1] <\"publisher\"> = 7.5"), 30000);
    fake->settle();
    QCOMPARE(valueText(fe), QStringLiteral("flow.A [1..1] <\"publisher\"> = 7.5"));
    QCOMPARE(cellsOf(table), (QStringList{"148", "7.5", "147"}));
    QVERIFY(!plot->curve("flow.B"));
    QCOMPARE(pointsOf(plot, "flow.A"), (QList<double>{148, 7.5, 147}));
    QVERIFY(fake->requests().isEmpty());
}

// A plot and a table window opened on one publication keep showing it while the frontend moves
// to another, while theirs goes down and comes back in another type and shape, and while the
// frontend's own goes down; they go with the frontend when it is unloaded.
void TestGuiStories::ownWindowsOutliveTheFrontEndsChoices()
{
    FakePublisher* fake = gui->startFakePublisher(
        QStringLiteral("own"), {FakeEntry{".A", QVariant::Double, 1, 3, doubles({1, 2, 3})},
                                FakeEntry{".B", QVariant::String, 1, 1, {QStringLiteral("b")}}});
    QWidgetList before = QApplication::topLevelWidgets();
    PluginInterface* plugin = gui->createWindowPlugin(QStringLiteral("frontend"));
    QVERIFY(plugin);
    QPointer<QWidget> fe = frontEndWindow(before);
    QVERIFY(fe);
    QVERIFY(gui->registerWindowPlugin(plugin, QStringLiteral("fe2")) > 0);
    auto* list = child<QListWidget>(fe, "listWidgetListOfPublications");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 30000);

    QVERIFY(choose(fe, "own.A"));
    QPointer<TarnTableWidget> tableWindow;
    QPointer<TarnAnalogPlotWidget> plotWindow;
    openDataWindows(fe, tableWindow, plotWindow);
    QVERIFY(tableWindow && plotWindow);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(tableWindow), (QStringList{"1", "2", "3"}), 30000);

    QVERIFY(choose(fe, "own.B"));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), QStringLiteral("own.B [0..0] <\"publisher\"> = b"), 30000);
    fake->publishValues(".A", {5.0}, 2);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(tableWindow), (QStringList{"1", "2", "5"}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plotWindow, "own.A"), (QList<double>{1, 2, 5}), 30000);
    QCOMPARE(valueText(fe), QStringLiteral("own.B [0..0] <\"publisher\"> = b"));

    // Theirs goes and comes back as two rows of integers; the frontend's stays as it was.
    fake->withdraw(".A");
    QTRY_VERIFY_WITH_TIMEOUT(tableWindow->toolTip().contains("down"), 30000);
    fake->addEntry(FakeEntry{".A", QVariant::Int, 2, 2, {6, 7, 8, 9}});
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(tableWindow), (QStringList{"6,7", "8,9"}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plotWindow, "own.A"), (QList<double>{6, 7, 8, 9}), 30000);
    QCOMPARE(valueText(fe), QStringLiteral("own.B [0..0] <\"publisher\"> = b"));

    // The frontend's goes down: the windows of A go on.
    fake->withdraw(".B");
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), QStringLiteral("own.B <\"Publication Down\"> : publisher down"), 30000);
    fake->publishValues(".A", {1}, 3);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(tableWindow), (QStringList{"6,7", "8,1"}), 30000);
    QVERIFY(fake->requests().isEmpty());

    gui->unloadFromManager(plugin);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(fe.isNull());
    QVERIFY(tableWindow.isNull());
    QVERIFY(plotWindow.isNull());
    // Its publisher goes on publishing into nothing.
    fake->publishValues(".A", {2}, 0);
    fake->settle();
}

// The demonstration window is unloaded by the manager and loaded again under its instance
// name while the statistics stream, and then under another instance name whose statistics
// have another length: each time the table shows the statistics of its own instance only, and
// an edited cell reaches that publication alone, once.
void TestGuiStories::demonstrationWindowLoadedAgainUnderItsNameAndAnother()
{
    const QVariantList nine = doubles({1, 120, 54.25, 50.5, 47.75, 6.5, 3.25, 12.87, 6.43});
    FakePublisher* first = gui->startFakePublisher(
        QStringLiteral("demoA"), {FakeEntry{".MappedProfile.Stats", QVariant::Double, 1, 9, nine}});
    FakePublisher* second = gui->startFakePublisher(
        QStringLiteral("demoB"),
        {FakeEntry{".MappedProfile.Stats", QVariant::Double, 1, 4, doubles({-1, -2, -3, -4})}});

    const auto statsOf = [](QWidget* w) {
        return w->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    };
    const auto column = [](QTableWidget* t) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, 0) ? t->item(r, 0)->text() : QString());
        return out;
    };
    const auto editCell = [](QTableWidget* t, int row, const QString& text) {
        t->setCurrentCell(row, 0);
        t->clearSelection();
        t->item(row, 0)->setSelected(true);
        t->item(row, 0)->setText(text);
    };

    PluginInterface* window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("demoA"));
    QVERIFY(window);
    QPointer<QWidget> w = gui->window(window);
    QVERIFY(w && gui->waitBound(w));
    QTRY_COMPARE_WITH_TIMEOUT(column(statsOf(w)).value(1), QStringLiteral("120"), 30000);

    for (int round = 0; round < 3; ++round) {
        // Statistics published and on their way while the window goes and comes back.
        first->publishValues(".MappedProfile.Stats", {double(round)}, 3);
        gui->unloadFromManager(window);
        first->publishValues(".MappedProfile.Stats", {double(round) + 0.5}, 4);
        window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("demoA"));
        QVERIFY(window);
        GuiHarness::flushDeferredDeletes();
        QVERIFY(w.isNull());
        w = gui->window(window);
        QVERIFY(w && gui->waitBound(w));
        QTableWidget* table = statsOf(w);
        QTRY_COMPARE_WITH_TIMEOUT(column(table).value(4), QString::number(round + 0.5), 30000);
        QCOMPARE(column(table).value(3), QString::number(round));
        editCell(table, 2, QString::number(60 + round));
        first->settle();
        QTRY_COMPARE_WITH_TIMEOUT(first->requests().size(), round + 1, 30000);
        QCOMPARE(first->requests().last().index, 2);
        QCOMPARE(first->requests().last().values, QVariantList{60.0 + round});
    }
    QVERIFY(second->requests().isEmpty());

    // Under the other instance name: its four statistics only.
    gui->unloadFromManager(window);
    window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("demoB"));
    QVERIFY(window);
    GuiHarness::flushDeferredDeletes();
    w = gui->window(window);
    QVERIFY(w && gui->waitBound(w));
    QTableWidget* table = statsOf(w);
    QTRY_COMPARE_WITH_TIMEOUT(column(table).mid(0, 4), (QStringList{"-1", "-2", "-3", "-4"}), 30000);
    QVERIFY(table->toolTip().contains("demoB.MappedProfile.Stats"));
    first->publishValues(".MappedProfile.Stats", {99.0}, 0);
    first->settle();
    QCOMPARE(column(table).value(0), QStringLiteral("-1"));
    editCell(table, 1, QStringLiteral("-20"));
    second->settle();
    QTRY_COMPARE_WITH_TIMEOUT(second->requests().size(), 1, 30000);
    QCOMPARE(second->requests().at(0).index, 1);
    QCOMPARE(second->requests().at(0).values, QVariantList{-20.0});
    first->settle();
    QCOMPARE(first->requests().size(), 3);
    gui->unloadFromManager(window);
}

// The operator's view of the demonstration plot (a fixed value range instead of automatic
// scaling) is kept for the next run of the window under the same instance name, also when the
// publication it draws has come back meanwhile with fewer values; another instance name starts
// with the form's own view.
void TestGuiStories::demonstrationPlotViewKeptAcrossRuns()
{
    FakePublisher* fake = gui->startFakePublisher(
        QStringLiteral("viewA"),
        {FakeEntry{".NotYetAssigned", QVariant::Double, 1, 8, doubles({0.5, 1, 2, 3, 5, 8, 13, 21})}});
    gui->startFakePublisher(
        QStringLiteral("viewB"),
        {FakeEntry{".NotYetAssigned", QVariant::Double, 1, 8, doubles({0.5, 1, 2, 3, 5, 8, 13, 21})}});
    const auto plotOf = [](QWidget* w) { return w->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlot")); };

    PluginInterface* window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("viewA"));
    QVERIFY(window);
    QPointer<QWidget> w = gui->window(window);
    QVERIFY(w && gui->waitBound(w));
    TarnAnalogPlotWidget* plot = plotOf(w);
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plot, "viewA.NotYetAssigned").size(), 8, 30000);
    const bool formScales = plot->autoScaleY();
    plot->setAutoScaleY(false);
    plot->setMinMaxY(-40.0, 60.0);
    QCOMPARE(plot->minimumY(), -40.0);
    QCOMPARE(plot->maximumY(), 60.0);
    gui->unloadFromManager(window);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(w.isNull());

    fake->addEntry(FakeEntry{".NotYetAssigned", QVariant::Double, 1, 3, doubles({4, 5, 6})});
    window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("viewA"));
    QVERIFY(window);
    w = gui->window(window);
    QVERIFY(w && gui->waitBound(w));
    plot = plotOf(w);
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plot, "viewA.NotYetAssigned"), (QList<double>{4, 5, 6}), 30000);
    QCOMPARE(plot->autoScaleY(), false);
    QCOMPARE(plot->minimumY(), -40.0);
    QCOMPARE(plot->maximumY(), 60.0);
    // The element range is the publication's, not the one kept from the longer one.
    QCOMPARE(plot->maximumX(), 3.0);
    gui->unloadFromManager(window);

    window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("viewB"));
    QVERIFY(window);
    w = gui->window(window);
    QVERIFY(w && gui->waitBound(w));
    plot = plotOf(w);
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plot, "viewB.NotYetAssigned").size(), 8, 30000);
    QCOMPARE(plot->autoScaleY(), formScales);
    QVERIFY(plot->maximumY() != 60.0 || plot->minimumY() != -40.0);
    gui->unloadFromManager(window);
}

void TestGuiStories::demonstrationPlotViewFromAnEditedFile_data()
{
    QTest::addColumn<QByteArray>("line");
    // The limits expected, NaN where the text gives none the plot can take; the automatic
    // scaling expected, -1 for the form's.
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("scaling");
    const double none = qQNaN();
    QTest::newRow("a range of its own") << QByteArray("minY:-3,maxY:9,autoscaleY:0") << -3.0 << 9.0 << 0;
    QTest::newRow("not a number") << QByteArray("minY:nan,maxY:nan,autoscaleY:0") << none << none << 0;
    QTest::newRow("infinities") << QByteArray("minY:-inf,maxY:inf,autoscaleY:0") << none << none << 0;
    QTest::newRow("no width") << QByteArray("minY:4,maxY:4,autoscaleY:0") << none << none << 0;
    QTest::newRow("wider than a number holds")
        << QByteArray("minY:-1.7e308,maxY:1.7e308,autoscaleY:0") << none << none << 0;
    QTest::newRow("words") << QByteArray("minY:low,maxY:high,autoscaleY:maybe") << none << none << -1;
    // What is whole is taken: a lower limit alone fixes the range at it.
    QTest::newRow("cut short") << QByteArray("minY:-3,maxY") << -3.0 << none << 0;
    QTest::newRow("empty") << QByteArray("") << none << none << -1;
}

// The view kept for the demonstration plot was edited by hand between two runs: a range the
// plot can draw is taken, anything else leaves a range it can draw, and the values are drawn
// either way.
void TestGuiStories::demonstrationPlotViewFromAnEditedFile()
{
    QFETCH(QByteArray, line);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, scaling);
    gui->startFakePublisher(QStringLiteral("edited"),
                            {FakeEntry{".NotYetAssigned", QVariant::Double, 1, 4, doubles({1, 2, 3, 4})}});
    // The form's own view, from a run under a name nothing was kept for.
    PluginInterface* window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("fresh"));
    QVERIFY(window);
    QPointer<QWidget> w = gui->window(window);
    QVERIFY(w && gui->waitBound(w));
    auto* plot = w->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlot"));
    const bool formScales = plot->autoScaleY();
    gui->unloadFromManager(window);

    QFile file(QDir(gui->platform().tempPath()).filePath(QStringLiteral("edited.genericgui.prop")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\ntarnAnalogPlot=" + line + "\n");
    file.close();
    window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("edited"));
    QVERIFY(window);
    w = gui->window(window);
    QVERIFY(w && gui->waitBound(w));
    plot = w->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlot"));
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plot, "edited.NotYetAssigned"), (QList<double>{1, 2, 3, 4}), 30000);
    QVERIFY(std::isfinite(plot->minimumY()) && std::isfinite(plot->maximumY()));
    QVERIFY(plot->minimumY() < plot->maximumY());
    if (!std::isnan(min))
        QCOMPARE(plot->minimumY(), min);
    if (!std::isnan(max))
        QCOMPARE(plot->maximumY(), max);
    QCOMPARE(plot->autoScaleY(), scaling == -1 ? formScales : scaling == 1);
    QCOMPARE(plot->maximumX(), 4.0);
    gui->unloadFromManager(window);
}

// The CD control whose zone profile the frontend shows, in its value text, its table and plot
// and a table and plot window of their own, stops; its stored zone count is changed before it
// starts again: every one of them shows the profile at its new length, and the properties the
// new length, without any action of the operator.
void TestGuiStories::frontEndFollowsACdControlBackWithAnotherZoneCount()
{
    auto& p = gui->platform();
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol"));
    const QString database = QDir(p.tempPath()).filePath(QStringLiteral("cdz.cdcontrol.db"));
    const QString name = QStringLiteral("cdz.Actuator.Setpoint.Array");
    PluginInterface* cd = p.loadPlugin(file, QStringLiteral("cdz"), database);
    QVERIFY(cd);
    QVERIFY(p.waitForPublication(name));

    QWidgetList before = QApplication::topLevelWidgets();
    PluginInterface* plugin = gui->createWindowPlugin(QStringLiteral("frontend"));
    QVERIFY(plugin);
    QPointer<QWidget> fe = frontEndWindow(before);
    QVERIFY(fe);
    QVERIFY(gui->registerWindowPlugin(plugin, QStringLiteral("fez")) > 0);
    auto* list = child<QListWidget>(fe, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(!list->findItems(name, Qt::MatchExactly).isEmpty(), 30000);
    QVERIFY(choose(fe, name));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).startsWith(name + " [0..9]"), 30000);
    QCOMPARE(child<QLineEdit>(fe, "lineEditColumns")->text(), QStringLiteral("10"));
    QPointer<TarnTableWidget> tableWindow;
    QPointer<TarnAnalogPlotWidget> plotWindow;
    openDataWindows(fe, tableWindow, plotWindow);
    QVERIFY(tableWindow && plotWindow);
    auto* table = child<TarnTableWidget>(fe, "tarnTableValues");
    auto* plot = child<TarnAnalogPlotWidget>(fe, "tarnAnalogPlot");
    for (TarnTableWidget* t : {table, tableWindow.data()})
        QTRY_COMPARE_WITH_TIMEOUT(cellsOf(t).size(), 10, 30000);
    for (TarnAnalogPlotWidget* pl : {plot, plotWindow.data()})
        QTRY_COMPARE_WITH_TIMEOUT(pointsOf(pl, name).size(), 10, 30000);

    p.unload(cd->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).endsWith(": publisher down"), 30000);
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".NbrZones"), {4}, QStringLiteral("int")));
    cd = p.loadPlugin(file, QStringLiteral("cdz"), database);
    QVERIFY(cd);
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).startsWith(name + " [0..3]"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(fe, "lineEditColumns")->text(), QStringLiteral("4"), 30000);
    for (TarnTableWidget* t : {table, tableWindow.data()}) {
        QTRY_COMPARE_WITH_TIMEOUT(cellsOf(t).size(), 4, 30000);
        QCOMPARE(t->columnCount(), 1);
    }
    for (TarnAnalogPlotWidget* pl : {plot, plotWindow.data()}) {
        QTRY_COMPARE_WITH_TIMEOUT(pointsOf(pl, name).size(), 4, 30000);
        QCOMPARE(pl->maximumX(), 4.0);
    }
    gui->unloadFromManager(plugin);
    p.unload(cd->GetLocalPluginId());
}

// Two frontends show one publication while a client of its own writes it: each value text names
// the writer of the last change, the embedded tables show it, and one frontend's table edit
// reaches the publication once, under its tag. A frontend that closes its subscription, and
// then goes, takes nothing from the other.
void TestGuiStories::twoFrontEndsAndAnOutsideWriterOnOnePublication()
{
    FakePublisher* fake = gui->startFakePublisher(
        QStringLiteral("two"), {FakeEntry{".P", QVariant::Double, 1, 3, doubles({1, 2, 3})}});
    QList<PluginInterface*> plugins;
    QList<QPointer<QWidget>> windows;
    for (const QString& instance : {QStringLiteral("fa"), QStringLiteral("fb")}) {
        const QWidgetList before = QApplication::topLevelWidgets();
        PluginInterface* plugin = gui->createWindowPlugin(QStringLiteral("frontend"));
        QVERIFY(plugin);
        QPointer<QWidget> w = frontEndWindow(before);
        QVERIFY(w);
        QVERIFY(gui->registerWindowPlugin(plugin, instance) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(choose(w, "two.P"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(valueText(w), QStringLiteral("two.P [0..2] <\"publisher\"> = 1, 2, 3"), 30000);
        plugins << plugin;
        windows << w;
    }
    const auto sourceOf = [](QWidget* w) { return child<QLineEdit>(w, "lineEditUpdateSource")->text(); };
    auto& p = gui->platform();

    QVERIFY(p.requestUpdate(QStringLiteral("two.P"), TarnVArray{5.5}, 1, QStringLiteral("client2")));
    for (QWidget* w : qAsConst(windows)) {
        QTRY_COMPARE_WITH_TIMEOUT(valueText(w), QStringLiteral("two.P [1..1] <\"client2\"> = 5.5"), 30000);
        QCOMPARE(sourceOf(w), QStringLiteral("client2"));
        QTRY_COMPARE_WITH_TIMEOUT(cellsOf(child<TarnTableWidget>(w, "tarnTableValues")),
                                  (QStringList{"1", "5.5", "3"}), 30000);
    }

    auto* table = child<TarnTableWidget>(windows.at(0), "tarnTableValues");
    table->setCurrentCell(2, 0);
    table->item(2, 0)->setText(QStringLiteral("9"));
    for (QWidget* w : qAsConst(windows)) {
        QTRY_COMPARE_WITH_TIMEOUT(valueText(w), QStringLiteral("two.P [2..2] <\"frontend::tarnTableValues\"> = 9"),
                                  30000);
        QTRY_COMPARE_WITH_TIMEOUT(cellsOf(child<TarnTableWidget>(w, "tarnTableValues")),
                                  (QStringList{"1", "5.5", "9"}), 30000);
    }
    fake->settle();
    QCOMPARE(fake->requests().size(), 2);
    QCOMPARE(fake->requests().at(1).index, 2);
    QCOMPARE(fake->requests().at(1).values, QVariantList{9.0});
    QCOMPARE(fake->requests().at(1).source.toString(), QStringLiteral("frontend::tarnTableValues"));
    QCOMPARE(fake->stored(".P"), doubles({1, 5.5, 9}));

    // The second closes its subscription; the client writes on.
    QTest::mouseClick(child<QPushButton>(windows.at(1), "pushButtonUnSubscribe"), Qt::LeftButton);
    QCOMPARE(valueText(windows.at(1)), QStringLiteral("gone..."));
    QVERIFY(p.requestUpdate(QStringLiteral("two.P"), TarnVArray{-1.0, -2.0}, 0, QStringLiteral("client2")));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(windows.at(0)), QStringLiteral("two.P [0..1] <\"client2\"> = -1, -2"), 30000);
    fake->settle();
    QCOMPARE(valueText(windows.at(1)), QStringLiteral("gone..."));
    QCOMPARE(child<TarnTableWidget>(windows.at(1), "tarnTableValues")->rowCount(), 0);

    // The second goes while the client writes; the first shows every change and edits on.
    QVERIFY(p.requestUpdate(QStringLiteral("two.P"), TarnVArray{4.0}, 0, QStringLiteral("client2")));
    gui->unloadFromManager(plugins.at(1));
    GuiHarness::flushDeferredDeletes();
    QVERIFY(windows.at(1).isNull());
    QTRY_COMPARE_WITH_TIMEOUT(valueText(windows.at(0)), QStringLiteral("two.P [0..0] <\"client2\"> = 4"), 30000);
    table->setCurrentCell(1, 0);
    table->item(1, 0)->setText(QStringLiteral("7"));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(windows.at(0)),
                              QStringLiteral("two.P [1..1] <\"frontend::tarnTableValues\"> = 7"), 30000);
    fake->settle();
    QCOMPARE(fake->requests().size(), 5);
    QCOMPARE(fake->stored(".P"), doubles({4, 7, 9}));
    gui->unloadFromManager(plugins.at(0));
}

// The demonstration window and a frontend show the same statistics and write them in turn: the
// frontend names the demonstration table as the writer of its change, the demonstration table
// shows the frontend's change, and each edit reaches the publication once. The statistics go
// and come back shorter meanwhile; both follow, and an edit then still reaches the element it
// was made on.
void TestGuiStories::demonstrationTableAndFrontEndWriteOneAnothersStatistics()
{
    const QString name = QStringLiteral("demoS.MappedProfile.Stats");
    FakePublisher* fake = gui->startFakePublisher(
        QStringLiteral("demoS"),
        {FakeEntry{".MappedProfile.Stats", QVariant::Double, 1, 9, doubles({1, 120, 54.25, 50.5, 47.75, 6.5, 3.25, 12.87, 6.43})}});
    QWidget* demo = gui->openWindow(QStringLiteral("genericgui"), QStringLiteral("demoS"));
    QVERIFY(demo);
    auto* stats = demo->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
    QVERIFY(stats);
    const auto column = [](QTableWidget* t) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, 0) ? t->item(r, 0)->text() : QString());
        return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(column(stats).value(3), QStringLiteral("50.5"), 30000);

    const QWidgetList before = QApplication::topLevelWidgets();
    PluginInterface* plugin = gui->createWindowPlugin(QStringLiteral("frontend"));
    QVERIFY(plugin);
    QPointer<QWidget> fe = frontEndWindow(before);
    QVERIFY(fe);
    QVERIFY(gui->registerWindowPlugin(plugin, QStringLiteral("feS")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(choose(fe, name), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).startsWith(name + " [0..8] "), 30000);
    auto* values = child<TarnTableWidget>(fe, "tarnTableValues");
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(values).size(), 9, 30000);

    // The demonstration table writes AVRG.
    stats->setCurrentCell(3, 0);
    stats->clearSelection();
    stats->item(3, 0)->setSelected(true);
    stats->item(3, 0)->setText(QStringLiteral("42.5"));
    QTRY_COMPARE_WITH_TIMEOUT(
        valueText(fe), name + QStringLiteral(" [3..3] <\"genericgui<demoS>::tarnTableMappedProfileStats\"> = 42.5"),
        30000);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(values).value(3), QStringLiteral("42.5"), 30000);
    // The frontend's table writes MIN.
    values->setCurrentCell(4, 0);
    values->item(4, 0)->setText(QStringLiteral("-3"));
    QTRY_COMPARE_WITH_TIMEOUT(column(stats).value(4), QStringLiteral("-3"), 30000);
    fake->settle();
    QCOMPARE(fake->requests().size(), 2);
    QCOMPARE(fake->requests().at(0).index, 3);
    QCOMPARE(fake->requests().at(1).index, 4);
    QCOMPARE(fake->requests().at(1).values, QVariantList{-3.0});
    QCOMPARE(fake->stored(".MappedProfile.Stats").mid(3, 2), doubles({42.5, -3}));

    // Back with four statistics only.
    fake->withdraw(".MappedProfile.Stats");
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).endsWith(": publisher down"), 30000);
    fake->addEntry(FakeEntry{".MappedProfile.Stats", QVariant::Double, 1, 4, doubles({2, 3, 4, 5})});
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), name + QStringLiteral(" [0..3] <\"publisher\"> = 2, 3, 4, 5"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(values), (QStringList{"2", "3", "4", "5"}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(column(stats).mid(0, 4), (QStringList{"2", "3", "4", "5"}), 30000);
    QCOMPARE(stats->rowCount(), 9);
    stats->setCurrentCell(1, 0);
    stats->clearSelection();
    stats->item(1, 0)->setSelected(true);
    stats->item(1, 0)->setText(QStringLiteral("30"));
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(values), (QStringList{"2", "30", "4", "5"}), 30000);
    fake->settle();
    QCOMPARE(fake->requests().size(), 3);
    QCOMPARE(fake->requests().at(2).index, 1);
    QCOMPARE(fake->stored(".MappedProfile.Stats"), doubles({2, 30, 4, 5}));
    gui->unloadFromManager(plugin);
    demo->close();
}

// The frontend is unloaded while the publication it shows is down, and loaded again under its
// instance name: the new window starts with nothing chosen, lists the publication when it comes
// back without subscribing to it by itself, and shows it once chosen.
void TestGuiStories::frontEndLoadedAgainWhileItsChoiceIsDown()
{
    FakePublisher* fake = gui->startFakePublisher(
        QStringLiteral("away"), {FakeEntry{".P", QVariant::Int, 1, 2, {1, 2}},
                                 FakeEntry{".Q", QVariant::Int, 1, 1, {3}}});
    QWidgetList before = QApplication::topLevelWidgets();
    PluginInterface* plugin = gui->createWindowPlugin(QStringLiteral("frontend"));
    QVERIFY(plugin);
    QPointer<QWidget> fe = frontEndWindow(before);
    QVERIFY(fe);
    QVERIFY(gui->registerWindowPlugin(plugin, QStringLiteral("feA")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(choose(fe, "away.P"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), QStringLiteral("away.P [0..1] <\"publisher\"> = 1, 2"), 30000);
    fake->withdraw(".P");
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), QStringLiteral("away.P <\"Publication Down\"> : publisher down"), 30000);

    gui->unloadFromManager(plugin);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(fe.isNull());
    before = QApplication::topLevelWidgets();
    plugin = gui->createWindowPlugin(QStringLiteral("frontend"));
    QVERIFY(plugin);
    fe = frontEndWindow(before);
    QVERIFY(fe);
    QVERIFY(gui->registerWindowPlugin(plugin, QStringLiteral("feA")) > 0);
    auto* list = child<QListWidget>(fe, "listWidgetListOfPublications");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 30000);
    fake->addEntry(FakeEntry{".P", QVariant::Int, 1, 3, {4, 5, 6}});
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 30000);
    fake->publishValues(".P", {7}, 0);
    fake->settle();
    QCOMPARE(valueText(fe), QString());
    QVERIFY(!list->currentItem());
    QCOMPARE(child<TarnTableWidget>(fe, "tarnTableValues")->rowCount(), 0);
    QVERIFY(choose(fe, "away.P"));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), QStringLiteral("away.P [0..2] <\"publisher\"> = 7, 5, 6"), 30000);
    QCOMPARE(child<QLineEdit>(fe, "lineEditColumns")->text(), QStringLiteral("3"));
    fake->settle();
    QVERIFY(fake->requests().isEmpty());
    gui->unloadFromManager(plugin);
}

void TestGuiStories::frontEndTableEditAfterAShapeChange_data()
{
    // The publication chosen, then the one it comes back as (no columns: it stays), the cell
    // edited and the element that edit asks for.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("backRows");
    QTest::addColumn<int>("backColumns");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("element");
    QTest::newRow("two rows as they are") << 2 << 3 << 0 << 0 << 1 << 2 << 5;
    QTest::newRow("three rows of two") << 3 << 2 << 0 << 0 << 2 << 0 << 4;
    QTest::newRow("one row swapped") << 1 << 6 << 0 << 0 << 4 << 0 << 4;
    QTest::newRow("one row, back as two") << 1 << 6 << 2 << 3 << 1 << 0 << 3;
    QTest::newRow("two rows, back as one") << 2 << 3 << 1 << 4 << 3 << 0 << 3;
    QTest::newRow("three rows, back as two of four") << 3 << 2 << 2 << 4 << 1 << 3 << 7;
}

// The frontend's table writes the element of the cell edited, in the shape the publication has
// when the edit is made, also after it came back in another shape while chosen.
void TestGuiStories::frontEndTableEditAfterAShapeChange()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, backRows);
    QFETCH(int, backColumns);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, element);
    const auto numbers = [](int n) {
        QVariantList out;
        for (int i = 0; i < n; ++i)
            out << 10 * (i + 1);
        return out;
    };
    FakePublisher* fake = gui->startFakePublisher(
        QStringLiteral("shape"), {FakeEntry{".M", QVariant::Int, rows, columns, numbers(rows * columns)}});
    const QWidgetList before = QApplication::topLevelWidgets();
    PluginInterface* plugin = gui->createWindowPlugin(QStringLiteral("frontend"));
    QVERIFY(plugin);
    QPointer<QWidget> fe = frontEndWindow(before);
    QVERIFY(fe);
    QVERIFY(gui->registerWindowPlugin(plugin, QStringLiteral("feM")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(choose(fe, "shape.M"), 30000);
    auto* table = child<TarnTableWidget>(fe, "tarnTableValues");
    int n = rows * columns;
    if (backColumns > 0) {
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).startsWith(QStringLiteral("shape.M [0..%1]").arg(n - 1)), 30000);
        fake->withdraw(".M");
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).endsWith(": publisher down"), 30000);
        n = backRows * backColumns;
        fake->addEntry(FakeEntry{".M", QVariant::Int, backRows, backColumns, numbers(n)});
    }
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe).startsWith(QStringLiteral("shape.M [0..%1]").arg(n - 1)), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(table->item(row, column) &&
                                 table->item(row, column)->text() == QString::number(10 * (element + 1)),
                             30000);
    QCOMPARE(table->rowCount() * table->columnCount(), n);
    table->setCurrentCell(row, column);
    table->item(row, column)->setText(QStringLiteral("-1"));
    fake->settle();
    QCOMPARE(fake->requests().size(), 1);
    QCOMPARE(fake->requests().at(0).index, element);
    QCOMPARE(fake->requests().at(0).values, QVariantList{-1});
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe), QStringLiteral("shape.M [%1..%1] <\"frontend::tarnTableValues\"> = -1").arg(element),
                              30000);
    gui->unloadFromManager(plugin);
}

// Two demonstration windows serve the same instance: an edit in either reaches the statistics
// once and shows in both; the one closed first takes nothing of the other's, which goes on
// showing and writing the statistics, also after they came back.
void TestGuiStories::twoDemonstrationWindowsOfOneInstance()
{
    FakePublisher* fake = gui->startFakePublisher(
        QStringLiteral("twin"), {FakeEntry{".MappedProfile.Stats", QVariant::Double, 1, 9, doubles({1, 2, 3, 4, 5, 6, 7, 8, 9})}});
    const auto column = [](QTableWidget* t) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, 0) ? t->item(r, 0)->text() : QString());
        return out;
    };
    const auto editCell = [](QTableWidget* t, int row, const QString& text) {
        t->setCurrentCell(row, 0);
        t->clearSelection();
        t->item(row, 0)->setSelected(true);
        t->item(row, 0)->setText(text);
    };
    QList<PluginInterface*> plugins;
    QList<QPointer<QTableWidget>> tables;
    for (int i = 0; i < 2; ++i) {
        PluginInterface* window = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("twin"));
        QVERIFY(window);
        QWidget* w = gui->window(window);
        QVERIFY(w && gui->waitBound(w));
        plugins << window;
        tables << w->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedProfileStats"));
        QTRY_COMPARE_WITH_TIMEOUT(column(tables.last()).value(8), QStringLiteral("9"), 30000);
    }
    editCell(tables.at(0), 2, QStringLiteral("30"));
    editCell(tables.at(1), 5, QStringLiteral("60"));
    for (QTableWidget* t : qAsConst(tables))
        QTRY_COMPARE_WITH_TIMEOUT(column(t), (QStringList{"1", "2", "30", "4", "5", "60", "7", "8", "9"}), 30000);
    fake->settle();
    QCOMPARE(fake->requests().size(), 2);

    gui->unloadFromManager(plugins.at(0));
    GuiHarness::flushDeferredDeletes();
    QVERIFY(tables.at(0).isNull());
    fake->publishValues(".MappedProfile.Stats", {-4.0}, 3);
    QTRY_COMPARE_WITH_TIMEOUT(column(tables.at(1)).value(3), QStringLiteral("-4"), 30000);
    fake->withdraw(".MappedProfile.Stats");
    QTRY_VERIFY_WITH_TIMEOUT(tables.at(1)->toolTip().contains("down"), 30000);
    fake->addEntry(FakeEntry{".MappedProfile.Stats", QVariant::Double, 1, 9, doubles({9, 8, 7, 6, 5, 4, 3, 2, 1})});
    QTRY_COMPARE_WITH_TIMEOUT(column(tables.at(1)), (QStringList{"9", "8", "7", "6", "5", "4", "3", "2", "1"}), 30000);
    editCell(tables.at(1), 0, QStringLiteral("0.5"));
    fake->settle();
    QCOMPARE(fake->requests().size(), 3);
    QCOMPARE(fake->requests().at(2).index, 0);
    QCOMPARE(fake->stored(".MappedProfile.Stats").value(0), QVariant(0.5));
    gui->unloadFromManager(plugins.at(1));
}

// The demonstration window's list shows a publication of its instance. The operator types into
// the form's own first row when the manager unloads the window: the entry goes to its element.
// Loaded again under the same name, the list shows what was written; the operator types into
// that row again, the language changes twice and a value of the element arrives from the
// publisher: the entry stays, and Return writes it. Closing the window then asks once for the
// unload, and nothing else was ever written.
void TestGuiStories::demonstrationListRowTypedAcrossUnloadReloadAndLanguage()
{
    const QString instance = QStringLiteral("rows1");
    const QString name = instance + QStringLiteral(".NotYetAssigned");
    FakePublisher* fake = gui->startFakePublisher(
        instance, {FakeEntry{QStringLiteral(".NotYetAssigned"), QVariant::Int, 1, 3, {10, 20, 30}}});
    const auto rowsOf = [](QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    // Opens the editor of a row as a double click does, types text, and returns the editor.
    const auto typeInto = [](QWidget* w, QListWidget* list, int row, const QString& text) -> QLineEdit* {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        list->setFocus();
        list->setCurrentRow(row);
        list->editItem(list->item(row));
        QLineEdit* editor = nullptr;
        if (!QTest::qWaitFor([&] { return (editor = list->viewport()->findChild<QLineEdit*>()) && editor->hasFocus(); },
                             30000))
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    };

    PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("genericgui"), instance);
    QVERIFY(plugin);
    QPointer<QWidget> w = gui->window(plugin);
    QVERIFY(w && gui->waitBound(w));
    auto* list = child<QListWidget>(w, "tarnList");
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(list), (QStringList{"10", "20", "30"}), 30000);
    QVERIFY(typeInto(w, list, 0, QStringLiteral("11")));
    fake->clearRequests();
    gui->unloadFromManager(plugin);
    fake->settle();
    QCOMPARE(fake->requests().size(), 1);
    QCOMPARE(fake->requests().at(0).index, 0);
    QCOMPARE(fake->requests().at(0).values, QVariantList{11});
    GuiHarness::flushDeferredDeletes();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 30000);

    plugin = gui->loadWindowPlugin(QStringLiteral("genericgui"), instance);
    QVERIFY(plugin);
    w = gui->window(plugin);
    QVERIFY(w && gui->waitBound(w));
    list = child<QListWidget>(w, "tarnList");
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(list), (QStringList{"11", "20", "30"}), 30000);
    QLineEdit* editor = typeInto(w, list, 0, QStringLiteral("12"));
    QVERIFY(editor);
    gui->changeLanguage(QStringLiteral("de"));
    fake->publishValues(name, {13}, 0);
    gui->changeLanguage(QStringLiteral("en"));
    fake->settle();
    QCOMPARE(editor->text(), QStringLiteral("12"));
    QCOMPARE(fake->requests().size(), 1);
    QTest::keyClick(editor, Qt::Key_Return);
    fake->settle();
    QCOMPARE(fake->requests().size(), 2);
    QCOMPARE(fake->requests().at(1).index, 0);
    QCOMPARE(fake->requests().at(1).values, QVariantList{12});
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(list), (QStringList{"12", "20", "30"}), 30000);

    const int asked = gui->unloadRequests().size();
    w->close();
    QTRY_COMPARE_WITH_TIMEOUT(gui->unloadRequests().size(), asked + 1, 30000);
    GuiHarness::flushDeferredDeletes();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 30000);
    fake->settle();
    QCOMPARE(fake->requests().size(), 2);
    QCOMPARE(fake->stored(name), (QVariantList{12, 20, 30}));
}

void TestGuiStories::demonstrationLineEditTypedWhileItsPublicationComesBackAsAnotherType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("back");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariantList>("requested"); // empty: nothing reaches the publisher
    QTest::addColumn<QVariantList>("stored");
    QTest::newRow("int, a fraction typed")
        << int(QVariant::Int) << QVariant(4) << "7.25" << QVariantList{} << QVariantList{4};
    QTest::newRow("int, a whole number typed")
        << int(QVariant::Int) << QVariant(4) << "9" << QVariantList{9} << QVariantList{9};
    QTest::newRow("string") << int(QVariant::String) << QVariant("four") << "7.25" << QVariantList{"7.25"}
                            << QVariantList{"7.25"};
}

// The operator types into the demonstration window's line edit; its publication goes while the
// entry is open and comes back in another type; the language changes; the window is closed.
// The entry open at the close is handled once, in the type of the publication as it is then:
// taken where it is one, refused otherwise; one unload is asked for.
void TestGuiStories::demonstrationLineEditTypedWhileItsPublicationComesBackAsAnotherType()
{
    QFETCH(int, type);
    QFETCH(QVariant, back);
    QFETCH(QString, typed);
    QFETCH(QVariantList, requested);
    QFETCH(QVariantList, stored);
    const QString instance = QStringLiteral("retyped");
    const QString name = instance + QStringLiteral(".NotYetAssigned");
    FakePublisher* fake = gui->startFakePublisher(
        instance, {FakeEntry{QStringLiteral(".NotYetAssigned"), QVariant::Double, 1, 1, doubles({1.5})}});
    PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("genericgui"), instance);
    QVERIFY(plugin);
    QPointer<QWidget> w = gui->window(plugin);
    QVERIFY(w && gui->waitBound(w));
    auto* edit = child<QLineEdit>(w, "tarnLineEdit");
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QStringLiteral("1.5"), 30000);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
    edit->selectAll();
    QTest::keyClicks(edit, typed);

    fake->withdraw(QStringLiteral(".NotYetAssigned"));
    fake->addEntry(FakeEntry{QStringLiteral(".NotYetAssigned"), QVariant::Type(type), 1, 1, {back}});
    QTRY_VERIFY_WITH_TIMEOUT(fake->stored(QStringLiteral(".NotYetAssigned")) == QVariantList{back}, 30000);
    gui->changeLanguage(QStringLiteral("de"));
    gui->changeLanguage(QStringLiteral("en"));
    fake->settle();
    QVERIFY(fake->requests().isEmpty());
    QCOMPARE(edit->text(), typed);

    const int asked = gui->unloadRequests().size();
    fake->clearRequests();
    w->close();
    QTRY_COMPARE_WITH_TIMEOUT(gui->unloadRequests().size(), asked + 1, 30000);
    fake->settle();
    if (requested.isEmpty()) {
        QVERIFY(fake->requests().isEmpty());
    }
    else {
        QCOMPARE(fake->requests().size(), 1);
        QCOMPARE(fake->requests().at(0).index, 0);
        QCOMPARE(fake->requests().at(0).values, requested);
    }
    QCOMPARE(fake->stored(QStringLiteral(".NotYetAssigned")), stored);
    GuiHarness::flushDeferredDeletes();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 30000);
    QCOMPARE(gui->unloadRequests().size(), asked + 1);
}

QTEST_MAIN(TestGuiStories)
#include "tst_guistories.moc"
