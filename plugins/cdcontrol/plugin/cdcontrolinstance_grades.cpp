// Grade tables and the grade change. A code written into .Grade.CurrentCode selects the first
// grade whose code pattern matches it; the grade's entry in each enabled grade table selects the
// model row, and the row's values are loaded into the engine and the setting publications. The
// chain passes from link to link through the long-form bindings of the index publications.

#include "cdcontrolinstance.h"

#include "cdcontrolbinding_p.h"
#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"

#include <QRegExp>

#include <algorithm>
#include <cmath>

namespace cdcontrol {

using namespace binding;

namespace {

struct GradeModel {
    CdControlPublication* table; // grade table: the model row of each grade
    CdControlPublication* model; // model table
    CdControlPublication* index; // active row
    IntArray* gradeTable;
    DoubleArray* modelTable;
    int* modelIndex;
};

GradeModel gradeModel(CdControlInstance& self, int model)
{
    const CdControlPublications& pub = self.publications();
    switch (model) {
    case 0:
        return {pub.GradeGeneralTable,   pub.GradeGeneralModel,   pub.GradeGeneralIndex,
                &self.GradeGeneralTable, &self.GradeGeneralModel, &self.GradeGeneralIndex};
    case 1:
        return {pub.GradeResponseTable,   pub.GradeResponseModel,   pub.GradeResponseIndex,
                &self.GradeResponseTable, &self.GradeResponseModel, &self.GradeResponseIndex};
    default:
        return {pub.GradeMappingTable,   pub.GradeMappingModel,   pub.GradeMappingIndex,
                &self.GradeMappingTable, &self.GradeMappingModel, &self.GradeMappingIndex};
    }
}

bool codeMatches(const QString& pattern, const QString& code)
{
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(code);
}

// A setting that follows another plug-in's publication is left to that source.
bool loadable(CdControlPublication* publication)
{
    return publication && !publication->followsASource();
}

} // namespace

void CdControlInstance::UpdateNbrGradeModels(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (NbrGradeEntries <= 0 || !insideArray(values, index, NbrGradeModels.size()))
        return;
    for (int i = 0; i < values.size(); ++i) {
        int& count = NbrGradeModels[index + i];
        int v = 0;
        if (toInt(values.at(i), v) && v >= 1 && v <= 80 && v <= NbrGradeEntries)
            count = v;
        else if (!(count >= 1 && count <= 80))
            count = 1;
    }
    PublishIntArray(pub.NbrGradeModels, NbrGradeModels, 0, 0, ownSource(), PublishChangedSpan);
}

void CdControlInstance::UpdateGradeCodeTable(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (NbrGradeEntries <= 0 || !insideArray(values, index, GradeCodeTable.size()))
        return;
    for (int i = 0; i < values.size(); ++i) {
        const QString code = values.at(i).toString();
        if (code == GradeCodeTable[index + i])
            continue;
        GradeCodeTable[index + i] = code;
        if (index + i == GradeCurrentIndex) {
            GradeCurrentCode = code;
            // A code that follows the mill's publication is the mill's: a pattern written into it
            // would go on to the mill as the grade it makes.
            if (loadable(pub.GradeCurrentCode))
                UpdateIfChanged(pub.GradeCurrentCode, GradeCurrentCode, ownSource());
        }
    }
}

void CdControlInstance::UpdateGradeEnableModels(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!insideArray(values, index, GradeEnableModels.size()))
        return;
    bool refused = false;
    for (int i = 0; i < values.size(); ++i) {
        bool enabled = false;
        if (toSwitch(values.at(i), enabled)) {
            GradeEnableModels[index + i] = enabled;
        }
        else {
            traceNotFinite(pub.GradeEnableModels, values.at(i));
            refused = true;
        }
    }
    // A refused switch left in the publication would be stored, and read at the next start as
    // the default instead of the switch in force.
    if (refused && !followsItsSource(pub.GradeEnableModels))
        PublishBoolArray(pub.GradeEnableModels, GradeEnableModels, 0, 0, ownSource(), PublishChangedSpan);
}

