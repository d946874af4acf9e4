#pragma once

// The number of columns of a row of a mounted database: a whole number, or a dimension
// expression over the value of a row published before ("<name>", "<name>+2", "<name>-2",
// "<name>*2", "<name>/4"). The result is at least 1.

#include <QString>
#include <QVariant>

#include <functional>

namespace tarl {

class EvaluateDimension {
public:
    // Looks up element 0 of the publication of a stored row name; false when there is none.
    using Lookup = std::function<bool(const QString& rowName, QVariant& value)>;

    static int evaluate(const QVariant& cols, const Lookup& lookup);
    // A whole number within int as a file may hold it: "4", or written as a real ("4.0", "4e0"),
    // as a column of type TEXT keeps a number that was stored as a real. One beyond int is held
    // to int's range. False for a fraction, an infinity and a text that is no number.
    static bool wholeNumber(const QString& text, qint64& out);
};

} // namespace tarl
