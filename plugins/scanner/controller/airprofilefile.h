#pragma once

// The air-profile file of the scanner controller: the beam-distortion ratios of ADC 1 to 4.
//
// A QDataStream (version 12, the Qt 4.6 format), big-endian, without a header: four blocks, ADC 1
// to 4, each
//     int32 F, F ratios, int32 R, R ratios
// and each ratio a serialised QVariant double of 13 bytes: uint32 type code 6, uint8 null flag 0,
// float64 value. A fresh profile (1000 ratios a list) is 4 x (4 + 13000 + 4 + 13000) = 104032 bytes.
//
// Reading trusts nothing: a count is cut to what the rest of the file can hold and to
// MaxRatiosPerList (a negative count reads as 0), past the end a count reads 0, and a record that is
// no double reads as 0.0 (which leaves readings uncorrected).

#include <QByteArray>
#include <QVector>

class QIODevice;

namespace tarl {

struct AirProfileLists {
    static constexpr int Detectors = 4;
    QVector<double> forward[Detectors];
    QVector<double> reverse[Detectors];
};

class AirProfileFile {
public:
    // One serialised ratio: type code, null flag, double.
    static constexpr int RatioRecordBytes = 4 + 1 + 8;
    // A list longer than this is cut: no beam has that many 10 mm cells.
    static constexpr int MaxRatiosPerList = 100000;

    static AirProfileLists read(const QByteArray& bytes);
    // Reads from the device's current position to its end.
    static AirProfileLists read(QIODevice* device);
    static QByteArray write(const AirProfileLists& lists);
};

} // namespace tarl