void CdControlInstance::updateGradeTable(int model, const TarnVArray& values, int index)
{
    const GradeModel m = gradeModel(*this, model);
    if (NbrGradeEntries <= 0 || !insideArray(values, index, m.gradeTable->size()))
        return;
    const int models = NbrGradeModels.value(model, 0);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        // A row number that is no finite number names no row: read as row 0 it would load that
        // row's settings into the running control when it covers the grade in force.
        if (tarl::HoldsNonFinite(value) ||
            (value.userType() == QMetaType::QString && tarl::TextBeyondDouble(value.toString()))) {
            traceNotFinite(m.table, value);
            continue;
        }
        int v = 0;
        (*m.gradeTable)[index + i] = toInt(value, v) && v >= 0 && v < models ? v : 0;
    }
    PublishIntArray(m.table, *m.gradeTable, 0, 0, ownSource(), PublishChangedSpan);
    if (m.index && GradeCurrentIndex >= index && GradeCurrentIndex < index + values.size()) {
        *m.modelIndex = m.gradeTable->at(GradeCurrentIndex);
        UpdateIfChanged(m.index, *m.modelIndex, ownSource());
    }
}

void CdControlInstance::UpdateGradeGeneralTable(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    updateGradeTable(0, values, index);
}

void CdControlInstance::UpdateGradeResponseTable(const TarnVArray& values, int index,
                                                 const QVariant& userData)
{
    Q_UNUSED(userData)
    updateGradeTable(1, values, index);
}

void CdControlInstance::UpdateGradeMappingTable(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    updateGradeTable(2, values, index);
}

void CdControlInstance::updateModelTable(int model, const TarnVArray& values, int index)
{
    const GradeModel m = gradeModel(*this, model);
    if (!insideArray(values, index, m.modelTable->size()))
        return;
    bool refused = false;
    for (int i = 0; i < values.size(); ++i) {
        double v = 0.0;
        if (toReal(values.at(i), v))
            (*m.modelTable)[index + i] = v;
        else
            refused = true;
    }
    // A value that is no number stays out of the row, and out of the table shown and stored too:
    // read at the next start it would leave the element without its value.
    if (refused && !followsItsSource(m.model))
        PublishDoubleArray(m.model, *m.modelTable, 0, 0, ownSource(), PublishChangedSpan);
    // An edit of the active row is loaded at once, through the index binding.
    const int width = ModelShapes[model].width;
    const int first = *m.modelIndex * width;
    const int last = first + width - 1;
    if (m.index && index <= last && index + values.size() - 1 >= first)
        m.index->Update(QVariant(*m.modelIndex), 0, QVariant(QStringLiteral("publisher")));
}

void CdControlInstance::UpdateGradeGeneralModel(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    updateModelTable(0, values, index);
}

void CdControlInstance::UpdateGradeResponseModel(const TarnVArray& values, int index,
                                                 const QVariant& userData)
{
    Q_UNUSED(userData)
    updateModelTable(1, values, index);
}

void CdControlInstance::UpdateGradeMappingModel(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    updateModelTable(2, values, index);
}

// A model row value outside the range that the setting's own binding accepts keeps the value
// in force; the operator learns which value of the row was refused.
bool CdControlInstance::gradeValueAccepted(const char* setting, double value, double low, double high)
{
    if (value >= low && value <= high)
        return true;
    Log(tr("*** grade model value %1 refused for %2, keeping the value in force ***")
            .arg(value)
            .arg(QLatin1String(setting)));
    return false;
}

