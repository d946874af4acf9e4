#include "tarnproperties.h"

#include "ui_propertydialog.h"

#include "conversions/finitenumber.h"
#include "tarnsettings.h"

#include <QFileDialog>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QSettings>

namespace {
Q_LOGGING_CATEGORY(lcProperties, "tarn.shell.properties")

const QString kSqlite = QStringLiteral("QSQLITE");
const QString kDefaultUser = QStringLiteral("root");
const QString kDefaultPort = QStringLiteral("1433");
const QString kDefaultDatabase = QStringLiteral("tarnwerk");
const QString kDefaultSqliteFolder = QStringLiteral("/etc/tarnwerk");
} // namespace

Properties::Properties()
    : driver(kSqlite), user(kDefaultUser), serverAddress(QHostInfo::localHostName()),
      servicePort(kDefaultPort), useOtherSqliteFolder(false), sqliteFolder(kDefaultSqliteFolder),
      databaseName(kDefaultDatabase)
{
}

namespace {
// A text key as the settings file holds it. Unquoted, a comma makes Qt read the text as a list,
// and a list read as text is empty (or its one element): a user, host or folder typed with a comma
// would silently become another one.
QString textOf(QSettings* s, const QString& key, const QString& fallback)
{
    const QVariant stored = s->value(key, fallback);
    if (stored.userType() == QMetaType::QStringList)
        return stored.toStringList().join(QLatin1Char(','));
    // What Qt keeps as no text (a rectangle, a size, a point another tool wrote) reads as an empty
    // one: an empty driver would send new plug-ins to a server of no name. The default stands.
    if (!stored.canConvert<QString>()) {
        qCWarning(lcProperties).noquote() << "tarn: \"" + key + "\" is no text but a" << stored.typeName()
                                          << "- it is read as" << fallback;
        return fallback;
    }
    return stored.toString();
}
} // namespace

