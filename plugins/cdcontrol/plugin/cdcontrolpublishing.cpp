/*
 * Writes values into publications only where they differ from what is held, and converts between
 * QVariant arrays and typed arrays. Scalars pass through updateScalar and arrays through
 * UpdateArray; both first bring the value to the publication's own type, then compare it with the
 * stored element by type and by SameElement, and call Update only on a difference. The typed array
 * writers merely build a QVariant array and hand it to UpdateArray. A separate group builds log
 * texts whose detail depends on two verbosity levels. Nothing is cached here, so the comparison
 * rests on what RequestData returns at the time of the call.
 */
#include "cdcontrolpublishing.h"

#include "cdcontrolpublication.h"
#include "cdcontroltrace_p.h"

#include "conversions/finitenumber.h"
#include "plugininterface.h"

namespace cdcontrol {

namespace {

// Names the updater for a write: a source given by the caller wins, a null one falls back to the
// plug-in's local name. The target is dereferenced unchecked, so callers test it for null first.
QVariant effectiveSource(CdControlPublication* target, const QVariant& source)
{
    if (!source.isNull())
        return source;
    tarl::PluginInterface* plugin = target->getInterface();
    return plugin ? QVariant(plugin->GetLocalPluginName()) : QVariant(QStringLiteral("cdcontrol"));
}

// The number or switch type the publication describes its elements in; unknown for any other
// (a text or a time is published as given).
int ownType(CdControlPublication* target)
{
    const int type = int(target->getDataProperty().type);
    qlonglong low = 0;
    qulonglong high = 0;
    // The range test serves only to recognise integer types; the limits it fills in are not used.
    if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Bool ||
        tarl::IntegerTypeRange(type, low, high))
        return type;
    return QMetaType::UnknownType;
}

// The value in that type, when it converts to it without loss.
QVariant inType(const QVariant& value, int type)
{
    if (type == QMetaType::UnknownType || type == value.userType())
        return value;
    QVariant typed = value;
    // A failed conversion hands back the untouched original, so the value is still published, in
    // the type the caller gave it.
    return tarl::ConvertWithoutLoss(typed, type) ? typed : value;
}

int updateScalar(CdControlPublication* target, const QVariant& given, const QVariant& source)
{
    if (!target)
        return 0;
    QVariant stored;
    // A publication without a first element is left alone; this path does not create one.
    if (target->RequestData(stored, 0) < 1)
        return 0;
    // A value another plug-in wrote in another type (the text "800" for a real setting) reads as
    // the same number, yet is no value of the publication's: the one in force replaces it.
    const QVariant value = inType(given, ownType(target));
    if (stored.userType() == value.userType() && SameElement(stored, value))
        return 0;
    return target->Update(value, 0, effectiveSource(target, source));
}

// Each element keeps its C++ type inside the QVariant, which the type comparison in UpdateArray
// relies on.
template <typename Array> TarnVArray toVArray(const Array& values)
{
    TarnVArray out;
    out.resize(values.size());
    for (int i = 0; i < values.size(); ++i)
        out[i] = QVariant::fromValue(values.at(i));
    return out;
}

// Returns the text at every level but traces it only from level2 on. With both levels reached,
// head "Gain" and the values 1.5 and 2.5 give "Gain ( QVarLengthArray<double> ) 2, 1.5, 2.5",
// where the first number is the element count.
template <typename Array>
QString arrayChange(const QString& head, const Array& values, const char* kind, int verboseLevel, int level1,
                    int level2)
{
    QString text = head;
    if (verboseLevel >= level1)
        text += QStringLiteral(" ( QVarLengthArray<%1> ) ").arg(QLatin1String(kind)) +
                QString::number(values.size());
    if (verboseLevel >= level2) {
        for (const auto& v : values)
            text += QStringLiteral(", ") + QVariant::fromValue(v).toString();
        qCDebug(lcCdControl).noquote() << text;
    }
    return text;
}

QString scalarChange(const QString& head, const QVariant& value, int verboseLevel, int level1, int level2)
{
    QString text = head;
    if (verboseLevel >= level1)
        text += QStringLiteral(" ( scalar value ) ");
    if (verboseLevel >= level2) {
        text += QStringLiteral(", ") + value.toString();
        qCDebug(lcCdControl).noquote() << text;
    }
    return text;
}

} // namespace

// Texts are exempt from the test for emptiness, so a null text is judged by the plain comparison
// at the end.
bool SameElement(const QVariant& stored, const QVariant& value)
{
    // Qt calls an empty number or switch equal to 0 or off: an element left empty by a request
    // of no value would stay so (and be stored as NULL) under a value in force of 0 or off.
    const auto empty = [](const QVariant& v) { return v.isNull() && v.userType() != QMetaType::QString; };
    if (empty(stored) != empty(value))
        return false;
    // Doubles are compared exactly, so even the smallest step counts as a change. NaN equals
    // nothing, itself included, so an element holding it counts as changed at every call.
    if (stored.userType() == QMetaType::Double && value.userType() == QMetaType::Double)
        return stored.toDouble() == value.toDouble();
    return stored == value;
}

// Among these overloads a bare string literal would pick this one, because a pointer converts to
// bool before it converts to QString; texts have to arrive as QString.
int UpdateIfChanged(CdControlPublication* target, bool value, const QVariant& source)
{
    return updateScalar(target, QVariant(value), source);
}

int UpdateIfChanged(CdControlPublication* target, int value, const QVariant& source)
{
    return updateScalar(target, QVariant(value), source);
}

