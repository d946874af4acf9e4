// The sensor plug-in fed by a stand-in for the I/O plug-in and the controller (publications of the
// harness's probe under the same prefix): standardisation averaging, the shutter gate, basis weight
// and moisture, calibration table updates, and that it requests nothing of others.

#include "messagecapture.h"
#include "basisweighttable.h"
#include "pluginfixture.h"
#include "publication.h"
#include "scannertestutil.h"
#include "sensormain.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>

using scannertest::array;
using scannertest::valueOf;
using scannertest::valuesOf;
using tarl::Publication;
using tarl::SensorMain;
using tarl::TarnVArray;
using tarl::UserDataProperty;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

class TestSensorMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void publications();
    void standardisationAverages();
    void newStandardisationRestarts();
    void damagedReadingLeftOutOfStandardisation_data();
    void damagedReadingLeftOutOfStandardisation();
    void standardisationNearTheLargestDouble();
    void shutterGate_data();
    void shutterGate();
    void shutterOfAReal_data();
    void shutterOfAReal();
    void basisWeight_data();
    void basisWeight();
    void stateOfAnotherType_data();
    void stateOfAnotherType();
    void scanReadingOfAnotherType_data();
    void scanReadingOfAnotherType();
    void moisture();
    void publishedAsComputed();
    void noMoistureWithoutDryRatio();
    void readingOfZeroOverAnEmptyValue_data();
    void readingOfZeroOverAnEmptyValue();
    void requestedNowValuesAreNumbers_data();
    void requestedNowValuesAreNumbers();
    void tableUpdates_data();
    void tableUpdates();
    void moistureCalibrationUpdates();
    void moistureCalibrationThatIsNoNumber_data();
    void moistureCalibrationThatIsNoNumber();
    void requestsNothing();
    void unloadReadsNoCalibration();
    void storedTableAtTheNextLoad_data();
    void storedTableAtTheNextLoad();
    void publishersAwayDuringAStandardisation_data();
    void publishersAwayDuringAStandardisation();
    void adcArrayMadeAgainShorter();
    void calibrationChangedWhileScanningKeptOverARestart();

private:
    void sendState(int state) { send(majorState, array({state})); }
    void sendShutter(bool on) { send(shutterIn, array({on})); }
    void sendAdc(double a1, double a2 = 1.0, double a3 = 1.0)
    {
        send(adc, array({a1, a2, a3, 0.0, 0, 0, true}));
    }
    void send(Publication* p, const TarnVArray& values)
    {
        runIn(harness->probe(), [&] {
            TarnVArray copy = values;
            p->Update(copy, 0, QVariant(QStringLiteral("publisher")));
        });
        // The update was queued to the sensor before this; the empty call runs after it.
        runIn(sensor, [] {});
    }
    void request(const QString& relative, const TarnVArray& values, int index = 0)
    {
        QVERIFY(harness->requestUpdate(instance + relative, values, index));
    }
    template <typename F> auto inSensor(F f)
    {
        decltype(f()) out;
        runIn(sensor, [&] { out = f(); });
        return out;
    }
    void standardise(double a1, double a2, double a3)
    {
        sendState(SensorMain::Standardize);
        sendShutter(true);
        sendAdc(a1, a2, a3);
    }
    double now(const char* relative)
    {
        return valueOf(sensor, instance + QLatin1String(relative)).toDouble();
    }

    std::unique_ptr<PlatformHarness> harness;
    SensorMain* sensor = nullptr;
    tarl::PLUGINID sensorId = -1;
    Publication* adc = nullptr;
    Publication* shutterIn = nullptr;
    Publication* majorState = nullptr;
    QString instance;
    int loads = 0;
};

void TestSensorMain::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
}

void TestSensorMain::cleanupTestCase()
{
    harness.reset();
}

void TestSensorMain::init()
{
    instance = QStringLiteral("sensor%1").arg(++loads);
    runIn(harness->probe(), [this] {
        tarl::PluginInterface* probe = harness->probe();
        adc = new Publication(probe, instance + QStringLiteral(".ScannerController.Beckhoff.values"),
                              UserDataProperty(QStringLiteral("adc"), 7, 1, QVariant::Double, true));
        shutterIn = new Publication(probe, instance + QStringLiteral(".ScanController.BWT.ShutterIn"),
                                    UserDataProperty(QStringLiteral("shutter"), 1, 1, QVariant::Bool, true));
        majorState = new Publication(probe, instance + QStringLiteral(".ScanController.MajorState"),
                                     UserDataProperty(QStringLiteral("state"), 1, 1, QVariant::Int, true));
    });
    sensor = new SensorMain;
    sensor->SetLocalPluginFileName(QStringLiteral("tarnsensormain.so"));
    sensorId = harness->registerPlugin(sensor, instance);
}

void TestSensorMain::cleanup()
{
    if (sensor)
        harness->unload(sensorId);
    runIn(harness->probe(), [this] {
        delete adc;
        delete shutterIn;
        delete majorState;
    });
    adc = shutterIn = majorState = nullptr;
    sensor = nullptr;
}

