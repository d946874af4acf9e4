#pragma once

// The dialog through which an operator mounts a database file (GUI mode only). It lives in
// the GUI thread; its NewDatabase reaches the plug-in queued.

#include <QDialog>

namespace Ui {
class SqlDialog;
}

namespace tarl {

class SQLSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit SQLSelectionDialog(QWidget* parent = nullptr);
    ~SQLSelectionDialog() override;

    // Shows the path and announces it when the file is readable, else warns; the file
    // dialog's part of openPlugin, reachable without it.
    void choose(const QString& path);

signals:
    void NewDatabase(QString db);

public slots:
    void openPlugin();
    void unloadPlugin();

private:
    Ui::SqlDialog* ui;
};

} // namespace tarl
