/*
 * Finds keys inside configuration texts and returns what follows them as text, or the caller's
 * default. The list forms of DefaultValue bring their input to a QStringList and share lookUp,
 * which strips blanks and lets endOf locate the value. The single-entry form calls endOf on the
 * untouched text and searches for the "=" itself. Contains needs only a yes or no and goes through
 * find. No state is kept between calls.
 */
#include "smath.h"

#include <QVector>

namespace tarl {
namespace algo {

namespace {

QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

int find(const QString& text, const QString& key, bool caseInsensitive)
{
    // In the case-insensitive branch the index refers to the upper-cased text, so only its sign
    // may be used on the original.
    return caseInsensitive ? text.toUpper().indexOf(key.toUpper()) : text.indexOf(key);
}

// Where key ends in text, in text's own characters; -1 when it is not there. Upper-casing may
// change a text's length ("ß" becomes "SS"), so a match in the upper-cased text is mapped back
// character by character rather than taken as a position in the original.
int endOf(const QString& text, const QString& key, bool caseInsensitive)
{
    if (!caseInsensitive) {
        const int at = text.indexOf(key);
        return at < 0 ? -1 : at + key.size();
    }
    QString upper;
    QVector<int> origin; // origin[j]: the character of text that upper[j] came from
    upper.reserve(text.size());
    origin.reserve(text.size() + 1);
    for (int i = 0; i < text.size();) {
        // Both halves of a surrogate pair must be upper-cased together, since neither is a
        // character alone.
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const int units = pair ? 2 : 1;
        const QString upperChar = text.mid(i, units).toUpper();
        upper += upperChar;
        for (int k = 0; k < upperChar.size(); ++k)
            origin.append(i);
        i += units;
    }
    // Sentinel: a key matching up to the very end has last == upper.size(), which must still map
    // to a position.
    origin.append(text.size());
    const QString upperKey = key.toUpper();
    const int at = upper.indexOf(upperKey);
    if (at < 0)
        return -1;
    // A key that ends inside the upper case of one character ends after that character.
    const int last = at + upperKey.size();
    int end = origin.at(last);
    // With text "aß" and key "as", upper is "ASS" and origin 0, 1, 1, 2; last is 2, both
    // neighbours map to 1, so end becomes 2.
    if (last > 0 && origin.at(last - 1) == end)
        end = origin.at(last - 1) + 1;
    return end;
}

QVariant lookUp(QString key, const QStringList& entries, const QVariant& defaultValue, bool caseInsensitive)
{
    key = withoutBlanks(key);
    if (!key.endsWith(QLatin1Char('=')))
        key.append(QLatin1Char('='));
    for (const QString& entry : entries) {
        const QString text = withoutBlanks(entry);
        const int end = endOf(text, key, caseInsensitive);
        // The match may start anywhere: "rate" takes "5" from "samplerate=5". An entry ending in
        // "=" yields an empty text, not the default.
        if (end >= 0)
            return QVariant(text.mid(end));
    }
    return defaultValue;
}

template <typename List> QStringList textsOf(const List& values)
{
    QStringList texts;
    texts.reserve(int(values.size()));
    for (const QVariant& v : values)
        texts.append(v.toString());
    return texts;
}

} // namespace

QVariant smath::DefaultValue(QString key, QVariant entry, QVariant defaultValue, bool caseInsensitive)
{
    const QString text = entry.toString();
    const int end = endOf(text, key, caseInsensitive);
    if (end < 0)
        return defaultValue;
    const QString rest = text.mid(end + 1);
    const int equals = rest.indexOf(QLatin1Char('='));
    if (equals < 0)
        return defaultValue;
    // Later "=" signs stay in the value.
    return QVariant(rest.mid(equals + 1));
}

QVariant smath::DefaultValue(QString key, TarnVArray entries, QVariant defaultValue, bool caseInsensitive)
{
    return lookUp(key, textsOf(entries), defaultValue, caseInsensitive);
}

QVariant smath::DefaultValue(QString key, QList<QVariant> entries, QVariant defaultValue,
                             bool caseInsensitive)
{
    return lookUp(key, textsOf(entries), defaultValue, caseInsensitive);
}

QVariant smath::DefaultValue(QString key, QStringList entries, QVariant defaultValue, bool caseInsensitive)
{
    return lookUp(key, entries, defaultValue, caseInsensitive);
}

bool smath::Contains(QString text, QVariant value, bool caseInsensitive)
{
    const QString valueText = value.toString();
    // indexOf finds an empty text at 0, so without this check it would count as contained
    // everywhere.
    if (text.isEmpty() || valueText.isEmpty())
        return false;
    return find(valueText, text, caseInsensitive) >= 0;
}

bool smath::Contains(QString text, QList<QVariant> values, bool caseInsensitive)
{
    for (const QVariant& v : values) {
        if (Contains(text, v, caseInsensitive))
            return true;
    }
    return false;
}

bool smath::Contains(QString text, QStringList values, bool caseInsensitive)
{
    for (const QString& v : values) {
        if (Contains(text, QVariant(v), caseInsensitive))
            return true;
    }
    return false;
}

} // namespace algo
} // namespace tarl
