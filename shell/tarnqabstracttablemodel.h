#pragma once

// The publications of one plug-in as a live table: every row and cell is asked of the
// plug-in when the view wants it; the model keeps no rows of its own.

#include "tarntypes.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QPointer>

namespace tarl {

class PluginInterface;

class TarnQAbstractTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text a cell had when the plug-in last announced a change, for sorting: a sort reads
    // every row, and reading one row from the plug-in takes as long as there are rows before it.
    static constexpr int SortKeyRole = Qt::UserRole + 1;

    explicit TarnQAbstractTableModel(PluginInterface* plugin, QObject* parent = nullptr);
    ~TarnQAbstractTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // From now on the model shows no plug-in: called before the plug-in is unloaded, so
    // neither the view nor a notification still in the queue reaches a plug-in that is gone.
    void forgetPlugin();

public slots:
    void NotifyValidityPluginsSlot(PLUGINID PluginId, TARNID EntryId, const QString& Name,
                                   const UserDataProperty& property, bool status);

private:
    void readSortKeys();
    QString cellText(int column, const Sper& publication) const;

    QPointer<PluginInterface> plugin;
    // The plug-in's publications in name order, as at the last notice.
    QList<Sper> sortKeys;
    PLUGINID sortKeysOf = -1;
    bool hadPlugin;
    // A reset is on its way: further notices before it are covered by it.
    bool resetPending = false;
};

// Sorts a publication table: the two identifier columns by number, the others by text.
class PublicationSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace tarl
