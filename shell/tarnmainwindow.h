#pragma once

// The plug-in manager window of GUI mode: starts the core, loads the stored standard list,
// loads and unloads plug-ins, edits the daemon and OPC lists, shows each plug-in's
// publications and help pages, switches languages, and on closing unloads every plug-in
// and shuts the core down.

#include "tarnproperties.h"
#include "tarntypes.h"

#include <QDir>
#include <QMainWindow>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QTranslator>

class QAction;
class QActionGroup;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QUrl;

namespace Ui {
class MainTarnWindow;
}

namespace tarl {

class PluginInterface;
class PluginQListWidgetItem;

class TarnMainWindow : public QMainWindow {
    Q_OBJECT
public:
    TarnMainWindow(QDir applicationFolder, bool initialSetup, QWidget* parent = nullptr);
    ~TarnMainWindow() override;

    // Reads one entry into list listIndex (0 standard, 1 daemon, 2 OPC); the standard list
    // loads and registers the plug-in. True when an item was added.
    bool loadPluginFile(QString entry, int listIndex);
    // A tab in "tabWidgetTable" with a live table of the plug-in's publications.
    QWidget* addPublicationTab(PluginInterface* plugin, const QString& title);

    void readDatabaseSettings();
    bool writeDatabaseSettings();
    const Properties& databaseSettings() const { return dbSettings; }

    void loadLanguage(const QString& language, const QString& component);
    void createLanguageMenu();
    bool loadTranslator(QTranslator* translator, const QString& fileName);
    static QIcon flagIcon(const QString& format, const QString& language);
    QString currentLanguage() const { return language; }

    int listCount() const { return lists.size(); }
    QListWidget* listWidget(int index) const { return lists.value(index).second; }
    QString listName(int index) const { return lists.value(index).first; }
    QString pluginFolder() const { return plugFolder; }
    // True once closeEvent has unloaded every plug-in and shut the core down.
    bool hasShutDown() const { return shutDown; }

    // Shows the window at start, or keeps it hidden ("-n"). A hidden window is not there to
    // be closed, and the event loop then ends on a signal alone: Qt's quit on closing the
    // last window shown would end it when a plug-in's window or message box is closed, and
    // with it unload every other plug-in.
    void showAtStart(bool hidden);

    // Why the name cannot be the instance name of a new entry of list listIndex (the entry
    // rule, and unique among the loaded plug-ins or within the edited list), or empty. Given
    // the plug-in's file, an entry of the edited list that names the same file under another
    // spelling (a link) counts as that plug-in too.
    QString instanceNameProblem(const QString& name, int listIndex, const QString& pluginName,
                                const QString& filePath = QString()) const;

signals:
    void printHelp(QPrinter* printer);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

protected slots:
    void slotLanguageChanged(QAction* action);

public slots:
    void loadPlugin();
    void unloadPlugin(int pluginType);
    void unloadPlugin();
    void unloadPluginById(PLUGINID id);
    void unloadAllPlugins();
    void savePluginList();
    void actionTarnHelp();
    void actionPrintHelp();
    void actionLanguageHowTo();
    void actionAboutTarn();
    void actionAboutQT();
    void actionProperties();
    void urlChanged(const QUrl& url);
    void itemClicked(QListWidgetItem* item);
    void setHelpHyperLink(QString helpHtml);

private:
    // Unloads the item's plug-in (if it has one), removes its publication tab and deletes it.
    void unloadItem(PluginQListWidgetItem* item);
    void logRefusedEntry(const QString& entry, const QString& reason) const;
    // Logs the reason and shows it in a warning box.
    void refuseEntry(const QString& entry, const QString& reason);
    void showPage(const QUrl& url);
    void connectForm();
    QString databaseGroup(const QString& folder, const QString& instance, const QString& baseName) const;

    Ui::MainTarnWindow* ui;
    QString plugFolder;
    QString baseTitle;
    QString titleSuffix;
    QList<QPair<QString, QListWidget*>> lists;
    Properties dbSettings;
    QActionGroup* languageGroup = nullptr;
    QString translationsFolder;
    QStringList translationBases;
    QString language;
    QTranslator qtTranslator;
    QMap<QString, QTranslator*> translators;
    QDir appFolder;
    bool shutDown = false;
    // Unloads and registrations of this window that have not returned yet: a plug-in's request
    // to be unloaded made inside one of them waits until it has.
    int unloadsUnderWay = 0;
};

// The fixed web page shown when the shell's own help page is not there.
extern const char* const TarnHelpWebAddress;

} // namespace tarl
