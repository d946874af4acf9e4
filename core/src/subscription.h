#pragma once

// A subscriber that asks its plug-in to join it to the publication of its name, now or as
// soon as one appears, and drops that request when it is destroyed.

#include "subscriberabstract.h"

namespace tarl {

class TARNCORE_EXPORT Subscription : public SubscriberAbstract {
    Q_OBJECT
public:
    // The owner is never null: Subscribe and the destructor call into it.
    Subscription(PluginInterface* owner, const QString& name, int index = 0, int count = 0,
                 QObject* parent = nullptr);
    ~Subscription() override;

    // The tag "NULL" becomes "Sub N/A".
    void Subscribe(QVariant updateSource) override;
};

} // namespace tarl
