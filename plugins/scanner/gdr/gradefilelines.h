#pragma once

// The lines of grade template and grade files, read without a file: a template line is
// "name[;kind[;length]]" (a kind holding "pub" in any case makes an owned publication), a grade
// line "name;value;value...". "#" starts a comment, every blank is dropped from names (and from
// whole grade lines), empty fields are dropped. Nothing here trusts the text: any line gives an
// entry or none.

#include <QString>
#include <QStringList>

namespace tarl {

struct TemplateEntry {
    enum Kind { Owned = 1, Subscribed = 2 };
    // Owned: a publication this plug-in creates and owns; Subscribed: another plug-in's.
    int kind = Subscribed;
    // The number of values the template gives for the entry, 0 when it gives none.
    int length = 0;
};

class GradeFileLines {
public:
    // A template length beyond this is refused: an owned publication is made that long.
    static constexpr int MaxLength = 4096;

    // One template line: false when it makes no entry (comment, empty name, length out of range).
    static bool templateEntry(const QString& line, QString* name, TemplateEntry* entry);
    // One grade line: the entry name followed by its values; empty for a line without fields.
    static QStringList gradeFields(const QString& line);
    // Whether a value's text would not come back as one field of its line: it holds a line end,
    // the field separator or the comment mark.
    static bool breaksLine(const QString& text);
};

} // namespace tarl
