#include "cdcontrolpublication.h"

#include "cdcontroltrace_p.h"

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

bool CdControlPublication::UserRequestAutoUpdate(tarl::TarnVArray& values, int index, QVariant userData)
{
    if (boundedRequests && (index < 0 || values.isEmpty() || qint64(index) + values.size() > getCount())) {
        cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
            << getName() << "refuses the change: elements" << index + 1 << "to"
            << qint64(index) + values.size() << "are outside its" << getCount() << "elements";
        return false;
    }
    return tarl::BridgePublication::UserRequestAutoUpdate(values, index, userData);
}

} // namespace cdcontrol
