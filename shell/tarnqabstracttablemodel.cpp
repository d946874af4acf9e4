#include "tarnqabstracttablemodel.h"

#include "plugininterface.h"

namespace tarl {

namespace {
constexpr int kColumns = 4;
// Rows of a model that never had a plug-in: each shows ".." so the empty model is visible.
constexpr int kRowsWithoutPlugin = 4;
const QString kUnknown = QStringLiteral("..");
} // namespace

TarnQAbstractTableModel::TarnQAbstractTableModel(PluginInterface* plugin, QObject* parent)
    : QAbstractTableModel(parent), plugin(plugin), hadPlugin(plugin != nullptr)
{
    if (plugin)
        connect(plugin, &PluginInterface::NotifyValidityPluginsSignal, this,
                &TarnQAbstractTableModel::NotifyValidityPluginsSlot);
}

TarnQAbstractTableModel::~TarnQAbstractTableModel() = default;

int TarnQAbstractTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (plugin)
        return plugin->NbrPublications();
    return hadPlugin ? 0 : kRowsWithoutPlugin;
}

int TarnQAbstractTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TarnQAbstractTableModel::data(const QModelIndex& index, int role) const
{
    // Only the text has a value: a view asks for check states, alignment, fonts and colours
    // too, and must get "none" for them (a ".." there would draw a check box in every cell).
    if (role != Qt::DisplayRole)
        return QVariant();
    if (!index.isValid() || index.model() != this || !plugin)
        return kUnknown;
    PLUGINID pluginId = -1;
    TARNID entryId = -1;
    QString name;
    UserDataProperty property;
    if (!plugin->getPublicationInfo(index.row(), pluginId, entryId, name, property))
        return kUnknown;
    switch (index.column()) {
    case 0:
        return QString::number(pluginId);
    case 1:
        return name;
    case 2:
        return QString::number(entryId);
    case 3:
        return tr("Col=[%1] ").arg(property.columns) + tr("Rows=[%1] ").arg(property.rows) +
               property.description;
    default:
        return QString();
    }
}

bool TarnQAbstractTableModel::setData(const QModelIndex& index, const QVariant&, int)
{
    emit dataChanged(index, index);
    return true;
}

QVariant TarnQAbstractTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("PluginId");
    case 1:
        return tr("Publication");
    case 2:
        return tr("TarnId");
    case 3:
        return tr("Description");
    default:
        return tr("");
    }
}

bool TarnQAbstractTableModel::insertRows(int, int, const QModelIndex&)
{
    return false;
}

bool TarnQAbstractTableModel::removeRows(int, int, const QModelIndex&)
{
    return false;
}

Qt::ItemFlags TarnQAbstractTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void TarnQAbstractTableModel::forgetPlugin()
{
    beginResetModel();
    if (plugin)
        disconnect(plugin, nullptr, this, nullptr);
    plugin = nullptr;
    endResetModel();
}

// A publication that comes and one that goes look alike here; the row count is read again
// from the plug-in, so a reset is right for both (announcing an insert for a removal would
// leave the view with rows the model no longer has). A plug-in that publishes a thousand
// names sends a thousand notices; each reset makes the view read every row again, so the
// notices already queued are answered by one reset.
void TarnQAbstractTableModel::NotifyValidityPluginsSlot(PLUGINID, TARNID, const QString&,
                                                        const UserDataProperty&, bool)
{
    if (resetPending)
        return;
    resetPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            resetPending = false;
            beginResetModel();
            endResetModel();
        },
        Qt::QueuedConnection);
}

} // namespace tarl
