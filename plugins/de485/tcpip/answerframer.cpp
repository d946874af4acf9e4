#include "answerframer.h"

namespace de485 {

int AnswerFramer::append(const QByteArray& bytes)
{
    int dropped = 0;
    int from = 0;
    while (from < bytes.size()) {
        const int end = bytes.indexOf(']', from);
        // Bytes up to the next "]" (or to the end) extend the run; each time the run passes
        // the limit it is dropped, as if the bytes had come one at a time.
        const int stop = end < 0 ? int(bytes.size()) : end;
        int take = stop - from;
        while (run.size() + take > MaxPendingAnswerBytes) {
            const int fill = MaxPendingAnswerBytes + 1 - int(run.size());
            dropped += int(run.size()) + fill;
            run.clear();
            from += fill;
            take -= fill;
        }
        run.append(bytes.constData() + from, take);
        from += take;
        if (end >= 0) {
            run.append(']');
            ready.append(run);
            run.clear();
            from = end + 1;
        }
    }
    return dropped;
}

bool AnswerFramer::takeAnswer(QByteArray* answer)
{
    if (ready.isEmpty())
        return false;
    *answer = ready.takeFirst();
    return true;
}

QByteArray AnswerFramer::takeAll()
{
    QByteArray all;
    for (const QByteArray& a : ready)
        all += a;
    all += run;
    clear();
    return all;
}

void AnswerFramer::clear()
{
    ready.clear();
    run.clear();
}

} // namespace de485