void TestSensorMain::publications()
{
    QCOMPARE(sensor->RequestLocalPluginDesc(), QStringLiteral("Indev SensorMain"));
    QVERIFY(QFile::exists(QStringLiteral(":/sensormain/sensormain.html")));
    const struct {
        const char* name;
        const char* description;
        int columns;
        int rows;
        double first;
    } expected[] = {
        {".ScannerController.BW.Coeff", "ScannerController BW Coeff", 4, 40, 0.0001},
        {".ScannerController.IR.MOI.Sample.WaterWeight", "ScannerController Moisture Dry Weight Sample", 1, 1,
         1.8},
        {".ScannerController.IR.MOI.Sample.Ratio", "ScannerController Moisture Sample Ratio", 1, 1, 0.92},
        {".ScannerController.IR.MOI.Dry.Sample.Ratio", "ScannerController Moisture Sample Dry Ratio", 1, 1,
         0.998},
        {".ScannerController.BW.NowValue", "ScannerController BWT Now Value", 1, 1, 0.0},
        {".ScannerController.MOI.NowValue", "ScannerController Moisture Now Value", 1, 1, 0.0},
    };
    for (const auto& e : expected) {
        const QString full = instance + QLatin1String(e.name);
        const UserDataProperty p = scannertest::propertyOf(sensor, full);
        QCOMPARE(p.description, QString::fromLatin1(e.description));
        QCOMPARE(p.columns, e.columns);
        QCOMPARE(p.rows, e.rows);
        QVERIFY(p.global);
        QCOMPARE(valueOf(sensor, full).toDouble(), e.first);
    }
    QCOMPARE(valuesOf(sensor, instance + QStringLiteral(".ScannerController.BW.Coeff")).size(), 160);
    QCOMPARE(inSensor([this] { return sensor->basisWeightTable().rows().size(); }), 40);
    QVERIFY(qAbs(inSensor([this] { return sensor->moistureConstants().factor(); }) - -22.12) < 0.01);
}

void TestSensorMain::standardisationAverages()
{
    sendState(SensorMain::Standardize);
    sendShutter(true);
    sendAdc(2.0, 1.0, 2.0);
    sendAdc(2.2, 2.0, 2.0);
    sendAdc(2.4, 3.0, 2.0);
    QVERIFY(qAbs(inSensor([this] { return sensor->standardisationValue(); }) - 2.2) < 1e-12);
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), 3.0);
    QVERIFY(qAbs(inSensor([this] { return sensor->dryRatio(); }) - 1.0) < 1e-12);
    // Standardising publishes nothing.
    QCOMPARE(now(".ScannerController.BW.NowValue"), 0.0);
}

void TestSensorMain::newStandardisationRestarts()
{
    standardise(2.0, 1.0, 2.0);
    sendState(SensorMain::Scanning);
    sendState(SensorMain::Standardize);
    // The sums and the dry ratio restart; the standardisation value stays until the next reading.
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), 0.0);
    QCOMPARE(inSensor([this] { return sensor->dryRatio(); }), 0.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationValue(); }), 2.0);
    sendAdc(4.0, 1.0, 1.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationValue(); }), 4.0);
    QCOMPARE(inSensor([this] { return sensor->dryRatio(); }), 1.0);
}

void TestSensorMain::damagedReadingLeftOutOfStandardisation_data()
{
    QTest::addColumn<QVariant>("a1");
    QTest::addColumn<QVariant>("a3");
    QTest::newRow("ADC 1 NaN") << QVariant(qQNaN()) << QVariant(2.0);
    QTest::newRow("ADC 1 infinite") << QVariant(qInf()) << QVariant(2.0);
    QTest::newRow("ADC 3 NaN") << QVariant(2.2) << QVariant(qQNaN());
    QTest::newRow("ADC 3 a text") << QVariant(2.2) << QVariant(QStringLiteral("n/a"));
    QTest::newRow("ADC 1 none") << QVariant() << QVariant(2.0);
    // The start image of an I/O publication holds empty reals: no voltage was read.
    QTest::newRow("ADC 1 an empty real") << QVariant(QVariant::Double) << QVariant(2.0);
}

// A damaged reading amid a standardisation is left out: the readings around it still average,
// and the scan after it weighs.
void TestSensorMain::damagedReadingLeftOutOfStandardisation()
{
    QFETCH(QVariant, a1);
    QFETCH(QVariant, a3);
    standardise(2.0, 1.0, 2.0);
    send(adc, array({a1, QVariant(2.0), a3, 0.0, 0, 0, true}));
    sendAdc(2.4, 3.0, 2.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), 2.0);
    QVERIFY(qAbs(inSensor([this] { return sensor->standardisationValue(); }) - 2.2) < 1e-12);
    QVERIFY(qAbs(inSensor([this] { return sensor->dryRatio(); }) - 1.0) < 1e-12);
    sendState(SensorMain::Scanning);
    sendAdc(1.1, 1.0, 1.0);
    QVERIFY2(qAbs(now(".ScannerController.BW.NowValue") - 663.23) < 0.005,
             qPrintable(QString::number(now(".ScannerController.BW.NowValue"))));
}

// Readings near the largest double average to a finite standardisation, whose sum would not be:
// a reading of half the mean then weighs as r = 0.5 does.
void TestSensorMain::standardisationNearTheLargestDouble()
{
    standardise(1.5e308, 1.0e308, 1.6e308);
    sendAdc(1.7e308, 1.2e308, 1.6e308);
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), 2.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationValue(); }), 1.6e308);
    QVERIFY2(qAbs(inSensor([this] { return sensor->dryRatio(); }) - 1.1 / 1.6) < 1e-12,
             qPrintable(QString::number(inSensor([this] { return sensor->dryRatio(); }))));
    sendState(SensorMain::Scanning);
    sendAdc(0.8e308, 1.0, 1.0);
    QVERIFY2(qAbs(now(".ScannerController.BW.NowValue") - 663.23) < 0.005,
             qPrintable(QString::number(now(".ScannerController.BW.NowValue"))));
}

