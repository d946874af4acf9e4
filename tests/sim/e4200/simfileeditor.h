#pragma once

#include <QString>

// Sets one key of one section of a simulator file (every line of it, where it is written more
// than once), keeping every other line (comments included) as it stands; a missing key is added. A missing file or section, and a key the
// simulator does not read, are written only when create is set: otherwise they are most likely a
// misspelt name, and writing them would change nothing the simulator sees. A value that the
// simulator cannot read for a key it reads is refused for the same reason.
bool setSimFileKey(const QString& path, const QString& section, const QString& key, const QString& value,
                   bool create, QString* error);
