#pragma once

// Framing of XML requests on a connection.
//
// A client sends the text of one request document as lines and ends it with a line that
// holds a single "." (the "." directly followed by its line end, LF or CR LF). Every other
// complete line, with its line end, is collected; a terminator line hands the collected bytes
// on as one document and collecting starts anew. A line such as ".MachineSpeed" is ordinary text.
// Bytes after the last line end wait for the rest of their line.

#include <QByteArray>
#include <QList>

namespace tarl {

class XtarnFramer {
public:
    // No request comes near this; a peer that sends more without its "." line is dropped
    // rather than letting it fill memory.
    static constexpr int MaxRequestBytes = 1 << 20;

    // The documents completed by these bytes, in order. After an overflow nothing more is
    // accepted (overflowed() turns true and the connection is to be closed).
    QList<QByteArray> feed(const QByteArray& bytes);
    bool overflowed() const { return overflow; }
    int pending() const { return int(request.size() + partial.size()); }

private:
    QByteArray request;
    QByteArray partial;
    bool overflow = false;
};

} // namespace tarl
