/*
 * Turns each key of the maps' selected items into one publication when the object is built, and
 * drops them all when it is destroyed. A key is split into an item text and an optional count, its
 * item or matching items are added to the group, and the size, type and first values are settled
 * before the publication is made. Afterwards the map holds the publication under its key, and each
 * fed item points back to it. ReadAllItems follows those back pointers, so they must be set on
 * building and cleared before a publication is deleted.
 */
#include "topcpublishitems.h"

#include "opcclientcommon.h"
#include "topcgroup.h"
#include "topcitemmaps.h"
#include "topcpublication.h"
#include "topcserver.h"

#include "conversions/conversions.h"

#include <QRegExp>

namespace tarl {

namespace {

// Properties from this identifier on are vendor-specific and not read for the shape.
constexpr quint32 FirstVendorProperty = 1000000;
constexpr quint32 ColumnsProperty = 21271;
constexpr quint32 RowsProperty = 21272;

// Only * and ? make a key a wildcard. A text with brackets alone is added as one literal item
// identifier.
bool isWildcard(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

} // namespace

// "Tank*:5" gives 5 and leaves "Tank*", while "Node:Tank7" gives 0 and stays whole because "Tank7"
// is no number. "Tank:0" also gives 0, but its text is cut to "Tank".
int TOpcPublishItems::splitItemCount(QString& text)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    const QString tail = text.mid(colon + 1);
    bool ok = false;
    const int count = tail.toInt(&ok);
    // The digit test turns away tails that toInt would accept, such as "-3", "+3" or " 3".
    if (!ok || tail.isEmpty() || !tail.at(0).isDigit())
        return 0;
    text.truncate(colon);
    return count;
}

QString TOpcPublishItems::propertyText(const VARIANT& value)
{
    // A shallow copy, made because the conversion takes a non-const pointer. A string in it still
    // belongs to the caller's value, so the copy must not be cleared.
    VARIANT copy = value;
    if (value.vt == VT_EMPTY || value.vt == VT_ARRAY)
        return QStringLiteral("empty");
    switch (value.vt) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8:
    case VT_R4: case VT_R8: case VT_DATE: case VT_BSTR: case VT_BOOL: {
        TarnVArray v;
        int lower = 0;
        if (Conversions::Variant2TarnVArray(&copy, v, lower) != 1)
            return QStringLiteral("unknown");
        if (value.vt == VT_DATE)
            return v[0].toDateTime().toString(Qt::ISODate);
        return v[0].toString();
    }
    // Typed arrays end here too, since their vt carries the array flag beside the element type.
    // The words "unknown" and "empty" both read as 0 in toInt, which the shape rules raise to 1.
    default:
        return QStringLiteral("unknown");
    }
}

// With a missing argument or no group it returns early: nothing is published and namePrefix stays
// null, which the destructor copes with. The maps and the group must outlive this object, as the
// destructor uses both.
TOpcPublishItems::TOpcPublishItems(PluginInterface* plugin, TarnDBThread*, TOpcServer* opcServer,
                                   TOpcGroup* opcGroup, TOpcItemMaps* itemMaps)
    : server(opcServer), group(opcGroup), maps(itemMaps)
{
    QMutexLocker lock(&OpcDataLock());
    if (!plugin || !server || !group || !group->group() || !maps)
        return;
    namePrefix = makeOpcPublication(plugin, QStringLiteral(".OpcItemNamePrefix"), {QString()},
                                    QStringLiteral("OPC item name prefix for publications"),
                                    server->getObjectName(), true, 1, 1);
    QVariant prefix;
    namePrefix->RequestData(prefix, 0);
    prefixText = prefix.toString();
    // A prefix "Plant" becomes "Plant.", so item "Tank1" is published as "Plant.Tank1". An empty
    // prefix adds no dot.
    if (!prefixText.isEmpty() && !prefixText.endsWith(QLatin1Char('.')))
        prefixText += QLatin1Char('.');
    // Walks a copy of the keys, because publishItem writes into the same map.
    const QStringList keys = maps->selected().keys();
    for (const QString& key : keys)
        publishItem(plugin, key);
}

