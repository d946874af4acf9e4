// The mount of a database file: its rows become publications (see staticsql.h).

#include "staticsql.h"

#include "conversions/finitenumber.h"
#include "algo/finitevalue.h"
#include "conversions/fittingrequest.h"
#include "databasefileguard.h"
#include "evaluatedimension.h"
#include "publication.h"
#include "sqltext_p.h"
#include "staticsqltrace_p.h"
#include "subscription.h"
#include "tarnsettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace tarl {

namespace {

const char TableName[] = "TarnPublications";
const char CreateStatement[] = "CREATE TABLE %1 ( name TEXT, alias TEXT, desc TEXT, type TEXT, data TEXT, "
                               "datetime TEXT, cols TEXT, rows TEXT, global INTEGER, config INTEGER )";

// The name a mounted file is remembered under. A relative name is taken from the working folder
// of this run; remembered as typed, the next run started from another folder would mount (and
// make) an empty file of that name there. "null" remembers no file and stays as it is, and so
// do SQLite's own names (":memory:", "file:" URIs), which name no path of the working folder.
QString rememberedName(const QString& dbName)
{
    if (dbName.isEmpty() || dbName.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ||
        dbName.startsWith(QLatin1Char(':')) || dbName.startsWith(QLatin1String("file:")) ||
        !QFileInfo(dbName).isRelative())
        return dbName;
    // Not cleaned: ".." after a link is taken by the system after the link, where a lexical
    // clean-up would name another file.
    return QDir::currentPath() + QLatin1Char('/') + dbName;
}

// The global mode a row's value asks for, bounded to -1 ... 2 as a number, before it is cut to
// an int: Qt makes 3e9 and the infinities some other int, and NaN 0. False for NaN, for a text
// that is no number and for a stored text that is no value of the row's type (Qt reads each as
// 0, which would take every later row out of the global ones), none of which asks for a mode.
bool boundedGlobalMode(const QVariant& value, int& mode)
{
    // An empty kept value (a NULL, an empty change written back) asks for no mode either: Qt
    // reads it as 0.
    if (value.isNull())
        return false;
    if (value.userType() == QMetaType::QString) {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (ok) {
            mode = int(qBound<qlonglong>(-1, n, 2));
            return true;
        }
        const double d = value.toDouble(&ok);
        return ok && boundedGlobalMode(QVariant(d), mode);
    }
    if (HoldsReal(value)) {
        const double d = value.toDouble();
        if (std::isnan(d))
            return false;
        mode = d <= -1.0 ? -1 : d >= 2.0 ? 2 : qRound(d);
        return true;
    }
    qlonglong low = 0;
    qulonglong high = 0;
    // A row of another kind (a switch, a date, a time) holds no mode: Qt reads a switch as 0 or
    // 1 and a date as 0, so a "false" or a day would take every later row out of the global ones.
    if (!IntegerTypeRange(value.userType(), low, high))
        return false;
    if (low == 0) {
        mode = int(qMin<qulonglong>(value.toULongLong(), 2));
        return true;
    }
    mode = int(qBound<qlonglong>(-1, value.toLongLong(), 2));
    return true;
}

// A whole number as the file holds it, also one written as a real ("1.0") and one beyond int,
// held to int: Qt reads 10000000000 as 0, so a kept row would lose its stored value and be no
// longer kept, and a row asking to be global would be global in mode 2 only. Anything else is 0.
int wholeOrZero(const QVariant& v)
{
    qint64 n = 0;
    return EvaluateDimension::wholeNumber(v.toString(), n) ? int(n) : 0;
}

// The rows of a row: a whole number, also one written as a real ("2.0"); anything else, and
// any number below 1, counts as 1.
int rowsOf(const QVariant& v)
{
    qint64 n = 0;
    return EvaluateDimension::wholeNumber(v.toString(), n) && n > 1 ? int(n) : 1;
}

// A row's publication takes a requested change only as the file keeps it: within the row's
// elements and in the row's type. Anything else would be published as it came while the file got
// it converted (a text as 0, a fraction rounded), or not at all.
class StaticPublication : public Publication {
public:
    using Publication::Publication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        const UserDataProperty p = getDataProperty();
        const qint64 size = qint64(qMax(1, p.columns)) * qMax(1, p.rows);
        QString why;
        // A row whose type names no type keeps nothing of what it is given (every conversion to
        // it is empty): taken, the value would be shown while the file lost the one it held.
        if (p.type == QVariant::Invalid) {
            staticSqlWarning("tarl::StaticSql::UserRequestAutoUpdate")
                << getName() << "refuses the change: the type of its row names no type to keep it in";
            return false;
        }
        const bool number = IsNumberType(int(p.type));
        for (const QVariant& v : qAsConst(values)) {
            // The rows are settings others act on, at every later mount too: NaN or an infinity
            // would be kept and handed on as one.
            if (number && !IsFiniteValue(v)) {
                if (nonFinite.refuse(getName()))
                    staticSqlWarning("tarl::StaticSql::UserRequestAutoUpdate")
                        << getName() << "refuses the change:" << v.toString() << "is no finite number";
                return false;
            }
        }
        if (!RequestFitsPublication(values, index, size, int(p.type), why)) {
            staticSqlWarning("tarl::StaticSql::UserRequestAutoUpdate") << getName() << "refuses the change:" << why;
            return false;
        }
        nonFinite.accepted(getName());
        return Publication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    NonFiniteRefusals nonFinite;
};

// NaN or an infinity a number row holds in the file is no setting anyone may act on: the rows are
// handed on at every mount, to loops and displays alike, and a change to one is refused for that
// reason. Such an element is published empty, as one the file holds no number for; the file is left
// as it holds it. Returns how many were emptied.
int emptyNonFinite(TarnVArray& values, QVariant::Type type)
{
    if (!IsNumberType(int(type)))
        return 0;
    int emptied = 0;
    for (QVariant& v : values) {
        if (!IsFiniteValue(v)) {
            v = QVariant(type);
            ++emptied;
        }
    }
    return emptied;
}

} // namespace

