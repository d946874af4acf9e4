#pragma once

// What a telnet client holds under one tag name: a streaming subscription (made by sb) or a
// kept one (made by rd or wr), never both. The holder owns it.

namespace tarl {

class Subscription;
class StaticSubscription;

class UVSubs {
public:
    explicit UVSubs(Subscription* streaming) : stream(streaming) {}
    explicit UVSubs(StaticSubscription* kept) : keep(kept) {}
    ~UVSubs();

    Subscription* streaming() const { return stream; }
    StaticSubscription* kept() const { return keep; }

    // The type of the values a streaming subscription saw last (not of the placeholder a
    // publication without values sends); QMetaType::UnknownType until then.
    int seenType = 0;

private:
    UVSubs(const UVSubs&) = delete;
    UVSubs& operator=(const UVSubs&) = delete;
    Subscription* stream = nullptr;
    StaticSubscription* keep = nullptr;
};

} // namespace tarl
