// The frontend loaded from its file in GUI mode, against the table-driven fake publisher:
// its reports, its two lists with the wildcard filter and count, the chosen publication's
// value text and table, the plot and table windows, titles, language and closing.

#include "fakepublisher.h"
#include "guiharness.h"
#include "messagecapture.h"
#include "plugininterface.h"
#include "tarnanalogplotwidget.h"
#include "tarntablewidget.h"
#include "tarnwidgetsubscription.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>

using tarl::PluginInterface;
using tarl::UserDataProperty;
using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::GuiHarness;

Q_DECLARE_METATYPE(QListWidgetItem*)

namespace {

const char* const NewPublicationSignal = SIGNAL(signal_UserNewPublication(
    QString, tarl::PLUGINID, tarl::TARNID, tarl::UserDataProperty, tarl::TarnVArray, bool));
const char* const NewRemoteSignal =
    SIGNAL(signal_UserNewRemotePublication(QString, QString, tarl::UserDataProperty, bool));

QList<FakeEntry> fakeTable()
{
    QList<FakeEntry> t;
    t << FakeEntry{".Profile", QVariant::Double, 1, 3, {1.0, 2.0, 3.0}};
    t << FakeEntry{".Matrix", QVariant::Int, 2, 3, {1, 2, 3, 4, 5, 6}};
    t << FakeEntry{".Name", QVariant::String, 1, 1, {QStringLiteral("paper")}};
    return t;
}

// A frontend loaded from its file, its window found among the new top-level widgets.
struct Loaded {
    PluginInterface* plugin = nullptr;
    QPointer<QWidget> window;
};

Loaded loadFrontEnd(GuiHarness& gui, const QString& instance)
{
    Loaded l;
    const QWidgetList before = QApplication::topLevelWidgets();
    l.plugin = gui.createWindowPlugin(QStringLiteral("frontend"));
    if (!l.plugin)
        return l;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->objectName() == QLatin1String("FrontEndWidget"))
            l.window = w;
    gui.registerWindowPlugin(l.plugin, instance);
    return l;
}

template <typename T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

QStringList listTexts(QListWidget* list, bool visibleOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (!visibleOnly || !list->item(i)->isHidden())
            texts << list->item(i)->text();
    return texts;
}

void report(QWidget* w, const QString& name, int plugin, int entry, bool status,
            const UserDataProperty& property = UserDataProperty(QStringLiteral("d"), 1, 1, QVariant::Int))
{
    QVERIFY(QMetaObject::invokeMethod(w, "slot_UserNewPublication", Q_ARG(QString, name),
                                      Q_ARG(tarl::PLUGINID, plugin), Q_ARG(tarl::TARNID, entry),
                                      Q_ARG(tarl::UserDataProperty, property),
                                      Q_ARG(tarl::TarnVArray, tarl::TarnVArray()), Q_ARG(bool, status)));
}

void reportRemote(QWidget* w, const QString& src, const QString& name, bool status)
{
    QVERIFY(QMetaObject::invokeMethod(w, "slot_UserNewRemotePublication", Q_ARG(QString, src),
                                      Q_ARG(QString, name), Q_ARG(tarl::UserDataProperty, UserDataProperty()),
                                      Q_ARG(bool, status)));
}

void setPattern(QWidget* w, const QString& text)
{
    child<QLineEdit>(w, "lineEditSubscribePattern")->setText(text);
    QVERIFY(QMetaObject::invokeMethod(w, "NewSubscribePattern", Q_ARG(QString, text)));
}

QString countLabel(QWidget* w)
{
    return child<QLabel>(w, "labelSubscribePatternAndMatchingCount")->text();
}

QString countText(int n)
{
    return QStringLiteral("Subscribe pattern:   Matching count: %1").arg(n);
}

// Chooses the entry of the local list named name, as a click does.
bool choose(QWidget* w, const QString& name, const char* listName = "listWidgetListOfPublications",
            const char* slot = "slot_itemClicked")
{
    auto* list = child<QListWidget>(w, listName);
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->setCurrentItem(found.first());
    return QMetaObject::invokeMethod(w, slot, Q_ARG(QListWidgetItem*, found.first()));
}

QString valueText(QWidget* w)
{
    return child<QTextEdit>(w, "textEditValues")->toPlainText();
}

QWidget* newTopLevel(const QWidgetList& before, const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->inherits(className))
            return w;
    return nullptr;
}

} // namespace

class TestFrontEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportsCarryTheValues();
    void declaredShapeBoundsTheReport_data();
    void declaredShapeBoundsTheReport();
    void statusFalseIsPassedOnWithEmptyValues();
    void remoteReportsPassThroughUnchanged();
    void twoEntriesGiveTwoWindows();
    void replayAndLiveReportsFillTheListSorted();
    void patternsFilterWithACount_data();
    void patternsFilterWithACount();
    void reportsKeepOneEntryAndTheCount_data();
    void reportsKeepOneEntryAndTheCount();
    void remoteNamesFromTwoSources();
    void valueTextFormats_data();
    void valueTextFormats();
    void valueTextFollowsThePublication();
    void cancelWithNothingSubscribed();
    void remoteEntryShowsItsSource();
    void chosenEntryWithdrawnKeepsTheSubscribedName_data();
    void chosenEntryWithdrawnKeepsTheSubscribedName();
    void nameLongerThanTheFieldIsChosenWhole_data();
    void nameLongerThanTheFieldIsChosenWhole();
    void clickWhileTheSubscribedPublicationReturns_data();
    void clickWhileTheSubscribedPublicationReturns();
    void tableEditReachesThePublisher();
    void entryPendingWhileThePublicationChanges_data();
    void entryPendingWhileThePublicationChanges();
    void tableFollowsThePublicationShape_data();
    void tableFollowsThePublicationShape();
    void windowsFollowAPublicationBackInAnotherShape();
    void plotAndTableWindowsAndTheirTitles();
    void openingAndClosingLeavesNothingAlive();
    void unloadingLeavesNoSubscription();
    void windowClosedJustBeforeTheUnload();
    void germanSwitchesTextsAndKeepsTheCount();
    void titleNamesTheInstance();
    void closingGivesOneUnload();
    void valuesAtTheLimitsAreShownAndNeverWritten_data();
    void valuesAtTheLimitsAreShownAndNeverWritten();
    void tableEditAnsweredByTheOwner_data();
    void tableEditAnsweredByTheOwner();
    void publicationsComingAndGoingWhileAFrontendJoins();
    void secondFrontEndOutlivesTheFirst();
    void loadedAgainUnderItsInstanceName();
    // A table window only shows values: what the operator types into it reaches no one.
    void tableWindowTakesNoEdit();
    void manyNamesStaySortedAndCounted();
    void nonAsciiNameGoesAndComesBackAsAnotherType();
    void tableEntryTakenOnlyInThePublicationsType_data();
    void tableEntryTakenOnlyInThePublicationsType();
    void subscribedEntryHiddenByThePatternGoesAndReturns();
    void publisherUnloadedAndLoadedAgainWithAnotherTable();
    void unloadedAndLoadedAgainWhilePublicationsChurn();
    void windowsWaitForANameNotYetPublished();
    void emptyNameFieldOpensWindowsThatShowNothing();
    void notANumberArrivesInPartsWhileWindowsAreOpen();
    void peerGoesAndComesBackWhileItsNameIsWatched();

private:
    GuiHarness* gui = nullptr;
    FakePublisher* fake = nullptr;
    Loaded fe;
};

void TestFrontEnd::initTestCase()
{
    qRegisterMetaType<QListWidgetItem*>();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestFrontEnd::init()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    gui = new GuiHarness;
    fake = gui->startFakePublisher(QStringLiteral("fake"), fakeTable());
    fe = loadFrontEnd(*gui, QStringLiteral("fe1"));
    QVERIFY(fe.plugin);
    QVERIFY(fe.window);
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Name", Qt::MatchExactly).size() == 1, 30000);
}

void TestFrontEnd::cleanup()
{
    delete gui;
    gui = nullptr;
    GuiHarness::flushDeferredDeletes();
}

void TestFrontEnd::reportsCarryTheValues()
{
    QSignalSpy spy(fe.plugin, NewPublicationSignal);
    FakeEntry empty{".Empty", QVariant::Int, 1, 1, {}};
    // Made while the frontend's thread waits: its announcement, queued there, is read after the
    // first values are in (otherwise a busy machine may show the frontend the placeholder).
    tarl::test::runIn(fe.plugin, [&] { fake->addEntry(FakeEntry{".Later", QVariant::Double, 1, 2, {4.5, 5.5}}); });
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 30000);
    const QList<QVariant> args = spy.takeFirst();
    QCOMPARE(args.at(0).toString(), QStringLiteral("fake.Later"));
    QCOMPARE(args.at(5).toBool(), true);
    const auto values = args.at(4).value<tarl::TarnVArray>();
    QCOMPARE(values.size(), 2);
    QCOMPARE(values.at(1).toDouble(), 5.5);

    // A publication of no elements: announced, with empty values.
    PluginInterface* p = fe.plugin;
    spy.clear();
    QMetaObject::invokeMethod(
        p,
        [p, fakeId = fake->GetLocalPluginId()] {
            p->UserNewPublication("fake.Nothing", fakeId, 9999, UserDataProperty("none", 0, 0, QVariant::Int),
                                  true);
        },
        Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() == 1, 30000);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("fake.Nothing"));
    QVERIFY(spy.at(0).at(4).value<tarl::TarnVArray>().isEmpty());
    Q_UNUSED(empty);
}

void TestFrontEnd::declaredShapeBoundsTheReport_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expected");
    QTest::newRow("as held") << 3 << 1 << 3;
    QTest::newRow("fewer declared") << 2 << 1 << 2;
    QTest::newRow("product beyond an int") << 46341 << 46341 << 3;
    QTest::newRow("no elements declared") << 0 << 1 << 0;
}

// The report of a publication reads at most its declared shape, and never more than it holds.
void TestFrontEnd::declaredShapeBoundsTheReport()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, expected);
    QVERIFY(choose(fe.window, "fake.Profile"));
    const tarl::TARNID entryId = child<QLineEdit>(fe.window, "lineEditEntryId")->text().toInt();
    QSignalSpy spy(fe.plugin, NewPublicationSignal);
    PluginInterface* p = fe.plugin;
    const tarl::PLUGINID fakeId = fake->GetLocalPluginId();
    QMetaObject::invokeMethod(
        p,
        [=] {
            p->UserNewPublication("fake.Profile", fakeId, entryId,
                                  UserDataProperty("shape", columns, rows, QVariant::Double), true);
        },
        Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 30000);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("fake.Profile"));
    const auto values = spy.at(0).at(4).value<tarl::TarnVArray>();
    QCOMPARE(values.size(), expected);
    if (expected > 0)
        QCOMPARE(values.at(expected - 1).toDouble(), double(expected));
}

