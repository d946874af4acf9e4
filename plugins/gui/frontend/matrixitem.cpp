#include "matrixitem.h"

namespace tarl {

int MatrixItem::row() const
{
    return up ? up->children.indexOf(const_cast<MatrixItem*>(this)) : 0;
}

bool MatrixItem::setValue(int column, const QVariant& value)
{
    if (column < 0 || column >= data.size())
        return false;
    data[column] = value;
    return true;
}

bool MatrixItem::insertChildren(int position, int count)
{
    if (position < 0 || position > children.size() || count < 0)
        return false;
    for (int i = 0; i < count; ++i)
        children.insert(position, new MatrixItem(this));
    return true;
}

bool MatrixItem::insertColumns(int position, int count)
{
    if (position < 0 || position > data.size() || count < 0)
        return false;
    data.insert(position, count, QVariant());
    // Every row keeps the width of the table: values right of position move along.
    for (MatrixItem* child : qAsConst(children)) {
        if (child->columnCount() >= position)
            child->insertColumns(position, count);
        child->widen(data.size());
    }
    return true;
}

void MatrixItem::widen(int columns)
{
    if (data.size() < columns)
        data.resize(columns);
    for (MatrixItem* child : qAsConst(children))
        child->widen(columns);
}

} // namespace tarl
