#pragma once

// One cross-direction profile per scan. Readings arrive while the head moves; the smart filter
// resamples them onto the databoxes (one grid cell per databox) at the head's current databox.
// The cells filled since the last partial publish go to the partial publication at most once per
// minimum interval; when the databox sequence turns (the head reversed) the whole profile is
// published as this publication's value and cleared for the next scan.
//
// Threads: lives in the controller's plug-in thread and is used only there; no lock of its own.

#include "time/monotonicclock.h"
#include "algo/smartfilter.h"
#include "sqlpublication.h"

namespace tarl {

// Where a profile learns the head's current databox. The scanner controller implements it; any
// other plug-in is asked for its ".ScanController.CurrentDataBox" publication by name.
class CurrentDataboxSource {
public:
    virtual ~CurrentDataboxSource() = default;
    virtual double currentDatabox() = 0;
};

// A profile's cells are numbers: a requested change is taken only when every value is a finite
// number, and is held as a double. Taken as it came, a word or a switch would stand in the
// profile for its readers (plots, statistics, the links passing profiles on) until the head
// filled that cell again, and an empty value would read as 0. One warning line a refused request.
bool TakeProfileCells(Publication* profile, TarnVArray& values, int index);

// The partial publication of a smart profile: takes requested changes as the profile does.
class PartialProfile : public SQLPublication {
    Q_OBJECT
public:
    using SQLPublication::SQLPublication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override;
};

class SmartProfile : public SQLPublication, public SmartFilter {
    Q_OBJECT
public:
    // A partial publish never comes quicker than this after the previous one.
    static constexpr int MinPublishIntervalMs = 100;
    // The throttle until the first reading sets its own interval.
    static constexpr int InitialPublishIntervalMs = 500;

    // partial may be null (no partial publication); it is not owned.
    SmartProfile(Publication* partial, int databoxes, PluginInterface* plugin, QObject* parent = nullptr);
    ~SmartProfile() override;

    // Takes one reading at the head's current databox; false when it was not recorded (databox 0
    // or below, or a position the filter refuses).
    bool insertReading(double value, int minimumIntervalMs);
    void filteredValue(double value, double gridPosition) override;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override;
    void publishRange(int from, int to);
    void publishPending();

    int databoxCount() const { return profile.size(); }
    QVariant profileValue(int i) const { return i >= 0 && i < profile.size() ? profile.at(i) : QVariant(); }
    int lastPublishedIndex() const { return lastPublished; }
    int lastWrittenIndex() const { return lastWritten; }
    int minimumPublishInterval() const { return minInterval; }

    // The readings stopped in the middle of a pass (the head left the scan to standardize, or
    // the shutter closed) and will resume wherever the head then is. The jump from where they
    // stopped to where they resume tells whether the pass ends there, but not which way the head
    // moves on: that the next step shows.
    void interruptPass() { interrupted = true; }

    // The databoxes of the readings to come are placed by another line (the reverse flag, the
    // distances or the tac resolution changed): the cells filled so far belong to the line
    // before. That pass ends where it stands and is published as it is; the next reading starts
    // a pass of its own, whose direction the step after it shows.
    void endPassOfTheLineBefore();

private:
    double currentDatabox();
    void finishPass();

    Publication* partial;
    PluginInterface* plugin;
    CurrentDataboxSource* source;
    TarnVArray profile;
    double lastPosition = 1.0;
    int lastPublished = 0;
    int lastWritten = 0;
    Stopwatch intervalClock;
    int minInterval = InitialPublishIntervalMs;
    bool interrupted = false;
    // The pass was finished by the jump after an interruption: the direction the filter was
    // given then is a guess, and the next step that moves sets it without ending another pass.
    bool directionFromNextStep = false;
    // A cell has been filled since the last pass was published.
    bool passFilled = false;
    // The next reading is the first placed by a new databox line (see endPassOfTheLineBefore).
    bool firstOfANewLine = false;
};

} // namespace tarl
