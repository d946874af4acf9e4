#include "smartprofile.h"

#include "algo/vmath.h"
#include "conversions/finitenumber.h"
#include "plugininterface.h"

#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcScannerController)

namespace {
const char* const PublisherTag = "publisher";
const char* const CurrentDataboxName = ".ScanController.CurrentDataBox";
constexpr int ProfileDecimals = 6;
} // namespace

SmartProfile::SmartProfile(Publication* partial, int databoxes, PluginInterface* plugin, QObject* parent)
    : SQLPublication(plugin, parent), SmartFilter(1.0), partial(partial), plugin(plugin),
      source(dynamic_cast<CurrentDataboxSource*>(plugin))
{
    profile.resize(qMax(0, databoxes));
    // The profile and its partial publication hold one value per databox: a request reaching
    // past the last databox is taken for the databoxes held, and would otherwise lengthen them
    // with cells no scan ever fills.
    setRequestsPastTheEnd(PastTheEnd::KeepInside);
    if (partial)
        partial->setRequestsPastTheEnd(PastTheEnd::KeepInside);
    setForward();
    restart = true;
    intervalClock.start();
}

SmartProfile::~SmartProfile() = default;

bool TakeProfileCells(Publication* profile, TarnVArray& values, int index)
{
    TarnVArray cells = values;
    for (QVariant& v : cells) {
        double d = 0.0;
        if (v.isNull() || !IsNumberKind(v) || !ToFiniteReal(v, d)) {
            qCWarning(lcScannerController()).noquote() << profile->getName() << "at" << index
                                                       << "holds no finite number:" << v.toString()
                                                       << "- the request is refused";
            return false;
        }
        v = QVariant(d);
    }
    values = cells;
    return true;
}

bool PartialProfile::UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData)
{
    return TakeProfileCells(this, values, index) && SQLPublication::UserRequestAutoUpdate(values, index, userData);
}

bool SmartProfile::UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData)
{
    return TakeProfileCells(this, values, index) && SQLPublication::UserRequestAutoUpdate(values, index, userData);
}

double SmartProfile::currentDatabox()
{
    if (source)
        return source->currentDatabox();
    if (!plugin)
        return 0.0;
    PLUGINID pid = -1;
    TARNID eid = -1;
    UserDataProperty property;
    TarnVArray values;
    if (!plugin->getPublicationInfo(plugin->GetPluginInstanceName() + QLatin1String(CurrentDataboxName), pid,
                                    eid, property))
        return 0.0;
    plugin->RequestData(values, pid, eid, 0, 1);
    return values.isEmpty() ? 0.0 : values.at(0).toDouble();
}

bool SmartProfile::insertReading(double value, int minimumIntervalMs)
{
    minInterval = qMax(minimumIntervalMs, MinPublishIntervalMs);
    const double p = currentDatabox();
    // The controller keeps the databox within 0 to the count; an infinity or a databox beyond
    // the profile written into it from outside is no place of the head: taken as one, the next
    // real databox would look like a turn and publish half a scan as a whole profile. NaN is
    // none either.
    if (!(p > 0.0) || p > double(profile.size()))
        return false;
    if (firstOfANewLine) {
        // Neither a turn nor a way on from the last databox of the line before: the grid starts
        // here and the next step that moves sets the direction.
        firstOfANewLine = false;
        interrupted = false;
        directionFromNextStep = true;
        lastPosition = p;
        return insertValue(value, p);
    }
    const bool resumed = interrupted;
    interrupted = false;
    if (directionFromNextStep && p != lastPosition) {
        // A head that resumed at the drive end after a pass stopped half way moves on the way it
        // went before: taken as a turn, this step would publish a profile holding one reading.
        directionFromNextStep = false;
        if (p > lastPosition && isReverse()) {
            flushValue();
            setForward();
        }
        else if (p < lastPosition && isForward()) {
            flushValue();
            setReverse();
        }
    }
    if (p > lastPosition && isReverse()) {
        flushValue();
        setForward();
        publishRange(0, lastPublished);
        lastPublished = lastWritten;
        finishPass();
        directionFromNextStep = resumed;
    }
    else if (p < lastPosition && isForward()) {
        flushValue();
        setReverse();
        publishRange(lastPublished, profile.size() - 1);
        lastPublished = lastWritten;
        finishPass();
        directionFromNextStep = resumed;
    }
    else if (resumed && p != lastPosition) {
        // Resumed further on the way the pass went: the stretch in between was not read, and no
        // value of it is made up from the readings at either end. The pass goes on from here.
        flushValue();
        cellDone = true;
        restart = true;
    }
    lastPosition = p;
    return insertValue(value, p);
}

void SmartProfile::endPassOfTheLineBefore()
{
    firstOfANewLine = true;
    // A pass that has finished no cell yet (a profile just made, or the head just turned) is no
    // scan: published, it would be an empty profile or one of a single reading.
    const bool publish = passFilled;
    if (publish)
        flushValue();
    cellDone = true;
    restart = true;
    if (!publish)
        return;
    if (partial)
        publishPending();
    finishPass();
}

void SmartProfile::finishPass()
{
    passFilled = false;
    intervalClock.restart();
    Update(profile, 0, QVariant(QString::fromLatin1(PublisherTag)));
    for (QVariant& v : profile)
        v = QVariant(0.0);
}

void SmartProfile::filteredValue(double value, double gridPosition)
{
    const int i = int(gridPosition);
    if (i >= 0 && i < profile.size()) {
        profile[i] = QVariant(algo::vmath::Round(value, ProfileDecimals));
        lastWritten = i;
        passFilled = true;
    }
    if (partial && intervalClock.elapsed() >= minInterval)
        publishPending();
}

void SmartProfile::publishPending()
{
    if (lastWritten != lastPublished)
        publishRange(qMin(lastWritten, lastPublished), qMax(lastWritten, lastPublished));
    intervalClock.restart();
    lastPublished = lastWritten;
}

void SmartProfile::publishRange(int from, int to)
{
    if (!partial)
        return;
    from = qMax(0, from);
    to = qMin(to, profile.size() - 1);
    if (to < from)
        return;
    TarnVArray range;
    range.reserve(to - from + 1);
    for (int i = from; i <= to; ++i)
        range.append(profile.at(i));
    partial->Update(range, from, QVariant(QString::fromLatin1(PublisherTag)));
}

} // namespace tarl
