#pragma once

// The shell's command line: options are recognised by prefix, in order; "-c" takes the
// settings directory directly behind it or as the next argument.

#include <QStringList>

#include <functional>

struct StartOptions {
    bool daemon = false;
    bool initialSetup = false;
    bool startHidden = false;
    bool help = false;
};

// Reads args from the second one on; calls setConfigPath for every settings directory at the
// moment it is read. Stops at "-h"/"--help" (help set).
StartOptions ParseCommandLine(const QStringList& args,
                              const std::function<void(const QString&)>& setConfigPath);

// The usage text, exactly as printed by "-h".
const char* UsageText();
