#pragma once

// A local publication in the frontend's list: its full name as text, and what the core
// reported of it (plug-in id, entry id, description and the values read at the report).

#include "tarntypes.h"

#include <QListWidgetItem>

namespace tarl {

class PublQListWidgetItem : public QListWidgetItem {
public:
    // Enters itself into list at the place its name takes in the ascending order of texts.
    PublQListWidgetItem(const QString& name, PLUGINID pluginId, TARNID entryId,
                        const UserDataProperty& property, const TarnVArray& values, QListWidget* list);

    PLUGINID pluginId() const { return plugin; }
    TARNID entryId() const { return entry; }
    const UserDataProperty& property() const { return description; }
    const TarnVArray& values() const { return data; }

private:
    PLUGINID plugin;
    TARNID entry;
    UserDataProperty description;
    TarnVArray data;
};

// The row at which an entry named text keeps list sorted ascending by text: after every entry
// with the same text, so equal names stay in the order they came.
int sortedRow(const QListWidget* list, const QString& text);

} // namespace tarl
