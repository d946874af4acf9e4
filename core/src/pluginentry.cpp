#include "pluginentry.h"

#include "plugininterface.h"
#include "pluginloader.h"
#include "pluginregistry.h"
#include "pluginregistry_p.h"
#include "tarnplugin.h"
#include "tarnsettings.h"
#include "tarntrace.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace tarl {

namespace {
// driver:address:port:user:password:database
constexpr int kServerParts = 6;
constexpr int kServerPasswordPart = 4;

// A group with more parts than a server group may still name a server: an IPv6 address
// ("::1") or a ":" in the user, password or database name adds parts. It does when it
// begins with a server driver the shell's database settings offer, or when it holds no
// "/" (the shell writes SQLite databases as paths, and a driver may be typed by hand).
bool longServerGroup(const QStringList& parts, const QString& group)
{
    static const QStringList drivers{QStringLiteral("QDB2"), QStringLiteral("QIBASE"), QStringLiteral("QMYSQL"),
                                     QStringLiteral("QOCI"), QStringLiteral("ODBC"),   QStringLiteral("QPSQL"),
                                     QStringLiteral("QTDS")};
    return parts.size() > kServerParts &&
           (drivers.contains(parts.first()) || !group.contains(QLatin1Char('/')));
}

// Two spellings of one file (a symbolic or hard link, "..", another relative path).
bool isSameFile(const QString& a, const QString& b)
{
    struct stat sa;
    struct stat sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::atomic<bool> loadingStop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void refuse(const QString& entry, const QString& reason)
{
    qCWarning(lcTarnCore).noquote() << "plug-in entry" << RedactedPluginEntry(entry) << "refused:" << reason;
}
} // namespace

PluginEntry ParsePluginEntry(const QString& entry)
{
    PluginEntry result;
    result.filePath = entry;
    QString rest = entry;
    bool first = true;
    for (;;) {
        const int open = rest.indexOf(QLatin1Char('<'));
        if (open < 0)
            break;
        if (first) {
            result.filePath = rest.left(open);
            first = false;
        }
        const int close = rest.indexOf(QLatin1Char('>'));
        if (close < 0) {
            result.complete = false;
            break;
        }
        if (close > open)
            result.groups.append(rest.mid(open + 1, close - open - 1));
        else
            result.groups.append(rest.mid(open + 1));
        rest = rest.mid(close + 1);
    }
    result.instanceName = result.groups.isEmpty() ? QStringLiteral("null") : result.groups.at(0);
    result.databaseName = result.groups.size() >= 2
                              ? result.groups.at(1)
                              : result.instanceName + QLatin1Char('.') + PluginNameFromPath(result.filePath) +
                                    QStringLiteral(".db");
    return result;
}

QString InstanceNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("the instance name is empty");
    if (name.size() > MaxInstanceNameLength)
        return QStringLiteral("the instance name is longer than %1 characters").arg(MaxInstanceNameLength);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("the instance name \"%1\" is not allowed").arg(name);
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return QStringLiteral("the instance name holds \"%1\"").arg(c);
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return QStringLiteral("the instance name holds a control character (U+%1)")
                .arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return QString();
}

bool IsInstanceNameRegistered(const QString& name, const QString& pluginName)
{
    QWriteLocker locker(&detail::pluginTableLock());
    const auto& table = detail::pluginTable();
    return std::any_of(table.cbegin(), table.cend(), [&](PluginInterface* p) {
        return p->GetPluginInstanceName() == name && p->GetLocalPluginName() == pluginName;
    });
}

QString InstanceNameTakenProblem(const QString& name, const QString& pluginName)
{
    return QStringLiteral("the instance name \"%1\" is already in use by plug-in \"%2\"").arg(name, pluginName);
}

QString PluginEntryProblem(const PluginEntry& entry)
{
    if (!entry.complete)
        return QStringLiteral("a \"<\" has no closing \">\"");
    const QString nameProblem = InstanceNameProblem(entry.instanceName);
    if (!nameProblem.isEmpty())
        return nameProblem;
    // An empty group would open SQLite's temporary database: the plug-in's settings would
    // seem stored and be gone at the next start.
    if (entry.databaseName.isEmpty())
        return QStringLiteral("the database name is empty");
    // SQLite takes the name as 8-bit text, which ends at a NUL (an INI file reads "\0" as one, as
    // in a Windows path "D:\0data" typed without quotes): the settings would go to another file.
    if (entry.databaseName.contains(QChar(0)))
        return QStringLiteral("the database name holds a NUL character");
    // Only a database group can name a server: the name built from the instance name is a
    // file, whatever colons a peer's address brings into it.
    if (entry.groups.size() >= 2 && IsServerDatabaseName(entry.databaseName))
        return QStringLiteral("it names a database server; only SQLite database files are supported");
    return QString();
}