// One row of the publication table, as read. A mount holds every row at once before it
// publishes them, so a row keeps only what is used: the type as its number rather than its
// text, and the time stamp only for the conversion of an older table.
struct StaticSql::Row {
    QString name;
    QString alias;
    QString desc;
    QVariant::Type type = QVariant::Invalid;
    QVariant data;
    QVariant colsText;
    QVariant rowsText;
    int global = 0;
    int config = 0;
    QString datetime;
};

void StaticSql::NewDatabase(QString dbName)
{
    QMutexLocker locker(&mutex);
    if (unloaded) {
        staticSqlWarning("tarl::StaticSql::NewDatabase") << "not mounting" << dbName << ": the plug-in is unloaded";
        return;
    }
    const QString mountedBefore = databaseName;
    databaseName = dbName;
    const QString sourceTag =
        QStringLiteral("initial sql update ") + dbName.mid(dbName.lastIndexOf(QLatin1Char('/')) + 1);
    const QString rememberKey = prefix + QStringLiteral(".sqldatabase/database");
    QVariant rememberedBefore;
    {
        TarnSettings settings(QStringLiteral("TarnPlugins"));
        rememberedBefore = settings.scfg()->value(rememberKey);
        settings.scfg()->setValue(rememberKey, rememberedName(dbName));
    }
    // A file the mount refuses is no mount: the file mounted before (if any) stays the one in
    // use and the one the next load mounts.
    const auto refuse = [&] {
        databaseName = mountedBefore;
        TarnSettings settings(QStringLiteral("TarnPlugins"));
        if (rememberedBefore.isValid())
            settings.scfg()->setValue(rememberKey, rememberedBefore);
        else
            settings.scfg()->remove(rememberKey);
    };

    const QString connection = connectionName();
    if (!database.isValid() && QSqlDatabase::contains(connection)) {
        // Another instance of the same prefix (one loaded with " setup") holds the name;
        // taking it over would cut that instance off its file.
        staticSqlWarning("tarl::StaticSql::NewDatabase") << "cannot mount" << dbName << ": the connection"
                                                         << connection << "is in use by another instance";
        refuse();
        return;
    }
    // The file this instance holds already is mounted again as it stands.
    std::unique_ptr<DatabaseFileGuard> guard;
    const QString file = DatabaseFileGuard::FilePath(dbName);
    bool readOnly = false;
    if (!mountGuard || file.isEmpty() || file != DatabaseFileGuard::FilePath(mountedBefore)) {
        guard = std::make_unique<DatabaseFileGuard>();
        QString problem;
        if (!guard->acquire(dbName, DatabaseFileGuard::Exclusive, &problem)) {
            // No lock file can be made in a folder this process cannot write, and no journal
            // either, so nothing could be written there anyway: the file is read, not refused.
            readOnly = !file.isEmpty() && QFileInfo(file).isFile() && QFileInfo(file).isReadable() &&
                       !QFileInfo(QFileInfo(file).absolutePath()).isWritable();
            if (!readOnly) {
                staticSqlWarning("tarl::StaticSql::NewDatabase") << "cannot mount" << dbName << ":" << problem;
                refuse();
                return;
            }
            staticSqlWarning("tarl::StaticSql::NewDatabase")
                << "mounting" << dbName << "read-only:" << problem
                << "in a folder that cannot be written; changes are published but not kept";
            guard.reset();
        }
    }
    // What the file holds decides what the mount may write: a file of another application, or a
    // table of another layout, is left exactly as it is. It is looked at over a connection of its
    // own, before the connection to the file mounted now is let go: the rows of that file go on
    // being written into it when this one is refused.
    Layout layout = Refused;
    bool looked = false;
    {
        const QString lookName = connection + QStringLiteral(".look");
        {
            QSqlDatabase look = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lookName);
            look.setDatabaseName(dbName);
            if (readOnly)
                look.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (look.open()) {
                looked = true;
                layout = tableLayout(look, dbName);
                look.close();
            }
        }
        QSqlDatabase::removeDatabase(lookName);
    }
    if (looked && layout == Refused) {
        refuse();
        return;
    }
    if (database.isValid()) {
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
    if (guard || readOnly)
        mountGuard = std::move(guard);
    database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    database.setDatabaseName(dbName);
    connectedFile = dbName;
    if (readOnly)
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    database.setHostName(QStringLiteral("localhost"));
    database.setUserName(QStringLiteral("root"));
    database.setPassword(QString());
    if (!database.open()) {
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "cannot open" << dbName << ":" << database.lastError().text();
        return;
    }

    if (!looked)
        layout = tableLayout(database, dbName);
    if (layout == Refused)
        return;

    // Value tables are of this file.
    valueTables.clear();

    // The rows are read whole before any of them is published: publishing rebuilds value
    // tables, which SQLite refuses while a read of the same file is open.
    QList<Row> rows;
    {
        QSqlQuery select(database);
        select.setForwardOnly(true);
        const bool older = layout == Older;
        if (layout != Missing &&
            select.exec(older
                            ? QStringLiteral("SELECT name, '', desc, type, data, cols, rows, global, config, "
                                             "datetime FROM TarnPublications")
                            : QStringLiteral("SELECT name, alias, desc, type, data, cols, rows, global, "
                                             "config, datetime FROM TarnPublications"))) {
            while (select.next()) {
                if (rows.size() >= MaxRows) {
                    staticSqlWarning("tarl::StaticSql::NewDatabase")
                        << dbName << "holds more than" << MaxRows
                        << "rows; the rows after them are not published";
                    break;
                }
                Row r;
                r.name = select.value(0).toString();
                r.alias = select.value(1).toString();
                r.desc = select.value(2).toString();
                r.type = QVariant::nameToType(select.value(3).toString().toLatin1().constData());
                r.data = select.value(4);
                r.colsText = select.value(5);
                r.rowsText = select.value(6);
                r.global = wholeOrZero(select.value(7));
                r.config = wholeOrZero(select.value(8));
                if (older)
                    r.datetime = select.value(9).toString();
                rows.append(r);
            }
        }
    }

    if (layout == Older)
        convertOlderTable(dbName, rows);
    else if (layout == Missing)
        createTable(dbName);

    qint64 elements = 0;
    for (const Row& r : qAsConst(rows)) {
        const qint64 size = qint64(EvaluateDimension(r.colsText)) * rowsOf(r.rowsText);
        if (elements + size > MaxMountElements) {
            staticSqlWarning("tarl::StaticSql::NewDatabase")
                << "row" << r.name << "skipped: the rows of" << dbName << "would hold more than"
                << MaxMountElements << "elements";
            continue;
        }
        if (publishRow(r, sourceTag))
            elements += size;
    }
}

