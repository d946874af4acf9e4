#pragma once

// The one folder a grade change plug-in reads templates and grades from and writes grades to:
// "grades" beside the plug-in's database file. File names come from publications that any window
// or peer can write, so a name is only taken when it stays inside this folder.

#include <QString>

namespace tarl {

class GradeFolder {
public:
    enum Kind { Template, Grade };
    enum Access { Read, Write };

    explicit GradeFolder(const QString& databaseFile = QString());

    QString path() const { return folder; }
    // Makes the folder when it is missing.
    bool ensureExists() const;

    // The file a name stands for: a relative name inside the folder, an absolute one as it is.
    // Empty, with the reason in *reason, when the name is empty, holds a ".." component, has not
    // the ending of its kind (templates .templ, .tmpl, .txt; grades .gdr, .grade), or resolves
    // (symbolic links followed) outside the folder; for reading also when the file is missing.
    QString resolve(const QString& name, Kind kind, Access access, QString* reason) const;

private:
    QString folder;
};

} // namespace tarl
