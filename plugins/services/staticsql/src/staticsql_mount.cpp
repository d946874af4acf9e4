// The mount of a database file: its rows become publications (see staticsql.h).

#include "staticsql.h"

#include "publication.h"
#include "sqltext_p.h"
#include "staticsqltrace_p.h"
#include "subscription.h"
#include "tarnsettings.h"

#include <QDateTime>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarl {

namespace {

const char CreateStatement[] = "CREATE TABLE %1 ( name TEXT, alias TEXT, desc TEXT, type TEXT, data TEXT, "
                               "datetime TEXT, cols TEXT, rows TEXT, global INTEGER, config INTEGER )";

int wholeOrZero(const QVariant& v)
{
    return v.toString().toInt();
}

} // namespace

// One row of the publication table, as read.
struct StaticSql::Row {
    QString name;
    QString alias;
    QString desc;
    QString typeText;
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
    databaseName = dbName;
    const QString sourceTag =
        QStringLiteral("initial sql update ") + dbName.mid(dbName.lastIndexOf(QLatin1Char('/')) + 1);
    {
        TarnSettings settings(QStringLiteral("TarnPlugins"));
        settings.scfg()->setValue(prefix + QStringLiteral(".sqldatabase/database"), dbName);
    }

    const QString connection = connectionName();
    if (!database.isValid() && QSqlDatabase::contains(connection)) {
        // Another instance of the same prefix (one loaded with " setup") holds the name;
        // taking it over would cut that instance off its file.
        staticSqlWarning("tarl::StaticSql::NewDatabase") << "cannot mount" << dbName << ": the connection"
                                                         << connection << "is in use by another instance";
        return;
    }
    if (database.isValid()) {
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
    database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    database.setDatabaseName(dbName);
    database.setHostName(QStringLiteral("localhost"));
    database.setUserName(QStringLiteral("root"));
    database.setPassword(QString());
    if (!database.open()) {
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "cannot open" << dbName << ":" << database.lastError().text();
        return;
    }

    // The rows are read whole before any of them is published: publishing rebuilds value
    // tables, which SQLite refuses while a read of the same file is open.
    QList<Row> rows;
    bool converting = false;
    {
        QSqlQuery select(database);
        if (select.exec(QStringLiteral("SELECT name, alias, desc, type, data, cols, rows, global, config, "
                                       "datetime FROM TarnPublications"))) {
            while (select.next()) {
                Row r;
                r.name = select.value(0).toString();
                r.alias = select.value(1).toString();
                r.desc = select.value(2).toString();
                r.typeText = select.value(3).toString();
                r.data = select.value(4);
                r.colsText = select.value(5);
                r.rowsText = select.value(6);
                r.global = wholeOrZero(select.value(7));
                r.config = wholeOrZero(select.value(8));
                r.datetime = select.value(9).toString();
                rows.append(r);
            }
        }
        else {
            converting = true;
            QSqlQuery q(database);
            q.exec(QStringLiteral("DROP TABLE IF EXISTS TarnPublicationsNew"));
            q.exec(QString::fromLatin1(CreateStatement).arg(QStringLiteral("TarnPublicationsNew")));
            if (select.exec(QStringLiteral("SELECT name, desc, type, data, cols, rows, global, config, "
                                           "datetime FROM TarnPublications"))) {
                while (select.next()) {
                    Row r;
                    r.name = select.value(0).toString();
                    r.desc = select.value(1).toString();
                    r.typeText = select.value(2).toString();
                    r.data = select.value(3);
                    r.colsText = select.value(4);
                    r.rowsText = select.value(5);
                    r.global = wholeOrZero(select.value(6));
                    r.config = wholeOrZero(select.value(7));
                    r.datetime = select.value(8).toString();
                    rows.append(r);
                }
            }
        }
    }

    for (Row& r : rows) {
        if (r.datetime.isEmpty())
            r.datetime = QDateTime::currentDateTime().toString(Qt::ISODate);
        if (converting) {
            const QVariant::Type type = QVariant::nameToType(r.typeText.toLatin1().constData());
            QSqlQuery insert(database);
            insert.prepare(
                QStringLiteral("INSERT INTO TarnPublicationsNew VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )"));
            insert.addBindValue(r.name);
            insert.addBindValue(QString(QLatin1String("")));
            insert.addBindValue(r.desc);
            insert.addBindValue(type == QVariant::Invalid
                                    ? QString(QLatin1String(""))
                                    : QString::fromLatin1(QVariant::typeToName(int(type))));
            insert.addBindValue(SqlText(Converted(r.data, type)));
            insert.addBindValue(r.datetime);
            insert.addBindValue(r.colsText.toString());
            insert.addBindValue(r.rowsText.toString());
            insert.addBindValue(r.global);
            insert.addBindValue(r.config);
            if (!insert.exec())
                staticSqlWarning("tarl::StaticSql::NewDatabase")
                    << "cannot convert row" << r.name << ":" << insert.lastError().text();
        }
        publishRow(r, sourceTag);
    }

    if (converting) {
        QSqlQuery q(database);
        q.exec(QStringLiteral("DROP TABLE TarnPublications"));
        if (!q.exec(QStringLiteral("ALTER TABLE TarnPublicationsNew RENAME TO TarnPublications")))
            staticSqlWarning("tarl::StaticSql::NewDatabase")
                << "cannot convert" << dbName << ":" << q.lastError().text();
    }
}

void StaticSql::withdraw(const QString& rowName)
{
    const auto it = entriesByName.find(rowName);
    if (it == entriesByName.end())
        return;
    const StaticEntry old = *it;
    entriesByName.erase(it);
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

void StaticSql::publishRow(const Row& r, const QString& sourceTag)
{
    const QVariant::Type type = QVariant::nameToType(r.typeText.toLatin1().constData());
    const int cols = EvaluateDimension(r.colsText);
    const int rows = qMax(1, r.rowsText.toString().toInt());
    const qint64 size = qint64(cols) * rows;
    if (size > MaxElements) {
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "row" << r.name << "skipped:" << cols << "x" << rows << "elements are too many";
        return;
    }
    const QString table = ValueTableName(r.name);
    if (size > 1 && r.config > 0 && table.isEmpty()) {
        staticSqlWarning("tarl::StaticSql::NewDatabase")
            << "row" << r.name << "skipped: its name gives no table name of letters, digits and underscores";
        return;
    }
    const bool global = r.global >= 0 && ((r.global > 0 && globalMode >= 1) || globalMode >= 2);
    const QString publicationName = r.name.startsWith(QLatin1Char('.')) ? prefix + r.name : r.name;

    // A row mounted again replaces its earlier publication rather than publishing the name twice.
    withdraw(r.name);
    auto* publication =
        new Publication(this, publicationName, UserDataProperty(r.desc, cols, rows, type, global));

    if (size == 1) {
        const QVariant value = Converted(r.config > 0 ? r.data : QVariant(0), type);
        if (r.name == QLatin1String(".GlobalMode"))
            globalMode = qBound(-1, value.toInt(), 2);
        publication->Update(value, 0, QVariant(sourceTag));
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
        publication->Update(values, 0, QVariant(sourceTag));
    }

    StaticEntry entry;
    entry.publication = publication;
    entry.config = r.config;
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
    entriesByName.insert(r.name, entry);
    if (entry.alias) {
        entriesByAlias.insert(r.alias, entry);
        // Joining hands the alias publication's values over at once, through the entry.
        entry.alias->Subscribe(QVariant(QLatin1String(AliasTag)));
    }
}

bool StaticSql::checkValueTable(const QString& table, int cols, int rows, int config, const QVariant& fill)
{
    QString columns = QStringLiteral("row");
    for (int c = 1; c <= cols; ++c)
        columns += QStringLiteral(",c%1").arg(c);
    QSqlQuery q(database);
    bool rebuild = !q.exec(QStringLiteral("SELECT %1 FROM \"%2\"").arg(columns, table));
    if (!rebuild)
        rebuild = q.exec(QStringLiteral("SELECT c%1 FROM \"%2\"").arg(cols + 1).arg(table));
    q.finish();
    if (!rebuild)
        return false;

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
            insert.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES ( ?%2 )")
                               .arg(table, QStringLiteral(",?").repeated(cols)));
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
    if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
        return;
    int i = 0;
    while (i < rows && q.next()) {
        const QSqlRecord record = q.record();
        for (int c = 1; c <= cols; ++c) {
            const QVariant cell = record.value(QStringLiteral("c%1").arg(c));
            values[i * cols + c - 1] = !cell.isValid() || cell.isNull() ? fill : Converted(cell, type);
        }
        ++i;
    }
    q.finish();
    if (i >= rows)
        return;
    database.transaction();
    for (; i < rows; ++i) {
        QSqlQuery insert(database);
        insert.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES ( ?%2 )")
                           .arg(table, QStringLiteral(",?").repeated(cols)));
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