PLUGINID RegisterPluginEntry(PluginInterface* plugin, const PluginEntry& entry, QString* problem)
{
    // Recursive: RegisterPlugin takes it again.
    detail::RegistrationLock locker;
    const QString pluginName = plugin->GetLocalPluginName();
    if (IsInstanceNameRegistered(entry.instanceName, pluginName)) {
        if (problem)
            *problem = InstanceNameTakenProblem(entry.instanceName, pluginName);
        return -1;
    }
    // A link to a plug-in file under another name is still that plug-in: under one instance
    // name it would publish every name of it a second time.
    const QString file = plugin->GetLocalPluginFileName();
    for (PluginInterface* p : qAsConst(detail::pluginTable())) {
        if (p->GetPluginInstanceName() == entry.instanceName && isSameFile(p->GetLocalPluginFileName(), file)) {
            if (problem)
                *problem = InstanceNameTakenProblem(entry.instanceName, p->GetLocalPluginName()) +
                           QStringLiteral(", loaded from the same file \"%1\"").arg(p->GetLocalPluginFileName());
            return -1;
        }
    }
    const PLUGINID id = RegisterPlugin(plugin, entry.instanceName, entry.databaseName);
    if (id < 0 && problem)
        *problem = QStringLiteral("a plug-in unloaded it while it was being registered");
    return id;
}

bool IsServerDatabaseName(const QString& databaseName)
{
    const QStringList parts = databaseName.split(QLatin1Char(':'));
    // No driver name holds a "/": six parts that begin with a folder are a file path (the
    // load dialog's own, for an instance name with five colons).
    if (parts.size() == kServerParts)
        return !parts.first().contains(QLatin1Char('/'));
    return longServerGroup(parts, databaseName);
}

QString RedactedPluginEntry(const QString& entry)
{
    const PluginEntry parsed = ParsePluginEntry(entry);
    if (parsed.groups.size() < 2 || !IsServerDatabaseName(parsed.groups.at(1)))
        return entry;
    QStringList parts = parsed.groups.at(1).split(QLatin1Char(':'));
    if (parts.size() == kServerParts)
        parts[kServerPasswordPart] = QStringLiteral("***");
    else
        // Which part is the password cannot be told: only the driver is shown.
        parts = QStringList{parts.first(), QStringLiteral("***")};
    QString out = parsed.filePath;
    for (int i = 0; i < parsed.groups.size(); ++i)
        out += QLatin1Char('<') + (i == 1 ? parts.join(QLatin1Char(':')) : parsed.groups.at(i)) +
               QLatin1Char('>');
    return out;
}

QStringList ReadPluginList(QSettings* settings, const QString& array)
{
    settings->beginGroup(array);
    // Read as text: an INI file holds text, and "2.5" or "abc" must not pass as a count.
    const QVariant sizeValue = settings->value(QStringLiteral("size"));
    bool sizeOk = false;
    qint64 size = sizeValue.toString().toLongLong(&sizeOk);
    const bool sizeReadable = sizeOk && size >= 0;
    if (!sizeReadable)
        size = 0;
    QList<qint64> indices;
    int elements = 0;
    const QStringList groups = settings->childGroups();
    for (const QString& group : groups) {
        bool ok = false;
        const qint64 index = group.toLongLong(&ok);
        if (!ok || index < 1 || group != QString::number(index))
            continue;
        ++elements;
        // Qt numbers array elements from 1; an element beyond "size" is not part of the array.
        if (index <= size)
            indices.append(index);
    }
    // A list whose length cannot be read loads nothing: said, so that a hand edit that
    // empties a list does not go unnoticed.
    if (elements > 0 && !sizeReadable)
        qCWarning(lcTarnCore).noquote()
            << QStringLiteral("plug-in list \"%1\" in %2: its size \"%3\" is not a whole number of 0 or more; "
                              "none of its entries is read")
                   .arg(array, settings->fileName(), sizeValue.isValid() ? sizeValue.toString()
                                                                         : QStringLiteral("(missing)"));
    std::sort(indices.begin(), indices.end());
    QStringList entries;
    for (qint64 index : qAsConst(indices)) {
        const QVariant value = settings->value(QString::number(index) + QStringLiteral("/plugin"));
        // An INI file reads an unquoted "," as a list of texts, which reads as no text at all: the
        // entry would be refused as an empty file name, or saved back empty. Its spacing cannot be
        // told again, so it is said and left out rather than loaded under a name guessed.
        if (value.userType() == QMetaType::QStringList) {
            qCWarning(lcTarnCore).noquote()
                << QStringLiteral("plug-in list \"%1\" in %2: entry %3 \"%4\" holds a \",\" outside quotes "
                                  "and reads as a list of texts; put the entry within quotes. It is not read")
                       .arg(array, settings->fileName(), QString::number(index), value.toStringList().join(QLatin1Char(',')));
            continue;
        }
        entries.append(value.toString());
    }
    settings->endGroup();
    return entries;
}

