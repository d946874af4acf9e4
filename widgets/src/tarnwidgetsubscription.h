#pragma once

// The subscription through which data-bound widgets receive a publication. Besides the core
// subscription it remembers what the publisher told it when it joined (plug-in id, entry id,
// description) and the widget it was made for, and renders that as the tool tip and
// what's-this texts of a widget whose binding is valid.

#include "subscription.h"
#include "tarnsbi_global.h"

class TARNSBI_EXPORT TarnWidgetSubscription : public tarl::Subscription {
    Q_OBJECT
public:
    TarnWidgetSubscription(tarl::PluginInterface* plugin, const QString& widgetName, const QString& name,
                           int index, int count, QObject* parent = nullptr);
    ~TarnWidgetSubscription() override;

    void UserInitialUpdate(tarl::PLUGINID pluginId, tarl::TARNID entryId,
                           tarl::UserDataProperty property) override;

    QString widgetName() const { return widget; }
    tarl::PLUGINID pubPluginId() const { return publisherId; }
    tarl::TARNID pubEntryId() const { return entryId; }
    tarl::UserDataProperty pubProperty() const { return property; }
    QVariant::Type pubType() const { return property.type; }
    // At least 1, so that a table or matrix can be laid out before the publisher is known.
    int pubNbrRows() const { return property.rows < 2 ? 1 : property.rows; }
    int pubNbrCols() const { return property.columns < 2 ? 1 : property.columns; }

    QString pubToolTip();
    QString pubWhatsThis(const QString& widgetName);

private:
    // A publisher id of 0 means the subscription has not met its publisher yet (ids start at 1).
    tarl::PLUGINID publisherId = 0;
    tarl::TARNID entryId = 0;
    tarl::UserDataProperty property;
    QString widget;
};
