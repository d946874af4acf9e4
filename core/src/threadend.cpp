#include "threadend.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <pthread.h>

namespace tarl {
namespace detail {

struct ThreadEnd::State {
    std::mutex mutex;
    std::condition_variable ended;
    // The run last armed, and the last run whose end has come (a thread may be started again).
    quint64 armedRun = 0;
    quint64 endedRun = 0;
};

namespace {

// What the thread's key holds: its run, and which round of destructors this is.
struct KeyValue {
    std::shared_ptr<ThreadEnd::State> state;
    quint64 run;
    bool secondRound;
};

pthread_key_t endKey;
pthread_once_t endKeyOnce = PTHREAD_ONCE_INIT;

void onThreadEnd(void* value)
{
    auto* held = static_cast<KeyValue*>(value);
    // POSIX runs the destructors again while any of them set a value: set once more, this one
    // runs after every destructor of the first round has.
    if (!held->secondRound) {
        held->secondRound = true;
        pthread_setspecific(endKey, held);
        return;
    }
    {
        std::lock_guard<std::mutex> locker(held->state->mutex);
        if (held->run > held->state->endedRun)
            held->state->endedRun = held->run;
    }
    held->state->ended.notify_all();
    delete held;
}

void createEndKey()
{
    pthread_key_create(&endKey, onThreadEnd);
}

} // namespace

ThreadEnd::ThreadEnd() : state(std::make_shared<State>()) {}

void ThreadEnd::arm()
{
    pthread_once(&endKeyOnce, createEndKey);
    quint64 run;
    {
        std::lock_guard<std::mutex> locker(state->mutex);
        run = ++state->armedRun;
    }
    pthread_setspecific(endKey, new KeyValue{state, run, false});
}

bool ThreadEnd::wait(QDeadlineTimer deadline)
{
    std::unique_lock<std::mutex> locker(state->mutex);
    const auto done = [this] { return state->endedRun >= state->armedRun; };
    if (deadline.isForever()) {
        state->ended.wait(locker, done);
        return true;
    }
    return state->ended.wait_until(locker, deadline.deadline<std::chrono::steady_clock>(), done);
}

} // namespace detail
} // namespace tarl
