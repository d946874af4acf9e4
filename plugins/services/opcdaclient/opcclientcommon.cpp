#include "opcclientcommon.h"

#include "bridge/linkedsource.h"
#include "conversions/conversions.h"
#include "conversions/finitenumber.h"
#include "tarntrace.h"

#include <QRegularExpression>

#include <cmath>

Q_LOGGING_CATEGORY(lcOpcDaClient, "tarn.opcdaclient")

namespace tarl {

QMutex& OpcDataLock()
{
    static QMutex lock(QMutex::Recursive);
    return lock;
}

QString opcDescription(const QString& text)
{
    return QStringLiteral("Tarn OPC client plugin: ") + text;
}

namespace {

// A number, or a text that may write one. Qt reads a switch as 1 or 0 (and a character as its
// code) and calls that success: on would become a count, a cycle or a delay.
bool numberOrText(const QVariant& value)
{
    qlonglong low = 0;
    qulonglong high = 0;
    const int type = value.userType();
    return HoldsReal(value) || IntegerTypeRange(type, low, high) || type == QMetaType::QString ||
           type == QMetaType::QByteArray;
}

// The row a publication is stored under is named by its relative name alone, so the settings of
// every connection (instance + ".Server" + n) would share one row and one value table: at the
// next start each connection would read what the last one wrote, its host, server and items
// included. The first connection keeps the row of the relative name, as databases hold it; every
// other one stores its settings under ".Server" + n + the relative name, with the instance as
// prefix. The full name is the same either way.
void storedRow(PluginInterface* plugin, QString& name, QString& prefix)
{
    static const QRegularExpression connection(QStringLiteral("^\\.Server([1-9][0-9]*)$"));
    const QString instance = plugin ? plugin->GetPluginInstanceName() : QString();
    if (!name.startsWith(QLatin1Char('.')) || !prefix.startsWith(instance))
        return;
    const QString tail = prefix.mid(instance.size());
    const QRegularExpressionMatch m = connection.match(tail);
    if (!m.hasMatch() || m.captured(1) == QLatin1String("1"))
        return;
    name.prepend(tail);
    prefix = instance;
}

// A number that is read at the next start or the next tick and limited then. A change that holds
// no value (an entry cleared) or a value of another kind (a switch, a date) is not taken: it would
// stand in the publication and its stored row in place of the number in force, and be read as the
// default at the next start.
class NumberPublication : public BridgePublication {
public:
    using BridgePublication::BridgePublication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        for (const QVariant& v : values) {
            if (v.isNull()) {
                qCWarning(lcOpcDaClient).noquote()
                    << getName() << "refuses an empty value; the value in force is kept";
                return false;
            }
            if (!numberOrText(v)) {
                qCWarning(lcOpcDaClient).noquote() << getName() << "refuses" << v.toString() << "(a"
                                                   << QMetaType::typeName(v.userType())
                                                   << "is no number); the value in force is kept";
                return false;
            }
        }
        return BridgePublication::UserRequestAutoUpdate(values, index, userData);
    }
};

// A name, a pattern or a prefix: held as text. A number is taken as its text (read as that text
// at the next start too); a switch is no text, though Qt writes it as "true" and a host or pattern
// of that name would be looked for, and NaN or an infinity is none either. Taken as they came,
// they would stand in the publication in another type than its own until the next start.
class TextPublication : public BridgePublication {
public:
    using BridgePublication::BridgePublication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        TarnVArray texts = values;
        for (QVariant& v : texts) {
            if (v.userType() == QMetaType::QString)
                continue;
            // An empty value (an entry cleared) is the empty text; texts may be emptied.
            QVariant text = v.isNull() ? QVariant(QString()) : v;
            if (HoldsSwitch(text) || HoldsNonFinite(text) || !text.convert(QMetaType::QString)) {
                qCWarning(lcOpcDaClient).noquote() << getName() << "refuses" << v.toString() << "(a"
                                                   << QMetaType::typeName(v.userType())
                                                   << "is no text); the value in force is kept";
                return false;
            }
            v = text;
        }
        values = texts;
        return BridgePublication::UserRequestAutoUpdate(values, index, userData);
    }
};

} // namespace

namespace {

BridgePublication* makeBridge(PluginInterface* plugin, const QString& relativeName, const TarnVArray& defaults,
                              const QString& text, const QString& connectionPrefix, bool acceptRequests, bool track,
                              int propertyAction, int valueAction, bool global)
{
    QString name = relativeName;
    QString prefix = connectionPrefix;
    storedRow(plugin, name, prefix);
    TarnVArray values = defaults;
    const QVariant::Type type = defaults.isEmpty() ? QVariant::String : QVariant::Type(defaults[0].userType());
    UserDataProperty property(opcDescription(text), defaults.size(), 1, type, global);
    // Texts (names, patterns) may be emptied; a number may not.
    auto* publication =
        type != QVariant::String
            ? new NumberPublication(plugin, nullptr, name, property, values, acceptRequests, track, prefix,
                                    TarnQSqlDatabase::PropertyAction(propertyAction),
                                    TarnQSqlDatabase::ValueAction(valueAction))
        : acceptRequests
            ? new TextPublication(plugin, nullptr, name, property, values, acceptRequests, track, prefix,
                                  TarnQSqlDatabase::PropertyAction(propertyAction),
                                  TarnQSqlDatabase::ValueAction(valueAction))
            : new BridgePublication(plugin, nullptr, name, property, values, acceptRequests, track, prefix,
                                    TarnQSqlDatabase::PropertyAction(propertyAction),
                                    TarnQSqlDatabase::ValueAction(valueAction));
    // A setting or list holds the elements it was made with: a change reaching past them would
    // show (and store) values that nothing reads, a second delay or a pattern beyond the counted
    // ones. The elements inside are taken, a change that starts past them is refused.
    publication->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    return publication;
}

} // namespace

