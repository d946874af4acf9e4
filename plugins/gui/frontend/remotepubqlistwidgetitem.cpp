/*
 * Enters a remote publication at its sorted row, found by the search the local entries use.
 */
#include "remotepubqlistwidgetitem.h"

#include "publqlistwidgetitem.h"

namespace tarl {

RemotePubQListWidgetItem::RemotePubQListWidgetItem(const QString& name, const QString& source,
                                                   const UserDataProperty& property, QListWidget* list)
    : QListWidgetItem(name, nullptr, QListWidgetItem::UserType), src(source), description(property)
{
    // Without a list the entry is left for its creator to place.
    if (list)
        list->insertItem(sortedRow(list, name), this);
}

} // namespace tarl