void TestSensorMain::shutterGate_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QVariant>("shutter");
    for (int s : {7, 8, 9, 10})
        QTest::addRow("state %d", s) << s << QVariant(false);
    QTest::newRow("a text is not on")
        << 7 << QVariant(QStringLiteral("Name present only, for values please subscribe"));
    QTest::newRow("0 is not on") << 8 << QVariant(0);
    QTest::newRow("NaN is not on") << 7 << QVariant(qQNaN());
    QTest::newRow("infinity is not on") << 8 << QVariant(qInf());
}

void TestSensorMain::shutterGate()
{
    QFETCH(int, state);
    QFETCH(QVariant, shutter);
    standardise(4.0, 1.0, 1.0);
    send(shutterIn, array({shutter}));
    sendState(state);
    sendAdc(2.0, 1.0, 0.92);
    QCOMPARE(inSensor([this] { return sensor->standardisationValue(); }), 4.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), state == 8 ? 0.0 : 1.0);
    QCOMPARE(now(".ScannerController.BW.NowValue"), 0.0);
    QCOMPARE(now(".ScannerController.MOI.NowValue"), 0.0);
}

void TestSensorMain::shutterOfAReal_data()
{
    QTest::addColumn<QVariant>("shutter");
    QTest::addColumn<double>("count");
    // A linked shutter may come as a real: any real but 0 is open, not rounded to closed first.
    QTest::newRow("0.4 is on") << QVariant(0.4) << 1.0;
    QTest::newRow("-0.3 is on") << QVariant(-0.3) << 1.0;
    QTest::newRow("1e-300 is on") << QVariant(1e-300) << 1.0;
    QTest::newRow("0.0 is not on") << QVariant(0.0) << 0.0;
}

void TestSensorMain::shutterOfAReal()
{
    QFETCH(QVariant, shutter);
    QFETCH(double, count);
    sendState(SensorMain::Standardize);
    send(shutterIn, array({shutter}));
    sendAdc(2.0, 1.0, 1.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), count);
}

void TestSensorMain::basisWeight_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("weight");
    // Standardised at 4.0: the reading over 4.0 is the ratio.
    QTest::newRow("r 0.5 scanning") << 7 << 2.0 << std::log(0.5) * -956.8386;
    QTest::newRow("r 0.5 single point") << 9 << 2.0 << std::log(0.5) * -956.8386;
    QTest::newRow("r 0.5 sample") << 10 << 2.0 << std::log(0.5) * -956.8386;
    QTest::newRow("r 1.0: weight 0") << 7 << 4.0 << 0.0;
    QTest::newRow("r 0 publishes nothing") << 7 << 0.0 << 0.0;
    QTest::newRow("r below 0 publishes nothing") << 7 << -1.0 << 0.0;
    QTest::newRow("state 6 computes nothing") << 6 << 2.0 << 0.0;
}

void TestSensorMain::basisWeight()
{
    QFETCH(int, state);
    QFETCH(double, reading);
    QFETCH(double, weight);
    standardise(4.0, 1.0, 1.0);
    sendState(state);
    sendAdc(reading, 1.0, 1.0);
    QVERIFY2(qAbs(now(".ScannerController.BW.NowValue") - weight) < 1e-4,
             qPrintable(QString::number(now(".ScannerController.BW.NowValue"), 'g', 12)));
    if (weight != 0.0)
        QVERIFY(qAbs(weight - 663.23) < 0.005);
    QVERIFY(std::isfinite(now(".ScannerController.MOI.NowValue")));
}

void TestSensorMain::stateOfAnotherType_data()
{
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<double>("weight");
    QTest::newRow("7.0 scans") << QVariant(7.0) << std::log(0.5) * -956.8386;
    QTest::newRow("6.6 computes nothing") << QVariant(6.6) << 0.0;
    QTest::newRow("7.6 is no standardisation") << QVariant(7.6) << 0.0;
}

// A major state that is no whole number names no state: the sensor neither weighs nor starts a
// standardisation from the reading that follows.
void TestSensorMain::stateOfAnotherType()
{
    QFETCH(QVariant, state);
    QFETCH(double, weight);
    standardise(4.0, 1.0, 1.0);
    send(majorState, array({state}));
    sendAdc(2.0, 1.0, 1.0);
    QVERIFY2(qAbs(now(".ScannerController.BW.NowValue") - weight) < 1e-4,
             qPrintable(QString::number(now(".ScannerController.BW.NowValue"), 'g', 12)));
    QCOMPARE(inSensor([this] { return sensor->standardisationValue(); }), 4.0);
}

void TestSensorMain::scanReadingOfAnotherType_data()
{
    QTest::addColumn<QVariant>("a1");
    QTest::addColumn<QVariant>("a2");
    QTest::addColumn<QVariant>("a3");
    // Each would give another weight or moisture than the reading before if read as a number.
    QTest::newRow("ADC 1 a switch on") << QVariant(true) << QVariant(1.0) << QVariant(0.92);
    QTest::newRow("ADC 2 a switch on") << QVariant(2.0) << QVariant(true) << QVariant(0.5);
    QTest::newRow("ADC 3 a switch on") << QVariant(2.0) << QVariant(0.5) << QVariant(true);
    QTest::newRow("ADC 1 NaN") << QVariant(qQNaN()) << QVariant(1.0) << QVariant(0.92);
    QTest::newRow("ADC 3 infinite") << QVariant(2.0) << QVariant(1.0) << QVariant(qInf());
}