Properties readDatabaseSettings()
{
    Properties p;
    tarl::TarnSettings settings(QStringLiteral("PlugPath"));
    QSettings* s = settings.scfg();
    // Held as an absolute path: the entries built from it are stored, and a relative folder
    // (or an empty one, which Qt reads as ".") would name another database whenever the
    // program starts from another folder.
    QString folder = textOf(s, QStringLiteral("sqlite_data_path"), QDir::currentPath());
    if (folder.isEmpty()) {
        folder = QDir::currentPath();
        qCWarning(lcProperties).noquote()
            << "tarn: \"sqlite_data_path\" is empty; the SQLite folder is" << folder;
    }
    // A folder written as a file URL names that folder of this host; QDir would take "file:" for a
    // folder name below the current one, and Qt's own reading keeps a host name ("localhost" too)
    // as the first folder of the path.
    if (folder.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        folder = tarl::LocalPathOfFileUrl(folder);
    if (folder.isEmpty()) {
        folder = QDir::currentPath();
        qCWarning(lcProperties).noquote()
            << "tarn: \"sqlite_data_path\" names no local folder; the SQLite folder is" << folder;
    }
    p.sqliteFolder.setPath(QDir(folder).absolutePath());
    p.serverAddress = textOf(s, QStringLiteral("database_ip"), QHostInfo::localHostName());
    // Never read back: no password is kept in the settings (server databases are refused anyway).
    p.password.clear();
    p.servicePort = textOf(s, QStringLiteral("default_database_service_port"), kDefaultPort);
    p.driver = textOf(s, QStringLiteral("default_database"), kSqlite);
    p.user = textOf(s, QStringLiteral("database_user"), kDefaultUser);
    p.databaseName = textOf(s, QStringLiteral("database_seq"), kDefaultDatabase);
    // Qt reads every text but "", "0" and "false" as true: a hand-written "off" or "no" would
    // send new plug-ins' databases to the other folder.
    const QVariant useOther = s->value(QStringLiteral("sqlite_database_use_other_directory"), false);
    p.useOtherSqliteFolder = false;
    if (!tarl::ToSwitch(useOther, p.useOtherSqliteFolder))
        qCWarning(lcProperties).noquote()
            << "tarn: \"sqlite_database_use_other_directory\" is no switch:" << useOther.toString()
            << "- the SQLite files stay in the program's folder";
    return p;
}

bool writeDatabaseSettings(const Properties& p)
{
    tarl::TarnSettings settings(QStringLiteral("PlugPath"));
    QSettings* s = settings.scfg();
    s->setValue(QStringLiteral("database_ip"), p.serverAddress);
    // The key stays, written empty: a password is never stored in clear in the settings file.
    s->setValue(QStringLiteral("default_database_password"), QString());
    s->setValue(QStringLiteral("default_database_service_port"), p.servicePort);
    s->setValue(QStringLiteral("default_database"), p.driver);
    s->setValue(QStringLiteral("database_user"), p.user);
    s->setValue(QStringLiteral("sqlite_database_use_other_directory"), p.useOtherSqliteFolder);
    s->setValue(QStringLiteral("sqlite_data_path"), p.sqliteFolder.path());
    s->setValue(QStringLiteral("database_seq"), p.databaseName);
    s->sync();
    if (s->status() == QSettings::NoError)
        return true;
    qCWarning(lcProperties).noquote() << "tarn: the database settings could not be saved to" << s->fileName();
    return false;
}

TarnProperties::TarnProperties(QWidget* parent, Properties settings)
    : QDialog(parent), Properties(std::move(settings)), ui(new Ui::PropertyDialog), accepted(false)
{
    ui->setupUi(this);
    ui->lineEditPassword->setEchoMode(QLineEdit::Password);

    connect(ui->radioButtonSqlite3, &QRadioButton::clicked, this, &TarnProperties::slot_radio_sqlite3);
    connect(ui->radioButtonDb2, &QRadioButton::clicked, this, &TarnProperties::slot_radio_db2);
    connect(ui->radioButtonIbase, &QRadioButton::clicked, this, &TarnProperties::slot_radio_ibase);
    connect(ui->radioButtonMySql, &QRadioButton::clicked, this, &TarnProperties::slot_radio_mysql);
    connect(ui->radioButtonOci, &QRadioButton::clicked, this, &TarnProperties::slot_radio_oic);
    connect(ui->radioButtonOdbc, &QRadioButton::clicked, this, &TarnProperties::slot_radio_odbc);
    connect(ui->radioButtonPsql, &QRadioButton::clicked, this, &TarnProperties::slot_radio_psql);
    connect(ui->radioButtonTds, &QRadioButton::clicked, this, &TarnProperties::slot_radio_tds);
    connect(ui->checkBoxUseSpecSqliteDir, &QCheckBox::clicked, this,
            &TarnProperties::slot_sqlite_special_location_enabled);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &TarnProperties::slot_ok);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonBrowse, &QPushButton::clicked, this, &TarnProperties::slot_browse);

    ui->lineEditIpAddress->setText(serverAddress);
    ui->lineEditPassword->setText(password);
    ui->lineEditPort->setText(servicePort);
    ui->lineEditUser->setText(user);
    ui->lineEditLocation->setText(sqliteFolder.path());
    ui->checkBoxUseSpecSqliteDir->setChecked(useOtherSqliteFolder);
    ui->lineEditDatabase->setText(databaseName);

    // Not shown here: a dialog that is already visible when exec() runs is not made modal.
    updateDriverState();
}

TarnProperties::~TarnProperties()
{
    delete ui;
}

void TarnProperties::selectDriver(const QString& name)
{
    driver = name;
    updateDriverState();
}

