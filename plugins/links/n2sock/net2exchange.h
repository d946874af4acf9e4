#pragma once

// The Net2 link state machine: which message goes out next and how a server body is read.
//
//   connection -> hello (1) -> poll code -> poll (2) -> headers of all items -> one data
//   request per changed item (3), one at a time -> ready (5) -> queued writes (4) or the next
//   poll at the polling step.
//
// At most one request is outstanding. The exchange owns no socket and no publication: it
// hands out bodies to send, item data to publish and log lines through call-backs, so tests
// and fuzzers drive it with bytes alone. Used only in the owning plug-in's thread.

#include "dataconnection.h"

#include <QList>
#include <QString>

#include <functional>

namespace tarl {

class Net2Exchange {
public:
    enum LinkState { Idle = 0, HelloSent = 1, PollSent = 2, DataRequested = 3, WriteSent = 4, Ready = 5 };

    // Writes kept while a request is outstanding; beyond this the oldest is dropped, so a
    // server that stops answering cannot make the queue grow without end.
    static constexpr int MaxQueuedWrites = 1000;

    std::function<void(const QByteArray& body)> send;
    std::function<void(DataConnection& item, const TarnVArray& values)> deliver;
    std::function<void(const QString& line)> log;

    // The data items in registration order; owned by the plug-in.
    QList<DataConnection*> items;

    int pollCode = -1;
    int linkState = Idle;
    int nextIndex = 0;
    QList<QByteArray> writeQueue;

    // Decodes one server body by link state. False when the link cannot go on from it (a poll
    // code that is not there: no other answer is awaited): the caller resets the connection.
    bool codex(const QByteArray& body);

    void sendHello();
    void sendPollRequest();
    bool requestNextChangedData();
    // The timer's step every poll time: a queued write or a poll, only when ready.
    void pollingStep();
    // Builds the write of values at index into item and sends it when ready, else queues it.
    // False when nothing is built (item not valid, unknown type, no values).
    bool write(DataConnection& item, const TarnVArray& values, int index);
    // A new connection (or none): nothing outstanding; the queue stays. A write sent and not yet
    // answered is not known to have reached the server: it goes back to the head of the queue
    // once; unanswered again, it is dropped (a write the server breaks the link on would
    // otherwise keep it from ever reading data).
    void resetLink();

    // The longest body the outstanding request may be answered with, and how many of its bytes
    // the answer is read from: beyond the limit of a Net2 message only the data answer of an
    // item holding that much is awaited, and only the elements wanted of it are read.
    qint64 longestAnswer() const;
    qint64 answerBytesUsed() const;

    static QByteArray buildWrite(const Net2Header& header, const TarnVArray& values, int index);

private:
    void emitLog(const QString& line);
    void sendBody(const QByteArray& body);
    void readPollAnswer(const QByteArray& body);
    void readDataAnswer(const QByteArray& body);
    void readWriteAnswer(const QByteArray& body);
    // Puts the values of the writes queued for the item of header over its data just read.
    void overlayQueuedWrites(const Net2Header& header, TarnVArray& values) const;
    // Sends the first queued write whose item is still registered; false when none is left.
    bool sendQueuedWrite();
    DataConnection* findItem(qint32 id, qint32 path) const;
    void sendWrite(const QByteArray& body, bool resent);

    // The write outstanding in link state 4, and whether it had been sent before.
    QByteArray unanswered;
    bool unansweredResent = false;
    // The head of the queue is a write sent before and left unanswered.
    bool headResent = false;
};

} // namespace tarl