void CdControlInstance::updateModelIndex(int model, const TarnVArray& values, int index, int count)
{
    if (!singleValue(values, index, count))
        return;
    const GradeModel m = gradeModel(*this, model);
    const int lastRow = ModelShapes[model].lastRow;
    const int models = NbrGradeModels.value(model, 0);
    auto valid = [&](int row) { return row >= 0 && row <= lastRow && row < models; };
    int v = 0;
    if (toInt(values.at(0), v) && valid(v))
        *m.modelIndex = v;
    else if (!valid(*m.modelIndex))
        *m.modelIndex = 0;
    const int row = *m.modelIndex;
    UpdateIfChanged(m.index, row, ownSource());

    if (pub.GradeCurrentIndex && m.table && GradeCurrentIndex >= 0 &&
        GradeCurrentIndex < m.gradeTable->size()) {
        (*m.gradeTable)[GradeCurrentIndex] = row;
        PublishIntArray(m.table, *m.gradeTable, 0, 0, ownSource(), PublishChangedSpan);
    }

    if (!m.model)
        return;
    const int width = ModelShapes[model].width;
    if ((row + 1) * width > m.modelTable->size())
        return;
    // The row as it stands now: loading a column runs its setting's binding, which may write into
    // the active row (a new relative gain stores the profile level as the row's gain reference)
    // before a later column of the row is loaded.
    double r[6] = {};
    std::copy_n(m.modelTable->constData() + row * width, width, r);
    switch (model) {
    case 0:
        if (loadable(pub.MachineWebLength) && gradeValueAccepted(".Machine.WebLength", r[0], 10.0, 1000.0)) {
            MachineWebLength = r[0];
            if (UpdateIfChanged(pub.MachineWebLength, MachineWebLength, ownSource()))
                CalculateMachineTransportDelay();
        }
        if (loadable(pub.MachineReelSpeed) && gradeValueAccepted(".Machine.ReelSpeed", r[1], 0.0, 10000.0)) {
            MachineReelSpeed = r[1];
            if (UpdateIfChanged(pub.MachineReelSpeed, MachineReelSpeed, ownSource()))
                CalculateMachineTransportDelay();
        }
        break;
    case 1:
        if (loadable(pub.ActuatorRelativeGain) &&
            gradeValueAccepted(".Actuator.RelativeGain", r[0], -1000.0, 1000.0)) {
            ActuatorRelativeGain = r[0];
            // A linked gain reference stays the source's, as at the relative gain's binding.
            if (UpdateIfChanged(pub.ActuatorRelativeGain, ActuatorRelativeGain, ownSource()))
                CalculateCdControlAdaptiveGain(!followsItsSource(pub.ActuatorGainReference));
        }
        if (loadable(pub.ActuatorGainReference) &&
            gradeValueAccepted(".Actuator.GainReference", r[1], GainReferenceMinimum, GainReferenceMaximum)) {
            ActuatorGainReference = r[1];
            if (UpdateIfChanged(pub.ActuatorGainReference, ActuatorGainReference, ownSource()))
                CalculateCdControlAdaptiveGain(false);
        }
        if (loadable(pub.ActuatorResponseWidth) &&
            gradeValueAccepted(".Actuator.Response.Width", r[2], 1.0, 10.0)) {
            ActuatorResponseWidth = r[2];
            if (UpdateIfChanged(pub.ActuatorResponseWidth, ActuatorResponseWidth, ownSource())) {
                CalculateActuatorResponse(0, 0, 1);
                CalculateCdControlMatrices();
            }
        }
        break;
    default: {
        // The bump-test points are taken in pairs, so a row never leaves a zero span behind.
        bool changed = false;
        const bool zones = loadable(pub.BumpTestZoneLow) && loadable(pub.BumpTestZoneHigh);
        // Truncated as reals: a value beyond int is refused and named as it stands in the row.
        const double zoneLow = std::trunc(r[0]);
        const double zoneHigh = std::trunc(r[2]);
        if (zones && gradeValueAccepted(".BumpTest.ZoneLow", zoneLow, 1, NbrZones) &&
            gradeValueAccepted(".BumpTest.ZoneHigh", zoneHigh, 1, NbrZones)) {
            if (zoneLow == zoneHigh) {
                Log(tr("*** grade model bump test zones without a span refused, keeping the zones in force "
                       "***"));
            }
            else {
                BumpTestZoneLow = int(zoneLow);
                BumpTestZoneHigh = int(zoneHigh);
            }
        }
        const bool databoxes = loadable(pub.BumpTestDataboxLow) && loadable(pub.BumpTestDataboxHigh);
        if (databoxes && gradeValueAccepted(".BumpTest.DataboxLow", r[1], 1.0, NbrDataboxes) &&
            gradeValueAccepted(".BumpTest.DataboxHigh", r[3], 1.0, NbrDataboxes)) {
            if (r[1] == r[3]) {
                Log(tr("*** grade model bump test databoxes without a span refused, keeping the databoxes in "
                       "force ***"));
            }
            else {
                BumpTestDataboxLow = r[1];
                BumpTestDataboxHigh = r[3];
            }
        }
        changed |= loadable(pub.BumpTestZoneLow) && UpdateIfChanged(pub.BumpTestZoneLow, BumpTestZoneLow, ownSource()) != 0;
        changed |= loadable(pub.BumpTestDataboxLow) && UpdateIfChanged(pub.BumpTestDataboxLow, BumpTestDataboxLow, ownSource()) != 0;
        changed |= loadable(pub.BumpTestZoneHigh) && UpdateIfChanged(pub.BumpTestZoneHigh, BumpTestZoneHigh, ownSource()) != 0;
        changed |= loadable(pub.BumpTestDataboxHigh) && UpdateIfChanged(pub.BumpTestDataboxHigh, BumpTestDataboxHigh, ownSource()) != 0;
        if (loadable(pub.ShrinkageOrder) && gradeValueAccepted(".Shrinkage.Order", std::trunc(r[4]), 1, 9)) {
            ShrinkageOrder = int(r[4]);
            changed |= UpdateIfChanged(pub.ShrinkageOrder, ShrinkageOrder, ownSource()) != 0;
        }
        if (loadable(pub.ShrinkageEdges) && gradeValueAccepted(".Shrinkage.Edges", r[5], 0.5, 10.0)) {
            ShrinkageEdges = r[5];
            changed |= UpdateIfChanged(pub.ShrinkageEdges, ShrinkageEdges, ownSource()) != 0;
        }
        if (changed)
            RecalculateModel(0);
        break;
    }
    }
}

