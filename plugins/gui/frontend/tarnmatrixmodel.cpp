#include "tarnmatrixmodel.h"

#include "matrixitem.h"

namespace tarl {

TarnMatrixModel::TarnMatrixModel(QObject* parent) : QAbstractItemModel(parent), root(new MatrixItem) {}

TarnMatrixModel::~TarnMatrixModel()
{
    delete root;
}

MatrixItem* TarnMatrixModel::itemAt(const QModelIndex& index) const
{
    if (index.isValid())
        return static_cast<MatrixItem*>(index.internalPointer());
    return root;
}

QModelIndex TarnMatrixModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    MatrixItem* up = itemAt(parent);
    MatrixItem* item = up->child(row);
    if (!item || column < 0 || column >= root->columnCount())
        return QModelIndex();
    return createIndex(row, column, item);
}

QModelIndex TarnMatrixModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    MatrixItem* up = itemAt(child)->parent();
    if (!up || up == root)
        return QModelIndex();
    return createIndex(up->row(), 0, up);
}

int TarnMatrixModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return itemAt(parent)->childCount();
}

int TarnMatrixModel::columnCount(const QModelIndex&) const
{
    return root->columnCount();
}

QVariant TarnMatrixModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return itemAt(index)->value(index.column());
}

bool TarnMatrixModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (!itemAt(index)->setValue(index.column(), value))
        return false;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TarnMatrixModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TarnMatrixModel::insertRows(int row, int count, const QModelIndex& parent)
{
    MatrixItem* up = itemAt(parent);
    if (count <= 0 || row < 0 || row > up->childCount())
        return false;
    beginInsertRows(parent, row, row + count - 1);
    up->insertChildren(row, count);
    endInsertRows();
    return true;
}

bool TarnMatrixModel::insertColumns(int column, int count, const QModelIndex& parent)
{
    if (parent.isValid() || count <= 0 || column < 0 || column > root->columnCount())
        return false;
    beginInsertColumns(parent, column, column + count - 1);
    root->insertColumns(column, count);
    endInsertColumns();
    return true;
}

void TarnMatrixModel::RenewTree(int, TarnVArray& src)
{
    beginResetModel();
    MatrixItem* old = root;
    root = new MatrixItem;
    delete old;
    endResetModel();

    const int n = src.size();
    if (n > 0)
        insertRows(0, n);
    for (int i = 0; i < n; ++i) {
        const QVariant& element = src.at(i);
        // An empty list before this element added no column: the table is narrower than
        // the position, and a column there would be refused and the value lost. The
        // missing columns come first, empty.
        if (i > root->columnCount())
            insertColumns(root->columnCount(), i - root->columnCount());
        // The columns for this element go after every column already there: inserted at
        // position i of a table that an earlier list made wider, they would push that list's
        // values right of i away from the columns they were set in.
        const int at = root->columnCount();
        if (element.type() == QVariant::List) {
            const QVariantList list = element.toList();
            insertColumns(at, list.size());
            for (int j = 0; j < list.size(); ++j)
                setData(index(i, j), list.at(j), Qt::EditRole);
        }
        else {
            insertColumns(at, 1);
            setData(index(i, 0), element, Qt::EditRole);
        }
    }
}

} // namespace tarl
