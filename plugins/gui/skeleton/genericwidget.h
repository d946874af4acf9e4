#pragma once

// The operator window of a window plug-in: a top-level widget holding the plug-in's form.
// It keeps "<form title> <instance> <short date and time>" as its title, sets the form's
// texts again on a language change, toggles maximised on a double click and asks once for
// its plug-in's unloading when the operator closes it. It holds no data logic: the form's
// auto-connect widget binds the data-bound widgets.

#include <QList>
#include <QPointer>
#include <QWidget>

class QListWidget;
class QTimer;
class TarnAutoConnectWidget;

namespace Ui {
class GenericWidget;
}

namespace tarl {

class PluginInterface;

class GenericWidget : public QWidget {
    Q_OBJECT
public:
    GenericWidget(PluginInterface* plugin, QString instanceName, QWidget* parent = nullptr);
    ~GenericWidget() override;

    QString instanceName() const { return instance; }
    // The form's one auto-connect widget ("tarnAutoConnect").
    TarnAutoConnectWidget* autoConnectWidget() const;
    // Sends the entry the operator is typing, as leaving the field would: the window is about to
    // go, and the entry would be dropped without a sign.
    void commitEntry();
    // Unbinds every widget of the form now, while the plug-in that owns the subscriptions
    // still exists, and drops a binding request that has not been delivered yet.
    void releaseBindings();

protected slots:
    void windowTitleUpdateSlot();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString composedTitle() const;
    void retranslateForm();

    // Guarded: the plug-in may be unloaded and deleted while the window waits for deletion.
    QPointer<PluginInterface> plugin;
    QString instance;
    QString titleTemplate;
    QString currentTitle;
    QTimer* titleTimer = nullptr;
    Ui::GenericWidget* ui;
    bool unloadRequested = false;
    // The rows each list had when the form built it: the form sets its texts again on
    // exactly those rows.
    struct FormList {
        QPointer<QListWidget> list;
        int rows = 0;
    };
    QList<FormList> formLists;
};

} // namespace tarl
