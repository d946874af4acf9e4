#pragma once

// The end of a QThread as the system sees it. Qt's threads are detached: QThread::wait() returns
// once run() and Qt's finish are over, while the system thread still has its thread-local
// destructors to run, Qt's own among them, which drops the thread's reference on Qt's record of
// the thread. Qt deletes that destructor's key on its way out of the process, so a thread that
// reaches its destructors only after that keeps the record allocated for good (a leak report at
// the exit of a sanitizer build). A stopping program waits for this end as well.

#include <QDeadlineTimer>

#include <memory>

namespace tarl {
namespace detail {

class ThreadEnd {
public:
    ThreadEnd();

    // Called first thing in the thread's run(): from now on the thread's end is the moment its
    // first round of thread-local destructors (Qt's among them) is over.
    void arm();
    // Waits for that end of the last run armed; true at once when no run was ever armed.
    bool wait(QDeadlineTimer deadline);

    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace detail
} // namespace tarl
