#pragma once

// The publications of a CD control instance: bridge publications that remember the value action
// they were created with, because the change-detecting writers let a publication without a value
// table (value action 3) grow, while the others never write past their stored length.

#include "bridge/bridgepublication.h"

namespace cdcontrol {

class CdControlPublication : public tarl::BridgePublication {
    Q_OBJECT
public:
    CdControlPublication(tarl::PluginInterface* plugin, tarl::TarnDBThread* database, const QString& name,
                         const tarl::UserDataProperty& property, tarl::TarnVArray& values, bool autoUpdate,
                         bool autoTrack, const QString& prefix,
                         tarl::TarnQSqlDatabase::PropertyAction propertyAction,
                         tarl::TarnQSqlDatabase::ValueAction valueAction, QObject* parent = nullptr);
    ~CdControlPublication() override;

    tarl::TarnQSqlDatabase::ValueAction createdValueAction() const { return valueAction; }

    // A publication of one element per zone (or per other held unit) takes requested changes only
    // within the elements it holds: a change past its end would add elements that stand for no
    // zone, shown to every window until the next start.
    void refuseRequestsPastTheEnd() { boundedRequests = true; }

    bool UserRequestAutoUpdate(tarl::TarnVArray& values, int index, QVariant userData) override;

private:
    bool boundedRequests = false;
};

} // namespace cdcontrol
