/*
 * Shows one publication in a table window that owns its subscription. The constructor creates the
 * subscription, connects the shape handler, attaches it to the table and subscribes last, so the
 * first update finds everything connected. Closing or destruction, whichever comes first, detaches
 * and deletes it.
 */
#include "datatable.h"

#include "tarnwidgetsubscription.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace tarl {

void followPublicationShape(TarnTableWidget* table, TarnWidgetSubscription* subscription)
{
    table->setSwapRowsAndColumns(subscription->pubNbrRows() < 2);
    // With the table as context the connection ends when either object goes, so the captured
    // pointers are not used after that.
    QObject::connect(
        subscription, &SubscriberAbstract::UserUpdateWithNameSignal, table,
        [table, subscription](const QString&, const TarnVArray&, int, int status, const QVariant&) {
            if (status != 1)
                return;
            const bool swap = subscription->pubNbrRows() < 2;
            if (swap != table->isSwapRowsAndColumns()) {
                table->setSwapRowsAndColumns(swap);
                // Cells laid out for the other direction would no longer match.
                table->clearTarnTable();
            }
        });
}

DataTable::DataTable(PluginInterface* plugin, QString name, int index, int count, QWidget* parent)
    : TarnTableWidget(parent)
{
    setName(name, 0);
    if (!plugin)
        return;
    own = new TarnWidgetSubscription(plugin, QStringLiteral("null"), name, index, count, nullptr);
    followPublicationShape(this, own);
    setTarnSubscription(own, 0);
    horizontalHeader()->setDefaultSectionSize(50);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(22);
    own->Subscribe(QVariant(QStringLiteral("NULL")));
}

DataTable::~DataTable()
{
    releaseSubscription();
}

void DataTable::releaseSubscription()
{
    if (!own)
        return;
    // Detached before the delete, so the table is not left with a pointer to a deleted
    // subscription.
    setTarnSubscription(nullptr, 0);
    delete own;
    own = nullptr;
}

void DataTable::closeEvent(QCloseEvent* event)
{
    // The subscription belongs to the frontend plug-in, which may be gone before this
    // window's deferred deletion runs (the shell unloads first): it goes with the close.
    releaseSubscription();
    emit DataTableClosingSignal(this);
    TarnTableWidget::closeEvent(event);
    event->accept();
}

} // namespace tarl
