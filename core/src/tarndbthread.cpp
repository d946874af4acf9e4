#include "tarndbthread.h"
#include "publication.h"
#include "tarnglobalsql_p.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>


namespace tarl {

namespace {
// Tracked writes come as few shapes (index, count) per publication; a plug-in that writes
// ever new shapes must not grow the statement cache without end.
constexpr int MaxCachedStatements = 32;

// What the last row of a value table says its values are (its "datatype"). Reals also when it
// names no type Qt knows: such values are read in the publication's own type, which may be real,
// so a NaN among them must not become the NULL that reads as 0.
ValueTableKind kindOf(const QSqlDatabase& connection, const QString& quotedTable)
{
    ValueTableKind kind;
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT datatype FROM ") + quotedTable +
                    QStringLiteral(" ORDER BY rowid DESC LIMIT 1")) ||
        !query.next())
        return kind;
    const int type = QMetaType::type(query.value(0).toString().toLatin1().constData());
    kind.reals = IsRealType(type) || type == QMetaType::UnknownType || type >= QMetaType::User;
    kind.switches = type == QMetaType::Bool;
    return kind;
}
// Whether a statement failed because another connection holds the file (SQLITE_BUSY, SQLITE_LOCKED).
bool isHeldElsewhere(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}
} // namespace

struct TarnDBThread::Tracked {
    QString key;
    QString table;          // quoted for statements
    QStringList valueNames; // quoted, in column order from the third column on
    QHash<quint64, QSqlQuery*> statements;
    bool failureLogged = false;
    // A write failed: the file lags behind the values in force, at columns no later update
    // need touch again. What they were then, in case the publication goes before the next write.
    bool behind = false;
    TarnVArray unwritten;
    ValueTableKind kind; // what its datatype says the values are
    // Whose row this is, across new entry ids (cleared when the publication goes).
    QPointer<Publication> publication;

    ~Tracked() { qDeleteAll(statements); }
};

TarnDBThread::TarnDBThread(QString databaseName, QString password, QString hostName, QString userName,
                           QString driverName, QObject* parent)
    : QThread(parent)
{
    connection = new TarnQSqlDatabase(
        QSqlDatabase::addDatabase(driverName, TarnGlobalSql::UniqueConnectionName(databaseName)));
    connection->setDatabaseName(databaseName);
    connection->setHostName(hostName);
    connection->setUserName(userName);
    connection->setPassword(password);
    // The file as SQLite opens it, whatever spelling the entry used.
    QString shownPath = DatabaseFileGuard::FilePath(databaseName);
    if (shownPath.isEmpty())
        shownPath = databaseName.isEmpty() ? QStringLiteral("\"\"") : databaseName;
    QString problem;
    if (!fileGuard.acquire(databaseName, DatabaseFileGuard::Exclusive, &problem)) {
        qCWarning(lcTarnSql).noquote() << "TarnDBThread failed to open" << shownPath << ":" << problem;
        return;
    }
    if (!connection->open()) {
        qCWarning(lcTarnSql).noquote() << "TarnDBThread failed to open" << shownPath << ":"
                                       << connection->lastError().text();
        fileGuard.release();
        return;
    }
    // SQLite opens any file and only fails at the first statement: a file of other bytes is
    // found here, before a plug-in runs on it and every write of it fails.
    if (!DatabaseFileGuard::CheckDatabase(*connection, &problem)) {
        qCWarning(lcTarnSql).noquote() << "TarnDBThread failed to open" << shownPath << ":" << problem;
        connection->close();
        fileGuard.release();
        return;
    }
    // Every tracked update is committed on its own: WAL with synchronous=NORMAL keeps such a
    // commit cheap and still loses nothing committed when the process dies.
    QSqlQuery pragma(*connection);
    if (pragma.exec(QStringLiteral("PRAGMA busy_timeout")) && pragma.next())
        busyTimeout = pragma.value(0).toInt();
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        qCWarning(lcTarnSql).noquote() << "TarnDBThread could not set the journal mode of" << shownPath << ":"
                                       << pragma.lastError().text();
    connection->CreatePublicationTable(QStringLiteral("TarnPublications"));
    openedFile = DatabaseFileGuard::FilePath(databaseName);
    struct stat info = {};
    if (!openedFile.isEmpty() && ::stat(QFile::encodeName(openedFile).constData(), &info) == 0) {
        openedDevice = info.st_dev;
        openedInode = info.st_ino;
    }
    else {
        openedFile.clear();
    }
    // The database work runs in the plug-in's thread; this object's own thread would only
    // run an empty event loop, so it is not started.
}