// While scanning, an element of the reading that is no finite number (a switch among them, which
// Qt reads as 1 or 0) is no voltage: the basis weight and moisture in force stay, as in a
// standardisation, and the next sound reading weighs again.
void TestSensorMain::scanReadingOfAnotherType()
{
    QFETCH(QVariant, a1);
    QFETCH(QVariant, a2);
    QFETCH(QVariant, a3);
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    sendAdc(2.0, 1.0, 0.92);
    const double weight = now(".ScannerController.BW.NowValue");
    const double percent = now(".ScannerController.MOI.NowValue");
    QVERIFY(qAbs(weight - 663.23) < 0.005);
    QVERIFY(percent > 0.0);

    send(adc, array({a1, a2, a3, 0.0, 0, 0, true}));
    QCOMPARE(now(".ScannerController.BW.NowValue"), weight);
    QCOMPARE(now(".ScannerController.MOI.NowValue"), percent);

    sendAdc(3.0, 1.0, 0.5);
    QVERIFY(now(".ScannerController.BW.NowValue") != weight);
    QVERIFY(now(".ScannerController.MOI.NowValue") != percent);
}

void TestSensorMain::moisture()
{
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    // q = ADC 2 / ADC 3 = dry ratio / 0.92, so c is the sample ratio: moisture is water over weight.
    sendAdc(2.0, 1.0, 0.92);
    const double weight = now(".ScannerController.BW.NowValue");
    QVERIFY(weight > 600.0);
    QVERIFY2(qAbs(now(".ScannerController.MOI.NowValue") - 1.8 / weight * 100.0) < 1e-6,
             qPrintable(QString::number(now(".ScannerController.MOI.NowValue"), 'g', 12)));
    // ADC 3 at 0 gives no ratio: the last moisture stays.
    const double before = now(".ScannerController.MOI.NowValue");
    sendAdc(2.1, 1.0, 0.0);
    QCOMPARE(now(".ScannerController.MOI.NowValue"), before);
}

// Both now values are published exactly as computed, and moisture divides by the exact basis
// weight held. Two table rows leave one segment, whatever the search does.
void TestSensorMain::publishedAsComputed()
{
    request(QStringLiteral(".ScannerController.BW.Coeff"), array({-1.0}), 8);
    QTRY_COMPARE_WITH_TIMEOUT(inSensor([this] { return sensor->basisWeightTable().rows().size(); }), 2,
                              30000);
    const auto rows = inSensor([this] { return sensor->basisWeightTable().rows(); });
    const tarl::BasisWeightRow lo = rows.at(0), hi = rows.at(1);
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    sendAdc(2.0, 1.0, 0.92);

    const double r = 2.0 / 4.0;
    const double slope = (lo.y - hi.y) / (lo.x - hi.x);
    const double weight = lo.a * std::log(r) * -std::fabs((r - hi.x) * slope + hi.y) + lo.b;
    const double k0 = std::log(0.998);
    const double k1 = 1.8 / (std::log(0.92) - k0);
    const double c = 1.0 / (1.0 / 0.92);
    const double percent = (std::log(c) - k0) * k1 / weight * 100.0;
    const double bw = now(".ScannerController.BW.NowValue");
    const double moi = now(".ScannerController.MOI.NowValue");
    QVERIFY2(bw == weight, qPrintable(QString::number(bw, 'g', 17) + " != " + QString::number(weight, 'g', 17)));
    QVERIFY2(moi == percent, qPrintable(QString::number(moi, 'g', 17) + " != " + QString::number(percent, 'g', 17)));
}

void TestSensorMain::noMoistureWithoutDryRatio()
{
    // ADC 3 at 0 during standardisation: no dry ratio, so no moisture, but basis weight.
    standardise(4.0, 1.0, 0.0);
    sendState(SensorMain::Scanning);
    sendAdc(2.0, 1.0, 0.92);
    QVERIFY(now(".ScannerController.BW.NowValue") > 600.0);
    QCOMPARE(now(".ScannerController.MOI.NowValue"), 0.0);
}

void TestSensorMain::readingOfZeroOverAnEmptyValue_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<double>("adc1");
    // ADC 1 at the standardisation value: a ratio of 1, whose logarithm weighs 0.
    QTest::newRow("basis weight") << ".ScannerController.BW.NowValue" << 4.0;
    // The moisture ratio at the dry sample ratio: no water.
    QTest::newRow("moisture") << ".ScannerController.MOI.NowValue" << 2.0;
}

