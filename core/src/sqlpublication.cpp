#include "sqlpublication.h"
#include "plugininterface.h"
#include "tarndbthread.h"

namespace tarl {

SQLPublication::SQLPublication(PluginInterface* owner, QObject* parent) : Publication(owner, parent) {}

SQLPublication::SQLPublication(PluginInterface* owner, QString name, UserDataProperty property, TarnVArray& values,
                               bool autoUpdate, bool autoTrack, QString prefix,
                               TarnQSqlDatabase::PropertyAction propertyAction,
                               TarnQSqlDatabase::ValueAction valueAction, QObject* parent)
    : Publication(owner, parent)
{
    SQLPublish(name, property, values, autoUpdate, autoTrack, prefix, propertyAction, valueAction);
}

SQLPublication::~SQLPublication() = default;

bool SQLPublication::SQLPublish(QString name, UserDataProperty property, TarnVArray& values, bool autoUpdate,
                                bool autoTrack, QString prefix, TarnQSqlDatabase::PropertyAction propertyAction,
                                TarnQSqlDatabase::ValueAction valueAction)
{
    PluginInterface* owner = getParent();
    TarnDBThread* database = owner ? owner->getSetupData() : nullptr;
    if (!database)
        return false;

    UserDataProperty description = property;
    int track = autoTrack ? 1 : 0;
    QString link = QStringLiteral("null");
    int subIndex = 0;
    int subCount = 0;
    QString alias = database->DefaultDatabaseRecord(name, track, description, values, link, subIndex, subCount,
                                                    propertyAction, valueAction);
    if (alias.startsWith(QLatin1Char('.')))
        alias.prepend(prefix);
    // Tracking first, so the initial update of Publish is stored as well.
    if (track != 0)
        database->AutoTrackPublication(this, name);
    Publish(autoUpdate, alias, description, values);
    return true;
}

} // namespace tarl
