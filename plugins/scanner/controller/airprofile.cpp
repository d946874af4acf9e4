#include "airprofile.h"

#include "publication.h"
#include "scannertrace.h"

#include <cmath>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcScannerController)

namespace {

const char* const PublisherTag = "publisher";

TarnVArray toArray(const AirProfile::Ratios& ratios)
{
    TarnVArray out;
    out.reserve(ratios.size());
    for (double r : ratios)
        out.append(QVariant(r));
    return out;
}

void setEntry(AirProfile::Ratios& list, int i, double value)
{
    while (list.size() <= i)
        list.append(1.0);
    list[i] = value;
}

} // namespace

AirProfile::AirProfile(PluginInterface* plugin, const QString& name) : SmartFilter(1.0), plugin(plugin)
{
    for (int i = 0; i < InitialRatios; ++i) {
        forwardList.append(1.0);
        reverseList.append(1.0);
    }
    const UserDataProperty property(QStringLiteral("ScannerController Voltage Ration"), 1, 1,
                                    QVariant::Double, true);
    // The ratios in force are those of the air scans and the file: a ratio written in from
    // outside would be shown, and could lengthen the list, without correcting any reading.
    bf = new Publication(false, plugin, name + QStringLiteral(".BF"), property);
    fb = new Publication(false, plugin, name + QStringLiteral(".FB"), property);
    publish(bf, forwardList);
    publish(fb, reverseList);
}

AirProfile::~AirProfile()
{
    delete bf;
    delete fb;
}

void AirProfile::publish(Publication* publication, const Ratios& ratios)
{
    TarnVArray values = toArray(ratios);
    publication->Update(values, 0, QVariant(QString::fromLatin1(PublisherTag)));
}

void AirProfile::insertReading(double reading, double position)
{
    // Below the beam there is no cell; nor is there beyond the last cell a list holds (a wild
    // count, or NaN). Taken as a place of the head, such a position would look like a turn, and
    // the next real one like another: the pass's ratio filed in the other direction's list.
    const double c = position / CellWidthMm;
    if (!isCell(c))
        return;
    if (c > lastCellPosition && isReverse()) {
        flushValue();
        setForward();
        publish(fb, reverseList);
    }
    else if (c < lastCellPosition && isForward()) {
        flushValue();
        setReverse();
        publish(bf, forwardList);
    }
    lastCellPosition = c;
    // The head was there, but NaN or an infinity is no voltage: as a ratio of 1.0 (or 0 against
    // an infinity) it would be averaged into the cell's ratio.
    if (!std::isfinite(reading))
        return;
    const double ratio = reference > 0.0 && reading > 0.0 ? reference / reading : 1.0;
    insertValue(ratio, c);
}

void AirProfile::standardizedAt(double cellPosition)
{
    lastCellPosition = cellPosition;
    // A pass left half way for the standardization resumes from the standardize position, in
    // the direction it went before when the head goes on that way. Carried on, the grid would
    // refuse every reading short of the cell the pass had reached, and the resumed pass would
    // leave those cells with the ratios of an earlier one (or none).
    flushValue();
    cellDone = true;
    restart = true;
}

void AirProfile::finishScan()
{
    flushValue();
    cellDone = true;
    restart = true;
    if (isReverse())
        publish(fb, reverseList);
    else
        publish(bf, forwardList);
}

void AirProfile::filteredValue(double ratio, double gridPosition)
{
    const double cell = std::trunc(gridPosition);
    if (!(cell >= 0.0) || cell >= MaxRatios)
        return;
    setEntry(isReverse() ? reverseList : forwardList, int(cell), ratio);
}

TarnVArray AirProfile::forwardRatios() const
{
    return toArray(forwardList);
}

TarnVArray AirProfile::reverseRatios() const
{
    return toArray(reverseList);
}

void AirProfile::setRatios(const QVector<double>& forwardValues, const QVector<double>& reverseValues)
{
    for (int i = 0; i < forwardValues.size() && i < MaxRatios; ++i)
        setEntry(forwardList, i, forwardValues.at(i));
    for (int i = 0; i < reverseValues.size() && i < MaxRatios; ++i)
        setEntry(reverseList, i, reverseValues.at(i));
    scannerTrace(lcScannerController(), "tarl::AirProfile::setRatios")
        << "forward" << forwardValues.size() << "reverse" << reverseValues.size();
    publish(bf, forwardList);
    publish(fb, reverseList);
}

} // namespace tarl
