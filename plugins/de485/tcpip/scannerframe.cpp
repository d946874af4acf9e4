/*
 * Turns the bytes of one board frame into a centred raw profile, and raw values into profile
 * values. decode() derives the valid count and the centre, which placeProfile() needs to shift the
 * databoxes. Apart from that, fitCorrelation() finds the curve parameters that correlate()
 * evaluates.
 */
#include "scannerframe.h"

#include "algo/vmath.h"

#include <cmath>

namespace de485 {

namespace {

int byteAt(const QByteArray& bytes, int i)
{
    // The cast keeps bytes from 0x80 up from turning negative, and a read past either limit gives
    // 0.
    return i < bytes.size() && i < ScannerFrameSize ? int(quint8(bytes.at(i))) : 0;
}

int wordAt(const QByteArray& bytes, int i)
{
    return byteAt(bytes, i) | (byteAt(bytes, i + 1) << 8);
}

} // namespace

bool ScannerFrame::startsFrame(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return true;
    return quint8(bytes.at(0)) == ScannerStartByte0 && quint8(bytes.at(1)) == ScannerStartByte1;
}

ScannerFrame ScannerFrame::decode(const QByteArray& bytes)
{
    ScannerFrame f;
    f.soFrame = wordAt(bytes, 0);
    f.scStart = wordAt(bytes, 2);
    f.scStop = wordAt(bytes, 4);
    f.nbrDbx = byteAt(bytes, 6);
    f.scanDir = byteAt(bytes, 7);
    f.centerDbx = byteAt(bytes, 8);
    f.databoxes.resize(f.nbrDbx);
    for (int k = 0; k < f.nbrDbx; ++k) {
        const int value = wordAt(bytes, 9 + 2 * k);
        f.databoxes[k] = value;
        if (value == ScannerInvalidRaw || value < ScannerMinValidRaw)
            ++f.invalidCount;
    }
    f.valid = quint8(f.nbrDbx - f.invalidCount);
    // A reverse scan counts the centre from the other end: 200 valid and centerDbx 80 give 119.
    f.centre = f.scanDir == 0 ? f.centerDbx : quint8(f.valid - f.centerDbx - 1);
    return f;
}

tarl::TarnVArray ScannerFrame::placeProfile(int profileSize) const
{
    tarl::TarnVArray profile;
    for (int i = 0; i < profileSize; ++i)
        profile.append(0);
    // Unless clamped at 0, the centre lands on index profileSize / 2 - 1: size 10 and centre 2
    // give start 2, so databox 2 goes to index 4.
    const int start = qMax(0, profileSize / 2 - centre - 1);
    const int end = qMin(start + valid, profileSize);
    // The first `valid` databoxes in frame order; invalid ones are left out by count only.
    for (int j = 0; start + j < end && j < databoxes.size(); ++j)
        profile[start + j] = databoxes.at(j);
    return profile;
}

bool fitCorrelation(const int sensor[3], const double profile[3], double& a, double& b, double& c)
{
    const double s0 = sensor[0], s1 = sensor[1], s2 = sensor[2];
    const double p0 = profile[0], p1 = profile[1], p2 = profile[2];
    if (!(s0 > s1 && s1 > s2 && p1 >= p0 + 1 && p2 >= p1 + 1))
        return false;
    // B solves m1 * (s1 - B) = m2 * (s2 - B). Sensors 3000, 2000, 1000 with profiles 20, 30, 60
    // give m1 = 0.01, m2 = 0.02, B = 0, A = 60000, C = 0.
    const double m1 = (p0 - p1) / (s1 - s0);
    const double m2 = (p0 - p2) / (s2 - s0);
    const double fb = (s2 * m2 - s1 * m1) / (m2 - m1);
    const double fa = m1 * (s0 - fb) * (s1 - fb);
    const double fc = p0 - m1 * (s1 - fb);
    // Collinear points make m1 equal to m2, and the division by zero above ends here.
    if (!std::isfinite(fa) || !std::isfinite(fb) || !std::isfinite(fc))
        return false;
    a = fa;
    b = fb;
    c = fc;
    return true;
}

double correlate(int raw, double a, double b, double c)
{
    if (raw <= 0 || raw - b == 0.0)
        return 0.0;
    return tarl::algo::vmath::Round(a / (raw - b) + c, 1);
}

} // namespace de485