StaticSql::Layout StaticSql::tableLayout(QSqlDatabase& db, const QString& dbName)
{
    static const QStringList expected = {
        QStringLiteral("name"),   QStringLiteral("alias"),    QStringLiteral("desc"), QStringLiteral("type"),
        QStringLiteral("data"),   QStringLiteral("datetime"), QStringLiteral("cols"), QStringLiteral("rows"),
        QStringLiteral("global"), QStringLiteral("config")};
    QStringList tables;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            staticSqlWarning("tarl::StaticSql::NewDatabase")
                << "cannot mount" << dbName << ":" << q.lastError().text() << "; the file is left as it is";
            return Refused;
        }
        while (q.next())
            tables << q.value(0).toString();
    }
    const bool present = tables.contains(QLatin1String(TableName), Qt::CaseInsensitive);
    if (!present) {
        tables.removeAll(QStringLiteral("sqlite_sequence"));
        if (tables.isEmpty())
            return Missing; // a new, empty file: the operator chose to start one
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "cannot mount" << dbName << ": it holds other tables but no" << TableName
            << "table; the file is left as it is";
        return Refused;
    }
    const QSqlRecord record = db.record(QLatin1String(TableName));
    QStringList missing;
    for (const QString& column : expected) {
        if (record.indexOf(column) < 0)
            missing << column;
    }
    if (missing.isEmpty())
        return Current;
    if (missing == QStringList{QStringLiteral("alias")})
        return Older;
    staticSqlWarning("tarl::StaticSql::NewDatabase")
        << "cannot mount" << dbName << ": its" << TableName << "table lacks the columns"
        << missing.join(QStringLiteral(", ")) << "; the file is left as it is";
    return Refused;
}

