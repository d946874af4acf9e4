#pragma once

// For the tests that run the real program: where the build put the plug-in files, a free port on
// loopback, and the plug-in list and settings of a daemon's settings folder.

#include "testsupport.h"
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QVariant>

namespace peertest {

inline QString plugin(const QString& name)
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + "/tarn" + name + ".so";
}

using tarl::test::freePort;

// The daemon's plug-in list "PlugPath" and settings "TarnPlugins" in dir.
inline void writeList(const QString& dir, const QStringList& entries, const QMap<QString, QVariant>& settings)
{
    QSettings s(dir + "/PlugPath", QSettings::IniFormat);
    s.beginWriteArray("DaemonPlugins");
    for (int i = 0; i < entries.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue("plugin", entries[i]);
    }
    s.endArray();
    QSettings t(dir + "/TarnPlugins", QSettings::IniFormat);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        t.setValue(it.key(), it.value());
}

} // namespace peertest
