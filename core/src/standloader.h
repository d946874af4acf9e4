#pragma once

// Runs the platform without the shell: its own core application, the settings directory,
// the "SpecialPlugins" list, and the event loop until something quits it. The embedding
// entry constructs one in a thread of an outside host.

#include "tarncore_global.h"

#include <QString>

namespace tarl {
class PluginLoader;
}

// The folder of the plug-in file the stand-alone loader loaded last, or the stored default.
extern TARNCORE_EXPORT QString PluginPath;

class TARNCORE_EXPORT StandLoader {
public:
    // Returns only when the event loop has ended; by then every plug-in it loaded has been
    // unloaded and its thread stopped. In a process that has an application object already it
    // runs nothing and returns at once: Qt keeps one per process.
    StandLoader(int argc, char** argv, char* settingsDirectory);
    StandLoader(const StandLoader&) {}
    StandLoader& operator=(const StandLoader&) { return *this; }
    virtual ~StandLoader();

private:
    // Set when the constructor ran nothing; the core it would shut down is then the host's.
    bool refused = false;
    // The loader of the plug-in the entry names, or null when it could not be loaded.
    tarl::PluginLoader* loadFile(const char* entry);
};
