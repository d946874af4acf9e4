#pragma once

// A plug-in's database object: the connection to its SQLite file, the reading and writing
// of stored publications, and the tracking that writes every update of a tracked
// publication into its value table. It lives and works in the plug-in's thread.

#include "databasefileguard.h"
#include "tarnqsqldatabase.h"
#include "tarntypes.h"

#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace tarl {

class Publication;

class TARNCORE_EXPORT TarnDBThread : public QThread {
    Q_OBJECT
public:
    // The file is opened in the calling thread, which must be the thread that uses it.
    TarnDBThread(QString databaseName, QString password, QString hostName, QString userName, QString driverName,
                 QObject* parent = nullptr);
    ~TarnDBThread() override;

    QString DefaultDatabaseRecord(const QString& name, int& track, UserDataProperty& property, TarnVArray& values,
                                  QString& link, int& subIndex, int& subCount,
                                  TarnQSqlDatabase::PropertyAction propertyAction,
                                  TarnQSqlDatabase::ValueAction valueAction);
    // Only a publication whose value table exists can be tracked.
    bool AutoTrackPublication(Publication* publication, QString name);
    // The publications tracked here, with the keys of their value tables, for the object
    // that replaces this one; TakeOverTracking tracks those that still exist there and writes
    // their values in force, which updates made meanwhile in other threads changed. One
    // without a value table in the new file (or a file that did not open) is left untracked
    // there, with a line, and handed on to the object after it. Values whose write failed are
    // tried once more here; those that still could not be written go with the list, for the
    // new object to write.
    struct TrackedHandOver {
        QPointer<Publication> publication;
        QString key;
        bool behind = false;
        TarnVArray unwritten;
    };
    using TrackedList = QList<TrackedHandOver>;
    TrackedList TrackedPublications();
    void TakeOverTracking(const TrackedList& tracked);

    // Whether the file opened; when it did not, every statement fails and nothing is stored.
    // A file that is held by another process or is no SQLite database is not opened.
    bool isDatabaseOpen();

public slots:
    void NotifyUpdateSlot(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index, int count,
                          const QVariant& userData);

private:
    struct Tracked;
    void forgetStatements(const QString& key);
    void followEntryId(Publication* publication, TARNID entryId);
    bool trackKey(Publication* publication, const QString& key);
    void storeRowAgain(Tracked* t);
    // False when the write failed.
    bool storeUnwritten(Tracked* t, const char* when = "before closing");
    void settleGone(const QString& key);
    // How long a statement waits for a file another connection holds: the full time-out, or not
    // at all.
    void waitWhenHeld(bool wait);

    QMutex lock;
    TarnQSqlDatabase* connection = nullptr;
    QMap<TARNID, Tracked*> tracking;
    // Handed over, but not trackable in this file.
    TrackedList untracked;
    // The last tracked write found the file held by another connection (an installer's open
    // transaction) and waited out the busy time-out in vain.
    bool heldElsewhere = false;
    // The connection's busy time-out in ms, as it was opened.
    int busyTimeout = 5000;
    // The file the connection opened (empty for one in memory), to see that it is still the file
    // of that name: removed or replaced while open, it takes what is stored since with it.
    QString openedFile;
    quint64 openedDevice = 0;
    quint64 openedInode = 0;
    bool fileGoneSaid = false;
    void checkFileStillThere();
    DatabaseFileGuard fileGuard;
};

} // namespace tarl
