#include "gdrloadbase.h"

#include "gdrtrace_p.h"
#include "plugininterface.h"
#include "publication.h"
#include "wiretext.h"

#include <QFile>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QTextStream>

#include <cmath>

namespace tarl {

namespace {

// Templates and grades are UTF-8 whatever the locale of the host: read in the locale's codec (a
// daemon started without a language setting has Latin-1), a name beyond ASCII would stand for
// another publication, and a grade saved there would not read back elsewhere.
const char* const FileCodec = "UTF-8";

// The text of a value in a grade file. A double is written with 15 digits, as the older releases
// wrote it; near the ends of the type that rounds past the largest double, and the value would
// come back at the next load as no number (an infinity) where a finite one was saved. Such a
// value is written with the 17 digits that read back as itself.
QString gradeValueText(const QVariant& v)
{
    const QString text = WireText(v);
    const int type = int(v.userType());
    if (type != QMetaType::Double && type != QMetaType::Float)
        return text;
    const double d = v.toDouble();
    bool ok = false;
    const double back = text.toDouble(&ok);
    if (!std::isfinite(d) || (ok && std::isfinite(back)))
        return text;
    return QString::number(d, 'g', 17);
}

} // namespace

GdrLoadBase::GdrLoadBase(PluginInterface* plugin, QObject* parent)
    : QObject(parent), plugin(plugin), folder(plugin ? plugin->GetPluginDatabaseName() : QString())
{
}

GdrLoadBase::~GdrLoadBase()
{
    qDeleteAll(ownedPublications);
}

void GdrLoadBase::UserError(QString) {}
void GdrLoadBase::UserMessage(QString) {}
void GdrLoadBase::UserTemplateLoaded() {}
void GdrLoadBase::UserSetValues(QString, TarnVArray&) {}
void GdrLoadBase::UserGetValues(QString, TarnVArray&) {}

void GdrLoadBase::reportOpenFailure(const QString& fileName, const QString& reason)
{
    const QString text = QStringLiteral("Could not open ") + fileName;
    gdrTrace("tarl::GdrLoadBase") << text << "-" << reason;
    UserError(text);
    emit SignalError(text);
}

bool GdrLoadBase::publishedElsewhere(const QString& name) const
{
    if (!plugin)
        return false;
    QList<Sper> all;
    plugin->getAllPublicationNameInfo(all);
    for (const Sper& s : qAsConst(all))
        if (s.name == name)
            return true;
    return false;
}

Publication* GdrLoadBase::createOwned(const QString& name, int length)
{
    UserDataProperty property(QStringLiteral("Created from Gdr"), 1, length, QVariant::Double, true);
    auto* p = new Publication(plugin, name, property);
    // Starts with its zeros, not with the placeholder text of a new publication.
    p->Clear();
    if (length > 0) {
        // Holds the values the template declares: a window writing past them would leave a value
        // that stands for nothing, saved into every grade from then on.
        p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
        TarnVArray zeros;
        zeros.resize(length);
        for (QVariant& v : zeros)
            v = 0.0;
        p->Update(zeros, 0, QVariant(QStringLiteral("publisher")));
    }
    return p;
}

void GdrLoadBase::SlotTemplateIOFile(QString fileName)
{
    QString reason;
    const QString path = folder.resolve(fileName, GradeFolder::Template, GradeFolder::Read, &reason);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportOpenFailure(fileName, path.isEmpty() ? reason : file.errorString());
        return;
    }
    if (file.size() > MaxFileBytes) {
        reportOpenFailure(fileName, QStringLiteral("larger than a template"));
        return;
    }
    entries.clear();
    order.clear();
    QTextStream in(&file);
    in.setCodec(FileCodec);
    while (!in.atEnd()) {
        QString name;
        TemplateEntry entry;
        if (!GradeFileLines::templateEntry(in.readLine(), &name, &entry))
            continue;
        if (entry.kind == Owned && !ownedPublications.contains(name) && publishedElsewhere(name)) {
            // A template must not become a second source of a publication another plug-in owns.
            gdrTrace("tarl::GdrLoadBase::SlotTemplateIOFile")
                << name << "is published by another plug-in: subscribed to instead";
            entry.kind = Subscribed;
        }
        if (!entries.contains(name))
            order.append(name);
        entries.insert(name, entry);
        if (entry.kind == Owned && !ownedPublications.contains(name))
            ownedPublications.insert(name, createOwned(name, entry.length));
    }
    ++templatesRead;
    UserTemplateLoaded();
}

void GdrLoadBase::refuseLoad(const QString& text)
{
    gdrTrace("tarl::GdrLoadBase::SlotGradeIOFile") << text;
    UserError(text);
    emit SignalError(text);
}

void GdrLoadBase::SlotGradeIOFile(QString fileName)
{
    // A grade may set this plug-in's own grade-file publication (its template lists it): that
    // load is asked for inside this one, and would start the file again within itself without
    // end.
    if (loadingGrade) {
        refuseLoad(QStringLiteral("Not loaded while a grade loads: ") + fileName);
        return;
    }
    QScopedValueRollback<bool> loading(loadingGrade, true);
    QString reason;
    const QString path = folder.resolve(fileName, GradeFolder::Grade, GradeFolder::Read, &reason);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportOpenFailure(fileName, path.isEmpty() ? reason : file.errorString());
        return;
    }
    if (file.size() > MaxFileBytes) {
        reportOpenFailure(fileName, QStringLiteral("larger than a grade"));
        return;
    }
    QTextStream in(&file);
    in.setCodec(FileCodec);
    while (!in.atEnd())
        SlotGradeIOString(in.readLine());
    ++gradesRead;
}

void GdrLoadBase::SlotGradeIOString(QString line)
{
    const QStringList fields = GradeFileLines::gradeFields(line);
    if (fields.isEmpty() || !entries.contains(fields.at(0)))
        return;
    TarnVArray values;
    for (int i = 1; i < fields.size(); ++i)
        values.append(QVariant(fields.at(i)));
    UserSetValues(fields.at(0), values);
}

void GdrLoadBase::SlotSaveGradeIOFile(QString fileName)
{
    QString reason;
    const QString path = folder.resolve(fileName, GradeFolder::Grade, GradeFolder::Write, &reason);
    if (path.isEmpty()) {
        reportOpenFailure(fileName, reason);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        reportOpenFailure(fileName, file.errorString());
        return;
    }
    QTextStream out(&file);
    out.setCodec(FileCodec);
    for (const QString& name : qAsConst(order)) {
        TarnVArray values;
        UserGetValues(name, values);
        QString line = name;
        bool whole = true;
        for (const QVariant& v : values) {
            const QString text = gradeValueText(v);
            // An element that was never written has no text to stand for it (a number's would
            // read "0" and be set at the next load). Reading drops blanks and empty fields: a
            // text with a blank would come back changed, and after an empty one the values
            // would land on the elements before.
            whole = whole && !v.isNull() && GradeFileLines::gradeFields(text) == QStringList(text) &&
                    !GradeFileLines::breaksLine(text);
            line += QLatin1Char(';') + text;
        }
        // Such a value would be read back as other fields, or as a line of another entry.
        if (!whole) {
            const QString text = QStringLiteral("Not saved: ") + name;
            gdrTrace("tarl::GdrLoadBase")
                << text << "- a value of it is empty, holds a blank or a line break, ';' or '#'";
            UserError(text);
            emit SignalError(text);
            continue;
        }
        out << line << '\n';
    }
    out.flush();
    // The old grade stays whole when the new one cannot be written completely.
    if (!file.commit())
        reportOpenFailure(fileName, file.errorString());
}

} // namespace tarl
