#pragma once

// One row of a TarnMatrixModel: its values by column and the rows below it. A row holds its
// values up to its last one set; the columns right of that, up to the table's width (the
// root's column count), read as empty. So a table of n rows and n columns, one value a row,
// takes n values and not n × n.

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
    // Sets the value, making the row as wide as the column needs; the model checks the
    // column against the table's width first.
    bool setValue(int column, const QVariant& value);

    // Empty rows at position; false when position lies outside the rows.
    bool insertChildren(int position, int count);
    // Empty columns at position, here and in every row below that holds values at or right of
    // position (they move along); false when position lies beyond the columns.
    bool insertColumns(int position, int count);

private:
    // Moves the values at or right of position in every row below by count columns.
    void shiftRowsBelow(int position, int count);
    void noteChildWidth(int width);

    QList<MatrixItem*> children;
    QVector<QVariant> data;
    MatrixItem* up;
    // The widest data any row below holds: rows are walked only when a change reaches them.
    int widest = 0;
};

} // namespace tarl
