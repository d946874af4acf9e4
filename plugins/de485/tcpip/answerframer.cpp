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
        if (end < 0) {
            run.append(bytes.constData() + from, take);
            break;
        }
        // The answer ends here: what the run held, then the bytes up to and with the "]".
        complete.append(run);
        complete.append(bytes.constData() + from, take + 1);
        run.clear();
        from = end + 1;
    }
    return dropped;
}

bool AnswerFramer::takeAnswer(QByteArray* answer)
{
    if (next >= complete.size())
        return false;
    // Every answer held ends with its first "]".
    const int end = complete.indexOf(']', next);
    *answer = complete.mid(next, end - next + 1);
    next = end + 1;
    if (next >= complete.size()) {
        complete.clear();
        next = 0;
    }
    return true;
}

QByteArray AnswerFramer::takeAll()
{
    QByteArray all = complete.mid(next);
    all += run;
    clear();
    return all;
}

void AnswerFramer::clear()
{
    complete.clear();
    next = 0;
    run.clear();
}

} // namespace de485
