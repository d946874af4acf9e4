#pragma once

// Holds the README, the help pages and the build to each other. Everything it checks is read
// from the files themselves: the README's plug-in table, the programs it names, its layout
// section, and the help pages as the shell copies them out of the plug-ins' resources.
// Every check returns the problems it found, one line each; an empty list means it holds.

#include <QString>
#include <QStringList>

namespace docs {

struct Readme {
    QStringList plugins;       // file names of the plug-in table, "tarn<name>"
    QStringList programs;      // programs named as simulators or tools, or as build/<name>
    QStringList folders;       // folders of the layout section, relative to the source tree
};

Readme ParseReadme(const QString& text);

// Plug-ins whose help page is not required: the generic window and the Measurex link.
bool HelpPageOptional(const QString& plugin);

// Every plug-in of the table is built into <buildDir>/plugins/ as <name>.so.
QStringList CheckPluginsBuilt(const Readme& readme, const QString& buildDir);

// Every program named is built in <buildDir> and answers --help with its usage and exit code 0;
// a path in the build folder that is a folder needs no answer.
QStringList CheckPrograms(const Readme& readme, const QString& buildDir);

// Every folder of the layout section exists in <sourceDir>; one under "build/" is looked for in
// <buildDir>, the build the README's "build/" stands for, wherever that build lies.
QStringList CheckFolders(const Readme& readme, const QString& sourceDir, const QString& buildDir);

// Loads every built plug-in of the table (which registers its resources), requires its help
// page ":/<name>/<name>.html", copies the shell's pages and each plug-in's resource folder into
// the user's help folder with the shell's own copy, and resolves every relative link of every
// page copied there. The help folder lies under the temporary folder: point TMPDIR at a
// scratch folder first.
QStringList CheckHelpPages(const Readme& readme, const QString& buildDir);

// Relative links (href and src) of an HTML text that point at files: no scheme, no bare
// fragment; fragments and queries taken off, percent-encoding decoded.
QStringList RelativeLinks(const QString& html);

} // namespace docs
