// The Beckhoff I/O plug-in on the simulated unit: publications after Load, contacts, encoder
// unwrapping and the drive-end zero, ADC scaling, the output image from the command publications,
// and the driver failures. Polls run in the plug-in's thread on demand, so nothing waits for the
// timer: the timer's own polls find the same image and publish nothing more.

#include "beckhoff.h"
#include "pluginfixture.h"
#include "publication.h"
#include "scannertestutil.h"
#include "tcatiosim.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QMutex>
#include <QtTest>

#include <atomic>
#include <limits>
#include <memory>

using scannertest::inputImage;
using scannertest::valueOf;
using scannertest::valuesOf;
using tarl::Beckhoff;
using tarl::TarnVArray;
using tarl::test::PlatformHarness;
using tarl::test::runIn;
using tcatio::Call;
using tcatio::SimulatedUnit;

Q_DECLARE_METATYPE(QList<int>)

namespace {

QMutex traceMutex;
QStringList traceLines;
QtMessageHandler previousHandler = nullptr;

void captureTrace(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "tarn.scanner.beckhoff") {
        QMutexLocker locker(&traceMutex);
        traceLines << text;
    }
    previousHandler(type, context, text);
}

// The driver errors are debug lines; the test sees them whatever the logging rules say.
QLoggingCategory::CategoryFilter previousFilter = nullptr;
void enableTrace(QLoggingCategory* category)
{
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "tarn.scanner.beckhoff") == 0)
        category->setEnabled(QtDebugMsg, true);
}

QStringList traces()
{
    QMutexLocker locker(&traceMutex);
    return traceLines;
}

} // namespace

class TestBeckhoff : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void publicationsAfterLoad();
    void contacts_data();
    void contacts();
    void unwrap_data();
    void unwrap();
    void driveEndVaneZeroes();
    void adcScaling_data();
    void adcScaling();
    void unchangedImagePublishesNothing();
    void overwrittenInputPublishedAgain_data();
    void overwrittenInputPublishedAgain();
    void outputImage_data();
    void outputImage();
    void directionDefaultFromTheController_data();
    void directionDefaultFromTheController();
    void otherUpdatesWriteNothing();
    void commandPastItsElement();
    void pointerFailures_data();
    void pointerFailures();
    void inputUpdateFailure();
    void outputUpdateFailure();
    void withoutDatabase();
    void requestPastTheElements_data();
    void requestPastTheElements();
    void unloadLeavesTheClosedDriverAlone_data();
    void unloadLeavesTheClosedDriverAlone();
    void storedCommandsAtTheNextLoad_data();
    void storedCommandsAtTheNextLoad();
    void storedSizeAtTheNextLoad_data();
    void storedSizeAtTheNextLoad();
    void unitLostAndBack();
    void restartMidTraverse();
    void twoScannersOneGoes();

private:
    void load(const QString& database = QString());
    void poll()
    {
        runIn(plugin, [this] { plugin->slot_timeout(); });
    }
    void feed(const QByteArray& image)
    {
        SimulatedUnit::setFieldInput(image);
        poll();
    }
    QVariant value(const QString& relative) { return valueOf(plugin, instance + relative); }
    QString name(const QString& relative) const { return instance + relative; }

    std::unique_ptr<PlatformHarness> harness;
    Beckhoff* plugin = nullptr;
    tarl::PLUGINID pluginId = -1;
    QString instance;
    int loads = 0;
};

void TestBeckhoff::initTestCase()
{
    previousFilter = QLoggingCategory::installFilter(enableTrace);
    previousHandler = qInstallMessageHandler(captureTrace);
    harness = std::make_unique<PlatformHarness>();
}

void TestBeckhoff::cleanupTestCase()
{
    harness.reset();
    qInstallMessageHandler(previousHandler);
}

void TestBeckhoff::init()
{
    SimulatedUnit::reset();
    QMutexLocker locker(&traceMutex);
    traceLines.clear();
}

void TestBeckhoff::cleanup()
{
    if (plugin) {
        harness->unload(pluginId);
        QVERIFY(!SimulatedUnit::isOpen());
        plugin = nullptr;
    }
}

void TestBeckhoff::load(const QString& database)
{
    instance = QStringLiteral("scan%1").arg(++loads);
    plugin = new Beckhoff;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnbeckhoff.so"));
    pluginId = harness->registerPlugin(plugin, instance, database);
}

void TestBeckhoff::publicationsAfterLoad()
{
    load();
    QCOMPARE(plugin->RequestLocalPluginDesc(), QStringLiteral("Indev Beckhoff"));
    QCOMPARE(plugin->GetHelpHTMLFile(), QStringLiteral("beckhoff/beckhoff.html"));
    QVERIFY(QFile::exists(QStringLiteral(":/beckhoff/beckhoff.html")));
    QCOMPARE(SimulatedUnit::lastPort(), 301);

    struct Expected {
        const char* name;
        const char* description;
        int columns;
    };
    const Expected expected[] = {
        {".ScannerController.Beckhoff.values", "ScannerController  4 ADC Readings, TAC,TAC,BWSHUTTER", 7},
        {".ScanController.MainPowerBtn", "ScannerController Main Power", 1},
        {".ScanController.TacCount", "ScannerController Tac Count", 1},
        {".ScanController.RawTacCount", "ScannerController Raw Tac Count", 1},
        {".ScanController.CorrectedTacCount", "ScannerController Corrected Tac Count", 1},
        {".ScanController.DistantEndCrashSw", "ScannerController True When Drive End Crash Switch", 1},
        {".ScanController.DriveEndCrashSw", "ScannerController True When Drive End Crash Switch", 1},
        {".ScanController.DistantEndVaneSw", "ScannerController True When Drive End Vane Switch", 1},
        {".ScanController.DriveEndVaneSw", "ScannerController True When Drive End Vane Switch", 1},
        {".ScanController.BWT.ShutterIn", "ScannerController BWT Shutter CIP", 1},
        {".ScanController.BWT.ShutterOut", "ScannerController BWT Shutter CIP", 1},
        {".ScanController.SheetDetector", "ScannerController Sheet Detector CIP", 1},
        {".ScanController.OnSheetBtn", "ScannerController On Sheet CIP", 1},
        {".ScanController.RefBtn", "ScannerController STDZ CIP", 1},
        {".ScanController.OffSheetBtn", "ScannerController Off Sheet CIP", 1},
        {".ScanController.SampleBtn", "ScannerController Sample CIP", 1},
        {".ScanController.SinglePointBtn", "ScannerController Single Point CIP", 1},
        {".ScanController.PresetSw", "ScannerController  Preset Switch", 1},
        {".ScanController.DriveSpeed", "ScannerController Drive Speed 1 Crawl,10 HighSpeed", 1},
        {".ScanController.DrivePower", "ScannerController Drive Power 0=off 1=on", 1},
        {".ScanController.CurrentDirection", "ScannerController Current Direction", 1},
    };
    for (const Expected& e : expected) {
        const QString full = name(QLatin1String(e.name));
        QVERIFY2(scannertest::hasPublication(plugin, full), e.name);
        const tarl::UserDataProperty p = scannertest::propertyOf(plugin, full);
        QCOMPARE(p.description, QString::fromLatin1(e.description));
        QCOMPARE(p.columns, e.columns);
        QCOMPARE(p.rows, 1);
        QVERIFY(p.global);
    }
    QCOMPARE(plugin->NbrPublications(), 21);

    // An all-zero image at start publishes nothing: the counts keep their defaults.
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")).toLongLong(), 300);
    QCOMPARE(value(QStringLiteral(".ScanController.RawTacCount")).toLongLong(), -300);
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")).toLongLong(), -300);
    const TarnVArray values = valuesOf(plugin, name(QStringLiteral(".ScannerController.Beckhoff.values")));
    QCOMPARE(values.size(), 7);
    QVERIFY(values.at(0).isNull());
    QCOMPARE(value(QStringLiteral(".ScanController.DriveSpeed")).toDouble(), 5.0);

    // Speed 5.0 V, power, direction and shutter off.
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00400000000000000000"));
}

