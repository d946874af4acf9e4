#pragma once

// A stored publication that can be linked, by its own row in the plug-in database, to another
// publication (its source) and mirrors it both ways: source updates inside the linked window
// are copied in, updates of the bridge are forwarded to the source. A user-data marker keeps
// a change from travelling round more than once.

#include "tarnlib_global.h"

#include "psabstract.h"
#include "sqlpublication.h"

namespace tarl {

class Subscription;
class TarnDBThread;

class TARNLIB_EXPORT BridgePublication : public SQLPublication, public UpdateCtor {
    Q_OBJECT
public:
    // The database argument is not used: the bridge always works with the owner's database
    // object. Published at once; linked when the row's subscriber column names a source.
    BridgePublication(PluginInterface* plugin, TarnDBThread* database, QString name, UserDataProperty property,
                      TarnVArray& values, bool autoUpdate, bool autoTrack, QString prefix,
                      TarnQSqlDatabase::PropertyAction propertyAction, TarnQSqlDatabase::ValueAction valueAction,
                      QObject* parent = nullptr);
    ~BridgePublication() override;

    // The subscription to the source; null while the bridge is not linked.
    const Subscription* getSubscription() const { return subscription; }

    // Forwarding: an update of the bridge (not carrying the marker) goes on to the source.
    void pre_update(TarnVArray& values, int index, QVariant& userData) override;
    // Copy-in: a source update inside the window becomes a requested update of the bridge.
    void postUpdate(TarnVArray& values, int index, QVariant userData) override;

protected:
    PluginInterface* pluginInterface;
    QString updateMarker;
    Subscription* subscription = nullptr;
    TarnQSqlDatabase::ValueAction valueAction;

private:
    // The linked window: source index and size (a size of 0 or less follows the bridge's own size).
    void window(int& start, int& size);
};

} // namespace tarl
