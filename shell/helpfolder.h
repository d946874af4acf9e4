#pragma once

// Where help pages are shown from: copies of the components' resource folders in a folder
// of the user's own (temporary folder + "/tarn-<uid>/tarn/"). The private parent is made
// with mode 0700 and refused when it is a link or belongs to someone else, so no other user
// can put pages (or links to other files) where the window looks for its help.

#include <QString>

namespace tarl {

// The help folder, ending in "/", or the empty text when no safe folder can be had.
QString HelpFolder();

// Copies every file of the resource folder source (":/<name>/...") into the help folder's
// subfolder target, replacing older copies. Files that cannot be copied are skipped.
// Returns the number of files copied.
int CopyResourceFolder(const QString& source, const QString& target);

} // namespace tarl
