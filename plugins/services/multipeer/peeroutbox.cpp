/*
 * Holds waiting messages in a list and, per handle, a vector of iterators into it, so a new value
 * message is compared only with those of its own handle. push adds to both and takeFirst removes
 * from both, which keeps each vector in queue order. total changes with them.
 */
#include "peeroutbox.h"

#include <algorithm>

namespace tarl {

bool PeerOutbox::supersedes(const Key& newer, const Key& older)
{
    if (newer.kind == Kind::Other || older.kind == Kind::Other || newer.handle != older.handle)
        return false;
    if (newer.kind == Kind::Publish)
        return true;
    if (older.kind != Kind::Update)
        return false;
    // Five values at index 2 replace three at index 4 (7 <= 7), but not four there (8 > 7).
    return newer.index <= older.index && qint64(older.index) + older.count <= qint64(newer.index) + newer.count;
}

void PeerOutbox::push(const QByteArray& bytes, const Key& key, bool replace)
{
    if (replace && key.kind != Kind::Other) {
        auto found = byHandle.find(key.handle);
        if (found != byHandle.end()) {
            std::vector<Iterator>& older = found.value();
            older.erase(std::remove_if(older.begin(), older.end(),
                                       [&](Iterator it) {
                                           if (!supersedes(key, it->key))
                                               return false;
                                           total -= it->bytes.size();
                                           // Erasing a list node leaves the other stored iterators
                                           // valid.
                                           queue.erase(it);
                                           return true;
                                       }),
                        older.end());
        }
    }
    queue.push_back(Entry{bytes, key});
    total += bytes.size();
    if (key.kind != Kind::Other)
        byHandle[key.handle].push_back(std::prev(queue.end()));
}

QByteArray PeerOutbox::takeFirst()
{
    if (queue.empty())
        return QByteArray();
    Entry first = std::move(queue.front());
    if (first.key.kind != Kind::Other) {
        // The oldest message of the queue is the oldest of its handle.
        auto found = byHandle.find(first.key.handle);
        if (found != byHandle.end()) {
            // Never empty here: push may drain a vector but refills it at once.
            found.value().erase(found.value().begin());
            if (found.value().empty())
                byHandle.erase(found);
        }
    }
    queue.pop_front();
    total -= first.bytes.size();
    return std::move(first.bytes);
}

void PeerOutbox::clear()
{
    // Both go together, since byHandle's iterators point into queue.
    std::list<Entry>().swap(queue);
    QHash<int, std::vector<Iterator>>().swap(byHandle);
    total = 0;
}

} // namespace tarl
