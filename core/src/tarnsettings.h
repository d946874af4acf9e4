#pragma once

// Where settings live: without a settings directory every settings name is an application
// of the organisation "Tarnwerk" in the native store; with one, it is an INI file of that
// very name inside the directory. Settings files are UTF-8.

#include "drwlock.h"
#include "tarncore_global.h"

#include <QString>

#include <memory>

class QObject;
class QSettings;

namespace tarl {

// The settings directory of the process; written only by SetConfigurePath.
extern TARNCORE_EXPORT DRWLock<QString> ConfigureSettingPath;

TARNCORE_EXPORT void SetConfigurePath(const QString& path);

// The path of this host that a file URL names ("file:///x", "file://localhost/x"); empty when
// it names none (no path at all, or one of another host).
TARNCORE_EXPORT QString LocalPathOfFileUrl(const QString& text);

class TARNCORE_EXPORT TarnSettings {
public:
    explicit TarnSettings(const QString& name, QObject* parent = nullptr);
    virtual ~TarnSettings();

    QSettings* scfg() const { return settings.get(); }

private:
    Q_DISABLE_COPY(TarnSettings)
    // Kept for callers that name an owner; the settings object itself belongs to this object
    // alone and is written back when it goes.
    QObject* parentObject;
    QString settingsName;
    std::unique_ptr<QSettings> settings;
    // The file is a pipe or a device: it is neither read nor written.
    bool refused = false;
};

} // namespace tarl
