#pragma once

// The scanner setup window: the setup form joined to one scanner's publications, a title with the
// plug-in's name, instance and a clock, three buttons that hand the grade change plug-in its
// template and grade files, and the position slider that the plug-in re-points and re-ranges.
// Lives in the GUI thread only; the plug-in reaches it through queued signals.

#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;
class TarnAutoConnectWidget;

namespace Ui {
class ScannerSimWidget;
}

namespace tarl {

class ScannerSim;

class ScannerSimulatorDlg : public QWidget {
    Q_OBJECT
public:
    enum class FileDialog { Open, Save };
    // Asks the operator for a file: parent, kind, title, start path, filter; empty when cancelled.
    using FileChooser =
        std::function<QString(QWidget*, FileDialog, const QString&, const QString&, const QString&)>;

    ScannerSimulatorDlg(ScannerSim* plugin, QWidget* parent = nullptr);
    ~ScannerSimulatorDlg() override;

    Ui::ScannerSimWidget* form() const { return ui; }
    TarnAutoConnectWidget* autoConnectWidget() const;
    // Replaces the toolkit's modal file dialogs (tests).
    void setFileChooser(FileChooser chooser);
    // Drops the bindings of the form (the plug-in goes before the window's deferred deletion).
    void releaseBindings();
    // Deletes the window later; while a file dialog of it is open, the dialog is cancelled and the
    // window goes when the dialog has returned.
    void deleteWhenIdle();
    bool hasTitleClock() const { return titleTimer != nullptr; }

private slots:
    void on_pushButtonLoadGradeTemplate_clicked();
    void on_pushButtonLoadGrade_clicked();
    void on_pushButtonSaveAsGrade_clicked();

protected slots:
    void windowTitleUpdateSlot();

public slots:
    void SlotNewPositionTag(QString name);
    void SlotNewPositionRange(int Range);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::ScannerSimWidget* ui;
    QPointer<ScannerSim> plugin;
    QString currentTitle;
    QString titleTemplate;
    QTimer* titleTimer = nullptr;
    FileChooser chooseFile;
    int choosing = 0;
    bool deleteAfterChoosing = false;

    QString choose(FileDialog kind, const QString& title, const QString& start, const QString& filter);
};

} // namespace tarl
