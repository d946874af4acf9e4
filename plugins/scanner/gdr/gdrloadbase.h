#pragma once

// The grade file reader and writer. A template lists the publications a grade covers, one line
// each: "name[;kind[;length]]", where a kind holding "pub" makes the plug-in create and own the
// publication, anything else subscribes to another plug-in's. A grade file holds one line of values
// per entry: "name;value;value...". "#" starts a comment, blanks are dropped, empty fields too.
//
// The lines are read by GradeFileLines. File names are taken only inside the grade folder (see
// GradeFolder). The hooks that reach the publications are virtual and empty here (GdrInterface
// fills them in).
//
// Threads: lives in its plug-in's thread; every slot, file read and write runs there.

#include "gradefilelines.h"
#include "gradefolder.h"
#include "tarntypes.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>

namespace tarl {

class PluginInterface;
class Publication;

class GdrLoadBase : public QObject {
    Q_OBJECT
public:
    enum Kind { Owned = TemplateEntry::Owned, Subscribed = TemplateEntry::Subscribed };
    // Template and grade files are a few hundred lines; a larger file is not one.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    explicit GdrLoadBase(PluginInterface* plugin, QObject* parent = nullptr);
    ~GdrLoadBase() override;

    virtual void UserError(QString text);
    virtual void UserMessage(QString text);
    virtual void UserTemplateLoaded();
    virtual void UserSetValues(QString name, TarnVArray& values);
    virtual void UserGetValues(QString name, TarnVArray& values);

    const QHash<QString, TemplateEntry>& templateEntries() const { return entries; }
    // The entry names in the order the template first gave them; grade files are written so.
    const QStringList& templateOrder() const { return order; }
    QStringList ownedNames() const { return ownedPublications.keys(); }
    const GradeFolder& gradeFolder() const { return folder; }

signals:
    void SignalError(QString msg);
    void SignalMessage(QString msg);

public slots:
    void SlotTemplateIOFile(QString fileName);
    void SlotGradeIOFile(QString fileName);
    void SlotGradeIOString(QString line);
    void SlotSaveGradeIOFile(QString fileName);

protected:
    // "Could not open " + the name, to UserError, SignalError and the trace.
    void reportOpenFailure(const QString& fileName, const QString& reason);
    bool publishedElsewhere(const QString& name) const;
    Publication* createOwned(const QString& name, int length);

    PluginInterface* plugin;
    QHash<QString, TemplateEntry> entries;
    QStringList order;
    QMap<QString, Publication*> ownedPublications;
    // Says why a grade is not loaded: to the trace, UserError and SignalError.
    void refuseLoad(const QString& text);

    // Counted up each time a template, or a grade file, has been opened and read through.
    int templatesRead = 0;
    int gradesRead = 0;
    // A grade file is being read (a load asked for meanwhile is refused).
    bool loadingGrade = false;
    // While a grade loads: the grade-file publications whose loads led to this one, this
    // plug-in's last. Its requests carry them, so that grades naming each other's grade files
    // load each grade once and stop where the chain comes back.
    QStringList loadChain;
    GradeFolder folder;
};

} // namespace tarl