void TestFrontEnd::statusFalseIsPassedOnWithEmptyValues()
{
    QSignalSpy spy(fe.plugin, NewPublicationSignal);
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    fake->withdraw(QStringLiteral(".Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 30000);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("fake.Profile"));
    QCOMPARE(spy.at(0).at(5).toBool(), false);
    QVERIFY(spy.at(0).at(4).value<tarl::TarnVArray>().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Profile", Qt::MatchExactly).isEmpty(), 30000);
}

void TestFrontEnd::remoteReportsPassThroughUnchanged()
{
    QSignalSpy spy(fe.plugin, NewRemoteSignal);
    auto* remotes = child<QListWidget>(fe.window, "listWidgetListOfRemotes");
    for (bool status : {true, false}) {
        fe.plugin->UserRemotePublication("10.0.0.7:4801", "far.Value",
                                         UserDataProperty("far away", 4, 2, QVariant::Double, true), status);
        QCOMPARE(spy.count(), 1);
        const QList<QVariant> args = spy.takeFirst();
        QCOMPARE(args.at(0).toString(), QStringLiteral("10.0.0.7:4801"));
        QCOMPARE(args.at(1).toString(), QStringLiteral("far.Value"));
        const auto property = args.at(2).value<UserDataProperty>();
        QCOMPARE(property.description, QStringLiteral("far away"));
        QCOMPARE(property.columns, 4);
        QCOMPARE(property.rows, 2);
        QCOMPARE(property.type, QVariant::Double);
        QCOMPARE(property.global, true);
        QCOMPARE(args.at(3).toBool(), status);
        QCOMPARE(remotes->count(), status ? 1 : 0);
    }
}

void TestFrontEnd::twoEntriesGiveTwoWindows()
{
    Loaded second = loadFrontEnd(*gui, QStringLiteral("fe2"));
    QVERIFY(second.plugin);
    QVERIFY(second.plugin != fe.plugin);
    QVERIFY(second.window);
    QVERIFY(second.window != fe.window);
    QVERIFY(second.window->isVisible());
    // Each lists the system's publications on its own, the other frontend's window included.
    auto* list = child<QListWidget>(second.window, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Profile", Qt::MatchExactly).size() == 1, 30000);
    QCOMPARE(fe.window->windowFlags() & Qt::WindowCloseButtonHint, Qt::WindowFlags());
    QVERIFY(fe.window->windowFlags() & Qt::WindowContextHelpButtonHint);
}

void TestFrontEnd::replayAndLiveReportsFillTheListSorted()
{
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    // The replay of the fake publisher's table.
    QCOMPARE(listTexts(list), (QStringList{"fake.Matrix", "fake.Name", "fake.Profile"}));
    QCOMPARE(countLabel(fe.window), countText(3));
    // Live reports, in no order.
    for (const QString n : {"fake.Zeta", "fake.Alpha", "fake.Omega", "a.First"})
        fake->addEntry(FakeEntry{n.mid(n.indexOf('.')), QVariant::Int, 1, 1, {1}});
    report(fe.window, "a.First", 900, 1, true);
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 8, 30000);
    QStringList sorted = listTexts(list);
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(listTexts(list), sorted);
    QCOMPARE(countLabel(fe.window), countText(8));
}

void TestFrontEnd::patternsFilterWithACount_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("visible");
    const QStringList all{"Set.One", "Set.Two", "fake.Matrix", "fake.Name", "fake.Profile", "x"};
    QTest::newRow("star") << "*" << all;
    QTest::newRow("part") << "*Set*" << QStringList{"Set.One", "Set.Two"};
    QTest::newRow("other case") << "*set*" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("invalid") << "fake[" << QStringList{};
    QTest::newRow("one character") << "?" << QStringList{"x"};
    QTest::newRow("set") << "[xyz]" << QStringList{"x"};
    QTest::newRow("set in a name") << "fake.[MN]*" << QStringList{"fake.Matrix", "fake.Name"};
    QTest::newRow("whole name only") << "Set" << QStringList{};
}

void TestFrontEnd::patternsFilterWithACount()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, visible);
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    report(fe.window, "Set.Two", 900, 2, true);
    report(fe.window, "Set.One", 900, 1, true);
    report(fe.window, "x", 901, 1, true);
    setPattern(fe.window, pattern);
    QCOMPARE(listTexts(list, true), visible);
    QCOMPARE(countLabel(fe.window), countText(visible.size()));
    // Hidden entries stay; a new report is filtered as it comes.
    QCOMPARE(list->count(), 6);
    report(fe.window, "Set.Three", 900, 3, true);
    const bool shown = !list->findItems("Set.Three", Qt::MatchExactly).first()->isHidden();
    QCOMPARE(shown, pattern == "*" || pattern == "*Set*");
    QCOMPARE(countLabel(fe.window), countText(visible.size() + (shown ? 1 : 0)));
    // The remote list is never filtered.
    reportRemote(fe.window, "1.2.3.4:4801", "zzz", true);
    QVERIFY(!child<QListWidget>(fe.window, "listWidgetListOfRemotes")->item(0)->isHidden());
}

void TestFrontEnd::reportsKeepOneEntryAndTheCount_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("secondStatus");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("count");
    // fake.* are three entries; "q.Twice" comes on top.
    QTest::newRow("reported twice, visible") << "*" << true << 4 << 4;
    QTest::newRow("reported twice, hidden") << "fake*" << true << 4 << 3;
    QTest::newRow("removed, visible") << "*" << false << 3 << 3;
    QTest::newRow("removed, hidden") << "fake*" << false << 3 << 3;
}

void TestFrontEnd::reportsKeepOneEntryAndTheCount()
{
    QFETCH(QString, pattern);
    QFETCH(bool, secondStatus);
    QFETCH(int, entries);
    QFETCH(int, count);
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    setPattern(fe.window, pattern);
    report(fe.window, "q.Twice", 900, 5, true);
    report(fe.window, "q.Twice", 900, 5, secondStatus, UserDataProperty("again", 2, 1, QVariant::Double));
    QCOMPARE(list->count(), entries);
    QCOMPARE(countLabel(fe.window), countText(count));
    // Status false for a publication without an entry changes nothing.
    report(fe.window, "q.Never", 900, 77, false);
    QCOMPARE(list->count(), entries);
    QCOMPARE(countLabel(fe.window), countText(count));
}

void TestFrontEnd::remoteNamesFromTwoSources()
{
    auto* remotes = child<QListWidget>(fe.window, "listWidgetListOfRemotes");
    reportRemote(fe.window, "10.0.0.2:4801", "m.Speed", true);
    reportRemote(fe.window, "10.0.0.1:4801", "m.Speed", true);
    reportRemote(fe.window, "10.0.0.1:4801", "a.Width", true);
    reportRemote(fe.window, "10.0.0.1:4801", "m.Speed", true);
    QCOMPARE(listTexts(remotes), (QStringList{"a.Width", "m.Speed", "m.Speed"}));
    reportRemote(fe.window, "10.0.0.2:4801", "m.Speed", false);
    QCOMPARE(listTexts(remotes), (QStringList{"a.Width", "m.Speed"}));
    QVERIFY(choose(fe.window, "m.Speed", "listWidgetListOfRemotes", "slot_remoteItemClicked"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditRemotePublicationSelected")->text(),
             QStringLiteral("10.0.0.1:4801"));
}

void TestFrontEnd::valueTextFormats_data()
{
    QTest::addColumn<tarl::TarnVArray>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("chosen");
    tarl::TarnVArray three;
    three << 1.5 << 2 << QStringLiteral("three");
    tarl::TarnVArray one;
    one << 7;
    tarl::TarnVArray many;
    QStringList manyTexts;
    for (int i = 0; i < 300; ++i) {
        many << i;
        manyTexts << QString::number(i);
    }
    const QString head = QStringLiteral("fake.Profile ");
    const QString profile = QStringLiteral("fake.Profile");
    QTest::newRow("three at 0") << three << 0 << 0 << head + "[0..2] <\"src\"> = 1.5, 2, three" << profile;
    QTest::newRow("first update") << three << 0 << 1 << head + "[0..2] <\"src\"> = 1.5, 2, three" << profile;
    QTest::newRow("one at 5") << one << 5 << 0 << head + "[5..5] <\"src\"> = 7" << profile;
    QTest::newRow("none at 5") << tarl::TarnVArray() << 5 << 0 << head + "[5..4] <\"src\"> " << profile;
    QTest::newRow("300 values") << many << 0 << 0 << head + "[0..299] <\"src\"> = " + manyTexts.join(", ")
                                << profile;
    QTest::newRow("publisher down") << tarl::TarnVArray() << 0 << -1 << head + "<\"src\"> : publisher down"
                                    << profile;
    // Doubles with the 15 significant digits of the older releases, not Qt 5's round-trip text.
    tarl::TarnVArray inexact;
    inexact << 0.1 + 0.2 << std::numeric_limits<double>::max() << -1.0 / 3 << 1e-300 << 2.5f;
    QTest::newRow("doubles") << inexact << 0 << 0
                             << head + "[0..4] <\"src\"> = 0.3, 1.79769313486232e+308, -0.333333333333333, 1e-300, 2.5"
                             << profile;
    // A name is shown as it stands, place holders of its own included.
    QTest::newRow("name with place holders")
        << one << 5 << 0 << "odd%2.%1Name [5..5] <\"src\"> = 7" << QStringLiteral("odd%2.%1Name");
}

void TestFrontEnd::valueTextFormats()
{
    QFETCH(tarl::TarnVArray, values);
    QFETCH(int, index);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QFETCH(QString, chosen);
    if (chosen == QLatin1String("fake.Profile")) {
        QVERIFY(choose(fe.window, "fake.Profile"));
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).startsWith("fake.Profile [0..2]"), 30000);
    }
    else {
        // Listed, and not published: the update below is the only one.
        report(fe.window, chosen, 900, 1, true);
        QVERIFY(choose(fe.window, chosen));
    }
    QVERIFY(QMetaObject::invokeMethod(fe.window, "UserUpdateWithNameSlot", Q_ARG(QString, "other.Name"),
                                      Q_ARG(tarl::TarnVArray, values), Q_ARG(int, index), Q_ARG(int, status),
                                      Q_ARG(QVariant, QVariant("src"))));
    QCOMPARE(valueText(fe.window), expected);
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditUpdateSource")->text(), QStringLiteral("src"));
}