void StaticSql::createTable(const QString& dbName)
{
    QSqlQuery q(database);
    if (!q.exec(QString::fromLatin1(CreateStatement).arg(QLatin1String(TableName))))
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "cannot make the table" << TableName << "in" << dbName << ":" << q.lastError().text();
}

void StaticSql::convertOlderTable(const QString& dbName, const QList<Row>& rows)
{
    // All or nothing: the older table goes only once every row stands in the new one.
    database.transaction();
    QSqlQuery q(database);
    // A row without a time stamp gets the time of the conversion.
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    bool ok = q.exec(QStringLiteral("DROP TABLE IF EXISTS TarnPublicationsNew")) &&
              q.exec(QString::fromLatin1(CreateStatement).arg(QStringLiteral("TarnPublicationsNew")));
    for (const Row& r : rows) {
        if (!ok)
            break;
        const QVariant::Type type = r.type;
        QSqlQuery insert(database);
        insert.prepare(
            QStringLiteral("INSERT INTO TarnPublicationsNew VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )"));
        insert.addBindValue(r.name);
        insert.addBindValue(QString(QLatin1String("")));
        insert.addBindValue(r.desc);
        insert.addBindValue(type == QVariant::Invalid ? QString(QLatin1String(""))
                                                      : QString::fromLatin1(QVariant::typeToName(int(type))));
        // A switch the file holds in words of its own stays as written rather than be turned
        // into "false" for good: it is not read as either (Converted).
        const QVariant data = Converted(r.data, type);
        const bool unreadSwitch = type == QVariant::Bool && data.isNull() && !r.data.toString().trimmed().isEmpty();
        insert.addBindValue(unreadSwitch ? r.data.toString() : SqlText(data));
        insert.addBindValue(r.datetime.isEmpty() ? now : r.datetime);
        insert.addBindValue(r.colsText.toString());
        insert.addBindValue(r.rowsText.toString());
        insert.addBindValue(r.global);
        insert.addBindValue(r.config);
        ok = insert.exec();
        if (!ok)
            q = insert;
    }
    ok = ok && q.exec(QStringLiteral("DROP TABLE TarnPublications")) &&
         q.exec(QStringLiteral("ALTER TABLE TarnPublicationsNew RENAME TO TarnPublications"));
    if (ok && database.commit())
        return;
    staticSqlWarning("tarl::StaticSql::NewDatabase")
        << "cannot convert" << dbName << "to the current layout:" << q.lastError().text()
        << "; its table is left as it was";
    database.rollback();
}

