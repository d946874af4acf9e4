#include "net2exchange.h"

#include "safestorage.h"

namespace tarl {

void Net2Exchange::emitLog(const QString& line)
{
    if (log)
        log(line);
}

void Net2Exchange::sendBody(const QByteArray& body)
{
    if (send)
        send(body);
}

DataConnection* Net2Exchange::findItem(qint32 id, qint32 path) const
{
    for (DataConnection* item : items)
        if (item->header.id == id && item->header.path == path)
            return item;
    return nullptr;
}

void Net2Exchange::resetLink()
{
    if (linkState == WriteSent && !unanswered.isEmpty()) {
        Net2Header h;
        h.decode(unanswered, Net2LeadSize);
        const QString what = QStringLiteral("write message to %1.%2 at index %3")
                                 .arg(h.id)
                                 .arg(h.path)
                                 .arg(net2::readInt(unanswered.constData() + 4));
        if (unansweredResent) {
            emitLog(QStringLiteral("*** error: %1 unanswered again when the link was reset, dropped ***").arg(what));
        }
        else {
            emitLog(QStringLiteral("*** error: %1 unanswered when the link was reset, queued again ***").arg(what));
            if (writeQueue.size() >= MaxQueuedWrites) {
                writeQueue.removeLast();
                emitLog(QStringLiteral("*** error: write queue full, newest write message dropped ***"));
            }
            writeQueue.prepend(unanswered);
            headResent = true;
        }
    }
    unanswered.clear();
    unansweredResent = false;
    linkState = Idle;
    nextIndex = 0;
}

void Net2Exchange::sendWrite(const QByteArray& body, bool resent)
{
    unanswered = body;
    unansweredResent = resent;
    linkState = WriteSent;
    sendBody(body);
}

namespace {

// The widest element on the wire; an answer may carry another type than the poll announced.
constexpr qint64 WidestElement = 8;

} // namespace

qint64 Net2Exchange::longestAnswer() const
{
    if (linkState != DataRequested || nextIndex < 1 || nextIndex > items.size())
        return 0;
    const DataConnection* item = items.at(nextIndex - 1);
    return Net2LeadSize + Net2HeaderSize + qMax<qint64>(0, item->header.nbr) * WidestElement;
}

qint64 Net2Exchange::answerBytesUsed() const
{
    if (linkState != DataRequested || nextIndex < 1 || nextIndex > items.size())
        return 0;
    const DataConnection* item = items.at(nextIndex - 1);
    // No publication holds more elements than the core's value store.
    const qint64 wanted = qMin<qint64>(qMin(qMax(0, item->header.nbr), qMax(0, item->requestedCount)),
                                       SafeStorage::MaxElements);
    return Net2LeadSize + Net2HeaderSize + wanted * WidestElement;
}

void Net2Exchange::sendHello()
{
    // A change block read on an earlier connection says nothing certain of what the server holds
    // now (a restarted server counts afresh): each item is read once on every connection.
    for (DataConnection* item : qAsConst(items))
        item->lastDcb = Net2NoDcb;
    QByteArray body;
    net2::appendInt(body, Net2Hello);
    net2::appendInt(body, 0);
    net2::appendInt(body, qint32(items.size()));
    for (const DataConnection* item : qAsConst(items))
        item->header.encode(body);
    sendBody(body);
    linkState = HelloSent;
}

void Net2Exchange::sendPollRequest()
{
    QByteArray body;
    net2::appendInt(body, pollCode);
    net2::appendInt(body, 0);
    net2::appendInt(body, qint32(items.size()));
    sendBody(body);
    linkState = PollSent;
}

bool Net2Exchange::requestNextChangedData()
{
    while (nextIndex < items.size()) {
        linkState = DataRequested;
        const DataConnection* item = items.at(nextIndex);
        ++nextIndex;
        if (item->lastDcb == item->header.dcb)
            continue;
        QByteArray body;
        net2::appendInt(body, Net2DataRequest);
        net2::appendInt(body, 0);
        net2::appendInt(body, item->header.nbr);
        item->header.encode(body);
        sendBody(body);
        return true;
    }
    return false;
}

bool Net2Exchange::sendQueuedWrite()
{
    while (!writeQueue.isEmpty()) {
        const QByteArray body = writeQueue.takeFirst();
        const bool resent = headResent;
        headResent = false;
        // The queue outlives a change of the registered items: a write to an item taken out of
        // them since would change a value the link no longer follows.
        Net2Header h;
        const DataConnection* item = h.decode(body, Net2LeadSize) ? findItem(h.id, h.path) : nullptr;
        if (!item) {
            emitLog(QStringLiteral("*** error: queued write message to %1.%2 dropped, the item is no longer registered ***")
                        .arg(h.id)
                        .arg(h.path));
            continue;
        }
        // Nor is one sent to an item the server has since come to hold as not valid.
        if (item->header.valid == 0) {
            emitLog(QStringLiteral("*** error: queued write message to %1.%2 dropped, the server holds the item as not valid ***")
                        .arg(h.id)
                        .arg(h.path));
            continue;
        }
        // Nor one taken against the item as it was before the server reshaped it: it would go
        // past the item's end, or in bytes of the old type read as the new one.
        const qint64 index = net2::readInt(body.constData() + 4);
        const qint64 count = net2::readInt(body.constData() + 8);
        if (h.type != item->header.type) {
            emitLog(QStringLiteral("*** error: queued write message to %1.%2 dropped, its elements are of type %3, the item is now of type %4 ***")
                        .arg(h.id)
                        .arg(h.path)
                        .arg(int(h.type))
                        .arg(int(item->header.type)));
            continue;
        }
        if (index < 0 || index + count > qMax(0, item->header.nbr)) {
            emitLog(QStringLiteral("*** error: queued write message to %1.%2 dropped, %3 value(s) at index %4 are beyond the %5 elements of the item ***")
                        .arg(h.id)
                        .arg(h.path)
                        .arg(count)
                        .arg(index)
                        .arg(qMax(0, item->header.nbr)));
            continue;
        }
        emitLog(QStringLiteral("sending queued write message.."));
        sendWrite(body, resent);
        return true;
    }
    return false;
}

void Net2Exchange::pollingStep()
{
    if (linkState != Ready)
        return;
    if (!sendQueuedWrite())
        sendPollRequest();
}

QByteArray Net2Exchange::buildWrite(const Net2Header& header, const TarnVArray& values, int index)
{
    QByteArray body;
    net2::appendInt(body, Net2DataWrite);
    net2::appendInt(body, index);
    net2::appendInt(body, qint32(values.size()));
    header.encode(body);
    for (const QVariant& v : values)
        net2::encodeElement(body, v, header.type);
    return body;
}

bool Net2Exchange::write(DataConnection& item, const TarnVArray& values, int index)
{
    if (item.header.valid == 0 || net2::elementSize(item.header.type) == 0 || values.isEmpty())
        return false;
    const QByteArray body = buildWrite(item.header, values, index);
    const QString what = QStringLiteral("message of %1 bytes size to %2.%3 at index %4")
                             .arg(body.size())
                             .arg(item.header.id)
                             .arg(item.header.path)
                             .arg(index);
    if (linkState == Ready) {
        emitLog(QStringLiteral("writing ") + what);
        sendWrite(body, false);
        return true;
    }
    emitLog(QStringLiteral("storing ") + what);
    if (writeQueue.size() >= MaxQueuedWrites) {
        writeQueue.removeFirst();
        headResent = false;
        emitLog(QStringLiteral("*** error: write queue full, oldest write message dropped ***"));
    }
    writeQueue.append(body);
    return true;
}

bool Net2Exchange::codex(const QByteArray& body)
{
    switch (linkState) {
    case HelloSent:
        if (body.size() < 4) {
            emitLog(QStringLiteral("*** error: poll code message of %1 bytes dropped ***").arg(body.size()));
            return false;
        }
        pollCode = net2::readInt(body.constData());
        sendPollRequest();
        return true;
    case PollSent:
        readPollAnswer(body);
        return true;
    case DataRequested:
        readDataAnswer(body);
        return true;
    case WriteSent:
        readWriteAnswer(body);
        return true;
    default:
        return true;
    }
}

void Net2Exchange::readPollAnswer(const QByteArray& body)
{
    int offset = Net2LeadSize;
    for (int i = 0; i < items.size(); ++i) {
        Net2Header h;
        if (!h.decode(body, offset)) {
            emitLog(QStringLiteral("*** error: poll answer of %1 bytes holds %2 of %3 headers ***")
                        .arg(body.size())
                        .arg(i)
                        .arg(items.size()));
            break;
        }
        offset += Net2HeaderSize;
        // Each header goes to the item of its ID and Path, normally the one at its place. Taken
        // by place alone, an item would take another's ID and Path, and that item's data would be
        // published under its name.
        const Net2Header& own = items.at(i)->header;
        DataConnection* item = own.id == h.id && own.path == h.path ? items.at(i) : findItem(h.id, h.path);
        if (!item) {
            emitLog(QStringLiteral("*** error: poll answer header for unknown ID.PATH %1.%2 dropped ***")
                        .arg(h.id)
                        .arg(h.path));
            continue;
        }
        item->header = h;
        emitLog(QStringLiteral("checking net2 message %1.%2, DCB=%3, nbr=%4, type=%5, size=%6")
                    .arg(h.id)
                    .arg(h.path)
                    .arg(h.dcb)
                    .arg(h.nbr)
                    .arg(int(h.type))
                    .arg(h.size));
    }
    nextIndex = 0;
    if (!requestNextChangedData())
        linkState = Ready;
}

void Net2Exchange::readDataAnswer(const QByteArray& body)
{
    Net2Header h;
    if (!h.decode(body, Net2LeadSize)) {
        emitLog(
            QStringLiteral("*** error: data answer of %1 bytes without header dropped ***").arg(body.size()));
    }
    else if (DataConnection* item = findItem(h.id, h.path)) {
        item->header = h;
        // Recorded only once the data have been read whole (below).
        qint32 readDcb = h.dcb;
        if (h.valid == 1) {
            emitLog(QStringLiteral("received valid net2 data %1.%2, DCB=%3, nbr=%4, type=%5, size=%6")
                        .arg(h.id)
                        .arg(h.path)
                        .arg(h.dcb)
                        .arg(h.nbr)
                        .arg(int(h.type))
                        .arg(h.size));
            // No publication holds more elements than the core's value store.
            int count = qMax(0, qMin(qMin(h.nbr, item->requestedCount), SafeStorage::MaxElements));
            const int width = net2::elementSize(h.type);
            const int start = Net2LeadSize + Net2HeaderSize;
            if (width == 0) {
                count = 0;
            }
            else {
                const int present = (body.size() - start) / width;
                if (present < count) {
                    emitLog(QStringLiteral("*** error: data answer %1.%2 holds %3 of %4 elements ***")
                                .arg(h.id)
                                .arg(h.path)
                                .arg(present)
                                .arg(count));
                    // What it holds is taken, but the item is asked for again at the next poll:
                    // its DCB taken as read, the rest would wait for the server's next change.
                    readDcb = item->lastDcb;
                    item->answerCount = count;
                    count = present;
                }
                else {
                    item->answerCount = count;
                }
            }
            TarnVArray values(count);
            for (int i = 0; i < count; ++i)
                values[i] = net2::decodeElement(body.constData() + start + i * width, h.type);
            overlayQueuedWrites(h, values);
            item->askAgain = false;
            if (count > 0 && values.at(0).isValid() && deliver)
                deliver(*item, values);
            if (item->askAgain)
                readDcb = item->lastDcb;
        }
        item->lastDcb = readDcb;
    }
    else {
        emitLog(QStringLiteral("*** error: data answer for unknown ID.PATH %1.%2 dropped ***")
                    .arg(h.id)
                    .arg(h.path));
    }
    if (!requestNextChangedData())
        linkState = Ready;
}

// The writes still queued for an item were taken after what the server holds now: its data
// answer is older than they are for the elements they change. Shown as it came, the item would
// keep the older values there once the writes have gone out, since their answers mark the
// item's data as read.
void Net2Exchange::overlayQueuedWrites(const Net2Header& header, TarnVArray& values) const
{
    const int start = Net2LeadSize + Net2HeaderSize;
    for (const QByteArray& queued : writeQueue) {
        Net2Header h;
        if (!h.decode(queued, Net2LeadSize) || h.id != header.id || h.path != header.path || h.type != header.type)
            continue;
        const int width = net2::elementSize(h.type);
        if (width == 0)
            continue;
        const qint64 index = net2::readInt(queued.constData() + 4);
        const qint64 count = qMin<qint64>(net2::readInt(queued.constData() + 8), (queued.size() - start) / width);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = index + i;
            if (at >= 0 && at < values.size())
                values[int(at)] = net2::decodeElement(queued.constData() + start + i * width, h.type);
        }
    }
}

void Net2Exchange::readWriteAnswer(const QByteArray& body)
{
    Net2Header written;
    const bool knownWrite = written.decode(unanswered, Net2LeadSize);
    unanswered.clear();
    unansweredResent = false;
    Net2Header h;
    if (!h.decode(body, Net2LeadSize)) {
        emitLog(QStringLiteral("*** error: write answer of %1 bytes without header ***").arg(body.size()));
    }
    else if (knownWrite && (h.id != written.id || h.path != written.path)) {
        // An answer for another item than the one written is no acknowledgement of this write: it
        // is a data answer that came late (the link went on at an answer for an unknown item).
        // Its item's data were not read here; marked read, they would not be asked for again
        // until the server's next change.
        emitLog(QStringLiteral("*** error: answer for %1.%2 while a write to %3.%4 is outstanding, not taken as read ***")
                    .arg(h.id)
                    .arg(h.path)
                    .arg(written.id)
                    .arg(written.path));
    }
    else if (DataConnection* item = findItem(h.id, h.path)) {
        item->header = h;
        item->lastDcb = h.dcb;
    }
    if (!sendQueuedWrite())
        linkState = Ready;
}

} // namespace tarl
