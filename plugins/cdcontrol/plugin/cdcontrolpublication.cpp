#include "cdcontrolpublication.h"

namespace cdcontrol {

CdControlPublication::CdControlPublication(tarl::PluginInterface* plugin, tarl::TarnDBThread* database,
                                           const QString& name, const tarl::UserDataProperty& property,
                                           tarl::TarnVArray& values, bool autoUpdate, bool autoTrack,
                                           const QString& prefix,
                                           tarl::TarnQSqlDatabase::PropertyAction propertyAction,
                                           tarl::TarnQSqlDatabase::ValueAction valueAction, QObject* parent)
    : tarl::BridgePublication(plugin, database, name, property, values, autoUpdate, autoTrack, prefix,
                              propertyAction, valueAction, parent)
{
}

CdControlPublication::~CdControlPublication() = default;

} // namespace cdcontrol
