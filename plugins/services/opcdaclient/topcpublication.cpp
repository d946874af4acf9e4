#include "topcpublication.h"

#include "opcclientcommon.h"

#include "conversions/conversions.h"
#include "conversions/finitenumber.h"
#include "conversions/fittingrequest.h"

#include <cmath>
#include <limits>

namespace tarl {

namespace {

// The publication's type stands for several item types (1, 2 and 4 bytes, single and double):
// a value beyond the item's own would reach the server as another number (40000 as -25536 in
// two bytes, 1e300 as an infinity in a single).
bool FitsItemType(const TarnVArray& values, VARTYPE vt, QString& why)
{
    double low = 0.0;
    double high = 0.0;
    switch (vt) {
    case VT_I1: low = std::numeric_limits<qint8>::min(), high = std::numeric_limits<qint8>::max(); break;
    case VT_UI1: low = 0, high = std::numeric_limits<quint8>::max(); break;
    case VT_I2: low = std::numeric_limits<qint16>::min(), high = std::numeric_limits<qint16>::max(); break;
    case VT_UI2: low = 0, high = std::numeric_limits<quint16>::max(); break;
    case VT_R4: low = -double(std::numeric_limits<float>::max()), high = double(std::numeric_limits<float>::max()); break;
    default: return true;
    }
    for (const QVariant& v : values) {
        const double d = v.toDouble();
        // A single carries NaN and the infinities themselves; only finite numbers can lie beyond it.
        if (std::isfinite(d) && (d < low || d > high)) {
            why = QStringLiteral("%1 lies beyond the item's own type").arg(v.toString());
            return false;
        }
    }
    return true;
}

} // namespace

TOpcPublication::TOpcPublication(PluginInterface* plugin, const QString& name, const UserDataProperty& property,
                                 TarnVArray values, opcda::COPCItem* item, bool asynchronous, bool ignoreRefresh,
                                 int itemCount)
    : BridgePublication(plugin, nullptr, name, property, values, true, false, QString(),
                        TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueDrop),
      opcItem(item), asynch(asynchronous), ignoreAfterWrite(ignoreRefresh), itemCountLimit(itemCount)
{
}

TOpcPublication::~TOpcPublication()
{
    QMutexLocker lock(&OpcDataLock());
    // Changes that waited for the running write are shown here already; the connection is
    // closing and no completion will send them, so they go now, in one synchronous write.
    if (pendingWrites > 0 && opcItem && !startWrite(false))
        qCWarning(lcOpcDaClient).noquote() << getName() << "could not write its latest values before closing";
    pendingWrites = 0;
    qDeleteAll(memberTransactions);
    delete writeTransaction;
}

int TOpcPublication::UpdateFromServer(VARIANT* value, QVariant source, quint16 q, int offset)
{
    QMutexLocker lock(&OpcDataLock());
    quality = q;
    if (updatesToSkip > 0) {
        updatesToSkip = 0;
        return 0;
    }
    if (quality < opcda::OpcQualityGood)
        return 0;
    TarnVArray values;
    int lower = 0;
    const int n = readVariantValues(value, values, lower);
    if (n == 0)
        return 0;
    // The bound is the server's: in 64 bits, a bound near the largest int does not wrap round to
    // an end before its start.
    const qint64 start = qint64(lower) + offset;
    qint64 end = start + n;
    if (itemCountLimit > 0)
        end = qMin<qint64>(end, itemCountLimit);
    if (end > MaxElements || start < 0) {
        qCWarning(lcOpcDaClient).noquote() << getName() << "array of" << end << "values dropped";
        return 0;
    }
    lower = int(start);
    const int total = int(end);
    // Values that start at or beyond the item count have no place in the publication.
    if (lower >= total)
        return 0;
    UserDataProperty property = getDataProperty();
    // The publication keeps the type it was made with, which its readers rely on: values the
    // server hands out in another type are taken only where they are the same values in it.
    if (property.type != QVariant::Invalid) {
        for (QVariant& v : values) {
            // Qt reads a switch as 0 or 1 and calls it a conversion: it is no number.
            if ((HoldsSwitch(v) && IsNumberType(int(property.type))) || !ConvertWithoutLoss(v, int(property.type))) {
                if (!serverTypeRefused)
                    qCWarning(lcOpcDaClient).noquote()
                        << getName() << "drops values from the server:" << v.toString() << "is no value of type"
                        << QVariant::typeToName(int(property.type));
                serverTypeRefused = true;
                return 0;
            }
        }
        serverTypeRefused = false;
    }
    if (total > property.columns * property.rows) {
        values.resize(qMax(0, total - lower));
        property.columns = total;
        property.rows = 1;
        setDataProperty(property);
        Update(values, lower, source);
        Rename(getName());
        return total;
    }
    values.resize(qMin(int(values.size()), property.columns * property.rows - lower));
    return PublishChanges(values, lower, 0, source);
}

int TOpcPublication::PublishChanges(const TarnVArray& values, int index, int count, QVariant source)
{
    if (count <= 0 || count > values.size())
        count = values.size();
    if (count == 0 || index < 0)
        return 0;
    if (source.isNull())
        source = pluginInterface->GetLocalPluginName();
    TarnVArray stored;
    const int got = RequestData(stored, index, count);
    int first = -1;
    int last = -1;
    for (int i = 0; i < count; ++i) {
        // Qt finds an empty value of a type equal to its 0: a 0 given for an element that held
        // nothing would leave it empty.
        if (i >= got || stored[i] != values[i] || stored[i].isNull() != values[i].isNull()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return 0;
    TarnVArray span;
    for (int i = first; i <= last; ++i)
        span.append(values[i]);
    Update(span, index + first, source);
    return span.size();
}

bool TOpcPublication::startWrite(bool asynchronousWrite)
{
    TarnVArray all;
    RequestData(all, 0, getCount());
    if (!members.isEmpty()) {
        // Each member is its own tag on the server: it takes the value of its own column, as it
        // hands its value to that column, and never the columns of the others.
        bool ok = true;
        if (asynchronousWrite) {
            if (ignoreAfterWrite)
                ++updatesToSkip;
            qDeleteAll(memberTransactions);
            memberTransactions.clear();
            delete writeTransaction;
            writeTransaction = nullptr;
        }
        for (opcda::COPCItem* member : qAsConst(members)) {
            if (member->column < 0 || member->column >= all.size())
                continue;
            VARIANT value;
            VariantInit(&value);
            if (Conversions::TarnVArray2Variant(TarnVArray{all.at(member->column)}, &value,
                                                VARTYPE(member->dataType() & ~VT_ARRAY)) == 0) {
                ok = false;
                continue;
            }
            if (asynchronousWrite) {
                if (opcda::COPCTransaction* t = member->WriteItemAsync(value, this)) {
                    if (writeTransaction)
                        memberTransactions << writeTransaction;
                    writeTransaction = t;
                }
            } else if (!member->WriteItem(value)) {
                ok = false;
            }
            VariantClear(&value);
        }
        return ok;
    }
    VARIANT value;
    VariantInit(&value);
    const VARTYPE vt = VARTYPE(opcItem->dataType() & ~VT_ARRAY);
    if (Conversions::TarnVArray2Variant(all, &value, vt) == 0)
        return false;
    if (asynchronousWrite) {
        if (ignoreAfterWrite)
            ++updatesToSkip;
        delete writeTransaction;
        writeTransaction = nullptr;
        writeTransaction = opcItem->WriteItemAsync(value, this);
    } else if (!opcItem->WriteItem(value)) {
        VariantClear(&value);
        return false;
    }
    VariantClear(&value);
    return true;
}

bool TOpcPublication::memberFeeds(qint64 column) const
{
    for (const opcda::COPCItem* member : members)
        if (member->column == column)
            return true;
    return false;
}

bool TOpcPublication::UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData)
{
    QMutexLocker lock(&OpcDataLock());
    if (!opcItem || quality < opcda::OpcQualityGood)
        return false;
    // Only the elements the item holds, and only values of its own type: a write beyond them would
    // grow the publication past its shape and send the server an array its item never had, and a
    // value of another type would be published here as it came while the server got it converted,
    // or not at all.
    const UserDataProperty property = getDataProperty();
    const qint64 held = qint64(qMax(0, property.columns)) * qMax(0, property.rows);
    // An empty value (an element never written, a cleared entry) holds nothing to send: Qt would
    // hand the server a 0 or an off in place of the value in force. Only a text item takes an
    // empty text as a value.
    const bool textItem = VARTYPE(opcItem->dataType() & ~VT_ARRAY) == VT_BSTR;
    for (const QVariant& v : values) {
        if (!v.isValid() || (v.isNull() && !(textItem && v.userType() == QMetaType::QString))) {
            qCWarning(lcOpcDaClient).noquote() << getName() << "refuses the write: an empty value";
            return false;
        }
    }
    TarnVArray typed = values;
    QString why;
    bool fits = RequestFitsPublication(typed, index, held, int(property.type), why);
    if (fits && members.isEmpty())
        fits = FitsItemType(typed, VARTYPE(opcItem->dataType() & ~VT_ARRAY), why);
    // The members of a wildcard item may differ in type: each value is checked against its own.
    for (opcda::COPCItem* member : qAsConst(members)) {
        const qint64 k = qint64(member->column) - index;
        if (fits && k >= 0 && k < typed.size())
            fits = FitsItemType(TarnVArray{typed.at(int(k))}, VARTYPE(member->dataType() & ~VT_ARRAY), why);
    }
    // A column no member feeds (the server had fewer tags than the item counts) reaches no tag: a
    // value written there would be shown as taken, and nothing holds it.
    for (int k = 0; fits && !members.isEmpty() && k < typed.size(); ++k) {
        if (!memberFeeds(index + k)) {
            fits = false;
            why = QStringLiteral("no item of the server takes element %1").arg(index + k);
        }
    }
    if (!fits) {
        qCWarning(lcOpcDaClient).noquote() << getName() << "refuses the write:" << why;
        return false;
    }
    // The server hands a written value on to its device: not a number is no value to drive it with,
    // also when it came as a text ("nan", "-inf") and reads as one in the item's type. The values
    // in force stay.
    for (int k = 0; k < typed.size(); ++k) {
        const QVariant& v = typed.at(k);
        const bool numberText = !textItem && v.userType() == QMetaType::QString;
        if (HoldsNonFinite(v) || (numberText && HoldsNonFinite(QVariant(v.toDouble())))) {
            if (!nonFiniteRefused)
                qCWarning(lcOpcDaClient).noquote() << getName() << "refuses a write of" << values.at(k).toString();
            nonFiniteRefused = true;
            return false;
        }
    }
    // A write sends the whole publication. An element the server never gave a value (a shape
    // taken from the item's properties beyond the array it hands out, the elements before its
    // lower bound) would reach the device as a 0 it never held: nothing is written or shown
    // until the server has given every element.
    if (!textItem) {
        TarnVArray whole;
        RequestData(whole, 0, getCount());
        for (int k = 0; k < whole.size(); ++k) {
            // Only the members' columns are sent.
            if (!members.isEmpty() && !memberFeeds(k))
                continue;
            const bool requested = k >= index && k - index < typed.size();
            const QVariant& v = requested ? typed.at(k - index) : whole.at(k);
            if (!v.isValid() || v.isNull()) {
                qCWarning(lcOpcDaClient).noquote()
                    << getName() << "refuses the write: element" << k << "holds no value from the server";
                return false;
            }
            // A value the server gave as no number would go back to its device as one, with the
            // change: nothing is written until the server gives a number there.
            if (!requested && HoldsNonFinite(v)) {
                if (!nonFiniteRefused)
                    qCWarning(lcOpcDaClient).noquote()
                        << getName() << "refuses the write: element" << k << "holds" << v.toString();
                nonFiniteRefused = true;
                return false;
            }
        }
    }
    if (PublishChanges(typed, index, 0, userData) == 0)
        return false;
    if (asynch && writeTransaction) {
        if (!writeTransaction->isCompleted()) {
            ++pendingWrites;
            return false;
        }
        delete writeTransaction;
        writeTransaction = nullptr;
    }
    startWrite(asynch);
    // The publication has updated itself; the core reports the request as not taken.
    return false;
}

void TOpcPublication::TransactionCompleted(opcda::COPCTransaction& transaction)
{
    QMutexLocker lock(&OpcDataLock());
    if (pendingWrites <= 0 || !opcItem || &transaction != writeTransaction)
        return;
    pendingWrites = 0;
    // The layer does not touch a transaction after its completion call, so the finished one
    // can go as soon as the next write replaces it.
    startWrite(true);
}

} // namespace tarl
