#include "s7tcptable.h"

#include "s7tcpitem.h"
#include "s7trace_p.h"

#include "plugininterface.h"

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
    const QVariant::Type type = QVariant::nameToType(cells.value(VarType).toLatin1().constData());
    auto* made = new S7TcpItem(
        plugin, cells.value(S7Name), cells.value(S7Offset).toInt(), cells.value(S7Type),
        cells.value(TarnCount).toInt(), FullName(cells.value(TarnName)), type, cells.value(PubSubType),
        cells.value(OffsetDesc), S7TruthValue(cells.value(FetchMode)), cells.value(CycleTime).toInt(), this);
    if (!made->hasPubSub() || made->tarnName().isEmpty() || made->s7Name.isEmpty() ||
        type == QVariant::Invalid) {
        delete made;
        return false;
    }
    items.insert(key, made);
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