int UpdateIfChanged(CdControlPublication* target, double value, const QVariant& source)
{
    return updateScalar(target, QVariant(value), source);
}

int UpdateIfChanged(CdControlPublication* target, quint64 value, const QVariant& source)
{
    return updateScalar(target, QVariant(qulonglong(value)), source);
}

int UpdateIfChanged(CdControlPublication* target, const QString& value, const QVariant& source)
{
    return updateScalar(target, QVariant(value), source);
}

// Writes values, starting with its first element, at position index of the target. Returns 0 when
// nothing had to be written, otherwise the result of Update.
int UpdateArray(CdControlPublication* target, const TarnVArray& values, int index, int count,
                const QVariant& source, int mode)
{
    Q_UNUSED(mode)
    if (!target || index < 0)
        return 0;
    // A count below 1, or one beyond the array, means all values.
    if (count < 1 || count > values.size())
        count = values.size();
    // Unless the publication may grow, the write is cut at its end: 16 values at index 470 of 480
    // elements leave 10. An index past the end makes the count negative, which the next test
    // catches.
    if (target->createdValueAction() != tarl::TarnQSqlDatabase::ValueDrop)
        count = qMin(count, target->getCount() - index);
    if (count < 1)
        return 0;

    TarnVArray stored;
    // Fewer elements than asked for may come back; the positions from m on count as changed, which
    // is how a growing publication gets its new elements.
    const int m = target->RequestData(stored, index, count);
    const int type = ownType(target);
    TarnVArray typed;
    typed.reserve(count);
    int first = -1;
    int last = -1;
    for (int k = 0; k < count; ++k) {
        typed.append(inType(values.at(k), type));
        // An element held in another type (a zone mode written as a text) differs from its value.
        if (k >= m || stored.at(k).userType() != typed.at(k).userType() ||
            !SameElement(stored.at(k), typed.at(k))) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    if (first < 0)
        return 0;

    // One contiguous span goes out in a single Update, unchanged elements in between included.
    // Stored 1, 2, 3, 4 against new 1, 5, 3, 6 gives first 1 and last 3, so 5, 3, 6 is written at
    // index + 1.
    TarnVArray span;
    span.append(typed.constData() + first, last - first + 1);
    return target->Update(span, index + first, effectiveSource(target, source));
}

int PublishDoubleArray(CdControlPublication* target, const QVarLengthArray<double, 256>& values, int index,
                       int count, const QVariant& source, int mode)
{
    return UpdateArray(target, toVArray(values), index, count, source, mode);
}

int PublishIntArray(CdControlPublication* target, const QVarLengthArray<int, 256>& values, int index,
                    int count, const QVariant& source, int mode)
{
    return UpdateArray(target, toVArray(values), index, count, source, mode);
}

int PublishBoolArray(CdControlPublication* target, const QVarLengthArray<bool, 256>& values, int index,
                     int count, const QVariant& source, int mode)
{
    return UpdateArray(target, toVArray(values), index, count, source, mode);
}

int PublishDateTimeArray(CdControlPublication* target, const QVarLengthArray<QDateTime, 256>& values,
                         int index, int count, const QVariant& source, int mode)
{
    return UpdateArray(target, toVArray(values), index, count, source, mode);
}

// The output has the length of the input, so positions still match. An element that does not read
// as a number becomes 0.0, while a Double is taken as it is, NaN included.
void VArrayToDoubleArray(const TarnVArray& input, QVarLengthArray<double, 256>& output)
{
    output.resize(input.size());
    for (int i = 0; i < input.size(); ++i) {
        const QVariant& v = input.at(i);
        bool ok = true;
        const double d = v.userType() == QMetaType::Double ? v.toDouble() : v.toDouble(&ok);
        output[i] = ok ? d : 0.0;
    }
}

void VArrayToDateTimeArray(const TarnVArray& input, QVarLengthArray<QDateTime, 256>& output)
{
    output.resize(input.size());
    for (int i = 0; i < input.size(); ++i) {
        const QVariant& v = input.at(i);
        // canConvert judges the type, not the content: a text that is no date passes it and still
        // ends as an invalid QDateTime.
        output[i] = v.canConvert<QDateTime>() ? v.toDateTime() : QDateTime();
    }
}

QString LogScalarChange(const QString& head, double value, int verboseLevel, int level1, int level2)
{
    return scalarChange(head, QVariant(value), verboseLevel, level1, level2);
}

QString LogScalarChange(const QString& head, int value, int verboseLevel, int level1, int level2)
{
    return scalarChange(head, QVariant(value), verboseLevel, level1, level2);
}

QString LogArrayChange(const QString& head, const QVarLengthArray<double, 256>& values, int verboseLevel,
                       int level1, int level2)
{
    return arrayChange(head, values, "double", verboseLevel, level1, level2);
}

QString LogArrayChange(const QString& head, const QVarLengthArray<int, 256>& values, int verboseLevel,
                       int level1, int level2)
{
    return arrayChange(head, values, "int", verboseLevel, level1, level2);
}

QString LogArrayChange(const QString& head, const QVarLengthArray<bool, 256>& values, int verboseLevel,
                       int level1, int level2)
{
    return arrayChange(head, values, "bool", verboseLevel, level1, level2);
}

QString LogArrayChange(const QString& head, const QVarLengthArray<QDateTime, 256>& values, int verboseLevel,
                       int level1, int level2)
{
    return arrayChange(head, values, "QDateTime", verboseLevel, level1, level2);
}

} // namespace cdcontrol