void TestFrontEnd::valueTextFollowsThePublication()
{
    // Between choosing and the first update: a listed name nothing publishes (yet).
    report(fe.window, "ghost.Value", 900, 1, true);
    QVERIFY(choose(fe.window, "ghost.Value"));
    QCOMPARE(valueText(fe.window), QStringLiteral("gone..."));
    QVERIFY(child<TarnTableWidget>(fe.window, "tarnTableValues")->isSwapRowsAndColumns());
    // Everything the publisher has sent has arrived: still nothing for that name.
    fake->publishValues(".Profile", {1.0, 2.0, 3.0}, 0);
    fake->settle();
    QCOMPARE(valueText(fe.window), QStringLiteral("gone..."));

    QVERIFY(choose(fe.window, "fake.Profile"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditSubscription")->text(), QStringLiteral("fake.Profile"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditColumns")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditRows")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditType")->text(), QStringLiteral("double"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditGlobal")->text(), QStringLiteral("local"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditPluginId")->text(),
             QString::number(fake->GetLocalPluginId()));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).startsWith("fake.Profile [0..2] <\""), 30000);
    QVERIFY(valueText(fe.window).endsWith("> = 1, 2, 3"));

    fake->publishValues(".Profile", {9.5}, 1);
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window),
                              QStringLiteral("fake.Profile [1..1] <\"publisher\"> = 9.5"), 30000);

    // Publisher down, then a publication of that name again: values resume by themselves.
    fake->withdraw(".Profile");
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window),
                              QStringLiteral("fake.Profile <\"Publication Down\"> : publisher down"), 30000);
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditUpdateSource")->text(), QStringLiteral("Publication Down"));
    QVERIFY(fe.window->windowTitle().contains("<fake.Profile>  "));
    fake->addEntry(FakeEntry{".Profile", QVariant::Double, 1, 4, {4.0}});
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).startsWith("fake.Profile [0..3]"), 30000);
    // The new entry is current and its properties shown, without a new subscription (its report
    // travels apart from the values, so it may come a little later).
    // Until the report has come there is no current entry at all.
    const auto currentText = [this] {
        QListWidgetItem* current = child<QListWidget>(fe.window, "listWidgetListOfPublications")->currentItem();
        return current ? current->text() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(currentText(), QStringLiteral("fake.Profile"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(fe.window, "lineEditColumns")->text(), QStringLiteral("4"),
                              30000);

    // Cancelled: "gone...", and an update that still arrives is an unsubscribed one.
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CancelSubscribeToIt"));
    QCOMPARE(valueText(fe.window), QStringLiteral("gone..."));
    QVERIFY(QMetaObject::invokeMethod(fe.window, "UserUpdateWithNameSlot", Q_ARG(QString, "late.Name"),
                                      Q_ARG(tarl::TarnVArray, tarl::TarnVArray()), Q_ARG(int, 0),
                                      Q_ARG(int, 0), Q_ARG(QVariant, QVariant("late"))));
    QCOMPARE(valueText(fe.window), QStringLiteral("late.Name <\"late\"> : unsubscribed publisher"));
}

void TestFrontEnd::cancelWithNothingSubscribed()
{
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    auto* button = child<QPushButton>(fe.window, "pushButtonUnSubscribe");
    QCOMPARE(button->text(), QStringLiteral("&Close\nSubcription"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(valueText(fe.window), QStringLiteral("gone..."));
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->columnCount(), 0);
    // And after a subscription had filled the table.
    QVERIFY(choose(fe.window, "fake.Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() == 3, 30000);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(valueText(fe.window), QStringLiteral("gone..."));
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->columnCount(), 0);
}

void TestFrontEnd::remoteEntryShowsItsSource()
{
    QVERIFY(choose(fe.window, "fake.Name"));
    QVERIFY(!child<QLineEdit>(fe.window, "lineEditPluginId")->text().isEmpty());
    reportRemote(fe.window, "10.0.0.9:4801", "fake.Name", true);
    QVERIFY(choose(fe.window, "fake.Name", "listWidgetListOfRemotes", "slot_remoteItemClicked"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditRemotePublicationSelected")->text(),
             QStringLiteral("10.0.0.9:4801"));
    QVERIFY(child<QLineEdit>(fe.window, "lineEditPluginId")->text().isEmpty());
    QVERIFY(child<QLineEdit>(fe.window, "lineEditEntryId")->text().isEmpty());
    // Subscribed by name: the local publication of that name answers.
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= paper"), 30000);
    // Choosing a local entry leaves the remote field as it was.
    QVERIFY(choose(fe.window, "fake.Profile"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditRemotePublicationSelected")->text(),
             QStringLiteral("10.0.0.9:4801"));
}

void TestFrontEnd::chosenEntryWithdrawnKeepsTheSubscribedName_data()
{
    QTest::addColumn<QString>("chosen"); // "local" or "remote": the list the operator chose from
    QTest::addColumn<QString>("withdrawn"); // the entry reported gone
    QTest::addColumn<QString>("subscribed");
    QTest::newRow("subscribed local entry") << "local" << "local" << "fake.Profile";
    QTest::newRow("remote subscribed, current local entry") << "remote" << "local" << "remote.B";
    QTest::newRow("subscribed remote entry") << "remote" << "remote" << "remote.B";
}

void TestFrontEnd::chosenEntryWithdrawnKeepsTheSubscribedName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, withdrawn);
    QFETCH(QString, subscribed);
    auto* locals = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    auto* remotes = child<QListWidget>(fe.window, "listWidgetListOfRemotes");
    auto* field = child<QLineEdit>(fe.window, "lineEditSubscription");
    reportRemote(fe.window, "10.0.0.9:4801", "remote.A", true);
    reportRemote(fe.window, "10.0.0.9:4801", "remote.B", true);
    reportRemote(fe.window, "10.0.0.9:4801", "remote.C", true);
    QVERIFY(choose(fe.window, "fake.Profile"));
    if (chosen == "remote")
        QVERIFY(choose(fe.window, "remote.B", "listWidgetListOfRemotes", "slot_remoteItemClicked"));
    QCOMPARE(field->text(), subscribed);

    if (withdrawn == "local") {
        fake->withdraw(QStringLiteral(".Profile"));
        QTRY_VERIFY_WITH_TIMEOUT(locals->findItems("fake.Profile", Qt::MatchExactly).isEmpty(), 30000);
    }
    else {
        reportRemote(fe.window, "10.0.0.9:4801", "remote.B", false);
        QCOMPARE(listTexts(remotes), (QStringList{"remote.A", "remote.C"}));
    }
    // The field names what is subscribed, and the table button opens that publication.
    QCOMPARE(field->text(), subscribed);
    const QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonDataTable"), Qt::LeftButton);
    QWidget* window = newTopLevel(before, "tarl::DataTable");
    QVERIFY(window);
    QCOMPARE(window->property("name").toString(), subscribed);

    // A click on the entry next to the one that went chooses it.
    QListWidget* list = withdrawn == "local" ? locals : remotes;
    const QString next = withdrawn == "local" ? "fake.Name" : "remote.C";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->findItems(next, Qt::MatchExactly).first()).center());
    QCOMPARE(field->text(), next);
    QTRY_VERIFY_WITH_TIMEOUT(fe.window->windowTitle().contains("<" + next + ">  "), 30000);
}

void TestFrontEnd::nameLongerThanTheFieldIsChosenWhole_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("value");
    // The subscription name field holds 32766 characters: a longer name is shown cut there,
    // and the cut name is here another publication's.
    const QString cut(32766, QLatin1Char('a'));
    QTest::newRow("longer than the field") << cut + "X" << "2";
    QTest::newRow("the name the longer one is cut to") << cut << "1";
}

void TestFrontEnd::nameLongerThanTheFieldIsChosenWhole()
{
    QFETCH(QString, chosen);
    QFETCH(QString, value);
    const QString cut(32766, QLatin1Char('a'));
    fake->addEntry(FakeEntry{cut, QVariant::Int, 1, 1, {1}});
    fake->addEntry(FakeEntry{cut + "X", QVariant::Int, 1, 1, {2}});
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems(cut + "X", Qt::MatchExactly).size() == 1, 30000);
    QVERIFY(choose(fe.window, chosen));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), chosen + " [0..0] <\"publisher\"> = " + value, 30000);
    // The plot and table windows open the publication chosen too.
    for (const char* button : {"pushButtonDataTable", "pushButtonDataPlot"}) {
        const QWidgetList before = QApplication::topLevelWidgets();
        QTest::mouseClick(child<QPushButton>(fe.window, button), Qt::LeftButton);
        QWidget* window = newTopLevel(before, "QWidget");
        QVERIFY(window);
        auto* base = qobject_cast<TarnTableWidget*>(window)
                         ? static_cast<TarnWidgetBase*>(qobject_cast<TarnTableWidget*>(window))
                         : static_cast<TarnWidgetBase*>(qobject_cast<TarnAnalogPlotWidget*>(window));
        QVERIFY(base && base->getTarnSubscription(0));
        QCOMPARE(base->getTarnSubscription(0)->getName(), chosen);
    }
}

void TestFrontEnd::clickWhileTheSubscribedPublicationReturns_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("firstValues"); // the value text's start once the clicked one is subscribed
    QTest::newRow("local entry") << "listWidgetListOfPublications" << "fake.Matrix" << "fake.Matrix [0..5]";
    QTest::newRow("remote entry") << "listWidgetListOfRemotes" << "fake.Name" << "fake.Name [0..0]";
}

void TestFrontEnd::clickWhileTheSubscribedPublicationReturns()
{
    QFETCH(QString, listName);
    QFETCH(QString, clicked);
    QFETCH(QString, firstValues);
    auto* locals = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    auto* list = child<QListWidget>(fe.window, qPrintable(listName));
    reportRemote(fe.window, "10.0.0.9:4801", "fake.Name", true);
    QVERIFY(choose(fe.window, "fake.Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).startsWith("fake.Profile [0..2]"), 30000);
    // The subscribed publication is reported again between the press on another entry and
    // the release: the release chooses the entry pressed, not the one reported.
    const QPoint at = list->visualItemRect(list->findItems(clicked, Qt::MatchExactly).first()).center();
    auto* columns = child<QLineEdit>(fe.window, "lineEditColumns");
    QCOMPARE(columns->text(), QStringLiteral("3"));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(list->currentItem()->text(), clicked);
    fake->addEntry(FakeEntry{".Profile", QVariant::Double, 1, 4, {4.0, 5.0, 6.0, 7.0}});
    // Back in another shape: its properties are shown and its new entry is the current one,
    // which hands its name to the subscription name field.
    QTRY_COMPARE_WITH_TIMEOUT(columns->text(), QStringLiteral("4"), 30000);
    QCOMPARE(locals->currentItem()->text(), QStringLiteral("fake.Profile"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditSubscription")->text(), QStringLiteral("fake.Profile"));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).startsWith(firstValues), 30000);
    QVERIFY(fe.window->windowTitle().contains("<" + clicked + ">  "));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditSubscription")->text(), clicked);
    QCOMPARE(list->currentItem()->text(), clicked);
    QCOMPARE(child<TarnAnalogPlotWidget>(fe.window, "tarnAnalogPlot")->property("name").toString(), clicked);
}

void TestFrontEnd::tableEditReachesThePublisher()
{
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    QVERIFY(choose(fe.window, "fake.Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() == 3 && table->item(1, 0) && table->item(1, 0)->text() == "2",
                             30000);
    table->setCurrentCell(1, 0);
    table->item(1, 0)->setText("42.5");
    fake->settle();
    const QList<tarl::test::FakeRequest> requests = fake->requests("fake.Profile");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).index, 1);
    QCOMPARE(requests.at(0).values, QVariantList{42.5});
    QCOMPARE(requests.at(0).source.toString(), QStringLiteral("frontend::tarnTableValues"));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window),
                              QStringLiteral("fake.Profile [1..1] <\"frontend::tarnTableValues\"> = 42.5"),
                              30000);
    QCOMPARE(fake->stored(".Profile"), (QVariantList{1.0, 42.5, 3.0}));
}

void TestFrontEnd::entryPendingWhileThePublicationChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QString>("nowShown");
    // The typed value goes to the element it was typed over, in the publication it was shown
    // for, whatever the operator does next.
    QTest::newRow("values arrive, then Return") << "values" << QVariantList{9.0} << "fake.Profile";
    QTest::newRow("another entry clicked") << "click" << QVariantList{9.0} << "fake.Matrix";
    QTest::newRow("subscription closed") << "close" << QVariantList{9.0} << "";
    // Its shortcut leaves the focus in the cell; the entry is written all the same.
    QTest::newRow("subscription closed by its shortcut") << "shortcut" << QVariantList{9.0} << "";
    // Back from a reloaded publisher, as texts: the cells are new, the editor shows what the
    // cell now holds, and Return writes nothing.
    QTest::newRow("publication back, then Return") << "back" << QVariantList() << "fake.Profile";
    // Closing the window commits the entry first, as leaving the cell would.
    QTest::newRow("frontend window closed") << "unload" << QVariantList{9.0} << "";
    // Back in another shape: the table is laid out anew, and nothing is written.
    QTest::newRow("publication back in another shape") << "reshaped" << QVariantList() << "fake.Profile";
    // Completed while the publication is down: there is nothing to write to, then or later.
    QTest::newRow("publication withdrawn, then Return") << "withdrawn" << QVariantList() << "fake.Profile";
    // The manager's Unload, or the shell closing, while the entry is typed.
    QTest::newRow("frontend unloaded by the manager") << "manager" << QVariantList{9.0} << "";
}