void TOpcPublishItems::publishItem(PluginInterface* plugin, const QString& key)
{
    QString text = key;
    int itemCount = splitItemCount(text);
    const bool wildcard = isWildcard(text);
    QString itemName = text;
    // The name is the pattern without its wildcard characters: "Line1.Temp*" is published as
    // "Line1.Temp".
    if (wildcard)
        itemName.remove(QLatin1Char('*')).remove(QLatin1Char('?'));
    // Such an item would be published under the bare prefix, or under no name at all.
    if (itemName.isEmpty()) {
        qCWarning(lcOpcDaClient).noquote()
            << server->getObjectName() + QStringLiteral(": item %1 is not published: it leaves no name").arg(key);
        return;
    }
    opcda::COPCGroup* opcGroup = group->group();
    opcda::COPCItem* item = nullptr;
    QList<opcda::COPCItem*> members;
    if (wildcard) {
        QStringList ids;
        if (server->server() && server->server()->BrowseItemIds(ids)) {
            QStringList matches;
            for (const QString& id : ids)
                if (TOpcServer::wildcardMatch(text, id))
                    matches << id;
            // Sorting ties the columns to the identifiers instead of the browse order. For
            // "Tank*:2" with Tank3, Tank1 and Tank2 found, Tank1 gets column 0 and Tank2 column 1.
            // The order is by text, so Tank10 comes before Tank2.
            matches.sort();
            int added = 0;
            for (const QString& id : matches) {
                if (itemCount > 0 && added >= itemCount)
                    break;
                // After the loop, item is the last member added. Its properties, data type and
                // first read stand for the whole wildcard below.
                item = opcGroup->AddItem(Conversions::QString2CString(id), true);
                item->column = added++;
                members << item;
            }
            if (itemCount == 0)
                itemCount = added;
        }
    } else {
        item = opcGroup->AddItem(Conversions::QString2CString(text), true);
    }
    // Reached without an item when browsing fails or nothing matches; the key's entry in the map
    // is then left as it was.
    if (!item)
        return;

    QString description = QStringLiteral("Tarn OPC description..");
    int columns = 1;
    int rows = 1;
    QList<opcda::CPropertyDescription> properties;
    if (item->QueryItemProperties(properties)) {
        int descriptionIndex = -1;
        for (int i = 0; i < properties.size(); ++i) {
            const QString d = Conversions::CString2QString(properties[i].desc);
            if (properties[i].type == VT_BSTR
                && (d.startsWith(QLatin1String("desc"), Qt::CaseInsensitive)
                    || d.contains(QLatin1String("description"), Qt::CaseInsensitive)))
                descriptionIndex = i;
        }
        // If several properties look like a description, the last one wins, as the search above
        // does not stop at the first.
        std::vector<std::unique_ptr<opcda::OPCItemData>> values;
        if (item->ReadItemProperties(properties, values)) {
            for (int i = 0; i < properties.size() && size_t(i) < values.size(); ++i) {
                if (!values[size_t(i)] || properties[i].id >= FirstVendorProperty)
                    continue;
                const QString valueText = propertyText(values[size_t(i)]->vDataValue);
                const QString d = Conversions::CString2QString(properties[i].desc);
                if (i == descriptionIndex)
                    description = valueText;
                // The identifier and the exact description must both agree before the value counts
                // as a size, here and for the rows.
                if (properties[i].id == ColumnsProperty && d == QLatin1String("Number Of Columns"))
                    columns = qMax(1, valueText.toInt());
                if (properties[i].id == RowsProperty && d == QLatin1String("Number Of Rows"))
                    rows = qMax(1, valueText.toInt());
            }
        }
    }

    opcda::OPCItemData data;
    const bool read = item->ReadItem(data, opcda::OPC_DS_DEVICE);
    const bool good = read && data.wQuality >= opcda::OpcQualityGood;
    // A wildcard is one row with a column per member. A given count sets the width even when fewer
    // items match: ":5" with two matches leaves three columns without a member.
    if (wildcard) {
        columns = qMax(1, itemCount);
        rows = 1;
    } else if (good) {
        const int size = Conversions::VariantSize(&data.vDataValue);
        // The value overrides the properties only when it does not fit them. With 2 columns and 3
        // rows, 6 elements keep that shape, but 10 become one row of 10, or of 4 if the key ends
        // in ":4".
        if (size > columns * rows) {
            columns = itemCount > 0 ? qMin(size, itemCount) : size;
            rows = 1;
        }
    }
    // Keeps the product within MaxElements. For 300 by 500, the rows drop to 65536 / 300 = 218,
    // giving 65400 elements. Columns lie between 1 and the limit, so the division is valid and
    // leaves at least one row.
    columns = qMin(columns, TOpcPublication::MaxElements);
    rows = qMin(rows, TOpcPublication::MaxElements / columns);
    TarnVArray initial(columns * rows);
    const QVariant::Type type = Conversions::VarType2QVariantType(item->dataType());
    // A value goes to its own place: a member of a wildcard item starts at its column.
    const auto place = [&initial](VARIANT* value, int column) {
        TarnVArray got;
        int lower = 0;
        if (readVariantValues(value, got, lower) <= 0)
            return;
        for (int i = 0; i < got.size(); ++i) {
            // With column 2 and lower 1, three values land at 3, 4 and 5. The sum is made in 64
            // bits so that it cannot overflow, and values outside the array are dropped.
            const qint64 at = qint64(column) + lower + i;
            if (at >= 0 && at < initial.size())
                initial[int(at)] = got[i];
        }
    };
    if (wildcard) {
        // Every member is read once, as the single item is: a member whose value does not change
        // would otherwise leave its column empty until it does.
        for (opcda::COPCItem* member : qAsConst(members)) {
            // The last member was already read into data above, so it is placed from there and not
            // read a second time.
            if (member == item) {
                if (good)
                    place(&data.vDataValue, member->column);
                continue;
            }
            opcda::OPCItemData memberData;
            if (member->ReadItem(memberData, opcda::OPC_DS_DEVICE) && memberData.wQuality >= opcda::OpcQualityGood)
                place(&memberData.vDataValue, member->column);
        }
    } else if (good) {
        place(&data.vDataValue, 0);
    }
    // Places still without a value get a null of the item's type, so they carry the type although
    // nothing was read for them.
    if (type != QVariant::Invalid)
        for (QVariant& v : initial)
            if (!v.isValid())
                v = QVariant(type);
    UserDataProperty property(description, columns, rows, type, false);
    auto* publication = new TOpcPublication(plugin, prefixText + itemName, property, initial, item,
                                            group->asynchronous(), group->ignoreRefresh(), itemCount);
    // A name this plug-in publishes already (another connection's item, another key giving the same
    // name, a setting) is not entered again: the item reaches nobody, which is said here.
    if (plugin->entryIdOf(publication->getName()) != publication->getTARNID())
        qCWarning(lcOpcDaClient).noquote()
            << server->getObjectName() + QStringLiteral(": item %1 is not published: the name %2 is taken by "
                                                        "another publication of this plug-in")
                                             .arg(key, publication->getName());
    // Sets the back pointers. Under a wildcard, an item with a column is taken only if it has no
    // publication yet, so one linked by an earlier key keeps its link, except for item itself.
    for (opcda::COPCItem* member : opcGroup->items())
        if (member == item || (wildcard && !member->publication && member->column >= 0 && member != item))
            member->publication = publication;
    if (wildcard)
        publication->setMembers(members);
    // The constructor received the value but not its quality; this call passes on both, with the
    // server's program identifier as the source.
    if (good)
        publication->UpdateFromServer(&data.vDataValue, server->progId(), data.wQuality, item->column);
    maps->selected()[key] = publication;
}

