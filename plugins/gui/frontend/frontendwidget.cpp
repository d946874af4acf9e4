#include "frontendwidget.h"

#include "dataplot.h"
#include "datatable.h"
#include "frontend.h"
#include "frontendtrace_p.h"
#include "publqlistwidgetitem.h"
#include "remotepubqlistwidgetitem.h"
#include "tarnwidgetsubscription.h"
#include "ui_frontendwidget.h"
#include "wiretext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>

#include <limits>

namespace tarl {

namespace {

// The title clock is checked every second; the text changes at the resolution of the
// locale's short date-and-time format.
constexpr int TitleTickMs = 1000;

QString nowText()
{
    const QLocale locale;
    return locale.toString(QDateTime::currentDateTime(), locale.dateTimeFormat(QLocale::ShortFormat));
}

} // namespace

FrontEndWidget::FrontEndWidget(FrontEnd* plugin, QWidget* parent)
    : QWidget(parent), form(new Ui::FrontEndWidget), plugin(plugin)
{
    form->setupUi(this);
    formTitle = windowTitle();
    pattern = QRegExp(form->lineEditSubscribePattern->text(), Qt::CaseSensitive, QRegExp::Wildcard);
    countTemplate = form->labelSubscribePatternAndMatchingCount->text();
    setCountLabel();

    connect(form->listWidgetListOfRemotes, &QListWidget::itemClicked, this,
            &FrontEndWidget::slot_remoteItemClicked);
    connect(form->listWidgetListOfPublications, &QListWidget::itemClicked, this,
            &FrontEndWidget::slot_itemClicked);
    // The form hands the current entry's text to the subscription name field, which holds
    // at most its maximum length; the whole text is kept beside it.
    for (QListWidget* list : {form->listWidgetListOfPublications, form->listWidgetListOfRemotes})
        connect(list, &QListWidget::currentTextChanged, this, [this](const QString& text) { entryText = text; });
    connect(form->pushButtonUnSubscribe, &QPushButton::pressed, this, &FrontEndWidget::CancelSubscribeToIt);
    connect(form->pushButtonDataPlot, &QPushButton::pressed, this, &FrontEndWidget::CreateDataPlot);
    connect(form->pushButtonDataTable, &QPushButton::pressed, this, &FrontEndWidget::CreateDataTable);
    connect(form->lineEditSubscribePattern, &QLineEdit::textEdited, this,
            &FrontEndWidget::NewSubscribePattern);

    titleTimer = new QTimer(this);
    connect(titleTimer, &QTimer::timeout, this, &FrontEndWidget::windowTitleUpdateSlot);
    titleTimer->start(TitleTickMs);
}

FrontEndWidget::~FrontEndWidget()
{
    delete titleTimer;
    releaseSubscriptions();
    delete form;
}

void FrontEndWidget::releaseSubscriptions()
{
    // A value the operator is typing into the value table is sent before the table's
    // subscription goes: an unload from the manager, or the shell's shut-down, closes no
    // window and would drop the entry. Only while the plug-in the subscription belongs to is
    // still there.
    if (!released && plugin && subscription) {
        QWidget* typing = focusWidget();
        if (typing && form->tarnTableValues->isAncestorOf(typing))
            typing->clearFocus();
    }
    released = true;
    plugin = nullptr;
    if (subscription) {
        frontEndTrace("tarl::FrontEndWidget::~FrontEndWidget") << "deleting subscription:" << subscription;
        form->tarnTableValues->setTarnSubscription(nullptr, 0);
        form->tarnAnalogPlot->setTarnSubscription(nullptr, 0);
        delete subscription;
        subscription = nullptr;
    }
    const QList<DataPlot*> openPlots = plots;
    plots.clear();
    for (DataPlot* plot : openPlots) {
        frontEndTrace("tarl::FrontEndWidget::~FrontEndWidget") << "deleting data plot:" << plot;
        delete plot;
    }
    const QList<DataTable*> openTables = tables;
    tables.clear();
    for (DataTable* table : openTables) {
        frontEndTrace("tarl::FrontEndWidget::~FrontEndWidget") << "deleting data table:" << table;
        delete table;
    }
}

// ---- title ----

void FrontEndWidget::composeTitlePrefix()
{
    const QString instance = plugin ? plugin->GetPluginInstanceName() : QString();
    if (!titlePrefix.isEmpty())
        titleBase.remove(titlePrefix);
    titlePrefix = formTitle + QLatin1Char('<') + instance + QStringLiteral(">  ");
    titleBase = titlePrefix + titleBase;
    prefixInstance = instance;
    setWindowTitle(titleBase + timeText);
}

void FrontEndWidget::windowTitleUpdateSlot()
{
    // A frontend loaded after start-up learns its instance name only after its window exists.
    if (plugin && !plugin->GetPluginInstanceName().isEmpty() &&
        plugin->GetPluginInstanceName() != prefixInstance)
        composeTitlePrefix();
    const QString t = nowText();
    if (t == timeText)
        return;
    setWindowTitle(titleBase + t);
    const auto retitle = [this, &t](QWidget* w) {
        QString title = w->windowTitle();
        if (!timeText.isEmpty())
            title.remove(timeText);
        w->setWindowTitle(title + t);
    };
    for (DataPlot* plot : qAsConst(plots))
        retitle(plot);
    for (DataTable* table : qAsConst(tables))
        retitle(table);
    timeText = t;
}

void FrontEndWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        form->retranslateUi(this);
        formTitle = windowTitle();
        composeTitlePrefix();
        windowTitleUpdateSlot();
        countTemplate = form->labelSubscribePatternAndMatchingCount->text();
        setCountLabel();
    }
    QWidget::changeEvent(event);
}

