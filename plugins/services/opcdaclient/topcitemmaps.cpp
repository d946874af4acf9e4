/*
 * Turns the texts of a connection's pattern setting into the set of item identifiers to serve. The
 * constructor does all the work: texts become map keys, the server is browsed only if one needs
 * it, and the outcome is published. An empty selection makes the caller's connect fail.
 */
#include "topcitemmaps.h"

#include "opcclientcommon.h"
#include "topcserver.h"

namespace tarl {

TOpcItemMaps::TOpcItemMaps(PluginInterface* plugin, TarnDBThread*, TOpcServer* opcServer, int patternCount,
                           bool patternMatching, BridgePublication* itemPatterns)
    : server(opcServer)
{
    QMutexLocker lock(&OpcDataLock());
    TarnVArray texts;
    if (itemPatterns)
        itemPatterns->RequestData(texts, 0, patternCount);
    bool browseNeeded = false;
    for (const QVariant& value : texts) {
        QString text = value.toString();
        if (text.isEmpty())
            continue;
        // With an object name "Srv", ".Level" becomes "Srv.Level".
        if (text.startsWith(QLatin1Char('.')))
            text.prepend(server->getObjectName());
        if (patternMatching) {
            patternMap.insert(text, QRegExp(text, Qt::CaseSensitive, QRegExp::Wildcard));
            // One wildcard sends every pattern through the browse: given "Random*" and "Tank1",
            // "Tank1" is selected only if the server lists it.
            if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')))
                browseNeeded = true;
        } else {
            patternMap.insert(text, QRegExp());
        }
    }
    const QString prefix = server->getObjectName();
    if (browseNeeded) {
        QStringList ids;
        if (!server->server() || !server->server()->BrowseItemIds(ids)) {
            opcTrace("tarl::TOpcItemMaps::TOpcItemMaps", prefix + QStringLiteral(": browse failed"));
            // The selection stays empty, so the connection disconnects and tries again at a later
            // timer tick.
            return;
        }
        TarnVArray browsed;
        for (const QString& id : ids)
            browsed << id;
        itemsBrowsed = makeOpcServerFinding(plugin, QStringLiteral(".OpcItemsBrowsed"), browsed,
                                            QStringLiteral("OPC items browsed on server"), prefix);
        for (const QString& id : ids) {
            for (const QRegExp& matcher : qAsConst(patternMap)) {
                if (!matcher.isEmpty() && matcher.exactMatch(id)) {
                    selectedMap.insert(id, nullptr);
                    break;
                }
            }
        }
    } else {
        // Without a browse the texts themselves are the identifiers, not checked against the
        // server here.
        for (auto it = patternMap.cbegin(); it != patternMap.cend(); ++it)
            selectedMap.insert(it.key(), nullptr);
    }
    if (!selectedMap.isEmpty()) {
        TarnVArray keys;
        for (const QString& key : selectedMap.keys())
            keys << key;
        itemsSelected = makeOpcServerFinding(plugin, QStringLiteral(".OpcItemsSelected"), keys,
                                             QStringLiteral("OPC items selected from server"), prefix);
    }
}

TOpcItemMaps::~TOpcItemMaps()
{
    QMutexLocker lock(&OpcDataLock());
    delete itemsBrowsed;
    delete itemsSelected;
    patternMap.clear();
    // Drops only the pointers; the item publications are not deleted here.
    selectedMap.clear();
}

} // namespace tarl
