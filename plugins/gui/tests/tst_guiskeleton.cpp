// The window skeleton shared by every window plug-in, seen through the demonstration and the
// Leica Disto plug-ins loaded from their files: title, language change, double click, help
// links, trace lines, close and unload.

#include "forminspector.h"
#include "guiharness.h"
#include "messagecapture.h"
#include "plugininterface.h"
#include "tarnautoconnectwidget.h"

#include <QApplication>
#include <QDialog>
#include <QDateTime>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

using tarl::PluginInterface;
using tarl::test::GuiHarness;
using tarl::test::MessageCapture;

namespace {

// The composed title at one of the two moments (a minute may turn between them).
bool titleMatches(const QString& title, const QString& head, const QDateTime& before)
{
    const QDateTime after = QDateTime::currentDateTime();
    // The short format shows no seconds, so two moments are enough: with a start at 10:59 and a
    // check at 11:00, a title composed in either minute matches. Callers that poll get a fresh
    // second moment at each try.
    for (const QDateTime& t : {before, after})
        if (title == head + QLocale().toString(t, QLocale::ShortFormat))
            return true;
    return false;
}

// Counts the close events a widget receives.
class CloseCounter : public QObject {
public:
    int closes = 0;
    // Returns false so that the event goes on to the widget; the filter counts without changing
    // how the window reacts.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++closes;
        return false;
    }
};

// Anchored at the line start and ending in a space, so whatever is appended must follow the time
// stamp directly.
const QString kIso = QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d ");

} // namespace

// Drives real window plug-ins through one GuiHarness, which plays the manager: it creates,
// registers and unloads them and records the help links and unload requests they send. Tests
// either open a finished window or take the steps singly to catch it before registration or
// binding. Windows are deleted by deferred deletion, so a test that expects one to be gone flushes
// those deletions first and then looks at a QPointer.
class TestGuiSkeleton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void titleFillsInTheInstanceName_data();
    void titleFillsInTheInstanceName();
    void languageChangeRetitlesAtOnce();
    void doubleClickTogglesMaximised();
    void helpLinks_data();
    void helpLinks();
    void traceLinesAndIdentity();
    void closingAsksOnceForUnloading_data();
    void closingAsksOnceForUnloading();
    void unloadingFromTheManagerSendsNoCloseAndNoRequest();
    void unloadingWhileAModalDialogIsOpen();
    void closedAfterItsPluginWasUnloaded();
    void closingBeforeTheFormIsBound();
    void twoWindowPluginsShowTheirOwnForms();

private:
    // Shared by all tests from initTestCase to cleanupTestCase. Its records keep growing, so tests
    // compare them with a count taken beforehand, and they use instance names of their own.
    GuiHarness* gui = nullptr;
};

void TestGuiSkeleton::initTestCase()
{
    // titleMatches formats the time with the default locale; fixing it before the harness exists
    // makes the titles independent of the machine's settings.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    gui = new GuiHarness;
}

void TestGuiSkeleton::cleanupTestCase()
{
    delete gui;
}

void TestGuiSkeleton::titleFillsInTheInstanceName_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("formTitle");
    QTest::addColumn<bool>("languageChangeFirst");
    QTest::addColumn<QString>("instance");
    QTest::newRow("demonstration") << "genericgui"
                                   << "tarn-genericgui" << false << "title1";
    QTest::newRow("Leica Disto") << "leicadistogui"
                                 << "tarn-leicadistogui" << false << "title2";
    QTest::newRow("language change before the first tick") << "genericgui"
                                                           << "tarn-genericgui" << true << "title3";
    // If the title were built by chained arg() calls, a marker inside the name could be replaced
    // by a later argument; the name must come out as "t%1x%2".
    QTest::newRow("place markers in the name") << "genericgui"
                                               << "tarn-genericgui" << false << "t%1x%2";
    // The name is put in once, even where it holds the marker it replaces.
    QTest::newRow("angle brackets in the name") << "genericgui"
                                                << "tarn-genericgui" << false << "a<>b";
    // This form title itself ends in a space and the test adds " <", so two spaces are expected
    // between the dash and the bracket.
    QTest::newRow("E4200, non-ASCII name") << "e4200gui"
                                           << "Tarn MOXA E4200 Configuration - " << false
                                           << QStringLiteral("K\u00e4rnt\u00e9n \u6e29\u5ea6");
    // All 255 characters must appear in the title, with nothing cut off.
    QTest::newRow("longest name") << "genericgui"
                                  << "tarn-genericgui" << false << QString(255, QLatin1Char('n'));
}