void TestBeckhoff::contacts_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("publication");
    const char* const names[] = {".ScanController.MainPowerBtn",      ".ScanController.DriveEndCrashSw",
                                 ".ScanController.DistantEndCrashSw", ".ScanController.DriveEndVaneSw",
                                 ".ScanController.DistantEndVaneSw",  ".ScanController.PresetSw",
                                 ".ScanController.OnSheetBtn",        ".ScanController.RefBtn",
                                 ".ScanController.SampleBtn",         ".ScanController.OffSheetBtn",
                                 ".ScanController.BWT.ShutterIn",     ".ScanController.SheetDetector"};
    for (int bit = 0; bit < 12; ++bit)
        QTest::addRow("contact %d", bit + 1) << bit << QString::fromLatin1(names[bit]);
}

void TestBeckhoff::contacts()
{
    QFETCH(int, bit);
    QFETCH(QString, publication);
    static const QStringList all = {".ScanController.MainPowerBtn",      ".ScanController.DriveEndCrashSw",
                                    ".ScanController.DistantEndCrashSw", ".ScanController.DriveEndVaneSw",
                                    ".ScanController.DistantEndVaneSw",  ".ScanController.PresetSw",
                                    ".ScanController.OnSheetBtn",        ".ScanController.RefBtn",
                                    ".ScanController.SampleBtn",         ".ScanController.OffSheetBtn",
                                    ".ScanController.BWT.ShutterIn",     ".ScanController.SheetDetector",
                                    ".ScanController.SinglePointBtn"};
    load();
    // Contacts 13 to 16 are not read.
    feed(inputImage(1, 0, 0, 0, quint16(0xF000 | (1u << bit)), 0));
    for (const QString& p : all)
        QVERIFY2(value(p).toBool() == (p == publication), qPrintable(p));
    feed(inputImage(1, 0, 0, 0, 0xF000, 0));
    QVERIFY(!value(publication).toBool());
}

void TestBeckhoff::unwrap_data()
{
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<QList<int>>("raw");
    QTest::addColumn<QList<int>>("corrected");
    // The first changed image after Load starts the counter at its word.
    QTest::newRow("wrap upward") << QList<int>{65530, 2} << QList<int>{-6, 2} << QList<int>{65530, 65538};
    QTest::newRow("and down again") << QList<int>{65530, 2, 65534} << QList<int>{-6, 2, -2}
                                    << QList<int>{65530, 65538, 65534};
    QTest::newRow("no unwrap above 1000")
        << QList<int>{1500, 65530} << QList<int>{1500, -6} << QList<int>{1500, 65530};
    QTest::newRow("0xFFFF is -1 raw") << QList<int>{0xFFFF} << QList<int>{-1} << QList<int>{65535};
}

void TestBeckhoff::unwrap()
{
    QFETCH(QList<int>, words);
    QFETCH(QList<int>, raw);
    QFETCH(QList<int>, corrected);
    load();
    for (int i = 0; i < words.size(); ++i) {
        feed(inputImage(0, 0, 0, 0, 0, quint16(words.at(i))));
        QCOMPARE(value(QStringLiteral(".ScanController.RawTacCount")).toInt(), raw.at(i));
        QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")).toLongLong(),
                 qint64(corrected.at(i)));
        // Without the drive-end switch the tac count is the unwrapped count.
        QCOMPARE(value(QStringLiteral(".ScanController.TacCount")).toLongLong(), qint64(corrected.at(i)));
    }
}

void TestBeckhoff::driveEndVaneZeroes()
{
    load();
    constexpr quint16 driveEndVane = 1u << 3;
    feed(inputImage(0, 0, 0, 0, driveEndVane, 1234));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")).toLongLong(), 0);
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")).toLongLong(), 1234);
    feed(inputImage(0, 0, 0, 0, driveEndVane, 65000));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")).toLongLong(), 0);
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")).toLongLong(), 65000);
    // Off the switch the count runs from its zero, across the wrap.
    feed(inputImage(0, 0, 0, 0, 0, 65100));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")).toLongLong(), 100);
    feed(inputImage(0, 0, 0, 0, 0, 64));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")).toLongLong(), 600);
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")).toLongLong(), 65536 + 64);
}

void TestBeckhoff::adcScaling_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("volts");
    QTest::newRow("16384") << 16384 << 5.0;
    QTest::newRow("-32768") << -32768 << -10.0;
    QTest::newRow("32767") << 32767 << 9.9996948242187500;
    QTest::newRow("-1") << -1 << -20.0 / 65536;
}

