#pragma once

// Which OPC items a connection serves: its item patterns expanded, by a browse of the server when
// a pattern holds wildcards, into the selected item identifiers (keys in text order; each value is
// the publication made for it later). Used under OpcDataLock in the plug-in thread.

#include <QMap>
#include <QRegExp>
#include <QString>

namespace tarl {

class BridgePublication;
class PluginInterface;
class TarnDBThread;
class TOpcPublication;
class TOpcServer;

class TOpcItemMaps {
public:
    TOpcItemMaps(PluginInterface* plugin, TarnDBThread* database, TOpcServer* server, int patternCount,
                 bool patternMatching, BridgePublication* itemPatterns);
    ~TOpcItemMaps();
    TOpcItemMaps(const TOpcItemMaps&) = delete;
    TOpcItemMaps& operator=(const TOpcItemMaps&) = delete;

    QMap<QString, TOpcPublication*>& selected() { return selectedMap; }
    const QMap<QString, QRegExp>& patterns() const { return patternMap; }

private:
    TOpcServer* server;
    QMap<QString, QRegExp> patternMap;
    QMap<QString, TOpcPublication*> selectedMap;
    BridgePublication* itemsBrowsed = nullptr;
    BridgePublication* itemsSelected = nullptr;
};

} // namespace tarl
