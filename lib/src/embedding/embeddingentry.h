#pragma once

// The entry by which an outside process (an OPC server) runs the whole platform inside
// itself: StartTarnThread starts a thread in which a StandLoader loads the "SpecialPlugins"
// list and runs the event loop, and waits until the plug-in that serves the host reports
// the platform up with TarnStarted. Beside it the entry keeps the host's worker object.
//
// Calling order for a host: StartTarnThread once, from its own thread; RegisterTarnWorker
// before the plug-in that needs the object asks for it; UnRegisterTarnWorker before the
// object goes away. The pointer is guarded, the object is not kept alive: the host must
// not destroy it while a plug-in may still use it.
//
// The platform's thread runs until its event loop ends. A process that exits while it
// runs has it stopped first (its plug-ins unloaded, its threads ended): unlike Windows,
// Linux destroys a library's static objects while other threads still run.

#include "tarnlib_global.h"

#include <QMutex>
#include <QReadWriteLock>

#include <pthread.h>

class TarnInterface;

// Held from the start of a start-up on; TarnStarted releases it, which ends the starter's
// wait. A lock that another thread may release, so not recursive.
extern TARNLIB_EXPORT QReadWriteLock StartTarnLock;
// Guards TarnWorkerInterface.
extern TARNLIB_EXPORT QMutex TarnWorkerLock;
// The host's worker object; null until registered. Not owned.
extern TARNLIB_EXPORT TarnInterface* TarnWorkerInterface;

// Waits for TarnStarted at most this long when the "SpecialPlugins" list has entries...
constexpr int TarnStartTimeoutMs = 30000;
// ...and this long when it is empty (nothing in it can report the start).
constexpr int TarnStartTimeoutEmptyListMs = 3000;

// settingsDirectory: the whole text is the settings directory (8-bit local encoding); null
// or empty selects the native settings store; a file URL names its folder, and one that names
// no folder of this host ("file:", another host's) starts nothing. True when the platform really started: with
// entries in "SpecialPlugins", TarnStarted was called within the wait and the platform's
// thread still runs; with an empty list, the platform's application exists and its thread
// runs after the wait. False at once when a start-up is under way or has been made before
// (a process has room for one platform), when TarnStarted took the lock before any start,
// or when the process already has a Qt application object of its own.
TARNLIB_EXPORT bool StartTarnThread(const char* settingsDirectory);

// Called from inside the platform once it is ready: releases the lock the starter holds,
// which ends its wait; further reports during the same wait change nothing. Called while the lock is free (before any start), it takes the lock
// and keeps it, which refuses any later start.
TARNLIB_EXPORT void TarnStarted();

TARNLIB_EXPORT void RegisterTarnWorker(TarnInterface* worker);
// The registered object, or null: callers check.
TARNLIB_EXPORT TarnInterface* RequestTarnWorker();
TARNLIB_EXPORT void UnRegisterTarnWorker();

// The function of the platform's thread: runs a StandLoader on the settings directory
// (a zero-terminated 8-bit text) until its event loop ends, then shuts the core down.
// Returns at once, with a line, while another platform runs in the process or when the
// process has a Qt application object already. Always returns 0.
TARNLIB_EXPORT unsigned long threadStart(void* settingsDirectory);

// A native thread: its function takes one untyped argument and returns a number.
using TarnThreadFunction = unsigned long (*)(void*);
using TarnThreadHandle = pthread_t;

// Starts a thread running function(argument) at once and writes its kernel thread id to
// *threadId (when given). A priority other than 0 is a Windows thread priority, relative to
// the process: -2 lowest .. 2 highest, -15 idle, 15 time-critical; the thread takes the
// matching nice value (five steps per level) before it runs the function. A priority the
// process may not take is logged and the thread runs at the process's own.
// Returns the joinable thread (the caller joins or detaches it; joining yields the
// function's number as a pointer-sized value), or 0 with *threadId 0 when no thread could
// be made.
TARNLIB_EXPORT TarnThreadHandle newThread(TarnThreadFunction function, void* argument, int priority,
                                          unsigned long* threadId);