QString StoredPluginFolder(QSettings* settings, const QString& inForce)
{
    settings->beginGroup(QStringLiteral("DefaultPath"));
    const QVariant stored = settings->value(QStringLiteral("PlugPath"));
    settings->endGroup();
    if (stored.userType() == QMetaType::QString)
        return stored.toString();
    if (stored.isValid())
        qCWarning(lcTarnCore).noquote()
            << QStringLiteral("\"DefaultPath/PlugPath\" in %1 does not read as one folder (a \",\" outside quotes "
                              "makes a list of texts); put it within quotes. It is not read, the folder stays %2")
                   .arg(settings->fileName(), inForce);
    return inForce;
}

PluginLoader* LoadPluginEntry(const QString& entry, QObject* loaderParent, QString* pluginFolder)
{
    const PluginEntry parsed = ParsePluginEntry(entry);
    const QString problem = PluginEntryProblem(parsed);
    if (!problem.isEmpty()) {
        refuse(entry, problem);
        return nullptr;
    }
    const QString pluginName = PluginNameFromPath(parsed.filePath);
    if (IsInstanceNameRegistered(parsed.instanceName, pluginName)) {
        refuse(entry, InstanceNameTakenProblem(parsed.instanceName, pluginName));
        return nullptr;
    }
    if (!QFileInfo(parsed.filePath).isReadable()) {
        refuse(entry, QStringLiteral("cannot read the plug-in file \"%1\"").arg(parsed.filePath));
        return nullptr;
    }
    auto* loader = new PluginLoader(parsed.filePath, loaderParent);
    if (!loader->isLoaded() && !loader->load()) {
        refuse(entry, QStringLiteral("cannot load the plug-in file: %1").arg(loader->errorString()));
        delete loader;
        return nullptr;
    }
    PluginInterface* plugin = loader->pluginInterface();
    if (!plugin) {
        refuse(entry, loader->interfaceError());
        delete loader;
        return nullptr;
    }
    plugin->SetLocalPluginFileName(parsed.filePath);
    QString registerProblem;
    if (RegisterPluginEntry(plugin, parsed, &registerProblem) < 0) {
        refuse(entry, registerProblem);
        delete loader;
        return nullptr;
    }
    const QString folder = QFileInfo(parsed.filePath).absolutePath();
    if (pluginFolder)
        *pluginFolder = folder;
    TarnSettings settings(QStringLiteral("PlugPath"));
    settings.scfg()->beginGroup(QStringLiteral("DefaultPath"));
    // Written only when it changes: a write puts the whole file back in Qt's own form, and a
    // hand-edited entry that reads as a list of texts would come back with other spacing.
    const QVariant stored = settings.scfg()->value(QStringLiteral("PlugPath"));
    if (stored.userType() != QMetaType::QString || stored.toString() != folder)
        settings.scfg()->setValue(QStringLiteral("PlugPath"), folder);
    settings.scfg()->endGroup();
    return loader;
}

void RequestLoadingStop()
{
    loadingStop.store(true);
}

bool LoadingStopRequested()
{
    return loadingStop.load();
}

void ClearLoadingStop()
{
    loadingStop.store(false);
}

} // namespace tarl
