#pragma once

// A CD control instance of its own for the CD window tests, on the GUI harness's platform with
// its database in the platform's temporary folder; windows closed at the end of their scope, and an
// entry typed into a table cell.

#include "guiharness.h"
#include "plugininterface.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>

namespace windowtest {

class CdControlInstance {
public:
    CdControlInstance(tarl::test::PlatformHarness& p, const QString& instance)
        : instance(instance), file(tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol"))),
          database(QDir(p.tempPath()).filePath(instance + QStringLiteral(".db"))), p(p)
    {
    }
    CdControlInstance(const CdControlInstance&) = delete;
    CdControlInstance& operator=(const CdControlInstance&) = delete;
    ~CdControlInstance()
    {
        if (control && stopScansAtEnd)
            p.requestUpdate(instance + QStringLiteral(".Simulation.ScannerCycleTime"), tarl::TarnVArray{0.0},
                            0);
        unload();
    }

    // Loads it on its database (again); true when it loaded.
    bool load()
    {
        control = p.loadPlugin(file, instance, database);
        return control != nullptr;
    }

    // Loads it and waits until its publications are there.
    bool start() { return load() && p.waitForPublication(instance + QStringLiteral(".Alarms.History")); }

    void unload()
    {
        if (control)
            p.unload(control->GetLocalPluginId());
        control = nullptr;
    }

    const QString instance;
    const QString file;
    const QString database;
    tarl::PluginInterface* control = nullptr;
    // The simulation's scans are stopped before the unload at the end of the scope.
    bool stopScansAtEnd = false;

private:
    tarl::test::PlatformHarness& p;
};

// Types the text over what a field of its window, made the active one, shows, and takes it with
// Return. False when the window or the field would not take the focus.
inline bool typeIntoField(QWidget* window, QLineEdit* field, const QString& text)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    field->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([field] { return field->hasFocus(); }, 30000))
        return false;
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    return true;
}

// Opens the editor of a table cell in its window, made the active one, and types the text into it:
// Return takes it. The editor, or null when none opened.
inline QPointer<QLineEdit> typeIntoCell(QWidget* window, QTableWidget* table, int row, int column,
                                        const QString& text)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    table->setCurrentCell(row, column);
    table->editItem(table->item(row, column));
    QPointer<QLineEdit> editor;
    if (!QTest::qWaitFor([&] { return (editor = table->findChild<QLineEdit*>()) != nullptr; }, 30000))
        return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

// Closes the window at the end of the scope, its deferred deletes done.
inline auto closedAtEnd(QWidget*& window)
{
    return qScopeGuard([&window] {
        window->close();
        tarl::test::GuiHarness::flushDeferredDeletes();
    });
}

// Closes both windows still open at the end of the scope, their deferred deletes done.
inline auto closedAtEnd(QPointer<QWidget>& first, QPointer<QWidget>& second)
{
    return qScopeGuard([&first, &second] {
        for (QWidget* window : {first.data(), second.data()})
            if (window)
                window->close();
        tarl::test::GuiHarness::flushDeferredDeletes();
    });
}

} // namespace windowtest
