#pragma once

#include <QString>
#include <QVariant>

namespace tarl {

// A refused value as a log line shows it. An empty value (a NULL read from a store, a request
// of nothing) prints as the 0 or "false" Qt reads it as: "0 is no whole finite number, refused:
// 0 stays in force" would name a value nobody gave.
inline QString E4200ValueText(const QVariant& value)
{
    return value.isNull() && value.userType() != QMetaType::QString ? QStringLiteral("<empty>")
                                                                    : value.toString();
}

} // namespace tarl
