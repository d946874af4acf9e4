// The MOXA E4200 window over several runs of real drivers on a simulated rack: a phase edited
// on the Addresses page and a zone count typed on the General page are read at the thermal
// driver's next load, and drivers of other kinds loaded under the same instance name in turn
// bind the names they publish and leave the others waiting, with tables in their own shapes.

#include "guiharness.h"
#include "chartmouse.h"
#include "tarnhistogramwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

QStringList column(QTableWidget* t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

QStringList headers(QTableWidget* t, Qt::Orientation o)
{
    QStringList out;
    const int n = o == Qt::Vertical ? t->rowCount() : t->columnCount();
    for (int i = 0; i < n; ++i) {
        QTableWidgetItem* h = o == Qt::Vertical ? t->verticalHeaderItem(i) : t->horizontalHeaderItem(i);
        out << (h ? h->text() : QString());
    }
    return out;
}

QStringList numbered(const QString& stem, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << stem + QString::number(i);
    return out;
}

bool waiting(QWidget* w)
{
    return w->toolTip().startsWith(QLatin1String("*** "));
}

// Every value a driver holds (or a chart draws) is a finite number.
bool allFinite(const QVector<double>& values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return !values.isEmpty();
}

QVector<double> numbers(const tarl::TarnVArray& values)
{
    QVector<double> out;
    for (const QVariant& v : values) {
        bool ok = false;
        const double x = v.toDouble(&ok);
        out << (ok ? x : std::numeric_limits<double>::quiet_NaN());
    }
    return out;
}

} // namespace

class TestE4200GuiStories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void thermalPhaseAndZoneCountAcrossLoads();
    void driversOfOtherKindsUnderOneName();
    void twoWindowsOnOneDriver();
    void setpointsOfTwoWindowsThroughUnusableValuesAndARestart();
    void waterSprayCountsFromTwoWindowsAndFromOutsideAcrossLoads();

private:
    QWidget* showPageOf(QWidget* widget);
    bool typeInto(QLineEdit* edit, const QString& typed, QWidget* next);
    bool editCell(QTableWidget* t, int row, int col, const QString& typed);
    tarl::PluginInterface* reload(tarl::PluginInterface* driver, const QString& kind, const QString& instance);
    // What the driver holds of a publication now (its whole array), read by a fresh subscription.
    QVector<double> held(const QString& name);

    QTemporaryDir dir;
    tarl::test::GuiHarness* gui = nullptr;
};

// The page holding widget on show in its active window; null when that fails.
QWidget* TestE4200GuiStories::showPageOf(QWidget* widget)
{
    QWidget* w = widget->window();
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(widget))
            tabs->setCurrentIndex(i);
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

// Typed as the operator does: the field's text replaced, Return, and the focus moved on to next.
bool TestE4200GuiStories::typeInto(QLineEdit* edit, const QString& typed, QWidget* next)
{
    if (!showPageOf(edit))
        return false;
    edit->setFocus();
    if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 30000))
        return false;
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    next->setFocus();
    return true;
}

// A cell edited in its editor and committed with Return.
bool TestE4200GuiStories::editCell(QTableWidget* t, int row, int col, const QString& typed)
{
    if (!showPageOf(t) || !t->item(row, col))
        return false;
    t->setCurrentCell(row, col);
    t->editItem(t->item(row, col));
    QLineEdit* editor = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                return editor && t->viewport()->isAncestorOf(editor);
            },
            30000))
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

tarl::PluginInterface* TestE4200GuiStories::reload(tarl::PluginInterface* driver, const QString& kind,
                                                   const QString& instance)
{
    if (driver)
        gui->platform().unload(driver->GetLocalPluginId());
    return gui->platform().loadPlugin(tarl::test::PlatformHarness::pluginFile(kind), instance);
}