void FrontEndWidget::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (unloadAsked || !plugin)
        return;
    unloadAsked = true;
    // A value the operator is typing into the value table is committed as leaving the cell
    // would commit it: the unload below deletes the table, and the entry would be dropped.
    if (QWidget* typing = focusWidget())
        typing->clearFocus();
    // The unload may release this window before the call returns: nothing of it is touched after.
    plugin->UnloadThisPlugin();
}

// ---- lists ----

bool FrontEndWidget::matches(const QString& name) const
{
    // An empty or broken pattern matches nothing.
    return !pattern.isEmpty() && pattern.isValid() && pattern.exactMatch(name);
}

void FrontEndWidget::setCountLabel()
{
    form->labelSubscribePatternAndMatchingCount->setText(countTemplate.arg(matching));
}

void FrontEndWidget::NewSubscribePattern(QString text)
{
    matching = 0;
    pattern = QRegExp(text, Qt::CaseSensitive, QRegExp::Wildcard);
    for (PublQListWidgetItem* entry : qAsConst(locals)) {
        const bool match = matches(entry->text());
        if (entry->isHidden() == match)
            entry->setHidden(!match);
        if (match)
            ++matching;
    }
    setCountLabel();
}

void FrontEndWidget::dropEntry(QListWidget* list, QListWidgetItem* entry)
{
    if (list->currentItem() != entry) {
        delete entry;
        return;
    }
    // Qt would make a neighbour the current entry, and the subscription name field, which
    // follows the current entry, would name a publication that is not subscribed: the plot
    // and table buttons would open that one, and a click on it would not change the field.
    // The list is left without a current entry; the field keeps the subscribed name.
    const QSignalBlocker quiet(list);
    list->setCurrentItem(nullptr);
    delete entry;
}

void FrontEndWidget::removeLocal(QMap<LocalKey, PublQListWidgetItem*>::iterator it)
{
    PublQListWidgetItem* entry = it.value();
    if (!entry->isHidden())
        --matching;
    locals.erase(it);
    dropEntry(form->listWidgetListOfPublications, entry);
}

void FrontEndWidget::slot_UserNewPublication(QString name, PLUGINID pluginid, TARNID entryId,
                                             UserDataProperty property, TarnVArray values, bool status)
{
    const LocalKey key(pluginid, entryId);
    auto it = locals.find(key);
    if (it != locals.end())
        removeLocal(it);
    if (status) {
        auto* entry = new PublQListWidgetItem(name, pluginid, entryId, property, values,
                                              form->listWidgetListOfPublications);
        if (matches(name))
            ++matching;
        else
            entry->setHidden(true);
        locals.insert(key, entry);
        if (subscription && subscription->getName() == name) {
            // The subscribed publication came back: the subscription rejoins it by name.
            form->lineEditPluginId->setText(QString::number(pluginid));
            form->lineEditEntryId->setText(QString::number(entryId));
            showProperties(property);
            form->listWidgetListOfPublications->setCurrentItem(entry);
        }
    }
    setCountLabel();
}

