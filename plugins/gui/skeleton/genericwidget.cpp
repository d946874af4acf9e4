#include "genericwidget.h"

#include "guitrace_p.h"
#include "plugininterface.h"
#include "tarnwidgetbase.h"
#include "ui_genericwidget.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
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

void GenericWidget::commitEntry()
{
    if (QWidget* typing = focusWidget())
        typing->clearFocus();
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

// What a bound widget shows of its publication: values in its text or its rows, and the
// publication's (or its alarm's) tool tip and help text. A combo box's entries are the form's
// names for values, and follow the language.
struct Shown {
    QPointer<QWidget> widget;
    bool blocked = false;
    int rows = 0;
    QStringList texts;
    QString toolTip;
    QString whatsThis;
    // A line edit's entry in progress: the form's text set over it clears both.
    bool typing = false;
    int cursor = 0;
};

QStringList textsOf(QWidget* w)
{
    QStringList texts;
    if (auto* list = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        texts << edit->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        texts << label->text();
    return texts;
}

void showTexts(QWidget* w, const QStringList& texts, bool typing, int cursor)
{
    if (auto* list = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < texts.size() && i < list->count(); ++i)
            list->item(i)->setText(texts.at(i));
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An entry being typed stays one, where the operator left the cursor: a value
        // arriving later must not replace it.
        const QString text = texts.value(0);
        if (edit->text() != text)
            edit->setText(text);
        edit->setCursorPosition(cursor);
        edit->setModified(typing);
    }
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(texts.value(0));
}

} // namespace

// The form sets its texts again on the widgets and list rows it made. A bound widget shows
// its publication instead, and a bound list has made its own rows, maybe fewer (a publication
// of no element leaves none): the form's texts must neither reach a missing row, nor replace
// what the publication shows, nor go out as an edit (a line edit writes its text when it
// loses the focus).
void GenericWidget::retranslateForm()
{
    QList<Shown> bound;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!showsPublication(w))
            continue;
        auto* edit = qobject_cast<QLineEdit*>(w);
        bound << Shown{w,
                       w->blockSignals(true),
                       0,
                       textsOf(w),
                       w->toolTip(),
                       w->whatsThis(),
                       edit && edit->isModified(),
                       edit ? edit->cursorPosition() : 0};
    }
    QList<Shown> padded;
    for (const FormList& form : qAsConst(formLists)) {
        QListWidget* list = form.list;
        if (!list || list->count() >= form.rows)
            continue;
        padded << Shown{list, list->blockSignals(true), list->count(), {}, {}, {}, false, 0};
        while (list->count() < form.rows)
            list->addItem(QString());
    }

    ui->retranslateUi(this);

    for (const Shown& p : qAsConst(padded)) {
        if (auto* list = qobject_cast<QListWidget*>(p.widget.data())) {
            while (list->count() > p.rows)
                delete list->takeItem(list->count() - 1);
            list->blockSignals(p.blocked);
        }
    }
    for (const Shown& b : qAsConst(bound)) {
        if (!b.widget)
            continue;
        showTexts(b.widget, b.texts, b.typing, b.cursor);
        b.widget->setToolTip(b.toolTip);
        b.widget->setWhatsThis(b.whatsThis);
        b.widget->blockSignals(b.blocked);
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
    // The unload below deletes the field the operator may be typing into.
    commitEntry();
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
