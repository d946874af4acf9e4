/*
 * Finds a new entry's row by binary search and inserts it there, which relies on the list already
 * being in ascending order.
 */
#include "publqlistwidgetitem.h"

namespace tarl {

int sortedRow(const QListWidget* list, const QString& text)
{
    // Binary search: filling the list stays n log n comparisons.
    int low = 0;
    int high = list->count();
    while (low < high) {
        const int mid = (low + high) / 2;
        // An equal text moves low past mid: "b" into a, b, b, c gives row 3.
        if (text < list->item(mid)->text())
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// The base gets no list, as it would append the item at the end.
PublQListWidgetItem::PublQListWidgetItem(const QString& name, PLUGINID pluginId, TARNID entryId,
                                         const UserDataProperty& property, const TarnVArray& values,
                                         QListWidget* list)
    : QListWidgetItem(name, nullptr, QListWidgetItem::UserType), plugin(pluginId), entry(entryId),
      description(property), data(values)
{
    if (list)
        list->insertItem(sortedRow(list, name), this);
}

} // namespace tarl