void TestBeckhoff::adcScaling()
{
    QFETCH(int, raw);
    QFETCH(double, volts);
    load();
    constexpr quint16 shutterIn = 1u << 10;
    feed(inputImage(qint16(raw), 0, qint16(raw), 16384, shutterIn, 7));
    const TarnVArray v = valuesOf(plugin, name(QStringLiteral(".ScannerController.Beckhoff.values")));
    QCOMPARE(v.size(), 7);
    QCOMPARE(v.at(0).toDouble(), volts);
    QCOMPARE(v.at(1).toDouble(), 0.0);
    QCOMPARE(v.at(2).toDouble(), volts);
    QCOMPARE(v.at(3).toDouble(), 5.0);
    QCOMPARE(v.at(4).toInt(), 7);
    QCOMPARE(v.at(5).toLongLong(), 7);
    QCOMPARE(v.at(6).toBool(), true);
}

void TestBeckhoff::unchangedImagePublishesNothing()
{
    load();
    tarl::PLUGINID pid;
    tarl::TARNID eid;
    tarl::UserDataProperty property;
    QVERIFY(plugin->getPublicationInfo(name(QStringLiteral(".ScannerController.Beckhoff.values")), pid, eid,
                                       property));
    tarl::Publication* values = plugin->getAndLockPublication(eid);
    QVERIFY(values);
    values->unlock();
    std::atomic<int> updates{0};
    connect(
        values, &tarl::Publication::NotifyUpdatePluginsSignal, this, [&] { ++updates; },
        Qt::DirectConnection);

    feed(inputImage(100, 0, 0, 0, 0, 5));
    QCOMPARE(updates.load(), 1);
    feed(inputImage(100, 0, 0, 0, 0, 5));
    poll();
    QCOMPARE(updates.load(), 1);
    // A changed ADC word alone updates the array but not the unchanged counts.
    feed(inputImage(101, 0, 0, 0, 0, 5));
    QCOMPARE(updates.load(), 2);
    disconnect(values, nullptr, this, nullptr);
}

// What a client writes into an input stands beside the unit's own reading only until the next
// poll: the unit's image, unchanged since, is published again. Nothing else changes on the way.
// An empty value compared equal to 0 and off, yet showed nothing while the unit read them.
void TestBeckhoff::overwrittenInputPublishedAgain_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");
    QTest::newRow("main power on") << ".ScanController.MainPowerBtn" << 0 << QVariant(true)
                                   << QVariant(false);
    QTest::newRow("main power emptied") << ".ScanController.MainPowerBtn" << 0 << QVariant(QVariant::Bool)
                                        << QVariant(false);
    QTest::newRow("crash switch off")
        << ".ScanController.DriveEndCrashSw" << 0 << QVariant(false) << QVariant(true);
    QTest::newRow("drive-end vane on")
        << ".ScanController.DriveEndVaneSw" << 0 << QVariant(true) << QVariant(false);
    QTest::newRow("tac count") << ".ScanController.TacCount" << 0 << QVariant(12345)
                               << QVariant(qlonglong(700));
    // Equal to the reading in another type, it would still stand for it in that type.
    QTest::newRow("crash switch as a number")
        << ".ScanController.DriveEndCrashSw" << 0 << QVariant(1) << QVariant(true);
    QTest::newRow("tac count as text") << ".ScanController.TacCount" << 0 << QVariant(QStringLiteral("700"))
                                       << QVariant(qlonglong(700));
    QTest::newRow("raw tac count") << ".ScanController.RawTacCount" << 0 << QVariant(-5) << QVariant(700);
    QTest::newRow("raw tac count emptied") << ".ScanController.RawTacCount" << 0 << QVariant(QVariant::Int)
                                           << QVariant(700);
    QTest::newRow("ADC 1") << ".ScannerController.Beckhoff.values" << 0 << QVariant(7.5)
                           << QVariant(16384 * Beckhoff::AdcVoltsPerCount);
    QTest::newRow("shutter in the array")
        << ".ScannerController.Beckhoff.values" << 6 << QVariant(true) << QVariant(false);
}