void TestFrontEnd::entryPendingWhileThePublicationChanges()
{
    QFETCH(QString, change);
    QFETCH(QVariantList, written);
    QFETCH(QString, nowShown);
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QApplication::setActiveWindow(fe.window);
    QVERIFY(choose(fe.window, "fake.Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() == 3 && table->item(1, 0) && table->item(1, 0)->text() == "2",
                             30000);
    table->setFocus();
    table->setCurrentCell(1, 0);
    table->editItem(table->item(1, 0));
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "9");
    if (change == "values") {
        fake->publishValues(".Profile", {5.0, 6.0, 7.0}, 0);
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 5, 6, 7"), 30000);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    else if (change == "click") {
        const QPoint at = list->visualItemRect(list->findItems("fake.Matrix", Qt::MatchExactly).first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    else if (change == "shortcut") {
        fe.window->show();
        QVERIFY(QTest::qWaitForWindowActive(fe.window));
        QVERIFY(editor && editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), QStringLiteral("gone..."), 30000);
    }
    else if (change == "close") {
        QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonUnSubscribe"), Qt::LeftButton);
    }
    else if (change == "back") {
        fake->addEntry(FakeEntry{".Profile", QVariant::String, 1, 3, {"a", "b", "c"}});
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= a, b, c"), 30000);
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("b"));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    else if (change == "reshaped") {
        fake->addEntry(FakeEntry{".Profile", QVariant::Double, 2, 3, {11.0, 12.0, 13.0, 14.0, 15.0, 16.0}});
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 11, 12, 13, 14, 15, 16"), 30000);
        // The table takes the new shape afresh: the entry typed over the old one goes with it.
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 30000);
        QCOMPARE(table->columnCount(), 3);
        if (editor)
            QTest::keyClick(editor, Qt::Key_Return);
    }
    else if (change == "withdrawn") {
        fake->withdraw(".Profile");
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).contains("publisher down"), 30000);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        fake->settle();
        fake->addEntry(FakeEntry{".Profile", QVariant::Double, 1, 3, {1.0, 2.0, 3.0}});
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 1, 2, 3"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(table->item(1, 0)->text(), QStringLiteral("2"), 30000);
    }
    else if (change == "manager") {
        gui->unloadFromManager(fe.plugin);
        GuiHarness::flushDeferredDeletes();
    }
    else {
        QVERIFY(fe.window->close());
        GuiHarness::flushDeferredDeletes();
    }
    fake->settle();
    const QList<tarl::test::FakeRequest> requests = fake->requests();
    if (written.isEmpty()) {
        QVERIFY(requests.isEmpty());
    }
    else {
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).name, QStringLiteral("fake.Profile"));
        QCOMPARE(requests.at(0).index, 1);
        QCOMPARE(requests.at(0).values, written);
    }
    if (!fe.window)
        return;
    if (nowShown.isEmpty())
        QCOMPARE(valueText(fe.window), QStringLiteral("gone..."));
    else
        QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).startsWith(nowShown + " ["), 30000);
}

void TestFrontEnd::tableFollowsThePublicationShape_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("swapped");
    QTest::newRow("one row: a column per element") << "fake.Profile" << 3 << 1 << true;
    QTest::newRow("two rows: as published") << "fake.Matrix" << 2 << 3 << false;
}

void TestFrontEnd::tableFollowsThePublicationShape()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, swapped);
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    QVERIFY(choose(fe.window, name));
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() == rows && table->columnCount() == columns, 30000);
    QCOMPARE(table->isSwapRowsAndColumns(), swapped);
    QTRY_VERIFY_WITH_TIMEOUT(table->item(rows - 1, columns - 1), 30000);
    QVERIFY(table->item(rows - 1, columns - 1)->text() == (rows == 2 ? "6" : "3"));
    // A table window follows the same rule.
    const QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonDataTable"), Qt::LeftButton);
    auto* window = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->rowCount() == rows && window->columnCount() == columns, 30000);
    QCOMPARE(window->isTableEditable(), false);
}

// The publication the embedded table and plot and a plot and table window show comes back,
// one after the other, in other shapes and types: each shows the new values only, laid out
// for the new shape, and no cell or point of an earlier shape is left over.
void TestFrontEnd::windowsFollowAPublicationBackInAnotherShape()
{
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    auto* plot = child<TarnAnalogPlotWidget>(fe.window, "tarnAnalogPlot");
    QVERIFY(choose(fe.window, "fake.Profile"));
    QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonDataTable"), Qt::LeftButton);
    auto* tableWindow = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonDataPlot"), Qt::LeftButton);
    auto* plotWindow = qobject_cast<TarnAnalogPlotWidget*>(newTopLevel(before, "tarl::DataPlot"));
    QVERIFY(tableWindow && plotWindow);

    struct Shape {
        FakeEntry entry;
        bool swapped;
        QStringList cells; // row by row, columns joined by ","
        QList<double> points; // NaN: a point left out
    };
    const double gap = qQNaN();
    const QList<Shape> shapes{
        {FakeEntry{".Profile", QVariant::Double, 2, 3, {11.0, 12.0, 13.0, 14.0, 15.0, 16.0}}, false,
         {"11,12,13", "14,15,16"}, {11, 12, 13, 14, 15, 16}},
        {FakeEntry{".Profile", QVariant::Double, 1, 2, {21.0, 22.0}}, true, {"21", "22"}, {21, 22}},
        {FakeEntry{".Profile", QVariant::Double, 3, 1, {31.0, 32.0, 33.0}}, false, {"31", "32", "33"}, {31, 32, 33}},
        {FakeEntry{".Profile", QVariant::Double, 1, 0, {}}, true, {}, {}},
        {FakeEntry{".Profile", QVariant::String, 1, 2, {"x", "y"}}, true, {"x", "y"}, {gap, gap}},
    };
    const auto cellsOf = [](TarnTableWidget* t) {
        QStringList rows;
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t->columnCount(); ++c)
                row << (t->item(r, c) ? t->item(r, c)->text() : QString());
            rows << row.join(',');
        }
        return rows;
    };
    const auto pointsOf = [](TarnAnalogPlotWidget* p) {
        QList<double> points;
        if (auto* c = p->curve("fake.Profile"))
            for (double y : c->yValues)
                points << y;
        return points;
    };
    const auto samePoints = [](const QList<double>& a, const QList<double>& b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (!(a.at(i) == b.at(i) || (std::isnan(a.at(i)) && std::isnan(b.at(i)))))
                return false;
        return true;
    };
    for (const Shape& shape : shapes) {
        const QString label = QStringLiteral("%1x%2").arg(shape.entry.rows).arg(shape.entry.columns);
        fake->addEntry(shape.entry);
        for (TarnTableWidget* t : {table, tableWindow}) {
            QTRY_COMPARE_WITH_TIMEOUT(cellsOf(t), shape.cells, 30000);
            QVERIFY2(t->isSwapRowsAndColumns() == shape.swapped, qPrintable(label));
        }
        for (TarnAnalogPlotWidget* p : {plot, plotWindow})
            QTRY_VERIFY2_WITH_TIMEOUT(samePoints(pointsOf(p), shape.points), qPrintable(label), 30000);
    }
}

void TestFrontEnd::plotAndTableWindowsAndTheirTitles()
{
    QVERIFY(choose(fe.window, "fake.Profile"));
    QVERIFY(QMetaObject::invokeMethod(fe.window, "windowTitleUpdateSlot"));
    const QString title = fe.window->windowTitle();
    QVERIFY2(title.startsWith("tarn-frontend<fe1>  <fake.Profile>  "), qPrintable(title));

    QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonDataPlot"), Qt::LeftButton);
    QWidget* plot = newTopLevel(before, "tarl::DataPlot");
    before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonDataPlot"), Qt::LeftButton);
    QWidget* plot2 = newTopLevel(before, "tarl::DataPlot");
    before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonDataTable"), Qt::LeftButton);
    QWidget* table = newTopLevel(before, "tarl::DataTable");
    QVERIFY(plot && plot2 && table);
    QCOMPARE(plot->size(), QSize(700, 400));
    QCOMPARE(table->width(), 200);
    QCOMPARE(table->height(), fe.window->height());
    QCOMPARE(plot->windowTitle(), title);
    QCOMPARE(table->windowTitle(), title);
    // The plot window shows the publication on its own subscription.
    auto* curvePlot = qobject_cast<TarnAnalogPlotWidget*>(plot);
    QTRY_VERIFY_WITH_TIMEOUT(
        curvePlot->curve("fake.Profile") && curvePlot->curve("fake.Profile")->yValues.size() == 3, 30000);

    // The buttons take the name field, while the title keeps the current subscription.
    child<QLineEdit>(fe.window, "lineEditSubscription")->setText("fake.Name");
    before = QApplication::topLevelWidgets();
    QTest::mouseClick(child<QPushButton>(fe.window, "pushButtonDataTable"), Qt::LeftButton);
    auto* nameTable = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    QVERIFY(nameTable);
    QCOMPARE(nameTable->windowTitle(), title);
    QTRY_VERIFY_WITH_TIMEOUT(nameTable->item(0, 0) && nameTable->item(0, 0)->text() == "paper", 30000);

    // A closed window leaves the list and is no longer retitled; the others are.
    QPointer<QWidget> closed = plot2;
    plot2->close();
    const QString closedTitle = plot2->windowTitle();
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const auto germanNow = [] {
        return QLocale().toString(QDateTime::currentDateTime(), QLocale().dateTimeFormat(QLocale::ShortFormat));
    };
    // The clock is read around the tick: a minute may turn meanwhile.
    const QString germanBefore = germanNow();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "windowTitleUpdateSlot"));
    const QString germanAfter = germanNow();
    const QString german = fe.window->windowTitle().endsWith(germanBefore) ? germanBefore : germanAfter;
    QVERIFY2(fe.window->windowTitle().endsWith(german), qPrintable(fe.window->windowTitle()));
    QCOMPARE(plot->windowTitle(), QStringLiteral("tarn-frontend<fe1>  <fake.Profile>  ") + german);
    QCOMPARE(table->windowTitle(), plot->windowTitle());
    QVERIFY(closed);
    QCOMPARE(closed->windowTitle(), closedTitle);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(closed.isNull());
}

