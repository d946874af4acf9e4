/*
 * Grows a tree of rows on demand: setting a value widens its row and reports the new width to the
 * parent, whose column insertion skips the rows below when none reaches the position.
 */
#include "matrixitem.h"

namespace tarl {

int MatrixItem::row() const
{
    // Searched for on each call, so inserting rows leaves no stored numbers to correct.
    return up ? up->children.indexOf(const_cast<MatrixItem*>(this)) : 0;
}

bool MatrixItem::setValue(int column, const QVariant& value)
{
    if (column < 0)
        return false;
    if (column >= data.size()) {
        data.resize(column + 1);
        if (up)
            up->noteChildWidth(data.size());
    }
    data[column] = value;
    return true;
}

void MatrixItem::noteChildWidth(int width)
{
    if (width > widest)
        widest = width;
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
    shiftRowsBelow(position, count);
    return true;
}

void MatrixItem::shiftRowsBelow(int position, int count)
{
    // Rows that hold nothing at or right of position keep their values where they are.
    if (widest <= position || count <= 0)
        return;
    // Rebuilt from the widths after the shift: at position 1 with count 2, a row of 3 values
    // becomes 5 wide and a row of 1 keeps its width.
    widest = 0;
    for (MatrixItem* child : qAsConst(children)) {
        if (child->data.size() > position)
            child->data.insert(position, count, QVariant());
        child->shiftRowsBelow(position, count);
        noteChildWidth(child->data.size());
    }
}

} // namespace tarl