QString StaticSql::publicationNameOf(const QString& rowName) const
{
    if (!rowName.startsWith(QLatin1Char('.')))
        return rowName;
    QString name = prefix + rowName;
    name.squeeze(); // kept by the publication for as long as the row is mounted
    return name;
}

const StaticEntry* StaticSql::entryOf(const QString& rowName)
{
    const auto it = entriesById.constFind(entryIdOf(publicationNameOf(rowName)));
    return it == entriesById.constEnd() ? nullptr : &*it;
}

void StaticSql::withdraw(const QString& rowName)
{
    const StaticEntry* found = entryOf(rowName);
    if (!found)
        return;
    const StaticEntry old = *found;
    entriesById.remove(old.publication->getTARNID());
    for (auto a = entriesByAlias.begin(); a != entriesByAlias.end();) {
        if (a->publication == old.publication)
            a = entriesByAlias.erase(a);
        else
            ++a;
    }
    delete old.alias;
    delete old.publication;
}

bool StaticSql::publishRow(const Row& r, const QString& sourceTag)
{
    // A blank name (or none, NULL) would publish a publication that nobody can find or ask for.
    if (r.name.trimmed().isEmpty()) {
        staticSqlWarning("tarl::StaticSql::NewDatabase") << "a row without a name is skipped";
        return false;
    }
    const QVariant::Type type = r.type;
    const int cols = EvaluateDimension(r.colsText);
    const int rows = rowsOf(r.rowsText);
    const qint64 size = qint64(cols) * rows;
    if (size > MaxElements) {
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "row" << r.name << "skipped:" << cols << "x" << rows << "elements are too many";
        return false;
    }
    const QString table = ValueTableName(r.name);
    if (size > 1 && r.config > 0 && table.isEmpty()) {
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "row" << r.name << "skipped: its name gives no table name of letters, digits and underscores";
        return false;
    }
    if (size > 1 && r.config > 0 && !valueTableFree(table, r.name))
        return false;
    const bool global = r.global >= 0 && ((r.global > 0 && globalMode >= 1) || globalMode >= 2);
    const QString publicationName = publicationNameOf(r.name);

    // A row mounted again replaces its earlier publication rather than publishing the name twice.
    withdraw(r.name);
    auto* publication =
        new StaticPublication(this, publicationName, UserDataProperty(r.desc, cols, rows, type, global));

    if (size == 1) {
        const QVariant value = Converted(r.config > 0 ? r.data : QVariant(0), type);
        if (r.name == QLatin1String(".GlobalMode") && !boundedGlobalMode(value, globalMode))
            staticSqlWarning("tarl::StaticSql::NewDatabase")
                << r.name << "holds"
                << (r.data.toString().isEmpty() ? QStringLiteral("no value") : r.data.toString())
                << "- not a number; the global mode" << globalMode
                << "is kept";
        TarnVArray shown{value};
        if (emptyNonFinite(shown, type))
            staticSqlWarning("tarl::StaticSql::NewDatabase")
                << "row" << r.name << "holds" << r.data.toString() << "- no finite number; it is published empty";
        publication->Update(shown.at(0), 0, QVariant(sourceTag));
    }
    else {
        TarnVArray values;
        values.resize(int(size));
        const QVariant fill = Converted(r.data, type);
        if (r.config <= 0) {
            for (int i = 0; i < values.size(); ++i)
                values[i] = fill;
        }
        else {
            checkValueTable(table, cols, rows, r.config, fill);
            if (r.config == 1)
                readValueTable(table, cols, rows, fill, type, values);
        }
        if (const int emptied = emptyNonFinite(values, type))
            staticSqlWarning("tarl::StaticSql::NewDatabase")
                << "row" << r.name << "holds" << emptied << "elements that are no finite numbers; they are published empty";
        publication->Update(values, 0, QVariant(sourceTag));
    }

    StaticEntry entry;
    entry.publication = publication;
    entry.config = r.config;
    entry.rowName = r.name;
    entry.file = connectedFile;
    if (r.config > 0)
        connect(publication, &Publication::NotifyUpdatePluginsSignal, this,
                &StaticSql::ConfigNotifyUpdatePluginsSlot);
    if (!r.alias.isEmpty()) {
        entry.alias = new Subscription(this, r.alias, 0, int(size));
        connect(publication, &Publication::NotifyUpdatePluginsSignal, this,
                &StaticSql::AliasNotifyUpdatePluginsSlot);
        connect(entry.alias, &SubscriberAbstract::UserUpdateWithNameSignal, this,
                &StaticSql::AliasUserUpdateWithNameSlot);
    }
    entriesById.insert(publication->getTARNID(), entry);
    if (entry.alias) {
        entriesByAlias.insert(r.alias, entry);
        // Joining hands the alias publication's values over at once, through the entry.
        entry.alias->Subscribe(QVariant(QLatin1String(AliasTag)));
    }
    return true;
}

