// The Leica Disto settings window: its form, what the operator's actions write, what arriving
// values show, its resources, and that it writes nothing by itself.

#include "distosimulator.h"
#include "fakepublisher.h"
#include "forminspector.h"
#include "guiharness.h"
#include "messagecapture.h"
#include "showonly.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include <limits>

using tarl::test::FakePublisher;
using tarl::test::FakeRequest;
using tarl::test::GuiHarness;

namespace {

// Reads the publications the fake link offers. TARN_GUI_TEST_TABLES must expand to a string
// literal, as the compiler joins it to the file name. An unreadable or empty table only warns
// here; the size check in initTestCase() is what stops the run.
QList<tarl::test::FakeEntry> leicaTable()
{
    QString error;
    const auto table =
        FakePublisher::readTable(QStringLiteral(TARN_GUI_TEST_TABLES "/leicadistogui.fake"), &error);
    if (table.isEmpty())
        qWarning() << "leicadistogui.fake:" << error;
    return table;
}

// One entry for each translation file that resources() loads. A name here must match the suffix of
// a leicadistogui_*.qm resource exactly, including the case and the underscore.
const QStringList kLanguages{"sv", "ru", "fi", "de", "en", "ms", "ko", "zh_CN", "zh_TW", "es_MX"};

// The operator types a command into the window's command field and leaves it for the device
// field, as the field sends only on Return with the focus in it.
void typeCommand(QWidget* w, QLineEdit* command, QLineEdit* device, const QString& text)
{
    // The tests keep several windows open, and a widget gets keyboard focus only in the active
    // one, so the window is brought forward first. A failing check here returns from this helper
    // alone: the test is marked failed, but the caller goes on.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    command->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(command->hasFocus(), 30000);
    // Selecting the old text makes the typed text replace it. Without this, typing 3 into a field
    // that shows 0 would give a two-digit text instead of 3.
    command->selectAll();
    QTest::keyClicks(command, text);
    QTest::keyClick(command, Qt::Key_Return);
    // Moving the focus away also leaves the command field without an edit in progress, so the
    // callers can wait for the link's 0 to appear in it.
    device->setFocus(Qt::OtherFocusReason);
}

} // namespace

// Drives the settings window in two ways. The earlier slots and the table-driven ones share one
// window on the fake publisher "disto1", where requests can be counted and values published at
// will. The others load the real leicadisto link under an instance name of their own, mostly with
// a simulated meter behind it. Qt Test runs the slots in the order declared and feeds each one
// that has a _data twin its rows, so a slot on the shared window must set up the values it depends
// on.
class TestLeicaDistoGui : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifest_data();
    void manifest();
    void pageAndWindow();
    void resources();
    void initialTextsWithoutLink();
    void operatorActions_data();
    void operatorActions();
    void arrivingTypeSelectsItem();
    void languageChangeKeepsItemsAndIndex();
    void showsWithoutWriting();
    void realLinkTakesCommand();
    void typeNamingNoMeterKeepsTheItem_data();
    void typeNamingNoMeterKeepsTheItem();
    void sameCommandAgainOnceCleared();
    void entryWhileTheLinkIsAwayIsNeverSent_data();
    void entryWhileTheLinkIsAwayIsNeverSent();
    void settingsTypedAreTheNextLoadsLine();
    void commandToASilentMeterThenAgainOnceItAnswers();
    void commandLeftStandingIsNotTheNextRunsCommand();
    void windowClosedDuringACommandLeavesTheOtherWindow();
    void measurementCutShortByAnUnload();

private:
    // Types into a field of the shared window and presses Return. Unlike typeCommand() it leaves
    // the focus in the field.
    void typeInto(QLineEdit* edit, const QString& text);
    // Owned by this class: made in initTestCase() and deleted in cleanupTestCase().
    GuiHarness* gui = nullptr;
    // The shared window, bound to the instance "disto1". It comes from the harness and is not
    // deleted here.
    QWidget* window = nullptr;
    FakePublisher* fake = nullptr;
};

void TestLeicaDistoGui::initTestCase()
{
    gui = new GuiHarness;
    // The publisher is started before the window opens, so the window finds its publications at
    // once. The opposite order, window first and link later, is tested in
    // settingsTypedAreTheNextLoadsLine().
    fake = gui->startFakePublisher(QStringLiteral("disto1"), leicaTable());
    // One entry for each of the window's five bound widgets. An unreadable table would give 0 and
    // stop the run here instead of in later slots.
    QCOMPARE(fake->table().size(), 5);
    window = gui->openWindow(QStringLiteral("leicadistogui"), QStringLiteral("disto1"));
    QVERIFY(window);
    fake->settle();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestLeicaDistoGui::cleanupTestCase()
{
    delete gui;
}

// One row for each bound widget. The object names are part of the contract with the form and do
// not describe the field: the command, for example, is in tarnLineEditSystemNbrZones. The last
// column is the grid row, counted from 0, so the first widget in row 1 leaves row 0 to something
// else.
void TestLeicaDistoGui::manifest_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<int>("row");
    // The ampersand in a label text marks the shortcut letter. QLabel::text() returns it
    // unchanged, so it belongs in the expected text.
    QTest::newRow("type") << "tarnComboBoxSystemType"
                          << "TarnComboBoxWidget"
                          << "disto1.Disto.Type"
                          << "labelDeActuatorType"
                          << "Leica Disto sensor t&ype:" << 1;
    QTest::newRow("command") << "tarnLineEditSystemNbrZones"
                             << "TarnLineEditWidget"
                             << "disto1.Disto.Command"
                             << "labelSystemNbrZones"
                             << "Leica Disto command:" << 2;
    QTest::newRow("device") << "tarnLineEditLinkDevice"
                            << "TarnLineEditWidget"
                            << "disto1.Link.Device"
                            << "labelActuatorSerialDevice"
                            << "Leica Disto link &device:" << 3;
    QTest::newRow("settings") << "tarnLineEditLinkSettings"
                              << "TarnLineEditWidget"
                              << "disto1.Link.Settings"
                              << "labelActuatorSerialSettings"
                              << "Leica Disto link &settings:" << 4;
    QTest::newRow("timeout") << "tarnLineEditActuatorTimeoutCharToChar"
                             << "TarnLineEditWidget"
                             << "disto1.Link.Timeout"
                             << "labelActuatorTimeoutCharToChar"
                             << "Leica Disto link &timeout:" << 5;
}

