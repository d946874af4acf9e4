#pragma once

// The framing of DE answers on a TCP line: an answer is everything up to and including the
// first "]" (DE requests and answers carry no other end mark and no length). Bytes are taken
// as the socket delivers them, in pieces of any size, and the answers found do not depend on
// how the stream was split.
//
// A run of bytes without "]" longer than MaxPendingAnswerBytes is noise: it is dropped at that
// point and framing goes on with the bytes after it, so the bytes held never exceed that limit
// and no answer handed on is longer than it plus the "]".
//
// Complete answers wait in one buffer, in the order they came, and are cut out one at a time
// as they are taken: a burst of many short answers costs about its own bytes, not an object
// per answer.
//
// Plain bytes in, plain answers out: tests and fuzzers use it without a socket.

#include <QByteArray>

namespace de485 {

// Bytes kept while no "]" has come: a DE answer is a few dozen characters, so anything longer
// is noise that would otherwise grow without bound.
constexpr int MaxPendingAnswerBytes = 1024;

class AnswerFramer {
public:
    // Adds received bytes; returns how many of them (with those held before) were dropped as
    // noise, for the caller's log.
    int append(const QByteArray& bytes);
    // Takes the oldest complete answer ("]" included) into *answer; false when none is there.
    bool takeAnswer(QByteArray* answer);
    // Everything held, complete answers first; the framer is empty afterwards.
    QByteArray takeAll();
    void clear();
    // Bytes received and not yet part of a complete answer.
    int pendingBytes() const { return int(run.size()); }
    bool isEmpty() const { return run.isEmpty() && next >= complete.size(); }

private:
    // Complete answers one after the other, each ending with its "]"; those before next are
    // taken.
    QByteArray complete;
    int next = 0;
    QByteArray run;
};

} // namespace de485
