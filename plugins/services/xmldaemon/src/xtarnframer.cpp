#include "xtarnframer.h"

namespace tarl {

QList<QByteArray> XtarnFramer::feed(const QByteArray& bytes)
{
    QList<QByteArray> documents;
    if (overflow)
        return documents;
    int from = 0;
    while (from < bytes.size()) {
        const int lf = bytes.indexOf('\n', from);
        if (lf < 0) {
            partial.append(bytes.constData() + from, bytes.size() - from);
            break;
        }
        partial.append(bytes.constData() + from, lf + 1 - from);
        from = lf + 1;
        // Only "." and its line end, LF or CR LF: ".\rX" is a line of text that goes on after a CR.
        const bool terminator = partial == ".\n" || partial == ".\r\n";
        if (terminator) {
            documents.append(request);
            request.clear();
        }
        else {
            request.append(partial);
        }
        partial.clear();
        if (request.size() > MaxRequestBytes)
            break;
    }
    if (request.size() + partial.size() > MaxRequestBytes) {
        overflow = true;
        request.clear();
        partial.clear();
    }
    return documents;
}

} // namespace tarl
