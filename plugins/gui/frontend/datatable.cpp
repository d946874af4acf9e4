#include "datatable.h"

#include "tarnwidgetsubscription.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace tarl {

void followPublicationShape(TarnTableWidget* table, TarnWidgetSubscription* subscription)
{
    table->setSwapRowsAndColumns(subscription->pubNbrRows() < 2);
    QObject::connect(
        subscription, &SubscriberAbstract::UserUpdateWithNameSignal, table,
        [table, subscription](const QString&, const TarnVArray&, int, int status, const QVariant&) {
            if (status != 1)
                return;
            const bool swap = subscription->pubNbrRows() < 2;
            if (swap != table->isSwapRowsAndColumns()) {
                table->setSwapRowsAndColumns(swap);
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
    if (own) {
        setTarnSubscription(nullptr, 0);
        delete own;
    }
}

void DataTable::closeEvent(QCloseEvent* event)
{
    setTarnSubscription(nullptr, 0);
    emit DataTableClosingSignal(this);
    TarnTableWidget::closeEvent(event);
    event->accept();
}

} // namespace tarl
