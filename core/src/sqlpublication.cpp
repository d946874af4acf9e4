#include "sqlpublication.h"
#include "plugininterface.h"
#include "tarndbthread.h"
#include "tarnglobalsql_p.h"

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

    // Published already, the publication keeps its name, description and values, and its row
    // and value table are those of the values it holds. Read or written again for the name
    // given here, they would no longer match it: a table made anew in another shape, or written
    // from other values, would lose at the next start what was set meanwhile, and tracking moved
    // to another name would store these values in that publication's table instead of its own.
    if (isArmed()) {
        qCWarning(lcTarnSql).noquote()
            << "tarl::SQLPublication::SQLPublish:" << getName()
            << "is published already; its stored row and values stay as they are, not"
            << "those of" << name;
        TarnVArray inForce;
        Publication::RequestData(inForce, 0, 0);
        values = inForce;
        return true;
    }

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
