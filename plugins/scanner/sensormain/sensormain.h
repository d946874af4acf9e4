#pragma once

// Basis weight and moisture from the scanner head's detector voltages. While the controller
// standardises (major state 8) the readings of ADC 1 to 3 are averaged; while it scans, holds a
// single point or samples (7, 9, 10) every new reading gives one basis weight and one moisture
// value. Nothing is measured while the shutter contact is not on. The plug-in only reads the
// shutter contact: the controller owns the shutter command.
//
// Threads: everything runs in the plug-in's own thread; the subscriptions deliver their updates
// queued into it and the calibration publications belong to it. Held values are read under the
// subscriptions' own locks.

#include "algo/finitevalue.h"
#include "algo/runningspread.h"
#include "basisweighttable.h"
#include "moistureconstants.h"
#include "plugininterface.h"
#include "publicationreach.h"

#include <QPointer>

namespace tarl {

class SQLPublication;
class StaticSubscription;

class SensorMain : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    // Major states of the scanner controller that this plug-in acts on.
    enum MajorState { Scanning = 7, Standardize = 8, SinglePoint = 9, Sample = 10 };

    SensorMain();
    ~SensorMain() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // State for tests, read in the plug-in's thread.
    double standardisationValue() const { return stdzValue; }
    double dryRatio() const { return stdzDryRatio; }
    double standardisationCount() const { return stdzCount; }
    const BasisWeightTable& basisWeightTable() const { return bwTable; }
    const MoistureConstants& moistureConstants() const { return moisture; }

public slots:
    void slot_adc_change(const TarnVArray& values, int index, const QVariant& userData);
    void slot_state_change(const TarnVArray& values, int index, const QVariant& userData);
    void slot_coeff_change(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index, int count,
                           const QVariant& userData);
    void slot_moist_coeff_change(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                                 int count, const QVariant& userData);

private:
    void loadBasisWeightTable();
    void computeMoistureCoefficients();
    void computeBasisWeight();
    void computeMoisture();
    void publishIfChanged(SQLPublication* publication, double value);
    // Says once, until a good one, that a reading of the kind named is left out.
    void refuseReading(const QString& what);
    void deleteAll();
    // ADC n (0 to 2) as the I/O publication now holds it: a finite number within its reach.
    bool adcReading(int n, double& out) const;

    SQLPublication* coeff = nullptr;
    SQLPublication* waterWeight = nullptr;
    SQLPublication* sampleRatio = nullptr;
    SQLPublication* drySampleRatio = nullptr;
    SQLPublication* bwNow = nullptr;
    SQLPublication* moiNow = nullptr;
    StaticSubscription* shutterOut = nullptr;
    StaticSubscription* shutterIn = nullptr;
    StaticSubscription* adc = nullptr;
    StaticSubscription* majorState = nullptr;
    // How far the I/O publication followed now reaches: one made again under the name with fewer
    // elements leaves the former one's last readings kept behind its own.
    QPointer<PublicationReach> adcReach;

    double stdzValue = 0.0;
    double stdzCount = 0.0;
    // ADC 1, 2 and 3 over the current standardisation.
    algo::RunningSpread stdzMean1;
    algo::RunningSpread stdzMean2;
    algo::RunningSpread stdzMean3;
    double stdzDryRatio = 0.0;
    BasisWeightTable bwTable;
    MoistureConstants moisture;
    NonFiniteRefusals refusals;
};

} // namespace tarl
