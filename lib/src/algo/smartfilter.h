#pragma once

// Resamples an irregular stream of samples (a value measured at a position) onto a regular grid.
// Positions rise (forward) or fall (reverse); each cell's value is the position-weighted mean of
// the samples inside it, and cells the stream jumps over get linearly interpolated values. Every
// finished cell goes to filteredValue() with the position of its lower edge.

#include "tarnlib_global.h"

namespace tarl {

class TARNLIB_EXPORT SmartFilter {
public:
    SmartFilter();
    explicit SmartFilter(double step);
    virtual ~SmartFilter() = default;
    SmartFilter(const SmartFilter&) = default;
    SmartFilter& operator=(const SmartFilter&) = default;

    double step() const { return stepWidth; }
    // Takes 0.001 <= step <= 1000; anything else is refused and the step becomes 1. A step
    // that differs from the one in force starts a new grid at the next sample.
    bool setStep(double step);

    bool isForward() const { return direction == Forward; }
    bool isReverse() const { return direction == Reverse; }
    // A change of direction starts a new grid at the next sample.
    void setForward();
    void setReverse();

    // False when the sample was refused because its position did not advance by more than 1e-6.
    bool insertValue(double value, double position);
    // The position is the current time in seconds since the epoch.
    bool insertValue(double value);

    // Hands on the current, unfinished cell (for instance at the end of a scan).
    virtual void flushValue();
    // Receives every finished cell; the base does nothing with it.
    virtual void filteredValue(double value, double position);

    // Runs a fixed sample sequence forward and then reverse through the filter.
    void test();

protected:
    enum Direction { Forward = 0, Reverse = 1 };

    int direction = Forward;
    bool restart = true;
    bool cellDone = true;
    double stepWidth = 1.0;
    double cellEdge = 0.0; // forward: lower edge of the current cell; reverse: its upper edge
    double cellValue = 0.0;
    double lastPosition = 0.0;
    // The grid the current cell was begun on: a change of direction or step takes effect at the
    // next sample, and until then the cell begun is handed on by its own lower edge.
    bool cellReverse = false;
    double cellWidth = 1.0;

private:
    bool insertForward(double v, double x);
    bool insertReverse(double v, double x);
};

} // namespace tarl