// A client may write into the now values. An empty value written there is no reading, though Qt
// calls it equal to 0: it is refused, so the value is never left blank for the profiles and the
// windows, and the next reading of 0 is published as ever.
void TestSensorMain::readingOfZeroOverAnEmptyValue()
{
    QFETCH(QString, relative);
    QFETCH(double, adc1);
    // A dry ratio of 0.998 (the dry sample ratio) and a moisture ratio of 1.
    standardise(4.0, 0.998, 1.0);
    sendState(SensorMain::Scanning);
    sendAdc(adc1, 1.0, 1.0);
    QVERIFY(!valueOf(sensor, instance + relative).isNull());
    QCOMPARE(valueOf(sensor, instance + relative).toDouble(), 0.0);
    request(relative, array({QVariant(QVariant::Double)}));
    // Requests are carried out in order: once a later one has been taken, the empty one has run.
    request(QStringLiteral(".ScannerController.IR.MOI.Sample.WaterWeight"), array({1.9}));
    QTRY_COMPARE_WITH_TIMEOUT(now(".ScannerController.IR.MOI.Sample.WaterWeight"), 1.9, 30000);
    QVERIFY(!valueOf(sensor, instance + relative).isNull());
    QCOMPARE(valueOf(sensor, instance + relative).toDouble(), 0.0);
    sendAdc(adc1, 1.0, 1.0);
    QVERIFY(!valueOf(sensor, instance + relative).isNull());
    QCOMPARE(valueOf(sensor, instance + relative).toDouble(), 0.0);
}

void TestSensorMain::requestedNowValuesAreNumbers_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("held");
    for (const char* relative : {".ScannerController.BW.NowValue", ".ScannerController.MOI.NowValue"}) {
        QTest::addRow("%s, a word", relative) << relative << QVariant(QStringLiteral("abc")) << QVariant();
        QTest::addRow("%s, a switch", relative) << relative << QVariant(true) << QVariant();
        QTest::addRow("%s, empty", relative) << relative << QVariant(QVariant::Double) << QVariant();
        QTest::addRow("%s, NaN", relative) << relative << QVariant(qQNaN()) << QVariant();
        QTest::addRow("%s, infinity", relative) << relative << QVariant(-qInf()) << QVariant();
        QTest::addRow("%s, a number as text", relative) << relative << QVariant(QStringLiteral("12.5")) << QVariant(12.5);
        QTest::addRow("%s, a real", relative) << relative << QVariant(7.25) << QVariant(7.25);
    }
}

// The now values are readings: another plug-in or a window may write a number there, but a value
// that is no finite number is refused and the reading in force kept. Moisture is computed from the
// basis weight held, which NaN would carry into every moisture reading.
void TestSensorMain::requestedNowValuesAreNumbers()
{
    QFETCH(QString, relative);
    QFETCH(QVariant, value);
    QFETCH(QVariant, held);
    const QVariant before = valueOf(sensor, instance + relative);
    request(relative, array({value}));
    // Requests are carried out in order: once a later one has been taken, the first has run.
    request(QStringLiteral(".ScannerController.IR.MOI.Sample.WaterWeight"), array({1.9}));
    QTRY_COMPARE_WITH_TIMEOUT(now(".ScannerController.IR.MOI.Sample.WaterWeight"), 1.9, 30000);
    const QVariant after = valueOf(sensor, instance + relative);
    const QVariant expected = held.isValid() ? held : before;
    // Qt calls an empty value equal to 0.
    QCOMPARE(after.isNull(), expected.isNull());
    QCOMPARE(after, expected);
    QCOMPARE(after.userType(), expected.userType());
}

void TestSensorMain::tableUpdates_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("weighs");
    QTest::newRow("row 5 x of -1: five rows") << 20 << QVariant(-1.0) << 5 << true;
    QTest::newRow("row 1 y of -1: one row") << 5 << QVariant(-1) << 1 << false;
    QTest::newRow("row 2 x repeats row 1") << 8 << QVariant(0.0251) << 39 << true;
    // Cut to int's low bits, 2^32 - 1 would read as the end mark.
    QTest::newRow("row 5 y beyond int is no end") << 21 << QVariant(4294967295.0) << 40 << true;
    // Past the table's last row: not taken, and not shown as a row the table lacks.
    QTest::newRow("past the last row")
        << tarl::BasisWeightTable::ValuesPerRow * tarl::BasisWeightTable::MaxRows << QVariant(-1.0) << 40
        << true;
}

void TestSensorMain::tableUpdates()
{
    QFETCH(int, index);
    QFETCH(QVariant, value);
    QFETCH(int, rows);
    QFETCH(bool, weighs);
    request(QStringLiteral(".ScannerController.BW.Coeff"), array({value}), index);
    QTRY_COMPARE_WITH_TIMEOUT(inSensor([this] { return sensor->basisWeightTable().rows().size(); }), rows,
                              30000);
    inSensor([] { return 0; });
    QCOMPARE(
        tarl::test::observe(sensor, instance + QStringLiteral(".ScannerController.BW.Coeff")).values.size(),
        tarl::BasisWeightTable::ValuesPerRow * tarl::BasisWeightTable::MaxRows);
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    sendAdc(2.0, 1.0, 1.0);
    const double w = now(".ScannerController.BW.NowValue");
    QVERIFY(std::isfinite(w));
    QCOMPARE(w != 0.0, weighs);
}

void TestSensorMain::moistureCalibrationUpdates()
{
    request(QStringLiteral(".ScannerController.IR.MOI.Sample.WaterWeight"), array({3.6}));
    const double k0 = std::log(0.998);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(inSensor([this] { return sensor->moistureConstants().factor(); }) -
                                  3.6 / (std::log(0.92) - k0)) < 1e-9,
                             30000);
    request(QStringLiteral(".ScannerController.IR.MOI.Dry.Sample.Ratio"), array({0.0}));
    QTRY_COMPARE_WITH_TIMEOUT(inSensor([this] { return sensor->moistureConstants().offset(); }), 1.0, 30000);
}

