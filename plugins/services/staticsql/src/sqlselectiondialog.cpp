#include "sqlselectiondialog.h"

#include "ui_sqlselectiondialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tarl {

SQLSelectionDialog::SQLSelectionDialog(QWidget* parent) : QDialog(parent), ui(new Ui::SqlDialog)
{
    ui->setupUi(this);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButtonMount, &QPushButton::pressed, this, &SQLSelectionDialog::openPlugin);
}

SQLSelectionDialog::~SQLSelectionDialog()
{
    delete ui;
}

void SQLSelectionDialog::openPlugin()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Data Base"), QStringLiteral("./"),
                                                      QStringLiteral("Plugins (*.db)"));
    if (path.isEmpty())
        return;
    choose(path);
}

void SQLSelectionDialog::choose(const QString& path)
{
    ui->ActiveDataBases->setText(path);
    // A folder, a pipe or a device reads as readable too, but holds no database: mounted, it
    // would publish nothing and be remembered in place of the file mounted before.
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable()) {
        emit NewDatabase(path);
        return;
    }
    QMessageBox::warning(this, tr("File Access to Plugin"), tr("Cannot read Plugin file %1").arg(path),
                         QMessageBox::Ok);
}

void SQLSelectionDialog::unloadPlugin() {}

} // namespace tarl
