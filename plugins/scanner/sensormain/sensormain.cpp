#include "sensormain.h"

#include "algo/finitevalue.h"
#include "bridge/bridgepublication.h"
#include "contact.h"
#include "finiterequestpublication.h"
#include "scannertrace.h"
#include "sqlpublication.h"
#include "staticsubscription.h"
#include "tarnplugin.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace tarl {

Q_LOGGING_CATEGORY(lcSensorMain, "tarn.scanner.sensormain")

namespace {

// The value a subscription holds at an index (invalid when none), read under its store's lock.
QVariant heldValue(StaticSubscription* s, int index)
{
    TarnVArray one;
    if (!s || s->read(index, 1, one) == 0)
        return QVariant();
    return one.at(0);
}

// A voltage read: a finite number. An empty real (the start image of an I/O publication, before
// anything was read) would read as 0 V.
bool readingAt(StaticSubscription* s, int index, double& out)
{
    const QVariant v = heldValue(s, index);
    return !v.isNull() && ToFiniteReal(v, out);
}

// The controller's major state; -1 (no state acted on) for a value that is no whole number
// within int. A plain cast would make another state of it: Qt rounds 7.6 to 8, and the sensor
// would standardise on the sheet while the controller scans.
int stateOf(StaticSubscription* s)
{
    int state = -1;
    return ToWholeInt(heldValue(s, 0), state) ? state : -1;
}

// ADC 1 to 4 and the two counts: the sensor reads the first three.
constexpr int AdcReadings = 6;

// A calibration value or a now value is a finite number; a request of anything else is refused
// before it is stored.
using NumberPublication = FiniteRequestPublication<lcSensorMain>;

} // namespace

SensorMain::SensorMain() : PluginInterface(nullptr) {}

SensorMain::~SensorMain()
{
    deleteAll();
}

QString SensorMain::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::SensorMain", "Indev SensorMain");
}

bool SensorMain::Load()
{
    const QString instance = GetPluginInstanceName();
    scannerTrace(lcSensorMain(), "tarl::SensorMain::Load") << "tarl::SensorMain" << bracketedName(instance);
    const QString database = GetPluginDatabaseName();
    if (!CreateDatabaseFile(database)) {
        scannerTrace(lcSensorMain(), "tarl::SensorMain::Load")
            << "database" << database << "cannot be opened";
        return true;
    }
    using PA = TarnQSqlDatabase::PropertyAction;
    using VA = TarnQSqlDatabase::ValueAction;
    auto make = [&](const char* name, const char* description, int columns, int rows, TarnVArray defaults,
                    bool tracked, PA pa, VA va) {
        UserDataProperty property(QString::fromLatin1(description), columns, rows, QVariant::Double, true);
        // One value each, or the table's rows: a requested change is taken only within them. The
        // tracked ones are the calibration; the now values are readings, which another plug-in or
        // a window may write, and moisture is computed from the basis weight held: all of them
        // take only finite numbers.
        auto* p = new NumberPublication(this, QString::fromLatin1(name), property, defaults, true, tracked,
                                        instance, pa, va);
        p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
        return static_cast<SQLPublication*>(p);
    };
    auto one = [](double v) {
        TarnVArray a;
        a.append(v);
        return a;
    };
    TarnVArray table;
    for (const QVariant& v : BasisWeightTable::defaultValues())
        table.append(v);
    coeff = make(".ScannerController.BW.Coeff", "ScannerController BW Coeff", BasisWeightTable::ValuesPerRow,
                 BasisWeightTable::MaxRows, table, true, PA::PropertyRead, VA::ValueRead);
    waterWeight =
        make(".ScannerController.IR.MOI.Sample.WaterWeight", "ScannerController Moisture Dry Weight Sample",
             1, 1, one(1.8), true, PA::PropertyRead, VA::ValueRead);
    sampleRatio = make(".ScannerController.IR.MOI.Sample.Ratio", "ScannerController Moisture Sample Ratio", 1,
                       1, one(0.92), true, PA::PropertyRead, VA::ValueRead);
    drySampleRatio =
        make(".ScannerController.IR.MOI.Dry.Sample.Ratio", "ScannerController Moisture Sample Dry Ratio", 1,
             1, one(0.998), true, PA::PropertyRead, VA::ValueRead);
    bwNow = make(".ScannerController.BW.NowValue", "ScannerController BWT Now Value", 1, 1, one(0.0), false,
                 PA::PropertyWrite, VA::ValueDrop);
    moiNow = make(".ScannerController.MOI.NowValue", "ScannerController Moisture Now Value", 1, 1, one(0.0),
                  false, PA::PropertyWrite, VA::ValueDrop);

    auto subscribe = [&](const char* name, int count, bool reachTracked = false) {
        auto* s = new StaticSubscription(this, instance + QLatin1String(name), 0, count);
        if (reachTracked)
            adcReach = new PublicationReach(s, AdcReadings); // before joining
        s->Subscribe(QStringLiteral("NULL"));
        return s;
    };
    shutterOut = subscribe(".ScanController.BWT.ShutterOut", 1);
    shutterIn = subscribe(".ScanController.BWT.ShutterIn", 1);
    adc = subscribe(".ScannerController.Beckhoff.values", AdcReadings, true);
    majorState = subscribe(".ScanController.MajorState", 1);

    connect(adc, &SubscriberAbstract::UserUpdateSignal, this, &SensorMain::slot_adc_change);
    connect(majorState, &SubscriberAbstract::UserUpdateSignal, this, &SensorMain::slot_state_change);
    connect(coeff, &Publication::NotifyUpdatePluginsSignal, this, &SensorMain::slot_coeff_change);
    for (SQLPublication* p : {waterWeight, sampleRatio, drySampleRatio})
        connect(p, &Publication::NotifyUpdatePluginsSignal, this, &SensorMain::slot_moist_coeff_change);

    loadBasisWeightTable();
    computeMoistureCoefficients();
    return true;
}