void TestFrontEnd::openingAndClosingLeavesNothingAlive()
{
    QVERIFY(choose(fe.window, "fake.Profile"));
    QList<QPointer<QObject>> subscriptions;
    QList<QPointer<QWidget>> windows;
    for (int round = 0; round < 100; ++round) {
        const QWidgetList before = QApplication::topLevelWidgets();
        QVERIFY(QMetaObject::invokeMethod(fe.window, round % 2 ? "CreateDataTable" : "CreateDataPlot"));
        QWidget* w = newTopLevel(before, round % 2 ? "tarl::DataTable" : "tarl::DataPlot");
        QVERIFY(w);
        auto* base = round % 2 ? static_cast<TarnWidgetBase*>(qobject_cast<TarnTableWidget*>(w))
                               : static_cast<TarnWidgetBase*>(qobject_cast<TarnAnalogPlotWidget*>(w));
        QVERIFY(base->getTarnSubscription(0));
        subscriptions << base->getTarnSubscription(0);
        windows << w;
        if (round % 10 == 0)
            QCoreApplication::processEvents();
        w->close();
    }
    GuiHarness::flushDeferredDeletes();
    for (const QPointer<QWidget>& w : windows)
        QVERIFY(w.isNull());
    for (const QPointer<QObject>& s : subscriptions)
        QVERIFY(s.isNull());
}

void TestFrontEnd::unloadingLeavesNoSubscription()
{
    QVERIFY(choose(fe.window, "fake.Profile"));
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    QPointer<QObject> current = table->getTarnSubscription(0);
    QVERIFY(current);
    QList<QPointer<QObject>> subscriptions{current};
    QList<QPointer<QWidget>> windows;
    for (const char* slot : {"CreateDataPlot", "CreateDataTable", "CreateDataPlot"}) {
        const QWidgetList before = QApplication::topLevelWidgets();
        QVERIFY(QMetaObject::invokeMethod(fe.window, slot));
        QWidget* w = newTopLevel(before, "QWidget");
        QVERIFY(w);
        windows << w;
    }
    for (QWidget* w : windows) {
        if (auto* p = qobject_cast<TarnAnalogPlotWidget*>(w))
            subscriptions << p->getTarnSubscription(0);
        else if (auto* t = qobject_cast<TarnTableWidget*>(w))
            subscriptions << t->getTarnSubscription(0);
    }
    QCOMPARE(subscriptions.size(), 4);
    QPointer<QWidget> window = fe.window;
    gui->unloadFromManager(fe.plugin);
    // Gone with the unload, before the window's deferred deletion.
    for (const QPointer<QObject>& s : subscriptions)
        QVERIFY(s.isNull());
    for (const QPointer<QWidget>& w : windows)
        QVERIFY(w.isNull());
    QVERIFY(window && !window->isVisible());
    GuiHarness::flushDeferredDeletes();
    QVERIFY(window.isNull());
    // The publisher goes on without a frontend listening.
    fake->publishValues(".Profile", {1.0}, 0);
    fake->settle();
    QVERIFY(gui->unloadRequests().isEmpty());
}

// A plot or table closed just before the program ends: the shell unloads the frontend before
// the window's deferred deletion runs, so the subscription must not wait for that deletion.
void TestFrontEnd::windowClosedJustBeforeTheUnload()
{
    QVERIFY(choose(fe.window, "fake.Profile"));
    QList<QPointer<QObject>> subscriptions;
    QList<QPointer<QWidget>> windows;
    for (const char* slot : {"CreateDataPlot", "CreateDataTable"}) {
        const QWidgetList before = QApplication::topLevelWidgets();
        QVERIFY(QMetaObject::invokeMethod(fe.window, slot));
        QWidget* w = newTopLevel(before, "QWidget");
        QVERIFY(w);
        auto* base = qobject_cast<TarnAnalogPlotWidget*>(w)
                         ? static_cast<TarnWidgetBase*>(qobject_cast<TarnAnalogPlotWidget*>(w))
                         : static_cast<TarnWidgetBase*>(qobject_cast<TarnTableWidget*>(w));
        QVERIFY(base && base->getTarnSubscription(0));
        subscriptions << base->getTarnSubscription(0);
        windows << w;
    }
    for (QWidget* w : windows)
        QVERIFY(w->close());
    // Released with the close, while the windows still wait for their deletion.
    for (int i = 0; i < windows.size(); ++i) {
        QVERIFY(!windows.at(i).isNull());
        QVERIFY(subscriptions.at(i).isNull());
    }
    gui->unloadFromManager(fe.plugin);
    QVERIFY(!gui->isLoaded(fe.plugin));
    GuiHarness::flushDeferredDeletes();
    for (const QPointer<QWidget>& w : windows)
        QVERIFY(w.isNull());
}

void TestFrontEnd::germanSwitchesTextsAndKeepsTheCount()
{
    setPattern(fe.window, "*P*");
    QCOMPARE(countLabel(fe.window), countText(1));
    gui->changeLanguage("de");
    QCOMPARE(countLabel(fe.window), QStringLiteral("Abonnementmuster:   Anzahl Treffer: 1"));
    QCOMPARE(child<QPushButton>(fe.window, "pushButtonDataTable")->text(), QStringLiteral("&Tabelle"));
    QVERIFY2(fe.window->windowTitle().startsWith("tarn-Frontend<fe1>  "),
             qPrintable(fe.window->windowTitle()));
    QCOMPARE(fe.plugin->RequestLocalPluginDesc(), QStringLiteral("Allgemeines Frontend"));
    // The filter stays as last entered.
    QCOMPARE(listTexts(child<QListWidget>(fe.window, "listWidgetListOfPublications"), true),
             QStringList{"fake.Profile"});
    gui->changeLanguage("en");
    QCOMPARE(countLabel(fe.window), countText(1));
    QVERIFY(fe.window->windowTitle().startsWith("tarn-frontend<fe1>  "));
}

void TestFrontEnd::titleNamesTheInstance()
{
    // A frontend loaded after start-up names itself at the first title tick.
    QTRY_VERIFY_WITH_TIMEOUT(fe.window->windowTitle().startsWith("tarn-frontend<fe1>  "), 30000);
    // The time follows the instance: taken around a tick, it is the one before or after.
    const auto now = [] {
        return QLocale().toString(QDateTime::currentDateTime(), QLocale().dateTimeFormat(QLocale::ShortFormat));
    };
    const QString before = now();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "windowTitleUpdateSlot"));
    const QString title = fe.window->windowTitle();
    const QString after = now();
    QVERIFY2(title == "tarn-frontend<fe1>  " + before || title == "tarn-frontend<fe1>  " + after,
             qPrintable(title));
    QCOMPARE(fe.window->windowIcon().isNull(), false);
}

void TestFrontEnd::closingGivesOneUnload()
{
    tarl::test::MessageCapture log;
    QPointer<QWidget> window = fe.window;
    const tarl::PLUGINID id = fe.plugin->GetLocalPluginId();
    QVERIFY(id >= 0);
    QVERIFY(window->close());
    QCOMPARE(gui->unloadRequests().size(), 1);
    QCOMPARE(gui->unloadRequests().first(), id);
    QVERIFY(!gui->isLoaded(fe.plugin));
    GuiHarness::flushDeferredDeletes();
    QVERIFY(window.isNull());
    QCOMPARE(gui->unloadRequests().size(), 1);
    QCOMPARE(log.matching(QRegularExpression("tarl::FrontEnd::Unload frontend<fe1>")).size(), 1);
}

void TestFrontEnd::valuesAtTheLimitsAreShownAndNeverWritten_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("shown");
    const double inf = std::numeric_limits<double>::infinity();
    const double big = std::numeric_limits<double>::max();
    QTest::newRow("not finite") << int(QVariant::Double) << QVariantList{qQNaN(), inf, -inf, 1.0}
                                << "nan, inf, -inf, 1";
    QTest::newRow("largest doubles") << int(QVariant::Double) << QVariantList{big, -big, 0.0}
                                     << "1.79769313486232e+308, -1.79769313486232e+308, 0";
    QTest::newRow("all equal") << int(QVariant::Double) << QVariantList{5.0, 5.0, 5.0} << "5, 5, 5";
    QTest::newRow("one value") << int(QVariant::Double) << QVariantList{7.0} << "7";
    QTest::newRow("int limits") << int(QVariant::Int)
                                << QVariantList{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}
                                << "2147483647, -2147483648";
    QTest::newRow("texts") << int(QVariant::String) << QVariantList{QString(), QStringLiteral("a, b")} << ", a, b";
}

void TestFrontEnd::valuesAtTheLimitsAreShownAndNeverWritten()
{
    QFETCH(int, type);
    QFETCH(QVariantList, values);
    QFETCH(QString, shown);
    fake->addEntry(FakeEntry{".Edge", QVariant::Type(type), 1, int(values.size()), values});
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Edge", Qt::MatchExactly).size() == 1, 30000);
    QVERIFY(choose(fe.window, "fake.Edge"));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("> = " + shown), 30000);
    const QWidgetList before = QApplication::topLevelWidgets();
    for (const char* slot : {"CreateDataPlot", "CreateDataTable"})
        QVERIFY(QMetaObject::invokeMethod(fe.window, slot));
    // The separate windows show the same values on their own subscriptions.
    auto* plotWindow = qobject_cast<TarnAnalogPlotWidget*>(newTopLevel(before, "tarl::DataPlot"));
    auto* tableWindow = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    QVERIFY(plotWindow && tableWindow);
    QTRY_COMPARE_WITH_TIMEOUT(tableWindow->rowCount(), int(values.size()), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(plotWindow->curve("fake.Edge") &&
                                 plotWindow->curve("fake.Edge")->yValues.size() == values.size(),
                             30000);
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), int(values.size()), 30000);
    for (TarnAnalogPlotWidget* plot : {child<TarnAnalogPlotWidget>(fe.window, "tarnAnalogPlot"), plotWindow}) {
        plot->replot();
        for (int axis : {QwtPlot::xBottom, QwtPlot::yLeft}) {
            const QwtInterval range = plot->axisInterval(axis);
            // Drawn on a finite, open range: never a blank plot.
            QVERIFY(std::isfinite(range.minValue()) && std::isfinite(range.maxValue()));
            QVERIFY(range.maxValue() > range.minValue());
        }
    }
    gui->changeLanguage("de");
    gui->changeLanguage("en");
    fake->publishValues(".Edge", values, 0);
    fake->publishValues(".Edge", {values.first()}, 0);
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).contains("[0..0]"), 30000);
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
}

void TestFrontEnd::tableEditAnsweredByTheOwner_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<double>("kept");
    QTest::addColumn<QString>("cell"); // what the edited cell shows in the end; empty: not checked
    QTest::newRow("accepted") << int(FakePublisher::Answer::Accept) << 42.5 << "42.5";
    // Nothing comes back: the table keeps what it wrote (the widget's own rule).
    QTest::newRow("rejected") << int(FakePublisher::Answer::Reject) << 2.0 << "";
    QTest::newRow("rejected, kept value published again") << int(FakePublisher::Answer::Republish) << 2.0 << "2";
}