void FrontEndWidget::slot_UserNewRemotePublication(QString src, QString name, UserDataProperty property,
                                                   bool status)
{
    const QString key = name + QLatin1Char(':') + src;
    if (RemotePubQListWidgetItem* old = remotes.take(key))
        dropEntry(form->listWidgetListOfRemotes, old);
    if (status)
        remotes.insert(key, new RemotePubQListWidgetItem(name, src, property, form->listWidgetListOfRemotes));
}

void FrontEndWidget::slot_UserLostPlugin(PLUGINID pluginid)
{
    auto it = locals.lowerBound(LocalKey(pluginid, std::numeric_limits<TARNID>::min()));
    while (it != locals.end() && it.key().first == pluginid) {
        auto next = std::next(it);
        removeLocal(it);
        it = next;
    }
    setCountLabel();
}

// ---- the chosen publication ----

void FrontEndWidget::showProperties(const UserDataProperty& property)
{
    form->lineEditColumns->setText(QString::number(property.columns));
    form->lineEditRows->setText(QString::number(property.rows));
    form->lineEditGlobal->setText(property.global ? tr("global") : tr("local"));
    form->lineEditType->setText(QString::fromLatin1(QVariant::typeToName(property.type)));
    form->plainTextEditDescription->setPlainText(property.description);
}

void FrontEndWidget::chooseEntryName(QListWidgetItem* entry)
{
    // The press hands the entry's name to the subscription name field, but a report of the
    // subscribed publication between press and release makes that one current again and
    // gives the field its name: the click would subscribe to it under the properties of the
    // entry clicked.
    if (QListWidget* list = entry->listWidget(); list && list->currentItem() != entry)
        list->setCurrentItem(entry);
    entryText = entry->text();
    form->lineEditSubscription->setText(entryText);
}

void FrontEndWidget::slot_itemClicked(QListWidgetItem* item)
{
    auto* entry = dynamic_cast<PublQListWidgetItem*>(item);
    if (!entry)
        return;
    chooseEntryName(entry);
    form->lineEditPluginId->setText(QString::number(entry->pluginId()));
    form->lineEditEntryId->setText(QString::number(entry->entryId()));
    showProperties(entry->property());
    SubscribeToIt();
}

void FrontEndWidget::slot_remoteItemClicked(QListWidgetItem* item)
{
    auto* entry = dynamic_cast<RemotePubQListWidgetItem*>(item);
    if (!entry)
        return;
    chooseEntryName(entry);
    form->lineEditRemotePublicationSelected->setText(entry->source());
    form->lineEditPluginId->clear();
    form->lineEditEntryId->clear();
    showProperties(entry->property());
    SubscribeToIt();
}

QString FrontEndWidget::fieldName() const
{
    const QLineEdit* field = form->lineEditSubscription;
    const QString shown = field->text();
    // A name longer than the field is shown cut, and the cut name may well be another
    // publication's: the one chosen is meant, not that one.
    if (shown.size() == field->maxLength() && entryText.size() > shown.size() && entryText.startsWith(shown))
        return entryText;
    return shown;
}

void FrontEndWidget::SubscribeToIt()
{
    CancelSubscribeToIt();
    const QString name = fieldName();
    titleBase = titlePrefix + QLatin1Char('<') + name + QStringLiteral(">  ");
    setWindowTitle(titleBase + timeText);
    if (!plugin || released) {
        frontEndTrace("tarl::FrontEndWidget::SubscribeToIt") << "failed to make subscription to:" << name;
        return;
    }
    subscription = new TarnWidgetSubscription(plugin, QStringLiteral("null"), name, 0, 0, nullptr);
    frontEndTrace("tarl::FrontEndWidget::SubscribeToIt") << "made subscription:" << subscription;
    followPublicationShape(form->tarnTableValues, subscription);
    form->tarnTableValues->setTarnSubscription(subscription, 0);
    form->tarnAnalogPlot->setTarnSubscription(subscription, 0);
    form->tarnAnalogPlot->setName(name, 0);
    connect(subscription, &SubscriberAbstract::UserUpdateWithNameSignal, this,
            &FrontEndWidget::UserUpdateWithNameSlot);
    subscription->Subscribe(QVariant(QStringLiteral("frontend::") + form->tarnTableValues->objectName()));
}

