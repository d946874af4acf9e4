#pragma once

// Turns the selected item identifiers of a connection into item publications: adds the items to
// the group, takes description and shape from the item properties and a first read, names each
// publication after the item with an optional prefix. Used under OpcDataLock in the plug-in thread.

#include "opcdalayer.h"

#include <QString>

namespace tarl {

class BridgePublication;
class PluginInterface;
class TarnDBThread;
class TOpcGroup;
class TOpcItemMaps;
class TOpcServer;

class TOpcPublishItems {
public:
    TOpcPublishItems(PluginInterface* plugin, TarnDBThread* database, TOpcServer* server, TOpcGroup* group,
                     TOpcItemMaps* maps);
    ~TOpcPublishItems();
    TOpcPublishItems(const TOpcPublishItems&) = delete;
    TOpcPublishItems& operator=(const TOpcPublishItems&) = delete;

    bool ReadAllItems();
    // The group fell back to reading by its timer: every item publication writes synchronously.
    void writeSynchronously();

    // Splits "text:count": the count when the text after the last colon is a decimal number
    // (the text then ends before that colon), else 0 and the text whole.
    static int splitItemCount(QString& text);
    // Value text of an item property, as the shape rules read it.
    static QString propertyText(const VARIANT& value);

private:
    void publishItem(PluginInterface* plugin, const QString& key);

    TOpcServer* server;
    TOpcGroup* group;
    TOpcItemMaps* maps;
    BridgePublication* namePrefix = nullptr;
    QString prefixText;
};

} // namespace tarl
