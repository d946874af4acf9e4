#pragma once

// The grade change object of the plug-in: three stored file-name publications under the prefix;
// writing one reads the template, loads the grade or saves the grade it names. At construction the
// stored template is read and the stored grade applied again.

#include "gdrinterface.h"

#include <functional>

namespace tarl {

class SQLPublication;

class GdrInterfaceSpur : public GdrInterface {
    Q_OBJECT
public:
    GdrInterfaceSpur(PluginInterface* plugin, const QString& instanceName, const QString& defaultTemplate,
                     const QString& defaultGrade, QObject* parent = nullptr);
    ~GdrInterfaceSpur() override;

    // The instance name, or "Main" for an empty name or one holding "null" in any case.
    static QString prefixFor(const QString& instanceName);
    QString prefix() const { return publicationPrefix; }

public slots:
    void SlotTemplateEventOccured(const TarnVArray& values, int index, const QVariant& userData);
    void SlotLoadGradeEventOccured(const TarnVArray& values, int index, const QVariant& userData);
    void SlotSaveGradeEventOccured(const TarnVArray& values, int index, const QVariant& userData);

private:
    // Loads the grade unless the load that asks for it descends from a load of this plug-in.
    void loadGrade(const QString& fileName, const QVariant& source);
    void readTemplate(const QString& fileName);
    // Shows the name of the file in force again in place of one that was not read.
    void putBack(SQLPublication* publication, const QString& inForce);
    // Runs work now, or, while a grade is being read, once it has been read through.
    void afterGradeLoad(std::function<void()> work);
    SQLPublication* makeFilePublication(const char* name, const char* description, const QString& value);

    PluginInterface* spurPlugin;
    QString publicationPrefix;
    SQLPublication* templatePublication = nullptr;
    SQLPublication* loadPublication = nullptr;
    SQLPublication* saveAsPublication = nullptr;
    // The names of the template and the grade last read through; empty until one was.
    QString templateInForce;
    QString gradeInForce;
};

} // namespace tarl