void TestGuiSkeleton::titleFillsInTheInstanceName()
{
    QFETCH(QString, plugin);
    QFETCH(QString, formTitle);
    QFETCH(bool, languageChangeFirst);
    QFETCH(QString, instance);
    // Taken before the window exists, so it cannot be later than the time in the first title.
    const QDateTime start = QDateTime::currentDateTime();
    // Creation and registration are separate steps here, which leaves a span in which the window
    // is visible but has no instance name.
    PluginInterface* p = gui->createWindowPlugin(plugin);
    QVERIFY(p);
    QPointer<QWidget> w = gui->window(p);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Shown at once, before registration: the template still holds "<>".
    QTRY_VERIFY_WITH_TIMEOUT(titleMatches(w->windowTitle(), formTitle + " <> ", start), 30000);
    if (languageChangeFirst) {
        // Retitling at this point must keep the "<>" in place, or the name could not be filled in
        // after registration.
        gui->changeLanguage(QStringLiteral("en"));
        QVERIFY(titleMatches(w->windowTitle(), formTitle + " <> ", start));
    }
    QVERIFY(gui->registerWindowPlugin(p, instance) > 0);
    // Still measured from the first moment: the title may keep its old minute or take the current
    // one when the name is put in.
    QTRY_VERIFY_WITH_TIMEOUT(titleMatches(w->windowTitle(), formTitle + " <" + instance + "> ", start),
                             30000);
    gui->unloadFromManager(p);
}

void TestGuiSkeleton::languageChangeRetitlesAtOnce()
{
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), QStringLiteral("lang1"));
    QVERIFY(w);
    QTRY_VERIFY_WITH_TIMEOUT(w->windowTitle().contains("<lang1>"), 30000);
    // Taken anew after the wait for the name, which may have lasted into another minute.
    const QDateTime start = QDateTime::currentDateTime();
    // A title changed behind the window's back is set again at once, not at the next minute.
    w->setWindowTitle(QStringLiteral("elsewhere"));
    gui->changeLanguage(QStringLiteral("de"));
    // Checked without waiting: the title must be set by the time the language change returns.
    QVERIFY(titleMatches(w->windowTitle(), "tarn-genericgui <lang1> ", start));
    // The harness is shared, so the language is put back for the tests that follow.
    gui->changeLanguage(QStringLiteral("en"));
}

void TestGuiSkeleton::doubleClickTogglesMaximised()
{
    MessageCapture log;
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), QStringLiteral("click1"));
    QVERIFY(w);
    QTRY_VERIFY_WITH_TIMEOUT(w->windowTitle().contains("<click1>"), 30000);
    QVERIFY(!(w->windowState() & Qt::WindowMaximized));
    // The left margin belongs to the window itself, not to a widget of the form.
    const QPoint own(3, w->height() / 2);
    QCOMPARE(w->childAt(own), nullptr);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, own);
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, own);
    QVERIFY(!(w->windowState() & Qt::WindowMaximized));
    // The traced text is the head of the title without its time, ending in a space. One line is
    // expected for maximising and one for restoring.
    const QStringList lines = log.matching(QRegularExpression(
        kIso + QStringLiteral("tarl::GenericWidget::mouseDoubleClickEvent tarn-genericgui <click1> $")));
    QCOMPARE(lines.size(), 2);
}

void TestGuiSkeleton::helpLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("passedOn");
    QTest::newRow("empty link ignored") << QString() << false;
    QTest::newRow("page and anchor") << "genericgui/genericgui.html#Table" << true;
}

