#include "genericwidget.h"

#include "guitrace_p.h"
#include "plugininterface.h"
#include "ui_genericwidget.h"

#include <QCloseEvent>
#include <QDateTime>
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
        ui->retranslateUi(this);
        titleTemplate = windowTitle() + QStringLiteral(" <") + instance + QStringLiteral("> ");
        currentTitle = composedTitle();
        setWindowTitle(currentTitle);
    }
    QWidget::changeEvent(event);
}

} // namespace tarl