void TestFrontEnd::tableEditAnsweredByTheOwner()
{
    QFETCH(int, answer);
    QFETCH(double, kept);
    QFETCH(QString, cell);
    fake->setAnswer("fake.Profile", FakePublisher::Answer(answer));
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    QVERIFY(choose(fe.window, "fake.Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() == 3 && table->item(1, 0) && table->item(1, 0)->text() == "2",
                             30000);
    table->setCurrentCell(1, 0);
    table->item(1, 0)->setText("42.5");
    fake->settle();
    QCOMPARE(fake->requests("fake.Profile").size(), 1);
    QCOMPARE(fake->stored(".Profile"), (QVariantList{1.0, kept, 3.0}));
    // A later update of the owner shows what it keeps, and no second request follows.
    fake->publishValues(".Profile", {7.0}, 2);
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 7"), 30000);
    if (!cell.isEmpty())
        QCOMPARE(table->item(1, 0)->text(), cell);
    fake->settle();
    QCOMPARE(fake->requests("fake.Profile").size(), 1);
}

// A publication made and deleted over and over while a second frontend is registered: the
// replay of what exists and the live reports meet, and the list ends with exactly what is
// published.
void TestFrontEnd::publicationsComingAndGoingWhileAFrontendJoins()
{
    FakePublisher* f = fake;
    QMetaObject::invokeMethod(
        fake,
        [f] {
            for (int i = 0; i < 400; ++i) {
                f->addEntry(FakeEntry{".Churn", QVariant::Int, 1, 1, {i}});
                f->addEntry(FakeEntry{".Gone", QVariant::Int, 1, 1, {i}});
                f->withdraw(".Gone");
            }
            f->addEntry(FakeEntry{".Marker", QVariant::Int, 1, 1, {1}});
        },
        Qt::QueuedConnection);
    Loaded second = loadFrontEnd(*gui, QStringLiteral("fe2"));
    QVERIFY(second.window);
    for (QWidget* w : {fe.window.data(), second.window.data()}) {
        auto* list = child<QListWidget>(w, "listWidgetListOfPublications");
        QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Marker", Qt::MatchExactly).size() == 1, 30000);
        QCOMPARE(list->findItems("fake.Churn", Qt::MatchExactly).size(), 1);
        QCOMPARE(list->findItems("fake.Gone", Qt::MatchExactly).size(), 0);
        QCOMPARE(countLabel(w), countText(list->count()));
    }
}

// Two frontends on one publication, the first with a plot window of its own: unloading the
// first leaves the second's subscription, values and table edits as they were.
void TestFrontEnd::secondFrontEndOutlivesTheFirst()
{
    Loaded second = loadFrontEnd(*gui, QStringLiteral("fe2"));
    QVERIFY(second.window);
    auto* list = child<QListWidget>(second.window, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Profile", Qt::MatchExactly).size() == 1, 30000);
    for (QWidget* w : {fe.window.data(), second.window.data()}) {
        QVERIFY(choose(w, "fake.Profile"));
        QTRY_VERIFY_WITH_TIMEOUT(valueText(w).endsWith("= 1, 2, 3"), 30000);
    }
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataPlot"));
    gui->unloadFromManager(fe.plugin);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(fe.window.isNull());

    fake->publishValues(".Profile", {5.0}, 1);
    QTRY_COMPARE_WITH_TIMEOUT(valueText(second.window),
                              QStringLiteral("fake.Profile [1..1] <\"publisher\"> = 5"), 30000);
    auto* table = child<TarnTableWidget>(second.window, "tarnTableValues");
    QTRY_VERIFY_WITH_TIMEOUT(table->item(1, 0) && table->item(1, 0)->text() == "5", 30000);
    table->setCurrentCell(2, 0);
    table->item(2, 0)->setText("8.5");
    fake->settle();
    const QList<tarl::test::FakeRequest> requests = fake->requests("fake.Profile");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).index, 2);
    QCOMPARE(requests.at(0).values, QVariantList{8.5});
    QCOMPARE(requests.at(0).source.toString(), QStringLiteral("frontend::tarnTableValues"));
    QCOMPARE(fake->stored(".Profile"), (QVariantList{1.0, 5.0, 8.5}));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(second.window),
                              QStringLiteral("fake.Profile [2..2] <\"frontend::tarnTableValues\"> = 8.5"), 30000);
    QVERIFY(gui->unloadRequests().isEmpty());
}

// Unloaded with a subscription and a plot window open, and loaded again under the same name
// before the old window's deferred deletion has run: the new window has lists, values and a
// title of its own, and the old one goes with everything it held.
void TestFrontEnd::loadedAgainUnderItsInstanceName()
{
    QVERIFY(choose(fe.window, "fake.Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 1, 2, 3"), 30000);
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataPlot"));
    QPointer<QWidget> old = fe.window;
    gui->unloadFromManager(fe.plugin);

    fe = loadFrontEnd(*gui, QStringLiteral("fe1"));
    QVERIFY(fe.plugin);
    QVERIFY(fe.window && fe.window != old);
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Name", Qt::MatchExactly).size() == 1, 30000);
    QCOMPARE(listTexts(list), (QStringList{"fake.Matrix", "fake.Name", "fake.Profile"}));
    QCOMPARE(valueText(fe.window), QString());
    QVERIFY(choose(fe.window, "fake.Profile"));
    fake->publishValues(".Profile", {6.0}, 0);
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), QStringLiteral("fake.Profile [0..0] <\"publisher\"> = 6"),
                              30000);
    QTRY_VERIFY_WITH_TIMEOUT(fe.window->windowTitle().startsWith("tarn-frontend<fe1>  <fake.Profile>  "), 30000);

    GuiHarness::flushDeferredDeletes();
    QVERIFY(old.isNull());
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->inherits("tarl::DataPlot"), "the old window's plot window is left");
    QVERIFY(fe.window);
    fake->publishValues(".Profile", {7.0}, 0);
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 7"), 30000);
    QVERIFY(gui->unloadRequests().isEmpty());
}

// The subscribed publication, hidden by the pattern, goes and comes back in another shape and
// type: the count stays that of the visible entries throughout, the entry returns hidden with its
// new properties shown, the values resume, and the pattern "*" shows it again.
void TestFrontEnd::subscribedEntryHiddenByThePatternGoesAndReturns()
{
    auto* locals = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QVERIFY(choose(fe.window, "fake.Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).startsWith("fake.Profile [0..2]"), 30000);
    setPattern(fe.window, "*Name");
    QCOMPARE(countLabel(fe.window), countText(1));
    fake->withdraw(QStringLiteral(".Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith(": publisher down"), 30000);
    // The subscription's status and the directory's removal notice arrive apart.
    QTRY_VERIFY_WITH_TIMEOUT(locals->findItems("fake.Profile", Qt::MatchExactly).isEmpty(), 30000);
    QCOMPARE(countLabel(fe.window), countText(1));

    fake->addEntry(FakeEntry{".Profile", QVariant::Int, 1, 2, {7, 8}});
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), QStringLiteral("fake.Profile [0..1] <\"publisher\"> = 7, 8"),
                              30000);
    // As at the removal, the values and the directory's notice of the new entry arrive apart.
    QTRY_COMPARE_WITH_TIMEOUT(locals->findItems("fake.Profile", Qt::MatchExactly).size(), 1, 30000);
    const QList<QListWidgetItem*> back = locals->findItems("fake.Profile", Qt::MatchExactly);
    QVERIFY(back.first()->isHidden());
    QCOMPARE(listTexts(locals, true), QStringList{"fake.Name"});
    QCOMPARE(countLabel(fe.window), countText(1));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditSubscription")->text(), QStringLiteral("fake.Profile"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditType")->text(), QStringLiteral("int"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditColumns")->text(), QStringLiteral("2"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditRows")->text(), QStringLiteral("1"));

    setPattern(fe.window, "*");
    QCOMPARE(countLabel(fe.window), countText(3));
    QCOMPARE(listTexts(locals, true), (QStringList{"fake.Matrix", "fake.Name", "fake.Profile"}));
}

// The publishing plug-in itself unloaded while its publication is subscribed, and loaded again
// under its instance name with another table: its entries leave the list with it, the new ones
// come under the new plug-in's identifier, and the subscription resumes in the new type.
void TestFrontEnd::publisherUnloadedAndLoadedAgainWithAnotherTable()
{
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QVERIFY(choose(fe.window, "fake.Profile"));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 1, 2, 3"), 30000);
    gui->platform().unload(fake->GetLocalPluginId());
    fake = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith(": publisher down"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 0, 30000);
    QCOMPARE(countLabel(fe.window), countText(0));

    fake = gui->startFakePublisher(QStringLiteral("fake"), {FakeEntry{".Profile", QVariant::Int, 1, 2, {7, 8}},
                                                            FakeEntry{".Other", QVariant::Int, 1, 1, {5}}});
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), QStringLiteral("fake.Profile [0..1] <\"publisher\"> = 7, 8"),
                              30000);
    QTRY_COMPARE_WITH_TIMEOUT(listTexts(list), (QStringList{"fake.Other", "fake.Profile"}), 30000);
    QCOMPARE(countLabel(fe.window), countText(2));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditPluginId")->text(), QString::number(fake->GetLocalPluginId()));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditType")->text(), QStringLiteral("int"));
    QCOMPARE(list->currentItem() ? list->currentItem()->text() : QString(), QStringLiteral("fake.Profile"));
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
}