QVector<double> TestE4200GuiStories::held(const QString& name)
{
    bool ok = false;
    const tarl::TarnVArray v =
        gui->platform().waitForValue(name, [](const tarl::TarnVArray& a, int i) { return i == 0 && !a.isEmpty(); }, 30000, &ok);
    return ok ? numbers(v) : QVector<double>();
}

void TestE4200GuiStories::initTestCase()
{
    for (const char* kind : {"e4200therm", "e4200aoai", "e4200generic", "e4200aqua"}) {
        const QString file = tarl::test::PlatformHarness::pluginFile(QString::fromLatin1(kind));
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }
    QVERIFY(dir.isValid());
    // One rack at the drivers' default address: digital outputs for the thermal zones, inputs,
    // analog outputs and a second output module.
    QFile ini(dir.filePath(QStringLiteral("racks.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[library]\nversion = 0x2500\n"
              "[rack 1]\naddress = 192.168.127.254\nslots = 0x2800, 0x1800, 0x4402, 0x2800\n");
    ini.close();
    qputenv("TARN_MXIO_SIM", QFile::encodeName(dir.filePath(QStringLiteral("racks.ini"))));
    gui = new tarl::test::GuiHarness;
}

void TestE4200GuiStories::cleanupTestCase()
{
    delete gui;
}

void TestE4200GuiStories::thermalPhaseAndZoneCountAcrossLoads()
{
    const QString kind = QStringLiteral("e4200therm");
    const QString instance = QStringLiteral("therm7");
    // The window is there first and binds once the driver loads.
    QWidget* w = gui->openWindow(QStringLiteral("e4200gui"), instance);
    QVERIFY(w);
    auto* phases = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorPhases"));
    auto* setpoints = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpoints"));
    auto* fbStatus = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorFeedbacksStatus"));
    auto* spStatus = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointsStatus"));
    auto* zones = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    auto* timeout = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkTimeout"));
    auto* type = w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    QVERIFY(phases && setpoints && fbStatus && spStatus && zones && timeout && type);
    QVERIFY(waiting(phases));

    tarl::PluginInterface* driver = reload(nullptr, kind, instance);
    QVERIFY(driver);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting(phases) && !waiting(zones), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(type->currentIndex(), 4, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(zones->text(), QStringLiteral("8"), 30000);
    // The driver's default phases L1, L2, L3 in turn, one zone a row.
    QTRY_COMPARE_WITH_TIMEOUT(column(phases, 0), (QStringList{"1", "2", "3", "1", "2", "3", "1", "2"}), 30000);
    QCOMPARE(headers(phases, Qt::Vertical), numbered(QStringLiteral("zone #"), 8));
    QCOMPARE(headers(phases, Qt::Horizontal), QStringList{"phase #1"});
    QTRY_COMPARE_WITH_TIMEOUT(fbStatus->rowCount(), 8, 30000);
    QCOMPARE(headers(fbStatus, Qt::Horizontal), QStringList{"plane #1"});

    // Zone 2 put on phase L3: kept by the driver, and read so at its next load.
    QVERIFY(editCell(phases, 1, 0, QStringLiteral("3")));
    bool ok = false;
    const QString phasesName = instance + QStringLiteral(".Actuator.Phases");
    gui->platform().waitForValue(
        phasesName, [](const tarl::TarnVArray& v, int i) { return i >= 0 && i <= 1 && i + v.size() > 1 && v.at(1 - i) == 3; },
        30000, &ok);
    QVERIFY(ok);
    driver = reload(driver, kind, instance);
    QVERIFY(driver);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting(phases), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(column(phases, 0), (QStringList{"1", "3", "3", "1", "2", "3", "1", "2"}), 30000);

    // Three zones, typed on the General page: the zone pages and the phases take three rows at
    // the next load, the phases back at the driver's defaults for the new count.
    QVERIFY(typeInto(zones, QStringLiteral("3"), timeout));
    gui->platform().waitForValue(
        instance + QStringLiteral(".System.NbrZones"), [](const tarl::TarnVArray& v, int) { return v.value(0) == 3; },
        30000, &ok);
    QVERIFY(ok);
    QCOMPARE(phases->rowCount(), 8);
    driver = reload(driver, kind, instance);
    QVERIFY(driver);
    QTRY_COMPARE_WITH_TIMEOUT(column(phases, 0), (QStringList{"1", "2", "3"}), 30000);
    QCOMPARE(headers(phases, Qt::Vertical), numbered(QStringLiteral("zone #"), 3));
    for (QTableWidget* t : {setpoints, fbStatus, spStatus}) {
        QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 3, 30000);
        QCOMPARE(headers(t, Qt::Vertical), numbered(QStringLiteral("zone #"), 3));
    }
    QCOMPARE(zones->text(), QStringLiteral("3"));
    // A setpoint of the new third zone reaches the driver and comes back.
    QVERIFY(editCell(setpoints, 2, 0, QStringLiteral("40")));
    QTRY_COMPARE_WITH_TIMEOUT(column(setpoints, 0).value(2), QStringLiteral("40"), 30000);
    w->close();
    gui->platform().unload(driver->GetLocalPluginId());
}

// The installer puts another kind of driver under the name the window is open for: each one
// binds what it publishes, the names it lacks wait, and the tables take that driver's shapes.
void TestE4200GuiStories::driversOfOtherKindsUnderOneName()
{
    const QString instance = QStringLiteral("sw1");
    QWidget* w = gui->openWindow(QStringLiteral("e4200gui"), instance);
    QVERIFY(w);
    auto* type = w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    auto* zones = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    auto* planes = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrPlanes"));
    auto* slow = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemSlowCycleOrBreakDelay"));
    auto* line = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemLineFrequencyOrMakeDelay"));
    auto* racks = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrRacks"));
    auto* phases = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorPhases"));
    auto* addresses = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorAddresses"));
    auto* fbStatus = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorFeedbacksStatus"));
    auto* spRaw = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointsRaw"));
    auto* rackStatus = w->findChild<QTableWidget*>(QStringLiteral("tarnTableLinkRackStatus"));
    QVERIFY(type && zones && planes && slow && line && racks && phases && addresses && fbStatus && spRaw &&
            rackStatus);

    tarl::PluginInterface* driver = reload(nullptr, QStringLiteral("e4200therm"), instance);
    QVERIFY(driver);
    QTRY_COMPARE_WITH_TIMEOUT(type->currentIndex(), 4, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting(phases) && !waiting(slow) && !waiting(line) && !waiting(spRaw), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(phases->rowCount(), zones->text().toInt(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(headers(fbStatus, Qt::Horizontal), QStringList{"plane #1"}, 30000);

    // The analog driver: no phases, no shared delays; an address column for the output and one
    // for each plane's input, and a feedback-status column per plane.
    driver = reload(driver, QStringLiteral("e4200aoai"), instance);
    QVERIFY(driver);
    QTRY_COMPARE_WITH_TIMEOUT(type->currentIndex(), 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(waiting(phases) && waiting(slow) && waiting(line), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting(planes) && !waiting(addresses) && !waiting(fbStatus), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(planes->text().toInt() > 0 &&
                                 addresses->columnCount() == 1 + planes->text().toInt() &&
                                 fbStatus->columnCount() == planes->text().toInt(),
                             30000);
    QCOMPARE(headers(fbStatus, Qt::Horizontal), numbered(QStringLiteral("plane #"), planes->text().toInt()));
    QCOMPARE(headers(addresses, Qt::Horizontal), numbered(QStringLiteral("plane #"), 1 + planes->text().toInt()));
    QCOMPARE(addresses->rowCount(), zones->text().toInt());

    // The generic I/O publisher: settings, link and information only.
    driver = reload(driver, QStringLiteral("e4200generic"), instance);
    QVERIFY(driver);
    QTRY_COMPARE_WITH_TIMEOUT(type->currentIndex(), 6, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(waiting(zones) && waiting(planes) && waiting(addresses) && waiting(fbStatus) &&
                                 waiting(spRaw),
                             30000);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting(racks) && !waiting(rackStatus), 30000);
    QCOMPARE(rackStatus->rowCount(), racks->text().toInt());
    QCOMPARE(headers(rackStatus, Qt::Horizontal), (QStringList{"status", "I/O status", "last error"}));

    // The thermal driver back: every name it publishes joins again.
    driver = reload(driver, QStringLiteral("e4200therm"), instance);
    QVERIFY(driver);
    QTRY_COMPARE_WITH_TIMEOUT(type->currentIndex(), 4, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting(phases) && !waiting(slow) && !waiting(line) && !waiting(zones) &&
                                 !waiting(fbStatus),
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(headers(fbStatus, Qt::Horizontal), QStringList{"plane #1"}, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(phases->rowCount(), zones->text().toInt(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(addresses->columnCount(), 1, 30000);
    w->close();
    gui->platform().unload(driver->GetLocalPluginId());
}

// Two windows open on one driver: what the operator enters in one reaches the driver and shows in
// the other; closing one leaves the other bound, and it binds again when the driver reloads.
void TestE4200GuiStories::twoWindowsOnOneDriver()
{
    const QString instance = QStringLiteral("therm9");
    tarl::PluginInterface* driver = reload(nullptr, QStringLiteral("e4200therm"), instance);
    QVERIFY(driver);
    QWidget* a = gui->openWindow(QStringLiteral("e4200gui"), instance);
    QWidget* b = gui->openWindow(QStringLiteral("e4200gui"), instance);
    QVERIFY(a && b && a != b);
    auto table = [](QWidget* w, const char* name) {
        return w->findChild<QTableWidget*>(QString::fromLatin1(name));
    };
    QTableWidget* setpointsA = table(a, "tarnTableActuatorSetpoints");
    QTableWidget* setpointsB = table(b, "tarnTableActuatorSetpoints");
    QTableWidget* phasesA = table(a, "tarnTableActuatorPhases");
    QTableWidget* phasesB = table(b, "tarnTableActuatorPhases");
    QVERIFY(setpointsA && setpointsB && phasesA && phasesB);
    QTRY_VERIFY_WITH_TIMEOUT(setpointsA->rowCount() == 8 && setpointsB->rowCount() == 8, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(phasesA->rowCount() == 8 && phasesB->rowCount() == 8, 30000);

    QVERIFY(editCell(setpointsA, 1, 0, QStringLiteral("35")));
    QTRY_COMPARE_WITH_TIMEOUT(column(setpointsB, 0).value(1), QStringLiteral("35"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(column(setpointsA, 0).value(1), QStringLiteral("35"), 30000);
    QVERIFY(editCell(phasesB, 4, 0, QStringLiteral("3")));
    QTRY_COMPARE_WITH_TIMEOUT(column(phasesA, 0).value(4), QStringLiteral("3"), 30000);

    // The first window closed: the second stays bound and its entries still reach the driver.
    a->close();
    QVERIFY(editCell(setpointsB, 2, 0, QStringLiteral("60")));
    bool ok = false;
    gui->platform().waitForValue(
        instance + QStringLiteral(".Actuator.Setpoints"),
        [](const tarl::TarnVArray& v, int i) { return i >= 0 && i <= 2 && i + v.size() > 2 && v.at(2 - i) == 60.0; },
        30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(column(setpointsB, 0).value(2), QStringLiteral("60"), 30000);

    // The driver reloaded under the second window: it waits, then binds again, with the phase the
    // other window entered read back from the driver's store.
    gui->platform().unload(driver->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(waiting(phasesB) && waiting(setpointsB), 30000);
    driver = reload(nullptr, QStringLiteral("e4200therm"), instance);
    QVERIFY(driver);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting(phasesB) && !waiting(setpointsB), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(column(phasesB, 0).value(4), QStringLiteral("3"), 30000);
    QCOMPARE(setpointsB->rowCount(), 8);
    b->close();
    gui->platform().unload(driver->GetLocalPluginId());
}

// Two windows on the thermal driver while a telnet client writes what no actuator can take (NaN,
// an infinity, a word) into the setpoints and raw setpoints, and the operators type the same into
// the cells: the driver keeps what it held, neither window shows or draws the entry as taken, a
// usable entry and a dragged bar still go through, and after a restart on its stored values both
// windows show what the driver kept.
void TestE4200GuiStories::setpointsOfTwoWindowsThroughUnusableValuesAndARestart()
{
    const QString instance = QStringLiteral("therm12");
    const QString setpointsName = instance + QStringLiteral(".Actuator.Setpoints");
    const QString rawName = instance + QStringLiteral(".Actuator.SetpointsRaw");
    tarl::PluginInterface* driver = reload(nullptr, QStringLiteral("e4200therm"), instance);
    QVERIFY(driver);
    QWidget* a = gui->openWindow(QStringLiteral("e4200gui"), instance);
    QWidget* b = gui->openWindow(QStringLiteral("e4200gui"), instance);
    QVERIFY(a && b && a != b);
    auto table = [](QWidget* w, const char* name) { return w->findChild<QTableWidget*>(QString::fromLatin1(name)); };
    auto chart = [](QWidget* w, const char* name) {
        return w->findChild<TarnHistogramWidget*>(QString::fromLatin1(name));
    };
    QTableWidget* spA = table(a, "tarnTableActuatorSetpoints");
    QTableWidget* spB = table(b, "tarnTableActuatorSetpoints");
    QTableWidget* rawA = table(a, "tarnTableActuatorSetpointsRaw");
    QTableWidget* rawB = table(b, "tarnTableActuatorSetpointsRaw");
    TarnHistogramWidget* barsA = chart(a, "tarnHistogramActuatorSetpoints");
    TarnHistogramWidget* barsB = chart(b, "tarnHistogramActuatorSetpoints");
    TarnHistogramWidget* rawBarsA = chart(a, "tarnHistogramActuatorSetpointsRaw");
    QVERIFY(spA && spB && rawA && rawB && barsA && barsB && rawBarsA);
    for (QTableWidget* t : {spA, spB, rawA, rawB})
        QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 8, 30000);

    // Both windows show, as text and as bars, what the driver holds.
    const auto showsHeld = [&](QTableWidget* t, const QVector<double>& values) {
        const QStringList shown = column(t, 0);
        if (shown.size() != values.size())
            return false;
        for (int i = 0; i < shown.size(); ++i) {
            bool ok = false;
            const double x = shown.at(i).toDouble(&ok);
            if (!ok || !std::isfinite(x) || qAbs(x - values.at(i)) > 1e-6 * qMax(1.0, qAbs(x)))
                return false;
        }
        return true;
    };
    const auto drawsHeld = [](TarnHistogramWidget* h, const QVector<double>& values) {
        const TarnHistogramWidget::Series& s = h->seriesValues(0);
        if (s.size() != values.size())
            return false;
        for (int i = 0; i < s.size(); ++i)
            if (!std::isfinite(s[i]) || qAbs(s[i] - values.at(i)) > 1e-6 * qMax(1.0, qAbs(s[i])))
                return false;
        return true;
    };
    const auto bothShow = [&](const QVector<double>& sp, const QVector<double>& raw) {
        QTRY_VERIFY2_WITH_TIMEOUT(showsHeld(spA, sp) && showsHeld(spB, sp),
                                  qPrintable(column(spA, 0).join(' ') + " / " + column(spB, 0).join(' ')), 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(showsHeld(rawA, raw) && showsHeld(rawB, raw),
                                  qPrintable(column(rawA, 0).join(' ') + " / " + column(rawB, 0).join(' ')), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(drawsHeld(barsA, sp) && drawsHeld(barsB, sp) && drawsHeld(rawBarsA, raw), 30000);
    };

    // A usable setpoint from window A first.
    QVERIFY(editCell(spA, 1, 0, QStringLiteral("30")));
    QTRY_COMPARE_WITH_TIMEOUT(held(setpointsName).value(1), 30.0, 30000);
    QVector<double> sp = held(setpointsName);
    QVector<double> raw = held(rawName);
    QVERIFY(allFinite(sp) && allFinite(raw));
    bothShow(sp, raw);

    // A telnet client's writes, each queued to the driver in turn; the last one, usable, tells
    // when the others have been dealt with.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<QPair<int, QVariant>> outside{{2, nan}, {3, inf}, {4, -inf}, {5, QStringLiteral("abc")}};
    for (const QString& name : {setpointsName, rawName})
        for (const auto& w : outside)
            QVERIFY(gui->platform().requestUpdate(name, tarl::TarnVArray{w.second}, w.first, QStringLiteral("telnet")));
    QVERIFY(gui->platform().requestUpdate(setpointsName, tarl::TarnVArray{70.0}, 6, QStringLiteral("telnet")));
    QTRY_COMPARE_WITH_TIMEOUT(held(setpointsName).value(6), 70.0, 30000);
    sp[6] = 70.0;
    const QVector<double> afterOutside = held(setpointsName);
    QVERIFY2(allFinite(afterOutside), qPrintable(QString::number(afterOutside.value(2))));
    for (int i : {2, 3, 4, 5})
        QCOMPARE(afterOutside.value(i), sp.value(i));
    raw = held(rawName);
    QVERIFY(allFinite(raw));
    bothShow(afterOutside, raw);

    // The operators type the same into their cells: nothing of it is taken or shown as taken;
    // a usable entry after it goes through.
    QVERIFY(editCell(spA, 7, 0, QStringLiteral("nan")));
    QVERIFY(editCell(spB, 2, 0, QStringLiteral("inf")));
    QVERIFY(editCell(spB, 3, 0, QStringLiteral("1e400")));
    QVERIFY(editCell(rawA, 4, 0, QStringLiteral("-inf")));
    QVERIFY(editCell(spA, 0, 0, QStringLiteral("45")));
    QTRY_COMPARE_WITH_TIMEOUT(held(setpointsName).value(0), 45.0, 30000);
    sp = afterOutside;
    sp[0] = 45.0;
    QCOMPARE(held(setpointsName), sp);
    raw = held(rawName);
    QVERIFY(allFinite(raw));
    bothShow(sp, raw);

    // Zone 5 put at 40 from outside, then window B drags its bar up to 65.
    QVERIFY(gui->platform().requestUpdate(setpointsName, tarl::TarnVArray{40.0}, 4, QStringLiteral("telnet")));
    QTRY_COMPARE_WITH_TIMEOUT(held(setpointsName).value(4), 40.0, 30000);
    QVERIFY(showPageOf(barsB));
    QTRY_VERIFY_WITH_TIMEOUT(barsB->canvas()->isVisible() && barsB->canvas()->height() > 50, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(barsB->seriesValues(0).value(4), 40.0, 30000);
    barsB->setMinMaxY(0.0, 100.0);
    barsB->replot();
    windowtest::chartMouse(barsB, QEvent::MouseButtonPress, 5.0, 38.0);
    windowtest::chartMouse(barsB, QEvent::MouseMove, 5.0, 41.0);
    windowtest::chartMouse(barsB, QEvent::MouseMove, 5.0, 50.0);
    windowtest::chartMouse(barsB, QEvent::MouseMove, 5.0, 65.0);
    windowtest::chartMouse(barsB, QEvent::MouseButtonRelease, 5.0, 65.0);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(held(setpointsName).value(4) - 65.0) <= 1.0, 30000);
    sp = held(setpointsName);
    raw = held(rawName);
    QVERIFY(allFinite(sp) && allFinite(raw));
    bothShow(sp, raw);

    // The driver restarts on its stored values under both windows.
    gui->platform().unload(driver->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(waiting(spA) && waiting(spB), 30000);
    driver = reload(nullptr, QStringLiteral("e4200therm"), instance);
    QVERIFY(driver);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting(spA) && !waiting(spB) && !waiting(rawA), 30000);
    QCOMPARE(held(setpointsName), sp);
    bothShow(sp, held(rawName));
    a->close();
    b->close();
    gui->platform().unload(driver->GetLocalPluginId());
}

// The water-spray driver under two windows: one operator types the number of zones, the other the
// number of planes; at the next load both windows take the driver's new shapes, an address
// column per plane. A telnet client then stores counts at the ends of int; the driver takes them
// to its bounds at its next load and writes them back, and both windows show the counts in force
// and tables of that shape, with the pages the driver does not publish still waiting.
void TestE4200GuiStories::waterSprayCountsFromTwoWindowsAndFromOutsideAcrossLoads()
{
    const QString kind = QStringLiteral("e4200aqua");
    const QString instance = QStringLiteral("aqua4");
    tarl::PluginInterface* driver = reload(nullptr, kind, instance);
    QVERIFY(driver);
    QWidget* a = gui->openWindow(QStringLiteral("e4200gui"), instance);
    QWidget* b = gui->openWindow(QStringLiteral("e4200gui"), instance);
    QVERIFY(a && b && a != b);
    struct Page {
        QComboBox* type;
        QLineEdit* zones;
        QLineEdit* planes;
        QLineEdit* timeout;
        QTableWidget* addresses;
        QTableWidget* setpoints;
        QTableWidget* feedbacks;
        QTableWidget* disable;
        QTableWidget* spRaw;
        QTableWidget* fbStatus;
        QTableWidget* phases;
    };
    const auto page = [](QWidget* w) {
        auto t = [w](const char* name) { return w->findChild<QTableWidget*>(QString::fromLatin1(name)); };
        auto e = [w](const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        return Page{w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType")),
                    e("tarnLineEditSystemNbrZones"),
                    e("tarnLineEditSystemNbrPlanes"),
                    e("tarnLineEditLinkTimeout"),
                    t("tarnTableActuatorAddresses"),
                    t("tarnTableActuatorSetpoints"),
                    t("tarnTableActuatorFeedbacks"),
                    t("tarnTableActuatorZoneDisable"),
                    t("tarnTableActuatorSetpointsRaw"),
                    t("tarnTableActuatorFeedbacksStatus"),
                    t("tarnTableActuatorPhases")};
    };
    const Page pa = page(a);
    const Page pb = page(b);
    // Both windows show the counts and the shapes of the driver's publications as it holds them.
    const auto held = [&](const char* relative) {
        bool ok = false;
        const tarl::TarnVArray v = gui->platform().waitForValue(
            instance + QLatin1String(relative), [](const tarl::TarnVArray& x, int i) { return i == 0 && !x.isEmpty(); },
            30000, &ok);
        return ok ? v.value(0) : QVariant();
    };
    const auto bothShow = [&](int zones, int planes) {
        for (const Page& p : {pa, pb}) {
            QTRY_COMPARE_WITH_TIMEOUT(p.type->currentIndex(), 1, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(p.zones->text(), QString::number(zones), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(p.planes->text(), QString::number(planes), 30000);
            if (planes > 0) {
                QTRY_VERIFY2_WITH_TIMEOUT(
                    p.addresses->rowCount() == zones && p.addresses->columnCount() == planes,
                    qPrintable(QStringLiteral("%1 x %2").arg(p.addresses->rowCount()).arg(p.addresses->columnCount())),
                    30000);
                QCOMPARE(headers(p.addresses, Qt::Vertical), numbered(QStringLiteral("zone #"), zones));
                QCOMPARE(headers(p.addresses, Qt::Horizontal), numbered(QStringLiteral("plane #"), planes));
            }
            else {
                // Zones without nozzles have no address: the table shows none.
                QTRY_VERIFY_WITH_TIMEOUT(!waiting(p.addresses), 30000);
                for (int r = 0; r < p.addresses->rowCount(); ++r)
                    for (int c = 0; c < p.addresses->columnCount(); ++c)
                        QVERIFY2(!p.addresses->item(r, c) || !p.addresses->item(r, c)->text().contains(':'),
                                 qPrintable(p.addresses->item(r, c)->text()));
            }
            for (QTableWidget* t : {p.setpoints, p.feedbacks, p.disable}) {
                QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), zones, 30000);
                QCOMPARE(headers(t, Qt::Vertical), numbered(QStringLiteral("zone #"), zones));
            }
            // Names the water-spray driver does not publish.
            QVERIFY(waiting(p.spRaw) && waiting(p.fbStatus) && waiting(p.phases));
        }
    };
    bothShow(2, 4);

    // Zones typed in one window, planes in the other; each shows the other's entry.
    QVERIFY(typeInto(pa.zones, QStringLiteral("5"), pa.timeout));
    QTRY_COMPARE_WITH_TIMEOUT(pb.zones->text(), QStringLiteral("5"), 30000);
    QVERIFY(typeInto(pb.planes, QStringLiteral("3"), pb.timeout));
    QTRY_COMPARE_WITH_TIMEOUT(pa.planes->text(), QStringLiteral("3"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(held(".System.NbrZones").toInt(), 5, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(held(".System.NbrPlanes").toInt(), 3, 30000);
    // Read at the next load only: the shapes stay until then.
    QCOMPARE(pa.addresses->rowCount(), 2);
    QCOMPARE(pb.addresses->columnCount(), 4);
    driver = reload(driver, kind, instance);
    QVERIFY(driver);
    bothShow(5, 3);

    // Counts at the ends of int stored from outside: taken to the driver's bounds at the next load.
    QVERIFY(gui->platform().requestUpdate(instance + QStringLiteral(".System.NbrZones"),
                                          tarl::TarnVArray{std::numeric_limits<int>::max()}, 0, QStringLiteral("telnet")));
    QVERIFY(gui->platform().requestUpdate(instance + QStringLiteral(".System.NbrPlanes"),
                                          tarl::TarnVArray{std::numeric_limits<int>::min()}, 0, QStringLiteral("telnet")));
    QTRY_COMPARE_WITH_TIMEOUT(held(".System.NbrPlanes").toInt(), std::numeric_limits<int>::min(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(held(".System.NbrZones").toInt(), std::numeric_limits<int>::max(), 30000);
    driver = reload(driver, kind, instance);
    QVERIFY(driver);
    QTRY_VERIFY_WITH_TIMEOUT(held(".System.NbrPlanes").toInt() >= 0 && held(".System.NbrPlanes").toInt() <= 8, 30000);
    const int planes = held(".System.NbrPlanes").toInt();
    const int zones = held(".System.NbrZones").toInt();
    QVERIFY2(zones >= 1 && zones < 1000, qPrintable(QString::number(zones)));
    bothShow(zones, planes);

    // Back to a small system typed in the first window.
    QVERIFY(typeInto(pa.zones, QStringLiteral("3"), pa.timeout));
    QVERIFY(typeInto(pa.planes, QStringLiteral("2"), pa.timeout));
    QTRY_COMPARE_WITH_TIMEOUT(held(".System.NbrPlanes").toInt(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(held(".System.NbrZones").toInt(), 3, 30000);
    driver = reload(driver, kind, instance);
    QVERIFY(driver);
    bothShow(3, 2);
    a->close();
    b->close();
    gui->platform().unload(driver->GetLocalPluginId());
}

QTEST_MAIN(TestE4200GuiStories)
#include "tst_e4200guistories.moc"
