#pragma once

// What one connection still has to send while its peer reads slower than the link produces.
//
// A slow reader must not make the daemon hold every update it missed: a message that carries values
// of an offered publication replaces the older unsent ones it makes useless, as a monitor queue keeps
// only the latest value. A PublishMessage holds every value of its publication, so it replaces every
// older unsent PublishMessage and Update of that handle; an Update replaces the older unsent Updates of
// that handle whose values it overwrites completely. An Update never replaces a PublishMessage (the
// PublishMessage makes the shadow on the other side). Whatever is replaced, what the peer ends up with
// is the same as if every message had gone out; the order of the messages of one handle is kept.
// Other messages (names, attaches, requests, publisher down) are never replaced.
//
// Threads: owned by one connection's PeerSender and used only under its mutex.

#include <QByteArray>
#include <QHash>

#include <list>
#include <vector>

namespace tarl {

class PeerOutbox {
public:
    enum class Kind { Other, Publish, Update };
    // What a message carries, for the replacement rule above.
    struct Key {
        Kind kind = Kind::Other;
        int handle = -1;
        int index = 0;
        int count = 0;
    };
    static Key publish(int handle) { return Key{Kind::Publish, handle, 0, 0}; }
    static Key update(int handle, int index, int count) { return Key{Kind::Update, handle, index, count}; }

    // Whether the newer message makes the older one useless.
    static bool supersedes(const Key& newer, const Key& older);

    // Appends the bytes; with replace, drops the queued messages they supersede first.
    void push(const QByteArray& bytes, const Key& key, bool replace = true);
    QByteArray takeFirst();
    bool isEmpty() const { return queue.empty(); }
    int size() const { return int(queue.size()); }
    // Bytes held, all messages together.
    qint64 bytes() const { return total; }
    // Drops everything and gives the memory back.
    void clear();

private:
    struct Entry {
        QByteArray bytes;
        Key key;
    };
    using Iterator = std::list<Entry>::iterator;

    std::list<Entry> queue;
    // The queued value messages of each handle, oldest first.
    QHash<int, std::vector<Iterator>> byHandle;
    qint64 total = 0;
};

} // namespace tarl
