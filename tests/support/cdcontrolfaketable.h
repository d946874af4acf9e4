#pragma once

// The publications of a CD control instance as a FakePublisher table: names, element types and
// shapes as the CD control plug-in publishes them, for the tests of the windows that serve a CD
// control (operation and tuning windows). The values are plausible starting values: profiles
// around 45, actuator positions around 50, every zone in Auto with status 0, the alarm texts
// empty.

#include "fakepublisher.h"

namespace tarl {
namespace test {

// Shapes of the per-zone and per-databox publications follow zones and databoxes.
// grades: grade entries of the grade tables; models: rows of each of the three model tables.
QList<FakeEntry> cdControlFakeTable(int zones = 10, int databoxes = 100, int grades = 3, int models = 3);

// The number of alarm texts the CD control keeps in ".Alarms.Actual" and ".Alarms.History".
constexpr int CdControlAlarmLines = 480;
// The length of the correlation trends.
constexpr int CdControlTrendLength = 480;
// The number of finished reels kept in the "History2D" statistics.
constexpr int CdControlReelHistoryRows = 30;

} // namespace test
} // namespace tarl