// Checks one widget per row: its class, the publication it is bound to, the label that names it
// and the place of both in the grid.
void TestLeicaDistoGui::manifest()
{
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QString, bound);
    QFETCH(QString, label);
    QFETCH(QString, labelText);
    QFETCH(int, row);
    const QList<tarl::test::BoundWidget> widgets = tarl::test::inspectForm(window);
    // The total is checked in every row, so a bound widget added to the form without a row here
    // fails the test instead of going unnoticed.
    QCOMPARE(widgets.size(), 5);
    const auto it = std::find_if(widgets.begin(), widgets.end(),
                                 [&](const tarl::test::BoundWidget& b) { return b.objectName == object; });
    QVERIFY(it != widgets.end());
    QCOMPARE(it->className, className);
    QCOMPARE(it->names, QStringList{bound});
    QCOMPARE(it->boundNames, QStringList{bound});
    QCOMPARE(it->index, 0);
    // The help text may be missing, but one that is present has to name the publication.
    QVERIFY(it->widget->whatsThis().isEmpty() || it->widget->whatsThis().contains(bound));
    auto* l = window->findChild<QLabel*>(label);
    QVERIFY(l);
    QCOMPARE(l->text(), labelText);
    // The buddy link is what makes the label's shortcut letter move the focus to the widget.
    QCOMPARE(l->buddy(), it->widget);
    auto* grid =
        qobject_cast<QGridLayout*>(window->findChild<QLayout*>(QStringLiteral("gridLayoutGeneralSettings")));
    QVERIFY(grid);
    // getItemPosition() leaves its outputs alone when the index is -1, which is what indexOf()
    // returns for an item outside the grid. A label that is not in the grid therefore keeps -1, -1
    // and fails the comparison.
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(l), &r, &c, &rs, &cs);
    // QPoint takes the column as x and the row as y. For the type row the label is expected at (0,
    // 1) and the widget at (1, 1).
    QCOMPARE(QPoint(c, r), QPoint(0, row));
    // The variables still hold the label's position. A widget outside the grid would leave column
    // 0 in them, and the comparison with column 1 would fail.
    grid->getItemPosition(grid->indexOf(it->widget), &r, &c, &rs, &cs);
    QCOMPARE(QPoint(c, r), QPoint(1, row));
}

// Checks the parts of the form that are bound to no publication: the single tab, its caption, the
// list of meters and the object that carries the connection settings.
void TestLeicaDistoGui::pageAndWindow()
{
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetLeicaDisto"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("tabGeneralSettings"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
    auto* caption = window->findChild<QLabel*>(QStringLiteral("labelGeneralSettings"));
    QCOMPARE(caption->text(), QStringLiteral("General settings:"));
    QVERIFY(caption->font().bold());
    // pointSize() returns -1 for a font sized in pixels, so this also requires the form to give
    // the size in points.
    QCOMPARE(caption->font().pointSize(), 10);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    QCOMPARE(combo->count(), 3);
    // The order of the items matters as much as their texts, because the index is the value
    // written to .Disto.Type: choosing the D8 writes 2.
    QCOMPARE(combo->itemText(0), QStringLiteral("Leica Disto D3a BT"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Leica Disto D330i"));
    QCOMPARE(combo->itemText(2), QStringLiteral("Leica Disto D8"));
    QWidget* autoConnect = window->findChild<QWidget*>(QStringLiteral("tarnAutoConnect"));
    QVERIFY(autoConnect);
    // The prefix is the instance name the window was opened with, the same one that begins the
    // names of its publications.
    QCOMPARE(autoConnect->property("prefix").toString(), QStringLiteral("disto1"));
    QCOMPARE(autoConnect->property("serviceport").toString(), QStringLiteral("4801"));
    QCOMPARE(window->findChildren<QWidget*>(QStringLiteral("tarnAutoConnect")).size(), 1);
}

// Opens the help page, the icon and the translations by their ":/" paths, so they have to be built
// in as Qt resources under exactly these names.
void TestLeicaDistoGui::resources()
{
    QFile help(QStringLiteral(":/leicadistogui/leicadistogui.html"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    QVERIFY(help.readAll().contains("Leica Disto"));
    QVERIFY(!QPixmap(QStringLiteral(":/leicadistogui/leicadistogui.png")).isNull());
    for (const QString& lang : kLanguages) {
        // A new translator for each language keeps one file's content from answering for the next.
        QTranslator t;
        QVERIFY2(t.load(QStringLiteral(":/translations/leicadistogui_") + lang + ".qm"), qPrintable(lang));
        // The files carry no translated text: every language shows the form's texts.
        QCOMPARE(t.translate("GenericWidget", "Leica Disto command:"), QString());
    }
}

// No publisher named "nolink" is started here, so the window stays on the texts written in the
// form. They differ from what the real link publishes, /dev/rfcomm0 against com9, which lets other
// tests tell by the text whether a value has arrived.
void TestLeicaDistoGui::initialTextsWithoutLink()
{
    QWidget* w = gui->openWindow(QStringLiteral("leicadistogui"), QStringLiteral("nolink"));
    QVERIFY(w);
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkDevice"))->text(),
             QStringLiteral("/dev/rfcomm0"));
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkSettings"))->text(),
             QStringLiteral("19200,n,8,1"));
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditActuatorTimeoutCharToChar"))->text(),
             QStringLiteral("2000"));
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"))->text(),
             QStringLiteral("0"));
    QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"))->currentIndex(), 0);
    // While a widget is unbound its tooltip begins with "*** ". The tests with the real link use
    // that prefix to see whether a field is connected.
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkDevice"))->toolTip(),
             QStringLiteral("*** object <tarnLineEditLinkDevice> requesting connection to publisher "
                            "<nolink.Link.Device> ***"));
    w->close();
}