void TestSensorMain::moistureCalibrationThatIsNoNumber_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("water weight NaN") << ".ScannerController.IR.MOI.Sample.WaterWeight" << QVariant(qQNaN());
    QTest::newRow("dry ratio infinite") << ".ScannerController.IR.MOI.Dry.Sample.Ratio" << QVariant(qInf());
    QTest::newRow("sample ratio a text")
        << ".ScannerController.IR.MOI.Sample.Ratio" << QVariant(QStringLiteral("wet"));
    QTest::newRow("water weight empty")
        << ".ScannerController.IR.MOI.Sample.WaterWeight" << QVariant(QVariant::Double);
    QTest::newRow("water weight a switch on")
        << ".ScannerController.IR.MOI.Sample.WaterWeight" << QVariant(true);
    QTest::newRow("dry ratio a switch off") << ".ScannerController.IR.MOI.Dry.Sample.Ratio" << QVariant(false);
}

// A calibration value that is no number is refused: the publication keeps the value in force and
// moisture goes on with the constants in force, also after a start on the same database.
void TestSensorMain::moistureCalibrationThatIsNoNumber()
{
    QFETCH(QString, relative);
    QFETCH(QVariant, value);
    request(QStringLiteral(".ScannerController.IR.MOI.Sample.WaterWeight"), array({3.6}));
    const double k0 = std::log(0.998);
    const double k1 = 3.6 / (std::log(0.92) - k0);
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(inSensor([this] { return sensor->moistureConstants().factor(); }) - k1) < 1e-9, 30000);
    const QVariant before = valueOf(sensor, instance + relative);
    request(relative, array({value}));
    // Requests are carried out in order: once a later one has been taken, the refused one has run.
    request(QStringLiteral(".ScannerController.BW.NowValue"), array({7.0}));
    QTRY_COMPARE_WITH_TIMEOUT(now(".ScannerController.BW.NowValue"), 7.0, 30000);
    QCOMPARE(valueOf(sensor, instance + relative), before);

    harness->unload(sensorId);
    sensor = new SensorMain;
    sensor->SetLocalPluginFileName(QStringLiteral("tarnsensormain.so"));
    sensorId = harness->registerPlugin(sensor, instance);
    QCOMPARE(valueOf(sensor, instance + relative), before);
    QCOMPARE(inSensor([this] { return sensor->moistureConstants().offset(); }), k0);
    QVERIFY(qAbs(inSensor([this] { return sensor->moistureConstants().factor(); }) - k1) < 1e-9);
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    sendAdc(2.0, 1.0, 0.92);
    const double weight = now(".ScannerController.BW.NowValue");
    QVERIFY(qAbs(now(".ScannerController.MOI.NowValue") - 3.6 / weight * 100.0) < 1e-6);
}

void TestSensorMain::requestsNothing()
{
    std::atomic<int> requests{0};
    for (Publication* p : {adc, shutterIn, majorState})
        connect(
            p, &Publication::RequestedUpdateCompleted, this, [&] { ++requests; }, Qt::DirectConnection);
    for (int state : {7, 8, 9, 10, 1, 8})
        sendState(state);
    sendShutter(false);
    sendState(7);
    runIn(harness->probe(), [] {});
    QCOMPARE(requests.load(), 0);
    QCOMPARE(valueOf(harness->probe(), instance + QStringLiteral(".ScanController.BWT.ShutterIn")).toBool(),
             false);
    for (Publication* p : {adc, shutterIn, majorState})
        disconnect(p, nullptr, this, nullptr);
}

QTEST_GUILESS_MAIN(TestSensorMain)
// The calibration publications go one by one at unload: none of them is read while the others
// are being taken down, so no refusal of a calibration that was never wrong is logged.
void TestSensorMain::unloadReadsNoCalibration()
{
    tarl::test::MessageCapture lines("tarn.scanner.sensormain");
    harness->unload(sensorId);
    sensor = nullptr;
    QVERIFY(!lines.containing(QStringLiteral("Unload")).isEmpty());
    QCOMPARE(lines.containing(QStringLiteral("moisture constants")), QStringList());
}

// A calibration table stored by one run is the table of the next, whatever was written into the
// store between them: a table of another size, a value that is no number.
void TestSensorMain::storedTableAtTheNextLoad_data()
{
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<int>("rows");
    QVariantList full;
    for (const QVariant& v : tarl::BasisWeightTable::defaultValues())
        full << v;
    QVariantList end = full;
    end[20] = -1.0;
    QTest::newRow("row 5 x of -1") << end << 5;
    QVariantList nan = full;
    nan[4] = qQNaN();
    // A stored value that is no number leaves its row out, the other rows in force.
    QTest::newRow("row 1 x NaN") << nan << 39;
    QVariantList inf = full;
    inf[9] = qInf();
    QTest::newRow("row 2 y infinite") << inf << 39;
    QVariantList text = full;
    text[5] = QStringLiteral("heavy");
    // The store keeps the value in force for a text it cannot read as a number.
    QTest::newRow("row 1 y a text") << text << 40;
    QVariantList empty = full;
    empty[6] = QVariant();
    QTest::newRow("row 1 a empty") << empty << 39;
    // Another size: the store keeps none of it, and the default table is in force.
    QTest::newRow("two rows") << full.mid(0, 8) << 40;
}

