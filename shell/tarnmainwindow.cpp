#include "tarnmainwindow.h"

#include "ui_maintarnwindow.h"

#include "helpfolder.h"
#include "loaderregister.h"
#include "pluginentry.h"
#include "plugininterface.h"
#include "pluginloader.h"
#include "pluginqlistwidgetitem.h"
#include "pluginregistry.h"
#include "subscriberregistry.h"
#include "tarnplugin.h"
#include "tarnplugincompatibility.h"
#include "tarnqabstracttablemodel.h"
#include "tarnsettings.h"
#include "tarntrace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidgetItem>

Q_LOGGING_CATEGORY(lcWindow, "tarn.shell.window")

// The window's resources live in a static library: nothing would pull them in otherwise.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(shelltranslations);
}

namespace tarl {

namespace {
const QString kPlugPath = QStringLiteral("PlugPath");
const QString kStandardPlugins = QStringLiteral("StandardPlugins");
// How long the status bar says that a plug-in was loaded.
constexpr int kStatusMessageMs = 3000;

void writeDefaultPath(const QString& folder)
{
    TarnSettings settings(kPlugPath);
    settings.scfg()->beginGroup(QStringLiteral("DefaultPath"));
    // Written only when it changes: a write puts the whole file back in Qt's own form, and a
    // hand-edited entry of another list that reads as a list of texts would come back with
    // other spacing, naming another file or instance where the daemon loads it.
    const QVariant stored = settings.scfg()->value(QStringLiteral("PlugPath"));
    if (stored.userType() != QMetaType::QString || stored.toString() != folder)
        settings.scfg()->setValue(QStringLiteral("PlugPath"), folder);
    settings.scfg()->endGroup();
}
// A warning whose text carries entries, names or paths as they were given. Qt would take such
// a text for markup as soon as it begins a tag ("<b>" as an instance name, "<img src=...>"):
// a part of the name would not be shown, and a picture it names would be read by the window
// at once, where a pipe or a device blocks it for good.
void warnAsText(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

TarnMainWindow::TarnMainWindow(QDir applicationFolder, bool initialSetup, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::MainTarnWindow), plugFolder(QDir::currentPath()),
      translationsFolder(QStringLiteral("/translations")), translationBases{QStringLiteral(":"),
                                                                            QStringLiteral(".")},
      language(QStringLiteral("en")), appFolder(applicationFolder)
{
    initShellResources();
    LoaderRegister::setGuiType(LoaderRegister::GuiType);
    StartUp(this);
    readDatabaseSettings();
    CreateWidgetPluginCompatibility(this);

    ui->setupUi(this);
    baseTitle = windowTitle();

    lists.append({kStandardPlugins, ui->listWidgetStandardPlugins});
    lists.append({QStringLiteral("DaemonPlugins"), ui->listWidgetDaemonPlugins});
    auto* opcList = new QListWidget;
    opcList->setObjectName(QStringLiteral("listWidgetOpcPlugins"));
    ui->tabWidgetPluginType->addTab(opcList, tr("OPC"));
    lists.append({QStringLiteral("SpecialPlugins"), opcList});
    ui->tabWidgetPluginType->setCurrentIndex(0);

    CopyResourceFolder(QStringLiteral(":/tarn/tarn/"), QStringLiteral("tarn"));
    actionTarnHelp();

    // The form's placeholder tabs go; their widgets stay with the form, which names them.
    while (ui->tabWidgetTable->count() > 0)
        ui->tabWidgetTable->removeTab(0);

    connectForm();

    bool anyStored = false;
    if (initialSetup) {
        savePluginList();
    }
    else {
        QList<QStringList> stored;
        {
            TarnSettings settings(kPlugPath);
            for (const auto& list : qAsConst(lists)) {
                const QStringList entries = ReadPluginList(settings.scfg(), list.first);
                anyStored = anyStored || !entries.isEmpty();
                stored.append(entries);
            }
        }
        for (int i = 0; i < stored.size(); ++i) {
            for (const QString& entry : qAsConst(stored.at(i))) {
                // A quit request (SIGTERM while a long list loads) ends the loading here.
                if (LoadingStopRequested())
                    break;
                loadPluginFile(entry, i);
            }
        }
        TarnSettings settings(kPlugPath);
        // The load dialog opens there: a folder that reads as a list would leave it none.
        plugFolder = StoredPluginFolder(settings.scfg(), plugFolder);
    }

    createLanguageMenu();

    if (anyStored)
        setWindowState(windowState() | Qt::WindowMinimized);
}

TarnMainWindow::~TarnMainWindow()
{
    // Plug-ins must be gone before the form: their items own the loaders.
    unloadAllPlugins();
    disconnect(ui->centralwidget, nullptr, this, nullptr);
    if (!shutDown) {
        ShutDown();
        CloseWidgetPluginCompatibility();
    }
    delete ui;
}

void TarnMainWindow::connectForm()
{
    connect(ui->action_Load, &QAction::triggered, this, &TarnMainWindow::loadPlugin);
    connect(ui->action_Unload, &QAction::triggered, this, qOverload<>(&TarnMainWindow::unloadPlugin));
    connect(ui->action_Save, &QAction::triggered, this, &TarnMainWindow::savePluginList);
    connect(ui->action_Properties, &QAction::triggered, this, &TarnMainWindow::actionProperties);
    connect(ui->action_Exit, &QAction::triggered, this, &QWidget::close);
    connect(ui->action_TarnHelp, &QAction::triggered, this, &TarnMainWindow::actionTarnHelp);
    connect(ui->action_PrintHelp, &QAction::triggered, this, &TarnMainWindow::actionPrintHelp);
    connect(ui->action_LanguageHowTo, &QAction::triggered, this, &TarnMainWindow::actionLanguageHowTo);
    connect(ui->action_AboutTarn, &QAction::triggered, this, &TarnMainWindow::actionAboutTarn);
    connect(ui->action_AboutQT, &QAction::triggered, this, &TarnMainWindow::actionAboutQT);

    connect(ui->pushButtonLoad, &QPushButton::clicked, ui->action_Load, &QAction::trigger);
    connect(ui->pushButtonUnLoad, &QPushButton::clicked, ui->action_Unload, &QAction::trigger);
    connect(ui->pushButtonSave, &QPushButton::clicked, ui->action_Save, &QAction::trigger);
    connect(ui->pushButtonPluginHelpTarn, &QPushButton::clicked, ui->action_TarnHelp, &QAction::trigger);
    connect(ui->pushButtonPluginHelpPrint, &QPushButton::clicked, ui->action_PrintHelp, &QAction::trigger);
    QTextBrowser* view = ui->webViewPluginHelp;
    // The view shows local pages; links to the web open in the desktop's browser.
    view->setOpenExternalLinks(true);
    connect(ui->pushButtonPluginHelpBack, &QPushButton::clicked, view, &QTextBrowser::backward);
    connect(ui->pushButtonPluginHelpForward, &QPushButton::clicked, view, &QTextBrowser::forward);
    connect(ui->pushButtonPluginHelpReload, &QPushButton::clicked, view, &QTextBrowser::reload);
    // Pages are read from local files in one step: there is never a load in progress for
    // "pushButtonPluginHelpStop" to stop, so it has nothing to connect to.

    connect(ui->centralwidget, &QObject::destroyed, this, &TarnMainWindow::unloadAllPlugins);
    for (const auto& list : qAsConst(lists))
        connect(list.second, &QListWidget::itemClicked, this, &TarnMainWindow::itemClicked);
    connect(view, &QTextBrowser::sourceChanged, this, &TarnMainWindow::urlChanged);
    connect(this, &TarnMainWindow::printHelp, view, [view](QPrinter* printer) { view->print(printer); });
}

QString TarnMainWindow::instanceNameProblem(const QString& name, int listIndex, const QString& pluginName,
                                            const QString& filePath) const
{
    const QString problem = InstanceNameProblem(name);
    if (!problem.isEmpty())
        return problem;
    if (listIndex == 0) {
        if (IsInstanceNameRegistered(name, pluginName))
            return InstanceNameTakenProblem(name, pluginName);
        return QString();
    }
    // Lists that are only edited here must still load as a whole where they are loaded.
    QListWidget* list = lists.value(listIndex).second;
    for (int row = 0; list && row < list->count(); ++row) {
        auto* item = dynamic_cast<PluginQListWidgetItem*>(list->item(row));
        if (!item)
            continue;
        const PluginEntry listed = ParsePluginEntry(item->getPluginEntry());
        if (listed.instanceName != name)
            continue;
        if (PluginNameFromPath(listed.filePath) == pluginName)
            return QStringLiteral("the instance name \"%1\" is already in this list for plug-in \"%2\"")
                .arg(name, pluginName);
        // Where the list is loaded, the same file under one instance name is refused whatever
        // it is called.
        const QString same = QFileInfo(filePath).canonicalFilePath();
        if (!same.isEmpty() && same == QFileInfo(listed.filePath).canonicalFilePath())
            return QStringLiteral("the instance name \"%1\" is already in this list for plug-in \"%2\", "
                                  "from the same file \"%3\"")
                .arg(name, PluginNameFromPath(listed.filePath), listed.filePath);
    }
    return QString();
}

bool TarnMainWindow::loadPluginFile(QString entry, int listIndex)
{
    if (listIndex < 0 || listIndex >= lists.size())
        return false;
    const PluginEntry parsed = ParsePluginEntry(entry);
    const QString path = parsed.filePath;
    // The same rule as the daemon's: a refused entry says why, in the log and in a box.
    QString problem = PluginEntryProblem(parsed);
    if (problem.isEmpty())
        problem = instanceNameProblem(parsed.instanceName, listIndex, PluginNameFromPath(parsed.filePath),
                                      parsed.filePath);
    if (!problem.isEmpty()) {
        refuseEntry(entry, problem);
        return false;
    }
    // A folder reads as readable: listed in the daemon's or the embedding host's list, it would
    // be stored as a plug-in that those hosts can never load.
    const QFileInfo pluginFile(path);
    if (!pluginFile.isReadable() || pluginFile.isDir()) {
        logRefusedEntry(entry, QStringLiteral("cannot read the plug-in file \"%1\"").arg(path));
        warnAsText(this, tr("File access to plugin"), tr("Cannot read plugin file %1").arg(path));
        return false;
    }

    PluginLoader* loader = nullptr;
    PluginInterface* plugin = nullptr;
    if (lists.at(listIndex).first == kStandardPlugins) {
        loader = new PluginLoader(path, this);
        if (!loader->isLoaded())
            loader->load();
        if (!loader->isLoaded()) {
            logRefusedEntry(entry, QStringLiteral("cannot load the plug-in file: %1").arg(loader->errorString()));
            warnAsText(this, tr("Plugin loader"), tr("Cannot be loaded file %1").arg(path));
            delete loader;
            return false;
        }
        plugin = loader->pluginInterface();
        if (!plugin)
            logRefusedEntry(entry, loader->interfaceError());
    }

    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const QString pluginName = PluginNameFromPath(path);
    plugFolder = info.absolutePath();

    QWidget* tab = nullptr;
    QTreeWidgetItem* treeItem = nullptr;
    QIcon icon;
    if (listIndex == 0 && plugin) {
        connect(plugin, &PluginInterface::signal_setHelpHyperLink, this, &TarnMainWindow::setHelpHyperLink);
        connect(plugin, &PluginInterface::PluginDesiresUnloading, this, &TarnMainWindow::unloadPluginById);
        plugin->SetLocalPluginFileName(path);
        QString taken;
        // A plug-in told of the newcomer runs in this thread with the plug-in table held, and
        // may ask for its own unloading (or the newcomer's) there: answered at once, that
        // unload could not stop the plug-in's thread, whose ending needs the table, and would
        // wait for it in vain. Such a request is answered once the registration has returned.
        ++unloadsUnderWay;
        const PLUGINID registered = RegisterPluginEntry(plugin, parsed, &taken);
        --unloadsUnderWay;
        if (registered < 0) {
            disconnect(plugin, nullptr, this, nullptr);
            delete loader;
            refuseEntry(entry, taken);
            return false;
        }
        tab = addPublicationTab(plugin, fileName);
        treeItem = new QTreeWidgetItem(ui->treeWidgetEntries, QStringList{fileName});
        treeItem->setStatusTip(0, path);
        treeItem->setToolTip(0, path);
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        for (const QByteArray& format : formats) {
            const QString file = QStringLiteral(":/") + pluginName + QLatin1Char('/') + pluginName +
                                 QLatin1Char('.') + QString::fromLatin1(format);
            if (QFileInfo(file).isReadable())
                icon.addFile(file);
        }
    }

    writeDefaultPath(plugFolder);

    const PLUGINID id = plugin ? plugin->GetLocalPluginId() : -1;
    const QString database = plugin ? plugin->GetPluginDatabaseName() : parsed.databaseName;
    // One substitution: an instance name may hold "%1" or "%2" of its own.
    const QString text = fileName +
                         QStringLiteral(" <%1> : Plugin Id # %2 ").arg(parsed.instanceName, QString::number(id)) +
                         QStringLiteral("Database <%1>").arg(database);

    auto* item = new PluginQListWidgetItem(entry, tab, loader, plugin, text, icon);
    item->setTreeItem(treeItem);
    lists.at(listIndex).second->addItem(item);

    statusBar()->showMessage(tr("Plugin loaded").trimmed() + QLatin1Char(' ') + path, kStatusMessageMs);

    if (listIndex == 0)
        CopyResourceFolder(QStringLiteral(":/") + pluginName + QLatin1Char('/'), pluginName);
    return true;
}

void TarnMainWindow::logRefusedEntry(const QString& entry, const QString& reason) const
{
    qCWarning(lcWindow).noquote() << "plug-in entry" << RedactedPluginEntry(entry) << "refused:" << reason;
}

void TarnMainWindow::refuseEntry(const QString& entry, const QString& reason)
{
    logRefusedEntry(entry, reason);
    warnAsText(this, tr("Plugin loader"),
               tr("The plug-in entry %1 is not loaded: %2").arg(RedactedPluginEntry(entry), reason));
}

QWidget* TarnMainWindow::addPublicationTab(PluginInterface* plugin, const QString& title)
{
    auto* view = new QTableView;
    // The model lives and dies with its view, and so with the tab. The sort proxy makes the
    // header's sort arrow real; the model itself keeps the plug-in's name order.
    auto* model = new TarnQAbstractTableModel(plugin, view);
    auto* sorted = new PublicationSortModel(view);
    sorted->setSourceModel(model);
    view->setModel(sorted);
    view->setSortingEnabled(true);
    view->sortByColumn(1, Qt::AscendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every column as wide as its longest text (full publication names), the last one
    // taking what is left.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    ui->tabWidgetTable->addTab(view, title);
    return view;
}

QString TarnMainWindow::databaseGroup(const QString& folder, const QString& instance,
                                      const QString& baseName) const
{
    const Properties& p = dbSettings;
    if (!p.driver.contains(QStringLiteral("QSQLITE"))) {
        // The password stays in the settings: an entry is shown, logged and stored in lists.
        return QLatin1Char('<') +
               QStringList{p.driver, p.serverAddress, p.servicePort, p.user, QString(), p.databaseName}.join(
                   QLatin1Char(':')) +
               QLatin1Char('>');
    }
    const QString where = p.useOtherSqliteFolder ? p.sqliteFolder.path() : folder;
    return QLatin1Char('<') + where + QLatin1Char('/') + instance + QLatin1Char('.') + baseName +
           QStringLiteral(".db>");
}

void TarnMainWindow::loadPlugin()
{
    const int i = ui->tabWidgetPluginType->currentIndex();
    if (i < 0 || i >= lists.size())
        return;
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Plugin Loader"), plugFolder, QStringLiteral("Plugins(*.so)"));
    if (file.isEmpty())
        return;
    QString instance = QStringLiteral("null");
    for (;;) {
        bool ok = false;
        instance = QInputDialog::getText(this, tr("Tarn Plugin Dialog"),
                                         tr("Instance name, unique for this plugin:"), QLineEdit::Normal,
                                         instance, &ok);
        if (!ok)
            return;
        // The name becomes a group of the entry and part of the database file's name.
        const QString problem = instanceNameProblem(instance, i, PluginNameFromPath(file), file);
        if (problem.isEmpty())
            break;
        warnAsText(this, tr("Tarn Plugin Dialog"),
                   tr("The instance name \"%1\" cannot be used: %2").arg(instance, problem));
    }
    const QString folder = QFileInfo(file).absolutePath();
    const QString baseName = PluginLoader::PluginNameFromFilename(file);
    const QString database = databaseGroup(folder, instance, baseName);
    const QString entry = file + QLatin1Char('<') + instance + QLatin1Char('>') + database;
    // A "<" or ">" in the plug-in's path or the database folder would make the entry name
    // another file or another database when it is read back.
    const PluginEntry written = ParsePluginEntry(entry);
    if (written.filePath != file || written.groups.value(1) != database.mid(1, database.size() - 2)) {
        warnAsText(this, tr("Plugin Loader"),
                   tr("The plug-in %1 with its database %2 cannot be written as a plug-in entry: "
                      "a path holds \"<\" or \">\"")
                       .arg(file, database.mid(1, database.size() - 2)));
        return;
    }
    if (loadPluginFile(entry, i))
        loadLanguage(language, PluginNameFromPath(file));
}

void TarnMainWindow::unloadItem(PluginQListWidgetItem* item)
{
    PluginInterface* plugin = item->pluginInterface();
    QWidget* tab = item->publicationTab();
    // The table stops asking the plug-in before it goes; the loader deletes the plug-in
    // object together with the item.
    if (tab) {
        if (auto* model = tab->findChild<TarnQAbstractTableModel*>())
            model->forgetPlugin();
    }
    if (plugin && plugin->GetLocalPluginId() != -1) {
        ++unloadsUnderWay;
        UnLoadPlugin(plugin->GetLocalPluginId());
        --unloadsUnderWay;
    }
    if (tab) {
        const int index = ui->tabWidgetTable->indexOf(tab);
        if (index >= 0)
            ui->tabWidgetTable->removeTab(index);
        delete tab;
    }
    // Qt makes the row that moves up into the place current; a second press of Unload (a
    // double click on the button) would unload that plug-in, which nobody picked.
    QListWidget* list = item->listWidget();
    const bool picked = list && list->currentItem() == item;
    delete item;
    if (picked)
        list->setCurrentItem(nullptr);
}

void TarnMainWindow::unloadPlugin(int pluginType)
{
    if (pluginType == -1)
        pluginType = ui->tabWidgetPluginType->currentIndex();
    if (pluginType < 0 || pluginType >= lists.size())
        return;
    auto* item = dynamic_cast<PluginQListWidgetItem*>(lists.at(pluginType).second->currentItem());
    if (item)
        unloadItem(item);
}

void TarnMainWindow::unloadPlugin()
{
    unloadPlugin(-1);
}

void TarnMainWindow::unloadPluginById(PLUGINID id)
{
    if (id == -1)
        return;
    // Asked in this thread while an unload is announced (a plug-in told that a plug-in goes
    // closes its window, whose close asks for its unloading) or a newcomer is introduced: its
    // item, loader and object cannot go inside that call, which still uses the plug-in and
    // waits for its thread (and a newcomer has no item yet). The request is answered once
    // the call has returned.
    if (unloadsUnderWay > 0) {
        QMetaObject::invokeMethod(
            this, [this, id] { unloadPluginById(id); }, Qt::QueuedConnection);
        return;
    }
    QListWidget* standard = lists.at(0).second;
    for (int row = 0; row < standard->count(); ++row) {
        auto* item = dynamic_cast<PluginQListWidgetItem*>(standard->item(row));
        if (item && item->pluginInterface() && item->pluginInterface()->GetLocalPluginId() == id) {
            unloadItem(item);
            return;
        }
    }
}

void TarnMainWindow::unloadAllPlugins()
{
    if (lists.isEmpty())
        return;
    QListWidget* standard = lists.at(0).second;
    // An entry being typed in a plug-in's window (the program told to quit while the operator
    // types) goes out while every plug-in is still there: the one that takes it may stand above
    // the window in the list, and would be gone by the time the window's own unload sends it.
    if (standard->count() > 0) {
        QWidget* typing = QApplication::focusWidget();
        if (typing && !isAncestorOf(typing))
            typing->clearFocus();
    }
    while (QListWidgetItem* first = standard->item(0)) {
        standard->setCurrentRow(0);
        if (auto* item = dynamic_cast<PluginQListWidgetItem*>(first))
            unloadItem(item);
        else
            delete first;
    }
}

void TarnMainWindow::savePluginList()
{
    TarnSettings settings(kPlugPath);
    QSettings* s = settings.scfg();
    for (const auto& list : qAsConst(lists)) {
        s->beginWriteArray(list.first);
        for (int row = 0; row < list.second->count(); ++row) {
            s->setArrayIndex(row);
            auto* item = dynamic_cast<PluginQListWidgetItem*>(list.second->item(row));
            s->setValue(QStringLiteral("plugin"),
                        item ? item->getPluginEntry() : list.second->item(row)->text());
        }
        s->endArray();
    }
    // The operator takes the lists as stored once Save returns: a file that cannot be written
    // (a folder that cannot be made, a read-only file system) says so.
    s->sync();
    if (s->status() != QSettings::NoError) {
        qCWarning(lcWindow).noquote() << "tarn: the plug-in lists could not be saved to" << s->fileName();
        warnAsText(this, tr("Save Plugin List"),
                   tr("The plug-in lists could not be saved to %1").arg(s->fileName()));
    }
}

void TarnMainWindow::showAtStart(bool hidden)
{
    if (!hidden) {
        show();
        return;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    hide();
}

void TarnMainWindow::closeEvent(QCloseEvent* event)
{
    unloadAllPlugins();
    event->accept();
    if (!shutDown) {
        ShutDown();
        CloseWidgetPluginCompatibility();
        shutDown = true;
    }
}

void TarnMainWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        qCDebug(lcWindow) << TraceHead("tarl::TarnMainWindow::mouseDoubleClickEvent") << baseTitle;
    }
    QMainWindow::mouseDoubleClickEvent(event);
}

void TarnMainWindow::readDatabaseSettings()
{
    dbSettings = ::readDatabaseSettings();
}

bool TarnMainWindow::writeDatabaseSettings()
{
    return ::writeDatabaseSettings(dbSettings);
}

void TarnMainWindow::actionProperties()
{
    Properties edited;
    if (!runPropertiesDialog(this, dbSettings, &edited))
        return;
    dbSettings = edited;
    // The settings hold for this run in any case; the operator is told when they will not
    // be there at the next start.
    const bool saved = writeDatabaseSettings();
    TarnSettings settings(kPlugPath);
    if (!saved)
        warnAsText(this, tr("Properties"),
                   tr("The database settings could not be saved to %1").arg(settings.scfg()->fileName()));
    const int stored = settings.scfg()->beginReadArray(kStandardPlugins);
    settings.scfg()->endArray();
    if (stored > 0)
        QMessageBox::warning(this, tr("Property Actions"),
                             tr("You must unload and load the plugins, before any changes can be made!"));
}

} // namespace tarl