// An empty typed text means the widget gets only the key, and an empty written list means no
// request at all may go out. The publication is given without the instance name, which
// operatorActions() puts in front.
void TestLeicaDistoGui::operatorActions_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QVariantList>("written");
    // End moves the combo box to its last item. With three items that is index 2, the number
    // expected in the request.
    QTest::newRow("choosing Leica Disto D8 writes 2")
        << "tarnComboBoxSystemType" << QString() << int(Qt::Key_End) << ".Disto.Type" << QVariantList{2};
    // The command and the time-out are int publications: the number is written as one.
    QTest::newRow("3 and Return writes the number 3")
        << "tarnLineEditSystemNbrZones"
        << "3" << int(Qt::Key_Return) << ".Disto.Command" << QVariantList{3};
    QTest::newRow("a word for the command writes nothing")
        << "tarnLineEditSystemNbrZones"
        << "six" << int(Qt::Key_Return) << ".Disto.Command" << QVariantList{};
    QTest::newRow("a fraction for the command writes nothing")
        << "tarnLineEditSystemNbrZones"
        << "2.7" << int(Qt::Key_Return) << ".Disto.Command" << QVariantList{};
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1, a plausible time-out the
    // operator never typed, so the entry has to be refused as a whole.
    QTest::newRow("a time-out beyond int writes nothing")
        << "tarnLineEditActuatorTimeoutCharToChar"
        << "4294967297" << int(Qt::Key_Return) << ".Link.Timeout" << QVariantList{};
    QTest::newRow("device and keypad Enter")
        << "tarnLineEditLinkDevice"
        << "/dev/rfcomm1" << int(Qt::Key_Enter) << ".Link.Device" << QVariantList{"/dev/rfcomm1"};
    // Tab moves the focus on, so this row shows that leaving a changed field sends it just as
    // Return does.
    QTest::newRow("timeout and leaving the field")
        << "tarnLineEditActuatorTimeoutCharToChar"
        << "2500" << int(Qt::Key_Tab) << ".Link.Timeout" << QVariantList{2500};
    // Return is pressed without typing. The field has to compare its text with the published
    // value, as otherwise each Return would send a request.
    QTest::newRow("settings left unchanged writes nothing")
        << "tarnLineEditLinkSettings" << QString() << int(Qt::Key_Return) << ".Link.Settings"
        << QVariantList{};
    QTest::newRow("command left unchanged writes nothing")
        << "tarnLineEditSystemNbrZones" << QString() << int(Qt::Key_Tab) << ".Disto.Command"
        << QVariantList{};
}

// Performs one operator action on the shared window and compares the requests that reach the fake
// publisher with the expected ones.
void TestLeicaDistoGui::operatorActions()
{
    QFETCH(QString, object);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, publication);
    QFETCH(QVariantList, written);
    // Settling before clearing keeps a request still on its way from the previous row out of this
    // row's count.
    fake->settle();
    fake->clearRequests();
    auto* w = window->findChild<QWidget*>(object);
    QVERIFY(w);
    // Other windows of this test may have been active since.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The key goes to the widget with its focus in place, since a field sends on Return or on
    // losing the focus it really had.
    w->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(w->hasFocus(), 30000);
    // The combo box is no QLineEdit, so the cast gives null and the typing is skipped. For it the
    // key alone is the action.
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !typed.isEmpty()) {
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    // Enter is the keypad's.
    QTest::keyClick(w, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    fake->settle();
    const QList<FakeRequest> requests = fake->requests();
    // The pause in settle() comes before this count, so a request sent late by the widget still
    // counts against a row that expects none.
    if (written.isEmpty()) {
        QCOMPARE(requests.size(), 0);
        return;
    }
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).name, "disto1" + publication);
    // The window writes the publication from its first element, index 0, with just the values in
    // the row.
    QCOMPARE(requests.at(0).index, 0);
    QCOMPARE(requests.at(0).values, written);
    // QVariant can call values of different number types equal, such as 3 and 3.0. The type is
    // compared separately so that a number sent as a double to an int publication is caught.
    QCOMPARE(requests.at(0).values.at(0).type(), written.at(0).type());
    // The request names its sender as window plugin, instance and widget, for example
    // leicadistogui<disto1>::tarnLineEditLinkDevice.
    QCOMPARE(requests.at(0).source.toString(), "leicadistogui<disto1>::" + object);
}

// Plays the link's side: a published 1 must select the item at index 1. The selection changes
// through code here and not by the operator, so it must not be sent back as a request.
void TestLeicaDistoGui::arrivingTypeSelectsItem()
{
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    fake->settle();
    fake->clearRequests();
    fake->publishValues(QStringLiteral(".Disto.Type"), {1});
    fake->settle();
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("Leica Disto D330i"));
    // Whatever number an earlier slot left in the command field, an arriving 0 has to replace it.
    fake->publishValues(QStringLiteral(".Disto.Command"), {0});
    fake->settle();
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"))->text(),
             QStringLiteral("0"));
    QCOMPARE(fake->requests().size(), 0);
}

// Changing the language makes the form set its texts again. Index 2 is chosen because a combo box
// that was emptied and refilled would fall back to another index, so a lost selection shows.
void TestLeicaDistoGui::languageChangeKeepsItemsAndIndex()
{
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    fake->publishValues(QStringLiteral(".Disto.Type"), {2});
    fake->settle();
    fake->clearRequests();
    QCOMPARE(combo->currentIndex(), 2);
    // The title is waited for before the loop, so that the checks after each change compare it
    // with a title that was already complete.
    QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith("tarn-leicadistogui <disto1> "), 30000);
    // English comes last, so the slots that follow run with the English texts again.
    for (const QString& lang : {QStringLiteral("de"), QStringLiteral("zh_CN"), QStringLiteral("en")}) {
        gui->changeLanguage(lang);
        fake->settle();
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("Leica Disto D3a BT"));
        QCOMPARE(combo->itemText(2), QStringLiteral("Leica Disto D8"));
        QVERIFY(window->windowTitle().startsWith("tarn-leicadistogui <disto1> "));
    }
    // Neither the changes of language nor the refreshed widgets may have written anything since
    // the requests were cleared.
    QCOMPARE(fake->requests().size(), 0);
}

