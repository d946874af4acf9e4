#pragma once

// The long-form slots of the plug-in that carry one scanner profile through the control chain,
// as routes of the recording engine: raw profile -> scanner profile -> filtered profile -> error
// profile -> position delta -> setpoints -> real setpoints, and the actuator feedbacks back.

#include "recordingcalculations.h"

#include <cmath>

inline void routeControlChain(RecordingCalculations& e)
{
    using cdcontrol::TarnVArray;
    e.routes.insert("UpdateChangesScannerProfileRawArray", [&e](const TarnVArray& v, int i) {
        e.CheckScannerProfileRawArray(v, i);
        // Without mixing the profile is taken at once, else when profile #2 has been checked.
        if (e.ScannerProfileMixing < 1e-6)
            e.CalculateScannerProfileArray();
    });
    e.routes.insert("UpdateChangesScannerProfile2RawArray", [&e](const TarnVArray& v, int i) {
        e.CheckScannerProfile2RawArray(v, i);
        if (e.ScannerProfileMixing >= 1e-6)
            e.CalculateScannerProfileArray();
    });
    e.routes.insert("UpdateChangesFilteredProfileArray",
                    [&e](const TarnVArray& v, int i) { e.CheckFilteredProfileArray(v, i); });
    e.routes.insert("UpdateChangesCdControlErrorProfileArray",
                    [&e](const TarnVArray& v, int i) { e.CheckCdControlErrorProfileArray(v, i); });
    e.routes.insert("UpdateChangesCdControlPositionDeltaArray",
                    [&e](const TarnVArray& v, int i) { e.CheckCdControlPositionDeltaArray(v, i); });
    e.routes.insert("UpdateChangesActuatorSetpointArray",
                    [&e](const TarnVArray& v, int i) { e.CheckActuatorSetpointArray(v, i); });
    e.routes.insert("UpdateChangesActuatorSetpointRealArray",
                    [&e](const TarnVArray& v, int i) { e.CheckActuatorSetpointRealArray(v, i); });
    e.routes.insert("UpdateChangesActuatorFeedbackRealArray",
                    [&e](const TarnVArray& v, int i) { e.CheckActuatorFeedbackRealArray(v, i); });
    e.routes.insert("UpdateChangesActuatorFeedbackArray",
                    [&e](const TarnVArray& v, int i) { e.CheckActuatorFeedbackArray(v, i); });
    e.routes.insert("UpdateChangesCdControlTargetProfileArray",
                    [&e](const TarnVArray& v, int i) { e.CheckCdControlTargetProfileArray(v, i); });
}

// An engine of `zones` zones over `databoxes` databoxes for a closed-loop story: bump-test zones
// 5 and 16 inside the sheet, at the databoxes the mapping gives them, the control chain
// routed and the remaining delay started by each control action.
inline void startClosedLoop(RecordingCalculations& e, int zones, int databoxes)
{
    e.VerboseLevel = 0;
    e.start(zones, databoxes);
    e.RecalculateModel(0);
    e.BumpTestZoneLow = 5;
    e.BumpTestZoneHigh = 16;
    e.BumpTestDataboxLow = std::round(e.CdControlMapping[4]);
    e.BumpTestDataboxHigh = std::round(e.CdControlMapping[15]);
    e.RecalculateModel(0);
    routeControlChain(e);
    e.remainingDelayStarts = true;
}
