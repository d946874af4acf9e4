#pragma once

// The explorer window of the frontend: the list of every local publication, filtered by a
// wildcard pattern with a live count, the list of remote publications, the chosen
// publication's properties and live values (text, table and plot), and the separate plot
// and table windows it opens. Everything here runs in the GUI thread.

#include "tarntypes.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QRegExp>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QTimer;
class TarnWidgetSubscription;

namespace Ui {
class FrontEndWidget;
}

namespace tarl {

class DataPlot;
class DataTable;
class FrontEnd;
class PublQListWidgetItem;
class RemotePubQListWidgetItem;

class FrontEndWidget : public QWidget {
    Q_OBJECT
public:
    FrontEndWidget(FrontEnd* plugin, QWidget* parent);
    ~FrontEndWidget() override;

    // Deletes the subscription and the plot and table windows now and makes no new ones: the
    // plug-in they belong to is being unloaded and may be deleted before this window.
    void releaseSubscriptions();

    TarnWidgetSubscription* currentSubscription() const { return subscription; }
    QList<DataPlot*> plotWindows() const { return plots; }
    QList<DataTable*> tableWindows() const { return tables; }
    int matchingCount() const { return matching; }

public slots:
    void windowTitleUpdateSlot();
    void slot_UserNewPublication(QString name, tarl::PLUGINID pluginid, tarl::TARNID entryId,
                                 tarl::UserDataProperty property, tarl::TarnVArray values, bool status);
    void slot_UserNewRemotePublication(QString src, QString name, tarl::UserDataProperty property,
                                       bool status);
    void slot_itemClicked(QListWidgetItem* item);
    void slot_remoteItemClicked(QListWidgetItem* item);
    void slot_UserLostPlugin(tarl::PLUGINID pluginid);
    void SubscribeToIt();
    void CancelSubscribeToIt();
    void UserUpdateWithNameSlot(QString name, tarl::TarnVArray values, int index, int publisherStatus,
                                QVariant updateSource);
    void CreateDataPlot();
    void CreateDataTable();
    void NewSubscribePattern(QString text);
    void DataPlotClosingSlot(tarl::DataPlot* plot);
    void DataTableClosingSlot(tarl::DataTable* table);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using LocalKey = QPair<PLUGINID, TARNID>;

    void showProperties(const UserDataProperty& property);
    void setCountLabel();
    // Form title, "<instance>" and two blanks, put in front of the title base.
    void composeTitlePrefix();
    void dropEntry(QListWidget* list, QListWidgetItem* entry);
    void removeLocal(QMap<LocalKey, PublQListWidgetItem*>::iterator it);
    bool matches(const QString& name) const;
    // The name the subscription name field stands for: its text, or the whole name of the
    // entry it was given where the field had to cut that name at its maximum length.
    QString fieldName() const;
    // Makes the entry clicked the current one of its list and puts its name into the
    // subscription name field.
    void chooseEntryName(QListWidgetItem* entry);

    Ui::FrontEndWidget* form;
    QPointer<FrontEnd> plugin;
    bool released = false;
    bool unloadAsked = false;
    // The form's own (translated) title and the instance name the prefix was made with.
    QString formTitle;
    QString prefixInstance;
    QString titlePrefix;
    QString titleBase;
    QString timeText;
    QTimer* titleTimer = nullptr;
    QRegExp pattern;
    int matching = 0;
    QString countTemplate;
    // The text of the list entry last handed to the subscription name field, whole.
    QString entryText;
    TarnWidgetSubscription* subscription = nullptr;
    QMap<LocalKey, PublQListWidgetItem*> locals;
    QMap<QString, RemotePubQListWidgetItem*> remotes;
    QList<DataPlot*> plots;
    QList<DataTable*> tables;
};

} // namespace tarl
