#pragma once

// The frame of a DE scanner interface board: one per scan, 509 bytes, over TCP.
//
//   offset  size  field
//   0       2     start of frame: 0xEF 0xBE (0xBEEF, low byte first)
//   2       2     SCStart, unsigned, low byte first (shown in the log only)
//   4       2     SCStop, unsigned, low byte first (shown in the log only)
//   6       1     nbrDbx: databoxes the frame carries
//   7       1     scanDir: 0 forward, anything else reverse
//   8       1     centerDbx: databox (0-based, frame order) at the machine centre
//   9 + 2k  2     databox k, k = 0..249: raw sensor value, unsigned, low byte first
//
// A databox is invalid when it is 0xFFFF or below 1000; one the frame has no room for (nbrDbx
// above 250) reads as 0 and is invalid too. Decoding takes plain bytes, so tests and fuzzers
// reach it without a socket.

#include "tarntypes.h"

#include <QByteArray>
#include <QVector>

namespace de485 {

constexpr int ScannerFrameSize = 509;
constexpr int ScannerFrameDataboxes = 250;
constexpr unsigned char ScannerStartByte0 = 0xEF;
constexpr unsigned char ScannerStartByte1 = 0xBE;
// Raw values below this are no sensor reading.
constexpr int ScannerMinValidRaw = 1000;
constexpr int ScannerInvalidRaw = 0xFFFF;

struct ScannerFrame {
    int soFrame = 0;
    int scStart = 0;
    int scStop = 0;
    int nbrDbx = 0;
    int scanDir = 0;
    int centerDbx = 0;
    // nbrDbx raw values in frame order.
    QVector<int> databoxes;
    int invalidCount = 0;
    // Databoxes counted as valid and the centre as placed (both 8-bit, as the board counts).
    int valid = 0;
    int centre = 0;

    // Reads a frame from the first ScannerFrameSize bytes (fewer read as 0).
    static ScannerFrame decode(const QByteArray& bytes);
    // Whether bytes begin as a frame does (true for fewer than two bytes).
    static bool startsFrame(const QByteArray& bytes);
    // The first `valid` databoxes centred in a profile of profileSize values, 0 elsewhere.
    tarl::TarnVArray placeProfile(int profileSize) const;
};

// The correlation curve P = A / (S - B) + C through three calibration points, sensor values
// strictly falling and profile values rising by at least 1. False, leaving a, b and c alone,
// for points that are not so ordered or that give no finite curve (three collinear points).
bool fitCorrelation(const int sensor[3], const double profile[3], double& a, double& b, double& c);
// One profile value from a raw value: 0.0 for raw values of 0 or less and where raw = B.
double correlate(int raw, double a, double b, double c);

} // namespace de485
