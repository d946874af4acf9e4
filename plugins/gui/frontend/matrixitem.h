#pragma once

// One row of a TarnMatrixModel: its values by column and the rows below it.

#include <QList>
#include <QVariant>
#include <QVector>

namespace tarl {

class MatrixItem {
public:
    explicit MatrixItem(MatrixItem* parent = nullptr) : up(parent) {}
    ~MatrixItem() { qDeleteAll(children); }
    MatrixItem(const MatrixItem&) = delete;
    MatrixItem& operator=(const MatrixItem&) = delete;

    MatrixItem* parent() const { return up; }
    MatrixItem* child(int row) const { return children.value(row); }
    int childCount() const { return children.size(); }
    // This item's row under its parent; 0 for the root.
    int row() const;

    int columnCount() const { return data.size(); }
    QVariant value(int column) const { return data.value(column); }
    bool setValue(int column, const QVariant& value);

    // Empty rows at position; false when position lies outside the rows.
    bool insertChildren(int position, int count);
    // Empty columns at position, here and in every row below; false when position lies
    // beyond the columns.
    bool insertColumns(int position, int count);
    // Makes the item at least that wide.
    void widen(int columns);

private:
    QList<MatrixItem*> children;
    QVector<QVariant> data;
    MatrixItem* up;
};

} // namespace tarl
