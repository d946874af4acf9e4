#pragma once

// A publication of a remote platform instance in the frontend's remote list: its name as
// text, the source the core names it by (address and port) and its description.

#include "tarntypes.h"

#include <QListWidgetItem>

namespace tarl {

class RemotePubQListWidgetItem : public QListWidgetItem {
public:
    // Enters itself into list at the place its name takes in the ascending order of texts.
    RemotePubQListWidgetItem(const QString& name, const QString& source, const UserDataProperty& property,
                             QListWidget* list);

    QString source() const { return src; }
    const UserDataProperty& property() const { return description; }

private:
    QString src;
    UserDataProperty description;
};

} // namespace tarl