void FrontEndWidget::CancelSubscribeToIt()
{
    if (subscription) {
        // A value the operator is typing into the value table is committed as leaving the cell
        // would commit it, while the table still serves the publication it was typed for: a
        // click on the close button takes the focus and so commits it, the button's shortcut
        // leaves the focus in the cell, and emptying the table below would drop the entry.
        QWidget* typing = QApplication::focusWidget();
        if (typing && form->tarnTableValues->isAncestorOf(typing))
            typing->clearFocus();
        frontEndTrace("tarl::FrontEndWidget::CancelSubscribeToIt")
            << "deleting subscription:" << subscription;
        form->tarnTableValues->setTarnSubscription(nullptr, 0);
        form->tarnAnalogPlot->setTarnSubscription(nullptr, 0);
        disconnect(subscription, nullptr, this, nullptr);
        delete subscription;
        subscription = nullptr;
    }
    form->textEditValues->setPlainText(tr("gone..."));
    form->tarnTableValues->clearTarnTable();
}

void FrontEndWidget::UserUpdateWithNameSlot(QString name, TarnVArray values, int index, int publisherStatus,
                                            QVariant updateSource)
{
    const QString source = updateSource.toString();
    QString text;
    if (!subscription) {
        text = QStringLiteral("%1 <\"%2\"> : unsubscribed publisher").arg(name, source);
    }
    else if (publisherStatus == -1) {
        text = QStringLiteral("%1 <\"%2\"> : publisher down").arg(subscription->getName(), source);
    }
    else {
        // One substitution for all four: a chained arg would read a "%2" in a publication's
        // name as the next place holder.
        text = QStringLiteral("%1 [%2..%3] <\"%4\"> ")
                   .arg(subscription->getName(), QString::number(index),
                        QString::number(index + values.size() - 1), source);
        for (int i = 0; i < values.size(); ++i) {
            text += i == 0 ? QStringLiteral("= ") : QStringLiteral(", ");
            // A double as the older releases wrote it, with 15 significant digits: Qt 5's
            // shortest round-trip text shows 0.1 + 0.2 as 0.30000000000000004.
            text += WireText(values.at(i));
        }
    }
    form->textEditValues->setPlainText(text);
    form->lineEditUpdateSource->setText(source);
}

// ---- plot and table windows ----

void FrontEndWidget::CreateDataPlot()
{
    if (released)
        return;
    auto* plot = new DataPlot(plugin, fieldName(), 0, 0, nullptr);
    plots.append(plot);
    frontEndTrace("tarl::FrontEndWidget::CreateDataPlot") << "opening data plot:" << plot;
    connect(plot, &DataPlot::DataPlotClosingSignal, this, &FrontEndWidget::DataPlotClosingSlot);
    plot->resize(700, 400);
    plot->setWindowTitle(titleBase + timeText);
    plot->setWindowIcon(windowIcon());
    plot->show();
}

void FrontEndWidget::CreateDataTable()
{
    if (released)
        return;
    auto* table = new DataTable(plugin, fieldName(), 0, 0, nullptr);
    tables.append(table);
    frontEndTrace("tarl::FrontEndWidget::CreateDataTable") << "opening data table:" << table;
    connect(table, &DataTable::DataTableClosingSignal, this, &FrontEndWidget::DataTableClosingSlot);
    table->resize(200, height());
    table->setWindowTitle(titleBase + timeText);
    table->setWindowIcon(windowIcon());
    table->show();
}

void FrontEndWidget::DataPlotClosingSlot(DataPlot* plot)
{
    frontEndTrace("tarl::FrontEndWidget::DataPlotClosingSlot") << "closing data plot:" << plot;
    if (plots.removeAll(plot) > 0)
        plot->deleteLater();
}

void FrontEndWidget::DataTableClosingSlot(DataTable* table)
{
    frontEndTrace("tarl::FrontEndWidget::DataTableClosingSlot") << "closing data table:" << table;
    if (tables.removeAll(table) > 0)
        table->deleteLater();
}

} // namespace tarl
