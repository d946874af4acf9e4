/*
 * Loads window plug-ins in a test process and plays the part of the manager that owns them. A
 * plug-in starts in created, moves to entries when it is registered, and leaves through
 * unloadEntry, whether a test, its own unload request or the destructor asks for it. Its window is
 * held by a QPointer, since the window may be deleted on its own. Deletions that Qt defers are
 * carried out by flushDeferredDeletes, so tests can check at once whether a window has gone.
 */
#include "guiharness.h"

#include "fakepublisher.h"
#include "loaderregister.h"
#include "pluginloader.h"
#include "pluginregistry.h"
#include "tarnautoconnectwidget.h"
#include "tarnwidgetsubscription.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTranslator>

namespace tarl {
namespace test {

GuiHarness::GuiHarness()
{
    if (!qobject_cast<QApplication*>(qApp))
        qFatal("GuiHarness needs a QApplication");
    // GUI mode is set before the platform harness is built, so that everything it starts already
    // finds it.
    LoaderRegister::setGuiType(LoaderRegister::GuiType);
    base = new PlatformHarness;
}

GuiHarness::~GuiHarness()
{
    // The keys are copied first because unloadEntry removes from entries. Windows awaiting
    // deletion are flushed before base goes, and again after it for what its own destruction left
    // behind.
    const QList<PLUGINID> ids = entries.keys();
    for (PLUGINID id : ids)
        unloadEntry(id);
    // Never registered: the loader deletes the object (its thread never ran Load).
    qDeleteAll(created);
    created.clear();
    flushDeferredDeletes();
    delete base;
    flushDeferredDeletes();
    for (QObject* t : qAsConst(translators)) {
        QCoreApplication::removeTranslator(static_cast<QTranslator*>(t));
        delete t;
    }
}

PluginInterface* GuiHarness::createWindowPlugin(const QString& name)
{
    // The plug-in's window is found by comparing the top-level windows before and after loading,
    // so this snapshot must come before the loader is created.
    const QWidgetList before = QApplication::topLevelWidgets();
    auto* loader = new PluginLoader(PlatformHarness::pluginFile(name));
    PluginInterface* plugin = loader->pluginInterface();
    if (!plugin) {
        qWarning() << "GuiHarness: cannot load" << name << loader->errorString();
        delete loader;
        return nullptr;
    }
    QPointer<QWidget> made;
    const QWidgetList after = QApplication::topLevelWidgets();
    for (QWidget* w : after)
        if (!before.contains(w) && w->objectName() == QLatin1String("GenericWidget"))
            made = w;
    // A window plug-in without the skeleton's form (the frontend): its one new window.
    if (!made)
        for (QWidget* w : after)
            if (!before.contains(w))
                made = w;
    windows.insert(plugin, made);
    created.insert(plugin, loader);
    connect(plugin, &PluginInterface::PluginDesiresUnloading, this, &GuiHarness::answerUnload);
    connect(plugin, &PluginInterface::signal_setHelpHyperLink, this,
            [this](const QString& link) { links.append(link); });
    plugin->SetLocalPluginFileName(PlatformHarness::pluginFile(name));
    return plugin;
}

PLUGINID GuiHarness::registerWindowPlugin(PluginInterface* plugin, const QString& instance)
{
    // Taking the loader out of created hands its ownership to entries, so it is deleted once. A
    // plug-in that is unknown or already registered gives -1.
    PluginLoader* loader = created.take(plugin);
    if (!loader)
        return -1;
    // The database lies in the harness's temporary directory and is named after instance and
    // plug-in, so two instances of one plug-in do not share a file.
    const QString database = base->tempPath() + QLatin1Char('/') + instance + QLatin1Char('.') +
                             plugin->GetLocalPluginName() + ".db";
    const PLUGINID id = RegisterPlugin(plugin, instance, database);
    entries.insert(id, {loader, plugin, windows.value(plugin)});
    // Load was queued by RegisterPlugin; anything queued after it runs after Load.
    runIn(plugin, [] {});
    return id;
}

PluginInterface* GuiHarness::loadWindowPlugin(const QString& name, const QString& instance)
{
    PluginInterface* plugin = createWindowPlugin(name);
    if (plugin)
        registerWindowPlugin(plugin, instance);
    return plugin;
}

QWidget* GuiHarness::window(PluginInterface* plugin) const
{
    return windows.value(plugin);
}

// A settings name that is no longer empty is the sign that the widget is bound. A null window, or
// one without the auto-connect widget, fails at once without waiting.
bool GuiHarness::waitBound(QWidget* window, int timeoutMs)
{
    if (!window)
        return false;
    auto* autoConnect = window->findChild<TarnAutoConnectWidget*>(QStringLiteral("tarnAutoConnect"));
    if (!autoConnect)
        return false;
    return QTest::qWaitFor([&] { return !autoConnect->settingsName().isEmpty(); }, timeoutMs);
}

QWidget* GuiHarness::openWindow(const QString& name, const QString& instance)
{
    PluginInterface* plugin = loadWindowPlugin(name, instance);
    QWidget* w = plugin ? window(plugin) : nullptr;
    // A window without an auto-connect widget binds nothing to wait for.
    if (w && !w->findChild<TarnAutoConnectWidget*>(QStringLiteral("tarnAutoConnect")))
        return w;
    return waitBound(w) ? w : nullptr;
}

FakePublisher* GuiHarness::startFakePublisher(const QString& instance, const QList<FakeEntry>& table)
{
    auto* fake = new FakePublisher(table);
    // This object is built here and not loaded from a file, so its file name is set by hand before
    // it is registered.
    fake->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    base->registerPlugin(fake, instance);
    return fake;
}

void GuiHarness::answerUnload(PLUGINID id)
{
    // The request is recorded before it is checked, so unloadRequests also lists those that are
    // then ignored.
    requested.append(id);
    if (id == -1 || !entries.contains(id))
        return;
    unloadEntry(id);
}

void GuiHarness::unloadEntry(PLUGINID id)
{
    // The entry is taken out first, so an unload request that arrives during UnLoadPlugin finds
    // nothing and is ignored. The loader is deleted last because the plug-in object goes with it.
    const Entry e = entries.take(id);
    if (IsPluginRegistered(id))
        UnLoadPlugin(id);
    windows.remove(e.plugin);
    // As the manager deletes its list item: the loader deletes the plug-in object.
    delete e.loader;
}

void GuiHarness::unloadFromManager(PluginInterface* plugin)
{
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        if (it.value().plugin == plugin) {
            // The loop must end here, since unloadEntry removes the element the iterator points
            // to.
            unloadEntry(it.key());
            return;
        }
}

bool GuiHarness::windowGoes(PluginInterface* plugin, QWidget* window, bool byTheManager)
{
    // The guard becomes null when the window is destroyed, so it can be tested without touching a
    // deleted object. The flush below carries out a deletion that closing or unloading has only
    // scheduled. Without byTheManager the window must not be null.
    QPointer<QWidget> guard(window);
    if (byTheManager)
        unloadFromManager(plugin);
    else
        window->close();
    flushDeferredDeletes();
    return guard.isNull();
}

bool GuiHarness::isLoaded(PluginInterface* plugin) const
{
    for (const Entry& e : entries)
        if (e.plugin == plugin)
            return true;
    return false;
}

void GuiHarness::changeLanguage(const QString& language)
{
    QLocale::setDefault(QLocale(language));
    // The old translators are removed before the new ones are loaded, so texts of the previous
    // language do not show through where the new one has none.
    for (QObject* t : qAsConst(translators)) {
        QCoreApplication::removeTranslator(static_cast<QTranslator*>(t));
        delete t;
    }
    translators.clear();
    bool announced = false;
    const QStringList files = QDir(QStringLiteral(":/translations"))
                                  .entryList({QStringLiteral("*_") + language + QStringLiteral(".qm")});
    for (const QString& file : files) {
        auto* translator = new QTranslator;
        if (translator->load(QStringLiteral(":/translations/") + file)) {
            // The install call stands on the left of the "or" so that it runs for each file, even
            // after an earlier one has announced the change. A translator that announces nothing
            // is kept in the list too, because the application still refers to it.
            announced = QCoreApplication::installTranslator(translator) || announced;
            translators.append(translator);
        }
        else {
            delete translator;
        }
    }
    if (!announced) {
        // Translators without messages do not announce themselves; the shell's language
        // change still reaches every window.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(qApp, &change);
    }
    // The application posts the change to every top-level window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void GuiHarness::flushDeferredDeletes()
{
    // Null means all objects of this thread. Asking for this event type by name deletes them now,
    // without a return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace test
} // namespace tarl