BridgePublication* makeOpcPublication(PluginInterface* plugin, const QString& relativeName,
                                      const TarnVArray& defaults, const QString& text,
                                      const QString& connectionPrefix, bool track, int propertyAction,
                                      int valueAction, bool global)
{
    return makeBridge(plugin, relativeName, defaults, text, connectionPrefix, true, track, propertyAction,
                      valueAction, global);
}

BridgePublication* makeOpcServerFinding(PluginInterface* plugin, const QString& relativeName,
                                        const TarnVArray& defaults, const QString& text,
                                        const QString& connectionPrefix)
{
    return makeBridge(plugin, relativeName, defaults, text, connectionPrefix, false, false, 2, 3, true);
}

bool OpcSettingInType(QVariant& value, int type)
{
    if (HoldsSwitch(value) && IsNumberType(type))
        return false;
    return ConvertWithoutLoss(value, type);
}

namespace {

class TypedSetting : public BridgePublication {
public:
    using BridgePublication::BridgePublication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        const int type = int(getDataProperty().type);
        TarnVArray typed = values;
        for (QVariant& v : typed) {
            // An empty value (an entry cleared) is no setting: kept, it would be stored in place of
            // the value in force, and a setting read at the next start would take its default.
            if (v.isNull() || !OpcSettingInType(v, type)) {
                qCWarning(lcOpcDaClient).noquote()
                    << getName() << "refuses" << (v.isNull() ? QStringLiteral("an empty value") : v.toString())
                    << "(no value of type"
                    << QMetaType::typeName(type) << "); the value in force is kept";
                return false;
            }
        }
        values = typed;
        return BridgePublication::UserRequestAutoUpdate(values, index, userData);
    }
};

} // namespace

BridgePublication* makeOpcTypedSetting(PluginInterface* plugin, const QString& relativeName,
                                       const TarnVArray& defaults, const QString& text,
                                       const QString& connectionPrefix)
{
    QString name = relativeName;
    QString prefix = connectionPrefix;
    storedRow(plugin, name, prefix);
    TarnVArray values = defaults;
    const QVariant::Type type = defaults.isEmpty() ? QVariant::String : QVariant::Type(defaults[0].userType());
    UserDataProperty property(opcDescription(text), defaults.size(), 1, type, true);
    auto* publication = new TypedSetting(plugin, nullptr, name, property, values, true, true, prefix,
                                         TarnQSqlDatabase::PropertyAction(1), TarnQSqlDatabase::ValueAction(1));
    // Like every other setting: one value, and a second one is not kept beside it.
    publication->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    return publication;
}

int clampSetting(BridgePublication* publication, int low, int high, int inForce)
{
    QVariant value;
    publication->RequestData(value, 0);
    // Compared as a number, not cut to an int first: 3e9 would become a negative int and take
    // the lower limit. NaN, an infinity or a text that is no number would have become 0, and a
    // fraction within the range 0 as a text or the next whole number as a real.
    // A NULL row holds no number: stored as an int, Qt reads it as 0.
    bool ok = false;
    const double d = value.isNull() || !numberOrText(value) ? 0.0 : value.toDouble(&ok);
    int taken = inForce;
    if (!ok || !std::isfinite(d))
        qCWarning(lcOpcDaClient).noquote() << publication->getName() << "refuses"
                                           << (value.isNull() ? QStringLiteral("NULL") : value.toString())
                                           << "(not a number);" << inForce << "kept";
    else if (d < low)
        taken = low;
    else if (d > high)
        taken = high;
    else if (d != std::floor(d))
        qCWarning(lcOpcDaClient).noquote() << publication->getName() << "refuses" << value.toString()
                                           << "(not a whole number);" << inForce << "kept";
    else
        taken = int(d);
    if (!ok || value.userType() != QMetaType::Int || value.toInt() != taken)
        keepInForce(publication, QVariant(taken));
    return taken;
}

void keepInForce(BridgePublication* publication, const QVariant& inForce)
{
    if (publication && !linkedToASource(publication))
        publication->Update(inForce, 0, QVariant(QStringLiteral("publisher")));
}

int readVariantValues(VARIANT* value, TarnVArray& values, int& lowerBound)
{
    // A vector by reference holds the address of a descriptor pointer, not a descriptor: nothing
    // is read through it here, and the library counts it as holding no values.
    if (!value || !(value->vt & VT_ARRAY) || (value->vt & VT_BYREF) || !value->parray || value->parray->cDims != 1)
        return Conversions::Variant2TarnVArray(value, values, lowerBound);
    // A view of the same elements that starts at 0.
    SAFEARRAY fromZero = *value->parray;
    fromZero.rgsabound[0].lLbound = 0;
    VARIANT view = *value;
    view.parray = &fromZero;
    const int n = Conversions::Variant2TarnVArray(&view, values, lowerBound);
    lowerBound = value->parray->rgsabound[0].lLbound;
    return n;
}

TarnVArray filledArray(int n, const QVariant& value)
{
    TarnVArray values;
    for (int i = 0; i < n; ++i)
        values.append(value);
    return values;
}

void opcTrace(const char* method, const QString& text)
{
    qCInfo(lcOpcDaClient).noquote() << TraceHead(method) << text;
}

} // namespace tarl
