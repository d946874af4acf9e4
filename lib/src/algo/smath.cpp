#include "smath.h"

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
    return caseInsensitive ? text.toUpper().indexOf(key.toUpper()) : text.indexOf(key);
}

QVariant lookUp(QString key, const QStringList& entries, const QVariant& defaultValue, bool caseInsensitive)
{
    key = withoutBlanks(key);
    if (!key.endsWith(QLatin1Char('=')))
        key.append(QLatin1Char('='));
    for (const QString& entry : entries) {
        const QString text = withoutBlanks(entry);
        const int at = find(text, key, caseInsensitive);
        if (at >= 0)
            return QVariant(text.mid(at + key.size()));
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
    const int at = find(text, key, caseInsensitive);
    if (at < 0)
        return defaultValue;
    const QString rest = text.mid(at + key.size() + 1);
    const int equals = rest.indexOf(QLatin1Char('='));
    if (equals < 0)
        return defaultValue;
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
