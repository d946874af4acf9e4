#include "scannersimulatordlg.h"

#include "scannersim.h"
#include "tarnautoconnectwidget.h"
#include "tarnwidgetsubscription.h"
#include "tarnlineeditwidget.h"
#include "tarnsettings.h"
#include "tarnsliderwidget.h"
#include "ui_scannersimwidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

namespace tarl {

namespace {
// The title shows minutes at most, so a tick a second keeps it current.
constexpr int TitleTickMs = 1000;

QString toolkitDialog(QWidget* parent, ScannerSimulatorDlg::FileDialog kind, const QString& title,
                      const QString& dir, const QString& filter)
{
    if (kind == ScannerSimulatorDlg::FileDialog::Save)
        return QFileDialog::getSaveFileName(parent, title, dir, filter);
    return QFileDialog::getOpenFileName(parent, title, dir, filter);
}

// Where a file dialog starts for the name a field shows. A file URL there (the grade change takes
// names so too) names the file at its path: made absolute as a name it pointed into a folder
// "file:" below the working folder.
QString startPath(const QString& shown)
{
    QString path = shown;
    if (shown.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString local = LocalPathOfFileUrl(shown);
        if (!local.isEmpty())
            path = local;
    }
    // An empty field (nothing published yet) names the working folder, as any relative name would.
    if (path.isEmpty())
        return QDir::currentPath();
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

ScannerSimulatorDlg::ScannerSimulatorDlg(ScannerSim* plugin, QWidget* parent)
    : QWidget(parent), ui(new Ui::ScannerSimWidget), plugin(plugin), chooseFile(toolkitDialog)
{
    ui->setupUi(this);
    titleTimer = new QTimer(this);
    connect(titleTimer, &QTimer::timeout, this, &ScannerSimulatorDlg::windowTitleUpdateSlot);
    titleTimer->start(TitleTickMs);
}

ScannerSimulatorDlg::~ScannerSimulatorDlg()
{
    delete ui;
}

TarnAutoConnectWidget* ScannerSimulatorDlg::autoConnectWidget() const
{
    return ui->tarnAutoConnect;
}

void ScannerSimulatorDlg::setFileChooser(FileChooser chooser)
{
    chooseFile = chooser ? std::move(chooser) : FileChooser(toolkitDialog);
}

void ScannerSimulatorDlg::releaseBindings()
{
    QCoreApplication::removePostedEvents(ui->tarnAutoConnect, QEvent::MetaCall);
    ui->tarnAutoConnect->AutoDisconnect();
}

void ScannerSimulatorDlg::deleteWhenIdle()
{
    if (choosing == 0) {
        deleteLater();
        return;
    }
    // The file dialog runs its own event loop inside a button handler of this window, and would
    // delete the window under that handler (and the dialog, a child, under the toolkit).
    deleteAfterChoosing = true;
    for (QDialog* open : findChildren<QDialog*>())
        open->reject();
}

QString ScannerSimulatorDlg::choose(FileDialog kind, const QString& title, const QString& start,
                                    const QString& filter)
{
    // A copy: the chooser in force may be replaced while its dialog is open.
    const FileChooser chooser = chooseFile;
    ++choosing;
    const QString name = chooser(this, kind, title, start, filter);
    --choosing;
    if (!deleteAfterChoosing)
        return name;
    // The plug-in went while the dialog was open: the fields are bound to nothing any more.
    if (choosing == 0)
        deleteLater();
    return QString();
}

void ScannerSimulatorDlg::windowTitleUpdateSlot()
{
    const QString title =
        titleTemplate + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    if (title == currentTitle)
        return;
    currentTitle = title;
    setWindowTitle(title);
}

void ScannerSimulatorDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The form has just given the window its bare title: the title in force is that one, so
        // the refresh below sets the full title again even where its text is what it was.
        currentTitle = windowTitle();
        titleTemplate = windowTitle() + QStringLiteral("  ");
        if (plugin)
            titleTemplate += plugin->GetLocalPluginName() + QLatin1Char('<') + plugin->GetPluginInstanceName() +
                             QLatin1Char('>');
        titleTemplate += QStringLiteral("  ");
        windowTitleUpdateSlot();
    }
    QWidget::changeEvent(event);
}

void ScannerSimulatorDlg::closeEvent(QCloseEvent* event)
{
    delete titleTimer;
    titleTimer = nullptr;
    // A file name the operator is typing is sent as leaving the field would send it: the
    // unload below ends the field's binding, and the name would be dropped without a sign.
    if (QWidget* typing = focusWidget())
        typing->clearFocus();
    // Every close asks again: where nobody answered the first request, the operator may retry.
    if (plugin)
        plugin->UnloadThisPlugin();
    QWidget::closeEvent(event);
}

void ScannerSimulatorDlg::on_pushButtonLoadGradeTemplate_clicked()
{
    const QString start = startPath(ui->tarnLineEditGdrTemplate->text());
    const QString name = choose(FileDialog::Open, tr("Open Template File"), start,
                                    tr("GdrTemplate (*.templ *.tmpl *.txt)"));
    if (name.isEmpty())
        return;
    ui->tarnLineEditGdrTemplate->setText(name);
    ui->tarnLineEditGdrTemplate->UpdateTarn();
}

void ScannerSimulatorDlg::on_pushButtonLoadGrade_clicked()
{
    const QString start = startPath(ui->tarnLineEditLoadGrade->text());
    const QString name =
        choose(FileDialog::Open, tr("Open Grade File"), start, tr("Gdr  (*.gdr *.grade )"));
    if (name.isEmpty())
        return;
    ui->tarnLineEditLoadGrade->setText(name);
    ui->tarnLineEditLoadGrade->UpdateTarn();
}

void ScannerSimulatorDlg::on_pushButtonSaveAsGrade_clicked()
{
    // The save dialog starts at the grade that was loaded.
    const QString start = startPath(ui->tarnLineEditLoadGrade->text());
    const QString name =
        choose(FileDialog::Save, tr("SaveAs Grade File"), start, tr("Gdr  (*.gdr *.grade )"));
    if (name.isEmpty())
        return;
    ui->tarnLineEditSaveGrade->setText(name);
    ui->tarnLineEditSaveGrade->UpdateTarn();
}

void ScannerSimulatorDlg::SlotNewPositionTag(QString name)
{
    ui->tarnSliderScannerPosition->setName(name, 0);
}

void ScannerSimulatorDlg::SlotNewPositionRange(int Range)
{
    TarnSliderWidget* slider = ui->tarnSliderScannerPosition;
    // A turn-around lowered below a head that rests beyond it would show the head at the new
    // end until it moves: the position shown widens the new range, as a position arriving
    // after it would (the far end following where the span grows too wide to draw).
    const int shown = slider->value();
    slider->setRange(0, Range);
    if (shown == slider->value())
        return;
    if (shown < slider->minimum()) {
        const qint64 top = qMin<qint64>(slider->maximum(), qint64(shown) + TarnSliderWidget::MaxSpan);
        slider->setRange(shown, int(top));
    }
    else {
        const qint64 bottom = qMax<qint64>(slider->minimum(), qint64(shown) - TarnSliderWidget::MaxSpan);
        slider->setRange(int(bottom), shown);
    }
    slider->setValue(shown);
}

} // namespace tarl
