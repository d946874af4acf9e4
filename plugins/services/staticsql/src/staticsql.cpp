#include "staticsql.h"

#include "databasefileguard.h"
#include "evaluatedimension.h"
#include "loaderregister.h"
#include "publication.h"
#include "sqlselectiondialog.h"
#include "sqltext_p.h"
#include "staticsqltrace_p.h"
#include "subscription.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

namespace tarl {

Q_LOGGING_CATEGORY(lcStaticSql, "tarn.staticsql")

namespace {

bool usable(const QString& name)
{
    if (name.isEmpty() || name.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return false;
    const QFileInfo info(name);
    return info.isFile() && info.isReadable();
}

QString settingsGroup(const QString& prefix)
{
    return prefix + QStringLiteral(".sqldatabase");
}

} // namespace

StaticSql::StaticSql()
{
    if (LoaderRegister::getType() == LoaderRegister::GuiType)
        dialog = new SQLSelectionDialog;
}

StaticSql::~StaticSql()
{
    delete dialog;
}

QString StaticSql::RequestLocalPluginDesc()
{
    return tr("Static SQL Global Publisher");
}

QString StaticSql::connectionName()
{
    return GetLocalPluginName() + QLatin1Char('.') + prefix;
}

QString StaticSql::ValueTableName(const QString& rowName)
{
    // Letters of any alphabet: the table's name is quoted in every statement, and rows are
    // named in the operators' language.
    static const QRegularExpression identifier(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    QString table = rowName;
    table.remove(QLatin1Char('.'));
    return identifier.match(table).hasMatch() ? table : QString();
}

bool StaticSql::Load()
{
    prefix = GetPluginInstanceName();
    staticSqlTrace("tarl::StaticSql::Load") << GetLocalPluginName() + "<" + prefix + ">";
    QMutexLocker locker(&mutex);
    unloaded = false;
    QString name = GetPluginDatabaseName();
    // A file handed over as a file URL (a desktop's copy of its path) is that file; taken as a
    // path it names no file, and the remembered database would be mounted in its place.
    if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString local = LocalPathOfFileUrl(name);
        if (!local.isEmpty())
            name = local;
    }

    if (prefix.contains(QLatin1String(" setup")) && name.contains(QLatin1String(" setup.staticsql.db"))) {
        prefix.remove(QLatin1String(" setup"));
        name.remove(QLatin1String(" setup"));
        TarnSettings settings(QStringLiteral("TarnPlugins"));
        settings.scfg()->setValue(settingsGroup(prefix) + QStringLiteral("/database"),
                                  QStringLiteral("null"));
    }
    if (!usable(name)) {
        const QString given = name;
        TarnSettings settings(QStringLiteral("TarnPlugins"));
        name = settings.scfg()
                   ->value(settingsGroup(prefix) + QStringLiteral("/database"), QStringLiteral("null"))
                   .toString();
        // Another file than the entry's is mounted: said, so that no store is taken unnoticed.
        if (!dialog || usable(name))
            staticSqlWarning("tarl::StaticSql::Load")
                << QStringLiteral("%1 is no readable file; mounting the remembered database %2")
                       .arg(given.isEmpty() ? QStringLiteral("(no name)") : given, name);
        if (dialog && !usable(name)) {
            connect(dialog, &SQLSelectionDialog::NewDatabase, this, &StaticSql::NewDatabase,
                    Qt::UniqueConnection);
            connect(this, &StaticSql::showDialog, dialog, &QWidget::show, Qt::UniqueConnection);
            name.clear();
            emit showDialog();
        }
    }
    if (!name.isEmpty())
        NewDatabase(name);
    return true;
}

bool StaticSql::Unload()
{
    staticSqlTrace("tarl::StaticSql::Unload") << GetLocalPluginName() + "<" + prefix + ">";
    QMutexLocker locker(&mutex);
    unloaded = true;
    for (const StaticEntry& e : qAsConst(entriesByAlias)) {
        disconnect(e.publication, &Publication::NotifyUpdatePluginsSignal, this,
                   &StaticSql::AliasNotifyUpdatePluginsSlot);
        disconnect(e.alias, &SubscriberAbstract::UserUpdateWithNameSignal, this,
                   &StaticSql::AliasUserUpdateWithNameSlot);
        delete e.alias;
    }
    entriesByAlias.clear();
    for (const StaticEntry& e : qAsConst(entriesById)) {
        if (e.config > 0)
            disconnect(e.publication, &Publication::NotifyUpdatePluginsSignal, this,
                       &StaticSql::ConfigNotifyUpdatePluginsSlot);
        delete e.publication;
    }
    entriesById.clear();
    valueTables.clear();
    if (dialog) {
        dialog->deleteLater();
        dialog = nullptr;
    }
    // Only a connection this instance made is removed; the name may be another instance's.
    if (database.isValid()) {
        const QString connection = connectionName();
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
    mountGuard.reset();
    return true;
}

int StaticSql::EvaluateDimension(QVariant cols)
{
    QMutexLocker locker(&mutex);
    return tarl::EvaluateDimension::evaluate(cols, [this](const QString& rowName, QVariant& value) {
        const StaticEntry* entry = entryOf(rowName);
        return entry && entry->publication->RequestData(value, 0) == 1;
    });
}

void StaticSql::ConfigNotifyUpdatePluginsSlot(PLUGINID, TARNID entryId, const TarnVArray& data, int index,
                                              int count, const QVariant&)
{
    if (index < 0 || count <= 0 || data.isEmpty())
        return;
    QMutexLocker locker(&mutex);
    const auto it = entriesById.find(entryId);
    if (it == entriesById.end())
        return;
    if (it->file != connectedFile) {
        // Its file is no longer mounted; a row of the same name or table in this one is another's.
        if (!it->otherFileSaid) {
            it->otherFileSaid = true;
            staticSqlWarning("tarl::StaticSql::ConfigNotifyUpdatePluginsSlot")
                << it->rowName << "of" << it->file << "is not written: the mounted file is now" << connectedFile;
        }
        return;
    }
    const StaticEntry entry = *it;
    const QString name = entry.rowName;
    const UserDataProperty p = entry.publication->getDataProperty();
    const int cols = qMax(1, p.columns);
    const int rows = qMax(1, p.rows);
    const qint64 size = qint64(cols) * rows;
    const bool single = size == 1;

    QSqlQuery update(database);
    if (single && index == 0) {
        update.prepare(QStringLiteral("UPDATE TarnPublications SET data = ?, datetime = ? WHERE name = ?"));
        update.addBindValue(SqlText(Converted(data.at(0), p.type)));
    }
    else {
        update.prepare(QStringLiteral("UPDATE TarnPublications SET datetime = ? WHERE name = ?"));
    }
    update.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODate));
    update.addBindValue(name);
    if (!update.exec()) {
        staticSqlWarning("tarl::StaticSql::ConfigNotifyUpdatePluginsSlot")
            << "cannot write" << name << ":" << update.lastError().text();
        return;
    }
    if (single || index >= size)
        return;

