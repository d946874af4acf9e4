#include "beamdistalgo.h"

#include "scannertrace.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcScannerController)

namespace {

// The QVariant type code of a double in the Qt 4.6 stream format.
constexpr quint32 DoubleTypeCode = 6;

void writeList(QDataStream& out, const AirProfile::Ratios& ratios)
{
    out << qint32(ratios.size());
    for (double r : ratios)
        out << QVariant(r);
}

// Reads one list: the count is cut to what the remaining bytes can hold and to the limit.
QVector<double> readList(QDataStream& in, qint64 size)
{
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return {};
    const qint64 room = (size - in.device()->pos()) / BeamDistAlgo::RatioRecordBytes;
    const qint64 n = qBound<qint64>(0, qMin<qint64>(count, room), BeamDistAlgo::MaxFileRatios);
    QVector<double> values;
    values.reserve(int(n));
    for (qint64 i = 0; i < n; ++i) {
        quint32 type = 0;
        quint8 isNull = 0;
        double value = 0.0;
        in >> type >> isNull >> value;
        values.append(type == DoubleTypeCode && isNull == 0 ? value : 0.0);
    }
    return values;
}

} // namespace

BeamDistAlgo::BeamDistAlgo(const QString& prefix, const QString& fileName, PluginInterface* plugin)
{
    for (int n = 0; n < Detectors; ++n)
        profiles[n] = new AirProfile(plugin, QStringLiteral("%1%2.%3")
                                                 .arg(prefix, QStringLiteral(".ScannerController.VoltageRatio"))
                                                 .arg(n + 1));
    if (!fileName.isEmpty())
        loadAirProfile(fileName);
}

BeamDistAlgo::~BeamDistAlgo()
{
    for (AirProfile*& p : profiles) {
        delete p;
        p = nullptr;
    }
}

void BeamDistAlgo::setAirReference(const TarnVArray& readings, double position)
{
    lastPos = position;
    for (int n = 0; n < Detectors && n < readings.size(); ++n) {
        profiles[n]->reference = readings.at(n).toDouble();
        profiles[n]->lastCellPosition = position / AirProfile::CellWidthMm;
    }
}

void BeamDistAlgo::addAirReadings(const TarnVArray& readings, double position)
{
    lastPos = position;
    for (int n = 0; n < Detectors && n < readings.size(); ++n)
        profiles[n]->insertReading(readings.at(n).toDouble(), position);
}

double BeamDistAlgo::corrected(int n, double value, double position) const
{
    const double cell = std::trunc(position / AirProfile::CellWidthMm) - 1.0;
    const AirProfile::Ratios& ratios = profiles[n]->forward();
    if (cell >= 0.0 && cell < ratios.size()) {
        const double ratio = ratios.at(int(cell));
        if (ratio > 0.0)
            value *= ratio;
    }
    return value;
}

int BeamDistAlgo::correctReadings(TarnVArray& readings, double position)
{
    int handled = 0;
    for (int n = 0; n < Detectors && n < readings.size(); ++n, ++handled)
        readings[n] = QVariant(corrected(n, readings.at(n).toDouble(), position));
    lastPos = position;
    return handled;
}

void BeamDistAlgo::correctReading(QVariant& reading, unsigned index, double position)
{
    if (index < unsigned(Detectors))
        reading = QVariant(corrected(int(index), reading.toDouble(), position));
    lastPos = position;
}

QByteArray BeamDistAlgo::serialise() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    out.setByteOrder(QDataStream::BigEndian);
    for (const AirProfile* p : profiles) {
        writeList(out, p->forward());
        writeList(out, p->reverse());
    }
    return bytes;
}

void BeamDistAlgo::deserialise(const QByteArray& bytes)
{
    QDataStream in(bytes);
    readBlocks(in, bytes.size());
}

void BeamDistAlgo::readBlocks(QDataStream& in, qint64 size)
{
    in.setVersion(QDataStream::Qt_4_6);
    in.setByteOrder(QDataStream::BigEndian);
    for (AirProfile* p : profiles) {
        const QVector<double> forward = readList(in, size);
        const QVector<double> reverse = readList(in, size);
        p->setRatios(forward, reverse);
    }
}

bool BeamDistAlgo::saveAirProfile(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    // Written aside and renamed into place, so a crash never leaves half a calibration.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    scannerTrace(lcScannerController(), "tarl::BeamDistAlgo::saveAirProfile") << fileName;
    file.write(serialise());
    if (!file.commit()) {
        scannerTrace(lcScannerController(), "tarl::BeamDistAlgo::saveAirProfile")
            << "could not write" << fileName << file.errorString();
        return false;
    }
    rememberedName = fileName;
    return true;
}

bool BeamDistAlgo::saveAirProfileIfNamed()
{
    return !rememberedName.isEmpty() && saveAirProfile(rememberedName);
}

void BeamDistAlgo::loadAirProfile(const QString& fileName)
{
    if (!fileName.isEmpty()) {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly)) {
            QDataStream in(&file);
            readBlocks(in, file.size());
        }
    }
    rememberedName = fileName;
}

} // namespace tarl
