#pragma once

// Beam-distortion correction of the four detector readings. Four air profiles (ADC 1 to 4) learn,
// during an air scan, how much each 10 mm cell of the beam changes a reading; readings are then
// multiplied by the forward ratio of the cell before the head's cell.
//
// The ratios are kept in the air-profile file (airprofilefile.h).
//
// Threads: lives in the controller's plug-in thread and is used only there; no lock of its own.

#include "airprofile.h"

#include <QByteArray>
#include <QString>

namespace tarl {

class PluginInterface;
struct AirProfileLists;

class BeamDistAlgo {
public:
    static constexpr int Detectors = 4;

    BeamDistAlgo(const QString& prefix, const QString& fileName, PluginInterface* plugin);
    virtual ~BeamDistAlgo();
    BeamDistAlgo(const BeamDistAlgo&) = delete;
    BeamDistAlgo& operator=(const BeamDistAlgo&) = delete;

    void setAirReference(const TarnVArray& readings, double position);
    void addAirReadings(const TarnVArray& readings, double position);
    int correctReadings(TarnVArray& readings, double position);
    void correctReading(QVariant& reading, unsigned index, double position);

    // False when nothing was written (no name, or the file could not be written).
    bool saveAirProfile(const QString& fileName);
    bool saveAirProfileIfNamed();
    // The air scan has ended: every profile finishes the pass under way, which no turn of the
    // head will end now, and the ratios are saved when the file is named. False when nothing was
    // written.
    bool endAirScan();
    void loadAirProfile(const QString& fileName);

    // The file's bytes for the current ratios, and the reading of such bytes into the profiles:
    // the file form without a file, for tests and the fuzzer.
    QByteArray serialise() const;
    void deserialise(const QByteArray& bytes);

    AirProfile* airProfile(int n) const { return n >= 0 && n < Detectors ? profiles[n] : nullptr; }
    double lastPosition() const { return lastPos; }
    QString fileName() const { return rememberedName; }

private:
    double corrected(int n, double value, double position) const;
    void apply(const AirProfileLists& lists);

    double lastPos = 0.0;
    AirProfile* profiles[Detectors] = {};
    QString rememberedName;
};

} // namespace tarl
