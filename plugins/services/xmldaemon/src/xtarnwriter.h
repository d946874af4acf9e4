#pragma once

// The reply to one poll: a complete document written by Qt's XML stream writer with
// auto-formatting (four blanks an indent), opened by the declaration of version 1.0 and
// encoding UTF-8, without the request's root:
//
//   folder / type / { type "rtp", subscription / { index / index <n>, data / index "<value>," ... } }
//
// Values are written as the wire texts of the services (doubles with 15 significant
// digits), each followed by ","; half of a surrogate pair in a text is written as U+FFFD,
// so that the reply stays XML whatever a string holds. A reply without a subscription holds
// only the folder and the two types; a reply that is ended early has its open elements closed.

#include "tarntypes.h"

#include <QByteArray>
#include <QXmlStreamWriter>

namespace tarl {

class XtarnWriter {
public:
    // Writes the declaration, "folder", the outer "type" and the inner "type" "rtp".
    XtarnWriter();

    void writeSubscription(int index, const TarnVArray& values);
    // Closes every open element and answers the document.
    QByteArray finish();

    static QByteArray pollReply(int index, const TarnVArray& values);

private:
    QByteArray out;
    QXmlStreamWriter writer;
};

} // namespace tarl
