#include "gdrinterfacespur.h"

#include "gdrtrace_p.h"
#include "sqlpublication.h"

#include <QScopedValueRollback>

namespace tarl {

namespace {

QString textAt0(Publication* p)
{
    QVariant v;
    if (p)
        p->RequestData(v, 0);
    return v.toString();
}

} // namespace

GdrInterfaceSpur::GdrInterfaceSpur(PluginInterface* plugin, const QString& instanceName,
                                   const QString& defaultTemplate, const QString& defaultGrade,
                                   QObject* parent)
    : GdrInterface(plugin, parent), spurPlugin(plugin), publicationPrefix(prefixFor(instanceName))
{
    folder.ensureExists();
    templatePublication = makeFilePublication(".GradeChange.MasterTemplateFile",
                                              "Master Grade Template File ", defaultTemplate);
    loadPublication = makeFilePublication(".GradeChange.LoadFile", "Grade File Loading", defaultGrade);
    saveAsPublication = makeFilePublication(".GradeChange.SaveAsFile", "Grade File Saving", defaultGrade);
    connect(templatePublication, &Publication::RequestedUpdateCompleted, this,
            &GdrInterfaceSpur::SlotTemplateEventOccured);
    connect(loadPublication, &Publication::RequestedUpdateCompleted, this,
            &GdrInterfaceSpur::SlotLoadGradeEventOccured);
    connect(saveAsPublication, &Publication::RequestedUpdateCompleted, this,
            &GdrInterfaceSpur::SlotSaveGradeEventOccured);

    readTemplate(textAt0(templatePublication));
    loadGrade(textAt0(loadPublication), QVariant());
}

void GdrInterfaceSpur::readTemplate(const QString& fileName)
{
    const int before = templatesRead;
    SlotTemplateIOFile(fileName);
    if (templatesRead != before)
        templateInForce = fileName;
    else
        putBack(templatePublication, templateInForce);
}

void GdrInterfaceSpur::putBack(SQLPublication* publication, const QString& inForce)
{
    // The entries, publications and values of the file in force stay; the name refused would be
    // stored in their place, and the next start would read it: no template (the plug-in's own
    // publications gone) or no grade (their values not set again).
    if (inForce.isEmpty() || textAt0(publication) == inForce)
        return;
    TarnVArray values;
    values.append(inForce);
    publication->Update(values, 0, QVariant(QStringLiteral("publisher")));
}

void GdrInterfaceSpur::loadGrade(const QString& fileName, const QVariant& source)
{
    const QString own = loadPublication->getName();
    QStringList chain = chainOf(source);
    chain << own;
    if (chain.indexOf(own) < chain.size() - 1) {
        refuseLoad(QStringLiteral("Not loaded, the grade loads would go round: ") + chain.join(ChainSeparator));
        putBack(loadPublication, gradeInForce);
        return;
    }
    QScopedValueRollback<QStringList> within(loadChain, chain);
    const int before = gradesRead;
    SlotGradeIOFile(fileName);
    if (gradesRead != before)
        gradeInForce = fileName;
    else
        putBack(loadPublication, gradeInForce);
}

GdrInterfaceSpur::~GdrInterfaceSpur()
{
    delete templatePublication;
    delete loadPublication;
    delete saveAsPublication;
}

QString GdrInterfaceSpur::prefixFor(const QString& instanceName)
{
    if (instanceName.isEmpty() || instanceName.contains(QLatin1String("NULL"), Qt::CaseInsensitive))
        return QStringLiteral("Main");
    return instanceName;
}

SQLPublication* GdrInterfaceSpur::makeFilePublication(const char* name, const char* description,
                                                      const QString& value)
{
    auto* p = new SQLPublication(spurPlugin);
    TarnVArray values;
    values.append(value);
    p->SQLPublish(QString::fromLatin1(name),
                  UserDataProperty(QString::fromLatin1(description), 1, 1, QVariant::String, true), values,
                  true, true, publicationPrefix, TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
    return p;
}

void GdrInterfaceSpur::SlotTemplateEventOccured(const TarnVArray& values, int index, const QVariant&)
{
    if (!values.isEmpty() && index == 0)
        afterGradeLoad([this, name = values.at(0).toString()] { readTemplate(name); });
}

void GdrInterfaceSpur::SlotLoadGradeEventOccured(const TarnVArray& values, int index, const QVariant& userData)
{
    if (!values.isEmpty() && index == 0)
        loadGrade(values.at(0).toString(), userData);
}

void GdrInterfaceSpur::SlotSaveGradeEventOccured(const TarnVArray& values, int index, const QVariant&)
{
    // A grade is never written over the file named as template.
    if (values.isEmpty() || index != 0)
        return;
    afterGradeLoad([this, name = values.at(0).toString()] {
        const QString templateName = textAt0(templatePublication);
        if (name == templateName)
            return;
        // Nor through another name of the same file (a link in the grade folder).
        const QString target = folder.resolve(name, GradeFolder::Grade, GradeFolder::Write, nullptr);
        if (!target.isEmpty() &&
            target == folder.resolve(templateName, GradeFolder::Template, GradeFolder::Read, nullptr)) {
            gdrTrace("tarl::GdrInterfaceSpur::SlotSaveGradeEventOccured")
                << name << "names the template file" << templateName << "- not saved";
            return;
        }
        SlotSaveGradeIOFile(name);
    });
}

void GdrInterfaceSpur::afterGradeLoad(std::function<void()> work)
{
    // A grade may list this plug-in's own template or save-as publication: its request then
    // arrives here while the grade is still being read. A new template would drop the grade's
    // remaining lines (they are judged by the template in force), and a save would write the
    // grade half applied; so either waits until the grade has been read through.
    if (loadingGrade)
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    else
        work();
}

} // namespace tarl