bool SensorMain::Unload()
{
    scannerTrace(lcSensorMain(), "tarl::SensorMain::Unload")
        << "tarl::SensorMain" << bracketedName(GetPluginInstanceName());
    deleteAll();
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

void SensorMain::deleteAll()
{
    for (StaticSubscription** s : {&shutterOut, &shutterIn, &adc, &majorState}) {
        delete *s;
        *s = nullptr;
    }
    // A publication going away tells its subscribers; the sensor must not read a calibration
    // while its publications are taken down one by one.
    for (SQLPublication* p : {coeff, waterWeight, sampleRatio, drySampleRatio})
        if (p)
            disconnect(p, nullptr, this, nullptr);
    for (SQLPublication** p : {&coeff, &waterWeight, &sampleRatio, &drySampleRatio, &bwNow, &moiNow}) {
        delete *p;
        *p = nullptr;
    }
}

void SensorMain::slot_adc_change(const TarnVArray& values, int, const QVariant&)
{
    // An update without values is the I/O publication going away: no new reading, though the
    // last one is still held and would be counted again.
    if (values.isEmpty())
        return;
    if (!ContactIsOn(heldValue(shutterIn, 0)))
        return;
    const int state = stateOf(majorState);
    if (state == Standardize) {
        // One damaged reading (NaN, an infinity, a text, nothing) would spoil the sums, and with
        // them every basis weight and moisture until the next standardisation: it is left out.
        double a1 = 0.0, a2 = 0.0, a3 = 0.0;
        if (!adcReading(0, a1) || !adcReading(1, a2) || !adcReading(2, a3)) {
            refuseReading(QStringLiteral("a standardisation reading"));
            return;
        }
        refusals.accepted(QStringLiteral("a standardisation reading"));
        // Running means: a plain sum of readings near the largest double would become infinite,
        // and the standardisation with it, though every mean is a finite number.
        stdzMean1.add(a1);
        stdzMean2.add(a2);
        stdzMean3.add(a3);
        stdzCount += 1.0;
        stdzValue = stdzMean1.mean;
        if (stdzMean3.mean != 0.0)
            stdzDryRatio = stdzMean2.mean / stdzMean3.mean;
    }
    else if (state == Scanning || state == SinglePoint || state == Sample) {
        computeBasisWeight();
        computeMoisture();
    }
}

void SensorMain::slot_state_change(const TarnVArray& values, int, const QVariant&)
{
    // The controller going away sends no state; the last one held would restart a
    // standardisation under way.
    if (values.isEmpty())
        return;
    // A new standardisation starts from nothing; the last standardisation value stays in use until
    // its first reading.
    if (stateOf(majorState) == Standardize) {
        stdzDryRatio = 0.0;
        stdzCount = 0.0;
        stdzMean1 = stdzMean2 = stdzMean3 = algo::RunningSpread();
    }
}

void SensorMain::slot_coeff_change(PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant&)
{
    loadBasisWeightTable();
}

void SensorMain::slot_moist_coeff_change(PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant&)
{
    computeMoistureCoefficients();
}

void SensorMain::loadBasisWeightTable()
{
    TarnVArray values;
    if (coeff)
        coeff->RequestData(values, 0, 0);
    bwTable.load(BasisWeightTable::rowsFrom(values.constData(), values.size()));
}

void SensorMain::computeMoistureCoefficients()
{
    // A calibration value that is no finite number would make every moisture NaN, or fall back
    // to 1.0 as if it had been 0: the constants in force stay until the three are numbers again.
    double values[3] = {0.0, 0.0, 0.0};
    SQLPublication* const from[3] = {drySampleRatio, waterWeight, sampleRatio};
    for (int i = 0; i < 3; ++i) {
        QVariant v;
        if (from[i])
            from[i]->RequestData(v, 0);
        if (!ToFiniteReal(v, values[i])) {
            if (refusals.refuse(QStringLiteral("moisture calibration")))
                scannerTrace(lcSensorMain(), "tarl::SensorMain::computeMoistureCoefficients")
                    << (from[i] ? from[i]->getName() : QString()) << v.toString()
                    << "is no finite number; the moisture constants in force are kept";
            return;
        }
    }
    refusals.accepted(QStringLiteral("moisture calibration"));
    moisture.compute(values[0], values[1], values[2]);
}

void SensorMain::computeBasisWeight()
{
    if (stdzValue == 0.0)
        return;
    // A switch would weigh as a reading of 1 V; it is none, as in the standardisation.
    double reading = 0.0;
    if (!adcReading(0, reading)) {
        refuseReading(QStringLiteral("a basis weight reading"));
        return;
    }
    refusals.accepted(QStringLiteral("a basis weight reading"));
    const double ratio = reading / stdzValue;
    double weight = 0.0;
    if (bwTable.weight(ratio, &weight))
        publishIfChanged(bwNow, weight);
}

void SensorMain::computeMoisture()
{
    QVariant now;
    if (bwNow)
        bwNow->RequestData(now, 0);
    const double weight = now.toDouble();
    if (weight == 0.0 || stdzDryRatio == 0.0)
        return;
    double adc2 = 0.0, adc3 = 0.0;
    if (!adcReading(1, adc2) || !adcReading(2, adc3)) {
        refuseReading(QStringLiteral("a moisture reading"));
        return;
    }
    refusals.accepted(QStringLiteral("a moisture reading"));
    if (adc3 == 0.0)
        return;
    const double q = adc2 / adc3;
    if (q == 0.0)
        return;
    double percent = 0.0;
    if (moisture.moisture(weight, stdzDryRatio / q, &percent))
        publishIfChanged(moiNow, percent);
}

bool SensorMain::adcReading(int n, double& out) const
{
    return adcReach && n < adcReach->values() && readingAt(adc, n, out);
}

void SensorMain::refuseReading(const QString& what)
{
    if (refusals.refuse(what))
        scannerTrace(lcSensorMain(), "tarl::SensorMain::slot_adc_change")
            << what << "that is no finite number is left out";
}

void SensorMain::publishIfChanged(SQLPublication* publication, double value)
{
    if (!publication)
        return;
    QVariant current;
    publication->RequestData(current, 0);
    // A client may write into the now values. An empty value there is no reading, though Qt
    // calls it equal to 0: a reading of 0 over it would never be published, the value left blank.
    if (!VariantEqual(current, QVariant(value)))
        publication->Update(QVariant(value), 0, QVariant(QStringLiteral("publisher")));
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::SensorMain)
