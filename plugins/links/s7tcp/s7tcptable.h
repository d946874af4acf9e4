#pragma once

// The items of one link: turns rows of the link's items table into items and keeps them by
// key. A row is ten texts: s7-name, s7-offset, s7-type, tarn-count, tarn-name, var-type,
// pubsub-type, offset-desc, fetch-mode, cycle-time.
//
// Threads: the owning plug-in's thread only.

#include "tarntypes.h"

#include <QMap>
#include <QObject>
#include <QStringList>

namespace tarl {

class PluginInterface;
class S7TcpItem;

class S7TcpTable : public QObject {
    Q_OBJECT
public:
    // The cells of a row.
    static constexpr int Columns = 10;
    // The most values of one item: one byte each fills the data of one telegram.
    static constexpr int MaxTarnCount = 2 * 0xFFFF;

    S7TcpTable(PluginInterface* plugin, QObject* parent = nullptr);
    ~S7TcpTable() override;

    // Parses one row of up to ten cells (missing cells count as empty texts); true when the
    // row made an item.
    bool ParseItemsTable(const QStringList& cells, int row);
    // Called by the items with the values to send; the base only traces.
    virtual void itemTriggered(S7TcpItem* item, const TarnVArray& values, int index);

    // A name beginning with "." gets the items prefix in front.
    QString FullName(const QString& name) const;
    QString ItemKey(const QStringList& cells) const;

    S7TcpItem* item(const QString& key) const { return items.value(key, nullptr); }
    QStringList itemKeys() const { return items.keys(); }

protected:
    PluginInterface* plugin;

private:
    QString itemsPrefix;
    QMap<QString, S7TcpItem*> items;
};

// fetch-mode: false for an empty text, "0" or "false" in any letter case, true otherwise.
bool S7TruthValue(const QString& text);

} // namespace tarl
