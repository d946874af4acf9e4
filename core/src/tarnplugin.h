#pragma once

// What a plug-in library provides beside its class, and the names around plug-in files.
//
// A plug-in writes, beside its class (which names Q_PLUGIN_METADATA(IID
// "TarnPlugin.PluginInterface/1.0") and Q_INTERFACES(tarl::PluginInterface)):
//
//     TARN_PLUGIN_FACTORY(MyPlugin)
//
// Qt's plug-in loader hands out one shared root object per library file; the factory lets
// the core make one object per plug-in entry instead, so two entries of one file are two
// plug-ins with two threads.

#include "plugininterface.h"

namespace tarl {

// The extension of plug-in files (and what the alias database name drops).
constexpr const char PluginSuffix[] = ".so";
constexpr const char PluginIID[] = TarnPluginInterface_iid;
constexpr const char PluginFactorySymbol[] = "tarn_create_plugin";

using PluginFactory = PluginInterface* (*)();

// The short name of a plug-in file: the file name without folder and last extension, with
// a leading "tarn" (case-sensitive) removed: ".../tarnmultipeer.so" gives "multipeer".
TARNCORE_EXPORT QString PluginNameFromPath(const QString& path);

} // namespace tarl

#define TARN_PLUGIN_FACTORY(ClassName)                                                                       \
    extern "C" Q_DECL_EXPORT tarl::PluginInterface* tarn_create_plugin()                                     \
    {                                                                                                        \
        return new ClassName();                                                                              \
    }
