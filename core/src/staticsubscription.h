#pragma once

// A subscription that keeps every update it receives in a value store of its own, readable
// from any thread, and says once per joining that the values have arrived.

#include "safestorage.h"
#include "subscription.h"

#include <QMutex>

namespace tarl {

class TARNCORE_EXPORT StaticSubscription : public Subscription, public SafeStorage {
    Q_OBJECT
public:
    StaticSubscription(PluginInterface* owner, const QString& name, int index = 0, int count = 0,
                       QObject* parent = nullptr);
    ~StaticSubscription() override;

    void Subscribe(QVariant source) override;

    void UserNotification(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                          QVariant userData) override;
    void UserInitialUpdate(PLUGINID pluginId, TARNID entryId, UserDataProperty property) override;

signals:
    void Signal_ArmedWithData();

private:
    // Written only by UserInitialUpdate and UserNotification, which never overlap.
    QAtomicInteger<int> armedWithData;
    // The name whose publication sent what is kept; empty until the first joining.
    QMutex keptForLock;
    QString keptFor;
    void forgetValuesOfAnotherName();
};

} // namespace tarl
