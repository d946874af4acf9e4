#include "s7tcptable.h"

#include "s7tcpitem.h"
#include "s7trace_p.h"

#include "plugininterface.h"
#include "conversions/finitenumber.h"

#include <cmath>

namespace tarl {

namespace {

enum Column {
    S7Name,
    S7Offset,
    S7Type,
    TarnCount,
    TarnName,
    VarType,
    PubSubType,
    OffsetDesc,
    FetchMode,
    CycleTime
};

// A whole number that int does not hold: toInt would give 0 for it, as for a text.
bool NumberBeyondInt(const QString& text)
{
    bool isInt = false;
    text.toInt(&isInt);
    if (isInt)
        return false;
    const QString digits = text.trimmed();
    const int start = digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (digits.size() <= start)
        return false;
    for (int i = start; i < digits.size(); ++i)
        if (digits.at(i) < QLatin1Char('0') || digits.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

// A number that names no whole int: beyond int or any double, a fraction, or a whole number toInt
// cannot read ("1e3"). toInt would give 0 for it, as for a text, and so name word 0 or element 0.
// A text that is no number at all ("abc", "nan") still reads as 0.
bool NumberThatIsNoInt(const QString& text)
{
    if (NumberBeyondInt(text) || TextBeyondDouble(text))
        return true;
    bool isInt = false;
    text.toInt(&isInt);
    if (isInt)
        return false;
    bool isNumber = false;
    const double d = text.toDouble(&isNumber);
    return isNumber && !std::isnan(d);
}

} // namespace

bool S7TruthValue(const QString& text)
{
    return !(text.isEmpty() || text == QLatin1String("0") ||
             text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

S7TcpTable::S7TcpTable(PluginInterface* owner, QObject* parent)
    : QObject(parent), plugin(owner),
      itemsPrefix(owner->GetPluginInstanceName() + QStringLiteral(".S7TCP.Items"))
{
}

S7TcpTable::~S7TcpTable()
{
    qDeleteAll(items);
    items.clear();
}

QString S7TcpTable::FullName(const QString& name) const
{
    return name.startsWith(QLatin1Char('.')) ? itemsPrefix + name : name;
}

QString S7TcpTable::ItemKey(const QStringList& cells) const
{
    QString key = FullName(cells.value(TarnName));
    if (cells.value(PubSubType) == QLatin1String("sub"))
        key += QLatin1Char('.') + cells.value(OffsetDesc) + QLatin1Char('.') + cells.value(TarnCount);
    return key;
}

bool S7TcpTable::ParseItemsTable(const QStringList& cells, int)
{
    const QString key = ItemKey(cells);
    delete items.take(key);
    // Every value takes at least one byte of a telegram: a larger count names nothing a PLC
    // can send or take, and would only size memory.
    if (cells.value(TarnCount).toLongLong() > MaxTarnCount) {
        s7Warning("tarl::S7TcpTable::ParseItemsTable")
            << key << "rejected: tarn-count" << cells.value(TarnCount) << "is more than" << MaxTarnCount;
        return false;
    }
    const bool subscribes = cells.value(PubSubType).startsWith(QLatin1String("sub"));
    // A row that publishes a name another plug-in publishes would make a second publication of
    // it: a change asked of that name would reach both, this PLC and the other plug-in's device,
    // and readers would see the values of either. (A name another item of this plug-in holds is
    // waited for; see S7TcpItem.)
    const QString full = FullName(cells.value(TarnName));
    if (!subscribes && cells.value(TarnCount).toInt() > 0 && plugin->entryIdOf(full) == -1 &&
        plugin->isPublishedAnywhere(full)) {
        s7Warning("tarl::S7TcpTable::ParseItemsTable")
            << key << "rejected:" << full << "is published by another plug-in";
        return false;
    }
    // Read as 0, such a number would name DB 0, word 0 or the first subscribed element: values
    // would reach other PLC data.
    for (const QString& number : {cells.value(S7Name).mid(2), cells.value(S7Offset),
                                  subscribes ? cells.value(OffsetDesc) : QString()}) {
        if (NumberThatIsNoInt(number)) {
            s7Warning("tarl::S7TcpTable::ParseItemsTable")
                << key << "rejected:" << number << "is no whole number of an address";
            return false;
        }
    }
    // Read as 0 as well, a fraction or a number in exponent form ("1e3") would switch the cycle
    // off that the row asks for.
    if (NumberThatIsNoInt(cells.value(CycleTime))) {
        s7Warning("tarl::S7TcpTable::ParseItemsTable")
            << key << "rejected: cycle-time" << cells.value(CycleTime) << "is no whole number of ms a timer takes";
        return false;
    }
    const QVariant::Type type = QVariant::nameToType(cells.value(VarType).toLatin1().constData());
    auto* made = new S7TcpItem(
        plugin, cells.value(S7Name), cells.value(S7Offset).toInt(), cells.value(S7Type),
        cells.value(TarnCount).toInt(), FullName(cells.value(TarnName)), type, cells.value(PubSubType),
        cells.value(OffsetDesc), S7TruthValue(cells.value(FetchMode)), cells.value(CycleTime).toInt(), this);
    // QMetaType::Void is a name the variant type knows, yet no value is of it.
    if (!made->hasPubSub() || made->tarnName().isEmpty() || made->s7Name.isEmpty() ||
        type == QVariant::Invalid || int(type) == QMetaType::Void) {
        delete made;
        return false;
    }
    items.insert(key, made);
    if (made->waitsForName())
        s7Warning("tarl::S7TcpTable::ParseItemsTable")
            << key << "is published by another link's item; this row's item takes the name when that one goes";
    return true;
}

void S7TcpTable::itemTriggered(S7TcpItem* item, const TarnVArray&, int)
{
    S7TRACE("tarl::S7TcpTable::itemTriggered")
        << "s7Name=" << item->s7Name << "s7Offset=" << item->s7Offset << "s7Types=" << item->s7Types
        << "tarnCount=" << item->tarnCount() << "tarnName=" << item->tarnName()
        << "varType=" << QVariant::typeToName(item->varType);
}

} // namespace tarl