// Leaves the work to the shared check, with an instance name of its own and a fresh copy of the
// table, so the shared window is not involved.
void TestLeicaDistoGui::showsWithoutWriting()
{
    const tarl::test::ShowOnlyResult r = tarl::test::checkShowsWithoutWriting(
        *gui, QStringLiteral("leicadistogui"), QStringLiteral("inv"), leicaTable());
    tarl::test::compareShowOnly(r);
    // Guards against an empty success: a check that ended after a few rounds would have found no
    // writes simply because it had hardly looked.
    QVERIFY(r.rounds > 5);
}

// Puts the window on the real link, without a meter, to show that the names in the form match the
// link's publications and that a typed command arrives there.
void TestLeicaDistoGui::realLinkTakesCommand()
{
    const QString link = tarl::test::PlatformHarness::pluginFile(QStringLiteral("leicadisto"));
    // The path is the failure message, as a plugin that has not been built or lies elsewhere is
    // the likely reason for a failure here.
    QVERIFY2(QFile::exists(link), qPrintable(link));
    // The capture starts before the plugin is loaded and lasts to the end of the slot, so the
    // message about the command falls within it.
    tarl::test::MessageCapture log;
    QVERIFY(gui->platform().loadPlugin(link, QStringLiteral("real1")));
    QWidget* w = gui->openWindow(QStringLiteral("leicadistogui"), QStringLiteral("real1"));
    QVERIFY(w);
    // The five names resolve: every widget shows its name and its publisher's description
    // (as rich text, whose markup is the widget library's business).
    for (const tarl::test::BoundWidget& b : tarl::test::inspectForm(w))
        QTRY_VERIFY2_WITH_TIMEOUT(b.widget->toolTip().contains(b.boundNames.value(0)) &&
                                      b.widget->toolTip().contains(QStringLiteral("LeicaDisto plugin:")),
                                  qPrintable(b.boundNames.value(0) + " shows " + b.widget->toolTip()), 30000);
    // com9 is the link's value and not the form's /dev/rfcomm0, so the text proves that a value
    // has arrived. Typing before that could be overwritten by the first value.
    QTRY_COMPARE_WITH_TIMEOUT(w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkDevice"))->text(),
                              QStringLiteral("com9"), 30000);
    auto* command = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    command->setFocus(Qt::OtherFocusReason);
    command->selectAll();
    QTest::keyClicks(command, QStringLiteral("3"));
    QTest::keyClick(command, Qt::Key_Return);
    // The link handles the command in its own time, so its message is polled for instead of being
    // expected right after Return.
    QTRY_VERIFY_WITH_TIMEOUT(
        !log.matching(QRegularExpression("command received for Leica Disto:.*3")).isEmpty(), 30000);
    w->close();
}

void TestLeicaDistoGui::typeInto(QLineEdit* edit, const QString& text)
{
    // Slots with windows of their own may have taken the activation since, and setFocus() gives no
    // keyboard focus in an inactive window.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Values that name none of the meters 0 to 2. Several would turn into a valid index if simply
// converted to int, which is what the rows are after.
void TestLeicaDistoGui::typeNamingNoMeterKeepsTheItem_data()
{
    QTest::addColumn<QVariant>("arriving");
    QTest::newRow("3, past the meters") << QVariant(3);
    QTest::newRow("-1") << QVariant(-1);
    // Converted to int, 0.5 would become 0 or 1 depending on the rounding, and either one is a
    // meter.
    QTest::newRow("a fraction") << QVariant(0.5);
    // Every ordered comparison with NaN is false, so a test written as "below 0 or above 2" would
    // let it through.
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    // Wrapped into an int it would read as meter 1.
    QTest::newRow("beyond int") << QVariant(4294967297.0);
    QTest::newRow("a word") << QVariant(QStringLiteral("D8"));
    // As a number true is 1, which would select the second meter.
    QTest::newRow("a switch") << QVariant(true);
    // An invalid QVariant, which converts to 0 and would select the first meter.
    QTest::newRow("never written") << QVariant();
}

// Starts from meter 2 because none of the rows would convert to 2: a value wrongly accepted moves
// the selection and is seen.
void TestLeicaDistoGui::typeNamingNoMeterKeepsTheItem()
{
    QFETCH(QVariant, arriving);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    fake->publishValues(QStringLiteral(".Disto.Type"), {2});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 2, 30000);
    fake->clearRequests();
    fake->publishValues(QStringLiteral(".Disto.Type"), {arriving});
    fake->settle();
    // Compared once, after settling, and not polled. The expected state is the one already shown,
    // so a polling check would pass at once and prove no more.
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->count(), 3);
    // A value of the right type selects again.
    fake->publishValues(QStringLiteral(".Disto.Type"), {0});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 0, 30000);
    QCOMPARE(fake->requests().size(), 0);
}

// The fake publisher keeps a command until the test publishes 0, which plays the link clearing it.
// The request count goes 1 after the first 3, still 1 after the second, and 2 once the 0 has
// arrived in between.
void TestLeicaDistoGui::sameCommandAgainOnceCleared()
{
    auto* command = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    fake->publishValues(QStringLiteral(".Disto.Command"), {0});
    fake->settle();
    fake->clearRequests();
    // The field shows the published 0, so 3 is a change and is sent.
    typeInto(command, QStringLiteral("3"));
    fake->settle();
    QCOMPARE(fake->requests(QStringLiteral(".Disto.Command")).size(), 1);
    // The link has not cleared the command yet: the field shows it, and the same number
    // entered again is no change.
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("3"), 30000);
    typeInto(command, QStringLiteral("3"));
    fake->settle();
    QCOMPARE(fake->requests(QStringLiteral(".Disto.Command")).size(), 1);
    // Cleared by the link, the field shows 0 again and the same command goes out a second time.
    fake->publishValues(QStringLiteral(".Disto.Command"), {0});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    typeInto(command, QStringLiteral("3"));
    fake->settle();
    const QList<FakeRequest> requests = fake->requests(QStringLiteral(".Disto.Command"));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(1).values, QVariantList{3});
    // Counted over all publications: the two commands were the only requests, and nothing else in
    // the window was written along the way.
    QCOMPARE(fake->requests().size(), 2);
    // Puts the command back to 0, so that no standing 3 is left for the slots that follow on the
    // same window.
    fake->publishValues(QStringLiteral(".Disto.Command"), {0});
    fake->settle();
}

