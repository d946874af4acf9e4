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
    readSortKeys();
}

void TarnQAbstractTableModel::readSortKeys()
{
    sortKeys.clear();
    sortKeysOf = -1;
    if (!plugin)
        return;
    plugin->getPublicationNameInfo(sortKeys);
    sortKeysOf = plugin->GetLocalPluginId();
}

QString TarnQAbstractTableModel::cellText(int column, const Sper& publication) const
{
    switch (column) {
    case 0:
        return QString::number(sortKeysOf);
    case 1:
        return publication.name;
    case 2:
        return QString::number(publication.id);
    case 3:
        return tr("Col=[%1] ").arg(publication.property.columns) +
               tr("Rows=[%1] ").arg(publication.property.rows) + publication.property.description;
    default:
        return QString();
    }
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
    if (role == SortKeyRole) {
        if (!index.isValid() || index.model() != this || index.row() >= sortKeys.size())
            return QVariant();
        return cellText(index.column(), sortKeys.at(index.row()));
    }
    // Only the text has a value: a view asks for check states, alignment, fonts and colours
    // too, and must get "none" for them (a ".." there would draw a check box in every cell).
    if (role != Qt::DisplayRole)
        return QVariant();
    if (!index.isValid() || index.model() != this || !plugin)
        return kUnknown;
    Sper publication;
    PLUGINID pluginId = -1;
    if (!plugin->getPublicationInfo(index.row(), pluginId, publication.id, publication.name,
                                    publication.property))
        return kUnknown;
    if (index.column() == 0)
        return QString::number(pluginId);
    return cellText(index.column(), publication);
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
    readSortKeys();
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
            readSortKeys();
            endResetModel();
        },
        Qt::QueuedConnection);
}

bool PublicationSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString a = left.data(TarnQAbstractTableModel::SortKeyRole).toString();
    const QString b = right.data(TarnQAbstractTableModel::SortKeyRole).toString();
    if (left.column() == 0 || left.column() == 2) {
        bool okA = false, okB = false;
        const qlonglong x = a.toLongLong(&okA);
        const qlonglong y = b.toLongLong(&okB);
        if (okA && okB)
            return x < y;
    }
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace tarl
