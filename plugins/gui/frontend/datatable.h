#pragma once

// A top-level table of one publication, opened from the frontend; it only shows values. It
// owns its subscription, which goes when the window closes. Closing hides it and tells the
// frontend, which forgets and deletes it.

#include "tarntablewidget.h"

namespace tarl {

class PluginInterface;

class DataTable : public TarnTableWidget {
    Q_OBJECT
public:
    DataTable(PluginInterface* plugin, QString name, int index, int count, QWidget* parent);
    ~DataTable() override;

    TarnWidgetSubscription* subscription() const { return own; }

signals:
    void DataTableClosingSignal(tarl::DataTable* table);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void releaseSubscription();
    TarnWidgetSubscription* own = nullptr;
};

// Rows and columns of a frontend table follow the publication once its description is
// known: swapped for fewer than 2 rows (a profile reads down). Until then the table starts
// swapped. Connected to the subscription before the table itself, so the table lays out
// the first update already in the right direction.
void followPublicationShape(TarnTableWidget* table, TarnWidgetSubscription* subscription);

} // namespace tarl
