#include "tarnsettings.h"

#include "tarntrace.h"

#include <QSettings>

namespace tarl {

DRWLock<QString> ConfigureSettingPath;

void SetConfigurePath(const QString& path)
{
    QString value = path;
    const int slash = value.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0 && slash == value.size() - 1)
        value.chop(1);
    ConfigureSettingPath.set(value);
    qCDebug(lcTarnCore) << "tarl::SetConfigurePath"
                        << "tarn config settings path:" << ConfigureSettingPath.get();
}

TarnSettings::TarnSettings(const QString& name, QObject* parent)
    : parentObject(parent), settingsName(name), settings(nullptr)
{
    const QString dir = ConfigureSettingPath.get();
    if (dir.isEmpty())
        settings = new QSettings(QStringLiteral("Tarnwerk"), settingsName, parentObject);
    else
        settings = new QSettings(dir + QLatin1Char('/') + settingsName, QSettings::IniFormat, parentObject);
}

TarnSettings::~TarnSettings()
{
    delete settings;
}

} // namespace tarl