void TestSensorMain::storedTableAtTheNextLoad()
{
    QFETCH(QVariantList, stored);
    QFETCH(int, rows);
    const QString database = harness->tempPath() + QStringLiteral("/table%1.db").arg(loads);
    harness->unload(sensorId);
    sensor = new SensorMain;
    sensor->SetLocalPluginFileName(QStringLiteral("tarnsensormain.so"));
    sensorId = harness->registerPlugin(sensor, instance, database);
    harness->unload(sensorId);
    QVERIFY(tarl::test::replaceStoredSetting(database, QStringLiteral(".ScannerController.BW.Coeff"), stored,
                                             QStringLiteral("double")));
    sensor = new SensorMain;
    sensor->SetLocalPluginFileName(QStringLiteral("tarnsensormain.so"));
    sensorId = harness->registerPlugin(sensor, instance, database);
    QCOMPARE(
        tarl::test::observe(sensor, instance + QStringLiteral(".ScannerController.BW.Coeff")).values.size(),
        tarl::BasisWeightTable::ValuesPerRow * tarl::BasisWeightTable::MaxRows);
    QCOMPARE(inSensor([this] { return sensor->basisWeightTable().rows().size(); }), rows);
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    // The first reading after the load weighs on segment 0, the next ones search from there.
    for (double a1 : {2.0, 2.1, 2.0}) {
        sendAdc(a1, 1.0, 1.0);
        const double w = now(".ScannerController.BW.NowValue");
        QVERIFY(std::isfinite(w));
        QVERIFY(w > 0.0);
    }
    if (rows == 40)
        QVERIFY(qAbs(now(".ScannerController.BW.NowValue") - 663.23) < 1e-3);
}

void TestSensorMain::publishersAwayDuringAStandardisation_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("the I/O values") << ".ScannerController.Beckhoff.values";
    QTest::newRow("the major state") << ".ScanController.MajorState";
    QTest::newRow("the shutter") << ".ScanController.BWT.ShutterIn";
}

// The I/O plug-in or the controller going away and coming back in the middle of a
// standardisation: the readings taken are neither counted again nor thrown away by the
// publication's going, and the standardisation goes on with the next reading.
void TestSensorMain::publishersAwayDuringAStandardisation()
{
    QFETCH(QString, away);
    standardise(2.0, 1.0, 2.0);
    sendAdc(2.2, 2.0, 2.0);
    Publication** gone = away.startsWith(QLatin1String(".ScannerController")) ? &adc
                         : away.endsWith(QLatin1String("MajorState"))         ? &majorState
                                                                              : &shutterIn;
    const UserDataProperty property = (*gone)->getDataProperty();
    runIn(harness->probe(), [&] {
        delete *gone;
        *gone = nullptr;
    });
    runIn(sensor, [] {});
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), 2.0);
    QVERIFY(qAbs(inSensor([this] { return sensor->standardisationValue(); }) - 2.1) < 1e-12);
    // The controller coming back in standardisation starts a new one; the I/O plug-in and the
    // shutter coming back go on with the one under way.
    runIn(harness->probe(), [&] { *gone = new Publication(harness->probe(), instance + away, property); });
    if (*gone == majorState)
        return;
    if (*gone == shutterIn)
        sendShutter(true);
    sendAdc(2.4, 3.0, 2.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), 3.0);
    QVERIFY(qAbs(inSensor([this] { return sensor->standardisationValue(); }) - 2.2) < 1e-12);
}

// The I/O plug-in's array made again under its name with fewer elements: the readings the former
// one held past the new one's end are no readings of the head. ADC 1 is still read; moisture and
// the standardisation, which need ADC 2 and 3, take nothing until an array reaches them again.
void TestSensorMain::adcArrayMadeAgainShorter()
{
    auto remake = [this](int columns) {
        runIn(harness->probe(), [this, columns] {
            delete adc;
            adc = new Publication(
                harness->probe(), instance + QStringLiteral(".ScannerController.Beckhoff.values"),
                UserDataProperty(QStringLiteral("adc"), columns, 1, QVariant::Double, true));
        });
        runIn(sensor, [] {});
    };
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    sendAdc(2.0, 1.0, 0.92);
    const double moistureBefore = now(".ScannerController.MOI.NowValue");
    QVERIFY(qAbs(moistureBefore - 1.8 / now(".ScannerController.BW.NowValue") * 100.0) < 1e-6);

    remake(2);
    send(adc, array({3.0, 0.5}));
    const double weight = now(".ScannerController.BW.NowValue");
    QVERIFY(qAbs(weight - 663.23) > 1.0);
    QVERIFY(weight > 0.0);
    QCOMPARE(now(".ScannerController.MOI.NowValue"), moistureBefore);

    sendState(SensorMain::Standardize);
    send(adc, array({3.0, 0.5}));
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), 0.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationValue(); }), 4.0);

    remake(7);
    sendAdc(2.0, 1.0, 2.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationCount(); }), 1.0);
    QCOMPARE(inSensor([this] { return sensor->standardisationValue(); }), 2.0);
    QCOMPARE(inSensor([this] { return sensor->dryRatio(); }), 0.5);
}