void TarnProperties::slot_radio_sqlite3()
{
    selectDriver(QStringLiteral("QSQLITE"));
}
void TarnProperties::slot_radio_db2()
{
    selectDriver(QStringLiteral("QDB2"));
}
void TarnProperties::slot_radio_ibase()
{
    selectDriver(QStringLiteral("QIBASE"));
}
void TarnProperties::slot_radio_mysql()
{
    selectDriver(QStringLiteral("QMYSQL"));
}
void TarnProperties::slot_radio_oic()
{
    selectDriver(QStringLiteral("QOCI"));
}
void TarnProperties::slot_radio_odbc()
{
    selectDriver(QStringLiteral("ODBC"));
}
void TarnProperties::slot_radio_psql()
{
    selectDriver(QStringLiteral("QPSQL"));
}
void TarnProperties::slot_radio_tds()
{
    selectDriver(QStringLiteral("QTDS"));
}

void TarnProperties::slot_sqlite_special_location_enabled()
{
    useOtherSqliteFolder = ui->checkBoxUseSpecSqliteDir->isChecked();
    updateDriverState();
}

void TarnProperties::slot_ok()
{
    user = ui->lineEditUser->text();
    servicePort = ui->lineEditPort->text();
    serverAddress = ui->lineEditIpAddress->text();
    password = ui->lineEditPassword->text();
    databaseName = ui->lineEditDatabase->text();
    accepted = true;
    accept();
}

void TarnProperties::slot_browse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Directory"), sqliteFolder.path(),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    sqliteFolder.setPath(folder);
    ui->lineEditLocation->setText(sqliteFolder.path());
}

void TarnProperties::updateDriverState()
{
    // The radio buttons stand in the order of their driver names; the buttons are not in a
    // group of their own, so each is set explicitly.
    const QList<QPair<QRadioButton*, QString>> buttons = {
        {ui->radioButtonSqlite3, QStringLiteral("QSQLITE")}, {ui->radioButtonDb2, QStringLiteral("QDB2")},
        {ui->radioButtonIbase, QStringLiteral("QIBASE")},    {ui->radioButtonMySql, QStringLiteral("QMYSQL")},
        {ui->radioButtonOci, QStringLiteral("QOCI")},        {ui->radioButtonOdbc, QStringLiteral("ODBC")},
        {ui->radioButtonPsql, QStringLiteral("QPSQL")},      {ui->radioButtonTds, QStringLiteral("QTDS")}};
    for (const auto& b : buttons) {
        b.first->setAutoExclusive(false);
        b.first->setChecked(b.second == driver);
        b.first->setAutoExclusive(true);
    }
    QWidget* otherFields[] = {ui->lineEditUser, ui->lineEditPort, ui->lineEditIpAddress, ui->lineEditPassword,
                              ui->lineEditDatabase};
    const bool sqlite = driver == kSqlite;
    for (QWidget* w : otherFields)
        w->setEnabled(!sqlite);
    if (sqlite) {
        ui->checkBoxUseSpecSqliteDir->setEnabled(true);
        const bool own = ui->checkBoxUseSpecSqliteDir->isChecked();
        ui->lineEditLocation->setEnabled(own);
        ui->pushButtonBrowse->setEnabled(own);
        ui->tabWidget->setCurrentWidget(ui->tab);
        ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(ui->tab), true);
        ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(ui->tab_2), false);
    }
    else {
        ui->checkBoxUseSpecSqliteDir->setEnabled(false);
        ui->lineEditLocation->setEnabled(false);
        ui->tabWidget->setCurrentWidget(ui->tab_2);
        ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(ui->tab), false);
        ui->tabWidget->setTabEnabled(ui->tabWidget->indexOf(ui->tab_2), true);
        ui->tabWidget->setTabText(ui->tabWidget->indexOf(ui->tab_2), driver);
    }
}

bool runPropertiesDialog(QWidget* parent, const Properties& settings, Properties* edited)
{
    TarnProperties dialog(parent, settings);
    dialog.setWindowTitle(TarnProperties::tr("Properties"));
    dialog.exec();
    if (edited)
        *edited = dialog.settings();
    return dialog.isAccepted();
}
