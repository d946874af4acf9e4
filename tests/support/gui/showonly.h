#pragma once

// The check every window shares: a window that only shows values writes nothing. The window
// plug-in is loaded under an instance name beside a fake publisher of the given table; every
// publication then receives, round by round, values at and beyond the ranges of its type
// (zero, limits, NaN and infinities, empty and very long texts, values of other types), and
// the language changes twice. Any requested update that reaches the publisher is a fault.

#include "fakepublisher.h"

namespace tarl {
namespace test {

class GuiHarness;

struct ShowOnlyResult {
    // Requested updates that reached the fake publisher: must stay empty.
    QList<FakeRequest> requests;
    // Names the form binds that the table does not publish (they could not be checked).
    QStringList unpublished;
    // Widgets still waiting for their publisher after the rounds (they were not exercised).
    QStringList waiting;
    // Set when the window could not be loaded or bound.
    QString error;
    int rounds = 0;
};

ShowOnlyResult checkShowsWithoutWriting(GuiHarness& gui, const QString& plugin, const QString& instance,
                                        const QList<FakeEntry>& table);

// Compares a result with what a window that only shows must give: loaded and bound, no names
// left unpublished or widgets left waiting but those given (waiting in any order), and nothing
// written (each write that was made is logged).
void compareShowOnly(const ShowOnlyResult& result, const QStringList& unpublished = {},
                     QStringList waiting = {});

// The rounds of values used for one element type; round r of a publication uses
// extremeValues(type).at(r % size), and the last rounds publish other types' values.
QVariantList extremeValues(QVariant::Type type);

} // namespace test
} // namespace tarl
