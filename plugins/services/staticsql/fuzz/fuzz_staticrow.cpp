// Fuzz entry of the row reader of a mounted file: the cells of one row of the publication table
// ("name", "type", "data", "cols", "rows", separated by line feeds) through what a mount does
// with them before anything is published: the dimension expression (against a few rows
// published before), the shape bound, the value converted to the row's type, its stored text,
// and the insert of a value-table row.

#include "evaluatedimension.h"
#include "sqltext_p.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarl;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QList<QByteArray> cells = bytes.split('\n');
    const auto cell = [&](int i) { return QString::fromUtf8(cells.value(i)); };
    static const QMap<QString, QVariant> published = {
        {QStringLiteral(".NbrZones"), QVariant(60)},
        {QStringLiteral(".Text"), QVariant(QStringLiteral("x"))},
        {QStringLiteral(".Big"), QVariant(2147483647)},
        {QStringLiteral(".Neg"), QVariant(-5)}};
    const EvaluateDimension::Lookup lookup = [](const QString& name, QVariant& value) {
        if (!published.contains(name))
            return false;
        value = published.value(name);
        return true;
    };
    const int cols = EvaluateDimension::evaluate(QVariant(cell(3)), lookup);
    if (cols < 1)
        abort();
    const int rows = qMax(1, cell(4).toInt());
    const qint64 elements = qint64(cols) * rows;
    const QVariant::Type type = QVariant::nameToType(cells.value(1).constData());
    const QVariant value = Converted(QVariant(cell(2)), type);
    SqlText(value);
    if (elements <= 64)
        ValueRowInsert(cell(0), cols, elements % 2 == 0);
    return 0;
}
