#pragma once

// What the tests of the larger window plug-ins share: the fake publishers' tables kept in this
// folder, the header texts of a table widget, a window opened beside a fake publisher, and the
// check that closing a window asks once for its unload.

#include "fakepublisher.h"
#include "guiharness.h"

#include <QDebug>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

namespace windowtest {

using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::GuiHarness;

// The table of a fake publisher in this folder's file; empty (and a warning) when it cannot be read.
inline QList<FakeEntry> table(const QString& file)
{
    QString error;
    const auto t = FakePublisher::readTable(QStringLiteral(TARN_GUI_TEST_TABLES "/") + file, &error);
    if (t.isEmpty())
        qWarning() << file << error;
    return t;
}

inline QStringList headers(QTableWidget* t, Qt::Orientation o)
{
    QStringList out;
    const int n = o == Qt::Vertical ? t->rowCount() : t->columnCount();
    for (int i = 0; i < n; ++i) {
        QTableWidgetItem* h = o == Qt::Vertical ? t->verticalHeaderItem(i) : t->horizontalHeaderItem(i);
        out << (h ? h->text() : QString());
    }
    return out;
}

// A fake publisher of the file's table registered as instance, and the window plug-in opened
// beside it once the publisher has settled; null on failure.
inline QWidget* openWith(GuiHarness& gui, const QString& plugin, const QString& instance, const QString& file,
                         FakePublisher** publisher)
{
    const QList<FakeEntry> t = table(file);
    if (t.isEmpty())
        return nullptr;
    *publisher = gui.startFakePublisher(instance, t);
    QWidget* w = gui.openWindow(plugin, instance);
    if (w)
        (*publisher)->settle();
    return w;
}

// Closing the plug-in's window asks the manager once for the unload of that plug-in, and the
// window goes after the deferred deletion.
inline void compareClosingUnloadsOnce(GuiHarness& gui, const QString& plugin)
{
    tarl::PluginInterface* p = gui.createWindowPlugin(plugin);
    QVERIFY(p);
    const tarl::PLUGINID id = gui.registerWindowPlugin(p, QStringLiteral("closing"));
    QPointer<QWidget> w = gui.window(p);
    QVERIFY(w);
    QVERIFY(gui.waitBound(w));
    const int before = gui.unloadRequests().size();
    w->close();
    QTRY_COMPARE_WITH_TIMEOUT(gui.unloadRequests().size(), before + 1, 30000);
    QCOMPARE(gui.unloadRequests().last(), id);
    GuiHarness::flushDeferredDeletes();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 30000);
    QCOMPARE(gui.unloadRequests().size(), before + 1);
}

} // namespace windowtest
