#pragma once

// Keyed wrapping of peer messages: both ends of a link that has key use switched on put every message
// into a wrapper that carries the key text in front of it.
//
// Sent form of a wrapper (QDataStream version Qt_4_6, little-endian, like the messages themselves):
//   int32 |W| - 4, int32 A, key text (QString), int32 |M|, M
// where M is the sent form of the message (its own leading count, code, payload) and A is the offset
// of M inside the received form. The transport strips the leading count, so the receiver gets
//   int32 A, key text, int32 N = |M|, M
// and takes the N - 4 bytes that begin 4 bytes after offset A: the message as an unwrapped link
// delivers it (code and payload).
//
// The key is a shared text, not a secret: it travels in clear with every message. Unwrap trusts
// nothing: A, N and the key text are checked against the bytes delivered, and a wrapper whose parts do
// not fit exactly is refused.

#include "tarncore_global.h"

#include <QByteArray>
#include <QString>

namespace tarl {

class TARNCORE_EXPORT PeerKeyWrap {
public:
    enum class Result {
        Ok,         // the inner message was taken out and the key text matches
        WrongKey,   // the wrapper is sound but carries another key text
        Malformed,  // no wrapper: offsets or counts outside the bytes delivered
    };

    PeerKeyWrap() = delete;

    // The wrapper of message (a sent form that begins with its own count), in sent form.
    static QByteArray wrap(const QByteArray& message, const QString& key);

    // Takes the inner message (received form: code and payload) out of a delivered wrapper and
    // compares the key text with key. On WrongKey, inner and foundKey are still filled in; on
    // Malformed both are left empty.
    static Result unwrap(const QByteArray& delivered, const QString& key, QByteArray* inner,
                         QString* foundKey = nullptr);
};

} // namespace tarl
