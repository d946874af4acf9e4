// Fuzz entry: the lines of a grade template and of a grade file, as the grade change plug-in reads
// them from any file an operator names.
//
// Every line gives an entry or none; an entry has a name without blanks, ";" or "#" and a length
// within its bounds; grade fields are never empty and hold no blank, ";" or "#".

#include "gradefilelines.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

using namespace tarl;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

bool clean(const QString& field)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\s;#]"));
    return !field.isEmpty() && !field.contains(forbidden);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QString name;
        TemplateEntry entry;
        if (GradeFileLines::templateEntry(line, &name, &entry)) {
            require(clean(name));
            require(entry.kind == TemplateEntry::Owned || entry.kind == TemplateEntry::Subscribed);
            require(entry.length >= 0 && entry.length <= GradeFileLines::MaxLength);
        }
        const QStringList fields = GradeFileLines::gradeFields(line);
        for (const QString& f : fields)
            require(clean(f));
    }
    return 0;
}