void TestGuiSkeleton::helpLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, passedOn);
    // The method runs once per data row; the counter gives the rows the instances "help1" and
    // "help2", as their windows stay open.
    static int n = 0;
    QWidget* w = gui->openWindow(QStringLiteral("genericgui"), QStringLiteral("help%1").arg(++n));
    QVERIFY(w);
    auto* field = w->findChild<QWidget*>(QStringLiteral("tarnLineEdit"));
    QVERIFY(field);
    tarl::test::dataBound(field)->setHyperLink(link);
    // Started after the window is open, so the counts below concern the key presses alone.
    MessageCapture log;
    const int before = gui->helpLinks().size();
    // F1 on the widget: the link travels to the plug-in's thread and on to the manager.
    QTest::keyClick(field, Qt::Key_F1);
    // The link is escaped because it contains ".", which would otherwise match any character.
    const QRegularExpression line(kIso +
                                  QStringLiteral("tarl::GenericGui::setHelpHyperLinkSlot F1 w/o modifiers "
                                                 "pressed for help, hyper link: ") +
                                  QRegularExpression::escape(link) + "$");
    if (passedOn) {
        QTRY_COMPARE_WITH_TIMEOUT(gui->helpLinks().size(), before + 1, 30000);
        QCOMPARE(gui->helpLinks().constLast(), link);
        QCOMPARE(log.matching(line).size(), 1);
    }
    else {
        // Another, non-empty link afterwards proves the empty one went through the same road.
        tarl::test::dataBound(field)->setHyperLink(QStringLiteral("after"));
        QTest::keyClick(field, Qt::Key_F1);
        QTRY_COMPARE_WITH_TIMEOUT(gui->helpLinks().size(), before + 1, 30000);
        QCOMPARE(gui->helpLinks().constLast(), QStringLiteral("after"));
        // F1 was pressed twice but one line is expected: the empty link is dropped before the slot
        // writes its trace.
        QCOMPARE(log.matching(QRegularExpression(QStringLiteral("setHelpHyperLinkSlot"))).size(), 1);
    }
}

void TestGuiSkeleton::traceLinesAndIdentity()
{
    // Held by pointer so that the capture can be ended at a chosen point, once the lines have been
    // copied out.
    std::unique_ptr<MessageCapture> log(new MessageCapture);
    PluginInterface* p = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("demo1"));
    QVERIFY(p);
    QPointer<QWidget> w = gui->window(p);
    QVERIFY(gui->waitBound(w));
    QTRY_VERIFY_WITH_TIMEOUT(w->windowTitle().contains("<demo1>"), 30000);
    QCOMPARE(p->metaObject()->className(), "tarl::GenericGui");
    QCOMPARE(w->metaObject()->className(), "tarl::GenericWidget");
    QCOMPARE(p->RequestLocalPluginDesc(), QStringLiteral("Tarn Generic GUI"));
    QCOMPARE(p->GetHelpHTMLFile(), QStringLiteral("genericgui/genericgui.html"));
    QCOMPARE(p->GetLocalPluginName(), QStringLiteral("genericgui"));
    // The lookup by interface identifier is what qobject_cast relies on for an interface declared
    // to Qt; a null result would mean the plug-in does not offer it.
    QVERIFY(p->qt_metacast("TarnPlugin.PluginInterface/1.0"));
    // Asked for minimise, maximise and context help; Qt adds title and system menu to them.
    const Qt::WindowFlags asked(0x0201C000);
    // Masked before comparing, so flags that Qt adds beyond those asked for do not matter.
    QCOMPARE(w->windowFlags() & asked, asked);
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(w->isWindow());
    QCOMPARE(w->parentWidget(), nullptr);
    gui->unloadFromManager(p);
    // Runs the window's destructor now; its trace line is the last one expected below and would be
    // missing otherwise.
    GuiHarness::flushDeferredDeletes();
    QVERIFY(w.isNull());

    // The order is part of the check: the window is constructed unnamed before the plug-in is
    // loaded, and it is destroyed, by then named, after the unload.
    const QStringList expected{
        "tarl::GenericWidget::GenericWidget <>", "tarl::GenericGui::Load genericgui<demo1>",
        "tarl::GenericGui::ReleasePlugin genericgui", "tarl::GenericGui::Unload genericgui<demo1>",
        "tarl::GenericWidget::~GenericWidget <demo1>"};
    const QStringList lines = log->matching(QRegularExpression(kIso + "tarl::Generic"));
    log.reset();
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(QRegularExpression(kIso + QRegularExpression::escape(expected.at(i)) + "$")
                     .match(lines.at(i))
                     .hasMatch(),
                 qPrintable(lines.at(i)));
}

void TestGuiSkeleton::closingAsksOnceForUnloading_data()
{
    QTest::addColumn<int>("closes");
    QTest::newRow("closed once") << 1;
    QTest::newRow("closed twice") << 2;
}

