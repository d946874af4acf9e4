#pragma once

#include <QString>

// Sets one key of one section of a simulator file, keeping every other line (comments
// included) as it stands; a missing key is added. A missing file or section is made only when
// create is set: otherwise it is most likely a misspelt name, and a new one would change nothing
// the simulator reads.
bool setSimFileKey(const QString& path, const QString& section, const QString& key, const QString& value,
                   bool create, QString* error);
