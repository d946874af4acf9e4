#pragma once

// One plug-in entry in one of the window's lists. For a loaded standard plug-in it also owns
// the plug-in's loader and its item in the tree of entries, and knows its publication tab.

#include <QListWidgetItem>
#include <QPointer>
#include <QWidget>

class QTreeWidgetItem;

namespace tarl {

class PluginInterface;
class PluginLoader;

class PluginQListWidgetItem : public QListWidgetItem {
public:
    PluginQListWidgetItem(const QString& entry, QWidget* publicationTab, PluginLoader* loader,
                          PluginInterface* plugin, const QString& text, const QIcon& icon);
    // Deletes the loader (which unloads a plug-in still registered; the library stays
    // loaded) and the tree item.
    ~PluginQListWidgetItem() override;

    // The entry exactly as it was given to the loader: what the lists store.
    QString getPluginEntry() const { return entry; }
    // The plug-in's help page, or the empty text for an entry that was not loaded.
    QString getHelpFile() const;

    PluginInterface* pluginInterface() const { return plugin; }
    QWidget* publicationTab() const { return tab.data(); }
    void setTreeItem(QTreeWidgetItem* item) { treeItem = item; }
    QTreeWidgetItem* entryTreeItem() const { return treeItem; }

private:
    PluginInterface* plugin;
    PluginLoader* loader;
    QTreeWidgetItem* treeItem = nullptr;
    QPointer<QWidget> tab;
    QString entry;
};

} // namespace tarl