// Publications made and withdrawn without pause in the publisher's thread while frontends are
// loaded, unloaded by the manager and closed by the operator, round after round: the reports
// under way when a window goes reach nothing that has gone, and each new window lists what is
// published.
void TestFrontEnd::unloadedAndLoadedAgainWhilePublicationsChurn()
{
    gui->unloadFromManager(fe.plugin);
    fe = Loaded();
    GuiHarness::flushDeferredDeletes();
    FakePublisher* f = fake;
    QTimer* churn = nullptr;
    int made = 0;
    tarl::test::runIn(f, [&] {
        churn = new QTimer;
        QObject::connect(churn, &QTimer::timeout, [&made, f] {
            ++made;
            f->addEntry(FakeEntry{QStringLiteral(".Churn%1").arg(made % 7), QVariant::Int, 1, 50, {made}});
            f->withdraw(QStringLiteral(".Churn%1").arg((made + 3) % 7));
        });
        churn->start(0);
    });
    auto stop = qScopeGuard([&] { tarl::test::runIn(f, [&] { delete churn; }); });
    for (int round = 0; round < 12; ++round) {
        Loaded l = loadFrontEnd(*gui, QStringLiteral("churn%1").arg(round % 2));
        QVERIFY(l.plugin);
        QVERIFY(l.window);
        auto* list = child<QListWidget>(l.window, "listWidgetListOfPublications");
        QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Name", Qt::MatchExactly).size() == 1, 30000);
        if (round % 2)
            QVERIFY(gui->windowGoes(l.plugin, l.window, false));
        else
            gui->unloadFromManager(l.plugin);
        if (round % 3 == 0)
            GuiHarness::flushDeferredDeletes();
    }
    stop.dismiss();
    tarl::test::runIn(f, [&] { delete churn; });
    GuiHarness::flushDeferredDeletes();
    QVERIFY(made > 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(w->objectName() != QLatin1String("FrontEndWidget"), "a window of an unloaded frontend is left");
    // One request for each window the operator closed.
    QCOMPARE(gui->unloadRequests().size(), 6);
}

// A remote publication is chosen under a pattern that hides it locally; the language changes;
// the peer goes and comes back under another address; meanwhile a local publication of that
// name appears and is written. At the end the lists hold each publication once, the count is
// that of the visible local entries, the title and fields name what was chosen, the values are
// those last published, and nothing was requested or asked to unload.
void TestFrontEnd::peerGoesAndComesBackWhileItsNameIsWatched()
{
    auto* locals = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    auto* remotes = child<QListWidget>(fe.window, "listWidgetListOfRemotes");
    auto* field = child<QLineEdit>(fe.window, "lineEditSubscription");
    auto* source = child<QLineEdit>(fe.window, "lineEditRemotePublicationSelected");
    const QString first = QStringLiteral("Remote 10.0.0.9:4801");
    const QString second = QStringLiteral("Remote 10.0.0.10:4801");
    setPattern(fe.window, "fake.P*");
    QCOMPARE(countLabel(fe.window), countText(1));
    reportRemote(fe.window, first, "fake.Later", true);
    reportRemote(fe.window, first, "fake.Profile", true);
    QVERIFY(choose(fe.window, "fake.Later", "listWidgetListOfRemotes", "slot_remoteItemClicked"));
    QCOMPARE(field->text(), QStringLiteral("fake.Later"));
    QCOMPARE(source->text(), first);

    gui->changeLanguage("de");
    QCOMPARE(countLabel(fe.window), QStringLiteral("Abonnementmuster:   Anzahl Treffer: 1"));
    QVERIFY2(fe.window->windowTitle().startsWith("tarn-Frontend<fe1>  <fake.Later>  "),
             qPrintable(fe.window->windowTitle()));

    // The peer goes: its entries leave, the choice and its source stay.
    reportRemote(fe.window, first, "fake.Later", false);
    reportRemote(fe.window, first, "fake.Profile", false);
    QCOMPARE(remotes->count(), 0);
    QCOMPARE(field->text(), QStringLiteral("fake.Later"));
    QCOMPARE(source->text(), first);

    // A local publication of the watched name appears, hidden by the pattern: it becomes the
    // current entry with its properties, the subscription by name takes its values, and the
    // count of visible entries does not change.
    fake->addEntry(FakeEntry{".Later", QVariant::Double, 1, 2, {4.5, 5.5}});
    QTRY_VERIFY_WITH_TIMEOUT(locals->findItems("fake.Later", Qt::MatchExactly).size() == 1, 30000);
    QCOMPARE(countLabel(fe.window), QStringLiteral("Abonnementmuster:   Anzahl Treffer: 1"));
    QListWidgetItem* later = locals->findItems("fake.Later", Qt::MatchExactly).first();
    QVERIFY(later->isHidden());
    QCOMPARE(locals->currentItem(), later);
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditColumns")->text(), QStringLiteral("2"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditType")->text(), QStringLiteral("double"));
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 4.5, 5.5"), 30000);

    // The peer comes back under another address, while the local one is written.
    reportRemote(fe.window, second, "fake.Profile", true);
    reportRemote(fe.window, second, "fake.Later", true);
    fake->publishValues(".Later", {-1e300}, 1);
    QCOMPARE(listTexts(remotes), (QStringList{"fake.Later", "fake.Profile"}));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window),
                              QStringLiteral("fake.Later [1..1] <\"publisher\"> = -1e+300"), 30000);
    QCOMPARE(field->text(), QStringLiteral("fake.Later"));
    // The source field names the entry the operator chose, until another is chosen.
    QCOMPARE(source->text(), first);
    QVERIFY(choose(fe.window, "fake.Later", "listWidgetListOfRemotes", "slot_remoteItemClicked"));
    QCOMPARE(source->text(), second);
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith("= 4.5, -1e+300"), 30000);

    // Back in English, the pattern typed again: every local entry counts.
    gui->changeLanguage("en");
    setPattern(fe.window, "*");
    QCOMPARE(listTexts(locals, true), (QStringList{"fake.Later", "fake.Matrix", "fake.Name", "fake.Profile"}));
    QCOMPARE(countLabel(fe.window), countText(4));
    QVERIFY2(fe.window->windowTitle().startsWith("tarn-frontend<fe1>  <fake.Later>  "),
             qPrintable(fe.window->windowTitle()));
    fake->settle();
    QVERIFY(fake->requests().isEmpty());
    QCOMPARE(fake->stored(".Later"), (QVariantList{4.5, -1e300}));
    QVERIFY(gui->unloadRequests().isEmpty());
}

// With nothing in the name field the windows open bound to the empty name: they join no
// publication, whatever is published or written meanwhile, and close as any other.
void TestFrontEnd::emptyNameFieldOpensWindowsThatShowNothing()
{
    QVERIFY(choose(fe.window, "fake.Profile"));
    child<QLineEdit>(fe.window, "lineEditSubscription")->setText(QString());
    QWidgetList before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataPlot"));
    QPointer<TarnAnalogPlotWidget> plot = qobject_cast<TarnAnalogPlotWidget*>(newTopLevel(before, "tarl::DataPlot"));
    before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataTable"));
    QPointer<TarnTableWidget> table = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    QVERIFY(plot && table);
    QVERIFY(plot->getTarnSubscription(0) && table->getTarnSubscription(0));
    QCOMPARE(plot->getTarnSubscription(0)->getName(), QString());

    // A publication made, then one written: once the frontend's own table shows the write,
    // whatever the publisher sent before it has been delivered to the windows too.
    fake->addEntry(FakeEntry{".Other", QVariant::Double, 1, 2, {4.5, 5.5}});
    fake->publishValues("fake.Profile", {7.0, 8.0, 9.0});
    auto* own = child<TarnTableWidget>(fe.window, "tarnTableValues");
    QTRY_VERIFY_WITH_TIMEOUT(own->item(0, 0) && own->item(0, 0)->text() == "7", 30000);
    fake->settle();
    QCoreApplication::processEvents();
    QCOMPARE(table->rowCount() * table->columnCount(), 0);
    QVERIFY(plot->curve(QStringLiteral("TarnAnalogPlot")));
    QVERIFY(!plot->curve(QStringLiteral("fake.Profile")) && !plot->curve(QStringLiteral("fake.Other")));

    QVERIFY(plot->close());
    QVERIFY(table->close());
    GuiHarness::flushDeferredDeletes();
    QVERIFY(plot.isNull() && table.isNull());
    fake->withdraw("fake.Other");
}

QTEST_MAIN(TestFrontEnd)
#include "tst_frontend.moc"

void TestFrontEnd::tableWindowTakesNoEdit()
{
    QVERIFY(choose(fe.window, "fake.Profile"));
    const QWidgetList before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataTable"));
    auto* window = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->rowCount() == 3 && window->item(1, 0) && window->item(1, 0)->text() == "2",
                             30000);
    window->activateWindow();
    window->setCurrentCell(1, 0);
    QTest::keyClicks(window, "95");
    QTest::keyClick(window, Qt::Key_Return);
    QTest::mouseDClick(window->viewport(), Qt::LeftButton, {}, window->visualItemRect(window->item(1, 0)).center());
    QTest::keyClicks(QApplication::focusWidget(), "77");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "8");
    window->setCurrentCell(2, 0);
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
    QCOMPARE(window->item(1, 0)->text(), QStringLiteral("2"));
    // The window still shows what the owner publishes.
    fake->publishValues(".Profile", {6.5}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(window->item(1, 0)->text() == "6.5", 30000);
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
}

void TestFrontEnd::tableEntryTakenOnlyInThePublicationsType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("written"); // invalid: nothing is requested and the cell shows the value kept
    const QVariant none;
    QTest::newRow("int: whole number") << "fake.Matrix" << "3" << QVariant(3);
    QTest::newRow("int: blanks around") << "fake.Matrix" << " 7 " << QVariant(7);
    QTest::newRow("int: fraction") << "fake.Matrix" << "2.5" << none;
    QTest::newRow("int: beyond an int") << "fake.Matrix" << "1e20" << none;
    QTest::newRow("int: switch") << "fake.Matrix" << "true" << none;
    QTest::newRow("int: text") << "fake.Matrix" << "abc" << none;
    QTest::newRow("int: empty") << "fake.Matrix" << "" << none;
    QTest::newRow("double: nan") << "fake.Profile" << "nan" << none;
    QTest::newRow("double: inf") << "fake.Profile" << "inf" << none;
    QTest::newRow("double: -inf") << "fake.Profile" << "-inf" << none;
    QTest::newRow("double: beyond a double") << "fake.Profile" << "1e400" << none;
    QTest::newRow("double: hexadecimal") << "fake.Profile" << "0x10" << none;
    QTest::newRow("double: decimal comma") << "fake.Profile" << "1,5" << none;
    QTest::newRow("double: switch") << "fake.Profile" << "true" << none;
    QTest::newRow("double: empty") << "fake.Profile" << "" << none;
    QTest::newRow("text: non-ASCII") << "fake.Name" << QStringLiteral("\u00e4bc") << QVariant(QStringLiteral("\u00e4bc"));
    QTest::newRow("text: nan is a text") << "fake.Name" << "nan" << QVariant(QStringLiteral("nan"));
    QTest::newRow("text: empty") << "fake.Name" << "" << QVariant(QString());
}

// The value table is the operator's editor for any publication: an entry is sent only in the
// publication's own type, never NaN, an infinity, a fraction into an integer or a switch into
// a number; a refused entry leaves the cell at the value in force.
void TestFrontEnd::tableEntryTakenOnlyInThePublicationsType()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QVariant, written);
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    QVERIFY(choose(fe.window, name));
    QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() >= 1 && table->item(0, 0) && !table->item(0, 0)->text().isEmpty(),
                             30000);
    const QString kept = table->item(0, 0)->text();
    const QVariant stored = fake->stored(name.mid(4)).value(0);
    table->setCurrentCell(0, 0);
    table->item(0, 0)->setText(typed);
    fake->settle();
    const QList<tarl::test::FakeRequest> requests = fake->requests();
    if (!written.isValid()) {
        QCOMPARE(requests.size(), 0);
        QCOMPARE(table->item(0, 0)->text(), kept);
        QCOMPARE(fake->stored(name.mid(4)).value(0), stored);
        return;
    }
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).name, name);
    QCOMPARE(requests.at(0).index, 0);
    QCOMPARE(requests.at(0).values.value(0).userType(), stored.userType());
    QCOMPARE(requests.at(0).values.value(0), written);
    QCOMPARE(fake->stored(name.mid(4)).value(0), written);
}