// A shift of the sensor's life: standardised and scanning, its moisture sample and basis-weight
// table are changed while readings arrive, a damaged reading among them; then it is started
// again on the same database. Each reading is weighed with the calibration in force when it
// came, and the restart brings back the calibration last accepted but no standardisation.
void TestSensorMain::calibrationChangedWhileScanningKeptOverARestart()
{
    const QString database = harness->tempPath() + QStringLiteral("/story%1.db").arg(loads);
    auto start = [&] {
        sensor = new SensorMain;
        sensor->SetLocalPluginFileName(QStringLiteral("tarnsensormain.so"));
        sensorId = harness->registerPlugin(sensor, instance, database);
    };
    harness->unload(sensorId);
    start();
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    // c = dry ratio / (ADC 2 / ADC 3) is the sample ratio: moisture is water weight over weight.
    sendAdc(2.0, 1.0, 0.92);
    const double weight = now(".ScannerController.BW.NowValue");
    QVERIFY(qAbs(weight - 663.23) < 1e-3);
    QVERIFY(qAbs(now(".ScannerController.MOI.NowValue") - 1.8 / weight * 100.0) < 1e-9);

    request(QStringLiteral(".ScannerController.IR.MOI.Sample.WaterWeight"), array({3.6}));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(inSensor([this] { return sensor->moistureConstants().factor(); }) -
                                  3.6 / (std::log(0.92) - std::log(0.998))) < 1e-9,
                             30000);
    sendAdc(2.0, 1.0, 0.92);
    QCOMPARE(now(".ScannerController.BW.NowValue"), weight);
    QVERIFY(qAbs(now(".ScannerController.MOI.NowValue") - 3.6 / weight * 100.0) < 1e-9);
    // A request that is no number between them changes nothing.
    request(QStringLiteral(".ScannerController.IR.MOI.Sample.Ratio"), array({qQNaN()}));
    // A damaged detector reading weighs nothing; moisture goes on from the weight held.
    sendAdc(qQNaN(), 1.0, 0.92);
    QCOMPARE(now(".ScannerController.BW.NowValue"), weight);
    QVERIFY(qAbs(now(".ScannerController.MOI.NowValue") - 3.6 / weight * 100.0) < 1e-9);

    // The table sent in reverse order is the same table; then the coefficient of row 20 doubles,
    // which weighs a ratio of 0.5 (between rows 19 and 20) anew.
    TarnVArray reversed;
    const QVector<QVariant> defaults = tarl::BasisWeightTable::defaultValues();
    for (int row = tarl::BasisWeightTable::MaxRows - 1; row >= 0; --row)
        for (int k = 0; k < tarl::BasisWeightTable::ValuesPerRow; ++k)
            reversed << defaults.at(row * tarl::BasisWeightTable::ValuesPerRow + k);
    request(QStringLiteral(".ScannerController.BW.Coeff"), reversed);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(sensor, instance + QStringLiteral(".ScannerController.BW.Coeff")).at(0).toDouble(),
                              reversed.at(0).toDouble(), 30000);
    sendAdc(2.1, 1.0, 0.92);
    sendAdc(2.0, 1.0, 0.92);
    QVERIFY(qAbs(now(".ScannerController.BW.NowValue") - weight) < 1e-9);
    // Row 20 of the sorted table is row 19 of the reversed one.
    const double y20 = defaults.at(20 * 4 + 1).toDouble() * 2.0;
    request(QStringLiteral(".ScannerController.BW.Coeff"), array({y20}), 19 * 4 + 1);
    QTRY_COMPARE_WITH_TIMEOUT(inSensor([this] { return sensor->basisWeightTable().rows().at(20).y; }), y20, 30000);
    sendAdc(2.0, 1.0, 0.92);
    const auto rows = inSensor([this] { return sensor->basisWeightTable().rows(); });
    const double slope = (rows.at(19).y - rows.at(20).y) / (rows.at(19).x - rows.at(20).x);
    const double changed = std::log(0.5) * -std::fabs((0.5 - rows.at(20).x) * slope + rows.at(20).y);
    QVERIFY2(qAbs(now(".ScannerController.BW.NowValue") - changed) < 1e-9,
             qPrintable(QString::number(now(".ScannerController.BW.NowValue"), 'g', 17)));
    QVERIFY(qAbs(now(".ScannerController.MOI.NowValue") - 3.6 / changed * 100.0) < 1e-9);

    // Started again: the calibration accepted is back; nothing is weighed before a standardisation.
    harness->unload(sensorId);
    start();
    QCOMPARE(inSensor([this] { return sensor->basisWeightTable().rows().size(); }), 40);
    QCOMPARE(inSensor([this] { return sensor->basisWeightTable().rows().at(20).y; }), y20);
    QVERIFY(qAbs(inSensor([this] { return sensor->moistureConstants().factor(); }) -
                 3.6 / (std::log(0.92) - std::log(0.998))) < 1e-9);
    sendState(SensorMain::Scanning);
    sendShutter(true);
    sendAdc(2.0, 1.0, 0.92);
    QCOMPARE(now(".ScannerController.BW.NowValue"), 0.0);
    QCOMPARE(now(".ScannerController.MOI.NowValue"), 0.0);
    standardise(4.0, 1.0, 1.0);
    sendState(SensorMain::Scanning);
    sendAdc(2.0, 1.0, 0.92);
    QVERIFY(qAbs(now(".ScannerController.BW.NowValue") - changed) < 1e-9);
    QVERIFY(qAbs(now(".ScannerController.MOI.NowValue") - 3.6 / changed * 100.0) < 1e-9);
}

#include "tst_sensormain.moc"
