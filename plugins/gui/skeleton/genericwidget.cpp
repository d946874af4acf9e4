#include "genericwidget.h"

#include "guitrace_p.h"
#include "plugininterface.h"
#include "tarnwidgetbase.h"
#include "ui_genericwidget.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QListWidget>
#include <QLocale>
#include <QTimer>

namespace tarl {

namespace {
// The title shows minutes at most, so a tick a second keeps it current.
constexpr int TitleTickMs = 1000;
} // namespace

GenericWidget::GenericWidget(PluginInterface* plugin, QString instanceName, QWidget* parent)
    : QWidget(parent), plugin(plugin), instance(instanceName), ui(new Ui::GenericWidget)
{
    guiTrace("tarl::GenericWidget::GenericWidget") << QLatin1Char('<') + instance + QLatin1Char('>');
    ui->setupUi(this);
    for (QListWidget* list : findChildren<QListWidget*>())
        formLists.append({list, list->count()});
    titleTemplate = windowTitle() + QStringLiteral(" <") + instance + QStringLiteral("> ");
    titleTimer = new QTimer(this);
    connect(titleTimer, &QTimer::timeout, this, &GenericWidget::windowTitleUpdateSlot);
    titleTimer->start(TitleTickMs);
}

GenericWidget::~GenericWidget()
{
    guiTrace("tarl::GenericWidget::~GenericWidget") << QLatin1Char('<') + instance + QLatin1Char('>');
    delete ui;
}

TarnAutoConnectWidget* GenericWidget::autoConnectWidget() const
{
    return ui->tarnAutoConnect;
}

void GenericWidget::releaseBindings()
{
    QCoreApplication::removePostedEvents(ui->tarnAutoConnect, QEvent::MetaCall);
    ui->tarnAutoConnect->AutoDisconnect();
}

QString GenericWidget::composedTitle() const
{
    return titleTemplate + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

void GenericWidget::windowTitleUpdateSlot()
{
    if (instance.isEmpty() && plugin) {
        instance = plugin->GetPluginInstanceName();
        if (!instance.isEmpty())
            titleTemplate.replace(QStringLiteral("<>"), QLatin1Char('<') + instance + QLatin1Char('>'));
    }
    const QString title = composedTitle();
    if (title == currentTitle)
        return;
    currentTitle = title;
    setWindowTitle(title);
    update();
}

namespace {

bool showsPublication(QWidget* widget)
{
    auto* base = dynamic_cast<TarnWidgetBase*>(widget);
    return base && base->getTarnSubscription(0);
}

} // namespace

// The form sets its texts on the list rows it made. A bound list has since made its own rows,
// maybe fewer (a publication of no element leaves none), and they show values: the form's
// texts must neither reach a missing row, nor replace a value, nor go out as an edit.
void GenericWidget::retranslateForm()
{
    struct Held {
        QPointer<QListWidget> list;
        bool blocked = false;
        int rows = 0;
        QStringList shown;
    };
    QList<Held> held;
    for (const FormList& form : qAsConst(formLists)) {
        QListWidget* list = form.list;
        if (!list)
            continue;
        Held h{list, list->blockSignals(true), list->count(), {}};
        if (showsPublication(list))
            for (int i = 0; i < list->count(); ++i)
                h.shown << list->item(i)->text();
        while (list->count() < form.rows)
            list->addItem(QString());
        held << h;
    }

    ui->retranslateUi(this);

    for (const Held& h : qAsConst(held)) {
        if (!h.list)
            continue;
        while (h.list->count() > h.rows)
            delete h.list->takeItem(h.list->count() - 1);
        for (int i = 0; i < h.shown.size(); ++i)
            h.list->item(i)->setText(h.shown.at(i));
        h.list->blockSignals(h.blocked);
    }
}

void GenericWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        setWindowState(windowState() ^ Qt::WindowMaximized);
        guiTrace("tarl::GenericWidget::mouseDoubleClickEvent") << titleTemplate;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void GenericWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void GenericWidget::closeEvent(QCloseEvent* event)
{
    guiTrace("tarl::GenericWidget::closeEvent") << QLatin1Char('<') + instance + QLatin1Char('>');
    delete titleTimer;
    titleTimer = nullptr;
    // One request per window: a second close (the manager may not answer) asks nothing more.
    if (!unloadRequested && plugin) {
        unloadRequested = true;
        // In GUI mode the manager answers at once: the plug-in may be gone after this call,
        // and this window is then hidden and waits for its deferred deletion.
        plugin->UnloadThisPlugin();
    }
    QWidget::closeEvent(event);
}

void GenericWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        guiTrace("tarl::GenericWidget::changeEvent") << QLatin1Char('<') + instance + QLatin1Char('>');
        retranslateForm();
        titleTemplate = windowTitle() + QStringLiteral(" <") + instance + QStringLiteral("> ");
        currentTitle = composedTitle();
        setWindowTitle(currentTitle);
    }
    QWidget::changeEvent(event);
}

} // namespace tarl
