// Scan and reel statistics: what the two 2-D statistics objects deliver is published, and every
// reel that closes with enough scans becomes the newest of the 30 rows of its history.

#include "cdcontrolinstance.h"

#include "cdcontrolbinding_p.h"
#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"

#include "conversions/finitenumber.h"

namespace cdcontrol {

using namespace binding;

namespace {

constexpr int StatisticsRow = 16;
constexpr int HistoryRows = 30;

// The statistics hand the reel number over as a whole number; the rows are published as reals,
// the type of every element of the statistics publications.
TarnVArray realRow(const TarnVArray& row)
{
    TarnVArray reals = row;
    for (QVariant& v : reals) {
        QVariant real = v;
        if (v.userType() != QMetaType::Double && tarl::ConvertWithoutLoss(real, QMetaType::Double))
            v = real;
    }
    return reals;
}

void publishScanRow(CdControlPublication* target, const TarnVArray& row)
{
    if (target)
        UpdateArray(target, realRow(row), 0, 0, ownSource(), PublishChangedSpan);
}

// The oldest reel row drops out, the others move down by one, the new row goes on top.
void publishReelRow(CdControlPublication* history, const TarnVArray& row)
{
    if (!history)
        return;
    TarnVArray kept;
    history->RequestData(kept, 0, (HistoryRows - 1) * StatisticsRow);
    TarnVArray rows;
    rows.reserve(HistoryRows * StatisticsRow);
    const TarnVArray reals = realRow(row);
    for (int i = 0; i < StatisticsRow; ++i)
        rows.append(i < reals.size() ? reals.at(i) : QVariant(0.0));
    rows.append(kept.constData(), kept.size());
    while (rows.size() < HistoryRows * StatisticsRow)
        rows.append(QVariant(0.0));
    UpdateArray(history, rows, 0, 0, ownSource(), PublishChangedSpan);
}

} // namespace

void CdControlInstance::UpdateReelNumber2DStatistics(quint64 reel)
{
    if (reel == 0)
        return;
    // A reel number brought in from another plug-in is left to that source.
    if (pub.MachineReelNumber && !pub.MachineReelNumber->followsASource()) {
        MachineReelNumber = reel;
        UpdateIfChanged(pub.MachineReelNumber, reel, ownSource());
    }
    markReelBoundary();
}

void CdControlInstance::UpdateScannerProfileScan2DStatistics(const TarnVArray& row)
{
    publishScanRow(pub.ScannerProfileStats2D, row);
}

void CdControlInstance::UpdateScannerProfileReel2DStatistics(const TarnVArray& row)
{
    publishReelRow(pub.ScannerProfileHistory2D, row);
}

void CdControlInstance::UpdateMappedProfileScan2DStatistics(const TarnVArray& row)
{
    publishScanRow(pub.MappedProfileStats2D, row);
}

void CdControlInstance::UpdateMappedProfileReel2DStatistics(const TarnVArray& row)
{
    publishReelRow(pub.MappedProfileHistory2D, row);
}

} // namespace cdcontrol