bool StaticSql::valueTableFree(const QString& table, const QString& rowName)
{
    QString key = table;
    for (QChar& c : key) {
        if (c.unicode() < 128)
            c = c.toLower();
    }
    // The file's own tables would be rebuilt or widened as the row's values.
    const bool own = key == QLatin1String("tarnpublications") || key == QLatin1String("tarnpublicationsnew") ||
                     key.startsWith(QLatin1String("sqlite_"));
    const QString holder = valueTables.value(key);
    if (own || (!holder.isNull() && holder != rowName)) {
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "row" << rowName << "skipped: its values would be kept in the table" << table << "which holds"
            << (own ? QStringLiteral("the file's own rows") : QStringLiteral("the values of row ") + holder);
        return false;
    }
    valueTables.insert(key, rowName);
    return true;
}

bool StaticSql::checkValueTable(const QString& table, int cols, int rows, int config, const QVariant& fill)
{
    const QSqlRecord record = database.record(table);
    if (!record.isEmpty()) {
        QSqlQuery q(database);
        const bool holdsRows = q.exec(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(table)) && q.next();
        q.finish();
        QStringList missing;
        if (record.indexOf(QStringLiteral("row")) < 0)
            missing << QStringLiteral("row");
        for (int c = 1; c <= cols; ++c) {
            if (record.indexOf(QStringLiteral("c%1").arg(c)) < 0)
                missing << QStringLiteral("c%1").arg(c);
        }
        const bool extra = record.indexOf(QStringLiteral("c%1").arg(cols + 1)) >= 0;
        if (missing.isEmpty() && !extra)
            return false;
        if (holdsRows) {
            // Stored values are never dropped: missing columns are added, extra ones kept.
            for (const QString& column : qAsConst(missing)) {
                if (!q.exec(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2 %3")
                                .arg(table, column,
                                     column == QLatin1String("row") ? QStringLiteral("INTEGER")
                                                                    : QStringLiteral("TEXT"))))
                    staticSqlWarning("tarl::StaticSql::NewDatabase")
                        << "cannot add the column" << column << "to" << table << ":" << q.lastError().text();
            }
            return false;
        }
    }

    QSqlQuery q(database);
    q.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(table));
    QString create = QStringLiteral("CREATE TABLE \"%1\" ( row INTEGER PRIMARY KEY").arg(table);
    for (int c = 1; c <= cols; ++c)
        create += QStringLiteral(",c%1 TEXT").arg(c);
    create += QLatin1String(" )");
    const bool created = q.exec(create);
    if (!created)
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "cannot make table" << table << ":" << q.lastError().text();
    if (config == 1 && created) {
        database.transaction();
        for (int r = 1; r <= rows; ++r) {
            QSqlQuery insert(database);
            insert.prepare(ValueRowInsert(table, cols, false));
            insert.addBindValue(r);
            for (int c = 0; c < cols; ++c)
                insert.addBindValue(SqlText(fill));
            insert.exec();
        }
        database.commit();
    }
    return true;
}