TOpcPublishItems::~TOpcPublishItems()
{
    QMutexLocker lock(&OpcDataLock());
    if (maps) {
        for (auto it = maps->selected().begin(); it != maps->selected().end(); ++it) {
            TOpcPublication* p = it.value();
            if (!p)
                continue;
            // Items stay in the group after this, so their pointers are cleared before the
            // publication they point to is deleted.
            if (group && group->group())
                for (opcda::COPCItem* member : group->group()->items())
                    if (member->publication == p)
                        member->publication = nullptr;
            delete p;
            it.value() = nullptr;
        }
    }
    delete namePrefix;
}

void TOpcPublishItems::writeSynchronously()
{
    QMutexLocker lock(&OpcDataLock());
    if (!maps)
        return;
    for (TOpcPublication* p : qAsConst(maps->selected()))
        if (p)
            p->writeSynchronously();
}

// One failed read makes the result false, but the remaining items are still read. A value of bad
// quality is no failure here: it is handed on with its quality. With nothing to read the result is
// true.
bool TOpcPublishItems::ReadAllItems()
{
    QMutexLocker lock(&OpcDataLock());
    if (!maps || !group || !group->group())
        return false;
    bool ok = true;
    for (auto it = maps->selected().begin(); it != maps->selected().end(); ++it) {
        TOpcPublication* p = it.value();
        // Skips keys that were never published and publications whose item was cleared.
        if (!p || !p->item())
            continue;
        for (opcda::COPCItem* member : group->group()->items()) {
            if (member->publication != p)
                continue;
            opcda::OPCItemData data;
            if (member->ReadItem(data, opcda::OPC_DS_DEVICE))
                p->UpdateFromServer(&data.vDataValue, server->progId(), data.wQuality, member->column);
            else
                ok = false;
        }
    }
    return ok;
}

} // namespace tarl
