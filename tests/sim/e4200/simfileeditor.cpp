#include "simfileeditor.h"

#include "mxiosimulator.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Hand-written files of a page or two.
constexpr qint64 kMaxFileBytes = 1 << 20;

bool isHead(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// The keys the rack simulator reads (in any case): those of [library], and those of a rack.
bool isKnownKey(const QString& section, const QString& key)
{
    const QString k = key.toLower();
    if (section.compare(QLatin1String("library"), Qt::CaseInsensitive) == 0)
        return k == QLatin1String("version") || k == QLatin1String("builddate") || k == QLatin1String("writelog");
    for (const char* fixed : {"address", "slots", "firmware", "firmwaredate", "online", "status1", "status2"})
        if (k == QLatin1String(fixed))
            return true;
    // in<slot>, out<slot>
    const int digitsAt = k.startsWith(QLatin1String("in")) ? 2 : k.startsWith(QLatin1String("out")) ? 3 : -1;
    if (digitsAt < 0 || digitsAt == k.size())
        return false;
    for (int i = digitsAt; i < k.size(); ++i)
        if (k.at(i) < QLatin1Char('0') || k.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

QStringList& simulatorWarnings()
{
    static QStringList lines;
    return lines;
}

void collectSimulatorWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && context.category && std::strcmp(context.category, "tarn.mxio") == 0)
        simulatorWarnings().append(message);
}

// Whether the simulator, reading the edited text, would pass over the key's value: a key it
// reads that was given a value it cannot read changes nothing it does, so a fault asked for
// (a rack off line, a bus error) would silently not be there.
bool simulatorIgnores(const QString& text, const QString& section, const QString& key)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString path = dir.filePath(QStringLiteral("racks.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    simulatorWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(&collectSimulatorWarnings);
    mxiosim::Simulator::setConfigFile(path);
    mxiosim::Simulator::reset();
    qInstallMessageHandler(previous);
    const QString named = QStringLiteral("[%1] %2 =").arg(section.trimmed(), key.trimmed());
    for (const QString& line : simulatorWarnings())
        if (line.startsWith(path) && line.contains(named, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

bool setSimFileKey(const QString& path, const QString& section, const QString& key, const QString& value,
                   bool create, QString* error)
{
    if (section.isEmpty() || key.isEmpty() || section.contains(QLatin1Char(']')) ||
        key.contains(QLatin1Char('=')) || (section + key + value).contains(QLatin1Char('\n'))) {
        *error = QStringLiteral("section, key or value not usable in a simulator file");
        return false;
    }
    if (!create && !isKnownKey(section, key.trimmed())) {
        *error = QStringLiteral("the simulator reads no key %1 in [%2] (--create adds it)").arg(key, section);
        return false;
    }
    QStringList lines;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxFileBytes) {
            *error = QStringLiteral("cannot read %1").arg(path);
            return false;
        }
        lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    else if (!create) {
        *error = QStringLiteral("no file %1 (--create makes it)").arg(path);
        return false;
    }
    const QString entry = key + QStringLiteral(" = ") + value;
    int sectionAt = -1;
    int insertAt = -1;
    bool done = false;
    // Every line of the key in the section takes the value: the simulator reads the last of
    // them, so one left as it was would stand for the value asked for.
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isHead(lines.at(i), &name)) {
            if (sectionAt >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        const QString t = lines.at(i).trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#')))
            insertAt = i + 1;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq > 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionAt < 0) {
            if (!create) {
                *error = QStringLiteral("no section [%1] in %2 (--create adds it)").arg(section, path);
                return false;
            }
            if (!lines.isEmpty())
                lines << QString();
            lines << QStringLiteral("[%1]").arg(section) << entry;
        }
        else {
            lines.insert(insertAt, entry);
        }
    }
    const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (isKnownKey(section, key.trimmed()) && simulatorIgnores(text, section, key)) {
        *error = QStringLiteral("the simulator cannot read %1 = %2 in [%3]").arg(key, value, section);
        return false;
    }
    // Written whole and renamed into place, so the simulator never reads half a file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
