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
};

} // namespace tarl