void TestBeckhoff::overwrittenInputPublishedAgain()
{
    QFETCH(QString, publication);
    QFETCH(int, index);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    load();
    // Contact 2, the drive-end crash switch, is closed.
    feed(inputImage(16384, 0, 0, 0, 0x2, 700));
    QCOMPARE(valueOf(plugin, name(publication), index), read);
    const qint64 count = plugin->tacCounter().count;

    QVERIFY(harness->requestUpdate(name(publication), scannertest::array({written}), index));
    // Requests are decided in order: once the later one shows, the write above has been taken.
    const QString marker = name(QStringLiteral(".ScanController.SinglePointBtn"));
    QVERIFY(harness->requestUpdate(marker, scannertest::array({true}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(plugin, marker).toBool(), 30000);
    poll();
    const QVariant now = valueOf(plugin, name(publication), index);
    QVERIFY(!now.isNull());
    QCOMPARE(now, read);
    QCOMPARE(now.userType(), read.userType());
    QCOMPARE(plugin->tacCounter().count, count);
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")), QVariant(qlonglong(700)));
    QCOMPARE(value(QStringLiteral(".ScanController.DriveEndCrashSw")), QVariant(true));
}

void TestBeckhoff::outputImage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariant>("before"); // requested first when valid
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QVariant>("held"); // what the command publication holds after
    const QVariant none;
    QTest::newRow("speed 2.5") << ".ScanController.DriveSpeed" << none << QVariant(2.5)
                               << QByteArray("00200000000000000000") << QVariant(2.5);
    QTest::newRow("speed -2.5") << ".ScanController.DriveSpeed" << none << QVariant(-2.5)
                                << QByteArray("00e00000000000000000") << QVariant(-2.5);
    QTest::newRow("speed -10 V") << ".ScanController.DriveSpeed" << none << QVariant(-10.0)
                                 << QByteArray("00800000000000000000") << QVariant(-10.0);
    QTest::newRow("speed 10 V held") << ".ScanController.DriveSpeed" << none << QVariant(10.0)
                                     << QByteArray("ff7f0000000000000000") << QVariant(10.0);
    QTest::newRow("speed -12 V held") << ".ScanController.DriveSpeed" << none << QVariant(-12.0)
                                      << QByteArray("00800000000000000000") << QVariant(-12.0);
    QTest::newRow("speed truncated") << ".ScanController.DriveSpeed" << none << QVariant(0.0005)
                                     << QByteArray("01000000000000000000") << QVariant(0.0005);
    // NaN, an infinity or a text that is no number is no speed: the drive keeps the one in force.
    QTest::newRow("speed NaN keeps it") << ".ScanController.DriveSpeed" << QVariant(2.5)
                                        << QVariant(std::numeric_limits<double>::quiet_NaN())
                                        << QByteArray("00200000000000000000") << QVariant(2.5);
    QTest::newRow("speed infinite keeps it") << ".ScanController.DriveSpeed" << QVariant(-2.5)
                                             << QVariant(-std::numeric_limits<double>::infinity())
                                             << QByteArray("00e00000000000000000") << QVariant(-2.5);
    QTest::newRow("speed \"fast\" keeps it") << ".ScanController.DriveSpeed" << QVariant(2.5)
                                             << QVariant(QStringLiteral("fast"))
                                             << QByteArray("00200000000000000000") << QVariant(2.5);
    // Qt reads a switch as 1 V (a crawl) or 0 V (a stop).
    QTest::newRow("speed a switch keeps it") << ".ScanController.DriveSpeed" << QVariant(2.5) << QVariant(true)
                                             << QByteArray("00200000000000000000") << QVariant(2.5);
    QTest::newRow("speed off keeps it") << ".ScanController.DriveSpeed" << QVariant(-2.5) << QVariant(false)
                                        << QByteArray("00e00000000000000000") << QVariant(-2.5);
    QTest::newRow("speed largest double held") << ".ScanController.DriveSpeed" << none
                                               << QVariant(std::numeric_limits<double>::max())
                                               << QByteArray("ff7f0000000000000000")
                                               << QVariant(std::numeric_limits<double>::max());
    QTest::newRow("power") << ".ScanController.DrivePower" << none << QVariant(true)
                           << QByteArray("00400000000000000200") << QVariant(true);
    QTest::newRow("power as 1") << ".ScanController.DrivePower" << none << QVariant(1)
                                << QByteArray("00400000000000000200") << QVariant(1);
    QTest::newRow("direction") << ".ScanController.CurrentDirection" << none << QVariant(1)
                               << QByteArray("00400000000000000100") << QVariant(1);
    QTest::newRow("shutter") << ".ScanController.BWT.ShutterOut" << none << QVariant(true)
                             << QByteArray("00400000000000000800") << QVariant(true);
    // Qt reads an infinity and any text but "0" and "false" as true: each would set its bit. The
    // bit in force stays, and goes back to the publication in place of the refused value.
    QTest::newRow("power infinite keeps it off") << ".ScanController.DrivePower" << none
                                                 << QVariant(std::numeric_limits<double>::infinity())
                                                 << QByteArray("00400000000000000000") << QVariant(false);
    QTest::newRow("power NaN keeps it on") << ".ScanController.DrivePower" << QVariant(true)
                                           << QVariant(std::numeric_limits<double>::quiet_NaN())
                                           << QByteArray("00400000000000000200") << QVariant(true);
    QTest::newRow("direction \"off\" keeps it") << ".ScanController.CurrentDirection" << none
                                                << QVariant(QStringLiteral("off"))
                                                << QByteArray("00400000000000000000") << QVariant(false);
    QTest::newRow("shutter \"0.0\" keeps it open") << ".ScanController.BWT.ShutterOut" << QVariant(true)
                                                   << QVariant(QStringLiteral("0.0"))
                                                   << QByteArray("00400000000000000800") << QVariant(true);
    // Nor is a fraction, or a number beyond int, a value of these int commands.
    QTest::newRow("power 0.6 keeps it off") << ".ScanController.DrivePower" << none << QVariant(0.6)
                                            << QByteArray("00400000000000000000") << QVariant(false);
    QTest::newRow("direction 2^32 keeps it") << ".ScanController.CurrentDirection" << QVariant(1)
                                             << QVariant(qlonglong(1) << 32)
                                             << QByteArray("00400000000000000100") << QVariant(true);
    // An empty value (a client's empty entry) is no command either: read as 0 it would stop the
    // drive, switch its power off or turn it round.
    QTest::newRow("speed empty keeps it") << ".ScanController.DriveSpeed" << QVariant(2.5)
                                          << QVariant(QVariant::Double) << QByteArray("00200000000000000000")
                                          << QVariant(2.5);
    QTest::newRow("power empty keeps it on") << ".ScanController.DrivePower" << QVariant(true)
                                             << QVariant(QVariant::Int) << QByteArray("00400000000000000200")
                                             << QVariant(true);
    QTest::newRow("direction empty keeps it") << ".ScanController.CurrentDirection" << QVariant(1)
                                              << QVariant(QVariant::Int) << QByteArray("00400000000000000100")
                                              << QVariant(true);
    // Nor is a value of no type at all: the command exists, it only holds nothing.
    QTest::newRow("speed of no type keeps it") << ".ScanController.DriveSpeed" << QVariant(2.5) << QVariant()
                                               << QByteArray("00200000000000000000") << QVariant(2.5);
    QTest::newRow("power of no type keeps it on") << ".ScanController.DrivePower" << QVariant(true) << QVariant()
                                                  << QByteArray("00400000000000000200") << QVariant(true);
    QTest::newRow("direction of no type keeps it") << ".ScanController.CurrentDirection" << QVariant(1)
                                                   << QVariant() << QByteArray("00400000000000000100")
                                                   << QVariant(true);
}

void TestBeckhoff::outputImage()
{
    QFETCH(QString, command);
    QFETCH(QVariant, before);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, image);
    QFETCH(QVariant, held);
    load();
    const auto request = [&](const QVariant& v) {
        const int sent = SimulatedUnit::sentImages().size();
        QVERIFY(harness->requestUpdate(name(command), scannertest::array({v}), 0));
        // The output is rewritten at once inside the accepted request.
        QTRY_VERIFY_WITH_TIMEOUT(SimulatedUnit::sentImages().size() > sent, 30000);
    };
    if (before.isValid())
        request(before);
    request(value);
    runIn(plugin, [] {});
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), image);
    const QVariant now = this->value(command);
    QCOMPARE(now.userType(), held.userType());
    QCOMPARE(now, held);
}

