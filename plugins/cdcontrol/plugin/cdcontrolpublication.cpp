#include "cdcontrolpublication.h"

#include "cdcontroltrace_p.h"
#include "conversions/finitenumber.h"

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
    if (finiteNumbersOnly) {
        double number = 0.0;
        for (int i = 0; i < values.size(); ++i) {
            if (!tarl::ToFiniteReal(values.at(i), number)) {
                cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
                    << getName() << "refuses the change: element" << qint64(index) + i + 1 << "holds"
                    << values.at(i).toString() << "which is no finite number";
                return false;
            }
        }
    }
    const int held = getCount();
    if (pastTheEnd == PastTheEnd::Grow || index < 0 || qint64(index) + values.size() <= held)
        return tarl::BridgePublication::UserRequestAutoUpdate(values, index, userData);
    const qint64 last = qint64(index) + values.size();
    if (pastTheEnd == PastTheEnd::KeepInside && index < held) {
        cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
            << getName() << "takes elements" << index + 1 << "to" << held << "of the change: elements"
            << held + 1 << "to" << last << "are outside its" << held << "elements";
        values.resize(held - index);
        return tarl::BridgePublication::UserRequestAutoUpdate(values, index, userData);
    }
    cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
        << getName() << "refuses the change: elements" << index + 1 << "to" << last << "are outside its"
        << held << "elements";
    return false;
}

} // namespace cdcontrol