void TestGuiSkeleton::closingAsksOnceForUnloading()
{
    QFETCH(int, closes);
    const QString instance = QStringLiteral("close%1").arg(closes);
    PluginInterface* p = gui->loadWindowPlugin(QStringLiteral("genericgui"), instance);
    QVERIFY(p);
    // Kept by value, because the plug-in object is deleted during the close and its id is needed
    // afterwards.
    const tarl::PLUGINID id = p->GetLocalPluginId();
    QPointer<QWidget> w = gui->window(p);
    QVERIFY(gui->waitBound(w));
    QTRY_VERIFY_WITH_TIMEOUT(w->windowTitle().contains("<" + instance + ">"), 30000);
    const int before = gui->unloadRequests().size();
    MessageCapture log;
    // The pointer is tested at each turn in case the window is already deleted. In the second row
    // it must survive the first close, or the trace count at the end would be one instead of two.
    for (int i = 0; i < closes && w; ++i)
        w->close();
    // The manager answered at once: the plug-in is unloaded and deleted, the window hidden.
    QCOMPARE(gui->unloadRequests().mid(before), QList<tarl::PLUGINID>{id});
    QVERIFY(!gui->isLoaded(p));
    // Either state is accepted until the deferred deletions run: already deleted, or still there
    // but hidden.
    QVERIFY(w.isNull() || !w->isVisible());
    GuiHarness::flushDeferredDeletes();
    QVERIFY(w.isNull());
    // Every close event is traced; only the first asks for unloading.
    QCOMPARE(
        log.matching(QRegularExpression(kIso + "tarl::GenericWidget::closeEvent <" + instance + ">$")).size(),
        closes);
}

void TestGuiSkeleton::unloadingFromTheManagerSendsNoCloseAndNoRequest()
{
    PluginInterface* p = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("manager1"));
    QVERIFY(p);
    QPointer<QWidget> w = gui->window(p);
    QVERIFY(gui->waitBound(w));
    CloseCounter counter;
    // Installed before the unload, so a close event sent as part of it would be counted.
    w->installEventFilter(&counter);
    const int before = gui->unloadRequests().size();
    gui->unloadFromManager(p);
    QVERIFY(w.isNull() || !w->isVisible());
    GuiHarness::flushDeferredDeletes();
    QVERIFY(w.isNull());
    // Read after the window is gone, which covers a close event sent during its deletion as well.
    QCOMPARE(counter.closes, 0);
    QCOMPARE(gui->unloadRequests().size(), before);
}

void TestGuiSkeleton::unloadingWhileAModalDialogIsOpen()
{
    PluginInterface* p = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("modal1"));
    QVERIFY(p);
    QPointer<QWidget> w = gui->window(p);
    QVERIFY(gui->waitBound(w));
    const int before = gui->unloadRequests().size();
    // The dialog is a child of the window and goes with it, so it is created on the heap and
    // watched through a QPointer; a dialog on the stack would be deleted twice.
    QPointer<QDialog> dialog = new QDialog(w);
    dialog->setModal(true);
    // The manager unloads the plug-in while the dialog's own event loop runs.
    bool unloaded = false;
    // The timer fires once exec() runs its event loop, which puts the unload inside the modal
    // loop. Capturing by reference is sound because exec() keeps this method on the stack.
    QTimer::singleShot(0, dialog, [&]() {
        gui->unloadFromManager(p);
        unloaded = true;
    });
    // Ends the dialog after 30 seconds if the unload did not, so the test cannot hang. With the
    // dialog as context, the timer is dropped when the dialog is deleted.
    QTimer::singleShot(30000, dialog, [&]() {
        if (dialog)
            dialog->reject();
    });
    // Returns when the unload takes the window away. A dialog that ends without being accepted
    // yields Rejected, which is 0.
    const int result = dialog->exec();
    QVERIFY(unloaded);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!gui->isLoaded(p));
    QVERIFY(w.isNull() || !w->isVisible());
    GuiHarness::flushDeferredDeletes();
    QVERIFY(w.isNull());
    QVERIFY(dialog.isNull());
    QCOMPARE(gui->unloadRequests().size(), before);
}

// The window waits for its deferred deletion after its plug-in was unloaded from the manager; a
// close reaching it then (the shell closing its windows) asks to unload nothing more.
void TestGuiSkeleton::closedAfterItsPluginWasUnloaded()
{
    PluginInterface* p = gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("late1"));
    QVERIFY(p);
    QPointer<QWidget> w = gui->window(p);
    QVERIFY(gui->waitBound(w));
    const int before = gui->unloadRequests().size();
    gui->unloadFromManager(p);
    QVERIFY(!gui->isLoaded(p));
    // The close is sent only if the deferred deletion has not happened yet; on a deleted window
    // there would be nothing to test.
    if (w)
        w->close();
    QCOMPARE(gui->unloadRequests().size(), before);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(w.isNull());
}