// The direction command starts from the controller's direction A where that is held when the
// plug-in loads. One that is no on or off leaves the bit off, and the publication says so.
void TestBeckhoff::directionDefaultFromTheController_data()
{
    QTest::addColumn<QVariant>("directionA");
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QByteArray>("image");
    QTest::newRow("1") << QVariant(1) << QVariant(1) << QByteArray("00400000000000000100");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant(false)
                         << QByteArray("00400000000000000000");
    QTest::newRow("a text") << QVariant(QStringLiteral("out")) << QVariant(false)
                            << QByteArray("00400000000000000000");
    QTest::newRow("empty") << QVariant(QVariant::Int) << QVariant(false) << QByteArray("00400000000000000000");
}

void TestBeckhoff::directionDefaultFromTheController()
{
    QFETCH(QVariant, directionA);
    QFETCH(QVariant, held);
    QFETCH(QByteArray, image);
    const QString next = QStringLiteral("scan%1").arg(loads + 1);
    tarl::Publication* a = nullptr;
    runIn(harness->probe(), [&] {
        a = new tarl::Publication(harness->probe(), next + QStringLiteral(".ScanController.DirectionA"),
                                  tarl::UserDataProperty(QStringLiteral("direction A"), 1, 1, QVariant::Int, true));
        TarnVArray values = scannertest::array({directionA});
        a->Update(values, 0, QVariant(QStringLiteral("publisher")));
    });
    load();
    QCOMPARE(instance, next);
    const QVariant now = value(QStringLiteral(".ScanController.CurrentDirection"));
    QCOMPARE(now.userType(), held.userType());
    QCOMPARE(now, held);
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), image);
    runIn(harness->probe(), [&] { delete a; });
}

// A command holds one value: written at index 1 it is not taken, and not shown beside the value
// that drives the output.
void TestBeckhoff::commandPastItsElement()
{
    load();
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".ScanController.DrivePower")),
                                   scannertest::array({true}), 1));
    runIn(plugin, [] {});
    QCOMPARE(tarl::test::observe(plugin, name(QStringLiteral(".ScanController.DrivePower"))).values.size(),
             1);
    QCOMPARE(value(QStringLiteral(".ScanController.DrivePower")).toBool(), false);
}

void TestBeckhoff::otherUpdatesWriteNothing()
{
    load();
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".ScanController.DrivePower")),
                                   scannertest::array({true}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(SimulatedUnit::sentImages().size(), 2, 30000);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".ScanController.SinglePointBtn")),
                                   scannertest::array({true}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".ScanController.SinglePointBtn")).toBool(), 30000);
    feed(inputImage(1, 2, 3, 4, 0xFFF, 99));
    poll();
    QCOMPARE(SimulatedUnit::sentImages().size(), 2);
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00400000000000000200"));
}

void TestBeckhoff::pointerFailures_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("trace");
    QTest::newRow("input pointer") << int(Call::GetInputPtr) << "Error TCatIoGetInputPtr";
    QTest::newRow("output pointer") << int(Call::GetOutputPtr) << "Error TCatIoGetOutputPtr";
}

void TestBeckhoff::pointerFailures()
{
    QFETCH(int, call);
    QFETCH(QString, trace);
    SimulatedUnit::setFailing(Call(call), true);
    SimulatedUnit::setFieldInput(inputImage(5, 5, 5, 5, 0xFFF, 5));
    load();
    QVERIFY(traces().join(QLatin1Char('\n')).contains(trace));
    // Loaded, but without publications, poll or output.
    QCOMPARE(plugin->NbrPublications(), 0);
    poll();
    QCOMPARE(SimulatedUnit::inputUpdateCount(), 0);
    QVERIFY(SimulatedUnit::sentImages().isEmpty());
}

void TestBeckhoff::inputUpdateFailure()
{
    load();
    feed(inputImage(16384, 0, 0, 0, 1, 10));
    SimulatedUnit::setFailing(Call::InputUpdate, true);
    feed(inputImage(-32768, 0, 0, 0, 0, 20));
    poll();
    QVERIFY(traces().contains(QStringLiteral("Error TCatIoInputUpdate(port)")) ||
            traces().join(QLatin1Char('\n')).contains(QStringLiteral("Error TCatIoInputUpdate(port)")));
    // Many failing polls leave few lines.
    for (int i = 0; i < 100; ++i)
        poll();
    QVERIFY(traces().join(QLatin1Char('\n')).count(QStringLiteral("Error TCatIoInputUpdate")) <= 2);
    QCOMPARE(value(QStringLiteral(".ScanController.MainPowerBtn")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".ScanController.RawTacCount")).toInt(), 10);
    QCOMPARE(valuesOf(plugin, name(QStringLiteral(".ScannerController.Beckhoff.values"))).at(0).toDouble(),
             5.0);

    // The next good poll takes the image that waited.
    SimulatedUnit::setFailing(Call::InputUpdate, false);
    poll();
    QCOMPARE(value(QStringLiteral(".ScanController.RawTacCount")).toInt(), 20);
    QCOMPARE(value(QStringLiteral(".ScanController.MainPowerBtn")).toBool(), false);
}

void TestBeckhoff::outputUpdateFailure()
{
    load();
    SimulatedUnit::setFailing(Call::OutputUpdate, true);
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".ScanController.DrivePower")),
                                   scannertest::array({true}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        traces().join(QLatin1Char('\n')).contains(QStringLiteral("TCatIoOutputUpdate(port)")), 30000);
    QCOMPARE(SimulatedUnit::sentImages().size(), 1);
    // The image that did not go out is sent again by the poll once the unit takes it: the
    // command is not lost until another one changes.
    SimulatedUnit::setFailing(Call::OutputUpdate, false);
    QTRY_COMPARE_WITH_TIMEOUT(SimulatedUnit::sentImages().size(), 2, 30000);
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00400000000000000200"));
    // Then once only, and the next command change sends the whole image.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".ScanController.BWT.ShutterOut")),
                                   scannertest::array({true}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(SimulatedUnit::sentImages().size(), 3, 30000);
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00400000000000000a00"));
}

void TestBeckhoff::withoutDatabase()
{
    load(QStringLiteral("/nonexistent-folder/for/sure/beckhoff.db"));
    QCOMPARE(plugin->NbrPublications(), 0);
    feed(inputImage(1, 2, 3, 4, 0xFFF, 1000));
    QVERIFY(SimulatedUnit::inputUpdateCount() >= 2);
    QCOMPARE(plugin->tacCounter().count, 1000);
    // Speed 0 and all bits clear.
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00000000000000000000"));
}