void StaticSql::readValueTable(const QString& table, int cols, int rows, const QVariant& fill,
                               QVariant::Type type, TarnVArray& values)
{
    QSqlQuery q(database);
    // The record's own number names a record without a key, which is given the row it fills.
    const QString recordId = QStringLiteral("tarn_record_id");
    bool numbered = q.exec(QStringLiteral("SELECT rowid AS %2, * FROM \"%1\"").arg(table, recordId));
    if (!numbered && !q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
        return;
    // A stored row goes to the publication row its key names: a table with a row taken out,
    // or stored out of order, must not move the rows after it onto others. Records without a
    // key (a table kept from a layout without one) fill the rows no key names, in turn.
    QVector<bool> held(rows, false);
    QList<QSqlRecord> unkeyed;
    const auto take = [&](const QSqlRecord& record, int i) {
        for (int c = 1; c <= cols; ++c) {
            const QVariant cell = record.value(QStringLiteral("c%1").arg(c));
            values[i * cols + c - 1] = !cell.isValid() || cell.isNull() ? fill : Converted(cell, type);
        }
        held[i] = true;
    };
    while (q.next()) {
        const QSqlRecord record = q.record();
        const QVariant key = record.value(QStringLiteral("row"));
        bool whole = false;
        const qlonglong k = key.toLongLong(&whole);
        if (key.isNull() || !whole) {
            if (unkeyed.size() < rows)
                unkeyed.append(record);
        }
        else if (k >= 1 && k <= rows && !held[int(k - 1)]) {
            take(record, int(k - 1));
        }
    }
    q.finish();
    int next = 0;
    // The keys given here are what a change written back finds its row by; without them, a
    // change of one row would be read at the next mount in the place of the first record
    // without a key, and move every record after it onto the next row.
    database.transaction();
    for (const QSqlRecord& record : qAsConst(unkeyed)) {
        while (next < rows && held[next])
            ++next;
        if (next == rows)
            break;
        take(record, next);
        if (numbered) {
            QSqlQuery key(database);
            key.prepare(QStringLiteral("UPDATE \"%1\" SET row = ? WHERE rowid = ?").arg(table));
            key.addBindValue(next + 1);
            key.addBindValue(record.value(recordId));
            if (!key.exec())
                staticSqlWarning("tarl::StaticSql::NewDatabase")
                    << "cannot number row" << next + 1 << "of" << table << ":" << key.lastError().text();
        }
    }
    database.commit();
    if (!held.contains(false))
        return;
    database.transaction();
    for (int i = 0; i < rows; ++i) {
        if (held[i])
            continue;
        QSqlQuery insert(database);
        insert.prepare(ValueRowInsert(table, cols, false));
        insert.addBindValue(i + 1);
        for (int c = 0; c < cols; ++c) {
            insert.addBindValue(SqlText(fill));
            values[i * cols + c] = fill;
        }
        insert.exec();
    }
    database.commit();
}

} // namespace tarl
