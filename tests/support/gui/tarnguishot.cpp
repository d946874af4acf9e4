// Shows one window plug-in bound to a fake publisher (a table file) or to a real plug-in
// loaded under the same instance name, and writes a PNG of every page of its tab widgets.
//   tarnguishot <plug-in> <instance> <folder> [--table <file>] [--with <plug-in>] [--wait <ms>]
//               [--select <item text>]
// --select clicks the first list entry of the window with that text (the frontend's chosen
// publication).
// Pictures are named <plug-in>-<instance>[-<tab widget>-<page>-<title>].png.
// Prints the path of every picture written. Run under a display (scripts/screenshot-gui.sh).

#include "fakepublisher.h"
#include "guiharness.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "tarnguishot: %s\n", qPrintable(text));
    return 1;
}

bool save(QWidget* window, const QString& path)
{
    QApplication::processEvents();
    if (!window->grab().save(path))
        return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

QString fileSafe(QString text)
{
    text.remove(QLatin1Char('&'));
    for (QChar& c : text)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return text;
}

// Brings every page that holds the widget to the front, outermost first: a tab widget on an
// inner page is otherwise hidden behind whatever page its parent shows, and the picture of
// its page would show that one instead.
void reveal(QWidget* widget)
{
    QList<QPair<QStackedWidget*, QWidget*>> chain;
    for (QWidget* page = widget; page && page->parentWidget(); page = page->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
            chain.prepend({stack, page});
    for (const auto& link : qAsConst(chain)) {
        // A tab widget's own stack: switch through the tab widget so that its bar follows.
        if (auto* tabs = qobject_cast<QTabWidget*>(link.first->parentWidget()))
            tabs->setCurrentWidget(link.second);
        else
            link.first->setCurrentWidget(link.second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4)
        return fail("usage: tarnguishot <plug-in> <instance> <folder> [--table <file>] [--with <plug-in>] "
                    "[--wait <ms>] [--select <item text>]");
    const QString plugin = args.at(1);
    const QString instance = args.at(2);
    const QDir folder(args.at(3));
    QString tableFile;
    QStringList with;
    int waitMs = 1500;
    QString select;
    for (int i = 4; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--table"))
            tableFile = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--with"))
            with.append(args.at(i + 1));
        else if (args.at(i) == QLatin1String("--select"))
            select = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--wait"))
            waitMs = args.at(i + 1).toInt();
        else
            return fail(QStringLiteral("unknown option ") + args.at(i));
    }
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return fail(QStringLiteral("cannot make ") + folder.path());

    tarl::test::GuiHarness gui;
    tarl::test::FakePublisher* fake = nullptr;
    if (!tableFile.isEmpty()) {
        QString error;
        const QList<tarl::test::FakeEntry> table = tarl::test::FakePublisher::readTable(tableFile, &error);
        if (table.isEmpty())
            return fail(tableFile + QStringLiteral(": ") + error);
        fake = gui.startFakePublisher(instance, table);
    }
    for (const QString& name : qAsConst(with))
        if (!gui.platform().loadPlugin(tarl::test::PlatformHarness::pluginFile(name), instance))
            return fail(QStringLiteral("cannot load ") + name);
    QWidget* window = gui.openWindow(plugin, instance);
    if (!window)
        return fail(QStringLiteral("no window of ") + plugin);
    window->raise();
    if (fake)
        fake->settle();
    if (!select.isEmpty()) {
        bool chosen = false;
        for (QListWidget* list : window->findChildren<QListWidget*>()) {
            const QList<QListWidgetItem*> found = list->findItems(select, Qt::MatchExactly);
            if (found.isEmpty())
                continue;
            list->setCurrentItem(found.first());
            emit list->itemClicked(found.first());
            chosen = true;
            break;
        }
        if (!chosen)
            return fail(QStringLiteral("no list entry ") + select);
    }
    // Real plug-ins publish from their own timers: give them a moment.
    QTest::qWait(waitMs);

    int written = 0;
    const QList<QTabWidget*> tabs = window->findChildren<QTabWidget*>();
    for (QTabWidget* tab : tabs) {
        reveal(tab);
        for (int i = 0; i < tab->count(); ++i) {
            tab->setCurrentIndex(i);
            QTest::qWait(100);
            const QString name = QStringLiteral("%1-%2-%3-%4-%5.png")
                                     .arg(plugin, instance, tab->objectName())
                                     .arg(i, 2, 10, QLatin1Char('0'))
                                     .arg(fileSafe(tab->tabText(i)));
            if (!save(window, folder.filePath(name)))
                return fail(QStringLiteral("cannot write ") + name);
            ++written;
        }
    }
    if (written == 0 &&
        !save(window, folder.filePath(plugin + QLatin1Char('-') + instance + QStringLiteral(".png"))))
        return fail(QStringLiteral("cannot write the picture"));
    return 0;
}