void CdControlInstance::UpdateGradeGeneralIndex(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    updateModelIndex(0, values, index, count);
}

void CdControlInstance::UpdateGradeResponseIndex(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                 int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    updateModelIndex(1, values, index, count);
}

void CdControlInstance::UpdateGradeMappingIndex(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    updateModelIndex(2, values, index, count);
}

void CdControlInstance::UpdateGradeCurrentIndex(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!singleValue(values, index, count))
        return;
    applyInt(pub.GradeCurrentIndex, values.at(0), GradeCurrentIndex, 0, NbrGradeEntries - 1, 0);

    if (GradeCurrentIndex >= GradeCodeTable.size())
        return;
    const QString& pattern = GradeCodeTable.at(GradeCurrentIndex);
    if (!codeMatches(pattern, GradeCurrentCode)) {
        GradeCurrentCode = pattern;
        if (loadable(pub.GradeCurrentCode))
            UpdateIfChanged(pub.GradeCurrentCode, GradeCurrentCode, ownSource());
    }

    for (int model = 0; model < 3; ++model) {
        const GradeModel m = gradeModel(*this, model);
        if (!m.index || !pub.GradeEnableModels || !GradeEnableModels.value(model, false))
            continue;
        if (GradeCurrentIndex >= m.gradeTable->size())
            continue;
        *m.modelIndex = m.gradeTable->at(GradeCurrentIndex);
        UpdateIfChanged(m.index, *m.modelIndex, ownSource());
    }
}

void CdControlInstance::UpdateGradeCurrentCode(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    const QString requested = values.at(0).toString();
    // At start the restored code comes after the restored grade. A code the grade in force still
    // matches keeps that grade: searched from the first entry, a code that an earlier entry
    // matches too (A* before A?) would select that entry's grade and load its models at every
    // restart, although the grade was chosen by its index.
    if (!Started && GradeCurrentIndex >= 0 && GradeCurrentIndex < GradeCodeTable.size() &&
        codeMatches(GradeCodeTable.at(GradeCurrentIndex), requested)) {
        GradeCurrentCode = requested;
        return;
    }
    for (int i = 0; i < GradeCodeTable.size(); ++i) {
        if (!codeMatches(GradeCodeTable.at(i), requested))
            continue;
        GradeCurrentCode = requested;
        GradeCurrentIndex = i;
        UpdateIfChanged(pub.GradeCurrentIndex, GradeCurrentIndex, ownSource());
        Log(tr("^^^ changing to grade with code: \"%1\" ^^^").arg(requested));
        return;
    }
    // A code that follows another plug-in's publication (the mill's grade code, another CD
    // control's) stays that source's: written back it would go on to the source, and two
    // controls that each know only their own codes would hand them back and forth for ever.
    if (loadable(pub.GradeCurrentCode))
        UpdateIfChanged(pub.GradeCurrentCode, GradeCurrentCode, ownSource());
    Log(tr("*** unknown grade code encountered: \"%1\" ***").arg(requested));
}

} // namespace cdcontrol