// One row for a number and one for a text. Each typed value differs from what the field shows, so
// with the link present it would be sent.
void TestLeicaDistoGui::entryWhileTheLinkIsAwayIsNeverSent_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a command") << "tarnLineEditSystemNbrZones" << ".Disto.Command" << "3";
    QTest::newRow("a device") << "tarnLineEditLinkDevice" << ".Link.Device" << "/dev/rfcomm7";
}

// Takes one publication away from the fake link, types into its field, and brings the publication
// back. The entry must be dropped, not kept and sent on reconnection.
void TestLeicaDistoGui::entryWhileTheLinkIsAwayIsNeverSent()
{
    QFETCH(QString, object);
    QFETCH(QString, publication);
    QFETCH(QString, typed);
    auto* edit = window->findChild<QLineEdit*>(object);
    QVERIFY(edit);
    // The list is held in a local variable because both iterators have to come from the same list,
    // and it has to outlive them.
    const QList<tarl::test::FakeEntry> table = fake->table();
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [&](const tarl::test::FakeEntry& e) { return e.name == publication; });
    QVERIFY(entry != table.end());
    // A copy of the entry, taken before it is withdrawn, so that exactly the same publication can
    // be added again later.
    const tarl::test::FakeEntry kept = *entry;
    // Publishing the table's own value first makes the text read next the link's value and not a
    // remnant of an earlier slot.
    fake->publishValues(publication, kept.values);
    fake->settle();
    const QString shown = edit->text();
    fake->clearRequests();
    fake->withdraw(publication);
    fake->settle();
    typeInto(edit, typed);
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
    // The link comes back: what was entered while it was away does not reach it (a command
    // to the meter long after the operator gave up on it), and the field shows the link's value.
    fake->addEntry(kept);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), shown, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!edit->toolTip().startsWith(QLatin1String("*** ")), 30000);
    // Leaving a changed field sends it, so an entry that was still pending would go out at this
    // moment. Moving the focus and counting once more covers that way too.
    window->findChild<QWidget*>(QStringLiteral("tarnComboBoxSystemType"))->setFocus(Qt::OtherFocusReason);
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
}