void TestBeckhoff::requestPastTheElements_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<TarnVArray>("request");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("elements");
    QTest::addColumn<QByteArray>("image");
    // The image is read once the shutter command that follows is in (bit 3 of byte 8).
    // A command at an element it does not hold is refused: the image keeps speed 5 V.
    QTest::newRow("speed at index 1") << ".ScanController.DriveSpeed" << scannertest::array({9.0}) << 1 << 1
                                      << QByteArray("00400000000000000800");
    QTest::newRow("direction far past") << ".ScanController.CurrentDirection" << scannertest::array({true})
                                        << 100000 << 1 << QByteArray("00400000000000000800");
    QTest::newRow("power at index -1") << ".ScanController.DrivePower" << scannertest::array({true}) << -1 << 1
                                       << QByteArray("00400000000000000800");
    // One that runs past the end is taken for the element it names inside.
    QTest::newRow("power and one more") << ".ScanController.DrivePower" << scannertest::array({true, true}) << 0
                                        << 1 << QByteArray("00400000000000000a00");
    QTest::newRow("contact and one more") << ".ScanController.SinglePointBtn" << scannertest::array({true, true})
                                          << 0 << 1 << QByteArray("00400000000000000800");
    QTest::newRow("array past its seven") << ".ScannerController.Beckhoff.values"
                                          << scannertest::array({1.0, 2.0}) << 6 << 7
                                          << QByteArray("00400000000000000800");
}

void TestBeckhoff::requestPastTheElements()
{
    QFETCH(QString, publication);
    QFETCH(TarnVArray, request);
    QFETCH(int, index);
    QFETCH(int, elements);
    QFETCH(QByteArray, image);
    load();
    QVERIFY(harness->requestUpdate(name(publication), request, index));
    // Requests reach the plug-in in order: once the shutter command after it is in the image, the
    // change above has been decided.
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".ScanController.BWT.ShutterOut")),
                                   scannertest::array({true}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(SimulatedUnit::sentImages().last().toHex(), image, 30000);
    QCOMPARE(valuesOf(plugin, name(publication)).size(), elements);
    QCOMPARE(scannertest::propertyOf(plugin, name(publication)).columns, elements);

    // Nor does a stored publication come back grown.
    harness->unload(pluginId);
    plugin = new Beckhoff;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnbeckhoff.so"));
    pluginId = harness->registerPlugin(plugin, instance);
    QCOMPARE(valuesOf(plugin, name(publication)).size(), elements);
}

// The unit drives with the last image it was sent. Unloaded with the drive powered or the shutter
// open (the controller still scanning, or gone after it at shut-down with its stop sent nowhere),
// the plug-in sends the stop before it closes the port: speed and direction as they were, drive
// unpowered, shutter closed. At rest it sends nothing more.
void TestBeckhoff::unloadLeavesTheClosedDriverAlone_data()
{
    QTest::addColumn<QVariantList>("commands"); // pairs of relative name and value
    QTest::addColumn<QByteArray>("running");
    QTest::addColumn<QByteArray>("left");
    QTest::newRow("drive powered") << QVariantList{".ScanController.DrivePower", true}
                                   << QByteArray("00400000000000000200")
                                   << QByteArray("00400000000000000000");
    QTest::newRow("shutter open") << QVariantList{".ScanController.BWT.ShutterOut", true}
                                  << QByteArray("00400000000000000800") << QByteArray("00400000000000000000");
    QTest::newRow("scanning forward at 2.5 V")
        << QVariantList{".ScanController.DriveSpeed", 2.5, ".ScanController.CurrentDirection", 1,
                        ".ScanController.DrivePower", true, ".ScanController.BWT.ShutterOut", true}
        << QByteArray("00200000000000000b00") << QByteArray("00200000000000000100");
    QTest::newRow("at rest, backwards at -2.5 V")
        << QVariantList{".ScanController.DriveSpeed", -2.5} << QByteArray("00e00000000000000000")
        << QByteArray();
}

