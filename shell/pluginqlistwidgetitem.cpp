#include "pluginqlistwidgetitem.h"

#include "plugininterface.h"
#include "pluginloader.h"

#include <QTreeWidgetItem>

namespace tarl {

PluginQListWidgetItem::PluginQListWidgetItem(const QString& entry, QWidget* publicationTab,
                                             PluginLoader* loader, PluginInterface* plugin,
                                             const QString& text, const QIcon& icon)
    : QListWidgetItem(icon, text), plugin(plugin), loader(loader), tab(publicationTab), entry(entry)
{
    if (plugin)
        setToolTip(plugin->RequestLocalPluginDesc());
}

PluginQListWidgetItem::~PluginQListWidgetItem()
{
    // The loader's destructor deletes the plug-in object, which the tab's model may still
    // point to: the window removes the tab first.
    delete loader;
    delete treeItem;
}

QString PluginQListWidgetItem::getHelpFile() const
{
    return plugin ? plugin->GetHelpHTMLFile() : QString();
}

} // namespace tarl
