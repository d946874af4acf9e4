// The plug-in manager window on a settings folder whose lists hold the test plug-ins: lists
// and their texts, publication tabs, unloading, saving, the load dialog, help pages,
// languages, closing; and the real program in GUI mode.

#include "daemonprocess.h"
#include "loaderregister.h"
#include "messagecapture.h"
#include "plugininterface.h"
#include "pluginentry.h"
#include "pluginqlistwidgetitem.h"
#include "pluginregistry.h"
#include "signalquitter.h"
#include "subscriberregistry.h"
#include "tarnmainwindow.h"
#include "tarnplugincompatibility.h"
#include "tarnsettings.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tarl::PLUGINID;
using tarl::PluginQListWidgetItem;
using tarl::TarnMainWindow;

namespace {

QString pluginFile(const QString& name)
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + "/tarn" + name + ".so";
}

// Answers the next modal dialog of type T with f, once it is shown. The returned timer polls
// until then; whoever expects no dialog deletes it.
template <typename T> QTimer* onNextModal(std::function<void(T*)> f)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        f(w);
    });
    timer->start();
    return timer;
}

// Closes the next message box with OK and keeps its title and text. A box that never came
// must not find a catcher that has gone: the wait ends with it.
struct BoxCatcher {
    QString title;
    QString text;
    QPointer<QTimer> waiting;
    ~BoxCatcher() { delete waiting; }
    void arm()
    {
        waiting = onNextModal<QMessageBox>([this](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
    }
};

QStringList storedArray(const QString& file, const QString& array)
{
    QSettings s(file, QSettings::IniFormat);
    QStringList entries;
    const int n = s.beginReadArray(array);
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        entries << s.value("plugin").toString();
    }
    s.endArray();
    return entries;
}

QStringList itemTexts(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList tabTitles(QTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

QStringList columnTexts(QTableView* view, int column)
{
    QStringList texts;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        texts << view->model()->index(r, column).data().toString();
    return texts;
}

// A named pipe that counts how often a reader opened it, with a writer thread that answers
// every open at once (and so never leaves a reader blocked).
class PipeWatch {
public:
    explicit PipeWatch(const QString& path) : name(QFile::encodeName(path))
    {
        made = ::mkfifo(name.constData(), 0600) == 0;
        if (made)
            writer = std::thread([this] {
                for (;;) {
                    const int fd = ::open(name.constData(), O_WRONLY);
                    if (stop.load()) {
                        if (fd >= 0)
                            ::close(fd);
                        return;
                    }
                    if (fd < 0)
                        return;
                    ++opens;
                    ::close(fd);
                }
            });
    }
    ~PipeWatch()
    {
        if (!made)
            return;
        stop = true;
        // The writer waits in its open for a reader: this one lets it go.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        writer.join();
        if (fd >= 0)
            ::close(fd);
    }
    bool made = false;
    std::atomic<int> opens{0};

private:
    QByteArray name;
    std::atomic<bool> stop{false};
    std::thread writer;
};

// The window of objectName a plug-in made: the top-level widget of that name not among before.
QWidget* newWindowNamed(const QWidgetList& before, const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->objectName() == objectName)
            return w;
    return nullptr;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTemporaryDir> tmp;
    QString plugPath() const { return dir->filePath("PlugPath"); }

    void store(const QString& array, const QStringList& entries)
    {
        QSettings s(plugPath(), QSettings::IniFormat);
        s.beginWriteArray(array);
        for (int i = 0; i < entries.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue("plugin", entries.at(i));
        }
        s.endArray();
    }
    std::unique_ptr<TarnMainWindow> makeWindow(bool initialSetup = false)
    {
        return std::make_unique<TarnMainWindow>(QDir(QCoreApplication::applicationDirPath()), initialSetup);
    }
    template <typename T> static T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no child %s", name);
        return c;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // The help folder lives under the temporary folder: one of our own per test.
        tmp = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", QFile::encodeName(tmp->path()));
        tarl::SetConfigurePath(dir->path());
    }
    void cleanup()
    {
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        QVERIFY(!TarnPluginCompatibility);
        qunsetenv("TMPDIR");
    }

    void startsWithTheStoredLists_data()
    {
        QTest::addColumn<int>("firstUnloaded");
        QTest::newRow("publisher first") << 0;
        QTest::newRow("subscriber first") << 1;
    }
    void startsWithTheStoredLists()
    {
        QFETCH(int, firstUnloaded);
        const QString pub = pluginFile("testpublisher");
        const QString sub = pluginFile("testsubscriber");
        const QStringList standard = {pub + "<pub><" + dir->filePath("pub.db") + ">", sub + "<sub>"};
        const QStringList daemon = {pub + "<d1>", sub + "<d2><" + dir->filePath("d2.db") + ">"};
        const QStringList special = {sub};
        store("StandardPlugins", standard);
        store("DaemonPlugins", daemon);
        store("SpecialPlugins", special);

        auto window = makeWindow();
        QCOMPARE(tarl::LoaderRegister::getType(), tarl::LoaderRegister::GuiType);
        QVERIFY(TarnPluginCompatibility);
        QCOMPARE(TarnPluginCompatibility->parent(), window.get());
        QVERIFY(window->windowState() & Qt::WindowMinimized);

        auto* types = child<QTabWidget>(window.get(), "tabWidgetPluginType");
        QCOMPARE(tabTitles(types), (QStringList{"Standard", "Daemon", "OPC"}));
        QCOMPARE(types->currentIndex(), 0);

        const QList<PLUGINID> ids = tarl::RegisteredPluginIds();
        QCOMPARE(ids.size(), 2);
        QCOMPARE(itemTexts(window->listWidget(0)),
                 (QStringList{
                     QString("tarntestpublisher.so <pub> : Plugin Id # %1 Database <%2>")
                         .arg(ids.at(0))
                         .arg(dir->filePath("pub.db")),
                     QString("tarntestsubscriber.so <sub> : Plugin Id # %1 Database <sub.testsubscriber.db>")
                         .arg(ids.at(1))}));
        QCOMPARE(
            itemTexts(window->listWidget(1)),
            (QStringList{"tarntestpublisher.so <d1> : Plugin Id # -1 Database <d1.testpublisher.db>",
                         "tarntestsubscriber.so <d2> : Plugin Id # -1 Database <" + dir->filePath("d2.db") +
                             ">"}));
        QCOMPARE(
            itemTexts(window->listWidget(2)),
            (QStringList{"tarntestsubscriber.so <null> : Plugin Id # -1 Database <null.testsubscriber.db>"}));
        auto* first = static_cast<PluginQListWidgetItem*>(window->listWidget(0)->item(0));
        QCOMPARE(first->toolTip(), first->pluginInterface()->RequestLocalPluginDesc());
        QCOMPARE(first->getPluginEntry(), standard.at(0));

        auto* tree = child<QTreeWidget>(window.get(), "treeWidgetEntries");
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("tarntestpublisher.so"));
        QCOMPARE(tree->topLevelItem(0)->toolTip(0), pub);
        QCOMPARE(tree->headerItem()->text(0), QString("Plugin Base"));

        auto* tables = child<QTabWidget>(window.get(), "tabWidgetTable");
        QCOMPARE(tabTitles(tables), (QStringList{"tarntestpublisher.so", "tarntestsubscriber.so"}));
        auto* pubTable = qobject_cast<QTableView*>(tables->widget(0));
        auto* subTable = qobject_cast<QTableView*>(tables->widget(1));
        QVERIFY(pubTable && subTable);
        QTRY_COMPARE_WITH_TIMEOUT(pubTable->model()->rowCount(), 3, 30000);
        QCOMPARE(columnTexts(pubTable, 1), (QStringList{"pub.Bridge", "pub.Counter", "pub.Setting"}));
        QCOMPARE(columnTexts(pubTable, 0),
                 (QStringList{QString::number(ids.at(0)), QString::number(ids.at(0)),
                              QString::number(ids.at(0))}));
        QCOMPARE(columnTexts(pubTable, 3),
                 (QStringList{"Col=[1] Rows=[1] bridge", "Col=[1] Rows=[1] test counter",
                              "Col=[1] Rows=[1] stored setting"}));
        QCOMPARE(pubTable->model()->headerData(3, Qt::Horizontal).toString(), QString("Description"));
        QVERIFY(pubTable->verticalHeader()->isHidden());
        // Full names: the name column is as wide as its longest text.
        QVERIFY(pubTable->horizontalHeader()->sectionSize(1) >=
                pubTable->fontMetrics().horizontalAdvance("pub.Counter"));
        QCOMPARE(pubTable->horizontalHeader()->sectionResizeMode(1), QHeaderView::ResizeToContents);
        QVERIFY(pubTable->horizontalHeader()->stretchLastSection());
        // No check boxes: the cells carry no check state.
        QVERIFY(!pubTable->model()->index(0, 1).data(Qt::CheckStateRole).isValid());
        // The sort arrow sorts.
        pubTable->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(columnTexts(pubTable, 1), (QStringList{"pub.Setting", "pub.Counter", "pub.Bridge"}));
        pubTable->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(pubTable->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(subTable->model()->rowCount(), 0);

        // Unloading removes exactly the plug-in's own tab and tree item.
        QPointer<QTableView> gone = firstUnloaded == 0 ? pubTable : subTable;
        window->listWidget(0)->setCurrentRow(firstUnloaded);
        window->unloadPlugin(0);
        QVERIFY(!gone);
        QCOMPARE(tarl::RegisteredPluginIds(), QList<PLUGINID>{ids.at(1 - firstUnloaded)});
        QCOMPARE(tabTitles(tables),
                 QStringList{firstUnloaded == 0 ? "tarntestsubscriber.so" : "tarntestpublisher.so"});
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(window->listWidget(0)->count(), 1);

        // Unload in the daemon tab removes the entry only; Save stores the lists as shown.
        types->setCurrentIndex(1);
        window->listWidget(1)->setCurrentRow(0);
        window->unloadPlugin();
        QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
        window->savePluginList();
        QCOMPARE(storedArray(plugPath(), "StandardPlugins"), QStringList{standard.at(1 - firstUnloaded)});
        QCOMPARE(storedArray(plugPath(), "DaemonPlugins"), QStringList{daemon.at(1)});
        QCOMPARE(storedArray(plugPath(), "SpecialPlugins"), special);

        // Closing unloads the rest and shuts the core down; the lists are not saved.
        store("StandardPlugins", standard);
        QVERIFY(window->close());
        QVERIFY(window->hasShutDown());
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        QCOMPARE(window->listWidget(0)->count(), 0);
        QCOMPARE(tables->count(), 0);
        QVERIFY(!TarnPluginCompatibility);
        QVERIFY(!tarl::subcriber_registry);
        QCOMPARE(storedArray(plugPath(), "StandardPlugins"), standard);
    }

    void initialSetupWritesTheListsEmpty()
    {
        store("StandardPlugins", {pluginFile("testpublisher") + "<pub>"});
        store("DaemonPlugins", {pluginFile("testpublisher") + "<d>"});
        store("SpecialPlugins", {pluginFile("testpublisher") + "<o>"});
        auto window = makeWindow(true);
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        for (const char* array : {"StandardPlugins", "DaemonPlugins", "SpecialPlugins"}) {
            QSettings s(plugPath(), QSettings::IniFormat);
            QCOMPARE(s.beginReadArray(array), 0);
            s.endArray();
            QVERIFY2(s.childGroups().contains(array), array);
        }
        window->close();
    }

    // Lists that cannot be written are not taken as saved: the file's folder cannot be made
    // here (a file stands in its way), whoever runs the test.
    void saveThatFailsSaysSo()
    {
        {
            QFile blocker(dir->filePath("file"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        tarl::SetConfigurePath(dir->filePath("file/settings"));
        auto window = makeWindow();
        BoxCatcher box;
        box.arm();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be saved to .*file/settings/PlugPath"));
        window->savePluginList();
        QCOMPARE(box.title, QString("Save Plugin List"));
        QVERIFY2(box.text.startsWith("The plug-in lists could not be saved to "), qPrintable(box.text));
        window->close();
    }

    void emptyListsStartNormal()
    {
        auto window = makeWindow();
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        QCOMPARE(child<QTabWidget>(window.get(), "tabWidgetTable")->count(), 0);
        // Unload with nothing selected does nothing.
        window->unloadPlugin(0);
        window->close();
    }

    // Unload acts on the plug-in the operator picked, once: a second press (a double click on
    // the button) finds no plug-in picked, not the one that moved up into the empty place.
    void unloadPressedTwice_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Standard") << 0;
        QTest::newRow("Daemon") << 1;
    }
    void unloadPressedTwice()
    {
        QFETCH(int, tab);
        const QStringList entries = {pluginFile("testpublisher") + "<a>", pluginFile("testsubscriber") + "<b>",
                                     pluginFile("testpublisher") + "<c>"};
        store(tab == 0 ? "StandardPlugins" : "DaemonPlugins", entries);
        auto window = makeWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* types = child<QTabWidget>(window.get(), "tabWidgetPluginType");
        types->setCurrentIndex(tab);
        QListWidget* list = window->listWidget(tab);
        QCOMPARE(list->count(), 3);
        const int registered = tarl::RegisteredPluginIds().size();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->currentRow(), 1);
        auto* unload = child<QPushButton>(window.get(), "pushButtonUnLoad");
        QTest::mouseClick(unload, Qt::LeftButton);
        QTest::mouseClick(unload, Qt::LeftButton);
        QCOMPARE(list->count(), 2);
        QCOMPARE(static_cast<PluginQListWidgetItem*>(list->item(0))->getPluginEntry(), entries.at(0));
        QCOMPARE(static_cast<PluginQListWidgetItem*>(list->item(1))->getPluginEntry(), entries.at(2));
        QCOMPARE(tarl::RegisteredPluginIds().size(), tab == 0 ? registered - 1 : registered);
        // The next pick is unloaded as usual.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(unload, Qt::LeftButton);
        QCOMPARE(list->count(), 1);
        QCOMPARE(static_cast<PluginQListWidgetItem*>(list->item(0))->getPluginEntry(), entries.at(0));
        window->close();
    }

    void refusedEntries_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString missing = QDir::tempPath() + "/no/such/tarnnothing.so";
        QTest::newRow("unreadable") << 0 << missing + "<x>"
                                    << "File access to plugin"
                                    << "Cannot read plugin file " + missing;
        // A folder reads as readable, but no list can load it as a plug-in.
        const QString folder = QFileInfo(QFINDTESTDATA("tst_mainwindow.cpp")).absolutePath();
        for (int list : {0, 1, 2})
            QTest::newRow(qPrintable(QString("folder, list %1").arg(list)))
                << list << folder + "<f>"
                << "File access to plugin"
                << "Cannot read plugin file " + folder;
        const QString notAPlugin = QFINDTESTDATA("tst_mainwindow.cpp");
        QTest::newRow("not a library") << 0 << notAPlugin << "Plugin loader"
                                       << "Cannot be loaded file " + notAPlugin;
        // Loaded, it would end the program in its Load.
        const QString unresolved = pluginFile("unresolved");
        QTest::newRow("calls a function nothing defines") << 0 << unresolved + "<u>" << "Plugin loader"
                                                          << "Cannot be loaded file " + unresolved;
        const QString pub = pluginFile("testpublisher");
        const QString notLoaded = "The plug-in entry %1 is not loaded: %2";
        struct Bad {
            const char* row;
            QString entry;
            QString reason;
        };
        const Bad bad[] = {
            {"database server", pub + "<p><QPSQL:h:5432:u:s3cret:d>",
             "it names a database server; only SQLite database files are supported"},
            {"empty instance", pub + "<>", "the instance name is empty"},
            {"escaping instance", pub + "<../../escape>", "the instance name holds \"/\""},
            {"backslash", pub + "<a\\b>", "the instance name holds \"\\\""},
            {"dot", pub + "<.>", "the instance name \".\" is not allowed"},
            {"dot dot", pub + "<..>", "the instance name \"..\" is not allowed"},
            {"control character", pub + "<a\tb>", "the instance name holds a control character (U+0009)"},
            {"too long", pub + "<" + QString(256, 'n') + ">", "the instance name is longer than 255 characters"},
            {"unclosed group", pub + "<pub", "a \"<\" has no closing \">\""},
            {"empty database", pub + "<p><>", "the database name is empty"},
            {"NUL in the database name", pub + "<p><" + QDir::tempPath() + "/a" + QChar(0) + "b.db>",
             "the database name holds a NUL character"},
        };
        for (const Bad& b : bad) {
            QString shown = b.entry;
            shown.replace("s3cret", "***");
            for (int list : {0, 1, 2})
                QTest::newRow(qPrintable(QString("%1, list %2").arg(b.row).arg(list)))
                    << list << b.entry << "Plugin loader" << notLoaded.arg(shown, b.reason);
        }
    }
    void refusedEntries()
    {
        QFETCH(int, list);
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, text);
        auto window = makeWindow();
        BoxCatcher box;
        box.arm();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^plug-in entry .* refused: "));
        QVERIFY(!window->loadPluginFile(entry, list));
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, text);
        QCOMPARE(window->listWidget(list)->count(), 0);
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        QVERIFY(!window->loadPluginFile(pluginFile("testpublisher"), 3));
        window->close();
    }

    // A refusal shows the entry or the name as it was given, as text: markup in it ("<img
    // src=...>" as an instance name) is neither drawn nor does it make the window read the
    // file it names (a pipe there would block the window for good).
    void refusalsShowNamesAsText_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("stored entry") << false;
        QTest::newRow("instance name typed in the load dialog") << true;
    }
    void refusalsShowNamesAsText()
    {
        QFETCH(bool, typed);
        PipeWatch pipe(dir->filePath("picture"));
        QVERIFY(pipe.made);
        const QString instance = "<img src=" + dir->filePath("picture") + ">";
        const QString pub = pluginFile("testpublisher");
        auto window = makeWindow();
        QString title;
        QString text;
        if (typed) {
            onNextModal<QFileDialog>([&](QFileDialog* d) {
                d->selectFile(pub);
                QMetaObject::invokeMethod(d, "accept");
                onNextModal<QInputDialog>([&](QInputDialog* in) {
                    in->setTextValue(instance);
                    in->accept();
                    onNextModal<QMessageBox>([&](QMessageBox* box) {
                        title = box->windowTitle();
                        text = box->text();
                        box->button(QMessageBox::Ok)->click();
                        onNextModal<QInputDialog>([](QInputDialog* again) { again->reject(); });
                    });
                });
            });
            window->loadPlugin();
            QCOMPARE(title, QString("Tarn Plugin Dialog"));
            QCOMPARE(text, "The instance name \"" + instance + "\" cannot be used: the instance name holds \"<\"");
        }
        else {
            BoxCatcher box;
            box.arm();
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^plug-in entry .* refused: "));
            QVERIFY(!window->loadPluginFile(pub + instance, 0));
            title = box.title;
            text = box.text;
            QCOMPARE(title, QString("Plugin loader"));
            QCOMPARE(text, "The plug-in entry " + pub + instance + " is not loaded: the instance name holds \"/\"");
        }
        QCOMPARE(pipe.opens.load(), 0);
        QCOMPARE(window->listWidget(0)->count(), 0);
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        window->close();
    }

    // One instance name per plug-in, also when the stored list names it twice; other plug-ins
    // (a window, a companion) may run under the same name. ":" and blanks are allowed (links
    // name their peer in the instance name).
    void instanceNamesAreUnique()
    {
        const QString pub = pluginFile("testpublisher");
        const QString sub = pluginFile("testsubscriber");
        store("StandardPlugins", {pub + "<peer 10.0.0.1:4801>", sub + "<peer 10.0.0.1:4801>",
                                  sub + "<peer 10.0.0.1:4801>", sub + "<s>"});
        store("DaemonPlugins", {pub + "<d>", sub + "<d>", sub + "<d>"});
        QStringList texts;
        QPointer<QTimer> waiting;
        std::function<void()> catchBoxes = [&] {
            waiting = onNextModal<QMessageBox>([&](QMessageBox* box) {
                texts << box->text();
                box->button(QMessageBox::Ok)->click();
                catchBoxes();
            });
        };
        catchBoxes();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: the instance name \"peer 10.0.0.1:4801\" "
                                                              "is already in use by plug-in \"testsubscriber\""));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: the instance name \"d\" is already in this "
                                                              "list for plug-in \"testsubscriber\""));
        auto window = makeWindow();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 3);
        QCOMPARE(window->listWidget(0)->count(), 3);
        QCOMPARE(window->listWidget(1)->count(), 2);
        QCOMPARE(window->instanceNameProblem("s", 0, "testsubscriber"),
                 QString("the instance name \"s\" is already in use by plug-in \"testsubscriber\""));
        QCOMPARE(window->instanceNameProblem("s", 0, "testpublisher"), QString());
        QCOMPARE(window->instanceNameProblem("s", 1, "testsubscriber"), QString());
        QCOMPARE(window->instanceNameProblem("d", 1, "testsubscriber"),
                 QString("the instance name \"d\" is already in this list for plug-in \"testsubscriber\""));
        QCOMPARE(window->instanceNameProblem("d", 1, "testglobal"), QString());
        QCOMPARE(window->instanceNameProblem("plc: line 1", 2, "testpublisher"), QString());
        // The status bar separates its words from the path.
        QVERIFY(window->loadPluginFile(pub + "<third>", 0));
        QCOMPARE(window->statusBar()->currentMessage(), "Plugin loaded " + pub);
        // The same file through a link under another name is still that plug-in.
        QTemporaryDir links;
        const QString linked = links.filePath("tarnlinked.so");
        QVERIFY(QFile::link(pub, linked));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: the instance name \"third\" is already in use "
                                                              "by plug-in \"testpublisher\", loaded from the same file"));
        QVERIFY(!window->loadPluginFile(linked + "<third>", 0));
        QCOMPARE(texts.size(), 3);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 4);
        QVERIFY(window->loadPluginFile(linked + "<fourth>", 0));
        // So it is in a list that is only edited here: where that list is loaded, the link
        // under a name the file already runs with would be refused.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: the instance name \"d\" is already in this "
                                                              "list for plug-in \"testpublisher\", from the same file"));
        QVERIFY(!window->loadPluginFile(linked + "<d>", 1));
        QCOMPARE(texts.size(), 4);
        QCOMPARE(window->listWidget(1)->count(), 2);
        QVERIFY(window->loadPluginFile(linked + "<e>", 1));
        QCOMPARE(window->instanceNameProblem("e", 1, "testpublisher", pub),
                 "the instance name \"e\" is already in this list for plug-in \"linked\", from the same file \"" +
                     linked + "\"");
        delete waiting;
        window->close();
    }

    // The display text shows the instance name as the entry gives it, whatever it holds.
    void itemTextShowsTheInstanceAsGiven_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("instance");
        for (int list : {0, 1}) {
            for (const char* instance : {"%1", "%2 of 3", "line 100%", "a%1b%2"})
                QTest::newRow(qPrintable(QString("%1, list %2").arg(instance, QString::number(list)))) << list << instance;
        }
    }
    void itemTextShowsTheInstanceAsGiven()
    {
        QFETCH(int, list);
        QFETCH(QString, instance);
        auto window = makeWindow();
        const QString database = dir->filePath("p.db");
        QVERIFY(window->loadPluginFile(pluginFile("testpublisher") + "<" + instance + "><" + database + ">", list));
        const QString id = list == 0 ? QString::number(tarl::RegisteredPluginIds().value(0)) : QString("-1");
        QCOMPARE(window->listWidget(list)->item(0)->text(),
                 "tarntestpublisher.so <" + instance + "> : Plugin Id # " + id + " Database <" + database + ">");
        window->close();
    }

    void loadDialog_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("array");
        QTest::addColumn<QString>("instance");
        QTest::newRow("standard") << 0 << "QSQLITE"
                                  << "StandardPlugins" << "p1";
        QTest::newRow("daemon") << 1 << "QSQLITE"
                                << "DaemonPlugins" << "p1";
        QTest::newRow("OPC") << 2 << "QSQLITE"
                             << "SpecialPlugins" << "p1";
        // A peer's address in the instance name makes a database path of six colon parts.
        QTest::newRow("standard, five colons in the instance") << 0 << "QSQLITE"
                                                               << "StandardPlugins" << "fe80::a:b:c:d";
    }
    void loadDialog()
    {
        QFETCH(int, list);
        QFETCH(QString, driver);
        QFETCH(QString, array);
        QFETCH(QString, instance);
        {
            QSettings s(plugPath(), QSettings::IniFormat);
            s.setValue("default_database", driver);
            s.setValue("default_database_password", "s3cret");
            s.setValue("database_ip", "dbhost");
            s.setValue("database_user", "u");
            s.setValue("default_database_service_port", "3306");
        }
        auto window = makeWindow();
        child<QTabWidget>(window.get(), "tabWidgetPluginType")->setCurrentIndex(list);
        const QString file = pluginFile("testpublisher");
        const QString folder = QFileInfo(file).absolutePath();
        QString refusedText;
        onNextModal<QFileDialog>([&](QFileDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Plugin Loader"));
            QCOMPARE(d->nameFilters(), QStringList{"Plugins(*.so)"});
            d->selectFile(file);
            QMetaObject::invokeMethod(d, "accept");
            // A name that cannot be part of an entry is refused and asked for again.
            onNextModal<QInputDialog>([&](QInputDialog* in) {
                QCOMPARE(in->textValue(), QString("null"));
                QCOMPARE(in->labelText(), QString("Instance name, unique for this plugin:"));
                in->setTextValue("p1>/../x");
                onNextModal<QMessageBox>([&](QMessageBox* box) {
                    refusedText = box->text();
                    box->button(QMessageBox::Ok)->click();
                    onNextModal<QInputDialog>([instance](QInputDialog* again) {
                        again->setTextValue(instance);
                        again->accept();
                    });
                });
                in->accept();
            });
        });
        window->loadPlugin();
        QVERIFY(refusedText.contains("p1>/../x"));
        QCOMPARE(window->listWidget(list)->count(), 1);
        auto* item = static_cast<PluginQListWidgetItem*>(window->listWidget(list)->item(0));
        const QString expected = driver == "QSQLITE"
                                     ? file + "<" + instance + "><" + folder + "/" + instance + ".tarntestpublisher.db>"
                                     : file + "<" + instance + "><QMYSQL:dbhost:3306:u::tarnwerk>";
        QCOMPARE(item->getPluginEntry(), expected);
        QVERIFY(!item->text().contains("s3cret"));
        QCOMPARE(tarl::RegisteredPluginIds().size(), list == 0 ? 1 : 0);
        QCOMPARE(item->text().contains("Plugin Id # -1"), list != 0);
        QCOMPARE(window->pluginFolder(), folder);
        window->savePluginList();
        QCOMPARE(storedArray(plugPath(), array), QStringList{expected});
        window->close();
    }

    // A database folder with a ">" would be cut at it when the entry is read back: the dialog
    // refuses it instead of storing an entry that names another database.
    void loadDialogRefusesAPathThatBreaksTheEntry()
    {
        {
            QSettings s(plugPath(), QSettings::IniFormat);
            s.setValue("sqlite_database_use_other_directory", true);
            s.setValue("sqlite_data_path", dir->filePath("a>b"));
        }
        auto window = makeWindow();
        QString refusedText;
        onNextModal<QFileDialog>([&](QFileDialog* d) {
            d->selectFile(pluginFile("testpublisher"));
            QMetaObject::invokeMethod(d, "accept");
            onNextModal<QInputDialog>([&](QInputDialog* in) {
                in->setTextValue("p1");
                onNextModal<QMessageBox>([&](QMessageBox* box) {
                    refusedText = box->text();
                    box->button(QMessageBox::Ok)->click();
                });
                in->accept();
            });
        });
        window->loadPlugin();
        QVERIFY2(refusedText.contains(dir->filePath("a>b") + "/p1.tarntestpublisher.db"), qPrintable(refusedText));
        QCOMPARE(window->listWidget(0)->count(), 0);
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        window->close();
    }

    // A quit signal while the load dialog tells why a name cannot be used ends the dialog:
    // no further question keeps the program from ending, and nothing is loaded.
    void quitSignalDuringTheLoadDialog()
    {
        auto window = makeWindow();
        SignalQuitter quitter;
        int askedAgain = 0;
        bool refused = false;
        QPointer<QTimer> again;
        onNextModal<QFileDialog>([&](QFileDialog* d) {
            d->selectFile(pluginFile("testpublisher"));
            QMetaObject::invokeMethod(d, "accept");
            onNextModal<QInputDialog>([&](QInputDialog* in) {
                in->setTextValue("a/b");
                onNextModal<QMessageBox>([&](QMessageBox*) {
                    refused = true;
                    again = onNextModal<QInputDialog>([&](QInputDialog* next) {
                        ++askedAgain;
                        next->setTextValue("p1");
                        next->accept();
                    });
                    ::raise(SIGTERM);
                });
                in->accept();
            });
        });
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        bound.start(30000);
        QTimer::singleShot(0, window.get(), [&] { window->loadPlugin(); });
        const int result = QCoreApplication::exec();
        delete again;
        tarl::ClearLoadingStop();
        QVERIFY(refused);
        QCOMPARE(result, 0);
        QCOMPARE(askedAgain, 0);
        QCOMPARE(window->listWidget(0)->count(), 0);
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        window->close();
    }

    void pluginAsksToBeUnloaded()
    {
        store("StandardPlugins",
              {pluginFile("testpublisher") + "<pub>", pluginFile("testsubscriber") + "<sub>"});
        auto window = makeWindow();
        auto* item = static_cast<PluginQListWidgetItem*>(window->listWidget(0)->item(1));
        const PLUGINID id = item->pluginInterface()->GetLocalPluginId();
        // A help link from the plug-in's thread shows the page in the window.
        tarl::PluginInterface* plugin = item->pluginInterface();
        QMetaObject::invokeMethod(
            plugin, [plugin] { emit plugin->signal_setHelpHyperLink("tarn/ProgrammingNotes.html"); });
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QString("tarn <tarn/ProgrammingNotes.html>"), 30000);
        window->unloadPluginById(-1);
        window->unloadPluginById(id + 100);
        QCOMPARE(window->listWidget(0)->count(), 2);
        // The operator had picked the plug-in that goes: no other one takes its place as the pick.
        window->listWidget(0)->setCurrentRow(1);
        emit item->pluginInterface()->PluginDesiresUnloading(id);
        QTRY_COMPARE_WITH_TIMEOUT(window->listWidget(0)->count(), 1, 30000);
        QCOMPARE(window->listWidget(0)->currentRow(), -1);
        QCOMPARE(tabTitles(child<QTabWidget>(window.get(), "tabWidgetTable")),
                 QStringList{"tarntestpublisher.so"});
        window->close();
    }

    // A window plug-in whose window closes while it is told that a plug-in goes: its code runs
    // in the window's thread inside that unload, and the close asks for its own unloading. The
    // request is answered once the unload has returned; each plug-in goes once, the others stay.
    void windowClosedWhileToldOfAnUnload_data()
    {
        QTest::addColumn<int>("unloadedRow");
        QTest::addColumn<QStringList>("tabsLeft");
        QTest::newRow("told that another plug-in goes") << 0 << QStringList{"tarntestsubscriber.so"};
        QTest::newRow("told that it goes itself")
            << 1 << QStringList{"tarntestpublisher.so", "tarntestsubscriber.so"};
    }
    void windowClosedWhileToldOfAnUnload()
    {
        QFETCH(int, unloadedRow);
        QFETCH(QStringList, tabsLeft);
        store("StandardPlugins", {pluginFile("testpublisher") + "<pub>", pluginFile("genericgui") + "<w>",
                                  pluginFile("testsubscriber") + "<sub>"});
        const QWidgetList before = QApplication::topLevelWidgets();
        auto window = makeWindow();
        QPointer<QWidget> pluginWindow = newWindowNamed(before, QStringLiteral("GenericWidget"));
        QVERIFY(pluginWindow);
        QListWidget* list = window->listWidget(0);
        tarl::PluginInterface* gui = static_cast<PluginQListWidgetItem*>(list->item(1))->pluginInterface();
        const PLUGINID goes =
            static_cast<PluginQListWidgetItem*>(list->item(unloadedRow))->pluginInterface()->GetLocalPluginId();
        QWidget* closing = pluginWindow.data();
        connect(gui, &tarl::PluginInterface::signal_InterfaceUnloading, closing, [closing, goes](PLUGINID id) {
            if (id == goes)
                closing->close();
        });
        list->setCurrentRow(unloadedRow);
        window->unloadPlugin(0);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), tabsLeft.size(), 30000);
        // Anything asked during the unload was queued before this marker.
        bool marked = false;
        QMetaObject::invokeMethod(window.get(), [&marked] { marked = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(marked, 30000);
        QCOMPARE(tarl::RegisteredPluginIds().size(), tabsLeft.size());
        QCOMPARE(list->count(), tabsLeft.size());
        QCOMPARE(tabTitles(child<QTabWidget>(window.get(), "tabWidgetTable")), tabsLeft);
        QCOMPARE(child<QTreeWidget>(window.get(), "treeWidgetEntries")->topLevelItemCount(), tabsLeft.size());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pluginWindow.isNull());
        window->close();
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
    }

    // A window plug-in's Load queues the binding of its form into the GUI thread; the manager
    // may close, unloading and deleting the plug-in, before that call arrives.
    void windowClosedBeforeItsFormWasBound()
    {
        store("StandardPlugins", {pluginFile("genericgui") + "<w>"});
        const QWidgetList before = QApplication::topLevelWidgets();
        auto window = makeWindow();
        QPointer<QWidget> pluginWindow = newWindowNamed(before, QStringLiteral("GenericWidget"));
        QVERIFY(pluginWindow);
        QVERIFY(window->close());
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        // The window's entries, and with them the plug-in objects, go before anything else runs.
        window.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pluginWindow.isNull());
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
    }

    void helpPages_data()
    {
        QTest::addColumn<QString>("tempFolder");
        QTest::newRow("plain") << QString();
        // A "#" in the temporary folder's path belongs to the folder, not to the link's anchor.
        QTest::newRow("hash in the temporary folder") << QString("a#b");
        QTest::newRow("non-ASCII temporary folder") << QString::fromUtf8("v\xc3\xa4rme");
        // The title names the page within the help folder, whatever folders lie above it.
        QTest::newRow("temporary folder named tarn") << QString("tarn");
    }
    void helpPages()
    {
        QFETCH(QString, tempFolder);
        if (!tempFolder.isEmpty()) {
            QVERIFY(QDir(tmp->path()).mkpath(tempFolder));
            qputenv("TMPDIR", QFile::encodeName(tmp->path() + "/" + tempFolder));
        }
        auto window = makeWindow();
        auto* view = child<QTextBrowser>(window.get(), "webViewPluginHelp");
        const QString help = QDir::tempPath() + "/tarn-" + QString::number(::getuid()) + "/tarn/";
        // The shell's own page is shown at start, from the user's private help folder.
        QCOMPARE(view->source(), QUrl::fromLocalFile(help + "tarn/tarn.html"));
        QCOMPARE(window->windowTitle(), QString("tarn"));
        QCOMPARE(QFileInfo(QDir::tempPath() + "/tarn-" + QString::number(::getuid())).permissions() & 0x0077,
                 QFile::Permissions());

        window->setHelpHyperLink("tarn/TarnLanguageHowTo.html#top");
        QUrl expected = QUrl::fromLocalFile(help + "tarn/TarnLanguageHowTo.html");
        expected.setFragment("top");
        QCOMPARE(view->source(), expected);
        QCOMPARE(window->windowTitle(), QString("tarn <tarn/TarnLanguageHowTo.html#top>"));
        window->setHelpHyperLink("tarn/missing.html#x");
        QCOMPARE(view->source(), expected);
        // A link that names a folder, or the help folder itself, is no page either.
        const QString title = window->windowTitle();
        for (const QString& folder : {QString("tarn"), QString("tarn/#x"), QString()}) {
            window->setHelpHyperLink(folder);
            QCOMPARE(view->source(), expected);
            QCOMPARE(window->windowTitle(), title);
        }

        window->actionTarnHelp();
        QCOMPARE(view->source(), QUrl::fromLocalFile(help + "tarn/tarn.html"));
        window->actionLanguageHowTo();
        QCOMPARE(view->source(), QUrl::fromLocalFile(help + "tarn/TarnLanguageHowTo.html"));

        // An entry without a plug-in has no page: the product's web address is offered.
        QVERIFY(window->loadPluginFile(pluginFile("testsubscriber") + "<d>", 1));
        window->itemClicked(window->listWidget(1)->item(0));
        QCOMPARE(window->windowTitle(), QString("tarn <%1>").arg(tarl::TarnHelpWebAddress));
        QVERIFY(view->toHtml().contains(tarl::TarnHelpWebAddress));
        window->close();
    }

    // A page name holds what a file name may hold: none of it is read as a part of an address
    // (a "%" as an escape, a "?" as a query), and the title names the page as the link did.
    void helpPageNamesAsTheLinkGivesThem_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("non-ASCII") << QString::fromUtf8("tarn/Hilfe-\xc3\xa4\xc3\xb6.html");
        QTest::newRow("percent sign") << QString("tarn/50%41.html");
        QTest::newRow("question mark") << QString("tarn/why?.html");
        QTest::newRow("space") << QString("tarn/two words.html");
        QTest::newRow("folder above the page") << QString("tarn/../tarn/up.html");
    }
    void helpPageNamesAsTheLinkGivesThem()
    {
        QFETCH(QString, page);
        auto window = makeWindow();
        auto* view = child<QTextBrowser>(window.get(), "webViewPluginHelp");
        const QString help = QDir::tempPath() + "/tarn-" + QString::number(::getuid()) + "/tarn/";
        {
            QFile f(help + page);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body><p>first</p><a name=\"st\xc3\xa4ll\">its own page</a></body></html>");
        }
        const QString anchor = QString::fromUtf8("st\xc3\xa4ll");
        window->setHelpHyperLink(page + "#" + anchor);
        QUrl expected = QUrl::fromLocalFile(help + page);
        expected.setFragment(anchor);
        QCOMPARE(view->source(), expected);
        QCOMPARE(view->source().toLocalFile(), help + page);
        QVERIFY(view->toPlainText().contains("its own page"));
        QCOMPARE(window->windowTitle(), "tarn <" + page + "#" + anchor + ">");
        window->close();
    }

    // A plug-in item shows the plug-in's page: from "plugindocs" beside the program first,
    // else from the copy in the help folder.
    void pluginItemShowsItsPage_data()
    {
        QTest::addColumn<bool>("inDocs");
        QTest::addColumn<bool>("inHelpFolder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plugindocs") << true << true << "docs";
        QTest::newRow("help folder") << false << true << "help";
        QTest::newRow("neither") << false << false << "web";
    }
    void pluginItemShowsItsPage()
    {
        QFETCH(bool, inDocs);
        QFETCH(bool, inHelpFolder);
        QFETCH(QString, shown);
        QTemporaryDir app;
        const QString page = "testpublisher/testpublisher.html";
        const QString help = QDir::tempPath() + "/tarn-" + QString::number(::getuid()) + "/tarn/";
        const auto write = [&](const QString& file) {
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body>publisher help</body></html>");
        };
        if (inDocs)
            write(app.filePath("plugindocs/" + page));
        store("StandardPlugins", {pluginFile("testpublisher") + "<pub>"});
        TarnMainWindow window(QDir(app.path()), false);
        if (inHelpFolder)
            write(help + page);
        window.itemClicked(window.listWidget(0)->item(0));
        auto* view = child<QTextBrowser>(&window, "webViewPluginHelp");
        if (shown == "docs")
            QCOMPARE(view->source(), QUrl::fromLocalFile(app.filePath("plugindocs/" + page)));
        else if (shown == "help")
            QCOMPARE(window.windowTitle(), "tarn <" + page + ">");
        else
            QCOMPARE(window.windowTitle(), QString("tarn <%1>").arg(tarl::TarnHelpWebAddress));
        window.close();
    }

    void aboutBoxes_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        // What the box says of the versions and builds, in every language.
        const QStringList versions{QString("Qt %1 (").arg(qVersion()), "TarnCore-2.0.8 + TarnLib-2.1.0 +",
                                   "TarnQwt-6.1.0 + TarnSbi-2.1.0", "SVN Version 2, Build 3740 of Fri, 22 Jun 2018",
                                   "SVN TarnCore, Build 1792 of Wed, 20 Jun 2018"};
        QTest::newRow("Tarn") << "tarn"
                              << "en"
                              << "About Tarn"
                              << QStringList{"The Tarn platform provides a reliable high",
                                             "performance plugin based design for industrial",
                                             "control and communication applications.",
                                             "", "", "", "", "", "", "",
                                             "Tarn plug-in platform for paper machine quality control"}
                                 + versions;
        QTest::newRow("Qt") << "qt"
                            << "en"
                            << "About Qt" << QStringList{QString("Qt Version running is %1").arg(qVersion())};
        // The translated text keeps its places for the versions, builds and dates.
        QTest::newRow("Tarn in German")
            << "tarn"
            << "de" << QString::fromUtf8("\xc3\x9c" "ber Tarn")
            << QStringList{QString::fromUtf8("Die Tarn-Plattform bietet einen zuverl\xc3\xa4ssigen, leistungsf\xc3\xa4higen"),
                           QString::fromUtf8("auf Plugins beruhenden Aufbau f\xc3\xbcr industrielle"),
                           "Steuerungs- und Kommunikationsanwendungen.",
                           "", "", "", "", "", "", "",
                           QString::fromUtf8("Tarn-Plugin-Plattform f\xc3\xbcr die Qualit\xc3\xa4tsregelung von Papiermaschinen")}
                   + versions;
        QTest::newRow("Qt in German") << "qt"
                                      << "de" << QString::fromUtf8("\xc3\x9c" "ber Qt")
                                      << QStringList{QString("Laufende Qt-Version: %1").arg(qVersion())};
    }
    void aboutBoxes()
    {
        QFETCH(QString, which);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        auto window = makeWindow();
        window->loadLanguage(language, "*");
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(window.get(), "pushButtonLoad")->text(),
                                  QString(language == "de" ? "&Laden" : "&Load"), 30000);
        QString shownTitle, text;
        bool picture = false;
        onNextModal<QMessageBox>([&](QMessageBox* box) {
            shownTitle = box->windowTitle();
            text = box->informativeText();
            picture = !box->iconPixmap().isNull();
            box->accept();
        });
        if (which == "tarn")
            window->actionAboutTarn();
        else
            window->actionAboutQT();
        QCOMPARE(shownTitle, title);
        QVERIFY(picture);
        const QStringList shown = text.split('\n');
        QCOMPARE(shown.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(shown.at(i).startsWith(lines.at(i)) && (lines.at(i).size() > 0 || shown.at(i).isEmpty()),
                     qPrintable(shown.at(i)));
        if (which == "tarn")
            QVERIFY(shown.at(11).endsWith(QString(", %1 bit) + openssl-1.0.2n").arg(QSysInfo::WordSize)));
        window->close();
    }

    void printsTheHelpPage()
    {
        auto window = makeWindow();
        window->actionLanguageHowTo();
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tmp->filePath("help.pdf"));
        emit window->printHelp(&printer);
        QFile pdf(tmp->filePath("help.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        window->close();
    }

    void refusesAHelpFolderThatIsALink()
    {
        QTemporaryDir elsewhere;
        const QString link = QDir::tempPath() + "/tarn-" + QString::number(::getuid());
        QVERIFY(QFile::link(elsewhere.path(), link));
        auto window = makeWindow();
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QCOMPARE(window->windowTitle(), QString("tarn <%1>").arg(tarl::TarnHelpWebAddress));
        window->close();
    }

    void doubleClickTogglesFullScreen()
    {
        auto window = makeWindow();
        window->show();
        QTest::mouseDClick(window.get(), Qt::LeftButton);
        QVERIFY(window->windowState() & Qt::WindowFullScreen);
        QTest::mouseDClick(window.get(), Qt::LeftButton);
        QVERIFY(!(window->windowState() & Qt::WindowFullScreen));
        window->close();
    }

    void languageMenu()
    {
        auto window = makeWindow();
        auto* menu = child<QMenu>(window.get(), "menu_Language");
        QStringList languages;
        QAction* german = nullptr;
        QAction* english = nullptr;
        const auto actions = menu->actions();
        for (QAction* a : actions) {
            if (a->isSeparator())
                continue;
            languages << a->data().toString();
            QVERIFY2(!a->icon().actualSize(QSize(16, 16)).isEmpty(), qPrintable(a->data().toString()));
            if (a->data() == "de")
                german = a;
            if (a->data() == "en")
                english = a;
        }
        languages.sort();
        QCOMPARE(languages,
                 (QStringList{"de", "en", "es_MX", "fi", "ko", "ms", "ru", "sv", "zh_CN", "zh_TW"}));
        QVERIFY(german && english);
        QCOMPARE(german->text(), QString("Deutsch"));
        auto* load = child<QPushButton>(window.get(), "pushButtonLoad");
        window->actionLanguageHowTo();
        german->trigger();
        QCOMPARE(window->currentLanguage(), QString("de"));
        QTRY_COMPARE_WITH_TIMEOUT(load->text(), QString("&Laden"), 30000);
        QCOMPARE(child<QTabWidget>(window.get(), "tabWidgetPluginType")->tabText(2), QString("OPC"));
        // The title is translated again and keeps the page shown.
        QCOMPARE(window->windowTitle(), QString("tarn <tarn/TarnLanguageHowTo.html>"));
        english->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(load->text(), QString("&Load"), 30000);
        window->close();
    }

    // A plug-in loaded from the dialog after the operator chose a language shows its window in
    // that language, and follows the next choice.
    void pluginLoadedLaterFollowsTheLanguage()
    {
        auto window = makeWindow();
        QAction* german = nullptr;
        QAction* english = nullptr;
        for (QAction* a : child<QMenu>(window.get(), "menu_Language")->actions()) {
            if (a->data() == "de")
                german = a;
            if (a->data() == "en")
                english = a;
        }
        QVERIFY(german && english);
        german->trigger();
        const QWidgetList before = QApplication::topLevelWidgets();
        onNextModal<QFileDialog>([&](QFileDialog* d) {
            d->selectFile(pluginFile("frontend"));
            QMetaObject::invokeMethod(d, "accept");
            onNextModal<QInputDialog>([](QInputDialog* in) {
                in->setTextValue("fe");
                in->accept();
            });
        });
        window->loadPlugin();
        QPointer<QWidget> frontend = newWindowNamed(before, "FrontEndWidget");
        QVERIFY(frontend);
        const auto listLabel = [&frontend] {
            for (QLabel* label : frontend->findChildren<QLabel*>())
                if (label->text() == "Publication list:" || label->text() == "Publikationsliste:")
                    return label->text();
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(listLabel(), QString("Publikationsliste:"), 30000);
        english->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(listLabel(), QString("Publication list:"), 30000);
        window->close();
    }

    // A translated plug-in unloaded while the operator switches languages and loaded again from
    // its entry: its new window comes up in the language chosen meanwhile, and follows the next
    // choice; the old window is gone.
    void pluginUnloadedAcrossLanguageChangesAndLoadedAgain()
    {
        const QString entry = pluginFile("frontend") + "<fe>";
        store("StandardPlugins", {entry});
        QWidgetList before = QApplication::topLevelWidgets();
        auto window = makeWindow();
        QPointer<QWidget> first = newWindowNamed(before, "FrontEndWidget");
        QVERIFY(first);
        QAction* german = nullptr;
        QAction* english = nullptr;
        for (QAction* a : child<QMenu>(window.get(), "menu_Language")->actions()) {
            if (a->data() == "de")
                german = a;
            if (a->data() == "en")
                english = a;
        }
        QVERIFY(german && english);
        const auto listLabel = [](QWidget* form) {
            for (QLabel* label : form->findChildren<QLabel*>())
                if (label->text() == "Publication list:" || label->text() == "Publikationsliste:")
                    return label->text();
            return QString();
        };
        german->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(listLabel(first), QString("Publikationsliste:"), 30000);
        window->listWidget(0)->setCurrentRow(0);
        window->unloadPlugin(0);
        QCOMPARE(window->listWidget(0)->count(), 0);
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull() || !first->isVisible(), 30000);
        english->trigger();
        QCOMPARE(window->currentLanguage(), QString("en"));
        german->trigger();
        QCOMPARE(window->currentLanguage(), QString("de"));
        before = QApplication::topLevelWidgets();
        QVERIFY(window->loadPluginFile(entry, 0));
        QPointer<QWidget> second = newWindowNamed(before, "FrontEndWidget");
        QVERIFY(second);
        QTRY_COMPARE_WITH_TIMEOUT(listLabel(second), QString("Publikationsliste:"), 30000);
        english->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(listLabel(second), QString("Publication list:"), 30000);
        QCOMPARE(child<QPushButton>(window.get(), "pushButtonLoad")->text(), QString("&Load"));
        window->close();
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
    }

    // Translations beside the program (the current folder) join the menu after a separator;
    // a component's file is found by its language whatever the component is called.
    void languageFromTheProgramFolder()
    {
        QTemporaryDir programFolder;
        QVERIFY(QDir(programFolder.path()).mkdir("translations"));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(programFolder.path());
        auto window = makeWindow();
        // Any of the shell's files serves as a component "extra" in a language "xx".
        QVERIFY(QFile::copy(":/translations/tarn_fi.qm", "translations/extra_xx.qm"));
        QVERIFY(QFile::copy(":/translations/tarn_sv.qm", "translations/extra_sv.qm"));
        window.reset();
        window = makeWindow();
        auto* menu = child<QMenu>(window.get(), "menu_Language");
        QStringList entries;
        for (QAction* a : menu->actions())
            entries << (a->isSeparator() ? QString("|") : a->data().toString());
        QCOMPARE(entries.count("|"), 1);
        QCOMPARE(entries.last(), QString("xx"));
        QCOMPARE(entries.count("sv"), 1);
        menu->actions().last()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(window.get(), "pushButtonLoad")->text(),
                                  QString("&Lataa"), 30000);
        window->close();
        window.reset();
        QDir::setCurrent(previous);
    }

    // What the name of a translation file beside the program says about its language: a menu
    // entry is never blank, and a name that gives no language makes no entry.
    void languageNamedByTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("language"); // empty: no entry for this file
        QTest::addColumn<QString>("text");
        QTest::newRow("known language") << "extra_pt.qm"
                                        << "pt" << QLocale("pt").nativeLanguageName();
        QTest::newRow("language Qt has no name for") << "extra_xx.qm"
                                                     << "xx"
                                                     << "xx";
        QTest::newRow("country form of an unknown language") << "extra_qq_QQ.qm"
                                                             << "qq_QQ"
                                                             << "qq_QQ";
        QTest::newRow("no component, no language") << "stray.qm"
                                                   << ""
                                                   << "";
        QTest::newRow("component with an empty language") << "extra_.qm"
                                                          << ""
                                                          << "";
    }
    void languageNamedByTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QTemporaryDir programFolder;
        QVERIFY(QDir(programFolder.path()).mkdir("translations"));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(programFolder.path());
        QVERIFY(QFile::copy(":/translations/tarn_fi.qm", "translations/" + file));
        auto window = makeWindow();
        QDir::setCurrent(previous);
        auto* menu = child<QMenu>(window.get(), "menu_Language");
        QStringList own;
        QStringList blank;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (a->text().isEmpty())
                blank << a->data().toString();
            if (a->data().toString() == language)
                QCOMPARE(a->text(), text);
        }
        bool afterSeparator = false;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                afterSeparator = true;
            else if (afterSeparator)
                own << a->data().toString();
        }
        QCOMPARE(blank, QStringList());
        QCOMPARE(own, language.isEmpty() ? QStringList() : QStringList{language});
        window->close();
    }

    // A translation file that is no translation leaves its component untranslated and says so.
    void translationFileThatIsNoTranslation_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a translation\n");
        QTest::newRow("truncated translation") << QByteArray("\x3c\xb8\x64\x18\xca\xef\x9c\x95", 8);
    }
    void translationFileThatIsNoTranslation()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir programFolder;
        QVERIFY(QDir(programFolder.path()).mkdir("translations"));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(programFolder.path());
        {
            QFile file("translations/extra_xx.qm");
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
        auto window = makeWindow();
        QAction* xx = nullptr;
        for (QAction* a : child<QMenu>(window.get(), "menu_Language")->actions())
            if (a->data().toString() == "xx")
                xx = a;
        QVERIFY(xx);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("translation file \\./translations/extra_xx\\.qm cannot be read.*extra"));
        xx->trigger();
        QCOMPARE(window->currentLanguage(), QString("xx"));
        QCOMPARE(child<QPushButton>(window.get(), "pushButtonLoad")->text(), QString("&Load"));
        QDir::setCurrent(previous);
        window->close();
    }

    void flagFallbacks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sameAs");
        QTest::newRow("zh_CN has its own") << "zh_CN"
                                           << "zh_CN";
        QTest::newRow("de_AT falls back to de") << "de_AT"
                                                << "de";
        QTest::newRow("en falls back to en_US") << "en"
                                                << "en_US";
    }
    void flagFallbacks()
    {
        QFETCH(QString, language);
        QFETCH(QString, sameAs);
        auto window = makeWindow(); // the flags are in the window's resources
        const QString format = ":/translations/flags/%1-flag-64.png";
        const QImage got = TarnMainWindow::flagIcon(format, language).pixmap(16, 16).toImage();
        const QImage want = QIcon(format.arg(sameAs)).pixmap(16, 16).toImage();
        QVERIFY(!got.isNull());
        QCOMPARE(got, want);
        QVERIFY(TarnMainWindow::flagIcon(format, "xx").actualSize(QSize(16, 16)).isEmpty());
        window->close();
    }

    // Database settings that cannot be written are not taken as saved.
    void propertiesThatCannotBeSavedSaySo()
    {
        {
            QFile blocker(dir->filePath("file"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        tarl::SetConfigurePath(dir->filePath("file/settings"));
        auto window = makeWindow();
        BoxCatcher box;
        onNextModal<QDialog>([&](QDialog* d) {
            d->findChild<QPushButton*>("pushButtonOk")->click();
            box.arm();
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("database settings could not be saved to .*file/settings/PlugPath"));
        window->actionProperties();
        QTRY_COMPARE_WITH_TIMEOUT(box.title, QString("Properties"), 30000);
        QVERIFY2(box.text.startsWith("The database settings could not be saved to "), qPrintable(box.text));
        window->close();
    }

    void propertiesActionWarnsWhenPluginsAreStored_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored list") << true;
        QTest::newRow("empty list") << false;
    }
    void propertiesActionWarnsWhenPluginsAreStored()
    {
        QFETCH(bool, stored);
        auto window = makeWindow(true);
        if (stored)
            store("StandardPlugins", {pluginFile("testpublisher") + "<pub>"});
        BoxCatcher box;
        onNextModal<QDialog>([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Properties"));
            d->findChild<QPushButton*>("pushButtonOk")->click();
            box.arm();
        });
        window->actionProperties();
        if (stored) {
            QTRY_COMPARE_WITH_TIMEOUT(box.title, QString("Property Actions"), 30000);
            QCOMPARE(box.text,
                     QString("You must unload and load the plugins, before any changes can be made!"));
        }
        else {
            // The action asks its questions modally and has returned: a box would have been caught.
            QCOMPARE(box.title, QString());
        }
        QSettings s(plugPath(), QSettings::IniFormat);
        QCOMPARE(s.value("default_database").toString(), QString("QSQLITE"));
        QCOMPARE(s.value("database_seq").toString(), QString("tarnwerk"));
        QVERIFY(s.contains("sqlite_data_path"));
        window->close();
    }

    // The real program: its window loads the standard list and a signal closes it cleanly; a
    // window plug-in's window, given up as it is unloaded after the event loop, is destroyed.
    void programRunsTheWindowAndStopsCleanly_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("shown") << QStringList{};
        QTest::newRow("hidden") << QStringList{"-n"};
        QTest::newRow("-g after -d") << QStringList{"-d", "-g"};
    }
    void programRunsTheWindowAndStopsCleanly()
    {
        QFETCH(QStringList, options);
        store("StandardPlugins",
              {pluginFile("testpublisher") + "<pub>", pluginFile("testsubscriber") + "<sub>",
               pluginFile("genericgui") + "<win>"});
        {
            QSettings t(dir->filePath("TarnPlugins"), QSettings::IniFormat);
            t.setValue("testpublisher/pub/interval", 50);
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", options + QStringList{"-c", dir->path()});
        QVERIFY(p.waitForStarted(5000));
        QByteArray out;
        // The signal comes once the counter reaches the subscriber after its first answer (which
        // may come at any count on a busy machine) and the window plug-in, loaded last, has made
        // its window, or there would be no window to take down.
        QVERIFY(QTest::qWaitFor(
            [&] {
                out += p.readAll();
                return out.contains("status 0 values [") && out.contains("tarl::GenericWidget::GenericWidget");
            },
            30000));
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        out += p.readAll();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(out.contains("Publication Down"), out.constData());
        QVERIFY2(out.contains("tarn gui application dir path:"), out.constData());
        QVERIFY2(out.contains("restoring current path:"), out.constData());
        QVERIFY2(out.contains("tarl::GenericWidget::~GenericWidget"), out.constData());
        QCOMPARE(storedArray(plugPath(), "StandardPlugins").size(), 3);
    }

    // A quit signal while the program tells at start why a stored entry is refused ends the
    // box and the program: the entries after it are not loaded, and the lists stay stored.
    void quitSignalWhileAStoredEntryIsRefused()
    {
        const QStringList stored{pluginFile("testpublisher") + "<pub>", pluginFile("missing") + "<gone>",
                                 pluginFile("testsubscriber") + "<sub>"};
        store("StandardPlugins", stored);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-c", dir->path()});
        QVERIFY(p.waitForStarted(5000));
        QByteArray out;
        // The box is up once the refusal is logged: nothing after it runs until it is answered.
        QVERIFY(QTest::qWaitFor(
            [&] {
                out += p.readAll();
                return out.contains("<gone> refused:");
            },
            30000));
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(30000));
        out += p.readAll();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(out.contains("signal 15 received"), out.constData());
        QVERIFY2(!out.contains("testsubscriber"), out.constData());
        QVERIFY2(out.contains("every plug-in unloaded"), out.constData());
        QCOMPARE(storedArray(plugPath(), "StandardPlugins"), stored);
    }

    // The operator closes a window plug-in's window: the manager unloads that plug-in at once,
    // and only it, also while its window is hidden or minimised.
    void windowPluginClosedByTheOperator_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("form");
        QTest::newRow("frontend") << "frontend" << "FrontEndWidget";
        QTest::newRow("generic window") << "genericgui" << "GenericWidget";
    }
    void windowPluginClosedByTheOperator()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, form);
        store("StandardPlugins", {pluginFile("testpublisher") + "<pub>", pluginFile(plugin) + "<w>",
                                  pluginFile("testsubscriber") + "<sub>"});
        const QWidgetList before = QApplication::topLevelWidgets();
        auto window = makeWindow();
        QPointer<QWidget> pluginWindow = newWindowNamed(before, form);
        QVERIFY(pluginWindow);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 3);
        const PLUGINID kept = tarl::RegisteredPluginIds().first();
        window->listWidget(0)->setCurrentRow(1);
        QVERIFY(pluginWindow->close());
        QCOMPARE(tarl::RegisteredPluginIds().size(), 2);
        QVERIFY(tarl::RegisteredPluginIds().contains(kept));
        QCOMPARE(window->listWidget(0)->count(), 2);
        QCOMPARE(window->listWidget(0)->currentRow(), -1);
        QCOMPARE(tabTitles(child<QTabWidget>(window.get(), "tabWidgetTable")),
                 (QStringList{"tarntestpublisher.so", "tarntestsubscriber.so"}));
        QCOMPARE(child<QTreeWidget>(window.get(), "treeWidgetEntries")->topLevelItemCount(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pluginWindow.isNull());
        window->close();
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
    }

    // The event loop of the program, with the window shown or kept hidden ("-n") at start:
    // closing a window plug-in's window unloads that plug-in alone, even when it was the last
    // window shown; closing the manager window ends the loop.
    void eventLoopAtStart_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("closeManager");
        QTest::addColumn<bool>("loopGoesOn");
        QTest::addColumn<int>("pluginsLeft");
        QTest::newRow("hidden, plug-in window closed") << true << false << true << 1;
        QTest::newRow("shown, manager closed") << false << true << false << 0;
    }
    void eventLoopAtStart()
    {
        QFETCH(bool, hidden);
        QFETCH(bool, closeManager);
        QFETCH(bool, loopGoesOn);
        QFETCH(int, pluginsLeft);
        store("StandardPlugins", {pluginFile("testpublisher") + "<pub>", pluginFile("genericgui") + "<w>"});
        const QWidgetList before = QApplication::topLevelWidgets();
        auto window = makeWindow();
        QPointer<QWidget> pluginWindow = newWindowNamed(before, QStringLiteral("GenericWidget"));
        QVERIFY(pluginWindow && pluginWindow->isVisible());
        window->showAtStart(hidden);
        QCOMPARE(window->isVisible(), !hidden);

        // Qt decides whether to end the loop when it announces that the last window shown has
        // gone; a marker queued then ends the loop with its own code if Qt has not ended it.
        auto looping = std::make_shared<bool>(true);
        const auto marker = connect(qApp, &QGuiApplication::lastWindowClosed, [looping] {
            QMetaObject::invokeMethod(
                qApp,
                [looping] {
                    if (*looping)
                        QCoreApplication::exit(42);
                },
                Qt::QueuedConnection);
        });
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        bound.start(30000);
        QWidget* closed = closeManager ? static_cast<QWidget*>(window.get()) : pluginWindow.data();
        QTimer::singleShot(0, closed, [closed] { closed->close(); });
        const int result = QCoreApplication::exec();
        *looping = false;
        disconnect(marker);
        QApplication::setQuitOnLastWindowClosed(true);
        QCOMPARE(result, loopGoesOn ? 42 : 0);
        QCOMPARE(tarl::RegisteredPluginIds().size(), pluginsLeft);
        QCOMPARE(window->listWidget(0)->count(), pluginsLeft);
        window->close();
    }

    // A stored entry is saved back as it was read, whatever its path holds.
    void storedEntriesAreSavedAsRead_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("groups");
        QTest::newRow("non-ASCII and a comma") << QString::fromUtf8("Pl\u00e4ne, gr\u00fcn \u7eb8") << "<p1>";
        QTest::newRow("blanks and a semicolon") << "a b;c" << QString::fromUtf8("<p \u00e9t\u00e9>");
        QTest::newRow("quote and percent") << "q\"x%1" << "<p%2>";
    }
    void storedEntriesAreSavedAsRead()
    {
        QFETCH(QString, folder);
        QFETCH(QString, groups);
        QVERIFY(QDir(dir->path()).mkpath(folder));
        const QString linked = dir->filePath(folder + "/tarnpub.so");
        QVERIFY(QFile::link(pluginFile("testpublisher"), linked));
        const QString entry = linked + groups + "<" + dir->filePath(folder + "/p.db") + ">";
        const QString daemonEntry = linked + "<d>";
        {
            tarl::TarnSettings settings("PlugPath");
            QSettings* s = settings.scfg();
            for (const auto& [array, value] : {std::pair<QString, QString>{"StandardPlugins", entry},
                                               {"DaemonPlugins", daemonEntry}, {"SpecialPlugins", entry}}) {
                s->beginWriteArray(array);
                s->setArrayIndex(0);
                s->setValue("plugin", value);
                s->endArray();
            }
        }
        auto window = makeWindow();
        QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
        for (int list : {0, 1, 2})
            QCOMPARE(window->listWidget(list)->count(), 1);
        QCOMPARE(window->pluginFolder(), QFileInfo(linked).absolutePath());
        window->savePluginList();
        {
            tarl::TarnSettings settings("PlugPath");
            QCOMPARE(tarl::ReadPluginList(settings.scfg(), "StandardPlugins"), QStringList{entry});
            QCOMPARE(tarl::ReadPluginList(settings.scfg(), "DaemonPlugins"), QStringList{daemonEntry});
            QCOMPARE(tarl::ReadPluginList(settings.scfg(), "SpecialPlugins"), QStringList{entry});
        }
        window->close();
        // The folder of the plug-in loaded last is taken back at the next start.
        auto again = makeWindow();
        QCOMPARE(again->pluginFolder(), QFileInfo(linked).absolutePath());
        again->close();
    }

    // Starting on a hand-edited file whose folder is already the one of the plug-ins loaded
    // leaves the file as it stands: a write would put an entry that reads as a list of texts
    // back with other spacing, and the daemon would then load it under another name.
    void handEditedListIsNotRewritten_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("loaded") << 0;
        QTest::newRow("listed only") << 1;
    }
    void handEditedListIsNotRewritten()
    {
        QFETCH(int, list);
        const QString pub = pluginFile("testpublisher");
        const QByteArray handEdited = "1\\plugin=/x,y/tarnp.so<a>\n";
        const QByteArray good = "\"" + pub.toUtf8() + "<pub><" + dir->filePath("hand.db").toUtf8() + ">\"";
        const QByteArray defaultPath = "[DefaultPath]\nPlugPath=" + QFileInfo(pub).absolutePath().toUtf8() + "\n";
        const QByteArray text =
            list == 0 ? "[DaemonPlugins]\n" + handEdited + "size=1\n\n" + defaultPath +
                            "\n[StandardPlugins]\n1\\plugin=" + good + "\nsize=1\n"
                      : "[DaemonPlugins]\n" + handEdited + "2\\plugin=" + good + "\nsize=2\n\n" + defaultPath;
        {
            QFile f(plugPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("entry 1 \"/x,y/tarnp.so<a>\" holds a \",\""));
        auto window = makeWindow();
        QCOMPARE(window->listWidget(list)->count(), 1);
        QCOMPARE(tarl::RegisteredPluginIds().size(), list == 0 ? 1 : 0);
        window->close();
        window.reset();
        QFile f(plugPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
    }

    // The load dialog opens in the stored folder as it was typed; one that reads as a list of
    // texts leaves the folder in force, with a line, rather than no folder at all.
    void storedFolderAsTyped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("said");
        const QString inForce = QDir::currentPath();
        QTest::newRow("plain") << QByteArray("PlugPath=/stored/folder") << "/stored/folder" << false;
        QTest::newRow("comma within quotes") << QByteArray("PlugPath=\"/stored/a, b\"") << "/stored/a, b" << false;
        QTest::newRow("comma outside quotes") << QByteArray("PlugPath=/stored/a, b") << inForce << true;
        QTest::newRow("none stored") << QByteArray() << inForce << false;
    }
    void storedFolderAsTyped()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, folder);
        QFETCH(bool, said);
        const QByteArray text = "[DefaultPath]\n" + line + "\n";
        {
            QFile f(plugPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        if (said)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("\"DefaultPath/PlugPath\" in .* does not read as one folder"));
        auto window = makeWindow();
        QCOMPARE(window->pluginFolder(), folder);
        window->close();
        window.reset();
        QFile f(plugPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
    }

    // A plug-in unloaded by the operator and loaded again from its entry in the same run: a
    // plug-in of its own again, with its table and tree item, and its subscriber is served again.
    void unloadedAndLoadedAgain()
    {
        tarl::test::MessageCapture received("tarn.testsubscriber");
        // A count received after the subscriber was told that the publication went down.
        const auto servedAgain = [&received] {
            const QRegularExpression counted("sub received pub.Counter index 0 status \\S+ values \\[\\d+\\]");
            const QStringList lines = received.lines();
            bool down = false;
            for (const QString& line : lines) {
                down = down || line.contains("sub received pub.Counter index 0 status -1 values [] source Publication Down");
                if (down && counted.match(line).hasMatch())
                    return true;
            }
            return false;
        };
        const QString entry = pluginFile("testpublisher") + "<pub><" + dir->filePath("pub.db") + ">";
        store("StandardPlugins", {entry, pluginFile("testsubscriber") + "<sub>"});
        auto window = makeWindow();
        QListWidget* list = window->listWidget(0);
        auto* tables = child<QTabWidget>(window.get(), "tabWidgetTable");
        auto* tree = child<QTreeWidget>(window.get(), "treeWidgetEntries");
        const PLUGINID first = static_cast<PluginQListWidgetItem*>(list->item(0))->pluginInterface()->GetLocalPluginId();
        // The subscriber runs its start in its own thread: it has joined once it hears of the count.
        QTRY_VERIFY_WITH_TIMEOUT(!received.containing("sub received pub.Counter").isEmpty(), 30000);
        // First the publisher stored first, then the one loaded again at the end of the list.
        for (int row : {0, 1}) {
            list->setCurrentRow(row);
            received.clear();
            window->unloadPlugin(0);
            QCOMPARE(list->count(), 1);
            QCOMPARE(tabTitles(tables), QStringList{"tarntestsubscriber.so"});
            QVERIFY(window->loadPluginFile(entry, 0));
            QTRY_VERIFY_WITH_TIMEOUT(servedAgain(), 30000);
            QCOMPARE(list->count(), 2);
            auto* item = static_cast<PluginQListWidgetItem*>(list->item(1));
            QVERIFY(item->pluginInterface());
            const PLUGINID again = item->pluginInterface()->GetLocalPluginId();
            QVERIFY(again != first);
            QCOMPARE(tarl::RegisteredPluginIds().size(), 2);
            QCOMPARE(tabTitles(tables), (QStringList{"tarntestsubscriber.so", "tarntestpublisher.so"}));
            QCOMPARE(tree->topLevelItemCount(), 2);
            auto* table = qobject_cast<QTableView*>(tables->widget(1));
            QVERIFY(table);
            QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 3, 30000);
            QCOMPARE(columnTexts(table, 1), (QStringList{"pub.Bridge", "pub.Counter", "pub.Setting"}));
            QCOMPARE(columnTexts(table, 0), QStringList(QVector<QString>(3, QString::number(again)).toList()));
            QCOMPARE(item->text(), QString("tarntestpublisher.so <pub> : Plugin Id # %1 Database <%2>")
                                       .arg(again)
                                       .arg(dir->filePath("pub.db")));
            // Moved to the end of the list, the entry is saved there.
            window->savePluginList();
            QCOMPARE(storedArray(plugPath(), "StandardPlugins"),
                     (QStringList{pluginFile("testsubscriber") + "<sub>", entry}));
        }
        window->close();
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
    }

    // Lists shortened and saved in one run are read back shortened by the next run and by the
    // hosts that load them, however long they were before; lengthened again, they hold the new
    // entries, not the ones removed before.
    void listsShortenedAndLengthenedBetweenRuns()
    {
        const QString pub = pluginFile("testpublisher");
        const QString sub = pluginFile("testsubscriber");
        const QStringList three{pub + "<a>", sub + "<b>", pub + "<c>"};
        store("DaemonPlugins", three);
        store("SpecialPlugins", three);
        store("StandardPlugins", {pub + "<s1>", sub + "<s2>"});
        {
            auto window = makeWindow();
            for (int list : {1, 2}) {
                QCOMPARE(window->listWidget(list)->count(), 3);
                window->listWidget(list)->setCurrentRow(0);
                window->unloadPlugin(list);
                window->listWidget(list)->setCurrentRow(1);
                window->unloadPlugin(list);
            }
            window->listWidget(0)->setCurrentRow(0);
            window->unloadPlugin(0);
            window->savePluginList();
            window->close();
        }
        {
            tarl::TarnSettings settings("PlugPath");
            for (const char* array : {"DaemonPlugins", "SpecialPlugins"})
                QCOMPARE(tarl::ReadPluginList(settings.scfg(), array), QStringList{three.at(1)});
            QCOMPARE(tarl::ReadPluginList(settings.scfg(), "StandardPlugins"), QStringList{sub + "<s2>"});
        }
        {
            auto window = makeWindow();
            QCOMPARE(window->listWidget(0)->count(), 1);
            QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
            for (int list : {1, 2}) {
                QCOMPARE(window->listWidget(list)->count(), 1);
                QCOMPARE(static_cast<PluginQListWidgetItem*>(window->listWidget(list)->item(0))->getPluginEntry(),
                         three.at(1));
            }
            // Lengthened again: the new entry, not the one removed before.
            QVERIFY(window->loadPluginFile(sub + "<d>", 1));
            window->savePluginList();
            window->close();
        }
        tarl::TarnSettings settings("PlugPath");
        QCOMPARE(tarl::ReadPluginList(settings.scfg(), "DaemonPlugins"), (QStringList{three.at(1), sub + "<d>"}));
        QCOMPARE(tarl::ReadPluginList(settings.scfg(), "SpecialPlugins"), QStringList{three.at(1)});
    }

    // A window plug-in unloaded and loaded again from its entry: its old window goes and a new
    // one comes, and closing the new one unloads the plug-in loaded again.
    void windowPluginLoadedAgain_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("form");
        QTest::newRow("frontend") << "frontend" << "FrontEndWidget";
        QTest::newRow("generic window") << "genericgui" << "GenericWidget";
    }
    void windowPluginLoadedAgain()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, form);
        const QString entry = pluginFile(plugin) + "<w>";
        store("StandardPlugins", {pluginFile("testpublisher") + "<pub>", entry});
        const QWidgetList before = QApplication::topLevelWidgets();
        auto window = makeWindow();
        QPointer<QWidget> first = newWindowNamed(before, form);
        QVERIFY(first);
        QListWidget* list = window->listWidget(0);
        list->setCurrentRow(1);
        window->unloadPlugin(0);
        QCOMPARE(list->count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        const QWidgetList between = QApplication::topLevelWidgets();
        QVERIFY(window->loadPluginFile(entry, 0));
        QPointer<QWidget> second = newWindowNamed(between, form);
        QVERIFY(second);
        QVERIFY(second->isVisible());
        QCOMPARE(tarl::RegisteredPluginIds().size(), 2);
        QVERIFY(second->close());
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 30000);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
        QCOMPARE(tabTitles(child<QTabWidget>(window.get(), "tabWidgetTable")), QStringList{"tarntestpublisher.so"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(second.isNull());
        window->close();
    }

    // One plug-in file loaded under two instance names is two plug-ins: the one unloaded first
    // takes neither the other's table nor its publications with it, in either order.
    void oneFileUnderTwoInstances_data()
    {
        QTest::addColumn<int>("firstGone");
        QTest::newRow("first loaded goes first") << 0;
        QTest::newRow("last loaded goes first") << 1;
    }
    void oneFileUnderTwoInstances()
    {
        QFETCH(int, firstGone);
        const QString file = pluginFile("testpublisher");
        auto window = makeWindow();
        QVERIFY(window->loadPluginFile(file + "<a><" + dir->filePath("a.db") + ">", 0));
        QVERIFY(window->loadPluginFile(file + "<b><" + dir->filePath("b.db") + ">", 0));
        QListWidget* list = window->listWidget(0);
        auto* tables = child<QTabWidget>(window.get(), "tabWidgetTable");
        QCOMPARE(tables->count(), 2);
        auto* stays = static_cast<PluginQListWidgetItem*>(list->item(1 - firstGone));
        QVERIFY(stays->pluginInterface());
        const PLUGINID kept = stays->pluginInterface()->GetLocalPluginId();
        auto* table = qobject_cast<QTableView*>(stays->publicationTab());
        QVERIFY(table);
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 3, 30000);

        list->setCurrentRow(firstGone);
        window->unloadPlugin(0);
        QCOMPARE(list->count(), 1);
        QCOMPARE(tarl::RegisteredPluginIds(), QList<PLUGINID>{kept});
        QCOMPARE(tables->count(), 1);
        QCOMPARE(tables->widget(0), static_cast<QWidget*>(table));
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(columnTexts(table, 0), QStringList(QVector<QString>(3, QString::number(kept)).toList()));
        QCOMPARE(stays->pluginInterface()->GetLocalPluginId(), kept);
        QCOMPARE(stays->pluginInterface()->NbrPublications(), 3);
        window->close();
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
    }

    // A folder of its own for the SQLite files, chosen in one run: the plug-ins loaded after it
    // in that run and in the next one keep their databases there; switched off again, the
    // databases go back beside the plug-in file.
    void ownSqliteFolderAcrossRuns()
    {
        const QString own = dir->filePath("databases");
        QVERIFY(QDir().mkpath(own));
        const QString file = pluginFile("testpublisher");
        const QString besideFile = QFileInfo(file).absolutePath();
        // Loads the publisher in the list shown under the instance name given; its entry.
        const auto load = [&](TarnMainWindow* window, const QString& instance) {
            const int before = window->listWidget(1)->count();
            onNextModal<QFileDialog>([&](QFileDialog* d) {
                d->selectFile(file);
                QMetaObject::invokeMethod(d, "accept");
                onNextModal<QInputDialog>([&](QInputDialog* in) {
                    in->setTextValue(instance);
                    in->accept();
                });
            });
            window->loadPlugin();
            const int after = window->listWidget(1)->count();
            return after == before + 1
                       ? static_cast<PluginQListWidgetItem*>(window->listWidget(1)->item(after - 1))->getPluginEntry()
                       : QString("(not loaded)");
        };
        // Ticks or clears the box for a folder of its own, choosing the folder when ticked.
        const auto ownFolder = [&](TarnMainWindow* window, bool on) {
            bool chosen = false;
            onNextModal<QDialog>([&](QDialog* d) {
                auto* box = d->findChild<QCheckBox*>("checkBoxUseSpecSqliteDir");
                if (box->isChecked() != on)
                    box->click();
                if (!on) {
                    d->findChild<QPushButton*>("pushButtonOk")->click();
                    return;
                }
                onNextModal<QFileDialog>([&, d](QFileDialog* folders) {
                    folders->setDirectory(own);
                    folders->selectFile(own);
                    QMetaObject::invokeMethod(folders, "accept");
                    chosen = true;
                    QTimer::singleShot(0, d, [d] { d->findChild<QPushButton*>("pushButtonOk")->click(); });
                });
                d->findChild<QPushButton*>("pushButtonBrowse")->click();
            });
            window->actionProperties();
            return chosen || !on;
        };

        auto window = makeWindow();
        auto* types = child<QTabWidget>(window.get(), "tabWidgetPluginType");
        types->setCurrentIndex(1);
        QCOMPARE(load(window.get(), "p0"), file + "<p0><" + besideFile + "/p0.tarntestpublisher.db>");
        QVERIFY(ownFolder(window.get(), true));
        QCOMPARE(load(window.get(), "p1"), file + "<p1><" + own + "/p1.tarntestpublisher.db>");
        window->close();
        window.reset();

        auto next = makeWindow();
        child<QTabWidget>(next.get(), "tabWidgetPluginType")->setCurrentIndex(1);
        QCOMPARE(load(next.get(), "p2"), file + "<p2><" + own + "/p2.tarntestpublisher.db>");
        QVERIFY(ownFolder(next.get(), false));
        QCOMPARE(load(next.get(), "p3"), file + "<p3><" + besideFile + "/p3.tarntestpublisher.db>");
        next->close();
        next.reset();

        auto third = makeWindow();
        child<QTabWidget>(third.get(), "tabWidgetPluginType")->setCurrentIndex(1);
        QCOMPARE(load(third.get(), "p4"), file + "<p4><" + besideFile + "/p4.tarntestpublisher.db>");
        third->close();
    }

    // The daemon's list as the window leaves it: edited and saved in one run, then run by the
    // daemon on the same folder, which loads what is listed and nothing that was removed; the
    // window of the next run lists it as it was saved.
    void daemonListEditedHereRunsInTheDaemon()
    {
        const QString pub = pluginFile("testpublisher");
        const QStringList entries{pub + "<d1><" + dir->filePath("d1.db") + ">", pluginFile("testsubscriber") + "<d2>",
                                  pub + "<d3><" + dir->filePath("d3.db") + ">"};
        {
            auto window = makeWindow();
            for (const QString& entry : entries)
                QVERIFY(window->loadPluginFile(entry, 1));
            QVERIFY(tarl::RegisteredPluginIds().isEmpty());
            window->listWidget(1)->setCurrentRow(2);
            window->unloadPlugin(1);
            window->savePluginList();
            window->close();
        }
        QCOMPARE(storedArray(plugPath(), "DaemonPlugins"), entries.mid(0, 2));

        tarl::test::DaemonProcess daemon(dir->path());
        QVERIFY(daemon.start());
        QVERIFY(daemon.waitFor("testpublisher \"d1\" publishes \"d1.Counter\"") >= 0);
        QVERIFY(daemon.waitFor("tarn daemon loader plugin:") >= 0);
        QVERIFY(daemon.stop());
        QVERIFY2(!daemon.output().contains("testpublisher \"d3\""), daemon.output().constData());

        auto again = makeWindow();
        QCOMPARE(again->listWidget(1)->count(), 2);
        for (int row : {0, 1})
            QCOMPARE(static_cast<PluginQListWidgetItem*>(again->listWidget(1)->item(row))->getPluginEntry(),
                     entries.at(row));
        QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        again->close();
    }

    // The Leica Disto link and its window, both from the stored standard list. The operator
    // points the link at another device from the window and types a time-out past any whole
    // number, then unloads the link at once from the manager and loads it again from its entry
    // while the window stays open: the window shows the loss and then the new run's stored
    // values, the device typed and the time-out in force. Closed by the operator, the window
    // leaves the manager's list; saved, the list brings back the link alone at the next start.
    void linkAndItsWindowUnloadedAndLoadedAgain()
    {
        const QString link = pluginFile("leicadisto") + "<disto1><" + dir->filePath("disto1.db") + ">";
        store("StandardPlugins", {link, pluginFile("leicadistogui") + "<disto1>"});
        const QWidgetList before = QApplication::topLevelWidgets();
        auto window = makeWindow();
        QListWidget* list = window->listWidget(0);
        QCOMPARE(list->count(), 2);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 2);
        QPointer<QWidget> disto = newWindowNamed(before, "GenericWidget");
        QVERIFY(disto);
        auto* device = disto->findChild<QLineEdit*>("tarnLineEditLinkDevice");
        auto* timeout = disto->findChild<QLineEdit*>("tarnLineEditActuatorTimeoutCharToChar");
        QVERIFY(device && timeout);
        const auto bound = [](QLineEdit* e) { return !e->toolTip().startsWith(QLatin1String("*** ")); };
        QTRY_VERIFY_WITH_TIMEOUT(bound(device) && bound(timeout), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(device->text(), QString("com9"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(timeout->text(), QString("2000"), 30000);

        const QString otherDevice = dir->filePath("no-such-line");
        const auto type = [&](QLineEdit* edit, const QString& text) {
            disto->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(disto));
            edit->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
        type(device, otherDevice);
        type(timeout, "2147483648");
        list->setCurrentRow(0);
        window->unloadPlugin(0);
        QCOMPARE(list->count(), 1);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!bound(device) && !bound(timeout), 30000);

        QVERIFY(window->loadPluginFile(link, 0));
        QCOMPARE(list->count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(bound(device) && bound(timeout), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(device->text(), otherDevice, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(timeout->text(), QString("2000"), 30000);

        QVERIFY(disto->close());
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 30000);
        QCOMPARE(static_cast<PluginQListWidgetItem*>(list->item(0))->getPluginEntry(), link);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
        QCOMPARE(tabTitles(child<QTabWidget>(window.get(), "tabWidgetTable")), QStringList{"tarnleicadisto.so"});
        window->savePluginList();
        window->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(disto.isNull());
        QCOMPARE(storedArray(plugPath(), "StandardPlugins"), QStringList{link});

        const QWidgetList between = QApplication::topLevelWidgets();
        auto next = makeWindow();
        QCOMPARE(next->listWidget(0)->count(), 1);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
        QVERIFY(!newWindowNamed(between, "GenericWidget"));
        next->close();
    }

    // The operator is typing a device into the Leica Disto window when the manager window is
    // closed: the entry reaches the link before it goes, whichever of the two stands first in
    // the list, and the next start shows it.
    void closedWhileTypingInAWindow_data()
    {
        QTest::addColumn<bool>("linkFirst");
        QTest::newRow("link above its window") << true;
        QTest::newRow("window above its link") << false;
    }
    void closedWhileTypingInAWindow()
    {
        QFETCH(bool, linkFirst);
        const QString link = pluginFile("leicadisto") + "<disto1><" + dir->filePath("disto1.db") + ">";
        const QString gui = pluginFile("leicadistogui") + "<disto1>";
        store("StandardPlugins", linkFirst ? QStringList{link, gui} : QStringList{gui, link});
        const QString typed = dir->filePath("rfcomm-typed");
        for (int run = 0; run < 2; ++run) {
            const QWidgetList before = QApplication::topLevelWidgets();
            auto window = makeWindow();
            QCOMPARE(tarl::RegisteredPluginIds().size(), 2);
            QPointer<QWidget> disto = newWindowNamed(before, "GenericWidget");
            QVERIFY(disto);
            auto* device = disto->findChild<QLineEdit*>("tarnLineEditLinkDevice");
            QVERIFY(device);
            QTRY_VERIFY_WITH_TIMEOUT(!device->toolTip().startsWith(QLatin1String("*** ")), 30000);
            if (run == 1) {
                QTRY_COMPARE_WITH_TIMEOUT(device->text(), typed, 30000);
                window->close();
                break;
            }
            QTRY_COMPARE_WITH_TIMEOUT(device->text(), QString("com9"), 30000);
            disto->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(disto));
            device->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(device->hasFocus(), 30000);
            device->selectAll();
            QTest::keyClicks(device, typed);
            window->close();
            QVERIFY(tarl::RegisteredPluginIds().isEmpty());
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // One operator session through the window's ways in: the stored lists come up, the language
    // changes and a page is shown, an entry is added to the embedding host's list while the
    // publisher asks to be unloaded under the open dialog (its subscriber loses it), the language
    // goes back, the lists are saved, and the next start brings back exactly what was saved.
    void operatorSessionAcrossLanguagesPagesAndLists()
    {
        tarl::test::MessageCapture received("tarn.testsubscriber");
        const QString pub = pluginFile("testpublisher") + "<p1><" + dir->filePath("p1.db") + ">";
        const QString sub = pluginFile("testsubscriber") + "<s1>";
        const QString daemonEntry = pluginFile("testpublisher") + "<d1>";
        {
            QSettings plugins(dir->filePath("TarnPlugins"), QSettings::IniFormat);
            plugins.setValue("testpublisher/p1/interval", 5);
            plugins.setValue("testsubscriber/s1/name", "p1.Counter");
        }
        store("StandardPlugins", {pub, sub});
        store("DaemonPlugins", {daemonEntry});
        const auto languageAction = [](TarnMainWindow* w, const QString& language) -> QAction* {
            for (QAction* a : w->findChild<QMenu*>("menu_Language")->actions())
                if (a->data().toString() == language)
                    return a;
            return nullptr;
        };
        const QString opcEntry =
            pluginFile("testpublisher") + "<o1><" + QFileInfo(pluginFile("testpublisher")).absolutePath() +
            "/o1.tarntestpublisher.db>";
        {
            auto window = makeWindow();
            QVERIFY(window->windowState() & Qt::WindowMinimized);
            auto* load = child<QPushButton>(window.get(), "pushButtonLoad");
            auto* types = child<QTabWidget>(window.get(), "tabWidgetPluginType");
            auto* tables = child<QTabWidget>(window.get(), "tabWidgetTable");
            QTRY_VERIFY_WITH_TIMEOUT(!received.containing("received p1.Counter").isEmpty(), 30000);

            QAction* german = languageAction(window.get(), "de");
            QAction* english = languageAction(window.get(), "en");
            QVERIFY(german && english);
            german->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(load->text(), QString("&Laden"), 30000);
            window->actionLanguageHowTo();
            QVERIFY(window->windowTitle().endsWith(" <tarn/TarnLanguageHowTo.html>"));

            auto* publisher = static_cast<PluginQListWidgetItem*>(window->listWidget(0)->item(0));
            tarl::PluginInterface* plugin = publisher->pluginInterface();
            const PLUGINID id = plugin->GetLocalPluginId();
            types->setCurrentIndex(2);
            bool goneUnderTheDialog = false;
            onNextModal<QFileDialog>([&](QFileDialog* d) {
                d->selectFile(pluginFile("testpublisher"));
                QMetaObject::invokeMethod(d, "accept");
                onNextModal<QInputDialog>([&, plugin, id](QInputDialog* in) {
                    // Asked from the plug-in's own thread while the operator types the name.
                    QMetaObject::invokeMethod(plugin, [plugin, id] { emit plugin->PluginDesiresUnloading(id); });
                    goneUnderTheDialog = QTest::qWaitFor([&] { return window->listWidget(0)->count() == 1; }, 30000);
                    in->setTextValue("o1");
                    in->accept();
                });
            });
            received.clear();
            window->loadPlugin();
            QVERIFY(goneUnderTheDialog);
            QCOMPARE(window->currentLanguage(), QString("de"));
            QCOMPARE(window->listWidget(2)->count(), 1);
            auto* opc = static_cast<PluginQListWidgetItem*>(window->listWidget(2)->item(0));
            QCOMPARE(opc->getPluginEntry(), opcEntry);
            QVERIFY(opc->text().contains("Plugin Id # -1"));
            QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
            QCOMPARE(tabTitles(tables), QStringList{"tarntestsubscriber.so"});
            QTRY_VERIFY_WITH_TIMEOUT(!received.containing("received p1.Counter index 0 status -1 values [] source "
                                                          "Publication Down")
                                          .isEmpty(),
                                     30000);

            english->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(load->text(), QString("&Load"), 30000);
            QCOMPARE(types->tabText(2), QString("OPC"));
            QCOMPARE(window->windowTitle(), QString("tarn <tarn/TarnLanguageHowTo.html>"));
            // An item of a list that is only edited here has no page of its own.
            window->itemClicked(opc);
            QCOMPARE(window->windowTitle(), QString("tarn <%1>").arg(tarl::TarnHelpWebAddress));

            window->savePluginList();
            window->close();
            QVERIFY(tarl::RegisteredPluginIds().isEmpty());
        }
        QCOMPARE(storedArray(plugPath(), "StandardPlugins"), QStringList{sub});
        QCOMPARE(storedArray(plugPath(), "DaemonPlugins"), QStringList{daemonEntry});
        QCOMPARE(storedArray(plugPath(), "SpecialPlugins"), QStringList{opcEntry});

        auto again = makeWindow();
        QVERIFY(again->windowState() & Qt::WindowMinimized);
        QCOMPARE(again->listWidget(0)->count(), 1);
        QCOMPARE(tarl::RegisteredPluginIds().size(), 1);
        for (int list : {1, 2})
            QCOMPARE(again->listWidget(list)->count(), 1);
        QCOMPARE(static_cast<PluginQListWidgetItem*>(again->listWidget(2)->item(0))->getPluginEntry(), opcEntry);
        QCOMPARE(tabTitles(child<QTabWidget>(again.get(), "tabWidgetTable")), QStringList{"tarntestsubscriber.so"});
        again->close();
    }

    void programWithInitialSetupClearsTheLists()
    {
        store("StandardPlugins", {pluginFile("testpublisher") + "<pub>"});
        store("DaemonPlugins", {pluginFile("testpublisher") + "<d>"});
        store("SpecialPlugins", {pluginFile("testpublisher") + "<o>"});
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-i", "-c", dir->path()});
        QVERIFY(p.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(storedArray(plugPath(), "SpecialPlugins").isEmpty(), 30000);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(!p.readAll().contains("publishes"), "nothing is loaded with -i");
        for (const char* array : {"StandardPlugins", "DaemonPlugins", "SpecialPlugins"})
            QVERIFY2(storedArray(plugPath(), array).isEmpty(), array);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
