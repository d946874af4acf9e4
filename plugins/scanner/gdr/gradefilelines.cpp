/*
 * Turns single lines of template and grade files into fields and checks text meant for such lines.
 * Both parsers cut the comment before splitting, so a separator behind "#" makes no field.
 */
#include "gradefilelines.h"

#include <QRegularExpression>

namespace tarl {

namespace {

QString uncommented(const QString& line)
{
    const int hash = line.indexOf(QLatin1Char('#'));
    return hash < 0 ? line : line.left(hash);
}

QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    return text.remove(blanks);
}

} // namespace

bool GradeFileLines::templateEntry(const QString& line, QString* name, TemplateEntry* entry)
{
    // Dropped empty fields move later ones forward: "w;;12" has the kind "12" and no length,
    // giving a subscribed entry of length 0.
    const QStringList fields = uncommented(line).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (fields.isEmpty())
        return false;
    const QString entryName = withoutBlanks(fields.at(0));
    if (entryName.isEmpty())
        return false;
    TemplateEntry e;
    e.kind = fields.size() > 1 && fields.at(1).contains(QLatin1String("PUB"), Qt::CaseInsensitive)
                 ? TemplateEntry::Owned
                 : TemplateEntry::Subscribed;
    if (fields.size() > 2) {
        bool ok = false;
        const int length = fields.at(2).trimmed().toInt(&ok);
        // Text that is no int, or overflows one, counts as 0; 5000 parses and is refused below.
        e.length = ok ? length : 0;
    }
    if (e.length < 0 || e.length > MaxLength)
        return false;
    *name = entryName;
    *entry = e;
    return true;
}

QStringList GradeFileLines::gradeFields(const QString& line)
{
    // Blanks go before the split, so a field of blanks alone vanishes: "a; ;5" gives "a" and "5".
    return withoutBlanks(uncommented(line)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool GradeFileLines::breaksLine(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(';') ||
            c == QLatin1Char('#') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

} // namespace tarl
