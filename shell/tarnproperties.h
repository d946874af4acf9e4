#pragma once

// The database that newly loaded plug-ins are to use: SQLite files (optionally in a folder
// of their own) or a database server. Kept in settings "PlugPath" and read and written by
// the shell alone; the core only ever sees the database group of each plug-in entry.

#include <QDialog>
#include <QDir>
#include <QString>

namespace Ui {
class PropertyDialog;
}

struct Properties {
    Properties();

    QString driver;
    QString user;
    // Never a built-in value: empty until the operator enters one.
    QString password;
    QString serverAddress;
    QString servicePort;
    bool useOtherSqliteFolder;
    QDir sqliteFolder;
    QString databaseName;
};

// The eight keys of "PlugPath"; a missing key gives the default of its field (the SQLite
// folder: the current directory).
Properties readDatabaseSettings();
// False when the settings file could not be written.
bool writeDatabaseSettings(const Properties& properties);

class TarnProperties : public QDialog, public Properties {
    Q_OBJECT
public:
    TarnProperties(QWidget* parent, Properties settings);
    ~TarnProperties() override;

    bool isAccepted() const { return accepted; }
    Properties settings() const { return *this; }

public slots:
    void slot_radio_sqlite3();
    void slot_radio_db2();
    void slot_radio_ibase();
    void slot_radio_mysql();
    void slot_radio_oic();
    void slot_radio_odbc();
    void slot_radio_psql();
    void slot_radio_tds();
    void slot_sqlite_special_location_enabled();
    void slot_ok();
    void slot_browse();

private:
    void selectDriver(const QString& name);
    void updateDriverState();

    Ui::PropertyDialog* ui;
    bool accepted;
};

// Runs the dialog modally over parent with a copy of settings; *edited receives the
// dialog's settings. Returns whether the operator pressed OK.
bool runPropertiesDialog(QWidget* parent, const Properties& settings, Properties* edited);
