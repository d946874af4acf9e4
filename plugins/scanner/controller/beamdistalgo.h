#pragma once

// Beam-distortion correction of the four detector readings. Four air profiles (ADC 1 to 4) learn,
// during an air scan, how much each 10 mm cell of the beam changes a reading; readings are then
// multiplied by the forward ratio of the cell before the head's cell.
//
// The air-profile file holds the ratios. It is a QDataStream (version 12, the Qt 4.6 format),
// big-endian, without a header: four blocks, ADC 1 to 4, each
//     int32 F, F ratios, int32 R, R ratios
// and each ratio a serialised QVariant double of 13 bytes: uint32 type code 6, uint8 null flag 0,
// float64 value. A fresh profile therefore writes 4 x (4 + 13000 + 4 + 13000) = 104032 bytes.
// Reading trusts nothing: a count is cut to what the rest of the file can hold and to
// MaxFileRatios, past the end a count reads 0, and a record that is no double reads as 0.0
// (which leaves readings uncorrected).
//
// Threads: lives in the controller's plug-in thread and is used only there; no lock of its own.

#include "airprofile.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

namespace tarl {

class PluginInterface;

class BeamDistAlgo {
public:
    static constexpr int Detectors = 4;
    // One serialised ratio: type code, null flag, double.
    static constexpr int RatioRecordBytes = 4 + 1 + 8;
    // A list longer than this in a file is cut: no beam has that many 10 mm cells.
    static constexpr int MaxFileRatios = 100000;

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
    void readBlocks(QDataStream& in, qint64 size);

    double lastPos = 0.0;
    AirProfile* profiles[Detectors] = {};
    QString rememberedName;
};

} // namespace tarl
