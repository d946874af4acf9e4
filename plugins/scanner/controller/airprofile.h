#pragma once

// The beam-distortion record of one detector: during an air scan (no sheet in the gap) the ratio
// of the standardisation reading to the reading in each 10 mm cell of the beam, kept apart for the
// two directions of travel. ".BF" publishes the ratios of passes with rising position, ".FB" those
// with falling position.
//
// Threads: lives in the controller's plug-in thread and is used only there; no lock of its own.

#include "algo/smartfilter.h"
#include "tarntypes.h"

#include <QVarLengthArray>
#include <QVector>

namespace tarl {

class PluginInterface;
class Publication;

class AirProfile : public SmartFilter {
public:
    // Each ratio list starts this long, so a normal beam never grows it.
    static constexpr int InitialRatios = 1000;
    // Width of one ratio cell of the beam.
    static constexpr double CellWidthMm = 10.0;
    // A cell beyond this (1 km of beam) is a broken position, not a beam: it is not stored, so a
    // wild encoder value cannot make the list allocate without end.
    static constexpr int MaxRatios = 100000;

    using Ratios = QVarLengthArray<double, 256>;

    AirProfile(PluginInterface* plugin, const QString& name);
    ~AirProfile() override;
    AirProfile(const AirProfile&) = delete;
    AirProfile& operator=(const AirProfile&) = delete;

    // False for a cell position below 0, beyond MaxRatios or not a number.
    static bool isCell(double cellPosition) { return cellPosition >= 0.0 && cellPosition < MaxRatios; }

    void insertReading(double reading, double position);
    // The head has been standardized at this cell position: the reading after it begins the pass
    // from there.
    void standardizedAt(double cellPosition);
    // The air scan has ended: the cell under way is filed and the list of the pass published, as
    // a turn of the head would do.
    void finishScan();
    void filteredValue(double ratio, double gridPosition) override;

    TarnVArray forwardRatios() const;
    TarnVArray reverseRatios() const;
    const Ratios& forward() const { return forwardList; }
    const Ratios& reverse() const { return reverseList; }
    // Writes the lists over the first entries (growing with 1.0 where a list is longer) and
    // publishes both.
    void setRatios(const QVector<double>& forwardValues, const QVector<double>& reverseValues);

    double reference = 0.0;
    double lastCellPosition = 0.0;

private:
    void publish(Publication* publication, const Ratios& ratios);

    PluginInterface* plugin;
    Ratios forwardList;
    Ratios reverseList;
    Publication* bf = nullptr;
    Publication* fb = nullptr;
};

} // namespace tarl
