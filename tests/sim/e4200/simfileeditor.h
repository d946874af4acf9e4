#pragma once

#include <QString>

// Sets one key of one section of a simulator file, keeping every other line (comments
// included) as it stands; a missing key or section is added.
bool setSimFileKey(const QString& path, const QString& section, const QString& key, const QString& value,
                   QString* error);
