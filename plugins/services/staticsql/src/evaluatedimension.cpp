#include "evaluatedimension.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tarl {

namespace {

int atLeastOne(qint64 n)
{
    return n < 2 ? 1 : int(qMin<qint64>(n, std::numeric_limits<int>::max()));
}

} // namespace

// Held to int, so that one operation on two of them cannot overflow; a size beyond int stays
// beyond any that is taken, rather than reading as 1.
bool EvaluateDimension::wholeNumber(const QString& text, qint64& out)
{
    constexpr qint64 low = std::numeric_limits<int>::min();
    constexpr qint64 high = std::numeric_limits<int>::max();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok, 10);
    if (ok) {
        out = qBound(low, qint64(n), high);
        return true;
    }
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d))
        return false;
    out = d < double(low) ? low : d > double(high) ? high : qint64(d);
    return true;
}

int EvaluateDimension::evaluate(const QVariant& cols, const Lookup& lookup)
{
    const QString text = cols.toString();
    qint64 n = 0;
    if (wholeNumber(text, n))
        return atLeastOne(n);

    static const QRegularExpression operators(QStringLiteral("[+\\-*/\\s+]"));
    const QStringList parts = text.split(operators);
    const QString first = parts.value(0);
    QVariant value;
    if (first.isEmpty() || !lookup || !lookup(first, value))
        return 1;
    // A row holding no value gives no number: Qt writes an empty number as "0".
    if (value.isNull() || !wholeNumber(value.toString(), n))
        return 1;
    if (parts.size() == 1)
        return atLeastOne(n);

    QString rest = text;
    rest.remove(first);
    qint64 operand = 0;
    if (wholeNumber(rest, operand)) {
        n += operand;
    }
    else if (rest.contains(QLatin1Char('*'))) {
        if (wholeNumber(parts.value(1), operand))
            n *= operand;
    }
    else if (rest.contains(QLatin1Char('/'))) {
        if (wholeNumber(parts.value(1), operand) && operand > 0)
            n = qMax<qint64>(1, n / operand);
    }
    return atLeastOne(n);
}

} // namespace tarl
