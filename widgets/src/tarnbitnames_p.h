#pragma once

// Names of the set bits of a number, shared by the line edit and the table: item 0 names the
// state without any bit set, item i names bit i - 1; names are joined with " & ".

#include <QStringList>

inline QString tarnBitNames(const QStringList& items, unsigned int bits)
{
    if (bits == 0)
        return items.value(0);
    QString text;
    for (int i = 1; i < items.size() && i <= 32; ++i) {
        if (!(bits & (1u << (i - 1))))
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(" & ");
        text += items.at(i);
    }
    return text;
}
