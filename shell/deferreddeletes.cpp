#include "deferreddeletes.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
// A destructor may ask for further deletions, which Qt sends only in a later pass; chains of
// objects that hand each other over are short, and a chain without end must not hang the exit.
constexpr int MaxPasses = 16;
} // namespace

void RunDeferredDeletes()
{
    // Asking for DeferredDelete explicitly also sends those posted outside any event loop
    // (after exec returned, or from another thread), which a plain pass would leave alone.
    for (int i = 0; i < MaxPasses; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