void TestBeckhoff::unloadLeavesTheClosedDriverAlone()
{
    QFETCH(QVariantList, commands);
    QFETCH(QByteArray, running);
    QFETCH(QByteArray, left);
    load();
    for (int i = 0; i + 1 < commands.size(); i += 2)
        QVERIFY(harness->requestUpdate(name(commands.at(i).toString()),
                                       scannertest::array({commands.at(i + 1)}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(SimulatedUnit::sentImages().last().toHex(), running, 30000);
    const int sent = SimulatedUnit::sentImages().size();
    // The image pointers end with TCatIoClose: taking the command publications down afterwards
    // must not write an image into the closed driver's buffer.
    harness->unload(pluginId);
    plugin = nullptr;
    QVERIFY(!SimulatedUnit::isOpen());
    QCOMPARE(SimulatedUnit::callsWhileClosed(), 0);
    const QList<QByteArray> images = SimulatedUnit::sentImages();
    QCOMPARE(images.size(), sent + (left.isEmpty() ? 0 : 1));
    QCOMPARE(images.last().toHex(), left.isEmpty() ? running : left);
}

// The unit lost for a while (neither image goes through) as the head stands at the drive-end
// vane: the controller changes its commands meanwhile and a client writes into the contacts and
// counts. Back, the unit is sent the newest commands at the next poll, once, and what it reads
// stands in every input again; the tac count still takes its zero at the vane.
void TestBeckhoff::unitLostAndBack()
{
    constexpr quint16 driveVane = 1u << 3;
    load();
    feed(inputImage(16384, 0, 0, 0, driveVane | 1, 0xFFF0));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")).toLongLong(), 0);

    SimulatedUnit::setFailing(Call::InputUpdate, true);
    SimulatedUnit::setFailing(Call::OutputUpdate, true);
    const auto command = [&](const char* relative, const QVariant& v) {
        QVERIFY(harness->requestUpdate(name(QLatin1String(relative)), scannertest::array({v}), 0));
        runIn(plugin, [] {});
        QTRY_COMPARE_WITH_TIMEOUT(value(QLatin1String(relative)), v, 30000);
    };
    command(".ScanController.DrivePower", true);
    command(".ScanController.CurrentDirection", 1);
    command(".ScanController.DriveSpeed", 2.5);
    const auto write = [&](const char* relative, const QVariant& v) {
        QVERIFY(harness->requestUpdate(name(QLatin1String(relative)), scannertest::array({v}), 0));
        runIn(plugin, [] {});
    };
    write(".ScanController.MainPowerBtn", false);
    write(".ScanController.TacCount", 1234);
    write(".ScanController.DriveEndVaneSw", QStringLiteral("false"));
    for (int i = 0; i < 20; ++i)
        poll();
    QVERIFY(SimulatedUnit::sentImages().isEmpty() ||
            SimulatedUnit::sentImages().last().toHex() != QByteArray("00200000000000000300"));

    // The unit answers again with the image it had, and the head moved on by 32 counts.
    // Nothing goes out while the unit is lost; the poll timer may be first to reach it after.
    const int before = SimulatedUnit::sentImages().size();
    SimulatedUnit::setFailing(Call::OutputUpdate, false);
    SimulatedUnit::setFailing(Call::InputUpdate, false);
    poll();
    QCOMPARE(SimulatedUnit::sentImages().size(), before + 1);
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00200000000000000300"));
    QCOMPARE(value(QStringLiteral(".ScanController.MainPowerBtn")), QVariant(true));
    QCOMPARE(value(QStringLiteral(".ScanController.DriveEndVaneSw")), QVariant(true));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")), QVariant(qlonglong(0)));
    feed(inputImage(16384, 0, 0, 0, 1, 0x0010));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")), QVariant(qlonglong(32)));
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")), QVariant(qlonglong(0x10010)));
    QCOMPARE(value(QStringLiteral(".ScanController.DriveEndVaneSw")), QVariant(false));
    // Sent once: the polls after it have nothing more to send.
    poll();
    poll();
    QCOMPARE(SimulatedUnit::sentImages().size(), before + 1);
}

// A traverse broken off by a restart: the head has left the drive-end vane across the encoder's
// wrap, a client writes a count and a speed that is no number between polls, and the plug-in is
// loaded again on its database while the head stands out on the beam. The next run starts the
// drive from the commands as created, not those of the run before; the counts start from the word read,
// follow the head back down across the wrap and take their zero at the vane again.
void TestBeckhoff::restartMidTraverse()
{
    constexpr quint16 mainPower = 1;
    constexpr quint16 driveVane = 1u << 3;
    const QString database = harness->tempPath() + QStringLiteral("/traverse%1.db").arg(loads);
    load(database);
    const QString scanner = instance;
    feed(inputImage(16384, 0, 0, 0, mainPower | driveVane, 0xFFF0));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")), QVariant(qlonglong(0)));

    const auto command = [&](const char* relative, const QVariant& v) {
        QVERIFY(harness->requestUpdate(name(QLatin1String(relative)), scannertest::array({v}), 0));
        runIn(plugin, [] {});
    };
    command(".ScanController.DrivePower", true);
    command(".ScanController.CurrentDirection", 1);
    command(".ScanController.DriveSpeed", 2.5);
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00200000000000000300"));

    feed(inputImage(16384, 0, 0, 0, mainPower, 0x0010));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")), QVariant(qlonglong(32)));
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")), QVariant(qlonglong(0x10010)));

    // Between two polls of the same image: a count written as text, a speed of no number.
    const int sent = SimulatedUnit::sentImages().size();
    command(".ScanController.CorrectedTacCount", QStringLiteral("abc"));
    command(".ScanController.DriveSpeed", qQNaN());
    poll();
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")), QVariant(qlonglong(0x10010)));
    QCOMPARE(value(QStringLiteral(".ScanController.DriveSpeed")), QVariant(2.5));
    QVERIFY(SimulatedUnit::sentImages().size() > sent);
    for (const QByteArray& image : SimulatedUnit::sentImages().mid(sent))
        QCOMPARE(image.toHex(), QByteArray("00200000000000000300"));
    const TarnVArray array = valuesOf(plugin, name(QStringLiteral(".ScannerController.Beckhoff.values")));
    QCOMPARE(array.value(5), QVariant(qlonglong(0x10010)));

    // Loaded again while the head stands 16 counts past the wrap.
    harness->unload(pluginId);
    plugin = nullptr;
    QVERIFY(!SimulatedUnit::isOpen());
    SimulatedUnit::clearSentImages();
    plugin = new Beckhoff;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnbeckhoff.so"));
    pluginId = harness->registerPlugin(plugin, scanner, database);
    instance = scanner;
    runIn(plugin, [] {});
    // The commands are not tracked: the drive starts at the stored defaults, power off, whatever
    // the controller had asked of the run before.
    QCOMPARE(SimulatedUnit::sentImages().first().toHex(), QByteArray("00400000000000000000"));
    QCOMPARE(value(QStringLiteral(".ScanController.DriveSpeed")), QVariant(5.0));
    // The first poll found the image changed from zero: the counts start at the word read.
    QCOMPARE(value(QStringLiteral(".ScanController.RawTacCount")), QVariant(16));
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")), QVariant(qlonglong(16)));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")), QVariant(qlonglong(16)));
    QCOMPARE(value(QStringLiteral(".ScanController.MainPowerBtn")), QVariant(true));

    // Back down across the wrap, then onto the vane.
    feed(inputImage(16384, 0, 0, 0, mainPower, 0xFFF8));
    QCOMPARE(value(QStringLiteral(".ScanController.RawTacCount")), QVariant(-8));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")), QVariant(qlonglong(-8)));
    feed(inputImage(16384, 0, 0, 0, mainPower | driveVane, 0xFFF0));
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")), QVariant(qlonglong(0)));
    QCOMPARE(value(QStringLiteral(".ScanController.CorrectedTacCount")), QVariant(qlonglong(0xFFF0)));
    QCOMPARE(value(QStringLiteral(".ScanController.DriveEndVaneSw")), QVariant(true));
    const TarnVArray atVane = valuesOf(plugin, name(QStringLiteral(".ScannerController.Beckhoff.values")));
    QCOMPARE(atVane.size(), 7);
    QCOMPARE(atVane.value(4), QVariant(-16));
    QCOMPARE(atVane.value(5), QVariant(qlonglong(0xFFF0)));
}