TarnDBThread::~TarnDBThread()
{
    QMutexLocker locker(&lock);
    // Values whose write failed (the file was locked) and that no later write carried: a last
    // try, or they would be lost at the next start. One failure ends the tries: the file is
    // still locked, and each further try would wait out the busy time-out again, holding up
    // the unloading.
    for (Tracked* t : qAsConst(tracking)) {
        if (!storeUnwritten(t))
            break;
    }
    qDeleteAll(tracking);
    tracking.clear();
    if (connection && connection->isOpen())
        checkFileStillThere();
    if (connection) {
        const QString name = connection->connectionName();
        connection->close();
        delete connection;
        connection = nullptr;
        QSqlDatabase::removeDatabase(name);
    }
    // Only once the connection is gone may another process have the file.
    fileGuard.release();
}

bool TarnDBThread::isDatabaseOpen()
{
    QMutexLocker locker(&lock);
    return connection && connection->isOpen();
}

QString TarnDBThread::DefaultDatabaseRecord(const QString& name, int& track, UserDataProperty& property,
                                            TarnVArray& values, QString& link, int& subIndex, int& subCount,
                                            TarnQSqlDatabase::PropertyAction propertyAction,
                                            TarnQSqlDatabase::ValueAction valueAction)
{
    // Tracked updates made in other threads (a driver's) wait as queued calls in this thread:
    // they are written before the row and values are read, so that a publication made again
    // under the name starts from the values in force, not from those stored before them. Not
    // under the lock, which each of those writes takes.
    if (thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QMutexLocker locker(&lock);
    if (!connection)
        return tr("Error attaching");
    settleGone(TarnQSqlDatabase::KeyOf(name));
    const QString alias = connection->DefaultDatabaseRecord(name, track, property, values, link, subIndex, subCount,
                                                            propertyAction, valueAction);
    // The value table may have been made anew with other columns.
    forgetStatements(TarnQSqlDatabase::KeyOf(name));
    return alias;
}

void TarnDBThread::forgetStatements(const QString& key)
{
    for (Tracked* t : qAsConst(tracking)) {
        if (t->key != key)
            continue;
        qDeleteAll(t->statements);
        t->statements.clear();
        t->valueNames.clear();
        t->kind = kindOf(*connection, t->table);
        const QStringList columns = connection->columnsOf(key);
        for (int c = 2; c < columns.size(); ++c)
            t->valueNames << TarnGlobalSql::QuoteIdentifier(columns.at(c));
    }
}

bool TarnDBThread::AutoTrackPublication(Publication* publication, QString name)
{
    if (!publication)
        return false;
    return trackKey(publication, TarnQSqlDatabase::KeyOf(name));
}

TarnDBThread::TrackedList TarnDBThread::TrackedPublications()
{
    // Updates made in other threads and still queued here belong to this file's values.
    if (thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    TrackedList held;
    QMutexLocker locker(&lock);
    // As at the closing: one failure ends the tries, the file is still locked.
    bool locked = false;
    for (Tracked* t : qAsConst(tracking)) {
        if (!t->publication)
            continue;
        if (!locked && !storeUnwritten(t))
            locked = true;
        TrackedHandOver h;
        h.publication = t->publication;
        h.key = t->key;
        h.behind = t->behind;
        h.unwritten = t->unwritten;
        held.append(h);
        // Handed over: the closing of this object does not wait on the file for it again.
        t->behind = false;
    }
    for (const TrackedHandOver& h : qAsConst(untracked))
        if (h.publication)
            held.append(h);
    return held;
}

void TarnDBThread::TakeOverTracking(const TrackedList& tracked)
{
    for (const auto& h : tracked) {
        Publication* publication = h.publication.data();
        if (!publication)
            continue;
        if (!trackKey(publication, h.key)) {
            qCWarning(lcTarnSql).noquote() << "TarnDBThread: the new database has no value table" << h.key
                                           << "; updates of" << publication->getName() << "are not stored in it";
            // Its updates from now on are written nowhere: a database made after this one
            // that holds its table writes every value in force.
            TrackedHandOver kept = h;
            kept.behind = true;
            QMutexLocker locker(&lock);
            untracked.append(kept);
            continue;
        }
        // Updates made in other threads (a driver's) while the object before this one was closed
        // and this one opened reached neither: the values in force, read now that this one
        // receives every later update, are written here. Should the write fail, the next write,
        // or the closing, writes every column.
        QMutexLocker locker(&lock);
        if (Tracked* t = tracking.value(publication->getTARNID(), nullptr)) {
            t->behind = true;
            if (h.unwritten.size() == t->valueNames.size())
                t->unwritten = h.unwritten;
            // A file the object before could not write to is still locked: the write waits for the
            // next update rather than for the busy time-out once more.
            if (!h.behind)
                storeUnwritten(t, "on taking over");
        }
    }
}

bool TarnDBThread::trackKey(Publication* publication, const QString& key)
{
    QMutexLocker locker(&lock);
    // The table of publication rows is no value table, whatever the spelling of the name.
    if (!connection || connection->isPublicationTable(key) || !connection->hasTable(key))
        return false;
    settleGone(key);
    auto* t = new Tracked;
    t->key = key;
    t->table = TarnGlobalSql::QuoteIdentifier(key);
    t->kind = kindOf(*connection, t->table);
    const QStringList columns = connection->columnsOf(key);
    for (int c = 2; c < columns.size(); ++c)
        t->valueNames << TarnGlobalSql::QuoteIdentifier(columns.at(c));
    t->publication = publication;
    for (auto it = untracked.begin(); it != untracked.end();)
        it = it->publication == publication ? untracked.erase(it) : it + 1;
    delete tracking.value(publication->getTARNID(), nullptr);
    tracking.insert(publication->getTARNID(), t);
    connect(publication, &Publication::NotifyUpdateSignal, this, &TarnDBThread::NotifyUpdateSlot,
            Qt::UniqueConnection);
    // Announced again (Rename, also under its own name when it grows), the publication has a new
    // entry id but is the same publication with the same row: its tracking follows it.
    connect(publication, &Publication::SignalPublisherConnectsInitialUpdate, this,
            [this, publication](PLUGINID, TARNID entryId, const UserDataProperty&) {
                followEntryId(publication, entryId);
            });
    return true;
}

void TarnDBThread::followEntryId(Publication* publication, TARNID entryId)
{
    QMutexLocker locker(&lock);
    for (auto it = tracking.begin(); it != tracking.end(); ++it) {
        if (it.key() == entryId || it.value()->publication != publication)
            continue;
        Tracked* t = it.value();
        tracking.erase(it);
        delete tracking.value(entryId, nullptr);
        tracking.insert(entryId, t);
        return;
    }
}

void TarnDBThread::storeRowAgain(Tracked* t)
{
    // The value table lost its row while the plug-in runs (an installer's DELETE): the update
    // changed nothing, and neither would any after it. The row is made again from the values
    // in force.
    Publication* publication = t->publication.data();
    TarnVArray inForce;
    if (publication)
        publication->Publication::RequestData(inForce, 0, t->valueNames.size());
    if (inForce.isEmpty()) {
        qCWarning(lcTarnSql).noquote() << "TarnDBThread could not store an update of" << t->key
                                       << ": its value table holds no row";
        return;
    }
    qCWarning(lcTarnSql).noquote() << "TarnDBThread finds no row in the value table" << t->key
                                   << "; it is stored again from the values in force";
    // The type the publication describes, which its next load reads the values in: a value of
    // another type written into it (an int into reals) must not decide the type of them all.
    QVariant::Type datatype = publication->getDataProperty().type;
    if (datatype == QVariant::Invalid || datatype == QVariant::UserType)
        datatype = inForce.at(0).type();
    connection->insertValueRow(publication->getName(), t->key, t->valueNames.size(), datatype, inForce);
    t->kind = kindOf(*connection, t->table);
}

void TarnDBThread::checkFileStillThere()
{
    if (openedFile.isEmpty() || fileGoneSaid)
        return;
    struct stat info = {};
    if (::stat(QFile::encodeName(openedFile).constData(), &info) == 0 && quint64(info.st_dev) == openedDevice &&
        quint64(info.st_ino) == openedInode)
        return;
    // SQLite goes on writing into the file it holds open, which no name leads to any more: all
    // of it is gone at the next start, which finds no file or another one.
    fileGoneSaid = true;
    qCWarning(lcTarnSql).noquote() << "TarnDBThread: the database file" << openedFile
                                   << "was removed or replaced while open; what is stored in it is lost at the"
                                   << "next start";
}

void TarnDBThread::waitWhenHeld(bool wait)
{
    QSqlQuery pragma(*connection);
    pragma.exec(QStringLiteral("PRAGMA busy_timeout = ") + QString::number(wait ? busyTimeout : 0));
}

bool TarnDBThread::storeUnwritten(Tracked* t, const char* when)
{
    if (!t->behind || !connection || !connection->isOpen())
        return true;
    const int all = t->valueNames.size();
    TarnVArray values = t->unwritten;
    if (Publication* publication = t->publication.data())
        publication->Publication::RequestData(values, 0, all);
    if (values.size() != all)
        return true;
    QString text = QStringLiteral("UPDATE ") + t->table + QStringLiteral(" SET ");
    for (int i = 0; i < all; ++i) {
        if (i)
            text += QLatin1Char(',');
        text += t->valueNames.at(i) + QStringLiteral("=?");
    }
    text += QStringLiteral(" WHERE rowid=(SELECT max(rowid) FROM ") + t->table + QLatin1Char(')');
    QSqlQuery query(*connection);
    query.prepare(text);
    for (int i = 0; i < all; ++i)
        query.bindValue(i, StorableValue(values.at(i), t->kind));
    if (query.exec()) {
        t->behind = false;
        return true;
    }
    qCWarning(lcTarnSql).noquote() << "TarnDBThread could not store the last values of" << t->key
                                   << QString::fromLatin1(when) + QLatin1Char(':') << query.lastError().text();
    return false;
}

void TarnDBThread::settleGone(const QString& key)
{
    // The row of a publication that has gone is taken up by one made again under its name.
    // What the gone one was last given and could not write is stored first, so that the new
    // one starts from it; after that its entry goes: kept, it would put those older values
    // over the new one's at the closing.
    for (auto it = tracking.begin(); it != tracking.end();) {
        Tracked* t = it.value();
        if (t->key != key || t->publication) {
            ++it;
            continue;
        }
        storeUnwritten(t);
        delete t;
        it = tracking.erase(it);
    }
}

void TarnDBThread::NotifyUpdateSlot(PLUGINID, TARNID entryId, const TarnVArray& values, int index, int,
                                    const QVariant&)
{
    QMutexLocker locker(&lock);
    if (!connection)
        return;
    Tracked* t = tracking.value(entryId, nullptr);
    // A negative index stores nothing in the publication either ("Publication Down" has -1).
    if (!t || index < 0 || index >= t->valueNames.size())
        return;
    int n = qMin(values.size(), t->valueNames.size() - index);
    if (n <= 0)
        return;
    // The values in force, not those this update carried: an update made in another thread
    // reaches this slot queued, after later updates made here may have been written, and would
    // otherwise put an older value over them. Once the publication has gone, what it was last
    // given is what it carried. After a failed write every column is written again.
    TarnVArray inForce;
    const TarnVArray* written = &values;
    if (Publication* publication = t->publication.data()) {
        const int all = t->valueNames.size();
        if (t->behind && publication->Publication::RequestData(inForce, 0, all) == all) {
            index = 0;
            n = all;
            written = &inForce;
        }
        else if (publication->Publication::RequestData(inForce, index, n) == n) {
            written = &inForce;
        }
    }
    const quint64 shape = (quint64(quint32(index)) << 32) | quint32(n);
    QSqlQuery* query = t->statements.value(shape, nullptr);
    if (!query) {
        if (t->statements.size() >= MaxCachedStatements) {
            qDeleteAll(t->statements);
            t->statements.clear();
        }
        QString text = QStringLiteral("UPDATE ") + t->table + QStringLiteral(" SET ");
        for (int i = 0; i < n; ++i) {
            if (i)
                text += QLatin1Char(',');
            text += t->valueNames.at(index + i) + QStringLiteral("=?");
        }
        // Readers and writers use the table's last row.
        text += QStringLiteral(" WHERE rowid=(SELECT max(rowid) FROM ") + t->table + QLatin1Char(')');
        query = new QSqlQuery(*connection);
        query->prepare(text);
        t->statements.insert(shape, query);
    }
    for (int i = 0; i < n; ++i)
        query->bindValue(i, StorableValue(written->at(i), t->kind));
    // Once a write has waited out the busy time-out on a file another connection holds, the
    // writes after it try without waiting until one goes through: each would otherwise hold up
    // the plug-in's thread for the whole time-out, update after update, for as long as the file
    // is held. What they could not write is written by the first that can, or at the closing,
    // which waits once more.
    const bool tryOnly = heldElsewhere;
    if (tryOnly)
        waitWhenHeld(false);
    const bool stored = query->exec();
    if (tryOnly)
        waitWhenHeld(true);
    heldElsewhere = !stored && isHeldElsewhere(query->lastError());
    if (stored) {
        checkFileStillThere();
        t->failureLogged = false;
        t->behind = false;
        if (query->numRowsAffected() == 0)
            storeRowAgain(t);
        return;
    }
    t->behind = true;
    TarnVArray all;
    Publication* publication = t->publication.data();
    if (publication &&
        publication->Publication::RequestData(all, 0, t->valueNames.size()) == t->valueNames.size()) {
        t->unwritten = all;
    }
    else if (t->unwritten.size() == t->valueNames.size()) {
        for (int i = 0; i < n; ++i)
            t->unwritten[index + i] = written->at(i);
    }
    if (!t->failureLogged) {
        // Once per run of failures: a locked or broken file must not flood the log.
        t->failureLogged = true;
        qCWarning(lcTarnSql).noquote() << "TarnDBThread could not store an update of" << t->key << ":"
                                       << query->lastError().text();
    }
}

} // namespace tarl