// The operator points the link at the meter's line from the window: the device, the serial
// settings and the time-out are kept by the link and read at its next load, while the window
// stays open. The window follows the link away and back, shows the stored values of the new run
// and sends its command through the line the new run opened.
void TestLeicaDistoGui::settingsTypedAreTheNextLoadsLine()
{
    // The simulator opens a pseudo terminal, and its path is what the operator types as the
    // device, so the link talks to it as to a serial line.
    DistoSimulator meter;
    QVERIFY(meter.openPty());
    // The window is there first, showing the form's texts, and binds once the link loads.
    QWidget* w = gui->openWindow(QStringLiteral("leicadistogui"), QStringLiteral("story1"));
    QVERIFY(w);
    auto* device = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkDevice"));
    auto* settings = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkSettings"));
    auto* timeout = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditActuatorTimeoutCharToChar"));
    auto* command = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    QCOMPARE(device->text(), QStringLiteral("/dev/rfcomm0"));
    QVERIFY(device->toolTip().startsWith(QLatin1String("*** ")));
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("leicadisto"));
    tarl::PluginInterface* link = gui->platform().loadPlugin(file, QStringLiteral("story1"));
    QVERIFY(link);
    // Both expected texts differ from the form's /dev/rfcomm0 and 19200,n,8,1, so they can only
    // have come from the link.
    QTRY_COMPARE_WITH_TIMEOUT(device->text(), QStringLiteral("com9"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(settings->text(), QStringLiteral("9600,n,8,1"), 30000);
    // Works like typeInto() but on this test's own window. A failing check returns from the lambda
    // only, and the waits after each call then show the missing value.
    const auto typeHere = [&](QLineEdit* edit, const QString& text) {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        edit->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    // Each value serves three times: as the text to type, as the value expected in the link, and
    // as the text expected after the reload. 1500 is an int because the time-out is published as
    // one.
    const struct {
        QLineEdit* edit;
        const char* name;
        QVariant value;
    } typed[] = {{device, "story1.Link.Device", meter.devicePath()},
                 {settings, "story1.Link.Settings", QStringLiteral("19200,n,8,1")},
                 {timeout, "story1.Link.Timeout", 1500}};
    for (const auto& t : typed) {
        typeHere(t.edit, t.value.toString());
        bool ok = false;
        // Waits until the link itself holds the value. The field shows what was typed at once and
        // would not prove that the link took it before it is unloaded.
        gui->platform().waitForValue(
            QString::fromLatin1(t.name), [&](const tarl::TarnVArray& v, int) { return v.value(0) == t.value; },
            30000, &ok);
        QVERIFY2(ok, t.name);
    }
    auto* type = w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    QCOMPARE(type->currentIndex(), 0);
    type->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(type->hasFocus(), 30000);
    // End selects the last item, so the type goes from 0 to 2, a value that can be told from the
    // default after the reload.
    QTest::keyClick(type, Qt::Key_End);
    bool stored = false;
    gui->platform().waitForValue(
        QStringLiteral("story1.Disto.Type"), [&](const tarl::TarnVArray& v, int) { return v.value(0) == 2; }, 30000,
        &stored);
    QVERIFY(stored);
    // Nothing reached the meter: the first run keeps the line it loaded with.
    QVERIFY(meter.commands.isEmpty());

    gui->platform().unload(link->GetLocalPluginId());
    // The loss of the binding is awaited before the link is loaded again. Otherwise the later
    // check for a bound field could pass on the old binding.
    QTRY_VERIFY_WITH_TIMEOUT(device->toolTip().startsWith(QLatin1String("*** ")), 30000);
    link = gui->platform().loadPlugin(file, QStringLiteral("story1"));
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(!device->toolTip().startsWith(QLatin1String("*** ")), 30000);
    // The new run publishes what the old one stored, so the fields show the typed values again and
    // not com9 and 9600,n,8,1.
    for (const auto& t : typed)
        QTRY_COMPARE_WITH_TIMEOUT(t.edit->text(), t.value.toString(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!command->toolTip().startsWith(QLatin1String("*** ")), 30000);
    // Unlike the settings, the command is not carried over: the new run starts with 0.
    QCOMPARE(command->text(), QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(type->currentIndex(), 2, 30000);

    // The second run talks to the meter: the command goes out on the stored line, is answered,
    // and the field returns to 0.
    typeHere(command, QStringLiteral("3"));
    // Command 3 appears on the line as "p". Its arrival at the simulator proves that the new run
    // opened the typed device.
    QTRY_VERIFY_WITH_TIMEOUT(meter.commands.contains(QStringLiteral("p")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    w->close();
    // The pointer was set again by the second load, so this unloads the second run.
    gui->platform().unload(link->GetLocalPluginId());
}

// The meter falls silent while the operator sends a command: the exchange ends in the link's
// time-out, and the command field keeps the command, which was never carried out. Once the
// meter answers again, a command of the operator goes out, the field returns to 0, and the
// command that found the meter silent can be given again.
void TestLeicaDistoGui::commandToASilentMeterThenAgainOnceItAnswers()
{
    DistoSimulator meter;
    QVERIFY(meter.openPty());
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("leicadisto"));
    tarl::PluginInterface* link = gui->platform().loadPlugin(file, QStringLiteral("story2"));
    QVERIFY(link);
    // Only the device has to be changed here; the other settings stay as the link publishes them.
    const QList<QPair<QString, QVariant>> settings{{".Link.Device", meter.devicePath()}};
    for (const auto& s : settings) {
        const QString name = QStringLiteral("story2") + s.first;
        // The device is written straight to the link, without a window, since typing it is already
        // covered by settingsTypedAreTheNextLoadsLine().
        QVERIFY(gui->platform().requestUpdate(name, tarl::TarnVArray{s.second}, 0));
        bool ok = false;
        gui->platform().waitForValue(
            name, [&](const tarl::TarnVArray& v, int) { return v.value(0) == s.second; }, 30000, &ok);
        QVERIFY2(ok, qPrintable(name));
    }
    // The link reads its device at load, so the path takes effect only in a second run.
    gui->platform().unload(link->GetLocalPluginId());
    link = gui->platform().loadPlugin(file, QStringLiteral("story2"));
    QVERIFY(link);
    QWidget* w = gui->openWindow(QStringLiteral("leicadistogui"), QStringLiteral("story2"));
    QVERIFY(w);
    auto* command = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    auto* device = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkDevice"));
    QTRY_VERIFY_WITH_TIMEOUT(!command->toolTip().startsWith(QLatin1String("*** ")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    const auto send = [&](const QString& text) { typeCommand(w, command, device, text); };
    // The link's own polls reach the meter first: the line is open.
    QTRY_VERIFY_WITH_TIMEOUT(!meter.commands.isEmpty(), 30000);

    // Started only now, so a message matched below belongs to the command sent next.
    tarl::test::MessageCapture log;
    meter.setFault(DistoSimulator::Silent);
    meter.commands.clear();
    send(QStringLiteral("3"));
    // The time-out ends the exchange; the command stands, not carried out.
    QTRY_VERIFY_WITH_TIMEOUT(!log.matching(QRegularExpression("command processed for Leica Disto:.*3")).isEmpty(),
                             30000);
    // The "processed" message marks the end of the exchange, whatever its outcome. The field still
    // showing 3 is what tells the operator that the command was not carried out.
    QCOMPARE(command->text(), QStringLiteral("3"));

    meter.setFault(DistoSimulator::NoFault);
    meter.commands.clear();
    // A different number is needed here: the field still shows 3, and entering 3 again would be no
    // change and would send nothing. Command 5 reaches the meter as "G".
    send(QStringLiteral("5"));
    QTRY_VERIFY2_WITH_TIMEOUT(meter.commands.contains(QStringLiteral("G")), qPrintable(meter.commands.join(' ')),
                              30000);
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    // Cleared so that a "p" found below comes from the command sent next and not from an earlier
    // one.
    meter.commands.clear();
    send(QStringLiteral("3"));
    QTRY_VERIFY_WITH_TIMEOUT(meter.commands.contains(QStringLiteral("p")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    w->close();
    gui->platform().unload(link->GetLocalPluginId());
}

// A command that found the meter silent still stands in the field when the link is unloaded.
// The next run of the link starts with no command: the field shows 0, nothing goes to the meter
// by itself, and the same command given again goes out once, on the line the new run opened.
void TestLeicaDistoGui::commandLeftStandingIsNotTheNextRunsCommand()
{
    DistoSimulator meter;
    QVERIFY(meter.openPty());
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("leicadisto"));
    const QString instance = QStringLiteral("story3");
    tarl::PluginInterface* link = gui->platform().loadPlugin(file, instance);
    QVERIFY(link);
    const QString deviceName = instance + QStringLiteral(".Link.Device");
    // The first run serves only to store the simulator's path. The second run, loaded below, opens
    // it.
    QVERIFY(gui->platform().requestUpdate(deviceName, tarl::TarnVArray{meter.devicePath()}, 0));
    bool ok = false;
    gui->platform().waitForValue(
        deviceName, [&](const tarl::TarnVArray& v, int) { return v.value(0) == meter.devicePath(); }, 30000, &ok);
    QVERIFY(ok);
    gui->platform().unload(link->GetLocalPluginId());
    link = gui->platform().loadPlugin(file, instance);
    QVERIFY(link);
    QWidget* w = gui->openWindow(QStringLiteral("leicadistogui"), instance);
    QVERIFY(w);
    auto* command = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    auto* device = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkDevice"));
    QTRY_VERIFY_WITH_TIMEOUT(!command->toolTip().startsWith(QLatin1String("*** ")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    const auto send = [&](const QString& text) { typeCommand(w, command, device, text); };

    tarl::test::MessageCapture log;
    meter.setFault(DistoSimulator::Silent);
    send(QStringLiteral("3"));
    QTRY_VERIFY_WITH_TIMEOUT(!log.matching(QRegularExpression("command processed for Leica Disto:.*3")).isEmpty(),
                             30000);
    QCOMPARE(command->text(), QStringLiteral("3"));
    gui->platform().unload(link->GetLocalPluginId());
    // Once the link is gone the field keeps its last text, so the standing 3 is still there when
    // the next run arrives and could be mistaken for a new entry.
    QTRY_VERIFY_WITH_TIMEOUT(command->toolTip().startsWith(QLatin1String("*** ")), 30000);
    QCOMPARE(command->text(), QStringLiteral("3"));

    meter.setFault(DistoSimulator::NoFault);
    // From here on the list holds only what the third run sends, which the count of "p" at the end
    // relies on.
    meter.commands.clear();
    link = gui->platform().loadPlugin(file, instance);
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(!command->toolTip().startsWith(QLatin1String("*** ")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    bool stored = false;
    // Reads the publication itself as well as the field, because a field showing 0 does not prove
    // that the link holds 0. The condition accepts the first value of any kind, and the comparison
    // below then judges it.
    const tarl::TarnVArray held = gui->platform().waitForValue(
        instance + QStringLiteral(".Disto.Command"), [](const tarl::TarnVArray& v, int) { return !v.isEmpty(); },
        30000, &stored);
    QVERIFY(stored);
    QCOMPARE(held.value(0), QVariant(0));

    // With 0 in the field the same 3 is a change again and goes out.
    send(QStringLiteral("3"));
    QTRY_VERIFY2_WITH_TIMEOUT(meter.commands.contains(QStringLiteral("p")), qPrintable(meter.commands.join(' ')),
                              30000);
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    // Counted only after the field is back at 0, when the exchange has ended. A second "p" would
    // mean that the old command was sent along with the new one.
    QCOMPARE(meter.commands.count(QStringLiteral("p")), 1);
    w->close();
    gui->platform().unload(link->GetLocalPluginId());
}

// Two windows on one link. The command given in the first goes out to a meter that is slow to
// answer, and the first window is closed while the exchange is out: the second window shows the
// command standing, follows the link once the exchange has ended, and its own command goes out
// once, on the same line.
void TestLeicaDistoGui::windowClosedDuringACommandLeavesTheOtherWindow()
{
    DistoSimulator meter;
    QVERIFY(meter.openPty());
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("leicadisto"));
    const QString instance = QStringLiteral("story4");
    tarl::PluginInterface* link = gui->platform().loadPlugin(file, instance);
    QVERIFY(link);
    const QString deviceName = instance + QStringLiteral(".Link.Device");
    QVERIFY(gui->platform().requestUpdate(deviceName, tarl::TarnVArray{meter.devicePath()}, 0));
    bool ok = false;
    gui->platform().waitForValue(
        deviceName, [&](const tarl::TarnVArray& v, int) { return v.value(0) == meter.devicePath(); }, 30000, &ok);
    QVERIFY(ok);
    gui->platform().unload(link->GetLocalPluginId());
    link = gui->platform().loadPlugin(file, instance);
    QVERIFY(link);
    // The link polls the meter by itself, so a first command in the simulator shows that the line
    // is open before a window is involved.
    QTRY_VERIFY_WITH_TIMEOUT(!meter.commands.isEmpty(), 30000);

    // The first window is loaded through its plugin, because the handle is needed later to make
    // the window go and to ask whether it is still loaded.
    tarl::PluginInterface* first = gui->loadWindowPlugin(QStringLiteral("leicadistogui"), instance);
    QVERIFY(first);
    QWidget* a = gui->window(first);
    QVERIFY(a);
    QVERIFY(gui->waitBound(a));
    QWidget* b = gui->openWindow(QStringLiteral("leicadistogui"), instance);
    QVERIFY(b);
    const auto field = [](QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); };
    // Both windows have to be bound and show the link's values before the command is typed;
    // otherwise the 3 awaited in the second window could be lost in its start-up.
    for (QWidget* w : {a, b}) {
        QTRY_VERIFY_WITH_TIMEOUT(!field(w, "tarnLineEditSystemNbrZones")->toolTip().startsWith(QLatin1String("*** ")),
                                 30000);
        QTRY_COMPARE_WITH_TIMEOUT(field(w, "tarnLineEditSystemNbrZones")->text(), QStringLiteral("0"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(field(w, "tarnLineEditLinkDevice")->text(), meter.devicePath(), 30000);
    }

    tarl::test::MessageCapture log;
    // The meter is silenced before the command is typed, which keeps the exchange open until the
    // link's time-out and leaves time to close the window in between.
    meter.setFault(DistoSimulator::Silent);
    meter.commands.clear();
    typeCommand(a, field(a, "tarnLineEditSystemNbrZones"), field(a, "tarnLineEditLinkDevice"), QStringLiteral("3"));
    // Waits for "received" and not for "processed": the window has to go while the exchange is
    // still running.
    QTRY_VERIFY_WITH_TIMEOUT(!log.matching(QRegularExpression("command received for Leica Disto:.*3")).isEmpty(),
                             30000);
    // The second window learns of the command through the link's publication, as nothing was typed
    // into it.
    QTRY_COMPARE_WITH_TIMEOUT(field(b, "tarnLineEditSystemNbrZones")->text(), QStringLiteral("3"), 30000);
    // The exchange is out: the window that gave the command goes.
    QVERIFY(gui->windowGoes(first, a, false));
    // Closing the window also has to unload its plugin, which happens some time after the close.
    QTRY_VERIFY_WITH_TIMEOUT(!gui->isLoaded(first), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!log.matching(QRegularExpression("command processed for Leica Disto:.*3")).isEmpty(),
                             30000);
    // The other window kept its binding and shows the command standing; leaving its field
    // unchanged sends nothing.
    auto* command = field(b, "tarnLineEditSystemNbrZones");
    QCOMPARE(command->text(), QStringLiteral("3"));
    QVERIFY(!command->toolTip().startsWith(QLatin1String("*** ")));
    // The meter answers again before the unchanged entry is made, so a command wrongly sent would
    // reach it and be recorded.
    meter.setFault(DistoSimulator::NoFault);
    meter.commands.clear();
    typeCommand(b, command, field(b, "tarnLineEditLinkDevice"), QStringLiteral("3"));
    QCOMPARE(meter.commands.count(QStringLiteral("p")), 0);

    // Command 5 differs from the standing 3 and is therefore sent. Ending in 0, it also shows that
    // the closed window left the link working.
    typeCommand(b, command, field(b, "tarnLineEditLinkDevice"), QStringLiteral("5"));
    QTRY_VERIFY2_WITH_TIMEOUT(meter.commands.contains(QStringLiteral("G")), qPrintable(meter.commands.join(' ')),
                              30000);
    QTRY_COMPARE_WITH_TIMEOUT(command->text(), QStringLiteral("0"), 30000);
    // Checked again after a complete exchange, which gives a late repeat of command 3 the time to
    // show up.
    QCOMPARE(meter.commands.count(QStringLiteral("p")), 0);
    b->close();
    gui->platform().unload(link->GetLocalPluginId());
}

// A tracking measurement started from one of two windows runs while the link is unloaded: the
// run ends on the meter, and both windows show the link gone. (The run holds the link's thread:
// the other window hears of the command only once the run is over.) The link loaded again starts with
// no command: both windows show 0, the meter is not set tracking again by itself, and a command
// from the other window goes out once.
void TestLeicaDistoGui::measurementCutShortByAnUnload()
{
    DistoSimulator meter;
    QVERIFY(meter.openPty());
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("leicadisto"));
    const QString instance = QStringLiteral("story5");
    tarl::PluginInterface* link = gui->platform().loadPlugin(file, instance);
    QVERIFY(link);
    // The lapse is stored with the device because both are to hold for the second run. The u
    // suffix makes the QVariant hold an unsigned int.
    const QList<QPair<QString, QVariant>> settings{{".Link.Device", meter.devicePath()},
                                                   {".Setup.TrackingLapse", 3600000u}};
    for (const auto& s : settings) {
        const QString name = instance + s.first;
        QVERIFY(gui->platform().requestUpdate(name, tarl::TarnVArray{s.second}, 0));
        bool ok = false;
        // Both values have to be in the link before the unload below, or the second run would
        // start without them.
        gui->platform().waitForValue(
            name, [&](const tarl::TarnVArray& v, int) { return v.value(0) == s.second; }, 30000, &ok);
        QVERIFY2(ok, qPrintable(name));
    }
    gui->platform().unload(link->GetLocalPluginId());
    link = gui->platform().loadPlugin(file, instance);
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(!meter.commands.isEmpty(), 30000);

    QWidget* a = gui->openWindow(QStringLiteral("leicadistogui"), instance);
    QWidget* b = gui->openWindow(QStringLiteral("leicadistogui"), instance);
    QVERIFY(a && b);
    const auto field = [](QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); };
    // A field counts as bound once its tooltip has lost the "*** " prefix. The command field
    // stands for the whole window here.
    const auto bound = [&](QWidget* w) {
        return !field(w, "tarnLineEditSystemNbrZones")->toolTip().startsWith(QLatin1String("*** "));
    };
    for (QWidget* w : {a, b}) {
        QTRY_VERIFY_WITH_TIMEOUT(bound(w), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(field(w, "tarnLineEditSystemNbrZones")->text(), QStringLiteral("0"), 30000);
    }

    // Command 6 starts the tracking run, which goes on until something stops it. The simulator's
    // own state is awaited, so the unload surely falls into the run.
    typeCommand(a, field(a, "tarnLineEditSystemNbrZones"), field(a, "tarnLineEditLinkDevice"), QStringLiteral("6"));
    QTRY_VERIFY_WITH_TIMEOUT(meter.isTracking(), 30000);
    // Only the window that gave the command is checked, as the other one cannot have heard of it
    // yet.
    QCOMPARE(field(a, "tarnLineEditSystemNbrZones")->text(), QStringLiteral("6"));

    gui->platform().unload(link->GetLocalPluginId());
    // The unload has to end the run on the meter as well. Stopping only in the link would leave
    // the meter measuring with nobody listening.
    QTRY_VERIFY_WITH_TIMEOUT(!meter.isTracking(), 30000);
    for (QWidget* w : {a, b})
        QTRY_VERIFY_WITH_TIMEOUT(!bound(w), 30000);

    // Drops what the first run sent, so an "H" found later can only come from the new run.
    meter.commands.clear();
    link = gui->platform().loadPlugin(file, instance);
    QVERIFY(link);
    for (QWidget* w : {a, b}) {
        QTRY_VERIFY_WITH_TIMEOUT(bound(w), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(field(w, "tarnLineEditSystemNbrZones")->text(), QStringLiteral("0"), 30000);
        // The device path is a stored setting and survives the reload, while the command beside it
        // starts again at 0.
        QCOMPARE(field(w, "tarnLineEditLinkDevice")->text(), meter.devicePath());
    }
    // The state alone would miss a run that was started and stopped again in between, so the list
    // of commands is searched for "H" too.
    QVERIFY(!meter.isTracking());
    QVERIFY2(!meter.commands.contains(QStringLiteral("H")), qPrintable(meter.commands.join(' ')));

    // Command 8 reaches the meter as "t" and starts no tracking, so the checks for "H" stay valid
    // after it.
    typeCommand(b, field(b, "tarnLineEditSystemNbrZones"), field(b, "tarnLineEditLinkDevice"), QStringLiteral("8"));
    QTRY_VERIFY2_WITH_TIMEOUT(meter.commands.contains(QStringLiteral("t")), qPrintable(meter.commands.join(' ')),
                              30000);
    // The command was given in one window, but both have to return to 0, since both show the same
    // publication.
    for (QWidget* w : {a, b})
        QTRY_COMPARE_WITH_TIMEOUT(field(w, "tarnLineEditSystemNbrZones")->text(), QStringLiteral("0"), 30000);
    QVERIFY(!meter.isTracking());
    QVERIFY2(!meter.commands.contains(QStringLiteral("H")), qPrintable(meter.commands.join(' ')));
    // The windows are closed before the link is unloaded, so they do not see it go once more.
    a->close();
    b->close();
    gui->platform().unload(link->GetLocalPluginId());
}

QTEST_MAIN(TestLeicaDistoGui)
#include "tst_leicadistogui.moc"
