#pragma once

// An item model of a value array: one row per element, a plain value in column 0 and a list
// of values across the columns of its row. RenewTree builds it anew from an array.

#include "tarntypes.h"

#include <QAbstractItemModel>

namespace tarl {

class MatrixItem;

class TarnMatrixModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TarnMatrixModel(QObject* parent = nullptr);
    ~TarnMatrixModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;

public slots:
    // index is not used: the whole model is made from src.
    void RenewTree(int index, tarl::TarnVArray& src);

private:
    MatrixItem* itemAt(const QModelIndex& index) const;
    MatrixItem* root;
};

} // namespace tarl
