#include "beamdistalgo.h"

#include "airprofilefile.h"
#include "scannertrace.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcScannerController)

BeamDistAlgo::BeamDistAlgo(const QString& prefix, const QString& fileName, PluginInterface* plugin)
{
    // One call of arg: a second would take a place marker in the instance name for its own.
    for (int n = 0; n < Detectors; ++n)
        profiles[n] = new AirProfile(
            plugin, QStringLiteral("%1%2.%3").arg(prefix, QStringLiteral(".ScannerController.VoltageRatio"),
                                                  QString::number(n + 1)));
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
        // A standardisation at no cell of the beam leaves the pass where it was.
        if (AirProfile::isCell(position / AirProfile::CellWidthMm))
            profiles[n]->standardizedAt(position / AirProfile::CellWidthMm);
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
        // An infinite ratio (from a damaged file, or a reading next to zero) would make every
        // reading of the cell infinite; so would a finite one too large for the reading.
        const double product = value * ratio;
        if (ratio > 0.0 && std::isfinite(ratio) && std::isfinite(product))
            value = product;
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
    AirProfileLists lists;
    for (int n = 0; n < Detectors; ++n) {
        for (double r : profiles[n]->forward())
            lists.forward[n].append(r);
        for (double r : profiles[n]->reverse())
            lists.reverse[n].append(r);
    }
    return AirProfileFile::write(lists);
}

void BeamDistAlgo::apply(const AirProfileLists& lists)
{
    for (int n = 0; n < Detectors; ++n)
        profiles[n]->setRatios(lists.forward[n], lists.reverse[n]);
}

void BeamDistAlgo::deserialise(const QByteArray& bytes)
{
    apply(AirProfileFile::read(bytes));
}

bool BeamDistAlgo::saveAirProfile(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    // The file is written aside and renamed over whatever its name leads to, through links: over
    // a pipe, or a device node where a link points into /dev. Only a file is replaced.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        scannerTrace(lcScannerController(), "tarl::BeamDistAlgo::saveAirProfile")
            << "could not write" << fileName << "- it is no file (a pipe, a device or a folder)";
        return false;
    }
    // Written aside and renamed into place, so a crash never leaves half a calibration.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        // The ratios of the air scan live on in memory only: say so, or the calibration is lost
        // at the next start without a word.
        scannerTrace(lcScannerController(), "tarl::BeamDistAlgo::saveAirProfile")
            << "could not write" << fileName << file.errorString();
        return false;
    }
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

bool BeamDistAlgo::endAirScan()
{
    for (AirProfile* p : profiles)
        p->finishScan();
    return saveAirProfileIfNamed();
}

void BeamDistAlgo::loadAirProfile(const QString& fileName)
{
    if (!fileName.isEmpty()) {
        // A pipe would hold the plug-in thread in open() until some writer came, and a device
        // has no end to read: only a file (or a link to one) is a calibration.
        const QFileInfo info(fileName);
        if (info.exists() && !info.isFile()) {
            scannerTrace(lcScannerController(), "tarl::BeamDistAlgo::loadAirProfile")
                << fileName << "is no file (a pipe, a device or a folder): the ratios stay 1.0";
        }
        else {
            QFile file(fileName);
            if (file.open(QIODevice::ReadOnly))
                apply(AirProfileFile::read(&file));
        }
    }
    rememberedName = fileName;
}

} // namespace tarl
