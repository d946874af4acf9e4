#pragma once

// Reading parameters out of configuration texts of the form key=value.

#include "tarnlib_global.h"
#include "tarntypes.h"

#include <QStringList>
#include <QVariant>

namespace tarl {
namespace algo {

class TARNLIB_EXPORT smath {
public:
    // One entry: blanks are kept and the key is used as given. The value is what follows the first
    // "=" that comes at least one character after the key; without one the default is returned.
    static QVariant DefaultValue(QString key, QVariant entry, QVariant defaultValue, bool caseInsensitive);

    // A list of entries: blanks are removed from key and entries and the key gets a trailing "=";
    // the first entry that holds the key gives what follows it, else the default is returned.
    static QVariant DefaultValue(QString key, TarnVArray entries, QVariant defaultValue,
                                 bool caseInsensitive);
    static QVariant DefaultValue(QString key, QList<QVariant> entries, QVariant defaultValue,
                                 bool caseInsensitive);
    static QVariant DefaultValue(QString key, QStringList entries, QVariant defaultValue,
                                 bool caseInsensitive);

    // Whether the value's text contains the text; false when either is empty.
    static bool Contains(QString text, QVariant value, bool caseInsensitive);
    static bool Contains(QString text, QList<QVariant> values, bool caseInsensitive);
    static bool Contains(QString text, QStringList values, bool caseInsensitive);
};

} // namespace algo
} // namespace tarl