// Two scanners on the unit, each plug-in its own instance: one is unloaded while the other polls
// and drives. The one left goes on reading the unit and sending its commands.
void TestBeckhoff::twoScannersOneGoes()
{
    load();
    Beckhoff* first = plugin;
    const tarl::PLUGINID firstId = pluginId;
    const QString firstName = instance;
    load();
    QVERIFY(SimulatedUnit::isOpen());
    QVERIFY(harness->requestUpdate(firstName + QStringLiteral(".ScanController.DrivePower"), scannertest::array({true}), 0));
    runIn(first, [] {});
    harness->unload(firstId);
    QVERIFY(SimulatedUnit::isOpen());
    const int sent = SimulatedUnit::sentImages().size();
    QVERIFY(harness->requestUpdate(name(QStringLiteral(".ScanController.DriveSpeed")), scannertest::array({2.5}), 0));
    runIn(plugin, [] {});
    QCOMPARE(SimulatedUnit::sentImages().size(), sent + 1);
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00200000000000000000"));
    feed(inputImage(16384, 0, 0, 0, 1, 100));
    QCOMPARE(value(QStringLiteral(".ScanController.MainPowerBtn")), QVariant(true));
    QCOMPARE(value(QStringLiteral(".ScanController.RawTacCount")), QVariant(100));
    QCOMPARE(SimulatedUnit::callsWhileClosed(), 0);
}

QTEST_GUILESS_MAIN(TestBeckhoff)
// Commands stored by one run (or by hand) are read at the next load. A stored speed that is no
// number is refused: the default speed stays in force and in the publication, as without the row.
void TestBeckhoff::storedCommandsAtTheNextLoad_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QByteArray>("image");
    const QByteArray atDefault("00400000000000000000");
    QTest::newRow("speed 2.5") << ".ScanController.DriveSpeed" << QVariant(2.5) << "double" << QVariant(2.5)
                               << QByteArray("00200000000000000000");
    QTest::newRow("speed NaN") << ".ScanController.DriveSpeed" << QVariant(qQNaN()) << "double"
                               << QVariant(5.0) << atDefault;
    QTest::newRow("speed empty") << ".ScanController.DriveSpeed" << QVariant() << "double" << QVariant(5.0)
                                 << atDefault;
    QTest::newRow("speed a text") << ".ScanController.DriveSpeed" << QVariant(QStringLiteral("fast"))
                                  << "QString" << QVariant(5.0) << atDefault;
    QTest::newRow("power empty") << ".ScanController.DrivePower" << QVariant() << "int" << QVariant(false)
                                 << atDefault;
}

void TestBeckhoff::storedCommandsAtTheNextLoad()
{
    QFETCH(QString, command);
    QFETCH(QVariant, stored);
    QFETCH(QString, typeName);
    QFETCH(QVariant, held);
    QFETCH(QByteArray, image);
    const QString database = harness->tempPath() + QStringLiteral("/stored%1.db").arg(loads);
    load(database);
    const QString again = instance;
    harness->unload(pluginId);
    plugin = nullptr;
    QVERIFY(tarl::test::storeSetting(database, command, {stored}, typeName));
    plugin = new Beckhoff;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnbeckhoff.so"));
    pluginId = harness->registerPlugin(plugin, again, database);
    runIn(plugin, [] {});
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), image);
    const QVariant now = value(command);
    QCOMPARE(now.userType(), held.userType());
    QCOMPARE(now, held);
}

// Every publication stands for a fixed part of the I/O image; a stored row of another size (a
// database of an older installation, a row edited by hand) does not reshape it at the next load:
// the ADC array still carries its seven values for the sensor plug-in, a contact or count still
// one value, and what the poll publishes reaches them whole.
void TestBeckhoff::storedSizeAtTheNextLoad_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("storedColumns");
    QTest::addColumn<int>("columns");
    QTest::newRow("ADC array stored with 3") << ".ScannerController.Beckhoff.values" << 3 << 7;
    QTest::newRow("ADC array stored with 12") << ".ScannerController.Beckhoff.values" << 12 << 7;
    QTest::newRow("tac count stored with 4") << ".ScanController.TacCount" << 4 << 1;
    QTest::newRow("drive speed stored with 0") << ".ScanController.DriveSpeed" << 0 << 1;
    QTest::newRow("drive power stored with 2") << ".ScanController.DrivePower" << 2 << 1;
}

void TestBeckhoff::storedSizeAtTheNextLoad()
{
    QFETCH(QString, relative);
    QFETCH(int, storedColumns);
    QFETCH(int, columns);
    const QString database = harness->tempPath() + QStringLiteral("/size%1.db").arg(loads);
    load(database);
    const QString again = instance;
    harness->unload(pluginId);
    plugin = nullptr;
    QString key = relative;
    key.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QByteArray failed = tarl::test::runSqlite3(
        database,
        QStringLiteral("UPDATE TarnPublications SET columns = %1 WHERE rkey = '%2';").arg(storedColumns).arg(key));
    QVERIFY2(failed.isEmpty(), failed.constData());

    plugin = new Beckhoff;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnbeckhoff.so"));
    pluginId = harness->registerPlugin(plugin, again, database);
    runIn(plugin, [] {});
    QCOMPARE(scannertest::propertyOf(plugin, name(relative)).columns, columns);
    QCOMPARE(valuesOf(plugin, name(relative)).size(), columns);

    // The stored speed and power stand as they were.
    QCOMPARE(SimulatedUnit::sentImages().last().toHex(), QByteArray("00400000000000000000"));
    constexpr quint16 shutterIn = 1u << 10;
    feed(inputImage(16384, -32768, 0, 8192, shutterIn, 40));
    const TarnVArray v = valuesOf(plugin, name(QStringLiteral(".ScannerController.Beckhoff.values")));
    QCOMPARE(v.size(), 7);
    QCOMPARE(v.at(0).toDouble(), 5.0);
    QCOMPARE(v.at(1).toDouble(), -10.0);
    QCOMPARE(v.at(3).toDouble(), 2.5);
    QCOMPARE(v.at(4).toInt(), 40);
    QCOMPARE(v.at(5).toLongLong(), 40);
    QCOMPARE(v.at(6).toBool(), true);
    QCOMPARE(valuesOf(plugin, name(QStringLiteral(".ScanController.TacCount"))).size(), 1);
    QCOMPARE(value(QStringLiteral(".ScanController.TacCount")).toLongLong(), 40);
}

#include "tst_beckhoff.moc"