void TestGuiSkeleton::closingBeforeTheFormIsBound()
{
    // Registered and loaded, but the binding request has not reached the GUI thread yet.
    PluginInterface* p = gui->createWindowPlugin(QStringLiteral("genericgui"));
    QVERIFY(p);
    QPointer<QWidget> w = gui->window(p);
    QVERIFY(gui->registerWindowPlugin(p, QStringLiteral("early1")) > 0);
    auto* autoConnect = w->findChild<TarnAutoConnectWidget*>();
    // Proves the starting point: the instance's settings name has not been set, so the close below
    // really comes before the binding.
    QVERIFY(autoConnect->settingsName().isEmpty());
    w->close();
    QVERIFY(!gui->isLoaded(p));
    // Delivers what is still queued for the GUI thread, the binding request included, after the
    // plug-in was unloaded and before the window's deletion is forced.
    QCoreApplication::processEvents();
    GuiHarness::flushDeferredDeletes();
    QVERIFY(w.isNull());
}

void TestGuiSkeleton::twoWindowPluginsShowTheirOwnForms()
{
    PluginInterface* demoPlugin =
        gui->loadWindowPlugin(QStringLiteral("genericgui"), QStringLiteral("both1"));
    PluginInterface* distoPlugin =
        gui->loadWindowPlugin(QStringLiteral("leicadistogui"), QStringLiteral("both2"));
    QVERIFY(demoPlugin && distoPlugin);
    QWidget* demo = gui->window(demoPlugin);
    QWidget* disto = gui->window(distoPlugin);
    QVERIFY(gui->waitBound(demo));
    QVERIFY(gui->waitBound(disto));
    // Same class names, but each plug-in runs its own copy of the skeleton.
    QCOMPARE(demoPlugin->metaObject()->className(), distoPlugin->metaObject()->className());
    // Comparing addresses tells the copies apart: each library carries its own static meta object,
    // although the class names in them are equal.
    QVERIFY(demoPlugin->metaObject() != distoPlugin->metaObject());
    QVERIFY(demo->metaObject() != disto->metaObject());
    QVERIFY(demo->findChild<QWidget*>(QStringLiteral("tarnTableMappedProfileStats")));
    // Presence of one form's widgets is paired with absence of the other's, so mixed-up forms
    // would fail on both windows.
    QVERIFY(!demo->findChild<QTabWidget*>());
    QVERIFY(disto->findChild<QTabWidget*>(QStringLiteral("tabWidgetLeicaDisto")));
    QVERIFY(!disto->findChild<QWidget*>(QStringLiteral("tarnTableMappedProfileStats")));
    QTRY_VERIFY_WITH_TIMEOUT(demo->windowTitle().startsWith("tarn-genericgui <both1> "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(disto->windowTitle().startsWith("tarn-leicadistogui <both2> "), 30000);
    QCOMPARE(demo->size(), QSize(616, 615));
    QCOMPARE(disto->size(), QSize(620, 530));
    QCOMPARE(demo->contextMenuPolicy(), Qt::DefaultContextMenu);
    QCOMPARE(disto->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The demonstration form names an icon no resource carries; the Leica window has its own.
    QVERIFY(demo->windowIcon().availableSizes().isEmpty());
    QCOMPARE(disto->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    // The policy asks for a menu made from the window's actions, and at this point there are none
    // to show.
    QVERIFY(disto->actions().isEmpty());
    // Each form's widgets are bound to their own instance.
    QCOMPARE(tarl::test::boundPublicationNames(demo),
             (QStringList{"both1.MappedProfile.Stats", "both1.NotYetAssigned"}));
    // Whole lists are compared, so a missing binding, an extra one or one carrying the prefix
    // "both1" fails.
    QCOMPARE(tarl::test::boundPublicationNames(disto),
             (QStringList{"both2.Disto.Command", "both2.Disto.Type", "both2.Link.Device",
                          "both2.Link.Settings", "both2.Link.Timeout"}));
}

QTEST_MAIN(TestGuiSkeleton)
#include "tst_guiskeleton.moc"
