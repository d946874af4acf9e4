#pragma once

// Where settings live: without a settings directory every settings name is an application
// of the organisation "Tarnwerk" in the native store; with one, it is an INI file of that
// very name inside the directory.

#include "drwlock.h"
#include "tarncore_global.h"

#include <QString>

class QObject;
class QSettings;

namespace tarl {

// The settings directory of the process; written only by SetConfigurePath.
extern TARNCORE_EXPORT DRWLock<QString> ConfigureSettingPath;

TARNCORE_EXPORT void SetConfigurePath(const QString& path);

class TARNCORE_EXPORT TarnSettings {
public:
    explicit TarnSettings(const QString& name, QObject* parent = nullptr);
    virtual ~TarnSettings();

    QSettings* scfg() const { return settings; }

private:
    Q_DISABLE_COPY(TarnSettings)
    QObject* parentObject;
    QString settingsName;
    QSettings* settings;
};

} // namespace tarl
