#include "e4200publication.h"

#include "moxae4200array.h"

#include "conversions/finitenumber.h"
#include "e4200valuetext.h"

#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcE4200Generic)

namespace {

void traceRequest(const QString& text)
{
    if (!lcE4200Generic().isInfoEnabled())
        return;
    const char* method = "tarl::E4200Publication::UserRequestAutoUpdate";
    QMessageLogger(nullptr, 0, method).info(lcE4200Generic).noquote() << TraceHead(method) << text;
}

} // namespace

E4200Publication::E4200Publication(PluginInterface* owner, const QString& name,
                                   const UserDataProperty& property, TarnVArray values,
                                   moxa::MoxaE4200Array* array, int rack, int slot, QObject* parent)
    : BridgePublication(owner, nullptr, name, property, values, true, false, QString(),
                        TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueDrop, parent),
      racks(array), rackIndex(rack), slotNumber(slot)
{
}

int E4200Publication::PublishChangedRuns(const TarnVArray& values, int index, int count, QVariant userData,
                                         int mode)
{
    return UpdateChanges(values, index, count, userData, mode);
}

bool E4200Publication::UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData)
{
    if (!racks)
        return false;
    const bool digital = racks->isDO(rackIndex, slotNumber);
    const bool analog = racks->isAO(rackIndex, slotNumber);
    if (!digital && !analog)
        return false;
    // One call: a tag holding "%1" would otherwise take the rack number in its place.
    traceRequest(QStringLiteral("Update request %1 (%2) <%3:%4>")
                     .arg(getName(), userData.toString(), QString::number(rackIndex + 1),
                          QString::number(slotNumber)));
    const int columns = getDataProperty().columns;
    if (index < 0 || index >= columns || values.isEmpty())
        return false;
    const int count = qMin(int(values.size()), columns - index);
    // A value that is no finite number is no output: the whole request is refused, the outputs in
    // force stay. An empty value (Qt's null of a number type) holds none either, though Qt reads
    // it as 0: taken, it would switch every channel of a word off or drive an output to 0. Nor
    // does a switch, which Qt reads as 1: channel 0 on, or an output driven to 1.
    for (int i = 0; i < count; ++i) {
        double ignored = 0.0;
        if (values[i].isNull() || !IsNumberKind(values[i]) || !ToFiniteReal(values[i], ignored)) {
            traceRequest(
                QStringLiteral("*** %1: %2 is no finite number, request refused: the outputs in force "
                               "stay ***")
                    .arg(getName(), E4200ValueText(values[i])));
            return false;
        }
    }
    if (digital) {
        // One word sets every channel of the module; several values mean nothing here.
        if (count != 1)
            return false;
        // Qt would round a fraction and wrap a negative or too large word, switching channels
        // nobody asked for.
        QVariant word = values[0];
        if (!ConvertWithoutLoss(word, QMetaType::UInt)) {
            traceRequest(QStringLiteral("*** %1: %2 is no channel word, request refused: the outputs in "
                                        "force stay ***")
                             .arg(getName(), E4200ValueText(values[0])));
            return false;
        }
        // A bit past the module's last channel names an output it does not have: the rest of the
        // word would be written without it, as if it had been asked for.
        const int channels = racks->nbrChannels(rackIndex, slotNumber);
        if (channels < 32 && (word.toUInt() >> channels) != 0) {
            traceRequest(QStringLiteral("*** %1: word %2 names channels beyond the %3 of the module, request "
                                        "refused: the outputs in force stay ***")
                             .arg(getName(), E4200ValueText(values[0]), QString::number(channels)));
            return false;
        }
        if (racks->cacheDO(rackIndex, slotNumber, word.toUInt(), 0, channels) && cachedNotice)
            cachedNotice();
    }
    else {
        QVector<double> v(count);
        for (int i = 0; i < count; ++i)
            v[i] = values[i].toDouble();
        if (racks->cacheAO(rackIndex, slotNumber, v.constData(), index, count) && cachedNotice)
            cachedNotice();
    }
    // Refused: the publication shows the outputs once they have been written and read back.
    return false;
}

} // namespace tarl
