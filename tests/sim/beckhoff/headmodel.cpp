/*
 * Models a scanner head as a position along a beam, moved by the drive commands in an output image
 * and reported back as an input image. Callers apply the latest logged output, advance the time
 * and then encode the new state. Both images are little-endian.
 */
#include "headmodel.h"

#include <QList>
#include <QtEndian>

#include <cctype>
#include <cmath>

namespace beckhoffsim {

namespace {

constexpr double DriveVoltsPerCount = 10.0 / 32768.0;
constexpr double AdcCountsPerVolt = 65536.0 / 20.0;

// 5 V gives 16384; 10 V would give 32768, one past the type, and is held at 32767.
qint16 adcCounts(double volts)
{
    const double counts = std::round(volts * AdcCountsPerVolt);
    return qint16(qBound(-32768.0, counts, 32767.0));
}

} // namespace

HeadModel::HeadModel(const HeadSettings& s) : settings(s) {}

// An image of the wrong size changes nothing, so the head keeps following its last command.
bool HeadModel::applyOutput(const QByteArray& image)
{
    if (image.size() != OutputBytes)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(image.constData());
    volts = qFromLittleEndian<qint16>(p) * DriveVoltsPerCount;
    const uchar bits = p[8];
    forward = bits & 0x01;
    power = bits & 0x02;
    shutter = bits & 0x08;
    return true;
}

void HeadModel::advance(double seconds)
{
    if (!power || seconds <= 0.0)
        return;
    // Direction comes from the forward bit alone; the sign of the voltage is ignored. 5 V at 1000
    // counts per volt second for 0.02 s moves 100 counts.
    const double step = std::fabs(volts) * settings.countsPerVoltSecond * seconds;
    pos = qBound(0.0, pos + (forward ? step : -step), settings.beamCounts);
}

QByteArray HeadModel::inputImage() const
{
    QByteArray image(InputBytes, '\0');
    auto* p = reinterpret_cast<uchar*>(image.data());
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint16>(adcCounts(settings.adcVolts[i]), p + 2 * i);
    quint16 contacts = quint16((1u << MainPower) | buttons);
    if (pos <= settings.vaneCounts)
        contacts |= 1u << DriveEndVane;
    if (pos >= settings.beamCounts - settings.vaneCounts)
        contacts |= 1u << DistantEndVane;
    if (shutter)
        contacts |= 1u << ShutterIn;
    if (settings.presetWidthCounts > 0.0 && pos >= settings.presetCounts &&
        pos <= settings.presetCounts + settings.presetWidthCounts)
        contacts |= 1u << PresetSw;
    qToLittleEndian<quint16>(contacts, p + 8);
    // The encoder word wraps at 16 bits: a start of 65530 and a position of 10 read as 4.
    const qint64 word = (qint64(settings.encoderAtDriveEnd) + qint64(std::floor(pos))) & 0xFFFF;
    qToLittleEndian<quint16>(quint16(word), p + 10);
    return image;
}

bool settingNumber(const QString& text, double low, double high, double* out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // NaN passes both range comparisons, so it needs the finite test. *out is left alone on
    // failure.
    if (!ok || !std::isfinite(v) || v < low || v > high)
        return false;
    *out = v;
    return true;
}

QByteArray lastLoggedOutput(const QByteArray& log)
{
    // Only lines that end in a line end are complete; the writer may be in the middle of one.
    const int end = log.lastIndexOf('\n');
    if (end < 0)
        return QByteArray();
    const int start = log.lastIndexOf('\n', end - 1) + 1;
    const QList<QByteArray> fields = log.mid(start, end - start).split(' ');
    if (fields.size() != 2 || fields.at(1).size() != 2 * HeadModel::OutputBytes)
        return QByteArray();
    // fromHex() skips characters that are not hex, which would shift the bytes after them.
    for (char c : fields.at(1))
        if (!std::isxdigit(uchar(c)))
            return QByteArray();
    return QByteArray::fromHex(fields.at(1));
}

} // namespace beckhoffsim