    const QString table = ValueTableName(name);
    if (table.isEmpty())
        return;
    const int n = int(qMin<qint64>(count, size - index));
    const int r0 = qBound(0, index / cols, rows - 1);
    const int r1 = qBound(0, int((qint64(index) + n - 1) / cols), rows - 1);
    const int bufferSize = (r1 - r0 + 1) * cols;
    TarnVArray buffer;
    buffer.resize(bufferSize);
    if (n != bufferSize) {
        TarnVArray current;
        entry.publication->RequestData(current, r0 * cols, bufferSize);
        for (int i = 0; i < current.size() && i < bufferSize; ++i)
            buffer[i] = current.at(i);
    }
    const int offset = index - r0 * cols;
    for (int i = 0; i < n && i < data.size() && offset + i < bufferSize; ++i)
        buffer[offset + i] = Converted(data.at(i), p.type);

    // The row is rewritten where it stands and added only when there is none: a table kept from
    // before may hold its row numbers in a column that is no key, where a replacing insert would
    // add one more record of the row on every change, and the next mount would read the first.
    const QString insertStatement = ValueRowInsert(table, cols, true);
    QString updateStatement = QStringLiteral("UPDATE \"%1\" SET ").arg(table);
    for (int c = 1; c <= cols; ++c)
        updateStatement += QStringLiteral("%1c%2 = ?").arg(c > 1 ? QStringLiteral(", ") : QString()).arg(c);
    updateStatement += QLatin1String(" WHERE row = ?");
    for (int r = r0; r <= r1; ++r) {
        const qint64 key = entry.config == 1 ? qint64(r + 1) : QDateTime::currentSecsSinceEpoch();
        QSqlQuery write(database);
        write.prepare(updateStatement);
        for (int c = 0; c < cols; ++c)
            write.addBindValue(SqlText(buffer.at((r - r0) * cols + c)));
        write.addBindValue(key);
        bool ok = write.exec();
        if (ok && write.numRowsAffected() == 0) {
            write.prepare(insertStatement);
            write.addBindValue(key);
            for (int c = 0; c < cols; ++c)
                write.addBindValue(SqlText(buffer.at((r - r0) * cols + c)));
            ok = write.exec();
        }
        if (!ok) {
            staticSqlWarning("tarl::StaticSql::ConfigNotifyUpdatePluginsSlot")
                << "cannot write row" << r + 1 << "of" << table << ":" << write.lastError().text();
            return;
        }
    }
}

void StaticSql::AliasNotifyUpdatePluginsSlot(PLUGINID, TARNID entryId, const TarnVArray& data, int index,
                                             int count, const QVariant& userData)
{
    if (index < 0 || count <= 0)
        return;
    QMutexLocker locker(&mutex);
    if (userData.toString() == QLatin1String(AliasTag))
        return;
    const auto it = entriesById.constFind(entryId);
    if (it == entriesById.constEnd() || !it->alias)
        return;
    const UserDataProperty p = it->publication->getDataProperty();
    if (qint64(index) + count > qint64(qMax(1, p.columns)) * qMax(1, p.rows))
        return;
    // Nor past the shape the publication followed declares: the link would grow it beyond what it
    // says it holds. One that declares none grows as its owner lets it.
    const UserDataProperty followed = it->alias->getDataProperty();
    const qint64 declared = qint64(qMax(0, followed.columns)) * qMax(0, followed.rows);
    if (declared > 0 && qint64(index) + count > declared) {
        staticSqlWarning("tarl::StaticSql::AliasNotifyUpdatePluginsSlot")
            << it->rowName << "does not pass its change of elements" << index + 1 << "to" << qint64(index) + count
            << "on:" << it->alias->getName() << "declares" << declared << "elements";
        return;
    }
    // The publication followed keeps what it is asked to as it comes: a change is handed over in
    // its type, or not at all (a text would sit in a number, a fraction in an integer). One that
    // has named no type takes any.
    const int type = it->alias->getInitialType();
    const bool number = IsNumberType(type);
    TarnVArray values = data;
    for (QVariant& v : values) {
        if (type == QVariant::Invalid)
            break;
        const QVariant given = v;
        // Qt reads a switch as 1 or 0 and calls that a conversion.
        if ((number && !IsNumberKind(v)) || !ConvertWithoutLoss(v, type)) {
            staticSqlWarning("tarl::StaticSql::AliasNotifyUpdatePluginsSlot")
                << it->rowName << "does not pass its change on:" << given.toString() << "is no value of type"
                << QMetaType::typeName(type) << "that" << it->alias->getName() << "holds";
            return;
        }
    }
    it->alias->RequestUpdate(values, index);
}

void StaticSql::AliasUserUpdateWithNameSlot(const QString& publicationName, const TarnVArray& array,
                                            int index, int publisherStatus, const QVariant& updateSource)
{
    QMutexLocker locker(&mutex);
    if (updateSource.toString() == QLatin1String(AliasTag) || publisherStatus == -1)
        return;
    // The row is the one whose link heard the update: others following the same publication
    // hear it through their own.
    auto it = entriesByAlias.constFind(publicationName);
    while (it != entriesByAlias.constEnd() && it.key() == publicationName && it->alias != sender())
        ++it;
    if (it == entriesByAlias.constEnd() || it.key() != publicationName)
        return;
    // A followed publication that holds no values yet hands over the text that says so: no value
    // of it, the row keeps what the file holds until real ones come.
    if (index == 0 && Publication::IsPlaceholder(array))
        return;
    // Taken as a requested change of the row would be: within the row and in its own type, or
    // not at all. The alias publication may hold another type than the row and the file.
    TarnVArray values = array;
    const QVariant tag = QVariant(QLatin1String(AliasTag));
    if (it->publication->UserRequestAutoUpdate(values, index, tag))
        it->publication->Update(values, index, tag);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::StaticSql)