// A name outside ASCII through the core: listed, filtered by a pattern outside ASCII,
// subscribed; withdrawn while the value text and a table window show it, and published again
// with another type and length, which both show without any action of the operator.
void TestFrontEnd::nonAsciiNameGoesAndComesBackAsAnotherType()
{
    const QString relative = QStringLiteral(".H\u00f6he\u7eb8");
    const QString name = "fake" + relative;
    fake->addEntry(FakeEntry{relative, QVariant::Double, 1, 2, {1.5, 2.5}});
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems(name, Qt::MatchExactly).size() == 1, 30000);
    QCOMPARE(listTexts(list), (QStringList{name, "fake.Matrix", "fake.Name", "fake.Profile"}));
    setPattern(fe.window, QStringLiteral("*\u00f6*"));
    QCOMPARE(listTexts(list, true), QStringList{name});
    QCOMPARE(countLabel(fe.window), countText(1));

    QVERIFY(choose(fe.window, name));
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), name + " [0..1] <\"publisher\"> = 1.5, 2.5", 30000);
    QVERIFY(fe.window->windowTitle().contains("<" + name + ">  "));
    const QWidgetList before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataTable"));
    auto* tableWindow = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    QVERIFY(tableWindow);
    QTRY_COMPARE_WITH_TIMEOUT(tableWindow->rowCount(), 2, 30000);

    fake->withdraw(relative);
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), name + " <\"Publication Down\"> : publisher down", 30000);
    // The subscription's status and the directory's notices arrive apart, here and at the return.
    QTRY_COMPARE_WITH_TIMEOUT(listTexts(list), (QStringList{"fake.Matrix", "fake.Name", "fake.Profile"}), 30000);
    QCOMPARE(countLabel(fe.window), countText(0));

    fake->addEntry(FakeEntry{relative, QVariant::Int, 1, 3, {4, 5, 6}});
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), name + " [0..2] <\"publisher\"> = 4, 5, 6", 30000);
    QTRY_COMPARE_WITH_TIMEOUT(tableWindow->rowCount(), 3, 30000);
    QCOMPARE(tableWindow->item(2, 0)->text(), QStringLiteral("6"));
    QCOMPARE(child<QLineEdit>(fe.window, "lineEditSubscription")->text(), name);
    // The type comes with the directory's notice of the publication back.
    QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(fe.window, "lineEditType")->text(), QStringLiteral("int"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(countLabel(fe.window), countText(1), 30000);
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
}

// Thousands of reports in scrambled order, names repeated across plug-ins and outside ASCII:
// the list stays sorted and complete, the count follows the pattern, and the entries of one
// plug-in leave without touching the others.
void TestFrontEnd::manyNamesStaySortedAndCounted()
{
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    const int n = 3000;
    QStringList expected = listTexts(list);
    for (int i = 0; i < n; ++i) {
        const int k = (i * 7919) % n; // every k once, out of order
        const QString name = QStringLiteral("m%1.\u00c5%2").arg(k % 3).arg(k / 3);
        report(fe.window, name, 900 + k % 2, k, true);
        expected << name;
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(listTexts(list), expected);
    QCOMPARE(countLabel(fe.window), countText(n + 3));

    setPattern(fe.window, QStringLiteral("m1.\u00c5*"));
    QCOMPARE(countLabel(fe.window), countText(n / 3));
    QCOMPARE(listTexts(list, true).size(), n / 3);

    QVERIFY(QMetaObject::invokeMethod(fe.window, "slot_UserLostPlugin", Q_ARG(tarl::PLUGINID, 901)));
    QCOMPARE(list->count(), 3 + n / 2);
    QCOMPARE(countLabel(fe.window), countText(n / 6));
    QStringList left = listTexts(list);
    QVERIFY(std::is_sorted(left.begin(), left.end()));
    setPattern(fe.window, QStringLiteral("*"));
    QCOMPARE(countLabel(fe.window), countText(3 + n / 2));
}

// Windows opened on a name nobody publishes yet show nothing until a publisher makes it; they
// then follow it through going away and coming back in another shape, while a window closed
// in between follows it no more and is gone once the frontend has let it go.
void TestFrontEnd::windowsWaitForANameNotYetPublished()
{
    child<QLineEdit>(fe.window, "lineEditSubscription")->setText("fake.Later");
    QWidgetList before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataTable"));
    auto* table = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataPlot"));
    auto* plot = qobject_cast<TarnAnalogPlotWidget*>(newTopLevel(before, "tarl::DataPlot"));
    before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataTable"));
    QPointer<TarnTableWidget> closed = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    QVERIFY(table && plot && closed);
    fake->settle();
    QCOMPARE(table->rowCount() * table->columnCount(), 0);
    QVERIFY(!plot->curve("fake.Later") || plot->curve("fake.Later")->yValues.isEmpty());

    const auto cellsOf = [](TarnTableWidget* t) {
        QStringList rows;
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t->columnCount(); ++c)
                row << (t->item(r, c) ? t->item(r, c)->text() : QString());
            rows << row.join(',');
        }
        return rows;
    };
    const auto pointsOf = [](TarnAnalogPlotWidget* p) {
        QList<double> points;
        if (auto* c = p->curve("fake.Later"))
            for (double y : c->yValues)
                points << y;
        return points;
    };

    fake->addEntry(FakeEntry{".Later", QVariant::Int, 3, 2, {1, 2, 3, 4, 5, 6}});
    for (TarnTableWidget* t : {table, closed.data()}) {
        QTRY_COMPARE_WITH_TIMEOUT(cellsOf(t), (QStringList{"1,2", "3,4", "5,6"}), 30000);
        QVERIFY(!t->isSwapRowsAndColumns());
    }
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plot), (QList<double>{1, 2, 3, 4, 5, 6}), 30000);

    QVERIFY(closed->close());
    QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), 30000);

    fake->withdraw("fake.Later");
    fake->publishValues(".Profile", {7.0}, 0);
    fake->settle();
    fake->addEntry(FakeEntry{".Later", QVariant::Double, 1, 4, {1.5, 2.5, 3.5, 4.5}});
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(table), (QStringList{"1.5", "2.5", "3.5", "4.5"}), 30000);
    QVERIFY(table->isSwapRowsAndColumns());
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plot), (QList<double>{1.5, 2.5, 3.5, 4.5}), 30000);
    fake->publishValues(".Later", {9.25}, 3);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(table), (QStringList{"1.5", "2.5", "3.5", "9.25"}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(pointsOf(plot), (QList<double>{1.5, 2.5, 3.5, 9.25}), 30000);
    fake->settle();
    QCOMPARE(fake->requests("fake.Later").size(), 0);
}

// Plot and table windows open on a profile of finite values; a part of the profile then turns
// into NaN and infinity, then all of it, then the whole profile is finite again at another
// level, and its publisher goes and comes back. Each window shows every update: no element of
// a part update is lost or doubled, the plots stay drawn on finite ranges and follow the new
// level, and nothing is written back.
void TestFrontEnd::notANumberArrivesInPartsWhileWindowsAreOpen()
{
    fake->addEntry(FakeEntry{".Story", QVariant::Double, 1, 4, {1.0, 2.0, 3.0, 4.0}});
    auto* list = child<QListWidget>(fe.window, "listWidgetListOfPublications");
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems("fake.Story", Qt::MatchExactly).size() == 1, 30000);
    QVERIFY(choose(fe.window, "fake.Story"));
    QWidgetList before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataPlot"));
    auto* plotWindow = qobject_cast<TarnAnalogPlotWidget*>(newTopLevel(before, "tarl::DataPlot"));
    before = QApplication::topLevelWidgets();
    QVERIFY(QMetaObject::invokeMethod(fe.window, "CreateDataTable"));
    auto* tableWindow = qobject_cast<TarnTableWidget*>(newTopLevel(before, "tarl::DataTable"));
    QVERIFY(plotWindow && tableWindow);
    auto* table = child<TarnTableWidget>(fe.window, "tarnTableValues");
    auto* plot = child<TarnAnalogPlotWidget>(fe.window, "tarnAnalogPlot");
    const auto cellsOf = [](TarnTableWidget* t) {
        QStringList cells;
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                cells << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("-"));
        // The table writes the values that are not finite in capitals.
        return cells.join(' ').toLower();
    };
    const auto pointsOf = [](TarnAnalogPlotWidget* p) {
        QStringList points;
        if (auto* c = p->curve("fake.Story"))
            for (double y : c->yValues)
                points << QString::number(y);
        return points.join(' ');
    };
    // Drawn on finite, open ranges that hold the finite values low to high (NaN: none to hold).
    const auto drawnOnFiniteRanges = [](TarnAnalogPlotWidget* p, double low, double high) {
        p->replot();
        const QwtInterval y = p->axisInterval(QwtPlot::yLeft);
        const QwtInterval x = p->axisInterval(QwtPlot::xBottom);
        return std::isfinite(y.minValue()) && std::isfinite(y.maxValue()) && y.maxValue() > y.minValue() &&
               std::isfinite(x.minValue()) && std::isfinite(x.maxValue()) && x.maxValue() > x.minValue() &&
               (std::isnan(low) || (y.minValue() <= low && y.maxValue() >= high));
    };
    const double inf = std::numeric_limits<double>::infinity();
    struct Step {
        QVariantList values;
        int index;
        QString cells;
        QString text;
        double low, high;
    };
    const QList<Step> steps{
        {{1.0, 2.0, 3.0, 4.0}, 0, "1 2 3 4", "[0..3] <\"publisher\"> = 1, 2, 3, 4", 1, 4},
        {{qQNaN(), inf}, 1, "1 nan inf 4", "[1..2] <\"publisher\"> = nan, inf", 1, 4},
        {{-inf}, 3, "1 nan inf -inf", "[3..3] <\"publisher\"> = -inf", 1, 1},
        {{qQNaN(), qQNaN(), qQNaN(), qQNaN()}, 0, "nan nan nan nan", "[0..3] <\"publisher\"> = nan, nan, nan, nan",
         qQNaN(), qQNaN()},
        {{1000.0, 2000.0}, 2, "nan nan 1000 2000", "[2..3] <\"publisher\"> = 1000, 2000", 1000, 2000},
        {{500.0, 600.0, 700.0, 800.0}, 0, "500 600 700 800", "[0..3] <\"publisher\"> = 500, 600, 700, 800", 500,
         800},
    };
    for (const Step& step : steps) {
        fake->publishValues(".Story", step.values, step.index);
        QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), "fake.Story " + step.text, 30000);
        for (TarnTableWidget* t : {table, tableWindow})
            QTRY_COMPARE_WITH_TIMEOUT(cellsOf(t), step.cells, 30000);
        for (TarnAnalogPlotWidget* p : {plot, plotWindow}) {
            QTRY_COMPARE_WITH_TIMEOUT(pointsOf(p), step.cells, 30000);
            QVERIFY2(drawnOnFiniteRanges(p, step.low, step.high), qPrintable(step.cells));
        }
    }

    fake->withdraw(".Story");
    QTRY_VERIFY_WITH_TIMEOUT(valueText(fe.window).endsWith(": publisher down"), 30000);
    fake->addEntry(FakeEntry{".Story", QVariant::Double, 1, 3, {qQNaN(), 7.0, 8.0}});
    QTRY_COMPARE_WITH_TIMEOUT(valueText(fe.window), "fake.Story [0..2] <\"publisher\"> = nan, 7, 8", 30000);
    for (TarnTableWidget* t : {table, tableWindow})
        QTRY_COMPARE_WITH_TIMEOUT(cellsOf(t), QStringLiteral("nan 7 8"), 30000);
    for (TarnAnalogPlotWidget* p : {plot, plotWindow}) {
        QTRY_COMPARE_WITH_TIMEOUT(pointsOf(p), QStringLiteral("nan 7 8"), 30000);
        QVERIFY(drawnOnFiniteRanges(p, 7, 8));
    }
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
}
